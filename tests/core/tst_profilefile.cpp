/*
 * Tests TProfileFile, which reads [section] headers and key=value lines and finds sections and
 * keys in any letter case. It writes changes back into the same text, so comments, unknown lines,
 * a key's spelling and CR LF endings stay as they were. Changes are held in memory until commit
 * writes the file; if the write fails, isModified stays set, and writing a value equal to the
 * stored one marks nothing modified. Reading happens in the constructor, which throws for a folder
 * or a file over 2 GB.
 */
#include "KrvError.h"
#include "ProfileFile.h"
#include "TestFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

// Profile file reading, in-place writing and atomic commits.
class TstProfileFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void reading_data();
    void reading();
    void writesInPlace_data();
    void writesInPlace();
    void longValuesComeBackWhole();
    void numbersAndFlags_data();
    void numbersAndFlags();
    void lineBreakInValueRefused();
    void failedCommitKeepsFile();
    void unreadableFileRaises();
    void nameWithoutFolderUsesAppDir();
    void unchangedFileIsNotRewritten();
    void namesMatchInAnySize_data();
    void namesMatchInAnySize();
    void largeFileRoundTrips();
    void hugeFileRefusedUnread();
    void cutLastLineNoticed_data();
    void cutLastLineNoticed();

private:
    QTemporaryDir m_dir;
    QString m_path;
};

void TstProfileFile::init()
{
    QVERIFY(m_dir.isValid());
    m_path = m_dir.filePath(QStringLiteral("t.ini"));
    // The folder is shared by all test functions, so the previous file is removed and each starts
    // without one.
    QFile::remove(m_path);
    // A file name given without a folder is placed in KORVALEN_HOME, as
    // nameWithoutFolderUsesAppDir checks.
    qputenv("KORVALEN_HOME", m_dir.path().toUtf8());
}

void TstProfileFile::reading_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "Key" << "Echo" << "echo -e";
    QTest::newRow("section any case") << "KEY" << "echo" << "echo -e";
    QTest::newRow("blanks around name and value") << "Spaced" << "Name" << "value";
    // Only the outer pair goes: the stored text "  a "b" " keeps its inner quotes and its blanks.
    QTest::newRow("one pair of quotes removed") << "Key" << "Quoted" << "  a \"b\" ";
    QTest::newRow("lone quote kept") << "Key" << "Half" << "\"x";
    QTest::newRow("equals in value") << "Key" << "Eq" << "a=b";
    // Twice and twice are one key when case is ignored, and the first line wins.
    QTest::newRow("first of two keys") << "Key" << "Twice" << "1";
    QTest::newRow("missing key") << "Key" << "Nope" << "<def>";
    QTest::newRow("missing section") << "Nope" << "Echo" << "<def>";
    // stray=1 comes before any header, so it belongs to no section, not even one asked for by an
    // empty name.
    QTest::newRow("key before any section is not found") << "" << "stray" << "<def>";
    // A line starting with ";" is a comment, so its text is never a key.
    QTest::newRow("comment is no key") << "Key" << ";c" << "<def>";
    QTest::newRow("empty value") << "Key" << "Empty" << "";
}

void TstProfileFile::reading()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QVERIFY(TestFiles::writeFile(m_path, "stray=1\n[Key]\nEcho=echo -e\n;c=comment\nQuoted=\"  a \"b\" \"\nHalf=\"x\nEq=a=b\n"
                                         "Twice=1\ntwice=2\nEmpty=\n  [ Spaced ]  \n  Name  =  value  \n"));
    const TProfileFile f(m_path);
    QCOMPARE(f.readString(section, key, QStringLiteral("<def>")), expected);
}

void TstProfileFile::writesInPlace_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("replace where it stands, keep the key's spelling")
        << QByteArray("; top\n[A]\nOne=1\nTwo=2\n") << "a" << "ONE" << "x"
        << QByteArray("; top\n[A]\nOne=x\nTwo=2\n");
    // The new key goes right after One=1, ahead of the blank line and comment that lead into [B].
    QTest::newRow("new key after the section's last key, before blank lines")
        << QByteArray("[A]\nOne=1\n\n; note\n[B]\nX=1\n") << "A" << "New" << "n"
        << QByteArray("[A]\nOne=1\nNew=n\n\n; note\n[B]\nX=1\n");
    QTest::newRow("new section at the end")
        << QByteArray("[A]\nOne=1\n") << "C" << "k" << "v" << QByteArray("[A]\nOne=1\n[C]\nk=v\n");
    // With no file, the text starts empty and commit creates it.
    QTest::newRow("new file") << QByteArray() << "S" << "k" << "" << QByteArray("[S]\nk=\n");
    // The line end is taken from the file, so an added line uses CR LF too.
    QTest::newRow("CR LF file keeps CR LF")
        << QByteArray("[A]\r\nOne=1\r\n") << "A" << "Two" << "2" << QByteArray("[A]\r\nOne=1\r\nTwo=2\r\n");
    QTest::newRow("unknown keys, comments and odd lines survive")
        << QByteArray("# hash\n[A]\nodd line\nK=1\n[Z]\nz=9\n") << "A" << "K" << "2"
        << QByteArray("# hash\n[A]\nodd line\nK=2\n[Z]\nz=9\n");
}

void TstProfileFile::writesInPlace()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);
    // An empty before means no file is written, to test a path that does not exist yet.
    if (!before.isEmpty())
        QVERIFY(TestFiles::writeFile(m_path, before));
    TProfileFile f(m_path);
    f.writeString(section, key, value);
    f.commit();
    QCOMPARE(TestFiles::readFile(m_path), after);
    // A new object reads the committed file, so the written text must parse back to the value.
    QCOMPARE(TProfileFile(m_path).readString(section, key, QStringLiteral("<def>")), value);
}

void TstProfileFile::longValuesComeBackWhole()
{
    // The value of 5003 characters must come back without being cut.
    const QString big = QString(5000, QLatin1Char('x')) + QStringLiteral("end");
    {
        TProfileFile f(m_path);
        f.writeString(QStringLiteral("S"), QStringLiteral("Big"), big);
        f.commit();
    }
    QCOMPARE(TProfileFile(m_path).readString(QStringLiteral("S"), QStringLiteral("Big"), QString()), big);
}

void TstProfileFile::numbersAndFlags_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("flag");
    QTest::newRow("one") << "1" << 1 << true;
    QTest::newRow("zero") << "0" << 0 << false;
    QTest::newRow("any other number is true") << "7" << 7 << true;
    QTest::newRow("negative") << "-3" << -3 << true;
    // Text that is not a number gives the default 42 for readInteger and the default true for
    // readBool.
    QTest::newRow("not a number: defaults") << "abc" << 42 << true;
    QTest::newRow("empty: defaults") << "" << 42 << true;
}

void TstProfileFile::numbersAndFlags()
{
    QFETCH(QString, text);
    QFETCH(int, number);
    QFETCH(bool, flag);
    // Nothing is committed; reads see the write held in memory.
    TProfileFile f(m_path);
    f.writeString(QStringLiteral("S"), QStringLiteral("K"), text);
    QCOMPARE(f.readInteger(QStringLiteral("S"), QStringLiteral("K"), 42), number);
    QCOMPARE(f.readBool(QStringLiteral("S"), QStringLiteral("K"), true), flag);
}

void TstProfileFile::lineBreakInValueRefused()
{
    TProfileFile f(m_path);
    // A line break would split the value over two lines of the file, so writeString throws and
    // stores nothing, as the check below confirms.
    QVERIFY_THROWS_EXCEPTION(TKrvError, f.writeString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("a\nb")));
    QVERIFY_THROWS_EXCEPTION(TKrvError, f.writeString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("a\rb")));
    QVERIFY(!f.valueExists(QStringLiteral("S"), QStringLiteral("K")));
}

void TstProfileFile::failedCommitKeepsFile()
{
    // A folder that does not exist cannot take the file, even for root.
    const QString path = m_dir.filePath(QStringLiteral("missing/x.ini"));
    TProfileFile g(path);
    g.writeString(QStringLiteral("A"), QStringLiteral("K"), QStringLiteral("v"));
    try {
        g.commit();
        QFAIL("commit into a missing folder succeeded");
    } catch (const TKrvError &e) {
        // The message carries the path and the system's reason.
        QCOMPARE(e.message(), QStringLiteral("Unable to write to %1 (No such file or directory)").arg(path));
    }
    // After a failed commit the change is still pending in memory.
    QVERIFY(g.isModified());
}

void TstProfileFile::unreadableFileRaises()
{
    // A folder in place of the file cannot be read as one.
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("dir.ini"))));
    // The constructor reads the file, so the error comes while the object is being made.
    QVERIFY_THROWS_EXCEPTION(TKrvError, TProfileFile(m_dir.filePath(QStringLiteral("dir.ini"))));
}

void TstProfileFile::nameWithoutFolderUsesAppDir()
{
    TProfileFile f(QStringLiteral("bare.ini"));
    // The bare name is placed in the folder set as KORVALEN_HOME by init.
    QCOMPARE(f.fileName(), m_dir.path() + QStringLiteral("/bare.ini"));
}

void TstProfileFile::unchangedFileIsNotRewritten()
{
    QVERIFY(TestFiles::writeFile(m_path, "[A]\nK=v\n"));
    const QDateTime before = QFileInfo(m_path).lastModified();
    // The wait lets a rewrite show as a later modification time.
    QTest::qWait(20);
    TProfileFile f(m_path);
    f.writeString(QStringLiteral("A"), QStringLiteral("K"), QStringLiteral("v"));
    QVERIFY(!f.isModified());
    f.commit();
    QCOMPARE(QFileInfo(m_path).lastModified(), before);
}

// Lookups change their way with the size of a section and the kind of a
// name (plain ASCII or not); the answers must not.
void TstProfileFile::namesMatchInAnySize_data()
{
    QTest::addColumn<int>("keys");
    QTest::newRow("small section") << 5;
    QTest::newRow("just past the scan") << 33;
    QTest::newRow("large section") << 400;
}

void TstProfileFile::namesMatchInAnySize()
{
    QFETCH(int, keys);
    QByteArray text = "[Big]\n";
    for (int i = 1; i <= keys; ++i)
        text += "Key" + QByteArray::number(i) + "=v" + QByteArray::number(i) + "\n";
    // The extra lines add a second key2, a key and a section outside ASCII, and a second section
    // whose name differs from [Big] only in case.
    text += "key2=second\n\xc3\x89t\xc3\xa9=accent\n[\xc3\x9c" "ber]\nA=1\n[big]\nKey1=other section\n";
    QVERIFY(TestFiles::writeFile(m_path, text));
    TProfileFile f(m_path);
    const QString big = QStringLiteral("bIG");
    QCOMPARE(f.readString(big, QStringLiteral("KEY%1").arg(keys), QString()), QStringLiteral("v%1").arg(keys));
    QCOMPARE(f.readString(big, QStringLiteral("kEy2"), QString()), QStringLiteral("v2")); // the first wins
    QCOMPARE(f.readString(big, QStringLiteral("\u00c9T\u00c9"), QString()), QStringLiteral("accent"));
    QCOMPARE(f.readString(QStringLiteral("\u00fcBER"), QStringLiteral("a"), QString()), QStringLiteral("1"));
    // A key one past the last numbered key is absent and gives the default.
    QCOMPARE(f.readString(big, QStringLiteral("Key%1").arg(keys + 1), QStringLiteral("<def>")), QStringLiteral("<def>"));
    // keys lists the first matching section only, duplicates included: N numbered keys plus key2
    // plus the accented key give N+2, and [big]'s Key1 is not counted.
    QCOMPARE(f.keys(big).size(), keys + 2);

    // New keys, enough to cross from a scan to slots; each readable at once.
    for (int i = keys + 1; i <= keys + 40; ++i) {
        f.writeString(QStringLiteral("BIG"), QStringLiteral("New%1").arg(i), QStringLiteral("n%1").arg(i));
        QCOMPARE(f.readString(big, QStringLiteral("new%1").arg(i), QString()), QStringLiteral("n%1").arg(i));
    }
    // Only the first [Big] changes; Key1 under [big] keeps its value, as the written text shows.
    f.writeString(big, QStringLiteral("KEY1"), QStringLiteral("changed"));
    f.writeString(QStringLiteral("Fresh"), QStringLiteral("K"), QStringLiteral("x"));
    f.commit();
    const TProfileFile again(m_path);
    QCOMPARE(again.readString(big, QStringLiteral("key1"), QString()), QStringLiteral("changed"));
    QCOMPARE(again.readString(big, QStringLiteral("new%1").arg(keys + 40), QString()), QStringLiteral("n%1").arg(keys + 40));
    QCOMPARE(again.readString(QStringLiteral("FRESH"), QStringLiteral("k"), QString()), QStringLiteral("x"));
    const QByteArray written = TestFiles::readFile(m_path);
    QVERIFY(written.startsWith("[Big]\nKey1=changed\n"));
    // New keys follow the section's last key, after the accented one.
    QVERIFY(written.contains("\xc3\x89t\xc3\xa9=accent\nNew" + QByteArray::number(keys + 1) + "=n"));
    QVERIFY(written.contains("[big]\nKey1=other section\n[Fresh]\nK=x\n"));
}

// More than a megabyte goes to disk in pieces; the file comes back whole.
void TstProfileFile::largeFileRoundTrips()
{
    QByteArray text;
    for (int s = 0; s < 3000; ++s) {
        text += "[Sec" + QByteArray::number(s) + "]\r\n";
        for (int k = 0; k < 40; ++k)
            text += "K" + QByteArray::number(k) + "= value " + QByteArray::number(s * 40 + k) + " \t\r\n";
        text += "; note\r\n\r\n";
    }
    QVERIFY(text.size() > 2 * (1 << 20));
    QVERIFY(TestFiles::writeFile(m_path, text));
    TProfileFile f(m_path);
    QCOMPARE(f.toBytes(), text);
    // commit(true) rewrites the file with nothing changed, and the bytes match exactly.
    f.commit(true);
    QCOMPARE(TestFiles::readFile(m_path), text);
    // The lower-case section and key find Sec2999 and K39; only that line changes, with the key's
    // spelling and CR LF kept.
    f.writeString(QStringLiteral("sec2999"), QStringLiteral("k39"), QStringLiteral("last"));
    f.commit();
    QByteArray changed = text;
    changed.replace("K39= value 119999 \t\r\n", "K39=last\r\n");
    QCOMPARE(TestFiles::readFile(m_path), changed);
}

// A file of 3 GB (sparse: it takes no disk) is refused by its size, and
// none of it is read: the process never grows near that size.
void TstProfileFile::hugeFileRefusedUnread()
{
    const QString huge = m_dir.filePath(QStringLiteral("huge.krv"));
    {
        QFile f(huge);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 3 shifted left by 30 is 3 GB; resize makes it without writing data.
        QVERIFY(f.resize(qint64(3) << 30));
    }
    QString message;
    try {
        TProfileFile f(huge);
    } catch (const TKrvError &e) {
        message = e.message();
    }
    // The file is removed before the checks, so a failing check does not leave it behind.
    QFile::remove(huge);
    QCOMPARE(message, QStringLiteral("Unable to read from %1 (the file is larger than 2 GB)").arg(huge));
    rusage usage{};
    QCOMPARE(getrusage(RUSAGE_SELF, &usage), 0);
    // 512 * 1024 KB is 512 MB, far below the 3 GB a full read would need.
    QVERIFY2(usage.ru_maxrss < 512 * 1024, qPrintable(QString::number(usage.ru_maxrss))); // in KB
}

void TstProfileFile::cutLastLineNoticed_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("last");
    QTest::addColumn<bool>("whole");
    QTest::newRow("ends with a line end") << QByteArray("[A]\nk=1\n[B]\nk=2\n") << "B" << true;
    QTest::newRow("CR LF") << QByteArray("[A]\r\nk=1\r\n") << "A" << true;
    QTest::newRow("cut inside a value") << QByteArray("[A]\nk=1\n[B]\nk=2") << "B" << false;
    // A header cut before its "]" is no section, so the last section stays A.
    QTest::newRow("cut inside a header") << QByteArray("[A]\nk=1\n[B") << "A" << false;
    // An empty file has no section and counts as ending with a line end.
    QTest::newRow("empty") << QByteArray() << "" << true;
}
void TstProfileFile::cutLastLineNoticed()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, last);
    QFETCH(bool, whole);
    QVERIFY(TestFiles::writeFile(m_path, text));
    TProfileFile f(m_path);
    QCOMPARE(f.lastSection(), last);
    QCOMPARE(f.endsWithLineEnd(), whole);
    // Written again, the file ends with a line end.
    f.commit(true);
    QVERIFY(f.endsWithLineEnd());
    // An empty text may be written as nothing, so only a non-empty file is checked for a final LF.
    QVERIFY(text.isEmpty() || TestFiles::readFile(m_path).endsWith('\n'));
}

QTEST_GUILESS_MAIN(TstProfileFile)
#include "tst_profilefile.moc"
