/*
 * Measures one undo plus one redo on a large diagram. Each data row builds a fresh host and fills
 * its project with kBoxes boxes of one kind. It then hands the host to an editor, shows the
 * window, and makes exactly one edit on a box in the middle. Finally it times undo/redo pairs on
 * the editor's undo stack. initTestCase must run first, so that settings go to a temporary home
 * and the diagram classes are registered before any box is made.
 */
#include "BenchDiagramHost.h"
#include "DesignCommands.h"
#include "DiagramClasses.h"
#include "DiagramEditor.h"
#include "DiagramHost.h"
#include "BoxItem.h"
#include "DsnInspector.h"
#include "ProjectEdit.h"
#include "ScriptAssembly.h"
#include "Settings.h"

#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>
#include <QVBoxLayout>

namespace {

// Boxes are laid out 40 to a row, 130 by 100 units apart, so 2,000 boxes make 50 rows.
constexpr int kBoxes = 2000;

} // namespace

// Undoing and redoing one step on a diagram of 2,000 boxes, each linked from
// the main box. One iteration is one undo and one redo.
class BenchUndo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void undoRedoOneStep_data();
    void undoRedoOneStep();

private:
    QTemporaryDir m_home;
};

void BenchUndo::initTestCase()
{
    // Points the program's home at the temporary directory, which lives as long as the test
    // object, so the settings read here are not the user's.
    qputenv("KORVALEN_HOME", m_home.path().toLocal8Bit());
    DiagramClasses::registerClasses();
}

void BenchUndo::undoRedoOneStep_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("edit");
    // Function boxes keep their code in the project source (about 18,000
    // lines); a deleted one takes its function text out of it.
    QTest::newRow("move, function boxes") << int(TBoxKind::Function) << "move";
    QTest::newRow("title, function boxes") << int(TBoxKind::Function) << "title";
    QTest::newRow("delete, function boxes") << int(TBoxKind::Function) << "delete";
    QTest::newRow("delete, screen boxes") << int(TBoxKind::Screen) << "delete";
}

void BenchUndo::undoRedoOneStep()
{
    QFETCH(int, kind);
    QFETCH(QString, edit);
    // The raw pointer is kept for use after ownership moves into the editor below.
    auto owned = std::make_unique<TBenchHost>();
    TBenchHost *host = owned.get();
    const TKeyWords &keys = Settings::program().keys;
    ScriptAssembly::NewProjectSource(host->project().source(), keys);
    for (int i = 0; i < kBoxes; ++i)
        ProjectEdit::CreateBox(host->project(), TBoxKind(kind), 150 + (i % 40) * 130, 10 + (i / 40) * 100, keys, true);
    TDiagramEditor editor(std::move(owned));
    auto *layout = new QVBoxLayout(host->window());
    layout->addWidget(editor.stage());
    host->window()->resize(1200, 900);
    host->window()->show();
    QVERIFY(QTest::qWaitForWindowExposed(host->window()));
    editor.setDesignMode(true);

    // A box in the middle of the diagram.
    const QString name = ProjectEdit::namePrefix(TBoxKind(kind)) + QString::number(kBoxes / 2);
    TDesignItem *box = editor.boxItem(name);
    QVERIFY(box);
    TDsnStage *stage = editor.stage();
    stage->selectOne(box);
    if (edit == QLatin1String("move")) {
        const QRect before = box->geometry();
        box->setGeometry(before.translated(300, 200));
        // The box is moved first and the command is then pushed with the old and new rectangles,
        // so the edit lands as a single step.
        DesignCommands::geometryChanged(editor.undoStack(), stage, {{name, before, box->geometry()}},
                                        DesignCommands::TGeometryKind::Move);
    } else if (edit == QLatin1String("title")) {
        // The rename goes through the inspector's Title property on the selected box.
        QVERIFY(editor.inspector()->setValueText(QStringLiteral("Title"), QStringLiteral("Renamed")));
    } else {
        DesignCommands::removeObjects(editor.undoStack(), stage, {box}, stage->keeper(), QStringLiteral("Delete"));
        QVERIFY(!editor.boxItem(name));
    }
    QUndoStack *stack = editor.undoStack();
    // Every row must leave exactly one command, or the timing would cover more or fewer steps than
    // one.
    QCOMPARE(stack->count(), 1);
    QBENCHMARK {
        stack->undo();
        stack->redo();
    }
    // Each undo/redo pair returns the stack to index 1, so the edit stands applied when timing
    // ends.
    QCOMPARE(stack->index(), 1);
}

QTEST_MAIN(BenchUndo)
#include "bench_undo.moc"
