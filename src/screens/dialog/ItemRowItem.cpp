#include "ItemRowItem.h"

#include "ColorText.h"
#include "DsnClassRegistry.h"

#include <QFontDatabase>
#include <QPainter>

TItemRowItem::TItemRowItem(Kind kind)
    : m_kind(kind)
    , m_color(int(Colors::clWhite))
    , m_font(rowFont())
{
    setGeometry(QRect(0, 0, 150, 24));
}

void TItemRowItem::registerClasses()
{
    TDsnClassRegistry &registry = TDsnClassRegistry::instance();
    registry.registerClass(MenuClassName, [] { return new TItemRowItem(MenuItem); });
    registry.registerClass(CheckClassName, [] { return new TItemRowItem(CheckItem); });
    registry.registerClass(RadioClassName, [] { return new TItemRowItem(RadioItem); });
}

QString TItemRowItem::classNameOf(Kind kind)
{
    switch (kind) {
    case CheckItem:
        return CheckClassName;
    case RadioItem:
        return RadioClassName;
    case MenuItem:
        break;
    }
    return MenuClassName;
}

QString TItemRowItem::className() const
{
    return classNameOf(m_kind);
}

bool TItemRowItem::hasProperty(const QString &property) const
{
    if (m_kind == MenuItem && property == QLatin1String("Checked"))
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

QString TItemRowItem::rowText() const
{
    switch (m_kind) {
    case CheckItem:
        return (m_checked ? QStringLiteral("[X] ") : QStringLiteral("[ ] ")) + m_caption;
    case RadioItem:
        return (m_checked ? QStringLiteral("(*) ") : QStringLiteral("( ) ")) + m_caption;
    case MenuItem:
        break;
    }
    return m_itemId + QStringLiteral("  ") + m_caption;
}

void TItemRowItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QRectF r = boundingRect();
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
