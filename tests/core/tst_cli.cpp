/*
 * Runs the command-line program as a separate process and checks its exit codes, its standard
 * output and error text, and the files it leaves behind. Every call goes through cli(), which
 * passes the arguments to CliRunner with a fresh temporary folder as the working directory and a
 * "home" folder inside it. Some tests go further and run the exported or bundled scripts under
 * dash or bash. Those scripts are first parsed with -n and, for the export, passed through
 * ShellCheck. They are then run for real by a driver script that calls each function the project
 * defines. The data-driven slots pair a _data method that fills the table with a slot that reads
 * one row through QFETCH.
 */
#include "CliRunner.h"
#include "ProfileFile.h"
#include "ShellRunner.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// korvalen-cli end to end, and the exported scripts run by real shells.
class TstCli : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void newMatchesWorkedExample();
    void exportedProjectRuns_data();
    void exportedProjectRuns();
    void addDeleteInfo();
    void unixFile();
    void bundle_data();
    void bundle();
    void errors_data();
    void errors();
    void help();
    void onlyRegularFiles_data();
    void onlyRegularFiles();
    void exportChecksCaptionsFirst_data();
    void exportChecksCaptionsFirst();
    void unwritableTargets();
    void pathNotUtf8IsRefused();
    void settingsNotReadableWarn_data();
    void settingsNotReadableWarn();

private:
    using Result = CliRunner::TRun;
    Result cli(const QStringList &args);
    // Replaced by init before every test function and every data row; all relative names given to
    // the CLI resolve against this folder.
    QTemporaryDir *m_dir = nullptr;
};

void TstCli::init()
{
    // Deleting the previous folder removes everything the last row left behind, so each row starts
    // empty; on the first call the pointer is null and the delete does nothing.
    delete m_dir;
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
}

TstCli::Result TstCli::cli(const QStringList &args)
{
    // The home folder is only a path here; settingsNotReadableWarn is the one test that creates it
    // and puts settings files into it.
    return CliRunner::run(QStringLiteral(KORVALEN_CLI), args, m_dir->path(), m_dir->filePath(QStringLiteral("home")),
                          30000);
}

void TstCli::newMatchesWorkedExample()
{
    // Each created box's name is printed on its own line, in the order the kinds were given, and
    // the written project must match the stored expected file byte for byte.
    const Result r = cli({QStringLiteral("new"), QStringLiteral("DEMO.krv"), QStringLiteral("screen"),
                          QStringLiteral("function")});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QStringLiteral("ScreenPP1\nFunctionPP1\n"));
    QByteArray made, expected;
    QVERIFY(TestFiles::readFile(m_dir->filePath(QStringLiteral("DEMO.krv")), &made));
    QVERIFY(TestFiles::readFile(QStringLiteral(KORVALEN_TEST_DATA "/demo_expected.krv"), &expected));
    QCOMPARE(made, expected);
}

void TstCli::exportedProjectRuns_data()
{
    QTest::addColumn<QString>("shell");
    QTest::addColumn<QString>("deleted"); // a box deleted before the export
    // An empty name means nothing is deleted; the later removeAll calls then remove nothing,
    // because no listed name is empty.
    QTest::newRow("dash") << "dash" << "";
    QTest::newRow("bash") << "bash" << "";
    // This is split on spaces below into the program "bash" and the extra word "--posix", which
    // goes before -n or the script name.
    QTest::newRow("bash --posix") << "bash --posix" << "";
    // Its page's file is gone, and so must its include line be.
    QTest::newRow("dash, a dialog screen deleted") << "dash" << "ScreenDialogPP1";
    QTest::newRow("bash, a screen deleted") << "bash" << "ScreenPP1";
}

void TstCli::exportedProjectRuns()
{
    QFETCH(QString, shell);
    QFETCH(QString, deleted);
    // Two "function" kinds give FunctionPP1 and FunctionPP2, and "dialog" gives ScreenDialogPP1,
    // matching the function list below.
    QCOMPARE(cli({"new", "DEMO.krv", "screen", "dialog", "function", "function"}).code, 0);
    if (!deleted.isEmpty())
        QCOMPARE(cli({"delete", "DEMO.krv", deleted}).code, 0);
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("out")));
    QCOMPARE(cli({"export", "DEMO.krv", "out"}).code, 0);
    const QString out = m_dir->filePath(QStringLiteral("out"));
    // Only the Source file and one file per screen page are expected; function boxes get no file.
    // The names are listed in the name order that entryList uses by default.
    QStringList files{"DEMO.krv.Source", "ScreenDialogPP1", "ScreenPP1"};
    QStringList functions{"ScreenPP1", "ScreenDialogPP1", "FunctionPP1", "FunctionPP2"};
    files.removeAll(deleted);
    functions.removeAll(deleted);
    // For example, deleting ScreenPP1 leaves exactly DEMO.krv.Source and ScreenDialogPP1, so the
    // deleted page's file must not be written.
    QCOMPARE(QDir(out).entryList(QDir::Files), files);
    // Source the project, then call every function it defines.
    QVERIFY(TestFiles::writeLines(out + QStringLiteral("/driver.sh"),
                                  QStringList{". ./DEMO.krv.Source"} + functions + QStringList{"echo done"}));
    // The first word becomes the program and any remaining words are passed before every script
    // argument.
    QStringList words = shell.split(QLatin1Char(' '));
    const QString program = words.takeFirst();
    for (const QString &file : files) {
        QProcess syntax;
        syntax.setWorkingDirectory(out);
        // With -n the shell only parses the file, so a syntax error fails here with the shell's
        // own message even if no function would reach that line.
        syntax.start(program, words + QStringList{QStringLiteral("-n"), file});
        QVERIFY(syntax.waitForFinished(10000));
        QVERIFY2(syntax.exitCode() == 0, syntax.readAllStandardError().constData());
        // And ShellCheck, with the include lines followed.
        QStringList lines = QString::fromUtf8(TestFiles::readFile(out + QLatin1Char('/') + file)).split('\n');
        // Splitting on a trailing newline leaves an empty string at the end; removeLast drops that
        // last element before ShellCheck gets the lines.
        lines.removeLast();
        QString report;
        // The output folder is passed so that ShellCheck can follow the ". ./page" include lines
        // to the sibling files.
        QVERIFY2(TShellRunner::shellCheckClean(lines, &report, out), qPrintable(file + ": " + report));
    }
    QProcess run;
    run.setWorkingDirectory(out);
    run.start(program, words + QStringList{QStringLiteral("driver.sh")});
    QVERIFY(run.waitForFinished(10000));
    // Standard error is compared first, so that a failing function shows its message. Output must
    // be exactly "done", which means no function printed anything and every call returned.
    QCOMPARE(QString::fromUtf8(run.readAllStandardError()), QString());
    QCOMPARE(run.exitCode(), 0);
    QCOMPARE(run.readAllStandardOutput(), QByteArray("done\n"));
}

void TstCli::addDeleteInfo()
{
    QCOMPARE(cli({"new", "P.krv"}).code, 0);
    Result r = cli({"add", "P.krv", "screen", "--title", "Menu"});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QStringLiteral("ScreenPP1\n"));
    QCOMPARE(cli({"add", "P.krv", "function"}).out, QStringLiteral("FunctionPP1\n"));
    r = cli({"info", "P.krv"});
    QCOMPARE(r.code, 0);
    // Page lines hold the page name, the quoted caption, the editor name and a line count; box
    // lines hold the name, the type, the caption and the link name.
    QVERIFY2(r.out.contains(QStringLiteral("ScreenPP1Tab\t\"Menu\"\tSourceEditor3\t6 lines")), qPrintable(r.out));
    QVERIFY(r.out.contains(QStringLiteral("ScreenPP1\tTScreenPP\t\"Menu\"\tScreenPP1_Ln")));
    // The main box has no link, shown as "-".
    QVERIFY(r.out.contains(QStringLiteral("__MainTable\tTMTableBox\t\"Main Function\"\t-")));
    QCOMPARE(cli({"delete", "P.krv", "FunctionPP1"}).code, 0);
    QCOMPARE(cli({"delete", "P.krv", "ScreenPP1"}).code, 0);
    r = cli({"info", "P.krv"});
    QVERIFY(!r.out.contains(QStringLiteral("FunctionPP1")));
    QVERIFY(!r.out.contains(QStringLiteral("ScreenPP1Tab")));
    QVERIFY(r.out.contains(QStringLiteral("SourceEditor\t12 lines"))); // 8 + include + 9 - 5 - include
    // After both deletes, the freed name ScreenPP1 is handed out again.
    QCOMPARE(cli({"add", "P.krv", "screen"}).out, QStringLiteral("ScreenPP1\n"));
}

void TstCli::unixFile()
{
    QCOMPARE(cli({"new", "U.krv"}).code, 0);
    QCOMPARE(cli({"unix", "U.krv", "u.sh"}).code, 0);
    QByteArray data;
    QVERIFY(TestFiles::readFile(m_dir->filePath(QStringLiteral("u.sh")), &data));
    // The file must start with a shebang line and two blank lines, end with the end-of-script
    // marker, and contain no carriage returns.
    QVERIFY(data.startsWith("#!/bin/sh\n\n\n#---"));
    QVERIFY(data.endsWith("#---End of script---------------------------------------#\n"));
    QVERIFY(!data.contains('\r'));
}

void TstCli::bundle_data()
{
    QTest::addColumn<QString>("shell");
    QTest::newRow("dash") << "dash";
    QTest::newRow("bash") << "bash";
}

void TstCli::bundle()
{
    QFETCH(QString, shell);
    // Same as the export test, but all pages go into one file.
    QCOMPARE(cli({"new", "B.krv", "screen", "dialog", "function"}).code, 0);
    QCOMPARE(cli({"bundle", "B.krv", "one.sh"}).code, 0);
    QByteArray data;
    QVERIFY(TestFiles::readFile(m_dir->filePath(QStringLiteral("one.sh")), &data));
    QVERIFY(!data.contains('\r'));
    // The bundle must hold the screen pages inline, so none of the include lines that the export
    // writes may appear.
    for (const char *include : {". ./ScreenPP1\n", ". ./ScreenDialogPP1\n"})
        QVERIFY2(!data.contains(include), include);
    // The one file is enough, in a folder of its own.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("alone")));
    const QString alone = m_dir->filePath(QStringLiteral("alone"));
    // Moving the file into an empty folder proves it needs no sibling page files.
    QVERIFY(QFile::rename(m_dir->filePath(QStringLiteral("one.sh")), alone + QStringLiteral("/one.sh")));
    QVERIFY(TestFiles::writeLines(alone + QStringLiteral("/driver.sh"),
                                  {". ./one.sh", "ScreenPP1", "ScreenDialogPP1", "FunctionPP1", "echo done"}));
    QProcess syntax;
    syntax.setWorkingDirectory(alone);
    // Unlike exportedProjectRuns, the shell here is always one word, passed as the program with no
    // extra words.
    syntax.start(shell, {QStringLiteral("-n"), QStringLiteral("one.sh")});
    QVERIFY(syntax.waitForFinished(10000));
    QVERIFY2(syntax.exitCode() == 0, syntax.readAllStandardError().constData());
    QProcess run;
    run.setWorkingDirectory(alone);
    run.start(shell, {QStringLiteral("driver.sh")});
    QVERIFY(run.waitForFinished(10000));
    QCOMPARE(QString::fromUtf8(run.readAllStandardError()), QString());
    QCOMPARE(run.readAllStandardOutput(), QByteArray("done\n"));
}

void TstCli::errors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    // Each row runs after E.krv was created, so "new E.krv" meets an existing file. Code 1 is a
    // failure while doing the command, and code 2 is a usage error. The message only has to be
    // contained in standard error, which is why rows naming a path end at ": ".
    QTest::newRow("existing file") << QStringList{"new", "E.krv"} << 1 << "ERROR: The file already exists: ";
    QTest::newRow("main box") << QStringList{"delete", "E.krv", "__MainTable"} << 1
                              << "Can not delete Main Function !";
    QTest::newRow("unknown box") << QStringList{"delete", "E.krv", "Nope"} << 1 << "Nope";
    QTest::newRow("missing project") << QStringList{"info", "missing.krv"} << 1
                                     << "ERROR: Cannot load from file: ";
    // The unknown word itself must be quoted back in the error.
    QTest::newRow("unknown kind") << QStringList{"add", "E.krv", "window"} << 2 << "window";
    QTest::newRow("unknown command") << QStringList{"fly"} << 2 << "unknown command";
    QTest::newRow("missing argument") << QStringList{"export", "E.krv"} << 2 << "Usage: korvalen-cli export";
    QTest::newRow("export into a missing folder") << QStringList{"export", "E.krv", "nowhere"} << 1
                                                  << "ERROR: No such folder: ";
    // The relative folder "no/dir" does not exist under the temporary folder, so the file cannot
    // be created.
    QTest::newRow("unwritable unix file") << QStringList{"unix", "E.krv", "no/dir/x"} << 1
                                          << "ERROR. Cannot save to file: ";
    QTest::newRow("unwritable bundle") << QStringList{"bundle", "E.krv", "no/dir/x"} << 1
                                       << "ERROR. Cannot save to file: ";
    QTest::newRow("bundle without a file") << QStringList{"bundle", "E.krv"} << 2 << "Usage: korvalen-cli bundle";
}

void TstCli::errors()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, message);
    // Every row gets its own fresh E.krv, and its bytes are kept to prove that the failing command
    // leaves it untouched.
    QCOMPARE(cli({"new", "E.krv"}).code, 0);
    const QString project = m_dir->filePath(QStringLiteral("E.krv"));
    QByteArray before;
    QVERIFY(TestFiles::readFile(project, &before));
    const Result r = cli(args);
    QCOMPARE(r.code, code);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QByteArray after;
    QVERIFY(TestFiles::readFile(project, &after));
    // No failure may rewrite the project, not even partly.
    QCOMPARE(after, before);
}

void TstCli::onlyRegularFiles_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("code");
    const QString fifo = QStringLiteral("it is a FIFO, not a regular file");
    // Every row expects the error to name the offending path, checked in absolute form below.
    QTest::newRow("info of a FIFO") << QStringList{"info", "fifo"} << fifo << 1;
    QTest::newRow("regen of a FIFO") << QStringList{"regen", "fifo"} << fifo << 1;
    QTest::newRow("preview of a FIFO") << QStringList{"preview", "fifo", "ScreenPP1"} << fifo << 1;
    QTest::newRow("check of a FIFO") << QStringList{"check", "fifo"} << fifo << 2; // could not run
    QTest::newRow("info of a device") << QStringList{"info", "/dev/zero"} << "it is a device, not a regular file" << 1;
    QTest::newRow("info of a folder") << QStringList{"info", "dir"} << "it is a folder, not a file" << 1;
    QTest::newRow("unix file onto a FIFO") << QStringList{"unix", "E.krv", "fifo"} << fifo << 1;
}

// Refused at once, naming the path: a FIFO would block the read, a device
// would never end.
void TstCli::onlyRegularFiles()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    QFETCH(int, code);
    QCOMPARE(cli({"new", "E.krv", "screen"}).code, 0);
    // mkfifo creates a named pipe that only the owner can read and write; it returns 0 on success.
    QCOMPARE(mkfifo(QFile::encodeName(m_dir->filePath(QStringLiteral("fifo"))).constData(), 0600), 0);
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("dir")));
    const Result r = cli(args);
    QCOMPARE(r.code, code);
    // The path under test is argument 1, except for unix, where it is the target file at index 2.
    const QString path = args[args[0] == QLatin1String("unix") ? 2 : 1];
    // Relative paths are expected joined to the temporary folder, so the message must name the
    // full path; /dev/zero is already absolute and is expected as given.
    QVERIFY2(r.err.contains(path.startsWith(QLatin1Char('/')) ? path : m_dir->filePath(path)), qPrintable(r.err));
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
}

void TstCli::help()
{
    const Result r = cli({QStringLiteral("--help")});
    QCOMPARE(r.code, 0);
    // Each command's usage line must appear in the help text, with bundle showing both of its
    // operands.
    for (const char *c : {"new PROJECT", "add PROJECT", "delete PROJECT", "info PROJECT", "export PROJECT",
                          "unix PROJECT", "bundle PROJECT FILE"})
        QVERIFY2(r.out.contains(QLatin1String(c)), c);
}

void TstCli::exportChecksCaptionsFirst_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("mentions");
    // Each row is a caption the export must refuse, with the phrase its error must contain.
    QTest::newRow("empty") << "" << "its caption is empty";
    QTest::newRow("a slash") << "a/b" << "holds a \"/\"";
    QTest::newRow("the folder itself") << "." << "names a folder";
    QTest::newRow("the folder above") << ".." << "names a folder";
}

void TstCli::exportChecksCaptionsFirst()
{
    QFETCH(QString, caption);
    QFETCH(QString, mentions);
    QCOMPARE(cli({"new", "E.krv", "screen", "dialog"}).code, 0);
    {
        // The last page is the bad one: the pages before it must not be written either.
        TProfileFile f(m_dir->filePath(QStringLiteral("E.krv")));
        // Writes the bad caption straight into the project's TabName section for the dialog page,
        // bypassing the CLI.
        f.writeString(QStringLiteral("TabName"), QStringLiteral("ScreenDialogPP1Tab"), caption);
        // commit writes the change to disk, and the enclosing block ends the object's life before
        // the CLI reads the file.
        f.commit();
    }
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("out")));
    const Result r = cli({"export", "E.krv", "out"});
    QCOMPARE(r.code, 1);
    // The error must name the page, the target folder and the reason.
    QVERIFY2(r.err.contains(QStringLiteral("page ScreenDialogPP1Tab")), qPrintable(r.err));
    QVERIFY2(r.err.contains(m_dir->filePath(QStringLiteral("out"))), qPrintable(r.err));
    QVERIFY2(r.err.contains(mentions), qPrintable(r.err));
    // The output folder must stay empty, so ScreenPP1's page, which comes earlier, was not written
    // either: all captions are checked before any file is written.
    QCOMPARE(QDir(m_dir->filePath(QStringLiteral("out"))).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList());
}

// Root may write anywhere but into /proc.
void TstCli::unwritableTargets()
{
    // A new project in /proc must fail before anything is printed, so no box names appear on
    // standard output.
    const Result made = cli({"new", "/proc/E.krv", "screen", "function"});
    QCOMPARE(made.code, 1);
    QCOMPARE(made.out, QString());
    QVERIFY2(made.err.contains(QStringLiteral("/proc/E.krv")), qPrintable(made.err));

    QCOMPARE(cli({"new", "E.krv", "screen"}).code, 0);
    // The export must fail on its first file and name both that file and the folder.
    const Result exported = cli({"export", "E.krv", "/proc"});
    QCOMPARE(exported.code, 1);
    QVERIFY2(exported.err.contains(QStringLiteral("/proc/E.krv.Source")), qPrintable(exported.err));
    QVERIFY2(exported.err.contains(QStringLiteral("folder /proc")), qPrintable(exported.err));
}

void TstCli::pathNotUtf8IsRefused()
{
    // A QProcess argument is always UTF-8: the shell makes the raw byte.
    QProcess p;
    p.setWorkingDirectory(m_dir->path());
    // sh receives the program path as $0 and execs it with "info" and a file name built by printf.
    // The name holds a byte that is not valid UTF-8, which a QProcess argument could not carry.
    p.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exec \"$0\" info \"$(printf 'x\\377.krv')\""),
                                   QStringLiteral(KORVALEN_CLI)});
    QVERIFY(p.waitForFinished(30000));
    // The bad name is the second argument, after "info". It is refused as a usage error with code
    // 2, before any file is touched, and nothing is printed to standard output.
    QCOMPARE(p.exitCode(), 2);
    QCOMPARE(p.readAllStandardOutput(), QByteArray());
    QVERIFY(p.readAllStandardError().contains("argument 2 is not valid UTF-8"));
}

void TstCli::settingsNotReadableWarn_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("mentions");
    // The byte count is given explicitly, so the embedded NUL bytes are kept; a QByteArray built
    // from a bare char pointer would stop at the first NUL.
    QTest::newRow("KRV.ini of random bytes") << "KRV.ini" << QByteArray("\x8f\x01\xfe[Options]\x00\x13=\x07", 16)
                                             << "KRV.ini is not a text file";
    QTest::newRow("a number that is none") << "KRV.ini" << QByteArray("[Options]\nFontSize=big\n")
                                           << "Key FontSize of section [Options]";
    QTest::newRow("a size that is none") << "KRV.ini" << QByteArray("[MainWin]\nWidth=12a\n")
                                         << "Key Width of section [MainWin]";
    // 15 bytes, so the NUL before the final newline is part of the file.
    QTest::newRow("ansi.ini with a NUL") << "ansi.ini" << QByteArray("[BG]\nRED_BG=4\x00\n", 15)
                                         << "ansi.ini is not a text file";
}

void TstCli::settingsNotReadableWarn()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, mentions);
    QCOMPARE(cli({"new", "E.krv", "function"}).code, 0);
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("home"))));
    // The file goes into the home folder that cli() passes to every run.
    QVERIFY(TestFiles::writeFile(m_dir->filePath(QStringLiteral("home/")) + file, content));
    const Result r = cli({"info", "E.krv"});
    QCOMPARE(r.code, 0);
    QVERIFY(r.out.contains(QStringLiteral("FunctionPP1")));
    // An unreadable settings file gives exactly one warning with the program's prefix, and the
    // command still succeeds with its normal output.
    QCOMPARE(r.err.count(QStringLiteral("warning")), 1);
    QVERIFY2(r.err.contains(QStringLiteral("korvalen-cli: warning: ")), qPrintable(r.err));
    QVERIFY2(r.err.contains(mentions), qPrintable(r.err));
}

// Builds main() around a QCoreApplication, so no display is needed; the .moc include is required
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TstCli)
#include "tst_cli.moc"
