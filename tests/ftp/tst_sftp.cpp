/*
 * Tests SFTP sending and remote running against a real OpenSSH server started by TSshTestServer,
 * through three paths: the engine's TSftpClient called directly, the threaded TSftpUpload object,
 * and the korvalen-cli binary run as a child process. initTestCase starts the server and a private
 * keyring once for the whole case. init gives every test a fresh temporary HOME and application
 * directory, and cleanup stops any ssh-agent a test started. Helpers write known_hosts with
 * ssh-keyscan, KRV.ini settings for the CLI, key files and projects, so each test sets up exactly
 * the trust and credentials it checks. The checks cover remote content, mode 0755, leftover hidden
 * .part files and the wording of error messages.
 */
#include "CliRunner.h"
#include "DialogLayout.h"
#include "DialogWidget.h"
#include "KrvError.h"
#include "PrivateKeyring.h"
#include "ProjectEdit.h"
#include "ProjectFile.h"
#include "ProjectModel.h"
#include "ScreenLayout.h"
#include "ScreenPage.h"
#include "ScreenElement.h"
#include "ScreenPageFill.h"
#include "SftpClient.h"
#include "SftpUpload.h"
#include "SshTestServer.h"
#include "TestFiles.h"
#include "TmuxSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <memory>

#include <csignal>

#include <sys/stat.h>

using TestFiles::readFile;

namespace {

const QString Localhost = QStringLiteral("127.0.0.1");

// Makes size pseudo-random bytes. The fixed seed 29 gives the same bytes on every run, so a failed
// comparison can be reproduced.
QByteArray randomBytes(qint64 size)
{
    // Left uninitialised because the loop overwrites every byte.
    QByteArray bytes(size, Qt::Uninitialized);
    // bounded(256) yields 0..255, so a megabyte of output holds every byte value and a transfer
    // that changed any of them would fail the comparison.
    QRandomGenerator generator(29);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char(generator.bounded(256));
    return bytes;
}

// The hidden partial files in folder, with their sizes.
QMap<QString, qint64> partialFiles(const QString &folder)
{
    // Keys are file names, values are sizes. The size lets a test wait until a partial file
    // actually holds data.
    QMap<QString, qint64> found;
    // QDir::Hidden is needed because partial files start with '.', and QDir skips such names
    // without it.
    for (const QFileInfo &f : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
        // Looser than TSftpClient::isPartialFileOf: any hidden .part name counts here, whatever
        // its target.
        if (f.fileName().startsWith(QLatin1Char('.')) && f.fileName().endsWith(QLatin1String(".part")))
            found.insert(f.fileName(), f.size());
    }
    return found;
}

// Gives the permission bits of path, including the setuid, setgid and sticky bits kept by 07777.
// Gives -1 when stat fails, so a missing file never compares equal to 0755.
int modeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

} // namespace

// Sending by SFTP and running on the host, against a real OpenSSH server:
// the engine's client, korvalen-cli send and run-remote.
class TstSftp : public QObject
{
    Q_OBJECT

private:
    // Lives for the whole test case. Each test takes a fresh upload folder from it with
    // newUploadFolder.
    std::unique_ptr<TSshTestServer> m_server;
    std::unique_ptr<TPrivateKeyring> m_keyring;
    std::unique_ptr<QTemporaryDir> m_home; // $HOME, with .ssh/known_hosts
    std::unique_ptr<QTemporaryDir> m_work; // projects, and the application directory
    // Kept as a member so that cleanup can kill an ssh-agent even when a test fails before
    // stopping it.
    QProcess m_agent;

    // Lies under the temporary HOME that init exports, so the client, the CLI and the OpenSSH
    // tools all read and write this one file.
    QString knownHosts() const { return m_home->filePath(QStringLiteral(".ssh/known_hosts")); }
    QString appDir() const { return m_work->filePath(QStringLiteral("app")); }
    // OpenSSH's form for a host on a non-default port. It is used to compare known_hosts lines and
    // to look them up with ssh-keygen -F.
    QString hostName() const { return QStringLiteral("[127.0.0.1]:%1").arg(m_server->port()); }

    // Settings for root on the test server. An empty keyFile leaves the client to the other
    // methods the tests name: password, agent or default keys.
    TSftpSettings settings(const QString &dir, const QString &keyFile) const
    {
        TSftpSettings s;
        s.host = Localhost;
        s.port = m_server->port();
        s.user = QStringLiteral("root");
        s.dir = dir;
        s.keyFile = keyFile;
        return s;
    }

    void writeSettings(const TSftpSettings &s)
    {
        // Written to the directory that KORVALEN_HOME points to, where the CLI reads it. After
        // host and port are filled in, the last arg call fills %3, %4 and %5 with user, dir and
        // keyFile in that order. No password is ever written here.
        const QString text = QStringLiteral("[Deploy]\nTransport=SFTP\n[SFTP]\nHost=%1\nPort=%2\nUser=%3\nDir=%4\nKeyFile=%5\n")
                                 .arg(s.host)
                                 .arg(s.port)
                                 .arg(s.user, s.dir, s.keyFile);
        QVERIFY(TestFiles::writeFile(appDir() + QStringLiteral("/KRV.ini"), text.toUtf8()));
    }

    // The server's key in known_hosts as OpenSSH records it, hashed or not.
    void knowHost(bool hashed)
    {
        // ssh-keyscan asks only for the ed25519 key, the type the tests compare with. -H hashes
        // the host name, so the rows with hashed set check that the client still finds the entry.
        QDir().mkpath(m_home->filePath(QStringLiteral(".ssh")));
        QStringList args{QStringLiteral("-p"), QString::number(m_server->port()), QStringLiteral("-t"),
                         QStringLiteral("ed25519")};
        if (hashed)
            args << QStringLiteral("-H");
        // The address goes last, after the options.
        const QString lines = TSshTestServer::run(QStringLiteral("ssh-keyscan"), args << Localhost);
        QVERIFY2(!lines.trimmed().isEmpty(), "ssh-keyscan found no key");
        QVERIFY(TestFiles::writeFile(knownHosts(), lines.toUtf8()));
    }

    // Runs the korvalen-cli binary with the work directory as its current directory and appDir as
    // its application directory. The result carries the exit code and the captured stdout and
    // stderr.
    CliRunner::TRun cli(const QStringList &args)
    {
        return CliRunner::run(QStringLiteral(KORVALEN_CLI), args, m_work->path(), appDir());
    }

    // Reuses a project that already exists, so a second call with the same name does not fail on
    // "new". Gives an empty string when the CLI cannot create the project.
    QString newProject(const QString &name)
    {
        const QString project = m_work->filePath(name);
        if (!QFile::exists(project) && cli({QStringLiteral("new"), project, QStringLiteral("screen")}).code != 0)
            return QString();
        return project;
    }

    // A project whose bundle is about megabytes MB: one screen page of long code.
    QString bigProject(const QString &name, int megabytes)
    {
        const QString path = m_work->filePath(name);
        TKeyWords keys;
        TProject p;
        ProjectFile::OpenProject(p, path, TOpenMode::Project, keys);
        ProjectEdit::CreateBox(p, TBoxKind::Screen, 120, 5, keys, true);
        QStringList lines;
        // Each generated line is about 68 bytes with its newline. For 24 MB the loop writes
        // 24*1024*1024/64 = 393216 lines, a little over 24 MB of source.
        for (int l = 0; l < megabytes * 1024 * 1024 / 64; ++l)
            lines << QStringLiteral("\tprintf '%s\\n' 'line %1 of a page that takes a while to send'").arg(l, 8);
        // The box just created holds the last page, and its editor receives all the lines.
        p.pages().back().editor->setLines(lines);
        ProjectFile::SaveProject(p);
        return path;
    }

    // A key file of the server's user key under a passphrase, or another key.
    QString keyFile(const QString &kind)
    {
        // Spaces in kind become dashes in the file name, so "not a key" is stored as
        // key-not-a-key.
        const QString path = m_home->filePath(QStringLiteral("key-") + QString(kind).replace(QLatin1Char(' '), QLatin1Char('-')));
        // Only a path is returned; no file is ever written there.
        if (kind == QLatin1String("missing"))
            return path;
        if (kind == QLatin1String("not a key")) {
            return TestFiles::writeFile(path, "This is a note, not a key.\n") ? path : QString();
        }
        if (kind == QLatin1String("PEM with passphrase")) {
            // A fresh RSA key in PEM format under the passphrase "open sesame". It is not the
            // server's user key; the test only needs the passphrase problem to be reported for it.
            TSshTestServer::run(QStringLiteral("ssh-keygen"),
                                {"-q", "-t", "rsa", "-b", "2048", "-m", "PEM", "-N", "open sesame", "-f", path});
            return path;
        }
        QFile::copy(m_server->userKey(), path);
        // Owner-only permissions, because ssh-keygen will not load a private key that others can
        // read.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // -P "" gives the copied key's current passphrase as empty, and -N sets "open sesame" on
        // it.
        TSshTestServer::run(QStringLiteral("ssh-keygen"), {"-q", "-p", "-P", "", "-N", "open sesame", "-f", path});
        return path;
    }

    // A screen that reads ANSWER, then a menu whose items say what was chosen.
    QString screenAndMenuProject()
    {
        // Steps, in order: create a project with screen and dialog boxes; save a screen page with
        // a label and an ANSWER field; save a dialog page with a menu whose start and stop actions
        // echo the answer; regenerate with regen; then put calls to ScreenPP1 and MenuDialog1 in
        // place of the last "#Insert your code" line. The source is edited only after regen, whose
        // output holds the line being searched for. Any failing step gives an empty string.
        const QString project = m_work->filePath(QStringLiteral("REMOTE.krv"));
        if (cli({QStringLiteral("new"), project, QStringLiteral("screen"), QStringLiteral("dialog")}).code != 0)
            return QString();
        TmPage screen, dialogs;
        ScreenPageFill::addText(screen, 0, 18, 20, QStringLiteral("Deployed:"))->initNewElement();
        ScreenPageFill::addText(screen, 1, 18, 120, QStringLiteral("ANSWER"))->initNewElement();
        TLinDialog &menu = ScreenPageFill::addStartStopWidget(dialogs, QStringLiteral("TMenuDialog"));
        menu.Top = 90;
        // The first action belongs to Start and the second to Stop.
        // runRemoteDrawsTheScreensOnTheHost expects "started for bob" after choosing the first
        // item.
        menu.SAction = QStringList{QStringLiteral("echo \"started for $ANSWER\""),
                                   QStringLiteral("echo \"stopped for $ANSWER\"")};
        ScreenLayout::SaveScreenLayout(project, QStringLiteral("ScreenPP1"), screen);
        DialogLayout::SaveDialogLayout(project, QStringLiteral("ScreenDialogPP1"), dialogs);
        if (cli({QStringLiteral("regen"), project}).code != 0)
            return QString();
        TProject p;
        ProjectFile::OpenProject(p, project, TOpenMode::Project, TKeyWords());
        const int body = int(p.source().lines().lastIndexOf(QStringLiteral("\t#Insert your code")));
        if (body < 0)
            return QString();
        p.source().replaceLine(body, QStringLiteral("\tScreenPP1; MenuDialog1"));
        ProjectFile::SaveProject(p);
        return project;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // QSKIP inside initTestCase skips every test in the case when no server can be started.
        m_server = std::make_unique<TSshTestServer>();
        if (!m_server->error().isEmpty())
            QSKIP(qPrintable(QStringLiteral("no SSH server for the test: ") + m_server->error()));
        // Only what the test sets up authenticates.
        qunsetenv("SSH_AUTH_SOCK");
        m_keyring = std::make_unique<TPrivateKeyring>();
        QVERIFY2(m_keyring->error().isEmpty(), qPrintable(m_keyring->error()));
        // Points this process, and every child that inherits its environment, at the private
        // keyring's session bus. Passwords stored by sftp-password therefore go to that keyring
        // and not to the user's own.
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_keyring->busAddress().toUtf8());
    }

    void init()
    {
        // New directories for every test, so known_hosts, keys and KRV.ini from one test never
        // reach another. Replacing the pointers deletes the previous directories.
        m_home = std::make_unique<QTemporaryDir>();
        m_work = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid() && m_work->isValid());
        QDir().mkpath(appDir());
        // qputenv changes this process's environment, and the CLI children and tools started later
        // inherit it.
        qputenv("HOME", m_home->path().toUtf8());
        qputenv("KORVALEN_HOME", appDir().toUtf8());
    }

    void cleanup()
    {
        // Kills the agent, waiting at most 5 s, so that no agent outlives the test that started
        // it.
        if (m_agent.state() != QProcess::NotRunning) {
            m_agent.kill();
            m_agent.waitForFinished(5000);
        }
        // Unset again so that later tests cannot log in through the agent's socket.
        qunsetenv("SSH_AUTH_SOCK");
    }

    void sendsTheFileWholeAndExecutable_data()
    {
        // The method column is also the name that authenticate() must return. hashed chooses how
        // ssh-keyscan writes known_hosts.
        QTest::addColumn<QString>("method");
        QTest::addColumn<bool>("hashed");
        QTest::newRow("key file") << "key file" << false;
        QTest::newRow("password") << "password" << true;
        QTest::newRow("agent") << "agent" << true;
    }
    void sendsTheFileWholeAndExecutable()
    {
        QFETCH(QString, method);
        QFETCH(bool, hashed);
        // Password login needs the server to have its own shadow file; without that this row is
        // skipped.
        if (method == QLatin1String("password") && !m_server->passwordLogin())
            QSKIP("this machine cannot lend sshd a shadow file of its own (no private mount namespace)");
        if (method == QLatin1String("agent")) {
            const QString socket = m_home->filePath(QStringLiteral("agent.sock"));
            // -D keeps the agent in the foreground so QProcess owns it, and -a puts its socket
            // under the temporary HOME.
            m_agent.start(QStringLiteral("ssh-agent"), {QStringLiteral("-D"), QStringLiteral("-a"), socket});
            QVERIFY(m_agent.waitForStarted(5000));
            // ssh-add can only connect once the socket file exists, so the test waits up to 5 s
            // for it.
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socket), 5000);
            qputenv("SSH_AUTH_SOCK", socket.toUtf8());
            QProcess add;
            // Loads the server's user key into the agent. This row's settings carry no key file,
            // so the log-in relies on the agent.
            add.start(QStringLiteral("ssh-add"), {m_server->userKey()});
            QVERIFY(add.waitForFinished(10000) && add.exitCode() == 0);
        }
        knowHost(hashed);
        const QString folder = m_server->newUploadFolder();
        // A key file is set only in the "key file" row, and a password is passed only in the
        // "password" row.
        TSftpClient client(settings(folder, method == QLatin1String("key file") ? m_server->userKey() : QString()),
                           method == QLatin1String("password") ? TSshTestServer::Password : QString());
        bool asked = false;
        // The callback would trust the host and records that it was asked. Because the host is
        // already in known_hosts, it must never run.
        client.connectToHost([&asked](const TSshHostKey &) { return asked = true; });
        QVERIFY2(!asked, "a host in known_hosts was put to the user");
        QCOMPARE(client.hostKey().fingerprint, m_server->fingerprint());
        QCOMPARE(client.hostKey().type, QStringLiteral("ssh-ed25519"));
        QCOMPARE(client.authenticate(), method);

        // Every byte value, an odd size, over many chunks; then a second
        // send replaces the first.
        for (const qint64 size : {qint64(1000003), qint64(5)}) {
            // The first pass sends 1000003 bytes; the second sends 5. Finding exactly 5 bytes
            // afterwards shows that the larger file was replaced whole and no tail of it was kept.
            const QByteArray bytes = randomBytes(size);
            const QString local = m_work->filePath(QStringLiteral("local.bin"));
            QVERIFY(TestFiles::writeFile(local, bytes));
            qint64 lastSent = -1, lastTotal = -1;
            // Returning true lets the transfer go on. The last report must give both sent and
            // total equal to the full size.
            const QString remote = client.upload(local, QStringLiteral("deploy.sh"), [&](qint64 sent, qint64 total) {
                lastSent = sent;
                lastTotal = total;
                return true;
            });
            QCOMPARE(remote, folder + QStringLiteral("/deploy.sh"));
            QCOMPARE(lastSent, size);
            QCOMPARE(lastTotal, size);
            QVERIFY(readFile(remote) == bytes);
            QCOMPARE(modeOf(remote), 0755);
            // Only the final name remains, so the upload's partial file was renamed or removed.
            QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("deploy.sh")});
        }
    }

    void failuresNameHostPortAndPath_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("reason");
        // Each row gives the failure to cause and the text expected after the common prefix. The
        // folder row's %1 is filled in with the missing path.
        QTest::newRow("wrong password") << "password" << "the log-in as \"root\" was refused (tried: the default keys, password)";
        QTest::newRow("refused connection") << "port" << "Connection refused";
        QTest::newRow("missing folder") << "folder" << "the remote folder %1 does not exist";
    }
    void failuresNameHostPortAndPath()
    {
        QFETCH(QString, failure);
        QFETCH(QString, reason);
        knowHost(false);
        const QString folder = m_server->newUploadFolder();
        TSftpSettings s = settings(folder, QString());
        QString password = TSshTestServer::Password;
        if (failure == QLatin1String("password"))
            password = QStringLiteral("not-the-password");
        if (failure == QLatin1String("port"))
            s.port = TSshTestServer::freePort();
        if (failure == QLatin1String("folder")) {
            s.dir = folder + QStringLiteral("/missing");
            reason = reason.arg(s.dir);
        }
        const QString local = m_work->filePath(QStringLiteral("x.sh"));
        QVERIFY(TestFiles::writeFile(local, "#!/bin/sh\n"));
        TSftpClient client(s, password);
        client.setRemoteName(QStringLiteral("x.sh"));
        QString message;
        // Whichever step throws ends the sequence; its message is checked below.
        try {
            client.connectToHost({});
            client.authenticate();
            client.upload(local, QStringLiteral("x.sh"));
        } catch (const TKrvError &e) {
            message = e.message();
        }
        // Every failure, whether in connect, log-in or upload, gets the same prefix naming the
        // remote path, the host and the port.
        const QString start = QStringLiteral("Cannot send %1/x.sh to 127.0.0.1 port %2: ").arg(s.dir).arg(s.port);
        QVERIFY2(message.startsWith(start), qPrintable(message));
        QVERIFY2(message.contains(reason), qPrintable(message));
        // The password text must never be echoed in the message.
        QVERIFY(!password.isEmpty() && !message.contains(password));
        // A failed send leaves nothing in the folder, not even a hidden partial file.
        QVERIFY(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    void droppedConnectionLeavesNoFile()
    {
        knowHost(false);
        const QString folder = m_server->newUploadFolder();
        const QString local = m_work->filePath(QStringLiteral("big.sh"));
        // 8 MiB, so the drop at 1 MiB falls well inside the transfer.
        QVERIFY(TestFiles::writeFile(local, randomBytes(8 * 1024 * 1024)));
        TSftpClient client(settings(folder, m_server->userKey()), QString());
        client.connectToHost({});
        client.authenticate();
        bool dropped = false;
        QString message;
        try {
            client.upload(local, QStringLiteral("big.sh"), [&](qint64 sent, qint64) {
                // dropped makes the drop happen once only, even though progress keeps being
                // reported after it.
                if (sent >= 1024 * 1024 && !dropped) {
                    dropped = true;
                    m_server->dropSessions();
                }
                return true;
            });
        } catch (const TKrvError &e) {
            message = e.message();
        }
        QVERIFY(dropped);
        // Said as what it was, not as libssh's last error text.
        QCOMPARE(message, QStringLiteral("Cannot send %1/big.sh to 127.0.0.1 port %2: the connection to 127.0.0.1 was "
                                         "lost while sending %1/big.sh")
                              .arg(folder)
                              .arg(m_server->port()));
        // The final name is never created from a transfer that was cut off.
        QVERIFY(!QFile::exists(folder + QStringLiteral("/big.sh")));
        // No connection is left to remove the partial file with: the next
        // send of the name removes it, and leaves what is not its own.
        const QStringList left = partialFiles(folder).keys();
        // Exactly one partial file remains, because the client had no connection left to remove it
        // with.
        QCOMPARE(left.size(), 1);
        // Each decoy differs from big.sh's own partial name in one way: another target, upper-case
        // digits, not hidden, or text after ".part". None of them may be removed.
        const QStringList others{QStringLiteral(".other.sh.0123abcd.part"), QStringLiteral(".big.sh.0123ABCD.part"),
                                 QStringLiteral("big.sh.0123abcd.part"), QStringLiteral(".big.sh.0123abcd.part.old")};
        for (const QString &other : others)
            QVERIFY(TestFiles::writeFile(folder + QLatin1Char('/') + other, "kept"));
        TSftpClient next(settings(folder, m_server->userKey()), QString());
        next.connectToHost({});
        next.authenticate();
        next.upload(local, QStringLiteral("big.sh"));
        // The removed leftovers are exactly the one left by the dropped send.
        QCOMPARE(next.removedLeftovers(), left);
        // Both lists are sorted so that they compare as sets: the decoys plus the newly sent
        // big.sh.
        QStringList expected = others + QStringList{QStringLiteral("big.sh")};
        expected.sort();
        QStringList found = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        found.sort();
        QCOMPARE(found, expected);
    }

    void partialFileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("partial");
        // Taken together, the rows accept only '.', the exact target name, '.', eight lower-case
        // digits, ".part" and nothing after.
        QTest::newRow("own") << ".deploy.sh.0a1b2c3d.part" << true;
        QTest::newRow("another name") << ".deploy.0a1b2c3d.part" << false;
        QTest::newRow("longer name") << ".deploy.sh.sh.0a1b2c3d.part" << false;
        QTest::newRow("upper-case digits") << ".deploy.sh.0A1B2C3D.part" << false;
        QTest::newRow("seven digits") << ".deploy.sh.0a1b2c3.part" << false;
        QTest::newRow("not hidden") << "deploy.sh.0a1b2c3d.part" << false;
        QTest::newRow("more after it") << ".deploy.sh.0a1b2c3d.part~" << false;
        QTest::newRow("the target") << "deploy.sh" << false;
    }
    void partialFileNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, partial);
        // A static check, so it runs without any connection.
        QCOMPARE(TSftpClient::isPartialFileOf(name, QStringLiteral("deploy.sh")), partial);
    }

    // korvalen-cli send stopped in the middle of its transfer (the server
    // held still meanwhile, so that the stop always falls there): TERM, INT
    // or HUP let it remove its partial file itself; after KILL the next send
    // of the name does, and says so.
    void cliSendStoppedMidTransferLeavesNoPartialFile_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("KILL") << int(SIGKILL);
        QTest::newRow("TERM") << int(SIGTERM);
        QTest::newRow("INT") << int(SIGINT);
        QTest::newRow("HUP") << int(SIGHUP);
    }
    void cliSendStoppedMidTransferLeavesNoPartialFile()
    {
        QFETCH(int, signal);
        knowHost(false);
        const QString folder = m_server->newUploadFolder();
        writeSettings(settings(folder, m_server->userKey()));
        // 24 MB keeps the transfer going long enough for the signal to arrive while it is still
        // running.
        const QString project = bigProject(QStringLiteral("BIG.krv"), 24);
        const QString target = folder + QStringLiteral("/big.sh");

        QProcess send;
        send.setWorkingDirectory(m_work->path());
        send.start(QStringLiteral(KORVALEN_CLI), {QStringLiteral("send"), project, QStringLiteral("big.sh")});
        QVERIFY(send.waitForStarted());
        // Waits, for up to 60 s, until a partial file exists and already holds bytes, so the
        // transfer has really begun.
        QTRY_VERIFY_WITH_TIMEOUT(!partialFiles(folder).isEmpty() && partialFiles(folder).first() > 0, 60000);
        // The server is paused before the signal, so the transfer cannot finish first.
        m_server->pauseSessions(true);
        ::kill(pid_t(send.processId()), signal);
        if (signal == SIGKILL)
            QVERIFY(send.waitForFinished(30000));
        // For TERM, INT and HUP the server is resumed so the CLI can finish its handling of the
        // signal, which removes the partial file.
        m_server->pauseSessions(false);
        // After KILL the process has already ended.
        QVERIFY(send.state() == QProcess::NotRunning || send.waitForFinished(30000));
        QVERIFY(!QFile::exists(target));
        const QString err = QString::fromUtf8(send.readAllStandardError());
        if (signal == SIGKILL) {
            // KILL ends it as a crash and leaves one partial file behind.
            QCOMPARE(send.exitStatus(), QProcess::CrashExit);
            QCOMPARE(partialFiles(folder).size(), 1);
        } else {
            QCOMPARE(send.exitStatus(), QProcess::NormalExit);
            QCOMPARE(send.exitCode(), 1);
            QCOMPARE(err.trimmed(), QStringLiteral("Cannot send %1 to 127.0.0.1 port %2: cancelled")
                                        .arg(target)
                                        .arg(m_server->port()));
            QVERIFY2(partialFiles(folder).isEmpty(), qPrintable(partialFiles(folder).keys().join(' ')));
        }
        // The leftovers are taken before the next send removes them. The list is empty for TERM,
        // INT and HUP.
        const QStringList left = partialFiles(folder).keys();

        const CliRunner::TRun next = cli({QStringLiteral("send"), project, QStringLiteral("big.sh")});
        QVERIFY2(next.code == 0, qPrintable(next.err));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("big.sh")});
        // The CLI leaves the bundle it sent as big.sh in its working directory, and that copy must
        // match the uploaded one.
        QVERIFY(readFile(target) == readFile(m_work->filePath(QStringLiteral("big.sh"))));
        for (const QString &name : left)
            QVERIFY2(next.out.contains(QStringLiteral("Removed %1, the partial file of an earlier send of big.sh").arg(name)),
                     qPrintable(next.out.right(500)));
    }

    // A key file is named with what is wrong with it, not only that it
    // could not be read.
    void keyFileProblemsAreNamed_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("reason"); // %1: the key file; empty: the log-in works
        // The password column serves as the key's passphrase. An empty reason means the log-in
        // must succeed with the key file.
        QTest::newRow("passphrase, none stored") << "with passphrase" << "" << TSftpClient::KeyNeedsPassphrase;
        QTest::newRow("passphrase, another stored") << "with passphrase" << "not it" << TSftpClient::KeyPassphraseWrong;
        QTest::newRow("passphrase stored") << "with passphrase" << "open sesame" << "";
        // The PEM key is not the server's key, yet the passphrase problem is the one that must be
        // reported.
        QTest::newRow("PEM passphrase, none stored") << "PEM with passphrase" << "" << TSftpClient::KeyNeedsPassphrase;
        QTest::newRow("missing") << "missing" << "" << "cannot read the key file %1: No such file or directory";
        QTest::newRow("not a key") << "not a key" << "" << "cannot read the key file %1: it holds no private key in a form libssh reads";
    }
    void keyFileProblemsAreNamed()
    {
        QFETCH(QString, kind);
        QFETCH(QString, password);
        QFETCH(QString, reason);
        knowHost(false);
        const QString key = keyFile(kind);
        TSftpClient client(settings(m_server->newUploadFolder(), key), password);
        client.connectToHost({});
        QString message, method;
        try {
            method = client.authenticate();
        } catch (const TKrvError &e) {
            message = e.message();
        }
        if (reason.isEmpty()) {
            QVERIFY2(message.isEmpty(), qPrintable(message));
            QCOMPARE(method, QStringLiteral("key file"));
            return;
        }
        // The reason comes after the last ": ", with %1 replaced by the key file's path.
        QVERIFY2(message.endsWith(QLatin1String(": ") + reason.arg(key)), qPrintable(message));
        // A stored passphrase must never appear in the message.
        QVERIFY(password.isEmpty() || !message.contains(password));
    }

    // The windows' send runs off their thread: the question comes back to
    // the owner, the answer goes to the send, and a cancel stops it between
    // writes, leaving nothing under the final name.
    void sendObjectAsksOnItsOwnersThreadAndCancels()
    {
        // No knowHost call here, so the host is unknown and the unknownHost question has to come.
        const QString folder = m_server->newUploadFolder();
        const QString local = m_work->filePath(QStringLiteral("big.sh"));
        QVERIFY(TestFiles::writeFile(local, randomBytes(8 * 1024 * 1024)));
        TSftpUpload upload;
        QStringList asked;
        connect(&upload, &TSftpUpload::unknownHost, this,
                [&](const QString &host, quint16 port, const QString &type, const QString &fingerprint) {
                    // The slot must run on the test object's thread even though the send runs on
                    // another.
                    QCOMPARE(QThread::currentThread(), thread());
                    asked << host << QString::number(port) << type << fingerprint;
                    // Trusting the host here is what later writes the known_hosts line checked at
                    // the end.
                    upload.answerHost(true);
                });
        // Cancels at the first report of bytes sent, which stops the send between writes.
        connect(&upload, &TSftpUpload::progress, this, [&](qint64 sent) {
            if (sent > 0)
                upload.cancel();
        });
        // The spy is created before start so that a quick finished signal cannot be missed.
        QSignalSpy finished(&upload, &TSftpUpload::finished);
        upload.start(settings(folder, m_server->userKey()), QString(), local, QStringLiteral("big.sh"));
        QVERIFY(finished.wait(30000));
        // The braced list is wrapped in parentheses because its commas would otherwise split the
        // macro's arguments.
        QCOMPARE(asked, (QStringList{Localhost, QString::number(m_server->port()), QStringLiteral("ssh-ed25519"),
                                     m_server->fingerprint()}));
        // finished carries a success flag and a message; a cancelled send reports false and
        // "cancelled".
        QCOMPARE(finished.first().at(0).toBool(), false);
        QCOMPARE(finished.first().at(1).toString(), QStringLiteral("Cannot send %1/big.sh to 127.0.0.1 port %2: cancelled")
                                                        .arg(folder)
                                                        .arg(m_server->port()));
        QVERIFY(!QFile::exists(folder + QStringLiteral("/big.sh")));
        QVERIFY(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
        // The answer was recorded under OpenSSH's [host]:port form with the ed25519 key.
        QVERIFY(readFile(knownHosts()).startsWith(hostName().toUtf8() + " ssh-ed25519 "));
    }

    // korvalen-cli never asks: an unknown host is refused until
    // --trust-new-host records it, as OpenSSH reads it afterwards.
    void cliTrustsANewHostOnlyWhenTold()
    {
        const QString folder = m_server->newUploadFolder();
        writeSettings(settings(folder, m_server->userKey()));
        const QString project = newProject(QStringLiteral("SEND.krv"));
        QVERIFY(!project.isEmpty());

        // This first run has no known_hosts file at all and no --trust-new-host, so it must be
        // refused.
        const CliRunner::TRun refused = cli({QStringLiteral("send"), project, QStringLiteral("send.sh")});
        QCOMPARE(refused.code, 1);
        QVERIFY2(refused.err.contains(QStringLiteral("the host 127.0.0.1 is not in %1").arg(knownHosts())),
                 qPrintable(refused.err));
        // The refusal shows the host key's fingerprint so that the user can check it before
        // trusting.
        QVERIFY2(refused.err.contains(m_server->fingerprint()), qPrintable(refused.err));
        QVERIFY(!QFile::exists(folder + QStringLiteral("/send.sh")));
        // Refusing must not create known_hosts.
        QVERIFY(!QFile::exists(knownHosts()));

        const CliRunner::TRun trusted =
            cli({QStringLiteral("send"), project, QStringLiteral("send.sh"), QStringLiteral("--trust-new-host")});
        QVERIFY2(trusted.code == 0, qPrintable(trusted.err));
        const QByteArray script = readFile(m_work->filePath(QStringLiteral("send.sh")));
        QVERIFY(script.startsWith("#!/bin/sh\n"));
        QVERIFY(readFile(folder + QStringLiteral("/send.sh")) == script);
        QCOMPARE(modeOf(folder + QStringLiteral("/send.sh")), 0755);
        const QStringList lines = trusted.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The CLI's stdout must include "Connect OK", a final "N of N" progress line for the
        // script's size, and "Disconnect" as its last line.
        QVERIFY2(lines.contains(QStringLiteral("Connect OK")) && lines.last() == QStringLiteral("Disconnect"),
                 qPrintable(trusted.out));
        QVERIFY(lines.contains(QStringLiteral("%1 of %1").arg(script.size())));
        // Recorded where OpenSSH finds it.
        const QString found = TSshTestServer::run(QStringLiteral("ssh-keygen"),
                                                  {QStringLiteral("-F"), hostName(), QStringLiteral("-f"), knownHosts()});
        QVERIFY2(found.contains(QLatin1String("ssh-ed25519")), qPrintable(found));

        // Removed so that the file's presence after the third run proves that a send happened.
        QFile::remove(folder + QStringLiteral("/send.sh"));
        // This run has no flag and succeeds only through the key recorded by the run before.
        const CliRunner::TRun known = cli({QStringLiteral("send"), project, QStringLiteral("send.sh")});
        QVERIFY2(known.code == 0, qPrintable(known.err));
        QVERIFY(QFile::exists(folder + QStringLiteral("/send.sh")));
    }

    void changedHostKeyIsRefused_data()
    {
        QTest::addColumn<QStringList>("extra");
        QTest::newRow("plain") << QStringList();
        // --trust-new-host covers only hosts that are not yet known, so a changed key is refused
        // in both rows.
        QTest::newRow("--trust-new-host") << QStringList{QStringLiteral("--trust-new-host")};
    }
    void changedHostKeyIsRefused()
    {
        QFETCH(QStringList, extra);
        // known_hosts holds another key for this host and port.
        const QString other = m_home->filePath(QStringLiteral("otherkey"));
        QVERIFY(!TSshTestServer::run(QStringLiteral("ssh-keygen"),
                                     {"-q", "-t", "ed25519", "-N", "", "-f", other})
                     .isNull());
        // A .pub line reads "type key comment"; only the type and the key go into the known_hosts
        // line.
        const QList<QByteArray> fields = readFile(other + QStringLiteral(".pub")).split(' ');
        QDir().mkpath(m_home->filePath(QStringLiteral(".ssh")));
        const QByteArray recorded = hostName().toUtf8() + ' ' + fields.value(0) + ' ' + fields.value(1) + '\n';
        QVERIFY(TestFiles::writeFile(knownHosts(), recorded));

        const QString folder = m_server->newUploadFolder();
        writeSettings(settings(folder, m_server->userKey()));
        const QString project = newProject(QStringLiteral("SEND.krv"));
        const CliRunner::TRun r = cli(QStringList{QStringLiteral("send"), project, QStringLiteral("send.sh")} + extra);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("the host key of 127.0.0.1 has CHANGED")), qPrintable(r.err));
        QVERIFY(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
        // The refusal leaves known_hosts unchanged, byte for byte.
        QCOMPARE(readFile(knownHosts()), recorded);
    }

    void cliSendsWithTheKeyringPassword()
    {
        if (!m_server->passwordLogin())
            QSKIP("this machine cannot lend sshd a shadow file of its own (no private mount namespace)");
        knowHost(true);
        const QString folder = m_server->newUploadFolder();
        writeSettings(settings(folder, QString()));
        QProcess store;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        store.setProcessEnvironment(env);
        // sftp-password reads the password as one line on stdin and stores it in the keyring on
        // the private bus.
        store.start(QStringLiteral(KORVALEN_CLI), {QStringLiteral("sftp-password")});
        store.write(TSshTestServer::Password.toUtf8() + '\n');
        store.closeWriteChannel();
        QVERIFY(store.waitForFinished(30000));
        QVERIFY2(store.exitCode() == 0, store.readAllStandardError().constData());
        // The password is kept only in the keyring, never in KRV.ini.
        QVERIFY(!readFile(appDir() + QStringLiteral("/KRV.ini")).contains(TSshTestServer::Password.toUtf8()));

        // The settings have no key file, so this send can only log in with the stored password.
        const CliRunner::TRun r = cli({QStringLiteral("send"), newProject(QStringLiteral("PW.krv")), QStringLiteral("pw.sh")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(modeOf(folder + QStringLiteral("/pw.sh")), 0755);
        QVERIFY(!r.out.contains(TSshTestServer::Password) && !r.err.contains(TSshTestServer::Password));
        // Removed again, so that the other tests log in by key alone.
        QProcess clear;
        // Clears the keyring entry so that later tests log in by key alone. The existing comment
        // above says so; this call is the step that does it.
        clear.start(QStringLiteral(KORVALEN_CLI), {QStringLiteral("sftp-password"), QStringLiteral("--clear")});
        QVERIFY(clear.waitForFinished(30000) && clear.exitCode() == 0);
    }

    // run-remote sends the bundle and runs it on the host in this terminal:
    // the host's shell draws the screen, the host's dialog the menu.
    void runRemoteDrawsTheScreensOnTheHost()
    {
        knowHost(false);
        const QString folder = m_server->newUploadFolder();
        writeSettings(settings(folder, m_server->userKey()));
        const QString project = screenAndMenuProject();
        QVERIFY(!project.isEmpty());
        TTmuxSession tmux;
        // The command sets HOME and KORVALEN_HOME itself instead of relying on what the tmux shell
        // inherits. The echo reports the CLI's exit code, and sleep keeps the pane open so that
        // the code can still be read.
        const QString command = QStringLiteral("HOME='%1' KORVALEN_HOME='%2' '%3' run-remote REMOTE.krv; "
                                               "echo \"EXIT=$?\"; exec sleep 60")
                                    .arg(m_home->path(), appDir(), QStringLiteral(KORVALEN_CLI));
        QVERIFY(tmux.start(command, m_work->path()));
        QVERIFY2(tmux.waitForText(QStringLiteral("Deployed:"), 30000), qPrintable(tmux.capture().join('\n')));
        // Types "bob" into the ANSWER field, which the menu's actions then print.
        QVERIFY(tmux.sendKeys({QStringLiteral("bob"), QStringLiteral("Enter")}));
        QVERIFY2(tmux.waitForText(QStringLiteral("Stop")), qPrintable(tmux.capture().join('\n')));
        QVERIFY(tmux.capture().join(QLatin1Char('\n')).contains(QLatin1String("Start")));
        // Enter picks the highlighted menu item. The check below shows it was Start, whose action
        // prints "started for bob".
        QVERIFY(tmux.sendKeys({QStringLiteral("Enter")}));
        QVERIFY2(tmux.waitForText(QStringLiteral("EXIT=0")), qPrintable(tmux.capture().join('\n')));
        QVERIFY2(tmux.capture().join(QLatin1Char('\n')).contains(QLatin1String("started for bob")),
                 qPrintable(tmux.capture().join('\n')));
        // run-remote uploads the bundle as REMOTE.sh, executable like every other send.
        QCOMPARE(modeOf(folder + QStringLiteral("/REMOTE.sh")), 0755);
    }
};

// Runs without a GUI application. The .moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_GUILESS_MAIN(TstSftp)
#include "tst_sftp.moc"
