#include "DsnInspector.h"

#include "ColorText.h"
#include "DesignItem.h"
#include "DsnStage.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMetaProperty>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QMetaType typeOf(const TDesignItem &item, const QString &property)
{
    const QMetaObject *mo = item.metaObject();
    const int i = mo->indexOfProperty(property.toLatin1().constData());
    return i < 0 ? QMetaType() : mo->property(i).metaType();
}

bool writable(const TDesignItem &item, const QString &property)
{
    const QMetaObject *mo = item.metaObject();
    const int i = mo->indexOfProperty(property.toLatin1().constData());
    return i >= 0 && mo->property(i).isWritable();
}

bool textEditable(QMetaType type)
{
    const int id = type.id();
    return id == QMetaType::Int || id == QMetaType::QString || id == QMetaType::Bool;
}

} // namespace

TDsnInspector::TDsnInspector(QWidget *parent)
    // A tool window stays above the main window, where a user can always find it.
    : QWidget(parent, Qt::Tool)
    , m_grid(new QTableWidget(0, 2, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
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
}

TDsnInspector::~TDsnInspector() = default;

namespace {
QPointer<TDsnInspector> g_shown;
}

void TDsnInspector::showAlone()
{
    if (g_shown && g_shown != this)
        g_shown->hide();
    g_shown = this;
    show();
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
        if (type.id() == QMetaType::Bool) {
            row.combo = new QComboBox(cell);
            row.combo->addItems({QStringLiteral("False"), QStringLiteral("True")});
            row.combo->setAccessibleName(want.title);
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
        m_grid->setCellWidget(r, 1, cell);
        m_rows.append(row);
    }
    updateValues(nullptr);
}

void TDsnInspector::updateValues(TDesignItem *changed)
{
    const QList<TDesignItem *> sel = selection();
    if (sel.isEmpty() || (changed && !sel.contains(changed)))
        return;
    m_updating = true;
    for (const Row &row : std::as_const(m_rows)) {
        const QString text = textOf(*sel.first(), row.want.property);
        if (row.combo) {
            row.combo->setCurrentIndex(text == QLatin1String("True") ? 1 : 0);
        } else if (row.edit && !(row.edit->hasFocus() && row.edit->isModified()) && row.edit->text() != text) {
            row.edit->setText(text);
            // The start of a long value stays in sight; the tooltip has it whole.
            row.edit->setCursorPosition(0);
            row.edit->setToolTip(text);
            row.edit->setModified(false);
        }
    }
    m_updating = false;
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
    return row->edit ? row->edit->text() : QString();
}

QLineEdit *TDsnInspector::editorFor(const QString &property) const
{
    const Row *row = findRow(property);
    return row ? row->edit : nullptr;
}

bool TDsnInspector::setValueText(const QString &property, const QString &text)
{
    const Row *row = findRow(property);
    if (!row || (row->edit && row->edit->isReadOnly()))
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
    bool ok = !sel.isEmpty();
    for (TDesignItem *item : sel)
        ok = applyText(*item, property, text) && ok;
    // Refused or adjusted values (a size below the minimum) show what holds.
    updateValues(nullptr);
    return ok;
}

void TDsnInspector::buttonPressed(const QString &property)
{
    const QList<TDesignItem *> sel = selection();
    if (sel.isEmpty())
        return;
    const QString before = textOf(*sel.first(), property);
    QString value = before;
    Q_EMIT buttonClicked(sel, property, &value);
    if (value != before && textEditable(typeOf(*sel.first(), property)))
        commit(property, value);
    else
        updateValues(nullptr);
}

QString TDsnInspector::textOf(const TDesignItem &item, const QString &property)
{
    const QVariant v = item.property(property.toLatin1().constData());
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
    const QByteArray name = property.toLatin1();
    const bool position = property == QLatin1String("Left") || property == QLatin1String("Top");
    const bool size = property == QLatin1String("Width") || property == QLatin1String("Height");
    if ((position && !item.canMove()) || (size && !item.canSize()))
        return false;
    switch (typeOf(item, property).id()) {
    case QMetaType::Int: {
        int value = 0;
        bool ok = false;
        if (item.colorProperties().contains(property)) {
            TColor c = 0;
            ok = ColorText::TryStringToColor(text.trimmed(), &c);
            value = c;
        } else {
            value = text.trimmed().toInt(&ok);
        }
        return ok && item.setProperty(name.constData(), value);
    }
    case QMetaType::Bool: {
        const QString t = text.trimmed();
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) != 0
            && t.compare(QLatin1String("False"), Qt::CaseInsensitive) != 0)
            return false;
        return item.setProperty(name.constData(), t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0);
    }
    case QMetaType::QString:
        return item.setProperty(name.constData(), text);
    default:
        return false;
    }
}
