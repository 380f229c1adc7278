#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// A detached tmux session on a private server socket, for running generated
// scripts in a real terminal. The server is killed with the object.
class TTmuxSession
{
public:
    TTmuxSession();
    ~TTmuxSession();
    TTmuxSession(const TTmuxSession &) = delete;
    TTmuxSession &operator=(const TTmuxSession &) = delete;

    // Runs command (a shell command line) in an 80 by 24 pane.
    bool start(const QString &command, const QString &workDir);
    QStringList capture() const;
    // The pane's rows with their colours as escape sequences.
    QStringList captureAnsi() const;
    bool sendKeys(const QStringList &keys) const;
    // Polls the pane until the test holds; false on timeout.
    bool waitFor(const std::function<bool(const QStringList &)> &test, int timeoutMs = 15000) const;
    bool waitForText(const QString &text, int timeoutMs = 15000) const;
    QString socket() const { return m_socket; }

private:
    bool tmux(const QStringList &args, QString *output = nullptr) const;

    QString m_socket;
    bool m_started = false;
};
