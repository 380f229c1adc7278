#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

// Replacing a file whole: the new text goes to a private file beside it,
// every write, the sync and the close are checked, and only then is it
// renamed over the old one. On any failure the private file is removed and
// the old file stays as it was.
namespace AtomicFile {

// Empty on success, else the reason ("No space left on device").
[[nodiscard]] QString replace(const QString &path, const QByteArray &data);
// Takes one piece of the new text; false when its write failed.
using Sink = std::function<bool(QByteArrayView)>;
// The same, the text handed over in pieces by produce, which stops and
// returns false as soon as the sink does: a large file is never whole in
// memory twice.
[[nodiscard]] QString replaceWith(const QString &path, const std::function<bool(const Sink &)> &produce);
// The private files of an interrupted earlier save of path (a kill between
// writing and renaming), which the next replace() removes first.
bool isLeftover(const QString &fileName, const QString &baseName);
// Why path is no regular file that may be read or replaced (a FIFO, a
// device, a folder); empty for a regular file or a path that names nothing.
QString NotRegularFileProblem(const QString &path);

} // namespace AtomicFile
