// Start-up to a shown main window: korvalen against a bare Qt main window,
// each started as a process that ends once its window has painted
// (KORVALEN_STARTUP_PROBE). Run it where windows are shown, e.g. under
// Xvfb: xvfb-run -a build/bench/bench_startup
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>

namespace {

const int kRuns = 21;

// Milliseconds from starting the process until it has shown its window and ended.
qint64 runOnce(const QString &program, const QString &home)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KORVALEN_STARTUP_PROBE"), QStringLiteral("1"));
    env.insert(QStringLiteral("KORVALEN_HOME"), home);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    p.start(program, {});
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        qFatal("%s did not start and end cleanly", qPrintable(program));
    return t.elapsed();
}

qint64 median(QList<qint64> v)
{
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

} // namespace

class BenchStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startup_data();
    void startup();
    void ratio();

private:
    QTemporaryDir m_home;
};

void BenchStartup::startup_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("bare Qt main window") << QStringLiteral(KORVALEN_BARE_PROGRAM);
    QTest::newRow("korvalen") << QStringLiteral(KORVALEN_PROGRAM);
}

void BenchStartup::startup()
{
    QFETCH(QString, program);
    runOnce(program, m_home.path()); // warm the file cache
    QBENCHMARK {
        runOnce(program, m_home.path());
    }
}

void BenchStartup::ratio()
{
    // Taken in turns so that both see the same machine load.
    QList<qint64> bare;
    QList<qint64> korvalen;
    for (int i = 0; i < kRuns; ++i) {
        bare << runOnce(QStringLiteral(KORVALEN_BARE_PROGRAM), m_home.path());
        korvalen << runOnce(QStringLiteral(KORVALEN_PROGRAM), m_home.path());
    }
    const double r = double(median(korvalen)) / double(qMax<qint64>(1, median(bare)));
    qInfo("median of %d runs: bare Qt main window %lld ms, korvalen %lld ms, ratio %.2f", kRuns, median(bare),
          median(korvalen), r);
    QVERIFY2(r > 0, "no measurement");
}

QTEST_GUILESS_MAIN(BenchStartup)
#include "bench_startup.moc"
