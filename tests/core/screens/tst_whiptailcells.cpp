/*
 * Checks that WhiptailCells draws each whiptail widget cell for cell as the real whiptail shows
 * it. Each TCase names a widget class, and its setUp fills a widget that ScreenPageFill::addWidget
 * has placed on a fresh page. arguments() turns that widget into a whiptail command line, and
 * drawMatchesWhiptail runs it in a TTerminalSession of the row's size. The test then draws the
 * same widget with WhiptailCells::draw at that size, placement and percent, and compares the two
 * grids through ScreenMatch. cases() is one static list, indexed both by the data function and by
 * the test, and m_dir is the shared folder whiptail runs in.
 */
#include "DialogWidget.h"
#include "ScreenGeometry.h"
#include "ScreenMatch.h"
#include "ScreenPage.h"
#include "ScreenPageFill.h"
#include "TerminalScreen.h"
#include "TerminalSession.h"
#include "TestFiles.h"
#include "WhiptailCells.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

// The whiptail look against the real whiptail: the same widget drawn by
// WhiptailCells and shown by whiptail in a terminal must agree on every
// cell's character and colours.
class TstWhiptailCells : public QObject
{
    Q_OBJECT

private:
    // Created once for the whole test object: the text box case writes shown.txt here, and every
    // whiptail run uses it as its working folder.
    QTemporaryDir m_dir;

    // One widget setup: name labels the data rows, className picks the widget kind, setUp fills it
    // given m_dir's path, topLeft asks for --topleft and the TopLeft placement, and percent goes
    // to a gauge both as whiptail's argument and as draw's.
    struct TCase {
        const char *name;
        const char *className;
        std::function<void(TLinDialog &, const QString &folder)> setUp;
        bool topLeft = false;
        int percent = 0;
    };

    // Size in cells (whiptail places the box itself).
    static void size(TLinDialog &w, int rows, int columns)
    {
        // Turns cells into design units at 18 per row and 10 per column, plus 9 and 3; size(w, 14,
        // 29) gives Height 261 and Width 293.
        w.Height = rows * 18 + 9;
        w.Width = columns * 10 + 3;
    }

    static const QList<TCase> &cases()
    {
        // A function-local static is built once, so the data rows and the test index the same
        // list, and the returned reference stays valid for the whole run.
        static const QList<TCase> all = {
            {"menu", "TMenuDialog",
             [](TLinDialog &w, const QString &) {
                 size(w, 14, 29);
                 w.DialogText = {"Pick one"};
                 ScreenPageFill::setItems(w, {"full", "etc", "b"}, {"Full backup", "/etc configs", "Other"});
             }},
            {"menu wrapped text", "TMenuDialog",
             [](TLinDialog &w, const QString &) {
                 size(w, 12, 24);
                 w.Title = "Backups";
                 w.DialogText = {"Pick one of these many things please now"};
                 ScreenPageFill::setItems(w, {"1", "2"}, {"One", "Two"});
             }},
            {"menu longer than its list", "TMenuDialog",
             [](TLinDialog &w, const QString &) {
                 // Six items in a box of 10 rows, more items than the name's list is meant to show
                 // at once.
                 size(w, 10, 30);
                 ScreenPageFill::setItems(w, {"a", "b", "c", "d", "e", "f"},
                                          {"Alpha", "Beta", "Gamma", "Delta", "Epsilon", "Zeta"});
             }},
            {"menu CJK", "TMenuDialog",
             [](TLinDialog &w, const QString &) {
                 size(w, 12, 36);
                 // Double-width characters in the title, the text and an item check that both
                 // sides count two cells for each.
                 w.Title = QString::fromUtf8("日本語");
                 w.DialogText = {QString::fromUtf8("項目を選んでください")};
                 ScreenPageFill::setItems(w, {"jp", "en"}, {QString::fromUtf8("日本語の項目"), "English"});
             }},
            {"menu empty title", "TMenuDialog",
             [](TLinDialog &w, const QString &) {
                 size(w, 9, 40);
                 // With both titles blank, arguments() passes neither --backtitle nor --title.
                 w.Title.clear();
                 w.MainTitle.clear();
                 ScreenPageFill::setItems(w, {"x"}, {"Only item"});
             }},
            {"menu top left", "TMenuDialog",
             [](TLinDialog &w, const QString &) {
                 size(w, 11, 30);
                 w.DialogText = {"Pick"};
                 ScreenPageFill::setItems(w, {"a", "b"}, {"Alpha", "Beta"});
             },
             true},
            {"menu scrolled", "TMenuDialog",
             [](TLinDialog &w, const QString &) {
                 // Nine items in a 15-row box with a text line above the list.
                 size(w, 15, 34);
                 w.DialogText = {"Pick one"};
                 ScreenPageFill::setItems(w, {"1", "2", "3", "4", "5", "6", "7", "8", "9"},
                       {"one", "two", "three", "four", "five", "six", "seven", "eight", "nine"});
             }},
            {"check list", "TCheckListDialog",
             [](TLinDialog &w, const QString &) {
                 size(w, 12, 30);
                 w.DialogText = {"Pick"};
                 // The third list holds the checked states; arguments() turns "1" into ON and
                 // anything else into OFF.
                 ScreenPageFill::setItems(w, {"etc", "home", "x"}, {"/etc configs", "Homes", "Third"}, {"1", "0", "1"});
             }},
            {"check list two lines", "TCheckListDialog",
             [](TLinDialog &w, const QString &) {
                 size(w, 10, 30);
                 w.DialogText = {"one", "two"};
                 ScreenPageFill::setItems(w, {"a", "b", "c"}, {"x", "y", "z"}, {"1", "0", "0"});
             }},
            {"radio list", "TRadioBoxDialog",
             [](TLinDialog &w, const QString &) {
                 size(w, 9, 30);
                 w.DialogText = {"Pick"};
                 ScreenPageFill::setItems(w, {"a", "b", "c", "d"}, {"Alpha", "Beta", "Gamma", "Delta"},
                                          {"0", "1", "0", "0"});
             }},
            {"radio list scrolled", "TRadioBoxDialog",
             [](TLinDialog &w, const QString &) {
                 size(w, 14, 36);
                 w.Title = "Radio";
                 w.DialogText = {"Pick a colour"};
                 ScreenPageFill::setItems(w, {"red", "green", "blue", "cyan", "magenta", "yellow", "black"},
                       {"Red", "Green", "Blue", "Cyan", "Magenta", "Yellow", "Black"},
                       {"0", "0", "1", "0", "0", "0", "0"});
             }},
            {"text box", "TTextBoxDialog",
             [](TLinDialog &w, const QString &folder) {
                 size(w, 8, 30);
                 w.Title = "T";
                 // setUp returns nothing, so a file that cannot be written stops the run with
                 // qFatal instead of a QTest failure.
                 const QString file = folder + "/shown.txt";
                 if (!TestFiles::writeFile(file, "line one\nline two\n"))
                     qFatal("cannot write %s", qPrintable(file));
                 w.setFileText(file);
             }},
            {"yes/no", "TYesNoDialog",
             [](TLinDialog &w, const QString &) {
                 size(w, 8, 30);
                 w.DialogText = {"Sure?"};
             }},
            {"yes/no wide", "TYesNoDialog",
             [](TLinDialog &w, const QString &) {
                 size(w, 7, 44);
                 w.Title = QString::fromUtf8("確認");
                 w.DialogText = {QString::fromUtf8("続けますか? Shall we go on with it")};
             }},
            {"yes/no narrow", "TYesNoDialog",
             [](TLinDialog &w, const QString &) {
                 size(w, 6, 18);
                 w.DialogText = {"Go?"};
             }},
            {"message", "TMsgDialog",
             [](TLinDialog &w, const QString &) {
                 size(w, 9, 35);
                 w.DialogText = {"A message long enough to be wrapped over several rows of the box"};
             }},
            {"message empty title", "TMsgDialog",
             [](TLinDialog &w, const QString &) {
                 size(w, 6, 20);
                 w.Title.clear();
                 w.DialogText = {"Hello"};
             }},
            {"message top left", "TMsgDialog",
             [](TLinDialog &w, const QString &) {
                 size(w, 7, 21);
                 w.DialogText = {"Hello"};
             },
             true},
            {"message lines and backslash-n", "TMsgDialog",
             [](TLinDialog &w, const QString &) {
                 size(w, 10, 40);
                 // The first entry holds a literal backslash followed by n, not a newline; the two
                 // entries are joined by a real newline in arguments().
                 w.DialogText = {"first\\nsecond", "third line"};
             }},
            {"info", "TInfoDialog",
             [](TLinDialog &w, const QString &) {
                 size(w, 8, 28);
                 w.DialogText = {"Working, please wait"};
             }},
            {"input", "TInputDialog",
             [](TLinDialog &w, const QString &) {
                 size(w, 9, 30);
                 w.DialogText = {"Name?"};
                 // IniText becomes the box's initial text, the last argument after height and
                 // width.
                 w.IniText = "alice";
             }},
            {"input two lines empty title", "TInputDialog",
             [](TLinDialog &w, const QString &) {
                 size(w, 10, 40);
                 w.Title.clear();
                 w.DialogText = {"Your name", "as on the card"};
             }},
            {"password", "TPasswordDialog",
             [](TLinDialog &w, const QString &) {
                 size(w, 8, 30);
                 w.DialogText = {"Password"};
                 w.IniText = "abc";
             }},
            {"gauge", "TGaugeDialog",
             [](TLinDialog &w, const QString &) {
                 size(w, 7, 30);
                 w.DialogText = {"Working"};
             },
             false, 40},
            {"gauge full wide", "TGaugeDialog",
             [](TLinDialog &w, const QString &) {
                 size(w, 8, 50);
                 w.DialogText = {"Copying files"};
             },
             false, 100},
        };
        return all;
    }

    // whiptail's arguments for the widget.
    static QStringList arguments(const TLinDialog &w, const TCase &c)
    {
        // Options shared by all kinds come first, then the box option with its text, height and
        // width.
        QStringList a;
        if (!TLinDialog::isBlank(w.MainTitle))
            a << "--backtitle" << w.MainTitle;
        if (!TLinDialog::isBlank(w.Title))
            a << "--title" << w.Title;
        if (c.topLeft)
            a << "--topleft";
        // Height and Width are converted back through ScreenGeometry into the row and column
        // counts given to whiptail.
        const QString h = QString::number(ScreenGeometry::rows(w.Height));
        const QString wd = QString::number(ScreenGeometry::column(w.Width));
        // Several DialogText entries become one text argument with a newline between each pair.
        const QString text = w.DialogText.join(QLatin1Char('\n'));
        switch (w.kind()) {
        case TDialogKind::Menu:
        case TDialogKind::CheckList:
        case TDialogKind::RadioBox: {
            a << (w.kind() == TDialogKind::Menu        ? "--menu"
                  : w.kind() == TDialogKind::CheckList ? "--checklist"
                                                       : "--radiolist");
            // "--" ends option parsing, so a text starting with "-" is not read as an option; the
            // list height comes from WhiptailCells::listHeight, the same function the drawing side
            // uses.
            a << "--" << text << h << wd << QString::number(WhiptailCells::listHeight(w));
            // Each tag is followed by its text; Items.value(i) gives an empty string when Items is
            // shorter than Items_id, and ON/OFF is added only for kinds with checked states.
            for (qsizetype i = 0; i < w.Items_id.size(); ++i) {
                a << w.Items_id[i] << w.Items.value(i);
                if (w.hasChecked())
                    a << (w.RChecked.value(i) == QLatin1String("1") ? "ON" : "OFF");
            }
            break;
        }
        case TDialogKind::TextBox:
            // A text box gets the file path instead of a text, with no "--".
            a << "--textbox" << w.FileText() << h << wd;
            break;
        case TDialogKind::YesNo:
            a << "--yesno" << "--" << text << h << wd;
            break;
        case TDialogKind::Msg:
            a << "--msgbox" << "--" << text << h << wd;
            break;
        case TDialogKind::Info:
            a << "--infobox" << "--" << text << h << wd;
            break;
        case TDialogKind::Input:
            a << "--inputbox" << "--" << text << h << wd << w.IniText;
            break;
        case TDialogKind::Password:
            a << "--passwordbox" << "--" << text << h << wd << w.IniText;
            break;
        case TDialogKind::Gauge:
            // The gauge opens at the case's percent, the same value that draw() receives.
            a << "--gauge" << "--" << text << h << wd << QString::number(c.percent);
            break;
        // A kind not listed here adds no box option at all.
        default:
            break;
        }
        return a;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // A failure in initTestCase stops every test, so a missing whiptail fails the whole run
        // instead of each row.
        if (QStandardPaths::findExecutable(QStringLiteral("whiptail")).isEmpty())
            QFAIL("whiptail is not installed (Debian package whiptail)");
    }

    void drawMatchesWhiptail_data()
    {
        // Rows carry an index into cases() instead of the TCase itself, so TCase and its
        // std::function need no metatype registration.
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        // Every case runs twice, once in an 80x24 terminal and once in a 100x30 one, so centring
        // is checked at two sizes.
        for (int i = 0; i < cases().size(); ++i) {
            QTest::addRow("%s 80x24", cases()[i].name) << i << 80 << 24;
            QTest::addRow("%s 100x30", cases()[i].name) << i << 100 << 30;
        }
    }
    void drawMatchesWhiptail()
    {
        QFETCH(int, index);
        QFETCH(int, columns);
        QFETCH(int, rows);
        const TCase &c = cases()[index];
        TmPage page;
        // The widget is owned by page, so w is valid only while page lives.
        TLinDialog &w = ScreenPageFill::addWidget(page, QLatin1String(c.className));
        c.setUp(w, m_dir.path());

        // An emulated terminal of exactly the row's size, the same size handed to draw() below.
        TTerminalSession session(columns, rows);
        // An info box leaves its box only where the terminal has no
        // alternate screen to go back from.
        const QStringList environment = w.kind() == TDialogKind::Info ? QStringList{QStringLiteral("TERM=linux")}
                                                                       : QStringList();
        QVERIFY(session.start(QStringLiteral("whiptail"), arguments(w, c), m_dir.path(), environment));
        // The first output must come within 5 s; after it, waitForQuiet waits for 150 ms without
        // output, for at most 5 s, and its result is ignored, so a slow draw is still compared.
        QVERIFY(session.waitForOutput(5000));
        session.waitForQuiet(150, 5000);

        // The design is drawn at the same size, placement and gauge percent that whiptail was
        // given.
        const TCellGrid designed = WhiptailCells::draw(
            w, columns, rows, c.topLeft ? WhiptailCells::TPlacement::TopLeft : WhiptailCells::TPlacement::Centred,
            c.percent);
        QList<ScreenMatch::TDifference> differences = ScreenMatch::compare(designed, *session.screen(), w.Name);
        // Leaving, newt blanks the bottom row of a terminal it does not
        // switch screens on; the info box stays above it.
        if (w.kind() == TDialogKind::Info)
            differences.removeIf([&](const ScreenMatch::TDifference &d) { return d.row == rows - 1; });
        // The process ends before the report is built, yet the snapshot below still reads the
        // screen the session already holds.
        session.terminate();
        if (!differences.isEmpty()) {
            QStringList lines;
            // Only the first 12 differences are listed, while the header gives the full count.
            for (const ScreenMatch::TDifference &d : differences.mid(0, 12))
                lines << d.describe();
            QFAIL(qPrintable(QStringLiteral("%1 cells differ:\n").arg(differences.size())
                             + lines.join(QLatin1Char('\n')) + QStringLiteral("\n--- shown:\n")
                             + session.screen()->textSnapshot().join(QLatin1Char('\n'))));
        }
    }
};

QTEST_GUILESS_MAIN(TstWhiptailCells)
#include "tst_whiptailcells.moc"
