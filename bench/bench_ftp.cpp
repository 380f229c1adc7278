// A 20 MB upload by the FTP client against `curl -T` to the same pyftpdlib
// server on 127.0.0.1. The client must reach at least half of curl's speed.
#include "FtpClient.h"
#include "FtpTestServer.h"
#include "FtpTestUtil.h"
#include "TestFiles.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

constexpr qint64 FileSize = 20 * 1024 * 1024;
constexpr int Runs = 5;

} // namespace

class BenchFtp : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TFtpTestServer> m_server;
    QTemporaryDir m_dir;
    QString m_file;
    QByteArray m_bytes;

    bool uploadWithClient(bool passive, const QString &name)
    {
        TFtpClient c;
        c.setHost(QStringLiteral("127.0.0.1"));
        c.setPort(m_server->port());
        c.setUserName(QStringLiteral("user"));
        c.setPassword(QStringLiteral("pass"));
        c.setPassive(passive);
        c.connectToHost();
        c.upload(m_file, name);
        c.disconnectFromHost();
        bool error = true;
        return FtpTestUtil::waitDone(c, &error) && !error;
    }

    bool uploadWithCurl(bool passive, const QString &name)
    {
        QStringList args{QStringLiteral("-s"), QStringLiteral("-S"), QStringLiteral("-T"), m_file,
                         QStringLiteral("ftp://user:pass@127.0.0.1:%1/%2").arg(m_server->port()).arg(name)};
        if (!passive)
            args.prepend(QStringLiteral("-P-"));
        return QProcess::execute(QStringLiteral("curl"), args) == 0;
    }

    bool upload(const QString &tool, bool passive, const QString &name)
    {
        return tool == QLatin1String("client") ? uploadWithClient(passive, name) : uploadWithCurl(passive, name);
    }

    // Best of a few runs, in MB/s; checks the file arrived whole.
    double speed(const QString &tool, bool passive)
    {
        qint64 best = std::numeric_limits<qint64>::max();
        for (int i = 0; i < Runs; ++i) {
            const QString name = QStringLiteral("%1-%2-%3.bin").arg(tool).arg(passive).arg(i);
            QElapsedTimer t;
            t.start();
            if (!upload(tool, passive, name))
                return 0;
            best = qMin(best, t.nsecsElapsed());
            if (TestFiles::readFile(m_server->rootFile(name)) != m_bytes)
                return 0;
            QFile::remove(m_server->rootFile(name));
        }
        return (double(FileSize) / (1024 * 1024)) / (double(best) / 1e9);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_server = std::make_unique<TFtpTestServer>();
        QVERIFY2(m_server->error().isEmpty(), qPrintable(m_server->error()));
        m_bytes = FtpTestUtil::pattern(FileSize);
        m_file = m_dir.filePath(QStringLiteral("upload.bin"));
        QVERIFY(TestFiles::writeFile(m_file, m_bytes));
    }

    void upload20MB_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<bool>("passive");
        QTest::newRow("client, active") << "client" << false;
        QTest::newRow("client, passive") << "client" << true;
        QTest::newRow("curl -T, active") << "curl" << false;
        QTest::newRow("curl -T, passive") << "curl" << true;
    }
    void upload20MB()
    {
        QFETCH(QString, tool);
        QFETCH(bool, passive);
        int i = 0;
        QBENCHMARK {
            QVERIFY(upload(tool, passive, QStringLiteral("bench%1.bin").arg(i++)));
        }
    }

    void atLeastHalfOfCurl_data()
    {
        QTest::addColumn<bool>("passive");
        QTest::newRow("active") << false;
        QTest::newRow("passive") << true;
    }
    void atLeastHalfOfCurl()
    {
        QFETCH(bool, passive);
        const double client = speed(QStringLiteral("client"), passive);
        const double curl = speed(QStringLiteral("curl"), passive);
        qInfo("20 MB upload, %s mode, best of %d: client %.1f MB/s, curl -T %.1f MB/s, ratio %.2f",
              passive ? "passive" : "active", Runs, client, curl, curl > 0 ? client / curl : 0.0);
        QVERIFY(curl > 0);
        QVERIFY(client > 0);
        QVERIFY2(client >= curl / 2, "the client is slower than half of curl");
    }
};

QTEST_GUILESS_MAIN(BenchFtp)
#include "bench_ftp.moc"
