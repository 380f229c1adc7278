#pragma once

#include <QDockWidget>
#include <QIcon>
#include <QList>

class QTreeWidget;
class TProject;

// TCodeExplorerForm: "Code Explorer", a floating tree of a project's screens and functions,
// rebuilt while it is open after boxes are made or deleted. The explorer-open
// flag is true exactly while the window exists. It floats on top of the
// other windows and docks at the sides of the main window.
class TCodeExplorerForm : public QDockWidget
{
    Q_OBJECT

public:
    static constexpr int ProjectImage = 17;
    static constexpr int FunctionImage = 23;
    static constexpr int ScreenImage = 27;
    static constexpr int BoxRole = Qt::UserRole + 1;
    static constexpr int ImageRole = Qt::UserRole + 2;

    // images: the shared image list; nodes take entries 17, 23 and 27.
    explicit TCodeExplorerForm(QWidget *parent = nullptr, const QList<QIcon> &images = {});
    ~TCodeExplorerForm() override;

    void FillExplorerTree(const TProject &project);
    QTreeWidget *tree() const { return m_tree; }

    static bool isOpen();
    static TCodeExplorerForm *instance();
    // The "Object Explorer" command: nothing without a child window; else the
    // explorer is made when not open, rebuilt from each project window in
    // child order (the last one stays), and shown.
    static void ObjectExplorerCommand(QWidget *mainWindow, bool anyChildWindow,
                                      const QList<const TProject *> &projects, const QList<QIcon> &images = {});

private:
    void keepOnTop(bool floating);

    QTreeWidget *m_tree;
    QList<QIcon> m_images;
};
