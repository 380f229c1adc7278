/*
 * Shows the functions a regeneration would overwrite, one at a time, with the page's code and the
 * design's code aligned row by row, and records which of three answers the user gave. Picking a
 * function in the list runs showFunction, which aligns the two texts with LineDiff::align and
 * renders each side through sideHtml. chooser wraps the whole dialog in a callback that turns the
 * answer into the names of the functions to keep, or no value on cancel.
 */
#include "HandEditDialog.h"

#include "LineDiff.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

QTextEdit *sourceView(const QString &name, QWidget *parent)
{
    auto *view = new QTextEdit(parent);
    view->setObjectName(name);
    view->setReadOnly(true);
    // No wrapping keeps one text line per aligned row, so the two views stay level when they
    // scroll together.
    view->setLineWrapMode(QTextEdit::NoWrap);
    view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    view->setAccessibleName(name == QLatin1String("MineView") ? QStringLiteral("Your code")
                                                               : QStringLiteral("The design's code"));
    return view;
}

// One side of the aligned rows: a gap shows as an empty line, a changed
// line on a tinted background.
QString sideHtml(const QStringList &lines, const QList<LineDiff::TRow> &rows, bool left, const char *tint)
{
    QString html = QStringLiteral("<pre style=\"margin:0\">");
    for (const LineDiff::TRow &r : rows) {
        const int i = left ? r.left : r.right;
        QString text = i >= 0 ? lines[i].toHtmlEscaped() : QString();
        // Tabs become four spaces so both fixed-font views lay out the same way.
        text.replace(QLatin1Char('\t'), QStringLiteral("    "));
        // The space inside the span gives an empty changed line a visible band of colour.
        if (r.same())
            html += text + QLatin1Char('\n');
        else
            html += QStringLiteral("<span style=\"background-color:%1\">%2 </span>\n")
                        .arg(QLatin1String(i >= 0 ? tint : "#e0e0e0"), text);
    }
    return html + QStringLiteral("</pre>");
}

} // namespace

THandEditDialog::THandEditDialog(const QString &boxName, const QList<ScriptAssembly::THandEdit> &edits,
                                 QWidget *parent)
    : QDialog(parent)
    , m_edits(edits)
{
    setObjectName(QStringLiteral("HandEditDialog"));
    setWindowTitle(Caption);
    setAccessibleName(Caption);
    QStringList names;
    for (const ScriptAssembly::THandEdit &e : edits)
        names << e.function;
    auto *intro = new QLabel(
        tr("The page of box %1 holds changes of your own in %2. Use the design's code in place of them, or keep "
           "your code as it is (the design is kept either way)?")
            .arg(boxName, names.join(QStringLiteral(", "))),
        this);
    intro->setWordWrap(true);
    intro->setObjectName(QStringLiteral("HandEditText"));

    m_functions = new QListWidget(this);
    m_functions->setObjectName(QStringLiteral("FunctionList"));
    m_functions->setAccessibleName(tr("Functions edited by hand"));
    m_functions->addItems(names);
    m_functions->setMaximumWidth(220);
    m_mine = sourceView(QStringLiteral("MineView"), this);
    m_design = sourceView(QStringLiteral("DesignView"), this);

    auto column = [this](const QString &title, QTextEdit *view) {
        auto *w = new QWidget(this);
        auto *l = new QVBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(new QLabel(title, w));
        l->addWidget(view);
        return w;
    };
    auto *split = new QSplitter(this);
    split->addWidget(m_functions);
    split->addWidget(column(tr("Yours (in the page)"), m_mine));
    split->addWidget(column(tr("The design's"), m_design));
    split->setStretchFactor(1, 1);
    split->setStretchFactor(2, 1);
    // The two sides scroll together, row against row.
    for (auto [a, b] : {std::pair{m_mine, m_design}, std::pair{m_design, m_mine}}) {
        // Each bar feeds the other. The echo stops because setting a bar to the value it already
        // has emits no valueChanged.
        connect(a->verticalScrollBar(), &QScrollBar::valueChanged, b->verticalScrollBar(), &QScrollBar::setValue);
        connect(a->horizontalScrollBar(), &QScrollBar::valueChanged, b->horizontalScrollBar(),
                &QScrollBar::setValue);
    }

    auto *buttons = new QDialogButtonBox(this);
    // Both answer buttons have the accept role, but the answer comes from their own clicked
    // handlers, which set m_answer before accepting. Cancel, Escape or closing the window leave
    // m_answer at its default of Cancel.
    QPushButton *useDesign = buttons->addButton(UseDesignText, QDialogButtonBox::AcceptRole);
    QPushButton *keepMine = buttons->addButton(KeepMineText, QDialogButtonBox::AcceptRole);
    QPushButton *cancel = buttons->addButton(QDialogButtonBox::Cancel);
    useDesign->setObjectName(QStringLiteral("UseDesignButton"));
    keepMine->setObjectName(QStringLiteral("KeepMineButton"));
    useDesign->setAccessibleName(UseDesignText);
    keepMine->setAccessibleName(KeepMineText);
    cancel->setAccessibleName(tr("Cancel"));
    // Keep Mine is the default button, so Return keeps the user's code.
    keepMine->setDefault(true);
    connect(useDesign, &QPushButton::clicked, this, [this] {
        m_answer = TAnswer::UseDesign;
        accept();
    });
    connect(keepMine, &QPushButton::clicked, this, [this] {
        m_answer = TAnswer::KeepMine;
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(split, 1);
    layout->addWidget(buttons);
    // Connected before the first row is selected, so the first function is drawn when the dialog
    // opens.
    connect(m_functions, &QListWidget::currentRowChanged, this, &THandEditDialog::showFunction);
    m_functions->setCurrentRow(0);
    resize(1000, 560);
}

void THandEditDialog::showFunction(int index)
{
    // currentRowChanged passes -1 when no row is current, and this guard ignores it.
    if (index < 0 || index >= m_edits.size())
        return;
    const ScriptAssembly::THandEdit &e = m_edits[index];
    const QList<LineDiff::TRow> rows = LineDiff::align(e.mine, e.design);
    m_mine->setHtml(sideHtml(e.mine, rows, true, "#ffd7d7"));
    m_design->setHtml(sideHtml(e.design, rows, false, "#d7f5d7"));
}

ScriptAssembly::THandEditChoice THandEditDialog::chooser(QWidget *parent, const QString &boxName)
{
    return [parent, boxName](const QList<ScriptAssembly::THandEdit> &edits) -> std::optional<QStringList> {
        THandEditDialog dialog(boxName, edits, parent);
        // The answer is read after exec returns. UseDesign keeps no function, KeepMine keeps every
        // edited one by name, and Cancel gives no value.
        dialog.exec();
        switch (dialog.answer()) {
        case TAnswer::UseDesign:
            return QStringList();
        case TAnswer::KeepMine: {
            QStringList keep;
            for (const ScriptAssembly::THandEdit &e : edits)
                keep << e.function;
            return keep;
        }
        case TAnswer::Cancel:
            break;
        }
        return std::nullopt;
    };
}
