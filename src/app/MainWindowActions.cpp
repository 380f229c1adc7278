// The main window's three tables (menu bar, tool bars, palettes) and the
// frame built from them. Every menu and tool row names its handler.
#include "MainWindow.h"

#include "DialogKind.h"
#include "Icons.h"

#include <QButtonGroup>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QToolBar>
#include <QToolButton>

namespace {

using W = TWindowMainForm;
using THandler = void (W::*)();

// One row of the menu table. Consecutive rows with the same menu title fill one menu; a null
// shortcut means none; the name becomes the action's object name, which later lookups by findChild
// depend on; a hidden row keeps its key through a separate QShortcut.
struct TMenuItemDef {
    const char *menu;
    const char *text;
    const char *shortcut;
    const char *name;
    THandler handler;
    bool separatorAfter;
    bool hidden;
};

// One tool-bar button. Consecutive rows with the same bar title share one bar, and the hint serves
// as both tool tip and status tip.
struct TToolItemDef {
    const char *bar;
    const char *name;
    const char *hint;
    Icons::TPicture picture;
    THandler handler;
    bool separatorAfter;
    const char *accessibleName = nullptr; // for the buttons without a hint
};

using P = TMainFrame::TPalette;

// One palette button. Its position in paletteButtons() is also its id in the button group, so the
// checked id leads straight back to this row's class, prototype and tag.
struct TPaletteButtonDef {
    P palette;
    QString hint;
    QString prototype;
    QString className;
    int tag;
    QIcon icon;
    QString accessibleName; // for the buttons without a hint
    bool more = false;      // an entry of the "More Widgets" drop-down
};

// The buttons of the three palettes after their arrows: hint, prototype and
// the class and tag of the element the prototype makes. The dialog screen's
// come from the widget kinds.
const std::vector<TPaletteButtonDef> &paletteButtons()
{
    // Built once, on the first call, and never changed afterwards; the ids stored in the button
    // group rely on this order staying fixed.
    static const std::vector<TPaletteButtonDef> buttons = [] {
        // The prototype defaults to "Dpst_" plus the class: "TScreenPP" gives "Dpst_TScreenPP". An
        // explicit prototype overrides only that field.
        const auto fixed = [](P palette, const char *hint, const char *className, int tag, Icons::TPicture picture,
                              const char *prototype = nullptr) {
            // The class name is kept as given; only the prototype is derived from it.
            const QString cls = QString::fromLatin1(className);
            // The accessible name is empty here because every fixed button has a hint, and
            // addButton reads the hint first.
            return TPaletteButtonDef{palette, QString::fromLatin1(hint),
                                     prototype ? QString::fromLatin1(prototype) : QStringLiteral("Dpst_") + cls, cls,
                                     tag, Icons::icon(picture), QString()};
        };
        // Label and Read Field make the same class, TmText, and differ only by tag (0 and 1) and
        // prototype ("Dpst_TmText" against "Dpst_TmTextX").
        std::vector<TPaletteButtonDef> out = {
            fixed(P::Project, "Screen", "TScreenPP", 0, Icons::TPicture::ScreenBox),
            fixed(P::Project, "Screen Dialog", "TScreenDialogPP", 1, Icons::TPicture::DialogBox),
            fixed(P::Project, "Function", "TFunctionPP", 0, Icons::TPicture::FunctionBox),
            fixed(P::TextScreen, "Label", "TmText", 0, Icons::TPicture::Label),
            fixed(P::TextScreen, "Read Field", "TmText", 1, Icons::TPicture::ReadField, "Dpst_TmTextX"),
        };
        // DialogKind::all reports how many kinds it returns through this counter.
        int count = 0;
        const TDialogKindInfo *kinds = DialogKind::all(&count);
        for (int i = 0; i < count; ++i) {
            const TDialogKindInfo &k = kinds[i];
            // Kinds whose slot is None get no button at all. Kinds whose slot is More are kept,
            // flagged for the drop-down instead of a button of their own.
            if (k.palette != TPaletteSlot::None)
                out.push_back({P::DialogScreen, k.hint, QStringLiteral("Dpst_") + k.className, k.className, 0,
                               Icons::dialogKindIcon(k.className, k.glyph), k.word + QStringLiteral(" Dialog"),
                               k.palette == TPaletteSlot::More});
        }
        return out;
    }();
    return buttons;
}

// Button group ids of the three arrows.
constexpr int kArrowId = 1000;

// Indexed by palette number 0 to 2, in the same order as m_palettes; it gives both each bar's
// title and, with the spaces removed, its object name ("ProjectPalette").
const char *kPaletteNames[] = {"Project Palette", "Text Screen Palette", "Dialog Screen Palette"};

} // namespace

void TWindowMainForm::createMenus()
{
    // The menu bar, in order.
    static const TMenuItemDef kMenuItems[] = {
        {"&File", "New Script Project", "Ctrl+N", "Nowyraport1", &W::Nowyraport1Click, false, false},
        {"&File", "Open Script Project", "Ctrl+O", "Otwrz1", &W::Otwrz1Click, false, false},
        {"&File", "Import Script...", nullptr, "ImportScriptMenu", &W::ImportScriptMenuClick, false, false},
        {"&File", "Close Window", "Ctrl+F4", "CloseWindowMenu", &W::CloseWindowMenuClick, true, false},
        {"&File", "Save Project", "Ctrl+S", "WriteReportMenu", &W::WriteReportMenuClick, false, false},
        {"&File", "Save Project As...", nullptr, "WriteReportAsMenu", &W::WriteReportAsMenuClick, true, false},
        {"&File", "Save File", "Ctrl+T", "WriteTextFileMenu", &W::WriteTextFileMenuClick, false, false},
        {"&File", "Save File As...", nullptr, "WriteTextFileAsMenu", &W::WriteTextFileAsMenuClick, false, false},
        {"&File", "Save As UNIX File", "Ctrl+U", "WriteUNIXFileMenu", &W::WriteUNIXFileMenuClick, true, false},
        {"&File", "E&xit", "Alt+F4", "Zakocz1", &W::Zakocz1Click, false, false},
        {"&Edit", "Undo", "Ctrl+Z", "UndoMenu", &W::UndoMenuClick, false, false},
        {"&Edit", "Redo", "Ctrl+Shift+Z", "RedoMenu", &W::RedoMenuClick, true, false},
        {"&Edit", "Cut", "Ctrl+X", "CutMenu", &W::CutMenuClick, false, false},
        {"&Edit", "Copy", "Ctrl+C", "CopyMenu", &W::CopyMenuClick, false, false},
        {"&Edit", "Paste", "Ctrl+V", "PasteMenu", &W::PasteMenuClick, false, false},
        {"&Edit", "Delete", "Ctrl+Del", "DeleteMenu", &W::DeleteMenuClick, true, false},
        {"&Edit", "Find", "Ctrl+F", "FindMenu", &W::FindMenuClick, false, false},
        {"P&roject", "Toggle Form/Source", "F12", "ToggleMenu", &W::ToggleMenuClick, false, false},
        {"P&roject", "Reload Project", "F5", "ReloadProjectMenu", &W::ReloadProjectMenuClick, true, true},
        {"P&roject", "View Object List", "F11", "ViewObjectList1", &W::ViewObjectList1Click, false, false},
        {"P&roject", "Object Explorer", nullptr, "ObjectExplorer1", &W::ObjectExplorer1Click, true, false},
        {"P&roject", "Preview Screen", nullptr, "PreviewScreenMenu", &W::PreviewScreenMenuClick, false, false},
        {"P&roject", "Generate Text File(s) Project", "F9", "GenerateTextMenu", &W::GenerateTextMenuClick, false, false},
        {"P&roject", "Send File to FTP Server", "Shift+F9", "SendReportToFTPServer1", &W::SendReportToFTPServer1Click, false, false},
        {"P&roject", "Save As Single Script...", nullptr, "SaveSingleScriptMenu", &W::SaveSingleScriptMenuClick, false, false},
        {"P&roject", "Run Script", "Alt+F9", "RunReport1", &W::RunReport1Click, false, false},
        {"P&roject", "Run on Host", nullptr, "RunOnHostMenu", &W::RunOnHostMenuClick, false, false},
        {"P&roject", "Compile Script", nullptr, "CompileScript1", &W::CompileScript1Click, true, false},
        {"P&roject", "Print Source", "Ctrl+P", "PrintSourceMenu", &W::PrintSourceMenuClick, true, false},
        {"P&roject", "Setup", nullptr, "Ustawienia1", &W::Ustawienia1Click, false, false},
        {"P&roject", "Project Options...", nullptr, "ProjectOptionsMenu", &W::ProjectOptionsMenuClick, false, false},
        {"&Window", "Window Cascade", nullptr, "WindowCascadeMenu", &W::WindowCascadeMenuClick, false, false},
        {"&Window", "Window Tile Horizontal", nullptr, "WindowTileHorizontalMenu", &W::WindowTileHorizontalMenuClick, false, false},
        {"&Window", "Window Tile Vertical", nullptr, "WindowTileVerticalMenu", &W::WindowTileVerticalMenuClick, true, false},
        {"&Window", "Object Inspector", nullptr, "ObjectInspectorMenu", &W::ObjectInspectorMenuClick, false, false},
        {"&Window", "Undo History", nullptr, "UndoHistoryMenu", &W::UndoHistoryMenuClick, false, false},
        {"&Tools", "Text Editor", nullptr, "TextEditorMenu", &W::TextEditorMenuClick, false, false},
        {"&Tools", "Terminal Emulator", nullptr, "TerminalEmulatorMenu", &W::TerminalEmulatorMenuClick, false, false},
        {"Help", "Index", nullptr, "IndexMenu", &W::IndexMenuClick, true, false},
        {"Help", "About...", nullptr, "Oprogramie1", &W::Oprogramie1Click, false, false},
    };
    // The menu currently being filled. A new menu is opened whenever the title differs from the
    // previous row's, so a title that appears again later would make a second menu.
    QMenu *menu = nullptr;
    for (const TMenuItemDef &def : kMenuItems) {
        const QString title = QString::fromLatin1(def.menu);
        if (!menu || menu->title() != title) {
            menu = menuBar()->addMenu(title);
            // The object name is the title without its ampersand plus "Menu": "P&roject" gives
            // "ProjectMenu".
            menu->setObjectName(QString(title).remove(QLatin1Char('&')) + QStringLiteral("Menu"));
            if (title == QLatin1String("&Window"))
                m_windowMenu = menu;
        }
        QAction *a = menu->addAction(QString::fromLatin1(def.text));
        a->setObjectName(QString::fromLatin1(def.name));
        if (def.shortcut)
            a->setShortcut(QKeySequence(QString::fromLatin1(def.shortcut)));
        // Every item goes through connectCommand, so each handler runs by way of runCommand.
        connectCommand(a, def.handler);
        if (def.hidden) {
            // A hidden item's shortcut still works.
            a->setVisible(false);
            // Qt does not fire the shortcut of an invisible action, so a window-wide QShortcut
            // with the same key triggers the action instead. For Reload Project that key is F5.
            auto *key = new QShortcut(a->shortcut(), this);
            connect(key, &QShortcut::activated, a, &QAction::trigger);
        }
        if (def.separatorAfter)
            menu->addSeparator();
        // Collected in table order, hidden items included.
        m_menuActions.append(a);
    }
    // The Window menu is filled again each time it opens, so its window list matches the child
    // windows at that moment.
    connect(m_windowMenu, &QMenu::aboutToShow, this, &TWindowMainForm::fillWindowMenu);
    // Ctrl+Y redoes too, as many editors have it.
    m_undoAction = findChild<QAction *>(QStringLiteral("UndoMenu"));
    m_redoAction = findChild<QAction *>(QStringLiteral("RedoMenu"));
    QAction *redo = m_redoAction;
    // setShortcuts replaces the table's single key. Ctrl+Shift+Z stays first, so it is the key the
    // menu shows.
    redo->setShortcuts({QKeySequence(QStringLiteral("Ctrl+Shift+Z")), QKeySequence(QStringLiteral("Ctrl+Y"))});
    // Reopen follows Open Script Project.
    QAction *open = findChild<QAction *>(QStringLiteral("Otwrz1"));
    // QMenu::addAction makes the menu the action's parent, so Open's parent is the File menu.
    QMenu *file = qobject_cast<QMenu *>(open->parent());
    m_reopenMenu = new QMenu(QStringLiteral("Reopen"), file);
    m_reopenMenu->setObjectName(QStringLiteral("ReopenMenu"));
    m_reopenMenu->menuAction()->setObjectName(QStringLiteral("Reopen1"));
    // The submenu is inserted before the action that follows Open. Open is at index 1, so Reopen
    // goes in before "Import Script..." at index 2. If Open were last, value() would give null and
    // insertMenu would append.
    file->insertMenu(file->actions().value(file->actions().indexOf(open) + 1), m_reopenMenu);
    connect(m_reopenMenu, &QMenu::aboutToShow, this, &TWindowMainForm::fillReopenMenu);
}

// Builds the two context menus. They reuse the menu bar's QAction objects, so enabling, disabling
// and shortcuts stay the same across both places; this has to run after createMenus.
void TWindowMainForm::createPopupMenus()
{
    // Looks up a menu-bar action by its object name; it gives null when no action has that name.
    auto action = [this](const char *name) { return findChild<QAction *>(QString::fromLatin1(name)); };
    // Adds a command that exists only in a popup, routed through connectCommand like the menu bar
    // items.
    auto addCommand = [this](QMenu *menu, const QString &text, const char *name, THandler handler) {
        QAction *a = menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connectCommand(a, handler);
        return a;
    };
    // Undo to Find are the Edit menu's own commands, shortcuts included.
    auto addEditItems = [&](QMenu *menu) {
        // The same action appears in the Edit menu and in both popups; adding it here does not
        // copy it.
        menu->addAction(action("UndoMenu"));
        menu->addAction(action("RedoMenu"));
        menu->addSeparator();
        for (const char *name : {"CutMenu", "CopyMenu", "PasteMenu", "DeleteMenu"})
            menu->addAction(action(name));
        menu->addSeparator();
        menu->addAction(action("FindMenu"));
        menu->addSeparator();
    };
    m_popupRaport = new QMenu(this);
    m_popupRaport->setObjectName(QStringLiteral("PopupMenuRaport"));
    addEditItems(m_popupRaport);
    // Setup2 and Setup1 are two separate actions with two separate handlers, one for each popup.
    addCommand(m_popupRaport, QStringLiteral("Setup"), "Setup2", &TWindowMainForm::Setup2Click);
    // Preview Screen is the Project menu's own action, shared with this popup.
    m_popupRaport->addAction(findChild<QAction *>(QStringLiteral("PreviewScreenMenu")));
    m_popupRaport->addSeparator();
    // addMenu creates the Links submenu as a child of this popup.
    QMenu *links = m_popupRaport->addMenu(QStringLiteral("Links"));
    links->setObjectName(QStringLiteral("Links1"));
    addCommand(links, QStringLiteral("Edit Link"), "EditLink1", &TWindowMainForm::EditLink1Click);
    addCommand(links, QStringLiteral("Create Link"), "CreateLink2", &TWindowMainForm::CreateLink2Click);

    // The editor popup has the edit items plus its own Setup, with no preview and no links.
    m_popupEditor = new QMenu(this);
    m_popupEditor->setObjectName(QStringLiteral("PopupMenuEditor"));
    addEditItems(m_popupEditor);
    addCommand(m_popupEditor, QStringLiteral("Setup"), "Setup1", &TWindowMainForm::Setup1Click);
}

// Builds the tool bars from a table, the same way createMenus does. A new bar starts whenever the
// bar title changes between rows.
void TWindowMainForm::createToolBars()
{
    // Small glyph buttons: every bar and palette fits the default 600 pixels.
    setIconSize(QSize(16, 16));
    QToolBar *bar = nullptr;
    // The Find row has an empty hint, so it carries the accessible name "Find" instead; the other
    // rows leave that field null.
    static const TToolItemDef kToolItems[] = {
        {"Main Tool Bar", "NewButton", "New Report", Icons::TPicture::New, &W::Nowyraport1Click, false},
        {"Main Tool Bar", "OpenButton", "Open Report", Icons::TPicture::Open, &W::Otwrz1Click, true},
        {"Main Tool Bar", "CloseButton", "Close Application", Icons::TPicture::Close, &W::Zakocz1Click, false},
        {"Edit Tool Bar", "SaveButton", "Save Source", Icons::TPicture::Save, &W::SaveButtonClick, false},
        {"Edit Tool Bar", "PrintButton", "Print Source", Icons::TPicture::Print, &W::PrintSourceMenuClick, false},
        {"Edit Tool Bar", "FindButton", "", Icons::TPicture::Find, &W::FindMenuClick, false, "Find"},
    };
    for (const TToolItemDef &def : kToolItems) {
        const QString title = QString::fromLatin1(def.bar);
        if (!bar || bar->windowTitle() != title) {
            bar = addToolBar(title);
            // Object names drop the spaces: "Main Tool Bar" gives "MainToolBar".
            bar->setObjectName(QString(title).remove(QLatin1Char(' ')));
        }
        // The buttons show only an icon; the empty text keeps the bar narrow.
        QAction *a = bar->addAction(Icons::icon(def.picture), QString());
        a->setObjectName(QString::fromLatin1(def.name));
        a->setToolTip(QString::fromLatin1(def.hint));
        a->setStatusTip(QString::fromLatin1(def.hint));
        // Icon-only buttons: assistive technology reads this name.
        if (QWidget *button = bar->widgetForAction(a))
            button->setAccessibleName(QString::fromLatin1(def.accessibleName ? def.accessibleName : def.hint));
        connectCommand(a, def.handler);
        if (def.separatorAfter)
            bar->addSeparator();
    }
}

// Builds three tool bars whose buttons all belong to one exclusive group. Checking a button on any
// palette therefore releases whatever was down on the others, their arrows included.
void TWindowMainForm::createPalettes()
{
    m_paletteGroup = new QButtonGroup(this);
    m_paletteGroup->setExclusive(true);
    // The palettes start a row of their own: beside the tool bars the
    // dialog palette would end behind the overflow button at 600 pixels.
    addToolBarBreak();
    // The value of p is the palette number and matches int(TPalette); m_palettes, kPaletteNames
    // and the arrow ids all use it as an index.
    for (int p = 0; p < 3; ++p) {
        // The dialog screen palette, with a button for each widget kind,
        // takes a row of its own so that none of them ends behind the
        // overflow button.
        if (p == 2)
            addToolBarBreak();
        auto *bar = new QToolBar(QString::fromLatin1(kPaletteNames[p]), this);
        bar->setObjectName(QString::fromLatin1(kPaletteNames[p]).remove(QLatin1Char(' ')));
        addToolBar(bar);
        // Adds one checkable button to the group with the given id, using the hint if there is one
        // and otherwise the spoken name.
        auto addButton = [&](const QString &hint, const QIcon &icon, int id, const QString &name,
                             const QString &spoken) {
            auto *b = new QToolButton(bar);
            b->setObjectName(name);
            b->setIcon(icon);
            b->setToolTip(hint);
            // Icon-only buttons: assistive technology reads this name.
            b->setAccessibleName(hint.isEmpty() ? spoken : hint);
            b->setCheckable(true);
            b->setAutoRaise(true);
            bar->addWidget(b);
            m_paletteGroup->addButton(b, id);
        };
        // Each palette's arrow has id 1000 + p (1000, 1001, 1002), outside the range of table
        // indices, and object names Arrow1 to Arrow3.
        addButton(QString(), Icons::icon(Icons::TPicture::Arrow), kArrowId + p, QStringLiteral("Arrow%1").arg(p + 1),
                  QStringLiteral("Arrow"));
        const std::vector<TPaletteButtonDef> &buttons = paletteButtons();
        for (int i = 0; i < int(buttons.size()); ++i) {
            const TPaletteButtonDef &def = buttons[size_t(i)];
            // Only this palette's non-More rows get their own button. Their id is i, the row's
            // table index.
            if (int(def.palette) == p && !def.more)
                addButton(def.hint, def.icon, i, def.prototype.mid(5) + QStringLiteral("Button"), def.accessibleName);
        }
        addMoreButton(bar, p);
        // Every palette starts disabled, and setPaletteEnabled switches them on later.
        bar->setEnabled(false);
        m_palettes[p] = bar;
    }
    // At start only the Project palette's arrow (id 1000) is down.
    m_paletteGroup->button(kArrowId)->setChecked(true);
    // A change in an exclusive group toggles two buttons, one off and one on. Reacting only to the
    // one turned on emits paletteChanged once per change.
    connect(m_paletteGroup, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            Q_EMIT paletteChanged();
    });
}

// Adds the drop-down button that holds this palette's More rows. A palette with no such rows gets
// none; since only widget-kind rows can be flagged More, only the dialog screen palette can have
// one.
void TWindowMainForm::addMoreButton(QToolBar *bar, int palette)
{
    // The rarer kinds share one button: it places the kind last chosen from
    // its drop-down, as one palette button of the group.
    const std::vector<TPaletteButtonDef> &buttons = paletteButtons();
    std::vector<int> entries;
    for (int i = 0; i < int(buttons.size()); ++i)
        if (int(buttons[size_t(i)].palette) == palette && buttons[size_t(i)].more)
            entries.push_back(i);
    if (entries.empty())
        return;
    auto *b = new QToolButton(bar);
    b->setObjectName(QStringLiteral("MoreWidgetsButton"));
    b->setCheckable(true);
    b->setAutoRaise(true);
    // MenuButtonPopup splits the button: clicking the face checks it, and the arrow opens the
    // list.
    b->setPopupMode(QToolButton::MenuButtonPopup);
    auto *menu = new QMenu(b);
    menu->setObjectName(QStringLiteral("MoreWidgetsMenu"));
    menu->setTitle(QStringLiteral("More Widgets"));
    b->setMenu(menu);
    bar->addWidget(b);
    // Makes the button's icon, tool tip and spoken name show one kind. The kind's hint is used, or
    // its spoken name when the hint is empty.
    const auto show = [b](int i) {
        const TPaletteButtonDef &def = paletteButtons()[size_t(i)];
        const QString hint = def.hint.isEmpty() ? def.accessibleName : def.hint;
        b->setIcon(def.icon);
        b->setToolTip(hint + QStringLiteral(" (more widgets under the arrow)"));
        b->setAccessibleName(QStringLiteral("More Widgets: ") + hint);
    };
    // The button's group id starts as the first More row's index. pressedButton then reports that
    // kind until another one is chosen.
    m_paletteGroup->addButton(b, entries.front());
    show(entries.front());
    for (int i : entries) {
        const TPaletteButtonDef &def = buttons[size_t(i)];
        QAction *a = menu->addAction(def.icon, def.hint.isEmpty() ? def.accessibleName : def.hint);
        // For example, "Dpst_TFoo" becomes "TFooAction". The "Dpst_" prefix is removed the same
        // way as for the buttons.
        a->setObjectName(def.prototype.mid(5) + QStringLiteral("Action"));
        a->setStatusTip(a->text());
        connect(a, &QAction::triggered, this, [this, b, i, show] {
            show(i);
            // After the id changes, checkedId and the pressedPalette getters report the newly
            // chosen kind.
            m_paletteGroup->setId(b, i);
            // Already down with another kind: the group says nothing.
            if (b->isChecked())
                Q_EMIT paletteChanged();
            else
                b->setChecked(true);
        });
    }
}

// Maps the checked id back to a row of the table. The group reports -1 when no button is down, and
// the arrow ids (1000 and up) fall outside any table shorter than that, so both give -1.
int TWindowMainForm::pressedButton() const
{
    const int id = m_paletteGroup->checkedId();
    return id >= 0 && id < int(paletteButtons().size()) ? id : -1;
}

// Empty while an arrow is down.
QString TWindowMainForm::pressedPaletteClass() const
{
    const int i = pressedButton();
    return i < 0 ? QString() : paletteButtons()[size_t(i)].className;
}

// Empty while an arrow is down.
QString TWindowMainForm::pressedPalettePrototype() const
{
    const int i = pressedButton();
    return i < 0 ? QString() : paletteButtons()[size_t(i)].prototype;
}

// Gives 0 both while an arrow is down and for a row whose tag is 0.
int TWindowMainForm::pressedPaletteTag() const
{
    const int i = pressedButton();
    return i < 0 ? 0 : paletteButtons()[size_t(i)].tag;
}

// Checks the arrow of the palette that owns the pressed kind, and the exclusive group then
// releases the kind. When an arrow is already down, nothing changes.
void TWindowMainForm::releasePalette()
{
    const int i = pressedButton();
    const int palette = i < 0 ? 0 : int(paletteButtons()[size_t(i)].palette);
    if (i >= 0)
        m_paletteGroup->button(kArrowId + palette)->setChecked(true);
}

void TWindowMainForm::setPaletteEnabled(TPalette palette, bool on)
{
    // The enum value indexes m_palettes directly, so it must be 0 to 2. All four accessors rely on
    // createPalettes having filled the array.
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


// Routes every menu, tool and popup command through runCommand. Because this window is the context
// object, the connection ends when the window is destroyed.
void TWindowMainForm::connectCommand(QAction *action, THandler handler)
{
    connect(action, &QAction::triggered, this, [this, handler] { runCommand(handler); });
}
