#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A private OpenSSH server for one test program: its own host key, an
// authorized user key and a free port on 127.0.0.1, run from a temporary
// folder and killed with the object. Logging in as root by password works
// where a private mount namespace can lend sshd a shadow file of its own
// (root's password there is Password); nothing of the system changes.
class TSshTestServer
{
public:
    static inline const QString Password = QStringLiteral("korvalen-sftp-test");

    TSshTestServer();
    ~TSshTestServer();
    TSshTestServer(const TSshTestServer &) = delete;
    TSshTestServer &operator=(const TSshTestServer &) = delete;

    // Empty when the server runs, else why not (the tests skip then).
    QString error() const { return m_error; }
    bool passwordLogin() const { return m_passwordLogin; }
    quint16 port() const { return m_port; }
    QString userKey() const { return file(QStringLiteral("userkey")); }
    QString hostKeyPublic() const { return file(QStringLiteral("hostkey.pub")); }
    // "SHA256:..." as ssh-keygen -l prints it.
    QString fingerprint() const { return m_fingerprint; }
    // A fresh folder to send into.
    QString newUploadFolder();
    QString log() const;
    // Kills the processes serving connections; the server itself keeps listening.
    void dropSessions();
    // Stops or continues them (SIGSTOP, SIGCONT): a client waits on them meanwhile.
    void pauseSessions(bool paused);

    // A free TCP port on 127.0.0.1 with nothing listening.
    static quint16 freePort();
    // Runs a program; its standard output, or a null string when it failed.
    static QString run(const QString &program, const QStringList &args, const QString &input = QString());

private:
    QString file(const QString &name) const { return m_dir.filePath(name); }
    bool start(bool withShadow);
    QList<qint64> sessionProcesses() const;

    QTemporaryDir m_dir;
    QProcess m_sshd;
    quint16 m_port = 0;
    int m_uploads = 0;
    bool m_passwordLogin = false;
    QString m_fingerprint;
    QString m_error;
};
