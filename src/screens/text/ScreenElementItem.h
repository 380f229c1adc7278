#pragma once

#include "DesignItem.h"

#include <QFont>
#include <memory>

class TAnsiCodes;
class TmPage;
class TmText;

// A label or read field on the text screen designer's page: the view of one
// TmText of the page model, drawn as the terminal will show it. A copy made
// from a template or the clipboard keeps a TmText of its own until bind()
// hands it to the page.
class TScreenElementItem : public TDesignItem
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(int Color READ color WRITE setColor)
    Q_PROPERTY(QFont Font READ font WRITE setFont)
    Q_PROPERTY(QString Field READ field WRITE setField)
    Q_PROPERTY(int FontColor READ fontColor WRITE setFontColor)
    Q_PROPERTY(int Tag READ tag WRITE setTag)
    Q_PROPERTY(bool ExpandVariables READ expandVariables WRITE setExpandVariables)
    Q_PROPERTY(QStringList BeforePrint READ beforePrint WRITE setBeforePrint)
    Q_PROPERTY(QStringList AfterPrint READ afterPrint WRITE setAfterPrint)
    // Last: a copy's width is not recomputed before its caption is in.
    Q_PROPERTY(bool AutoSize READ autoSize WRITE setAutoSize)
    // What the terminal gets for the two colours; read only.
    Q_PROPERTY(QString AnsiColors READ ansiColors STORED false)
    // Whether the element fits the page; read only.
    Q_PROPERTY(QString PageEdge READ pageEdge STORED false)

public:
    TScreenElementItem();
    explicit TScreenElementItem(TmText *model);
    ~TScreenElementItem() override;

    QString className() const override;
    TmText *model() const { return m_model; }
    bool isBound() const { return !m_own; }
    // The page takes the item's own element; the item shows it from then on.
    void bind(TmPage &page);
    // The code table used to show the text attribute; the default table when null.
    void setAnsiCodes(const TAnsiCodes *codes);

    QString caption() const;
    void setCaption(const QString &caption);
    int color() const;
    void setColor(int color);
    QFont font() const;
    void setFont(const QFont &font);
    QString field() const;
    void setField(const QString &field);
    int fontColor() const;
    void setFontColor(int color);
    int tag() const;
    void setTag(int tag);
    QStringList beforePrint() const;
    void setBeforePrint(const QStringList &lines);
    QStringList afterPrint() const;
    void setAfterPrint(const QStringList &lines);
    bool autoSize() const;
    void setAutoSize(bool on);
    QString ansiColors() const;
    bool expandVariables() const;
    void setExpandVariables(bool on);
    // "fits", or "runs past column N" for an element past the page's edge.
    QString pageEdge() const;
    // The page's width in columns, from the page item holding the element;
    // 0 while it has none.
    int pageColumns() const;
    // A read field refuses a caption that is no shell variable name.
    QString refusal(const QString &property, const QString &text) const override;

    QStringList colorProperties() const override;
    QSize minimumSize() const override { return QSize(10, 18); }
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // The monospace font the terminal cells are painted in.
    static QFont cellFont();

protected:
    QRect readGeometry() const override;
    void writeGeometry(const QRect &rect) override;
    void nameUpdated() override;

private:
    // The element's rectangle moved to the cell its position falls in.
    QRect cellRect() const;
    void fitToCaption();
    void changed();

    std::unique_ptr<TmText> m_own;
    TmText *m_model;
    const TAnsiCodes *m_codes = nullptr;
};
