/*
 * Checks the settings layer against a settings file inside a temporary directory. Before every
 * test, init points KORVALEN_HOME at that directory and deletes the settings file, so each test
 * writes exactly the file it needs. The cases cover defaults from an empty file and fallbacks for
 * entries that cannot be read. They also cover parsing of editor colour entries and their
 * write-then-load round trip, readers that consult the file on each call, and the completion list
 * file with its error on a path that cannot be written.
 */
#include "AppPaths.h"
#include "KrvError.h"
#include "ProfileFile.h"
#include "Settings.h"
#include "TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TstSettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void defaultsWithEmptyFile();
    void readsStoredValues();
    void editorColorParse_data();
    void editorColorParse();
    void editorColorWriteAndLoad();
    void atTheMomentReaders();
    void completionList();

private:
    // One directory serves the whole run; init removes only the settings file, so other files such
    // as the completion list stay between tests.
    QTemporaryDir m_dir;
};

void TstSettings::init()
{
    QVERIFY(m_dir.isValid());
    qputenv("KORVALEN_HOME", m_dir.path().toUtf8());
    // With the file removed, a test that writes nothing starts with no settings file at all.
    QFile::remove(AppPaths::settingsFile());
}

void TstSettings::defaultsWithEmptyFile()
{
    QVERIFY(TestFiles::writeFile(AppPaths::settingsFile(), ""));
    TSettings s;
    // A value the load must overwrite: even an empty file resets mainTop to its default 0, so
    // defaults are assigned, not merely left in place.
    s.mainTop = 99;
    Settings::LoadStartupSettings(s);
    QCOMPARE(s.mainTop, 0);
    QCOMPARE(s.mainLeft, 0);
    QCOMPARE(s.mainWidth, 600);
    QCOMPARE(s.mainHeight, 400);
    QCOMPARE(s.keys.echo, QStringLiteral("printf '%b\\n'"));
    QCOMPARE(s.keys.read, QStringLiteral("read"));
    QCOMPARE(s.keys.line, QStringLiteral("\\c"));
    QCOMPARE(s.keys.endLine, QStringLiteral(":"));
    QCOMPARE(s.keys.shell, QStringLiteral("#!/bin/sh"));
    // Only the lengths of the two comment defaults are fixed here, 57 characters each.
    QCOMPARE(s.keys.comment2.size(), 57);
    QCOMPARE(s.keys.comment3.size(), 57);
    QCOMPARE(s.keys.dot, QStringLiteral(". "));
    QCOMPARE(s.ftpUser, QStringLiteral("anonymus"));
    QCOMPARE(s.ftpRemoteDirectory, QStringLiteral("/"));
    QCOMPARE(s.shellProgram, QStringLiteral("sh"));
    QVERIFY(s.links);
    QCOMPARE(s.editor.fontSize, 10);
    QCOMPARE(s.editor.gutterWidth, 15);
    QCOMPARE(s.columnWidth, 10);
    QCOMPARE(s.rowHeight, 18);
    // Reading never creates the file.
    QVERIFY(QFile::exists(AppPaths::settingsFile()));
    // Still zero bytes after the load, so reading wrote nothing back to the empty file.
    QCOMPARE(QFile(AppPaths::settingsFile()).size(), 0);
}

void TstSettings::readsStoredValues()
{
    // Mixed entries: Left=-3 shows negatives are kept, Width=abc falls back to 600,
    // DontShowScroll=5 counts as true and Color is given by name.
    QVERIFY(TestFiles::writeFile(AppPaths::settingsFile(),
                                 "[MainWin]\nTop=12\nLeft=-3\nWidth=abc\n[Key]\nEcho=echo -e\nEndLine=;\n"
                                 "[Options]\nLinks=0\nDontShowScroll=5\nColor=clBlue\nFontSize=14\n"
                                 "[RunShell]\nProgram=/bin/bash\n"));
    TSettings s;
    Settings::LoadStartupSettings(s);
    QCOMPARE(s.mainTop, 12);
    QCOMPARE(s.mainLeft, -3);
    QCOMPARE(s.mainWidth, 600); // not a number: the default
    QCOMPARE(s.keys.echo, QStringLiteral("echo -e"));
    QCOMPARE(s.keys.endLine, QStringLiteral(";"));
    QVERIFY(!s.links);
    QVERIFY(s.editor.dontShowScroll); // any number other than 0
    QCOMPARE(s.editor.color, Colors::clBlue);
    QCOMPARE(s.editor.fontSize, 14);
    QCOMPARE(s.shellProgram, QStringLiteral("/bin/bash"));
}

// Each row gives an entry, the default colour and the expected foreground, background and three
// style flags; the first row shows the third to fifth numbers are bold, italic and underline, "1,
// 0, 1".
void TstSettings::editorColorParse_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("def");
    QTest::addColumn<int>("fg");
    QTest::addColumn<int>("bg");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("underline");
    QTest::newRow("red on white, bold, underlined")
        << "255, 16777215, 1, 0, 1, 1" << 0 << 255 << 16777215 << true << false << true;
    // An empty entry takes the default for both colours and leaves every flag false.
    QTest::newRow("absent: default colour both ways") << "" << 16777215 << 16777215 << 16777215 << false
                                                      << false << false;
    QTest::newRow("signed system colour") << "-16777201, 0, 0, 1, 0, 0" << 0 << -16777201 << 0 << false
                                          << true << false;
    // "10, 20," still yields both colours, with no flag set.
    QTest::newRow("short entry keeps what it has") << "10, 20," << 0 << 10 << 20 << false << false << false;
    // Numbers that cannot be read leave both colours at the default 7.
    QTest::newRow("garbage keeps the default") << "red, blue, x, y, z, w" << 7 << 7 << 7 << false << false
                                               << false;
}

void TstSettings::editorColorParse()
{
    QFETCH(QString, entry);
    QFETCH(int, def);
    QFETCH(int, fg);
    QFETCH(int, bg);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(bool, underline);
    const TSyntaxAttr a = Settings::ParseEditorColor(entry, def);
    QCOMPARE(a.foreground, fg);
    QCOMPARE(a.background, bg);
    QCOMPARE(a.bold, bold);
    QCOMPARE(a.italic, italic);
    QCOMPARE(a.underline, underline);
}

void TstSettings::editorColorWriteAndLoad()
{
    // Nine distinct attributes: attribute i has foreground i*1000, background -i, and bold, italic
    // and underline when i is divisible by 2, 3 and 4; attribute 0 has all three set, giving the
    // "0, 0, 1, 1, 1, 1" checked below.
    std::array<TSyntaxAttr, 9> attrs;
    for (int i = 0; i < 9; ++i)
        attrs[i] = TSyntaxAttr{i * 1000, -i, i % 2 == 0, i % 3 == 0, i % 4 == 0};
    {
        // The writer lives only inside this block and commits before the const reader below opens
        // the same path.
        TProfileFile f(AppPaths::settingsFile());
        Settings::SaveEditorColours(f, attrs);
        f.commit();
    }
    const TProfileFile f(AppPaths::settingsFile());
    // All nine keys appear in this order, with CommentAttri holding attribute 0.
    QCOMPARE(f.keys(QStringLiteral("EditorColor")),
             (QStringList{"CommentAttri", "IdentifierAttri", "KeyAttri", "NumberAttri", "SpaceAttri",
                          "StringAttri", "SymbolAttri", "SecondKeyAttri", "VarAttri"}));
    // Underline repeats in the sixth number.
    QCOMPARE(f.readString(QStringLiteral("EditorColor"), QStringLiteral("CommentAttri"), QString()),
             QStringLiteral("0, 0, 1, 1, 1, 1"));
    // Loading the section back gives the same nine attributes.
    QCOMPARE(Settings::LoadEditorColours(f), attrs);
}

void TstSettings::atTheMomentReaders()
{
    // These readers take single values from the file at the time of the call; an empty file gives
    // Links true and the shell program "sh".
    QVERIFY(TestFiles::writeFile(AppPaths::settingsFile(), ""));
    QVERIFY(Settings::readLinks());
    QCOMPARE(Settings::readShellProgram(), QStringLiteral("sh"));
    // The rewritten file is seen by the next call without any load step.
    QVERIFY(TestFiles::writeFile(AppPaths::settingsFile(), "[Options]\nLinks=0\n[Telnet]\nTelnetProg=xterm\n"));
    QVERIFY(!Settings::readLinks());
    QCOMPARE(Settings::readTelnetProgram(), QStringLiteral("xterm"));
}

void TstSettings::completionList()
{
    const QString path = m_dir.filePath(QStringLiteral("COMPLETION.txt"));
    // A missing file loads as an empty list.
    QCOMPARE(Settings::LoadCompletionList(path), QStringList());
    // The empty third entry survives the round trip as an empty line.
    Settings::SaveCompletionList(path, {QStringLiteral("dialog"), QStringLiteral("echo"), QString()});
    QCOMPARE(Settings::LoadCompletionList(path), (QStringList{"dialog", "echo", ""}));
    // Saving into a directory that does not exist throws TKrvError.
    QVERIFY_THROWS_EXCEPTION(TKrvError, Settings::SaveCompletionList(m_dir.filePath(QStringLiteral("no/such/x")), {}));
}

QTEST_GUILESS_MAIN(TstSettings)
#include "tst_settings.moc"
