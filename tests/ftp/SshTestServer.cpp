/*
 * Brings up a private sshd for the tests and lets them act on its session processes. The
 * constructor gives up without root or the sshd binary. It then makes host and user key pairs with
 * ssh-keygen, authorizes the user key, records the host key fingerprint and calls start: first
 * with a copied shadow file in which root has Password, and if that fails once more without it, so
 * only key login works. start writes the config into the temporary folder, launches sshd and polls
 * its port until an SSH banner answers. The session helpers walk /proc down from sshd's process id
 * and signal every descendant.
 */
#include "SshTestServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// True only when the file opened and every byte of text was written; earlier content is truncated.
bool writeText(const QString &path, const QByteArray &text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
}

} // namespace

// Port 0 lets the system choose; the listener closes when probe leaves scope, so the returned port
// is free again for sshd to bind. Returns 0 when even this listen fails.
quint16 TSshTestServer::freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

// A null input writes nothing, but stdin is closed either way, so a program reading it sees end of
// input. Failing to start, running past 30 s, crashing or a nonzero exit code all give the null
// string.
QString TSshTestServer::run(const QString &program, const QStringList &args, const QString &input)
{
    QProcess p;
    p.start(program, args);
    if (!input.isNull())
        p.write(input.toUtf8());
    p.closeWriteChannel();
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString();
    // Empty, not null: the program ran.
    return QString::fromUtf8(p.readAllStandardOutput()).append(QLatin1String(""));
}

// Each early return leaves m_error set, so error() tells the test why it must skip.
TSshTestServer::TSshTestServer()
{
    if (::geteuid() != 0) {
        m_error = QStringLiteral("sshd runs as root only; run the suite as root (as CI does) for the SSH tests");
        return;
    }
    if (!QFile::exists(QStringLiteral("/usr/sbin/sshd"))) {
        m_error = QStringLiteral("/usr/sbin/sshd is missing: install openssh-server (scripts/setup.sh)");
        return;
    }
    const QString keygen = QStringLiteral("ssh-keygen");
    // If either key pair fails, setup ends here. The private user key is the one tests reach
    // through userKey().
    if (run(keygen, {"-q", "-t", "ed25519", "-N", "", "-C", "korvalen-test-host", "-f", file("hostkey")}).isNull()
        || run(keygen, {"-q", "-t", "ed25519", "-N", "", "-C", "korvalen-test-user", "-f", userKey()}).isNull()) {
        m_error = QStringLiteral("ssh-keygen failed");
        return;
    }
    QFile::copy(userKey() + QStringLiteral(".pub"), file("authorized_keys"));
    // ssh-keygen -l prints the key size, then the fingerprint, then the comment, so field 1 is the
    // "SHA256:..." text. If the command failed, the null result has no field 1 and the fingerprint
    // stays empty.
    const QStringList fields = run(keygen, {"-l", "-E", "sha256", "-f", hostKeyPublic()}).split(QLatin1Char(' '));
    m_fingerprint = fields.value(1);
    // The privilege separation folder sshd insists on.
    QDir().mkpath(QStringLiteral("/run/sshd"));

    // A shadow file in which root has a known password, for sshd's eyes only.
    const QString hash = run(QStringLiteral("openssl"), {"passwd", "-6", "-salt", "korvalentest", Password}).trimmed();
    // An empty hash or an unreadable /etc/shadow skips password login and goes straight to the
    // start without a shadow.
    QFile shadow(QStringLiteral("/etc/shadow"));
    if (!hash.isEmpty() && shadow.open(QIODevice::ReadOnly)) {
        QByteArray lines;
        bool root = false;
        // Every non-empty line is copied as it is except root's, whose second colon field is
        // replaced by the new hash. A root line with fewer than three fields is copied untouched
        // and does not count as found.
        for (const QByteArray &line : shadow.readAll().split('\n')) {
            if (line.isEmpty())
                continue;
            QList<QByteArray> f = line.split(':');
            if (f.value(0) == "root" && f.size() > 2) {
                f[1] = hash.toUtf8();
                root = true;
            }
            lines += f.join(':') + '\n';
        }
        // When the system file has no usable root entry, one is appended so sshd still finds
        // root's hash.
        if (!root)
            lines += "root:" + hash.toUtf8() + ":20000:0:99999:7:::\n";
        writeText(file("shadow"), lines);
        // Only the owner may read or write the copy.
        QFile::setPermissions(file("shadow"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        m_passwordLogin = start(true);
    }
    // Also reached when start(true) failed. The second start then sets a new port and config and
    // overwrites m_error; if it fails too, its error stays.
    if (!m_passwordLogin && !start(false))
        return;
    // Cleared only here, since a failed start(true) may have left an error even though
    // start(false) then succeeded.
    m_error.clear();
}

bool TSshTestServer::start(bool withShadow)
{
    // A fresh port on every call, so the fallback start does not reuse the port of the failed one.
    m_port = freePort();
    const QByteArray config = QStringLiteral("Port %1\nListenAddress 127.0.0.1\nHostKey %2\nAuthorizedKeysFile %3\n"
                                             "PermitRootLogin yes\nStrictModes no\nUsePAM no\n"
                                             "PasswordAuthentication yes\nKbdInteractiveAuthentication no\n"
                                             "PubkeyAuthentication yes\nPidFile %4\nSubsystem sftp internal-sftp\n"
                                             "PrintMotd no\nPrintLastLog no\nMaxStartups 50\nMaxAuthTries 10\n"
                                             "LogLevel VERBOSE\n")
                                  .arg(m_port)
                                  .arg(file("hostkey"), file("authorized_keys"), file("sshd.pid"))
                                  .toUtf8();
    writeText(file("sshd_config"), config);
    // sshd and its sessions end with the test, also when it crashes.
    m_sshd.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    const QString sshd = QStringLiteral("/usr/sbin/sshd");
    const QStringList sshdArgs{QStringLiteral("-D"), QStringLiteral("-f"), file("sshd_config"), QStringLiteral("-E"),
                               file("sshd.log")};
    // The shell gets "sh" as $0, the shadow copy as $1 and sshd with its arguments after that.
    // Inside the mount namespace made by unshare -m, it bind-mounts $1 over /etc/shadow, shifts $1
    // away and execs the rest.
    if (withShadow) {
        // unshare execs the shell in place: the process is sshd in the end.
        m_sshd.start(QStringLiteral("unshare"),
                     QStringList{QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"),
                                 QStringLiteral("mount --bind \"$1\" /etc/shadow && shift && exec \"$@\""),
                                 QStringLiteral("sh"), file("shadow"), sshd}
                         + sshdArgs);
    } else {
        m_sshd.start(sshd, sshdArgs);
    }
    if (!m_sshd.waitForStarted(10000)) {
        m_error = QStringLiteral("sshd did not start: ") + m_sshd.errorString();
        return false;
    }
    // Polls for up to 15 s and stops at once when sshd has exited, for example because the mount
    // in the shell failed.
    const QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired() && m_sshd.state() == QProcess::Running) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, m_port);
        if (probe.waitForConnected(200)) {
            // A banner means sshd itself answers, not a leftover of another run.
            if (probe.waitForReadyRead(2000) && probe.readLine().startsWith("SSH-"))
                return true;
        }
        QThread::msleep(50);
    }
    // The message carries sshd's standard error and its log file, so the skip reason shows what
    // went wrong.
    m_error = QStringLiteral("sshd did not listen on port %1: %2%3")
                  .arg(m_port)
                  .arg(QString::fromLocal8Bit(m_sshd.readAllStandardError()), log());
    // A half-started sshd is killed and reaped, so it does not outlive the failed start.
    m_sshd.kill();
    m_sshd.waitForFinished(5000);
    return false;
}

TSshTestServer::~TSshTestServer()
{
    // Sessions go first: sessionProcesses finds them as descendants of sshd's process id, which
    // works only while sshd is still running as their ancestor.
    dropSessions();
    if (m_sshd.state() != QProcess::NotRunning) {
        m_sshd.kill();
        m_sshd.waitForFinished(5000);
    }
}

QString TSshTestServer::newUploadFolder()
{
    // Numbered from 1 per server object (uploads1, uploads2 and so on), each folder created on the
    // spot.
    const QString folder = file(QStringLiteral("uploads%1").arg(++m_uploads));
    QDir().mkpath(folder);
    return folder;
}

QString TSshTestServer::log() const
{
    QFile f(file("sshd.log"));
    // Empty when sshd has not written its log yet.
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
}

QList<qint64> TSshTestServer::sessionProcesses() const
{
    // Every process below the server, found through /proc.
    QMultiHash<qint64, qint64> children;
    // Builds a parent-to-children map of every process on the system. Entries that are not
    // numbers, and processes whose stat file cannot be opened, are skipped.
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // "pid (comm) state ppid ...": comm may hold spaces.
        const QList<QByteArray> rest = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (rest.size() > 1)
            children.insert(rest[1].toLongLong(), pid);
    }
    QList<qint64> found;
    // Breadth-first walk from sshd: each child found is both reported and queued, so its own
    // children follow.
    QList<qint64> queue{m_sshd.processId()};
    while (!queue.isEmpty()) {
        for (qint64 child : children.values(queue.takeFirst())) {
            found << child;
            queue << child;
        }
    }
    return found;
}

void TSshTestServer::dropSessions()
{
    // With no process id there is no tree to walk, so nothing is signalled.
    if (m_sshd.processId() <= 0)
        return;
    for (qint64 pid : sessionProcesses())
        ::kill(pid_t(pid), SIGKILL);
}

void TSshTestServer::pauseSessions(bool paused)
{
    // Same guard as dropSessions. SIGSTOP freezes the sessions without closing their sockets, so
    // clients see a stall rather than a drop.
    if (m_sshd.processId() <= 0)
        return;
    for (qint64 pid : sessionProcesses())
        ::kill(pid_t(pid), paused ? SIGSTOP : SIGCONT);
}
