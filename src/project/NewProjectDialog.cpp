/*
 * Builds the dialog for a new project's name: a line edit with a hidden browse button, and Ok and
 * Cancel wired to accept and reject. The typed name is read back through projectName().
 * projectFileName() turns a name into a file name on its own, without the dialog.
 */
#include "NewProjectDialog.h"

#include "SharedResources.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TNowyRaportForm::TNowyRaportForm(QWidget *parent)
    : QDialog(parent)
    , m_name(new QLineEdit(this))
    , m_browse(new QPushButton(QStringLiteral("..."), this))
{
    setWindowTitle(QStringLiteral("New Script Project"));
    m_name->setObjectName(QStringLiteral("Edit1"));
    auto *label = new QLabel(QStringLiteral("Project Name:"), this);
    // With the buddy set, the label's mnemonic moves focus to the name field.
    label->setBuddy(m_name);
    // Kept hidden: the name of a new project is typed.
    m_browse->setVisible(false);
    connect(m_browse, &QPushButton::clicked, this, &TNowyRaportForm::browse);
    auto *ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setObjectName(QStringLiteral("OkButton"));
    // As the default button, Ok is pressed by Enter in the name field.
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *row = new QHBoxLayout;
    row->addWidget(m_name, 1);
    row->addWidget(m_browse);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addLayout(row);
    layout->addLayout(buttons);
    setMinimumWidth(320);
}

QString TNowyRaportForm::projectName() const
{
    return m_name->text();
}

void TNowyRaportForm::setProjectName(const QString &name)
{
    m_name->setText(name);
}

QString TNowyRaportForm::projectFileName(const QString &name)
{
    // The test runs on the upper-cased name, so any case of the suffix counts: "abc" gives
    // "ABC.krv", and "a.krv" gives "A.KRV" with nothing added.
    QString path = name.toUpper();
    if (!path.contains(QLatin1String(".KRV")))
        path += QStringLiteral(".krv");
    return path;
}

void TNowyRaportForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Focus goes to the name field on every show, after the base handling.
    m_name->setFocus();
}

void TNowyRaportForm::browse()
{
    QFileDialog *d = TDataUnit::instance()->openDialog();
    // The name changes only for an accepted dialog with at least one selected file, and the first
    // file is taken.
    if (d->exec() == QDialog::Accepted && !d->selectedFiles().isEmpty())
        m_name->setText(d->selectedFiles().constFirst());
}
