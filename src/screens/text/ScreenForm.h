#pragma once

#include "AnsiCodes.h"
#include "DsnStage.h"
#include "ScreenWindow.h"

#include <QPointer>
#include <memory>

class QAction;
class TScreenElementItem;
class TScreenPalette;

// TScreenForm: the text screen designer. One Screen box's page of labels and
// read fields on a terminal-like surface; on closing the layout goes into
// the project file and, if the user agrees, the screen's shell function into
// the box's page.
class TScreenForm : public TScreenWindow
{
    Q_OBJECT
public:
    static inline const QString Caption = QStringLiteral("Screen");

    TScreenForm(TProjectForm *projectWindow, TMainFrame *mainFrame, const QString &boxName, QWidget *parent = nullptr);
    ~TScreenForm() override;

    // A designer for the box with its stored layout, not yet shown.
    static TScreenForm *OpenScreen(const QString &boxName, TProjectForm *projectWindow, TMainFrame *mainFrame);

    TKind screenKind() const override { return TKind::TextScreen; }
    void viewObjectList() override;
    void windowActivated() override;
    // Generates the screen's function into the box's page.
    bool WriteScreenSource();

    TScreenElementItem *elementItem(const QString &name) const;
    QList<TScreenElementItem *> elementItems() const;
    TScreenPalette *palette() const { return m_palette.get(); }
    QAction *gridAction() const { return m_gridAction; }
    QAction *snapAction() const { return m_snapAction; }
    QAction *clearScreenAction() const { return m_clearAction; }
    QAction *checkSizeAction() const { return m_sizeAction; }

    void DsnStagePControlCreate(TDesignItem *object);
    void DsnStagePControlPasted(TDesignItem *object);
    void DsnStagePMoveQuery(TDesignItem *object, bool *allow);
    void DsnStagePCoverDblClick(TDesignItem *object);
    void DsnInspector1BtnClick(const QList<TDesignItem *> &selection, const QString &property, QVariant *value);

protected:
    bool writeScreenCode() override;
    void storeLayout(TProfileFile &file) const override;

private:
    void createToolBar();
    void loadLayout();
    // The item joins the page model and the window's bookkeeping.
    void adopt(TScreenElementItem *item);
    TScreenElementItem *addElementItem(TmText *element);
    void editElementText(TScreenElementItem *item);
    void chooseFont(TDesignItem *first, QVariant *value);
    void chooseAttribute(TDesignItem *first, QVariant *value);

    TAnsiCodes m_codes;
    std::unique_ptr<TScreenPalette> m_palette;
    QAction *m_gridAction = nullptr;
    QAction *m_snapAction = nullptr;
    QAction *m_clearAction = nullptr;
    QAction *m_sizeAction = nullptr;
};
