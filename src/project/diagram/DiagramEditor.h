#pragma once

#include "DiagramHooks.h"
#include "DsnStage.h"
#include "ProjectEdit.h"
#include "ProjectModel.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class TDiagramHost;
class TDiagramPalette;
#include "DsnInspector.h"
class TDsnRegister;
class TDsnSwitch;

class TBoxItem;
class TLinkItem;

// The editor of a project's diagram page: the surface DsnStageP with the
// boxes and links of the project model, its design switch, register and
// inspector, and the project window's answers to the stage's queries.
// Boxes, links and pages change only through ProjectEdit.
class TDiagramEditor : public QObject, public TDiagramHooks
{
    Q_OBJECT

public:
    static inline const QString DeleteQuestion = QStringLiteral("Delete object ?");
    static inline const QString DeleteCaption = QStringLiteral("Project");
    static inline const QString InspectorCaption = QStringLiteral("Object Inspector");

    explicit TDiagramEditor(std::unique_ptr<TDiagramHost> host, QObject *parent = nullptr);
    ~TDiagramEditor() override;

    QWidget *widget() override;
    void reload() override;
    void refreshBox(const QString &name) override;
    void setDesignMode(bool on) override;
    void windowActivated() override;
    void createLink() override;
    void editLink() override;
    void deleteSelection() override;
    void cutSelection() override;
    void copySelection() override;
    void pasteSelection() override;
    void viewObjectList() override;
    QUndoStack *undoStack() override { return m_undo; }
    void markClean() override;

    TDiagramHost &host() const { return *m_host; }
    TDsnStage *stage() const { return m_stage; }
    TDsnInspector *inspector() const { return m_inspector; }
    TDsnSwitch *designSwitch() const { return m_switch; }
    bool linkEditMode() const { return m_linkEdit; }
    // The object last offered to the select check; null: the surface.
    TDesignItem *selectedObject() const { return m_selected; }
    TBoxItem *boxItem(const QString &name) const { return m_boxes.value(name); }
    TLinkItem *linkItem(const QString &name) const;

    void DsnStagePControlCreate(TDesignItem *object);
    void DsnStagePSelectQuery(TDesignItem *object, TDsnSelectAnswer *answer);
    void DsnStagePDeleteQuery(TDesignItem *object, bool *allow);
    void DsnStagePMoveQuery(TDesignItem *object, bool *allow);
    void DsnStagePCoverDblClick(TDesignItem *object);
    void DsnStagePClick(const QPointF &scenePos);
    void DsnInspector1BtnClick(const QList<TDesignItem *> &selection, const QString &property, QVariant *value);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setUpInspector();
    TBoxItem *addBoxItem(TMTableBox *model);
    TLinkItem *addLinkItem(TMTableLink *model);
    void connectLinkEnds(TLinkItem *link);
    // Link items follow the model's links: new ones made, gone ones removed,
    // the rest recomputed.
    void syncLinks();
    void clearItems();
    void removeLinkItem(TLinkItem *link);
    void paintLinks(QPainter *painter, const QRectF &sceneRect) const;
    void dragFinished();
    void showMessage(const QString &text);
    // Takes a box out of the project as deleting it does; the function returned puts it back.
    std::function<void()> takeOut(TDesignItem *item, bool added);
    // The source as it was before the box was made; false when it changed since.
    bool sourceBeforeCreation(const QString &box, const QStringList &now, QStringList *before) const;
    void settled();
    void watch(TBoxItem *item);
    bool confirm(const QString &text, const QString &caption);

    std::unique_ptr<TDiagramHost> m_host;
    std::unique_ptr<TDiagramPalette> m_palette;
    TDsnStage *m_stage;
    QPointer<TDsnInspector> m_inspector;
    TDsnSwitch *m_switch;
    TDsnRegister *m_register;
    QUndoStack *m_undo;
    QHash<QString, TBoxItem *> m_boxes;
    QHash<const TMTableBox *, TBoxItem *> m_boxByModel;
    QHash<const TMTableLink *, TLinkItem *> m_links;
    QPointer<TDesignItem> m_selected;
    bool m_linkEdit = false;
    QList<QPointer<TLinkItem>> m_liveLinks;
    // What making a box did to the source: undoing it takes it all back.
    struct TCreatedText {
        ProjectEdit::TLinesRemoved inserted;
        QStringList replaced;
    };
    QHash<QString, TCreatedText> m_createdText;
};
