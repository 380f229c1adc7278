/*
 * Builds each dialog case from a table, writes the generated shell page for it, runs it in tmux,
 * and compares the pane tmux captures with what DialogCells draws for the same widget. cases()
 * gives each data row a class name and a set-up function; matchesDialog fills a widget with them,
 * writes the code, starts tmux and waits for the designed bottom-right corner to appear. Both
 * pictures are then fed into 80×24 TTerminalScreen objects: tmux's rows through reanchored(),
 * which restores the colours each row inherits, and the designer's through ScreenCells::toAnsi.
 * boxOf finds the border on each screen, and differ reports cells that disagree: text anywhere,
 * colours only inside the box.
 */
#include "DialogCells.h"
#include "DialogCode.h"
#include "DialogWidget.h"
#include "PageWriter.h"
#include "ProjectEdit.h"
#include "ProjectModel.h"
#include "ScreenCells.h"
#include "ScreenPage.h"
#include "ScreenPageFill.h"
#include "Settings.h"
#include "TerminalScreen.h"
#include "TestFiles.h"
#include "TextWidth.h"
#include "TmuxSession.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

// The designer's drawing of forms, build lists, tree views, input menus and
// buttons that do not fit against the real dialog's screen in tmux: the box
// covers the same cells, every character agrees, and every colour inside
// the box.
class TstDialogFormCells : public QObject
{
    Q_OBJECT

    struct TCase {
        // QTest row name; it also labels the case in failure output.
        const char *name;
        // Passed to ScreenPageFill::addWidget, so it picks which dialog kind is generated and
        // drawn.
        const char *className;
        // Runs on the freshly added widget before any source is written, so whatever it sets
        // reaches both the script and the drawing.
        std::function<void(TLinDialog &)> setUp;
    };

    // Builds a field from its five positional values; anything else, such as readOnly or hidden,
    // keeps the default of a new TDialogField and is set by the caller afterwards.
    static TDialogField field(const QString &label, int row, int column, const QString &value, int length)
    {
        TDialogField f;
        f.label = label;
        f.row = row;
        f.column = column;
        f.value = value;
        f.length = length;
        return f;
    }
    // Turns character rows and columns into the widget's units, 18 a row and 10 a column plus
    // fixed offsets: place(w, 2, 4, 12, 40) gives Top 36, Left 44, Height 225 and Width 403.
    static void place(TLinDialog &w, int row, int column, int rows, int columns)
    {
        w.Top = row * 18;
        w.Left = column * 10 + 4;
        w.Height = rows * 18 + 9;
        w.Width = columns * 10 + 3;
    }
    // Fills the item lists in parallel, one action ":" per id; on holds "0"/"1" strings per item,
    // and when left out RChecked stays empty.
    static void items(TLinDialog &w, const QStringList &ids, const QStringList &texts, const QStringList &on = {})
    {
        w.Items_id = ids;
        w.Items = texts;
        w.SAction = QStringList(ids.size(), QStringLiteral(":"));
        w.RChecked = on;
    }

    // Built on first use and shared by matchesDialog_data and matchesDialog, which refer to a case
    // only by its index in this list, so the order here is the order of the data rows.
    static const QList<TCase> &cases()
    {
        static const QList<TCase> all = {
            {"form", "TFormDialog",
             [](TLinDialog &w) {
                 place(w, 2, 4, 12, 40);
                 w.DialogText = {"Fill in"};
                 // One read-only field after two editable ones, so both kinds appear in one box.
                 TDialogField ro = field("Note:", 3, 1, "fixed", 10);
                 ro.readOnly = true;
                 w.Fields = {field("Name:", 1, 1, "ab", 20), field("Host:", 2, 1, "", 20), ro};
             }},
            {"form wrapped text", "TFormDialog",
             [](TLinDialog &w) {
                 place(w, 1, 10, 14, 30);
                 w.Title = "Login";
                 w.DialogText = {"Please give the name of the host to reach now"};
                 w.Fields = {field("Host", 1, 2, "x y", 12), field("Port", 3, 2, "22", 6)};
             }},
            {"password form", "TPasswordFormDialog",
             [](TLinDialog &w) {
                 place(w, 3, 2, 10, 44);
                 w.DialogText = {"Secret"};
                 w.Fields = {field("User:", 1, 1, "bob", 12), field("Pass:", 2, 1, "pw", 12)};
             }},
            {"password form insecure", "TPasswordFormDialog",
             [](TLinDialog &w) {
                 place(w, 3, 2, 10, 44);
                 // The same fields as the case above, but with the Insecure option on.
                 w.setOption(TDialogOptionId::Insecure, true);
                 w.Fields = {field("User:", 1, 1, "bob", 12), field("Pass:", 2, 1, "pw", 12)};
             }},
            {"mixed form", "TMixedFormDialog",
             [](TLinDialog &w) {
                 place(w, 2, 4, 12, 40);
                 w.DialogText = {"Fill in"};
                 TDialogField pin = field("Pin:", 2, 1, "xy", 10);
                 // A hidden field between visible ones and a read-only one after it, so one box
                 // holds every kind of field this form takes.
                 pin.hidden = true;
                 TDialogField ro = field("RO:", 3, 1, "fix", 10);
                 ro.readOnly = true;
                 w.Fields = {field("Name:", 1, 1, "ab", 10), pin, ro, field("Name2:", 4, 1, "cd", 10)};
             }},
            {"tree view", "TTreeViewDialog",
             [](TLinDialog &w) {
                 place(w, 1, 2, 12, 40);
                 w.DialogText = {"Pick"};
                 items(w, {"a", "b", "c", "d"}, {"Alpha", "Beta", "Gamma", "Delta"}, {"0", "1", "0", "0"});
                 // Depths run 0, 1, 2, 1 as strings, so Gamma is the deepest item and sits two
                 // levels below Alpha.
                 w.Depth = {"0", "1", "2", "1"};
             }},
            {"build list", "TBuildListDialog",
             [](TLinDialog &w) {
                 place(w, 1, 2, 12, 50);
                 w.DialogText = {"Pick"};
                 // The id "b b" holds a space, so the drawing and the script have to agree on an
                 // id that is more than one word.
                 items(w, {"a", "b b", "c", "d"}, {"Alpha", "Beta", "Gamma", "Delta"}, {"0", "0", "1", "0"});
             }},
            // A list that starts with a chosen item marks the left pane as scrolled.
            {"build list first chosen", "TBuildListDialog",
             [](TLinDialog &w) {
                 place(w, 1, 2, 12, 50);
                 w.DialogText = {"Pick"};
                 items(w, {"a", "b b", "c", "d"}, {"Alpha", "Beta", "Gamma", "Delta"}, {"1", "0", "1", "0"});
             }},
            {"build list narrow, all on one side", "TBuildListDialog",
             [](TLinDialog &w) {
                 place(w, 5, 20, 12, 40);
                 items(w, {"a", "b"}, {"Alpha", "Beta"}, {"0", "0"});
             }},
            {"build list all chosen", "TBuildListDialog",
             [](TLinDialog &w) {
                 place(w, 2, 4, 10, 44);
                 items(w, {"a", "b", "c"}, {"A", "B", "C"}, {"1", "1", "1"});
             }},
            {"build list more than the panes hold", "TBuildListDialog",
             [](TLinDialog &w) {
                 place(w, 2, 4, 10, 44);
                 w.DialogText = {"Many"};
                 // Nine items in a box 10 rows high, with Two, Four and Six chosen.
                 items(w, {"1", "2", "3", "4", "5", "6", "7", "8", "9"},
                       {"One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine"},
                       {"0", "1", "0", "1", "0", "1", "0", "0", "0"});
             }},
            {"build list more, first chosen, narrow", "TBuildListDialog",
             [](TLinDialog &w) {
                 place(w, 3, 10, 10, 31);
                 // Seven of the nine items are chosen, the first among them, in a box only 31
                 // columns wide.
                 items(w, {"1", "2", "3", "4", "5", "6", "7", "8", "9"}, {"O", "T", "H", "F", "V", "S", "E", "G", "N"},
                       {"1", "1", "1", "1", "1", "1", "1", "0", "0"});
             }},
            {"build list hostile texts", "TBuildListDialog",
             [](TLinDialog &w) {
                 place(w, 1, 0, 12, 60);
                 // A wide-character title and text, plus item texts with quotes, $( ), backticks,
                 // $HOME and an id with a leading dash.
                 w.Title = QString::fromUtf8("選択");
                 w.DialogText = {QString::fromUtf8("項目を選んでください")};
                 items(w, {"q", "-x", "g", "j"},
                       {"it's \"$(ls)\" *", "-dash \\n", "`date` ~ $HOME", QString::fromUtf8("日本語の項目")},
                       {"0", "1", "0", "1"});
             }},
            {"build list text wider than a pane", "TBuildListDialog",
             [](TLinDialog &w) {
                 place(w, 1, 0, 10, 40);
                 // Both texts are wider than a pane, one in ASCII and one in wide characters,
                 // which take two columns each.
                 items(w, {"a", "b"}, {QString::fromUtf8("A text far wider than a pane of this box"),
                                       QString::fromUtf8("日本語の項目はとても長いですね")},
                       {"0", "1"});
             }},
            // A build list's box widens until its buttons fit; a form's keeps
            // its width and its buttons run on over the edges.
            {"build list widened for its buttons", "TBuildListDialog",
             [](TLinDialog &w) {
                 // A box 14 columns wide whose OK label alone is ten characters long.
                 place(w, 2, 6, 10, 14);
                 items(w, {"a", "b", "c"}, {"Alpha", "Beta", "Gamma"}, {"0", "1", "0"});
                 w.setOption(TDialogOptionId::OkLabel, "Take these");
             }},
            {"form buttons wider than the box", "TFormDialog",
             [](TLinDialog &w) {
                 place(w, 2, 4, 9, 21);
                 w.Fields = {field("Name:", 1, 1, "ab", 10)};
                 w.setOption(TDialogOptionId::OkLabel, "Proceed with it");
                 w.setOption(TDialogOptionId::CancelLabel, "Go back now");
             }},
            {"tree view deeper", "TTreeViewDialog",
             [](TLinDialog &w) {
                 place(w, 4, 10, 11, 50);
                 // No title, with three levels running from Root down.
                 w.Title.clear();
                 items(w, {"r", "s", "t"}, {"Root", "Sub", "Third level item"}, {"1", "0", "0"});
                 w.Depth = {"0", "1", "2"};
             }},
            {"tree view more than the frame holds", "TTreeViewDialog",
             [](TLinDialog &w) {
                 place(w, 1, 2, 12, 40);
                 w.DialogText = {"Pick"};
                 items(w, {"a", "b", "c", "d", "e", "f", "g"}, {"Alpha", "Beta", "Gamma", "Delta", "Eps", "Zeta", "Eta"},
                       {"1", "0", "0", "0", "0", "0", "0"});
                 // Seven items in a box 12 rows high, with depths that go back to 0 twice.
                 w.Depth = {"0", "1", "2", "1", "0", "1", "0"};
             }},
            {"tree view hostile texts", "TTreeViewDialog",
             [](TLinDialog &w) {
                 place(w, 2, 4, 11, 46);
                 items(w, {"q", "-x", "j"}, {"it's \"$(ls)\" *", "-dash \\n", QString::fromUtf8("日本語の項目")},
                       {"0", "1", "0"});
                 w.Depth = {"0", "1", "1"};
             }},
            {"input menu more than the frame holds", "TInputMenuDialog",
             [](TLinDialog &w) {
                 place(w, 1, 2, 16, 40);
                 w.DialogText = {"Pick"};
                 items(w, {"a", "b", "c", "d", "e"}, {"Alpha", "Beta", "Gamma", "Delta", "Eps"});
             }},
            {"input menu hostile texts", "TInputMenuDialog",
             [](TLinDialog &w) {
                 place(w, 2, 4, 14, 50);
                 items(w, {"q*", QString::fromUtf8("日本")}, {"it's \"$(ls)\" *", QString::fromUtf8("日本語の項目")});
             }},
            {"input menu", "TInputMenuDialog",
             [](TLinDialog &w) {
                 place(w, 1, 2, 16, 40);
                 w.DialogText = {"Pick"};
                 items(w, {"a", "bb"}, {"Alpha", "Beta"});
             }},
            // Buttons wider than the box: a message or yes/no box keeps its
            // width and its buttons run on over the edges; a menu's box or an
            // input box widens until they fit.
            {"message label wider than the box", "TMsgDialog",
             [](TLinDialog &w) {
                 place(w, 3, 5, 6, 12);
                 w.DialogText = {"Pick"};
                 w.setOption(TDialogOptionId::OkLabel, "Proceed with it");
             }},
            {"yes/no labels wider than the box", "TYesNoDialog",
             [](TLinDialog &w) {
                 place(w, 3, 5, 6, 20);
                 w.DialogText = {"Pick"};
                 w.setOption(TDialogOptionId::YesLabel, "Proceed with it");
                 w.setOption(TDialogOptionId::NoLabel, "Go back now");
                 w.setOption(TDialogOptionId::DefaultButton, "no");
             }},
            {"yes/no second button past the edge", "TYesNoDialog",
             [](TLinDialog &w) {
                 // A 12-column box whose second label mixes wide characters, so that button starts
                 // past the right edge.
                 place(w, 10, 30, 6, 12);
                 w.setOption(TDialogOptionId::YesLabel, "Proceed with it");
                 w.setOption(TDialogOptionId::NoLabel, QString::fromUtf8("戻る 日本"));
             }},
            // A button starting just past the edge goes where the cursor was
            // left: on the key of the button before it.
            {"yes/no second button over the first", "TYesNoDialog",
             [](TLinDialog &w) {
                 place(w, 3, 5, 6, 19);
                 w.setOption(TDialogOptionId::YesLabel, "Proceed with it");
                 w.setOption(TDialogOptionId::NoLabel, "Go back now");
                 w.setOption(TDialogOptionId::DefaultButton, "no");
             }},
            {"yes/no CJK second button over the first", "TYesNoDialog",
             [](TLinDialog &w) {
                 place(w, 3, 5, 6, 20);
                 w.setOption(TDialogOptionId::YesLabel, QString::fromUtf8("はい、続けます"));
                 w.setOption(TDialogOptionId::NoLabel, QString::fromUtf8("いいえ、戻ります"));
             }},
            {"yes/no CJK label over the edge", "TYesNoDialog",
             [](TLinDialog &w) {
                 place(w, 3, 5, 6, 21);
                 w.setOption(TDialogOptionId::YesLabel, QString::fromUtf8("はい、続けます"));
                 w.setOption(TDialogOptionId::NoLabel, QString::fromUtf8("いいえ、戻ります"));
             }},
            {"menu widened for its buttons", "TMenuDialog",
             [](TLinDialog &w) {
                 place(w, 2, 5, 12, 12);
                 // A text longer than the 12-column box is wide, alongside labels that need more
                 // room than the box gives.
                 w.DialogText = {"Pick one of these many things please now"};
                 items(w, {"a", "b"}, {"A", "B"});
                 w.setOption(TDialogOptionId::OkLabel, "Proceed with it");
                 w.setOption(TDialogOptionId::CancelLabel, "Go back now");
             }},
            {"menu widened, default labels", "TMenuDialog",
             [](TLinDialog &w) {
                 place(w, 2, 5, 10, 10);
                 items(w, {"a"}, {"A"});
             }},
            {"check list widened, four buttons", "TCheckListDialog",
             [](TLinDialog &w) {
                 place(w, 1, 1, 10, 20);
                 items(w, {"a", "b"}, {"A", "B"}, {"1", "0"});
                 // Extra and Help on top of OK and Cancel make up the four buttons.
                 w.setOption(TDialogOptionId::ExtraButton, true);
                 w.setOption(TDialogOptionId::HelpButton, true);
             }},
            {"input widened", "TInputDialog",
             [](TLinDialog &w) {
                 place(w, 3, 5, 8, 12);
                 w.DialogText = {"Host"};
                 w.setOption(TDialogOptionId::OkLabel, "Proceed with it");
             }},
        };
        return all;
    }

    // The character at a column of a captured row (wide characters take two).
    static QString cellAt(const QString &line, int column)
    {
        // layout() gives each character with the column it starts at; a column where no character
        // starts, or one past the end of the text, matches nothing and yields an empty string.
        for (const TextWidth::TCell &c : TextWidth::layout(line)) {
            if (c.column == column)
                return c.text;
        }
        return QString();
    }

    static std::unique_ptr<TTerminalScreen> screenOf(const QByteArray &bytes)
    {
        // The same 80×24 size that DialogCells::draw gets in matchesDialog, so cells line up
        // between the two screens.
        auto screen = std::make_unique<TTerminalScreen>(80, 24);
        screen->feed(bytes);
        return screen;
    }

    // tmux's rows with their colours, each row starting from a reset with
    // the colours the rows before it left set (tmux carries them on).
    static QByteArray reanchored(const QStringList &rows)
    {
        QByteArray out;
        QList<int> state; // the SGR numbers in force
        static const QRegularExpression sgr(QStringLiteral("\x1b\\[([0-9;]*)m"));
        // Only the first 24 rows are replayed, which is all the screen they go into can hold.
        for (int row = 0; row < 24 && row < rows.size(); ++row) {
            QStringList codes;
            for (int c : std::as_const(state))
                codes << QString::number(c);
            // Each row gets an absolute move to its own line, column 1, then a reset and the
            // carried numbers: after a row that set "\x1b[1;34m", row 2 begins
            // "\x1b[2;1H\x1b[0;1;34m".
            out += QStringLiteral("\x1b[%1;1H\x1b[0;%2m").arg(row + 1).arg(codes.join(QLatin1Char(';'))).toUtf8()
                   + rows[row].toUtf8();
            // The state is updated only after the row is written, so what this row sets is carried
            // on to the rows after it.
            for (const QRegularExpressionMatch &m : sgr.globalMatch(rows[row])) {
                for (const QString &n : m.captured(1).split(QLatin1Char(';'))) {
                    const int c = n.toInt();
                    // A 0 drops everything in force, and so does an empty parameter as in
                    // "\x1b[m", since toInt gives 0 for it; any other number is appended and
                    // nothing earlier is removed.
                    if (c == 0)
                        state.clear();
                    else
                        state << c;
                }
            }
        }
        return out;
    }

    // The rows and columns of the box dialog drew: the corners of its border.
    static QRect boxOf(const TTerminalScreen &s)
    {
        // Scans row by row from the top left, so the first top-left corner met decides the box.
        for (int row = 0; row < 24; ++row) {
            for (int column = 0; column < 80; ++column) {
                if (s.cell(row, column).text != QStringLiteral("\u250c"))
                    continue;
                // right stops on the first top-right corner along that row, or at 80 when there is
                // none.
                int right = column + 1;
                while (right < 80 && s.cell(row, right).text != QStringLiteral("\u2510"))
                    ++right;
                // Buttons that run over the edges may hide one bottom corner.
                int bottom = row + 1;
                // The loop ends on the first row where either the left column holds the
                // bottom-left corner or the right column holds the bottom-right one.
                while (bottom < 24 && s.cell(bottom, column).text != QStringLiteral("\u2514")
                       && s.cell(bottom, right).text != QStringLiteral("\u2518"))
                    ++bottom;
                // Both corners are included, so the rectangle's width and height count the border
                // cells.
                return QRect(QPoint(column, row), QPoint(right, bottom));
            }
        }
        // A screen with no top-left corner anywhere gives an empty QRect, which never equals a
        // drawn box.
        return QRect();
    }

    // Colours are compared inside the box: tmux leaves out the colours of
    // the blanks that end a row.
    static QString differ(const TTerminalScreen &designed, const TTerminalScreen &shown, const QRect &box)
    {
        QStringList out;
        for (int row = 0; row < 24; ++row) {
            for (int column = 0; column < 80; ++column) {
                const TTerminalCell d = designed.cell(row, column);
                const TTerminalCell t = shown.cell(row, column);
                // True when either side holds a visible character; two blank cells have only their
                // background compared.
                const bool glyph = !t.text.trimmed().isEmpty() || !d.text.trimmed().isEmpty();
                const bool inside = box.contains(column, row);
                // Text must match on the whole screen; background only inside the box; foreground
                // and bold only inside it and where a glyph makes them visible.
                if (d.text != t.text || (inside && d.backgroundIndex != t.backgroundIndex)
                    || (inside && glyph && (d.foregroundIndex != t.foregroundIndex || d.bold != t.bold)))
                    out << QStringLiteral("row %1 column %2: designed '%3' %4/%5%6, shown '%7' %8/%9%10")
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
        // Only the first 12 differences are kept, so a box drawn in the wrong place does not flood
        // the failure message.
        return out.mid(0, 12).join(QLatin1Char('\n'));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The temporary folder must exist before it is handed on through the environment.
        QVERIFY(m_home.isValid());
        // Every case in this run reads KORVALEN_HOME as this empty temporary folder instead of a
        // real home.
        qputenv("KORVALEN_HOME", m_home.path().toLocal8Bit());
    }

    void matchesDialog_data()
    {
        QTest::addColumn<int>("index");
        // One data row per case, named after it and carrying only its index.
        for (int i = 0; i < cases().size(); ++i)
            QTest::newRow(cases()[i].name) << i;
    }
    void matchesDialog()
    {
        QFETCH(int, index);
        // A reference into the static table, so it stays valid for the whole test function.
        const TCase &c = cases()[index];
        TProject project;
        const TKeyWords words;
        // Adds a screen-dialog box to the empty project; its source is written below as
        // ScreenDialogPP1, the file run.sh sources.
        ProjectEdit::CreateBox(project, TBoxKind::ScreenDialog, 0, 0, words, false);
        TmPage page;
        // w refers to the widget that page holds, so what setUp changes is what WriteDialogSource
        // writes.
        TLinDialog &w = ScreenPageFill::addWidget(page, QLatin1String(c.className));
        c.setUp(w);
        // WriteDialogSource must return empty text; any text it returns fails the case before tmux
        // starts.
        QVERIFY(DialogCode::WriteDialogSource(project, QStringLiteral("ScreenDialogPP1"), page, words).isEmpty());
        QTemporaryDir dir;
        PageWriter::WritePageFiles(project, dir.path() + QLatin1Char('/'));
        // The script sources the page file, calls the widget's function to show the dialog, and
        // ends with a sleep that keeps the pane's process alive should that function return.
        QVERIFY(TestFiles::writeFile(dir.filePath(QStringLiteral("run.sh")),
                                     ". ./ScreenDialogPP1\n" + w.functionName().toUtf8() + "\nexec sleep 60\n"));
        TTmuxSession tmux;
        QVERIFY(tmux.start(QStringLiteral("sh run.sh"), dir.path()));
        // Drawn once the bottom row of the box shows its right corner.
        const QRect designedBox = DialogCells::boxCells(w);
        QVERIFY2(tmux.waitFor([&](const QStringList &lines) {
            // lines.value gives an empty string for a row not yet captured, so an early, short
            // capture just keeps the wait going.
            return cellAt(lines.value(designedBox.bottom()), designedBox.right()) == QStringLiteral("\u2518");
        }),
                 qPrintable(tmux.capture().join('\n')));
        // captureAnsi keeps each row's colour codes; reanchored makes every row self-contained
        // before it is replayed.
        const auto shown = screenOf(reanchored(tmux.captureAnsi()));
        const auto designed = screenOf(ScreenCells::toAnsi(DialogCells::draw(w, 80, 24)));
        const QString report = QStringLiteral("\n--- shown:\n") + shown->textSnapshot().join('\n')
                               + QStringLiteral("\n--- designed:\n") + designed->textSnapshot().join('\n');
        // The designer's own drawing must put its border exactly where boxCells says before tmux's
        // screen is judged against it.
        QCOMPARE(boxOf(*designed), designedBox);
        QVERIFY2(boxOf(*shown) == designedBox, qPrintable(report));
        const QString differences = differ(*designed, *shown, designedBox);
        // Text differences anywhere, or colour differences inside the box, fail the case with up
        // to twelve cells listed and both snapshots.
        QVERIFY2(differences.isEmpty(), qPrintable(differences + report));
    }

private:
    // A member, so the folder KORVALEN_HOME points at lasts until the final case has run.
    QTemporaryDir m_home;
};

QTEST_GUILESS_MAIN(TstDialogFormCells)
#include "tst_dialogformcells.moc"
