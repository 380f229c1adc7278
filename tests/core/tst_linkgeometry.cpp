/*
 * Tests the geometry of boxes and the links between them. It covers the lower limit on a box's
 * size and the vertical point where a link meets a box or one of its list rows. It also covers the
 * four-point route a link takes between two boxes, the tolerance used when a point is tested
 * against a link's segments, and how a link hides when its end box is removed. Points are stored
 * relative to the link's bounds, so the tests add the bounds' top-left back before comparing them
 * with absolute positions.
 */
#include "LinkGeometry.h"

#include <QTest>

using namespace LinkGeometry;

class TstLinkGeometry : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void minimumSize_data();
    void minimumSize();
    void anchorY_data();
    void anchorY();
    void secondBoxToTheRight();
    void secondBoxToTheLeft();
    void hitTest_data();
    void hitTest();
    void missingEndHides();
};

void TstLinkGeometry::minimumSize_data()
{
    QTest::addColumn<QSize>("set");
    QTest::addColumn<QSize>("result");
    // Width is raised to 95 while a height of 80 is kept; the tiny row shows the height's lower
    // limit of 23, and large sizes pass unchanged.
    QTest::newRow("80 x 80") << QSize(80, 80) << QSize(95, 80);
    QTest::newRow("tiny") << QSize(1, 1) << QSize(95, 23);
    QTest::newRow("large") << QSize(300, 200) << QSize(300, 200);
}

void TstLinkGeometry::minimumSize()
{
    QFETCH(QSize, set);
    QFETCH(QSize, result);
    TMTableBox b(QStringLiteral("B"), TBoxKind::Screen);
    b.setWidth(set.width());
    b.setHeight(set.height());
    QCOMPARE(QSize(b.width(), b.height()), result);
}

void TstLinkGeometry::anchorY_data()
{
    // A box at top 100, 112 high; list from 19, items 16 high, client 90:
    // step 17, 90 / 17 = 5 rows, 90 % 17 = 5 < 8, so 5 rows are shown.
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("topRow");
    QTest::addColumn<int>("expected");
    // Row -1 stands for the whole box, which is anchored at half its 112-pixel height: 100 + 56 =
    // 156.
    QTest::newRow("whole box: half the height") << -1 << 0 << 100 + 56;
    // A visible row is anchored at the list start, plus 16 per row down from the top row, plus
    // half an item and 1: 100 + 19 + 0 + 8 + 1 = 128.
    QTest::newRow("first row") << 0 << 0 << 100 + 19 + 0 + 8 + 1;
    QTest::newRow("third row") << 2 << 0 << 100 + 19 + 32 + 8 + 1;
    // Row 1 lies above the top row 2, so its link meets the title strip at 100 + 3 + 7 = 110.
    QTest::newRow("scrolled out above: the title strip") << 1 << 2 << 100 + 3 + 7;
    QTest::newRow("second visible row after scrolling") << 3 << 2 << 100 + 19 + 16 + 8 + 1;
    // With 5 rows shown (0 to 4), row 5 is below them and anchors at 110, near the bottom of the
    // 112-high box.
    QTest::newRow("below the visible rows") << 5 << 0 << 100 + 110;
}

void TstLinkGeometry::anchorY()
{
    QFETCH(int, row);
    QFETCH(int, topRow);
    QFETCH(int, expected);
    TBoxListMetrics m;
    m.listClientHeight = 90;
    m.topRow = topRow;
    // Only the rectangle's top and height matter for Y; the left of 50 does not take part.
    QCOMPARE(AnchorY(QRect(50, 100, 112, 112), row, m), expected);
}

void TstLinkGeometry::secondBoxToTheRight()
{
    TMTableBox a(QStringLiteral("A"), TBoxKind::Table);
    a.left = 5;
    a.top = 5;
    TMTableBox b(QStringLiteral("B"), TBoxKind::Screen);
    b.left = 300;
    b.top = 200;
    TMTableLink link;
    // Both boxes use the default metrics and the default 112 by 112 size, so each end anchors at
    // the box's middle height, top + 56.
    UpdatePosition(link, &a, defaultMetrics(a), &b, defaultMetrics(b));
    QVERIFY(link.visible);
    // Bounds: left = (5 + 112) - 5, right = 300 + 5, top = 5 - 10, bottom = 312 + 10.
    QCOMPARE(link.bounds, QRect(112, -5, 305 - 112, 322 - -5));
    const QPoint o = link.bounds.topLeft();
    // The route leaves A at its right edge, 5 + 112 = 117, at height 5 + 56.
    QCOMPARE(link.points[0] + o, QPoint(117, 5 + 56));  // the first box's right edge
    // A 17-pixel horizontal stub, 117 + 17 = 134, at the first box's anchor height.
    QCOMPARE(link.points[1] + o, QPoint(134, 61));
    // The matching stub before the second box, 300 - 17 = 283, at the second box's anchor height,
    // 200 + 56 = 256.
    QCOMPARE(link.points[2] + o, QPoint(283, 200 + 56));
    QCOMPARE(link.points[3] + o, QPoint(300, 256));     // the second box's left edge
}

void TstLinkGeometry::secondBoxToTheLeft()
{
    TMTableBox a(QStringLiteral("A"), TBoxKind::Table);
    a.left = 400;
    a.top = 10;
    TMTableBox b(QStringLiteral("B"), TBoxKind::Screen);
    b.left = 20;
    b.top = 10;
    TMTableLink link;
    UpdatePosition(link, &a, defaultMetrics(a), &b, defaultMetrics(b));
    const QPoint o = link.bounds.topLeft();
    // Leaves the main box by its left side, enters the other by its right side.
    QCOMPARE(link.points[0] + o, QPoint(400, 66));
    QCOMPARE(link.points[1] + o, QPoint(383, 66));
    QCOMPARE(link.points[2] + o, QPoint(149, 66));
    QCOMPARE(link.points[3] + o, QPoint(132, 66));
}

void TstLinkGeometry::hitTest_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("hit");
    QTest::newRow("on the thin line") << QPoint(50, 20) << true;
    // A point 3 pixels from a segment counts as a hit, and 4 pixels does not.
    QTest::newRow("3 pixels off") << QPoint(50, 23) << true;
    QTest::newRow("4 pixels off") << QPoint(50, 24) << false;
    // Three pixels right of the vertical segment at x 100, which runs from y 20 to 80.
    QTest::newRow("on the vertical segment") << QPoint(103, 40) << true;
    // On the line's extension but 2 pixels past its start at x 0, which is not a hit.
    QTest::newRow("beyond a segment's end") << QPoint(-2, 20) << false;
    QTest::newRow("far away") << QPoint(60, 60) << false;
}

void TstLinkGeometry::hitTest()
{
    QFETCH(QPoint, point);
    QFETCH(bool, hit);
    TMTableLink link;
    link.visible = true;
    link.points = {QPoint(0, 20), QPoint(100, 20), QPoint(100, 80), QPoint(117, 80)};
    QCOMPARE(HitTest(link, point), hit);
}

void TstLinkGeometry::missingEndHides()
{
    TProject p;
    TMTableBox &b = p.addBox(QStringLiteral("X"), TBoxKind::Screen);
    b.left = 200;
    // A new link from the main box to X is visible as soon as it is made.
    TMTableLink &link = p.addLink(QStringLiteral("X_Ln"), QStringLiteral("__MainTable"), QStringLiteral("X"));
    QVERIFY(link.visible);
    // Removing the box clears the link's second end but keeps its first end, and the link is
    // hidden rather than deleted.
    p.removeBox(QStringLiteral("X"));
    QVERIFY(!link.visible);
    QVERIFY(link.secondBox.isEmpty());
    QCOMPARE(link.firstBox, QStringLiteral("__MainTable"));
    // HitTest refuses a hidden link, even at one of its own corner points.
    QVERIFY(!HitTest(link, link.points[1]));
}

// Builds main() around a QCoreApplication, so no display is needed; the .moc include is required
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TstLinkGeometry)
#include "tst_linkgeometry.moc"
