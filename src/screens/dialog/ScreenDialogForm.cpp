/*
 * Designs one box's page of dialog widgets on a design stage. The constructor registers a factory
 * per dialog kind, sets the cell grid and the inspector rows, and wires stage, inspector, project
 * and page signals to the handlers below. Loaded widgets get an item through addWidgetItem, while
 * widgets the stage creates or pastes are adopted instead; either way each ends bound to the page,
 * drawn for the current program and kept on the page. The page background is a cached picture of
 * the screen behind the widgets, keyed on page size and the shown back title. storeLayout and
 * writeScreenCode hand the page to DialogLayout and DialogCode.
 */
#include "ScreenDialogForm.h"

#include "DialogCode.h"
#include "CellPainter.h"
#include "DialogCells.h"
#include "WhiptailCells.h"
#include "DialogItems.h"
#include "DialogKind.h"
#include "DialogLayout.h"
#include "DialogOption.h"
#include "DialogPalette.h"
#include "DialogWidget.h"
#include "DialogWidgetItem.h"
#include "DsnClassRegistry.h"
#include "DsnInspector.h"
#include "DsnSwitch.h"
#include "KrvError.h"
#include "MainFrame.h"
#include "Messages.h"
#include "ProfileFile.h"
#include "ProjectWindow.h"
#include "ScreenGeometry.h"
#include "ScreenPageItem.h"
#include "TerminalScreen.h"
#include "Settings.h"
#include "TextEditDialog.h"

#include <QFileDialog>
#include <QFontDialog>

namespace {

// Places, moves and sizes go by whole cells, as in the text screen designer.
const QSize kStep(ScreenGeometry::ColumnWidth, ScreenGeometry::RowHeight);
// Pixel size given to a newly placed widget in DsnStagePControlCreate; a gauge gets the shorter
// box, and either may grow to the kind's default height.
const QSize kNewWidget(291, 261);
const QSize kNewGauge(291, 171);

TDialogWidgetItem *widgetOf(TDesignItem *object)
{
    // Null for any other object, such as the page item, which lets the handlers below ignore it.
    return qobject_cast<TDialogWidgetItem *>(object);
}

// The options table's rows go after the titles; action lines open an editor.
QList<TDsnPropertyRow> optionRows(QList<TDsnPropertyRow> rows)
{
    // One row per option: property and caption are both the key, and only Lines options get the
    // flag set, like the editor rows in the constructor.
    QList<TDsnPropertyRow> options;
    int count = 0;
    const TDialogOptionInfo *table = DialogOption::all(&count);
    for (int i = 0; i < count; ++i) {
        const QString key = QLatin1String(table[i].key);
        options.append({key, key, table[i].type == TDialogOptionType::Lines});
    }
    // The options go in table order right after the first Title row, so [Title, FunctionName] with
    // options A, B becomes [Title, A, B, FunctionName]; with no Title row no option row is added.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows[i].property == QLatin1String("Title")) {
            for (qsizetype j = 0; j < options.size(); ++j)
                rows.insert(i + 1 + j, options[j]);
            break;
        }
    }
    return rows;
}

// Each kind's class name maps to a factory that makes an item of that kind; kind is captured by
// value so each factory keeps its own.
void registerClasses()
{
    int count = 0;
    const TDialogKindInfo *kinds = DialogKind::all(&count);
    for (int i = 0; i < count; ++i) {
        const TDialogKind kind = kinds[i].kind;
        TDsnClassRegistry::instance().registerClass(kinds[i].className, [kind] { return new TDialogWidgetItem(kind); });
    }
}

} // namespace

TScreenDialogForm::TScreenDialogForm(TProjectForm *projectWindow, TMainFrame *mainFrame, const QString &boxName,
                                     QWidget *parent)
    : TScreenWindow(projectWindow, mainFrame, boxName, parent)
    , m_palette(std::make_unique<TDialogPalette>(mainFrame))
{
    setObjectName(QStringLiteral("TScreenDialogForm"));
    setWindowTitle(Caption);
    move(252, 120);
    resize(542, 484);
    registerClasses();

    TDsnStage *s = stage();
    s->setGrid(kStep);
    s->setRubberBandPen(QPen(Qt::gray, 2));
    // A crowded page of boxes drags from a still picture of what lies below.
    s->setStillLayerOnDrag(true);
    inspector()->setProperties(terminalRows(optionRows({
        {QStringLiteral("Caption"), QStringLiteral("Text"), false},
        {QStringLiteral("Color"), QStringLiteral("Color"), true},
        {QStringLiteral("Top"), QStringLiteral("Top"), false},
        {QStringLiteral("Left"), QStringLiteral("Left"), false},
        {QStringLiteral("Width"), QStringLiteral("Width"), false},
        {QStringLiteral("Height"), QStringLiteral("Height"), false},
        {QStringLiteral("Font"), QStringLiteral("Font"), true},
        {QStringLiteral("DialogText"), QStringLiteral("DialogText"), true},
        {QStringLiteral("Items"), QStringLiteral("Items"), true},
        {QStringLiteral("Fields"), QStringLiteral("Fields"), true},
        {QStringLiteral("FileText"), QStringLiteral("FileText"), true},
        {QStringLiteral("IniText"), QStringLiteral("IniText"), false},
        {QStringLiteral("MainTitle"), QStringLiteral("MainTitle"), false},
        {QStringLiteral("Title"), QStringLiteral("Title"), false},
        {QStringLiteral("FunctionName"), QStringLiteral("FunctionName"), false},
        {QStringLiteral("PageEdge"), QStringLiteral("Page Edge"), false},
    })));
    inspector()->setColumnWidths(80, 100);
    attachRegister(m_palette.get());

    connect(s, &TDsnStage::controlCreated, this, &TScreenDialogForm::DsnStagePControlCreate);
    connect(s, &TDsnStage::controlPasted, this, &TScreenDialogForm::DsnStagePControlPasted);
    connect(s, &TDsnStage::coverDblClick, this, &TScreenDialogForm::DsnStagePCoverDblClick);
    connect(inspector(), &TDsnInspector::buttonClicked, this, &TScreenDialogForm::DsnInspector1BtnClick);
    // The page draws the screen picture under the widgets; the lambda holds this, which is why the
    // destructor clears it.
    pageItem()->setBackground([this](QPainter *painter, const QRect &exposed) { paintScreen(painter, exposed); });
    // Selection changes and widget edits can both change which back title the screen shows, so
    // both go to screenChanged.
    connect(s, &TDsnStage::selectionChanged, this, &TScreenDialogForm::screenChanged);
    connect(s, &TDsnStage::objectChanged, this, &TScreenDialogForm::screenChanged);
    // Without a project window the program stays the default and nothing follows project changes.
    if (projectWindow)
        connect(projectWindow, &TProjectForm::dialogProgramChanged, this, &TScreenDialogForm::followProgram);
    // whiptail centres its boxes on the screen: they follow the page's size.
    connect(pageItem(), &TDesignItem::geometryChanged, this, [this] {
        for (TDialogWidgetItem *w : widgetItems())
            w->followPage();
    });
}

// An exactly-one selection counts only when it is a widget whose kind generates code; otherwise
// the first such widget in page order wins, so two selected widgets fall back to page order. Null
// when no widget generates code.
const TLinDialog *TScreenDialogForm::shownWidget() const
{
    const QList<TDesignItem *> &selected = stage()->selection();
    if (selected.size() == 1) {
        if (const auto *item = widgetOf(selected.first()); item && DialogKind::generatesCode(item->model()->kind()))
            return item->model();
    }
    for (const TLinDialog *w : page().widgets()) {
        if (DialogKind::generatesCode(w->kind()))
            return w;
    }
    return nullptr;
}

QString TScreenDialogForm::shownBackTitle() const
{
    const TLinDialog *w = shownWidget();
    // Empty when no widget is shown.
    return w ? w->MainTitle : QString();
}

TDialogProgram TScreenDialogForm::program() const
{
    // DialogProgram::Default when the form has no project window.
    return projectWindow() ? DialogProgram::ofProject(projectWindow()->project()) : DialogProgram::Default;
}

QList<ScreenMatch::TDifference> TScreenDialogForm::designDifferences(const TTerminalScreen &screen) const
{
    const TLinDialog *w = shownWidget();
    // No shown widget means no differences are reported.
    if (!w)
        return {};
    // The shown widget is drawn into a grid the size of the captured screen with the current
    // program's cell drawer, then compared against that screen under the widget's name.
    const TCellGrid designed = program() == TDialogProgram::Whiptail
                                   ? WhiptailCells::draw(*w, screen.columns(), screen.rows())
                                   : DialogCells::draw(*w, screen.columns(), screen.rows());
    return ScreenMatch::compare(designed, screen, w->Name);
}

void TScreenDialogForm::screenChanged()
{
    // Only a new back title repaints the page, and only its two rows: a
    // drag changes the widget on every move.
    const QString title = shownBackTitle();
    if (title == m_shownTitle)
        return;
    m_shownTitle = title;
    // The rectangle is the page's full pixel width by two rows from the top; for example 80
    // columns give 80 × ColumnWidth pixels across.
    pageItem()->update(QRectF(0, 0, page().columns * ScreenGeometry::ColumnWidth, 2 * ScreenGeometry::RowHeight));
}

void TScreenDialogForm::followProgram()
{
    const TDialogProgram p = program();
    for (TDialogWidgetItem *w : widgetItems())
        w->setProgram(p);
    // A null picture makes the next paintScreen rebuild it in the new program's colours.
    m_screenLook = QImage();
    pageItem()->update();
    // Refreshed so the inspector reflects the widgets' new state.
    inspector()->refresh();
}

void TScreenDialogForm::paintScreen(QPainter *painter, const QRect &exposed)
{
    const QString title = shownBackTitle();
    const QSize cells(page().columns, page().rows);
    const QSize pixels(cells.width() * ScreenGeometry::ColumnWidth, cells.height() * ScreenGeometry::RowHeight);
    // The cached picture is rebuilt only when missing, when the page's pixel size differs from it,
    // or when the back title changed; otherwise it is reused as is.
    if (m_screenLook.isNull() || m_screenLook.size() != pixels || title != m_screenTitle) {
        TCellGrid grid(cells.width(), cells.height());
        if (program() == TDialogProgram::Whiptail)
            WhiptailCells::drawScreen(grid, title);
        else
            DialogCells::drawScreen(grid, title);
        // Painted once over all cells; only the exposed part is copied below.
        m_screenLook = TDialogWidgetItem::cellPainter().paintGrid(grid, QRect(QPoint(0, 0), cells));
        m_screenTitle = title;
    }
    // Image and page share their origin, so the exposed rectangle serves as both the target corner
    // and the source rectangle.
    painter->drawImage(exposed.topLeft(), m_screenLook, exposed);
}

TScreenDialogForm::~TScreenDialogForm()
{
    // The base tears the stage and page down after this part is gone: they
    // must not call back into it.
    disconnect(stage(), nullptr, this, nullptr);
    disconnect(pageItem(), nullptr, this, nullptr);
    // The background lambda captures this; clearing it keeps the page from painting through a
    // destroyed form.
    pageItem()->setBackground({});
}

TScreenDialogForm *TScreenDialogForm::OpenDialogScreen(const QString &boxName, TProjectForm *projectWindow,
                                                       TMainFrame *mainFrame)
{
    // Created without a parent, then filled from the stored layout before takeBoxCaption runs.
    auto *form = new TScreenDialogForm(projectWindow, mainFrame, boxName);
    form->loadLayout();
    form->takeBoxCaption();
    return form;
}

void TScreenDialogForm::loadLayout()
{
    // The reader returns the problem text, empty when reading succeeded; defaults is passed
    // straight on to ReadDialogLayout.
    loadPage([this](const TProfileFile &file, bool defaults) {
        // An error ends the reading: what was read is shown.
        QString problem;
        try {
            DialogLayout::ReadDialogLayout(file, boxName(), page(), defaults);
        } catch (const TKrvError &e) {
            problem = e.message();
        }
        // Outside the try, so widgets read before an error still get items on the stage.
        for (TLinDialog *w : page().widgets())
            addWidgetItem(w);
        return problem;
    });
}

TDialogWidgetItem *TScreenDialogForm::addWidgetItem(TLinDialog *widget)
{
    // The item wraps the already loaded model, whereas adopt binds an item the stage made itself
    // to the page.
    auto *item = new TDialogWidgetItem(widget);
    item->setProgram(program());
    stage()->addObject(item, pageItem());
    keepOnPage(item, widget);
    return item;
}

void TScreenDialogForm::adopt(TDialogWidgetItem *item)
{
    // Binding to the page comes first, then the program's look, then keeping it on the page: the
    // same end state addWidgetItem gives a loaded widget.
    item->bind(page());
    item->setProgram(program());
    keepOnPage(item, item->model());
}

TDialogWidgetItem *TScreenDialogForm::widgetItem(const QString &name) const
{
    // Null unless the object found by that name is a dialog widget item.
    return widgetOf(stage()->findObject(name));
}

QList<TDialogWidgetItem *> TScreenDialogForm::widgetItems() const
{
    QList<TDialogWidgetItem *> out;
    // In the stage's object order; the page item and other objects are skipped.
    for (TDesignItem *o : stage()->objects()) {
        if (TDialogWidgetItem *w = widgetOf(o))
            out << w;
    }
    return out;
}

// ---- stage events ----------------------------------------------------------

void TScreenDialogForm::DsnStagePControlCreate(TDesignItem *object)
{
    TDialogWidgetItem *item = widgetOf(object);
    // Objects other than dialog widgets are left as the stage made them.
    if (!item)
        return;
    adopt(item);
    // A new widget's back title is its own name, as its caption is.
    item->setMainTitle(item->name());
    // Only the size changes and the drop position stays: a gauge gets 291 × 171 unless its default
    // height is larger, and a calendar widens to 403 and takes the larger of 261 and its default
    // height.
    QRect g = item->geometry();
    const TDialogKind kind = item->model()->kind();
    // A calendar's month and year fields and its grid of days need more room.
    g.setSize((kind == TDialogKind::Gauge ? kNewGauge : kNewWidget)
                  .expandedTo(QSize(kind == TDialogKind::Calendar ? 403 : 0, item->model()->info().defaultHeight)));
    item->setGeometry(g);
    // The new widget alone is selected.
    stage()->selectOne(item);
}

void TScreenDialogForm::DsnStagePControlPasted(TDesignItem *object)
{
    // A pasted widget keeps its copied geometry and titles; it is only adopted.
    if (TDialogWidgetItem *item = widgetOf(object))
        adopt(item);
}

void TScreenDialogForm::DsnStagePCoverDblClick(TDesignItem *object)
{
    // The design switch goes on before any editor opens, whatever was double-clicked; objects that
    // are neither a widget nor the page only switch it on.
    designSwitch()->switchOn();
    if (TDialogWidgetItem *item = widgetOf(object))
        editItems(item);
    else if (object == pageItem())
        editScreenSize();
}

bool TScreenDialogForm::editItems(TDialogWidgetItem *item)
{
    // Kinds without an item list give a negative kind and return false with no dialog shown.
    const int kind = DialogItems::itemKindOf(*item->model());
    // The stored properties are taken before editing so noteEdited can record the step with its
    // before and after.
    const TDesignItem::PropertyList before = item->storedProperties();
    if (kind < 0 || !DialogItems::EditDialogItems(*item->model(), kind, this))
        return false;
    item->modelEdited();
    noteEdited(item, before, QStringLiteral("Edit Items of"));
    return true;
}

bool TScreenDialogForm::editDialogText(TDialogWidgetItem *item, QStringList *lines)
{
    TBefAfForm dialog(this);
    dialog.setWindowTitle(QStringLiteral("Text"));
    dialog.appendLines(item->dialogText());
    // On Cancel *lines is left untouched.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *lines = dialog.lines();
    return true;
}

void TScreenDialogForm::DsnInspector1BtnClick(const QList<TDesignItem *> &selection, const QString &property,
                                              QVariant *value)
{
    // Only the first selected widget is edited; a non-widget first object ends the handler.
    TDialogWidgetItem *first = selection.isEmpty() ? nullptr : widgetOf(selection.first());
    if (!first)
        return;
    if (property == QLatin1String("Font")) {
        bool ok = false;
        const QFont font = QFontDialog::getFont(&ok, first->font(), this);
        // value is written only on OK, here and in the branches below, so Cancel leaves the
        // property as it was.
        if (ok)
            *value = font;
    } else if (property == QLatin1String("DialogText")) {
        QStringList lines;
        if (editDialogText(first, &lines))
            *value = lines;
    } else if (const TDialogOptionInfo *o = DialogOption::fromKey(property);
               o && o->type == TDialogOptionType::Lines) {
        TBefAfForm dialog(this);
        dialog.setWindowTitle(property);
        dialog.appendLines(value->toStringList());
        if (dialog.exec() == QDialog::Accepted)
            *value = dialog.lines();
    } else if (property == QLatin1String("Items") || property == QLatin1String("Fields")) {
        // Items and Fields are edited in place and recorded by editItems; value is not set.
        editItems(first);
    } else if (property == QLatin1String("FileText")) {
        // Without a file a text box makes dialog refuse to start.
        const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Text Box File"), first->fileText());
        if (!file.isEmpty())
            *value = file;
    }
}

// ---- commands and closing ---------------------------------------------------

void TScreenDialogForm::viewObjectList()
{
    QList<TListedObject> objects;
    for (TDialogWidgetItem *w : widgetItems()) {
        // The box's title is what a user sees of it; untitled, its first line.
        const QString text = w->title().isEmpty() ? w->dialogText().value(0) : w->title();
        objects << TListedObject{w, w->model()->info().word, text};
    }
    showObjectList(objects);
}

bool TScreenDialogForm::writeScreenCode()
{
    return WriteDialogSource();
}

bool TScreenDialogForm::WriteDialogSource()
{
    // The base's writeSource runs DialogCode's writer; writeScreenCode takes the same path.
    return writeSource(&DialogCode::WriteDialogSource);
}

void TScreenDialogForm::storeLayout(TProfileFile &file) const
{
    // Stored under the box's name, the same name loadLayout reads by.
    DialogLayout::SaveDialogLayout(file, boxName(), page());
}

QString TScreenDialogForm::previewWidget() const
{
    // One widget selected: its function; otherwise every widget's.
    const QList<TDesignItem *> &selected = stage()->selection();
    if (selected.size() != 1)
        return QString();
    // Unlike shownWidget, any selected widget counts whether or not its kind generates code; an
    // item without a model also gives an empty string.
    auto *item = dynamic_cast<TDialogWidgetItem *>(selected.first());
    return item && item->model() ? item->model()->Name : QString();
}
