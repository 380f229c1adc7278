#include "PageWriter.h"

#include "AtomicFile.h"
#include "ByteText.h"
#include "KrvError.h"
#include "LineBuffer.h"
#include "PageCaption.h"
#include "ProjectModel.h"


namespace PageWriter {

namespace {

QByteArray joinLines(const QStringList &lines, const char *eol)
{
    QByteArray out;
    qsizetype size = 0;
    for (const QString &l : lines)
        size += l.size() + 2;
    out.reserve(size);
    for (const QString &l : lines) {
        ByteText::encodeAppend(l, out);
        out += eol;
    }
    return out;
}

// Raises CannotSave + path + the reason in brackets, after what was written.
void writeAtomically(const QString &path, const QByteArray &data, const QString &what = QString())
{
    const QString reason = AtomicFile::replace(path, data);
    if (!reason.isEmpty())
        throw TKrvError(CannotSave + path + QStringLiteral(" (") + (what.isEmpty() ? QString() : what + QStringLiteral(": "))
                        + reason + QLatin1Char(')'));
}

} // namespace

void SavePageText(const TLineBuffer &buffer, const QString &path)
{
    writeAtomically(path, joinLines(buffer.lines(), "\n"));
}

void SaveUnixLines(const QStringList &lines, const QString &path, const Progress &progress)
{
    const int n = int(lines.size());
    QByteArray out;
    for (int i = 0; i < n; ++i) {
        // Report in coarse steps: one call per line would cost more than the writing.
        if (progress && (i % 1024 == 0))
            progress(i, n, QString());
        ByteText::encodeAppend(lines[i], out);
        out += '\n';
    }
    if (progress)
        progress(n, n, QString());
    writeAtomically(path, out);
}

void SaveUnixFile(const TLineBuffer &buffer, const QString &path, const Progress &progress)
{
    SaveUnixLines(buffer.lines(), path, progress);
}

QString PageFileProblem(const QString &caption)
{
    return PageCaption::FileProblem(caption);
}

void WritePageFiles(const TProject &project, const QString &folder, const Progress &progress)
{
    const auto &pages = project.pages();
    // Every caption is checked before the first file is written, so a refused
    // export leaves the folder as it was.
    for (const TProjectPage &page : pages) {
        if (!page.editor)
            continue;
        const QString problem = PageFileProblem(page.caption);
        if (!problem.isEmpty())
            throw TKrvError(CannotSave + QStringLiteral("page %1 into folder %2: %3")
                                             .arg(TKrvError::clip(page.name), folder, problem));
    }
    PageCaption::Require(project);
    const int last = int(pages.size()) - 1;
    for (int i = 0; i <= last; ++i) {
        const TProjectPage &page = pages[i];
        if (progress)
            progress(i, last, page.caption);
        if (!page.editor)
            continue;
        writeAtomically(PageCaption::JoinToFolder(folder, page.caption), joinLines(page.editor->lines(), "\n"),
                        QStringLiteral("page %1 into folder %2").arg(page.name, folder));
    }
}

} // namespace PageWriter
