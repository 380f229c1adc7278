#pragma once

#include <QString>

class QWidget;
class TMainFrame;
class TProjectForm;

// Makes the designer of a project's box, for the main window, which may not
// know the designers themselves.
namespace ScreenDesigners {

// The designer of a Screen or DialogScreen box, not yet shown; null for a
// box of another kind or no box.
QWidget *open(TProjectForm &projectWindow, TMainFrame *mainFrame, const QString &boxName);

} // namespace ScreenDesigners
