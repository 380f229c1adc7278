#include "BenchDiagramHost.h"
#include "BenchDrag.h"
#include "DiagramClasses.h"
#include "DiagramEditor.h"
#include "DiagramHost.h"
#include "BoxItem.h"
#include "LinkItem.h"
#include "ProjectEdit.h"
#include "ProjectFile.h"
#include "ProjectWindow.h"
#include "ScriptAssembly.h"
#include "Settings.h"
#include "MainWindow.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <ctime>
#include <map>
#include <vector>

namespace {

constexpr int kBoxes = 2000;

// Counts the paints of a widget.
class TPaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// 2,000 boxes on a grid, every one linked from the main box.
void fillProject(TProject &project, TBoxKind kind)
{
    const TKeyWords &keys = Settings::program().keys;
    ScriptAssembly::NewProjectSource(project.source(), keys);
    for (int i = 0; i < kBoxes; ++i)
        ProjectEdit::CreateBox(project, kind, 150 + (i % 40) * 130, 10 + (i / 40) * 100, keys, true);
}

using BenchDrag::mouse;
using BenchDrag::threadCpuNs;

} // namespace

class BenchDiagram : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void moveBoxAmongLinkedBoxes_data();
    void moveBoxAmongLinkedBoxes();
    void moveBoxProcessorTime_data();
    void moveBoxProcessorTime();
    void showTwoThousandBoxes();
    void openTwoThousandBoxProjectWindow_data();
    void openTwoThousandBoxProjectWindow();

private:
    QString projectFile(TBoxKind kind);

    QTemporaryDir m_home;
    QString m_file;
};

void BenchDiagram::initTestCase()
{
    qputenv("KORVALEN_HOME", m_home.path().toLocal8Bit());
    DiagramClasses::registerClasses();
    m_file = projectFile(TBoxKind::Function);
}

QString BenchDiagram::projectFile(TBoxKind kind)
{
    const QString path = m_home.filePath(BoxClass::name(kind) + QStringLiteral(".krv"));
    if (!QFile::exists(path)) {
        TProject project;
        fillProject(project, kind);
        project.projectPath = path;
        ProjectFile::SaveProject(project);
    }
    return path;
}

void BenchDiagram::moveBoxAmongLinkedBoxes_data()
{
    QTest::addColumn<QPoint>("boxAt");
    // Near the main box, where all 2,000 links start; and further out.
    QTest::newRow("box beside the main box") << QPoint(150, 10);
    QTest::newRow("box across the view") << QPoint(800, 510);
}

// A diagram of 2,000 linked boxes shown in a 1200 x 900 window, with the
// mouse holding one box; built once per data row, as QBENCHMARK runs the
// test function again and again.
struct TMoveRig {
    std::unique_ptr<TDiagramEditor> editor;
    TBenchHost *host = nullptr;
    QWidget *viewport = nullptr;
    QPoint start;
    int step = 0;
    TPaintCounter counter;

    // One mouse move: the box moves, its link is recomputed, the view
    // repaints (asked for at once rather than at the next frame).
    void moveOnce()
    {
        ++step;
        mouse(viewport, QEvent::MouseMove, start + QPoint(5 + (step % 2), step % 3), Qt::LeftButton);
        QCoreApplication::processEvents();
        QEvent request(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(viewport->window(), &request);
    }
};

// Dropped in cleanupTestCase(): the rigs' windows must go before the application.
static std::map<std::pair<int, int>, std::unique_ptr<TMoveRig>> s_moveRigs;

static TMoveRig *moveRig(const QPoint &boxAt)
{
    std::unique_ptr<TMoveRig> &rig = s_moveRigs[{boxAt.x(), boxAt.y()}];
    if (rig)
        return rig.get();
    rig = std::make_unique<TMoveRig>();
    auto owned = std::make_unique<TBenchHost>();
    rig->host = owned.get();
    fillProject(rig->host->project(), TBoxKind::Screen);
    rig->editor = std::make_unique<TDiagramEditor>(std::move(owned));
    auto *layout = new QVBoxLayout(rig->host->window());
    layout->addWidget(rig->editor->stage());
    rig->host->window()->resize(1200, 900);
    rig->host->window()->show();
    if (!QTest::qWaitForWindowExposed(rig->host->window()))
        return nullptr;
    rig->editor->setDesignMode(true);
    rig->editor->inspector()->hide();
    QCoreApplication::processEvents();
    TDsnStage *stage = rig->editor->stage();
    rig->viewport = stage->viewport();
    rig->viewport->installEventFilter(&rig->counter);
    const QPointF grip = QPointF(boxAt) + QPointF(20, 40);
    rig->start = stage->mapFromScene(grip);
    auto *box = qobject_cast<TBoxItem *>(stage->objectAt(grip));
    if (!box || !rig->editor->linkItem(box->name() + QStringLiteral("_Ln")))
        return nullptr;
    mouse(rig->viewport, QEvent::MouseButtonPress, rig->start, Qt::LeftButton);
    mouse(rig->viewport, QEvent::MouseMove, rig->start + QPoint(5, 0), Qt::LeftButton);
    QCoreApplication::processEvents();
    return rig.get();
}

void BenchDiagram::cleanupTestCase()
{
    s_moveRigs.clear();
}

void BenchDiagram::moveBoxAmongLinkedBoxes()
{
    QFETCH(QPoint, boxAt);
    TMoveRig *rig = moveRig(boxAt);
    QVERIFY(rig);
    const int paints = rig->counter.paints;
    const int steps = rig->step;
    QBENCHMARK {
        rig->moveOnce();
    }
    QCOMPARE(rig->counter.paints - paints, rig->step - steps);
}

void BenchDiagram::moveBoxProcessorTime_data()
{
    moveBoxAmongLinkedBoxes_data();
}

void BenchDiagram::moveBoxProcessorTime()
{
    // The same moves in processor time of this thread, which other programs
    // on the machine do not inflate.
    QFETCH(QPoint, boxAt);
    TMoveRig *rig = moveRig(boxAt);
    QVERIFY(rig);
    std::vector<qint64> cpu;
    for (int i = 0; i < 1000; ++i) {
        const qint64 before = threadCpuNs();
        rig->moveOnce();
        cpu.push_back(threadCpuNs() - before);
    }
    std::sort(cpu.begin(), cpu.end());
    qInfo("%zu boxes, %zu links; processor time per move: median %.3f ms, 90%% %.3f ms, max %.3f ms",
          rig->host->project().boxes().size(), rig->host->project().links().size(), cpu[cpu.size() / 2] / 1e6,
          cpu[cpu.size() * 9 / 10] / 1e6, cpu.back() / 1e6);
}

void BenchDiagram::showTwoThousandBoxes()
{
    // From the project file to the painted diagram, with the engine's pages.
    QBENCHMARK_ONCE {
        auto owned = std::make_unique<TBenchHost>();
        TBenchHost *host = owned.get();
        ProjectFile::OpenProject(host->project(), m_file, TOpenMode::Project, Settings::program().keys);
        TDiagramEditor editor(std::move(owned));
        auto *layout = new QVBoxLayout(host->window());
        layout->addWidget(editor.stage());
        host->window()->resize(1200, 900);
        host->window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(host->window()));
        QCoreApplication::processEvents();
        QCOMPARE(editor.stage()->objects().size(), qsizetype(2 * kBoxes + 1));
    }
}

void BenchDiagram::openTwoThousandBoxProjectWindow_data()
{
    QTest::addColumn<int>("kind");
    // Function boxes keep their code in the project source (about 18,000
    // lines); Screen boxes each have a page and an editor of their own.
    QTest::newRow("function boxes") << int(TBoxKind::Function);
    QTest::newRow("screen boxes") << int(TBoxKind::Screen);
}

void BenchDiagram::openTwoThousandBoxProjectWindow()
{
    QFETCH(int, kind);
    const QString file = projectFile(TBoxKind(kind));
    // The whole road: the main window opens the project window, which loads
    // the file into its editor and its diagram and shows it.
    TWindowMainForm main;
    main.resize(1200, 900);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    TProjectForm *form = nullptr;
    QBENCHMARK_ONCE {
        form = main.openProjectWindow(file, TOpenMode::Project);
        QVERIFY(form);
        QCoreApplication::processEvents();
    }
    QCOMPARE(form->project().boxes().size(), size_t(kBoxes + 1));
    QVERIFY(form->findChild<TDsnStage *>(QStringLiteral("DsnStageP"))->isVisible());
}

QTEST_MAIN(BenchDiagram)
#include "bench_diagram.moc"
