/*
 * Builds the main window: an MDI area for project and screen windows, a menu bar and tool bars
 * generated from the tables below, three palettes of element buttons in one exclusive group, and a
 * status strip used for progress. Each menu item and tool button is wired by name through
 * handlerFor to one of the Click methods, and runCommand calls it inside guarded, so an engine
 * error becomes a message box. The commands act on the active child and tell a TProjectForm from a
 * TScreenWindow by qobject_cast. The palettes report the pressed element through the
 * pressedPalette getters, and releasePalette returns them to their arrow.
 */
#include "WindowMain.h"

#include "About.h"
#include "DataUnit.h"
#include "EditorLineBuffer.h"
#include "EnvirOpt.h"
#include "ExternalPrograms.h"
#include "FindDialog.h"
#include "Icons.h"
#include "KrvError.h"
#include "Messages.h"
#include "NowyraportFrm.h"
#include "PrintSource.h"
#include "ProjectFrm.h"
#include "ScreenWindow.h"
#include "SendFileToFtp.h"
#include "Settings.h"
#include "SourceEditor.h"

#include <QApplication>
#include <Qsci/qscilexer.h>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFileDialog>
#include <QLabel>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMetaMethod>
#include <QProgressBar>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <exception>

namespace {

// One menu bar entry. Consecutive rows with the same menu title share one menu; name is both the
// action's object name and the key handlerFor looks up; a hidden item keeps a working shortcut.
struct TMenuItemDef {
    const char *menu;
    const char *text;
    const char *shortcut;
    const char *name;
    bool separatorAfter;
    bool hidden;
};

// The menu bar, in order. Handlers are connected by name ("<name>Click").
const TMenuItemDef kMenuItems[] = {
    {"&File", "New Script Project", "Ctrl+N", "Nowyraport1", false, false},
    {"&File", "Open Script Project", "Ctrl+O", "Otwrz1", false, false},
    {"&File", "Close Window", "Ctrl+F4", "CloseWindowMenu", true, false},
    {"&File", "Save Project", "Ctrl+S", "WriteReportMenu", false, false},
    {"&File", "Save Project As...", nullptr, "WriteReportAsMenu", true, false},
    {"&File", "Save File", "Ctrl+T", "WriteTextFileMenu", false, false},
    {"&File", "Save File As...", nullptr, "WriteTextFileAsMenu", false, false},
    {"&File", "Save As UNIX File", "Ctrl+U", "WriteUNIXFileMenu", true, false},
    {"&File", "E&xit", "Alt+F4", "Zakocz1", false, false},
    {"&Edit", "Undo", "Ctrl+Z", "UndoMenu", true, false},
    {"&Edit", "Cut", "Ctrl+X", "CutMenu", false, false},
    {"&Edit", "Copy", "Ctrl+C", "CopyMenu", false, false},
    {"&Edit", "Paste", "Ctrl+V", "PasteMenu", false, false},
    {"&Edit", "Delete", "Ctrl+Del", "DeleteMenu", true, false},
    {"&Edit", "Find", "Ctrl+F", "FindMenu", false, false},
    {"P&roject", "Toggle Form/Source", "F12", "ToggleMenu", false, false},
    {"P&roject", "Reload Project", "F5", "ReloadProjectMenu", true, true},
    {"P&roject", "View Object List", "F11", "ViewObjectList1", false, false},
    {"P&roject", "Object Explorer", nullptr, "ObjectExplorer1", true, false},
    {"P&roject", "Generate Text File(s) Project", "F9", "GenerateTextMenu", false, false},
    {"P&roject", "Send File to FTP Server", "Shift+F9", "SendReportToFTPServer1", false, false},
    {"P&roject", "Run Script", "Alt+F9", "RunReport1", false, false},
    {"P&roject", "Compile Script", nullptr, "CompileScript1", true, false},
    {"P&roject", "Print Source", "Ctrl+P", "PrintSourceMenu", true, false},
    {"P&roject", "Setup", nullptr, "Ustawienia1", false, false},
    {"&Window", "Window Cascade", nullptr, "WindowCascadeMenu", false, false},
    {"&Window", "Window Tile Horizontal", nullptr, "WindowTileHorizontalMenu", false, false},
    {"&Window", "Window Tile Vertical", nullptr, "WindowTileVerticalMenu", false, false},
    {"&Tools", "Text Editor", nullptr, "TextEditorMenu", false, false},
    {"&Tools", "Terminal Emulator", nullptr, "TerminalEmulatorMenu", false, false},
    {"Help", "Index", nullptr, "IndexMenu", true, false},
    {"Help", "About...", nullptr, "Oprogramie1", false, false},
};

// One tool button. Rows with the same bar title share one tool bar, and handler is the handlerFor
// key, so a button runs the same command as its menu item: NewButton runs Nowyraport1.
struct TToolItemDef {
    const char *bar;
    const char *name;
    const char *hint;
    Icons::TPicture picture;
    const char *handler;
    bool separatorAfter;
};

// The FindButton row has an empty hint, so that button shows no tooltip or status tip.
const TToolItemDef kToolItems[] = {
    {"Main Tool Bar", "NewButton", "New Report", Icons::TPicture::New, "Nowyraport1", false},
    {"Main Tool Bar", "OpenButton", "Open Report", Icons::TPicture::Open, "Otwrz1", true},
    {"Main Tool Bar", "CloseButton", "Close Application", Icons::TPicture::Close, "Zakocz1", false},
    {"Edit Tool Bar", "SaveButton", "Save Source", Icons::TPicture::Save, "SaveButton", false},
    {"Edit Tool Bar", "PrintButton", "Print Source", Icons::TPicture::Print, "PrintSourceMenu", false},
    {"Edit Tool Bar", "FindButton", "", Icons::TPicture::Find, "FindMenu", false},
};

// Commands catch the engine's failures at their boundary.
template <typename F>
void guarded(QWidget *parent, F &&f)
{
    // A TKrvError shows its own message; any other std::exception shows its what() text, decoded
    // from the local 8-bit encoding.
    try {
        f();
    } catch (const TKrvError &e) {
        Messages::show(parent, e.message());
    } catch (const std::exception &e) {
        Messages::show(parent, QString::fromLocal8Bit(e.what()));
    }
}

// Scope guard for the hourglass: the override cursor is restored when the object goes, whether the
// scope ends by return or by exception.
class TWaitCursor
{
public:
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

namespace {

using P = TWindowMainForm::TPalette;

// One palette button. Its index in kPaletteButtons is its id in the button group, and
// pressedButton maps a checked id back to this row.
struct TPaletteButtonDef {
    P palette;
    const char *hint;
    const char *prototype;
    const char *className;
    int tag;
    Icons::TPicture picture;
};

// The buttons of the three palettes after their arrows: hint, prototype and
// the class and tag of the element the prototype makes.
const TPaletteButtonDef kPaletteButtons[] = {
    {P::Project, "Screen", "Dpst_TScreenPP", "TScreenPP", 0, Icons::TPicture::ScreenBox},
    {P::Project, "Screen Dialog", "Dpst_TScreenDialogPP", "TScreenDialogPP", 1, Icons::TPicture::DialogBox},
    {P::Project, "Function", "Dpst_TFunctionPP", "TFunctionPP", 0, Icons::TPicture::FunctionBox},
    {P::TextScreen, "Label", "Dpst_TmText", "TmText", 0, Icons::TPicture::Label},
    {P::TextScreen, "Read Field", "Dpst_TmTextX", "TmText", 1, Icons::TPicture::ReadField},
    {P::DialogScreen, "", "Dpst_TMenuDialog", "TMenuDialog", 0, Icons::TPicture::MenuDialog},
    {P::DialogScreen, "", "Dpst_TCheckListDialog", "TCheckListDialog", 0, Icons::TPicture::CheckListDialog},
    {P::DialogScreen, "", "Dpst_TRadioBoxDialog", "TRadioBoxDialog", 0, Icons::TPicture::RadioBoxDialog},
    {P::DialogScreen, "Text Box Dialog", "Dpst_TTextBoxDialog", "TTextBoxDialog", 0, Icons::TPicture::TextBoxDialog},
    {P::DialogScreen, "Yes/No Dialog", "Dpst_TYesNoDialog", "TYesNoDialog", 0, Icons::TPicture::YesNoDialog},
    {P::DialogScreen, "Message Dialog", "Dpst_TMsgDialog", "TMsgDialog", 0, Icons::TPicture::MsgDialog},
    {P::DialogScreen, "Info Box", "Dpst_TInfoDialog", "TInfoDialog", 0, Icons::TPicture::InfoDialog},
};
// Element ids run from 0 to this count minus one, which pressedButton uses to tell elements from
// arrows.
constexpr int kPaletteButtonCount = int(sizeof(kPaletteButtons) / sizeof(kPaletteButtons[0]));
// Button group ids of the three arrows.
constexpr int kArrowId = 1000;

// Indexed by the palette number p in createPalettes, the same number each button row's
// int(palette) is compared with, so this order has to match TPalette's.
const char *kPaletteNames[] = {"Project Palette", "Text Screen Palette", "Dialog Screen Palette"};

} // namespace

TWindowMainForm::TWindowMainForm(QWidget *parent)
    : QMainWindow(parent)
    , m_mdi(new QMdiArea(this))
{
    setObjectName(QStringLiteral("WindowMainForm"));
    setWindowTitle(QStringLiteral("Korvalen ver. 1.0 b3"));
    m_mdi->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(m_mdi);
    // Activation of a sub-window leads to formActivate on project windows; see subWindowActivated.
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &TWindowMainForm::subWindowActivated);
    // createPopupMenus finds the Edit actions by object name, so it has to run after createMenus.
    createMenus();
    createPopupMenus();
    createToolBars();
    createPalettes();
    createStatusStrip();

    m_explorerOpen = false;
    setPaletteEnabled(TPalette::Project, false);
    // An unreadable settings file leaves the defaults.
    guarded(this, [] { Settings::LoadStartupSettings(Settings::program()); });
    // The stored left and top are applied here, but showEvent re-centres the window on its first
    // show, so in the end only the size is kept.
    applyStoredPlacement();
}

TWindowMainForm::~TWindowMainForm() = default;

// Maps a handler name to its member function through a table built on first call. An unknown name
// yields a null pointer, which asserts in debug builds; in release the action is still connected,
// and runCommand ignores it.
TWindowMainForm::THandler TWindowMainForm::handlerFor(const QString &name)
{
    static const QHash<QString, THandler> handlers = {
        {QStringLiteral("Nowyraport1"), &TWindowMainForm::Nowyraport1Click},
        {QStringLiteral("Otwrz1"), &TWindowMainForm::Otwrz1Click},
        {QStringLiteral("CloseWindowMenu"), &TWindowMainForm::CloseWindowMenuClick},
        {QStringLiteral("WriteReportMenu"), &TWindowMainForm::WriteReportMenuClick},
        {QStringLiteral("WriteReportAsMenu"), &TWindowMainForm::WriteReportAsMenuClick},
        {QStringLiteral("WriteTextFileMenu"), &TWindowMainForm::WriteTextFileMenuClick},
        {QStringLiteral("WriteTextFileAsMenu"), &TWindowMainForm::WriteTextFileAsMenuClick},
        {QStringLiteral("WriteUNIXFileMenu"), &TWindowMainForm::WriteUNIXFileMenuClick},
        {QStringLiteral("Zakocz1"), &TWindowMainForm::Zakocz1Click},
        {QStringLiteral("UndoMenu"), &TWindowMainForm::UndoMenuClick},
        {QStringLiteral("CutMenu"), &TWindowMainForm::CutMenuClick},
        {QStringLiteral("CopyMenu"), &TWindowMainForm::CopyMenuClick},
        {QStringLiteral("PasteMenu"), &TWindowMainForm::PasteMenuClick},
        {QStringLiteral("DeleteMenu"), &TWindowMainForm::DeleteMenuClick},
        {QStringLiteral("FindMenu"), &TWindowMainForm::FindMenuClick},
        {QStringLiteral("ToggleMenu"), &TWindowMainForm::ToggleMenuClick},
        {QStringLiteral("ReloadProjectMenu"), &TWindowMainForm::ReloadProjectMenuClick},
        {QStringLiteral("ViewObjectList1"), &TWindowMainForm::ViewObjectList1Click},
        {QStringLiteral("ObjectExplorer1"), &TWindowMainForm::ObjectExplorer1Click},
        {QStringLiteral("GenerateTextMenu"), &TWindowMainForm::GenerateTextMenuClick},
        {QStringLiteral("SendReportToFTPServer1"), &TWindowMainForm::SendReportToFTPServer1Click},
        {QStringLiteral("RunReport1"), &TWindowMainForm::RunReport1Click},
        {QStringLiteral("CompileScript1"), &TWindowMainForm::CompileScript1Click},
        {QStringLiteral("PrintSourceMenu"), &TWindowMainForm::PrintSourceMenuClick},
        {QStringLiteral("Ustawienia1"), &TWindowMainForm::Ustawienia1Click},
        {QStringLiteral("Setup1"), &TWindowMainForm::Setup1Click},
        {QStringLiteral("Setup2"), &TWindowMainForm::Setup2Click},
        {QStringLiteral("EditLink1"), &TWindowMainForm::EditLink1Click},
        {QStringLiteral("CreateLink2"), &TWindowMainForm::CreateLink2Click},
        {QStringLiteral("WindowCascadeMenu"), &TWindowMainForm::WindowCascadeMenuClick},
        {QStringLiteral("WindowTileHorizontalMenu"), &TWindowMainForm::WindowTileHorizontalMenuClick},
        {QStringLiteral("WindowTileVerticalMenu"), &TWindowMainForm::WindowTileVerticalMenuClick},
        {QStringLiteral("TextEditorMenu"), &TWindowMainForm::TextEditorMenuClick},
        {QStringLiteral("TerminalEmulatorMenu"), &TWindowMainForm::TerminalEmulatorMenuClick},
        {QStringLiteral("Oprogramie1"), &TWindowMainForm::Oprogramie1Click},
        {QStringLiteral("SaveButton"), &TWindowMainForm::SaveButtonClick},
        {QStringLiteral("IndexMenu"), &TWindowMainForm::IndexMenuClick},
    };
    const THandler h = handlers.value(name);
    Q_ASSERT(h);
    return h;
}

void TWindowMainForm::runCommand(THandler handler)
{
    if (handler)
        guarded(this, [&] { (this->*handler)(); });
}

void TWindowMainForm::createMenus()
{
    QMenu *menu = nullptr;
    for (const TMenuItemDef &def : kMenuItems) {
        const QString title = QString::fromLatin1(def.menu);
        // A new menu starts whenever the title changes, so the items of one menu must be adjacent
        // in kMenuItems; a title repeated later would open a second menu of that name.
        if (!menu || menu->title() != title) {
            menu = menuBar()->addMenu(title);
            // The mnemonic is dropped from the object name: "&File" gives "FileMenu".
            menu->setObjectName(QString(title).remove(QLatin1Char('&')) + QStringLiteral("Menu"));
            // The connect after the loop relies on the table containing a &Window menu, since
            // m_windowMenu is set only here.
            if (title == QLatin1String("&Window"))
                m_windowMenu = menu;
        }
        QAction *a = menu->addAction(QString::fromLatin1(def.text));
        a->setObjectName(QString::fromLatin1(def.name));
        if (def.shortcut)
            a->setShortcut(QKeySequence(QString::fromLatin1(def.shortcut)));
        // The handler is looked up once while building and captured by value, so triggering does
        // no lookup.
        const THandler handler = handlerFor(a->objectName());
        connect(a, &QAction::triggered, this, [this, handler] { runCommand(handler); });
        if (def.hidden) {
            // A hidden item's shortcut still works.
            a->setVisible(false);
            // Qt disables the shortcuts of invisible actions, so a QShortcut on the main window
            // takes the key and triggers the action.
            auto *key = new QShortcut(a->shortcut(), this);
            connect(key, &QShortcut::activated, a, &QAction::trigger);
        }
        if (def.separatorAfter)
            menu->addSeparator();
        // Only menu bar actions are collected here, so popup-only commands are not in
        // menuShortcuts.
        m_menuActions.append(a);
    }
    connect(m_windowMenu, &QMenu::aboutToShow, this, &TWindowMainForm::fillWindowMenu);
}

void TWindowMainForm::createPopupMenus()
{
    // findChild searches every descendant of the main window by object name and returns the first
    // match.
    auto action = [this](const char *name) { return findChild<QAction *>(QString::fromLatin1(name)); };
    auto addCommand = [this](QMenu *menu, const QString &text, const char *name) {
        QAction *a = menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        const THandler handler = handlerFor(a->objectName());
        connect(a, &QAction::triggered, this, [this, handler] { runCommand(handler); });
        return a;
    };
    // Undo to Find are the Edit menu's own commands, shortcuts included.
    auto addEditItems = [&](QMenu *menu) {
        menu->addAction(action("UndoMenu"));
        menu->addSeparator();
        for (const char *name : {"CutMenu", "CopyMenu", "PasteMenu", "DeleteMenu"})
            menu->addAction(action(name));
        menu->addSeparator();
        menu->addAction(action("FindMenu"));
        menu->addSeparator();
    };
    // The diagram popup holds the Edit items, Setup through Setup2, and a Links submenu. The
    // editor popup holds the same Edit items and Setup1, which opens the options on the syntax
    // colours page.
    m_popupRaport = new QMenu(this);
    m_popupRaport->setObjectName(QStringLiteral("PopupMenuRaport"));
    addEditItems(m_popupRaport);
    addCommand(m_popupRaport, QStringLiteral("Setup"), "Setup2");
    m_popupRaport->addSeparator();
    QMenu *links = m_popupRaport->addMenu(QStringLiteral("Links"));
    links->setObjectName(QStringLiteral("Links1"));
    addCommand(links, QStringLiteral("Edit Link"), "EditLink1");
    addCommand(links, QStringLiteral("Create Link"), "CreateLink2");

    m_popupEditor = new QMenu(this);
    m_popupEditor->setObjectName(QStringLiteral("PopupMenuEditor"));
    addEditItems(m_popupEditor);
    addCommand(m_popupEditor, QStringLiteral("Setup"), "Setup1");
}

void TWindowMainForm::createToolBars()
{
    QToolBar *bar = nullptr;
    for (const TToolItemDef &def : kToolItems) {
        const QString title = QString::fromLatin1(def.bar);
        // Bars are grouped like menus: consecutive rows with the same title share one bar.
        if (!bar || bar->windowTitle() != title) {
            bar = addToolBar(title);
            // Spaces are dropped from the object name: "Main Tool Bar" gives "MainToolBar".
            bar->setObjectName(QString(title).remove(QLatin1Char(' ')));
        }
        // The button shows only its icon; the hint serves as tooltip and status tip.
        QAction *a = bar->addAction(Icons::icon(def.picture), QString());
        a->setObjectName(QString::fromLatin1(def.name));
        a->setToolTip(QString::fromLatin1(def.hint));
        a->setStatusTip(QString::fromLatin1(def.hint));
        // The lookup uses def.handler, not def.name, so a button can share the handler of a menu
        // item.
        const THandler handler = handlerFor(QString::fromLatin1(def.handler));
        connect(a, &QAction::triggered, this, [this, handler] { runCommand(handler); });
        if (def.separatorAfter)
            bar->addSeparator();
    }
}

void TWindowMainForm::createPalettes()
{
    // One exclusive group spans all three bars, so checking a button on any palette unchecks
    // whatever was checked on the others.
    m_paletteGroup = new QButtonGroup(this);
    m_paletteGroup->setExclusive(true);
    for (int p = 0; p < 3; ++p) {
        auto *bar = new QToolBar(QString::fromLatin1(kPaletteNames[p]), this);
        bar->setObjectName(QString::fromLatin1(kPaletteNames[p]).remove(QLatin1Char(' ')));
        addToolBar(bar);
        auto addButton = [&](const QString &hint, Icons::TPicture picture, int id, const QString &name) {
            auto *b = new QToolButton(bar);
            b->setObjectName(name);
            b->setIcon(Icons::icon(picture));
            b->setToolTip(hint);
            b->setCheckable(true);
            b->setAutoRaise(true);
            bar->addWidget(b);
            m_paletteGroup->addButton(b, id);
        };
        // Each bar starts with its arrow, whose id is kArrowId + p (1000, 1001 or 1002). These ids
        // lie above every element index, so they never collide with a table row.
        addButton(QString(), Icons::TPicture::Arrow, kArrowId + p, QStringLiteral("Arrow%1").arg(p + 1));
        for (int i = 0; i < kPaletteButtonCount; ++i) {
            if (int(kPaletteButtons[i].palette) == p)
                addButton(QString::fromLatin1(kPaletteButtons[i].hint), kPaletteButtons[i].picture, i,
                          QString::fromLatin1(kPaletteButtons[i].prototype).mid(5) + QStringLiteral("Button"));
        }
        // Every palette starts disabled; setPaletteEnabled turns one on.
        bar->setEnabled(false);
        m_palettes[p] = bar;
    }
    // Id kArrowId is the first palette's arrow, so at start no element is pressed and
    // pressedButton returns -1.
    m_paletteGroup->button(kArrowId)->setChecked(true);
    // idToggled fires both for the button losing its check and for the one gaining it. Only the
    // gaining one emits, so one press gives one paletteChanged.
    connect(m_paletteGroup, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            Q_EMIT paletteChanged();
    });
}

void TWindowMainForm::createStatusStrip()
{
    m_statusLabel = new QLabel(this);
    m_statusLabel->setObjectName(QStringLiteral("StatusLabel"));
    m_statusLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar"));
    m_progress->setRange(0, 100);
    m_progress->setMaximumWidth(200);
    // The label gets stretch 1 and takes the free width, leaving the progress bar at its 200-pixel
    // maximum on the right.
    statusBar()->addPermanentWidget(m_statusLabel, 1);
    statusBar()->addPermanentWidget(m_progress);
    // The strip stays hidden until beginProgress shows it, and endProgress hides it again.
    statusBar()->hide();
}

QList<QKeySequence> TWindowMainForm::menuShortcuts() const
{
    QList<QKeySequence> keys;
    // Hidden menu items are included, since their shortcuts still work through the QShortcut made
    // in createMenus.
    for (const QAction *a : m_menuActions) {
        if (!a->shortcut().isEmpty())
            keys << a->shortcut();
    }
    return keys;
}

void TWindowMainForm::applyStoredPlacement()
{
    const TSettings &s = Settings::program();
    resize(s.mainWidth, s.mainHeight);
    move(s.mainLeft, s.mainTop);
}

void TWindowMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The centring happens on the first show only; later shows keep the window where the user left
    // it.
    if (m_centred)
        return;
    m_centred = true;
    // Centred on the screen with the stored size.
    if (QScreen *s = screen()) {
        // frameGeometry includes the title bar and borders, so the whole window is centred, not
        // just its client area.
        QRect r(QPoint(0, 0), frameGeometry().size());
        r.moveCenter(s->availableGeometry().center());
        move(r.topLeft());
    }
}

void TWindowMainForm::closeEvent(QCloseEvent *event)
{
    // Only the placement is stored; open child windows are discarded.
    guarded(this, [&] { Settings::SaveMainWindowPlacement(y(), x(), width(), height()); });
    // The close is accepted even when the save fails; guarded only shows the message.
    event->accept();
    // The program's own tool windows (inspectors, explorer) go with it;
    // left visible they would keep the program running with no main window.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w != this && w->isVisible())
            w->hide();
    }
}

// ---- child windows ---------------------------------------------------------

QMdiSubWindow *TWindowMainForm::addChildWindow(QWidget *w)
{
    QMdiSubWindow *sub = m_mdi->addSubWindow(w);
    // Closing the sub-window deletes it, and the wrapped form with it as its child.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowIcon(Icons::icon(qobject_cast<TProjectForm *>(w) ? Icons::TPicture::Project
                                                                    : Icons::TPicture::Document));
    sub->show();
    m_mdi->setActiveSubWindow(sub);
    return sub;
}

QWidget *TWindowMainForm::activeChild() const
{
    // currentSubWindow still returns the last active sub-window while focus is in a menu or tool
    // bar, so menu commands find their target.
    QMdiSubWindow *sub = m_mdi->currentSubWindow();
    return sub ? sub->widget() : nullptr;
}

TProjectForm *TWindowMainForm::activeProjectForm() const
{
    return qobject_cast<TProjectForm *>(activeChild());
}

TScreenWindow *TWindowMainForm::activeScreenWindow() const
{
    return qobject_cast<TScreenWindow *>(activeChild());
}

QList<TProjectForm *> TWindowMainForm::projectWindows() const
{
    QList<TProjectForm *> out;
    // Creation order makes the list stable, whatever window is active.
    for (QMdiSubWindow *sub : m_mdi->subWindowList(QMdiArea::CreationOrder)) {
        if (auto *f = qobject_cast<TProjectForm *>(sub->widget()))
            out << f;
    }
    return out;
}

TProjectForm *TWindowMainForm::openProjectWindow(const QString &path, TOpenMode mode)
{
    TWaitCursor wait;
    auto *form = new TProjectForm(this);
    // The page is chosen before the file is read: the diagram for a project, the source for plain
    // text.
    form->showPage(mode == TOpenMode::Project ? ProjectNames::DiagramPage : ProjectNames::SourcePage);
    if (!form->openProject(path, mode)) {
        // The form is not yet in the MDI area, so it is deleted directly and the caller gets
        // nullptr.
        delete form;
        return nullptr;
    }
    addChildWindow(form);
    // applyPlacement runs once the form sits in its sub-window.
    form->applyPlacement();
    return form;
}

TProjectForm *TWindowMainForm::openFile(const QString &path)
{
    // Any path that IsProjectFileName rejects is opened as a plain text file.
    return openProjectWindow(path, ProjectFile::IsProjectFileName(path) ? TOpenMode::Project : TOpenMode::Text);
}

void TWindowMainForm::subWindowActivated(QMdiSubWindow *sub)
{
    // Null arrives when no sub-window is active. Activating the same sub-window again is ignored,
    // so formActivate runs once per change of window.
    if (!sub || sub == m_lastActive)
        return;
    m_lastActive = sub;
    if (auto *form = qobject_cast<TProjectForm *>(sub->widget()))
        form->formActivate();
}

void TWindowMainForm::fillWindowMenu()
{
    // The list is rebuilt each time the menu opens. The previous entries and their separator are
    // deleted first, which leaves the fixed Window items.
    for (QAction *a : std::as_const(m_windowListActions))
        delete a;
    m_windowListActions.clear();
    const QList<QMdiSubWindow *> subs = m_mdi->subWindowList();
    if (subs.isEmpty())
        return;
    m_windowListActions << m_windowMenu->addSeparator();
    int n = 0;
    for (QMdiSubWindow *sub : subs) {
        // Entries are numbered from 1 with the number as mnemonic, in the area's current list
        // order.
        QAction *a = m_windowMenu->addAction(QStringLiteral("&%1 %2").arg(++n).arg(sub->windowTitle()));
        a->setCheckable(true);
        a->setChecked(sub == m_mdi->currentSubWindow());
        // The QPointer makes the action do nothing if its sub-window has been closed in the
        // meantime.
        connect(a, &QAction::triggered, this, [this, sub = QPointer<QMdiSubWindow>(sub)] {
            if (sub)
                m_mdi->setActiveSubWindow(sub);
        });
        m_windowListActions << a;
    }
}

void TWindowMainForm::tile(Qt::Orientation orientation)
{
    QList<QMdiSubWindow *> subs;
    for (QMdiSubWindow *sub : m_mdi->subWindowList()) {
        // Hidden and minimised windows are left out and keep their place.
        if (sub->isVisible() && !sub->isMinimized())
            subs << sub;
    }
    if (subs.isEmpty())
        return;
    const QRect area = m_mdi->viewport()->rect();
    const int n = int(subs.size());
    for (int i = 0; i < n; ++i) {
        // showNormal restores a maximised window before its geometry is set.
        subs[i]->showNormal();
        // Each takes an equal share; the last one the remainder.
        if (orientation == Qt::Horizontal) {
            // Horizontal stacks the windows top to bottom. A 100-pixel-high area with 3 windows
            // gives heights 33, 33 and 34 at y 0, 33 and 66.
            const int h = area.height() / n;
            subs[i]->setGeometry(0, i * h, area.width(), i == n - 1 ? area.height() - i * h : h);
        } else {
            // Vertical sets them side by side. A 250-pixel-wide area with 4 windows gives widths
            // 62, 62, 62 and 64 at x 0, 62, 124 and 186.
            const int w = area.width() / n;
            subs[i]->setGeometry(i * w, 0, i == n - 1 ? area.width() - i * w : w, area.height());
        }
    }
}

// ---- palettes and status strip ---------------------------------------------

int TWindowMainForm::pressedButton() const
{
    // checkedId is -1 when nothing is checked and 1000 or more for an arrow; both give -1, so only
    // an element's table index comes back.
    const int id = m_paletteGroup->checkedId();
    return id >= 0 && id < kPaletteButtonCount ? id : -1;
}

QString TWindowMainForm::pressedPaletteClass() const
{
    const int i = pressedButton();
    // No pressed element gives an empty class name.
    return i < 0 ? QString() : QString::fromLatin1(kPaletteButtons[i].className);
}

QString TWindowMainForm::pressedPalettePrototype() const
{
    const int i = pressedButton();
    // No pressed element gives an empty prototype.
    return i < 0 ? QString() : QString::fromLatin1(kPaletteButtons[i].prototype);
}

int TWindowMainForm::pressedPaletteTag() const
{
    const int i = pressedButton();
    // No pressed element gives tag 0, the same tag several elements carry, so callers should test
    // pressedButton or the class first.
    return i < 0 ? 0 : kPaletteButtons[i].tag;
}

void TWindowMainForm::releasePalette()
{
    const int i = pressedButton();
    // Checking the arrow of the pressed element's own palette unchecks the element through the
    // exclusive group. With an arrow already checked, nothing changes.
    const int palette = i < 0 ? 0 : int(kPaletteButtons[i].palette);
    if (i >= 0)
        m_paletteGroup->button(kArrowId + palette)->setChecked(true);
}

void TWindowMainForm::setPaletteEnabled(TPalette palette, bool on)
{
    // m_palettes is indexed by int(palette), so only the three TPalette values are valid.
    m_palettes[int(palette)]->setEnabled(on);
}

bool TWindowMainForm::isPaletteEnabled(TPalette palette) const
{
    return m_palettes[int(palette)]->isEnabled();
}

void TWindowMainForm::setPaletteVisible(TPalette palette, bool on)
{
    m_palettes[int(palette)]->setVisible(on);
}

QToolBar *TWindowMainForm::paletteBar(TPalette palette) const
{
    return m_palettes[int(palette)];
}

void TWindowMainForm::beginProgress(int maximum)
{
    m_statusLabel->clear();
    // A negative maximum is clamped to 0, and a range of 0 to 0 makes QProgressBar show its busy
    // indicator.
    m_progress->setRange(0, qMax(0, maximum));
    m_progress->setValue(0);
    statusBar()->show();
    // repaint paints at once, so the strip shows even while the caller does its work synchronously
    // before endProgress, as sendFileToFtpServer does.
    statusBar()->repaint();
}

void TWindowMainForm::setProgress(int position, int maximum)
{
    // The maximum changes only when it differs. The position is clamped into 0 to maximum, so
    // position 12 of 10 shows 10.
    if (m_progress->maximum() != maximum)
        m_progress->setMaximum(qMax(0, maximum));
    m_progress->setValue(qBound(0, position, m_progress->maximum()));
    m_progress->repaint();
}

void TWindowMainForm::stepProgress()
{
    // Advances by one within the current range; at the maximum the value stays there.
    setProgress(m_progress->value() + 1, m_progress->maximum());
}

void TWindowMainForm::setStatusText(const QString &text)
{
    m_statusLabel->setText(text);
    m_statusLabel->repaint();
}

void TWindowMainForm::endProgress()
{
    // Hiding the strip also hides the label; its text stays until beginProgress clears it.
    statusBar()->hide();
}

// ---- commands: File --------------------------------------------------------

void TWindowMainForm::Nowyraport1Click()
{
    QString name;
    {
        // The dialog lives in an inner scope, so it is closed and destroyed before the project
        // window opens.
        TNowyRaportForm dialog(this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        name = dialog.projectName();
    }
    if (name.isEmpty()) {
        Messages::show(this, Messages::EmptyName);
        return;
    }
    // The name typed in the dialog becomes a project file name through projectFileName before
    // opening.
    openProjectWindow(TNowyRaportForm::projectFileName(name), TOpenMode::Project);
}

void TWindowMainForm::Otwrz1Click()
{
    // The file dialog is a shared object from TDataUnit, reused, not created for each call.
    QFileDialog *dialog = TDataUnit::instance()->openDialog();
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return;
    const QString path = dialog->selectedFiles().constFirst();
    if (!path.isEmpty())
        openFile(path);
}

void TWindowMainForm::CloseWindowMenuClick()
{
    QMdiSubWindow *sub = m_mdi->currentSubWindow();
    if (!sub)
        return;
    // A project is saved before its window closes, and a screen window closes without a save here;
    // any other kind of child stays open.
    if (auto *form = activeProjectForm()) {
        form->saveProject();
        sub->close();
    } else if (activeScreenWindow()) {
        sub->close();
    }
}

void TWindowMainForm::WriteReportMenuClick()
{
    // A project window takes precedence; a screen window saves its screen instead.
    if (auto *form = activeProjectForm())
        form->saveProject();
    else if (auto *screen = activeScreenWindow())
        screen->saveScreen();
}

void TWindowMainForm::WriteReportAsMenuClick()
{
    // Save As applies only to project windows; with a screen window active it does nothing.
    auto *form = activeProjectForm();
    if (!form)
        return;
    QFileDialog *dialog = TDataUnit::instance()->projectSaveDialog();
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return;
    const QString path = dialog->selectedFiles().constFirst();
    if (!path.isEmpty())
        form->saveProjectAs(path);
}

QString TWindowMainForm::askTextFile()
{
    // An empty string means the dialog was cancelled, and every caller treats it as "do nothing".
    QFileDialog *dialog = TDataUnit::instance()->textSaveDialog();
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return QString();
    return dialog->selectedFiles().constFirst();
}

void TWindowMainForm::WriteTextFileMenuClick()
{
    auto *form = activeProjectForm();
    if (!form)
        return;
    const QString path = askTextFile();
    if (!path.isEmpty())
        form->savePageText(path);
}

void TWindowMainForm::WriteTextFileAsMenuClick()
{
    // Save File and Save File As behave alike: both ask for a path every time.
    WriteTextFileMenuClick();
}

void TWindowMainForm::WriteUNIXFileMenuClick()
{
    auto *form = activeProjectForm();
    if (!form)
        return;
    // The same text-file dialog as Save File; writeUnixFile writes the page to the chosen path
    // instead of savePageText.
    const QString path = askTextFile();
    if (!path.isEmpty())
        form->writeUnixFile(path);
}

void TWindowMainForm::Zakocz1Click()
{
    // close() goes through closeEvent, which stores the placement and hides the program's other
    // top-level windows.
    close();
}

// ---- commands: Edit --------------------------------------------------------

void TWindowMainForm::UndoMenuClick()
{
    // Undo reaches only a project's active page editor; screen windows and the diagram get nothing
    // from this command.
    if (auto *form = activeProjectForm()) {
        if (TSourceEditor *e = form->activePageEditor())
            e->undo();
    }
}

void TWindowMainForm::CutMenuClick()
{
    // A screen window takes precedence. On a project the shown page decides between the diagram's
    // selection and the editor's text, and Copy and Paste follow the same order.
    if (auto *screen = activeScreenWindow()) {
        screen->cutSelection();
    } else if (auto *form = activeProjectForm()) {
        if (form->diagramPageShown()) {
            if (form->diagram())
                form->diagram()->cutSelection();
        } else if (TSourceEditor *e = form->activePageEditor()) {
            e->cut();
        }
    }
}

void TWindowMainForm::CopyMenuClick()
{
    if (auto *screen = activeScreenWindow()) {
        screen->copySelection();
    } else if (auto *form = activeProjectForm()) {
        if (form->diagramPageShown()) {
            if (form->diagram())
                form->diagram()->copySelection();
        } else if (TSourceEditor *e = form->activePageEditor()) {
            e->copy();
        }
    }
}

void TWindowMainForm::PasteMenuClick()
{
    if (auto *screen = activeScreenWindow()) {
        screen->pasteSelection();
    } else if (auto *form = activeProjectForm()) {
        if (form->diagramPageShown()) {
            if (form->diagram())
                form->diagram()->pasteSelection();
        } else if (TSourceEditor *e = form->activePageEditor()) {
            e->paste();
        }
    }
}

void TWindowMainForm::DeleteMenuClick()
{
    // On a project window it is always the diagram's selection.
    if (auto *screen = activeScreenWindow())
        screen->deleteSelection();
    else if (auto *form = activeProjectForm(); form && form->diagram())
        form->diagram()->deleteSelection();
}

void TWindowMainForm::FindMenuClick()
{
    auto *form = activeProjectForm();
    // Find works only while a project's source page is shown; an empty search text does nothing.
    if (!form || !form->sourcePageShown())
        return;
    TFindDialog *dialog = TDataUnit::instance()->findDialog();
    if (dialog->exec() != QDialog::Accepted)
        return;
    const QString text = dialog->findText();
    if (!text.isEmpty())
        form->findText(text);
}

// ---- commands: Project -----------------------------------------------------

void TWindowMainForm::ToggleMenuClick()
{
    if (auto *screen = activeScreenWindow()) {
        // On a screen window F12 only switches design mode on, without changing any page.
        screen->setDesignMode(true);
    } else if (auto *form = activeProjectForm()) {
        // From the project source page too: F12 always brings the diagram.
        form->showPage(ProjectNames::DiagramPage);
        form->setDesignMode(true);
    }
}

void TWindowMainForm::ReloadProjectMenuClick()
{
    // The menu item is hidden, but its F5 shortcut still reaches this message.
    Messages::show(this, Messages::NotImplemented);
}

void TWindowMainForm::ViewObjectList1Click()
{
    if (auto *screen = activeScreenWindow())
        screen->viewObjectList();
    else if (auto *form = activeProjectForm(); form && form->diagram())
        form->diagram()->viewObjectList();
}

void TWindowMainForm::ObjectExplorer1Click()
{
    // With no child window at all the command does nothing, not even the message.
    if (m_mdi->subWindowList().isEmpty())
        return;
    // isSignalConnected tells whether any receiver listens for objectExplorerRequested; without
    // one the user gets the not-implemented message instead of an emit that goes nowhere.
    if (isSignalConnected(QMetaMethod::fromSignal(&TWindowMainForm::objectExplorerRequested)))
        Q_EMIT objectExplorerRequested();
    else
        Messages::show(this, Messages::NotImplemented);
}

void TWindowMainForm::GenerateTextMenuClick()
{
    auto *form = activeProjectForm();
    if (!form)
        return;
    // Design mode is off during generation and switched back on afterwards, also when the folder
    // dialog is cancelled.
    form->setDesignMode(false);
    QFileDialog *dialog = TDataUnit::instance()->folderDialog();
    if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
        form->generateTextFiles(dialog->selectedFiles().constFirst() + QLatin1Char('/'));
    form->setDesignMode(true);
}

void TWindowMainForm::SendReportToFTPServer1Click()
{
    if (auto *form = activeProjectForm())
        sendFileToFtpServer(*form);
}

void TWindowMainForm::sendFileToFtpServer(TProjectForm &form)
{
    const QString path = askTextFile();
    if (path.isEmpty())
        return;
    const TLineBuffer &source = form.project().source();
    // The progress range is the source's line count; the callback's label is ignored, so the
    // status text stays empty.
    beginProgress(source.count());
    FtpCommand::SendFileToFtp(this, source, path, [this](int position, int maximum, const QString &) {
        setProgress(position, maximum);
    });
    endProgress();
}

void TWindowMainForm::RunReport1Click()
{
    if (auto *form = activeProjectForm())
        form->runScript();
}

void TWindowMainForm::CompileScript1Click()
{
    Messages::show(this, Messages::NotImplemented);
}

void TWindowMainForm::PrintSourceMenuClick()
{
    auto *form = activeProjectForm();
    if (form && form->sourcePageShown())
        printSource(*form);
}

void TWindowMainForm::printSource(TProjectForm &form)
{
    // Printed with the font and colour the source editor shows.
    const TSourceEditor *editor = form.activePageEditor();
    // Without a lexer the editor's own font and black are used; with one, the font and colour of
    // lexer style 0 win.
    QFont font = editor ? editor->font() : QFont();
    QColor color = Qt::black;
    if (editor && editor->lexer()) {
        font = editor->lexer()->font(0);
        color = editor->lexer()->color(0);
    }
    PrintCommand::PrintSource(this, form.project().source(), font, color);
}

void TWindowMainForm::Ustawienia1Click()
{
    // Setup from the Project menu and from the diagram popup run the same command without a page
    // hint.
    setupCommand();
}

void TWindowMainForm::Setup2Click()
{
    setupCommand();
}

void TWindowMainForm::Setup1Click()
{
    // The "Ed" hint makes setupCommand open the options on the syntax colours page.
    m_optionsPageHint = QStringLiteral("Ed");
    setupCommand();
}

void TWindowMainForm::setupCommand()
{
    bool accepted = false;
    {
        // The dialog lives in an inner scope, so it is destroyed before the settings are reloaded.
        TEnvirForm dialog(this);
        if (m_optionsPageHint == QLatin1String("Ed"))
            dialog.setCurrentPage(TEnvirForm::SyntaxColorsPage);
        accepted = dialog.exec() == QDialog::Accepted;
    }
    if (!accepted)
        return;
    // After OK the settings are read back and applied: the main window's size and position, then
    // the editor settings of each project window.
    guarded(this, [] { Settings::LoadStartupSettings(Settings::program()); });
    applyStoredPlacement();
    for (TProjectForm *form : projectWindows())
        form->applyEditorSettings();
}

void TWindowMainForm::EditLink1Click()
{
    auto *form = activeProjectForm();
    // Link commands act only while the diagram page is shown and a diagram exists.
    if (form && form->diagramPageShown() && form->diagram())
        form->diagram()->editLink();
}

void TWindowMainForm::CreateLink2Click()
{
    auto *form = activeProjectForm();
    if (form && form->diagramPageShown() && form->diagram())
        form->diagram()->createLink();
}

// ---- commands: Window, Tools, Help -----------------------------------------

void TWindowMainForm::WindowCascadeMenuClick()
{
    // QMdiArea's own cascade is used here, while tiling uses the tile method above.
    m_mdi->cascadeSubWindows();
}

void TWindowMainForm::WindowTileHorizontalMenuClick()
{
    tile(Qt::Horizontal);
}

void TWindowMainForm::WindowTileVerticalMenuClick()
{
    tile(Qt::Vertical);
}

void TWindowMainForm::TextEditorMenuClick()
{
    // A false return means the configured editor program could not be started.
    if (!ExternalPrograms::start(Settings::readEditProgram()))
        Messages::show(this, Messages::CannotOpenEditor);
}

void TWindowMainForm::TerminalEmulatorMenuClick()
{
    // A false return means the configured terminal program could not be started.
    if (!ExternalPrograms::start(Settings::readTelnetProgram()))
        Messages::show(this, Messages::CannotOpenTelnet);
}

void TWindowMainForm::Oprogramie1Click()
{
    // The About box runs modally and is destroyed on return.
    TAboutForm about(this);
    about.exec();
}

void TWindowMainForm::SaveButtonClick()
{
    // The Save tool button carries no action.
}

void TWindowMainForm::IndexMenuClick()
{
    // The help index carries no action.
}
