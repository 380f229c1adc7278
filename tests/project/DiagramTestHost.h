/*
 * Implements the diagram editor's host interface for tests: it owns a window and an in-memory
 * project with a new project source, and each callback only records what the editor asked for.
 * Counters and lists such as syncs, designers and functions are public, so tests read them
 * directly. pressed is what the palette reports as pressed, and textAnswer decides what editText
 * returns.
 */
#pragma once

#include "DiagramHost.h"
#include "ProjectModel.h"
#include "ScriptAssembly.h"
#include "Settings.h"

#include <QPointer>
#include <functional>
#include <optional>
#include <QWidget>

// The project window and main window as the diagram editor sees them, with
// an in-memory project and a record of what was asked.
class TDiagramTestHost : public TDiagramHost
{
public:
    TDiagramTestHost()
    {
        m_window.resize(900, 700);
        ScriptAssembly::NewProjectSource(m_project.source(), Settings::program().keys);
        // Only projectPath() reads this path; no file is written there.
        m_project.projectPath = QStringLiteral("/tmp/TEST.krv");
    }
    // Windows passed to showChildWindow are deleted here; entries already freed are null, and
    // deleting a null does nothing.
    ~TDiagramTestHost() override { qDeleteAll(children); }

    TProject &project() override { return m_project; }
    QWidget *window() override { return &m_window; }
    QString projectPath() const override { return m_project.projectPath; }
    void syncPages() override { ++syncs; }
    void showPage(const QString &pageName) override { shownPage = pageName; }
    void setModified() override { modified = true; }
    void gotoFunction(const QString &title) override { functions.append(title); }
    void showChildWindow(QWidget *window) override
    {
        children.append(window);
        window->show();
    }
    void openDesigner(const QString &boxName) override { designers.append(boxName); }
    QString pressedPaletteClass() const override { return pressed; }
    // Clearing pressed makes the next click an ordinary click; releases counts how often the
    // palette was let go.
    void releasePalette() override
    {
        pressed.clear();
        ++releases;
    }
    void refreshExplorer() override
    {
        ++explorerRefreshes;
        // onRefresh lets a test add work to each refresh, such as rebuilding an explorer.
        if (onRefresh)
            onRefresh();
    }
    // Records the lines offered; with no textAnswer it reports cancel and leaves the lines alone,
    // otherwise it replaces them.
    bool editText(QStringList *lines) override
    {
        edited = *lines;
        if (!textAnswer)
            return false;
        *lines = *textAnswer;
        return true;
    }

    QWidget m_window;
    TProject m_project;
    int syncs = 0;
    QString shownPage;
    bool modified = false;
    QStringList functions;
    QList<QPointer<QWidget>> children;
    QStringList designers;
    QString pressed;
    int releases = 0;
    int explorerRefreshes = 0;
    std::function<void()> onRefresh;
    QStringList edited;
    std::optional<QStringList> textAnswer;
};
