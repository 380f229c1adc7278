#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A real FTP server (pyftpdlib) on 127.0.0.1 with a fresh root folder,
// running while the object lives.
class TFtpTestServer
{
public:
    struct Options {
        QString password = QStringLiteral("pass");
        int readLimit = 0; // bytes per second, 0: none
    };

    TFtpTestServer();
    explicit TFtpTestServer(const Options &options);
    ~TFtpTestServer();

    // Empty when running, else why not.
    QString error() const { return m_error; }
    quint16 port() const { return m_port; }
    QString root() const { return m_root.path(); }
    QString rootFile(const QString &name) const { return m_root.filePath(name); }
    // The log the server wrote so far.
    QByteArray log();

private:
    QTemporaryDir m_root;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_error;
    QByteArray m_log;
};
