#pragma once

#include "DesignItem.h"

#include <QFont>

// TItemRowItem: one item row of the dialog items editor, a menu, check list
// or radio list entry. The kind decides the class name it is copied under and
// whether it has a Checked state.
class TItemRowItem : public TDesignItem
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(int Color READ color WRITE setColor)
    Q_PROPERTY(QFont Font READ font WRITE setFont)
    Q_PROPERTY(QString Item_id READ itemId WRITE setItemId)
    Q_PROPERTY(bool Checked READ checked WRITE setChecked)
    Q_PROPERTY(QString SAction READ action WRITE setAction)

public:
    // The same numbers as the items editor's item kinds.
    enum Kind { MenuItem = 0, CheckItem = 1, RadioItem = 2 };

    static inline const QString MenuClassName = QStringLiteral("TMenuItemD");
    static inline const QString CheckClassName = QStringLiteral("TCheckItemD");
    static inline const QString RadioClassName = QStringLiteral("TRadioItemD");

    explicit TItemRowItem(Kind kind = MenuItem);

    // Makes the three classes known to copies; repeating it does no harm.
    static void registerClasses();
    static QString classNameOf(Kind kind);

    Kind kind() const { return m_kind; }
    QString className() const override;
    // Checked belongs to check and radio rows only.
    bool hasProperty(const QString &property) const override;

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    int color() const { return m_color; }
    void setColor(int color);
    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    QString itemId() const { return m_itemId; }
    void setItemId(const QString &id);
    bool checked() const { return m_checked; }
    void setChecked(bool on);
    QString action() const { return m_action; }
    void setAction(const QString &action);

    // What the row shows: "[X] caption", "( ) caption", "tag  caption".
    QString rowText() const;
    // A fixed-pitch font, the default of a row's Font.
    static QFont rowFont();

    QSize minimumSize() const override { return QSize(10, 8); }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    Kind m_kind;
    QString m_caption;
    int m_color;
    QFont m_font;
    QString m_itemId = QStringLiteral(" ");
    bool m_checked = false;
    QString m_action = QStringLiteral(" ");
};
