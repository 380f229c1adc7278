/*
 * Drives the main window's send-to-server and run-on-host commands against a local SSH test
 * server, checking the host-key question, the upload and the terminal dock. initTestCase starts
 * one server for the whole case and skips every test if it cannot start. init gives each test a
 * fresh temporary HOME and a new main-window fixture, so known_hosts and settings never carry over
 * between tests. Each test writes SFTP settings for the server's port and a fresh upload folder,
 * opens a project, queues answers for the modals it expects, triggers a menu action by object name
 * and waits for the result.
 */
#include "MainWindow.h"
#include "MainWindowFixture.h"
#include "ProjectEdit.h"
#include "ProjectWindow.h"
#include "Settings.h"
#include "SshTestServer.h"
#include "TerminalDock.h"
#include "TerminalScreen.h"
#include "TerminalSession.h"
#include "TestFiles.h"

#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include <sys/stat.h>

// Send File to FTP Server with the SFTP transport, and Run on Host, from the
// main window against a private OpenSSH server.
class TstSftpSend : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void sendAsksAboutAnUnknownHost_data();
    void sendAsksAboutAnUnknownHost();
    void changedHostKeyIsRefusedUnasked();
    void runOnHostRunsInTheDock();

private:
    // Lives under the per-test HOME, so it is absent at the start of every test until a test
    // writes it.
    QString knownHosts() const { return m_home->filePath(QStringLiteral(".ssh/known_hosts")); }
    void writeSettings(const QString &folder);
    TProjectForm *project();
    // Shared by all tests and created once in initTestCase.
    std::unique_ptr<TSshTestServer> m_server;
    std::unique_ptr<QTemporaryDir> m_home;
    // Rebuilt in each init after HOME is set, so the window reads its settings from the temporary
    // home.
    std::unique_ptr<TMainWindowFixture> m_gui;
};

void TstSftpSend::initTestCase()
{
    // A server error skips the case instead of failing it, because every test slot needs the
    // server.
    m_server = std::make_unique<TSshTestServer>();
    if (!m_server->error().isEmpty())
        QSKIP(qPrintable(QStringLiteral("no SSH server for the test: ") + m_server->error()));
    // With no agent socket the client cannot take keys from a running agent.
    qunsetenv("SSH_AUTH_SOCK");
    // No keyring: the key file logs in.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/korvalen-test-bus");
}

void TstSftpSend::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    // HOME must point at the temporary folder before the fixture is built, so the
    // ~/.ssh/known_hosts that is read and written is this test's own.
    qputenv("HOME", m_home->path().toUtf8());
    m_gui = std::make_unique<TMainWindowFixture>();
}

void TstSftpSend::cleanup()
{
    // The temporary HOME stays until the next init replaces it; only the window goes here.
    m_gui.reset();
}

void TstSftpSend::writeSettings(const QString &folder)
{
    // %1 takes the port, and the two-argument arg fills %2 with the folder and %3 with the key
    // file in one pass, so a '%' inside either is not expanded again.
    m_gui->home().writeSettings(QStringLiteral("[Deploy]\nTransport=SFTP\n[SFTP]\nHost=127.0.0.1\nPort=%1\nUser=root\n"
                                               "Dir=%2\nKeyFile=%3\n")
                                    .arg(m_server->port())
                                    .arg(folder, m_server->userKey())
                                    .toUtf8());
}

TProjectForm *TstSftpSend::project()
{
    // Returns null when the project window does not open; callers QVERIFY the result.
    TProjectForm *form = m_gui->main().openProjectWindow(QStringLiteral("DEPLOY.krv"), TOpenMode::Project);
    if (!form)
        return nullptr;
    // Adds one screen box at (150, 20) to the project before syncPages, so the form shows it.
    ProjectEdit::CreateBox(form->project(), TBoxKind::Screen, 150, 20, Settings::program().keys, true);
    form->syncPages();
    return form;
}

void TstSftpSend::sendAsksAboutAnUnknownHost_data()
{
    // The test runs twice: the unknown-host question is answered once with Trust and once with
    // Cancel.
    QTest::addColumn<bool>("trust");
    QTest::newRow("Trust") << true;
    QTest::newRow("Cancel") << false;
}

void TstSftpSend::sendAsksAboutAnUnknownHost()
{
    QFETCH(bool, trust);
    const QString folder = m_server->newUploadFolder();
    writeSettings(folder);
    QVERIFY(project());
    const QString local = m_gui->home().file(QStringLiteral("deploy.sh"));
    // Answers are used in order: the file chooser gets deploy.sh first, then the host-key question
    // gets the second answer.
    m_gui->answers().push(TModalAnswerer::chooseFile(local));
    QString question;
    // Keeps the question text so both rows can check it at the end, then presses the button that
    // the row names.
    m_gui->answers().push([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        question = box->text();
        TModalAnswerer::press(trust ? QStringLiteral("Trust") : QStringLiteral("Cancel"))(modal);
    });
    // The action is found by its object name in the main window.
    m_gui->trigger("SendReportToFTPServer1");
    const QString remote = folder + QStringLiteral("/deploy.sh");
    if (trust) {
        // Success shows only in the status label; 20 s leaves time for the SSH handshake and the
        // upload.
        QTRY_VERIFY_WITH_TIMEOUT(m_gui->main().statusLabel()->text().startsWith(QLatin1String("Sent")), 20000);
        const QByteArray script = TestFiles::readFile(remote);
        QCOMPARE(m_gui->main().statusLabel()->text(),
                 QStringLiteral("Sent deploy.sh to root@127.0.0.1:%1, %2 bytes").arg(remote).arg(script.size()));
        QCOMPARE(script, TestFiles::readFile(local));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(remote).constData(), &st), 0);
        // The upload must be executable: its permission bits masked with 07777 must equal 0755.
        QCOMPARE(int(st.st_mode & 07777), 0755);
        // Trusting records the server in known_hosts in the bracketed [host]:port form with its
        // ed25519 key.
        QVERIFY(TestFiles::readFile(knownHosts()).startsWith(QStringLiteral("[127.0.0.1]:%1 ssh-ed25519 ")
                                                                  .arg(m_server->port())
                                                                  .toUtf8()));
    } else {
        // The test waits for two messages; the second one is the refusal.
        QTRY_VERIFY_WITH_TIMEOUT(m_gui->answers().messages().size() == 2, 20000);
        QCOMPARE(m_gui->answers().messages().at(1),
                 QStringLiteral("Cannot send %1 to 127.0.0.1 port %2: the host key was not trusted")
                     .arg(remote)
                     .arg(m_server->port()));
        // When the key is not trusted, nothing is uploaded and no known_hosts file is created.
        QVERIFY(!QFile::exists(remote));
        QVERIFY(!QFile::exists(knownHosts()));
    }
    // Both rows check that the question names host and port and shows the server's fingerprint;
    // the question is printed when a check fails.
    QVERIFY2(question.contains(QStringLiteral("The host 127.0.0.1 (port %1)").arg(m_server->port())),
             qPrintable(question));
    QVERIFY2(question.contains(QStringLiteral("ssh-ed25519 key has the fingerprint\n") + m_server->fingerprint()),
             qPrintable(question));
}

void TstSftpSend::changedHostKeyIsRefusedUnasked()
{
    // known_hosts holds another key for the server's host and port.
    const QString other = m_home->filePath(QStringLiteral("otherkey"));
    // Makes a second ed25519 key pair with no passphrase, unrelated to the server's; the test
    // stops if run yields a null string.
    QVERIFY(!TSshTestServer::run(QStringLiteral("ssh-keygen"), {"-q", "-t", "ed25519", "-N", "", "-f", other}).isNull());
    // A .pub line is 'type key comment', so fields 0 and 1 give the type and the key.
    const QList<QByteArray> key = TestFiles::readFile(other + QStringLiteral(".pub")).split(' ');
    QDir().mkpath(m_home->filePath(QStringLiteral(".ssh")));
    const QByteArray recorded =
        QStringLiteral("[127.0.0.1]:%1 ").arg(m_server->port()).toUtf8() + key.value(0) + ' ' + key.value(1) + '\n';
    QVERIFY(TestFiles::writeFile(knownHosts(), recorded));
    const QString folder = m_server->newUploadFolder();
    writeSettings(folder);
    QVERIFY(project());
    m_gui->answers().push(TModalAnswerer::chooseFile(m_gui->home().file(QStringLiteral("deploy.sh"))));
    m_gui->trigger("SendReportToFTPServer1");
    // seen() counts every modal shown: the file chooser and the refusal, two in all.
    QTRY_VERIFY_WITH_TIMEOUT(m_gui->answers().seen().size() == 2, 20000);
    // The only message is the refusal: nothing was asked.
    QCOMPARE(m_gui->answers().messages().size(), 1);
    const QString message = m_gui->answers().messages().constFirst();
    QVERIFY2(message.startsWith(QStringLiteral("Cannot send %1/deploy.sh to 127.0.0.1 port %2: the host key of "
                                               "127.0.0.1 has CHANGED")
                                    .arg(folder)
                                    .arg(m_server->port())),
             qPrintable(message));
    // The upload folder stays empty, hidden files included, and known_hosts is left byte for byte
    // as it was written.
    QVERIFY(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
    QCOMPARE(TestFiles::readFile(knownHosts()), recorded);
}

void TstSftpSend::runOnHostRunsInTheDock()
{
    // The host is known already: nothing is asked.
    QDir().mkpath(m_home->filePath(QStringLiteral(".ssh")));
    // ssh-keyscan prints the server's current keys for this host and port, so known_hosts matches
    // and no question comes up.
    const QString keys = TSshTestServer::run(
        QStringLiteral("ssh-keyscan"), {QStringLiteral("-p"), QString::number(m_server->port()), QStringLiteral("127.0.0.1")});
    QVERIFY(TestFiles::writeFile(knownHosts(), keys.toUtf8()));
    const QString folder = m_server->newUploadFolder();
    writeSettings(folder);
    TProjectForm *form = project();
    QVERIFY(form);
    TLineBuffer &source = form->project().source();
    const int body = int(source.lines().lastIndexOf(QStringLiteral("\t#Insert your code")));
    QVERIFY(body > 0);
    // Replaced by a command that prints the remote working directory and exits with 7, so both the
    // output and the exit status can be checked.
    source.replaceLine(body, QStringLiteral("\tprintf 'ran in %s\\n' \"$(pwd)\"; exit 7"));
    m_gui->trigger("RunOnHostMenu");
    TTerminalDock *dock = m_gui->main().terminalDock();
    // The dock shows the remote exit status; 30 s covers the upload and the run.
    QTRY_COMPARE_WITH_TIMEOUT(dock->resultText(), QStringLiteral("status 7"), 30000);
    const QString screen = dock->session()->screen()->textSnapshot().join(QLatin1Char('\n'));
    // The command runs in root's home directory.
    QVERIFY2(screen.contains(QLatin1String("ran in /root")), qPrintable(screen));
    QVERIFY(m_gui->answers().seen().isEmpty());
    struct stat st {};
    // Run on Host also leaves the project's script, named after DEPLOY.krv, executable in the
    // upload folder.
    QCOMPARE(::stat(QFile::encodeName(folder + QStringLiteral("/DEPLOY.sh")).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 07777), 0755);
}

QTEST_MAIN(TstSftpSend)
#include "tst_sftpsend.moc"
