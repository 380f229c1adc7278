/*
 * Implements a dialog-screen widget. The constructor fills every option slot from the options
 * table, and setOption keeps each slot in its row's type, so flag, number and text read a known
 * type. answerVariable, functionName and fieldVariables decide the names the generated shell
 * function and its answers use, and nameProblem checks them. Items live as parallel string lists
 * that itemRows and setItemRows turn into row structs and back. Form fields go to and from one
 * text line each, their values joined by a unit-separator character, for undo and copies.
 */
#include "DialogWidget.h"

#include "KrvError.h"
#include "ProjectFile.h"

#include <QFileInfo>

// Width is one default for every kind and Height is the kind's own. The loop gives each option the
// table lists its row's default, in the slot indexed by the row's id.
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

// If the conversion fails, QVariant still takes the target type but holds a null value, which
// flag, number and text read as false, 0 or empty.
void TLinDialog::setOption(TDialogOptionId id, const QVariant &value)
{
    const TDialogOptionInfo &o = DialogOption::info(id);
    QVariant v = value;
    // Kept in the row's type, whatever the caller passed.
    v.convert(o.defaultValue.metaType());
    m_options[size_t(id)] = v;
}

// This depends only on the widget's kind. It does not matter whether the value was ever set or
// still equals its default.
bool TLinDialog::hasOption(TDialogOptionId id) const
{
    return DialogOption::appliesTo(DialogOption::info(id), m_kind);
}

// Example: a widget named msg1 with a blank Variable answers into MSG1, while a kind whose answer
// is Choice answers into choice.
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

// Example: a widget named box1 whose MainTitle is box1 gets MainTitle box2 when renamed to box2.
// Once the title has been edited to differ, renaming leaves it alone.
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

// Only the first problem found is returned, checked in order: the function name, the answer
// variable, then each field's variable. Kinds that generate no code return at once, and kinds with
// no answer stop after the function name.
QString TLinDialog::nameProblem() const
{
    if (!DialogKind::generatesCode(m_kind))
        return QString();
    auto notName = [](const QString &what, const QString &value) {
        return QStringLiteral("its %1 \"%2\" is no shell name (letters, digits and _, not starting with a digit)")
            .arg(what, TKrvError::clip(value));
    };
    // Blanks around a function name stay in its header, where they do no harm.
    if (!isBlank(FunctionName)) {
        if (!DialogOption::isShellName(FunctionName.trimmed()))
            return notName(QStringLiteral("FunctionName"), FunctionName);
    } else if (!DialogOption::isShellName(Name)) {
        return notName(QStringLiteral("name, which names its function,"), Name);
    }
    if (info().answer == TDialogAnswer::None)
        return QString();
    // A stored Variable counts only when the kind has that option; otherwise the name in capitals
    // stands in.
    const QString variable = hasOption(TDialogOptionId::Variable) ? text(TDialogOptionId::Variable) : QString();
    // With a blank Variable, a Choice kind answers into "choice", a valid name, so only the other
    // kinds' capitalised names need the check.
    if (!isBlank(variable)) {
        if (!DialogOption::isShellName(variable))
            return notName(QStringLiteral("Variable"), variable);
    } else if (info().answer != TDialogAnswer::Choice && !DialogOption::isShellName(Name.toUpper())) {
        return notName(QStringLiteral("name, which names its answer variable,"), Name);
    }
    // Blank field variables are skipped because fieldVariables derives their names. Fields are
    // numbered from 1 in the message.
    for (size_t i = 0; i < Fields.size(); ++i) {
        if (!isBlank(Fields[i].variable) && !DialogOption::isShellName(Fields[i].variable))
            return notName(QStringLiteral("field %1's variable").arg(i + 1), Fields[i].variable);
    }
    return QString();
}

// The file name is kept even when the file cannot be read. A directory, a missing path or a failed
// read each leave DialogText empty, not holding the previous text.
void TLinDialog::setFileText(const QString &fileName)
{
    m_fileText = fileName;
    bool ok = false;
    const QStringList lines = QFileInfo(fileName).isFile() ? ProjectFile::ReadTextLines(fileName, &ok) : QStringList();
    DialogText = ok ? lines : QStringList();
}

// Items sets the row count. The other lists are read with value(i), so a missing entry gives empty
// text, unchecked and depth 0.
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
        row.depth = Depth.value(i).toInt();
        rows.push_back(row);
    }
    return rows;
}

// Items, Items_id and SAction get one entry per row for every kind. RChecked and Depth are filled
// only for kinds that have them and stay empty otherwise.
void TLinDialog::setItemRows(const std::vector<TDialogItem> &rows)
{
    Items.clear();
    Items_id.clear();
    SAction.clear();
    RChecked.clear();
    Depth.clear();
    for (const TDialogItem &row : rows) {
        Items << row.caption;
        Items_id << row.itemId;
        SAction << row.action;
        if (hasChecked())
            RChecked << (row.checked ? QStringLiteral("1") : QStringLiteral("0"));
        if (hasDepth())
            Depth << QString::number(row.depth);
    }
}

namespace {

// Names a script or the shell relies on: a field never takes one by its label.
bool reservedName(const QString &name)
{
    static const QStringList names{
        QStringLiteral("PATH"),   QStringLiteral("IFS"),       QStringLiteral("HOME"),   QStringLiteral("PWD"),
        QStringLiteral("OLDPWD"), QStringLiteral("CDPATH"),    QStringLiteral("ENV"),    QStringLiteral("PS1"),
        QStringLiteral("PS2"),    QStringLiteral("PS4"),       QStringLiteral("OPTIND"), QStringLiteral("OPTARG"),
        QStringLiteral("LINENO"), QStringLiteral("SHELL"),     QStringLiteral("TERM"),   QStringLiteral("USER"),
        QStringLiteral("LANG"),   QStringLiteral("TMPDIR"),    QStringLiteral("MAIL"),   QStringLiteral("MAILPATH"),
        QStringLiteral("PPID"),   QStringLiteral("krv_status"), QStringLiteral("choicefile"),
    };
    // Any locale variable starting LC_ and any name starting BASH is also reserved.
    return names.contains(name) || name.startsWith(QLatin1String("LC_")) || name.startsWith(QLatin1String("BASH"));
}

// "Host name:" -> "HOST_NAME": letters, digits and "_" kept, every other run
// one "_", none at the ends.
QString nameFromLabel(const QString &label)
{
    QString out;
    for (QChar c : label) {
        const char16_t u = c.unicode();
        // Only ASCII letters, digits and _ count as word characters. Accented or other letters act
        // as separators, so a label with no ASCII word characters gives an empty name.
        const bool word = u == '_' || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
        if (word)
            out += c.toUpper();
        else if (!out.isEmpty() && !out.endsWith(QLatin1Char('_')))
            out += QLatin1Char('_');
    }
    while (out.endsWith(QLatin1Char('_')))
        out.chop(1);
    return out;
}

// U+001F, the ASCII unit separator, joins a field's nine values into one line in fieldLines and
// splits them again in fieldsFromLines.
const QChar FieldSeparator(0x1f);

} // namespace

// Example: a widget answering into FORM has fields labelled "Host name:" and "Host name". The
// first becomes HOST_NAME; the second duplicates it and becomes FORM_2. A field's own Variable is
// used as given, with no duplicate check.
QStringList TLinDialog::fieldVariables() const
{
    QStringList out;
    for (size_t i = 0; i < Fields.size(); ++i) {
        const TDialogField &f = Fields[i];
        if (!fieldAnswers(f)) {
            out << QString();
            continue;
        }
        QString name = isBlank(f.variable) ? nameFromLabel(f.label) : f.variable;
        // A label-derived name falls back to the numbered name when it is not a shell name (for
        // example "2nd" gives 2ND), is reserved, or was taken by an earlier field.
        if (isBlank(f.variable) && (!DialogOption::isShellName(name) || reservedName(name) || out.contains(name)))
            name = answerVariable() + QLatin1Char('_') + QString::number(i + 1);
        out << name;
    }
    return out;
}

// A field of length 0 counts as display-only, like a read-only one.
bool TLinDialog::fieldAnswers(const TDialogField &f) const
{
    // dialog reports every field of a mixed form, only the editable ones of the others.
    return m_kind == TDialogKind::MixedForm || (!f.readOnly && f.length > 0);
}

// There are nine values per line in a fixed order, with booleans written as 1 or 0.
// fieldsFromLines reads them back by the same positions.
QStringList TLinDialog::fieldLines(const std::vector<TDialogField> &fields)
{
    QStringList out;
    for (const TDialogField &f : fields)
        out << QStringList{f.label,
                           QString::number(f.row),
                           QString::number(f.column),
                           QString::number(f.length),
                           QString::number(f.inputLength),
                           f.value,
                           f.hidden ? QStringLiteral("1") : QStringLiteral("0"),
                           f.readOnly ? QStringLiteral("1") : QStringLiteral("0"),
                           f.variable}
                   .join(FieldSeparator);
    return out;
}

// Missing trailing values take defaults: row and column become 1, other numbers 0, text empty,
// flags false. A non-numeric number also reads as 0.
std::vector<TDialogField> TLinDialog::fieldsFromLines(const QStringList &lines)
{
    std::vector<TDialogField> out;
    for (const QString &line : lines) {
        const QStringList v = line.split(FieldSeparator);
        TDialogField f;
        f.label = v.value(0);
        f.row = v.value(1, QStringLiteral("1")).toInt();
        f.column = v.value(2, QStringLiteral("1")).toInt();
        f.length = v.value(3).toInt();
        f.inputLength = v.value(4).toInt();
        f.value = v.value(5);
        f.hidden = v.value(6) == QLatin1String("1");
        f.readOnly = v.value(7) == QLatin1String("1");
        f.variable = v.value(8);
        out.push_back(f);
    }
    return out;
}

// Every character at or below U+0020 counts as blank, tabs and newlines included. U+00A0 and other
// Unicode spaces are above that and make the text non-blank.
bool TLinDialog::isBlank(const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() > 0x20)
            return false;
    }
    return true;
}
