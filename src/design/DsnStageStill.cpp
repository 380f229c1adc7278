// The stage's still layer: what lies under a drag, drawn once per drag.
#include "DsnStage.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QPixmap>
#include <QSet>
#include <QStyleOptionGraphicsItem>

namespace {

// Data key under which allowStillLayer marks an item as one that may be drawn into the still
// picture; the walk in beginStillLayer stops at the first item without it.
constexpr int kStillKey = 0x53544c4c;

// One drag at a time in the whole program: the items' paint() asks here.
const TDsnStage *s_stillStage = nullptr;
// Set only while some stage holds a picture, so the paint() of an item in any scene can ask
// whether that picture already shows it.
const QSet<const QGraphicsItem *> *s_stillItems = nullptr;
// True only during the pass that fills the picture, so the still items paint into it instead of
// skipping.
bool s_drawingStill = false;

} // namespace

void TDsnStage::allowStillLayer(QGraphicsItem *item)
{
    item->setData(kStillKey, true);
}

bool TDsnStage::inStillLayer(const QGraphicsItem *item)
{
    return s_stillItems && s_stillItems->contains(item);
}

bool TDsnStage::stillLayerSkips(const QGraphicsItem *item)
{
    return !s_drawingStill && inStillLayer(item);
}

bool TDsnStage::drawsStillLayer()
{
    return s_drawingStill;
}

void TDsnStage::beginStillLayer()
{
    // Nothing is built when the option is off, this stage or another already holds a picture, or
    // the view caches its background.
    if (!m_stillOnDrag || m_still || s_stillStage || cacheMode() != QGraphicsView::CacheNone)
        return;
    QSet<const QGraphicsItem *> moving;
    for (const Start &s : std::as_const(m_start)) {
        if (s.item)
            moving.insert(s.item);
    }
    auto layer = std::make_unique<TStillLayer>();
    // The still items are the bottom of the stacking order up to the first
    // item that moves, lies in one that moves or cannot take part.
    QList<QGraphicsItem *> order;
    // Bottom to top: with items A and B marked, C dragged and D above it, the layer holds A and B,
    // while D stays live even if marked.
    for (QGraphicsItem *g : m_scene->items(Qt::AscendingOrder)) {
        bool moves = false;
        // An item counts as moving when it or any of its ancestors is dragged.
        for (const QGraphicsItem *p = g; p && !moves; p = p->parentItem())
            moves = moving.contains(p);
        if (moves || !g->data(kStillKey).toBool())
            break;
        layer->items.insert(g);
        order << g;
    }
    if (order.isEmpty())
        return;
    const qreal dpr = viewport()->devicePixelRatioF();
    layer->size = viewport()->size();
    layer->transform = viewportTransform();
    // Sized in device pixels: an 800x600 viewport at ratio 2 gives a 1600x1200 pixmap that still
    // paints as 800x600.
    layer->picture = QPixmap(layer->size * dpr);
    layer->picture.setDevicePixelRatio(dpr);
    m_still = std::move(layer);
    s_stillStage = this;
    s_stillItems = &m_still->items;

    QPainter p(&m_still->picture);
    p.setRenderHints(renderHints());
    const QRectF visible = mapToScene(viewport()->rect()).boundingRect();
    s_drawingStill = true;
    p.setTransform(m_still->transform);
    drawBackground(&p, visible);
    for (QGraphicsItem *g : std::as_const(order)) {
        if (!g->isVisible())
            continue;
        QStyleOptionGraphicsItem option;
        option.state = g->isSelected() ? QStyle::State_Selected : QStyle::State_None;
        option.rect = g->boundingRect().toAlignedRect();
        option.exposedRect = g->mapFromScene(visible).boundingRect() & g->boundingRect();
        p.save();
        // Item to scene, then through the view transform stored above, so each item lands where
        // the view itself would draw it.
        p.setTransform(g->sceneTransform() * m_still->transform);
        g->paint(&p, &option, viewport());
        p.restore();
    }
    s_drawingStill = false;
}

void TDsnStage::endStillLayer()
{
    if (!m_still)
        return;
    m_still.reset();
    if (s_stillStage == this) {
        s_stillStage = nullptr;
        s_stillItems = nullptr;
    }
    viewport()->update();
}

bool TDsnStage::drawStillLayer(QPainter *painter, const QRectF &rect)
{
    if (!m_still || s_drawingStill)
        return false;
    // The picture is only valid for the transform and size it was painted with.
    if (m_still->transform != viewportTransform() || m_still->size != viewport()->size()) {
        // The view scrolled or changed size: everything is drawn live again.
        endStillLayer();
        return false;
    }
    // At ratio 2, a target at (10,20) sized 30x40 reads the pixmap from (20,40) sized 60x80.
    const QRect target = m_still->transform.mapRect(rect).toAlignedRect() & QRect(QPoint(0, 0), m_still->size);
    const qreal dpr = m_still->picture.devicePixelRatio();
    painter->save();
    // The target is in viewport pixels, so the scene transform is dropped while copying.
    painter->resetTransform();
    painter->drawPixmap(QRectF(target), m_still->picture,
                        QRectF(target.topLeft() * dpr, QSizeF(target.size()) * dpr));
    painter->restore();
    // True means the background and still items are drawn; false asks the caller to draw all live.
    return true;
}
