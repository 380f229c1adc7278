/*
 * Tests generated dialog shell functions for form, password form, mixed form, build list, tree
 * view and input menu widgets. fillPage builds one page of these widgets. syntax generates one
 * widget's function, with and without options, and checks it under every shell TShellRunner lists
 * and with ShellCheck. run writes the whole page as project files into a temporary folder and runs
 * a script that sources them inside a tmux session. It then drives each widget with keys in the
 * order steps() gives, so steps(), script() and fillPage must list the widgets in the same order.
 */
#include "DialogCode.h"
#include "DialogWidget.h"
#include "ProjectModel.h"
#include "ScreenPage.h"
#include "ScreenPageFill.h"
#include "Settings.h"
#include "ShellRunner.h"
#include "TestFiles.h"
#include "TmuxSession.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Forms, build lists, tree views and input menus run the real dialog in a
// terminal under dash and bash: typed fields land one a variable, chosen tags
// in the choice, and the script sees dialog's status. One terminal session
// per shell runs every widget in turn.
class TstDialogForms : public QObject
{
    Q_OBJECT

    struct TStep {
        // Label used in failure messages to tell which step stalled.
        const char *name;
        const char *text;      // the widget's text, shown when it waits for keys
        // Key names or literal text handed to tmux, such as "Down", "C-u" or a string to type.
        QStringList keys;
        QByteArray result;     // what the script prints after the call
    };

    // Builds a field with an empty starting value and a length of 20 unless given.
    static TDialogField field(const QString &label, int row, const QString &value = QString(), int length = 20)
    {
        TDialogField f;
        f.label = label;
        f.row = row;
        f.value = value;
        f.length = length;
        return f;
    }

    // A widget at row 2, column 2, 50 columns by 14 rows.
    static TLinDialog &add(TmPage &page, const QString &className, const QString &text)
    {
        TLinDialog &w = ScreenPageFill::addWidget(page, className);
        w.Left = 20;
        w.Top = 36;
        w.Width = 503;
        w.Height = 261;
        // The single line of text is what run waits for on screen, so each widget's text must be
        // unique on the page.
        w.DialogText = QStringList{text};
        return w;
    }

    static void fillPage(TmPage &page)
    {
        TLinDialog &form = add(page, QStringLiteral("TFormDialog"), QStringLiteral("Form one"));
        // Read-only with a starting value, yet the form step expects NOTE to print empty: "0|my
        // host *|80 80|".
        TDialogField note = field(QStringLiteral("Note:"), 3, QStringLiteral("fixed"));
        note.readOnly = true;
        TDialogField port = field(QStringLiteral("Port:"), 2);
        // An explicit variable, so the script reads $port_no, while the unnamed "Host name:" field
        // lands in HOST_NAME.
        port.variable = QStringLiteral("port_no");
        // Rows 1 to 3 in this order: typing goes to Host name first, and one Down reaches Port.
        form.Fields = {field(QStringLiteral("Host name:"), 1), port, note};

        TLinDialog &secret = add(page, QStringLiteral("TPasswordFormDialog"), QStringLiteral("Password form"));
        // "USER" is the shell's: the first field gets the widget's name and its number.
        secret.Fields = {field(QStringLiteral("User:"), 1), field(QStringLiteral("Password:"), 2)};

        TLinDialog &mixed = add(page, QStringLiteral("TMixedFormDialog"), QStringLiteral("Mixed form"));
        // The hidden PIN field still reports its typed text, "12 *", in $PIN.
        TDialogField hidden = field(QStringLiteral("PIN:"), 2);
        hidden.hidden = true;
        // Unlike Note in the plain form, this read-only value "id 7" is expected back in $ID.
        TDialogField ro = field(QStringLiteral("Id:"), 3, QStringLiteral("id 7"));
        ro.readOnly = true;
        // "PATH" would be the shell's own: the field gets a name of its own.
        mixed.Fields = {field(QStringLiteral("Path:"), 1), hidden, ro};

        // The same form again, left with Tab Tab Enter (Cancel) and Escape.
        TLinDialog &cancelled = add(page, QStringLiteral("TFormDialog"), QStringLiteral("Form two"));
        // The script resets HOST_NAME to "stale" before this call and expects it empty after the
        // cancel, so a cancelled form must clear its variable.
        cancelled.Fields = {field(QStringLiteral("Host name:"), 1)};
        TLinDialog &escaped = add(page, QStringLiteral("TFormDialog"), QStringLiteral("Form three"));
        escaped.Fields = {field(QStringLiteral("Host name:"), 1)};

        // For each id, adds the label "Item <id>" and an action echoing the id's first character,
        // e.g. "b b" gives "echo b >> action.txt". `on` sets which items start checked.
        auto items = [](TLinDialog &w, const QStringList &ids, const QStringList &on) {
            w.Items_id = ids;
            for (const QString &id : ids) {
                w.Items << QStringLiteral("Item ") + id;
                w.SAction << QStringLiteral("echo ") + id.left(1) + QStringLiteral(" >> action.txt");
            }
            w.RChecked = on;
        };
        TLinDialog &build = add(page, QStringLiteral("TBuildListDialog"), QStringLiteral("Build it"));
        // The space and "*" in the ids test quoting. "a *" and "b b" start checked, so Enter alone
        // returns both.
        items(build, {QStringLiteral("a *"), QStringLiteral("b b"), QStringLiteral("c")},
              {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0")});
        TLinDialog &tree = add(page, QStringLiteral("TTreeViewDialog"), QStringLiteral("Tree it"));
        items(tree, {QStringLiteral("root"), QStringLiteral("t x"), QStringLiteral("leaf")},
              {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0")});
        // Three levels; only "t x" at depth 1 starts checked, and Enter returns it.
        tree.Depth = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")};
        TLinDialog &treeCancel = add(page, QStringLiteral("TTreeViewDialog"), QStringLiteral("Tree two"));
        // Left with Tab Enter, so status 1 and an empty choice are expected.
        items(treeCancel, {QStringLiteral("root")}, {QStringLiteral("1")});
        TLinDialog &menu = add(page, QStringLiteral("TInputMenuDialog"), QStringLiteral("Rename it"));
        // No items start checked; the menu's choice comes from keys alone.
        items(menu, {QStringLiteral("a"), QStringLiteral("b b")}, {});
        TLinDialog &pick = add(page, QStringLiteral("TInputMenuDialog"), QStringLiteral("Pick it"));
        items(pick, {QStringLiteral("a"), QStringLiteral("b b")}, {});
    }

    // The script: each widget's function with its variables stale before,
    // then the status and the variables, one line a widget.
    static QByteArray script()
    {
        // Each call's status is saved in s right away, before printf replaces $?. "%s" prints
        // values with spaces and "*" unchanged. "${PATH:+path kept}" checks the mixed form left
        // PATH set. done.txt marks the end, and exec sleep keeps the pane open for capture.
        return ". ./ScreenDialogPP1\n"
               "HOST_NAME=stale port_no=stale\n"
               "FormDialog1; s=$?\n"
               "printf '%s|%s|%s|%s\\n' \"$s\" \"$HOST_NAME\" \"$port_no\" \"$NOTE\" >> result.txt\n"
               "PasswordFormDialog1; s=$?\n"
               "printf '%s|%s|%s\\n' \"$s\" \"$PASSWORDFORMDIALOG1_1\" \"$PASSWORD\" >> result.txt\n"
               "MixedFormDialog1; s=$?\n"
               "printf '%s|%s|%s|%s|%s\\n' \"$s\" \"$MIXEDFORMDIALOG1_1\" \"$PIN\" \"$ID\" \"${PATH:+path kept}\" "
               ">> result.txt\n"
               "HOST_NAME=stale\n"
               "FormDialog2; s=$?\n"
               "printf '%s|%s\\n' \"$s\" \"$HOST_NAME\" >> result.txt\n"
               "HOST_NAME=stale\n"
               "FormDialog3; s=$?\n"
               "printf '%s|%s\\n' \"$s\" \"$HOST_NAME\" >> result.txt\n"
               "BuildListDialog1; s=$?\n"
               "printf '%s|%s\\n' \"$s\" \"$choice\" >> result.txt\n"
               "TreeViewDialog1; s=$?\n"
               "printf '%s|%s\\n' \"$s\" \"$choice\" >> result.txt\n"
               "TreeViewDialog2; s=$?\n"
               "printf '%s|%s\\n' \"$s\" \"$choice\" >> result.txt\n"
               "InputMenuDialog1; s=$?\n"
               "printf '%s|%s\\n' \"$s\" \"$choice\" >> result.txt\n"
               "InputMenuDialog2; s=$?\n"
               "printf '%s|%s\\n' \"$s\" \"$choice\" >> result.txt\n"
               "echo done > done.txt\n"
               "exec sleep 60\n";
    }

    static QList<TStep> steps()
    {
        // Results add up in order: each step's line is appended to what the steps before it
        // expect, giving status 1 for Cancel and 255 for Escape.
        return {
            // The cursor starts in the first editable field.
            {"form", "Form one", {"my host *", "Down", "80 80", "Enter"}, "0|my host *|80 80|\n"},
            {"password form", "Password form", {"bob", "Down", "a b*", "Enter"}, "0|bob|a b*\n"},
            {"mixed form", "Mixed form", {"/tmp/*", "Down", "12 *", "Enter"}, "0|/tmp/*|12 *|id 7|path kept\n"},
            {"form cancel", "Form two", {"x", "Tab", "Tab", "Enter"}, "1|\n"},
            {"form escape", "Form three", {"x", "Escape"}, "255|\n"},
            // Both chosen items come back, one a line, spaces and "*" kept.
            {"build list", "Build it", {"Enter"}, "0|a *\nb b\n"},
            {"tree view", "Tree it", {"Enter"}, "0|t x\n"},
            {"tree view cancel", "Tree two", {"Tab", "Enter"}, "1|\n"},
            // Rename: dialog's own answer, with status 3.
            {"input menu rename", "Rename it", {"Down", "Tab", "Enter", "C-u", "new * x", "Enter"},
             "3|RENAMED b b new * x\n"},
            {"input menu choose", "Pick it", {"Down", "Enter"}, "0|b b\n"},
        };
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Every test below relies on this folder existing.
        QVERIFY(m_home.isValid());
        // Set once for the whole test case, before any widget or project is built.
        qputenv("KORVALEN_HOME", m_home.path().toLocal8Bit());
    }

    // Every kind, with and without options, passes sh -n under dash and bash
    // and ShellCheck.
    void syntax_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<bool>("options");
        // Six classes, each with and without options, giving twelve rows.
        for (const char *c : {"TFormDialog", "TPasswordFormDialog", "TMixedFormDialog", "TBuildListDialog",
                              "TTreeViewDialog", "TInputMenuDialog"}) {
            QTest::addRow("%s", c) << QString::fromLatin1(c) << false;
            QTest::addRow("%s with options", c) << QString::fromLatin1(c) << true;
        }
    }
    void syntax()
    {
        QFETCH(QString, className);
        QFETCH(bool, options);
        TmPage page;
        fillPage(page);
        TLinDialog *w = nullptr;
        // Takes the first widget of the class, so TFormDialog is "Form one" with its three fields.
        for (TLinDialog *candidate : page.widgets()) {
            if (candidate->className() == className) {
                w = candidate;
                break;
            }
        }
        QVERIFY(w);
        if (options) {
            // The values stress quoting: single quotes in a label, a title starting with a dash
            // and holding $ and backticks, and commands run on cancel and escape.
            w->setOption(TDialogOptionId::OkLabel, QStringLiteral("Go 'on'"));
            w->setOption(TDialogOptionId::ExtraButton, true);
            w->setOption(TDialogOptionId::HelpButton, true);
            w->setOption(TDialogOptionId::Insecure, true);
            w->setOption(TDialogOptionId::Variable, QStringLiteral("answer"));
            w->setOption(TDialogOptionId::OnCancel, QStringList{QStringLiteral("echo cancelled")});
            w->setOption(TDialogOptionId::OnEscape, QStringList{QStringLiteral("return 9")});
            w->setOption(TDialogOptionId::Separate_output, true);
            w->Title = QStringLiteral("-dash $x `y`");
        }
        const QStringList lines = DialogCode::DialogFunctionText(*w, TKeyWords());
        QVERIFY(!lines.isEmpty());
        for (const QString &shell : TShellRunner::shells()) {
            QString error;
            QVERIFY2(TShellRunner::syntaxOk(shell, lines, &error), qPrintable(shell + ": " + error));
        }
        QString report;
        // On failure the report is followed by the whole generated text.
        QVERIFY2(TShellRunner::shellCheckClean(lines, &report), qPrintable(report + lines.join('\n')));
    }

    void run_data()
    {
        QTest::addColumn<QString>("shell");
        QTest::newRow("dash") << "dash";
        QTest::newRow("bash") << "bash";
    }
    void run()
    {
        QFETCH(QString, shell);
        TProject project;
        // The folder stays alive in m_dirs after this returns.
        const QString dir = writeProject(project);
        QVERIFY(!dir.isEmpty());
        QVERIFY(TestFiles::writeFile(dir + QStringLiteral("/run.sh"), script()));

        TTmuxSession tmux;
        // The shell runs run.sh from the project folder, so the script's relative files land
        // there.
        QVERIFY(tmux.start(shell + QStringLiteral(" run.sh"), dir));
        QByteArray expected;
        const QString resultFile = dir + QStringLiteral("/result.txt");
        for (const TStep &step : steps()) {
            // On a timeout the message carries the step name and the current screen.
            QVERIFY2(tmux.waitForText(QLatin1String(step.text)),
                     qPrintable(QLatin1String(step.name) + QLatin1Char('\n') + tmux.capture().join('\n')));
            QVERIFY(tmux.sendKeys(step.keys));
            expected += step.result;
            // Waits up to ten seconds until result.txt holds at least the expected bytes so far,
            // then compares exactly, so a wrong or extra line fails at the step that wrote it.
            QTRY_VERIFY2_WITH_TIMEOUT(TestFiles::readFile(resultFile).size() >= expected.size(),
                                      qPrintable(QLatin1String(step.name) + QLatin1Char('\n')
                                                 + tmux.capture().join('\n')),
                                      10000);
            QCOMPARE(TestFiles::readFile(resultFile), expected);
        }
        // The script has to finish past the last widget.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir + QStringLiteral("/done.txt")), 10000);
        // Each chosen tag's action ran once; a rename runs none.
        QCOMPARE(TestFiles::readFile(dir + QStringLiteral("/action.txt")), QByteArray("a\nb\nt\nb\n"));
    }

private:
    // The page's functions written as the project's files; the folder.
    QString writeProject(TProject &project)
    {
        TmPage page;
        fillPage(page);
        // Held by pointer so it can move into m_dirs without its folder being removed when this
        // function returns.
        auto dir = std::make_unique<QTemporaryDir>();
        if (!dir->isValid())
            return QString();
        // Any message counts as a failure, and an empty path is returned.
        const QStringList messages = ScreenPageFill::writeDialogScreen(project, page, dir->path());
        if (!messages.isEmpty()) {
            qWarning() << messages;
            return QString();
        }
        const QString path = dir->path();
        m_dirs.push_back(std::move(dir));
        return path;
    }

    // Temporary home set in initTestCase.
    QTemporaryDir m_home;
    // Keeps each run's project folder until the test object is destroyed.
    std::vector<std::unique_ptr<QTemporaryDir>> m_dirs;
};

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TstDialogForms)
#include "tst_dialogforms.moc"
