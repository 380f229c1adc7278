/*
 * Exercises the code explorer window and the object list dialog against small projects built in
 * memory. FillExplorerTree turns a project into one expanded "Project" root whose children are
 * sorted "Function: " and "Screen: " nodes, each storing an index into the icon list under
 * ImageRole. ObjectExplorerCommand reuses one explorer, reached through instance() and isOpen(),
 * which is why cleanup deletes it between tests. The object list is filled from a stage's items
 * and, run modally, reports the chosen item or nullptr; a TModalAnswerer callback acts on the
 * dialog from inside exec().
 */
#include "CodeExplorer.h"
#include "DsnStage.h"
#include "BoxItem.h"
#include "LinkItem.h"
#include "ModalAnswerer.h"
#include "ObjectListDialog.h"

#include <QListWidget>
#include <QMainWindow>
#include <QPainter>
#include <QTest>
#include <QTreeWidget>
#include <memory>

// The code explorer's tree and the object list's rows.
class TestExplorer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after every test function; deleting the shared explorer makes each test start with
    // isOpen() false and a fresh window.
    void cleanup();

    void fillExplorerTree_data();
    void fillExplorerTree();
    void explorerCommand();
    void explorerDocksInTheMainWindow();
    void objectListRows();
    void objectListKeys_data();
    void objectListKeys();

private:
    // Thirty distinct solid-colour icons, so an icon can be traced back to its index: hues run 0,
    // 12, ... 348, inside the 0 to 359 range QColor::fromHsv accepts.
    static QList<QIcon> imageList();
    // Adds one Screen box per title, named Box1, Box2 and so on; the expected node labels come
    // from the titles, never from these names.
    static void addBoxes(TProject &project, const QStringList &titles);
};

void TestExplorer::cleanup()
{
    delete TCodeExplorerForm::instance();
}

QList<QIcon> TestExplorer::imageList()
{
    QList<QIcon> list;
    for (int i = 0; i < 30; ++i) {
        QPixmap pm(16, 16);
        pm.fill(QColor::fromHsv(i * 12, 200, 200));
        list.append(QIcon(pm));
    }
    return list;
}

void TestExplorer::addBoxes(TProject &project, const QStringList &titles)
{
    int n = 0;
    for (const QString &title : titles) {
        TMTableBox &box = project.addBox(QStringLiteral("Box%1").arg(++n), TBoxKind::Screen);
        box.title = title;
    }
}

void TestExplorer::fillExplorerTree_data()
{
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("nodes");
    QTest::addColumn<QList<int>>("images");

    // Even an empty project holds its main box, so the root keeps this one Function node with
    // image 23.
    QTest::newRow("only the main box") << QStringList{} << QStringList{QStringLiteral("Function: Main Function")}
                                       << QList<int>{23};
    // A title containing "Screen" gives a Screen node with image 27 and one containing "Function"
    // a Function node with image 23, whatever the box kind; "ScreenDialogPP1" counts as Screen.
    // Children come in sorted text order, so the main function lands second here.
    QTest::newRow("palette names") << QStringList{QStringLiteral("ScreenPP1"), QStringLiteral("FunctionPP1"),
                                                  QStringLiteral("ScreenDialogPP1")}
                                   << QStringList{QStringLiteral("Function: FunctionPP1"),
                                                  QStringLiteral("Function: Main Function"),
                                                  QStringLiteral("Screen: ScreenDialogPP1"),
                                                  QStringLiteral("Screen: ScreenPP1")}
                                   << QList<int>{23, 23, 27, 27};
    // "Menu" has neither word and adds nothing; "Screen Function" has both and adds two nodes, one
    // under each heading.
    QTest::newRow("neither word, then both") << QStringList{QStringLiteral("Menu"), QStringLiteral("Screen Function")}
                                             << QStringList{QStringLiteral("Function: Main Function"),
                                                            QStringLiteral("Function: Screen Function"),
                                                            QStringLiteral("Screen: Screen Function")}
                                             << QList<int>{23, 23, 27};
    // The word match is case-sensitive: "screen" and "FUNCTION" add no nodes.
    QTest::newRow("the words match with their case") << QStringList{QStringLiteral("screen"), QStringLiteral("FUNCTION")}
                                                     << QStringList{QStringLiteral("Function: Main Function")}
                                                     << QList<int>{23};
}

void TestExplorer::fillExplorerTree()
{
    QFETCH(QStringList, titles);
    QFETCH(QStringList, nodes);
    QFETCH(QList<int>, images);

    TProject project;
    addBoxes(project, titles);
    const QList<QIcon> list = imageList();
    // The explorer is handed this icon list; comparing cacheKey values shows each node carries the
    // list's own icon at the index it stores.
    TCodeExplorerForm explorer(nullptr, list);
    QCOMPARE(explorer.windowTitle(), QStringLiteral("Code Explorer"));
    explorer.FillExplorerTree(project);
    QTreeWidget *tree = explorer.tree();
    QCOMPARE(tree->topLevelItemCount(), 1);
    QTreeWidgetItem *root = tree->topLevelItem(0);
    QCOMPARE(root->text(0), QStringLiteral("Project"));
    // The root stores index 17, and its icon must be list entry 17.
    QCOMPARE(root->data(0, TCodeExplorerForm::ImageRole).toInt(), 17);
    QCOMPARE(root->icon(0).cacheKey(), list.at(17).cacheKey());
    QVERIFY(root->isExpanded());
    QStringList texts;
    QList<int> got;
    for (int i = 0; i < root->childCount(); ++i) {
        texts.append(root->child(i)->text(0));
        got.append(root->child(i)->data(0, TCodeExplorerForm::ImageRole).toInt());
        // Each child's icon must be the entry named by its own ImageRole index, tying the stored
        // index to the shown icon.
        QCOMPARE(root->child(i)->icon(0).cacheKey(), list.at(got.last()).cacheKey());
    }
    QCOMPARE(texts, nodes);
    QCOMPARE(got, images);
    // A rebuild replaces the tree.
    explorer.FillExplorerTree(TProject());
    QCOMPARE(tree->topLevelItemCount(), 1);
    // A default TProject holds only the main box, so a single child after the rebuild shows the
    // old nodes were dropped.
    QCOMPARE(tree->topLevelItem(0)->childCount(), 1);
}

void TestExplorer::explorerCommand()
{
    TProject first;
    addBoxes(first, {QStringLiteral("ScreenPP1")});
    TProject second;
    QWidget main;
    // With the flag false the command opens nothing.
    TCodeExplorerForm::ObjectExplorerCommand(&main, false, {&first});
    QVERIFY(!TCodeExplorerForm::isOpen());
    // second, listed last, holds only its main box, so one child shows its tree is the one kept.
    TCodeExplorerForm::ObjectExplorerCommand(&main, true, {&first, &second});
    QVERIFY(TCodeExplorerForm::isOpen());
    TCodeExplorerForm *explorer = TCodeExplorerForm::instance();
    QVERIFY(explorer->isVisible());
    QVERIFY(explorer->windowFlags() & Qt::WindowStaysOnTopHint);
    // The last project in child order stays.
    QCOMPARE(explorer->tree()->topLevelItem(0)->childCount(), 1);
    // Again: the same window, rebuilt.
    TCodeExplorerForm::ObjectExplorerCommand(&main, true, {&second, &first});
    // With the order reversed, first is last: its main box plus ScreenPP1 give two children, in
    // the very same window object.
    QCOMPARE(TCodeExplorerForm::instance(), explorer);
    QCOMPARE(explorer->tree()->topLevelItem(0)->childCount(), 2);
    // A double-click on a node changes nothing.
    QTreeWidgetItem *root = explorer->tree()->topLevelItem(0);
    const QRect r = explorer->tree()->visualItemRect(root);
    // The click before mouseDClick mirrors a user's double-click, which Qt delivers as press and
    // release followed by the double-click.
    QTest::mouseClick(explorer->tree()->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    QTest::mouseDClick(explorer->tree()->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    // A plain QTreeWidget collapses an expanded item on double-click by default, so staying
    // expanded shows the explorer overrides that.
    QVERIFY(root->isExpanded());
    QCOMPARE(root->childCount(), 2);
    // Closing clears the flag.
    explorer->close();
    // The window goes through a posted DeferredDelete event; flushing those events lets its
    // deletion run before isOpen() is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!TCodeExplorerForm::isOpen());
}

void TestExplorer::explorerDocksInTheMainWindow()
{
    TProject project;
    addBoxes(project, {QStringLiteral("ScreenPP1")});
    QMainWindow main;
    main.setCentralWidget(new QWidget);
    main.resize(800, 600);
    main.show();
    // Under a QMainWindow the explorer is a dock widget, and it opens floating as its own
    // top-level window.
    TCodeExplorerForm::ObjectExplorerCommand(&main, true, {&project});
    TCodeExplorerForm *explorer = TCodeExplorerForm::instance();
    QVERIFY(explorer);
    QCOMPARE(explorer->windowTitle(), QStringLiteral("Code Explorer"));
    QVERIFY(explorer->isFloating());
    QVERIFY(explorer->isWindow());
    const int nodes = explorer->tree()->topLevelItem(0)->childCount();
    QVERIFY(nodes > 0);

    // Docked, it becomes part of the main window and keeps its tree.
    explorer->setFloating(false);
    QVERIFY(!explorer->isWindow());
    // Docking it puts it in the right dock area.
    QCOMPARE(main.dockWidgetArea(explorer), Qt::RightDockWidgetArea);
    QVERIFY(explorer->isVisible());
    QCOMPARE(explorer->tree()->topLevelItem(0)->childCount(), nodes);

    // Floating again, it is on top once more.
    explorer->setFloating(true);
    QVERIFY(explorer->isWindow());
    // Stays-on-top comes back each time it floats again.
    QVERIFY(explorer->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(explorer->isVisible());

    // Closed while docked, it is gone.
    explorer->setFloating(false);
    // Closing while docked must still delete it and clear isOpen(), as closing it while floating
    // does.
    explorer->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!TCodeExplorerForm::isOpen());
}

void TestExplorer::objectListRows()
{
    TProject project;
    TDsnStage stage;
    // Each call adds a box to the model, wraps it in a TBoxItem and places it on the stage, which
    // BuildObjectList reads.
    auto add = [&](const QString &name, TBoxKind kind, const QString &title) {
        TMTableBox &model = project.addBox(name, kind);
        model.title = title;
        auto *item = new TBoxItem(&project, &model);
        stage.addObject(item);
        return item;
    };
    // The main box is on the stage too but has no row among the expected ones.
    auto *main = new TBoxItem(&project, project.mainBox());
    stage.addObject(main);
    auto *s = add(QStringLiteral("ScreenPP1"), TBoxKind::Screen, QStringLiteral("Menu"));
    add(QStringLiteral("FunctionPP1"), TBoxKind::Function, QStringLiteral("Cleanup"));
    add(QStringLiteral("ScreenDialogPP1"), TBoxKind::ScreenDialog, QStringLiteral("Ask"));
    // A Table box is on the stage but not listed: here only the Screen, Function and ScreenDialog
    // boxes give rows.
    add(QStringLiteral("Plain"), TBoxKind::Table, QStringLiteral("Not listed"));
    // The link from the main box to ScreenPP1 is on the stage but gets no row either.
    TMTableLink &model = project.addLink(QStringLiteral("ScreenPP1_Ln"), project.mainBox()->name, s->name());
    auto *link = new TLinkItem(&project, &model);
    stage.addObject(link);

    TObjListForm form;
    form.BuildObjectList(stage);
    QStringList rows;
    for (int i = 0; i < form.list()->count(); ++i)
        rows.append(form.list()->item(i)->text());
    // Rows are the boxes' titles in sorted order, not their names or the order they were added.
    QCOMPARE(rows, (QStringList{QStringLiteral("Ask"), QStringLiteral("Cleanup"), QStringLiteral("Menu")}));
    // Built anew each time: a renamed title shows under its new text.
    s->setTitle(QStringLiteral("Zoo"));
    form.BuildObjectList(stage);
    // "Zoo" still sorts last, at index 2, and the count staying 3 shows the rebuild replaced the
    // rows rather than adding to them.
    QCOMPARE(form.list()->item(2)->text(), QStringLiteral("Zoo"));
    QCOMPARE(form.list()->count(), 3);
}

void TestExplorer::objectListKeys_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("chosen");
    // Each row names how the modal dialog is ended and whether an item should come back as chosen.
    QTest::newRow("double-click confirms") << "dblclick" << true;
    QTest::newRow("escape cancels") << "escape" << false;
    QTest::newRow("close cancels") << "close" << false;
    QTest::newRow("select confirms") << "select" << true;
}

void TestExplorer::objectListKeys()
{
    QFETCH(QString, how);
    QFETCH(bool, chosen);
    TProject project;
    TMTableBox &model = project.addBox(QStringLiteral("ScreenPP1"), TBoxKind::Screen);
    model.title = QStringLiteral("Only");
    TBoxItem box(&project, &model);
    TObjListForm form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Objects"));
    // One row pairing its text with the box item that chosen() should return.
    form.setRows({{QStringLiteral("Only"), &box}});
    TModalAnswerer answers;
    // The queued callback runs once form.exec() has shown the dialog, receiving it as d, so the
    // test acts inside the modal loop.
    answers.push([&](QWidget *d) {
        auto *f = qobject_cast<TObjListForm *>(d);
        QListWidget *list = f->list();
        // The row is made current first so that Select has an item to confirm.
        list->setCurrentRow(0);
        // Item rectangles are laid out lazily.
        list->doItemsLayout();
        const QPoint row = list->visualItemRect(list->item(0)).center();
        // A real double-click: press and release, then the double-click.
        if (how == QLatin1String("dblclick")) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row);
        }
        else if (how == QLatin1String("escape"))
            QTest::keyClick(f, Qt::Key_Escape);
        else
            TModalAnswerer::press(how == QLatin1String("close") ? QStringLiteral("Close") : QStringLiteral("Select"))(d);
    });
    form.exec();
    // Confirming makes chosen() the box item and cancelling leaves it nullptr; the two checks
    // cover both sides.
    QCOMPARE(form.chosen() == &box, chosen);
    QCOMPARE(form.chosen() == nullptr, !chosen);
}

QTEST_MAIN(TestExplorer)
#include "tst_explorer.moc"
