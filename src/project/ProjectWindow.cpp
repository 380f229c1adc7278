/*
 * Implements the project window: a tab control with one tab per project page, where each page's
 * editor is made only when it is first needed. The TProject owns the pages and their buffers, and
 * syncPages() brings the tabs in line with it after opening, Save As or a rename. Typed edits mark
 * the project modified and queue their boxes for a code-status check that runs in timed batches;
 * its notes reach the diagram through m_hooks. Box designers are tracked by name with guarded
 * pointers and are closed with the window, or when their box is gone. Saving, writing script files
 * and running scripts go through ProjectFile, PageWriter and ScriptBundle, with progress shown on
 * the main frame.
 */
#include "ProjectWindow.h"

#include "AnsiCodes.h"
#include "AppPaths.h"
#include "AutoCorrect.h"
#include "DiagramClasses.h"
#include "DiagramEditor.h"
#include "CodeStatus.h"
#include "CompletionProposal.h"
#include "SharedResources.h"
#include "EditorLineBuffer.h"
#include "EditorOptions.h"
#include "ExternalPrograms.h"
#include "KrvError.h"
#include "PageCaption.h"
#include "Messages.h"
#include "ProjectTabs.h"
#include "ProjectWindowHost.h"
#include "PageWriter.h"
#include "ScriptAssembly.h"
#include "ScriptBundle.h"
#include "Settings.h"
#include "TerminalDock.h"
#include "SourceEditor.h"
#include "MainFrame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QPushButton>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>

namespace {

QString fileNameOf(const QString &path)
{
    // Last path component: "/a/b/p.krv" gives "p.krv", and a path ending in a slash gives an empty
    // name.
    return QFileInfo(path).fileName();
}

} // namespace

TProjectForm::TProjectForm(TMainFrame *mainFrame, QWidget *parent, const TDiagramMaker &makeDiagram)
    : QWidget(parent)
    , m_mainForm(mainFrame)
    , m_pages(new TProjectTabs(this))
{
    // Closing deletes the window, which runs the destructor's cleanup of designers and unplaced
    // editors.
    setAttribute(Qt::WA_DeleteOnClose);
    m_pages->setObjectName(QStringLiteral("PageControll"));
    m_pages->setTabPosition(QTabWidget::South);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);

    m_codeStateTimer = new QTimer(this);
    m_codeStateTimer->setSingleShot(true);
    // The 400 ms delay gathers a burst of typing into one code-status run.
    m_codeStateTimer->setInterval(400);
    connect(m_codeStateTimer, &QTimer::timeout, this, &TProjectForm::updateCodeStates);
    // Each page buffer the project makes comes from makeBuffer(), so it is editor-backed and
    // reports user edits to this window.
    m_project = std::make_unique<TProject>([this] { return makeBuffer(); });
    setCaption(m_project->caption);
    // A given maker replaces the default editor; if it returns null, makeDiagramPage() builds the
    // empty scroll box instead.
    if (makeDiagram) {
        m_hooks = makeDiagram(*this);
    } else {
        DiagramClasses::registerClasses();
        m_hooks = std::make_unique<TDiagramEditor>(std::make_unique<TProjectWindowHost>(*this));
    }
    QWidget *diagram = makeDiagramPage();
    // syncPages() keeps this tab only while the project has a page with the tab's object name.
    m_pages->addTab(diagram, m_project->pages()[0].caption);
    syncPages();
    // Connected after the first tabs are added, so filling the control does not run pageChanged().
    connect(m_pages, &QTabWidget::currentChanged, this, &TProjectForm::pageChanged);
    resize(500, 400);

    enableProjectPalette();
    if (m_hooks)
        m_hooks->windowActivated();
    // Whatever the setup steps marked is cleared, so a fresh window starts unmodified.
    m_project->modified = false;
    updateModifiedMark();
}

TProjectForm::~TProjectForm()
{
    // Pages going away with the window must not reach this half-gone object.
    m_pages->disconnect(this);
    // Designers may sit in MDI sub-windows outside this widget's child tree, so they are deleted
    // here. A designer inside a QMdiSubWindow goes with its frame, and a guarded pointer skips
    // designers already destroyed.
    for (const QPointer<QWidget> &w : std::as_const(m_designers)) {
        if (!w)
            continue;
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
            delete sub;
        else
            delete w.data();
    }
    for (const QPointer<TSourceEditor> &editor : m_unplacedEditors) {
        // Only editors still without a parent are deleted; a placed editor belongs to its page
        // widget.
        if (editor && !editor->parent())
            delete editor.data();
    }
}

QWidget *TProjectForm::makeDiagramPage()
{
    auto *page = new QWidget;
    page->setObjectName(ProjectNames::DiagramPage);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_hooks) {
        layout->addWidget(m_hooks->widget());
        return page;
    }
    // Without a diagram editor: the grey scroll box with an empty surface.
    auto *scroll = new QScrollArea(page);
    scroll->setBackgroundRole(QPalette::Dark);
    auto *stage = new QWidget;
    stage->setObjectName(QStringLiteral("DsnStageP"));
    // The fixed 1300×1300 surface is larger than the window, so the scroll area shows scroll bars.
    stage->setFixedSize(1300, 1300);
    scroll->setWidget(stage);
    layout->addWidget(scroll);
    return page;
}

std::shared_ptr<TLineBuffer> TProjectForm::makeBuffer()
{
    // A page's editor is made when the page is first shown (or its editor
    // asked for): a project with thousands of box pages opens without
    // thousands of editors.
    auto buffer = std::make_shared<TEditorLineBuffer>([this] { return makeEditor(); });
    connect(buffer.get(), &TEditorLineBuffer::userEdited, this, &TProjectForm::setModified);
    // A typed change may edit generated code by hand, or put it back.
    const TEditorLineBuffer *edited = buffer.get();
    // Only the buffer's address is recorded and compared later in updateCodeStates(); restarting
    // the timer postpones the check until typing pauses.
    connect(buffer.get(), &TEditorLineBuffer::userEdited, this, [this, edited] {
        m_editedBuffers.insert(edited);
        m_codeStateTimer->start();
    });
    return buffer;
}

TSourceEditor *TProjectForm::makeEditor()
{
    // Made without a parent until its page takes it: taking a widget out of
    // a shown window walks that window's whole focus chain. The window frees
    // an editor that never got a page.
    auto *editor = new TSourceEditor(nullptr);
    // Guarded, so the destructor and syncPages() skip editors that were already deleted.
    m_unplacedEditors.emplace_back(editor);
    // Without a main frame the editor gets no context menu and keeps every shortcut.
    editor->setContextMenu(m_mainForm ? m_mainForm->popupMenuEditor() : nullptr);
    if (m_mainForm)
        editor->releaseKeys(m_mainForm->menuShortcuts());
    EditorSettings::ApplyEditorSettings(editor);
    return editor;
}

TSourceEditor *TProjectForm::placeEditor(QWidget *pageWidget, const TProjectPage &page, bool make) const
{
    TEditorLineBuffer *buffer = bufferOf(page);
    if (!buffer)
        return nullptr;
    // With make false, only an editor that already exists is returned, so syncing pages never
    // creates editors.
    auto *editor = qobject_cast<TSourceEditor *>(make ? buffer->editor() : buffer->editorIfMade());
    if (!editor)
        return nullptr;
    // Adding it to the page's layout reparents the editor, and syncPages() then drops it from the
    // unplaced list.
    if (editor->parentWidget() != pageWidget)
        pageWidget->layout()->addWidget(editor);
    editor->setObjectName(page.editorName);
    return editor;
}

TEditorLineBuffer *TProjectForm::bufferOf(const TProjectPage &page) const
{
    // Null when the page has no buffer or when its buffer is not an editor-backed one.
    return dynamic_cast<TEditorLineBuffer *>(page.editor.get());
}

QWidget *TProjectForm::pageWidget(const QString &name) const
{
    for (int i = 0; i < m_pages->count(); ++i) {
        // The first tab whose widget has this object name wins; null when no tab matches.
        if (m_pages->widget(i)->objectName() == name)
            return m_pages->widget(i);
    }
    return nullptr;
}

void TProjectForm::syncPages()
{
    // Read before any tab is removed, so the code below can fall back to the diagram page when the
    // shown page disappears.
    const QString shown = activePageName();
    // Bulk mode lasts for the whole function, so the tab bar is measured once when bulk is
    // released at scope exit.
    const TProjectTabs::TBulk bulk(*m_pages);
    // Removal runs backwards, so removeTab() does not shift the indices still to be visited;
    // removeTab() leaves the widget alive, hence the delete.
    for (int i = m_pages->count() - 1; i >= 0; --i) {
        QWidget *w = m_pages->widget(i);
        if (m_project->pageIndex(w->objectName()) < 0) {
            m_pages->removeTab(i);
            delete w;
        }
    }
    // Looked up by name once: a scan per page made a large project quadratic.
    QHash<QString, QWidget *> existing;
    for (int i = 0; i < m_pages->count(); ++i)
        existing.insert(m_pages->widget(i)->objectName(), m_pages->widget(i));
    const auto &pages = m_project->pages();
    // After the step for index i, tab i holds project page i. New pages are inserted there, and
    // existing ones are moved there. Example: tabs D, B, A against pages D, A, B; at i = 1, A is
    // moved from index 2 to 1.
    for (int i = 0; i < int(pages.size()); ++i) {
        const TProjectPage &page = pages[size_t(i)];
        QWidget *w = existing.value(page.name);
        if (!w) {
            w = new QWidget;
            w->setObjectName(page.name);
            auto *layout = new QVBoxLayout(w);
            layout->setContentsMargins(0, 0, 0, 0);
            m_pages->insertTab(i, w, page.caption);
        } else if (const int at = m_pages->indexOf(w); at != i) {
            m_pages->tabBar()->moveTab(at, i);
        }
        if (m_pages->tabText(i) != page.caption)
            m_pages->setTabText(i, page.caption);
        // Only editors made earlier are attached to their page here.
        placeEditor(w, page, false);
    }
    // Drops entries whose editor was deleted or has since been given a parent.
    std::erase_if(m_unplacedEditors, [](const QPointer<TSourceEditor> &e) { return !e || e->parent(); });
    if (!shown.isEmpty() && m_project->pageIndex(shown) < 0)
        showPage(ProjectNames::DiagramPage);
    // Closes designers whose box is no longer in the project.
    closeDesigners(true);
    updateModifiedMark();
}

void TProjectForm::openDesigner(const QString &boxName)
{
    // After the mouse events that asked for it: their end would give the
    // focus, and with it the front, back to this window.
    QMetaObject::invokeMethod(this, [this, boxName] { showDesigner(boxName); }, Qt::QueuedConnection);
}

void TProjectForm::showDesigner(const QString &boxName)
{
    // An open designer is brought to the front instead of opening a second one. Otherwise the
    // request goes out as a signal, and adoptDesigner() records whatever designer answers it.
    if (QWidget *open = designerOf(boxName)) {
        auto *sub = qobject_cast<QMdiSubWindow *>(open->parentWidget());
        if (sub && sub->mdiArea())
            sub->mdiArea()->setActiveSubWindow(sub);
        else
            open->activateWindow();
        return;
    }
    Q_EMIT designerRequested(boxName);
}

void TProjectForm::adoptDesigner(const QString &boxName, QWidget *designer)
{
    // A later designer for the same box name replaces the earlier entry.
    m_designers.insert(boxName, designer);
}

QWidget *TProjectForm::designerOf(const QString &boxName) const
{
    // Null both for unknown names and for designers already destroyed.
    return m_designers.value(boxName).data();
}

QList<QWidget *> TProjectForm::designers() const
{
    QList<QWidget *> out;
    for (const QPointer<QWidget> &w : m_designers) {
        if (w)
            out << w.data();
    }
    return out;
}

void TProjectForm::closeDesigners(bool onlyGone)
{
    for (auto it = m_designers.begin(); it != m_designers.end();) {
        QPointer<QWidget> w = it.value();
        // With onlyGone false, every live designer closes; with true, only those whose box the
        // project no longer has. Entries for destroyed designers are dropped either way. The entry
        // is erased before the close, while the copied pointer w still reaches the widget.
        const bool close = w && (!onlyGone || !m_project->findBox(it.key()));
        if (!w || close)
            it = m_designers.erase(it);
        else
            ++it;
        if (!close)
            continue;
        // Closing the frame closes the designer, which runs its closing steps.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
            sub->close();
        else
            w->close();
    }
}

void TProjectForm::showPage(const QString &pageName)
{
    if (QWidget *w = pageWidget(pageName))
        m_pages->setCurrentWidget(w);
}

void TProjectForm::setModified()
{
    // The flag stops diagramUnmodified() from clearing the modified state while a change outside
    // the diagram is unsaved.
    m_changedBesideDiagram = true;
    setDiagramModified();
}

void TProjectForm::setDialogProgram(const QString &program)
{
    // Setting the same program again changes nothing and emits nothing.
    if (program == m_project->dialogProgram)
        return;
    m_project->dialogProgram = program;
    setModified();
    Q_EMIT dialogProgramChanged();
}

void TProjectForm::setDiagramModified()
{
    m_project->modified = true;
    setWindowModified(true);
}

void TProjectForm::diagramUnmodified()
{
    // An undo back to the saved diagram clears the mark only if nothing else changed since the
    // last save or open.
    if (m_changedBesideDiagram)
        return;
    m_project->modified = false;
    updateModifiedMark();
}

void TProjectForm::updateModifiedMark()
{
    // A designer's unsaved layout is the project's unsaved change too.
    bool modified = m_project->modified;
    // The window shows as modified when the project or any live designer is modified.
    for (const QPointer<QWidget> &w : std::as_const(m_designers))
        modified = modified || (w && w->isWindowModified());
    setWindowModified(modified);
}

void TProjectForm::setCaption(const QString &caption)
{
    // The "[*]" placeholder is where the window title shows the modified mark.
    setWindowTitle(caption + QStringLiteral("[*]"));
}

bool TProjectForm::confirmExit()
{
    // As in closeEvent(), designers close first, so what they write back counts before the
    // project's flag is tested.
    closeDesigners(false);
    if (!isModified())
        return true;
    const QString name = fileNameOf(m_project->projectPath);
    const auto answer = QMessageBox::question(
        this, QApplication::applicationName(), QStringLiteral("Save changes to %1?").arg(name),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Cancel)
        return false;
    if (answer == QMessageBox::Discard) {
        // The file keeps what it had; the window then closes without writing.
        m_project->modified = false;
        updateModifiedMark();
        return true;
    }
    // A failed save returns false, so the caller keeps the window open.
    return saveProject();
}

bool TProjectForm::isModified() const
{
    return m_project->modified;
}

QString TProjectForm::projectPath() const
{
    return m_project->projectPath;
}

QString TProjectForm::activePageName() const
{
    QWidget *w = m_pages->currentWidget();
    return w ? w->objectName() : QString();
}

bool TProjectForm::diagramPageShown() const
{
    return activePageName() == ProjectNames::DiagramPage;
}

bool TProjectForm::sourcePageShown() const
{
    return activePageName() == ProjectNames::SourcePage;
}

TSourceEditor *TProjectForm::editorOfPage(int index) const
{
    QWidget *w = m_pages->widget(index);
    // A tab index is mapped to a project page by its object name; an out-of-range index has no
    // widget and gives null.
    const int i = w ? m_project->pageIndex(w->objectName()) : -1;
    // With make true, asking for the editor creates it if it does not exist yet.
    return i < 0 ? nullptr : placeEditor(w, m_project->pages()[size_t(i)], true);
}

TSourceEditor *TProjectForm::activePageEditor() const
{
    return editorOfPage(m_pages->currentIndex());
}

TEditorLineBuffer *TProjectForm::activePageBuffer() const
{
    const int i = m_project->pageIndex(activePageName());
    return i < 0 ? nullptr : bufferOf(m_project->pages()[size_t(i)]);
}

QList<TSourceEditor *> TProjectForm::editors() const
{
    QList<TSourceEditor *> out;
    for (int i = 0; i < m_pages->count(); ++i) {
        // Asking for every tab's editor creates each editor not made so far.
        if (TSourceEditor *e = editorOfPage(i))
            out << e;
    }
    return out;
}

void TProjectForm::pageChanged(int index)
{
    TSourceEditor *editor = editorOfPage(index);
    // On a page without an editor nothing is attached, and m_currentEditor keeps the last editor.
    if (!editor)
        return;
    m_currentEditor = editor;
    TDataUnit *data = TDataUnit::instance();
    data->completion()->attach(editor);
    data->autoCorrect()->attach(editor);
}

void TProjectForm::enableProjectPalette()
{
    if (!m_mainForm)
        return;
    m_mainForm->setPaletteVisible(TMainFrame::TPalette::Project, true);
    m_mainForm->setPaletteEnabled(TMainFrame::TPalette::Project, true);
}

void TProjectForm::setDesignMode(bool on)
{
    m_designMode = on;
    if (m_hooks)
        m_hooks->setDesignMode(on);
}

void TProjectForm::applyEditorSettings()
{
    // Editors made later get the settings of their time.
    for (const TProjectPage &p : m_project->pages()) {
        TEditorLineBuffer *b = bufferOf(p);
        if (auto *e = qobject_cast<TSourceEditor *>(b ? b->editorIfMade() : nullptr))
            EditorSettings::ApplyEditorSettings(e);
    }
}

void TProjectForm::formActivate()
{
    enableProjectPalette();
    if (m_hooks)
        m_hooks->windowActivated();
    applyEditorSettings();
}

void TProjectForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The same steps as formActivate(), except that editor settings are not applied again.
    enableProjectPalette();
    if (m_hooks)
        m_hooks->windowActivated();
}

void TProjectForm::closeEvent(QCloseEvent *event)
{
    // Designers first: what they write back belongs to the project.
    closeDesigners(false);
    // Design mode stays off during the save and is turned back on only when a failed save keeps
    // the window.
    setDesignMode(false);
    // A failed save keeps the window, so that Save Project As can rescue the work.
    if (isModified() && !saveProject()) {
        setDesignMode(true);
        event->ignore();
        return;
    }
    event->accept();
}

void TProjectForm::forgetUndo()
{
    for (const TProjectPage &p : m_project->pages()) {
        if (TEditorLineBuffer *b = bufferOf(p))
            b->forgetUndo();
    }
}

bool TProjectForm::openProject(const QString &path, TOpenMode mode)
{
    const TKeyWords &keys = Settings::program().keys;
    auto progress = [this](int position, int maximum) {
        if (m_mainForm)
            m_mainForm->setProgress(position, maximum);
    };
    // beginProgress(100) sets the scale before ProjectFile reports its positions through the
    // callback.
    if (m_mainForm)
        m_mainForm->beginProgress(100);
    // In Project mode a load error leaves the tabs untouched and returns false. In other modes the
    // error is shown, but whatever was loaded is still synced and the call returns true.
    if (mode == TOpenMode::Project) {
        setCaption(path);
        setDesignMode(false);
        // Only a project read from an existing file has a placement worth applying in
        // applyPlacement().
        m_fromFile = QFileInfo::exists(AppPaths::resolve(path));
        try {
            ProjectFile::OpenProject(*m_project, path, mode, keys, progress);
        } catch (const TKrvError &e) {
            if (m_mainForm)
                m_mainForm->endProgress();
            Messages::show(this, e.message());
            return false;
        }
    } else {
        try {
            ProjectFile::OpenProject(*m_project, path, mode, keys, progress);
        } catch (const TKrvError &e) {
            Messages::show(this, e.message());
        }
    }
    setCaption(m_project->caption);
    syncPages();
    if (m_hooks)
        m_hooks->reload();
    // Undo history is dropped, so loading cannot be undone in an editor.
    forgetUndo();
    m_project->modified = false;
    m_changedBesideDiagram = false;
    updateModifiedMark();
    if (m_mainForm)
        m_mainForm->endProgress();
    // Design mode is restored only in the mode that turned it off above.
    if (mode == TOpenMode::Project)
        setDesignMode(true);
    // A stored title that is no name still opens; what would use it refuses it.
    const QStringList problems = PageCaption::Problems(*m_project);
    // Problems are shown after everything is loaded; the project stays open.
    if (!problems.isEmpty())
        Messages::show(this, problems.join(QLatin1Char('\n')));
    refreshCodeStates();
    return true;
}

void TProjectForm::refreshCodeState(const QString &boxName)
{
    // Each box is queued once; start() restarts a running timer, so the check waits for the
    // current interval.
    if (!m_codeStateDue.contains(boxName))
        m_codeStateDue << boxName;
    m_codeStateTimer->start();
}

void TProjectForm::refreshCodeStates()
{
    for (const auto &b : m_project->boxes()) {
        if (b->hasPage() && !m_codeStateDue.contains(b->name))
            m_codeStateDue << b->name;
    }
    m_codeStateTimer->start();
}

void TProjectForm::updateCodeStates()
{
    for (const TProjectPage &p : m_project->pages()) {
        // A page whose name ends with the page suffix belongs to the box named by the rest of the
        // name. Only pages whose buffers were typed in since the last run are queued.
        if (!p.editor || !m_editedBuffers.contains(p.editor.get()) || !p.name.endsWith(ProjectNames::PageSuffix))
            continue;
        const QString box = p.name.chopped(ProjectNames::PageSuffix.size());
        if (!m_codeStateDue.contains(box))
            m_codeStateDue << box;
    }
    m_editedBuffers.clear();
    // A few boxes at a time: a big project stays responsive meanwhile.
    constexpr int kBatch = 16;
    // ANSI codes load at most once per batch, and only when a Screen box is checked.
    std::optional<TAnsiCodes> codes;
    for (int done = 0; done < kBatch && !m_codeStateDue.isEmpty(); ++done) {
        const QString name = m_codeStateDue.takeFirst();
        TMTableBox *box = m_project->findBox(name);
        if (!box || !box->hasPage())
            continue;
        QStringList notes;
        try {
            if (box->kind == TBoxKind::Screen && !codes)
                codes = TAnsiCodes::load();
            notes = CodeStatus::Notes(name, CodeStatus::OfBox(*m_project, *box, Settings::program().keys,
                                                              codes ? &*codes : nullptr));
        } catch (const TKrvError &) {
            // A layout that cannot be read is the designer's to report.
        }
        // The diagram is told only about boxes whose notes really changed.
        if (notes != box->codeNotes) {
            box->codeNotes = notes;
            if (m_hooks)
                m_hooks->refreshBox(name);
        }
    }
    // start(0) also sets the interval to 0, so further batches run on following event-loop turns.
    // Example: 40 queued boxes are checked as 16, 16 and 8. The 400 ms delay is restored once the
    // queue is empty.
    if (!m_codeStateDue.isEmpty())
        m_codeStateTimer->start(0);
    else
        m_codeStateTimer->setInterval(400);
}

void TProjectForm::applyPlacement()
{
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    // A placement applies only inside an MDI sub-window, and only for a project read from a file.
    if (!sub || !m_fromFile)
        return;
    const TWindowPlacement &p = m_project->placement;
    if (p.maximized)
        sub->showMaximized();
    else
        sub->setGeometry(p.left, p.top, p.width, p.height);
}

void TProjectForm::storePlacement()
{
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    if (!sub)
        return;
    TWindowPlacement &p = m_project->placement;
    p.maximized = sub->isMaximized();
    // A maximized window keeps the earlier stored geometry, so the last normal size survives.
    if (p.maximized)
        return;
    p.top = sub->y();
    p.left = sub->x();
    p.width = sub->width();
    p.height = sub->height();
}

bool TProjectForm::saveProject()
{
    storePlacement();
    // Compared at the start and again just before the rename: someone
    // else's version is not lost without asking, whenever it came.
    bool overwrite = false;
    // Overwrite retries the save with overwrite set; every other outcome returns or breaks out of
    // the loop.
    for (;;) {
        try {
            // The wait cursor lasts only while the write runs, not while the dialogs below are
            // shown.
            const Messages::TWaitCursor wait;
            ProjectFile::SaveProject(*m_project, overwrite);
            break;
        } catch (const TChangedOnDisk &e) {
            QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), e.message(), QMessageBox::NoButton,
                            this);
            QPushButton *overwriteButton = box.addButton(QStringLiteral("Overwrite"), QMessageBox::DestructiveRole);
            QPushButton *saveAs = box.addButton(QStringLiteral("Save As..."), QMessageBox::AcceptRole);
            box.addButton(QMessageBox::Cancel);
            box.setDefaultButton(QMessageBox::Cancel);
            box.exec();
            if (box.clickedButton() == saveAs) {
                QFileDialog *dialog = TDataUnit::instance()->projectSaveDialog();
                if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
                    return false;
                // Save As runs saveProjectAs(), which itself saves and returns the result.
                return saveProjectAs(dialog->selectedFiles().constFirst());
            }
            if (box.clickedButton() != overwriteButton)
                return false;
            overwrite = true;
        } catch (const TKrvError &e) {
            Messages::show(this, e.message());
            return false;
        }
    }
    m_project->modified = false;
    m_changedBesideDiagram = false;
    if (m_hooks)
        m_hooks->markClean();
    updateModifiedMark();
    if (m_mainForm)
        m_mainForm->showStatusMessage(QStringLiteral("Saved ") + m_project->projectPath);
    return true;
}

bool TProjectForm::saveProjectAs(const QString &path)
{
    m_project->projectPath = path;
    // The file dialog asked before replacing a file: no second question.
    m_project->diskStamp = {};
    // Even when saving fails, the caption and the titles of the first two pages switch to the new
    // path.
    const bool saved = saveProject();
    m_project->caption = path;
    setCaption(path);
    const QString name = fileNameOf(path);
    // The file name titles the first page, and the same name plus ".Source" titles the second:
    // "p.krv" gives "p.krv" and "p.krv.Source".
    m_project->pages()[0].caption = name;
    m_project->pages()[1].caption = name + QStringLiteral(".Source");
    syncPages();
    return saved;
}

void TProjectForm::gotoFunction(const QString &title)
{
    showPage(ProjectNames::SourcePage);
    ScriptAssembly::GotoFunction(m_project->source(), title, Settings::program().keys);
    // editor() makes the source page's editor if it does not exist yet, so focus always lands on
    // one.
    if (TEditorLineBuffer *b = bufferOf(m_project->sourcePage()); b && b->editor())
        b->editor()->setFocus();
}

bool TProjectForm::findText(const QString &text)
{
    TEditorLineBuffer *buffer = activePageBuffer();
    if (!buffer)
        return false;
    // The search always starts at the top, because the caret is moved to 0, 0 first.
    buffer->setCaret(0, 0);
    const TTextPos match = buffer->find(text, 0, 0);
    if (!match.found()) {
        Messages::show(this, Messages::CannotFind + text);
        return false;
    }
    buffer->select(match);
    return true;
}

bool TProjectForm::savePageText(const QString &path)
{
    const int i = m_project->pageIndex(activePageName());
    TEditorLineBuffer *buffer = i < 0 ? nullptr : bufferOf(m_project->pages()[size_t(i)]);
    if (!buffer)
        return false;
    try {
        PageWriter::SavePageText(*buffer, path);
    } catch (const TKrvError &e) {
        Messages::show(this, e.message());
        return false;
    }
    TProjectPage &page = m_project->pages()[size_t(i)];
    const QString oldCaption = page.caption;
    // The page is retitled only after its text was written, so a failed write keeps its title.
    page.caption = fileNameOf(path);
    // The next Generate writes the page under its new name: the main script
    // must include that one.
    if (&page != &m_project->sourcePage() && oldCaption != page.caption
        && ScriptAssembly::RenameIncludeLine(m_project->source(), oldCaption, page.caption))
        setModified();
    // syncPages() carries the new caption to the tab text.
    syncPages();
    if (m_mainForm)
        m_mainForm->showStatusMessage(QStringLiteral("Saved ") + path);
    return true;
}

bool TProjectForm::saveSingleScript(const QString &path)
{
    QStringList lines;
    try {
        // Bundling happens before any file is written, so a bundling error leaves the target
        // untouched.
        lines = ScriptBundle::Bundle(*m_project);
    } catch (const TKrvError &e) {
        Messages::show(this, e.message());
        return false;
    }
    const bool ok = writeWithProgress(int(lines.size()), [&](const PageWriter::Progress &progress) {
        PageWriter::SaveUnixLines(lines, path, progress);
    });
    if (ok && m_mainForm)
        m_mainForm->showStatusMessage(QStringLiteral("Saved ") + path);
    return ok;
}

// Runs a file write with the main window's status strip showing its
// progress; a failure hides the strip and is shown in the error box.
bool TProjectForm::writeWithProgress(int maximum, const std::function<void(const PageWriter::Progress &)> &write)
{
    if (m_mainForm)
        m_mainForm->beginProgress(maximum);
    bool ok = true;
    try {
        // A non-empty label also replaces the status text, and each report moves the progress bar.
        write([this](int position, int max, const QString &label) {
            if (!m_mainForm)
                return;
            if (!label.isEmpty())
                m_mainForm->setStatusText(label);
            m_mainForm->setProgress(position, max);
        });
    } catch (const TKrvError &e) {
        ok = false;
        // Ending the progress here hides the strip before the error box is shown; endProgress()
        // runs once on either path.
        if (m_mainForm)
            m_mainForm->endProgress();
        Messages::show(this, e.message());
    }
    if (ok && m_mainForm)
        m_mainForm->endProgress();
    return ok;
}

bool TProjectForm::writeUnixFile(const QString &path)
{
    const TLineBuffer &source = m_project->source();
    // The progress scale is the number of source lines.
    return writeWithProgress(source.count(), [&](const PageWriter::Progress &progress) {
        PageWriter::SaveUnixFile(source, path, progress);
    });
}

bool TProjectForm::writePages(const QString &folder)
{
    return writeWithProgress(int(m_project->pages().size()) - 1, [&](const PageWriter::Progress &progress) {
        PageWriter::WritePageFiles(*m_project, folder, progress);
    });
}

bool TProjectForm::generateTextFiles(const QString &folder)
{
    if (!writePages(folder))
        return false;
    if (m_mainForm)
        m_mainForm->showStatusMessage(QStringLiteral("Generated the script files in ") + folder);
    return true;
}

bool TProjectForm::runScript()
{
    const QString shell = Settings::readShellProgram();
    // A private folder per run: two projects with the same page names never
    // overwrite each other's files, and nothing is left behind.
    const bool embedded = Settings::readRunEmbedded() && m_mainForm;
    // QTemporaryDir replaces the X characters with random ones and removes the folder when it goes
    // out of scope, unless automatic removal is turned off below.
    QTemporaryDir privateFolder(QDir::tempPath() + QStringLiteral("/korvalen-run-XXXXXX"));
    // Embedded runs use the terminal dock's preview folder, and the private folder is then only
    // removed on return.
    const QString folder = embedded ? m_mainForm->terminalDock()->newPreviewFolder()
                                    : (privateFolder.isValid() ? privateFolder.path() : QString());
    if (folder.isEmpty()) {
        Messages::show(this, Messages::CannotRunScript + QStringLiteral(" Cannot make a temporary folder."));
        return false;
    }
    if (!writePages(folder + QLatin1Char('/')))
        return false;
    const QString caption = m_project->sourcePage().caption;
    // An include in the ". Page" form must find the page written beside it.
    const QStringList main = ScriptBundle::WithLocalIncludes(*m_project);
    // The rewritten main script is written under the source page's caption only when it differs
    // from the source lines.
    if (main != m_project->source().lines()
        && !writeWithProgress(int(main.size()), [&](const PageWriter::Progress &progress) {
               PageWriter::SaveUnixLines(main, folder + QLatin1Char('/') + caption, progress);
           }))
        return false;
    if (embedded) {
        // The shell runs the page in its folder, as the external terminal would.
        return m_mainForm->terminalDock()->runProgram(QStringLiteral("Run Script: ") + caption, shell, {caption},
                                                      folder, 80, 24, true);
    }
    QString failed;
    // On failure, `failed` receives the name of the program that could not start, and the private
    // folder is removed on return.
    if (!ExternalPrograms::runScript(shell, folder + QLatin1Char('/') + caption, Settings::readTelnetProgram(), &failed,
                                     folder)) {
        Messages::show(this, Messages::CannotRunScript + QStringLiteral(" Cannot start ") + failed + QLatin1Char('.'));
        return false;
    }
    // The terminal's script removes the folder once the run ended.
    privateFolder.setAutoRemove(false);
    return true;
}
