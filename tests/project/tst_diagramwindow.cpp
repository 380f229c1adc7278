/*
 * Qt Test suite that drives the main window through a fixture and checks how the project diagram
 * behaves: its palette, commands, dialogs, saving, reopening and its object inspectors. Before
 * each test, init builds a new TMainWindowFixture, and cleanup releases it after. A test opens a
 * project file from the fixture's home directory into a maximized MDI subwindow. It then acts
 * through scene points mapped to viewport clicks and drags, palette buttons, named actions and
 * modal answers queued ahead of the dialogs they handle. Checks read the project model, the saved
 * profile file, the tab pages and where each inspector floats or docks.
 */
#include "TextEditDialog.h"
#include "CodeExplorer.h"
#include "DiagramEditor.h"
#include "DsnInspector.h"
#include "BoxItem.h"
#include "LinkItem.h"
#include "MainWindowFixture.h"
#include "ObjectListDialog.h"
#include "ProfileFile.h"
#include "ProjectWindow.h"
#include "ScreenWindow.h"
#include "SourceEditor.h"
#include "TestFiles.h"
#include "MainWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QListWidget>
#include <QMdiArea>
#include <QMessageBox>
#include <QPushButton>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

// The diagram inside the real project and main windows: palette, commands,
// dialogs, saving and reopening.
class TstDiagramWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void newUserRound();
    void closingSavesOnlyAfterAChange();
    void linkEditEndsOnActivation();
    void doubleClickOpensWindowsOwnedByTheProject();
    void objectExplorerFollowsTheDiagram();
    void mainBoxAndObjectListCommands();
    void linksThroughTheContextMenu();
    void exitEndsTheProgramWithItsToolWindows();
    void inspectorDocksAtTheSides_data();
    void inspectorDocksAtTheSides();
    void switchingWindowsKeepsTheInspectorsPlace_data();
    void switchingWindowsKeepsTheInspectorsPlace();
    void closingADesignerTakesItsInspector_data();
    void closingADesignerTakesItsInspector();

private:
    TProjectForm *open(const QString &name);
    TDsnStage *stageOf(TProjectForm *form) const;
    TDiagramEditor *editorOf(TProjectForm *form) const;
    void pressPalette(const QString &cls);
    TBoxItem *place(TProjectForm *form, const QString &cls, const QPoint &at);
    void click(TProjectForm *form, const QPointF &p);
    void drag(TProjectForm *form, const QPointF &from, const QPointF &to);
    QStringList pages(TProjectForm *form) const;
    TScreenWindow *openDesigner(TProjectForm *form, const QString &box);
    void activate(QWidget *child);
    void dock(TDsnInspector *inspector, Qt::DockWidgetArea area);

    // Owns the fixture for the running test; init creates it and cleanup resets it.
    std::unique_ptr<TMainWindowFixture> m_gui;
};

void TstDiagramWindow::init()
{
    // A new fixture per test keeps windows, files and inspector placement from carrying over
    // between tests. The wait makes sure later geometry checks see a shown window.
    m_gui = std::make_unique<TMainWindowFixture>(QByteArray(), QSize(1200, 900));
    QVERIFY(QTest::qWaitForWindowExposed(&m_gui->main()));
}

void TstDiagramWindow::cleanup()
{
    m_gui.reset();
}

TProjectForm *TstDiagramWindow::open(const QString &name)
{
    // Opens the named file under the fixture's home directory as a project, or returns null if the
    // main window gives no form; callers that need one check it with QVERIFY.
    TProjectForm *form = m_gui->main().openProjectWindow(m_gui->home().file(name), TOpenMode::Project);
    if (!form)
        return nullptr;
    // The form's parent must be its QMdiSubWindow. Maximizing gives the stage the same size in
    // every test, so the same scene points land on the same items; the short wait lets the resize
    // events run first.
    qobject_cast<QMdiSubWindow *>(form->parentWidget())->showMaximized();
    QTest::qWait(1);
    return form;
}

TDsnStage *TstDiagramWindow::stageOf(TProjectForm *form) const
{
    // The stage is looked up by object name, so the result is null if no child carries that name.
    return form->findChild<TDsnStage *>(QStringLiteral("DsnStageP"));
}

TDiagramEditor *TstDiagramWindow::editorOf(TProjectForm *form) const
{
    // Null when the form's diagram is not a TDiagramEditor.
    return dynamic_cast<TDiagramEditor *>(form->diagram());
}

void TstDiagramWindow::pressPalette(const QString &cls)
{
    // The button is found by class name plus "Button", e.g. "TScreenPP" gives "TScreenPPButton".
    // After the click, the main window must report that class as pressed, which is what the next
    // stage click uses to create a box.
    QToolBar *bar = m_gui->main().paletteBar(TWindowMainForm::TPalette::Project);
    auto *button = bar->findChild<QToolButton *>(cls + QStringLiteral("Button"));
    QVERIFY2(button, qPrintable(cls));
    QVERIFY(bar->isEnabled());
    button->click();
    QCOMPARE(m_gui->main().pressedPaletteClass(), cls);
}

void TstDiagramWindow::click(TProjectForm *form, const QPointF &p)
{
    TDsnStage *stage = stageOf(form);
    // Events go to the viewport, the widget that receives the view's mouse input, at the scene
    // point mapped into view coordinates.
    QTest::mouseClick(stage->viewport(), Qt::LeftButton, Qt::NoModifier, stage->mapFromScene(p));
}

void TstDiagramWindow::drag(TProjectForm *form, const QPointF &from, const QPointF &to)
{
    TDsnStage *stage = stageOf(form);
    QWidget *vp = stage->viewport();
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, stage->mapFromScene(from));
    // Four moves at quarter steps give the stage motion between press and release, as a real drag
    // would. From (240, 80) to (270, 100), the moves land at (247.5, 85), (255, 90), (262.5, 95)
    // and (270, 100).
    for (int i = 1; i <= 4; ++i)
        QTest::mouseMove(vp, stage->mapFromScene(from + (to - from) * i / 4));
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, stage->mapFromScene(to));
}

TBoxItem *TstDiagramWindow::place(TProjectForm *form, const QString &cls, const QPoint &at)
{
    // The created box is taken from the selection, so this relies on the stage selecting a new
    // box. The result is null if nothing is selected or the first selected item is not a TBoxItem.
    pressPalette(cls);
    click(form, at);
    return qobject_cast<TBoxItem *>(stageOf(form)->selection().value(0));
}

QStringList TstDiagramWindow::pages(TProjectForm *form) const
{
    QStringList out;
    form->editors(); // pages get their editors when first shown; make them all
    QTabWidget *tabs = form->pageControl();
    // Each tab gives "page/editor", with the editor part empty for a page without a TSourceEditor,
    // e.g. "FormEdit/".
    for (int i = 0; i < tabs->count(); ++i) {
        QWidget *page = tabs->widget(i);
        auto *editor = page->findChild<TSourceEditor *>();
        out.append(page->objectName() + QLatin1Char('/') + (editor ? editor->objectName() : QString()));
    }
    return out;
}

TScreenWindow *TstDiagramWindow::openDesigner(TProjectForm *form, const QString &box)
{
    // Polls up to 50 times at 10 ms, about half a second, and returns null if no designer appears
    // or it is not a TScreenWindow.
    form->openDesigner(box);
    // The designer comes from the event loop, as after a double-click.
    for (int i = 0; i < 50 && !form->designerOf(box); ++i)
        QTest::qWait(10);
    return qobject_cast<TScreenWindow *>(form->designerOf(box));
}

void TstDiagramWindow::activate(QWidget *child)
{
    // The child's parent must be its QMdiSubWindow; activating that subwindow is the same switch a
    // user makes by clicking it.
    m_gui->main().mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(child->parentWidget()));
}

// What the main window does when the user drops the inspector's title bar
// at one of its sides.
void TstDiagramWindow::dock(TDsnInspector *inspector, Qt::DockWidgetArea area)
{
    // Refuses areas the inspector does not allow and requires a movable dock before adding it, so
    // the test cannot dock where a user could not.
    QVERIFY(inspector->isAreaAllowed(area));
    QVERIFY(inspector->features().testFlag(QDockWidget::DockWidgetMovable));
    m_gui->main().addDockWidget(area, inspector);
    inspector->setFloating(false);
}

void TstDiagramWindow::newUserRound()
{
    TProjectForm *form = open(QStringLiteral("DEMO.krv"));
    QVERIFY(form);
    TDsnStage *stage = stageOf(form);
    QVERIFY(stage && stage->isVisible());
    QVERIFY(stage->designMode());
    QVERIFY(m_gui->main().isPaletteEnabled(TWindowMainForm::TPalette::Project));

    // Boxes are named by class without the leading T, numbered per class: two screens give
    // ScreenPP1 and ScreenPP2, and the first function gives FunctionPP1.
    QCOMPARE(place(form, QStringLiteral("TScreenPP"), QPoint(200, 40))->name(), QStringLiteral("ScreenPP1"));
    QCOMPARE(place(form, QStringLiteral("TScreenPP"), QPoint(200, 220))->name(), QStringLiteral("ScreenPP2"));
    QCOMPARE(place(form, QStringLiteral("TFunctionPP"), QPoint(420, 40))->name(), QStringLiteral("FunctionPP1"));
    // The palette is back at its arrow after each box.
    QVERIFY(m_gui->main().pressedPaletteClass().isEmpty());
    // Each screen box adds a page named after it plus "Tab"; the function box adds none.
    QCOMPARE(pages(form), (QStringList{QStringLiteral("FormEdit/"), QStringLiteral("SourceEdit/SourceEditor"),
                                       QStringLiteral("ScreenPP1Tab/SourceEditor3"),
                                       QStringLiteral("ScreenPP2Tab/SourceEditor4")}));
    // The tab's text is the box name, without the page's "Tab" suffix.
    QCOMPARE(form->pageControl()->tabText(2), QStringLiteral("ScreenPP1"));
    QVERIFY(form->isModified());

    // Delete: cancelled keeps ScreenPP2, confirmed removes a further box.
    click(form, QPointF(240, 260));
    // The click at (240, 260) falls inside ScreenPP2, placed at (200, 220), and selects it. The
    // queued answer presses Cancel on the confirmation, so the box must survive.
    m_gui->answers().push(TModalAnswerer::press(QStringLiteral("Cancel")));
    m_gui->trigger("DeleteMenu");
    // The fixture records the text of each message it answered.
    QCOMPARE(m_gui->answers().messages(), QStringList{QStringLiteral("Delete object ?")});
    QVERIFY(form->project().findBox(QStringLiteral("ScreenPP2")));
    TBoxItem *extra = place(form, QStringLiteral("TScreenDialogPP"), QPoint(420, 220));
    QCOMPARE(extra->name(), QStringLiteral("ScreenDialogPP1"));
    // Right after place the new box is the selection, so this Delete, confirmed with Ok, targets
    // ScreenDialogPP1.
    m_gui->answers().push([](QWidget *d) {
        auto *box = qobject_cast<QMessageBox *>(d);
        box->button(QMessageBox::Ok)->click();
    });
    m_gui->trigger("DeleteMenu");
    QVERIFY(!form->project().findBox(QStringLiteral("ScreenDialogPP1")));
    // The page count is back to the four pages it had before the dialog screen was placed.
    QCOMPARE(pages(form).size(), 4);
    QVERIFY(form->diagramPageShown());

    // Move ScreenPP1, size ScreenPP2 by its bottom-right handle.
    drag(form, QPointF(240, 80), QPointF(270, 100));
    // ScreenPP1 was placed at (200, 40) and dragged by (30, 20), so its left and top become 230
    // and 60 while its size stays 95 by 80.
    QCOMPARE(form->project().findBox(QStringLiteral("ScreenPP1"))->rect(), QRect(230, 60, 95, 80));
    click(form, QPointF(240, 260));
    // ScreenPP2 at (200, 220) with size 95 by 80 has its bottom-right corner at (295, 300).
    // Dragging that handle by (40, 40) makes it 135 by 120, with its top-left unchanged.
    drag(form, QPointF(295, 300), QPointF(335, 340));
    QCOMPARE(form->project().findBox(QStringLiteral("ScreenPP2"))->rect(), QRect(200, 220, 135, 120));

    // Items through the inspector's "..." and the text dialog.
    click(form, QPointF(240, 80));
    // The queued answer fills the text dialog that the inspector's Items button opens. Its two
    // lines become two entries in the box's items.
    m_gui->answers().push(TModalAnswerer::acceptAfter([](QWidget *d) {
        auto *dialog = qobject_cast<TBefAfForm *>(d);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Text"));
        dialog->editor()->setText(QStringLiteral("first item\nsecond item"));
    }));
    QVERIFY(editorOf(form)->inspector()->pressButton(QStringLiteral("Items")));
    QCOMPARE(form->project().findBox(QStringLiteral("ScreenPP1"))->items,
             (QStringList{QStringLiteral("first item"), QStringLiteral("second item")}));

    // The source is captured before saving, so the reopened project can be compared line by line.
    const QStringList source = form->project().source().lines();
    QVERIFY(form->saveProject());
    // Closing is asynchronous for the project list, hence the retrying wait below.
    qobject_cast<QMdiSubWindow *>(form->parentWidget())->close();
    QTRY_VERIFY(m_gui->main().projectWindows().isEmpty());

    // The file holds what the diagram showed.
    const TProfileFile file(m_gui->home().file(QStringLiteral("DEMO.krv")));
    QCOMPARE(file.readString(QStringLiteral("Tables"), QStringLiteral("2"), QString()), QStringLiteral("ScreenPP1"));
    QCOMPARE(file.readInteger(QStringLiteral("TableCount"), QStringLiteral("Count"), 0), 4);
    // Three links, matching the three box-named _Ln links checked after reopening.
    QCOMPARE(file.readInteger(QStringLiteral("LinkCount"), QStringLiteral("Count"), 0), 3);
    QCOMPARE(file.readString(QStringLiteral("Editors"), QStringLiteral("3"), QString()), QStringLiteral("SourceEditor4"));

    TProjectForm *again = open(QStringLiteral("DEMO.krv"));
    QVERIFY(again);
    QCOMPARE(pages(again), (QStringList{QStringLiteral("FormEdit/"), QStringLiteral("SourceEdit/SourceEditor"),
                                        QStringLiteral("ScreenPP1Tab/SourceEditor3"),
                                        QStringLiteral("ScreenPP2Tab/SourceEditor4")}));
    // Reopening rebuilds the same source text that was saved.
    QCOMPARE(again->project().source().lines(), source);
    QVERIFY(source.contains(QStringLiteral("FunctionPP1( )")));
    QVERIFY(source.contains(QStringLiteral(". ./ScreenPP2")));
    // The deleted box's page file is no longer written, nor included.
    QVERIFY(!source.contains(QStringLiteral(". ./ScreenDialogPP1")));
    TDiagramEditor *editor = editorOf(again);
    QCOMPARE(editor->boxItem(QStringLiteral("ScreenPP1"))->items(),
             (QStringList{QStringLiteral("first item"), QStringLiteral("second item")}));
    QCOMPARE(editor->boxItem(QStringLiteral("ScreenPP2"))->geometry(), QRect(200, 220, 135, 120));
    // Each placed box has a link named after it plus "_Ln", whose second table box is that box.
    for (const QString &name : {QStringLiteral("ScreenPP1"), QStringLiteral("ScreenPP2"), QStringLiteral("FunctionPP1")}) {
        TLinkItem *link = editor->linkItem(name + QStringLiteral("_Ln"));
        QVERIFY(link && link->isVisible());
        QCOMPARE(link->secondTableBox(), editor->boxItem(name));
    }
    // Loading from the file does not mark the project as changed.
    QVERIFY(!again->isModified());
}

void TstDiagramWindow::closingSavesOnlyAfterAChange()
{
    TProjectForm *form = open(QStringLiteral("KEEP.krv"));
    // Places and saves once, so the file holds a box for the later drag.
    place(form, QStringLiteral("TFunctionPP"), QPoint(300, 300));
    QVERIFY(form->saveProject());
    qobject_cast<QMdiSubWindow *>(form->parentWidget())->close();
    QTRY_VERIFY(m_gui->main().projectWindows().isEmpty());
    const QString path = m_gui->home().file(QStringLiteral("KEEP.krv"));
    // Written anew would change the stored window size.
    QVERIFY(TestFiles::writeFile(path, TestFiles::readFile(path).replace("Width=", "Width=1")));
    // Snapshot of the edited file; any rewrite on close would change these bytes.
    const QByteArray before = TestFiles::readFile(path);

    form = open(QStringLiteral("KEEP.krv"));
    QVERIFY(!form->isModified());
    qobject_cast<QMdiSubWindow *>(form->parentWidget())->close();
    QTRY_VERIFY(m_gui->main().projectWindows().isEmpty());
    // Closing an unchanged project leaves the file byte for byte as it was.
    QCOMPARE(TestFiles::readFile(path), before);

    form = open(QStringLiteral("KEEP.krv"));
    // FunctionPP1 was placed at (300, 300); dragging from inside it by (70, 40) moves its left to
    // 370.
    drag(form, QPointF(330, 340), QPointF(400, 380));
    QVERIFY(form->isModified());
    qobject_cast<QMdiSubWindow *>(form->parentWidget())->close();
    QTRY_VERIFY(m_gui->main().projectWindows().isEmpty());
    const TProfileFile file(path);
    // Closing the changed project wrote the new position without an explicit save.
    QCOMPARE(file.readInteger(QStringLiteral("FunctionPP1"), QStringLiteral("Left"), 0), 370);
}

void TstDiagramWindow::linkEditEndsOnActivation()
{
    TProjectForm *first = open(QStringLiteral("ONE.krv"));
    // Placing the screen also creates its ScreenPP1_Ln link, used below.
    place(first, QStringLiteral("TScreenPP"), QPoint(301, 5));
    TProjectForm *second = open(QStringLiteral("TWO.krv"));
    m_gui->main().mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(first->parentWidget()));
    TDiagramEditor *editor = editorOf(first);
    TLinkItem *link = editor->linkItem(QStringLiteral("ScreenPP1_Ln"));
    // A point 8 units to the right of the link's first point, mapped from the link's coordinates
    // into the scene.
    const QPointF stub = link->mapToScene(QPointF(link->model()->points[0] + QPoint(8, 0)));
    stageOf(first)->clearSelection();
    // Outside link edit mode, clicking the stub selects nothing.
    click(first, stub);
    QVERIFY(stageOf(first)->selection().isEmpty());
    // The EditLink1 action enters link edit mode with the link as the only selection.
    m_gui->trigger("EditLink1");
    QVERIFY(editor->linkEditMode());
    QCOMPARE(stageOf(first)->selection(), QList<TDesignItem *>{link});
    // Switching to the other project and back must end link edit mode, after which the stub click
    // again selects nothing.
    m_gui->main().mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(second->parentWidget()));
    m_gui->main().mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(first->parentWidget()));
    QVERIFY(!editor->linkEditMode());
    click(first, stub);
    QVERIFY(stageOf(first)->selection().isEmpty());
    // Only the active window's inspector shows.
    QVERIFY(editor->inspector()->isVisible());
    QVERIFY(!editorOf(second)->inspector()->isVisible());
}

void TstDiagramWindow::doubleClickOpensWindowsOwnedByTheProject()
{
    TProjectForm *form = open(QStringLiteral("DBL.krv"));
    place(form, QStringLiteral("TScreenPP"), QPoint(300, 40));
    place(form, QStringLiteral("TFunctionPP"), QPoint(300, 300));
    TDsnStage *stage = stageOf(form);
    // (340, 90) lies inside ScreenPP1, which spans (300, 40) to (395, 120).
    const QPoint screen = stage->mapFromScene(QPointF(340, 90));
    QTest::mouseClick(stage->viewport(), Qt::LeftButton, Qt::NoModifier, screen);
    // A single click before the double-click reproduces the events of a real double-click.
    QTest::mouseDClick(stage->viewport(), Qt::LeftButton, Qt::NoModifier, screen);
    // The designer comes once the double-click's events are over.
    QTRY_VERIFY(m_gui->main().mdiArea()->activeSubWindow()->widget() != form);
    QMdiSubWindow *sub = m_gui->main().mdiArea()->activeSubWindow();
    QVERIFY(sub && sub->widget() != form);
    // The designer is a separate subwindow whose widget is named TScreenForm.
    QCOMPARE(sub->widget()->objectName(), QStringLiteral("TScreenForm"));
    // "[*]" shows "*" while the designer holds changes its project does not.
    QCOMPARE(sub->windowTitle(), QStringLiteral("ScreenPP1[*]"));
    QVERIFY(!sub->isWindowModified());
    // A guarded pointer turns null when the designer is deleted, which the end of the test waits
    // for.
    QPointer<QMdiSubWindow> designer = sub;

    m_gui->main().mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(form->parentWidget()));
    // (340, 350) lies inside FunctionPP1, placed at (300, 300).
    const QPoint function = stage->mapFromScene(QPointF(340, 350));
    QTest::mouseClick(stage->viewport(), Qt::LeftButton, Qt::NoModifier, function);
    QTest::mouseDClick(stage->viewport(), Qt::LeftButton, Qt::NoModifier, function);
    // Double-clicking a function box opens the source page instead of a designer, with the caret
    // two lines below the function's header.
    QVERIFY(form->sourcePageShown());
    const int caret = form->project().source().caretLine();
    QCOMPARE(form->project().source().line(caret - 2), QStringLiteral("FunctionPP1( )"));

    qobject_cast<QMdiSubWindow *>(form->parentWidget())->close();
    // Closing the project window also deletes the designer it owns.
    QTRY_VERIFY(!designer);
}

void TstDiagramWindow::objectExplorerFollowsTheDiagram()
{
    // With no project open, the command leaves the explorer closed.
    m_gui->trigger("ObjectExplorer1");
    QVERIFY(!TCodeExplorerForm::isOpen());
    TProjectForm *form = open(QStringLiteral("EXPL.krv"));
    place(form, QStringLiteral("TScreenPP"), QPoint(300, 40));
    QVERIFY(!TCodeExplorerForm::isOpen());
    // With a project open, the same command opens the explorer.
    m_gui->trigger("ObjectExplorer1");
    QVERIFY(TCodeExplorerForm::isOpen());
    QVERIFY(m_gui->main().explorerOpen());
    QTreeWidget *tree = TCodeExplorerForm::instance()->tree();
    QTreeWidgetItem *root = tree->topLevelItem(0);
    QCOMPARE(root->text(0), QStringLiteral("Project"));
    QCOMPARE(root->childCount(), 2);
    // The shared image list gives the pictures.
    QVERIFY(!root->icon(0).isNull());
    place(form, QStringLiteral("TFunctionPP"), QPoint(300, 300));
    // Placing a box while the explorer is open adds it to the tree; the function is listed first.
    QCOMPARE(tree->topLevelItem(0)->childCount(), 3);
    QCOMPARE(tree->topLevelItem(0)->child(0)->text(0), QStringLiteral("Function: FunctionPP1"));
    TCodeExplorerForm::instance()->close();
    QTRY_VERIFY(!m_gui->main().explorerOpen());
    // Once closed, placing boxes does not reopen the explorer.
    place(form, QStringLiteral("TFunctionPP"), QPoint(500, 300));
    QVERIFY(!TCodeExplorerForm::isOpen());
}

void TstDiagramWindow::mainBoxAndObjectListCommands()
{
    TProjectForm *form = open(QStringLiteral("CMD.krv"));
    place(form, QStringLiteral("TScreenPP"), QPoint(300, 40));
    // (40, 60) selects the main function box, which Delete refuses with a message.
    click(form, QPointF(40, 60));
    m_gui->answers().push([](QWidget *d) { TModalAnswerer::cancel(d); });
    m_gui->trigger("DeleteMenu");
    QCOMPARE(m_gui->answers().messages(), QStringList{QStringLiteral("Can not delete Main Function !")});
    QVERIFY(form->project().findBox(QStringLiteral("__MainTable")));

    // Starting from the source page proves that choosing from the object list switches back to the
    // diagram.
    form->showPage(QStringLiteral("SourceEdit"));
    m_gui->answers().push(TModalAnswerer::acceptAfter([](QWidget *d) {
        auto *list = qobject_cast<TObjListForm *>(d);
        QVERIFY(list);
        // The list holds one entry, the placed screen; accepting it selects that box on the
        // diagram.
        QCOMPARE(list->list()->count(), 1);
        list->list()->setCurrentRow(0);
    }));
    m_gui->trigger("ViewObjectList1");
    QVERIFY(form->diagramPageShown());
    QCOMPARE(stageOf(form)->selection(), QList<TDesignItem *>{editorOf(form)->boxItem(QStringLiteral("ScreenPP1"))});
}

void TstDiagramWindow::linksThroughTheContextMenu()
{
    // With Links=0, placing a box creates no link, which the check below confirms.
    m_gui->home().writeSettings("[Options]\nLinks=0\n");
    TProjectForm *form = open(QStringLiteral("LINK.krv"));
    place(form, QStringLiteral("TScreenPP"), QPoint(300, 40));
    QVERIFY(form->project().links().empty());
    QMenu *popup = m_gui->main().popupMenuRaport();
    QAction *create = popup->findChild<QAction *>(QStringLiteral("CreateLink2"));
    QVERIFY(create);
    // Triggered with ScreenPP1 still selected from place, CreateLink2 makes its ScreenPP1_Ln link.
    create->trigger();
    QVERIFY(editorOf(form)->linkItem(QStringLiteral("ScreenPP1_Ln")));
    m_gui->answers().push([](QWidget *d) { TModalAnswerer::cancel(d); });
    // A second attempt is refused with a message, and the link count stays at one.
    create->trigger();
    QCOMPARE(m_gui->answers().messages(), QStringList{QStringLiteral("Can not create link. Link already exists.")});
    QCOMPARE(form->project().links().size(), size_t(1));
}

// Expands to the program's main, which creates the application and runs the private slots in
// declaration order, with init and cleanup around each.
QTEST_MAIN(TstDiagramWindow)
// Exit closes the main window; the inspector and the code explorer, windows
// of their own, must not keep the program running without it.
void TstDiagramWindow::exitEndsTheProgramWithItsToolWindows()
{
    TProjectForm *form = open(QStringLiteral("demo"));
    QVERIFY(form);
    m_gui->trigger("ObjectExplorer1");
    QVERIFY(editorOf(form)->inspector()->isVisible());
    QVERIFY(TCodeExplorerForm::instance() && TCodeExplorerForm::instance()->isVisible());
    // Zakocz1 is the main window's exit action.
    m_gui->trigger("Zakocz1");
    QVERIFY(!m_gui->main().isVisible());
    QVERIFY(!editorOf(form)->inspector()->isVisible());
    // The explorer may be gone entirely or only hidden; either counts.
    QVERIFY(!TCodeExplorerForm::instance() || !TCodeExplorerForm::instance()->isVisible());
    // With no window left visible, the event loop ends.
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
}

void TstDiagramWindow::inspectorDocksAtTheSides_data()
{
    QTest::addColumn<Qt::DockWidgetArea>("area");
    // Each row runs the test once, docking at that side.
    QTest::newRow("left") << Qt::LeftDockWidgetArea;
    QTest::newRow("right") << Qt::RightDockWidgetArea;
}

// The inspector floats above the main window, docks at either side of it,
// comes back there from the Window menu and floats again where it was.
void TstDiagramWindow::inspectorDocksAtTheSides()
{
    QFETCH(Qt::DockWidgetArea, area);
    TWindowMainForm &main = m_gui->main();
    TProjectForm *form = open(QStringLiteral("DOCK.krv"));
    TDsnInspector *inspector = editorOf(form)->inspector();
    QTRY_VERIFY(inspector->isVisible());
    QCOMPARE(inspector->mainWindow(), &main);
    QCOMPARE(inspector->accessibleName(), QStringLiteral("Object Inspector"));
    // A new inspector starts floating, kept on top of the main window.
    QVERIFY(inspector->isFloating());
    QVERIFY(inspector->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Beside the client area: over neither the tool bars nor its top-left corner.
    const QPoint client = main.centralWidget()->mapToGlobal(QPoint(0, 0));
    const QPoint placed = inspector->pos();
    QVERIFY(placed.y() >= client.y());
    QVERIFY(!inspector->frameGeometry().contains(client + QPoint(10, 10)));
    // The inspector's initial size, checked again after it floats back.
    QCOMPARE(inspector->size(), QSize(230, 400));
    // Only the sides are allowed; the bottom is refused.
    QVERIFY(!inspector->isAreaAllowed(Qt::BottomDockWidgetArea));

    dock(inspector, area);
    QCOMPARE(main.dockWidgetArea(inspector), area);
    // place reports the inspector's own record of where it sits, which must follow the docking.
    QCOMPARE(inspector->place(), area);
    QVERIFY(!inspector->isFloating());
    QCOMPARE(inspector->window(), &main);
    QVERIFY(inspector->isVisible());
    // Beside the windows' area, on its side.
    const QRect centre = main.centralWidget()->geometry();
    // Retried because the main window lays out its dock areas after the docking call returns.
    QTRY_VERIFY(area == Qt::LeftDockWidgetArea ? inspector->geometry().right() < centre.left()
                                               : inspector->geometry().left() > centre.right());

    // Closed there, the Window menu brings it back there.
    inspector->close();
    QVERIFY(!inspector->isVisible());
    // Reopened from the Window menu, it returns to the same side, still docked.
    m_gui->trigger("ObjectInspectorMenu");
    QVERIFY(inspector->isVisible());
    QCOMPARE(main.dockWidgetArea(inspector), area);
    QVERIFY(!inspector->isFloating());

    // Its title bar's float button: above the main window again, where it was.
    auto *floatButton = inspector->findChild<QAbstractButton *>(QStringLiteral("qt_dockwidget_floatbutton"));
    QVERIFY(floatButton && floatButton->isVisible());
    floatButton->click();
    QVERIFY(inspector->isFloating());
    QVERIFY(inspector->isVisible());
    QVERIFY(inspector->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(inspector->place(), Qt::NoDockWidgetArea);
    // Floating again restores the position it had before docking, not a new one.
    QCOMPARE(inspector->pos(), placed);
    QCOMPARE(inspector->size(), QSize(230, 400));
}

void TstDiagramWindow::switchingWindowsKeepsTheInspectorsPlace_data()
{
    QTest::addColumn<Qt::DockWidgetArea>("area");
    QTest::newRow("docked left") << Qt::LeftDockWidgetArea;
    QTest::newRow("docked right") << Qt::RightDockWidgetArea;
    // NoDockWidgetArea stands for the floating case.
    QTest::newRow("floating") << Qt::NoDockWidgetArea;
}

// Each designer has its own inspector; the one shown for the active window
// takes the place of the one hidden, so the user's choice stays.
void TstDiagramWindow::switchingWindowsKeepsTheInspectorsPlace()
{
    QFETCH(Qt::DockWidgetArea, area);
    TWindowMainForm &main = m_gui->main();
    TProjectForm *form = open(QStringLiteral("SWITCH.krv"));
    place(form, QStringLiteral("TScreenPP"), QPoint(300, 40));
    place(form, QStringLiteral("TScreenDialogPP"), QPoint(300, 300));
    // Two designers, each with its own inspector, plus the diagram's inspector.
    TScreenWindow *text = openDesigner(form, QStringLiteral("ScreenPP1"));
    TScreenWindow *dialog = openDesigner(form, QStringLiteral("ScreenDialogPP1"));
    QVERIFY(text && dialog);
    TDsnInspector *first = text->inspector();
    TDsnInspector *second = dialog->inspector();
    TDsnInspector *diagram = editorOf(form)->inspector();
    QVERIFY(first != second);

    // Only the active window's inspector is current and visible.
    activate(text);
    QCOMPARE(TDsnInspector::current(), first);
    QVERIFY(first->isVisible());
    QVERIFY(!second->isVisible());
    if (area == Qt::NoDockWidgetArea)
        first->move(40, 70); // a placement of the user's own
    else
        dock(first, area);

    activate(dialog);
    QCOMPARE(TDsnInspector::current(), second);
    QVERIFY(second->isVisible());
    QVERIFY(!first->isVisible());
    // The newly shown inspector takes the place the user gave the first.
    QCOMPARE(second->place(), area);
    if (area == Qt::NoDockWidgetArea) {
        QVERIFY(second->isFloating());
        QVERIFY(second->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // At its own placement beside the client area, not the one the user gave the first.
        QVERIFY(second->pos() != first->pos());
        // A floating inspector keeps its own position, which still lies at or below the top of the
        // client area.
        QVERIFY(second->pos().y() >= main.centralWidget()->mapToGlobal(QPoint(0, 0)).y());
    } else {
        QCOMPARE(main.dockWidgetArea(second), area);
        QCOMPARE(second->window(), &main);
    }

    activate(text);
    QCOMPARE(TDsnInspector::current(), first);
    QVERIFY(first->isVisible());
    QVERIFY(!second->isVisible());
    // Switching back keeps the first inspector's docking, or the position the user gave it.
    QCOMPARE(first->place(), area);
    if (area == Qt::NoDockWidgetArea)
        QCOMPARE(first->pos(), QPoint(40, 70));

    // A designer switched on with no activation reported (as when the
    // program has no focus) shows its inspector there as well, alone.
    dialog->setDesignMode(false);
    dialog->setDesignMode(true);
    QCOMPARE(TDsnInspector::current(), second);
    QVERIFY(second->isVisible());
    QVERIFY(!first->isVisible());
    QCOMPARE(second->place(), area);

    // The diagram's inspector too.
    activate(form);
    QCOMPARE(TDsnInspector::current(), diagram);
    QVERIFY(diagram->isVisible());
    QVERIFY(!first->isVisible());
    QCOMPARE(diagram->place(), area);

    // Floated again, the next one shown floats as well.
    diagram->setFloating(true);
    // The floating state set on the diagram's inspector carries over to the next one shown.
    activate(dialog);
    QVERIFY(second->isFloating());
    QVERIFY(second->isVisible());
    QVERIFY(!diagram->isVisible());
}

void TstDiagramWindow::closingADesignerTakesItsInspector_data()
{
    QTest::addColumn<QString>("cls");
    QTest::addColumn<QString>("box");
    // The test runs once for each kind of screen designer.
    QTest::newRow("text screen") << QStringLiteral("TScreenPP") << QStringLiteral("ScreenPP1");
    QTest::newRow("dialog screen") << QStringLiteral("TScreenDialogPP") << QStringLiteral("ScreenDialogPP1");
}

// A closed designer's inspector leaves the main window's dock areas; the
// diagram's inspector, shown again, docks where it was.
void TstDiagramWindow::closingADesignerTakesItsInspector()
{
    QFETCH(QString, cls);
    QFETCH(QString, box);
    TWindowMainForm &main = m_gui->main();
    TProjectForm *form = open(QStringLiteral("GONE.krv"));
    place(form, cls, QPoint(300, 40));
    TScreenWindow *designer = openDesigner(form, box);
    QVERIFY(designer);
    // A guarded pointer turns null once the closed designer's inspector is deleted.
    QPointer<TDsnInspector> inspector = designer->inspector();
    QTRY_COMPARE(TDsnInspector::current(), inspector.data());
    dock(inspector, Qt::LeftDockWidgetArea);
    // Docking makes the main window the inspector's parent, which the child count below relies on.
    QCOMPARE(inspector->parentWidget(), &main);
    const int inspectors = main.findChildren<TDsnInspector *>().size();

    // Any dialog raised by the close is answered with cancel; the checks after it show the
    // designer still goes away.
    m_gui->answers().push([](QWidget *d) { TModalAnswerer::cancel(d); });
    qobject_cast<QMdiSubWindow *>(designer->parentWidget())->close();
    QTRY_VERIFY(!form->designerOf(box));
    QTRY_VERIFY(!inspector);
    // The deleted inspector no longer counts among the main window's children.
    QCOMPARE(main.findChildren<TDsnInspector *>().size(), inspectors - 1);
    // The main window lays out what is left of its side.
    main.resize(main.width() - 40, main.height());
    QTest::qWait(1);

    TDsnInspector *diagram = editorOf(form)->inspector();
    // With the designer gone, the diagram's inspector becomes current and docks at the left, where
    // the closed one was.
    QTRY_COMPARE(TDsnInspector::current(), diagram);
    QVERIFY(diagram->isVisible());
    QCOMPARE(main.dockWidgetArea(diagram), Qt::LeftDockWidgetArea);
    QVERIFY(!diagram->isFloating());
    // Floating again, as the windows of the next tests expect it.
    diagram->setFloating(true);
    QCOMPARE(diagram->place(), Qt::NoDockWidgetArea);
}

#include "tst_diagramwindow.moc"
