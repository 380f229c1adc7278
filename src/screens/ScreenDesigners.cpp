#include "ScreenDesigners.h"

#include "ProjectModel.h"
#include "ProjectWindow.h"
#include "ScreenForm.h"

namespace ScreenDesigners {

namespace {

// Until the dialog screen designer exists: a window of its class and caption.
QWidget *dialogScreenStandIn(const TMTableBox &box)
{
    auto *window = new QWidget;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setObjectName(QStringLiteral("TScreenDialogForm"));
    window->setWindowTitle(box.name);
    window->setAccessibleName(QStringLiteral("Screen Dialog"));
    window->move(252, 120);
    window->resize(542, 484);
    return window;
}

} // namespace

QWidget *open(TProjectForm &projectWindow, TMainFrame *mainFrame, const QString &boxName)
{
    const TMTableBox *box = projectWindow.project().findBox(boxName);
    if (!box)
        return nullptr;
    switch (box->kind) {
    case TBoxKind::Screen:
        return TScreenForm::OpenScreen(boxName, &projectWindow, mainFrame);
    case TBoxKind::ScreenDialog:
        return dialogScreenStandIn(*box);
    default:
        return nullptr;
    }
}

} // namespace ScreenDesigners
