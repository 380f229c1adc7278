/*
 * Checks the application's main window and its companion forms with Qt Test: the menus, tool bars,
 * component palettes, context menus, status strip, saved placement, the MDI window list and
 * tiling, the class registry, and the splash and About forms. init builds a TGuiFixture before
 * every slot and cleanup destroys it after, and the checks that look for KRV.ini rely on no
 * settings file existing at the start of a test. Any test that opens a modal dialog first pushes
 * an answer into m_gui->answers(), then reads back the messages and titles that object recorded.
 * The two helpers describe and topMenu turn menus into string lists that can be compared.
 */
#include "About.h"
#include "DiagramEditor.h"
#include "DsnInspector.h"
#include "Animate.h"
#include "ClassRegistry.h"
#include "DialogKind.h"
#include "GuiFixture.h"
#include "ProfileFile.h"
#include "ProjectWindow.h"
#include "Settings.h"
#include "SourceEditor.h"
#include "Splash.h"
#include "MainWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

namespace {

// A menu as "text [shortcut]" per item, "-" for a separator, "(hidden)" marked.
QStringList describe(const QMenu *menu)
{
    // Each action becomes one string, in menu order. A shortcut is added in brackets using
    // QKeySequence::toString in portable form, such as "Ctrl+N". Hidden actions stay in the list
    // with a marker, so a test can prove an invisible item still exists.
    QStringList out;
    for (const QAction *a : menu->actions()) {
        if (a->isSeparator()) {
            out << QStringLiteral("-");
            continue;
        }
        QString item = a->text();
        if (!a->shortcut().isEmpty())
            item += QStringLiteral(" [") + a->shortcut().toString() + QLatin1Char(']');
        // The "(hidden)" marker is what lets menus_data list "Reload Project [F5] (hidden)" while
        // hiddenItemKeepsItsShortcut shows that F5 still fires.
        if (!a->isVisible())
            item += QStringLiteral(" (hidden)");
        // Submenus are described recursively and put in braces, joined by ", ". "Links {Edit Link,
        // Create Link}" is a submenu with two entries, and "Reopen {}" is a submenu that is
        // present but empty.
        if (a->menu())
            item += QStringLiteral(" {") + describe(a->menu()).join(QStringLiteral(", ")) + QLatin1Char('}');
        out << item;
    }
    return out;
}

QMenu *topMenu(TWindowMainForm &w, const QString &title)
{
    // The match is on the exact action text, including the & mnemonic marker, so callers must pass
    // "&File" rather than "File". The result is nullptr when no top-level entry matches, so
    // callers check it before use.
    for (QAction *a : w.menuBar()->actions()) {
        if (a->text() == title)
            return a->menu();
    }
    return nullptr;
}

} // namespace

class TstMainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void caption();
    void menus_data();
    void menus();
    void hiddenItemKeepsItsShortcut();
    void toolBars();
    void palettes();
    void paletteSelection();
    void contextMenus();
    void statusStrip();
    void placementAtStartAndClose();
    void closingAsksBeforeDiscarding();
    void everyToolButtonShowsAtDefaultSize();
    void objectInspectorCanBeFound();
    void windowListAndTiling();
    void editorsLeaveMenuKeysToTheMenus();
    void registeredClasses();
    void splashAndAbout();

private:
    // Owned per test: init creates it and cleanup resets it. Tests reach the modal answerer and
    // the settings home only through it, so it exists only between those two calls.
    std::unique_ptr<TGuiFixture> m_gui;
};

void TstMainWindow::init()
{
    m_gui = std::make_unique<TGuiFixture>();
}

void TstMainWindow::cleanup()
{
    // cleanup runs after the test function has returned and its local windows are destroyed, so
    // the fixture outlives every window a test creates.
    m_gui.reset();
}

void TstMainWindow::caption()
{
    TWindowMainForm w;
    // The whole caption is compared, version text included, so any change to the title string
    // fails here.
    QCOMPARE(w.windowTitle(), QStringLiteral("Korvalen ver. 1.0 b3"));
}

void TstMainWindow::menus_data()
{
    // Each row names a top-level menu as the menu bar shows it (with its & marker) and gives the
    // exact describe() output expected for it.
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("items");
    // Entries follow describe(): "text [shortcut]", "-" for each separator, and braces for
    // submenus.
    QTest::newRow("File") << "&File"
                          << QStringList{"New Script Project [Ctrl+N]", "Open Script Project [Ctrl+O]",
                                         "Reopen {}", "Import Script...", "Close Window [Ctrl+F4]", "-", "Save Project [Ctrl+S]", "Save Project As...",
                                         "-", "Save File [Ctrl+T]", "Save File As...", "Save As UNIX File [Ctrl+U]",
                                         "-", "E&xit [Alt+F4]"};
    QTest::newRow("Edit") << "&Edit"
                          << QStringList{"Undo [Ctrl+Z]", "Redo [Ctrl+Shift+Z]", "-", "Cut [Ctrl+X]", "Copy [Ctrl+C]", "Paste [Ctrl+V]",
                                         "Delete [Ctrl+Del]", "-", "Find [Ctrl+F]"};
    QTest::newRow("Project") << "P&roject"
                             << QStringList{"Toggle Form/Source [F12]", "Reload Project [F5] (hidden)", "-",
                                            "View Object List [F11]", "Object Explorer", "-",
                                            "Preview Screen", "Generate Text File(s) Project [F9]", "Send File to FTP Server [Shift+F9]",
                                            "Save As Single Script...", "Run Script [Alt+F9]", "Run on Host", "Compile Script", "-", "Print Source [Ctrl+P]", "-",
                                            "Setup", "Project Options..."};
    QTest::newRow("Window") << "&Window"
                            << QStringList{"Window Cascade", "Window Tile Horizontal", "Window Tile Vertical", "-",
                                          "Object Inspector", "Undo History"};
    QTest::newRow("Tools") << "&Tools" << QStringList{"Text Editor", "Terminal Emulator"};
    QTest::newRow("Help") << "Help" << QStringList{"Index", "-", "About..."};
}

void TstMainWindow::menus()
{
    QFETCH(QString, menu);
    QFETCH(QStringList, items);
    TWindowMainForm w;
    // Fails with a clear QVERIFY, not a null dereference, when a menu title is renamed.
    QMenu *m = topMenu(w, menu);
    QVERIFY(m);
    QCOMPARE(describe(m), items);
}

void TstMainWindow::hiddenItemKeepsItsShortcut()
{
    TWindowMainForm w;
    w.show();
    // Key clicks only reach window shortcuts once the window is active, so the test waits for
    // activation first.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // F5 fires the hidden Reload action. The fixture records the "Not implemented." message box it
    // raises.
    QTest::keyClick(&w, Qt::Key_F5);
    // QTRY_COMPARE keeps processing events until the recorded messages match or the timeout
    // expires.
    QTRY_COMPARE(m_gui->answers().messages(), QStringList{QStringLiteral("Not implemented.")});
    // The message box took activation, so the main window is activated again before the next
    // shortcut is sent.
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_N, Qt::ControlModifier);
    // Ctrl+N must open the New Script Project dialog. seen() records the titles of dialogs the
    // answerer handled, in brackets, and the last one is checked.
    QTRY_COMPARE(m_gui->answers().seen().last(), QStringLiteral("[New Script Project]"));
}

void TstMainWindow::toolBars()
{
    TWindowMainForm w;
    // Collects actions from every tool bar whose window title matches, as objectName=toolTip with
    // "-" for separators. An action with no tooltip gives "FindButton=", as in the Edit bar.
    auto items = [&w](const QString &title) {
        QStringList out;
        for (QToolBar *bar : w.findChildren<QToolBar *>()) {
            if (bar->windowTitle() != title)
                continue;
            for (QAction *a : bar->actions())
                out << (a->isSeparator() ? QStringLiteral("-") : a->objectName() + QLatin1Char('=') + a->toolTip());
        }
        return out;
    };
    QCOMPARE(items(QStringLiteral("Main Tool Bar")),
             (QStringList{"NewButton=New Report", "OpenButton=Open Report", "-", "CloseButton=Close Application"}));
    QCOMPARE(items(QStringLiteral("Edit Tool Bar")),
             (QStringList{"SaveButton=Save Source", "PrintButton=Print Source", "FindButton="}));
}

void TstMainWindow::palettes()
{
    TWindowMainForm w;
    // Only checkable buttons are counted, and Qt's internal buttons with names starting "qt_"
    // (such as the overflow button) are skipped, so each list holds exactly the palette's own
    // buttons.
    auto hints = [&w](TWindowMainForm::TPalette p) {
        QStringList out;
        for (QToolButton *b : w.paletteBar(p)->findChildren<QToolButton *>()) {
            if (b->isCheckable() && !b->objectName().startsWith(QLatin1String("qt_")))
                out << b->objectName() + QLatin1Char('=') + b->toolTip();
        }
        return out;
    };
    // Each palette starts with an arrow button that has an empty tooltip. It is the "nothing to
    // place" choice that releasePalette returns to.
    QCOMPARE(hints(TWindowMainForm::TPalette::Project),
             (QStringList{"Arrow1=", "TScreenPPButton=Screen", "TScreenDialogPPButton=Screen Dialog",
                          "TFunctionPPButton=Function"}));
    QCOMPARE(hints(TWindowMainForm::TPalette::TextScreen),
             (QStringList{"Arrow2=", "TmTextButton=Label", "TmTextXButton=Read Field"}));
    QCOMPARE(hints(TWindowMainForm::TPalette::DialogScreen),
             (QStringList{"Arrow3=", "TMenuDialogButton=", "TCheckListDialogButton=", "TRadioBoxDialogButton=",
                          "TTextBoxDialogButton=Text Box Dialog", "TYesNoDialogButton=Yes/No Dialog",
                          "TMsgDialogButton=Message Dialog", "TInfoDialogButton=Info Box",
                          "TGaugeDialogButton=Gauge Dialog", "TInputDialogButton=Input Box Dialog",
                          "TPasswordDialogButton=Password Box Dialog",
                          "TFormDialogButton=Form Dialog", "TPasswordFormDialogButton=Password Form Dialog",
                          "TMixedFormDialogButton=Mixed Form Dialog", "TPauseDialogButton=Pause Dialog",
                          "TBuildListDialogButton=Build List Dialog",
                          "TTreeViewDialogButton=Tree View Dialog", "TInputMenuDialogButton=Input Menu Dialog",
                          "TEditBoxDialogButton=Edit Box Dialog",
                          "MoreWidgetsButton=Calendar Dialog (more widgets under the arrow)"}));
    // With no project open, all three palettes start disabled and no class is pressed (an empty
    // string).
    for (auto p : {TWindowMainForm::TPalette::Project, TWindowMainForm::TPalette::TextScreen,
                   TWindowMainForm::TPalette::DialogScreen})
        QVERIFY(!w.isPaletteEnabled(p));
    QCOMPARE(w.pressedPaletteClass(), QString());

    // A project window switches the project palette on.
    TProjectForm *form = w.openProjectWindow(QStringLiteral("DEMO.krv"), TOpenMode::Project);
    // Opening a project window is what switches the project palette on.
    QVERIFY(form);
    QVERIFY(w.isPaletteEnabled(TWindowMainForm::TPalette::Project));
    // isVisibleTo(&w) asks whether the bar would be visible relative to the main window, which
    // this test never shows.
    QVERIFY(w.paletteBar(TWindowMainForm::TPalette::Project)->isVisibleTo(&w));
}

void TstMainWindow::paletteSelection()
{
    TWindowMainForm w;
    w.show();
    // All palettes are enabled so their buttons accept clicks regardless of any open project.
    for (auto p : {TWindowMainForm::TPalette::Project, TWindowMainForm::TPalette::TextScreen,
                   TWindowMainForm::TPalette::DialogScreen})
        w.setPaletteEnabled(p, true);
    // Counts paletteChanged emissions; the expected totals below trace each press and release.
    QSignalSpy changed(&w, &TWindowMainForm::paletteChanged);
    // Finds a button by object name anywhere under the window; a missing name dereferences null.
    auto press = [&w](const char *name) { w.findChild<QToolButton *>(QString::fromLatin1(name))->click(); };

    // Class and prototype are derived from the button: TScreenPPButton gives class TScreenPP and
    // prototype Dpst_TScreenPP.
    press("TScreenPPButton");
    QCOMPARE(w.pressedPaletteClass(), QStringLiteral("TScreenPP"));
    QCOMPARE(w.pressedPalettePrototype(), QStringLiteral("Dpst_TScreenPP"));
    QCOMPARE(changed.count(), 1);
    // For TmTextXButton the class drops the X (TmText) while the prototype keeps it
    // (Dpst_TmTextX), and tag 1 tells this variant apart.
    press("TmTextXButton");
    QCOMPARE(w.pressedPaletteClass(), QStringLiteral("TmText"));
    QCOMPARE(w.pressedPalettePrototype(), QStringLiteral("Dpst_TmTextX"));
    QCOMPARE(w.pressedPaletteTag(), 1);
    // One group: the project button is up again.
    QVERIFY(!w.findChild<QToolButton *>(QStringLiteral("TScreenPPButton"))->isChecked());
    // The count of four traces as TScreenPP 1, TmTextX 2, TYesNoDialog 3, and the release 4, so a
    // release is counted as a change too.
    press("TYesNoDialogButton");
    QCOMPARE(w.pressedPaletteClass(), QStringLiteral("TYesNoDialog"));
    w.releasePalette();
    QCOMPARE(w.pressedPaletteClass(), QString());
    // After a release, the arrow of the dialog palette, which held the last pressed button, is the
    // checked one.
    QVERIFY(w.findChild<QToolButton *>(QStringLiteral("Arrow3"))->isChecked());
    QCOMPARE(changed.count(), 4);

    // The rarer kinds: entries of the drop-down of one more button, which
    // then places the kind last chosen and says which.
    auto *more = w.findChild<QToolButton *>(QStringLiteral("MoreWidgetsButton"));
    // The extra button must own a menu. MenuButtonPopup splits it, so its main part places a kind
    // and its arrow opens the list.
    QVERIFY(more && more->menu());
    QCOMPARE(more->popupMode(), QToolButton::MenuButtonPopup);
    // Menu entries are reached through their QAction object names and triggered directly, without
    // opening the menu.
    const auto choose = [&w](const char *name) { w.findChild<QAction *>(QString::fromLatin1(name))->trigger(); };
    choose("TTimeBoxDialogAction");
    QCOMPARE(w.pressedPaletteClass(), QStringLiteral("TTimeBoxDialog"));
    QCOMPARE(w.pressedPalettePrototype(), QStringLiteral("Dpst_TTimeBoxDialog"));
    QVERIFY(more->isChecked());
    // The accessible name reports which rarer kind the button currently places.
    QCOMPARE(more->accessibleName(), QStringLiteral("More Widgets: Time Box Dialog"));
    QCOMPARE(changed.count(), 5);
    // Another entry while the button is down is a change all the same.
    choose("TProgressBoxDialogAction");
    QCOMPARE(w.pressedPaletteClass(), QStringLiteral("TProgressBoxDialog"));
    // The count goes from five to six even though the button was already down.
    QCOMPARE(changed.count(), 6);
    w.releasePalette();
    // releasePalette lifts the extra button along with every other button.
    QVERIFY(!more->isChecked());
    QVERIFY(w.findChild<QToolButton *>(QStringLiteral("Arrow3"))->isChecked());
    // Pressed again, the button places the kind last chosen.
    more->click();
    // The click reuses the last chosen kind, TProgressBoxDialog, rather than the first menu entry.
    QCOMPARE(w.pressedPaletteClass(), QStringLiteral("TProgressBoxDialog"));
    press("TMsgDialogButton");
    // Pressing any other button in the shared group releases the extra button.
    QVERIFY(!more->isChecked());
    QStringList entries;
    // The drop-down lists its kinds in a fixed order that starts with the one the button's tooltip
    // names.
    for (QAction *a : more->menu()->actions())
        entries << a->text();
    QCOMPARE(entries, (QStringList{"Calendar Dialog", "Time Box Dialog", "File Select Dialog", "Directory Select Dialog",
                                   "Range Box Dialog", "Tail Box Dialog", "Program Box Dialog", "Progress Box Dialog"}));

    // Every prototype's class is registered by name.
    ClassRegistry::RegisterClasses();
    // QVERIFY2 puts the button name in the failure message, so a kind missing from the registry is
    // named.
    for (const char *b : {"TScreenPPButton", "TScreenDialogPPButton", "TFunctionPPButton", "TmTextButton",
                          "TMenuDialogButton", "TCheckListDialogButton", "TRadioBoxDialogButton", "TTextBoxDialogButton",
                          "TYesNoDialogButton", "TMsgDialogButton", "TInfoDialogButton"}) {
        press(b);
        QVERIFY2(ClassRegistry::isRegistered(w.pressedPaletteClass()), b);
    }
}

void TstMainWindow::contextMenus()
{
    TWindowMainForm w;
    // The project popup holds the editing commands, Setup and Preview Screen, and ends with the
    // Links submenu.
    QCOMPARE(describe(w.popupMenuRaport()),
             (QStringList{"Undo [Ctrl+Z]", "Redo [Ctrl+Shift+Z]", "-", "Cut [Ctrl+X]", "Copy [Ctrl+C]", "Paste [Ctrl+V]", "Delete [Ctrl+Del]",
                          "-", "Find [Ctrl+F]", "-", "Setup", "Preview Screen", "-",
                          "Links {Edit Link, Create Link}"}));
    QCOMPARE(describe(w.popupMenuEditor()),
             (QStringList{"Undo [Ctrl+Z]", "Redo [Ctrl+Shift+Z]", "-", "Cut [Ctrl+X]", "Copy [Ctrl+C]", "Paste [Ctrl+V]", "Delete [Ctrl+Del]",
                          "-", "Find [Ctrl+F]", "-", "Setup"}));
    // The same commands as the Edit menu.
    QCOMPARE(w.popupMenuEditor()->actions().constFirst(), w.findChild<QAction *>(QStringLiteral("UndoMenu")));
    // The editor in a project window uses the main window's editor popup itself, the same pointer,
    // not a copy.
    TProjectForm *form = w.openProjectWindow(QStringLiteral("DEMO.krv"), TOpenMode::Project);
    QCOMPARE(form->editors().constFirst()->contextMenu(), w.popupMenuEditor());
}

void TstMainWindow::statusStrip()
{
    TWindowMainForm w;
    w.show();
    // The status bar stays hidden until a progress run begins.
    QVERIFY(!w.statusBar()->isVisible());
    // beginProgress sets the bar's maximum, and each stepProgress adds one, so two steps give 2.
    w.beginProgress(10);
    QVERIFY(w.statusBar()->isVisible());
    QCOMPARE(w.progressBar()->maximum(), 10);
    w.stepProgress();
    w.stepProgress();
    QCOMPARE(w.progressBar()->value(), 2);
    w.setStatusText(QStringLiteral("ScreenPP1"));
    QCOMPARE(w.statusLabel()->text(), QStringLiteral("ScreenPP1"));
    // The status text is right-aligned; the bitwise test only checks that the right-alignment flag
    // is set.
    QVERIFY(w.statusLabel()->alignment() & Qt::AlignRight);
    // endProgress hides the whole status bar again.
    w.endProgress();
    QVERIFY(!w.statusBar()->isVisible());
}

void TstMainWindow::placementAtStartAndClose()
{
    {
        // No settings: 600 x 400, centred when shown.
        TWindowMainForm w;
        // With no settings file, the window starts at 600 x 400.
        QCOMPARE(w.size(), QSize(600, 400));
        w.show();
        const QRect screen = w.screen()->availableGeometry();
        // A one-pixel tolerance covers integer rounding when an odd difference is halved to centre
        // the frame.
        QVERIFY(qAbs(w.frameGeometry().center().x() - screen.center().x()) <= 1);
        QVERIFY(qAbs(w.frameGeometry().center().y() - screen.center().y()) <= 1);
    }
    // The [MainWin] keys map Left to x and Top to y, so Top=10 and Left=20 give position (20, 10).
    m_gui->home().writeSettings("[MainWin]\nTop=10\nLeft=20\nWidth=700\nHeight=500\n");
    TWindowMainForm w;
    QCOMPARE(w.pos(), QPoint(20, 10));
    QCOMPARE(w.size(), QSize(700, 500));
    w.show();
    // Showing the window must not resize it away from the stored size.
    QCOMPARE(w.size(), QSize(700, 500));
    w.move(33, 44);
    w.resize(650, 450);
    // Closing writes the current placement back: move(33, 44) stores Left=33 and Top=44, and
    // resize stores 650 and 450.
    QVERIFY(w.close());
    const TProfileFile f(m_gui->home().file(QStringLiteral("KRV.ini")));
    QCOMPARE(f.readInteger(QStringLiteral("MainWin"), QStringLiteral("Top"), -1), 44);
    QCOMPARE(f.readInteger(QStringLiteral("MainWin"), QStringLiteral("Left"), -1), 33);
    QCOMPARE(f.readInteger(QStringLiteral("MainWin"), QStringLiteral("Width"), -1), 650);
    QCOMPARE(f.readInteger(QStringLiteral("MainWin"), QStringLiteral("Height"), -1), 450);
}

void TstMainWindow::closingAsksBeforeDiscarding()
{
    // Held in a unique_ptr so the window can be destroyed partway through, before the files it
    // leaves are checked.
    auto w = std::make_unique<TWindowMainForm>();
    w->show();
    TProjectForm *form = w->openProjectWindow(QStringLiteral("DEMO.krv"), TOpenMode::Project);
    form->setModified();
    // The answer is queued before close, so the save prompt that close raises gets "Discard"
    // pressed.
    m_gui->answers().push(TModalAnswerer::press(QStringLiteral("Discard")));
    // close succeeds because discarding is an answer that lets the window go.
    QVERIFY(w->close());
    // The window is destroyed here, before the files are checked.
    w.reset();
    // The placement was stored; the modified project was dropped only when the user said so.
    QVERIFY(QFileInfo::exists(m_gui->home().file(QStringLiteral("KRV.ini"))));
    QVERIFY(!QFileInfo::exists(m_gui->home().file(QStringLiteral("DEMO.krv"))));
    QCOMPARE(m_gui->answers().messages(), QStringList{QStringLiteral("Save changes to DEMO.krv?")});
}

void TstMainWindow::windowListAndTiling()
{
    TWindowMainForm w;
    w.resize(800, 600);
    w.show();
    // Projects are opened in a known order: the last one opened becomes active, and projectWindows
    // lists them in opening order.
    TProjectForm *first = w.openProjectWindow(QStringLiteral("FIRST.krv"), TOpenMode::Project);
    TProjectForm *second = w.openProjectWindow(QStringLiteral("SECOND.krv"), TOpenMode::Project);
    QCOMPARE(w.activeProjectForm(), second);
    QCOMPARE(w.projectWindows(), (QList<TProjectForm *>{first, second}));

    QMenu *menu = topMenu(w, QStringLiteral("&Window"));
    // Emitting aboutToShow by hand runs the menu's rebuild without popping it up.
    Q_EMIT menu->aboutToShow();
    QStringList listed;
    QAction *firstEntry = nullptr;
    for (QAction *a : menu->actions()) {
        // Window entries are the only checkable actions in this menu. They read "&1 name", and the
        // active window is the checked one.
        if (a->isCheckable()) {
            listed << a->text() + (a->isChecked() ? QStringLiteral(" *") : QString());
            if (!firstEntry)
                firstEntry = a;
        }
    }
    QCOMPARE(listed, (QStringList{"&1 FIRST.krv", "&2 SECOND.krv *"}));
    // Triggering an entry activates that project window.
    firstEntry->trigger();
    QCOMPARE(w.activeProjectForm(), first);
    // The list is built afresh each time.
    Q_EMIT menu->aboutToShow();
    // Six fixed items plus a separator and two window entries make nine. A second rebuild must
    // replace the entries rather than append them.
    QCOMPARE(menu->actions().size(), 3 + 1 + 1 + 1 + 1 + 2);

    // The layout is measured against the MDI viewport, and each form's parent widget is its MDI
    // subwindow.
    const QRect area = w.mdiArea()->viewport()->rect();
    QWidget *a = first->parentWidget();
    QWidget *b = second->parentWidget();
    w.findChild<QAction *>(QStringLiteral("WindowTileHorizontalMenu"))->trigger();
    // Horizontal tiling stacks the windows. The second takes whatever height is left, so a height
    // of 501 splits into 250 and 251.
    QCOMPARE(a->geometry(), QRect(0, 0, area.width(), area.height() / 2));
    QCOMPARE(b->geometry(), QRect(0, area.height() / 2, area.width(), area.height() - area.height() / 2));
    w.findChild<QAction *>(QStringLiteral("WindowTileVerticalMenu"))->trigger();
    // Vertical tiling puts them side by side, and any odd pixel goes to the second window.
    QCOMPARE(a->geometry(), QRect(0, 0, area.width() / 2, area.height()));
    QCOMPARE(b->geometry(), QRect(area.width() / 2, 0, area.width() - area.width() / 2, area.height()));
    w.findChild<QAction *>(QStringLiteral("WindowCascadeMenu"))->trigger();
    // A cascade offsets the windows and makes them narrower than the area.
    QVERIFY(a->pos() != b->pos());
    QVERIFY(a->width() < area.width());
}

void TstMainWindow::editorsLeaveMenuKeysToTheMenus()
{
    TWindowMainForm w;
    w.show();
    // Keyboard input needs the window active first.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    TProjectForm *form = w.openProjectWindow(QStringLiteral("DEMO.krv"), TOpenMode::Project);
    // The source page is shown so that the editor can take focus.
    form->showPage(QStringLiteral("SourceEdit"));
    TSourceEditor *e = form->editors().constFirst();
    e->setFocus();
    const QString before = e->text();
    // Ctrl+T would swap two lines in a plain QScintilla editor.
    e->setCursorPosition(1, 0);
    QTest::keyClick(e, Qt::Key_T, Qt::ControlModifier);
    // Ctrl+T reaches the Save File menu action instead, whose dialog the answerer records.
    QTRY_COMPARE(m_gui->answers().seen(), QStringList{QStringLiteral("[Save File]")});
    // The editor's text must be unchanged by the keystroke.
    QCOMPARE(e->text(), before);
}

void TstMainWindow::registeredClasses()
{
    ClassRegistry::RegisterClasses();
    // Registration runs twice to show that repeating it adds no duplicates.
    ClassRegistry::RegisterClasses();
    const QStringList names = ClassRegistry::registeredClasses();
    // Registered twice, each class is listed once: every dialog widget kind
    // but TLinDialog itself, then the nine others.
    int kinds = 0;
    // DialogKind::all reports the number of kinds through its pointer argument.
    DialogKind::all(&kinds);
    // If there were 20 dialog kinds, the list would hold 19 + 9 = 28 names.
    QCOMPARE(names.size(), kinds - 1 + 9);
    QCOMPARE(names.first(), QStringLiteral("TMenuDialog"));
    QCOMPARE(names.last(), QStringLiteral("TFunctionPP"));
    QVERIFY(ClassRegistry::isRegistered(QStringLiteral("TMTableLink")));
    // The check is by exact name, so a name that is only close to a registered class is rejected.
    QVERIFY(!ClassRegistry::isRegistered(QStringLiteral("TGaugeDialogX")));
    // TmText belongs to the screen-element group.
    QCOMPARE(ClassRegistry::group(QStringLiteral("TmText")), ClassRegistry::TClassGroup::ScreenElement);
}

void TstMainWindow::splashAndAbout()
{
    {
        TSplashForm splash;
        // showNow makes the splash visible at once, so its window flags, palette, cursor and
        // animation can be checked.
        splash.showNow();
        QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(splash.palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));
        QCOMPARE(splash.cursor().shape(), Qt::WaitCursor);
        QCOMPARE(splash.animation()->frameCount(), 12);
        QVERIFY(splash.animation()->isActive());
        const QRect screen = splash.screen()->availableGeometry();
        // The splash is centred horizontally on the available screen area, within one pixel.
        QVERIFY(qAbs(splash.geometry().center().x() - screen.center().x()) <= 1);
    }
    TAboutForm about;
    QStringList texts;
    // Only non-empty label texts are gathered; the name and version must each sit in a label of
    // their own.
    for (QLabel *l : about.findChildren<QLabel *>()) {
        if (!l->text().isEmpty())
            texts << l->text();
    }
    QVERIFY(texts.contains(QStringLiteral("ver. 1.0")));
    QVERIFY(texts.contains(QStringLiteral("Korvalen")));
    QCOMPARE(about.windowTitle(), QStringLiteral("About"));
    QVERIFY(about.animation()->isActive());
    auto *close = about.findChild<QPushButton *>(QStringLiteral("CloseButton"));
    QCOMPARE(close->text(), QStringLiteral("Close"));
    // Close is the default button, so Enter closes the form.
    QVERIFY(close->isDefault());
    // Queued before exec. The answer clicks Close inside the modal loop, and exec returns
    // Accepted.
    m_gui->answers().push([](QWidget *w) { w->findChild<QPushButton *>(QStringLiteral("CloseButton"))->click(); });
    QCOMPARE(about.exec(), int(QDialog::Accepted));
}

void TstMainWindow::everyToolButtonShowsAtDefaultSize()
{
    // No settings: the first window is 600 x 400.
    TWindowMainForm w;
    w.show();
    // Waiting for the window to be exposed lets the tool bars lay out at the real default size.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.size(), QSize(600, 400));
    for (QToolBar *bar : w.findChildren<QToolBar *>()) {
        // Every bar is forced visible, and the short wait lets its layout settle before its
        // buttons are checked.
        bar->setVisible(true);
        QTest::qWait(1);
        for (QToolButton *b : bar->findChildren<QToolButton *>()) {
            // The bar's overflow button ("»") shows only when something is hidden.
            if (b->objectName() == QLatin1String("qt_toolbar_ext_button"))
                QVERIFY2(!b->isVisible(), qPrintable(bar->windowTitle()));
            else
                QVERIFY2(b->isVisible(), qPrintable(bar->windowTitle() + QLatin1Char(' ') + b->accessibleName()));
        }
    }
}

void TstMainWindow::objectInspectorCanBeFound()
{
    TWindowMainForm w;
    w.show();
    TProjectForm *form = w.openProjectWindow(QStringLiteral("DEMO.krv"), TOpenMode::Project);
    QVERIFY(form);
    // diagram() is cast to TDiagramEditor to reach its inspector; a failed cast stops the test at
    // the next check.
    auto *diagram = dynamic_cast<TDiagramEditor *>(form->diagram());
    QVERIFY(diagram);
    TDsnInspector *inspector = diagram->inspector();
    // The inspector can appear after the window opens, so the check polls.
    QTRY_VERIFY(inspector->isVisible());
    // A tool window of the main window: it stays above it.
    QVERIFY(inspector->windowFlags().testFlag(Qt::Tool));
    // window() returning the inspector itself means it is a top-level window, not a child widget.
    QCOMPARE(inspector->window(), inspector);
    // Closed by the user, the Window menu brings it back.
    inspector->close();
    QVERIFY(!inspector->isVisible());
    // The Object Inspector action in the Window menu shows it again after the user has closed it.
    w.findChild<QAction *>(QStringLiteral("ObjectInspectorMenu"))->trigger();
    QVERIFY(inspector->isVisible());
}

QTEST_MAIN(TstMainWindow)
#include "tst_mainwindow.moc"
