/*
 * Tests drive box and link diagram items on a shown stage, checking geometry, painted pixels, link
 * points, hit tests, markers and mouse handling. Each test gets a fresh project and stage from
 * init, adds boxes and links through the two helpers, then moves, paints or clicks them. The
 * project's metrics provider reads m_items to find the shown item for a model box and falls back
 * to default metrics otherwise, so m_items must be updated whenever a box item is added or taken
 * away.
 */
#include "DsnStage.h"
#include "LinkGeometry.h"
#include "BoxItem.h"
#include "LinkItem.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <memory>

// Boxes and links drawn from the project model, on a real stage.
class TestDiagramItems : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test function, so no stage, item or model survives from one test into the
    // next.
    void init();
    // The stage is deleted first, while the project whose models its items were built on still
    // exists; the provider, which captures this, is cleared before the project goes.
    void cleanup();

    void sizeIsRaisedToTheMinimum_data();
    void sizeIsRaisedToTheMinimum();
    void framePainting();
    void linkPoints_data();
    void linkPoints();
    void linkEndFollowsRows();
    void linkHitTest_data();
    void linkHitTest();
    void markers_data();
    void markers();
    void ownMouseHandling_data();
    void ownMouseHandling();
    void zoneCursors();
    void deletedBoxLeavesLinkWithoutEnd();

private:
    // Creates the model box, titles it with its name, wraps it in an item and registers it in
    // m_items before adding it to the stage. setGeometry can raise the requested rect to the
    // minimum size.
    TBoxItem *addBox(const QString &name, TBoxKind kind, const QRect &rect);
    // The model link refers to its boxes by name. The item joins the stage before either end is
    // attached.
    TLinkItem *addLink(const QString &name, TBoxItem *first, TBoxItem *second);
    // QTest mouse events go to the viewport, so scene positions are mapped to viewport coordinates
    // first.
    QPoint at(const QPointF &scenePos) const { return m_stage->mapFromScene(scenePos); }

    std::unique_ptr<TProject> m_project;
    TDsnStage *m_stage = nullptr;
    TBoxItem *m_main = nullptr;
    // Maps each model box to its shown item so that the metrics provider can return that item's
    // list metrics.
    QHash<const TMTableBox *, TBoxItem *> m_items;
};

void TestDiagramItems::init()
{
    m_project = std::make_unique<TProject>();
    m_stage = new TDsnStage;
    m_stage->resize(900, 700);
    // The provider prefers the live item's list metrics, such as row height and scrolling, and
    // uses LinkGeometry's defaults for boxes with no item.
    m_project->setMetricsProvider([this](const TMTableBox &b) {
        const TBoxItem *item = m_items.value(&b);
        return item ? item->listMetrics() : LinkGeometry::defaultMetrics(b);
    });
    m_items.clear();
    // The main box always exists in a new project; tests reposition it rather than create it.
    m_main = new TBoxItem(m_project.get(), m_project->mainBox());
    m_items.insert(m_project->mainBox(), m_main);
    m_stage->addObject(m_main);
    m_stage->show();
    // Painting and mouse tests need the window really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_stage));
}

void TestDiagramItems::cleanup()
{
    delete m_stage;
    m_project->setMetricsProvider({});
    m_project.reset();
}

TBoxItem *TestDiagramItems::addBox(const QString &name, TBoxKind kind, const QRect &rect)
{
    TMTableBox &model = m_project->addBox(name, kind);
    model.title = name;
    auto *item = new TBoxItem(m_project.get(), &model);
    item->setGeometry(rect);
    m_items.insert(&model, item);
    m_stage->addObject(item);
    return item;
}

TLinkItem *TestDiagramItems::addLink(const QString &name, TBoxItem *first,
                                                TBoxItem *second)
{
    TMTableLink &model = m_project->addLink(name, first->name(), second->name());
    auto *item = new TLinkItem(m_project.get(), &model);
    m_stage->addObject(item);
    item->setFirstTableBox(first);
    item->setSecondTableBox(second);
    return item;
}

void TestDiagramItems::sizeIsRaisedToTheMinimum_data()
{
    QTest::addColumn<QSize>("requested");
    QTest::addColumn<QSize>("expected");
    // The minimum size is 95 x 23, so 80 x 80 keeps its height but has its width raised to 95.
    QTest::newRow("80 x 80") << QSize(80, 80) << QSize(95, 80);
    QTest::newRow("both too small") << QSize(10, 5) << QSize(95, 23);
    QTest::newRow("large enough") << QSize(200, 150) << QSize(200, 150);
}

void TestDiagramItems::sizeIsRaisedToTheMinimum()
{
    QFETCH(QSize, requested);
    QFETCH(QSize, expected);
    TBoxItem *box = addBox(QStringLiteral("ScreenPP1"), TBoxKind::Screen, QRect(QPoint(300, 300), requested));
    QCOMPARE(box->geometry().size(), expected);
    // The model is what holds it.
    QCOMPARE(box->model()->rect(), QRect(QPoint(300, 300), expected));
    QCOMPARE(box->boundingRect().size(), QSizeF(expected));
    // setWidth on its own applies the same floor: a request of 10 gives 95.
    box->setWidth(requested.width());
    QCOMPARE(box->width(), expected.width());
}

void TestDiagramItems::framePainting()
{
    TBoxItem *box = addBox(QStringLiteral("ScreenPP1"), TBoxKind::Screen, QRect(300, 300, 120, 90));
    // The image matches the box in item coordinates, and the magenta fill makes any pixel the
    // paint misses show as magenta.
    QImage image(box->width(), box->height(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    {
        QPainter p(&image);
        box->paint(&p, nullptr, nullptr);
    }
    const int w = box->width();
    const int h = box->height();
    // The mask drops the alpha byte so only RGB is compared.
    auto rgb = [&](int x, int y) { return image.pixel(x, y) & 0xFFFFFF; };
    const QRgb highlight = ColorText::ColorToRgb(Colors::clBtnHighlight);
    const QRgb dark = ColorText::ColorToRgb(Colors::cl3DDkShadow);
    const QRgb shadow = ColorText::ColorToRgb(Colors::clBtnShadow);
    const QRgb face = ColorText::ColorToRgb(Colors::clBtnFace);
    const QRgb window = ColorText::ColorToRgb(Colors::clWindow);
    const QRgb workspace = ColorText::ColorToRgb(Colors::clAppWorkSpace);
    // The frame has highlight on its top and left and dark on its outer right and bottom, with
    // shadow one pixel inside them.
    QCOMPARE(rgb(0, 0), highlight);
    QCOMPARE(rgb(w / 2, 0), highlight);
    QCOMPARE(rgb(0, h / 2), highlight);
    QCOMPARE(rgb(w - 1, h / 2), dark);
    QCOMPARE(rgb(w / 2, h - 1), dark);
    QCOMPARE(rgb(w - 2, h / 2), shadow);
    QCOMPARE(rgb(w / 2, h - 2), shadow);
    // Panel colour in the 3-pixel border and the 2-pixel spacer.
    QCOMPARE(rgb(2, h / 2), face);
    // The 3-pixel border plus the 14-pixel title strip end at row 16, so rows 17 and 18 form the
    // spacer and the list starts at row 19.
    QCOMPARE(rgb(w / 2, 17), face);
    QCOMPARE(rgb(w / 2, 18), face);
    // Title strip, 14 pixels from the top border, right of its text.
    QCOMPARE(rgb(w - 5, 3), workspace);
    QCOMPARE(rgb(w - 5, 16), workspace);
    // The item list from row 19 with its own edge, white inside.
    QCOMPARE(rgb(w / 2, 19), shadow);
    QCOMPARE(rgb(w / 2, 40), window);
}

void TestDiagramItems::linkPoints_data()
{
    QTest::addColumn<QPoint>("mainAt");
    QTest::addColumn<QPoint>("boxAt");
    QTest::addColumn<QPoint>("p0");
    QTest::addColumn<QPoint>("p1");
    QTest::addColumn<QPoint>("p2");
    QTest::addColumn<QPoint>("p3");

    // Both boxes 112 x 112; anchors at half height.
    QTest::newRow("box to the right") << QPoint(5, 5) << QPoint(300, 200) << QPoint(117, 61) << QPoint(134, 61)
                                      << QPoint(283, 256) << QPoint(300, 256);
    // Main at (400,5) leaves from its left side at 400 with a stub to 383. The box at (10,300) is
    // entered at its right side 122 from 139, at y = 300 + 56 = 356.
    QTest::newRow("box to the left leaves the main box's left side")
        << QPoint(400, 5) << QPoint(10, 300) << QPoint(400, 61) << QPoint(383, 61) << QPoint(139, 356)
        << QPoint(122, 356);
}

void TestDiagramItems::linkPoints()
{
    QFETCH(QPoint, mainAt);
    QFETCH(QPoint, boxAt);
    QFETCH(QPoint, p0);
    QFETCH(QPoint, p1);
    QFETCH(QPoint, p2);
    QFETCH(QPoint, p3);

    // The box starts elsewhere so that the later setGeometry calls are what bring the link to the
    // tested positions.
    TBoxItem *box = addBox(QStringLiteral("ScreenPP1"), TBoxKind::Screen, QRect(QPoint(300, 600), QSize(112, 112)));
    TLinkItem *link = addLink(QStringLiteral("ScreenPP1_Ln"), m_main, box);
    // The link follows every move of either box.
    m_main->setGeometry(QRect(mainAt, m_main->geometry().size()));
    box->setGeometry(QRect(boxAt, box->geometry().size()));
    QVERIFY(link->isVisible());
    // Points are stored relative to the link's bounds, whose top-left is the item's position.
    const QPoint origin = link->pos().toPoint();
    QCOMPARE(origin, link->model()->bounds.topLeft());
    const auto &p = link->model()->points;
    QCOMPARE(origin + p[0], p0);
    QCOMPARE(origin + p[1], p1);
    QCOMPARE(origin + p[2], p2);
    QCOMPARE(origin + p[3], p3);
    QCOMPARE(link->boundingRect().size(), QSizeF(link->model()->bounds.size()));
    QCOMPARE(m_main->links(), QList<TLinkItem *>{link});
}

void TestDiagramItems::linkEndFollowsRows()
{
    // Thirty rows cannot fit in a 150-pixel box, so a scroll bar must appear.
    TBoxItem *box = addBox(QStringLiteral("ScreenPP1"), TBoxKind::Screen, QRect(400, 100, 120, 150));
    QStringList items;
    for (int i = 0; i < 30; ++i)
        items.append(QStringLiteral("row %1").arg(i));
    box->setItems(items);
    QVERIFY(box->hasScrollBar());
    TLinkItem *link = addLink(QStringLiteral("ScreenPP1_Ln"), m_main, box);
    // Gives the y of the second end, p3, measured from the box's top in scene coordinates.
    auto endY = [&] { return link->pos().toPoint().y() + link->model()->points[3].y() - box->top(); };
    const int ih = box->itemHeight();
    const int clientTop = box->listClientRect().top();

    // With no row index set, the end attaches at half the box height.
    QCOMPARE(endY(), box->height() / 2);
    // Index 2 attaches the end to the third row of the list.
    link->setSecondTableIndex(2);
    const int row2 = endY();
    // Within the band of row 2 as it is drawn.
    QVERIFY2(row2 >= clientTop + 2 * ih && row2 <= clientTop + 3 * ih, qPrintable(QString::number(row2)));
    // Scrolling the list moves the end with the row.
    box->setTopRow(1);
    QCOMPARE(endY(), row2 - ih);
    // Scrolled out above: the middle of the title strip.
    box->setTopRow(3);
    // The top border of 3 plus half of the 14-pixel strip gives y = 10.
    QCOMPARE(endY(), 3 + 14 / 2);
    // Below the shown rows: 2 pixels above the bottom.
    box->setTopRow(0);
    // Row 25 lies past the rows a 150-pixel box shows while scrolled to the top.
    link->setSecondTableIndex(25);
    QCOMPARE(endY(), box->height() - 2);
    // An end at row -1 attaches at half the height, whatever the scrolling.
    link->setSecondTableIndex(-1);
    // Scrolling after the index is set to -1 shows that the half-height attachment ignores the top
    // row.
    box->setTopRow(4);
    QCOMPARE(endY(), box->height() / 2);
}

void TestDiagramItems::linkHitTest_data()
{
    QTest::addColumn<QPoint>("boxAt");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QString>("expected");

    // Main box (5,5) 112 x 112; the link leaves it at (117,61) to (134,61).
    // Box level with it: the thin line runs along y = 61 to (284,61).
    const QPoint level(301, 5);
    // The tolerance is 3 pixels on either side: y 58 and 64 hit the stub, while 57 and 65 miss.
    QTest::newRow("on the stub") << level << QPoint(125, 61) << "link";
    QTest::newRow("3 above the stub") << level << QPoint(125, 58) << "link";
    QTest::newRow("3 below the stub") << level << QPoint(125, 64) << "link";
    QTest::newRow("4 above the stub") << level << QPoint(125, 57) << "surface";
    QTest::newRow("4 below the thin line") << level << QPoint(200, 65) << "surface";
    QTest::newRow("3 below the thin line") << level << QPoint(200, 64) << "link";
    // x = 114 lies inside the main box (x 5 to 116), and there the box is offered rather than the
    // link.
    QTest::newRow("inside the box beside the stub's start") << level << QPoint(114, 61) << "main";
    // Box lower right: the thin line runs at 45 degrees from (134,61) to (284,211).
    const QPoint diagonal(301, 155);
    QTest::newRow("on the diagonal") << diagonal << QPoint(200, 127) << "link";
    // The line is y = x - 73. Point (202,125) is |125 - 202 + 73| / √2 ≈ 2.83 from it, a hit.
    // Point (203,124) is 6 / √2 ≈ 4.24 away, a miss.
    QTest::newRow("2.8 from the diagonal") << diagonal << QPoint(202, 125) << "link";
    QTest::newRow("4.2 from the diagonal") << diagonal << QPoint(203, 124) << "surface";
    // The second stub runs along y = 211 from 284 to the box at 301, so y 208 is 3 above it and y
    // 207 is 4 above.
    QTest::newRow("second stub, 3 above") << diagonal << QPoint(292, 208) << "link";
    QTest::newRow("second stub, 4 above") << diagonal << QPoint(292, 207) << "surface";
}

void TestDiagramItems::linkHitTest()
{
    QFETCH(QPoint, boxAt);
    QFETCH(QPoint, point);
    QFETCH(QString, expected);

    TBoxItem *box = addBox(QStringLiteral("ScreenPP1"), TBoxKind::Screen, QRect(boxAt, QSize(112, 112)));
    TLinkItem *link = addLink(QStringLiteral("ScreenPP1_Ln"), m_main, box);
    m_stage->setDesignMode(true);
    // Stays "none" if the click emits no selectQuery; if it emits several, the last one wins.
    QString offered = QStringLiteral("none");
    // Any object that is not the link or either box, including null, counts as the surface.
    connect(m_stage, &TDsnStage::selectQuery, this, [&](TDesignItem *o, TDsnSelectAnswer *) {
        offered = o == link ? QStringLiteral("link") : o == m_main ? QStringLiteral("main")
                : o == box  ? QStringLiteral("box")
                            : QStringLiteral("surface");
    });
    QTest::mouseClick(m_stage->viewport(), Qt::LeftButton, Qt::NoModifier, at(point));
    QCOMPARE(offered, expected);
}

void TestDiagramItems::markers_data()
{
    QTest::addColumn<QPoint>("boxAt");
    // Level with the main box, so the thin line keeps clear of the signs.
    QTest::newRow("second box to the right") << QPoint(400, 5);
    // At (5,5) the second box sits left of the main box, which the test moves to x = 200.
    QTest::newRow("second box to the left") << QPoint(5, 5);
}

void TestDiagramItems::markers()
{
    QFETCH(QPoint, boxAt);
    m_main->setGeometry(QRect(200, 5, 112, 112));
    TBoxItem *box = addBox(QStringLiteral("ScreenPP1"), TBoxKind::Screen, QRect(boxAt, QSize(112, 112)));
    TLinkItem *link = addLink(QStringLiteral("ScreenPP1_Ln"), m_main, box);
    link->setFirstType(ltJoin);
    link->setFirstSign(lsUnit);
    link->setSecondType(ltJoin);
    link->setSecondSign(lsInfinity);

    // The link paints in its own coordinates, which are those of its bounds, so the image indices
    // match the stored points.
    QImage image(link->model()->bounds.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        link->paint(&p, nullptr, nullptr);
    }
    // A pixel counts as drawn when its alpha is non-zero on the transparent background.
    auto set = [&](int x, int y) { return qAlpha(image.pixel(x, y)) != 0; };
    struct Pattern {
        // Each int covers 8 pixels, and the most significant bit is the leftmost pixel.
        QList<QList<int>> rows; // bytes per row
    };
    const Pattern left{{{0x18}, {0x38}, {0x78}, {0xF8}, {0x78}, {0x38}, {0x18}}};
    const Pattern right{{{0x18}, {0x1C}, {0x1E}, {0x1F}, {0x1E}, {0x1C}, {0x18}}};
    const Pattern unit{{{0x06}, {0x0E}, {0x06}, {0x06}, {0x06}, {0x0F}}};
    const Pattern infinity{{{0x07, 0x9E}, {0x0C, 0x63}, {0x0C, 0x63}, {0x0C, 0x63}, {0x07, 0x9E}}};
    // Compares a pattern's rows with the picture; rows the stub crosses are
    // checked for their set bits only.
    auto check = [&](const Pattern &pat, int x0, int y0, int stubY) {
        for (int r = 0; r < pat.rows.size(); ++r) {
            // Three rows, stubY - 1 to stubY + 1, may hold stub pixels, so clear bits there are
            // not checked.
            const bool underStub = qAbs(y0 + r - stubY) <= 1;
            for (int b = 0; b < pat.rows[r].size(); ++b) {
                for (int bit = 0; bit < 8; ++bit) {
                    const bool on = pat.rows[r][b] & (0x80 >> bit);
                    // Bytes of one row sit side by side, 8 pixels apart.
                    const int x = x0 + b * 8 + bit;
                    const int y = y0 + r;
                    if (on)
                        QVERIFY2(set(x, y), qPrintable(QStringLiteral("(%1,%2) should be set").arg(x).arg(y)));
                    else if (!underStub)
                        QVERIFY2(!set(x, y), qPrintable(QStringLiteral("(%1,%2) should be clear").arg(x).arg(y)));
                }
            }
        }
    };
    const auto &p = link->model()->points;
    // The arrow's direction follows the way the stub runs: the left pattern starts at p0 when the
    // stub heads right, otherwise the right pattern starts 8 pixels past p1.
    if (p[0].x() < p[1].x())
        check(left, p[0].x(), p[0].y() - 3, p[0].y());
    else
        check(right, p[1].x() + 8, p[1].y() - 3, p[1].y());
    // The unit sign sits 9 rows above the stub, centred 5 pixels left of the stub's midpoint.
    check(unit, (p[0].x() + p[1].x()) / 2 - 5, p[0].y() - 9, p[0].y());
    if (p[3].x() < p[2].x())
        check(left, p[3].x(), p[3].y() - 3, p[3].y());
    else
        check(right, p[2].x() + 8, p[2].y() - 3, p[2].y());
    // The infinity sign is two bytes wide, so it is shifted 10 pixels left of the midpoint.
    check(infinity, (p[2].x() + p[3].x()) / 2 - 10, p[2].y() - 9, p[2].y());
    // Each end's arrow points into its box: drawn on the box's side half of the stub.
    const bool secondLeft = boxAt.x() < 200;
    // With main at 200, a box at 400 makes p0.x < p1.x; a box at 5 reverses them.
    QCOMPARE(p[0].x() < p[1].x(), !secondLeft);
    // The thick stub and the thin line.
    QVERIFY(set((p[0].x() + p[1].x()) / 2, p[0].y() + 1));
    QVERIFY(set((p[1].x() + p[2].x()) / 2, (p[1].y() + p[2].y()) / 2));
}

void TestDiagramItems::ownMouseHandling_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("delta");
    QTest::addColumn<QRect>("expected");
    QTest::addColumn<bool>("moved");

    // The box stands at (300, 200).
    QTest::newRow("title strip drags the box") << QSize(150, 100) << QPoint(40, 8) << QPoint(30, 20)
                                               << QRect(330, 220, 150, 100) << true;
    // Resizing from any rim, even the left or top one that shifts the position, is expected to
    // leave the moved spy empty; only the title drag emits it.
    QTest::newRow("right rim widens") << QSize(150, 100) << QPoint(148, 50) << QPoint(20, 0)
                                      << QRect(300, 200, 170, 100) << false;
    QTest::newRow("left rim leftwards") << QSize(150, 100) << QPoint(1, 50) << QPoint(-20, 0)
                                        << QRect(280, 200, 170, 100) << false;
    // At the 95-pixel minimum the box cannot narrow, so neither its width nor its left edge
    // changes.
    QTest::newRow("left rim rightwards at the minimum width") << QSize(95, 100) << QPoint(1, 50) << QPoint(20, 0)
                                                              << QRect(300, 200, 95, 100) << false;
    QTest::newRow("bottom-right corner") << QSize(150, 100) << QPoint(148, 98) << QPoint(10, 15)
                                         << QRect(300, 200, 160, 115) << false;
    // 23 is the minimum height, so the top rim cannot move down.
    QTest::newRow("top rim downwards at the minimum height") << QSize(150, 23) << QPoint(50, 1) << QPoint(0, 10)
                                                             << QRect(300, 200, 150, 23) << false;
    // Moving the top edge up 10 both raises y to 190 and grows the height to 110.
    QTest::newRow("top rim upwards") << QSize(150, 100) << QPoint(50, 1) << QPoint(0, -10)
                                     << QRect(300, 190, 150, 110) << false;
    QTest::newRow("pressing the list sizes nothing") << QSize(150, 100) << QPoint(50, 50) << QPoint(30, 30)
                                                     << QRect(300, 200, 150, 100) << false;
}

void TestDiagramItems::ownMouseHandling()
{
    QFETCH(QSize, size);
    QFETCH(QPoint, press);
    QFETCH(QPoint, delta);
    QFETCH(QRect, expected);
    QFETCH(bool, moved);

    TBoxItem *box = addBox(QStringLiteral("ScreenPP1"), TBoxKind::Screen, QRect(QPoint(300, 200), size));
    // With design mode off, presses reach the box's own dragging and sizing instead of the stage's
    // selection.
    m_stage->setDesignMode(false);
    QSignalSpy movedSpy(box, &TBoxItem::moved);
    const QPointF start = box->mapToScene(press);
    QWidget *vp = m_stage->viewport();
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, at(start));
    // Five steps of a fifth of delta each; (30,20) moves 6,4 at a time.
    for (int i = 1; i <= 5; ++i)
        QTest::mouseMove(vp, at(start + QPointF(delta) * i / 5));
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, at(start + delta));
    QCOMPARE(box->geometry(), expected);
    QCOMPARE(!movedSpy.isEmpty(), moved);
}

void TestDiagramItems::zoneCursors()
{
    TBoxItem *box = addBox(QStringLiteral("ScreenPP1"), TBoxKind::Screen, QRect(300, 200, 150, 100));
    // For a 150 x 100 box, x 5 is still in zone 4 and x 6 is not; zone 6 starts at x 145 and zone
    // 8 at y 95.
    QCOMPARE(box->zoneAt(QPoint(2, 2)), 1);
    QCOMPARE(box->zoneAt(QPoint(5, 50)), 4);
    QCOMPARE(box->zoneAt(QPoint(6, 50)), 5);
    QCOMPARE(box->zoneAt(QPoint(145, 50)), 6);
    QCOMPARE(box->zoneAt(QPoint(144, 94)), 5);
    QCOMPARE(box->zoneAt(QPoint(144, 95)), 8);
    QCOMPARE(box->zoneAt(QPoint(149, 99)), 9);
    // Corners 1 and 9 share one diagonal cursor and corners 3 and 7 the other.
    QCOMPARE(TBoxItem::zoneCursor(1), Qt::SizeFDiagCursor);
    QCOMPARE(TBoxItem::zoneCursor(9), Qt::SizeFDiagCursor);
    QCOMPARE(TBoxItem::zoneCursor(2), Qt::SizeVerCursor);
    QCOMPARE(TBoxItem::zoneCursor(3), Qt::SizeBDiagCursor);
    QCOMPARE(TBoxItem::zoneCursor(7), Qt::SizeBDiagCursor);
    QCOMPARE(TBoxItem::zoneCursor(5), Qt::SizeHorCursor);

    // Hovering the rim shows its zone's cursor; the list keeps the plain one.
    m_stage->setDesignMode(false);
    // (1,1) is the top-left corner, zone 1.
    QTest::mouseMove(m_stage->viewport(), at(box->mapToScene(QPointF(1, 1))));
    QCOMPARE(box->cursor().shape(), Qt::SizeFDiagCursor);
    QTest::mouseMove(m_stage->viewport(), at(box->mapToScene(QPointF(148, 50))));
    QCOMPARE(box->cursor().shape(), Qt::SizeHorCursor);
    QTest::mouseMove(m_stage->viewport(), at(box->mapToScene(QPointF(50, 50))));
    // Over the list the box sets no cursor of its own.
    QVERIFY(!box->hasCursor());
}

void TestDiagramItems::deletedBoxLeavesLinkWithoutEnd()
{
    TBoxItem *box = addBox(QStringLiteral("ScreenPP1"), TBoxKind::Screen, QRect(300, 200, 112, 112));
    TLinkItem *link = addLink(QStringLiteral("Other_Ln"), m_main, box);
    QVERIFY(link->isVisible());
    // m_items is cleared first so that the metrics provider no longer returns the box being
    // removed.
    m_items.remove(box->model());
    box->unbind();
    m_project->removeBox(QStringLiteral("ScreenPP1"));
    m_stage->removeObject(box);
    // The link is recomputed explicitly after its box is gone.
    link->recompute();
    QVERIFY(m_stage->objects().contains(link));
    QVERIFY(!link->isVisible());
    // Only the second end is cleared, in both the item and the model, while the first end keeps
    // the main box.
    QVERIFY(!link->secondTableBox());
    QVERIFY(link->model()->secondBox.isEmpty());
    QCOMPARE(link->firstTableBox(), m_main);
    // A hidden link claims no point.
    QVERIFY(!link->contains(QPointF(link->model()->points[0])));
}

// QTEST_MAIN creates the application and runs each private slot, with init before it and cleanup
// after it.
QTEST_MAIN(TestDiagramItems)
#include "tst_diagramitems.moc"
