/*
 * Declares the diagram host for a real project window, which the diagram editor uses to reach its
 * project and main window. Every override forwards to the TProjectForm held by reference.
 */
#pragma once

#include "DiagramHost.h"

class TProjectForm;

// TProjectWindowHost: the diagram editor's view of a real project window and
// its main window.
class TProjectWindowHost : public TDiagramHost
{
public:
    explicit TProjectWindowHost(TProjectForm &form) : m_form(form) {}

    TProject &project() override;
    QWidget *window() override;
    QString projectPath() const override;
    void syncPages() override;
    void showPage(const QString &pageName) override;
    void setModified() override;
    void diagramUnmodified() override;
    void gotoFunction(const QString &title) override;
    void showChildWindow(QWidget *window) override;
    void openDesigner(const QString &boxName) override;
    QString pressedPaletteClass() const override;
    void releasePalette() override;
    void refreshExplorer() override;
    bool editText(QStringList *lines) override;
    QMenu *popupMenu() override;

private:
    // A reference, so the form must outlive this host; the host never owns or deletes it.
    TProjectForm &m_form;
};
