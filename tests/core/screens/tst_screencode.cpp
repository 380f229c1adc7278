/*
 * Checks how shell screen functions are generated from a page of positioned text elements: the
 * escape strings built from an ansi.ini code table, the printf and read lines produced for labels
 * and read fields, and the function written into a project's screen box. Each test fills a TmPage
 * through fill, calls GenerateScreenCode or WriteScreenSource, and compares the resulting lines.
 * Some tests then parse or run those lines under each shell TShellRunner lists. All tests share
 * one code table path under the KORVALEN_HOME directory set in initTestCase. setTable writes or
 * removes ansi.ini before a test, and cleanup removes it afterwards so no table carries into the
 * next test.
 */
#include "AnsiCodes.h"
#include "KrvError.h"
#include "ProjectEdit.h"
#include "ProjectModel.h"
#include "ScreenCode.h"
#include "ScriptAssembly.h"
#include "Settings.h"
#include "ShellRunner.h"
#include "ScreenPage.h"
#include "ScreenPageFill.h"
#include "ScreenElement.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace ScreenCode;

namespace {

// One screen element as a test row describes it; fill copies every field onto the TmText that
// ScreenPageFill::addText creates. Per the rows below, tag 0 prints a label, tag 1 reads into a
// variable named by the caption, and any other tag adds no lines.
struct Elem {
    int tag;
    // Pixel position: the rows below use 18 pixels of top per screen row and 10 of left per
    // column, e.g. top 54 is row 3 and left 25 is column 2.
    int top;
    int left;
    // Printed text for a label, the variable name for a read field.
    QString caption;
    // Background colour; with no table loaded it maps, like every colour, to the default 48.
    TColor color = Colors::clWhite;
    TColor fontColor = Colors::clBlack;
    // Attribute prefix that starts each escape this element gets; the colour codes are appended to
    // it with the table's separator.
    QString field = QStringLiteral("\\033[0");
    // User lines placed before the element's printf, and after its printf or after its read.
    QStringList before = {};
    QStringList after = {};
};

// The screen's own start (size check, clearing) is left out unless asked
// for: the rows' lines are what these tests look at.
void fill(TmPage &page, const QList<Elem> &elements, bool start = false)
{
    // Off by default so expected lines start with the first row, not with the terminal size check
    // and clear that writeScreenSource expects.
    page.clearScreen = start;
    page.checkTerminalSize = start;
    for (const Elem &e : elements) {
        // Properties are set right after each element is added, on the TmText that addText
        // returns.
        TmText *t = ScreenPageFill::addText(page, e.tag, e.top, e.left, e.caption);
        t->Color = e.color;
        t->fontColor = e.fontColor;
        t->Field = e.field;
        t->BeforePrint = e.before;
        t->AfterPrint = e.after;
    }
}

// Only the echo word differs from a default TKeyWords; workedExample shows it does not change the
// output.
TKeyWords keysWithEcho(const QString &echo)
{
    TKeyWords k;
    k.echo = echo;
    return k;
}

// Colour table for the worked example, holding only the codes kExample uses, so e.g. a blue
// background with yellow text gives Field;44;33m.
const QByteArray kExampleTable = "[BG]\nBLUE_BG=44\nGREEN_BG=42\nWHITE_BG=47\n[FR]\nYELLOW=33\nBLACK=30\n";

// Two elements on top 18 (screen row 1) and one on top 54 (row 3); the label's field carries bold
// (1), the others just the reset.
const QList<Elem> kExample = {
    {0, 18, 20, QStringLiteral("Name:"), Colors::clBlue, Colors::clYellow, QStringLiteral("\\033[0;1")},
    {1, 18, 120, QStringLiteral("NAME"), Colors::clGreen, Colors::clBlack, QStringLiteral("\\033[0")},
    {0, 54, 0, QStringLiteral("Bye"), Colors::clWhite, Colors::clBlack, QStringLiteral("\\033[0")},
};

// A screen box page holding the generated function, as the project has it.
QStringList screenPage(const QStringList &code)
{
    // A fresh project with one screen box, which creates the page named ScreenPP1Tab that
    // UpdateBoxSource then writes into.
    TProject project;
    const TKeyWords keys;
    ProjectEdit::CreateBox(project, TBoxKind::Screen, 0, 0, keys, false);
    // The page pointer is taken before the update and read after it, so this relies on the update
    // changing this page's editor in place.
    TProjectPage *p = project.findPage(QStringLiteral("ScreenPP1Tab"));
    ScriptAssembly::UpdateBoxSource(project, QStringLiteral("ScreenPP1"), code, {}, keys);
    // The whole page text, shebang and marks included, which the shell tests parse or run.
    return p->editor->lines();
}

} // namespace

// Lets QList<Elem> be used as a QTest data column.
Q_DECLARE_METATYPE(QList<Elem>)

class TstScreenCode : public QObject
{
    Q_OBJECT

private:
    // Directory exported as KORVALEN_HOME; setTable writes ansi.ini into it.
    QTemporaryDir m_home;
    QTemporaryDir m_noData; // a data directory without ansi.ini
    // Path every table test writes, and the one the unreadable-table message names.
    QString ansiPath() const { return m_home.filePath(QStringLiteral("ansi.ini")); }
    void setTable(const QByteArray &table)
    {
        // The old table goes first, so a row with a null table runs with no file and therefore
        // with the built-in defaults.
        QFile::remove(ansiPath());
        if (table.isNull())
            return;
        // On failure QVERIFY returns from this helper only; QTest still records the failure for
        // the calling test.
        QVERIFY(TestFiles::writeFile(ansiPath(), table));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Both directories must exist before their paths are exported.
        QVERIFY(m_home.isValid() && m_noData.isValid());
        // Set before any test loads the table, so every lookup sees the temporary home and the
        // empty data directory.
        qputenv("KORVALEN_HOME", m_home.path().toLocal8Bit());
        qputenv("KORVALEN_DATA", m_noData.path().toLocal8Bit());
    }
    void cleanup()
    {
        // unreadableTableFailsGeneration leaves a folder at the table's path; it is removed first,
        // then any plain file.
        QDir(ansiPath()).removeRecursively();
        QFile::remove(ansiPath());
    }

    // Attribute strings are the escape start, then 0, then codes in the fixed order bold 1,
    // underline 4, blink 5, reverse 7, each after the separator.
    void buildTextAttribute_data()
    {
        QTest::addColumn<QByteArray>("table");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("underline");
        QTest::addColumn<bool>("blink");
        QTest::addColumn<bool>("revers");
        QTest::addColumn<QString>("attribute");
        QTest::newRow("standard") << QByteArray() << false << false << false << false << "\\033[0";
        QTest::newRow("bold and blink") << QByteArray() << true << false << true << false << "\\033[0;1;5";
        QTest::newRow("all, in order") << QByteArray() << true << true << true << true << "\\033[0;1;4;5;7";
        // A table overriding ESC, SEP and three attribute codes: bold, underline and reverse give
        // \e[ then 0, 01, 04, 27 joined by colons; blink is off, so the table needs no blink code.
        QTest::newRow("table values")
            << QByteArray("[CODE]\nESC=\\e[\nSEP=:\n[ATTRIBUTES]\nBOLD=01\nUNDERLINE=04\nREVERS=27\n")
            << true << true << false << true << "\\e[0:01:04:27";
    }
    void buildTextAttribute()
    {
        QFETCH(QByteArray, table);
        QFETCH(bool, bold);
        QFETCH(bool, underline);
        QFETCH(bool, blink);
        QFETCH(bool, revers);
        QFETCH(QString, attribute);
        // A null table removes ansi.ini, so the first three rows use the defaults.
        setTable(table);
        QCOMPARE(BuildTextAttribute(bold, underline, blink, revers), attribute);
    }

    // Every row shares the full table below, so the escapes show the colour-to-key mapping rather
    // than fallbacks.
    void colourEscape_data()
    {
        QTest::addColumn<int>("background");
        QTest::addColumn<int>("foreground");
        QTest::addColumn<QString>("escape");
        const QByteArray codes = "[BG]\nBLACK_BG=40\nRED_BG=41\nGREEN_BG=42\nYELLOW_BG=43\nBLUE_BG=44\n"
                                 "MAGENTA_BG=45\nCYAN_BG=46\nWHITE_BG=47\nNORMAL_BG=49\n[FR]\nBLACK=30\nRED=31\n"
                                 "GREEN=32\nYELLOW=33\nBLUE=34\nMAGENTA=35\nCYAN=36\nNORMAL=39\n";
        QTest::addColumn<QByteArray>("table");
        // Fuchsia uses the MAGENTA keys and aqua the CYAN ones; white text takes NORMAL (39) while
        // a white background takes WHITE_BG (47), and colours with no key, such as navy and lime,
        // take the NORMAL codes 49 and 39.
        const struct {
            const char *name;
            TColor background, foreground;
            const char *escape;
        } rows[] = {
            {"black on red", Colors::clRed, Colors::clBlack, "\\033[0;1;41;30m"},
            {"red on black", Colors::clBlack, Colors::clRed, "\\033[0;1;40;31m"},
            {"green on yellow", Colors::clYellow, Colors::clGreen, "\\033[0;1;43;32m"},
            {"yellow on blue", Colors::clBlue, Colors::clYellow, "\\033[0;1;44;33m"},
            {"blue on fuchsia", Colors::clFuchsia, Colors::clBlue, "\\033[0;1;45;34m"},
            {"fuchsia on aqua", Colors::clAqua, Colors::clFuchsia, "\\033[0;1;46;35m"},
            {"aqua on white", Colors::clWhite, Colors::clAqua, "\\033[0;1;47;36m"},
            {"white text is normal", Colors::clBlack, Colors::clWhite, "\\033[0;1;40;39m"},
            {"other colours are normal", Colors::clNavy, Colors::clLime, "\\033[0;1;49;39m"},
        };
        for (const auto &r : rows)
            QTest::newRow(r.name) << int(r.background) << int(r.foreground) << QString::fromLatin1(r.escape) << codes;
    }
    void colourEscape()
    {
        QFETCH(int, background);
        QFETCH(int, foreground);
        QFETCH(QString, escape);
        QFETCH(QByteArray, table);
        setTable(table);
        TmText t;
        // The field already holds bold, so each escape is \033[0;1, then background, then
        // foreground, then m, e.g. red on black gives \033[0;1;40;31m.
        t.Field = QStringLiteral("\\033[0;1");
        t.Color = background;
        t.fontColor = foreground;
        QCOMPARE(BuildColourEscape(t), escape);
    }

    // The echo word no longer prints a caption: the lines are the same for any.
    void workedExample_data()
    {
        QTest::addColumn<QString>("echo");
        QTest::addColumn<QStringList>("lines");
        // Traced from kExample: top 18 is row 1, so one blank line comes first; left 20 is column
        // 2, giving two spaces; Name: ends before column 7 and NAME at left 120 is column 12, so
        // five spaces pad it. The read's escape is left open so the answer is typed in its
        // colours; the next printf resets them, and its newline takes the cursor from row 2, where
        // Enter left it, to row 3 for Bye (top 54).
        const QStringList lines{R"(printf '\n')", R"(printf '  \033[0;1;44;33m%s\033[0;0m     \033[0;42;30m' 'Name:')",
                                "read NAME", R"(printf '\033[0;0m\n')", R"(printf '\033[0;47;30m%s\033[0;0m\n' 'Bye')"};
        QTest::newRow("default echo") << QStringLiteral("printf '%b\\n'") << lines;
        QTest::newRow("echo -e") << QStringLiteral("echo -e") << lines;
    }
    void workedExample()
    {
        QFETCH(QString, echo);
        QFETCH(QStringList, lines);
        // With named codes loaded, the escapes read 44;33, 42;30 and 47;30 instead of the default
        // 48;37.
        setTable(kExampleTable);
        TmPage page;
        fill(page, kExample);
        // A stale line shows generation replaces PageCode rather than appending to it.
        page.PageCode = QStringList{QStringLiteral("stale")};
        GenerateScreenCode(page, keysWithEcho(echo));
        QCOMPARE(page.PageCode, lines);
    }

    // Default code table throughout: every escape is Field;48;37m.
    void rules_data()
    {
        QTest::addColumn<QList<Elem>>("elements");
        QTest::addColumn<QStringList>("lines");
        // The default escape is \033[0 then 48;37m; each label prints its caption through %s and
        // resets to 0;0 after it.
        const QString label0 = QStringLiteral(R"(printf '\033[0;48;37m%s\033[0;0m\n' '%1')");
        const QString blank = QStringLiteral(R"(printf '\n')");
        const QString field0 = QStringLiteral(R"(printf '\033[0;48;37m')");
        const QString resetAtEnd = QStringLiteral(R"(printf '\033[0;0m')");
        QTest::newRow("no elements") << QList<Elem>{} << QStringList{};
        QTest::newRow("first at top 0: no blank line")
            << QList<Elem>{{0, 0, 0, "A"}} << QStringList{label0.arg("A")};
        // Elements are ordered by exact top, not by screen row: tops 0 and 10 both fall in row 0
        // yet print as two lines.
        QTest::newRow("10 pixels apart: two rows, no blank line")
            << QList<Elem>{{0, 10, 0, "B"}, {0, 0, 0, "A"}} << QStringList{label0.arg("A"), label0.arg("B")};
        // Top 18 needs one blank line before it; 36 follows directly since A's line ends with a
        // newline; 90 is row 5, so rows 3 and 4 are blank.
        QTest::newRow("rows 18 apart: a printed row already ends its line")
            << QList<Elem>{{0, 18, 0, "A"}, {0, 36, 0, "B"}, {0, 90, 0, "C"}}
            << QStringList{blank, label0.arg("A"), label0.arg("B"), blank, blank, label0.arg("C")};
        // Columns are left divided by ten, rounded down: 25 gives column 2.
        QTest::newRow("column: left 25 gives two spaces")
            << QList<Elem>{{0, 0, 25, "A"}} << QStringList{R"(printf '  \033[0;48;37m%s\033[0;0m\n' 'A')"};
        // The answer is typed in the field's colours in column 0 too.
        QTest::newRow("read field starting a row in column 0")
            << QList<Elem>{{1, 0, 0, "VAR"}} << QStringList{field0, "read VAR", resetAtEnd};
        // Left 50 is column 5, so five spaces come before the open escape.
        QTest::newRow("read field starting a row in column 5")
            << QList<Elem>{{1, 0, 50, "VAR"}}
            << QStringList{R"(printf '     \033[0;48;37m')", "read VAR", resetAtEnd};
        QTest::newRow("other tags add nothing")
            << QList<Elem>{{2, 0, 0, "x"}, {0, 18, 0, "A"}, {5, 36, 0, "y"}}
            << QStringList{blank, label0.arg("A")};
        // C at left 700 is column 70; A takes one cell, so 69 spaces bring the cursor there.
        QTest::newRow("same row sorted by left; padded to the column by printed width")
            << QList<Elem>{{0, 0, 700, "C"}, {0, 0, 0, "A"}}
            << QStringList{QStringLiteral(R"(printf '\033[0;48;37m%s\033[0;0m%1\033[0;48;37m%s\033[0;0m\n' 'A' 'C')")
                               .arg(QString(69, QLatin1Char(' ')))};
        // 漢字 fills four cells and e with a combining accent one, so the second element at column 6
        // needs two spaces.
        QTest::newRow("padding counts cells: a wide character takes two")
            << QList<Elem>{{0, 0, 0, "\u6f22\u5b57"}, {0, 0, 60, "e\u0301"}}
            << QStringList{QStringLiteral(R"(printf '\033[0;48;37m%s\033[0;0m  \033[0;48;37m%s\033[0;0m\n' '漢字' '%1')").arg(QStringLiteral("e\u0301"))};
        // As sortKeys shows, -18 gets a key above every non-negative one, so N sorts after P on
        // row 1 and joins P's line; \033[1G moves back to column 0, since the escape counts
        // columns from 1.
        QTest::newRow("negative top sorts last and joins")
            << QList<Elem>{{0, -18, 0, "N"}, {0, 18, 0, "P"}}
            << QStringList{blank, R"(printf '\033[0;48;37m%s\033[0;0m\033[1G\033[0;48;37m%s\033[0;0m\n' 'P' 'N')"};
        // far covers columns 10 to 12; near starts at 11, inside it, so \033[12G moves back and
        // overwrites; near ends at column 14, so x at 16 needs one space.
        QTest::newRow("overlapping label: back to its column, over the text before")
            << QList<Elem>{{0, 0, 100, "far"}, {0, 0, 110, "near"}, {0, 0, 160, "x"}}
            << QStringList{R"(printf '          \033[0;48;37m%s\033[0;0m\033[12G\033[0;48;37m%s\033[0;0m \033[0;48;37m%s\033[0;0m\n' 'far' 'near' 'x')"};
        // Top 414 is row 23, the last of 24 rows; after 22 blank lines and A on row 22, the printf
        // for B and C (C at column 5, four spaces after B) ends without a newline, so the cursor
        // stays on the page's last row.
        QTest::newRow("the page's last row ends without a newline")
            << QList<Elem>{{0, 396, 0, "A"}, {0, 414, 0, "B"}, {0, 414, 50, "C"}}
            << (QStringList(22, blank) << label0.arg("A")
                                       << R"(printf '\033[0;48;37m%s\033[0;0m    \033[0;48;37m%s\033[0;0m' 'B' 'C')");
        // 23 blank lines put the read on row 23; as for any read with nothing after it, the
        // closing reset adds no newline.
        QTest::newRow("a read field on the last row keeps its newline")
            << QList<Elem>{{1, 414, 0, "V"}} << (QStringList(23, blank) << field0 << QStringLiteral("read V") << resetAtEnd);
        // The tag-3 element sorts first on row 0 but adds nothing, so A still opens the row with
        // its five spaces.
        QTest::newRow("a row whose only coded element is not the first")
            << QList<Elem>{{3, 0, 0, "x"}, {0, 0, 50, "A"}}
            << QStringList{R"(printf '     \033[0;48;37m%s\033[0;0m\n' 'A')"};
        // After a read the cursor is on the next line, so ok is reached by resetting, moving up
        // one line and to column 30, written 31G.
        QTest::newRow("label after a read field: back on the read's row")
            << QList<Elem>{{0, 0, 0, "Name:"}, {1, 0, 60, "NAME"}, {0, 0, 300, "ok"}}
            << QStringList{R"(printf '\033[0;48;37m%s\033[0;0m \033[0;48;37m' 'Name:')", "read NAME",
                           R"(printf '\033[0;0m\033[1A\033[31G\033[0;48;37m%s\033[0;0m\n' 'ok')"};
        // Each read is followed by a reset and a move back up: B at left 100 goes to 11G and z at
        // left 200 to 21G.
        QTest::newRow("read field after a read field")
            << QList<Elem>{{1, 0, 0, "A"}, {1, 0, 100, "B"}, {0, 0, 200, "z"}}
            << QStringList{field0, "read A", R"(printf '\033[0;0m\033[1A\033[11G\033[0;48;37m')", "read B",
                           R"(printf '\033[0;0m\033[1A\033[21G\033[0;48;37m%s\033[0;0m\n' 'z')"};
        // A's read leaves the cursor at the start of row 1 where B sits, so B needs no move but
        // resets A's colours before opening its own.
        QTest::newRow("a read in column 0 after a coloured one: its colours reset first")
            << QList<Elem>{{1, 0, 50, "A"}, {1, 18, 0, "B"}}
            << QStringList{R"(printf '     \033[0;48;37m')", "read A", R"(printf '\033[0;0m\033[0;48;37m')", "read B",
                           resetAtEnd};
        // Only what fits the page prints: nothing wraps.
        QTest::newRow("a label past the last column is cut at the page's edge")
            << QList<Elem>{{0, 0, 750, "0123456789"}, {0, 18, 780, "\u6f22\u5b57"}, {0, 36, 800, "gone"}}
            << QStringList{QStringLiteral(R"(printf '%1\033[0;48;37m%s\033[0;0m\n' '01234')").arg(QString(75, QLatin1Char(' '))),
                           QStringLiteral(R"(printf '%1\033[0;48;37m%s\033[0;0m\n' '漢')").arg(QString(78, QLatin1Char(' '))),
                           QStringLiteral(R"(printf '%1\033[0;48;37m%s\033[0;0m\n' '')").arg(QString(80, QLatin1Char(' ')))};
        // Text reaches the shell as data: quoted, printed by %s, a tab as
        // the spaces the designer shows.
        QTest::newRow("captions are quoted, never expanded")
            << QList<Elem>{{0, 0, 0, "it's \"$HOME\" `x` %s \\c"}, {0, 18, 0, "a\tb"}}
            << QStringList{R"(printf '\033[0;48;37m%s\033[0;0m\n' 'it'\''s "$HOME" `x` %s \c')",
                           R"(printf '\033[0;48;37m%s\033[0;0m\n' 'a       b')"};
        // Like captions, the variable name is single-quoted, so the semicolon reaches read inside
        // one word instead of ending the command.
        QTest::newRow("an invalid read name stays one quoted word")
            << QList<Elem>{{1, 0, 0, "x; touch m"}} << QStringList{field0, "read 'x; touch m'", resetAtEnd};
    }
    // The user's lines around an element; every escape Field;48;37m.
    void printLines_data()
    {
        QTest::addColumn<QList<Elem>>("elements");
        QTest::addColumn<QStringList>("lines");
        // A label line: padding or cursor moves go in %1, the caption in %2.
        const QString label = QStringLiteral(R"(printf '%1\033[0;48;37m%s\033[0;0m\n' '%2')");
        // A read field's opening printf: padding or moves, then the escape left open for the
        // answer.
        const QString field = QStringLiteral(R"(printf '%1\033[0;48;37m')");
        const QString blank = QStringLiteral(R"(printf '\n')");
        // The answer is typed in the read field's colours; the next line
        // printed resets them.
        const QString resetBlank = QStringLiteral(R"(printf '\033[0;0m\n')");
        const QString resetAtEnd = QStringLiteral(R"(printf '\033[0;0m')");
        // Up one line, then to a column; the escape counts from 1, so back(10) is \033[1A\033[11G.
        auto back = [](int column) { return QStringLiteral("\\033[1A\\033[%1G").arg(column + 1); };
        const Elem plain = {0, 0, 0, "A"};
        // Top 36 is row 2, so two blank lines come first; the before lines follow them, ahead of
        // the label's padding of three spaces for left 30.
        QTest::newRow("label starting a row: after the blank lines, around its line")
            << QList<Elem>{{0, 36, 30, "A", Colors::clWhite, Colors::clBlack, "\\033[0", {"b1", "b2"}, {"a1"}}}
            << QStringList{blank, blank, "b1", "b2", label.arg("   ", "A"), "a1"};
        // The read's after lines sit between the read and the reset, so they run once the answer
        // is in.
        QTest::newRow("read field starting a row in column 0: after lines follow the read")
            << QList<Elem>{{1, 0, 0, "V", Colors::clWhite, Colors::clBlack, "\\033[0", {"b"}, {"a"}}}
            << QStringList{"b", field.arg(""), "read V", "a", resetAtEnd};
        QTest::newRow("read field starting a row in a column")
            << QList<Elem>{{1, 0, 20, "V", Colors::clWhite, Colors::clBlack, "\\033[0", {"b"}, {"a"}}}
            << QStringList{"b", field.arg("  "), "read V", "a", resetAtEnd};
        // The before line ends A's row, so B gets its own printf that moves up one line and to
        // column 10.
        QTest::newRow("label with before lines on a shared row: a line of its own")
            << QList<Elem>{plain, {0, 0, 100, "B", Colors::clWhite, Colors::clBlack, "\\033[0", {"b"}}}
            << QStringList{label.arg("", "A"), "b", label.arg(back(10), "B")};
        // A's after line breaks the row, so B gets its own printf with a move back to column 5.
        QTest::newRow("label after one with after lines: a line of its own")
            << QList<Elem>{{0, 0, 0, "A", Colors::clWhite, Colors::clBlack, "\\033[0", {}, {"a"}}, {0, 0, 50, "B"}}
            << QStringList{label.arg("", "A"), "a", label.arg(back(5), "B")};
        // After the before line, the read opens with a move back to column 7.
        QTest::newRow("read field with before lines on a shared row")
            << QList<Elem>{plain, {1, 0, 70, "V", Colors::clWhite, Colors::clBlack, "\\033[0", {"b"}, {"a"}}}
            << QStringList{label.arg("", "A"), "b", field.arg(back(7)), "read V", "a", resetAtEnd};
        // U's colours are still on after its read, so V's printf resets them before moving back to
        // column 4.
        QTest::newRow("read field after one with after lines")
            << QList<Elem>{{1, 0, 0, "U", Colors::clWhite, Colors::clBlack, "\\033[0", {}, {"a"}}, {1, 0, 40, "V"}}
            << QStringList{field.arg(""), "read U", "a", field.arg(R"(\033[0;0m)" + back(4)), "read V", resetAtEnd};
        // BB starts a fresh printf and C joins it: BB ends before column 12, so C at column 15
        // needs three spaces.
        QTest::newRow("joining goes on after a line of its own")
            << QList<Elem>{plain, {0, 0, 100, "BB", Colors::clWhite, Colors::clBlack, "\\033[0", {"b"}}, {0, 0, 150, "C"}}
            << QStringList{label.arg("", "A"), "b",
                           QStringLiteral(R"(printf '%1\033[0;48;37m%s\033[0;0m   \033[0;48;37m%s\033[0;0m\n' 'BB' 'C')").arg(back(10))};
        // B joins A's line at column 3 with two spaces; its after line follows that line, and C on
        // row 1 prints below without any moves.
        QTest::newRow("element joined onto a line keeps its after lines below it")
            << QList<Elem>{plain, {0, 0, 30, "B", Colors::clWhite, Colors::clBlack, "\\033[0", {}, {"a"}}, {0, 18, 0, "C"}}
            << QStringList{R"(printf '\033[0;48;37m%s\033[0;0m  \033[0;48;37m%s\033[0;0m\n' 'A' 'B')", "a",
                           label.arg("", "C")};
        // Row 1 holds A's lines, then the read with a move to column 3; the reset after the read
        // ends with a newline and one blank line follows, so D lands on row 4 (top 72).
        QTest::newRow("rows further down keep their place")
            << QList<Elem>{{0, 18, 0, "A", Colors::clWhite, Colors::clBlack, "\\033[0", {"b"}, {"a"}},
                           {1, 18, 30, "V", Colors::clWhite, Colors::clBlack, "\\033[0", {"b"}, {"a"}},
                           {0, 72, 0, "D"}}
            << QStringList{blank, "b", label.arg("", "A"), "a", "b", field.arg(back(3)), "read V", "a", resetBlank, blank,
                           label.arg("", "D")};
        // The tag-2 element's before and after lines are dropped; tabs, empty lines and trailing
        // spaces in user lines are kept.
        QTest::newRow("lines kept as typed, elements of other tags add none")
            << QList<Elem>{{2, 0, 0, "x", Colors::clWhite, Colors::clBlack, "\\033[0", {"skipped"}, {"skipped"}},
                           {0, 0, 0, "A", Colors::clWhite, Colors::clBlack, "\\033[0", {"\tif true; then", ""},
                            {"fi  "}}}
            << QStringList{"\tif true; then", "", label.arg("", "A"), "fi  "};
        // Only coded elements open a row.
        QTest::newRow("a row opened by an element of another tag does not join the row above")
            << QList<Elem>{plain, {2, 18, 0, "x"}, {0, 18, 50, "B"}}
            << QStringList{label.arg("", "A"), label.arg("     ", "B")};
    }
    // printLines and rules share one body: fill a page without the start, generate with default
    // keys and compare every line.
    void printLines()
    {
        QFETCH(QList<Elem>, elements);
        QFETCH(QStringList, lines);
        TmPage page;
        fill(page, elements);
        GenerateScreenCode(page, TKeyWords());
        QCOMPARE(page.PageCode, lines);
    }

    void rules()
    {
        QFETCH(QList<Elem>, elements);
        QFETCH(QStringList, lines);
        TmPage page;
        fill(page, elements);
        // With no table file, every escape in the expected lines uses 48;37m.
        GenerateScreenCode(page, TKeyWords());
        QCOMPARE(page.PageCode, lines);
    }

    // Keys are the value as a 32-bit unsigned number in upper-case hex, zero-padded to twelve
    // digits, so string order follows numeric order for non-negative values while negatives sort
    // after all of them.
    void sortKeys_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("key");
        QTest::newRow("zero") << 0 << "000000000000";
        // 18 is hexadecimal 12.
        QTest::newRow("row") << 18 << "000000000012";
        QTest::newRow("max") << 2147483647 << "00007FFFFFFF";
        QTest::newRow("negative") << -1 << "0000FFFFFFFF";
    }
    void sortKeys()
    {
        QFETCH(int, value);
        QFETCH(QString, key);
        QCOMPARE(SortKey(value), key);
    }

    void missingTableGivesDefaults()
    {
        // Relies on cleanup having removed any earlier table.
        QVERIFY(!QFile::exists(ansiPath()));
        const TAnsiCodes codes = TAnsiCodes::load();
        // No ansi.ini in either directory: the table loads with \033[ as escape start and ; as
        // separator.
        QCOMPARE(codes.esc, QStringLiteral("\\033["));
        QCOMPARE(codes.sep, QStringLiteral(";"));
        TmText t;
        t.Field = QStringLiteral("\\033[0;4");
        // Black, red, white and navy alike map to 48 and 37 without a table.
        for (TColor c : {Colors::clBlack, Colors::clRed, Colors::clWhite, Colors::clNavy}) {
            t.Color = c;
            t.fontColor = c;
            QCOMPARE(BuildColourEscape(t), QStringLiteral("\\033[0;4;48;37m"));
        }
        QCOMPARE(BuildTextAttribute(true, true, true, true), QStringLiteral("\\033[0;1;4;5;7"));
    }

    void missingKeysGiveDefaults()
    {
        // Only RED_BG and SEP are given: the red background uses 41, the missing red foreground
        // falls back to 37, and the colon separates both escapes and attributes while ESC keeps
        // its default.
        setTable("[BG]\nRED_BG=41\n[CODE]\nSEP=:\n");
        TmText t;
        // Field is used as given, even without an escape start.
        t.Field = QStringLiteral("X");
        t.Color = Colors::clRed;
        t.fontColor = Colors::clRed;
        QCOMPARE(BuildColourEscape(t), QStringLiteral("X:41:37m"));
        QCOMPARE(BuildTextAttribute(false, true, false, false), QStringLiteral("\\033[0:4"));
    }

    void unreadableTableFailsGeneration()
    {
        // A directory at the table's path cannot be read as the table file, so the load fails.
        QVERIFY(QDir().mkpath(ansiPath())); // a folder where the table should be
        TmPage page;
        fill(page, kExample);
        page.PageCode = QStringList{QStringLiteral("stale")};
        try {
            GenerateScreenCode(page, TKeyWords());
            QFAIL("no error raised");
        } catch (const TKrvError &e) {
            // The message names the table.
            QCOMPARE(e.message(), QStringLiteral("ERROR: Cannot generate source screen. ERROR: The escape-code "
                                                 "table %1 cannot be read").arg(ansiPath()));
        }
        // The failed generation leaves PageCode empty, not holding the stale line.
        QVERIFY(page.PageCode.isEmpty());

        TProject project;
        project.projectPath = QStringLiteral("/x/P.krv");
        ProjectEdit::CreateBox(project, TBoxKind::Screen, 0, 0, TKeyWords(), false);
        const QStringList before = project.findPage(QStringLiteral("ScreenPP1Tab"))->editor->lines();
        // WriteScreenSource returns the failure as its single message instead of throwing; page is
        // the emptied one from above.
        const QStringList messages = WriteScreenSource(project, QStringLiteral("ScreenPP1"), page, TKeyWords());
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages[0].startsWith(QStringLiteral("ERROR: Cannot generate source screen. ")));
        // Half a screen never replaces the page.
        QCOMPARE(project.findPage(QStringLiteral("ScreenPP1Tab"))->editor->lines(), before);
    }

    void writeScreenSource_data()
    {
        QTest::addColumn<QList<Elem>>("elements");
        QTest::addColumn<QStringList>("body");
        // The function first checks the terminal's size, then homes the
        // cursor and clears the screen.
        const QStringList start{
            "\tkrv_size=$(stty size 2>/dev/null) || krv_size=",
            "\tif [ -n \"$krv_size\" ] && { [ \"${krv_size%% *}\" -lt 24 ] || [ \"${krv_size#* }\" -lt 80 ]; }; then",
            "\t\tprintf 'This screen needs %s; the terminal is %s.\\n' '80×24' \"${krv_size#* }×${krv_size%% *}\"",
            "\t\treturn 100",
            "\tfi",
            R"(	printf '\033[H\033[2J')"};
        // Without a table file the escapes use defaults, so Name: keeps its bold prefix but gets
        // 48;37m; every line is tab-indented inside the function.
        QTest::newRow("example") << kExample
                                 << start + QStringList{R"(	printf '\n')",
                                                R"(	printf '  \033[0;1;48;37m%s\033[0;0m     \033[0;48;37m' 'Name:')",
                                                "\tread NAME", R"(	printf '\033[0;0m\n')",
                                                R"(	printf '\033[0;48;37m%s\033[0;0m\n' 'Bye')"};
        // An empty page still gets the size check and clear, so the function body is not empty.
        QTest::newRow("empty screen") << QList<Elem>{} << start;
    }
    void writeScreenSource()
    {
        QFETCH(QList<Elem>, elements);
        QFETCH(QStringList, body);
        TProject project;
        const TKeyWords keys;
        ProjectEdit::CreateBox(project, TBoxKind::Screen, 0, 0, keys, false);
        TmPage page;
        // true adds the size check and clear that start lists.
        fill(page, elements, true);
        // An empty message list means the write succeeded.
        QVERIFY(WriteScreenSource(project, QStringLiteral("ScreenPP1"), page, keys).isEmpty());
        // The function replaces the new box's placeholder, between its marks.
        const QStringList expected =
            QStringList{"#!/bin/sh", ""}
            + GeneratedFunctions::markedLines({"ScreenPP1", QStringList{"ScreenPP1( )", "{"} + body + QStringList{"}"}});
        QCOMPARE(project.findPage(QStringLiteral("ScreenPP1Tab"))->editor->lines(), expected);
        // Every listed shell must accept the written page, and must reject a function whose body
        // is empty.
        for (const QString &shell : TShellRunner::shells()) {
            QString error;
            QVERIFY2(TShellRunner::syntaxOk(shell, expected, &error), qPrintable(shell + ": " + error));
            // Why an empty screen needs its statement.
            QVERIFY(!TShellRunner::syntaxOk(shell, {"ScreenPP1( )", "{", "}"}, &error));
        }
        QString report;
        // shellCheckClean must report nothing for the same lines; the report is shown on failure.
        QVERIFY2(TShellRunner::shellCheckClean(expected, &report), qPrintable(report));
    }

    void generatedFunctionsParse_data()
    {
        QTest::addColumn<QList<Elem>>("elements");
        QTest::newRow("example") << kExample;
        // Joins, moves back after reads, a read starting row 2 and a caption with shell
        // metacharacters, all checked only for parsing.
        QTest::newRow("joins and reads")
            << QList<Elem>{{0, 0, 0, "Name:"}, {1, 0, 60, "NAME"}, {0, 0, 300, "ok"}, {1, 0, 400, "X"},
                           {1, 36, 0, "Y"}, {0, 36, 10, "after"}, {0, 72, 0, "it's (fine) & ; | $HOME"}};
        // Negative top and left; these rows expect no particular lines, only that the result
        // parses.
        QTest::newRow("negative positions") << QList<Elem>{{0, -40, -30, "a"}, {1, -40, 20, "B"}};
        // Blocks opened before an element and closed after it wrap exactly its lines.
        const QString attr = QStringLiteral("\\033[0");
        // Each element's before and after lines open and close a compound command, so any
        // misplaced user line makes the syntax check fail.
        QTest::newRow("user lines wrapping elements")
            << QList<Elem>{{0, 0, 0, "A", Colors::clWhite, Colors::clBlack, attr, {"if true; then"}, {"fi"}},
                           {1, 0, 50, "V", Colors::clWhite, Colors::clBlack, attr, {"while :; do"}, {"break", "done"}},
                           {0, 0, 90, "B", Colors::clWhite, Colors::clBlack, attr, {"case $V in", "*)"}, {";;", "esac"}},
                           {0, 0, 120, "C"},
                           {1, 36, 0, "W", Colors::clWhite, Colors::clBlack, attr, {"{"}, {"}"}}};
    }
    void generatedFunctionsParse()
    {
        QFETCH(QList<Elem>, elements);
        TmPage page;
        fill(page, elements);
        GenerateScreenCode(page, TKeyWords());
        // Wrapped in a screen box page as the project stores it.
        const QStringList lines = screenPage(page.PageCode);
        for (const QString &shell : TShellRunner::shells()) {
            QString error;
            QVERIFY2(TShellRunner::syntaxOk(shell, lines, &error), qPrintable(shell + ": " + error));
        }
        QString report;
        QVERIFY2(TShellRunner::shellCheckClean(lines, &report), qPrintable(report));
    }

    // A label joining a read's row is printed, never the read command.
    void labelAfterReadRuns_data()
    {
        QTest::addColumn<QString>("shell");
        // One row per shell TShellRunner lists.
        for (const QString &s : TShellRunner::shells())
            QTest::newRow(qPrintable(s)) << s;
    }
    void labelAfterReadRuns()
    {
        QFETCH(QString, shell);
        TmPage page;
        // Two reads on row 0 with a label between them: ok joins after NAME's read, and MORE after
        // ok.
        fill(page, {{0, 0, 0, "Name:"}, {1, 0, 60, "NAME"}, {0, 0, 300, "ok"}, {1, 0, 400, "MORE"}});
        GenerateScreenCode(page, TKeyWords());
        QTemporaryDir dir;
        QStringList script = screenPage(page.PageCode);
        // Calls the function with two answer lines on standard input, then prints both variables.
        script << "ScreenPP1 <<'EOF'" << "alice" << "bob" << "EOF" << "printf '[%s][%s]\\n' \"$NAME\" \"$MORE\"";
        QString output;
        QCOMPARE(TShellRunner::run(shell, script, dir.path(), &output), 0);
        QVERIFY2(output.contains(QStringLiteral("[alice][bob]")), qPrintable(output));
        // Real escape bytes, so printf turned the escapes into control codes: up one line and to
        // column 31 before ok.
        QVERIFY2(output.contains(QStringLiteral("\x1b[1A\x1b[31G\x1b[0;48;37mok")), qPrintable(output));
        // Neither the word read nor a literal \033 reaches the output.
        QVERIFY2(!output.contains(QStringLiteral("read")) && !output.contains(QStringLiteral("\\033")),
                 qPrintable(output));
    }

    // The user's lines run in place: before lines ahead of the element,
    // after lines once its read has read the answer.
    void printLinesRun_data()
    {
        QTest::addColumn<QString>("shell");
        for (const QString &s : TShellRunner::shells())
            QTest::newRow(qPrintable(s)) << s;
    }
    void printLinesRun()
    {
        QFETCH(QString, shell);
        const QString attr = QStringLiteral("\\033[0");
        // Each log line records which step ran and the values NAME and MORE had at that point,
        // each empty before its read.
        auto log = [](const char *what) { return QStringLiteral("echo \"%1 $NAME $MORE\" >> log").arg(QLatin1String(what)); };
        TmPage page;
        // ok's block runs only if NAME is alice, hidden's never does; MORE on row 1 logs after its
        // read.
        fill(page, {{0, 0, 0, "Name:", Colors::clWhite, Colors::clBlack, attr, {log("before label")}, {log("after label")}},
                    {1, 0, 60, "NAME", Colors::clWhite, Colors::clBlack, attr, {log("before read")}, {log("after read")}},
                    {0, 0, 300, "ok", Colors::clWhite, Colors::clBlack, attr, {"if [ \"$NAME\" = alice ]; then"}, {"fi"}},
                    {0, 0, 400, "hidden", Colors::clWhite, Colors::clBlack, attr, {"if false; then"}, {"fi"}},
                    {1, 18, 0, "MORE", Colors::clWhite, Colors::clBlack, attr, {}, {log("after more")}}});
        GenerateScreenCode(page, TKeyWords());
        QTemporaryDir dir;
        QStringList script = screenPage(page.PageCode);
        script << "ScreenPP1 <<'EOF'" << "alice" << "bob" << "EOF";
        QString output;
        QCOMPARE(TShellRunner::run(shell, script, dir.path(), &output), 0);
        QFile logFile(dir.filePath(QStringLiteral("log")));
        QVERIFY(logFile.open(QIODevice::ReadOnly));
        // Before NAME's read both variables are empty, leaving two trailing spaces; after it NAME
        // is alice; MORE's after line sees both answers.
        QCOMPARE(logFile.readAll(), QByteArray("before label  \nafter label  \nbefore read  \nafter read alice \n"
                                               "after more alice bob\n"));
        // ok printed because NAME is alice, after the move back to column 30 on the read's row.
        QVERIFY2(output.contains(QStringLiteral("\x1b[1A\x1b[31G\x1b[0;48;37mok")), qPrintable(output));
        // The label wrapped in if false is never printed.
        QVERIFY2(!output.contains(QStringLiteral("hidden")), qPrintable(output));
        QVERIFY2(!output.contains(QStringLiteral("read")) && !output.contains(QStringLiteral("\\033")),
                 qPrintable(output));
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TstScreenCode)
#include "tst_screencode.moc"
