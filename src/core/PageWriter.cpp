#include "PageWriter.h"

#include "ByteText.h"
#include "KrvError.h"
#include "LineBuffer.h"
#include "ProjectModel.h"

#include <QSaveFile>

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

bool writeAtomically(const QString &path, const QByteArray &data)
{
    QSaveFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size() && f.commit();
}

} // namespace

void SavePageText(const TLineBuffer &buffer, const QString &path)
{
    if (!writeAtomically(path, joinLines(buffer.lines(), "\n")))
        throw TKrvError(CannotSave + path);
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
    if (!writeAtomically(path, out))
        throw TKrvError(CannotSave + path);
}

void SaveUnixFile(const TLineBuffer &buffer, const QString &path, const Progress &progress)
{
    SaveUnixLines(buffer.lines(), path, progress);
}

void WritePageFiles(const TProject &project, const QString &folder, const Progress &progress)
{
    QString dir = folder;
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    const auto &pages = project.pages();
    const int last = int(pages.size()) - 1;
    for (int i = 0; i <= last; ++i) {
        const TProjectPage &page = pages[i];
        if (progress)
            progress(i, last, page.caption);
        if (!page.editor)
            continue;
        if (!writeAtomically(dir + page.caption, joinLines(page.editor->lines(), "\n")))
            throw TKrvError(CannotSave + page.caption);
    }
}

} // namespace PageWriter
