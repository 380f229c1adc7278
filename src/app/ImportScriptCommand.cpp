// File > Import Script...: a shell script's dialog and whiptail calls become
// a dialog screen of a project beside the script, which then opens.
#include "MainWindow.h"

#include "Messages.h"
#include "ProjectFile.h"
#include "ProjectWindow.h"
#include "ScriptImport.h"
#include "Settings.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>

namespace {
const QString ImportCaption = QStringLiteral("Import Script");
const QString ProjectOpen = QStringLiteral("ERROR: Close the project window first: ");
}

void TWindowMainForm::ImportScriptMenuClick()
{
    QFileDialog dialog(this, ImportCaption);
    dialog.setObjectName(QStringLiteral("ImportScriptDialog"));
    dialog.setAccessibleName(ImportCaption);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("Shell scripts (*.sh)"), QStringLiteral("All files (*)")});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    importScript(dialog.selectedFiles().constFirst());
}

TProjectForm *TWindowMainForm::importScript(const QString &scriptPath)
{
    // The project beside the script, as opening it in text mode would name
    // it; an existing one gets one more box.
    const QString projectPath = ProjectFile::TextModeProjectPath(scriptPath);
    for (QMdiSubWindow *sub : m_mdi->subWindowList()) {
        auto *form = qobject_cast<TProjectForm *>(sub->widget());
        if (form && QFileInfo(form->projectPath()) == QFileInfo(projectPath)) {
            Messages::show(this, ProjectOpen + projectPath);
            return nullptr;
        }
    }
    TImportResult result;
    bool done = false;
    Messages::guarded(this, [&] {
        Messages::TWaitCursor wait;
        result = ScriptImport::ImportFile(scriptPath, projectPath, QString(), Settings::program().keys,
                                          Settings::readLinks());
        done = true;
    });
    if (!done)
        return nullptr;
    TProjectForm *form = openFile(projectPath);
    QMessageBox report(QMessageBox::Information, ImportCaption, result.reportLines().join(QLatin1Char('\n')),
                       QMessageBox::Ok, this);
    report.setObjectName(QStringLiteral("ImportReport"));
    report.setAccessibleName(ImportCaption);
    report.exec();
    return form;
}
