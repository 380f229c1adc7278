#pragma once

#include "SftpSettings.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

struct ssh_key_struct;

// The host key a server showed, as the user checks it: the key type
// ("ssh-ed25519") and its SHA256 fingerprint ("SHA256:..." as ssh-keygen -l
// prints it).
struct TSshHostKey {
    QString type;
    QString fingerprint;
};

// A blocking SFTP client over libssh for one send: connect and check the
// host key against the user's known hosts, log in (agent, key file,
// password), store a file under a temporary name, make it executable and
// rename it into place. Every failure raises TKrvError with a message that
// names the host, the port and the remote path. Runs on any one thread;
// the GUI runs it off its own (TSftpUpload).
class TSftpClient
{
public:
    // An unknown host: true trusts it and records its key in the known hosts.
    using TAskHost = std::function<bool(const TSshHostKey &key)>;
    // false cancels the transfer.
    using TProgress = std::function<bool(qint64 sent, qint64 total)>;

    TSftpClient(const TSftpSettings &settings, const QString &password);
    ~TSftpClient();
    TSftpClient(const TSftpClient &) = delete;
    TSftpClient &operator=(const TSftpClient &) = delete;

    // The known hosts file checked and written (default: SftpSettings::knownHostsFile()).
    void setKnownHostsFile(const QString &path) { m_knownHosts = path; }
    // Names the file in messages before the upload knows it.
    void setRemoteName(const QString &name) { m_remotePath = SftpSettings::remotePath(m_settings.dir, name); }

    // Connects and checks the host key. A changed key is refused; an unknown
    // one is put to ask (no ask: refused).
    void connectToHost(const TAskHost &ask);
    // The key the server showed, once connected.
    TSshHostKey hostKey() const { return m_hostKey; }
    // Which of the methods the server took: "agent", "key file", "default keys", "password".
    QString authenticate();
    // Stores localPath as remoteName in the remote folder, mode 0755. A
    // partial file never appears under remoteName: the bytes go to a hidden
    // ".NAME.XXXXXXXX.part" beside it first, which a failed send removes
    // while the connection lasts; partial files of that pattern that earlier
    // sends of the same name left behind are removed first. Returns the
    // remote path.
    QString upload(const QString &localPath, const QString &remoteName, const TProgress &progress = {});
    // The same from bytes in memory.
    QString upload(const QByteArray &data, const QString &remoteName, const TProgress &progress = {});
    void disconnect();

    QString remotePath() const { return m_remotePath; }
    // The partial files of earlier sends the last upload removed (names in the folder).
    QStringList removedLeftovers() const { return m_removedLeftovers; }
    // Whether name is a partial file a send of remoteName writes.
    static bool isPartialFileOf(const QString &name, const QString &remoteName);

    // Message texts.
    static inline const QString Failure = QStringLiteral("Cannot send %1 to %2 port %3: %4");
    static inline const QString KeyChanged =
        QStringLiteral("the host key of %1 has CHANGED since it was recorded in %2. Someone may be pretending to be "
                       "the host, or its key was replaced. Nothing was sent. If the change is expected, remove the "
                       "old key with: ssh-keygen -R %3");
    static inline const QString HostUnknown =
        QStringLiteral("the host %1 is not in %2. Its %3 key has the fingerprint %4. Nothing was sent.");
    static inline const QString NotTrusted = QStringLiteral("the host key was not trusted");
    static inline const QString LoginRefused = QStringLiteral("the log-in as \"%1\" was refused (tried: %2)");
    static inline const QString NoFolder = QStringLiteral("the remote folder %1 does not exist");
    static inline const QString Cancelled = QStringLiteral("cancelled");
    static inline const QString ConnectionLost = QStringLiteral("the connection to %1 was lost while sending %2");
    static inline const QString KeyNeedsPassphrase =
        QStringLiteral("the key file %1 needs a passphrase, and none is stored (store it as the SFTP password: "
                       "Project > Setup, or korvalen-cli sftp-password)");
    static inline const QString KeyPassphraseWrong =
        QStringLiteral("the key file %1 needs a passphrase, and the stored SFTP password does not open it");
    static inline const QString KeyUnreadable = QStringLiteral("cannot read the key file %1: %2");

private:
    [[noreturn]] void fail(const QString &reason) const;
    QString sessionError() const;
    QString sftpError() const;
    QString hostName() const; // "host" or "[host]:port" as known_hosts spells it
    bool tryPassword();
    ssh_key_struct *importKeyFile() const;
    bool connectionLost() const;
    QString transferError() const;
    void openSftp();
    void removeQuietly(const QString &path);
    void removeLeftovers(const QString &remoteName);
    // Pieces of the file in order, an empty one at the end; false: cannot read (error set).
    using TReader = std::function<bool(QByteArray *chunk, QString *error)>;
    QString send(const TReader &read, qint64 total, const QString &remoteName, const TProgress &progress);

    struct TLib;
    std::unique_ptr<TLib> m_lib;
    TSftpSettings m_settings;
    QString m_password;
    QString m_knownHosts;
    QString m_remotePath;
    TSshHostKey m_hostKey;
    QStringList m_removedLeftovers;
};
