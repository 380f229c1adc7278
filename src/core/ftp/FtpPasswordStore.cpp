#include "FtpPasswordStore.h"

#include "AppPaths.h"
#include "FtpSettings.h"
#include "KrvError.h"
#include "ProfileFile.h"
#include "Settings.h"

#include <qt6keychain/keychain.h>

TFtpPasswordStore::TFtpPasswordStore(QObject *parent, Account account)
    : QObject(parent)
    , m_account(account)
{
}

QString &TFtpPasswordStore::sessionPassword() const
{
    // The password typed while no keyring was there; never written anywhere.
    static QString ftp;
    static QString sftp;
    return m_account == Account::Ftp ? ftp : sftp;
}

void TFtpPasswordStore::read()
{
    // Not a child: the keyring's answer may come after the store is gone,
    // and it must find its job alive (the job deletes itself when done).
    auto *job = new QKeychain::ReadPasswordJob(ServiceName);
    job->setKey(key());
    job->setInsecureFallback(false);
    connect(job, &QKeychain::Job::finished, this, &TFtpPasswordStore::onRead);
    job->start();
}

void TFtpPasswordStore::onRead(QKeychain::Job *job)
{
    const auto *readJob = static_cast<QKeychain::ReadPasswordJob *>(job);
    if (job->error() == QKeychain::NoError) {
        Q_EMIT readFinished(readJob->textData(), Source::Keyring);
        return;
    }
    if (!sessionPassword().isEmpty()) {
        Q_EMIT readFinished(sessionPassword(), Source::Session);
        return;
    }
    if (m_account == Account::Sftp) {
        // No password: the log-in uses the agent and the keys alone.
        Q_EMIT readFinished(QString(), Source::Default);
        return;
    }
    QString legacy;
    try {
        legacy = FtpSettings::legacyPassword(TProfileFile(AppPaths::settingsFile()));
    } catch (const TKrvError &) {
        // An unreadable settings file holds no password we could use.
    }
    if (!legacy.isEmpty())
        Q_EMIT readFinished(legacy, Source::Settings);
    else
        Q_EMIT readFinished(FtpSettings::DefaultPassword, Source::Default);
}

void TFtpPasswordStore::write(const QString &password)
{
    auto *job = new QKeychain::WritePasswordJob(ServiceName);
    job->setKey(key());
    job->setInsecureFallback(false);
    job->setTextData(password);
    connect(job, &QKeychain::Job::finished, this, [this, password](QKeychain::Job *j) { onWritten(j, password); });
    job->start();
}

void TFtpPasswordStore::onWritten(QKeychain::Job *job, const QString &password)
{
    if (job->error() != QKeychain::NoError) {
        // A user with a real password can still send in this session.
        sessionPassword() = password;
        Q_EMIT writeFinished(false, CannotStore + QLatin1Char(' ') + job->errorString()
                                        + (password.isEmpty() ? QString() : QLatin1Char('\n') + KeptForSession));
        return;
    }
    sessionPassword().clear();
    if (m_account == Account::Sftp) {
        Q_EMIT writeFinished(true, QString());
        return;
    }
    try {
        TProfileFile file(AppPaths::settingsFile());
        if (!FtpSettings::legacyPassword(file).isEmpty()) {
            file.writeString(SettingsKeys::Ftp, FtpSettings::Pass, QString());
            file.commit();
        }
    } catch (const TKrvError &e) {
        Q_EMIT writeFinished(false, e.message());
        return;
    }
    Q_EMIT writeFinished(true, QString());
}

void TFtpPasswordStore::remove()
{
    sessionPassword().clear();
    auto *job = new QKeychain::DeletePasswordJob(ServiceName);
    job->setKey(key());
    job->setInsecureFallback(false);
    connect(job, &QKeychain::Job::finished, this, [this](QKeychain::Job *j) {
        const bool ok = j->error() == QKeychain::NoError || j->error() == QKeychain::EntryNotFound;
        Q_EMIT removeFinished(ok, ok ? QString() : CannotStore + QLatin1Char(' ') + j->errorString());
    });
    job->start();
}
