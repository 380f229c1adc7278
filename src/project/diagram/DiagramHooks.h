#pragma once

#include <QString>

class QUndoStack;
class QWidget;

// What a project window asks of the editor of its diagram page. The project
// window owns one and shows its widget on the "FormEdit" page; the diagram
// editor reaches back through its TDiagramHost.
class TDiagramHooks
{
public:
    virtual ~TDiagramHooks() = default;

    virtual QWidget *widget() = 0;
    // Rebuild the diagram from the project model (after a load).
    virtual void reload() = 0;
    virtual void setDesignMode(bool on) = 0;
    // The window was created, shown or activated: palette on, link-edit mode off.
    virtual void windowActivated() = 0;
    virtual void createLink() = 0;
    virtual void editLink() = 0;
    virtual void deleteSelection() = 0;
    virtual void cutSelection() = 0;
    virtual void copySelection() = 0;
    virtual void pasteSelection() = 0;
    virtual void viewObjectList() = 0;
    // The diagram's steps; none when it keeps no history.
    virtual QUndoStack *undoStack() { return nullptr; }
    // The project was saved or read: the diagram as it is now is unmodified.
    virtual void markClean() {}
    // What the box shows beside its model changed (its code notes).
    virtual void refreshBox(const QString &name) { (void)name; }
};
