/*
 * Runs the script check for one project window on a worker QThread. run snapshots the pages on the
 * GUI thread, gathers the screens' design problems, and starts a thread that fills a shared
 * TCheckResult through ScriptCheck::CheckPages. Progress comes back as queued calls onto this
 * object, and cancellation goes through the atomic m_cancel. The thread's finished signal drives
 * checkDone, which fills the Problems dock and marks each problem in its page's editor.
 * showProblem and applyFix find a problem by its index in the dock's list, which is also the id
 * its mark carries.
 */
#include "ScriptCheckCommand.h"

#include "EditorLineBuffer.h"
#include "KrvError.h"
#include "MainWindow.h"
#include "Messages.h"
#include "ProblemMarks.h"
#include "ProblemsDock.h"
#include "ProfileFile.h"
#include "ProjectWindow.h"
#include "ScreenCheck.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QStatusBar>
#include <QThread>
#include <QToolButton>

namespace {

const QString kFixOutdated =
    QStringLiteral("The page has changed where the fix goes. Run Compile Script again, then apply the fix.");

// Gives "1 error" or "3 errors"; the s is added for every count except 1, so zero gives "0
// errors".
QString counted(int n, const char *what)
{
    return QStringLiteral("%1 %2%3").arg(n).arg(QLatin1String(what)).arg(n == 1 ? "" : "s");
}

} // namespace

// The Cancel button sits in the status bar's permanent area and stays hidden until run shows it;
// the bar itself is shown by beginProgress.
TScriptCheckCommand::TScriptCheckCommand(TWindowMainForm &main)
    : QObject(&main)
    , m_main(main)
{
    m_cancelButton = new QToolButton(&main);
    m_cancelButton->setObjectName(QStringLiteral("CancelCheckButton"));
    m_cancelButton->setText(QStringLiteral("Cancel"));
    m_cancelButton->setToolTip(QStringLiteral("Cancel the check"));
    m_cancelButton->setAccessibleName(QStringLiteral("Cancel check"));
    main.statusBar()->addPermanentWidget(m_cancelButton);
    m_cancelButton->hide();
    connect(m_cancelButton, &QToolButton::clicked, this, &TScriptCheckCommand::cancel);
}

TScriptCheckCommand::~TScriptCheckCommand()
{
    // The worker writes into this object's m_cancel, so it is asked to stop and waited for before
    // the object goes away.
    if (m_thread) {
        m_cancel = true;
        m_thread->wait();
        delete m_thread;
    }
}

TProblemsDock *TScriptCheckCommand::ensureDock()
{
    // The dock is created on first need, docked at the bottom, and wired once to showProblem and
    // applyFix.
    if (m_dock)
        return m_dock;
    m_dock = new TProblemsDock(&m_main);
    m_main.addDockWidget(Qt::BottomDockWidgetArea, m_dock);
    connect(m_dock, &TProblemsDock::problemActivated, this, &TScriptCheckCommand::showProblem);
    connect(m_dock, &TProblemsDock::applyFixRequested, this, &TScriptCheckCommand::applyFix);
    return m_dock;
}

bool TScriptCheckCommand::run(TProjectForm *form)
{
    // A second run while one is going, or a null form, is refused without touching the current
    // marks or dock.
    if (m_thread || !form)
        return false;
    // The text as it stands now, read here: the editors belong to this thread.
    QList<TCheckPage> pages;
    try {
        pages = ScriptCheck::Snapshot(form->project());
    } catch (const TKrvError &e) {
        Messages::show(&m_main, e.message());
        return false;
    }
    const TCheckOptions options = ScriptCheck::ReadOptions();
    // Marks of the previous check are cleared on the old m_form before it is replaced, so
    // switching project windows leaves no stale marks behind.
    clearMarks();
    m_form = form;
    // The screens' designs as the project holds their layouts.
    QList<TCheckProblem> design;
    for (const TCheckProblem &p : ScreenCheck::ProjectProblems(form->project(), form->project().storedFile())) {
        // Design problems are cut at the same options.lowest value that CheckPages receives, so
        // both lists follow one threshold.
        if (p.severity <= options.lowest)
            design << p;
    }
    // One step per page plus one, so 4 pages give a range of 0 to 5.
    m_main.beginProgress(int(pages.size()) + 1);
    m_main.setStatusText(QStringLiteral("Checking..."));
    m_cancelButton->show();
    m_cancel = false;
    // A fresh result per run, shared with the worker through a copy of the pointer; checkDone
    // reads it once the thread has ended.
    m_result = std::make_shared<TCheckResult>();
    auto result = m_result;
    // Called on the worker thread. It only posts a queued call, so the progress bar and label are
    // touched on the GUI thread.
    auto progress = [this](int position, int maximum, const QString &label) {
        QMetaObject::invokeMethod(
            this,
            [this, position, maximum, label] {
                // An update that arrives after checkDone has cleared m_thread is dropped, so late
                // progress cannot redraw a finished bar.
                if (!m_thread)
                    return;
                m_main.setProgress(position, maximum);
                if (!label.isEmpty())
                    m_main.setStatusText(QStringLiteral("Checking: ") + label);
            },
            Qt::QueuedConnection);
    };
    // The lambda copies the page snapshot, the options and the design list, so the worker never
    // reads the editors; it shares only the result and m_cancel with this object.
    m_thread = QThread::create([pages, options, progress, result, design, this] {
        *result = ScriptCheck::CheckPages(pages, options, progress, &m_cancel);
        // This runs after CheckPages has overwritten *result, and it puts the design problems
        // ahead of the page problems in the list.
        result->problems = design + result->problems;
    });
    m_thread->setObjectName(QStringLiteral("ScriptCheck"));
    // finished is emitted on the worker thread and delivered queued to this object on the GUI
    // thread.
    connect(m_thread, &QThread::finished, this, &TScriptCheckCommand::checkDone);
    m_thread->start();
    return true;
}

void TScriptCheckCommand::cancel()
{
    m_cancel = true;
}

QString TScriptCheckCommand::summary(const TCheckResult &result) const
{
    return counted(result.count(TCheckSeverity::Error), "error") + QStringLiteral(", ")
           + counted(result.count(TCheckSeverity::Warning), "warning");
}

void TScriptCheckCommand::checkDone()
{
    // wait ensures the thread function has returned before the QThread is deleted. Clearing
    // m_thread re-enables run and turns pending progress calls into no-ops.
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    m_cancelButton->hide();
    m_main.progressBar()->hide();
    const TCheckResult &result = *m_result;
    // A cancelled check leaves the dock's previous list as it was; the marks were already cleared
    // by run.
    if (result.cancelled) {
        m_main.setStatusText(QStringLiteral("Check cancelled."));
        Q_EMIT finished();
        return;
    }
    m_main.setStatusText(summary(result));
    QString note;
    if (result.shellCheckMissing)
        note = ScriptCheck::ShellCheckMissing;
    // A failure list replaces the ShellCheck note rather than adding to it.
    if (!result.failures.isEmpty())
        note = result.failures.join(QLatin1Char(' '));
    TProblemsDock *dock = ensureDock();
    dock->setProblems(result.problems, note);
    dock->show();
    dock->raise();
    markProblems();
    // The ShellCheck message box appears once per command object; later checks report it only as
    // the dock's note.
    if (result.shellCheckMissing && !m_toldShellCheckMissing) {
        m_toldShellCheckMissing = true;
        Messages::show(&m_main, ScriptCheck::ShellCheckMissing);
    }
    if (!result.failures.isEmpty())
        Messages::show(&m_main, result.failures.join(QLatin1Char('\n')));
    Q_EMIT finished();
}

void TScriptCheckCommand::markProblems()
{
    // m_form is a QPointer, so a project window closed during the check gives null here and
    // nothing is marked.
    if (!m_form || !m_dock)
        return;
    const QList<TCheckProblem> &problems = m_dock->problems();
    // The index i becomes the mark's id, the same id the dock reports on activation, which ties
    // each mark to its list entry.
    for (int i = 0; i < problems.size(); ++i) {
        TProjectPage *page = m_form->project().findPage(problems[i].pageName);
        TEditorLineBuffer *buffer = page ? m_form->bufferOf(*page) : nullptr;
        if (QsciScintilla *editor = buffer ? buffer->editor() : nullptr)
            TProblemMarks::of(editor)->add(i, problems[i]);
    }
}

void TScriptCheckCommand::clearMarks()
{
    if (!m_form)
        return;
    for (const TProjectPage &page : m_form->project().pages()) {
        TEditorLineBuffer *buffer = m_form->bufferOf(page);
        if (TProblemMarks *marks = TProblemMarks::find(buffer ? buffer->editorIfMade() : nullptr))
            marks->clear();
    }
}

void TScriptCheckCommand::showProblem(int id)
{
    // The id is checked against the dock's current list, since it can come from a mark or list
    // entry that is no longer valid.
    if (!m_form || !m_dock || id < 0 || id >= m_dock->problems().size())
        return;
    const TCheckProblem &p = m_dock->problems()[id];
    TProjectPage *page = m_form->project().findPage(p.pageName);
    TEditorLineBuffer *buffer = page ? m_form->bufferOf(*page) : nullptr;
    if (!buffer)
        return;
    // The project window's sub-window is activated first, so the page is shown in the window in
    // front.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(m_form->parentWidget()))
        m_main.mdiArea()->setActiveSubWindow(sub);
    m_form->showPage(p.pageName);
    // While the mark still exists, the caret follows it to its current line; otherwise only the
    // editor gets focus.
    if (TProblemMarks *marks = TProblemMarks::find(buffer->editor()); marks && marks->contains(id))
        marks->moveCaretTo(id);
    else
        buffer->editor()->setFocus();
}

bool TScriptCheckCommand::applyFix(int id)
{
    if (!m_form || !m_dock || id < 0 || id >= m_dock->problems().size())
        return false;
    const TCheckProblem &p = m_dock->problems()[id];
    TProjectPage *page = m_form->project().findPage(p.pageName);
    TEditorLineBuffer *buffer = page ? m_form->bufferOf(*page) : nullptr;
    if (!buffer)
        return false;
    TProblemMarks *marks = TProblemMarks::find(buffer->editor());
    const int now = marks ? marks->currentLine(id) : -1;
    const int offset = now < 0 ? 0 : now - (p.line - 1);
    // On failure nothing is marked modified and the problem stays listed, so the user can check
    // again and retry.
    if (!ScriptCheck::ApplyFix(*buffer, p, offset)) {
        Messages::show(&m_main, kFixOutdated);
        return false;
    }
    m_form->setModified();
    if (marks)
        marks->remove(id);
    m_dock->removeProblem(id);
    // showProblem is called with the same id after the entry is gone; if the id is now past the
    // end of the list, it returns without moving anything.
    showProblem(id);
    return true;
}
