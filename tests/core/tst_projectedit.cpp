/*
 * Tests removal of a box that can be undone: TakeBox takes the box out with its page, link and
 * source lines into a TBoxRemoval. PutBack restores them, so a file saved afterwards is byte for
 * byte the one before, and the modified flag is restored too. The file also checks that the main
 * box and unknown names are refused and how LinesRemoved describes the stretch that differs
 * between two texts. Last, a TmPage must take a control out and insert it back at a given
 * position.
 */
#include "KrvError.h"
#include "ProjectEdit.h"
#include "ProjectFile.h"
#include "ScriptAssembly.h"
#include "ScreenPage.h"
#include "ScreenElement.h"
#include "Settings.h"
#include "TestFiles.h"

#include <QTemporaryDir>
#include <QtTest>

// A box taken out of a project whole and put back leaves the project, and
// the file saved from it, exactly as before.
class TstProjectEdit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void takeAndPutBack_data();
    void takeAndPutBack();
    void mainBoxAndUnknownBoxAreRefused();
    void linesRemovedFindsTheChangedStretch_data();
    void linesRemovedFindsTheChangedStretch();
    void pageTakesAndInsertsControls();
};

namespace {

QByteArray saved(TProject &project, const QString &path)
{
    // Each call saves to a new path, so earlier bytes stay available for comparison.
    project.projectPath = path;
    ProjectFile::SaveProject(project);
    return TestFiles::readFile(path);
}

} // namespace

void TstProjectEdit::takeAndPutBack_data()
{
    QTest::addColumn<QString>("box");
    QTest::newRow("screen box, first of three") << "ScreenPP1";
    QTest::newRow("dialog screen box in the middle") << "ScreenDialogPP1";
    QTest::newRow("function box, last") << "FunctionPP1";
    // ScreenPP2 is where the Extra link ends, so removal also covers a box that another link
    // points at.
    QTest::newRow("box another link ends at") << "ScreenPP2";
}

void TstProjectEdit::takeAndPutBack()
{
    QFETCH(QString, box);
    QTemporaryDir dir;
    const TKeyWords &keys = Settings::program().keys;
    TProject project;
    ScriptAssembly::NewProjectSource(project.source(), keys);
    ProjectEdit::CreateBox(project, TBoxKind::Screen, 10, 10, keys, true);
    ProjectEdit::CreateBox(project, TBoxKind::ScreenDialog, 200, 10, keys, true);
    ProjectEdit::CreateBox(project, TBoxKind::Screen, 400, 10, keys, true);
    ProjectEdit::CreateBox(project, TBoxKind::Function, 600, 10, keys, true);
    // A link between two boxes besides the main box's.
    project.addLink(QStringLiteral("Extra"), QStringLiteral("ScreenPP1"), QStringLiteral("ScreenPP2"));
    if (TProjectPage *page = project.findPage(box + ProjectNames::PageSuffix))
        page->editor->appendLine(QStringLiteral("echo 'own text'"));
    const QByteArray before = saved(project, dir.filePath(QStringLiteral("A.krv")));
    const QStringList sourceBefore = project.source().lines();
    // Cleared so TakeBox must set it and PutBack must clear it again.
    project.modified = false;

    ProjectEdit::TBoxRemoval removal = ProjectEdit::TakeBox(project, box);
    QVERIFY(!project.findBox(box));
    QVERIFY(!project.findPage(box + ProjectNames::PageSuffix));
    QVERIFY(!project.findLink(box + ProjectNames::LinkSuffix));
    // The box's lines leave the project source as well.
    QVERIFY(project.source().lines() != sourceBefore);
    QVERIFY(project.modified);
    const QByteArray without = saved(project, dir.filePath(QStringLiteral("B.krv")));
    QVERIFY(without != before);

    ProjectEdit::PutBack(project, removal);
    QVERIFY(!project.modified);
    QCOMPARE(project.source().lines(), sourceBefore);
    // After PutBack, no screen is left in the deleted list.
    QVERIFY(project.deletedScreens().isEmpty());
    QCOMPARE(saved(project, dir.filePath(QStringLiteral("C.krv"))), before);
}

void TstProjectEdit::mainBoxAndUnknownBoxAreRefused()
{
    TProject project;
    QVERIFY_THROWS_EXCEPTION(TKrvError, ProjectEdit::TakeBox(project, ProjectNames::MainBox));
    QVERIFY_THROWS_EXCEPTION(TKrvError, ProjectEdit::TakeBox(project, QStringLiteral("Nobody")));
    // A new project holds only the main box, and both refusals leave it in place.
    QCOMPARE(project.boxes().size(), size_t(1));
}

void TstProjectEdit::linesRemovedFindsTheChangedStretch_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("at");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("kept");
    QTest::newRow("one line out of the middle") << QStringList{"a", "b", "c"} << QStringList{"a", "c"} << 1
                                                << QStringList{"b"} << 0;
    QTest::newRow("the last lines") << QStringList{"a", "b", "c"} << QStringList{"a"} << 1 << QStringList{"b", "c"}
                                    << 0;
    QTest::newRow("a repeated line") << QStringList{"x", "x", "x"} << QStringList{"x", "x"} << 2 << QStringList{"x"}
                                     << 0;
    // One stretch covers both gaps: b c d in place of c, so c counts as one kept line.
    QTest::newRow("two places apart") << QStringList{"a", "b", "c", "d", "e"} << QStringList{"a", "c", "e"} << 1
                                      << QStringList{"b", "c", "d"} << 1;
    // With nothing removed, at is the end of the text and no lines are listed.
    QTest::newRow("nothing") << QStringList{"a"} << QStringList{"a"} << 1 << QStringList{} << 0;
}

void TstProjectEdit::linesRemovedFindsTheChangedStretch()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(int, at);
    QFETCH(QStringList, lines);
    QFETCH(int, kept);
    const ProjectEdit::TLinesRemoved r = ProjectEdit::LinesRemoved(before, after);
    QCOMPARE(r.at, at);
    QCOMPARE(r.lines, lines);
    QCOMPARE(r.keptCount, kept);
    // Put back, the text is the one before.
    QStringList text = after;
    // For "two places apart": after is a c e; removing 1 line at 1 gives a e, and inserting b c d
    // at 1 gives a b c d e.
    text.remove(r.at, r.keptCount);
    for (qsizetype i = 0; i < r.lines.size(); ++i)
        text.insert(r.at + i, r.lines[i]);
    QCOMPARE(text, before);
}

void TstProjectEdit::pageTakesAndInsertsControls()
{
    TmPage page;
    TmText *a = page.addText(QStringLiteral("Label1"));
    TmText *b = page.addText(QStringLiteral("Label2"));
    page.addText(QStringLiteral("Label3"));
    QCOMPARE(page.indexOf(b), 1);
    // take hands over ownership of the same control; taking it again gives null because the page
    // no longer holds it.
    std::unique_ptr<TScreenControl> taken = page.take(b);
    QCOMPARE(taken.get(), b);
    QCOMPARE(page.count(), 2);
    QCOMPARE(page.indexOf(b), -1);
    QVERIFY(!page.take(b));
    // insert takes ownership back and returns the control, now at index 1 between Label1 and
    // Label3.
    QCOMPARE(page.insert(std::move(taken), 1), b);
    QCOMPARE(page.indexOf(a), 0);
    QCOMPARE(page.indexOf(b), 1);
    QCOMPARE(page.child(2)->Name, QStringLiteral("Label3"));
}

QTEST_GUILESS_MAIN(TstProjectEdit)
#include "tst_projectedit.moc"
