/*
 * Passes host requests on to the project form it wraps, m_form, and window-level services on to
 * that form's main window. When the form has no main window, child windows open as top-level
 * windows of their own, the palette reports no pressed class and a release does nothing, the
 * explorer is not refreshed, and the popup menu is null.
 */
#include "ProjectFormHost.h"

#include "BefAfFrm.h"
#include "DiagramInstall.h"
#include "ProjectFrm.h"
#include "WindowMain.h"

#include <QMdiSubWindow>

TProject &TProjectFormHost::project()
{
    return m_form.project();
}

QWidget *TProjectFormHost::window()
{
    return &m_form;
}

QString TProjectFormHost::projectPath() const
{
    return m_form.projectPath();
}

void TProjectFormHost::syncPages()
{
    m_form.syncPages();
}

void TProjectFormHost::showPage(const QString &pageName)
{
    m_form.showPage(pageName);
}

void TProjectFormHost::setModified()
{
    m_form.setModified();
}

void TProjectFormHost::gotoFunction(const QString &title)
{
    m_form.gotoFunction(title);
}

void TProjectFormHost::showChildWindow(QWidget *window)
{
    TWindowMainForm *main = m_form.mainForm();
    if (!main) {
        window->show();
        return;
    }
    QMdiSubWindow *sub = main->addChildWindow(window);
    sub->show();
}

QString TProjectFormHost::pressedPaletteClass() const
{
    return m_form.mainForm() ? m_form.mainForm()->pressedPaletteClass() : QString();
}

void TProjectFormHost::releasePalette()
{
    if (m_form.mainForm())
        m_form.mainForm()->releasePalette();
}

void TProjectFormHost::refreshExplorer()
{
    // The explorer is rebuilt only when it is already open; a closed one is left closed.
    if (m_form.mainForm() && m_form.mainForm()->explorerOpen())
        DiagramInstall::objectExplorer(*m_form.mainForm());
}

// Runs a modal dialog over the form, filled with the given lines. On cancel, false is returned and
// *lines is left untouched; on OK, *lines takes the edited text.
bool TProjectFormHost::editText(QStringList *lines)
{
    TBefAfForm dialog(&m_form);
    dialog.setWindowTitle(QStringLiteral("Text"));
    dialog.appendLines(*lines);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *lines = dialog.lines();
    return true;
}

QMenu *TProjectFormHost::popupMenu()
{
    return m_form.mainForm() ? m_form.mainForm()->popupMenuRaport() : nullptr;
}
