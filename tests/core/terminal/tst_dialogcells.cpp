/*
 * Checks that the dialog designer's `render` print and the live `preview` print of the same widget
 * agree cell for cell. initTestCase writes every case from cases() into one dialog page of a
 * single project. renderMatchesDialog_data gets each widget's name by repeating the same addWidget
 * calls on an empty page, so both must walk cases() in the same order. Each row runs the
 * command-line tool twice through cli(), turns both `--ansi` prints back into TTerminalScreen
 * cells with cells(), and compares them with differ() or, for widgets whose contents vary, with
 * boxDiffers(). Two more tests cover a plain text screen and whiptail projects fed texts full of
 * shell syntax.
 */
#include "CliRunner.h"
#include "DialogCells.h"
#include "DialogLayout.h"
#include "DialogWidget.h"
#include "ColorText.h"
#include "ScreenElement.h"
#include "ScreenLayout.h"
#include "ScreenPage.h"
#include "ScreenPageFill.h"
#include "TerminalScreen.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

// The dialog designer's cells against the real dialog's: `korvalen-cli
// render` and `korvalen-cli preview` (no keys) of the same widget must show
// the same characters in the same colours on every cell.
class TstDialogCells : public QObject
{
    Q_OBJECT

private:
    // Holds every project, written file and the home folder for the whole run, and cli() runs the
    // tool inside it, so files made by one test, such as the per-class whiptail projects, stay
    // visible to later rows.
    QTemporaryDir m_dir;

    // One dialog widget to build and compare; its place in cases() matters because widget names
    // follow the order of creation.
    struct TCase {
        // Row label in the test output; the terminal size is added after it.
        const char *name;
        // Class name handed to ScreenPageFill::addWidget.
        const char *className;
        // Fills the new widget; folder is the temporary folder's path, where the file-based cases
        // write the file they show.
        std::function<void(TLinDialog &, const QString &folder)> setUp;
        // Every cell; else the box's rectangle and its edges alone (what it
        // holds depends on the clock or on the folders where it runs).
        bool full = true;
        // Also on a larger terminal.
        bool larger = true;
    };

    // Position and size in cells.
    static void place(TLinDialog &w, int row, int column, int rows, int columns)
    {
        // Worked example: place(w, 2, 2, 14, 29) gives Top 36, Left 24, Height 261 and Width 293,
        // with each row spanning 18 units and each column 10.
        w.Top = row * 18;
        w.Left = column * 10 + 4; // a position inside the cell counts as its cell
        w.Height = rows * 18 + 9;
        w.Width = columns * 10 + 3;
    }

    static const QList<TCase> &cases()
    {
        // Built once on the first call and shared by initTestCase and renderMatchesDialog_data;
        // adding, removing or reordering entries changes which name each row looks up, so both
        // must always see this same list.
        static const QList<TCase> all = {
            {"menu", "TMenuDialog",
             [](TLinDialog &w, const QString &) {
                 place(w, 2, 2, 14, 29);
                 w.DialogText = {"Pick one"};
                 // Tags come first, then the item texts, paired by position.
                 ScreenPageFill::setItems(w, {"full", "etc", "b"}, {"Full backup", "/etc configs", "Other"});
             }},
            {"menu wrapped text", "TMenuDialog",
             [](TLinDialog &w, const QString &) {
                 place(w, 3, 10, 12, 24);
                 w.Title = "Backups";
                 // Forty characters in a 24-column box, so the text has to wrap over rows.
                 w.DialogText = {"Pick one of these many things please now"};
                 ScreenPageFill::setItems(w, {"1", "2"}, {"One", "Two"});
             }},
            {"menu longer than its list", "TMenuDialog",
             [](TLinDialog &w, const QString &) {
                 place(w, 4, 4, 10, 30);
                 // Six items in a 10-row box, so not all of them fit at once.
                 ScreenPageFill::setItems(w, {"a", "b", "c", "d", "e", "f"},
                                          {"Alpha", "Beta", "Gamma", "Delta", "Epsilon", "Zeta"});
             }},
            {"menu CJK", "TMenuDialog",
             [](TLinDialog &w, const QString &) {
                 // Wide CJK characters take two cells each, which tests that both prints keep the
                 // same column alignment.
                 place(w, 1, 0, 12, 36);
                 w.Title = QString::fromUtf8("日本語");
                 w.DialogText = {QString::fromUtf8("項目を選んでください")};
                 ScreenPageFill::setItems(w, {"jp", "en"}, {QString::fromUtf8("日本語の項目"), "English"});
             }},
            {"menu empty title", "TMenuDialog",
             [](TLinDialog &w, const QString &) {
                 // Column 30 plus 40 columns ends at column 70, still inside an 80-column
                 // terminal.
                 place(w, 0, 30, 9, 40);
                 w.Title.clear();
                 // Both title fields are cleared, so the box is drawn with no title at all.
                 w.MainTitle.clear();
                 ScreenPageFill::setItems(w, {"x"}, {"Only item"});
             }},
            {"menu item dialog cuts", "TMenuDialog",
             [](TLinDialog &w, const QString &) {
                 place(w, 2, 2, 10, 26);
                 // The first item text is longer than the 26-column box, so both prints must cut
                 // it at the same cell.
                 ScreenPageFill::setItems(w, {"a", "b"}, {"An item text far too long for this box", "Short"});
             }},
            {"check list", "TCheckListDialog",
             [](TLinDialog &w, const QString &) {
                 place(w, 3, 5, 12, 30);
                 w.DialogText = {"Pick"};
                 // A third list gives each item's state as "1" or "0".
                 ScreenPageFill::setItems(w, {"etc", "home", "x"}, {"/etc configs", "Homes", "Third"}, {"1", "0", "1"});
             }},
            {"check list two lines", "TCheckListDialog",
             [](TLinDialog &w, const QString &) {
                 place(w, 1, 1, 10, 30);
                 // Two separate DialogText lines rather than one wrapped line.
                 w.DialogText = {"one", "two"};
                 ScreenPageFill::setItems(w, {"a", "b", "c"}, {"x", "y", "z"}, {"1", "0", "0"});
             }},
            {"radio list", "TRadioBoxDialog",
             [](TLinDialog &w, const QString &) {
                 place(w, 1, 1, 9, 30);
                 w.DialogText = {"Pick"};
                 // Only one item is set to "1", as a radio list holds a single choice.
                 ScreenPageFill::setItems(w, {"a", "b", "c", "d"}, {"Alpha", "Beta", "Gamma", "Delta"},
                                          {"0", "1", "0", "0"});
             }},
            {"text box", "TTextBoxDialog",
             [](TLinDialog &w, const QString &folder) {
                 place(w, 2, 6, 8, 30);
                 w.Title = "T";
                 const QString file = folder + "/shown.txt";
                 // The file is written before setFileText reads it; qFatal stops the whole run,
                 // since every row depends on the page built in initTestCase.
                 if (!TestFiles::writeFile(file, "line one\nline two\n"))
                     qFatal("cannot write %s", qPrintable(file));
                 w.setFileText(file);
             }},
            {"yes/no", "TYesNoDialog",
             [](TLinDialog &w, const QString &) {
                 place(w, 3, 5, 8, 30);
                 w.DialogText = {"Sure?"};
             }},
            {"yes/no wide", "TYesNoDialog",
             [](TLinDialog &w, const QString &) {
                 // Row 10 plus 7 rows reaches row 16, and column 20 plus 44 columns reaches column
                 // 64.
                 place(w, 10, 20, 7, 44);
                 w.Title = QString::fromUtf8("確認");
                 // CJK and ASCII in one line, so wrapping must count mixed widths the same way.
                 w.DialogText = {QString::fromUtf8("続けますか? Shall we go on with it")};
             }},
            {"message", "TMsgDialog",
             [](TLinDialog &w, const QString &) {
                 // Column 40 plus 35 columns reaches column 75, near the right edge.
                 place(w, 5, 40, 9, 35);
                 w.DialogText = {"A message long enough to be wrapped over several rows of the box"};
             }},
            {"message empty title", "TMsgDialog",
             [](TLinDialog &w, const QString &) {
                 // The smallest box here, 6 rows by 20 columns against the left edge.
                 place(w, 12, 0, 6, 20);
                 w.Title.clear();
                 w.DialogText = {"Hello"};
             }},
            // The buttons follow the widget's own labels, extra and help
            // buttons, no Cancel, and the default button.
            {"menu own buttons", "TMenuDialog",
             [](TLinDialog &w, const QString &) {
                 // Sixty columns leave room for OK, Cancel, extra and help buttons on one row.
                 place(w, 2, 2, 12, 60);
                 ScreenPageFill::setItems(w, {"a", "b"}, {"one", "two"});
                 w.setOption(TDialogOptionId::OkLabel, "Go");
                 w.setOption(TDialogOptionId::CancelLabel, "Back out");
                 w.setOption(TDialogOptionId::ExtraButton, true);
                 w.setOption(TDialogOptionId::ExtraLabel, "More");
                 w.setOption(TDialogOptionId::HelpButton, true);
             }},
            {"menu no cancel, default help", "TMenuDialog",
             [](TLinDialog &w, const QString &) {
                 place(w, 1, 4, 10, 50);
                 ScreenPageFill::setItems(w, {"a"}, {"one"});
                 w.setOption(TDialogOptionId::NoCancel, true);
                 w.setOption(TDialogOptionId::HelpButton, true);
                 // The default button is named by the string "help", so both prints must agree on
                 // which button is the default.
                 w.setOption(TDialogOptionId::DefaultButton, "help");
             }},
            {"yes/no own labels, default no", "TYesNoDialog",
             [](TLinDialog &w, const QString &) {
                 place(w, 3, 5, 8, 40);
                 w.setOption(TDialogOptionId::YesLabel, "Sure");
                 // A label mixing Latin and CJK, so the button widths depend on cell counts, not
                 // character counts.
                 w.setOption(TDialogOptionId::NoLabel, QString::fromUtf8("Nie wiem 日本"));
                 w.setOption(TDialogOptionId::DefaultButton, "no");
             }},
            {"yes/no help and extra", "TYesNoDialog",
             [](TLinDialog &w, const QString &) {
                 place(w, 3, 5, 8, 50);
                 w.setOption(TDialogOptionId::ExtraButton, true);
                 w.setOption(TDialogOptionId::HelpButton, true);
             }},
            {"message own label and extra", "TMsgDialog",
             [](TLinDialog &w, const QString &) {
                 place(w, 5, 10, 8, 40);
                 w.setOption(TDialogOptionId::OkLabel, "Go");
                 // Differs from the next case only by the extra button, so the button row is
                 // compared with and without it.
                 w.setOption(TDialogOptionId::ExtraButton, true);
             }},
            {"message own label", "TMsgDialog",
             [](TLinDialog &w, const QString &) {
                 place(w, 5, 10, 8, 40);
                 w.setOption(TDialogOptionId::OkLabel, "Go");
             }},
            {"info", "TInfoDialog",
             [](TLinDialog &w, const QString &) {
                 place(w, 4, 8, 6, 28);
                 w.DialogText = {"Working, please wait"};
             }},
            {"input", "TInputDialog",
             [](TLinDialog &w, const QString &) {
                 // The trailing true, false sets full and clears larger, so every cell is
                 // compared, but only at 80x24.
                 place(w, 3, 5, 8, 40);
                 w.DialogText = {"Host name"};
                 // Preset value placed in the input field.
                 w.IniText = "backup.example.org";
             },
             true, false},
            {"input small", "TInputDialog",
             [](TLinDialog &w, const QString &) {
                 place(w, 10, 30, 7, 24);
                 w.Title.clear();
                 w.DialogText = {"Name?"};
             },
             true, false},
            {"password", "TPasswordDialog",
             [](TLinDialog &w, const QString &) {
                 place(w, 2, 2, 9, 36);
                 w.DialogText = {"Password"};
                 w.IniText = "secret";
             },
             true, false},
            {"password insecure", "TPasswordDialog",
             [](TLinDialog &w, const QString &) {
                 place(w, 4, 10, 8, 40);
                 w.DialogText = {"Password"};
                 w.IniText = "secret";
                 // Same texts as "password" with Insecure on, so the two field displays are each
                 // compared.
                 w.setOption(TDialogOptionId::Insecure, true);
             },
             true, false},
            {"gauge", "TGaugeDialog",
             [](TLinDialog &w, const QString &) {
                 place(w, 3, 5, 8, 40);
                 w.DialogText = {"Copying"};
                 // A nonzero percent, so a part-filled bar is compared.
                 w.setOption(TDialogOptionId::Percent, 42);
                 w.setOption(TDialogOptionId::Command, "sleep 5");
             },
             true, false},
            {"gauge empty", "TGaugeDialog",
             [](TLinDialog &w, const QString &) {
                 place(w, 8, 20, 7, 30);
                 // No text and no percent; only the command is set.
                 w.setOption(TDialogOptionId::Command, "sleep 5");
             },
             true, false},
            {"range", "TRangeBoxDialog",
             [](TLinDialog &w, const QString &) {
                 place(w, 3, 5, 9, 40);
                 w.DialogText = {"Level"};
                 w.setOption(TDialogOptionId::RangeValue, 30);
             },
             true, false},
            {"range few values", "TRangeBoxDialog",
             [](TLinDialog &w, const QString &) {
                 place(w, 3, 5, 9, 40);
                 w.setOption(TDialogOptionId::RangeMin, 5);
                 w.setOption(TDialogOptionId::RangeMax, 20);
                 // Range 5 to 20 holds 16 values, and 7 sits near its low end.
                 w.setOption(TDialogOptionId::RangeValue, 7);
             },
             true, false},
            {"time", "TTimeBoxDialog",
             [](TLinDialog &w, const QString &) {
                 place(w, 3, 5, 10, 40);
                 w.DialogText = {"Time"};
                 w.setOption(TDialogOptionId::Hour, 12);
                 w.setOption(TDialogOptionId::Minute, 34);
                 // Hour, minute and second all differ, so a mixed-up field order would show in the
                 // cells.
                 w.setOption(TDialogOptionId::Second, 56);
             },
             true, false},
            {"calendar", "TCalendarDialog",
             [](TLinDialog &w, const QString &) {
                 place(w, 1, 5, 19, 40);
                 w.DialogText = {"Pick a date"};
                 // Day 13 cannot be a month number, so a swapped day and month would be visible.
                 w.setOption(TDialogOptionId::Day, 13);
                 w.setOption(TDialogOptionId::Month, 12);
                 w.setOption(TDialogOptionId::Year, 2026);
             },
             true, false},
            {"pause", "TPauseDialog",
             [](TLinDialog &w, const QString &) {
                 place(w, 3, 5, 9, 40);
                 w.DialogText = {"Waiting"};
                 // The trailing false, false limits this case to the box-only check at 80x24.
                 w.setOption(TDialogOptionId::Seconds, 20);
             },
             false, false},
            {"file", "TFSelectDialog",
             [](TLinDialog &w, const QString &folder) {
                 place(w, 2, 5, 16, 50);
                 // A trailing slash starts the selector inside the temporary folder, whose listing
                 // depends on where the run happens.
                 w.IniText = folder + "/";
             },
             false, false},
            {"folder", "TDSelectDialog",
             [](TLinDialog &w, const QString &folder) {
                 place(w, 2, 5, 14, 44);
                 w.IniText = folder + "/";
             },
             false, false},
            {"edit", "TEditBoxDialog",
             [](TLinDialog &w, const QString &folder) {
                 place(w, 3, 5, 10, 40);
                 const QString file = folder + "/edited.txt";
                 if (!TestFiles::writeFile(file, "line one\nline two\n"))
                     qFatal("cannot write %s", qPrintable(file));
                 w.setFileText(file);
             },
             true, false},
            {"edit longer than the box", "TEditBoxDialog",
             [](TLinDialog &w, const QString &folder) {
                 place(w, 2, 8, 10, 44);
                 QByteArray lines;
                 for (int i = 1; i <= 30; ++i)
                     lines += "line " + QByteArray::number(i) + "\n";
                 const QString file = folder + "/long.txt";
                 if (!TestFiles::writeFile(file, lines))
                     qFatal("cannot write %s", qPrintable(file));
                 w.setFileText(file);
             },
             true, false},
            {"edit hostile lines", "TEditBoxDialog",
             [](TLinDialog &w, const QString &folder) {
                 place(w, 1, 2, 12, 40);
                 const QString file = folder + "/hostile.txt";
                 // A long line, a doubled CJK line, a tab, shell-like text and an empty line, each
                 // of which both prints must lay out alike.
                 if (!TestFiles::writeFile(file, QString::fromUtf8("short\nA line that is much longer than the box is wide\n"
                                                                   "日本語のテキスト行です。日本語のテキスト行です。\n"
                                                                   "\ttab $(ls) *\n\nlast\n")
                                                     .toUtf8()))
                     qFatal("cannot write %s", qPrintable(file));
                 w.setFileText(file);
             },
             true, false},
            {"edit empty file", "TEditBoxDialog",
             [](TLinDialog &w, const QString &folder) {
                 place(w, 4, 20, 8, 30);
                 const QString file = folder + "/empty.txt";
                 // Writes a zero-length file.
                 if (!TestFiles::writeFile(file, ""))
                     qFatal("cannot write %s", qPrintable(file));
                 w.setFileText(file);
             },
             true, false},
            {"tail", "TTailBoxDialog",
             [](TLinDialog &w, const QString &folder) {
                 place(w, 3, 5, 10, 40);
                 const QString file = folder + "/tailed.txt";
                 if (!TestFiles::writeFile(file, "line one\nline two\n"))
                     qFatal("cannot write %s", qPrintable(file));
                 w.setFileText(file);
             },
             true, false},
            {"program", "TProgramBoxDialog",
             [](TLinDialog &w, const QString &) {
                 place(w, 3, 5, 10, 40);
                 w.DialogText = {"Output"};
                 // Set up like the "progress" case, so the two classes are compared under the same
                 // input.
                 w.setOption(TDialogOptionId::Command, "sleep 5");
             },
             true, false},
            {"progress", "TProgressBoxDialog",
             [](TLinDialog &w, const QString &) {
                 place(w, 3, 5, 10, 40);
                 w.DialogText = {"Output"};
                 w.setOption(TDialogOptionId::Command, "sleep 5");
             },
             true, false},
        };
        return all;
    }

    CliRunner::TRun cli(const QStringList &args)
    {
        // Runs the tool whose path KORVALEN_CLI holds, passing the temporary folder and its home
        // subfolder, which initTestCase creates before any call.
        return CliRunner::run(QStringLiteral(KORVALEN_CLI), args, m_dir.path(), m_dir.filePath(QStringLiteral("home")));
    }

    // The screen part of a `--ansi` print, back into cells.
    static std::unique_ptr<TTerminalScreen> cells(const QString &printed, int columns, int rows)
    {
        // The screen takes the caller's size, which must match the `--size` given to the tool.
        auto screen = std::make_unique<TTerminalScreen>(columns, rows);
        const QStringList lines = printed.split(QLatin1Char('\n'));
        // "\x1b[row;1H" moves the cursor to the first column of that 1-based row, so each printed
        // line starts on its own row whatever the previous one left behind; lines past rows are
        // ignored.
        for (int row = 0; row < rows && row < lines.size(); ++row)
            screen->feed(QStringLiteral("\x1b[%1;1H").arg(row + 1).toUtf8() + lines[row].toUtf8());
        return screen;
    }

    // The box: the cells in the box's colour, and the characters on its edges.
    static QString boxDiffers(const QString &render, const QString &preview, int columns, int rows)
    {
        const auto designed = cells(render, columns, rows);
        const auto terminal = cells(preview, columns, rows);
        // The box is the bounding rectangle of every cell with background index 7; QRect's |=
        // grows a null rectangle to cover each cell, so cells at column 5 row 3 and column 34 row
        // 10 give 5,3 30x8.
        const auto boxOf = [columns, rows](const TTerminalScreen &s) {
            QRect box;
            for (int row = 0; row < rows; ++row) {
                for (int column = 0; column < columns; ++column) {
                    if (s.cell(row, column).backgroundIndex == 7)
                        box |= QRect(column, row, 1, 1);
                }
            }
            return box;
        };
        const QRect d = boxOf(*designed);
        const QRect t = boxOf(*terminal);
        const QString pictures = QStringLiteral("\n--- shown:\n") + terminal->textSnapshot().join(QLatin1Char('\n'))
                                 + QStringLiteral("\n--- designed:\n") + designed->textSnapshot().join(QLatin1Char('\n'));
        // An empty shown box also fails, so a preview with no box cannot pass by matching an empty
        // designed box.
        if (d != t || t.isEmpty())
            return QStringLiteral("designed box %1,%2 %3x%4, shown %5,%6 %7x%8")
                       .arg(d.left()).arg(d.top()).arg(d.width()).arg(d.height())
                       .arg(t.left()).arg(t.top()).arg(t.width()).arg(t.height())
                   + pictures;
        QStringList differences;
        // QRect's bottom() and right() are inclusive, hence the <= loops; only the rectangle's
        // outer ring is checked, and only its characters, not its colours or its inside.
        for (int row = t.top(); row <= t.bottom(); ++row) {
            for (int column = t.left(); column <= t.right(); ++column) {
                const bool edge = row == t.top() || row == t.bottom() || column == t.left() || column == t.right();
                if (edge && designed->cell(row, column).text != terminal->cell(row, column).text)
                    differences << QStringLiteral("row %1 column %2").arg(row).arg(column);
            }
        }
        // Empty when every edge character agrees; otherwise each differing cell, followed by both
        // screens as text.
        return differences.isEmpty() ? QString() : differences.join(QLatin1Char('\n')) + pictures;
    }

    // Where the two prints differ, cell by cell; empty when they agree.
    static QString differ(const QString &render, const QString &preview, int columns, int rows)
    {
        const auto designed = cells(render, columns, rows);
        const auto terminal = cells(preview, columns, rows);
        QStringList differences;
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                const TTerminalCell d = designed->cell(row, column);
                const TTerminalCell t = terminal->cell(row, column);
                // A blank's foreground and boldness show nowhere.
                const bool glyph = !t.text.trimmed().isEmpty() || !d.text.trimmed().isEmpty();
                // Text, background and reverse always count; foreground and bold count only when
                // either cell holds a visible character, so a space with foreground 3 against 7
                // passes while an 'A' does not.
                if (d.text != t.text || d.backgroundIndex != t.backgroundIndex || d.reverse != t.reverse
                    || (glyph && (d.foregroundIndex != t.foregroundIndex || d.bold != t.bold)))
                    differences << QStringLiteral("row %1 column %2: designed '%3' %4/%5%6, shown '%7' %8/%9%10")
                                       .arg(row)
                                       .arg(column)
                                       .arg(d.text)
                                       .arg(d.foregroundIndex)
                                       .arg(d.backgroundIndex)
                                       .arg(d.bold ? "b" : "")
                                       .arg(t.text)
                                       .arg(t.foregroundIndex)
                                       .arg(t.backgroundIndex)
                                       .arg(t.bold ? "b" : "");
            }
        }
        if (differences.isEmpty())
            return QString();
        // Counts every difference but lists only the first 12, followed by both screens as plain
        // text.
        return QStringLiteral("%1 cells differ:\n").arg(differences.size())
               + differences.mid(0, 12).join(QLatin1Char('\n')) + QStringLiteral("\n--- shown:\n")
               + terminal->textSnapshot().join(QLatin1Char('\n')) + QStringLiteral("\n--- designed:\n")
               + designed->textSnapshot().join(QLatin1Char('\n'));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Every later path is built from m_dir, so nothing can run without it.
        QVERIFY(m_dir.isValid());
        // The home folder must exist before the first cli() call.
        QDir(m_dir.path()).mkpath(QStringLiteral("home"));
        const CliRunner::TRun made = cli({"new", "P.krv", "dialog"});
        QCOMPARE(made.code, 0);
        TmPage page;
        // Every case goes on one page in cases() order, and setUp gets the temporary folder's
        // path.
        for (const TCase &c : cases())
            c.setUp(ScreenPageFill::addWidget(page, QLatin1String(c.className)), m_dir.path());
        // Saved under ScreenDialogPP1, the dialog name that every renderMatchesDialog row passes
        // to the tool.
        DialogLayout::SaveDialogLayout(m_dir.filePath(QStringLiteral("P.krv")), QStringLiteral("ScreenDialogPP1"), page);
    }

    void renderMatchesDialog_data()
    {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("full");
        TmPage names;
        for (const TCase &c : cases()) {
            // A fresh page repeats the same addWidget calls in the same order without running
            // setUp, relying on the names depending only on that order, so they match those saved
            // in initTestCase.
            const QString name = ScreenPageFill::addWidget(names, QLatin1String(c.className)).Name;
            // Every case runs at 80x24; 100x30 is added only when larger is set.
            QTest::addRow("%s 80x24", c.name) << name << 80 << 24 << c.full;
            if (c.larger)
                QTest::addRow("%s 100x30", c.name) << name << 100 << 30 << c.full;
        }
    }
    void renderMatchesDialog()
    {
        QFETCH(QString, widget);
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(bool, full);
        const QStringList common{"P.krv", "ScreenDialogPP1", widget, "--ansi", "--size",
                                 QStringLiteral("%1x%2").arg(columns).arg(rows)};
        const CliRunner::TRun rendered = cli(QStringList{"render"} + common);
        // render must print nothing on stderr; preview's stderr is not checked.
        QCOMPARE(rendered.err, QString());
        QCOMPARE(rendered.code, 0);
        const CliRunner::TRun shown = cli(QStringList{"preview"} + common);
        QCOMPARE(shown.code, 0);
        // The preview print must contain a line holding only "--"; if it doesn't, the whole print
        // becomes the failure message.
        QVERIFY2(shown.out.contains(QStringLiteral("\n--\n")), qPrintable(shown.out));

        // full picks the cell-by-cell check; otherwise only the box rectangle and its edges are
        // compared.
        const QString differences = full ? differ(rendered.out, shown.out, columns, rows)
                                         : boxDiffers(rendered.out, shown.out, columns, rows);
        QVERIFY2(differences.isEmpty(), qPrintable(differences));
    }

    // A text screen: its labels as the shell prints them while the screen
    // waits for its read field.
    void textScreenMatches()
    {
        // A separate screen project, so the dialog project P.krv is left as initTestCase saved it.
        QCOMPARE(cli({"new", "T.krv", "screen"}).code, 0);
        TmPage page;
        TmText *texts[] = {
            ScreenPageFill::addText(page, 0, 0, 300, QStringLiteral("KORVALEN")),
            ScreenPageFill::addText(page, 0, 36, 20, QString::fromUtf8("名前:")),
            ScreenPageFill::addText(page, 1, 36, 100, QStringLiteral("NAME")),
        };
        for (TmText *t : texts)
            t->initNewElement();
        page.texts()[1]->fontColor = Colors::clYellow;
        // Yellow on blue for the second entry of texts(), so colour handling is compared as well
        // as characters.
        page.texts()[1]->Color = Colors::clBlue;
        ScreenLayout::SaveScreenLayout(m_dir.filePath(QStringLiteral("T.krv")), QStringLiteral("ScreenPP1"), page);
        // No --size is given, so both prints are compared as 80x24.
        const QStringList common{"T.krv", "ScreenPP1", "--ansi"};
        const CliRunner::TRun rendered = cli(QStringList{"render"} + common);
        QCOMPARE(rendered.code, 0);
        const CliRunner::TRun shown = cli(QStringList{"preview"} + common);
        QCOMPARE(shown.code, 0);
        const QString differences = differ(rendered.out, shown.out, 80, 24);
        QVERIFY2(differences.isEmpty(), qPrintable(differences));
        // Guards against both prints being empty, which would let differ agree with nothing shown.
        QVERIFY(rendered.out.contains(QStringLiteral("KORVALEN")));
    }

    // A project that calls whiptail: hostile texts in every part a user
    // types show as typed, cell for cell, under dash and bash, and run
    // nothing.
    void whiptailShowsTextsAsTyped_data()
    {
        QTest::addColumn<QString>("shell");
        QTest::addColumn<QString>("className");
        // Two shells by six classes make twelve rows.
        for (const char *shell : {"dash", "bash"})
            for (const char *c : {"TMsgDialog", "TYesNoDialog", "TMenuDialog", "TCheckListDialog", "TInputDialog",
                                  "TGaugeDialog"})
                QTest::addRow("%s %s", shell, c) << QString::fromLatin1(shell) << QString::fromLatin1(c);
    }
    void whiptailShowsTextsAsTyped()
    {
        QFETCH(QString, shell);
        QFETCH(QString, className);
        const QString project = QStringLiteral("W%1.krv").arg(className);
        // One project per class, built on the dash row and reused by the bash row that follows.
        if (!QFile::exists(m_dir.filePath(project))) {
            QCOMPARE(cli({"new", project, "dialog"}).code, 0);
            // Switches the project to whiptail before the layout is saved.
            QCOMPARE(cli({"regen", project, "--dialog-program", "whiptail"}).code, 0);
            TmPage page;
            TLinDialog &w = ScreenPageFill::addWidget(page, className);
            place(w, 3, 5, 14, 60);
            // Quotes, command substitutions, backticks, $HOME, a backslash escape, a percent sign,
            // CJK and an emoji: texts a shell or a printf-style tool could change if they were not
            // passed through as typed.
            w.Title = QString::fromUtf8("it's \"$(touch ran)\" 日本");
            w.DialogText = {QString::fromUtf8("`touch ran` $HOME \\c 100% 😀"), QStringLiteral("'; touch ran; '")};
            w.IniText = QStringLiteral("$(touch ran) * `id`");
            // Items are set only for classes that hold them.
            if (w.hasItems())
                ScreenPageFill::setItems(w, {"$(touch ran)", "a'b"}, {QString::fromUtf8("`id` 日本語"), "\"q\" *"},
                                         {"1", "0"});
            DialogLayout::SaveDialogLayout(m_dir.filePath(project), QStringLiteral("ScreenDialogPP1"), page);
            // Regenerated after the layout is saved, so the project is rebuilt from the page with
            // these texts.
            QCOMPARE(cli({"regen", project}).code, 0);
        }
        QVERIFY(TestFiles::writeFile(m_dir.filePath(QStringLiteral("home/KRV.ini")),
                                     "[RunShell]\nProgram=" + shell.toUtf8() + "\n"));
        const QStringList common{project, "ScreenDialogPP1", "--ansi", "--size", "80x24"};
        const CliRunner::TRun rendered = cli(QStringList{"render"} + common);
        QCOMPARE(rendered.code, 0);
        const CliRunner::TRun shown = cli(QStringList{"preview"} + common);
        // Removed right after preview and before any QCOMPARE can return, so the next row never
        // inherits this shell setting.
        QFile::remove(m_dir.filePath(QStringLiteral("home/KRV.ini")));
        QCOMPARE(shown.code, 0);
        QVERIFY2(shown.out.contains(QStringLiteral("\n--\n")), qPrintable(shown.out));
        const QString differences = differ(rendered.out, shown.out, 80, 24);
        QVERIFY2(differences.isEmpty(), qPrintable(differences));
        // The CJK text must reach the render print.
        QVERIFY(rendered.out.contains(QString::fromUtf8("日本")));
        // None of the texts' commands may create a file named "ran" in the temporary folder.
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("ran"))));
    }
};

// QTEST_GUILESS_MAIN builds main around a QCoreApplication with no GUI; the .moc include supplies
// the meta-object code that Q_OBJECT needs for a class declared in a .cpp file.
QTEST_GUILESS_MAIN(TstDialogCells)
#include "tst_dialogcells.moc"
