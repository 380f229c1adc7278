/*
 * Table-driven check of every main-window command against six kinds of active window. route_data()
 * expands kRoutes into one row per command and target. route() builds that target, triggers the
 * QAction by object name, and collects what happened. The fake diagram and fake screen record
 * their calls in m_log. The answer queue supplies the dialogs and messages, and before-and-after
 * comparisons of files, windows, text, clipboard and geometry supply the rest. The lists are
 * sorted before comparing, so the order of effects is not checked. everyMenuCommandIsInTheTable()
 * makes sure no named command is left out of the table.
 */
#include "SharedResources.h"
#include "EditorLineBuffer.h"
#include "MainWindowFixture.h"
#include "ProjectEdit.h"
#include "ProjectWindow.h"
#include "ScreenWindow.h"
#include "Settings.h"
#include "ScriptCheckCommand.h"
#include "MainWindow.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QtTest>

namespace {

// Every command with what it does for each kind of active window: no window,
// a project window on its diagram page, on its project source page, on a
// box's page, a text screen window and a dialog screen window. Effects are
// ";"-separated: "diagram:..." and "screen:..." are calls into the window,
// "[title]" a dialog shown, other texts a message box, and the observations
// "saved", "closed", "page=...", "text changed", "clipboard=...", "arranged",
// "pages written", "hint=Ed", "explorer", "checking" and "main closed".
struct TRoute {
    // The QAction's object name, looked up with findChild; the six cells that follow are in
    // kTargets order.
    const char *action;
    const char *none;
    const char *diagram;
    const char *source;
    const char *box;
    const char *textScreen;
    const char *dialogScreen;
};

// ALL fills all six cells, PROJECT the three project-window cells and SCREENS the two screen
// cells. So {"CloseWindowMenu", "", PROJECT(a), SCREENS(b)} is the name plus 1 + 3 + 2 cells.
#define ALL(x) x, x, x, x, x, x
#define PROJECT(x) x, x, x
#define SCREENS(x) x, x

// Exit with a changed project asks (its default answer saves), then closes
// every window; a designer runs its closing steps.
#define kExitProject "Save changes to DEMO.krv?;saved;diagram:design off;closed;main closed"
#define kExitScreen "screen:close;closed;main closed"
// Expected from every print command, because init() points the print server at a socket that does
// not exist.
#define kNoPrinter "ERROR. No default printer is configured. Set one up in the system's printer settings."

// Source and box pages hold "xalpha beta" with columns 7 to 11 selected, so Cut and Copy put
// "beta" on the clipboard. Undo changes the text because the typed "x" is the only undo step.
const TRoute kRoutes[] = {
    // File menu
    {"Nowyraport1", ALL("[New Script Project]")},
    {"Otwrz1", ALL("[Open]")},
    {"ImportScriptMenu", ALL("[Import Script]")},
    {"CloseWindowMenu", "", PROJECT("saved;diagram:design off;closed"), SCREENS("screen:close;closed")},
    {"WriteReportMenu", "", PROJECT("saved"), SCREENS("screen:save")},
    {"WriteReportAsMenu", "", PROJECT("[Save Project As]"), SCREENS("")},
    {"WriteTextFileMenu", "", "", "[Save File]", "[Save File]", SCREENS("")},
    {"WriteTextFileAsMenu", "", "", "[Save File]", "[Save File]", SCREENS("")},
    {"WriteUNIXFileMenu", "", PROJECT("[Save File]"), SCREENS("")},
    {"Zakocz1", "main closed", PROJECT(kExitProject), SCREENS(kExitScreen)},
    // Edit menu
    {"UndoMenu", "", "", "text changed", "text changed", SCREENS("")},
    // Nothing was undone: nothing to redo.
    {"RedoMenu", ALL("")},
    {"CutMenu", "", "diagram:cut", "text changed;clipboard=beta", "text changed;clipboard=beta", SCREENS("screen:cut")},
    {"CopyMenu", "", "diagram:copy", "clipboard=beta", "clipboard=beta", SCREENS("screen:copy")},
    {"PasteMenu", "", "diagram:paste", "text changed", "text changed", SCREENS("screen:paste")},
    {"DeleteMenu", "", "diagram:delete", "text changed", "text changed", SCREENS("screen:delete")},
    {"FindMenu", "", "", "[Find]", "[Find]", SCREENS("")},
    // Project menu
    {"ToggleMenu", "", "diagram:design on", "page=FormEdit;diagram:design on", "page=FormEdit;diagram:design on",
     SCREENS("screen:design on")},
    {"ReloadProjectMenu", ALL("Not implemented.")},
    {"ViewObjectList1", "", "diagram:objects", "page=FormEdit;diagram:objects", "page=FormEdit;diagram:objects",
     SCREENS("screen:objects")},
    {"ObjectExplorer1", "", PROJECT("explorer"), SCREENS("explorer")},
    {"PreviewScreenMenu", "", PROJECT(""), SCREENS("screen:preview")},
    {"GenerateTextMenu", "", PROJECT("diagram:design off;[Generate Text File(s) Project];diagram:design on"),
     SCREENS("")},
    {"SendReportToFTPServer1", "", PROJECT("[Save File]"), SCREENS("")},
    {"SaveSingleScriptMenu", "", PROJECT("[Save File]"), SCREENS("")},
    {"RunReport1", "", PROJECT("ERROR. Cannot run script program. Cannot start the shell program \"/nonexistent/sh\"."), SCREENS("")},
    {"RunOnHostMenu", "", PROJECT("Run on Host needs a host: set it in Project > Setup, SFTP."), SCREENS("")},
    {"CompileScript1", "", PROJECT("checking"), SCREENS("")},
    {"PrintSourceMenu", "", "", kNoPrinter, kNoPrinter, SCREENS("")},
    {"Ustawienia1", ALL("[Environment options]")},
    {"ProjectOptionsMenu", "", PROJECT("[Project Options]"), SCREENS("")},
    // Window, Tools and Help menus
    {"WindowCascadeMenu", "", PROJECT("arranged"), SCREENS("arranged")},
    {"WindowTileHorizontalMenu", "", PROJECT("arranged"), SCREENS("arranged")},
    {"WindowTileVerticalMenu", "", PROJECT("arranged"), SCREENS("arranged")},
    {"ObjectInspectorMenu", ALL("")},
    {"UndoHistoryMenu", ALL("")},
    {"TextEditorMenu", ALL("ERROR. Cannot open Editor Program.")},
    {"TerminalEmulatorMenu", ALL("ERROR. Cannot open Telnet Program.")},
    {"IndexMenu", ALL("")},
    {"Oprogramie1", ALL("[About]")},
    // Tool bars
    {"NewButton", ALL("[New Script Project]")},
    {"OpenButton", ALL("[Open]")},
    {"CloseButton", "main closed", PROJECT(kExitProject), SCREENS(kExitScreen)},
    {"SaveButton", ALL("")},
    {"PrintButton", "", "", kNoPrinter, kNoPrinter, SCREENS("")},
    {"FindButton", "", "", "[Find]", "[Find]", SCREENS("")},
    // Context menus
    {"Setup2", ALL("[Environment options]")},
    {"Setup1", ALL("[Environment options];hint=Ed")},
    {"EditLink1", "", "diagram:edit link", "", "", SCREENS("")},
    {"CreateLink2", "", "diagram:create link", "", "", SCREENS("")},
};

// Used as the data-row tags and as the target names that route() dispatches on.
const char *const kTargets[] = {"none", "diagram", "source", "box", "text screen", "dialog screen"};

// Installed through setDiagramMaker() as every project window's diagram; each hook only logs its
// name with a "diagram:" prefix.
class TFakeDiagram : public TDiagramHooks
{
public:
    explicit TFakeDiagram(QStringList *log) : m_log(log), m_widget(new QWidget) {}
    QWidget *widget() override { return m_widget; }
    void reload() override { add("reload"); }
    void setDesignMode(bool on) override { add(on ? "design on" : "design off"); }
    void windowActivated() override { add("activated"); }
    void createLink() override { add("create link"); }
    void editLink() override { add("edit link"); }
    void deleteSelection() override { add("delete"); }
    void cutSelection() override { add("cut"); }
    void copySelection() override { add("copy"); }
    void pasteSelection() override { add("paste"); }
    void viewObjectList() override { add("objects"); }

private:
    void add(const char *what) { *m_log << QStringLiteral("diagram:") + QLatin1String(what); }
    QStringList *m_log;
    QWidget *m_widget;
};

// A screen window of the given kind whose commands only log with a "screen:" prefix. Its base is
// built with null pointers and an empty string.
class TFakeScreen : public TScreenWindow
{
public:
    TFakeScreen(TKind kind, QStringList *log) : TScreenWindow(nullptr, nullptr, QString()), m_kind(kind), m_log(log) {}
    TKind screenKind() const override { return m_kind; }
    void cutSelection() override { add("cut"); }
    void copySelection() override { add("copy"); }
    void pasteSelection() override { add("paste"); }
    void deleteSelection() override { add("delete"); }
    void setDesignMode(bool on) override { add(on ? "design on" : "design off"); }
    void viewObjectList() override { add("objects"); }
    bool previewScreen() override
    {
        add("preview");
        return true;
    }

protected:
    // Save Project's part in the screen window itself.
    bool writeScreenCode() override
    {
        add("save");
        return true;
    }
    // Does nothing, so closing writes no layout.
    void storeLayout(TProfileFile &) const override {}
    // Accepts the close after logging it, so the subwindow really goes away and the test sees
    // "closed".
    void closeEvent(QCloseEvent *event) override
    {
        add("close");
        event->accept();
    }

private:
    void add(const char *what) { *m_log << QStringLiteral("screen:") + QLatin1String(what); }
    TKind m_kind;
    QStringList *m_log;
};

} // namespace

class TstCommandRouting : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void route_data();
    void route();
    void everyMenuCommandIsInTheTable();

private:
    std::unique_ptr<TMainWindowFixture> m_gui;
    QStringList m_log;
};

void TstCommandRouting::init()
{
    // No print server: Print Source reports the missing default printer.
    qputenv("CUPS_SERVER", "/nonexistent/korvalen-test-cups.sock");
    m_log.clear();
    // Every outside program points to a path that does not exist, which produces the Run, Editor
    // and Telnet errors in the table.
    m_gui = std::make_unique<TMainWindowFixture>(
        "[RunShell]\nProgram=/nonexistent/sh\nEmbedded=0\n[TxtEdit]\nTxtEditProg=/nonexistent/editor\n"
        "[Telnet]\nTelnetProg=/nonexistent/terminal\n");
    m_gui->main().setDiagramMaker([this](TProjectForm &) { return std::make_unique<TFakeDiagram>(&m_log); });
    // Object Explorer is seen only through this signal and is logged as "explorer".
    connect(&m_gui->main(), &TWindowMainForm::objectExplorerRequested, this,
            [this] { m_log << QStringLiteral("explorer"); });
}

void TstCommandRouting::cleanup()
{
    m_gui.reset();
}

void TstCommandRouting::route_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("effects");
    for (const TRoute &r : kRoutes) {
        const char *cells[] = {r.none, r.diagram, r.source, r.box, r.textScreen, r.dialogScreen};
        // Six cells per route, one for each entry of kTargets.
        for (int t = 0; t < 6; ++t) {
            QTest::addRow("%s / %s", r.action, kTargets[t])
                << QString::fromLatin1(r.action) << QString::fromLatin1(kTargets[t]) << QString::fromLatin1(cells[t]);
        }
    }
}

void TstCommandRouting::route()
{
    QFETCH(QString, action);
    QFETCH(QString, target);
    QFETCH(QString, effects);

    TProjectForm *form = nullptr;
    QPointer<TSourceEditor> editor;
    // Project targets open DEMO.krv and add a screen box, so that the ScreenPP1Tab box page
    // exists. Nothing in this setup saves the project.
    if (target == QLatin1String("diagram") || target == QLatin1String("source") || target == QLatin1String("box")) {
        form = m_gui->main().openProjectWindow(QStringLiteral("DEMO.krv"), TOpenMode::Project);
        QVERIFY(form);
        ProjectEdit::CreateBox(form->project(), TBoxKind::Screen, 150, 20, Settings::program().keys, true);
        form->syncPages();
        const QString page = target == QLatin1String("diagram") ? QStringLiteral("FormEdit")
                             : target == QLatin1String("source") ? QStringLiteral("SourceEdit")
                                                                  : QStringLiteral("ScreenPP1Tab");
        form->showPage(page);
        if (target != QLatin1String("diagram")) {
            // The user typed "x" before "alpha beta" and selected "beta".
            TEditorLineBuffer *buffer = form->activePageBuffer();
            buffer->setLines({QStringLiteral("alpha beta")});
            // Clearing the undo history before typing "x" makes the typed "x" the only step that
            // Undo can revert.
            buffer->forgetUndo();
            editor = form->activePageEditor();
            editor->insertAt(QStringLiteral("x"), 0, 0);
            editor->setSelection(0, 7, 0, 11);
        }
    } else if (target.endsWith(QLatin1String("screen"))) {
        auto kind = target == QLatin1String("text screen") ? TScreenWindow::TKind::TextScreen
                                                           : TScreenWindow::TKind::DialogScreen;
        m_gui->main().addChildWindow(new TFakeScreen(kind, &m_log));
    }
    if (QMdiSubWindow *sub = m_gui->main().mdiArea()->currentSubWindow())
        sub->setGeometry(13, 17, 333, 222);
    // "PASTED" marks the clipboard, so any command that writes to the clipboard is detected.
    QGuiApplication::clipboard()->setText(QStringLiteral("PASTED"));
    const QString textBefore = editor ? editor->text() : QString();
    const QString pageBefore = form ? form->activePageName() : QString();
    const int windowsBefore = int(m_gui->main().mdiArea()->subWindowList().size());
    const QString runTarget = m_gui->home().file(QStringLiteral("DEMO.krv.Source"));
    m_log.clear();
    m_gui->answers().clear();
    // Becomes null if the command closes the project window, which keeps the page check below from
    // using a deleted form.
    const QPointer<TProjectForm> alive = form;

    auto *a = m_gui->main().findChild<QAction *>(action);
    QVERIFY2(a, qPrintable(action));
    a->trigger();
    // Answers come from the event loop.
    QTest::qWait(50);

    // Calls logged by the fakes, plus the dialog titles and messages the answer queue met.
    QStringList seen = m_log + m_gui->answers().seen();
    if (QFileInfo::exists(m_gui->home().file(QStringLiteral("DEMO.krv"))))
        seen << QStringLiteral("saved");
    if (m_gui->main().mdiArea()->subWindowList().size() < windowsBefore)
        seen << QStringLiteral("closed");
    if (alive && alive->activePageName() != pageBefore)
        seen << QStringLiteral("page=") + alive->activePageName();
    if (editor && editor->text() != textBefore)
        seen << QStringLiteral("text changed");
    if (QGuiApplication::clipboard()->text() != QLatin1String("PASTED"))
        seen << QStringLiteral("clipboard=") + QGuiApplication::clipboard()->text();
    if (QMdiSubWindow *sub = m_gui->main().mdiArea()->currentSubWindow(); sub && sub->geometry() != QRect(13, 17, 333, 222))
        seen << QStringLiteral("arranged");
    if (QFileInfo::exists(runTarget))
        seen << QStringLiteral("pages written");
    if (m_gui->main().scriptCheck()->running() || m_gui->main().scriptCheck()->dock())
        seen << QStringLiteral("checking");
    if (m_gui->main().optionsPageHint() == QLatin1String("Ed"))
        seen << QStringLiteral("hint=Ed");
    if (!m_gui->main().isVisible())
        seen << QStringLiteral("main closed");

    // An empty cell must become an empty list, because splitting "" would give one empty string.
    QStringList expected = effects.isEmpty() ? QStringList() : effects.split(QLatin1Char(';'));
    seen.sort();
    expected.sort();
    QCOMPARE(seen, expected);
}

// Counts every named QAction that is neither a separator nor a submenu, leaving out the palette's
// widget-kind menu. Each must have a row in the table, and when no two actions share a name, equal
// counts also mean the table has no row without a matching action.
void TstCommandRouting::everyMenuCommandIsInTheTable()
{
    QSet<QString> routed;
    for (const TRoute &r : kRoutes)
        routed.insert(QString::fromLatin1(r.action));
    const QList<QAction *> actions = m_gui->main().findChildren<QAction *>();
    int commands = 0;
    for (QAction *a : actions) {
        if (a->objectName().isEmpty() || a->isSeparator() || a->menu())
            continue;
        // The palette's drop-down chooses a widget kind; it runs no command.
        if (a->parent() && a->parent()->objectName() == QLatin1String("MoreWidgetsMenu"))
            continue;
        ++commands;
        QVERIFY2(routed.contains(a->objectName()), qPrintable(a->objectName()));
    }
    QCOMPARE(commands, int(routed.size()));
}

QTEST_MAIN(TstCommandRouting)
#include "tst_commandrouting.moc"
