/*
 * Plugs the diagram into the application. install registers the diagram classes, has every
 * TProjectForm get a TDiagramEditor built over a TProjectFormHost, and sends the main window's
 * explorer request to objectExplorer. objectExplorer passes in the project of every project window
 * and keeps the main window's explorer flag in step with the explorer's life.
 */
#include "DiagramInstall.h"

#include "CodeExplorerFrm.h"
#include "DataUnit.h"
#include "DiagramClasses.h"
#include "DiagramEditor.h"
#include "ProjectFormHost.h"
#include "ProjectFrm.h"
#include "WindowMain.h"

#include <QMdiArea>

namespace DiagramInstall {

void install(TWindowMainForm &mainForm)
{
    DiagramClasses::registerClasses();
    DiagramHooks::setFactory([](TProjectForm &form) -> std::unique_ptr<TDiagramHooks> {
        // The editor takes ownership of the host built over the form.
        return std::make_unique<TDiagramEditor>(std::make_unique<TProjectFormHost>(form));
    });
    QObject::connect(&mainForm, &TWindowMainForm::objectExplorerRequested, &mainForm,
                     [&mainForm] { objectExplorer(mainForm); });
}

void objectExplorer(TWindowMainForm &mainForm)
{
    QList<const TProject *> projects;
    for (TProjectForm *form : mainForm.projectWindows())
        projects.append(&form->project());
    const bool wasOpen = TCodeExplorerForm::isOpen();
    const TDataUnit *data = TDataUnit::instance();
    TCodeExplorerForm::ObjectExplorerCommand(&mainForm, !mainForm.mdiArea()->subWindowList().isEmpty(), projects,
                                             data ? data->images() : QList<QIcon>());
    // Only an explorer opened by this very call gets the destroyed handler, so repeated calls
    // while it is open never connect a second one.
    if (wasOpen || !TCodeExplorerForm::isOpen())
        return;
    // The main window's flag follows the explorer's life.
    mainForm.setExplorerOpen(true);
    QObject::connect(TCodeExplorerForm::instance(), &QObject::destroyed, &mainForm,
                     [&mainForm] { mainForm.setExplorerOpen(false); });
}

} // namespace DiagramInstall
