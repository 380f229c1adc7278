/*
 * Shows one ::TMTableLink of the project as a Diagram item beneath the boxes, tied to two
 * Diagram::TMTableBox ends whose names it writes into the model. Index setters recompute the route
 * through the project, while type, sign and colour setters only notify. The item paints the
 * model's points straight in its own coordinates, with thick stubs, a thin middle and bitmap
 * markers at each end.
 */
#include "MTableLink.h"

#include "LinkGeometry.h"
#include "MTableBox.h"

#include <QPainter>
#include <QPainterPathStroker>

namespace Diagram {

namespace {

// A bitmap stored row after row, bytesPerRow bytes per row, eight pixels per byte; Infinity is 5
// rows of 2 bytes, so 16 pixels wide.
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
    // Bit k of byte j sets column x + 8j + k through mask 0x80 >> k; every set pixel is drawn in
    // one drawPoints call.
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
        // A box side left of the stub's far end takes ArrowLeft at the side; otherwise ArrowRight
        // starts 8 pixels right of inner. Both start 3 above the line, so their 7 rows span y-3 to
        // y+3.
        if (outer.x() < inner.x())
            drawPattern(painter, ArrowLeft, outer.x(), outer.y() - 3);
        else
            drawPattern(painter, ArrowRight, inner.x() + 8, inner.y() - 3);
    }
    // The sign sits over the stub's middle, 9 rows above the line: for outer.x 100 and inner.x
    // 120, Unit starts at x 105 and Infinity at x 100.
    const int mid = (outer.x() + inner.x()) / 2;
    if (sign == lsUnit)
        drawPattern(painter, Unit, mid - 5, outer.y() - 9);
    else if (sign == lsInfinity)
        drawPattern(painter, Infinity, mid - 10, outer.y() - 9);
}

} // namespace

TMTableLink::TMTableLink(TProject *project, ::TMTableLink *model)
    : m_project(project)
    , m_model(model)
{
    setName(model->name);
    // A z of -1 keeps it below items at the default 0; with no accepted buttons, presses go to the
    // items beneath.
    setZValue(-1);
    setAcceptedMouseButtons(Qt::NoButton);
    syncGeometry();
    setVisible(m_model->visible);
}

TMTableLink::~TMTableLink()
{
    if (m_first)
        m_first->removeLink(this);
    // A link from a box to itself leaves that box only once.
    if (m_second && m_second != m_first)
        m_second->removeLink(this);
}

void TMTableLink::attach(TMTableBox *&end, TMTableBox *box, QString &name)
{
    // Attaching the same box again only refreshes the geometry.
    if (end == box) {
        recompute();
        return;
    }
    TMTableBox *old = end;
    end = box;
    // The old box keeps the link while the other end still refers to it.
    if (old && old != m_first && old != m_second)
        old->removeLink(this);
    name = box ? box->name() : QString();
    if (box)
        box->addLink(this);
    else
        recompute();
}

void TMTableLink::setFirstTableBox(TMTableBox *box)
{
    attach(m_first, box, m_model->firstBox);
}

void TMTableLink::setSecondTableBox(TMTableBox *box)
{
    attach(m_second, box, m_model->secondBox);
}

void TMTableLink::boxRemoved(TMTableBox *box)
{
    // Clears the matching ends without a recompute and drops the link from the box's list.
    if (m_first == box)
        m_first = nullptr;
    if (m_second == box)
        m_second = nullptr;
    box->removeLink(this);
}

void TMTableLink::setFirstTableIndex(int index)
{
    // A new index moves the points, so recompute runs before propertiesChanged.
    if (index == m_model->firstIndex)
        return;
    m_model->firstIndex = index;
    recompute();
    Q_EMIT propertiesChanged();
}

void TMTableLink::setSecondTableIndex(int index)
{
    if (index == m_model->secondIndex)
        return;
    m_model->secondIndex = index;
    recompute();
    Q_EMIT propertiesChanged();
}

void TMTableLink::setFirstType(int type)
{
    // A value equal to the current one or outside ltNormal..ltJoin is ignored; only the markers
    // change, so there is no recompute.
    if (type == m_model->firstType || type < ltNormal || type > ltJoin)
        return;
    m_model->firstType = TMLinkType(type);
    notifyChanged();
}

void TMTableLink::setFirstSign(int sign)
{
    if (sign == m_model->firstSign || sign < lsNone || sign > lsInfinity)
        return;
    m_model->firstSign = TMLinkSign(sign);
    notifyChanged();
}

void TMTableLink::setSecondType(int type)
{
    if (type == m_model->secondType || type < ltNormal || type > ltJoin)
        return;
    m_model->secondType = TMLinkType(type);
    notifyChanged();
}

void TMTableLink::setSecondSign(int sign)
{
    if (sign == m_model->secondSign || sign < lsNone || sign > lsInfinity)
        return;
    m_model->secondSign = TMLinkSign(sign);
    notifyChanged();
}

void TMTableLink::setColor(int color)
{
    // Stored without an equality check, so every call notifies.
    m_model->color = color;
    notifyChanged();
}

void TMTableLink::recompute()
{
    // Without a project the model's points stay as they are; geometry, visibility and painting are
    // still resynced.
    if (m_project)
        m_project->updateLink(*m_model);
    const QRect old = geometry();
    syncGeometry();
    setVisible(m_model->visible);
    update();
    if (geometry() != old)
        Q_EMIT geometryChanged();
}

bool TMTableLink::contains(const QPointF &point) const
{
    // The point is taken directly as model coordinates.
    return LinkGeometry::HitTest(*m_model, point.toPoint());
}

QPainterPath TMTableLink::shape() const
{
    QPainterPath path;
    if (!m_model->visible)
        return path;
    const auto &p = m_model->points;
    path.moveTo(p[0]);
    path.lineTo(p[1]);
    path.lineTo(p[2]);
    path.lineTo(p[3]);
    QPainterPathStroker stroker;
    // The width covers HitDistance on each side of the line plus its own pixel.
    stroker.setWidth(2 * LinkGeometry::HitDistance + 1);
    return stroker.createStroke(path);
}

void TMTableLink::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!m_model->visible)
        return;
    const QColor c = QColor::fromRgb(ColorText::ColorToRgb(m_model->color));
    const auto &p = m_model->points;
    // The stubs use a 3-pixel pen with round caps and the middle a 1-pixel pen, which stays in
    // place for the markers.
    painter->setPen(QPen(c, 3, Qt::SolidLine, Qt::RoundCap));
    painter->drawLine(p[0], p[1]);
    painter->setPen(QPen(c, 1));
    painter->drawLine(p[1], p[2]);
    painter->setPen(QPen(c, 3, Qt::SolidLine, Qt::RoundCap));
    painter->drawLine(p[2], p[3]);
    painter->setPen(QPen(c, 1));
    paintMarkers(painter);
}

void TMTableLink::paintMarkers(QPainter *painter) const
{
    const auto &p = m_model->points;
    // The first end has its box side at p[0] and its stub to p[1]; the second has its box side at
    // p[3] and its stub to p[2].
    drawEnd(painter, m_model->firstType, m_model->firstSign, p[0], p[1]);
    drawEnd(painter, m_model->secondType, m_model->secondSign, p[3], p[2]);
}

} // namespace Diagram
