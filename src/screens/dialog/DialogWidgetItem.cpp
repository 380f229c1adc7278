/*
 * A design stage item that shows one dialog widget model as its terminal picture. The box is drawn
 * into a cell grid by DialogCells or, for whiptail, WhiptailCells, and painted through one shared
 * cell painter into a cached image. That image is rebuilt only after a content change, a program
 * change or a new size in cells. The item either owns a fresh model until bind hands it to the
 * page, or views a model the page already holds. Geometry reads and writes go straight to the
 * model. For programs that centre the box, placedAt works out the position from the page's size.
 * Painting skips whatever sibling boxes above cover.
 */
#include "DialogWidgetItem.h"

#include "CellPainter.h"
#include "ColorText.h"
#include "DialogCells.h"
#include "WhiptailCells.h"
#include "DialogWidget.h"
#include "DsnStage.h"
#include "ScreenElementItem.h"
#include "ScreenGeometry.h"
#include "ScreenPage.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QRegion>
#include <algorithm>
#include <QPainterPath>

namespace {

using ScreenGeometry::ColumnWidth;
using ScreenGeometry::RowHeight;

} // namespace

// One painter serves every item; it is made on first use from the cell font and one cell's size.
TCellPainter &TDialogWidgetItem::cellPainter()
{
    static TCellPainter painter(TScreenElementItem::cellFont(), QSize(ColumnWidth, RowHeight));
    return painter;
}

// The item owns this model until bind moves it into a page.
TDialogWidgetItem::TDialogWidgetItem(TDialogKind kind)
    : m_own(std::make_unique<TLinDialog>(kind))
    , m_color(int(Colors::clBtnFace))
    , m_font(TScreenElementItem::cellFont())
{
    // setUp's steps read m_model, so it must point at the owned model first.
    m_model = m_own.get();
    setUp();
}

// A model already held elsewhere: m_own stays empty, so bind does nothing, and the item takes the
// model's name.
TDialogWidgetItem::TDialogWidgetItem(TLinDialog *model)
    : m_model(model)
    , m_color(int(Colors::clBtnFace))
    , m_font(TScreenElementItem::cellFont())
{
    setName(model->Name);
    setUp();
}

void TDialogWidgetItem::setUp()
{
    // Only the exposed part of a crowded box is worked out and painted.
    setFlag(QGraphicsItem::ItemUsesExtendedStyleOption);
    TDsnStage::allowStillLayer(this);
    syncGeometry();
    updateWidening();
}

void TDialogWidgetItem::updateWidening()
{
    // dialog widens a list or question box whose buttons do not fit; the
    // picture then reaches past the stored width.
    const int widened = m_program == TDialogProgram::Whiptail
                            ? 0
                            : qMax(0, DialogCells::boxCells(*m_model).width() - ScreenGeometry::column(m_model->Width));
    if (widened == m_widened)
        return;
    // boundingRect depends on m_widened, so the scene must be told before the value changes.
    prepareGeometryChange();
    m_widened = widened;
}

TDialogWidgetItem::~TDialogWidgetItem() = default;

QString TDialogWidgetItem::className() const
{
    return m_model->className();
}

QString TDialogWidgetItem::pageEdge() const
{
    const auto *page = dynamic_cast<const TDesignItem *>(parentItem());
    // Without a parent page there is nothing to leave.
    if (!page)
        return QStringLiteral("fits");
    // Where the box is shown: a centred one leaves the page only by its size.
    const QRect g(placedAt(), geometry().size());
    // In whole cells, as dialog places and sizes the box.
    const int right = ScreenGeometry::column(g.left()) + ScreenGeometry::column(g.width());
    const int bottom = ScreenGeometry::rows(g.top()) + ScreenGeometry::rows(g.height());
    const bool inside = g.left() >= 0 && g.top() >= 0 && right <= ScreenGeometry::column(page->geometry().width())
                        && bottom <= ScreenGeometry::rows(page->geometry().height());
    return inside ? QStringLiteral("fits") : QStringLiteral("leaves the page");
}

QSize TDialogWidgetItem::pageCells() const
{
    const auto *page = dynamic_cast<const TDesignItem *>(parentItem());
    // An empty size tells placedAt that there is no page to centre on.
    if (!page)
        return QSize();
    const QSize pixels = page->geometry().size();
    return QSize(ScreenGeometry::column(pixels.width()), ScreenGeometry::rows(pixels.height()));
}

bool TDialogWidgetItem::isCentred() const
{
    return !DialogProgram::info(m_program).placesAt;
}

QPoint TDialogWidgetItem::placedAt() const
{
    const QSize cells = pageCells();
    // A box placed at a position, or one with no page, keeps its stored place.
    if (!isCentred() || cells.isEmpty())
        return TDesignItem::placedAt();
    // The centred box's first cell, converted to pixels.
    const QRect box = WhiptailCells::boxCells(*m_model, cells.width(), cells.height());
    return QPoint(box.left() * ColumnWidth, box.top() * RowHeight);
}

void TDialogWidgetItem::place()
{
    const QPointF before = pos();
    syncGeometry();
    // Listeners hear only of a real move, not of every re-sync.
    if (pos() != before)
        Q_EMIT geometryChanged();
}

QVariant TDialogWidgetItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // A centred box's place depends on the page's size, so a new parent places it again.
    if (change == ItemParentHasChanged)
        followPage();
    return TDesignItem::itemChange(change, value);
}

void TDialogWidgetItem::followPage()
{
    if (isCentred())
        place();
}

bool TDialogWidgetItem::hasProperty(const QString &property) const
{
    // The base's refusal wins. Item-list rows, fields, texts and options then appear only for
    // kinds that use them; any other property is kept.
    if (!TDesignItem::hasProperty(property))
        return false;
    const TDialogKindInfo &k = m_model->info();
    if (property == QLatin1String("Items") || property == QLatin1String("Items_id")
        || property == QLatin1String("SAction"))
        return k.hasItems;
    if (property == QLatin1String("RChecked"))
        return k.hasChecked;
    if (property == QLatin1String("Depth"))
        return m_model->hasDepth();
    if (property == QLatin1String("Fields"))
        return m_model->hasFields();
    if (property == QLatin1String("FileText"))
        return k.hasFileText;
    if (property == QLatin1String("IniText"))
        return k.hasIniText;
    if (const TDialogOptionInfo *o = DialogOption::fromKey(property))
        return DialogOption::appliesTo(*o, m_model->kind());
    return true;
}

QString TDialogWidgetItem::refusal(const QString &property, const QString &text) const
{
    // A blank variable is accepted; anything else must be a shell name. The function name is
    // checked trimmed.
    if (property == QLatin1String(DialogOption::info(TDialogOptionId::Variable).key) && !TLinDialog::isBlank(text)
        && !DialogOption::isShellName(text))
        return QStringLiteral("A variable name is a letter or \"_\" followed by letters, digits and \"_\".");
    // The reader refuses any other: the name heads the generated function.
    if (property == QLatin1String("FunctionName") && !TLinDialog::isBlank(text)
        && !DialogOption::isShellName(text.trimmed()))
        return QStringLiteral("A function name is a letter or \"_\" followed by letters, digits and \"_\".");
    return TDesignItem::refusal(property, text);
}

QList<QPair<QString, QMetaType>> TDialogWidgetItem::tableProperties() const
{
    // One row for each dialog option, typed by its default value's meta type.
    QList<QPair<QString, QMetaType>> out;
    int count = 0;
    const TDialogOptionInfo *options = DialogOption::all(&count);
    for (int i = 0; i < count; ++i)
        out.append({QLatin1String(options[i].key), options[i].defaultValue.metaType()});
    return out;
}

QVariant TDialogWidgetItem::readTableProperty(const QString &property) const
{
    const TDialogOptionInfo *o = DialogOption::fromKey(property);
    return o ? m_model->option(o->id) : QVariant();
}

bool TDialogWidgetItem::writeTableProperty(const QString &property, const QVariant &value)
{
    const TDialogOptionInfo *o = DialogOption::fromKey(property);
    // An unknown key, or a value that cannot convert to the option's type, is refused. An equal
    // value is accepted without a change notice.
    if (!o || !value.canConvert(o->defaultValue.metaType()))
        return false;
    if (m_model->option(o->id) != value) {
        m_model->setOption(o->id, value);
        changed();
    }
    return true;
}

QString TDialogWidgetItem::propertyNote(const QString &property) const
{
    // The default program adds no notes to any row.
    if (m_program == DialogProgram::Default)
        return QString();
    const TDialogProgramInfo &p = DialogProgram::info(m_program);
    static const QStringList position{QStringLiteral("Left"), QStringLiteral("Top"), QStringLiteral("Row"),
                                      QStringLiteral("Column")};
    if (!p.placesAt && position.contains(property))
        return QStringLiteral("%1 centres the box: it takes no position").arg(p.name);
    const TDialogOptionInfo *o = DialogOption::fromKey(property);
    // The option has a dialog spelling, but the chosen program has none for it.
    if (o && *o->dialog && !*DialogProgram::spelling(*o, m_program))
        return QStringLiteral("%1 does not offer %2").arg(p.name, QLatin1String(o->dialog));
    return QString();
}

void TDialogWidgetItem::setProgram(TDialogProgram program)
{
    // Centring, shadow, widening and picture all depend on the program. A change therefore
    // rebuilds all of them and re-places the box.
    if (m_program == program)
        return;
    m_program = program;
    m_lookValid = false;
    updateWidening();
    setToolTip(isCentred() ? QStringLiteral("%1 centres the box: it cannot be moved").arg(DialogProgram::name(program))
                           : QString());
    update();
    place();
}

QPoint TDialogWidgetItem::shadowOffset() const
{
    // whiptail's shadow is one cell right and down, always there.
    if (m_program == TDialogProgram::Whiptail)
        return QPoint(1, 1);
    // dialog's shadow is two columns right and one row down, unless the No_shadow option is set.
    return m_model->flag(TDialogOptionId::No_shadow) ? QPoint() : QPoint(2, 1);
}

void TDialogWidgetItem::bind(TmPage &page)
{
    // Only an item that still owns its model binds; after the move m_own is empty, so a second
    // call does nothing.
    if (!m_own)
        return;
    // The name is copied before the model is moved, since m_own is empty afterwards.
    m_own->Name = name();
    // From here on the item edits the page's stored object.
    m_model = static_cast<TLinDialog *>(page.add(std::move(m_own)));
}

// Every content change passes through here: picture invalidated, widening rechecked, listeners
// told.
void TDialogWidgetItem::changed()
{
    m_lookValid = false;
    updateWidening();
    notifyChanged();
}

void TDialogWidgetItem::geometryUpdated()
{
    // A move keeps the picture; a new size in cells makes it again.
    const QSize cells(ScreenGeometry::column(m_model->Width), ScreenGeometry::rows(m_model->Height));
    // m_lookCells holds the size the picture was built at.
    if (cells != m_lookCells)
        m_lookValid = false;
    updateWidening();
}

// Setters through this template skip equal values, so an unchanged edit sends no notice.
template <typename T>
void TDialogWidgetItem::set(T TLinDialog::*member, const T &value)
{
    if (m_model->*member == value)
        return;
    m_model->*member = value;
    changed();
}

// Unlike set, the colour, font and tag setters always notify, even for an equal value.
void TDialogWidgetItem::setColor(int color)
{
    m_color = color;
    changed();
}

void TDialogWidgetItem::setFont(const QFont &font)
{
    m_font = font;
    changed();
}

QStringList TDialogWidgetItem::dialogText() const { return m_model->DialogText; }
void TDialogWidgetItem::setDialogText(const QStringList &lines) { set(&TLinDialog::DialogText, lines); }
QStringList TDialogWidgetItem::items() const { return m_model->Items; }
void TDialogWidgetItem::setItems(const QStringList &items) { set(&TLinDialog::Items, items); }
QStringList TDialogWidgetItem::itemsId() const { return m_model->Items_id; }
void TDialogWidgetItem::setItemsId(const QStringList &ids) { set(&TLinDialog::Items_id, ids); }
QStringList TDialogWidgetItem::actions() const { return m_model->SAction; }
void TDialogWidgetItem::setActions(const QStringList &actions) { set(&TLinDialog::SAction, actions); }
QStringList TDialogWidgetItem::checked() const { return m_model->RChecked; }
void TDialogWidgetItem::setChecked(const QStringList &checked) { set(&TLinDialog::RChecked, checked); }
QStringList TDialogWidgetItem::depth() const { return m_model->Depth; }
void TDialogWidgetItem::setDepth(const QStringList &depth) { set(&TLinDialog::Depth, depth); }
// Fields are exposed and compared as lines, so an edit that converts back to the same lines
// changes nothing.
QStringList TDialogWidgetItem::fields() const { return TLinDialog::fieldLines(m_model->Fields); }
void TDialogWidgetItem::setFields(const QStringList &lines)
{
    if (lines == fields())
        return;
    m_model->Fields = TLinDialog::fieldsFromLines(lines);
    changed();
}
QString TDialogWidgetItem::mainTitle() const { return m_model->MainTitle; }
void TDialogWidgetItem::setMainTitle(const QString &title) { set(&TLinDialog::MainTitle, title); }
QString TDialogWidgetItem::title() const { return m_model->Title; }
void TDialogWidgetItem::setTitle(const QString &title) { set(&TLinDialog::Title, title); }
QString TDialogWidgetItem::functionName() const { return m_model->FunctionName; }
void TDialogWidgetItem::setFunctionName(const QString &name) { set(&TLinDialog::FunctionName, name); }
QString TDialogWidgetItem::fileText() const { return m_model->FileText(); }
QString TDialogWidgetItem::iniText() const { return m_model->IniText; }
void TDialogWidgetItem::setIniText(const QString &text) { set(&TLinDialog::IniText, text); }
int TDialogWidgetItem::tag() const { return m_model->Tag; }
void TDialogWidgetItem::setTag(int tag)
{
    m_model->Tag = tag;
    changed();
}

// Hit-testing uses only the box itself, not the back-title and shadow margins that boundingRect
// adds.
QPainterPath TDialogWidgetItem::shape() const
{
    QPainterPath path;
    path.addRect(TDesignItem::boundingRect());
    return path;
}

QRectF TDialogWidgetItem::boundingRect() const
{
    // The back title above the box and the shadow beside and below it.
    return TDesignItem::boundingRect().adjusted(-ColumnWidth, -RowHeight, (2 + m_widened) * ColumnWidth, RowHeight);
}

void TDialogWidgetItem::setFileText(const QString &fileName)
{
    if (fileName == m_model->FileText())
        return;
    m_model->setFileText(fileName);
    changed();
}

QRect TDialogWidgetItem::readGeometry() const
{
    return QRect(m_model->Left, m_model->Top, m_model->Width, m_model->Height);
}

void TDialogWidgetItem::writeGeometry(const QRect &rect)
{
    // A centred box is only sized: its stored place is dialog's, which undo
    // and redo still put back.
    if (!isCentred() || isRestoring()) {
        m_model->Left = rect.left();
        m_model->Top = rect.top();
    }
    m_model->Width = rect.width();
    m_model->Height = rect.height();
}

void TDialogWidgetItem::nameUpdated()
{
    // The back title follows the name while they are equal.
    m_model->setName(name());
}

void TDialogWidgetItem::buildLook() const
{
    // The box with its shadow at the corner of a grid of its own; the cells
    // around it are never copied.
    const QRect box = DialogCells::boxCells(*m_model);
    const QPoint shadow = shadowOffset();
    if (m_program == TDialogProgram::Whiptail) {
        // whiptail's grid is the box plus its one-cell shadow. qMax keeps a zero-sized box at
        // least one cell.
        TCellGrid grid(qMax(1, box.width() + shadow.x()), qMax(1, box.height() + shadow.y()), WhiptailCells::Screen);
        WhiptailCells::drawBoxAt(grid, *m_model, 0, 0);
        m_look = cellPainter().paintGrid(grid, QRect(0, 0, grid.columns(), grid.rows()));
        // The size in cells is recorded so geometryUpdated can tell a resize from a move.
        m_lookCells = QSize(ScreenGeometry::column(m_model->Width), ScreenGeometry::rows(m_model->Height));
        m_lookValid = true;
        return;
    }
    // dialog's own extent includes its shadow, which this call returns.
    const QRect shadowed = DialogCells::shadowedCells(*m_model);
    TCellGrid grid(qMax(1, shadowed.width()), qMax(1, shadowed.height()), DialogCells::Screen);
    DialogCells::drawBoxAt(grid, *m_model, 0, 0);
    m_look = cellPainter().paintGrid(grid, QRect(0, 0, grid.columns(), grid.rows()));
    m_lookCells = QSize(ScreenGeometry::column(m_model->Width), ScreenGeometry::rows(m_model->Height));
    m_lookValid = true;
}

QList<QRect> TDialogWidgetItem::boxesAbove(const QRect &within) const
{
    // Siblings come bottom first; those after this one stand above it.
    QList<QRect> out;
    const QGraphicsItem *parent = parentItem();
    if (!parent)
        return out;
    const QRect mine = paintedBox();
    bool above = false;
    for (QGraphicsItem *g : parent->childItems()) {
        if (g == this) {
            above = true;
            continue;
        }
        // Only dialog boxes later in the sibling list count. While the still layer is being drawn,
        // only those in that layer count.
        const auto *other = above ? qgraphicsitem_cast<const TDialogWidgetItem *>(g) : nullptr;
        if (!other || (TDsnStage::drawsStillLayer() && !TDsnStage::inStillLayer(other)))
            continue;
        // In this item's coordinates.
        const QRect box = other->paintedBox().translated((other->pos() - pos()).toPoint());
        // A box counts only if it overlaps both this box and the area being painted.
        if (box.intersects(mine) && box.intersects(within))
            out << box;
    }
    return out;
}

QRect TDialogWidgetItem::paintedBox() const
{
    // Whole cells, at least one each way; the widened columns extend past the stored width.
    const int cols = qMax(1, m_model->Width / ColumnWidth) + m_widened;
    const int rows = qMax(1, m_model->Height / RowHeight);
    // The item stands where the box's first cell is, or (dialog) where its
    // stored Left is, within that cell.
    const int at = placedAt().x();
    // The picture is offset from the item's x to the start of the cell that column() gives, so it
    // lands on the cell grid.
    const int shift = ScreenGeometry::column(at) * ColumnWidth - at;
    return QRect(shift, 0, cols * ColumnWidth, rows * RowHeight);
}

void TDialogWidgetItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *)
{
    if (TDsnStage::stillLayerSkips(this))
        return;
    // The picture is built lazily, on the first paint after it was invalidated.
    if (!m_lookValid)
        buildLook();
    // On a crowded page most of a box lies under others: lines wholly under
    // a box above are not drawn.
    const QRect exposed = option->exposedRect.toAlignedRect();
    const QList<QRect> covers = boxesAbove(exposed);
    // What boxes above leave of this one; nothing left, nothing to paint.
    QRect wanted = paintedBox();
    const QPoint shadow(shadowOffset().x() * ColumnWidth, shadowOffset().y() * RowHeight);
    if (!shadow.isNull())
        wanted |= paintedBox().translated(shadow);
    wanted &= exposed;
    // One box above covers the whole exposed box and shadow, so nothing is drawn.
    if (std::any_of(covers.begin(), covers.end(), [&wanted](const QRect &c) { return c.contains(wanted); }))
        return;
    // The visible part is the exposed box and shadow minus every box above.
    QRegion visible(paintedBox().intersected(exposed));
    if (!shadow.isNull())
        visible += paintedBox().translated(shadow).intersected(exposed);
    for (const QRect &c : covers)
        visible -= c;
    if (visible.isEmpty())
        return;
    painter->save();
    // IntersectClip keeps any clip the stage already set; save and restore leave the painter
    // unchanged for later items.
    painter->setClipRegion(visible, Qt::IntersectClip);
    // The cached image begins at the box's first cell and holds the shadow cells as well.
    painter->drawImage(paintedBox().topLeft(), m_look);
    painter->restore();
}
