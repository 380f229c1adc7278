/*
 * Decides whether each function in a screen box's page still matches what the box's stored design
 * would generate. OfBox reads the layout into a fresh page. Generate then produces the expected
 * functions: dialog boxes through DialogCode, text screens through ScreenCode with an escape-code
 * table. Compare finds each function in a copy of the page's lines and classifies it, and Notes
 * turns those statuses into messages.
 */
#include "CodeStatus.h"

#include "AnsiCodes.h"
#include "DialogCode.h"
#include "DialogLayout.h"
#include "DialogProgram.h"
#include "ProjectModel.h"
#include "ScreenCode.h"
#include "ScreenPage.h"
#include "ScriptAssembly.h"
#include "Settings.h"

#include <optional>

namespace CodeStatus {

using GeneratedFunctions::TState;

QList<GeneratedFunctions::TFunction> Generate(const TProject &project, const TMTableBox &box, TmPage &page,
                                              const TKeyWords &keys, const TAnsiCodes *codes)
{
    if (box.kind == TBoxKind::ScreenDialog) {
        DialogCode::GenerateDialogCode(page, keys, DialogProgram::ofProject(project));
        return ScriptAssembly::BoxFunctions(project, box.name, page.PageCode, page.Comments);
    }
    // A table is loaded only when the caller passed none; own keeps it alive until generation
    // returns.
    std::optional<TAnsiCodes> own;
    if (!codes)
        codes = &own.emplace(TAnsiCodes::load());
    ScreenCode::GenerateScreenCode(page, keys, *codes);
    // An empty screen keeps the placeholder statement, as its page gets it.
    const QStringList body = page.PageCode.isEmpty() ? QStringList{keys.endLine} : page.PageCode;
    return {ScriptAssembly::ScreenFunction(box.title, body)};
}

QList<TFunctionStatus> Compare(const TLineBuffer &page, const QList<GeneratedFunctions::TFunction> &functions,
                               const TKeyWords &keys)
{
    const TMemoryLineBuffer snapshot(page.lines());
    QList<TFunctionStatus> out;
    for (const GeneratedFunctions::TFunction &f : functions) {
        const GeneratedFunctions::TRegion r = GeneratedFunctions::find(snapshot, f.name);
        TFunctionStatus s{f.name, TState::OutOfDate, 1};
        if (r.found()) {
            s.line = (r.marked ? r.first + 1 : r.first) + 1;
            // An unmarked function that is exactly header, "{", tab plus endLine, "}" counts as
            // current, whatever the design now generates.
            const bool skeleton = !r.marked && f.lines.size() > 0
                                  && r.text == QStringList{f.lines.first(), QStringLiteral("{"),
                                                           QLatin1Char('\t') + keys.endLine, QStringLiteral("}")};
            s.state = r.text == f.lines || skeleton ? TState::Current
                      : r.edited                    ? TState::EditedByHand
                                                    : TState::OutOfDate;
        }
        out << s;
    }
    return out;
}

QStringList Notes(const QString &boxName, const QList<TFunctionStatus> &statuses)
{
    QStringList out;
    bool stale = false;
    for (const TFunctionStatus &s : statuses) {
        if (s.state == TState::EditedByHand)
            out << QStringLiteral("%1 edited by hand").arg(s.function);
        stale = stale || s.state == TState::OutOfDate;
    }
    // Any out-of-date function adds a single heading note, placed before the hand-edit notes.
    if (stale)
        out.prepend(QStringLiteral("%1: code out of date with the design").arg(boxName));
    return out;
}

QList<TFunctionStatus> OfBox(const TProject &project, const TMTableBox &box, const TKeyWords &keys,
                             const TAnsiCodes *codes)
{
    const TProjectPage *source = const_cast<TProject &>(project).findPage(box.name + ProjectNames::PageSuffix);
    // A box with no page, a page without an editor, or a deleted screen gives no statuses.
    if (!source || !source->editor || project.screenDeleted(box.name))
        return {};
    TmPage page;
    DialogLayout::ReadBoxLayout(project.storedFile(), box.kind, box.name, page);
    return Compare(*source->editor, Generate(project, box, page, keys, codes), keys);
}

} // namespace CodeStatus
