/*
 * Keeps at most one Code Explorer, a floating dock window that lists the boxes of a project whose
 * titles name a screen or a function, and lets a static command make, fill and show it. The window
 * is tracked by a guarded pointer in current(), which goes null when the window is deleted;
 * closing deletes it, so isOpen() is false after a close. ObjectExplorerCommand makes the window
 * when none exists, docks it into a main window's right area and floats it again, then rebuilds
 * the tree once per project passed in.
 */
#include "CodeExplorer.h"

#include "ProjectModel.h"

#include <QHeaderView>
#include <QMainWindow>
#include <QPointer>
#include <QTreeWidget>

namespace {

// A function-local static, built on first use; as a QPointer it resets to null by itself when the
// widget is destroyed.
QPointer<TCodeExplorerForm> &current()
{
    static QPointer<TCodeExplorerForm> explorer;
    return explorer;
}

} // namespace

TCodeExplorerForm::TCodeExplorerForm(QWidget *parent, const QList<QIcon> &images)
    : QDockWidget(QStringLiteral("Code Explorer"), parent)
    , m_tree(new QTreeWidget(this))
    , m_images(images)
{
    setObjectName(QStringLiteral("CodeExplorerForm"));
    // Closing deletes the window, which clears current(), so the next command builds a fresh one.
    setAttribute(Qt::WA_DeleteOnClose);
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    setWidget(m_tree);
    m_tree->header()->hide();
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setExpandsOnDoubleClick(false);
    // Nodes are sorted by their text, so they show alphabetically whatever order the project keeps
    // its boxes in.
    m_tree->setSortingEnabled(true);
    m_tree->sortByColumn(0, Qt::AscendingOrder);
    setFloating(true);
    // The topLevelChanged connection below only sees later changes, so the first float gets the
    // hint here.
    keepOnTop(true);
    connect(this, &QDockWidget::topLevelChanged, this, &TCodeExplorerForm::keepOnTop);
    resize(200, 300);
    current() = this;
}

void TCodeExplorerForm::keepOnTop(bool floating)
{
    // The dock widget sets its own window flags each time it floats.
    if (floating && !(windowFlags() & Qt::WindowStaysOnTopHint)) {
        // Changing window flags hides a shown widget, so it is shown again only when it was
        // visible before.
        const bool shown = isVisible();
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
        if (shown)
            show();
    }
}

TCodeExplorerForm::~TCodeExplorerForm()
{
    // Cleared here, before QObject's own teardown, so isOpen() is already false while the rest of
    // the destruction runs.
    if (current() == this)
        current() = nullptr;
}

bool TCodeExplorerForm::isOpen()
{
    return current() != nullptr;
}

TCodeExplorerForm *TCodeExplorerForm::instance()
{
    return current();
}

void TCodeExplorerForm::FillExplorerTree(const TProject &project)
{
    m_tree->clear();
    m_tree->setUpdatesEnabled(false);
    // Makes a child of parent, or a top-level item when parent is null, with the image index and
    // box name kept as item data; an index outside the image list gives an empty icon.
    auto node = [this](QTreeWidgetItem *parent, const QString &text, int image, const QString &box) {
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
        item->setText(0, text);
        item->setData(0, ImageRole, image);
        item->setData(0, BoxRole, box);
        item->setIcon(0, m_images.value(image));
        return item;
    };
    QTreeWidgetItem *root = node(nullptr, QStringLiteral("Project"), ProjectImage, QString());
    for (const auto &box : project.boxes()) {
        // A title containing both words gets two nodes, one under each prefix.
        if (box->title.contains(QLatin1String("Screen")))
            node(root, QStringLiteral("Screen: ") + box->title, ScreenImage, box->name);
        if (box->title.contains(QLatin1String("Function")))
            node(root, QStringLiteral("Function: ") + box->title, FunctionImage, box->name);
    }
    m_tree->expandAll();
    m_tree->setUpdatesEnabled(true);
}

void TCodeExplorerForm::ObjectExplorerCommand(QWidget *mainWindow, bool anyChildWindow,
                                              const QList<const TProject *> &projects, const QList<QIcon> &images)
{
    if (!anyChildWindow)
        return;
    if (!isOpen()) {
        auto *explorer = new TCodeExplorerForm(mainWindow, images);
        // Known to the main window's dock areas, so the user can dock it there.
        if (auto *main = qobject_cast<QMainWindow *>(mainWindow)) {
            main->addDockWidget(Qt::RightDockWidgetArea, explorer);
            // addDockWidget docks the widget, so it is floated again to keep it a separate window.
            explorer->setFloating(true);
        }
    }
    TCodeExplorerForm *explorer = current();
    // Each call clears the tree first, so with two projects only the second one's boxes stay
    // shown.
    for (const TProject *project : projects)
        explorer->FillExplorerTree(*project);
    explorer->show();
    explorer->raise();
}
