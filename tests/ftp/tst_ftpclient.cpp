/*
 * Tests the FTP client class against two kinds of server. TFtpTestServer is a real server, used
 * for byte-exact uploads and refusals. TScriptedFtpServer uses per-step replies, silences and
 * drops to drive the error paths. The client calls (connectToHost, changeDirectory, upload,
 * disconnectFromHost) are made back to back, then waitDone waits and reports whether the run
 * failed. The test then compares errorString, replyText, the signals and what the server received.
 * Also covered are the helpers for reply codes, socket error texts and PORT/PASV arguments, host
 * lookup through an injected resolver, and cancelling at each waiting point.
 */
#include "FtpClient.h"
#include "FtpErrors.h"
#include "FtpProtocol.h"
#include "FtpTestServer.h"
#include "FtpTestUtil.h"
#include "ScriptedFtpServer.h"
#include "TestFiles.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace FtpTestUtil;

class TstFtpClient : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TFtpTestServer> m_real;
    QTemporaryDir m_local;

    // "user" and "pass" are the login the real server accepts; the refusal rows change them to get
    // a failure.
    void configure(TFtpClient &c, quint16 port, const QString &user = QStringLiteral("user"),
                   const QString &password = QStringLiteral("pass"))
    {
        c.setHost(QStringLiteral("127.0.0.1"));
        c.setPort(port);
        c.setUserName(user);
        c.setPassword(password);
    }

    // A file that cannot be written aborts the whole test program with qFatal rather than failing
    // one test.
    QString localFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_local.filePath(name);
        if (!TestFiles::writeFile(path, bytes))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_local.isValid());
        m_real = std::make_unique<TFtpTestServer>();
        QVERIFY2(m_real->error().isEmpty(), qPrintable(m_real->error()));
    }

    void replyCode_data()
    {
        // Leading digits are read, ten at most: "123456789012 x" gives 1234567890. A line not
        // starting with a digit, even after a single space, gives 0.
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<qint64>("code");
        QTest::newRow("plain") << QByteArray("220 Ready\r\n") << qint64(220);
        QTest::newRow("continued") << QByteArray("220-Hello\r\n") << qint64(220);
        QTest::newRow("no digit") << QByteArray("Hello\r\n") << qint64(0);
        QTest::newRow("leading space") << QByteArray(" 220 x\r\n") << qint64(0);
        QTest::newRow("ten digits at most") << QByteArray("123456789012 x") << qint64(1234567890);
        QTest::newRow("empty") << QByteArray() << qint64(0);
    }
    void replyCode()
    {
        QFETCH(QByteArray, line);
        QFETCH(qint64, code);
        QCOMPARE(FtpProtocol::replyCode(line), code);
    }

    void socketErrorText_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("text");
        // The expected text is the number, a colon and a message. The rows named first and last
        // are 10004 and 11004, and 10100 falls back to "Unknown Error No. 10100".
        QTest::newRow("refused") << 10061 << "10061:Connection refused";
        QTest::newRow("first") << 10004 << "10004:Interrupted system call";
        QTest::newRow("host not found") << 11001 << "11001:Host not found";
        QTest::newRow("last") << 11004 << "11004:Valid name, no data record of requested type";
        QTest::newRow("not in the table") << 10100 << "Unknown Error No. 10100";
    }
    void socketErrorText()
    {
        QFETCH(int, number);
        QFETCH(QString, text);
        QCOMPARE(FtpErrors::socketErrorText(number), text);
    }

    void portAndPassiveArguments()
    {
        // 4464 is 17 × 256 + 112, so the port goes out as high and low byte after the four address
        // bytes. An IPv6 address gives an empty argument.
        QCOMPARE(FtpProtocol::portArgument(QHostAddress(QStringLiteral("192.168.1.20")), 4464),
                 QStringLiteral("192,168,1,20,17,112"));
        QCOMPARE(FtpProtocol::portArgument(QHostAddress(QStringLiteral("::1")), 4464), QString());
        QCOMPARE(FtpProtocol::passivePort(QStringLiteral("227 Entering Passive Mode (127,0,0,1,17,112).")),
                 quint16(4464));
        // The numbers are found without parentheses too: 200 × 256 + 10 = 51210. A reply without
        // them gives port 0.
        QCOMPARE(FtpProtocol::passivePort(QStringLiteral("227 =127,0,0,1,200,10")), quint16(51210));
        QCOMPARE(FtpProtocol::passivePort(QStringLiteral("227 Passive mode")), quint16(0));
        // An empty argument still keeps the space after the verb.
        QCOMPARE(FtpProtocol::command(QStringLiteral("CWD"), QString()), QByteArray("CWD \r\n"));
    }

    void uploadArrivesByteExact_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("passive");
        // Each size runs in active and passive mode. 0 bytes checks that an empty file is still
        // created, and 20 MB that a long transfer stays exact.
        for (bool passive : {false, true}) {
            const char *mode = passive ? "passive" : "active";
            QTest::addRow("0 bytes, %s", mode) << qint64(0) << passive;
            QTest::addRow("10240 bytes, %s", mode) << qint64(10240) << passive;
            QTest::addRow("20 MB, %s", mode) << qint64(20 * 1024 * 1024) << passive;
        }
    }
    void uploadArrivesByteExact()
    {
        QFETCH(qint64, size);
        QFETCH(bool, passive);
        const QByteArray bytes = pattern(size);
        const QString name = QStringLiteral("up%1%2.bin").arg(size).arg(passive ? "p" : "a");
        const QString path = localFile(name, bytes);

        TFtpClient c;
        configure(c, m_real->port());
        c.setPassive(passive);
        QSignalSpy connected(&c, &TFtpClient::connected);
        QSignalSpy started(&c, &TFtpClient::transactionStarted);
        QSignalSpy packets(&c, &TFtpClient::packetSent);
        QSignalSpy stopped(&c, &TFtpClient::transactionStopped);
        c.connectToHost();
        c.changeDirectory(QStringLiteral("/"));
        c.upload(path, name);
        bool error = true;
        QVERIFY(waitDone(c, &error));
        QVERIFY2(!error, qPrintable(c.errorString()));
        QCOMPARE(connected.count(), 1);
        QCOMPARE(started.count(), 1);
        // transactionStarted carries the file size as its first argument.
        QCOMPARE(started.first().first().toLongLong(), size);
        QCOMPARE(stopped.count(), 1);
        // An empty file emits no packetSent at all. Otherwise both arguments of the last
        // packetSent equal size, and the first argument rises strictly from signal to signal.
        if (size == 0) {
            QCOMPARE(packets.count(), 0);
        } else {
            QCOMPARE(packets.last().at(0).toLongLong(), size);
            QCOMPARE(packets.last().at(1).toLongLong(), size);
            qint64 previous = 0;
            for (const QList<QVariant> &p : packets) {
                QVERIFY(p.at(0).toLongLong() > previous);
                previous = p.at(0).toLongLong();
            }
        }
        QCOMPARE(c.bytesSent(), size);
        // The last reply seen is the server's 226 for the completed transfer.
        QVERIFY(c.replyText().startsWith(QLatin1String("226")));
        // Read with a check: an empty upload must still have made the file.
        QByteArray arrived;
        QVERIFY(TestFiles::readFile(m_real->rootFile(name), &arrived));
        QCOMPARE(arrived.size(), bytes.size());
        QVERIFY(arrived == bytes);

        // Disconnecting is a wait of its own and must also end without error and with the client
        // disconnected.
        c.disconnectFromHost();
        QVERIFY(waitDone(c, &error));
        QVERIFY2(!error, qPrintable(c.errorString()));
        QVERIFY(!c.isConnected());
    }

    void serverRefusal_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("directory");
        QTest::addColumn<QString>("error");
        QTest::newRow("wrong password") << "user" << "wrong" << "/" << "530 Authentication failed.";
        QTest::newRow("missing directory") << "user" << "pass" << "/no/such/dir"
                                           << "550 No such file or directory.";
        // The "ro" account logs in but may not store, so the refusal comes at STOR.
        QTest::newRow("STOR refused") << "ro" << "ro" << "/" << "550 Not enough privileges.";
    }
    void serverRefusal()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, directory);
        QFETCH(QString, error);
        const QString path = localFile(QStringLiteral("refused.txt"), "text\n");
        TFtpClient c;
        configure(c, m_real->port(), user, password);
        c.connectToHost();
        c.changeDirectory(directory);
        c.upload(path, QStringLiteral("refused.txt"));
        bool failed = false;
        QVERIFY(waitDone(c, &failed));
        QVERIFY(failed);
        // The server's reply line becomes the error text unchanged, and replyText still holds it.
        QCOMPARE(c.errorString(), error);
        QCOMPARE(c.replyText(), error);
        QVERIFY(!QFile::exists(m_real->rootFile(QStringLiteral("refused.txt"))));
    }

    void scripted_data()
    {
        QTest::addColumn<QList<QByteArray>>("script");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QByteArray>("verbs");
        // all is the verb sequence of a full successful run in active mode. Rows that end early
        // list only the verbs sent before the end.
        const QByteArray all = "USER PASS CWD TYPE PORT STOR QUIT";
        // Dropped connections end with the reset text. Silences end with ReadlnAborted once the
        // client's time-out passes.
        const QString reset = QStringLiteral("10054:Connection reset by peer");
        const QString readln = FtpErrors::ReadlnAborted;
        using L = QList<QByteArray>;

        // Continuation lines, an indented line and a line with no code are all read as part of the
        // greeting until "220 Ready.".
        QTest::newRow("multi-line greeting")
            << L{"GREETING 220-Welcome\r\n220-to the scripted server\r\n   indented\r\nplain text line\r\n220 Ready."}
            << qint64(10) << QString() << all;
        QTest::newRow("multi-line reply to USER")
            << L{"USER 331-Password\r\n331-is needed\r\n331 Send it."} << qint64(10) << QString() << all;
        // A 230 to USER makes the client skip PASS, and a 400 to USER is handled the same way.
        QTest::newRow("USER answered with 230")
            << L{"USER 230 No password needed."} << qint64(10) << QString()
            << QByteArray("USER CWD TYPE PORT STOR QUIT");
        QTest::newRow("USER reply 400 is not a refusal")
            << L{"USER 400 Odd."} << qint64(10) << QString() << QByteArray("USER CWD TYPE PORT STOR QUIT");
        // For USER, 530 and 599 are refusals. For CWD, 400 already refuses, and for STOR even 301
        // does. USER and PASS refusals are still followed by QUIT; the later refusals end without
        // one.
        QTest::newRow("USER refused") << L{"USER 530 Not logged in."} << qint64(10) << "530 Not logged in."
                                      << QByteArray("USER QUIT");
        QTest::newRow("USER reply 599 refused") << L{"USER 599 No."} << qint64(10) << "599 No."
                                                << QByteArray("USER QUIT");
        QTest::newRow("PASS refused") << L{"PASS 530 Login incorrect."} << qint64(10) << "530 Login incorrect."
                                      << QByteArray("USER PASS QUIT");
        QTest::newRow("CWD reply 400 refused") << L{"CWD 400 No."} << qint64(10) << "400 No."
                                               << QByteArray("USER PASS CWD");
        QTest::newRow("TYPE refused") << L{"TYPE 504 Not implemented."} << qint64(10)
                                      << "504 Not implemented." << QByteArray("USER PASS CWD TYPE");
        QTest::newRow("PORT refused") << L{"PORT 500 Illegal PORT command."} << qint64(10)
                                      << "500 Illegal PORT command." << QByteArray("USER PASS CWD TYPE PORT");
        QTest::newRow("STOR refused") << L{"STOR 553 Could not create file."} << qint64(10)
                                      << "553 Could not create file." << QByteArray("USER PASS CWD TYPE PORT STOR");
        QTest::newRow("STOR reply 301 refused") << L{"STOR 301 Odd."} << qint64(10) << "301 Odd."
                                                << QByteArray("USER PASS CWD TYPE PORT STOR");
        // COMPLETE is the reply after the data: the bytes arrived, but a 451 there still fails the
        // upload.
        QTest::newRow("transfer reported failed")
            << L{"COMPLETE 451 Local error in processing."} << qint64(10) << "451 Local error in processing."
            << QByteArray("USER PASS CWD TYPE PORT STOR");
        // The extra 550 line after the 230 must not be taken as CWD's reply: the run still
        // succeeds with every verb.
        QTest::newRow("stale reply discarded before CWD")
            << L{"PASS 230 Logged in.\r\n550 Stale line."} << qint64(10) << QString() << all;
        // A refused QUIT fails with the server's text, while a hang-up on QUIT counts as a clean
        // end.
        QTest::newRow("QUIT refused") << L{"QUIT 500 Not now."} << qint64(10) << "500 Not now." << all;
        QTest::newRow("hang-up on QUIT") << L{"QUIT !drop"} << qint64(10) << QString() << all;

        QTest::newRow("silent greeting") << L{"GREETING !silent"} << qint64(10) << readln << QByteArray();
        // Each verb gets a silent and a dropped row expecting the verbs up to and including it.
        // For CWD, indexOf gives 10, and adding its 3 letters cuts all to "USER PASS CWD".
        for (const char *verb : {"USER", "PASS", "CWD", "TYPE", "PORT", "STOR"}) {
            const QByteArray v(verb);
            const QByteArray upTo = all.left(all.indexOf(v) + v.size());
            QTest::addRow("silent after %s", verb) << L{v + " !silent"} << qint64(10) << readln << upTo;
            QTest::addRow("dropped after %s", verb) << L{v + " !drop"} << qint64(10) << reset << upTo;
        }
        QTest::newRow("silent after the data") << L{"COMPLETE !silent"} << qint64(10) << readln
                                               << QByteArray("USER PASS CWD TYPE PORT STOR");
        // A drop before the greeting means no verb is ever sent, so the expected list is empty.
        QTest::newRow("dropped before the greeting") << L{"GREETING !drop"} << qint64(10) << reset << QByteArray();
        // This row alone uploads 32 MB instead of 10 bytes and expects the same reset text as
        // drops on the control connection.
        QTest::newRow("dropped during the data")
            << L{"DATA !drop"} << qint64(32 * 1024 * 1024) << reset << QByteArray("USER PASS CWD TYPE PORT STOR");
        QTest::newRow("dropped before the completion reply")
            << L{"COMPLETE !drop"} << qint64(10) << reset << QByteArray("USER PASS CWD TYPE PORT STOR");
    }
    void scripted()
    {
        QFETCH(QList<QByteArray>, script);
        QFETCH(qint64, size);
        QFETCH(QString, error);
        QFETCH(QByteArray, verbs);
        TScriptedFtpServer server;
        QVERIFY(server.listen());
        server.script(script);
        const QByteArray bytes = pattern(size);
        const QString path = localFile(QStringLiteral("scripted.sh"), bytes);

        TFtpClient c;
        configure(c, server.port());
        // This 700 ms time-out is what ends the silent rows.
        c.setTimeout(700);
        c.connectToHost();
        c.changeDirectory(QStringLiteral("/dir"));
        c.upload(path, QStringLiteral("scripted.sh"));
        // All four calls are made before any wait, so a failure at one step must keep the later
        // ones from reaching the server, as the verb lists show.
        c.disconnectFromHost();
        bool failed = false;
        QVERIFY(waitDone(c, &failed));
        QCOMPARE(c.errorString(), error);
        QCOMPARE(failed, !error.isEmpty());
        // QTRY_COMPARE because the server may still be reading the last commands after the client
        // reports done.
        QTRY_COMPARE(server.verbs(), verbs.isEmpty() ? QList<QByteArray>() : verbs.split(' '));
        // Only successful runs must have delivered the data, byte for byte.
        if (error.isEmpty())
            QVERIFY(server.data() == bytes);
        // After a failed run with no QUIT among the verbs, the full command lines must not hold
        // one either.
        if (failed && server.verbs().startsWith("USER") && !server.verbs().contains("QUIT"))
            QVERIFY(!server.commands().contains("QUIT"));
    }

    void changeDirectoryToEmptyName()
    {
        TScriptedFtpServer server;
        QVERIFY(server.listen());
        TFtpClient c;
        configure(c, server.port());
        c.connectToHost();
        // A null directory still sends CWD with nothing after the space.
        c.changeDirectory(QString());
        bool failed = true;
        QVERIFY(waitDone(c, &failed));
        QVERIFY(!failed);
        // rawInput keeps the line end as sent, while commands() holds the line without it.
        QCOMPARE(server.commands().last(), QByteArray("CWD "));
        QVERIFY(server.rawInput().endsWith("CWD \r\n"));
        // The login lines arrive first, as "USER user" and then "PASS pass".
        QCOMPARE(server.commands().at(0), QByteArray("USER user"));
        QCOMPARE(server.commands().at(1), QByteArray("PASS pass"));
    }

    void commandsNeedAConnection()
    {
        const QString path = localFile(QStringLiteral("nc.txt"), "x");
        TFtpClient c;
        // Without connectToHost, each command fails with NotConnected; the upload's local file
        // exists, so the missing connection is the only cause.
        c.changeDirectory(QStringLiteral("/"));
        bool failed = false;
        QVERIFY(waitDone(c, &failed));
        QVERIFY(failed);
        QCOMPARE(c.errorString(), FtpErrors::NotConnected);
        c.upload(path, QStringLiteral("nc.txt"));
        QVERIFY(waitDone(c, &failed));
        QCOMPARE(c.errorString(), FtpErrors::NotConnected);
        // Disconnecting what is not connected is no failure.
        c.disconnectFromHost();
        QVERIFY(waitDone(c, &failed));
        QVERIFY(!failed);
    }

    void lineBreakRefusedBeforeSending_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("directory");
        QTest::addColumn<QString>("remote");
        QTest::addColumn<QString>("local");
        QTest::addColumn<QString>("error");
        const QString ok = QStringLiteral("a.sh");
        // Any name with CR or LF is refused, and the error shows the breaks written as \r and \n.
        // The password row shows no text at all, so the secret never appears.
        QTest::newRow("user") << "user\r\nDELE x" << "pass" << "/" << ok << ok
                              << FtpErrors::LineBreakInName + "user\\r\\nDELE x";
        QTest::newRow("password") << "user" << "secret\nDELE x" << "/" << ok << ok << FtpErrors::LineBreakInPassword;
        QTest::newRow("directory") << "user" << "pass" << "/\nDELE x" << ok << ok
                                   << FtpErrors::LineBreakInName + "/\\nDELE x";
        QTest::newRow("remote name") << "user" << "pass" << "/" << "a.sh\rDELE x" << ok
                                     << FtpErrors::LineBreakInName + "a.sh\\rDELE x";
        // This row leaves error empty; the test builds the expected text from the full local path.
        QTest::newRow("local name") << "user" << "pass" << "/" << ok << "a\n.sh" << QString();
    }
    void lineBreakRefusedBeforeSending()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, directory);
        QFETCH(QString, remote);
        QFETCH(QString, local);
        QFETCH(QString, error);
        TScriptedFtpServer server;
        QVERIFY(server.listen());
        TFtpClient c;
        configure(c, server.port(), user, password);
        c.connectToHost();
        c.changeDirectory(directory);
        // None of these local files exist. Only the local-name row names a file with a line break,
        // and the other rows still expect their line-break errors, so that check comes before the
        // file is opened.
        c.upload(m_local.filePath(local), remote);
        bool failed = false;
        QVERIFY(waitDone(c, &failed));
        QVERIFY(failed);
        if (error.isEmpty()) // the local name is shown with its folder
            error = FtpErrors::LineBreakInName + FtpProtocol::visibleLineBreaks(m_local.filePath(local));
        QCOMPARE(c.errorString(), error);
        QVERIFY(!c.errorString().contains(QLatin1String("secret")));
        // The wait gives any connection attempt time to arrive; a count of 0 shows the client
        // refused before connecting at all.
        QTest::qWait(200);
        QCOMPARE(server.connectionCount(), 0);
    }

    void cancelWhileAccepting()
    {
        TScriptedFtpServer server;
        QVERIFY(server.listen());
        // The server never connects back to the client's data port, so the client stays in its
        // accept wait.
        server.script({"DATA !noconnect"});
        const QString path = localFile(QStringLiteral("wait.txt"), "x");
        TFtpClient c;
        configure(c, server.port());
        c.setTimeout(500);
        c.connectToHost();
        c.upload(path, QStringLiteral("wait.txt"));
        // Long after every time-out, the upload still waits for the server.
        int ticks = 0;
        // ticks counts a 10 ms timer. More than 50 shows the event loop kept running while the
        // client waited, and isBusy shows the 500 ms time-out did not end the accept.
        QTimer tick;
        connect(&tick, &QTimer::timeout, this, [&] { ++ticks; });
        tick.start(10);
        QTRY_VERIFY(server.verbs().contains("STOR"));
        QTest::qWait(1500);
        QVERIFY(c.isBusy());
        QVERIFY(ticks > 50);
        c.cancel();
        bool failed = false;
        QVERIFY(waitDone(c, &failed));
        // Cancel ends only the accept: the error is AcceptingCanceled and the control connection
        // stays up.
        QCOMPARE(c.errorString(), FtpErrors::AcceptingCanceled);
        QVERIFY(c.isConnected());
    }

    void connectionRefused()
    {
        // The port comes from a listener that is closed again, so a connect to it is refused.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const quint16 port = probe.serverPort();
        probe.close();
        TFtpClient c;
        configure(c, port);
        c.connectToHost();
        bool failed = false;
        QVERIFY(waitDone(c, &failed));
        // The refusal is reported in the same "10061:Connection refused" text that socketErrorText
        // gives for 10061.
        QCOMPARE(c.errorString(), QStringLiteral("10061:Connection refused"));
    }

    void connectWaitEnds_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("error");
        QTest::newRow("time-out") << false << FtpErrors::ConnectionTimedOut;
        QTest::newRow("cancel") << true << FtpErrors::ConnectionCanceled;
    }
    void connectWaitEnds()
    {
        QFETCH(bool, cancel);
        QFETCH(QString, error);
        // A listener whose queue is full drops further connection requests,
        // so the connect waits.
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        QVERIFY(::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0);
        QVERIFY(::listen(fd, 0) == 0);
        socklen_t len = sizeof addr;
        QVERIFY(::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) == 0);
        const quint16 port = ntohs(addr.sin_port);
        // Three connections fill the queue of the listener made with backlog 0. The fillers live
        // until the test ends, so the queue stays full.
        std::vector<std::unique_ptr<QTcpSocket>> fillers;
        for (int i = 0; i < 3; ++i) {
            fillers.push_back(std::make_unique<QTcpSocket>());
            fillers.back()->connectToHost(QHostAddress::LocalHost, port);
        }
        // The wait lets the fillers' connects settle before the client tries.
        QTest::qWait(300);
        TFtpClient c;
        configure(c, port);
        // The cancel row gets 10 s, so only the cancel at 300 ms can end it; the time-out row has
        // 600 ms.
        c.setTimeout(cancel ? 10000 : 600);
        c.connectToHost();
        if (cancel)
            QTimer::singleShot(300, &c, [&c] { c.cancel(); });
        bool failed = false;
        QVERIFY(waitDone(c, &failed));
        ::close(fd);
        QCOMPARE(c.errorString(), error);
    }

    void activeModeNeedsIPv4()
    {
        TScriptedFtpServer server;
        // The server listens on IPv6 loopback, where the PORT argument is empty. The active upload
        // therefore fails with DataConnectionError after TYPE, without a PORT.
        QVERIFY(server.listen(QHostAddress(QHostAddress::LocalHostIPv6)));
        const QString path = localFile(QStringLiteral("v6.txt"), "x");
        TFtpClient c;
        configure(c, server.port());
        c.setHost(QStringLiteral("::1"));
        c.connectToHost();
        c.upload(path, QStringLiteral("v6.txt"));
        bool failed = false;
        QVERIFY(waitDone(c, &failed));
        QCOMPARE(c.errorString(), FtpErrors::DataConnectionError);
        QCOMPARE(server.verbs(), (QList<QByteArray>{"USER", "PASS", "TYPE"}));
    }

    void cancelWhileConnecting()
    {
        TScriptedFtpServer server;
        QVERIFY(server.listen());
        // A silent greeting keeps the client connected but waiting for its first reply.
        // connectionCount reaching 1 shows the connect is done before the cancel.
        server.script({"GREETING !silent"});
        TFtpClient c;
        configure(c, server.port());
        c.connectToHost();
        QTRY_COMPARE(server.connectionCount(), 1);
        c.cancel();
        bool failed = false;
        QVERIFY(waitDone(c, &failed));
        // Cancelling the wait for a reply gives ReadlnAborted and leaves the client disconnected.
        QCOMPARE(c.errorString(), FtpErrors::ReadlnAborted);
        QVERIFY(!c.isConnected());
    }

    void hostLookup_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("answer"); // 0 never, 1 failure, 2 zero address, 3 loopback, 4 cancel
        QTest::addColumn<QString>("error");
        QTest::newRow("lookup never answers") << "ftp.example" << 0 << FtpErrors::HostLookupTimedOut;
        QTest::newRow("lookup fails") << "ftp.example" << 1 << FtpErrors::HostLookupFailed;
        QTest::newRow("lookup gives zero") << "ftp.example" << 2 << FtpErrors::NullRemoteAddress;
        QTest::newRow("lookup cancelled") << "ftp.example" << 4 << FtpErrors::HostLookupCanceled;
        QTest::newRow("dotted zero address") << "0.0.0.0" << -1 << FtpErrors::NullRemoteAddress;
        QTest::newRow("name found") << "ftp.example" << 3 << QString();
        QTest::newRow("localhost through the system") << "localhost" << -1 << QString();
    }
    void hostLookup()
    {
        QFETCH(QString, host);
        QFETCH(int, answer);
        QFETCH(QString, error);
        TScriptedFtpServer server;
        QVERIFY(server.listen());
        TFtpClient c;
        configure(c, server.port());
        c.setHost(host);
        c.setTimeout(500);
        QStringList asked;
        // answer -1 installs no resolver, so those rows go through the system lookup.
        if (answer >= 0) {
            c.setResolver([&asked, answer](const QString &name, QObject *context,
                                           std::function<void(const QHostInfo &)> done) {
                asked << name;
                if (answer == 0 || answer == 4)
                    return;
                QTimer::singleShot(10, context, [answer, done] {
                    QHostInfo info;
                    if (answer == 1)
                        info.setError(QHostInfo::HostNotFound);
                    else
                        info.setAddresses({QHostAddress(answer == 2 ? "0.0.0.0" : "127.0.0.1")});
                    done(info);
                });
            });
        }
        c.connectToHost();
        // Case 4 cancels at 50 ms, well before the 500 ms time-out that ends case 0.
        if (answer == 4)
            QTimer::singleShot(50, &c, [&c] { c.cancel(); });
        bool failed = false;
        QVERIFY(waitDone(c, &failed));
        QCOMPARE(c.errorString(), error);
        // The resolver must be asked exactly once, with the name as given.
        if (answer >= 0)
            QCOMPARE(asked, QStringList{host});
        // Only a successful lookup reaches the server and logs in; every failure leaves it without
        // a connection.
        if (error.isEmpty())
            QCOMPARE(server.verbs(), (QList<QByteArray>{"USER", "PASS"}));
        else
            QCOMPARE(server.connectionCount(), 0);
    }

    void dataConnectionFromAnotherHostRefused()
    {
        TScriptedFtpServer server;
        QVERIFY(server.listen());
        // Before the server's own data connection, another one arrives at the client's data port
        // from 127.0.0.2.
        server.setIntruder(QHostAddress(QStringLiteral("127.0.0.2")));
        const QByteArray bytes = pattern(4096);
        const QString path = localFile(QStringLiteral("intruder.txt"), bytes);
        TFtpClient c;
        configure(c, server.port());
        c.connectToHost();
        c.upload(path, QStringLiteral("intruder.txt"));
        bool failed = true;
        QVERIFY(waitDone(c, &failed));
        // The upload still succeeds through the server's own connection; the other one was refused
        // and received none of the file.
        QVERIFY2(!failed, qPrintable(c.errorString()));
        QVERIFY(server.data() == bytes);
        QVERIFY(server.intruderRefused());
        QCOMPARE(server.intruderBytes(), qint64(0));
    }

    void passiveConnectsToTheControlHost()
    {
        TScriptedFtpServer server;
        QVERIFY(server.listen());
        const QByteArray bytes = pattern(70000);
        const QString path = localFile(QStringLiteral("passive.txt"), bytes);
        TFtpClient c;
        configure(c, server.port());
        // In passive mode the verbs show PASV in place of PORT, and no CWD because changeDirectory
        // is not called.
        c.setPassive(true);
        c.connectToHost();
        c.upload(path, QStringLiteral("passive.txt"));
        bool failed = true;
        QVERIFY(waitDone(c, &failed));
        QVERIFY2(!failed, qPrintable(c.errorString()));
        QCOMPARE(server.verbs(), (QList<QByteArray>{"USER", "PASS", "TYPE", "PASV", "STOR"}));
        QVERIFY(server.data() == bytes);
    }

    void localFileMissing()
    {
        TFtpClient c;
        configure(c, m_real->port());
        c.connectToHost();
        const QString missing = m_local.filePath(QStringLiteral("missing.sh"));
        c.upload(missing, QStringLiteral("missing.sh"));
        bool failed = false;
        QVERIFY(waitDone(c, &failed));
        // The error quotes the path and gives the system's reason, and the control connection
        // stays open.
        QCOMPARE(c.errorString(), QStringLiteral("Cannot open file \"%1\". No such file or directory").arg(missing));
        QVERIFY(c.isConnected());
    }
};

QTEST_GUILESS_MAIN(TstFtpClient)
#include "tst_ftpclient.moc"
