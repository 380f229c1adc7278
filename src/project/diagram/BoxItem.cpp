/*
 * Draws and edits one table box of the project diagram as a graphics item: a title strip, a
 * scrollable item list and a three-dimensional border whose rim works as resize handles. The item
 * edits a TMTableBox that belongs either to the project (bound) or to the item itself through
 * m_own (unbound); bind and unbind move between the two. A mouse press picks a move by the title
 * or a resize by a rim zone, and moves then change the geometry. Geometry and content changes make
 * the attached links recompute. m_topRow, the first visible row, is clamped to maxTopRow after
 * changes to the items, the font or the geometry.
 */
#include "BoxItem.h"

#include "LinkGeometry.h"
#include "LinkItem.h"
#include "KrvError.h"
#include "PageCaption.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

namespace {

QColor paintColor(TColor c)
{
    return QColor::fromRgb(ColorText::ColorToRgb(c));
}

QFont smallFont()
{
    QFont f = QApplication::font();
    f.setPointSize(8);
    return f;
}

constexpr int kBorder = TMTableBox::BorderWidth;
constexpr int kTitleHeight = TMTableBox::TitleHeight;
// The list starts below the border, the title strip and the spacer.
constexpr int kListTop = kBorder + kTitleHeight + TMTableBox::SpacerHeight;

} // namespace

// An unbound box: it owns a fresh model with an empty name until bind hands it to a project.
TBoxItem::TBoxItem(TBoxKind kind)
    : m_own(std::make_unique<TMTableBox>(QString(), kind))
{
    m_model = m_own.get();
    setUp();
}

// A box on the project's own model; the item owns nothing and takes its name from the model.
TBoxItem::TBoxItem(TProject *project, TMTableBox *model)
    : m_project(project)
    , m_model(model)
{
    setName(model->name);
    setUp();
}

void TBoxItem::setUp()
{
    m_titleFont = smallFont();
    m_font = smallFont();
    m_itemHeight = QFontMetrics(m_font).height();
    setAcceptHoverEvents(true);
    // Painting a box is mostly text; a pixmap per box keeps big diagrams quick.
    setCacheMode(QGraphicsItem::DeviceCoordinateCache);
    // Sets the tooltip before the first paint, then sizes the item from the model.
    codeNotesChanged();
    syncGeometry();
}

TBoxItem::~TBoxItem()
{
    // Links that end here drop the reference (their model ends stay as the
    // project has them).
    const QList<TLinkItem *> links = m_links;
    // Iterates over a copy, so the loop does not depend on m_links staying unchanged while each
    // link drops its reference.
    for (TLinkItem *link : links)
        link->boxRemoved(this);
}

QString TBoxItem::className() const
{
    return BoxClass::name(m_model->kind);
}

// The colours and items of the unbound model are copied into the project's model, while the name
// and geometry come from the target model. The copies read m_model before it is switched, and
// m_own is reset only afterwards; resetting it first would leave the copies reading a freed model.
void TBoxItem::bind(TProject *project, TMTableBox *model)
{
    model->color = m_model->color;
    model->titleColor = m_model->titleColor;
    model->titleFontColor = m_model->titleFontColor;
    model->items = m_model->items;
    m_project = project;
    m_model = model;
    m_own.reset();
    setName(model->name);
    syncGeometry();
    invalidate();
}

// Takes a private copy of the current model, so the item keeps all its state once it is detached
// from the project.
void TBoxItem::unbind()
{
    m_own = std::make_unique<TMTableBox>(*m_model);
    m_model = m_own.get();
    m_project = nullptr;
}

void TBoxItem::nameUpdated()
{
    // Only an unbound box writes the name into its model; a bound model's name is left as it is.
    if (m_own)
        m_own->name = name();
}

void TBoxItem::setTitle(const QString &title)
{
    // The title becomes a file name, an include line and a function name.
    if (PageCaption::TitleIsName(kind()) && title != m_model->title) {
        const QString problem = PageCaption::NameProblem(title);
        if (!problem.isEmpty()) {
            Q_EMIT titleRefused(QStringLiteral("The title \"%1\" is refused: %2").arg(TKrvError::clip(title), problem));
            return;
        }
    }
    m_model->title = title;
    codeNotesChanged();
    notifyChanged();
}

void TBoxItem::setItems(const QStringList &items)
{
    m_model->items = items;
    // Fewer items can leave m_topRow past the end. For example, with 10 items and 4 visible rows
    // the top row may be at most 6.
    m_topRow = qMin(m_topRow, maxTopRow());
    invalidate();
    Q_EMIT propertiesChanged();
}

void TBoxItem::setTitleColor(int color)
{
    m_model->titleColor = color;
    notifyChanged();
}

void TBoxItem::setTitleFont(const QFont &font)
{
    m_titleFont = font;
    notifyChanged();
}

void TBoxItem::setColor(int color)
{
    m_model->color = color;
    notifyChanged();
}

void TBoxItem::setFont(const QFont &font)
{
    m_font = font;
    // qMax keeps the item height at least 1, because maxTopRow and the painting code divide by it.
    m_itemHeight = qMax(1, QFontMetrics(m_font).height());
    m_topRow = qMin(m_topRow, maxTopRow());
    invalidate();
    Q_EMIT propertiesChanged();
}

void TBoxItem::setTag(int tag)
{
    m_model->tag = tag;
    Q_EMIT propertiesChanged();
}

QString TBoxItem::caption() const
{
    // Falls back to the name until setCaption has been called once, even if that call set an empty
    // caption.
    return m_captionSet ? m_caption : name();
}

void TBoxItem::setCaption(const QString &caption)
{
    m_caption = caption;
    m_captionSet = true;
    Q_EMIT propertiesChanged();
}

QSize TBoxItem::minimumSize() const
{
    return QSize(TMTableBox::MinWidth, TMTableBox::MinHeight);
}

QStringList TBoxItem::colorProperties() const
{
    return {QStringLiteral("Color"), QStringLiteral("TitleColor")};
}

void TBoxItem::writeGeometry(const QRect &rect)
{
    m_model->left = rect.left();
    m_model->top = rect.top();
    m_model->setWidth(rect.width());
    m_model->setHeight(rect.height());
}

void TBoxItem::geometryUpdated()
{
    // Shrinking the box lowers maxTopRow, so the row is clamped again.
    m_topRow = qMin(m_topRow, maxTopRow());
    // A move keeps the cached picture; only the links follow.
    for (TLinkItem *link : std::as_const(m_links))
        link->recompute();
}

void TBoxItem::addLink(TLinkItem *link)
{
    // A duplicate link is not added twice, but the link is still recomputed.
    if (!m_links.contains(link))
        m_links.append(link);
    link->recompute();
}

void TBoxItem::removeLink(TLinkItem *link)
{
    m_links.removeOne(link);
}

void TBoxItem::codeNotesChanged()
{
    const QStringList &notes = m_model->codeNotes;
    // The tooltip is the title followed by each code note on its own line.
    setToolTip(notes.isEmpty() ? m_model->title : m_model->title + QLatin1Char('\n') + notes.join(QLatin1Char('\n')));
    update();
}

void TBoxItem::invalidate()
{
    for (TLinkItem *link : std::as_const(m_links))
        link->recompute();
    update();
}

QRect TBoxItem::titleRect() const
{
    // Width is clamped at 0, so a box narrower than twice the border gives an empty strip rather
    // than a negative one.
    return QRect(kBorder, kBorder, qMax(0, width() - 2 * kBorder), kTitleHeight);
}

QRect TBoxItem::listRect() const
{
    return QRect(kBorder, kListTop, qMax(0, width() - 2 * kBorder), qMax(0, height() - kListTop - kBorder));
}

QRect TBoxItem::listClientRect() const
{
    // The client area lies inside the one-pixel frame that paintList draws.
    return listRect().adjusted(1, 1, -1, -1);
}

bool TBoxItem::hasScrollBar() const
{
    // For example, 12 items of 14 pixels need 168 pixels; in a client 150 pixels high that shows a
    // bar.
    return m_model->items.size() * m_itemHeight > listClientRect().height();
}

int TBoxItem::maxTopRow() const
{
    // At least one row counts as fitting, even in a list shorter than a row. For example, a
    // 100-pixel client with 14-pixel items fits 7 rows, so 10 items allow a top row up to 3.
    const int fit = qMax(1, listClientRect().height() / m_itemHeight);
    return qMax(0, int(m_model->items.size()) - fit);
}

void TBoxItem::setTopRow(int row)
{
    row = qBound(0, row, maxTopRow());
    if (row == m_topRow)
        return;
    m_topRow = row;
    invalidate();
}

TBoxListMetrics TBoxItem::listMetrics() const
{
    TBoxListMetrics m;
    m.titleTop = kBorder;
    m.titleHeight = kTitleHeight;
    m.listTop = kListTop;
    m.listClientHeight = qMax(0, listClientRect().height());
    m.itemHeight = m_itemHeight;
    m.topRow = m_topRow;
    return m;
}

int TBoxItem::zoneAt(const QPoint &p) const
{
    // Numbers the box as a 3×3 grid, from 1 to 9, left to right and top to bottom. The left and
    // right rims are 5 pixels wide, the top rim 6 and the bottom rim 5. For example, (2, 2) gives
    // 1 (top-left corner), (w-2, h-2) gives 9, and any point inside gives 5.
    const int column = p.x() <= 5 ? 1 : (p.x() < width() - 5 ? 2 : 3);
    const int row = p.y() < 6 ? 0 : (p.y() < height() - 5 ? 3 : 6);
    return column + row;
}

Qt::CursorShape TBoxItem::zoneCursor(int zone)
{
    // Corners 1 and 9 get the falling diagonal and corners 3 and 7 the rising one. Zones 2 and 8
    // are vertical, and the rest (4, 6 and 5) horizontal.
    switch (zone) {
    case 1:
    case 9:
        return Qt::SizeFDiagCursor;
    case 2:
    case 8:
        return Qt::SizeVerCursor;
    case 3:
    case 7:
        return Qt::SizeBDiagCursor;
    default:
        return Qt::SizeHorCursor;
    }
}

void TBoxItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const int w = width();
    const int h = height();
    // Paints back to front: background, title, list, code mark, then the raised border.
    painter->fillRect(QRect(0, 0, w, h), paintColor(m_model->color));

    const QRect title = titleRect();
    painter->fillRect(title, paintColor(m_model->titleColor));
    painter->setFont(m_titleFont);
    painter->setPen(paintColor(m_model->titleFontColor));
    // A title wider than the box ends in "..."; the tooltip shows it whole.
    const QRect titleText = title.adjusted(1, 0, 0, 0);
    const QString shown = QFontMetrics(m_titleFont).elidedText(m_model->title, Qt::ElideRight, titleText.width());
    painter->drawText(titleText, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown);

    paintList(painter);
    if (!m_model->codeNotes.isEmpty())
        paintCodeMark(painter, title);

    // Light top and left edges, dark bottom and right edges, and an inner shadow line give the
    // raised look.
    painter->setPen(paintColor(Colors::clBtnHighlight));
    painter->drawLine(0, 0, w - 1, 0);
    painter->drawLine(0, 0, 0, h - 1);
    painter->setPen(paintColor(Colors::cl3DDkShadow));
    painter->drawLine(w - 1, 0, w - 1, h - 1);
    painter->drawLine(0, h - 1, w - 1, h - 1);
    painter->setPen(paintColor(Colors::clBtnShadow));
    painter->drawLine(w - 2, 1, w - 2, h - 2);
    painter->drawLine(1, h - 2, w - 2, h - 2);
}

// The page's code is not what the design generates: an amber "!" in the
// title's right end (the tooltip says why).
void TBoxItem::paintCodeMark(QPainter *painter, const QRect &title) const
{
    const int side = title.height();
    // A square as tall as the title, placed flush with its right end.
    const QRect mark(title.right() - side + 1, title.top(), side, side);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(0xf0, 0xa0, 0x20));
    painter->drawEllipse(mark.adjusted(1, 1, -1, -1));
    painter->setPen(Qt::black);
    painter->setFont(m_titleFont);
    painter->drawText(mark, Qt::AlignCenter, QStringLiteral("!"));
    painter->restore();
}

void TBoxItem::paintList(QPainter *painter) const
{
    const QRect list = listRect();
    // Too small to hold the frame, so nothing of the list is drawn.
    if (list.height() < 2 || list.width() < 2)
        return;
    painter->setPen(paintColor(Colors::clBtnShadow));
    painter->drawLine(list.topLeft(), list.topRight());
    painter->drawLine(list.topLeft(), list.bottomLeft());
    painter->setPen(paintColor(Colors::clBtnHighlight));
    painter->drawLine(list.bottomLeft(), list.bottomRight());
    painter->drawLine(list.topRight(), list.bottomRight());
    QRect client = listClientRect();
    painter->fillRect(client, paintColor(Colors::clWindow));
    const bool bar = hasScrollBar();
    QRect text = client;
    // The text column stops before the scroll bar, so items never draw under it.
    if (bar)
        text.setRight(client.right() - ScrollBarWidth);

    painter->save();
    painter->setClipRect(text);
    painter->setFont(m_font);
    painter->setPen(paintColor(Colors::clWindowText));
    const QStringList &items = m_model->items;
    int y = client.top();
    // Starts at m_topRow and stops when the items run out or a row would begin below the client.
    // The clip cuts a last row that only partly fits.
    for (int row = m_topRow; row < items.size() && y <= client.bottom(); ++row, y += m_itemHeight)
        painter->drawText(QRect(text.left() + 2, y, text.width() - 2, m_itemHeight),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, items.at(row));
    painter->restore();

    if (!bar)
        return;
    const QRect track(client.right() - ScrollBarWidth + 1, client.top(), ScrollBarWidth, client.height());
    painter->fillRect(track, paintColor(Colors::clBtnFace));
    // Arrow boxes are at most the bar width tall, and half the track each in a very short list.
    const int arrow = qMin(ScrollBarWidth, track.height() / 2);
    const QRect up(track.left(), track.top(), ScrollBarWidth, arrow);
    const QRect down(track.left(), track.bottom() - arrow + 1, ScrollBarWidth, arrow);
    painter->setPen(paintColor(Colors::clBtnShadow));
    painter->drawRect(up.adjusted(0, 0, -1, -1));
    painter->drawRect(down.adjusted(0, 0, -1, -1));
    const int span = track.height() - 2 * arrow;
    const int rows = int(items.size());
    if (span > 4 && rows > 0) {
        const int fit = qMax(1, client.height() / m_itemHeight);
        // The thumb is the visible share of the span, at least 6 pixels long.
        const int thumb = qMax(6, span * fit / rows);
        // The offset runs from 0 at row 0 to span - thumb at maxTopRow, and qMax avoids dividing
        // by zero. For example, span 100, 5 visible rows and 20 items give a thumb of 25; top row
        // 6 of at most 15 puts it 75*6/15 = 30 pixels down.
        const int top = track.top() + arrow + (span - thumb) * m_topRow / qMax(1, maxTopRow());
        painter->fillRect(QRect(track.left() + 1, top, ScrollBarWidth - 2, thumb), paintColor(Colors::clBtnShadow));
    }
    painter->setPen(paintColor(Colors::clWindowText));
    const QPoint cu = up.center();
    const QPoint cd = down.center();
    // Two chevrons: the first pair points up, the second down.
    painter->drawLine(cu.x() - 2, cu.y() + 1, cu.x(), cu.y() - 1);
    painter->drawLine(cu.x(), cu.y() - 1, cu.x() + 2, cu.y() + 1);
    painter->drawLine(cd.x() - 2, cd.y() - 1, cd.x(), cd.y() + 1);
    painter->drawLine(cd.x(), cd.y() + 1, cd.x() + 2, cd.y() - 1);
}

void TBoxItem::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    const QPoint p = mapFromScene(event->scenePos()).toPoint();
    // The title strip and the item list are controls of their own with the
    // ordinary cursor; the zones show on the box's rim.
    if (titleRect().contains(p) || listRect().contains(p))
        unsetCursor();
    else
        setCursor(zoneCursor(zoneAt(p)));
}

void TBoxItem::scrollBarPress(const QPoint &point)
{
    const QRect client = listClientRect();
    const int arrow = qMin(ScrollBarWidth, client.height() / 2);
    const int fit = qMax(1, client.height() / m_itemHeight);
    // The arrow ends step one row. A click elsewhere pages by the visible row count, up above the
    // client's middle and down below it; setTopRow clamps the result.
    if (point.y() < client.top() + arrow)
        setTopRow(m_topRow - 1);
    else if (point.y() > client.bottom() - arrow)
        setTopRow(m_topRow + 1);
    else if (point.y() < client.top() + client.height() / 2)
        setTopRow(m_topRow - fit);
    else
        setTopRow(m_topRow + fit);
}

void TBoxItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // Ignored so that the scene can handle other buttons.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QPoint p = mapFromScene(event->scenePos()).toPoint();
    const QRect client = listClientRect();
    // A scroll-bar click scrolls only; no move or resize starts, and the links stay non-live.
    if (hasScrollBar() && client.contains(p) && p.x() > client.right() - ScrollBarWidth) {
        scrollBarPress(p);
        m_press = Press::None;
        return;
    }
    m_pressPoint = p;
    // The links paint themselves while the box may move under the mouse.
    for (TLinkItem *link : std::as_const(m_links))
        link->setLive(true);
    // The title moves the box; any other point starts a zone resize. A press inside the list gets
    // zone 5, which changes nothing.
    if (titleRect().contains(p)) {
        m_press = Press::Title;
    } else {
        m_press = Press::Zone;
        m_zone = zoneAt(p);
    }
}

void TBoxItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    // The event's own item position can lag behind a move made by the
    // previous event; map the scene position afresh.
    const QPoint p = mapFromScene(event->scenePos()).toPoint();
    // Deltas are incremental. When the box moves or its left or top edge moves, the item's origin
    // follows the mouse, so the point maps back to m_pressPoint. The right and bottom cases
    // advance m_pressPoint themselves.
    const int dx = p.x() - m_pressPoint.x();
    const int dy = p.y() - m_pressPoint.y();
    if (m_press == Press::Title) {
        if (dx || dy) {
            setGeometry(geometry().translated(dx, dy));
            Q_EMIT moved();
        }
        return;
    }
    if (m_press != Press::Zone)
        return;
    QRect g = geometry();
    // For example, zone 9 gives column 2 and row 2, the bottom-right corner, and zone 5 gives
    // column 1 and row 1, neither of which is handled.
    const int column = (m_zone - 1) % 3;
    const int row = (m_zone - 1) / 3;
    // The left edge may always move left, but moving right stops once the width is at the minimum.
    if (column == 0 && !(dx > 0 && g.width() <= TMTableBox::MinWidth))
        g = QRect(g.left() + dx, g.top(), g.width() - dx, g.height());
    // The origin stays, so the press point follows the mouse to keep the next delta incremental.
    if (column == 2) {
        g.setWidth(g.width() + dx);
        m_pressPoint.setX(p.x());
    }
    // As with the left edge: upward always, downward only while the height is above the minimum.
    if (row == 0 && (dy < 0 || g.height() > TMTableBox::MinHeight))
        g = QRect(g.left(), g.top() + dy, g.width(), g.height() - dy);
    if (row == 2) {
        g.setHeight(g.height() + dy);
        m_pressPoint.setY(p.y());
    }
    if (g != geometry()) {
        setGeometry(g);
        Q_EMIT resized();
    }
}

void TBoxItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *)
{
    // Ends the press and stops the live link painting that the press started.
    m_press = Press::None;
    for (TLinkItem *link : std::as_const(m_links))
        link->setLive(false);
}

void TBoxItem::wheelEvent(QGraphicsSceneWheelEvent *event)
{
    // Ignored unless it is over a list with a scroll bar, so the event passes on to the view.
    if (!listRect().contains(mapFromScene(event->scenePos()).toPoint()) || !hasScrollBar()) {
        event->ignore();
        return;
    }
    // Three rows per notch: a positive delta scrolls up, and setTopRow clamps the result.
    setTopRow(m_topRow + (event->delta() > 0 ? -3 : 3));
}

