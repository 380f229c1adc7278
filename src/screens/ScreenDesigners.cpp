/*
 * Finds the named box in the project and opens the designer that matches its kind: a Screen box
 * gets the screen designer, a ScreenDialog box the dialog designer. An unknown name or any other
 * kind gives null.
 */
#include "ScreenDesigners.h"

#include "ProjectModel.h"
#include "ProjectWindow.h"
#include "ScreenDialogForm.h"
#include "ScreenForm.h"

namespace ScreenDesigners {

QWidget *open(TProjectForm &projectWindow, TMainFrame *mainFrame, const QString &boxName)
{
    const TMTableBox *box = projectWindow.project().findBox(boxName);
    if (!box)
        return nullptr;
    switch (box->kind) {
    case TBoxKind::Screen:
        return TScreenForm::OpenScreen(boxName, &projectWindow, mainFrame);
    case TBoxKind::ScreenDialog:
        return TScreenDialogForm::OpenDialogScreen(boxName, &projectWindow, mainFrame);
    default:
        return nullptr;
    }
}

} // namespace ScreenDesigners
