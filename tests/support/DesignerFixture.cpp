/*
 * Drives the main window as a user would: a project file with one box, then that box's screen
 * designer, then palette items clicked onto its stage. Each step returns nullptr when its window,
 * toolbar or control is missing, and each needs the previous step's result: openDesigner takes the
 * form from newProject, and place takes the designer from openDesigner.
 */
#include "DesignerFixture.h"

#include "DesignItem.h"
#include "DiagramHooks.h"
#include "DsnStage.h"
#include "MainWindow.h"
#include "ProjectEdit.h"
#include "ProjectWindow.h"
#include "ScreenWindow.h"
#include "Settings.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

TDesignerFixture::TDesignerFixture()
    : TMainWindowFixture(QByteArray(), QSize(1200, 900))
{
    // The tests check the window themselves; a window not shown fails them there.
    if (!QTest::qWaitForWindowExposed(&main()))
        qWarning("The main window was not exposed.");
}

TProjectForm *TDesignerFixture::newProject(const QString &name, TBoxKind kind)
{
    TProjectForm *form = main().openProjectWindow(home().file(name), TOpenMode::Project);
    if (!form)
        return nullptr;
    // The box goes at 300,40; syncPages and reload make its page and diagram node appear.
    ProjectEdit::CreateBox(form->project(), kind, 300, 40, Settings::program().keys, true);
    form->syncPages();
    form->diagram()->reload();
    return form;
}

TScreenWindow *TDesignerFixture::openDesigner(TProjectForm *form, const QString &box, const QSize &size)
{
    if (!form)
        return nullptr;
    form->openDesigner(box);
    // The designer may open asynchronously; this polls up to 50 times at 10 ms before giving up.
    for (int i = 0; i < 50 && !form->designerOf(box); ++i)
        QTest::qWait(10);
    auto *screen = qobject_cast<TScreenWindow *>(form->designerOf(box));
    if (screen) {
        qobject_cast<QMdiSubWindow *>(screen->parentWidget())->resize(size);
        QTest::qWait(1);
    }
    return screen;
}

TDesignItem *TDesignerFixture::place(TScreenWindow *screen, TMainFrame::TPalette palette, const QString &button,
                                     const QPointF &scenePos)
{
    QToolBar *bar = main().paletteBar(palette);
    if (!bar || !bar->isEnabled())
        return nullptr;
    // The rarer kinds are entries of the "More Widgets" drop-down.
    if (auto *b = bar->findChild<QToolButton *>(button))
        b->click();
    else if (auto *a = bar->findChild<QAction *>(QString(button).replace(QLatin1String("Button"), QLatin1String("Action"))))
        a->trigger();
    else
        return nullptr;
    TDsnStage *stage = screen->stage();
    // The click drops the armed palette item; the first selected item is taken to be the new one.
    QTest::mouseClick(stage->viewport(), Qt::LeftButton, Qt::NoModifier, stage->mapFromScene(scenePos));
    return stage->selection().value(0);
}
