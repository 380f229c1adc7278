/*
 * Checks screen designs against what their generated code can do and against the code now on their
 * pages. Problems walks one page's text elements and dialog widgets for bad read-variable names,
 * elements past the last column, widget kinds, options and texts the program cannot handle, and
 * boxes leaving the page. ProjectProblems resolves the project's program, reads each screen box's
 * layout and maps Problems onto the box's page. Where that page has an editor it adds
 * codeProblems, which regenerates the box's code and compares it function by function. One
 * TCodeTable is shared by all boxes.
 */
#include "ScreenCheck.h"

#include "AnsiCodes.h"
#include "CodeStatus.h"
#include "DialogCode.h"
#include "DialogLayout.h"
#include "DialogWidget.h"
#include "KrvError.h"
#include "ProfileFile.h"
#include "ProjectModel.h"
#include "ScreenElement.h"
#include "ScreenGeometry.h"
#include "ScreenLayout.h"
#include "ScreenPage.h"
#include "ShellQuote.h"
#include "Settings.h"
#include "TextWidth.h"

#include <optional>

namespace ScreenCheck {

// A negative Left counts as column 0 and a negative Width as 0. A read field's Width is in
// geometry units and rounds up to whole columns.
int endColumn(const TmText &element)
{
    const int column = qMax(0, ScreenGeometry::column(element.Left));
    if (element.isLabel())
        return column + TextWidth::cells(element.Caption);
    // A read field's cells, a part cell counting whole.
    return column + (qMax(0, element.Width) + ScreenGeometry::ColumnWidth - 1) / ScreenGeometry::ColumnWidth;
}

// Only labels and read fields are checked. An element whose end equals columns exactly still fits.
QString pageEdgeNote(const TmText &element, int columns)
{
    if ((!element.isLabel() && !element.isReadField()) || endColumn(element) <= columns)
        return QString();
    return QStringLiteral("runs past column %1").arg(columns);
}

QString readNameRefusal(const QString &element, const QString &name)
{
    if (ShellQuote::isName(name))
        return QString();
    return QStringLiteral("The read field %1 cannot read into \"%2\": a shell variable name is letters, digits and "
                          "_ and does not start with a digit.")
        .arg(element, name);
}

QList<TDesignProblem> Problems(const TmPage &page, const QString &boxName, TDialogProgram program)
{
    const TDialogProgramInfo &p = DialogProgram::info(program);
    QList<TDesignProblem> out;
    // Every message starts with the box's name and ": ".
    const QString at = boxName + QStringLiteral(": ");
    for (const TmText *t : page.texts()) {
        if (t->isReadField() && !ShellQuote::isName(t->Caption))
            out << TDesignProblem{t->Name, TCheckSeverity::Error, at + readNameRefusal(t->Name, t->Caption)};
        const QString edge = pageEdgeNote(*t, page.columns);
        if (!edge.isEmpty())
            out << TDesignProblem{t->Name, TCheckSeverity::Warning, at + t->Name + QLatin1Char(' ') + edge};
    }
    for (const TLinDialog *w : page.widgets()) {
        if (DialogKind::generatesCode(w->kind()) && !DialogProgram::offersKind(program, w->kind()))
            out << TDesignProblem{w->Name, TCheckSeverity::Error,
                                  at + QStringLiteral("%1 is a %2 widget, which %3 does not offer")
                                           .arg(w->Name, w->info().option.mid(2), p.name)};
        // whiptail breaks its text at every backslash-n, and nothing escapes it;
        // titles, items and labels it shows as typed.
        if (program == TDialogProgram::Whiptail && DialogKind::generatesCode(w->kind()) && !w->info().hasFileText
            && w->DialogText.join(QLatin1Char('\n')).contains(QLatin1String("\\n")))
            out << TDesignProblem{w->Name, TCheckSeverity::Warning,
                                  at + QStringLiteral("%1's text holds \\n, which %2 shows as a line break")
                                           .arg(w->Name, p.name)};
        for (const QString &option : DialogCode::UnofferedOptions(*w, program))
            out << TDesignProblem{w->Name, TCheckSeverity::Error,
                                  at + QStringLiteral("%1 uses the option %2, which %3 does not offer")
                                           .arg(w->Name, option, p.name)};
        // A box the program centres leaves the page only by its size.
        const int left = p.placesAt ? ScreenGeometry::column(w->Left) : 0;
        const int top = p.placesAt ? ScreenGeometry::rows(w->Top) : 0;
        const int right = left + ScreenGeometry::column(w->Width);
        const int bottom = top + ScreenGeometry::rows(w->Height);
        // Right and bottom are exclusive ends, so a box ending exactly at the page's last column
        // or row fits.
        if ((p.placesAt && (w->Left < 0 || w->Top < 0)) || right > page.columns || bottom > page.rows)
            out << TDesignProblem{w->Name, TCheckSeverity::Warning,
                                  at + QStringLiteral("%1 leaves the page of %2\u00d7%3")
                                           .arg(w->Name)
                                           .arg(page.columns)
                                           .arg(page.rows)};
    }
    return out;
}

namespace {

// The text screens' code table, read at most once per check.
struct TCodeTable {
    // tried stops a failed load from being repeated. After one failure, get returns null for every
    // later box.
    std::optional<TAnsiCodes> codes;
    bool tried = false;
    const TAnsiCodes *get()
    {
        if (!tried) {
            tried = true;
            try {
                codes = TAnsiCodes::load();
            } catch (const TKrvError &) {
            }
        }
        return codes ? &*codes : nullptr;
    }
};

// The page's code against what the box's design generates: out of date
// with the design, or edited by hand since it was generated.
QList<TCheckProblem> codeProblems(const TProject &project, const TMTableBox &box, const TProjectPage &source,
                                  TmPage &page, TCodeTable &table)
{
    QList<CodeStatus::TFunctionStatus> statuses;
    try {
        // Only text screens need the code table. Without it, or when generation or comparison
        // throws, the box's code is not compared and no problem is reported.
        const TAnsiCodes *codes = box.kind == TBoxKind::Screen ? table.get() : nullptr;
        if (box.kind == TBoxKind::Screen && !codes)
            return {};
        const TKeyWords &keys = Settings::program().keys;
        statuses = CodeStatus::Compare(*source.editor, CodeStatus::Generate(project, box, page, keys, codes), keys);
    } catch (const TKrvError &) {
        return {};
    }
    QList<TCheckProblem> out;
    auto problem = [&](const CodeStatus::TFunctionStatus &s, TCheckSeverity severity, const QString &message) {
        TCheckProblem p;
        p.pageName = source.name;
        p.page = source.caption.isEmpty() ? box.name : source.caption;
        p.line = s.line;
        p.severity = severity;
        p.code = DesignCode;
        p.message = message;
        out << p;
    };
    // The out-of-date warning appears once per box, on the first stale function's line, while each
    // hand-edited function gets its own note.
    bool stale = false;
    for (const CodeStatus::TFunctionStatus &s : statuses) {
        if (s.state == GeneratedFunctions::TState::OutOfDate && !stale) {
            stale = true;
            problem(s, TCheckSeverity::Warning, QStringLiteral("%1: code out of date with the design").arg(box.name));
        } else if (s.state == GeneratedFunctions::TState::EditedByHand) {
            problem(s, TCheckSeverity::Info, QStringLiteral("%1 edited by hand").arg(s.function));
        }
    }
    return out;
}

} // namespace

QList<TCheckProblem> ProjectProblems(const TProject &project, const TProfileFile &file)
{
    QList<TCheckProblem> out;
    TCodeTable codes;
    TDialogProgram program = DialogProgram::Default;
    // An unknown program name is reported once as an error, and the boxes are still checked
    // afterwards.
    if (!DialogProgram::fromName(project.dialogProgram, &program)) {
        TCheckProblem p;
        p.pageName = ProjectNames::SourcePage;
        // The error is placed under the caption of the project's second page when the project has
        // one.
        p.page = project.pages().size() > 1 ? project.pages()[1].caption : QString();
        p.severity = TCheckSeverity::Error;
        p.code = DesignCode;
        p.message = QStringLiteral("The project names \"%1\" as its dialog program: dialog or whiptail")
                        .arg(project.dialogProgram);
        out << p;
    }
    for (const auto &box : project.boxes()) {
        if (box->kind != TBoxKind::Screen && box->kind != TBoxKind::ScreenDialog)
            continue;
        TmPage page;
        try {
            // A box whose layout cannot be read is skipped entirely.
            DialogLayout::ReadBoxLayout(file, box->kind, box->name, page);
        } catch (const TKrvError &) {
            continue;
        }
        // findPage takes a non-const project; the page found is only read here.
        const TProjectPage *source =
            const_cast<TProject &>(project).findPage(box->name + ProjectNames::PageSuffix);
        for (const TDesignProblem &d : Problems(page, box->name, program)) {
            TCheckProblem p;
            // Without a matching page, the problem carries the box's name as both page name and
            // caption.
            p.pageName = source ? source->name : box->name;
            p.page = source && !source->caption.isEmpty() ? source->caption : box->name;
            p.severity = d.severity;
            p.code = DesignCode;
            p.message = d.message;
            out << p;
        }
        if (source && source->editor)
            out << codeProblems(project, *box, *source, page, codes);
    }
    return out;
}

} // namespace ScreenCheck
