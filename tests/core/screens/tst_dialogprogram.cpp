/*
 * Tests the project's choice between the dialog and whiptail programs at three levels. It checks
 * name parsing and per-kind support in DialogProgram, the design checks in DialogCode and
 * ScreenCheck, and the command-line tool run end to end on a project file. The tool tests share
 * m_dir across slots: initTestCase creates its home subdirectory before any run, and
 * regenSwitchesAndBack writes P.krv there and reads it back through ProjectFile after each step.
 */
#include "CliRunner.h"
#include "DialogCode.h"
#include "DialogLayout.h"
#include "DialogProgram.h"
#include "DialogWidget.h"
#include "ProfileFile.h"
#include "ProjectFile.h"
#include "ProjectModel.h"
#include "ScreenCheck.h"
#include "ScreenPage.h"
#include "ScreenPageFill.h"
#include "TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// A project's choice of dialog program: the table of programs, the project
// file's key, the checks and korvalen-cli regen --dialog-program.
class TstDialogProgram : public QObject
{
    Q_OBJECT

private:
    // Scratch directory shared by every tool run. It lives as long as the test object, so files
    // one slot writes stay there for later slots.
    QTemporaryDir m_dir;

    // Runs the built command-line binary with the given arguments, passing m_dir's path and its
    // home subdirectory. Callers check the exit code and error text in the returned TRun.
    CliRunner::TRun cli(const QStringList &args)
    {
        return CliRunner::run(QStringLiteral(KORVALEN_CLI), args, m_dir.path(), m_dir.filePath(QStringLiteral("home")));
    }

    // The project's source page of the dialog box, as the file holds it.
    static QStringList boxPage(const QString &path)
    {
        // The project is reopened on every call, so the returned lines show what the file holds
        // now; the page is looked up under the screen name with a Tab suffix.
        TProject project;
        ProjectFile::OpenProject(project, TProfileFile(path));
        return project.findPage(QStringLiteral("ScreenDialogPP1Tab"))->editor->lines();
    }

private Q_SLOTS:
    // The home subdirectory must exist before the first cli() call, since every run is handed its
    // path.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QDir(m_dir.path()).mkpath(QStringLiteral("home"));
    }

    // An empty name counts as known and means dialog. Names are trimmed and matched in any case,
    // and an unknown name makes fromName return false.
    void names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("known");
        QTest::addColumn<int>("program");
        QTest::newRow("absent") << "" << true << int(TDialogProgram::Dialog);
        QTest::newRow("dialog") << "dialog" << true << int(TDialogProgram::Dialog);
        QTest::newRow("whiptail any case") << " WhipTail " << true << int(TDialogProgram::Whiptail);
        QTest::newRow("unknown") << "zenity" << false << -1;
    }
    void names()
    {
        QFETCH(QString, name);
        QFETCH(bool, known);
        QFETCH(int, program);
        // p starts at Dialog; for the unknown row only the false return is checked, not p.
        TDialogProgram p = TDialogProgram::Dialog;
        QCOMPARE(DialogProgram::fromName(name, &p), known);
        if (known)
            QCOMPARE(int(p), program);
    }

    // Rows give whiptail's support per kind: menu, check list, password and gauge are offered,
    // while calendar, form and None are not.
    void kindsOffered_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("onWhiptail");
        QTest::newRow("menu") << int(TDialogKind::Menu) << true;
        QTest::newRow("check list") << int(TDialogKind::CheckList) << true;
        QTest::newRow("password") << int(TDialogKind::Password) << true;
        QTest::newRow("gauge") << int(TDialogKind::Gauge) << true;
        QTest::newRow("calendar") << int(TDialogKind::Calendar) << false;
        QTest::newRow("form") << int(TDialogKind::Form) << false;
        QTest::newRow("no kind") << int(TDialogKind::None) << false;
    }
    void kindsOffered()
    {
        QFETCH(int, kind);
        QFETCH(bool, onWhiptail);
        QCOMPARE(DialogProgram::offersKind(TDialogProgram::Whiptail, TDialogKind(kind)), onWhiptail);
        // For dialog the expected value is computed rather than tabled: every kind except None.
        QCOMPARE(DialogProgram::offersKind(TDialogProgram::Dialog, TDialogKind(kind)), kind != int(TDialogKind::None));
    }

    // An option whiptail lacks, set on a widget, is an error naming it;
    // its default value is none.
    void checksNameTheWidget()
    {
        TmPage page;
        TLinDialog &menu = ScreenPageFill::addWidget(page, QStringLiteral("TMenuDialog"));
        TLinDialog &plain = ScreenPageFill::addWidget(page, QStringLiteral("TMsgDialog"));
        // Sleep and Beep are options whiptail lacks. Clear is set as well but is expected to be
        // accepted, so it must not appear in the result.
        menu.setOption(TDialogOptionId::Sleep, 3);
        menu.setOption(TDialogOptionId::Beep, true);
        menu.setOption(TDialogOptionId::Clear, true);
        // The result lists each unsupported option in its command-line spelling.
        QCOMPARE(DialogCode::UnofferedOptions(menu, TDialogProgram::Whiptail),
                 (QStringList{"--sleep", "--beep"}));
        // A message box left at its defaults sets nothing, so nothing it uses is missing from
        // whiptail.
        QVERIFY(DialogCode::UnofferedOptions(plain, TDialogProgram::Whiptail).isEmpty());
        QVERIFY(DialogCode::UnofferedOptions(menu, TDialogProgram::Dialog).isEmpty());

        // Under whiptail the two unsupported options must give exactly two errors, and the first
        // must name the widget, the option and the program.
        const QList<ScreenCheck::TDesignProblem> problems =
            ScreenCheck::Problems(page, QStringLiteral("ScreenDialogPP1"), TDialogProgram::Whiptail);
        QStringList errors;
        for (const ScreenCheck::TDesignProblem &p : problems) {
            if (p.severity == TCheckSeverity::Error)
                errors << p.message;
        }
        QCOMPARE(errors.size(), 2);
        QVERIFY2(errors[0].contains(menu.Name) && errors[0].contains(QStringLiteral("--sleep"))
                     && errors[0].contains(QStringLiteral("whiptail")),
                 qPrintable(errors[0]));
        // Checked without a program argument, the same page must raise no error at all.
        for (const ScreenCheck::TDesignProblem &p : ScreenCheck::Problems(page, QStringLiteral("ScreenDialogPP1")))
            QVERIFY2(p.severity != TCheckSeverity::Error, qPrintable(p.message));
    }

    // whiptail turns a backslash-n in a box's text into a line break (its
    // title, items and labels it shows as typed): a warning naming the widget.
    void backslashNBreaksWhiptailText_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QStringList>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<int>("program");
        QTest::addColumn<bool>("warned");
        const int whiptail = int(TDialogProgram::Whiptail);
        // The warning concerns only the box text: it applies when any text line holds a backslash
        // followed by n, as in the menu's second line C:\new.
        QTest::newRow("message") << "TMsgDialog" << QStringList{"one\\ntwo"} << "" << QStringList{} << whiptail
                                 << true;
        QTest::newRow("menu, second line") << "TMenuDialog" << QStringList{"Pick", "C:\\new"} << "" << QStringList{"A"}
                                           << whiptail << true;
        QTest::newRow("gauge") << "TGaugeDialog" << QStringList{"50\\n%"} << "" << QStringList{} << whiptail << true;
        QTest::newRow("input") << "TInputDialog" << QStringList{"Path\\n"} << "" << QStringList{} << whiptail << true;
        QTest::newRow("dialog shows it") << "TMsgDialog" << QStringList{"one\\ntwo"} << "" << QStringList{}
                                         << int(TDialogProgram::Dialog) << false;
        QTest::newRow("title as typed") << "TMsgDialog" << QStringList{"plain"} << "a\\nb" << QStringList{}
                                        << whiptail << false;
        QTest::newRow("item as typed") << "TCheckListDialog" << QStringList{"plain"} << "" << QStringList{"x\\ny"}
                                       << whiptail << false;
        // A backslash that ends one line and an n that starts the next do not combine, so no
        // warning is expected.
        QTest::newRow("backslash ends a line") << "TMsgDialog" << QStringList{"a\\", "n b"} << "" << QStringList{}
                                               << whiptail << false;
        // A text box is expected not to warn even when its text holds backslash-n.
        QTest::newRow("text box shows its file") << "TTextBoxDialog" << QStringList{"a\\nb"} << "" << QStringList{}
                                                 << whiptail << false;
    }
    void backslashNBreaksWhiptailText()
    {
        QFETCH(QString, className);
        QFETCH(QStringList, text);
        QFETCH(QString, title);
        QFETCH(QStringList, items);
        QFETCH(int, program);
        QFETCH(bool, warned);
        TmPage page;
        TLinDialog &w = ScreenPageFill::addWidget(page, className);
        w.DialogText = text;
        w.Title = title;
        // Items are set only for kinds that have a list. Each item gets the shell no-op ":" as
        // action and an unchecked state, so the parallel lists keep the same length.
        if (w.hasItems()) {
            w.Items = items;
            w.Items_id = items;
            w.SAction = QStringList(items.size(), QStringLiteral(":"));
            w.RChecked = QStringList(items.size(), QStringLiteral("0"));
        }
        QStringList found;
        for (const ScreenCheck::TDesignProblem &p :
             ScreenCheck::Problems(page, QStringLiteral("ScreenDialogPP1"), TDialogProgram(program))) {
            // Only problems about line breaks are collected; any other problem the page raises is
            // ignored here.
            if (p.message.contains(QStringLiteral("line break"))) {
                QCOMPARE(p.severity, TCheckSeverity::Warning);
                QCOMPARE(p.element, w.Name);
                found << p.message;
            }
        }
        const QStringList expected{
            QStringLiteral("ScreenDialogPP1: %1's text holds \\n, which whiptail shows as a line break").arg(w.Name)};
        // The test expects either exactly this one message or none at all.
        QCOMPARE(found, warned ? expected : QStringList());
    }

    // regen --dialog-program stores the choice and rebuilds the dialog
    // screens; back to dialog, the page and the code are what they were.
    void regenSwitchesAndBack()
    {
        const QString path = m_dir.filePath(QStringLiteral("P.krv"));
        // The tool creates P.krv in m_dir, and every step must exit with code 0.
        QCOMPARE(cli({"new", "P.krv", "dialog"}).code, 0);
        TmPage page;
        TLinDialog &w = ScreenPageFill::addWidget(page, QStringLiteral("TMenuDialog"));
        w.Items = QStringList{"One", "Two"};
        w.Items_id = QStringList{"1", "2"};
        w.SAction = QStringList{":", ":"};
        // The menu's layout is saved under ScreenDialogPP1 before regen, so regen has a dialog
        // screen to build.
        DialogLayout::SaveDialogLayout(path, QStringLiteral("ScreenDialogPP1"), page);
        QCOMPARE(cli({"regen", "P.krv"}).code, 0);
        // before holds the page generated with the default program, for comparison after switching
        // back.
        const QStringList before = boxPage(path);
        QVERIFY(before.join('\n').contains(QStringLiteral("\tdialog \\")));
        // With the default program the file holds no DialogProgram key.
        QVERIFY(!TestFiles::readFile(path).contains("DialogProgram"));

        const CliRunner::TRun toWhiptail = cli({"regen", "P.krv", "--dialog-program", "whiptail"});
        QCOMPARE(toWhiptail.code, 0);
        // In the first section, which a file cut short keeps.
        const QByteArray saved = TestFiles::readFile(path);
        QVERIFY(saved.startsWith("[Window]"));
        // indexOf starts at 1 to skip the opening '[', so left() cuts at the second section header
        // and keeps only the first section.
        QVERIFY(saved.left(saved.indexOf("\n[", 1)).contains("\nDialogProgram=whiptail"));
        const QString whiptailPage = boxPage(path).join('\n');
        // The whiptail page must call whiptail and must not contain --begin.
        QVERIFY2(whiptailPage.contains(QStringLiteral("\twhiptail \\")) && !whiptailPage.contains(QStringLiteral("--begin")),
                 qPrintable(whiptailPage));

        QCOMPARE(cli({"regen", "P.krv", "--dialog-program", "dialog"}).code, 0);
        // Switching back must give the same page lines as before and store the program as an empty
        // string, not as "dialog".
        QCOMPARE(boxPage(path), before);
        TProject reread;
        ProjectFile::OpenProject(reread, TProfileFile(path));
        QCOMPARE(reread.dialogProgram, QString());

        const CliRunner::TRun wrong = cli({"regen", "P.krv", "--dialog-program", "zenity"});
        // An unknown program exits with code 2, and the error text names both accepted programs.
        QCOMPARE(wrong.code, 2);
        QVERIFY(wrong.err.contains(QStringLiteral("dialog or whiptail")));
    }
};

QTEST_GUILESS_MAIN(TstDialogProgram)
#include "tst_dialogprogram.moc"
