/*
 * Checks that box titles and page captions must be plain names everywhere they are used. It covers
 * PageCaption::NameProblem on its own and JoinToFolder's refusal of any caption that leaves the
 * folder. It also checks that the command-line add command refuses a bad title without changing
 * the project file. Finally, a bad title already stored in a project must stop export, bundle,
 * preview and check. Each test function gets a new temporary folder from init, and cli runs the
 * command-line program in it, so a file a bad title could create (X, escaped) would appear there.
 */
#include "CliRunner.h"
#include "KrvError.h"
#include "PageCaption.h"
#include "ProfileFile.h"
#include "TestFiles.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// A box title becomes a file name, an include line and a function name:
// only names pass, and a stored title that is code or a path is refused by
// every command that would use it, before anything runs or is written.
class TstPageCaption : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void names_data();
    void names();
    void joinStaysInFolder_data();
    void joinStaysInFolder();
    void addRefusesTitle_data();
    void addRefusesTitle();
    void storedTitleRefused_data();
    void storedTitleRefused();

private:
    using Result = CliRunner::TRun;
    Result cli(const QStringList &args);
    QTemporaryDir *m_dir = nullptr;
};

void TstPageCaption::init()
{
    // init runs before every test function, so each starts in an empty folder; deleting the
    // previous QTemporaryDir removes that folder with its contents.
    delete m_dir;
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
}

TstPageCaption::Result TstPageCaption::cli(const QStringList &args)
{
    // The program runs with the temporary folder and a "home" path inside it, with a limit of
    // 30000 on the run.
    return CliRunner::run(QStringLiteral(KORVALEN_CLI), args, m_dir->path(), m_dir->filePath(QStringLiteral("home")),
                          30000);
}

void TstPageCaption::names_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("problem"); // empty: a name
    QTest::newRow("box name") << "ScreenPP1" << "";
    QTest::newRow("underscore first") << "_menu_2" << "";
    // 64 bytes is the longest accepted title; one more byte gets its own message.
    QTest::newRow("64 bytes") << QString(64, 'a') << "";
    QTest::newRow("65 bytes") << QString(65, 'a') << "it is longer than 64 bytes";
    QTest::newRow("empty") << "" << "it is empty";
    QTest::newRow("digit first") << "1menu" << "it starts with a digit";
    QTest::newRow("command substitution") << "$(touch X)" << "it holds \"$\"";
    QTest::newRow("command list") << "Nice; touch X" << "it holds \";\"";
    QTest::newRow("path") << "../../somewhere/file" << "it holds \".\"";
    QTest::newRow("blank") << "two words" << "it holds \" \"";
    // A character outside ASCII is quoted back in the message as that character.
    QTest::newRow("not ASCII") << QString::fromUtf8("Men\xc3\xbc") << QString::fromUtf8("it holds \"\xc3\xbc\"");
}

void TstPageCaption::names()
{
    QFETCH(QString, title);
    QFETCH(QString, problem);
    // NameProblem gives an empty string for a valid name, otherwise the reason, "; " and the
    // shared NameRule text, which the command tests below look for in the error output.
    const QString got = PageCaption::NameProblem(title);
    if (problem.isEmpty()) {
        QCOMPARE(got, QString());
    } else {
        QCOMPARE(got, problem + QStringLiteral("; ") + PageCaption::NameRule);
    }
}

void TstPageCaption::joinStaysInFolder_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("joined");
    QTest::newRow("name") << "ScreenPP1" << true;
    // Dots pass here: JoinToFolder only keeps the result a file directly inside the folder and
    // does not apply the name rule.
    QTest::newRow("file name with dots") << "DEMO.krv.Source" << true;
    // ".." names the folder's parent and an empty caption the folder itself, so neither is a file
    // inside it.
    QTest::newRow("parent") << ".." << false;
    QTest::newRow("up and out") << "../../somewhere/file" << false;
    QTest::newRow("sub-folder") << "a/b" << false;
    QTest::newRow("absolute") << "/etc/passwd" << false;
    QTest::newRow("empty") << "" << false;
}

void TstPageCaption::joinStaysInFolder()
{
    QFETCH(QString, caption);
    QFETCH(bool, joined);
    const QString folder = m_dir->filePath(QStringLiteral("out"));
    try {
        const QString path = PageCaption::JoinToFolder(folder, caption);
        QVERIFY(joined);
        QCOMPARE(path, folder + QLatin1Char('/') + caption);
    } catch (const TKrvError &e) {
        QVERIFY2(!joined, qPrintable(e.message()));
        // Every refusal names the folder the file would have gone to.
        QVERIFY2(e.message().contains(folder), qPrintable(e.message()));
    }
}

void TstPageCaption::addRefusesTitle_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title");
    QTest::newRow("screen running code") << "screen" << "$(touch X)";
    QTest::newRow("dialog as a path") << "dialog" << "../../somewhere/file";
    QTest::newRow("function as a command list") << "function" << "Nice; touch X";
}

void TstPageCaption::addRefusesTitle()
{
    QFETCH(QString, kind);
    QFETCH(QString, title);
    // A fresh project is made and its bytes kept, so the refused add can be shown to leave the
    // file unchanged.
    QCOMPARE(cli({"new", "P.krv"}).code, 0);
    const QByteArray before = TestFiles::readFile(m_dir->filePath(QStringLiteral("P.krv")));
    const Result r = cli({"add", "P.krv", kind, "--title", title});
    // A refused title gives exit code 2; the same kind with a good title then succeeds, so the
    // refusal came from the title alone.
    QCOMPARE(r.code, 2);
    QVERIFY2(r.err.contains(PageCaption::NameRule), qPrintable(r.err));
    QCOMPARE(TestFiles::readFile(m_dir->filePath(QStringLiteral("P.krv"))), before);
    QCOMPARE(cli({"add", "P.krv", kind, "--title", "Good_1"}).code, 0);
}

void TstPageCaption::storedTitleRefused_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    const QString code = QStringLiteral("$(touch X)");
    const QString path = QStringLiteral("../escaped");
    const QString list = QStringLiteral("Nice; touch X");
    struct Command {
        const char *row;
        QStringList args;
        int code;
    };
    // export, bundle and preview stop with code 1, while check reports the bad title with code 2.
    const Command commands[] = {
        {"export", {"export", "P.krv", "out"}, 1},
        {"bundle", {"bundle", "P.krv", "out/b.sh"}, 1},
        {"preview", {"preview", "P.krv", "ScreenPP1"}, 1},
        {"check", {"check", "P.krv"}, 2},
    };
    for (const Command &c : commands) {
        // Each command is tried with a screen title holding command substitution and with that
        // screen's tab caption holding a path.
        QTest::addRow("screen title as code: %s", c.row) << "ScreenPP1" << "Title" << code << "ScreenPP1" << c.args << c.code;
        QTest::addRow("page caption as a path: %s", c.row) << "TabName" << "ScreenPP1Tab" << path << "ScreenPP1" << c.args << c.code;
    }
    // Preview checks its own box only.
    QTest::newRow("function title: export") << "FunctionPP1" << "Title" << list << "FunctionPP1"
                                            << QStringList{"export", "P.krv", "out"} << 1;
    QTest::newRow("function title: check") << "FunctionPP1" << "Title" << list << "FunctionPP1"
                                           << QStringList{"check", "P.krv"} << 2;
}

void TstPageCaption::storedTitleRefused()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, box);
    QFETCH(QStringList, args);
    QFETCH(int, code);
    // The new project holds a screen and a function box, which take the names ScreenPP1 and
    // FunctionPP1.
    QCOMPARE(cli({"new", "P.krv", "screen", "function"}).code, 0);
    {
        TProfileFile f(m_dir->filePath(QStringLiteral("P.krv")));
        // The key must already exist, so the test overwrites a value the program really reads
        // instead of adding an unused one.
        QVERIFY(f.valueExists(section, key));
        f.writeString(section, key, value);
        f.commit();
    }
    // The out folder exists so export and bundle have a target; it must still be empty afterwards.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("out")));
    // Still opens, with a warning naming the box.
    const Result info = cli({"info", "P.krv"});
    QCOMPARE(info.code, 0);
    QVERIFY2(info.err.contains(QStringLiteral("warning")) && info.err.contains(box), qPrintable(info.err));

    const Result r = cli(args);
    QCOMPARE(r.code, code);
    QVERIFY2(r.err.contains(box), qPrintable(r.err));
    // Nothing reached out, the substitution did not create X, and the path did not create escaped
    // beside the project.
    QCOMPARE(QDir(m_dir->filePath(QStringLiteral("out"))).entryList(QDir::Files), QStringList());
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("X"))));
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("escaped"))));
}

QTEST_GUILESS_MAIN(TstPageCaption)
#include "tst_pagecaption.moc"
