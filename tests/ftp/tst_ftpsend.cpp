/*
 * Tests "Send File to FTP Server" through TMainWindowFixture against a local TFtpTestServer shared
 * by both tests. Each test writes FTP settings into the fixture's home and opens a project with
 * two screen boxes. It queues a file-chooser answer, then triggers the "SendReportToFTPServer1"
 * action. Success is judged by the status label, the uploaded bytes and the script's output;
 * failure is judged by the single message box.
 */
#include "FtpTestServer.h"
#include "MainWindow.h"
#include "MainWindowFixture.h"
#include "ProjectEdit.h"
#include "ProjectWindow.h"
#include "Settings.h"
#include "FtpTestUtil.h"
#include "TestFiles.h"

#include <QLabel>
#include <QTcpServer>
#include <QtTest>

// "Send File to FTP Server" from the main window: one script that runs on
// the server, and the status strip or the message says what happened.
class TstFtpSend : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void sentScriptRunsOnTheServer();
    void unreachableServerIsNamed();

private:
    TProjectForm *projectWithScreens();
    void writeSettings(quint16 port);
    std::unique_ptr<TFtpTestServer> m_server;
    std::unique_ptr<TMainWindowFixture> m_gui;
};

void TstFtpSend::initTestCase()
{
    m_server = std::make_unique<TFtpTestServer>();
    QVERIFY2(m_server->error().isEmpty(), qPrintable(m_server->error()));
}

// The variable is set before each fixture is made, because QTEST_MAIN builds the application
// without a custom main.
void TstFtpSend::init()
{
    // No keyring here: the password comes from the settings file.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/korvalen-test-bus");
    m_gui = std::make_unique<TMainWindowFixture>();
}

void TstFtpSend::cleanup()
{
    m_gui.reset();
}

void TstFtpSend::writeSettings(quint16 port)
{
    m_gui->home().writeSettings(
        QStringLiteral("[FTP]\nUser=user\nPass=pass\nHost=127.0.0.1\nPort=%1\nRemoteDirectory=/\nTimeOut=3000\n")
            .arg(port)
            .toUtf8());
}

// This returns nullptr when the project window cannot open, and callers QVERIFY the result. It
// adds a Screen box at (150, 20) and a ScreenDialog box at (150, 120) with the program's keywords,
// and calls syncPages only after both boxes exist.
TProjectForm *TstFtpSend::projectWithScreens()
{
    TProjectForm *form = m_gui->main().openProjectWindow(QStringLiteral("DEPLOY.krv"), TOpenMode::Project);
    if (!form)
        return nullptr;
    const TKeyWords &keys = Settings::program().keys;
    ProjectEdit::CreateBox(form->project(), TBoxKind::Screen, 150, 20, keys, true);
    ProjectEdit::CreateBox(form->project(), TBoxKind::ScreenDialog, 150, 120, keys, true);
    form->syncPages();
    return form;
}

void TstFtpSend::sentScriptRunsOnTheServer()
{
    writeSettings(m_server->port());
    QVERIFY(projectWithScreens());
    const QString local = m_gui->home().file(QStringLiteral("deploy.sh"));
    // The answer is queued before the trigger, because the action asks for a local file path.
    m_gui->answers().push(TModalAnswerer::chooseFile(local));
    m_gui->trigger("SendReportToFTPServer1");
    const QString remote = m_server->rootFile(QStringLiteral("deploy.sh"));
    QTRY_VERIFY_WITH_TIMEOUT(m_gui->main().statusLabel()->text().startsWith(QLatin1String("Sent")), 20000);
    const QByteArray script = TestFiles::readFile(remote);
    QCOMPARE(m_gui->main().statusLabel()->text(),
             QStringLiteral("Sent deploy.sh to 127.0.0.1:/, %1 bytes").arg(script.size()));
    QCOMPARE(script, TestFiles::readFile(local));
    // The script must not source page files for either screen; run in the server root with no page
    // files present, it must print "ran".
    QVERIFY(!script.contains(". ./ScreenPP1\n"));
    QVERIFY(!script.contains(". ./ScreenDialogPP1\n"));
    // Run where it landed, beside no page file.
    QCOMPARE(FtpTestUtil::runDeployed(m_server->root(), QStringLiteral("deploy.sh")), QByteArray("ran\n"));
}

void TstFtpSend::unreachableServerIsNamed()
{
    // Listening on port 0 picks a free local port, and the listener closes when the scope ends, so
    // nothing accepts there and the connection is refused.
    quint16 port = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    writeSettings(port);
    QVERIFY(projectWithScreens());
    m_gui->answers().push(TModalAnswerer::chooseFile(m_gui->home().file(QStringLiteral("nowhere.sh"))));
    m_gui->trigger("SendReportToFTPServer1");
    // Exactly one message is expected, naming the host and the port that refused the connection,
    // and the status label must not report a send.
    QTRY_VERIFY_WITH_TIMEOUT(m_gui->answers().messages().size() == 1, 20000);
    QCOMPARE(m_gui->answers().messages().constFirst(),
             QStringLiteral("10061:Connection refused (127.0.0.1:%1)").arg(port));
    QVERIFY(!m_gui->main().statusLabel()->text().startsWith(QLatin1String("Sent")));
}

QTEST_MAIN(TstFtpSend)
#include "tst_ftpsend.moc"
