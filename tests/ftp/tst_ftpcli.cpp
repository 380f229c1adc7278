/*
 * Runs the command-line program as a child process against local FTP test servers and checks what
 * arrives, what it prints and where the FTP password is kept. initTestCase starts a private
 * keyring, whose bus this process then uses, and three servers that each accept a different
 * password; init gives every test a new temporary home. Each test writes a settings file into that
 * home, makes a project through the program's new command and calls send or ftp-password. The
 * keyring flag of cli decides whether the child reaches the private keyring or a bus that does not
 * exist. readStore reads the password in-process through the same home and keyring.
 */
#include "FtpPasswordStore.h"
#include "FtpSettings.h"
#include "FtpTestServer.h"
#include "PrivateKeyring.h"
#include "FtpTestUtil.h"
#include "TestFiles.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using TestFiles::readFile;

namespace {

// A bus path that does not exist, so a child given it finds no keyring at all.
const QString NoBus = QStringLiteral("unix:path=/nonexistent/korvalen-test-bus");
const QString KeyringPassword = QStringLiteral("from-the-keyring");

// code stays -1 when the program did not finish within the wait or did not exit normally, so a
// crash never passes as exit code 0 or 1.
struct CliResult {
    int code = -1;
    QString out;
    QString err;
};

} // namespace

class TstFtpCli : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TPrivateKeyring> m_keyring;
    std::unique_ptr<TFtpTestServer> m_server;       // password "pass"
    std::unique_ptr<TFtpTestServer> m_keyringServer; // password only in the keyring
    std::unique_ptr<TFtpTestServer> m_defaultServer; // the default password
    std::unique_ptr<QTemporaryDir> m_dir;

    QString home() const { return m_dir->filePath(QStringLiteral("home")); }

    // A null pass writes no Pass line at all; this is how tests leave the password to the keyring
    // or the default.
    void writeSettings(quint16 port, const QString &pass, const QString &directory = QStringLiteral("/"))
    {
        QDir().mkpath(home());
        QString text = QStringLiteral("[FTP]\nUser=user\nHost=127.0.0.1\nPort=%1\nRemoteDirectory=%2\nTimeOut=3000\n")
                           .arg(port)
                           .arg(directory);
        if (!pass.isNull())
            text += QStringLiteral("Pass=%1\n").arg(pass);
        QVERIFY(TestFiles::writeFile(home() + QStringLiteral("/KRV.ini"), text.toUtf8()));
    }

    // Each call gets this process's environment with the home and bus replaced and runs in the
    // temporary folder. The input is written to stdin before it is closed, so a command reading a
    // password gets end of input after it.
    CliResult cli(const QStringList &args, bool keyring, const QByteArray &input = QByteArray())
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KORVALEN_HOME"), home());
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), keyring ? m_keyring->busAddress() : NoBus);
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(m_dir->path());
        p.start(QStringLiteral(KORVALEN_CLI), args);
        p.write(input);
        p.closeWriteChannel();
        CliResult r;
        if (!p.waitForFinished(60000))
            return r;
        r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    // The project is made only once per temporary folder, so a later call returns the same path.
    // An empty string means the new command failed.
    QString newProject()
    {
        const QString project = m_dir->filePath(QStringLiteral("DEPLOY.krv"));
        if (!QFile::exists(project) && cli({QStringLiteral("new"), project, QStringLiteral("screen"), QStringLiteral("dialog")}, false).code != 0)
            return QString();
        return project;
    }

    // Waits up to 20 s for readFinished, which carries the password first and its source second.
    // On time-out it returns Default without touching *password.
    TFtpPasswordStore::Source readStore(QString *password)
    {
        TFtpPasswordStore store;
        QSignalSpy spy(&store, &TFtpPasswordStore::readFinished);
        store.read();
        if (!spy.wait(20000))
            return TFtpPasswordStore::Source::Default;
        *password = spy.first().at(0).toString();
        return spy.first().at(1).value<TFtpPasswordStore::Source>();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_keyring = std::make_unique<TPrivateKeyring>();
        QVERIFY2(m_keyring->error().isEmpty(), qPrintable(m_keyring->error()));
        // This process reaches the private keyring only.
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_keyring->busAddress().toUtf8());
        m_server = std::make_unique<TFtpTestServer>();
        // m_server expects "pass", m_keyringServer only KeyringPassword and m_defaultServer the
        // built-in default, so a successful send shows which password source the program used.
        TFtpTestServer::Options keyringOnly;
        keyringOnly.password = KeyringPassword;
        m_keyringServer = std::make_unique<TFtpTestServer>(keyringOnly);
        TFtpTestServer::Options standard;
        standard.password = FtpSettings::DefaultPassword;
        m_defaultServer = std::make_unique<TFtpTestServer>(standard);
        for (auto *s : {m_server.get(), m_keyringServer.get(), m_defaultServer.get()})
            QVERIFY2(s->error().isEmpty(), qPrintable(s->error()));
    }

    void init()
    {
        // A new folder per test, so settings and projects never carry over to the next test. The
        // variable also points the in-process password store at it.
        m_dir = std::make_unique<QTemporaryDir>();
        qputenv("KORVALEN_HOME", home().toUtf8());
    }

    void sendUploadsTheProjectScript()
    {
        writeSettings(m_server->port(), QStringLiteral("pass"));
        const QString project = newProject();
        QVERIFY(!project.isEmpty());
        const CliResult r = cli({QStringLiteral("send"), project, QStringLiteral("deploy.sh")}, false);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const QByteArray script = readFile(m_dir->filePath(QStringLiteral("deploy.sh")));
        // The script must start with the shell line and use LF line ends only, and the server's
        // copy must match the local output byte for byte.
        QVERIFY(script.startsWith("#!/bin/sh\n"));
        QVERIFY(!script.contains('\r'));
        QVERIFY(readFile(m_server->rootFile(QStringLiteral("deploy.sh"))) == script);
        // One file that runs where it lands: the pages are in it, not included.
        QVERIFY(!script.contains(". ./ScreenPP1\n") && !script.contains(". ./ScreenDialogPP1\n"));
        QVERIFY(script.contains("ScreenPP1( )\n") && script.contains("ScreenDialogPP1( )\n"));
        // The uploaded copy is run from the server's root; its output must be exactly "ran" and a
        // newline.
        QCOMPARE(FtpTestUtil::runDeployed(m_server->root(), QStringLiteral("deploy.sh")), QByteArray("ran\n"));
        const QString total = QString::number(script.size());
        // Progress output: "Connect OK" comes first, the full count comes just before the closing
        // "Disconnect", and a 512-byte script gives "512 of 512".
        QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY2(lines.size() >= 3, qPrintable(r.out));
        QCOMPARE(lines.first(), QStringLiteral("Connect OK"));
        QCOMPARE(lines.at(lines.size() - 2), total + QStringLiteral(" of ") + total);
        QCOMPARE(lines.last(), QStringLiteral("Disconnect"));
        // Neither stream may contain the word pass, the password these settings hold.
        QVERIFY(!r.out.contains(QLatin1String("pass")) && !r.err.contains(QLatin1String("pass")));
    }

    void sendReportsTheFailure_data()
    {
        QTest::addColumn<QString>("pass");
        QTest::addColumn<QString>("directory");
        QTest::addColumn<bool>("serverUp");
        QTest::addColumn<QString>("error");
        QTest::newRow("wrong password") << "wrong" << "/" << true << "530 Authentication failed.";
        QTest::newRow("missing directory") << "pass" << "/nowhere" << true << "550 No such file or directory.";
        // Each row gives the expected standard-error text; the no-server row gets the address
        // appended in the test.
        QTest::newRow("no server") << "pass" << "/" << false << "10061:Connection refused";
    }
    void sendReportsTheFailure()
    {
        QFETCH(QString, pass);
        QFETCH(QString, directory);
        QFETCH(bool, serverUp);
        QFETCH(QString, error);
        // For the no-server row, the probe listener picks a port and closes when the block ends,
        // leaving nothing listening there.
        quint16 port = m_server->port();
        if (!serverUp) {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            port = probe.serverPort();
        }
        writeSettings(port, pass, directory);
        // A server that cannot be reached is named after the failure.
        if (!serverUp)
            error += QStringLiteral(" (127.0.0.1:%1)").arg(port);
        const QString project = newProject();
        const CliResult r = cli({QStringLiteral("send"), project, QStringLiteral("failed.sh")}, false);
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err.trimmed(), error);
        // Nothing may reach the server under the failed name, also in the rows where the server
        // was up.
        QVERIFY(!QFile::exists(m_server->rootFile(QStringLiteral("failed.sh"))));
    }

    void defaultPasswordWithoutKeyring()
    {
        // A null password gives no Pass line, and there is no keyring, so only the default
        // password can log in to m_defaultServer.
        writeSettings(m_defaultServer->port(), QString());
        const CliResult r = cli({QStringLiteral("send"), newProject(), QStringLiteral("default.sh")}, false);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(QFile::exists(m_defaultServer->rootFile(QStringLiteral("default.sh"))));
        // Storing a password needs the keyring: without one it is refused, nothing written.
        const CliResult store = cli({QStringLiteral("ftp-password")}, false, "secret-word\n");
        QCOMPARE(store.code, 1);
        QVERIFY2(store.err.startsWith(TFtpPasswordStore::CannotStore), qPrintable(store.err));
        // The typed word must not end up in the settings file instead.
        QVERIFY(!readFile(home() + QStringLiteral("/KRV.ini")).contains("secret-word"));
    }

    void passwordLivesInTheKeyring()
    {
        // An older settings file still has the password in clear text.
        writeSettings(m_keyringServer->port(), QStringLiteral("legacy-clear-text"));
        QString password;
        // The clear-text Pass from the settings is what reading finds first.
        QCOMPARE(readStore(&password), TFtpPasswordStore::Source::Settings);
        QCOMPARE(password, QStringLiteral("legacy-clear-text"));

        TFtpPasswordStore store;
        QSignalSpy written(&store, &TFtpPasswordStore::writeFinished);
        // Writing moves the password into the keyring. Afterwards neither the old clear text nor
        // the new password is in the ini, and reading reports Keyring.
        store.write(KeyringPassword);
        QVERIFY(written.wait(20000));
        // writeFinished carries success first and an error text second.
        QVERIFY2(written.first().at(0).toBool(), qPrintable(written.first().at(1).toString()));
        const QByteArray ini = readFile(home() + QStringLiteral("/KRV.ini"));
        QVERIFY(!ini.contains("legacy-clear-text"));
        QVERIFY(!ini.contains(KeyringPassword.toUtf8()));
        QCOMPARE(readStore(&password), TFtpPasswordStore::Source::Keyring);
        QCOMPARE(password, KeyringPassword);

        // The command line finds it there: the server knows no other password.
        const CliResult r = cli({QStringLiteral("send"), newProject(), QStringLiteral("keyring.sh")}, true);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(QFile::exists(m_keyringServer->rootFile(QStringLiteral("keyring.sh"))));
        QVERIFY(!r.out.contains(KeyringPassword) && !r.err.contains(KeyringPassword));

        // Stored and removed from the command line.
        const CliResult set = cli({QStringLiteral("ftp-password")}, true, "typed-on-stdin\n");
        QVERIFY2(set.code == 0, qPrintable(set.err));
        QVERIFY(!set.out.contains(QLatin1String("typed-on-stdin")));
        QCOMPARE(readStore(&password), TFtpPasswordStore::Source::Keyring);
        QCOMPARE(password, QStringLiteral("typed-on-stdin"));
        // --clear removes it, after which reading falls back to the default password with source
        // Default.
        const CliResult clear = cli({QStringLiteral("ftp-password"), QStringLiteral("--clear")}, true);
        QVERIFY2(clear.code == 0, qPrintable(clear.err));
        QCOMPARE(readStore(&password), TFtpPasswordStore::Source::Default);
        QCOMPARE(password, FtpSettings::DefaultPassword);
    }
};

QTEST_GUILESS_MAIN(TstFtpCli)
#include "tst_ftpcli.moc"
