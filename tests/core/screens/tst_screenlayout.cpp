/*
 * Tests how a screen layout, a TmPage holding TmText elements, is saved to a project file and read
 * back, and how an element's caption and its own code line convert into each other. Each test
 * builds a page, writes it with SaveScreenLayout under a box name, and checks the result by
 * reading it back with LoadScreenLayout, with TProfileFile or as raw bytes. The file keeps one
 * section per box name plus "Fields", per box name plus "CountFields", and per box name plus
 * element name. Every file sits in one temporary home that initTestCase registers first. The last
 * test checks that a deleted and re-created box does not pick up the old box's elements.
 */
#include "DialogLayout.h"
#include "DialogWidget.h"
#include "GlobalUnit.h"
#include "KrvError.h"
#include "ProfileFile.h"
#include "ProjectEdit.h"
#include "ProjectFile.h"
#include "ScreenLayout.h"
#include "Settings.h"
#include "ScreenPage.h"
#include "ScreenElement.h"
#include "TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace ScreenLayout;

namespace {

// One element's saved properties, in the order roundTrip_data's brace initializers list them, so
// adding or reordering a field must change every row there.
struct Element {
    QString name;
    int tag, left, top, width, height;
    TColor color, fontColor;
    QString caption, field, fontName;
    int fontSize;
};

// Adds one TmText per entry, in list order, and copies every field onto it; the order of the adds
// is the order texts() returns and the order the Fields list is saved in.
void fill(TmPage &page, const QList<Element> &elements)
{
    for (const Element &e : elements) {
        TmText *t = page.addText(e.name);
        t->Tag = e.tag;
        t->Left = e.left;
        t->Top = e.top;
        t->Width = e.width;
        t->Height = e.height;
        t->Color = e.color;
        t->fontColor = e.fontColor;
        t->Caption = e.caption;
        t->Field = e.field;
        t->fontName = e.fontName;
        t->fontSize = e.fontSize;
    }
}

} // namespace

// Lets QTest::addColumn and QFETCH carry a QList<Element> inside a QVariant; without it
// roundTrip_data does not compile.
Q_DECLARE_METATYPE(QList<Element>)

class TstScreenLayout : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, so every file the tests write is removed with it; rows
    // that reuse a file name must clear or overwrite it themselves.
    QTemporaryDir m_home;
    QString path(const QString &name) const { return m_home.filePath(name); }

private Q_SLOTS:
    // Runs before every other test, so the home variable is set before any save resolves a bare
    // file name such as the "HOME.krv" of fileNameWithoutFolderUsesApplicationDirectory.
    void initTestCase()
    {
        // If the temporary folder could not be made, the whole run stops here instead of writing
        // files elsewhere.
        QVERIFY(m_home.isValid());
        qputenv("KORVALEN_HOME", m_home.path().toLocal8Bit());
    }

    // One row for a label (tag 0) and one for a read field (tag 1), each with the colour
    // initNewElement must choose and the single line fillPrintCode must print.
    void newElements_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<int>("color");
        QTest::addColumn<QString>("ownLine");
        QTest::newRow("label") << 0 << int(Colors::clWhite) << QStringLiteral("printf '%s\\n' '   Total'");
        QTest::newRow("read field") << 1 << int(Colors::clGreen) << QStringLiteral("read Total");
    }
    // Checks what a freshly named element gets from initNewElement and that its printed code
    // points back at it.
    void newElements()
    {
        QFETCH(int, tag);
        QFETCH(int, color);
        QFETCH(QString, ownLine);
        TmPage page;
        // With no elements the first free name is mText1; once mText1 exists the next call gives
        // mText2, so freeName counts past the names already taken.
        QCOMPARE(page.freeName(TmText::ClassName), QStringLiteral("mText1"));
        TmText *t = page.addText(page.freeName(TmText::ClassName));
        QCOMPARE(page.freeName(TmText::ClassName), QStringLiteral("mText2"));
        // A new element starts with autoSize off; only initNewElement turns it on.
        QVERIFY(!t->autoSize);
        t->Tag = tag;
        // Left 39 stands in column 3, as 39 / 10 = 3, which is why the label row expects three
        // spaces before "Total".
        t->Left = 39;
        t->Caption = QStringLiteral("Total");
        t->initNewElement();
        QCOMPARE(t->Height, 18);
        QVERIFY(t->autoSize);
        QCOMPARE(t->Field, QStringLiteral("\\033[0"));
        QCOMPARE(int(t->Color), color);

        // Default keywords give the printf '%s\n' form for a label, with the caption in single
        // quotes.
        t->fillPrintCode(TKeyWords());
        QCOMPARE(t->PrintCode.lines(), QStringList{ownLine});
        const TEditObjectPtr tagObject = t->PrintCode.tag(0);
        QVERIFY(tagObject);
        QCOMPARE(tagObject->PEdit, 1);
        QCOMPARE(tagObject->PParent, static_cast<void *>(t));
    }

    // The screen's and the elements' switches are stored; a file from
    // before them clears, checks the size and prints captions as typed.
    void switchesStored_data()
    {
        // The true row stores the defaults, the false row the changed switches; expandVariables is
        // set to the opposite of both.
        QTest::addColumn<bool>("on");
        QTest::newRow("defaults") << true;
        QTest::newRow("changed") << false;
    }
    void switchesStored()
    {
        QFETCH(bool, on);
        TmPage page;
        page.clearScreen = on;
        page.checkTerminalSize = on;
        page.addText(QStringLiteral("mText1"))->expandVariables = !on;
        const QString file = path(QStringLiteral("switches.krv"));
        SaveScreenLayout(file, QStringLiteral("S"), page);
        // The page loaded into starts with each switch opposite to the saved one, so passing shows
        // that the load writes the value rather than keeping what was there.
        TmPage back;
        back.clearScreen = !on;
        back.checkTerminalSize = !on;
        QVERIFY(LoadScreenLayout(file, QStringLiteral("S"), back));
        QCOMPARE(back.clearScreen, on);
        QCOMPARE(back.checkTerminalSize, on);
        QCOMPARE(back.texts().front()->expandVariables, !on);

        // A hand-written file with none of the switch keys, standing for a file written before
        // them.
        QVERIFY(TestFiles::writeFile(file, "[SFields]\n1=mText1\n[SCountFields]\nCount=1\n[SmText1]\nCaption=$HOME\n"));
        // Both screen switches start false, so only the load can have turned them on.
        TmPage old;
        old.clearScreen = false;
        old.checkTerminalSize = false;
        QVERIFY(LoadScreenLayout(file, QStringLiteral("S"), old));
        QVERIFY(old.clearScreen && old.checkTerminalSize);
        QVERIFY(!old.texts().front()->expandVariables);
    }

    // Pins the exact bytes one element produces: section and key order, Width 65 filled in for an
    // unset width, the colour written by its name, the font colour as $ and eight hex digits, and
    // empty print lines as "".
    void exampleSections()
    {
        TmPage page;
        TmText *t = page.addText(QStringLiteral("mText1"));
        t->Left = 50;
        t->Top = 18;
        t->Height = 18;
        t->Caption = QStringLiteral("Hello");
        t->Field = QStringLiteral("\\033[0;1");
        t->Color = Colors::clBlue;
        t->fontColor = 0x123456;
        const QString file = path(QStringLiteral("example.krv"));
        SaveScreenLayout(file, QStringLiteral("Menu"), page);
        QCOMPARE(TestFiles::readFile(file), QByteArray("[MenuFields]\n1=mText1\n[MenuCountFields]\nCount=1\nClearScreen=1\nCheckTerminalSize=1\n"
                                           "[MenumText1]\nLeft=50\nTop=18\nWidth=65\nHeight=18\nColor=clBlue\n"
                                           "Caption=Hello\nTextAttribute=\\033[0;1\nFontName=Microsoft Sans Serif\n"
                                           "FontSize=10\nFontColor=$00123456\nClassName=TmText\nClassParent=TmPage\n"
                                           "NameParent=mPage1\nTag=0\nBeforePrint=\"\"\nAfterPrint=\"\"\nExpandVariables=0\n"));

        // Lines are packed as box items are: each ended by byte 01, the whole quoted.
        t->BeforePrint = QStringList{QStringLiteral("clear"), QStringLiteral("n=1")};
        t->AfterPrint = QStringList{QStringLiteral("sleep 1")};
        // Saving again into the same file replaces the element's keys in place rather than adding
        // a second section.
        SaveScreenLayout(file, QStringLiteral("Menu"), page);
        const QByteArray data = TestFiles::readFile(file);
        // Only the end of the file is checked, since the sections before the element do not
        // change.
        QVERIFY2(data.endsWith("Tag=0\nBeforePrint=\"clear\x01n=1\x01\"\nAfterPrint=\"sleep 1\x01\"\nExpandVariables=0\n"),
                 data.constData());
        // The key list of the element's section must keep this order after the lines were added,
        // so a value update does not move its key.
        QCOMPARE(TProfileFile(file).keys(QStringLiteral("MenumText1")),
                 (QStringList{"Left", "Top", "Width", "Height", "Color", "Caption", "TextAttribute", "FontName",
                              "FontSize", "FontColor", "ClassName", "ClassParent", "NameParent", "Tag",
                              "BeforePrint", "AfterPrint", "ExpandVariables"}));
    }

    // Lines saved over stale ones come back exactly, and the stored value is
    // what GlobalUnit::PackLines makes of them.
    void printLinesRoundTrip_data()
    {
        // Each row is saved over stale lines; the strings hold leading and trailing blanks, empty
        // lines, a lone tab, quotes, shell signs and a non-ASCII letter.
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("none: a re-save clears the stale lines") << QStringList{} << QStringList{};
        QTest::newRow("before only") << QStringList{"clear"} << QStringList{};
        QTest::newRow("after only") << QStringList{} << QStringList{"sleep 2", "tput cup 0 0"};
        QTest::newRow("blanks, quotes and signs kept")
            << QStringList{"  indented", "trailing  ", "", "\t", "echo \"quoted\" = ; [x]"}
            << QStringList{"\"", "if [ \"$A\" = 1 ]; then", "fi", "caf\u00e9"};
    }
    // Saves stale lines first and then the row's lines under the same box, so the second save has
    // to replace both values, also when the row's lists are empty.
    void printLinesRoundTrip()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        const QString file = path(QStringLiteral("print.krv"));
        // All rows share one file name; removing it keeps a previous row's sections out of this
        // one.
        QFile::remove(file);
        TmPage page;
        TmText *t = page.addText(QStringLiteral("mText1"));
        t->BeforePrint = QStringList{QStringLiteral("stale before")};
        t->AfterPrint = QStringList{QStringLiteral("stale after"), QStringLiteral("stale 2")};
        SaveScreenLayout(file, QStringLiteral("S"), page);
        t->BeforePrint = before;
        t->AfterPrint = after;
        SaveScreenLayout(file, QStringLiteral("S"), page);

        const TProfileFile f(file);
        // readRawString returns the stored value without unpacking it, so it can be set against
        // PackLines; "?" would show a missing key.
        QCOMPARE(f.readRawString(QStringLiteral("SmText1"), QStringLiteral("BeforePrint"), QStringLiteral("?")),
                 GlobalUnit::PackLines(before));
        QCOMPARE(f.readRawString(QStringLiteral("SmText1"), QStringLiteral("AfterPrint"), QStringLiteral("?")),
                 GlobalUnit::PackLines(after));
        // Loaded into a fresh page and over an element that holds other lines.
        TmPage fresh, stale;
        // The stale page already has an mText1 with other lines; a count of 1 after the load shows
        // the element was updated in place, not added twice.
        TmText *old = stale.addText(QStringLiteral("mText1"));
        old->BeforePrint = QStringList{QStringLiteral("old")};
        old->AfterPrint = QStringList{QStringLiteral("old")};
        for (TmPage *loaded : {&fresh, &stale}) {
            QVERIFY(LoadScreenLayout(file, QStringLiteral("S"), *loaded));
            QCOMPARE(loaded->count(), 1);
            QCOMPARE(loaded->texts().front()->BeforePrint, before);
            QCOMPARE(loaded->texts().front()->AfterPrint, after);
        }
    }

    // Counts read only the entries present; positions and sizes beyond any
    // terminal are refused, naming the box, the element and the value.
    void countsAndPlaces_data()
    {
        // Each row gives the file text, the element names loaded and the end of the expected
        // message; an empty message means the load must succeed.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("problem");
        const QByteArray two = "[Sa]\nCaption=A\n[Sb]\nCaption=B\n";
        // Neither a count of a billion nor a gap in the numbered keys stops a and b from loading.
        QTest::newRow("a count of a billion") << QByteArray("[SFields]\n1=a\n2=b\n[SCountFields]\nCount=1000000000\n" + two)
                                              << QStringList{"a", "b"} << "";
        QTest::newRow("an entry missing") << QByteArray("[SFields]\n1=a\n3=b\n[SCountFields]\nCount=3\n" + two)
                                          << QStringList{"a", "b"} << "";
        QTest::newRow("entries beyond the count") << QByteArray("[SFields]\n1=a\n2=b\n[SCountFields]\nCount=1\n" + two)
                                                  << QStringList{"a"} << "";
        // Top 18017 and Left 10009 are accepted as the last row and column; the width of -10009 is
        // not refused.
        QTest::newRow("the last row and column") << QByteArray("[SFields]\n1=a\n[SCountFields]\nCount=1\n[Sa]\nTop=18017\n"
                                                    "Left=10009\nHeight=18000\nWidth=-10009\n")
                                                 << QStringList{"a"} << "";
        // Element a loads before b is refused, so a stays on the page and the message names b with
        // its value.
        QTest::newRow("a row beyond") << QByteArray("[SFields]\n1=a\n2=b\n[SCountFields]\nCount=2\n[Sa]\n[Sb]\nTop=100000000\n")
                                      << QStringList{"a"} << "element b: Top 100000000 is beyond 1000 rows";
        // The limit applies on the negative side too: Left -20000 is refused, and since a is the
        // only element nothing loads.
        QTest::newRow("a column before") << QByteArray("[SFields]\n1=a\n[SCountFields]\nCount=1\n[Sa]\nLeft=-20000\n")
                                         << QStringList{} << "element a: Left -20000 is beyond 1000 columns";
        // Fields stands before CountFields: without the count the file was cut.
        QTest::newRow("no count") << QByteArray("[SFields]\n1=a\n[Sa]\nCaption=A\n") << QStringList{}
                                  << "the key Count of its section [SCountFields] is missing";
        // A count with no Fields section is refused as well, so each of the two sections needs the
        // other.
        QTest::newRow("a count without its list") << QByteArray("[SCountFields]\nCount=1\n[Sa]\nCaption=A\n")
                                                  << QStringList{} << "its section [SFields] is missing";
        // The largest int is refused as a height rather than stored.
        QTest::newRow("a height beyond") << QByteArray("[SFields]\n1=a\n[SCountFields]\nCount=1\n[Sa]\nHeight=2147483647\n")
                                         << QStringList{} << "element a: Height 2147483647 is beyond 1000 rows";
    }
    // Checks the result flag, the names that loaded and, when refused, that the message starts
    // with the box and file and ends with the row's problem.
    void countsAndPlaces()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, names);
        QFETCH(QString, problem);
        const QString p = path(QStringLiteral("counts.krv"));
        QVERIFY(TestFiles::writeFile(p, file));
        TmPage page;
        QString message;
        // The fourth argument receives the message; the test takes success to be exactly the case
        // of an empty problem.
        QCOMPARE(LoadScreenLayout(p, QStringLiteral("S"), page, &message), problem.isEmpty());
        QStringList got;
        for (const TmText *t : page.texts())
            got << t->Name;
        QCOMPARE(got, names);
        if (!problem.isEmpty()) {
            QVERIFY2(message.startsWith(QStringLiteral("ERROR: The layout of box S in file %1 cannot be read: ").arg(p)),
                     qPrintable(message));
            QVERIFY2(message.endsWith(problem), qPrintable(message));
        }
    }

    // The keys are put into element a's section after Tag, with b following untouched, so every
    // row also checks that b reads no print lines.
    void readPrintLines_data()
    {
        QTest::addColumn<QByteArray>("keys");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("older file without the keys") << QByteArray() << true << QStringList{} << QStringList{};
        QTest::newRow("bare empty values") << QByteArray("BeforePrint=\nAfterPrint=\n") << true << QStringList{}
                                           << QStringList{};
        QTest::newRow("quoted empty values") << QByteArray("BeforePrint=\"\"\nAfterPrint=\"\"\n") << true
                                             << QStringList{} << QStringList{};
        QTest::newRow("keys in any case and order")
            << QByteArray("afterprint=\"b\x01\"\nBEFOREPRINT=\"a\x01\x01\"\n") << true << QStringList{"a", ""}
            << QStringList{"b"};
        QTest::newRow("text after the last byte 01 dropped")
            << QByteArray("BeforePrint=\"a\x01rest\"\n") << true << QStringList{"a"} << QStringList{};
        // The literal is split after \x01 because C++ would otherwise read "\x01b" as one hex
        // escape; the value has no closing quote.
        QTest::newRow("cut value ends the reading")
            << QByteArray("BeforePrint=\"a\x01" "b\x01\n") << false << QStringList{} << QStringList{};
    }
    // Loads the two-element file and checks a's own keys beside its print lines, so the print keys
    // do not disturb the keys read before them.
    void readPrintLines()
    {
        QFETCH(QByteArray, keys);
        QFETCH(bool, ok);
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        const QString file = path(QStringLiteral("readprint.krv"));
        QVERIFY(TestFiles::writeFile(file, "[SFields]\n1=a\n2=b\n[SCountFields]\nCount=2\n[Sa]\nCaption=A\nTag=1\n" + keys
                                               + "[Sb]\nCaption=B\n"));
        TmPage page;
        QCOMPARE(LoadScreenLayout(file, QStringLiteral("S"), page), ok);
        // A cut value stops the reading at its element, which is left out.
        QCOMPARE(page.count(), ok ? 2 : 0);
        // A refused load leaves no element, since the cut value belongs to a, the first element,
        // and b is never reached.
        if (!ok)
            return;
        const TmText &t = *page.texts().front();
        QCOMPARE(t.Caption, QStringLiteral("A"));
        QCOMPARE(t.Tag, 1);
        if (ok) {
            QCOMPARE(t.BeforePrint, before);
            QCOMPARE(t.AfterPrint, after);
            // Element b has no print keys and must come back with both lists empty.
            QVERIFY(page.texts()[1]->BeforePrint.isEmpty() && page.texts()[1]->AfterPrint.isEmpty());
        }
    }

    // A line the file cannot hold refuses the whole save.
    void unstorablePrintLines_data()
    {
        // Each row puts one line the file cannot hold into the second element, either before or
        // after the printing.
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        // The literal is split so that \x01 stays one byte and "b" a separate character.
        QTest::newRow("byte 01 before") << QStringList{QStringLiteral("a\x01" "b")} << QStringList{};
        QTest::newRow("byte 01 after") << QStringList{} << QStringList{QStringLiteral("ok"), QStringLiteral("\x01")};
        // A line break inside a line, which the file cannot hold either.
        QTest::newRow("line break after") << QStringList{} << QStringList{QStringLiteral("a\nb")};
    }
    // The save must throw before it writes anything: the message names the box, the element and
    // the line, and the file keeps its earlier bytes.
    void unstorablePrintLines()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        const QString file = path(QStringLiteral("unstorable.krv"));
        // A prior section whose bytes must survive the refused save unchanged.
        QVERIFY(TestFiles::writeFile(file, "[Window]\nMax=0\n"));
        TmPage page;
        // The first element is valid, so the message must name mText2 and not the first element.
        page.addText(QStringLiteral("mText1"))->Caption = QStringLiteral("first");
        TmText *t = page.addText(QStringLiteral("mText2"));
        t->BeforePrint = before;
        t->AfterPrint = after;
        try {
            SaveScreenLayout(file, QStringLiteral("S"), page);
            QFAIL("no error raised");
        } catch (const TKrvError &e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("ERROR. Can not write config file: ") + file
                                            + QStringLiteral(" (box S: element mText2: line "))
                         && e.message().endsWith(QStringLiteral(", which a project file cannot store)")),
                     qPrintable(e.message()));
        }
        QCOMPARE(TestFiles::readFile(file), QByteArray("[Window]\nMax=0\n"));
    }

    // The caption an edited own code line gives; a label at left 30 stands
    // in column 3, so its line carries three indent spaces.
    void captionFromCodeLine_data()
    {
        // Each row gives an edited code line, the element's tag and left and the caption expected
        // from it; the column is left / 10.
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("tag");
        QTest::addColumn<int>("left");
        QTest::addColumn<QString>("caption");
        // The default echo word; each row adds a caption quoted or unquoted after it.
        const QString echo = QStringLiteral("printf '%b\\n' ");
        QTest::newRow("label") << echo + "\"   Hello\"" << 0 << 30 << "Hello";
        QTest::newRow("label in column 0") << echo + "\"Hello\"" << 0 << 0 << "Hello";
        QTest::newRow("empty caption") << echo + "\"   \"" << 0 << 30 << "";
        QTest::newRow("spaces inside the caption") << echo + "\"   Total due: 3 \"" << 0 << 30 << "Total due: 3 ";
        // Five leading spaces with column 3: three are taken as the indent and two stay in the
        // caption.
        QTest::newRow("leading spaces beyond the indent kept") << echo + "\"     x\"" << 0 << 30 << "  x";
        // With only one space before the text, that space is removed and nothing more.
        QTest::newRow("fewer spaces than the indent") << echo + "\" x\"" << 0 << 30 << "x";
        QTest::newRow("the line's indent and trailing blanks removed") << "\t" + echo + "\"   Hi\"\t " << 0 << 30 << "Hi";
        QTest::newRow("edited line without quotes") << echo + "   Hello" << 0 << 30 << "Hello";
        // Lines with the echo word removed give the same caption, so the word is optional.
        QTest::newRow("echo word removed") << "\"   Hello\"" << 0 << 30 << "Hello";
        QTest::newRow("echo word removed, no quotes") << "   Hello" << 0 << 30 << "Hello";
        QTest::newRow("blanks after the closing quote") << echo + "\"   Hi\"  " << 0 << 30 << "Hi";
        // Quotes come off pair by pair, so the outer pair and the inner pair both go, leaving say
        // hi.
        QTest::newRow("quotes come off as the shell takes them off") << echo + "\"say \"hi\"\"" << 0 << 0 << "say hi";
        // The printed form with single quotes, where '\'' stands for an apostrophe.
        QTest::newRow("printed form") << "printf '%s\\n' '   it'\\''s'" << 0 << 30 << "it's";
        // In double quotes a backslash is dropped before $, ", ` and \, while \n stays as typed.
        QTest::newRow("printed form, escapes in double quotes")
            << "printf '%s\\n' \"   \\$HOME \\\" \\` \\\\ \\n\"" << 0 << 30 << "$HOME \" ` \\ \\n";
        QTest::newRow("printed form, unclosed quote") << "printf '%s\\n' 'Hi" << 0 << 0 << "Hi";
        // The echo word stays when it is part of the quoted text rather than the start of the
        // line.
        QTest::newRow("echo word elsewhere kept") << "\"printf '%b\\n' x\"" << 0 << 0 << "printf '%b\\n' x";
        QTest::newRow("echo word alone") << echo.trimmed() << 0 << 30 << "";
        // For a read field the left is ignored and only "read" and one blank come off.
        QTest::newRow("read field") << "read NAME" << 1 << 120 << "NAME";
        QTest::newRow("read field, tabs") << "\tread\t NAME\t" << 1 << 0 << "NAME";
        QTest::newRow("read field, read word removed") << "NAME" << 1 << 0 << "NAME";
        // Without a blank after it "read" is not a keyword, so it stays in the caption.
        QTest::newRow("read field, read word without space") << "readNAME" << 1 << 0 << "readNAME";
        QTest::newRow("read field, only one space removed") << "read  NAME" << 1 << 0 << " NAME";
        QTest::newRow("read field, read word alone") << "read" << 1 << 0 << "";
        // A read field keeps quotes and blanks as typed, unlike a label.
        QTest::newRow("read field keeps quotes and spaces") << "read \"  A\" " << 1 << 30 << "\"  A\" ";
    }
    // Both forms must agree: the member form takes the element's Tag and Left, and the static form
    // takes the read flag and the column.
    void captionFromCodeLine()
    {
        QFETCH(QString, line);
        QFETCH(int, tag);
        QFETCH(int, left);
        QFETCH(QString, caption);
        TmText t;
        t.Tag = tag;
        t.Left = left;
        QCOMPARE(t.captionFromCodeLine(line, TKeyWords()), caption);
        // The column is passed as left / 10 with integer division, so left 120 gives column 12.
        QCOMPARE(TmText::captionFromCodeLine(line, tag == 1, TKeyWords(), left / 10), caption);
    }

    // captionFromCodeLine undoes ownCodeLine for every echo word.
    void captionRoundTrip_data()
    {
        // The last column is the static form's result with no column known, which can drop leading
        // blanks the member form keeps.
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("tag");
        QTest::addColumn<int>("left");
        QTest::addColumn<QString>("echo");
        QTest::addColumn<QString>("captionWithoutColumn"); // the static form, column unknown
        const QString printf = QStringLiteral("printf '%b\\n'");
        QTest::newRow("empty") << "" << 0 << 50 << printf << "";
        QTest::newRow("word") << "Name:" << 0 << 20 << printf << "Name:";
        QTest::newRow("spaces") << "First name and last" << 0 << 99 << printf << "First name and last";
        // Without a column every leading blank is taken for indent, so "  x  " comes back as "x
        // "; trailing blanks stay.
        QTest::newRow("leading and trailing spaces") << "  x  " << 0 << 40 << printf << "x  ";
        QTest::newRow("quotes") << "\"a\" \"" << 0 << 0 << printf << "\"a\" \"";
        QTest::newRow("shell characters") << "it's $HOME ${X} $5 `id` \\c %s" << 0 << 10 << printf
                                          << "it's $HOME ${X} $5 `id` \\c %s";
        // A negative left still round-trips through the member form, while the static form drops
        // the blank.
        QTest::newRow("negative left") << " y" << 0 << -35 << printf << "y";
        QTest::newRow("echo -e") << "Hi there" << 0 << 70 << "echo -e" << "Hi there";
        // A caption that itself starts with the echo word must not lose it.
        QTest::newRow("caption starting with the echo word") << "echo -e x" << 0 << 0 << "echo -e" << "echo -e x";
        // An empty echo word still lets the static form take off the leading blank.
        QTest::newRow("empty echo word") << " a" << 0 << 10 << "" << "a";
        QTest::newRow("read field") << "NAME" << 1 << 120 << printf << "NAME";
        QTest::newRow("read field, empty") << "" << 1 << 0 << printf << "";
    }
    // Runs each row with expandVariables off and on, since the two quote the caption differently.
    void captionRoundTrip()
    {
        QFETCH(QString, caption);
        QFETCH(int, tag);
        QFETCH(int, left);
        QFETCH(QString, echo);
        QFETCH(QString, captionWithoutColumn);
        // The echo word comes from the row, so each keyword set is checked against the same code.
        TKeyWords keys;
        keys.echo = echo;
        // A caption whose variables expand is quoted the other way.
        for (const bool expand : {false, true}) {
            TmText t;
            t.Tag = tag;
            t.Left = left;
            t.Caption = caption;
            t.expandVariables = expand;
            const QString line = t.ownCodeLine(keys);
            QCOMPARE(t.captionFromCodeLine(line, keys), caption);
            QCOMPARE(TmText::captionFromCodeLine(line, tag == 1, keys), captionWithoutColumn);
            // And the line made from the result is the line edited.
            t.Caption = t.captionFromCodeLine(line, keys);
            // Making the line again from the recovered caption gives the same line, so editing and
            // regenerating is stable.
            QCOMPARE(t.ownCodeLine(keys), line);
        }
    }

    // One row with nothing, one with labels and read fields, and one with edge values.
    void roundTrip_data()
    {
        QTest::addColumn<QList<Element>>("elements");
        QTest::newRow("no elements") << QList<Element>{};
        QTest::newRow("labels and read fields")
            << QList<Element>{
                   {"mText1", 0, 20, 18, 50, 18, Colors::clBlue, Colors::clYellow, "Name:", "\\033[0;1", "Courier", 12},
                   {"mText2", 1, 120, 18, 50, 18, Colors::clGreen, Colors::clBlack, "NAME", "\\033[0", "Arial", 10},
                   {"mText3", 0, 0, 54, 65, 65, Colors::clWhite, Colors::clBlack, "Bye", "\\033[0", "Arial", 10}};
        // Negative positions, zero sizes, a raw colour value, named system colours, an empty font
        // name and a negative font size must all survive saving.
        QTest::newRow("odd values")
            << QList<Element>{
                   {"mText1", 7, -30, -18, 0, 0, 0x00ABCDEF, Colors::clBtnFace, "say \"hi\" = ; [x]", "", "", 0},
                   // The last column there is.
                   {"mText2", 1, 10009, 5, 1, 1, Colors::clNone, Colors::clDefault, "", "\\e[0;5;7", "F", -3}};
    }
    // Saves the page, loads it, compares every field element by element, then saves the loaded
    // page to a second file and resaves the first, both byte for byte.
    void roundTrip()
    {
        QFETCH(QList<Element>, elements);
        TmPage page;
        fill(page, elements);
        const QString first = path(QStringLiteral("first.krv"));
        const QString second = path(QStringLiteral("second.krv"));
        // The two files are shared by all rows, so each row starts without them.
        QFile::remove(first);
        QFile::remove(second);
        SaveScreenLayout(first, QStringLiteral("ScreenPP1"), page);

        TmPage loaded;
        QVERIFY(LoadScreenLayout(first, QStringLiteral("ScreenPP1"), loaded));
        QCOMPARE(loaded.count(), int(elements.size()));
        const std::vector<TmText *> texts = loaded.texts();
        // The loaded elements must come back in the order fill added them.
        for (qsizetype i = 0; i < elements.size(); ++i) {
            const Element &e = elements[i];
            const TmText &t = *texts[size_t(i)];
            QCOMPARE(t.Name, e.name);
            QCOMPARE(t.Tag, e.tag);
            QCOMPARE(t.Left, e.left);
            QCOMPARE(t.Top, e.top);
            QCOMPARE(t.Width, e.width);
            QCOMPARE(t.Height, e.height);
            QCOMPARE(t.Color, e.color);
            QCOMPARE(t.fontColor, e.fontColor);
            QCOMPARE(t.Caption, e.caption);
            QCOMPARE(t.Field, e.field);
            QCOMPARE(t.fontName, e.fontName);
            QCOMPARE(t.fontSize, e.fontSize);
        }
        SaveScreenLayout(second, QStringLiteral("ScreenPP1"), loaded);
        // A loaded page must save to the same bytes as the page it came from.
        QCOMPARE(TestFiles::readFile(second), TestFiles::readFile(first));
        const QByteArray before = TestFiles::readFile(first);
        SaveScreenLayout(first, QStringLiteral("ScreenPP1"), loaded);
        // Saving the same page over its own file changes nothing.
        QCOMPARE(TestFiles::readFile(first), before);
    }

    // Writing a box's layout into an existing project keeps the comment, the blank line, the other
    // sections and the box's own section, and puts the new sections after them.
    void keepsOtherSections()
    {
        const QString file = path(QStringLiteral("project.krv"));
        QVERIFY(TestFiles::writeFile(file, "; kept\n[Window]\nMax=0\n\n[ScreenPP1]\nTitle=Screen\n"));
        TmPage page;
        page.addText(QStringLiteral("mText1"))->Caption = QStringLiteral("A");
        SaveScreenLayout(file, QStringLiteral("ScreenPP1"), page);
        const QByteArray data = TestFiles::readFile(file);
        QVERIFY(data.startsWith("; kept\n[Window]\nMax=0\n\n[ScreenPP1]\nTitle=Screen\n[ScreenPP1Fields]\n1=mText1\n"));
    }

    // Each row gives the element section and the Left, Width, Height and Tag expected back from
    // it.
    void readDefaultsAndBadNumbers_data()
    {
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("tag");
        QTest::newRow("keys missing") << QByteArray("Caption=x\n") << 0 << 65 << 65 << 0;
        // Values that are not whole numbers, including an empty one, fall back to the same
        // defaults as missing keys: 0 for Left and Tag, 65 for Width and Height.
        QTest::newRow("not numbers") << QByteArray("Caption=x\nLeft=abc\nWidth=12x\nHeight=\nTag=one\n")
                                     << 0 << 65 << 65 << 0;
        QTest::newRow("numbers") << QByteArray("Caption=x\nLeft=-7\nWidth=3\nHeight=4\nTag=1\n") << -7 << 3 << 4 << 1;
    }
    // Top, colours and font are never written in these rows, so they show the defaults of a loaded
    // element.
    void readDefaultsAndBadNumbers()
    {
        QFETCH(QByteArray, section);
        QFETCH(int, left);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, tag);
        const QString file = path(QStringLiteral("defaults.krv"));
        QVERIFY(TestFiles::writeFile(file, "[SFields]\n1=e\n[SCountFields]\nCount=1\n[Se]\n" + section));
        TmPage page;
        QVERIFY(LoadScreenLayout(file, QStringLiteral("S"), page));
        QCOMPARE(page.count(), 1);
        const TmText &t = *page.texts().front();
        QCOMPARE(t.Caption, QStringLiteral("x"));
        QCOMPARE(t.Left, left);
        QCOMPARE(t.Top, 0);
        QCOMPARE(t.Width, width);
        QCOMPARE(t.Height, height);
        QCOMPARE(t.Tag, tag);
        QCOMPARE(t.Color, Colors::clWhite);
        QCOMPARE(t.fontColor, Colors::clBlack);
        QCOMPARE(t.fontName, QStringLiteral("Microsoft Sans Serif"));
        QCOMPARE(t.fontSize, 10);
    }

    // A colour name that cannot be read refuses the load at element b, so c is never read.
    void badColourStopsReading()
    {
        const QString file = path(QStringLiteral("badcolour.krv"));
        QVERIFY(TestFiles::writeFile(file,
                                     "[SFields]\n1=a\n2=b\n3=c\n[SCountFields]\nCount=3\n"
                                     "[Sa]\nCaption=first\n[Sb]\nLeft=30\nColor=notacolour\nCaption=second\n[Sc]\nCaption=third\n"));
        TmPage page;
        QVERIFY(!LoadScreenLayout(file, QStringLiteral("S"), page));
        // The element read so far stays; the refused one is left out.
        QCOMPARE(page.count(), 1);
        QCOMPARE(page.texts()[0]->Caption, QStringLiteral("first"));
    }

    // Each row gives a file and the names and captions expected, in order.
    void oddSections_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("captions");
        // ClassName does not choose the element's kind: the element loads as a text with its
        // caption.
        QTest::newRow("class name ignored")
            << QByteArray("[SFields]\n1=a\n[SCountFields]\nCount=1\n[Sa]\nClassName=TMenuDialog\nCaption=A\n")
            << QStringList{"a"} << QStringList{"A"};
        // With key 1 missing from Fields, the section of an empty element name is never read; only
        // b loads.
        QTest::newRow("fields key missing: names nothing, skipped")
            << QByteArray("[SFields]\n2=b\n[SCountFields]\nCount=2\n[S]\nCaption=bare\n[Sb]\nCaption=B\n")
            << QStringList{"b"} << QStringList{"B"};
        QTest::newRow("keys beyond the count ignored")
            << QByteArray("[SFields]\n1=a\n2=b\n[SCountFields]\nCount=1\n[Sa]\nCaption=A\n[Sb]\nCaption=B\n")
            << QStringList{"a"} << QStringList{"A"};
        // A name listed twice still makes one element.
        QTest::newRow("name listed twice: one element")
            << QByteArray("[SFields]\n1=a\n2=a\n[SCountFields]\nCount=2\n[Sa]\nCaption=A\n")
            << QStringList{"a"} << QStringList{"A"};
    }
    // All these files must load without failing; only what comes back differs.
    void oddSections()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, names);
        QFETCH(QStringList, captions);
        const QString p = path(QStringLiteral("odd.krv"));
        QVERIFY(TestFiles::writeFile(p, file));
        TmPage page;
        QVERIFY(LoadScreenLayout(p, QStringLiteral("S"), page));
        QStringList gotNames, gotCaptions;
        for (const TmText *t : page.texts()) {
            gotNames << t->Name;
            gotCaptions << t->Caption;
        }
        QCOMPARE(gotNames, names);
        QCOMPARE(gotCaptions, captions);
    }

    // Removing an element and saving again rewrites the count and the list, but does not remove
    // key 3 or the removed element's section.
    void deletedElementLeavesSections()
    {
        const QString file = path(QStringLiteral("deleted.krv"));
        QFile::remove(file);
        TmPage page;
        for (const char *n : {"mText1", "mText2", "mText3"})
            page.addText(QLatin1String(n))->Caption = QLatin1String(n);
        SaveScreenLayout(file, QStringLiteral("S"), page);
        // findChild finds the element by its name; remove takes it off the page before the second
        // save.
        page.remove(page.findChild(QStringLiteral("mText2")));
        SaveScreenLayout(file, QStringLiteral("S"), page);

        const TProfileFile f(file);
        QCOMPARE(f.readInteger(QStringLiteral("SCountFields"), QStringLiteral("Count"), -1), 2);
        QCOMPARE(f.readString(QStringLiteral("SFields"), QStringLiteral("2"), QString()), QStringLiteral("mText3"));
        // Key 3 still holds mText3 from the first save; it is ignored only because the count is
        // now 2.
        QCOMPARE(f.readString(QStringLiteral("SFields"), QStringLiteral("3"), QString()), QStringLiteral("mText3"));
        QVERIFY(f.sectionExists(QStringLiteral("SmText2")));
        TmPage loaded;
        QVERIFY(LoadScreenLayout(file, QStringLiteral("S"), loaded));
        QCOMPARE(loaded.count(), 2);
        // The load reads up to the count, so it gets mText1 and mText3 and never the stale mText2.
        QCOMPARE(loaded.texts()[1]->Name, QStringLiteral("mText3"));
    }

    // Box AB with element x and box A with element Bx both map to section ABx, so the second save
    // overwrites the first and AB reads A's caption.
    void sectionNamesShareSpace()
    {
        const QString file = path(QStringLiteral("shared.krv"));
        QFile::remove(file);
        TmPage ab, a;
        ab.addText(QStringLiteral("x"))->Caption = QStringLiteral("of AB");
        a.addText(QStringLiteral("Bx"))->Caption = QStringLiteral("of A");
        SaveScreenLayout(file, QStringLiteral("AB"), ab);
        SaveScreenLayout(file, QStringLiteral("A"), a);
        TmPage loaded;
        QVERIFY(LoadScreenLayout(file, QStringLiteral("AB"), loaded));
        QCOMPARE(loaded.texts().front()->Caption, QStringLiteral("of A"));
    }

    // Loading under a box name with no sections succeeds and gives an empty page.
    void renamedBoxShowsEmptyScreen()
    {
        const QString file = path(QStringLiteral("renamed.krv"));
        QFile::remove(file);
        TmPage page;
        page.addText(QStringLiteral("mText1"))->Caption = QStringLiteral("A");
        SaveScreenLayout(file, QStringLiteral("ScreenPP1"), page);
        TmPage loaded;
        QVERIFY(LoadScreenLayout(file, QStringLiteral("Renamed"), loaded));
        QCOMPARE(loaded.count(), 0);
    }

    // A deleted screen's sections stay in the file; a new box that takes its
    // name must not show the old elements.
    void deletedScreenDoesNotHauntNewBox_data()
    {
        // dialog picks the screen dialog kind, designerWritesFirst saves a new layout before the
        // project save, and saveBeforeNewBox saves the project between delete and create.
        QTest::addColumn<bool>("dialog");
        QTest::addColumn<bool>("designerWritesFirst"); // the new box designed before the save
        QTest::addColumn<bool>("saveBeforeNewBox");
        QTest::newRow("screen: new box, then save") << false << false << false;
        QTest::newRow("screen: save, new box, save") << false << false << true;
        QTest::newRow("screen: new box designed before the save") << false << true << false;
        QTest::newRow("dialog screen: new box, then save") << true << false << false;
        QTest::newRow("dialog screen: new box designed before the save") << true << true << false;
    }
    // Designs a box, deletes it, creates a box of the same name and checks that the saved project
    // shows the new box without the old elements.
    void deletedScreenDoesNotHauntNewBox()
    {
        QFETCH(bool, dialog);
        QFETCH(bool, designerWritesFirst);
        QFETCH(bool, saveBeforeNewBox);
        const TKeyWords keys;
        const TBoxKind kind = dialog ? TBoxKind::ScreenDialog : TBoxKind::Screen;
        const QString name = dialog ? QStringLiteral("ScreenDialogPP1") : QStringLiteral("ScreenPP1");
        const QString file = path(QStringLiteral("haunt.krv"));
        QFile::remove(file);
        TProject project;
        // As a designer keeps it: in the project, written by its save.
        auto save = [&](const TmPage &page) {
            if (dialog)
                DialogLayout::SaveDialogLayout(project.storedFile(), name, page);
            else
                SaveScreenLayout(project.storedFile(), name, page);
        };
        auto load = [&](TmPage &page) {
            if (dialog)
                DialogLayout::LoadDialogLayout(file, name, page);
            else
                QVERIFY(LoadScreenLayout(file, name, page));
        };
        // A dialog page gets one yes/no dialog named YesNoDialog1 whose Title carries the caption;
        // a screen page gets one text element.
        auto makePage = [&](TmPage &page, const QString &caption) {
            if (dialog) {
                page.add(TLinDialog::create(QStringLiteral("TYesNoDialog"), QStringLiteral("YesNoDialog1")));
                static_cast<TLinDialog *>(page.child(0))->Title = caption;
            } else {
                page.addText(QStringLiteral("mText1"))->Caption = caption;
            }
        };
        auto titleOf = [&](const TmPage &page) {
            return dialog ? static_cast<TLinDialog *>(page.child(0))->Title : page.texts().front()->Caption;
        };

        // The file was just removed, so the project starts empty.
        ProjectFile::OpenProject(project, file, TOpenMode::Project, keys);
        // Creating a box of this kind in the empty project gives the first name; the second create
        // must give the same name again.
        QCOMPARE(ProjectEdit::CreateBox(project, kind, 150, 5, keys, true).name, name);
        ProjectFile::SaveProject(project);
        TmPage designed;
        makePage(designed, QStringLiteral("old"));
        save(designed);

        // Deleting the box records its name as a deleted screen until the project is saved.
        ProjectEdit::DeleteBox(project, name);
        QVERIFY(project.screenDeleted(name));
        QCOMPARE(project.deletedScreens(), QStringList{name});
        if (saveBeforeNewBox) {
            ProjectFile::SaveProject(project);
            // Saving the project clears the record of the deleted name.
            QVERIFY(!project.screenDeleted(name));
        }
        QCOMPARE(ProjectEdit::CreateBox(project, kind, 150, 5, keys, true).name, name);
        if (designerWritesFirst) {
            // The designer opens on the new box: it starts empty, and its
            // own layout takes the name off the record.
            QCOMPARE(project.screenDeleted(name), !saveBeforeNewBox);
            TmPage fresh;
            makePage(fresh, QStringLiteral("new"));
            save(fresh);
            project.forgetDeletedScreen(name);
            QVERIFY(!project.screenDeleted(name));
        }
        // This save either resets the deleted box's count to 0 or keeps the new layout's count of
        // 1, and it empties the deleted list.
        ProjectFile::SaveProject(project);
        QVERIFY(project.deletedScreens().isEmpty());

        TmPage loaded;
        // Without a new design the page is empty although the old sections remain.
        load(loaded);
        if (designerWritesFirst) {
            QCOMPARE(loaded.count(), 1);
            QCOMPARE(titleOf(loaded), QStringLiteral("new"));
        } else {
            QCOMPARE(loaded.count(), 0);
        }
        // Only the count changed: the old sections and keys stay.
        const TProfileFile f(file);
        // Only the count says what loads: it is 1 when the new design was saved and 0 otherwise.
        QCOMPARE(f.readInteger(name + QStringLiteral("CountFields"), QStringLiteral("Count"), -1),
                 designerWritesFirst ? 1 : 0);
        // The old list entry and the old element's section are both still in the file.
        QVERIFY(f.valueExists(name + QStringLiteral("Fields"), QStringLiteral("1")));
        QVERIFY(f.sectionExists(name + (dialog ? QStringLiteral("YesNoDialog1") : QStringLiteral("mText1"))));
        // The project still opens with the new box.
        TProject reopened;
        // A second project opened on the same file must find the new box.
        ProjectFile::OpenProject(reopened, file, TOpenMode::Project, keys);
        QVERIFY(reopened.findBox(name));
    }

    // A file that does not exist loads as an empty page and is not an error.
    void missingFileGivesEmptyPage()
    {
        TmPage page;
        QVERIFY(LoadScreenLayout(path(QStringLiteral("none.krv")), QStringLiteral("S"), page));
        QCOMPARE(page.count(), 0);
    }

    // A name with no folder goes to the home set in initTestCase, both when saving and when
    // loading.
    void fileNameWithoutFolderUsesApplicationDirectory()
    {
        TmPage page;
        page.addText(QStringLiteral("mText1"))->Caption = QStringLiteral("home");
        SaveScreenLayout(QStringLiteral("HOME.krv"), QStringLiteral("S"), page);
        QVERIFY(QFile::exists(path(QStringLiteral("HOME.krv"))));
        TmPage loaded;
        QVERIFY(LoadScreenLayout(QStringLiteral("HOME.krv"), QStringLiteral("S"), loaded));
        QCOMPARE(loaded.texts().front()->Caption, QStringLiteral("home"));
    }

    // Saving into a folder that does not exist throws; the message names the file twice, once
    // itself and once in the reason from the write.
    void writeFailureMessage()
    {
        const QString file = path(QStringLiteral("no/such/folder/P.krv"));
        TmPage page;
        page.addText(QStringLiteral("mText1"));
        try {
            SaveScreenLayout(file, QStringLiteral("ScreenPP1"), page);
            QFAIL("no error raised");
        } catch (const TKrvError &e) {
            QCOMPARE(e.message(), QStringLiteral("ERROR. Can not write config file: %1 (box ScreenPP1: Unable to write "
                                                 "to %1 (No such file or directory))")
                                      .arg(file));
        }
    }
};

// Runs every private slot as a test with a QCoreApplication and no GUI; the moc include is needed
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TstScreenLayout)
#include "tst_screenlayout.moc"
