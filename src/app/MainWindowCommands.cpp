/*
 * Runs the main window's File, Edit, Project, Window, Tools and Help commands, each one acting on
 * whichever MDI sub window is active, a project form or a screen designer, and doing nothing when
 * neither applies. File pickers and the find dialog are shared objects taken from
 * TDataUnit::instance() rather than built per call. The undo history dock and the terminal dock
 * are created on first use and kept in m_undoHistory and m_terminalDock. Uploads bundle the
 * project script first, drive the progress bar while sending, and report success in the status bar
 * when the upload window signals that it finished.
 */
#include "MainWindow.h"

#include "About.h"
#include "ExternalPrograms.h"
#include "FindDialog.h"
#include "Messages.h"
#include "NewProjectDialog.h"
#include "OptionsDialog.h"
#include "PrintSource.h"
#include "ProjectOptionsDialog.h"
#include "ProjectWindow.h"
#include "ScreenWindow.h"
#include "DsnInspector.h"
#include "EditorLineBuffer.h"
#include "FtpProgressWindow.h"
#include "FtpSettings.h"
#include "KrvError.h"
#include "ScriptBundle.h"
#include "SourcePrintJob.h"
#include "ScriptCheckCommand.h"
#include "AppPaths.h"
#include "DialogCode.h"
#include "HandEditDialog.h"
#include "DialogLayout.h"
#include "ScreenPage.h"
#include "TerminalDock.h"
#include "SendFileToFtp.h"
#include "SftpSettings.h"
#include "Settings.h"
#include "SharedResources.h"
#include "SourceEditor.h"

#include <Qsci/qscilexer.h>
#include <QFileDialog>
#include <QDir>
#include <QFileInfo>
#include <QDockWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QUndoGroup>
#include <QUndoView>
#include <QMdiArea>
#include <QMdiSubWindow>

// ---- commands: File --------------------------------------------------------

void TWindowMainForm::Nowyraport1Click()
{
    QString name;
    {
        // The dialog sits in its own block so it is destroyed before the project window opens;
        // only the chosen name is kept.
        TNowyRaportForm dialog(this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        name = dialog.projectName();
    }
    // An accepted dialog can still return an empty name, which is refused here rather than turned
    // into a file name.
    if (name.isEmpty()) {
        Messages::show(this, Messages::EmptyName);
        return;
    }
    openProjectWindow(TNowyRaportForm::projectFileName(name), TOpenMode::Project);
}

void TWindowMainForm::Otwrz1Click()
{
    // The dialog is shared and is not deleted here; only the first selected file is opened.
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
    // A project form wins over a screen window; any other kind of sub window is left open.
    if (auto *form = activeProjectForm()) {
        // A failed save keeps the window open with its edits.
        if (form->saveProject())
            sub->close();
    } else if (activeScreenWindow()) {
        // A screen window is closed with no save step in this method.
        sub->close();
    }
}

void TWindowMainForm::WriteReportMenuClick()
{
    // Saves the project when one is active, otherwise the screen; with neither active nothing
    // happens.
    if (auto *form = activeProjectForm())
        form->saveProject();
    else if (auto *screen = activeScreenWindow())
        screen->saveScreen();
}

void TWindowMainForm::WriteReportAsMenuClick()
{
    // Save As applies only to projects; a screen designer has no Save As here.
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
    // Returns an empty string on cancel, and every caller treats an empty path as a cancel.
    QFileDialog *dialog = TDataUnit::instance()->textSaveDialog();
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return QString();
    return dialog->selectedFiles().constFirst();
}

void TWindowMainForm::WriteTextFileMenuClick()
{
    // The diagram page has no text to save.
    auto *form = activeProjectForm();
    if (!form || !form->activePageEditor())
        return;
    const QString path = askTextFile();
    if (!path.isEmpty())
        form->savePageText(path);
}

void TWindowMainForm::WriteTextFileAsMenuClick()
{
    // Identical to Write Text File, which already asks for a path on every call.
    WriteTextFileMenuClick();
}

void TWindowMainForm::WriteUNIXFileMenuClick()
{
    // Unlike Write Text File, this needs no source page to be shown.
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
    // A shown source editor keeps its own undo stack; otherwise the undo group undoes on whichever
    // stack it has active.
    if (TSourceEditor *e = activeSourceEditor())
        e->undo();
    else
        m_undoGroup->undo();
}

void TWindowMainForm::RedoMenuClick()
{
    if (TSourceEditor *e = activeSourceEditor())
        e->redo();
    else
        m_undoGroup->redo();
}

void TWindowMainForm::UndoHistoryMenuClick()
{
    // Built once and kept; later calls only show the dock and bring it to the front.
    if (!m_undoHistory) {
        m_undoHistory = new QDockWidget(QStringLiteral("Undo History"), this);
        m_undoHistory->setObjectName(QStringLiteral("UndoHistory"));
        m_undoHistory->setAccessibleName(QStringLiteral("Undo History"));
        // The view follows the undo group, so it lists the active stack's steps.
        auto *view = new QUndoView(m_undoGroup, m_undoHistory);
        view->setObjectName(QStringLiteral("UndoHistoryView"));
        view->setAccessibleName(QStringLiteral("Undo steps"));
        // This label names the first row, the state before any step.
        view->setEmptyLabel(QStringLiteral("<opened>"));
        m_undoHistory->setWidget(view);
        addDockWidget(Qt::RightDockWidgetArea, m_undoHistory);
    }
    m_undoHistory->show();
    m_undoHistory->raise();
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
    // One member pointer per target kind, so a single row serves a screen, a diagram or an editor.
    struct TRoute {
        void (TScreenWindow::*screen)();
        void (TDiagramHooks::*diagram)();
        void (QsciScintilla::*editor)();
    };
    // On a source page each acts on the editor shown, never on the hidden diagram.
    static const TRoute routes[] = {
        {&TScreenWindow::cutSelection, &TDiagramHooks::cutSelection, &QsciScintilla::cut},
        {&TScreenWindow::copySelection, &TDiagramHooks::copySelection, &QsciScintilla::copy},
        {&TScreenWindow::pasteSelection, &TDiagramHooks::pasteSelection, &QsciScintilla::paste},
        {&TScreenWindow::deleteSelection, &TDiagramHooks::deleteSelection, &QsciScintilla::removeSelectedText},
    };
    // The rows go Cut, Copy, Paste, Delete, and the index requires the enum to count from 0 in
    // that same order, e.g. Paste at 2 picks the third row.
    const TRoute &route = routes[int(command)];
    // A screen designer takes the command before any project form is checked.
    if (TScreenWindow *screen = activeScreenWindow()) {
        (screen->*route.screen)();
        return;
    }
    TProjectForm *form = activeProjectForm();
    if (!form)
        return;
    // The diagram can be missing, and in that case the command does nothing.
    if (form->diagramPageShown()) {
        if (TDiagramHooks *diagram = form->diagram())
            (diagram->*route.diagram)();
    } else if (TSourceEditor *e = form->activePageEditor()) {
        (e->*route.editor)();
    }
}

void TWindowMainForm::FindMenuClick()
{
    // Any source page: the one shown is searched.
    auto *form = activeProjectForm();
    if (!form || !form->activePageEditor())
        return;
    TFindDialog *dialog = TDataUnit::instance()->findDialog();
    // The dialog is shared; cancel or an empty search text searches nothing.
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
        // Only turns design mode on; a second press does not switch it off.
        screen->setDesignMode(true);
    } else if (auto *form = activeProjectForm()) {
        // From the project source page too: F12 always brings the diagram.
        form->showPage(ProjectNames::DiagramPage);
        form->setDesignMode(true);
    }
}

void TWindowMainForm::ReloadProjectMenuClick()
{
    // The command only tells the user it is not available.
    Messages::show(this, Messages::NotImplemented);
}

void TWindowMainForm::ViewObjectList1Click()
{
    if (auto *screen = activeScreenWindow()) {
        screen->viewObjectList();
    } else if (auto *form = activeProjectForm(); form && form->diagram()) {
        // The object chosen becomes the diagram's selection: the diagram is shown.
        form->showPage(ProjectNames::DiagramPage);
        form->diagram()->viewObjectList();
    }
}

void TWindowMainForm::ObjectExplorer1Click()
{
    // With no sub windows open the request is not emitted; its receivers do the actual work.
    if (!m_mdi->subWindowList().isEmpty())
        Q_EMIT objectExplorerRequested();
}

void TWindowMainForm::GenerateTextMenuClick()
{
    auto *form = activeProjectForm();
    if (!form)
        return;
    // Design mode is off while the files are written and back on afterwards, even when the folder
    // dialog is cancelled.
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
    // The path is asked before bundling, so a cancel costs no bundling work.
    const QString path = askTextFile();
    if (path.isEmpty())
        return;
    // The main script alone would include pages the server does not have.
    QStringList script;
    try {
        // Bundling can throw TKrvError; its message is shown and nothing is sent.
        script = ScriptBundle::Bundle(form.project());
    } catch (const TKrvError &e) {
        Messages::show(this, e.message());
        return;
    }
    // The range starts at the line count, e.g. 250 lines gives 0 to 250, and the callback may
    // change the maximum.
    beginProgress(int(script.size()));
    TFTPForm *upload = FtpCommand::SendFileToFtp(this, script, path, [this](int position, int maximum, const QString &) {
        setProgress(position, maximum);
    });
    // The progress bar is cleared whether or not an upload window was made.
    endProgress();
    // A null result means the send did not start, so there is nothing to watch.
    if (!upload)
        return;
    connect(upload, &TFTPForm::uploadFinished, this, [this, path, upload](bool ok, const QString &) {
        if (!ok)
            return;
        // The window title tells an SFTP upload apart from an FTP one, and each names its
        // destination differently.
        if (upload->windowTitle() == TFTPForm::SftpCaption) {
            showStatusMessage(QStringLiteral("Sent %1 to %2:%3, %4 bytes")
                                  .arg(QFileInfo(path).fileName(),
                                       SftpSettings::destination(upload->sftpUpload().settings()),
                                       upload->sftpUpload().remotePath())
                                  .arg(QFileInfo(path).size()));
            return;
        }
        // FTP host and folder are read when the upload finishes, not when it started.
        const TFtpSettings ftp = FtpSettings::read();
        showStatusMessage(QStringLiteral("Sent %1 to %2:%3, %4 bytes")
                              .arg(QFileInfo(path).fileName(), ftp.host, ftp.remoteDirectory)
                              .arg(QFileInfo(path).size()));
    });
}

void TWindowMainForm::SaveSingleScriptMenuClick()
{
    auto *form = activeProjectForm();
    if (!form)
        return;
    const QString path = askTextFile();
    if (!path.isEmpty())
        form->saveSingleScript(path);
}

void TWindowMainForm::RunReport1Click()
{
    if (auto *form = activeProjectForm())
        form->runScript();
}

void TWindowMainForm::RunOnHostMenuClick()
{
    if (auto *form = activeProjectForm())
        runOnHost(*form);
}

void TWindowMainForm::runOnHost(TProjectForm &form)
{
    TSftpSettings sftp;
    QStringList script;
    // Either read or the bundling may throw; any failure stops before anything is sent.
    try {
        sftp = SftpSettings::read();
        script = ScriptBundle::Bundle(form.project());
    } catch (const TKrvError &e) {
        Messages::show(this, e.message());
        return;
    }
    // Without a host there is nowhere to run, so this is checked before a temporary folder is
    // made.
    if (sftp.host.isEmpty()) {
        Messages::show(this, QStringLiteral("Run on Host needs a host: set it in Project > Setup, SFTP."));
        return;
    }
    // The local copy lives until the send ended.
    auto folder = std::make_shared<QTemporaryDir>();
    if (!folder->isValid()) {
        Messages::show(this, QStringLiteral("Cannot make a temporary folder: ") + folder->errorString());
        return;
    }
    // Only the last suffix is dropped, e.g. report.v2.prj gives report.v2.sh; a project with no
    // path gives script.sh.
    QString base = QFileInfo(form.projectPath()).completeBaseName();
    if (base.isEmpty())
        base = QStringLiteral("script");
    const QString path = folder->filePath(base + QStringLiteral(".sh"));
    beginProgress(int(script.size()));
    TFTPForm *upload = FtpCommand::SendFileBySftp(this, script, path, [this](int position, int maximum, const QString &) {
        setProgress(position, maximum);
    });
    endProgress();
    if (!upload)
        return;
    // After a successful upload the script is run on the host over ssh in the terminal dock, from
    // the home folder.
    connect(upload, &TFTPForm::uploadFinished, this, [this, folder, upload](bool ok, const QString &) {
        if (!ok)
            return;
        const TSftpSettings settings = upload->sftpUpload().settings();
        const QString remote = upload->sftpUpload().remotePath();
        terminalDock()->runProgram(QStringLiteral("Run on Host: %1:%2").arg(SftpSettings::destination(settings), remote),
                                   QStringLiteral("ssh"), SftpSettings::sshRunArguments(settings, remote),
                                   QDir::homePath());
    });
}

void TWindowMainForm::PreviewScreenMenuClick()
{
    if (auto *screen = activeScreenWindow())
        screen->previewScreen();
}

void TWindowMainForm::assignF9(bool screenDesigner)
{
    // The actions are found by object name; if either is missing, neither shortcut changes.
    auto *preview = findChild<QAction *>(QStringLiteral("PreviewScreenMenu"));
    auto *generate = findChild<QAction *>(QStringLiteral("GenerateTextMenu"));
    if (!preview || !generate)
        return;
    const QKeySequence f9(Qt::Key_F9);
    // F9 previews in a screen designer and generates text otherwise, and Preview is disabled
    // outside the designer.
    preview->setEnabled(screenDesigner);
    preview->setShortcut(screenDesigner ? f9 : QKeySequence());
    generate->setShortcut(screenDesigner ? QKeySequence() : f9);
}

TTerminalDock *TWindowMainForm::terminalDock()
{
    // The dock is made on first use and reused after that.
    if (!m_terminalDock) {
        m_terminalDock = new TTerminalDock(this);
        addDockWidget(Qt::BottomDockWidgetArea, m_terminalDock);
    }
    return m_terminalDock;
}

void TWindowMainForm::CompileScript1Click()
{
    if (auto *form = activeProjectForm())
        m_scriptCheck->run(form);
}

void TWindowMainForm::PrintSourceMenuClick()
{
    // Any source page: the one shown is printed.
    auto *form = activeProjectForm();
    if (form && form->activePageEditor())
        printSource(*form);
}

void TWindowMainForm::printSource(TProjectForm &form)
{
    // Printed with the font and colour the source editor shows.
    const TSourceEditor *editor = form.activePageEditor();
    // Default font and black are used when no editor is shown; a lexer's style 0 font and colour
    // override both.
    QFont font = editor ? editor->font() : QFont();
    QColor color = Qt::black;
    if (editor && editor->lexer()) {
        font = editor->lexer()->font(0);
        color = editor->lexer()->color(0);
    }
    // Without a page buffer nothing is printed, even though a font was already chosen.
    const TEditorLineBuffer *page = form.activePageBuffer();
    if (!page)
        return;
    // The tab caption is copied now, because the tab shown may change before printing ends.
    const QString caption = form.pageControl()->tabText(form.pageControl()->currentIndex());
    if (TSourcePrintJob *job = PrintCommand::PrintSource(this, *page, font, color)) {
        connect(job, &TSourcePrintJob::finished, this, [this, caption](bool ok, const QString &, bool cancelled) {
            // A failed or cancelled print leaves the status bar unchanged.
            if (ok && !cancelled)
                showStatusMessage(QStringLiteral("Printed ") + caption);
        });
    }
}

void TWindowMainForm::Ustawienia1Click()
{
    setupCommand();
}

void TWindowMainForm::ProjectOptionsMenuClick()
{
    auto *form = activeProjectForm();
    if (!form)
        return;
    TProject &project = form->project();
    QString chosen;
    {
        // Scoped so the dialog is gone before any code is rebuilt.
        TProjectOptionsForm dialog(project.dialogProgram, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        chosen = dialog.dialogProgram();
    }
    // Choosing the program already set rebuilds nothing.
    if (chosen == project.dialogProgram)
        return;
    form->setDialogProgram(chosen);
    // Every dialog screen's code is rebuilt from its stored layout; an open
    // designer writes its own again when it closes.
    QStringList problems;
    const TKeyWords &keys = Settings::program().keys;
    for (const auto &box : project.boxes()) {
        // Only dialog screens whose page exists in the project are rebuilt.
        if (box->kind != TBoxKind::ScreenDialog || !project.findPage(box->name + ProjectNames::PageSuffix))
            continue;
        TmPage page;
        try {
            // A layout that cannot be read is recorded and skipped, and the loop goes on with the
            // next box.
            DialogLayout::ReadBoxLayout(project.storedFile(), box->kind, box->name, page);
        } catch (const TKrvError &e) {
            problems << e.message();
            continue;
        }
        // Code edited by hand is the user's to give up, box by box.
        ScriptAssembly::TSourceUpdate update;
        // Each box gets its own chooser, so the user decides about hand edits one box at a time.
        update.choose = THandEditDialog::chooser(this, box->name);
        problems += DialogCode::WriteDialogSource(project, box->name, page, keys, &update);
    }
    // Code states are refreshed once after all boxes are done; every problem is then shown in one
    // box, one per line.
    form->refreshCodeStates();
    if (!problems.isEmpty())
        Messages::show(this, problems.join(QLatin1Char('\n')));
}

void TWindowMainForm::Setup2Click()
{
    setupCommand();
}

void TWindowMainForm::Setup1Click()
{
    // The hint makes the options dialog open on its syntax colours page.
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
    // The dialog has no placement fields: the window stays where the user put it.
    Messages::guarded(this, [] { Settings::LoadStartupSettings(Settings::program()); });
    TDataUnit::instance()->loadCompletionList();
    for (TProjectForm *form : projectWindows())
        form->applyEditorSettings();
}

void TWindowMainForm::EditLink1Click()
{
    auto *form = activeProjectForm();
    // Links are edited only while the diagram page is the one shown.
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
    // Horizontal and vertical tiling share one helper.
    tile(Qt::Horizontal);
}

void TWindowMainForm::WindowTileVerticalMenuClick()
{
    tile(Qt::Vertical);
}

void TWindowMainForm::ObjectInspectorMenuClick()
{
    // The inspector of the active designer or diagram, wherever it was left.
    TDsnInspector *inspector = TDsnInspector::current();
    if (!inspector)
        return;
    inspector->show();
    inspector->raise();
    inspector->activateWindow();
}

void TWindowMainForm::TextEditorMenuClick()
{
    // A false return from the start call is reported as a failure to open the editor.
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
    // With embedded running off, the configured external program is started instead.
    if (!ExternalPrograms::start(Settings::readTelnetProgram()))
        Messages::show(this, Messages::CannotOpenTelnet);
}

void TWindowMainForm::Oprogramie1Click()
{
    // Modal: the main window waits until the About box closes.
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
