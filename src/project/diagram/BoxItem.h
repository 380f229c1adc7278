#pragma once

#include "DesignItem.h"
#include "ProjectModel.h"

#include <QFont>
#include <memory>

class TLinkItem;

// TBoxItem: a box on the diagram, the view of one box of the project model, which
// keeps its name, title, items, colours, place, size and tag. A box made
// from a prototype carries data of its own until bind() hands it to the
// project. The class name is the kind ("TScreenPP", ...).
class TBoxItem : public TDesignItem
{
    Q_OBJECT
    Q_PROPERTY(QString Title READ title WRITE setTitle)
    Q_PROPERTY(QStringList Items READ items WRITE setItems)
    Q_PROPERTY(int TitleColor READ titleColor WRITE setTitleColor)
    Q_PROPERTY(QFont TitleFont READ titleFont WRITE setTitleFont)
    Q_PROPERTY(int Color READ color WRITE setColor)
    Q_PROPERTY(QFont Font READ font WRITE setFont)
    Q_PROPERTY(int Tag READ tag WRITE setTag)
    // The panel's caption; it follows the name until set.
    Q_PROPERTY(QString Caption READ caption WRITE setCaption STORED false)
    Q_PROPERTY(QString Text READ caption WRITE setCaption STORED false)

public:
    static constexpr int ScrollBarWidth = 12;

    explicit TBoxItem(TBoxKind kind);
    TBoxItem(TProject *project, TMTableBox *model);
    ~TBoxItem() override;

    QString className() const override;
    TBoxKind kind() const { return m_model->kind; }
    TMTableBox *model() const { return m_model; }
    TProject *project() const { return m_project; }
    bool isBound() const { return m_project != nullptr; }
    bool isMain() const { return m_model->isMain(); }
    // Becomes the view of the project's box. Name, title, place, size and tag
    // are the project's; colours and items carried so far are given to it.
    void bind(TProject *project, TMTableBox *model);
    // The project's box is gone: the item keeps a copy until it is deleted.
    void unbind();

    QString title() const { return m_model->title; }
    void setTitle(const QString &title);
    QStringList items() const { return m_model->items; }
    void setItems(const QStringList &items);
    int titleColor() const { return m_model->titleColor; }
    void setTitleColor(int color);
    QFont titleFont() const { return m_titleFont; }
    void setTitleFont(const QFont &font);
    int color() const { return m_model->color; }
    void setColor(int color);
    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    int tag() const { return m_model->tag; }
    void setTag(int tag);
    QString caption() const;
    void setCaption(const QString &caption);

    QSize minimumSize() const override;
    QStringList colorProperties() const override;

    void addLink(TLinkItem *link);
    void removeLink(TLinkItem *link);
    const QList<TLinkItem *> &links() const { return m_links; }
    // Recomputes every attached link, then repaints.
    void invalidate();
    // The model's code notes changed: the mark and the tooltip follow.
    void codeNotesChanged();

    // The item list: its first shown row (scrolling moves the link ends).
    int topRow() const { return m_topRow; }
    void setTopRow(int row);
    int maxTopRow() const;
    int itemHeight() const { return m_itemHeight; }
    TBoxListMetrics listMetrics() const;
    QRect titleRect() const;
    QRect listRect() const;
    QRect listClientRect() const;
    bool hasScrollBar() const;
    // The mouse zone of a point in box coordinates, 1 to 9.
    int zoneAt(const QPoint &point) const;
    static Qt::CursorShape zoneCursor(int zone);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    void paintCodeMark(QPainter *painter, const QRect &title) const;

Q_SIGNALS:
    // Moved or sized by the box's own mouse handling (design mode off).
    void moved();
    void resized();
    // setTitle() kept the old title: the new one is no name (the message says why).
    void titleRefused(const QString &message);

protected:
    QRect readGeometry() const override { return m_model->rect(); }
    void writeGeometry(const QRect &rect) override;
    void geometryUpdated() override;
    void nameUpdated() override;

    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void wheelEvent(QGraphicsSceneWheelEvent *event) override;

private:
    enum class Press { None, Title, Zone };

    void setUp();
    void paintList(QPainter *painter) const;
    void scrollBarPress(const QPoint &point);

    TProject *m_project = nullptr;
    TMTableBox *m_model = nullptr;
    std::unique_ptr<TMTableBox> m_own;
    QString m_caption;
    bool m_captionSet = false;
    QFont m_titleFont;
    QFont m_font;
    int m_itemHeight = 13;
    int m_topRow = 0;
    QList<TLinkItem *> m_links;
    Press m_press = Press::None;
    int m_zone = 0;
    QPoint m_pressPoint;
};

