/*
 * Designer window for one Screen box's text page. The constructor loads the code table, builds the
 * toolbar and inspector rows and connects the stage's signals; OpenScreen() then reads the stored
 * layout. Elements reach the stage in two ways. When a layout is read, the page already holds each
 * TmText and addElementItem() wraps it. When an element is created or pasted, the new item carries
 * its own TmText and adopt() hands it to the page. Both paths point the item at m_codes. Toolbar
 * switches write straight into page(), and storeLayout() and WriteScreenSource() pass page() to
 * the layout and code writers.
 */
#include "ScreenForm.h"

#include "DsnClassRegistry.h"
#include "DsnInspector.h"
#include "DsnSwitch.h"
#include "FontAttributeDialog.h"
#include "KrvError.h"
#include "MainFrame.h"
#include "Messages.h"
#include "ProfileFile.h"
#include "ProjectWindow.h"
#include "ScreenCode.h"
#include "ScreenElement.h"
#include "ScreenElementItem.h"
#include "ScreenGeometry.h"
#include "ScreenLayout.h"
#include "ScreenPageItem.h"
#include "ScreenPalette.h"
#include "Settings.h"
#include "TextEditDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QFontDialog>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

TScreenElementItem *elementOf(TDesignItem *object)
{
    return qobject_cast<TScreenElementItem *>(object);
}

// One terminal cell in pixels; it sets the snap grid and the height of a new element.
const QSize kCell(ScreenGeometry::ColumnWidth, ScreenGeometry::RowHeight);

} // namespace

TScreenForm::TScreenForm(TProjectForm *projectWindow, TMainFrame *mainFrame, const QString &boxName, QWidget *parent)
    : TScreenWindow(projectWindow, mainFrame, boxName, parent)
    , m_palette(std::make_unique<TScreenPalette>(mainFrame))
{
    setObjectName(QStringLiteral("TScreenForm"));
    setWindowTitle(Caption);
    resize(600, 420);
    // The stage builds a fresh, unbound item from this factory for each element it creates or
    // pastes under the TmText class name.
    TDsnClassRegistry::instance().registerClass(TmText::ClassName, [] { return new TScreenElementItem; });
    try {
        // If loading fails with TKrvError, m_codes keeps its default-constructed table.
        m_codes = TAnsiCodes::load();
    } catch (const TKrvError &) {
        // The page then shows attributes by the default table.
    }
    // The actions must exist before loadLayout(), which sets their checked state from the page it
    // reads.
    createToolBar();

    TDsnStage *s = stage();
    s->setGrid(kCell);
    s->setRubberBandPen(QPen(Qt::lightGray, 1, Qt::DotLine));
    inspector()->setProperties(terminalRows({
        {QStringLiteral("Caption"), QStringLiteral("Text"), false},
        {QStringLiteral("Color"), QStringLiteral("Background Color"), true},
        {QStringLiteral("Top"), QStringLiteral("Top"), false},
        {QStringLiteral("Left"), QStringLiteral("Left"), false},
        {QStringLiteral("Width"), QStringLiteral("Width"), false},
        {QStringLiteral("Height"), QStringLiteral("Height"), false},
        {QStringLiteral("Font"), QStringLiteral("Font"), true},
        {QStringLiteral("FontColor"), QStringLiteral("Text Color"), false},
        {QStringLiteral("Field"), QStringLiteral("Text Attribute"), true},
        {QStringLiteral("AnsiColors"), QStringLiteral("ANSI Colours"), false},
        {QStringLiteral("ExpandVariables"), QStringLiteral("Expand Variables"), false},
        {QStringLiteral("PageEdge"), QStringLiteral("Page Edge"), false},
    }));
    inspector()->setColumnWidths(80, 100);
    attachRegister(m_palette.get());

    connect(s, &TDsnStage::controlCreated, this, &TScreenForm::DsnStagePControlCreate);
    connect(s, &TDsnStage::controlPasted, this, &TScreenForm::DsnStagePControlPasted);
    connect(s, &TDsnStage::moveQuery, this, &TScreenForm::DsnStagePMoveQuery);
    connect(s, &TDsnStage::coverDblClick, this, &TScreenForm::DsnStagePCoverDblClick);
    connect(inspector(), &TDsnInspector::buttonClicked, this, &TScreenForm::DsnInspector1BtnClick);
    connect(inspector(), &TDsnInspector::refused, this, [this](const QString &reason) { Messages::show(this, reason); });
}

TScreenForm::~TScreenForm() = default;

void TScreenForm::createToolBar()
{
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ScreenToolBar"));
    bar->setAccessibleName(QStringLiteral("Screen tools"));
    m_gridAction = bar->addAction(QStringLiteral("Cell Grid"));
    m_gridAction->setObjectName(QStringLiteral("CellGrid"));
    m_gridAction->setCheckable(true);
    m_gridAction->setChecked(true);
    m_gridAction->setToolTip(QStringLiteral("Show the terminal's cells"));
    // The grid's visibility belongs to the page item; placement snapping is controlled separately
    // by the next action.
    connect(m_gridAction, &QAction::toggled, this, [this](bool on) { pageItem()->setGridVisible(on); });
    m_snapAction = bar->addAction(QStringLiteral("Snap to Cells"));
    m_snapAction->setObjectName(QStringLiteral("SnapToCells"));
    m_snapAction->setCheckable(true);
    m_snapAction->setChecked(true);
    m_snapAction->setToolTip(QStringLiteral("Place, move and size by whole cells"));
    // A 1 × 1 grid lets placing and sizing go pixel by pixel.
    connect(m_snapAction, &QAction::toggled, this, [this](bool on) { stage()->setGrid(on ? kCell : QSize(1, 1)); });
    // The screen's own switches, stored with its layout.
    m_clearAction = bar->addAction(QStringLiteral("Clear Screen"));
    m_clearAction->setObjectName(QStringLiteral("ClearScreen"));
    m_clearAction->setCheckable(true);
    // This reflects the page as constructed; loadLayout() syncs the action again after reading.
    m_clearAction->setChecked(page().clearScreen);
    m_clearAction->setToolTip(QStringLiteral("Clear the terminal and draw from its top-left corner"));
    connect(m_clearAction, &QAction::toggled, this, [this](bool on) { page().clearScreen = on; });
    m_sizeAction = bar->addAction(QStringLiteral("Check Terminal Size"));
    m_sizeAction->setObjectName(QStringLiteral("CheckTerminalSize"));
    m_sizeAction->setCheckable(true);
    m_sizeAction->setChecked(page().checkTerminalSize);
    m_sizeAction->setToolTip(QStringLiteral("Draw nothing in a terminal smaller than the page, and say so"));
    connect(m_sizeAction, &QAction::toggled, this, [this](bool on) { page().checkTerminalSize = on; });
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, bar);
}

TScreenForm *TScreenForm::OpenScreen(const QString &boxName, TProjectForm *projectWindow, TMainFrame *mainFrame)
{
    // The layout is read after construction, so the toolbar actions it updates already exist.
    auto *form = new TScreenForm(projectWindow, mainFrame, boxName);
    form->loadLayout();
    form->takeBoxCaption();
    return form;
}

void TScreenForm::loadLayout()
{
    loadPage([this](const TProfileFile &file, bool defaults) {
        // An error ends the reading: what was read is shown.
        QString problem;
        try {
            // Whether this read is the defaults is passed through unchanged to the layout reader.
            ScreenLayout::ReadScreenLayout(file, boxName(), page(), defaults);
        } catch (const TKrvError &e) {
            problem = e.message();
        }
        // Items are made for every element the page holds after the read, including those read
        // before an error.
        for (TmText *t : page().texts())
            addElementItem(t);
        // setChecked() emits toggled, which writes the same value back into the page.
        m_clearAction->setChecked(page().clearScreen);
        m_sizeAction->setChecked(page().checkTerminalSize);
        // An empty string tells loadPage() that nothing went wrong.
        return problem;
    });
}

TScreenElementItem *TScreenForm::addElementItem(TmText *element)
{
    auto *item = new TScreenElementItem(element);
    // The item gets the page item as parent first, because pageColumns() reads its parent when the
    // item paints.
    stage()->addObject(item, pageItem());
    // The item keeps this pointer, so m_codes, a member of the form, must stay in place for as
    // long as its items paint.
    item->setAnsiCodes(&m_codes);
    keepOnPage(item, element);
    return item;
}

void TScreenForm::adopt(TScreenElementItem *item)
{
    // bind() does nothing for an item that is already bound, so model() is the page's element in
    // both cases.
    item->bind(page());
    item->setAnsiCodes(&m_codes);
    keepOnPage(item, item->model());
}

TScreenElementItem *TScreenForm::elementItem(const QString &name) const
{
    return elementOf(stage()->findObject(name));
}

QList<TScreenElementItem *> TScreenForm::elementItems() const
{
    QList<TScreenElementItem *> out;
    for (TDesignItem *o : stage()->objects()) {
        if (TScreenElementItem *e = elementOf(o))
            out << e;
    }
    return out;
}

void TScreenForm::windowActivated()
{
    TScreenWindow::windowActivated();
}

// ---- stage events ----------------------------------------------------------

void TScreenForm::DsnStagePControlCreate(TDesignItem *object)
{
    // Objects that are not screen elements are left as the stage made them.
    TScreenElementItem *item = elementOf(object);
    if (!item)
        return;
    // Adopt comes first, so the setup below works on the element the page now holds.
    adopt(item);
    // Height one row, sized to its text, attribute "\033[0"; read fields green.
    item->model()->initNewElement();
    item->setHeight(kCell.height());
    // With auto-size on, fitToCaption() sets the width from the caption and the height to one row.
    item->setAutoSize(true);
    // setAutoSize() sends no change notice, so the new element's state is announced explicitly
    // here.
    item->notifyChanged();
    stage()->selectOne(item);
}

void TScreenForm::DsnStagePControlPasted(TDesignItem *object)
{
    if (TScreenElementItem *item = elementOf(object))
        adopt(item);
}

void TScreenForm::DsnStagePMoveQuery(TDesignItem *object, bool *allow)
{
    *allow = object && object != pageItem();
}

void TScreenForm::DsnStagePCoverDblClick(TDesignItem *object)
{
    designSwitch()->switchOn();
    if (TScreenElementItem *item = elementOf(object))
        editElementText(item);
    else if (object == pageItem())
        editScreenSize();
}

void TScreenForm::editElementText(TScreenElementItem *item)
{
    TmText *e = item->model();
    const TKeyWords &keys = Settings::program().keys;
    // PrintCode is rebuilt from the element with the program's key words before its lines are
    // shown.
    e->fillPrintCode(keys);
    TBefAfForm dialog(this);
    dialog.setWindowTitle(QStringLiteral("Text"));
    // The own line tells the caption: the caption is what the line prints or reads into.
    // A read field keeps its variable while the line names no shell variable.
    QString refused;
    // Each time the element's own line changes, the caption is recomputed from it. refused holds
    // the result for the latest line only.
    dialog.setCaptionFollower([item, &keys, &refused](void *element, const QString &line) {
        auto *text = static_cast<TmText *>(element);
        const QString caption = text->captionFromCodeLine(line, keys);
        refused = item->refusal(QStringLiteral("Caption"), caption);
        // A refused line leaves the caption as it was while the dialog stays open.
        if (refused.isEmpty())
            item->setCaption(caption);
    });
    QStringList own;
    QList<TEditObjectPtr> tags;
    for (int i = 0; i < e->PrintCode.count(); ++i) {
        own << e->PrintCode.line(i);
        tags << e->PrintCode.tag(i);
    }
    dialog.appendLines(e->BeforePrint, {}, true, 1);
    dialog.appendLines(own, tags, true, 2);
    dialog.appendLines(e->AfterPrint);
    // The caption follows the dialog while it is open: the step starts here.
    const TDesignItem::PropertyList before = item->storedProperties();
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (accepted) {
        item->setBeforePrint(dialog.beforeText());
        item->setAfterPrint(dialog.afterText());
    }
    // This runs even when the dialog is cancelled, since the caption may already have followed the
    // dialog by then.
    noteEdited(item, before, QStringLiteral("Edit Text of"));
    if (accepted && !refused.isEmpty())
        Messages::show(this, refused);
}

void TScreenForm::DsnInspector1BtnClick(const QList<TDesignItem *> &selection, const QString &property, QVariant *value)
{
    // Only the first selected item's value seeds the dialog; whatever comes back is written
    // through value.
    if (selection.isEmpty())
        return;
    if (property == QLatin1String("Font"))
        chooseFont(selection.first(), value);
    else if (property == QLatin1String("Field"))
        chooseAttribute(selection.first(), value);
}

void TScreenForm::chooseFont(TDesignItem *first, QVariant *value)
{
    auto *element = elementOf(first);
    if (!element)
        return;
    bool ok = false;
    // If the dialog is cancelled, value is left untouched.
    const QFont font = QFontDialog::getFont(&ok, element->font(), this);
    if (ok)
        *value = font;
}

void TScreenForm::chooseAttribute(TDesignItem *first, QVariant *value)
{
    TFontAttributeDialog dialog(this);
    const QString field = first->property("Field").toString();
    // The field is parsed the same way the item parses it for painting: one leading introducer is
    // removed, then the rest is split on the separator.
    QString rest = field.startsWith(m_codes.esc) ? field.mid(m_codes.esc.size()) : field;
    const QStringList codes = rest.split(m_codes.sep, Qt::SkipEmptyParts);
    dialog.bold()->setChecked(codes.contains(m_codes.bold));
    dialog.underline()->setChecked(codes.contains(m_codes.underline));
    dialog.blink()->setChecked(codes.contains(m_codes.blink));
    dialog.revers()->setChecked(codes.contains(m_codes.revers));
    // A cancelled dialog leaves value untouched, so the inspector keeps the old attribute.
    if (dialog.exec() != QDialog::Accepted)
        return;
    *value = ScreenCode::BuildTextAttribute(m_codes, dialog.bold()->isChecked(), dialog.underline()->isChecked(),
                                            dialog.blink()->isChecked(), dialog.revers()->isChecked());
}

// ---- commands and closing ---------------------------------------------------

void TScreenForm::viewObjectList()
{
    QList<TListedObject> objects;
    for (TScreenElementItem *e : elementItems()) {
        static const QStringList kinds = {QStringLiteral("Label"), QStringLiteral("Read Field")};
        // Tag 0 lists as Label and tag 1 as Read Field; any other tag, negative ones included,
        // lists as Element.
        const QString kind = kinds.value(e->tag(), QStringLiteral("Element"));
        objects << TListedObject{e, kind, e->caption()};
    }
    showObjectList(objects);
}

bool TScreenForm::writeScreenCode()
{
    return WriteScreenSource();
}

bool TScreenForm::WriteScreenSource()
{
    // The screen's code is generated from the page by ScreenCode's writer.
    return writeSource(&ScreenCode::WriteScreenSource);
}

void TScreenForm::storeLayout(TProfileFile &file) const
{
    ScreenLayout::SaveScreenLayout(file, boxName(), page());
}
