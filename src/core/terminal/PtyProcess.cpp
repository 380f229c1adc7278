#include "PtyProcess.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <vector>

namespace {

// One read's worth; the event loop runs between reads so a flood of output
// never starves the window.
constexpr int ReadChunk = 64 * 1024;
constexpr int ReadsPerEvent = 4;
constexpr int ReapIntervalMs = 20;

winsize windowSize(int columns, int rows)
{
    winsize ws{};
    ws.ws_col = ushort(qMax(1, columns));
    ws.ws_row = ushort(qMax(1, rows));
    return ws;
}

int statusOf(int waitStatus)
{
    if (WIFEXITED(waitStatus))
        return WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus))
        return 128 + WTERMSIG(waitStatus);
    return -1;
}

} // namespace

TPtyProcess::TPtyProcess(QObject *parent)
    : QObject(parent)
    , m_reaper(new QTimer(this))
{
    m_reaper->setInterval(ReapIntervalMs);
    connect(m_reaper, &QTimer::timeout, this, &TPtyProcess::poll);
}

TPtyProcess::~TPtyProcess()
{
    terminate();
}

bool TPtyProcess::start(const QString &program, const QStringList &arguments, const QString &workDir, int columns,
                        int rows, const QStringList &environment)
{
    if (isRunning())
        return false;
    // Everything the child needs is made before the fork: after it only
    // async-signal-safe calls are allowed.
    std::vector<QByteArray> argBytes;
    argBytes.push_back(QFile::encodeName(program));
    for (const QString &a : arguments)
        argBytes.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &a : argBytes)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    QStringList env = QProcessEnvironment::systemEnvironment().toStringList();
    QStringList own = {QStringLiteral("TERM=xterm-256color"), QStringLiteral("COLUMNS=%1").arg(columns),
                       QStringLiteral("LINES=%1").arg(rows)};
    own += environment;
    for (const QString &entry : own) {
        const QString name = entry.section(QLatin1Char('='), 0, 0) + QLatin1Char('=');
        env.erase(std::remove_if(env.begin(), env.end(), [&name](const QString &e) { return e.startsWith(name); }),
                  env.end());
        env << entry;
    }
    std::vector<QByteArray> envBytes;
    for (const QString &e : env)
        envBytes.push_back(e.toLocal8Bit());
    std::vector<char *> envp;
    for (QByteArray &e : envBytes)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const QByteArray dir = QFile::encodeName(workDir.isEmpty() ? QDir::currentPath() : workDir);

    winsize ws = windowSize(columns, rows);
    int master = -1;
    // Signals wait until the child has dropped the handlers it inherits:
    // a hang-up that came in between would run this program's handler in it.
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    const pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
    if (pid == 0) {
        for (int sig = 1; sig < NSIG; ++sig) {
            if (sig != SIGKILL && sig != SIGSTOP)
                ::signal(sig, SIG_DFL);
        }
        sigset_t none;
        sigemptyset(&none);
        pthread_sigmask(SIG_SETMASK, &none, nullptr);
        if (chdir(dir.constData()) != 0)
            _exit(127);
        execvpe(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (pid < 0)
        return false;
    m_master = master;
    m_pid = pid;
    m_exitStatus = -1;
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
    fcntl(m_master, F_SETFD, FD_CLOEXEC);
    m_notifier = new QSocketNotifier(qintptr(m_master), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TPtyProcess::readAvailable);
    m_reaper->start();
    return true;
}

void TPtyProcess::write(const QByteArray &bytes)
{
    if (m_master < 0)
        return;
    qsizetype done = 0;
    int stalls = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // A child that reads nothing fills the terminal's buffer: what does
        // not fit after a short wait is dropped, as a full keyboard buffer would.
        if (n < 0 && errno == EAGAIN && ++stalls < 50) {
            usleep(2000);
            continue;
        }
        break;
    }
}

void TPtyProcess::resize(int columns, int rows)
{
    if (m_master < 0)
        return;
    winsize ws = windowSize(columns, rows);
    ioctl(m_master, TIOCSWINSZ, &ws);
}

void TPtyProcess::readAvailable()
{
    char buffer[ReadChunk];
    for (int i = 0; i < ReadsPerEvent && m_master >= 0; ++i) {
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n > 0) {
            Q_EMIT dataReceived(QByteArray(buffer, n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            return;
        // EIO: every holder of the terminal's other end has closed it. The
        // reaper reports the end once the child is gone.
        if (m_notifier)
            m_notifier->setEnabled(false);
        return;
    }
}

void TPtyProcess::poll()
{
    if (m_pid <= 0)
        return;
    int status = 0;
    const pid_t r = waitpid(pid_t(m_pid), &status, WNOHANG);
    if (r == pid_t(m_pid))
        reap(statusOf(status));
    else if (r < 0 && errno == ECHILD)
        reap(-1);
}

void TPtyProcess::reap(int status)
{
    m_pid = -1;
    m_reaper->stop();
    // What the child printed just before it ended is still in the terminal.
    if (m_master >= 0) {
        char buffer[ReadChunk];
        for (;;) {
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            if (n > 0)
                Q_EMIT dataReceived(QByteArray(buffer, n));
            else if (!(n < 0 && errno == EINTR))
                break;
        }
    }
    closeMaster();
    m_exitStatus = status;
    Q_EMIT finished(status);
}

void TPtyProcess::closeMaster()
{
    delete m_notifier;
    m_notifier = nullptr;
    if (m_master >= 0)
        ::close(m_master);
    m_master = -1;
}

void TPtyProcess::terminate()
{
    if (m_pid <= 0) {
        closeMaster();
        return;
    }
    const pid_t pid = pid_t(m_pid);
    // The child leads its own session: the hang-up reaches its whole group.
    ::kill(-pid, SIGHUP);
    ::kill(pid, SIGHUP);
    closeMaster();
    int status = 0;
    pid_t r = 0;
    for (int i = 0; i < 50 && (r = waitpid(pid, &status, WNOHANG)) == 0; ++i)
        usleep(2000);
    if (r == 0) {
        ::kill(-pid, SIGKILL);
        ::kill(pid, SIGKILL);
        r = waitpid(pid, &status, 0);
    }
    m_pid = -1;
    m_reaper->stop();
    m_exitStatus = r == pid ? statusOf(status) : -1;
}
