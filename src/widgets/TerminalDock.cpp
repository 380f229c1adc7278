/*
 * Runs one program at a time in a terminal view inside a dock, either a plain run or a screen
 * preview whose output can be compared with a design. start ends the previous session and builds a
 * new one, and the session's finished signal leads to programEnded, which writes the result line.
 * In a preview the comparison runs either at the program's end or, with FirstQuiet, when the
 * screen has stopped changing before the first key is typed. A temporary folder made by
 * newPreviewFolder passes to the run that uses it and is deleted when the run lets it go.
 */
#include "TerminalDock.h"

#include "TerminalScreen.h"
#include "TerminalSession.h"
#include "TerminalView.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QVBoxLayout>

TTerminalDock::TTerminalDock(QWidget *parent)
    : QDockWidget(Title, parent)
    , m_view(new TTerminalView)
    , m_caption(new QLabel)
    , m_result(new QLabel)
    , m_showDifferences(new QCheckBox(QStringLiteral("Show differences from the design")))
    , m_quiet(new QTimer(this))
{
    // As long as a program must print nothing to count as drawn.
    m_quiet->setSingleShot(true);
    // Every drawing restarts the single-shot timer, so it fires only after 300 ms with no change
    // to the screen.
    m_quiet->setInterval(300);
    connect(m_quiet, &QTimer::timeout, this, &TTerminalDock::screenQuiet);
    setObjectName(QStringLiteral("TerminalPreviewDock"));
    setAccessibleName(Title);
    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *top = new QHBoxLayout;
    m_caption->setAccessibleName(QStringLiteral("Running"));
    top->addWidget(m_caption, 1);
    m_showDifferences->setAccessibleName(m_showDifferences->text());
    m_showDifferences->setChecked(true);
    m_showDifferences->setVisible(false);
    top->addWidget(m_showDifferences);
    layout->addLayout(top);
    auto *scroll = new QScrollArea;
    scroll->setWidget(m_view);
    scroll->setWidgetResizable(false);
    scroll->setAccessibleName(QStringLiteral("Terminal"));
    layout->addWidget(scroll, 1);
    m_result->setAccessibleName(QStringLiteral("Result"));
    m_result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_result);
    setWidget(body);
    connect(m_showDifferences, &QCheckBox::toggled, this, &TTerminalDock::updateMarks);
}

TTerminalDock::~TTerminalDock()
{
    stop();
}

QString TTerminalDock::newPreviewFolder()
{
    // A new QTemporaryDir replaces, and so deletes, any folder made earlier but not taken by a
    // run; an invalid one yields an empty path.
    m_nextFolder = std::make_unique<QTemporaryDir>();
    return m_nextFolder->isValid() ? m_nextFolder->path() : QString();
}

bool TTerminalDock::start(const QString &caption, const QString &program, const QStringList &arguments,
                          const QString &workDir, int columns, int rows)
{
    // A new session per run: the previous program ends, its screen goes.
    stop();
    // The previous session is terminated by stop and then deleted, taking its screen and its
    // connections with it.
    delete m_session;
    m_session = new TTerminalSession(columns, rows, this);
    connect(m_session, &TTerminalSession::finished, this, &TTerminalDock::programEnded);
    m_view->setSession(m_session);
    m_view->setMarkedCells({});
    m_view->resize(m_view->sizeHint());
    m_caption->setText(caption);
    m_result->clear();
    m_result->setToolTip(QString());
    m_differences.clear();
    m_verdict.clear();
    m_typed = false;
    m_quiet->stop();
    // Until a key goes to the program, each new drawing may be the finished one.
    connect(m_session->screen(), &TTerminalScreen::rowsDamaged, this, [this] {
        // Each change restarts the quiet timer, but only for a FirstQuiet comparison while no key
        // has been typed.
        if (m_compareAt == TCompareAt::FirstQuiet && m_compare && !m_typed)
            m_quiet->start();
    });
    // The session is the connection's context, so this connection ends when the session is
    // deleted.
    connect(m_view, &TTerminalView::keyTyped, m_session, [this] { m_typed = true; });
    show();
    raise();
    // The dock is shown before the program starts, so a start failure can be reported in it.
    if (!m_session->start(program, arguments, workDir)) {
        m_result->setText(QStringLiteral("Cannot start %1").arg(program));
        return false;
    }
    m_view->setFocus(Qt::OtherFocusReason);
    return true;
}

bool TTerminalDock::runPreview(const ScreenPreview::TPlan &plan, int columns, int rows, const TComparer &compare,
                               TCompareAt at)
{
    m_isPreview = true;
    m_plan = plan;
    m_compare = compare;
    m_compareAt = at;
    // The differences box shows only when there is a comparison to show.
    m_showDifferences->setVisible(bool(compare));
    const bool started = start(QStringLiteral("Preview: ") + plan.functions.join(QStringLiteral(", ")), plan.program,
                               plan.arguments, plan.folder, columns, rows);
    // Moved even when the start failed, so the folder is kept until the next run or the dock's
    // deletion.
    m_folder = std::move(m_nextFolder);
    return started;
}

bool TTerminalDock::runProgram(const QString &caption, const QString &program, const QStringList &arguments,
                               const QString &workDir, int columns, int rows, bool inPreviewFolder)
{
    m_isPreview = false;
    m_compare = {};
    m_compareAt = TCompareAt::End;
    m_showDifferences->setVisible(false);
    const bool started = start(caption, program, arguments, workDir, columns, rows);
    // The prepared folder is kept only for a run that uses it and started; any other folder is
    // dropped.
    if (inPreviewFolder && started)
        m_folder = std::move(m_nextFolder);
    else
        m_folder.reset();
    m_nextFolder.reset();
    return started;
}

void TTerminalDock::stop()
{
    if (m_session)
        m_session->terminate();
}

void TTerminalDock::programEnded(int status)
{
    if (m_isPreview) {
        const ScreenPreview::TResult result = ScreenPreview::readResult(m_plan);
        // An incomplete preview result falls back to the exit status.
        m_result->setText(result.complete ? result.summary() : QStringLiteral("status %1").arg(status));
        m_quiet->stop();
        // With End the comparison happens now; otherwise a verdict from an earlier quiet screen is
        // appended to the result.
        if (m_compare && m_compareAt == TCompareAt::End)
            compareNow();
        else if (!m_verdict.isEmpty())
            m_result->setText(m_result->text() + m_verdict);
    } else {
        m_result->setText(QStringLiteral("status %1").arg(status));
        // A run's private folder goes with the run.
        m_folder.reset();
    }
    Q_EMIT finished(status);
}

void TTerminalDock::compareNow()
{
    if (!m_compare || !m_session)
        return;
    // The comparer reads the session's screen as it is at this moment.
    m_differences = m_compare(*m_session->screen());
    updateMarks();
    m_verdict = m_differences.isEmpty()
                    ? QStringLiteral("   The terminal shows the screen as designed.")
                    : QStringLiteral("   %1 cells differ from the design.").arg(m_differences.size());
    m_result->setText(m_result->text() + m_verdict);
    QStringList lines;
    // The tooltip lists at most the first 20 differences; std::as_const keeps the list from being
    // copied.
    for (const auto &d : std::as_const(m_differences).mid(0, 20))
        lines << d.describe();
    m_result->setToolTip(lines.join(QLatin1Char('\n')));
}

void TTerminalDock::screenQuiet()
{
    // What the program shows before the first key; a drawing that paused
    // and went on is compared again when it is quiet again.
    if (m_typed || !m_session || m_session->hasExited())
        return;
    // The text is set first so that compareNow's verdict is appended to "running" rather than to
    // an older result.
    m_result->setText(QStringLiteral("running"));
    compareNow();
}

void TTerminalDock::updateMarks()
{
    QSet<QPoint> cells;
    // Unchecking the box sends an empty set, which clears the marks while keeping the differences.
    if (m_showDifferences->isChecked()) {
        for (const auto &d : std::as_const(m_differences))
            cells.insert(QPoint(d.column, d.row));
    }
    m_view->setMarkedCells(cells);
}

QString TTerminalDock::resultText() const
{
    return m_result->text();
}

void TTerminalDock::closeEvent(QCloseEvent *event)
{
    // Closing the dock ends a running program.
    stop();
    QDockWidget::closeEvent(event);
}
