/*
 * Keeps the recently used project list in a section of the settings file, under keys File1 up to
 * MaxCount. Each call opens the settings file afresh and reads the list, dropping empty entries
 * and repeats. add and remove write the whole list back and commit it.
 */
#include "RecentProjects.h"

#include "AppPaths.h"
#include "ProfileFile.h"

#include <QFileInfo>

namespace RecentProjects {

static QString key(int i)
{
    // Keys count from 1: index 0 maps to "File1".
    return QStringLiteral("File%1").arg(i + 1);
}

static QStringList readFrom(const TProfileFile &f)
{
    QStringList out;
    for (int i = 0; i < MaxCount; ++i) {
        const QString path = f.readString(Section, key(i), QString());
        if (!path.isEmpty() && !out.contains(path))
            out << path;
    }
    return out;
}

// The profile file keeps every key it ever held, so the unused places are
// written empty rather than removed.
static void write(TProfileFile &f, const QStringList &paths)
{
    for (int i = 0; i < MaxCount; ++i)
        f.writeString(Section, key(i), i < paths.size() ? paths.at(i) : QString());
    f.commit();
}

QStringList read()
{
    return readFrom(TProfileFile(AppPaths::settingsFile()));
}

void add(const QString &path)
{
    // Stored as absolute paths, so relative spellings of the same file collapse into one entry.
    // The path moves to the front, and the list is cut to MaxCount.
    const QString absolute = QFileInfo(AppPaths::resolve(path)).absoluteFilePath();
    TProfileFile f(AppPaths::settingsFile());
    QStringList paths = readFrom(f);
    paths.removeAll(absolute);
    paths.prepend(absolute);
    write(f, paths.mid(0, MaxCount));
}

void remove(const QString &path)
{
    TProfileFile f(AppPaths::settingsFile());
    QStringList paths = readFrom(f);
    // The path is compared as given, not made absolute, and the file is rewritten only when
    // something was removed.
    if (paths.removeAll(path) > 0)
        write(f, paths);
}

}
