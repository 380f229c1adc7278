// Reading a large script's dialog calls, and importing one: both grow with
// the script's size alone.
#include "ScriptCalls.h"
#include "ScriptImport.h"
#include "Settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QByteArray script(int megabytes)
{
    const QByteArray block = "c=$(dialog --menu \"Main\" 15 40 2 1 'One' 2 \"Two\" 3>&1 1>&2 2>&3)\n"
                             "case $c in 1) echo one;; 2) echo `date`;; esac\n"
                             "# a comment line of the kind long scripts have plenty of ......\n"
                             "echo \"some output with $c and more words in it\"\n"
                             "x=$((x + 1))\n";
    QByteArray out;
    while (out.size() < qsizetype(megabytes) * 1024 * 1024)
        out += block;
    return out;
}

} // namespace

class BenchImport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void findCalls_data()
    {
        QTest::addColumn<int>("megabytes");
        QTest::newRow("1 MB") << 1;
        QTest::newRow("10 MB") << 10;
    }
    void findCalls()
    {
        QFETCH(int, megabytes);
        const QByteArray s = script(megabytes);
        size_t calls = 0;
        QBENCHMARK {
            calls = ScriptCalls::find(s).size();
        }
        QVERIFY(calls > 0);
    }
    // korvalen-cli import of ten megabytes, into a new project.
    void importFile()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("big.sh")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(script(10));
        f.close();
        int round = 0;
        QBENCHMARK {
            ScriptImport::ImportFile(f.fileName(), dir.filePath(QStringLiteral("p%1.krv").arg(++round)), QString(),
                                     TKeyWords(), true);
        }
    }
};

QTEST_GUILESS_MAIN(BenchImport)
#include "bench_import.moc"
