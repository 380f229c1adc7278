/*
 * Benchmarks the dialog screen designer on a page of 200 menu widgets of 20 items each.
 * initTestCase makes a project with one dialog-screen box in a temporary home. It saves two
 * layouts of the same menus into the project file, one spread out and one crowded, then reopens
 * the project so the designers read them. openTwoHundredWidgets times opening and showing the
 * form. The drag test presses on one widget, times each of 200 mouse moves with its repaint in
 * processor time, and reports the median and the 90th percentile.
 */
#include "BenchDrag.h"
#include "DialogLayout.h"
#include "DialogWidget.h"
#include "DialogWidgetItem.h"
#include "ProjectEdit.h"
#include "ProjectFile.h"
#include "ProjectWindow.h"
#include "ScreenDialogForm.h"
#include "ScreenPage.h"
#include "Settings.h"

#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <ctime>
#include <vector>

namespace {

constexpr int kWidgets = 200;
constexpr int kItems = 20;

using BenchDrag::mouse;
using BenchDrag::threadCpuNs;

} // namespace

// The dialog screen designer with 200 menus of 20 items each.
class BenchScreenDialogForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void openTwoHundredWidgets();
    void dragAmongTwoHundredProcessorTime_data();
    void dragAmongTwoHundredProcessorTime();

private:
    QTemporaryDir m_home;
    QString m_file;
    std::unique_ptr<TProjectForm> m_project;
};

void BenchScreenDialogForm::initTestCase()
{
    // Set before any project is opened, so code reading KORVALEN_HOME sees the temporary folder.
    qputenv("KORVALEN_HOME", m_home.path().toLocal8Bit());
    m_file = m_home.filePath(QStringLiteral("BIG.krv"));
    m_project = std::make_unique<TProjectForm>(nullptr);
    QVERIFY(m_project->openProject(m_file, TOpenMode::Project));
    ProjectEdit::CreateBox(m_project->project(), TBoxKind::ScreenDialog, 300, 40, Settings::program().keys, true);
    m_project->syncPages();
    QVERIFY(m_project->saveProject());
    // Two screens of 20 columns of 10 menus: one spread over a page made big
    // enough, one crowded, every point under some 35 boxes.
    for (const bool crowded : {false, true}) {
    TmPage page;
    for (int i = 0; i < kWidgets; ++i) {
        auto w = std::make_unique<TLinDialog>(TDialogKind::Menu, QStringLiteral("MenuDialog%1").arg(i + 1));
        // Twenty menus to a row. Spread, they sit 300 apart and rows 270 apart, which clears the
        // 261 height. Crowded, they sit 60 and 36 apart, so many menus overlap any one point.
        w->Left = (i % 20) * (crowded ? 60 : 300);
        w->Top = (i / 20) * (crowded ? 36 : 270);
        w->Height = 261;
        for (int k = 0; k < kItems; ++k) {
            w->Items << QStringLiteral("Item %1").arg(k);
            w->Items_id << QString::number(k + 1);
            w->SAction << QStringLiteral("echo %1").arg(k);
        }
        page.add(std::move(w));
    }
    // Both layouts go into the same project file. The spread one is saved under ScreenDialogPP1
    // and the crowded one under Crowded, the names the data rows below open.
    DialogLayout::SaveDialogLayout(m_file, crowded ? QStringLiteral("Crowded") : QStringLiteral("ScreenDialogPP1"),
                                   page);
    }
    // Designers read the layout the project window read: open it again.
    m_project = std::make_unique<TProjectForm>(nullptr);
    QVERIFY(m_project->openProject(m_file, TOpenMode::Project));
}

void BenchScreenDialogForm::cleanupTestCase()
{
    m_project.reset();
}

void BenchScreenDialogForm::openTwoHundredWidgets()
{
    // Each round builds, shows and deletes a whole form. WA_DeleteOnClose is turned off so that
    // only the unique_ptr deletes it.
    QBENCHMARK {
        std::unique_ptr<TScreenDialogForm> form(
            TScreenDialogForm::OpenDialogScreen(QStringLiteral("ScreenDialogPP1"), m_project.get(), nullptr));
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        form->resize(900, 600);
        form->show();
        QCoreApplication::processEvents();
        QCOMPARE(form->widgetItems().size(), kWidgets);
    }
}

void BenchScreenDialogForm::dragAmongTwoHundredProcessorTime_data()
{
    QTest::addColumn<QString>("box");
    QTest::newRow("spread over a 600 x 150 page") << "ScreenDialogPP1";
    QTest::newRow("crowded, 35 deep") << "Crowded";
}

// Processor time of one mouse move that drags a widget into another cell,
// the repaint of what changed included.
void BenchScreenDialogForm::dragAmongTwoHundredProcessorTime()
{
    QFETCH(QString, box);
    std::unique_ptr<TScreenDialogForm> form(TScreenDialogForm::OpenDialogScreen(box, m_project.get(), nullptr));
    // Only the spread layout gets a page size, the 600 x 150 named in its data row.
    if (box == QLatin1String("ScreenDialogPP1"))
        form->setPageSize(600, 150);
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    form->resize(900, 600);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    TDsnStage *stage = form->stage();
    QWidget *vp = stage->viewport();
    // The topmost widget at a point in the middle of the crowd.
    TDialogWidgetItem *item = form->widgetItem(QStringLiteral("MenuDialog45"));
    QVERIFY(item);
    // Raised above its neighbours, so in the crowded layout the press lands on this widget and not
    // on one stacked over it.
    item->setZValue(1);
    // On screen: the repaint is what is measured.
    stage->centerOn(item);
    QCoreApplication::processEvents();
    // Centring must leave the widget inside the viewport, so its repaint really is drawn and
    // timed.
    QVERIFY(vp->rect().contains(stage->mapFromScene(item->sceneGeometry().center())));
    const QPoint before = item->geometry().topLeft();
    // The press is 20 scene units inside the widget's top-left corner.
    const QPoint start = stage->mapFromScene(item->sceneGeometry().topLeft() + QPointF(20, 20));
    mouse(vp, QEvent::MouseButtonPress, start, Qt::LeftButton);
    std::vector<qint64> samples;
    QPoint p = start;
    for (int i = 1; i <= 200; ++i) {
        // The offsets from the press cycle over x of 6 or 12 and y of 18, 36 or 54, so consecutive
        // moves differ. For example, i = 1 gives (12, 36), i = 2 gives (6, 54) and i = 3 gives
        // (12, 18).
        p = start + QPoint(6 * (1 + i % 2), 18 * (1 + i % 3));
        const qint64 t0 = threadCpuNs();
        mouse(vp, QEvent::MouseMove, p, Qt::LeftButton);
        QCoreApplication::processEvents();
        // Sending UpdateRequest to the window paints at once, so the sample includes the repaint
        // instead of leaving it to a later frame.
        QEvent request(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(vp->window(), &request);
        samples.push_back(threadCpuNs() - t0);
    }
    mouse(vp, QEvent::MouseButtonRelease, p, Qt::NoButton);
    // The first move also draws the still picture of what lies below.
    const qint64 first = samples.front();
    // The first sample is kept before sorting. With 200 sorted samples, the median is index 100
    // and the 90 percent value is index 180.
    std::sort(samples.begin(), samples.end());
    qInfo("%s: drag move: median %.3f ms, 90%% under %.3f ms of processor time; the first move %.3f ms",
          qPrintable(box), samples[samples.size() / 2] / 1e6, samples[samples.size() * 9 / 10] / 1e6, first / 1e6);
    // The widget must have moved, or the timings measured moves that did nothing.
    QVERIFY(item->geometry().topLeft() != before);
}

QTEST_MAIN(BenchScreenDialogForm)
#include "bench_screendialogform.moc"
