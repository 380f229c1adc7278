/*
 * Presents a design object to assistive technology. The accessible tree follows design parents and
 * children rather than raw graphics items; an object with no design parent is placed under the
 * stage's interface. The stage is found among the views of the item's scene, or, for an item in no
 * scene, is the one given to setStage. Rectangles are mapped from surface coordinates through the
 * stage's view to global screen coordinates, and the single press action selects the object.
 */
#include "DesignItemAccessible.h"

#include "DesignItem.h"
#include "DsnStage.h"

#include <QGraphicsScene>

TDesignItemAccessible::TDesignItemAccessible(TDesignItem *item)
    : QAccessibleObject(item)
{
}

TDesignItem *TDesignItemAccessible::item() const
{
    // The constructor takes a TDesignItem, so object() is one.
    return static_cast<TDesignItem *>(object());
}

TDsnStage *TDesignItemAccessible::stage() const
{
    QGraphicsScene *scene = item()->scene();
    // m_stage is consulted only for an item in no scene; being a QPointer, it reads null once the
    // stage is destroyed.
    if (!scene)
        return m_stage;
    // The first view that is a TDsnStage wins; a scene whose views include no stage gives null.
    for (QGraphicsView *view : scene->views()) {
        if (auto *s = qobject_cast<TDsnStage *>(view))
            return s;
    }
    return nullptr;
}

void *TDesignItemAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The action interface is advertised because this class implements it too; every other type
    // goes to QAccessibleObject.
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface *>(this);
    return QAccessibleObject::interface_cast(type);
}

QAccessibleInterface *TDesignItemAccessible::parent() const
{
    if (TDesignItem *p = item()->designParent())
        return QAccessible::queryAccessibleInterface(p);
    return QAccessible::queryAccessibleInterface(stage());
}

int TDesignItemAccessible::childCount() const
{
    return int(item()->designChildren().size());
}

QAccessibleInterface *TDesignItemAccessible::child(int index) const
{
    const QList<TDesignItem *> children = item()->designChildren();
    // An out-of-range index gives null. The list is rebuilt on each call, so an index refers to
    // designChildren order at that moment.
    return index >= 0 && index < children.size() ? QAccessible::queryAccessibleInterface(children.at(index))
                                                 : nullptr;
}

int TDesignItemAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    auto *c = child ? qobject_cast<TDesignItem *>(child->object()) : nullptr;
    // -1 for null, for a non-design object or for an object that is not a direct design child.
    return c ? int(item()->designChildren().indexOf(c)) : -1;
}

QAccessibleInterface *TDesignItemAccessible::childAt(int x, int y) const
{
    // The search runs from last to first, so where children overlap the later one in the list
    // wins. x and y are global, matching rect().
    for (int i = childCount() - 1; i >= 0; --i) {
        QAccessibleInterface *c = child(i);
        if (c && c->rect().contains(x, y))
            return c;
    }
    return nullptr;
}

QString TDesignItemAccessible::text(QAccessible::Text t) const
{
    switch (t) {
    case QAccessible::Name:
        return item()->name();
    case QAccessible::Description:
        return item()->className();
    default:
        return QString();
    }
}

QRect TDesignItemAccessible::rect() const
{
    TDsnStage *s = stage();
    if (!s)
        return QRect();
    // The surface rectangle is mapped into the view, where its bounding rectangle covers any view
    // transform, and then from the viewport to the screen.
    const QRect inView = s->mapFromScene(QRectF(item()->sceneGeometry())).boundingRect();
    return QRect(s->viewport()->mapToGlobal(inView.topLeft()), inView.size());
}

QAccessible::Role TDesignItemAccessible::role() const
{
    return QAccessible::Graphic;
}

QAccessible::State TDesignItemAccessible::state() const
{
    QAccessible::State st;
    st.selectable = true;
    TDsnStage *s = stage();
    st.selected = s && s->selection().contains(item());
    st.invisible = !item()->isVisible();
    st.movable = item()->canMove();
    st.sizeable = item()->canSize();
    return st;
}

QStringList TDesignItemAccessible::actionNames() const
{
    return {pressAction()};
}

void TDesignItemAccessible::doAction(const QString &actionName)
{
    if (actionName == pressAction()) {
        // With no stage found the press does nothing.
        if (TDsnStage *s = stage())
            s->selectOne(item());
    }
}

QStringList TDesignItemAccessible::keyBindingsForAction(const QString &) const
{
    return {};
}
