#include "ScriptBundle.h"

#include "ByteText.h"
#include "PageCaption.h"
#include "PageWriter.h"
#include "ProjectModel.h"
#include "ScriptAssembly.h"

#include <QSet>

#include <cstring>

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

// The same over bytes: only a line that starts with ". " can be an include,
// so every other line goes out as the bytes it is.
struct TByteInliner {
    static constexpr qsizetype ChunkSize = 1 << 20;
    const TProject &project;
    const std::function<bool(QByteArrayView)> &put;
    QSet<const TProjectPage *> inlined;
    QByteArray chunk;
    bool ok = true;

    void append(QByteArrayView bytes)
    {
        chunk += bytes;
        if (chunk.size() >= ChunkSize)
            flush();
    }
    void flush()
    {
        if (ok && !chunk.isEmpty())
            ok = put(chunk);
        chunk.resize(0);
    }
    // Includes a page, or stands for one already included; false for any other line.
    bool include(const QString &line)
    {
        const TProjectPage *page = IncludedPage(project, line);
        if (!page)
            return false;
        if (inlined.contains(page)) {
            append(":\n");
        } else {
            inlined.insert(page);
            add(*page->editor);
        }
        return true;
    }
    void add(const TLineBuffer &buffer)
    {
        const QByteArrayView packed = buffer.heldPackedView();
        if (packed.isNull()) {
            const int n = buffer.count();
            for (int i = 0; i < n && ok; ++i) {
                const QString line = buffer.line(i);
                if (!include(line)) {
                    ByteText::encodeAppend(line, chunk);
                    chunk += '\n';
                    if (chunk.size() >= ChunkSize)
                        flush();
                }
            }
            return;
        }
        // Runs of lines that are no include go out whole, 01 turned to LF.
        const char *p = packed.data();
        const char *end = p + packed.size();
        const char *run = p;
        auto putRun = [&](const char *upTo) {
            if (upTo > run) {
                flush();
                if (ok)
                    ok = PageWriter::PutPackedAsLines(QByteArrayView(run, upTo - run), put);
            }
        };
        while (p < end && ok) {
            const char *sep = static_cast<const char *>(memchr(p, 0x01, size_t(end - p)));
            if (!sep)
                break;
            if (sep - p >= 2 && p[0] == '.' && p[1] == ' ') {
                const QString line = ByteText::decode(p, sep - p);
                if (IncludedPage(project, line)) {
                    putRun(p);
                    include(line);
                    run = sep + 1;
                }
            }
            p = sep + 1;
        }
        putRun(p);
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

bool WriteBundle(const TProject &project, const std::function<bool(QByteArrayView)> &put)
{
    PageCaption::Require(project);
    TByteInliner inliner{project, put, {}, {}};
    inliner.add(project.source());
    inliner.flush();
    return inliner.ok;
}

QByteArray BundleBytes(const TProject &project)
{
    QByteArray out;
    WriteBundle(project, [&out](QByteArrayView piece) {
        out += piece;
        return true;
    });
    return out;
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
