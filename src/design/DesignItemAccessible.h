#pragma once

#include <QAccessibleObject>
#include <QPointer>

class TDesignItem;
class TDsnStage;

// TDesignItemAccessible: one object of a design surface as assistive technology
// sees it: named by its object name, described by its class, placed where it
// shows on the screen; its action selects it on the stage.
class TDesignItemAccessible : public QAccessibleObject, public QAccessibleActionInterface
{
public:
    explicit TDesignItemAccessible(TDesignItem *item);
    // Objects that the stage draws itself (links) are in no scene: the stage
    // that lists them says where they belong.
    void setStage(TDsnStage *stage) { m_stage = stage; }

    void *interface_cast(QAccessible::InterfaceType type) override;
    QAccessibleInterface *parent() const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

private:
    TDesignItem *item() const;
    TDsnStage *stage() const;

    QPointer<TDsnStage> m_stage;
};
