#pragma once

#include <QDialog>
#include <QList>
#include <QPair>
#include <QPointer>

class QListWidget;
class QListWidgetItem;
class QPushButton;
#include "DesignItem.h"
class TDsnStage;

// TObjListForm: "Objects", a modal pick list of the objects of a design surface, shared by
// the project, text screen and dialog screen windows. Rows are sorted by text
// and each carries its object; "Select" or a double-click confirms, "Close"
// or Escape cancels.
class TObjListForm : public QDialog
{
    Q_OBJECT

public:
    using Row = QPair<QString, TDesignItem *>;

    explicit TObjListForm(QWidget *parent = nullptr);

    // The project's rows: every TScreenPP, TFunctionPP and TScreenDialogPP
    // box of the surface under its title.
    void BuildObjectList(const TDsnStage &stage);
    void setRows(const QList<Row> &rows);
    QListWidget *list() const { return m_list; }
    QPushButton *selectButton() const { return m_select; }
    QPushButton *closeButton() const { return m_close; }
    // The object of the confirmed row; null when none was chosen.
    TDesignItem *chosen() const;

private:
    TDesignItem *objectOf(const QListWidgetItem *row) const;

    QListWidget *m_list;
    QPushButton *m_select;
    QPushButton *m_close;
    QList<QPointer<TDesignItem>> m_objects;
};
