/*
 * Runs the built korvalen-cli preview command against one project made in initTestCase, and checks
 * its exact printed screens, the status lines after them and its error messages. Every test goes
 * through cli(), which starts the program in the shared temporary folder with a home folder
 * beneath it. The project file and the page layouts saved into it are therefore shared by all
 * tests, which run in declaration order. Expected screens come from screenText(). The part after
 * the "--" line reports either the function's status and variables or that the function is still
 * running.
 */
#include "CliRunner.h"
#include "DialogLayout.h"
#include "DialogWidget.h"
#include "ProfileFile.h"
#include "ScreenElement.h"
#include "ScreenLayout.h"
#include "ScreenPage.h"
#include "ScreenPageFill.h"
#include "TestFiles.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// korvalen-cli preview: a project's screens drawn by the real shell and the
// real dialog, printed as text.
class TstPreview : public QObject
{
    Q_OBJECT

private:
    // Holds P.krv, the home folder and, later, the damaged copy; it is removed with the test
    // object.
    QTemporaryDir m_dir;
    QString m_project;

    using Result = CliRunner::TRun;

    // Passes the temporary folder as the working folder, so relative project names such as P.krv
    // and damaged/Q.krv point into it.
    Result cli(const QStringList &args)
    {
        return CliRunner::run(QStringLiteral(KORVALEN_CLI), args, m_dir.path(), m_dir.filePath(QStringLiteral("home")));
    }

    // Pads rows with empty lines up to total and ends every line, the last one included, with a
    // newline; five rows and a total of 24 give 24 lines and 24 newlines.
    static QString screenText(const QStringList &rows, int total)
    {
        QStringList lines = rows;
        while (lines.size() < total)
            lines << QString();
        return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QDir(m_dir.path()).mkpath(QStringLiteral("home"));
        // Creates P.krv with a Screen box and a DialogScreen box; the CLI prints the names it gave
        // them, and all later tests use those names.
        const Result made = cli({QStringLiteral("new"), QStringLiteral("P.krv"), QStringLiteral("screen"),
                                 QStringLiteral("dialog")});
        QCOMPARE(made.code, 0);
        QCOMPARE(made.out, QStringLiteral("ScreenPP1\nScreenDialogPP1\n"));
        m_project = m_dir.filePath(QStringLiteral("P.krv"));

        // Positions are in designer units, where a Left of 10 is one column and a Top of 18 one
        // row: (300, 0) puts KORVALEN at column 30 of row 0, and (20, 36) puts Name: at column 2
        // of row 2; tag 1 makes NAME a read field.
        TmPage text;
        TmText *texts[] = {
            ScreenPageFill::addText(text, 0, 0, 300, QStringLiteral("KORVALEN")),
            ScreenPageFill::addText(text, 0, 36, 20, QStringLiteral("Name:")),
            ScreenPageFill::addText(text, 1, 36, 100, QStringLiteral("NAME")),
            ScreenPageFill::addText(text, 0, 72, 20, QStringLiteral("Bye")),
        };
        for (TmText *t : texts)
            t->initNewElement();
        // Index 1 is the Name: label, the second one added; the colours test expects its
        // yellow-on-blue escape.
        text.texts()[1]->fontColor = Colors::clYellow;
        text.texts()[1]->Color = Colors::clBlue;
        ScreenLayout::SaveScreenLayout(m_project, QStringLiteral("ScreenPP1"), text);

        TmPage dialog;
        // The menu's ids a, b and c are what choice= reports; the yes/no widget added next follows
        // it in page order.
        TLinDialog &menu = ScreenPageFill::addWidget(dialog, QStringLiteral("TMenuDialog"));
        menu.Left = 20;
        menu.Top = 36;
        menu.Height = 261;
        menu.DialogText = QStringList{"Pick one"};
        menu.Items = QStringList{"Start", "Stop", "Quit"};
        menu.Items_id = QStringList{"a", "b", "c"};
        menu.SAction = QStringList{":", ":", ":"};
        TLinDialog &yesNo = ScreenPageFill::addWidget(dialog, QStringLiteral("TYesNoDialog"));
        yesNo.DialogText = QStringList{"Sure?"};
        DialogLayout::SaveDialogLayout(m_project, QStringLiteral("ScreenDialogPP1"), dialog);
    }

    void textScreen_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("expected");
        // NAME's field at Left 100 starts at column 10, three spaces after the seven characters of
        // "  Name:", so the typed answer shows there.
        const QString drawn = screenText({QString(30, ' ') + "KORVALEN", "", "  Name:   alice", "", "  Bye"}, 24);
        QTest::newRow("typed and ended") << QStringList{"--keys", "alice<Enter>"}
                                         << drawn + "--\nstatus 0\nNAME=alice\n";
        // With no keys the read waits, so Bye below it is never drawn; the CLI reports the
        // function as still running and yet exits 0.
        QTest::newRow("waiting for the answer")
            << QStringList{} << screenText({QString(30, ' ') + "KORVALEN", "", "  Name:"}, 24)
                                    + "--\nrunning: the function did not return\n";
        // A terminal smaller than the page: one line, no screen.
        QTest::newRow("terminal too small")
            << QStringList{"--size", "40x6"}
            << screenText({"This screen needs 80\u00d724; the terminal is", " 40\u00d76."}, 6) + "--\nstatus 100\nNAME=\n";
    }
    void textScreen()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, expected);
        // The CLI exits 0 in every row, even when the screen did not end; only the text after "--"
        // tells the rows apart.
        const Result r = cli(QStringList{"preview", "P.krv", "ScreenPP1"} + args);
        QCOMPARE(r.err, QString());
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, expected);
    }

    void colours()
    {
        // --ansi keeps colour escapes in the output; in SGR, 33 is a yellow foreground and 44 a
        // blue background.
        const Result r = cli({"preview", "P.krv", "ScreenPP1", "--ansi", "--keys", "x<Enter>"});
        QCOMPARE(r.code, 0);
        // Yellow on blue, as designed.
        QVERIFY2(r.out.contains(QStringLiteral("\x1b[0;33;44mName:")), qPrintable(r.out));
    }

    void dialogScreen_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("tail");
        // With no keys the menu stays on screen, so its question and all three items appear before
        // the "--" line.
        QTest::newRow("menu drawn") << QStringList{"MenuDialog1"} << QStringList{"Pick one", "Start", "Stop", "Quit"}
                                    << "--\nrunning: the function did not return\n";
        // <Down> moves from Start to Stop, whose id b becomes the choice.
        QTest::newRow("menu chosen") << QStringList{"MenuDialog1", "--keys", "<Down><Enter>"} << QStringList{}
                                     << "--\nstatus 0\nchoice=b\n";
        // The function returns dialog's status: Cancel is 1, and no choice.
        QTest::newRow("menu cancelled") << QStringList{"MenuDialog1", "--keys", "<Tab><Enter>"} << QStringList{}
                                        << "--\nstatus 1\nchoice=\n";
        // No widget named: every widget in page order, the menu first.
        QTest::newRow("all widgets") << QStringList{"--keys", "<Enter>"} << QStringList{"Sure?"}
                                     << "--\nrunning: the function did not return\n";
        // The first Enter takes the menu's first item, a; the second answers the yes/no, which
        // ends the run with the menu's choice kept.
        QTest::newRow("all widgets answered")
            << QStringList{"--keys", "<Enter><Enter>"} << QStringList{} << "--\nstatus 0\nchoice=a\n";
    }
    void dialogScreen()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, shown);
        QFETCH(QString, tail);
        // Dialog rows only check that the given texts appear on the screen and that the output
        // ends as expected, not the full layout.
        const Result r = cli(QStringList{"preview", "P.krv", "ScreenDialogPP1"} + args);
        QCOMPARE(r.err, QString());
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.endsWith(tail), qPrintable(r.out));
        // The screen is everything before the first "\n--\n" separator.
        const QString screen = r.out.left(r.out.indexOf(QStringLiteral("\n--\n")));
        for (const QString &s : shown)
            QVERIFY2(screen.contains(s), qPrintable(r.out));
    }

    void errors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // Exit code 1 marks a box or widget that the project does not have; 2 marks an argument
        // the CLI cannot parse.
        QTest::newRow("no box") << QStringList{"P.krv", "Nope"} << 1 << "Nope is not a Screen or DialogScreen box";
        QTest::newRow("no widget") << QStringList{"P.krv", "ScreenDialogPP1", "Nope"} << 1 << "no widget Nope";
        QTest::newRow("bad size") << QStringList{"P.krv", "ScreenPP1", "--size", "80"} << 2 << "COLSxROWS";
        QTest::newRow("bad key") << QStringList{"P.krv", "ScreenPP1", "--keys", "<Nope>"} << 2 << "unknown key <Nope>";
    }
    void errors()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, message);
        const Result r = cli(QStringList{"preview"} + args);
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
    }

    // An element or widget the reader refused is neither drawn nor run; the
    // others are, after a warning naming it.
    void refusedElementIsNotRun()
    {
        // Works on a copy in a subfolder, so P.krv stays unchanged for projectUntouched, which
        // expects P.krv to be the only file in the top folder.
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("damaged")));
        const QString copy = m_dir.filePath(QStringLiteral("damaged/Q.krv"));
        QVERIFY(TestFiles::writeFile(copy, TestFiles::readFile(m_project)));
        {
            // The profile object lives only in this block, so it is committed and gone before the
            // CLI reads the copy.
            TProfileFile f(copy);
            // Adds a fifth screen element, mBad, whose Top is the largest int, and raises the
            // field count to match.
            f.writeString(QStringLiteral("ScreenPP1Fields"), QStringLiteral("5"), QStringLiteral("mBad"));
            f.writeInteger(QStringLiteral("ScreenPP1CountFields"), QStringLiteral("Count"), 5);
            f.writeInteger(QStringLiteral("ScreenPP1mBad"), QStringLiteral("Top"), 2147483647);
            f.writeString(QStringLiteral("ScreenPP1mBad"), QStringLiteral("Caption"), QStringLiteral("BAD"));
            // Adds a third dialog widget, Huge, whose Height is the smallest int.
            f.writeString(QStringLiteral("ScreenDialogPP1Fields"), QStringLiteral("3"), QStringLiteral("Huge"));
            f.writeInteger(QStringLiteral("ScreenDialogPP1CountFields"), QStringLiteral("Count"), 3);
            f.writeString(QStringLiteral("ScreenDialogPP1Huge"), QStringLiteral("ClassName"), QStringLiteral("TYesNoDialog"));
            f.writeString(QStringLiteral("ScreenDialogPP1Huge"), QStringLiteral("FunctionName"), QStringLiteral("Huge"));
            f.writeInteger(QStringLiteral("ScreenDialogPP1Huge"), QStringLiteral("Height"), -2147483647 - 1);
            f.commit();
        }
        // The screen still runs with mBad left out: the output equals the undamaged project's, and
        // stderr carries a warning.
        const Result r = cli({"preview", "damaged/Q.krv", "ScreenPP1", "--keys", "alice<Enter>"});
        QCOMPARE(r.code, 0);
        QVERIFY2(r.err.contains(QStringLiteral("warning")) && r.err.contains(QStringLiteral("element mBad")), qPrintable(r.err));
        QCOMPARE(r.out, screenText({QString(30, ' ') + "KORVALEN", "", "  Name:   alice", "", "  Bye"}, 24)
                            + "--\nstatus 0\nNAME=alice\n");
        // A refused widget cannot be named either; its warning comes with the same error as an
        // unknown widget.
        const Result widget = cli({"preview", "damaged/Q.krv", "ScreenDialogPP1", "Huge"});
        QCOMPARE(widget.code, 1);
        QVERIFY2(widget.err.contains(QStringLiteral("element Huge")), qPrintable(widget.err));
        QVERIFY2(widget.err.contains(QStringLiteral("no widget Huge")), qPrintable(widget.err));
    }

    // The project file and its pages are left as they were.
    void projectUntouched()
    {
        // The raw bytes are compared, so any rewrite of the file fails the test, even one with the
        // same content.
        const QByteArray before = TestFiles::readFile(m_project);
        QCOMPARE(cli({"preview", "P.krv", "ScreenPP1", "--keys", "a<Enter>"}).code, 0);
        QCOMPARE(TestFiles::readFile(m_project), before);
        // Only files are listed, so the home and damaged folders do not count; any file the
        // preview left beside the project would.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"P.krv"});
    }
};

QTEST_GUILESS_MAIN(TstPreview)
#include "tst_preview.moc"
