#pragma once

#include "ScriptCheck.h"

#include <QObject>
#include <QPointer>
#include <atomic>
#include <memory>

class QMainWindow;
class QThread;
class QToolButton;
class TProblemsDock;
class TProjectForm;
class TWindowMainForm;

// "Compile Script": checks the project window's pages off the GUI thread
// with the status strip's progress and a Cancel button, lists the problems
// in the "Problems" dock and marks them in the pages.
class TScriptCheckCommand : public QObject
{
    Q_OBJECT
public:
    explicit TScriptCheckCommand(TWindowMainForm &main);
    ~TScriptCheckCommand() override;

    // Starts a check of the form's pages; false while one is running.
    bool run(TProjectForm *form);
    bool running() const { return m_thread != nullptr; }
    void cancel();
    TProblemsDock *dock() const { return m_dock; }
    QToolButton *cancelButton() const { return m_cancelButton; }
    // Puts the caret on the problem's spot in its page.
    void showProblem(int id);
    // False (with a message) when the page has changed where the fix goes.
    bool applyFix(int id);

Q_SIGNALS:
    void finished();

private:
    void checkDone();
    void markProblems();
    void clearMarks();
    TProblemsDock *ensureDock();
    QString summary(const TCheckResult &result) const;

    TWindowMainForm &m_main;
    TProblemsDock *m_dock = nullptr;
    QToolButton *m_cancelButton = nullptr;
    QThread *m_thread = nullptr;
    std::atomic_bool m_cancel = false;
    std::shared_ptr<TCheckResult> m_result;
    QPointer<TProjectForm> m_form;
    bool m_toldShellCheckMissing = false;
};
