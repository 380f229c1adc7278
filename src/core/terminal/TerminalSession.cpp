/*
 * Runs a child on a pseudo-terminal and keeps a TTerminalScreen in step with it. Bytes from the
 * process are fed to the screen, and the screen's typed output goes back to the process. The
 * blocking waits spin the event loop and poll flags that the signal handlers set: the time of the
 * last output, whether anything was printed, and whether the child has exited.
 */
#include "TerminalSession.h"

#include "PtyProcess.h"
#include "TerminalScreen.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <functional>

TTerminalSession::TTerminalSession(int columns, int rows, QObject *parent)
    : QObject(parent)
    , m_process(new TPtyProcess(this))
    , m_screen(new TTerminalScreen(columns, rows, this))
{
    m_lastOutput.start();
    connect(m_process, &TPtyProcess::dataReceived, this, [this](const QByteArray &bytes) {
        m_screen->feed(bytes);
        m_lastOutput.restart();
        m_printed = true;
    });
    connect(m_screen, &TTerminalScreen::output, m_process, &TPtyProcess::write);
    // The flags are set before finished() is emitted, so slots already see hasExited() and
    // exitStatus().
    connect(m_process, &TPtyProcess::finished, this, [this](int status) {
        m_exitStatus = status;
        m_exited = true;
        Q_EMIT finished(status);
    });
}

TTerminalSession::~TTerminalSession()
{
    m_process->terminate();
}

bool TTerminalSession::start(const QString &program, const QStringList &arguments, const QString &workDir,
                             const QStringList &environment)
{
    m_process->terminate();
    m_exited = false;
    m_printed = false;
    m_exitStatus = -1;
    // A fresh screen: the previous program's modes (alternate screen,
    // cursor keys) must not carry over.
    m_screen->feed(QByteArrayLiteral("\x1b" "c"));
    m_lastOutput.restart();
    return m_process->start(program, arguments, workDir, m_screen->columns(), m_screen->rows(), environment);
}

bool TTerminalSession::isRunning() const
{
    return m_process->isRunning();
}

void TTerminalSession::terminate()
{
    m_process->terminate();
}

void TTerminalSession::resize(int columns, int rows)
{
    // An unchanged size returns early, so the child gets no resize it does not need.
    if (columns == m_screen->columns() && rows == m_screen->rows())
        return;
    m_screen->resize(columns, rows);
    m_process->resize(columns, rows);
}

namespace {
// done() is checked before the deadline, so a condition that is already true succeeds even with a
// zero timeout. Each round processes events for up to 10 ms and then sleeps 2 ms.
bool spinUntil(const std::function<bool()> &done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}
} // namespace

bool TTerminalSession::waitForQuiet(int quietMs, int timeoutMs)
{
    // Quiet from now on: output that came before the call does not count.
    QElapsedTimer since;
    since.start();
    return spinUntil(
        [this, quietMs, &since] {
            // With quietMs 200, output 1 s ago and a call 50 ms ago, the smaller value is 50, so
            // the wait continues until 200 ms have passed since the call.
            return m_exited || qMin(m_lastOutput.elapsed(), since.elapsed()) >= quietMs;
        },
        timeoutMs);
}

bool TTerminalSession::waitForOutput(int timeoutMs)
{
    return spinUntil([this] { return m_exited || m_printed; }, timeoutMs);
}

bool TTerminalSession::waitForFinished(int timeoutMs)
{
    return spinUntil([this] { return m_exited; }, timeoutMs);
}

bool TTerminalSession::waitForText(const QString &text, int timeoutMs)
{
    // The rows are joined with newlines, so the text can span a row break. The snapshot is rebuilt
    // on every poll.
    return spinUntil([this, &text] { return m_screen->textSnapshot().join(QLatin1Char('\n')).contains(text); },
                     timeoutMs);
}
