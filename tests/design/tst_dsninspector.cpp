/*
 * Drives the object inspector through a stage holding two boxes and a page. init builds a fresh
 * stage and inspector for every test, lists eight properties with display titles and hands the
 * inspector the stage. The tests then change the stage's selection and read or write values
 * through the inspector. Checks cover which rows appear for a selection, edits applied to every
 * selected item with bad text rejected, the button signal whose handler may replace the value,
 * cell-based position rows, swatch lists for colours and wheel events over a True/False box.
 */
#include "ColorText.h"
#include "DsnInspector.h"
#include "DsnStage.h"
#include "TestObjects.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QWheelEvent>
#include <QApplication>

// The inspector over a stage's selection: rows, titles, in-place editing and
// the "..." button event.
class TestDsnInspector : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { registerTestClasses(); }
    void init();
    void cleanup();

    void rowsFollowSelection();
    void editInPlace_data();
    void editInPlace();
    void typedTextThroughTheEditor();
    void buttonEvent_data();
    void buttonEvent();
    void longValueShowsItsStart();
    void cellRowsNeedACellSize();
    void swatchListSetsTheColour();
    void wheelScrollsNotTheValue();

private:
    TDsnStage *m_stage = nullptr;
    TDsnInspector *m_inspector = nullptr;
    TTestBox *m_a = nullptr;
    TTestBox *m_b = nullptr;
    TTestPage *m_page = nullptr;
};

void TestDsnInspector::init()
{
    m_stage = new TDsnStage;
    m_inspector = new TDsnInspector;
    m_inspector->setWindowTitle(QStringLiteral("Object Inspector"));
    // Each entry is the property name, the row title and a flag that is true for Color and Items,
    // the two rows whose button the tests press; Caption shows under the title "Function Name".
    m_inspector->setProperties({
        {QStringLiteral("Caption"), QStringLiteral("Function Name"), false},
        {QStringLiteral("Color"), QStringLiteral("Color"), true},
        {QStringLiteral("Top"), QStringLiteral("Top"), false},
        {QStringLiteral("Left"), QStringLiteral("Left"), false},
        {QStringLiteral("Width"), QStringLiteral("Width"), false},
        {QStringLiteral("Height"), QStringLiteral("Height"), false},
        {QStringLiteral("Items"), QStringLiteral("Items"), true},
        {QStringLiteral("Flag"), QStringLiteral("Flag"), false},
    });
    m_inspector->setStage(m_stage);
    m_a = new TTestBox;
    m_a->setName(QStringLiteral("A"));
    m_a->setGeometry(QRect(10, 20, 100, 60));
    m_a->setCaption(QStringLiteral("first"));
    // 0x0000FF is red in this colour order, so the Color row reads clRed.
    m_a->setColor(0x0000FF);
    m_stage->addObject(m_a);
    m_b = new TTestBox;
    m_b->setName(QStringLiteral("B"));
    m_b->setGeometry(QRect(200, 20, 100, 60));
    // B keeps the default caption and colour; with A and B selected the rows show A's values, as
    // the rejected rows of editInPlace expect.
    m_stage->addObject(m_b);
    m_page = new TTestPage;
    m_page->setName(QStringLiteral("P"));
    m_page->setGeometry(QRect(10, 200, 300, 100));
    m_stage->addObject(m_page);
}

void TestDsnInspector::cleanup()
{
    // The inspector goes first, while the stage it was given still exists.
    delete m_inspector;
    delete m_stage;
}

void TestDsnInspector::rowsFollowSelection()
{
    // With no selection there are no rows, though both column headers are already titled.
    QVERIFY(m_inspector->rowTitles().isEmpty());
    QCOMPARE(m_inspector->grid()->horizontalHeaderItem(0)->text(), QStringLiteral("Properties"));
    QCOMPARE(m_inspector->grid()->horizontalHeaderItem(1)->text(), QStringLiteral("Values"));

    m_stage->selectOne(m_a);
    QCOMPARE(m_inspector->rowTitles(),
             (QStringList{QStringLiteral("Function Name"), QStringLiteral("Color"), QStringLiteral("Top"),
                          QStringLiteral("Left"), QStringLiteral("Width"), QStringLiteral("Height"),
                          QStringLiteral("Items"), QStringLiteral("Flag")}));
    QCOMPARE(m_inspector->valueText(QStringLiteral("Caption")), QStringLiteral("first"));
    // Values are shown as text: the colour by name, the list as the placeholder "(TStrings)", the
    // bool as "False".
    QCOMPARE(m_inspector->valueText(QStringLiteral("Color")), QStringLiteral("clRed"));
    QCOMPARE(m_inspector->valueText(QStringLiteral("Top")), QStringLiteral("20"));
    QCOMPARE(m_inspector->valueText(QStringLiteral("Items")), QStringLiteral("(TStrings)"));
    QCOMPARE(m_inspector->valueText(QStringLiteral("Flag")), QStringLiteral("False"));

    // Rows only for what every selected object has; the name is never shown.
    m_stage->setSelection({m_a, m_page});
    QCOMPARE(m_inspector->rowTitles(), (QStringList{QStringLiteral("Top"), QStringLiteral("Left"),
                                                    QStringLiteral("Width"), QStringLiteral("Height")}));
    // Values follow changes made elsewhere.
    m_stage->selectOne(m_a);
    // Changed directly on the item, not through the inspector.
    m_a->setGeometry(QRect(15, 25, 100, 60));
    QCOMPARE(m_inspector->valueText(QStringLiteral("Left")), QStringLiteral("15"));
    m_stage->clearSelection();
    // Clearing the selection empties the grid.
    QCOMPARE(m_inspector->grid()->rowCount(), 0);
}

void TestDsnInspector::editInPlace_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("shown");

    // Rows give the property, the typed text, whether it is accepted and the text shown
    // afterwards, with A and B both selected.
    QTest::newRow("text") << "Caption" << "new caption" << true << "new caption";
    QTest::newRow("number") << "Left" << "42" << true << "42";
    // Rejected text leaves the value alone; "10" is A's Left.
    QTest::newRow("not a number") << "Left" << "4x2" << false << "10";
    // Accepted, but the width is raised to the box's minimum of 20.
    QTest::newRow("below the minimum size") << "Width" << "3" << true << "20";
    QTest::newRow("colour name") << "Color" << "clLime" << true << "clLime";
    // 65535 is 0x00FFFF, red plus green, which has the name clYellow.
    QTest::newRow("colour as decimal number") << "Color" << "65535" << true << "clYellow";
    QTest::newRow("colour as hex") << "Color" << "$00123456" << true << "$00123456";
    // An unknown name is refused, and A stays clRed.
    QTest::newRow("not a colour") << "Color" << "purplish" << false << "clRed";
    QTest::newRow("flag") << "Flag" << "True" << true << "True";
    // A list property cannot be typed in; only its button changes it.
    QTest::newRow("lists only through their button") << "Items" << "x" << false << "(TStrings)";
}

void TestDsnInspector::editInPlace()
{
    QFETCH(QString, property);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(QString, shown);

    m_stage->setSelection({m_a, m_b});
    QCOMPARE(m_inspector->setValueText(property, typed), accepted);
    QCOMPARE(m_inspector->valueText(property), shown);
    // Applied to every selected object.
    if (accepted)
        QCOMPARE(TDsnInspector::textOf(*m_b, property), shown);
}

void TestDsnInspector::typedTextThroughTheEditor()
{
    // The window must be shown and exposed for the key clicks to reach the editor.
    m_inspector->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_inspector));
    m_stage->selectOne(m_a);
    QLineEdit *edit = m_inspector->editorFor(QStringLiteral("Height"));
    QVERIFY(edit);
    edit->setFocus();
    // Selecting the old "60" first makes the typed 5 replace it.
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("5"));
    // Return commits the text.
    QTest::keyClick(edit, Qt::Key_Return);
    // 5 is raised to the minimum height.
    QCOMPARE(m_a->height(), 10);
    // The editor shows the corrected value, not what was typed.
    QCOMPARE(edit->text(), QStringLiteral("10"));
}

void TestDsnInspector::buttonEvent_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("answer");
    QTest::addColumn<QString>("shown");

    // 16711680 is 0xFF0000, which is clBlue.
    QTest::newRow("colour chosen") << "Color" << QVariant(16711680) << "clBlue";
    // An invalid answer means the handler leaves the value, so A keeps clRed.
    QTest::newRow("value left as it was") << "Color" << QVariant() << "clRed";
    // The list changes, but its row still shows the placeholder.
    QTest::newRow("items returned by the handler") << "Items" << QVariant(QStringList{QStringLiteral("edited")})
                                                   << "(TStrings)";
}

// The handler gets the value and returns the new one, which goes to the
// whole selection through the inspector's own commit.
void TestDsnInspector::buttonEvent()
{
    QFETCH(QString, property);
    QFETCH(QVariant, answer);
    QFETCH(QString, shown);

    m_stage->setSelection({m_a, m_b});
    // QObject::property takes a char pointer, so the name is kept as Latin-1 bytes for the calls
    // below.
    const QByteArray name = property.toLatin1();
    const QVariant before = m_a->property(name.constData());
    QList<TDesignItem *> gotSelection;
    QString gotProperty;
    QVariant gotValue;
    connect(m_inspector, &TDsnInspector::buttonClicked, this,
            [&](const QList<TDesignItem *> &sel, const QString &p, QVariant *value) {
                gotSelection = sel;
                gotProperty = p;
                gotValue = *value;
                if (answer.isValid())
                    *value = answer;
            });
    QVERIFY(m_inspector->pressButton(property));
    QCOMPARE(gotProperty, property);
    // The handler sees the value from before any change and the selection in the order it was set.
    QCOMPARE(gotValue, before);
    QCOMPARE(gotSelection, (QList<TDesignItem *>{m_a, m_b}));
    QCOMPARE(m_inspector->valueText(property), shown);
    const QVariant expected = answer.isValid() ? answer : before;
    QCOMPARE(m_a->property(name.constData()), expected);
    // Without an answer only A is compared, against its own earlier value.
    if (answer.isValid())
        QCOMPARE(m_b->property(name.constData()), answer);
    // A row without a button has none to press.
    QVERIFY(!m_inspector->pressButton(QStringLiteral("Left")));
}

void TestDsnInspector::longValueShowsItsStart()
{
    // A narrow value column as the designers set it; the colour name is long.
    m_inspector->setColumnWidths(80, 100);
    m_inspector->resize(230, 400);
    m_inspector->show();
    // clAppWorkSpace is a negative system colour that the inspector writes by its long name.
    m_a->setColor(int(Colors::clAppWorkSpace));
    m_stage->selectOne(m_a);
    QLineEdit *edit = m_inspector->editorFor(QStringLiteral("Color"));
    QVERIFY(edit);
    QCOMPARE(edit->text(), QStringLiteral("clAppWorkSpace"));
    // Its first letters are in sight, not scrolled away; the tooltip has it whole.
    QCOMPARE(edit->cursorPosition(), 0);
    QCOMPARE(edit->toolTip(), QStringLiteral("clAppWorkSpace"));
}


void TestDsnInspector::cellRowsNeedACellSize()
{
    // Four rows given in cells, plus Top.
    m_inspector->setProperties({
        {QStringLiteral("Row"), QStringLiteral("Row"), false},
        {QStringLiteral("Column"), QStringLiteral("Column"), false},
        {QStringLiteral("WidthCells"), QStringLiteral("Width (cells)"), false},
        {QStringLiteral("HeightRows"), QStringLiteral("Height (rows)"), false},
        {QStringLiteral("Top"), QStringLiteral("Top"), false},
    });
    m_stage->selectOne(m_a);
    // Without a cell size only Top is listed.
    QCOMPARE(m_inspector->rowTitles(), QStringList{QStringLiteral("Top")});
    // Not a stored property: a copy takes the pixels only.
    for (const auto &[name, value] : m_a->storedProperties())
        QVERIFY2(!TDesignItem::isCellProperty(name), qPrintable(name));

    // Cells of 10 by 18 pixels.
    m_a->setCellSize(QSize(10, 18));
    m_a->setGeometry(QRect(47, 40, 100, 60));
    m_stage->clearSelection();
    // Selecting A again makes the inspector build its rows now that A has a cell size.
    m_stage->selectOne(m_a);
    QCOMPARE(m_inspector->rowTitles(), (QStringList{"Row", "Column", "Width (cells)", "Height (rows)", "Top"}));
    // Cells by truncating division of the pixels.
    QCOMPARE(m_inspector->valueText(QStringLiteral("Row")), QStringLiteral("2"));
    QCOMPARE(m_inspector->valueText(QStringLiteral("Column")), QStringLiteral("4"));
    QCOMPARE(m_inspector->valueText(QStringLiteral("WidthCells")), QStringLiteral("10"));
    QCOMPARE(m_inspector->valueText(QStringLiteral("HeightRows")), QStringLiteral("3"));
    QVERIFY(m_inspector->setValueText(QStringLiteral("Row"), QStringLiteral("5")));
    QVERIFY(m_inspector->setValueText(QStringLiteral("Column"), QStringLiteral("7")));
    QVERIFY(m_inspector->setValueText(QStringLiteral("HeightRows"), QStringLiteral("2")));
    // Row 5 gives top 5 * 18 = 90, Column 7 gives left 7 * 10 = 70 and 2 rows give height 36; the
    // width of 100 is untouched.
    QCOMPARE(m_a->geometry(), QRect(70, 90, 100, 36));
    QCOMPARE(m_inspector->valueText(QStringLiteral("Top")), QStringLiteral("90"));
    // Text that is not a number is refused, and the top stays 90.
    QVERIFY(!m_inspector->setValueText(QStringLiteral("Row"), QStringLiteral("two")));
    QCOMPARE(m_a->top(), 90);
}

void TestDsnInspector::swatchListSetsTheColour()
{
    // Each swatch has a title, the stored colour value and a QColor; the default swatch has an
    // empty QColor.
    const QList<TDsnSwatch> swatches = {
        {QStringLiteral("Red"), int(Colors::clRed), QColor(Qt::red)},
        {QStringLiteral("Blue"), int(Colors::clBlue), QColor(Qt::blue)},
        {QStringLiteral("default"), int(Colors::clDefault), QColor()},
    };
    // The fourth field makes this row a swatch list rather than a line editor.
    m_inspector->setProperties({{QStringLiteral("Color"), QStringLiteral("Color"), false, swatches}});
    m_stage->setSelection({m_a, m_b});
    QComboBox *list = m_inspector->swatchesFor(QStringLiteral("Color"));
    QVERIFY(list);
    QVERIFY(!m_inspector->editorFor(QStringLiteral("Color")));
    // The list carries an accessible name; wheelScrollsNotTheValue finds its Flag box by that kind
    // of name.
    QVERIFY(!list->accessibleName().isEmpty());
    // The row shows the title of the swatch that matches A's red.
    QCOMPARE(m_inspector->valueText(QStringLiteral("Color")), QStringLiteral("Red"));

    // Emitting activated stands in for the user choosing an entry; the choice goes to both
    // selected boxes.
    Q_EMIT list->activated(list->findText(QStringLiteral("default")));
    QCOMPARE(m_a->color(), int(Colors::clDefault));
    QCOMPARE(m_b->color(), int(Colors::clDefault));
    QCOMPARE(m_inspector->valueText(QStringLiteral("Color")), QStringLiteral("default"));

    // A colour from elsewhere shows as itself at the end of the list, and
    // leaves it once one of the swatches is taken.
    QVERIFY(m_inspector->setValueText(QStringLiteral("Color"), QStringLiteral("clMaroon")));
    QCOMPARE(m_a->color(), int(Colors::clMaroon));
    // clMaroon matches no swatch, so a fourth entry holds it.
    QCOMPARE(list->count(), 4);
    QCOMPARE(m_inspector->valueText(QStringLiteral("Color")), QStringLiteral("clMaroon"));
    Q_EMIT list->activated(list->findText(QStringLiteral("Blue")));
    QCOMPARE(m_a->color(), int(Colors::clBlue));
    // Taking a swatch removes the extra entry again.
    QCOMPARE(list->count(), 3);
    QCOMPARE(m_inspector->valueText(QStringLiteral("Color")), QStringLiteral("Blue"));
}

// Scrolling the grid with the wheel over a True/False or colour box leaves
// the property alone; a box the user clicked into still takes the wheel.
void TestDsnInspector::wheelScrollsNotTheValue()
{
    m_stage->selectOne(m_a);
    QComboBox *flag = nullptr;
    // The Flag row's box is found among the grid's combo boxes by its accessible name.
    for (QComboBox *c : m_inspector->grid()->findChildren<QComboBox *>()) {
        if (c->accessibleName() == QLatin1String("Flag"))
            flag = c;
    }
    QVERIFY(flag);
    const auto wheel = [flag](int delta) {
        const QPointF at(flag->width() / 2.0, flag->height() / 2.0);
        // A vertical wheel step of 120, one notch either way, aimed at the centre of the box.
        QWheelEvent e(at, flag->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(flag, &e);
    };
    wheel(-120);
    wheel(120);
    wheel(-120);
    // After three notches the shown value, the property and the box's index are all still False.
    QCOMPARE(m_inspector->valueText(QStringLiteral("Flag")), QStringLiteral("False"));
    QCOMPARE(m_a->property("Flag").toBool(), false);
    QCOMPARE(flag->currentIndex(), 0);
}

QTEST_MAIN(TestDsnInspector)
#include "tst_dsninspector.moc"
