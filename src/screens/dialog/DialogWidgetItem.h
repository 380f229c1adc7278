#pragma once

#include "DesignItem.h"
#include "DialogProgram.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QStringList>
#include <memory>
#include <vector>

class TCellPainter;
class TLinDialog;
class TmPage;
enum class TDialogKind;

// A dialog widget on the dialog screen designer's page: the view of one
// TLinDialog of the page model, drawn as the dialog program draws its box.
// A copy made from a template or the clipboard keeps a widget of its own
// until bind() hands it to the page. Which properties it has follows its kind.
class TDialogWidgetItem : public TDesignItem
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ mainTitle WRITE setMainTitle STORED false)
    Q_PROPERTY(int Color READ color WRITE setColor)
    Q_PROPERTY(QFont Font READ font WRITE setFont)
    Q_PROPERTY(QStringList DialogText READ dialogText WRITE setDialogText)
    Q_PROPERTY(QStringList Items READ items WRITE setItems)
    Q_PROPERTY(QStringList Items_id READ itemsId WRITE setItemsId)
    Q_PROPERTY(QStringList SAction READ actions WRITE setActions)
    Q_PROPERTY(QStringList RChecked READ checked WRITE setChecked)
    Q_PROPERTY(QStringList Depth READ depth WRITE setDepth)
    // A form's fields, one line a field (TLinDialog::fieldLines).
    Q_PROPERTY(QStringList Fields READ fields WRITE setFields)
    Q_PROPERTY(QString MainTitle READ mainTitle WRITE setMainTitle)
    Q_PROPERTY(QString Title READ title WRITE setTitle)
    Q_PROPERTY(QString FunctionName READ functionName WRITE setFunctionName)
    Q_PROPERTY(QString FileText READ fileText WRITE setFileText)
    Q_PROPERTY(QString IniText READ iniText WRITE setIniText)
    Q_PROPERTY(int Tag READ tag WRITE setTag)
    // Whether the box lies on the page; read only.
    Q_PROPERTY(QString PageEdge READ pageEdge STORED false)

public:
    // The model was edited from outside (the items editor): drawn anew.
    void modelEdited() { changed(); }
    explicit TDialogWidgetItem(TDialogKind kind);
    explicit TDialogWidgetItem(TLinDialog *model);
    ~TDialogWidgetItem() override;

    enum { Type = UserType + 42 };
    int type() const override { return Type; }
    QString className() const override;
    bool hasProperty(const QString &property) const override;
    QString propertyNote(const QString &property) const override;
    // The program the screen's code calls: whiptail's look, its box centred
    // on the page (the stored Top and Left kept for dialog), and the options
    // and position whiptail does not take greyed.
    void setProgram(TDialogProgram program);
    TDialogProgram program() const { return m_program; }
    // The box is placed by the program, not by its Top and Left: the user
    // cannot move it.
    bool isCentred() const;
    QPoint placedAt() const override;
    bool canMove() const override { return !isCentred(); }
    // The page's size changed: a centred box follows it.
    void followPage();
    QString refusal(const QString &property, const QString &text) const override;
    TLinDialog *model() const { return m_model; }
    bool isBound() const { return !m_own; }
    void bind(TmPage &page);

    int color() const { return m_color; }
    void setColor(int color);
    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    QStringList dialogText() const;
    void setDialogText(const QStringList &lines);
    QStringList items() const;
    void setItems(const QStringList &items);
    QStringList itemsId() const;
    void setItemsId(const QStringList &ids);
    QStringList actions() const;
    void setActions(const QStringList &actions);
    QStringList checked() const;
    void setChecked(const QStringList &checked);
    QStringList depth() const;
    void setDepth(const QStringList &depth);
    QStringList fields() const;
    void setFields(const QStringList &lines);
    QString mainTitle() const;
    void setMainTitle(const QString &title);
    QString title() const;
    void setTitle(const QString &title);
    QString functionName() const;
    // "fits", or "leaves the page" for a box dialog cannot draw there.
    QString pageEdge() const;
    void setFunctionName(const QString &name);
    QString fileText() const;
    void setFileText(const QString &fileName);
    QString iniText() const;
    void setIniText(const QString &text);
    int tag() const;
    void setTag(int tag);

    // The cell painter of the designer's page: 10 × 18 pixel cells.
    static TCellPainter &cellPainter();

    QSize minimumSize() const override { return QSize(60, 90); }
    // A box that leaves the page is one dialog cannot draw there.
    bool keepsInsideParent() const override { return true; }
    QRectF boundingRect() const override;
    // The box alone takes clicks, not its shadow or the back title above it.
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    // The options table's rows, each a property named by its stored key.
    QList<QPair<QString, QMetaType>> tableProperties() const override;
    QVariant readTableProperty(const QString &property) const override;
    bool writeTableProperty(const QString &property, const QVariant &value) override;
    void geometryUpdated() override;
    QRect readGeometry() const override;
    void writeGeometry(const QRect &rect) override;
    void nameUpdated() override;
    // Put on a page, a centred box takes its place there.
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    void setUp();
    void changed();
    // The box and shadow as dialog draws them, as pixels: made again only
    // when the widget changes, so a move only copies it.
    void buildLook() const;
    // The box dialog draws, in this item's coordinates.
    QRect paintedBox() const;
    // The page's size in cells; empty off a page.
    QSize pageCells() const;
    // Moves the item to placedAt(); the handles follow.
    void place();
    // The boxes of the widgets standing above this one that overlap it
    // within the rectangle.
    QList<QRect> boxesAbove(const QRect &within) const;
    template <typename T>
    void set(T TLinDialog::*member, const T &value);

    std::unique_ptr<TLinDialog> m_own;
    TLinDialog *m_model;
    int m_color;
    QFont m_font;
    mutable QImage m_look;
    mutable QSize m_lookCells;
    mutable bool m_lookValid = false;
    // Columns dialog adds right of the stored width so that its buttons fit.
    int m_widened = 0;
    void updateWidening();
    TDialogProgram m_program = DialogProgram::Default;
    // Where the shadow lies from the box, in cells; none without one.
    QPoint shadowOffset() const;
};
