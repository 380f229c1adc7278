/*
 * A graphics view holding design objects on its own scene. m_objects keeps every tracked object,
 * children included, in an order that addObject and takeObject use to restore stacking. A selected
 * object has a handle frame in m_frames. setSelectionList is the one path that sets the selection,
 * emitting selectionChanged once per real change. Objects come in through addObject and track, and
 * leave through detach, or through forget when they are destroyed. Delete, cut and paste become
 * undo steps through DesignCommands with m_keeper; the stage's signals let handlers veto or react.
 */
#include "DsnStage.h"

#include "DesignItem.h"
#include "DsnClassRegistry.h"
#include "DsnClipboard.h"
#include "DsnHandleFrame.h"
#include "DsnStageAccessible.h"

#include <algorithm>
#include <cmath>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QSet>
#include <QUndoStack>
#include <QWheelEvent>

namespace {

// Walks up the design parents: a child of a selected container is not acted on a second time,
// since it goes with its container.
bool hasSelectedAncestor(const TDesignItem *item, const QList<TDesignItem *> &selection)
{
    for (TDesignItem *p = item->designParent(); p; p = p->designParent()) {
        if (selection.contains(p))
            return true;
    }
    return false;
}

} // namespace

TDsnStage::TDsnStage(QWidget *parent)
    : QGraphicsView(parent)
    , m_scene(new QGraphicsScene(this))
    , m_surfaceColor(QColor(0xD4, 0xD0, 0xC8))
{
    // The objects on a stage are drawn, not widgets: this makes them
    // reachable for assistive technology.
    static const bool accessible = (QAccessible::installFactory(&TDsnStageAccessible::factory), true);
    // The static local makes the factory install happen once for all stages; the comma expression
    // only supplies its value.
    Q_UNUSED(accessible);
    // Files dragged from a file manager over a surface go on to the main
    // window, which opens them; a graphics view would take and drop them.
    setAcceptDrops(false);
    setScene(m_scene);
    // Keeps scene origin (0, 0) at the view's top-left, matching the scene rect that
    // updateSceneRect always starts at the origin.
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setBackgroundBrush(QColor(0x80, 0x80, 0x80));
    setOptimizationFlags(QGraphicsView::DontSavePainterState | QGraphicsView::DontAdjustForAntialiasing);
    setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
    setMouseTracking(true);
    // At first this is just the surface's size, because there are no objects yet.
    updateSceneRect();
}

TDsnStage::~TDsnStage()
{
    endStillLayer();
    // The scene deletes the objects; their destroyed signals must not reach
    // a half-destroyed stage.
    const QList<TDesignItem *> objects = m_objects;
    // The copy is iterated, so forget cannot alter the list being walked.
    for (TDesignItem *item : objects)
        disconnect(item, nullptr, this, nullptr);
    // Only the map is emptied: the frames are items of m_scene, which is a child of this stage and
    // deletes its items.
    m_frames.clear();
    // Objects that keep out of the scene for a while go with the stage too.
    for (TDesignItem *item : objects) {
        // Neither in a scene nor under a parent item, these objects have no other owner to delete
        // them.
        if (!item->scene() && !item->parentItem())
            delete item;
    }
}

void TDsnStage::setSurfaceSize(const QSize &size)
{
    m_surfaceSize = size;
    updateSceneRect();
    viewport()->update();
}

void TDsnStage::setSurfaceColor(const QColor &color)
{
    m_surfaceColor = color;
    viewport()->update();
}

// The rect is the surface united with each visible top-level object, pinned to the origin.
// Example: surface 400x300, object at (350, 250) sized 100x80, gives (0, 0, 450, 330); an object
// at (-20, 10) adds nothing left of 0.
void TDsnStage::updateSceneRect()
{
    QRectF r(QPointF(0, 0), QSizeF(m_surfaceSize));
    for (const TDesignItem *item : std::as_const(m_objects)) {
        if (!item->designParent() && item->isVisible())
            r |= QRectF(item->sceneGeometry());
    }
    r.setTopLeft(QPointF(0, 0));
    if (r != sceneRect()) {
        // Fixed on the scene too, so that no object's bounds can stretch the
        // scene's index.
        m_scene->setSceneRect(r);
        setSceneRect(r);
    }
}

void TDsnStage::setDesignMode(bool on)
{
    // Runs even when the mode does not change.
    endStillLayer();
    if (on == m_designMode)
        return;
    m_designMode = on;
    m_drag = Drag::None;
    if (!on)
        clearSelection();
    viewport()->unsetCursor();
}

void TDsnStage::setGrid(const QSize &step)
{
    // Each step is at least 1, so snapping and cellAt never divide by zero.
    m_grid = QSize(qMax(1, step.width()), qMax(1, step.height()));
}

int TDsnStage::snapX(int x) const
{
    // Rounds to the nearest multiple: with step 8, x = 13 gives 1.625, rounded to 2, so 16; x = 11
    // gives 1.375, so 8.
    return m_grid.width() <= 1 ? x : qRound(double(x) / m_grid.width()) * m_grid.width();
}

int TDsnStage::snapY(int y) const
{
    return m_grid.height() <= 1 ? y : qRound(double(y) / m_grid.height()) * m_grid.height();
}

QPoint TDsnStage::snap(const QPoint &point) const
{
    return QPoint(snapX(point.x()), snapY(point.y()));
}

QPoint TDsnStage::cellAt(const QPointF &point) const
{
    // Rounds down instead: with step 8, 13.9 becomes 8 and -3 becomes -8, since floor(-0.375) is
    // -1.
    const auto down = [](qreal v, int step) { return int(std::floor(v / step)) * step; };
    return QPoint(down(point.x(), m_grid.width()), down(point.y(), m_grid.height()));
}

void TDsnStage::addObject(TDesignItem *item, TDesignItem *parent, int at)
{
    endStillLayer();
    // The sibling it stood under before it was taken, if any.
    TDesignItem *above = nullptr;
    // Looks from index at onward for the first object with the same design parent; the new item is
    // stacked below it.
    for (int i = at; i >= 0 && i < int(m_objects.size()) && !above; ++i) {
        if (m_objects[i]->designParent() == parent)
            above = m_objects[i];
    }
    if (parent)
        item->setParentItem(parent);
    else
        m_scene->addItem(item);
    // Only a sibling in the scene stacks (a diagram's layered links keep out of it).
    if (above && above->scene() == item->scene() && above->parentItem() == item->parentItem())
        item->stackBefore(above);
    track(item);
    // track appended the item; if at was a valid index it is moved there. at equal to the old size
    // leaves it last.
    if (at >= 0 && at < int(m_objects.size())) {
        m_objects.removeLast();
        m_objects.insert(at, item);
    }
    // Children not yet tracked are added at the end of the list.
    for (TDesignItem *child : item->designChildren()) {
        if (!m_objects.contains(child))
            track(child);
    }
}

void TDsnStage::track(TDesignItem *item)
{
    m_objects.append(item);
    connect(item, &QObject::destroyed, this, &TDsnStage::forget);
    // Moving or resizing an object moves the selection frames; objectChanged feeds the inspector's
    // updateValues.
    connect(item, &TDesignItem::geometryChanged, this, [this, item] {
        if (!m_selection.isEmpty())
            followFrames();
        Q_EMIT objectChanged(item);
    });
    connect(item, &TDesignItem::propertiesChanged, this, [this, item] { Q_EMIT objectChanged(item); });
}

void TDsnStage::forget(QObject *object)
{
    // Called while the object is destroyed: it is found by its address, and
    // nothing of it is used (not even a cast down to what it no longer is).
    auto isIt = [object](TDesignItem *i) { return static_cast<QObject *>(i) == object; };
    TDesignItem *item = nullptr;
    // Only the address is compared, so a half-destroyed object is never dereferenced.
    for (const QList<TDesignItem *> *list : {&m_objects, &m_selection}) {
        const auto found = std::find_if(list->cbegin(), list->cend(), isIt);
        if (found != list->cend()) {
            item = *found;
            break;
        }
    }
    if (!item)
        return;
    m_objects.removeOne(item);
    // A selected object loses its frame and the inspector is told.
    if (m_selection.removeOne(item)) {
        delete m_frames.take(item);
        Q_EMIT selectionChanged();
    }
}

void TDsnStage::removeObject(TDesignItem *item)
{
    if (!item)
        return;
    // detach disconnects first, so this delete does not run forget again.
    detach(item);
    delete item;
}

int TDsnStage::takeObject(TDesignItem *item)
{
    // The former index, or -1 if untracked, is what addObject's at takes to put it back. After
    // this the caller owns the item.
    const int at = int(m_objects.indexOf(item));
    detach(item);
    if (item->parentItem())
        item->setParentItem(nullptr);
    if (item->scene())
        item->scene()->removeItem(item);
    return at;
}

QList<TDesignItem *> TDsnStage::detach(TDesignItem *item)
{
    endStillLayer();
    QList<TDesignItem *> gone{item};
    // gone grows while it is walked by index, collecting the item and then every descendant
    // breadth-first.
    for (int i = 0; i < gone.size(); ++i)
        gone += gone[i]->designChildren();
    bool deselected = false;
    for (TDesignItem *g : std::as_const(gone)) {
        disconnect(g, nullptr, this, nullptr);
        m_objects.removeOne(g);
        if (m_selection.removeOne(g)) {
            delete m_frames.take(g);
            deselected = true;
        }
    }
    if (deselected) {
        // The frames left learn whether the selection is still multiple.
        for (TDsnHandleFrame *f : std::as_const(m_frames))
            f->setMulti(m_selection.size() > 1);
        Q_EMIT selectionChanged();
    }
    return gone;
}

TDesignItem *TDsnStage::findObject(const QString &name) const
{
    for (TDesignItem *item : m_objects) {
        if (item->name() == name)
            return item;
    }
    return nullptr;
}

TDesignItem *TDsnStage::objectAt(const QPointF &scenePos) const
{
    TDesignItem *found = nullptr;
    // Topmost first; bounding rects only narrow the search, and contains() decides the hit.
    const QList<QGraphicsItem *> hits =
        m_scene->items(scenePos, Qt::IntersectsItemBoundingRect, Qt::DescendingOrder);
    for (QGraphicsItem *g : hits) {
        auto *item = qobject_cast<TDesignItem *>(g->toGraphicsObject());
        if (item && item->isVisible() && !item->hasOwnHitArea()
            && item->contains(item->mapFromScene(scenePos))) {
            found = item;
            break;
        }
    }
    // Objects whose bounds say nothing of where they are hit; they lie under
    // what the scene found unless they stand higher.
    for (auto it = m_objects.crbegin(); it != m_objects.crend(); ++it) {
        TDesignItem *item = *it;
        // Objects with their own hit area are tried last-tracked first, and only when higher than
        // the scene's find.
        if (!item->hasOwnHitArea() || !item->isVisible() || (found && item->zValue() <= found->zValue()))
            continue;
        if (item->contains(item->mapFromScene(scenePos)))
            return item;
    }
    return found;
}

TDesignItem *TDsnStage::containerAt(const QPointF &scenePos) const
{
    // The hit object itself if it takes children, else its nearest ancestor that does; null over
    // empty surface.
    for (TDesignItem *item = objectAt(scenePos); item; item = item->designParent()) {
        if (item->acceptsChildren())
            return item;
    }
    return nullptr;
}

bool TDsnStage::nameTaken(const QString &name) const
{
    // A check set from outside replaces the search of this stage's objects.
    if (m_nameCheck)
        return m_nameCheck(name);
    return findObject(name) != nullptr;
}

QString TDsnStage::freeName(const QString &prefix) const
{
    QSet<QString> names;
    if (!m_nameCheck) {
        for (const TDesignItem *item : m_objects)
            names.insert(item->name());
    }
    // The first free number from 1: with Button1 and Button3 taken, prefix Button gives Button2.
    for (int n = 1;; ++n) {
        const QString candidate = prefix + QString::number(n);
        if (m_nameCheck ? !m_nameCheck(candidate) : !names.contains(candidate))
            return candidate;
    }
}

QString TDsnStage::namePrefix(const QString &className)
{
    // TButton gives Button.
    return className.startsWith(QLatin1Char('T')) ? className.mid(1) : className;
}

TDesignItem *TDsnStage::insertCopy(const TDesignItem &prototype, TDesignItem *container, const QPointF &scenePos)
{
    // Null when the registry makes no copy; the stage is then unchanged.
    TDesignItem *item = TDsnClassRegistry::instance().copyOf(prototype);
    if (!item)
        return nullptr;
    item->setName(freeName(namePrefix(item->className())));
    const QPointF local = container ? container->mapFromScene(scenePos) : scenePos;
    QRect g = item->geometry();
    // The copy keeps its size; its top-left goes to the grid cell under the press, in the
    // container's coordinates. With grid 8, local (13, 21) gives (8, 16).
    g.moveTopLeft(cellAt(local));
    item->setGeometry(g);
    // The item is not selected and no undo step is made here; notifyCreated does the step.
    addObject(item, container);
    updateSceneRect();
    return item;
}

void TDsnStage::notifyCreated(TDesignItem *item)
{
    // A controlCreated handler may delete or remove the object; the undo step is recorded only if
    // it is still on the stage.
    const QPointer<TDesignItem> created(item);
    Q_EMIT controlCreated(item);
    if (created && m_objects.contains(item))
        DesignCommands::objectsAdded(m_undo, this, {item}, m_keeper, QStringLiteral("Create ") + item->name());
}

bool TDsnStage::isSelected(const TDesignItem *item) const
{
    // An object is selected exactly when it has a frame.
    return m_frames.contains(item);
}

void TDsnStage::setSelectionList(const QList<TDesignItem *> &items)
{
    QList<TDesignItem *> wanted;
    // Drops nulls, duplicates and untracked objects while keeping order.
    for (TDesignItem *item : items) {
        if (item && !wanted.contains(item) && m_objects.contains(item))
            wanted.append(item);
    }
    // std::equal: Qt 6.4's list comparison hands memcmp a null pointer when
    // both lists are empty.
    if (wanted.size() == m_selection.size() && std::equal(wanted.cbegin(), wanted.cend(), m_selection.cbegin()))
        return;
    // Frames of objects leaving the selection are deleted; frames of objects that stay are kept.
    for (auto it = m_frames.begin(); it != m_frames.end();) {
        if (!wanted.contains(it.key())) {
            delete it.value();
            it = m_frames.erase(it);
        } else {
            ++it;
        }
    }
    m_selection = wanted;
    for (TDesignItem *item : std::as_const(m_selection)) {
        if (!m_frames.contains(item)) {
            auto *frame = new TDsnHandleFrame(item);
            m_scene->addItem(frame);
            m_frames.insert(item, frame);
        }
        // Every frame learns whether the selection is multiple.
        m_frames.value(item)->setMulti(m_selection.size() > 1);
    }
    // Emitted once per real change; an unchanged list returns early without a signal.
    Q_EMIT selectionChanged();
}

void TDsnStage::selectOne(TDesignItem *item)
{
    setSelectionList(item ? QList<TDesignItem *>{item} : QList<TDesignItem *>{});
}

void TDsnStage::setSelection(const QList<TDesignItem *> &items)
{
    setSelectionList(items);
}

void TDsnStage::clearSelection()
{
    setSelectionList({});
}

QList<TDesignItem *> TDsnStage::selectionRoots() const
{
    QList<TDesignItem *> roots;
    for (TDesignItem *item : m_selection) {
        if (!hasSelectedAncestor(item, m_selection))
            roots.append(item);
    }
    return roots;
}

void TDsnStage::followFrames()
{
    for (TDsnHandleFrame *frame : std::as_const(m_frames))
        frame->follow();
}

void TDsnStage::deleteSelection()
{
    removeSelection(QStringLiteral("Delete"));
}

void TDsnStage::removeSelection(const QString &verb)
{
    // Guarded pointers, because a deleteQuery handler may delete objects.
    QList<QPointer<TDesignItem>> targets;
    for (TDesignItem *item : selectionRoots())
        targets.append(item);
    QList<TDesignItem *> allowed;
    QStringList names;
    for (const QPointer<TDesignItem> &item : targets) {
        if (!item)
            continue;
        bool allow = true;
        Q_EMIT deleteQuery(item, &allow);
        // Re-checked after the signal, since the handler may have deleted the object itself.
        if (allow && item) {
            allowed.append(item);
            names.append(item->name());
        }
    }
    // Without a keeper the model does not know the objects: they just go.
    if (!m_keeper.takeOut) {
        for (TDesignItem *item : std::as_const(allowed))
            removeObject(item);
        return;
    }
    // All allowed objects go in one undo step, described by the verb and their names.
    DesignCommands::removeObjects(m_undo, this, allowed, m_keeper, DesignCommands::describe(verb, names));
}

void TDsnStage::copySelection()
{
    QList<TDesignItem *> roots;
    for (TDesignItem *item : selectionRoots()) {
        // Only copyable roots are written; nothing copyable leaves the clipboard as it was.
        if (item->isCopyable())
            roots.append(item);
    }
    if (roots.isEmpty())
        return;
    auto *data = new QMimeData;
    data->setData(DsnClipboard::MimeType, DsnClipboard::write(roots));
    // The clipboard takes ownership of the mime data.
    QGuiApplication::clipboard()->setMimeData(data);
}

void TDsnStage::cutSelection()
{
    copySelection();
    // One step, and none when nothing could be deleted.
    removeSelection(QStringLiteral("Cut"));
}

void TDsnStage::pasteSelection()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasFormat(DsnClipboard::MimeType))
        return;
    const QList<TDesignItem *> items = DsnClipboard::read(data->data(DsnClipboard::MimeType));
    if (items.isEmpty())
        return;
    TDesignItem *container = m_pasteContainer;
    // One selected container takes the paste inside it; otherwise the copies become siblings of
    // the first selected object (top level if it has no parent); with nothing selected,
    // m_pasteContainer is used.
    if (m_selection.size() == 1 && m_selection.first()->acceptsChildren())
        container = m_selection.first();
    else if (!m_selection.isEmpty())
        container = m_selection.first()->designParent();

    // The offset is one grid step, or 8 pixels on an axis without a grid.
    const QPoint step(m_grid.width() > 1 ? m_grid.width() : 8, m_grid.height() > 1 ? m_grid.height() : 8);
    QList<TDesignItem *> pasted;
    for (TDesignItem *item : items) {
        QList<TDesignItem *> all{item};
        for (int i = 0; i < all.size(); ++i)
            all += all[i]->designChildren();
        QRect g = item->geometry();
        auto occupied = [&](const QRect &r) {
            for (const TDesignItem *o : std::as_const(m_objects)) {
                if (o->designParent() == container && o->geometry() == r)
                    return true;
            }
            return false;
        };
        // Shifts diagonally while a sibling has exactly the same rect. With step 8, a copy at (16,
        // 16, 80, 24) over an identical object goes to (24, 24); earlier pasted copies count too.
        while (occupied(g))
            g.translate(step);
        item->setGeometry(g);
        // Copied names are dropped first, so each new one is checked against
        // those already given.
        for (TDesignItem *each : std::as_const(all))
            each->setName(QString());
        // Added before naming, so each new name is checked against copies already pasted.
        addObject(item, container);
        for (TDesignItem *each : std::as_const(all))
            each->setName(freeName(namePrefix(each->className())));
        pasted.append(item);
        // A handler may remove the pasted object; only those still tracked are selected and
        // recorded below.
        Q_EMIT controlPasted(item);
    }
    updateSceneRect();
    QList<TDesignItem *> alive;
    QStringList names;
    for (TDesignItem *item : std::as_const(pasted)) {
        if (m_objects.contains(item)) {
            alive.append(item);
            names.append(item->name());
        }
    }
    setSelectionList(alive);
    DesignCommands::objectsAdded(m_undo, this, alive, m_keeper, DesignCommands::describe(QStringLiteral("Paste"), names));
}

void TDsnStage::setBackgroundLayer(BackgroundPainter painter)
{
    m_backgroundLayer = std::move(painter);
    // The background is cached only when a layer painter exists; resetting drops any cache from
    // the old painter.
    setCacheMode(m_backgroundLayer ? QGraphicsView::CacheBackground : QGraphicsView::CacheNone);
    resetCachedContent();
    viewport()->update();
}

void TDsnStage::invalidateBackground(const QRectF &sceneRect)
{
    // An empty rect is skipped, since QGraphicsScene::invalidate with a null rect redraws the
    // whole scene.
    if (!sceneRect.isEmpty())
        m_scene->invalidate(sceneRect, QGraphicsScene::BackgroundLayer);
}

void TDsnStage::drawBackground(QPainter *painter, const QRectF &rect)
{
    if (drawStillLayer(painter, rect))
        return;
    // The grey view colour first, then the surface colour over the part of the surface inside
    // rect.
    painter->fillRect(rect, backgroundBrush());
    const QRectF surface = QRectF(QPointF(0, 0), QSizeF(m_surfaceSize)) & rect;
    if (!surface.isEmpty())
        painter->fillRect(surface, m_surfaceColor);
    if (m_backgroundLayer) {
        // Saved and restored here because the view does not save painter state
        // (DontSavePainterState), so the layer's painter changes cannot leak out.
        painter->save();
        painter->setClipRect(rect);
        m_backgroundLayer(painter, rect);
        painter->restore();
    }
}
