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
    TMTableBox &box = project.addBox(project.freeName(namePrefix(kind)), kind);
    box.left = left;
    box.top = top;
    project.modified = true;
    box.setWidth(80);
    box.setHeight(80);
    box.title = title.isEmpty() ? box.name : title;
    box.tag = kind == TBoxKind::ScreenDialog ? 1 : 0;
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
    if (name == ProjectNames::MainBox)
        throw TKrvError(CannotDeleteMain);
    TMTableBox *box = project.findBox(name);
    if (!box)
        throw TKrvError(QStringLiteral("ERROR: No box named %1.").arg(name));
    project.modified = true;
    if (box->hasPage()) {
        // Its layout sections stay in the file; the next save hides them
        // from a new box that takes this name.
        project.recordDeletedScreen(name);
        // The page's file is no longer written: an include of it would stop
        // the script under dash ("cannot open").
        if (const TProjectPage *page = project.findPage(name + ProjectNames::PageSuffix))
            ScriptAssembly::RemoveIncludeLine(project.source(), page->caption);
        project.removePage(name + ProjectNames::PageSuffix);
    }
    else if (box->kind == TBoxKind::Function)
        ScriptAssembly::RemoveFunctionText(project.source(), box->title);
    project.removeLink(name + ProjectNames::LinkSuffix);
    project.removeBox(name);
}

TMTableLink &CreateLink(TProject &project, const QString &boxName)
{
    const QString linkName = boxName + ProjectNames::LinkSuffix;
    if (project.nameTaken(linkName))
        throw TKrvError(LinkExists);
    project.modified = true;
    return project.addLink(linkName, ProjectNames::MainBox, boxName);
}

} // namespace ProjectEdit
