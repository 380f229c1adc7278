#pragma once

#include <QGraphicsView>
#include <QHash>
#include <QPen>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QTransform>
#include <functional>
#include <memory>

class QGraphicsRectItem;
#include <QMenu>
#include "DesignCommands.h"
#include "DesignItem.h"
#include <QUndoStack>
class TDsnHandleFrame;

// The answer of a select query: whether the object can be selected, and
// whether a rubber band may be drawn inside it.
struct TDsnSelectAnswer {
    bool selectable = true;
    bool rubberBand = true;
};

// The design surface. In design mode it covers its objects and does the mouse
// work itself: selection with sizing handles, rubber band, moving and sizing
// in grid steps, asking its owner through the query signals. Out of design
// mode the objects get the mouse themselves.
class TDsnStage : public QGraphicsView
{
    Q_OBJECT

public:
    explicit TDsnStage(QWidget *parent = nullptr);
    ~TDsnStage() override;

    void setSurfaceSize(const QSize &size);
    QSize surfaceSize() const { return m_surfaceSize; }
    void setSurfaceColor(const QColor &color);
    // Grows the scrollable area to take in objects beyond the surface.
    void updateSceneRect();

    bool designMode() const { return m_designMode; }
    // Switching off drops the selection.
    void setDesignMode(bool on);

    // Steps of placing, moving and sizing; 1 x 1 places freely.
    void setGrid(const QSize &step);
    QSize grid() const { return m_grid; }
    QPoint snap(const QPoint &point) const;
    // The top-left of the grid step the point lies in: where a click places.
    QPoint cellAt(const QPointF &point) const;
    void setRubberBandPen(const QPen &pen) { m_bandPen = pen; }

    // The stage's scene owns what is added; a parent of null is the surface.
    // `at` is its place among the objects (and its siblings); -1: last.
    void addObject(TDesignItem *item, TDesignItem *parent = nullptr, int at = -1);
    // Deletes the object with its children.
    void removeObject(TDesignItem *item);
    // Takes the object with its children off the stage without deleting it:
    // the caller owns it then. Returns its place among the objects.
    int takeObject(TDesignItem *item);

    // Where the stage's own edits go as steps (drags, deletes, pastes, new
    // objects); none: they are simply done. The keeper takes objects out of
    // the window's model and puts them back.
    void setUndoStack(QUndoStack *stack) { m_undo = stack; }
    QUndoStack *undoStack() const { return m_undo; }
    void setKeeper(const TDsnKeeper &keeper) { m_keeper = keeper; }
    const TDsnKeeper &keeper() const { return m_keeper; }
    // Every object, in the order added (children after their parents).
    const QList<TDesignItem *> &objects() const { return m_objects; }
    TDesignItem *findObject(const QString &name) const;
    // The topmost object claiming the point (its own hit test); null: the surface.
    TDesignItem *objectAt(const QPointF &scenePos) const;
    // The topmost object at the point that takes children; null: the surface.
    TDesignItem *containerAt(const QPointF &scenePos) const;

    // By default a name is taken when an object of the stage bears it.
    void setNameCheck(std::function<bool(const QString &)> taken) { m_nameCheck = std::move(taken); }
    // True while a press would place a new object: the surface shows a cross then.
    void setPlacingCheck(std::function<bool()> placing) { m_placing = std::move(placing); }
    bool nameTaken(const QString &name) const;
    // prefix followed by the first free number from 1.
    QString freeName(const QString &prefix) const;
    // The class name without its leading "T".
    static QString namePrefix(const QString &className);

    // A named copy of the prototype placed at the point inside the container;
    // no event is raised (see notifyCreated).
    TDesignItem *insertCopy(const TDesignItem &prototype, TDesignItem *container, const QPointF &scenePos);
    // Raises controlCreated once creation is complete; the object still on
    // the stage then is one step.
    void notifyCreated(TDesignItem *item);

    const QList<TDesignItem *> &selection() const { return m_selection; }
    bool isSelected(const TDesignItem *item) const;
    // Makes the object the only selected one; null selects nothing.
    void selectOne(TDesignItem *item);
    void setSelection(const QList<TDesignItem *> &items);
    void clearSelection();
    // Each selected object is deleted when the delete query allows it.
    void deleteSelection();
    void copySelection();
    void cutSelection();
    void pasteSelection();
    // Where pasting goes when nothing is selected; null: the surface.
    void setPasteContainer(TDesignItem *container) { m_pasteContainer = container; }
    void setPopupMenu(QMenu *menu) { m_popup = menu; }
    QMenu *popupMenu() const { return m_popup; }

    TDsnHandleFrame *handleFrame(const TDesignItem *item) const { return m_frames.value(item); }

    // A layer painted over the surface and under every object, kept in a
    // cached picture: for many objects that seldom change (a diagram's
    // links). invalidateBackground() redraws part of it.
    using BackgroundPainter = std::function<void(QPainter *painter, const QRectF &sceneRect)>;
    void setBackgroundLayer(BackgroundPainter painter);
    void invalidateBackground(const QRectF &sceneRect);

    // While a drag moves or sizes objects, everything stacked under them is
    // drawn once into a still picture and shown from there, so that on a
    // crowded surface a move repaints only what moves. An item takes part
    // when allowStillLayer() was called for it and its paint() returns at
    // once while stillLayerSkips() says so.
    void setStillLayerOnDrag(bool on) { m_stillOnDrag = on; }
    // A button is down on the surface: a drag, a band or a press may follow.
    bool dragging() const { return m_drag != Drag::None; }
    bool stillLayerActive() const { return m_still != nullptr; }
    static void allowStillLayer(QGraphicsItem *item);
    static bool stillLayerSkips(const QGraphicsItem *item);
    // While the still picture is drawn: what is not in it must not occlude.
    static bool drawsStillLayer();
    static bool inStillLayer(const QGraphicsItem *item);

Q_SIGNALS:
    // object null: the surface.
    void selectQuery(TDesignItem *object, TDsnSelectAnswer *answer);
    void deleteQuery(TDesignItem *object, bool *allow);
    // Asked once per object when a drag first moves or sizes it.
    void moveQuery(TDesignItem *object, bool *allow);
    void controlCreated(TDesignItem *object);
    void controlPasted(TDesignItem *object);
    // object null: the surface.
    void coverDblClick(TDesignItem *object);
    void surfaceClick(const QPointF &scenePos);
    // Left press in design mode, before anything else; consumed stops it.
    void pressed(TDesignItem *container, const QPointF &scenePos, bool *consumed);
    void selectionChanged();
    void objectChanged(TDesignItem *object);
    void dragFinished();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void drawBackground(QPainter *painter, const QRectF &rect) override;

private:
    enum class Drag { None, Pending, Move, Size, Band };
    struct Start {
        QPointer<TDesignItem> item;
        QRect geometry;
    };

    void track(TDesignItem *item);
    QList<TDesignItem *> detach(TDesignItem *item);
    // The selection's deletable objects taken off as one step named by the verb.
    void removeSelection(const QString &verb);
    void forget(QObject *object);
    void setSelectionList(const QList<TDesignItem *> &items);
    QList<TDesignItem *> selectionRoots() const;
    void followFrames();
    void rightPress(const QPointF &scenePos, const QPoint &globalPos);
    void startBand(TDesignItem *container, const QPointF &scenePos, bool add);
    void finishBand(const QPointF &scenePos);
    bool askMove();
    void moveBy(const QPoint &delta);
    void sizeBy(const QPoint &delta);
    int snapX(int x) const;
    int snapY(int y) const;
    void beginStillLayer();
    void endStillLayer();
    bool drawStillLayer(QPainter *painter, const QRectF &rect);

    QGraphicsScene *m_scene;
    QSize m_surfaceSize = QSize(1300, 1300);
    QColor m_surfaceColor;
    bool m_designMode = false;
    QSize m_grid = QSize(1, 1);
    QPen m_bandPen = QPen(Qt::black, 1, Qt::DotLine);
    std::function<bool(const QString &)> m_nameCheck;
    std::function<bool()> m_placing;
    QList<TDesignItem *> m_objects;
    QList<TDesignItem *> m_selection;
    QHash<const TDesignItem *, TDsnHandleFrame *> m_frames;
    QPointer<TDesignItem> m_pasteContainer;
    QPointer<QMenu> m_popup;
    QPointer<QUndoStack> m_undo;
    TDsnKeeper m_keeper;
    BackgroundPainter m_backgroundLayer;
    struct TStillLayer {
        QPixmap picture;
        QSet<const QGraphicsItem *> items;
        QTransform transform;
        QSize size;
    };
    bool m_stillOnDrag = false;
    std::unique_ptr<TStillLayer> m_still;

    Drag m_drag = Drag::None;
    QPointF m_pressScene;
    QPoint m_pressView;
    bool m_pressOnSurface = false;
    bool m_queried = false;
    int m_handle = -1;
    QList<Start> m_start;
    QPointer<TDesignItem> m_bandContainer;
    QGraphicsRectItem *m_band = nullptr;
};
