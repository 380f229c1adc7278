#include "CliCommand.h"

#include "FtpPasswordStore.h"
#include "FtpUpload.h"
#include "KrvError.h"
#include "PageWriter.h"
#include "ProjectFile.h"
#include "ScriptBundle.h"
#include "Settings.h"

#include <QEventLoop>
#include <QFileInfo>

#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace {

int cmdSend(const QStringList &args, QTextStream &out, QTextStream &)
{
    if (args.size() != 2)
        throw TCliUsageError{QStringLiteral("wrong number of arguments")};
    const QString projectPath = Cli::absolutePath(args[0]);
    if (!QFileInfo::exists(projectPath))
        throw TKrvError(ProjectFile::CannotLoad + projectPath);
    TProject project;
    ProjectFile::OpenProject(project, projectPath, TOpenMode::Project, Settings::program().keys);
    const QString file = Cli::absolutePath(args[1]);
    // One self-contained script: the server has none of the page files.
    PageWriter::SaveUnixLines(ScriptBundle::Bundle(project), file);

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

// One line from standard input, not echoed when it is a terminal.
QString readSecretLine()
{
    termios saved{};
    const bool tty = ::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (tty) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
        std::fputs("FTP password: ", stderr);
    }
    QTextStream in(stdin);
    const QString line = in.readLine();
    if (tty) {
        ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        std::fputs("\n", stderr);
    }
    return line;
}

int cmdFtpPassword(const QStringList &args, QTextStream &out, QTextStream &)
{
    const bool clear = args == QStringList{QStringLiteral("--clear")};
    if (!clear && !args.isEmpty())
        throw TCliUsageError{QStringLiteral("wrong arguments")};
    TFtpPasswordStore store;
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
        store.write(readSecretLine());
    loop.exec();
    if (!ok)
        throw TKrvError(error);
    out << (clear ? "The FTP password was removed from the desktop keyring."
                  : "The FTP password is stored in the desktop keyring.")
        << Qt::endl;
    return 0;
}

} // namespace

namespace Cli {

std::vector<TCliCommand> ftpCommands()
{
    return {
        {QStringLiteral("send"), QStringLiteral("send PROJECT FILE"),
         QStringLiteral("Write the project as one script to FILE (as \"bundle\" does) and upload it to the FTP "
                        "server of the settings (section \"FTP\"), printing the progress."),
         cmdSend},
        {QStringLiteral("ftp-password"), QStringLiteral("ftp-password [--clear]"),
         QStringLiteral("Store the FTP password read from standard input in the desktop keyring, or remove it."),
         cmdFtpPassword},
    };
}

} // namespace Cli
