/*
 * Shows one project link as a diagram item beneath the boxes: two thick stubs joined by a thin
 * middle segment, with markers at each end. Its ends attach to box items, and recompute gets fresh
 * points and bounds from LinkGeometry or the project. When layered, the stage's cached background
 * layer paints it and the item leaves the scene. While live, it is back in the scene at the origin
 * and repaints only strips along its segments. The m_shown* fields record what was last painted,
 * so that changes can be detected and the old area cleared.
 */
#include "LinkItem.h"

#include "LinkGeometry.h"
#include "BoxItem.h"

#include <QGraphicsScene>
#include <QPainter>
#include <QPainterPathStroker>
#include <QtMath>

namespace {

// Room a live link's bounds leave around it, so that they seldom grow.
constexpr qreal kLiveMargin = 256;
// Strips along a segment are at most this long.
constexpr qreal kStripLength = 96;

// A bitmap stored row after row, bytesPerRow bytes per row, eight pixels per byte; Infinity has 5
// rows of 2 bytes, so it is 16 pixels wide.
struct Pattern {
    int rows;
    int bytesPerRow;
    const unsigned char *bits;
};

const unsigned char kArrowLeft[] = {0x18, 0x38, 0x78, 0xF8, 0x78, 0x38, 0x18};
const unsigned char kArrowRight[] = {0x18, 0x1C, 0x1E, 0x1F, 0x1E, 0x1C, 0x18};
const unsigned char kUnit[] = {0x06, 0x0E, 0x06, 0x06, 0x06, 0x0F};
const unsigned char kInfinity[] = {0x07, 0x9E, 0x0C, 0x63, 0x0C, 0x63, 0x0C, 0x63, 0x07, 0x9E};

const Pattern ArrowLeft{7, 1, kArrowLeft};
const Pattern ArrowRight{7, 1, kArrowRight};
const Pattern Unit{6, 1, kUnit};
const Pattern Infinity{5, 2, kInfinity};

// Most significant bit leftmost.
void drawPattern(QPainter *painter, const Pattern &p, int x, int y)
{
    // Bit k of byte j sets column x + 8j + k through mask 0x80 >> k, so byte 1, bit 2 lands at x +
    // 10; every set pixel goes out in one drawPoints call.
    QPolygon pixels;
    for (int row = 0; row < p.rows; ++row) {
        for (int byte = 0; byte < p.bytesPerRow; ++byte) {
            const unsigned char b = p.bits[row * p.bytesPerRow + byte];
            for (int bit = 0; bit < 8; ++bit) {
                if (b & (0x80 >> bit))
                    pixels << QPoint(x + byte * 8 + bit, y + row);
            }
        }
    }
    painter->drawPoints(pixels);
}

void drawEnd(QPainter *painter, TMLinkType type, TMLinkSign sign, const QPoint &outer, const QPoint &inner)
{
    // outer lies on the box's side, inner at the far end of the stub.
    if (type == ltJoin) {
        // When the box side lies left of the stub's far end, ArrowLeft starts at the side;
        // otherwise ArrowRight starts 8 pixels right of inner. Both start 3 above the line, so 7
        // rows span y-3 to y+3.
        if (outer.x() < inner.x())
            drawPattern(painter, ArrowLeft, outer.x(), outer.y() - 3);
        else
            drawPattern(painter, ArrowRight, inner.x() + 8, inner.y() - 3);
    }
    // The sign sits over the stub's middle, starting 9 rows above the line: for outer.x 100 and
    // inner.x 120, mid is 110, so Unit starts at x 105 and Infinity at x 100.
    const int mid = (outer.x() + inner.x()) / 2;
    if (sign == lsUnit)
        drawPattern(painter, Unit, mid - 5, outer.y() - 9);
    else if (sign == lsInfinity)
        drawPattern(painter, Infinity, mid - 10, outer.y() - 9);
}

} // namespace

TLinkItem::TLinkItem(TProject *project, TMTableLink *model)
    : m_project(project)
    , m_model(model)
{
    setName(model->name);
    // A z of -1 keeps it below items at the default 0; accepting no mouse buttons lets presses
    // pass to the items beneath.
    setZValue(-1);
    setAcceptedMouseButtons(Qt::NoButton);
    syncGeometry();
    setVisible(m_model->visible);
    // Recorded as already shown, so the first recompute compares against this state.
    m_shownPoints = m_model->points;
    m_shownPaint = paintRect();
    m_shownBounds = m_model->bounds;
}

TLinkItem::~TLinkItem()
{
    if (m_first)
        m_first->removeLink(this);
    // A link whose two ends are the same box removes itself from that box only once.
    if (m_second && m_second != m_first)
        m_second->removeLink(this);
}

void TLinkItem::attach(TBoxItem *&end, TBoxItem *box, QString &name)
{
    if (end == box) {
        recompute();
        return;
    }
    TBoxItem *old = end;
    end = box;
    // The old box keeps the link while the other end still refers to it, as for a box linked to
    // itself.
    if (old && old != m_first && old != m_second)
        old->removeLink(this);
    name = box ? box->name() : QString();
    // With no box, the geometry is refreshed here.
    if (box)
        box->addLink(this);
    else
        recompute();
}

void TLinkItem::setFirstTableBox(TBoxItem *box)
{
    attach(m_first, box, m_model->firstBox);
}

void TLinkItem::setSecondTableBox(TBoxItem *box)
{
    attach(m_second, box, m_model->secondBox);
}

void TLinkItem::boxRemoved(TBoxItem *box)
{
    // Clears the ends without a recompute and drops the link from the box's list.
    if (m_first == box)
        m_first = nullptr;
    if (m_second == box)
        m_second = nullptr;
    box->removeLink(this);
}

void TLinkItem::setFirstTableIndex(int index)
{
    // A new index moves the points, so recompute runs before propertiesChanged.
    if (index == m_model->firstIndex)
        return;
    m_model->firstIndex = index;
    recompute();
    Q_EMIT propertiesChanged();
}

void TLinkItem::setSecondTableIndex(int index)
{
    if (index == m_model->secondIndex)
        return;
    m_model->secondIndex = index;
    recompute();
    Q_EMIT propertiesChanged();
}

void TLinkItem::setFirstType(int type)
{
    // A value equal to the current one or outside ltNormal..ltJoin is ignored; only the markers
    // change, so there is a repaint but no recompute.
    if (type == m_model->firstType || type < ltNormal || type > ltJoin)
        return;
    m_model->firstType = TMLinkType(type);
    changed();
}

void TLinkItem::setFirstSign(int sign)
{
    if (sign == m_model->firstSign || sign < lsNone || sign > lsInfinity)
        return;
    m_model->firstSign = TMLinkSign(sign);
    changed();
}

void TLinkItem::setSecondType(int type)
{
    if (type == m_model->secondType || type < ltNormal || type > ltJoin)
        return;
    m_model->secondType = TMLinkType(type);
    changed();
}

void TLinkItem::setSecondSign(int sign)
{
    if (sign == m_model->secondSign || sign < lsNone || sign > lsInfinity)
        return;
    m_model->secondSign = TMLinkSign(sign);
    changed();
}

void TLinkItem::setColor(int color)
{
    m_model->color = color;
    changed();
}

void TLinkItem::changed()
{
    // While the layer paints it, its cached area is invalidated so that the new look reaches the
    // picture.
    if (inBackground())
        invalidateLayer(paintRect());
    notifyChanged();
}

void TLinkItem::recompute()
{
    // What was painted last, to compare with and to clear.
    const QRectF oldPaint = m_shownPaint;
    const QRect old = m_shownBounds;
    // Both ends at hand: straight to the geometry, no search by name.
    const bool direct = m_first && m_second && m_first->name() == m_model->firstBox
                        && m_second->name() == m_model->secondBox;
    // The name check sends it to the project's lookup when an attached box no longer matches the
    // model's end names.
    if (direct)
        LinkGeometry::UpdatePosition(*m_model, m_first->model(), m_first->listMetrics(), m_second->model(),
                                     m_second->listMetrics());
    else if (m_project)
        m_project->updateLink(*m_model);
    // While live, the bounds stay at m_liveArea, so the old strips are repainted at the old origin
    // and the new ones at the new origin.
    if (m_live && m_layered) {
        if (m_model->points == m_shownPoints && m_model->bounds == old && m_model->visible == isVisible())
            return;
        updateStrips(m_shownPoints, old.topLeft());
        m_shownPoints = m_model->points;
        m_shownPaint = paintRect();
        m_shownBounds = m_model->bounds;
        // The live area only grows: a paint rect outside it is joined to it and padded by 256 on
        // each side, so later small moves need no prepareGeometryChange.
        if (!m_liveArea.contains(m_shownPaint)) {
            prepareGeometryChange();
            m_liveArea = (m_liveArea | m_shownPaint).adjusted(-kLiveMargin, -kLiveMargin, kLiveMargin, kLiveMargin);
        }
        setVisible(m_model->visible);
        updateStrips(m_shownPoints, m_model->bounds.topLeft());
        Q_EMIT geometryChanged();
        return;
    }
    // Comparing pos with the bounds' corner catches a move even when the points, which are
    // relative to the bounds, are unchanged.
    if (m_model->points == m_shownPoints && m_model->visible == isVisible() && paintRect() == oldPaint
        && pos() == QPointF(m_model->bounds.topLeft()))
        return;
    m_shownPoints = m_model->points;
    m_shownPaint = paintRect();
    m_shownBounds = m_model->bounds;
    syncGeometry();
    setVisible(m_model->visible);
    // On the layer, both the old and the new areas are invalidated, so the link disappears from
    // its old place.
    if (inBackground()) {
        invalidateLayer(oldPaint);
        invalidateLayer(m_shownPaint);
    } else {
        update();
    }
    if (geometry() != old)
        Q_EMIT geometryChanged();
}

void TLinkItem::setLayered(bool on)
{
    if (on == m_layered)
        return;
    // This comes before the flag flips because boundingRect depends on m_layered.
    prepareGeometryChange();
    m_layered = on;
    if (on) {
        // The scene is remembered so that invalidateLayer and re-adding still work while the item
        // is out of it.
        m_scene = scene();
        m_live = false;
        setFlag(ItemHasNoContents, true);
        invalidateLayer(paintRect());
        // The layer paints it and the stage hit-tests it: it stays out of
        // the scene and its index.
        if (m_scene)
            m_scene->removeItem(this);
    } else {
        setFlag(ItemHasNoContents, false);
        invalidateLayer(paintRect());
        if (!scene() && m_scene)
            m_scene->addItem(this);
        syncGeometry();
        update();
    }
}

void TLinkItem::setLive(bool live)
{
    if (live == m_live)
        return;
    // An unlayered link paints itself either way, so only the flag is kept.
    if (!m_layered) {
        m_live = live;
        return;
    }
    // Off the layer and into the scene, or back.
    invalidateLayer(paintRect());
    prepareGeometryChange();
    m_live = live;
    m_shownPoints = m_model->points;
    m_shownPaint = paintRect();
    m_shownBounds = m_model->bounds;
    if (live) {
        // For a paint rect spanning x 100..150, the live area spans x -156..406. setPos(0,0) makes
        // item coordinates equal scene coordinates, matching origin().
        m_liveArea = m_shownPaint.adjusted(-kLiveMargin, -kLiveMargin, kLiveMargin, kLiveMargin);
        setFlag(ItemHasNoContents, false);
        setPos(0, 0);
        if (!scene() && m_scene)
            m_scene->addItem(this);
        update();
    } else {
        setFlag(ItemHasNoContents, true);
        if (scene())
            scene()->removeItem(this);
        syncGeometry();
    }
}

QPointF TLinkItem::origin() const
{
    return m_live && m_layered ? QPointF(0, 0) : QPointF(m_model->bounds.topLeft());
}

QRectF TLinkItem::boundingRect() const
{
    if (!m_layered)
        return TDesignItem::boundingRect();
    // Layered but not live gives an empty rect, because the item is out of the scene.
    return m_live ? m_liveArea : QRectF();
}

void TLinkItem::invalidateLayer(const QRectF &rect)
{
    if (m_scene && !rect.isEmpty())
        m_scene->invalidate(rect, QGraphicsScene::BackgroundLayer);
}

void TLinkItem::updateStrips(const std::array<QPoint, 4> &points, const QPoint &origin)
{
    if (!isVisible())
        return;
    for (int i = 0; i < 3; ++i) {
        const QPointF a = points[i] + origin;
        const QPointF b = points[i + 1] + origin;
        // Each of the three segments is cut into pieces no longer than 96: a segment 200 long
        // gives ceil(200/96) = 3 pieces of about 67, and a zero-length one still gives 1.
        const int pieces = qMax(1, qCeil(QLineF(a, b).length() / kStripLength));
        for (int k = 0; k < pieces; ++k) {
            const QPointF from = a + (b - a) * k / pieces;
            const QPointF to = a + (b - a) * (k + 1) / pieces;
            // Room for the thick pen; the stubs also carry their markers.
            const QRectF strip = i == 1 ? QRectF(from, to).normalized().adjusted(-3, -3, 3, 3)
                                        : QRectF(from, to).normalized().adjusted(-12, -11, 12, 4);
            // Straight to the scene: an item's own updates merge into one rectangle.
            if (m_scene)
                m_scene->update(strip);
        }
    }
}


QRectF TLinkItem::paintRect() const
{
    if (!m_model->visible)
        return QRectF();
    // The bounds grow by 2 on each side, so (10,20) at 100×50 becomes (8,18) at 104×54.
    return QRectF(m_model->bounds).adjusted(-2, -2, 2, 2);
}

bool TLinkItem::touches(const QRectF &sceneRect) const
{
    if (!m_model->visible)
        return false;
    const QPointF origin = m_model->bounds.topLeft();
    const auto &p = m_model->points;
    // Each segment's box, with room for the pen and the markers above it.
    for (int i = 0; i < 3; ++i) {
        // The model's points are relative to the bounds' top-left, so adding it gives scene
        // coordinates.
        const QRectF r = QRectF(p[i] + origin, p[i + 1] + origin).normalized().adjusted(-12, -11, 12, 3);
        if (r.intersects(sceneRect))
            return true;
    }
    return false;
}

bool TLinkItem::contains(const QPointF &point) const
{
    // Converts to coordinates relative to the bounds. When not live, origin is the bounds' corner
    // and local equals point; when live, with bounds at (300,200), point (310,205) becomes (10,5).
    const QPointF local = point + origin() - QPointF(m_model->bounds.topLeft());
    return LinkGeometry::HitTest(*m_model, local.toPoint());
}

QPainterPath TLinkItem::shape() const
{
    QPainterPath path;
    if (!m_model->visible)
        return path;
    const auto &p = m_model->points;
    path.moveTo(p[0]);
    path.lineTo(p[1]);
    path.lineTo(p[2]);
    path.lineTo(p[3]);
    path.translate(QPointF(m_model->bounds.topLeft()) - origin());
    QPainterPathStroker stroker;
    // The width covers HitDistance on each side of the line plus the line's own pixel.
    stroker.setWidth(2 * LinkGeometry::HitDistance + 1);
    return stroker.createStroke(path);
}

void TLinkItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (inBackground())
        return;
    // The offset is zero when not live; while live it is the bounds' corner.
    const QPointF offset = QPointF(m_model->bounds.topLeft()) - origin();
    painter->translate(offset);
    paintLink(painter);
    painter->translate(-offset);
}

void TLinkItem::paintLink(QPainter *painter) const
{
    if (!m_model->visible)
        return;
    const QColor c = QColor::fromRgb(ColorText::ColorToRgb(m_model->color));
    const auto &p = m_model->points;
    // The stubs use a 3-pixel pen with round caps and the middle segment a 1-pixel pen; the pen is
    // left at 1 for the markers.
    painter->setPen(QPen(c, 3, Qt::SolidLine, Qt::RoundCap));
    painter->drawLine(p[0], p[1]);
    painter->setPen(QPen(c, 1));
    painter->drawLine(p[1], p[2]);
    painter->setPen(QPen(c, 3, Qt::SolidLine, Qt::RoundCap));
    painter->drawLine(p[2], p[3]);
    painter->setPen(QPen(c, 1));
    paintMarkers(painter);
}

void TLinkItem::paintMarkers(QPainter *painter) const
{
    const auto &p = m_model->points;
    // The first end has its box side at p[0] and its stub to p[1]; the second has its box side at
    // p[3] and its stub to p[2].
    drawEnd(painter, m_model->firstType, m_model->firstSign, p[0], p[1]);
    drawEnd(painter, m_model->secondType, m_model->secondSign, p[3], p[2]);
}

