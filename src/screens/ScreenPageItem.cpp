#include "ScreenPageItem.h"

#include "ScreenGeometry.h"
#include "ScreenPage.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>

TScreenPageItem::TScreenPageItem(TmPage *page)
    : m_page(page)
{
    setName(page->Name);
    setFlag(QGraphicsItem::ItemUsesExtendedStyleOption);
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

void TScreenPageItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *)
{
    // The terminal: black, with a faint line between cells.
    const QRectF all = boundingRect();
    painter->fillRect(all, Qt::black);
    if (!m_grid)
        return;
    const QRectF r = option->exposedRect.intersected(all);
    painter->setPen(QColor(45, 45, 45));
    const int cw = ScreenGeometry::ColumnWidth;
    const int rh = ScreenGeometry::RowHeight;
    for (int x = (int(r.left()) / cw + 1) * cw; x < r.right(); x += cw)
        painter->drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
    for (int y = (int(r.top()) / rh + 1) * rh; y < r.bottom(); y += rh)
        painter->drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
}
