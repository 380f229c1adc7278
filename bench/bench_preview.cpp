#include "DsnStage.h"
#include "MainWindow.h"
#include "MainWindowFixture.h"
#include "ProjectEdit.h"
#include "ProjectWindow.h"
#include "ScreenElement.h"
#include "ScreenForm.h"
#include "ScreenPage.h"
#include "Settings.h"
#include "TerminalDock.h"
#include "TerminalSession.h"

#include <QMdiSubWindow>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

// From F9 in the text screen designer of the real main window to the
// screen drawn by the real shell in the "Terminal Preview" dock.
class BenchPreview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textScreenFromF9()
    {
        TMainWindowFixture fixture(QByteArray(), QSize(1200, 900));
        TWindowMainForm &main = fixture.main();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        TProjectForm *form = main.openProjectWindow(fixture.home().file(QStringLiteral("P.krv")), TOpenMode::Project);
        QVERIFY(form);
        ProjectEdit::CreateBox(form->project(), TBoxKind::Screen, 300, 40, Settings::program().keys, true);
        form->syncPages();
        form->openDesigner(QStringLiteral("ScreenPP1"));
        QTRY_VERIFY(form->designerOf(QStringLiteral("ScreenPP1")));
        auto *screen = qobject_cast<TScreenForm *>(form->designerOf(QStringLiteral("ScreenPP1")));
        QVERIFY(screen);
        qobject_cast<QMdiSubWindow *>(screen->parentWidget())->resize(900, 600);
        // A label, a read field and a label further down, placed with the palette.
        QToolBar *bar = main.paletteBar(TMainFrame::TPalette::TextScreen);
        TDsnStage *stage = screen->stage();
        const struct {
            const char *button;
            QPointF at;
        } places[] = {{"TmTextButton", {23, 40}}, {"TmTextXButton", {103, 40}}, {"TmTextButton", {23, 94}}};
        for (const auto &p : places) {
            auto *b = bar->findChild<QToolButton *>(QLatin1String(p.button));
            QVERIFY(b);
            b->click();
            QTest::mouseClick(stage->viewport(), Qt::LeftButton, Qt::NoModifier, stage->mapFromScene(p.at));
        }
        QCOMPARE(int(screen->page().texts().size()), 3);
        const QString first = screen->page().texts().front()->Caption;

        stage->setFocus();
        QBENCHMARK {
            QTest::keyClick(stage, Qt::Key_F9);
            TTerminalDock *dock = main.findChild<TTerminalDock *>();
            if (!dock || !dock->session())
                qFatal("F9 started no preview");
            if (!dock->session()->waitForText(first, 5000))
                qFatal("the preview did not draw");
        }
    }
};

QTEST_MAIN(BenchPreview)
#include "bench_preview.moc"
