/*
 * Starts a private dbus-daemon session bus, then a gnome-keyring-daemon with only its secrets
 * component under a temporary home. It waits until the Secret Service name is registered on that
 * bus. Each failure ends the setup and leaves its reason in m_error. The destructor stops the
 * keyring before the bus it runs on.
 */
#include "PrivateKeyring.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>

TPrivateKeyring::TPrivateKeyring()
{
    // Both end with the test, also when the test crashes.
    const auto endWithParent = [] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); };
    m_bus.setChildProcessModifier(endWithParent);
    m_keyring.setChildProcessModifier(endWithParent);
    m_bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                QStringLiteral("--print-address")});
    if (!m_bus.waitForStarted(10000) || !m_bus.waitForReadyRead(10000)) {
        m_error = QStringLiteral("dbus-daemon did not start: ") + m_bus.errorString();
        return;
    }
    // With --print-address, the daemon's first output line is the bus address that the keyring and
    // the probe connect to.
    m_address = QString::fromLocal8Bit(m_bus.readLine()).trimmed();

    const QString run = m_home.filePath(QStringLiteral("run"));
    QDir().mkpath(run);
    // The runtime folder is made owner-only, as the XDG base directory rules require of
    // XDG_RUNTIME_DIR.
    QFile::setPermissions(run, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    env.insert(QStringLiteral("HOME"), m_home.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), run);
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
    env.remove(QStringLiteral("DISPLAY"));
    m_keyring.setProcessEnvironment(env);
    m_keyring.start(QStringLiteral("gnome-keyring-daemon"),
                    {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
    if (!m_keyring.waitForStarted(10000)) {
        m_error = QStringLiteral("gnome-keyring-daemon did not start: ") + m_keyring.errorString();
        return;
    }
    // The unlock password of the new login keyring.
    m_keyring.write("korvalen-test-unlock");
    m_keyring.waitForBytesWritten(5000);
    // Closing stdin ends the password input that --unlock reads.
    m_keyring.closeWriteChannel();

    // A connection under its own name, so it can be removed by that name afterwards without
    // touching the default session bus.
    QDBusConnection bus = QDBusConnection::connectToBus(m_address, QStringLiteral("korvalen-keyring-probe"));
    const QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired()) {
        // Polls every 50 ms, for up to 15 seconds, until the Secret Service owns its name on the
        // private bus.
        if (bus.isConnected() && bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")))
            break;
        QThread::msleep(50);
    }
    if (deadline.hasExpired())
        m_error = QStringLiteral("the Secret Service did not appear on the bus: ")
                  + QString::fromLocal8Bit(m_keyring.readAllStandardError());
    QDBusConnection::disconnectFromBus(QStringLiteral("korvalen-keyring-probe"));
}

TPrivateKeyring::~TPrivateKeyring()
{
    // The keyring goes first, while its bus still exists.
    for (QProcess *p : {&m_keyring, &m_bus}) {
        if (p->state() == QProcess::NotRunning)
            continue;
        p->terminate();
        if (!p->waitForFinished(5000)) {
            p->kill();
            p->waitForFinished(5000);
        }
    }
}
