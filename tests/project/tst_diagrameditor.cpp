/*
 * Tests the diagram editor by placing, linking, moving, double-clicking and deleting boxes through
 * real mouse and key events on its stage, while the test host records what the editor asks of the
 * project and main windows. Each test gets a fresh GUI fixture, a new host and an editor whose
 * stage fills the host window, in design mode. A box is placed by setting the host's pressed
 * palette class and clicking, which makes the new box the selection. Modal questions are answered
 * through the fixture's answer queue. The checks compare the stage's items with the project's
 * boxes, links, pages and source lines.
 */
#include "CodeExplorer.h"
#include "DiagramClasses.h"
#include "DiagramEditor.h"
#include "DiagramTestHost.h"
#include "DsnInspector.h"
#include "DsnSwitch.h"
#include "BoxItem.h"
#include "LinkItem.h"
#include "GuiFixture.h"
#include "ObjectListDialog.h"
#include "PageCaption.h"
#include "ProjectEdit.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QListWidget>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

// The diagram editor of a project window, driven through its stage with real
// mouse events, against an in-memory project.
class TestDiagramEditor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void paletteCreatesBoxes();
    void linksOptionOff();
    void deleteQuery_data();
    void deleteQuery();
    void deletingABoxHidesOtherLinksToIt();
    void namesStayUniqueAfterDeletions();
    void linkEditMode();
    void doubleClick_data();
    void doubleClick();
    void moveAndClicks();
    void linksArePainted();
    void inspectorButtons();
    void itemsDialogCancelled();
    void viewObjectList_data();
    void viewObjectList();
    void twinTitlesSelectTheirOwnBoxes();
    void inspectorRefusesTitleThatIsNoName_data();
    void inspectorRefusesTitleThatIsNoName();
    void pasteGoesThroughTheProject();
    void explorerFollowsWhenOpen();

private:
    TBoxItem *place(const QString &cls, const QPoint &at);
    void click(const QPointF &p);
    QStringList boxNames() const;
    QStringList pageNames() const;

    std::unique_ptr<TGuiFixture> m_gui;
    std::unique_ptr<TDiagramEditor> m_editor;
    TDiagramTestHost *m_host = nullptr;
    // Both belong to the editor; these raw pointers are valid from init until cleanup.
    TDsnStage *m_stage = nullptr;
};

void TestDiagramEditor::initTestCase()
{
    // Registers the diagram classes before any test places boxes by class names such as TScreenPP.
    DiagramClasses::registerClasses();
}

void TestDiagramEditor::init()
{
    m_gui = std::make_unique<TGuiFixture>();
    // The editor takes ownership of the host; m_host stays valid as long as m_editor lives.
    auto host = std::make_unique<TDiagramTestHost>();
    m_host = host.get();
    m_editor = std::make_unique<TDiagramEditor>(std::move(host));
    m_stage = m_editor->stage();
    // The layout puts the stage into the host window, which must be exposed before mouse events
    // can reach it.
    auto *layout = new QVBoxLayout(m_host->window());
    layout->addWidget(m_stage);
    m_host->window()->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host->window()));
    // Design mode is on, so clicks place and select items.
    m_editor->setDesignMode(true);
}

void TestDiagramEditor::cleanup()
{
    // The editor, and with it the host and its window, goes before the fixture.
    m_editor.reset();
    m_gui.reset();
}

void TestDiagramEditor::click(const QPointF &p)
{
    // Events go to the viewport, so scene points are mapped to viewport coordinates.
    QTest::mouseClick(m_stage->viewport(), Qt::LeftButton, Qt::NoModifier, m_stage->mapFromScene(p));
}

// Setting pressed turns the next click into a placement; the host's releasePalette clears it
// afterwards.
TBoxItem *TestDiagramEditor::place(const QString &cls, const QPoint &at)
{
    m_host->pressed = cls;
    click(at);
    // The new box is expected as the only selection; null if nothing was placed.
    return qobject_cast<TBoxItem *>(m_stage->selection().value(0));
}

QStringList TestDiagramEditor::boxNames() const
{
    QStringList out;
    for (const auto &b : m_host->project().boxes())
        out.append(b->name);
    return out;
}

QStringList TestDiagramEditor::pageNames() const
{
    QStringList out;
    for (const auto &p : m_host->project().pages())
        out.append(p.name + QLatin1Char('/') + p.editorName);
    return out;
}

void TestDiagramEditor::paletteCreatesBoxes()
{
    TBoxItem *s1 = place(QStringLiteral("TScreenPP"), QPoint(200, 40));
    TBoxItem *s2 = place(QStringLiteral("TScreenPP"), QPoint(200, 200));
    TBoxItem *f1 = place(QStringLiteral("TFunctionPP"), QPoint(400, 40));
    TBoxItem *d1 = place(QStringLiteral("TScreenDialogPP"), QPoint(400, 200));
    QVERIFY(s1 && s2 && f1 && d1);
    // Names are counted per class from 1 in the order of placement; the main box comes first.
    QCOMPARE(boxNames(), (QStringList{QStringLiteral("__MainTable"), QStringLiteral("ScreenPP1"),
                                      QStringLiteral("ScreenPP2"), QStringLiteral("FunctionPP1"),
                                      QStringLiteral("ScreenDialogPP1")}));
    // Each new page's editor is numbered by the page count once the page is added: ScreenPP1Tab is
    // the third page, so SourceEditor3; the function box adds no page.
    QCOMPARE(pageNames(), (QStringList{QStringLiteral("FormEdit/"), QStringLiteral("SourceEdit/SourceEditor"),
                                       QStringLiteral("ScreenPP1Tab/SourceEditor3"),
                                       QStringLiteral("ScreenPP2Tab/SourceEditor4"),
                                       QStringLiteral("ScreenDialogPP1Tab/SourceEditor5")}));
    TProject &project = m_host->project();
    // Sized 80 x 80, raised to the minimum width, where the click was.
    QCOMPARE(s2->model()->rect(), QRect(200, 200, 95, 80));
    // A new box's title and caption are its name.
    QCOMPARE(s1->title(), QStringLiteral("ScreenPP1"));
    QCOMPARE(s1->caption(), QStringLiteral("ScreenPP1"));
    QCOMPARE(d1->tag(), 1);
    QCOMPARE(f1->tag(), 0);
    for (const QString &name : {QStringLiteral("ScreenPP1"), QStringLiteral("ScreenPP2"), QStringLiteral("FunctionPP1"),
                                QStringLiteral("ScreenDialogPP1")}) {
        // Every placed box gets a visible link from the main box, named after the box with '_Ln'.
        TLinkItem *link = m_editor->linkItem(name + QStringLiteral("_Ln"));
        QVERIFY2(link, qPrintable(name));
        QVERIFY(link->isVisible());
        QCOMPARE(link->firstTableBox(), m_editor->boxItem(QStringLiteral("__MainTable")));
        QCOMPARE(link->secondTableBox(), m_editor->boxItem(name));
    }
    const QStringList source = project.source().lines();
    // A screen adds its include line to the source, and a function box adds the line 'FunctionPP1(
    // )'.
    QVERIFY(source.contains(ScriptAssembly::IncludeLine(QStringLiteral("ScreenPP1"))));
    QVERIFY(source.contains(QStringLiteral("FunctionPP1( )")));
    QVERIFY(!project.findPage(QStringLiteral("ScreenPP1Tab"))->editor->lines().isEmpty());
    QVERIFY(m_host->modified);
    // Four placements: the palette is released and the explorer refreshed once each, while syncs
    // may come more than once per placement.
    QCOMPARE(m_host->releases, 4);
    QVERIFY(m_host->syncs >= 4);
    QCOMPARE(m_host->explorerRefreshes, 4);
    // The new box is the selection and the inspector shows it.
    QCOMPARE(m_stage->selection(), QList<TDesignItem *>{d1});
    QCOMPARE(m_editor->inspector()->valueText(QStringLiteral("Title")), QStringLiteral("ScreenDialogPP1"));
    QCOMPARE(m_editor->inspector()->valueText(QStringLiteral("Width")), QStringLiteral("95"));
    QCOMPARE(m_editor->inspector()->valueText(QStringLiteral("TitleColor")), QStringLiteral("clAppWorkSpace"));
    QCOMPARE(m_editor->inspector()->valueText(QStringLiteral("Color")), QStringLiteral("clBtnFace"));
    // Only box rows are shown; link rows such as FirstTableIndex appear only for links.
    QVERIFY(!m_editor->inspector()->hasRow(QStringLiteral("FirstTableIndex")));
    QCOMPARE(m_editor->inspector()->windowTitle(), QStringLiteral("Object Inspector"));
}

void TestDiagramEditor::linksOptionOff()
{
    // With Links=0 in the options, placing a box makes no link.
    m_gui->home().writeSettings("[Options]\nLinks=0\n");
    TBoxItem *box = place(QStringLiteral("TScreenPP"), QPoint(300, 300));
    QVERIFY(m_host->project().links().empty());
    m_host->modified = false;
    // createLink adds the missing link for the selected box.
    m_editor->createLink();
    QVERIFY(m_editor->linkItem(QStringLiteral("ScreenPP1_Ln")));
    QCOMPARE(m_editor->linkItem(QStringLiteral("ScreenPP1_Ln"))->secondTableBox(), box);
    QVERIFY(m_host->modified);
    TModalAnswerer &answers = m_gui->answers();
    answers.push(TModalAnswerer::press(QStringLiteral("OK")));
    // A second createLink on the same box is refused with one message, and no second link is made.
    m_editor->createLink();
    QCOMPARE(answers.records().size(), 1);
    QCOMPARE(answers.records().first().text, QStringLiteral("Can not create link. Link already exists."));
    QCOMPARE(m_host->project().links().size(), size_t(1));
    // On the main box or the surface nothing happens.
    click(QPointF(20, 60));
    m_editor->createLink();
    click(QPointF(800, 800));
    m_editor->createLink();
    // Neither the main box nor an empty point on the surface gives a link or a message.
    QCOMPARE(m_host->project().links().size(), size_t(1));
    QCOMPARE(answers.records().size(), 1);
}

void TestDiagramEditor::deleteQuery_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<bool>("deleteKey"); // the Delete key on the diagram instead of Edit > Delete

    // Each row gives the target, the button pressed, the expected message, whether the item goes
    // and whether the Delete key is used. The main box is refused, and the title of that message
    // is not checked.
    QTest::newRow("main box") << "__MainTable" << "OK" << "" << "Can not delete Main Function !" << false << false;
    QTest::newRow("screen box") << "ScreenPP1" << "OK" << "Project" << "Delete object ?" << true << false;
    QTest::newRow("screen box, cancelled") << "ScreenPP1" << "Cancel" << "Project" << "Delete object ?" << false << false;
    QTest::newRow("dialog screen box") << "ScreenDialogPP1" << "OK" << "Project" << "Delete object ?" << true << false;
    QTest::newRow("function box") << "FunctionPP1" << "OK" << "Project" << "Delete object ?" << true << false;
    QTest::newRow("function box, cancelled") << "FunctionPP1" << "Cancel" << "Project" << "Delete object ?" << false << false;
    // A link is asked about and OK pressed, yet it stays.
    QTest::newRow("link") << "ScreenPP1_Ln" << "OK" << "Project" << "Delete object ?" << false << false;
    QTest::newRow("screen box, Delete key") << "ScreenPP1" << "OK" << "Project" << "Delete object ?" << true << true;
    QTest::newRow("main box, Delete key") << "__MainTable" << "OK" << "" << "Can not delete Main Function !" << false
                                          << true;
}

void TestDiagramEditor::deleteQuery()
{
    QFETCH(QString, target);
    QFETCH(QString, answer);
    QFETCH(QString, caption);
    QFETCH(QString, message);
    QFETCH(bool, deleted);
    QFETCH(bool, deleteKey);

    place(QStringLiteral("TScreenPP"), QPoint(300, 40));
    place(QStringLiteral("TScreenDialogPP"), QPoint(300, 200));
    place(QStringLiteral("TFunctionPP"), QPoint(500, 40));
    TProject &project = m_host->project();
    // Snapshots taken so a refused or cancelled delete can be shown to change nothing.
    const QStringList sourceBefore = project.source().lines();
    const QStringList pagesBefore = pageNames();
    m_host->modified = false;
    m_host->shownPage.clear();

    TDesignItem *object = m_stage->findObject(target);
    QVERIFY(object);
    // Links can be selected only in link edit mode, so it is switched on first.
    if (qobject_cast<TLinkItem *>(object)) {
        m_editor->editLink();
    }
    m_stage->selectOne(object);
    TModalAnswerer &answers = m_gui->answers();
    answers.push(TModalAnswerer::press(answer));
    if (deleteKey)
        QTest::keyClick(m_stage->viewport(), Qt::Key_Delete);
    else
        m_editor->deleteSelection();
    // Exactly one message either way: the question or the refusal.
    QCOMPARE(answers.records().size(), 1);
    QCOMPARE(answers.records().first().text, message);
    if (!caption.isEmpty())
        QCOMPARE(answers.records().first().title, caption);
    // modified is set even when nothing is deleted.
    QVERIFY(m_host->modified);
    QCOMPARE(m_stage->findObject(target) == nullptr, deleted);
    const TMTableBox *box = project.findBox(target);
    if (!deleted) {
        QCOMPARE(project.source().lines(), sourceBefore);
        QCOMPARE(pageNames(), pagesBefore);
        // A box that stays keeps its link.
        if (box && !box->isMain())
            QVERIFY(m_editor->linkItem(target + QStringLiteral("_Ln")));
        QVERIFY(m_host->shownPage.isEmpty());
        return;
    }
    QVERIFY(!box);
    QVERIFY(!project.findLink(target + QStringLiteral("_Ln")));
    QVERIFY(!m_editor->linkItem(target + QStringLiteral("_Ln")));
    QVERIFY(!project.findPage(target + QStringLiteral("Tab")));
    // After a delete the host is sent to the diagram page and nothing stays selected.
    QCOMPARE(m_host->shownPage, QStringLiteral("FormEdit"));
    QVERIFY(m_stage->selection().isEmpty());
    if (target == QLatin1String("FunctionPP1")) {
        QVERIFY(!project.source().lines().contains(QStringLiteral("FunctionPP1( )")));
    } else {
        // Its include line goes with it; nothing else changes.
        QStringList expected = sourceBefore;
        // Screen and dialog boxes have a '. ./Name' include line, which removeOne must find.
        QVERIFY(expected.removeOne(QStringLiteral(". ./") + target));
        QCOMPARE(project.source().lines(), expected);
    }
}

void TestDiagramEditor::deletingABoxHidesOtherLinksToIt()
{
    place(QStringLiteral("TScreenPP"), QPoint(300, 300));
    TProject &project = m_host->project();
    // A second link to ScreenPP1 is added straight to the model; reload builds its item.
    project.addLink(QStringLiteral("Other_Ln"), ProjectNames::MainBox, QStringLiteral("ScreenPP1"));
    m_editor->reload();
    TLinkItem *other = m_editor->linkItem(QStringLiteral("Other_Ln"));
    QVERIFY(other && other->isVisible());
    m_stage->selectOne(m_editor->boxItem(QStringLiteral("ScreenPP1")));
    TModalAnswerer &answers = m_gui->answers();
    answers.push(TModalAnswerer::press(QStringLiteral("OK")));
    m_editor->deleteSelection();
    QVERIFY(!project.findBox(QStringLiteral("ScreenPP1")));
    // The link item outlives the box: it stays on the stage but hidden, its model's second box is
    // cleared and it has no second box item.
    QCOMPARE(m_editor->linkItem(QStringLiteral("Other_Ln")), other);
    QVERIFY(m_stage->objects().contains(other));
    QVERIFY(!other->isVisible());
    QVERIFY(project.findLink(QStringLiteral("Other_Ln"))->secondBox.isEmpty());
    QVERIFY(!other->secondTableBox());
}

void TestDiagramEditor::namesStayUniqueAfterDeletions()
{
    place(QStringLiteral("TScreenPP"), QPoint(300, 40));
    place(QStringLiteral("TScreenPP"), QPoint(300, 200));
    m_stage->selectOne(m_editor->boxItem(QStringLiteral("ScreenPP1")));
    TModalAnswerer &answers = m_gui->answers();
    answers.push(TModalAnswerer::press(QStringLiteral("OK")));
    m_editor->deleteSelection();
    // The first free number comes back; the editor name that the page count
    // gives (SourceEditor4) is taken, so the next free one is used.
    TBoxItem *again = place(QStringLiteral("TScreenPP"), QPoint(500, 40));
    QCOMPARE(again->name(), QStringLiteral("ScreenPP1"));
    QCOMPARE(pageNames(), (QStringList{QStringLiteral("FormEdit/"), QStringLiteral("SourceEdit/SourceEditor"),
                                       QStringLiteral("ScreenPP2Tab/SourceEditor4"),
                                       QStringLiteral("ScreenPP1Tab/SourceEditor5")}));
    TBoxItem *third = place(QStringLiteral("TScreenPP"), QPoint(500, 200));
    // ScreenPP2 is still in use, so the next free number is 3.
    QCOMPARE(third->name(), QStringLiteral("ScreenPP3"));
    QSet<QString> names;
    for (const auto &p : m_host->project().pages())
        names.insert(p.editorName);
    // Editor names are unique across all pages.
    QCOMPARE(names.size(), int(m_host->project().pages().size()));
    // Items and model agree on every name.
    for (TDesignItem *item : m_stage->objects())
        QVERIFY(m_host->project().nameTaken(item->name()));
}

void TestDiagramEditor::linkEditMode()
{
    TBoxItem *box = place(QStringLiteral("TScreenPP"), QPoint(301, 5));
    // Three items give the link more than one row to point at.
    box->setItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    TLinkItem *link = m_editor->linkItem(QStringLiteral("ScreenPP1_Ln"));
    // A point 8 px right of the link's first point, mapped from item to scene coordinates.
    const QPointF onStub = link->mapToScene(QPointF(link->model()->points[0] + QPoint(8, 0)));
    m_stage->clearSelection();
    click(onStub);
    // Outside link edit mode a click on a link selects nothing on the stage, though the editor
    // records the link as the selected object.
    QVERIFY(m_stage->selection().isEmpty());
    QCOMPARE(m_editor->selectedObject(), link);
    m_editor->editLink();
    QVERIFY(m_editor->linkEditMode());
    QCOMPARE(m_stage->selection(), QList<TDesignItem *>{link});
    TDsnInspector *inspector = m_editor->inspector();
    QVERIFY(inspector->hasRow(QStringLiteral("SecondTableIndex")));
    QVERIFY(!inspector->hasRow(QStringLiteral("Title")));
    const int before = link->model()->points[3].y();
    // The link's second end follows the item index: choosing item 2 moves its last point up or
    // down.
    QVERIFY(inspector->setValueText(QStringLiteral("SecondTableIndex"), QStringLiteral("2")));
    QCOMPARE(link->model()->secondIndex, 2);
    QVERIFY(link->model()->points[3].y() != before);
    // Clicking selects links now.
    click(QPointF(600, 600));
    click(onStub);
    QCOMPARE(m_stage->selection(), QList<TDesignItem *>{link});
    // Activating the window ends it.
    m_editor->windowActivated();
    QVERIFY(!m_editor->linkEditMode());
    QVERIFY(m_stage->selection().isEmpty());
    click(onStub);
    // Back in normal mode, a click on the stub again selects nothing.
    QVERIFY(m_stage->selection().isEmpty());
}

void TestDiagramEditor::doubleClick_data()
{
    QTest::addColumn<QString>("cls");
    QTest::addColumn<QString>("designer");
    QTest::addColumn<QString>("function");
    // Screens and dialog screens open a designer, functions go to their function, and the main box
    // does neither; an empty class means the main box at (30, 60).
    QTest::newRow("screen") << "TScreenPP" << "ScreenPP1" << "";
    QTest::newRow("dialog screen") << "TScreenDialogPP" << "ScreenDialogPP1" << "";
    QTest::newRow("function") << "TFunctionPP" << "" << "FunctionPP1";
    QTest::newRow("main box") << "" << "" << "";
}

void TestDiagramEditor::doubleClick()
{
    QFETCH(QString, cls);
    QFETCH(QString, designer);
    QFETCH(QString, function);

    QPointF point(30, 60);
    if (!cls.isEmpty()) {
        place(cls, QPoint(300, 300));
        // Inside the placed box, which spans 95 x 80 from (300, 300).
        point = QPointF(340, 350);
    }
    // Two rounds of click and double-click, so each request must show up twice.
    for (int i = 0; i < 2; ++i) {
        click(point);
        QTest::mouseDClick(m_stage->viewport(), Qt::LeftButton, Qt::NoModifier, m_stage->mapFromScene(point));
    }
    // Every double-click is reported, so a function appears twice.
    QCOMPARE(m_host->functions, (function.isEmpty() ? QStringList() : QStringList{function, function}));
    // Each double-click asks the project window for the box's designer; the
    // project window keeps one per box.
    QCOMPARE(m_host->designers, (designer.isEmpty() ? QStringList() : QStringList{designer, designer}));
    if (!designer.isEmpty())
        QCOMPARE(m_stage->selection().first()->name(), designer);
}

void TestDiagramEditor::moveAndClicks()
{
    TBoxItem *box = place(QStringLiteral("TScreenPP"), QPoint(300, 300));
    TLinkItem *link = m_editor->linkItem(QStringLiteral("ScreenPP1_Ln"));
    m_host->modified = false;
    // A click without a move leaves the project unmodified.
    click(QPointF(340, 350));
    QVERIFY(!m_host->modified);
    // The link's last point in scene coordinates, which must move with the box.
    const QPoint endBefore = link->pos().toPoint() + link->model()->points[3];
    QWidget *vp = m_stage->viewport();
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, m_stage->mapFromScene(QPointF(340, 350)));
    QTest::mouseMove(vp, m_stage->mapFromScene(QPointF(360, 370)));
    QTest::mouseMove(vp, m_stage->mapFromScene(QPointF(390, 400)));
    // Press at (340, 350) and release at (390, 400): the 50, 50 drag moves the box's top-left from
    // (300, 300) to (350, 350) and the link end by the same amount.
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, m_stage->mapFromScene(QPointF(390, 400)));
    QVERIFY(m_host->modified);
    QCOMPARE(box->model()->rect().topLeft(), QPoint(350, 350));
    QCOMPARE(link->pos().toPoint() + link->model()->points[3], endBefore + QPoint(50, 50));

    // A click on the surface switches design mode on, also when it was off.
    m_editor->setDesignMode(false);
    QVERIFY(!m_stage->designMode());
    click(QPointF(800, 800));
    QVERIFY(m_stage->designMode());
    QVERIFY(m_editor->designSwitch()->isOn());
}

void TestDiagramEditor::linksArePainted()
{
    place(QStringLiteral("TScreenPP"), QPoint(301, 5));
    TLinkItem *link = m_editor->linkItem(QStringLiteral("ScreenPP1_Ln"));
    // Whether the link's colour is on the picture next to a surface point.
    auto inked = [this](const QPointF &p) {
        // Pending paints run before the viewport is grabbed.
        QCoreApplication::processEvents();
        const QImage image = m_stage->viewport()->grab().toImage();
        const QPoint c = m_stage->mapFromScene(p);
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                // A pixel with zero RGB, alpha masked off, within one pixel of the point counts as
                // inked.
                if ((image.pixel(c + QPoint(dx, dy)) & 0xFFFFFF) == 0)
                    return true;
            }
        }
        return false;
    };
    // Middles of the first stub, the thin line and the second stub.
    auto middles = [link] {
        const auto &p = link->model()->points;
        const QPointF o = link->model()->bounds.topLeft();
        // The points are in the link's own coordinates; adding bounds.topLeft() gives scene
        // points.
        return QList<QPointF>{o + QPointF(p[0] + p[1]) / 2, o + QPointF(p[1] + p[2]) / 2, o + QPointF(p[2] + p[3]) / 2};
    };
    const QList<QPointF> before = middles();
    for (const QPointF &m : before)
        QVERIFY2(inked(m), qPrintable(QStringLiteral("%1,%2").arg(m.x()).arg(m.y())));
    // A point away from the link is not inked, so the check can tell the link from the background.
    QVERIFY(!inked(QPointF(200, 150)));

    // While the box is dragged down its link paints itself; afterwards the
    // shared layer has it again.
    QWidget *vp = m_stage->viewport();
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, m_stage->mapFromScene(QPointF(340, 50)));
    // Four moves of 50 px take the press point from y 50 to y 250 without releasing.
    for (int i = 1; i <= 4; ++i)
        QTest::mouseMove(vp, m_stage->mapFromScene(QPointF(340, 50 + 50 * i)));
    const QList<QPointF> dragged = middles();
    // The second stub has moved down by more than 150.
    QVERIFY(dragged.at(2).y() > before.at(2).y() + 150);
    for (const QPointF &m : dragged)
        QVERIFY(inked(m));
    // The old second stub is no longer drawn.
    QVERIFY(!inked(before.at(2)));
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, m_stage->mapFromScene(QPointF(340, 250)));
    for (const QPointF &m : dragged)
        QVERIFY(inked(m));
    QVERIFY(!inked(before.at(2)));

    // A deleted box takes its link off the picture.
    TModalAnswerer &answers = m_gui->answers();
    answers.push(TModalAnswerer::press(QStringLiteral("OK")));
    // The dragged box is still selected, so deleteSelection removes it once OK is pressed.
    m_editor->deleteSelection();
    for (const QPointF &m : dragged)
        QVERIFY(!inked(m));
}

void TestDiagramEditor::inspectorButtons()
{
    TBoxItem *a = place(QStringLiteral("TScreenPP"), QPoint(300, 40));
    TBoxItem *b = place(QStringLiteral("TFunctionPP"), QPoint(300, 200));
    TDsnInspector *inspector = m_editor->inspector();
    TModalAnswerer &answers = m_gui->answers();

    // With both boxes selected, a chosen colour or font goes to each of them.
    m_stage->setSelection({a, b});
    answers.push([](QWidget *d) {
        auto *dialog = qobject_cast<QColorDialog *>(d);
        QVERIFY(dialog);
        dialog->setCurrentColor(QColor(255, 0, 0));
        dialog->accept();
    });
    QVERIFY(inspector->pressButton(QStringLiteral("Color")));
    QCOMPARE(a->color(), Colors::clRed);
    QCOMPARE(b->color(), Colors::clRed);
    QCOMPARE(inspector->valueText(QStringLiteral("Color")), QStringLiteral("clRed"));

    answers.push([](QWidget *d) {
        auto *dialog = qobject_cast<QColorDialog *>(d);
        QVERIFY(dialog);
        dialog->setCurrentColor(QColor(0, 0, 255));
        // A rejected colour dialog leaves TitleColor at its default.
        dialog->reject();
    });
    QVERIFY(inspector->pressButton(QStringLiteral("TitleColor")));
    QCOMPARE(a->titleColor(), Colors::clAppWorkSpace);

    answers.push([](QWidget *d) {
        auto *dialog = qobject_cast<QFontDialog *>(d);
        QVERIFY(dialog);
        QFont f = dialog->currentFont();
        f.setPointSize(14);
        dialog->setCurrentFont(f);
        dialog->accept();
    });
    QVERIFY(inspector->pressButton(QStringLiteral("TitleFont")));
    QCOMPARE(a->titleFont().pointSize(), 14);
    QCOMPARE(b->titleFont().pointSize(), 14);

    m_stage->selectOne(a);
    // Items opens the host's text editor, which returns textAnswer.
    m_host->textAnswer = QStringList{QStringLiteral("first"), QStringLiteral("second")};
    QVERIFY(inspector->pressButton(QStringLiteral("Items")));
    QCOMPARE(a->items(), (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    QCOMPARE(a->model()->items, a->items());
    // "Text" has a button that does nothing.
    QVERIFY(inspector->pressButton(QStringLiteral("Text")));
    QCOMPARE(answers.pending(), 0);
    // Three dialogs were shown, two colour dialogs and one font dialog; Items goes through the
    // host, not through a dialog.
    QCOMPARE(answers.records().size(), 3);
}

void TestDiagramEditor::itemsDialogCancelled()
{
    TBoxItem *a = place(QStringLiteral("TScreenPP"), QPoint(300, 40));
    a->setItems({QStringLiteral("kept")});
    // With no answer the host reports cancel; it was offered the current items, and they stay.
    m_host->textAnswer.reset();
    QVERIFY(m_editor->inspector()->pressButton(QStringLiteral("Items")));
    QCOMPARE(m_host->edited, QStringList{QStringLiteral("kept")});
    QCOMPARE(a->items(), QStringList{QStringLiteral("kept")});
}

void TestDiagramEditor::viewObjectList_data()
{
    QTest::addColumn<QString>("pick");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("selected");
    // Picking 'Zeta' and pressing Select selects ScreenPP1; Close, or Select with no row chosen,
    // selects nothing and shows no page.
    QTest::newRow("select a row") << "Zeta" << "Select" << "ScreenPP1";
    QTest::newRow("close") << "Zeta" << "Close" << "";
    QTest::newRow("no row chosen") << "" << "Select" << "";
}

void TestDiagramEditor::viewObjectList()
{
    QFETCH(QString, pick);
    QFETCH(QString, button);
    QFETCH(QString, selected);

    place(QStringLiteral("TScreenPP"), QPoint(300, 40))->setTitle(QStringLiteral("Zeta"));
    place(QStringLiteral("TFunctionPP"), QPoint(300, 200))->setTitle(QStringLiteral("Alpha"));
    TBoxItem *t1 = place(QStringLiteral("TScreenDialogPP"), QPoint(500, 40));
    t1->setTitle(QStringLiteral("Twin"));
    TBoxItem *t2 = place(QStringLiteral("TScreenPP"), QPoint(500, 200));
    t2->setTitle(QStringLiteral("Twin"));
    m_stage->clearSelection();
    m_host->shownPage.clear();

    TModalAnswerer &answers = m_gui->answers();
    QStringList rows;
    // Looked up by box name before the dialog runs.
    TDesignItem *expected = selected.isEmpty() ? nullptr : m_stage->findObject(selected);
    answers.push([&](QWidget *d) {
        auto *form = qobject_cast<TObjListForm *>(d);
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), QStringLiteral("Objects"));
        QListWidget *list = form->list();
        for (int i = 0; i < list->count(); ++i)
            rows.append(list->item(i)->text());
        if (!pick.isEmpty()) {
            // indexOf gives the first row with that title.
            list->setCurrentRow(rows.indexOf(pick));
        }
        TModalAnswerer::press(button)(d);
    });
    m_editor->viewObjectList();
    // The list shows the titles sorted, duplicates kept.
    QCOMPARE(rows, (QStringList{QStringLiteral("Alpha"), QStringLiteral("Twin"), QStringLiteral("Twin"),
                                QStringLiteral("Zeta")}));
    if (!expected) {
        QVERIFY(m_stage->selection().isEmpty());
        QVERIFY(m_host->shownPage.isEmpty());
        return;
    }
    QCOMPARE(m_stage->selection(), QList<TDesignItem *>{expected});
    QCOMPARE(m_editor->selectedObject(), expected);
    // Picking a row also shows the diagram page.
    QCOMPARE(m_host->shownPage, QStringLiteral("FormEdit"));
}

void TestDiagramEditor::twinTitlesSelectTheirOwnBoxes()
{
    TBoxItem *t1 = place(QStringLiteral("TScreenDialogPP"), QPoint(500, 40));
    t1->setTitle(QStringLiteral("Twin"));
    TBoxItem *t2 = place(QStringLiteral("TScreenPP"), QPoint(500, 200));
    t2->setTitle(QStringLiteral("Twin"));
    TModalAnswerer &answers = m_gui->answers();
    QList<TDesignItem *> twins;
    // Rows 0 and 1 are the two 'Twin' titles; each must select a different box.
    for (int row : {0, 1}) {
        answers.push([row](QWidget *d) {
            qobject_cast<TObjListForm *>(d)->list()->setCurrentRow(row);
            TModalAnswerer::press(QStringLiteral("Select"))(d);
        });
        m_editor->viewObjectList();
        twins.append(m_stage->selection().value(0));
    }
    // Compared as a set, because which row belongs to which twin is not fixed.
    QCOMPARE(QSet<TDesignItem *>(twins.begin(), twins.end()), (QSet<TDesignItem *>{t1, t2}));
}

void TestDiagramEditor::inspectorRefusesTitleThatIsNoName_data()
{
    QTest::addColumn<QString>("cls");
    QTest::addColumn<QString>("title");
    // Titles that are not plain names are refused: shell code, a path, a command list.
    QTest::newRow("screen: code") << "TScreenPP" << "$(touch X)";
    QTest::newRow("dialog: a path") << "TScreenDialogPP" << "../../somewhere/file";
    QTest::newRow("function: a command list") << "TFunctionPP" << "Nice; touch X";
}

void TestDiagramEditor::inspectorRefusesTitleThatIsNoName()
{
    QFETCH(QString, cls);
    QFETCH(QString, title);
    TBoxItem *box = place(cls, QPoint(300, 40));
    const QString before = box->title();
    TDsnInspector *inspector = m_editor->inspector();
    m_stage->setSelection({box});
    TModalAnswerer &answers = m_gui->answers();
    // Only messages from here on are counted.
    answers.clear();
    inspector->setValueText(QStringLiteral("Title"), title);
    QCOMPARE(answers.messages().size(), 1);
    // The refusal quotes the name rule, and both the box and the inspector keep the old title.
    QVERIFY2(answers.messages().front().contains(PageCaption::NameRule), qPrintable(answers.messages().front()));
    QCOMPARE(box->title(), before);
    QCOMPARE(inspector->valueText(QStringLiteral("Title")), before);
    // A name passes.
    QVERIFY(inspector->setValueText(QStringLiteral("Title"), QStringLiteral("Menu_2")));
    QCOMPARE(box->title(), QStringLiteral("Menu_2"));
    // A valid name adds no message.
    QCOMPARE(answers.messages().size(), 1);
}

void TestDiagramEditor::pasteGoesThroughTheProject()
{
    TBoxItem *a = place(QStringLiteral("TScreenPP"), QPoint(300, 40));
    a->setItems({QStringLiteral("copied")});
    a->setColor(Colors::clYellow);
    m_editor->copySelection();
    // Pasting builds a whole box through the project: the next free name becomes its title, items
    // and colour are copied, its page and link are added, and the copy is selected.
    m_editor->pasteSelection();
    TProject &project = m_host->project();
    TMTableBox *copy = project.findBox(QStringLiteral("ScreenPP2"));
    QVERIFY(copy);
    QCOMPARE(copy->items, QStringList{QStringLiteral("copied")});
    QCOMPARE(copy->color, Colors::clYellow);
    QCOMPARE(copy->title, QStringLiteral("ScreenPP2"));
    QVERIFY(project.findPage(QStringLiteral("ScreenPP2Tab")));
    QVERIFY(m_editor->linkItem(QStringLiteral("ScreenPP2_Ln")));
    QCOMPARE(m_stage->selection(), QList<TDesignItem *>{m_editor->boxItem(QStringLiteral("ScreenPP2"))});
}

void TestDiagramEditor::explorerFollowsWhenOpen()
{
    // Each explorer refresh from the editor rebuilds the explorer if it is open.
    m_host->onRefresh = [this] {
        if (TCodeExplorerForm::isOpen())
            TCodeExplorerForm::ObjectExplorerCommand(m_host->window(), true, {&m_host->project()});
    };
    place(QStringLiteral("TScreenPP"), QPoint(300, 40));
    QVERIFY(!TCodeExplorerForm::isOpen());
    TCodeExplorerForm::ObjectExplorerCommand(m_host->window(), true, {&m_host->project()});
    QVERIFY(TCodeExplorerForm::isOpen());
    QTreeWidget *tree = TCodeExplorerForm::instance()->tree();
    // Two children with one screen placed; the function makes three, and deleting the screen
    // brings the count back to two.
    QCOMPARE(tree->topLevelItem(0)->childCount(), 2);
    place(QStringLiteral("TFunctionPP"), QPoint(300, 200));
    tree = TCodeExplorerForm::instance()->tree();
    QCOMPARE(tree->topLevelItem(0)->childCount(), 3);
    m_stage->selectOne(m_editor->boxItem(QStringLiteral("ScreenPP1")));
    TModalAnswerer &answers = m_gui->answers();
    answers.push(TModalAnswerer::press(QStringLiteral("OK")));
    m_editor->deleteSelection();
    QCOMPARE(tree->topLevelItem(0)->childCount(), 2);
    TCodeExplorerForm::instance()->close();
    // Deferred deletes are flushed, so the closed explorer is gone before isOpen is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!TCodeExplorerForm::isOpen());
}

QTEST_MAIN(TestDiagramEditor)
#include "tst_diagrameditor.moc"
