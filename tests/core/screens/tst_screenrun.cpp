#include "PageWriter.h"
#include "ProjectEdit.h"
#include "ProjectFile.h"
#include "ProjectModel.h"
#include "ScreenCode.h"
#include "Settings.h"
#include "ShellRunner.h"
#include "TmuxSession.h"
#include "ScreenPage.h"
#include "ScreenPageFill.h"
#include "ScreenElement.h"
#include "TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Placed {
    int tag, top, left;
    const char *caption; // label text, or for a read field the answer typed
    const char *variable = nullptr; // a read field's variable
    QStringList before = {};
    QStringList after = {};
};

// Every label must land on its designed row (top / 18) and column
// (left / 10); every answer is typed where its read field stands.
QList<Placed> plainScreen()
{
    return {
        {0, 0, 300, "KORVALEN"},
        {0, 36, 20, "Name:"},
        {1, 36, 100, "alice", "NAME"},
        {0, 72, 50, "Age:"},
        {1, 72, 150, "42", "AGE"},
        {0, 72, 400, "years"},
        {0, 90, 0, "next row"},
        {0, 126, 100, "Bye"},
    };
}

// The user's lines print nothing, yet force elements onto lines of their
// own: each must still reach its row and column.
QList<Placed> screenWithUserLines()
{
    return {
        {0, 0, 300, "KORVALEN", nullptr, {"shown=start"}},
        {0, 36, 20, "Name:", nullptr, {"shown=\"$shown before\""}, {"shown=\"$shown after\""}},
        {0, 36, 80, "(first)"}, // follows after lines on its row
        {1, 36, 200, "alice", "NAME"}, // joins the line of its own above
        {0, 36, 400, "ok", nullptr, {": before ok"}},
        {0, 72, 0, "Age:"},
        {1, 72, 100, "42", "AGE", {"asked=yes", "if true; then"}, {"fi", "seen=\"$AGE\""}},
        {0, 72, 300, "years", nullptr, {": before years"}, {": after years"}},
        {0, 90, 0, "next row", nullptr, {}, {"rows=$((${rows:-0} + 1))"}},
        {0, 126, 100, "Bye", nullptr, {"rows=$((rows + 1))"}},
    };
}

} // namespace

Q_DECLARE_METATYPE(QList<Placed>)

// A generated text screen drawn by dash and bash in a real terminal.
class TstScreenRun : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("KORVALEN_HOME", m_home.path().toLocal8Bit());
    }

    void drawsAndReads_data()
    {
        QTest::addColumn<QString>("shell");
        QTest::addColumn<QList<Placed>>("screen");
        QTest::addColumn<QString>("result"); // printed after the screen, variables expanded
        QTest::addColumn<QByteArray>("expected");
        for (const char *shell : {"dash", "bash"}) {
            QTest::addRow("%s", shell) << QString::fromLatin1(shell) << plainScreen() << "$NAME|$AGE"
                                       << QByteArray("alice|42\n");
            QTest::addRow("%s, user lines before and after", shell)
                << QString::fromLatin1(shell) << screenWithUserLines() << "$NAME|$AGE|$shown|$asked|$seen|$rows"
                << QByteArray("alice|42|start before after|yes|42|2\n");
        }
    }
    void drawsAndReads()
    {
        QFETCH(QString, shell);
        QFETCH(QList<Placed>, screen);
        QFETCH(QString, result);
        QFETCH(QByteArray, expected);
        // The project way: a Screen box, its page regenerated, the page files written.
        TProject project;
        const TKeyWords keys;
        ProjectEdit::CreateBox(project, TBoxKind::Screen, 0, 0, keys, false);
        TmPage page;
        for (const Placed &p : screen) {
            TmText *t = page.addText(page.freeName(TmText::ClassName));
            t->Tag = p.tag;
            t->Top = p.top;
            t->Left = p.left;
            t->Caption = QLatin1String(p.tag == 1 ? p.variable : p.caption);
            t->BeforePrint = p.before;
            t->AfterPrint = p.after;
            t->initNewElement();
            t->fontColor = p.tag == 1 ? Colors::clWhite : Colors::clYellow;
        }
        QVERIFY(ScreenCode::WriteScreenSource(project, QStringLiteral("ScreenPP1"), page, keys).isEmpty());
        QTemporaryDir dir;
        PageWriter::WritePageFiles(project, dir.path() + QLatin1Char('/'));
        bool read = false;
        const QStringList pageFile = ProjectFile::ReadTextLines(dir.filePath(QStringLiteral("ScreenPP1")), &read);
        QVERIFY(read);
        QString error;
        QVERIFY2(TShellRunner::syntaxOk(shell, pageFile, &error), qPrintable(error));
        QVERIFY(TestFiles::writeFile(dir.filePath(QStringLiteral("run.sh")),
                                     ". ./ScreenPP1\nScreenPP1\nprintf '%s\\n' \"" + result.toUtf8()
                                         + "\" > result.txt\nexec sleep 60\n"));

        TTmuxSession tmux;
        QVERIFY(tmux.start(shell + QStringLiteral(" run.sh"), dir.path()));
        // Each answer is typed once the label before its field is drawn.
        QString lastLabel;
        for (const Placed &p : screen) {
            if (p.tag == 0) {
                lastLabel = QLatin1String(p.caption);
                continue;
            }
            QVERIFY(tmux.waitForText(lastLabel));
            QVERIFY(tmux.sendKeys({QLatin1String(p.caption), QStringLiteral("Enter")}));
        }
        QVERIFY(tmux.waitForText(lastLabel));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir.filePath(QStringLiteral("result.txt"))), 10000);

        auto resultText = [&dir] { return TestFiles::readFile(dir.filePath(QStringLiteral("result.txt"))); };
        // The file may exist a moment before the line is in it.
        QTRY_COMPARE_WITH_TIMEOUT(resultText(), expected, 5000);

        const QStringList screenLines = tmux.capture();
        const QString all = screenLines.join(QLatin1Char('\n'));
        QVERIFY2(!all.contains(QStringLiteral("033")) && !all.contains(QStringLiteral("printf"))
                     && !all.contains(QStringLiteral("read")),
                 qPrintable(all));
        for (const Placed &p : screen) {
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
