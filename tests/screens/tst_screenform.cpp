/*
 * Drives the text-screen designer inside a real main window and project window with simulated
 * mouse clicks, keys and modal answers. It checks element placement, the inspector, the dialogs,
 * how layouts are stored and the shell code generated from them. init() gives each test function a
 * new TDesignerFixture and cleanup() destroys it, so no window or queued answer carries over
 * between tests. The helpers turn cells into scene points, with each cell 10 by 18 pixels, and
 * scene points into viewport events. Dialogs are answered by handlers pushed onto m_answers before
 * the action that opens them. Two tests run the generated code: one through the command-line
 * exporter and tmux, the other in the terminal dock preview.
 */
#include "DiagramEditor.h"
#include "DsnInspector.h"
#include "DsnStage.h"
#include "FontAttributeDialog.h"
#include "DesignerFixture.h"
#include "MainWindow.h"
#include "ObjectListDialog.h"
#include "ProfileFile.h"
#include "ProjectEdit.h"
#include "ProjectWindow.h"
#include "ScreenElement.h"
#include "ScreenElementItem.h"
#include "ScreenForm.h"
#include "ScreenLayout.h"
#include "ScreenPageItem.h"
#include "ScreenSizeDialog.h"
#include "TestFiles.h"
#include "TextEditDialog.h"
#include "TmuxSession.h"
#include "SourceEditor.h"
#include "TerminalDock.h"
#include "TerminalView.h"

#include <QLabel>
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QStyleOptionGraphicsItem>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

// The text screen designer inside the real main and project windows, driven
// with the mouse and keys.
class TstScreenForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls these two around every test function and every data row, so each test starts
    // with a new fixture, main window and answer queue.
    void init();
    void cleanup();

    // Each slot ending in _data fills a table, and QtTest runs the slot of the same name without
    // the suffix once per row, reading the row through QFETCH.
    void opensOncePerBoxWithItsPalette();
    void pageRepaintKeepsItsGrid_data();
    void pageRepaintKeepsItsGrid();
    void paletteMakesNamedElements_data();
    void paletteMakesNamedElements();
    void pageIsNeitherSelectedMovedNorDeleted();
    void inspectorRowsAndValues();
    void attributeDialogBuildsTheAttribute_data();
    void attributeDialogBuildsTheAttribute();
    void colourSwatchesAndFont();
    void cellRowsRoundTripToPixels_data();
    void cellRowsRoundTripToPixels();
    void clickPlacesInTheCellUnderThePointer_data();
    void clickPlacesInTheCellUnderThePointer();
    void tabFollowsReadingOrder();
    void statusStripShowsTheCellUnderThePointer();
    void screenSizeDialog();
    void textDialogCaptionFollowsTheOwnLine_data();
    void textDialogCaptionFollowsTheOwnLine();
    void keysMoveSizeSelectAndDelete();
    void pastedElementsJoinThePage();
    void closingWritesTheLayoutAndAsks_data();
    void closingWritesTheLayoutAndAsks();
    void saveProjectInADesignerSavesTheProject();
    void damagedLayoutIsNeverWritten();
    void missingSectionOffersDefaults_data();
    void missingSectionOffersDefaults();
    void reopeningShowsTheSameElements();
    void closingTheProjectClosesItsDesignersFirst();
    void deletedBoxLeavesNoLayoutBehind();
    void objectListAndCommandRouting();
    void everyControlHasAnAccessibleName();
    void elementsPaintInTheirCells();
    void wideAndClippedLabelsPaintTheirCells();
    void readNamesEdgesAndScreenSwitches();
    void designedScreenRunsInATerminal_data();
    void designedScreenRunsInATerminal();
    void previewRunsTheScreenInTheDock();

private:
    TProjectForm *newProject(const QString &name);
    TScreenForm *openDesigner(TProjectForm *form, const QString &box = QStringLiteral("ScreenPP1"));
    // place takes a cell as (column, row), while click and doubleClick take scene coordinates in
    // pixels.
    TScreenElementItem *place(TScreenForm *screen, const QString &button, const QPoint &cell);
    void click(TScreenForm *screen, const QPointF &scenePos, Qt::KeyboardModifiers mods = Qt::NoModifier);
    void doubleClick(TScreenForm *screen, const QPointF &scenePos);
    void key(TScreenForm *screen, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier);
    void trigger(const char *action);

    // The fixture owns the main window and the answer queue; m_main and m_answers point into it
    // and must not be used once cleanup has reset it.
    std::unique_ptr<TDesignerFixture> m_fixture;
    TWindowMainForm *m_main = nullptr;
    TModalAnswerer *m_answers = nullptr;
};

void TstScreenForm::init()
{
    // The window must be exposed before the tests send events to it; QVERIFY fails the test if it
    // never is.
    m_fixture = std::make_unique<TDesignerFixture>();
    m_main = &m_fixture->main();
    m_answers = &m_fixture->answers();
    QVERIFY(QTest::qWaitForWindowExposed(m_main));
}

void TstScreenForm::cleanup()
{
    // Resetting destroys the fixture together with its windows, so the next test cannot see this
    // one's projects or designers.
    m_fixture.reset();
}

TProjectForm *TstScreenForm::newProject(const QString &name)
{
    // Every project made here has a screen box, and the tests open its designer under the default
    // name "ScreenPP1".
    return m_fixture->newProject(name, TBoxKind::Screen);
}

TScreenForm *TstScreenForm::openDesigner(TProjectForm *form, const QString &box)
{
    // The designer opens at 700 by 600 pixels; qobject_cast yields null if the window is not a
    // TScreenForm, and callers catch that with QVERIFY.
    return qobject_cast<TScreenForm *>(m_fixture->openDesigner(form, box, QSize(700, 600)));
}

void TstScreenForm::click(TScreenForm *screen, const QPointF &scenePos, Qt::KeyboardModifiers mods)
{
    TDsnStage *stage = screen->stage();
    // mapFromScene turns the scene point into viewport coordinates, where the stage takes mouse
    // input, so the result depends on how far the view is scrolled.
    QTest::mouseClick(stage->viewport(), Qt::LeftButton, mods, stage->mapFromScene(scenePos));
}

void TstScreenForm::doubleClick(TScreenForm *screen, const QPointF &scenePos)
{
    TDsnStage *stage = screen->stage();
    const QPoint at = stage->mapFromScene(scenePos);
    // A plain click comes first, then the double click at the same point, the same pair the
    // diagram test uses to open a box.
    QTest::mouseClick(stage->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(stage->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

void TstScreenForm::key(TScreenForm *screen, Qt::Key k, Qt::KeyboardModifiers mods)
{
    // The stage gets focus before each key so that it is the focus widget while the key is
    // handled.
    screen->stage()->setFocus();
    QTest::keyClick(screen->stage(), k, mods);
}

TScreenElementItem *TstScreenForm::place(TScreenForm *screen, const QString &button, const QPoint &cell)
{
    // A little inside the cell: placing snaps to it.
    return qobject_cast<TScreenElementItem *>(m_fixture->place(screen, TMainFrame::TPalette::TextScreen, button,
                                                               QPointF(cell.x() * 10 + 3, cell.y() * 18 + 4)));
}

void TstScreenForm::trigger(const char *action)
{
    // Actions are named by object name, such as "DeleteMenu" or "CloseWindowMenu", the same kind
    // of name the preview test looks up with findChild.
    m_fixture->trigger(action);
}

void TstScreenForm::pageRepaintKeepsItsGrid_data()
{
    // The page is 800 by 432 pixels: 80 columns of 10 and 24 rows of 18. The second row starts on
    // a grid line (120 = 12*10, 36 = 2*18), and the third starts between lines, so its first grid
    // lines fall inside it.
    QTest::addColumn<QRect>("exposed");
    QTest::newRow("the whole page") << QRect(0, 0, 800, 432);
    QTest::newRow("beginning on a line") << QRect(120, 36, 50, 40);
    QTest::newRow("beginning between lines") << QRect(113, 31, 57, 45);
}

// A repaint of part of the page draws the lines between cells that fall in
// it, those on its edges included, and none on the page's own edge.
void TstScreenForm::pageRepaintKeepsItsGrid()
{
    QFETCH(QRect, exposed);
    TmPage page;
    TScreenPageItem item(&page);
    // The image is filled red first, so any pixel of the exposed rectangle that the page leaves
    // unpainted stays red and fails the check.
    QImage image(800, 432, QImage::Format_RGB32);
    image.fill(Qt::red);
    QPainter painter(&image);
    // The clip and exposedRect are the same rectangle, so the item is told what to draw and cannot
    // draw past it.
    painter.setClipRect(exposed);
    QStyleOptionGraphicsItem option;
    option.exposedRect = exposed;
    item.paint(&painter, &option, nullptr);
    painter.end();
    const QColor line(45, 45, 45);
    for (int x = exposed.left(); x <= exposed.right(); ++x) {
        for (int y = exposed.top(); y <= exposed.bottom(); ++y) {
            // Pixels at x or y 0 lie on the page's own edge and must be black, not line colour.
            // Worked: "beginning between lines" spans x 113..169 and y 31..75, so columns 120 to
            // 160 and rows 36, 54 and 72 must be line colour and every other pixel black.
            const bool onLine = (x > 0 && x % 10 == 0) || (y > 0 && y % 18 == 0);
            if (image.pixelColor(x, y) != (onLine ? line : QColor(Qt::black)))
                QFAIL(qPrintable(QStringLiteral("cell pixel %1,%2").arg(x).arg(y)));
        }
    }
}

void TstScreenForm::opensOncePerBoxWithItsPalette()
{
    TProjectForm *form = newProject(QStringLiteral("ONE.krv"));
    QVERIFY(form);
    // Through the diagram, as a user does it.
    auto *editor = dynamic_cast<TDiagramEditor *>(form->diagram());
    QVERIFY(editor);
    TDsnStage *diagram = editor->stage();
    // The double click at this point finds the screen box of a new project on the diagram.
    const QPoint box = diagram->mapFromScene(QPointF(340, 90));
    QTest::mouseClick(diagram->viewport(), Qt::LeftButton, Qt::NoModifier, box);
    QTest::mouseDClick(diagram->viewport(), Qt::LeftButton, Qt::NoModifier, box);
    // QTRY polls, because the designer may become the active child only after the event loop has
    // run.
    QTRY_VERIFY(qobject_cast<TScreenForm *>(m_main->activeChild()));
    auto *screen = qobject_cast<TScreenForm *>(m_main->activeChild());
    QCOMPARE(screen->objectName(), QStringLiteral("TScreenForm"));
    // "[*]" is Qt's window-modified placeholder, which shows as an asterisk only once the window
    // is marked modified.
    QCOMPARE(screen->windowTitle(), QStringLiteral("ScreenPP1[*]"));
    QCOMPARE(screen->page().Name, QStringLiteral("mPage1"));
    QVERIFY(screen->stage()->designMode());
    // Only the palette that matches the active child is enabled: the project palette is off while
    // the designer is active and comes back when the project window is activated below.
    QVERIFY(!m_main->isPaletteEnabled(TMainFrame::TPalette::Project));
    QVERIFY(m_main->isPaletteEnabled(TMainFrame::TPalette::TextScreen));

    // A second double-click brings the same window back.
    m_main->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(form->parentWidget()));
    QVERIFY(m_main->isPaletteEnabled(TMainFrame::TPalette::Project));
    QVERIFY(!m_main->isPaletteEnabled(TMainFrame::TPalette::TextScreen));
    QTest::mouseClick(diagram->viewport(), Qt::LeftButton, Qt::NoModifier, box);
    QTest::mouseDClick(diagram->viewport(), Qt::LeftButton, Qt::NoModifier, box);
    QTRY_COMPARE(m_main->activeChild(), screen);
    // One designer on the form and two MDI subwindows, the project and the designer, show that the
    // second double click reused the window instead of opening another.
    QCOMPARE(form->designers().size(), 1);
    QCOMPARE(m_main->mdiArea()->subWindowList().size(), 2);
}

void TstScreenForm::paletteMakesNamedElements_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("color");
    QTest::newRow("label") << "TmTextButton" << 0 << "Dpst_TmText" << int(Colors::clWhite);
    QTest::newRow("read field") << "TmTextXButton" << 1 << "Dpst_TmTextX" << int(Colors::clGreen);
}

void TstScreenForm::paletteMakesNamedElements()
{
    QFETCH(QString, button);
    QFETCH(int, tag);
    QFETCH(QString, caption);
    QFETCH(int, color);
    TScreenForm *screen = openDesigner(newProject(QStringLiteral("PAL.krv")));
    QVERIFY(screen);
    TScreenElementItem *first = place(screen, button, QPoint(5, 2));
    QVERIFY(first);
    // Names count up per page whatever the kind: the read field is also called mText, and Tag 1
    // tells it apart from a label's 0.
    QCOMPARE(first->name(), QStringLiteral("mText1"));
    const TmText *t = first->model();
    QCOMPARE(t->Tag, tag);
    QCOMPARE(t->Caption, caption);
    QCOMPARE(int(t->Color), color);
    // The backslash is doubled in the C++ literal, so Field holds a real backslash character
    // followed by "033[0" as text, not an escape byte.
    QCOMPARE(t->Field, QStringLiteral("\\033[0"));
    QCOMPARE(t->Left, 50);
    QCOMPARE(t->Top, 36);
    QCOMPARE(t->Height, 18);
    QVERIFY(t->autoSize);
    // Worked: "Dpst_TmText" has 11 characters, so an auto-sized label is 11*10 = 110 pixels wide,
    // one cell per character, and Height 18 is one row.
    QCOMPARE(t->Width, int(caption.size()) * 10);
    // The palette is back at its arrow; the page model holds the element.
    QVERIFY(m_main->pressedPalettePrototype().isEmpty());
    QCOMPARE(screen->page().findChild(QStringLiteral("mText1")), static_cast<const TScreenControl *>(t));

    TScreenElementItem *second = place(screen, button, QPoint(0, 5));
    QVERIFY(second);
    QCOMPARE(second->name(), QStringLiteral("mText2"));
    // Deleting the first frees its name for the next.
    screen->stage()->selectOne(first);
    // DeleteMenu acts on the selection, so only the first element goes, and the page count drops
    // from 2 to 1.
    trigger("DeleteMenu");
    QCOMPARE(screen->page().count(), 1);
    // The third element reuses the freed "mText1" instead of taking "mText3", so the lowest free
    // number is chosen.
    QCOMPARE(place(screen, button, QPoint(0, 8))->name(), QStringLiteral("mText1"));
}

void TstScreenForm::pageIsNeitherSelectedMovedNorDeleted()
{
    TScreenForm *screen = openDesigner(newProject(QStringLiteral("PAGE.krv")));
    QVERIFY(screen);
    TScreenPageItem *page = screen->pageItem();
    const QRect before = page->geometry();
    // A click on bare page must leave nothing selected, the page item included.
    click(screen, QPointF(200, 100));
    QVERIFY(screen->stage()->selection().isEmpty());
    // A drag on the page draws a band; the page stays.
    QWidget *vp = screen->stage()->viewport();
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, screen->stage()->mapFromScene(QPointF(200, 100)));
    QTest::mouseMove(vp, screen->stage()->mapFromScene(QPointF(260, 160)));
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, screen->stage()->mapFromScene(QPointF(260, 160)));
    // Comparing the geometry after the drag shows that the rubber band did not move the page.
    QCOMPARE(page->geometry(), before);
    screen->stage()->selectOne(page);
    bool allow = true;
    // The query handlers answer through the bool: the page item is refused for both deleting and
    // moving.
    screen->DsnStagePDeleteQuery(page, &allow);
    QVERIFY(!allow);
    screen->DsnStagePMoveQuery(page, &allow);
    QVERIFY(!allow);
    // Even when selected, the page survives DeleteMenu and keeps its full 800 by 432 size.
    trigger("DeleteMenu");
    QVERIFY(screen->stage()->objects().contains(page));
    QCOMPARE(page->geometry(), QRect(0, 0, 800, 432));
}

void TstScreenForm::inspectorRowsAndValues()
{
    TScreenForm *screen = openDesigner(newProject(QStringLiteral("INS.krv")));
    QVERIFY(place(screen, QStringLiteral("TmTextButton"), QPoint(1, 1)));
    TDsnInspector *inspector = screen->inspector();
    QVERIFY(inspector->isVisible());
    QCOMPARE(inspector->windowTitle(), QStringLiteral("Object Inspector"));
    // Rows are listed by their titles, but setValueText and valueText below take property names
    // such as "Caption", "Color" and "AnsiColors".
    QCOMPARE(inspector->rowTitles(),
             (QStringList{"Text", "Background Color", "Row", "Column", "Width (cells)", "Height (rows)", "Top", "Left",
                          "Width", "Height", "Font", "Text Color", "Text Attribute", "ANSI Colours", "Expand Variables",
                          "Page Edge"}));
    QVERIFY(inspector->setValueText(QStringLiteral("Caption"), QStringLiteral("Name:")));
    TmText *t = screen->elementItem(QStringLiteral("mText1"))->model();
    QCOMPARE(t->Caption, QStringLiteral("Name:"));
    // Auto-sized to its text.
    QCOMPARE(t->Width, 50);
    QVERIFY(inspector->setValueText(QStringLiteral("Color"), QStringLiteral("clMaroon")));
    QCOMPARE(t->Color, Colors::clMaroon);
    // clMaroon has no ANSI code. clBlue maps to BLUE_BG, and the text colour, never set on this
    // element, reads BLACK.
    QVERIFY(inspector->valueText(QStringLiteral("AnsiColors")).contains(QStringLiteral("no ANSI code")));
    QVERIFY(inspector->setValueText(QStringLiteral("Color"), QStringLiteral("clBlue")));
    QCOMPARE(inspector->valueText(QStringLiteral("AnsiColors")), QStringLiteral("BLUE_BG / BLACK"));
    // AnsiColors is derived from the two colours and refuses direct edits, which setValueText
    // reports by returning false.
    QVERIFY(!inspector->setValueText(QStringLiteral("AnsiColors"), QStringLiteral("x")));
    // The name is not shown.
    QVERIFY(!inspector->hasRow(QStringLiteral("Name")));
}

void TstScreenForm::attributeDialogBuildsTheAttribute_data()
{
    QTest::addColumn<QStringList>("ticks");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("field");
    QTest::newRow("bold and blink") << QStringList{"Bold", "Blink"} << true << "\\033[0;1;5";
    QTest::newRow("every attribute") << QStringList{"Standard", "Bold", "Underline", "Blink", "Revers"} << true
                                     << "\\033[0;1;4;5;7";
    QTest::newRow("standard only") << QStringList{"Standard"} << true << "\\033[0";
    QTest::newRow("cancel") << QStringList{"Bold"} << false << "\\033[0";
}

void TstScreenForm::attributeDialogBuildsTheAttribute()
{
    QFETCH(QStringList, ticks);
    QFETCH(bool, accept);
    QFETCH(QString, field);
    TScreenForm *screen = openDesigner(newProject(QStringLiteral("ATT.krv")));
    TScreenElementItem *a = place(screen, QStringLiteral("TmTextButton"), QPoint(1, 1));
    TScreenElementItem *b = place(screen, QStringLiteral("TmTextButton"), QPoint(1, 3));
    // Both elements are selected, so the dialog's result must reach each of them.
    screen->stage()->setSelection({a, b});
    QString caption;
    // The handler runs while the dialog is modal, inside pressButton below. Its results are
    // captured by reference and checked after pressButton returns, and a failed QVERIFY here ends
    // only the handler but still fails the test.
    m_answers->push([&](QWidget *modal) {
        auto *d = qobject_cast<TFontAttributeDialog *>(modal);
        QVERIFY(d);
        caption = d->windowTitle();
        for (const QString &t : ticks)
            d->findChild<QCheckBox *>(t)->click();
        if (accept)
            d->accept();
        else
            d->reject();
    });
    QVERIFY(screen->inspector()->pressButton(QStringLiteral("Field")));
    QCOMPARE(caption, QStringLiteral("Font Attribute"));
    // Worked from the rows: after the leading 0, Bold adds ;1, Underline ;4, Blink ;5 and Revers
    // ;7, in that order, so Bold and Blink give "\033[0;1;5". Cancel keeps "\033[0", the value
    // every new element gets.
    QCOMPARE(a->model()->Field, field);
    QCOMPARE(b->model()->Field, field);
}

void TstScreenForm::colourSwatchesAndFont()
{
    TScreenForm *screen = openDesigner(newProject(QStringLiteral("COL.krv")));
    TScreenElementItem *e = place(screen, QStringLiteral("TmTextButton"), QPoint(1, 1));
    TDsnInspector *inspector = screen->inspector();
    // Only the terminal's colours are offered, each colour row its own list.
    const QStringList offered{"Black", "Red", "Green", "Yellow", "Blue", "Magenta", "Cyan", "White", "default"};
    for (const char *row : {"Color", "FontColor"}) {
        QComboBox *list = inspector->swatchesFor(QLatin1String(row));
        QVERIFY(list);
        QStringList names;
        for (int i = 0; i < list->count(); ++i)
            names << list->itemText(i);
        QCOMPARE(names, offered);
    }
    // The Color row offers swatches but no button, so pressButton fails on it.
    QVERIFY(!inspector->pressButton(QStringLiteral("Color")));
    QComboBox *back = inspector->swatchesFor(QStringLiteral("Color"));
    // Emitting activated with the item's index has the same effect as a user picking that colour
    // from the list.
    Q_EMIT back->activated(back->findText(QStringLiteral("Blue")));
    QCOMPARE(e->model()->Color, Colors::clBlue);
    QComboBox *text = inspector->swatchesFor(QStringLiteral("FontColor"));
    Q_EMIT text->activated(text->findText(QStringLiteral("Yellow")));
    QCOMPARE(e->model()->fontColor, Colors::clYellow);
    QCOMPARE(inspector->valueText(QStringLiteral("AnsiColors")), QStringLiteral("BLUE_BG / YELLOW"));
    // "default" sets clDefault: the background part of AnsiColors becomes NORMAL_BG and the text
    // part stays YELLOW.
    Q_EMIT back->activated(back->findText(QStringLiteral("default")));
    QCOMPARE(e->model()->Color, Colors::clDefault);
    QCOMPARE(inspector->valueText(QStringLiteral("AnsiColors")), QStringLiteral("NORMAL_BG / YELLOW"));

    // The font button asks for the font alone.
    QStringList titles;
    // Only one handler is queued, so if the font button opened a second dialog, seen() would count
    // two.
    m_answers->push([&](QWidget *modal) {
        auto *d = qobject_cast<QFontDialog *>(modal);
        QVERIFY(d);
        titles << QStringLiteral("font");
        QFont f(QStringLiteral("DejaVu Sans Mono"));
        f.setPointSize(12);
        d->setCurrentFont(f);
        d->accept();
    });
    QVERIFY(inspector->pressButton(QStringLiteral("Font")));
    // The short wait gives the event loop time to show any further modal before the counts are
    // checked.
    QTest::qWait(20);
    QCOMPARE(titles, QStringList{"font"});
    QCOMPARE(m_answers->seen().size(), 1);
    QCOMPARE(e->model()->fontSize, 12);
    // The font dialog changes the size to 12 but leaves the text colour chosen above.
    QCOMPARE(e->model()->fontColor, Colors::clYellow);
}

void TstScreenForm::cellRowsRoundTripToPixels_data()
{
    QTest::addColumn<QPoint>("cell");
    QTest::newRow("top-left") << QPoint(0, 0);
    QTest::newRow("inside") << QPoint(7, 3);
    QTest::newRow("last column") << QPoint(79, 5);
    QTest::newRow("last row") << QPoint(2, 23);
    QTest::newRow("bottom-right") << QPoint(79, 23);
}

// The inspector speaks cells; the element keeps pixels, as stored.
void TstScreenForm::cellRowsRoundTripToPixels()
{
    QFETCH(QPoint, cell);
    TProjectForm *form = newProject(QStringLiteral("CELLS.krv"));
    QVERIFY(form->saveProject());
    TScreenForm *screen = openDesigner(form);
    // 80 columns by 24 rows is the default page, which matches the 800 by 432 page item.
    QCOMPARE(QSize(screen->page().columns, screen->page().rows), QSize(80, 24));
    TScreenElementItem *e = place(screen, QStringLiteral("TmTextButton"), QPoint(1, 1));
    TDsnInspector *inspector = screen->inspector();
    QVERIFY(inspector->setValueText(QStringLiteral("Row"), QString::number(cell.y())));
    QVERIFY(inspector->setValueText(QStringLiteral("Column"), QString::number(cell.x())));
    // Worked for the row "inside", cell (7,3): Left 7*10 = 70 and Top 3*18 = 54.
    QCOMPARE(QPoint(e->model()->Left, e->model()->Top), QPoint(cell.x() * 10, cell.y() * 18));
    QCOMPARE(inspector->valueText(QStringLiteral("Top")), QString::number(cell.y() * 18));
    QCOMPARE(inspector->valueText(QStringLiteral("Left")), QString::number(cell.x() * 10));
    // Pixels typed inside the cell show the same cell.
    QVERIFY(inspector->setValueText(QStringLiteral("Top"), QString::number(cell.y() * 18 + 17)));
    QVERIFY(inspector->setValueText(QStringLiteral("Left"), QString::number(cell.x() * 10 + 9)));
    QCOMPARE(inspector->valueText(QStringLiteral("Row")), QString::number(cell.y()));
    QCOMPARE(inspector->valueText(QStringLiteral("Column")), QString::number(cell.x()));
    QVERIFY(inspector->setValueText(QStringLiteral("HeightRows"), QStringLiteral("2")));
    // Two rows of 18 pixels each.
    QCOMPARE(e->model()->Height, 36);

    // Stored as pixels, read back as the same cell.
    QVERIFY(inspector->setValueText(QStringLiteral("Row"), QString::number(cell.y())));
    QVERIFY(inspector->setValueText(QStringLiteral("Column"), QString::number(cell.x())));
    trigger("CloseWindowMenu"); // "Write changes ?" is answered OK
    // QTRY polls until the designer has gone, because closing finishes through the event loop.
    QTRY_VERIFY(!form->designerOf(QStringLiteral("ScreenPP1")));
    QVERIFY(form->saveProject());
    screen = openDesigner(form);
    QVERIFY(screen);
    e = screen->elementItem(QStringLiteral("mText1"));
    QVERIFY(e);
    QCOMPARE(QPoint(e->model()->Left, e->model()->Top), QPoint(cell.x() * 10, cell.y() * 18));
    // Selecting the element makes the inspector show it, since its rows follow the selection.
    screen->stage()->selectOne(e);
    QCOMPARE(screen->inspector()->valueText(QStringLiteral("Row")), QString::number(cell.y()));
    QCOMPARE(screen->inspector()->valueText(QStringLiteral("Column")), QString::number(cell.x()));
}

void TstScreenForm::clickPlacesInTheCellUnderThePointer_data()
{
    QTest::addColumn<QPoint>("offset");
    QTest::newRow("upper left quarter") << QPoint(1, 1);
    QTest::newRow("upper right quarter") << QPoint(8, 2);
    QTest::newRow("lower left quarter") << QPoint(2, 15);
    QTest::newRow("lower right quarter") << QPoint(9, 17);
}

void TstScreenForm::clickPlacesInTheCellUnderThePointer()
{
    QFETCH(QPoint, offset);
    TScreenForm *screen = openDesigner(newProject(QStringLiteral("QUARTER.krv")));
    // Here the palette button is pressed directly and the click on the page places the element;
    // place() goes through the fixture instead.
    m_main->paletteBar(TMainFrame::TPalette::TextScreen)->findChild<QToolButton *>(QStringLiteral("TmTextButton"))->click();
    click(screen, QPointF(4 * 10 + offset.x(), 2 * 18 + offset.y()));
    auto *e = qobject_cast<TScreenElementItem *>(screen->stage()->selection().value(0));
    QVERIFY(e);
    // Worked for "lower right quarter": offset (9,17) gives scene point (49,53), which is still
    // cell (4,2). The element lands at (40,36) and does not round up to (5,3).
    QCOMPARE(QPoint(e->model()->Left, e->model()->Top), QPoint(40, 36));
}

void TstScreenForm::tabFollowsReadingOrder()
{
    TScreenForm *screen = openDesigner(newProject(QStringLiteral("TAB.krv")));
    // Made out of reading order.
    const QList<QPoint> cells{{5, 3}, {1, 1}, {0, 3}, {9, 1}};
    QList<TDesignItem *> made;
    for (const QPoint &c : cells)
        made << place(screen, QStringLiteral("TmTextButton"), c);
    QVERIFY(!made.contains(nullptr));
    // Reading order sorts by row, then column. Row 1 holds (1,1) and (9,1), and row 3 holds (0,3)
    // and (5,3), which are made[1], made[3], made[2] and made[0].
    const QList<TDesignItem *> reading{made[1], made[3], made[2], made[0]};
    screen->stage()->clearSelection();
    QList<TDesignItem *> seen;
    // With nothing selected, the first Tab picks the first element in reading order, and the fifth
    // wraps from the last element back to the first.
    for (int i = 0; i < 5; ++i) {
        key(screen, Qt::Key_Tab);
        seen << screen->stage()->selection().value(0);
    }
    QCOMPARE(seen, reading + QList<TDesignItem *>{reading[0]});
    seen.clear();
    // Backtab starts from reading[0], where the Tabs ended, so it first wraps back to the last
    // element.
    for (int i = 0; i < 4; ++i) {
        key(screen, Qt::Key_Backtab, Qt::ShiftModifier);
        seen << screen->stage()->selection().value(0);
    }
    QCOMPARE(seen, (QList<TDesignItem *>{reading[3], reading[2], reading[1], reading[0]}));
}

void TstScreenForm::statusStripShowsTheCellUnderThePointer()
{
    TScreenForm *screen = openDesigner(newProject(QStringLiteral("STATUS.krv")));
    auto *label = m_main->findChild<QLabel *>(QStringLiteral("StatusLabel"));
    QVERIFY(label);
    TDsnStage *stage = screen->stage();
    // Sent to the surface itself: the offscreen screen is smaller than the window.
    auto moveTo = [stage](const QPointF &scenePos) {
        const QPoint at = stage->mapFromScene(scenePos);
        QMouseEvent move(QEvent::MouseMove, at, stage->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(stage->viewport(), &move);
    };
    // Worked: (7*10+9, 2*18+17) = (79,53), the last pixel of column 7 in row 2.
    moveTo(QPointF(7 * 10 + 9, 2 * 18 + 17));
    QCOMPARE(label->text(), QStringLiteral("Row 2, Column 7"));
    QVERIFY(m_main->statusBar()->isVisible());
    // ensureVisible scrolls the bottom-right cell into view, so mapFromScene gives a point inside
    // the viewport.
    stage->ensureVisible(QRectF(79 * 10, 23 * 18, 10, 18), 0, 0);
    moveTo(QPointF(79 * 10 + 1, 23 * 18 + 1));
    QCOMPARE(label->text(), QStringLiteral("Row 23, Column 79"));
    // Beside the page there is no cell to name.
    moveTo(QPointF(80 * 10 + 1, 23 * 18 + 1));
    QCOMPARE(label->text(), QStringLiteral("Row 23, Column 79"));
}

void TstScreenForm::screenSizeDialog()
{
    TScreenForm *screen = openDesigner(newProject(QStringLiteral("SIZE.krv")));
    QStringList seen;
    // A word is refused with a message; the dialog stays for a number.
    m_answers->push([&](QWidget *modal) {
        auto *d = qobject_cast<TScreenSizeDialog *>(modal);
        QVERIFY(d);
        seen << d->windowTitle() << d->columnsEdit()->text() << d->rowsEdit()->text();
        d->columnsEdit()->setText(QStringLiteral("wide"));
        // The accept with 'wide' is refused: the dialog stays visible and its message is recorded
        // in messages().
        d->accept();
        QVERIFY(d->isVisible());
        d->columnsEdit()->setText(QStringLiteral("40"));
        d->rowsEdit()->setText(QStringLiteral("10"));
        // The second accept is queued on a zero timer, so it runs after this handler has returned.
        QTimer::singleShot(0, d, &QDialog::accept);
    });
    // A double click on bare page, away from any element, opens the size dialog.
    doubleClick(screen, QPointF(300, 200));
    QTRY_COMPARE(screen->page().columns, 40);
    // The title carries a trailing space, and the fields open with the 80 by 24 default.
    QCOMPARE(seen, (QStringList{"Screen ", "80", "24"}));
    QCOMPARE(screen->page().rows, 10);
    // Worked: 40 columns * 10 = 400 and 10 rows * 18 = 180, applied to both the stage's surface
    // and the page item.
    QCOMPARE(screen->stage()->surfaceSize(), QSize(400, 180));
    QCOMPARE(screen->pageItem()->geometry().size(), QSize(400, 180));
    QVERIFY(m_answers->messages().value(0).contains(QStringLiteral("'wide'")));
}

void TstScreenForm::textDialogCaptionFollowsTheOwnLine_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("caption");
    // The label's own line is printf '%s\n' '     Dpst_TmText' (five columns in).
    QTest::newRow("label") << "TmTextButton" << "printf '%s\\n' '     Dpst_TmText'" << "X"
                           << "Dpst_TmTextX";
    // The read field's own line has no quotes, so typed text goes at its very end.
    QTest::newRow("read field") << "TmTextXButton" << "read Dpst_TmTextX" << "Y" << "Dpst_TmTextXY";
}

void TstScreenForm::textDialogCaptionFollowsTheOwnLine()
{
    QFETCH(QString, button);
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(QString, caption);
    TScreenForm *screen = openDesigner(newProject(QStringLiteral("TXT.krv")));
    TScreenElementItem *e = place(screen, button, QPoint(5, 1));
    QVERIFY(e);
    QStringList shown;
    m_answers->push([&](QWidget *modal) {
        auto *d = qobject_cast<TBefAfForm *>(modal);
        QVERIFY(d);
        shown = d->lines();
        QCOMPARE(d->windowTitle(), QStringLiteral("Text"));
        QCOMPARE(d->markLines(), (QList<int>{0, 0}));
        QVERIFY(d->isGenerated(0));
        // Typed at the end of the own line, quotes kept out of the caption.
        TSourceEditor *ed = d->editor();
        // Worked: the label's line ends in a quote, so the cursor goes one character before it,
        // right after "Dpst_TmText". The read field's line has no quote, so the cursor goes to its
        // end. The typed letter extends the caption in both cases.
        const int end = int(before.size()) - (before.endsWith(QLatin1Char('\'')) ? 1 : 0);
        ed->setCursorPosition(0, end);
        QTest::keyClicks(ed, typed);
        // Lines of the user's own above and below the element.
        ed->setCursorPosition(0, 0);
        QTest::keyClick(ed, Qt::Key_Return);
        ed->setCursorPosition(0, 0);
        QTest::keyClicks(ed, QStringLiteral("clear"));
        ed->setCursorPosition(1, 0);
        QTest::keyClick(ed, Qt::Key_End);
        QTest::keyClick(ed, Qt::Key_Return);
        QTest::keyClicks(ed, QStringLiteral("sleep 1"));
        d->accept();
    });
    // Double-clicking the element's centre opens its text dialog, not the page's size dialog.
    doubleClick(screen, e->sceneGeometry().center());
    // shown was copied before any typing, so it holds the line as generated.
    QCOMPARE(shown, QStringList{before});
    QCOMPARE(e->model()->Caption, caption);
    QCOMPARE(e->model()->BeforePrint, QStringList{QStringLiteral("clear")});
    QCOMPARE(e->model()->AfterPrint, QStringList{QStringLiteral("sleep 1")});
}

void TstScreenForm::keysMoveSizeSelectAndDelete()
{
    TScreenForm *screen = openDesigner(newProject(QStringLiteral("KEYS.krv")));
    TScreenElementItem *a = place(screen, QStringLiteral("TmTextButton"), QPoint(2, 2));
    TScreenElementItem *b = place(screen, QStringLiteral("TmTextXButton"), QPoint(2, 6));
    screen->stage()->selectOne(a);
    key(screen, Qt::Key_Right);
    key(screen, Qt::Key_Down);
    // Worked: a starts at cell (2,2), which is (20,36); one Right and one Down each move it one
    // cell, to (30,54).
    QCOMPARE(a->geometry().topLeft(), QPoint(30, 54));
    const int width = a->width();
    key(screen, Qt::Key_Right, Qt::ShiftModifier);
    key(screen, Qt::Key_Down, Qt::ShiftModifier);
    // Shift with an arrow resizes by one cell: the width grows by 10 and the height goes from 18
    // to 36.
    QCOMPARE(a->geometry().size(), QSize(width + 10, 36));
    // Nothing moves off the page's top-left corner.
    for (int i = 0; i < 10; ++i)
        key(screen, Qt::Key_Left);
    QCOMPARE(a->left(), 0);
    // Tab follows reading order: a, now on row 3, comes before b on row 6, so Tab goes from a to b
    // and then wraps back to a.
    key(screen, Qt::Key_Tab);
    QCOMPARE(screen->stage()->selection(), QList<TDesignItem *>{b});
    key(screen, Qt::Key_Tab);
    QCOMPARE(screen->stage()->selection(), QList<TDesignItem *>{a});
    // Escape ends a placement.
    m_main->paletteBar(TMainFrame::TPalette::TextScreen)->findChild<QToolButton *>(QStringLiteral("TmTextButton"))->click();
    // Pressing the button arms the palette with the label's prototype name.
    QCOMPARE(m_main->pressedPalettePrototype(), QStringLiteral("Dpst_TmText"));
    key(screen, Qt::Key_Escape);
    QVERIFY(m_main->pressedPalettePrototype().isEmpty());
    // Escape ended only the placement: a is still selected, and Delete removes it from both the
    // items and the page model.
    key(screen, Qt::Key_Delete);
    QCOMPARE(screen->elementItems(), QList<TScreenElementItem *>{b});
    QCOMPARE(screen->page().count(), 1);
}

void TstScreenForm::pastedElementsJoinThePage()
{
    TScreenForm *screen = openDesigner(newProject(QStringLiteral("PASTE.krv")));
    TScreenElementItem *a = place(screen, QStringLiteral("TmTextButton"), QPoint(2, 2));
    // The caption and BeforePrint are set so the pasted copy can be checked for both.
    a->setCaption(QStringLiteral("Hello"));
    a->setBeforePrint({QStringLiteral("clear")});
    screen->stage()->selectOne(a);
    trigger("CopyMenu");
    // The selection is cleared before pasting, and the copy takes mText2 because mText1 is in use.
    screen->stage()->clearSelection();
    trigger("PasteMenu");
    QCOMPARE(screen->page().count(), 2);
    auto *copy = screen->elementItem(QStringLiteral("mText2"));
    QVERIFY(copy);
    QCOMPARE(copy->model()->Caption, QStringLiteral("Hello"));
    QCOMPARE(copy->model()->BeforePrint, QStringList{QStringLiteral("clear")});
    // The pasted item is parented to the page item, just as a placed one is.
    QCOMPARE(copy->designParent(), screen->pageItem());
    // Cut takes it out of the page model too.
    screen->stage()->selectOne(copy);
    trigger("CutMenu");
    QCOMPARE(screen->page().count(), 1);
    QVERIFY(!screen->page().findChild(QStringLiteral("mText2")));
}

void TstScreenForm::closingWritesTheLayoutAndAsks_data()
{
    QTest::addColumn<bool>("write");
    QTest::newRow("OK") << true;
    QTest::newRow("Cancel") << false;
}

void TstScreenForm::closingWritesTheLayoutAndAsks()
{
    QFETCH(bool, write);
    TProjectForm *form = newProject(QStringLiteral("CLOSE.krv"));
    QVERIFY(form->saveProject());
    // onDisk holds the saved bytes; they are compared after closing to show that closing writes
    // nothing to disk.
    const QByteArray onDisk = TestFiles::readFile(m_fixture->home().file(QStringLiteral("CLOSE.krv")));
    TScreenForm *screen = openDesigner(form);
    TScreenElementItem *e = place(screen, QStringLiteral("TmTextButton"), QPoint(3, 1));
    e->setCaption(QStringLiteral("Hello"));
    // The project's flag is cleared so that isModified below shows that closing the designer is
    // what marked it.
    form->project().modified = false;
    QString question;
    m_answers->push([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        question = box->windowTitle() + QLatin1Char('|') + box->text();
        // The box's title and text are recorded before the named button is clicked, whatever the
        // answer.
        box->button(write ? QMessageBox::Ok : QMessageBox::Cancel)->click();
    });
    trigger("CloseWindowMenu");
    QTRY_VERIFY(!form->designerOf(QStringLiteral("ScreenPP1")));
    QCOMPARE(question, QStringLiteral("Screen source|Write changes ?"));
    // The project keeps the layout whatever the answer; the file on disk
    // changes only when the project is saved.
    TmPage stored;
    // The layout is read from the project's stored profile, while the disk file, compared just
    // below, stays byte for byte as saved.
    ScreenLayout::ReadScreenLayout(form->project().storedFile(), QStringLiteral("ScreenPP1"), stored);
    QCOMPARE(stored.count(), 1);
    QCOMPARE(stored.texts().front()->Caption, QStringLiteral("Hello"));
    QCOMPARE(TestFiles::readFile(m_fixture->home().file(QStringLiteral("CLOSE.krv"))), onDisk);
    QVERIFY(form->isModified());
    if (write) {
        // A box's code page is named after the box plus ProjectNames::PageSuffix.
        const TProjectPage *page = form->project().findPage(QStringLiteral("ScreenPP1") + ProjectNames::PageSuffix);
        QVERIFY(page);
        QVERIFY(page->editor->lines().join(QLatin1Char('\n')).contains(QStringLiteral("Hello")));
        QVERIFY(form->isModified());
        // Opened again and closed with OK but nothing changed: the code
        // written is the code there, and the project has nothing to save.
        QVERIFY(form->saveProject());
        QVERIFY(!form->isModified());
        QVERIFY(openDesigner(form));
        m_answers->push([&](QWidget *modal) { qobject_cast<QMessageBox *>(modal)->button(QMessageBox::Ok)->click(); });
        trigger("CloseWindowMenu");
        QTRY_VERIFY(!form->designerOf(QStringLiteral("ScreenPP1")));
        QVERIFY(!form->isModified());
    } else {
        const TProjectPage *page = form->project().findPage(QStringLiteral("ScreenPP1") + ProjectNames::PageSuffix);
        // With Cancel the code page never received the caption, although the layout did.
        QVERIFY(!page->editor->lines().join(QLatin1Char('\n')).contains(QStringLiteral("Hello")));
    }
}

void TstScreenForm::damagedLayoutIsNeverWritten()
{
    TProjectForm *form = newProject(QStringLiteral("DAMAGED.krv"));
    QVERIFY(form->saveProject());
    const QString file = m_fixture->home().file(QStringLiteral("DAMAGED.krv"));
    {
        // A damaged layout as the project read it from its file.
        TProfileFile &f = form->project().storedFile();
        // Fields lists the element names by index, CountFields holds their count, and each element
        // has its own section named after the box plus the element.
        f.writeString(QStringLiteral("ScreenPP1Fields"), QStringLiteral("1"), QStringLiteral("mText1"));
        f.writeString(QStringLiteral("ScreenPP1Fields"), QStringLiteral("2"), QStringLiteral("mText2"));
        f.writeInteger(QStringLiteral("ScreenPP1CountFields"), QStringLiteral("Count"), 2);
        f.writeString(QStringLiteral("ScreenPP1mText1"), QStringLiteral("Caption"), QStringLiteral("Kept"));
        // clGreenx is no colour name, so mText2 cannot be read while mText1 still can.
        f.writeString(QStringLiteral("ScreenPP1mText2"), QStringLiteral("Color"), QStringLiteral("clGreenx"));
        // Not the file's last section: that one, made by hand, would read as cut off.
        f.writeString(QStringLiteral("Notes"), QStringLiteral("Made"), QStringLiteral("by hand"));
    }
    // Saving puts the damaged layout on disk, and before holds the bytes that must survive.
    QVERIFY(form->saveProject());
    const QByteArray before = TestFiles::readFile(file);
    const TProjectPage *page = form->project().findPage(QStringLiteral("ScreenPP1") + ProjectNames::PageSuffix);
    const QStringList pageBefore = page->editor->lines();

    TScreenForm *screen = openDesigner(form);
    QVERIFY(screen);
    // What was read is shown, and why the rest was not.
    QTRY_COMPARE(m_answers->messages().size(), 1);
    QVERIFY2(m_answers->messages()[0].contains(QStringLiteral("element mText2: 'clGreenx' is not a valid colour")),
             qPrintable(m_answers->messages()[0]));
    QCOMPARE(screen->page().texts().front()->Caption, QStringLiteral("Kept"));
    // Save Project does not regenerate the page from half a layout.
    trigger("WriteReportMenu");
    QTRY_COMPARE(m_answers->messages().size(), 2);
    QVERIFY(m_answers->messages()[1].endsWith(TScreenWindow::NotWritten));
    QCOMPARE(page->editor->lines(), pageBefore);
    // Closing asks nothing and writes nothing.
    trigger("CloseWindowMenu");
    QTRY_VERIFY(!form->designerOf(QStringLiteral("ScreenPP1")));
    // Still two messages: closing added no question.
    QCOMPARE(m_answers->messages().size(), 2);
    QCOMPARE(TestFiles::readFile(file), before);
    QCOMPARE(page->editor->lines(), pageBefore);
}

void TstScreenForm::missingSectionOffersDefaults_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("captions"); // of the elements shown
    QTest::newRow("kept as it is") << "No" << QStringList{};
    QTest::newRow("opened with defaults") << "Yes" << QStringList{"Kept", ""};
}

// A list naming a section the file lacks (cut there): nothing is read, and
// the user may open it with a default element in place of the missing one.
void TstScreenForm::missingSectionOffersDefaults()
{
    QFETCH(QString, answer);
    QFETCH(QStringList, captions);
    TProjectForm *form = newProject(QStringLiteral("CUT.krv"));
    QVERIFY(form->saveProject());
    const QString file = m_fixture->home().file(QStringLiteral("CUT.krv"));
    {
        // A cut layout as the project read it from its file.
        TProfileFile &f = form->project().storedFile();
        // mGone is listed and counted but has no section of its own.
        f.writeString(QStringLiteral("ScreenPP1Fields"), QStringLiteral("1"), QStringLiteral("mText1"));
        f.writeString(QStringLiteral("ScreenPP1Fields"), QStringLiteral("2"), QStringLiteral("mGone"));
        f.writeInteger(QStringLiteral("ScreenPP1CountFields"), QStringLiteral("Count"), 2);
        f.writeString(QStringLiteral("ScreenPP1mText1"), QStringLiteral("Caption"), QStringLiteral("Kept"));
    }
    QVERIFY(form->saveProject());
    const QByteArray before = TestFiles::readFile(file);
    // press(answer) queues a handler that presses the button with that text in the next box.
    m_answers->push(TModalAnswerer::press(answer));
    TScreenForm *screen = openDesigner(form);
    QVERIFY(screen);
    QTRY_COMPARE(m_answers->messages().size(), 1);
    const QString asked = m_answers->messages()[0];
    QVERIFY2(asked.contains(QStringLiteral("element mGone: its section [ScreenPP1mGone] is missing")), qPrintable(asked));
    // The question ends with the OpenWithDefaults text, and the queued answer decides what opens.
    QVERIFY2(asked.endsWith(TScreenWindow::OpenWithDefaults), qPrintable(asked));
    // pending() at 0 shows that the queued handler was used up.
    QTRY_COMPARE(m_answers->pending(), 0);
    QStringList shown;
    for (const TmText *t : screen->page().texts())
        shown << t->Caption;
    // "No" shows nothing. "Yes" shows mText1 as read and, in list order, a default element with an
    // empty caption in place of mGone.
    QCOMPARE(shown, captions);
    // Either answer leaves the file on disk exactly as it was saved.
    QCOMPARE(TestFiles::readFile(file), before);
    // Kept as it is, the window writes no code; with defaults it does.
    const TProjectPage *page = form->project().findPage(QStringLiteral("ScreenPP1") + ProjectNames::PageSuffix);
    const QStringList pageBefore = page->editor->lines();
    trigger("WriteReportMenu");
    // Empty captions mark the "No" row.
    if (captions.isEmpty()) {
        QTRY_COMPARE(m_answers->messages().size(), 2);
        QVERIFY(m_answers->messages()[1].endsWith(TScreenWindow::NotWritten));
        QCOMPARE(page->editor->lines(), pageBefore);
    } else {
        QTRY_VERIFY(page->editor->lines().join(QLatin1Char('\n')).contains(QStringLiteral("Kept")));
        QCOMPARE(m_answers->messages().size(), 1);
    }
}

void TstScreenForm::saveProjectInADesignerSavesTheProject()
{
    TProjectForm *form = newProject(QStringLiteral("SAVE.krv"));
    QVERIFY(form->saveProject());
    // QPointer turns null if the designer is deleted, so QVERIFY(screen) below shows that saving
    // left it open.
    QPointer<TScreenForm> screen = openDesigner(form);
    TScreenElementItem *e = place(screen, QStringLiteral("TmTextXButton"), QPoint(0, 2));
    e->setCaption(QStringLiteral("NAME"));
    // QTRY polls until the designer's modified mark is set.
    QTRY_VERIFY(screen->isWindowModified());
    trigger("WriteReportMenu");
    const TProjectPage *page = form->project().findPage(QStringLiteral("ScreenPP1") + ProjectNames::PageSuffix);
    QVERIFY2(page->editor->lines().join(QLatin1Char('\n')).contains(QStringLiteral("read NAME")),
             qPrintable(page->editor->lines().join(QLatin1Char('\n'))));
    // Saved with its layout and code; the designer stays open, unmarked.
    QVERIFY(screen);
    QVERIFY(!screen->isWindowModified());
    QVERIFY(!form->isModified());
    const TProfileFile file(m_fixture->home().file(QStringLiteral("SAVE.krv")));
    // Count is read from the saved file, with 0 if the key is absent, and must be 1 for the single
    // element.
    QCOMPARE(file.readInteger(QStringLiteral("ScreenPP1CountFields"), QStringLiteral("Count"), 0), 1);
    // The generated "read NAME" line reaches the file on disk, not only the code page.
    QVERIFY(TestFiles::readFile(m_fixture->home().file(QStringLiteral("SAVE.krv"))).contains("read NAME"));
    QVERIFY(m_main->statusLabel()->text().startsWith(QStringLiteral("Saved ")));
}

void TstScreenForm::reopeningShowsTheSameElements()
{
    TProjectForm *form = newProject(QStringLiteral("AGAIN.krv"));
    QVERIFY(form->saveProject());
    TScreenForm *screen = openDesigner(form);
    place(screen, QStringLiteral("TmTextButton"), QPoint(4, 1))->setCaption(QStringLiteral("Name:"));
    place(screen, QStringLiteral("TmTextXButton"), QPoint(11, 1))->setCaption(QStringLiteral("NAME"));
    // With no handler queued, "Write changes ?" takes its default answer, OK.
    screen->close();
    QTRY_VERIFY(!form->designerOf(QStringLiteral("ScreenPP1")));
    screen = openDesigner(form);
    QVERIFY(screen);
    const QList<TScreenElementItem *> items = screen->elementItems();
    QCOMPARE(items.size(), 2);
    QCOMPARE(items[0]->name(), QStringLiteral("mText1"));
    QCOMPARE(items[0]->model()->Caption, QStringLiteral("Name:"));
    QCOMPARE(items[1]->model()->Caption, QStringLiteral("NAME"));
    QCOMPARE(items[1]->model()->Tag, 1);
    // Worked: cell (11,1) is (11*10, 1*18) = (110,18).
    QCOMPARE(items[1]->geometry().topLeft(), QPoint(110, 18));
    // The next element takes the next free name.
    QCOMPARE(place(screen, QStringLiteral("TmTextButton"), QPoint(1, 4))->name(), QStringLiteral("mText3"));
}

void TstScreenForm::closingTheProjectClosesItsDesignersFirst()
{
    TProjectForm *form = newProject(QStringLiteral("BOTH.krv"));
    QVERIFY(form->saveProject());
    TScreenForm *screen = openDesigner(form);
    place(screen, QStringLiteral("TmTextButton"), QPoint(0, 0))->setCaption(QStringLiteral("Bye"));
    // The QPointer watches the designer, which closing the project window must delete first.
    QPointer<TScreenForm> watch = screen;
    form->project().modified = false;
    qobject_cast<QMdiSubWindow *>(form->parentWidget())->close();
    QTRY_VERIFY(!watch);
    // "Write changes ?" was answered OK (its default); the project then saved the new function.
    QVERIFY(m_answers->messages().contains(QStringLiteral("Write changes ?")));
    // The project is opened again from disk, so "Bye" in its code page shows it was saved on
    // close.
    TProjectForm *again = m_main->openProjectWindow(m_fixture->home().file(QStringLiteral("BOTH.krv")), TOpenMode::Project);
    QVERIFY(again);
    const TProjectPage *page = again->project().findPage(QStringLiteral("ScreenPP1") + ProjectNames::PageSuffix);
    QVERIFY(page && page->editor->lines().join(QLatin1Char('\n')).contains(QStringLiteral("Bye")));
}

void TstScreenForm::deletedBoxLeavesNoLayoutBehind()
{
    TProjectForm *form = newProject(QStringLiteral("DEL.krv"));
    QVERIFY(form->saveProject());
    TScreenForm *screen = openDesigner(form);
    // The first designer is closed to give the box a stored layout before it is deleted.
    place(screen, QStringLiteral("TmTextButton"), QPoint(0, 0))->setCaption(QStringLiteral("Old"));
    screen->close();
    QTRY_VERIFY(!form->designerOf(QStringLiteral("ScreenPP1")));
    // Designed, then deleted with its designer open: the designer goes unasked.
    screen = openDesigner(form);
    QPointer<TScreenForm> watch = screen;
    // The queue is cleared so that seen() counts only the modals shown while the box is deleted.
    m_answers->clear();
    ProjectEdit::DeleteBox(form->project(), QStringLiteral("ScreenPP1"));
    // syncPages brings the form in line with the project edit, and the deleted box's designer then
    // closes.
    form->syncPages();
    QTRY_VERIFY(!watch);
    QVERIFY(m_answers->seen().isEmpty());
    // A new box takes the name and starts empty, before and after the save.
    ProjectEdit::CreateBox(form->project(), TBoxKind::Screen, 300, 40, Settings::program().keys, true);
    form->syncPages();
    screen = openDesigner(form);
    QVERIFY(screen->elementItems().isEmpty());
    screen->close();
    QTRY_VERIFY(!form->designerOf(QStringLiteral("ScreenPP1")));
    QVERIFY(form->saveProject());
    TmPage stored;
    // LoadScreenLayout reads the disk file, where the old element's sections must be gone.
    ScreenLayout::LoadScreenLayout(m_fixture->home().file(QStringLiteral("DEL.krv")), QStringLiteral("ScreenPP1"), stored);
    QCOMPARE(stored.count(), 0);
}

void TstScreenForm::objectListAndCommandRouting()
{
    TProjectForm *form = newProject(QStringLiteral("ROUTE.krv"));
    TScreenForm *screen = openDesigner(form);
    TScreenElementItem *a = place(screen, QStringLiteral("TmTextButton"), QPoint(0, 0));
    QVERIFY(screen->inspector()->setValueText(QStringLiteral("Caption"), QStringLiteral("Name:")));
    TScreenElementItem *b = place(screen, QStringLiteral("TmTextXButton"), QPoint(0, 2));
    QVERIFY(screen->inspector()->setValueText(QStringLiteral("Caption"), QStringLiteral("NAME")));
    QStringList rows;
    // The handler reads every row, picks the first one and presses Select.
    m_answers->push([&](QWidget *modal) {
        auto *d = qobject_cast<TObjListForm *>(modal);
        QVERIFY(d);
        for (int i = 0; i < d->list()->count(); ++i)
            rows << d->list()->item(i)->text();
        d->list()->setCurrentRow(0);
        d->selectButton()->click();
    });
    trigger("ViewObjectList1");
    // Each by its kind and text, the name beside them.
    QCOMPARE(rows, (QStringList{"Label \"Name:\" (mText1)", "Read Field \"NAME\" (mText2)"}));
    QCOMPARE(screen->stage()->selection(), QList<TDesignItem *>{a});
    Q_UNUSED(b);
    // Toggle puts design mode back on.
    screen->setDesignMode(false);
    // ToggleMenu reaches the active designer and turns its design mode back on.
    trigger("ToggleMenu");
    QVERIFY(screen->stage()->designMode());
    // The design surface's pop-up is the main window's design menu.
    QCOMPARE(screen->stage()->popupMenu(), m_main->popupMenuRaport());
    trigger("CloseWindowMenu");
    QTRY_VERIFY(!form->designerOf(QStringLiteral("ScreenPP1")));
}

void TstScreenForm::everyControlHasAnAccessibleName()
{
    TScreenForm *screen = openDesigner(newProject(QStringLiteral("A11Y.krv")));
    place(screen, QStringLiteral("TmTextButton"), QPoint(0, 0));
    QStringList unnamed;
    auto check = [&](QWidget *root) {
        for (QWidget *w : root->findChildren<QWidget *>()) {
            // Only buttons and line edits count as controls.
            const bool control = qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w);
            // A button's own text serves as its name when no accessible name is set.
            const QString name = w->accessibleName().isEmpty()
                                     ? (qobject_cast<QAbstractButton *>(w) ? qobject_cast<QAbstractButton *>(w)->text()
                                                                           : QString())
                                     : w->accessibleName();
            // Widgets hidden under root and Qt's internal ones, whose names start with qt_, are
            // skipped.
            if (control && w->isVisibleTo(root) && name.isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
                unnamed << QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(':') + w->objectName();
        }
    };
    check(screen);
    // The inspector and the text-screen palette bar are checked as well as the designer itself.
    check(screen->inspector());
    check(m_main->paletteBar(TMainFrame::TPalette::TextScreen));
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1String(", "))));
}

// Each element's cell shows its background, reversed where the attribute
// says so, whatever was painted before it.
void TstScreenForm::elementsPaintInTheirCells()
{
    TScreenForm *screen = openDesigner(newProject(QStringLiteral("PAINT.krv")));
    struct Case {
        QPoint cell;
        TColor back, fore;
        QString field;
        QColor shown;
    };
    // Attribute 7 reverses the third case's cell, so white on red shows red where the background
    // would be. Bold (1) in the first case leaves the colours as they are.
    const QList<Case> cases = {
        {{2, 1}, Colors::clBlue, Colors::clYellow, QStringLiteral("\\033[0;1"), QColor(0, 0, 255)},
        {{10, 1}, Colors::clGreen, Colors::clBlack, QStringLiteral("\\033[0"), QColor(0, 128, 0)},
        {{1, 3}, Colors::clWhite, Colors::clRed, QStringLiteral("\\033[0;7"), QColor(255, 0, 0)},
    };
    for (const Case &c : cases) {
        TScreenElementItem *e = place(screen, QStringLiteral("TmTextButton"), c.cell);
        QVERIFY(e);
        e->setCaption(QStringLiteral("...."));
        e->setColor(int(c.back));
        e->setFontColor(int(c.fore));
        e->setField(c.field);
    }
    screen->stage()->clearSelection();
    // The selection is cleared first so that no selection marks cover the sample points; grab
    // gives the viewport as shown.
    const QImage shot = screen->stage()->viewport()->grab().toImage();
    for (const Case &c : cases) {
        // Above the dots of the caption: the cell's background.
        const QPoint at = screen->stage()->mapFromScene(QPointF(c.cell.x() * 10 + 5, c.cell.y() * 18 + 3));
        QCOMPARE(shot.pixelColor(at), c.shown);
    }
    // A label prints its whole caption, whatever its stored width.
    TScreenElementItem *first = screen->elementItem(QStringLiteral("mText1"));
    first->setAutoSize(false);
    first->setWidth(10);
    const QImage narrow = screen->stage()->viewport()->grab().toImage();
    // Worked: scene x 55 is column 5, the fourth of the label's four cells (columns 2 to 5) and
    // past its 10-pixel stored width, yet it shows the blue background.
    QCOMPARE(narrow.pixelColor(screen->stage()->mapFromScene(QPointF(2 * 10 + 35, 18 + 3))), QColor(0, 0, 255));
}

// A wide character takes two cells as in the terminal; nothing is drawn
// past the page's last column.
void TstScreenForm::wideAndClippedLabelsPaintTheirCells()
{
    TScreenForm *screen = openDesigner(newProject(QStringLiteral("WIDE.krv")));
    TScreenElementItem *wide = place(screen, QStringLiteral("TmTextButton"), QPoint(1, 2));
    QVERIFY(wide);
    wide->setCaption(QStringLiteral("\u6f22\u5b57"));
    wide->setColor(int(Colors::clBlue));
    // Two wide characters take two cells each, which is four cells, or 40 pixels.
    QCOMPARE(wide->model()->Width, 40);
    TScreenElementItem *edge = place(screen, QStringLiteral("TmTextButton"), QPoint(77, 4));
    QVERIFY(edge);
    edge->setCaption(QStringLiteral("ABCDEFGH"));
    edge->setColor(int(Colors::clBlue));
    screen->stage()->clearSelection();
    // The whole page and a little beyond, whatever part of it the view shows.
    QImage shot(840, 120, QImage::Format_ARGB32);
    shot.fill(Qt::transparent);
    {
        QPainter painter(&shot);
        screen->stage()->scene()->render(&painter, QRectF(0, 0, 840, 120), QRectF(0, 0, 840, 120));
    }
    // Each sample is five pixels into a cell and two below its top.
    auto at = [&](int column, int row) { return shot.pixelColor(column * 10 + 5, row * 18 + 2); };
    const QColor blue(0, 0, 255);
    // Worked: the label starts at column 1, so its four cells are columns 1 to 4; column 4 is blue
    // and column 5 is not.
    QCOMPARE(at(4, 2), blue); // the second character's second cell
    QVERIFY(at(5, 2) != blue);
    // edge starts at column 77 with eight characters, which would reach column 84. Only columns 77
    // to 79 are painted, and x 805 in column 80 is not.
    QCOMPARE(at(79, 4), blue);
    QVERIFY(at(80, 4) != blue);
    screen->stage()->selectOne(edge);
    QCOMPARE(screen->inspector()->valueText(QStringLiteral("PageEdge")), QStringLiteral("runs past column 80"));
}

// The inspector refuses a read field's variable that is no shell name, says
// which field, and keeps the old one; the screen's switches reach its page.
void TstScreenForm::readNamesEdgesAndScreenSwitches()
{
    TScreenForm *screen = openDesigner(newProject(QStringLiteral("NAMES.krv")));
    TScreenElementItem *field = place(screen, QStringLiteral("TmTextXButton"), QPoint(1, 1));
    QVERIFY(field);
    TDsnInspector *inspector = screen->inspector();
    const QString before = field->model()->Caption;
    // A space, a hyphen and a leading digit each make the text something other than a shell
    // variable name.
    for (const QString &bad : {QStringLiteral("my var"), QStringLiteral("my-var"), QStringLiteral("1st")}) {
        QVERIFY(!inspector->setValueText(QStringLiteral("Caption"), bad));
        QCOMPARE(field->model()->Caption, before);
        // QTRY waits for the refusal message, and last() is the newest one.
        QTRY_VERIFY(!m_answers->messages().isEmpty());
        const QString message = m_answers->messages().last();
        QVERIFY2(message.contains(field->name()) && message.contains(bad), qPrintable(message));
    }
    QVERIFY(inspector->setValueText(QStringLiteral("Caption"), QStringLiteral("_my_var2")));
    QCOMPARE(field->model()->Caption, QStringLiteral("_my_var2"));
    // "_my_var2" placed at column 1 ends well inside the 80 columns.
    QCOMPARE(inspector->valueText(QStringLiteral("PageEdge")), QStringLiteral("fits"));

    TScreenElementItem *label = place(screen, QStringLiteral("TmTextButton"), QPoint(1, 3));
    QVERIFY(label);
    // New labels start with variable expansion off.
    QCOMPARE(inspector->valueText(QStringLiteral("ExpandVariables")), QStringLiteral("False"));
    QVERIFY(inspector->setValueText(QStringLiteral("ExpandVariables"), QStringLiteral("True")));
    QVERIFY(label->model()->expandVariables);
    // A label may hold any text.
    QVERIFY(inspector->setValueText(QStringLiteral("Caption"), QStringLiteral("my var $HOME")));

    // A new page starts with both switches on, shown as checked actions, and triggering each
    // action turns its switch off in the page model.
    QVERIFY(screen->page().clearScreen && screen->page().checkTerminalSize);
    QVERIFY(screen->clearScreenAction()->isChecked() && screen->checkSizeAction()->isChecked());
    screen->clearScreenAction()->trigger();
    screen->checkSizeAction()->trigger();
    QVERIFY(!screen->page().clearScreen && !screen->page().checkTerminalSize);
}

void TstScreenForm::designedScreenRunsInATerminal_data()
{
    QTest::addColumn<QString>("shell");
    QTest::newRow("dash") << "dash";
    QTest::newRow("bash") << "bash";
}

// Designed with the palette, the inspector and its dialogs, closed with
// "Write changes ?" OK, saved, exported by korvalen-cli and run in tmux.
void TstScreenForm::designedScreenRunsInATerminal()
{
    QFETCH(QString, shell);
    TProjectForm *form = newProject(QStringLiteral("RUN.krv"));
    QVERIFY(form->saveProject());
    TScreenForm *screen = openDesigner(form);
    TDsnInspector *inspector = screen->inspector();

    TScreenElementItem *name = place(screen, QStringLiteral("TmTextButton"), QPoint(2, 1));
    QVERIFY(inspector->setValueText(QStringLiteral("Caption"), QStringLiteral("Name:")));
    QVERIFY(inspector->setValueText(QStringLiteral("Color"), QStringLiteral("clBlue")));
    // Only Bold is ticked, so the field becomes the text "\033[0;1".
    m_answers->push([](QWidget *modal) {
        auto *d = qobject_cast<TFontAttributeDialog *>(modal);
        QVERIFY(d);
        d->bold()->click();
        d->accept();
    });
    QVERIFY(inspector->pressButton(QStringLiteral("Field")));
    // The font dialog is accepted unchanged.
    m_answers->push([](QWidget *modal) { qobject_cast<QDialog *>(modal)->accept(); });
    QVERIFY(inspector->pressButton(QStringLiteral("Font")));
    QComboBox *textColour = inspector->swatchesFor(QStringLiteral("FontColor"));
    QVERIFY(textColour);
    // Yellow text goes with the blue background set above.
    Q_EMIT textColour->activated(textColour->findText(QStringLiteral("Yellow")));
    QCOMPARE(name->model()->fontColor, Colors::clYellow);

    place(screen, QStringLiteral("TmTextXButton"), QPoint(9, 1));
    QVERIFY(inspector->setValueText(QStringLiteral("Caption"), QStringLiteral("NAME")));
    place(screen, QStringLiteral("TmTextButton"), QPoint(0, 3));
    QVERIFY(inspector->setValueText(QStringLiteral("Caption"), QStringLiteral("Bye")));

    // Closing writes the code into the project, and WriteReportMenu then saves it to disk, where
    // the exporter reads it.
    trigger("CloseWindowMenu"); // "Write changes ?" is answered OK
    QTRY_VERIFY(!form->designerOf(QStringLiteral("ScreenPP1")));
    QCOMPARE(m_main->activeChild(), form);
    // Only the saved file reaches the command line.
    trigger("WriteReportMenu");

    const QString out = m_fixture->home().file(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(out));
    QProcess cli;
    // KORVALEN_CLI is a build macro holding the exporter's path. export writes its files into out,
    // and ScreenPP1 is checked below.
    cli.start(QStringLiteral(KORVALEN_CLI),
              {QStringLiteral("export"), m_fixture->home().file(QStringLiteral("RUN.krv")), out});
    QVERIFY(cli.waitForFinished(30000));
    QVERIFY2(cli.exitCode() == 0, cli.readAllStandardError().constData());
    const QByteArray page = TestFiles::readFile(out + QStringLiteral("/ScreenPP1"));
    // Bold, blue background, yellow text.
    QVERIFY2(page.contains("\\033[0;1;44;33m"), page.constData());
    // run.sh sources the exported file, calls ScreenPP1 as a command, writes NAME to result.txt
    // and then execs sleep, so the shell stays alive while the screen is captured.
    QVERIFY(TestFiles::writeFile(out + QStringLiteral("/run.sh"),
                                 ". ./ScreenPP1\nScreenPP1\nprintf '%s\\n' \"$NAME\" > result.txt\nexec sleep 60\n"));
    TTmuxSession tmux;
    // Each shell from the data rows runs the script in the out directory.
    QVERIFY(tmux.start(shell + QStringLiteral(" run.sh"), out));
    QVERIFY(tmux.waitForText(QStringLiteral("Name:")));
    QVERIFY(tmux.sendKeys({QStringLiteral("alice"), QStringLiteral("Enter")}));
    // Waits up to 10 seconds for the typed name to reach the file.
    QTRY_COMPARE_WITH_TIMEOUT(TestFiles::readFile(out + QStringLiteral("/result.txt")), QByteArray("alice\n"), 10000);
    const QStringList lines = tmux.capture();
    const QString all = lines.join(QLatin1Char('\n'));
    // Worked: row 1 holds "Name:" from column 2, placed at cell (2,1), and the reply at column 9,
    // where the read field sits at cell (9,1).
    QVERIFY2(lines.value(1).mid(2, 5) == QLatin1String("Name:"), qPrintable(all));
    QVERIFY2(lines.value(1).mid(9, 5) == QLatin1String("alice"), qPrintable(all));
    QVERIFY2(lines.value(3).startsWith(QLatin1String("Bye")), qPrintable(all));
}

// F9 in the designer: the screen drawn by the real shell in the dock, the
// answer typed there, its value and no difference from the design shown;
// the project's page is not touched.
void TstScreenForm::previewRunsTheScreenInTheDock()
{
    TProjectForm *form = newProject(QStringLiteral("PREVIEW.krv"));
    TScreenForm *screen = openDesigner(form);
    TDsnInspector *inspector = screen->inspector();
    place(screen, QStringLiteral("TmTextButton"), QPoint(2, 1));
    QVERIFY(inspector->setValueText(QStringLiteral("Caption"), QStringLiteral("Name:")));
    QVERIFY(inspector->setValueText(QStringLiteral("Color"), QStringLiteral("clBlue")));
    place(screen, QStringLiteral("TmTextXButton"), QPoint(9, 1));
    QVERIFY(inspector->setValueText(QStringLiteral("Caption"), QStringLiteral("NAME")));
    // The code page's lines are kept so the end of the test can show that the preview leaves them
    // untouched.
    const QStringList pageBefore = form->project().findPage(QStringLiteral("ScreenPP1Tab"))->editor->lines();

    // F9 belongs to the preview while a designer is active.
    auto *preview = m_main->findChild<QAction *>(QStringLiteral("PreviewScreenMenu"));
    QVERIFY(preview && preview->isEnabled());
    QCOMPARE(preview->shortcut(), QKeySequence(Qt::Key_F9));
    // GenerateTextMenu has no shortcut, so F9 reaches only the preview.
    QCOMPARE(m_main->findChild<QAction *>(QStringLiteral("GenerateTextMenu"))->shortcut(), QKeySequence());
    trigger("PreviewScreenMenu");
    TTerminalDock *dock = m_main->findChild<TTerminalDock *>();
    QVERIFY(dock);
    QVERIFY(dock->isVisible());
    QCOMPARE(dock->windowTitle(), QStringLiteral("Terminal Preview"));
    TTerminalSession *session = dock->session();
    QVERIFY(session);
    // The session's terminal is as wide as the designed page.
    QCOMPARE(session->screen()->columns(), screen->page().columns);
    QVERIFY(session->waitForText(QStringLiteral("Name:"), 10000));
    QCOMPARE(session->screen()->rowText(1).mid(2, 5), QStringLiteral("Name:"));
    // Background index 4 is blue in the ANSI palette, from clBlue on the label at row 1, column 2.
    QCOMPARE(session->screen()->cell(1, 2).backgroundIndex, 4);
    QTest::keyClicks(dock->view(), QStringLiteral("alice"));
    QTest::keyClick(dock->view(), Qt::Key_Return);
    QVERIFY(session->waitForFinished(10000));
    // The result line reports the exit status and the value the read field stored.
    QTRY_VERIFY(dock->resultText().startsWith(QStringLiteral("status 0; NAME=alice")));
    QVERIFY2(dock->differences().isEmpty(), qPrintable(dock->differences().value(0).describe()));
    QCOMPARE(dock->view()->statusText(), QStringLiteral("[exited with status 0]"));
    QCOMPARE(form->project().findPage(QStringLiteral("ScreenPP1Tab"))->editor->lines(), pageBefore);

    // Moved in the designer: the next preview marks where it differs.
    QVERIFY(inspector->setValueText(QStringLiteral("Caption"), QStringLiteral("NAME")));
    trigger("PreviewScreenMenu");
    session = dock->session();
    QVERIFY(session->waitForText(QStringLiteral("Name:"), 10000));
    // Worked: the label moves 10 pixels, one column, after the screen has drawn, so once the run
    // finishes the comparison with the design finds cells that differ and marks them in the view.
    screen->page().texts().front()->Left += 10;
    QTest::keyClick(dock->view(), Qt::Key_Return);
    QVERIFY(session->waitForFinished(10000));
    QTRY_VERIFY(!dock->differences().isEmpty());
    QVERIFY(!dock->view()->markedCells().isEmpty());
}

// QTEST_MAIN provides main() and runs every private slot in turn; the moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TstScreenForm)
#include "tst_screenform.moc"
