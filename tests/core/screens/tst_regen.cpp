/*
 * Tests the CLI's regen command on a project with a text screen, a dialog screen and a function
 * box. The pages regen writes must equal what ScreenCode and DialogCode generate in-process from
 * the same design, wrapped by GeneratedFunctions, and they must parse in every shell TShellRunner
 * lists. init stores both layouts without regenerating, so each test starts with code behind its
 * design. Many tests first damage P.krv through TProfileFile, then check that regen refuses the
 * affected box, names the cause on stderr, leaves that page as it was and still rebuilds the other
 * box. check, info, export, delete and add run on the same project.
 */
#include "CliRunner.h"
#include "DialogCode.h"
#include "DialogLayout.h"
#include "DialogWidget.h"
#include "ProfileFile.h"
#include "ProjectFile.h"
#include "ProjectModel.h"
#include "ScreenCode.h"
#include "ScreenLayout.h"
#include "Settings.h"
#include "ShellRunner.h"
#include "ScreenPage.h"
#include "ScreenPageFill.h"
#include "ScreenElement.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

using CliResult = CliRunner::TRun;

// Each element is tag, top, left and caption: a label "Name:", a read field "NAME" (tag 1) and a
// label "Bye". infoListsElementsAndWidgets shows them at rows 1, 1 and 3 and columns 2, 12 and 0,
// so a row is 18 units of top and a column 10 units of left: top 54 gives row 3.
void fillScreen(TmPage &page)
{
    const struct {
        int tag, top, left;
        const char *caption;
    } elements[] = {{0, 18, 20, "Name:"}, {1, 18, 120, "NAME"}, {0, 54, 0, "Bye"}};
    for (const auto &e : elements)
        ScreenPageFill::addText(page, e.tag, e.top, e.left, QLatin1String(e.caption))->initNewElement();
}

// Four widgets in this order: a start/stop menu, a yes/no at top 90 (row 5, 90 / 18), a gauge, and
// an input at top 180 (row 10). The input's initial text "it's *" holds a quote and a glob
// character that generated code must quote.
void fillDialogs(TmPage &page)
{
    ScreenPageFill::addStartStopWidget(page, QStringLiteral("TMenuDialog"));
    ScreenPageFill::addWidget(page, QStringLiteral("TYesNoDialog")).Top = 90;
    ScreenPageFill::addWidget(page, QStringLiteral("TGaugeDialog"));
    TLinDialog &input = ScreenPageFill::addWidget(page, QStringLiteral("TInputDialog"));
    input.Top = 180;
    input.IniText = QStringLiteral("it's *");
}

// The text screen's function as regen writes it: marked.
QStringList screenFunction(const QStringList &body)
{
    // Gives the function the lines "ScreenPP1( )", "{", the body and "}", and markedLines adds the
    // markers regen writes around it.
    return GeneratedFunctions::markedLines({"ScreenPP1", QStringList{"ScreenPP1( )", "{"} + body + QStringList{"}"}});
}

// The dialog screen's functions as regen writes them after a new page's
// placeholder: each after an empty line, marked.
QStringList dialogFunctions(const TmPage &page)
{
    QStringList out;
    // Splits the in-process PageCode and Comments into functions and puts an empty line before
    // each.
    for (const GeneratedFunctions::TFunction &f : GeneratedFunctions::split(page.PageCode, page.Comments))
        out << QString() << GeneratedFunctions::markedLines(f);
    // mid(1) drops the leading empty line: the list starts with the first function's marker, and
    // functions are separated by one empty line each.
    return out.mid(1);
}

} // namespace

class TstRegen : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    QTemporaryDir m_work;
    QString m_project;

    CliResult cli(const QStringList &args)
    {
        // Waits up to 30000 ms per run.
        return CliRunner::run(QStringLiteral(KORVALEN_CLI), args, m_work.path(), m_home.path(), 30000);
    }

    // Here pageName already includes the "Tab" suffix.
    QStringList pageLines(const QString &pageName)
    {
        TProject project;
        ProjectFile::OpenProject(project, m_project, TOpenMode::Project, TKeyWords());
        const TProjectPage *page = project.findPage(pageName);
        return page ? page->editor->lines() : QStringList{QStringLiteral("(no page)")};
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid() && m_work.isValid());
        qputenv("KORVALEN_HOME", m_home.path().toLocal8Bit());
        m_project = m_work.filePath(QStringLiteral("P.krv"));
    }

    void init()
    {
        QFile::remove(m_project);
        // "new" prints each created box, one per line in the order given.
        const CliResult made = cli({"new", "P.krv", "screen", "dialog", "function"});
        QCOMPARE(made.code, 0);
        QCOMPARE(made.out, QStringLiteral("ScreenPP1\nScreenDialogPP1\nFunctionPP1\n"));
        TmPage screen, dialogs;
        fillScreen(screen);
        fillDialogs(dialogs);
        // Layouts are stored directly, without a regen, so the pages hold only what "new" wrote
        // until a test regenerates.
        ScreenLayout::SaveScreenLayout(m_project, QStringLiteral("ScreenPP1"), screen);
        DialogLayout::SaveDialogLayout(m_project, QStringLiteral("ScreenDialogPP1"), dialogs);
    }

    void regenWritesTheDesignersCode()
    {
        const CliResult r = cli({"regen", "P.krv"});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.err, QString());
        // The text screen reports elements and lines, and the dialog screen widgets and functions:
        // 4 widgets give 4 functions. stderr stays empty.
        QCOMPARE(r.out, QStringLiteral("ScreenPP1\t3 elements\t11 lines\nScreenDialogPP1\t4 widgets\t4 functions\n"));

        TmPage screen, dialogs;
        fillScreen(screen);
        fillDialogs(dialogs);
        // Generating in-process from an identical fill gives the expected code. PageCode lines are
        // indented by one tab inside the function.
        ScreenCode::GenerateScreenCode(screen, TKeyWords());
        DialogCode::GenerateDialogCode(dialogs, TKeyWords());
        QStringList body;
        for (const QString &l : screen.PageCode)
            body << QLatin1Char('\t') + l;
        // A text screen's page is the shebang, an empty line and then its one marked function.
        const QStringList expected = QStringList{"#!/bin/sh", ""} + screenFunction(body);
        QCOMPARE(pageLines(QStringLiteral("ScreenPP1Tab")), expected);
        const QStringList dialogPage = pageLines(QStringLiteral("ScreenDialogPP1Tab"));
        const QStringList functions = dialogFunctions(dialogs);
        // Only the tail is compared, since the dialog page starts with the placeholder "new"
        // wrote, followed by the functions.
        QCOMPARE(dialogPage.mid(dialogPage.size() - functions.size()), functions);

        // The layouts stay as stored, and a second run changes nothing.
        TmPage again;
        // regen reads the layout but must not rewrite it: all 3 elements load back.
        QVERIFY(ScreenLayout::LoadScreenLayout(m_project, QStringLiteral("ScreenPP1"), again));
        QCOMPARE(again.count(), 3);
        const QByteArray before = TestFiles::readFile(m_project);
        QCOMPARE(cli({"regen", "P.krv"}).code, 0);
        // A second regen on an unchanged design writes no byte.
        QCOMPARE(TestFiles::readFile(m_project), before);

        // The exported scripts parse.
        const QString out = m_work.filePath(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(out));
        // export writes one file per page into out, and each file must parse in every shell.
        QCOMPARE(cli({"export", "P.krv", "out"}).code, 0);
        for (const QString &file : QDir(out).entryList(QDir::Files)) {
            bool ok = false;
            const QStringList lines = ProjectFile::ReadTextLines(out + QLatin1Char('/') + file, &ok);
            QVERIFY(ok);
            for (const QString &shell : TShellRunner::shells()) {
                QString error;
                QVERIFY2(TShellRunner::syntaxOk(shell, lines, &error), qPrintable(file + ": " + error));
            }
        }
    }

    // Forms, build lists, tree views and input menus: regen rebuilds their
    // functions from the stored fields and items, info lists them.
    void regenFormsAndLists()
    {
        TmPage dialogs;
        TLinDialog &form = ScreenPageFill::addWidget(dialogs, QStringLiteral("TFormDialog"));
        TDialogField host;
        host.label = QStringLiteral("Host name:");
        host.value = QStringLiteral("a *");
        TDialogField port = host;
        port.label = QStringLiteral("Port:");
        port.row = 2;
        form.Fields = {host, port};
        ScreenPageFill::addWidget(dialogs, QStringLiteral("TPasswordFormDialog")).Fields = {host};
        // The mixed form gets three fields, port twice, and the password form one.
        ScreenPageFill::addWidget(dialogs, QStringLiteral("TMixedFormDialog")).Fields = {host, port, port};
        // Each class is a start/stop widget given two checked and two depth values. The values a
        // kind has no use for are cleared, so the stored layout holds only what the kind supports.
        for (const char *cls : {"TBuildListDialog", "TTreeViewDialog", "TInputMenuDialog"}) {
            TLinDialog &w = ScreenPageFill::addStartStopWidget(dialogs, QLatin1String(cls));
            w.RChecked = QStringList{"1", "0"};
            w.Depth = QStringList{"0", "1"};
            if (!w.hasDepth())
                w.Depth.clear();
            if (!w.hasChecked())
                w.RChecked.clear();
        }
        DialogLayout::SaveDialogLayout(m_project, QStringLiteral("ScreenDialogPP1"), dialogs);

        // Naming the box regenerates that box alone: 6 widgets give 6 functions.
        const CliResult r = cli({"regen", "P.krv", "ScreenDialogPP1"});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QStringLiteral("ScreenDialogPP1\t6 widgets\t6 functions\n"));
        DialogCode::GenerateDialogCode(dialogs, TKeyWords());
        const QStringList page = pageLines(QStringLiteral("ScreenDialogPP1Tab"));
        const QStringList functions = dialogFunctions(dialogs);
        QCOMPARE(page.mid(page.size() - functions.size()), functions);

        const CliResult info = cli({"info", "P.krv"});
        QCOMPARE(info.code, 0);
        // info writes "field" in the singular for one field and "fields" otherwise.
        for (const char *listed : {"FormDialog1\tTFormDialog", "\t2 fields\n", "PasswordFormDialog1\tTPasswordFormDialog",
                                   "\t1 field\n", "MixedFormDialog1\tTMixedFormDialog", "3 fields",
                                   "BuildListDialog1\tTBuildListDialog", "TreeViewDialog1\tTTreeViewDialog",
                                   "InputMenuDialog1\tTInputMenuDialog", "2 items"})
            QVERIFY2(info.out.contains(QLatin1String(listed)), qPrintable(info.out));
    }

    // The lines the user typed around elements reach the regenerated page.
    void regenCarriesPrintLines()
    {
        TmPage screen;
        fillScreen(screen);
        // [0] is "Name:", [1] the read field and [2] "Bye". The read field's lines open an if
        // before it and close it after, so its read runs only while asked is 0.
        screen.texts()[0]->BeforePrint = QStringList{QStringLiteral("asked=0")};
        screen.texts()[1]->BeforePrint = QStringList{QStringLiteral("if [ \"$asked\" = 0 ]; then")};
        screen.texts()[1]->AfterPrint = QStringList{QStringLiteral("fi"), QStringLiteral("asked=1")};
        screen.texts()[2]->AfterPrint = QStringList{QStringLiteral(": bye")};
        ScreenLayout::SaveScreenLayout(m_project, QStringLiteral("ScreenPP1"), screen);

        const CliResult r = cli({"regen", "P.krv", "ScreenPP1"});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.err, QString());
        // The page now holds 17 lines, against 11 for the same screen without print lines.
        QCOMPARE(r.out, QStringLiteral("ScreenPP1\t3 elements\t17 lines\n"));
        ScreenCode::GenerateScreenCode(screen, TKeyWords());
        QStringList body;
        for (const QString &l : screen.PageCode)
            body << QLatin1Char('\t') + l;
        const QStringList page = pageLines(QStringLiteral("ScreenPP1Tab"));
        QCOMPARE(page, (QStringList{"#!/bin/sh", ""} + screenFunction(body)));
        // The read field has a line of its own between its user lines.
        const qsizetype read = page.indexOf(QStringLiteral("\tread NAME"));
        QVERIFY(read > 0);
        QCOMPARE(page.mid(read - 2, 5),
                 (QStringList{"\tif [ \"$asked\" = 0 ]; then",
                              "\tprintf '\\033[1A\\033[13G\\033[0;42;30m'", "\tread NAME",
                              "\tfi", "\tasked=1"}));
        // The last element's AfterPrint line is third from the end, before the function's closing
        // lines.
        QCOMPARE(page.at(page.size() - 3), QStringLiteral("\t: bye"));

        const QString out = m_work.filePath(QStringLiteral("printout"));
        QVERIFY(QDir().mkpath(out));
        QCOMPARE(cli({"export", "P.krv", "printout"}).code, 0);
        bool ok = false;
        const QStringList exported = ProjectFile::ReadTextLines(out + QStringLiteral("/ScreenPP1"), &ok);
        QVERIFY(ok);
        // export writes the page as it stands: the file ScreenPP1 equals the page.
        QCOMPARE(exported, page);
        for (const QString &shell : TShellRunner::shells()) {
            QString error;
            QVERIFY2(TShellRunner::syntaxOk(shell, exported, &error), qPrintable(shell + ": " + error));
        }
    }

    // The check reports what a screen's design asks that its code cannot
    // do: an error for a read field reading into no shell variable, a
    // warning for an element past the last column and a widget off the page.
    void checkReportsDesign_data()
    {
        QTest::addColumn<QString>("severity");
        QTest::addColumn<QStringList>("found");
        QTest::addColumn<int>("code");
        const QString readError = QStringLiteral(
            "ScreenPP1:1:1: error: ScreenPP1: The read field mText4 cannot read into \"my var\": a shell variable "
            "name is letters, digits and _ and does not start with a digit. [design]");
        const QString pastEdge = QStringLiteral("ScreenPP1:1:1: warning: ScreenPP1: mText5 runs past column 80 [design]");
        const QString offPage =
            QStringLiteral("ScreenDialogPP1:1:1: warning: ScreenDialogPP1: YesNoDialog1 leaves the page of 80\u00d724 [design]");
        // The dialog screen's layout was stored without regenerating its code.
        const QString outOfDate = QStringLiteral(
            "ScreenDialogPP1:1:1: warning: ScreenDialogPP1: code out of date with the design [design]");
        // With --severity warning, both errors and warnings are reported, in this order; with
        // error, only the read error is reported. Either way the exit code is 1.
        QTest::newRow("warnings and errors") << "warning" << QStringList{readError, pastEdge, offPage, outOfDate} << 1;
        QTest::newRow("errors only") << "error" << QStringList{readError} << 1;
    }
    void checkReportsDesign()
    {
        QFETCH(QString, severity);
        QFETCH(QStringList, found);
        QFETCH(int, code);
        TmPage screen, dialogs;
        fillScreen(screen);
        // A read field at top 72 (row 4) whose variable "my var" holds a space, which no shell
        // variable name may.
        ScreenPageFill::addText(screen, TmText::ReadField, 72, 0, QStringLiteral("my var"))->initNewElement();
        // Left 700 is column 70, and the 12-character caption reaches column 82, past 80.
        ScreenPageFill::addText(screen, TmText::Label, 90, 700, QStringLiteral("0123456789AB"));
        fillDialogs(dialogs);
        // Top 360 puts the yes/no dialog at row 20 (360 / 18), which the check reports as leaving
        // the 80x24 page.
        dialogs.widgets()[1]->Top = 18 * 20;
        ScreenLayout::SaveScreenLayout(m_project, QStringLiteral("ScreenPP1"), screen);
        DialogLayout::SaveDialogLayout(m_project, QStringLiteral("ScreenDialogPP1"), dialogs);
        const CliResult r = cli({"check", "P.krv", "--severity", severity});
        QCOMPARE(r.code, code);
        QStringList design;
        // Only lines ending in "[design]" are compared; other findings are ignored.
        for (const QString &line : r.out.split(QLatin1Char('\n'))) {
            if (line.endsWith(QLatin1String("[design]")))
                design << line;
        }
        QVERIFY2(design == found, qPrintable(design.join(QLatin1Char(10))));
    }

    // A deleted screen's layout must not come back in the next box of its name.
    void deletedScreenStartsEmpty_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("listed");
        // After delete and add, the new box reuses the old name and must start empty: a text
        // screen with no elements still makes 6 lines.
        QTest::newRow("screen") << "ScreenPP1" << "screen" << "ScreenPP1\t0 elements\t6 lines\n";
        QTest::newRow("dialog screen") << "ScreenDialogPP1" << "dialog" << "ScreenDialogPP1\t0 widgets\t0 functions\n";
    }
    void deletedScreenStartsEmpty()
    {
        QFETCH(QString, box);
        QFETCH(QString, kind);
        QFETCH(QString, listed);
        QCOMPARE(cli({"delete", "P.krv", box}).code, 0);
        // Count 0, rather than the default -1, shows that delete left the box's count section in
        // the file with the count reset.
        QCOMPARE(TProfileFile(m_project).readInteger(box + QStringLiteral("CountFields"), QStringLiteral("Count"), -1), 0);
        const CliResult added = cli({"add", "P.krv", kind});
        // add prints the new box's name, the same as the deleted one.
        QCOMPARE(added.out, box + QLatin1Char('\n'));
        TmPage page;
        // Only the text-screen loader's result is checked; either way the page must hold no
        // elements.
        if (kind == QLatin1String("screen"))
            QVERIFY(ScreenLayout::LoadScreenLayout(m_project, box, page));
        else
            DialogLayout::LoadDialogLayout(m_project, box, page);
        QCOMPARE(page.count(), 0);
        const CliResult r = cli({"regen", "P.krv", box});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, listed);
        QVERIFY(cli({"info", "P.krv"}).out.contains(box + QLatin1Char('\t')));
    }

    void regenOnlyTheNamedBoxes()
    {
        // Regenerating ScreenPP1 alone must leave the dialog page untouched.
        const QStringList dialogBefore = pageLines(QStringLiteral("ScreenDialogPP1Tab"));
        QCOMPARE(cli({"regen", "P.krv", "ScreenPP1"}).code, 0);
        QCOMPARE(pageLines(QStringLiteral("ScreenDialogPP1Tab")), dialogBefore);
        QVERIFY(pageLines(QStringLiteral("ScreenPP1Tab")).contains(QStringLiteral("\tread NAME")));
        QCOMPARE(cli({"regen", "P.krv", "ScreenDialogPP1"}).code, 0);
        // Regenerating ScreenDialogPP1 then writes its functions, for example MenuDialog1( ).
        QVERIFY(pageLines(QStringLiteral("ScreenDialogPP1Tab")).contains(QStringLiteral("MenuDialog1( )")));
    }

    void regenRefusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // Wrong usage exits 2 with the usage message. A missing file, an unknown box or a function
        // box exits 1, and a message starting with the given text goes to stderr.
        QTest::newRow("no project") << QStringList{"regen"} << 2 << "korvalen-cli regen: wrong number of arguments";
        QTest::newRow("missing project") << QStringList{"regen", "NONE.krv"} << 1 << "ERROR: Cannot load from file: ";
        // One unknown name among valid ones refuses the whole run: the file stays unchanged.
        QTest::newRow("unknown box") << QStringList{"regen", "P.krv", "ScreenPP1", "Nobody"} << 1
                                     << "ERROR: Nobody is not a Screen or DialogScreen box of project file: ";
        QTest::newRow("function box") << QStringList{"regen", "P.krv", "FunctionPP1"} << 1
                                      << "ERROR: FunctionPP1 is not a Screen or DialogScreen box of project file: ";
    }
    void regenRefusals()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, message);
        const QByteArray before = TestFiles::readFile(m_project);
        const CliResult r = cli(args);
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.startsWith(message), qPrintable(r.err));
        QCOMPARE(TestFiles::readFile(m_project), before);
    }

    // A layout that cannot be read whole never rebuilds its box's page; the
    // other box is rebuilt and the command fails.
    void damagedLayoutLeavesItsPage_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("mentions");
        // Each row writes one value into one key of one section. box names the box whose layout
        // that breaks, and mentions gives text stderr must hold.
        QTest::newRow("element far down") << "ScreenPP1mText1" << "Top" << "100000000" << "ScreenPP1"
                                          << "element mText1: Top 100000000 is beyond 1000 rows";
        QTest::newRow("element far left") << "ScreenPP1mText3" << "Left" << "-2147483648" << "ScreenPP1"
                                          << "element mText3: Left -2147483648 is beyond 1000 columns";
        QTest::newRow("widget far right") << "ScreenDialogPP1MenuDialog1" << "Width" << "1000000000"
                                          << "ScreenDialogPP1" << "element MenuDialog1: Width 1000000000";
        QTest::newRow("stray byte after a colour") << "ScreenPP1mText2" << "Color" << "clGreenx" << "ScreenPP1"
                                                   << "element mText2: 'clGreenx' is not a valid colour value";
        QTest::newRow("a cut value") << "ScreenPP1mText2" << "BeforePrint" << "\"echo" << "ScreenPP1"
                                     << "element mText2: the value of BeforePrint is cut off";
        QTest::newRow("unknown class name") << "ScreenDialogPP1YesNoDialog1" << "ClassName" << "TButton"
                                            << "ScreenDialogPP1" << "element YesNoDialog1: Unknown class name TButton";
        // A file cut at the start of an element's section: the list names it, the section is gone.
        QTest::newRow("an element's section missing") << "ScreenPP1Fields" << "2" << "mGone" << "ScreenPP1"
                                                       << "element mGone: its section [ScreenPP1mGone] is missing";
        QTest::newRow("a widget's section missing") << "ScreenDialogPP1Fields" << "1" << "Gone" << "ScreenDialogPP1"
                                                    << "element Gone: its section [ScreenDialogPP1Gone] is missing";
        QTest::newRow("a negative count") << "ScreenPP1CountFields" << "Count" << "-5" << "ScreenPP1"
                                          << "cannot be read: the element count -5 is negative";
        QTest::newRow("a negative widget count") << "ScreenDialogPP1CountFields" << "Count" << "-1"
                                                 << "ScreenDialogPP1" << "the element count -1 is negative";
    }
    void damagedLayoutLeavesItsPage()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, box);
        QFETCH(QString, mentions);
        {
            TProfileFile f(m_project);
            // Guards that the row names a real section: the key itself exists, or the section
            // holds a Tag key.
            QVERIFY(f.valueExists(section, key) || f.valueExists(section, QStringLiteral("Tag")));
            f.writeString(section, key, value);
            // commit writes the change to disk before the CLI reads it.
            f.commit();
        }
        // The other box must still be rebuilt; its page changes because init stored its layout
        // without code.
        const QString other = box == QLatin1String("ScreenPP1") ? QStringLiteral("ScreenDialogPP1")
                                                                : QStringLiteral("ScreenPP1");
        const QStringList before = pageLines(box + QStringLiteral("Tab"));
        const QStringList otherBefore = pageLines(other + QStringLiteral("Tab"));
        const CliResult r = cli({"regen", "P.krv"});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("box %1 in file %2").arg(box, m_project)), qPrintable(r.err));
        QVERIFY2(r.err.contains(mentions), qPrintable(r.err));
        // The refused box gets no summary line on stdout.
        QVERIFY2(!r.out.contains(box + QLatin1Char('\t')), qPrintable(r.out));
        QCOMPARE(pageLines(box + QStringLiteral("Tab")), before);
        QVERIFY(pageLines(other + QStringLiteral("Tab")) != otherBefore);
    }

    // A stored value that the code would use as a name and that holds code
    // is refused for its box when read: nothing of it is generated, and
    // sourcing the pages touches no file.
    void namesHoldingCodeAreRefused_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("mentions");
        // A text that, used unquoted as a name, would define a function and run touch.
        const QString code = QStringLiteral("f() { :; }; touch X; g");
        QTest::newRow("function name") << "ScreenDialogPP1MenuDialog1" << "FunctionName" << code << "ScreenDialogPP1"
                                       << "element MenuDialog1: its FunctionName \"f() { :; }; touch X; g\" is no shell name";
        QTest::newRow("answer variable") << "ScreenDialogPP1MenuDialog1" << "Variable" << "x;touch X"
                                         << "ScreenDialogPP1" << "element MenuDialog1: its Variable \"x;touch X\"";
        QTest::newRow("field variable") << "ScreenDialogPP1FormDialog1" << "FieldVariable"
                                        << "\"$(touch X)\x01\"" << "ScreenDialogPP1"
                                        << "element FormDialog1: its field 1's variable \"$(touch X)\"";
        QTest::newRow("screen title") << "ScreenPP1" << "Title" << code << "ScreenPP1"
                                      << "of box ScreenPP1 is no name";
    }
    void namesHoldingCodeAreRefused()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, box);
        QFETCH(QString, mentions);
        TmPage dialogs;
        ScreenPageFill::addStartStopWidget(dialogs, QStringLiteral("TMenuDialog"));
        TDialogField host;
        host.label = QStringLiteral("Host:");
        host.variable = QStringLiteral("host");
        ScreenPageFill::addWidget(dialogs, QStringLiteral("TFormDialog")).Fields = {host};
        DialogLayout::SaveDialogLayout(m_project, QStringLiteral("ScreenDialogPP1"), dialogs);
        // A clean regen first, so every page holds generated code; before is taken after it.
        QCOMPARE(cli({"regen", "P.krv"}).code, 0);
        const QStringList before = pageLines(box + QStringLiteral("Tab"));
        {
            TProfileFile f(m_project);
            QVERIFY(f.sectionExists(section));
            f.writeString(section, key, value);
            f.commit();
        }
        const CliResult r = cli({"regen", "P.krv"});
        QCOMPARE(r.code, 1);
        // The error names the project file and the refused box.
        QVERIFY2(r.err.contains(m_project) && r.err.contains(QStringLiteral("box %1").arg(box)), qPrintable(r.err));
        QVERIFY2(r.err.contains(mentions), qPrintable(r.err));
        QVERIFY2(!r.out.contains(box + QLatin1Char('\t')), qPrintable(r.out));
        QCOMPARE(pageLines(box + QStringLiteral("Tab")), before);
        TProject project;
        ProjectFile::OpenProject(project, m_project, TOpenMode::Project, TKeyWords());
        // No page may contain "touch" at all, so nothing of the refused value reached any page.
        for (const TProjectPage &p : project.pages()) {
            if (p.editor)
                QVERIFY2(!p.editor->lines().join('\n').contains(QStringLiteral("touch")), qPrintable(p.name));
        }
        // Every page sourced as a script sources it: nothing is run.
        const QString folder = m_work.filePath(QStringLiteral("sourced"));
        // Starting from an empty folder means an X found later can only come from this row.
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        for (const TProjectPage &p : project.pages()) {
            // Every page but the source page is written to a file and sourced with sh -c ".
            // ./name" in the folder. A touch run anywhere would create X there.
            if (!p.editor || p.name == ProjectNames::SourcePage)
                continue;
            const QString file = folder + QLatin1Char('/') + p.name;
            QVERIFY(TestFiles::writeFile(file, p.editor->lines().join('\n').toUtf8() + '\n'));
            QProcess sh;
            sh.setWorkingDirectory(folder);
            sh.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral(". ./") + p.name});
            // Up to 30000 ms per page.
            QVERIFY(sh.waitForFinished(30000));
        }
        QVERIFY(!QFile::exists(folder + QStringLiteral("/X")));
    }

    // Too big to generate: refused with a message naming it, the page left as
    // it was; the reader still loads it.
    void oversizedScreenIsRefused_data()
    {
        QTest::addColumn<int>("elements");
        QTest::addColumn<int>("emptyLines"); // in mText1's BeforePrint
        QTest::addColumn<QString>("mentions");
        // The bounds: 10000 elements are accepted and 10001 refused; a BeforePrint of 65536 bytes
        // is refused and one of 65500 accepted.
        QTest::newRow("10,001 elements") << 10001 << 0 << "it holds 10001 elements, more than the 10000";
        QTest::newRow("10,000 elements") << 10000 << 0 << "";
        QTest::newRow("a text over 64 KB") << 3 << 65536 << "element mText1: its texts hold more than 64 KB";
        QTest::newRow("a text just under 64 KB") << 3 << 65500 << "";
    }
    void oversizedScreenIsRefused()
    {
        QFETCH(int, elements);
        QFETCH(int, emptyLines);
        QFETCH(QString, mentions);
        {
            TProfileFile f(m_project);
            QStringList names;
            // Lists mText1 to mTextN. Elements past the third get only a Top of 18 × (i mod 1000),
            // so mText1004 gets 72, keeping every row under the 1000-row bound. The first three
            // keep init's sections.
            for (int i = 1; i <= elements; ++i) {
                const QString name = QStringLiteral("mText%1").arg(i);
                names << name;
                if (i > 3)
                    f.writeInteger(QStringLiteral("ScreenPP1") + name, QStringLiteral("Top"), 18 * (i % 1000));
            }
            ScreenLayout::WriteNames(f, QStringLiteral("ScreenPP1"), names);
            // BeforePrint is stored as emptyLines bytes of 0x01 between double quotes.
            f.writeBytes(QStringLiteral("ScreenPP1mText1"), QStringLiteral("BeforePrint"),
                         '"' + QByteArray(emptyLines, '\x01') + '"');
            // The sections made by hand hold a key or two: the last section
            // of a project file must be whole, or the file was cut.
            f.writeString(QStringLiteral("Notes"), QStringLiteral("Made"), QStringLiteral("by hand"));
            f.commit();
        }
        const QStringList before = pageLines(QStringLiteral("ScreenPP1Tab"));
        const CliResult r = cli({"regen", "P.krv", "ScreenPP1"});
        // Rows with no message must regenerate cleanly; return skips the refusal checks.
        if (mentions.isEmpty()) {
            QCOMPARE(r.err, QString());
            QCOMPARE(r.code, 0);
            return;
        }
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("box ScreenPP1 in file %1").arg(m_project)), qPrintable(r.err));
        QVERIFY2(r.err.contains(mentions), qPrintable(r.err));
        QCOMPARE(pageLines(QStringLiteral("ScreenPP1Tab")), before);
        const CliResult info = cli({"info", "P.krv"});
        QCOMPARE(info.code, 0);
        // info still loads the refused layout and counts all its elements.
        QVERIFY2(info.out.contains(QStringLiteral("ScreenPP1\tTScreenPP\t%1 elements").arg(elements)), qPrintable(info.out.left(500)));
    }

    // Counts claim entries; only those present are read, at once.
    void hugeCountsReadOnlyWhatIsThere_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("listed");
        // Each row raises one Count to 1000000000. regen and info must still succeed, reading only
        // the entries actually present.
        QTest::newRow("elements") << "ScreenPP1CountFields" << "ScreenPP1\t3 elements\t11 lines\n";
        QTest::newRow("widgets") << "ScreenDialogPP1CountFields" << "ScreenDialogPP1\t4 widgets\t4 functions\n";
        QTest::newRow("links") << "LinkCount" << "ScreenPP1\t3 elements\t11 lines\n";
        QTest::newRow("boxes") << "TableCount" << "ScreenPP1\t3 elements\t11 lines\n";
        QTest::newRow("pages") << "TabCount" << "ScreenPP1\t3 elements\t11 lines\n";
    }
    void hugeCountsReadOnlyWhatIsThere()
    {
        QFETCH(QString, section);
        QFETCH(QString, listed);
        {
            TProfileFile f(m_project);
            QVERIFY(f.valueExists(section, QStringLiteral("Count")));
            f.writeInteger(section, QStringLiteral("Count"), 1000000000);
            f.commit();
        }
        const CliResult r = cli({"regen", "P.krv"});
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.contains(listed), qPrintable(r.out));
        const CliResult info = cli({"info", "P.krv"});
        QCOMPARE(info.code, 0);
        // The function box, created last by init, is still listed, so the boxes after the inflated
        // count were read.
        QVERIFY(info.out.contains(QStringLiteral("FunctionPP1\tTFunctionPP")));
    }

    // An escape-code table that cannot serve names ansi.ini, and nothing is saved.
    void ansiTableFailures_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: a folder
        QTest::addColumn<QString>("mentions");
        QTest::newRow("a folder") << QByteArray() << "cannot be read";
        QTest::newRow("a NUL in a code") << QByteArray("[BG]\nBLACK_BG=4") + '\0' + QByteArray("0\n") << "BLACK_BG";
        QTest::newRow("an escape byte in a code") << QByteArray("[CODE]\nESC=\033[\n") << "ESC";
    }
    void ansiTableFailures()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, mentions);
        // ansi.ini lives in the CLI's home folder.
        const QString table = m_home.filePath(QStringLiteral("ansi.ini"));
        // An empty content stands for a folder of that name, which cannot be read as a file.
        if (content.isEmpty())
            QVERIFY(QDir().mkpath(table));
        else
            QVERIFY(TestFiles::writeFile(table, content));
        const QByteArray before = TestFiles::readFile(m_project);
        const CliResult r = cli({"regen", "P.krv", "ScreenPP1"});
        // The table is removed before the assertions, so a failing row leaves nothing behind for
        // later tests.
        if (content.isEmpty())
            QDir(table).removeRecursively();
        else
            QFile::remove(table);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("regen: box ScreenPP1: ERROR: Cannot generate source screen.")),
                 qPrintable(r.err));
        QVERIFY2(r.err.contains(table), qPrintable(r.err));
        QVERIFY2(r.err.contains(mentions), qPrintable(r.err));
        // A table that cannot be used stops the box's generation before anything is saved.
        QCOMPARE(TestFiles::readFile(m_project), before);
    }

    void infoListsElementsAndWidgets()
    {
        const CliResult r = cli({"info", "P.krv"});
        QCOMPARE(r.code, 0);
        // Compares from "Screens:\n" to the end, skipping the parts of the listing before it.
        const qsizetype at = r.out.indexOf(QStringLiteral("Screens:\n"));
        QVERIFY2(at >= 0, qPrintable(r.out));
        // Rows and columns follow top / 18 and left / 10, so InputDialog1 at top 180 is row 10.
        // Widgets list their function after the title, and the menu also lists its item count.
        QCOMPARE(r.out.mid(at),
                 QStringLiteral("Screens:\n"
                                "  ScreenPP1\tTScreenPP\t3 elements\n"
                                "    mText1\tlabel\trow 1\tcolumn 2\t\"Name:\"\n"
                                "    mText2\tread field\trow 1\tcolumn 12\t\"NAME\"\n"
                                "    mText3\tlabel\trow 3\tcolumn 0\t\"Bye\"\n"
                                "  ScreenDialogPP1\tTScreenDialogPP\t4 widgets\n"
                                "    MenuDialog1\tTMenuDialog\trow 0\tcolumn 0\t\"Title\"\tMenuDialog1( )\t2 items\n"
                                "    YesNoDialog1\tTYesNoDialog\trow 5\tcolumn 0\t\"Title\"\tYesNoDialog1( )\n"
                                "    GaugeDialog1\tTGaugeDialog\trow 0\tcolumn 0\t\"Title\"\tGaugeDialog1( )\n"
                                "    InputDialog1\tTInputDialog\trow 10\tcolumn 0\t\"Title\"\tInputDialog1( )\tsets INPUTDIALOG1\n"));
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TstRegen)
#include "tst_regen.moc"
