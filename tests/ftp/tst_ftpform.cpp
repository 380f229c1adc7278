/*
 * Tests the FTP upload window against local test servers, both through FtpCommand::SendFileToFtp
 * and by building a TFTPForm and calling startUpload. Two TFtpTestServer instances serve the whole
 * run: one plain, and one with a read limit for the long transfers. Each test gets a fresh
 * TTestHome holding the [FTP] settings and a shown parent widget, and cleanup tears them down in
 * that order. TModalAnswerer collects message boxes as text, so each test can check which errors
 * appeared instead of blocking on them. The tests cover the window's look, a finished upload
 * closing the window, failures keeping it open, an unwritable local target, event-loop
 * responsiveness, and cancelling on close.
 */
#include "FtpProgressWindow.h"
#include "FtpTestServer.h"
#include "FtpTestUtil.h"
#include "ModalAnswerer.h"
#include "PageWriter.h"
#include "SendFileToFtp.h"
#include "TestFiles.h"
#include "TestHome.h"

#include "LineBuffer.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>

using FtpTestUtil::pattern;
using TestFiles::readFile;
using TestFiles::writeFile;

class TstFtpForm : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TTestHome> m_home;
    std::unique_ptr<TFtpTestServer> m_server;
    std::unique_ptr<TFtpTestServer> m_slow;
    std::unique_ptr<QWidget> m_main;

    void writeSettings(quint16 port, const QString &password, const QString &directory = QStringLiteral("/"))
    {
        m_home->writeSettings(
            QStringLiteral("[FTP]\nUser=user\nPass=%1\nHost=127.0.0.1\nPort=%2\nRemoteDirectory=%3\nTimeOut=3000\n")
                .arg(password)
                .arg(port)
                .arg(directory)
                .toUtf8());
    }

    static TMemoryLineBuffer source(int lines)
    {
        QStringList text{QStringLiteral("#!/bin/sh")};
        for (int i = 1; i < lines; ++i)
            text << QStringLiteral("echo \"line %1 of the deployed script\"").arg(i);
        return TMemoryLineBuffer(text);
    }

private Q_SLOTS:
    // The servers are made once for all tests; an empty error() means the server started.
    void initTestCase()
    {
        m_server = std::make_unique<TFtpTestServer>();
        QVERIFY2(m_server->error().isEmpty(), qPrintable(m_server->error()));
        TFtpTestServer::Options slow;
        slow.readLimit = 2 * 1024 * 1024;
        m_slow = std::make_unique<TFtpTestServer>(slow);
        QVERIFY2(m_slow->error().isEmpty(), qPrintable(m_slow->error()));
    }

    // A new home and a visible 800x600 parent are made per test, so each form opens over a shown
    // window.
    void init()
    {
        m_home = std::make_unique<TTestHome>();
        m_main = std::make_unique<QWidget>();
        m_main->resize(800, 600);
        m_main->show();
    }

    void cleanup()
    {
        // Forms are children of this widget, so destroying it first removes any form still open
        // while its home still exists.
        m_main.reset();
        // Before the next one is made: a home puts back the variable it found.
        m_home.reset();
    }

    // Closing must delete the form, which the QPointer turning null proves; the form is otherwise
    // non-modal, with a close button but no minimize or maximize button.
    void windowLooksAsItShould()
    {
        auto *form = new TFTPForm(m_main.get());
        QCOMPARE(form->windowTitle(), QStringLiteral("FTP"));
        QVERIFY(form->isWindow());
        QCOMPARE(form->windowModality(), Qt::NonModal);
        QVERIFY(form->windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!(form->windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(form->windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(form->statusText(), QString());
        QCOMPARE(form->progressBar()->minimum(), 0);
        QCOMPARE(form->progressBar()->maximum(), 100);
        QPointer<TFTPForm> alive(form);
        form->close();
        QTRY_VERIFY(alive.isNull());
    }

    // A 300-line script is saved locally to target and uploaded, and on success the window closes
    // itself. Both the remote copy and the local file must match, byte for byte.
    void sendFileUploadsAndCloses()
    {
        writeSettings(m_server->port(), QStringLiteral("pass"));
        TModalAnswerer boxes;
        const TMemoryLineBuffer text = source(300);
        const QString target = m_home->file(QStringLiteral("deploy.sh"));
        QPointer<TFTPForm> form = FtpCommand::SendFileToFtp(m_main.get(), text, target);
        QVERIFY(form);
        QVERIFY(form->isVisible());
        QStringList statuses;
        // The lambda holds the QPointer by value, so it reads the status while the form exists.
        connect(&form->upload(), &TFtpUpload::statusChanged, this,
                [&statuses, form] { statuses << form->statusText(); });
        QTRY_VERIFY_WITH_TIMEOUT(form.isNull(), 20000);
        QVERIFY2(boxes.messages().isEmpty(), qPrintable(boxes.messages().join(QLatin1Char('|'))));
        const QByteArray expected = readFile(target);
        QVERIFY(expected.startsWith("#!/bin/sh\necho \"line 1 of"));
        QVERIFY(readFile(m_server->rootFile(QStringLiteral("deploy.sh"))) == expected);
        const QString total = QString::number(expected.size());
        // Requiring at least three entries keeps the first, second-to-last and last checks on
        // separate statuses. For a 1234-byte file the expected order ends "1234 of 1234", then
        // "Disconnect".
        QVERIFY(statuses.size() >= 3);
        QCOMPARE(statuses.first(), QStringLiteral("Connect OK"));
        QCOMPARE(statuses.at(statuses.size() - 2), total + QStringLiteral(" of ") + total);
        QCOMPARE(statuses.last(), QStringLiteral("Disconnect"));
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    // The wrong password fails before login completes, so no status text is set. A missing
    // directory fails after login, so the status stays "Connect OK". The message column is the
    // server reply as shown in the box.
    void failureShowsReplyAndKeepsWindow_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("directory");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("status");
        QTest::newRow("wrong password") << "wrong" << "/" << "530 Authentication failed." << QString();
        QTest::newRow("missing directory") << "pass" << "/missing" << "550 No such file or directory."
                                           << "Connect OK";
    }
    void failureShowsReplyAndKeepsWindow()
    {
        QFETCH(QString, password);
        QFETCH(QString, directory);
        QFETCH(QString, message);
        QFETCH(QString, status);
        writeSettings(m_server->port(), password, directory);
        TModalAnswerer boxes;
        const TMemoryLineBuffer text = source(10);
        QPointer<TFTPForm> form =
            FtpCommand::SendFileToFtp(m_main.get(), text, m_home->file(QStringLiteral("fail.sh")));
        QVERIFY(form);
        // The spy is attached before waiting, and uploadFinished fires on failure as well; the
        // window must still be open afterwards.
        QSignalSpy finished(form.data(), &TFTPForm::uploadFinished);
        QVERIFY(finished.wait(20000));
        QCOMPARE(boxes.messages(), QStringList{message});
        QVERIFY(form);
        QVERIFY(form->isVisible());
        QCOMPARE(form->statusText(), status);
        QVERIFY(QApplication::overrideCursor() == nullptr);
        // Closing now sends QUIT where still connected, then frees the window.
        form->close();
        QTRY_VERIFY_WITH_TIMEOUT(form.isNull(), 10000);
        // Closing after a failure must add no second message box.
        QCOMPARE(boxes.messages().size(), 1);
    }

    // The target's folders do not exist, so saving fails before any upload, and the command
    // returns nullptr.
    void unwritableTargetStopsTheCommand()
    {
        TModalAnswerer boxes;
        const TMemoryLineBuffer text = source(3);
        const QString target = m_home->file(QStringLiteral("no/such/folder/x.sh"));
        TFTPForm *form = nullptr;
        // The command runs from the event loop that QTRY_COMPARE spins, so its error box is
        // collected while the test polls. The form is checked only after the message is seen.
        QTimer::singleShot(0, this, [&] { form = FtpCommand::SendFileToFtp(m_main.get(), text, target); });
        QTRY_COMPARE(boxes.messages(), QStringList{QStringLiteral("ERROR. Cannot save to file: ") + target
                                                   + QStringLiteral(" (No such file or directory)")});
        QCOMPARE(form, nullptr);
    }

    // A 10 ms timer counts event-loop turns while a 5 ms watcher records the count at each new
    // label text. If the upload held the event loop, the counts recorded between label changes
    // would stop rising.
    void guiStaysResponsiveDuringLongUpload()
    {
        writeSettings(m_slow->port(), QStringLiteral("pass"));
        TModalAnswerer boxes;
        // 3 MB read in small pieces every 20 ms: seconds of transfer.
        const QByteArray bytes = pattern(3 * 1024 * 1024);
        const QString path = m_home->file(QStringLiteral("long.bin"));
        QVERIFY(writeFile(path, bytes));
        // Built directly, the form uploads an existing file with no local save step.
        QPointer<TFTPForm> form = new TFTPForm(m_main.get());
        form->show();
        int ticks = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, this, [&ticks] { ++ticks; });
        timer.start(10);
        // The tick count seen at each new label text.
        QList<int> ticksAtLabel;
        QString last;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            if (form && form->statusText() != last) {
                last = form->statusText();
                ticksAtLabel << ticks;
            }
        });
        watch.start(5);
        form->startUpload(path);
        QTRY_VERIFY_WITH_TIMEOUT(form.isNull(), 30000);
        QVERIFY(boxes.messages().isEmpty());
        QVERIFY(readFile(m_slow->rootFile(QStringLiteral("long.bin"))) == bytes);
        // The label moved many times, and the timer kept firing between moves.
        QVERIFY2(ticksAtLabel.size() >= 20, qPrintable(QString::number(ticksAtLabel.size())));
        int distinct = 0;
        // A pair counts only when the ticks grew; for example, [3, 3, 7, 9] gives distinct = 2.
        for (int i = 1; i < ticksAtLabel.size(); ++i)
            distinct += ticksAtLabel[i] > ticksAtLabel[i - 1];
        QVERIFY2(distinct >= 15, qPrintable(QString::number(distinct)));
        QVERIFY(ticksAtLabel.last() - ticksAtLabel.first() >= 50);
    }

    // An 8 MB file on the throttled server keeps the upload running long enough to close the
    // window mid-transfer.
    void closingDuringTransferCancelsFirst()
    {
        writeSettings(m_slow->port(), QStringLiteral("pass"));
        TModalAnswerer boxes;
        const QString path = m_home->file(QStringLiteral("cancelled.bin"));
        QVERIFY(writeFile(path, pattern(8 * 1024 * 1024)));
        QPointer<TFTPForm> form = new TFTPForm(m_main.get());
        form->show();
        form->startUpload(path);
        // The spy is attached after startUpload; more than three sent packets shows the data
        // transfer is under way before close is called.
        QSignalSpy packets(&form->upload().client(), &TFtpClient::packetSent);
        QTRY_VERIFY_WITH_TIMEOUT(packets.count() > 3, 20000);
        QVERIFY(form->upload().isUploading());
        form->close();
        // Still there: the upload is being cancelled under it.
        QVERIFY(form);
        QTRY_VERIFY_WITH_TIMEOUT(form.isNull(), 10000);
        // Cancelling because of close must raise no message box and must restore the cursor.
        QVERIFY(boxes.messages().isEmpty());
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }
};

// main is written out so that the bus variable is set before QApplication is constructed.
int main(int argc, char *argv[])
{
    // No keyring here: the password comes from the settings file.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/korvalen-test-bus");
    QApplication app(argc, argv);
    TstFtpForm test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ftpform.moc"
