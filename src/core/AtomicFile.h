#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

// What tells one version of a file from another: where it lives (device,
// inode), its size and its modification time. Invalid: no file was there.
struct TFileStamp {
    bool valid = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 changedNs = 0;
    bool operator==(const TFileStamp &) const = default;
};

// Replacing a file whole: the new text goes to a private file beside it,
// every write, the sync and the close are checked, and only then is it
// renamed over the old one. On any failure the private file is removed and
// the old file stays as it was.
namespace AtomicFile {

// The stamp of the file at path (symbolic links followed), or of an open one.
TFileStamp StampOf(const QString &path);
TFileStamp StampOf(int fd);

// How a replacement ends.
struct TReplaceOptions {
    // Runs once the new text is whole on disk, just before the rename, with
    // the private file's path; false stops the save and the old file stays.
    std::function<bool(const QString &newText)> beforeRename;
    // No file may stand at path: one that appeared meanwhile is not
    // replaced (the reason is then "File exists").
    bool mustBeNew = false;
    // Receives the stamp the new file has once renamed into place.
    TFileStamp *written = nullptr;
};

// Empty on success, else the reason ("No space left on device").
[[nodiscard]] QString replace(const QString &path, const QByteArray &data);
// Takes one piece of the new text; false when its write failed.
using Sink = std::function<bool(QByteArrayView)>;
// The same, the text handed over in pieces by produce, which stops and
// returns false as soon as the sink does: a large file is never whole in
// memory twice.
[[nodiscard]] QString replaceWith(const QString &path, const std::function<bool(const Sink &)> &produce,
                                  const TReplaceOptions &options = {});
// Tests only: runs with the target's path in every replacement, after the
// new text is written and before it is checked and renamed, so that a test
// can change the file there. Empty: nothing runs.
void setBeforeRenameTestHook(std::function<void(const QString &target)> hook);
// The private files of an interrupted earlier save of path (a kill between
// writing and renaming), which the next replace() removes first.
bool isLeftover(const QString &fileName, const QString &baseName);
// Why path is no regular file that may be read or replaced (a FIFO, a
// device, a folder); empty for a regular file or a path that names nothing.
QString NotRegularFileProblem(const QString &path);

} // namespace AtomicFile

// Korvalen's writers of one file take turns: each holds an exclusive flock
// on the file from reading it until its new version is renamed into place.
// A writer that waited gets the lock of the file now at the path, so it
// reads what the one before it wrote. Programs that do not take the lock
// are caught by the stamp a save compares before its rename.
class TFileLock
{
public:
    TFileLock() = default;
    ~TFileLock();
    TFileLock(const TFileLock &) = delete;
    TFileLock &operator=(const TFileLock &) = delete;

    // Takes the lock of the regular file at path, waiting at most waitMs
    // (below 0: as long as it takes). False when no regular file is there
    // (nothing to lock) or the wait ran out (*busy is then set).
    bool acquire(const QString &path, int waitMs = -1, bool *busy = nullptr);
    void release();
    bool held() const { return m_fd >= 0; }
    // The locked file, open for reading.
    int descriptor() const { return m_fd; }

private:
    int m_fd = -1;
};
