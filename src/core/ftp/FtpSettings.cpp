/*
 * Reads the "FTP" section of the settings file into TFtpSettings, keeping the struct's defaults
 * where a stored value is out of range.
 */
#include "FtpSettings.h"

#include "AppPaths.h"
#include "ProfileFile.h"
#include "Settings.h"

namespace FtpSettings {

using SettingsKeys::Ftp;

TFtpSettings read()
{
    return read(TProfileFile(AppPaths::settingsFile()));
}

TFtpSettings read(const TProfileFile &f)
{
    TFtpSettings s;
    s.user = f.readString(Ftp, User, Settings::DefaultFtpUser);
    s.host = f.readString(Ftp, Host, Settings::DefaultFtpHost);
    s.remoteDirectory = f.readString(Ftp, RemoteDirectory, Settings::DefaultRemoteDirectory);
    // A port of 0 or 70000 is ignored and the default 21 stays.
    const int port = f.readInteger(Ftp, Port, s.port);
    if (port > 0 && port <= 65535)
        s.port = quint16(port);
    s.passive = f.readBool(Ftp, Passive, s.passive);
    const int timeout = f.readInteger(Ftp, TimeOut, s.timeoutMs);
    // Zero or negative timeouts keep the default 5000 ms.
    if (timeout > 0)
        s.timeoutMs = timeout;
    return s;
}

QString legacyPassword(const TProfileFile &f)
{
    // An absent key yields an empty string, which callers treat as no legacy password.
    return f.readString(Ftp, Pass, QString());
}

} // namespace FtpSettings
