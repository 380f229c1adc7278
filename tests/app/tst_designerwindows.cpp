/*
 * Qt Test suite that checks where the designer windows and their inspectors appear inside a 1000 x
 * 750 main window, and how the main window's caption carries the modified mark. newProject creates
 * a project with one Screen box and one DialogScreen box. openDesigner opens a box's designer and
 * polls for it, and clientArea finds the main window's QMdiArea by its object name. The tests set
 * the project's sub-window state, open designers, and compare geometries in client-area or global
 * coordinates. The caption test switches between maximized and normal project windows and between
 * two projects.
 */
#include "DsnInspector.h"
#include "MainWindow.h"
#include "MainWindowFixture.h"
#include "ProjectEdit.h"
#include "ProjectWindow.h"
#include "ScreenWindow.h"
#include "Settings.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>
#include <QtTest>

// Designer windows inside the main window's client area: framed where a user
// can reach them, their inspector and modified mark where a user looks.
class TstDesignerWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void designerOpensFramed_data();
    void designerOpensFramed();
    void inspectorOpensBesideTheClientArea();
    void maximizedProjectKeepsTheModifiedMark();

private:
    // A project window with one Screen and one DialogScreen box.
    TProjectForm *newProject(const QString &name);
    TScreenWindow *openDesigner(TProjectForm *form, const QString &box);
    QMdiArea *clientArea() const { return m_gui->main().findChild<QMdiArea *>(QStringLiteral("ClientArea")); }

    std::unique_ptr<TMainWindowFixture> m_gui;
};

void TstDesignerWindows::init()
{
    // The main window is given a fixed size and must be exposed on screen before any geometry is
    // measured.
    m_gui = std::make_unique<TMainWindowFixture>(QByteArray(), QSize(1000, 750));
    QVERIFY(QTest::qWaitForWindowExposed(&m_gui->main()));
}

void TstDesignerWindows::cleanup()
{
    m_gui.reset();
}

TProjectForm *TstDesignerWindows::newProject(const QString &name)
{
    TProjectForm *form = m_gui->main().openProjectWindow(m_gui->home().file(name), TOpenMode::Project);
    if (!form)
        return nullptr;
    ProjectEdit::CreateBox(form->project(), TBoxKind::Screen, 300, 40, Settings::program().keys, true);
    ProjectEdit::CreateBox(form->project(), TBoxKind::ScreenDialog, 300, 140, Settings::program().keys, true);
    form->syncPages();
    // The diagram is reloaded so that it shows the two boxes just created.
    form->diagram()->reload();
    return form;
}

TScreenWindow *TstDesignerWindows::openDesigner(TProjectForm *form, const QString &box)
{
    form->openDesigner(box);
    // Polls up to 50 times 10 ms, about half a second. The result is null if the designer did not
    // appear or is not a TScreenWindow.
    for (int i = 0; i < 50 && !form->designerOf(box); ++i)
        QTest::qWait(10);
    return qobject_cast<TScreenWindow *>(form->designerOf(box));
}

void TstDesignerWindows::designerOpensFramed_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<Qt::WindowState>("project");
    const QList<std::pair<const char *, Qt::WindowState>> states = {
        {"maximized", Qt::WindowMaximized}, {"normal", Qt::WindowNoState}, {"minimized", Qt::WindowMinimized}};
    for (const char *box : {"ScreenPP1", "ScreenDialogPP1"}) {
        for (const auto &[name, state] : states)
            QTest::addRow("%s, project %s", box, name) << QString::fromLatin1(box) << state;
    }
}

void TstDesignerWindows::designerOpensFramed()
{
    QFETCH(QString, box);
    QFETCH(Qt::WindowState, project);
    TProjectForm *form = newProject(QStringLiteral("FRAME.krv"));
    QVERIFY(form);
    auto *projectSub = qobject_cast<QMdiSubWindow *>(form->parentWidget());
    QVERIFY(projectSub);
    projectSub->setWindowState(project);
    QTest::qWait(20);

    TScreenWindow *designer = openDesigner(form, box);
    QVERIFY(designer);
    auto *sub = qobject_cast<QMdiSubWindow *>(designer->parentWidget());
    QVERIFY(sub);
    QTest::qWait(20);
    const QRect area = clientArea()->viewport()->rect();
    QVERIFY(sub->isVisible());
    // Every designer has a frame and is reachable, even when its project is minimized.
    QVERIFY(!sub->windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(!sub->isMinimized());
    // A designer opens maximized only when its project is maximized. It then fills exactly the
    // client area's viewport.
    if (sub->isMaximized()) {
        // Like its maximized sibling: the whole client area, nothing beside it.
        QCOMPARE(project, Qt::WindowMaximized);
        QCOMPARE(sub->geometry(), area);
    } else {
        // Wholly inside the client area, under a title bar of its own.
        QVERIFY2(area.contains(sub->geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                 .arg(sub->x())
                                                                 .arg(sub->y())
                                                                 .arg(sub->width())
                                                                 .arg(sub->height())));
        // A top above 0 inside the sub-window means the title bar sits above the designer.
        QVERIFY(designer->geometry().top() > 0);
    }
    // Restored, it is a framed window inside the area either way.
    sub->showNormal();
    QTest::qWait(20);
    QVERIFY(!sub->isMaximized());
    QVERIFY(designer->geometry().top() > 0);
    QVERIFY(area.intersects(sub->geometry()));
    // Restored, the sub-window overlaps the client area and its top-left corner is not off the
    // area's top or left edge.
    QVERIFY(sub->geometry().top() >= 0 && sub->geometry().left() >= 0);
}

void TstDesignerWindows::inspectorOpensBesideTheClientArea()
{
    TProjectForm *form = newProject(QStringLiteral("INSPECT.krv"));
    QVERIFY(form);
    for (const char *box : {"ScreenPP1", "ScreenDialogPP1"}) {
        TScreenWindow *designer = openDesigner(form, QString::fromLatin1(box));
        QVERIFY(designer);
        TDsnInspector *inspector = designer->inspector();
        QTRY_VERIFY(inspector->isVisible());
        // The inspector floats, its top is no higher than the client area's top in global
        // coordinates, and it leaves the area's corner, 10 px in, uncovered.
        QVERIFY(inspector->isFloating());
        const QRect shown = inspector->frameGeometry();
        QWidget *client = clientArea();
        const QPoint clientTopLeft = client->mapToGlobal(QPoint(0, 0));
        QVERIFY2(shown.top() >= clientTopLeft.y(), box);
        QVERIFY2(!shown.contains(clientTopLeft + QPoint(10, 10)), box);
        // The inspector may not overlap any visible toolbar parented directly to the main window.
        for (QToolBar *bar : m_gui->main().findChildren<QToolBar *>()) {
            if (!bar->isVisible() || bar->parentWidget() != &m_gui->main())
                continue;
            const QRect barRect(bar->mapToGlobal(QPoint(0, 0)), bar->size());
            QVERIFY2(!shown.intersects(barRect), qPrintable(bar->objectName()));
        }
    }
}

// The project window's caption joins the main window's when maximized; its
// "*" must come along.
void TstDesignerWindows::maximizedProjectKeepsTheModifiedMark()
{
    TProjectForm *form = newProject(QStringLiteral("MARK.krv"));
    QVERIFY(form);
    // Saving first makes the unmodified state the starting point.
    QVERIFY(form->saveProject());
    auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget());
    sub->showMaximized();
    TWindowMainForm &main = m_gui->main();
    // A caption containing "[*]" shows the project's caption merged into the main window's, with
    // the placeholder Qt replaces by the modified mark.
    QTRY_VERIFY(main.windowTitle().contains(QStringLiteral("[*]")));
    QTest::qWait(20);
    QVERIFY(!main.isWindowModified());
    form->setModified();
    QTRY_VERIFY(main.isWindowModified());
    // A designer opened and closed over it gives the caption back with its mark.
    TScreenWindow *designer = openDesigner(form, QStringLiteral("ScreenPP1"));
    QVERIFY(designer);
    // While the designer is open, the caption shows the designer's box name instead.
    QTRY_VERIFY(main.windowTitle().contains(QStringLiteral("[ScreenPP1")));
    m_gui->trigger("CloseWindowMenu");
    QTRY_VERIFY(!form->designerOf(QStringLiteral("ScreenPP1")));
    QTRY_VERIFY(main.windowTitle().contains(QStringLiteral("MARK.krv[*]")));
    QVERIFY(sub->isMaximized());
    QTRY_VERIFY(main.isWindowModified());
    sub->showNormal();
    // Restored, the project's caption is no longer merged, so the main window drops the mark.
    // Maximizing again brings it back.
    QTRY_VERIFY(!main.isWindowModified());
    sub->showMaximized();
    QTRY_VERIFY(main.isWindowModified());
    QVERIFY(form->saveProject());
    QTRY_VERIFY(!main.isWindowModified());

    // Switching between maximized project windows: the mark is the active one's.
    form->setModified();
    TProjectForm *other = newProject(QStringLiteral("OTHER.krv"));
    QVERIFY(other);
    QVERIFY(other->saveProject());
    auto *otherSub = qobject_cast<QMdiSubWindow *>(other->parentWidget());
    clientArea()->setActiveSubWindow(otherSub);
    otherSub->showMaximized();
    QTRY_VERIFY(main.windowTitle().contains(QStringLiteral("OTHER.krv")));
    QTRY_VERIFY(!main.isWindowModified());
    clientArea()->setActiveSubWindow(sub);
    QTRY_VERIFY(main.windowTitle().contains(QStringLiteral("MARK.krv")));
    QVERIFY(sub->isMaximized());
    // Back on MARK.krv, which is still maximized, the mark returns because that project has
    // unsaved changes.
    QTRY_VERIFY(main.isWindowModified());
}

QTEST_MAIN(TstDesignerWindows)
#include "tst_designerwindows.moc"
