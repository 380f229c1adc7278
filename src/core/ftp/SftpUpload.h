#pragma once

#include "FtpPasswordStore.h"
#include "SftpClient.h"

#include <QMutex>
#include <QObject>
#include <QString>
#include <QWaitCondition>
#include <atomic>

class QThread;

// One send by SFTP for a window: reads the settings and the password, then
// runs TSftpClient on a thread of its own and reports back through signals
// on the owner's thread. An unknown host key is put to the owner
// (unknownHost), who answers with answerHost(). The status texts are the
// FTP upload's.
class TSftpUpload : public QObject
{
    Q_OBJECT
public:
    explicit TSftpUpload(QObject *parent = nullptr);
    // Cancels a running send and waits for its thread.
    ~TSftpUpload() override;

    // Reads the "SFTP" section and the keyring now.
    void start(const QString &localPath, const QString &remoteName);
    void start(const TSftpSettings &settings, const QString &password, const QString &localPath,
               const QString &remoteName);
    void answerHost(bool trust);
    void cancel();
    bool isRunning() const { return m_running; }
    TSftpSettings settings() const { return m_settings; }
    // Where the file went (once finished).
    QString remotePath() const { return m_remotePath; }
    void setKnownHostsFile(const QString &path) { m_knownHosts = path; }

Q_SIGNALS:
    void statusChanged(const QString &text);
    void transferStarted(qint64 total);
    void progress(qint64 sent, qint64 total);
    void unknownHost(const QString &host, quint16 port, const QString &keyType, const QString &fingerprint);
    void finished(bool ok, const QString &error);

private:
    void run(const QString &password);
    bool ask(const TSshHostKey &key);
    void done(bool ok, const QString &error);

    TFtpPasswordStore m_store;
    TSftpSettings m_settings;
    QString m_localPath;
    QString m_remoteName;
    QString m_remotePath;
    QString m_knownHosts;
    QThread *m_thread = nullptr;
    bool m_running = false;
    bool m_waitingForPassword = false;
    std::atomic_bool m_cancel{false};
    QMutex m_mutex;
    QWaitCondition m_answered;
    int m_answer = -1; // -1 none yet, 0 refuse, 1 trust
};
