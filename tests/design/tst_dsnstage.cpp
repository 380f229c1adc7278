/*
 * Drives a TDsnStage with real mouse events on its viewport, checking selection, rubber bands,
 * grid-snapped moving and sizing, design mode, double-clicks, deletion, palette creation, naming
 * and the clipboard. init builds a fresh, shown stage for every test. It answers the stage's
 * selectQuery signal from m_answers, keyed by object name, and logs each asked name in
 * m_selectQueries. Tests name points in scene coordinates, and the helpers map them to the
 * viewport before sending events. Boxes take geometry in their parent's coordinates, so a box at
 * (20,20) inside a page at (10,200) sits at (30,220) on the surface.
 */
#include "DsnHandleFrame.h"
#include "DsnInspector.h"
#include "DsnRegister.h"
#include "DsnStage.h"
#include "DsnSwitch.h"
#include "TestObjects.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

// The stage driven with real mouse events on its viewport.
class TestDsnStage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test, not before each test as init does.
    void initTestCase() { registerTestClasses(); }
    void init();
    void cleanup();

    void clickSelectsOneWithHandles();
    void shiftClickAddsAndRemoves();
    void rubberBand_data();
    void rubberBand();
    void move_data();
    void move();
    void refusedMoveStays();
    void sizeByHandle_data();
    void sizeByHandle();
    void designModeOffLetsObjectsHaveTheMouse();
    void doubleClickAndSurfaceClick();
    void deleteAsksForEachObject();
    void paletteCreatesNamedCopies();
    void namesAfterDeletions();
    void copyAndPaste();
    void switchAttachesRegister();

private:
    TTestBox *addBox(const QString &name, const QRect &geometry, TDesignItem *parent = nullptr);
    // Tests pass scene positions, and mapFromScene turns them into the viewport point that the
    // QTest events need.
    QPoint at(const QPointF &scenePos) const { return m_stage->mapFromScene(scenePos); }
    void drag(const QPointF &from, const QPointF &to, Qt::KeyboardModifiers mods = Qt::NoModifier);
    void click(const QPointF &p, Qt::KeyboardModifiers mods = Qt::NoModifier);

    TDsnStage *m_stage = nullptr;
    // Answers of the select query, by object name ("" is the surface).
    QHash<QString, TDsnSelectAnswer> m_answers;
    // Names the stage asked about through selectQuery, in order; the surface is asked with a null
    // object and shows as an empty string.
    QStringList m_selectQueries;
};

void TestDsnStage::init()
{
    // A new stage per test, so no object, selection or grid setting carries over from the last
    // test.
    m_stage = new TDsnStage;
    m_stage->resize(700, 500);
    m_stage->setSurfaceSize(QSize(600, 400));
    m_stage->setDesignMode(true);
    m_answers.clear();
    m_selectQueries.clear();
    // The stage's own answer in *a is left as it is unless m_answers holds an entry for the name;
    // a null object maps to the empty name.
    connect(m_stage, &TDsnStage::selectQuery, this, [this](TDesignItem *o, TDsnSelectAnswer *a) {
        const QString name = o ? o->name() : QString();
        m_selectQueries.append(name);
        if (m_answers.contains(name))
            *a = m_answers.value(name);
    });
    m_stage->show();
    // Waits until the window is shown before any test sends mouse events; QVERIFY fails the test
    // if it never appears.
    QVERIFY(QTest::qWaitForWindowExposed(m_stage));
}

void TestDsnStage::cleanup()
{
    delete m_stage;
    m_stage = nullptr;
}

TTestBox *TestDsnStage::addBox(const QString &name, const QRect &geometry, TDesignItem *parent)
{
    auto *box = new TTestBox;
    // This name is what selectQuery reports and what m_answers is keyed by.
    box->setName(name);
    box->setGeometry(geometry);
    m_stage->addObject(box, parent);
    return box;
}

void TestDsnStage::click(const QPointF &p, Qt::KeyboardModifiers mods)
{
    QTest::mouseClick(m_stage->viewport(), Qt::LeftButton, mods, at(p));
}

void TestDsnStage::drag(const QPointF &from, const QPointF &to, Qt::KeyboardModifiers mods)
{
    QWidget *vp = m_stage->viewport();
    // The four moves land on the quarter points of the path, so a drag from (50,40) to (90,60)
    // passes (60,45), (70,50), (80,55) and (90,60) before the release.
    QTest::mousePress(vp, Qt::LeftButton, mods, at(from));
    // Several steps, as a hand would move.
    for (int i = 1; i <= 4; ++i)
        QTest::mouseMove(vp, at(from + (to - from) * i / 4));
    QTest::mouseRelease(vp, Qt::LeftButton, mods, at(to));
}

void TestDsnStage::clickSelectsOneWithHandles()
{
    TTestBox *a = addBox(QStringLiteral("A"), QRect(10, 10, 100, 60));
    TTestBox *b = addBox(QStringLiteral("B"), QRect(200, 10, 100, 60));
    QSignalSpy changed(m_stage, &TDsnStage::selectionChanged);
    // (50,40) lies inside A, which covers x 10 to 110 and y 10 to 70.
    click(QPointF(50, 40));
    QCOMPARE(m_stage->selection(), QList<TDesignItem *>{a});
    // Exactly one select query, for A; B is never asked about.
    QCOMPARE(m_selectQueries, QStringList{QStringLiteral("A")});
    TDsnHandleFrame *frame = m_stage->handleFrame(a);
    QVERIFY(frame && frame->isVisible());
    // The bottom-right handle sits on the object's corner.
    QCOMPARE(frame->handleAt(QPointF(110, 70)), 4);
    // Handles are numbered clockwise from the top-left corner, so 7 is the middle of the left edge
    // at x 10, halfway between y 10 and 70; an inner point hits no handle and gives -1.
    QCOMPARE(frame->handleAt(QPointF(10, 40)), 7);
    QCOMPARE(frame->handleAt(QPointF(50, 40)), -1);

    click(QPointF(250, 40));
    QCOMPARE(m_stage->selection(), QList<TDesignItem *>{b});
    // The deselected object loses its handle frame, and handleFrame returns null for it.
    QVERIFY(!m_stage->handleFrame(a));
    click(QPointF(400, 300));
    QVERIFY(m_stage->selection().isEmpty());
    // Three changes: A selected, B replacing it, and the click on empty surface at (400,300)
    // clearing it.
    QCOMPARE(changed.count(), 3);
}

void TestDsnStage::shiftClickAddsAndRemoves()
{
    TTestBox *a = addBox(QStringLiteral("A"), QRect(10, 10, 100, 60));
    TTestBox *b = addBox(QStringLiteral("B"), QRect(200, 10, 100, 60));
    click(QPointF(50, 40));
    click(QPointF(250, 40), Qt::ShiftModifier);
    QCOMPARE(m_stage->selection(), (QList<TDesignItem *>{a, b}));
    // With two objects selected, the frames show the multi-selection state.
    QVERIFY(m_stage->handleFrame(a)->isMulti());
    // A Shift-click on a selected object removes it, and the one frame left drops the multi state.
    click(QPointF(50, 40), Qt::ShiftModifier);
    QCOMPARE(m_stage->selection(), QList<TDesignItem *>{b});
    QVERIFY(!m_stage->handleFrame(b)->isMulti());
}

void TestDsnStage::rubberBand_data()
{
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<bool>("pageSelectable");
    QTest::addColumn<QStringList>("expected");

    // Boxes A (10,10) and B (150,10) on the surface; page P at (10,200) with
    // C and D inside it.
    QTest::newRow("surface band takes what it touches") << QPointF(5, 5) << QPointF(60, 150) << false
                                                         << QStringList{QStringLiteral("A")};
    // The first row's band reaches into A but stops short of B at x 150, so touching is enough;
    // this band, drawn from (300,100) back to (50,5), is normalized and touches both.
    QTest::newRow("both boxes, drawn backwards") << QPointF(300, 100) << QPointF(50, 5) << false
                                                 << QStringList{QStringLiteral("A"), QStringLiteral("B")};
    // Started inside P, the band chooses only among P's children: C sits at (30,220) and D at
    // (210,300) in scene terms.
    QTest::newRow("inside the page only its children") << QPointF(15, 205) << QPointF(400, 390) << false
                                                       << QStringList{QStringLiteral("C"), QStringLiteral("D")};
    // A press and release on one point leave an empty band, which selects nothing.
    QTest::newRow("a band that never left the point") << QPointF(400, 100) << QPointF(400, 100) << false
                                                      << QStringList{};
    // Started on the surface, the band covers everything but takes only top-level objects, and P
    // stays out because its answer carries pageSelectable false.
    QTest::newRow("page is never selected by its band") << QPointF(5, 5) << QPointF(400, 390) << false
                                                        << QStringList{QStringLiteral("A"), QStringLiteral("B")};
    QTest::newRow("a selectable page joins the band") << QPointF(5, 5) << QPointF(400, 390) << true
                                                      << QStringList{QStringLiteral("A"), QStringLiteral("B"),
                                                                     QStringLiteral("P")};
}

void TestDsnStage::rubberBand()
{
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    QFETCH(bool, pageSelectable);
    QFETCH(QStringList, expected);

    addBox(QStringLiteral("A"), QRect(10, 10, 100, 60));
    addBox(QStringLiteral("B"), QRect(150, 10, 100, 60));
    auto *page = new TTestPage;
    page->setName(QStringLiteral("P"));
    page->setGeometry(QRect(10, 200, 500, 190));
    m_stage->addObject(page);
    addBox(QStringLiteral("C"), QRect(20, 20, 50, 30), page);
    addBox(QStringLiteral("D"), QRect(200, 100, 50, 30), page);
    // Only P gets an answer; the boxes keep whatever the stage answers by default.
    m_answers.insert(QStringLiteral("P"), TDsnSelectAnswer{pageSelectable, true});
    m_stage->setRubberBandPen(QPen(Qt::gray, 2));

    drag(from, to);
    QStringList names;
    for (TDesignItem *item : m_stage->selection())
        names.append(item->name());
    // Sorted, because the rows do not check the order of the selection.
    names.sort();
    QCOMPARE(names, expected);
}

void TestDsnStage::move_data()
{
    QTest::addColumn<QSize>("grid");
    QTest::addColumn<QPoint>("delta");
    QTest::addColumn<QPoint>("expectedTopLeft");

    // A starts at (10,20), and with a 1 x 1 grid the delta is simply added: (47,43).
    QTest::newRow("free") << QSize(1, 1) << QPoint(37, 23) << QPoint(47, 43);
    // Snapping goes to the nearest grid line: 47 becomes 48 (8 x 6) and 43 becomes 36 (2 x 18).
    QTest::newRow("dialog grid 6 x 18") << QSize(6, 18) << QPoint(37, 23) << QPoint(48, 36);
    // On a 5 x 5 grid, 47 and 43 both round to 45.
    QTest::newRow("items grid 5 x 5") << QSize(5, 5) << QPoint(37, 23) << QPoint(45, 45);
    // (10,20) moved by (-50,-50) would be (-40,-30), and it is held at the surface's corner (0,0)
    // instead.
    QTest::newRow("not past the surface's corner") << QSize(1, 1) << QPoint(-50, -50) << QPoint(0, 0);
}

void TestDsnStage::move()
{
    QFETCH(QSize, grid);
    QFETCH(QPoint, delta);
    QFETCH(QPoint, expectedTopLeft);

    m_stage->setGrid(grid);
    TTestBox *a = addBox(QStringLiteral("A"), QRect(10, 20, 100, 60));
    TTestBox *b = addBox(QStringLiteral("B"), QRect(300, 200, 100, 60));
    QStringList asked;
    connect(m_stage, &TDsnStage::moveQuery, this, [&](TDesignItem *o, bool *) { asked.append(o->name()); });
    // A is selected by a click and B is added with Shift, so the drag on A moves both.
    click(QPointF(50, 40));
    click(QPointF(350, 230), Qt::ShiftModifier);
    drag(QPointF(50, 40), QPointF(50, 40) + delta);
    QCOMPARE(a->geometry(), QRect(expectedTopLeft, QSize(100, 60)));
    // Both selected objects moved, each snapped on its own.
    QCOMPARE(b->geometry().topLeft(), m_stage->snap(QPoint(300, 200) + delta));
    // Asked once per object, however many steps the drag took.
    QCOMPARE(asked, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    // The handle frame follows the object to its new scene position.
    QCOMPARE(m_stage->handleFrame(a)->pos(), QPointF(a->sceneGeometry().topLeft()));
}

void TestDsnStage::refusedMoveStays()
{
    TTestBox *a = addBox(QStringLiteral("A"), QRect(10, 20, 100, 60));
    // Every move is refused, so A must end where it began.
    connect(m_stage, &TDsnStage::moveQuery, this, [](TDesignItem *, bool *allow) { *allow = false; });
    QSignalSpy done(m_stage, &TDsnStage::dragFinished);
    drag(QPointF(50, 40), QPointF(150, 140));
    QCOMPARE(a->geometry(), QRect(10, 20, 100, 60));
    // A click without moving asks nothing.
    bool asked = false;
    // This second handler joins the first, which still refuses; it only records whether any query
    // came.
    connect(m_stage, &TDsnStage::moveQuery, this, [&](TDesignItem *, bool *) { asked = true; });
    click(QPointF(50, 40));
    QVERIFY(!asked);
    // Only the drag emitted dragFinished; the still click emitted none.
    QCOMPARE(done.count(), 1);
}

void TestDsnStage::sizeByHandle_data()
{
    QTest::addColumn<QSize>("grid");
    QTest::addColumn<int>("handle");
    QTest::addColumn<QPoint>("delta");
    QTest::addColumn<QRect>("expected");

    // The object is (100, 100) 120 x 80, minimum 20 x 10.
    QTest::newRow("bottom-right grows") << QSize(1, 1) << 4 << QPoint(30, 15) << QRect(100, 100, 150, 95);
    // The first row adds (30,15) to the far corner, giving 150 x 95; here the top-left moves by
    // the same delta to (130,115) while the bottom-right stays at (220,180), leaving 90 x 65.
    QTest::newRow("top-left shrinks") << QSize(1, 1) << 0 << QPoint(30, 15) << QRect(130, 115, 90, 65);
    // The width is held at the minimum of 20, however far the edge goes.
    QTest::newRow("right edge to the minimum") << QSize(1, 1) << 3 << QPoint(-500, 40) << QRect(100, 100, 20, 80);
    // The left edge pushed right stops where the width is 20, so the right edge stays at 220 and
    // the left becomes 200.
    QTest::newRow("left edge to the minimum keeps the right") << QSize(1, 1) << 7 << QPoint(500, 0)
                                                               << QRect(200, 100, 20, 80);
    // In the same way the top stops at 170, which is 10 above the bottom at 180.
    QTest::newRow("top edge to the minimum keeps the bottom") << QSize(1, 1) << 1 << QPoint(0, 300)
                                                              << QRect(100, 170, 120, 10);
    // Handle 6 moves the left and bottom edges at once, and each axis stops at its own minimum.
    QTest::newRow("bottom-left corner to both minimums") << QSize(1, 1) << 6 << QPoint(400, -400)
                                                         << QRect(200, 100, 20, 10);
    // Edges snap, not sizes: the right edge at 251 goes to 252 and the bottom at 211 goes to 216,
    // giving 152 x 116.
    QTest::newRow("edges land on the 6 x 18 grid") << QSize(6, 18) << 4 << QPoint(31, 31) << QRect(100, 100, 152, 116);
}

void TestDsnStage::sizeByHandle()
{
    QFETCH(QSize, grid);
    QFETCH(int, handle);
    QFETCH(QPoint, delta);
    QFETCH(QRect, expected);

    m_stage->setGrid(grid);
    TTestBox *a = addBox(QStringLiteral("A"), QRect(100, 100, 120, 80));
    click(QPointF(150, 150));
    // Handle positions of the 120 x 80 object at (100,100), indexed clockwise from the top-left in
    // the same order handleAt numbers them.
    static const QPoint corners[8] = {{100, 100}, {160, 100}, {220, 100}, {220, 140},
                                      {220, 180}, {160, 180}, {100, 180}, {100, 140}};
    const QPointF start = corners[handle];
    // Confirms that the drag will start on the intended handle before anything moves.
    QCOMPARE(m_stage->handleFrame(a)->handleAt(start), handle);
    int moves = 0;
    connect(m_stage, &TDsnStage::moveQuery, this, [&](TDesignItem *, bool *) { ++moves; });
    drag(start, start + delta);
    QCOMPARE(a->geometry(), expected);
    // A sizing drag asks the move query only once.
    QCOMPARE(moves, 1);
    QCOMPARE(m_stage->selection(), QList<TDesignItem *>{a});
}

void TestDsnStage::designModeOffLetsObjectsHaveTheMouse()
{
    TTestBox *a = addBox(QStringLiteral("A"), QRect(10, 10, 100, 60));
    click(QPointF(50, 40));
    // In design mode the stage keeps the press, and the object never sees it.
    QCOMPARE(a->ownPresses, 0);
    QCOMPARE(m_stage->selection().size(), 1);
    m_stage->setDesignMode(false);
    // Leaving design mode drops the selection.
    QVERIFY(m_stage->selection().isEmpty());
    m_selectQueries.clear();
    click(QPointF(50, 40));
    // The object now gets the press itself, and no select query is made.
    QCOMPARE(a->ownPresses, 1);
    QVERIFY(m_selectQueries.isEmpty());
    drag(QPointF(50, 40), QPointF(90, 90));
    // A drag cannot move the object either.
    QCOMPARE(a->geometry(), QRect(10, 10, 100, 60));
    // The surface itself still reports its clicks.
    QSignalSpy surface(m_stage, &TDsnStage::surfaceClick);
    click(QPointF(50, 40));
    // A click on an object is not a surface click; only the empty point at (400,300) counts as
    // one.
    QCOMPARE(surface.count(), 0);
    click(QPointF(400, 300));
    QCOMPARE(surface.count(), 1);
}

void TestDsnStage::doubleClickAndSurfaceClick()
{
    addBox(QStringLiteral("A"), QRect(10, 10, 100, 60));
    QStringList dbl;
    // A null object means the double-click landed on the surface.
    connect(m_stage, &TDsnStage::coverDblClick, this,
            [&](TDesignItem *o) { dbl.append(o ? o->name() : QStringLiteral("<surface>")); });
    QSignalSpy surface(m_stage, &TDsnStage::surfaceClick);
    // A real double-click: a click, then the double-click event.
    for (const QPointF p : {QPointF(50, 40), QPointF(300, 300)}) {
        click(p);
        QTest::mouseDClick(m_stage->viewport(), Qt::LeftButton, Qt::NoModifier, at(p));
    }
    QCOMPARE(dbl, (QStringList{QStringLiteral("A"), QStringLiteral("<surface>")}));
    // The click at (300,300) inside the loop already reported a surface click, so the spy starts
    // over.
    surface.clear();
    click(QPointF(300, 300));
    QCOMPARE(surface.count(), 1);
    // The signal's first argument is the scene position of the click.
    QCOMPARE(surface.first().first().toPointF().toPoint(), QPoint(300, 300));
    // A band drawn on the surface is no click.
    drag(QPointF(300, 300), QPointF(350, 350));
    QCOMPARE(surface.count(), 1);
}

void TestDsnStage::deleteAsksForEachObject()
{
    TTestBox *a = addBox(QStringLiteral("A"), QRect(10, 10, 100, 60));
    addBox(QStringLiteral("B"), QRect(150, 10, 100, 60));
    addBox(QStringLiteral("C"), QRect(300, 10, 100, 60));
    QStringList asked;
    // Every selected object is asked, and only A is refused.
    connect(m_stage, &TDsnStage::deleteQuery, this, [&](TDesignItem *o, bool *allow) {
        asked.append(o->name());
        *allow = o->name() != QLatin1String("A");
    });
    m_stage->setSelection(m_stage->objects());
    m_stage->deleteSelection();
    // One query per object, in the order of the selection.
    QCOMPARE(asked, (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    QCOMPARE(m_stage->objects(), QList<TDesignItem *>{a});
    // The refused object stays and remains selected, now alone, so its frame leaves the multi
    // state.
    QCOMPARE(m_stage->selection(), QList<TDesignItem *>{a});
    QVERIFY(!m_stage->handleFrame(a)->isMulti());
}

void TestDsnStage::paletteCreatesNamedCopies()
{
    // The prototype is never placed on the stage; its properties pass to the copy, but its name
    // does not.
    TTestBox prototype;
    prototype.setName(QStringLiteral("Dpst_TTestBox"));
    prototype.setCaption(QStringLiteral("from the prototype"));
    prototype.setItems({QStringLiteral("one"), QStringLiteral("two")});
    prototype.setFlag(true);
    prototype.setGeometry(QRect(0, 0, 50, 40));
    TTestPalette palette;
    // The register ties the palette to the stage; no inspector is given.
    TDsnRegister reg(m_stage, &palette, nullptr);
    reg.attach();
    m_stage->setGrid(QSize(6, 18));

    QStringList created;
    // Checks that the signal comes only after the object is on the stage and the palette button
    // has been released once.
    connect(m_stage, &TDsnStage::controlCreated, this, [&](TDesignItem *o) {
        // Raised once the object is complete and on the stage.
        QVERIFY(m_stage->objects().contains(o));
        QCOMPARE(palette.releases, 1);
        created.append(o->name());
    });
    // With pressed set, the palette reports a button held down.
    palette.pressed = &prototype;
    // While a button is down the surface shows where a press would place.
    QTest::mouseMove(m_stage->viewport(), at(QPointF(90, 90)));
    QCOMPARE(m_stage->viewport()->cursor().shape(), Qt::CrossCursor);
    click(QPointF(100, 100));
    QCOMPARE(created, QStringList{QStringLiteral("TestBox1")});
    QTest::mouseMove(m_stage->viewport(), at(QPointF(300, 300)));
    QCOMPARE(m_stage->viewport()->cursor().shape(), Qt::ArrowCursor);
    auto *copy = qobject_cast<TTestBox *>(m_stage->findObject(QStringLiteral("TestBox1")));
    QVERIFY(copy);
    QCOMPARE(copy->caption(), QStringLiteral("from the prototype"));
    QCOMPARE(copy->items(), (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
    QVERIFY(copy->flag());
    // Placed in the grid step under the point, not the nearest one.
    QCOMPARE(copy->geometry(), QRect(96, 90, 50, 40));
    // The palette is back at its arrow: the next click selects.
    click(QPointF(300, 300));
    // The earlier release put the palette back, so this click creates nothing.
    QCOMPARE(created.size(), 1);

    // Creation goes into the container under the point.
    auto *page = new TTestPage;
    page->setName(QStringLiteral("mPage1"));
    page->setGeometry(QRect(200, 200, 300, 180));
    m_stage->addObject(page);
    palette.pressed = &prototype;
    // Reset, because the handler expects exactly one release per creation.
    palette.releases = 0;
    click(QPointF(260, 240));
    TDesignItem *inPage = m_stage->findObject(QStringLiteral("TestBox2"));
    QVERIFY(inPage);
    QCOMPARE(inPage->designParent(), page);
    // (260,240) is (60,40) inside the page, which the grid rounds down to (60,36).
    QCOMPARE(inPage->geometry().topLeft(), QPoint(60, 36));
}

void TestDsnStage::namesAfterDeletions()
{
    TTestBox prototype;
    TTestPalette palette;
    TDsnRegister reg(m_stage, &palette, nullptr);
    reg.attach();
    auto place = [&](const QPointF &p) {
        palette.pressed = &prototype;
        click(p);
    };
    place(QPointF(10, 10));
    // Names are TestBox plus the lowest free number, so these three become TestBox1 to TestBox3.
    place(QPointF(100, 10));
    place(QPointF(200, 10));
    m_stage->selectOne(m_stage->findObject(QStringLiteral("TestBox2")));
    m_stage->deleteSelection();
    QVERIFY(!m_stage->findObject(QStringLiteral("TestBox2")));
    // The gap left by TestBox2 is filled first, and only then does the count go on at TestBox4.
    place(QPointF(300, 10));
    QVERIFY(m_stage->findObject(QStringLiteral("TestBox2")));
    place(QPointF(400, 10));
    QVERIFY(m_stage->findObject(QStringLiteral("TestBox4")));

    // A name check of the owner's takes names the stage does not hold.
    m_stage->setNameCheck([this](const QString &n) {
        // The check still treats the stage's own objects as taken, so with TestBox5 also reserved
        // the next name is TestBox6.
        return n == QLatin1String("TestBox5") || m_stage->findObject(n);
    });
    place(QPointF(10, 200));
    QVERIFY(m_stage->findObject(QStringLiteral("TestBox6")));
}

void TestDsnStage::copyAndPaste()
{
    TTestBox *a = addBox(QStringLiteral("TestBox1"), QRect(10, 10, 100, 60));
    a->setCaption(QStringLiteral("caption"));
    a->setColor(0x123456);
    a->setItems({QStringLiteral("x"), QStringLiteral("y")});
    m_stage->selectOne(a);
    m_stage->copySelection();
    QStringList pasted;
    connect(m_stage, &TDsnStage::controlPasted, this, [&](TDesignItem *o) { pasted.append(o->name()); });
    // The copy is named with the next free number.
    m_stage->pasteSelection();
    QCOMPARE(pasted, QStringList{QStringLiteral("TestBox2")});
    auto *copy = qobject_cast<TTestBox *>(m_stage->findObject(QStringLiteral("TestBox2")));
    QVERIFY(copy);
    QCOMPARE(copy->caption(), QStringLiteral("caption"));
    QCOMPARE(copy->color(), 0x123456);
    QCOMPARE(copy->items(), (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
    // Moved off the original so both can be seen, and selected.
    QCOMPARE(copy->geometry(), QRect(18, 18, 100, 60));
    QCOMPARE(m_stage->selection(), QList<TDesignItem *>{copy});

    // Cut: copied, then deleted through the delete query.
    connect(m_stage, &TDsnStage::deleteQuery, this, [](TDesignItem *, bool *allow) { *allow = true; });
    m_stage->selectOne(a);
    m_stage->cutSelection();
    QVERIFY(!m_stage->findObject(QStringLiteral("TestBox1")));
    m_stage->clearSelection();
    m_stage->pasteSelection();
    // The freed name comes back and the place is free again.
    auto *back = m_stage->findObject(QStringLiteral("TestBox1"));
    QVERIFY(back);
    QCOMPARE(back->geometry(), QRect(10, 10, 100, 60));
}

void TestDsnStage::switchAttachesRegister()
{
    TTestPalette palette;
    TDsnInspector inspector;
    TDsnRegister reg(m_stage, &palette, &inspector);
    TDsnSwitch sw;
    m_stage->setDesignMode(false);
    // The register is added while design mode is off.
    sw.addRegister(&reg);
    QSignalSpy switched(&sw, &TDsnSwitch::switched);
    sw.switchOn();
    // A second switchOn on a switch that is already on emits nothing.
    sw.switchOn();
    QCOMPARE(switched.count(), 1);
    QVERIFY(m_stage->designMode());
    QVERIFY(reg.isAttached());
    // Switching on attaches the register, which gives the stage to the inspector and shows the
    // inspector.
    QCOMPARE(inspector.stage(), m_stage);
    QVERIFY(inspector.isVisible());
    TTestBox *a = addBox(QStringLiteral("A"), QRect(10, 10, 100, 60));
    m_stage->selectOne(a);
    sw.switchOff();
    // A repeated switchOff is silent in the same way.
    sw.switchOff();
    QCOMPARE(switched.count(), 2);
    QVERIFY(!m_stage->designMode());
    // Switching off also clears the selection.
    QVERIFY(m_stage->selection().isEmpty());
    QVERIFY(!inspector.isVisible());
    // Detached, a pressed palette button creates nothing.
    TTestBox prototype;
    palette.pressed = &prototype;
    // Design mode alone is not enough: with the register detached, the held palette button is
    // ignored and A stays the only object.
    m_stage->setDesignMode(true);
    click(QPointF(300, 300));
    QCOMPARE(m_stage->objects().size(), 1);
}

QTEST_MAIN(TestDsnStage)
#include "tst_dsnstage.moc"
