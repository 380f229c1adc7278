/*
 * Tests how dialog widget layouts are saved to and loaded from INI-style project files. Each test
 * builds a TmPage through ScreenPageFill, then either writes it with SaveDialogLayout and checks
 * the bytes through TestFiles, or reloads it with LoadDialogLayout and compares widgets property
 * by property with compareWidgets. Every section name starts with the box name: <box>Fields lists
 * widget names by number, <box>CountFields holds Count, and <box><name> holds one widget's keys.
 * All files live in one temporary directory, which initTestCase also exports as KORVALEN_HOME.
 * Hand-written files passed through loadFrom show how the reader treats missing, malformed or
 * unknown keys and classes, and writeFailures shows that a refused save throws TKrvError and
 * leaves the existing file unchanged.
 */
#include "DialogLayout.h"
#include "KrvError.h"
#include "DialogWidget.h"
#include "ScreenPage.h"
#include "ScreenPageFill.h"
#include "TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace DialogLayout;

namespace {

// Every stored property, compared one by one.
void compareWidgets(const TLinDialog &a, const TLinDialog &b)
{
    // The class name is compared first, so a kind mismatch is reported before any of its fields.
    QCOMPARE(a.className(), b.className());
    QCOMPARE(a.Name, b.Name);
    QCOMPARE(a.Left, b.Left);
    QCOMPARE(a.Top, b.Top);
    QCOMPARE(a.Width, b.Width);
    QCOMPARE(a.Height, b.Height);
    QCOMPARE(a.Tag, b.Tag);
    QCOMPARE(a.DialogText, b.DialogText);
    QCOMPARE(a.MainTitle, b.MainTitle);
    QCOMPARE(a.Title, b.Title);
    // Every option of the table, old and new.
    for (int i = 0; i < int(TDialogOptionId::Count); ++i)
        QCOMPARE(a.option(TDialogOptionId(i)), b.option(TDialogOptionId(i)));
    QCOMPARE(a.FunctionName, b.FunctionName);
    QCOMPARE(a.Items, b.Items);
    QCOMPARE(a.Items_id, b.Items_id);
    QCOMPARE(a.SAction, b.SAction);
    QCOMPARE(a.RChecked, b.RChecked);
    QCOMPARE(a.Depth, b.Depth);
    // Fields are compared through the line lists that TLinDialog::fieldLines builds from them, not
    // as field objects.
    QCOMPARE(TLinDialog::fieldLines(a.Fields), TLinDialog::fieldLines(b.Fields));
    QCOMPARE(a.IniText, b.IniText);
    // FileText is read through an accessor and set only through setFileText, as kindKeys and
    // roundTrip do.
    QCOMPARE(a.FileText(), b.FileText());
}

} // namespace

// Each private slot is one QtTest test function, and a slot with a _data twin runs once per row of
// that table.
class TstDialogLayout : public QObject
{
    Q_OBJECT

private:
    // Every file the tests use is a name inside this directory. Names such as kept.krv and
    // kind.krv are reused across rows, so tests either remove them first or overwrite them.
    QTemporaryDir m_home;
    QString path(const QString &name) const { return m_home.filePath(name); }

    // Writes the given bytes to load.krv and loads box (default "S") from it. Every call
    // overwrites the same file, and a write failure aborts the whole run, since no later check
    // would mean anything.
    TmPage loadFrom(const QByteArray &file, const QString &box = QStringLiteral("S"))
    {
        const QString p = path(QStringLiteral("load.krv"));
        if (!TestFiles::writeFile(p, file))
            qFatal("Cannot write %s", qPrintable(p));
        TmPage page;
        // A TKrvError from the reader is not caught here, so callers pass only files the reader
        // accepts.
        LoadDialogLayout(p, box, page);
        return page;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // Anything that consults KORVALEN_HOME during the run now points into the temporary
        // directory.
        qputenv("KORVALEN_HOME", m_home.path().toLocal8Bit());
    }

    // Pins the exact bytes for one example menu: the name at index 1, Count=1, then every option
    // at 0, titles, geometry, class and parent keys, and quoted packed lists in which each entry
    // is followed by byte 01.
    void exampleSections()
    {
        TmPage page;
        ScreenPageFill::addExampleWidget(page, QStringLiteral("TMenuDialog"));
        const QString file = path(QStringLiteral("example.krv"));
        SaveDialogLayout(file, QStringLiteral("Dlg"), page);
        // The key order here is the writer's order: options, titles, FunctionName, geometry, class
        // and parent, Tag, then the kind's own keys. Any change to it breaks the byte comparisons
        // in roundTrip as well.
        QCOMPARE(TestFiles::readFile(file),
                 QByteArray("[DlgFields]\n1=MenuDialog1\n[DlgCountFields]\nCount=1\n[DlgMenuDialog1]\n"
                            "Beep=0\nBeep_after=0\nClear=0\nPrint_size=0\nPrint_maxsize=0\nSize_err=0\n"
                            "Separate_output=0\nTab_correct=0\nPrint_version=0\nNo_kill=0\nShadow=0\nNo_shadow=0\nCr_wrap=0\n"
                            "Tab_len=0\nSleep=0\nAspect=0\nMainTitle=MenuDialog1\nTitle=Title\nFunctionName=\n"
                            "Left=20\nTop=36\nWidth=291\nHeight=261\nClassName=TMenuDialog\nClassParent=TmPage\n"
                            "NameParent=mPage1\nTag=0\nDialogText=\"Dialog Text\x01\"\n"
                            "Items=\"Start\x01Stop\x01\"\nItems_id=\"1\x01" "2\x01\"\nSAction=\"start_it\x01stop_it\x01\"\n"));
    }

    // Each row gives the exact tail written after Tag=0 for one kind. Check list and radio lists
    // add RChecked, a tree adds Depth, a form writes one key per field column, input writes
    // IniText unquoted, a text box writes FileText, and a message or plain TLinDialog writes only
    // DialogText.
    void kindKeys_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QByteArray>("tail");
        QTest::newRow("check list") << "TCheckListDialog"
                                    << QByteArray("DialogText=\"\"\nItems=\"a\x01\"\nItems_id=\"x\x01\"\nSAction=\"\x01\"\n"
                                                  "RChecked=\"1\x01\"\n");
        QTest::newRow("radio list") << "TRadioBoxDialog"
                                    << QByteArray("DialogText=\"\"\nItems=\"a\x01\"\nItems_id=\"x\x01\"\nSAction=\"\x01\"\n"
                                                  "RChecked=\"1\x01\"\n");
        QTest::newRow("tree view") << "TTreeViewDialog"
                                   << QByteArray("DialogText=\"\"\nItems=\"a\x01\"\nItems_id=\"x\x01\"\nSAction=\"\x01\"\n"
                                                 "RChecked=\"1\x01\"\nDepth=\"2\x01\"\n");
        // The field's unset length shows up as its default 20, and hidden and readOnly are written
        // as 0 and 1.
        QTest::newRow("form") << "TFormDialog"
                              << QByteArray("DialogText=\"\"\nFieldLabel=\"Host name:\x01\"\nFieldRow=\"2\x01\"\n"
                                            "FieldColumn=\"3\x01\"\nFieldLength=\"20\x01\"\nFieldInputLength=\"40\x01\"\n"
                                            "FieldValue=\"a *\x01\"\nFieldHidden=\"0\x01\"\nFieldReadOnly=\"1\x01\"\n"
                                            "FieldVariable=\"HOST\x01\"\n");
        QTest::newRow("input") << "TInputDialog" << QByteArray("DialogText=\"\"\nIniText=start\n");
        QTest::newRow("text box") << "TTextBoxDialog" << QByteArray("DialogText=\"\"\nFileText=/no/such/file\n");
        QTest::newRow("message") << "TMsgDialog" << QByteArray("DialogText=\"\"\n");
        QTest::newRow("no kind") << "TLinDialog" << QByteArray("DialogText=\"\"\n");
    }
    // The same properties are set on whichever class the row names, so the expected tail shows
    // which of them that class writes. The others are left out of the file.
    void kindKeys()
    {
        QFETCH(QString, className);
        QFETCH(QByteArray, tail);
        TmPage page;
        TLinDialog &w = ScreenPageFill::addWidget(page, className);
        w.DialogText.clear();
        w.Items = QStringList{"a"};
        // Two ids but one item: only as many ids as items are written, so the tail holds just "x"
        // and its 01.
        w.Items_id = QStringList{"x", "beyond Items: not written"};
        w.SAction = QStringList{""};
        w.RChecked = QStringList{"1"};
        w.Depth = QStringList{"2"};
        TDialogField f;
        f.label = QStringLiteral("Host name:");
        f.row = 2;
        f.column = 3;
        f.inputLength = 40;
        f.value = QStringLiteral("a *");
        f.readOnly = true;
        f.variable = QStringLiteral("HOST");
        w.Fields = {f};
        w.IniText = QStringLiteral("start");
        // The path does not exist, yet the text box still writes it as FileText.
        w.setFileText(QStringLiteral("/no/such/file"));
        const QString file = path(QStringLiteral("kind.krv"));
        // Removed first because a save keeps sections already in the file (see
        // deletedWidgetLeavesItsSection), and a previous row's widget would linger.
        QFile::remove(file);
        SaveDialogLayout(file, QStringLiteral("S"), page);
        const QByteArray data = TestFiles::readFile(file);
        // Only the tail is checked. Everything up to Tag is shared by all kinds and is pinned by
        // exampleSections.
        QVERIFY2(data.endsWith("Tag=0\n" + tail), data.constData());
    }

    // Variant 0 is an empty page, 1 one widget of each common kind, 2 adds set options, negative
    // and large numbers and texts with quotes, spaces and shell characters, and 3 forms and trees
    // with odd field contents.
    void roundTrip_data()
    {
        QTest::addColumn<int>("variant");
        QTest::newRow("no widgets") << 0;
        QTest::newRow("one of each kind") << 1;
        QTest::newRow("options and odd texts") << 2;
        QTest::newRow("forms and trees") << 3;
    }
    // Checks three things: loading gives back equal widgets, saving the loaded page gives the same
    // bytes, and saving again over the first file leaves it byte for byte unchanged.
    void roundTrip()
    {
        QFETCH(int, variant);
        TmPage page;
        // The first form carries a label with surrounding spaces, quotes and $, a value with a
        // double space, a hidden field and a zero length. The second form is left with no fields
        // set.
        if (variant == 3) {
            TLinDialog &form = ScreenPageFill::addWidget(page, QStringLiteral("TMixedFormDialog"));
            TDialogField a, b;
            a.label = QStringLiteral("  odd \"label\" $x ");
            a.value = QStringLiteral("* two  spaces");
            a.hidden = true;
            a.row = 4;
            b.readOnly = true;
            b.length = 0;
            b.variable = QStringLiteral("mine");
            form.Fields = {a, b};
            ScreenPageFill::addWidget(page, QStringLiteral("TFormDialog"));
            TLinDialog &tree = ScreenPageFill::addWidget(page, QStringLiteral("TTreeViewDialog"));
            tree.Items = QStringList{"root", "leaf"};
            tree.Items_id = QStringList{"r", "l"};
            tree.SAction = QStringList{"", ""};
            tree.RChecked = QStringList{"0", "1"};
            tree.Depth = QStringList{"0", "1"};
            TLinDialog &build = ScreenPageFill::addWidget(page, QStringLiteral("TBuildListDialog"));
            build.Items = QStringList{"x"};
            build.Items_id = QStringList{"x y"};
            build.SAction = QStringList{"echo"};
            build.RChecked = QStringList{"1"};
            ScreenPageFill::addWidget(page, QStringLiteral("TInputMenuDialog"));
        }
        // The page keeps insertion order, so the indexes below are 0 menu, 1 check list, 2 radio,
        // 3 text box and 8 input.
        if (variant == 1 || variant == 2) {
            for (const char *cls : {"TMenuDialog", "TCheckListDialog", "TRadioBoxDialog", "TTextBoxDialog",
                                    "TYesNoDialog", "TMsgDialog", "TInfoDialog", "TGaugeDialog", "TInputDialog",
                                    "TLinDialog"})
                ScreenPageFill::addWidget(page, QLatin1String(cls));
            TLinDialog &menu = *page.widgets()[0];
            menu.Items = QStringList{"Start", "Stop"};
            menu.Items_id = QStringList{"1", "2"};
            menu.SAction = QStringList{"start_it", "stop_it"};
            TLinDialog &check = *page.widgets()[1];
            check.Items = QStringList{"a", "b", "c"};
            check.Items_id = QStringList{"x", "y", "z"};
            check.SAction = QStringList{" ", "", "echo \"z\""};
            // "ON" is expected back as written, so RChecked entries are kept as text, not parsed
            // into flags.
            check.RChecked = QStringList{"1", "0", "ON"};
            page.widgets()[8]->IniText = QStringLiteral("initial");
            // A text box shows its file: DialogText comes from it, or is empty.
            page.widgets()[3]->setFileText(path(QStringLiteral("no such file")));
        }
        if (variant == 2) {
            TLinDialog &w = *page.widgets()[0];
            w.setOption(TDialogOptionId::Beep, true);
            w.setOption(TDialogOptionId::Clear, true);
            w.setOption(TDialogOptionId::Print_maxsize, true);
            w.setOption(TDialogOptionId::Separate_output, true);
            w.setOption(TDialogOptionId::Print_version, true);
            w.setOption(TDialogOptionId::No_shadow, true);
            // Negative values for Sleep and Tab_len, like Left = -6 below, must survive the write
            // and the read.
            w.setOption(TDialogOptionId::Sleep, -1);
            w.setOption(TDialogOptionId::Aspect, 12);
            w.setOption(TDialogOptionId::Tab_len, -8);
            w.Tag = 3;
            w.MainTitle = QStringLiteral("Back = title; [x]");
            w.Title = QString();
            w.FunctionName = QStringLiteral("pick_me");
            // One packed value must carry quotes, an empty line, leading spaces, $, backticks and
            // a literal backslash-n unchanged.
            w.DialogText = QStringList{"Say \"hi\"", "", "  indented", "$HOME `x` \\n"};
            w.Left = -6;
            w.Top = 1800;
            TLinDialog &r = *page.widgets()[2];
            r.setOption(TDialogOptionId::Beep_after, true);
            r.setOption(TDialogOptionId::Print_size, true);
            r.setOption(TDialogOptionId::Size_err, true);
            r.setOption(TDialogOptionId::Tab_correct, true);
            r.setOption(TDialogOptionId::No_kill, true);
            r.setOption(TDialogOptionId::Shadow, true);
            // A cleared DialogText is written as two double quotes and reads back as an empty
            // list. A missing key instead reads as one empty entry (see readingRules).
            r.DialogText.clear();
        }
        const QString first = path(QStringLiteral("first.krv"));
        const QString second = path(QStringLiteral("second.krv"));
        QFile::remove(first);
        QFile::remove(second);
        // Every section of this page is prefixed with ScreenDialogPP1.
        SaveDialogLayout(first, QStringLiteral("ScreenDialogPP1"), page);

        TmPage loaded;
        LoadDialogLayout(first, QStringLiteral("ScreenDialogPP1"), loaded);
        QCOMPARE(loaded.count(), page.count());
        for (int i = 0; i < page.count(); ++i)
            compareWidgets(*loaded.widgets()[size_t(i)], *page.widgets()[size_t(i)]);

        // Saving the loaded page must give the first file byte for byte, so a load that alters any
        // value shows up even when compareWidgets misses it.
        SaveDialogLayout(second, QStringLiteral("ScreenDialogPP1"), loaded);
        QCOMPARE(TestFiles::readFile(second), TestFiles::readFile(first));
        const QByteArray before = TestFiles::readFile(first);
        // Overwriting a file that already holds this box must add, drop or reorder nothing.
        SaveDialogLayout(first, QStringLiteral("ScreenDialogPP1"), loaded);
        QCOMPARE(TestFiles::readFile(first), before);
    }

    // The kinds' own arguments are stored under their keys only once set,
    // come back whole, and a file without them reads the defaults.
    void ownArgumentsRoundTrip_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QStringList>("keys");
        // Values are given in stored form. Number options are converted with toInt before being
        // set, and the Command value holds quotes, $ and semicolons that must come back whole.
        QTest::newRow("gauge") << "TGaugeDialog" << QStringList{"Command=for i in 1 2; do echo \"$i\"; done", "Percent=30"};
        QTest::newRow("pause") << "TPauseDialog" << QStringList{"Seconds=7"};
        QTest::newRow("calendar") << "TCalendarDialog" << QStringList{"Day=13", "Month=12", "Year=2026"};
        QTest::newRow("time box") << "TTimeBoxDialog" << QStringList{"Hour=12", "Minute=34", "Second=56"};
        QTest::newRow("range") << "TRangeBoxDialog" << QStringList{"RangeMin=-5", "RangeMax=50", "RangeValue=7"};
        QTest::newRow("edit box") << "TEditBoxDialog" << QStringList{"SaveFile=out file"};
        QTest::newRow("program box") << "TProgramBoxDialog" << QStringList{"Command=ls -l"};
        // IniText is a plain property, not an option, so the test sets it directly and does not
        // look it up as an option key.
        QTest::newRow("file") << "TFSelectDialog" << QStringList{"IniText=/tmp/a b"};
    }
    void ownArgumentsRoundTrip()
    {
        QFETCH(QString, className);
        QFETCH(QStringList, keys);
        TmPage page;
        TLinDialog &w = ScreenPageFill::addWidget(page, className);
        // A file's kind shows the file: DialogText comes from it, or is empty.
        if (w.info().hasFileText)
            w.setFileText(path(QStringLiteral("no such file")));
        const QString file = path(QStringLiteral("own.krv"));
        QFile::remove(file);
        SaveDialogLayout(file, QStringLiteral("S"), page);
        const QByteArray plain = TestFiles::readFile(file);
        for (const QString &k : keys) {
            // Splitting at the first '=' keeps any later '=' inside the value, so section(0, 0) is
            // always the bare key.
            const QString key = k.section(QLatin1Char('='), 0, 0);
            const QString value = k.section(QLatin1Char('='), 1);
            if (key == QLatin1String("IniText")) {
                w.IniText = value;
                continue;
            }
            // fromKey maps a stored key to its option-table entry. A null result means the key
            // names no option, and the test fails there.
            const TDialogOptionInfo *o = DialogOption::fromKey(key);
            QVERIFY(o);
            QVERIFY(w.hasOption(o->id));
            // Not written while it holds its default.
            QVERIFY2(!plain.contains("\n" + key.toUtf8() + "="), plain.constData());
            // Number options take an int QVariant and the others the string, matching what
            // option() returns after a load.
            w.setOption(o->id, o->type == TDialogOptionType::Number ? QVariant(value.toInt()) : QVariant(value));
        }
        QFile::remove(file);
        SaveDialogLayout(file, QStringLiteral("S"), page);
        const QByteArray data = TestFiles::readFile(file);
        for (const QString &k : keys)
            QVERIFY2(data.contains("\n" + k.section(QLatin1Char('='), 0, 0).toUtf8() + "="), data.constData());
        TmPage loaded;
        LoadDialogLayout(file, QStringLiteral("S"), loaded);
        QCOMPARE(loaded.count(), 1);
        compareWidgets(*loaded.widgets()[0], w);
        // The file as written before those keys were set: every row its default.
        const TLinDialog fresh(w.kind());
        // loadFrom writes to load.krv, so own.krv, which holds the set keys, stays as it is.
        const TmPage before = loadFrom(plain);
        QCOMPARE(before.count(), 1);
        for (int i = 0; i < int(TDialogOptionId::Count); ++i)
            QCOMPARE(before.widgets()[0]->option(TDialogOptionId(i)), fresh.option(TDialogOptionId(i)));
    }

    // Kept with the other options, so a reopened screen still generates --cr-wrap;
    // files written before it was stored read it as false.
    // A newer option's key appears only once it is set, so files that never
    // used it are written as before; set, it round-trips; reset, it reads
    // back as the default.
    void newerKeysOnlyWhenSet()
    {
        TmPage page;
        TLinDialog &w = ScreenPageFill::addWidget(page, QStringLiteral("TMenuDialog"));
        const QString file = path(QStringLiteral("newer.krv"));
        QFile::remove(file);
        SaveDialogLayout(file, QStringLiteral("S"), page);
        const QByteArray plain = TestFiles::readFile(file);
        // None of the five newer keys may appear while the widget holds its defaults.
        for (const char *key : {"OkLabel", "Variable", "OnCancel", "ExtraOptions", "HelpButton"})
            QVERIFY2(!plain.contains(QByteArray("\n") + key + '='), key);
        w.setOption(TDialogOptionId::OkLabel, QStringLiteral("Go 'now' $(x)"));
        w.setOption(TDialogOptionId::HelpButton, true);
        w.setOption(TDialogOptionId::Variable, QStringLiteral("PICK"));
        // OnCancel is a line-list option, and its empty middle line must survive the round trip.
        w.setOption(TDialogOptionId::OnCancel, QStringList{"echo 'bye'", "", "exit 1"});
        SaveDialogLayout(file, QStringLiteral("S"), page);
        TmPage loaded;
        LoadDialogLayout(file, QStringLiteral("S"), loaded);
        compareWidgets(*loaded.widgets().front(), w);
        // Setting the options back to empty must read back as an empty text and an empty list, not
        // as the last stored values.
        w.setOption(TDialogOptionId::OkLabel, QString());
        w.setOption(TDialogOptionId::OnCancel, QStringList());
        SaveDialogLayout(file, QStringLiteral("S"), page);
        TmPage reset;
        LoadDialogLayout(file, QStringLiteral("S"), reset);
        compareWidgets(*reset.widgets().front(), w);
        QVERIFY(reset.widgets().front()->text(TDialogOptionId::OkLabel).isEmpty());
        QVERIFY(reset.widgets().front()->lines(TDialogOptionId::OnCancel).isEmpty());
    }

    void crWrapIsStored()
    {
        TmPage page;
        // Setting Cr_wrap must write "Cr_wrap=1". Removing that line imitates an older file, and
        // the reader must then give false.
        ScreenPageFill::addWidget(page, QStringLiteral("TMsgDialog")).setOption(TDialogOptionId::Cr_wrap, true);
        const QString file = path(QStringLiteral("crwrap.krv"));
        SaveDialogLayout(file, QStringLiteral("S"), page);
        QVERIFY(TestFiles::readFile(file).contains("\nCr_wrap=1\n"));
        TmPage loaded;
        LoadDialogLayout(file, QStringLiteral("S"), loaded);
        QVERIFY(loaded.widgets().front()->flag(TDialogOptionId::Cr_wrap));
        QByteArray old = TestFiles::readFile(file);
        old.replace("Cr_wrap=1\n", "");
        QVERIFY(TestFiles::writeFile(file, old));
        TmPage older;
        LoadDialogLayout(file, QStringLiteral("S"), older);
        QVERIFY(!older.widgets().front()->flag(TDialogOptionId::Cr_wrap));
    }

    // Each row is the body of a widget section after its ClassName. Missing keys read as one empty
    // entry and FunctionName "Function"; keys present but empty read as empty lists and an empty
    // name; a packed list with no 01 reads as empty; text after the last 01 is dropped; a
    // non-number reads as the default; any nonzero number sets a flag.
    void readingRules_data()
    {
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QStringList>("dialogText");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("functionName");
        QTest::addColumn<int>("sleep");
        QTest::addColumn<bool>("beep");
        const QByteArray menu = "ClassName=TMenuDialog\n";
        QTest::newRow("keys missing: one empty entry, Function") << menu << QStringList{""} << QStringList{""}
                                                                 << QStringList{""} << "Function" << 0 << false;
        QTest::newRow("no items: two double quotes")
            << menu + "Items=\"\"\nItems_id=\"\"\nSAction=\"\"\nDialogText=\"\"\nFunctionName=\n" << QStringList{}
            << QStringList{} << QStringList{} << "" << 0 << false;
        QTest::newRow("packed list without byte 01: empty")
            << menu + "Items=\"Start Stop\"\nItems_id=1\nDialogText=plain\n" << QStringList{} << QStringList{}
            << QStringList{} << "Function" << 0 << false;
        // The literal is split after \x01 because "\x01b" would be read as the single hex escape
        // \x01b, not as byte 01 followed by b.
        QTest::newRow("text after the last 01 dropped")
            << menu + "Items=\"a\x01" "b\x01tail\"\nItems_id=\"\x01\x01\"\n" << QStringList{""}
            << QStringList{"a", "b"} << QStringList{"", ""} << "Function" << 0 << false;
        QTest::newRow("not numbers: defaults") << menu + "Sleep=abc\nBeep=yes\n" << QStringList{""} << QStringList{""}
                                               << QStringList{""} << "Function" << 0 << false;
        QTest::newRow("any other number is true") << menu + "Sleep=-3\nBeep=2\n" << QStringList{""} << QStringList{""}
                                                  << QStringList{""} << "Function" << -3 << true;
    }
    void readingRules()
    {
        QFETCH(QByteArray, section);
        QFETCH(QStringList, dialogText);
        QFETCH(QStringList, items);
        QFETCH(QStringList, ids);
        QFETCH(QString, functionName);
        QFETCH(int, sleep);
        QFETCH(bool, beep);
        // A minimal file: box S, Count=1 and one widget named w, whose section is the row's text.
        const TmPage page = loadFrom("[SFields]\n1=w\n[SCountFields]\nCount=1\n[Sw]\n" + section);
        QCOMPARE(page.count(), 1);
        const TLinDialog &w = *page.widgets().front();
        QCOMPARE(w.DialogText, dialogText);
        QCOMPARE(w.Items, items);
        QCOMPARE(w.Items_id, ids);
        QCOMPARE(w.FunctionName, functionName);
        QCOMPARE(w.number(TDialogOptionId::Sleep), sleep);
        QCOMPARE(w.flag(TDialogOptionId::Beep), beep);
        // With no geometry keys, a widget reads as 65 by 65 with empty titles, in every row.
        QCOMPARE(w.Width, 65);
        QCOMPARE(w.Height, 65);
        QVERIFY(w.MainTitle.isEmpty() && w.Title.isEmpty());
    }

    // A form's labels decide its fields; a missing column keeps each field's
    // default, a shorter one its last fields'. A tree without depths is flat.
    void formAndTreeKeysMissing()
    {
        // \x42 is written as an escape because "\x01B" would be read as one hex escape. The labels
        // give "A" and "B", but only one value is stored.
        const TmPage page = loadFrom("[SFields]\n1=f\n2=t\n[SCountFields]\nCount=2\n"
                                     "[Sf]\nClassName=TFormDialog\nFieldLabel=\"A\x01\x42\x01\"\nFieldValue=\"v\x01\"\n"
                                     "[St]\nClassName=TTreeViewDialog\nItems=\"a\x01\"\nItems_id=\"x\x01\"\n");
        QCOMPARE(page.count(), 2);
        const TLinDialog &form = *page.widgets()[0];
        // Two labels give two fields, so FieldLabel alone decides how many fields the form has.
        QCOMPARE(form.Fields.size(), size_t(2));
        QCOMPARE(form.Fields[0].label, QStringLiteral("A"));
        QCOMPARE(form.Fields[0].value, QStringLiteral("v"));
        QCOMPARE(form.Fields[1].label, QStringLiteral("B"));
        QCOMPARE(form.Fields[1].value, QString());
        // The second field, with no entries in any column, takes the field defaults: row 1, length
        // 20, not read-only.
        QCOMPARE(form.Fields[1].row, 1);
        QCOMPARE(form.Fields[1].length, 20);
        QVERIFY(!form.Fields[1].readOnly);
        const TLinDialog &tree = *page.widgets()[1];
        QCOMPARE(tree.Items, QStringList{"a"});
        QCOMPARE(tree.Depth, QStringList());
        // With no Depth key, itemRows still gives one row per item, each at depth 0.
        QCOMPARE(tree.itemRows().front().depth, 0);
    }

    // Without a ClassName a widget reads as TLinDialog. An unknown class such as TButton, or a
    // text-screen class such as TmText, throws, and the widgets read before it stay on the page.
    void classHandling_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("classes");
        QTest::addColumn<bool>("fails");
        const QByteArray head = "[SFields]\n1=a\n2=b\n3=c\n[SCountFields]\nCount=3\n";
        QTest::newRow("class name missing: no kind")
            << head + "[Sa]\nTitle=x\n[Sb]\nClassName=TInputDialog\nIniText=hello\n[Sc]\nClassName=TLinDialog\n"
            << QStringList{"TLinDialog", "TInputDialog", "TLinDialog"} << false;
        QTest::newRow("unknown class stops the reading")
            << head + "[Sa]\nClassName=TMsgDialog\n[Sb]\nClassName=TButton\n[Sc]\nClassName=TMsgDialog\n"
            << QStringList{"TMsgDialog"} << true;
        QTest::newRow("text screen element class stops the reading")
            << head + "[Sa]\nClassName=TYesNoDialog\n[Sb]\nClassName=TYesNoDialog\n[Sc]\nClassName=TmText\n"
            << QStringList{"TYesNoDialog", "TYesNoDialog"} << true;
    }
    // A failure must come as TKrvError whose message contains the file path. The page is inspected
    // afterwards either way, to see how far the reading got.
    void classHandling()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, classes);
        QFETCH(bool, fails);
        const QString p = path(QStringLiteral("classes.krv"));
        QVERIFY(TestFiles::writeFile(p, file));
        TmPage page;
        bool failed = false;
        try {
            LoadDialogLayout(p, QStringLiteral("S"), page);
        } catch (const TKrvError &e) {
            failed = true;
            QVERIFY(e.message().contains(p));
        }
        QCOMPARE(failed, fails);
        QStringList got;
        for (const TLinDialog *w : page.widgets())
            got << w->className();
        QCOMPARE(got, classes);
        // Only the first row reads widget b as an input dialog whose IniText comes from the file.
        if (!fails)
            QCOMPARE(page.widgets()[1]->IniText, QStringLiteral("hello"));
    }

    // A text box's DialogText comes from the lines of the file named by FileText, replacing the
    // stored DialogText. A missing file gives an empty list.
    void textBoxShowsItsFile_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QStringList>("dialogText");
        QTest::newRow("file exists: its lines") << true << QStringList{"line one", "line two"};
        QTest::newRow("no such file: empty") << false << QStringList{};
    }
    void textBoxShowsItsFile()
    {
        QFETCH(bool, exists);
        QFETCH(QStringList, dialogText);
        const QString motd = path(QStringLiteral("motd"));
        QFile::remove(motd);
        if (exists)
            QVERIFY(TestFiles::writeFile(motd, "line one\nline two\n"));
        // The path is appended to the section as it stands, unquoted, the way FileText is written.
        const TmPage page = loadFrom("[SFields]\n1=t\n[SCountFields]\nCount=1\n[St]\nClassName=TTextBoxDialog\n"
                                     "DialogText=\"stored\x01\"\nFileText=" + motd.toUtf8() + "\n");
        const TLinDialog &w = *page.widgets().front();
        QCOMPARE(w.FileText(), motd);
        QCOMPARE(w.DialogText, dialogText);
    }

    // Reading under another box name finds no sections for it and gives an empty page without an
    // error.
    void renamedBoxShowsEmptyPage()
    {
        TmPage page;
        ScreenPageFill::addExampleWidget(page, QStringLiteral("TMenuDialog"));
        const QString file = path(QStringLiteral("renamed.krv"));
        SaveDialogLayout(file, QStringLiteral("ScreenDialogPP1"), page);
        TmPage loaded;
        LoadDialogLayout(file, QStringLiteral("Renamed"), loaded);
        QCOMPARE(loaded.count(), 0);
    }

    // After the widget is removed and the page saved again, the old [SMenuDialog1] section and the
    // "2=InfoDialog1" entry remain in the file. Loading still gives only InfoDialog1, so these
    // leftovers never come back as widgets.
    void deletedWidgetLeavesItsSection()
    {
        TmPage page;
        ScreenPageFill::addExampleWidget(page, QStringLiteral("TMenuDialog"));
        ScreenPageFill::addWidget(page, QStringLiteral("TInfoDialog"));
        const QString file = path(QStringLiteral("deleted.krv"));
        QFile::remove(file);
        SaveDialogLayout(file, QStringLiteral("S"), page);
        page.remove(page.widgets().front());
        SaveDialogLayout(file, QStringLiteral("S"), page);
        const QByteArray data = TestFiles::readFile(file);
        QVERIFY(data.contains("[SMenuDialog1]") && data.contains("2=InfoDialog1"));
        TmPage loaded;
        LoadDialogLayout(file, QStringLiteral("S"), loaded);
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(loaded.widgets().front()->Name, QStringLiteral("InfoDialog1"));
    }

    // Nothing is stored that the reader would refuse or take back otherwise;
    // the message names the file, the box, the widget and why.
    void writeFailures_data()
    {
        // The expected message is a fixed prefix, the file path, then this detail, which names the
        // box and, for a widget fault, the widget and the reason.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("detail");
        // The folder does not exist, so the write itself fails and no widget fault is set.
        const QString missing = path(QStringLiteral("no/such/P.krv"));
        QTest::newRow("no such folder") << missing << QString()
                                        << QStringLiteral(" (box ScreenDialogPP1: Unable to write to %1 (No such file or "
                                                          "directory))")
                                               .arg(missing);
        const QString widget = QStringLiteral(" (box ScreenDialogPP1: widget MenuDialog1: ");
        QTest::newRow("a line with byte 01") << path(QStringLiteral("kept.krv")) << "byte 01"
                                             << widget + "line 2 of its Items holds the byte 01, which a project file "
                                                         "cannot store)";
        QTest::newRow("a line break in the title") << path(QStringLiteral("kept.krv")) << "title"
                                                   << widget + "its Title holds a line break, which a project file "
                                                               "cannot store)";
        QTest::newRow("a NUL in the function name") << path(QStringLiteral("kept.krv")) << "function"
                                                    << widget + "its FunctionName holds a NUL byte, which a project "
                                                                "file cannot store)";
        // The height set below is 2000 * 18 = 36000, which the message reports as beyond 1000
        // rows.
        QTest::newRow("2000 rows high") << path(QStringLiteral("kept.krv")) << "height"
                                        << widget + "Height 36000 is beyond 1000 rows)";
        QTest::newRow("a name used twice") << path(QStringLiteral("kept.krv")) << "twice"
                                           << widget + "the name is used twice)";
    }
    // kept.krv is first filled with an unrelated section. Each failing save must leave it byte for
    // byte unchanged, so every check happens before anything is written.
    void writeFailures()
    {
        QFETCH(QString, file);
        QFETCH(QString, fault);
        QFETCH(QString, detail);
        QVERIFY(TestFiles::writeFile(path(QStringLiteral("kept.krv")), "[Other]\nA=1\n"));
        TmPage page;
        TLinDialog &w = ScreenPageFill::addExampleWidget(page, QStringLiteral("TMenuDialog"));
        if (fault == QLatin1String("byte 01"))
            w.Items[1] = QStringLiteral("St") + QChar(0x01) + QStringLiteral("op");
        else if (fault == QLatin1String("title"))
            w.Title = QStringLiteral("one\ntwo");
        else if (fault == QLatin1String("function"))
            w.FunctionName = QStringLiteral("f") + QChar(0) + QStringLiteral("g");
        else if (fault == QLatin1String("height"))
            w.Height = 2000 * 18;
        else if (fault == QLatin1String("twice"))
            ScreenPageFill::addExampleWidget(page, QStringLiteral("TMenuDialog")).Name = w.Name;
        try {
            SaveDialogLayout(file, QStringLiteral("ScreenDialogPP1"), page);
            // Reached only if the save returned without throwing.
            QFAIL("no error raised");
        } catch (const TKrvError &e) {
            QCOMPARE(e.message(), QStringLiteral("ERROR. Can not write config file: ") + file + detail);
        }
        // In the missing-folder row the save targets another path, so kept.krv must be unchanged
        // there too.
        QCOMPARE(TestFiles::readFile(path(QStringLiteral("kept.krv"))), QByteArray("[Other]\nA=1\n"));
    }
};

// Runs the tests without a GUI application. The moc include below provides the meta-object code
// for the Q_OBJECT class defined in this .cpp.
QTEST_GUILESS_MAIN(TstDialogLayout)
#include "tst_dialoglayout.moc"
