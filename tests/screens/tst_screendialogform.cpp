/*
 * Qt Test cases drive the dialog-screen designer through a real main window and project window
 * built by a fixture. Each test makes a project with one screen-dialog box, opens its designer and
 * places widgets from the palette at scene points. It then checks the widget model, the inspector
 * rows, the painted page, the generated shell code, the saved file or a live preview. A fresh
 * fixture is made in init and dropped in cleanup, so every test row starts with its own main
 * window. Modal dialogs are answered through the fixture's answerer, which also records the titles
 * it saw, and helpers render the page or a cell grid to images so the designer can be compared
 * pixel for pixel with what dialog or whiptail draws.
 */
#include "CellPainter.h"
#include "DialogCells.h"
#include "WhiptailCells.h"
#include "DialogCode.h"
#include "DialogLayout.h"
#include "DialogWidget.h"
#include "DialogWidgetItem.h"
#include "DiagramEditor.h"
#include "DsnInspector.h"
#include "DsnStage.h"
#include "ItemsEditDialog.h"
#include "MainWindow.h"
#include "DesignerFixture.h"
#include "ObjectListDialog.h"
#include "ProjectEdit.h"
#include "ProjectWindow.h"
#include "ScreenDialogForm.h"
#include "ScreenPageItem.h"
#include "ScreenSizeDialog.h"
#include "Settings.h"
#include "ProfileFile.h"
#include "TestFiles.h"
#include "TextEditDialog.h"
#include "TerminalDock.h"
#include "TerminalScreen.h"
#include "TerminalSession.h"
#include "TerminalView.h"
#include "TmuxSession.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGraphicsScene>
#include <QPainter>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QScreen>
#include <QTableWidget>
#include <QToolBar>
#include <QMouseEvent>
#include <QToolButton>
#include <QtTest>

// The dialog screen designer inside the real main and project windows.
class TstScreenDialogForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    // Test slots; each one with a _data partner runs once per row of that table, and init and
    // cleanup run around every row.
    void opensOncePerBoxWithItsPalette();
    void paletteMakesWidgets_data();
    void paletteMakesWidgets();
    void inspectorRowsFollowTheKind_data();
    void inspectorRowsFollowTheKind();
    void doubleClickFollowsTheKind_data();
    void doubleClickFollowsTheKind();
    void dialogTextButton();
    void textBoxFileIsChosen();
    void shadowTakesNoClicks();
    void overlappingBoxesPaintInOrder();
    void pagePaintsDialogsCells_data();
    void pagePaintsDialogsCells();
    void previewComparesTheCells();
    void previewShowsInputPasswordAndGauge();
    void dragShowsWhatALivePaintShows();
    void dragKeepsTheBoxOnThePage();
    void closingWritesTheWidgetsAndAsks_data();
    void closingWritesTheWidgetsAndAsks();
    void optionsComeBackAfterReopening();
    void fieldKindsArePlacedAndKept_data();
    void fieldKindsArePlacedAndKept();
    void cellsPlaceAndSizeWidgets();
    void objectListShowsKindAndTitle();
    void saveProjectInADesignerSavesTheProject();
    void deletedBoxLeavesNoWidgetsBehind();
    void everyControlHasAnAccessibleName();
    void designedMenuRunsInDialog_data();
    void designedMenuRunsInDialog();
    void previewRunsTheChosenWidgets_data();
    void previewRunsTheChosenWidgets();
    void whiptailProjectGreysAndPreviews();
    void whiptailBoxStandsCentred_data();
    void whiptailBoxStandsCentred();
    void designerFollowsTheProjectOptions();
    void undoMovesACentredBoxBack();

private:
    // The page as the designer paints it, and a terminal's cells painted alike.
    static QImage shownPage(TScreenDialogForm *screen);
    static QImage painted(const TCellGrid &cells);
    TProjectForm *newProject(const QString &name);
    TScreenDialogForm *openDesigner(TProjectForm *form);
    TDialogWidgetItem *place(TScreenDialogForm *screen, const QString &button, const QPoint &at);
    void doubleClick(TScreenDialogForm *screen, const QPointF &scenePos);
    const TProjectPage *boxPage(TProjectForm *form) const;

    // Owns the windows the tests use; m_main and m_answers point into it, so they are valid only
    // between init and cleanup.
    std::unique_ptr<TDesignerFixture> m_fixture;
    TWindowMainForm *m_main = nullptr;
    TModalAnswerer *m_answers = nullptr;
};

void TstScreenDialogForm::init()
{
    m_fixture = std::make_unique<TDesignerFixture>();
    m_main = &m_fixture->main();
    m_answers = &m_fixture->answers();
    // Tests click, type and grab pixels in the main window, which needs the window mapped on
    // screen first.
    QVERIFY(QTest::qWaitForWindowExposed(m_main));
}

void TstScreenDialogForm::cleanup()
{
    // Dropping the fixture lets the next row build its own; m_main and m_answers dangle until init
    // sets them again.
    m_fixture.reset();
}

TProjectForm *TstScreenDialogForm::newProject(const QString &name)
{
    // Every project made here starts with one screen-dialog box, which the tests reach by the name
    // ScreenDialogPP1.
    return m_fixture->newProject(name, TBoxKind::ScreenDialog);
}

// The cast gives null if the designer opened for the box is not a TScreenDialogForm, which the
// tests catch with QVERIFY.
TScreenDialogForm *TstScreenDialogForm::openDesigner(TProjectForm *form)
{
    // Room for every point the tests click.
    return qobject_cast<TScreenDialogForm *>(
        m_fixture->openDesigner(form, QStringLiteral("ScreenDialogPP1"), QSize(900, 700)));
}

TDialogWidgetItem *TstScreenDialogForm::place(TScreenDialogForm *screen, const QString &button, const QPoint &at)
{
    // The palette button is named by its object name; the cast is null when nothing, or some other
    // kind of item, was made, so callers verify the result.
    return qobject_cast<TDialogWidgetItem *>(
        m_fixture->place(screen, TMainFrame::TPalette::DialogScreen, button, QPointF(at)));
}

void TstScreenDialogForm::doubleClick(TScreenDialogForm *screen, const QPointF &scenePos)
{
    TDsnStage *stage = screen->stage();
    // QTest delivers events to the viewport widget, so the scene point is first mapped to viewport
    // pixels.
    const QPoint at = stage->mapFromScene(scenePos);
    QTest::mouseClick(stage->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(stage->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

const TProjectPage *TstScreenDialogForm::boxPage(TProjectForm *form) const
{
    // The box's generated shell source lives on its own project page, named after the box plus the
    // page suffix; tests read that page's editor lines to see what code was written.
    return form->project().findPage(QStringLiteral("ScreenDialogPP1") + ProjectNames::PageSuffix);
}

void TstScreenDialogForm::opensOncePerBoxWithItsPalette()
{
    TProjectForm *form = newProject(QStringLiteral("ONE.krv"));
    TScreenDialogForm *screen = openDesigner(form);
    QVERIFY(screen);
    QCOMPARE(screen->objectName(), QStringLiteral("TScreenDialogForm"));
    // The [*] in the title is Qt's placeholder for the window-modified mark.
    QCOMPARE(screen->windowTitle(), QStringLiteral("ScreenDialogPP1[*]"));
    // While this designer is active, only the dialog-screen palette is enabled.
    QVERIFY(!m_main->isPaletteEnabled(TMainFrame::TPalette::Project));
    QVERIFY(m_main->isPaletteEnabled(TMainFrame::TPalette::DialogScreen));
    QVERIFY(!m_main->isPaletteEnabled(TMainFrame::TPalette::TextScreen));
    // Cells are 10 pixels wide and 18 high; the pixel values in the other tests are multiples of
    // these.
    QCOMPARE(screen->stage()->grid(), QSize(10, 18)); // whole cells
    QCOMPARE(screen->parentWidget()->pos(), QPoint(252, 120));
    // Asking the project to open the same box again must reuse the open designer rather than add a
    // second one.
    form->openDesigner(QStringLiteral("ScreenDialogPP1"));
    // The short wait lets any queued opening run before the designers are counted.
    QTest::qWait(20);
    QCOMPARE(form->designers().size(), 1);
}

void TstScreenDialogForm::paletteMakesWidgets_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size"); // dialog refuses a calendar narrower than 40 cells
    // Every kind gets the same default box of 291 by 261 pixels except the calendar, and every
    // name ends in 1, the first of its kind on the page.
    QTest::newRow("menu") << "TMenuDialogButton" << "MenuDialog1" << QSize(291, 261);
    QTest::newRow("check list") << "TCheckListDialogButton" << "CheckListDialog1" << QSize(291, 261);
    QTest::newRow("radio list") << "TRadioBoxDialogButton" << "RadioBoxDialog1" << QSize(291, 261);
    QTest::newRow("text box") << "TTextBoxDialogButton" << "TextBoxDialog1" << QSize(291, 261);
    QTest::newRow("yes/no") << "TYesNoDialogButton" << "YesNoDialog1" << QSize(291, 261);
    QTest::newRow("message") << "TMsgDialogButton" << "MsgDialog1" << QSize(291, 261);
    QTest::newRow("info") << "TInfoDialogButton" << "InfoDialog1" << QSize(291, 261);
    QTest::newRow("form") << "TFormDialogButton" << "FormDialog1" << QSize(291, 261);
    QTest::newRow("password form") << "TPasswordFormDialogButton" << "PasswordFormDialog1" << QSize(291, 261);
    QTest::newRow("mixed form") << "TMixedFormDialogButton" << "MixedFormDialog1" << QSize(291, 261);
    QTest::newRow("build list") << "TBuildListDialogButton" << "BuildListDialog1" << QSize(291, 261);
    QTest::newRow("tree view") << "TTreeViewDialogButton" << "TreeViewDialog1" << QSize(291, 261);
    QTest::newRow("input menu") << "TInputMenuDialogButton" << "InputMenuDialog1" << QSize(291, 261);
    // From the "More Widgets" drop-down.
    QTest::newRow("calendar") << "TCalendarDialogButton" << "CalendarDialog1" << QSize(403, 333);
    QTest::newRow("time box") << "TTimeBoxDialogButton" << "TimeBoxDialog1" << QSize(291, 261);
    QTest::newRow("file") << "TFSelectDialogButton" << "FSelectDialog1" << QSize(291, 261);
    QTest::newRow("folder") << "TDSelectDialogButton" << "DSelectDialog1" << QSize(291, 261);
    QTest::newRow("range") << "TRangeBoxDialogButton" << "RangeBoxDialog1" << QSize(291, 261);
    QTest::newRow("tail box") << "TTailBoxDialogButton" << "TailBoxDialog1" << QSize(291, 261);
    QTest::newRow("program box") << "TProgramBoxDialogButton" << "ProgramBoxDialog1" << QSize(291, 261);
    QTest::newRow("progress box") << "TProgressBoxDialogButton" << "ProgressBoxDialog1" << QSize(291, 261);
}

void TstScreenDialogForm::paletteMakesWidgets()
{
    QFETCH(QString, button);
    QFETCH(QString, name);
    QFETCH(QSize, size);
    TScreenDialogForm *screen = openDesigner(newProject(QStringLiteral("PAL.krv")));
    // Dropped at the page's top-left: row 0, column 0.
    TDialogWidgetItem *w = place(screen, button, QPoint(2, 3));
    QVERIFY(w);
    // The kind's name doubles as its main title; the box starts with a fixed title and one line of
    // dialog text.
    const TLinDialog *m = w->model();
    QCOMPARE(m->Name, name);
    QCOMPARE(m->MainTitle, name);
    QCOMPARE(m->Title, QStringLiteral("Title"));
    QCOMPARE(m->DialogText, QStringList{QStringLiteral("Dialog Text")});
    // The drop at (2, 3) snaps to (0, 0), since both lie inside the first cell of 10 by 18.
    QCOMPARE(QRect(m->Left, m->Top, m->Width, m->Height), QRect(QPoint(0, 0), size));
    QVERIFY(m->Items.isEmpty());
    QCOMPARE(m->number(TDialogOptionId::Sleep) + m->number(TDialogOptionId::Aspect) + m->number(TDialogOptionId::Tab_len), 0);
    // The page finds the new model by name, so placing a widget also registers it with the page.
    QCOMPARE(screen->page().findChild(name), static_cast<const TScreenControl *>(m));
    // Places go by whole cells: the one under the pointer.
    TDialogWidgetItem *second = place(screen, button, QPoint(327, 47));
    QVERIFY(second);
    // 327 / 10 gives column 32 and 47 / 18 gives row 2, so the cell's corner is (320, 36).
    QCOMPARE(QPoint(second->model()->Left, second->model()->Top), QPoint(320, 36));
    // The second widget of a kind gets the next number, for example MenuDialog1 then MenuDialog2.
    QCOMPARE(second->name(), name.chopped(1) + QLatin1Char('2'));
}

void TstScreenDialogForm::inspectorRowsFollowTheKind_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("items");
    QTest::addColumn<bool>("file");
    QTest::addColumn<bool>("fields");
    // The rows of the options a kind has beyond those every kind has.
    QTest::addColumn<QStringList>("ownOptions");
    // Button rows that every kind in this table has.
    const QStringList buttons{"ExtraButton", "ExtraLabel", "HelpButton", "HelpLabel", "DefaultButton"};
    // Kinds that return an answer also have a variable, OK and Cancel labels and NoCancel, ahead
    // of the button rows.
    const QStringList asks = QStringList{"Variable", "OkLabel", "CancelLabel", "NoCancel"} + buttons;
    // Action rows come last among a kind's own options.
    const QStringList actions{"ExtraOptions", "OnCancel", "OnEscape", "OnHelp", "OnExtra"};
    QTest::newRow("menu") << "TMenuDialogButton" << true << false << false << asks + actions;
    // The text box has only ExtraOptions of its own; its file is the separate FileText row.
    QTest::newRow("text box") << "TTextBoxDialogButton" << false << true << false << QStringList{"ExtraOptions"};
    QTest::newRow("form") << "TFormDialogButton" << false << false << true << asks + actions;
    // The password form adds Insecure between its answer rows and its action rows.
    QTest::newRow("password form") << "TPasswordFormDialogButton" << false << false << true
                                   << asks + QStringList{"Insecure"} + actions;
    QTest::newRow("tree view") << "TTreeViewDialogButton" << true << false << false << asks + actions;
    // Yes/no has Yes and No labels in place of the answer rows.
    QTest::newRow("yes/no") << "TYesNoDialogButton" << false << false << false
                            << QStringList{"YesLabel", "NoLabel"} + buttons
                                   + QStringList{"ExtraOptions", "OnCancel", "OnEscape", "OnHelp", "OnExtra"};
}

void TstScreenDialogForm::inspectorRowsFollowTheKind()
{
    QFETCH(QString, button);
    QFETCH(bool, items);
    QFETCH(bool, file);
    QFETCH(bool, fields);
    QFETCH(QStringList, ownOptions);
    TScreenDialogForm *screen = openDesigner(newProject(QStringLiteral("INS.krv")));
    QVERIFY(place(screen, button, QPoint(2, 3)));
    TDsnInspector *inspector = screen->inspector();
    const QStringList titles = inspector->rowTitles();
    // The first twelve rows are the placement and text rows that every kind shows, in this order.
    QCOMPARE(titles.mid(0, 12), (QStringList{"Text", "Color", "Row", "Column", "Width (cells)", "Height (rows)", "Top",
                                             "Left", "Width", "Height", "Font", "DialogText"}));
    // Items, FileText and Fields appear only for the kinds that use them.
    QCOMPARE(titles.contains(QStringLiteral("Items")), items);
    QCOMPARE(titles.contains(QStringLiteral("FileText")), file);
    QCOMPARE(titles.contains(QStringLiteral("Fields")), fields);
    // The option rows start at MainTitle: first the options every kind has, then the kind's own,
    // then the function name, with the page-edge flag last.
    const QStringList expected = QStringList{"MainTitle", "Title", "Clear", "Sleep", "Beep", "Beep_after", "Aspect", "Print_size",
                         "Print_maxsize", "Size_err", "Separate_output", "Cr_wrap", "Tab_len", "Tab_correct",
                         "Print_version", "No_kill", "Shadow", "No_shadow"}
                 + ownOptions + QStringList{"FunctionName", "Page Edge"};
    // Comparing the whole tail from MainTitle also proves that no row is missing or added after
    // it.
    QCOMPARE(titles.mid(titles.indexOf(QStringLiteral("MainTitle"))), expected);
    // The widget's name cannot be edited from the inspector.
    QVERIFY(!inspector->hasRow(QStringLiteral("Name")));
    // A box that leaves the page is flagged.
    QCOMPARE(inspector->valueText(QStringLiteral("PageEdge")), QStringLiteral("fits"));
    // setValueText and valueText go by row keys such as PageEdge, Left or Caption, which can
    // differ from the shown titles such as Page Edge or Text.
    QVERIFY(inspector->setValueText(QStringLiteral("Left"), QStringLiteral("700")));
    QCOMPARE(inspector->valueText(QStringLiteral("PageEdge")), QStringLiteral("leaves the page"));
    // Moving the box back to Left 20 leaves a box that fits for the rest of the test.
    QVERIFY(inspector->setValueText(QStringLiteral("Left"), QStringLiteral("20")));
    // The "Text" row is the back title.
    QVERIFY(inspector->setValueText(QStringLiteral("Caption"), QStringLiteral("Setup")));
    QCOMPARE(inspector->valueText(QStringLiteral("MainTitle")), QStringLiteral("Setup"));
}

void TstScreenDialogForm::doubleClickFollowsTheKind_data()
{
    QTest::addColumn<QString>("button");
    // The title of the modal that a double click should open; an empty title means the kind opens
    // no items editor.
    QTest::addColumn<QString>("modal");
    QTest::newRow("menu") << "TMenuDialogButton" << "[Menu Items]";
    QTest::newRow("check list") << "TCheckListDialogButton" << "[Check Box Items]";
    QTest::newRow("radio list") << "TRadioBoxDialogButton" << "[Radio Items]";
    QTest::newRow("build list") << "TBuildListDialogButton" << "[Check Box Items]";
    QTest::newRow("tree view") << "TTreeViewDialogButton" << "[Tree Items]";
    QTest::newRow("input menu") << "TInputMenuDialogButton" << "[Menu Items]";
    // Yes/no and info boxes carry no items, so a double click on them opens nothing.
    QTest::newRow("yes/no") << "TYesNoDialogButton" << "";
    QTest::newRow("info") << "TInfoDialogButton" << "";
}

void TstScreenDialogForm::doubleClickFollowsTheKind()
{
    QFETCH(QString, button);
    QFETCH(QString, modal);
    TScreenDialogForm *screen = openDesigner(newProject(QStringLiteral("DBL.krv")));
    TDialogWidgetItem *w = place(screen, button, QPoint(2, 3));
    QVERIFY(w);
    // A marker row is set straight on the model, so the test can show that an unconfirmed editor
    // leaves it as it was.
    w->setItems({QStringLiteral("kept")});
    doubleClick(screen, w->sceneGeometry().center());
    // Gives any modal opened by the double click time to come up and be answered.
    QTest::qWait(50);
    // No answer is pushed for this modal, and seen() lists the titles of the modals that came up.
    QCOMPARE(m_answers->seen(), modal.isEmpty() ? QStringList() : QStringList{modal});
    // Cancelled: the lists stay.
    QCOMPARE(w->model()->Items, QStringList{QStringLiteral("kept")});
    if (!modal.isEmpty()) {
        // Confirmed: the widget shows its new rows at once.
        screen->stage()->clearSelection();
        // With the selection cleared, handles drawn around a selected widget stay out of the grab,
        // so only the new rows can change it.
        const QImage before = screen->stage()->viewport()->grab().toImage();
        // The answer adds a row through the items editor; the cast skips any other modal.
        m_answers->push(TModalAnswerer::acceptAfter([](QWidget *m) {
            if (auto *editor = qobject_cast<TItemsEditForm *>(m))
                editor->addRow(QStringLiteral("Start"), QStringLiteral("MenuItemD1"), QStringLiteral("echo"), true);
        }));
        // editItems opens the same editor the double click opened, this time answered, and the new
        // label joins the list.
        QVERIFY(screen->editItems(w));
        QCOMPARE(w->model()->Items, (QStringList{QStringLiteral("kept"), QStringLiteral("Start")}));
        // A different grab proves that the page repainted the widget with its new rows without any
        // further step.
        QVERIFY(screen->stage()->viewport()->grab().toImage() != before);
        // Clears the used answer and the seen list before the page's own double click.
        m_answers->clear();
    }
    // The page opens the screen-size dialog.
    m_answers->clear();
    // (700, 400) is on the page but outside the box placed at (0, 0), so the double click reaches
    // the page item.
    doubleClick(screen, QPointF(700, 400));
    // The result is polled because the modal may come up after the event returns.
    QTRY_COMPARE(m_answers->seen(), QStringList{QStringLiteral("[Screen ]")});
}

// The shadow beside a widget belongs to no widget: a click there reaches the
// widget placed right next to it.
void TstScreenDialogForm::shadowTakesNoClicks()
{
    TScreenDialogForm *screen = openDesigner(newProject(QStringLiteral("SHADOW.krv")));
    TDialogWidgetItem *left = place(screen, QStringLiteral("TMenuDialogButton"), QPoint(2, 3));
    // x 300 is a cell edge just past the left box's 291-pixel width, on the cells that box's
    // shadow covers.
    TDialogWidgetItem *right = place(screen, QStringLiteral("TYesNoDialogButton"), QPoint(300, 3));
    QVERIFY(left && right);
    QCOMPARE(right->model()->Left, 300);
    // Left of the right widget's box, on the left widget's shadow: nothing there.
    QCOMPARE(screen->stage()->objectAt(QPointF(296, 100)), static_cast<TDesignItem *>(screen->pageItem()));
    QCOMPARE(screen->stage()->objectAt(QPointF(305, 100)), static_cast<TDesignItem *>(right));
}

// Without a file every text box would call dialog with --textbox "", which
// dialog refuses.
void TstScreenDialogForm::textBoxFileIsChosen()
{
    TScreenDialogForm *screen = openDesigner(newProject(QStringLiteral("FILE.krv")));
    TDialogWidgetItem *w = place(screen, QStringLiteral("TTextBoxDialogButton"), QPoint(2, 3));
    // The file is written in the fixture's home folder, so the chooser can be answered with a real
    // path.
    const QString shown = m_fixture->home().file(QStringLiteral("notes.txt"));
    QVERIFY(TestFiles::writeFile(shown, "first\nsecond\n"));
    // The pushed answer picks this file in the chooser that the FileText row's button opens.
    m_answers->push(TModalAnswerer::chooseFile(shown));
    QVERIFY(screen->inspector()->pressButton(QStringLiteral("FileText")));
    QCOMPARE(w->model()->FileText(), shown);
    // Choosing the file also loads its lines as the dialog text; the trailing newline adds no
    // empty line.
    QCOMPARE(w->model()->DialogText, (QStringList{"first", "second"}));
    // The function text is built from the model with the program's key settings; joined, it must
    // pass the chosen path to --textbox.
    const QString code = DialogCode::DialogFunctionText(*w->model(), Settings::program().keys).join(QLatin1Char('\n'));
    QVERIFY2(code.contains(QStringLiteral("--textbox")) && code.contains(shown), qPrintable(code));
}

// A box placed over another hides what it covers, its shadow included; the
// uncovered part of the lower box still shows.
void TstScreenDialogForm::overlappingBoxesPaintInOrder()
{
    TScreenDialogForm *screen = openDesigner(newProject(QStringLiteral("OVER.krv")));
    TDialogWidgetItem *lower = place(screen, QStringLiteral("TMsgDialogButton"), QPoint(2, 3));
    // (120, 72) is a cell corner, so the upper box is not moved by snapping and overlaps the lower
    // box's right and bottom parts.
    TDialogWidgetItem *upper = place(screen, QStringLiteral("TMsgDialogButton"), QPoint(120, 72));
    QVERIFY(lower && upper);
    QCOMPARE(QPoint(upper->model()->Left, upper->model()->Top), QPoint(120, 72));
    // Selection handles would cover pixels that the checks read.
    screen->stage()->clearSelection();
    const QImage shot = screen->stage()->viewport()->grab().toImage();
    // Reads one pixel of the grab at a scene point, mapping the point to viewport coordinates
    // first.
    auto at = [&](int x, int y) { return shot.pixelColor(screen->stage()->mapFromScene(QPointF(x, y))); };
    // dialog's colours: a white box, a black shadow.
    const QColor box = QColor::fromRgb(TTerminalScreen::ansiColor(7));
    const QColor shadow = QColor::fromRgb(TTerminalScreen::ansiColor(0));
    QCOMPARE(at(25, 99), box);       // the lower box, uncovered
    QCOMPARE(at(300, 30), shadow);   // the lower box's shadow, uncovered
    QCOMPARE(at(300, 150), box);     // its shadow under the upper box
    QCOMPARE(at(418, 300), shadow);  // the upper box's own shadow
}

// The designer's page is the terminal's picture of the widget: the cells
// dialog shows, painted as the terminal view paints cells.
void TstScreenDialogForm::pagePaintsDialogsCells_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QVariantMap>("properties");
    // Wide characters in titles, labels and items take two terminal cells each, which the cell
    // picture must match.
    QTest::newRow("menu") << "TMenuDialogButton" << QPoint(24, 36) << QVariantMap();
    QTest::newRow("check list") << "TCheckListDialogButton" << QPoint(304, 90) << QVariantMap();
    // A box at the page's corner, where nothing lies above or to its left.
    QTest::newRow("yes/no") << "TYesNoDialogButton" << QPoint(0, 0) << QVariantMap();
    // dialog widens the box to its buttons: the picture reaches past the width.
    QTest::newRow("menu widened") << "TMenuDialogButton" << QPoint(24, 36)
                                  << QVariantMap{{"Width", 150}, {"OkLabel", "Proceed now"},
                                                 {"CancelLabel", QString::fromUtf8("戻る go back")}};
    QTest::newRow("message keeps its width") << "TMsgDialogButton" << QPoint(24, 36)
                                             << QVariantMap{{"Width", 120}, {"OkLabel", "Understood, thanks"}};
}
void TstScreenDialogForm::pagePaintsDialogsCells()
{
    QFETCH(QString, button);
    QFETCH(QPoint, at);
    QFETCH(QVariantMap, properties);
    TScreenDialogForm *screen = openDesigner(newProject(QStringLiteral("CELLS.krv")));
    TDialogWidgetItem *w = place(screen, button, at);
    QVERIFY(w);
    // Each property is written by name; a refused one fails the test and prints its key.
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        QVERIFY2(w->writeProperty(it.key(), it.value()), qPrintable(it.key()));
    // Only kinds with items get rows: one plain and one of wide characters, with ids, and only the
    // first checked.
    if (w->model()->hasItems()) {
        w->setItems({QStringLiteral("Full backup"), QString::fromUtf8("日本語")});
        w->setItemsId({QStringLiteral("full"), QStringLiteral("jp")});
        w->setChecked({QStringLiteral("1"), QStringLiteral("0")});
    }
    // A title that mixes wide and plain characters tests the title row's cell widths.
    w->setTitle(QString::fromUtf8("確認 Title"));
    screen->stage()->clearSelection();
    const TmPage &page = screen->page();
    // The page item's scene rectangle is the area rendered, and the image has exactly its size, so
    // pixels line up with the cell picture.
    const QRectF area = screen->pageItem()->sceneBoundingRect();
    QImage shown(area.size().toSize(), QImage::Format_RGB32);
    {
        QPainter p(&shown);
        // render maps the source area onto the whole target rectangle, here at a scale of one.
        screen->stage()->scene()->render(&p, QRectF(QPointF(0, 0), area.size()), area);
    }
    // DialogCells::draw gives the cells dialog shows for this model on a terminal of the page's
    // columns and rows, and the widget item's cell painter turns those cells into pixels.
    const TCellGrid cells = DialogCells::draw(*w->model(), page.columns, page.rows);
    const QImage terminal =
        TDialogWidgetItem::cellPainter().paintGrid(cells, QRect(0, 0, page.columns, page.rows));
    QCOMPARE(shown.size(), terminal.size());
    // On a mismatch both pictures are saved for inspection before the check fails.
    if (shown != terminal) {
        shown.save(QStringLiteral("/tmp/designer-cells.png"));
        terminal.save(QStringLiteral("/tmp/terminal-cells.png"));
    }
    QVERIFY(shown == terminal);
}

// A box dragged towards any edge stops at it: dialog cannot draw it past.
void TstScreenDialogForm::dragKeepsTheBoxOnThePage()
{
    TScreenDialogForm *screen = openDesigner(newProject(QStringLiteral("EDGE.krv")));
    // (100, 90) is a cell corner: column 10, row 5.
    TDialogWidgetItem *box = place(screen, QStringLiteral("TMsgDialogButton"), QPoint(100, 90));
    QVERIFY(box);
    TDsnStage *stage = screen->stage();
    QWidget *vp = stage->viewport();
    stage->selectOne(box);
    // Mouse events are built by hand and sent straight to the viewport, so that each move carries
    // the held left button.
    auto send = [vp](QEvent::Type type, const QPoint &p, Qt::MouseButtons buttons) {
        QMouseEvent e(type, p, vp->mapToGlobal(p), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(vp, &e);
    };
    const QSize page = screen->pageItem()->geometry().size();
    // Two drags, far past the bottom-right and then far past the top-left, each starting from the
    // box's centre where the previous drag left it.
    for (const QPoint &far : {QPoint(2000, 2000), QPoint(-2000, -2000)}) {
        const QPoint start = stage->mapFromScene(box->sceneGeometry().center());
        send(QEvent::MouseButtonPress, start, Qt::LeftButton);
        // The drag arrives in ten steps, with pending events processed after each step.
        for (int i = 1; i <= 10; ++i) {
            send(QEvent::MouseMove, start + far * i / 10, Qt::LeftButton);
            QCoreApplication::processEvents();
        }
        send(QEvent::MouseButtonRelease, start + far, Qt::NoButton);
        const QRect g = box->geometry();
        // QRect's right and bottom are the last pixels inside the box, so they must stay below the
        // page's width and height.
        QVERIFY2(g.left() >= 0 && g.top() >= 0 && g.right() < page.width() && g.bottom() < page.height(),
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(g.left()).arg(g.top()).arg(g.width()).arg(g.height())));
        QCOMPARE(screen->inspector()->valueText(QStringLiteral("PageEdge")), QStringLiteral("fits"));
    }
}

// During a drag what lies under the moving box comes from a still picture;
// the screen must look as a full live paint of the same state.
void TstScreenDialogForm::dragShowsWhatALivePaintShows()
{
    TScreenDialogForm *screen = openDesigner(newProject(QStringLiteral("STILL.krv")));
    QList<TDialogWidgetItem *> boxes;
    // The five menus snap to (0, 0), (60, 36), (120, 72), (180, 108) and (240, 144), and each one
    // overlaps the next.
    for (int i = 0; i < 5; ++i)
        boxes << place(screen, QStringLiteral("TMenuDialogButton"), QPoint(8 + 60 * i, 7 + 36 * i));
    QVERIFY(!boxes.contains(nullptr));
    TDsnStage *stage = screen->stage();
    QWidget *vp = stage->viewport();
    // (80, 150) lies in both the first and the second box; the second, which lies above and is
    // selected, is the one dragged.
    stage->selectOne(boxes[1]);
    QCoreApplication::processEvents();
    auto send = [vp](QEvent::Type type, const QPoint &p, Qt::MouseButtons buttons) {
        QMouseEvent e(type, p, vp->mapToGlobal(p), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(vp, &e);
    };
    // What the window shows: the backing store, as the partial repaints left it.
    auto shown = [vp] {
        const QPoint at = vp->mapTo(vp->window(), QPoint(0, 0));
        // Grabbing from the screen reads what the window system holds rather than a fresh paint,
        // so stale regions left by partial repaints would show.
        return vp->screen()->grabWindow(vp->window()->winId(), at.x(), at.y(), vp->width(), vp->height()).toImage();
    };
    // The second box of five goes under the three above it, far enough to
    // uncover what it hid of the first when the drag began.
    const QPoint start = stage->mapFromScene(QPointF(80, 150));
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    QPoint p = start;
    for (int i = 1; i <= 20; ++i) {
        p = start + QPoint(15 * i, 4 * i);
        send(QEvent::MouseMove, p, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    // The still layer is in use only while the drag lasts.
    QVERIFY(stage->stillLayerActive());
    const QImage dragging = shown();
    send(QEvent::MouseButtonRelease, p, Qt::NoButton);
    QVERIFY(!stage->stillLayerActive());
    // The release is at the last move's point; repaint then paints the whole viewport at once,
    // giving the live picture of the same layout.
    vp->repaint();
    const QImage live = shown();
    QCOMPARE(dragging.size(), live.size());
    QVERIFY(!dragging.isNull());
    if (dragging != live) {
        dragging.save(QStringLiteral("/tmp/dragging.png"));
        live.save(QStringLiteral("/tmp/live.png"));
    }
    QVERIFY(dragging == live);
}

void TstScreenDialogForm::dialogTextButton()
{
    TScreenDialogForm *screen = openDesigner(newProject(QStringLiteral("TXT.krv")));
    TDialogWidgetItem *w = place(screen, QStringLiteral("TMsgDialogButton"), QPoint(2, 3));
    // The answer checks the text editor opened by the DialogText row, replaces its text with two
    // lines and accepts it.
    m_answers->push([](QWidget *modal) {
        auto *d = qobject_cast<TBefAfForm *>(modal);
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QStringLiteral("Text"));
        QCOMPARE(d->lines(), QStringList{QStringLiteral("Dialog Text")});
        d->editor()->setText(QStringLiteral("Saved.\nBye."));
        d->accept();
    });
    // The accepted text comes back into the model, split at the newline.
    QVERIFY(screen->inspector()->pressButton(QStringLiteral("DialogText")));
    QCOMPARE(w->model()->DialogText, (QStringList{"Saved.", "Bye."}));
}

void TstScreenDialogForm::closingWritesTheWidgetsAndAsks_data()
{
    QTest::addColumn<bool>("write");
    // OK writes the generated code to the box's page; Cancel leaves the page as it was.
    QTest::newRow("OK") << true;
    QTest::newRow("Cancel") << false;
}

void TstScreenDialogForm::closingWritesTheWidgetsAndAsks()
{
    QFETCH(bool, write);
    TProjectForm *form = newProject(QStringLiteral("CLOSE.krv"));
    // Saving first gives the project a stored file, which the layout is read back from below.
    QVERIFY(form->saveProject());
    TScreenDialogForm *screen = openDesigner(form);
    TDialogWidgetItem *w = place(screen, QStringLiteral("TYesNoDialogButton"), QPoint(2, 3));
    w->setTitle(QStringLiteral("Quit now?"));
    // The flag is cleared after the widget is placed, so the last check shows that closing itself
    // marks the form modified.
    form->project().modified = false;
    QString question;
    // The answer records the message box's title and text, then clicks OK or Cancel as the row
    // says.
    m_answers->push([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        question = box->windowTitle() + QLatin1Char('|') + box->text();
        box->button(write ? QMessageBox::Ok : QMessageBox::Cancel)->click();
    });
    // Closing goes through the main window's menu action, as a user would close it.
    m_fixture->trigger("CloseWindowMenu");
    // The designer closes whatever the answer, so its removal is polled in both rows.
    QTRY_VERIFY(!form->designerOf(QStringLiteral("ScreenDialogPP1")));
    QCOMPARE(question, QStringLiteral("Screen source|Write changes ?"));
    // Kept in the project held in memory, whatever the answer.
    TmPage stored;
    // The layout is read back by the box's name into a fresh page.
    DialogLayout::ReadDialogLayout(form->project().storedFile(), QStringLiteral("ScreenDialogPP1"), stored);
    QCOMPARE(stored.widgets().size(), size_t(1));
    QCOMPARE(stored.widgets().front()->Title, QStringLiteral("Quit now?"));
    const QString page = boxPage(form)->editor->lines().join(QLatin1Char('\n'));
    // The page text has the --yesno call only when the answer was OK.
    QCOMPARE(page.contains(QStringLiteral("--yesno")), write);
    QVERIFY(form->isModified());
}

// Rows, columns and cells in the inspector and the keys; pixels in the model.
void TstScreenDialogForm::cellsPlaceAndSizeWidgets()
{
    TScreenDialogForm *screen = openDesigner(newProject(QStringLiteral("CELLS.krv")));
    TDialogWidgetItem *w = place(screen, QStringLiteral("TMenuDialogButton"), QPoint(2, 3));
    QVERIFY(w);
    TDsnInspector *inspector = screen->inspector();
    // A new menu is 29 cells wide and 14 rows high.
    QCOMPARE(inspector->valueText(QStringLiteral("WidthCells")), QStringLiteral("29"));
    QCOMPARE(inspector->valueText(QStringLiteral("HeightRows")), QStringLiteral("14"));
    // Row 2 and column 5 become Top 2 × 18 = 36 and Left 5 × 10 = 50, and 40 cells by 10 rows
    // become 400 by 180 pixels.
    QVERIFY(inspector->setValueText(QStringLiteral("Row"), QStringLiteral("2")));
    QVERIFY(inspector->setValueText(QStringLiteral("Column"), QStringLiteral("5")));
    QVERIFY(inspector->setValueText(QStringLiteral("WidthCells"), QStringLiteral("40")));
    QVERIFY(inspector->setValueText(QStringLiteral("HeightRows"), QStringLiteral("10")));
    const TLinDialog *m = w->model();
    QCOMPARE(QRect(m->Left, m->Top, m->Width, m->Height), QRect(50, 36, 400, 180));
    // dialog is given the same cells.
    const QString code = DialogCode::DialogFunctionText(*m, Settings::program().keys).join(QLatin1Char('\n'));
    // dialog's --begin takes the row first, then the column.
    QVERIFY2(code.contains(QStringLiteral("--begin 2 5")), qPrintable(code));

    // Shift+arrows size by a cell, arrows move by one.
    screen->stage()->setFocus();
    QTest::keyClick(screen->stage(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(screen->stage(), Qt::Key_Down, Qt::ShiftModifier);
    // Shift+Right adds one cell, 400 → 410, and Shift+Down adds one row, 180 → 198.
    QCOMPARE(QSize(m->Width, m->Height), QSize(410, 198));
    QCOMPARE(inspector->valueText(QStringLiteral("WidthCells")), QStringLiteral("41"));
    QCOMPARE(inspector->valueText(QStringLiteral("HeightRows")), QStringLiteral("11"));
    QTest::keyClick(screen->stage(), Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(m->Width, 400);
    // A plain Right moves the box one column, Left 50 → 60, and the Column row follows to 6.
    QTest::keyClick(screen->stage(), Qt::Key_Right);
    QCOMPARE(QPoint(m->Left, m->Top), QPoint(60, 36));
    QCOMPARE(inspector->valueText(QStringLiteral("Column")), QStringLiteral("6"));
}

void TstScreenDialogForm::objectListShowsKindAndTitle()
{
    TScreenDialogForm *screen = openDesigner(newProject(QStringLiteral("OBJ.krv")));
    QVERIFY(place(screen, QStringLiteral("TMenuDialogButton"), QPoint(2, 3)));
    // The menu is the inspector's object right after it is placed, so this Title edit lands on it.
    QVERIFY(screen->inspector()->setValueText(QStringLiteral("Title"), QStringLiteral("Main menu")));
    TDialogWidgetItem *yesNo = place(screen, QStringLiteral("TYesNoDialogButton"), QPoint(400, 3));
    QVERIFY(yesNo);
    QStringList rows;
    // The answer copies the list's rows, picks the second row and presses Select.
    m_answers->push([&](QWidget *modal) {
        auto *d = qobject_cast<TObjListForm *>(modal);
        QVERIFY(d);
        for (int i = 0; i < d->list()->count(); ++i)
            rows << d->list()->item(i)->text();
        d->list()->setCurrentRow(1);
        d->selectButton()->click();
    });
    // The object list opens from the main window's action.
    m_fixture->trigger("ViewObjectList1");
    // Each row shows the kind, its title in quotes and the widget name in brackets, in page order.
    QCOMPARE(rows, (QStringList{"Menu \"Main menu\" (MenuDialog1)", "Yes/No \"Title\" (YesNoDialog1)"}));
    // Choosing a row in the list selects that widget on the stage, and only that widget.
    QCOMPARE(screen->stage()->selection(), QList<TDesignItem *>{yesNo});
}

void TstScreenDialogForm::optionsComeBackAfterReopening()
{
    TProjectForm *form = newProject(QStringLiteral("AGAIN.krv"));
    QVERIFY(form->saveProject());
    TScreenDialogForm *screen = openDesigner(form);
    TDialogWidgetItem *w = place(screen, QStringLiteral("TMsgDialogButton"), QPoint(2, 3));
    // Inspector values are text: True for a flag, digits for a number.
    QVERIFY(screen->inspector()->setValueText(QStringLiteral("Cr_wrap"), QStringLiteral("True")));
    QVERIFY(screen->inspector()->setValueText(QStringLiteral("Sleep"), QStringLiteral("3")));
    // Top 36 is a cell edge, row 2, so it is kept as typed.
    QVERIFY(screen->inspector()->setValueText(QStringLiteral("Top"), QStringLiteral("36")));
    QVERIFY(w->model()->flag(TDialogOptionId::Cr_wrap));
    // The values must come back from what closing stored in the project.
    screen->close();
    QTRY_VERIFY(!form->designerOf(QStringLiteral("ScreenDialogPP1")));
    screen = openDesigner(form);
    // Reopening rebuilds the items from the stored layout: one widget, with its flag, number and
    // place intact.
    const QList<TDialogWidgetItem *> items = screen->widgetItems();
    QCOMPARE(items.size(), 1);
    QVERIFY(items[0]->model()->flag(TDialogOptionId::Cr_wrap));
    QCOMPARE(items[0]->model()->number(TDialogOptionId::Sleep), 3);
    QCOMPARE(items[0]->model()->Top, 36);
    // Regenerated after reopening, the call keeps --cr-wrap.
    screen->saveScreen();
    QVERIFY(boxPage(form)->editor->lines().join(QLatin1Char('\n')).contains(QStringLiteral("--cr-wrap")));
}

void TstScreenDialogForm::fieldKindsArePlacedAndKept_data()
{
    QTest::addColumn<QString>("spoken");     // the palette button's accessible name
    QTest::addColumn<QString>("className");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("row");        // an inspector row of the kind's own
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("generated");  // a line of its function after that
    // The input box line ends with height 14, width 29 and the initial text in single quotes; the
    // apostrophe closes the quote, is escaped, and the quote reopens; the answer goes to the
    // choice file.
    QTest::newRow("input") << "Input Box Dialog" << "TInputDialog" << QSize(291, 261) << "IniText" << "it's *"
                           << "\t14 29 'it'\\''s *' 2> \"$choicefile\"";
    QTest::newRow("password") << "Password Box Dialog" << "TPasswordDialog" << QSize(291, 261) << "Insecure" << "True"
                              << "\t--insecure \\";
    // The gauge's default height differs from the other kinds, and its command appears as a line
    // of its own in the function.
    QTest::newRow("gauge") << "Gauge Dialog" << "TGaugeDialog" << QSize(291, 171) << "Command" << "echo 50"
                           << "\techo 50";
    // The pause's seconds follow its height and width.
    QTest::newRow("pause") << "Pause Dialog" << "TPauseDialog" << QSize(291, 261) << "Seconds" << "3"
                           << "\t14 29 3";
    // The edit box copies the choice file to its save file only when the status variable is 0.
    QTest::newRow("edit box") << "Edit Box Dialog" << "TEditBoxDialog" << QSize(291, 261) << "SaveFile" << "out.txt"
                              << "\tif [ \"$krv_status\" -eq 0 ]; then cat \"$choicefile\" > 'out.txt'; fi";
}

// Each new kind: its palette button (found by what assistive technology
// reads) places it, its own inspector row edits it, and the row's value is
// kept through closing and reopening and reaches its function.
void TstScreenDialogForm::fieldKindsArePlacedAndKept()
{
    QFETCH(QString, spoken);
    QFETCH(QString, className);
    QFETCH(QSize, size);
    QFETCH(QString, row);
    QFETCH(QString, value);
    QFETCH(QString, generated);
    TProjectForm *form = newProject(QStringLiteral("KINDS.krv"));
    QVERIFY(form->saveProject());
    TScreenDialogForm *screen = openDesigner(form);
    // The palette button is found by its accessible name and then placed by its object name, which
    // place() takes.
    QToolBar *palette = m_main->paletteBar(TMainFrame::TPalette::DialogScreen);
    QToolButton *button = nullptr;
    for (QToolButton *b : palette->findChildren<QToolButton *>()) {
        if (b->accessibleName() == spoken)
            button = b;
    }
    QVERIFY2(button, qPrintable(spoken));
    TDialogWidgetItem *w = place(screen, button->objectName(), QPoint(2, 3));
    QVERIFY(w);
    // className names the kind of model the button made.
    QCOMPARE(w->model()->className(), className);
    QCOMPARE(QSize(w->model()->Width, w->model()->Height), size);
    QVERIFY2(screen->inspector()->hasRow(row), qPrintable(screen->inspector()->rowTitles().join(',')));
    QVERIFY(screen->inspector()->setValueText(row, value));
    // Closing and reopening checks that the row's value survives the stored layout.
    screen->close();
    QTRY_VERIFY(!form->designerOf(QStringLiteral("ScreenDialogPP1")));
    screen = openDesigner(form);
    QCOMPARE(screen->widgetItems().size(), 1);
    // The inspector shows the selected widget, so the only widget is selected before its row is
    // read.
    screen->stage()->selectOne(screen->widgetItems().first());
    QCOMPARE(screen->inspector()->valueText(row), value);
    // saveScreen regenerates the box's page from the reopened model.
    screen->saveScreen();
    const QStringList lines = boxPage(form)->editor->lines();
    QVERIFY2(lines.contains(generated), qPrintable(lines.join(QLatin1Char('\n'))));
}

void TstScreenDialogForm::saveProjectInADesignerSavesTheProject()
{
    TProjectForm *form = newProject(QStringLiteral("SAVE.krv"));
    QVERIFY(form->saveProject());
    // A QPointer turns null if the designer is deleted, so the check below can tell that it stayed
    // open.
    QPointer<TScreenDialogForm> screen = openDesigner(form);
    place(screen, QStringLiteral("TInfoDialogButton"), QPoint(2, 3));
    // Placing a widget marks the window modified, possibly through queued work, so the check
    // polls.
    QTRY_VERIFY(screen->isWindowModified());
    // The main window's save action, triggered while the designer is active, regenerates the box's
    // page and writes the project file.
    m_fixture->trigger("WriteReportMenu");
    QVERIFY(boxPage(form)->editor->lines().join(QLatin1Char('\n')).contains(QStringLiteral("--infobox")));
    // The widgets and their code are in the file; the designer stays open.
    QVERIFY(screen);
    QVERIFY(!screen->isWindowModified());
    QVERIFY(!form->isModified());
    const QByteArray saved = TestFiles::readFile(m_fixture->home().file(QStringLiteral("SAVE.krv")));
    // The stored file holds the box's field-count section with Count=1 for the one widget, and
    // also the generated call.
    QVERIFY(saved.contains("[ScreenDialogPP1CountFields]\nCount=1\n"));
    QVERIFY(saved.contains("--infobox"));
}

void TstScreenDialogForm::deletedBoxLeavesNoWidgetsBehind()
{
    TProjectForm *form = newProject(QStringLiteral("DEL.krv"));
    QVERIFY(form->saveProject());
    TScreenDialogForm *screen = openDesigner(form);
    place(screen, QStringLiteral("TMsgDialogButton"), QPoint(2, 3));
    // Closing stores the widget in the project before the box is deleted.
    screen->close();
    QTRY_VERIFY(!form->designerOf(QStringLiteral("ScreenDialogPP1")));
    screen = openDesigner(form);
    // watch turns null when the designer is deleted.
    QPointer<TScreenDialogForm> watch = screen;
    // An emptied seen() list lets the test show that deleting the box asked nothing.
    m_answers->clear();
    ProjectEdit::DeleteBox(form->project(), QStringLiteral("ScreenDialogPP1"));
    // syncPages brings the project window in line with the edited project, and the deleted box's
    // designer closes.
    form->syncPages();
    QTRY_VERIFY(!watch);
    QVERIFY(m_answers->seen().isEmpty());
    // The new box of the same kind takes the same name, so openDesigner finds it; its designer
    // must show none of the old widgets.
    ProjectEdit::CreateBox(form->project(), TBoxKind::ScreenDialog, 300, 40, Settings::program().keys, true);
    form->syncPages();
    screen = openDesigner(form);
    QVERIFY(screen->widgetItems().isEmpty());
}

void TstScreenDialogForm::everyControlHasAnAccessibleName()
{
    TScreenDialogForm *screen = openDesigner(newProject(QStringLiteral("A11Y.krv")));
    place(screen, QStringLiteral("TMenuDialogButton"), QPoint(2, 3));
    QStringList unnamed;
    // Collects each visible button or line edit under a root that has no accessible name and, for
    // a button, no text either.
    auto check = [&](QWidget *root) {
        for (QWidget *w : root->findChildren<QWidget *>()) {
            auto *button = qobject_cast<QAbstractButton *>(w);
            const bool control = button || qobject_cast<QLineEdit *>(w);
            const QString name = !w->accessibleName().isEmpty() ? w->accessibleName()
                                 : button                       ? button->text()
                                                                : QString();
            // Children that Qt itself creates carry a qt_ prefix and are left out; each unnamed
            // control is listed by class and object name for the failure message.
            if (control && w->isVisibleTo(root) && name.isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
                unnamed << QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(':') + w->objectName();
        }
    };
    // The designer, its inspector and the palette toolbar are checked in turn.
    check(screen);
    check(screen->inspector());
    QToolBar *palette = m_main->paletteBar(TMainFrame::TPalette::DialogScreen);
    check(palette);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1String(", "))));
    // Palette buttons are named for the dialog kind they make.
    QCOMPARE(palette->findChild<QToolButton *>(QStringLiteral("TMenuDialogButton"))->accessibleName(),
             QStringLiteral("Menu Dialog"));
    QCOMPARE(palette->findChild<QToolButton *>(QStringLiteral("TCheckListDialogButton"))->accessibleName(),
             QStringLiteral("Check List Dialog"));
    QCOMPARE(palette->findChild<QToolButton *>(QStringLiteral("TRadioBoxDialogButton"))->accessibleName(),
             QStringLiteral("Radio List Dialog"));
}

void TstScreenDialogForm::designedMenuRunsInDialog_data()
{
    QTest::addColumn<QString>("shell");
    // The exported script is run under two shells.
    QTest::newRow("dash") << "dash";
    QTest::newRow("bash") << "bash";
}

// A menu placed with the palette, its items given, closed with OK, saved,
// exported by korvalen-cli and shown by the real dialog in tmux.
void TstScreenDialogForm::designedMenuRunsInDialog()
{
    QFETCH(QString, shell);
    TProjectForm *form = newProject(QStringLiteral("RUN.krv"));
    QVERIFY(form->saveProject());
    TScreenDialogForm *screen = openDesigner(form);
    TDialogWidgetItem *menu = place(screen, QStringLiteral("TMenuDialogButton"), QPoint(62, 39));
    QVERIFY(menu);
    menu->setItems({QStringLiteral("Start"), QStringLiteral("Stop"), QStringLiteral("Quit")});
    menu->setItemsId({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    // Each action writes a word to chosen.txt in the working directory, which shows which item
    // ran.
    menu->setActions({QStringLiteral("echo started > chosen.txt"), QStringLiteral("echo stopped > chosen.txt"),
                      QStringLiteral("echo quit > chosen.txt")});
    menu->setTitle(QStringLiteral("Service"));
    // The designer is closed before saving, so its widgets are in the project that the save
    // writes.
    m_fixture->trigger("CloseWindowMenu");
    QTRY_VERIFY(!form->designerOf(QStringLiteral("ScreenDialogPP1")));
    // The main window's save writes the project file that the exporter reads.
    m_fixture->trigger("WriteReportMenu");

    const QString out = m_fixture->home().file(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(out));
    QProcess cli;
    // KORVALEN_CLI is the path of the command-line program given to the build; export writes the
    // project's generated scripts into out.
    cli.start(QStringLiteral(KORVALEN_CLI), {QStringLiteral("export"), m_fixture->home().file(QStringLiteral("RUN.krv")), out});
    QVERIFY(cli.waitForFinished(30000));
    // A failed export prints its standard error as the failure message.
    QVERIFY2(cli.exitCode() == 0, cli.readAllStandardError().constData());
    // run.sh sources the exported script for the box, calls the menu's function by the widget's
    // name, then sleeps so the pane stays up for capture.
    QVERIFY(TestFiles::writeFile(out + QStringLiteral("/run.sh"),
                                 ". ./ScreenDialogPP1\nMenuDialog1\nexec sleep 60\n"));
    TTmuxSession tmux;
    // tmux runs the script from out, so the relative paths in run.sh and in the actions resolve
    // there.
    QVERIFY(tmux.start(shell + QStringLiteral(" run.sh"), out));
    // Quit is the last item, so once it shows, the menu is fully drawn.
    QVERIFY(tmux.waitForText(QStringLiteral("Quit")));
    const QStringList lines = tmux.capture();
    const QString all = lines.join(QLatin1Char('\n'));
    // The box begins at row 2, column 6 (Top 36, Left 60): its title on that row.
    QVERIFY2(lines.value(2).indexOf(QStringLiteral("Service")) > 6, qPrintable(all));
    const int start = all.indexOf(QStringLiteral("Start"));
    // The items must appear in the order they were given.
    QVERIFY2(start >= 0 && start < all.indexOf(QStringLiteral("Stop")) && all.indexOf(QStringLiteral("Stop")) < all.indexOf(QStringLiteral("Quit")),
             qPrintable(all));
    // Down to "Stop", Enter: its action runs.
    QVERIFY(tmux.sendKeys({QStringLiteral("Down"), QStringLiteral("Enter")}));
    QTRY_COMPARE_WITH_TIMEOUT(TestFiles::readFile(out + QStringLiteral("/chosen.txt")), QByteArray("stopped\n"), 10000);
}

void TstScreenDialogForm::previewRunsTheChosenWidgets_data()
{
    QTest::addColumn<bool>("menuSelected");
    QTest::newRow("the selected menu alone") << true;
    QTest::newRow("nothing selected: every widget in page order") << false;
}

// F9 in the dialog designer: the real dialog in the dock, chosen from with
// keys typed into the dock, and the choice shown when the function returns.
void TstScreenDialogForm::previewRunsTheChosenWidgets()
{
    QFETCH(bool, menuSelected);
    TProjectForm *form = newProject(QStringLiteral("PREVIEW.krv"));
    TScreenDialogForm *screen = openDesigner(form);
    TDialogWidgetItem *menu = place(screen, QStringLiteral("TMenuDialogButton"), QPoint(2, 3));
    QVERIFY(menu);
    menu->setItems({QStringLiteral("Start"), QStringLiteral("Stop"), QStringLiteral("Quit")});
    menu->setItemsId({QStringLiteral("go"), QStringLiteral("halt"), QStringLiteral("end")});
    QVERIFY(place(screen, QStringLiteral("TYesNoDialogButton"), QPoint(300, 3)));
    // The page is read before the preview, to show that previewing writes nothing to it.
    const QStringList pageBefore = boxPage(form)->editor->lines();
    TDsnStage *stage = screen->stage();
    // A click on a widget selects it; one on the bare page selects the page.
    const QPointF at = menuSelected ? QPointF(100, 100) : QPointF(700, 400);
    QTest::mouseClick(stage->viewport(), Qt::LeftButton, Qt::NoModifier, stage->mapFromScene(at));
    // The first selected item is the menu only when the click landed on it.
    QCOMPARE(stage->selection().value(0) == menu, menuSelected);

    // The preview action opens the terminal dock and runs the generated function there.
    m_fixture->trigger("PreviewScreenMenu");
    TTerminalDock *dock = m_main->findChild<TTerminalDock *>();
    QVERIFY(dock && dock->isVisible());
    TTerminalSession *session = dock->session();
    QVERIFY(session);
    // If Quit never shows, the terminal's text becomes the failure message.
    QVERIFY2(session->waitForText(QStringLiteral("Quit"), 10000), qPrintable(session->screen()->textSnapshot().join('\n')));
    // Down to "Stop", Enter.
    QTest::keyClick(dock->view(), Qt::Key_Down);
    QTest::keyClick(dock->view(), Qt::Key_Return);
    if (!menuSelected) {
        // The yes/no question follows the menu under its own back title;
        // Enter answers Yes.
        QVERIFY2(session->waitForText(QStringLiteral("YesNoDialog1"), 10000),
                 qPrintable(session->screen()->textSnapshot().join('\n')));
        QTest::keyClick(dock->view(), Qt::Key_Return);
    }
    // The function must end before the result line is read.
    QVERIFY(session->waitForFinished(10000));
    // halt is the id given to Stop, so the result line carries the chosen item's id with status 0
    // in both rows.
    QTRY_COMPARE(dock->resultText(), QStringLiteral("status 0; choice=halt"));
    QCOMPARE(dock->view()->statusText(), QStringLiteral("[exited with status 0]"));
    // Previewing leaves the box's page as it was.
    QCOMPARE(boxPage(form)->editor->lines(), pageBefore);
}

// F9 on an input box, a password box and a gauge fed by a loop: each
// shows in the dock as designed, the typed answer comes back, and the gauge
// moves on as its command counts. With KRV_DIALOG_SHOTS set, the window is
// saved there at each step.
void TstScreenDialogForm::previewShowsInputPasswordAndGauge()
{
    TProjectForm *form = newProject(QStringLiteral("ASK.krv"));
    TScreenDialogForm *screen = openDesigner(form);
    // (40, 54) is column 4, row 3; the password box goes at row 17 (306 / 18) and the gauge at
    // column 40.
    TDialogWidgetItem *input = place(screen, QStringLiteral("TInputDialogButton"), QPoint(40, 54));
    QVERIFY(input);
    input->setDialogText({QStringLiteral("Host name to back up")});
    input->setIniText(QStringLiteral("backup.example.org"));
    TDialogWidgetItem *password = place(screen, QStringLiteral("TPasswordDialogButton"), QPoint(40, 306));
    QVERIFY(password);
    password->setDialogText({QStringLiteral("Password for the backup")});
    TDialogWidgetItem *gauge = place(screen, QStringLiteral("TGaugeDialogButton"), QPoint(400, 54));
    QVERIFY(gauge);
    gauge->setDialogText({QStringLiteral("Copying files")});
    // Still at 0% while the preview compares, then counting up.
    screen->stage()->selectOne(gauge);
    QVERIFY(screen->inspector()->setValueText(QStringLiteral("Command"),
                                              QStringLiteral("sleep 2; for p in 25 50 75; do echo $p; sleep 1; done")));
    // Screenshots are taken only when KRV_DIALOG_SHOTS names a folder.
    const QString shots = qEnvironmentVariable("KRV_DIALOG_SHOTS");
    const auto shoot = [&](const QString &name) {
        if (!shots.isEmpty())
            QVERIFY(m_main->grab().save(shots + QLatin1Char('/') + name + QStringLiteral(".png")));
    };
    shoot(QStringLiteral("designer"));

    // Pairs a widget with the name of its screenshot.
    struct TRun {
        TDialogWidgetItem *widget;
        QString shot;
    };
    for (const TRun &run : {TRun{input, QStringLiteral("input")}, TRun{password, QStringLiteral("password")},
                            TRun{gauge, QStringLiteral("gauge")}}) {
        // With one widget selected, the preview runs only that widget.
        screen->stage()->selectOne(run.widget);
        m_fixture->trigger("PreviewScreenMenu");
        TTerminalDock *dock = m_main->findChild<TTerminalDock *>();
        QVERIFY(dock);
        // The dock reports "as designed" once the terminal's cells match the designer's; on
        // timeout the result and the screen text are printed.
        QTRY_VERIFY2_WITH_TIMEOUT(dock->resultText().contains(QStringLiteral("as designed")),
                                  qPrintable(run.shot + QLatin1Char(' ') + dock->resultText() + QLatin1Char('\n')
                                             + dock->session()->screen()->textSnapshot().join(QLatin1Char('\n'))),
                                  15000);
        // differences lists cell mismatches, and the first one is described if there are any.
        QVERIFY2(dock->differences().isEmpty(), qPrintable(dock->differences().value(0).describe()));
        shoot(run.shot);
        TTerminalSession *session = dock->session();
        // 75 is the last value the loop prints, so seeing 75% shows that the gauge moved.
        if (run.widget == gauge) {
            QVERIFY2(session->waitForText(QStringLiteral("75%"), 10000),
                     qPrintable(session->screen()->textSnapshot().join('\n')));
            shoot(QStringLiteral("gauge moving"));
            QVERIFY(session->waitForFinished(10000));
            QTRY_VERIFY2(dock->resultText().startsWith(QStringLiteral("status 0;")), qPrintable(dock->resultText()));
            // The gauge takes no typed answer, so the rest of the loop body is skipped for it.
            continue;
        }
        // The initial text goes; a text with a space and a star comes back whole.
        if (run.widget == input) {
            // Eighteen Backspaces, one for each character of the initial text set above.
            for (int i = 0; i < 18; ++i)
                QTest::keyClick(dock->view(), Qt::Key_Backspace);
        }
        // The space and the star check that the answer is neither split nor expanded on its way
        // back.
        QTest::keyClicks(dock->view(), QStringLiteral("a b*"));
        QTest::keyClick(dock->view(), Qt::Key_Return);
        QVERIFY(session->waitForFinished(10000));
        // answerVariable names the shell variable the widget stores its answer in; the result line
        // must show it assigned the typed text.
        const QString variable = run.widget->model()->answerVariable();
        QTRY_VERIFY2(dock->resultText().contains(variable + QStringLiteral("=a b*")), qPrintable(dock->resultText()));
    }
}

// F9: once dialog shows the widget, before any key, the dock holds it
// against the designer's cells; a design the terminal does not show is
// marked cell by cell.
void TstScreenDialogForm::previewComparesTheCells()
{
    TProjectForm *form = newProject(QStringLiteral("VERDICT.krv"));
    TScreenDialogForm *screen = openDesigner(form);
    TDialogWidgetItem *menu = place(screen, QStringLiteral("TCheckListDialogButton"), QPoint(40, 54));
    QVERIFY(menu);
    // A wide-character item tests the comparison on double-width cells.
    menu->setItems({QStringLiteral("/etc configs"), QString::fromUtf8("日本語")});
    menu->setItemsId({QStringLiteral("etc"), QStringLiteral("jp")});
    menu->setChecked({QStringLiteral("1"), QStringLiteral("0")});

    m_fixture->trigger("PreviewScreenMenu");
    TTerminalDock *dock = m_main->findChild<TTerminalDock *>();
    QVERIFY(dock);
    QTRY_VERIFY2_WITH_TIMEOUT(dock->resultText().contains(QStringLiteral("as designed")),
                              qPrintable(dock->resultText() + QLatin1Char('\n')
                                         + dock->session()->screen()->textSnapshot().join(QLatin1Char('\n'))),
                              15000);
    QVERIFY2(dock->differences().isEmpty(), qPrintable(dock->differences().value(0).describe()));
    // No cells are marked when the picture matches.
    QVERIFY(dock->view()->markedCells().isEmpty());
    // The comparison happens before any key is sent, while dialog is still waiting.
    QVERIFY(dock->session()->isRunning());

    // A design the terminal does not show (changed once the code was
    // made): the title's cells are marked.
    m_fixture->trigger("PreviewScreenMenu");
    menu->model()->Title = QStringLiteral("Other");
    QTRY_VERIFY_WITH_TIMEOUT(dock->resultText().contains(QStringLiteral("differ from the design")), 15000);
    QVERIFY(!dock->differences().isEmpty());
    // Each difference names the widget it belongs to.
    QCOMPARE(dock->differences().first().element, menu->model()->Name);
    QVERIFY(!dock->view()->markedCells().isEmpty());
}

// A project that calls whiptail: the inspector greys what whiptail does not
// take, saying why, and F9 runs whiptail, which shows the box as designed.
void TstScreenDialogForm::whiptailProjectGreysAndPreviews()
{
    TProjectForm *form = newProject(QStringLiteral("WHIP.krv"));
    // Setting dialogProgram before the designer opens makes the designer start in whiptail mode.
    form->project().dialogProgram = QStringLiteral("whiptail");
    TScreenDialogForm *screen = openDesigner(form);
    TDialogWidgetItem *list = place(screen, QStringLiteral("TCheckListDialogButton"), QPoint(40, 54));
    QVERIFY(list);
    list->setItems({QStringLiteral("/etc configs"), QStringLiteral("Homes")});
    list->setItemsId({QStringLiteral("etc"), QStringLiteral("home")});
    list->setChecked({QStringLiteral("1"), QStringLiteral("0")});

    // The inspector's grid holds titles in column 0 and editors inside the cell widgets of column
    // 1.
    auto *grid = screen->inspector()->findChild<QTableWidget *>();
    QVERIFY(grid);
    const struct {
        const char *title;
        bool greyed;
    } rows[] = {{"Top", true}, {"Left", true}, {"Sleep", true}, {"No_shadow", true}, {"Clear", false},
                {"Separate_output", false}, {"Width", false}};
    // Each title is looked up by its text in column 0; a title that is not found fails with its
    // name.
    for (const auto &want : rows) {
        int r = 0;
        while (r < grid->rowCount() && grid->item(r, 0)->text() != QLatin1String(want.title))
            ++r;
        QVERIFY2(r < grid->rowCount(), want.title);
        // The editor is the first child of the row's cell widget.
        QWidget *editor = grid->cellWidget(r, 1)->findChildren<QWidget *>().value(0);
        QVERIFY(editor);
        QCOMPARE(editor->isEnabled(), !want.greyed);
        // Greyed rows, and only those, carry a tooltip naming whiptail.
        QCOMPARE(editor->toolTip().contains(QStringLiteral("whiptail")), want.greyed);
    }

    m_fixture->trigger("PreviewScreenMenu");
    TTerminalDock *dock = m_main->findChild<TTerminalDock *>();
    QVERIFY(dock);
    QTRY_VERIFY2_WITH_TIMEOUT(dock->resultText().contains(QStringLiteral("as designed")),
                              qPrintable(dock->resultText() + QLatin1Char('\n')
                                         + dock->session()->screen()->textSnapshot().join(QLatin1Char('\n'))),
                              15000);
    // The check list's Cancel button shows in the terminal.
    QVERIFY(dock->session()->screen()->textSnapshot().join(QLatin1Char('\n')).contains(QStringLiteral("<Cancel>")));
    QVERIFY(dock->differences().isEmpty());
}

QImage TstScreenDialogForm::shownPage(TScreenDialogForm *screen)
{
    // Clearing the selection keeps handles out of the picture.
    screen->stage()->clearSelection();
    // Only the page's area is rendered, into an image of the same size.
    const QRectF area = screen->pageItem()->sceneBoundingRect();
    QImage shown(area.size().toSize(), QImage::Format_RGB32);
    QPainter p(&shown);
    screen->stage()->scene()->render(&p, QRectF(QPointF(0, 0), area.size()), area);
    return shown;
}

QImage TstScreenDialogForm::painted(const TCellGrid &cells)
{
    // The whole grid is painted, from its first cell through all its columns and rows.
    return TDialogWidgetItem::cellPainter().paintGrid(cells, QRect(0, 0, cells.columns(), cells.rows()));
}

void TstScreenDialogForm::whiptailBoxStandsCentred_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QPoint>("shown");       // on a page of 80 × 24
    QTest::addColumn<bool>("movable");
    QTest::addColumn<QPoint>("storedMoved"); // after Right and Left := 100
    QTest::addColumn<QPoint>("storedSized"); // after the left edge is dragged two cells out
    QTest::addColumn<QPoint>("shownSized");
    QTest::addColumn<QPoint>("shownSmall");  // the same on a page of 60 × 20
    // A new menu is 29 × 14 cells: whiptail puts it at column (80 - 29) / 2,
    // row (24 - 14) / 2; two cells wider, at column 24, and on the smaller
    // page at column 14, row 3.
    QTest::newRow("dialog") << QString() << QPoint(20, 36) << true << QPoint(100, 36) << QPoint(80, 36)
                            << QPoint(80, 36) << QPoint(80, 36);
    // Under whiptail the stored place stays (20, 36) through the move and the sizing, because
    // neither the key nor the Left row changes it.
    QTest::newRow("whiptail") << QStringLiteral("whiptail") << QPoint(250, 90) << false << QPoint(20, 36)
                              << QPoint(20, 36) << QPoint(240, 90) << QPoint(140, 54);
}

// whiptail takes no position: its box is drawn centred on the page, the
// stored Top and Left kept for dialog, and the user cannot move it.
void TstScreenDialogForm::whiptailBoxStandsCentred()
{
    QFETCH(QString, program);
    QFETCH(QPoint, shown);
    QFETCH(bool, movable);
    QFETCH(QPoint, storedMoved);
    QFETCH(QPoint, storedSized);
    QFETCH(QPoint, shownSized);
    QFETCH(QPoint, shownSmall);
    TProjectForm *form = newProject(QStringLiteral("CENTRE.krv"));
    // An empty program means dialog.
    form->project().dialogProgram = program;
    TScreenDialogForm *screen = openDesigner(form);
    // 80 by 24 cells is the page the centred positions are worked out on.
    screen->setPageSize(80, 24);
    // (24, 40) snaps to (20, 36): column 2, row 2.
    TDialogWidgetItem *box = place(screen, QStringLiteral("TMenuDialogButton"), QPoint(24, 40));
    QVERIFY(box);
    box->setItems({QStringLiteral("Full backup"), QStringLiteral("Homes")});
    box->setItemsId({QStringLiteral("full"), QStringLiteral("homes")});
    // Positions are taken relative to the page item, so the page's own place in the scene drops
    // out.
    const auto onPage = [screen](const TDesignItem *item) {
        return item->sceneGeometry().topLeft() - screen->pageItem()->sceneGeometry().topLeft();
    };
    const auto stored = [box] { return QPoint(box->model()->Left, box->model()->Top); };
    QCOMPARE(stored(), QPoint(20, 36));
    QCOMPARE(onPage(box), shown);
    // The drawn size stays the model's 291 by 261 under both programs.
    QCOMPARE(box->sceneGeometry().size(), QSize(291, 261));

    // The page shows what the program shows on a terminal of that size.
    const TCellGrid cells = program.isEmpty() ? DialogCells::draw(*box->model(), 80, 24)
                                              : WhiptailCells::draw(*box->model(), 80, 24);
    // The reference picture comes from each program's own cell drawing for an 80 by 24 terminal.
    const QImage page = shownPage(screen);
    if (page != painted(cells))
        page.save(QStringLiteral("/tmp/centred-%1.png").arg(program));
    QVERIFY(page == painted(cells));

    TDsnStage *stage = screen->stage();
    stage->selectOne(box);
    // Under dialog, Right moves the box one column (20 → 30) before Left is set to 100; under
    // whiptail neither step changes the stored place.
    QTest::keyClick(stage, Qt::Key_Right);
    // setValueText reports false under whiptail, where the Left row is greyed.
    QCOMPARE(screen->inspector()->setValueText(QStringLiteral("Left"), QStringLiteral("100")), movable);
    QCOMPARE(stored(), storedMoved);
    // Under dialog the box is drawn at its stored place; under whiptail it stays at the centre.
    QCOMPARE(onPage(box), storedMoved == QPoint(20, 36) ? shown : storedMoved);

    // Sizing stays: the left edge's handle dragged two cells out widens the
    // box; a centred box grows about its middle.
    QWidget *vp = stage->viewport();
    const auto send = [vp](QEvent::Type type, const QPoint &p, Qt::MouseButtons buttons) {
        QMouseEvent e(type, p, vp->mapToGlobal(p), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(vp, &e);
    };
    const QRect g = box->sceneGeometry();
    // The left edge's handle sits at the vertical middle of the box's left side.
    const QPoint handle = stage->mapFromScene(QPointF(g.left(), g.top() + qRound(g.height() * 0.5)));
    send(QEvent::MouseButtonPress, handle, Qt::LeftButton);
    // Four moves of 5 pixels take the handle 20 pixels, two cells, to the left.
    for (int dx = -5; dx >= -20; dx -= 5)
        send(QEvent::MouseMove, handle + QPoint(dx, 0), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, handle + QPoint(-20, 0), Qt::NoButton);
    // 291 + 20 = 311.
    QCOMPARE(box->model()->Width, 311);
    // Under dialog the left edge moves out (Left 100 → 80); under whiptail the stored place stays
    // and the wider box is centred at column 24.
    QCOMPARE(stored(), storedSized);
    QCOMPARE(onPage(box), shownSized);

    // Shrinking the page moves only a centred box, and nothing stored changes.
    screen->setPageSize(60, 20);
    QCOMPARE(onPage(box), shownSmall);
    QCOMPARE(stored(), storedSized);
    // The box still fits the smaller page.
    QCOMPARE(screen->inspector()->valueText(QStringLiteral("PageEdge")), QStringLiteral("fits"));
}

// Project Options... switches an open designer at once: look, placement
// and greyed rows; switched back, the screen generates what it did before.
void TstScreenDialogForm::designerFollowsTheProjectOptions()
{
    TProjectForm *form = newProject(QStringLiteral("SWITCH.krv"));
    TScreenDialogForm *screen = openDesigner(form);
    screen->setPageSize(80, 24);
    TDialogWidgetItem *menu = place(screen, QStringLiteral("TMenuDialogButton"), QPoint(24, 40));
    QVERIFY(menu);
    menu->setItems({QStringLiteral("Full backup"), QStringLiteral("Homes")});
    menu->setItemsId({QStringLiteral("full"), QStringLiteral("homes")});
    // The source is first written under dialog, as the reference the last check compares with.
    screen->WriteDialogSource();
    const QStringList before = boxPage(form)->editor->lines();
    // Top 36 and Left 20 give row 2, column 2.
    QVERIFY(before.join(QLatin1Char('\n')).contains(QStringLiteral("--begin 2 2")));

    // Finds a row by its title and tells whether its editor is enabled; a missing row counts as
    // disabled.
    const auto rowEnabled = [screen](const QString &title) {
        auto *grid = screen->inspector()->findChild<QTableWidget *>();
        for (int r = 0; grid && r < grid->rowCount(); ++r) {
            if (grid->item(r, 0)->text() == title)
                return grid->cellWidget(r, 1)->findChildren<QWidget *>().value(0)->isEnabled();
        }
        return false;
    };
    const auto choose = [this, form](const QString &program) {
        // The project's subwindow is made active, so that the options action applies to this
        // project.
        m_main->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(form->parentWidget()));
        m_answers->push(TModalAnswerer::acceptAfter([program](QWidget *modal) {
            // The answer sets the options dialog's program box before the dialog is accepted.
            modal->findChild<QComboBox *>(QStringLiteral("DialogProgramBox"))->setCurrentText(program);
        }));
        m_fixture->trigger("ProjectOptionsMenu");
    };
    const struct {
        const char *program;
        TDialogProgram expected;
        QPoint shown;
    } steps[] = {{"whiptail", TDialogProgram::Whiptail, QPoint(250, 90)}, {"dialog", TDialogProgram::Dialog, QPoint(20, 36)}};
    for (const auto &step : steps) {
        choose(QLatin1String(step.program));
        // No answer left pending shows that the options dialog came up and used the one pushed.
        QCOMPARE(m_answers->pending(), 0);
        // The project stores an empty program for dialog and the name for whiptail.
        QCOMPARE(form->project().dialogProgram.isEmpty(), step.expected == TDialogProgram::Dialog);
        QCOMPARE(menu->program(), step.expected);
        // Whiptail centres the 29 by 14 box at (250, 90); dialog shows it at its stored (20, 36),
        // which switching never changes.
        QCOMPARE(menu->sceneGeometry().topLeft() - screen->pageItem()->sceneGeometry().topLeft(), step.shown);
        QCOMPARE(QPoint(menu->model()->Left, menu->model()->Top), QPoint(20, 36));
        const TCellGrid cells = step.expected == TDialogProgram::Whiptail ? WhiptailCells::draw(*menu->model(), 80, 24)
                                                                          : DialogCells::draw(*menu->model(), 80, 24);
        QVERIFY2(shownPage(screen) == painted(cells), step.program);
        screen->stage()->selectOne(menu);
        QCOMPARE(rowEnabled(QStringLiteral("Top")), step.expected == TDialogProgram::Dialog);
        // The Title row stays editable under both programs.
        QCOMPARE(rowEnabled(QStringLiteral("Title")), true);
    }
    screen->WriteDialogSource();
    // Back under dialog, the regenerated source equals the first one line for line.
    QCOMPARE(boxPage(form)->editor->lines(), before);
}

// A move made under dialog and undone under whiptail: the stored place goes
// back all the same, and so does dialog's box once the project returns.
void TstScreenDialogForm::undoMovesACentredBoxBack()
{
    TProjectForm *form = newProject(QStringLiteral("UNDOCENTRE.krv"));
    TScreenDialogForm *screen = openDesigner(form);
    screen->setPageSize(80, 24);
    TDialogWidgetItem *box = place(screen, QStringLiteral("TMenuDialogButton"), QPoint(24, 40));
    QVERIFY(box);
    const auto stored = [box] { return QPoint(box->model()->Left, box->model()->Top); };
    const auto onPage = [screen, box] {
        return box->sceneGeometry().topLeft() - screen->pageItem()->sceneGeometry().topLeft();
    };
    TDsnStage *stage = screen->stage();
    stage->selectOne(box);
    QTest::keyClick(stage, Qt::Key_Right);
    // Under dialog, Right moves the box one column: Left 20 → 30.
    QCOMPARE(stored(), QPoint(30, 36));

    // setDialogProgram switches the open designer at once.
    form->setDialogProgram(QStringLiteral("whiptail"));
    QCOMPARE(box->program(), TDialogProgram::Whiptail);
    // The centred place depends on the box's size and the page, not on the stored Left.
    const QPoint centred = onPage();
    // Undo restores the stored Left even though the box is now drawn centred, and the drawn place
    // stays where it was.
    stage->undoStack()->undo();
    QCOMPARE(stored(), QPoint(20, 36));
    QCOMPARE(onPage(), centred);
    stage->undoStack()->redo();
    QCOMPARE(stored(), QPoint(30, 36));
    // A last undo leaves the stored place at (20, 36) before switching back.
    stage->undoStack()->undo();

    form->setDialogProgram(QString());
    QCOMPARE(box->program(), TDialogProgram::Dialog);
    // Back under dialog, the box is drawn at its stored place, so the undone move shows.
    QCOMPARE(onPage(), QPoint(20, 36));
}

QTEST_MAIN(TstScreenDialogForm)
#include "tst_screendialogform.moc"
