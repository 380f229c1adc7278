/*
 * Gives the items editor's scroll box its fixed name and a plain grey fill.
 */
#include "ItemsBoxItem.h"

#include <QPainter>

TItemsBoxItem::TItemsBoxItem()
{
    setName(QStringLiteral("ScrollBox1"));
}

void TItemsBoxItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->fillRect(boundingRect(), QColor(192, 192, 192));
}
