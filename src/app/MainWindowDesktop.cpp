// What the desktop hands the main window: files dropped from a file
// manager, and the Reopen list of recent projects.
#include "MainWindow.h"

#include "AppPaths.h"
#include "Messages.h"
#include "ProjectWindow.h"
#include "RecentProjects.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QToolButton>

namespace {

// Local files only; folders and remote addresses are not ours to open.
QStringList droppedFiles(const QMimeData *mime)
{
    QStringList out;
    if (!mime || !mime->hasUrls())
        return out;
    for (const QUrl &url : mime->urls()) {
        if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile())
            out << url.toLocalFile();
    }
    return out;
}

} // namespace

void TWindowMainForm::dragEnterEvent(QDragEnterEvent *event)
{
    if (!droppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TWindowMainForm::dropEvent(QDropEvent *event)
{
    const QStringList files = droppedFiles(event->mimeData());
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    for (const QString &file : files)
        Messages::guarded(this, [&] { openFile(QFileInfo(file).absoluteFilePath()); });
}

void TWindowMainForm::nameToolBarExtensions()
{
    // The buttons that show what a narrow tool bar or menu bar cannot fit.
    for (QToolButton *more : findChildren<QToolButton *>(QStringLiteral("qt_toolbar_ext_button")))
        more->setAccessibleName(QStringLiteral("More Buttons"));
    if (auto *more = menuBar()->findChild<QToolButton *>(QStringLiteral("qt_menubar_ext_button")))
        more->setAccessibleName(QStringLiteral("More Menus"));
}

void TWindowMainForm::fillReopenMenu()
{
    m_reopenMenu->clear();
    QStringList paths;
    Messages::guarded(this, [&] { paths = RecentProjects::read(); });
    int n = 0;
    for (const QString &path : std::as_const(paths)) {
        QAction *a = m_reopenMenu->addAction(QStringLiteral("&%1 %2").arg(++n).arg(path));
        a->setStatusTip(path);
        connect(a, &QAction::triggered, this, [this, path] { reopenProject(path); });
    }
    if (paths.isEmpty())
        m_reopenMenu->addAction(QStringLiteral("(none)"))->setEnabled(false);
}

void TWindowMainForm::reopenProject(const QString &path)
{
    Messages::guarded(this, [&] {
        if (!QFileInfo::exists(path)) {
            RecentProjects::remove(path);
            Messages::show(this, QStringLiteral("The project %1 no longer exists; it is taken off the list.").arg(path));
            return;
        }
        openFile(path);
    });
}

bool TWindowMainForm::eventFilter(QObject *watched, QEvent *event)
{
    if ((event->type() == QEvent::ModifiedChange || event->type() == QEvent::WindowStateChange)
        && qobject_cast<QMdiSubWindow *>(watched))
        followModifiedMark();
    // A project window saves itself while it closes: the file is listed
    // once that is done, so that a new project, first written now, is too.
    if (event->type() == QEvent::Close) {
        if (auto *form = qobject_cast<TProjectForm *>(watched)) {
            const QString path = form->projectPath();
            if (ProjectFile::IsProjectFileName(path)) {
                QMetaObject::invokeMethod(this, [this, path] {
                    if (QFileInfo::exists(AppPaths::resolve(path)))
                        Messages::guarded(this, [&] { RecentProjects::add(path); });
                }, Qt::QueuedConnection);
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
