/*
 * Tests the project script check along two paths: ScriptCheck's engine, called directly on pages,
 * and the korvalen-cli check command run as a child process. Before each test, init gives it a
 * fresh TTestHome. makeProject saves a project "T.krv" into that home, and cli runs the command
 * with KORVALEN_HOME pointing at it, so both paths read the same settings and project. pages()
 * checks one table of rows three ways, and the printed gcc lines and the JSON must match the
 * engine's problems in order. Other tests cover dialect detection, ApplyFix on line buffers,
 * cancelling, time limits and how pages are split into ShellCheck runs.
 */
#include "ByteText.h"
#include "ProjectEdit.h"
#include "ProjectFile.h"
#include "ScriptCheck.h"
#include "TestFiles.h"
#include "TestHome.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

// The project check through the engine and through `korvalen-cli check`:
// real dash, bash and ShellCheck on small pages.
class TstScriptCheck : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void dialect_data();
    void dialect();
    void pages_data();
    void pages();
    void applyFix_data();
    void applyFix();
    void fixRefusedOnChangedLine();
    void cancel();
    void shellCheckRunsInBatches();
    void slowPageNamed();
    void cliShowsProgressOnATerminal();
    void cliUsage_data();
    void cliUsage();

private:
    // Holds the command's exit code, its raw standard output, and its standard error decoded as
    // UTF-8.
    struct TCli {
        int code;
        QByteArray out;
        QString err;
    };
    // A project "T.krv" of the source page and, when lib is given, a screen
    // page "Lib" that the source includes.
    QString makeProject(const QByteArray &source, const QByteArray &lib);
    TCli cli(const QStringList &args);
    static QStringList linesOf(const QByteArray &text);

    // Replaced in init before every test function, so settings and projects never carry over
    // between tests.
    std::unique_ptr<TTestHome> m_home;
};

void TstScriptCheck::init()
{
    m_home.reset(); // before the next one: it puts back the KORVALEN_HOME it found
    m_home = std::make_unique<TTestHome>();
}

// Splits on '\n' and drops the empty piece left by a final newline, so "a\nb\n" gives ["a", "b"]
// and empty text gives an empty list. A last line with no newline is kept.
QStringList TstScriptCheck::linesOf(const QByteArray &text)
{
    QStringList lines = ByteText::decode(text).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

// The project is saved to T.krv in the test home and reopened by the callers, so what they check
// is the stored form, not this in-memory object.
QString TstScriptCheck::makeProject(const QByteArray &source, const QByteArray &lib)
{
    const QString path = m_home->file(QStringLiteral("T.krv"));
    TProject project;
    TKeyWords keys;
    ProjectFile::OpenProject(project, path, TOpenMode::Project, keys);
    if (!lib.isEmpty()) {
        // The library page must exist before its lines can be set. It is then looked up by the
        // name "ScreenPP1Tab", and the pointer is used without a check.
        ProjectEdit::CreateBox(project, TBoxKind::Screen, 200, 10, keys, true, QStringLiteral("Lib"));
        project.findPage(QStringLiteral("ScreenPP1Tab"))->editor->setLines(linesOf(lib));
    }
    project.source().setLines(linesOf(source));
    ProjectFile::SaveProject(project);
    return path;
}

TstScriptCheck::TCli TstScriptCheck::cli(const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // KORVALEN_HOME makes the command read this test's settings. The working directory lets the
    // bare "T.krv" argument resolve.
    env.insert(QStringLiteral("KORVALEN_HOME"), m_home->path());
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(m_home->path());
    p.start(QStringLiteral(KORVALEN_CLI), args);
    // If the command is still running after 60 s, qFatal stops the whole test run rather than
    // failing one row.
    if (!p.waitForFinished(60000))
        qFatal("korvalen-cli did not finish");
    return {p.exitCode(), p.readAllStandardOutput(), QString::fromUtf8(p.readAllStandardError())};
}

void TstScriptCheck::dialect_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("dialect");
    // An unknown shell, a missing #! line and an empty page all fall back to "sh". An option after
    // the path and a space after #! are allowed, and mksh maps to "ksh".
    QTest::newRow("sh") << "#!/bin/sh" << "sh";
    QTest::newRow("bash") << "#!/bin/bash" << "bash";
    QTest::newRow("env bash") << "#!/usr/bin/env bash" << "bash";
    QTest::newRow("dash with an option") << "#! /bin/dash -e" << "dash";
    QTest::newRow("mksh") << "#!/bin/mksh" << "ksh";
    QTest::newRow("unknown shell") << "#!/usr/bin/fish" << "sh";
    QTest::newRow("no #! line") << "echo hi" << "sh";
    QTest::newRow("empty page") << "" << "sh";
}

void TstScriptCheck::dialect()
{
    QFETCH(QString, first);
    QFETCH(QString, dialect);
    // An empty page is passed as an empty list, not as one empty line.
    QCOMPARE(ScriptCheck::Dialect(first.isEmpty() ? QStringList() : QStringList{first}), dialect);
}

void TstScriptCheck::pages_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QByteArray>("lib");
    QTest::addColumn<QByteArray>("settings"); // lines of section [Check]; @HANG@ names a hanging program
    // "page:line:column: severity [code]", in order.
    QTest::addColumn<QStringList>("expected");
    // 0 means no problems, 1 means problems found, and 2 means the check is incomplete, as pages()
    // ties to result.complete().
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("shellCheckMissing");

    const QString src = QStringLiteral("T.krv.Source");
    // Builds one expected line as "page:line:column: severity [code]".
    auto at = [&](const QString &page, int line, int column, const char *what) {
        return QStringLiteral("%1:%2:%3: %4").arg(page).arg(line).arg(column).arg(QLatin1String(what));
    };
    QTest::newRow("clean") << QByteArray("#!/bin/sh\nprintf '%s\\n' \"$HOME\"\n") << QByteArray() << QByteArray()
                           << QStringList() << 0 << false;
    // Both shells and ShellCheck; the end of the file is the end of line 3.
    QTest::newRow("syntax error") << QByteArray("#!/bin/sh\nif true; then\n\techo x\n") << QByteArray()
                                  << QByteArray()
                                  << QStringList{at(src, 2, 1, "error [SC1046]"), at(src, 2, 1, "error [SC1073]"),
                                                 at(src, 3, 1, "error [sh]"), at(src, 3, 1, "error [sh]"),
                                                 at(src, 3, 8, "error [SC1047]"), at(src, 3, 8, "error [SC1072]")}
                                  << 1 << false;
    // "echo $1" puts the $ at column 6, after the four letters and a space.
    QTest::newRow("unquoted variable") << QByteArray("#!/bin/sh\necho $1\n") << QByteArray() << QByteArray()
                                       << QStringList{at(src, 2, 6, "info [SC2086]")} << 1 << false;
    // Severity=warning raises the lowest level reported, so the info finding is dropped and the
    // exit code is 0.
    QTest::newRow("below the lowest severity") << QByteArray("#!/bin/sh\necho $1\n") << QByteArray()
                                               << QByteArray("Severity=warning") << QStringList() << 0 << false;
    // The Exclude list accepts codes separated by a comma and a space, and codes that never occur
    // do no harm.
    QTest::newRow("excluded code") << QByteArray("#!/bin/sh\necho $1\n") << QByteArray()
                                   << QByteArray("Exclude=SC2086, SC2034") << QStringList() << 0 << false;
    QTest::newRow("shells' syntax errors excluded") << QByteArray("#!/bin/sh\nif true; then\n") << QByteArray()
                                                    << QByteArray("Exclude=sh SC1046")
                                                    << QStringList{at(src, 2, 1, "info [SC1009]"),
                                                                   at(src, 2, 10, "error [SC1073]"),
                                                                   at(src, 2, 14, "error [SC1072]")}
                                                    << 1 << false;
    QTest::newRow("unused variable") << QByteArray("#!/bin/sh\nunused=1\n") << QByteArray() << QByteArray()
                                     << QStringList{at(src, 2, 1, "warning [SC2034]")} << 1 << false;
    // The backquote opens at column 5, right after "now=".
    QTest::newRow("backticks") << QByteArray("#!/bin/sh\nnow=`date`\necho \"$now\"\n") << QByteArray()
                               << QByteArray() << QStringList{at(src, 2, 5, "style [SC2006]")} << 1 << false;
    // The CR is the ninth character of "echo one\r", which is where SC1017 points.
    QTest::newRow("CR LF line") << QByteArray("#!/bin/sh\necho one\r\necho two\n") << QByteArray() << QByteArray()
                                << QStringList{at(src, 2, 9, "error [SC1017]")} << 1 << false;
    // Columns count characters: each byte that is not UTF-8 counts one.
    QTest::newRow("non-UTF-8 bytes") << QByteArray("#!/bin/sh\necho \"\xff\xfe\" $1 \"\xc3\xa9\"\n") << QByteArray()
                                     << QByteArray() << QStringList{at(src, 2, 11, "info [SC2086]")} << 1 << false;
    // The include is followed: GREETING is set there, so the source has
    // nothing; the page itself is checked too.
    QTest::newRow("include of another page")
        << QByteArray("#!/bin/sh\n. ./Lib\nprintf '%s\\n' \"$GREETING\"\n") << QByteArray("#!/bin/sh\nGREETING=hi\n")
        << QByteArray() << QStringList{at(QStringLiteral("Lib"), 2, 1, "warning [SC2034]")} << 1 << false;
    // A #!/bin/bash page is not run through dash, so its array raises nothing.
    QTest::newRow("bash page, dash not asked") << QByteArray("#!/bin/bash\na=(1 2)\necho \"${a[1]}\"\n")
                                               << QByteArray() << QByteArray() << QStringList() << 0 << false;
    // A #!/bin/sh page with an array gets dash's syntax error and two ShellCheck warnings at
    // columns 1 and 3.
    QTest::newRow("dash alone finds a bashism") << QByteArray("#!/bin/sh\na=(1 2)\n") << QByteArray() << QByteArray()
                                                << QStringList{at(src, 2, 1, "error [sh]"),
                                                               at(src, 2, 1, "warning [SC2034]"),
                                                               at(src, 2, 3, "warning [SC3030]")}
                                                << 1 << false;
    // Without ShellCheck, the shells' errors still give exit code 1, and shellCheckMissing is set.
    QTest::newRow("missing ShellCheck") << QByteArray("#!/bin/sh\necho $1\nif true; then\n") << QByteArray()
                                        << QByteArray("ShellCheck=/nonexistent/shellcheck")
                                        << QStringList{at(src, 3, 1, "error [sh]"), at(src, 3, 1, "error [sh]")} << 1
                                        << true;
    // A missing ShellCheck alone does not fail a clean page: the exit code is 0.
    QTest::newRow("missing ShellCheck, clean page") << QByteArray("#!/bin/sh\necho $1\n") << QByteArray()
                                                    << QByteArray("ShellCheck=no-such-shellcheck") << QStringList()
                                                    << 0 << true;
    // The shells' findings stay; the check is incomplete.
    QTest::newRow("ShellCheck that hangs") << QByteArray("#!/bin/sh\necho $1\nif true; then\n") << QByteArray()
                                           << QByteArray("ShellCheck=@HANG@\nTimeOut=1")
                                           << QStringList{at(src, 3, 1, "error [sh]"), at(src, 3, 1, "error [sh]")}
                                           << 2 << false;
}

void TstScriptCheck::pages()
{
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, lib);
    QFETCH(QByteArray, settings);
    QFETCH(QStringList, expected);
    QFETCH(int, exitCode);
    QFETCH(bool, shellCheckMissing);

    const QString hang = m_home->file(QStringLiteral("hanging-shellcheck"));
    // The hanging program sleeps 60 s and is made executable for the owner. Its path then replaces
    // @HANG@ in the row's settings.
    QVERIFY(TestFiles::writeFile(hang, "#!/bin/sh\nsleep 60\n"));
    QVERIFY(QFile::setPermissions(hang, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    settings.replace("@HANG@", hang.toUtf8());
    m_home->writeSettings("[Check]\n" + settings + "\n");
    // A project file cannot hold a CR inside a line: such a page only comes
    // from an editor, and the command line never sees it.
    const bool storable = !source.contains('\r');
    // A page holding a CR cannot be stored, so it is checked as this single page built by hand.
    QList<TCheckPage> pages = {{QStringLiteral("SourceEdit"), QStringLiteral("T.krv.Source"), linesOf(source)}};
    if (storable) {
        // Through the engine, the project as loaded from its file.
        makeProject(source, lib);
        TProject project;
        // The project is reopened from its file so that the snapshot holds the pages exactly as
        // saved.
        ProjectFile::OpenProject(project, m_home->file(QStringLiteral("T.krv")), TOpenMode::Project, TKeyWords());
        pages = ScriptCheck::Snapshot(project);
    }
    QElapsedTimer clock;
    clock.start();
    // The options come from the [Check] settings written just above.
    const TCheckResult result = ScriptCheck::CheckPages(pages, ScriptCheck::ReadOptions());
    QStringList got;
    QStringList gcc;
    for (const TCheckProblem &p : result.problems) {
        got << QStringLiteral("%1:%2:%3: %4 [%5]")
                   .arg(p.page)
                   .arg(p.line)
                   .arg(p.column)
                   .arg(ScriptCheck::severityName(p.severity), p.code);
        // The gcc lines are kept for comparison with what the command line prints.
        gcc << ScriptCheck::FormatGcc(p);
    }
    QCOMPARE(got, expected);
    QCOMPARE(result.shellCheckMissing, shellCheckMissing);
    // Only rows whose exit code is 2 expect an incomplete result.
    QCOMPARE(result.complete(), exitCode != 2);
    if (exitCode == 2)
        QVERIFY2(clock.elapsed() < 20000, "the time limit did not end the hanging program");

    // Non-storable rows have no project file for the command line to read, so they end here.
    if (!storable)
        return;
    // Through the command line: the same lines, the exit code to gate on.
    const TCli r = cli({QStringLiteral("check"), QStringLiteral("T.krv")});
    QCOMPARE(r.code, exitCode);
    // The command line adds the screens' design problems (a hand-written
    // screen page is out of date with its design); the rest is the same.
    QStringList printed = linesOf(r.out);
    // Design lines are removed first; the remaining printed lines must equal the engine's gcc
    // lines in order.
    printed.removeIf([](const QString &l) { return l.endsWith(QLatin1String(" [design]")); });
    QCOMPARE(printed, gcc);
    QCOMPARE(r.err.contains(ScriptCheck::ShellCheckMissing), shellCheckMissing);
    if (exitCode == 2)
        QVERIFY2(r.err.contains(QStringLiteral("did not finish within 1 s")), qPrintable(r.err));

    const TCli j = cli({QStringLiteral("check"), QStringLiteral("T.krv"), QStringLiteral("--format"),
                        QStringLiteral("json")});
    QCOMPARE(j.code, exitCode);
    // The JSON has "complete", "shellcheck" (true when ShellCheck was found) and "problems". Its
    // non-design problems must match the engine's problems in order, by code, line, message and
    // whether a fix exists.
    const QJsonObject root = QJsonDocument::fromJson(j.out).object();
    QCOMPARE(root.value(QLatin1String("complete")).toBool(), exitCode != 2);
    QCOMPARE(root.value(QLatin1String("shellcheck")).toBool(), !shellCheckMissing);
    QJsonArray problems;
    for (const QJsonValue &v : root.value(QLatin1String("problems")).toArray()) {
        if (v.toObject().value(QLatin1String("code")).toString() != QLatin1String("design"))
            problems.append(v);
    }
    QCOMPARE(problems.size(), result.problems.size());
    for (qsizetype i = 0; i < problems.size(); ++i) {
        const QJsonObject p = problems[i].toObject();
        QCOMPARE(p.value(QLatin1String("code")).toString(), result.problems[i].code);
        QCOMPARE(p.value(QLatin1String("line")).toInt(), result.problems[i].line);
        QCOMPARE(p.value(QLatin1String("message")).toString(), result.problems[i].message);
        // A problem with an empty fix must show a null "fix" in the JSON, and one with a fix a
        // non-null value.
        QCOMPARE(p.value(QLatin1String("fix")).isNull(), result.problems[i].fix.isEmpty());
    }
}

void TstScriptCheck::applyFix_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QByteArray>("fixed");
    // The fix quotes only the variable and keeps the tab indentation and the rest of the line.
    QTest::newRow("quote a variable") << QByteArray("#!/bin/sh\n\techo $1 done\n") << "SC2086"
                                      << QByteArray("#!/bin/sh\n\techo \"$1\" done\n");
    QTest::newRow("backticks") << QByteArray("#!/bin/sh\nnow=`date`\necho \"$now\"\n") << "SC2006"
                               << QByteArray("#!/bin/sh\nnow=$(date)\necho \"$now\"\n");
    // These two rows put bytes before the variable that are not one byte per character. The fix
    // must still land at the right byte and leave those bytes unchanged.
    QTest::newRow("after a character that is not UTF-8") << QByteArray("#!/bin/sh\necho \xff $1\n") << "SC2086"
                                                          << QByteArray("#!/bin/sh\necho \xff \"$1\"\n");
    QTest::newRow("after a wide character") << QByteArray("#!/bin/sh\necho \xe6\x97\xa5 $HOME\n") << "SC2086"
                                            << QByteArray("#!/bin/sh\necho \xe6\x97\xa5 \"$HOME\"\n");
}

void TstScriptCheck::applyFix()
{
    QFETCH(QByteArray, page);
    QFETCH(QString, code);
    QFETCH(QByteArray, fixed);
    const TCheckPage checked{QStringLiteral("SourceEdit"), QStringLiteral("p"), linesOf(page)};
    // Default TCheckOptions are used, so the test home's settings play no part here.
    const TCheckResult result = ScriptCheck::CheckPages({checked}, TCheckOptions());
    // Takes the first problem with the row's code. Fixing it must produce the expected page, and
    // checking the fixed page again must not report that code.
    const auto it = std::find_if(result.problems.begin(), result.problems.end(),
                                 [&](const TCheckProblem &p) { return p.code == code; });
    QVERIFY(it != result.problems.end());
    TMemoryLineBuffer buffer(checked.lines);
    QVERIFY(ScriptCheck::ApplyFix(buffer, *it));
    QCOMPARE(buffer.lines(), linesOf(fixed));
    // A fixed page is clean of that problem.
    const TCheckResult again = ScriptCheck::CheckPages({{checked.name, checked.caption, buffer.lines()}}, TCheckOptions());
    QVERIFY(std::none_of(again.problems.begin(), again.problems.end(),
                         [&](const TCheckProblem &p) { return p.code == code; }));
}

void TstScriptCheck::fixRefusedOnChangedLine()
{
    // The problem is found on "echo $1", and the fix must not go to a line whose text differs from
    // that.
    const TCheckPage checked{QStringLiteral("SourceEdit"), QStringLiteral("p"), {"#!/bin/sh", "echo $1"}};
    const TCheckResult result = ScriptCheck::CheckPages({checked}, TCheckOptions());
    QCOMPARE(result.problems.size(), 1);
    const TCheckProblem &p = result.problems.front();
    QCOMPARE(p.code, QStringLiteral("SC2086"));

    TMemoryLineBuffer edited({"#!/bin/sh", "echo $1 $2"});
    // A refused fix must leave the buffer unchanged.
    QVERIFY(!ScriptCheck::ApplyFix(edited, p));
    QCOMPARE(edited.lines(), QStringList({"#!/bin/sh", "echo $1 $2"}));
    // A line inserted above: the problem's line moved by one.
    TMemoryLineBuffer moved({"#!/bin/sh", "# note", "echo $1"});
    QVERIFY(!ScriptCheck::ApplyFix(moved, p));
    // The third argument shifts the problem's line by one to follow the inserted comment. The fix
    // then lands on moved.line(2), the zero-based third line.
    QVERIFY(ScriptCheck::ApplyFix(moved, p, 1));
    QCOMPARE(moved.line(2), QStringLiteral("echo \"$1\""));
}

void TstScriptCheck::cancel()
{
    const QString hang = m_home->file(QStringLiteral("hanging-shellcheck"));
    QVERIFY(TestFiles::writeFile(hang, "#!/bin/sh\nsleep 60\n"));
    QVERIFY(QFile::setPermissions(hang, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    TCheckOptions options;
    options.shellCheck = hang;
    // The same flag is set from the progress callback and read through the pointer passed to
    // CheckPages.
    std::atomic_bool stop = false;
    QElapsedTimer clock;
    clock.start();
    // Asked to stop once the shells are through, while ShellCheck hangs.
    const TCheckResult result =
        ScriptCheck::CheckPages({{QStringLiteral("SourceEdit"), QStringLiteral("p"), {"#!/bin/sh", "echo $1"}}},
                                options, [&](int position, int maximum, const QString &) {
                                    // The callback sets stop once position + 1 reaches maximum, at
                                    // the last progress step, while the hanging program is
                                    // running.
                                    if (position + 1 >= maximum)
                                        stop = true;
                                }, &stop);
    QVERIFY(result.cancelled);
    QVERIFY(!result.complete());
    QVERIFY2(clock.elapsed() < 20000, "cancel did not end the hanging program");
}

// Five pages of 200 KB: ShellCheck (here a stand-in that notes the files it
// was given) sees each page once, in runs of at most 512 KB.
void TstScriptCheck::shellCheckRunsInBatches()
{
    const QString log = m_home->file(QStringLiteral("runs.log"));
    const QString fake = m_home->file(QStringLiteral("fake-shellcheck"));
    // The script logs only the arguments that are "-x", "SC1091" or a page path starting with
    // "./", writes one log line per run, and prints an empty comment list so that no problems come
    // back.
    QVERIFY(TestFiles::writeFile(fake, "#!/bin/sh\nfor a; do case $a in ./*|-x|SC1091) printf '%s ' \"$a\";; esac; done >> '"
                                           + log.toUtf8() + "'\necho >> '" + log.toUtf8()
                                           + "'\nprintf '{\"comments\":[]}'\n"));
    QVERIFY(QFile::setPermissions(fake, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    TCheckOptions options;
    options.shellCheck = fake;
    QList<TCheckPage> pages;
    QStringList lines{QStringLiteral("#!/bin/sh")};
    // Each page is 2000 lines of 99 bytes plus the #! line, about 198 KB. Two pages (about 396 KB)
    // fit in 512 KB but three (about 594 KB) do not, so the five pages run as 1+2, 3+4 and 5.
    for (int i = 0; i < 2000; ++i)
        lines << QStringLiteral("# %1").arg(QString(96, QLatin1Char('x')));
    // The main script includes them all: following its includes would read
    // every page in one run, so it runs alone and follows none.
    QStringList main{QStringLiteral("#!/bin/sh")};
    for (int i = 1; i <= 5; ++i) {
        pages.append({QStringLiteral("Page%1Tab").arg(i), QStringLiteral("Page%1").arg(i), lines});
        main << QStringLiteral(". ./Page%1").arg(i);
    }
    // Main goes first in the list, and its run shows up last in the log.
    pages.prepend({QStringLiteral("SourceEdit"), QStringLiteral("Main"), main});
    const TCheckResult result = ScriptCheck::CheckPages(pages, options);
    // If the check is incomplete, the failure messages become the failure text.
    QVERIFY2(result.complete(), qPrintable(result.failures.join(QLatin1Char('\n'))));
    const QStringList runs = QString::fromUtf8(TestFiles::readFile(log)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(runs, (QStringList{"-x ./Page1 ./Page2 ", "-x ./Page3 ./Page4 ", "-x ./Page5 ", "SC1091 ./Main "}));
}

// A batch that runs over its time limit has its pages checked one at a
// time: the page that runs over is named, the others' findings are kept.
void TstScriptCheck::slowPageNamed()
{
    const QString fake = m_home->file(QStringLiteral("slow-shellcheck"));
    // exec replaces the shell with the sleep, so the process that outlasts the time limit is the
    // sleep itself. Any run without ./Slow prints one info finding for ./Fast.
    QVERIFY(TestFiles::writeFile(fake, "#!/bin/sh\nfor a; do case $a in ./Slow) exec sleep 60;; esac; done\n"
                                       "printf '{\"comments\":[{\"file\":\"./Fast\",\"line\":2,\"endLine\":2,"
                                       "\"column\":6,\"endColumn\":8,\"level\":\"info\",\"code\":2086,"
                                       "\"message\":\"Double quote\"}]}'\n"));
    QVERIFY(QFile::setPermissions(fake, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    TCheckOptions options;
    options.shellCheck = fake;
    // 1000 ms is reported in the failure text as "1 s".
    options.timeoutMs = 1000;
    const QList<TCheckPage> pages{{QStringLiteral("FastTab"), QStringLiteral("Fast"), {"#!/bin/sh", "echo $1"}},
                                  {QStringLiteral("SlowTab"), QStringLiteral("Slow"), {"#!/bin/sh", "echo slow"}}};
    const TCheckResult result = ScriptCheck::CheckPages(pages, options);
    // Only the slow page is named. The fast page's SC2086, from its run alone, is kept.
    QCOMPARE(result.failures, QStringList{QStringLiteral("ShellCheck did not finish within 1 s on page Slow.")});
    QVERIFY(!result.complete());
    QCOMPARE(result.problems.size(), 1);
    QCOMPARE(result.problems[0].page, QStringLiteral("Fast"));
    QCOMPARE(result.problems[0].code, QStringLiteral("SC2086"));
}

// On a terminal the command line tells which page it is at; into a pipe it
// writes the results alone.
void TstScriptCheck::cliShowsProgressOnATerminal()
{
    // The project holds the source and the Lib page, and the progress lines count 3 pages.
    makeProject("#!/bin/sh\necho hi\n", "#!/bin/sh\nLib( )\n{\n\t:\n}\n");
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KORVALEN_HOME"), m_home->path());
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(m_home->path());
    // script(1) gives the command a terminal.
    p.start(QStringLiteral("script"), {QStringLiteral("-qec"), QStringLiteral(KORVALEN_CLI " check T.krv"),
                                       QStringLiteral("/dev/null")});
    QVERIFY(p.waitForFinished(60000));
    const QString shown = QString::fromUtf8(p.readAllStandardOutput());
    QVERIFY2(shown.contains(QStringLiteral("Checking 1 of 3: T.krv.Source")), qPrintable(shown));
    QVERIFY2(shown.contains(QStringLiteral("Checking 2 of 3: Lib")), qPrintable(shown));
    // Run with pipes, the same command must write no progress to standard error.
    const TCli piped = cli({QStringLiteral("check"), QStringLiteral("T.krv")});
    QVERIFY2(!piped.err.contains(QStringLiteral("Checking")), qPrintable(piped.err));
}

void TstScriptCheck::cliUsage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    // Argument and loading errors give exit code 2, and the message names the bad value.
    QTest::newRow("missing project") << QStringList{"check", "missing.krv"} << 2 << "ERROR: Cannot load from file: ";
    QTest::newRow("unknown severity") << QStringList{"check", "T.krv", "--severity", "fatal"} << 2 << "fatal";
    QTest::newRow("unknown format") << QStringList{"check", "T.krv", "--format", "xml"} << 2 << "xml";
    QTest::newRow("no project") << QStringList{"check"} << 2 << "Usage: korvalen-cli check";
    // The project's only finding is SC2034 on "unused=1", a warning. --severity error hides it
    // (exit code 0), while --severity warning reports it (exit code 1). The empty message matches
    // any standard error.
    QTest::newRow("severity error passes a warning") << QStringList{"check", "T.krv", "--severity", "error"} << 0
                                                     << "";
    QTest::newRow("severity warning fails on it") << QStringList{"check", "T.krv", "--severity", "warning"} << 1
                                                  << "";
}

void TstScriptCheck::cliUsage()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, message);
    // Each row gets the same project, so rows differ only in their arguments.
    makeProject("#!/bin/sh\nunused=1\n", QByteArray());
    const TCli r = cli(args);
    QCOMPARE(r.code, code);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
}

QTEST_GUILESS_MAIN(TstScriptCheck)
#include "tst_scriptcheck.moc"
