#include "DialogLayout.h"
#include "ProjectEdit.h"
#include "ProjectFile.h"
#include "ScreenLayout.h"
#include "ScreenPage.h"
#include "ScreenPageFill.h"
#include "Settings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <time.h>

// A large project (about 31 MB) with 200 screens and dialog screens, each
// with a stored layout: korvalen-cli info, export and regen on it, and the
// load itself, its speed and its peak memory.
class BenchBigProject : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void loadPeakMemory();
    void info();
    void exportPages();
    void regen();
    void load();

private:
    void runCli(const QStringList &args);
    QTemporaryDir m_dir;
    QString m_path;
    qint64 m_size = 0;
};

void BenchBigProject::initTestCase()
{
    qputenv("KORVALEN_HOME", m_dir.path().toUtf8());
    m_path = m_dir.filePath(QStringLiteral("BIG.krv"));
    TKeyWords keys;
    TProject p;
    ProjectFile::OpenProject(p, m_path, TOpenMode::Project, keys);
    for (int i = 0; i < 200; ++i)
        ProjectEdit::CreateBox(p, i % 2 ? TBoxKind::ScreenDialog : TBoxKind::Screen, (i % 20) * 120, (i / 20) * 100,
                               keys, true);
    ProjectFile::SaveProject(p);
    // Layouts while the file is small, then the big pages.
    for (const auto &b : p.boxes()) {
        TmPage page;
        if (b->kind == TBoxKind::Screen) {
            for (int e = 0; e < 20; ++e)
                ScreenPageFill::addText(page, e % 2, (e / 2) * 18, (e % 2) * 200, QStringLiteral("Field %1").arg(e));
            ScreenLayout::SaveScreenLayout(m_path, b->name, page);
        } else if (b->kind == TBoxKind::ScreenDialog) {
            for (int w = 0; w < 5; ++w)
                ScreenPageFill::addStartStopWidget(page, QStringLiteral("TMenuDialog"));
            DialogLayout::SaveDialogLayout(m_path, b->name, page);
        }
    }
    TProject q;
    ProjectFile::OpenProject(q, m_path, TOpenMode::Project, keys);
    QStringList lines;
    for (int l = 0; l < 2000; ++l)
        lines << QStringLiteral("\tprintf '%b\\n' \"line %1 of a long generated screen page\" ; read VALUE_%1").arg(l);
    for (size_t i = 2; i < q.pages().size(); ++i)
        q.pages()[i].editor->setLines(lines);
    ProjectFile::SaveProject(q);
    m_size = QFileInfo(m_path).size();
    qInfo("%lld bytes, %zu pages", m_size, q.pages().size());
}

void BenchBigProject::runCli(const QStringList &args)
{
    QProcess p;
    p.setWorkingDirectory(m_dir.path());
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(QStringLiteral(KORVALEN_CLI), args);
    QVERIFY(p.waitForFinished(600000));
    QCOMPARE(p.exitCode(), 0);
}

void BenchBigProject::info()
{
    QBENCHMARK {
        runCli({QStringLiteral("info"), m_path});
    }
}

void BenchBigProject::exportPages()
{
    const QString out = m_dir.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(out));
    QBENCHMARK {
        runCli({QStringLiteral("export"), m_path, out});
    }
}

void BenchBigProject::regen()
{
    const QString copy = m_dir.filePath(QStringLiteral("REGEN.krv"));
    QFile::remove(copy);
    QVERIFY(QFile::copy(m_path, copy));
    QBENCHMARK {
        runCli({QStringLiteral("regen"), copy});
    }
}

namespace {

// A "Vm..." line of /proc/self/status, in bytes.
qint64 statusBytes(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return -1;
}

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

} // namespace

void BenchBigProject::load()
{
    TKeyWords keys;
    QElapsedTimer timer;
    double bestWall = -1, bestCpu = -1;
    QBENCHMARK {
        timer.start();
        const double cpu = cpuSeconds();
        TProject p;
        ProjectFile::OpenProject(p, m_path, TOpenMode::Project, keys);
        const double wall = double(timer.nsecsElapsed()) / 1e9;
        const double used = cpuSeconds() - cpu;
        bestWall = bestWall < 0 ? wall : qMin(bestWall, wall);
        bestCpu = bestCpu < 0 ? used : qMin(bestCpu, used);
    }
    qInfo("load: %.0f MB/s of wall time, %.0f MB/s of processor time", double(m_size) / 1e6 / bestWall,
          double(m_size) / 1e6 / bestCpu);
}

// The peak a load adds to the process, against the file's size: the
// high-water mark is reset first (Linux clear_refs 5).
void BenchBigProject::loadPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    QVERIFY(clear.open(QIODevice::WriteOnly) && clear.write("5") == 1);
    clear.close();
    const qint64 before = statusBytes("VmRSS:");
    qint64 peak = 0;
    {
        TProject p;
        ProjectFile::OpenProject(p, m_path, TOpenMode::Project, TKeyWords());
        peak = statusBytes("VmHWM:");
    }
    QVERIFY(before > 0 && peak > 0);
    qInfo("load peak: %.1f MB above the %.1f MB before, for a %.1f MB file: %.2f times its size",
          double(peak - before) / 1e6, double(before) / 1e6, double(m_size) / 1e6,
          double(peak - before) / double(m_size));
}

QTEST_GUILESS_MAIN(BenchBigProject)
#include "bench_bigproject.moc"
