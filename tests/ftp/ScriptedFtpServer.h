#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

// A small FTP server inside the test, for the replies a real server will not
// give: each step answers with a scripted reply, stays silent or drops the
// connection. Steps are the command verbs, "GREETING" (on connect), "DATA"
// (the data connection) and "COMPLETE" (the reply after the data).
class TScriptedFtpServer : public QObject
{
    Q_OBJECT
public:
    enum class Action { Reply, Silent, Drop, NoDataConnection };

    explicit TScriptedFtpServer(QObject *parent = nullptr);

    bool listen(const QHostAddress &address = QHostAddress(QHostAddress::LocalHost));
    quint16 port() const { return m_server.serverPort(); }

    // reply is sent as it is, "\r\n" after every line given without one.
    void setReply(const QByteArray &step, const QByteArray &reply);
    void setAction(const QByteArray &step, Action action);
    // Parses "STEP text" (reply), "STEP !silent", "STEP !drop", "DATA !noconnect".
    void script(const QList<QByteArray> &lines);
    // A connection to the data port from this address comes before the server's.
    void setIntruder(const QHostAddress &from) { m_intruderFrom = from; }

    int connectionCount() const { return m_connections; }
    // Command lines received, without their line ends.
    QList<QByteArray> commands() const { return m_commands; }
    QList<QByteArray> verbs() const;
    QByteArray rawInput() const { return m_raw; }
    QByteArray data() const { return m_data; }
    qint64 intruderBytes() const { return m_intruderBytes; }
    bool intruderRefused() const { return m_intruderRefused; }

Q_SIGNALS:
    void commandReceived(const QByteArray &verb);

private:
    struct Step {
        Action action = Action::Reply;
        QByteArray reply;
    };

    void onNewConnection();
    void onControlData();
    void handle(const QByteArray &line);
    // false when the step ended the conversation or keeps silent.
    bool answer(const QByteArray &step);
    void startData();
    void onDataConnected();
    void onDataFinished();
    void openPassive();

    QTcpServer m_server;
    QTcpServer m_passive;
    QPointer<QTcpSocket> m_control;
    QPointer<QTcpSocket> m_dataSocket;
    QHash<QByteArray, Step> m_steps;
    QByteArray m_buffer;
    QByteArray m_raw;
    QList<QByteArray> m_commands;
    QByteArray m_data;
    QHostAddress m_portAddress;
    quint16 m_portPort = 0;
    bool m_passiveMode = false;
    int m_connections = 0;
    QHostAddress m_intruderFrom;
    qint64 m_intruderBytes = 0;
    bool m_intruderRefused = false;
};
