#include "PageWriter.h"
#include "ProjectEdit.h"
#include "ProjectModel.h"
#include "ScreenCode.h"
#include "Settings.h"
#include "TmuxSession.h"
#include "mPage.h"
#include "mText.h"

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
        const char *caption;
        int line;   // where the text lands on the terminal
        int column;
    };

    // Rows are laid out by the generator's gaps: a row (Top - previous Top) / 18
    // rows below the last one is preceded by that many blank lines, so each
    // row boundary adds one line. The first element of a row stands at its
    // designed column until a read field joins its line; the join re-prints
    // the line two columns further right (the echo word's space and the
    // opening quote become spaces). A label after a read field is moved back
    // to the read's row at its designed column.
    static QList<Placed> screen()
    {
        return {
            {0, 0, 300, "KORVALEN", 0, 30},
            {0, 36, 20, "Name:", 3, 4},
            {1, 36, 100, "NAME", 3, -1},
            {0, 72, 50, "Age:", 6, 7},
            {1, 72, 150, "AGE", 6, -1},
            {0, 72, 400, "years", 6, 40},
            {0, 108, 100, "Bye", 9, 10},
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
            TmText *t = page.addText(page.freeName(TmText::ClassName));
            t->Tag = p.tag;
            t->Top = p.top;
            t->Left = p.left;
            t->Caption = QLatin1String(p.caption);
            t->initNewElement();
            t->fontColor = p.tag == 1 ? Colors::clWhite : Colors::clYellow;
        }
        QVERIFY(ScreenCode::WriteScreenSource(project, QStringLiteral("ScreenPP1"), page, keys).isEmpty());
        QTemporaryDir dir;
        PageWriter::WritePageFiles(project, dir.path() + QLatin1Char('/'));
        {
            QFile run(dir.filePath(QStringLiteral("run.sh")));
            QVERIFY(run.open(QIODevice::WriteOnly));
            run.write(". ./ScreenPP1\nScreenPP1\nprintf '%s|%s\\n' \"$NAME\" \"$AGE\" > result.txt\nexec sleep 60\n");
        }

        TTmuxSession tmux;
        QVERIFY(tmux.start(shell + QStringLiteral(" run.sh"), dir.path()));
        QVERIFY(tmux.waitForText(QStringLiteral("Name:")));
        QVERIFY(tmux.sendKeys({QStringLiteral("alice"), QStringLiteral("Enter")}));
        QVERIFY(tmux.waitForText(QStringLiteral("Age:")));
        QVERIFY(tmux.sendKeys({QStringLiteral("42"), QStringLiteral("Enter")}));
        QVERIFY(tmux.waitForText(QStringLiteral("Bye")));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir.filePath(QStringLiteral("result.txt"))), 10000);

        QFile result(dir.filePath(QStringLiteral("result.txt")));
        QVERIFY(result.open(QIODevice::ReadOnly));
        QCOMPARE(result.readAll(), QByteArray("alice|42\n"));

        const QStringList screenLines = tmux.capture();
        const QString all = screenLines.join(QLatin1Char('\n'));
        QVERIFY2(!all.contains(QStringLiteral("033")) && !all.contains(QStringLiteral("printf"))
                     && !all.contains(QStringLiteral("read")),
                 qPrintable(all));
        for (const Placed &p : screen()) {
            if (p.column < 0)
                continue;
            const QString text = QLatin1String(p.caption);
            QVERIFY2(screenLines.value(p.line).mid(p.column, text.size()) == text,
                     qPrintable(QStringLiteral("%1 not at line %2 column %3:\n%4").arg(text).arg(p.line).arg(p.column).arg(all)));
        }
        // The first row, and rows without a join, keep the designed column.
        QCOMPARE(screen()[0].column, screen()[0].left / 10);
        QCOMPARE(screen()[6].column, screen()[6].left / 10);
        QCOMPARE(screen()[5].column, screen()[5].left / 10);
        // The answers are typed on the rows of their read fields, after the prompt.
        QVERIFY(screenLines.value(3).indexOf(QStringLiteral("alice")) > screenLines.value(3).indexOf(QStringLiteral("Name:")));
        QVERIFY(screenLines.value(6).indexOf(QStringLiteral("42")) > screenLines.value(6).indexOf(QStringLiteral("Age:")));
        QVERIFY(screenLines.value(6).indexOf(QStringLiteral("42")) < screenLines.value(6).indexOf(QStringLiteral("years")));
    }
};

QTEST_GUILESS_MAIN(TstScreenRun)
#include "tst_screenrun.moc"
