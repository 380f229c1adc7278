#pragma once

#include "ScriptCheck.h"

#include <QDockWidget>
#include <QList>

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The "Problems" dock: the problems of the last check, one row each
// (severity icon, page, line, column, code, message), in page and line
// order, with a filter by severity and "Apply Fix" for a problem that has a
// suggested fix. Problems are named by their index in the list given.
class TProblemsDock : public QDockWidget
{
    Q_OBJECT
public:
    explicit TProblemsDock(QWidget *parent = nullptr);

    void setProblems(const QList<TCheckProblem> &problems, const QString &note = QString());
    const QList<TCheckProblem> &problems() const { return m_problems; }
    // Takes the problem's row away (its fix was applied).
    void removeProblem(int id);
    // The lowest severity shown.
    void setLowestShown(TCheckSeverity severity);
    TCheckSeverity lowestShown() const;
    // -1 when no row is selected.
    int selectedProblem() const;
    void selectProblem(int id);

    QTreeWidget *tree() const { return m_tree; }
    QPushButton *applyFixButton() const { return m_applyFix; }
    QComboBox *severityFilter() const { return m_filter; }
    QLabel *noteLabel() const { return m_note; }
    // Rows shown after the filter.
    int visibleRows() const;

Q_SIGNALS:
    // Double-click or Enter on a row.
    void problemActivated(int id);
    void applyFixRequested(int id);

private:
    QTreeWidgetItem *itemOf(int id) const;
    void applyFilter();
    void selectionChanged();

    QTreeWidget *m_tree;
    QComboBox *m_filter;
    QPushButton *m_applyFix;
    QLabel *m_note;
    QList<TCheckProblem> m_problems;
};
