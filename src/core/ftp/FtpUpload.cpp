/*
 * Runs one upload through TFtpClient: read the settings, obtain the password from
 * TFtpPasswordStore, then queue connect, change directory and upload, and turn the client's done
 * signal into finished. m_state moves from Idle through Password (waiting for the store) to
 * Uploading and back to Idle; quit uses Quitting instead. Every finished and quitFinished comes
 * from the event loop, either through the client's done or a queued call, never from inside start
 * or cancel.
 */
#include "FtpUpload.h"

#include "FtpErrors.h"
#include "FtpSettings.h"
#include "KrvError.h"

#include <QRegularExpression>

QString TFtpUpload::progressText(qint64 sent, qint64 total)
{
    return QString::number(sent) + QStringLiteral(" of ") + QString::number(total);
}

TFtpUpload::TFtpUpload(QObject *parent)
    : QObject(parent)
{
    // Once logged in, reported() stops appending the server name to failures.
    connect(&m_client, &TFtpClient::connected, this, [this] {
        m_connected = true;
        Q_EMIT statusChanged(ConnectOk);
    });
    connect(&m_client, &TFtpClient::packetSent, this,
            [this](qint64 sent, qint64 total) { Q_EMIT statusChanged(progressText(sent, total)); });
    connect(&m_client, &TFtpClient::transactionStopped, this, [this] { Q_EMIT statusChanged(Disconnect); });
    connect(&m_client, &TFtpClient::done, this, &TFtpUpload::onDone);
    // Only a pending password read starts a run, so an answer arriving after cancel, when the
    // state is already Uploading or Idle, is dropped.
    connect(&m_store, &TFtpPasswordStore::readFinished, this, [this](const QString &password) {
        if (m_state == State::Password)
            run(password);
    });
}

void TFtpUpload::start(const QString &localPath, const QString &remoteName)
{
    // A start while another upload or quit is active is silently ignored.
    if (m_state != State::Idle)
        return;
    m_localPath = localPath;
    m_remoteName = remoteName;
    TFtpSettings settings;
    try {
        settings = FtpSettings::read();
    } catch (const TKrvError &e) {
        // Marked Uploading so another start is refused until the queued failure returns the state
        // to Idle.
        m_state = State::Uploading;
        QMetaObject::invokeMethod(
            this, [this, message = e.message()] { finishUpload(false, message); }, Qt::QueuedConnection);
        return;
    }
    configure(settings);
    m_state = State::Password;
    m_store.read();
}

void TFtpUpload::start(const TFtpSettings &settings, const QString &password, const QString &localPath,
                       const QString &remoteName)
{
    if (m_state != State::Idle)
        return;
    m_localPath = localPath;
    m_remoteName = remoteName;
    configure(settings);
    run(password);
}

void TFtpUpload::configure(const TFtpSettings &settings)
{
    m_client.setHost(settings.host);
    m_client.setPort(settings.port);
    m_client.setUserName(settings.user);
    m_client.setTimeout(settings.timeoutMs);
    m_client.setPassive(settings.passive);
    m_remoteDirectory = settings.remoteDirectory;
    // Kept as "host:port" for failure messages, e.g. "host:21".
    m_server = settings.host + QLatin1Char(':') + QString::number(settings.port);
}

void TFtpUpload::run(const QString &password)
{
    m_state = State::Uploading;
    m_connected = false;
    m_client.setPassword(password);
    // The three jobs run in order, and a failure drops the rest, so no directory change or upload
    // follows a failed login.
    m_client.connectToHost();
    m_client.changeDirectory(m_remoteDirectory);
    m_client.upload(m_localPath, m_remoteName);
}

void TFtpUpload::cancel()
{
    if (m_state == State::Password) {
        // Like the client's, the answer comes from the event loop.
        m_state = State::Uploading;
        QMetaObject::invokeMethod(
            this, [this] { finishUpload(false, FtpErrors::ConnectionCanceled); }, Qt::QueuedConnection);
        return;
    }
    // In Idle or Quitting, cancel does nothing.
    if (m_state == State::Uploading)
        m_client.cancel();
}

void TFtpUpload::quit()
{
    // Quit is refused while an upload is running or a password is awaited.
    if (m_state != State::Idle)
        return;
    m_state = State::Quitting;
    m_client.disconnectFromHost();
}

void TFtpUpload::onDone(bool error)
{
    // A done in any other state, such as Idle, is ignored.
    if (m_state == State::Uploading) {
        finishUpload(!error, m_client.errorString());
    } else if (m_state == State::Quitting) {
        m_state = State::Idle;
        Q_EMIT quitFinished(!error, error ? m_client.errorString() : QString());
    }
}

void TFtpUpload::finishUpload(bool ok, const QString &error)
{
    m_state = State::Idle;
    Q_EMIT finished(ok, ok ? QString() : reported(error));
}

QString TFtpUpload::reported(const QString &error) const
{
    // A reply ("530 ...") means the server was reached; any other failure
    // before the login names the server that could not be reached.
    static const QRegularExpression reply(QStringLiteral("^[1-5][0-9][0-9][ -]"));
    // "530 Login incorrect" is returned unchanged; "10061:Connection refused" before login becomes
    // "10061:Connection refused (host:21)", since "100" is followed by '6', not a space or dash.
    if (m_connected || m_server.isEmpty() || reply.match(error).hasMatch())
        return error;
    return error + QStringLiteral(" (") + m_server + QLatin1Char(')');
}
