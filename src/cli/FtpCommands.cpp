/*
 * Runs the upload commands of korvalen-cli: send, run-remote and the two password commands. Send
 * writes the project as one bundle script and uploads it either by FTP, driven by signals in a
 * local event loop, or by SFTP, where the log-in runs on a second thread while the bundle is
 * built. Run-remote sends the bundle by SFTP and then runs it through ssh in this terminal. Each
 * SFTP upload runs under TInterruptGuard, whose signal handler sets a flag that the progress
 * callback checks. The keyring store is asynchronous, so each read, write or removal waits in a
 * local QEventLoop.
 */
#include "CliCommand.h"

#include "FtpPasswordStore.h"
#include "FtpUpload.h"
#include "KrvError.h"
#include "PageWriter.h"
#include "ProjectFile.h"
#include "ScriptBundle.h"
#include "Settings.h"
#include "SftpClient.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <exception>
#include <mutex>
#include <thread>

#include <pthread.h>
#include <termios.h>
#include <unistd.h>

namespace {

const QString TrustNewHost = QStringLiteral("--trust-new-host");

// Takes --trust-new-host out of args; true when it was there.
bool takeTrustFlag(QStringList &args)
{
    // Every occurrence is removed, so repeating the flag is allowed.
    return args.removeAll(TrustNewHost) > 0;
}

// Testing that the file exists first gives a missing project the CannotLoad message with its path.
void loadProject(const QString &projectArg, TProject &project)
{
    const QString projectPath = Cli::absolutePath(projectArg);
    if (!QFileInfo::exists(projectPath))
        throw TKrvError(ProjectFile::CannotLoad + projectPath);
    ProjectFile::OpenProject(project, projectPath, TOpenMode::Project, Settings::program().keys);
}

// One self-contained script: the server has none of the page files.
void writeBundle(const QString &projectArg, const QString &file)
{
    TProject project;
    loadProject(projectArg, project);
    Cli::writeBundle(project, file);
}

// Written only by noteInterrupt and read by the progress callback in uploadBySftp.
volatile std::sig_atomic_t interrupted = 0;

// The first signal only sets the flag, so the send stops at its next progress report. A second one
// restores the default action and raises itself again.
void noteInterrupt(int signal)
{
    // A second one ends the program at once.
    if (interrupted) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
    interrupted = 1;
}

// While a send runs, Ctrl-C, a hang-up or TERM stop it between two writes,
// so that it removes its partial file from the host before the program
// ends. The sending thread never takes them: a signal in the middle of
// libssh's wait would break the session. A thread of their own does.
class TInterruptGuard
{
public:
    TInterruptGuard()
    {
        // Reset so that an interrupt from an earlier send does not stop this one.
        interrupted = 0;
        struct sigaction action {};
        action.sa_handler = noteInterrupt;
        sigemptyset(&action.sa_mask);
        sigset_t set;
        sigemptyset(&set);
        // The old action of each signal is kept in m_old at the same index, for the destructor to
        // put back.
        for (size_t i = 0; i < std::size(Signals); ++i) {
            sigaction(Signals[i], &action, &m_old[i]);
            sigaddset(&set, Signals[i]);
        }
        // The thread is started before this thread blocks the signals. A new thread inherits its
        // creator's mask, so the taker stays the one thread able to receive them; blocking first
        // would leave no thread to take them.
        m_taker = std::thread([this] {
            std::unique_lock lock(m_mutex);
            // The thread does nothing but wait for the destructor; it exists only to receive the
            // signals.
            m_ended.wait(lock, [this] { return m_done; });
        });
        pthread_sigmask(SIG_BLOCK, &set, &m_oldMask);
    }
    ~TInterruptGuard()
    {
        // The mask is restored while noteInterrupt is still installed, so a signal left pending
        // reaches the handler instead of the old action. Only after the taker has ended are the
        // old handlers put back.
        pthread_sigmask(SIG_SETMASK, &m_oldMask, nullptr);
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_ended.notify_all();
        m_taker.join();
        for (size_t i = 0; i < std::size(Signals); ++i)
            sigaction(Signals[i], &m_old[i], nullptr);
    }
    // Not copyable: it owns a thread and the saved handlers and mask.
    TInterruptGuard(const TInterruptGuard &) = delete;
    TInterruptGuard &operator=(const TInterruptGuard &) = delete;

private:
    static constexpr int Signals[] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction m_old[std::size(Signals)] {};
    sigset_t m_oldMask {};
    std::thread m_taker;
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_done = false;
};

// The password of the SFTP account; empty without a keyring or an entry.
QString readSftpPassword()
{
    // A null parent; the local loop runs until readFinished delivers the password, which may be
    // empty.
    TFtpPasswordStore store(nullptr, TFtpPasswordStore::Account::Sftp);
    QEventLoop loop;
    QString password;
    QObject::connect(&store, &TFtpPasswordStore::readFinished, &loop, [&](const QString &p) {
        password = p;
        loop.quit();
    });
    store.read();
    loop.exec();
    return password;
}

// Never asks: an unknown host is refused unless trustNewHost; a changed key always is.
TSftpClient::TAskHost hostQuestion(bool trustNewHost, QTextStream *out)
{
    if (!trustNewHost)
        return {};
    // Each new host key is printed when there is a stream, then accepted.
    return [out](const TSshHostKey &key) {
        if (out)
            *out << "Trusting the new host key " << key.type << " " << key.fingerprint << Qt::endl;
        return true;
    };
}

// Sends from a file or from bytes, printing the progress to out when there is one.
QString uploadBySftp(TSftpClient &client, const QString &remoteName, QTextStream *out,
                     const std::function<QString(const TSftpClient::TProgress &)> &upload)
{
    // The guard is made only after connecting, so signals are caught during the transfer. It lasts
    // until the return, so the disconnect also runs with signals blocked in this thread. The
    // callback returns false once interrupted, which asks the upload to stop.
    if (out)
        *out << TFtpUpload::ConnectOk << Qt::endl;
    TInterruptGuard guard;
    const QString path = upload([out](qint64 sent, qint64 total) {
        if (out)
            *out << TFtpUpload::progressText(sent, total) << Qt::endl;
        return !interrupted;
    });
    if (out) {
        // Partial files left by earlier sends are reported only after the upload, when the client
        // knows them.
        for (const QString &name : client.removedLeftovers())
            *out << "Removed " << name << ", the partial file of an earlier send of " << remoteName << Qt::endl;
        *out << TFtpUpload::Disconnect << Qt::endl;
    }
    client.disconnect();
    return path;
}

QString sendBySftp(const QString &file, const QString &remoteName, bool trustNewHost, QTextStream *out)
{
    // Returns the remote path that the upload reports. run-remote passes a null out, so nothing is
    // printed.
    TSftpClient client(SftpSettings::read(), readSftpPassword());
    client.setRemoteName(remoteName);
    client.connectToHost(hostQuestion(trustNewHost, out));
    client.authenticate();
    return uploadBySftp(client, remoteName, out, [&](const TSftpClient::TProgress &progress) {
        return client.upload(file, remoteName, progress);
    });
}

// The log-in runs while the project is read and its bundle built; the
// bundle is written to file and sent from memory, never read back.
void sendBundleBySftp(const QString &projectArg, const QString &file, bool trustNewHost, QTextStream &out)
{
    // The file is sent under its own name, without its folder.
    const QString remoteName = QFileInfo(file).fileName();
    TSftpClient client(SftpSettings::read(), readSftpPassword());
    client.setRemoteName(remoteName);
    std::exception_ptr loginFailure;
    // The client is used only by this thread until the join below; until then the main thread
    // touches neither it nor loginFailure.
    std::thread login([&] {
        try {
            client.connectToHost(hostQuestion(trustNewHost, &out));
            client.authenticate();
        } catch (...) {
            // An exception cannot leave a thread, so it is kept here and rethrown after the join.
            loginFailure = std::current_exception();
        }
    });
    QByteArray bundle;
    std::exception_ptr bundleFailure;
    try {
        TProject project;
        loadProject(projectArg, project);
        bundle = ScriptBundle::BundleBytes(project);
        PageWriter::SaveBytes(bundle, file);
    } catch (...) {
        bundleFailure = std::current_exception();
    }
    // The join comes before any rethrow, so the thread never outlives client. A failure to build
    // the bundle is reported ahead of a log-in failure.
    login.join();
    if (bundleFailure)
        std::rethrow_exception(bundleFailure);
    if (loginFailure)
        std::rethrow_exception(loginFailure);
    uploadBySftp(client, remoteName, &out, [&](const TSftpClient::TProgress &progress) {
        return client.upload(bundle, remoteName, progress);
    });
}

int cmdSend(const QStringList &arguments, QTextStream &out, QTextStream &)
{
    QStringList args = arguments;
    const bool trust = takeTrustFlag(args);
    if (args.size() != 2)
        throw TCliUsageError{QStringLiteral("wrong number of arguments")};
    const QString file = Cli::absolutePath(args[1]);
    // The SFTP path reports its errors by exception, so reaching the return means the upload
    // finished.
    if (SftpSettings::readTransport() == TTransport::Sftp) {
        sendBundleBySftp(args[0], file, trust, out);
        return 0;
    }
    writeBundle(args[0], file);

    TFtpUpload upload;
    QEventLoop loop;
    bool ok = false;
    QString error;
    // Each status text of the FTP upload is printed as it comes.
    QObject::connect(&upload, &TFtpUpload::statusChanged, &loop, [&out](const QString &text) {
        out << text << Qt::endl;
    });
    QObject::connect(&upload, &TFtpUpload::finished, &loop, [&](bool success, const QString &message) {
        ok = success;
        error = message;
        // Say goodbye where the connection is still open, also after a failure.
        if (upload.client().isConnected())
            upload.quit();
        else
            loop.quit();
    });
    QObject::connect(&upload, &TFtpUpload::quitFinished, &loop, [&](bool success, const QString &message) {
        // The quit result replaces the outcome only after a successful upload, so the first error
        // is the one reported.
        if (ok && !success) {
            ok = false;
            error = message;
        }
        loop.quit();
    });
    // The loop runs until the finished or the quitFinished handler quits it.
    upload.start(file, QFileInfo(file).fileName());
    loop.exec();
    if (!ok)
        throw TKrvError(error);
    return 0;
}

int cmdRunRemote(const QStringList &arguments, QTextStream &out, QTextStream &)
{
    QStringList args = arguments;
    const bool trust = takeTrustFlag(args);
    if (args.size() != 1)
        throw TCliUsageError{QStringLiteral("wrong number of arguments")};
    // The temporary folder holds the bundle until this function returns and the folder is removed.
    QTemporaryDir folder;
    if (!folder.isValid())
        throw TKrvError(QStringLiteral("Cannot make a temporary folder: ") + folder.errorString());
    // "demo.krv" gives "demo.sh"; completeBaseName keeps inner dots, so "a.b.krv" gives "a.b.sh".
    const QString name = QFileInfo(args[0]).completeBaseName() + QStringLiteral(".sh");
    const QString file = folder.filePath(name);
    writeBundle(args[0], file);
    const TSftpSettings settings = SftpSettings::read();
    const QString remote = sendBySftp(file, name, trust, nullptr);
    out << "Sent " << name << " to " << SftpSettings::destination(settings) << ":" << remote << Qt::endl;
    out.flush();
    // The terminal is ssh's until the script ends.
    QProcess ssh;
    // With forwarded channels the remote script reads and writes this terminal directly.
    ssh.setProcessChannelMode(QProcess::ForwardedChannels);
    ssh.setInputChannelMode(QProcess::ForwardedInputChannel);
    ssh.start(QStringLiteral("ssh"), SftpSettings::sshRunArguments(settings, remote));
    // A timeout of -1 waits without limit, since the script may run for any time.
    if (!ssh.waitForStarted(-1))
        throw TKrvError(QStringLiteral("Cannot start ssh: ") + ssh.errorString());
    ssh.waitForFinished(-1);
    if (ssh.exitStatus() != QProcess::NormalExit)
        throw TKrvError(QStringLiteral("ssh ended abnormally"));
    // The script's status, or ssh's own, becomes the exit code of the command.
    return ssh.exitCode();
}

// One line from standard input, not echoed when it is a terminal.
QString readSecretLine(const char *prompt)
{
    // Echo is turned off only when stdin is a terminal whose attributes could be read. The prompt
    // goes to stderr so that stdout stays free; piped input is read with no prompt.
    termios saved{};
    const bool tty = ::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (tty) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
        std::fputs(prompt, stderr);
    }
    QTextStream in(stdin);
    const QString line = in.readLine();
    if (tty) {
        ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        std::fputs("\n", stderr);
    }
    return line;
}

int storePassword(TFtpPasswordStore::Account account, const QStringList &args, QTextStream &out)
{
    // Only exactly {"--clear"} removes the password; no arguments stores one; anything else is a
    // usage error.
    const bool clear = args == QStringList{QStringLiteral("--clear")};
    if (!clear && !args.isEmpty())
        throw TCliUsageError{QStringLiteral("wrong arguments")};
    const bool ftp = account == TFtpPasswordStore::Account::Ftp;
    TFtpPasswordStore store(nullptr, account);
    QEventLoop loop;
    bool ok = false;
    QString error;
    // One handler serves both signals, since only one of write and remove is started.
    auto finish = [&](bool success, const QString &message) {
        ok = success;
        error = message;
        loop.quit();
    };
    QObject::connect(&store, &TFtpPasswordStore::writeFinished, &loop, finish);
    QObject::connect(&store, &TFtpPasswordStore::removeFinished, &loop, finish);
    if (clear)
        store.remove();
    else
        store.write(readSecretLine(ftp ? "FTP password: " : "SFTP password: "));
    loop.exec();
    if (!ok)
        throw TKrvError(error);
    out << QString::fromLatin1(clear ? "The %1 password was removed from the desktop keyring."
                                     : "The %1 password is stored in the desktop keyring.")
                   .arg(ftp ? QStringLiteral("FTP") : QStringLiteral("SFTP"))
        << Qt::endl;
    return 0;
}

int cmdFtpPassword(const QStringList &args, QTextStream &out, QTextStream &)
{
    return storePassword(TFtpPasswordStore::Account::Ftp, args, out);
}

int cmdSftpPassword(const QStringList &args, QTextStream &out, QTextStream &)
{
    return storePassword(TFtpPasswordStore::Account::Sftp, args, out);
}

} // namespace

namespace Cli {

// The four commands, in the order in which main lists them.
std::vector<TCliCommand> ftpCommands()
{
    return {
        {QStringLiteral("send"), QStringLiteral("send PROJECT FILE [--trust-new-host]"),
         QStringLiteral("Write the project as one script to FILE (as \"bundle\" does) and upload it to the host of "
                        "the settings, printing the progress: by FTP (section \"FTP\"), or by SFTP when section "
                        "\"Deploy\" has Transport=SFTP (section \"SFTP\"; mode 0755). A host key that is not in "
                        "~/.ssh/known_hosts is refused unless --trust-new-host records it; a changed one always is."),
         cmdSend},
        {QStringLiteral("run-remote"), QStringLiteral("run-remote PROJECT [--trust-new-host]"),
         QStringLiteral("Send the project as one script by SFTP (section \"SFTP\") and run it on the host in this "
                        "terminal with ssh -t; exits with the script's status (ssh's 255 when ssh failed)."),
         cmdRunRemote},
        {QStringLiteral("ftp-password"), QStringLiteral("ftp-password [--clear]"),
         QStringLiteral("Store the FTP password read from standard input in the desktop keyring, or remove it."),
         cmdFtpPassword},
        {QStringLiteral("sftp-password"), QStringLiteral("sftp-password [--clear]"),
         QStringLiteral("Store the SFTP password (or the key file's passphrase) read from standard input in the "
                        "desktop keyring, or remove it."),
         cmdSftpPassword},
    };
}

} // namespace Cli
