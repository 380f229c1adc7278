#pragma once

#include <QAccessibleWidget>

class TDsnStage;

// TDsnStageAccessible: what assistive technology sees of a design surface: the
// view with its objects (boxes, screen elements, dialog widgets) as named
// children after its own widgets, so they can be found and selected.
class TDsnStageAccessible : public QAccessibleWidget
{
public:
    explicit TDsnStageAccessible(TDsnStage *stage);

    // Installed once by the first stage; answers for stages and their objects.
    static QAccessibleInterface *factory(const QString &className, QObject *object);

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

private:
    TDsnStage *stage() const;
};
