// The stage's mouse work: selecting, the rubber band, moving and sizing
// in grid steps, double-clicks on covered objects.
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

} // namespace

// In design mode the order is fixed: right button, then the pressed signal, then a sizing handle
// of the single selection, then the select query on the object under the point. Each step that
// claims the press returns before the later ones.
void TDsnStage::mousePressEvent(QMouseEvent *event)
{
    if (!m_designMode) {
        // Out of design mode the surface is a control like the others and
        // gets the clicks that no object takes.
        m_pressView = event->position().toPoint();
        // Only a left press on no object is remembered, so that the release can raise
        // surfaceClick.
        m_pressOnSurface = event->button() == Qt::LeftButton && !objectAt(mapToScene(m_pressView));
        QGraphicsView::mousePressEvent(event);
        return;
    }
    event->accept();
    // A picture left from an earlier drag is dropped before a new press starts.
    endStillLayer();
    const QPoint viewPos = event->position().toPoint();
    const QPointF sp = mapToScene(viewPos);
    m_drag = Drag::None;
    m_pressScene = sp;
    m_pressView = viewPos;
    m_pressOnSurface = false;
    m_queried = false;
    // Start geometries from the last drag must not carry over into this one.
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

    // Handles are tested before objectAt, so a handle wins even where it overlaps another object.
    // Handles exist only when exactly one sizable object is selected.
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
        // On the surface, Shift keeps the current selection for the band to add to. Without a
        // band, a plain press clears the selection.
        if (answer.rubberBand)
            startBand(nullptr, sp, shift);
        else if (answer.selectable && !shift)
            clearSelection();
        return;
    }
    // A band starts inside an object that cannot be selected, or when Ctrl is held. It then
    // gathers that object's direct children.
    if (answer.rubberBand && (!answer.selectable || ctrl)) {
        startBand(object, sp, shift);
        return;
    }
    if (!answer.selectable)
        return;
    // Shift toggles the object in or out. A plain press on an object that is already selected
    // keeps the others, so the whole group can be dragged.
    if (shift) {
        QList<TDesignItem *> sel = m_selection;
        if (!sel.removeOne(object))
            sel.append(object);
        setSelectionList(sel);
    } else if (!isSelected(object)) {
        selectOne(object);
    }
    // If Shift just removed the object, there is nothing to drag.
    if (!isSelected(object))
        return;
    m_drag = Drag::Pending;
    // Geometries are recorded once at the press. Every move sets each item to its start plus the
    // full offset, so steps never add up rounding.
    for (TDesignItem *item : selectionRoots()) {
        if (item->canMove())
            m_start.append(Start{item, item->geometry()});
    }
}

void TDsnStage::rightPress(const QPointF &scenePos, const QPoint &globalPos)
{
    TDesignItem *object = objectAt(scenePos);
    // A right press on an unselected object selects it, if allowed, so the menu acts on it. A
    // right press on an already selected object keeps a multiple selection.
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
    // Any band still present from an interrupted drag is removed first.
    delete m_band;
    m_band = new QGraphicsRectItem(QRectF(scenePos, QSizeF(0, 0)));
    m_band->setPen(m_bandPen);
    // The band stacks above every object and takes no buttons, so objectAt and hit tests ignore
    // it. It stays hidden until the mouse passes the drag threshold.
    m_band->setZValue(2e9);
    m_band->setAcceptedMouseButtons(Qt::NoButton);
    m_band->setVisible(false);
    m_scene->addItem(m_band);
}

void TDsnStage::finishBand(const QPointF &scenePos)
{
    const QRectF band = QRectF(m_pressScene, scenePos).normalized();
    // A band that never became visible means a plain click. The selection was already cleared or
    // kept in startBand.
    const bool dragged = m_band && m_band->isVisible();
    delete m_band;
    m_band = nullptr;
    if (!dragged)
        return;
    QList<TDesignItem *> sel = m_selection;
    for (TDesignItem *item : std::as_const(m_objects)) {
        // Only visible direct children of the band's container are tested; a null container means
        // top-level objects.
        if (item->designParent() != m_bandContainer || !item->isVisible())
            continue;
        QPainterPath path;
        // The band is mapped into the item's own coordinates and its bounding rectangle is tested
        // against the item's shape.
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

// moveQuery is asked only on the first call of a drag. Refused or deleted items are dropped. Later
// calls reuse the answer, and the result is false when nothing is left to move.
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
    beginStillLayer();
    for (const Start &s : std::as_const(m_start)) {
        if (!s.item)
            continue;
        // The offset is measured from the press point and applied to the start geometry before
        // snapping.
        QPoint p = snap(s.geometry.topLeft() + delta);
        const TDesignItem *parent = s.item->designParent();
        if (parent && s.item->keepsInsideParent()) {
            const QSize room = parent->geometry().size() - s.geometry.size();
            // Clamps to the parent. Example: parent 100x80 and object 30x20 give room 70x60, so a
            // snapped point (90,5) becomes (70,5).
            p = QPoint(qMin(p.x(), room.width()), qMin(p.y(), room.height()));
        }
        // Top-level objects and objects kept inside their parent never go left of or above 0.
        // Other children may.
        if (!parent || s.item->keepsInsideParent())
            p = QPoint(qMax(0, p.x()), qMax(0, p.y()));
        s.item->setGeometry(QRect(p, s.geometry.size()));
    }
}

void TDsnStage::sizeBy(const QPoint &delta)
{
    if (m_start.isEmpty() || !m_start.first().item || !askMove())
        return;
    beginStillLayer();
    TDesignItem *item = m_start.first().item;
    const QRect g = m_start.first().geometry;
    const QSize min = item->minimumSize();
    int l = g.left();
    int t = g.top();
    // r and b are exclusive edges (left plus width), so r - l is the width itself.
    int r = g.left() + g.width();
    int b = g.top() + g.height();
    const int h = m_handle;
    // Handles go clockwise from the top-left: 0 top-left, 1 top, 2 top-right, 3 right, 4
    // bottom-right, 5 bottom, 6 bottom-left, 7 left. Each branch moves one edge and holds the
    // opposite one.
    if (h == 0 || h == 6 || h == 7) {
        l = snapX(l + delta.x());
        // Holds the minimum against the fixed edge. Example: r = 100 and a minimum width of 20;
        // dragging l to 90 sets l to 80.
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
    // The threshold is measured in view pixels, so it does not change with zoom.
    const bool beyond = (viewPos - m_pressView).manhattanLength() >= kDragThreshold;
    switch (m_drag) {
    // No button is down, so only the hover cursor is updated: a handle cursor, a cross while
    // placing, or the default.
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
        // Sizing waits for the threshold. After the first sizeBy, m_queried is set, so small moves
        // back toward the press still resize.
        if (beyond || m_queried)
            sizeBy(delta);
        break;
    case Drag::Band:
        // The band appears only past the threshold. Once shown, it follows the mouse even back
        // near the press point.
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
        // Outside design mode, a left press and release on the surface within the threshold counts
        // as a click.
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
    // The drag state is cleared before anything else, so the code run after it sees no drag in
    // progress.
    m_drag = Drag::None;
    endStillLayer();
    if (drag == Drag::Band)
        finishBand(sp);
    const bool clicked = (viewPos - m_pressView).manhattanLength() < kDragThreshold;
    if (m_pressOnSurface && clicked)
        Q_EMIT surfaceClick(sp);
    // A press that never passed the threshold stays Pending and records no change. A move or size
    // becomes one undo step of name, old and new geometry, after dragFinished.
    if (drag == Drag::Move || drag == Drag::Size) {
        updateSceneRect();
        QList<TDsnGeometryChange> changes;
        for (const Start &s : std::as_const(m_start)) {
            if (s.item)
                changes.append({s.item->name(), s.geometry, s.item->geometry()});
        }
        // The drag is one step, the stage's and its owner's work after it done.
        Q_EMIT dragFinished();
        DesignCommands::geometryChanged(m_undo, this, changes,
                                        drag == Drag::Size ? DesignCommands::TGeometryKind::Size
                                                           : DesignCommands::TGeometryKind::Move);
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
    // Clears the Pending state that the double-click's own press set, so that later moves do not
    // drag.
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
