/*
 * Writes pages and other data to disk, each file through AtomicFile::replaceWith, which runs a
 * producer that feeds bytes to a sink. Page text goes out as lines ending in LF. A page still held
 * as packed bytes is copied in 1 MiB pieces with each 01 turned into LF, so it is never decoded.
 * WritePageFiles checks every caption and box name first, then writes one file per page that has
 * an editor.
 */
#include "PageWriter.h"

#include "AtomicFile.h"
#include "ByteText.h"
#include "KrvError.h"
#include "LineBuffer.h"
#include "PageCaption.h"
#include "ProjectModel.h"

#include <algorithm>
#include <cstring>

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

constexpr qsizetype ChunkSize = 1 << 20;

// Raises CannotSave + path + the reason in brackets, after what was written.
void writeAtomically(const QString &path, const std::function<bool(const AtomicFile::Sink &)> &produce,
                     const QString &what = QString())
{
    // replaceWith returns the reason for a failure, empty on success; a failure becomes one
    // TKrvError naming the path and, when given, what was being written.
    const QString reason = AtomicFile::replaceWith(path, produce);
    if (!reason.isEmpty())
        throw TKrvError(CannotSave + path + QStringLiteral(" (") + (what.isEmpty() ? QString() : what + QStringLiteral(": "))
                        + reason + QLatin1Char(')'));
}

void writeAtomically(const QString &path, const QByteArray &data, const QString &what = QString())
{
    writeAtomically(path, [&data](const AtomicFile::Sink &put) { return put(data); }, what);
}

} // namespace

bool PutPackedAsLines(QByteArrayView packed, const AtomicFile::Sink &put)
{
    // Bytes after the last 01 make no line, as when the page is read.
    const void *last = memrchr(packed.data(), 0x01, size_t(packed.size()));
    // end is just past the last 01, or 0 when there is none so nothing is written: "a\x01b\x01c"
    // writes "a\nb\n".
    const qsizetype end = last ? static_cast<const char *>(last) - packed.data() + 1 : 0;
    QByteArray chunk;
    for (qsizetype at = 0; at < end; at += ChunkSize) {
        const qsizetype n = qMin(ChunkSize, end - at);
        chunk.resize(n);
        memcpy(chunk.data(), packed.data() + at, size_t(n));
        std::replace(chunk.begin(), chunk.end(), char(0x01), '\n');
        if (!put(chunk))
            return false;
    }
    return true;
}

bool PutLines(const TLineBuffer &buffer, const AtomicFile::Sink &put)
{
    const QByteArrayView packed = buffer.heldPackedView();
    // A held buffer is written from its bytes, so its lines are not decoded; otherwise each line
    // is encoded into a chunk that is handed on whenever it reaches ChunkSize.
    if (!packed.isNull())
        return PutPackedAsLines(packed, put);
    QByteArray chunk;
    const int n = buffer.count();
    for (int i = 0; i < n; ++i) {
        ByteText::encodeAppend(buffer.line(i), chunk);
        chunk += '\n';
        if (chunk.size() >= ChunkSize) {
            if (!put(chunk))
                return false;
            chunk.resize(0);
        }
    }
    // The last partial chunk is put only when it is not empty; any failed put returns false at
    // once.
    return chunk.isEmpty() || put(chunk);
}

void SaveStream(const QString &path, const std::function<bool(const AtomicFile::Sink &)> &produce)
{
    writeAtomically(path, produce);
}

void SaveBytes(const QByteArray &data, const QString &path)
{
    writeAtomically(path, data);
}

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
    // Box titles are checked too, still before any write.
    PageCaption::Require(project);
    const int last = int(pages.size()) - 1;
    for (int i = 0; i <= last; ++i) {
        const TProjectPage &page = pages[i];
        // Progress counts every page, with or without an editor, against the last index.
        if (progress)
            progress(i, last, page.caption);
        if (!page.editor)
            continue;
        // A page still held as the file's bytes is written from them in pieces.
        writeAtomically(PageCaption::JoinToFolder(folder, page.caption),
                        [&page](const AtomicFile::Sink &put) { return PutLines(*page.editor, put); },
                        QStringLiteral("page %1 into folder %2").arg(page.name, folder));
    }
}

} // namespace PageWriter
