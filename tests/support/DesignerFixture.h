#pragma once

#include "MainWindowFixture.h"
#include "MainFrame.h"
#include "ProjectModel.h"

#include <QPointF>
#include <QSize>
#include <QString>

class TDesignItem;
class TProjectForm;
class TScreenWindow;

// The main window with room for a screen designer, and the steps the
// designer tests share: a project with one box of a kind, its designer
// opened as a double-click does, a palette button placed on the page.
class TDesignerFixture : public TMainWindowFixture
{
public:
    TDesignerFixture();

    // A new project with one box of the kind, shown in its diagram.
    TProjectForm *newProject(const QString &name, TBoxKind kind);
    // The box's designer, from the event loop; its window takes the size.
    TScreenWindow *openDesigner(TProjectForm *form, const QString &box, const QSize &size);
    // The palette's button pressed, then a click at the page point; the
    // object selected after it (the new one), or null.
    TDesignItem *place(TScreenWindow *screen, TMainFrame::TPalette palette, const QString &button,
                       const QPointF &scenePos);
};
