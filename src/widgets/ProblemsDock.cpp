/*
 * Shows the problems of the last check as one row each, with a severity filter and an "Apply Fix"
 * button. setProblems keeps the list and rebuilds the tree. Each row stores its problem's index in
 * the list under IdRole, and every later call finds rows, problems and fixes by that index. A row
 * is not renumbered when another row is removed, so an index stays valid for as long as the list
 * is kept. applyFilter and removeProblem both end in selectionChanged, which keeps the button's
 * enabled state in step with the selected, visible row.
 */
#include "ProblemsDock.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Column indexes of the tree, in the order of the header labels set in the constructor.
enum TColumn { SeverityColumn, PageColumn, LineColumn, ColumnColumn, CodeColumn, MessageColumn };
// Role under which the first column of each row holds the problem's index in m_problems.
constexpr int IdRole = Qt::UserRole;

QIcon severityIcon(TCheckSeverity severity)
{
    // Indexed by the severity's integer value: 0 gets the critical icon, 1 the warning icon, and 2
    // and 3 both get the information icon.
    static const QStyle::StandardPixmap kIcons[] = {QStyle::SP_MessageBoxCritical, QStyle::SP_MessageBoxWarning,
                                                    QStyle::SP_MessageBoxInformation,
                                                    QStyle::SP_MessageBoxInformation};
    return QApplication::style()->standardIcon(kIcons[int(severity)]);
}

} // namespace

TProblemsDock::TProblemsDock(QWidget *parent)
    : QDockWidget(QStringLiteral("Problems"), parent)
    , m_tree(new QTreeWidget)
    , m_filter(new QComboBox)
    , m_applyFix(new QPushButton(QStringLiteral("Apply Fix")))
    , m_note(new QLabel)
{
    setObjectName(QStringLiteral("ProblemsDock"));
    setAccessibleName(QStringLiteral("Problems"));
    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(2, 2, 2, 2);
    auto *bar = new QHBoxLayout;
    auto *show = new QLabel(QStringLiteral("Show:"));
    bar->addWidget(show);
    // The entry's index is the lowest severity shown (see lowestShown), so these four entries must
    // stay in severity order.
    for (const char *text : {"Errors", "Errors and warnings", "Errors, warnings and info", "All"})
        m_filter->addItem(QString::fromLatin1(text));
    // Index 3, "All", is the initial choice, so every row shows until the user narrows the filter.
    m_filter->setCurrentIndex(3);
    m_filter->setObjectName(QStringLiteral("SeverityFilter"));
    m_filter->setAccessibleName(QStringLiteral("Show severities"));
    show->setBuddy(m_filter);
    bar->addWidget(m_filter);
    m_note->setObjectName(QStringLiteral("ProblemsNote"));
    m_note->setAccessibleName(QStringLiteral("Check note"));
    bar->addWidget(m_note, 1);
    m_applyFix->setObjectName(QStringLiteral("ApplyFixButton"));
    m_applyFix->setAccessibleName(QStringLiteral("Apply Fix"));
    m_applyFix->setToolTip(QStringLiteral("Apply ShellCheck's suggested fix to the page (one undo step)"));
    m_applyFix->setEnabled(false);
    bar->addWidget(m_applyFix);
    layout->addLayout(bar);

    m_tree->setObjectName(QStringLiteral("ProblemList"));
    m_tree->setAccessibleName(QStringLiteral("Problem list"));
    m_tree->setRootIsDecorated(false);
    m_tree->setUniformRowHeights(true);
    m_tree->setAllColumnsShowFocus(true);
    m_tree->setHeaderLabels({QStringLiteral("Severity"), QStringLiteral("Page"), QStringLiteral("Line"),
                             QStringLiteral("Column"), QStringLiteral("Code"), QStringLiteral("Message")});
    m_tree->header()->setStretchLastSection(true);
    layout->addWidget(m_tree);
    setWidget(body);

    // Changing the filter hides rows at once; applyFilter also refreshes the button, because the
    // selected row may just have been hidden.
    connect(m_filter, &QComboBox::currentIndexChanged, this, &TProblemsDock::applyFilter);
    // The signal carries the problem's index taken from the row, not the row number, so it still
    // matches the list after rows are removed.
    connect(m_tree, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) {
        Q_EMIT problemActivated(item->data(SeverityColumn, IdRole).toInt());
    });
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, &TProblemsDock::selectionChanged);
    // Before it emits, the click re-checks the selection, and emits nothing when no visible row is
    // selected.
    connect(m_applyFix, &QPushButton::clicked, this, [this] {
        if (const int id = selectedProblem(); id >= 0)
            Q_EMIT applyFixRequested(id);
    });
}

void TProblemsDock::setProblems(const QList<TCheckProblem> &problems, const QString &note)
{
    // The list is kept whole and is never shortened afterwards; removeProblem only deletes rows,
    // so indexes into it stay stable.
    m_problems = problems;
    m_note->setText(note);
    m_tree->clear();
    QList<QTreeWidgetItem *> items;
    for (int i = 0; i < problems.size(); ++i) {
        const TCheckProblem &p = problems[i];
        auto *item = new QTreeWidgetItem({ScriptCheck::severityName(p.severity), p.page, QString::number(p.line),
                                          QString::number(p.column), p.code, p.message});
        item->setIcon(SeverityColumn, severityIcon(p.severity));
        // Stores i, the problem's position in the list given, which is the id every other method
        // uses.
        item->setData(SeverityColumn, IdRole, i);
        item->setToolTip(MessageColumn, p.message);
        items << item;
    }
    m_tree->addTopLevelItems(items);
    // Every column but the message is fitted to its text; the message column stretches to the
    // remaining width.
    for (int c = SeverityColumn; c < MessageColumn; ++c)
        m_tree->resizeColumnToContents(c);
    // The new rows follow the filter already chosen, and the button follows the now-cleared
    // selection.
    applyFilter();
    selectionChanged();
}

// A linear search by stored id rather than by row number, because removed rows make the two
// differ; it returns nullptr when no row has the id.
QTreeWidgetItem *TProblemsDock::itemOf(int id) const
{
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_tree->topLevelItem(i);
        if (item->data(SeverityColumn, IdRole).toInt() == id)
            return item;
    }
    return nullptr;
}

void TProblemsDock::removeProblem(int id)
{
    // Deleting a tree item takes it out of the tree; for an unknown id itemOf gives nullptr, and
    // deleting that does nothing.
    delete itemOf(id);
    selectionChanged();
}

void TProblemsDock::setLowestShown(TCheckSeverity severity)
{
    // The severity's value is the filter's index; the combo box signals, and so runs applyFilter,
    // only when the index actually changes.
    m_filter->setCurrentIndex(int(severity));
}

TCheckSeverity TProblemsDock::lowestShown() const
{
    // Clamps to 0..3, so an empty combo box (index -1) counts as the lowest severity, 0.
    return TCheckSeverity(qBound(0, m_filter->currentIndex(), 3));
}

void TProblemsDock::applyFilter()
{
    const int lowest = int(lowestShown());
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_tree->topLevelItem(i);
        const int id = item->data(SeverityColumn, IdRole).toInt();
        // A row is hidden when its severity value is above the chosen one: with "Errors and
        // warnings" (1), an info problem (2) is hidden.
        item->setHidden(int(m_problems[id].severity) > lowest);
    }
    selectionChanged();
}

int TProblemsDock::visibleRows() const
{
    int n = 0;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        n += m_tree->topLevelItem(i)->isHidden() ? 0 : 1;
    return n;
}

int TProblemsDock::selectedProblem() const
{
    const QList<QTreeWidgetItem *> selected = m_tree->selectedItems();
    // A row hidden by the filter can stay selected, so a hidden selection counts as none, and only
    // the first selected row is used.
    if (selected.isEmpty() || selected.front()->isHidden())
        return -1;
    return selected.front()->data(SeverityColumn, IdRole).toInt();
}

void TProblemsDock::selectProblem(int id)
{
    // An id with no row left, for example one already removed, changes nothing.
    if (QTreeWidgetItem *item = itemOf(id))
        m_tree->setCurrentItem(item);
}

void TProblemsDock::selectionChanged()
{
    const int id = selectedProblem();
    // The button is enabled only for a selected, visible problem whose fix is not empty;
    // m_problems is indexed only after the id >= 0 check.
    m_applyFix->setEnabled(id >= 0 && !m_problems[id].fix.isEmpty());
}
