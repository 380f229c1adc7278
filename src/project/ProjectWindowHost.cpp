/*
 * Passes each diagram-editor host call on to the project window, and through it to the main window
 * where one is present. Calls that need the main window have a fallback when it is absent: child
 * windows open as top-level windows, the palette class is empty, releasing the palette and
 * refreshing the explorer do nothing, and the popup menu is null.
 */
#include "ProjectWindowHost.h"

#include "TextEditDialog.h"
#include "ProjectWindow.h"
#include "MainFrame.h"

#include <QMdiSubWindow>

TProject &TProjectWindowHost::project()
{
    return m_form.project();
}

QWidget *TProjectWindowHost::window()
{
    return &m_form;
}

QString TProjectWindowHost::projectPath() const
{
    return m_form.projectPath();
}

void TProjectWindowHost::syncPages()
{
    m_form.syncPages();
}

void TProjectWindowHost::showPage(const QString &pageName)
{
    m_form.showPage(pageName);
}

// Goes to setDiagramModified rather than setModified, so that the diagram undoing back to its
// saved state can clear the modified mark again.
void TProjectWindowHost::setModified()
{
    m_form.setDiagramModified();
}

void TProjectWindowHost::diagramUnmodified()
{
    m_form.diagramUnmodified();
}

void TProjectWindowHost::gotoFunction(const QString &title)
{
    m_form.gotoFunction(title);
}

void TProjectWindowHost::showChildWindow(QWidget *window)
{
    TMainFrame *main = m_form.mainFrame();
    // Without a main window the child becomes a top-level window; with one, it is wrapped in an
    // MDI sub-window of the main window.
    if (!main) {
        window->show();
        return;
    }
    QMdiSubWindow *sub = main->addChildWindow(window);
    sub->show();
}

void TProjectWindowHost::openDesigner(const QString &boxName)
{
    m_form.openDesigner(boxName);
}

QString TProjectWindowHost::pressedPaletteClass() const
{
    return m_form.mainFrame() ? m_form.mainFrame()->pressedPaletteClass() : QString();
}

void TProjectWindowHost::releasePalette()
{
    if (m_form.mainFrame())
        m_form.mainFrame()->releasePalette();
}

void TProjectWindowHost::refreshExplorer()
{
    if (m_form.mainFrame())
        m_form.mainFrame()->refreshExplorer();
}

// The dialog is modal and parented to the project window. The list is replaced only on Accept, so
// a cancel leaves the caller's lines as they were and returns false.
bool TProjectWindowHost::editText(QStringList *lines)
{
    TBefAfForm dialog(&m_form);
    dialog.setWindowTitle(QStringLiteral("Text"));
    dialog.appendLines(*lines);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *lines = dialog.lines();
    return true;
}

QMenu *TProjectWindowHost::popupMenu()
{
    return m_form.mainFrame() ? m_form.mainFrame()->popupMenuRaport() : nullptr;
}
