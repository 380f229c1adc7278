/*
 * Keeps at most one Code Explorer, a tool window that stays on top and lists the boxes of a
 * project whose titles contain "Screen" or "Function". A guarded static pointer in current()
 * tracks the window and goes null when it is deleted; closing deletes it, so isOpen() tells
 * whether a window exists. ObjectExplorerCommand makes the window only when none exists, refills
 * its tree from each given project in turn and brings it to the front.
 */
#include "CodeExplorerFrm.h"

#include "ProjectModel.h"

#include <QHeaderView>
#include <QPointer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// A function-local static built on first use; QPointer clears itself when the widget it points to
// is destroyed.
QPointer<TCodeExplorerForm> &current()
{
    static QPointer<TCodeExplorerForm> explorer;
    return explorer;
}

} // namespace

TCodeExplorerForm::TCodeExplorerForm(QWidget *parent, const QList<QIcon> &images)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
    , m_tree(new QTreeWidget(this))
    , m_images(images)
{
    setWindowTitle(QStringLiteral("Code Explorer"));
    // Closing deletes the window, clearing current() for the next command.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree);
    m_tree->header()->hide();
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setExpandsOnDoubleClick(false);
    m_tree->setSortingEnabled(true);
    m_tree->sortByColumn(0, Qt::AscendingOrder);
    resize(200, 300);
    current() = this;
}

TCodeExplorerForm::~TCodeExplorerForm()
{
    // Cleared before QObject's own teardown, so isOpen() is false for the rest of the destruction.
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
    // Makes a child of parent, or a top-level item when parent is null; an image index outside the
    // list gives an empty icon.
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
        // A title containing both words gets two nodes.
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
    if (!isOpen())
        new TCodeExplorerForm(mainWindow, images);
    TCodeExplorerForm *explorer = current();
    // Each call clears the tree, so the last project's boxes are the ones left.
    for (const TProject *project : projects)
        explorer->FillExplorerTree(*project);
    explorer->show();
    explorer->raise();
}
