#pragma once

#include "Settings.h"

#include <QString>
#include <QStringList>

class TProfileFile;

// How "Send File to FTP Server" sends: the FTP of the "FTP" section, or SFTP.
enum class TTransport { Ftp, Sftp };

// The "SFTP" section as a send or a run on the host reads it, at the moment
// of use. The password is in the keyring (TFtpPasswordStore, SFTP account).
struct TSftpSettings {
    QString host;
    quint16 port = 22;
    QString user;    // empty: the login name, or the SSH configuration's
    QString dir;     // remote folder; empty: the login folder
    QString keyFile; // empty: the agent, then the default keys
    int timeoutSeconds = 10;
};

namespace SftpSettings {

inline const QString TransportFtp = QStringLiteral("FTP");
inline const QString TransportSftp = QStringLiteral("SFTP");

TTransport readTransport();
// "SFTP" in any letter case; anything else, or nothing, is FTP.
TTransport readTransport(const TProfileFile &file);
TSftpSettings read();
TSftpSettings read(const TProfileFile &file);

// Where the file lands: dir and name joined by one "/".
QString remotePath(const QString &dir, const QString &name);
// The user's known hosts, under $HOME as every SSH program keeps them.
QString sshFolder();
QString knownHostsFile();
// "user@host" or "host".
QString destination(const TSftpSettings &settings);

// The OpenSSH client's arguments that run remotePath on the host in a
// terminal: the user's own configuration and agent, the same known hosts
// the send checked against, the key file when one is set.
QStringList sshRunArguments(const TSftpSettings &settings, const QString &remotePath);

} // namespace SftpSettings
