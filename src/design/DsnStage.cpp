#include "DsnStage.h"

#include "DesignItem.h"
#include "DsnClassRegistry.h"
#include "DsnClipboard.h"
#include "DsnHandleFrame.h"

#include <QApplication>
#include <QClipboard>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QSet>
#include <QWheelEvent>

namespace {

// A press becomes a drag after this many view pixels.
constexpr int kDragThreshold = 2;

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
    setScene(m_scene);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setBackgroundBrush(QColor(0x80, 0x80, 0x80));
    setOptimizationFlags(QGraphicsView::DontSavePainterState | QGraphicsView::DontAdjustForAntialiasing);
    setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
    setMouseTracking(true);
    updateSceneRect();
}

TDsnStage::~TDsnStage()
{
    // The scene deletes the objects; their destroyed signals must not reach
    // a half-destroyed stage.
    const QList<TDesignItem *> objects = m_objects;
    for (TDesignItem *item : objects)
        disconnect(item, nullptr, this, nullptr);
    m_frames.clear();
    // Objects that keep out of the scene for a while go with the stage too.
    for (TDesignItem *item : objects) {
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
    m_grid = QSize(qMax(1, step.width()), qMax(1, step.height()));
}

int TDsnStage::snapX(int x) const
{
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

void TDsnStage::addObject(TDesignItem *item, TDesignItem *parent)
{
    if (parent)
        item->setParentItem(parent);
    else
        m_scene->addItem(item);
    track(item);
    for (TDesignItem *child : item->designChildren()) {
        if (!m_objects.contains(child))
            track(child);
    }
}

void TDsnStage::track(TDesignItem *item)
{
    m_objects.append(item);
    connect(item, &QObject::destroyed, this, &TDsnStage::forget);
    connect(item, &TDesignItem::geometryChanged, this, [this, item] {
        if (!m_selection.isEmpty())
            followFrames();
        Q_EMIT objectChanged(item);
    });
    connect(item, &TDesignItem::propertiesChanged, this, [this, item] { Q_EMIT objectChanged(item); });
}

void TDsnStage::forget(QObject *object)
{
    auto *item = static_cast<TDesignItem *>(object);
    m_objects.removeOne(item);
    if (m_selection.removeOne(item)) {
        delete m_frames.take(item);
        Q_EMIT selectionChanged();
    }
}

void TDsnStage::removeObject(TDesignItem *item)
{
    if (!item)
        return;
    QList<TDesignItem *> gone{item};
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
    delete item;
    if (deselected) {
        for (TDsnHandleFrame *f : std::as_const(m_frames))
            f->setMulti(m_selection.size() > 1);
        Q_EMIT selectionChanged();
    }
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
        if (!item->hasOwnHitArea() || !item->isVisible() || (found && item->zValue() <= found->zValue()))
            continue;
        if (item->contains(item->mapFromScene(scenePos)))
            return item;
    }
    return found;
}

TDesignItem *TDsnStage::containerAt(const QPointF &scenePos) const
{
    for (TDesignItem *item = objectAt(scenePos); item; item = item->designParent()) {
        if (item->acceptsChildren())
            return item;
    }
    return nullptr;
}

bool TDsnStage::nameTaken(const QString &name) const
{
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
    for (int n = 1;; ++n) {
        const QString candidate = prefix + QString::number(n);
        if (m_nameCheck ? !m_nameCheck(candidate) : !names.contains(candidate))
            return candidate;
    }
}

QString TDsnStage::namePrefix(const QString &className)
{
    return className.startsWith(QLatin1Char('T')) ? className.mid(1) : className;
}

TDesignItem *TDsnStage::insertCopy(const TDesignItem &prototype, TDesignItem *container, const QPointF &scenePos)
{
    TDesignItem *item = TDsnClassRegistry::instance().copyOf(prototype);
    if (!item)
        return nullptr;
    item->setName(freeName(namePrefix(item->className())));
    const QPointF local = container ? container->mapFromScene(scenePos) : scenePos;
    QRect g = item->geometry();
    g.moveTopLeft(snap(local.toPoint()));
    item->setGeometry(g);
    addObject(item, container);
    updateSceneRect();
    return item;
}

void TDsnStage::notifyCreated(TDesignItem *item)
{
    Q_EMIT controlCreated(item);
}

bool TDsnStage::isSelected(const TDesignItem *item) const
{
    return m_frames.contains(item);
}

void TDsnStage::setSelectionList(const QList<TDesignItem *> &items)
{
    QList<TDesignItem *> wanted;
    for (TDesignItem *item : items) {
        if (item && !wanted.contains(item) && m_objects.contains(item))
            wanted.append(item);
    }
    if (wanted == m_selection)
        return;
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
        m_frames.value(item)->setMulti(m_selection.size() > 1);
    }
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
    QList<QPointer<TDesignItem>> targets;
    for (TDesignItem *item : selectionRoots())
        targets.append(item);
    for (const QPointer<TDesignItem> &item : targets) {
        if (!item)
            continue;
        bool allow = true;
        Q_EMIT deleteQuery(item, &allow);
        if (allow && item)
            removeObject(item);
    }
}

void TDsnStage::copySelection()
{
    QList<TDesignItem *> roots;
    for (TDesignItem *item : selectionRoots()) {
        if (item->isCopyable())
            roots.append(item);
    }
    if (roots.isEmpty())
        return;
    auto *data = new QMimeData;
    data->setData(DsnClipboard::MimeType, DsnClipboard::write(roots));
    QGuiApplication::clipboard()->setMimeData(data);
}

void TDsnStage::cutSelection()
{
    copySelection();
    deleteSelection();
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
    if (m_selection.size() == 1 && m_selection.first()->acceptsChildren())
        container = m_selection.first();
    else if (!m_selection.isEmpty())
        container = m_selection.first()->designParent();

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
        while (occupied(g))
            g.translate(step);
        item->setGeometry(g);
        // Copied names are dropped first, so each new one is checked against
        // those already given.
        for (TDesignItem *each : std::as_const(all))
            each->setName(QString());
        addObject(item, container);
        for (TDesignItem *each : std::as_const(all))
            each->setName(freeName(namePrefix(each->className())));
        pasted.append(item);
        Q_EMIT controlPasted(item);
    }
    updateSceneRect();
    QList<TDesignItem *> alive;
    for (TDesignItem *item : std::as_const(pasted)) {
        if (m_objects.contains(item))
            alive.append(item);
    }
    setSelectionList(alive);
}

void TDsnStage::mousePressEvent(QMouseEvent *event)
{
    if (!m_designMode) {
        // Out of design mode the surface is a control like the others and
        // gets the clicks that no object takes.
        m_pressView = event->position().toPoint();
        m_pressOnSurface = event->button() == Qt::LeftButton && !objectAt(mapToScene(m_pressView));
        QGraphicsView::mousePressEvent(event);
        return;
    }
    event->accept();
    const QPoint viewPos = event->position().toPoint();
    const QPointF sp = mapToScene(viewPos);
    m_drag = Drag::None;
    m_pressScene = sp;
    m_pressView = viewPos;
    m_pressOnSurface = false;
    m_queried = false;
    m_start.clear();

    if (event->button() == Qt::RightButton) {
        rightPress(sp, event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;

    bool consumed = false;
    Q_EMIT pressed(containerAt(sp), sp, &consumed);
    if (consumed)
        return;

    if (m_selection.size() == 1 && m_selection.first()->canSize()) {
        TDesignItem *target = m_selection.first();
        const int handle = m_frames.value(target)->handleAt(sp);
        if (handle >= 0) {
            m_drag = Drag::Size;
            m_handle = handle;
            m_start = {Start{target, target->geometry()}};
            return;
        }
    }

    TDesignItem *object = objectAt(sp);
    TDsnSelectAnswer answer;
    Q_EMIT selectQuery(object, &answer);
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;

    if (!object) {
        m_pressOnSurface = true;
        if (answer.rubberBand)
            startBand(nullptr, sp, shift);
        else if (answer.selectable && !shift)
            clearSelection();
        return;
    }
    if (answer.rubberBand && (!answer.selectable || ctrl)) {
        startBand(object, sp, shift);
        return;
    }
    if (!answer.selectable)
        return;
    if (shift) {
        QList<TDesignItem *> sel = m_selection;
        if (!sel.removeOne(object))
            sel.append(object);
        setSelectionList(sel);
    } else if (!isSelected(object)) {
        selectOne(object);
    }
    if (!isSelected(object))
        return;
    m_drag = Drag::Pending;
    for (TDesignItem *item : selectionRoots()) {
        if (item->canMove())
            m_start.append(Start{item, item->geometry()});
    }
}

void TDsnStage::rightPress(const QPointF &scenePos, const QPoint &globalPos)
{
    TDesignItem *object = objectAt(scenePos);
    if (object && !isSelected(object)) {
        TDsnSelectAnswer answer;
        Q_EMIT selectQuery(object, &answer);
        if (answer.selectable)
            selectOne(object);
    }
    if (m_popup)
        m_popup->popup(globalPos);
}

void TDsnStage::startBand(TDesignItem *container, const QPointF &scenePos, bool add)
{
    if (!add)
        clearSelection();
    m_drag = Drag::Band;
    m_bandContainer = container;
    delete m_band;
    m_band = new QGraphicsRectItem(QRectF(scenePos, QSizeF(0, 0)));
    m_band->setPen(m_bandPen);
    m_band->setZValue(2e9);
    m_band->setAcceptedMouseButtons(Qt::NoButton);
    m_band->setVisible(false);
    m_scene->addItem(m_band);
}

void TDsnStage::finishBand(const QPointF &scenePos)
{
    const QRectF band = QRectF(m_pressScene, scenePos).normalized();
    const bool dragged = m_band && m_band->isVisible();
    delete m_band;
    m_band = nullptr;
    if (!dragged)
        return;
    QList<TDesignItem *> sel = m_selection;
    for (TDesignItem *item : std::as_const(m_objects)) {
        if (item->designParent() != m_bandContainer || !item->isVisible())
            continue;
        QPainterPath path;
        path.addRect(item->mapFromScene(band).boundingRect());
        if (!item->shape().intersects(path))
            continue;
        TDsnSelectAnswer answer;
        Q_EMIT selectQuery(item, &answer);
        if (answer.selectable && !sel.contains(item))
            sel.append(item);
    }
    setSelectionList(sel);
}

bool TDsnStage::askMove()
{
    if (m_queried)
        return !m_start.isEmpty();
    m_queried = true;
    QList<Start> allowed;
    for (const Start &s : std::as_const(m_start)) {
        bool allow = true;
        if (s.item)
            Q_EMIT moveQuery(s.item, &allow);
        if (allow && s.item)
            allowed.append(s);
    }
    m_start = allowed;
    return !m_start.isEmpty();
}

void TDsnStage::moveBy(const QPoint &delta)
{
    if (!askMove())
        return;
    for (const Start &s : std::as_const(m_start)) {
        if (!s.item)
            continue;
        QPoint p = snap(s.geometry.topLeft() + delta);
        if (!s.item->designParent())
            p = QPoint(qMax(0, p.x()), qMax(0, p.y()));
        s.item->setGeometry(QRect(p, s.geometry.size()));
    }
}

void TDsnStage::sizeBy(const QPoint &delta)
{
    if (m_start.isEmpty() || !m_start.first().item || !askMove())
        return;
    TDesignItem *item = m_start.first().item;
    const QRect g = m_start.first().geometry;
    const QSize min = item->minimumSize();
    int l = g.left();
    int t = g.top();
    int r = g.left() + g.width();
    int b = g.top() + g.height();
    const int h = m_handle;
    if (h == 0 || h == 6 || h == 7) {
        l = snapX(l + delta.x());
        if (r - l < min.width())
            l = r - min.width();
    }
    if (h == 2 || h == 3 || h == 4) {
        r = snapX(r + delta.x());
        if (r - l < min.width())
            r = l + min.width();
    }
    if (h == 0 || h == 1 || h == 2) {
        t = snapY(t + delta.y());
        if (b - t < min.height())
            t = b - min.height();
    }
    if (h == 4 || h == 5 || h == 6) {
        b = snapY(b + delta.y());
        if (b - t < min.height())
            b = t + min.height();
    }
    item->setGeometry(QRect(l, t, r - l, b - t));
}

void TDsnStage::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_designMode) {
        QGraphicsView::mouseMoveEvent(event);
        return;
    }
    event->accept();
    const QPoint viewPos = event->position().toPoint();
    const QPointF sp = mapToScene(viewPos);
    const QPoint delta = (sp - m_pressScene).toPoint();
    const bool beyond = (viewPos - m_pressView).manhattanLength() >= kDragThreshold;
    switch (m_drag) {
    case Drag::None: {
        int handle = -1;
        if (m_selection.size() == 1 && m_selection.first()->canSize())
            handle = m_frames.value(m_selection.first())->handleAt(sp);
        if (handle >= 0)
            viewport()->setCursor(TDsnHandleFrame::cursorFor(handle));
        else if (m_placing && m_placing())
            viewport()->setCursor(Qt::CrossCursor);
        else
            viewport()->unsetCursor();
        break;
    }
    case Drag::Pending:
        if (!beyond)
            break;
        m_drag = Drag::Move;
        moveBy(delta);
        break;
    case Drag::Move:
        moveBy(delta);
        break;
    case Drag::Size:
        if (beyond || m_queried)
            sizeBy(delta);
        break;
    case Drag::Band:
        if (m_band && (beyond || m_band->isVisible())) {
            m_band->setVisible(true);
            m_band->setRect(QRectF(m_pressScene, sp).normalized());
        }
        break;
    }
}

void TDsnStage::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_designMode) {
        QGraphicsView::mouseReleaseEvent(event);
        const QPoint viewPos = event->position().toPoint();
        if (m_pressOnSurface && event->button() == Qt::LeftButton
            && (viewPos - m_pressView).manhattanLength() < kDragThreshold)
            Q_EMIT surfaceClick(mapToScene(viewPos));
        m_pressOnSurface = false;
        return;
    }
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint viewPos = event->position().toPoint();
    const QPointF sp = mapToScene(viewPos);
    const Drag drag = m_drag;
    m_drag = Drag::None;
    if (drag == Drag::Band)
        finishBand(sp);
    const bool clicked = (viewPos - m_pressView).manhattanLength() < kDragThreshold;
    if (m_pressOnSurface && clicked)
        Q_EMIT surfaceClick(sp);
    if (drag == Drag::Move || drag == Drag::Size) {
        updateSceneRect();
        Q_EMIT dragFinished();
    }
    m_start.clear();
}

void TDsnStage::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!m_designMode) {
        QGraphicsView::mouseDoubleClickEvent(event);
        return;
    }
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    m_drag = Drag::None;
    Q_EMIT coverDblClick(objectAt(mapToScene(event->position().toPoint())));
}

void TDsnStage::wheelEvent(QWheelEvent *event)
{
    // Covered objects do not see the wheel; it scrolls the surface.
    if (m_designMode)
        QAbstractScrollArea::wheelEvent(event);
    else
        QGraphicsView::wheelEvent(event);
}

void TDsnStage::setBackgroundLayer(BackgroundPainter painter)
{
    m_backgroundLayer = std::move(painter);
    setCacheMode(m_backgroundLayer ? QGraphicsView::CacheBackground : QGraphicsView::CacheNone);
    resetCachedContent();
    viewport()->update();
}

void TDsnStage::invalidateBackground(const QRectF &sceneRect)
{
    if (!sceneRect.isEmpty())
        m_scene->invalidate(sceneRect, QGraphicsScene::BackgroundLayer);
}

void TDsnStage::drawBackground(QPainter *painter, const QRectF &rect)
{
    painter->fillRect(rect, backgroundBrush());
    const QRectF surface = QRectF(QPointF(0, 0), QSizeF(m_surfaceSize)) & rect;
    if (!surface.isEmpty())
        painter->fillRect(surface, m_surfaceColor);
    if (m_backgroundLayer) {
        painter->save();
        painter->setClipRect(rect);
        m_backgroundLayer(painter, rect);
        painter->restore();
    }
}
