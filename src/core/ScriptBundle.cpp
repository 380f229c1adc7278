#include "ScriptBundle.h"

#include "PageCaption.h"
#include "ProjectModel.h"
#include "ScriptAssembly.h"

#include <QHash>
#include <QSet>

namespace ScriptBundle {

namespace {

struct TInliner {
    QHash<QString, const TProjectPage *> pageOfInclude;
    QSet<const TProjectPage *> inlined;
    QStringList out;

    void add(const QStringList &lines)
    {
        for (const QString &line : lines) {
            const TProjectPage *page = pageOfInclude.value(line);
            if (!page) {
                out << line;
            } else if (inlined.contains(page)) {
                // Sourcing it again would define the same functions again;
                // ":" keeps a block that held only the include valid.
                out << QStringLiteral(":");
            } else {
                inlined.insert(page);
                add(page->editor->lines());
            }
        }
    }
};

} // namespace

QStringList Bundle(const TProject &project)
{
    // A title that is code would run from the bundled function header.
    PageCaption::Require(project);
    TInliner inliner;
    const auto &pages = project.pages();
    // Pages 0 and 1 are the diagram and the main script.
    for (size_t i = 2; i < pages.size(); ++i) {
        if (pages[i].editor)
            inliner.pageOfInclude.insert(ScriptAssembly::IncludeLine(pages[i].caption), &pages[i]);
    }
    inliner.add(project.source().lines());
    return inliner.out;
}

} // namespace ScriptBundle
