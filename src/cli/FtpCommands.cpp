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

#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace {

const QString TrustNewHost = QStringLiteral("--trust-new-host");

// Takes --trust-new-host out of args; true when it was there.
bool takeTrustFlag(QStringList &args)
{
    return args.removeAll(TrustNewHost) > 0;
}

// One self-contained script: the server has none of the page files.
void writeBundle(const QString &projectArg, const QString &file)
{
    const QString projectPath = Cli::absolutePath(projectArg);
    if (!QFileInfo::exists(projectPath))
        throw TKrvError(ProjectFile::CannotLoad + projectPath);
    TProject project;
    ProjectFile::OpenProject(project, projectPath, TOpenMode::Project, Settings::program().keys);
    PageWriter::SaveUnixLines(ScriptBundle::Bundle(project), file);
}

// The password of the SFTP account; empty without a keyring or an entry.
QString readSftpPassword()
{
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
QString sendBySftp(const QString &file, const QString &remoteName, bool trustNewHost, QTextStream *out)
{
    TSftpClient client(SftpSettings::read(), readSftpPassword());
    client.setRemoteName(remoteName);
    TSftpClient::TAskHost ask;
    if (trustNewHost) {
        ask = [out](const TSshHostKey &key) {
            if (out)
                *out << "Trusting the new host key " << key.type << " " << key.fingerprint << Qt::endl;
            return true;
        };
    }
    client.connectToHost(ask);
    client.authenticate();
    if (out)
        *out << TFtpUpload::ConnectOk << Qt::endl;
    const QString path = client.upload(file, remoteName, [out](qint64 sent, qint64 total) {
        if (out)
            *out << TFtpUpload::progressText(sent, total) << Qt::endl;
        return true;
    });
    if (out)
        *out << TFtpUpload::Disconnect << Qt::endl;
    client.disconnect();
    return path;
}

int cmdSend(const QStringList &arguments, QTextStream &out, QTextStream &)
{
    QStringList args = arguments;
    const bool trust = takeTrustFlag(args);
    if (args.size() != 2)
        throw TCliUsageError{QStringLiteral("wrong number of arguments")};
    const QString file = Cli::absolutePath(args[1]);
    writeBundle(args[0], file);
    if (SftpSettings::readTransport() == TTransport::Sftp) {
        sendBySftp(file, QFileInfo(file).fileName(), trust, &out);
        return 0;
    }

    TFtpUpload upload;
    QEventLoop loop;
    bool ok = false;
    QString error;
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
        if (ok && !success) {
            ok = false;
            error = message;
        }
        loop.quit();
    });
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
    QTemporaryDir folder;
    if (!folder.isValid())
        throw TKrvError(QStringLiteral("Cannot make a temporary folder: ") + folder.errorString());
    const QString name = QFileInfo(args[0]).completeBaseName() + QStringLiteral(".sh");
    const QString file = folder.filePath(name);
    writeBundle(args[0], file);
    const TSftpSettings settings = SftpSettings::read();
    const QString remote = sendBySftp(file, name, trust, nullptr);
    out << "Sent " << name << " to " << SftpSettings::destination(settings) << ":" << remote << Qt::endl;
    out.flush();
    // The terminal is ssh's until the script ends.
    QProcess ssh;
    ssh.setProcessChannelMode(QProcess::ForwardedChannels);
    ssh.setInputChannelMode(QProcess::ForwardedInputChannel);
    ssh.start(QStringLiteral("ssh"), SftpSettings::sshRunArguments(settings, remote));
    if (!ssh.waitForStarted(-1))
        throw TKrvError(QStringLiteral("Cannot start ssh: ") + ssh.errorString());
    ssh.waitForFinished(-1);
    if (ssh.exitStatus() != QProcess::NormalExit)
        throw TKrvError(QStringLiteral("ssh ended abnormally"));
    return ssh.exitCode();
}

// One line from standard input, not echoed when it is a terminal.
QString readSecretLine(const char *prompt)
{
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
    const bool clear = args == QStringList{QStringLiteral("--clear")};
    if (!clear && !args.isEmpty())
        throw TCliUsageError{QStringLiteral("wrong arguments")};
    const bool ftp = account == TFtpPasswordStore::Account::Ftp;
    TFtpPasswordStore store(nullptr, account);
    QEventLoop loop;
    bool ok = false;
    QString error;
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
