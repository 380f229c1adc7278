// A script's dialog and whiptail calls imported as a dialog screen: the
// widgets, the rewritten main script and the report; korvalen-cli import on
// scripts that hold no call, binary data or ten megabytes.
#include "CliRunner.h"
#include "DialogLayout.h"
#include "DialogWidget.h"
#include "ProfileFile.h"
#include "ProjectFile.h"
#include "ProjectModel.h"
#include "ScreenPage.h"
#include "ScriptBundle.h"
#include "ScriptImport.h"
#include "Settings.h"
#include "ShellRunner.h"
#include "TestFiles.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

QString corpus(const QString &name)
{
    return QStringLiteral(KORVALEN_TEST_DATA "/import/") + name;
}

// class name, function name, title, back title, text lines, items "tag/text[/on]", clear
QString describe(const TLinDialog &w)
{
    // Each tag is paired with the text at the same index; value() yields an empty string where
    // Items is shorter, so a length mismatch shows as an empty field and not as an out-of-range
    // read.
    QStringList items;
    for (qsizetype i = 0; i < w.Items_id.size(); ++i) {
        QString item = w.Items_id[i] + QLatin1Char('/') + w.Items.value(i);
        // The checked state is added only for widgets that report hasChecked(), so a menu's items
        // read "1/Show the date" while a check list's read "vim/The vim editor/1".
        if (w.hasChecked())
            item += QLatin1Char('/') + w.RChecked.value(i);
        items << item;
    }
    // The size and place are scaled down with integer division by 18 and 10; a Height of 252 and a
    // Width of 500 read as 14x50, as in the main menu row.
    QStringList parts{w.className(), w.functionName(), QStringLiteral("t=") + w.Title,
                      QStringLiteral("b=") + w.MainTitle, QStringLiteral("'") + w.DialogText.join(QLatin1Char('|')) + "'",
                      QStringLiteral("%1x%2@%3,%4")
                          .arg(w.Height / 18)
                          .arg(w.Width / 10)
                          .arg(w.Top / 18)
                          .arg(w.Left / 10)};
    // Braces appear only when there are items, so message and yes/no boxes carry no empty "{}".
    if (!items.isEmpty())
        parts << QLatin1Char('{') + items.join(QLatin1Char(' ')) + QLatin1Char('}');
    // The optional parts follow in a fixed order (v=, x=, clear, separate), and the expected
    // strings in widgets_data rely on that order.
    if (!w.text(TDialogOptionId::Variable).isEmpty())
        parts << QStringLiteral("v=") + w.text(TDialogOptionId::Variable);
    if (!w.text(TDialogOptionId::ExtraOptions).isEmpty())
        parts << QStringLiteral("x=") + w.text(TDialogOptionId::ExtraOptions);
    if (w.flag(TDialogOptionId::Clear))
        parts << QStringLiteral("clear");
    if (w.flag(TDialogOptionId::Separate_output))
        parts << QStringLiteral("separate");
    return parts.join(QLatin1Char(' '));
}

// What a project holds, a line a thing: its boxes, its pages but the main
// script (which an import takes), and each screen's layout; "unreadable"
// and why when it no longer opens.
QStringList holdings(const QString &path)
{
    QStringList out;
    // An open that throws TKrvError becomes an "unreadable" line instead of failing here, and
    // intoExistingProjectKeepsAll checks for that word.
    try {
        // One opened file serves both the project read and each layout read.
        const TProfileFile file(path);
        TProject p;
        ProjectFile::OpenProject(p, file);
        for (const auto &b : p.boxes()) {
            out << QStringLiteral("box %1 %2 %3").arg(b->name, BoxClass::name(b->kind), b->title);
            // Only screen and dialog-screen boxes have a layout to read; other kinds give just
            // their box line.
            if (b->kind != TBoxKind::Screen && b->kind != TBoxKind::ScreenDialog)
                continue;
            TmPage page;
            DialogLayout::ReadBoxLayout(file, b->kind, b->name, page);
            // The layout line records the widget count, e.g. "layout ScreenPP1 1" for the
            // one-field layout the test writes by hand.
            out << QStringLiteral("layout %1 %2").arg(b->name).arg(page.count());
        }
        // The first two pages are skipped, so text an import may change does not show up as a lost
        // holding.
        for (size_t i = 2; i < p.pages().size(); ++i)
            out << QStringLiteral("page %1 %2: %3")
                       .arg(p.pages()[i].name, p.pages()[i].caption, p.pages()[i].editor->lines().join('|'));
    } catch (const TKrvError &e) {
        out << QStringLiteral("unreadable: ") + e.message();
    }
    return out;
}

} // namespace

class TestScriptImport : public QObject
{
    Q_OBJECT
private:
    // The home directory for the whole test case: it is set as KORVALEN_HOME and passed to every
    // CLI run, and QTemporaryDir removes it when the test object goes.
    QTemporaryDir m_home;

private Q_SLOTS:
    void initTestCase();
    void rewrite_data();
    void rewrite();
    void widgets_data();
    void widgets();
    void cli_data();
    void cli();
    void intoExistingProject();
    void intoExistingProjectKeepsAll_data();
    void intoExistingProjectKeepsAll();
};

void TestScriptImport::initTestCase()
{
    QVERIFY(m_home.isValid());
    // QtTest runs initTestCase before any test function, so every import in this process sees this
    // home.
    qputenv("KORVALEN_HOME", m_home.path().toLocal8Bit());
}

void TestScriptImport::rewrite_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("rewritten");

    // A call standing alone becomes a call to the function named after its widget, numbered from
    // 1.
    QTest::newRow("a call alone") << QByteArray("dialog --msgbox hi 6 30\necho done\n")
                                  << "MsgDialog1\necho done\n";
    // A capture into c becomes the bare function call, and the answer is read from $c afterwards,
    // the menu's variable.
    QTest::newRow("a capture into the list's variable")
        << QByteArray("if c=$(dialog --menu M 10 30 1 a A 3>&1 1>&2 2>&3); then echo \"$c\"; fi\n")
        << "if MenuDialog1; then echo \"$c\"; fi\n";
    // A --stdout answer feeding a pipe: the group runs the function, saves its status in krv_rc,
    // prints $choice for the pipe, and ends with (exit $krv_rc) so the group's status is the
    // dialog's.
    QTest::newRow("the answer to the output")
        << QByteArray("dialog --stdout --radiolist R 10 30 1 a A on | tr a b\n")
        << "{ RadioBoxDialog1; krv_rc=$?; printf '%s' \"$choice\"; (exit $krv_rc); } | tr a b\n";
    QTest::newRow("its own variable settings stay")
        << QByteArray("DIALOGRC=/dev/null dialog --msgbox hi 6 30\n")
        << "DIALOGRC=/dev/null dialog --msgbox hi 6 30\n";
    // The item lacks its on/off state, so the call is not rewritten.
    QTest::newRow("an incomplete item stays")
        << QByteArray("dialog --checklist C 10 30 1 a A\n") << "dialog --checklist C 10 30 1 a A\n";
    QTest::newRow("auto size stays") << QByteArray("dialog --msgbox hi 0 0\n") << "dialog --msgbox hi 0 0\n";
}

// The script with its calls replaced, and kept where a function would not
// do the same.
void TestScriptImport::rewrite()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, rewritten);
    // The calls are found once and passed to both BuildWidgets and RewriteScript, so widgetOf's
    // indices line up with the same list in both.
    const std::vector<TScriptCall> calls = ScriptCalls::find(script);
    TmPage page;
    QList<int> widgetOf;
    QList<TImportFlag> flags;
    // widgetOf gets one entry for each call, the index of its widget or a negative number where
    // the call is kept; flags gets the reasons.
    ScriptImport::BuildWidgets(calls, page, &widgetOf, &flags);
    QCOMPARE(ScriptImport::RewriteScript(script, calls, page, widgetOf), rewritten);
    // Every call kept as it was is in the report.
    int kept = 0;
    for (int index : widgetOf)
        kept += index < 0 ? 1 : 0;
    // This ties the report to kept calls only as a whole: flags exist exactly when at least one
    // call was kept, not one flag for each.
    QCOMPARE(flags.isEmpty(), kept == 0);
}

void TestScriptImport::widgets_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("calls");   // lines of the main script that call a function
    QTest::addColumn<QStringList>("flags");

    // Every call here becomes a widget and nothing is flagged; the case branches call the message
    // boxes in place of dialog.
    QTest::newRow("main menu loop")
        << "mainmenu.sh"
        << QStringList{"TMenuDialog MenuDialog1 t=Main menu b=Server tools 'Choose a task:' 14x50@4,14 "
                       "{1/Show the date 2/Show the disk use 3/About 4/Quit} v=choice clear",
                       "TMsgDialog MsgDialog1 t=Date b= 'It is a fine day.' 6x40@8,19",
                       "TMsgDialog MsgDialog2 t=Disks b= 'All disks are fine.' 6x40@8,19",
                       "TMsgDialog MsgDialog3 t=About b= 'Server tools 1.0' 6x40@8,19"}
        << QStringList{"    MenuDialog1", "        1) MsgDialog1 ;;", "        2) MsgDialog2 ;;",
                       "        3) MsgDialog3 ;;"}
        << QStringList{};
    // With separate output into a file, the rewrite empties the file first and writes $choice one
    // per line only when it is non-empty, then restores the call's status.
    QTest::newRow("check list into a file")
        << "packages.sh"
        << QStringList{"TCheckListDialog CheckListDialog1 t=Packages b= 'Pick the packages to install:' 14x50@4,14 "
                       "{vim/The vim editor/1 curl/Transfer URLs/0 git/Version control/1 tmux/Terminal multiplexer/0} "
                       "separate"}
        << QStringList{"{ CheckListDialog1; krv_rc=$?; : >\"$answers\"; [ -z \"$choice\" ] || printf '%s\\n' "
                       "\"$choice\" >\"$answers\"; (exit $krv_rc); }"}
        << QStringList{};
    QTest::newRow("quotes, a variable text and items from a variable")
        << "quotes.sh"
        << QStringList{"TMsgDialog MsgDialog1 t=Colours b=Shell prompt "
                       "'Spaces   are   kept:  'single' and \"double\" quotes.' 8x60@7,9 x=--ascii-lines",
                       "TMenuDialog MenuDialog1 t=Colours b= '$MSG' 12x40@5,19 v=colour"}
        << QStringList{"MsgDialog1", "colour=$(dialog --title \"Colours\" --menu \"$MSG\" 12 40 3 $ITEMS 3>&1 1>&2 2>&3)"}
        << QStringList{"line 13: items come from $ITEMS; kept as written",
                       "line 13: the text comes from \"$MSG\"; kept as written"};
    // A date, a time and a range are held as options; a calendar's and a
    // time box's boxes are taller than the height the call names.
    QTest::newRow("calendar, time box and range")
        << "appointment.sh"
        << QStringList{"TCalendarDialog CalendarDialog1 t=Appointment b= 'Pick the day:' 18x40@2,19 v=DAY",
                       "TTimeBoxDialog TimeBoxDialog1 t=Appointment b= 'Pick the time:' 9x30@7,24 v=TIME",
                       "TRangeBoxDialog RangeBoxDialog1 t=Appointment b= 'Remind me, minutes before:' 5x40@9,19 "
                       "v=LEAD"}
        << QStringList{"CalendarDialog1", "TimeBoxDialog1", "RangeBoxDialog1"}
        << QStringList{};
    // A whiptail script is imported like a dialog one; the message box with a variable text still
    // yields MsgDialog1, while its line in the main script keeps the whiptail call.
    QTest::newRow("whiptail configuration menu")
        << "netconfig.sh"
        << QStringList{"TMenuDialog MenuDialog1 t=Network configuration b= 'Choose an option' 15x60@4,9 "
                       "{1/Set the host name 2/Choose the address mode 3/Show the settings 4/Finish} v=OPTION",
                       "TInputDialog InputDialog1 t=Host name b= 'Host name:' 8x50@7,14 v=NEW",
                       "TRadioBoxDialog RadioBoxDialog1 t=Address mode b= 'How to get an address' 12x50@5,14 "
                       "{dhcp/Ask a DHCP server/1 static/A fixed address/0} v=MODE",
                       "TMsgDialog MsgDialog1 t=Settings b= 'Host name: $HOSTNAME_VALUE' 8x50@7,14",
                       "TYesNoDialog YesNoDialog1 t=Finish b= 'Save the settings?' 8x40@7,19"}
        << QStringList{"    MenuDialog1", "            RadioBoxDialog1",
                       "            whiptail --title \"Settings\" --msgbox \"Host name: $HOSTNAME_VALUE\" 8 50",
                       "            if YesNoDialog1; then"}
        << QStringList{"line 15: the initial text comes from \"$HOSTNAME_VALUE\"; kept as written",
                       "line 25: the text comes from \"Host name: $HOSTNAME_VALUE\"; kept as written"};
}

void TestScriptImport::widgets()
{
    QFETCH(QString, script);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, calls);
    QFETCH(QStringList, flags);
    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("imported.krv"));
    // No box name is given, so the test reads the name from r.boxName and loads the layout back
    // from the saved project, checking what was written rather than what was built in memory.
    const TImportResult r = ScriptImport::ImportFile(corpus(script), project, QString(), TKeyWords(), true);

    TmPage page;
    DialogLayout::LoadDialogLayout(project, r.boxName, page);
    QStringList found;
    for (const TLinDialog *w : page.widgets())
        found << describe(*w);
    // The whole list is printed one per line before the comparison, so a failing row shows every
    // widget found.
    if (found != expected)
        qWarning().noquote() << "found:" << found.join(QLatin1String("\n"));
    QCOMPARE(found, expected);
    QStringList flagLines;
    for (const TImportFlag &f : r.flags)
        flagLines << QStringLiteral("line %1: %2").arg(f.line).arg(f.message);
    if (flagLines != flags)
        qWarning().noquote() << "flags:" << flagLines.join(QLatin1String("\n"));
    QCOMPARE(flagLines, flags);

    TProject p;
    ProjectFile::OpenProject(p, project, TOpenMode::Project, TKeyWords());
    const QStringList main = p.source().lines();
    for (const QString &line : calls)
        QVERIFY2(main.contains(line), qPrintable(line + QStringLiteral("\n---\n") + main.join('\n')));
    // The main script must source the box's file, as ". ./" followed by the box name.
    QVERIFY2(main.contains(QStringLiteral(". ./") + r.boxName), qPrintable(main.join('\n')));
    // The script that runs is sound in both shells.
    const QStringList bundle = ScriptBundle::Bundle(p);
    for (const QString &shell : TShellRunner::shells()) {
        QString error;
        QVERIFY2(TShellRunner::syntaxOk(shell, bundle, &error), qPrintable(shell + ": " + error));
    }
}

void TestScriptImport::cli_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message"); // in the output or the error text

    // A script without a call exits with 1 and the NoCalls text.
    QTest::newRow("no call") << QByteArray("#!/bin/sh\necho hello\n") << 1 << ScriptImport::NoCalls;
    // Non-text bytes and 4096 zero bytes come before a real call; the file is refused as NotText
    // with exit 1, call or not.
    QByteArray binary = QByteArray("\x7f" "ELF\x02\x01\x01", 7) + QByteArray(4096, '\0') + "dialog --msgbox x 5 5\n";
    QTest::newRow("binary") << binary << 1 << ScriptImport::NotText;
    // Ten megabytes of script with a call every five lines: the first
    // widgets are imported, the rest stays as written.
    const QByteArray block = "c=$(dialog --menu \"Main\" 15 40 2 1 'One' 2 \"Two\" 3>&1 1>&2 2>&3)\n"
                             "case $c in 1) echo one;; 2) echo two;; esac\n"
                             "# a comment line of the kind long scripts have plenty of ......\n"
                             "echo \"some output with $c and more words in it\"\n"
                             "x=$((x + 1))\n";
    QByteArray big;
    // Whole blocks are appended until the size reaches 10 MiB, so the script ends a little over
    // that and holds one dialog call in every five lines.
    while (big.size() < 10 * 1024 * 1024)
        big += block;
    // The import still succeeds with exit 0; the calls past MaxWidgets are reported as kept as
    // written.
    QTest::newRow("ten megabytes") << big << 0
                                   << QStringLiteral("kept as written: a box takes at most %1 widgets")
                                          .arg(ScriptImport::MaxWidgets);
    QTest::newRow("a single message")
        << QByteArray("dialog --msgbox 'Hello' 6 30\n") << 0 << QStringLiteral("1 dialog/whiptail calls found, 1 imported into box ScreenDialogPP1 (\"Imported\")");
}

void TestScriptImport::cli()
{
    QFETCH(QByteArray, script);
    QFETCH(int, code);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(TestFiles::writeFile(dir.filePath(QStringLiteral("in.sh")), script));
    // Paths are relative to dir, which is the working directory, and the home is the same one the
    // in-process imports use.
    const CliRunner::TRun run = CliRunner::run(QStringLiteral(KORVALEN_CLI),
                                               {QStringLiteral("import"), QStringLiteral("in.sh"),
                                                QStringLiteral("out.krv"), QStringLiteral("--box"),
                                                QStringLiteral("Imported")},
                                               dir.path(), m_home.path(), 240000);
    QCOMPARE(run.code, code);
    QVERIFY2((run.out + run.err).contains(message), qPrintable(run.out + run.err));
    // The output file exists exactly when the exit code is 0, so a refused import writes nothing.
    QCOMPARE(QFileInfo::exists(dir.filePath(QStringLiteral("out.krv"))), code == 0);
}

// An existing project keeps its main script; the imported one follows it,
// and the new box comes beside the boxes already there.
void TestScriptImport::intoExistingProject()
{
    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("p.krv"));
    // The first import creates the project with its box titled First; the second goes into the
    // same file as Second.
    ScriptImport::ImportFile(corpus(QStringLiteral("packages.sh")), project, QStringLiteral("First"), TKeyWords(), true);
    const TImportResult r =
        ScriptImport::ImportFile(corpus(QStringLiteral("mainmenu.sh")), project, QStringLiteral("Second"), TKeyWords(), true);
    // The project already has a main script, so the second import does not replace it.
    QVERIFY(!r.sourceReplaced);
    TProject p;
    ProjectFile::OpenProject(p, project, TOpenMode::Project, TKeyWords());
    QStringList titles;
    for (const auto &b : p.boxes())
        titles << b->title;
    QCOMPARE(titles, (QStringList{"Main Function", "First", "Second"}));
    const QString main = p.source().lines().join('\n');
    QVERIFY(main.contains(QStringLiteral("CheckListDialog1;")));
    QVERIFY(main.contains(QStringLiteral("    MenuDialog1\n")));
    // The first import's call comes before the second's in the joined main script.
    QVERIFY(main.indexOf(QStringLiteral("CheckListDialog1")) < main.indexOf(QStringLiteral("MenuDialog1")));
}

void TestScriptImport::intoExistingProjectKeepsAll_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<bool>("cut");      // the page list names a page no box has
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message"); // in the output or the error text

    const QByteArray call = "dialog --msgbox 'Hello' 8 40\n";
    // The NUL byte sits past 70000 bytes of comment, beyond the first 65536 bytes, so the text
    // check must look past them to refuse this script with exit 1.
    QTest::newRow("NUL after the first 64 KB")
        << call + "# " + QByteArray(70000, 'x') + "\necho a" + QByteArray(1, '\0') + "b\n" << false << 1
        << ScriptImport::NotText;
    // A size over 1000 rows keeps the call as written but the import still succeeds with exit 0.
    QTest::newRow("2000 rows high") << QByteArray("dialog --msgbox hi 2000 40\n") << false << 0
                                    << "line 1: the size 2000 40 is beyond the 1000 rows or columns a screen holds; "
                                       "kept as written";
    // The largest 32-bit int as a width must be reported like any other oversized size.
    QTest::newRow("2147483647 columns wide") << QByteArray("dialog --msgbox hi 8 2147483647\n") << false << 0
                                             << "the size 8 2147483647 is beyond";
    QTest::newRow("placed beyond") << QByteArray("dialog --begin 5000 2 --msgbox hi 8 40\n") << false << 0
                                   << "--begin 5000 2 is beyond";
    QTest::newRow("line break in a title") << QByteArray("dialog --title \"one\ntwo\" --msgbox hi 8 40\n") << false
                                           << 0 << "its Title holds a line break";
    QTest::newRow("line break in a tag")
        << QByteArray("x=$(dialog --menu hi 12 40 2 \"a\nb\" one c two 3>&1 1>&2 2>&3)\n") << false << 0
        << "line 1 of its Items_id holds a line break";
    // Unlike a line break, byte 01 refuses the whole import with exit 1.
    QTest::newRow("byte 01 in a text") << QByteArray("dialog --msgbox 'a\x01" "b' 8 40\n") << false << 1
                                       << "holds the byte 01, which a project file cannot store; nothing was imported";
    QTest::newRow("carriage return inside a line") << "printf 'a\rb'\n" + call << false << 1
                                                   << "Line 1 of script";
    // The page list still names ScreenDialogPP1, so the new box must take ScreenDialogPP2 rather
    // than reuse that name.
    QTest::newRow("a page without its box") << call << true << 0 << "imported into box ScreenDialogPP2";
}

// An import into an existing project leaves a project that opens with every
// box, page and layout it had, whatever the script holds; one it refuses
// leaves the file as it was.
void TestScriptImport::intoExistingProjectKeepsAll()
{
    QFETCH(QByteArray, script);
    QFETCH(bool, cut);
    QFETCH(int, code);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("p.krv"));
    // These runs use CliRunner's default for the argument cli() sets explicitly.
    auto cliRun = [&](const QStringList &args) {
        return CliRunner::run(QStringLiteral(KORVALEN_CLI), args, dir.path(), m_home.path());
    };
    // A fresh project from the CLI, so the test starts from a file the writer itself made.
    QCOMPARE(cliRun({"new", "p.krv", "screen", "function", "dialog"}).code, 0);
    // The hand-made layout goes first: a file whose last section lacks a
    // key the writer always writes reads as cut there.
    QByteArray text = QByteArray("[ScreenPP1Fields]\n1=mText1\n[ScreenPP1CountFields]\nCount=1\n"
                                 "[ScreenPP1mText1]\nLeft=50\nTop=18\nCaption=Hello\n")
                      + TestFiles::readFile(project);
    // A cut file that info still reads: the page list names the dialog
    // screen's page, the box list no longer has the box.
    if (cut)
        text.replace("4=ScreenDialogPP1\n", "").replace("[TableCount]\nCount=4", "[TableCount]\nCount=3");
    QVERIFY(TestFiles::writeFile(project, text));
    // The snapshot must open, must hold the hand-made layout, and must name the dialog screen's
    // box only when the file was not cut.
    const QStringList before = holdings(project);
    QVERIFY2(!before.join('\n').contains(QStringLiteral("unreadable")), qPrintable(before.join('\n')));
    QCOMPARE(before.contains(QStringLiteral("layout ScreenPP1 1")), true);
    QCOMPARE(before.join('\n').contains(QStringLiteral("box ScreenDialogPP1 ")), !cut);

    QVERIFY(TestFiles::writeFile(dir.filePath(QStringLiteral("in.sh")), script));
    const CliRunner::TRun run = cliRun({"import", "in.sh", "p.krv"});
    QCOMPARE(run.code, code);
    QVERIFY2((run.out + run.err).contains(message), qPrintable(run.out + run.err));
    if (code != 0)
        QCOMPARE(TestFiles::readFile(project), text);
    const QStringList after = holdings(project);
    // Every holding from before must still be there; the import may add new ones.
    for (const QString &thing : before)
        QVERIFY2(after.contains(thing), qPrintable(thing + QStringLiteral("\nafter:\n") + after.join('\n')));
    // info and regen must both still succeed on the project the import left.
    QCOMPARE(cliRun({"info", "p.krv"}).code, 0);
    QCOMPARE(cliRun({"regen", "p.krv"}).code, 0);
}

// QTEST_GUILESS_MAIN supplies main() with a QCoreApplication, so the test runs without a GUI.
QTEST_GUILESS_MAIN(TestScriptImport)
#include "tst_scriptimport.moc"
