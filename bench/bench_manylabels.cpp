#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Screens of many labels: korvalen-cli info and regen on 4,000 and 48,000
// labels (time per label should stay flat), regen of 2,000 and 10,000
// labels in one row (linear along a row too), and the peak memory of info,
// export, bundle and regen on projects of about 40 MB against their size,
// above the peak of the same command on an empty project: one of many
// labels, one of long hand-written code in its screen pages.
class BenchManyLabels : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void info_data();
    void info();
    void regen_data();
    void regen();
    void oneRow_data();
    void oneRow();
    void peakMemory_data();
    void peakMemory();

private:
    // A project of one box per screen, each with labels labels, perRow to
    // a row.
    QString makeProject(const QString &name, int screens, int labels, int perRow = 100);
    // A project of one box per screen, each page holding lines more lines of code.
    QString makeCodeProject(const QString &name, int screens, int lines);
    // The command's peak resident size in bytes (GNU time's %M).
    qint64 runCli(const QStringList &args);
    QTemporaryDir m_dir;
};

QString BenchManyLabels::makeProject(const QString &name, int screens, int labels, int perRow)
{
    const QString path = m_dir.filePath(name);
    QProcess p;
    p.setWorkingDirectory(m_dir.path());
    QStringList args{QStringLiteral("new"), path};
    for (int s = 0; s < screens; ++s)
        args << QStringLiteral("screen");
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(QStringLiteral(KORVALEN_CLI), args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        qFatal("korvalen-cli new failed");
    QFile f(path);
    if (!f.open(QIODevice::Append))
        qFatal("cannot extend %s", qPrintable(path));
    for (int s = 1; s <= screens; ++s) {
        const QByteArray box = "ScreenPP" + QByteArray::number(s);
        QByteArray text = "[" + box + "Fields]\n";
        for (int i = 1; i <= labels; ++i)
            text += QByteArray::number(i) + "=mText" + QByteArray::number(i) + '\n';
        text += "[" + box + "CountFields]\nCount=" + QByteArray::number(labels) + '\n';
        for (int i = 1; i <= labels; ++i) {
            // Columns wrap within the 1,000 a screen may have.
            const int row = (i - 1) / perRow, column = (((i - 1) % perRow) * 8) % 1000;
            text += "[" + box + "mText" + QByteArray::number(i) + "]\nLeft=" + QByteArray::number(column * 10)
                    + "\nTop=" + QByteArray::number(row * 18)
                    + "\nWidth=50\nHeight=18\nColor=clWhite\nCaption=Label " + QByteArray::number(i)
                    + "\nTextAttribute=\nFontName=Microsoft Sans Serif\nFontSize=10\nFontColor=clBlack\n"
                      "ClassName=TMText\nClassParent=TmPage\nNameParent=mPage1\nTag=0\nBeforePrint=\"\"\n"
                      "AfterPrint=\"\"\nExpandVariables=0\n";
        }
        f.write(text);
    }
    return path;
}

QString BenchManyLabels::makeCodeProject(const QString &name, int screens, int lines)
{
    const QString path = makeProject(name, screens, 0);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    QByteArray code;
    for (int l = 0; l < lines; ++l)
        code += "\tprintf '%b\\n' \"line " + QByteArray::number(l) + " of a long hand-written page\" ; read VALUE_"
                + QByteArray::number(l) + '\x01';
    QList<QByteArray> text = f.readAll().split('\n');
    f.close();
    // The screen pages' packed text, before its closing quote.
    for (QByteArray &line : text) {
        if (line.startsWith("Items=\"#!/bin/sh\x01\x01ScreenPP") && line.endsWith('"'))
            line.insert(line.size() - 1, code);
    }
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text.join('\n')) < 0)
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void BenchManyLabels::initTestCase()
{
    qputenv("KORVALEN_HOME", m_dir.path().toUtf8());
    QVERIFY(QFile::exists(QStringLiteral("/usr/bin/time")));
    makeProject(QStringLiteral("L4000.krv"), 1, 4000);
    makeProject(QStringLiteral("L48000.krv"), 1, 48000);
    makeProject(QStringLiteral("EMPTY.krv"), 1, 0);
    makeProject(QStringLiteral("ROW2000.krv"), 1, 2000, 2000);
    makeProject(QStringLiteral("ROW10000.krv"), 1, 10000, 10000);
    // 40 MB: 20 screens of 8,000 labels (each under the 10,000 a screen may have).
    makeProject(QStringLiteral("BIG.krv"), 20, 8000);
    qInfo("40 MB project: %.1f MB", double(QFileInfo(m_dir.filePath(QStringLiteral("BIG.krv"))).size()) / 1e6);
    // 40 MB of code: 20 screen pages of 28,000 lines.
    makeCodeProject(QStringLiteral("CODE.krv"), 20, 28000);
    qInfo("40 MB code project: %.1f MB", double(QFileInfo(m_dir.filePath(QStringLiteral("CODE.krv"))).size()) / 1e6);
}

qint64 BenchManyLabels::runCli(const QStringList &args)
{
    QProcess p;
    p.setWorkingDirectory(m_dir.path());
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(QStringLiteral("/usr/bin/time"), QStringList{"-f", "%M", QStringLiteral(KORVALEN_CLI)} + args);
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        qFatal("korvalen-cli %s failed: %s", qPrintable(args.join(' ')), p.readAllStandardError().constData());
    const QList<QByteArray> lines = p.readAllStandardError().trimmed().split('\n');
    return lines.last().trimmed().toLongLong() * 1024;
}

void BenchManyLabels::info_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("4,000 labels") << "L4000.krv";
    QTest::newRow("48,000 labels") << "L48000.krv";
}

void BenchManyLabels::info()
{
    QFETCH(QString, file);
    QBENCHMARK {
        runCli({QStringLiteral("info"), m_dir.filePath(file)});
    }
}

void BenchManyLabels::regen_data()
{
    info_data();
}

// Over the 10,000 a screen may have, regen refuses the box after reading it
// whole: the 48,000 run times the reading, the 4,000 one the generating too.
void BenchManyLabels::regen()
{
    QFETCH(QString, file);
    const QString copy = m_dir.filePath(QStringLiteral("R") + file);
    QFile::remove(copy);
    QVERIFY(QFile::copy(m_dir.filePath(file), copy));
    QBENCHMARK {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(QStringLiteral(KORVALEN_CLI), {QStringLiteral("regen"), copy});
        QVERIFY(p.waitForFinished(600000));
    }
}

void BenchManyLabels::oneRow_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("2,000 labels in one row") << "ROW2000.krv";
    QTest::newRow("10,000 labels in one row") << "ROW10000.krv";
}

// Every label of the row joins one printed line: 10,000 should take about
// five times the 2,000, not twenty-five.
void BenchManyLabels::oneRow()
{
    QFETCH(QString, file);
    const QString copy = m_dir.filePath(QStringLiteral("R") + file);
    QFile::remove(copy);
    QVERIFY(QFile::copy(m_dir.filePath(file), copy));
    QBENCHMARK {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(QStringLiteral(KORVALEN_CLI), {QStringLiteral("regen"), copy});
        QVERIFY(p.waitForFinished(600000));
        QCOMPARE(p.exitCode(), 0);
    }
}

void BenchManyLabels::peakMemory_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("args"); // PROJECT stands for the file
    for (const char *file : {"BIG.krv", "CODE.krv"}) {
        const QString kind = QLatin1String(file) == QLatin1String("BIG.krv") ? QStringLiteral("labels")
                                                                             : QStringLiteral("code");
        QTest::addRow("info, %s", qPrintable(kind)) << file << QStringList{"info", "PROJECT"};
        QTest::addRow("export, %s", qPrintable(kind)) << file << QStringList{"export", "PROJECT", "OUT"};
        QTest::addRow("bundle, %s", qPrintable(kind)) << file << QStringList{"bundle", "PROJECT", "OUT/bundle.sh"};
        QTest::addRow("regen, %s", qPrintable(kind)) << file << QStringList{"regen", "PROJECT"};
    }
}

void BenchManyLabels::peakMemory()
{
    QFETCH(QString, file);
    QFETCH(QStringList, args);
    const QString out = m_dir.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(out));
    auto with = [&](const QString &project) {
        QStringList a;
        for (const QString &s : args)
            a << QString(s).replace(QStringLiteral("PROJECT"), project).replace(QStringLiteral("OUT"), out);
        return a;
    };
    const QString big = m_dir.filePath(file);
    const QString copy = m_dir.filePath(QStringLiteral("BIGCOPY.krv"));
    QFile::remove(copy);
    QVERIFY(QFile::copy(big, copy));
    const qint64 empty = runCli(with(m_dir.filePath(QStringLiteral("EMPTY.krv"))));
    const qint64 peak = runCli(with(copy));
    const qint64 size = QFileInfo(big).size();
    qInfo("%s, %s: peak %.1f MB above the %.1f MB of an empty project, for a %.1f MB file: %.2f times its size",
          qPrintable(args.first()), qPrintable(file), double(peak - empty) / 1e6, double(empty) / 1e6, double(size) / 1e6,
          double(peak - empty) / double(size));
}

QTEST_GUILESS_MAIN(BenchManyLabels)
#include "bench_manylabels.moc"
