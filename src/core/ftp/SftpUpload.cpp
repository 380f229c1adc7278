/*
 * Runs one SFTP upload for its owner. Either start() reads the settings and asks the password
 * store, whose readFinished reply calls run(), or start() takes settings and password directly.
 * run() starts a QThread in which TSftpClient connects, authenticates and uploads while emitting
 * progress. An unknown host key blocks that thread in ask() until answerHost() or cancel() is
 * called. Every outcome reaches done() as a queued call on the owner's thread.
 */
#include "SftpUpload.h"

#include "FtpUpload.h"
#include "KrvError.h"

#include <QFileInfo>
#include <QMutexLocker>
#include <QThread>

TSftpUpload::TSftpUpload(QObject *parent)
    : QObject(parent)
    , m_store(nullptr, TFtpPasswordStore::Account::Sftp)
    , m_knownHosts(SftpSettings::knownHostsFile())
{
    // The handler acts only while a start() is waiting for the password, and it clears the flag
    // before run(), so a repeated reply cannot start a second thread.
    connect(&m_store, &TFtpPasswordStore::readFinished, this, [this](const QString &password) {
        if (!m_waitingForPassword)
            return;
        m_waitingForPassword = false;
        run(password);
    });
}

TSftpUpload::~TSftpUpload()
{
    // The cancel flag makes the upload callback return false and releases a pending ask(), so the
    // wait below can end.
    cancel();
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

void TSftpUpload::start(const QString &localPath, const QString &remoteName)
{
    if (m_running)
        return;
    TSftpSettings settings;
    try {
        settings = SftpSettings::read();
    } catch (const TKrvError &e) {
        // Even a failed settings read counts as running until the queued done() clears the flag.
        // finished therefore always arrives after start() has returned.
        m_running = true;
        QMetaObject::invokeMethod(this, [this, message = e.message()] { done(false, message); }, Qt::QueuedConnection);
        return;
    }
    // The settings are read into a local first, so a failed read leaves the previous m_settings in
    // place.
    m_settings = settings;
    m_localPath = localPath;
    m_remoteName = remoteName;
    m_running = true;
    m_cancel = false;
    m_waitingForPassword = true;
    m_store.read();
}

void TSftpUpload::start(const TSftpSettings &settings, const QString &password, const QString &localPath,
                        const QString &remoteName)
{
    if (m_running)
        return;
    m_settings = settings;
    m_localPath = localPath;
    m_remoteName = remoteName;
    m_running = true;
    m_cancel = false;
    run(password);
}

void TSftpUpload::run(const QString &password)
{
    // A cancel that came before the thread started, for example while the password was being read,
    // is reported as a failure built with the Cancelled text.
    if (m_cancel) {
        QMetaObject::invokeMethod(
            this, [this] { done(false, TSftpClient::Failure.arg(SftpSettings::remotePath(m_settings.dir, m_remoteName),
                                                                  m_settings.host)
                                           .arg(m_settings.port)
                                           .arg(TSftpClient::Cancelled)); },
            Qt::QueuedConnection);
        return;
    }
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
    // The answer is reset so that a reply to an earlier host question is not taken for this one.
    m_answer = -1;
    // The thread gets copies of the job's values. A later setKnownHostsFile() or start() on the
    // owner's thread therefore does not change the running upload.
    const TSftpSettings settings = m_settings;
    const QString localPath = m_localPath;
    const QString remoteName = m_remoteName;
    const QString knownHosts = m_knownHosts;
    // The thread only emits; the signals arrive queued on this object's thread.
    m_thread = QThread::create([this, settings, password, localPath, remoteName, knownHosts] {
        TSftpClient client(settings, password);
        client.setKnownHostsFile(knownHosts);
        client.setRemoteName(remoteName);
        try {
            client.connectToHost([this](const TSshHostKey &key) { return ask(key); });
            client.authenticate();
            Q_EMIT statusChanged(TFtpUpload::ConnectOk);
            bool started = false;
            // transferStarted is emitted once, on the first callback, with the total. The
            // callback's return value turns false as soon as cancel() sets the flag.
            const QString path = client.upload(localPath, remoteName, [this, &started](qint64 sent, qint64 total) {
                if (!started) {
                    started = true;
                    Q_EMIT transferStarted(total);
                }
                Q_EMIT progress(sent, total);
                Q_EMIT statusChanged(TFtpUpload::progressText(sent, total));
                return !m_cancel;
            });
            Q_EMIT statusChanged(TFtpUpload::Disconnect);
            client.disconnect();
            // m_remotePath is set on the owner's thread before done() emits finished, so
            // remotePath() already holds the path inside finished handlers.
            QMetaObject::invokeMethod(this, [this, path] {
                m_remotePath = path;
                done(true, QString());
            }, Qt::QueuedConnection);
        } catch (const TKrvError &e) {
            client.disconnect();
            QMetaObject::invokeMethod(this, [this, message = e.message()] { done(false, message); },
                                      Qt::QueuedConnection);
        }
    });
    m_thread->start();
}

// ask() runs on the upload thread, and unknownHost reaches the owner queued. The 100 ms timed wait
// lets a cancel flag set outside the mutex still be seen. The key is trusted only for an explicit
// 1 that came before any cancel.
bool TSftpUpload::ask(const TSshHostKey &key)
{
    // On the send's thread: the owner answers on its own.
    Q_EMIT unknownHost(m_settings.host, m_settings.port, key.type, key.fingerprint);
    QMutexLocker lock(&m_mutex);
    while (m_answer < 0 && !m_cancel)
        m_answered.wait(&m_mutex, 100);
    return m_answer == 1 && !m_cancel;
}

void TSftpUpload::answerHost(bool trust)
{
    // The answer is written under the mutex, so ask() cannot check it and then miss the wake.
    QMutexLocker lock(&m_mutex);
    m_answer = trust ? 1 : 0;
    m_answered.wakeAll();
}

void TSftpUpload::cancel()
{
    m_cancel = true;
    QMutexLocker lock(&m_mutex);
    m_answered.wakeAll();
}

void TSftpUpload::done(bool ok, const QString &error)
{
    // done() is queued by the thread's last step, so the wait returns promptly. The thread is
    // freed and m_running cleared before finished, so a handler may call start() again.
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
    m_running = false;
    Q_EMIT finished(ok, error);
}
