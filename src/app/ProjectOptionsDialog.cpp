/*
 * A modal form with one combo box listing the dialog programs. It preselects the project's stored
 * value and hands the choice back in the same form, where the default program is an empty string.
 * The constructor turns the incoming name into a TDialogProgram, and dialogProgram turns the
 * combo's text back into a name.
 */
#include "ProjectOptionsDialog.h"

#include "DialogProgram.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TProjectOptionsForm::TProjectOptionsForm(const QString &program, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ProjectOptionsForm"));
    setWindowTitle(QStringLiteral("Project Options"));
    setAccessibleName(QStringLiteral("Project Options"));

    m_program = new QComboBox(this);
    m_program->setObjectName(QStringLiteral("DialogProgramBox"));
    m_program->setAccessibleName(QStringLiteral("Dialog program"));
    for (TDialogProgram p : {TDialogProgram::Dialog, TDialogProgram::Whiptail})
        m_program->addItem(DialogProgram::name(p));
    // An empty or unknown name falls back to the default. The reset after a failed lookup keeps
    // current at the default, whatever fromName left in it, so the combo always shows one of its
    // two items.
    TDialogProgram current = DialogProgram::Default;
    if (!DialogProgram::fromName(program, &current))
        current = DialogProgram::Default;
    m_program->setCurrentText(DialogProgram::name(current));
    m_program->setToolTip(QStringLiteral("The program the dialog screens' functions call: dialog, or whiptail "
                                         "where only newt's whiptail is installed"));

    auto *form = new QFormLayout;
    auto *label = new QLabel(QStringLiteral("&Dialog program:"), this);
    // The buddy makes the label's Alt+D mnemonic move focus to the combo box.
    label->setBuddy(m_program);
    form->addRow(label, m_program);
    auto *note = new QLabel(QStringLiteral("Every dialog screen's code is rebuilt for the chosen program."), this);
    note->setWordWrap(true);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setAccessibleName(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setAccessibleName(QStringLiteral("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addWidget(buttons);
}

QString TProjectOptionsForm::dialogProgram() const
{
    // The default maps back to an empty string, so a project that uses dialog stores nothing. If
    // the text does not parse, p stays at the default and the result is also empty.
    TDialogProgram p = DialogProgram::Default;
    DialogProgram::fromName(m_program->currentText(), &p);
    return p == DialogProgram::Default ? QString() : DialogProgram::name(p);
}
