/*
 * Times saving and loading one generated project at two sizes with QTest's benchmark loop. Both
 * save and load get the project file from build. build writes that file for a scale only once, so
 * whichever test runs first pays for building it. save opens the project and times writing it to a
 * fresh copy, while load times opening the built file into a new project each round.
 */
#include "ProjectEdit.h"
#include "ProjectFile.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// Save and load of a large project; scale 2 doubles every count, so the
// times should roughly double too.
class BenchProjectFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void save_data();
    void save();
    // Load runs over the same two scales as save.
    void load_data() { save_data(); }
    void load();

private:
    QString build(int scale);
    QTemporaryDir m_dir;
};

QString BenchProjectFile::build(int scale)
{
    // The scale is part of the file name, so scale 1 and scale 2 files live side by side, and a
    // second call for the same scale returns the existing file untouched.
    const QString path = m_dir.filePath(QStringLiteral("big%1.krv").arg(scale));
    if (QFileInfo::exists(path))
        return path;
    TKeyWords keys;
    TProject p;
    ProjectFile::OpenProject(p, path, TOpenMode::Project, keys);
    const int boxes = 2000 * scale;
    const int pages = 200 * scale;
    for (int i = 0; i < boxes; ++i) {
        // The first `pages` boxes are screens and the rest are functions. At scale 1 that is 200
        // screens and 1800 functions, laid out 50 to a row, 120 apart, with rows 100 apart.
        const TBoxKind kind = i < pages ? TBoxKind::Screen : TBoxKind::Function;
        ProjectEdit::CreateBox(p, kind, (i % 50) * 120, (i / 50) * 100, keys, true);
    }
    QStringList lines;
    for (int l = 0; l < 2000; ++l)
        lines << QStringLiteral("\techo \"line %1 of a generated screen\" ; read VALUE_%1").arg(l);
    // Starts at index 2, leaving the first two pages as created; every later page gets the same
    // 2000 lines.
    for (size_t i = 2; i < p.pages().size(); ++i)
        p.pages()[i].editor->setLines(lines);
    ProjectFile::SaveProject(p);
    qInfo("scale %d: %d boxes, %d pages of 2000 lines, %lld bytes", scale, boxes, pages,
          QFileInfo(path).size());
    return path;
}

void BenchProjectFile::save_data()
{
    QTest::addColumn<int>("scale");
    QTest::newRow("2000 boxes, 200 pages") << 1;
    QTest::newRow("4000 boxes, 400 pages") << 2;
}

void BenchProjectFile::save()
{
    QFETCH(int, scale);
    const QString path = build(scale);
    TKeyWords keys;
    TProject p;
    ProjectFile::OpenProject(p, path, TOpenMode::Project, keys);
    const QString copy = m_dir.filePath(QStringLiteral("copy%1.krv").arg(scale));
    // The copy is removed before each round, so every save writes a new file. projectPath points
    // at the copy, so the built file read by load stays as it was.
    QBENCHMARK {
        QFile::remove(copy);
        p.projectPath = copy;
        ProjectFile::SaveProject(p);
    }
}

void BenchProjectFile::load()
{
    QFETCH(int, scale);
    const QString path = build(scale);
    TKeyWords keys;
    // Each round opens into a new, empty TProject; only the keys are shared across rounds.
    QBENCHMARK {
        TProject p;
        ProjectFile::OpenProject(p, path, TOpenMode::Project, keys);
    }
}

QTEST_GUILESS_MAIN(BenchProjectFile)
#include "bench_projectfile.moc"
