/*
 * Exercises saving and opening project files through ProjectFile, building projects with
 * ProjectEdit and checking the written bytes through TestFiles and TProfileFile. Most tests build
 * a demo with a screen box and a function box and save it. They then change the file text or the
 * project, reopen or resave, and compare the bytes or the loaded boxes, pages and links. Error
 * cases expect a TKrvError whose message names the file, and then check that the file on disk
 * still holds its earlier bytes. Before each test, init points KORVALEN_HOME at a temporary
 * folder, so bare project names and every path() result land inside it.
 */
#include "ByteText.h"
#include "KrvError.h"
#include "ProfileFile.h"
#include "ProjectEdit.h"
#include "ProjectFile.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Saving and loading project files.
class TstProjectFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void workedExample();
    void roundTripKeepsEverything();
    void unknownSectionsAndKeysSurvive();
    void byte01IsRefusedAndFileKept();
    void unreadableValuesAreRefused_data();
    void unreadableValuesAreRefused();
    void mendedFileIsReadBackBeforeTheRename();
    void heldFileIsWhatASaveWrites();
    void badInput_data();
    void badInput();
    void unwritablePath();
    void missingPartsTakeDefaults_data();
    void missingPartsTakeDefaults();
    void hugeCountsReadWhatIsThere_data();
    void hugeCountsReadWhatIsThere();
    void farGeometryStaysInRange();
    void deletedBoxSectionStays();
    void deletedScreenCountZeroed_data();
    void deletedScreenCountZeroed();
    void deletedScreensRecord();
    void mainBoxReusedAndMoved();
    void windowPlacement_data();
    void windowPlacement();
    void textModePath_data();
    void textModePath();
    void textModeOpen();
    void newWithExistingNameLoads();
    void linkToMissingBoxHasEmptyEnd();
    void editorNamesStayUnique();

private:
    // Joins a name onto the temporary folder as given. A name with subfolders, as in
    // unwritablePath, is joined without creating those folders.
    QString path(const QString &name) const { return m_dir.filePath(name); }
    TProject makeDemo(const QString &name);
    // One temporary folder serves the whole test object, so files from earlier tests stay in it.
    // Tests therefore use distinct names or clear the file first.
    QTemporaryDir m_dir;
    // The keyword table passed to every open and box creation in this file. It is default-built
    // and never filled here.
    TKeyWords m_keys;
};

// Qt runs this before each test function. It fails the test early if QTemporaryDir could not
// create its folder.
void TstProjectFile::init()
{
    QVERIFY(m_dir.isValid());
    // workedExample and newWithExistingNameLoads open a name with no folder, and they rely on this
    // to find the file through path().
    qputenv("KORVALEN_HOME", m_dir.path().toUtf8());
}

// The shared fixture. Other tests show that after a save and reopen it holds three boxes
// (including __MainTable), two links, three pages and 18 source lines.
TProject TstProjectFile::makeDemo(const QString &name)
{
    // Without the remove, OpenProject would load a file an earlier test left under the same name
    // instead of starting a new project.
    QFile::remove(path(name));
    TProject p;
    ProjectFile::OpenProject(p, path(name), TOpenMode::Project, m_keys);
    ProjectEdit::CreateBox(p, TBoxKind::Screen, 157, 5, m_keys, true);
    ProjectEdit::CreateBox(p, TBoxKind::Function, 292, 5, m_keys, true);
    return p;
}

// Compares a save byte for byte with a stored expected file, so any change to the writer's order,
// layout or defaults shows up here.
void TstProjectFile::workedExample()
{
    // A project named without a folder lives in the application directory.
    TProject p;
    // The bare name is resolved into the KORVALEN_HOME folder that init set, which is why the
    // final compare reads it back through path().
    ProjectFile::OpenProject(p, QStringLiteral("DEMO.krv"), TOpenMode::Project, m_keys);
    ProjectEdit::CreateBox(p, TBoxKind::Screen, 157, 5, m_keys, true);
    ProjectEdit::CreateBox(p, TBoxKind::Function, 292, 5, m_keys, true);
    ProjectFile::SaveProject(p);
    QByteArray expected;
    QVERIFY(TestFiles::readFile(QStringLiteral(KORVALEN_TEST_DATA "/demo_expected.krv"), &expected));
    QCOMPARE(TestFiles::readFile(path(QStringLiteral("DEMO.krv"))), expected);
}

void TstProjectFile::roundTripKeepsEverything()
{
    TProject p = makeDemo(QStringLiteral("r.krv"));
    // A 5000-character line checks that long lines come back whole.
    const QString longLine(5000, QLatin1Char('L'));
    // Bytes outside ASCII go in through ByteText::decode. The last check requires the same raw
    // bytes in the saved file.
    const QString latin1 = ByteText::decode(QByteArray("caf\xE9 \xFF\xFE"));
    // Lines chosen to stress the writer: leading and trailing blanks, a lone tab, an empty line,
    // quotes, and text that looks like file syntax (=, ;, brackets).
    const QStringList source = {QStringLiteral("  lead"), QStringLiteral("trail\t "), QStringLiteral("\t"),
                                QString(), QStringLiteral("\"quoted\""), longLine, latin1,
                                QStringLiteral("x = \"y\" ; [z]")};
    p.source().setLines(source);
    p.findPage(QStringLiteral("ScreenPP1Tab"))->editor->clear(); // an empty page
    // An item with surrounding spaces and an empty item must keep their exact form.
    p.mainBox()->items = {QStringLiteral(" item "), QString()};
    ProjectFile::SaveProject(p);
    // These first bytes are kept to show that saving the reloaded project writes the same file.
    const QByteArray first = TestFiles::readFile(path(QStringLiteral("r.krv")));

    TProject q;
    ProjectFile::OpenProject(q, path(QStringLiteral("r.krv")), TOpenMode::Project, m_keys);
    QCOMPARE(q.source().lines(), source);
    QCOMPARE(q.findPage(QStringLiteral("ScreenPP1Tab"))->editor->count(), 0);
    QCOMPARE(q.mainBox()->items, p.mainBox()->items);
    // Three boxes: __MainTable plus the two from makeDemo.
    QCOMPARE(q.boxes().size(), size_t(3));
    QCOMPARE(q.findBox(QStringLiteral("ScreenPP1"))->kind, TBoxKind::Screen);
    QCOMPARE(q.findBox(QStringLiteral("FunctionPP1"))->width(), 95);
    QCOMPARE(q.findLink(QStringLiteral("ScreenPP1_Ln"))->secondBox, QStringLiteral("ScreenPP1"));
    QVERIFY(q.findLink(QStringLiteral("ScreenPP1_Ln"))->visible);
    // Index 2 is the screen box's page, after the two project pages. Its editor is numbered 3, the
    // naming that editorNamesStayUnique also relies on.
    QCOMPARE(q.pages()[2].caption, QStringLiteral("ScreenPP1"));
    QCOMPARE(q.pages()[2].editorName, QStringLiteral("SourceEditor3"));
    ProjectFile::SaveProject(q);
    // The byte-identical resave shows that load followed by save loses nothing set above.
    QCOMPARE(TestFiles::readFile(path(QStringLiteral("r.krv"))), first);
    QVERIFY(first.contains("caf\xE9 \xFF\xFE"));
}

void TstProjectFile::unknownSectionsAndKeysSurvive()
{
    TProject p = makeDemo(QStringLiteral("u.krv"));
    ProjectFile::SaveProject(p);
    QByteArray data = TestFiles::readFile(path(QStringLiteral("u.krv")));
    // Adds an extra key inside a known section, a comment line before the first section and a
    // whole section of its own at the end. The resave must reproduce all three byte for byte.
    data.replace("[Tables]\n", "[Tables]\nExtra=kept\n");
    data.prepend("; a comment\n");
    data.append("[ScreenPP1Fields]\n1=mText1\n");
    QVERIFY(TestFiles::writeFile(path(QStringLiteral("u.krv")), data));
    TProject q;
    ProjectFile::OpenProject(q, path(QStringLiteral("u.krv")), TOpenMode::Project, m_keys);
    ProjectFile::SaveProject(q);
    QCOMPARE(TestFiles::readFile(path(QStringLiteral("u.krv"))), data);
}

void TstProjectFile::heldFileIsWhatASaveWrites()
{
    const QString file = path(QStringLiteral("h.krv"));
    TProject p = makeDemo(QStringLiteral("h.krv"));
    ProjectFile::SaveProject(p);
    const QByteArray saved = TestFiles::readFile(file);
    // A layout kept in the project reaches the disk only with a save.
    p.storedFile().writeString(QStringLiteral("ScreenPP1CountFields"), QStringLiteral("Count"), QStringLiteral("0"));
    QCOMPARE(TestFiles::readFile(file), saved);
    ProjectFile::SaveProject(p);
    QVERIFY(TestFiles::readFile(file).contains("[ScreenPP1CountFields]\nCount=0\n"));
    // The page texts are written from the pages, not kept twice.
    QCOMPARE(p.storedFile().readRawBytes(QStringLiteral("SourceEditor"), QStringLiteral("Items")), QByteArray("\"\""));
    // The script text reaches the file through the page, even though the held copy's Items is an
    // empty quoted value.
    QVERIFY(TestFiles::readFile(file).contains("#!/bin/sh"));

    // Gone from the disk: written anew from what the project holds.
    QVERIFY(QFile::remove(file));
    ProjectFile::SaveProject(p);
    QVERIFY(TestFiles::readFile(file).contains("[ScreenPP1CountFields]\nCount=0\n"));
    TProject again;
    // Reopening shows the recreated file is complete enough to load the same source lines.
    ProjectFile::OpenProject(again, file, TOpenMode::Project, m_keys);
    QCOMPARE(again.source().lines(), p.source().lines());

    // Changed by someone else: refused, their file kept, unless overwritten.
    const QByteArray theirs = TestFiles::readFile(file) + "[Theirs]\nKey=1\n";
    QVERIFY(TestFiles::writeFile(file, theirs));
    // Any change to the bytes since the last save, here one appended section, makes
    // FileChangedOnDisk true.
    QVERIFY(ProjectFile::FileChangedOnDisk(p));
    try {
        ProjectFile::SaveProject(p);
        QFAIL("a file changed on disk was overwritten");
    } catch (const TKrvError &e) {
        // The message is ChangedOnDisk with the path filled in by arg, so it can be matched
        // exactly.
        QCOMPARE(e.message(), ProjectFile::ChangedOnDisk.arg(file));
    }
    QCOMPARE(TestFiles::readFile(file), theirs);
    // The second argument forces the overwrite. Afterwards the project matches the disk again, so
    // FileChangedOnDisk turns false.
    ProjectFile::SaveProject(p, true);
    QVERIFY(!TestFiles::readFile(file).contains("[Theirs]"));
    QVERIFY(!ProjectFile::FileChangedOnDisk(p));
}

void TstProjectFile::byte01IsRefusedAndFileKept()
{
    TProject p = makeDemo(QStringLiteral("b.krv"));
    ProjectFile::SaveProject(p);
    const QByteArray before = TestFiles::readFile(path(QStringLiteral("b.krv")));
    p.source().appendLine(QStringLiteral("bad") + QChar(0x01) + QStringLiteral("line"));
    try {
        ProjectFile::SaveProject(p);
        QFAIL("a line holding byte 01 was saved");
    } catch (const TKrvError &e) {
        QVERIFY2(e.message().contains(path(QStringLiteral("b.krv"))), qPrintable(e.message()));
        QVERIFY(e.message().contains(QStringLiteral("line 19")));
    }
    // The failed save must not leave a partial file: the bytes equal those of the previous save.
    QCOMPARE(TestFiles::readFile(path(QStringLiteral("b.krv"))), before);
}

void TstProjectFile::unreadableValuesAreRefused_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("reason");
    // Each row names a change that the test function applies and a fragment the error message must
    // contain.
    QTest::newRow("NUL in a page line") << "page NUL" << "line 1 of page ScreenPP1 holds a NUL byte";
    QTest::newRow("carriage return in a page line") << "page CR" << "holds a carriage return";
    QTest::newRow("NUL in a box title") << "title NUL" << "the title of box FunctionPP1 holds a NUL byte";
    QTest::newRow("line break in a box title") << "title LF" << "the title of box FunctionPP1 holds a line break";
    // The message shows that box names and page names are checked together for duplicates.
    QTest::newRow("a box named as a page") << "name page" << "the name ScreenPP1Tab is used twice";
    QTest::newRow("two links of one name") << "name link" << "the name ScreenPP1_Ln is used twice";
}

// What the reader would refuse, or read back otherwise, is never written:
// the message names the file and why, and the file stays as it was.
void TstProjectFile::unreadableValuesAreRefused()
{
    QFETCH(QString, change);
    QFETCH(QString, reason);
    const QString file = path(QStringLiteral("r.krv"));
    TProject p = makeDemo(QStringLiteral("r.krv"));
    ProjectFile::SaveProject(p);
    const QByteArray before = TestFiles::readFile(file);
    // Both names come from makeDemo. The QVERIFY stops the test before a null dereference if the
    // fixture changes.
    TMTableBox *function = p.findBox(QStringLiteral("FunctionPP1"));
    TProjectPage *page = p.findPage(QStringLiteral("ScreenPP1Tab"));
    QVERIFY(function && page);
    // Each row makes exactly one change. The link row gives the last link the first link's name,
    // so ScreenPP1_Ln appears twice.
    if (change == QLatin1String("page NUL"))
        page->editor->setLines({QStringLiteral("a") + QChar(0) + QStringLiteral("b")});
    else if (change == QLatin1String("page CR"))
        page->editor->setLines({QStringLiteral("a\rb")});
    else if (change == QLatin1String("title NUL"))
        function->title = QStringLiteral("f") + QChar(0);
    else if (change == QLatin1String("title LF"))
        function->title = QStringLiteral("f\ng");
    else if (change == QLatin1String("name page"))
        function->name = page->name;
    else if (change == QLatin1String("name link"))
        p.links().back()->name = p.links().front()->name;
    try {
        ProjectFile::SaveProject(p);
        QFAIL("a value the reader would refuse was saved");
    } catch (const TKrvError &e) {
        // The message must start with the fixed prefix and the full path, and carry the row's
        // reason somewhere after that.
        QVERIFY2(e.message().startsWith(QStringLiteral("ERROR. Cannot save to file: ") + file)
                     && e.message().contains(reason),
                 qPrintable(e.message()));
    }
    QCOMPARE(TestFiles::readFile(file), before);
}

// A file mended while read (a page whose box is gone) is read back from the
// new text before it replaces the old file; it saves and opens again.
void TstProjectFile::mendedFileIsReadBackBeforeTheRename()
{
    const QString file = path(QStringLiteral("m.krv"));
    TProject p = makeDemo(QStringLiteral("m.krv"));
    ProjectFile::SaveProject(p);
    QByteArray text = TestFiles::readFile(file);
    // Removing the Tables entry 2=ScreenPP1 leaves its page with no box. The reader mends this and
    // sets verifySave.
    text.replace("2=ScreenPP1\n", "");
    QVERIFY(TestFiles::writeFile(file, text));
    TProject mended;
    ProjectFile::OpenProject(mended, file, TOpenMode::Project, m_keys);
    QVERIFY(mended.verifySave);
    QVERIFY(!mended.findBox(QStringLiteral("ScreenPP1")));
    // The new box takes a name whose page is free.
    QCOMPARE(ProjectEdit::CreateBox(mended, TBoxKind::Screen, 400, 5, m_keys, true).name, QStringLiteral("ScreenPP2"));
    ProjectFile::SaveProject(mended);
    // verifySave is cleared once the mended project has been saved.
    QVERIFY(!mended.verifySave);
    TProject again;
    ProjectFile::OpenProject(again, file, TOpenMode::Project, m_keys);
    // Both pages survive the reopen: ScreenPP1Tab, kept by the mend, and the new box's
    // ScreenPP2Tab.
    QVERIFY(again.findPage(QStringLiteral("ScreenPP1Tab")) && again.findPage(QStringLiteral("ScreenPP2Tab")));
}

void TstProjectFile::badInput_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QString>("mentions");
    // Each row replaces text from a fresh save (from) with broken text (to). mentions is what the
    // error must name, compared without regard to case.
    QTest::newRow("unknown class name") << QByteArray("ClassName=TScreenPP") << QByteArray("ClassName=TBogus")
                                        << "TBogus";
    // Turns the third Tables entry into a second ScreenPP1.
    QTest::newRow("duplicate box name") << QByteArray("3=FunctionPP1\n[Links]")
                                        << QByteArray("3=ScreenPP1\n[Links]") << "ScreenPP1";
    QTest::newRow("bad colour") << QByteArray("Color=clBlack") << QByteArray("Color=clPinkish") << "clPinkish";
    // The message quotes the start of the value only.
    QTest::newRow("huge colour value") << QByteArray("Color=clBlack") << "Color=" + QByteArray(100000, 'x')
                                       << QString(60, QLatin1Char('x'));
    // Only the part before the carriage return is required in the message.
    QTest::newRow("line break in a name") << QByteArray("3=FunctionPP1\n[Links]")
                                          << QByteArray("3=Function\rPP1\n[Links]")
                                          << "A name must not hold a line break: Function";
    // The explicit length 9 keeps the embedded NUL in the QByteArray. Without it, the constructor
    // would stop at the NUL.
    QTest::newRow("binary") << QByteArray("[Window]") << QByteArray("[Win\0dow]", 9) << "binary";
}

void TstProjectFile::badInput()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QString, mentions);
    TProject p = makeDemo(QStringLiteral("bad.krv"));
    ProjectFile::SaveProject(p);
    QByteArray data = TestFiles::readFile(path(QStringLiteral("bad.krv")));
    // Guards the fixture: if a save stops producing the from text, the row fails here instead of
    // passing on an unchanged file.
    QVERIFY2(data.contains(from), from.constData());
    data.replace(from, to);
    QVERIFY(TestFiles::writeFile(path(QStringLiteral("bad.krv")), data));
    TProject q;
    try {
        ProjectFile::OpenProject(q, path(QStringLiteral("bad.krv")), TOpenMode::Project, m_keys);
        QFAIL("bad file loaded");
    } catch (const TKrvError &e) {
        QVERIFY2(e.message().contains(path(QStringLiteral("bad.krv"))), qPrintable(e.message()));
        QVERIFY2(e.message().contains(mentions, Qt::CaseInsensitive), qPrintable(e.message()));
        // The 300-character cap checks that bad values are not quoted in full.
        QVERIFY2(e.message().size() < 300, qPrintable(e.message().left(300)));
    }
    // Nothing of the bad file reached the window, and the file is untouched.
    QCOMPARE(q.boxes().size(), size_t(1));
    QCOMPARE(q.pages().size(), size_t(2));
    QCOMPARE(TestFiles::readFile(path(QStringLiteral("bad.krv"))), data);
}

void TstProjectFile::missingPartsTakeDefaults_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<int>("screenPageLines"); // -1: no such page
    // Each row renames or deletes part of a saved demo. boxes lists the loaded box names in order,
    // and screenPageLines is the line count of ScreenPP1Tab's editor.
    QTest::newRow("box section") << QByteArray("[FunctionPP1]\n") << QByteArray("[Other]\n")
                                 << QStringList{"__MainTable", "ScreenPP1", "FunctionPP1"} << 6;
    // Without its editor section the page still loads, but with no lines.
    QTest::newRow("editor section") << QByteArray("[SourceEditor3]") << QByteArray("[Gone]")
                                    << QStringList{"__MainTable", "ScreenPP1", "FunctionPP1"} << 0;
    // With no Tables section, only the main box loads.
    QTest::newRow("Tables") << QByteArray("[Tables]") << QByteArray("[Nope]") << QStringList{"__MainTable"} << 6;
    // Deleting 2=ScreenPP1 leaves a gap before 3=. ScreenPP1 is then not loaded, while its page
    // still loads with 6 lines.
    QTest::newRow("a Tables entry") << QByteArray("2=ScreenPP1\n3=") << QByteArray("3=")
                                    << QStringList{"__MainTable", "FunctionPP1"} << 6;
    // Dropping the Tabs entry removes the page, so findPage returns null and the row expects -1.
    QTest::newRow("a Tabs entry") << QByteArray("2=ScreenPP1Tab\n") << QByteArray()
                                  << QStringList{"__MainTable", "ScreenPP1", "FunctionPP1"} << -1;
    // The page finds the editor this program names for it.
    QTest::newRow("an Editors entry") << QByteArray("2=SourceEditor3\n") << QByteArray()
                                      << QStringList{"__MainTable", "ScreenPP1", "FunctionPP1"} << 6;
}

void TstProjectFile::missingPartsTakeDefaults()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QStringList, boxes);
    QFETCH(int, screenPageLines);
    TProject p = makeDemo(QStringLiteral("m.krv"));
    ProjectFile::SaveProject(p);
    QByteArray data = TestFiles::readFile(path(QStringLiteral("m.krv")));
    QVERIFY2(data.contains(from), from.constData());
    data.replace(from, to);
    QVERIFY(TestFiles::writeFile(path(QStringLiteral("m.krv")), data));
    TProject q;
    ProjectFile::OpenProject(q, path(QStringLiteral("m.krv")), TOpenMode::Project, m_keys);
    QStringList loaded;
    for (const auto &b : q.boxes())
        loaded << b->name;
    QCOMPARE(loaded, boxes);
    const TProjectPage *page = q.findPage(QStringLiteral("ScreenPP1Tab"));
    QCOMPARE(page ? page->editor->count() : -1, screenPageLines);
    // A box without a section of its own takes the defaults of every key.
    if (from.startsWith("[FunctionPP1]")) {
        const TMTableBox *f = q.findBox(QStringLiteral("FunctionPP1"));
        // Kind falls back to Table even though the Tables entry still lists FunctionPP1, because
        // its section was renamed away.
        QCOMPARE(f->kind, TBoxKind::Table);
        QCOMPARE(f->rect(), QRect(0, 0, TMTableBox::MinWidth, 65));
        QCOMPARE(f->color, Colors::clWhite);
    }
}

void TstProjectFile::hugeCountsReadWhatIsThere_data()
{
    QTest::addColumn<QString>("section");
    // Each row names the section whose Count key is set to INT_MAX.
    QTest::newRow("links") << "LinkCount";
    QTest::newRow("boxes") << "TableCount";
    QTest::newRow("pages") << "TabCount";
}

void TstProjectFile::hugeCountsReadWhatIsThere()
{
    QFETCH(QString, section);
    TProject p = makeDemo(QStringLiteral("h.krv"));
    ProjectFile::SaveProject(p);
    {
        // Writes the huge count through TProfileFile directly. The inner scope ends the object
        // before the open reads the file.
        TProfileFile f(path(QStringLiteral("h.krv")));
        f.writeInteger(section, QStringLiteral("Count"), 2147483647);
        f.commit();
    }
    TProject q;
    int lastMaximum = -1;
    // The progress callback overwrites lastMaximum on every call, so only the last maximum is
    // checked.
    ProjectFile::OpenProject(q, path(QStringLiteral("h.krv")), TOpenMode::Project, m_keys,
                             [&](int, int maximum) { lastMaximum = maximum; });
    // The counts match makeDemo, so the reader stopped at the entries actually present rather than
    // going by INT_MAX.
    QCOMPARE(q.boxes().size(), size_t(3));
    QCOMPARE(q.links().size(), size_t(2));
    QCOMPARE(q.pages().size(), size_t(3));
    // The progress counts what is there: a page, three boxes, two links.
    QCOMPARE(lastMaximum, 6);
}

void TstProjectFile::farGeometryStaysInRange()
{
    TProject p = makeDemo(QStringLiteral("g.krv"));
    ProjectFile::SaveProject(p);
    {
        TProfileFile f(path(QStringLiteral("g.krv")));
        // Extreme ints for Left, Width, Top and Height on ScreenPP1, Left on FunctionPP1 and Top
        // on the main box.
        const struct {
            const char *box, *key;
            int value;
        } edits[] = {{"ScreenPP1", "Left", 2147483647}, {"ScreenPP1", "Width", 2147483647},
                     {"ScreenPP1", "Top", -2147483647 - 1}, {"ScreenPP1", "Height", 2147483647},
                     {"FunctionPP1", "Left", -2147483647 - 1}, {"__MainTable", "Top", 2147483647}};
        for (const auto &e : edits)
            f.writeInteger(QLatin1String(e.box), QLatin1String(e.key), e.value);
        f.commit();
    }
    TProject q;
    ProjectFile::OpenProject(q, path(QStringLiteral("g.krv")), TOpenMode::Project, m_keys);
    const TMTableBox *s = q.findBox(QStringLiteral("ScreenPP1"));
    // Each coordinate is clamped to plus or minus MaxCoordinate. INT_MAX for left, width and
    // height becomes MaxCoordinate, and INT_MIN for top becomes -MaxCoordinate.
    QCOMPARE(s->rect(), QRect(TMTableBox::MaxCoordinate, -TMTableBox::MaxCoordinate, TMTableBox::MaxCoordinate,
                              TMTableBox::MaxCoordinate));
    QCOMPARE(q.findBox(QStringLiteral("FunctionPP1"))->left, -TMTableBox::MaxCoordinate);
    // The links between them were laid out (the sanitizer build checks the arithmetic).
    const TMTableLink *l = q.findLink(QStringLiteral("ScreenPP1_Ln"));
    QVERIFY(l->visible);
    // The link is laid out across the clamped boxes rather than collapsed, so its bounds span more
    // than half the range.
    QVERIFY(l->bounds.width() > TMTableBox::MaxCoordinate / 2);
}

void TstProjectFile::unwritablePath()
{
    // The open under missing folders goes through, since makeDemo returns, but the save must
    // throw.
    TProject p = makeDemo(QStringLiteral("no/such/dir/x.krv"));
    QVERIFY_THROWS_EXCEPTION(TKrvError, ProjectFile::SaveProject(p));
    // Truncated in the middle of a packed page.
    TProject d = makeDemo(QStringLiteral("t.krv"));
    ProjectFile::SaveProject(d);
    QByteArray data = TestFiles::readFile(path(QStringLiteral("t.krv")));
    // Cuts the file at the first occurrence of the marker, so the open meets an incomplete value
    // and must throw.
    data.truncate(data.indexOf("ScreenPP1( )"));
    QVERIFY(TestFiles::writeFile(path(QStringLiteral("t.krv")), data));
    TProject q;
    QVERIFY_THROWS_EXCEPTION(TKrvError, ProjectFile::OpenProject(q, path(QStringLiteral("t.krv")),
                                                                  TOpenMode::Project, m_keys));
    // A folder where the file should be cannot be read.
    QVERIFY(QDir().mkpath(path(QStringLiteral("folder.krv"))));
    TProject r;
    try {
        ProjectFile::OpenProject(r, path(QStringLiteral("folder.krv")), TOpenMode::Project, m_keys);
        QFAIL("a folder loaded as a project");
    } catch (const TKrvError &e) {
        QVERIFY2(e.message().contains(path(QStringLiteral("folder.krv"))), qPrintable(e.message()));
    }
}

void TstProjectFile::deletedBoxSectionStays()
{
    TProject p = makeDemo(QStringLiteral("d.krv"));
    ProjectFile::SaveProject(p);
    // The deletion comes after a first save, so the file already holds the screen's section.
    ProjectEdit::DeleteBox(p, QStringLiteral("ScreenPP1"));
    ProjectFile::SaveProject(p);
    const TProfileFile f(path(QStringLiteral("d.krv")));
    // The deleted box's section stays in the file, but the counts drop (TableCount 2, TabCount 1),
    // so the reader no longer loads it.
    QVERIFY(f.sectionExists(QStringLiteral("ScreenPP1")));
    QCOMPARE(f.readInteger(QStringLiteral("TableCount"), QStringLiteral("Count"), -1), 2);
    QCOMPARE(f.readInteger(QStringLiteral("TabCount"), QStringLiteral("Count"), -1), 1);
    TProject q;
    ProjectFile::OpenProject(q, path(QStringLiteral("d.krv")), TOpenMode::Project, m_keys);
    QVERIFY(!q.findBox(QStringLiteral("ScreenPP1")));
    QVERIFY(q.findBox(QStringLiteral("FunctionPP1")));
    QCOMPARE(q.pages().size(), size_t(2));
    // One link is left: the link to the deleted box went with it.
    QCOMPARE(q.links().size(), size_t(1));
}

void TstProjectFile::deletedScreenCountZeroed_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("designed"); // the box's layout sections are in the file
    QTest::addColumn<bool>("recorded");
    QTest::addColumn<int>("count");     // Count of its CountFields section after the save; -1: none
    // A designed screen's Count 3 is zeroed to 0 while its other keys stay. A function box is not
    // recorded, so its Count 3 survives.
    QTest::newRow("designed screen") << int(TBoxKind::Screen) << true << true << 0;
    QTest::newRow("screen never designed: nothing written") << int(TBoxKind::Screen) << false << true << -1;
    QTest::newRow("designed dialog screen") << int(TBoxKind::ScreenDialog) << true << true << 0;
    QTest::newRow("function box: a section of its name kept") << int(TBoxKind::Function) << true << false << 3;
}

void TstProjectFile::deletedScreenCountZeroed()
{
    QFETCH(int, kind);
    QFETCH(bool, designed);
    QFETCH(bool, recorded);
    QFETCH(int, count);
    // Removing the file makes the open start a new project with no earlier sections.
    QFile::remove(path(QStringLiteral("z.krv")));
    TProject p;
    ProjectFile::OpenProject(p, path(QStringLiteral("z.krv")), TOpenMode::Project, m_keys);
    // CreateBox returns the box, and its generated name is the prefix of every layout section
    // below.
    const QString name = ProjectEdit::CreateBox(p, TBoxKind(kind), 150, 5, m_keys, true).name;
    ProjectFile::SaveProject(p);
    if (designed) {
        // As a designer keeps it in the project.
        TProfileFile &layout = p.storedFile();
        // Three kinds of section are named from the box: Fields, CountFields (with Count and one
        // other key) and one per field, here a.
        layout.writeString(name + QStringLiteral("Fields"), QStringLiteral("1"), QStringLiteral("a"));
        layout.writeInteger(name + QStringLiteral("CountFields"), QStringLiteral("Count"), 3);
        layout.writeString(name + QStringLiteral("CountFields"), QStringLiteral("Other"), QStringLiteral("kept"));
        layout.writeString(name + QStringLiteral("a"), QStringLiteral("Caption"), QStringLiteral("old"));
    }
    ProjectEdit::DeleteBox(p, name);
    // Screen and dialog-screen deletions are recorded whether or not they were designed. The
    // function box deletion is not.
    QCOMPARE(p.screenDeleted(name), recorded);
    ProjectFile::SaveProject(p);
    // A successful save spends the record.
    QVERIFY(p.deletedScreens().isEmpty());

    const TProfileFile f(path(QStringLiteral("z.krv")));
    // Only Count is zeroed. The -1 default means no section, as for the screen that was never
    // designed.
    QCOMPARE(f.readInteger(name + QStringLiteral("CountFields"), QStringLiteral("Count"), -1), count);
    // For a screen that was never designed, zeroing does not create a CountFields section.
    QCOMPARE(f.sectionExists(name + QStringLiteral("CountFields")), designed);
    if (designed) {
        QCOMPARE(f.readString(name + QStringLiteral("CountFields"), QStringLiteral("Other"), QString()),
                 QStringLiteral("kept"));
        QCOMPARE(f.readString(name + QStringLiteral("Fields"), QStringLiteral("1"), QString()), QStringLiteral("a"));
        QCOMPARE(f.readString(name + QStringLiteral("a"), QStringLiteral("Caption"), QString()), QStringLiteral("old"));
    }
    // A later save leaves a count written since alone: the record is spent.
    p.storedFile().writeInteger(name + QStringLiteral("CountFields"), QStringLiteral("Count"), 5);
    ProjectFile::SaveProject(p);
    // Reads the file afresh. Count 5 shows the spent record no longer zeroes it.
    QCOMPARE(TProfileFile(path(QStringLiteral("z.krv"))).readInteger(name + QStringLiteral("CountFields"),
                                                                      QStringLiteral("Count"), -1), 5);
}

void TstProjectFile::deletedScreensRecord()
{
    TProject p = makeDemo(QStringLiteral("rec.krv"));
    ProjectEdit::CreateBox(p, TBoxKind::ScreenDialog, 400, 5, m_keys, false);
    ProjectFile::SaveProject(p);
    {
        // As the designers keep them in the project.
        TProfileFile &layout = p.storedFile();
        // Both screens get a non-zero Count so that a later zeroing is visible.
        layout.writeInteger(QStringLiteral("ScreenPP1CountFields"), QStringLiteral("Count"), 2);
        layout.writeInteger(QStringLiteral("ScreenDialogPP1CountFields"), QStringLiteral("Count"), 1);
        ProjectFile::SaveProject(p);
    }
    QVERIFY(p.deletedScreens().isEmpty());
    QVERIFY(!p.screenDeleted(QStringLiteral("ScreenPP1")));

    // Deleted twice under the same name: recorded once, in deletion order.
    ProjectEdit::DeleteBox(p, QStringLiteral("ScreenDialogPP1"));
    ProjectEdit::DeleteBox(p, QStringLiteral("ScreenPP1"));
    // The freed name is reused for the new screen, so deleting it again tests that duplicates are
    // suppressed.
    QCOMPARE(ProjectEdit::CreateBox(p, TBoxKind::Screen, 0, 0, m_keys, false).name, QStringLiteral("ScreenPP1"));
    ProjectEdit::DeleteBox(p, QStringLiteral("ScreenPP1"));
    ProjectEdit::DeleteBox(p, QStringLiteral("FunctionPP1"));
    // ScreenPP1 appears once despite two deletions, and FunctionPP1 not at all.
    QCOMPARE(p.deletedScreens(), (QStringList{"ScreenDialogPP1", "ScreenPP1"}));
    QVERIFY(!p.screenDeleted(QStringLiteral("FunctionPP1")));

    // A save that fails keeps the record and the file.
    const QByteArray before = TestFiles::readFile(QStringLiteral("rec.krv"));
    // A byte 01 in an item makes the save throw, which leaves the record for the next try.
    p.mainBox()->items = {QStringLiteral("bad \x01 byte")};
    QVERIFY_THROWS_EXCEPTION(TKrvError, ProjectFile::SaveProject(p));
    QCOMPARE(TestFiles::readFile(QStringLiteral("rec.krv")), before);
    QCOMPARE(p.deletedScreens().size(), 2);

    // Forgetting one name spares its layout at the next save.
    p.mainBox()->items.clear();
    p.forgetDeletedScreen(QStringLiteral("ScreenDialogPP1"));
    // Forgetting a name that was never recorded changes nothing.
    p.forgetDeletedScreen(QStringLiteral("NeverDeleted"));
    QCOMPARE(p.deletedScreens(), QStringList{QStringLiteral("ScreenPP1")});
    ProjectFile::SaveProject(p);
    QVERIFY(p.deletedScreens().isEmpty());
    const TProfileFile f(path(QStringLiteral("rec.krv")));
    // ScreenPP1 was zeroed, while the forgotten dialog screen keeps its Count of 1.
    QCOMPARE(f.readInteger(QStringLiteral("ScreenPP1CountFields"), QStringLiteral("Count"), -1), 0);
    QCOMPARE(f.readInteger(QStringLiteral("ScreenDialogPP1CountFields"), QStringLiteral("Count"), -1), 1);

    // A project opened from the file starts with no record.
    TProject q;
    ProjectFile::OpenProject(q, path(QStringLiteral("rec.krv")), TOpenMode::Project, m_keys);
    QVERIFY(q.deletedScreens().isEmpty());
}

void TstProjectFile::mainBoxReusedAndMoved()
{
    TProject p = makeDemo(QStringLiteral("m.krv"));
    // Moves the main box before saving. The reopen must reuse its single main box rather than add
    // a second, and take the stored position.
    p.mainBox()->left = 300;
    p.mainBox()->top = 44;
    ProjectFile::SaveProject(p);
    TProject q;
    ProjectFile::OpenProject(q, path(QStringLiteral("m.krv")), TOpenMode::Project, m_keys);
    int mains = 0;
    for (const auto &b : q.boxes())
        mains += b->isMain() ? 1 : 0;
    QCOMPARE(mains, 1);
    QCOMPARE(q.mainBox()->left, 300);
    QCOMPARE(q.mainBox()->top, 44);
}

void TstProjectFile::windowPlacement_data()
{
    QTest::addColumn<QByteArray>("window");
    QTest::addColumn<bool>("max");
    QTest::addColumn<QRect>("rect");
    QTest::newRow("stored") << QByteArray("Max=0\nTop=10\nLeft=20\nWidth=300\nHeight=200\n") << false
                            << QRect(20, 10, 300, 200);
    // With all four values negative, the placement falls back to 0, 0, 500 by 400.
    QTest::newRow("negatives take defaults") << QByteArray("Max=0\nTop=-1\nLeft=-5\nWidth=-3\nHeight=-4\n")
                                             << false << QRect(0, 0, 500, 400);
    // When maximised, the rect is not compared, so the stored numbers do not matter for this row.
    QTest::newRow("maximised") << QByteArray("Max=1\nTop=1\nLeft=2\nWidth=3\nHeight=4\n") << true
                               << QRect(0, 0, 500, 400);
}

void TstProjectFile::windowPlacement()
{
    QFETCH(QByteArray, window);
    QFETCH(bool, max);
    QFETCH(QRect, rect);
    // A minimal hand-made project: the window section under test, then TabCount, Tables,
    // TableCount and LinkCount sections and a __MainTable section that holds only Left.
    QVERIFY(TestFiles::writeFile(path(QStringLiteral("w.krv")),
                                 "[Window]\n" + window + "[TabCount]\nCount=1\n[Tables]\n1=__MainTable\n"
                                 "[TableCount]\nCount=1\n[LinkCount]\nCount=0\n[__MainTable]\nLeft=5\n"));
    TProject q;
    ProjectFile::OpenProject(q, path(QStringLiteral("w.krv")), TOpenMode::Project, m_keys);
    QCOMPARE(q.placement.maximized, max);
    if (!max)
        QCOMPARE(QRect(q.placement.left, q.placement.top, q.placement.width, q.placement.height), rect);
}

void TstProjectFile::textModePath_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("project");
    // Only the extension of the last path part is swapped for .krv: RUN.SH gives RUN.krv, and a
    // dotted folder such as A.SH is left as it is.
    QTest::newRow("extension replaced") << "/work/RUN.SH" << "/work/RUN.krv";
    QTest::newRow("no extension") << "/work/SCRIPT" << "/work/SCRIPT.krv";
    QTest::newRow("dot in a folder name") << "/A.SH/B.SH" << "/A.SH/B.krv";
    QTest::newRow("dot folder, no extension") << "/A.SH/B" << "/A.SH/B.krv";
}

void TstProjectFile::textModePath()
{
    QFETCH(QString, given);
    QFETCH(QString, project);
    QCOMPARE(ProjectFile::TextModeProjectPath(given), project);
}

void TstProjectFile::textModeOpen()
{
    // CRLF line ends are read as plain lines, and the trailing blank line counts, giving three
    // lines.
    QVERIFY(TestFiles::writeFile(path(QStringLiteral("RUN.SH")), "#!/bin/sh\r\necho hi\r\n\r\n"));
    QVERIFY(TestFiles::writeFile(path(QStringLiteral("RUN.krv")), "[Tables]\n1=__MainTable\n")); // never read in text mode
    TProject p;
    ProjectFile::OpenProject(p, path(QStringLiteral("RUN.SH")), TOpenMode::Text, m_keys);
    // The project path is derived as in textModePath, even though the script is what was opened.
    QCOMPARE(p.projectPath, path(QStringLiteral("RUN.krv")));
    QCOMPARE(p.source().lines(), (QStringList{"#!/bin/sh", "echo hi", ""}));
    // Text mode gives the two pages fixed captions instead of the file name.
    QCOMPARE(p.pages()[0].caption, QStringLiteral("Project Form"));
    QCOMPARE(p.pages()[1].caption, QStringLiteral("Project Source"));

    TProject missing;
    try {
        ProjectFile::OpenProject(missing, path(QStringLiteral("NONE.SH")), TOpenMode::Text, m_keys);
        QFAIL("missing file opened");
    } catch (const TKrvError &e) {
        QCOMPARE(e.message(), QStringLiteral("ERROR: Cannot load from file: ") + path(QStringLiteral("NONE.SH")));
    }
    // After the failed open the project is empty, but its path is already set to NONE.krv.
    QCOMPARE(missing.source().count(), 0);
    QCOMPARE(missing.projectPath, path(QStringLiteral("NONE.krv")));
}

void TstProjectFile::newWithExistingNameLoads()
{
    TProject p = makeDemo(QStringLiteral("E.krv"));
    ProjectFile::SaveProject(p);
    TProject q;
    // A bare name that already exists in KORVALEN_HOME is loaded, not started anew, so 18 source
    // lines come back.
    ProjectFile::OpenProject(q, QStringLiteral("E.krv"), TOpenMode::Project, m_keys);
    QCOMPARE(q.source().count(), 18);
    // In project mode the two pages take the file name, and the file name plus .Source, as
    // captions.
    QCOMPARE(q.pages()[0].caption, QStringLiteral("E.krv"));
    QCOMPARE(q.pages()[1].caption, QStringLiteral("E.krv.Source"));
}

void TstProjectFile::linkToMissingBoxHasEmptyEnd()
{
    TProject p = makeDemo(QStringLiteral("l.krv"));
    ProjectFile::SaveProject(p);
    QByteArray data = TestFiles::readFile(path(QStringLiteral("l.krv")));
    // Points the link's second end at a box that does not exist.
    data.replace("NameSecondTableBox=ScreenPP1", "NameSecondTableBox=Nowhere");
    QVERIFY(TestFiles::writeFile(path(QStringLiteral("l.krv")), data));
    TProject q;
    ProjectFile::OpenProject(q, path(QStringLiteral("l.krv")), TOpenMode::Project, m_keys);
    const TMTableLink *link = q.findLink(QStringLiteral("ScreenPP1_Ln"));
    QVERIFY(link);
    // The link still loads, but its end is cleared and it is hidden.
    QVERIFY(link->secondBox.isEmpty());
    QVERIFY(!link->visible);
}

void TstProjectFile::editorNamesStayUnique()
{
    // Pages numbered by count: after a deletion the count repeats a name.
    TProject p;
    ProjectFile::OpenProject(p, path(QStringLiteral("n.krv")), TOpenMode::Project, m_keys);
    ProjectEdit::CreateBox(p, TBoxKind::Screen, 0, 0, m_keys, true);       // SourceEditor3
    ProjectEdit::CreateBox(p, TBoxKind::ScreenDialog, 0, 0, m_keys, true); // SourceEditor4
    ProjectEdit::DeleteBox(p, QStringLiteral("ScreenPP1"));
    // After the delete three pages remain. Numbering by count would give SourceEditor4 again, so
    // the new page takes SourceEditor5.
    ProjectEdit::CreateBox(p, TBoxKind::Screen, 0, 0, m_keys, true);
    QStringList names;
    for (const TProjectPage &page : p.pages())
        names << page.editorName;
    // The two project pages have an empty editor name and the plain SourceEditor name.
    QCOMPARE(names, (QStringList{"", "SourceEditor", "SourceEditor4", "SourceEditor5"}));
    ProjectFile::SaveProject(p);
    TProject q;
    ProjectFile::OpenProject(q, path(QStringLiteral("n.krv")), TOpenMode::Project, m_keys);
    QCOMPARE(q.pages()[3].editorName, QStringLiteral("SourceEditor5"));
    // The new screen reuses the name ScreenPP1, and so its page is ScreenPP1Tab, at index 3.
    QCOMPARE(q.pages()[3].name, QStringLiteral("ScreenPP1Tab"));
}

// Builds a main that runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TstProjectFile)
#include "tst_projectfile.moc"
