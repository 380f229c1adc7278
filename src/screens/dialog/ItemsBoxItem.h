#pragma once

#include "DesignItem.h"

// TItemsBoxItem: the scroll box of the dialog items editor that holds the
// item rows, stacked from its top. It is never selected, moved nor deleted.
class TItemsBoxItem : public TDesignItem
{
    Q_OBJECT
public:
    static inline const QString ClassName = QStringLiteral("TScrollBox");

    TItemsBoxItem();

    QString className() const override { return ClassName; }
    bool canMove() const override { return false; }
    bool canSize() const override { return false; }
    bool acceptsChildren() const override { return true; }
    bool isCopyable() const override { return false; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
};
