// Each script of the import corpus beside its imported and regenerated
// project, both run under dash in a terminal with the same keys: every
// dialog shows the same cells (characters and colours) and the script ends
// with the same output.
#include "ProjectFile.h"
#include "ProjectModel.h"
#include "ScriptBundle.h"
#include "ScriptImport.h"
#include "Settings.h"
#include "TerminalKeys.h"
#include "TerminalScreen.h"
#include "TerminalSession.h"
#include "TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// One step of a scripted session: wait until the text appears, then type the keys.
struct TStep {
    QString waitFor; // a text the screen shows before the keys
    QString keys;    // TerminalKeys syntax
};

} // namespace
Q_DECLARE_METATYPE(TStep)
namespace {

struct TRunResult {
    QStringList frames; // the screen before each step's keys, with colours
    // The plain text of the screen once the script has ended, without colours.
    QStringList finalText;
    // Stays -1 unless the script ended within the wait and its exit status was read.
    int status = -1;
    // Empty on success; otherwise it says which step failed and holds the screen text at that
    // moment.
    QString problem;
};

// Runs the script under dash in an 80 by 24 terminal. For each step it waits up to 20 seconds for
// the step's text, lets the output settle, records the coloured screen, and then types the keys.
// The original and the regenerated script go through the same steps, so their results can be
// compared field by field.
TRunResult runScript(const QString &dir, const QString &script, const QList<TStep> &steps)
{
    TRunResult r;
    TTerminalSession session(80, 24);
    // TMPDIR points at the test folder, so any temporary files the script makes stay inside it and
    // are removed with it.
    if (!session.start(QStringLiteral("dash"), {script}, dir, {QStringLiteral("TMPDIR=") + dir})) {
        r.problem = QStringLiteral("dash did not start");
        return r;
    }
    for (const TStep &step : steps) {
        if (!session.waitForText(step.waitFor, 20000)) {
            r.problem = QStringLiteral("\"%1\" never showed:\n%2")
                            .arg(step.waitFor, session.screen()->textSnapshot().join(QLatin1Char('\n')));
            session.terminate();
            return r;
        }
        // Waiting for quiet output keeps the frame from catching a dialog half drawn.
        session.waitForQuiet(300, 5000);
        // The frame is taken before the keys, so it records the dialog that the keys answer.
        r.frames << session.screen()->ansiSnapshot();
        QList<TerminalKeys::TStroke> strokes;
        QString error;
        if (!TerminalKeys::parse(step.keys, &strokes, &error)) {
            r.problem = error;
            return r;
        }
        TerminalKeys::typeInto(session, strokes);
    }
    // Only after the last step's keys may the script end; if it is still running, the final screen
    // goes into the message.
    if (!session.waitForFinished(20000)) {
        r.problem = QStringLiteral("the script did not end:\n") + session.screen()->textSnapshot().join(QLatin1Char('\n'));
        session.terminate();
        return r;
    }
    session.waitForQuiet(100, 2000);
    r.finalText = session.screen()->textSnapshot();
    r.status = session.exitStatus();
    return r;
}

} // namespace

class TestImportRun : public QObject
{
    Q_OBJECT
private:
    // One home folder for the whole class; KORVALEN_HOME is set to it before the first test runs.
    QTemporaryDir m_home;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // qputenv changes this process's environment, so every later test in the run sees the
        // variable.
        qputenv("KORVALEN_HOME", m_home.path().toLocal8Bit());
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QList<TStep>>("steps");

        // Each row names a script of the import corpus and the steps that walk through it; the
        // same steps drive both the original and the regenerated script.
        QTest::newRow("main menu loop")
            << "mainmenu.sh"
            << QList<TStep>{{"Choose a task", "<Enter>"},
                            {"It is a fine day", "<Enter>"},
                            {"Choose a task", "<Down><Down><Enter>"},
                            {"Server tools 1.0", "<Enter>"},
                            {"Choose a task", "4<Enter>"}};
        QTest::newRow("check list read line by line")
            << "packages.sh" << QList<TStep>{{"Pick the packages", "<Down><Space><Enter>"}};
        // The Tab moves the focus to the cancel button before Enter, so this row covers the
        // cancelled path of the same script.
        QTest::newRow("check list cancelled")
            << "packages.sh" << QList<TStep>{{"Pick the packages", "<Tab><Enter>"}};
        QTest::newRow("quotes and items from a variable")
            << "quotes.sh" << QList<TStep>{{"Spaces", "<Enter>"}, {"Pick a colour", "<Down><Enter>"}};
        QTest::newRow("gauge fed by a loop") << "gauge.sh" << QList<TStep>{{"All files copied", "<Enter>"}};
        QTest::newRow("wizard with Back")
            << "wizard.sh"
            << QList<TStep>{{"Your name", "ann<Enter>"},
                            {"Host to connect", "<Tab><Tab><Enter>"},
                            {"Your name", "<Enter>"},
                            {"Host to connect", "h1<Enter>"},
                            {"Port", "22<Enter>"}};
        QTest::newRow("calendar, time box and range")
            << "appointment.sh"
            << QList<TStep>{{"Pick the day", "<Enter>"}, {"Pick the time", "<Enter>"},
                            {"Remind me", "<Right><Right><Enter>"}};
        // whiptail's calls stay whiptail's: the project records the program.
        QTest::newRow("whiptail configuration menu")
            << "netconfig.sh"
            << QList<TStep>{{"Choose an option", "<Down><Down><Enter>"},
                            {"Host name: box1", "<Enter>"},
                            {"Choose an option", "<Down><Down><Down><Enter>"},
                            {"Save the settings?", "<Enter>"}};
    }

    void roundTrip()
    {
        QFETCH(QString, script);
        QFETCH(QList<TStep>, steps);
        QTemporaryDir dir;
        QVERIFY(QFile::copy(QStringLiteral(KORVALEN_TEST_DATA "/import/") + script, dir.filePath(script)));
        const QString project = dir.filePath(QStringLiteral("imported.krv"));
        // The imported project is written next to the script and then read back through
        // OpenProject, so the bundle is built from the saved file.
        ScriptImport::ImportFile(dir.filePath(script), project, QString(), TKeyWords(), false);
        TProject p;
        ProjectFile::OpenProject(p, project, TOpenMode::Project, TKeyWords());
        // The bundle lines are joined with newlines, and a final newline is added so that the last
        // line ends like the others.
        QVERIFY(TestFiles::writeFile(dir.filePath(QStringLiteral("regen.sh")),
                                     ScriptBundle::Bundle(p).join(QLatin1Char('\n')).toUtf8() + '\n'));

        // Both runs use the same folder, so any files the scripts read or write are the same for
        // each.
        const TRunResult original = runScript(dir.path(), script, steps);
        QVERIFY2(original.problem.isEmpty(), qPrintable(QStringLiteral("original: ") + original.problem));
        const TRunResult regenerated = runScript(dir.path(), QStringLiteral("regen.sh"), steps);
        QVERIFY2(regenerated.problem.isEmpty(), qPrintable(QStringLiteral("regenerated: ") + regenerated.problem));
        // A different count means one run stopped or looped differently, so the count is checked
        // before any frame.
        QCOMPARE(regenerated.frames.size(), original.frames.size());
        for (qsizetype i = 0; i < original.frames.size(); ++i)
            QVERIFY2(regenerated.frames[i] == original.frames[i],
                     qPrintable(QStringLiteral("step %1 differs\n--- original\n%2\n--- regenerated\n%3")
                                    .arg(i + 1)
                                    .arg(original.frames[i], regenerated.frames[i])));
        QCOMPARE(regenerated.finalText, original.finalText);
        // The final screen text and the exit status must both match, so the regenerated script
        // ends the same way as the original.
        QCOMPARE(regenerated.status, original.status);
    }
};

QTEST_GUILESS_MAIN(TestImportRun)
#include "tst_importrun.moc"
