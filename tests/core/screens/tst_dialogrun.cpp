#include "DialogCode.h"
#include "DialogWidget.h"
#include "PageWriter.h"
#include "ProjectEdit.h"
#include "ProjectModel.h"
#include "Settings.h"
#include "TmuxSession.h"
#include "ScreenPage.h"
#include "ScreenPageFill.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Generated list widgets run the real dialog in a terminal: a key press
// chooses an item, and the choice reaches the script.
class TstDialogRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("KORVALEN_HOME", m_home.path().toLocal8Bit());
    }

    void choose_data()
    {
        QTest::addColumn<QString>("shell");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QByteArray>("choice");
        QTest::addColumn<QByteArray>("action");
        for (const char *shell : {"dash", "bash"}) {
            const QString s = QLatin1String(shell);
            // The tag's first letter moves to the item; Enter confirms.
            QTest::newRow(qPrintable(s + " menu")) << s << "TMenuDialog" << QStringList{"b", "Enter"}
                                                   << QByteArray("b") << QByteArray("stop\n");
            QTest::newRow(qPrintable(s + " radio list")) << s << "TRadioBoxDialog"
                                                         << QStringList{"Down", "Space", "Enter"} << QByteArray("b")
                                                         << QByteArray("stop\n");
            // The last item starts ON and must come back; Space ticks the
            // first. One tag a line, and each checked item's action runs.
            QTest::newRow(qPrintable(s + " check list")) << s << "TCheckListDialog" << QStringList{"Space", "Enter"}
                                                         << QByteArray("a\nc") << QByteArray("start\nquit\n");
        }
    }
    void choose()
    {
        QFETCH(QString, shell);
        QFETCH(QString, className);
        QFETCH(QStringList, keys);
        QFETCH(QByteArray, choice);
        QFETCH(QByteArray, action);

        TProject project;
        const TKeyWords words;
        ProjectEdit::CreateBox(project, TBoxKind::ScreenDialog, 0, 0, words, false);
        TmPage page;
        TLinDialog &w = ScreenPageFill::addWidget(page, className);
        w.Left = 20;
        w.Top = 36;
        w.Height = 261;
        w.DialogText = QStringList{"Pick one"};
        w.Items = QStringList{"Start", "Stop", "Quit"};
        w.Items_id = QStringList{"a", "b", "c"};
        w.SAction = QStringList{"echo start >> action.txt", "echo stop >> action.txt", "echo quit >> action.txt"};
        w.RChecked = QStringList{"0", "0", "1"};
        QVERIFY(DialogCode::WriteDialogSource(project, QStringLiteral("ScreenDialogPP1"), page, words).isEmpty());

        QTemporaryDir dir;
        PageWriter::WritePageFiles(project, dir.path() + QLatin1Char('/'));
        // mktemp makes its file in TMPDIR: the script must leave it empty.
        QVERIFY(TestFiles::writeFile(dir.filePath(QStringLiteral("run.sh")),
                                     "mkdir tmp\nTMPDIR=\"$PWD/tmp\"\nexport TMPDIR\n. ./ScreenDialogPP1\n"
                                         + w.functionName().toUtf8()
                                         + "\nprintf '%s' \"$choice\" > choice.txt\nexec sleep 60\n"));

        TTmuxSession tmux;
        QVERIFY(tmux.start(shell + QStringLiteral(" run.sh"), dir.path()));
        QVERIFY2(tmux.waitForText(QStringLiteral("Quit")), qPrintable(tmux.capture().join('\n')));
        QVERIFY2(tmux.waitForText(QStringLiteral("Pick one")), qPrintable(tmux.capture().join('\n')));
        QVERIFY(tmux.sendKeys(keys));
        const QString choiceFile = dir.filePath(QStringLiteral("choice.txt"));
        QTRY_VERIFY2_WITH_TIMEOUT(QFile::exists(choiceFile), qPrintable(tmux.capture().join('\n')), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(TestFiles::readFile(choiceFile), choice, 5000);
        QCOMPARE(TestFiles::readFile(dir.filePath(QStringLiteral("action.txt"))), action);
        QVERIFY(QDir(dir.filePath(QStringLiteral("tmp"))).exists());
        QVERIFY(QDir(dir.filePath(QStringLiteral("tmp"))).isEmpty());
    }

private:
    QTemporaryDir m_home;
};

QTEST_GUILESS_MAIN(TstDialogRun)
#include "tst_dialogrun.moc"
