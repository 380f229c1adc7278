/*
 * Tests for building the script text: whole-word search in line buffers, where new lines go,
 * adding and removing function skeletons, rewriting box functions between their marks, finding
 * hand edits, aligning two texts line by line, and the box and link edits of a project. Each test
 * fills a TMemoryLineBuffer or a TProject, calls one ScriptAssembly, ProjectEdit or LineDiff
 * function, and compares the resulting lines or return value with a fixed list. Every call that
 * writes script text gets the same default m_keys, whose comment2 and comment3 lines show up in
 * the expected skeletons. The helpers marked and expand build expected text from
 * GeneratedFunctions itself, so the exact mark lines never have to be spelled out.
 */
#include "KrvError.h"
#include "LineDiff.h"
#include "ProjectEdit.h"
#include "ProjectModel.h"
#include "ScriptAssembly.h"
#include "ShellRunner.h"

#include <QTest>

using namespace ScriptAssembly;

namespace {

// A function as a regeneration writes it: between its two marks.
QStringList marked(const QString &name, const QStringList &lines)
{
    // Uses the same markedLines call as the code under test, so expected lists follow any change
    // in the mark format.
    return GeneratedFunctions::markedLines({name, lines});
}

// "@S" stands for S's function with the body "new", marked.
QStringList expand(const QStringList &lines)
{
    // For example {"#!/bin/sh", "@S"} expands to the shell line followed by the marked "S( )",
    // "{", "\tnew", "}".
    QStringList out;
    for (const QString &l : lines)
        out << (l == QLatin1String("@S") ? marked(QStringLiteral("S"), {"S( )", "{", "\tnew", "}"}) : QStringList{l});
    return out;
}

} // namespace

// Building the script text step by step in the pages.
class TstScriptAssembly : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void wholeWordSearch_data();
    void wholeWordSearch();
    void insertionLine_data();
    void insertionLine();
    void workedExample();
    void skeletonsNewestFirst();
    void removeFunctionText();
    void gotoFunction_data();
    void gotoFunction();
    void screenUpdate_data();
    void screenUpdate();
    void dialogUpdate();
    void handEdits_data();
    void handEdits();
    void sideBySide_data();
    void sideBySide();
    void deleteScreenBoxRemovesItsInclude();
    void linksOption();
    void mainBoxCannotGo();

private:
    // Default keywords shared by every test; its comment2 and comment3 appear in the expected
    // skeleton of workedExample.
    TKeyWords m_keys;
};

void TstScriptAssembly::wholeWordSearch_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("column");
    QTest::newRow("header") << "ScreenPP1( )" << "ScreenPP1( )" << 0;
    QTest::newRow("prefix of a longer name") << "FunctionPP12( )" << "FunctionPP1" << -1;
    QTest::newRow("title before parenthesis") << "FunctionPP1( )" << "FunctionPP1" << 0;
    QTest::newRow("in an include line") << ". ./ScreenPP1" << "ScreenPP1" << 4;
    QTest::newRow("case-sensitive") << "screenpp1( )" << "ScreenPP1" << -1;
    QTest::newRow("closing brace alone") << "}" << "}" << 0;
    // The brace follows "x", so it is not a whole word and the search misses it.
    QTest::newRow("brace of a parameter expansion") << "echo ${x}" << "}" << -1;
    // The "_" joins "a" and "b" into one word, so the "a" at column 0 is skipped and the match is
    // the lone "a" at 4.
    QTest::newRow("second occurrence") << "a_b a" << "a" << 4;
    // "é" counts as a letter, so "éa" is one word and the match is at 3.
    QTest::newRow("non-ASCII letters are word characters") << "éa a" << "a" << 3;
}

void TstScriptAssembly::wholeWordSearch()
{
    QFETCH(QString, line);
    QFETCH(QString, what);
    QFETCH(int, column);
    TMemoryLineBuffer buf({QStringLiteral("first"), line});
    const TTextPos pos = buf.find(what);
    // A miss maps to -1 so one column covers hits and misses.
    QCOMPARE(pos.found() ? pos.column : -1, column);
    if (pos.found())
        QCOMPARE(pos.line, 1);
}

void TstScriptAssembly::insertionLine_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("expected");
    QTest::newRow("new project") << QStringList{"#!/bin/sh", "", "", "#--", "", "\t#Insert", "", "#--end"} << 1;
    QTest::newRow("after includes") << QStringList{"#!/bin/sh", ". ./A", ". ./B", "", "x"} << 3;
    QTest::newRow("first line is code") << QStringList{"echo", "# c"} << 1;
    QTest::newRow("only header lines") << QStringList{"#!/bin/sh", ". ./A", "# c"} << 0;
    // An empty buffer gives 0, the same as a buffer made only of header lines.
    QTest::newRow("empty") << QStringList{} << 0;
}

void TstScriptAssembly::insertionLine()
{
    QFETCH(QStringList, lines);
    QFETCH(int, expected);
    QCOMPARE(FindInsertionLine(TMemoryLineBuffer(lines), m_keys), expected);
}

void TstScriptAssembly::workedExample()
{
    TProject p;
    NewProjectSource(p.source(), m_keys);
    // The new project skeleton has 8 lines; deleteScreenBoxRemovesItsInclude counts from the same
    // 8.
    QCOMPARE(p.source().count(), 8);
    ProjectEdit::CreateBox(p, TBoxKind::Screen, 0, 0, m_keys, true);
    ProjectEdit::CreateBox(p, TBoxKind::Function, 0, 0, m_keys, true);
    const QString c2 = m_keys.comment2;
    // Traced: the 8 skeleton lines, plus 1 include line at index 1 for the screen box, plus 9
    // lines of the function skeleton, give these 18 lines.
    QCOMPARE(p.source().lines(),
             (QStringList{"#!/bin/sh", ". ./ScreenPP1", "", c2, "FunctionPP1( )", "{", "\t#Insert your code", "\t:",
                          "}", c2, "", "", "", c2, "", "\t#Insert your code", "", m_keys.comment3}));
    // A screen box gets its own page, named after the box with "Tab", holding a shell line, an
    // empty line and an empty function.
    TLineBuffer &page = *p.findPage(QStringLiteral("ScreenPP1Tab"))->editor;
    QCOMPARE(page.lines(), (QStringList{"#!/bin/sh", "", "ScreenPP1( )", "{", "\t:", "}"}));
    // The skeleton, the include line, a function skeleton and a box page are clean.
    for (const QStringList &text : {p.source().lines(), page.lines()}) {
        // Every text must pass the syntax check of each shell TShellRunner offers, and then
        // shellcheck.
        for (const QString &shell : TShellRunner::shells()) {
            QString error;
            QVERIFY2(TShellRunner::syntaxOk(shell, text, &error), qPrintable(shell + ": " + error));
        }
        QString report;
        QVERIFY2(TShellRunner::shellCheckClean(text, &report), qPrintable(report));
    }
    // The two code lines become the function body, each indented by one tab, and the function is
    // marked as generated text.
    UpdateBoxSource(p, QStringLiteral("ScreenPP1"), {QStringLiteral("L1"), QStringLiteral("L2")}, {}, m_keys);
    const QStringList updated =
        QStringList{"#!/bin/sh", ""} + marked(QStringLiteral("ScreenPP1"), {"ScreenPP1( )", "{", "\tL1", "\tL2", "}"});
    QCOMPARE(page.lines(), updated);
}

void TstScriptAssembly::skeletonsNewestFirst()
{
    TMemoryLineBuffer src;
    NewProjectSource(src, m_keys);
    for (const char *t : {"A", "B", "C"})
        AddFunctionSkeleton(src, QString::fromLatin1(t), m_keys);
    const int c = src.find(QStringLiteral("C( )")).line;
    const int b = src.find(QStringLiteral("B( )")).line;
    const int a = src.find(QStringLiteral("A( )")).line;
    // Each skeleton goes at the insertion line, so the newest lands above the older ones.
    QVERIFY(c < b && b < a);
    // With no include line the newest header sits at 3; in workedExample the include line pushes
    // FunctionPP1( ) down to 4.
    QCOMPARE(c, 3);
}

void TstScriptAssembly::removeFunctionText()
{
    // The header "F ( )" has a space and still matches; the "}" inside "${x}" does not end the
    // function, only the "}" line alone does.
    TMemoryLineBuffer src({"#!/bin/sh", "", "#--", "F ( )", "{", "\techo ${x}", "}", "#--", "G( )", "{", "}"});
    QVERIFY(RemoveFunctionText(src, QStringLiteral("F")));
    // Header through closing brace go; the "#--" marks around the function stay.
    QCOMPARE(src.lines(), (QStringList{"#!/bin/sh", "", "#--", "#--", "G( )", "{", "}"}));
    // A function that is not in the buffer gives false.
    QVERIFY(!RemoveFunctionText(src, QStringLiteral("H")));
}

void TstScriptAssembly::gotoFunction_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("count");
    // Caret 5 is the first body line under "F( )" and "{"; nothing is added, so the count stays 7.
    QTest::newRow("existing skeleton") << QStringList{"#!/bin/sh", "", "#--", "F( )", "{", "\t#Insert", "}"} << 5 << 7;
    QTest::newRow("first occurrence is an include line")
        << QStringList{"#!/bin/sh", ". ./F", "x", "y", "F( )"} << 3 << 5;
    // The missing function is added as a 9-line skeleton, the same size as in workedExample: 3 + 9
    // = 12 lines.
    QTest::newRow("missing: skeleton added") << QStringList{"#!/bin/sh", "", "code"} << 5 << 12;
}

void TstScriptAssembly::gotoFunction()
{
    QFETCH(QStringList, lines);
    QFETCH(int, caret);
    QFETCH(int, count);
    TMemoryLineBuffer src(lines);
    // The returned line and the buffer's caret must agree.
    QCOMPARE(GotoFunction(src, QStringLiteral("F"), m_keys), caret);
    QCOMPARE(src.caretLine(), caret);
    QCOMPARE(src.count(), count);
}

void TstScriptAssembly::screenUpdate_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("replaced in place, user text outside kept")
        << QStringList{"#!/bin/sh", "", "S( )", "{", "\told", "}", "# mine"}
        << QStringList{"#!/bin/sh", "", "@S", "# mine"};
    QTest::newRow("spaced header replaced by the plain form")
        << QStringList{"#!/bin/sh", "S ( )", "{", "}"} << QStringList{"#!/bin/sh", "@S"};
    // A missing function goes at the end, after one empty line.
    QTest::newRow("missing function at the end")
        << QStringList{"#!/bin/sh", "keep"} << QStringList{"#!/bin/sh", "keep", "", "@S"};
    // With no shell line on the page, a shell line and an empty line are added ahead of the
    // function, after the text already there.
    QTest::newRow("shell line deleted: shell line and empty line first")
        << QStringList{"x"} << QStringList{"x", "#!/bin/sh", "", "@S"};
    // Without a closing brace, everything from the header on is replaced.
    QTest::newRow("no closing brace: the rest goes")
        << QStringList{"#!/bin/sh", "S( )", "{", "\tbroken"} << QStringList{"#!/bin/sh", "@S"};
    // The function ends at the first "}" alone: braces inside its lines do not end it.
    QTest::newRow("braces inside the old function")
        << QStringList{"#!/bin/sh", "S( )", "{", "\t{", "\techo ${x}", "\t} | cat", "}", "tail"}
        << QStringList{"#!/bin/sh", "@S", "tail"};
    QTest::newRow("marked function replaced between its marks")
        << (QStringList{"#!/bin/sh", "a"} + marked(QStringLiteral("S"), {"S( )", "{", "\told", "}"}) + QStringList{"b"})
        << QStringList{"#!/bin/sh", "a", "@S", "b"};
}

void TstScriptAssembly::screenUpdate()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    TMemoryLineBuffer page(before);
    UpdateScreenFunction(page, QStringLiteral("S"), {QStringLiteral("new")}, m_keys);
    QCOMPARE(page.lines(), expand(after));
    // Once more: nothing changes.
    UpdateScreenFunction(page, QStringLiteral("S"), {QStringLiteral("new")}, m_keys);
    QCOMPARE(page.lines(), expand(after));
}

void TstScriptAssembly::dialogUpdate()
{
    TMemoryLineBuffer page({"#!/bin/sh", "", "B( )", "{", "\told b", "}", "A( )", "{", "\told a", "}"});
    const QStringList code = {"A( )", "{", "\ta", "}", "b( )", "{", "\tb", "}", "C( )", "{", "\tc", "}"};
    // The old A and B are unmarked; only A is in the generated code, so only A is replaced.
    UpdateDialogFunctions(page, code, {"A( )", "B( )", "C( )"}, m_keys);
    // A is replaced where it stood; b and C are new (names are case-sensitive,
    // as the shell's are) and go to the end; the user's B stays.
    const QStringList expected = QStringList{"#!/bin/sh", "", "B( )", "{", "\told b", "}"}
                                 + marked(QStringLiteral("A"), {"A( )", "{", "\ta", "}"}) + QStringList{""}
                                 + marked(QStringLiteral("b"), {"b( )", "{", "\tb", "}"}) + QStringList{""}
                                 + marked(QStringLiteral("C"), {"C( )", "{", "\tc", "}"});
    QCOMPARE(page.lines(), expected);
}

void TstScriptAssembly::handEdits_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<bool>("reported");
    QTest::addColumn<bool>("kept");
    QTest::newRow("none") << "" << false << false;
    QTest::newRow("a line inside") << "inside" << true << true;
    QTest::newRow("a line changed inside") << "change" << true << true;
    QTest::newRow("a line before the begin mark") << "before" << false << false;
    QTest::newRow("the end mark deleted") << "end" << true << true;
    // Typing exactly the design's new body counts as no hand edit, and the page is written as
    // designed.
    QTest::newRow("the design's own new code typed by hand") << "same" << false << false;
    // The design is the same as before, so the hand edit is not reported, yet EditsTheDesignLeaves
    // keeps the function and the page stays as is.
    QTest::newRow("a line inside, the design as before") << "unchanged" << false << true;
}

// A marked function whose lines no longer match their digest was edited by
// hand: reported, and kept unless the user gives it up.
void TstScriptAssembly::handEdits()
{
    QFETCH(QString, edit);
    QFETCH(bool, reported);
    QFETCH(bool, kept);
    // old is what the page holds between the marks; design is what a regeneration would write now,
    // equal to old only in the "unchanged" row.
    const GeneratedFunctions::TFunction old{QStringLiteral("F"), {"F( )", "{", "\told", "}"}};
    const GeneratedFunctions::TFunction design = edit == QLatin1String("unchanged")
                                                     ? old
                                                     : GeneratedFunctions::TFunction{QStringLiteral("F"), {"F( )", "{", "\tnew", "}"}};
    // Index 2 is just ahead of the marked block and index 5 holds "\told", as the "same" row shows
    // by replacing it with the design's "\tnew".
    QStringList lines = QStringList{"#!/bin/sh", ""} + GeneratedFunctions::markedLines(old) + QStringList{"tail"};
    if (edit == QLatin1String("inside") || edit == QLatin1String("unchanged"))
        lines.insert(5, QStringLiteral("\techo mine"));
    else if (edit == QLatin1String("change"))
        lines[5] = QStringLiteral("\techo mine");
    else if (edit == QLatin1String("before"))
        lines.insert(2, QStringLiteral("echo mine"));
    else if (edit == QLatin1String("end"))
        lines.removeAll(GeneratedFunctions::endMark(QStringLiteral("F")));
    else if (edit == QLatin1String("same"))
        lines[5] = QStringLiteral("\tnew");
    TMemoryLineBuffer page(lines);
    const QList<THandEdit> edits = HandEdits(page, {design});
    QCOMPARE(edits.size(), reported ? 1 : 0);
    if (reported) {
        QCOMPARE(edits[0].function, QStringLiteral("F"));
        QCOMPARE(edits[0].design, design.lines);
        QVERIFY(edits[0].mine.contains(QStringLiteral("\techo mine")) || edit == QLatin1String("end"));
    }
    // Functions the design change leaves alone, plus every reported hand edit, are kept;
    // PutFunctions rewrites only the others.
    QStringList keep = EditsTheDesignLeaves(page, {design});
    for (const THandEdit &e : edits)
        keep << e.function;
    PutFunctions(page, {design}, keep, m_keys);
    // Kept means the page is byte for byte what the edit made.
    QCOMPARE(page.lines() == lines, kept);
    if (!kept) {
        QVERIFY(page.lines().contains(design.lines[2]));
        QCOMPARE(page.lines().last(), QStringLiteral("tail"));
        // After a rewrite the function matches its digest again, so no hand edit is found any
        // more.
        QVERIFY(HandEdits(page, {design}).isEmpty());
    }
}

void TstScriptAssembly::sideBySide_data()
{
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QStringList>("right");
    QTest::addColumn<QString>("rows"); // per row: = same, < left only, > right only
    QTest::newRow("equal") << QStringList{"a", "b"} << QStringList{"a", "b"} << "==";
    QTest::newRow("line added") << QStringList{"a", "c"} << QStringList{"a", "b", "c"} << "=>=";
    QTest::newRow("line removed") << QStringList{"a", "b", "c"} << QStringList{"a", "c"} << "=<=";
    // A changed line is not paired: it shows as a left-only row followed by a right-only row.
    QTest::newRow("line changed") << QStringList{"a", "x", "c"} << QStringList{"a", "y", "c"} << "=<>=";
    QTest::newRow("all new") << QStringList{} << QStringList{"a"} << ">";
}

void TstScriptAssembly::sideBySide()
{
    QFETCH(QStringList, left);
    QFETCH(QStringList, right);
    QFETCH(QString, rows);
    QString got;
    for (const LineDiff::TRow &r : LineDiff::align(left, right)) {
        // A row that is not the same but has a left index is left-only; every other row is
        // right-only.
        got += r.same() ? QLatin1Char('=') : r.left >= 0 ? QLatin1Char('<') : QLatin1Char('>');
        if (r.same())
            QCOMPARE(left[r.left], right[r.right]);
    }
    QCOMPARE(got, rows);
}

void TstScriptAssembly::deleteScreenBoxRemovesItsInclude()
{
    TProject p;
    NewProjectSource(p.source(), m_keys);
    ProjectEdit::CreateBox(p, TBoxKind::Screen, 0, 0, m_keys, true);
    ProjectEdit::CreateBox(p, TBoxKind::Function, 0, 0, m_keys, true);
    ProjectEdit::CreateBox(p, TBoxKind::ScreenDialog, 0, 0, m_keys, true);
    // An include the user changed is the user's; a copy of ours goes too.
    p.source().replaceLine(1, QStringLiteral(". ./ScreenDialogPP1 # mine"));
    p.source().appendLine(QStringLiteral(". ./ScreenPP1"));
    ProjectEdit::DeleteBox(p, QStringLiteral("ScreenPP1"));
    QVERIFY(!p.findPage(QStringLiteral("ScreenPP1Tab")));
    QVERIFY(!p.findLink(QStringLiteral("ScreenPP1_Ln")));
    QVERIFY(!p.source().lines().contains(QStringLiteral(". ./ScreenPP1")));
    ProjectEdit::DeleteBox(p, QStringLiteral("ScreenDialogPP1"));
    QCOMPARE(p.source().line(1), QStringLiteral(". ./ScreenDialogPP1 # mine"));
    ProjectEdit::DeleteBox(p, QStringLiteral("FunctionPP1"));
    QVERIFY(!p.source().find(QStringLiteral("FunctionPP1( )")).found());
    // Traced: 8 skeleton lines plus 9 for the function, minus the 5 lines from header to closing
    // brace, plus the changed include, give 13.
    QCOMPARE(p.source().count(), 8 + 9 - 5 + 1); // skeleton, what stays of the function, the changed include
    // With ScreenPP1 deleted its name is free again.
    QCOMPARE(p.freeName(QStringLiteral("ScreenPP")), QStringLiteral("ScreenPP1"));
}

void TstScriptAssembly::linksOption()
{
    TProject p;
    // With false no link is made, as the empty links() check shows; the box still gets tag 1 and a
    // 95 by 80 size.
    TMTableBox &b = ProjectEdit::CreateBox(p, TBoxKind::ScreenDialog, 10, 10, m_keys, false);
    QCOMPARE(b.name, QStringLiteral("ScreenDialogPP1"));
    QCOMPARE(b.tag, 1);
    QCOMPARE(b.width(), 95);
    QCOMPARE(b.height(), 80);
    QVERIFY(p.links().empty());
    ProjectEdit::CreateLink(p, b.name);
    QCOMPARE(p.links().size(), size_t(1));
    try {
        // A second link for the same box throws TKrvError instead of adding one.
        ProjectEdit::CreateLink(p, b.name);
        QFAIL("second link created");
    } catch (const TKrvError &e) {
        QCOMPARE(e.message(), QStringLiteral("Can not create link. Link already exists."));
    }
}

void TstScriptAssembly::mainBoxCannotGo()
{
    TProject p;
    try {
        // A fresh project already holds the main box; deleting it throws and the box count stays
        // 1.
        ProjectEdit::DeleteBox(p, QStringLiteral("__MainTable"));
        QFAIL("main box deleted");
    } catch (const TKrvError &e) {
        QCOMPARE(e.message(), QStringLiteral("Can not delete Main Function !"));
    }
    QCOMPARE(p.boxes().size(), size_t(1));
}

QTEST_GUILESS_MAIN(TstScriptAssembly)
#include "tst_scriptassembly.moc"
