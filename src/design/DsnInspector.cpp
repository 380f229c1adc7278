#include "DsnInspector.h"

#include "ColorText.h"
#include "DesignCommands.h"
#include "DesignItem.h"
#include "DsnStage.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QResizeEvent>
#include <QScreen>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMainWindow>
#include <QMetaProperty>
#include <QPainter>
#include <QPixmap>
#include <QTableWidget>
#include <QToolButton>

namespace {

QMetaType typeOf(const TDesignItem &item, const QString &property)
{
    return item.propertyType(property);
}

bool writable(const TDesignItem &item, const QString &property)
{
    return item.isWritable(property);
}

QIcon swatchIcon(const QColor &colour)
{
    QPixmap swatch(12, 12);
    swatch.fill(Qt::transparent);
    QPainter p(&swatch);
    p.setPen(Qt::darkGray);
    if (colour.isValid()) {
        p.fillRect(swatch.rect(), colour);
    } else {
        // No colour of its own: the terminal's.
        p.drawLine(1, 10, 10, 1);
    }
    p.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    return QIcon(swatch);
}

// Swatches end with the value held when it is none of them.
constexpr int kOtherSwatch = Qt::UserRole + 2;

bool textEditable(QMetaType type)
{
    const int id = type.id();
    return id == QMetaType::Int || id == QMetaType::QString || id == QMetaType::Bool;
}

} // namespace

TDsnInspector::TDsnInspector(QWidget *parent)
    : QDockWidget(QStringLiteral("Object Inspector"), parent)
    , m_grid(new QTableWidget(0, 2, this))
{
    setAccessibleName(QStringLiteral("Object Inspector"));
    setWidget(m_grid);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setAccessibleName(QStringLiteral("Properties"));
    // The table's corner button selects nothing here (no selection), but
    // assistive technology still lists it.
    if (auto *corner = m_grid->findChild<QAbstractButton *>())
        corner->setAccessibleName(QStringLiteral("Select All"));
    setHeadings(QStringLiteral("Properties"), QStringLiteral("Values"));

    // Until it is in a main window there is nowhere to dock: without the
    // float feature its title bar offers no button that would sink it into
    // its owner's client area.
    setFeatures(DockWidgetClosable | DockWidgetMovable);
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    // A tool window above the main window, where a user can always find it;
    // hidden until its designer shows it (floating would show it at once).
    hide();
    setFloating(true);
    floated(true);
    connect(this, &QDockWidget::topLevelChanged, this, &TDsnInspector::floated);
    connect(this, &QDockWidget::topLevelChanged, this, &TDsnInspector::placeChanged);
    connect(this, &QDockWidget::dockLocationChanged, this, &TDsnInspector::placeChanged);
}

TDsnInspector::~TDsnInspector() = default;

namespace {

QPointer<TDsnInspector> g_shown;
// Where the user left the shown inspector; the next one shown goes there,
// also when the one shown before is gone with its window.
Qt::DockWidgetArea g_place = Qt::NoDockWidgetArea;

// The main window a widget lives in, across the windows between (a designer
// is inside a sub-window of the main window's MDI area). A dialog's
// inspector stays with the dialog: a modal dialog blocks the main window.
QMainWindow *mainWindowOf(QWidget *w)
{
    for (; w; w = w->parentWidget()) {
        if (auto *main = qobject_cast<QMainWindow *>(w))
            return main;
        if (qobject_cast<QDialog *>(w))
            return nullptr;
    }
    return nullptr;
}

} // namespace

void TDsnInspector::setVisible(bool visible)
{
    if (visible && !m_adopting) {
        adopt();
        if (!m_main)
            standAlone();
        // A designer switched on shows its inspector: one of the main
        // window's inspectors is on screen at a time.
        else if (g_shown != this)
            takeOver();
    }
    QDockWidget::setVisible(visible);
}

void TDsnInspector::standAlone()
{
    if (m_standAlone)
        return;
    m_standAlone = true;
    // Outside a main window the dock widget's own title bar cannot move the
    // window (X11 floats dock widgets frameless): the window manager's
    // frame does, as for any tool window.
    setTitleBarWidget(new QWidget(this));
    const QPoint at = pos();
    const QSize size = this->size();
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    move(at);
    resize(size);
}

void TDsnInspector::adopt()
{
    if (m_main)
        return;
    QMainWindow *main = mainWindowOf(parentWidget());
    if (!main)
        return;
    m_adopting = true;
    m_main = main;
    if (parentWidget() != main) {
        // Still a floating window, now of the main window.
        const QSize size = this->size();
        setParent(main, windowFlags());
        resize(size);
    }
    placeBesideClientArea();
    setFeatures(features() | DockWidgetFloatable);
    // Known to the main window's dock areas, so the user can dock it there.
    main->addDockWidget(g_place == Qt::NoDockWidgetArea ? Qt::RightDockWidgetArea : g_place, this);
    if (m_standAlone) {
        // Its own title bar again, which drags it into the dock areas.
        m_standAlone = false;
        QWidget *bar = titleBarWidget();
        setTitleBarWidget(nullptr);
        delete bar;
        floated(true);
    }
    noteFloatingPlace();
    takePlace(g_place);
    m_adopting = false;
}

void TDsnInspector::placeBesideClientArea()
{
    QWidget *client = m_main->centralWidget();
    if (!client)
        return;
    // Where the user looks for it, but over neither the tool bars nor the
    // page's top-left corner: right of the main window when the screen has
    // room there, else at the right edge of the client area.
    const QRect area(client->mapToGlobal(QPoint(0, 0)), client->size());
    constexpr int kMargin = 8;
    const QRect frame = m_main->frameGeometry();
    const QScreen *screen = m_main->screen();
    const QRect room = screen ? screen->availableGeometry() : QRect();
    int x = frame.right() + 1;
    if (room.isEmpty() || x + width() > room.right() + 1)
        x = qMax(area.left(), area.right() + 1 - width() - kMargin);
    move(x, area.top() + kMargin);
}

void TDsnInspector::takePlace(Qt::DockWidgetArea area)
{
    if (!m_main)
        return;
    if (area == Qt::NoDockWidgetArea) {
        if (!isFloating())
            setFloating(true);
        return;
    }
    // Added again, the main window would keep a place holder of it each time.
    if (m_main->dockWidgetArea(this) != area)
        m_main->addDockWidget(area, this);
    if (isFloating())
        setFloating(false);
}

bool TDsnInspector::event(QEvent *event)
{
    const bool done = QDockWidget::event(event);
    // The dock widget notes where it floats only when it is resized, and
    // floats again there: a move by the user counts as well.
    if (event->type() == QEvent::Move && isVisible())
        noteFloatingPlace();
    return done;
}

void TDsnInspector::noteFloatingPlace()
{
    if (!m_main || !isFloating())
        return;
    QResizeEvent same(size(), size());
    QDockWidget::event(&same);
}

Qt::DockWidgetArea TDsnInspector::place() const
{
    if (!m_main || isFloating())
        return Qt::NoDockWidgetArea;
    return m_main->dockWidgetArea(const_cast<TDsnInspector *>(this));
}

void TDsnInspector::placeChanged()
{
    if (g_shown == this && m_main)
        g_place = place();
}

void TDsnInspector::floated(bool floating)
{
    if (!floating)
        return;
    // The dock widget sets its own window flags each time it floats.
    if (!(windowFlags() & Qt::WindowStaysOnTopHint)) {
        const bool shown = isVisible();
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
        if (shown)
            show();
    }
}

void TDsnInspector::showAlone()
{
    adopt();
    takeOver();
    show();
}

void TDsnInspector::takeOver()
{
    TDsnInspector *before = g_shown;
    if (before && before != this) {
        if (before->m_main)
            g_place = before->place();
        before->hide();
    }
    g_shown = this;
    takePlace(g_place);
}

TDsnInspector *TDsnInspector::current()
{
    return g_shown.data();
}

void TDsnInspector::setProperties(const QList<TDsnPropertyRow> &rows)
{
    m_rowsWanted = rows;
    refresh();
}

void TDsnInspector::setHeadings(const QString &property, const QString &value)
{
    m_grid->setHorizontalHeaderLabels({property, value});
}

void TDsnInspector::setColumnWidths(int property, int value)
{
    m_grid->setColumnWidth(0, property);
    m_grid->setColumnWidth(1, value);
}

void TDsnInspector::setStage(TDsnStage *stage)
{
    if (m_stage == stage)
        return;
    if (m_stage)
        disconnect(m_stage, nullptr, this, nullptr);
    m_stage = stage;
    if (m_stage) {
        connect(m_stage, &TDsnStage::selectionChanged, this, &TDsnInspector::refresh);
        connect(m_stage, &TDsnStage::objectChanged, this, &TDsnInspector::updateValues);
    }
    refresh();
}

QList<TDesignItem *> TDsnInspector::selection() const
{
    return m_stage ? m_stage->selection() : QList<TDesignItem *>();
}

void TDsnInspector::refresh()
{
    m_rows.clear();
    m_grid->setRowCount(0);
    const QList<TDesignItem *> sel = selection();
    if (sel.isEmpty())
        return;
    for (const TDsnPropertyRow &want : std::as_const(m_rowsWanted)) {
        bool everyone = true;
        for (const TDesignItem *item : sel)
            everyone = everyone && item->hasProperty(want.property);
        if (!everyone)
            continue;
        Row row;
        row.want = want;
        const int r = m_grid->rowCount();
        m_grid->insertRow(r);
        m_grid->setItem(r, 0, new QTableWidgetItem(want.title));
        auto *cell = new QWidget;
        auto *h = new QHBoxLayout(cell);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(0);
        const QMetaType type = typeOf(*sel.first(), want.property);
        const QString property = want.property;
        if (!want.swatches.isEmpty() && type.id() == QMetaType::Int) {
            row.swatches = new QComboBox(cell);
            for (const TDsnSwatch &sw : want.swatches)
                row.swatches->addItem(swatchIcon(sw.shown), sw.name, sw.value);
            row.swatches->setAccessibleName(want.title);
            row.swatches->setEnabled(writable(*sel.first(), property));
            QComboBox *combo = row.swatches;
            keepWheelForScrolling(combo);
            connect(combo, &QComboBox::activated, this, [this, property, combo](int index) {
                commit(property, ColorText::ColorToString(TColor(combo->itemData(index).toInt())));
            });
            h->addWidget(row.swatches);
        } else if (type.id() == QMetaType::Bool) {
            row.combo = new QComboBox(cell);
            row.combo->addItems({QStringLiteral("False"), QStringLiteral("True")});
            row.combo->setAccessibleName(want.title);
            keepWheelForScrolling(row.combo);
            connect(row.combo, &QComboBox::activated, this,
                    [this, property](int index) { commit(property, index ? QStringLiteral("True") : QStringLiteral("False")); });
            h->addWidget(row.combo);
        } else {
            row.edit = new QLineEdit(cell);
            row.edit->setFrame(false);
            row.edit->setReadOnly(!textEditable(type) || !writable(*sel.first(), property));
            row.edit->setAccessibleName(want.title);
            QLineEdit *edit = row.edit;
            connect(edit, &QLineEdit::editingFinished, this, [this, property, edit] {
                if (edit->isModified()) {
                    edit->setModified(false);
                    commit(property, edit->text());
                }
            });
            h->addWidget(row.edit);
        }
        if (want.button) {
            row.button = new QToolButton(cell);
            row.button->setText(QStringLiteral("..."));
            row.button->setAccessibleName(want.title + QStringLiteral(" ..."));
            connect(row.button, &QToolButton::clicked, this, [this, property] { buttonPressed(property); });
            h->addWidget(row.button);
        }
        // A property the item does not use stays in sight, greyed, saying why.
        const QString note = sel.first()->propertyNote(property);
        if (!note.isEmpty()) {
            for (QWidget *w : std::initializer_list<QWidget *>{row.edit, row.combo, row.swatches, row.button}) {
                if (w) {
                    w->setEnabled(false);
                    w->setToolTip(note);
                }
            }
            QTableWidgetItem *title = m_grid->item(r, 0);
            title->setFlags(title->flags() & ~Qt::ItemIsEnabled);
            title->setToolTip(note);
        }
        m_grid->setCellWidget(r, 1, cell);
        m_rows.append(row);
    }
    updateValues(nullptr);
}

void TDsnInspector::keepWheelForScrolling(QComboBox *combo)
{
    combo->setFocusPolicy(Qt::StrongFocus);
    combo->installEventFilter(this);
}

bool TDsnInspector::eventFilter(QObject *watched, QEvent *event)
{
    // The wheel scrolls the grid: passing over a True/False or colour box
    // must not change the property under the pointer.
    auto *combo = qobject_cast<QComboBox *>(watched);
    if (event->type() == QEvent::Wheel && combo && !combo->hasFocus()) {
        QCoreApplication::sendEvent(m_grid->viewport(), event);
        return true;
    }
    return QDockWidget::eventFilter(watched, event);
}

void TDsnInspector::updateValues(TDesignItem *changed)
{
    const QList<TDesignItem *> sel = selection();
    if (sel.isEmpty() || (changed && !sel.contains(changed)))
        return;
    m_updating = true;
    for (const Row &row : std::as_const(m_rows)) {
        const QString text = textOf(*sel.first(), row.want.property);
        if (row.swatches) {
            showSwatch(row, sel.first()->readProperty(row.want.property).toInt());
        } else if (row.combo) {
            row.combo->setCurrentIndex(text == QLatin1String("True") ? 1 : 0);
        } else if (row.edit && !(row.edit->hasFocus() && row.edit->isModified()) && row.edit->text() != text) {
            row.edit->setText(text);
            // The start of a long value stays in sight; the tooltip has it whole.
            row.edit->setCursorPosition(0);
            if (row.edit->isEnabled())
                row.edit->setToolTip(text);
            row.edit->setModified(false);
        }
    }
    m_updating = false;
}

void TDsnInspector::showSwatch(const Row &row, int value)
{
    QComboBox *combo = row.swatches;
    const int last = combo->count() - 1;
    if (last >= 0 && combo->itemData(last, kOtherSwatch).toBool())
        combo->removeItem(last);
    int at = combo->findData(value);
    if (at < 0) {
        // A value from elsewhere (a file, a typed colour) is shown as it is.
        const TColor c = TColor(value);
        combo->addItem(swatchIcon(QColor::fromRgb(ColorText::ColorToRgb(c))), ColorText::ColorToString(c), value);
        at = combo->count() - 1;
        combo->setItemData(at, true, kOtherSwatch);
    }
    combo->setCurrentIndex(at);
}

const TDsnInspector::Row *TDsnInspector::findRow(const QString &property) const
{
    for (const Row &row : m_rows) {
        if (row.want.property == property)
            return &row;
    }
    return nullptr;
}

QStringList TDsnInspector::rowTitles() const
{
    QStringList out;
    for (const Row &row : m_rows)
        out.append(row.want.title);
    return out;
}

bool TDsnInspector::hasRow(const QString &property) const
{
    return findRow(property) != nullptr;
}

QString TDsnInspector::valueText(const QString &property) const
{
    const Row *row = findRow(property);
    if (!row)
        return QString();
    if (row->combo)
        return row->combo->currentText();
    if (row->swatches)
        return row->swatches->currentText();
    return row->edit ? row->edit->text() : QString();
}

QLineEdit *TDsnInspector::editorFor(const QString &property) const
{
    const Row *row = findRow(property);
    return row ? row->edit : nullptr;
}

QComboBox *TDsnInspector::swatchesFor(const QString &property) const
{
    const Row *row = findRow(property);
    return row ? row->swatches : nullptr;
}

bool TDsnInspector::setValueText(const QString &property, const QString &text)
{
    const Row *row = findRow(property);
    if (!row || (row->edit && row->edit->isReadOnly()) || (row->swatches && !row->swatches->isEnabled()))
        return false;
    return commit(property, text);
}

bool TDsnInspector::pressButton(const QString &property)
{
    const Row *row = findRow(property);
    if (!row || !row->button)
        return false;
    row->button->click();
    return true;
}

bool TDsnInspector::commit(const QString &property, const QString &text)
{
    if (m_updating)
        return false;
    const QList<TDesignItem *> sel = selection();
    QVariant value;
    bool ok = !sel.isEmpty();
    for (const TDesignItem *item : sel)
        ok = ok && valueOf(*item, property, text, &value);
    if (!ok) {
        updateValues(nullptr);
        return false;
    }
    return commitValue(property, value);
}

bool TDsnInspector::commitValue(const QString &property, const QVariant &value)
{
    const QList<TDesignItem *> sel = selection();
    if (sel.isEmpty())
        return false;
    // One object's refusal stops the change for all of them.
    if (value.metaType().id() == QMetaType::QString) {
        for (TDesignItem *item : sel) {
            const QString reason = item->refusal(property, value.toString());
            if (!reason.isEmpty()) {
                updateValues(nullptr);
                Q_EMIT refused(reason);
                return false;
            }
        }
    }
    const bool ok = DesignCommands::setProperty(m_stage ? m_stage->undoStack() : nullptr, m_stage, sel, property, value);
    // Refused or adjusted values (a size below the minimum) show what holds.
    updateValues(nullptr);
    return ok;
}

void TDsnInspector::buttonPressed(const QString &property)
{
    const QList<TDesignItem *> sel = selection();
    if (sel.isEmpty())
        return;
    const QVariant before = sel.first()->readProperty(property);
    QVariant value = before;
    Q_EMIT buttonClicked(sel, property, &value);
    // The handler's dialog may have changed the selection meanwhile.
    if (value != before && value.isValid() && selection() == sel && writable(*sel.first(), property))
        commitValue(property, value);
    else
        updateValues(nullptr);
}

QString TDsnInspector::textOf(const TDesignItem &item, const QString &property)
{
    const QVariant v = item.readProperty(property);
    switch (v.metaType().id()) {
    case QMetaType::Int:
        if (item.colorProperties().contains(property))
            return ColorText::ColorToString(TColor(v.toInt()));
        return QString::number(v.toInt());
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QStringList:
        return QStringLiteral("(TStrings)");
    case QMetaType::QFont:
        return QStringLiteral("(TFont)");
    default:
        return v.toString();
    }
}

bool TDsnInspector::applyText(TDesignItem &item, const QString &property, const QString &text)
{
    QVariant value;
    return valueOf(item, property, text, &value) && item.writeProperty(property, value);
}

bool TDsnInspector::valueOf(const TDesignItem &item, const QString &property, const QString &text, QVariant *value)
{
    const bool position = property == QLatin1String("Left") || property == QLatin1String("Top")
                          || property == QLatin1String("Row") || property == QLatin1String("Column");
    const bool size = property == QLatin1String("Width") || property == QLatin1String("Height")
                      || property == QLatin1String("WidthCells") || property == QLatin1String("HeightRows");
    if ((position && !item.canMove()) || (size && !item.canSize()))
        return false;
    switch (typeOf(item, property).id()) {
    case QMetaType::Int: {
        int v = 0;
        bool ok = false;
        if (item.colorProperties().contains(property)) {
            TColor c = 0;
            ok = ColorText::TryStringToColor(text.trimmed(), &c);
            v = c;
        } else {
            v = text.trimmed().toInt(&ok);
        }
        *value = v;
        return ok;
    }
    case QMetaType::Bool: {
        const QString t = text.trimmed();
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) != 0
            && t.compare(QLatin1String("False"), Qt::CaseInsensitive) != 0)
            return false;
        *value = t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
        return true;
    }
    case QMetaType::QString:
        *value = text;
        return true;
    default:
        return false;
    }
}
