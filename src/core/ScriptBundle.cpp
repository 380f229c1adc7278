#include "ScriptBundle.h"

#include "PageCaption.h"
#include "ProjectModel.h"
#include "ScriptAssembly.h"

#include <QSet>

namespace ScriptBundle {

namespace {

struct TInliner {
    const TProject &project;
    QSet<const TProjectPage *> inlined;
    QStringList out;

    void add(const QStringList &lines)
    {
        for (const QString &line : lines) {
            const TProjectPage *page = IncludedPage(project, line);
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

// The line's caption after a dot command; empty when it is no include.
QString includedCaption(const QString &line, bool *local)
{
    const QString dotLocal = ScriptAssembly::IncludeLine(QString());
    *local = line.startsWith(dotLocal);
    if (*local)
        return line.mid(dotLocal.size());
    return line.startsWith(QStringLiteral(". ")) ? line.mid(2) : QString();
}

} // namespace

QString IncludedCaption(const QString &line)
{
    bool local = false;
    return includedCaption(line, &local);
}

const TProjectPage *IncludedPage(const TProject &project, const QString &line)
{
    bool local = false;
    const QString caption = includedCaption(line, &local);
    if (caption.isEmpty())
        return nullptr;
    const auto &pages = project.pages();
    // Pages 0 and 1 are the diagram and the main script.
    for (size_t i = 2; i < pages.size(); ++i) {
        if (pages[i].editor && pages[i].caption == caption)
            return &pages[i];
    }
    return nullptr;
}

QStringList Bundle(const TProject &project)
{
    // A title that is code would run from the bundled function header.
    PageCaption::Require(project);
    TInliner inliner{project, {}, {}};
    inliner.add(project.source().lines());
    return inliner.out;
}

QStringList WithLocalIncludes(const TProject &project)
{
    QStringList out;
    for (const QString &line : project.source().lines()) {
        bool local = false;
        const TProjectPage *page = IncludedPage(project, line);
        includedCaption(line, &local);
        if (!page || local) {
            out << line;
            continue;
        }
        out << ScriptAssembly::IncludeLine(page->caption);
    }
    return out;
}

} // namespace ScriptBundle
