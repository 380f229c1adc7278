#pragma once

#include <QHostAddress>
#include <QHostInfo>
#include <QObject>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>

class QFile;
class QTcpServer;
class QTcpSocket;

// The FTP client of the upload. Operations are queued and run one after the
// other on the event loop; nothing ever blocks it. A failure ends the running
// operation, drops the queued ones and is reported by done(true) with its
// text in errorString().
class TFtpClient : public QObject
{
    Q_OBJECT
public:
    enum class Operation { None, Connect, ChangeDirectory, Upload, Disconnect };
    Q_ENUM(Operation)

    // Looks a host name up and calls done once with the result; a result
    // that arrives after the wait has ended is ignored.
    using Resolver = std::function<void(const QString &host, QObject *context,
                                        std::function<void(const QHostInfo &)> done)>;

    static constexpr quint16 DefaultPort = 21;
    static constexpr int DefaultTimeout = 5000;

    explicit TFtpClient(QObject *parent = nullptr);
    ~TFtpClient() override;

    void setHost(const QString &host) { m_host = host; }
    QString host() const { return m_host; }
    void setPort(quint16 port) { m_port = port; }
    quint16 port() const { return m_port; }
    void setUserName(const QString &user) { m_user = user; }
    QString userName() const { return m_user; }
    void setPassword(const QString &password) { m_password = password; }
    // Milliseconds for a lookup, a connect, a reply line or a send.
    void setTimeout(int ms) { m_timeoutMs = ms; }
    int timeout() const { return m_timeoutMs; }
    // Passive: the client connects to the port the server names.
    void setPassive(bool passive) { m_passive = passive; }
    bool passive() const { return m_passive; }
    void setResolver(Resolver resolver);

    // The control connection is open.
    bool isConnected() const;
    // An operation is running or queued.
    bool isBusy() const { return m_busy || !m_queue.empty(); }
    Operation currentOperation() const { return m_busy ? m_current.op : Operation::None; }
    // The first line of the last reply, without its line end, and its code.
    QString replyText() const { return m_replyText; }
    qint64 replyCode() const { return m_replyCode; }
    qint64 bytesTotal() const { return m_total; }
    qint64 bytesSent() const { return m_sent; }
    QString errorString() const { return m_error; }

    // Connects and logs in; nothing when already connected.
    void connectToHost();
    void changeDirectory(const QString &directory);
    // Stores the local file under the remote name in the current directory.
    void upload(const QString &localPath, const QString &remoteName);
    // Sends QUIT and closes the control connection; nothing when not connected.
    void disconnectFromHost();
    // Ends the running wait with its cancel failure and drops the queue;
    // done(true) follows on the event loop.
    void cancel();

Q_SIGNALS:
    // Logged in.
    void connected();
    // The server accepted STOR and the data connection is open.
    void transactionStarted(qint64 total);
    // After every send on the data connection.
    void packetSent(qint64 sent, qint64 total);
    // Every byte of the file has been handed to the data connection.
    void transactionStopped();
    void operationFinished(TFtpClient::Operation operation);
    // The queue ran empty (error false) or an operation failed (error true).
    // Always emitted from the event loop, after the call that caused it.
    void done(bool error);

private:
    enum class Wait { None, Lookup, Connect, Reply, Accept, DataConnect, Send };
    struct Job {
        Operation op = Operation::None;
        QString first;
        QString second;
    };

    void enqueue(Job job);
    void refuse(const QString &message);
    void startNext();
    void finishJob();
    // Ends the running operation and drops the queue; returns the operation.
    Operation stop(const QString &message);
    void fail(const QString &message);
    void postDone(Operation op, bool error);
    // The server refused: the reply line is the failure.
    void failReply();
    void startTimer();
    void onTimeout();
    QString cancelText() const;

    // Control connection.
    void runConnect();
    void onLookedUp(const QHostInfo &info);
    void connectControl(const QHostAddress &address);
    void onControlConnected();
    void onControlError();
    void sendUser();
    void loggedIn();
    void sendCommand(const QByteArray &line);
    void readReply(std::function<void()> handler);
    void processInput();
    void discardWaiting();
    void closeControl(bool sayQuit);
    bool isRefusal(qint64 low, qint64 high) const { return m_replyCode >= low && m_replyCode <= high; }

    void runChangeDirectory();
    void runDisconnect();

    // Upload.
    void runUpload();
    void startActive();
    void onPassiveReply();
    void onDataConnected();
    void sendStor();
    void takeDataConnection();
    void beginTransfer();
    void sendNextChunk();
    void onDataWritten(qint64 bytes);
    qint64 unacknowledged() const;
    void updateSent();
    void onDataError();
    void finishTransfer();
    void dropTransfer();

    QString m_host;
    quint16 m_port = DefaultPort;
    QString m_user;
    QString m_password;
    int m_timeoutMs = DefaultTimeout;
    bool m_passive = false;
    Resolver m_resolver;

    std::deque<Job> m_queue;
    Job m_current;
    bool m_busy = false;
    bool m_startPosted = false;
    Wait m_wait = Wait::None;
    QTimer m_timer;
    int m_lookupSerial = 0;
    QString m_error;
    bool m_refusedByServer = false;
    bool m_refusing = false;

    QTcpSocket *m_control = nullptr;
    QByteArray m_input;
    std::function<void()> m_onReply;
    QByteArray m_firstLine;
    bool m_firstLineRead = false;
    QString m_replyText;
    qint64 m_replyCode = 0;

    std::unique_ptr<QFile> m_file;
    QTcpServer *m_listener = nullptr;
    QTcpSocket *m_data = nullptr;
    qint64 m_total = 0;
    qint64 m_sent = 0;
    qint64 m_handed = 0; // taken by the system
    bool m_fileDone = false;
    QTimer m_drainTimer;
};
