#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QSocketNotifier;
class QTimer;

// A child process on a pseudo-terminal of its own. What the child prints
// arrives through dataReceived as it comes, never kept here, so a child that
// prints without end costs no memory. The child is reaped and its status
// reported once its output is drained.
class TPtyProcess : public QObject
{
    Q_OBJECT
public:
    explicit TPtyProcess(QObject *parent = nullptr);
    ~TPtyProcess() override;

    // Starts program with arguments in workDir on a terminal of columns ×
    // rows; environment entries ("NAME=value") are added to the inherited
    // ones together with TERM, LINES and COLUMNS. False when the terminal
    // could not be made or the program could not be started.
    bool start(const QString &program, const QStringList &arguments, const QString &workDir, int columns,
               int rows, const QStringList &environment = {});
    bool isRunning() const { return m_pid > 0; }
    qint64 pid() const { return m_pid; }
    // Bytes as typed on the terminal's keyboard.
    void write(const QByteArray &bytes);
    // The terminal's new window size; the child gets SIGWINCH.
    void resize(int columns, int rows);
    // Hang-up, then kill when the child does not end at once; waits for it.
    void terminate();
    // The exit status (128 + signal number for a killed child); -1 before the end.
    int exitStatus() const { return m_exitStatus; }

Q_SIGNALS:
    void dataReceived(const QByteArray &bytes);
    void finished(int exitStatus);

private:
    void readAvailable();
    void poll();
    void reap(int status);
    void closeMaster();

    int m_master = -1;
    qint64 m_pid = -1;
    int m_exitStatus = -1;
    QSocketNotifier *m_notifier = nullptr;
    QTimer *m_reaper = nullptr;
};
