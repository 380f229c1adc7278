// Preloaded into a program under test to make one step of writing a file
// fail or kill the program. KRV_FAULT="CALL:N:WHAT": CALL is write,
// fdatasync, close or rename; N counts the calls on files open for writing
// (every call for rename); WHAT is an errno name (ENOSPC, EIO, EDQUOT), which
// that call and all later ones of the same kind return, or KILL, which ends
// the program with SIGKILL instead of making the call. As a disk filling up,
// the failing write first stores 4,096 bytes of a longer buffer and reports
// that short count; the next write fails. WHAT may also be APPEND or REPLACE:
// at the Nth call another program changes the file KRV_FAULT_TARGET names
// (appends a section to it, or renames a new file over it) without taking its
// lock, then the call goes on as usual.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

static char g_call[32];
static long g_at = -1;
static int g_errno;
static int g_kill;
static int g_change; // 1: append, 2: replace
static long g_count;

static void setup(void)
{
    static int done;
    if (done)
        return;
    done = 1;
    const char *wanted = getenv("KRV_FAULT");
    char what[32];
    if (!wanted || sscanf(wanted, "%31[^:]:%ld:%31s", g_call, &g_at, what) != 3) {
        g_at = -1;
        return;
    }
    if (!strcmp(what, "KILL"))
        g_kill = 1;
    else if (!strcmp(what, "APPEND"))
        g_change = 1;
    else if (!strcmp(what, "REPLACE"))
        g_change = 2;
    else if (!strcmp(what, "ENOSPC"))
        g_errno = ENOSPC;
    else if (!strcmp(what, "EDQUOT"))
        g_errno = EDQUOT;
    else
        g_errno = EIO;
}

static int writable_file(int fd)
{
    struct stat st;
    const int flags = fcntl(fd, F_GETFL);
    return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY && fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

typedef ssize_t (*write_fn)(int, const void *, size_t);
typedef int (*fd_fn)(int);
typedef int (*rename_fn)(const char *, const char *);
#define REAL(name, type) static type real = 0; if (!real) real = (type)dlsym(RTLD_NEXT, name)

// What another program does to the target between the save's read and its rename.
static void changeTarget(void)
{
    REAL("rename", rename_fn);
    static const char section[] = "[Theirs]\nKey=1\n";
    const char *target = getenv("KRV_FAULT_TARGET");
    if (!target)
        return;
    char other[4096];
    snprintf(other, sizeof other, "%s.theirs", target);
    const int fd = g_change == 1 ? open(target, O_WRONLY | O_APPEND | O_CLOEXEC)
                                 : open(other, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return;
    ssize_t n = syscall(SYS_write, fd, section, sizeof section - 1);
    (void)n;
    syscall(SYS_close, fd);
    if (g_change == 2)
        real(other, target);
}

// 1 when the call must fail (errno set); kills the process when asked.
static int fault(const char *call, int counted)
{
    setup();
    if (g_at < 0 || !counted || strcmp(call, g_call))
        return 0;
    if (++g_count < g_at)
        return 0;
    if (g_change) {
        if (g_count == g_at)
            changeTarget();
        return 0;
    }
    if (g_kill)
        raise(SIGKILL);
    errno = g_errno;
    return 1;
}

ssize_t write(int fd, const void *buf, size_t n)
{
    static int filled;
    REAL("write", write_fn);
    if (fault("write", writable_file(fd))) {
        if (!filled && n > 4096) {
            filled = 1;
            return real(fd, buf, 4096);
        }
        return -1;
    }
    return real(fd, buf, n);
}

int fdatasync(int fd)
{
    REAL("fdatasync", fd_fn);
    if (fault("fdatasync", writable_file(fd)))
        return -1;
    return real(fd);
}

int fsync(int fd)
{
    REAL("fsync", fd_fn);
    if (fault("fdatasync", writable_file(fd)))
        return -1;
    return real(fd);
}

int close(int fd)
{
    REAL("close", fd_fn);
    if (fault("close", writable_file(fd))) {
        const int e = errno;
        real(fd);
        errno = e;
        return -1;
    }
    return real(fd);
}

int rename(const char *from, const char *to)
{
    REAL("rename", rename_fn);
    if (fault("rename", 1))
        return -1;
    return real(from, to);
}
