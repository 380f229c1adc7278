/*
 * Draws and hit-tests the eight sizing handles of one selected object. The frame is a separate,
 * top-most item in surface coordinates. follow() copies the target's surface position, size and
 * visibility, so it must be called whenever the target changes. Handle squares are computed from
 * that size, and the same squares serve painting and handleAt.
 */
#include "DsnHandleFrame.h"

#include "DesignItem.h"

#include <QPainter>

TDsnHandleFrame::TDsnHandleFrame(TDesignItem *target)
    : m_target(target)
{
    // The very high z keeps the frame above design objects. It accepts no mouse buttons, so clicks
    // reach the items below and the stage asks handleAt instead.
    setZValue(1e9);
    setAcceptedMouseButtons(Qt::NoButton);
    follow();
}

void TDsnHandleFrame::setMulti(bool multi)
{
    if (multi == m_multi)
        return;
    m_multi = multi;
    update();
}

void TDsnHandleFrame::follow()
{
    const QRect r = m_target->sceneGeometry();
    // boundingRect is derived from m_size, so prepareGeometryChange is needed only when the size
    // changes.
    if (QSizeF(r.size()) != m_size) {
        prepareGeometryChange();
        m_size = QSizeF(r.size());
    }
    setPos(r.topLeft());
    setVisible(m_target->isVisible());
}

QRectF TDsnHandleFrame::handleRect(int index) const
{
    const qreal w = m_size.width();
    const qreal h = m_size.height();
    static const qreal fx[8] = {0, 0.5, 1, 1, 1, 0.5, 0, 0};
    static const qreal fy[8] = {0, 0, 0, 0.5, 1, 1, 1, 0.5};
    // Each handle centres on a fraction of the size. For a 100x40 object, handle 3 centres at
    // (100, 20); half is 2 by integer division, so its square spans 98 to 103 across.
    const qreal cx = qRound(fx[index] * w);
    const qreal cy = qRound(fy[index] * h);
    const qreal half = HandleSize / 2;
    return QRectF(cx - half, cy - half, HandleSize, HandleSize);
}

int TDsnHandleFrame::handleAt(const QPointF &scenePos) const
{
    if (!isVisible())
        return -1;
    const QPointF p = mapFromScene(scenePos);
    for (int i = 0; i < 8; ++i) {
        // One extra pixel around each square makes handles easier to hit; the lowest index wins
        // where squares overlap.
        if (handleRect(i).adjusted(-1, -1, 1, 1).contains(p))
            return i;
    }
    return -1;
}

Qt::CursorShape TDsnHandleFrame::cursorFor(int handle)
{
    static const Qt::CursorShape shapes[8] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor,
                                              Qt::SizeHorCursor,   Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                              Qt::SizeBDiagCursor, Qt::SizeHorCursor};
    // Opposite corners share a diagonal cursor (0 and 4, 2 and 6); any index outside 0 to 7 gives
    // the arrow.
    return handle >= 0 && handle < 8 ? shapes[handle] : Qt::ArrowCursor;
}

QRectF TDsnHandleFrame::boundingRect() const
{
    const qreal m = HandleSize;
    // The bounds reach HandleSize past each edge, so the squares centred on the edges lie within
    // them.
    return QRectF(-m, -m, m_size.width() + 2 * m, m_size.height() + 2 * m);
}

void TDsnHandleFrame::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->setPen(m_multi ? QPen(Qt::darkGray) : QPen(Qt::NoPen));
    painter->setBrush(m_multi ? QBrush(Qt::lightGray) : QBrush(Qt::black));
    for (int i = 0; i < 8; ++i) {
        const QRectF r = handleRect(i);
        // Hollow squares are drawn one pixel smaller so the outline stays inside the handle's
        // square.
        if (m_multi)
            painter->drawRect(r.adjusted(0, 0, -1, -1));
        else
            painter->fillRect(r, Qt::black);
    }
}
