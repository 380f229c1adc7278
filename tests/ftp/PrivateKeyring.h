#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A D-Bus session bus of its own with gnome-keyring's Secret Service in it,
// its login keyring unlocked, running while the object lives.
class TPrivateKeyring
{
public:
    TPrivateKeyring();
    ~TPrivateKeyring();

    // Empty when running, else why not.
    QString error() const { return m_error; }
    QString busAddress() const { return m_address; }

private:
    QTemporaryDir m_home;
    QProcess m_bus;
    QProcess m_keyring;
    QString m_address;
    QString m_error;
};
