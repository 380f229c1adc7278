#include "DialogCode.h"

#include "DialogPreview.h"
#include "GlobalUnit.h"
#include "DialogWidget.h"
#include "ProjectModel.h"
#include "ScreenGeometry.h"
#include "ScriptAssembly.h"
#include "Settings.h"
#include "ScreenPage.h"
#include "ScreenCode.h"
#include "ShellQuote.h"

namespace DialogCode {

namespace {

const QString TAB = QStringLiteral("\t");
const QString SP = QStringLiteral(" ");
const QString BS = QStringLiteral("\\");
const QString ContinueLine = SP + BS;

// The option lines between the titles and --begin, in this order: a flag
// writes its option when set, a number when not negative. whiptail: whether
// whiptail takes it too.
struct OptionLine {
    const char *option;
    bool TLinDialog::*flag;
    int TLinDialog::*number;
    bool whiptail;
};
const OptionLine kOptions[] = {
    {"--clear", &TLinDialog::Clear, nullptr, true},
    {"--sleep", nullptr, &TLinDialog::Sleep, false},
    {"--beep", &TLinDialog::Beep, nullptr, false},
    {"--beep-after", &TLinDialog::Beep_after, nullptr, false},
    {"--aspect", nullptr, &TLinDialog::Aspect, false},
    {"--print-size", &TLinDialog::Print_size, nullptr, false},
    {"--print-maxsize", &TLinDialog::Print_maxsize, nullptr, false},
    {"--size-err", &TLinDialog::Size_err, nullptr, false},
    {"--separate-output", &TLinDialog::Separate_output, nullptr, true},
    {"--cr-wrap", &TLinDialog::Cr_wrap, nullptr, false},
    {"--tab-len", nullptr, &TLinDialog::Tab_len, false},
    {"--tab-correct", &TLinDialog::Tab_correct, nullptr, false},
    {"--print-version", &TLinDialog::Print_version, nullptr, false},
    {"--no-kill", &TLinDialog::No_kill, nullptr, false},
    {"--shadow", &TLinDialog::Shadow, nullptr, false},
    {"--no-shadow", &TLinDialog::No_shadow, nullptr, false},
};

bool offers(const OptionLine &o, TDialogProgram program)
{
    return program == TDialogProgram::Dialog || o.whiptail;
}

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

bool showsText(const TLinDialog &w)
{
    return w.kind() != TDialogKind::TextBox;
}

void appendHead(QStringList &out, const TLinDialog &w, const TSizeCheck &size, TDialogProgram program)
{
    const TDialogProgramInfo &p = DialogProgram::info(program);
    out << w.functionName() + QStringLiteral("( )") << QStringLiteral("{");
    if (w.hasItems())
        out << TAB + QStringLiteral("choice=");
    if (size.check)
        out << ScreenCode::SizeCheck(size.columns, size.rows, TAB);
    if (w.hasItems())
        out << TAB + QStringLiteral("choicefile=$(mktemp) || return 255");
    out << TAB + p.name + ContinueLine;
    if (!TLinDialog::isBlank(w.MainTitle))
        out << TAB + QStringLiteral("--backtitle ") + textArg(w.MainTitle) + ContinueLine;
    if (!TLinDialog::isBlank(w.Title))
        out << TAB + QStringLiteral("--title ") + textArg(w.Title) + ContinueLine;
    for (const OptionLine &o : kOptions) {
        if (!offers(o, program))
            continue;
        const QString option = TAB + QLatin1String(o.option);
        if (o.flag && w.*(o.flag))
            out << option + ContinueLine;
        else if (o.number && w.*(o.number) >= 0)
            out << option + SP + QString::number(w.*(o.number)) + ContinueLine;
    }
    // The text shows as typed: no "\n" turned into a line break, spaces
    // kept, and each line of several its own line.
    // whiptail has neither option: it shows spaces and line breaks as they
    // are (but reads a backslash-n as a line break).
    if (showsText(w) && program == TDialogProgram::Dialog) {
        out << TAB + QStringLiteral("--no-nl-expand") + ContinueLine;
        out << TAB + QStringLiteral("--no-collapse") + ContinueLine;
        if (w.DialogText.size() > 1 && !w.Cr_wrap)
            out << TAB + QStringLiteral("--cr-wrap") + ContinueLine;
    }
    // One tag a line, unquoted, whatever spaces a tag holds.
    if (w.kind() == TDialogKind::CheckList && !w.Separate_output)
        out << TAB + QStringLiteral("--separate-output") + ContinueLine;
    // whiptail takes no position: it centres the box.
    if (p.placesAt)
        out << TAB + QStringLiteral("--begin ") + QString::number(ScreenGeometry::rows(w.Top)) + SP
                   + QString::number(ScreenGeometry::column(w.Left)) + ContinueLine;
    out << TAB + w.info().option + ContinueLine;
}

QString sizeText(const TLinDialog &w)
{
    return QString::number(ScreenGeometry::rows(w.Height)) + SP + QString::number(ScreenGeometry::column(w.Width));
}

// The last line of the call loses its continuation, then takes the redirection.
void appendRedirection(QStringList &out)
{
    QString &last = out.last();
    if (last.endsWith(BS))
        last.chop(1);
    while (last.endsWith(SP))
        last.chop(1);
    last += SP + DialogProgram::info(DialogProgram::Default).answerRedirect + SP + ChoiceFile;
}

void appendListBody(QStringList &out, const TLinDialog &w, const TKeyWords &keys)
{
    out << TAB + dialogTextArg(w.DialogText) + ContinueLine;
    const int listArea = TDialogPreviewLayout::ListAreaHeight(w.Height, int(w.DialogText.size()));
    out << TAB + sizeText(w) + SP + QString::number(ScreenGeometry::rows(listArea)) + ContinueLine;
    const qsizetype items = w.Items_id.size();
    for (qsizetype i = 0; i < items; ++i) {
        QString line = TAB + textArg(w.Items_id[i]) + SP + textArg(w.Items.value(i));
        if (w.hasChecked())
            line += SP + (w.RChecked.value(i) == QLatin1String("1") ? QStringLiteral("ON") : QStringLiteral("OFF"));
        out << line + ContinueLine;
    }
    appendRedirection(out);
    // dialog's own status is the function's; on any other than OK the
    // answer (or dialog's error text) is not taken and no action runs.
    out << TAB + QStringLiteral("krv_status=$?");
    out << TAB + QStringLiteral("if [ \"$krv_status\" -eq 0 ]; then choice=$(cat ") + ChoiceFile
               + QStringLiteral("); fi");
    out << TAB + QStringLiteral("rm -f ") + ChoiceFile;
    out << TAB + QStringLiteral("[ \"$krv_status\" -eq 0 ] || return \"$krv_status\"");
    if (items > 0) {
        out << SP;
        if (w.kind() == TDialogKind::CheckList) {
            // Each checked tag on a line of its own: each one's action runs.
            for (qsizetype i = 0; i < items; ++i) {
                out << TAB + QStringLiteral("if printf '%s\\n' \"$choice\" | grep -Fqx -- ")
                               + ShellQuote::literal(w.Items_id[i]) + QStringLiteral("; then ") + keys.endLine
                    << TAB + w.SAction.value(i) << TAB + QStringLiteral("fi");
            }
        } else {
            out << TAB + QStringLiteral("case $choice in");
            for (qsizetype i = 0; i < items; ++i)
                out << TAB + ShellQuote::literal(w.Items_id[i]) + QStringLiteral(") ") + w.SAction.value(i)
                           + QStringLiteral(";;");
            out << TAB + QStringLiteral("esac");
        }
    }
    out << TAB + QStringLiteral("return 0");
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
    appendHead(out, widget, size, program);
    if (widget.hasItems()) {
        appendListBody(out, widget, keys);
    } else if (widget.kind() == TDialogKind::TextBox) {
        out << TAB + textArg(widget.FileText()) + ContinueLine;
        out << TAB + sizeText(widget);
    } else {
        out << TAB + dialogTextArg(widget.DialogText) + ContinueLine;
        out << TAB + sizeText(widget);
    }
    out << QStringLiteral("}");
    return out;
}

QStringList UnofferedOptions(const TLinDialog &widget, TDialogProgram program)
{
    QStringList out;
    for (const OptionLine &o : kOptions) {
        if (offers(o, program))
            continue;
        if ((o.flag && widget.*(o.flag)) || (o.number && widget.*(o.number) > 0))
            out << QLatin1String(o.option);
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

QStringList WriteDialogSource(TProject &project, const QString &boxName, TmPage &page, const TKeyWords &keys)
{
    try {
        GenerateDialogCode(page, keys, DialogProgram::ofProject(project));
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
        ScriptAssembly::UpdateBoxSource(project, boxName, page.PageCode, page.Comments, keys);
    } catch (const std::exception &) {
        return {CannotSaveFile + project.projectPath + boxName};
    }
    return {};
}

} // namespace DialogCode
