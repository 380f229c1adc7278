// A 20 MB send by the SFTP client against OpenSSH's scp of the same file to
// the same private sshd on 127.0.0.1, each with its connection and log-in.
// The client may take at most 1.5 times as long as scp. Then korvalen-cli
// send of a project whose bundle is 50 MB (loading the project, writing the
// bundle and sending it) against scp of that bundle: at most 1.2 times.
#include "KrvError.h"
#include "ProjectEdit.h"
#include "ProjectFile.h"
#include "SftpClient.h"
#include "SshTestServer.h"
#include "TestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <limits>
#include <memory>

namespace {

// 20 MiB (20971520 bytes), the size of the file that both the client and scp send.
constexpr qint64 FileSize = 20 * 1024 * 1024;
// The number of runs per tool in seconds() and per side in the project comparison; only the
// fastest run counts.
constexpr int Runs = 5;
constexpr int BundlePages = 100;
constexpr int PageLines = 7000; // about 50 MB of pages in all

} // namespace

class BenchSftp : public QObject
{
    Q_OBJECT

private:
    // The private sshd used for the whole test case. Its port and user key feed both the client
    // settings and scp's arguments.
    std::unique_ptr<TSshTestServer> m_server;
    QTemporaryDir m_home;
    QString m_folder;
    QString m_file;
    QByteArray m_bytes;
    QString m_bundleFolder;

    QString knownHosts() const { return m_home.filePath(QStringLiteral(".ssh/known_hosts")); }
    QString appDir() const { return m_home.filePath(QStringLiteral("app")); }
    QString project() const { return m_home.filePath(QStringLiteral("FIFTY.krv")); }
    QString bundle() const { return m_home.filePath(QStringLiteral("FIFTY.sh")); }

    // A project of many screen pages, each holding long hand-written code.
    void makeProject()
    {
        TKeyWords keys;
        TProject p;
        ProjectFile::OpenProject(p, project(), TOpenMode::Project, keys);
        for (int i = 0; i < BundlePages; ++i)
            ProjectEdit::CreateBox(p, TBoxKind::Screen, (i % 20) * 120, (i / 20) * 100, keys, true);
        QStringList lines;
        for (int l = 0; l < PageLines; ++l)
            lines << QStringLiteral("\tprintf '%b\\n' \"line %1 of a long hand-written page\" ; read VALUE_%1").arg(l);
        // As in the project benchmark, pages from index 2 on get the lines.
        for (size_t i = 2; i < p.pages().size(); ++i)
            p.pages()[i].editor->setLines(lines);
        ProjectFile::SaveProject(p);
    }

    bool sendWithCli()
    {
        QProcess p;
        p.setWorkingDirectory(m_home.path());
        // Standard output is discarded, while standard error is kept for the warning on failure.
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(QStringLiteral(KORVALEN_CLI), {QStringLiteral("send"), project(), bundle()});
        // Ten minutes at most; a timeout, a crash or a non-zero exit all count as failure.
        if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            qWarning("korvalen-cli send: %s", p.readAllStandardError().constData());
            return false;
        }
        return true;
    }

    bool sendWithClient(const QString &name)
    {
        TSftpSettings s;
        s.host = QStringLiteral("127.0.0.1");
        s.port = m_server->port();
        s.user = QStringLiteral("root");
        s.dir = m_folder;
        s.keyFile = m_server->userKey();
        // Each send builds a client, then connects and logs in afresh, so its time includes a
        // connection just as scp's does. Any TKrvError becomes false, with its message printed.
        try {
            TSftpClient client(s, QString());
            client.connectToHost({});
            client.authenticate();
            client.upload(m_file, name);
        } catch (const TKrvError &e) {
            qWarning("%s", qPrintable(e.message()));
            return false;
        }
        return true;
    }

    bool sendWithScp(const QString &name, const QString &file)
    {
        // Uses the server key only, batch mode so scp can never prompt, and the known_hosts
        // written in initTestCase.
        const QStringList args{QStringLiteral("-q"), QStringLiteral("-P"), QString::number(m_server->port()),
                               QStringLiteral("-i"), m_server->userKey(), QStringLiteral("-o"),
                               QStringLiteral("IdentitiesOnly=yes"), QStringLiteral("-o"), QStringLiteral("BatchMode=yes"),
                               QStringLiteral("-o"), QStringLiteral("UserKnownHostsFile=") + knownHosts(), file,
                               QStringLiteral("root@127.0.0.1:%1/%2").arg(m_folder, name)};
        return QProcess::execute(QStringLiteral("scp"), args) == 0;
    }

    bool send(const QString &tool, const QString &name)
    {
        // Any tool name other than "client" means scp of the 20 MB file.
        return tool == QLatin1String("client") ? sendWithClient(name) : sendWithScp(name, m_file);
    }

    // Best of a few runs, in seconds; checks the file arrived whole.
    double seconds(const QString &tool)
    {
        // Starting at the largest qint64 makes the first run the best so far.
        qint64 best = std::numeric_limits<qint64>::max();
        for (int i = 0; i < Runs; ++i) {
            const QString name = QStringLiteral("%1-%2.bin").arg(tool).arg(i);
            QElapsedTimer t;
            t.start();
            // A failed send or a copy that arrived different returns 0, and the callers' checks
            // treat 0 as failure.
            if (!send(tool, name))
                return 0;
            best = qMin(best, t.nsecsElapsed());
            const QString arrived = m_folder + QLatin1Char('/') + name;
            if (TestFiles::readFile(arrived) != m_bytes)
                return 0;
            // Removed so that the next run writes a new file.
            QFile::remove(arrived);
        }
        return double(best) / 1e9;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_server = std::make_unique<TSshTestServer>();
        // Skips the whole test case, reporting the server's error, when the test sshd could not
        // start.
        if (!m_server->error().isEmpty())
            QSKIP(qPrintable(m_server->error()));
        // HOME points at the temporary folder, so the ssh tools use its .ssh. With the agent
        // socket unset, scp has only the key it is given.
        qputenv("HOME", m_home.path().toUtf8());
        qunsetenv("SSH_AUTH_SOCK");
        QDir().mkpath(m_home.filePath(QStringLiteral(".ssh")));
        // The server's host keys are scanned into known_hosts, so scp's host check passes in batch
        // mode.
        const QString keys = TSshTestServer::run(
            QStringLiteral("ssh-keyscan"), {QStringLiteral("-p"), QString::number(m_server->port()), QStringLiteral("127.0.0.1")});
        QVERIFY(TestFiles::writeFile(knownHosts(), keys.toUtf8()));
        m_folder = m_server->newUploadFolder();
        m_bytes.resize(FileSize);
        for (qint64 i = 0; i < FileSize; ++i)
            m_bytes[i] = char((i * 7 + i / 251) & 0xFF);
        m_file = m_home.filePath(QStringLiteral("upload.bin"));
        QVERIFY(TestFiles::writeFile(m_file, m_bytes));

        // korvalen-cli sends by SFTP with the key; no keyring to ask.
        QDir().mkpath(appDir());
        qputenv("KORVALEN_HOME", appDir().toUtf8());
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        m_bundleFolder = m_server->newUploadFolder();
        // The settings point korvalen-cli at SFTP to the server's bundle folder with the test user
        // key. They are written into the folder that KORVALEN_HOME now names.
        const QString ini = QStringLiteral("[Deploy]\nTransport=SFTP\n[SFTP]\nHost=127.0.0.1\nPort=%1\nUser=root\nDir=%2\n"
                                           "KeyFile=%3\n")
                                .arg(m_server->port())
                                .arg(m_bundleFolder, m_server->userKey());
        QVERIFY(TestFiles::writeFile(appDir() + QStringLiteral("/KRV.ini"), ini.toUtf8()));
        makeProject();
    }

    void send20MB_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::newRow("client") << "client";
        QTest::newRow("scp") << "scp";
    }
    void send20MB()
    {
        QFETCH(QString, tool);
        // Each round uses a new name, so no upload lands on an earlier one.
        int i = 0;
        QBENCHMARK {
            QVERIFY(send(tool, QStringLiteral("bench%1.bin").arg(i++)));
        }
    }

    void atMostOneAndAHalfTimesScp()
    {
        const double client = seconds(QStringLiteral("client"));
        const double scp = seconds(QStringLiteral("scp"));
        qInfo("20 MB send, best of %d: client %.3f s, scp %.3f s, ratio %.2f", Runs, client, scp,
              scp > 0 ? client / scp : 0.0);
        QVERIFY(client > 0);
        QVERIFY(scp > 0);
        QVERIFY2(client <= 1.5 * scp, "the client takes more than 1.5 times as long as scp");
    }

    // Best of a few runs each, taken in turns: send (the project read, its
    // bundle written and sent) against scp of the bundle it wrote.
    void sendProjectAtMostOnePointTwoTimesScp()
    {
        // One untimed send first, to check that the bundle arrives equal to the one written
        // locally.
        QVERIFY(sendWithCli());
        const qint64 size = QFileInfo(bundle()).size();
        const QString arrived = m_bundleFolder + QStringLiteral("/FIFTY.sh");
        QVERIFY(TestFiles::readFile(arrived) == TestFiles::readFile(bundle()));
        // Both bests start at the largest qint64.
        qint64 send = std::numeric_limits<qint64>::max(), scp = send;
        for (int i = 0; i < Runs; ++i) {
            QElapsedTimer t;
            t.start();
            QVERIFY(sendWithCli());
            send = qMin(send, t.nsecsElapsed());
            t.start();
            // scp sends the bundle the last send wrote, as scp.sh in the other upload folder, so
            // it never touches the arrived FIFTY.sh.
            QVERIFY(sendWithScp(QStringLiteral("scp.sh"), bundle()));
            scp = qMin(scp, t.nsecsElapsed());
        }
        // Checked again after the timed rounds, against the bundle as it stands now.
        QVERIFY(TestFiles::readFile(arrived) == TestFiles::readFile(bundle()));
        qInfo("%.1f MB bundle, best of %d: send %.3f s, scp %.3f s, ratio %.2f", double(size) / 1e6, Runs,
              double(send) / 1e9, double(scp) / 1e9, double(send) / double(scp));
        QVERIFY2(double(send) <= 1.2 * double(scp), "send takes more than 1.2 times as long as scp");
    }
};

QTEST_GUILESS_MAIN(BenchSftp)
#include "bench_sftp.moc"
