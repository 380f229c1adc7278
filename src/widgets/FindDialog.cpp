/*
 * A modal dialog with one line edit. The caller fills it before showing and reads it back after
 * accept. The Find button is the default, so Return accepts.
 */
#include "FindDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

TFindDialog::TFindDialog(QWidget *parent)
    : QDialog(parent)
    , m_text(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Find"));
    m_text->setObjectName(QStringLiteral("FindText"));
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("Find what:"), m_text);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Find"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QString TFindDialog::findText() const
{
    return m_text->text();
}

void TFindDialog::setFindText(const QString &text)
{
    m_text->setText(text);
    // Selecting the preset text lets the user's typing replace it at once.
    m_text->selectAll();
}
