#pragma once

#include <QDialog>

class QCheckBox;

// The attribute dialog of the text screen designer ("Font Attribute"): the
// attributes that make up an element's text attribute.
class TFontAttributeDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TFontAttributeDialog(QWidget *parent = nullptr);

    QCheckBox *standard() const { return m_standard; }
    QCheckBox *bold() const { return m_bold; }
    QCheckBox *underline() const { return m_underline; }
    QCheckBox *blink() const { return m_blink; }
    QCheckBox *revers() const { return m_revers; }

private:
    QCheckBox *m_standard;
    QCheckBox *m_bold;
    QCheckBox *m_underline;
    QCheckBox *m_blink;
    QCheckBox *m_revers;
};
