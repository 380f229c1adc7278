/*
 * Shows one TmText of a text screen page as a designer item, painted the way a terminal shows it.
 * Property getters and setters read and write the model through m_model, which points either at
 * the item's own m_own or, after bind(), at the element the page holds. Most setters end in
 * changed(), which calls notifyChanged(). cellRect() moves the stored rectangle onto the terminal
 * cell grid, and both boundingRect() and paint() use it. paint() takes the bold, underline, blink
 * and reverse attributes from the Field string by the form's code table, or by a shared default
 * table while none is set.
 */
#include "ScreenElementItem.h"

#include "AnsiCodes.h"
#include "ColorText.h"
#include "ScreenElement.h"
#include "ScreenGeometry.h"
#include "ScreenCheck.h"
#include "ScreenPage.h"
#include "TextWidth.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>

namespace {

using ScreenGeometry::ColumnWidth;
using ScreenGeometry::RowHeight;

// "default" is the terminal's own colour: black behind, light grey text.
QColor paintColor(TColor c, Qt::GlobalColor terminal)
{
    // A specific colour goes through ColorText's RGB table, and clDefault takes the colour the
    // caller passes, so background and text can each fall back to a different colour.
    return c == Colors::clDefault ? QColor(terminal) : QColor::fromRgb(ColorText::ColorToRgb(c));
}

// The four attributes a text attribute can turn on; all stay false when the field names none of
// them.
struct TLook {
    bool bold = false;
    bool underline = false;
    bool blink = false;
    bool reverse = false;
};

// The attributes a text attribute asks for: the codes after the introducer.
TLook lookOf(const QString &field, const TAnsiCodes &codes)
{
    // Strips one leading introducer, splits on the separator and drops empty pieces. The flags are
    // ORed, so code order and repeats make no difference and unknown codes are ignored; an empty
    // field yields all false.
    TLook look;
    QString rest = field;
    if (rest.startsWith(codes.esc))
        rest = rest.mid(codes.esc.size());
    for (const QString &code : rest.split(codes.sep, Qt::SkipEmptyParts)) {
        look.bold = look.bold || code == codes.bold;
        look.underline = look.underline || code == codes.underline;
        look.blink = look.blink || code == codes.blink;
        look.reverse = look.reverse || code == codes.revers;
    }
    return look;
}

const TAnsiCodes &defaultCodes()
{
    // Built on first use and shared by every item whose m_codes is null.
    static const TAnsiCodes codes;
    return codes;
}

} // namespace

// The item owns its element until bind() and is unbound until then; m_model must be set before
// syncGeometry() reads the model.
TScreenElementItem::TScreenElementItem()
    : m_own(std::make_unique<TmText>())
{
    m_model = m_own.get();
    syncGeometry();
}

// The page's element is used but not owned, so it must outlive the item; m_own stays null and
// isBound() is true from the start.
TScreenElementItem::TScreenElementItem(TmText *model)
    : m_model(model)
{
    setName(model->Name);
    syncGeometry();
}

TScreenElementItem::~TScreenElementItem() = default;

QString TScreenElementItem::className() const
{
    return TmText::ClassName;
}

void TScreenElementItem::bind(TmPage &page)
{
    // An item that is already bound, or was built on a page element, has nothing to hand over.
    if (!m_own)
        return;
    // The name may have been set on the item while it was unbound, as the palette templates do, so
    // it is copied into the element before the page takes it.
    m_own->Name = name();
    // m_own is empty after the move, which makes isBound() true; from now on m_model is the
    // pointer the page returns.
    m_model = static_cast<TmText *>(page.add(std::move(m_own)));
}

void TScreenElementItem::setAnsiCodes(const TAnsiCodes *codes)
{
    m_codes = codes;
    update();
}

QFont TScreenElementItem::cellFont()
{
    // Whatever the monospace font's own advance, a character takes one cell.
    static const QFont font = [] {
        QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        f.setFamilies({QStringLiteral("DejaVu Sans Mono"), f.family()});
        f.setPixelSize(14);
        f.setStyleHint(QFont::TypeWriter);
        // Letter spacing pads or trims each advance to exactly one column. If ColumnWidth were 9
        // and 'M' advanced 8.4 px, 0.6 px would be added after every character.
        const qreal advance = QFontMetricsF(f).horizontalAdvance(QLatin1Char('M'));
        f.setLetterSpacing(QFont::AbsoluteSpacing, ColumnWidth - advance);
        return f;
    }();
    return font;
}

QString TScreenElementItem::caption() const
{
    return m_model->Caption;
}

void TScreenElementItem::setCaption(const QString &caption)
{
    if (caption == m_model->Caption)
        return;
    // The painted text may grow past the stored size.
    prepareGeometryChange();
    m_model->Caption = caption;
    fitToCaption();
    changed();
}

int TScreenElementItem::color() const
{
    return int(m_model->Color);
}

void TScreenElementItem::setColor(int color)
{
    m_model->Color = TColor(color);
    changed();
}

QFont TScreenElementItem::font() const
{
    QFont f(m_model->fontName);
    // A size of zero or less keeps QFont's default size.
    if (m_model->fontSize > 0)
        f.setPointSize(m_model->fontSize);
    return f;
}

void TScreenElementItem::setFont(const QFont &font)
{
    // The stored name and size are display data only; the page keeps its cells.
    m_model->fontName = font.family();
    // A font given in pixels reports pointSize() -1, and then the stored size is left as it was.
    if (font.pointSize() > 0)
        m_model->fontSize = font.pointSize();
    changed();
}

QString TScreenElementItem::field() const
{
    return m_model->Field;
}

void TScreenElementItem::setField(const QString &field)
{
    m_model->Field = field;
    changed();
}

int TScreenElementItem::fontColor() const
{
    return int(m_model->fontColor);
}

void TScreenElementItem::setFontColor(int color)
{
    m_model->fontColor = TColor(color);
    changed();
}

int TScreenElementItem::tag() const
{
    return m_model->Tag;
}

void TScreenElementItem::setTag(int tag)
{
    m_model->Tag = tag;
    changed();
}

QStringList TScreenElementItem::beforePrint() const
{
    return m_model->BeforePrint;
}

void TScreenElementItem::setBeforePrint(const QStringList &lines)
{
    m_model->BeforePrint = lines;
}

QStringList TScreenElementItem::afterPrint() const
{
    return m_model->AfterPrint;
}

void TScreenElementItem::setAfterPrint(const QStringList &lines)
{
    m_model->AfterPrint = lines;
}

bool TScreenElementItem::autoSize() const
{
    return m_model->autoSize;
}

void TScreenElementItem::setAutoSize(bool on)
{
    m_model->autoSize = on;
    // Turning auto-size off leaves the current geometry alone, and this setter sends no change
    // notice.
    fitToCaption();
}

QString TScreenElementItem::ansiColors() const
{
    const QList<TColor> coded = TAnsiCodes::tableColors();
    auto describe = [&](TColor c, const QString &key) {
        // A colour outside the code table and other than clDefault shows "no ANSI code" in place
        // of its key.
        return coded.contains(c) || c == Colors::clDefault ? key : QStringLiteral("no ANSI code");
    };
    return QStringLiteral("%1 / %2")
        .arg(describe(m_model->Color, TAnsiCodes::backgroundKey(m_model->Color)),
             describe(m_model->fontColor, TAnsiCodes::foregroundKey(m_model->fontColor)));
}

bool TScreenElementItem::expandVariables() const
{
    return m_model->expandVariables;
}

void TScreenElementItem::setExpandVariables(bool on)
{
    m_model->expandVariables = on;
    changed();
}

int TScreenElementItem::pageColumns() const
{
    const auto *page = dynamic_cast<const TDesignItem *>(parentItem());
    // Integer division drops a partial column: a page 805 px wide with a ColumnWidth of 10 gives
    // 80.
    return page ? page->geometry().width() / ColumnWidth : 0;
}

QString TScreenElementItem::pageEdge() const
{
    const int columns = pageColumns();
    // With no page item there is no width to check against, so the element reads as "fits".
    const QString note = columns > 0 ? ScreenCheck::pageEdgeNote(*m_model, columns) : QString();
    return note.isEmpty() ? QStringLiteral("fits") : note;
}

QString TScreenElementItem::refusal(const QString &property, const QString &text) const
{
    // Only a Caption on a read field is checked; an empty string means the value is accepted.
    if (property == QLatin1String("Caption") && m_model->isReadField())
        return ScreenCheck::readNameRefusal(name(), text);
    return QString();
}

QStringList TScreenElementItem::colorProperties() const
{
    return {QStringLiteral("Color"), QStringLiteral("FontColor")};
}

QRect TScreenElementItem::readGeometry() const
{
    return QRect(m_model->Left, m_model->Top, m_model->Width, m_model->Height);
}

void TScreenElementItem::writeGeometry(const QRect &rect)
{
    m_model->Left = rect.left();
    m_model->Top = rect.top();
    m_model->Width = rect.width();
    m_model->Height = rect.height();
}

void TScreenElementItem::nameUpdated()
{
    m_model->Name = name();
}

void TScreenElementItem::fitToCaption()
{
    if (!m_model->autoSize)
        return;
    QRect g = geometry();
    // The width is at least one cell even for an empty caption; a three-cell caption gives 3 ×
    // ColumnWidth, always on a single row.
    g.setWidth(qMax(1, TextWidth::cells(m_model->Caption)) * ColumnWidth);
    g.setHeight(RowHeight);
    setGeometry(g);
}

void TScreenElementItem::changed()
{
    notifyChanged();
}

QRect TScreenElementItem::cellRect() const
{
    // Only the cell a position falls in reaches the terminal.
    const int x = ScreenGeometry::column(m_model->Left) * ColumnWidth - m_model->Left;
    const int y = ScreenGeometry::rows(m_model->Top) * RowHeight - m_model->Top;
    // A label prints its whole caption, whatever its stored width.
    const int text = m_model->isLabel() ? TextWidth::cells(m_model->Caption) * ColumnWidth : 0;
    return QRect(x, y, qMax(m_model->Width, text), m_model->Height);
}

QRectF TScreenElementItem::boundingRect() const
{
    // Uniting the two rectangles keeps the caption and the cell shift inside the area Qt repaints.
    return TDesignItem::boundingRect().united(QRectF(cellRect()));
}

void TScreenElementItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    // The form's table is used once setAnsiCodes() has given one, otherwise the shared default.
    const TLook look = lookOf(m_model->Field, m_codes ? *m_codes : defaultCodes());
    QColor back = paintColor(m_model->Color, Qt::black);
    QColor fore = paintColor(m_model->fontColor, Qt::lightGray);
    // The swap happens after defaults are resolved, so a reversed default element paints light
    // grey behind black text.
    if (look.reverse)
        std::swap(back, fore);
    const QRect r = cellRect();
    // The clip and font set here must not reach the items painted after.
    painter->save();
    // The terminal prints nothing past the page's last column.
    QRect clip = r;
    if (const int columns = pageColumns(); columns > 0)
        clip.setRight(qMin(clip.right(), columns * ColumnWidth - m_model->Left - 1));
    painter->setClipRect(clip);
    painter->fillRect(r, back);
    QFont f = cellFont();
    f.setBold(look.bold);
    f.setUnderline(look.underline);
    // A read field shows the variable it reads into, slanted.
    f.setItalic(m_model->isReadField());
    painter->setFont(f);
    painter->setPen(fore);
    // Cell by cell, as the terminal lays the text out: a wide character
    // takes two cells, a combining mark stays on its character, a tab is
    // spaces to the next multiple of eight.
    for (const TextWidth::TCell &cell : TextWidth::layout(m_model->Caption)) {
        // Each cell's rectangle comes from its column in the layout, not from the font's metrics,
        // so the text lines up with the grid.
        const QRect place(r.left() + cell.column * ColumnWidth, r.top(), cell.width * ColumnWidth, RowHeight);
        painter->drawText(place, (cell.width > 1 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter, cell.text);
    }
    if (look.blink) {
        painter->setPen(QPen(fore, 1, Qt::DotLine));
        // Blinking cannot be shown in a static paint, so a dotted frame around the cell rectangle
        // marks it instead.
        painter->drawRect(r.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}
