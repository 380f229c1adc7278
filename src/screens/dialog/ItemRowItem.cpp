/*
 * Implements one row of the dialog items editor. The kind given at construction fixes the class
 * name, the properties the inspector offers and how rowText() renders the row. Every setter stores
 * its value, clamping the numeric ones, and then calls notifyChanged(). A form field keeps its
 * data in a TDialogField whose label lives apart, in the caption; field() and setField() join and
 * split the two. paint() fills the row's colour and draws rowText() in a fixed-pitch font.
 */
#include "ItemRowItem.h"

#include "ColorText.h"
#include "DsnClassRegistry.h"

#include <QFontDatabase>
#include <QPainter>

// Starts white, in the fixed-pitch row font; every other member takes its in-class default, so a
// new menu row has a one-space tag and action.
TItemRowItem::TItemRowItem(Kind kind)
    : m_kind(kind)
    , m_color(int(Colors::clWhite))
    , m_font(rowFont())
{
    // The editor's layoutRows() later replaces this 150 × 24 rectangle with its own width and
    // position.
    setGeometry(QRect(0, 0, 150, 24));
}

// Registers one factory per kind, five in all, so a row can be made again of the right kind from
// its class name alone.
void TItemRowItem::registerClasses()
{
    TDsnClassRegistry &registry = TDsnClassRegistry::instance();
    registry.registerClass(MenuClassName, [] { return new TItemRowItem(MenuItem); });
    registry.registerClass(CheckClassName, [] { return new TItemRowItem(CheckItem); });
    registry.registerClass(RadioClassName, [] { return new TItemRowItem(RadioItem); });
    registry.registerClass(TreeClassName, [] { return new TItemRowItem(TreeItem); });
    registry.registerClass(FieldClassName, [] { return new TItemRowItem(FieldItem); });
}

// MenuItem and the out-of-range KindCount both fall through to the menu class name, so every Kind
// value maps to some name.
QString TItemRowItem::classNameOf(Kind kind)
{
    switch (kind) {
    case CheckItem:
        return CheckClassName;
    case RadioItem:
        return RadioClassName;
    case TreeItem:
        return TreeClassName;
    case FieldItem:
        return FieldClassName;
    case MenuItem:
    case KindCount:
        break;
    }
    return MenuClassName;
}

QString TItemRowItem::className() const
{
    return classNameOf(m_kind);
}

// Field-only names still defer to the base class for field rows, so a field row has them only if
// TDesignItem also does. Checked is kept for check, radio and tree rows, Depth for tree rows only,
// and a field row drops Item_id and SAction.
bool TItemRowItem::hasProperty(const QString &property) const
{
    static const QStringList fieldOnly{QStringLiteral("FieldRow"), QStringLiteral("FieldColumn"), QStringLiteral("Length"),
                                       QStringLiteral("InputLength"), QStringLiteral("Value"),
                                       QStringLiteral("Hidden"), QStringLiteral("ReadOnly"), QStringLiteral("Variable")};
    if (fieldOnly.contains(property))
        return m_kind == FieldItem && TDesignItem::hasProperty(property);
    if (property == QLatin1String("Checked"))
        return m_kind != MenuItem && m_kind != FieldItem;
    if (property == QLatin1String("Depth"))
        return m_kind == TreeItem;
    if (m_kind == FieldItem && (property == QLatin1String("Item_id") || property == QLatin1String("SAction")))
        return false;
    return TDesignItem::hasProperty(property);
}

QFont TItemRowItem::rowFont()
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    return f;
}

void TItemRowItem::setCaption(const QString &caption)
{
    m_caption = caption;
    notifyChanged();
}

void TItemRowItem::setColor(int color)
{
    m_color = color;
    notifyChanged();
}

void TItemRowItem::setFont(const QFont &font)
{
    m_font = font;
    notifyChanged();
}

void TItemRowItem::setItemId(const QString &id)
{
    m_itemId = id;
    notifyChanged();
}

void TItemRowItem::setChecked(bool on)
{
    m_checked = on;
    notifyChanged();
}

void TItemRowItem::setAction(const QString &action)
{
    m_action = action;
    notifyChanged();
}

// Negative depths become 0, so rowText() never builds an indent of negative length.
void TItemRowItem::setDepth(int depth)
{
    m_depth = qMax(0, depth);
    notifyChanged();
}

// Field rows and columns count from 1: 0 or less is stored as 1.
void TItemRowItem::setFieldRow(int row)
{
    m_field.row = qMax(1, row);
    notifyChanged();
}

void TItemRowItem::setFieldColumn(int column)
{
    m_field.column = qMax(1, column);
    notifyChanged();
}

// A negative length is stored as 0.
void TItemRowItem::setFieldLength(int length)
{
    m_field.length = qMax(0, length);
    notifyChanged();
}

void TItemRowItem::setInputLength(int length)
{
    m_field.inputLength = qMax(0, length);
    notifyChanged();
}

void TItemRowItem::setValue(const QString &value)
{
    m_field.value = value;
    notifyChanged();
}

void TItemRowItem::setHidden(bool on)
{
    m_field.hidden = on;
    notifyChanged();
}

void TItemRowItem::setReadOnly(bool on)
{
    m_field.readOnly = on;
    notifyChanged();
}

void TItemRowItem::setVariable(const QString &name)
{
    m_field.variable = name;
    notifyChanged();
}

// The stored label is replaced by the caption, so editing Caption renames the field.
TDialogField TItemRowItem::field() const
{
    TDialogField f = m_field;
    f.label = m_caption;
    return f;
}

// Splits the field: its label becomes the caption and the rest is stored whole.
void TItemRowItem::setField(const TDialogField &field)
{
    m_field = field;
    m_caption = field.label;
    notifyChanged();
}

// Each kind has its own layout. A checked tree row at depth 2 with caption "Net" reads "(*) " plus
// 6 spaces plus "Net". A field at row 2, column 5, labelled "Name" with the hidden value "abc"
// reads "2,5 Name [***]".
QString TItemRowItem::rowText() const
{
    switch (m_kind) {
    case TreeItem:
        return (m_checked ? QStringLiteral("(*) ") : QStringLiteral("( ) ")) + QString(3 * m_depth, QLatin1Char(' '))
               + m_caption;
    case FieldItem:
        // A hidden value shows one '*' for each of its characters, so its length stays visible but
        // not its text.
        return QStringLiteral("%1,%2 %3 [%4]")
            .arg(m_field.row)
            .arg(m_field.column)
            .arg(m_caption, m_field.hidden ? QString(m_field.value.size(), QLatin1Char('*')) : m_field.value);
    case CheckItem:
        return (m_checked ? QStringLiteral("[X] ") : QStringLiteral("[ ] ")) + m_caption;
    case RadioItem:
        return (m_checked ? QStringLiteral("(*) ") : QStringLiteral("( ) ")) + m_caption;
    case MenuItem:
    case KindCount:
        break;
    }
    // Menu rows, and KindCount, show the tag, two spaces and then the caption. With the default
    // one-space tag, the caption follows three spaces.
    return m_itemId + QStringLiteral("  ") + m_caption;
}

// Fills the whole bounding rectangle with the row's colour converted through ColorText. It then
// draws rowText() in black, left-aligned and vertically centred, 3 pixels in from each side, and
// clipped so long text is cut off at the row's edge.
void TItemRowItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QRectF r = boundingRect();
    // save() and restore() keep this row's font, pen and clip from reaching whatever is painted
    // after it.
    painter->save();
    painter->fillRect(r, QColor::fromRgb(ColorText::ColorToRgb(TColor(m_color))));
    // The terminal shows every row in cells, whatever font was picked.
    QFont f = m_font;
    f.setFixedPitch(true);
    f.setStyleHint(QFont::TypeWriter);
    painter->setFont(f);
    painter->setPen(Qt::black);
    painter->setClipRect(r);
    painter->drawText(r.adjusted(3, 0, -3, 0), Qt::AlignLeft | Qt::AlignVCenter, rowText());
    painter->restore();
}
