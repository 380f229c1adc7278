/*
 * Implements the tool dialog that edits a dialog widget's item rows. A design stage shows one
 * scroll box, m_box, which holds TItemRowItem rows. m_rows keeps their order, and layoutRows()
 * stacks them from the top at the viewport's width, so rows change place only through Move Up and
 * Move Down, each pushed as an undoable step. setItemKind() titles the window, shows the palette's
 * item button, builds the template row that pressedPrototype() offers while that button is down,
 * and picks the inspector's rows. The stage's queries keep the box from being selected or deleted,
 * and the switch is on while the dialog is shown.
 */
#include "ItemsEditDialog.h"

#include "DesignCommands.h"

#include "ColorText.h"
#include "DsnInspector.h"
#include "DsnRegister.h"
#include "DsnSwitch.h"
#include "ItemRowItem.h"
#include "ItemsBoxItem.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

#include <iterator>

namespace {

// Texts for each kind: the window caption, the item button's text, its tool tip, and the prefix
// that freeItemId() numbers tags from.
struct TKindTexts {
    QString caption;
    QString button;
    QString hint;
    QString prefix;
};

// Indexed by kind, 0 to 4 in Kind order; any other value, negative or too large, gets the default
// caption and empty texts.
const TKindTexts &textsOf(int kind)
{
    static const TKindTexts texts[] = {
        {QStringLiteral("Menu Items"), QStringLiteral("Menu Item"), QString(), QStringLiteral("MenuItemD")},
        {QStringLiteral("Check Box Items"), QStringLiteral("Check Item"), QStringLiteral("Check Item"),
         QStringLiteral("CheckItemD")},
        {QStringLiteral("Radio Items"), QStringLiteral("Radio Item"), QStringLiteral("Radio Item"),
         QStringLiteral("RadioItemD")},
        {QStringLiteral("Tree Items"), QStringLiteral("Tree Item"), QStringLiteral("Tree Item"),
         QStringLiteral("TreeItemD")},
        {QStringLiteral("Form Fields"), QStringLiteral("Field"), QStringLiteral("Form Field"), QStringLiteral("FieldD")},
    };
    // Adding a Kind without adding a row here stops the build.
    static_assert(std::size(texts) == TItemRowItem::KindCount, "one row a kind");
    static const TKindTexts none{TItemsEditForm::DefaultCaption, QString(), QString(), QString()};
    return kind >= 0 && kind < TItemRowItem::KindCount ? texts[kind] : none;
}

// Null for anything that is not an item row, the box included.
TItemRowItem *rowOf(TDesignItem *object)
{
    return qobject_cast<TItemRowItem *>(object);
}

// Converts a model colour to a QColor through ColorText, the reverse of toTColor below.
QColor paintColor(int c)
{
    return QColor::fromRgb(ColorText::ColorToRgb(TColor(c)));
}

// Colours as the model holds them: 0x00BBGGRR.
TColor toTColor(const QColor &c)
{
    // Example: QColor(255, 128, 0) becomes 0x000080FF.
    return TColor((c.blue() << 16) | (c.green() << 8) | c.red());
}

} // namespace

TItemsEditForm::TItemsEditForm(QWidget *parent)
    : QDialog(parent, Qt::Tool)
    , m_stage(new TDsnStage(this))
    , m_inspector(new TDsnInspector(this))
    , m_switch(new TDsnSwitch(this))
    , m_box(new TItemsBoxItem)
    , m_undo(new QUndoStack(this))
{
    // Each new editor registers the row classes before its stage is set up.
    TItemRowItem::registerClasses();
    setObjectName(QStringLiteral("TItemsEditForm"));
    setWindowTitle(DefaultCaption);
    setAccessibleName(DefaultCaption);
    setSizeGripEnabled(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    createPalette();
    layout->addWidget(m_bar);

    m_stage->setObjectName(QStringLiteral("DsnStage1"));
    m_stage->setAccessibleName(QStringLiteral("Items"));
    m_stage->setGrid(QSize(5, 5));
    m_stage->setSurfaceColor(QColor(192, 192, 192));
    // Rows take the box's width: a sideways scroll would show nothing.
    m_stage->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_stage->installEventFilter(this);
    m_stage->viewport()->installEventFilter(this);
    // The box is added as the stage's top-level object and made the container that pasted rows go
    // into.
    m_stage->addObject(m_box);
    m_stage->setPasteContainer(m_box);
    m_stage->setUndoStack(m_undo);
    // takeOut drops a taken-out row from m_rows and returns how to put it back at its old index.
    // Items that are not listed rows get an empty function. settled restacks the rows and
    // refreshes the buttons.
    TDsnKeeper keeper;
    keeper.takeOut = [this](TDesignItem *item, bool) -> std::function<void()> {
        TItemRowItem *row = rowOf(item);
        const int at = int(m_rows.indexOf(row));
        if (at < 0)
            return {};
        m_rows.removeAt(at);
        // Example: a row taken from index 3 goes back at 3, but if only 2 rows remain by then it
        // goes at 2, the end of the list.
        return [this, row, at] { m_rows.insert(qMin(at, int(m_rows.size())), row); };
    };
    keeper.settled = [this] {
        layoutRows();
        selectionChanged();
    };
    m_stage->setKeeper(keeper);
    // A modal editor keeps the main window's menu out of reach: it has its own keys.
    m_undoAction = m_undo->createUndoAction(this, QStringLiteral("Undo"));
    m_undoAction->setObjectName(QStringLiteral("ItemsUndo"));
    m_undoAction->setShortcut(QKeySequence::Undo);
    m_redoAction = m_undo->createRedoAction(this, QStringLiteral("Redo"));
    m_redoAction->setObjectName(QStringLiteral("ItemsRedo"));
    // Redo answers to either Ctrl+Shift+Z or Ctrl+Y.
    m_redoAction->setShortcuts({QKeySequence(QStringLiteral("Ctrl+Shift+Z")), QKeySequence(QStringLiteral("Ctrl+Y"))});
    addAction(m_undoAction);
    addAction(m_redoAction);
    layout->addWidget(m_stage, 1);
    createButtons();

    m_inspector->setObjectName(QStringLiteral("DsnInspector1"));
    m_inspector->setWindowTitle(QStringLiteral("Object Inspector"));
    m_inspector->setAccessibleName(QStringLiteral("Object Inspector"));
    m_inspector->setHeadings(QStringLiteral("Properties"), QStringLiteral("Values"));
    m_inspector->move(15, 50);
    m_inspector->resize(230, 400);

    m_register = new TDsnRegister(m_stage, this, m_inspector, this);
    m_switch->addRegister(m_register);
    connect(m_stage, &TDsnStage::controlCreated, this, &TItemsEditForm::DsnStageControlCreate);
    connect(m_stage, &TDsnStage::selectQuery, this, &TItemsEditForm::DsnStageSelectQuery);
    connect(m_stage, &TDsnStage::deleteQuery, this, &TItemsEditForm::DsnStageDeleteQuery);
    connect(m_stage, &TDsnStage::moveQuery, this, &TItemsEditForm::DsnStageMoveQuery);
    connect(m_stage, &TDsnStage::selectionChanged, this, &TItemsEditForm::selectionChanged);
    connect(m_inspector, &TDsnInspector::buttonClicked, this, &TItemsEditForm::DsnInspectorBtnClick);

    // Fixed starting place and size; the size grip lets the user enlarge it.
    move(431, 169);
    resize(195, 251);
    // With no rows and no selection, this leaves Up, Down and Delete disabled at the start.
    layoutRows();
    selectionChanged();
}

TItemsEditForm::~TItemsEditForm()
{
    // Steps own the rows they took out; they go while the editor stands.
    m_undo->clear();
    m_switch->switchOff();
    // The rows go with the stage; their going must not reach this half-gone window.
    for (TItemRowItem *row : std::as_const(m_rows))
        disconnect(row, nullptr, this, nullptr);
    m_rows.clear();
}

// An exclusive group of two checkable buttons: Arrow, checked at first, and the item button, whose
// being checked makes pressedPrototype() return the template.
void TItemsEditForm::createPalette()
{
    m_bar = new QToolBar(this);
    m_bar->setObjectName(QStringLiteral("ItemPalette"));
    m_bar->setAccessibleName(QStringLiteral("Item palette"));
    m_bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    m_arrow = new QToolButton(m_bar);
    m_arrow->setObjectName(QStringLiteral("ArrowButton"));
    m_arrow->setText(QStringLiteral("Arrow"));
    m_arrow->setAccessibleName(QStringLiteral("Arrow"));
    m_arrow->setCheckable(true);
    m_arrow->setChecked(true);
    m_itemButton = new QToolButton(m_bar);
    m_itemButton->setObjectName(QStringLiteral("ItemButton"));
    m_itemButton->setAccessibleName(QStringLiteral("Item"));
    m_itemButton->setCheckable(true);
    m_group->addButton(m_arrow);
    m_group->addButton(m_itemButton);
    m_bar->addWidget(m_arrow);
    // Hidden until the kind says which item it places.
    m_bar->addWidget(m_itemButton)->setVisible(false);
    // Qt's own button for what a narrow bar cannot fit has no name.
    if (auto *more = m_bar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button")))
        more->setAccessibleName(QStringLiteral("More Buttons"));
}

// Up, Down and Delete go in one row, with OK and Cancel below it. This must run after the
// constructor has set its QVBoxLayout, since it casts layout() to that type.
void TItemsEditForm::createButtons()
{
    auto *tools = new QHBoxLayout;
    tools->setSpacing(2);
    auto toolButton = [this, tools](const QString &name, const QString &text, Qt::ArrowType arrow) {
        auto *b = new QToolButton(this);
        // Object names drop spaces: "Move Up" becomes "MoveUpButton".
        b->setObjectName(QString(name).remove(QLatin1Char(' ')) + QStringLiteral("Button"));
        b->setText(text);
        b->setAccessibleName(name);
        b->setToolTip(name);
        if (arrow != Qt::NoArrow)
            b->setArrowType(arrow);
        tools->addWidget(b);
        return b;
    };
    m_upButton = toolButton(QStringLiteral("Move Up"), QStringLiteral("Up"), Qt::UpArrow);
    m_downButton = toolButton(QStringLiteral("Move Down"), QStringLiteral("Down"), Qt::DownArrow);
    m_deleteButton = toolButton(QStringLiteral("Delete"), QStringLiteral("Delete"), Qt::NoArrow);
    tools->addStretch(1);
    connect(m_upButton, &QToolButton::clicked, this, [this] { moveSelectedRow(-1); });
    connect(m_downButton, &QToolButton::clicked, this, [this] { moveSelectedRow(1); });
    connect(m_deleteButton, &QToolButton::clicked, this, &TItemsEditForm::deleteSelection);

    auto *answers = new QHBoxLayout;
    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    m_okButton->setObjectName(QStringLiteral("OKButton"));
    m_okButton->setAccessibleName(QStringLiteral("OK"));
    m_okButton->setDefault(true);
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancelButton->setObjectName(QStringLiteral("CancelButton"));
    m_cancelButton->setAccessibleName(QStringLiteral("Cancel"));
    answers->addWidget(m_okButton);
    answers->addWidget(m_cancelButton);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto *box = static_cast<QVBoxLayout *>(layout());
    box->addLayout(tools);
    box->addLayout(answers);
}

QString TItemsEditForm::captionOf(int kind)
{
    return textsOf(kind).caption;
}

QString TItemsEditForm::itemIdPrefix(int kind)
{
    return textsOf(kind).prefix;
}

// "Dpst_" followed by the class name: kind 1 gives "Dpst_TCheckItemD". Outside 0 to 4 the result
// is empty.
QString TItemsEditForm::templateName(int kind)
{
    return kind >= 0 && kind < TItemRowItem::KindCount ? QStringLiteral("Dpst_") + TItemRowItem::classNameOf(TItemRowItem::Kind(kind))
                                 : QString();
}

// Out-of-range kinds and the current kind are ignored, so the template and the inspector rows are
// rebuilt only when the kind really changes.
void TItemsEditForm::setItemKind(int kind)
{
    if (kind < 0 || kind >= TItemRowItem::KindCount || kind == m_kind)
        return;
    m_kind = kind;
    const TKindTexts &t = textsOf(kind);
    setWindowTitle(t.caption);
    setAccessibleName(t.caption);
    m_itemButton->setText(t.button);
    m_itemButton->setAccessibleName(t.button);
    m_itemButton->setToolTip(t.hint);
    // The item button sits in the toolbar through a widget action, so showing it means making that
    // action visible.
    for (QAction *a : m_bar->actions()) {
        if (m_bar->widgetForAction(a) == m_itemButton)
            a->setVisible(true);
    }

    // A fresh template is built for each kind. It is named, captioned with the button text and one
    // row high.
    m_template = std::make_unique<TItemRowItem>(TItemRowItem::Kind(kind));
    m_template->setName(templateName(kind));
    m_template->setCaption(t.button);
    m_template->setAction(QStringLiteral(" "));
    m_template->setHeight(RowHeight);

    // Caption, Color, Height and Font are offered for every kind, with Caption shown as "Label"
    // for fields. The third value is true only for Color and Font, the two properties that
    // DsnInspectorBtnClick answers.
    QList<TDsnPropertyRow> rows{
        {QStringLiteral("Caption"), kind == TItemRowItem::FieldItem ? QStringLiteral("Label") : QStringLiteral("Caption"),
         false},
        {QStringLiteral("Color"), QStringLiteral("Color"), true},
        {QStringLiteral("Height"), QStringLiteral("Height"), false},
        {QStringLiteral("Font"), QStringLiteral("Font"), true},
    };
    auto add = [&rows](const char *property) {
        rows << TDsnPropertyRow{QLatin1String(property), QLatin1String(property), false};
    };
    // A field template starts 20 long and lists the field properties. Other kinds list Item_id,
    // then Checked unless the kind is menu, Depth for trees, and SAction, matching
    // TItemRowItem::hasProperty.
    if (kind == TItemRowItem::FieldItem) {
        m_template->setFieldLength(20);
        for (const char *p : {"FieldRow", "FieldColumn", "Length", "InputLength", "Value", "Hidden", "ReadOnly", "Variable"})
            add(p);
    } else {
        add("Item_id");
        if (kind != TItemRowItem::MenuItem)
            add("Checked");
        if (kind == TItemRowItem::TreeItem)
            add("Depth");
        add("SAction");
    }
    m_inspector->setProperties(rows);
}

// ---- rows -------------------------------------------------------------------

TItemRowItem *TItemsEditForm::addRow(const QString &caption, const QString &itemId, const QString &action,
                                     bool checked)
{
    // A negative kind makes a menu row.
    auto *row = new TItemRowItem(TItemRowItem::Kind(qMax(0, m_kind)));
    row->setName(m_stage->freeName(TDsnStage::namePrefix(row->className())));
    row->setCaption(caption);
    row->setItemId(itemId);
    row->setAction(action);
    row->setChecked(checked);
    row->setHeight(RowHeight);
    // The row is added inside the box and then adopted, so it joins the end of m_rows.
    m_stage->addObject(row, m_box);
    adopt(row);
    return row;
}

// Parents the row to the box if needed, appends it to m_rows and restacks whenever its geometry
// changes. A destroyed row leaves m_rows and the rows below it close up. Each call appends and
// connects again, so a row must be adopted only once.
void TItemsEditForm::adopt(TItemRowItem *row)
{
    if (row->designParent() != m_box)
        row->setParentItem(m_box);
    m_rows.append(row);
    connect(row, &QObject::destroyed, this, [this, row] {
        m_rows.removeAll(row);
        layoutRows();
    });
    connect(row, &TDesignItem::geometryChanged, this, &TItemsEditForm::layoutRows);
    layoutRows();
}

// Returns the smallest unused number after the kind's prefix: with CheckItemD1 and CheckItemD3
// taken, it returns CheckItemD2. The loop ends because only finitely many tags are taken.
QString TItemsEditForm::freeItemId() const
{
    QSet<QString> taken;
    for (const TItemRowItem *row : m_rows)
        taken.insert(row->itemId());
    const QString prefix = itemIdPrefix(m_kind);
    for (int n = 1;; ++n) {
        const QString candidate = prefix + QString::number(n);
        if (!taken.contains(candidate))
            return candidate;
    }
}

// m_layingOut blocks re-entry. Each row's geometryChanged is connected here, so if setting a
// geometry signals it, the nested call returns at once.
void TItemsEditForm::layoutRows()
{
    if (m_layingOut)
        return;
    m_layingOut = true;
    // Every row spans the viewport's width, at least 20 pixels, and keeps its own height. Rows 18,
    // 18 and 30 high sit at y 0, 18 and 36, and the box is 66 high, or as tall as the viewport if
    // that is taller.
    const int width = qMax(20, m_stage->viewport()->width());
    int y = 0;
    for (TItemRowItem *row : std::as_const(m_rows)) {
        row->setGeometry(QRect(0, y, width, row->height()));
        y += row->height();
    }
    const int height = qMax(y, m_stage->viewport()->height());
    m_box->setGeometry(QRect(0, 0, width, height));
    m_stage->setSurfaceSize(QSize(width, height));
    m_stage->updateSceneRect();
    m_layingOut = false;
}

// Acts only on exactly one selected row with a target inside the list; otherwise it returns false
// and pushes nothing. The move is made first and then recorded. Undo and redo look the row up by
// name each time instead of keeping the pointer, and do nothing if that name no longer names a
// listed row.
bool TItemsEditForm::moveSelectedRow(int step)
{
    const QList<TDesignItem *> sel = m_stage->selection();
    TItemRowItem *row = sel.size() == 1 ? rowOf(sel.first()) : nullptr;
    const int from = int(m_rows.indexOf(row));
    const int to = from + step;
    if (!row || from < 0 || to < 0 || to >= m_rows.size())
        return false;
    m_rows.move(from, to);
    layoutRows();
    m_stage->ensureVisible(row);
    selectionChanged();
    const QString name = row->name();
    const auto place = [this, name](int at) {
        TItemRowItem *r = rowOf(m_stage->findObject(name));
        const int now = int(m_rows.indexOf(r));
        if (now < 0)
            return;
        m_rows.move(now, at);
        layoutRows();
        selectionChanged();
    };
    DesignCommands::done(m_undo, (step < 0 ? QStringLiteral("Move Up ") : QStringLiteral("Move Down ")) + name,
                         [place, from] { place(from); }, [place, to] { place(to); });
    return true;
}

void TItemsEditForm::deleteSelection()
{
    m_stage->deleteSelection();
}

// If the box is in the selection, it is removed, the rest is selected again and the method returns
// without touching the buttons. Otherwise, with 3 rows and the middle one selected, Up and Down
// are both enabled; the first row disables Up and the last disables Down.
void TItemsEditForm::selectionChanged()
{
    const QList<TDesignItem *> sel = m_stage->selection();
    // The box is never selected, however it was asked for.
    if (sel.contains(m_box)) {
        QList<TDesignItem *> rest = sel;
        rest.removeAll(m_box);
        m_stage->setSelection(rest);
        return;
    }
    const int at = sel.size() == 1 ? int(m_rows.indexOf(rowOf(sel.first()))) : -1;
    m_upButton->setEnabled(at > 0);
    m_downButton->setEnabled(at >= 0 && at < m_rows.size() - 1);
    m_deleteButton->setEnabled(!sel.isEmpty());
}

// ---- palette ----------------------------------------------------------------

const TDesignItem *TItemsEditForm::pressedPrototype() const
{
    return m_itemButton->isChecked() ? m_template.get() : nullptr;
}

// Checking Arrow unchecks the item button through the exclusive group.
void TItemsEditForm::releaseButton()
{
    m_arrow->setChecked(true);
}

// ---- stage events -----------------------------------------------------------

void TItemsEditForm::DsnStageControlCreate(TDesignItem *object)
{
    // Objects that are not rows are ignored.
    TItemRowItem *row = rowOf(object);
    if (!row)
        return;
    // Two rows with one tag would both run the first one's action.
    row->setItemId(freeItemId());
    // A new field goes on the row under the last one.
    if (row->kind() == TItemRowItem::FieldItem) {
        // The new row is not in m_rows yet, so it does not count itself. Rows at 1, 4 and 2 make
        // it 5, and with no rows it gets 1.
        int last = 0;
        for (const TItemRowItem *r : std::as_const(m_rows))
            last = qMax(last, r->fieldRow());
        row->setFieldRow(last + 1);
    }
    row->setHeight(RowHeight);
    adopt(row);
    m_stage->selectOne(row);
    m_stage->ensureVisible(row);
}

void TItemsEditForm::DsnStageSelectQuery(TDesignItem *object, TDsnSelectAnswer *answer)
{
    // Any object other than the box can be selected; a null one cannot.
    answer->selectable = object && object != m_box;
}

void TItemsEditForm::DsnStageDeleteQuery(TDesignItem *object, bool *allow)
{
    *allow = object && object != m_box;
}

void TItemsEditForm::DsnStageMoveQuery(TDesignItem *, bool *allow)
{
    // Rows keep their place in the stack: Move Up and Move Down reorder them.
    *allow = false;
}

// Only the first selected object's value starts the chooser, and the answer goes out through
// *value. If the chooser is cancelled, *value stays as it was.
void TItemsEditForm::DsnInspectorBtnClick(const QList<TDesignItem *> &selection, const QString &property,
                                          QVariant *value)
{
    if (selection.isEmpty())
        return;
    if (property == QLatin1String("Color"))
        chooseColor(selection.first(), value);
    else if (property == QLatin1String("Font"))
        chooseFont(selection.first(), value);
}

void TItemsEditForm::chooseColor(TDesignItem *first, QVariant *value)
{
    // A cancelled QColorDialog returns an invalid colour, which leaves *value untouched.
    const QColor chosen =
        QColorDialog::getColor(paintColor(first->property("Color").toInt()), this, QStringLiteral("Color"));
    if (chosen.isValid())
        *value = int(toTColor(chosen));
}

void TItemsEditForm::chooseFont(TDesignItem *first, QVariant *value)
{
    // Only rows have a font to start the chooser from.
    TItemRowItem *row = rowOf(first);
    if (!row)
        return;
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, row->font(), this);
    if (ok)
        *value = font;
}

// ---- showing and closing ------------------------------------------------------

void TItemsEditForm::showEvent(QShowEvent *event)
{
    // The switch is turned on at each show, and the rows are restacked now that the viewport has
    // its real width.
    QDialog::showEvent(event);
    m_switch->switchOn();
    layoutRows();
}

void TItemsEditForm::done(int result)
{
    // Turned off on both OK and Cancel, before the dialog closes.
    m_switch->switchOff();
    QDialog::done(result);
}

bool TItemsEditForm::eventFilter(QObject *watched, QEvent *event)
{
    const bool onStage = watched == m_stage || watched == m_stage->viewport();
    // Only the viewport's resize restacks the rows, since its width is the width every row takes.
    if (onStage && event->type() == QEvent::Resize && watched == m_stage->viewport()) {
        layoutRows();
    } else if (onStage && event->type() == QEvent::KeyPress && m_stage->designMode()) {
        // Delete and Escape are caught only in design mode. Other keys, and Escape once the item
        // button is up, go on to the dialog.
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Delete) {
            deleteSelection();
            return true;
        }
        // Escape drops the item button first; only then does it cancel.
        if (key->key() == Qt::Key_Escape && m_itemButton->isChecked()) {
            releaseButton();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
