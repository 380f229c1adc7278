#pragma once

#include "Settings.h"

#include <QString>

class TProfileFile;

// The "FTP" section of the settings file as the upload reads it, at the
// moment of each upload. The password is not here: TFtpPasswordStore has it.
struct TFtpSettings {
    QString user;
    QString host;
    QString remoteDirectory;
    quint16 port = 21;
    bool passive = false;
    int timeoutMs = 5000;
};

namespace FtpSettings {

using namespace FtpKeys;

// The password the upload uses when none is stored.
inline const QString DefaultPassword = QStringLiteral("pallwire");

TFtpSettings read();
TFtpSettings read(const TProfileFile &file);
// A non-empty "Pass" value left in clear text by older versions; else empty.
QString legacyPassword(const TProfileFile &file);

} // namespace FtpSettings
