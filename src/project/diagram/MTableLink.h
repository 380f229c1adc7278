/*
 * Declares the diagram item that stands for one link of the project model and knows the two box
 * items at its ends. Its Qt properties read straight from the model object, so the item keeps no
 * copy of the indexes, types, signs or colour. Its geometry is the model's bounds and geometry
 * writes are dropped, so the link cannot be moved, sized or copied by the user; its place changes
 * only through recompute.
 */
#pragma once

#include "DesignItem.h"
#include "ProjectModel.h"

namespace Diagram {

class TMTableBox;

// A link on the diagram: the view of one link of the project model. It is
// transparent except within a few pixels of its segments, and is drawn
// beneath the boxes.
class TMTableLink : public TDesignItem
{
    Q_OBJECT
    Q_PROPERTY(int FirstTableIndex READ firstTableIndex WRITE setFirstTableIndex)
    Q_PROPERTY(int FirstType READ firstType WRITE setFirstType)
    Q_PROPERTY(int FirstSign READ firstSign WRITE setFirstSign)
    Q_PROPERTY(int SecondTableIndex READ secondTableIndex WRITE setSecondTableIndex)
    Q_PROPERTY(int SecondType READ secondType WRITE setSecondType)
    Q_PROPERTY(int SecondSign READ secondSign WRITE setSecondSign)
    Q_PROPERTY(int Color READ color WRITE setColor)

public:
    // The model is the global ::TMTableLink, a different type from this item of the same name in
    // Diagram. Every getter dereferences it, so it must stay non-null for the item's life.
    TMTableLink(TProject *project, ::TMTableLink *model);
    ~TMTableLink() override;

    QString className() const override { return QStringLiteral("TMTableLink"); }
    ::TMTableLink *model() const { return m_model; }

    TMTableBox *firstTableBox() const { return m_first; }
    TMTableBox *secondTableBox() const { return m_second; }
    void setFirstTableBox(TMTableBox *box);
    void setSecondTableBox(TMTableBox *box);
    // One of its boxes is being deleted.
    void boxRemoved(TMTableBox *box);

    // Each getter returns the model field itself, so a property read always shows the model's
    // current value.
    int firstTableIndex() const { return m_model->firstIndex; }
    void setFirstTableIndex(int index);
    int secondTableIndex() const { return m_model->secondIndex; }
    void setSecondTableIndex(int index);
    int firstType() const { return m_model->firstType; }
    void setFirstType(int type);
    int firstSign() const { return m_model->firstSign; }
    void setFirstSign(int sign);
    int secondType() const { return m_model->secondType; }
    void setSecondType(int type);
    int secondSign() const { return m_model->secondSign; }
    void setSecondSign(int sign);
    int color() const { return m_model->color; }
    void setColor(int color);

    // UpdatePosition through the project, then follows the new bounds.
    void recompute();

    bool canMove() const override { return false; }
    bool canSize() const override { return false; }
    bool isCopyable() const override { return false; }
    bool contains(const QPointF &point) const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    // The position and size shown are whatever the model's bounds hold at the time of the call.
    QRect readGeometry() const override { return m_model->bounds; }
    // Geometry set through the design framework is ignored on purpose: the link never takes a
    // place of its own.
    void writeGeometry(const QRect &) override {}

private:
    // The end is taken by reference, so one helper can fill either m_first or m_second.
    void attach(TMTableBox *&end, TMTableBox *box, QString &name);
    void paintMarkers(QPainter *painter) const;

    TProject *m_project;
    ::TMTableLink *m_model;
    // Both ends start null, so callers of firstTableBox and secondTableBox must allow for a link
    // whose boxes are not yet known.
    TMTableBox *m_first = nullptr;
    TMTableBox *m_second = nullptr;
};

} // namespace Diagram
