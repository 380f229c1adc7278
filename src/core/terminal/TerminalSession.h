#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>

class TPtyProcess;
class TTerminalScreen;

// A program running in a terminal: the child on its pseudo-terminal and the
// screen it draws on, kept the same size; key presses on the screen go to
// the child.
class TTerminalSession : public QObject
{
    Q_OBJECT
public:
    TTerminalSession(int columns, int rows, QObject *parent = nullptr);
    ~TTerminalSession() override;

    TTerminalScreen *screen() const { return m_screen; }
    TPtyProcess *process() const { return m_process; }

    // The screen is cleared for the new program; false when it did not start.
    bool start(const QString &program, const QStringList &arguments, const QString &workDir,
               const QStringList &environment = {});
    bool isRunning() const;
    int exitStatus() const { return m_exitStatus; }
    bool hasExited() const { return m_exited; }
    // Ends the child (hang-up, then kill).
    void terminate();
    void resize(int columns, int rows);

    // Runs the event loop until the child has printed nothing for quietMs
    // (or has ended), at most timeoutMs; false on timeout.
    bool waitForQuiet(int quietMs, int timeoutMs);
    // Runs the event loop until the child has printed anything since it
    // started (or has ended), at most timeoutMs; false on timeout.
    bool waitForOutput(int timeoutMs);
    // Runs the event loop until the child ends, at most timeoutMs.
    bool waitForFinished(int timeoutMs);
    // Runs the event loop until a row of the screen contains text.
    bool waitForText(const QString &text, int timeoutMs);

Q_SIGNALS:
    void finished(int exitStatus);

private:
    TPtyProcess *m_process;
    TTerminalScreen *m_screen;
    QElapsedTimer m_lastOutput;
    int m_exitStatus = -1;
    bool m_exited = false;
    bool m_printed = false; // since the child started
};
