/*
 * Whole-file helpers over QFile: reads give the bytes or nothing, and writes truncate the file and
 * succeed only when every byte is written.
 */
#include "TestFiles.h"

#include <QFile>

namespace TestFiles {

QByteArray readFile(const QString &path)
{
    QByteArray data;
    // A missing file and an empty file both give an empty array here.
    return readFile(path, &data) ? data : QByteArray();
}

bool readFile(const QString &path, QByteArray *data)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    *data = f.readAll();
    return true;
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

bool writeLines(const QString &path, const QStringList &lines)
{
    QByteArray data;
    for (const QString &l : lines)
        data += l.toUtf8() + '\n';
    return writeFile(path, data);
}

} // namespace TestFiles
