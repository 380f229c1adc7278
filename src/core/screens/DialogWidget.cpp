#include "DialogWidget.h"

#include "ProjectFile.h"

#include <QFileInfo>

TLinDialog::TLinDialog(TDialogKind kind, const QString &name)
    : DialogText{DefaultDialogText}
    , MainTitle(name)
    , Title(DefaultTitle)
    , m_kind(kind)
{
    Name = name;
    Width = DialogKind::DefaultWidth;
    Height = info().defaultHeight;
    int count = 0;
    const TDialogOptionInfo *options = DialogOption::all(&count);
    for (int i = 0; i < count; ++i)
        m_options[size_t(options[i].id)] = options[i].defaultValue;
}

void TLinDialog::setOption(TDialogOptionId id, const QVariant &value)
{
    const TDialogOptionInfo &o = DialogOption::info(id);
    QVariant v = value;
    // Kept in the row's type, whatever the caller passed.
    v.convert(o.defaultValue.metaType());
    m_options[size_t(id)] = v;
}

bool TLinDialog::hasOption(TDialogOptionId id) const
{
    return DialogOption::appliesTo(DialogOption::info(id), m_kind);
}

QString TLinDialog::answerVariable() const
{
    const QString v = text(TDialogOptionId::Variable);
    if (!isBlank(v))
        return v;
    return info().answer == TDialogAnswer::Choice ? QStringLiteral("choice") : Name.toUpper();
}

std::unique_ptr<TLinDialog> TLinDialog::create(const QString &className, const QString &name)
{
    TDialogKind kind;
    if (!DialogKind::fromClassName(className, &kind))
        return nullptr;
    return std::make_unique<TLinDialog>(kind, name);
}

void TLinDialog::setName(const QString &name)
{
    if (MainTitle == Name)
        MainTitle = name;
    Name = name;
}

QString TLinDialog::functionName() const
{
    return isBlank(FunctionName) ? Name : FunctionName;
}

void TLinDialog::setFileText(const QString &fileName)
{
    m_fileText = fileName;
    bool ok = false;
    const QStringList lines = QFileInfo(fileName).isFile() ? ProjectFile::ReadTextLines(fileName, &ok) : QStringList();
    DialogText = ok ? lines : QStringList();
}

std::vector<TDialogItem> TLinDialog::itemRows() const
{
    std::vector<TDialogItem> rows;
    rows.reserve(size_t(Items.size()));
    for (qsizetype i = 0; i < Items.size(); ++i) {
        TDialogItem row;
        row.caption = Items[i];
        row.itemId = Items_id.value(i);
        row.action = SAction.value(i);
        row.checked = RChecked.value(i) == QLatin1String("1");
        rows.push_back(row);
    }
    return rows;
}

void TLinDialog::setItemRows(const std::vector<TDialogItem> &rows)
{
    Items.clear();
    Items_id.clear();
    SAction.clear();
    RChecked.clear();
    for (const TDialogItem &row : rows) {
        Items << row.caption;
        Items_id << row.itemId;
        SAction << row.action;
        if (hasChecked())
            RChecked << (row.checked ? QStringLiteral("1") : QStringLiteral("0"));
    }
}

bool TLinDialog::isBlank(const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() > 0x20)
            return false;
    }
    return true;
}
