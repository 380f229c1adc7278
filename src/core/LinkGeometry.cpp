/*
 * Places a table link as a four-point line between two boxes and tests clicks on it.
 * UpdatePosition picks the facing sides and sets the link's bounds on the surface. It stores the
 * points relative to those bounds, taking each end's height from AnchorY with that box's list
 * metrics. HitTest takes its point in the same relative coordinates.
 */
#include "LinkGeometry.h"

#include <algorithm>
#include <cstdlib>

namespace LinkGeometry {

TBoxListMetrics defaultMetrics(const TMTableBox &box)
{
    TBoxListMetrics m;
    // Clamped at 0 so a box shorter than its list top and border shows no rows.
    m.listClientHeight = std::max(0, box.height() - m.listTop - TMTableBox::BorderWidth);
    return m;
}

int AnchorY(const QRect &box, int row, const TBoxListMetrics &m)
{
    const int height = box.height();
    int y = 0;
    if (row < 0) {
        y = height / 2;
    } else {
        const int step = m.itemHeight + 1;
        // Rows that fit whole, plus one cut-off row when at least half an item shows: client
        // height 110 and item height 15 give 110/16 = 6 with 14 left, so 7.
        int shown = step > 0 ? m.listClientHeight / step : 0;
        if (step > 0 && m.listClientHeight % step >= m.itemHeight / 2)
            ++shown;
        // A row scrolled above the list, or a list with no room, anchors at the title; a row below
        // the visible ones anchors 2 above the box's bottom.
        if (row < m.topRow || shown == 0)
            y = m.titleTop + m.titleHeight / 2;
        else if (row < m.topRow + shown)
            y = m.listTop + (row - m.topRow) * m.itemHeight + (m.itemHeight + 1) / 2 + 1;
        else
            y = height - 2;
    }
    return box.top() + y;
}

void UpdatePosition(TMTableLink &link, const TMTableBox *first, const TBoxListMetrics &firstMetrics,
                    const TMTableBox *second, const TBoxListMetrics &secondMetrics)
{
    if (!first || !second) {
        link.visible = false;
        return;
    }
    // Rectangles with exclusive right and bottom edges, widened by a stub.
    const int l1 = first->left - StubLength, r1 = first->left + first->width() + StubLength;
    const int t1 = first->top, b1 = first->top + first->height();
    const int l2 = second->left - StubLength, r2 = second->left + second->width() + StubLength;
    const int t2 = second->top, b2 = second->top + second->height();

    // Example: first at left 100 width 50, second at 300 width 40 give x 150, 167, 283, 300 and
    // bounds left 145, so stored x 5, 22, 138, 155.
    const bool secondLeft = l2 < l1;
    const int b = secondLeft ? l1 : r1 - StubLength;
    const int a = secondLeft ? r2 - StubLength : l2;

    const int left = std::min(b, a) - 5;
    const int right = std::max(b + StubLength, a + StubLength) + 5;
    const int top = std::min(t1, t2) - 10;
    const int bottom = std::max(b1, b2) + 10;
    link.bounds = QRect(left, top, right - left, bottom - top);

    const int y1 = AnchorY(first->rect(), link.firstIndex, firstMetrics);
    const int y2 = AnchorY(second->rect(), link.secondIndex, secondMetrics);
    std::array<QPoint, 4> p;
    if (secondLeft) {
        p = {QPoint(l1 + StubLength, y1), QPoint(l1, y1), QPoint(r2, y2), QPoint(r2 - StubLength, y2)};
    } else {
        p = {QPoint(r1 - StubLength, y1), QPoint(r1, y1), QPoint(l2, y2), QPoint(l2 + StubLength, y2)};
    }
    for (QPoint &q : p)
        q -= QPoint(left, top);
    link.points = p;
    link.visible = true;
}

static bool nearSegment(const QPoint &a, const QPoint &b, const QPoint &pt)
{
    double fx = 0;
    double fy = 0;
    if (a.x() == b.x()) {
        fx = a.x();
        fy = pt.y();
    } else if (a.y() == b.y()) {
        fx = pt.x();
        fy = a.y();
    } else {
        const double dx = b.x() - a.x();
        const double dy = b.y() - a.y();
        const double t = ((pt.x() - a.x()) * dx + (pt.y() - a.y()) * dy) / (dx * dx + dy * dy);
        fx = a.x() + t * dx;
        fy = a.y() + t * dy;
    }
    const double ex = pt.x() - fx;
    const double ey = pt.y() - fy;
    // Squared distances avoid a root; the foot must also lie within the segment's extent, so a
    // point past an end misses.
    if (ex * ex + ey * ey > HitDistance * HitDistance)
        return false;
    return fx >= std::min(a.x(), b.x()) && fx <= std::max(a.x(), b.x()) && fy >= std::min(a.y(), b.y())
           && fy <= std::max(a.y(), b.y());
}

bool HitTest(const TMTableLink &link, const QPoint &point)
{
    if (!link.visible)
        return false;
    const auto &p = link.points;
    return nearSegment(p[0], p[1], point) || nearSegment(p[1], p[2], point)
           || nearSegment(p[2], p[3], point);
}

} // namespace LinkGeometry
