/*
 * A scripted FTP server for client tests that accepts one control connection and answers each step
 * from m_steps, which setReply, setAction and script fill. Each received line is recorded, emitted
 * as commandReceived and answered. PORT records the client's data address, and a STOR answered
 * with a 1xx reply connects to that address. PASV instead opens a listener that the client
 * connects to. Data is collected, and when the data connection closes a COMPLETE reply follows,
 * unless DATA is set to Drop. GREETING, COMPLETE and DATA are points in the exchange, not client
 * verbs.
 */
#include "ScriptedFtpServer.h"

#include <QTimer>

TScriptedFtpServer::TScriptedFtpServer(QObject *parent)
    : QObject(parent)
{
    setReply("GREETING", "220 Scripted server ready.");
    setReply("USER", "331 Password required.");
    setReply("PASS", "230 Logged in.");
    setReply("CWD", "250 Directory changed.");
    setReply("TYPE", "200 Type set to I.");
    setReply("PORT", "200 PORT command successful.");
    // %1 is filled in with the passive address when PASV is answered.
    setReply("PASV", "227 Entering Passive Mode (%1).");
    setReply("STOR", "150 Opening data connection.");
    setReply("COMPLETE", "226 Transfer complete.");
    setReply("QUIT", "221 Goodbye.");
    connect(&m_server, &QTcpServer::newConnection, this, &TScriptedFtpServer::onNewConnection);
    // In passive mode the client connects here, and the newest connection becomes the data socket.
    connect(&m_passive, &QTcpServer::newConnection, this, [this] {
        QTcpSocket *s = m_passive.nextPendingConnection();
        if (!s)
            return;
        m_dataSocket = s;
        onDataConnected();
    });
}

bool TScriptedFtpServer::listen(const QHostAddress &address)
{
    // Port 0 lets the system pick a free port.
    return m_server.listen(address, 0);
}

void TScriptedFtpServer::setReply(const QByteArray &step, const QByteArray &reply)
{
    QByteArray text = reply;
    // CRLF is added unless the reply already ends in a newline, so "221 Goodbye." is sent as "221
    // Goodbye.\r\n".
    if (!text.endsWith('\n'))
        text += "\r\n";
    m_steps[step] = Step{Action::Reply, text};
}

void TScriptedFtpServer::setAction(const QByteArray &step, Action action)
{
    // Changes only the action and keeps any reply already set for the step.
    m_steps[step].action = action;
}

void TScriptedFtpServer::script(const QList<QByteArray> &lines)
{
    for (const QByteArray &line : lines) {
        const qsizetype space = line.indexOf(' ');
        const QByteArray step = line.left(space); // every script line has a space
        const QByteArray rest = line.mid(space + 1);
        // Only these three exact markers choose an action; any other rest, such as "550 No.",
        // becomes the reply.
        if (rest == "!silent")
            setAction(step, Action::Silent);
        else if (rest == "!drop")
            setAction(step, Action::Drop);
        else if (rest == "!noconnect")
            setAction(step, Action::NoDataConnection);
        else
            setReply(step, rest);
    }
}

QList<QByteArray> TScriptedFtpServer::verbs() const
{
    QList<QByteArray> out;
    for (const QByteArray &c : m_commands)
        out << (c.contains(' ') ? c.left(c.indexOf(' ')) : c).toUpper();
    return out;
}

void TScriptedFtpServer::onNewConnection()
{
    while (QTcpSocket *s = m_server.nextPendingConnection()) {
        // Every connection is counted, but only the first becomes the control connection; later
        // ones are aborted at once.
        ++m_connections;
        if (m_control) {
            s->abort();
            s->deleteLater();
            continue;
        }
        m_control = s;
        connect(s, &QTcpSocket::readyRead, this, &TScriptedFtpServer::onControlData);
        answer("GREETING");
    }
}

bool TScriptedFtpServer::answer(const QByteArray &step)
{
    if (!m_control)
        return false;
    // A step with no entry answers 500.
    const Step s = m_steps.value(step, Step{Action::Reply, "500 Unknown command.\r\n"});
    // Returns true only when a reply was written; Silent and Drop send nothing, and Drop also
    // closes the control connection.
    switch (s.action) {
    case Action::Silent:
        return false;
    case Action::Drop:
        m_control->disconnectFromHost();
        return false;
    case Action::Reply:
    case Action::NoDataConnection:
        break;
    }
    QByteArray reply = s.reply;
    // Port 1025 is written as 4,1, high byte first and low byte second.
    if (step == "PASV") {
        const quint16 p = m_passive.serverPort();
        // The address named is not the server's: the client must ignore it.
        reply.replace("%1", QByteArray("127,0,0,2,") + QByteArray::number(p >> 8) + ','
                                + QByteArray::number(p & 0xff));
    }
    m_control->write(reply);
    return true;
}

void TScriptedFtpServer::onControlData()
{
    // Data is buffered until a newline, since a command may arrive in pieces.
    m_buffer += m_control->readAll();
    qsizetype end;
    while (m_control && (end = m_buffer.indexOf('\n')) >= 0) {
        const QByteArray raw = m_buffer.left(end + 1);
        m_buffer.remove(0, end + 1);
        // m_raw keeps the bytes as sent, line endings included, while the handled line has its LF
        // and any CR removed.
        m_raw += raw;
        QByteArray line = raw;
        line.chop(1);
        if (line.endsWith('\r'))
            line.chop(1);
        handle(line);
    }
}

void TScriptedFtpServer::handle(const QByteArray &line)
{
    m_commands << line;
    const qsizetype space = line.indexOf(' ');
    // The verb is split at the first space and upper-cased, so "PORT 127,0,0,1,4,1" gives the verb
    // PORT with the rest as its argument.
    const QByteArray verb = (space < 0 ? line : line.left(space)).toUpper();
    const QByteArray argument = space < 0 ? QByteArray() : line.mid(space + 1);
    Q_EMIT commandReceived(verb);
    if (verb == "PORT") {
        const QList<QByteArray> n = argument.split(',');
        if (n.size() == 6) {
            m_portAddress = QHostAddress(QString::fromLatin1(n[0] + '.' + n[1] + '.' + n[2] + '.' + n[3]));
            // The last two numbers are the port's high and low bytes: 4,1 gives 4 * 256 + 1 =
            // 1025. A PORT argument without six parts keeps the previous address.
            m_portPort = quint16(n[4].toUInt() * 256 + n[5].toUInt());
        }
        m_passiveMode = false;
    } else if (verb == "PASV") {
        openPassive();
    }
    const bool replied = answer(verb);
    // Data starts only when the STOR reply was sent and is a 1xx preliminary reply.
    if (verb == "STOR" && replied && m_steps.value("STOR").reply.startsWith('1'))
        startData();
    // QUIT closes the control connection after its reply.
    if (verb == "QUIT" && m_control)
        m_control->disconnectFromHost();
}

void TScriptedFtpServer::openPassive()
{
    m_passiveMode = true;
    // Any earlier passive listener is closed, so each PASV gets a new port.
    m_passive.close();
    m_passive.listen(QHostAddress::LocalHost, 0);
}

void TScriptedFtpServer::startData()
{
    // In passive mode the client makes the data connection itself; NoDataConnection on DATA means
    // no connection is made at all.
    if (m_steps.value("DATA").action == Action::NoDataConnection || m_passiveMode)
        return;
    auto connectServer = [this] {
        m_dataSocket = new QTcpSocket(this);
        connect(m_dataSocket, &QTcpSocket::connected, this, &TScriptedFtpServer::onDataConnected);
        m_dataSocket->connectToHost(m_portAddress, m_portPort);
    };
    if (m_intruderFrom.isNull())
        return connectServer();
    // The intruder socket, bound to m_intruderFrom, connects to the client's PORT address first,
    // counts any bytes it receives and marks itself refused on disconnect or error; the server's
    // own connection follows 300 ms later.
    auto *intruder = new QTcpSocket(this);
    intruder->bind(m_intruderFrom);
    connect(intruder, &QTcpSocket::readyRead, this, [this, intruder] { m_intruderBytes += intruder->readAll().size(); });
    connect(intruder, &QTcpSocket::disconnected, this, [this] { m_intruderRefused = true; });
    connect(intruder, &QTcpSocket::errorOccurred, this, [this] { m_intruderRefused = true; });
    intruder->connectToHost(m_portAddress, m_portPort);
    QTimer::singleShot(300, this, connectServer);
}

void TScriptedFtpServer::onDataConnected()
{
    QTcpSocket *s = m_dataSocket;
    // The Drop choice is read when the data connection opens; with it, the socket is aborted as
    // soon as any data has arrived.
    const bool drop = m_steps.value("DATA").action == Action::Drop;
    connect(s, &QTcpSocket::readyRead, this, [this, s, drop] {
        m_data += s->readAll();
        if (drop && !m_data.isEmpty()) {
            s->abort();
        }
    });
    connect(s, &QTcpSocket::disconnected, this, &TScriptedFtpServer::onDataFinished);
}

void TScriptedFtpServer::onDataFinished()
{
    // Bytes still buffered at disconnect are collected before the transfer is judged.
    if (m_dataSocket && m_dataSocket->isOpen())
        m_data += m_dataSocket->readAll();
    // With DATA set to Drop, no 226 reply is sent.
    if (m_steps.value("DATA").action == Action::Drop)
        return;
    answer("COMPLETE");
}
