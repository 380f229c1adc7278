#include "DialogCode.h"

#include "DialogCells.h"
#include "DialogPreview.h"
#include "GlobalUnit.h"
#include "KrvError.h"
#include "DialogWidget.h"
#include "ProjectModel.h"
#include "ScreenGeometry.h"
#include "ScriptAssembly.h"
#include "Settings.h"
#include "ScreenPage.h"
#include "ScreenCode.h"
#include "ShellQuote.h"

#include <algorithm>

namespace DialogCode {

namespace {

const QString TAB = QStringLiteral("\t");
const QString SP = QStringLiteral(" ");
const QString BS = QStringLiteral("\\");
const QString ContinueLine = SP + BS;

const QString ChoiceFile = QStringLiteral("\"$choicefile\"");

// A text the user typed as one argument of dialog: quoted as it is, and
// after "--" when it starts with "-", so dialog never takes it for an option.
QString textArg(const QString &text)
{
    return (text.startsWith(QLatin1Char('-')) ? QStringLiteral("-- ") : QString()) + ShellQuote::literal(text);
}

// The dialog text, one argument: several lines are joined by printf with
// real newlines, so no code line's indent ends up inside the text.
QString dialogTextArg(const QStringList &text)
{
    if (text.size() <= 1)
        return textArg(text.value(0));
    QStringList words;
    for (const QString &t : text)
        words << ShellQuote::literal(t);
    QStringList format;
    for (qsizetype i = 0; i < text.size(); ++i)
        format << QStringLiteral("%s");
    const QString joined = QStringLiteral("\"$(printf '") + format.join(QStringLiteral("\\n")) + QStringLiteral("' ")
                           + words.join(SP) + QStringLiteral(")\"");
    return (text.first().startsWith(QLatin1Char('-')) ? QStringLiteral("-- ") : QString()) + joined;
}

// A file's kinds show the file, not the text.
bool showsText(const TLinDialog &w)
{
    return !w.info().hasFileText;
}

bool answers(const TLinDialog &w)
{
    return w.info().answer != TDialogAnswer::None;
}

// The kinds that give back several chosen tags.
bool choosesMany(TDialogKind k)
{
    return k == TDialogKind::CheckList || k == TDialogKind::BuildList;
}

// The variables the answer goes to, emptied before the call.
QStringList answerVariables(const TLinDialog &w)
{
    if (!w.hasFields())
        return {w.answerVariable()};
    QStringList vars = w.fieldVariables();
    vars.removeAll(QString());
    return vars;
}

// The option lines of the table's options the kind has, in table order: a
// flag when set, a number when not negative, a text when not blank, the
// user's own option words as typed. Spelled as the program spells them; an
// option the program lacks is not written.
void appendOptions(QStringList &out, const TLinDialog &w, TDialogProgram program)
{
    int count = 0;
    const TDialogOptionInfo *options = DialogOption::all(&count);
    for (int i = 0; i < count; ++i) {
        const TDialogOptionInfo &o = options[i];
        if (!DialogOption::appliesTo(o, w.kind()))
            continue;
        const char *spelling = DialogProgram::spelling(o, program);
        const QString option = TAB + QLatin1String(spelling);
        const QVariant &v = w.option(o.id);
        switch (o.type) {
        case TDialogOptionType::Flag:
            if (*spelling && v.toBool())
                out << option + ContinueLine;
            break;
        case TDialogOptionType::Number:
            if (*spelling && v.toInt() >= 0)
                out << option + SP + QString::number(v.toInt()) + ContinueLine;
            break;
        case TDialogOptionType::Text:
            if (*spelling && !TLinDialog::isBlank(v.toString()))
                out << option + SP + textArg(v.toString()) + ContinueLine;
            break;
        case TDialogOptionType::Words:
            if (!TLinDialog::isBlank(v.toString()))
                out << TAB + v.toString().trimmed() + ContinueLine;
            break;
        case TDialogOptionType::Lines:
            break;
        }
    }
}

// The command a gauge or program box reads, run as typed in a group whose
// output feeds dialog; without one dialog reads the function's own input.
bool appendFeed(QStringList &out, const TLinDialog &w)
{
    if (!w.hasOption(TDialogOptionId::Command) || TLinDialog::isBlank(w.text(TDialogOptionId::Command)))
        return false;
    out << TAB + QStringLiteral("{") << TAB + w.text(TDialogOptionId::Command);
    return true;
}

void appendHead(QStringList &out, const TLinDialog &w, const TSizeCheck &size, TDialogProgram program)
{
    const TDialogProgramInfo &p = DialogProgram::info(program);
    out << w.functionName() + QStringLiteral("( )") << QStringLiteral("{");
    if (answers(w)) {
        for (const QString &v : answerVariables(w))
            out << TAB + v + QLatin1Char('=');
    }
    if (size.check)
        out << ScreenCode::SizeCheck(size.columns, size.rows, TAB);
    if (answers(w))
        out << TAB + QStringLiteral("choicefile=$(mktemp) || return 255");
    out << TAB + (appendFeed(out, w) ? QStringLiteral("} | ") + p.name : p.name) + ContinueLine;
    if (!TLinDialog::isBlank(w.MainTitle))
        out << TAB + QStringLiteral("--backtitle ") + textArg(w.MainTitle) + ContinueLine;
    if (!TLinDialog::isBlank(w.Title))
        out << TAB + QStringLiteral("--title ") + textArg(w.Title) + ContinueLine;
    appendOptions(out, w, program);
    // The text shows as typed: no "\n" turned into a line break, spaces
    // kept, and each line of several its own line. whiptail has none of
    // these options: it keeps spaces and line breaks (but reads a
    // backslash-n as a line break).
    if (showsText(w) && program == TDialogProgram::Dialog) {
        out << TAB + QStringLiteral("--no-nl-expand") + ContinueLine;
        out << TAB + QStringLiteral("--no-collapse") + ContinueLine;
        if (w.DialogText.size() > 1 && !w.flag(TDialogOptionId::Cr_wrap))
            out << TAB + QStringLiteral("--cr-wrap") + ContinueLine;
    }
    // One tag a line, unquoted, whatever spaces a tag holds.
    if (choosesMany(w.kind()) && !w.flag(TDialogOptionId::Separate_output))
        out << TAB + QStringLiteral("--separate-output") + ContinueLine;
    // whiptail takes no position: it centres the box.
    if (p.placesAt)
        out << TAB + QStringLiteral("--begin ") + QString::number(ScreenGeometry::rows(w.Top)) + SP
                   + QString::number(ScreenGeometry::column(w.Left)) + ContinueLine;
    out << TAB + w.info().option + ContinueLine;
}

// The actions the user gave for the outcomes other than OK, as a case on
// dialog's status; nothing when none is given.
void appendStatusActions(QStringList &out, const TLinDialog &w)
{
    static const std::pair<TDialogOptionId, const char *> outcomes[] = {
        {TDialogOptionId::OnCancel, "1"},
        {TDialogOptionId::OnHelp, "2"},
        {TDialogOptionId::OnExtra, "3"},
        {TDialogOptionId::OnEscape, "255"},
    };
    QStringList arms;
    for (const auto &[id, status] : outcomes) {
        const QStringList lines = w.lines(id);
        if (!w.hasOption(id) || std::all_of(lines.begin(), lines.end(), TLinDialog::isBlank))
            continue;
        arms << TAB + QLatin1String(status) + QLatin1Char(')');
        for (const QString &l : lines)
            arms << TAB + l;
        arms << TAB + QStringLiteral(";;");
    }
    if (arms.isEmpty())
        return;
    out << TAB + QStringLiteral("case $krv_status in") << arms << TAB + QStringLiteral("esac");
}

// The size of the box as designed; 0 would be dialog's own choice. dialog
// adds rows of its own to a calendar, time box or file choice: they are
// taken off the height given.
QString sizeText(const TLinDialog &w)
{
    const int added = w.info().addedRows;
    const int rows = ScreenGeometry::rows(w.Height);
    return QString::number(added ? qMax(1, rows - added) : rows) + SP + QString::number(ScreenGeometry::column(w.Width));
}

void endCall(QStringList &out);

// The answer taken from the private file: whole into one variable, or one
// line a field, never split into words or expanded as a pattern. An input
// menu's rename (status 3) answers "RENAMED tag text".
void appendAnswerRead(QStringList &out, const TLinDialog &w)
{
    const QString ok = w.kind() == TDialogKind::InputMenu
                           ? QStringLiteral("if [ \"$krv_status\" -eq 0 ] || [ \"$krv_status\" -eq 3 ]; then ")
                           : QStringLiteral("if [ \"$krv_status\" -eq 0 ]; then ");
    if (!w.hasFields()) {
        out << TAB + ok + w.answerVariable() + QStringLiteral("=$(cat ") + ChoiceFile + QStringLiteral("); fi");
        return;
    }
    const QStringList vars = answerVariables(w);
    if (vars.isEmpty())
        return;
    out << TAB + ok + QLatin1Char('{');
    for (const QString &v : vars)
        out << TAB + QStringLiteral("IFS= read -r ") + v;
    out << TAB + QStringLiteral("} < ") + ChoiceFile + QStringLiteral("; fi");
}

// The last line of the call takes the redirection of the answer.
void appendRedirection(QStringList &out)
{
    endCall(out);
    // Both programs write the answer to standard error.
    out.last() += SP + DialogProgram::info(DialogProgram::Default).answerRedirect + SP + ChoiceFile;
}

// After the call: the answer read whole on OK (no word splitting, no
// globbing), the temporary file gone, the actions of the outcome run, and
// dialog's own status returned; the answer (or dialog's error text) is
// never taken on another status.
void appendTail(QStringList &out, const TLinDialog &w)
{
    const bool hasActions = [&w] {
        QStringList probe;
        appendStatusActions(probe, w);
        return !probe.isEmpty();
    }();
    if (!answers(w)) {
        if (!hasActions)
            return;
        out << TAB + QStringLiteral("krv_status=$?");
        appendStatusActions(out, w);
        out << TAB + QStringLiteral("return \"$krv_status\"");
        return;
    }
    appendRedirection(out);
    out << TAB + QStringLiteral("krv_status=$?");
    appendAnswerRead(out, w);
    // The edited text also goes whole to the file the user names.
    if (w.hasOption(TDialogOptionId::SaveFile) && !TLinDialog::isBlank(w.text(TDialogOptionId::SaveFile)))
        out << TAB + QStringLiteral("if [ \"$krv_status\" -eq 0 ]; then cat ") + ChoiceFile + QStringLiteral(" > ")
                   + ShellQuote::literal(w.text(TDialogOptionId::SaveFile)) + QStringLiteral("; fi");
    out << TAB + QStringLiteral("rm -f ") + ChoiceFile;
    appendStatusActions(out, w);
    out << TAB + QStringLiteral("[ \"$krv_status\" -eq 0 ] || return \"$krv_status\"");
}

void appendItemActions(QStringList &out, const TLinDialog &w, const TKeyWords &keys)
{
    const qsizetype items = w.Items_id.size();
    if (items == 0)
        return;
    const QString var = QLatin1Char('$') + w.answerVariable();
    out << SP;
    if (choosesMany(w.kind())) {
        // Each checked tag on a line of its own: each one's action runs.
        for (qsizetype i = 0; i < items; ++i) {
            out << TAB + QStringLiteral("if printf '%s\\n' \"") + var + QStringLiteral("\" | grep -Fqx -- ")
                           + ShellQuote::literal(w.Items_id[i]) + QStringLiteral("; then ") + keys.endLine
                << TAB + w.SAction.value(i) << TAB + QStringLiteral("fi");
        }
    } else {
        out << TAB + QStringLiteral("case ") + var + QStringLiteral(" in");
        for (qsizetype i = 0; i < items; ++i)
            out << TAB + ShellQuote::literal(w.Items_id[i]) + QStringLiteral(") ") + w.SAction.value(i)
                       + QStringLiteral(";;");
        out << TAB + QStringLiteral("esac");
    }
}

void appendListBody(QStringList &out, const TLinDialog &w)
{
    out << TAB + dialogTextArg(w.DialogText) + ContinueLine;
    const int listArea = TDialogPreviewLayout::ListAreaHeight(w.Height, int(w.DialogText.size()));
    out << TAB + sizeText(w) + SP + QString::number(ScreenGeometry::rows(listArea)) + ContinueLine;
    for (qsizetype i = 0; i < w.Items_id.size(); ++i) {
        QString line = TAB + textArg(w.Items_id[i]) + SP + textArg(w.Items.value(i));
        if (w.hasChecked())
            line += SP + (w.RChecked.value(i) == QLatin1String("1") ? QStringLiteral("ON") : QStringLiteral("OFF"));
        out << line + ContinueLine;
    }
}

// A form: the text, the size and the form's height, then per field its
// label and place, its initial value, place and lengths (a read-only field's
// shown length negative), and in a mixed form its type (1 hidden, 2 read-only).
void appendFormBody(QStringList &out, const TLinDialog &w)
{
    out << TAB + dialogTextArg(w.DialogText) + ContinueLine;
    out << TAB + sizeText(w) + SP + QString::number(DialogCells::innerRows(w)) + ContinueLine;
    const bool mixed = w.kind() == TDialogKind::MixedForm;
    for (const TDialogField &f : w.Fields) {
        const int length = mixed ? qMax(1, qAbs(f.length)) : f.readOnly ? -qAbs(f.length) : qMax(0, f.length);
        QString line = TAB + ShellQuote::literal(f.label) + SP + QString::number(f.row) + SP
                       + QString::number(f.column) + SP + ShellQuote::literal(f.value) + SP + QString::number(f.row)
                       + SP + QString::number(DialogCells::fieldColumn(f)) + SP + QString::number(length) + SP
                       + QString::number(qMax(0, f.inputLength));
        if (mixed)
            line += SP + QString::number((f.hidden ? 1 : 0) | (f.readOnly ? 2 : 0));
        out << line + ContinueLine;
    }
}

// A build list, tree view or input menu: the text, the size and the list's
// height, then per item its tag and text, the state of a build list's or
// tree view's item and a tree view item's depth.
void appendChoiceBody(QStringList &out, const TLinDialog &w)
{
    out << TAB + dialogTextArg(w.DialogText) + ContinueLine;
    out << TAB + sizeText(w) + SP + QString::number(DialogCells::innerRows(w)) + ContinueLine;
    for (qsizetype i = 0; i < w.Items_id.size(); ++i) {
        QString line = TAB + ShellQuote::literal(w.Items_id[i]) + SP + ShellQuote::literal(w.Items.value(i));
        if (w.hasChecked())
            line += SP + (w.RChecked.value(i) == QLatin1String("1") ? QStringLiteral("on") : QStringLiteral("off"));
        if (w.hasDepth())
            line += SP + QString::number(qMax(0, w.Depth.value(i).toInt()));
        out << line + ContinueLine;
    }
}

// The text (or the file shown) and the size: what every kind's arguments
// start with.
void appendTextAndSize(QStringList &out, const TLinDialog &w)
{
    out << TAB + (w.info().hasFileText ? textArg(w.FileText()) : dialogTextArg(w.DialogText)) + ContinueLine;
    out << TAB + sizeText(w);
}

QString number(const TLinDialog &w, TDialogOptionId id)
{
    return QString::number(w.number(id));
}

// The text, the size and the initial text when there is one.
void appendInputBody(QStringList &out, const TLinDialog &w)
{
    appendTextAndSize(out, w);
    if (!w.IniText.isEmpty())
        out.last() += SP + ShellQuote::literal(w.IniText);
}

void appendGaugeBody(QStringList &out, const TLinDialog &w)
{
    appendTextAndSize(out, w);
    if (w.number(TDialogOptionId::Percent) > 0)
        out.last() += SP + number(w, TDialogOptionId::Percent);
}

void appendPauseBody(QStringList &out, const TLinDialog &w)
{
    appendTextAndSize(out, w);
    out.last() += SP + QString::number(qMax(0, w.number(TDialogOptionId::Seconds)));
}

// Three numbers dialog takes all or none of; a negative one is dialog's own
// "today" or "now".
void appendTriple(QStringList &out, const TLinDialog &w, TDialogOptionId a, TDialogOptionId b, TDialogOptionId c)
{
    appendTextAndSize(out, w);
    if (w.number(a) < 0 && w.number(b) < 0 && w.number(c) < 0)
        return;
    for (TDialogOptionId id : {a, b, c})
        out.last() += SP + QString::number(qMax(-1, w.number(id)));
}

void appendCalendarBody(QStringList &out, const TLinDialog &w)
{
    appendTriple(out, w, TDialogOptionId::Day, TDialogOptionId::Month, TDialogOptionId::Year);
}

void appendTimeBody(QStringList &out, const TLinDialog &w)
{
    appendTriple(out, w, TDialogOptionId::Hour, TDialogOptionId::Minute, TDialogOptionId::Second);
}

// A file or folder choice starts at its path (the current folder when
// none is given) and shows no text.
void appendPathBody(QStringList &out, const TLinDialog &w)
{
    const QString path = TLinDialog::isBlank(w.IniText) ? QStringLiteral("./") : w.IniText;
    out << TAB + textArg(path) + ContinueLine;
    out << TAB + sizeText(w);
}

void appendRangeBody(QStringList &out, const TLinDialog &w)
{
    appendTextAndSize(out, w);
    for (TDialogOptionId id : {TDialogOptionId::RangeMin, TDialogOptionId::RangeMax, TDialogOptionId::RangeValue})
        out.last() += SP + number(w, id);
}

// The text is optional here: none is written when it is blank.
void appendProgramBody(QStringList &out, const TLinDialog &w)
{
    if (!std::all_of(w.DialogText.begin(), w.DialogText.end(), TLinDialog::isBlank))
        out << TAB + dialogTextArg(w.DialogText) + ContinueLine;
    out << TAB + sizeText(w);
}

// The arguments after the box option, for the kinds whose arguments are
// more than their text and size. The call's last line may end in "\\".
using BodyWriter = void (*)(QStringList &out, const TLinDialog &w);
const std::pair<TDialogKind, BodyWriter> kBodies[] = {
    {TDialogKind::Menu, appendListBody},
    {TDialogKind::CheckList, appendListBody},
    {TDialogKind::RadioBox, appendListBody},
    {TDialogKind::Form, appendFormBody},
    {TDialogKind::PasswordForm, appendFormBody},
    {TDialogKind::MixedForm, appendFormBody},
    {TDialogKind::BuildList, appendChoiceBody},
    {TDialogKind::TreeView, appendChoiceBody},
    {TDialogKind::InputMenu, appendChoiceBody},
    {TDialogKind::Input, appendInputBody},
    {TDialogKind::Password, appendInputBody},
    {TDialogKind::Gauge, appendGaugeBody},
    {TDialogKind::Pause, appendPauseBody},
    {TDialogKind::Calendar, appendCalendarBody},
    {TDialogKind::TimeBox, appendTimeBody},
    {TDialogKind::FSelect, appendPathBody},
    {TDialogKind::DSelect, appendPathBody},
    {TDialogKind::RangeBox, appendRangeBody},
    {TDialogKind::ProgramBox, appendProgramBody},
    {TDialogKind::ProgressBox, appendProgramBody},
};

void appendBody(QStringList &out, const TLinDialog &w)
{
    for (const auto &[kind, write] : kBodies) {
        if (kind == w.kind()) {
            write(out, w);
            return;
        }
    }
    appendTextAndSize(out, w);
}

void endCall(QStringList &out)
{
    QString &last = out.last();
    if (last.endsWith(BS))
        last.chop(1);
    while (last.endsWith(SP))
        last.chop(1);
}

} // namespace

QStringList DialogFunctionText(const TLinDialog &widget, const TKeyWords &keys)
{
    return DialogFunctionText(widget, keys, TSizeCheck());
}

QStringList DialogFunctionText(const TLinDialog &widget, const TKeyWords &keys, const TSizeCheck &size,
                               TDialogProgram program)
{
    QStringList out;
    if (!DialogKind::generatesCode(widget.kind()))
        return out;
    if (answers(widget)) {
        for (const QString &v : answerVariables(widget)) {
            if (!DialogOption::isShellName(v))
                throw TKrvError(BadVariable.arg(TKrvError::clip(v), widget.Name));
        }
    }
    if (widget.info().hasIniText && widget.IniText.startsWith(QLatin1String("--")))
        throw TKrvError(BadIniText.arg(widget.Name));
    appendHead(out, widget, size, program);
    appendBody(out, widget);
    // whiptail's gauge will not start without its percentage; dialog's
    // call stays as it always was.
    if (widget.kind() == TDialogKind::Gauge && program == TDialogProgram::Whiptail
        && widget.number(TDialogOptionId::Percent) <= 0)
        out.last() += SP + QStringLiteral("0");
    endCall(out);
    appendTail(out, widget);
    if (answers(widget)) {
        if (widget.hasItems())
            appendItemActions(out, widget, keys);
        out << TAB + QStringLiteral("return 0");
    }
    out << QStringLiteral("}");
    return out;
}

QStringList UnofferedOptions(const TLinDialog &widget, TDialogProgram program)
{
    QStringList out;
    int count = 0;
    const TDialogOptionInfo *options = DialogOption::all(&count);
    for (int i = 0; i < count; ++i) {
        const TDialogOptionInfo &o = options[i];
        if (!*o.dialog || *DialogProgram::spelling(o, program) || !DialogOption::appliesTo(o, widget.kind()))
            continue;
        const QVariant &v = widget.option(o.id);
        const bool set = (o.type == TDialogOptionType::Flag && v.toBool())
                         || (o.type == TDialogOptionType::Number && v.toInt() > 0)
                         || (o.type == TDialogOptionType::Text && !TLinDialog::isBlank(v.toString()));
        if (set)
            out << QLatin1String(o.dialog);
    }
    return out;
}

void GenerateDialogCode(TmPage &page, const TKeyWords &keys, TDialogProgram program)
{
    page.PageCode.clear();
    page.Comments.clear();
    const TSizeCheck size{page.checkTerminalSize, page.columns, page.rows};
    for (TLinDialog *w : page.widgets()) {
        if (!DialogKind::generatesCode(w->kind()))
            continue;
        w->PrintCode = DialogFunctionText(*w, keys, size, program);
        page.PageCode += w->PrintCode;
        page.Comments << w->PrintCode.first();
    }
}

QStringList WriteDialogSource(TProject &project, const QString &boxName, TmPage &page, const TKeyWords &keys,
                              ScriptAssembly::TSourceUpdate *update)
{
    try {
        GenerateDialogCode(page, keys, DialogProgram::ofProject(project));
    } catch (const TKrvError &e) {
        return {CannotGenerate + SP + e.message()};
    } catch (const std::exception &) {
        return {CannotGenerate};
    }
    const int bad = GlobalUnit::FirstUnstorableLine(page.PageCode);
    if (bad >= 0)
        return {CannotGenerate
                + QStringLiteral(" Line %1 of the code of box %2 holds a byte a project file cannot store.")
                      .arg(bad + 1)
                      .arg(boxName)};
    try {
        return ScriptAssembly::PutBoxSource(project, boxName, page.PageCode, page.Comments, keys, update);
    } catch (const TKrvError &e) {
        return {CannotSaveFile + project.projectPath + QStringLiteral(" (box %1: %2)").arg(boxName, e.message())};
    } catch (const std::exception &e) {
        return {CannotSaveFile + project.projectPath
                + QStringLiteral(" (box %1: %2)").arg(boxName, QString::fromLocal8Bit(e.what()))};
    }
}

} // namespace DialogCode
