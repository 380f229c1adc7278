#include "KrvError.h"
#include "ProfileFile.h"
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

struct Element {
    QString name;
    int tag, left, top, width, height;
    TColor color, fontColor;
    QString caption, field, fontName;
    int fontSize;
};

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

Q_DECLARE_METATYPE(QList<Element>)

class TstScreenLayout : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    QString path(const QString &name) const { return m_home.filePath(name); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("KORVALEN_HOME", m_home.path().toLocal8Bit());
    }

    void newElements_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<int>("color");
        QTest::addColumn<QString>("ownLine");
        QTest::newRow("label") << 0 << int(Colors::clWhite) << QStringLiteral("printf '%b\\n' \"   Total\"");
        QTest::newRow("read field") << 1 << int(Colors::clGreen) << QStringLiteral("read Total");
    }
    void newElements()
    {
        QFETCH(int, tag);
        QFETCH(int, color);
        QFETCH(QString, ownLine);
        TmPage page;
        QCOMPARE(page.freeName(TmText::ClassName), QStringLiteral("mText1"));
        TmText *t = page.addText(page.freeName(TmText::ClassName));
        QCOMPARE(page.freeName(TmText::ClassName), QStringLiteral("mText2"));
        QVERIFY(!t->autoSize);
        t->Tag = tag;
        t->Left = 39;
        t->Caption = QStringLiteral("Total");
        t->initNewElement();
        QCOMPARE(t->Height, 18);
        QVERIFY(t->autoSize);
        QCOMPARE(t->Field, QStringLiteral("\\033[0"));
        QCOMPARE(int(t->Color), color);

        t->fillPrintCode(TKeyWords());
        QCOMPARE(t->PrintCode.lines(), QStringList{ownLine});
        const TEditObjectPtr tagObject = t->PrintCode.tag(0);
        QVERIFY(tagObject);
        QCOMPARE(tagObject->PEdit, 1);
        QCOMPARE(tagObject->PParent, static_cast<void *>(t));
    }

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
        QCOMPARE(TestFiles::readFile(file),
                 QByteArray("[MenuFields]\n1=mText1\n[MenuCountFields]\nCount=1\n"
                            "[MenumText1]\nLeft=50\nTop=18\nWidth=65\nHeight=18\nColor=clBlue\n"
                            "Caption=Hello\nTextAttribute=\\033[0;1\nFontName=Microsoft Sans Serif\n"
                            "FontSize=10\nFontColor=$00123456\nClassName=TmText\nClassParent=TmPage\n"
                            "NameParent=mPage1\nTag=0\n"));
    }

    void roundTrip_data()
    {
        QTest::addColumn<QList<Element>>("elements");
        QTest::newRow("no elements") << QList<Element>{};
        QTest::newRow("labels and read fields")
            << QList<Element>{
                   {"mText1", 0, 20, 18, 50, 18, Colors::clBlue, Colors::clYellow, "Name:", "\\033[0;1", "Courier", 12},
                   {"mText2", 1, 120, 18, 50, 18, Colors::clGreen, Colors::clBlack, "NAME", "\\033[0", "Arial", 10},
                   {"mText3", 0, 0, 54, 65, 65, Colors::clWhite, Colors::clBlack, "Bye", "\\033[0", "Arial", 10}};
        QTest::newRow("odd values")
            << QList<Element>{
                   {"mText1", 7, -30, -18, 0, 0, 0x00ABCDEF, Colors::clBtnFace, "say \"hi\" = ; [x]", "", "", 0},
                   {"mText2", 1, 100000, 5, 1, 1, Colors::clNone, Colors::clDefault, "", "\\e[0;5;7", "F", -3}};
    }
    void roundTrip()
    {
        QFETCH(QList<Element>, elements);
        TmPage page;
        fill(page, elements);
        const QString first = path(QStringLiteral("first.krv"));
        const QString second = path(QStringLiteral("second.krv"));
        QFile::remove(first);
        QFile::remove(second);
        SaveScreenLayout(first, QStringLiteral("ScreenPP1"), page);

        TmPage loaded;
        QVERIFY(LoadScreenLayout(first, QStringLiteral("ScreenPP1"), loaded));
        QCOMPARE(loaded.count(), int(elements.size()));
        const std::vector<TmText *> texts = loaded.texts();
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
        QCOMPARE(TestFiles::readFile(second), TestFiles::readFile(first));
        const QByteArray before = TestFiles::readFile(first);
        SaveScreenLayout(first, QStringLiteral("ScreenPP1"), loaded);
        QCOMPARE(TestFiles::readFile(first), before);
    }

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

    void readDefaultsAndBadNumbers_data()
    {
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("tag");
        QTest::newRow("keys missing") << QByteArray("Caption=x\n") << 0 << 65 << 65 << 0;
        QTest::newRow("not numbers") << QByteArray("Caption=x\nLeft=abc\nWidth=12x\nHeight=\nTag=one\n")
                                     << 0 << 65 << 65 << 0;
        QTest::newRow("numbers") << QByteArray("Caption=x\nLeft=-7\nWidth=3\nHeight=4\nTag=1\n") << -7 << 3 << 4 << 1;
    }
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

    void badColourStopsReading()
    {
        const QString file = path(QStringLiteral("badcolour.krv"));
        QVERIFY(TestFiles::writeFile(file,
                                     "[SFields]\n1=a\n2=b\n3=c\n[SCountFields]\nCount=3\n"
                                     "[Sa]\nCaption=first\n[Sb]\nLeft=30\nColor=notacolour\nCaption=second\n[Sc]\nCaption=third\n"));
        TmPage page;
        QVERIFY(!LoadScreenLayout(file, QStringLiteral("S"), page));
        QCOMPARE(page.count(), 2);
        QCOMPARE(page.texts()[0]->Caption, QStringLiteral("first"));
        QCOMPARE(page.texts()[1]->Name, QStringLiteral("b"));
        QCOMPARE(page.texts()[1]->Left, 30);
        QCOMPARE(page.texts()[1]->Caption, QString());
    }

    void oddSections_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("captions");
        QTest::newRow("class name ignored")
            << QByteArray("[SFields]\n1=a\n[SCountFields]\nCount=1\n[Sa]\nClassName=TMenuDialog\nCaption=A\n")
            << QStringList{"a"} << QStringList{"A"};
        QTest::newRow("fields key missing: empty name, section S")
            << QByteArray("[SFields]\n2=b\n[SCountFields]\nCount=2\n[S]\nCaption=bare\n[Sb]\nCaption=B\n")
            << QStringList{"", "b"} << QStringList{"bare", "B"};
        QTest::newRow("keys beyond the count ignored")
            << QByteArray("[SFields]\n1=a\n2=b\n[SCountFields]\nCount=1\n[Sa]\nCaption=A\n[Sb]\nCaption=B\n")
            << QStringList{"a"} << QStringList{"A"};
        QTest::newRow("no count") << QByteArray("[SFields]\n1=a\n[Sa]\nCaption=A\n") << QStringList{}
                                  << QStringList{};
        QTest::newRow("name listed twice: one element")
            << QByteArray("[SFields]\n1=a\n2=a\n[SCountFields]\nCount=2\n[Sa]\nCaption=A\n")
            << QStringList{"a"} << QStringList{"A"};
    }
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

    void deletedElementLeavesSections()
    {
        const QString file = path(QStringLiteral("deleted.krv"));
        QFile::remove(file);
        TmPage page;
        for (const char *n : {"mText1", "mText2", "mText3"})
            page.addText(QLatin1String(n))->Caption = QLatin1String(n);
        SaveScreenLayout(file, QStringLiteral("S"), page);
        page.remove(page.findChild(QStringLiteral("mText2")));
        SaveScreenLayout(file, QStringLiteral("S"), page);

        const TProfileFile f(file);
        QCOMPARE(f.readInteger(QStringLiteral("SCountFields"), QStringLiteral("Count"), -1), 2);
        QCOMPARE(f.readString(QStringLiteral("SFields"), QStringLiteral("2"), QString()), QStringLiteral("mText3"));
        QCOMPARE(f.readString(QStringLiteral("SFields"), QStringLiteral("3"), QString()), QStringLiteral("mText3"));
        QVERIFY(f.sectionExists(QStringLiteral("SmText2")));
        TmPage loaded;
        QVERIFY(LoadScreenLayout(file, QStringLiteral("S"), loaded));
        QCOMPARE(loaded.count(), 2);
        QCOMPARE(loaded.texts()[1]->Name, QStringLiteral("mText3"));
    }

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

    void missingFileGivesEmptyPage()
    {
        TmPage page;
        QVERIFY(LoadScreenLayout(path(QStringLiteral("none.krv")), QStringLiteral("S"), page));
        QCOMPARE(page.count(), 0);
    }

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

    void writeFailureMessage()
    {
        const QString file = path(QStringLiteral("no/such/folder/P.krv"));
        TmPage page;
        page.addText(QStringLiteral("mText1"));
        try {
            SaveScreenLayout(file, QStringLiteral("ScreenPP1"), page);
            QFAIL("no error raised");
        } catch (const TKrvError &e) {
            QCOMPARE(e.message(), QStringLiteral("ERROR. Can not write config file: ") + file + QStringLiteral("ScreenPP1"));
        }
    }
};

QTEST_GUILESS_MAIN(TstScreenLayout)
#include "tst_screenlayout.moc"
