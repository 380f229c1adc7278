#pragma once

#include <QString>
#include <QStringList>

class QMenu;
class QWidget;
class TProject;

// What the diagram editor needs of the project window it works for and of
// the main window around it. The project window supplies the real one; tests
// supply their own.
class TDiagramHost
{
public:
    virtual ~TDiagramHost() = default;

    virtual TProject &project() = 0;
    // The project window: owner of the inspector and parent of message boxes.
    virtual QWidget *window() = 0;
    virtual QString projectPath() const = 0;
    // Tabs and editors follow the model's pages.
    virtual void syncPages() = 0;
    virtual void showPage(const QString &pageName) = 0;
    virtual void setModified() = 0;
    // The diagram's steps were undone back to the saved state: the project
    // is unmodified again unless something besides the diagram changed.
    virtual void diagramUnmodified() {}
    virtual void gotoFunction(const QString &title) = 0;
    // Shows a window as a child of the main window.
    virtual void showChildWindow(QWidget *window) = 0;
    // The designer of a Screen or DialogScreen box: the open one brought to
    // the front, else a new one.
    virtual void openDesigner(const QString &boxName) = 0;
    // "TScreenPP", "TScreenDialogPP", "TFunctionPP", or empty for the arrow.
    virtual QString pressedPaletteClass() const = 0;
    virtual void releasePalette() = 0;
    // Runs "Object Explorer" again when the explorer is open.
    virtual void refreshExplorer() = 0;
    // The text dialog captioned "Text" over the lines; false on Cancel.
    virtual bool editText(QStringList *lines) = 0;
    // The diagram's context menu, if any.
    virtual QMenu *popupMenu() { return nullptr; }
};
