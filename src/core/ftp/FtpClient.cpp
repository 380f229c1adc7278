/*
 * Runs an FTP session as a queue of jobs (log in, change directory, upload a file, quit), one at a
 * time, on Qt sockets. Public calls reject names that hold line breaks and append a Job; startNext
 * takes the front job, whose run method sends commands and chains the following steps as handlers
 * through readReply, and processInput calls each handler once a whole reply has arrived. m_wait
 * names what the client is waiting for and picks the messages for time-outs, cancels and socket
 * errors. finishJob moves on to the next job, postDone reports through the event loop, and stop
 * drops the queue and any transfer. Uploads open the data connection with PASV or PORT and count
 * bytes as sent only once the system no longer holds them.
 */
#include "FtpClient.h"

#include "FtpErrors.h"
#include "FtpProtocol.h"

#include <QFile>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QTcpSocket>

#include <sys/ioctl.h>
#include <sys/socket.h>
#if __has_include(<linux/sockios.h>)
#include <linux/sockios.h>
#endif

using namespace FtpErrors;

namespace {

// A reply line longer than this without a line end is not FTP.
constexpr qsizetype MaxLineLength = 1 << 20;

// Connections to the data port are taken from the FTP server only.
bool sameHost(const QHostAddress &a, const QHostAddress &b)
{
    // TolerantConversion lets an IPv4-mapped IPv6 peer compare equal to the plain IPv4 address of
    // the server.
    return a.isEqual(b, QHostAddress::TolerantConversion);
}

void defaultResolver(const QString &host, QObject *context, std::function<void(const QHostInfo &)> done)
{
    // Because the lookup is given a context, its answer is delivered only while that object is
    // alive.
    QHostInfo::lookupHost(host, context, [done = std::move(done)](const QHostInfo &info) { done(info); });
}

} // namespace

TFtpClient::TFtpClient(QObject *parent)
    : QObject(parent), m_resolver(defaultResolver)
{
    // One single-shot timer guards every wait; startTimer restarts it, so each line, chunk or
    // piece of progress gets the full time-out again.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &TFtpClient::onTimeout);
    // Unacknowledged bytes shrink without any Qt signal, so updateSent is polled every 20 ms while
    // a transfer runs.
    m_drainTimer.setInterval(20);
    connect(&m_drainTimer, &QTimer::timeout, this, &TFtpClient::updateSent);
}

TFtpClient::~TFtpClient()
{
    // Signals are cut first, so a socket that emits while the child objects are destroyed cannot
    // call back into this client.
    if (m_control)
        m_control->disconnect(this);
    if (m_data)
        m_data->disconnect(this);
}

void TFtpClient::setResolver(Resolver resolver)
{
    // An empty resolver brings back the system lookup, so runConnect always has one to call.
    m_resolver = resolver ? std::move(resolver) : Resolver(defaultResolver);
}

bool TFtpClient::isConnected() const
{
    return m_control && m_control->state() == QAbstractSocket::ConnectedState;
}

// ---- the queue ----

void TFtpClient::connectToHost()
{
    // A CR or LF in a name would end the command line early and start another command, so such a
    // name never reaches the queue.
    if (FtpProtocol::hasLineBreak(m_user))
        return refuse(LineBreakInName + FtpProtocol::visibleLineBreaks(m_user));
    // Unlike names, the message for the password does not show its text.
    if (FtpProtocol::hasLineBreak(m_password))
        return refuse(LineBreakInPassword);
    enqueue({Operation::Connect, QString(), QString()});
}

void TFtpClient::changeDirectory(const QString &directory)
{
    if (FtpProtocol::hasLineBreak(directory))
        return refuse(LineBreakInName + FtpProtocol::visibleLineBreaks(directory));
    enqueue({Operation::ChangeDirectory, directory, QString()});
}

void TFtpClient::upload(const QString &localPath, const QString &remoteName)
{
    // The first of the two paths that holds a line break refuses the whole upload.
    for (const QString &name : {localPath, remoteName}) {
        if (FtpProtocol::hasLineBreak(name))
            return refuse(LineBreakInName + FtpProtocol::visibleLineBreaks(name));
    }
    enqueue({Operation::Upload, localPath, remoteName});
}

void TFtpClient::disconnectFromHost()
{
    enqueue({Operation::Disconnect, QString(), QString()});
}

void TFtpClient::enqueue(Job job)
{
    // Operations queued together with a refused one go with it.
    if (m_refusing)
        return;
    // The start is posted at most once per turn; m_startPosted is cleared again by startNext.
    m_queue.push_back(std::move(job));
    // Start on the next turn of the event loop, so that a refused name among
    // the operations queued together stops them all before anything is sent.
    if (!m_busy && !m_startPosted) {
        m_startPosted = true;
        QMetaObject::invokeMethod(this, &TFtpClient::startNext, Qt::QueuedConnection);
    }
}

void TFtpClient::refuse(const QString &message)
{
    // Refusing drops everything queued, stops a running job with the message and reports
    // done(true) with no operation.
    m_queue.clear();
    if (m_busy)
        stop(message);
    m_error = message;
    m_refusing = true;
    postDone(Operation::None, true);
}

void TFtpClient::postDone(Operation op, bool error)
{
    // Receivers may open message boxes or delete sockets: they run from the
    // event loop, never inside a socket's own signal.
    QMetaObject::invokeMethod(
        this,
        [this, op, error, message = m_error] {
            // The flag stays set until this report runs, so further calls made in the same turn as
            // the refusal are dropped.
            m_refusing = false;
            if (op != Operation::None)
                Q_EMIT operationFinished(op);
            if (!error && isBusy())
                return; // more was queued meanwhile
            // The message was captured when the report was posted; a job started since then has
            // cleared m_error in startNext.
            if (error)
                m_error = message; // what failed, even if more ran since
            Q_EMIT done(error);
        },
        Qt::QueuedConnection);
}

void TFtpClient::startNext()
{
    m_startPosted = false;
    if (m_busy || m_queue.empty())
        return;
    // The job is moved out of the queue before it runs, so finishJob and stop can reset m_current
    // on their own.
    m_current = std::move(m_queue.front());
    m_queue.pop_front();
    m_busy = true;
    // Each job starts with no error, so a later done(false) carries no message left over from an
    // earlier failure.
    m_error.clear();
    switch (m_current.op) {
    case Operation::Connect:
        runConnect();
        break;
    case Operation::ChangeDirectory:
        runChangeDirectory();
        break;
    case Operation::Upload:
        runUpload();
        break;
    case Operation::Disconnect:
        runDisconnect();
        break;
    case Operation::None:
        finishJob();
        break;
    }
}

void TFtpClient::finishJob()
{
    // The operation is saved before m_current is reset, so the report can still name it.
    const Operation op = m_current.op;
    m_timer.stop();
    m_wait = Wait::None;
    m_busy = false;
    m_current = Job();
    // With more jobs queued, operationFinished is posted and the next job starts at once; done
    // goes out only when the queue is empty.
    if (!m_queue.empty()) {
        QMetaObject::invokeMethod(
            this, [this, op] { Q_EMIT operationFinished(op); }, Qt::QueuedConnection);
        startNext();
        return;
    }
    postDone(op, false);
}

TFtpClient::Operation TFtpClient::stop(const QString &message)
{
    const Operation op = m_current.op;
    // Only failReply sets this flag; it is read and cleared here, so the next stop starts clean.
    const bool refused = m_refusedByServer;
    m_refusedByServer = false;
    m_timer.stop();
    m_wait = Wait::None;
    m_onReply = nullptr;
    m_error = message;
    m_queue.clear();
    dropTransfer();
    // Other operations keep the control connection: after a failed CWD or upload the session stays
    // logged in.
    if (op == Operation::Connect) {
        // A refused log-in still says goodbye; a silent or lost server does not.
        closeControl(refused);
    } else if (op == Operation::Disconnect) {
        closeControl(false);
    }
    m_busy = false;
    m_current = Job();
    return op;
}

void TFtpClient::fail(const QString &message)
{
    // stop returns the operation that was running, so receivers learn which one failed, or None
    // when nothing ran.
    postDone(stop(message), true);
}

void TFtpClient::failReply()
{
    // The server answered, so a failed log-in still sends QUIT when stop closes the connection.
    m_refusedByServer = true;
    fail(m_replyText);
}

void TFtpClient::cancel()
{
    // A running job fails with the text that fits what it waits for; otherwise only the queued
    // jobs are dropped.
    if (m_busy)
        return fail(cancelText());
    if (m_queue.empty())
        return;
    m_queue.clear();
    m_error = ConnectionCanceled;
    postDone(Operation::None, true);
}

QString TFtpClient::cancelText() const
{
    // Waiting for a reply, or for nothing, reports ReadlnAborted.
    switch (m_wait) {
    case Wait::Lookup:
        return HostLookupCanceled;
    case Wait::Connect:
    case Wait::DataConnect:
        return ConnectionCanceled;
    case Wait::Accept:
        return AcceptingCanceled;
    case Wait::Send:
        return SendAborted;
    case Wait::Reply:
    case Wait::None:
        break;
    }
    return ReadlnAborted;
}

void TFtpClient::startTimer()
{
    m_timer.start(m_timeoutMs);
}

void TFtpClient::onTimeout()
{
    // Accept has no limit: sendStor sets it after processInput has already stopped the timer.
    switch (m_wait) {
    case Wait::Lookup:
        return fail(HostLookupTimedOut);
    case Wait::Connect:
    case Wait::DataConnect:
        return fail(ConnectionTimedOut);
    case Wait::Reply:
        // A command still waiting to leave is a send that did not finish.
        return fail(m_control && m_control->bytesToWrite() > 0 ? SendAborted : ReadlnAborted);
    case Wait::Send:
        return fail(SendAborted);
    case Wait::Accept:
    case Wait::None:
        return;
    }
}

// ---- control connection ----

void TFtpClient::runConnect()
{
    // An open session is reused without logging in again.
    if (isConnected())
        return finishJob();
    QHostAddress address;
    if (address.setAddress(m_host) && address.protocol() == QAbstractSocket::IPv4Protocol) {
        connectControl(address);
        return;
    }
    m_wait = Wait::Lookup;
    startTimer();
    // The serial, together with the check of m_wait, lets an answer that arrives after a time-out,
    // a cancel or a newer lookup be ignored.
    const int serial = ++m_lookupSerial;
    m_resolver(m_host, this, [this, serial](const QHostInfo &info) {
        if (serial == m_lookupSerial && m_wait == Wait::Lookup)
            onLookedUp(info);
    });
}

void TFtpClient::onLookedUp(const QHostInfo &info)
{
    m_timer.stop();
    m_wait = Wait::None;
    const QList<QHostAddress> addresses = info.addresses();
    if (info.error() != QHostInfo::NoError || addresses.isEmpty())
        return fail(HostLookupFailed);
    // PORT and PASV speak IPv4, so an IPv4 address of the host comes first.
    QHostAddress chosen = addresses.first();
    for (const QHostAddress &a : addresses) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol) {
            chosen = a;
            break;
        }
    }
    connectControl(chosen);
}

void TFtpClient::connectControl(const QHostAddress &address)
{
    bool ipv4 = false;
    const quint32 ip = address.toIPv4Address(&ipv4);
    if (address.isNull() || (ipv4 && ip == 0) || address == QHostAddress(QHostAddress::AnyIPv6))
        return fail(NullRemoteAddress);
    // Any earlier socket goes without QUIT, and leftover input is cleared so that the greeting is
    // the first line read.
    closeControl(false);
    m_input.clear();
    m_control = new QTcpSocket(this);
    m_control->setProxy(QNetworkProxy::NoProxy);
    connect(m_control, &QTcpSocket::connected, this, &TFtpClient::onControlConnected);
    connect(m_control, &QTcpSocket::readyRead, this, &TFtpClient::processInput);
    connect(m_control, &QTcpSocket::errorOccurred, this, &TFtpClient::onControlError);
    m_wait = Wait::Connect;
    startTimer();
    m_control->connectToHost(address, m_port);
}

void TFtpClient::onControlConnected()
{
    // A connected signal that arrives after a time-out or cancel is ignored.
    if (m_wait != Wait::Connect)
        return;
    m_timer.stop();
    // The greeting, whatever its code.
    readReply([this] { sendUser(); });
}

void TFtpClient::onControlError()
{
    if (!m_control)
        return;
    // The error is read first, because a reply handler run by processInput may fail the job and
    // close the socket.
    const QAbstractSocket::SocketError error = m_control->error();
    // Lines that arrived before the connection ended still count.
    processInput();
    // The buffered lines may already have completed or failed the job.
    if (!m_busy)
        return;
    // A known system error number gets its own text; otherwise the message is ConnectionFailed.
    if (m_wait == Wait::Connect) {
        const int number = socketErrorNumber(error);
        return fail(number != 0 ? socketErrorText(number) : ConnectionFailed);
    }
    if (m_current.op == Operation::Disconnect && m_wait == Wait::Reply
        && error == QAbstractSocket::RemoteHostClosedError) {
        // The server hung up on QUIT: that is what QUIT asks for.
        closeControl(false);
        return finishJob();
    }
    // While a lookup is running, no control socket is involved yet.
    if (m_wait != Wait::None && m_wait != Wait::Lookup)
        fail(socketFailure(error));
}

void TFtpClient::sendUser()
{
    sendCommand(FtpProtocol::command(QStringLiteral("USER"), m_user));
    readReply([this] {
        // A code from 401 to 599 fails the log-in; 331 asks for the password; any other code, such
        // as 230, counts as logged in.
        if (m_replyCode > 400 && m_replyCode < 600)
            return failReply();
        if (m_replyCode != 331)
            return loggedIn();
        sendCommand(FtpProtocol::command(QStringLiteral("PASS"), m_password));
        readReply([this] {
            if (m_replyCode > 400 && m_replyCode < 600)
                return failReply();
            loggedIn();
        });
    });
}

void TFtpClient::loggedIn()
{
    // connected is emitted directly, before finishJob posts operationFinished.
    Q_EMIT connected();
    finishJob();
}

void TFtpClient::sendCommand(const QByteArray &line)
{
    if (m_control)
        m_control->write(line);
}

void TFtpClient::readReply(std::function<void()> handler)
{
    // The new handler replaces any earlier one, and the next line read starts a new reply.
    m_onReply = std::move(handler);
    m_firstLineRead = false;
    m_wait = Wait::Reply;
    startTimer();
    // Lines may already be waiting; read them on the next turn.
    QMetaObject::invokeMethod(this, &TFtpClient::processInput, Qt::QueuedConnection);
}

void TFtpClient::processInput()
{
    if (!m_control)
        return;
    // m_input keeps a partial line between reads until its line end arrives.
    m_input += m_control->readAll();
    while (m_wait == Wait::Reply) {
        const qsizetype end = m_input.indexOf('\n');
        if (end < 0) {
            // A buffer of more than 1 MiB with no line end fails the job.
            if (m_input.size() > MaxLineLength)
                fail(ReadlnAborted);
            return;
        }
        const QByteArray line = m_input.left(end + 1);
        m_input.remove(0, end + 1);
        startTimer(); // each line has the whole time-out
        bool complete = false;
        if (!m_firstLineRead) {
            m_firstLineRead = true;
            m_firstLine = line;
            m_replyText = FtpProtocol::lineText(line);
            m_replyCode = FtpProtocol::replyCode(line);
            // The first line gives the code and the text; FtpProtocol decides whether further
            // lines belong to the same reply.
            complete = !FtpProtocol::opensMultiLine(line);
        } else {
            complete = FtpProtocol::closesMultiLine(m_firstLine, line);
        }
        if (complete) {
            m_timer.stop();
            m_wait = Wait::None;
            // The handler is moved out before it runs because it may call readReply; the loop then
            // goes on, and lines already buffered answer the new command.
            auto handler = std::move(m_onReply);
            m_onReply = nullptr;
            if (handler)
                handler();
        }
    }
}

void TFtpClient::discardWaiting()
{
    // Lines left from an earlier reply are thrown away, so the reply read next belongs to the
    // command about to be sent.
    if (m_control)
        m_control->readAll();
    m_input.clear();
}

void TFtpClient::closeControl(bool sayQuit)
{
    if (!m_control)
        return;
    // The member is cleared and signals are cut first, so the closing socket cannot re-enter
    // onControlError or processInput.
    QTcpSocket *socket = m_control;
    m_control = nullptr;
    socket->disconnect(this);
    if (sayQuit && socket->state() == QAbstractSocket::ConnectedState) {
        socket->write(FtpProtocol::command(QStringLiteral("QUIT")));
        // The socket goes once QUIT has left.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        socket->disconnectFromHost();
        // disconnectFromHost may finish at once, and then no disconnected signal would come to
        // delete the socket.
        if (socket->state() == QAbstractSocket::UnconnectedState)
            socket->deleteLater();
        return;
    }
    // abort discards anything still unsent.
    socket->abort();
    socket->deleteLater();
}

void TFtpClient::runChangeDirectory()
{
    if (!isConnected())
        return fail(NotConnected);
    discardWaiting();
    sendCommand(FtpProtocol::command(QStringLiteral("CWD"), m_current.first));
    readReply([this] {
        if (isRefusal(400, 599))
            return failReply();
        finishJob();
    });
}

void TFtpClient::runDisconnect()
{
    if (!isConnected()) {
        // With no live connection, Disconnect only drops any leftover socket and succeeds.
        closeControl(false);
        return finishJob();
    }
    discardWaiting();
    sendCommand(FtpProtocol::command(QStringLiteral("QUIT")));
    readReply([this] {
        // The connection is closed whatever the reply; a code from 301 to 599 is then reported as
        // a failure.
        closeControl(false);
        if (m_replyCode > 300 && m_replyCode < 600)
            return failReply();
        finishJob();
    });
}

// ---- upload ----

void TFtpClient::runUpload()
{
    if (!isConnected())
        return fail(NotConnected);
    discardWaiting();
    // Both counts are reset before the file is opened, so a failed open leaves no old progress.
    m_total = 0;
    m_sent = 0;
    m_file = std::make_unique<QFile>(m_current.first);
    if (!m_file->open(QIODevice::ReadOnly))
        return fail(CannotOpenFile.arg(m_current.first, m_file->errorString()));
    // The total is known before any command is sent; transactionStarted and packetSent report it.
    m_total = m_file->size();
    // Binary, so that the file arrives byte for byte whatever the server's
    // default type.
    sendCommand(FtpProtocol::command(QStringLiteral("TYPE"), QStringLiteral("I")));
    readReply([this] {
        if (m_replyCode > 300 && m_replyCode < 600)
            return failReply();
        if (!m_passive)
            return startActive();
        sendCommand(FtpProtocol::command(QStringLiteral("PASV")));
        readReply([this] { onPassiveReply(); });
    });
}

void TFtpClient::startActive()
{
    // The control connection's local address is the interface the server already reaches.
    const QHostAddress local = m_control->localAddress();
    m_listener = new QTcpServer(this);
    m_listener->setProxy(QNetworkProxy::NoProxy);
    // At most four incoming connections wait to be taken.
    m_listener->setMaxPendingConnections(4);
    // Listen where the server reaches us, not on every interface.
    if (!m_listener->listen(local, 0))
        return fail(DataConnectionError);
    connect(m_listener, &QTcpServer::newConnection, this, &TFtpClient::takeDataConnection);
    // An accept error counts only while the listener still exists.
    connect(m_listener, &QTcpServer::acceptError, this, [this] {
        if (m_listener)
            fail(DataConnectionError);
    });
    const QString argument = FtpProtocol::portArgument(local, m_listener->serverPort());
    // An empty argument cannot be sent, so the upload fails before PORT is sent.
    if (argument.isEmpty())
        return fail(DataConnectionError);
    sendCommand(FtpProtocol::command(QStringLiteral("PORT"), argument));
    readReply([this] {
        if (m_replyCode > 300 && m_replyCode < 600)
            return failReply();
        sendStor();
    });
}

void TFtpClient::onPassiveReply()
{
    if (m_replyCode > 300 && m_replyCode < 600)
        return failReply();
    const quint16 port = FtpProtocol::passivePort(m_replyText);
    // A port of 0 is treated as a refusal, and the server's text is reported.
    if (port == 0)
        return failReply();
    m_data = new QTcpSocket(this);
    m_data->setProxy(QNetworkProxy::NoProxy);
    connect(m_data, &QTcpSocket::connected, this, &TFtpClient::onDataConnected);
    connect(m_data, &QTcpSocket::errorOccurred, this, &TFtpClient::onDataError);
    m_wait = Wait::DataConnect;
    startTimer();
    // The address in the reply is ignored: data goes to the server we log in to.
    m_data->connectToHost(m_control->peerAddress(), port);
}

void TFtpClient::onDataConnected()
{
    // A late connected signal after a time-out or cancel is ignored.
    if (m_wait != Wait::DataConnect)
        return;
    m_timer.stop();
    m_wait = Wait::None;
    sendStor();
}

void TFtpClient::sendStor()
{
    sendCommand(FtpProtocol::command(QStringLiteral("STOR"), m_current.second));
    readReply([this] {
        if (isRefusal(301, 599))
            return failReply();
        // In passive mode the data socket is already connected. In active mode the server connects
        // after STOR; this call takes a connection that is already pending, and newConnection
        // takes later ones.
        if (m_passive)
            return beginTransfer();
        // No time limit: the user may cancel.
        m_wait = Wait::Accept;
        takeDataConnection();
    });
}

void TFtpClient::takeDataConnection()
{
    if (m_wait != Wait::Accept || !m_listener)
        return;
    const QHostAddress server = m_control ? m_control->peerAddress() : QHostAddress();
    while (QTcpSocket *socket = m_listener->nextPendingConnection()) {
        // Connections from any other host are aborted, and the loop tries the next one.
        if (!sameHost(socket->peerAddress(), server)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        m_data = socket;
        // A pending connection belongs to the server object, so the socket is moved to this client
        // before the listener is deleted.
        m_data->setParent(this);
        connect(m_data, &QTcpSocket::errorOccurred, this, &TFtpClient::onDataError);
        m_listener->close();
        m_listener->deleteLater();
        m_listener = nullptr;
        beginTransfer();
        return;
    }
}

void TFtpClient::beginTransfer()
{
    m_wait = Wait::Send;
    m_handed = 0;
    m_fileDone = false;
    // Each bytesWritten signal hands the next chunk on once the write buffer is empty.
    connect(m_data, &QTcpSocket::bytesWritten, this, &TFtpClient::onDataWritten);
    Q_EMIT transactionStarted(m_total);
    // A receiver of transactionStarted may cancel, which changes m_wait, and then nothing is sent.
    if (m_wait != Wait::Send)
        return;
    m_drainTimer.start();
    sendNextChunk();
}

void TFtpClient::sendNextChunk()
{
    // A chunk is read only when Qt's write buffer is empty, so at most one chunk waits in it.
    const QByteArray chunk = m_file->read(FtpProtocol::ChunkSize);
    if (chunk.isEmpty()) {
        // An empty read with an error is a read failure; an empty read without one is the end of
        // the file.
        if (m_file->error() != QFileDevice::NoError)
            return fail(CannotReadFile.arg(m_file->fileName(), m_file->errorString()));
        m_fileDone = true;
        // For an empty file, nothing is handed, nothing is pending and no bytes are waiting, so
        // updateSent finishes the transfer at once.
        return updateSent();
    }
    startTimer();
    m_data->write(chunk);
}

void TFtpClient::onDataWritten(qint64 bytes)
{
    if (m_wait != Wait::Send)
        return;
    m_handed += bytes;
    updateSent();
    if (m_wait == Wait::Send && !m_fileDone && m_data->bytesToWrite() == 0)
        sendNextChunk();
}

qint64 TFtpClient::unacknowledged() const
{
#ifdef SIOCOUTQ
    // Bytes the system still holds for the server, not yet acknowledged.
    int pending = 0;
    const qintptr fd = m_data ? m_data->socketDescriptor() : -1;
    // SIOCOUTQ gives the bytes in the socket's send queue; without it pending is 0, and everything
    // handed over counts as sent.
    if (fd >= 0 && ::ioctl(int(fd), SIOCOUTQ, &pending) == 0)
        return pending;
#endif
    return 0;
}

void TFtpClient::updateSent()
{
    if (m_wait != Wait::Send || !m_data)
        return;
    // The system takes megabytes at once; count what has really left, so
    // that the progress is true and the completion reply is due at once.
    const qint64 pending = unacknowledged();
    // With 300000 bytes handed and 120000 still queued, sent is 180000; qMax keeps the result from
    // going below zero.
    const qint64 sent = qMax<qint64>(0, m_handed - pending);
    if (sent > m_sent) {
        m_sent = sent;
        startTimer(); // progress keeps a slow link alive
        Q_EMIT packetSent(m_sent, m_total);
        // A receiver of packetSent may cancel the job.
        if (m_wait != Wait::Send)
            return;
    }
    // The transfer ends only when the file is read to its end, Qt's buffer is empty and the system
    // queue is empty.
    if (m_fileDone && m_data->bytesToWrite() == 0 && pending == 0)
        finishTransfer();
}

void TFtpClient::onDataError()
{
    // Errors outside the connect and send waits are ignored, for example from a socket that is
    // being closed.
    if (!m_data || (m_wait != Wait::DataConnect && m_wait != Wait::Send))
        return;
    const QAbstractSocket::SocketError error = m_data->error();
    // An error during the data connect that has no system number is reported as
    // DataConnectionError.
    if (m_wait == Wait::DataConnect && socketErrorNumber(error) == 0)
        return fail(DataConnectionError);
    fail(socketFailure(error));
}

void TFtpClient::finishTransfer()
{
    m_drainTimer.stop();
    m_timer.stop();
    m_wait = Wait::None;
    Q_EMIT transactionStopped();
    // A receiver of transactionStopped may have cancelled the job, and then no reply is awaited.
    if (!m_busy)
        return;
    // A plain close: the system sends what is left, then the end of file.
    m_data->disconnect(this);
    m_data->disconnectFromHost();
    readReply([this] {
        // Once the server has answered, the data socket and the file are dropped before the result
        // is judged.
        dropTransfer();
        // A transfer the server reports as failed is not a success.
        if (isRefusal(400, 599))
            return failReply();
        finishJob();
    });
}

void TFtpClient::dropTransfer()
{
    m_drainTimer.stop();
    // Each part is checked before it is dropped, so with no transfer under way only m_file is
    // reset.
    if (m_listener) {
        m_listener->disconnect(this);
        m_listener->close();
        m_listener->deleteLater();
        m_listener = nullptr;
    }
    if (m_data) {
        // By now the server has answered for the data or the transfer failed.
        QTcpSocket *socket = m_data;
        m_data = nullptr;
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    m_file.reset();
}
