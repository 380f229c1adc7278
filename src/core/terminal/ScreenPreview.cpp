/*
 * Runs one screen of a project in a terminal without changing the project. prepare checks the box,
 * regenerates the page's code, splices it into a copy of the box's page and writes that copy into
 * a folder beside a runner script; it returns a TPlan naming the shell and script to start there.
 * After the run, readResult parses the result file the script wrote. The project's page editor is
 * only read, and page.PageCode is the only project state changed.
 */
#include "ScreenPreview.h"

#include "DialogCode.h"
#include "DialogKind.h"
#include "DialogWidget.h"
#include "KrvError.h"
#include "PageCaption.h"
#include "PageWriter.h"
#include "ProjectFile.h"
#include "ProjectModel.h"
#include "ScreenCode.h"
#include "ScreenElement.h"
#include "ScreenPage.h"
#include "ScriptAssembly.h"
#include "Settings.h"
#include "ShellQuote.h"

#include <QDir>

namespace ScreenPreview {

namespace {

// The runner sources the page copy by its path relative to the folder, then calls each function in
// turn, storing $? after each. Only the last status survives: for functions f1, f2 the lines are
// "f1", "krv_status=$?", "f2", "krv_status=$?". The status line is written first, then one
// name=value line per variable, and the script exits with that status.
QStringList runnerLines(const QString &pageFile, const QStringList &functions, const QStringList &variables)
{
    QStringList out;
    out << QStringLiteral(". ") + ShellQuote::literal(QStringLiteral("./") + pageFile);
    out << QStringLiteral("krv_status=0");
    for (const QString &f : functions)
        out << f << QStringLiteral("krv_status=$?");
    out << QStringLiteral("{");
    out << QStringLiteral("  printf 'status=%s\\n' \"$krv_status\"");
    for (const QString &v : variables)
        out << QStringLiteral("  printf '%s=%s\\n' %1 \"$%1\"").arg(v);
    out << QStringLiteral("} > ") + ResultName;
    out << QStringLiteral("exit \"$krv_status\"");
    return out;
}

} // namespace

QString TResult::summary() const
{
    // Without a complete result, a negative status reads "no result".
    if (!complete)
        return status < 0 ? QStringLiteral("no result") : QStringLiteral("status %1").arg(status);
    QStringList parts{QStringLiteral("status %1").arg(status)};
    for (const auto &v : values)
        parts << v.first + QLatin1Char('=') + v.second;
    return parts.join(QStringLiteral("; "));
}

TPlan prepare(const TProject &project, const QString &boxName, TmPage &page, const QString &widget,
              const TKeyWords &keys, const QString &shell, const QString &folder)
{
    const TMTableBox *box = project.findBox(boxName);
    // Only Screen and ScreenDialog boxes can be previewed; any other box, or a missing one,
    // throws.
    if (!box || (box->kind != TBoxKind::Screen && box->kind != TBoxKind::ScreenDialog))
        throw TKrvError(QStringLiteral("ERROR: %1 is not a Screen or DialogScreen box of project file: %2")
                            .arg(TKrvError::clip(boxName), project.projectPath));
    const TProjectPage *source = const_cast<TProject &>(project).findPage(boxName + ProjectNames::PageSuffix);
    if (!source || !source->editor)
        throw TKrvError(QStringLiteral("ERROR: Box %1 has no page in project file %2").arg(boxName, project.projectPath));
    // The title becomes the function called and the caption the file written.
    PageCaption::Require(project, boxName);

    TPlan plan;
    plan.folder = folder;
    // The regenerated functions go into this copy of the page's lines, so the editor's text is
    // never modified.
    TMemoryLineBuffer copy;
    copy.setLines(source->editor->lines());
    if (box->kind == TBoxKind::Screen) {
        ScreenCode::GenerateScreenCode(page, keys);
        // An empty generated body is replaced by the end line alone, so the function still gets a
        // body.
        const QStringList body = page.PageCode.isEmpty() ? QStringList{keys.endLine} : page.PageCode;
        ScriptAssembly::UpdateScreenFunction(copy, box->title, body, keys);
        plan.functions << box->title;
        for (const TmText *t : page.texts()) {
            // Read fields whose trimmed caption is a shell name become reported variables, each
            // only once.
            if (t->isReadField() && ShellQuote::isName(t->Caption.trimmed()) && !plan.variables.contains(t->Caption.trimmed()))
                plan.variables << t->Caption.trimmed();
        }
    } else {
        DialogCode::GenerateDialogCode(page, keys, DialogProgram::ofProject(project));
        ScriptAssembly::UpdateDialogFunctions(copy, page.PageCode, page.Comments, keys);
        // When no widget is named, the search counts as satisfied in advance.
        bool found = widget.isEmpty();
        for (const TLinDialog *w : page.widgets()) {
            if (!DialogKind::generatesCode(w->kind()))
                continue;
            // A widget matches by its name or its function name, ignoring case; every match is
            // called.
            if (widget.isEmpty())
                plan.functions << w->functionName();
            else if (w->Name.compare(widget, Qt::CaseInsensitive) == 0
                     || w->functionName().compare(widget, Qt::CaseInsensitive) == 0) {
                plan.functions << w->functionName();
                found = true;
            }
        }
        if (!found)
            throw TKrvError(QStringLiteral("%1 has no widget %2 that generates code").arg(boxName, widget));
        // choice is always reported for a dialog screen, before the widgets' own answers.
        plan.variables << QStringLiteral("choice");
        // The answers of the widgets shown, each under its own variable.
        for (const TLinDialog *w : page.widgets()) {
            const QString v = w->answerVariable();
            // Only widgets that are called and have an answer add their variable.
            if (DialogKind::generatesCode(w->kind()) && plan.functions.contains(w->functionName())
                && w->info().answer != TDialogAnswer::None && !plan.variables.contains(v))
                plan.variables << v;
        }
    }

    QDir().mkpath(folder);
    // The copy is written under the page's caption, or under the box name when there is none.
    const QString pageFile = source->caption.isEmpty() ? boxName : source->caption;
    PageWriter::SaveUnixLines(copy.lines(), PageCaption::JoinToFolder(folder, pageFile));
    PageWriter::SaveUnixLines(runnerLines(pageFile, plan.functions, plan.variables),
                              QDir(folder).filePath(ScriptName));
    // An old result file is removed so a run that ends early cannot be read as complete.
    QFile::remove(QDir(folder).filePath(ResultName));
    plan.program = shell.isEmpty() ? QStringLiteral("sh") : shell;
    plan.arguments = {ScriptName};
    return plan;
}

TResult readResult(const TPlan &plan)
{
    TResult r;
    bool ok = false;
    // A missing or unreadable file returns the default: incomplete, status -1, no values.
    const QStringList lines = ProjectFile::ReadTextLines(QDir(plan.folder).filePath(ResultName), &ok);
    if (!ok)
        return r;
    for (const QString &line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Lines with no '=' or with '=' first are skipped; values keep any later '='.
        if (eq <= 0)
            continue;
        const QString name = line.left(eq);
        const QString value = line.mid(eq + 1);
        // Only the first status line counts; names outside plan.variables are dropped.
        if (name == QLatin1String("status") && !r.complete) {
            r.status = value.toInt();
            r.complete = true;
        } else if (plan.variables.contains(name)) {
            r.values << qMakePair(name, value);
        }
    }
    return r;
}

} // namespace ScreenPreview
