/*
 * Exercises the ways a project window gets scripts out. These are writing the source as a Unix
 * file, saving a page as text, generating every page into a folder, saving one merged script and
 * running the project in an external terminal. Starting the configured editor and terminal and
 * ExternalPrograms::locate are tested as well. Each slot gets a fresh TMainWindowFixture from
 * init. Tests queue answers for the modal dialogs an action will show, trigger a menu action by
 * object name, then compare the dialog titles seen and the messages shown. Shell scripts set as
 * the terminal program record their arguments, folder, output and status in files that the tests
 * wait for.
 */
#include "AppPaths.h"
#include "ByteText.h"
#include "EditorLineBuffer.h"
#include "ExternalPrograms.h"
#include "MainWindowFixture.h"
#include "ProjectEdit.h"
#include "ProjectWindow.h"
#include "ScriptAssembly.h"
#include "Settings.h"
#include "TestFiles.h"
#include "TmuxSession.h"
#include "MainWindow.h"

#include <QFile>
#include <QLabel>
#include <QAbstractButton>
#include <QMessageBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QtTest>

namespace {

// A terminal program for the tests: notes its arguments and folder, then
// runs what follows "-e" as a terminal would.
const char *const kFakeTerminal =
    "#!/bin/sh\n"
    "out=\"$(dirname \"$0\")\"\n"
    "printf '%s\\n' \"$@\" > \"$out/args\"\n"
    "pwd > \"$out/cwd\"\n"
    "shift\n"
    "\"$@\" < /dev/null > \"$out/output\" 2>&1\n"
    "echo $? > \"$out/status\"\n";

// The same, each run's output in a file of its own.
const char *const kFakeTerminalPerRun =
    "#!/bin/sh\n"
    "out=\"$(dirname \"$0\")\"\n"
    "shift\n"
    "\"$@\" < /dev/null > \"$out/output.$$\" 2>&1\n"
    "echo $? > \"$out/status.$$\"\n";

// Compared in full by runScriptWithMissingShell after Run is tried with the shell path
// /nonexistent/sh.
const QString kMissingShell =
    QStringLiteral("ERROR. Cannot run script program. Cannot start the shell program \"/nonexistent/sh\".");

// Writes text to path and adds the owner execute bit so the file can be started as a program. A
// failed write ends the whole test run through qFatal rather than failing one check. It returns
// path so callers can use it inline.
QString makeProgram(const QString &path, const char *text)
{
    if (!TestFiles::writeFile(path, text))
        qFatal("Cannot write %s", qPrintable(path));
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
    return path;
}

} // namespace

class TstExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void unixFile_data();
    void unixFile();
    void unixFileFailure();
    void saveFile_data();
    void saveFile();
    void saveFileOnDiagramWritesNothing();
    void saveFileFailureKeepsCaption();
    void savedPageRunsAndStaysIncluded();
    void saveSingleScript();
    void runWrapperKeepsOutput_data();
    void runWrapperKeepsOutput();
    void runScriptNamesMissingTerminal();
    void runScriptWithMissingShell();
    void runScriptInTerminal_data();
    void runScriptInTerminal();
    void projectsRunSideBySide();
    void generateTextFiles();
    void externalPrograms_data();
    void externalPrograms();
    void locate_data();
    void locate();

private:
    // Opens DEMO.krv and adds one screen box at (150, 20), leaving tabs 0 for the diagram, 1 for
    // the source "DEMO.krv.Source" and 2 for the box page ScreenPP1Tab; syncPages after CreateBox
    // brings the tabs in line with the project.
    TProjectForm *openDemo();

    std::unique_ptr<TMainWindowFixture> m_gui;
    // One temporary folder shared by every slot of the object; files stay until the object is
    // destroyed, so slots write under names of their own.
    QTemporaryDir m_out;
};

void TstExport::init()
{
    m_gui = std::make_unique<TMainWindowFixture>();
}

void TstExport::cleanup()
{
    m_gui.reset();
}

TProjectForm *TstExport::openDemo()
{
    TProjectForm *form = m_gui->main().openProjectWindow(QStringLiteral("DEMO.krv"), TOpenMode::Project);
    ProjectEdit::CreateBox(form->project(), TBoxKind::Screen, 150, 20, Settings::program().keys, true);
    form->syncPages();
    return form;
}

void TstExport::unixFile_data()
{
    // Each row sets the source lines and the page shown, then expects the exact bytes written: a
    // newline after every line, nothing for an empty source, and an escape character or a byte
    // above 127 left unchanged, whatever page is showing.
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("a, empty, b") << QStringList{"a", "", "b"} << "SourceEdit" << QByteArray("a\n\nb\n");
    QTest::newRow("empty source") << QStringList() << "SourceEdit" << QByteArray();
    QTest::newRow("from the diagram page") << QStringList{"x"} << "FormEdit" << QByteArray("x\n");
    QTest::newRow("from a box page") << QStringList{"x"} << "ScreenPP1Tab" << QByteArray("x\n");
    QTest::newRow("characters unchanged")
        << QStringList{QStringLiteral("\tprintf '\\033[1m%s' \"q\" \x1b"), ByteText::decode("caf\xE9")} << "SourceEdit"
        << QByteArray("\tprintf '\\033[1m%s' \"q\" \x1b\ncaf\xE9\n");
}

void TstExport::unixFile()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, page);
    QFETCH(QByteArray, bytes);
    TProjectForm *form = openDemo();
    form->project().source().setLines(lines);
    form->showPage(page);
    // The data tag names the file, for example "empty source.sh", so rows do not overwrite each
    // other in the shared m_out.
    const QString path = m_out.filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".sh"));
    // The queued answer picks path in the save dialog that the menu action opens; seen then
    // records that one dialog's title.
    m_gui->answers().push(TModalAnswerer::chooseFile(path));
    m_gui->trigger("WriteUNIXFileMenu");
    QCOMPARE(m_gui->answers().seen(), QStringList{QStringLiteral("[Save File]")});
    QCOMPARE(TestFiles::readFile(path), bytes);
    QVERIFY(QFileInfo::exists(path));
    QVERIFY(!m_gui->main().statusBar()->isVisible());
}

void TstExport::unixFileFailure()
{
    openDemo();
    const QString path = m_out.filePath(QStringLiteral("missing/folder/script.sh"));
    m_gui->answers().push(TModalAnswerer::chooseFile(path));
    auto *form = m_gui->main().activeProjectForm();
    // writeUnixFile is called directly with a path inside folders that do not exist; it returns
    // false and one message gives the path and the system's reason.
    QVERIFY(!form->writeUnixFile(path));
    QCOMPARE(m_gui->answers().messages(), QStringList{QStringLiteral("ERROR. Cannot save to file: ") + path
                                                             + QStringLiteral(" (No such file or directory)")});
    QVERIFY(!m_gui->main().statusBar()->isVisible());
}

void TstExport::saveFile_data()
{
    // pageIndex is both the project page edited and its tab: 1 for the source, 2 for the screen
    // box page made by openDemo.
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("pageIndex");
    QTest::newRow("project source") << "SourceEdit" << 1;
    QTest::newRow("box page") << "ScreenPP1Tab" << 2;
}

void TstExport::saveFile()
{
    QFETCH(QString, page);
    QFETCH(int, pageIndex);
    TProjectForm *form = openDemo();
    // Replaces that page's lines with two, the second starting with a tab, to check that the tab
    // is written as it is.
    form->bufferOf(form->project().pages()[size_t(pageIndex)])->setLines({QStringLiteral("x"), QStringLiteral("\ty")});
    form->showPage(page);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Saved_Page.txt"));
    QVERIFY(TestFiles::writeFile(path, "old"));
    // The dialog asks before it replaces a file.
    m_gui->answers().push(TModalAnswerer::chooseFile(path));
    // The second answer handles the replace question by clicking the Yes-role button of the
    // message box; seen at index 1 is that question's text.
    m_gui->answers().push([](QWidget *box) {
        for (QAbstractButton *b : static_cast<QMessageBox *>(box)->buttons()) {
            if (static_cast<QMessageBox *>(box)->buttonRole(b) == QMessageBox::YesRole)
                b->click();
        }
    });
    m_gui->trigger("WriteTextFileAsMenu");
    QCOMPARE(m_gui->answers().seen().size(), 2);
    QVERIFY(m_gui->answers().seen().at(1).contains(QLatin1String("already exists")));
    // Clears the recorded answers so the Generate step below starts from an empty queue.
    m_gui->answers().clear();
    QCOMPARE(TestFiles::readFile(path), QByteArray("x\n\ty\n"));
    // After Save As, both the tab and the page caption take the saved file's name.
    QCOMPARE(form->pageControl()->tabText(pageIndex), QStringLiteral("Saved_Page.txt"));
    QCOMPARE(form->project().pages()[size_t(pageIndex)].caption, QStringLiteral("Saved_Page.txt"));

    // The pages are then written under the new name (a portable file name:
    // the include line names it unquoted).
    QTemporaryDir folder;
    m_gui->answers().push(TModalAnswerer::chooseFile(folder.path()));
    m_gui->trigger("GenerateTextMenu");
    QCOMPARE(TestFiles::readFile(folder.filePath(QStringLiteral("Saved_Page.txt"))), QByteArray("x\n\ty\n"));
}

void TstExport::saveFileOnDiagramWritesNothing()
{
    TProjectForm *form = openDemo();
    form->showPage(QStringLiteral("FormEdit"));
    const QString path = m_out.filePath(QStringLiteral("diagram.txt"));
    m_gui->answers().push(TModalAnswerer::chooseFile(path));
    m_gui->trigger("WriteTextFileMenu");
    // Not even the file dialog: the diagram page has no text.
    QCOMPARE(m_gui->answers().seen(), QStringList());
    QVERIFY(!QFileInfo::exists(path));
    // The diagram tab keeps the project's name as its caption.
    QCOMPARE(form->pageControl()->tabText(0), QStringLiteral("DEMO.krv"));
}

void TstExport::saveFileFailureKeepsCaption()
{
    TProjectForm *form = openDemo();
    form->showPage(QStringLiteral("SourceEdit"));
    const QString path = m_out.filePath(QStringLiteral("no/such/folder/x.txt"));
    // A failed save shows the error and leaves the source tab named DEMO.krv.Source rather than
    // x.txt.
    QVERIFY(!form->savePageText(path));
    QTRY_COMPARE(m_gui->answers().messages(), QStringList{QStringLiteral("ERROR. Cannot save to file: ") + path
                                                             + QStringLiteral(" (No such file or directory)")});
    QCOMPARE(form->pageControl()->tabText(1), QStringLiteral("DEMO.krv.Source"));
}

void TstExport::savedPageRunsAndStaysIncluded()
{
    // A box page saved under a name of the user's: the file runs under sh,
    // and the main script includes the page by that name from now on.
    TProjectForm *form = openDemo();
    // Gives the box page one command so running it prints something the test can check.
    ScriptAssembly::UpdateBoxSource(form->project(), QStringLiteral("ScreenPP1"), {QStringLiteral("echo page-ran")},
                                    {}, Settings::program().keys);
    form->showPage(QStringLiteral("ScreenPP1Tab"));
    const QString path = m_out.filePath(QStringLiteral("menu.sh"));
    m_gui->answers().push(TModalAnswerer::chooseFile(path));
    m_gui->trigger("WriteTextFileMenu");
    QVERIFY(m_gui->main().statusLabel()->text().contains(path));
    // driver.sh sources the saved page and calls ScreenPP1, the function it defines, so sh prints
    // page-ran only when that file works on its own.
    QVERIFY(TestFiles::writeLines(m_out.filePath(QStringLiteral("driver.sh")), {". ./menu.sh", "ScreenPP1"}));
    QProcess sh;
    sh.setWorkingDirectory(m_out.path());
    sh.start(QStringLiteral("sh"), {QStringLiteral("driver.sh")});
    QVERIFY(sh.waitForFinished());
    QCOMPARE(sh.readAllStandardError(), QByteArray());
    QCOMPARE(sh.readAllStandardOutput(), QByteArray("page-ran\n"));

    // The include line in the source now names menu.sh instead of ScreenPP1, and the project
    // counts as changed.
    const QStringList source = form->project().source().lines();
    QVERIFY(source.contains(QStringLiteral(". ./menu.sh")));
    QVERIFY(!source.contains(QStringLiteral(". ./ScreenPP1")));
    QVERIFY(form->isModified());
    // Generate writes the page under its new name; the main script finds it.
    QTemporaryDir folder;
    QVERIFY(form->generateTextFiles(folder.path() + QLatin1Char('/')));
    QVERIFY(m_gui->main().statusLabel()->text().contains(folder.path()));
    // Sourcing the generated main script pulls in ./menu.sh, so calling ScreenPP1 afterwards runs
    // the page written under its new name.
    QVERIFY(TestFiles::writeLines(folder.filePath(QStringLiteral("driver.sh")), {". ./DEMO.krv.Source", "ScreenPP1"}));
    QProcess run;
    run.setWorkingDirectory(folder.path());
    run.start(QStringLiteral("sh"), {QStringLiteral("driver.sh")});
    QVERIFY(run.waitForFinished());
    QCOMPARE(run.readAllStandardError(), QByteArray());
    QCOMPARE(run.readAllStandardOutput(), QByteArray("page-ran\n"));
}

// With a screen box and a dialog box, the single script holds their functions inline with no
// include lines. It contains no carriage returns and passes sh -n, the shell's parse-only check.
void TstExport::saveSingleScript()
{
    TProjectForm *form = openDemo();
    ProjectEdit::CreateBox(form->project(), TBoxKind::ScreenDialog, 150, 120, Settings::program().keys, true);
    form->syncPages();
    const QString path = m_out.filePath(QStringLiteral("single.sh"));
    m_gui->answers().push(TModalAnswerer::chooseFile(path));
    m_gui->trigger("SaveSingleScriptMenu");
    QCOMPARE(m_gui->answers().seen(), QStringList{QStringLiteral("[Save File]")});
    const QByteArray data = TestFiles::readFile(path);
    QVERIFY(!data.contains(". ./ScreenPP1\n"));
    QVERIFY(!data.contains(". ./ScreenDialogPP1\n"));
    QVERIFY(data.contains("ScreenDialogPP1( )\n"));
    QVERIFY(!data.contains('\r'));
    QVERIFY(m_gui->main().statusLabel()->text().contains(path));
    QProcess sh;
    sh.start(QStringLiteral("sh"), {QStringLiteral("-n"), path});
    QVERIFY(sh.waitForFinished());
    QCOMPARE(sh.exitCode(), 0);
}

void TstExport::runWrapperKeepsOutput_data()
{
    // Each row names a shell found through locate, a script for it, and the exit status the
    // wrapper should report.
    QTest::addColumn<QString>("shell");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("status");
    QTest::newRow("dash, success") << "dash" << "echo all-done" << "0";
    QTest::newRow("bash, failure") << "bash" << "echo half-done; exit 3" << "3";
}

void TstExport::runWrapperKeepsOutput()
{
    QFETCH(QString, shell);
    QFETCH(QString, script);
    QFETCH(QString, status);
    // What the terminal runs, in a real terminal: the output and the exit
    // status stay until Enter.
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("run me.sh"));
    QVERIFY(TestFiles::writeLines(target, {script}));
    QStringList words;
    // Each word of the run command is single-quoted for the shell that tmux starts, an embedded
    // quote becoming the sequence quote, backslash, quote, quote, so a path such as "run me.sh"
    // stays one word.
    for (const QString &a : ExternalPrograms::scriptRunCommand(ExternalPrograms::locate(shell), target))
        words << QLatin1Char('\'') + QString(a).replace(QLatin1String("'"), QLatin1String("'\\''")) + QLatin1Char('\'');
    // The marker file "closed" is written only after the wrapper returns, so while it is missing
    // the wrapper is still waiting.
    words << QStringLiteral("; echo closed > '") + dir.filePath(QStringLiteral("closed")) + QLatin1Char('\'');
    TTmuxSession tmux;
    QVERIFY(tmux.start(words.join(QLatin1Char(' ')), dir.path()));
    QVERIFY(tmux.waitForText(QStringLiteral("Press Enter to close.")));
    const QString screen = tmux.capture().join(QLatin1Char('\n'));
    // Takes the part before the first ';' and drops its first five characters, "echo ", leaving
    // "all-done" or "half-done", the text the script printed.
    QVERIFY2(screen.contains(script.section(QLatin1Char(';'), 0, 0).mid(5)), qPrintable(screen));
    QVERIFY2(screen.contains(QStringLiteral("Exit status ") + status + QLatin1Char('.')), qPrintable(screen));
    // A short pause first, so the marker's absence is checked after the wrapper has had time to
    // return.
    QTest::qWait(300);
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("closed"))));
    QVERIFY(tmux.sendKeys({QStringLiteral("Enter")}));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(dir.filePath(QStringLiteral("closed"))), 10000);
}

void TstExport::runScriptNamesMissingTerminal()
{
    // The terminal program is set to a path that does not exist, and Run names that path in its
    // error.
    m_gui->home().writeSettings("[RunShell]\nProgram=sh\nEmbedded=0\n[Telnet]\nTelnetProg=/nonexistent/terminal\n");
    openDemo();
    m_gui->trigger("RunReport1");
    QTRY_COMPARE(m_gui->answers().messages(),
                 QStringList{QStringLiteral("ERROR. Cannot run script program. Cannot start the terminal program "
                                            "\"/nonexistent/terminal\".")});
}

void TstExport::runScriptWithMissingShell()
{
    m_gui->home().writeSettings("[RunShell]\nProgram=/nonexistent/sh\nEmbedded=0\n");
    TProjectForm *form = openDemo();
    m_gui->trigger("RunReport1");
    QTRY_COMPARE(m_gui->answers().messages(), QStringList{kMissingShell});
    QVERIFY(form);
    // The pages went to a private folder, never beside the program.
    QVERIFY(!QFileInfo::exists(m_gui->home().file(QStringLiteral("DEMO.krv.Source"))));
    QVERIFY(!QFileInfo::exists(m_gui->home().file(QStringLiteral("ScreenPP1"))));
    // The status bar stays hidden after the failed run.
    QVERIFY(!m_gui->main().statusBar()->isVisible());
}

void TstExport::runScriptInTerminal_data()
{
    // homeFolder, when it is not empty, is a subfolder of the fixture's home used as
    // KORVALEN_HOME, which checks paths that contain a space.
    QTest::addColumn<QString>("shell");
    QTest::addColumn<QString>("homeFolder");
    QTest::newRow("dash") << "dash" << "";
    QTest::newRow("bash") << "bash" << "";
    QTest::newRow("sh, folder with a space") << "sh" << "with space";
}

void TstExport::runScriptInTerminal()
{
    QFETCH(QString, shell);
    QFETCH(QString, homeFolder);
    QString home = m_gui->home().path();
    if (!homeFolder.isEmpty()) {
        home += homeFolder + QLatin1Char('/');
        QDir().mkpath(home);
        // KRV.ini is written into this folder below, so the settings come from the new home.
        qputenv("KORVALEN_HOME", home.toLocal8Bit());
    }
    QTemporaryDir out;
    // kFakeTerminal shifts off the "-e" argument and runs the rest, writing args, cwd, output and
    // status next to itself in out.
    const QString terminal = makeProgram(out.filePath(QStringLiteral("terminal")), kFakeTerminal);
    QVERIFY(TestFiles::writeFile(home + QStringLiteral("KRV.ini"),
                                 "[RunShell]\nProgram=" + shell.toUtf8() + "\nEmbedded=0\n[Telnet]\nTelnetProg=" + terminal.toUtf8() + "\n"));

    TProjectForm *form = openDemo();
    const TKeyWords &keys = Settings::program().keys;
    ProjectEdit::CreateBox(form->project(), TBoxKind::ScreenDialog, 150, 120, keys, true);
    ProjectEdit::CreateBox(form->project(), TBoxKind::Function, 150, 220, keys, true);
    form->syncPages();
    ScriptAssembly::UpdateBoxSource(form->project(), QStringLiteral("ScreenPP1"), {QStringLiteral("echo screen-ran")},
                                    {}, keys);
    TLineBuffer &source = form->project().source();
    // The main body's placeholder is the last one; the function's comes first.
    const int body = int(source.lines().lastIndexOf(QStringLiteral("\t#Insert your code")));
    // The placeholder must be the third line from the end before it is replaced.
    QCOMPARE(body, source.count() - 3);
    // The main body calls every box's function; only the screen and the main body print,
    // "screen-ran" and then "main-done".
    source.replaceLine(body, QStringLiteral("ScreenPP1; FunctionPP1; ScreenDialogPP1; echo main-done"));

    m_gui->trigger("RunReport1");
    // The terminal script writes status last, so once that file exists the others are complete.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(out.filePath(QStringLiteral("status"))), 10000);
    QVERIFY(m_gui->answers().messages().isEmpty());
    // A private folder of its own, not the application directory.
    const QString folder = QString::fromUtf8(TestFiles::readFile(out.filePath(QStringLiteral("cwd"))).trimmed());
    QVERIFY(folder.startsWith(QDir::tempPath()));
    QVERIFY(QDir(folder) != QDir(home));
    QVERIFY(!QFileInfo::exists(home + QStringLiteral("DEMO.krv.Source")));
    const QString target = folder + QStringLiteral("/DEMO.krv.Source");
    // The shell on the script inside the wrapper that keeps the output
    // readable and removes the folder after the run.
    const QStringList args =
        QStringList{"-e"} + ExternalPrograms::scriptRunCommand(ExternalPrograms::locate(shell), target, folder);
    QCOMPARE(QString::fromUtf8(TestFiles::readFile(out.filePath(QStringLiteral("args")))),
             args.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    // The run's folder is gone once the run ends.
    QVERIFY(!QFileInfo::exists(folder));
    QCOMPARE(TestFiles::readFile(out.filePath(QStringLiteral("output"))),
             QByteArray("screen-ran\nmain-done\n\nExit status 0.\nPress Enter to close."));
    QCOMPARE(TestFiles::readFile(out.filePath(QStringLiteral("status"))).trimmed(), QByteArray("0"));
}

void TstExport::projectsRunSideBySide()
{
    QTemporaryDir out;
    // kFakeTerminalPerRun names each file after the script's process id ($$), so the two runs
    // write separate output and status files.
    const QString terminal = makeProgram(out.filePath(QStringLiteral("terminal")), kFakeTerminalPerRun);
    m_gui->home().writeSettings("[RunShell]\nProgram=sh\nEmbedded=0\n[Telnet]\nTelnetProg=" + terminal.toUtf8() + "\n");
    const TKeyWords &keys = Settings::program().keys;
    // Two projects with the same default box name; the first one's page is
    // read only after the second run has written its pages.
    for (const QString &name : {QStringLiteral("one"), QStringLiteral("two")}) {
        TProjectForm *form =
            m_gui->main().openProjectWindow(name.toUpper() + QStringLiteral(".krv"), TOpenMode::Project);
        QVERIFY(form);
        ProjectEdit::CreateBox(form->project(), TBoxKind::Screen, 150, 20, keys, true);
        form->syncPages();
        ScriptAssembly::UpdateBoxSource(form->project(), QStringLiteral("ScreenPP1"),
                                        {QStringLiteral("echo %1-screen").arg(name)}, {}, keys);
        TLineBuffer &source = form->project().source();
        const int body = int(source.lines().lastIndexOf(QStringLiteral("\t#Insert your code")));
        QVERIFY(body > 0);
        source.replaceLine(body, QStringLiteral("ScreenPP1; echo %1-main").arg(name));
        if (name == QLatin1String("one"))
            source.insertLines(1, {QStringLiteral("sleep 1")});
        m_gui->trigger("RunReport1");
    }
    // Two status files mean both runs have finished.
    QTRY_COMPARE_WITH_TIMEOUT(QDir(out.path()).entryList({QStringLiteral("status.*")}).size(), qsizetype(2), 10000);
    QStringList outputs;
    for (const QString &f : QDir(out.path()).entryList({QStringLiteral("output.*")}))
        outputs << QString::fromUtf8(TestFiles::readFile(out.filePath(f))).section(QLatin1Char('\n'), 0, 1);
    outputs.sort();
    QCOMPARE(outputs, (QStringList{QStringLiteral("one-screen\none-main"), QStringLiteral("two-screen\ntwo-main")}));
}

void TstExport::generateTextFiles()
{
    // With a folder chosen, Generate writes the source as DEMO.krv.Source, one UTF-8 line and
    // newline each, plus one file per box named after it. ScreenPP1 holds an empty function whose
    // body is ':', and the main script includes it as ". ./ScreenPP1".
    TProjectForm *form = openDemo();
    QTemporaryDir folder;
    m_gui->answers().push(TModalAnswerer::chooseFile(folder.path()));
    m_gui->trigger("GenerateTextMenu");
    QCOMPARE(m_gui->answers().seen(), QStringList{QStringLiteral("[Generate Text File(s) Project]")});
    // The project window stays in design mode after generating.
    QVERIFY(form->designMode());
    QByteArray expected;
    for (const QString &l : form->project().source().lines())
        expected += l.toUtf8() + '\n';
    QCOMPARE(TestFiles::readFile(folder.filePath(QStringLiteral("DEMO.krv.Source"))), expected);
    QVERIFY(expected.contains(". ./ScreenPP1\n"));
    QCOMPARE(TestFiles::readFile(folder.filePath(QStringLiteral("ScreenPP1"))),
             QByteArray("#!/bin/sh\n\nScreenPP1( )\n{\n\t:\n}\n"));
    // The generated script passes the shell's syntax check.
    QProcess sh;
    sh.setWorkingDirectory(folder.path());
    sh.start(QStringLiteral("sh"), {QStringLiteral("-n"), QStringLiteral("DEMO.krv.Source")});
    QVERIFY(sh.waitForFinished());
    QCOMPARE(sh.exitCode(), 0);
}

void TstExport::externalPrograms_data()
{
    // section is the settings text up to the program path; the test appends the path, first one
    // that does not exist and then a real program.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QString>("message");
    QTest::newRow("text editor") << "TextEditorMenu" << QByteArray("[TxtEdit]\nTxtEditProg=") << "ERROR. Cannot open Editor Program.";
    QTest::newRow("terminal") << "TerminalEmulatorMenu" << QByteArray("[RunShell]\nEmbedded=0\n[Telnet]\nTelnetProg=") << "ERROR. Cannot open Telnet Program.";
}

void TstExport::externalPrograms()
{
    QFETCH(QString, action);
    QFETCH(QByteArray, section);
    QFETCH(QString, message);
    m_gui->home().writeSettings(section + "/nonexistent/program\n");
    m_gui->trigger(action.toLatin1().constData());
    QTRY_COMPARE(m_gui->answers().messages(), QStringList{message});

    // With no window open, the program is started, without arguments.
    m_gui->answers().clear();
    // The program writes its argument count, $#, to "started" beside itself, which is the file the
    // next checks read.
    const QString program = makeProgram(m_out.filePath(QStringLiteral("program")),
                                        "#!/bin/sh\necho \"$#\" > \"$(dirname \"$0\")/started\"\n");
    m_gui->home().writeSettings(section + program.toUtf8() + "\n");
    m_gui->trigger(action.toLatin1().constData());
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(m_out.filePath(QStringLiteral("started"))), 10000);
    QCOMPARE(TestFiles::readFile(m_out.filePath(QStringLiteral("started"))), QByteArray("0\n"));
    QVERIFY(m_gui->answers().messages().isEmpty());
}

void TstExport::locate_data()
{
    // locate should return an empty result for a name missing from PATH, a file without execute
    // permission, a folder and the empty string.
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("found");
    QTest::newRow("on PATH") << "sh" << true;
    QTest::newRow("missing on PATH") << "no-such-program-here" << false;
    QTest::newRow("absolute") << "/bin/sh" << true;
    QTest::newRow("not executable") << "/etc/passwd" << false;
    QTest::newRow("a folder") << "/usr/bin" << false;
    QTest::newRow("empty") << "" << false;
}

void TstExport::locate()
{
    QFETCH(QString, program);
    QFETCH(bool, found);
    // Only whether a path came back is checked, not which path.
    QCOMPARE(!ExternalPrograms::locate(program).isEmpty(), found);
}

QTEST_MAIN(TstExport)
#include "tst_export.moc"
