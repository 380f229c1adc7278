/*
 * Runs the generated dialog scripts in real terminals and checks the code generated for whiptail.
 * makeWidget builds the same widget for each class, and prepare writes its page for one program
 * together with a run.sh. That script sources the page, calls the widget's function and writes
 * "status|answer" to result.txt. sameOnBoth starts both programs in tmux, types each program's
 * keys and expects the same result file from both; whiptailPageChecks passes every kind whiptail
 * offers through each shell's syntax check and ShellCheck. switchBackIsByteForByte regenerates a
 * page for the default program, for whiptail and for the default again, and expects the first and
 * last to match.
 */
#include "DialogCode.h"
#include "DialogProgram.h"
#include "DialogWidget.h"
#include "ProjectEdit.h"
#include "ProjectModel.h"
#include "ScreenPage.h"
#include "ScreenPageFill.h"
#include "Settings.h"
#include "ShellRunner.h"
#include "TestFiles.h"
#include "TmuxSession.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// One design, two programs: every widget kind whiptail offers is generated
// for dialog and for whiptail and run with the real program in a terminal;
// choosing, cancelling and escaping give the script the same status and
// the same answer from both.
class TstWhiptailRun : public QObject
{
    Q_OBJECT

private:
    // Set as KORVALEN_HOME in initTestCase, and also the folder for shown.txt in the two
    // generation tests.
    QTemporaryDir m_home;

    // A widget of the class with three items whose tags hold spaces.
    static TLinDialog &makeWidget(TmPage &page, const QString &className, const QString &folder)
    {
        TLinDialog &w = ScreenPageFill::addWidget(page, className);
        w.Left = 20;
        w.Top = 36;
        w.Height = 261;
        w.Width = 401;
        w.DialogText = QStringList{"Pick one"};
        if (w.hasItems()) {
            // Tags with spaces test quoting; only the third item starts checked, which the
            // expected answers in sameOnBoth_data build on.
            w.Items = QStringList{"First", "Second", "Third"};
            w.Items_id = QStringList{"tag one", "tag two", "three"};
            // ":" is the shell's null command, so choosing an item runs nothing of its own.
            w.SAction = QStringList{":", ":", ":"};
            w.RChecked = QStringList{"0", "0", "1"};
        }
        // An entry starts with a text of its own; a gauge runs a command
        // that shows one percentage and ends.
        if (w.kind() == TDialogKind::Input)
            w.IniText = QStringLiteral("old");
        if (w.kind() == TDialogKind::Gauge)
            w.setOption(TDialogOptionId::Command, QStringLiteral("echo 40; sleep 1"));
        // The file's first line is "Pick one", the same text sameOnBoth waits for, so a text box
        // is typed into only once it is drawn.
        if (w.info().hasFileText) {
            const QString file = folder + QStringLiteral("/shown.txt");
            if (!TestFiles::writeFile(file, "Pick one\nfrom the file\n"))
                qFatal("cannot write %s", qPrintable(file));
            w.setFileText(file);
        }
        return w;
    }

    // The box's page generated for the program, written into folder with
    // a script that calls the widget's function and writes down
    // "status|answer".
    static bool prepare(const QString &className, TDialogProgram program, const QString &folder)
    {
        TProject project;
        // The default program dialog is stored as an empty name, as switchBackIsByteForByte also
        // does; whiptail is stored by its name.
        project.dialogProgram = program == TDialogProgram::Dialog ? QString() : DialogProgram::name(program);
        TmPage page;
        TLinDialog &w = makeWidget(page, className, folder);
        // writeDialogScreen returns error text, so a non-empty result means no page was written.
        if (!ScreenPageFill::writeDialogScreen(project, page, folder).isEmpty())
            return false;
        // A kind with no answer prints nothing after "|"; otherwise the script expands the
        // widget's answer variable.
        const QByteArray answer = w.info().answer == TDialogAnswer::None
                                      ? QByteArray()
                                      : "$" + w.answerVariable().toUtf8();
        // $? is read right after the call, so it is the function's status; printf writes no
        // trailing newline, matching the expected bytes, and exec sleep 60 keeps the terminal open
        // after the result is written.
        return TestFiles::writeFile(folder + QStringLiteral("/run.sh"),
                                    ". ./ScreenDialogPP1\nchoice=stale\n" + w.functionName().toUtf8()
                                        + "\nprintf '%s|%s' \"$?\" \"" + answer
                                        + "\" > result.txt\nexec sleep 60\n");
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("KORVALEN_HOME", m_home.path().toLocal8Bit());
    }

    void sameOnBoth_data()
    {
        QTest::addColumn<QString>("shell");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QStringList>("dialogKeys");
        QTest::addColumn<QStringList>("whiptailKeys");
        QTest::addColumn<QByteArray>("result"); // status|answer
        // Every scenario is repeated for each shell that TShellRunner::shells() returns.
        for (const QString &shell : TShellRunner::shells()) {
            const QByteArray s = shell.toUtf8();
            // Lists: Down moves, Space ticks, Enter is OK; dialog's Tab goes
            // to Cancel, whiptail's first to its OK button.
            QTest::addRow("%s menu choose", s.data()) << shell << "TMenuDialog" << QStringList{"Down", "Enter"}
                                                      << QStringList{"Down", "Enter"} << QByteArray("0|tag two");
            QTest::addRow("%s menu cancel", s.data()) << shell << "TMenuDialog" << QStringList{"Tab", "Enter"}
                                                      << QStringList{"Tab", "Tab", "Enter"} << QByteArray("1|");
            // Escape gives status 255 and an empty answer from both programs.
            QTest::addRow("%s menu escape", s.data()) << shell << "TMenuDialog" << QStringList{"Escape"}
                                                      << QStringList{"Escape"} << QByteArray("255|");
            // Space ticks the first item while the third was already on, so the answer lists "tag
            // one" and "three" on two lines.
            QTest::addRow("%s check list choose", s.data())
                << shell << "TCheckListDialog" << QStringList{"Space", "Enter"} << QStringList{"Space", "Enter"}
                << QByteArray("0|tag one\nthree");
            QTest::addRow("%s check list cancel", s.data()) << shell << "TCheckListDialog" << QStringList{"Tab", "Enter"}
                                                            << QStringList{"Tab", "Tab", "Enter"} << QByteArray("1|");
            QTest::addRow("%s check list escape", s.data()) << shell << "TCheckListDialog" << QStringList{"Escape"}
                                                            << QStringList{"Escape"} << QByteArray("255|");
            // Space on the first item moves the choice off the preset third item, so only "tag
            // one" comes back.
            QTest::addRow("%s radio list choose", s.data())
                << shell << "TRadioBoxDialog" << QStringList{"Space", "Enter"} << QStringList{"Space", "Enter"}
                << QByteArray("0|tag one");
            QTest::addRow("%s radio list cancel", s.data()) << shell << "TRadioBoxDialog" << QStringList{"Tab", "Enter"}
                                                            << QStringList{"Tab", "Tab", "Enter"} << QByteArray("1|");
            QTest::addRow("%s radio list escape", s.data()) << shell << "TRadioBoxDialog" << QStringList{"Escape"}
                                                            << QStringList{"Escape"} << QByteArray("255|");
            QTest::addRow("%s yes/no yes", s.data()) << shell << "TYesNoDialog" << QStringList{"Enter"}
                                                     << QStringList{"Enter"} << QByteArray("0|");
            // On a yes/no box one Tab reaches No in both programs, giving status 1.
            QTest::addRow("%s yes/no no", s.data()) << shell << "TYesNoDialog" << QStringList{"Tab", "Enter"}
                                                    << QStringList{"Tab", "Enter"} << QByteArray("1|");
            QTest::addRow("%s yes/no escape", s.data()) << shell << "TYesNoDialog" << QStringList{"Escape"}
                                                        << QStringList{"Escape"} << QByteArray("255|");
            QTest::addRow("%s message ok", s.data()) << shell << "TMsgDialog" << QStringList{"Enter"}
                                                     << QStringList{"Enter"} << QByteArray("0|");
            QTest::addRow("%s message escape", s.data()) << shell << "TMsgDialog" << QStringList{"Escape"}
                                                         << QStringList{"Escape"} << QByteArray("255|");
            QTest::addRow("%s text box ok", s.data()) << shell << "TTextBoxDialog" << QStringList{"Enter"}
                                                      << QStringList{"Enter"} << QByteArray("0|");
            QTest::addRow("%s text box escape", s.data()) << shell << "TTextBoxDialog" << QStringList{"Escape"}
                                                          << QStringList{"Escape"} << QByteArray("255|");
            // No keys: the info box returns at once with status 0, and sameOnBoth does not wait
            // for its text.
            QTest::addRow("%s info", s.data()) << shell << "TInfoDialog" << QStringList{} << QStringList{}
                                               << QByteArray("0|");
            // Typed text comes back whole, spaces and "*" as typed (files
            // beside the script would match a glob); the old text is erased.
            const QStringList typed{"BSpace", "BSpace", "BSpace", "my  host *", "Enter"};
            QTest::addRow("%s input type", s.data()) << shell << "TInputDialog" << typed << typed
                                                     << QByteArray("0|my  host *");
            QTest::addRow("%s input keeps the old text", s.data()) << shell << "TInputDialog" << QStringList{"Enter"}
                                                                   << QStringList{"Enter"} << QByteArray("0|old");
            // For an entry box both programs take two Tabs to reach Cancel.
            QTest::addRow("%s input cancel", s.data()) << shell << "TInputDialog" << QStringList{"Tab", "Tab", "Enter"}
                                                       << QStringList{"Tab", "Tab", "Enter"} << QByteArray("1|");
            QTest::addRow("%s input escape", s.data()) << shell << "TInputDialog" << QStringList{"Escape"}
                                                       << QStringList{"Escape"} << QByteArray("255|");
            // makeWidget gives a password box no preset text, so nothing is erased before typing.
            QTest::addRow("%s password type", s.data()) << shell << "TPasswordDialog" << QStringList{"s3 cr*t", "Enter"}
                                                        << QStringList{"s3 cr*t", "Enter"} << QByteArray("0|s3 cr*t");
            QTest::addRow("%s password cancel", s.data())
                << shell << "TPasswordDialog" << QStringList{"Tab", "Tab", "Enter"} << QStringList{"Tab", "Tab", "Enter"}
                << QByteArray("1|");
            QTest::addRow("%s password escape", s.data()) << shell << "TPasswordDialog" << QStringList{"Escape"}
                                                          << QStringList{"Escape"} << QByteArray("255|");
            // Its command done, the gauge ends as OK would.
            QTest::addRow("%s gauge", s.data()) << shell << "TGaugeDialog" << QStringList{} << QStringList{}
                                                << QByteArray("0|");
        }
    }
    void sameOnBoth()
    {
        QFETCH(QString, shell);
        QFETCH(QString, className);
        QFETCH(QStringList, dialogKeys);
        QFETCH(QStringList, whiptailKeys);
        QFETCH(QByteArray, result);

        // Both programs at once, each in its own terminal.
        QTemporaryDir dialogDir, whiptailDir;
        // Names a "*" in an answer would be expanded to.
        for (const QTemporaryDir *dir : {&dialogDir, &whiptailDir}) {
            // With files named "host 1" and "x2" present, an unquoted "*" in an answer would
            // expand, and the expected answers would not match.
            for (const char *name : {"host 1", "x2"})
                QVERIFY(TestFiles::writeFile(dir->filePath(QLatin1String(name)), "x\n"));
        }
        QVERIFY(prepare(className, TDialogProgram::Dialog, dialogDir.path()));
        QVERIFY(prepare(className, TDialogProgram::Whiptail, whiptailDir.path()));
        TTmuxSession dialog, whiptail;
        // Both sessions start before any key is sent, so the two programs run side by side.
        QVERIFY(dialog.start(shell + QStringLiteral(" run.sh"), dialogDir.path()));
        QVERIFY(whiptail.start(shell + QStringLiteral(" run.sh"), whiptailDir.path()));
        const struct {
            TTmuxSession *tmux;
            QStringList keys;
            QString folder;
        } runs[] = {{&dialog, dialogKeys, dialogDir.path()}, {&whiptail, whiptailKeys, whiptailDir.path()}};
        for (const auto &run : runs) {
            // A run with no keys ends on its own, so there is nothing to wait for before typing.
            if (run.keys.isEmpty())
                continue;
            // Keys are sent only once "Pick one" is on screen, so none are lost before the box is
            // drawn; on a timeout the screen capture is the message.
            QVERIFY2(run.tmux->waitForText(QStringLiteral("Pick one")), qPrintable(run.tmux->capture().join('\n')));
            QVERIFY(run.tmux->sendKeys(run.keys));
        }
        for (const auto &run : runs) {
            const QString resultFile = run.folder + QStringLiteral("/result.txt");
            // Up to 15 s for the file to appear, then up to 5 s for its content, since printf may
            // still be writing.
            QTRY_VERIFY2_WITH_TIMEOUT(QFile::exists(resultFile), qPrintable(run.tmux->capture().join('\n')), 15000);
            QTRY_COMPARE_WITH_TIMEOUT(TestFiles::readFile(resultFile), result, 5000);
        }
        // The whiptail call is whiptail's alone.
        const QByteArray page = TestFiles::readFile(whiptailDir.filePath(QStringLiteral("ScreenDialogPP1")));
        // The page must hold a continued whiptail call and no continued dialog call.
        QVERIFY(page.contains("whiptail \\\n") && !page.contains("dialog \\\n"));
        // The whiptail page must contain none of these three options.
        QVERIFY2(!page.contains("--begin") && !page.contains("--sleep") && !page.contains("--no-collapse"), page);
    }

    // Every kind whiptail offers, generated for whiptail, passes the shells'
    // syntax check and ShellCheck.
    void whiptailPageChecks()
    {
        TProject project;
        const TKeyWords words;
        // The ScreenDialog box gives the project the pages that WriteDialogSource fills and
        // findPage looks up below.
        ProjectEdit::CreateBox(project, TBoxKind::ScreenDialog, 0, 0, words, false);
        project.dialogProgram = DialogProgram::name(TDialogProgram::Whiptail);
        TmPage page;
        int count = 0;
        const TDialogKindInfo *kinds = DialogKind::all(&count);
        int offered = 0;
        for (int i = 0; i < count; ++i) {
            // Only kinds that whiptail offers and that generate code are placed on the page.
            if (!DialogProgram::offersKind(TDialogProgram::Whiptail, kinds[i].kind)
                || !DialogKind::generatesCode(kinds[i].kind))
                continue;
            makeWidget(page, kinds[i].className, m_home.path());
            ++offered;
        }
        // Fails if the filter leaves fewer than seven kinds, so a nearly empty page cannot pass
        // the checks below.
        QVERIFY(offered >= 7);
        QVERIFY(DialogCode::WriteDialogSource(project, QStringLiteral("ScreenDialogPP1"), page, words).isEmpty());
        const QStringList lines = project.findPage(QStringLiteral("ScreenDialogPP1Tab"))->editor->lines();
        // A gauge's call follows its command's group.
        QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^\\t(\\} \\| )?whiptail \\\\$"))).size(), offered);
        for (const QString &shell : TShellRunner::shells()) {
            QString error;
            // Each shell that TShellRunner::shells() returns checks the syntax of the same lines.
            QVERIFY2(TShellRunner::syntaxOk(shell, lines, &error), qPrintable(shell + ": " + error));
        }
        QString report;
        QVERIFY2(TShellRunner::shellCheckClean(lines, &report), qPrintable(report));
    }

    // Switched to whiptail and back, a project regenerates what it had.
    void switchBackIsByteForByte()
    {
        TProject project;
        const TKeyWords words;
        ProjectEdit::CreateBox(project, TBoxKind::ScreenDialog, 0, 0, words, false);
        TmPage page;
        for (const char *c : {"TMenuDialog", "TCheckListDialog", "TYesNoDialog", "TMsgDialog"})
            makeWidget(page, QLatin1String(c), m_home.path());
        // Returns an empty list when generation fails, which the non-empty check on the first
        // result catches.
        auto regenerate = [&](const QString &program) {
            project.dialogProgram = program;
            if (!DialogCode::WriteDialogSource(project, QStringLiteral("ScreenDialogPP1"), page, words).isEmpty())
                return QStringList();
            return project.findPage(QStringLiteral("ScreenDialogPP1Tab"))->editor->lines();
        };
        const QStringList before = regenerate(QString());
        QVERIFY(!before.isEmpty());
        const QStringList withWhiptail = regenerate(QStringLiteral("whiptail"));
        // The whiptail output must differ; otherwise the round trip below would prove nothing.
        QVERIFY(withWhiptail != before);
        // The third regeneration, back on the default program, must equal the first line for line.
        QCOMPARE(regenerate(QString()), before);
    }
};

QTEST_GUILESS_MAIN(TstWhiptailRun)
#include "tst_whiptailrun.moc"
