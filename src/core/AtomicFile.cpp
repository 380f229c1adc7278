/*
 * Replaces a file's content atomically: replaceWith writes a uniquely named sibling temporary,
 * syncs it and renames it over the target, so a reader sees either the old file or the new one.
 * Each writer flock-locks its own temporary until the rename. removeLeftovers deletes only
 * unlocked temporaries of the same base name, so concurrent saves never remove each other's files.
 * StampOf records device, inode, size and modification time for later comparison. TFileLock takes
 * an exclusive flock and retries until the locked file is still the one at the path.
 */
#include "AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace AtomicFile {

namespace {

// name + ".krvtmp-" + six letters or digits: distinct from any file a user
// keeps, so a leftover can be recognised and removed.
const QString kTag = QStringLiteral(".krvtmp-");
// isLeftover depends on this exact length: a name counts only as base + tag + exactly six ASCII
// letters or digits.
constexpr int kRandomLength = 6;

QString reasonOf(int error)
{
    return QString::fromLocal8Bit(strerror(error));
}

QString randomSuffix()
{
    // sizeof counts the terminating null, hence the minus one, so bounded picks among the 62
    // characters.
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString s;
    for (int i = 0; i < kRandomLength; ++i)
        s += QLatin1Char(alphabet[QRandomGenerator::global()->bounded(int(sizeof alphabet) - 1)]);
    return s;
}

// A leftover is locked while its writer lives; only unlocked ones are stale.
void removeLeftovers(const QString &dir, const QString &base)
{
    QString pattern;
    // Glob characters in the name are bracketed so that a base such as a*b matches only literally;
    // isLeftover then checks each listed name exactly.
    for (const QChar c : base + kTag) {
        if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('['))
            pattern += QLatin1Char('[') + c + QLatin1Char(']');
        else
            pattern += c;
    }
    const QStringList names = QDir(dir).entryList({pattern + QStringLiteral("*")},
                                                  QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (!isLeftover(name, base))
            continue;
        const QByteArray path = QFile::encodeName(dir + QLatin1Char('/') + name);
        // O_NOFOLLOW and O_NONBLOCK stop a link or FIFO with a matching name from being followed
        // or blocking the open; any failure to open just skips that name.
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        // Getting the lock means no writer holds it, so the file is removed; a held lock leaves
        // the file in place.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.constData());
        ::close(fd);
    }
}

// Loops because write may write less than asked. EINTR retries, and a zero-byte write is reported
// as EIO so errno always holds a reason.
bool writeAll(int fd, QByteArrayView data)
{
    const char *p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

std::function<void(const QString &)> &testHook()
{
    static std::function<void(const QString &)> hook;
    return hook;
}

TFileStamp stampOf(const struct stat &st)
{
    TFileStamp stamp;
    stamp.valid = true;
    stamp.device = quint64(st.st_dev);
    stamp.inode = quint64(st.st_ino);
    stamp.size = qint64(st.st_size);
    // Nanoseconds since the epoch; for example, 2 s and 5 ns give 2000000005.
    stamp.changedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return stamp;
}

// Into place only when nothing stands there; a file system without the
// flag gets the check just before a plain rename.
int renameNew(const char *from, const char *to)
{
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return 0;
    // EINVAL or ENOSYS means the flag is unsupported; any other error, EEXIST included, is
    // returned as it is.
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    struct stat st;
    if (::lstat(to, &st) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(from, to);
}

} // namespace

TFileStamp StampOf(const QString &path)
{
    struct stat st;
    // A default, invalid stamp when stat fails.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return TFileStamp();
    return stampOf(st);
}

TFileStamp StampOf(int fd)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return TFileStamp();
    return stampOf(st);
}

void setBeforeRenameTestHook(std::function<void(const QString &target)> hook)
{
    testHook() = std::move(hook);
}

bool isLeftover(const QString &fileName, const QString &baseName)
{
    // Example: base a.krv needs exactly 5 + 8 + 6 = 19 characters.
    if (fileName.size() != baseName.size() + kTag.size() + kRandomLength
        || !fileName.startsWith(baseName + kTag))
        return false;
    for (const QChar c : QStringView(fileName).right(kRandomLength)) {
        // Only ASCII letters and digits pass, matching randomSuffix's alphabet.
        if (c.unicode() > 127 || !c.isLetterOrNumber())
            return false;
    }
    return true;
}

QString NotRegularFileProblem(const QString &path)
{
    struct stat st;
    // A path that does not exist gives no problem, so a new file can be created.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QString();
    if (S_ISREG(st.st_mode))
        return QString();
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("it is a folder, not a file");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("it is a FIFO, not a regular file");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return QStringLiteral("it is a device, not a regular file");
    return QStringLiteral("it is not a regular file");
}

QString replace(const QString &path, const QByteArray &data)
{
    return replaceWith(path, [&data](const Sink &put) { return put(data); });
}

QString replaceWith(const QString &path, const std::function<bool(const Sink &)> &produce,
                    const TReplaceOptions &options)
{
    // A symbolic link keeps pointing at the file it names, which is replaced.
    const QFileInfo link(path);
    // A dangling link is replaced itself, because exists follows the link.
    const QString target = link.isSymLink() && link.exists() ? link.canonicalFilePath() : path;
    const QString problem = NotRegularFileProblem(target);
    if (!problem.isEmpty())
        return problem;
    const QFileInfo info(target);
    const QString dir = info.absolutePath();
    const QString base = info.fileName();
    removeLeftovers(dir, base);

    QByteArray temp;
    int fd = -1;
    // Up to 100 names are tried; only a name clash (EEXIST) tries again, and any other error ends
    // the save.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = QFile::encodeName(dir + QLatin1Char('/') + base + kTag + randomSuffix());
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return reasonOf(errno);
    }
    if (fd < 0)
        return reasonOf(EEXIST);
    // Held on a descriptor of its own until the rename, so that another
    // save's clean-up never takes this file for a leftover.
    const int lock = ::open(temp.constData(), O_RDONLY | O_CLOEXEC);
    // The save goes on even when this second descriptor cannot be opened.
    if (lock >= 0)
        ::flock(lock, LOCK_EX | LOCK_NB);

    // Closes whatever is still open, removes the temporary and drops its lock, then returns the
    // text for error; the target is left untouched.
    auto fail = [&](int error) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temp.constData());
        if (lock >= 0)
            ::close(lock);
        return reasonOf(error);
    };
    struct stat old;
    // The new file takes the old file's permission bits; a new target keeps the 0666 mode less the
    // umask.
    if (::stat(QFile::encodeName(target).constData(), &old) == 0 && ::fchmod(fd, old.st_mode & 07777) != 0)
        return fail(errno);
    int writeError = 0;
    // Keeps the errno of a failed write so the failure is reported with its real reason.
    const Sink put = [&](QByteArrayView piece) {
        if (writeAll(fd, piece))
            return true;
        writeError = errno;
        return false;
    };
    // A producer that returns false without a write error fails with EIO.
    if (!produce(put))
        return fail(writeError ? writeError : EIO);
    // A file system that cannot sync (EINVAL) still has the data written.
    if (::fdatasync(fd) != 0 && errno != EINVAL && errno != EROFS)
        return fail(errno);
    // Stamped before close, so it describes exactly the file that becomes the target after the
    // rename.
    const TFileStamp written = StampOf(fd);
    const int closed = ::close(fd);
    fd = -1;
    // An EINTR from close is not treated as a failure.
    if (closed != 0 && errno != EINTR)
        return fail(errno);
    if (testHook())
        testHook()(target);
    // beforeRename sees the temporary's path and can cancel, which removes the temporary and
    // reports ECANCELED.
    if (options.beforeRename && !options.beforeRename(QFile::decodeName(temp)))
        return fail(ECANCELED);
    const QByteArray to = QFile::encodeName(target);
    // With mustBeNew, an existing target is never replaced.
    if ((options.mustBeNew ? renameNew(temp.constData(), to.constData()) : ::rename(temp.constData(), to.constData())) != 0)
        return fail(errno);
    if (options.written)
        *options.written = written;
    if (lock >= 0)
        ::close(lock);
    // The rename itself reaches the disk with the folder; the new file is
    // complete already, so a failure here changes nothing.
    const int folder = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return QString();
}

} // namespace AtomicFile

TFileLock::~TFileLock()
{
    release();
}

void TFileLock::release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

// A negative waitMs waits without limit. Otherwise the lock is retried every 20 ms until waitMs
// have passed, and busy is set only on that timeout. The result is false without busy when the
// file cannot be opened or is not regular.
bool TFileLock::acquire(const QString &path, int waitMs, bool *busy)
{
    release();
    if (busy)
        *busy = false;
    const QByteArray name = QFile::encodeName(path);
    struct timespec start;
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    // A writer that held the lock may have renamed a new file over this
    // one: the lock of a file no longer at the path guards nothing.
    for (;;) {
        // O_NONBLOCK keeps the open from hanging on a FIFO; the flag is cleared once the lock is
        // held.
        const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            return false;
        struct stat held;
        if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
            ::close(fd);
            return false;
        }
        int locked = ::flock(fd, LOCK_EX | LOCK_NB);
        if (locked != 0 && waitMs < 0) {
            while ((locked = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
            }
        }
        if (locked != 0) {
            ::close(fd);
            struct timespec now;
            ::clock_gettime(CLOCK_MONOTONIC, &now);
            const qint64 spent = qint64(now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
            // Example: a waitMs of 0 gives up after the first failed try, and a waitMs of 100
            // allows about five retries.
            if (spent >= waitMs) {
                if (busy)
                    *busy = true;
                return false;
            }
            const struct timespec pause {0, 20 * 1000 * 1000};
            ::nanosleep(&pause, nullptr);
            continue;
        }
        struct stat there;
        // The lock counts only if the path still names the same device and inode; otherwise the
        // descriptor is closed and the loop opens the file now at the path.
        if (::stat(name.constData(), &there) == 0 && there.st_dev == held.st_dev && there.st_ino == held.st_ino) {
            // Reads from here on do not wait.
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            m_fd = fd;
            return true;
        }
        ::close(fd);
    }
}
