#pragma once

#include "DiagramHost.h"
#include "ProjectModel.h"

#include <QWidget>

// A project window reduced to what the diagram editor asks of it.
class TBenchHost : public TDiagramHost
{
public:
    TProject &project() override { return m_project; }
    QWidget *window() override { return &m_window; }
    QString projectPath() const override { return m_project.projectPath; }
    void syncPages() override {}
    void showPage(const QString &) override {}
    void setModified() override {}
    void gotoFunction(const QString &) override {}
    void showChildWindow(QWidget *) override {}
    void openDesigner(const QString &) override {}
    QString pressedPaletteClass() const override { return QString(); }
    void releasePalette() override {}
    void refreshExplorer() override {}
    bool editText(QStringList *) override { return false; }

    QWidget m_window;
    TProject m_project;
};
