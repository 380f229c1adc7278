/*
 * Edits the diagram along with the text it implies: creating a box adds its page and include line,
 * or its function skeleton, and deleting a box strips that text again. TakeBox deletes a box while
 * recording everything it removed in a TBoxRemoval, and PutBack replays that record to restore the
 * project, including the modified flag and the deleted-screens list. The source change is kept as
 * the one differing stretch that LinesRemoved finds.
 */
#include "ProjectEdit.h"

#include "KrvError.h"
#include "ScriptAssembly.h"

namespace ProjectEdit {

QString namePrefix(TBoxKind kind)
{
    return BoxClass::name(kind).mid(1);
}

TMTableBox &CreateBox(TProject &project, TBoxKind kind, int left, int top, const TKeyWords &keys,
                      bool links, const QString &title)
{
    // The page and main-link names are built from the name freeName picks here.
    TMTableBox &box = project.addBox(project.freeName(namePrefix(kind)), kind);
    box.left = left;
    box.top = top;
    project.modified = true;
    box.setWidth(80);
    box.setHeight(80);
    box.title = title.isEmpty() ? box.name : title;
    box.tag = kind == TBoxKind::ScreenDialog ? 1 : 0;
    // A page box gets an include of its page caption in the main source and starter text in its
    // own editor; a Function box gets its skeleton written straight into the main source.
    if (box.hasPage()) {
        TProjectPage &page = project.addPage(box.name + ProjectNames::PageSuffix, box.title);
        ScriptAssembly::AddIncludeLine(project.source(), page.caption, keys);
        ScriptAssembly::InitBoxSource(*page.editor, box.title, keys);
    } else if (kind == TBoxKind::Function) {
        ScriptAssembly::AddFunctionSkeleton(project.source(), box.title, keys);
    }
    if (links)
        project.addLink(box.name + ProjectNames::LinkSuffix, ProjectNames::MainBox, box.name);
    return box;
}

void DeleteBox(TProject &project, const QString &name)
{
    // The removal record is dropped, so this deletion cannot be put back.
    TakeBox(project, name);
}

namespace {

// What deleting a box does to the pages and the source.
void removeBoxText(TProject &project, const QString &name)
{
    // The box must exist: TakeBox refuses an unknown name before calling this.
    TMTableBox *box = project.findBox(name);
    project.modified = true;
    if (box->hasPage()) {
        // Its layout sections stay in the file; the next save hides them
        // from a new box that takes this name.
        project.recordDeletedScreen(name);
        // The page's file is no longer written: an include of it would stop
        // the script under dash ("cannot open").
        if (const TProjectPage *page = project.findPage(name + ProjectNames::PageSuffix))
            ScriptAssembly::RemoveIncludeLine(project.source(), page->caption);
    }
    else if (box->kind == TBoxKind::Function)
        ScriptAssembly::RemoveFunctionText(project.source(), box->title);
}

} // namespace

TLinesRemoved LinesRemoved(const QStringList &before, const QStringList &after)
{
    // Common leading lines are counted first, then common trailing lines, with the tail capped at
    // shorter - head so the two never overlap. Before a,b,c,d and after a,d give head 1 and tail
    // 1: at 1, lines b,c, keptCount 0.
    qsizetype head = 0;
    const qsizetype shorter = qMin(before.size(), after.size());
    while (head < shorter && before[head] == after[head])
        ++head;
    qsizetype tail = 0;
    while (tail < shorter - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    return {int(head), before.mid(head, before.size() - head - tail), int(after.size() - head - tail)};
}

TBoxRemoval TakeBox(TProject &project, const QString &name)
{
    if (name == ProjectNames::MainBox)
        throw TKrvError(CannotDeleteMain);
    if (!project.findBox(name))
        throw TKrvError(QStringLiteral("ERROR: No box named %1.").arg(name));
    TBoxRemoval out;
    // Saved before removeBoxText changes them, so PutBack can restore both exactly.
    out.modified = project.modified;
    out.deletedScreens = project.deletedScreens();
    const QStringList sourceBefore = project.source().lines();
    for (const auto &l : project.links()) {
        // Bit 1 marks the first end and bit 2 the second; the box's own main link is skipped
        // because takeLink removes it whole below.
        const int ends = (l->firstBox == name ? 1 : 0) | (l->secondBox == name ? 2 : 0);
        if (ends && l->name != name + ProjectNames::LinkSuffix)
            out.otherEnds.append({l->name, ends});
    }
    // Captured before takePage, in whichever form the editor holds: packed bytes when present,
    // otherwise lines.
    if (const TProjectPage *page = project.findPage(name + ProjectNames::PageSuffix); page && page->editor) {
        // The page's editor goes with its tab: the text is kept apart.
        out.pagePacked = page->editor->heldPacked();
        if (out.pagePacked.isNull())
            out.pageLines = page->editor->lines();
    }
    removeBoxText(project, name);
    // Taken after removeBoxText, so the stretch covers only the include line or function text it
    // dropped.
    out.source = LinesRemoved(sourceBefore, project.source().lines());
    out.page = project.takePage(name + ProjectNames::PageSuffix, &out.pageIndex);
    out.link = project.takeLink(name + ProjectNames::LinkSuffix, &out.linkIndex);
    out.box = project.takeBox(name, &out.boxIndex);
    for (const auto &[linkName, ends] : std::as_const(out.otherEnds)) {
        if (TMTableLink *l = project.findLink(linkName)) {
            if (ends & 1)
                l->firstBox.clear();
            if (ends & 2)
                l->secondBox.clear();
            project.updateLink(*l);
        }
    }
    return out;
}

void PutBack(TProject &project, TBoxRemoval &removal)
{
    // A null box means nothing to restore; a record already put back has its box moved out below.
    if (!removal.box)
        return;
    const QString name = removal.box->name;
    project.insertBox(std::move(removal.box), removal.boxIndex);
    if (removal.pageIndex >= 0) {
        removal.page.editor = project.newBuffer();
        if (!removal.pagePacked.isNull())
            removal.page.editor->setPackedLines(removal.pagePacked);
        else
            removal.page.editor->setLines(removal.pageLines);
        project.insertPage(std::move(removal.page), removal.pageIndex);
        removal.pageIndex = -1;
    }
    TLineBuffer &source = project.source();
    // Undoes the source edit: the keptCount replacement lines at `at` go, then the old lines
    // return. With at 1, lines b,c and keptCount 0, nothing is removed and b,c are inserted at 1.
    if (removal.source.keptCount > 0)
        source.removeLines(removal.source.at, removal.source.at + removal.source.keptCount - 1);
    if (!removal.source.lines.isEmpty())
        source.insertLines(removal.source.at, removal.source.lines);
    if (removal.link)
        project.insertLink(std::move(removal.link), removal.linkIndex);
    for (const auto &[linkName, ends] : std::as_const(removal.otherEnds)) {
        if (TMTableLink *l = project.findLink(linkName)) {
            if (ends & 1)
                l->firstBox = name;
            if (ends & 2)
                l->secondBox = name;
        }
    }
    project.updateLinksOf(name);
    project.setDeletedScreens(removal.deletedScreens);
    project.modified = removal.modified;
}


TMTableLink &CreateLink(TProject &project, const QString &boxName)
{
    // The same name CreateBox and TakeBox use for a box's main link.
    const QString linkName = boxName + ProjectNames::LinkSuffix;
    if (project.nameTaken(linkName))
        throw TKrvError(LinkExists);
    project.modified = true;
    return project.addLink(linkName, ProjectNames::MainBox, boxName);
}

} // namespace ProjectEdit
