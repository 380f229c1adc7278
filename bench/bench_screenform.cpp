/*
 * Benchmarks the text screen designer on a screen of 500 elements. initTestCase makes a project
 * with one screen box in a temporary home and writes a layout of 25 rows of 20 elements into the
 * project file under ScreenPP1. openFiveHundredElements times opening and showing the form. The
 * drag test presses on one element, times each of 200 moves with its repaint in processor time,
 * and requires every move to shift the element.
 */
#include "BenchDrag.h"
#include "ProjectEdit.h"
#include "ProjectFile.h"
#include "ProjectWindow.h"
#include "ScreenElement.h"
#include "ScreenElementItem.h"
#include "ScreenForm.h"
#include "ScreenLayout.h"
#include "ScreenPage.h"
#include "ScriptAssembly.h"
#include "Settings.h"

#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <ctime>
#include <vector>

namespace {

constexpr int kElements = 500;

using BenchDrag::mouse;
using BenchDrag::threadCpuNs;

} // namespace

// The text screen designer with a screen of 500 labels and read fields.
class BenchScreenForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void openFiveHundredElements();
    void dragAmongFiveHundredProcessorTime();

private:
    QTemporaryDir m_home;
    QString m_file;
    std::unique_ptr<TProjectForm> m_project;
};

void BenchScreenForm::initTestCase()
{
    // Set before the project is opened, so code reading KORVALEN_HOME sees the temporary folder.
    qputenv("KORVALEN_HOME", m_home.path().toLocal8Bit());
    m_file = m_home.filePath(QStringLiteral("BIG.krv"));
    m_project = std::make_unique<TProjectForm>(nullptr);
    QVERIFY(m_project->openProject(m_file, TOpenMode::Project));
    ProjectEdit::CreateBox(m_project->project(), TBoxKind::Screen, 300, 40, Settings::program().keys, true);
    m_project->syncPages();
    QVERIFY(m_project->saveProject());
    // 25 rows of 20 elements, every other one a read field.
    TmPage page;
    for (int i = 0; i < kElements; ++i) {
        TmText *t = page.addText(QStringLiteral("mText%1").arg(i + 1));
        // Cells are 40 by 18 and elements 30 by 18. Index 210, for example, falls in column 10 of
        // row 10, at (400, 180).
        t->Left = (i % 20) * 40;
        t->Top = (i / 20) * 18;
        t->Width = 30;
        t->Height = 18;
        // Tag alternates between 0 and 1 from one element to the next.
        t->Tag = i % 2;
        t->Caption = QStringLiteral("F%1").arg(i);
        t->Field = TmText::NewElementField;
    }
    // Saved under ScreenPP1, the name both tests open.
    ScreenLayout::SaveScreenLayout(m_file, QStringLiteral("ScreenPP1"), page);
}

void BenchScreenForm::cleanupTestCase()
{
    m_project.reset();
}

void BenchScreenForm::openFiveHundredElements()
{
    QBENCHMARK {
        std::unique_ptr<TScreenForm> form(TScreenForm::OpenScreen(QStringLiteral("ScreenPP1"), m_project.get(), nullptr));
        form->resize(900, 600);
        form->show();
        QCoreApplication::processEvents();
        QCOMPARE(form->elementItems().size(), kElements);
        form->setAttribute(Qt::WA_DeleteOnClose, false);
    }
}

// Processor time of one mouse move that drags an element, the repaint of
// what changed included.
void BenchScreenForm::dragAmongFiveHundredProcessorTime()
{
    std::unique_ptr<TScreenForm> form(TScreenForm::OpenScreen(QStringLiteral("ScreenPP1"), m_project.get(), nullptr));
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    form->resize(900, 600);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    TDsnStage *stage = form->stage();
    QWidget *vp = stage->viewport();
    // mText211 is index 210, column 10 of row 10, well inside the grid.
    TScreenElementItem *item = form->elementItem(QStringLiteral("mText211"));
    QVERIFY(item);
    const QPoint before = item->geometry().topLeft();
    const QPoint start = stage->mapFromScene(item->sceneGeometry().center());
    QPoint p = start;
    mouse(vp, QEvent::MouseButtonPress, start, Qt::LeftButton);
    std::vector<qint64> samples;
    int moved = 0;
    QPoint last = item->geometry().topLeft();
    for (int i = 1; i <= 200; ++i) {
        // Each move crosses into another cell, so each one moves the element.
        p = start + QPoint(10 * (1 + i % 2), 18 * (1 + i % 3));
        // From the press, the offsets for i = 1, 2 and 3 are (20, 36), (10, 54) and (20, 18), and
        // they repeat every six moves.
        const qint64 t0 = threadCpuNs();
        mouse(vp, QEvent::MouseMove, p, Qt::LeftButton);
        // The repaint asked for at once rather than at the next frame.
        QCoreApplication::processEvents();
        QEvent request(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(vp->window(), &request);
        samples.push_back(threadCpuNs() - t0);
        // Counts the moves that changed the element's top-left corner; the check below requires
        // all 200 of them to.
        moved += item->geometry().topLeft() != last;
        last = item->geometry().topLeft();
    }
    mouse(vp, QEvent::MouseButtonRelease, p, Qt::NoButton);
    std::sort(samples.begin(), samples.end());
    // These are index 100 and index 180 of the 200 sorted samples.
    const double median = samples[samples.size() / 2] / 1e6;
    const double p90 = samples[samples.size() * 9 / 10] / 1e6;
    qInfo("drag move (%d of 200 moved the element): median %.3f ms, 90%% under %.3f ms of processor time", moved,
          median, p90);
    QCOMPARE(moved, 200);
    QVERIFY(item->geometry().topLeft() != before);
}

QTEST_MAIN(BenchScreenForm)
#include "bench_screenform.moc"
