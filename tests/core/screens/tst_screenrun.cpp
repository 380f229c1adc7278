#include "PageWriter.h"
#include "ProjectEdit.h"
#include "ProjectModel.h"
#include "ScreenCode.h"
#include "Settings.h"
#include "TmuxSession.h"
#include "ScreenPage.h"
#include "ScreenPageFill.h"
#include "ScreenElement.h"
#include "TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// A generated text screen drawn by dash and bash in a real terminal.
class TstScreenRun : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;

    struct Placed {
        int tag, top, left;
        const char *caption; // label text, or for a read field the answer typed
    };

    // Every label must land on its designed row (top / 18) and column
    // (left / 10); every answer is typed where its read field stands.
    static QList<Placed> screen()
    {
        return {
            {0, 0, 300, "KORVALEN"},
            {0, 36, 20, "Name:"},
            {1, 36, 100, "alice"},
            {0, 72, 50, "Age:"},
            {1, 72, 150, "42"},
            {0, 72, 400, "years"},
            {0, 90, 0, "next row"},
            {0, 126, 100, "Bye"},
        };
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("KORVALEN_HOME", m_home.path().toLocal8Bit());
    }

    void drawsAndReads_data()
    {
        QTest::addColumn<QString>("shell");
        QTest::newRow("dash") << QStringLiteral("dash");
        QTest::newRow("bash") << QStringLiteral("bash");
    }
    void drawsAndReads()
    {
        QFETCH(QString, shell);
        // The project way: a Screen box, its page regenerated, the page files written.
        TProject project;
        const TKeyWords keys;
        ProjectEdit::CreateBox(project, TBoxKind::Screen, 0, 0, keys, false);
        TmPage page;
        for (const Placed &p : screen()) {
            const QString caption = p.tag == 1 ? (p.top == 36 ? QStringLiteral("NAME") : QStringLiteral("AGE"))
                                               : QLatin1String(p.caption);
            TmText *t = ScreenPageFill::addText(page, p.tag, p.top, p.left, caption);
            t->initNewElement();
            t->fontColor = p.tag == 1 ? Colors::clWhite : Colors::clYellow;
        }
        QVERIFY(ScreenCode::WriteScreenSource(project, QStringLiteral("ScreenPP1"), page, keys).isEmpty());
        QTemporaryDir dir;
        PageWriter::WritePageFiles(project, dir.path() + QLatin1Char('/'));
        QVERIFY(TestFiles::writeFile(dir.filePath(QStringLiteral("run.sh")),
                                     ". ./ScreenPP1\nScreenPP1\nprintf '%s|%s\\n' \"$NAME\" \"$AGE\" > result.txt\nexec sleep 60\n"));

        TTmuxSession tmux;
        QVERIFY(tmux.start(shell + QStringLiteral(" run.sh"), dir.path()));
        QVERIFY(tmux.waitForText(QStringLiteral("Name:")));
        QVERIFY(tmux.sendKeys({QStringLiteral("alice"), QStringLiteral("Enter")}));
        QVERIFY(tmux.waitForText(QStringLiteral("Age:")));
        QVERIFY(tmux.sendKeys({QStringLiteral("42"), QStringLiteral("Enter")}));
        QVERIFY(tmux.waitForText(QStringLiteral("Bye")));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir.filePath(QStringLiteral("result.txt"))), 10000);

        QByteArray result;
        QVERIFY(TestFiles::readFile(dir.filePath(QStringLiteral("result.txt")), &result));
        QCOMPARE(result, QByteArray("alice|42\n"));

        const QStringList screenLines = tmux.capture();
        const QString all = screenLines.join(QLatin1Char('\n'));
        QVERIFY2(!all.contains(QStringLiteral("033")) && !all.contains(QStringLiteral("printf"))
                     && !all.contains(QStringLiteral("read")),
                 qPrintable(all));
        for (const Placed &p : screen()) {
            const QString text = QLatin1String(p.caption);
            const int line = p.top / 18;
            const int column = p.left / 10;
            QVERIFY2(screenLines.value(line).mid(column, text.size()) == text,
                     qPrintable(QStringLiteral("%1 not at line %2 column %3:\n%4").arg(text).arg(line).arg(column).arg(all)));
        }
    }
};

QTEST_GUILESS_MAIN(TstScreenRun)
#include "tst_screenrun.moc"
