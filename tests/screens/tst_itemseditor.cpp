/*
 * Tests the items editor that DialogItems::EditDialogItems opens modally on a dialog widget's
 * lists. Because that call blocks, each test queues a callback on the fixture's answers before
 * calling it. edit() runs the test's body on the shown editor inside that callback, then clicks OK
 * or Cancel by object name. The widget's parallel lists (Items, Items_id, SAction, RChecked, and
 * Depth or Fields) are compared afterwards to see what OK writes back and what Cancel leaves
 * alone. The kind column indexes widgetOf's table: 0 menu, 1 check list, 2 radio box.
 */
#include "DialogCode.h"
#include "DialogItems.h"
#include "DialogWidget.h"
#include "DsnInspector.h"
#include "DsnStage.h"
#include "DsnSwitch.h"
#include "GuiFixture.h"
#include "ItemRowItem.h"
#include "ItemsBoxItem.h"
#include "ItemsEditDialog.h"
#include "Settings.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

// The items editor of the dialog screen designer, opened modally on a
// widget's item lists and driven with the mouse and keys.
class TstItemsEditor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void showsTheKindAndItsItems_data();
    void showsTheKindAndItsItems();
    void okRebuildsTheListsInRowOrder_data();
    void okRebuildsTheListsInRowOrder();
    void cancelKeepsTheLists_data();
    void cancelKeepsTheLists();
    void newTagsAreUnique_data();
    void newTagsAreUnique();
    void moveUpAndDownReorder_data();
    void moveUpAndDownReorder();
    void deleteRemovesAnItem_data();
    void deleteRemovesAnItem();
    void boxIsNeitherSelectedNorDeleted();
    void colourAndFontButtons();
    void everyControlHasAnAccessibleName_data();
    void everyControlHasAnAccessibleName();
    void itemKindOfWidgetKinds_data();
    void itemKindOfWidgetKinds();
    void formFieldsEdited();
    void treeDepthsEdited();

private:
    using TBody = std::function<void(TItemsEditForm *)>;
    // Opens the editor on the widget; the body acts on it, then the named
    // button ("OKButton" or "CancelButton") is clicked.
    bool edit(TLinDialog &widget, int kind, const TBody &body, const QString &finish);
    // Shared by the data functions whose rows start with the widget kind.
    static void addKindColumn();
    // Builds a widget of kind 0, 1 or 2 with the given parallel lists; checked is ignored for a
    // menu.
    static TLinDialog widgetOf(int kind, const QStringList &items, const QStringList &ids,
                               const QStringList &actions, const QStringList &checked);
    // Row captions in the order of editor->rows(), which is the order OK writes back.
    static QStringList captions(const TItemsEditForm *editor);
    // Item ids of the rows, in row order.
    static QStringList tags(const TItemsEditForm *editor);
    // Clicks the stage at a scene point, scrolling it into view first.
    static void click(TItemsEditForm *editor, const QPointF &scenePos);
    // Clicks the centre of a row's scene rectangle.
    static void clickRow(TItemsEditForm *editor, TItemRowItem *row);
    // A press on the stage with the item button down; the new row.
    static TItemRowItem *place(TItemsEditForm *editor, const QPointF &scenePos);

    // Owns the modal answer queue that edit() and the colour and font tests push onto.
    std::unique_ptr<TGuiFixture> m_fixture;
    // A shown 300x200 widget that parents each editor.
    std::unique_ptr<QWidget> m_parent;
};

void TstItemsEditor::init()
{
    m_fixture = std::make_unique<TGuiFixture>();
    m_parent = std::make_unique<QWidget>();
    m_parent->resize(300, 200);
    m_parent->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_parent.get()));
}

void TstItemsEditor::cleanup()
{
    // The parent goes before the fixture, the reverse of init's order.
    m_parent.reset();
    m_fixture.reset();
}

void TstItemsEditor::addKindColumn()
{
    QTest::addColumn<int>("kind");
}

TLinDialog TstItemsEditor::widgetOf(int kind, const QStringList &items, const QStringList &ids,
                                    const QStringList &actions, const QStringList &checked)
{
    // kind must be 0, 1 or 2 to index this table.
    const TDialogKind kinds[] = {TDialogKind::Menu, TDialogKind::CheckList, TDialogKind::RadioBox};
    TLinDialog w(kinds[kind], QStringLiteral("Dialog1"));
    w.Items = items;
    w.Items_id = ids;
    w.SAction = actions;
    // A menu keeps no checked list, so RChecked keeps the widget's default for kind 0.
    if (kind != 0)
        w.RChecked = checked;
    return w;
}

bool TstItemsEditor::edit(TLinDialog &widget, int kind, const TBody &body, const QString &finish)
{
    // Set only when the modal turned out to be an exposed items editor, so the body never runs on
    // some other dialog.
    bool ran = false;
    // Pushed before the call, because EditDialogItems does not return until its modal editor is
    // answered.
    m_fixture->answers().push([&](QWidget *modal) {
        auto *editor = qobject_cast<TItemsEditForm *>(modal);
        if (editor && QTest::qWaitForWindowExposed(editor)) {
            ran = true;
            body(editor);
        }
        // If the named button is absent, TModalAnswerer cancels the modal so the blocking call
        // still returns.
        auto *button = modal->findChild<QPushButton *>(finish);
        if (button)
            QTest::mouseClick(button, Qt::LeftButton);
        else
            TModalAnswerer::cancel(modal);
    });
    const bool confirmed = DialogItems::EditDialogItems(widget, kind, m_parent.get());
    // Every test's checks run in the body: an editor never shown fails it.
    QTest::qVerify(ran, "ran", "the items editor was shown", __FILE__, __LINE__);
    // True only when the editor was shown and the user confirmed it, so a body that never ran
    // cannot pass as an OK.
    return ran && confirmed;
}

QStringList TstItemsEditor::captions(const TItemsEditForm *editor)
{
    QStringList out;
    for (const TItemRowItem *row : editor->rows())
        out << row->caption();
    return out;
}

QStringList TstItemsEditor::tags(const TItemsEditForm *editor)
{
    QStringList out;
    for (const TItemRowItem *row : editor->rows())
        out << row->itemId();
    return out;
}

void TstItemsEditor::click(TItemsEditForm *editor, const QPointF &scenePos)
{
    TDsnStage *stage = editor->stage();
    // A 2-pixel margin around the point is scrolled into view, so the mapped position lands inside
    // the viewport.
    stage->ensureVisible(QRectF(scenePos, QSizeF(1, 1)), 2, 2);
    QTest::mouseClick(stage->viewport(), Qt::LeftButton, Qt::NoModifier, stage->mapFromScene(scenePos));
}

void TstItemsEditor::clickRow(TItemsEditForm *editor, TItemRowItem *row)
{
    click(editor, QRectF(row->sceneGeometry()).center());
}

TItemRowItem *TstItemsEditor::place(TItemsEditForm *editor, const QPointF &scenePos)
{
    // The item tool must stay checked after its button is pressed; if not, no row is placed and
    // null is returned.
    QTest::mouseClick(editor->itemButton(), Qt::LeftButton);
    if (!editor->itemButton()->isChecked())
        return nullptr;
    click(editor, scenePos);
    // The placed row is the first selected item; if the selection is not a row, the cast gives
    // null.
    return qobject_cast<TItemRowItem *>(editor->stage()->selection().value(0));
}

// ---- tests ------------------------------------------------------------------

void TstItemsEditor::showsTheKindAndItsItems_data()
{
    // The shown text shows the tag before a menu caption, and for the lists it shows a box or
    // circle marked from RChecked; for example, Beta with "1" becomes "[X] Beta" or "(*) Beta".
    addKindColumn();
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("inspectorRows");
    // Only the check and radio lists give a row a Checked property.
    const QStringList menuRows{"Caption", "Color", "Height", "Font", "Item_id", "SAction"};
    const QStringList checkRows{"Caption", "Color", "Height", "Font", "Item_id", "Checked", "SAction"};
    QTest::newRow("menu") << 0 << "Menu Items" << "Menu Item" << ""
                          << QStringList{"a  Alpha", "b  Beta", "c  Gamma"} << menuRows;
    QTest::newRow("check list") << 1 << "Check Box Items" << "Check Item" << "Check Item"
                                << QStringList{"[ ] Alpha", "[X] Beta", "[ ] Gamma"} << checkRows;
    QTest::newRow("radio list") << 2 << "Radio Items" << "Radio Item" << "Radio Item"
                                << QStringList{"( ) Alpha", "(*) Beta", "( ) Gamma"} << checkRows;
}

void TstItemsEditor::showsTheKindAndItsItems()
{
    QFETCH(int, kind);
    QFETCH(QString, caption);
    QFETCH(QString, button);
    QFETCH(QString, hint);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, inspectorRows);
    // Three items, only the middle one checked, which drives the marks in the shown column.
    TLinDialog w = widgetOf(kind, {"Alpha", "Beta", "Gamma"}, {"a", "b", "c"}, {"x", "y", "z"}, {"0", "1", "0"});
    bool designWhileShown = false;
    // This starts true, so it passes only if the finished handler runs and finds design mode, the
    // switch and the inspector all off.
    bool designAfterClosing = true;
    // A QPointer goes null when the editor is destroyed, which the check after edit relies on.
    QPointer<TItemsEditForm> seen;
    edit(w, kind, [&](TItemsEditForm *e) {
        seen = e;
        designWhileShown = e->stage()->designMode() && e->designSwitch()->isOn();
        // The handler's context is the editor itself, so the connection ends when the editor does.
        connect(e, &QDialog::finished, e, [&, e] {
            designAfterClosing = e->stage()->designMode() || e->designSwitch()->isOn() || e->inspector()->isVisible();
        });
        QCOMPARE(e->windowTitle(), caption);
        // The editor's position and size are fixed values, checked exactly.
        QCOMPARE(e->pos(), QPoint(431, 169));
        QCOMPARE(e->size(), QSize(195, 251));
        QVERIFY(e->arrowButton()->isChecked());
        QCOMPARE(e->arrowButton()->accessibleName(), QStringLiteral("Arrow"));
        QCOMPARE(e->itemButton()->accessibleName(), button);
        QVERIFY(e->itemButton()->isVisible());
        QCOMPARE(e->itemButton()->toolTip(), hint);
        QCOMPARE(e->stage()->grid(), QSize(5, 5));
        QCOMPARE(e->rowTemplate()->name(), TItemsEditForm::templateName(kind));
        QCOMPARE(e->rowTemplate()->className(), TItemRowItem::classNameOf(TItemRowItem::Kind(kind)));

        QStringList texts;
        // Rows stack from the top of the box at full width, each RowHeight tall; the third row's
        // top is 2 * RowHeight.
        int top = 0;
        for (TItemRowItem *row : e->rows()) {
            texts << row->rowText();
            QCOMPARE(row->designParent(), e->box());
            QCOMPARE(row->hasProperty(QStringLiteral("Checked")), kind != 0);
            QCOMPARE(row->geometry(), QRect(0, top, e->box()->width(), TItemsEditForm::RowHeight));
            top += row->height();
        }
        QCOMPARE(texts, shown);
        QCOMPARE(tags(e), (QStringList{"a", "b", "c"}));

        TDsnInspector *inspector = e->inspector();
        QVERIFY(inspector->isVisible());
        QCOMPARE(inspector->windowTitle(), QStringLiteral("Object Inspector"));
        QCOMPARE(inspector->pos(), QPoint(15, 50));
        QCOMPARE(inspector->size(), QSize(230, 400));
        // Selecting the second row alone makes the inspector show its properties: tag b and action
        // y.
        clickRow(e, e->rows().at(1));
        QCOMPARE(e->stage()->selection(), (QList<TDesignItem *>{e->rows().at(1)}));
        QCOMPARE(inspector->rowTitles(), inspectorRows);
        QCOMPARE(inspector->valueText(QStringLiteral("Item_id")), QStringLiteral("b"));
        QCOMPARE(inspector->valueText(QStringLiteral("SAction")), QStringLiteral("y"));
    }, QStringLiteral("CancelButton"));
    QVERIFY(designWhileShown);
    QVERIFY(!designAfterClosing);
    // Closed, the editor is gone with its inspector.
    QVERIFY(!seen);
}

void TstItemsEditor::okRebuildsTheListsInRowOrder_data()
{
    addKindColumn();
    // A new row's caption depends on the kind, and its id is that kind's prefix with the lowest
    // free number.
    QTest::addColumn<QString>("newCaption");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QStringList>("checked");
    QTest::addColumn<QString>("codeLine");
    // The menu's code is a case branch for the new tag; the lists emit ON for a checked item.
    QTest::newRow("menu") << 0 << "Menu Item" << QStringList{"a", "b", "MenuItemD1", "MenuItemD2"} << QStringList{}
                          << "'MenuItemD1') do_gamma;;";
    QTest::newRow("check list") << 1 << "Check Item" << QStringList{"a", "b", "CheckItemD1", "CheckItemD2"}
                                << QStringList{"0", "1", "1", "0"} << "'CheckItemD1' 'Gamma' ON";
    QTest::newRow("radio list") << 2 << "Radio Item" << QStringList{"a", "b", "RadioItemD1", "RadioItemD2"}
                                << QStringList{"0", "1", "1", "0"} << "'RadioItemD1' 'Gamma' ON";
}

void TstItemsEditor::okRebuildsTheListsInRowOrder()
{
    QFETCH(int, kind);
    QFETCH(QString, newCaption);
    QFETCH(QStringList, ids);
    QFETCH(QStringList, checked);
    QFETCH(QString, codeLine);
    // Two items, so the rows placed next are the third and fourth.
    TLinDialog w = widgetOf(kind, {"Alpha", "Beta"}, {"a", "b"}, {"x", "y"}, {"0", "1"});
    const bool confirmed = edit(w, kind, [&](TItemsEditForm *e) {
        // Pressed on the first row: new rows still go last.
        TItemRowItem *first = place(e, QPointF(30, 10));
        QVERIFY(first);
        // After a row is placed, the tool returns to the arrow.
        QVERIFY(e->arrowButton()->isChecked());
        QCOMPARE(first->caption(), newCaption);
        // A new row's action is a single space.
        QCOMPARE(first->action(), QStringLiteral(" "));
        QCOMPARE(first->height(), TItemsEditForm::RowHeight);
        QCOMPARE(first->className(), TItemRowItem::classNameOf(TItemRowItem::Kind(kind)));
        TItemRowItem *second = place(e, QPointF(30, 120));
        QVERIFY(second && second != first);
        // Although the first press lands on an existing row, both new rows are appended after the
        // two old ones.
        QCOMPARE(e->rows(), (QList<TItemRowItem *>{e->rows().at(0), e->rows().at(1), first, second}));
        QCOMPARE(first->top(), 2 * TItemsEditForm::RowHeight);
        QCOMPARE(second->top(), 3 * TItemsEditForm::RowHeight);

        clickRow(e, first);
        QCOMPARE(e->stage()->selection().value(0), first);
        TDsnInspector *inspector = e->inspector();
        QVERIFY(inspector->setValueText(QStringLiteral("Caption"), QStringLiteral("Gamma")));
        QVERIFY(inspector->setValueText(QStringLiteral("SAction"), QStringLiteral("do_gamma")));
        QCOMPARE(inspector->hasRow(QStringLiteral("Checked")), kind != 0);
        // A menu row has no Checked property, so it is set only for the lists.
        if (kind != 0)
            QVERIFY(inspector->setValueText(QStringLiteral("Checked"), QStringLiteral("True")));
    }, QStringLiteral("OKButton"));
    QVERIFY(confirmed);
    // OK rebuilds every list in row order; for the check list, ids become a, b, CheckItemD1,
    // CheckItemD2 and checked becomes 0, 1, 1, 0, where only the edited row was set True.
    QCOMPARE(w.Items, (QStringList{"Alpha", "Beta", "Gamma", newCaption}));
    QCOMPARE(w.Items_id, ids);
    QCOMPARE(w.SAction, (QStringList{"x", "y", "do_gamma", " "}));
    QCOMPARE(w.RChecked, checked);
    // The code is built with default keywords; at least one line must contain the expected text.
    const QStringList code = DialogCode::DialogFunctionText(w, TKeyWords());
    bool found = false;
    for (const QString &line : code)
        found = found || line.contains(codeLine);
    QVERIFY2(found, qPrintable(code.join(QLatin1Char('\n'))));
}

void TstItemsEditor::cancelKeepsTheLists_data()
{
    addKindColumn();
    QTest::newRow("menu") << 0;
    QTest::newRow("check list") << 1;
    QTest::newRow("radio list") << 2;
}

void TstItemsEditor::cancelKeepsTheLists()
{
    QFETCH(int, kind);
    TLinDialog w = widgetOf(kind, {"Alpha", "Beta"}, {"a", "b"}, {"x", "y"}, {"1", "0"});
    // A full copy of the lists, to compare against after Cancel.
    const TLinDialog before = w;
    const bool confirmed = edit(w, kind, [&](TItemsEditForm *e) {
        QVERIFY(place(e, QPointF(30, 100)));
        QVERIFY(e->inspector()->setValueText(QStringLiteral("Caption"), QStringLiteral("Changed")));
        clickRow(e, e->rows().at(0));
        e->deleteSelection();
        // One row was added and one deleted, so the count is back to 2.
        QCOMPARE(e->rows().size(), 2);
    }, QStringLiteral("CancelButton"));
    QVERIFY(!confirmed);
    QCOMPARE(w.Items, before.Items);
    QCOMPARE(w.Items_id, before.Items_id);
    QCOMPARE(w.SAction, before.SAction);
    QCOMPARE(w.RChecked, before.RChecked);
}

void TstItemsEditor::newTagsAreUnique_data()
{
    addKindColumn();
    QTest::addColumn<QString>("prefix");
    QTest::newRow("menu") << 0 << "MenuItemD";
    QTest::newRow("check list") << 1 << "CheckItemD";
    QTest::newRow("radio list") << 2 << "RadioItemD";
}

void TstItemsEditor::newTagsAreUnique()
{
    QFETCH(int, kind);
    QFETCH(QString, prefix);
    // Tags 1 and 3 are taken by the widget's items.
    TLinDialog w = widgetOf(kind, {"One", "Three"}, {prefix + "1", prefix + "3"}, {" ", " "}, {"0", "0"});
    edit(w, kind, [&](TItemsEditForm *e) {
        TItemRowItem *a = place(e, QPointF(30, 100));
        TItemRowItem *b = place(e, QPointF(30, 100));
        QVERIFY(a && b);
        QCOMPARE(a->itemId(), prefix + "2");
        QCOMPARE(b->itemId(), prefix + "4");
        // A tag freed by deleting is the lowest free one again.
        clickRow(e, a);
        QTest::mouseClick(e->findChild<QToolButton *>(QStringLiteral("DeleteButton")), Qt::LeftButton);
        TItemRowItem *c = place(e, QPointF(30, 100));
        QVERIFY(c);
        QCOMPARE(c->itemId(), prefix + "2");
        // Tags follow row order rather than number order: the row that reused 2 sits last.
        QCOMPARE(tags(e), (QStringList{prefix + "1", prefix + "3", prefix + "4", prefix + "2"}));
    }, QStringLiteral("OKButton"));
    // OK writes the ids in that same row order.
    QCOMPARE(w.Items_id, (QStringList{prefix + "1", prefix + "3", prefix + "4", prefix + "2"}));
}

void TstItemsEditor::moveUpAndDownReorder_data()
{
    // Same kind rows as the cancel test.
    cancelKeepsTheLists_data();
}

void TstItemsEditor::moveUpAndDownReorder()
{
    QFETCH(int, kind);
    TLinDialog w = widgetOf(kind, {"A", "B", "C"}, {"a", "b", "c"}, {"x", "y", "z"}, {"0", "0", "1"});
    edit(w, kind, [&](TItemsEditForm *e) {
        auto *up = e->findChild<QToolButton *>(QStringLiteral("MoveUpButton"));
        auto *down = e->findChild<QToolButton *>(QStringLiteral("MoveDownButton"));
        QVERIFY(up && down);
        // c is the last row: up is enabled and down is not.
        TItemRowItem *c = e->rows().at(2);
        clickRow(e, c);
        QVERIFY(up->isEnabled());
        QVERIFY(!down->isEnabled());
        QTest::mouseClick(up, Qt::LeftButton);
        QCOMPARE(captions(e), (QStringList{"A", "C", "B"}));
        // One step up puts c at the second slot, one RowHeight from the top.
        QCOMPARE(c->top(), TItemsEditForm::RowHeight);
        QTest::mouseClick(up, Qt::LeftButton);
        QCOMPARE(captions(e), (QStringList{"C", "A", "B"}));
        QCOMPARE(c->top(), 0);
        // At the top: nothing further up.
        QVERIFY(!up->isEnabled());
        // At the top, moveSelectedRow(-1) refuses and reports false.
        QVERIFY(!e->moveSelectedRow(-1));
        QTest::mouseClick(down, Qt::LeftButton);
        QCOMPARE(captions(e), (QStringList{"A", "C", "B"}));
        // The moved row stays selected through the moves.
        QCOMPARE(e->stage()->selection().value(0), c);
    }, QStringLiteral("OKButton"));
    // Every parallel list is permuted together; c's checked "1" moves with it, so 0, 0, 1 becomes
    // 0, 1, 0.
    QCOMPARE(w.Items, (QStringList{"A", "C", "B"}));
    QCOMPARE(w.Items_id, (QStringList{"a", "c", "b"}));
    QCOMPARE(w.SAction, (QStringList{"x", "z", "y"}));
    if (kind != 0)
        QCOMPARE(w.RChecked, (QStringList{"0", "1", "0"}));
}

void TstItemsEditor::deleteRemovesAnItem_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("byKey");
    QTest::newRow("menu, Delete key") << 0 << true;
    QTest::newRow("check list, Delete button") << 1 << false;
    QTest::newRow("radio list, Delete key") << 2 << true;
}

void TstItemsEditor::deleteRemovesAnItem()
{
    QFETCH(int, kind);
    QFETCH(bool, byKey);
    TLinDialog w = widgetOf(kind, {"A", "B", "C"}, {"a", "b", "c"}, {"x", "y", "z"}, {"1", "0", "1"});
    edit(w, kind, [&](TItemsEditForm *e) {
        clickRow(e, e->rows().at(1));
        if (byKey) {
            // The Delete key acts only while the stage has focus.
            e->stage()->setFocus();
            QTest::keyClick(e->stage(), Qt::Key_Delete);
        } else {
            QTest::mouseClick(e->findChild<QToolButton *>(QStringLiteral("DeleteButton")), Qt::LeftButton);
        }
        QCOMPARE(captions(e), (QStringList{"A", "C"}));
        // The rest close up.
        QCOMPARE(e->rows().at(1)->top(), TItemsEditForm::RowHeight);
    }, QStringLiteral("OKButton"));
    QCOMPARE(w.Items, (QStringList{"A", "C"}));
    QCOMPARE(w.Items_id, (QStringList{"a", "c"}));
    QCOMPARE(w.SAction, (QStringList{"x", "z"}));
    if (kind != 0)
        QCOMPARE(w.RChecked, (QStringList{"1", "1"}));
}

void TstItemsEditor::boxIsNeitherSelectedNorDeleted()
{
    TLinDialog w = widgetOf(0, {"A"}, {"a"}, {"x"}, {});
    edit(w, 0, [&](TItemsEditForm *e) {
        TItemsBoxItem *box = e->box();
        TDsnStage *stage = e->stage();
        // Below the rows is the box.
        click(e, QPointF(30, 60));
        QVERIFY(stage->selection().isEmpty());
        stage->selectOne(box);
        QVERIFY(stage->selection().isEmpty());
        // Setting a selection that includes the box keeps only the row.
        stage->setSelection({box, e->rows().at(0)});
        QCOMPARE(stage->selection(), (QList<TDesignItem *>{e->rows().at(0)}));
        bool allow = true;
        // The stage asks the editor before deleting an item, and the editor refuses for the box.
        e->DsnStageDeleteQuery(box, &allow);
        QVERIFY(!allow);
        stage->setFocus();
        // The key removes the selected row but leaves the box on the stage with no children.
        QTest::keyClick(stage, Qt::Key_Delete);
        QVERIFY(e->rows().isEmpty());
        QVERIFY(stage->objects().contains(box));
        QCOMPARE(box->designChildren().size(), 0);
    }, QStringLiteral("OKButton"));
    // With no rows left, OK writes empty lists.
    QVERIFY(w.Items.isEmpty());
    QVERIFY(w.Items_id.isEmpty());
}

void TstItemsEditor::colourAndFontButtons()
{
    TLinDialog w = widgetOf(1, {"A", "B"}, {"a", "b"}, {"x", "y"}, {"0", "0"});
    QString colourTitle;
    edit(w, 1, [&](TItemsEditForm *e) {
        TItemRowItem *a = e->rows().at(0);
        TItemRowItem *b = e->rows().at(1);
        clickRow(e, a);
        // The colour dialog opens modally from the inspector, so its answer is queued before the
        // button is pressed.
        m_fixture->answers().push([&](QWidget *modal) {
            auto *d = qobject_cast<QColorDialog *>(modal);
            QVERIFY(d);
            colourTitle = d->windowTitle();
            d->setCurrentColor(QColor(0, 0, 255));
            d->accept();
        });
        QVERIFY(e->inspector()->pressButton(QStringLiteral("Color")));
        // Blue is stored as clBlue on the selected row only; the unselected row keeps clWhite.
        QTRY_COMPARE(a->color(), int(Colors::clBlue));
        QCOMPARE(b->color(), int(Colors::clWhite));
        QCOMPARE(e->inspector()->valueText(QStringLiteral("Color")), QStringLiteral("clBlue"));

        // The font goes to every selected row.
        e->stage()->setSelection({a, b});
        QFont chosen(QStringLiteral("DejaVu Sans Mono"));
        chosen.setPointSize(17);
        // The font dialog is answered the same way; its font goes to both selected rows.
        m_fixture->answers().push([&](QWidget *modal) {
            auto *d = qobject_cast<QFontDialog *>(modal);
            QVERIFY(d);
            d->setCurrentFont(chosen);
            d->accept();
        });
        QVERIFY(e->inspector()->pressButton(QStringLiteral("Font")));
        QTRY_COMPARE(a->font().pointSize(), 17);
        QCOMPARE(b->font().pointSize(), 17);
    }, QStringLiteral("CancelButton"));
    QCOMPARE(colourTitle, QStringLiteral("Color"));
}

void TstItemsEditor::everyControlHasAnAccessibleName_data()
{
    cancelKeepsTheLists_data();
}

void TstItemsEditor::everyControlHasAnAccessibleName()
{
    QFETCH(int, kind);
    TLinDialog w = widgetOf(kind, {"A"}, {"a"}, {"x"}, {"0"});
    QStringList unnamed;
    int checked = 0;
    edit(w, kind, [&](TItemsEditForm *e) {
        // A row is selected first so the inspector has property rows to check.
        clickRow(e, e->rows().at(0));
        // Counts visible controls of these types, skipping Qt's own qt_ children, and records each
        // one that has no accessible name as Class:objectName.
        auto check = [&](QWidget *root) {
            for (QWidget *c : root->findChildren<QWidget *>()) {
                const bool control = qobject_cast<QAbstractButton *>(c) || qobject_cast<QLineEdit *>(c)
                                     || qobject_cast<QComboBox *>(c) || qobject_cast<QGraphicsView *>(c)
                                     || qobject_cast<QToolBar *>(c);
                if (!control || !c->isVisibleTo(root) || c->objectName().startsWith(QLatin1String("qt_")))
                    continue;
                ++checked;
                if (c->accessibleName().isEmpty())
                    unnamed << QString::fromLatin1(c->metaObject()->className()) + QLatin1Char(':') + c->objectName();
            }
        };
        check(e);
        check(e->inspector());
    }, QStringLiteral("CancelButton"));
    // The strip's two buttons, the stage, five buttons and the inspector's rows at least.
    QVERIFY(checked >= 14);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1String(", "))));
}

void TstItemsEditor::itemKindOfWidgetKinds_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<int>("itemKind");
    // Kinds 0 to 4 are menu, check, radio, tree and form-field items; -1 means the widget has no
    // item list. A build list uses check items, and an input menu uses menu items.
    QTest::newRow("menu") << "TMenuDialog" << 0;
    QTest::newRow("check list") << "TCheckListDialog" << 1;
    QTest::newRow("radio list") << "TRadioBoxDialog" << 2;
    QTest::newRow("build list") << "TBuildListDialog" << 1;
    QTest::newRow("input menu") << "TInputMenuDialog" << 0;
    QTest::newRow("tree view") << "TTreeViewDialog" << 3;
    QTest::newRow("form") << "TFormDialog" << 4;
    QTest::newRow("password form") << "TPasswordFormDialog" << 4;
    QTest::newRow("mixed form") << "TMixedFormDialog" << 4;
    QTest::newRow("yes/no") << "TYesNoDialog" << -1;
    QTest::newRow("text box") << "TTextBoxDialog" << -1;
}

void TstItemsEditor::itemKindOfWidgetKinds()
{
    QFETCH(QString, className);
    QFETCH(int, itemKind);
    // The widget is created by class name, and null fails the row.
    const std::unique_ptr<TLinDialog> w = TLinDialog::create(className);
    QVERIFY(w);
    QCOMPARE(DialogItems::itemKindOf(*w), itemKind);
}

// A form's fields: each row a field, its label, place, lengths, value,
// flags and variable set in the inspector; a new field goes under the last.
void TstItemsEditor::formFieldsEdited()
{
    TLinDialog w(TDialogKind::MixedForm, QStringLiteral("Dialog1"));
    TDialogField host;
    host.label = QStringLiteral("Host:");
    host.value = QStringLiteral("a b");
    // One existing field, labelled Host: with value "a b".
    w.Fields = {host};
    const bool confirmed = edit(w, TItemRowItem::FieldItem, [&](TItemsEditForm *e) {
        QCOMPARE(e->windowTitle(), QStringLiteral("Form Fields"));
        QCOMPARE(captions(e), QStringList{"Host:"});
        QCOMPARE(e->rows().front()->value(), QStringLiteral("a b"));
        // A field placed below Host goes on form row 2.
        TItemRowItem *added = place(e, QPointF(30, 60));
        QVERIFY(added);
        QCOMPARE(added->className(), TItemRowItem::FieldClassName);
        QCOMPARE(added->fieldRow(), 2);
        clickRow(e, added);
        TDsnInspector *inspector = e->inspector();
        // Fields have no tag or action in the inspector.
        QVERIFY(!inspector->hasRow(QStringLiteral("Item_id")));
        QVERIFY(!inspector->hasRow(QStringLiteral("SAction")));
        QVERIFY(inspector->setValueText(QStringLiteral("Caption"), QStringLiteral("PIN:")));
        QVERIFY(inspector->setValueText(QStringLiteral("FieldColumn"), QStringLiteral("3")));
        QVERIFY(inspector->setValueText(QStringLiteral("Length"), QStringLiteral("8")));
        QVERIFY(inspector->setValueText(QStringLiteral("Value"), QStringLiteral("*")));
        QVERIFY(inspector->setValueText(QStringLiteral("Hidden"), QStringLiteral("True")));
        QVERIFY(inspector->setValueText(QStringLiteral("Variable"), QStringLiteral("pin")));
    }, QStringLiteral("OKButton"));
    QVERIFY(confirmed);
    // OK writes the new field after Host with the row, column, length, value and hidden flag set
    // in the inspector.
    QCOMPARE(w.Fields.size(), size_t(2));
    QCOMPARE(w.Fields[0].label, QStringLiteral("Host:"));
    const TDialogField &pin = w.Fields[1];
    QCOMPARE(pin.label, QStringLiteral("PIN:"));
    QCOMPARE(pin.row, 2);
    QCOMPARE(pin.column, 3);
    QCOMPARE(pin.length, 8);
    QCOMPARE(pin.value, QStringLiteral("*"));
    QVERIFY(pin.hidden && !pin.readOnly);
    // Host, with no variable set, gives HOST here; the new field gives the pin that was typed in.
    QCOMPARE(w.fieldVariables(), (QStringList{"HOST", "pin"}));
    const QStringList code = DialogCode::DialogFunctionText(w, TKeyWords());
    // The last argument line: the redirection follows it.
    QVERIFY2(code.filter(QStringLiteral("\t'PIN:' 2 3 '*' 2 8 8 0 1 ")).size() == 1, qPrintable(code.join('\n')));
}

// A tree view's rows carry their depth; Cancel keeps the lists.
void TstItemsEditor::treeDepthsEdited()
{
    TLinDialog w(TDialogKind::TreeView, QStringLiteral("Dialog1"));
    w.Items = QStringList{"root", "leaf"};
    w.Items_id = QStringList{"r", "l"};
    w.SAction = QStringList{" ", " "};
    w.RChecked = QStringList{"0", "1"};
    // Depths 0 and 1 make leaf a child of root.
    w.Depth = QStringList{"0", "1"};
    const bool confirmed = edit(w, TItemRowItem::TreeItem, [&](TItemsEditForm *e) {
        QCOMPARE(e->windowTitle(), QStringLiteral("Tree Items"));
        QCOMPARE(e->rows().at(1)->depth(), 1);
        // The row's checked state comes from RChecked "1".
        QVERIFY(e->rows().at(1)->checked());
        clickRow(e, e->rows().at(1));
        QVERIFY(e->inspector()->setValueText(QStringLiteral("Depth"), QStringLiteral("2")));
    }, QStringLiteral("OKButton"));
    QVERIFY(confirmed);
    // Only Depth changes; RChecked is written back as it was.
    QCOMPARE(w.Depth, (QStringList{"0", "2"}));
    QCOMPARE(w.RChecked, (QStringList{"0", "1"}));
    // A second edit on the same widget is cancelled, so the depth of 3 typed for root is dropped.
    const bool again = edit(w, TItemRowItem::TreeItem, [&](TItemsEditForm *e) {
        clickRow(e, e->rows().at(0));
        QVERIFY(e->inspector()->setValueText(QStringLiteral("Depth"), QStringLiteral("3")));
    }, QStringLiteral("CancelButton"));
    QVERIFY(!again);
    QCOMPARE(w.Depth, (QStringList{"0", "2"}));
}

QTEST_MAIN(TstItemsEditor)
#include "tst_itemseditor.moc"
