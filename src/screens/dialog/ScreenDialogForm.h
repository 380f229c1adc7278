#pragma once

#include "DialogProgram.h"

#include "ScreenWindow.h"

#include <QImage>
#include <memory>

class QPainter;
class TDialogPalette;
class TDialogWidgetItem;
class TLinDialog;

// TScreenDialogForm: the dialog screen designer. One DialogScreen box's page
// of dialog widgets, each drawn as dialog will draw its box; on closing the
// widgets go into the project file and, if the user agrees, their shell
// functions into the box's page.
class TScreenDialogForm : public TScreenWindow
{
    Q_OBJECT
public:
    static inline const QString Caption = QStringLiteral("Screen Dialog");

    TScreenDialogForm(TProjectForm *projectWindow, TMainFrame *mainFrame, const QString &boxName,
                      QWidget *parent = nullptr);
    ~TScreenDialogForm() override;

    // A designer for the box with its stored widgets, not yet shown.
    static TScreenDialogForm *OpenDialogScreen(const QString &boxName, TProjectForm *projectWindow,
                                               TMainFrame *mainFrame);

    TKind screenKind() const override { return TKind::DialogScreen; }
    void viewObjectList() override;
    bool WriteDialogSource();

    TDialogWidgetItem *widgetItem(const QString &name) const;
    QList<TDialogWidgetItem *> widgetItems() const;
    // The items editor for a menu, check list or radio list; false when cancelled.
    bool editItems(TDialogWidgetItem *item);

    void DsnStagePControlCreate(TDesignItem *object);
    void DsnStagePControlPasted(TDesignItem *object);
    void DsnStagePCoverDblClick(TDesignItem *object);
    void DsnInspector1BtnClick(const QList<TDesignItem *> &selection, const QString &property, QVariant *value);

protected:
    QString previewWidget() const override;
    QList<ScreenMatch::TDifference> designDifferences(const TTerminalScreen &screen) const override;
    bool writeScreenCode() override;
    void storeLayout(TProfileFile &file) const override;

private:
    void loadLayout();
    void adopt(TDialogWidgetItem *item);
    TDialogWidgetItem *addWidgetItem(TLinDialog *widget);
    // The text dialog over the widget's text; false on Cancel.
    bool editDialogText(TDialogWidgetItem *item, QStringList *lines);

    // The screen behind the widgets as dialog shows it: its colour, and the
    // back title of the widget a preview shows (the one selected, else the
    // first one the code calls).
    QString shownBackTitle() const;
    // The program the project's dialog screens call.
    TDialogProgram program() const;
    // The widget a preview shows first: the one selected, else the first
    // one the code calls.
    const TLinDialog *shownWidget() const;
    void paintScreen(QPainter *painter, const QRect &exposed);
    // The project now calls another program: every widget takes its look,
    // placement and greyed options, the screen its colours.
    void followProgram();
    void screenChanged();

    std::unique_ptr<TDialogPalette> m_palette;
    QImage m_screenLook;
    QString m_screenTitle; // the one m_screenLook shows
    QString m_shownTitle;
};
