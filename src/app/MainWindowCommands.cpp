#include "MainWindow.h"

#include "About.h"
#include "ExternalPrograms.h"
#include "FindDialog.h"
#include "Messages.h"
#include "NewProjectDialog.h"
#include "OptionsDialog.h"
#include "PrintSource.h"
#include "ProjectWindow.h"
#include "ScreenWindow.h"
#include "AppPaths.h"
#include "TerminalDock.h"
#include "SendFileToFtp.h"
#include "Settings.h"
#include "SharedResources.h"
#include "SourceEditor.h"

#include <Qsci/qscilexer.h>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>

// ---- commands: File --------------------------------------------------------

void TWindowMainForm::Nowyraport1Click()
{
    QString name;
    {
        TNowyRaportForm dialog(this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        name = dialog.projectName();
    }
    if (name.isEmpty()) {
        Messages::show(this, Messages::EmptyName);
        return;
    }
    openProjectWindow(TNowyRaportForm::projectFileName(name), TOpenMode::Project);
}

void TWindowMainForm::Otwrz1Click()
{
    QFileDialog *dialog = TDataUnit::instance()->openDialog();
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return;
    const QString path = dialog->selectedFiles().constFirst();
    if (!path.isEmpty())
        openFile(path);
}

void TWindowMainForm::CloseWindowMenuClick()
{
    QMdiSubWindow *sub = m_mdi->currentSubWindow();
    if (!sub)
        return;
    if (auto *form = activeProjectForm()) {
        form->saveProject();
        sub->close();
    } else if (activeScreenWindow()) {
        sub->close();
    }
}

void TWindowMainForm::WriteReportMenuClick()
{
    if (auto *form = activeProjectForm())
        form->saveProject();
    else if (auto *screen = activeScreenWindow())
        screen->saveScreen();
}

void TWindowMainForm::WriteReportAsMenuClick()
{
    auto *form = activeProjectForm();
    if (!form)
        return;
    QFileDialog *dialog = TDataUnit::instance()->projectSaveDialog();
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return;
    const QString path = dialog->selectedFiles().constFirst();
    if (!path.isEmpty())
        form->saveProjectAs(path);
}

QString TWindowMainForm::askTextFile()
{
    QFileDialog *dialog = TDataUnit::instance()->textSaveDialog();
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return QString();
    return dialog->selectedFiles().constFirst();
}

void TWindowMainForm::WriteTextFileMenuClick()
{
    auto *form = activeProjectForm();
    if (!form)
        return;
    const QString path = askTextFile();
    if (!path.isEmpty())
        form->savePageText(path);
}

void TWindowMainForm::WriteTextFileAsMenuClick()
{
    WriteTextFileMenuClick();
}

void TWindowMainForm::WriteUNIXFileMenuClick()
{
    auto *form = activeProjectForm();
    if (!form)
        return;
    const QString path = askTextFile();
    if (!path.isEmpty())
        form->writeUnixFile(path);
}

void TWindowMainForm::Zakocz1Click()
{
    close();
}

// ---- commands: Edit --------------------------------------------------------

void TWindowMainForm::UndoMenuClick()
{
    if (auto *form = activeProjectForm()) {
        if (TSourceEditor *e = form->activePageEditor())
            e->undo();
    }
}

void TWindowMainForm::CutMenuClick()
{
    routeEditCommand(TEditCommand::Cut);
}

void TWindowMainForm::CopyMenuClick()
{
    routeEditCommand(TEditCommand::Copy);
}

void TWindowMainForm::PasteMenuClick()
{
    routeEditCommand(TEditCommand::Paste);
}

void TWindowMainForm::DeleteMenuClick()
{
    routeEditCommand(TEditCommand::Delete);
}

void TWindowMainForm::routeEditCommand(TEditCommand command)
{
    struct TRoute {
        void (TScreenWindow::*screen)();
        void (TDiagramHooks::*diagram)();
        void (QsciScintilla::*editor)();
    };
    // Delete has no editor row: on a project window it is always the diagram's selection.
    static const TRoute routes[] = {
        {&TScreenWindow::cutSelection, &TDiagramHooks::cutSelection, &QsciScintilla::cut},
        {&TScreenWindow::copySelection, &TDiagramHooks::copySelection, &QsciScintilla::copy},
        {&TScreenWindow::pasteSelection, &TDiagramHooks::pasteSelection, &QsciScintilla::paste},
        {&TScreenWindow::deleteSelection, &TDiagramHooks::deleteSelection, nullptr},
    };
    const TRoute &route = routes[int(command)];
    if (TScreenWindow *screen = activeScreenWindow()) {
        (screen->*route.screen)();
        return;
    }
    TProjectForm *form = activeProjectForm();
    if (!form)
        return;
    if (form->diagramPageShown() || !route.editor) {
        if (TDiagramHooks *diagram = form->diagram())
            (diagram->*route.diagram)();
    } else if (TSourceEditor *e = form->activePageEditor()) {
        (e->*route.editor)();
    }
}

void TWindowMainForm::FindMenuClick()
{
    auto *form = activeProjectForm();
    if (!form || !form->sourcePageShown())
        return;
    TFindDialog *dialog = TDataUnit::instance()->findDialog();
    if (dialog->exec() != QDialog::Accepted)
        return;
    const QString text = dialog->findText();
    if (!text.isEmpty())
        form->findText(text);
}

// ---- commands: Project -----------------------------------------------------

void TWindowMainForm::ToggleMenuClick()
{
    if (auto *screen = activeScreenWindow()) {
        screen->setDesignMode(true);
    } else if (auto *form = activeProjectForm()) {
        // From the project source page too: F12 always brings the diagram.
        form->showPage(ProjectNames::DiagramPage);
        form->setDesignMode(true);
    }
}

void TWindowMainForm::ReloadProjectMenuClick()
{
    Messages::show(this, Messages::NotImplemented);
}

void TWindowMainForm::ViewObjectList1Click()
{
    if (auto *screen = activeScreenWindow())
        screen->viewObjectList();
    else if (auto *form = activeProjectForm(); form && form->diagram())
        form->diagram()->viewObjectList();
}

void TWindowMainForm::ObjectExplorer1Click()
{
    if (!m_mdi->subWindowList().isEmpty())
        Q_EMIT objectExplorerRequested();
}

void TWindowMainForm::GenerateTextMenuClick()
{
    auto *form = activeProjectForm();
    if (!form)
        return;
    form->setDesignMode(false);
    QFileDialog *dialog = TDataUnit::instance()->folderDialog();
    if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
        form->generateTextFiles(dialog->selectedFiles().constFirst() + QLatin1Char('/'));
    form->setDesignMode(true);
}

void TWindowMainForm::SendReportToFTPServer1Click()
{
    if (auto *form = activeProjectForm())
        sendFileToFtpServer(*form);
}

void TWindowMainForm::sendFileToFtpServer(TProjectForm &form)
{
    const QString path = askTextFile();
    if (path.isEmpty())
        return;
    const TLineBuffer &source = form.project().source();
    beginProgress(source.count());
    FtpCommand::SendFileToFtp(this, source, path, [this](int position, int maximum, const QString &) {
        setProgress(position, maximum);
    });
    endProgress();
}

void TWindowMainForm::RunReport1Click()
{
    if (auto *form = activeProjectForm())
        form->runScript();
}

void TWindowMainForm::PreviewScreenMenuClick()
{
    if (auto *screen = activeScreenWindow())
        screen->previewScreen();
}

void TWindowMainForm::assignF9(bool screenDesigner)
{
    auto *preview = findChild<QAction *>(QStringLiteral("PreviewScreenMenu"));
    auto *generate = findChild<QAction *>(QStringLiteral("GenerateTextMenu"));
    if (!preview || !generate)
        return;
    const QKeySequence f9(Qt::Key_F9);
    preview->setEnabled(screenDesigner);
    preview->setShortcut(screenDesigner ? f9 : QKeySequence());
    generate->setShortcut(screenDesigner ? QKeySequence() : f9);
}

TTerminalDock *TWindowMainForm::terminalDock()
{
    if (!m_terminalDock) {
        m_terminalDock = new TTerminalDock(this);
        addDockWidget(Qt::BottomDockWidgetArea, m_terminalDock);
    }
    return m_terminalDock;
}

void TWindowMainForm::CompileScript1Click()
{
    Messages::show(this, Messages::NotImplemented);
}

void TWindowMainForm::PrintSourceMenuClick()
{
    auto *form = activeProjectForm();
    if (form && form->sourcePageShown())
        printSource(*form);
}

void TWindowMainForm::printSource(TProjectForm &form)
{
    // Printed with the font and colour the source editor shows.
    const TSourceEditor *editor = form.activePageEditor();
    QFont font = editor ? editor->font() : QFont();
    QColor color = Qt::black;
    if (editor && editor->lexer()) {
        font = editor->lexer()->font(0);
        color = editor->lexer()->color(0);
    }
    PrintCommand::PrintSource(this, form.project().source(), font, color);
}

void TWindowMainForm::Ustawienia1Click()
{
    setupCommand();
}

void TWindowMainForm::Setup2Click()
{
    setupCommand();
}

void TWindowMainForm::Setup1Click()
{
    m_optionsPageHint = QStringLiteral("Ed");
    setupCommand();
}

void TWindowMainForm::setupCommand()
{
    bool accepted = false;
    {
        TEnvirForm dialog(this);
        if (m_optionsPageHint == QLatin1String("Ed"))
            dialog.setCurrentPage(TEnvirForm::SyntaxColorsPage);
        accepted = dialog.exec() == QDialog::Accepted;
    }
    if (!accepted)
        return;
    Messages::guarded(this, [] { Settings::LoadStartupSettings(Settings::program()); });
    applyStoredPlacement();
    for (TProjectForm *form : projectWindows())
        form->applyEditorSettings();
}

void TWindowMainForm::EditLink1Click()
{
    auto *form = activeProjectForm();
    if (form && form->diagramPageShown() && form->diagram())
        form->diagram()->editLink();
}

void TWindowMainForm::CreateLink2Click()
{
    auto *form = activeProjectForm();
    if (form && form->diagramPageShown() && form->diagram())
        form->diagram()->createLink();
}

// ---- commands: Window, Tools, Help -----------------------------------------

void TWindowMainForm::WindowCascadeMenuClick()
{
    m_mdi->cascadeSubWindows();
}

void TWindowMainForm::WindowTileHorizontalMenuClick()
{
    tile(Qt::Horizontal);
}

void TWindowMainForm::WindowTileVerticalMenuClick()
{
    tile(Qt::Vertical);
}

void TWindowMainForm::TextEditorMenuClick()
{
    if (!ExternalPrograms::start(Settings::readEditProgram()))
        Messages::show(this, Messages::CannotOpenEditor);
}

void TWindowMainForm::TerminalEmulatorMenuClick()
{
    if (Settings::readRunEmbedded()) {
        // An interactive shell in the folder Run Script runs in.
        const QString shell = qEnvironmentVariable("SHELL", QStringLiteral("sh"));
        terminalDock()->runProgram(QStringLiteral("Terminal: ") + shell, shell, {QStringLiteral("-i")},
                                   AppPaths::appDir());
        return;
    }
    if (!ExternalPrograms::start(Settings::readTelnetProgram()))
        Messages::show(this, Messages::CannotOpenTelnet);
}

void TWindowMainForm::Oprogramie1Click()
{
    TAboutForm about(this);
    about.exec();
}

void TWindowMainForm::SaveButtonClick()
{
    // The Save tool button carries no action.
}

void TWindowMainForm::IndexMenuClick()
{
    // The help index carries no action.
}
