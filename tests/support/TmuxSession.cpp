/*
 * Drives tmux on a private server socket named from the process id and a per-process counter, so
 * that objects and parallel test programs do not share a server. Every command goes through
 * tmux(), which runs the binary with an empty config and a 10 s limit. start() must succeed before
 * capture, sendKeys or waitFor have a session to act on, and the destructor kills the server only
 * in that case.
 */
#include "TmuxSession.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

namespace {
// Every object uses this same session name; the separate socket keeps the sessions apart.
const QString kSession = QStringLiteral("krv");
}

TTmuxSession::TTmuxSession()
{
    static int counter = 0;
    m_socket = QStringLiteral("krv-screens-%1-%2").arg(QCoreApplication::applicationPid()).arg(++counter);
}

TTmuxSession::~TTmuxSession()
{
    if (m_started)
        tmux({QStringLiteral("kill-server")});
}

bool TTmuxSession::tmux(const QStringList &args, QString *output) const
{
    QProcess p;
    // -f /dev/null keeps the user's tmux configuration from changing the pane.
    p.start(QStringLiteral("tmux"), QStringList{QStringLiteral("-L"), m_socket, QStringLiteral("-f"),
                                                QStringLiteral("/dev/null")} + args);
    // A command still running after 10 s counts as failed, and its output is not read.
    if (!p.waitForFinished(10000))
        return false;
    if (output)
        *output = QString::fromUtf8(p.readAllStandardOutput());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool TTmuxSession::start(const QString &command, const QString &workDir)
{
    m_started = tmux({QStringLiteral("new-session"), QStringLiteral("-d"), QStringLiteral("-s"), kSession,
                      QStringLiteral("-x"), QStringLiteral("80"), QStringLiteral("-y"), QStringLiteral("24"),
                      QStringLiteral("-c"), workDir, command});
    return m_started;
}

QStringList TTmuxSession::capture() const
{
    QString text;
    tmux({QStringLiteral("capture-pane"), QStringLiteral("-p"), QStringLiteral("-t"), kSession}, &text);
    return text.split(QLatin1Char('\n'));
}

QStringList TTmuxSession::captureAnsi() const
{
    QString text;
    tmux({QStringLiteral("capture-pane"), QStringLiteral("-p"), QStringLiteral("-e"), QStringLiteral("-t"), kSession},
         &text);
    return text.split(QLatin1Char('\n'));
}

bool TTmuxSession::sendKeys(const QStringList &keys) const
{
    return tmux(QStringList{QStringLiteral("send-keys"), QStringLiteral("-t"), kSession} + keys);
}

bool TTmuxSession::waitFor(const std::function<bool(const QStringList &)> &test, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    // Checks every 100 ms and sleeps the thread in between, so no Qt events are processed while
    // waiting.
    while (!deadline.hasExpired()) {
        if (test(capture()))
            return true;
        QThread::msleep(100);
    }
    // One last check after the deadline, so a screen that changed during the final sleep still
    // counts.
    return test(capture());
}

bool TTmuxSession::waitForText(const QString &text, int timeoutMs) const
{
    // The rows are joined with LF, so text that spans a row break can still match.
    return waitFor([&](const QStringList &lines) { return lines.join(QLatin1Char('\n')).contains(text); },
                   timeoutMs);
}
