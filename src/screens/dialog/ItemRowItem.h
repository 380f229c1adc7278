#pragma once

#include "DesignItem.h"
#include "DialogItem.h"

#include <QFont>

// TItemRowItem: one item row of the dialog items editor, a menu, check list,
// radio list or tree entry, or a form's field. The kind decides the class
// name it is copied under and which properties it has.
class TItemRowItem : public TDesignItem
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(int Color READ color WRITE setColor)
    Q_PROPERTY(QFont Font READ font WRITE setFont)
    Q_PROPERTY(QString Item_id READ itemId WRITE setItemId)
    Q_PROPERTY(bool Checked READ checked WRITE setChecked)
    Q_PROPERTY(QString SAction READ action WRITE setAction)
    Q_PROPERTY(int Depth READ depth WRITE setDepth)
    Q_PROPERTY(int FieldRow READ fieldRow WRITE setFieldRow)
    Q_PROPERTY(int FieldColumn READ fieldColumn WRITE setFieldColumn)
    Q_PROPERTY(int Length READ fieldLength WRITE setFieldLength)
    Q_PROPERTY(int InputLength READ inputLength WRITE setInputLength)
    Q_PROPERTY(QString Value READ value WRITE setValue)
    Q_PROPERTY(bool Hidden READ hidden WRITE setHidden)
    Q_PROPERTY(bool ReadOnly READ readOnly WRITE setReadOnly)
    Q_PROPERTY(QString Variable READ variable WRITE setVariable)

public:
    // The same numbers as the items editor's item kinds.
    enum Kind { MenuItem = 0, CheckItem = 1, RadioItem = 2, TreeItem = 3, FieldItem = 4, KindCount };

    static inline const QString MenuClassName = QStringLiteral("TMenuItemD");
    static inline const QString CheckClassName = QStringLiteral("TCheckItemD");
    static inline const QString RadioClassName = QStringLiteral("TRadioItemD");
    static inline const QString TreeClassName = QStringLiteral("TTreeItemD");
    static inline const QString FieldClassName = QStringLiteral("TFieldItemD");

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
    int depth() const { return m_depth; }
    void setDepth(int depth);
    // A form field's place, lengths, value, flags and variable; the label
    // is the caption.
    int fieldRow() const { return m_field.row; }
    void setFieldRow(int row);
    int fieldColumn() const { return m_field.column; }
    void setFieldColumn(int column);
    int fieldLength() const { return m_field.length; }
    void setFieldLength(int length);
    int inputLength() const { return m_field.inputLength; }
    void setInputLength(int length);
    QString value() const { return m_field.value; }
    void setValue(const QString &value);
    bool hidden() const { return m_field.hidden; }
    void setHidden(bool on);
    bool readOnly() const { return m_field.readOnly; }
    void setReadOnly(bool on);
    QString variable() const { return m_field.variable; }
    void setVariable(const QString &name);
    TDialogField field() const;
    void setField(const TDialogField &field);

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
    int m_depth = 0;
    TDialogField m_field;
};
