#pragma once

#include <QGraphicsItem>

class TDesignItem;

// The eight sizing handles around one selected object, drawn above
// everything. Handles are numbered clockwise from the top-left corner.
class TDsnHandleFrame : public QGraphicsItem
{
public:
    static constexpr int HandleSize = 5;

    explicit TDsnHandleFrame(TDesignItem *target);

    TDesignItem *target() const { return m_target; }
    // With several objects selected the handles are hollow and do not size.
    void setMulti(bool multi);
    bool isMulti() const { return m_multi; }
    // Follows the target's place and size on the surface.
    void follow();
    // The handle at a surface point, -1 for none.
    int handleAt(const QPointF &scenePos) const;
    static Qt::CursorShape cursorFor(int handle);

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    QRectF handleRect(int index) const;

    TDesignItem *m_target;
    QSizeF m_size;
    bool m_multi = false;
};
