/*
 * Builds screen pages from short tables of labels and read fields, runs each page's generated code
 * through ScreenPreview under dash and bash in an in-process terminal, and asks ScreenMatch to
 * compare the designed cells with the cells the terminal shows. fill() turns a table into page
 * elements, answers() turns its read fields into keystrokes, and runPreview() drives the session
 * from start to exit and reads the result back. One test expects no differences for every layout.
 * The other changes the page after it was drawn and checks which kinds of difference are reported,
 * both against the element and as stray cells.
 */
#include "AnsiCodes.h"
#include "ProjectEdit.h"
#include "ProjectModel.h"
#include "ScreenCode.h"
#include "ScreenElement.h"
#include "ScreenMatch.h"
#include "ScreenPage.h"
#include "ScreenPageFill.h"
#include "ScreenPreview.h"
#include "Settings.h"
#include "TerminalKeys.h"
#include "TerminalScreen.h"
#include "TerminalSession.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// One element of a designed screen: a label's text, or a read field's
// variable and the answer typed into it.
struct Designed {
    // Left counts 10 units per column and Top 18 per row.
    int tag, top, left;
    const char *caption;
    // Typed into a read field and followed by Enter; labels leave it null.
    const char *answer = nullptr;
    TColor fore = Colors::clWhite;
    TColor back = Colors::clBlack;
    bool bold = false, underline = false, blink = false, reverse = false;
};

using Screen = QList<Designed>;

void fill(TmPage &page, const Screen &screen, const TAnsiCodes &codes)
{
    for (const Designed &d : screen) {
        TmText *t = ScreenPageFill::addText(page, d.tag, d.top, d.left, QLatin1String(d.caption));
        t->fontColor = d.fore;
        t->Color = d.back;
        // The four flags become Field through BuildTextAttribute, using the same codes that the
        // test later passes to ScreenMatch.
        t->Field = ScreenCode::BuildTextAttribute(codes, d.bold, d.underline, d.blink, d.reverse);
    }
}

// Answers follow table order, each ended by Enter: readFields gives "alice<Enter>42<Enter>". A
// table with no read fields gives an empty string, so nothing is typed.
QString answers(const Screen &screen)
{
    QString keys;
    for (const Designed &d : screen) {
        if (d.tag == TmText::ReadField)
            keys += QLatin1String(d.answer) + QStringLiteral("<Enter>");
    }
    return keys;
}

} // namespace

Q_DECLARE_METATYPE(Screen)

// The designer's cells against the cells a terminal shows after running the
// screen's code in a real shell.
class TstScreenMatch : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;

    // Runs the page's preview; the session has ended when it returns true.
    bool runPreview(const QString &shell, TmPage &page, const QString &keys, TTerminalSession &session,
                    ScreenPreview::TResult *result)
    {
        // A fresh project with one Screen box supplies the box named ScreenPP1 that prepare() is
        // given.
        TProject project;
        const TKeyWords words;
        ProjectEdit::CreateBox(project, TBoxKind::Screen, 0, 0, words, false);
        // The plan's files live in this folder, which is deleted on return, so readResult() has to
        // run before that.
        QTemporaryDir dir;
        const ScreenPreview::TPlan plan =
            ScreenPreview::prepare(project, QStringLiteral("ScreenPP1"), page, {}, words, shell, dir.path());
        // Each failure below returns false and leaves result unset.
        if (!session.start(plan.program, plan.arguments, plan.folder))
            return false;
        QList<TerminalKeys::TStroke> strokes;
        QString error;
        if (!TerminalKeys::parse(keys, &strokes, &error))
            return false;
        // Waits until the terminal has been quiet for 100 ms, at most 5 s, so the screen is drawn
        // and the first read is waiting before any key arrives.
        session.waitForQuiet(100, 5000);
        TerminalKeys::typeInto(session, strokes);
        // The whole screen gets ten seconds to end; a read left without an answer makes this fail.
        if (!session.waitForFinished(10000))
            return false;
        *result = ScreenPreview::readResult(plan);
        return true;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // Set before any preview runs and kept for the whole process, so every row shares it.
        qputenv("KORVALEN_HOME", m_home.path().toLocal8Bit());
    }

    void designedIsShown_data()
    {
        QTest::addColumn<QString>("shell");
        QTest::addColumn<Screen>("screen");
        QTest::addColumn<QString>("values");
        // Top 396 and Left 790 put X on row 22, column 79.
        const Screen rows = {
            {0, 0, 300, "KORVALEN"},
            {0, 36, 20, "second row"},
            {0, 126, 0, "row seven"},
            {0, 396, 790, "X"}, // the last column
        };
        // Labels share rows with gaps between them; "far" ends at column 12 and "near" starts at
        // 13.
        const Screen joins = {
            {0, 18, 0, "Name:"},
            {0, 18, 60, "(first)"},
            {0, 18, 150, "then"},
            {0, 54, 100, "far"},
            {0, 54, 130, "near"}, // right after the one before
        };
        const Screen readFields = {
            {0, 0, 0, "Name:"},
            {1, 0, 100, "NAME", "alice"},
            {0, 36, 20, "Age:"},
            {1, 36, 100, "AGE", "42"},
            {0, 36, 300, "years"},
            {0, 72, 0, "done"},
        };
        const Screen colours = {
            {0, 0, 0, "red on black", nullptr, Colors::clRed, Colors::clBlack},
            {0, 18, 0, "yellow on blue", nullptr, Colors::clYellow, Colors::clBlue},
            {0, 36, 0, "black on white", nullptr, Colors::clBlack, Colors::clWhite},
            {0, 54, 10, "aqua on green", nullptr, Colors::clAqua, Colors::clGreen},
            {0, 54, 300, "fuchsia", nullptr, Colors::clFuchsia, Colors::clAqua},
            {0, 72, 0, "no code colour", nullptr, Colors::clGray, Colors::clSilver},
        };
        // ANSWER is the only read field, so "yes" is the only text typed.
        const Screen attributes = {
            {0, 0, 0, "bold", nullptr, Colors::clWhite, Colors::clBlack, true},
            {0, 0, 100, "under", nullptr, Colors::clGreen, Colors::clBlack, false, true},
            {0, 18, 0, "blink", nullptr, Colors::clWhite, Colors::clRed, false, false, true},
            {0, 18, 100, "reverse", nullptr, Colors::clBlue, Colors::clWhite, false, false, false, true},
            {0, 36, 0, "all four", nullptr, Colors::clYellow, Colors::clBlack, true, true, true, true},
            {1, 36, 200, "ANSWER", "yes"},
        };
        // The newline after the last row would scroll the screen up.
        const Screen lastRow = {{0, 0, 0, "top"}, {0, 414, 0, "bottom"}, {0, 414, 790, "Z"}};
        // The later label covers the earlier one, as in the designer.
        const Screen overlapping = {{0, 18, 100, "far"}, {0, 18, 110, "near"}, {0, 18, 90, "x"}};
        // Every layout runs under both shells.
        for (const char *shell : {"dash", "bash"}) {
            const QString s = QLatin1String(shell);
            QTest::addRow("%s rows", shell) << s << rows << "status 0";
            QTest::addRow("%s joins", shell) << s << joins << "status 0";
            QTest::addRow("%s read fields", shell) << s << readFields << "status 0; NAME=alice; AGE=42";
            QTest::addRow("%s colours", shell) << s << colours << "status 0";
            QTest::addRow("%s attributes", shell) << s << attributes << "status 0; ANSWER=yes";
            QTest::addRow("%s label on the last row", shell) << s << lastRow << "status 0";
            QTest::addRow("%s overlapping labels", shell) << s << overlapping << "status 0";
        }
    }
    void designedIsShown()
    {
        QFETCH(QString, shell);
        QFETCH(Screen, screen);
        QFETCH(QString, values);
        const TAnsiCodes codes = TAnsiCodes::load();
        TmPage page;
        fill(page, screen, codes);
        // The terminal takes the page's own size, so labels on the last row or column land on the
        // terminal's edge.
        TTerminalSession session(page.columns, page.rows);
        ScreenPreview::TResult result;
        QVERIFY(runPreview(shell, page, answers(screen), session, &result));
        // summary() joins the status and the read variables, e.g. "status 0; NAME=alice; AGE=42".
        QCOMPARE(result.summary(), values);
        // Checks that the page produced cells at all; compare() is given the page and the codes,
        // not this list.
        const QList<ScreenMatch::TDesignedCell> designed = ScreenMatch::designedCells(page, codes);
        QVERIFY(!designed.isEmpty());
        QStringList differences;
        for (const auto &d : ScreenMatch::compare(page, codes, *session.screen()))
            differences << d.describe();
        // On failure, prints every difference followed by the terminal's text.
        QVERIFY2(differences.isEmpty(),
                 qPrintable(differences.join('\n') + "\n" + session.screen()->textSnapshot().join('\n')));
    }

    // The comparison sees a label that would print elsewhere, or otherwise.
    void differencesAreFound_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<QStringList>("what");
        QTest::addColumn<QStringList>("strays");
        // Its last cell lands where nothing was printed: no colours there
        // either; its first place shows text and colour nobody designed.
        QTest::newRow("moved right") << 0 << QStringList{"text", "foreground", "background"}
                                     << QStringList{"text", "background"};
        QTest::newRow("other colour") << 1 << QStringList{"foreground"} << QStringList{};
        QTest::newRow("made bold") << 2 << QStringList{"bold"} << QStringList{};
        // What the terminal shows is now nowhere designed.
        QTest::newRow("off the page") << 3 << QStringList{"place"} << QStringList{"text", "background"};
    }
    void differencesAreFound()
    {
        QFETCH(int, change);
        QFETCH(QStringList, what);
        QFETCH(QStringList, strays);
        const TAnsiCodes codes = TAnsiCodes::load();
        TmPage page;
        // Hello at Left 50, Top 18 is drawn on row 1, columns 5 to 9.
        fill(page, {{0, 18, 50, "Hello", nullptr, Colors::clYellow, Colors::clBlue}}, codes);
        TTerminalSession session(page.columns, page.rows);
        ScreenPreview::TResult result;
        QVERIFY(runPreview(QStringLiteral("dash"), page, {}, session, &result));
        // The page and the screen must match before the change, so every difference found below
        // comes from the change.
        QVERIFY(ScreenMatch::compare(page, codes, *session.screen()).isEmpty());
        // The designer changes the page after the terminal drew it.
        TmText *t = page.texts().front();
        // Change 0 shifts Hello to columns 6 to 10, 1 turns it red, 2 makes it bold, and 3 sets
        // Top to row 30, off the page.
        if (change == 0)
            t->Left += 10;
        else if (change == 1)
            t->fontColor = Colors::clRed;
        else if (change == 2)
            t->Field = ScreenCode::BuildTextAttribute(codes, true, false, false, false);
        else
            t->Top = 18 * 30;
        const QList<ScreenMatch::TDifference> found = ScreenMatch::compare(page, codes, *session.screen());
        QVERIFY(!found.isEmpty());
        QSet<QString> kinds, strayKinds;
        for (const auto &d : found) {
            // A difference with no element name is a stray: a terminal cell that shows something
            // no designed cell accounts for.
            if (d.element.isEmpty()) {
                strayKinds.insert(d.what);
                // The label was printed at row 1, columns 5 to 9.
                QVERIFY2(d.row == 1 && d.column >= 5 && d.column < 10, qPrintable(d.describe()));
            } else {
                kinds.insert(d.what);
                QCOMPARE(d.element, t->Name);
            }
        }
        // Both sets must match exactly, so a missing kind fails as surely as an extra one.
        QCOMPARE(kinds, QSet<QString>(what.begin(), what.end()));
        QCOMPARE(strayKinds, QSet<QString>(strays.begin(), strays.end()));
    }
};

QTEST_GUILESS_MAIN(TstScreenMatch)
#include "tst_screenmatch.moc"
