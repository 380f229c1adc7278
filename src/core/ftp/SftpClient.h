#pragma once

#include "SftpSettings.h"

#include <QString>
#include <functional>
#include <memory>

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
    // partial file never appears under remoteName. Returns the remote path.
    QString upload(const QString &localPath, const QString &remoteName, const TProgress &progress = {});
    void disconnect();

    QString remotePath() const { return m_remotePath; }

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

private:
    [[noreturn]] void fail(const QString &reason) const;
    QString sessionError() const;
    QString sftpError() const;
    QString hostName() const; // "host" or "[host]:port" as known_hosts spells it
    bool tryPassword();
    void removeQuietly(const QString &path);

    struct TLib;
    std::unique_ptr<TLib> m_lib;
    TSftpSettings m_settings;
    QString m_password;
    QString m_knownHosts;
    QString m_remotePath;
    TSshHostKey m_hostKey;
};
