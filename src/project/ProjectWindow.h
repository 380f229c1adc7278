#pragma once

#include "DiagramHooks.h"
#include "ProjectTabs.h"
#include "PageWriter.h"
#include "ProjectFile.h"
#include "ProjectModel.h"
#include "SourceEditor.h"

#include <QHash>
#include <QSet>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QTabWidget;

class TEditorLineBuffer;
class TMainFrame;

// TProjectForm: a project window, the diagram page, the project source page and one page
// per Screen or DialogScreen box, each source page with its editor. The
// engine's project model is the data; its page buffers are the editors.
class TProjectForm : public QWidget
{
    Q_OBJECT
public:
    // Makes the diagram editor; null leaves the diagram page empty.
    using TDiagramMaker = std::function<std::unique_ptr<TDiagramHooks>(TProjectForm &form)>;

    // Without a maker the window makes its own diagram editor.
    explicit TProjectForm(TMainFrame *mainFrame, QWidget *parent = nullptr, const TDiagramMaker &makeDiagram = {});
    ~TProjectForm() override;

    // What the diagram editor uses.
    TProject &project() { return *m_project; }
    const TProject &project() const { return *m_project; }
    // Makes the tab pages and editors match project().pages().
    void syncPages();
    void showPage(const QString &pageName);
    void setModified();
    // The program the dialog screens call (empty: dialog): stored in the
    // project, and open designers follow it at once.
    void setDialogProgram(const QString &program);
    // The diagram's own changes: undone back to the saved state they leave
    // the project unmodified unless something else changed meanwhile.
    void setDiagramModified();
    void diagramUnmodified();
    bool isModified() const;
    // The caption shows the modified mark the way Qt programs do.
    void updateModifiedMark();
    // Before the program ends: the designers run their closing steps, then
    // unsaved changes are saved or dropped as the user answers. False when
    // the user cancels or the save fails: the program stays.
    bool confirmExit();
    // ScriptAssembly::GotoFunction on the project source, shown with its caret.
    void gotoFunction(const QString &title);
    TMainFrame *mainFrame() const { return m_mainForm; }
    QString projectPath() const;

    // What the main window's commands use.
    // False when the project file cannot be loaded: the window is not used then.
    bool openProject(const QString &path, TOpenMode mode);
    // Gives the window the placement stored in its project file.
    void applyPlacement();
    bool saveProject();
    bool saveProjectAs(const QString &path);
    QTabWidget *pageControl() const { return m_pages; }
    QString activePageName() const;
    bool diagramPageShown() const;
    bool sourcePageShown() const;
    // The editor of the page shown; none on the diagram page.
    TSourceEditor *activePageEditor() const;
    TEditorLineBuffer *activePageBuffer() const;
    // Every source page's editor, made where it was not yet.
    QList<TSourceEditor *> editors() const;
    TSourceEditor *currentEditor() const { return m_currentEditor; }
    TEditorLineBuffer *bufferOf(const TProjectPage &page) const;
    TDiagramHooks *diagram() const { return m_hooks.get(); }
    void setDesignMode(bool on);
    bool designMode() const { return m_designMode; }
    void applyEditorSettings();
    // The window became the active one.
    void formActivate();
    // Selects the first whole-word match from the top, or says it is missing.
    bool findText(const QString &text);
    // "Save File": the page's text with LF, so that it runs; the page is
    // captioned as the file and the include line of its old caption follows.
    bool savePageText(const QString &path);
    // The project as one script: every page inlined where it is included.
    bool saveSingleScript(const QString &path);
    // The UNIX writer: the project source with LF, whatever page is shown.
    bool writeUnixFile(const QString &path);
    bool generateTextFiles(const QString &folder);
    bool runScript();

    // Designer windows: at most one per box, owned by this window. Two on
    // one box would overwrite each other's layout and code.
    void openDesigner(const QString &boxName);
    void adoptDesigner(const QString &boxName, QWidget *designer);
    QWidget *designerOf(const QString &boxName) const;
    QList<QWidget *> designers() const;
    // The diagram marks a box whose page's code is out of date with its
    // stored design or edited by hand: looked at again shortly, off the
    // current event.
    void refreshCodeState(const QString &boxName);
    void refreshCodeStates();

Q_SIGNALS:
    // No designer is open for the box: the main window makes one and hands
    // it to adoptDesigner().
    void designerRequested(const QString &boxName);
    void dialogProgramChanged();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    std::shared_ptr<TLineBuffer> makeBuffer();
    TSourceEditor *makeEditor();
    // Puts the page's editor on its tab page, making it first when asked.
    TSourceEditor *placeEditor(QWidget *pageWidget, const TProjectPage &page, bool make) const;
    bool writeWithProgress(int maximum, const std::function<void(const PageWriter::Progress &)> &write);
    QWidget *makeDiagramPage();
    QWidget *pageWidget(const QString &name) const;
    TSourceEditor *editorOfPage(int index) const;
    void pageChanged(int index);
    void enableProjectPalette();
    void storePlacement();
    bool writePages(const QString &folder);
    void forgetUndo();
    void showDesigner(const QString &boxName);
    void setCaption(const QString &caption);
    // Closes the designers (they run their closing steps); with onlyGone,
    // those whose box no longer exists.
    void closeDesigners(bool onlyGone);

    void updateCodeStates();

    TMainFrame *m_mainForm;
    TProjectTabs *m_pages;
    QStringList m_codeStateDue;
    QSet<const TLineBuffer *> m_editedBuffers;
    class QTimer *m_codeStateTimer = nullptr;
    // Editors made for pages that have not taken them yet.
    std::vector<QPointer<TSourceEditor>> m_unplacedEditors;
    std::unique_ptr<TProject> m_project;
    std::unique_ptr<TDiagramHooks> m_hooks; // declared after the model: goes first
    QPointer<TSourceEditor> m_currentEditor;
    QHash<QString, QPointer<QWidget>> m_designers;
    bool m_designMode = false;
    bool m_fromFile = false;
    bool m_changedBesideDiagram = false;
};
