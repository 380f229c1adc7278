/*
 * Tests ScriptBundle, which turns the project into one self-contained script by putting each
 * page's text where the main source includes it. Bundle returns lines and BundleBytes the same
 * text as encoded bytes, both from pages held as lines and from pages held as packed views of a
 * larger text. WithLocalIncludes rewrites page includes so a shell finds them beside the script,
 * and RenameIncludeLine follows a page to a new caption. Projects are built with addPages, and the
 * bundled scripts are also run in every shell TShellRunner offers.
 */
#include "ByteText.h"
#include "ProjectEdit.h"
#include "ProjectModel.h"
#include "ScriptAssembly.h"
#include "ScriptBundle.h"
#include "ShellRunner.h"
#include "TestFiles.h"

#include <QTemporaryDir>
#include <QTest>

// The project as one self-contained script, and the include line that
// follows a page saved under a new caption.
class TstScriptBundle : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void bundle_data();
    void bundle();
    void bundledProjectRuns_data();
    void bundledProjectRuns();
    void renameInclude_data();
    void renameInclude();
    void localIncludes();
};

namespace {

// "caption=line|line" per page.
void addPages(TProject &project, const QStringList &pages)
{
    // Each entry is split at its first "=" into caption and text, and the text at "|" into lines;
    // e.g. "A=A( )|{|\t:|}" gives page Page1Tab with caption A and four lines.
    int n = 0;
    for (const QString &page : pages) {
        const QString caption = page.section(QLatin1Char('='), 0, 0);
        TProjectPage &p = project.addPage(QStringLiteral("Page%1Tab").arg(++n), caption);
        p.editor->setLines(page.section(QLatin1Char('='), 1).split(QLatin1Char('|')));
    }
}

} // namespace

void TstScriptBundle::bundle_data()
{
    QTest::addColumn<QStringList>("source");
    QTest::addColumn<QStringList>("pages");
    QTest::addColumn<QStringList>("expected");
    // The include line is replaced in place by A's four lines; the shell line and the call to A
    // stay around it.
    QTest::newRow("one page") << QStringList{"#!/bin/sh", ". ./A", "A"} << QStringList{"A=A( )|{|\t:|}"}
                              << QStringList{"#!/bin/sh", "A( )", "{", "\t:", "}", "A"};
    QTest::newRow("two pages in include order")
        << QStringList{". ./B", ". ./A", "main"} << QStringList{"A=a", "B=b"} << QStringList{"b", "a", "main"};
    // The second include of A becomes ":", which does nothing but keeps the "if" body from being
    // empty.
    QTest::newRow("a page included twice is inlined once")
        << QStringList{". ./A", "if x; then", ". ./A", "fi"} << QStringList{"A=a"}
        << QStringList{"a", "if x; then", ":", "fi"};
    // Only the exact include forms are inlined; extra spaces, "source", a comment or a trailing
    // space leave the line as written.
    QTest::newRow("include lines the user changed stay")
        << QStringList{". ./A ", ".  ./A", "source ./A", "# . ./A", ". A "} << QStringList{"A=a"}
        << QStringList{". ./A ", ".  ./A", "source ./A", "# . ./A", ". A "};
    // Older project files include a page as ". Page".
    QTest::newRow("both include forms")
        << QStringList{". A", ". ./B", ". B"} << QStringList{"A=a", "B=b"} << QStringList{"a", "b", ":"};
    QTest::newRow("an include of no page stays") << QStringList{". ./lib.sh"} << QStringList{"A=a"}
                                                 << QStringList{". ./lib.sh"};
    // A's own include of B is inlined first, so b comes ahead of a.
    QTest::newRow("a page that includes another page")
        << QStringList{". ./A"} << QStringList{"A=. ./B|a", "B=b"} << QStringList{"b", "a"};
    // A page that includes itself gets ":" in place of that include, so inlining stops.
    QTest::newRow("a page that includes itself") << QStringList{". ./A"} << QStringList{"A=a|. ./A"}
                                                 << QStringList{"a", ":"};
    // The lone surrogate characters pass through in their places; only the self-include turns into
    // ":".
    QTest::newRow("bytes that are not UTF-8 stay as they are")
        << QStringList{". ./A", QStringLiteral("caf") + QChar(0xDCE9)}
        << QStringList{QStringLiteral("A=") + QChar(0xDCFF) + QStringLiteral("|. ./A")}
        << QStringList{QString(QChar(0xDCFF)), QStringLiteral(":"), QStringLiteral("caf") + QChar(0xDCE9)};
    // The main script's caption matches no page, so its include stays.
    QTest::newRow("the main script's own caption is no page")
        << QStringList{". ./Project Source", "x"} << QStringList{} << QStringList{". ./Project Source", "x"};
}

void TstScriptBundle::bundle()
{
    QFETCH(QStringList, source);
    QFETCH(QStringList, pages);
    QFETCH(QStringList, expected);
    TProject project;
    project.source().setLines(source);
    addPages(project, pages);
    QCOMPARE(ScriptBundle::Bundle(project), expected);

    // As bytes: from pages held as lines, then from pages held as the
    // packed bytes of a larger text, as a loaded project holds them.
    QByteArray bytes;
    for (const QString &line : expected)
        bytes += ByteText::encode(line) + '\n';
    QCOMPARE(ScriptBundle::BundleBytes(project), bytes);
    for (TProjectPage &page : project.pages()) {
        if (!page.editor)
            continue;
        // The 7 characters of Items=" come first, and each line ends in '\x01'; for the lines
        // {"a"} this gives Items="a\x01" and a newline, offset 7, size 2.
        QByteArray text = "Items=\"";
        for (const QString &line : page.editor->lines())
            text += ByteText::encode(line) + '\x01';
        const qsizetype size = text.size() - 7;
        text += "\"\n";
        page.editor->setPackedLines(text, 7, size);
        // A non-null view shows the page now keeps the packed bytes rather than a copy as lines.
        QVERIFY(!page.editor->heldPackedView().isNull());
    }
    QCOMPARE(ScriptBundle::BundleBytes(project), bytes);
}

// What Run Script writes as the main script: every include of a page finds
// it beside the script, in sh too.
void TstScriptBundle::localIncludes()
{
    TProject project;
    project.source().setLines({"#!/bin/sh", ". A", ". ./B", ". lib.sh", "\t. A", "A; B"});
    addPages(project, {"A=A() { echo a; }", "B=B() { echo b; }"});
    const QStringList main = ScriptBundle::WithLocalIncludes(project);
    // ". A" gains "./"; ". lib.sh" names no page and "\t. A" is not a plain include line, so both
    // stay.
    QCOMPARE(main, (QStringList{"#!/bin/sh", ". ./A", ". ./B", ". lib.sh", "\t. A", "A; B"}));
    QTemporaryDir dir;
    for (const TProjectPage &p : project.pages()) {
        // Each page other than the main source, and only if it has a caption, is written to a file
        // named by that caption.
        if (p.editor && &p != &project.sourcePage() && !p.caption.isEmpty())
            QVERIFY(TestFiles::writeLines(dir.filePath(p.caption), p.editor->lines()));
    }
    QStringList runnable = main;
    // The two lines left unchanged are dropped before running, since no file lib.sh exists.
    runnable.removeAll(QStringLiteral(". lib.sh"));
    runnable.removeAll(QStringLiteral("\t. A"));
    for (const QString &shell : TShellRunner::shells()) {
        QString output;
        QCOMPARE(TShellRunner::run(shell, runnable, dir.path(), &output), 0);
        // A prints first and B second, in the order of the final "A; B" line.
        QCOMPARE(output, QStringLiteral("a\nb\n"));
    }
}

void TstScriptBundle::bundledProjectRuns_data()
{
    QTest::addColumn<QString>("shell");
    // One row for each shell available to TShellRunner.
    for (const QString &shell : TShellRunner::shells())
        QTest::newRow(qPrintable(shell)) << shell;
}

void TstScriptBundle::bundledProjectRuns()
{
    QFETCH(QString, shell);
    // A project as the palette builds it: a screen, a dialog screen and a
    // function, each box's code called from the main body.
    TProject project;
    const TKeyWords keys;
    ScriptAssembly::NewProjectSource(project.source(), keys);
    ProjectEdit::CreateBox(project, TBoxKind::Screen, 150, 20, keys, true);
    ProjectEdit::CreateBox(project, TBoxKind::ScreenDialog, 150, 120, keys, true);
    ProjectEdit::CreateBox(project, TBoxKind::Function, 150, 220, keys, true);
    ScriptAssembly::UpdateBoxSource(project, QStringLiteral("ScreenPP1"), {QStringLiteral("echo screen-ran")}, {},
                                    keys);
    TLineBuffer &source = project.source();
    // The last "\t#Insert your code" line is the main body's; the function skeleton's own such
    // line comes earlier.
    const int body = int(source.lines().lastIndexOf(QStringLiteral("\t#Insert your code")));
    QVERIFY(body > 0);
    source.replaceLine(body, QStringLiteral("ScreenPP1; ScreenDialogPP1; FunctionPP1; echo main-done"));

    const QStringList script = ScriptBundle::Bundle(project);
    for (size_t i = 2; i < project.pages().size(); ++i)
        QVERIFY(!script.contains(ScriptAssembly::IncludeLine(project.pages()[i].caption)));
    QString error;
    QVERIFY2(TShellRunner::syntaxOk(shell, script, &error), qPrintable(error));
    // Run from a folder that holds no page file.
    QTemporaryDir empty;
    QString output;
    QCOMPARE(TShellRunner::run(shell, script, empty.path(), &output), 0);
    // Only the screen box was given code, so the dialog and the function print nothing.
    QCOMPARE(output, QStringLiteral("screen-ran\nmain-done\n"));
}

void TstScriptBundle::renameInclude_data()
{
    QTest::addColumn<QStringList>("source");
    QTest::addColumn<bool>("renamed");
    QTest::addColumn<QStringList>("expected");
    // The exact include of ScreenPP1 becomes the new caption's include, and the call returns true.
    QTest::newRow("the program's include line") << QStringList{"#!/bin/sh", ". ./ScreenPP1", "x"} << true
                                                << QStringList{"#!/bin/sh", ". ./menu.sh", "x"};
    QTest::newRow("every copy of it") << QStringList{". ./ScreenPP1", ". ./ScreenPP1"} << true
                                      << QStringList{". ./menu.sh", ". ./menu.sh"};
    // A changed include and the ". ScreenPP1" form are left as they are, and the call returns
    // false.
    QTest::newRow("a changed include stays") << QStringList{". ./ScreenPP1 # mine", ". ScreenPP1"} << false
                                             << QStringList{". ./ScreenPP1 # mine", ". ScreenPP1"};
    // The whole caption must match, so ScreenPP12 is untouched.
    QTest::newRow("another page's include stays") << QStringList{". ./ScreenPP12"} << false
                                                  << QStringList{". ./ScreenPP12"};
}

void TstScriptBundle::renameInclude()
{
    QFETCH(QStringList, source);
    QFETCH(bool, renamed);
    QFETCH(QStringList, expected);
    TMemoryLineBuffer buffer(source);
    QCOMPARE(ScriptAssembly::RenameIncludeLine(buffer, QStringLiteral("ScreenPP1"), QStringLiteral("menu.sh")),
             renamed);
    QCOMPARE(buffer.lines(), expected);
}

QTEST_GUILESS_MAIN(TstScriptBundle)
#include "tst_scriptbundle.moc"
