#pragma once

#include "DsnPalette.h"
#include "DsnStage.h"

#include <QDialog>
#include <memory>

class QAction;
class QButtonGroup;
class QUndoStack;
class QPushButton;
class QToolBar;
class QToolButton;
class TDsnInspector;
class TDsnRegister;
class TDsnSwitch;
class TItemRowItem;
class TItemsBoxItem;

// TItemsEditForm: the items editor of a menu, check list or radio list
// widget. Rows stand stacked in a scroll box on a design stage in the order
// of the list; its own palette strip places new rows and its own inspector
// edits them. It is its own palette: the strip's item button names the
// kind's row template.
class TItemsEditForm : public QDialog, public TDsnPalette
{
    Q_OBJECT
public:
    static inline const QString DefaultCaption = QStringLiteral("Edit");
    static constexpr int RowHeight = 24;

    explicit TItemsEditForm(QWidget *parent = nullptr);
    ~TItemsEditForm() override;

    // 0 menu, 1 check list, 2 radio list; set once, before rows are added.
    void setItemKind(int kind);
    int itemKind() const { return m_kind; }
    static QString captionOf(int kind);
    // "MenuItemD", "CheckItemD", "RadioItemD".
    static QString itemIdPrefix(int kind);
    // The name of the kind's row template ("Dpst_TMenuItemD").
    static QString templateName(int kind);

    // A row appended to the list as it is, as when filled from a widget.
    TItemRowItem *addRow(const QString &caption, const QString &itemId, const QString &action, bool checked);
    // The rows in list order, which is the stored order.
    QList<TItemRowItem *> rows() const { return m_rows; }
    // The kind's prefix and the lowest number from 1 no row has as its tag.
    QString freeItemId() const;
    // The one selected row goes step places up (negative) or down; false
    // when there is no such row or place.
    bool moveSelectedRow(int step);
    void deleteSelection();

    TDsnStage *stage() const { return m_stage; }
    TDsnInspector *inspector() const { return m_inspector; }
    TDsnSwitch *designSwitch() const { return m_switch; }
    // The editor's own steps; Ctrl+Z and Ctrl+Shift+Z (Ctrl+Y) act on them.
    QUndoStack *undoStack() const { return m_undo; }
    QAction *undoAction() const { return m_undoAction; }
    QAction *redoAction() const { return m_redoAction; }
    TItemsBoxItem *box() const { return m_box; }
    QToolBar *paletteBar() const { return m_bar; }
    QToolButton *arrowButton() const { return m_arrow; }
    QToolButton *itemButton() const { return m_itemButton; }
    const TItemRowItem *rowTemplate() const { return m_template.get(); }

    const TDesignItem *pressedPrototype() const override;
    void releaseButton() override;

    void DsnStageControlCreate(TDesignItem *object);
    void DsnStageSelectQuery(TDesignItem *object, TDsnSelectAnswer *answer);
    void DsnStageDeleteQuery(TDesignItem *object, bool *allow);
    void DsnStageMoveQuery(TDesignItem *object, bool *allow);
    void DsnInspectorBtnClick(const QList<TDesignItem *> &selection, const QString &property, QVariant *value);

public Q_SLOTS:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createPalette();
    void createButtons();
    void adopt(TItemRowItem *row);
    // Rows stacked from the box's top across its width; the box fills the
    // stage and grows with the rows.
    void layoutRows();
    void selectionChanged();
    void chooseColor(TDesignItem *first, QVariant *value);
    void chooseFont(TDesignItem *first, QVariant *value);

    int m_kind = -1;
    std::unique_ptr<TItemRowItem> m_template;
    TDsnStage *m_stage;
    TDsnInspector *m_inspector;
    TDsnSwitch *m_switch;
    TDsnRegister *m_register = nullptr;
    TItemsBoxItem *m_box;
    QList<TItemRowItem *> m_rows;
    QToolBar *m_bar = nullptr;
    QButtonGroup *m_group = nullptr;
    QToolButton *m_arrow = nullptr;
    QToolButton *m_itemButton = nullptr;
    QToolButton *m_upButton = nullptr;
    QToolButton *m_downButton = nullptr;
    QToolButton *m_deleteButton = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    bool m_layingOut = false;
    QUndoStack *m_undo;
    QAction *m_undoAction = nullptr;
    QAction *m_redoAction = nullptr;
};
