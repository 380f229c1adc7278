/*
 * Runs generated dialog screens in a real terminal. Each test builds one widget on a TmPage,
 * writes its screen script with ScreenPageFill::writeDialogScreen into a temporary directory, and
 * adds a run.sh that sources the script, calls the widget's function and writes the results to a
 * file. A TTmuxSession then drives run.sh, and every row runs under both dash and bash. Each slot
 * keeps the same order: wait for text on the screen, send keys, wait for the result file, then
 * compare its content and the action file.
 */
#include "DialogOption.h"
#include "DialogWidget.h"
#include "ProjectModel.h"
#include "TmuxSession.h"
#include "ScreenPage.h"
#include "ScreenPageFill.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Generated list widgets run the real dialog in a terminal: a key press
// chooses an item, and the choice reaches the script.
class TstDialogRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Points the tool's home environment variable at m_home before any widget is built, so
        // every slot runs with this fresh temporary directory as home.
        QVERIFY(m_home.isValid());
        qputenv("KORVALEN_HOME", m_home.path().toLocal8Bit());
    }

    void choose_data()
    {
        QTest::addColumn<QString>("shell");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QByteArray>("choice");
        QTest::addColumn<QByteArray>("action");
        for (const char *shell : {"dash", "bash"}) {
            const QString s = QLatin1String(shell);
            // The tag's first letter moves to the item; Enter confirms.
            QTest::newRow(qPrintable(s + " menu")) << s << "TMenuDialog" << QStringList{"b", "Enter"}
                                                   << QByteArray("b") << QByteArray("stop\n");
            // Down moves from Start to Stop and Space selects it, so tag b comes back and only the
            // stop action runs.
            QTest::newRow(qPrintable(s + " radio list")) << s << "TRadioBoxDialog"
                                                         << QStringList{"Down", "Space", "Enter"} << QByteArray("b")
                                                         << QByteArray("stop\n");
            // The last item starts ON and must come back; Space ticks the
            // first. One tag a line, and each checked item's action runs.
            QTest::newRow(qPrintable(s + " check list")) << s << "TCheckListDialog" << QStringList{"Space", "Enter"}
                                                         << QByteArray("a\nc") << QByteArray("start\nquit\n");
        }
    }
    void choose()
    {
        QFETCH(QString, shell);
        QFETCH(QString, className);
        QFETCH(QStringList, keys);
        QFETCH(QByteArray, choice);
        QFETCH(QByteArray, action);

        // All three list kinds get the same three items with tags a, b and c; each action appends
        // its word to action.txt, and only the last item starts checked.
        TmPage page;
        TLinDialog &w = ScreenPageFill::addWidget(page, className);
        w.Left = 20;
        w.Top = 36;
        w.Height = 261;
        w.DialogText = QStringList{"Pick one"};
        w.Items = QStringList{"Start", "Stop", "Quit"};
        w.Items_id = QStringList{"a", "b", "c"};
        w.SAction = QStringList{"echo start >> action.txt", "echo stop >> action.txt", "echo quit >> action.txt"};
        w.RChecked = QStringList{"0", "0", "1"};
        TProject project;
        QTemporaryDir dir;
        // The test requires an empty result from writeDialogScreen before anything runs.
        QVERIFY(ScreenPageFill::writeDialogScreen(project, page, dir.path()).isEmpty());
        // mktemp makes its file in TMPDIR: the script must leave it empty.
        QVERIFY(TestFiles::writeFile(dir.filePath(QStringLiteral("run.sh")),
                                     "mkdir tmp\nTMPDIR=\"$PWD/tmp\"\nexport TMPDIR\n. ./ScreenDialogPP1\n"
                                         + w.functionName().toUtf8()
                                         + "\nprintf '%s' \"$choice\" > choice.txt\nexec sleep 60\n"));

        // run.sh writes $choice with printf '%s', so no newline is added and the file holds
        // exactly the choice. It ends with exec sleep 60, which keeps the shell and the session
        // alive while the test reads.
        TTmuxSession tmux;
        // The command runs under the row's shell in dir, so ./ScreenDialogPP1 and the output files
        // resolve there.
        QVERIFY(tmux.start(shell + QStringLiteral(" run.sh"), dir.path()));
        // Keys are sent only after both the last item and the box text are on screen; on failure
        // the screen capture is printed.
        QVERIFY2(tmux.waitForText(QStringLiteral("Quit")), qPrintable(tmux.capture().join('\n')));
        QVERIFY2(tmux.waitForText(QStringLiteral("Pick one")), qPrintable(tmux.capture().join('\n')));
        QVERIFY(tmux.sendKeys(keys));
        const QString choiceFile = dir.filePath(QStringLiteral("choice.txt"));
        // The file may appear before printf has finished writing, so its content is polled
        // separately: up to 15 s for the file, then up to 5 s for the expected bytes.
        QTRY_VERIFY2_WITH_TIMEOUT(QFile::exists(choiceFile), qPrintable(tmux.capture().join('\n')), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(TestFiles::readFile(choiceFile), choice, 5000);
        QCOMPARE(TestFiles::readFile(dir.filePath(QStringLiteral("action.txt"))), action);
        // The tmp directory must exist and be empty afterwards, so nothing the function created
        // there with mktemp may remain.
        QVERIFY(QDir(dir.filePath(QStringLiteral("tmp"))).exists());
        QVERIFY(QDir(dir.filePath(QStringLiteral("tmp"))).isEmpty());
    }

    // Cancel, Escape and an error: the function returns dialog's status,
    // choice stays empty and no action runs. Tags with spaces come back whole.
    void statuses_data()
    {
        QTest::addColumn<QString>("shell");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<bool>("noItems");
        QTest::addColumn<QByteArray>("result"); // status|choice
        QTest::addColumn<QByteArray>("action");
        for (const char *shell : {"dash", "bash"}) {
            const QString s = QLatin1String(shell);
            for (const char *c : {"TMenuDialog", "TCheckListDialog", "TRadioBoxDialog"}) {
                const QString k = QLatin1String(c);
                // Tab moves focus from OK to Cancel, which returns 1; Escape returns 255.
                QTest::addRow("%s %s cancel", shell, c) << s << k << QStringList{"Tab", "Enter"} << false
                                                        << QByteArray("1|") << QByteArray();
                QTest::addRow("%s %s escape", shell, c) << s << k << QStringList{"Escape"} << false
                                                        << QByteArray("255|") << QByteArray();
                // With no items, dialog is expected to fail with 255. No keys are sent, and the
                // test does not wait for an item to be drawn.
                QTest::addRow("%s %s error", shell, c) << s << k << QStringList{} << true << QByteArray("255|")
                                                       << QByteArray();
            }
            // On the check list the first and third items start checked, so Enter alone returns
            // both tags, one per line, with the space in "tag one" kept.
            QTest::addRow("%s check list tags with spaces", shell)
                << s << "TCheckListDialog" << QStringList{"Enter"} << false << QByteArray("0|tag one\nthree")
                << QByteArray("one\nthree\n");
            // On the radio list only the first item starts on, so Enter returns "tag one" whole.
            QTest::addRow("%s radio list tag with spaces", shell)
                << s << "TRadioBoxDialog" << QStringList{"Enter"} << false << QByteArray("0|tag one")
                << QByteArray("one\n");
        }
    }
    void statuses()
    {
        QFETCH(QString, shell);
        QFETCH(QString, className);
        QFETCH(QStringList, keys);
        QFETCH(bool, noItems);
        QFETCH(QByteArray, result);
        QFETCH(QByteArray, action);

        TmPage page;
        TLinDialog &w = ScreenPageFill::addWidget(page, className);
        w.Left = 20;
        w.Top = 36;
        w.Height = 261;
        w.DialogText = QStringList{"Pick"};
        if (!noItems) {
            w.Items = QStringList{"First", "Second", "Third"};
            w.Items_id = QStringList{"tag one", "tag two", "three"};
            w.SAction = QStringList{"echo one >> action.txt", "echo two >> action.txt", "echo three >> action.txt"};
            // The third item starts checked only on the check list; on the radio list only the
            // first item is on.
            w.RChecked = QStringList{"1", "0", w.kind() == TDialogKind::CheckList ? "1" : "0"};
        }
        TProject project;
        QTemporaryDir dir;
        QVERIFY(ScreenPageFill::writeDialogScreen(project, page, dir.path()).isEmpty());
        // choice holds something before: the function must empty it.
        QVERIFY(TestFiles::writeFile(dir.filePath(QStringLiteral("run.sh")),
                                     ". ./ScreenDialogPP1\nchoice=stale\n" + w.functionName().toUtf8()
                                         + "\nprintf '%s|%s' \"$?\" \"$choice\" > result.txt\nexec sleep 60\n"));
        // $? is expanded when printf's arguments are read, so it still holds the function's
        // status; the status and the choice are joined with a bar.
        TTmuxSession tmux;
        QVERIFY(tmux.start(shell + QStringLiteral(" run.sh"), dir.path()));
        // Rows with no keys skip the wait for "Third", which the error case never draws.
        if (!keys.isEmpty()) {
            QVERIFY2(tmux.waitForText(QStringLiteral("Third")), qPrintable(tmux.capture().join('\n')));
            QVERIFY(tmux.sendKeys(keys));
        }
        const QString resultFile = dir.filePath(QStringLiteral("result.txt"));
        QTRY_VERIFY2_WITH_TIMEOUT(QFile::exists(resultFile), qPrintable(tmux.capture().join('\n')), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(TestFiles::readFile(resultFile), result, 5000);
        QCOMPARE(TestFiles::readFile(dir.filePath(QStringLiteral("action.txt"))), action);
    }

    // The widget's own buttons and the actions of each outcome: the labels
    // show as typed, each outcome runs its own lines only, the function
    // returns dialog's status, and a Variable takes the answer in place of
    // choice. Labels and actions are hostile on purpose.
    void buttonsAndActions_data()
    {
        QTest::addColumn<QString>("shell");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QVariantMap>("options");
        QTest::addColumn<QString>("shown");  // on the screen before any key
        QTest::addColumn<QString>("absent"); // never on the screen
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QByteArray>("result"); // status|answer
        QTest::addColumn<QByteArray>("action");
        // Every row gets these four outcome actions. The '*' in the cancel echo is quoted and must
        // come back literally, and OnEscape has two lines so that all of an outcome's lines can be
        // checked.
        const QVariantMap actions{
            {"OnCancel", QStringList{"echo 'cancel *' >> action.txt"}},
            {"OnEscape", QStringList{"echo escape >> action.txt", "echo second line >> action.txt"}},
            {"OnHelp", QStringList{"echo help >> action.txt"}},
            {"OnExtra", QStringList{"echo extra >> action.txt"}},
        };
        // with copies a row's own options and adds the shared actions; insert would overwrite a
        // key already present, but no row sets one of these keys.
        const auto with = [&actions](QVariantMap more) {
            for (auto it = actions.begin(); it != actions.end(); ++it)
                more.insert(it.key(), it.value());
            return more;
        };
        for (const char *shell : {"dash", "bash"}) {
            const QString s = QLatin1String(shell);
            // The labels hold $(x) and backticks, and the screen must show "< `go` >" as typed, so
            // nothing in them runs as a substitution. Tab then Enter picks Cancel (status 1),
            // which runs only the cancel action.
            QTest::addRow("%s menu own cancel label", shell)
                << s << "TMenuDialog" << with({{"CancelLabel", "$(x) *"}, {"OkLabel", "`go`"}}) << "< `go` >"
                << "Cancel" << QStringList{"Tab", "Enter"} << QByteArray("1|") << QByteArray("cancel *\n");
            // The extra button returns status 3; Help must not appear, because no help button is
            // set.
            QTest::addRow("%s menu extra", shell)
                << s << "TMenuDialog" << with({{"ExtraButton", true}, {"ExtraLabel", "More"}}) << "< More >"
                << "Help" << QStringList{"Tab", "Enter"} << QByteArray("3|") << QByteArray("extra\n");
            // Two Tabs move focus from OK past Cancel to Help, which returns 2.
            QTest::addRow("%s menu help", shell)
                << s << "TMenuDialog" << with({{"HelpButton", true}}) << "< Help >" << "Extra"
                << QStringList{"Tab", "Tab", "Enter"} << QByteArray("2|") << QByteArray("help\n");
            // Escape returns 255 and runs both OnEscape lines in order.
            QTest::addRow("%s menu escape", shell) << s << "TMenuDialog" << with({}) << "<Cancel>" << "Help"
                                                   << QStringList{"Escape"} << QByteArray("255|")
                                                   << QByteArray("escape\nsecond line\n");
            // With cancel as the default button, Enter alone cancels.
            QTest::addRow("%s menu default cancel", shell)
                << s << "TMenuDialog" << with({{"DefaultButton", "cancel"}}) << "<Cancel>" << "Help"
                << QStringList{"Enter"} << QByteArray("1|") << QByteArray("cancel *\n");
            // Without a Cancel button, Enter takes OK on the first item: status 0, tag one and its
            // action.
            QTest::addRow("%s menu no cancel", shell)
                << s << "TMenuDialog" << with({{"NoCancel", true}}) << "<  OK  >" << "Cancel"
                << QStringList{"Enter"} << QByteArray("0|tag one") << QByteArray("one\n");
            // Down then Enter picks the second item, and its tag must arrive in the named
            // variable.
            QTest::addRow("%s menu into a variable", shell)
                << s << "TMenuDialog" << with({{"Variable", "PICKED"}}) << "<  OK  >" << "Help"
                << QStringList{"Down", "Enter"} << QByteArray("0|tag two") << QByteArray("two\n");
            // The yes/no labels show as typed, quotes included. Tab then Enter picks No, which
            // returns 1 and runs the cancel action.
            QTest::addRow("%s yes/no own labels, no", shell)
                << s << "TYesNoDialog" << with({{"YesLabel", "Sure"}, {"NoLabel", "'Never'"}}) << "<'Never'>"
                << "< No" << QStringList{"Tab", "Enter"} << QByteArray("1|") << QByteArray("cancel *\n");
            // Yes returns 0, and no outcome action runs.
            QTest::addRow("%s yes/no yes", shell) << s << "TYesNoDialog" << with({}) << "< Yes >" << "Help"
                                                  << QStringList{"Enter"} << QByteArray("0|") << QByteArray();
            // A message box with a help button: Tab then Enter reaches Help, which returns 2.
            QTest::addRow("%s message help", shell)
                << s << "TMsgDialog" << with({{"HelpButton", true}}) << "< Help >" << "Cancel"
                << QStringList{"Tab", "Enter"} << QByteArray("2|") << QByteArray("help\n");
        }
    }
    void buttonsAndActions()
    {
        QFETCH(QString, shell);
        QFETCH(QString, className);
        QFETCH(QVariantMap, options);
        QFETCH(QString, shown);
        QFETCH(QString, absent);
        QFETCH(QStringList, keys);
        QFETCH(QByteArray, result);
        QFETCH(QByteArray, action);

        TmPage page;
        TLinDialog &w = ScreenPageFill::addWidget(page, className);
        w.Left = 20;
        w.Top = 36;
        w.Height = 261;
        w.Width = 600;
        w.DialogText = QStringList{"Pick"};
        if (w.hasItems()) {
            w.Items = QStringList{"First", "Second"};
            w.Items_id = QStringList{"tag one", "tag two"};
            w.SAction = QStringList{"echo one >> action.txt", "echo two >> action.txt"};
        }
        // Options are looked up by key. An unknown key fails the row, while an option the widget
        // does not have is skipped without error.
        for (auto it = options.begin(); it != options.end(); ++it) {
            const TDialogOptionInfo *o = DialogOption::fromKey(it.key());
            QVERIFY2(o, qPrintable(it.key()));
            if (w.hasOption(o->id))
                w.setOption(o->id, it.value());
        }
        TProject project;
        QTemporaryDir dir;
        QVERIFY(ScreenPageFill::writeDialogScreen(project, page, dir.path()).isEmpty());
        // Kinds with no answer print an empty second field; the others expand the shell variable
        // whose name answerVariable gives.
        const QByteArray answer = w.info().answer == TDialogAnswer::None ? QByteArray()
                                                                          : "$" + w.answerVariable().toUtf8();
        QVERIFY(TestFiles::writeFile(dir.filePath(QStringLiteral("run.sh")),
                                     ". ./ScreenDialogPP1\n" + w.functionName().toUtf8()
                                         + "\nprintf '%s|%s' \"$?\" \"" + answer
                                         + "\" > result.txt\nexec sleep 60\n"));
        TTmuxSession tmux;
        QVERIFY(tmux.start(shell + QStringLiteral(" run.sh"), dir.path()));
        QVERIFY2(tmux.waitForText(shown), qPrintable(tmux.capture().join('\n')));
        // absent is checked once, right after shown appears, so it only rules out text on the
        // first screen.
        QVERIFY2(!tmux.capture().join('\n').contains(absent), qPrintable(tmux.capture().join('\n')));
        QVERIFY(tmux.sendKeys(keys));
        const QString resultFile = dir.filePath(QStringLiteral("result.txt"));
        QTRY_VERIFY2_WITH_TIMEOUT(QFile::exists(resultFile), qPrintable(tmux.capture().join('\n')), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(TestFiles::readFile(resultFile), result, 5000);
        QCOMPARE(TestFiles::readFile(dir.filePath(QStringLiteral("action.txt"))), action);
    }

private:
    // Home directory for every slot. It is set in initTestCase and removed together with the test
    // object.
    QTemporaryDir m_home;
};

QTEST_GUILESS_MAIN(TstDialogRun)
#include "tst_dialogrun.moc"
