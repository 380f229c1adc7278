/*
 * Drives the project window, TProjectForm, through a full main-window fixture whose menu actions
 * are fired by object name, such as Nowyraport1 for the New dialog, Otwrz1 for Open,
 * WriteReportMenu for Save and RunReport1 for Run Script. Modal dialogs are answered from a queue
 * on the fixture's TModalAnswerer, which also records the titles of dialogs seen and the texts of
 * messages shown, so each answer must be pushed before the action that raises its dialog. Projects
 * are written under the fixture's home folder and read back through ProjectFile to check what
 * reached the disk. A fresh fixture is made in init and dropped in cleanup, so no window survives
 * from one test to the next.
 */
#include "AppPaths.h"
#include "CompletionProposal.h"
#include "SharedResources.h"
#include "EditorLineBuffer.h"
#include "MainWindowFixture.h"
#include "ProfileFile.h"
#include "ProjectEdit.h"
#include "ProjectWindow.h"
#include "ScriptAssembly.h"
#include "Settings.h"
#include "TestFiles.h"
#include "MainWindow.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

namespace {

// A diagram editor that records what the project window asks of it.
class TFakeDiagram : public TDiagramHooks
{
public:
    // Every hook call appends a fixed word to the log the test owns, so a test can check which
    // calls came and in what order; widget() returns one plain widget made up front.
    explicit TFakeDiagram(QStringList *log) : m_log(log), m_widget(new QWidget) {}
    QWidget *widget() override { return m_widget; }
    void reload() override { *m_log << QStringLiteral("reload"); }
    void setDesignMode(bool on) override { *m_log << (on ? QStringLiteral("design on") : QStringLiteral("design off")); }
    void windowActivated() override { *m_log << QStringLiteral("activated"); }
    void createLink() override { *m_log << QStringLiteral("create link"); }
    void editLink() override { *m_log << QStringLiteral("edit link"); }
    void deleteSelection() override { *m_log << QStringLiteral("delete"); }
    void cutSelection() override { *m_log << QStringLiteral("cut"); }
    void copySelection() override { *m_log << QStringLiteral("copy"); }
    void pasteSelection() override { *m_log << QStringLiteral("paste"); }
    void viewObjectList() override { *m_log << QStringLiteral("objects"); }

private:
    QStringList *m_log;
    QWidget *m_widget;
};

// The source of a freshly made project: eight lines, where index 5 holds "\t#Insert your code" and
// indexes 3 and 7 hold the ruled markers.
const QStringList kSkeleton = {
    QStringLiteral("#!/bin/sh"), QString(), QString(), QStringLiteral("#-------------------------------------------------------#"),
    QString(), QStringLiteral("\t#Insert your code"), QString(), QStringLiteral("#---End of script---------------------------------------#"),
};

// The project source as stored in a project file.
QStringList storedSource(const TProfileFile &f)
{
    // A fresh TProject is loaded from the file's path, so the result is what was saved, not what
    // an open window holds.
    TProject p;
    p.projectPath = f.fileName();
    ProjectFile::LoadProject(p);
    return p.source().lines();
}

} // namespace

class TstProjectForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function, clearing the diagram log and building a new main window.
    void init();
    void cleanup();
    void newCommandNamesTheProject_data();
    void newCommandNamesTheProject();
    void newCommandRefusals_data();
    void newCommandRefusals();
    void newCommandOpensAnExistingProject();
    void saveAndOpenRoundTrip();
    void boxPageEditorsAreMadeWhenShown();
    void saveProjectAsRecaptions();
    void openInTextMode();
    void openFailures_data();
    void openFailures();
    void closingSavesOnlyAModifiedProject();
    void pagesFollowTheModel();
    void gotoFunctionPlacesTheCaret();
    void findCommand();
    void diagramIsToldOfLoadAndActivation();
    void storedPlacementIsApplied();
    void storedTitleThatIsNoNameWarnsAndIsRefused();

private:
    TProjectForm *newProject(const QString &name);
    QStringList sourceLines(TProjectForm *form) const;

    std::unique_ptr<TMainWindowFixture> m_gui;
    QStringList m_diagramLog;
};

void TstProjectForm::init()
{
    m_diagramLog.clear();
    m_gui = std::make_unique<TMainWindowFixture>();
    // The default maker returns no diagram, so windows open without one; only
    // diagramIsToldOfLoadAndActivation installs the recording fake.
    m_gui->main().setDiagramMaker([](TProjectForm &) { return std::unique_ptr<TDiagramHooks>(); });
}

void TstProjectForm::cleanup()
{
    m_gui.reset();
}

TProjectForm *TstProjectForm::newProject(const QString &name)
{
    // Queued before the action because the New dialog is modal: once it shows, the answerer types
    // the name into its Edit1 field and accepts.
    m_gui->answers().push(TModalAnswerer::acceptAfter(
        [name](QWidget *dialog) { dialog->findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(name); }));
    m_gui->trigger("Nowyraport1");
    // The new window is expected to be the active one; the result is null when no project was
    // made.
    return m_gui->main().activeProjectForm();
}

QStringList TstProjectForm::sourceLines(TProjectForm *form) const
{
    return form->project().source().lines();
}

void TstProjectForm::newCommandNamesTheProject_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("path");
    // The typed name is upper-cased as a whole and ".krv" is added in lower case only when
    // missing, so "demo" gives "DEMO.krv" while "demo.krv" gives "DEMO.KRV".
    QTest::newRow("demo") << "demo" << "DEMO.krv";
    QTest::newRow("demo.krv") << "demo.krv" << "DEMO.KRV";
    QTest::newRow("Demo.KRV") << "Demo.KRV" << "DEMO.KRV";
}

void TstProjectForm::newCommandNamesTheProject()
{
    QFETCH(QString, typed);
    QFETCH(QString, path);
    TProjectForm *form = newProject(typed);
    QVERIFY(form);
    // Dialog titles are logged in brackets, which keeps them apart from message texts.
    QCOMPARE(m_gui->answers().seen(), QStringList{QStringLiteral("[New Script Project]")});
    QCOMPARE(form->projectPath(), path);
    // "[*]" is Qt's placeholder for the modified marker in a window title.
    QCOMPARE(form->windowTitle(), path + QStringLiteral("[*]"));
    QCOMPARE(form->pageControl()->tabText(0), path);
    QCOMPARE(form->pageControl()->tabText(1), path + QStringLiteral(".Source"));
    // A new project opens on its diagram page, in design mode, with the project palette enabled.
    QCOMPARE(form->activePageName(), QStringLiteral("FormEdit"));
    QCOMPARE(sourceLines(form), kSkeleton);
    QCOMPARE(form->editors().constFirst()->objectName(), QStringLiteral("SourceEditor"));
    QVERIFY(!form->isModified());
    QVERIFY(form->designMode());
    QVERIFY(m_gui->main().isPaletteEnabled(TWindowMainForm::TPalette::Project));
    // Nothing is written before the first save.
    QVERIFY(!QFileInfo::exists(m_gui->home().file(path)));
}

void TstProjectForm::newCommandRefusals_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QStringList>("seen");
    // Accepting with the name left empty raises one message and makes no project; in the second
    // row no answer is queued and the dialog is expected to end without a project.
    QTest::newRow("empty name") << true << QStringList{"[New Script Project]", "Name cannot to be Empty."};
    QTest::newRow("cancelled") << false << QStringList{"[New Script Project]"};
}

void TstProjectForm::newCommandRefusals()
{
    QFETCH(bool, accept);
    QFETCH(QStringList, seen);
    if (accept)
        m_gui->answers().push(TModalAnswerer::acceptAfter([](QWidget *) {}));
    m_gui->trigger("Nowyraport1");
    // QTRY_COMPARE waits, since a message may come after trigger returns.
    QTRY_COMPARE(m_gui->answers().seen(), seen);
    QVERIFY(m_gui->main().mdiArea()->subWindowList().isEmpty());
}

void TstProjectForm::newCommandOpensAnExistingProject()
{
    // A project already saved at DEMO.krv, holding its main box and one Screen box.
    TProject stored;
    stored.projectPath = m_gui->home().file(QStringLiteral("DEMO.krv"));
    ProjectFile::OpenProject(stored, stored.projectPath, TOpenMode::Project, TKeyWords());
    ProjectEdit::CreateBox(stored, TBoxKind::Screen, 200, 40, TKeyWords(), true);
    ProjectFile::SaveProject(stored);

    // Typing "demo" names that same file, so New loads it instead of starting blank: two boxes,
    // three tabs, and the stored texts.
    TProjectForm *form = newProject(QStringLiteral("demo"));
    QVERIFY(form);
    QCOMPARE(form->project().boxes().size(), size_t(2));
    QCOMPARE(form->pageControl()->count(), 3);
    QCOMPARE(form->pageControl()->tabText(2), QStringLiteral("ScreenPP1"));
    QCOMPARE(sourceLines(form), stored.source().lines());
    // Box page 2 keeps the text saved for that box.
    QCOMPARE(form->bufferOf(form->project().pages()[2])->lines(), stored.pages()[2].editor->lines());
}

void TstProjectForm::saveAndOpenRoundTrip()
{
    TProjectForm *form = newProject(QStringLiteral("demo"));
    QVERIFY(form);
    ProjectEdit::CreateBox(form->project(), TBoxKind::Screen, 150, 20, Settings::program().keys, true);
    ProjectEdit::CreateBox(form->project(), TBoxKind::Function, 150, 200, Settings::program().keys, true);
    // Called after the model gains boxes so the window has a tab and buffer per box before the
    // save.
    form->syncPages();
    TEditorLineBuffer *page = form->bufferOf(form->project().pages()[2]);
    // The leading tab and trailing blanks must come back unchanged after save and reopen.
    page->appendLine(QStringLiteral("\t  trailing blanks stay  "));
    m_gui->trigger("WriteReportMenu");
    const QString file = m_gui->home().file(QStringLiteral("DEMO.krv"));
    QVERIFY(QFileInfo::exists(file));
    const QStringList source = sourceLines(form);
    const QStringList screen = page->lines();
    QCOMPARE(source.size(), 18);

    // The save left the window unmodified, so it closes with no answer queued.
    QVERIFY(m_gui->main().mdiArea()->currentSubWindow()->close());
    QVERIFY(m_gui->main().mdiArea()->subWindowList().isEmpty());

    // The Open dialog is answered with the saved file's path.
    m_gui->answers().push(TModalAnswerer::chooseFile(file));
    m_gui->trigger("Otwrz1");
    TProjectForm *reopened = m_gui->main().activeProjectForm();
    QVERIFY(reopened);
    QCOMPARE(m_gui->answers().seen(), (QStringList{"[New Script Project]", "[Open]"}));
    QCOMPARE(reopened->projectPath(), file);
    QCOMPARE(sourceLines(reopened), source);
    QCOMPARE(reopened->pageControl()->count(), 3);
    QCOMPARE(reopened->pageControl()->tabText(1), QStringLiteral("DEMO.krv.Source"));
    QCOMPARE(reopened->pageControl()->tabText(2), QStringLiteral("ScreenPP1"));
    QCOMPARE(reopened->editors().at(1)->objectName(), QStringLiteral("SourceEditor3"));
    QCOMPARE(reopened->bufferOf(reopened->project().pages()[2])->lines(), screen);
    // Both box links come back from the file.
    QCOMPARE(reopened->project().links().size(), size_t(2));
    QVERIFY(!reopened->isModified());
    // What was loaded is not undoable.
    QVERIFY(!reopened->editors().constFirst()->isUndoAvailable());
}

// Box pages get their editors when first shown, so a large project opens
// quickly; the pages' texts are whole and saved all the same.
void TstProjectForm::boxPageEditorsAreMadeWhenShown()
{
    // Built and saved through ProjectFile with no window: page 0 is the diagram, 1 the source and
    // 2 to 4 the three boxes, so pages()[3] belongs to the second screen.
    TProject stored;
    const QString file = m_gui->home().file(QStringLiteral("LAZY.krv"));
    ProjectFile::OpenProject(stored, file, TOpenMode::Project, TKeyWords());
    for (int i = 0; i < 3; ++i)
        ProjectEdit::CreateBox(stored, TBoxKind::Screen, 150, 20 + 40 * i, TKeyWords(), true);
    stored.pages()[3].editor->appendLine(QStringLiteral("echo second"));
    ProjectFile::SaveProject(stored);

    TProjectForm *form = m_gui->main().openProjectWindow(file, TOpenMode::Project);
    QVERIFY(form);
    QTabWidget *tabs = form->pageControl();
    // Two fixed pages plus three box pages.
    QCOMPARE(tabs->count(), 5);
    auto buffer = [form](int page) { return form->bufferOf(form->project().pages()[size_t(page)]); };
    for (int page = 2; page < 5; ++page) {
        // Before its page is shown, a buffer holds the full text but no editor exists yet.
        QVERIFY(!buffer(page)->editorMade());
        QCOMPARE(buffer(page)->lines(), stored.pages()[size_t(page)].editor->lines());
        // The tabs were measured once all were in.
        QVERIFY(tabs->tabBar()->tabRect(page).width() > tabs->tabBar()->fontMetrics().horizontalAdvance(QStringLiteral("ScreenPP1")));
    }

    // Shows the page of the second box, index 3; only that page should gain its editor.
    form->showPage(QStringLiteral("ScreenPP2Tab"));
    QVERIFY(buffer(3)->editorMade());
    QVERIFY(!buffer(2)->editorMade());
    QVERIFY(!buffer(4)->editorMade());
    TSourceEditor *editor = form->activePageEditor();
    QVERIFY(editor);
    QCOMPARE(editor->parentWidget(), tabs->currentWidget());
    QCOMPARE(editor->objectName(), QStringLiteral("SourceEditor4"));
    // The editor's text is the buffer's lines joined by newlines, with one more newline at the
    // end.
    QCOMPARE(editor->text(), stored.pages()[3].editor->lines().join(QLatin1Char('\n')) + QLatin1Char('\n'));
    // An editor made on demand gets the same context menu as the others.
    QCOMPARE(editor->contextMenu(), m_gui->main().popupMenuEditor());
    // Loading the text into it counts as no edit and cannot be undone.
    QVERIFY(!editor->isUndoAvailable());
    QVERIFY(!form->isModified());

    // The user types on the shown page; the other pages are saved as loaded.
    editor->setFocus();
    editor->setCursorPosition(0, 0);
    QTest::keyClicks(editor, QStringLiteral("#"));
    QVERIFY(form->isModified());
    QVERIFY(form->saveProject());
    TProject reloaded;
    reloaded.projectPath = file;
    ProjectFile::LoadProject(reloaded);
    QCOMPARE(reloaded.pages()[2].editor->lines(), stored.pages()[2].editor->lines());
    QCOMPARE(reloaded.pages()[3].editor->line(0), QLatin1Char('#') + stored.pages()[3].editor->line(0));
    QCOMPARE(reloaded.pages()[4].editor->lines(), stored.pages()[4].editor->lines());
    // Saving did not force the unshown page's editor into being.
    QVERIFY(!buffer(4)->editorMade());

    // A page added to the shown window is measured too.
    ProjectEdit::CreateBox(form->project(), TBoxKind::Screen, 150, 200, Settings::program().keys, true);
    form->syncPages();
    QCOMPARE(tabs->count(), 6);
    QVERIFY(tabs->tabBar()->tabRect(5).width() > tabs->tabBar()->fontMetrics().horizontalAdvance(QStringLiteral("ScreenPP4")));
    QVERIFY(!buffer(5)->editorMade());
}

void TstProjectForm::saveProjectAsRecaptions()
{
    TProjectForm *form = newProject(QStringLiteral("demo"));
    QVERIFY(form);
    // Save As to a temporary folder under a name with a space and mixed case; unlike New, the
    // chosen path is kept exactly as given.
    QTemporaryDir elsewhere;
    const QString path = elsewhere.path() + QStringLiteral("/Mixed Case.krv");
    m_gui->answers().push(TModalAnswerer::chooseFile(path));
    m_gui->trigger("WriteReportAsMenu");
    QVERIFY(QFileInfo::exists(path));
    QCOMPARE(form->projectPath(), path);
    QCOMPARE(form->windowTitle(), path + QStringLiteral("[*]"));
    QCOMPARE(form->pageControl()->tabText(0), QStringLiteral("Mixed Case.krv"));
    QCOMPARE(form->pageControl()->tabText(1), QStringLiteral("Mixed Case.krv.Source"));
    // The captions change after the save, so the file still holds the old ones.
    TProfileFile saved(path);
    QCOMPARE(saved.readString(QStringLiteral("TabName"), QStringLiteral("SourceEdit"), QString()),
             QStringLiteral("DEMO.krv.Source"));
    QCOMPARE(storedSource(saved), kSkeleton);
}

void TstProjectForm::openInTextMode()
{
    QTemporaryDir dir;
    const QString script = dir.path() + QStringLiteral("/run.sh");
    // A plain script with a CRLF line and a tab-indented line; opening it puts the window in text
    // mode rather than design mode.
    QVERIFY(TestFiles::writeFile(script, "#!/bin/sh\r\necho hi\n\tread x\n"));
    TProjectForm *form = m_gui->main().openFile(script);
    QVERIFY(form);
    // The project path is the script's own with .krv in place of .sh, in the same folder.
    QCOMPARE(form->projectPath(), dir.path() + QStringLiteral("/run.krv"));
    QCOMPARE(form->windowTitle(), form->projectPath() + QStringLiteral("[*]"));
    QCOMPARE(form->activePageName(), QStringLiteral("SourceEdit"));
    // The CR goes with the line break and the tab stays.
    QCOMPARE(sourceLines(form), (QStringList{"#!/bin/sh", "echo hi", "\tread x"}));
    QCOMPARE(form->pageControl()->tabText(0), QStringLiteral("Project Form"));
    QCOMPARE(form->pageControl()->tabText(1), QStringLiteral("Project Source"));
    QVERIFY(!form->designMode());
    QVERIFY(!form->isModified());
}

void TstProjectForm::openFailures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("windowOpens");
    QTest::addColumn<QString>("message");
    // A missing text file still opens an empty window and shows one message, which begins with
    // this text and ends with the path.
    QTest::newRow("missing text file") << "gone.sh" << QByteArray() << true << "ERROR: Cannot load from file: ";
    // Missing sections take their defaults; binary data is refused.
    QTest::newRow("not a project file") << "bad.krv" << QByteArray("[TabCount]\nCount=2\n") + '\0' << false
                                        << "ERROR:";
}

void TstProjectForm::openFailures()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, windowOpens);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.path() + QLatin1Char('/') + name;
    // Empty content means no file is written, which is how the missing-file row arises.
    if (!content.isEmpty())
        QVERIFY(TestFiles::writeFile(path, content));
    TProjectForm *form = m_gui->main().openFile(path);
    QCOMPARE(bool(form), windowOpens);
    QCOMPARE(m_gui->main().mdiArea()->subWindowList().size(), windowOpens ? 1 : 0);
    // Either way exactly one message is shown.
    QCOMPARE(m_gui->answers().messages().size(), 1);
    QVERIFY2(m_gui->answers().messages().constFirst().startsWith(message),
             qPrintable(m_gui->answers().messages().constFirst()));
    if (form) {
        QVERIFY(m_gui->answers().messages().constFirst().endsWith(path));
        // The window for a missing file starts with no source lines.
        QCOMPARE(form->project().source().count(), 0);
    }
}

void TstProjectForm::closingSavesOnlyAModifiedProject()
{
    TProjectForm *form = newProject(QStringLiteral("demo"));
    QVERIFY(form);
    const QString file = m_gui->home().file(QStringLiteral("DEMO.krv"));
    // An untouched new project closes without writing its file.
    QVERIFY(m_gui->main().mdiArea()->currentSubWindow()->close());
    QVERIFY(!QFileInfo::exists(file));

    form = newProject(QStringLiteral("demo"));
    TSourceEditor *editor = form->editors().constFirst();
    form->showPage(QStringLiteral("SourceEdit"));
    editor->setFocus();
    editor->setCursorPosition(2, 0);
    QTest::keyClicks(editor, QStringLiteral("echo typed"));
    QVERIFY(form->isModified());
    // With no answer queued, closing the modified window writes the file, and the reread source
    // proves it.
    QVERIFY(m_gui->main().mdiArea()->currentSubWindow()->close());
    QVERIFY(QFileInfo::exists(file));
    TProject reread;
    reread.projectPath = file;
    ProjectFile::LoadProject(reread);
    QCOMPARE(reread.source().line(2), QStringLiteral("echo typed"));
}

void TstProjectForm::pagesFollowTheModel()
{
    TProjectForm *form = newProject(QStringLiteral("demo"));
    QVERIFY(form);
    ProjectEdit::CreateBox(form->project(), TBoxKind::Screen, 150, 20, Settings::program().keys, true);
    ProjectEdit::CreateBox(form->project(), TBoxKind::ScreenDialog, 150, 120, Settings::program().keys, true);
    form->syncPages();
    QTabWidget *tabs = form->pageControl();
    QCOMPARE(tabs->count(), 4);
    QCOMPARE(tabs->widget(2)->objectName(), QStringLiteral("ScreenPP1Tab"));
    QCOMPARE(tabs->tabText(3), QStringLiteral("ScreenDialogPP1"));
    QCOMPARE(form->editors().at(2)->objectName(), QStringLiteral("SourceEditor4"));
    QCOMPARE(sourceLines(form).at(1), QStringLiteral(". ./ScreenPP1"));
    QCOMPARE(form->bufferOf(form->project().pages()[2])->lines(),
             (QStringList{"#!/bin/sh", "", "ScreenPP1( )", "{", "\t:", "}"}));
    // Program text is no user edit; the model's own flag says a box came.
    form->project().modified = false;
    QVERIFY(!form->isModified());

    // New editors take the settings and report user edits.
    TSourceEditor *e = form->editors().at(1);
    // Tab width 4 comes from the settings applied to each new editor.
    QCOMPARE(e->tabWidth(), 4);
    form->showPage(QStringLiteral("ScreenPP1Tab"));
    QCOMPARE(form->currentEditor(), e);
    // Showing a page makes its editor current and binds word completion to it.
    QCOMPARE(TDataUnit::instance()->completion()->editor(), e);
    e->setFocus();
    // One typed key is a user edit and sets the form modified.
    QTest::keyClicks(e, QStringLiteral("x"));
    QVERIFY(form->isModified());

    // Deleting the box and syncing removes its tab; the later box moves to index 2 and the window
    // returns to its diagram page.
    ProjectEdit::DeleteBox(form->project(), QStringLiteral("ScreenPP1"));
    form->syncPages();
    QCOMPARE(tabs->count(), 3);
    QCOMPARE(tabs->widget(2)->objectName(), QStringLiteral("ScreenDialogPP1Tab"));
    QCOMPARE(form->activePageName(), QStringLiteral("FormEdit"));
}

void TstProjectForm::gotoFunctionPlacesTheCaret()
{
    TProjectForm *form = newProject(QStringLiteral("demo"));
    QVERIFY(form);
    form->gotoFunction(QStringLiteral("Later"));
    QCOMPARE(form->activePageName(), QStringLiteral("SourceEdit"));
    const QStringList lines = sourceLines(form);
    const int header = int(lines.indexOf(QStringLiteral("Later( )")));
    QCOMPARE(header, 3);
    int line = 0, index = 0;
    form->editors().constFirst()->getCursorPosition(&line, &index);
    QCOMPARE(line, header + 2);
    QCOMPARE(index, 0);
    QCOMPARE(lines.at(line), QStringLiteral("\t#Insert your code"));
}

void TstProjectForm::findCommand()
{
    TProjectForm *form = newProject(QStringLiteral("demo"));
    QVERIFY(form);
    form->showPage(QStringLiteral("SourceEdit"));
    auto findWith = [this](const QString &text) {
        m_gui->answers().push(TModalAnswerer::acceptAfter(
            [text](QWidget *d) { d->findChild<QLineEdit *>(QStringLiteral("FindText"))->setText(text); }));
        m_gui->trigger("FindMenu");
    };
    findWith(QStringLiteral("code"));
    QCOMPARE(form->editors().constFirst()->selectedText(), QStringLiteral("code"));
    int line = 0, from = 0, toLine = 0, to = 0;
    form->editors().constFirst()->getSelection(&line, &from, &toLine, &to);
    QCOMPARE(line, 5);
    findWith(QStringLiteral("Code"));
    // The search is case-sensitive: "Code" finds nothing and a message says so.
    QTRY_COMPARE(m_gui->answers().messages(), QStringList{QStringLiteral("Can not find text: Code")});
}

void TstProjectForm::diagramIsToldOfLoadAndActivation()
{
    // Installed before New so that every call from the window's start is logged.
    m_gui->main().setDiagramMaker([this](TProjectForm &) { return std::make_unique<TFakeDiagram>(&m_diagramLog); });
    TProjectForm *form = newProject(QStringLiteral("demo"));
    QVERIFY(form);
    // A new project's diagram is told of activation first, then leaves design mode around a reload
    // and returns to it.
    QCOMPARE(m_diagramLog.mid(0, 4), (QStringList{"activated", "design off", "reload", "design on"}));
    QVERIFY(m_diagramLog.count(QStringLiteral("activated")) >= 2);
    // The diagram's widget sits inside the first page.
    QVERIFY(form->pageControl()->widget(0)->isAncestorOf(form->diagram()->widget()));

    m_diagramLog.clear();
    TProjectForm *other = newProject(QStringLiteral("other"));
    // Reactivating the first window after opening another tells its diagram again.
    m_gui->main().mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(form->parentWidget()));
    QVERIFY(m_diagramLog.contains(QStringLiteral("activated")));
    QVERIFY(other != form);
}

void TstProjectForm::storedPlacementIsApplied()
{
    TProject stored;
    stored.projectPath = m_gui->home().file(QStringLiteral("PLACED.krv"));
    ProjectFile::OpenProject(stored, stored.projectPath, TOpenMode::Project, TKeyWords());
    // With these values the window opens at x 40, y 30, size 320 by 210: the second field gives
    // the top and the third the left.
    stored.placement = TWindowPlacement{false, 30, 40, 320, 210};
    ProjectFile::SaveProject(stored);
    TProjectForm *form = m_gui->main().openFile(stored.projectPath);
    QVERIFY(form);
    QCOMPARE(form->parentWidget()->geometry(), QRect(40, 30, 320, 210));
    // After moving to x 50, y 60 with size 300 by 200 and saving, the Window section stores Left
    // 50 and Height 200.
    form->parentWidget()->setGeometry(50, 60, 300, 200);
    QVERIFY(form->saveProject());
    TProfileFile f(stored.projectPath);
    QCOMPARE(f.readInteger(QStringLiteral("Window"), QStringLiteral("Left"), -1), 50);
    QCOMPARE(f.readInteger(QStringLiteral("Window"), QStringLiteral("Height"), -1), 200);
}

// A title that is code still opens, with a warning naming the box; Run
// Script refuses it before writing a page.
void TstProjectForm::storedTitleThatIsNoNameWarnsAndIsRefused()
{
    const QString path = m_gui->home().file(QStringLiteral("HOSTILE.krv"));
    {
        TProject stored;
        ProjectFile::OpenProject(stored, path, TOpenMode::Project, TKeyWords());
        // The box is made and saved with no window, its title passed as the last argument.
        ProjectEdit::CreateBox(stored, TBoxKind::Function, 100, 10, TKeyWords(), true, QStringLiteral("Nice; touch X"));
        ProjectFile::SaveProject(stored);
    }
    TProjectForm *form = m_gui->main().openFile(path);
    QVERIFY(form);
    // Opening shows exactly one warning, naming the box FunctionPP1.
    QTRY_COMPARE(m_gui->answers().messages().size(), 1);
    QVERIFY2(m_gui->answers().messages()[0].contains(QStringLiteral("of box FunctionPP1")),
             qPrintable(m_gui->answers().messages()[0]));
    m_gui->answers().clear();
    // Run Script shows one message asking to rename the box, and no .Source file appears beside
    // the project.
    m_gui->trigger("RunReport1");
    QTRY_COMPARE(m_gui->answers().messages().size(), 1);
    QVERIFY2(m_gui->answers().messages()[0].contains(QStringLiteral("rename it first")),
             qPrintable(m_gui->answers().messages()[0]));
    QVERIFY(!QFileInfo::exists(m_gui->home().file(QStringLiteral("HOSTILE.krv.Source"))));
}

QTEST_MAIN(TstProjectForm)
#include "tst_projectwindow.moc"
