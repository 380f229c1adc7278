/*
 * Runs every input, choice, progress and file dialog kind for real. steps() gives each widget's
 * setup, the text that shows it is up, the keys to type and the expected "status|answer".
 * answers() adds one widget per step to a page and has writeDialogScreen write the page's
 * functions into a temporary directory. It then builds run.sh, which sources that file and calls
 * each function in turn, writing each result to rN.txt. A tmux session runs the script under each
 * shell; for every step the test waits for the title, types the keys, then waits for and compares
 * that step's result file, so steps are handled strictly in script order.
 */
#include "DialogWidget.h"
#include "ProjectModel.h"
#include "ScreenPage.h"
#include "ScreenPageFill.h"
#include "TestFiles.h"
#include "TmuxSession.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

// The input, choice, progress and file widgets run the real dialog in a
// terminal, one after the other in one session per shell: keys answer each,
// and the script sees the answer and dialog's status.
class TstDialogBoxes : public QObject
{
    Q_OBJECT

    struct TStep {
        // Passed to ScreenPageFill::addWidget to create the widget of this kind.
        const char *className;
        // Runs after the step's function name, title and text are set, and receives the temporary
        // directory's path so file, folder and edit steps can point inside it.
        std::function<void(TLinDialog &, const QString &dir)> setUp;
        QString waitFor;   // shown once the widget is up (besides its title)
        QStringList keys;  // typed once it shows; each a tmux key or text
        // An '@' here stands for the temporary directory's path and is replaced before comparing;
        // the answer half is empty when the widget has no answer variable.
        QByteArray result; // "status|answer"
        // The second gauge uses this to pipe input into its function, so the status printed is
        // that of the whole pipeline line.
        QString call = {}; // how the script calls the function; empty: by name
    };

    // Sets pixel geometry so the generated dialog gets exactly rows by columns at row 2, column 2,
    // with 18 units a row and 10 a column; the added 4, 9 and 3 stay under one cell. For example
    // rows 8 and columns 40 give Height 153 and Width 403, which come back as 8 and 40 once the
    // remainder is dropped, as 261 by 18 gives 14 in the code generator's example.
    static void place(TLinDialog &w, int rows, int columns)
    {
        w.Top = 2 * 18;
        w.Left = 2 * 10 + 4;
        w.Height = rows * 18 + 9;
        w.Width = columns * 10 + 3;
    }

    static QList<TStep> steps()
    {
        using D = TDialogOptionId;
        // Step i becomes function Step(i+1) and the run waits for each in turn, so inserting a
        // step renumbers every later one, including the Step13 named in the second gauge's call.
        return {
            // Three Backspaces take the initial text; spaces and "*" come back as typed.
            {"TInputDialog", [](TLinDialog &w, const QString &) { place(w, 8, 40); w.IniText = "old"; },
             "old", {"BSpace", "BSpace", "BSpace", "my host *", "Enter"}, "0|my host *"},
            {"TInputDialog", [](TLinDialog &w, const QString &) { place(w, 8, 40); w.setOption(D::Variable, "HOST"); },
             QString(), {"Tab", "Tab", "Enter"}, "1|"},
            {"TPasswordDialog",
             [](TLinDialog &w, const QString &) {
                 place(w, 8, 40);
                 w.setOption(D::Insecure, true);
             },
             QString(), {"s3 cr*t", "Enter"}, "0|s3 cr*t"},
            {"TPasswordDialog", [](TLinDialog &w, const QString &) { place(w, 8, 40); }, QString(), {"Escape"},
             "255|"},
            {"TCalendarDialog",
             [](TLinDialog &w, const QString &) {
                 place(w, 18, 40);
                 // Day, month and year preselect the date that Enter accepts, and DateFormat
                 // shapes the answer, giving 2026-12-13.
                 w.setOption(D::Day, 13);
                 w.setOption(D::Month, 12);
                 w.setOption(D::Year, 2026);
                 w.setOption(D::DateFormat, "%Y-%m-%d");
             },
             "December", {"Enter"}, "0|2026-12-13"},
            {"TTimeBoxDialog",
             [](TLinDialog &w, const QString &) {
                 place(w, 10, 40);
                 w.setOption(D::Hour, 12);
                 w.setOption(D::Minute, 34);
                 w.setOption(D::Second, 56);
             },
             "56", {"Enter"}, "0|12:34:56"},
            {"TFSelectDialog", [](TLinDialog &w, const QString &dir) { place(w, 16, 60); w.IniText = dir + "/a b.txt"; },
             "Files", {"Enter"}, "0|@/a b.txt"},
            {"TDSelectDialog", [](TLinDialog &w, const QString &dir) { place(w, 16, 60); w.IniText = dir + "/"; },
             "Directories", {"Enter"}, "0|@/"},
            // Down raises the value by one.
            {"TRangeBoxDialog",
             [](TLinDialog &w, const QString &) {
                 place(w, 9, 40);
                 w.setOption(D::RangeMin, 0);
                 w.setOption(D::RangeMax, 10);
                 w.setOption(D::RangeValue, 3);
             },
             QString(), {"Down", "Enter"}, "0|4"},
            // Its time up, a pause ends as OK would.
            {"TPauseDialog", [](TLinDialog &w, const QString &) { place(w, 9, 40); w.setOption(D::Seconds, 1); },
             QString(), {}, "0|"},
            {"TPauseDialog", [](TLinDialog &w, const QString &) { place(w, 9, 40); w.setOption(D::Seconds, 30); },
             QString(), {"Escape"}, "255|"},
            // Percentages and an XXX block from the command the user typed.
            {"TGaugeDialog",
             [](TLinDialog &w, const QString &) {
                 place(w, 8, 40);
                 // The command prints 10 and 50, then an XXX block whose first line sets 95 and
                 // whose next line becomes the text; the sleep keeps the gauge up while 'Nearly
                 // there' is looked for.
                 w.setOption(D::Command, "for p in 10 50; do echo $p; done; printf 'XXX\\n95\\nNearly there\\nXXX\\n'; "
                                         "sleep 1");
             },
             "Nearly there", {}, "0|"},
            // Without a command the gauge reads the function's input.
            {"TGaugeDialog", [](TLinDialog &w, const QString &) { place(w, 8, 40); }, QString(), {}, "0|",
             "{ echo 40; sleep 1; } | Step13"},
            {"TEditBoxDialog",
             [](TLinDialog &w, const QString &dir) {
                 place(w, 10, 40);
                 // The edit box starts from edit.txt; X is typed at its start, then Tab and Enter
                 // accept it. The answer lacks the final newline that the saved file keeps, as the
                 // last check shows.
                 w.setFileText(dir + "/edit.txt");
                 w.setOption(D::SaveFile, "saved file.txt");
             },
             "line two", {"X", "Tab", "Enter"}, "0|Xline one\nline two"},
            {"TTailBoxDialog", [](TLinDialog &w, const QString &dir) { place(w, 10, 40); w.setFileText(dir + "/edit.txt"); },
             "line two", {"Enter"}, "0|"},
            // Its OK button shows once the command ends.
            {"TProgramBoxDialog",
             [](TLinDialog &w, const QString &) {
                 place(w, 10, 40);
                 w.setOption(D::Command, "echo hello world");
             },
             "hello world", {"Enter"}, "0|"},
            {"TProgressBoxDialog",
             [](TLinDialog &w, const QString &) {
                 place(w, 10, 40);
                 w.setOption(D::Command, "echo progress done; sleep 1");
             },
             "progress done", {}, "0|"},
        };
    }

private Q_SLOTS:
    void initTestCase()
    {
        // KORVALEN_HOME points at a fresh temporary directory for the whole run, held in m_home
        // while the test object lives.
        QVERIFY(m_home.isValid());
        qputenv("KORVALEN_HOME", m_home.path().toLocal8Bit());
    }

    void answers_data()
    {
        // Each shell runs the whole sequence, so the generated code is exercised under both dash
        // and bash.
        QTest::addColumn<QString>("shell");
        QTest::newRow("dash") << "dash";
        QTest::newRow("bash") << "bash";
    }
    void answers()
    {
        QFETCH(QString, shell);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Files a "*" would match if the answer were ever expanded.
        for (const char *name : {"a b.txt", "x1", "x2"})
            QVERIFY(TestFiles::writeFile(dir.filePath(QLatin1String(name)), "x\n"));
        // edit.txt feeds both the edit box and the tail box, which wait for its second line.
        QVERIFY(TestFiles::writeFile(dir.filePath("edit.txt"), "line one\nline two\n"));

        TmPage page;
        const QList<TStep> all = steps();
        // TMPDIR is set to ./tmp so temporary files the functions make land there, where the final
        // check expects none left; the sourced file is the generated screen.
        QByteArray script = "mkdir tmp\nTMPDIR=\"$PWD/tmp\"\nexport TMPDIR\n. ./ScreenDialogPP1\n";
        for (qsizetype i = 0; i < all.size(); ++i) {
            TLinDialog &w = ScreenPageFill::addWidget(page, QLatin1String(all[i].className));
            w.FunctionName = QStringLiteral("Step%1").arg(i + 1);
            w.Title = QStringLiteral("Step %1").arg(i + 1);
            w.DialogText = QStringList{QStringLiteral("Answer %1").arg(i + 1)};
            all[i].setUp(w, dir.path());
            // Widgets with no answer use the name NONE: no stale value is set for it, and "$NONE"
            // expands to nothing unless set, so such a result is just "status|".
            const QByteArray var = w.info().answer == TDialogAnswer::None ? "NONE" : w.answerVariable().toUtf8();
            // After the call the script writes r.tmp and then moves it to rN.txt, so the file the
            // test polls for appears only once complete.
            const QByteArray call = all[i].call.isEmpty() ? w.FunctionName.toUtf8() : all[i].call.toUtf8();
            // The variable holds something before: a cancelled widget must empty it.
            script += (var == "NONE" ? QByteArray() : var + "=stale\n") + call + "\nprintf '%s|%s' \"$?\" \"$" + var + "\" > r.tmp\nmv r.tmp r"
                      + QByteArray::number(i + 1) + ".txt\n";
        }
        // Keeps the pane alive after the last step so tmux can still capture the screen for
        // failure messages.
        script += "exec sleep 60\n";
        TProject project;
        // An empty returned list means writeDialogScreen reported no problem.
        QVERIFY(ScreenPageFill::writeDialogScreen(project, page, dir.path()).isEmpty());
        QVERIFY(TestFiles::writeFile(dir.filePath(QStringLiteral("run.sh")), script));

        TTmuxSession tmux;
        // The script runs in the temporary directory, where run.sh, the generated file and the
        // result files live.
        QVERIFY(tmux.start(shell + QStringLiteral(" run.sh"), dir.path()));
        for (qsizetype i = 0; i < all.size(); ++i) {
            const TStep &step = all[i];
            const QString title = QStringLiteral("Step %1").arg(i + 1);
            // Both the step's title and its waitFor text must be on screen, so keys are not typed
            // into the previous dialog or before the widget is drawn.
            const auto shown = [&](const QStringList &screen) {
                const QString text = screen.join(QLatin1Char('\n'));
                return text.contains(title) && (step.waitFor.isEmpty() || text.contains(step.waitFor));
            };
            QVERIFY2(tmux.waitFor(shown), qPrintable(title + QLatin1Char('\n') + tmux.capture().join('\n')));
            for (const QString &key : step.keys)
                QVERIFY(tmux.sendKeys({key}));
            const QString resultFile = dir.filePath(QStringLiteral("r%1.txt").arg(i + 1));
            // Fifteen seconds leaves room for the pause and gauge steps, which run a second or
            // more on their own.
            QTRY_VERIFY2_WITH_TIMEOUT(QFile::exists(resultFile),
                                      qPrintable(title + QLatin1Char('\n') + tmux.capture().join('\n')), 15000);
            QByteArray expected = step.result;
            // For the folder step "0|@/" becomes the directory path followed by a slash.
            expected.replace('@', dir.path().toUtf8());
            const QByteArray result = TestFiles::readFile(resultFile);
            QVERIFY2(result == expected, qPrintable(title + QStringLiteral(": ") + QString::fromUtf8(result)));
        }
        // The edited text went whole to the file named, and no temporary file stayed.
        QCOMPARE(TestFiles::readFile(dir.filePath(QStringLiteral("saved file.txt"))), QByteArray("Xline one\nline two\n"));
        // TMPDIR points here, so an empty directory shows the functions removed every temporary
        // file they made.
        QVERIFY(QDir(dir.filePath(QStringLiteral("tmp"))).isEmpty());
    }

private:
    QTemporaryDir m_home;
};

QTEST_GUILESS_MAIN(TstDialogBoxes)
#include "tst_dialogboxes.moc"
