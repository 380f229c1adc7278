#include "AtomicFile.h"
#include "TestFiles.h"

#include <QDir>
#include <algorithm>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Every step of writing a file may fail (a full disk, an I/O error) or the
// program may be killed there: korvalen-cli runs with a preloaded library
// that makes the chosen step fail or kills it. The old file must stay byte
// for byte, the error must name the file and the reason, and nothing stray
// may stay beside it after the next save. Another program that changes the
// project file between a command's read and its rename is never overwritten,
// and Korvalen's own writers take turns on the file's lock.
class TstSaveFaults : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void failedStepKeepsOldFile_data();
    void failedStepKeepsOldFile();
    void exportIntoFullDiskLeavesNoEmptyFile();
    void killedSaveLeavesOldOrNewAndNoStray_data();
    void killedSaveLeavesOldOrNewAndNoStray();
    void changeBeforeTheRenameIsNotOverwritten_data();
    void changeBeforeTheRenameIsNotOverwritten();
    void newFileMadeMeanwhileIsNotReplaced();
    void writersTakeTurnsOnTheLock_data();
    void writersTakeTurnsOnTheLock();

private:
    struct Result {
        int code;
        bool crashed;
        QString err;
    };
    Result cli(const QStringList &args, const QString &fault = QString(), const QString &target = QStringLiteral("P.krv"));
    QStringList filesBeside(const QString &name) const;
    QTemporaryDir *m_dir = nullptr;
};

void TstSaveFaults::init()
{
    delete m_dir;
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    QCOMPARE(cli({"new", "P.krv", "screen", "function"}).code, 0);
    // One label, so that regen has code to write.
    const QString project = m_dir->filePath(QStringLiteral("P.krv"));
    QVERIFY(TestFiles::writeFile(project, TestFiles::readFile(project)
                                              + "[ScreenPP1Fields]\n1=mText1\n[ScreenPP1CountFields]\nCount=1\n"
                                                "[ScreenPP1mText1]\nLeft=50\nTop=18\nWidth=50\nHeight=18\nColor=clWhite\n"
                                                "Caption=Hello\nTextAttribute=\nFontName=Microsoft Sans Serif\n"
                                                "FontSize=10\nFontColor=clBlack\nClassName=TMText\nClassParent=TmPage\n"
                                                "NameParent=mPage1\nTag=0\nBeforePrint=\"\"\nAfterPrint=\"\"\n"
                                                "ExpandVariables=0\n"));
    QVERIFY(TestFiles::writeFile(m_dir->filePath("old.sh"), "old\n"));
    QVERIFY(TestFiles::writeFile(m_dir->filePath("menu.sh"), "dialog --msgbox 'Hello' 6 30\n"));
}

TstSaveFaults::Result TstSaveFaults::cli(const QStringList &args, const QString &fault, const QString &target)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KORVALEN_HOME"), m_dir->filePath(QStringLiteral("home")));
    if (!fault.isEmpty()) {
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(KRV_FAULT_LIBRARY));
        env.insert(QStringLiteral("KRV_FAULT"), fault);
        env.insert(QStringLiteral("KRV_FAULT_TARGET"), m_dir->filePath(target));
    }
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(m_dir->path());
    p.start(QStringLiteral(KORVALEN_CLI), args);
    if (!p.waitForFinished(30000))
        qFatal("korvalen-cli did not finish");
    return {p.exitCode(), p.exitStatus() == QProcess::CrashExit, QString::fromUtf8(p.readAllStandardError())};
}

QStringList TstSaveFaults::filesBeside(const QString &name) const
{
    return QDir(m_dir->path()).entryList({name + QStringLiteral("*")}, QDir::Files | QDir::Hidden);
}

void TstSaveFaults::failedStepKeepsOldFile_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason");
    const QString noSpace = QStringLiteral("No space left on device");
    const QString io = QStringLiteral("Input/output error");
    const QStringList add{"add", "P.krv", "function"};
    QTest::newRow("project: write") << add << "P.krv" << "write:1:ENOSPC" << noSpace;
    QTest::newRow("project: sync") << add << "P.krv" << "fdatasync:1:EIO" << io;
    QTest::newRow("project: close") << add << "P.krv" << "close:1:EDQUOT" << "Disk quota exceeded";
    QTest::newRow("project: rename") << add << "P.krv" << "rename:1:EIO" << io;
    QTest::newRow("regen") << QStringList{"regen", "P.krv", "ScreenPP1"} << "P.krv" << "write:1:ENOSPC" << noSpace;
    QTest::newRow("unix file") << QStringList{"unix", "P.krv", "old.sh"} << "old.sh" << "write:1:ENOSPC" << noSpace;
    QTest::newRow("bundle") << QStringList{"bundle", "P.krv", "old.sh"} << "old.sh" << "fdatasync:1:EIO" << io;
}

void TstSaveFaults::failedStepKeepsOldFile()
{
    QFETCH(QStringList, args);
    QFETCH(QString, target);
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    const QString path = m_dir->filePath(target);
    const QByteArray before = TestFiles::readFile(path);
    QVERIFY(!before.isEmpty());
    const Result r = cli(args, fault);
    QVERIFY(!r.crashed);
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(path) && r.err.contains(reason), qPrintable(r.err));
    QCOMPARE(TestFiles::readFile(path), before);
    QCOMPARE(filesBeside(target), QStringList{target});
}

void TstSaveFaults::exportIntoFullDiskLeavesNoEmptyFile()
{
    const QString out = m_dir->filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(out));
    // The first page file goes whole, the disk is full at the second.
    const Result r = cli({"export", "P.krv", "out"}, QStringLiteral("write:2:ENOSPC"));
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QStringLiteral("No space left on device")), qPrintable(r.err));
    const QStringList written = QDir(out).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(written.size(), 1);
    QVERIFY(r.err.contains(out + QLatin1Char('/')));
    QVERIFY(!r.err.contains(out + QLatin1Char('/') + written[0]));
    QVERIFY(QFileInfo(out + QLatin1Char('/') + written[0]).size() > 0);
}

void TstSaveFaults::killedSaveLeavesOldOrNewAndNoStray_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("while writing") << "write:1:KILL";
    QTest::newRow("before the sync") << "fdatasync:1:KILL";
    QTest::newRow("before the close") << "close:1:KILL";
    QTest::newRow("before the rename") << "rename:1:KILL";
}

void TstSaveFaults::killedSaveLeavesOldOrNewAndNoStray()
{
    QFETCH(QString, fault);
    const QString path = m_dir->filePath(QStringLiteral("P.krv"));
    const QByteArray before = TestFiles::readFile(path);
    const Result killed = cli({"add", "P.krv", "function"}, fault);
    QVERIFY(killed.crashed);
    QCOMPARE(TestFiles::readFile(path), before);
    // The next save clears what the killed one left.
    const Result next = cli({"add", "P.krv", "function"});
    QCOMPARE(next.code, 0);
    QCOMPARE(filesBeside(QStringLiteral("P.krv")), QStringList{"P.krv"});
    QVERIFY(TestFiles::readFile(path).contains("FunctionPP2"));
}

namespace {

// Every command that saves a project, with what its save adds to the file.
struct Command {
    const char *name;
    QStringList args;
    QByteArray effect;
};
const Command kCommands[] = {
    {"add", {"add", "P.krv", "function"}, "=FunctionPP2"},
    {"delete", {"delete", "P.krv", "ScreenPP1"}, "[ScreenPP1CountFields]\nCount=0"},
    {"regen", {"regen", "P.krv"}, "return 100"},
    {"import", {"import", "menu.sh", "P.krv"}, "[ScreenDialogPP1MsgDialog1]"},
};

const QByteArray kTheirs = "[Theirs]\nKey=1\n";

} // namespace

void TstSaveFaults::changeBeforeTheRenameIsNotOverwritten_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("change");
    // The other program changes the file once the new text is written,
    // after every check a command makes at its start.
    for (const char *change : {"APPEND", "REPLACE"}) {
        for (const Command &c : kCommands)
            QTest::addRow("%s, %s", c.name, change) << c.args << QString::fromLatin1(change);
    }
}

void TstSaveFaults::changeBeforeTheRenameIsNotOverwritten()
{
    QFETCH(QStringList, args);
    QFETCH(QString, change);
    const bool appended = change == QLatin1String("APPEND");
    const QString path = m_dir->filePath(QStringLiteral("P.krv"));
    const QByteArray theirs = appended ? TestFiles::readFile(path) + kTheirs : kTheirs;
    const Result r = cli(args, QStringLiteral("fdatasync:1:") + change);
    QVERIFY(!r.crashed);
    QCOMPARE(r.code, 1);
    QCOMPARE(r.err, path + QStringLiteral(" was changed on disk since it was read; nothing was written\n"));
    QCOMPARE(TestFiles::readFile(path), theirs);
    QCOMPARE(filesBeside(QStringLiteral("P.krv")), QStringList{"P.krv"});
}

// new refuses an existing file at its start; one that appears while it
// saves is not replaced either.
void TstSaveFaults::newFileMadeMeanwhileIsNotReplaced()
{
    const QString path = m_dir->filePath(QStringLiteral("N.krv"));
    const Result r = cli({"new", "N.krv", "screen"}, QStringLiteral("fdatasync:1:REPLACE"), QStringLiteral("N.krv"));
    QCOMPARE(r.code, 1);
    QCOMPARE(r.err, path + QStringLiteral(" was changed on disk since it was read; nothing was written\n"));
    QCOMPARE(TestFiles::readFile(path), kTheirs);
    QCOMPARE(filesBeside(QStringLiteral("N.krv")), QStringList{"N.krv"});
}

void TstSaveFaults::writersTakeTurnsOnTheLock_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("effect");
    for (const Command &c : kCommands)
        QTest::newRow(c.name) << c.args << c.effect;
}

// The test is the first writer: it holds the file's lock as a command does
// from its read, and renames its own version in while the command waits.
// The command then reads that version, so both changes are kept.
void TstSaveFaults::writersTakeTurnsOnTheLock()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, effect);
    const QString path = m_dir->filePath(QStringLiteral("P.krv"));
    TFileLock lock;
    QVERIFY(lock.acquire(path));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KORVALEN_HOME"), m_dir->filePath(QStringLiteral("home")));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(m_dir->path());
    p.start(QStringLiteral(KORVALEN_CLI), args);
    QVERIFY(p.waitForStarted());
    // Waiting on the lock: /proc/locks shows the command's flock as blocked ("->").
    const QByteArray waiting = " " + QByteArray::number(p.processId()) + " ";
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const QList<QByteArray> lines = TestFiles::readFile(QStringLiteral("/proc/locks")).split('\n');
            return std::any_of(lines.begin(), lines.end(), [&](const QByteArray &l) {
                return l.contains("->") && l.contains("FLOCK") && l.contains(waiting);
            });
        }(),
        30000);
    const QByteArray theirs = TestFiles::readFile(path) + kTheirs;
    QCOMPARE(AtomicFile::replace(path, theirs), QString());
    lock.release();
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    const QByteArray after = TestFiles::readFile(path);
    QVERIFY2(after.contains(kTheirs), after.right(200).constData());
    QVERIFY2(after.contains(effect), after.right(200).constData());
}

QTEST_GUILESS_MAIN(TstSaveFaults)
#include "tst_savefaults.moc"
