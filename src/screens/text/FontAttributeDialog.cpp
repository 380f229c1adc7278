/*
 * Builds the text attribute dialog: five check boxes in an Attributes group above OK and Cancel.
 * The dialog does not link the boxes, so checking Standard leaves Bold as it is; callers set and
 * read them through the accessors around exec.
 */
#include "FontAttributeDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

TFontAttributeDialog::TFontAttributeDialog(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Font Attribute"));
    auto *group = new QGroupBox(QStringLiteral("Attributes"), this);
    auto *column = new QVBoxLayout(group);
    // Object and accessible names equal the shown text, so a box can be found by name, for example
    // "Bold".
    auto check = [&](const QString &text) {
        auto *box = new QCheckBox(text, group);
        box->setObjectName(text);
        box->setAccessibleName(text);
        column->addWidget(box);
        return box;
    };
    m_standard = check(QStringLiteral("Standard"));
    m_bold = check(QStringLiteral("Bold"));
    m_underline = check(QStringLiteral("Underline"));
    m_blink = check(QStringLiteral("Blink"));
    m_revers = check(QStringLiteral("Revers"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Button texts are set explicitly rather than left to the platform's defaults.
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TFontAttributeDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TFontAttributeDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);
}
