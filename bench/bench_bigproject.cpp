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

#include <sys/resource.h>

// A 40 MB project with 200 screens and dialog screens, each with a stored
// layout: korvalen-cli info against export on it, and the load itself (its
// speed and, in a child process, its peak memory).
class BenchBigProject : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    // First: the peak of every child so far is then info's.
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

void BenchBigProject::load()
{
    TKeyWords keys;
    QElapsedTimer timer;
    qint64 best = -1;
    QBENCHMARK {
        timer.start();
        TProject p;
        ProjectFile::OpenProject(p, m_path, TOpenMode::Project, keys);
        const qint64 ns = timer.nsecsElapsed();
        best = best < 0 ? ns : qMin(best, ns);
    }
    qInfo("load: %.0f MB/s", double(m_size) / 1e6 / (double(best) / 1e9));
}

// info reads the project and every layout: its peak is the load's, and the
// child's peak is all that getrusage reports for it.
void BenchBigProject::loadPeakMemory()
{
    runCli({QStringLiteral("info"), m_path});
    rusage usage{};
    QCOMPARE(getrusage(RUSAGE_CHILDREN, &usage), 0);
    const double peak = double(usage.ru_maxrss) * 1024.0;
    qInfo("info peak: %.1f MB for a %.1f MB file: %.2f times its size (a bare korvalen-cli --help included)",
          peak / 1e6, double(m_size) / 1e6, peak / double(m_size));
}

QTEST_GUILESS_MAIN(BenchBigProject)
#include "bench_bigproject.moc"
