#include "DialogCode.h"

#include "DialogPreview.h"
#include "GlobalUnit.h"
#include "DialogWidget.h"
#include "ProjectModel.h"
#include "ScreenGeometry.h"
#include "ScriptAssembly.h"
#include "Settings.h"
#include "ScreenPage.h"

namespace DialogCode {

namespace {

const QString TAB = QStringLiteral("\t");
const QString SP = QStringLiteral(" ");
const QString BS = QStringLiteral("\\");
const QString DQ = QStringLiteral("\"");
const QString ContinueLine = SP + BS;
const QString NewLineMark = SP + BS + QLatin1Char('n'); // " \n" at the end of a text line

// The option lines between the titles and --begin, in this order: a flag
// writes its option when set, a number when not negative.
struct OptionLine {
    const char *option;
    bool TLinDialog::*flag;
    int TLinDialog::*number;
};
const OptionLine kOptions[] = {
    {"--clear", &TLinDialog::Clear, nullptr},
    {"--sleep", nullptr, &TLinDialog::Sleep},
    {"--beep", &TLinDialog::Beep, nullptr},
    {"--beep-after", &TLinDialog::Beep_after, nullptr},
    {"--aspect", nullptr, &TLinDialog::Aspect},
    {"--print-size", &TLinDialog::Print_size, nullptr},
    {"--print-maxsize", &TLinDialog::Print_maxsize, nullptr},
    {"--size-err", &TLinDialog::Size_err, nullptr},
    {"--separate-output", &TLinDialog::Separate_output, nullptr},
    {"--cr-wrap", &TLinDialog::Cr_wrap, nullptr},
    {"--tab-len", nullptr, &TLinDialog::Tab_len},
    {"--tab-correct", &TLinDialog::Tab_correct, nullptr},
    {"--print-version", &TLinDialog::Print_version, nullptr},
    {"--no-kill", &TLinDialog::No_kill, nullptr},
    {"--shadow", &TLinDialog::Shadow, nullptr},
    {"--no-shadow", &TLinDialog::No_shadow, nullptr},
};

const QString ChoiceFile = QStringLiteral("\"$choicefile\"");

void appendHead(QStringList &out, const TLinDialog &w)
{
    out << w.functionName() + QStringLiteral("( )") << QStringLiteral("{");
    if (w.hasItems())
        out << TAB + QStringLiteral("choicefile=`mktemp` || return 1");
    out << TAB + QStringLiteral("dialog") + ContinueLine;
    if (!TLinDialog::isBlank(w.MainTitle))
        out << TAB + QStringLiteral("--backtitle ") + DQ + w.MainTitle + DQ + ContinueLine;
    if (!TLinDialog::isBlank(w.Title))
        out << TAB + QStringLiteral("--title ") + DQ + w.Title + DQ + ContinueLine;
    for (const OptionLine &o : kOptions) {
        const QString option = TAB + QLatin1String(o.option);
        if (o.flag && w.*(o.flag))
            out << option + ContinueLine;
        else if (o.number && w.*(o.number) >= 0)
            out << option + SP + QString::number(w.*(o.number)) + ContinueLine;
    }
    out << TAB + QStringLiteral("--begin ") + QString::number(ScreenGeometry::rows(w.Top)) + SP
               + QString::number(ScreenGeometry::column(w.Left)) + ContinueLine;
    out << TAB + w.info().option + ContinueLine;
}

// One argument: the lines are quoted as a block unless the user quoted them.
void appendText(QStringList &out, const QStringList &text)
{
    bool userQuoted = false;
    for (const QString &t : text)
        userQuoted = userQuoted || t.contains(QLatin1Char('"'));
    if (text.isEmpty()) {
        out << TAB + DQ + DQ + ContinueLine;
        return;
    }
    const qsizetype last = text.size() - 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QString open = !userQuoted && i == 0 ? DQ : QString();
        const QString close = !userQuoted && i == last ? DQ : QString();
        out << TAB + open + text[i] + NewLineMark + close + ContinueLine;
    }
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
    last += SP + QStringLiteral("2> ") + ChoiceFile;
}

void appendListBody(QStringList &out, const TLinDialog &w, const TKeyWords &keys)
{
    appendText(out, w.DialogText);
    const int listArea = TDialogPreviewLayout::ListAreaHeight(w.Height, int(w.DialogText.size()));
    out << TAB + sizeText(w) + SP + QString::number(ScreenGeometry::rows(listArea)) + ContinueLine;
    const qsizetype items = w.Items_id.size();
    for (qsizetype i = 0; i < items; ++i) {
        QString line = TAB + DQ + w.Items_id[i] + DQ + SP + DQ + w.Items.value(i) + DQ;
        if (w.hasChecked())
            line += SP + (w.RChecked.value(i) == QLatin1String("1") ? QStringLiteral("ON") : QStringLiteral("OFF"));
        out << line + BS;
    }
    appendRedirection(out);
    out << TAB + QStringLiteral("choice=`cat ") + ChoiceFile + QLatin1Char('`');
    out << TAB + QStringLiteral("rm -f ") + ChoiceFile;
    if (items == 0)
        return;
    out << SP;
    if (w.kind() == TDialogKind::CheckList) {
        out << TAB + QStringLiteral("for i in $choice") << TAB + QStringLiteral("do") << TAB + keys.endLine
            << TAB + QStringLiteral("done");
        return;
    }
    out << TAB + QStringLiteral("case $choice in");
    for (qsizetype i = 0; i < items; ++i)
        out << TAB + DQ + w.Items_id[i] + DQ + QStringLiteral(") ") + w.SAction.value(i) + QStringLiteral(";;");
    out << TAB + QStringLiteral("esac");
}

} // namespace

QStringList DialogFunctionText(const TLinDialog &widget, const TKeyWords &keys)
{
    QStringList out;
    if (!DialogKind::generatesCode(widget.kind()))
        return out;
    appendHead(out, widget);
    if (widget.hasItems()) {
        appendListBody(out, widget, keys);
    } else if (widget.kind() == TDialogKind::TextBox) {
        out << TAB + DQ + widget.FileText() + DQ + BS;
        out << TAB + sizeText(widget);
    } else {
        appendText(out, widget.DialogText);
        out << TAB + sizeText(widget);
    }
    out << QStringLiteral("}");
    return out;
}

void GenerateDialogCode(TmPage &page, const TKeyWords &keys)
{
    page.PageCode.clear();
    page.Comments.clear();
    for (TLinDialog *w : page.widgets()) {
        if (!DialogKind::generatesCode(w->kind()))
            continue;
        w->PrintCode = DialogFunctionText(*w, keys);
        page.PageCode += w->PrintCode;
        page.Comments << w->PrintCode.first();
    }
}

QStringList WriteDialogSource(TProject &project, const QString &boxName, TmPage &page, const TKeyWords &keys)
{
    try {
        GenerateDialogCode(page, keys);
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
