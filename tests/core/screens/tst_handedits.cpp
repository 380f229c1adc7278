// Generated functions and the user's own code side by side in a box's page:
// a regeneration rewrites exactly its own lines, keeps or reports every hand
// edit, and `regen --check` tells code from design.
#include "CliRunner.h"
#include "DialogKind.h"
#include "DialogLayout.h"
#include "DialogWidget.h"
#include "ProjectFile.h"
#include "ProjectModel.h"
#include "ScreenElement.h"
#include "ScreenLayout.h"
#include "ScreenPage.h"
#include "ScreenPageFill.h"
#include "Settings.h"
#include "ShellRunner.h"
#include "TestFiles.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

using CliResult = CliRunner::TRun;

// Texts a user may type that a shell would take for code.
const QString kHostile = QString::fromUtf8("it's \"q\" $(touch PWNED) `touch PWNED2` \\c\ttab } { 漢字 🎉 ")
                         + QString(300, QLatin1Char('x'));

// Lines a user may give an outcome: braces alone on a line, a here-document.
const QStringList kUserLines = {"{ :", "}", "cat <<-EOF", "} not the end", "EOF", "echo '}'"};

// Fills whichever parts a widget kind has with kHostile and lone "}" texts: title, dialog text,
// items with their actions, fields, and the Command and OnCancel options. Parts the kind lacks
// (hasItems, hasFields or hasOption false) are left as they are, so this one helper serves every
// kind in regenerationIsStable.
void fillKind(TLinDialog &w)
{
    w.Title = kHostile;
    w.DialogText = {kHostile, QStringLiteral("}")};
    if (w.hasItems()) {
        // Three parallel two-entry lists are passed: item texts, a second text per item, and "1"
        // and "0", one per item.
        ScreenPageFill::setItems(w, {QStringLiteral("a}"), kHostile}, {kHostile, QStringLiteral("}")},
                                 {QStringLiteral("1"), QStringLiteral("0")});
        // A brace group whose text holds a quoted "}" means generated code must not treat the
        // first "}" it meets as the end of the user's action.
        w.SAction = {QStringLiteral("{ echo '}'; }"), QStringLiteral("echo \"$choice\"")};
    }
    if (w.hasFields()) {
        TDialogField f;
        f.label = kHostile.left(20);
        f.value = QStringLiteral("} $(x)");
        // g copies f's label and value and differs only in row, so the form gets two fields on
        // rows f.row and 2.
        TDialogField g = f;
        g.row = 2;
        w.Fields = {f, g};
    }
    // The gauge's command prints 0, 50 and 100, one per line; OnCancel gets the brace and
    // here-document lines of kUserLines.
    if (w.hasOption(TDialogOptionId::Command))
        w.setOption(TDialogOptionId::Command, QStringLiteral("for p in 0 50 100; do echo $p; done"));
    if (w.hasOption(TDialogOptionId::OnCancel))
        w.setOption(TDialogOptionId::OnCancel, kUserLines);
}

// Builds a label at top 18, left 20 whose BeforePrint holds kUserLines, and a read field NAME at
// top 18, left 500 whose AfterPrint opens and closes braces on lines of their own. initNewElement
// runs on each element before its print lines are set.
void fillScreen(TmPage &page)
{
    TmText *label = ScreenPageFill::addText(page, TmText::Label, 18, 20, kHostile.left(40));
    label->initNewElement();
    label->BeforePrint = kUserLines;
    TmText *read = ScreenPageFill::addText(page, TmText::ReadField, 18, 500, QStringLiteral("NAME"));
    read->initNewElement();
    read->AfterPrint = {QStringLiteral("{ :"), QStringLiteral("}"), QStringLiteral("{ :; }")};
}

// True for a marker line: "#>>> " opens a generated function and "#<<< " closes it.
// unmarkedPageIsReadWhole drops these lines to rebuild a page as it was written before marking.
bool isMark(const QString &line)
{
    return line.startsWith(QLatin1String("#>>> ")) || line.startsWith(QLatin1String("#<<< "));
}

} // namespace

// Each test starts from a fresh P.krv holding a text screen ScreenPP1 and a dialog screen
// ScreenDialogPP1. It drives the CLI as a separate process and reads or rewrites a box's page
// directly through ProjectFile between runs.
class TstHandEdits : public QObject
{
    Q_OBJECT

private:
    // m_home is the CLI's home and is also exported as KORVALEN_HOME in initTestCase, so no run
    // reads a real user's settings. m_work is the working folder that holds P.krv.
    QTemporaryDir m_home;
    QTemporaryDir m_work;
    QString m_project;

    CliResult cli(const QStringList &args)
    {
        // Runs the built CLI with m_work as its working directory and m_home as its home, waiting
        // up to 60000 ms. A relative argument such as "P.krv" therefore resolves inside m_work.
        return CliRunner::run(QStringLiteral(KORVALEN_CLI), args, m_work.path(), m_home.path(), 60000);
    }

    // Opens the project afresh on each call, so the lines are what the CLI last saved. A box's
    // page is named box + "Tab". A missing page yields the single line "(no page)", so a
    // comparison fails with readable output instead of a null dereference.
    QStringList pageLines(const QString &box)
    {
        TProject project;
        ProjectFile::OpenProject(project, m_project, TOpenMode::Project, TKeyWords());
        const TProjectPage *page = project.findPage(box + QStringLiteral("Tab"));
        return page ? page->editor->lines() : QStringList{QStringLiteral("(no page)")};
    }

    void setPageLines(const QString &box, const QStringList &lines)
    {
        TProject project;
        ProjectFile::OpenProject(project, m_project, TOpenMode::Project, TKeyWords());
        // The box must have a page, since findPage's result is used without a check.
        project.findPage(box + QStringLiteral("Tab"))->editor->setLines(lines);
        // Saves the whole project, so the CLI's next run reads the edited page.
        ProjectFile::SaveProject(project);
    }

    static void verifyParses(const QStringList &lines)
    {
        // Every shell TShellRunner lists must accept the lines. The failure message gives the
        // shell, its error and the full text.
        for (const QString &shell : TShellRunner::shells()) {
            QString error;
            QVERIFY2(TShellRunner::syntaxOk(shell, lines, &error),
                     qPrintable(shell + ": " + error + lines.join(QLatin1Char('\n'))));
        }
    }

    // A menu, a gauge with a command and a form (their texts hostile unless
    // plain); regenerated once.
    void makeDialogProject(bool plain = false)
    {
        // The menu is added as a start/stop widget, and the gauge and form as plain widgets. Their
        // functions' names (MenuDialog1, GaugeDialog1, FormDialog1) are what the tests look for in
        // the page's markers.
        TmPage page;
        ScreenPageFill::addStartStopWidget(page, QStringLiteral("TMenuDialog"));
        TLinDialog &gauge = ScreenPageFill::addWidget(page, QStringLiteral("TGaugeDialog"));
        TLinDialog &form = ScreenPageFill::addWidget(page, QStringLiteral("TFormDialog"));
        // Plain mode keeps the texts simple enough for previewAfterRegeneration to run the
        // widgets: the gauge's command prints 0, 50 and 100, and the form has one field of length
        // 10.
        if (plain) {
            gauge.setOption(TDialogOptionId::Command, QStringLiteral("for p in 0 50 100; do echo $p; done"));
            TDialogField f;
            f.label = QStringLiteral("Host:");
            f.value = QStringLiteral("} $(x)");
            f.length = 10;
            form.Fields = {f};
        } else {
            fillKind(gauge);
            fillKind(form);
        }
        // Only the layout is stored here; the page gets its functions from the regen that follows,
        // which must exit 0.
        DialogLayout::SaveDialogLayout(m_project, QStringLiteral("ScreenDialogPP1"), page);
        QCOMPARE(cli({"regen", "P.krv"}).code, 0);
    }

    // Loads the dialog layout, retitles widgets()[widget] and stores the layout alone, so the
    // page's code no longer matches the design. In these tests 0 is the menu and 1 the gauge.
    void changeMenuTitle(const QString &title, int widget = 0)
    {
        TmPage page;
        DialogLayout::LoadDialogLayout(m_project, QStringLiteral("ScreenDialogPP1"), page);
        page.widgets()[widget]->Title = title;
        DialogLayout::SaveDialogLayout(m_project, QStringLiteral("ScreenDialogPP1"), page);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid() && m_work.isValid());
        // Set for this process and the processes it starts.
        qputenv("KORVALEN_HOME", m_home.path().toLocal8Bit());
        m_project = m_work.filePath(QStringLiteral("P.krv"));
    }

    void init()
    {
        // Removing the file first lets "new" create P.krv from scratch, so no test sees another's
        // edits.
        QFile::remove(m_project);
        QCOMPARE(cli({"new", "P.krv", "screen", "dialog"}).code, 0);
    }

    // Every widget kind, and a text screen with lines of its own around its
    // elements: three regenerations give the same page, which parses.
    void regenerationIsStable_data()
    {
        QTest::addColumn<QString>("className");
        // An empty class name stands for the text-screen row.
        QTest::newRow("text screen") << QString();
        int count = 0;
        const TDialogKindInfo *kinds = DialogKind::all(&count);
        for (int i = 0; i < count; ++i) {
            // Kinds that generate no code get no row, since they leave no function to compare.
            if (DialogKind::generatesCode(kinds[i].kind))
                QTest::newRow(qPrintable(kinds[i].className)) << QString(kinds[i].className);
        }
    }
    void regenerationIsStable()
    {
        QFETCH(QString, className);
        const QString box = className.isEmpty() ? QStringLiteral("ScreenPP1") : QStringLiteral("ScreenDialogPP1");
        TmPage page;
        if (className.isEmpty()) {
            fillScreen(page);
            ScreenLayout::SaveScreenLayout(m_project, box, page);
        } else {
            fillKind(ScreenPageFill::addWidget(page, className));
            // A yes/no dialog at top 90 sits beside each kind, so the page holds two functions and
            // the boundary between them is exercised.
            ScreenPageFill::addWidget(page, QStringLiteral("TYesNoDialog")).Top = 90;
            DialogLayout::SaveDialogLayout(m_project, box, page);
        }
        const CliResult first = cli({"regen", "P.krv"});
        QVERIFY2(first.code == 0, qPrintable(first.err));
        const QStringList once = pageLines(box);
        // The whole file is kept as well as the page: later runs must change no byte anywhere, not
        // only in this page.
        const QByteArray file = TestFiles::readFile(m_project);
        // Two more runs, each of which must give exactly the first run's lines.
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(cli({"regen", "P.krv"}).code, 0);
            QCOMPARE(pageLines(box), once);
        }
        QCOMPARE(TestFiles::readFile(m_project), file);
        verifyParses(once);
        // --check exits 0 when the page is exactly what the design makes.
        QCOMPARE(cli({"regen", "P.krv", "--check"}).code, 0);
    }

    // A page written before functions were marked, its gauge's command ending
    // in a "}" line: read whole the first time, marked, then left alone.
    void unmarkedPageIsReadWhole()
    {
        // The default, non-plain texts put a lone "}" line inside the gauge's command, so reading
        // the unmarked page must not stop at it.
        makeDialogProject();
        const QStringList marked = pageLines(QStringLiteral("ScreenDialogPP1"));
        QStringList old;
        for (const QString &l : marked) {
            if (!isMark(l))
                old << l;
        }
        // The gauge's command block closes with a tab, "}" and a pipe into dialog. This assertion
        // keeps the test meaningful: without that line, no brace would be there to mislead the
        // reader.
        QVERIFY(old.contains(QStringLiteral("\t} | dialog \\")));
        setPageLines(QStringLiteral("ScreenDialogPP1"), old);
        // An unmarked page whose functions match the design is not reported by --check.
        const CliResult check = cli({"regen", "P.krv", "--check"});
        QCOMPARE(check.code, 0);
        QCOMPARE(cli({"regen", "P.krv"}).code, 0);
        // The first regen restores the markers and gives exactly the marked page; the second
        // leaves it unchanged.
        QCOMPARE(pageLines(QStringLiteral("ScreenDialogPP1")), marked);
        QCOMPARE(cli({"regen", "P.krv"}).code, 0);
        QCOMPARE(pageLines(QStringLiteral("ScreenDialogPP1")), marked);
        verifyParses(marked);
    }

    // A line the user adds to the page: outside the generated functions it
    // simply stays; inside one, regen stops and names it, --overwrite
    // replaces it, and a design that was not changed never touches it.
    void handEditKeptOrReported_data()
    {
        QTest::addColumn<QString>("after");  // the line the user's line follows
        QTest::addColumn<bool>("inside");
        QTest::addColumn<int>("changed"); // the widget whose design then changes
        // Each row names the line the user's line goes after, whether that line lies in the
        // function whose design then changes, and which widget then changes. The two "\t{" rows
        // differ only in that widget, so the same edit is refused in one row and kept in the
        // other.
        QTest::newRow("before the first function") << "#!/bin/sh" << false << 0;
        QTest::newRow("inside a menu's case") << "\tcase $choice in" << true << 0;
        QTest::newRow("inside the gauge's command") << "\t{" << true << 1;
        QTest::newRow("inside the gauge, the menu changed") << "\t{" << false << 0;
        QTest::newRow("between functions") << "#<<< MenuDialog1" << false << 0;
        QTest::newRow("after the last") << "#<<< FormDialog1" << false << 0;
    }
    void handEditKeptOrReported()
    {
        QFETCH(QString, after);
        QFETCH(bool, inside);
        QFETCH(int, changed);
        makeDialogProject();
        QStringList lines = pageLines(QStringLiteral("ScreenDialogPP1"));
        // indexOf returns the first line equal to `after`, and the user's line goes right below
        // it.
        const qsizetype at = lines.indexOf(after);
        QVERIFY2(at >= 0, qPrintable(lines.join(QLatin1Char('\n'))));
        const QString mine = QStringLiteral("\techo 'my own line'");
        lines.insert(at + 1, mine);
        setPageLines(QStringLiteral("ScreenDialogPP1"), lines);

        // The design unchanged: regen leaves the page as the user has it.
        QCOMPARE(cli({"regen", "P.krv"}).code, 0);
        // With an unchanged design, regen writes back the user's lines exactly, marks included.
        QCOMPARE(pageLines(QStringLiteral("ScreenDialogPP1")), lines);
        const CliResult check = cli({"regen", "P.krv", "--check"});
        // Lines in generated functions begin with a tab, so an `after` that starts with one puts
        // the user's line inside a function. --check then exits 1 and reports the edit even before
        // any design change.
        const bool inFunction = after.startsWith(QLatin1Char('\t'));
        QCOMPARE(check.code, inFunction ? 1 : 0);
        if (inFunction)
            QVERIFY2(check.out.contains(QLatin1String(" edited by hand")), qPrintable(check.out));

        // Retitles widget `changed`. A hand edit is refused only when its own function must be
        // rewritten; it is kept when another widget changes.
        changeMenuTitle(QStringLiteral("Renamed"), changed);
        // A snapshot of the file, so a refused regen can be shown to have written no byte.
        const QByteArray before = TestFiles::readFile(m_project);
        const CliResult r = cli({"regen", "P.krv"});
        if (inside) {
            QCOMPARE(r.code, 1);
            QVERIFY2(r.err.contains(QLatin1String("in the page of box ScreenDialogPP1 was edited by hand")),
                     qPrintable(r.err));
            QVERIFY2(r.err.contains(QLatin1String("nothing was written")), qPrintable(r.err));
            QCOMPARE(TestFiles::readFile(m_project), before);
            // --overwrite rewrites the edited function from the design, dropping the user's line,
            // after which --check is clean.
            QCOMPARE(cli({"regen", "P.krv", "--overwrite"}).code, 0);
            QVERIFY(!pageLines(QStringLiteral("ScreenDialogPP1")).contains(mine));
            QCOMPARE(cli({"regen", "P.krv", "--check"}).code, 0);
        } else {
            QCOMPARE(r.code, 0);
            const QStringList now = pageLines(QStringLiteral("ScreenDialogPP1"));
            QVERIFY(now.contains(mine));
            // A kept line stays right after the line it followed.
            QCOMPARE(now.indexOf(mine), now.indexOf(after) + 1);
        }
        // In every row the renamed widget's title appears quoted in the page, whether it came from
        // the overwrite or from the normal regen.
        QVERIFY(pageLines(QStringLiteral("ScreenDialogPP1")).contains(QStringLiteral("\t--title 'Renamed' \\")));
        verifyParses(pageLines(QStringLiteral("ScreenDialogPP1")));
    }

    // --check: 0 when code is what the design makes, 1 naming each function
    // edited by hand or out of date, 2 when the project cannot be read.
    void checkTellsCodeFromDesign_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("says");
        // Each row makes one change and gives --check's exit code and a line its output must hold.
        // An empty `says` checks no text.
        QTest::newRow("clean") << "" << 0 << "";
        QTest::newRow("edited by hand") << "edit" << 1 << "ScreenDialogPP1: MenuDialog1 edited by hand";
        QTest::newRow("design changed") << "design" << 1 << "ScreenDialogPP1: MenuDialog1 out of date";
        QTest::newRow("text screen changed") << "screen" << 1 << "ScreenPP1: ScreenPP1 out of date";
        QTest::newRow("function gone") << "gone" << 1 << "ScreenDialogPP1: GaugeDialog1 out of date";
        QTest::newRow("unreadable") << "binary" << 2 << "";
    }
    void checkTellsCodeFromDesign()
    {
        QFETCH(QString, change);
        QFETCH(int, code);
        QFETCH(QString, says);
        makeDialogProject();
        QStringList lines = pageLines(QStringLiteral("ScreenDialogPP1"));
        if (change == QLatin1String("edit")) {
            // Puts ": mine" just before "\tcase $choice in", inside MenuDialog1's function.
            lines.insert(lines.indexOf(QStringLiteral("\tcase $choice in")), QStringLiteral("\t: mine"));
            setPageLines(QStringLiteral("ScreenDialogPP1"), lines);
        } else if (change == QLatin1String("design")) {
            changeMenuTitle(QStringLiteral("Other"));
        } else if (change == QLatin1String("screen")) {
            TmPage page;
            fillScreen(page);
            ScreenLayout::SaveScreenLayout(m_project, QStringLiteral("ScreenPP1"), page);
        } else if (change == QLatin1String("gone")) {
            // The gauge's opening marker carries text after the name, hence the pattern. From the
            // opening marker to the closing one inclusive is removed: from 10 and to 20 remove 11
            // lines.
            const qsizetype from = lines.indexOf(QRegularExpression(QStringLiteral("#>>> GaugeDialog1: .*")));
            const qsizetype to = lines.indexOf(QStringLiteral("#<<< GaugeDialog1"));
            QVERIFY(from >= 0 && to > from);
            lines.remove(from, to - from + 1);
            setPageLines(QStringLiteral("ScreenDialogPP1"), lines);
        } else if (change == QLatin1String("binary")) {
            // 15 bytes: 12 characters of "[Project]\nA=" and then three bytes starting with a NUL.
            // The explicit length keeps the NUL and what follows it, which the C-string
            // constructor would cut off.
            QVERIFY(TestFiles::writeFile(m_project, QByteArray("[Project]\nA=\0\1\2", 15)));
        }
        const QByteArray before = TestFiles::readFile(m_project);
        const CliResult r = cli({"regen", "P.krv", "--check"});
        QCOMPARE(r.code, code);
        if (!says.isEmpty())
            QVERIFY2(r.out.contains(says), qPrintable(r.out));
        // A clean project prints nothing at all.
        if (code == 0)
            QCOMPARE(r.out, QString());
        // For an unreadable project the error names the file's path.
        if (code == 2)
            QVERIFY2(r.err.contains(m_project), qPrintable(r.err));
        // --check never writes: in every row the file is byte for byte as before.
        QCOMPARE(TestFiles::readFile(m_project), before);
    }

    // After regenerating twice, every widget of the screen still previews:
    // the form and the gauge fed by its command run to their end.
    void previewAfterRegeneration_data()
    {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QString>("keys");
        // Enter accepts the form; the gauge needs no keys, since its command runs to its end; for
        // the menu, Tab then Enter leaves it with status 1.
        QTest::newRow("form") << "FormDialog1" << "<Enter>";
        QTest::newRow("gauge with a command") << "GaugeDialog1" << "";
        QTest::newRow("menu, Cancel") << "MenuDialog1" << "<Tab><Enter>";
    }
    void previewAfterRegeneration()
    {
        QFETCH(QString, widget);
        QFETCH(QString, keys);
        // A plain project regenerated a second time, so preview runs code that has been through
        // two regens.
        makeDialogProject(true);
        QCOMPARE(cli({"regen", "P.krv"}).code, 0);
        // preview runs one widget's function in an 80x24 terminal, feeding the given keys.
        QStringList args{"preview", "P.krv", "ScreenDialogPP1", widget, "--size", "80x24"};
        if (!keys.isEmpty())
            args << "--keys" << keys;
        const CliResult r = cli(args);
        const QString status = widget == QLatin1String("MenuDialog1") ? QStringLiteral("\nstatus 1")
                                                                       : QStringLiteral("\nstatus 0");
        QVERIFY2(r.out.contains(status), qPrintable(r.out + r.err));
        // "not found" in the output would mean the preview hit a missing function or command.
        QVERIFY2(!r.out.contains(QLatin1String("not found")), qPrintable(r.out));
        // No file named as in kHostile's command substitution may appear in the working folder.
        QVERIFY(!QFile::exists(m_work.filePath(QStringLiteral("PWNED"))));
    }

    // A text screen whose label holds code-like text, regenerated twice
    // with a line of the user's beside its function, runs in the terminal
    // engine under sh: the label's cells read as typed and nothing runs.
    void hostileLabelShowsAsTyped()
    {
        // Holds quotes, command substitutions, a backslash and non-Latin characters. The preview's
        // output must contain it unchanged.
        const QString typed = QString::fromUtf8("it's \"q\" $(touch PWNED) `touch PWNED2` \\c 漢字");
        TmPage page;
        ScreenPageFill::addText(page, TmText::Label, 18, 20, typed)->initNewElement();
        ScreenLayout::SaveScreenLayout(m_project, QStringLiteral("ScreenPP1"), page);
        QCOMPARE(cli({"regen", "P.krv"}).code, 0);
        QStringList lines = pageLines(QStringLiteral("ScreenPP1"));
        // Index 1 lies after "#!/bin/sh" and before the marked function, so the user's line is
        // outside generated code.
        lines.insert(1, QStringLiteral(": my own line"));
        setPageLines(QStringLiteral("ScreenPP1"), lines);
        QCOMPARE(cli({"regen", "P.krv"}).code, 0);
        // The second regen leaves the page exactly as the user edited it.
        QCOMPARE(pageLines(QStringLiteral("ScreenPP1")), lines);
        verifyParses(lines);
        const CliResult r = cli({"preview", "P.krv", "ScreenPP1", "--size", "80x24"});
        QVERIFY2(r.out.contains(typed), qPrintable(r.out + r.err));
        QVERIFY(!QFile::exists(m_work.filePath(QStringLiteral("PWNED"))));
        QVERIFY(!QFile::exists(m_work.filePath(QStringLiteral("PWNED2"))));
    }

    // Compile Script's check names out-of-date code and hand edits too.
    void checkCommandNamesThem()
    {
        makeDialogProject();
        QStringList lines = pageLines(QStringLiteral("ScreenDialogPP1"));
        lines.insert(lines.indexOf(QStringLiteral("\tcase $choice in")), QStringLiteral("\t: mine"));
        setPageLines(QStringLiteral("ScreenDialogPP1"), lines);
        TmPage screen;
        fillScreen(screen);
        ScreenLayout::SaveScreenLayout(m_project, QStringLiteral("ScreenPP1"), screen);
        // "check" differs from "regen --check": its design findings end in "[design]". It reports
        // the screen as out of date and the menu as edited by hand.
        const CliResult r = cli({"check", "P.krv"});
        QVERIFY2(r.out.contains(QLatin1String("ScreenPP1: code out of date with the design [design]")),
                 qPrintable(r.out));
        QVERIFY2(r.out.contains(QLatin1String("MenuDialog1 edited by hand [design]")), qPrintable(r.out));
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TstHandEdits)
#include "tst_handedits.moc"
