#pragma once

#include "DesignItem.h"
#include "ProjectModel.h"

#include <QGraphicsScene>
#include <QPointer>

class TBoxItem;

// TLinkItem: a link on the diagram, the view of one link of the project model. It is
// transparent except within a few pixels of its segments, and is drawn
// beneath the boxes.
class TLinkItem : public TDesignItem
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
    TLinkItem(TProject *project, TMTableLink *model);
    ~TLinkItem() override;

    QString className() const override { return TMTableLink::ClassName; }
    TMTableLink *model() const { return m_model; }

    TBoxItem *firstTableBox() const { return m_first; }
    TBoxItem *secondTableBox() const { return m_second; }
    void setFirstTableBox(TBoxItem *box);
    void setSecondTableBox(TBoxItem *box);
    // One of its boxes is being deleted.
    void boxRemoved(TBoxItem *box);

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

    // UpdatePosition, then follows the new bounds.
    void recompute();

    // A layered link is painted by the stage's background layer (one cached
    // picture for all links) unless it is live: the links of a box being
    // dragged paint themselves until the drag ends.
    void setLayered(bool on);
    bool isLayered() const { return m_layered; }
    void setLive(bool live);
    bool isLive() const { return m_live; }
    // The surface area its painting touches.
    QRectF paintRect() const;
    // The area it was last painted in; safe also once its model link is gone.
    QRectF shownPaintRect() const { return m_shownPaint; }
    // Whether its painting may touch the surface area.
    bool touches(const QRectF &sceneRect) const;
    // Paints in its own coordinates.
    void paintLink(QPainter *painter) const;

    QRect sceneGeometry() const override { return m_model->bounds; }
    QRectF boundingRect() const override;
    bool hasOwnHitArea() const override { return m_layered; }
    bool canMove() const override { return false; }
    bool canSize() const override { return false; }
    bool isCopyable() const override { return false; }
    bool contains(const QPointF &point) const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    QRect readGeometry() const override { return m_model->bounds; }
    void writeGeometry(const QRect &) override {}

private:
    void attach(TBoxItem *&end, TBoxItem *box, QString &name);
    void paintMarkers(QPainter *painter) const;
    bool inBackground() const { return m_layered && !m_live; }
    void invalidateLayer(const QRectF &rect);
    void changed();
    // Layered and not live, the item keeps out of the scene: thousands of
    // links stay out of its index. While live it is in the scene at the
    // surface's origin with ample bounds that seldom change, and a move
    // repaints only strips along the old and the new segments instead of the
    // whole rectangle between the two boxes.
    QPointF origin() const;
    void updateStrips(const std::array<QPoint, 4> &points, const QPoint &origin);

    TProject *m_project;
    TMTableLink *m_model;
    TBoxItem *m_first = nullptr;
    TBoxItem *m_second = nullptr;
    bool m_layered = false;
    bool m_live = false;
    std::array<QPoint, 4> m_shownPoints;
    QRectF m_shownPaint;
    QRect m_shownBounds;
    QRectF m_liveArea;
    QPointer<QGraphicsScene> m_scene;
};

