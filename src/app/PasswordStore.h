#pragma once

#include <QString>
#include <functional>

// Where the FTP password is kept: never in the settings file in clear text.
// The FTP module installs its keyring store at start-up; without one the
// options dialog says the password cannot be stored.
namespace FtpPasswordStore {

struct TStore {
    std::function<QString()> read;
    // False when the password could not be stored.
    std::function<bool(const QString &password)> write;
};

void install(TStore store);
const TStore &store();
bool available();

} // namespace FtpPasswordStore
