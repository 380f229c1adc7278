#include "BoxItem.h"
#include "EditorLineBuffer.h"
#include "LinkItem.h"
#include "DesignerFixture.h"
#include "DiagramEditor.h"
#include "DialogLayout.h"
#include "DialogWidgetItem.h"
#include "DsnInspector.h"
#include "DsnStage.h"
#include "ItemsEditDialog.h"
#include "MainWindow.h"
#include "ModalAnswerer.h"
#include "ProfileFile.h"
#include "ProjectEdit.h"
#include "ProjectWindow.h"
#include "ScreenDialogForm.h"
#include "ScreenElementItem.h"
#include "ScreenForm.h"
#include "ScreenLayout.h"
#include "ScreenPageItem.h"
#include "ScreenSizeDialog.h"
#include "TestFiles.h"
#include "TextEditDialog.h"

#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QUndoGroup>
#include <QUndoStack>
#include <QtTest>

#include <functional>
#include <map>

// Every edit of the diagram and the screen designers is one step of its
// window's undo stack: undone, the model is as before; redone, as after.
class TstUndo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void diagramStep_data();
    void diagramStep();
    void screenStep_data();
    void screenStep();
    void dragsAndRepeatedEditsMerge_data();
    void dragsAndRepeatedEditsMerge();
    void menuShowsTheStepAndFollowsTheStack();
    void groupFollowsTheActiveWindow();
    void diagramRoundGivesTheSavedFileBack();
    void designerRoundGivesTheSavedFileBack_data();
    void designerRoundGivesTheSavedFileBack();
    void undoingToTheSavedStateClearsTheMark();
    void refusedDeleteIsNoStep_data();
    void refusedDeleteIsNoStep();

private:
    TProjectForm *project(TBoxKind kind = TBoxKind::Screen);
    TDiagramEditor *diagramOf(TProjectForm *form) const;
    TBoxItem *placeBox(TProjectForm *form, const QString &cls, const QPoint &at);
    void drag(TDsnStage *stage, const QPointF &from, const QPointF &to);
    void trigger(const char *action) { m_fixture->trigger(action); }
    QAction *action(const char *name) const;
    QStringList diagramState(TProjectForm *form) const;
    QString screenState(TScreenWindow *screen) const;
    QByteArray savedFile(TProjectForm *form);
    // With KRV_UNDO_SHOTS naming a folder (a run under Xvfb), the main
    // window's picture at a point of a round.
    void shoot(const QString &name);

    // Owns the fixture and its main window: init creates it and cleanup drops it, and the round
    // tests also reset it and call init mid-test to get a second, untouched main window.
    std::unique_ptr<TDesignerFixture> m_fixture;
};

// Waits until the main window is exposed, so QTest mouse and key events reach mapped widgets; if
// the wait fails, the test stops before any edit.
void TstUndo::init()
{
    m_fixture = std::make_unique<TDesignerFixture>();
    QVERIFY(QTest::qWaitForWindowExposed(&m_fixture->main()));
}

// Destroying the fixture takes its main window and everything the test opened with it, so no
// project or undo stack carries over into the next row.
void TstUndo::cleanup()
{
    m_fixture.reset();
}

// Creates a project named UNDO.krv of the given box kind and shows its diagram page, because the
// tests expect the diagram editor's stack to be the group's active one while that page shows. It
// returns null if the fixture made no project, and callers QVERIFY the result.
TProjectForm *TstUndo::project(TBoxKind kind)
{
    TProjectForm *form = m_fixture->newProject(QStringLiteral("UNDO.krv"), kind);
    if (form)
        form->showPage(ProjectNames::DiagramPage);
    return form;
}

// The dynamic_cast gives null when the form's diagram widget is of another type than
// TDiagramEditor.
TDiagramEditor *TstUndo::diagramOf(TProjectForm *form) const
{
    return dynamic_cast<TDiagramEditor *>(form->diagram());
}

// Searches the whole main window for an action by object name, such as "UndoMenu", and returns
// null if none is found.
QAction *TstUndo::action(const char *name) const
{
    return m_fixture->main().findChild<QAction *>(QString::fromLatin1(name));
}

// Places a box the way a user does: it clicks the palette button whose object name is the class
// name plus "Button" (e.g. "TScreenPP" gives "TScreenPPButton"), then clicks the stage at the
// scene point. The new box is read back as the first selected item, so the result depends on the
// stage selecting what it just created. If the button is missing, it returns null without touching
// the stage.
TBoxItem *TstUndo::placeBox(TProjectForm *form, const QString &cls, const QPoint &at)
{
    QToolBar *bar = m_fixture->main().paletteBar(TMainFrame::TPalette::Project);
    auto *button = bar->findChild<QToolButton *>(cls + QStringLiteral("Button"));
    if (!button)
        return nullptr;
    button->click();
    TDsnStage *stage = diagramOf(form)->stage();
    // The scene point is mapped to viewport coordinates because QTest sends the click to the
    // viewport widget, not to the view.
    QTest::mouseClick(stage->viewport(), Qt::LeftButton, Qt::NoModifier, stage->mapFromScene(QPointF(at)));
    return qobject_cast<TBoxItem *>(stage->selection().value(0));
}

// Press at from, four moves at quarter steps, release at to. For example, from (100,100) to
// (500,300) the moves land at (200,150), (300,200), (400,250) and (500,300), so one drag gives
// several move events, which the merge test expects to become one step.
void TstUndo::drag(TDsnStage *stage, const QPointF &from, const QPointF &to)
{
    QWidget *vp = stage->viewport();
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, stage->mapFromScene(from));
    for (int i = 1; i <= 4; ++i)
        QTest::mouseMove(vp, stage->mapFromScene(from + (to - from) * i / 4));
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, stage->mapFromScene(to));
}

// Boxes, links, pages with their text, the source, the deleted screens and
// the box items on the stage.
QStringList TstUndo::diagramState(TProjectForm *form) const
{
    const TProject &p = form->project();
    QStringList out;
    // Each box line carries name, class, title, position, size, items joined by '|' and colour, so
    // a change to any of them makes the snapshot differ.
    for (const auto &b : p.boxes()) {
        out << QStringLiteral("box %1 %2 %3 %4,%5 %6x%7 [%8] %9")
                   .arg(b->name, BoxClass::name(b->kind), b->title)
                   .arg(b->left)
                   .arg(b->top)
                   .arg(b->width())
                   .arg(b->height())
                   .arg(b->items.join(QLatin1Char('|')))
                   .arg(b->color);
    }
    // Links are listed with both box names and both end indexes; the second index is what the
    // "link index" row changes.
    for (const auto &l : p.links())
        out << QStringLiteral("link %1 %2-%3 %4/%5").arg(l->name, l->firstBox, l->secondBox).arg(l->firstIndex).arg(l->secondIndex);
    // Each page is followed by its editor's lines when it has an editor, so source text changed
    // along with a box is compared too.
    for (const TProjectPage &page : p.pages()) {
        out << QStringLiteral("page %1 %2 %3").arg(page.name, page.caption, page.editorName);
        if (page.editor)
            out << page.editor->lines();
    }
    // The project's list of deleted screens is part of the snapshot, so an undo has to restore it
    // as well.
    out << QStringLiteral("deleted ") + p.deletedScreens().join(QLatin1Char(','));
    // The stage's items with their left edges catch a stage that no longer matches the model, such
    // as a box moved in the project but not on screen.
    QStringList items;
    for (const TDesignItem *item : diagramOf(form)->stage()->objects())
        items << item->name() + QLatin1Char(' ') + QString::number(item->geometry().left());
    out << QStringLiteral("items ") + items.join(QLatin1Char(','));
    return out;
}

// The layout as the project would hold it, the page size and the objects.
QString TstUndo::screenState(TScreenWindow *screen) const
{
    // Writes the layout into an in-memory profile file, choosing the text-screen or dialog writer
    // by the window's kind, and appends the page's columns x rows and the stage's object names to
    // the file's text.
    TProfileFile file{QString(), QByteArray()};
    if (screen->screenKind() == TScreenWindow::TKind::TextScreen)
        ScreenLayout::SaveScreenLayout(file, screen->boxName(), screen->page());
    else
        DialogLayout::SaveDialogLayout(file, screen->boxName(), screen->page());
    QStringList items;
    for (const TDesignItem *item : screen->stage()->objects())
        items << item->name();
    return QString::fromUtf8(file.toBytes())
           + QStringLiteral("size %1x%2\nitems %3").arg(screen->page().columns).arg(screen->page().rows).arg(items.join(QLatin1Char(',')));
}

// Does nothing unless KRV_UNDO_SHOTS is set and non-empty. Otherwise it waits 50 ms so pending
// paints land, then saves <dir>/<name>.png and fails the check if saving fails.
void TstUndo::shoot(const QString &name)
{
    const QString dir = qEnvironmentVariable("KRV_UNDO_SHOTS");
    if (dir.isEmpty())
        return;
    QTest::qWait(50);
    QVERIFY(m_fixture->main().grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
}

// An empty array means the save was refused; the round test checks this for a fresh project before
// editing.
QByteArray TstUndo::savedFile(TProjectForm *form)
{
    if (!form->saveProject())
        return QByteArray();
    return TestFiles::readFile(form->projectPath());
}

// Each row names a key of diagramStep's edit map and the undo text it must produce. The texts
// assume the fresh project already holds the box ScreenPP1 and its link ScreenPP1_Ln, so a new or
// pasted screen box is expected as ScreenPP2.
void TstUndo::diagramStep_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("step");
    QTest::newRow("create screen box") << "create screen" << "Create ScreenPP2";
    QTest::newRow("create dialog box") << "create dialog" << "Create ScreenDialogPP1";
    QTest::newRow("create function box") << "create function" << "Create FunctionPP1";
    QTest::newRow("move") << "move" << "Move ScreenPP1";
    QTest::newRow("title in the inspector") << "title" << "Change Title of ScreenPP1";
    QTest::newRow("colour in the inspector") << "colour" << "Change Color of ScreenPP1";
    QTest::newRow("delete screen box") << "delete" << "Delete ScreenPP1";
    QTest::newRow("delete function box") << "delete function" << "Delete FunctionPP1";
    QTest::newRow("create link") << "link" << "Create Link ScreenPP1_Ln";
    QTest::newRow("link end in the inspector") << "link index" << "Change SecondTableIndex of ScreenPP1_Ln";
    QTest::newRow("paste") << "paste" << "Paste ScreenPP2";
    QTest::newRow("cut") << "cut" << "Cut ScreenPP1";
}

void TstUndo::diagramStep()
{
    QFETCH(QString, edit);
    QFETCH(QString, step);
    TProjectForm *form = project();
    QVERIFY(form);
    TDiagramEditor *diagram = diagramOf(form);
    TDsnStage *stage = diagram->stage();
    TBoxItem *box = diagram->boxItem(QStringLiteral("ScreenPP1"));
    QVERIFY(box);
    QVERIFY(box->isBound());
    // Giving the box two items before the snapshot puts them into "before", so undoing a delete or
    // cut has to bring the items back too.
    form->project().findBox(QStringLiteral("ScreenPP1"))->items = {QStringLiteral("one"), QStringLiteral("two")};
    // For "delete function" the box to delete is created first and the stack is cleared, so the
    // one step counted is the delete alone.
    if (edit == QLatin1String("delete function")) {
        QVERIFY(placeBox(form, QStringLiteral("TFunctionPP"), QPoint(500, 300)));
        diagram->undoStack()->clear();
    }
    // For "link" the existing link is removed and the diagram reloaded, so creating it again is a
    // real change; box is looked up again after the reload instead of being kept from before it.
    if (edit == QLatin1String("link")) {
        form->project().removeLink(QStringLiteral("ScreenPP1_Ln"));
        diagram->reload();
        box = diagram->boxItem(QStringLiteral("ScreenPP1"));
    }
    // State and count are taken after all setup, so only the edit under test is measured.
    QUndoStack *stack = diagram->undoStack();
    const QStringList before = diagramState(form);
    const int steps = stack->count();

    // Maps edit keys to lambdas that capture the locals by reference; at() throws
    // std::out_of_range for a key the data table has but the map lacks.
    const std::map<QString, std::function<void()>> edits = {
        {"create screen", [&] { QVERIFY(placeBox(form, QStringLiteral("TScreenPP"), QPoint(500, 300))); }},
        {"create dialog", [&] { QVERIFY(placeBox(form, QStringLiteral("TScreenDialogPP"), QPoint(500, 300))); }},
        {"create function", [&] { QVERIFY(placeBox(form, QStringLiteral("TFunctionPP"), QPoint(500, 300))); }},
        {"move", [&] { drag(stage, box->sceneGeometry().topLeft() + QPointF(40, 5), QPointF(640, 405)); }},
        {"title", [&] {
             stage->selectOne(box);
             QVERIFY(diagram->inspector()->setValueText(QStringLiteral("Title"), QStringLiteral("Renamed")));
         }},
        {"colour", [&] {
             stage->selectOne(box);
             QVERIFY(diagram->inspector()->setValueText(QStringLiteral("Color"), QStringLiteral("clRed")));
         }},
        {"delete", [&] {
             stage->selectOne(box);
             trigger("DeleteMenu");
         }},
        {"delete function", [&] {
             stage->selectOne(diagram->boxItem(QStringLiteral("FunctionPP1")));
             trigger("DeleteMenu");
         }},
        {"link", [&] {
             // As a click on the box makes it the one the link menu acts on.
             TDsnSelectAnswer answer;
             diagram->DsnStagePSelectQuery(box, &answer);
             stage->selectOne(box);
             trigger("CreateLink2");
         }},
        {"link index", [&] {
             diagram->editLink();
             stage->selectOne(diagram->linkItem(QStringLiteral("ScreenPP1_Ln")));
             QVERIFY(diagram->inspector()->setValueText(QStringLiteral("SecondTableIndex"), QStringLiteral("1")));
         }},
        {"paste", [&] {
             stage->selectOne(box);
             trigger("CopyMenu");
             trigger("PasteMenu");
         }},
        {"cut", [&] {
             stage->selectOne(box);
             trigger("CutMenu");
         }},
    };
    // A failing QVERIFY inside a lambda returns only from the lambda, so the failure flag is
    // checked here before the state is compared.
    edits.at(edit)();
    if (QTest::currentTestFailed())
        return;
    // The edit must change the snapshot and add exactly one step, whose undo text matches the row,
    // e.g. "Move ScreenPP1".
    const QStringList after = diagramState(form);
    QVERIFY(after != before);
    QCOMPARE(stack->count(), steps + 1);
    QCOMPARE(stack->undoText(), step);

    // Undo and redo go through the main window's menu actions, so the group's routing to this
    // window's stack is tested too, not the stack alone.
    trigger("UndoMenu");
    QCOMPARE(diagramState(form), before);
    trigger("RedoMenu");
    QCOMPARE(diagramState(form), after);
    // And once more: a step is undone and redone as often as asked.
    trigger("UndoMenu");
    QCOMPARE(diagramState(form), before);
    trigger("RedoMenu");
    QCOMPARE(diagramState(form), after);
}

// Rows come in pairs for the text and dialog designers, named through %s; e.g. "text: drag"
// expects "Move mText1" and "dialog: drag" expects "Move MenuDialog1".
void TstUndo::screenStep_data()
{
    QTest::addColumn<bool>("dialog");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("step");
    for (bool dialog : {false, true}) {
        const char *designer = dialog ? "dialog" : "text";
        const QString first = dialog ? QStringLiteral("MenuDialog1") : QStringLiteral("mText1");
        QTest::addRow("%s: create", designer) << dialog << "create" << (dialog ? "Create MenuDialog2" : "Create mText2");
        QTest::addRow("%s: drag", designer) << dialog << "drag" << "Move " + first;
        QTest::addRow("%s: arrow key", designer) << dialog << "nudge" << "Move " + first;
        QTest::addRow("%s: inspector", designer) << dialog << "inspector"
                                                 << (dialog ? "Change Title of " : "Change Caption of ") + first;
        // A dialog widget's colour is the designer's own, not stored: its pause is.
        QTest::addRow("%s: swatch or number", designer) << dialog << "colour"
                                                        << (dialog ? "Change Sleep of " : "Change Color of ") + first;
        QTest::addRow("%s: delete", designer) << dialog << "delete" << "Delete " + first;
        QTest::addRow("%s: paste", designer) << dialog << "paste" << (dialog ? "Paste MenuDialog2" : "Paste mText2");
        QTest::addRow("%s: cut", designer) << dialog << "cut" << "Cut " + first;
        // The size row expects the same step text in both designers.
        QTest::addRow("%s: screen size", designer) << dialog << "size" << "Screen Size 100 x 30";
        QTest::addRow("%s: text dialog", designer) << dialog << "text" << (dialog ? "Change DialogText of " + first : "Edit Text of " + first);
    }
    // The items editor row exists for the dialog designer alone, since it calls
    // TScreenDialogForm::editItems.
    QTest::addRow("dialog: items editor") << true << "items" << "Edit Items of MenuDialog1";
}

void TstUndo::screenStep()
{
    QFETCH(bool, dialog);
    QFETCH(QString, edit);
    QFETCH(QString, step);
    // Opens the designer on the project's own box of the matching kind in a 900x700 window.
    TProjectForm *form = project(dialog ? TBoxKind::ScreenDialog : TBoxKind::Screen);
    QVERIFY(form);
    TScreenWindow *screen = m_fixture->openDesigner(
        form, dialog ? QStringLiteral("ScreenDialogPP1") : QStringLiteral("ScreenPP1"), QSize(900, 700));
    QVERIFY(screen);
    const auto palette = dialog ? TMainFrame::TPalette::DialogScreen : TMainFrame::TPalette::TextScreen;
    const QString button = dialog ? QStringLiteral("TMenuDialogButton") : QStringLiteral("TmTextButton");
    // The element placed at (23,40) before the snapshot is the one most edits act on; as it is
    // already in "before", the create and paste rows expect the second name, such as mText2.
    TDesignItem *item = m_fixture->place(screen, palette, button, QPointF(23, 40));
    QVERIFY(item);
    TDsnStage *stage = screen->stage();
    QUndoStack *stack = screen->undoStack();
    const QString before = screenState(screen);
    const int steps = stack->count();
    // Modal handlers are queued before the edit that opens a dialog; pending() must be 0
    // afterwards, so a dialog that never opened fails the row.
    TModalAnswerer &answers = m_fixture->answers();

    const std::map<QString, std::function<void()>> edits = {
        {"create", [&] { QVERIFY(m_fixture->place(screen, palette, button, QPointF(403, 220))); }},
        {"drag", [&] { drag(stage, item->sceneGeometry().center(), item->sceneGeometry().center() + QPointF(300, 162)); }},
        {"nudge", [&] {
             stage->selectOne(item);
             stage->setFocus();
             QTest::keyClick(stage, Qt::Key_Right);
         }},
        {"inspector", [&] {
             stage->selectOne(item);
             // A text screen's element has no title: its caption is its text.
             const QString property = dialog ? QStringLiteral("Title") : QStringLiteral("Caption");
             QVERIFY(screen->inspector()->setValueText(property, QStringLiteral("Other")));
         }},
        {"colour", [&] {
             stage->selectOne(item);
             if (dialog)
                 QVERIFY(screen->inspector()->setValueText(QStringLiteral("Sleep"), QStringLiteral("7")));
             else
                 QVERIFY(screen->inspector()->setValueText(QStringLiteral("Color"), QStringLiteral("clBlue")));
         }},
        {"delete", [&] {
             stage->selectOne(item);
             screen->deleteSelection();
         }},
        {"paste", [&] {
             stage->selectOne(item);
             screen->copySelection();
             screen->pasteSelection();
         }},
        {"cut", [&] {
             stage->selectOne(item);
             screen->cutSelection();
         }},
        {"size", [&] {
             // The handler sets 100 x 30 on the screen size dialog and accepts it; the double
             // click at scene (795,420) is away from the element at (23,40) and is meant to open
             // that dialog.
             answers.push(TModalAnswerer::acceptAfter([](QWidget *m) {
                 auto *d = qobject_cast<TScreenSizeDialog *>(m);
                 QVERIFY(d);
                 d->setSize(100, 30);
             }));
             const QPoint at = stage->mapFromScene(QPointF(795, 420));
             QTest::mouseDClick(stage->viewport(), Qt::LeftButton, Qt::NoModifier, at);
         }},
        {"text", [&] {
             stage->selectOne(item);
             // The handler appends "echo added" to the text editor's buffer and accepts. The
             // dialog designer opens that editor from the inspector's DialogText button, the text
             // designer from a double click 3,3 inside the element.
             answers.push(TModalAnswerer::acceptAfter([](QWidget *m) {
                 auto *d = qobject_cast<TBefAfForm *>(m);
                 QVERIFY(d);
                 d->buffer()->appendLine(QStringLiteral("echo added"));
             }));
             if (dialog)
                 QVERIFY(screen->inspector()->pressButton(QStringLiteral("DialogText")));
             else
                 QTest::mouseDClick(stage->viewport(), Qt::LeftButton, Qt::NoModifier,
                                    stage->mapFromScene(item->sceneGeometry().topLeft() + QPointF(3, 3)));
         }},
        {"items", [&] {
             answers.push(TModalAnswerer::acceptAfter([](QWidget *m) {
                 auto *editor = qobject_cast<TItemsEditForm *>(m);
                 QVERIFY(editor);
                 editor->addRow(QStringLiteral("Start"), QStringLiteral("MenuItemD1"), QStringLiteral("echo"), false);
             }));
             // The static_cast to TScreenDialogForm holds because this key appears only in the row
             // added with dialog true.
             QVERIFY(static_cast<TScreenDialogForm *>(screen)->editItems(qobject_cast<TDialogWidgetItem *>(item)));
         }},
    };
    edits.at(edit)();
    // A short wait lets events queued by the key press, mouse clicks and modal answers finish
    // before the snapshot.
    QTest::qWait(20);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(answers.pending(), 0);
    const QString after = screenState(screen);
    QVERIFY(after != before);
    QCOMPARE(stack->count(), steps + 1);
    QCOMPARE(stack->undoText(), step);

    trigger("UndoMenu");
    QCOMPARE(screenState(screen), before);
    trigger("RedoMenu");
    QCOMPARE(screenState(screen), after);
    trigger("UndoMenu");
    QCOMPARE(screenState(screen), before);
    trigger("RedoMenu");
    QCOMPARE(screenState(screen), after);
}

// steps is the number of undo steps expected after the edits; the test then undoes that many and
// expects the starting state.
void TstUndo::dragsAndRepeatedEditsMerge_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("steps");
    // A drag of many mouse moves is one step.
    QTest::newRow("one drag") << "drag" << 1;
    QTest::newRow("two drags") << "two drags" << 2;
    // Edits of one property of one selection merge; of another property not.
    QTest::newRow("same property twice") << "title twice" << 1;
    QTest::newRow("two properties") << "title and colour" << 2;
    QTest::newRow("same property, other box") << "title of two boxes" << 2;
}

void TstUndo::dragsAndRepeatedEditsMerge()
{
    QFETCH(QString, edit);
    QFETCH(int, steps);
    TProjectForm *form = project();
    QVERIFY(form);
    TDiagramEditor *diagram = diagramOf(form);
    TDsnStage *stage = diagram->stage();
    TBoxItem *box = diagram->boxItem(QStringLiteral("ScreenPP1"));
    // A function box is placed as the second target for the "other box" row, and the stack is
    // cleared right after so its creation is not counted.
    TBoxItem *other = placeBox(form, QStringLiteral("TFunctionPP"), QPoint(500, 300));
    QVERIFY(box && other);
    diagram->undoStack()->clear();
    const QStringList before = diagramState(form);
    TDsnInspector *inspector = diagram->inspector();
    // Grab point 40,5 inside the box's current top-left, so a second drag starts from wherever the
    // first one left the box.
    const auto grab = [&](TBoxItem *b) { return b->sceneGeometry().topLeft() + QPointF(40, 5); };
    if (edit == QLatin1String("drag")) {
        drag(stage, grab(box), QPointF(600, 500));
    } else if (edit == QLatin1String("two drags")) {
        drag(stage, grab(box), QPointF(600, 500));
        drag(stage, grab(box), QPointF(700, 600));
    } else {
        stage->selectOne(box);
        QVERIFY(inspector->setValueText(QStringLiteral("Title"), QStringLiteral("First")));
        if (edit == QLatin1String("title twice")) {
            QVERIFY(inspector->setValueText(QStringLiteral("Title"), QStringLiteral("Second")));
        } else if (edit == QLatin1String("title and colour")) {
            QVERIFY(inspector->setValueText(QStringLiteral("Color"), QStringLiteral("clRed")));
        } else {
            stage->selectOne(other);
            QVERIFY(inspector->setValueText(QStringLiteral("Title"), QStringLiteral("Second")));
        }
    }
    // For example "title twice" expects 1 step, and one undo has to clear both titles, so the
    // merged step keeps the title from before "First".
    QCOMPARE(diagram->undoStack()->count(), steps);
    for (int i = 0; i < steps; ++i)
        trigger("UndoMenu");
    QCOMPARE(diagramState(form), before);
}

void TstUndo::menuShowsTheStepAndFollowsTheStack()
{
    TProjectForm *form = project();
    QVERIFY(form);
    TDiagramEditor *diagram = diagramOf(form);
    QAction *undo = action("UndoMenu");
    QAction *redo = action("RedoMenu");
    QVERIFY(undo && redo);
    // With an empty stack, the undo action's text is the bare "Undo" and both actions are
    // disabled.
    QCOMPARE(undo->text(), QStringLiteral("Undo"));
    QVERIFY(!undo->isEnabled());
    QVERIFY(!redo->isEnabled());
    TBoxItem *box = diagram->boxItem(QStringLiteral("ScreenPP1"));
    drag(diagram->stage(), box->sceneGeometry().topLeft() + QPointF(40, 5), QPointF(600, 500));
    QCOMPARE(undo->text(), QStringLiteral("Undo Move ScreenPP1"));
    QVERIFY(undo->isEnabled());
    QVERIFY(!redo->isEnabled());
    trigger("UndoMenu");
    QCOMPARE(undo->text(), QStringLiteral("Undo"));
    QVERIFY(!undo->isEnabled());
    QCOMPARE(redo->text(), QStringLiteral("Redo Move ScreenPP1"));
    QVERIFY(redo->isEnabled());
    // Redo must carry both shortcuts in this order, as QCOMPARE on the list checks the order too.
    QCOMPARE(redo->shortcuts(), (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Shift+Z")),
                                                     QKeySequence(QStringLiteral("Ctrl+Y"))}));
    // On a source page the editor's own undo takes over.
    form->showPage(ProjectNames::SourcePage);
    // On the source page the undo action shows the bare text yet is enabled; back on the diagram,
    // the redo text shows the diagram's step still waiting.
    QCOMPARE(undo->text(), QStringLiteral("Undo"));
    QVERIFY(undo->isEnabled());
    form->showPage(ProjectNames::DiagramPage);
    QCOMPARE(redo->text(), QStringLiteral("Redo Move ScreenPP1"));
}

void TstUndo::groupFollowsTheActiveWindow()
{
    TProjectForm *form = project();
    QVERIFY(form);
    QUndoGroup *group = m_fixture->main().undoGroup();
    TDiagramEditor *diagram = diagramOf(form);
    // The group starts on the diagram's stack, and opening a designer makes that designer's stack
    // the active one.
    QCOMPARE(group->activeStack(), diagram->undoStack());
    auto *screen = qobject_cast<TScreenForm *>(m_fixture->openDesigner(form, QStringLiteral("ScreenPP1"), QSize(700, 500)));
    QVERIFY(screen);
    QCOMPARE(group->activeStack(), screen->undoStack());
    QVERIFY(m_fixture->place(screen, TMainFrame::TPalette::TextScreen, QStringLiteral("TmTextButton"), QPointF(23, 40)));
    QCOMPARE(action("UndoMenu")->text(), QStringLiteral("Undo Create mText1"));
    // Back in the project window: its diagram's steps, the designer's kept.
    m_fixture->main().mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(form->parentWidget()));
    QCOMPARE(group->activeStack(), diagram->undoStack());
    QVERIFY(!action("UndoMenu")->isEnabled());
    form->showPage(ProjectNames::SourcePage);
    // With the source page showing, the group has no active stack at all.
    QCOMPARE(group->activeStack(), nullptr);
    m_fixture->main().mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(screen->parentWidget()));
    QCOMPARE(group->activeStack(), screen->undoStack());
    // Undo from the menu, once the designer is active again, removes the one placed element, so
    // the page's texts end up empty.
    QCOMPARE(screen->undoStack()->count(), 1);
    trigger("UndoMenu");
    QVERIFY(screen->page().texts().empty());
    // The history view lists the active window's steps.
    trigger("UndoHistoryMenu");
    auto *view = m_fixture->main().findChild<QWidget *>(QStringLiteral("UndoHistoryView"));
    QVERIFY(view && view->isVisible());
    QVERIFY(!view->accessibleName().isEmpty());
    shoot(QStringLiteral("undo-history"));
}

// The round a new user tries: two boxes made, one moved, a title edited, a
// box deleted; five undos give the saved file of before back byte for byte,
// five redos the one of after. "After" comes from the same edits in a fresh
// main window: a save in between would leave its keys in the held file.
void TstUndo::diagramRoundGivesTheSavedFileBack()
{
    // Five steps in all: two boxes created, one move, one title change and one delete, checked by
    // the stack count at the end.
    const auto edits = [this](TProjectForm *form) {
        TDiagramEditor *diagram = diagramOf(form);
        TBoxItem *a = placeBox(form, QStringLiteral("TScreenPP"), QPoint(500, 40));
        TBoxItem *b = placeBox(form, QStringLiteral("TFunctionPP"), QPoint(500, 300));
        QVERIFY(a && b);
        drag(diagram->stage(), a->sceneGeometry().topLeft() + QPointF(40, 5), QPointF(700, 100));
        diagram->stage()->selectOne(b);
        QVERIFY(diagram->inspector()->setValueText(QStringLiteral("Title"), QStringLiteral("Helper")));
        diagram->stage()->selectOne(diagram->boxItem(QStringLiteral("ScreenPP1")));
        trigger("DeleteMenu");
        QCOMPARE(diagram->undoStack()->count(), 5);
    };
    TProjectForm *form = project();
    QVERIFY(form);
    // A first save of the untouched project checks that saving works before any edits.
    QVERIFY(!savedFile(form).isEmpty());
    edits(form);
    const QByteArray end = savedFile(form);

    // Resetting and calling init gives a fresh main window, whose new project's saved file becomes
    // the "start" bytes.
    m_fixture.reset();
    init();
    form = project();
    QVERIFY(form);
    const QByteArray start = savedFile(form);
    // start and end must differ, or the round would pass even if the edits had no effect on the
    // file.
    QVERIFY(start != end);
    edits(form);
    if (QTest::currentTestFailed())
        return;
    shoot(QStringLiteral("diagram-edited"));
    // Five undos must give the start bytes and five redos the end bytes, with a save between them.
    for (int i = 0; i < 5; ++i)
        trigger("UndoMenu");
    shoot(QStringLiteral("diagram-undone"));
    QCOMPARE(savedFile(form), start);
    for (int i = 0; i < 5; ++i)
        trigger("RedoMenu");
    shoot(QStringLiteral("diagram-redone"));
    QCOMPARE(savedFile(form), end);
}

void TstUndo::designerRoundGivesTheSavedFileBack_data()
{
    QTest::addColumn<bool>("dialog");
    QTest::newRow("text screen") << false;
    QTest::newRow("dialog screen") << true;
}

// The same round in a designer (the items editor's OK in the dialog
// designer): the saved layout sections and generated code come back.
void TstUndo::designerRoundGivesTheSavedFileBack()
{
    QFETCH(bool, dialog);
    const auto palette = dialog ? TMainFrame::TPalette::DialogScreen : TMainFrame::TPalette::TextScreen;
    const QString button = dialog ? QStringLiteral("TMenuDialogButton") : QStringLiteral("TmTextButton");
    TScreenWindow *screen = nullptr;
    TProjectForm *form = nullptr;
    // Sets form and screen by reference; a failing QVERIFY returns only from the lambda, so
    // callers check currentTestFailed.
    const auto open = [&] {
        form = project(dialog ? TBoxKind::ScreenDialog : TBoxKind::Screen);
        screen = m_fixture->openDesigner(form, dialog ? QStringLiteral("ScreenDialogPP1") : QStringLiteral("ScreenPP1"),
                                         QSize(900, 700));
        QVERIFY(screen);
    };
    // Saves through the designer, then reads the project file from disk.
    const auto save = [&] {
        screen->saveScreen();
        return TestFiles::readFile(form->projectPath());
    };
    // Counts the steps the edits make: two placements, a drag and a property edit give 4, the
    // items editor adds 1 in the dialog designer, and the delete 1 more, so 5 for text and 6 for
    // dialog.
    int steps = 0;
    const auto edits = [&] {
        TDesignItem *a = m_fixture->place(screen, palette, button, QPointF(23, 40));
        TDesignItem *b = m_fixture->place(screen, palette, button, QPointF(403, 300));
        QVERIFY(a && b);
        drag(screen->stage(), a->sceneGeometry().center(), a->sceneGeometry().center() + QPointF(100, 54));
        screen->stage()->selectOne(b);
        QVERIFY(screen->inspector()->setValueText(dialog ? QStringLiteral("Title") : QStringLiteral("Caption"),
                                                  QStringLiteral("Chosen")));
        steps = 4;
        if (dialog) {
            // The handler checks the dialog's type with if, so any other modal dialog is accepted
            // unchanged.
            m_fixture->answers().push(TModalAnswerer::acceptAfter([](QWidget *m) {
                if (auto *editor = qobject_cast<TItemsEditForm *>(m))
                    editor->addRow(QStringLiteral("Start"), QStringLiteral("MenuItemD1"), QStringLiteral("echo"), false);
            }));
            QVERIFY(static_cast<TScreenDialogForm *>(screen)->editItems(qobject_cast<TDialogWidgetItem *>(b)));
            ++steps;
        }
        screen->stage()->selectOne(a);
        screen->deleteSelection();
        ++steps;
        QCOMPARE(screen->undoStack()->count(), steps);
    };
    open();
    if (QTest::currentTestFailed())
        return;
    // The first window is saved once before its edits, as the fresh window is before its own, so
    // both rounds begin from a saved file.
    save();
    edits();
    if (QTest::currentTestFailed())
        return;
    const QByteArray end = save();

    m_fixture.reset();
    init();
    open();
    if (QTest::currentTestFailed())
        return;
    const QByteArray start = save();
    QVERIFY(start != end);
    edits();
    if (QTest::currentTestFailed())
        return;
    const QString kind = dialog ? QStringLiteral("dialog") : QStringLiteral("text");
    shoot(kind + QStringLiteral("-edited"));
    for (int i = 0; i < steps; ++i)
        trigger("UndoMenu");
    shoot(kind + QStringLiteral("-undone"));
    QCOMPARE(save(), start);
    for (int i = 0; i < steps; ++i)
        trigger("RedoMenu");
    shoot(kind + QStringLiteral("-redone"));
    QCOMPARE(save(), end);
}

void TstUndo::undoingToTheSavedStateClearsTheMark()
{
    TProjectForm *form = project();
    QVERIFY(form);
    // After a save the form shows no modified mark.
    QVERIFY(form->saveProject());
    QVERIFY(!form->isWindowModified());
    TDiagramEditor *diagram = diagramOf(form);
    TBoxItem *box = diagram->boxItem(QStringLiteral("ScreenPP1"));
    drag(diagram->stage(), box->sceneGeometry().topLeft() + QPointF(40, 5), QPointF(600, 500));
    // The drag sets the mark, undoing back to the saved state clears both the mark and isModified,
    // and redo sets it again.
    QVERIFY(form->isWindowModified());
    trigger("UndoMenu");
    QVERIFY(!form->isWindowModified());
    QVERIFY(!form->isModified());
    trigger("RedoMenu");
    QVERIFY(form->isModified());
    // A change beside the diagram keeps the mark however the diagram goes.
    form->setModified();
    trigger("UndoMenu");
    QVERIFY(form->isModified());
}

// message is the one text the answerer must record: the main box refusal is answered OK and the
// delete confirmation Cancel.
void TstUndo::refusedDeleteIsNoStep_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("message");
    QTest::newRow("delete the main box") << "DeleteMenu" << "__MainTable" << "Can not delete Main Function !";
    QTest::newRow("cut the main box") << "CutMenu" << "__MainTable" << "Can not delete Main Function !";
    QTest::newRow("delete cancelled") << "DeleteMenu" << "ScreenPP1" << "Delete object ?";
}

void TstUndo::refusedDeleteIsNoStep()
{
    QFETCH(QString, action);
    QFETCH(QString, box);
    QFETCH(QString, message);
    TProjectForm *form = project();
    QVERIFY(form);
    TDiagramEditor *diagram = diagramOf(form);
    const QStringList before = diagramState(form);
    diagram->stage()->selectOne(diagram->boxItem(box));
    // The button is picked from the message: "Delete object ?" gets Cancel, and the main box
    // message gets OK.
    m_fixture->answers().push(TModalAnswerer::press(message.startsWith(QLatin1String("Delete")) ? QStringLiteral("Cancel")
                                                                                             : QStringLiteral("OK")));
    trigger(action.toLatin1().constData());
    // Exactly the one expected message must have been shown; the model stays unchanged, the stack
    // empty and undo disabled.
    QCOMPARE(m_fixture->answers().messages(), QStringList{message});
    QCOMPARE(diagramState(form), before);
    QCOMPARE(diagram->undoStack()->count(), 0);
    QVERIFY(!this->action("UndoMenu")->isEnabled());
}

// QTEST_MAIN creates the application and runs the private slots as tests; the moc include is
// needed because this Q_OBJECT class is declared in the .cpp file.
QTEST_MAIN(TstUndo)
#include "tst_undo.moc"
