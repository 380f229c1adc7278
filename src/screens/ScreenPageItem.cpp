#include "ScreenPageItem.h"

#include "DsnStage.h"
#include "ScreenGeometry.h"
#include "ScreenPage.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>

TScreenPageItem::TScreenPageItem(TmPage *page)
    : m_page(page)
{
    setName(page->Name);
    setFlag(QGraphicsItem::ItemUsesExtendedStyleOption);
    TDsnStage::allowStillLayer(this);
    updateSize();
}

QString TScreenPageItem::className() const
{
    return TmPage::ClassName;
}

void TScreenPageItem::updateSize()
{
    setGeometry(QRect(0, 0, m_page->columns * ScreenGeometry::ColumnWidth, m_page->rows * ScreenGeometry::RowHeight));
}

void TScreenPageItem::setGridVisible(bool on)
{
    m_grid = on;
    update();
}

void TScreenPageItem::setBackground(TBackground paint)
{
    m_background = std::move(paint);
    update();
}

void TScreenPageItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *)
{
    if (TDsnStage::stillLayerSkips(this))
        return;
    const QRect all = boundingRect().toAlignedRect();
    const QRect r = option->exposedRect.toAlignedRect() & all;
    if (m_background) {
        m_background(painter, r);
        return;
    }
    // The terminal: black, with a faint line between cells.
    painter->fillRect(r, Qt::black);
    if (!m_grid)
        return;
    // One pixel wide rectangles: far cheaper to fill than lines to stroke.
    static const QColor line(45, 45, 45);
    const int cw = ScreenGeometry::ColumnWidth;
    const int rh = ScreenGeometry::RowHeight;
    // A repaint that begins on a line draws it too: the first line at or
    // after the exposed part's edge, none on the page's own edge.
    for (int x = qMax(cw, (r.left() + cw - 1) / cw * cw); x <= r.right(); x += cw)
        painter->fillRect(QRect(x, r.top(), 1, r.height()), line);
    for (int y = qMax(rh, (r.top() + rh - 1) / rh * rh); y <= r.bottom(); y += rh)
        painter->fillRect(QRect(r.left(), y, r.width(), 1), line);
}
