#include "KrvError.h"
#include "PageWriter.h"
#include "ProjectEdit.h"
#include "TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class TstPageWriter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void unixFile_data();
    void unixFile();
    void pageTextUsesLf();
    void writePageFiles();
    void writePageFilesFailureNamesCaption();

private:
    QTemporaryDir m_dir;
};

void TstPageWriter::unixFile_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("a, empty, b") << QStringList{"a", "", "b"} << QByteArray("a\n\nb\n");
    QTest::newRow("empty source") << QStringList{} << QByteArray();
    QTest::newRow("characters unchanged")
        << QStringList{"\tx=\"\\033[0m\" '\x1b'"} << QByteArray("\tx=\"\\033[0m\" '\x1b'\n");
    QTest::newRow("8-bit text") << QStringList{QStringLiteral("zażółć")} << QByteArray("za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87\n");
}

void TstPageWriter::unixFile()
{
    QFETCH(QStringList, lines);
    QFETCH(QByteArray, bytes);
    const QString path = m_dir.filePath(QStringLiteral("u.sh"));
    int lastPosition = -1;
    int maximum = -1;
    PageWriter::SaveUnixFile(TMemoryLineBuffer(lines), path, [&](int pos, int max, const QString &) {
        QVERIFY(pos >= lastPosition);
        lastPosition = pos;
        maximum = max;
    });
    // Read with a check: an empty source still makes the file.
    QByteArray written;
    QVERIFY(TestFiles::readFile(path, &written));
    QCOMPARE(written, bytes);
    QCOMPARE(maximum, int(lines.size()));
    QCOMPARE(lastPosition, int(lines.size()));
}

void TstPageWriter::pageTextUsesLf()
{
    const QString path = m_dir.filePath(QStringLiteral("p.txt"));
    // LF: a CR at each line's end makes sh read "{" as "{\r", which is no command.
    PageWriter::SavePageText(TMemoryLineBuffer({"a", "", "b"}), path);
    QCOMPARE(TestFiles::readFile(path), QByteArray("a\n\nb\n"));
    try {
        PageWriter::SavePageText(TMemoryLineBuffer({"a"}), m_dir.filePath(QStringLiteral("none/p.txt")));
        QFAIL("saved into a missing folder");
    } catch (const TKrvError &e) {
        QCOMPARE(e.message(), QStringLiteral("ERROR. Cannot save to file: ") + m_dir.filePath(QStringLiteral("none/p.txt"))
                                 + QStringLiteral(" (No such file or directory)"));
    }
}

void TstPageWriter::writePageFiles()
{
    TKeyWords keys;
    TProject p;
    p.source().setLines({"#!/bin/sh", ". ./ScreenPP1"});
    p.pages()[1].caption = QStringLiteral("DEMO.krv.Source");
    ProjectEdit::CreateBox(p, TBoxKind::Screen, 0, 0, keys, true);
    ProjectEdit::CreateBox(p, TBoxKind::Function, 0, 0, keys, true);
    const QString dir = m_dir.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(dir));
    QStringList labels;
    PageWriter::WritePageFiles(p, dir, [&](int, int max, const QString &label) {
        QCOMPARE(max, 2);
        labels << label;
    });
    QCOMPARE(labels, (QStringList{"Project Form", "DEMO.krv.Source", "ScreenPP1"}));
    QCOMPARE(QDir(dir).entryList(QDir::Files), (QStringList{"DEMO.krv.Source", "ScreenPP1"}));
    QVERIFY(TestFiles::readFile(dir + QStringLiteral("/ScreenPP1")).startsWith("#!/bin/sh\n\nScreenPP1( )\n{\n\t:\n}\n"));
    QVERIFY(!TestFiles::readFile(dir + QStringLiteral("/DEMO.krv.Source")).contains('\r'));
}

void TstPageWriter::writePageFilesFailureNamesCaption()
{
    TProject p;
    const QString folder = m_dir.filePath(QStringLiteral("none"));
    try {
        PageWriter::WritePageFiles(p, folder);
        QFAIL("wrote into a missing folder");
    } catch (const TKrvError &e) {
        QCOMPARE(e.message(), QStringLiteral("ERROR. Cannot save to file: %1/Project Source (page SourceEdit into "
                                             "folder %1: No such file or directory)").arg(folder));
    }
    // A caption that leaves the folder is refused before anything is written.
    p.pages()[1].caption = QStringLiteral("no/such/folder/x");
    try {
        PageWriter::WritePageFiles(p, m_dir.path());
        QFAIL("a caption holding a slash was written");
    } catch (const TKrvError &e) {
        QCOMPARE(e.message(), QStringLiteral("ERROR. Cannot save to file: page SourceEdit into folder %1: its caption "
                                             "\"no/such/folder/x\" holds a \"/\"").arg(m_dir.path()));
    }
}

QTEST_GUILESS_MAIN(TstPageWriter)
#include "tst_pagewriter.moc"
