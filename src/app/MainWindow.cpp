/*
 * Builds and runs the main window: an MDI area holding project windows and screen designers, with
 * menus, palettes and a status strip with a progress bar. A QUndoGroup's active stack follows the
 * active child. Activating a sub-window updates the undo stack, the modified mark, the palettes
 * and F9. Project windows open through openProjectWindow and designers through openDesigner, and
 * both end in addChildWindow. Closing asks each project window first, then closes the children and
 * saves the placement; the destructor cuts signal links first, so children being destroyed cannot
 * call back into a half-destroyed window.
 */
#include "MainWindow.h"

#include "AppPaths.h"
#include "CodeExplorer.h"
#include "Icons.h"
#include "KrvError.h"
#include "Messages.h"
#include "ProjectWindow.h"
#include "RecentProjects.h"
#include "ScreenDesigners.h"
#include "ScreenWindow.h"
#include "ScriptCheckCommand.h"
#include "Settings.h"
#include "SharedResources.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QUndoGroup>
#include <QUndoStack>

TWindowMainForm::TWindowMainForm(QWidget *parent)
    : QMainWindow(parent)
    , m_mdi(new QMdiArea(this))
{
    setObjectName(QStringLiteral("WindowMainForm"));
    setWindowTitle(QStringLiteral("Korvalen ver. 1.0 b3"));
    m_mdi->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(m_mdi);
    setAcceptDrops(true);
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &TWindowMainForm::subWindowActivated);
    m_undoGroup = new QUndoGroup(this);
    createMenus();
    createPopupMenus();
    assignF9(false);
    createToolBars();
    createPalettes();
    createStatusStrip();
    m_scriptCheck = new TScriptCheckCommand(*this);
    nameToolBarExtensions();

    m_explorerOpen = false;
    setPaletteEnabled(TPalette::Project, false);
    // An unreadable settings file leaves the defaults.
    Messages::guarded(this, [] { Settings::LoadStartupSettings(Settings::program()); });
    // Reported once, after the window stands.
    if (const QStringList warnings = Settings::CheckSettingsFiles(); !warnings.isEmpty())
        QTimer::singleShot(0, this, [this, warnings] { Messages::show(this, warnings.join(QLatin1Char('\n'))); });
    // Applied after the settings load, so the stored size and position come from the file when it
    // could be read.
    applyStoredPlacement();
    connect(this, &TWindowMainForm::objectExplorerRequested, this, &TWindowMainForm::objectExplorer);
    for (auto signal : {&QUndoGroup::canUndoChanged, &QUndoGroup::canRedoChanged})
        connect(m_undoGroup, signal, this, &TWindowMainForm::updateUndoActions);
    for (auto signal : {&QUndoGroup::undoTextChanged, &QUndoGroup::redoTextChanged})
        connect(m_undoGroup, signal, this, &TWindowMainForm::updateUndoActions);
    // Sets the actions once here, since no group signal fires until a stack joins.
    updateUndoActions();
}

QUndoStack *TWindowMainForm::activeUndoStack() const
{
    // A screen designer's stack comes first. A project window gives its diagram's stack only while
    // the diagram page shows, so source pages get nullptr.
    if (TScreenWindow *screen = activeScreenWindow())
        return screen->undoStack();
    TProjectForm *form = activeProjectForm();
    if (form && form->diagramPageShown() && form->diagram())
        return form->diagram()->undoStack();
    return nullptr;
}

TSourceEditor *TWindowMainForm::activeSourceEditor() const
{
    if (activeScreenWindow())
        return nullptr;
    TProjectForm *form = activeProjectForm();
    // There is a source editor only when a project window shows a page other than the diagram.
    return form && !form->diagramPageShown() ? form->activePageEditor() : nullptr;
}

void TWindowMainForm::followUndoStack()
{
    QUndoStack *stack = activeUndoStack();
    // A stack joins the group the first time its window becomes active. A null stack leaves the
    // group with no active stack, which disables both actions.
    if (stack && !m_undoGroup->stacks().contains(stack))
        m_undoGroup->addStack(stack);
    m_undoGroup->setActiveStack(stack);
    updateUndoActions();
}

void TWindowMainForm::updateUndoActions()
{
    // Called while child windows go: no search through the children here.
    QAction *undo = m_undoAction;
    QAction *redo = m_redoAction;
    if (!undo || !redo)
        return;
    // A source editor keeps its own undo history, so the actions stay enabled with plain labels.
    if (activeSourceEditor()) {
        undo->setText(QStringLiteral("Undo"));
        redo->setText(QStringLiteral("Redo"));
        undo->setEnabled(true);
        redo->setEnabled(true);
        return;
    }
    const auto join = [](const QString &verb, const QString &what) {
        // With an undo text of "Move" the action reads "Undo Move"; with an empty text, just
        // "Undo".
        return what.isEmpty() ? verb : verb + QLatin1Char(' ') + what;
    };
    undo->setText(join(QStringLiteral("Undo"), m_undoGroup->undoText()));
    redo->setText(join(QStringLiteral("Redo"), m_undoGroup->redoText()));
    undo->setEnabled(m_undoGroup->canUndo());
    redo->setEnabled(m_undoGroup->canRedo());
}

TWindowMainForm::~TWindowMainForm()
{
    // Stacks leaving the group as their windows go must not update menus half gone.
    disconnect(m_undoGroup, nullptr, this, nullptr);
    // QWidget's destructor closes and deletes the child windows after this
    // part of the window is gone; their signals must not reach it then.
    disconnect(m_mdi, nullptr, this, nullptr);
    for (QMdiSubWindow *sub : m_mdi->subWindowList())
        sub->removeEventFilter(this);
    if (TCodeExplorerForm *explorer = TCodeExplorerForm::instance())
        disconnect(explorer, nullptr, this, nullptr);
}

void TWindowMainForm::runCommand(THandler handler)
{
    // A null handler does nothing; a set one runs under Messages::guarded, like the settings load
    // in the constructor.
    if (handler)
        Messages::guarded(this, [&] { (this->*handler)(); });
}

void TWindowMainForm::createStatusStrip()
{
    m_statusLabel = new QLabel(this);
    m_statusLabel->setObjectName(QStringLiteral("StatusLabel"));
    m_statusLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar"));
    m_progress->setRange(0, 100);
    m_progress->setMaximumWidth(200);
    statusBar()->addPermanentWidget(m_statusLabel, 1);
    statusBar()->addPermanentWidget(m_progress);
    // The strip stays hidden until progress or a message shows it; a message hides it again after
    // 6 seconds.
    statusBar()->hide();
    m_statusTimer = new QTimer(this);
    m_statusTimer->setSingleShot(true);
    m_statusTimer->setInterval(6000);
    connect(m_statusTimer, &QTimer::timeout, this, [this] { statusBar()->hide(); });
}

QList<QKeySequence> TWindowMainForm::menuShortcuts() const
{
    QList<QKeySequence> keys;
    for (const QAction *a : m_menuActions) {
        // Actions without a shortcut are left out, so the list holds only assigned keys.
        if (!a->shortcut().isEmpty())
            keys << a->shortcut();
    }
    return keys;
}

void TWindowMainForm::applyStoredPlacement()
{
    const TSettings &s = Settings::program();
    resize(s.mainWidth, s.mainHeight);
    move(s.mainLeft, s.mainTop);
}

void TWindowMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Centring runs only on the first show, so a window restored later keeps the place the user
    // gave it.
    if (m_centred)
        return;
    m_centred = true;
    // Centred on the screen with the stored size.
    if (QScreen *s = screen()) {
        QRect r(QPoint(0, 0), frameGeometry().size());
        r.moveCenter(s->availableGeometry().center());
        move(r.topLeft());
    }
}

bool TWindowMainForm::confirmExit()
{
    for (TProjectForm *form : projectWindows()) {
        if (!form->confirmExit())
            return false;
    }
    return true;
}

void TWindowMainForm::closeEvent(QCloseEvent *event)
{
    // Unsaved work is saved or dropped as the user says, never lost unasked.
    if (!confirmExit()) {
        event->ignore();
        return;
    }
    // The windows close now with nothing left to ask.
    bool closed = true;
    for (QMdiSubWindow *sub : m_mdi->subWindowList())
        closed = sub->close() && closed;
    if (!closed) {
        event->ignore();
        return;
    }
    Messages::guarded(this, [&] { Settings::SaveMainWindowPlacement(y(), x(), width(), height()); });
    event->accept();
    // The program's own tool windows (inspectors, explorer) go with it;
    // left visible they would keep the program running with no main window.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w != this && w->isVisible())
            w->hide();
    }
}

// ---- child windows ---------------------------------------------------------

QMdiSubWindow *TWindowMainForm::addChildWindow(QWidget *w)
{
    QMdiSubWindow *sub = m_mdi->addSubWindow(w);
    // Closing a sub-window deletes it, and the widget inside it along with it.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->installEventFilter(this);
    sub->setWindowIcon(Icons::icon(qobject_cast<TProjectForm *>(w) ? Icons::TPicture::Project
                                                                    : Icons::TPicture::Document));
    // Between the diagram and a source page Undo changes what it acts on.
    if (auto *form = qobject_cast<TProjectForm *>(w))
        connect(form->pageControl(), &QTabWidget::currentChanged, this, &TWindowMainForm::followUndoStack);
    sub->show();
    m_mdi->setActiveSubWindow(sub);
    return sub;
}

QWidget *TWindowMainForm::activeChild() const
{
    QMdiSubWindow *sub = m_mdi->currentSubWindow();
    return sub ? sub->widget() : nullptr;
}

TProjectForm *TWindowMainForm::activeProjectForm() const
{
    return qobject_cast<TProjectForm *>(activeChild());
}

TScreenWindow *TWindowMainForm::activeScreenWindow() const
{
    return qobject_cast<TScreenWindow *>(activeChild());
}

QList<TProjectForm *> TWindowMainForm::projectWindows() const
{
    QList<TProjectForm *> out;
    // Creation order puts the oldest project window first, both for confirmExit and for the
    // explorer.
    for (QMdiSubWindow *sub : m_mdi->subWindowList(QMdiArea::CreationOrder)) {
        if (auto *f = qobject_cast<TProjectForm *>(sub->widget()))
            out << f;
    }
    return out;
}

TProjectForm *TWindowMainForm::openProjectWindow(const QString &path, TOpenMode mode)
{
    Messages::TWaitCursor wait;
    auto *form = new TProjectForm(this, nullptr, m_diagramMaker);
    form->showPage(mode == TOpenMode::Project ? ProjectNames::DiagramPage : ProjectNames::SourcePage);
    // A project that fails to open is deleted before it is ever added to the MDI area.
    if (!form->openProject(path, mode)) {
        delete form;
        return nullptr;
    }
    connect(form, &TProjectForm::designerRequested, this,
            [this, form](const QString &boxName) { openDesigner(*form, boxName); });
    addChildWindow(form);
    form->applyPlacement();
    if (mode == TOpenMode::Project) {
        form->installEventFilter(this);
        // Only a project file that exists goes into the recent list.
        if (QFileInfo::exists(AppPaths::resolve(path)))
            Messages::guarded(this, [&] { RecentProjects::add(path); });
    }
    return form;
}

TProjectForm *TWindowMainForm::openFile(const QString &path)
{
    return openProjectWindow(path, ProjectFile::IsProjectFileName(path) ? TOpenMode::Project : TOpenMode::Text);
}

void TWindowMainForm::followModifiedMark()
{
    // Asked after Qt has put the child's caption into the main window's.
    QMetaObject::invokeMethod(this, [this] {
        const QMdiSubWindow *sub = m_mdi->currentSubWindow();
        // Setting the mark is skipped when the title has no [*] placeholder; clearing it always
        // happens.
        const bool marked = sub && sub->isMaximized() && sub->isWindowModified();
        if (!marked || windowTitle().contains(QLatin1String("[*]")))
            setWindowModified(marked);
    }, Qt::QueuedConnection);
}

void TWindowMainForm::subWindowActivated(QMdiSubWindow *sub)
{
    followModifiedMark();
    followUndoStack();
    // The undo stack and the modified mark follow every activation, including activation of no
    // window. The palettes and F9 change only when a different sub-window becomes active.
    if (!sub || sub == m_lastActive)
        return;
    m_lastActive = sub;
    // A designer's palette is on while it is the active window, the project
    // palette while a project window is.
    auto *screen = qobject_cast<TScreenWindow *>(sub->widget());
    const bool text = screen && screen->screenKind() == TScreenWindow::TKind::TextScreen;
    const bool dialog = screen && screen->screenKind() == TScreenWindow::TKind::DialogScreen;
    setPaletteEnabled(TPalette::TextScreen, text);
    setPaletteVisible(TPalette::TextScreen, true);
    setPaletteEnabled(TPalette::DialogScreen, dialog);
    assignF9(screen != nullptr);
    if (auto *form = qobject_cast<TProjectForm *>(sub->widget()))
        form->formActivate();
    else if (screen)
        screen->windowActivated();
}

void TWindowMainForm::openDesigner(TProjectForm &form, const QString &boxName)
{
    QWidget *designer = ScreenDesigners::open(form, this, boxName);
    if (!designer)
        return;
    form.adoptDesigner(boxName, designer);
    // A designer that chose its place keeps it inside the client area.
    const bool placed = designer->testAttribute(Qt::WA_Moved);
    const QPoint at = designer->pos();
    QMdiSubWindow *sub = addChildWindow(designer);
    // Beside a maximized window it opens maximized too: moved, a maximized
    // sub-window would leave its frame and part of itself off the area.
    if (!placed || sub->isMaximized() || sub->isMinimized())
        return;
    const QSize area = m_mdi->viewport()->size();
    sub->move(qBound(0, at.x(), qMax(0, area.width() - sub->width())),
              qBound(0, at.y(), qMax(0, area.height() - sub->height())));
}

void TWindowMainForm::fillWindowMenu()
{
    // The list actions from the previous fill are deleted before rebuilding, leaving the menu's
    // fixed items alone.
    for (QAction *a : std::as_const(m_windowListActions))
        delete a;
    m_windowListActions.clear();
    const QList<QMdiSubWindow *> subs = m_mdi->subWindowList();
    if (subs.isEmpty())
        return;
    m_windowListActions << m_windowMenu->addSeparator();
    int n = 0;
    for (QMdiSubWindow *sub : subs) {
        QString title = sub->windowTitle();
        title.replace(QStringLiteral("[*]"), sub->isWindowModified() ? QStringLiteral("*") : QString());
        QAction *a = m_windowMenu->addAction(QStringLiteral("&%1 %2").arg(++n).arg(title));
        a->setCheckable(true);
        a->setChecked(sub == m_mdi->currentSubWindow());
        // The guarded pointer makes a click on a window that has since closed do nothing.
        connect(a, &QAction::triggered, this, [this, sub = QPointer<QMdiSubWindow>(sub)] {
            if (sub)
                m_mdi->setActiveSubWindow(sub);
        });
        m_windowListActions << a;
    }
}

void TWindowMainForm::tile(Qt::Orientation orientation)
{
    QList<QMdiSubWindow *> subs;
    for (QMdiSubWindow *sub : m_mdi->subWindowList()) {
        if (sub->isVisible() && !sub->isMinimized())
            subs << sub;
    }
    if (subs.isEmpty())
        return;
    const QRect area = m_mdi->viewport()->rect();
    const int n = int(subs.size());
    for (int i = 0; i < n; ++i) {
        subs[i]->showNormal();
        // Each takes an equal share; the last one the remainder.
        if (orientation == Qt::Horizontal) {
            const int h = area.height() / n;
            // Three windows in 100 rows get heights 33, 33 and 34.
            subs[i]->setGeometry(0, i * h, area.width(), i == n - 1 ? area.height() - i * h : h);
        } else {
            const int w = area.width() / n;
            subs[i]->setGeometry(i * w, 0, i == n - 1 ? area.width() - i * w : w, area.height());
        }
    }
}

void TWindowMainForm::beginProgress(int maximum)
{
    m_statusTimer->stop();
    m_progress->show();
    m_statusLabel->clear();
    // A negative maximum becomes 0.
    m_progress->setRange(0, qMax(0, maximum));
    m_progress->setValue(0);
    m_progress->show();
    statusBar()->show();
    statusBar()->repaint();
}

void TWindowMainForm::setProgress(int position, int maximum)
{
    if (m_progress->maximum() != maximum)
        m_progress->setMaximum(qMax(0, maximum));
    // The position is clamped to the range, so stepProgress past the maximum stays at the maximum.
    m_progress->setValue(qBound(0, position, m_progress->maximum()));
    // repaint draws at once, so progress shows even while a long task keeps the event loop from
    // running.
    m_progress->repaint();
}

void TWindowMainForm::stepProgress()
{
    setProgress(m_progress->value() + 1, m_progress->maximum());
}

void TWindowMainForm::setStatusText(const QString &text)
{
    m_statusLabel->setText(text);
    m_statusLabel->repaint();
}

void TWindowMainForm::endProgress()
{
    statusBar()->hide();
}

void TWindowMainForm::showStatusMessage(const QString &text)
{
    // A message hides the progress bar; beginProgress shows it again.
    m_progress->hide();
    m_statusLabel->setText(text);
    statusBar()->show();
    m_statusTimer->start();
}


void TWindowMainForm::objectExplorer()
{
    QList<const TProject *> projects;
    for (TProjectForm *form : projectWindows())
        projects.append(&form->project());
    const bool wasOpen = TCodeExplorerForm::isOpen();
    const TDataUnit *data = TDataUnit::instance();
    TCodeExplorerForm::ObjectExplorerCommand(this, !m_mdi->subWindowList().isEmpty(), projects,
                                             data ? data->images() : QList<QIcon>());
    // Only a call that actually opened the explorer ties the flag to it, and the explorer's
    // destruction clears the flag.
    if (wasOpen || !TCodeExplorerForm::isOpen())
        return;
    // The flag follows the explorer's life.
    m_explorerOpen = true;
    connect(TCodeExplorerForm::instance(), &QObject::destroyed, this, [this] { m_explorerOpen = false; });
}

void TWindowMainForm::refreshExplorer()
{
    // Rebuilds the explorer only while it is open, so a refresh never opens it.
    if (m_explorerOpen)
        objectExplorer();
}
