#pragma once

#include "MainFrame.h"
#include "ProjectFile.h"

#include <QKeySequence>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>

class QAbstractButton;
class QActionGroup;
class QDockWidget;
class QUndoGroup;
class QUndoStack;
class QButtonGroup;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QProgressBar;
class QTimer;
class QToolBar;
class TDiagramHooks;
class TProjectForm;
class TScreenWindow;
class TScriptCheckCommand;
class TSourceEditor;
class TTerminalDock;

// TWindowMainForm: the main window, the frame of every child window, its menus, tool bars,
// palettes and status strip. Every command looks at the active child window
// and does what it means for that kind of window, or nothing.
class TWindowMainForm : public QMainWindow, public TMainFrame
{
    Q_OBJECT
public:
    // Makes the diagram editor of a new project window; a null result leaves
    // the diagram page empty. Tests put a stand-in here.
    using TDiagramMaker = std::function<std::unique_ptr<TDiagramHooks>(TProjectForm &form)>;

    explicit TWindowMainForm(QWidget *parent = nullptr);
    ~TWindowMainForm() override;

    // Child windows.
    QMdiSubWindow *addChildWindow(QWidget *w) override;
    QMdiArea *mdiArea() const { return m_mdi; }
    QWidget *activeChild() const;
    TProjectForm *activeProjectForm() const;
    TScreenWindow *activeScreenWindow() const;
    // In the platform's child order.
    QList<TProjectForm *> projectWindows() const;
    // A project window for the path, shown; null when it cannot be opened.
    TProjectForm *openProjectWindow(const QString &path, TOpenMode mode);
    // Project mode for ".krv" files, text mode for every other file.
    TProjectForm *openFile(const QString &path);
    // A script's dialog and whiptail calls as a new dialog screen of the
    // project beside it, which then opens; null when nothing was imported.
    TProjectForm *importScript(const QString &scriptPath);
    void setDiagramMaker(TDiagramMaker maker) { m_diagramMaker = std::move(maker); }
    // File > Reopen: the recent projects, filled each time it opens.
    QMenu *reopenMenu() const { return m_reopenMenu; }
    // Opens a recent project; a missing one leaves the list with a message.
    void reopenProject(const QString &path);

    // Palettes: one exclusive group of buttons, each naming a prototype.
    QString pressedPaletteClass() const override;
    QString pressedPalettePrototype() const override;
    int pressedPaletteTag() const override;
    void releasePalette() override;
    void setPaletteEnabled(TPalette palette, bool on) override;
    bool isPaletteEnabled(TPalette palette) const;
    void setPaletteVisible(TPalette palette, bool on) override;
    QToolBar *paletteBar(TPalette palette) const;

    // The status strip, shown while a long operation runs.
    void beginProgress(int maximum) override;
    void setProgress(int position, int maximum) override;
    void stepProgress() override;
    // Shown and painted at once: the GUI thread is busy meanwhile.
    void setStatusText(const QString &text) override;
    void endProgress() override;
    void showStatusMessage(const QString &text) override;
    QLabel *statusLabel() const { return m_statusLabel; }
    QProgressBar *progressBar() const { return m_progress; }
    // "Compile Script", its Problems dock and marks.
    TScriptCheckCommand *scriptCheck() const { return m_scriptCheck; }
    // Every design window's undo stack; the active one is the active window's.
    QUndoGroup *undoGroup() const { return m_undoGroup; }

    QMenu *popupMenuRaport() const override { return m_popupRaport; }
    QMenu *popupMenuEditor() const override { return m_popupEditor; }
    // The shortcuts of the menu bar, which the source editors leave alone.
    QList<QKeySequence> menuShortcuts() const override;

    TTerminalDock *terminalDock() override;

    bool explorerOpen() const override { return m_explorerOpen; }
    void refreshExplorer() override;
    void setExplorerOpen(bool open) { m_explorerOpen = open; }
    QString optionsPageHint() const { return m_optionsPageHint; }
    // The placement stored in section "MainWin".
    void applyStoredPlacement();

Q_SIGNALS:
    void paletteChanged();
    // "Object Explorer" with a child window open; the explorer answers it.
    void objectExplorerRequested();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // Project and text files dropped from a file manager open as with Open.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    void Nowyraport1Click();
    void Otwrz1Click();
    void ImportScriptMenuClick();
    void CloseWindowMenuClick();
    void WriteReportMenuClick();
    void WriteReportAsMenuClick();
    void WriteTextFileMenuClick();
    void WriteTextFileAsMenuClick();
    void WriteUNIXFileMenuClick();
    void Zakocz1Click();
    void UndoMenuClick();
    void RedoMenuClick();
    void UndoHistoryMenuClick();
    void CutMenuClick();
    void CopyMenuClick();
    void PasteMenuClick();
    void DeleteMenuClick();
    void FindMenuClick();
    void ToggleMenuClick();
    void ReloadProjectMenuClick();
    void ViewObjectList1Click();
    void ObjectExplorer1Click();
    void GenerateTextMenuClick();
    void SendReportToFTPServer1Click();
    void SaveSingleScriptMenuClick();
    void RunReport1Click();
    void RunOnHostMenuClick();
    void PreviewScreenMenuClick();
    void CompileScript1Click();
    void PrintSourceMenuClick();
    void Ustawienia1Click();
    void ProjectOptionsMenuClick();
    void Setup1Click();
    void Setup2Click();
    void EditLink1Click();
    void CreateLink2Click();
    void WindowCascadeMenuClick();
    void WindowTileHorizontalMenuClick();
    void WindowTileVerticalMenuClick();
    void ObjectInspectorMenuClick();
    void TextEditorMenuClick();
    void TerminalEmulatorMenuClick();
    void Oprogramie1Click();
    void SaveButtonClick();
    void IndexMenuClick();

private:
    using THandler = void (TWindowMainForm::*)();
    enum class TEditCommand { Cut, Copy, Paste, Delete };
    void runCommand(THandler handler);
    void connectCommand(QAction *action, THandler handler);
    // Screen window, else the diagram, else the page's editor.
    void routeEditCommand(TEditCommand command);
    // "Object Explorer" over the project windows.
    void objectExplorer();
    void createMenus();
    void createToolBars();
    void createPalettes();
    void createStatusStrip();
    void createPopupMenus();
    void fillWindowMenu();
    void fillReopenMenu();
    // Names Qt's own tool-bar and menu-bar buttons, which assistive technology reads as blank.
    void nameToolBarExtensions();
    void subWindowActivated(QMdiSubWindow *sub);
    // The undo group follows the active window: a designer's or the shown
    // diagram's stack; none on a source page, whose editor undoes itself.
    void followUndoStack();
    void updateUndoActions();
    QUndoStack *activeUndoStack() const;
    TSourceEditor *activeSourceEditor() const;
    // F9 previews in a screen designer and generates the text files elsewhere.
    void assignF9(bool screenDesigner);
    // The designer of the project window's box, made and shown.
    void openDesigner(TProjectForm &form, const QString &boxName);
    // While a child window is maximized its caption is part of the main
    // window's, and so is its modified mark.
    void followModifiedMark();
    void tile(Qt::Orientation orientation);
    void setupCommand();
    // The shared save dialog: the chosen path, or empty when cancelled.
    QString askTextFile();
    // The FTP upload and printing windows.
    void sendFileToFtpServer(TProjectForm &form);
    // Sends the single script by SFTP, then runs it with ssh in the terminal dock.
    void runOnHost(TProjectForm &form);
    void printSource(TProjectForm &form);
    // Every project window agrees to the end of the program; designers ran
    // their closing steps.
    bool confirmExit();
    // Index of the pressed palette button in the palette table; -1 for an arrow.
    int pressedButton() const;
    void addMoreButton(QToolBar *bar, int palette);

    QMdiArea *m_mdi;
    QMenu *m_windowMenu = nullptr;
    QMenu *m_reopenMenu = nullptr;
    QList<QAction *> m_windowListActions;
    QMenu *m_popupRaport = nullptr;
    QMenu *m_popupEditor = nullptr;
    QList<QAction *> m_menuActions;
    QToolBar *m_palettes[3] = {nullptr, nullptr, nullptr};
    QButtonGroup *m_paletteGroup = nullptr;
    QLabel *m_statusLabel = nullptr;
    QProgressBar *m_progress = nullptr;
    QTimer *m_statusTimer = nullptr;
    TScriptCheckCommand *m_scriptCheck = nullptr;
    QPointer<QMdiSubWindow> m_lastActive;
    bool m_explorerOpen = false;
    bool m_centred = false;
    QString m_optionsPageHint;
    TDiagramMaker m_diagramMaker;
    TTerminalDock *m_terminalDock = nullptr;
    QUndoGroup *m_undoGroup = nullptr;
    QDockWidget *m_undoHistory = nullptr;
    QAction *m_undoAction = nullptr;
    QAction *m_redoAction = nullptr;
};
