/*
 * Reads the transport choice and the "SFTP" section from the settings file each time it is asked.
 * It also builds the remote path, the known hosts location and the OpenSSH arguments that
 * TSftpClient and a run on the host share. Values read are trimmed, and an out-of-range port keeps
 * the default.
 */
#include "SftpSettings.h"

#include "AppPaths.h"
#include "ProfileFile.h"
#include "ShellQuote.h"

#include <QDir>

namespace SftpSettings {

using SettingsKeys::Deploy;
using SettingsKeys::Sftp;

TTransport readTransport()
{
    return readTransport(TProfileFile(AppPaths::settingsFile()));
}

TTransport readTransport(const TProfileFile &f)
{
    const QString value = f.readString(Deploy, DeployKeys::Transport, TransportFtp).trimmed();
    // " sftp " and "Sftp" both give SFTP after trimming; "ftp", "scp" or a missing key give FTP.
    return value.compare(TransportSftp, Qt::CaseInsensitive) == 0 ? TTransport::Sftp : TTransport::Ftp;
}

TSftpSettings read()
{
    return read(TProfileFile(AppPaths::settingsFile()));
}

TSftpSettings read(const TProfileFile &f)
{
    TSftpSettings s;
    s.host = f.readString(Sftp, SftpKeys::Host, QString()).trimmed();
    const int port = f.readInteger(Sftp, SftpKeys::Port, s.port);
    // A port of 0 or 70000 is ignored, and 22 stays.
    if (port > 0 && port <= 65535)
        s.port = quint16(port);
    s.user = f.readString(Sftp, SftpKeys::User, QString()).trimmed();
    s.dir = f.readString(Sftp, SftpKeys::Dir, QString()).trimmed();
    s.keyFile = f.readString(Sftp, SftpKeys::KeyFile, QString()).trimmed();
    return s;
}

QString remotePath(const QString &dir, const QString &name)
{
    if (dir.isEmpty())
        return name;
    QString d = dir;
    // Trailing slashes go, keeping a lone "/". With "x", "/srv/app//" gives "/srv/app/x", "///"
    // gives "/x", and an empty dir gives just "x".
    while (d.size() > 1 && d.endsWith(QLatin1Char('/')))
        d.chop(1);
    return d == QLatin1String("/") ? d + name : d + QLatin1Char('/') + name;
}

QString sshFolder()
{
    return QDir::homePath() + QStringLiteral("/.ssh");
}

QString knownHostsFile()
{
    return sshFolder() + QStringLiteral("/known_hosts");
}

QString destination(const TSftpSettings &settings)
{
    return settings.user.isEmpty() ? settings.host : settings.user + QLatin1Char('@') + settings.host;
}

QStringList sshRunArguments(const TSftpSettings &settings, const QString &remotePath)
{
    // -t gives the remote program a terminal, and -p passes the port from the settings rather than
    // the configuration's.
    QStringList args{QStringLiteral("-t"), QStringLiteral("-p"), QString::number(settings.port), QStringLiteral("-o"),
                     // Quoted: the option takes a list of files separated by spaces.
                     QStringLiteral("UserKnownHostsFile=\"") + knownHostsFile() + QLatin1Char('"')};
    if (!settings.keyFile.isEmpty())
        args << QStringLiteral("-i") << settings.keyFile;
    if (!settings.user.isEmpty())
        args << QStringLiteral("-l") << settings.user;
    // The remote side hands the command to the login shell: one quoted word.
    // A bare name would be looked up on PATH, so a relative path starts "./".
    const QString path = remotePath.contains(QLatin1Char('/')) ? remotePath : QStringLiteral("./") + remotePath;
    // "--" ends the options before the host; "prog" is sent as "./prog" while "bin/prog" stays as
    // it is.
    args << QStringLiteral("--") << settings.host << ShellQuote::literal(path);
    return args;
}

} // namespace SftpSettings
