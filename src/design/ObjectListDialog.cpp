/*
 * Fills a tool dialog's sorted list with object titles and maps the confirmed row back to its
 * object. Each row stores an index into a parallel list of guarded pointers, since sorting moves
 * rows but not that list. chosen reads the first selected row, and only after the dialog was
 * accepted.
 */
#include "ObjectListDialog.h"

#include "DesignItem.h"
#include "DsnStage.h"
#include "ProjectModel.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Role under which a row keeps its index into m_objects.
constexpr int kObjectRole = Qt::UserRole + 1;
}

TObjListForm::TObjListForm(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
    , m_list(new QListWidget(this))
    , m_select(new QPushButton(QStringLiteral("Select"), this))
    , m_close(new QPushButton(QStringLiteral("Close"), this))
{
    setWindowTitle(QStringLiteral("Objects"));
    m_list->setSortingEnabled(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_select);
    buttons->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(buttons);
    m_select->setDefault(true);
    connect(m_select, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    resize(220, 300);
    // Centred on the main window.
    if (QWidget *top = parent ? parent->window() : nullptr) {
        const QRect g = top->frameGeometry();
        // Half the dialog's size is subtracted so its centre meets the window's centre.
        move(g.center() - QPoint(width() / 2, height() / 2));
    }
}

void TObjListForm::BuildObjectList(const TDsnStage &stage)
{
    QList<Row> rows;
    for (TDesignItem *item : stage.objects()) {
        TBoxKind kind;
        // Only class names the box class recognizes are listed, and tables are left out even then.
        if (BoxClass::fromName(item->className(), &kind) && kind != TBoxKind::Table)
            rows.append({item->property("Title").toString(), item});
    }
    setRows(rows);
}

void TObjListForm::setRows(const QList<Row> &rows)
{
    m_list->clear();
    m_objects.clear();
    for (const Row &row : rows) {
        auto *item = new QListWidgetItem(row.first);
        // The index is taken before appending, so row n keeps n wherever sorting places it.
        item->setData(kObjectRole, int(m_objects.size()));
        m_objects.append(row.second);
        m_list->addItem(item);
    }
}

TDesignItem *TObjListForm::objectOf(const QListWidgetItem *row) const
{
    if (!row)
        return nullptr;
    const int i = row->data(kObjectRole).toInt();
    // Null for an out-of-range index, or for an object deleted since the list was built, because
    // the pointer is guarded.
    return i >= 0 && i < m_objects.size() ? m_objects.at(i).data() : nullptr;
}

TDesignItem *TObjListForm::chosen() const
{
    if (result() != QDialog::Accepted)
        return nullptr;
    const QList<QListWidgetItem *> sel = m_list->selectedItems();
    return objectOf(sel.isEmpty() ? nullptr : sel.first());
}
