/*
 * Qt Test suite that drives the main window through a TMainWindowFixture, runs Compile Script on a
 * small two-page project, and checks what the user sees afterwards. That covers the Problems dock
 * rows and the status strip, the gutter marks and underlines in the editors, the jump to a
 * problem, and Apply Fix with its single undo step. It also covers re-checks, the severity filter,
 * cancelling a hung checker, a missing ShellCheck and the case with no project window. Each test
 * builds its own fixture, through openProject or directly, and cleanup drops it, so no window or
 * project carries over between tests. runCheck starts the check and waits for it, and rowOf finds
 * rows by problem code in the dock's list, whose order the tests treat as the tree's row order.
 */
#include "EditorLineBuffer.h"
#include "MainWindow.h"
#include "MainWindowFixture.h"
#include "ProblemMarks.h"
#include "ProblemsDock.h"
#include "ProjectEdit.h"
#include "ProjectWindow.h"
#include "ScriptCheckCommand.h"
#include "Settings.h"
#include "TestFiles.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

// Compile Script in the program: the check off the GUI thread, the Problems
// dock, marks in the pages, the jump, Apply Fix with its undo, cancel.
class TstCompileScript : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Destroys the fixture, with its main window and project, after every test so that the next
    // test starts from a fresh program.
    void cleanup() { m_gui.reset(); }
    void listMarkJumpFixUndo();
    void recheckClearsMarks();
    void fixRefusedWhenLineChanged();
    void staysResponsiveAndCancels();
    void missingShellCheckToldOnce();
    void noProjectWindowNoCheck();

private:
    // A project with FunctionPP1 (echo $1) in the source and a screen page
    // whose if has no fi.
    TProjectForm *openProject(const QByteArray &settings = QByteArray());
    // Returns true only if the trigger actually started a check and the check then finished within
    // 60 seconds.
    bool runCheck();
    QsciScintilla *editorOf(TProjectForm *form, const QString &page);
    // Gives the index in the dock's problem list of the first problem with this code, or -1 if
    // there is none. An empty page matches any page.
    int rowOf(const QString &code, const QString &page = QString());

    // Owns the main window under test. It is null until a test creates it and again after cleanup.
    std::unique_ptr<TMainWindowFixture> m_gui;
};

TProjectForm *TstCompileScript::openProject(const QByteArray &settings)
{
    // Replaces any earlier fixture. The settings bytes go to the fixture, and the tests use them
    // to set the [Check] keys, such as the ShellCheck path and TimeOut.
    m_gui = std::make_unique<TMainWindowFixture>(settings);
    TProjectForm *form = m_gui->main().openProjectWindow(QStringLiteral("DEMO.krv"), TOpenMode::Project);
    const TKeyWords &keys = Settings::program().keys;
    // The Screen box must exist and syncPages must run before findPage below can find ScreenPP1Tab
    // to fill it.
    ProjectEdit::CreateBox(form->project(), TBoxKind::Screen, 150, 20, keys, true);
    form->syncPages();
    form->project().source().setLines({"#!/bin/sh", ". ./ScreenPP1", "", "FunctionPP1( )", "{", "\techo $1", "}"});
    form->project().findPage(QStringLiteral("ScreenPP1Tab"))
        ->editor->setLines({"#!/bin/sh", "", "ScreenPP1( )", "{", "\tif true; then", "\t\t:", "}"});
    // Empties every editor's undo history so that the later Undo can take back only the fix and
    // never reaches the text set up here.
    for (QsciScintilla *e : form->editors())
        e->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    // The check starts from the source page. The jump tests later move away from it on purpose.
    form->showPage(ProjectNames::SourcePage);
    return form;
}

bool TstCompileScript::runCheck()
{
    // The spy is attached before the trigger so that a check that finishes quickly is still
    // counted.
    QSignalSpy done(m_gui->main().scriptCheck(), &TScriptCheckCommand::finished);
    m_gui->trigger("CompileScript1");
    // running() is read first: if the trigger did not start a check, the wait is skipped and the
    // call fails at once.
    return m_gui->main().scriptCheck()->running() && done.wait(60000);
}

QsciScintilla *TstCompileScript::editorOf(TProjectForm *form, const QString &page)
{
    // findPage's result is dereferenced, so the page must exist in the project.
    return form->bufferOf(*form->project().findPage(page))->editor();
}

int TstCompileScript::rowOf(const QString &code, const QString &page)
{
    const QList<TCheckProblem> &problems = m_gui->main().scriptCheck()->dock()->problems();
    for (int i = 0; i < problems.size(); ++i) {
        if (problems[i].code == code && (page.isEmpty() || problems[i].page == page))
            return i;
    }
    return -1;
}

void TstCompileScript::listMarkJumpFixUndo()
{
    TProjectForm *form = openProject();
    QVERIFY(runCheck());
    TScriptCheckCommand *check = m_gui->main().scriptCheck();
    TProblemsDock *dock = check->dock();
    QVERIFY(dock && dock->isVisible());

    // Listed with page and line, in page order.
    const int quote = rowOf(QStringLiteral("SC2086"));
    // "sh" is the code the dock gives to the shells' own syntax errors, as opposed to the SC codes
    // that come from ShellCheck.
    const int dash = rowOf(QStringLiteral("sh"));
    QVERIFY(quote >= 0 && dash >= 0);
    QCOMPARE(dock->problems()[quote].page, QStringLiteral("DEMO.krv.Source"));
    QCOMPARE(dock->problems()[quote].line, 6);
    QCOMPARE(dock->problems()[dash].page, QStringLiteral("ScreenPP1"));
    QCOMPARE(dock->problems()[dash].line, 7);
    // Rows follow page order, so the source page's problem comes before the screen page's.
    QVERIFY(quote < dash);
    // There is one tree row per problem, so a problem's index is also its row in the tree.
    QCOMPARE(dock->tree()->topLevelItemCount(), int(dock->problems().size()));
    const QTreeWidgetItem *row = dock->tree()->topLevelItem(quote);
    QCOMPARE(row->text(1), QStringLiteral("DEMO.krv.Source"));
    // The column counts from 1 and takes the tab as one character: tab 1, "echo" 2 to 5, space 6,
    // so "$" is at 7.
    QCOMPARE(row->text(2), QStringLiteral("6"));
    QCOMPARE(row->text(3), QStringLiteral("7"));
    QCOMPARE(row->text(4), QStringLiteral("SC2086"));
    QVERIFY(!row->icon(0).isNull());
    const QTreeWidgetItem *errorRow = dock->tree()->topLevelItem(dash);
    // The message column names the shell that reported it, and either dash or bash is accepted.
    QVERIFY(errorRow->text(5).startsWith(QLatin1String("dash: ")) || errorRow->text(5).startsWith(QLatin1String("bash: ")));

    // The status strip counts them.
    TCheckResult counted;
    // A TCheckResult is built here only to reuse its count per severity over the dock's list.
    counted.problems = dock->problems();
    // dash, bash and four of ShellCheck's; its warning that the included
    // page does not parse, and the hand-written screen page out of date with
    // its design.
    QCOMPARE(counted.count(TCheckSeverity::Error), 6);
    QCOMPARE(counted.count(TCheckSeverity::Warning), 2);
    QVERIFY(rowOf(QStringLiteral("design"), QStringLiteral("ScreenPP1")) >= 0);
    // The status label sums the same counts as "N errors, M warnings".
    QCOMPARE(m_gui->main().statusLabel()->text(), QStringLiteral("6 errors, 2 warnings"));
    QVERIFY(m_gui->main().statusBar()->isVisible());
    // The progress bar is hidden again once the check has finished.
    QVERIFY(!m_gui->main().progressBar()->isVisible());

    // Both lines marked: a gutter mark by severity, the range underlined,
    // the message as the tooltip.
    QsciScintilla *source = editorOf(form, ProjectNames::SourcePage);
    QsciScintilla *screen = editorOf(form, QStringLiteral("ScreenPP1Tab"));
    TProblemMarks *sourceMarks = TProblemMarks::find(source);
    TProblemMarks *screenMarks = TProblemMarks::find(screen);
    QVERIFY(sourceMarks && screenMarks);
    QCOMPARE(sourceMarks->markerSeverityAt(5), int(TCheckSeverity::Info));
    QCOMPARE(screenMarks->markerSeverityAt(6), int(TCheckSeverity::Error));
    const long dollar = source->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, 5) + 6;
    QVERIFY(sourceMarks->underlined(dollar, TCheckSeverity::Info));
    QVERIFY(sourceMarks->underlined(dollar + 1, TCheckSeverity::Info));
    QVERIFY(!sourceMarks->underlined(dollar - 1, TCheckSeverity::Info));
    QVERIFY(sourceMarks->toolTipOfLine(5).contains(dock->problems()[quote].message));

    // Double-click jumps to the page and the spot.
    form->showPage(ProjectNames::DiagramPage);
    QTreeWidget *tree = dock->tree();
    tree->scrollToItem(tree->topLevelItem(dash));
    const QRect rect = tree->visualItemRect(tree->topLevelItem(dash));
    // A double-click is the second click of two.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
    QCOMPARE(form->activePageName(), QStringLiteral("ScreenPP1Tab"));
    int line = -1, index = -1;
    screen->getCursorPosition(&line, &index);
    QCOMPARE(line, 6);
    QCOMPARE(index, 0);
    tree->setCurrentItem(tree->topLevelItem(quote));
    // Return on the current row does the same jump as a double-click.
    QTest::keyClick(tree, Qt::Key_Return);
    QCOMPARE(form->activePageName(), QString(ProjectNames::SourcePage));
    source->getCursorPosition(&line, &index);
    QCOMPARE(line, 5);
    QCOMPARE(index, 6);

    // The marks move with an edit above them; Apply Fix still finds its line.
    source->insertAt(QStringLiteral("# moved down\n"), 0, 0);
    QCOMPARE(sourceMarks->markerSeverityAt(6), int(TCheckSeverity::Info));
    tree->setCurrentItem(tree->topLevelItem(dash));
    QVERIFY(!dock->applyFixButton()->isEnabled()); // the shells suggest nothing
    tree->setCurrentItem(tree->topLevelItem(quote));
    QVERIFY(dock->applyFixButton()->isEnabled());
    // The flag is cleared so that isModified afterwards proves the fix itself marked the project
    // changed.
    form->project().modified = false;
    QTest::mouseClick(dock->applyFixButton(), Qt::LeftButton);
    QCOMPARE(form->project().source().line(6), QStringLiteral("\techo \"$1\""));
    QVERIFY(form->isModified());
    // The fixed problem is dropped from the marks, and its gutter mark and underline go with it.
    QVERIFY(!sourceMarks->contains(quote));
    QCOMPARE(sourceMarks->markerSeverityAt(6), -1);
    const long start = source->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, 6);
    const long end = source->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, 6);
    for (long pos = start; pos < end; ++pos)
        QVERIFY(!sourceMarks->underlined(pos, TCheckSeverity::Info));

    // One undo step takes the whole fix back.
    QTest::qWait(0);
    m_gui->trigger("UndoMenu");
    QCOMPARE(form->project().source().line(6), QStringLiteral("\techo $1"));
    // The inserted comment line survives the Undo, so that one step covered the fix and nothing
    // earlier.
    QCOMPARE(form->project().source().line(0), QStringLiteral("# moved down"));
}

// A second check after the screen page loses its if must remove every earlier mark from that page
// and drop the "sh" row from the dock.
void TstCompileScript::recheckClearsMarks()
{
    TProjectForm *form = openProject();
    QVERIFY(runCheck());
    QsciScintilla *screen = editorOf(form, QStringLiteral("ScreenPP1Tab"));
    QVERIFY(TProblemMarks::find(screen)->count() > 0);
    // The page is replaced with one that has no if, so the shells find nothing to report on it.
    form->project().findPage(QStringLiteral("ScreenPP1Tab"))
        ->editor->setLines({"#!/bin/sh", "", "ScreenPP1( )", "{", "\t:", "}"});
    QVERIFY(runCheck());
    QCOMPARE(TProblemMarks::find(screen)->count(), 0);
    for (int l = 0; l < screen->lines(); ++l)
        QCOMPARE(TProblemMarks::find(screen)->markerSeverityAt(l), -1);
    const TProblemsDock *dock = m_gui->main().scriptCheck()->dock();
    QCOMPARE(rowOf(QStringLiteral("sh")), -1);
    QCOMPARE(dock->tree()->topLevelItemCount(), int(dock->problems().size()));
    // The filter hides what is below the chosen severity.
    dock->severityFilter()->setCurrentIndex(int(TCheckSeverity::Warning));
    QCOMPARE(dock->visibleRows(), 0);
    // At Style every row shows again.
    dock->severityFilter()->setCurrentIndex(int(TCheckSeverity::Style));
    QCOMPARE(dock->visibleRows(), dock->tree()->topLevelItemCount());
}

void TstCompileScript::fixRefusedWhenLineChanged()
{
    TProjectForm *form = openProject();
    QVERIFY(runCheck());
    TProblemsDock *dock = m_gui->main().scriptCheck()->dock();
    const int quote = rowOf(QStringLiteral("SC2086"));
    QsciScintilla *source = editorOf(form, ProjectNames::SourcePage);
    // Column 8 is the end of "\techo $1", so the line becomes "\techo $1 $2" and no longer matches
    // the line the fix was made for.
    source->insertAt(QStringLiteral(" $2"), 5, 8);
    dock->selectProblem(quote);
    QTest::mouseClick(dock->applyFixButton(), Qt::LeftButton);
    // Gives the refusal's message box time to open and be answered by the fixture.
    QTest::qWait(50);
    QCOMPARE(m_gui->answers().messages().size(), 1);
    QVERIFY(m_gui->answers().messages().front().startsWith(QLatin1String("The page has changed")));
    // The refused fix leaves the line exactly as the user typed it.
    QCOMPARE(form->project().source().line(5), QStringLiteral("\techo $1 $2"));
}

void TstCompileScript::staysResponsiveAndCancels()
{
    QTemporaryDir bin;
    const QString hang = bin.filePath(QStringLiteral("shellcheck"));
    QVERIFY(TestFiles::writeFile(hang, "#!/bin/sh\nsleep 120\n"));
    QVERIFY(QFile::setPermissions(hang, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // The settings point ShellCheck at the script. With TimeOut=120 the check neither finishes nor
    // times out while the test runs.
    openProject("[Check]\nShellCheck=" + hang.toUtf8() + "\nTimeOut=120\n");
    TScriptCheckCommand *check = m_gui->main().scriptCheck();
    QSignalSpy done(check, &TScriptCheckCommand::finished);
    m_gui->trigger("CompileScript1");
    QVERIFY(check->running());
    QVERIFY(m_gui->main().progressBar()->isVisible());
    QVERIFY(check->cancelButton()->isVisible());
    QCOMPARE(check->cancelButton()->accessibleName(), QStringLiteral("Cancel check"));
    // The GUI thread goes on: timers fire and the progress moves while the
    // check runs.
    int ticks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, this, [&] { ++ticks; });
    timer.start(10);
    // The status label names the stage that is running once the check reaches ShellCheck.
    QTRY_VERIFY_WITH_TIMEOUT(m_gui->main().statusLabel()->text() == QLatin1String("Checking: ShellCheck"), 20000);
    QVERIFY(check->running());
    QVERIFY(ticks > 0);
    QCOMPARE(done.count(), 0);
    QTest::mouseClick(check->cancelButton(), Qt::LeftButton);
    // Cancel has to end the check and emit finished within 20 s, even though the script would
    // still be sleeping.
    QVERIFY(done.wait(20000));
    QVERIFY(!check->running());
    QCOMPARE(m_gui->main().statusLabel()->text(), QStringLiteral("Check cancelled."));
    QVERIFY(!check->cancelButton()->isVisible());
    // Cancelling raises no message box.
    QVERIFY(m_gui->answers().seen().isEmpty());
}

void TstCompileScript::missingShellCheckToldOnce()
{
    // A ShellCheck path that does not exist: the user is told once, and the shells' check still
    // runs.
    TProjectForm *form = openProject("[Check]\nShellCheck=/nonexistent/shellcheck\n");
    QVERIFY(runCheck());
    QTest::qWait(50);
    // The notice comes as exactly one message box, and the dock's note label repeats it.
    QCOMPARE(m_gui->answers().messages(), QStringList{ScriptCheck::ShellCheckMissing});
    TProblemsDock *dock = m_gui->main().scriptCheck()->dock();
    QCOMPARE(dock->noteLabel()->text(), ScriptCheck::ShellCheckMissing);
    // The shells' syntax check still ran.
    QVERIFY(rowOf(QStringLiteral("sh"), QStringLiteral("ScreenPP1")) >= 0);
    // No SC2086 row appears because ShellCheck never ran.
    QCOMPARE(rowOf(QStringLiteral("SC2086")), -1);
    QVERIFY(TProblemMarks::find(editorOf(form, QStringLiteral("ScreenPP1Tab")))->count() > 0);
    QVERIFY(runCheck());
    QTest::qWait(50);
    // A second check with ShellCheck still missing adds no second message box.
    QCOMPARE(m_gui->answers().messages().size(), 1);
}

void TstCompileScript::noProjectWindowNoCheck()
{
    // A fixture with no project window opened: Compile Script has nothing to check.
    m_gui = std::make_unique<TMainWindowFixture>();
    m_gui->trigger("CompileScript1");
    QVERIFY(!m_gui->main().scriptCheck()->running());
    QTest::qWait(50);
    QVERIFY(m_gui->answers().seen().isEmpty());
    // No check starts, no message box appears, and the Problems dock is never created.
    QVERIFY(!m_gui->main().scriptCheck()->dock());
}

QTEST_MAIN(TstCompileScript)
#include "tst_compilescript.moc"
