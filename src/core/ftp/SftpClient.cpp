/*
 * Drives one SFTP send through libssh in blocking calls. connectToHost opens the session and
 * checks the server's key against the known hosts file, and authenticate tries the log-in methods.
 * upload feeds the source in 64 KiB chunks to send, which writes a hidden temporary file and
 * renames it into place. Every step shares the libssh handles in TLib: authenticate needs
 * connectToHost first, and send opens the SFTP channel on first use and keeps it for later sends.
 * Each failure throws through fail, so no method returns a partial result; disconnect, also run by
 * the destructor, frees whatever was opened.
 */
#include "SftpClient.h"

#include "KrvError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <libssh/libssh.h>
#include <libssh/sftp.h>

#include <fcntl.h>

namespace {

// This is both the size of each read from the source and the step between progress calls. A
// 150000-byte source goes as 65536, 65536 and 18928 bytes, then an empty chunk ends the send.
constexpr qint64 ChunkSize = 64 * 1024;

// Turns an SFTP status code into the reason part of a message; any code not listed reads as
// "failure".
QString sftpErrorText(int code)
{
    switch (code) {
    case SSH_FX_EOF: return QStringLiteral("end of file");
    case SSH_FX_NO_SUCH_FILE: return QStringLiteral("No such file or directory");
    case SSH_FX_PERMISSION_DENIED: return QStringLiteral("Permission denied");
    case SSH_FX_BAD_MESSAGE: return QStringLiteral("bad message");
    case SSH_FX_NO_CONNECTION: return QStringLiteral("no connection");
    case SSH_FX_CONNECTION_LOST: return QStringLiteral("connection lost");
    case SSH_FX_OP_UNSUPPORTED: return QStringLiteral("operation not supported by the server");
    case SSH_FX_FILE_ALREADY_EXISTS: return QStringLiteral("File exists");
    case SSH_FX_WRITE_PROTECT: return QStringLiteral("write-protected");
    case SSH_FX_NO_MEDIA: return QStringLiteral("no media");
    default: return QStringLiteral("failure");
    }
}

// libssh asks for a passphrase only for a key that needs one.
int notePassphraseWanted(const char *, char *, size_t, int, int, void *userdata)
{
    *static_cast<bool *>(userdata) = true;
    // Returning an error makes the import fail without a passphrase, so the first attempt in
    // importKeyFile learns, through the flag only, whether one was wanted.
    return SSH_ERROR;
}

} // namespace

// Keeps the libssh handles out of the header. connected is kept apart from session because a
// session exists before ssh_connect succeeds, and disconnect sends the SSH disconnect only when it
// is set.
struct TSftpClient::TLib {
    ssh_session session = nullptr;
    sftp_session sftp = nullptr;
    bool connected = false;
};

// Until an upload names a file, the remote path is the folder alone: remotePath with an empty name
// gives "/srv/" for the folder "/srv", or an empty path when no folder is set.
TSftpClient::TSftpClient(const TSftpSettings &settings, const QString &password)
    : m_lib(std::make_unique<TLib>())
    , m_settings(settings)
    , m_password(password)
    , m_knownHosts(SftpSettings::knownHostsFile())
    , m_remotePath(SftpSettings::remotePath(settings.dir, QString()))
{
}

TSftpClient::~TSftpClient()
{
    disconnect();
}

void TSftpClient::fail(const QString &reason) const
{
    // Every failure leaves through here as a TKrvError. The format takes the remote path, the
    // host, then the port, then the reason, e.g. "Cannot send /srv/app to host port 22: Permission
    // denied".
    throw TKrvError(Failure.arg(m_remotePath, m_settings.host).arg(m_settings.port).arg(reason));
}

QString TSftpClient::sessionError() const
{
    const char *text = m_lib->session ? ssh_get_error(m_lib->session) : nullptr;
    // A missing or empty libssh text is reported as "connection lost".
    return text && *text ? QString::fromLocal8Bit(text) : QStringLiteral("connection lost");
}

QString TSftpClient::sftpError() const
{
    // A dead connection says more than the SFTP status it left behind.
    if (!m_lib->sftp || !ssh_is_connected(m_lib->session))
        return sessionError();
    return sftpErrorText(sftp_get_error(m_lib->sftp));
}

QString TSftpClient::hostName() const
{
    // This is the spelling known_hosts and ssh-keygen -R use: port 22 gives "host", port 2222
    // gives "[host]:2222".
    if (m_settings.port == 22)
        return m_settings.host;
    return QStringLiteral("[%1]:%2").arg(m_settings.host).arg(m_settings.port);
}

void TSftpClient::connectToHost(const TAskHost &ask)
{
    // Any earlier session is dropped first, so connecting again starts from nothing.
    disconnect();
    if (m_settings.host.isEmpty())
        fail(QStringLiteral("no host is set (Project > Setup, SFTP)"));
    ssh_session s = ssh_new();
    if (!s)
        fail(QStringLiteral("libssh cannot make a session"));
    m_lib->session = s;
    const QByteArray host = m_settings.host.toUtf8();
    const QByteArray sshDir = QFile::encodeName(SftpSettings::sshFolder());
    const QByteArray known = QFile::encodeName(m_knownHosts);
    ssh_options_set(s, SSH_OPTIONS_HOST, host.constData());
    ssh_options_set(s, SSH_OPTIONS_SSH_DIR, sshDir.constData());
    // The user's own configuration first, so that what the settings name wins.
    ssh_options_parse_config(s, nullptr);
    // The host is set before parsing, for the configuration to match against, and again here so
    // that the settings' value is the one used.
    ssh_options_set(s, SSH_OPTIONS_HOST, host.constData());
    // libssh reads the port as an unsigned int and the timeout as a long, so each goes through a
    // variable of exactly that type.
    const unsigned int port = m_settings.port;
    ssh_options_set(s, SSH_OPTIONS_PORT, &port);
    if (!m_settings.user.isEmpty())
        ssh_options_set(s, SSH_OPTIONS_USER, m_settings.user.toUtf8().constData());
    ssh_options_set(s, SSH_OPTIONS_KNOWNHOSTS, known.constData());
    const long timeout = m_settings.timeoutSeconds;
    ssh_options_set(s, SSH_OPTIONS_TIMEOUT, &timeout);
    // Each write waits for its answer: with Nagle's delay every small packet
    // after a large one would wait for the peer's delayed ACK.
    const int noDelay = 1;
    ssh_options_set(s, SSH_OPTIONS_NODELAY, &noDelay);

    if (ssh_connect(s) != SSH_OK)
        fail(sessionError());
    // From here on, disconnect sends a proper SSH disconnect before freeing the session.
    m_lib->connected = true;

    ssh_key key = nullptr;
    if (ssh_get_server_publickey(s, &key) != SSH_OK)
        fail(sessionError());
    unsigned char *hash = nullptr;
    size_t length = 0;
    // The hash and the type are taken before the key is freed; the hash is turned into the
    // "SHA256:..." text and freed right after.
    const int hashed = ssh_get_publickey_hash(key, SSH_PUBLICKEY_HASH_SHA256, &hash, &length);
    m_hostKey.type = QString::fromLatin1(ssh_key_type_to_char(ssh_key_type(key)));
    ssh_key_free(key);
    if (hashed != SSH_OK)
        fail(sessionError());
    char *fingerprint = ssh_get_fingerprint_hash(SSH_PUBLICKEY_HASH_SHA256, hash, length);
    ssh_clean_pubkey_hash(&hash);
    m_hostKey.fingerprint = QString::fromLatin1(fingerprint);
    ssh_string_free_char(fingerprint);

    // The recorded key decides the case. A match returns at once, a changed key is refused
    // outright, and an unknown host or a missing file goes on to ask. fail never returns, so no
    // case falls into the next.
    switch (ssh_session_is_known_server(s)) {
    case SSH_KNOWN_HOSTS_OK:
        return;
    case SSH_KNOWN_HOSTS_CHANGED:
    case SSH_KNOWN_HOSTS_OTHER:
        // Another key, or a key of another type, than the one recorded.
        fail(KeyChanged.arg(m_settings.host, m_knownHosts, hostName()));
    case SSH_KNOWN_HOSTS_UNKNOWN:
    case SSH_KNOWN_HOSTS_NOT_FOUND:
        break;
    case SSH_KNOWN_HOSTS_ERROR:
        fail(sessionError());
    }
    // Without a way to ask, the message carries the type and fingerprint so the user can check
    // them by hand.
    if (!ask)
        fail(HostUnknown.arg(m_settings.host, m_knownHosts, m_hostKey.type, m_hostKey.fingerprint));
    if (!ask(m_hostKey))
        fail(NotTrusted);
    // libssh writes the file but does not make its folder.
    const QString folder = QFileInfo(m_knownHosts).absolutePath();
    if (!QFileInfo::exists(folder)) {
        QDir().mkpath(folder);
        // The new folder is open to its owner alone.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // The key is recorded only after the user trusted it, so the next connect finds
    // SSH_KNOWN_HOSTS_OK.
    if (ssh_session_update_known_hosts(s) != SSH_OK)
        fail(QStringLiteral("cannot record the host key in %1: %2").arg(m_knownHosts, sessionError()));
}

ssh_key_struct *TSftpClient::importKeyFile() const
{
    const QByteArray path = QFile::encodeName(m_settings.keyFile);
    ssh_key key = nullptr;
    bool wanted = false;
    // A first try without a passphrase. Success means the key is unprotected; otherwise the
    // callback's flag tells a locked key from a bad file.
    if (ssh_pki_import_privkey_file(path.constData(), nullptr, notePassphraseWanted, &wanted, &key) == SSH_OK)
        return key;
    if (wanted) {
        // The stored password serves as the key's passphrase.
        if (m_password.isEmpty())
            fail(KeyNeedsPassphrase.arg(m_settings.keyFile));
        if (ssh_pki_import_privkey_file(path.constData(), m_password.toUtf8().constData(), nullptr, nullptr, &key)
            == SSH_OK)
            return key;
        fail(KeyPassphraseWrong.arg(m_settings.keyFile));
    }
    // The key neither opened nor asked for a passphrase. Opening the file tells one the system
    // cannot read, with its reason, from one libssh cannot parse.
    QFile file(m_settings.keyFile);
    if (!file.open(QIODevice::ReadOnly))
        fail(KeyUnreadable.arg(m_settings.keyFile, file.errorString()));
    fail(KeyUnreadable.arg(m_settings.keyFile, QStringLiteral("it holds no private key in a form libssh reads")));
}

bool TSftpClient::tryPassword()
{
    ssh_session s = m_lib->session;
    // Each way is tried only if the server offers it, so a server taking just keyboard-interactive
    // is never sent a plain password request.
    const int methods = ssh_userauth_list(s, nullptr);
    const QByteArray password = m_password.toUtf8();
    if (methods & SSH_AUTH_METHOD_PASSWORD) {
        if (ssh_userauth_password(s, nullptr, password.constData()) == SSH_AUTH_SUCCESS)
            return true;
    }
    if (methods & SSH_AUTH_METHOD_INTERACTIVE) {
        // Hidden prompts get the password; a server asking more is refused.
        int rc = ssh_userauth_kbdint(s, nullptr, nullptr);
        // After the first request, at most four rounds of prompts are answered; if the server
        // still asks after that, rc stays SSH_AUTH_INFO and false is returned.
        for (int round = 0; rc == SSH_AUTH_INFO && round < 4; ++round) {
            const int prompts = ssh_userauth_kbdint_getnprompts(s);
            for (int i = 0; i < prompts; ++i) {
                char echo = 0;
                ssh_userauth_kbdint_getprompt(s, unsigned(i), &echo);
                ssh_userauth_kbdint_setanswer(s, unsigned(i), echo ? "" : password.constData());
            }
            rc = ssh_userauth_kbdint(s, nullptr, nullptr);
        }
        if (rc == SSH_AUTH_SUCCESS)
            return true;
    }
    return false;
}

QString TSftpClient::authenticate()
{
    ssh_session s = m_lib->session;
    if (!m_lib->connected)
        fail(QStringLiteral("not connected"));
    // The "none" attempt comes first: a server may let it through, and its refusal carries the
    // list of methods the server accepts, read next.
    if (ssh_userauth_none(s, nullptr) == SSH_AUTH_SUCCESS)
        return QStringLiteral("none");
    const int methods = ssh_userauth_list(s, nullptr);
    QStringList tried;
    // With no key file set, the agent is tried only when one is running, then the keys libssh
    // finds in the SSH folder. A set key file is the only key tried, and importKeyFile throws
    // rather than fall back.
    if (methods & SSH_AUTH_METHOD_PUBLICKEY) {
        if (m_settings.keyFile.isEmpty()) {
            if (qEnvironmentVariableIsSet("SSH_AUTH_SOCK")) {
                tried << QStringLiteral("the SSH agent");
                if (ssh_userauth_agent(s, nullptr) == SSH_AUTH_SUCCESS)
                    return QStringLiteral("agent");
            }
            tried << QStringLiteral("the default keys");
            if (ssh_userauth_publickey_auto(s, nullptr, nullptr) == SSH_AUTH_SUCCESS)
                return QStringLiteral("default keys");
        } else {
            tried << QStringLiteral("key file ") + m_settings.keyFile;
            ssh_key key = importKeyFile();
            const int rc = ssh_userauth_publickey(s, nullptr, key);
            // The key is freed whether or not the server took it.
            ssh_key_free(key);
            if (rc == SSH_AUTH_SUCCESS)
                return QStringLiteral("key file");
        }
    }
    // A password is offered only when one is stored and the server takes password or
    // keyboard-interactive log-in.
    if (!m_password.isEmpty() && (methods & (SSH_AUTH_METHOD_PASSWORD | SSH_AUTH_METHOD_INTERACTIVE))) {
        tried << QStringLiteral("password");
        if (tryPassword())
            return QStringLiteral("password");
    }
    // A connection dropped during the tries is reported as that, not as a refused log-in.
    if (!ssh_is_connected(s))
        fail(sessionError());
    const char *login = nullptr;
    QByteArray user = m_settings.user.toUtf8();
    // With no user in the settings, the message names the login libssh resolved from the
    // configuration or the local account.
    if (user.isEmpty()) {
        char *name = nullptr;
        if (ssh_options_get(s, SSH_OPTIONS_USER, &name) == SSH_OK && name) {
            user = name;
            ssh_string_free_char(name);
        }
    }
    login = user.constData();
    // An empty tried list means the server offered none of the methods this client can try with
    // what is set.
    fail(LoginRefused.arg(QString::fromUtf8(login),
                          tried.isEmpty() ? QStringLiteral("no method both sides know") : tried.join(QStringLiteral(", "))));
}

void TSftpClient::removeQuietly(const QString &path)
{
    // The result is ignored, since another error is already being reported; nothing is tried once
    // the connection is gone.
    if (m_lib->sftp && ssh_is_connected(m_lib->session))
        sftp_unlink(m_lib->sftp, path.toUtf8().constData());
}

bool TSftpClient::isPartialFileOf(const QString &name, const QString &remoteName)
{
    static const QString tail = QStringLiteral(".XXXXXXXX.part");
    // Length and prefix are checked before the pattern. For remoteName "app", ".app.0a1b2c3d.part"
    // is 1 + 3 + 14 = 18 characters, and only the last 14 must be a dot, eight lower-case hex
    // digits and ".part".
    if (name.size() != 1 + remoteName.size() + tail.size() || !name.startsWith(QLatin1Char('.'))
        || QStringView(name).mid(1, remoteName.size()) != remoteName)
        return false;
    static const QRegularExpression pattern(QStringLiteral("^\\.[0-9a-f]{8}\\.part$"));
    return pattern.match(QStringView(name).mid(1 + remoteName.size())).hasMatch();
}

bool TSftpClient::connectionLost() const
{
    // Lost means no session, a closed connection, a fatal session error, or an SFTP status saying
    // the connection is gone or never was.
    if (!m_lib->session || !ssh_is_connected(m_lib->session) || ssh_get_error_code(m_lib->session) == SSH_FATAL)
        return true;
    const int code = m_lib->sftp ? sftp_get_error(m_lib->sftp) : SSH_FX_OK;
    return code == SSH_FX_CONNECTION_LOST || code == SSH_FX_NO_CONNECTION;
}

// What a failure in the middle of a send was: a dropped connection leaves
// libssh's last error text unrelated to it ("Out of memory").
QString TSftpClient::transferError() const
{
    if (connectionLost())
        return ConnectionLost.arg(m_settings.host, m_remotePath);
    // With the link still up, the SFTP status names the cause, such as "Permission denied".
    return sftpErrorText(sftp_get_error(m_lib->sftp));
}

void TSftpClient::openSftp()
{
    if (!m_lib->connected)
        fail(QStringLiteral("not connected"));
    // The SFTP channel is made once per connection and reused by later sends, while the remote
    // folder is checked on every send.
    if (!m_lib->sftp) {
        m_lib->sftp = sftp_new(m_lib->session);
        if (!m_lib->sftp || sftp_init(m_lib->sftp) != SSH_OK)
            fail(QStringLiteral("the server offers no SFTP: %1").arg(sessionError()));
    }
    if (m_settings.dir.isEmpty())
        return;
    sftp_attributes attributes = sftp_stat(m_lib->sftp, m_settings.dir.toUtf8().constData());
    if (!attributes) {
        // Only a missing folder on a live connection is named as such; anything else, a dropped
        // link included, goes through sftpError.
        if (ssh_is_connected(m_lib->session) && sftp_get_error(m_lib->sftp) == SSH_FX_NO_SUCH_FILE)
            fail(NoFolder.arg(m_settings.dir));
        fail(sftpError());
    }
    const bool folder = attributes->type == SSH_FILEXFER_TYPE_DIRECTORY;
    sftp_attributes_free(attributes);
    if (!folder)
        fail(QStringLiteral("%1 is not a folder").arg(m_settings.dir));
}

// A send killed or cut off leaves its partial file: the next send of the
// same name removes it. Only names of that exact pattern are touched; a
// folder that cannot be listed is left as it is.
void TSftpClient::removeLeftovers(const QString &remoteName)
{
    m_removedLeftovers.clear();
    // An empty folder setting means the login folder, listed as ".".
    const QByteArray folder = (m_settings.dir.isEmpty() ? QStringLiteral(".") : m_settings.dir).toUtf8();
    sftp_dir dir = sftp_opendir(m_lib->sftp, folder.constData());
    if (!dir)
        return;
    QStringList found;
    // Names are gathered first and removed only after the listing is closed, so nothing is deleted
    // while the folder is read. Only regular files count, and a name that fails to go is left out
    // of the removed list.
    while (sftp_attributes entry = sftp_readdir(m_lib->sftp, dir)) {
        const QString name = QString::fromUtf8(entry->name);
        if (entry->type == SSH_FILEXFER_TYPE_REGULAR && isPartialFileOf(name, remoteName))
            found << name;
        sftp_attributes_free(entry);
    }
    sftp_closedir(dir);
    for (const QString &name : found) {
        if (sftp_unlink(m_lib->sftp, SftpSettings::remotePath(m_settings.dir, name).toUtf8().constData()) == 0)
            m_removedLeftovers << name;
    }
}

QString TSftpClient::upload(const QString &localPath, const QString &remoteName, const TProgress &progress)
{
    // Set before the local file is opened, so even an unreadable source is reported against its
    // target.
    m_remotePath = SftpSettings::remotePath(m_settings.dir, remoteName);
    QFile local(localPath);
    if (!local.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1: %2").arg(localPath, local.errorString()));
    QByteArray buffer;
    const TReader read = [&](QByteArray *chunk, QString *error) {
        // An empty result with no file error is the end of the file, and the empty chunk stops
        // send.
        buffer = local.read(ChunkSize);
        if (buffer.isEmpty() && local.error() != QFileDevice::NoError) {
            *error = QStringLiteral("cannot read %1: %2").arg(localPath, local.errorString());
            return false;
        }
        *chunk = buffer;
        return true;
    };
    // The total is the file's size when opened and serves only the progress calls.
    return send(read, local.size(), remoteName, progress);
}

QString TSftpClient::upload(const QByteArray &data, const QString &remoteName, const TProgress &progress)
{
    qint64 at = 0;
    const TReader read = [&](QByteArray *chunk, QString *) {
        // fromRawData wraps the caller's bytes without copying; they stay valid because send
        // finishes before upload returns. Once at reaches the size, n is 0 and the empty chunk
        // ends the send.
        const qint64 n = qMin(ChunkSize, qint64(data.size()) - at);
        *chunk = QByteArray::fromRawData(data.constData() + at, qsizetype(n));
        at += n;
        return true;
    };
    return send(read, data.size(), remoteName, progress);
}

QString TSftpClient::send(const TReader &read, qint64 total, const QString &remoteName, const TProgress &progress)
{
    m_remotePath = SftpSettings::remotePath(m_settings.dir, remoteName);
    openSftp();
    sftp_session sftp = m_lib->sftp;
    // Leftovers are cleared before the new temporary name is chosen, so this send's own file is
    // never among them.
    removeLeftovers(remoteName);

    // Written beside the target under a name of its own, so that the final
    // name only ever holds a whole file.
    const QString temporary = SftpSettings::remotePath(
        m_settings.dir, QStringLiteral(".%1.%2.part").arg(remoteName).arg(QRandomGenerator::global()->generate(), 8, 16,
                                                                           QLatin1Char('0')));
    const QByteArray temporaryName = temporary.toUtf8();
    // The random hex part keeps repeated sends of one name apart, and O_EXCL makes a clash fail
    // rather than share a file. Mode 0600 keeps the half-written file private until the chmod
    // below.
    sftp_file file = sftp_open(sftp, temporaryName.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (!file)
        fail(connectionLost() ? transferError() : sftpError());
    qint64 sent = 0;
    QByteArray chunk;
    QString error;
    // Asking progress at 0 lets a cancel land before any byte is written.
    if (progress && !progress(0, total))
        error = Cancelled;
    while (error.isEmpty()) {
        // A read failure leaves its message in error; an empty chunk is the normal end.
        if (!read(&chunk, &error) || chunk.isEmpty())
            break;
        qint64 done = 0;
        // sftp_write may take less than asked, so the rest of the chunk goes in further calls. A
        // zero or negative return stops the loop and counts as a failed transfer.
        while (done < chunk.size()) {
            const ssize_t n = sftp_write(file, chunk.constData() + done, size_t(chunk.size() - done));
            if (n <= 0)
                break;
            done += n;
        }
        if (done < chunk.size()) {
            error = transferError();
            break;
        }
        sent += done;
        // Progress is reported after each whole chunk; false ends the loop with Cancelled.
        if (progress && !progress(sent, total))
            error = Cancelled;
    }
    // The data is flushed to disk only where the server announces the fsync extension; otherwise
    // close alone ends the write.
    if (error.isEmpty() && sftp_extension_supported(sftp, "fsync@openssh.com", "1") && sftp_fsync(file) != 0)
        error = transferError();
    // The handle is closed on every path, errors included; a failed close counts only when nothing
    // failed before.
    const bool closed = sftp_close(file) == SSH_NO_ERROR;
    if (error.isEmpty() && !closed)
        error = transferError();
    // The final mode is set on the temporary file, so the file appears under its name already
    // executable.
    if (error.isEmpty() && sftp_chmod(sftp, temporaryName.constData(), 0755) != 0)
        error = transferError();
    if (error.isEmpty()) {
        const QByteArray finalName = m_remotePath.toUtf8();
        // SFTP version 3 does not rename over an existing file. The old file
        // goes only while the new one is still there to take its place.
        if (sftp_rename(sftp, temporaryName.constData(), finalName.constData()) != 0) {
            // After a failed rename, the old file is removed only if the temporary file still
            // exists; if it vanished, the target is left as it was.
            sftp_attributes stillThere = sftp_stat(sftp, temporaryName.constData());
            if (!stillThere)
                error = connectionLost() ? transferError()
                                         : QStringLiteral("the partial file %1 was removed during the send "
                                                          "(another send of the same name?); %2 was not changed")
                                               .arg(temporary, m_remotePath);
            if (stillThere)
                sftp_attributes_free(stillThere);
            if (error.isEmpty()
                && (sftp_unlink(sftp, finalName.constData()) != 0
                    || sftp_rename(sftp, temporaryName.constData(), finalName.constData()) != 0))
                error = transferError();
        }
    }
    if (!error.isEmpty()) {
        // On any failure the temporary file is removed while the connection lasts, then the error
        // is thrown.
        removeQuietly(temporary);
        fail(error);
    }
    return m_remotePath;
}

void TSftpClient::disconnect()
{
    // The SFTP channel goes before the session it runs on, and each handle is cleared after
    // freeing, so a second call, as from the destructor, does nothing more.
    if (m_lib->sftp) {
        sftp_free(m_lib->sftp);
        m_lib->sftp = nullptr;
    }
    if (m_lib->session) {
        if (m_lib->connected)
            ssh_disconnect(m_lib->session);
        ssh_free(m_lib->session);
        m_lib->session = nullptr;
    }
    m_lib->connected = false;
}
