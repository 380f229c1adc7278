/*
 * A modal dialog with one field for columns and one for rows. setSize fills both fields, size
 * parses them, and accept refuses to close while either field fails, naming the value that failed.
 * Only sizes from 1 to kMaxCells in both fields get past accept.
 */
#include "ScreenSizeDialog.h"

#include "Messages.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Bigger pages than this are no terminal anyone has.
constexpr int kMaxCells = 1000;

// Trims whitespace before parsing, so " 80 " gives 80; "0", "1001", "abc" and an empty field all
// fail. On failure *value keeps whatever it held before.
bool cells(const QLineEdit *edit, int *value)
{
    bool ok = false;
    const int v = edit->text().trimmed().toInt(&ok);
    if (!ok || v < 1 || v > kMaxCells)
        return false;
    *value = v;
    return true;
}

} // namespace

TScreenSizeDialog::TScreenSizeDialog(QWidget *parent)
    : QDialog(parent)
    , m_cols(new QLineEdit(this))
    , m_rows(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Screen "));
    auto *group = new QGroupBox(QStringLiteral("Screen Size"), this);
    auto *form = new QFormLayout(group);
    m_cols->setObjectName(QStringLiteral("Cols"));
    m_cols->setAccessibleName(QStringLiteral("Cols:"));
    m_rows->setObjectName(QStringLiteral("Rows"));
    m_rows->setAccessibleName(QStringLiteral("Rows:"));
    form->addRow(QStringLiteral("Cols:"), m_cols);
    form->addRow(QStringLiteral("Rows:"), m_rows);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TScreenSizeDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TScreenSizeDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);
}

void TScreenSizeDialog::setSize(int columns, int rows)
{
    m_cols->setText(QString::number(columns));
    m_rows->setText(QString::number(rows));
}

bool TScreenSizeDialog::size(int *columns, int *rows) const
{
    // The && stops at the first bad field: *rows is untouched when columns fail, while *columns
    // may already be written when only the rows fail.
    return cells(m_cols, columns) && cells(m_rows, rows);
}

void TScreenSizeDialog::accept()
{
    int c = 0, r = 0;
    if (!size(&c, &r)) {
        // Clear words instead of a silent page of nothing.
        const QLineEdit *bad = cells(m_cols, &c) ? m_rows : m_cols;
        Messages::show(this, QStringLiteral("'%1' is not a number of cells from 1 to %2.")
                                 .arg(bad->text())
                                 .arg(kMaxCells));
        return;
    }
    QDialog::accept();
}
