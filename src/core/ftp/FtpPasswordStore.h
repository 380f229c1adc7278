#pragma once

#include <QObject>
#include <QString>

namespace QKeychain {
class Job;
}

// The FTP password, kept in the desktop keyring (Secret Service) and never
// in clear text in the settings file. Without a keyring a written password
// is kept in this process's memory until it ends. Reading falls back to
// that, then to a legacy "Pass" value of the settings file, then to the
// default password, so an upload works without a keyring. Both operations
// answer asynchronously. The SFTP password is a second entry of the same
// service with neither a settings-file nor a default fallback.
class TFtpPasswordStore : public QObject
{
    Q_OBJECT
public:
    // Session: typed while no keyring could take it, kept in memory only.
    enum class Source { Keyring, Session, Settings, Default };
    Q_ENUM(Source)
    enum class Account { Ftp, Sftp };

    // What the options dialog says when the keyring cannot take the password.
    static inline const QString CannotStore =
        QStringLiteral("The password cannot be stored: no desktop keyring (Secret Service) is available.");
    static inline const QString KeptForSession = QStringLiteral("It is kept until the program ends.");
    static inline const QString ServiceName = QStringLiteral("Korvalen");
    static inline const QString KeyName = QStringLiteral("FTP password");
    static inline const QString SftpKeyName = QStringLiteral("SFTP password");

    explicit TFtpPasswordStore(QObject *parent = nullptr, Account account = Account::Ftp);

    void read();
    // On success a clear-text "Pass" value left in the settings file is blanked.
    void write(const QString &password);
    // Removes the keyring entry (missing counts as removed).
    void remove();

Q_SIGNALS:
    void readFinished(const QString &password, TFtpPasswordStore::Source source);
    // message: empty on success, else CannotStore and the keyring's reason.
    void writeFinished(bool ok, const QString &message);
    void removeFinished(bool ok, const QString &message);

private:
    void onRead(QKeychain::Job *job);
    void onWritten(QKeychain::Job *job, const QString &password);
    QString key() const { return m_account == Account::Ftp ? KeyName : SftpKeyName; }
    QString &sessionPassword() const;

    Account m_account;
};
