/*
 * Checks the shell text the dialog code generator writes for each widget kind, without running
 * dialog. Worked examples compare whole functions line by line, while rules and kindArguments
 * build one widget, change one thing and look for or against particular lines, and many pass the
 * text through each shell's syntax check and shellcheck. Other tests cover GenerateDialogCode
 * filling a page's PageCode and Comments, WriteDialogSource merging those functions into the
 * project's page and refusing a bad variable name, and a loop over the kinds table that tries
 * every kind with hostile option values.
 */
#include "DialogCode.h"
#include "DialogKind.h"
#include "DialogOption.h"
#include "DialogWidget.h"
#include "KrvError.h"
#include "ProjectEdit.h"
#include "ProjectModel.h"
#include "Settings.h"
#include "ShellRunner.h"
#include "ScreenPage.h"
#include "ScreenPageFill.h"
#include "ScreenCode.h"

#include <QTemporaryDir>
#include <QTest>

using namespace DialogCode;

namespace {

QString T(const char *text)
{
    // Generated function bodies are indented by one tab; T builds such a body line from plain
    // text.
    return QLatin1Char('\t') + QString::fromUtf8(text);
}

// The reference menu widget: at (20, 36), 291 by 261, two items, the first checked.
TLinDialog &exampleWidget(TmPage &page, const QString &className)
{
    TLinDialog &w = ScreenPageFill::addExampleWidget(page, className);
    // One flag per item, lining up with the two items; only an exact "1" turns an item ON, as the
    // rules test shows.
    w.RChecked = QStringList{"1", "0"};
    return w;
}

QStringList head(const char *name, const char *option, const char *begin, TDialogKind kind)
{
    // Only menu, check list and radio box capture a choice, through a temporary file named in
    // choicefile.
    const bool list = kind == TDialogKind::Menu || kind == TDialogKind::CheckList || kind == TDialogKind::RadioBox;
    QStringList l{QString::fromUtf8(name) + QStringLiteral("( )"), QStringLiteral("{")};
    if (list)
        l << T("choice=") << T("choicefile=$(mktemp) || return 255");
    // The example widget's function name doubles as its back title and its title is 'Title';
    // sleep, aspect and tab length come out as 0.
    l << T("dialog \\") << T("--backtitle '") + QString::fromUtf8(name) + QStringLiteral("' \\")
      << T("--title 'Title' \\") << T("--sleep 0 \\") << T("--aspect 0 \\") << T("--tab-len 0 \\");
    // The text box shows a file rather than text, so it gets neither of these two flags.
    if (kind != TDialogKind::TextBox)
        l << T("--no-nl-expand \\") << T("--no-collapse \\");
    if (kind == TDialogKind::CheckList)
        l << T("--separate-output \\");
    // begin takes row then column; option is the box's own switch, such as --menu.
    l << T("--begin ") + QString::fromUtf8(begin) + QStringLiteral(" \\") << T(option) + QStringLiteral(" \\");
    return l;
}

// dialog's status is the function's; the answer is taken only on OK.
const QStringList kChoice = {T("krv_status=$?"),
                             T("if [ \"$krv_status\" -eq 0 ]; then choice=$(cat \"$choicefile\"); fi"),
                             T("rm -f \"$choicefile\""), T("[ \"$krv_status\" -eq 0 ] || return \"$krv_status\"")};

// Every flag the widget had before the options table grew: all set.
void setOlderFlags(TLinDialog &w)
{
    // Options marked storedAlways are the older ones; only the flags among them are turned on
    // here, numbers and texts keep their values.
    int count = 0;
    const TDialogOptionInfo *options = DialogOption::all(&count);
    for (int i = 0; i < count; ++i) {
        if (options[i].storedAlways && options[i].type == TDialogOptionType::Flag)
            w.setOption(options[i].id, true);
    }
}

// The widget's function without the terminal size check.
QStringList functionText(const TLinDialog &w, const TKeyWords &keys = TKeyWords())
{
    // TSizeCheck{false} leaves out the terminal size lines GenerateDialogCode may insert, so
    // expected texts hold just the function's own body.
    return DialogFunctionText(w, keys, TSizeCheck{false});
}

} // namespace

class TstDialogCode : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void workedExamples_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QStringList>("lines");
        // Height 261 and width 291 become '14 29' once divided by 18 and 10; each item is its id
        // then its text, the last one carrying the answer redirection, and the case maps each id
        // to its action.
        QTest::newRow("menu") << "TMenuDialog"
                              << head("MenuDialog1", "--menu", "2 2", TDialogKind::Menu)
                                     + QStringList{T("'Dialog Text' \\"), T("14 29 6 \\"), T("'1' 'Start' \\"),
                                                   T("'2' 'Stop' 2> \"$choicefile\"")}
                                     + kChoice
                                     + QStringList{" ", T("case $choice in"), T("'1') start_it;;"),
                                                   T("'2') stop_it;;"), T("esac"), T("return 0"), "}"};
        // One tag a line; each checked item's action runs.
        QTest::newRow("check list") << "TCheckListDialog"
                                    << head("CheckListDialog1", "--checklist", "2 2", TDialogKind::CheckList)
                                           + QStringList{T("'Dialog Text' \\"), T("14 29 6 \\"),
                                                         T("'1' 'Start' ON \\"),
                                                         T("'2' 'Stop' OFF 2> \"$choicefile\"")}
                                           + kChoice
                                           + QStringList{" ",
                                                         T("if printf '%s\\n' \"$choice\" | grep -Fqx -- '1'; then :"),
                                                         T("start_it"), T("fi"),
                                                         T("if printf '%s\\n' \"$choice\" | grep -Fqx -- '2'; then :"),
                                                         T("stop_it"), T("fi"), T("return 0"), "}"};
        // A radio list yields one tag, so it gets the menu's case statement rather than the check
        // list's per-tag grep tests.
        QTest::newRow("radio list") << "TRadioBoxDialog"
                                    << head("RadioBoxDialog1", "--radiolist", "2 2", TDialogKind::RadioBox)
                                           + QStringList{T("'Dialog Text' \\"), T("14 29 6 \\"),
                                                         T("'1' 'Start' ON \\"),
                                                         T("'2' 'Stop' OFF 2> \"$choicefile\"")}
                                           + kChoice
                                           + QStringList{" ", T("case $choice in"), T("'1') start_it;;"),
                                                         T("'2') stop_it;;"), T("esac"), T("return 0"), "}"};
        // Kinds without items are moved to 0, 0 by the test, hence '--begin 0 0'; they end at the
        // size line with no status handling of their own.
        QTest::newRow("text box") << "TTextBoxDialog"
                                  << head("TextBoxDialog1", "--textbox", "0 0", TDialogKind::TextBox)
                                         + QStringList{T("'/etc/motd' \\"), T("14 29"), "}"};
        QTest::newRow("yes/no") << "TYesNoDialog"
                                << head("YesNoDialog1", "--yesno", "0 0", TDialogKind::YesNo)
                                       + QStringList{T("'Dialog Text' \\"), T("14 29"), "}"};
        QTest::newRow("message") << "TMsgDialog"
                                 << head("MsgDialog1", "--msgbox", "0 0", TDialogKind::Msg)
                                        + QStringList{T("'Dialog Text' \\"), T("14 29"), "}"};
        QTest::newRow("info") << "TInfoDialog"
                              << head("InfoDialog1", "--infobox", "0 0", TDialogKind::Info)
                                     + QStringList{T("'Dialog Text' \\"), T("14 29"), "}"};
    }
    void workedExamples()
    {
        QFETCH(QString, className);
        QFETCH(QStringList, lines);
        TmPage page;
        TLinDialog &w = exampleWidget(page, className);
        // Moving item-less kinds to the page corner is what makes their expected --begin read 0 0.
        if (!w.hasItems()) {
            w.Left = 0;
            w.Top = 0;
        }
        // The text box's argument is the file it shows, set here to /etc/motd.
        if (w.kind() == TDialogKind::TextBox)
            w.setFileText(QStringLiteral("/etc/motd"));
        QCOMPARE(functionText(w), lines);
    }

    // Before anything else the function compares the terminal with the page.
    void sizeCheck()
    {
        // A 100 by 30 page makes the size check compare the terminal against those two numbers.
        TmPage page;
        page.columns = 100;
        page.rows = 30;
        TLinDialog &w = exampleWidget(page, QStringLiteral("TMenuDialog"));
        GenerateDialogCode(page, TKeyWords());
        const QStringList lines = w.PrintCode;
        // The size check follows the 'choice=' line and takes five lines, the second of which
        // holds both comparisons; everything after them equals the unchecked text from index 3 on,
        // so nothing else moved.
        QCOMPARE(lines.mid(0, 3), (QStringList{"MenuDialog1( )", "{", T("choice=")}));
        QCOMPARE(lines.mid(3, 5), ScreenCode::SizeCheck(100, 30, QStringLiteral("\t")));
        QVERIFY(lines[4].contains(QStringLiteral("-lt 30 ] ||")) && lines[4].contains(QStringLiteral("-lt 100 ]")));
        QCOMPARE(lines.mid(8), functionText(w).mid(3));
        // With checkTerminalSize off, PrintCode is exactly the unchecked text.
        page.checkTerminalSize = false;
        GenerateDialogCode(page, TKeyWords());
        QCOMPARE(w.PrintCode, functionText(w));
    }

    // One widget, one change from the menu example; the lines that differ.
    void rules_data()
    {
        // variant picks the change made in rules(); every present line must appear in the output
        // and no absent line may.
        QTest::addColumn<int>("variant");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        // With no items the size line itself takes the redirection and no case block follows.
        QTest::newRow("no items: redirection on the size line, no case")
            << 0 << QStringList{T("14 29 6 2> \"$choicefile\""), T("rm -f \"$choicefile\""), T("return 0"), "}"}
            << QStringList{" ", T("case $choice in")};
        // A negative sleep drops the --sleep line entirely, while the aspect line after it stays.
        QTest::newRow("negative sleep omits the line") << 1 << QStringList{T("--aspect 0 \\")}
                                                       << QStringList{T("--sleep 0 \\"), T("--sleep -1 \\")};
        QTest::newRow("blank title omitted, spaced title kept")
            << 2 << QStringList{T("--backtitle ' x ' \\")} << QStringList{T("--title '   ' \\")};
        // Only an exact '1' checks an item: 'ON' and '1 ' both give OFF.
        QTest::newRow("ON or 1-space is OFF") << 3 << QStringList{T("'1' 'Start' OFF \\"),
                                                                   T("'2' 'Stop' OFF 2> \"$choicefile\"")}
                                              << QStringList{};
        // Columns and rows come from Left over 10 and Top over 18 with the remainder dropped, so 9
        // and 17 give 0 0.
        QTest::newRow("left 9 top 17 begins at 0 0") << 4 << QStringList{T("--begin 0 0 \\")} << QStringList{};
        QTest::newRow("function name keeps its spaces") << 5 << QStringList{" f ( )"} << QStringList{"MenuDialog1( )"};
        // Variant 6 also requires these lines to appear consecutively in this order; the absent
        // list holds underscore spellings that must not reach the output.
        QTest::newRow("every option, hyphen spellings, in order")
            << 6
            << QStringList{T("--clear \\"), T("--sleep 5 \\"), T("--beep \\"), T("--beep-after \\"), T("--aspect 9 \\"),
                           T("--print-size \\"), T("--print-maxsize \\"), T("--size-err \\"),
                           T("--separate-output \\"), T("--cr-wrap \\"), T("--tab-len 4 \\"), T("--tab-correct \\"),
                           T("--print-version \\"), T("--no-kill \\"), T("--shadow \\"), T("--no-shadow \\"),
                           T("--no-nl-expand \\"), T("--no-collapse \\"), T("--begin 2 2 \\")}
            << QStringList{T("--beep_after \\"), T("--tab_len 4 \\"), T("-no_kill \\")};
        // Text is data: quotes, $ and backquotes reach dialog as typed.
        QTest::newRow("texts quoted as typed")
            << 7 << QStringList{T("--title 'Pick \"targets\" $HOME `id`' \\"), T("'it'\\''s \"q\" \\n' \\"),
                                T("'1' 'Quoted \"x\"' \\"), T("'$(id)') stop_it;;")}
            << QStringList{};
        // Several text lines become one printf argument, each line a separate quoted word, and
        // --cr-wrap is added alongside it.
        QTest::newRow("several lines: joined with newlines, each line its own word")
            << 8 << QStringList{T("--cr-wrap \\"), T("\"$(printf '%s\\n%s\\n%s' 'first' '  second' 'third')\" \\")}
            << QStringList{};
        // An empty text list still passes an empty argument, and the third size number grows from
        // the example's 6 to 7.
        QTest::newRow("empty text: an empty argument") << 9 << QStringList{T("'' \\"), T("14 29 7 \\")} << QStringList{};
        // The endLine keyword replaces the ':' that otherwise ends each check list 'then'.
        QTest::newRow("end line from the settings")
            << 10 << QStringList{T("if printf '%s\\n' \"$choice\" | grep -Fqx -- '1'; then true")}
            << QStringList{T(":")};
        // A '--' argument goes before each text that begins with a dash, as with the title, the
        // dialog text, and an item id and its text.
        QTest::newRow("texts starting with a dash follow --")
            << 11 << QStringList{T("--title -- '--help me' \\"), T("-- '-n' \\"), T("-- '-1' -- '--x' \\")}
            << QStringList{};
    }
    void rules()
    {
        QFETCH(int, variant);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        TmPage page;
        // Variants 3 and 10 need a check list, for its ON/OFF column and its per-tag 'then' lines;
        // every other variant changes the menu.
        TLinDialog &w = exampleWidget(page, QLatin1String(variant == 3 || variant == 10 ? "TCheckListDialog" : "TMenuDialog"));
        TKeyWords keys;
        switch (variant) {
        case 0:
            w.Items.clear();
            w.Items_id.clear();
            w.SAction.clear();
            break;
        case 1:
            w.setOption(TDialogOptionId::Sleep, -1);
            break;
        case 2:
            w.Title = QStringLiteral("   ");
            w.MainTitle = QStringLiteral(" x ");
            break;
        case 3:
            w.RChecked = QStringList{"ON", "1 "};
            break;
        case 4:
            w.Left = 9;
            w.Top = 17;
            break;
        case 5:
            w.FunctionName = QStringLiteral(" f ");
            break;
        case 6:
            setOlderFlags(w);
            w.setOption(TDialogOptionId::Sleep, 5);
            w.setOption(TDialogOptionId::Aspect, 9);
            w.setOption(TDialogOptionId::Tab_len, 4);
            break;
        case 7:
            w.Title = QStringLiteral("Pick \"targets\" $HOME `id`");
            w.DialogText = QStringList{"it's \"q\" \\n"};
            w.Items[0] = QStringLiteral("Quoted \"x\"");
            // The replaced second id must come out quoted in its case pattern, not as a command
            // substitution.
            w.Items_id[1] = QStringLiteral("$(id)");
            break;
        case 8:
            w.DialogText = QStringList{"first", "  second", "third"};
            break;
        case 11:
            w.Title = QStringLiteral("--help me");
            w.DialogText = QStringList{"-n"};
            w.Items_id[0] = QStringLiteral("-1");
            w.Items[0] = QStringLiteral("--x");
            break;
        case 9:
            w.DialogText.clear();
            break;
        case 10:
            keys.endLine = QStringLiteral("true");
            break;
        }
        const QStringList lines = functionText(w, keys);
        for (const QString &l : present)
            QVERIFY2(lines.contains(l), qPrintable(l + QStringLiteral(" missing from:\n") + lines.join('\n')));
        for (const QString &l : absent)
            QVERIFY2(!lines.contains(l), qPrintable(l + QStringLiteral(" found in:\n") + lines.join('\n')));
        // contains() ignores order, so for variant 6 this checks the options form one block in the
        // listed order, starting where the first of them is found.
        if (variant == 6) {
            const qsizetype at = lines.indexOf(present.first());
            QCOMPARE(lines.mid(at, present.size()), present);
        }
        // Every shell TShellRunner lists must accept the text, and shellcheck must report nothing.
        for (const QString &shell : TShellRunner::shells()) {
            QString error;
            QVERIFY2(TShellRunner::syntaxOk(shell, lines, &error), qPrintable(shell + ": " + error + lines.join('\n')));
        }
        QString report;
        QVERIFY2(TShellRunner::shellCheckClean(lines, &report), qPrintable(report));
    }

    void generateDialogCode()
    {
        TmPage page;
        // Five widgets: the menu example, three defaults including the bare base class, and an
        // info box with its own function name.
        exampleWidget(page, QStringLiteral("TMenuDialog"));
        ScreenPageFill::addWidget(page, QStringLiteral("TGaugeDialog"));
        ScreenPageFill::addWidget(page, QStringLiteral("TInputDialog"));
        ScreenPageFill::addWidget(page, QStringLiteral("TLinDialog"));
        ScreenPageFill::addWidget(page, QStringLiteral("TInfoDialog")).FunctionName = QStringLiteral("wait_box");
        // Stale entries show that GenerateDialogCode replaces both lists rather than appending to
        // them.
        page.PageCode = QStringList{"stale"};
        page.Comments = QStringList{"stale"};
        GenerateDialogCode(page, TKeyWords());
        const std::vector<TLinDialog *> w = page.widgets();
        // The base class alone writes no function.
        QCOMPARE(page.Comments,
                 (QStringList{"MenuDialog1( )", "GaugeDialog1( )", "InputDialog1( )", "wait_box( )"}));
        // PageCode is each function's PrintCode joined in page order, skipping the base widget at
        // index 3.
        QCOMPARE(page.PageCode, w[0]->PrintCode + w[1]->PrintCode + w[2]->PrintCode + w[4]->PrintCode);
        QCOMPARE(w[0]->PrintCode, DialogFunctionText(*w[0], TKeyWords()));
        QCOMPARE(w[2]->PrintCode, DialogFunctionText(*w[2], TKeyWords()));
        QVERIFY(w[3]->PrintCode.isEmpty());

        // A page whose only widget writes no function must end with both lists empty.
        TmPage none;
        ScreenPageFill::addWidget(none, QStringLiteral("TLinDialog"));
        GenerateDialogCode(none, TKeyWords());
        QVERIFY(none.PageCode.isEmpty() && none.Comments.isEmpty());
    }

    void writeDialogSource()
    {
        TProject project;
        const TKeyWords keys;
        // CreateBox makes the ScreenDialogPP1Tab page holding a shebang and an empty
        // ScreenDialogPP1 function, as the expected lines show; the user's line then follows that
        // function.
        ProjectEdit::CreateBox(project, TBoxKind::ScreenDialog, 0, 0, keys, false);
        TLineBuffer &page = *project.findPage(QStringLiteral("ScreenDialogPP1Tab"))->editor;
        page.appendLine(QStringLiteral("# the user's own line"));
        TmPage screen;
        TLinDialog &menu = exampleWidget(screen, QStringLiteral("TMenuDialog"));
        ScreenPageFill::addWidget(screen, QStringLiteral("TYesNoDialog"));
        QVERIFY(WriteDialogSource(project, QStringLiteral("ScreenDialogPP1"), screen, keys).isEmpty());
        const QStringList first = page.lines();
        // New functions go to the end, each marked, after an empty line.
        QStringList expected{"#!/bin/sh", "", "ScreenDialogPP1( )", "{", "\t:", "}", "# the user's own line"};
        // split pairs PageCode with Comments into one entry per function; markedLines gives the
        // lines written for each, markers included.
        const QList<GeneratedFunctions::TFunction> functions = GeneratedFunctions::split(screen.PageCode, screen.Comments);
        QCOMPARE(functions.size(), 2);
        for (const GeneratedFunctions::TFunction &f : functions)
            expected << QString() << GeneratedFunctions::markedLines(f);
        QCOMPARE(first, expected);

        // Again after a change: the menu is replaced where it stands, nothing doubles.
        menu.Items << QStringLiteral("Quit");
        menu.Items_id << QStringLiteral("3");
        menu.SAction << QStringLiteral("exit 0");
        QVERIFY(WriteDialogSource(project, QStringLiteral("ScreenDialogPP1"), screen, keys).isEmpty());
        // Same layout as the first write: the user's line stays ahead of the generated functions
        // and each function appears once.
        expected = {"#!/bin/sh", "", "ScreenDialogPP1( )", "{", "\t:", "}", "# the user's own line"};
        for (const GeneratedFunctions::TFunction &f : GeneratedFunctions::split(screen.PageCode, screen.Comments))
            expected << QString() << GeneratedFunctions::markedLines(f);
        QCOMPARE(page.lines(), expected);
        QVERIFY(page.lines().contains(T("'3') exit 0;;")));
        for (const QString &shell : TShellRunner::shells()) {
            QString error;
            QVERIFY2(TShellRunner::syntaxOk(shell, page.lines(), &error), qPrintable(shell + ": " + error));
        }
        QString report;
        QVERIFY2(TShellRunner::shellCheckClean(page.lines(), &report), qPrintable(report));
    }

    // A Variable that is no shell name is refused with a message naming the
    // widget, and the page keeps what it had.
    void badVariableIsRefused_data()
    {
        QTest::addColumn<QString>("variable");
        // Each value breaks the shell name rules in its own way: a space, a leading digit, a
        // command substitution, an assignment, letters outside ASCII.
        QTest::newRow("space") << "MY VAR";
        QTest::newRow("digit first") << "1ST";
        QTest::newRow("command") << "$(rm -rf x)";
        QTest::newRow("assignment") << "A=b";
        QTest::newRow("non-ASCII") << QString::fromUtf8("ZAŻÓŁĆ");
    }
    void badVariableIsRefused()
    {
        QFETCH(QString, variable);
        TProject project;
        const TKeyWords keys;
        ProjectEdit::CreateBox(project, TBoxKind::ScreenDialog, 0, 0, keys, false);
        const QStringList before = project.findPage(QStringLiteral("ScreenDialogPP1Tab"))->editor->lines();
        TmPage screen;
        TLinDialog &menu = exampleWidget(screen, QStringLiteral("TMenuDialog"));
        menu.setOption(TDialogOptionId::Variable, variable);
        // Exactly one message comes back, and the page keeps the lines it had before the write.
        const QStringList messages = WriteDialogSource(project, QStringLiteral("ScreenDialogPP1"), screen, keys);
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().startsWith(CannotGenerate) && messages.first().contains(menu.Name),
                 qPrintable(messages.first()));
        QCOMPARE(project.findPage(QStringLiteral("ScreenDialogPP1Tab"))->editor->lines(), before);
        // A blank one means the default: choice.
        menu.setOption(TDialogOptionId::Variable, QStringLiteral("  "));
        QVERIFY(WriteDialogSource(project, QStringLiteral("ScreenDialogPP1"), screen, keys).isEmpty());
        // After the blank value is accepted, PageCode holds the default 'choice=' line.
        QVERIFY(screen.PageCode.contains(T("choice=")));
    }

    // The arguments after the box option, from the kind's own rows; a
    // calendar, time box or file choice is given its height less the rows
    // dialog adds, so dialog's box is the designed one.
    void kindArguments_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("absent");
        // Kinds that give an answer send it to the temporary file through this redirection on
        // their last dialog line.
        const QString answer = QStringLiteral(" 2> \"$choicefile\"");
        // Height 360 and width 400 give '20 40'; the initial text follows in single quotes, its
        // own quote closed, escaped and reopened.
        QTest::newRow("input") << "TInputDialog" << QStringList{T("'Ask' \\"), T("20 40 'it'\\''s *'") + answer}
                               << QStringList();
        QTest::newRow("password") << "TPasswordDialog" << QStringList{T("--insecure \\"), T("20 40 'it'\\''s *'") + answer}
                                  << QStringList();
        // The gauge's command runs in a brace group piped into dialog, so no line is a bare
        // 'dialog'; 30 is the starting percent.
        QTest::newRow("gauge") << "TGaugeDialog"
                               << QStringList{T("{"), T("echo 10; sleep 1"), T("} | dialog \\"), T("20 40 30")}
                               << QStringList{T("dialog \\")};
        QTest::newRow("pause") << "TPauseDialog" << QStringList{T("20 40 5")} << QStringList();
        // The 20 designed rows less 16 give 4 for the calendar; day, month and year follow as 1 2
        // 2030.
        QTest::newRow("calendar") << "TCalendarDialog"
                                  << QStringList{T("--date-format '%d.%m.%Y' \\"), T("4 40 1 2 2030") + answer}
                                  << QStringList();
        // The time box gets 20 less 7, that is 13; hour 23 is set while minute and second come out
        // as -1.
        QTest::newRow("time box") << "TTimeBoxDialog" << QStringList{T("13 40 23 -1 -1") + answer} << QStringList();
        // File and folder choices get 20 less 10; their initial text takes the place of the dialog
        // text, so 'Ask' must not appear.
        QTest::newRow("file") << "TFSelectDialog" << QStringList{T("'it'\\''s *' \\"), T("10 40") + answer}
                              << QStringList{T("'Ask' \\")};
        QTest::newRow("folder") << "TDSelectDialog" << QStringList{T("'it'\\''s *' \\"), T("10 40") + answer}
                                << QStringList();
        // RangeMax is never set in this test, and the expected line has 100 between the minimum -5
        // and the value 7.
        QTest::newRow("range") << "TRangeBoxDialog" << QStringList{T("20 40 -5 100 7") + answer} << QStringList();
        // The edit box writes its result to SaveFile only when dialog returns 0; it shows a file,
        // so --no-nl-expand is left out.
        QTest::newRow("edit") << "TEditBoxDialog"
                              << QStringList{T("'/etc/hosts' \\"), T("20 40") + answer,
                                             T("if [ \"$krv_status\" -eq 0 ]; then cat \"$choicefile\" > 'out file'; fi")}
                              << QStringList{T("--no-nl-expand \\")};
        QTest::newRow("program") << "TProgramBoxDialog" << QStringList{T("} | dialog \\"), T("'Ask' \\"), T("20 40")}
                                 << QStringList();
    }
    void kindArguments()
    {
        QFETCH(QString, className);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, absent);
        TmPage page;
        TLinDialog &w = ScreenPageFill::addWidget(page, className);
        // Every option below is set whatever the kind; the expected lines name only those the
        // tested kind puts into its function.
        w.Height = 20 * 18;
        w.Width = 40 * 10;
        w.DialogText = QStringList{QStringLiteral("Ask")};
        w.IniText = QStringLiteral("it's *");
        if (w.info().hasFileText)
            w.setFileText(QStringLiteral("/etc/hosts"));
        w.setOption(TDialogOptionId::Insecure, true);
        w.setOption(TDialogOptionId::Command, QStringLiteral("echo 10; sleep 1"));
        w.setOption(TDialogOptionId::Percent, 30);
        w.setOption(TDialogOptionId::Seconds, 5);
        w.setOption(TDialogOptionId::DateFormat, QStringLiteral("%d.%m.%Y"));
        w.setOption(TDialogOptionId::Day, 1);
        w.setOption(TDialogOptionId::Month, 2);
        w.setOption(TDialogOptionId::Year, 2030);
        w.setOption(TDialogOptionId::Hour, 23);
        w.setOption(TDialogOptionId::RangeMin, -5);
        w.setOption(TDialogOptionId::RangeValue, 7);
        w.setOption(TDialogOptionId::SaveFile, QStringLiteral("out file"));
        const QStringList lines = functionText(w);
        for (const QString &e : expected)
            QVERIFY2(lines.contains(e), qPrintable(e + QStringLiteral("\n---\n") + lines.join('\n')));
        for (const QString &a : absent)
            QVERIFY2(!lines.contains(a), qPrintable(a + QStringLiteral("\n---\n") + lines.join('\n')));
    }

    // dialog takes an initial text starting with "--" for an option: the
    // function is refused, with the widget named; one "-" is fine.
    void initialTextTakenForAnOption()
    {
        TmPage page;
        TLinDialog &w = ScreenPageFill::addWidget(page, QStringLiteral("TInputDialog"));
        // A single leading dash is accepted; only '--' is refused.
        w.IniText = QStringLiteral("-x");
        QVERIFY(!functionText(w).isEmpty());
        w.IniText = QStringLiteral("--title");
        try {
            functionText(w);
            QFAIL("no error");
        } catch (const TKrvError &e) {
            // The message is BadIniText filled with the widget's name.
            QCOMPARE(e.message(), BadIniText.arg(QStringLiteral("InputDialog1")));
        }
    }

    // Every kind, plain and with every option, item and text variant.
    void everyKindParses_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<bool>("loaded");
        // Every kind that has a function, from the kinds table.
        int count = 0;
        const TDialogKindInfo *kinds = DialogKind::all(&count);
        for (int i = 0; i < count; ++i) {
            if (!DialogKind::generatesCode(kinds[i].kind))
                continue;
            const QString cls = kinds[i].className;
            QTest::newRow(qPrintable(QStringLiteral("%1 plain").arg(cls))) << cls << false;
            QTest::newRow(qPrintable(QStringLiteral("%1 loaded").arg(cls))) << cls << true;
        }
    }
    void everyKindParses()
    {
        QFETCH(QString, className);
        QFETCH(bool, loaded);
        TmPage page;
        TLinDialog &w = ScreenPageFill::addWidget(page, className);
        if (loaded) {
            setOlderFlags(w);
            // Negative sleep, aspect and tab length exercise the rules for leaving those lines
            // out.
            w.setOption(TDialogOptionId::Sleep, -1);
            w.setOption(TDialogOptionId::Aspect, -1);
            w.setOption(TDialogOptionId::Tab_len, -1);
            // Every newer option the kind has, texts hostile.
            int count = 0;
            const TDialogOptionInfo *options = DialogOption::all(&count);
            for (int i = 0; i < count; ++i) {
                const TDialogOptionInfo &o = options[i];
                // Older options were already set by setOlderFlags; only newer options this kind
                // has get a value by type: true, 7, a text with quotes, $(), backquotes, a glob, a
                // backslash and a tab, or three lines.
                if (o.storedAlways || !w.hasOption(o.id))
                    continue;
                if (o.type == TDialogOptionType::Flag)
                    w.setOption(o.id, true);
                else if (o.type == TDialogOptionType::Number)
                    w.setOption(o.id, 7);
                else if (o.type == TDialogOptionType::Text)
                    w.setOption(o.id, QStringLiteral("it's \"$(x)\" `y` * \\c\t"));
                else if (o.type == TDialogOptionType::Lines)
                    w.setOption(o.id, QStringList{"echo \"it's\"", "", "return 7"});
            }
            // Variable is reset after the loop because the hostile text is no shell name and would
            // be refused, as badVariableIsRefused shows; DefaultButton is likewise given a named
            // button.
            if (w.hasOption(TDialogOptionId::Variable))
                w.setOption(TDialogOptionId::Variable, QStringLiteral("MY_ANSWER"));
            if (w.hasOption(TDialogOptionId::DefaultButton))
                w.setOption(TDialogOptionId::DefaultButton, QStringLiteral("cancel"));
            w.setOption(TDialogOptionId::ExtraOptions, QStringLiteral("--no-mouse --colors"));
            w.MainTitle = QStringLiteral("Back title");
            w.Title = QStringLiteral("It's a title");
            w.DialogText = QStringList{"Line one", "it's line two", "", "  $HOME and * and ;"};
            // Three items, with an id holding a space, a blank and an empty action, and two of
            // three checked.
            w.Items = QStringList{"First item", "Second", "it's third"};
            w.Items_id = QStringList{"a", "b c", "3"};
            w.SAction = QStringList{"echo one", " ", ""};
            w.RChecked = QStringList{"0", "1", "1"};
            w.FunctionName = QStringLiteral("my_box");
            // A negative left and a top far below the page test how the begin numbers are derived.
            w.Left = -40;
            w.Top = 900;
            if (w.info().hasFileText)
                w.setFileText(QStringLiteral("/etc/hosts"));
            // The initial text has only one leading dash, which is accepted; SaveFile also begins
            // with a dash.
            w.IniText = QStringLiteral("-it's * $HOME");
            w.setOption(TDialogOptionId::Insecure, true);
            w.setOption(TDialogOptionId::DateFormat, QStringLiteral("%d.%m.%Y"));
            w.setOption(TDialogOptionId::TimeFormat, QStringLiteral("%H:%M"));
            w.setOption(TDialogOptionId::Command, QStringLiteral("for i in 1 2; do echo \"$i\"; done"));
            w.setOption(TDialogOptionId::Percent, 30);
            w.setOption(TDialogOptionId::Seconds, 5);
            w.setOption(TDialogOptionId::Day, 1);
            w.setOption(TDialogOptionId::Month, 2);
            w.setOption(TDialogOptionId::Year, 2030);
            w.setOption(TDialogOptionId::Hour, 23);
            w.setOption(TDialogOptionId::RangeMin, -5);
            w.setOption(TDialogOptionId::RangeValue, 7);
            w.setOption(TDialogOptionId::SaveFile, QStringLiteral("-out's file"));
        }
        // Called with default keywords; whatever the kind and options, the text must parse in each
        // shell and pass shellcheck.
        const QStringList lines = DialogFunctionText(w, TKeyWords());
        for (const QString &shell : TShellRunner::shells()) {
            QString error;
            QVERIFY2(TShellRunner::syntaxOk(shell, lines, &error), qPrintable(shell + ": " + error + lines.join('\n')));
        }
        QString report;
        QVERIFY2(TShellRunner::shellCheckClean(lines, &report), qPrintable(report));
    }
};

QTEST_GUILESS_MAIN(TstDialogCode)
#include "tst_dialogcode.moc"
