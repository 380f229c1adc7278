/*
 * Tests PageWriter's output of page text as files: lines joined by LF with a final LF, progress
 * reported through a callback, and every page written into a folder under its caption. It also
 * checks errors that name the file and, for folder writes, the page and folder. TMemoryLineBuffer
 * can hold its lines packed as the project file's bytes, with byte 01 after each line. PutLines
 * streams the packed and the line form as the same bytes, and compact packs lines again unless one
 * of them carries a tag.
 */
#include "ByteText.h"
#include "EditObject.h"
#include "KrvError.h"
#include "LineBuffer.h"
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
    void packedPagesGoOutAsTheirBytes_data();
    void packedPagesGoOutAsTheirBytes();
    void compactHoldsLinesAsBytesAgain();

private:
    // One temporary folder serves all test functions; each writes under its own file name.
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
    // Text outside ASCII is written as its UTF-8 bytes.
    QTest::newRow("8-bit text") << QStringList{QStringLiteral("zażółć")} << QByteArray("za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87\n");
}

void TstPageWriter::unixFile()
{
    QFETCH(QStringList, lines);
    QFETCH(QByteArray, bytes);
    const QString path = m_dir.filePath(QStringLiteral("u.sh"));
    int lastPosition = -1;
    int maximum = -1;
    // The callback gets position, maximum and a label; positions may never go backwards.
    PageWriter::SaveUnixFile(TMemoryLineBuffer(lines), path, [&](int pos, int max, const QString &) {
        QVERIFY(pos >= lastPosition);
        lastPosition = pos;
        maximum = max;
    });
    // Read with a check: an empty source still makes the file.
    QByteArray written;
    QVERIFY(TestFiles::readFile(path, &written));
    QCOMPARE(written, bytes);
    // The maximum is the line count and the last position reaches it: three lines report 3 of 3,
    // and an empty source still reports 0 of 0.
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
        // The error carries the full path and the system's reason in parentheses.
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
    // A screen box and a function box are added; only the screen gets a page file, as the file
    // list below shows.
    ProjectEdit::CreateBox(p, TBoxKind::Screen, 0, 0, keys, true);
    ProjectEdit::CreateBox(p, TBoxKind::Function, 0, 0, keys, true);
    const QString dir = m_dir.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(dir));
    QStringList labels;
    PageWriter::WritePageFiles(p, dir, [&](int, int max, const QString &label) {
        // Three labels are reported against a maximum of 2: "Project Form" comes first and writes
        // no file of its own.
        QCOMPARE(max, 2);
        labels << label;
    });
    QCOMPARE(labels, (QStringList{"Project Form", "DEMO.krv.Source", "ScreenPP1"}));
    QCOMPARE(QDir(dir).entryList(QDir::Files), (QStringList{"DEMO.krv.Source", "ScreenPP1"}));
    // A new screen page starts with the shebang, a blank line and a function named after the box
    // whose body is ":".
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
        // The first file tried is the project source, so the message names its path, page
        // SourceEdit and the folder.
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

namespace {

QByteArray collect(const TLineBuffer &buffer)
{
    QByteArray out;
    // Returning true lets PutLines go on; collect just joins the pieces so the whole output can be
    // compared.
    PageWriter::PutLines(buffer, [&out](QByteArrayView piece) {
        out += piece;
        return true;
    });
    return out;
}

} // namespace

// A page still held as the project file's bytes is written from those
// bytes, as it would be from its lines, also when they are a part of a
// larger text.
void TstPageWriter::packedPagesGoOutAsTheirBytes_data()
{
    QTest::addColumn<QByteArray>("packed"); // each line followed by byte 01
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("lines") << QByteArray("#!/bin/sh\x01\x01" "echo hi\x01") << QByteArray("#!/bin/sh\n\necho hi\n");
    QTest::newRow("no line") << QByteArray("") << QByteArray("");
    QTest::newRow("bytes that are not UTF-8") << QByteArray("caf\xe9\x01\xff\xfe\x01") << QByteArray("caf\xe9\n\xff\xfe\n");
    // Bytes after the last 01 form no line and are dropped, so "a 01 b" gives only "a".
    QTest::newRow("text after the last 01 is no line") << QByteArray("a\x01" "b") << QByteArray("a\n");
    QByteArray big, bigLines;
    // 40000 lines of about 60 bytes make well over two megabytes, so the output crosses the
    // borders between pieces.
    for (int i = 0; i < 40000; ++i) {
        const QByteArray line = "\tprintf '%s\\n' 'line " + QByteArray::number(i) + " of a page larger than a piece'";
        big += line + '\x01';
        bigLines += line + '\n';
    }
    QTest::newRow("more than a piece") << big << bigLines;
}

void TstPageWriter::packedPagesGoOutAsTheirBytes()
{
    QFETCH(QByteArray, packed);
    QFETCH(QByteArray, expected);
    // The packed bytes sit inside a larger file-like text, so setPackedLines must honour the start
    // offset, just past the first quote, and the length.
    const QByteArray text = "[SourceEditor3]\nItems=\"" + packed + "\"\n";
    TMemoryLineBuffer held;
    held.setPackedLines(text, text.indexOf('"') + 1, packed.size());
    QCOMPARE(held.heldPackedView().toByteArray(), packed);
    QCOMPARE(collect(held), expected);
    // The same text as lines.
    const TMemoryLineBuffer lines(TLineBuffer::unpackBytes(packed));
    // A buffer built from lines has no packed view, yet must stream the same bytes.
    QVERIFY(lines.heldPackedView().isNull());
    QCOMPARE(collect(lines), expected);
    // Asked for a line, the buffer holds lines from then on.
    if (held.count() > 0) {
        QCOMPARE(held.line(0), lines.line(0));
        QVERIFY(held.heldPackedView().isNull());
        QCOMPARE(collect(held), expected);
    }
}

void TstPageWriter::compactHoldsLinesAsBytesAgain()
{
    // A line holding QChar 0xDCE9 packs to the single byte E9 and unpacks to the same QString, so
    // bytes that are not UTF-8 survive compact.
    const QStringList lines{QStringLiteral("caf") + QChar(0xDCE9), QString(), QStringLiteral("echo \u00e9t\u00e9")};
    TMemoryLineBuffer buffer(lines);
    // The caret is set before compact to show it is kept through packing.
    buffer.setCaret(2, 3);
    buffer.compact();
    QCOMPARE(buffer.heldPackedView().toByteArray(), QByteArray("caf\xe9\x01\x01" "echo \xc3\xa9t\xc3\xa9\x01"));
    QCOMPARE(buffer.count(), 3);
    QCOMPARE(buffer.lines(), lines);
    QCOMPARE(buffer.caretLine(), 2);
    // A line with a tag stays a line: a window attached something to it.
    buffer.setTag(1, std::make_shared<TEditObject>(1, nullptr));
    buffer.compact();
    // One tagged line keeps the whole buffer as lines.
    QVERIFY(buffer.heldPackedView().isNull());
    QVERIFY(buffer.tag(1));
}

QTEST_GUILESS_MAIN(TstPageWriter)
#include "tst_pagewriter.moc"
