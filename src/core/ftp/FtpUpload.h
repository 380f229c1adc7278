#pragma once

#include "FtpClient.h"
#include "FtpPasswordStore.h"

#include <QObject>
#include <QString>

struct TFtpSettings;

// One upload as "Send File to FTP Server" runs it: read the settings and the
// password, connect and log in, change to the remote directory, store the
// file. The owner then closes the session with quit(). Status texts are
// those the progress window and the command line show.
class TFtpUpload : public QObject
{
    Q_OBJECT
public:
    static inline const QString ConnectOk = QStringLiteral("Connect OK");
    static inline const QString Disconnect = QStringLiteral("Disconnect");
    // "4096 of 10240"
    static QString progressText(qint64 sent, qint64 total);

    explicit TFtpUpload(QObject *parent = nullptr);

    TFtpClient &client() { return m_client; }
    const TFtpClient &client() const { return m_client; }

    // Reads the settings file and the password store now.
    void start(const QString &localPath, const QString &remoteName);
    // With given settings and password.
    void start(const TFtpSettings &settings, const QString &password, const QString &localPath,
               const QString &remoteName);
    bool isUploading() const { return m_state == State::Uploading || m_state == State::Password; }
    bool isQuitting() const { return m_state == State::Quitting; }
    void cancel();
    // QUIT and close the control connection when it is open; quitFinished follows.
    void quit();

Q_SIGNALS:
    void statusChanged(const QString &text);
    // Always from the event loop, after the call that caused it.
    void finished(bool ok, const QString &error);
    void quitFinished(bool ok, const QString &error);

private:
    enum class State { Idle, Password, Uploading, Quitting };

    void configure(const TFtpSettings &settings);
    void run(const QString &password);
    void onDone(bool error);
    void finishUpload(bool ok, const QString &error);
    // The failure as reported: a server that was never reached is named.
    QString reported(const QString &error) const;

    TFtpClient m_client;
    TFtpPasswordStore m_store;
    State m_state = State::Idle;
    QString m_localPath;
    QString m_remoteName;
    QString m_remoteDirectory;
    QString m_server; // host:port
    bool m_connected = false;
};
