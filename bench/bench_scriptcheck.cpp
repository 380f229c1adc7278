/*
 * Compares ScriptCheck::CheckPages on a generated 100-page project with a single ShellCheck run
 * over the same files. initTestCase builds a source page that sources and calls 99 screen pages
 * and writes every page into a temporary folder. It then runs one check up front and stops the
 * program if that check was incomplete or ShellCheck was missing. The two timing helpers serve
 * both the QBENCHMARK tests and ratio, which alternates them three times and prints the ratio of
 * the medians.
 */
#include "PageWriter.h"
#include "ScriptCheck.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

// Checking a project of 100 pages (the source including 99 screen pages of
// six read fields each, as the screen designer writes them) against ShellCheck alone on the same files, run
// the way a user would: one ShellCheck over all of them.
class BenchScriptCheck : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void shellCheckAlone();
    void check();
    void ratio();

private:
    qint64 timeShellCheckAlone();
    qint64 timeCheck();

    QList<TCheckPage> m_pages;
    QTemporaryDir m_dir;
    QStringList m_files;
};

void BenchScriptCheck::initTestCase()
{
    QStringList source = {"#!/bin/sh"};
    for (int p = 1; p < 100; ++p)
        source << QStringLiteral(". ./ScreenPP%1").arg(p);
    source << QString() << QStringLiteral("main( )") << QStringLiteral("{");
    for (int p = 1; p < 100; ++p)
        source << QStringLiteral("\tScreenPP%1").arg(p);
    source << QStringLiteral("}") << QStringLiteral("main \"$@\"");
    // The source page comes first, saved as BIG.krv.Source. It is followed by ScreenPP1 to
    // ScreenPP99, each defining a function of its own name.
    m_pages.append({QStringLiteral("SourceEdit"), QStringLiteral("BIG.krv.Source"), source});
    for (int p = 1; p < 100; ++p) {
        QStringList lines = {"#!/bin/sh", "", QStringLiteral("ScreenPP%1( )").arg(p), "{"};
        for (int row = 0; row < 6; ++row) {
            // Each row adds a prompt, a read and an echo of the value. That makes 18 lines per
            // page, on top of four header lines and the closing brace.
            lines << QStringLiteral("\tprintf '%b\\n' \"\\033[0;1;48;37mField %1:\\033[0;0m     \\c\"").arg(row);
            lines << QStringLiteral("\tread FIELD_%1_%2").arg(p).arg(row);
            lines << QStringLiteral("\tprintf '%b\\n' \"  \\033[0;48;37mValue: $FIELD_%1_%2\\033[0;0m\"").arg(p).arg(row);
        }
        lines << QStringLiteral("}");
        m_pages.append({QStringLiteral("ScreenPP%1Tab").arg(p), QStringLiteral("ScreenPP%1").arg(p), lines});
    }
    for (const TCheckPage &page : std::as_const(m_pages)) {
        // Each file is named after its caption, which matches the ./ScreenPPn the source page
        // sources, so ShellCheck can follow the sourced files inside the folder.
        PageWriter::SaveUnixLines(page.lines, m_dir.filePath(page.caption));
        m_files << QStringLiteral("./") + page.caption;
    }
    const TCheckResult r = ScriptCheck::CheckPages(m_pages, TCheckOptions());
    // Stopping here keeps the benchmarks from timing a check that did not run whole.
    if (!r.complete() || r.shellCheckMissing)
        qFatal("the check did not run whole: %s", qPrintable(r.failures.join(QLatin1Char(' '))));
    qInfo("100 pages, %lld problems found", qlonglong(r.problems.size()));
}

qint64 BenchScriptCheck::timeShellCheckAlone()
{
    QElapsedTimer clock;
    clock.start();
    QProcess p;
    p.setWorkingDirectory(m_dir.path());
    // Runs with json1 output and the sh dialect. The -x flag with -P set to the folder lets
    // ShellCheck follow sourced files, and all 100 files go to one process.
    p.start(QStringLiteral("shellcheck"), QStringList{"-f", "json1", "-s", "sh", "-x", "-P", m_dir.path()} + m_files);
    if (!p.waitForFinished(-1))
        qFatal("shellcheck did not finish");
    // The output is read but not used.
    p.readAllStandardOutput();
    return clock.nsecsElapsed();
}

qint64 BenchScriptCheck::timeCheck()
{
    QElapsedTimer clock;
    clock.start();
    const TCheckResult r = ScriptCheck::CheckPages(m_pages, TCheckOptions());
    if (!r.complete())
        qFatal("the check did not finish");
    return clock.nsecsElapsed();
}

void BenchScriptCheck::shellCheckAlone()
{
    QBENCHMARK {
        timeShellCheckAlone();
    }
}

void BenchScriptCheck::check()
{
    QBENCHMARK {
        timeCheck();
    }
}

// Medians of runs taken in turns, so that the machine's load falls on both.
void BenchScriptCheck::ratio()
{
    QList<qint64> alone, checked;
    for (int i = 0; i < 3; ++i) {
        alone << timeShellCheckAlone();
        checked << timeCheck();
    }
    std::sort(alone.begin(), alone.end());
    std::sort(checked.begin(), checked.end());
    // With three runs, the median is index 1 of each sorted list.
    const double a = alone[alone.size() / 2] / 1e6;
    const double c = checked[checked.size() / 2] / 1e6;
    qInfo("ShellCheck alone %.0f ms, the whole check %.0f ms: ratio %.2f", a, c, c / a);
}

int main(int argc, char *argv[])
{
    // ShellCheck takes many seconds over 100 pages on a busy machine.
    qputenv("QTEST_FUNCTION_TIMEOUT", "3600000");
    QCoreApplication app(argc, argv);
    BenchScriptCheck bench;
    // A main of its own lets the timeout variable be set before QTest starts.
    return QTest::qExec(&bench, argc, argv);
}
#include "bench_scriptcheck.moc"
