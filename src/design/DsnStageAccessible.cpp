/*
 * Exposes a design stage to assistive technology as a canvas. Its children are the view's own
 * widget children first, then the stage's top-level design objects in the order of objects().
 * factory() creates an interface for a stage or a design item, chosen by class name. child() and
 * indexOfChild() share one numbering: the widget count is the offset for the objects. child() also
 * hands each object's interface the stage.
 */
#include "DsnStageAccessible.h"

#include "DesignItem.h"
#include "DesignItemAccessible.h"
#include "DsnStage.h"

namespace {

// Only objects with no design parent count. Nested objects are left out here, so index i means the
// i-th top-level object in objects() order.
QList<TDesignItem *> topObjects(const TDsnStage *stage)
{
    QList<TDesignItem *> out;
    for (TDesignItem *item : stage->objects()) {
        if (!item->designParent())
            out << item;
    }
    return out;
}

} // namespace

TDsnStageAccessible::TDsnStageAccessible(TDsnStage *stage)
    : QAccessibleWidget(stage, QAccessible::Canvas)
{
}

QAccessibleInterface *TDsnStageAccessible::factory(const QString &className, QObject *object)
{
    // Anything that is neither class, or fails the cast, gets null so that another factory can
    // answer.
    if (className == QLatin1String("TDsnStage")) {
        if (auto *stage = qobject_cast<TDsnStage *>(object))
            return new TDsnStageAccessible(stage);
    } else if (className == QLatin1String("TDesignItem")) {
        if (auto *item = qobject_cast<TDesignItem *>(object))
            return new TDesignItemAccessible(item);
    }
    return nullptr;
}

TDsnStage *TDsnStageAccessible::stage() const
{
    return static_cast<TDsnStage *>(widget());
}

int TDsnStageAccessible::childCount() const
{
    return QAccessibleWidget::childCount() + int(topObjects(stage()).size());
}

QAccessibleInterface *TDsnStageAccessible::child(int index) const
{
    const int widgets = QAccessibleWidget::childCount();
    if (index < widgets)
        return QAccessibleWidget::child(index);
    const QList<TDesignItem *> items = topObjects(stage());
    index -= widgets;
    // An index past the last top-level object gives null instead of reading out of range.
    if (index >= items.size())
        return nullptr;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(items.at(index));
    // An object's interface built by factory() has no stage of its own; it gets the stage here
    // each time it is handed out.
    if (auto *object = dynamic_cast<TDesignItemAccessible *>(iface))
        object->setStage(stage());
    return iface;
}

int TDsnStageAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    if (auto *item = child ? qobject_cast<TDesignItem *>(child->object()) : nullptr) {
        const int i = int(topObjects(stage()).indexOf(item));
        // Objects come after the widgets. With 2 widgets, the third top-level object (i = 2) is
        // child 4. An item that is not top-level gives -1.
        return i < 0 ? -1 : QAccessibleWidget::childCount() + i;
    }
    return QAccessibleWidget::indexOfChild(child);
}
