/*
 * Checks the environment options dialog TEnvirForm and the editor settings it feeds. Before each
 * test a fresh TGuiFixture is made and the shared shell highlighter is reloaded from the settings
 * file. A test either runs the dialog with exec after pushing an answer that works its controls,
 * or shows it and calls confirm directly. Results are read back from KRV.ini in the fixture home,
 * through TProfileFile or through keysInOrder for key order. Editor effects are checked by
 * applying EditorSettings to a TSourceEditor and querying it, partly through Scintilla messages.
 */
#include "AppPaths.h"
#include "ColorGrid.h"
#include "CompletionProposal.h"
#include "SharedResources.h"
#include "EditorOptions.h"
#include "OptionsDialog.h"
#include "FtpPasswordStore.h"
#include "GuiFixture.h"
#include "ProfileFile.h"
#include "ProjectWindow.h"
#include "Settings.h"
#include "ShellHighlighter.h"
#include "SourceEditor.h"
#include "TestFiles.h"
#include "MainWindow.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

namespace {

// Sections and keys of a settings file, in file order, as "Section/Key".
QStringList keysInOrder(const QByteArray &text)
{
    // Lines are trimmed first, which also strips a trailing carriage return. A "[Name]" line sets
    // the section by dropping its first and last characters. A line containing '=' adds
    // "Section/Key", where Key is the text before the first '='. For example, "[FTP]\nUser=x"
    // gives "FTP/User", a key before any header gives "/Key", and blank lines are skipped.
    QStringList out;
    QString section;
    for (const QByteArray &raw : text.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            section = line.mid(1, line.size() - 2);
        } else if (line.contains(QLatin1Char('='))) {
            out << section + QLatin1Char('/') + line.left(line.indexOf(QLatin1Char('=')));
        }
    }
    return out;
}

// These are the [Options] keys in the order OK writes them first. Their count of 18 is also where
// TabIndent and Links land in the file.
const QStringList kOptionKeys = {
    "DefaultDir", "Color", "Font", "FontSize", "Backup", "Arrange", "LineNumbers", "ShowScrollHint", "DontShowScroll",
    "NoProjExpl", "ToolbarSave", "MaxWindow", "NoOpen", "AutoIndent", "TabsToSpaces", "ShowGutter", "ShowGutterWidth",
    "SmartTabs",
};

template <typename T>
T *child(QWidget *w, const char *name)
{
    // Finds a control by object name and stops the whole run with qFatal when it is missing, so no
    // test continues with a null control.
    T *c = w->findChild<T *>(QString::fromLatin1(name));
    if (!c)
        qFatal("No control %s", name);
    return c;
}

long style(TSourceEditor *e, unsigned message, int styleNumber)
{
    // Sends a Scintilla message with the style number as its argument and returns the raw result.
    // Colours come back as a 0x00BBGGRR integer.
    return e->SendScintilla(message, styleNumber);
}

} // namespace

class TstEnvirForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void okWritesEveryKeyInOrder();
    void deployPageReadsAndWritesTheTransport_data();
    void deployPageReadsAndWritesTheTransport();
    void sizeBounds_data();
    void sizeBounds();
    void cancelWritesNothing();
    void okReappliesToEveryEditor();
    void setupOpensOnSyntaxColorsAfterEditorMenu();
    void syntaxColorsActAtOnce();
    void editorPageControls();
    void applyEditorSettings_data();
    void applyEditorSettings();
    void smartTabs();
    void testButtonShowsTheList();
    void passwordNeverReachesTheFile();
    void ftpConnectionFields_data();
    void ftpConnectionFields();

private:
    std::unique_ptr<TGuiFixture> m_gui;
};

void TstEnvirForm::init()
{
    m_gui = std::make_unique<TGuiFixture>();
    // The shared highlighter starts from the defaults in every test.
    TDataUnit::instance()->shellHighlighter()->loadFromSettings(TProfileFile(AppPaths::settingsFile()));
}

void TstEnvirForm::cleanup()
{
    m_gui.reset();
}

void TstEnvirForm::okWritesEveryKeyInOrder()
{
    TEnvirForm form;
    // The answer runs inside exec and clicks OK, so the dialog is accepted with every field
    // unchanged.
    m_gui->answers().push([](QWidget *w) { child<QPushButton>(w, "OkButton")->click(); });
    QCOMPARE(form.exec(), int(QDialog::Accepted));

    QStringList planned;
    // settingsToWrite lists the writes in the order they are planned. An entry with an empty
    // section is a separate file, such as COMPLETION.txt, and is shown by its key alone.
    for (const TSettingWrite &w : form.settingsToWrite())
        planned << (w.section.isEmpty() ? w.key : w.section + QLatin1Char('/') + w.key);
    QStringList expected;
    for (const QString &k : kOptionKeys)
        expected << QStringLiteral("Options/") + k;
    // After the option keys come the completion file, then TabIndent, then the FTP, Telnet, text
    // editor, shell and Links entries.
    expected << QStringLiteral("COMPLETION.txt") << QStringLiteral("Options/TabIndent") << QStringLiteral("FTP/User")
             << QStringLiteral("FTP/Pass") << QStringLiteral("FTP/Host") << QStringLiteral("FTP/RemoteDirectory")
             << QStringLiteral("FTP/Port") << QStringLiteral("FTP/Passive") << QStringLiteral("FTP/TimeOut")
             << QStringLiteral("Telnet/TelnetProg") << QStringLiteral("TxtEdit/TxtEditProg")
             << QStringLiteral("RunShell/Program") << QStringLiteral("Options/Links");
    // One EditorColor key follows per entry of Settings::editorColorKeys, in that order.
    for (const TEditorColorKey &k : Settings::editorColorKeys())
        expected << QStringLiteral("EditorColor/") + k.key;
    // The deploy transport and SFTP fields are planned last, the SFTP password among them.
    expected << QStringLiteral("Deploy/Transport") << QStringLiteral("SFTP/Host") << QStringLiteral("SFTP/Port")
             << QStringLiteral("SFTP/User") << QStringLiteral("SFTP/Dir") << QStringLiteral("SFTP/KeyFile")
             << QStringLiteral("SFTP/Password");
    QCOMPARE(planned, expected);

    // In the file: new keys join their section in the order written. The
    // password goes to no file (there is no keyring in the test).
    QStringList inFile = expected;
    // Entries that never reach KRV.ini are dropped: the completion file and both passwords.
    inFile.removeAll(QStringLiteral("COMPLETION.txt"));
    inFile.removeAll(QStringLiteral("FTP/Pass"));
    inFile.removeAll(QStringLiteral("SFTP/Password"));
    inFile.removeAll(QStringLiteral("Options/TabIndent"));
    inFile.removeAll(QStringLiteral("Options/Links"));
    // TabIndent and Links belong to [Options], which already exists by then, so they follow its 18
    // keys at positions 18 and 19.
    inFile.insert(kOptionKeys.size(), QStringLiteral("Options/TabIndent"));
    inFile.insert(kOptionKeys.size() + 1, QStringLiteral("Options/Links"));
    QCOMPARE(keysInOrder(TestFiles::readFile(m_gui->home().file(QStringLiteral("KRV.ini")))), inFile);

    // Unchanged, the dialog writes back what it showed.
    const TProfileFile f(AppPaths::settingsFile());
    // With nothing changed, the file holds the values the dialog showed, such as colour clWhite,
    // size 10 and gutter width 15.
    QCOMPARE(f.readString(QStringLiteral("Options"), QStringLiteral("Color"), QString()), QStringLiteral("clWhite"));
    QCOMPARE(f.readString(QStringLiteral("Options"), QStringLiteral("FontSize"), QString()), QStringLiteral("10"));
    QCOMPARE(f.readString(QStringLiteral("Options"), QStringLiteral("Backup"), QString()), QStringLiteral("1"));
    QCOMPARE(f.readString(QStringLiteral("Options"), QStringLiteral("LineNumbers"), QString()), QStringLiteral("0"));
    QCOMPARE(f.readString(QStringLiteral("Options"), QStringLiteral("ShowGutterWidth"), QString()), QStringLiteral("15"));
    QCOMPARE(f.readString(QStringLiteral("Options"), QStringLiteral("TabIndent"), QString()), QStringLiteral("4"));
    QCOMPARE(f.readString(QStringLiteral("FTP"), QStringLiteral("User"), QString()), QStringLiteral("anonymus"));
    QCOMPARE(f.readString(QStringLiteral("RunShell"), QStringLiteral("Program"), QString()), QStringLiteral("sh"));
    // The colour entry is the keyword's default attribute, in the text form
    // Settings::FormatEditorColor produces.
    QCOMPARE(f.readString(QStringLiteral("EditorColor"), QStringLiteral("KeyAttri"), QString()),
             Settings::FormatEditorColor(TShellHighlighter::defaultAttribute(TShellHighlighter::Keyword)));
    QVERIFY(!f.valueExists(QStringLiteral("FTP"), QStringLiteral("Pass")));
    // The written completion file must match the one shipped in the data directory, item for item.
    QCOMPARE(Settings::LoadCompletionList(m_gui->home().file(QStringLiteral("COMPLETION.txt"))),
             Settings::LoadCompletionList(AppPaths::dataDir() + QStringLiteral("COMPLETION.txt")));
}

void TstEnvirForm::deployPageReadsAndWritesTheTransport_data()
{
    QTest::addColumn<QByteArray>("settings");
    // shown is the transport the combo should display on opening; chosen is the one picked before
    // OK.
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("chosen");
    // A missing key means FTP, a lower-case "sftp" is read as SFTP, and an unknown name falls back
    // to FTP. chosen is always the other transport.
    QTest::newRow("absent means FTP") << QByteArray() << "FTP" << "SFTP";
    QTest::newRow("sftp in any case") << QByteArray("[Deploy]\nTransport=sftp\n") << "SFTP" << "FTP";
    QTest::newRow("unknown means FTP") << QByteArray("[Deploy]\nTransport=scp\n") << "FTP" << "SFTP";
}

void TstEnvirForm::deployPageReadsAndWritesTheTransport()
{
    QFETCH(QByteArray, settings);
    QFETCH(QString, shown);
    QFETCH(QString, chosen);
    // The SFTP section is appended after whichever Deploy section the row supplies, if any.
    m_gui->home().writeSettings(settings + "[SFTP]\nHost=build.example.org\nPort=2222\nUser=alice\nDir=/srv/bin\n");
    TEnvirForm form;
    // The lambda captures by reference and runs inside exec. It checks the loaded fields, then
    // sets a new transport and key file and presses OK.
    m_gui->answers().push([&](QWidget *w) {
        auto *transport = child<QComboBox>(w, "Transport");
        QCOMPARE(transport->currentData().toString(), shown);
        QCOMPARE(child<QLineEdit>(w, "SftpHost")->text(), QStringLiteral("build.example.org"));
        QCOMPARE(child<QSpinBox>(w, "SftpPort")->value(), 2222);
        QCOMPARE(child<QLineEdit>(w, "SftpUser")->text(), QStringLiteral("alice"));
        QCOMPARE(child<QLineEdit>(w, "SftpDir")->text(), QStringLiteral("/srv/bin"));
        QCOMPARE(child<QLineEdit>(w, "SftpKeyFile")->text(), QString());
        // The combo items carry the transport names as item data, so findData picks the entry by
        // name.
        transport->setCurrentIndex(transport->findData(chosen));
        child<QLineEdit>(w, "SftpKeyFile")->setText(QStringLiteral("/home/alice/.ssh/deploy_ed25519"));
        child<QPushButton>(w, "OkButton")->click();
    });
    QCOMPARE(form.exec(), int(QDialog::Accepted));
    const TProfileFile f(AppPaths::settingsFile());
    QCOMPARE(f.readString(QStringLiteral("Deploy"), QStringLiteral("Transport"), QString()), chosen);
    // A port loaded from the file and left alone is written back unchanged.
    QCOMPARE(f.readString(QStringLiteral("SFTP"), QStringLiteral("Port"), QString()), QStringLiteral("2222"));
    QCOMPARE(f.readString(QStringLiteral("SFTP"), QStringLiteral("KeyFile"), QString()),
             QStringLiteral("/home/alice/.ssh/deploy_ed25519"));
    // The SFTP password key must not be written even when the rest of the section is.
    QVERIFY(!f.valueExists(QStringLiteral("SFTP"), QStringLiteral("Password")));
}

void TstEnvirForm::sizeBounds_data()
{
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("message");
    // The bounds 4 and 100 are inclusive. "1O", with a letter O, and the empty string both fail
    // integer parsing and get their own message.
    QTest::newRow("3") << "3" << "Size must be between 4 and 100";
    QTest::newRow("4") << "4" << "";
    QTest::newRow("100") << "100" << "";
    QTest::newRow("101") << "101" << "Size must be between 4 and 100";
    QTest::newRow("not a number") << "1O" << "'1O' is not a valid integer value.";
    QTest::newRow("empty") << "" << "'' is not a valid integer value.";
}

void TstEnvirForm::sizeBounds()
{
    QFETCH(QString, size);
    QFETCH(QString, message);
    TEnvirForm form;
    form.show();
    child<QLineEdit>(&form, "FontSize")->setText(size);
    // confirm validates and writes without exec, and returns false when validation fails.
    const bool ok = form.confirm();
    // The expected list is empty for valid sizes, so an unwanted message box also fails the test.
    QTRY_COMPARE(m_gui->answers().messages(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(ok, message.isEmpty());
    const QString file = m_gui->home().file(QStringLiteral("KRV.ini"));
    if (ok) {
        // A valid size is written exactly as typed.
        QCOMPARE(TProfileFile(file).readString(QStringLiteral("Options"), QStringLiteral("FontSize"), QString()), size);
    } else {
        // Nothing is written; the dialog stays open for a correction.
        QVERIFY(!QFileInfo::exists(file));
        QVERIFY(!QFileInfo::exists(m_gui->home().file(QStringLiteral("COMPLETION.txt"))));
        QVERIFY(form.isVisible());
    }
}

void TstEnvirForm::cancelWritesNothing()
{
    TEnvirForm form;
    m_gui->answers().push([](QWidget *w) {
        // Values changed before Cancel must not reach any file.
        child<QSpinBox>(w, "TabIndent")->setValue(9);
        child<QLineEdit>(w, "FtpUser")->setText(QStringLiteral("me"));
        child<QPushButton>(w, "CancelButton")->click();
    });
    QCOMPARE(form.exec(), int(QDialog::Rejected));
    QVERIFY(!QFileInfo::exists(m_gui->home().file(QStringLiteral("KRV.ini"))));
    QVERIFY(!QFileInfo::exists(m_gui->home().file(QStringLiteral("COMPLETION.txt"))));
}

void TstEnvirForm::okReappliesToEveryEditor()
{
    // Placement keys are stored first, so the window's later position and size can be told apart
    // from anything the dialog might restore.
    m_gui->home().writeSettings("[MainWin]\nTop=20\nLeft=30\nWidth=640\nHeight=480\n");
    TWindowMainForm main;
    main.show();
    TProjectForm *form = main.openProjectWindow(QStringLiteral("DEMO.krv"), TOpenMode::Project);
    QVERIFY(form);
    TSourceEditor *editor = form->editors().constFirst();
    // The defaults are a tab width of 4 and no line-number margin.
    QCOMPARE(editor->tabWidth(), 4);
    QCOMPARE(editor->marginWidth(TSourceEditor::NumberMargin), 0);
    main.move(200, 150);
    main.resize(500, 300);

    m_gui->answers().push([](QWidget *w) {
        child<QSpinBox>(w, "TabIndent")->setValue(7);
        child<QLineEdit>(w, "FontSize")->setText(QStringLiteral("14"));
        child<QCheckBox>(w, "LineNumbers")->setChecked(true);
        child<QPushButton>(w, "OkButton")->click();
    });
    // The action named Ustawienia1 opens the options dialog, where the pushed answer changes three
    // fields and presses OK.
    main.findChild<QAction *>(QStringLiteral("Ustawienia1"))->trigger();
    QCOMPARE(m_gui->answers().seen(), QStringList{QStringLiteral("[Environment options]")});
    // OK reapplies the settings to editors that are already open: the new tab width and line
    // numbers show at once.
    QCOMPARE(editor->tabWidth(), 7);
    QVERIFY(editor->marginWidth(TSourceEditor::NumberMargin) > 0);
    QCOMPARE(TDataUnit::instance()->shellHighlighter()->editorFont().pointSize(), 14);
    // The dialog has no placement fields: the window stays where the user put it.
    QCOMPARE(main.pos(), QPoint(200, 150));
    QCOMPARE(main.size(), QSize(500, 300));
    // The in-memory program settings reflect the new tab indent as well.
    QCOMPARE(Settings::program().editor.tabIndent, 7);
}

void TstEnvirForm::setupOpensOnSyntaxColorsAfterEditorMenu()
{
    TWindowMainForm main;
    main.show();
    QList<int> pages;
    // Records which tab the dialog opened on, then rejects it so the trigger returns.
    auto notePage = [&pages](QWidget *w) {
        pages << child<QTabWidget>(w, "PageControl1")->currentIndex();
        static_cast<QDialog *>(w)->reject();
    };
    m_gui->answers().push(notePage);
    main.findChild<QAction *>(QStringLiteral("Ustawienia1"))->trigger();
    m_gui->answers().push(notePage);
    main.findChild<QAction *>(QStringLiteral("Setup1"))->trigger();
    m_gui->answers().push(notePage);
    main.findChild<QAction *>(QStringLiteral("Setup2"))->trigger();
    // The first action opens the dialog on tab 0; Setup1 and Setup2 both open it on tab 2. The
    // window keeps "Ed" as its page hint.
    QCOMPARE(pages, (QList<int>{0, 2, 2}));
    QCOMPARE(main.optionsPageHint(), QStringLiteral("Ed"));
}

void TstEnvirForm::syntaxColorsActAtOnce()
{
    // The stored keyword attribute sets the foreground, background and bold, italic and underline
    // flags checked below.
    m_gui->home().writeSettings("[EditorColor]\nKeyAttri=255, 16777215, 1, 0, 1, 1\n");
    TSourceEditor editor;
    // The editor is styled before the dialog opens, so the live colour changes must reach an
    // editor that already exists.
    EditorSettings::ApplyEditorSettings(&editor);
    TEnvirForm form;
    form.setCurrentPage(TEnvirForm::SyntaxColorsPage);
    form.show();
    auto *elements = child<QListWidget>(&form, "Elements");
    // Row 2 of the element list is the keyword attribute.
    QCOMPARE(elements->item(2)->text(), QStringLiteral("Keyword"));
    elements->setCurrentRow(2);
    auto *grid = child<TColorGrid>(&form, "ColorGrid");
    QCOMPARE(grid->foreground(), Colors::clRed);
    QCOMPARE(grid->background(), Colors::clWhite);
    QVERIFY(child<QCheckBox>(&form, "Bold")->isChecked());
    QVERIFY(!child<QCheckBox>(&form, "Italic")->isChecked());
    QVERIFY(child<QCheckBox>(&form, "Underline")->isChecked());

    // A left click picks the foreground, a right click the background.
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->cellRect(TColorGrid::indexOf(Colors::clBlue)).center());
    QTest::mouseClick(grid, Qt::RightButton, {}, grid->cellRect(TColorGrid::indexOf(Colors::clYellow)).center());
    child<QCheckBox>(&form, "Italic")->click();
    // Changes reach the shared highlighter at once, with no OK pressed.
    const TSyntaxAttr a = TDataUnit::instance()->shellHighlighter()->attribute(TShellHighlighter::Keyword);
    QCOMPARE(a.foreground, Colors::clBlue);
    QCOMPARE(a.background, Colors::clYellow);
    QVERIFY(a.bold && a.italic && a.underline);
    // An open editor shows it at once (Scintilla colours are 0x00BBGGRR too).
    QCOMPARE(style(&editor, QsciScintillaBase::SCI_STYLEGETFORE, QsciLexerBash::Keyword), long(Colors::clBlue));
    QCOMPARE(style(&editor, QsciScintillaBase::SCI_STYLEGETBACK, QsciLexerBash::Keyword), long(Colors::clYellow));
    QCOMPARE(style(&editor, QsciScintillaBase::SCI_STYLEGETITALIC, QsciLexerBash::Keyword), 1L);
    // Cancel keeps them in effect; the file keeps its entry.
    form.reject();
    QCOMPARE(TDataUnit::instance()->shellHighlighter()->attribute(TShellHighlighter::Keyword).foreground, Colors::clBlue);
    QCOMPARE(TProfileFile(AppPaths::settingsFile()).readString(QStringLiteral("EditorColor"), QStringLiteral("KeyAttri"), QString()),
             QStringLiteral("255, 16777215, 1, 0, 1, 1"));
}

void TstEnvirForm::editorPageControls()
{
    TEnvirForm form;
    form.setCurrentPage(TEnvirForm::EditorPage);
    form.show();
    auto *autoIndent = child<QCheckBox>(&form, "AutoIndent");
    auto *tabs = child<QSpinBox>(&form, "TabIndent");
    // AutoIndent starts ticked with TabIndent disabled; unticking it enables TabIndent. ShowGutter
    // works the other way round for GutterWidth.
    QVERIFY(autoIndent->isChecked());
    QVERIFY(!tabs->isEnabled());
    autoIndent->click();
    QVERIFY(tabs->isEnabled());
    auto *gutter = child<QCheckBox>(&form, "ShowGutter");
    auto *width = child<QSpinBox>(&form, "GutterWidth");
    QVERIFY(width->isEnabled());
    gutter->click();
    QVERIFY(!width->isEnabled());

    auto *font = child<QComboBox>(&form, "Font");
    QCOMPARE(font->itemText(0), QStringLiteral("Courier New"));
    // Row 4 of the font list is a separator line.
    QCOMPARE(font->itemText(4), QStringLiteral("------------"));
    QVERIFY(font->count() > 5);
    // Choosing the separator and emitting activated, as a user's pick would, leaves "Courier"
    // selected instead.
    font->setCurrentIndex(4);
    Q_EMIT font->activated(4);
    QCOMPARE(font->currentText(), QStringLiteral("Courier"));
}

void TstEnvirForm::applyEditorSettings_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("property");
    // Each row writes some [Options] lines, picks which editor property to read by name, and gives
    // its expected integer.
    QTest::addColumn<int>("expected");

    QTest::newRow("tab width default") << QByteArray() << "tab width" << 4;
    QTest::newRow("tab width") << QByteArray("TabIndent=8") << "tab width" << 8;
    QTest::newRow("no line numbers") << QByteArray() << "line numbers" << 0;
    QTest::newRow("line numbers") << QByteArray("LineNumbers=1") << "line numbers" << 1;
    QTest::newRow("gutter default width") << QByteArray() << "gutter" << 15;
    QTest::newRow("gutter width") << QByteArray("ShowGutterWidth=30") << "gutter" << 30;
    // ShowGutter=0 overrides LineNumbers=1: the mark margin is zero and, in the next row, the line
    // numbers are off too.
    QTest::newRow("no gutter") << QByteArray("ShowGutter=0\nLineNumbers=1") << "gutter" << 0;
    QTest::newRow("no gutter, no numbers") << QByteArray("ShowGutter=0\nLineNumbers=1") << "line numbers" << 0;
    QTest::newRow("scroll bars") << QByteArray() << "scroll bars" << 1;
    QTest::newRow("no scroll bars") << QByteArray("DontShowScroll=1") << "scroll bars" << 0;
    // Any non-zero value counts as true, so 7 also hides the scroll bars.
    QTest::newRow("any number is true") << QByteArray("DontShowScroll=7") << "scroll bars" << 0;
    QTest::newRow("auto indent") << QByteArray() << "auto indent" << 1;
    QTest::newRow("no auto indent") << QByteArray("AutoIndent=0") << "auto indent" << 0;
    // By default tabs are turned into spaces, so indentationsUseTabs reads 0.
    QTest::newRow("tabs to spaces") << QByteArray() << "tabs" << 0;
    QTest::newRow("tabs kept") << QByteArray("TabsToSpaces=0") << "tabs" << 1;
    QTest::newRow("smart tabs") << QByteArray() << "smart tabs" << 1;
    QTest::newRow("no smart tabs") << QByteArray("SmartTabs=0") << "smart tabs" << 0;
    QTest::newRow("scroll hint") << QByteArray() << "scroll hint" << 1;
    QTest::newRow("no scroll hint") << QByteArray("ShowScrollHint=0") << "scroll hint" << 0;
    QTest::newRow("white background") << QByteArray() << "background" << int(Colors::clWhite);
    QTest::newRow("yellow background") << QByteArray("Color=clYellow") << "background" << int(Colors::clYellow);
    QTest::newRow("font size") << QByteArray("FontSize=14") << "font size" << 14;
    // An empty font name falls back to Courier New. Here the property name is also the expected
    // family, and the result is 1 on a match.
    QTest::newRow("empty font name") << QByteArray("Font=") << "Courier New" << 1;
    QTest::newRow("right edge") << QByteArray() << "edge" << 255;
}

void TstEnvirForm::applyEditorSettings()
{
    QFETCH(QByteArray, settings);
    QFETCH(QString, property);
    QFETCH(int, expected);
    // The row's lines go under an [Options] header; an empty row gives a section with no keys.
    m_gui->home().writeSettings("[Options]\n" + settings + "\n");
    TSourceEditor editor;
    EditorSettings::ApplyEditorSettings(&editor);
    TShellHighlighter *h = TDataUnit::instance()->shellHighlighter();
    // Stays -1 if no branch matches the property name, which makes the comparison fail.
    int actual = -1;
    if (property == QLatin1String("tab width"))
        actual = editor.tabWidth();
    else if (property == QLatin1String("line numbers"))
        actual = editor.marginWidth(TSourceEditor::NumberMargin) > 0 ? 1 : 0;
    else if (property == QLatin1String("gutter"))
        actual = editor.marginWidth(TSourceEditor::MarkMargin);
    else if (property == QLatin1String("scroll bars"))
        actual = int(editor.SendScintilla(QsciScintillaBase::SCI_GETHSCROLLBAR)
                     & editor.SendScintilla(QsciScintillaBase::SCI_GETVSCROLLBAR));
    else if (property == QLatin1String("auto indent"))
        actual = editor.autoIndent();
    else if (property == QLatin1String("tabs"))
        actual = editor.indentationsUseTabs();
    else if (property == QLatin1String("smart tabs"))
        actual = editor.smartTabs();
    else if (property == QLatin1String("scroll hint"))
        actual = editor.scrollHint();
    else if (property == QLatin1String("background"))
        actual = int(style(&editor, QsciScintillaBase::SCI_STYLEGETBACK, QsciScintillaBase::STYLE_DEFAULT));
    else if (property == QLatin1String("font size"))
        actual = int(style(&editor, QsciScintillaBase::SCI_STYLEGETSIZE, QsciLexerBash::Default));
    else if (property == QLatin1String("Courier New"))
        actual = h->editorFont().families().value(0) == property ? 1 : 0;
    else if (property == QLatin1String("edge"))
        actual = editor.edgeColumn();
    QCOMPARE(actual, expected);
}

void TstEnvirForm::smartTabs()
{
    TSourceEditor editor;
    EditorSettings::ApplyEditorSettings(&editor);
    editor.show();
    // The line above has words starting at columns 0, 4 and 6.
    editor.setText(QStringLiteral("if  [ -n \"$x\" ]\n"));
    editor.setCursorPosition(1, 0);
    editor.setFocus();
    QTest::keyClick(&editor, Qt::Key_Tab);
    QTest::keyClicks(&editor, QStringLiteral("y"));
    // Tab from column 0 goes to column 4, under "[". After "y" the cursor is at column 5, and Tab
    // moves it to column 6, under "-n", giving one space.
    QTest::keyClick(&editor, Qt::Key_Tab);
    // Below the next word of the line above: columns 4 and then 6.
    QCOMPARE(editor.text(1), QStringLiteral("    y "));
}

void TstEnvirForm::testButtonShowsTheList()
{
    TEnvirForm form;
    form.setCurrentPage(TEnvirForm::CompletionPage);
    form.show();
    // The completion list is edited in a TSourceEditor embedded in the dialog.
    auto *list = child<TSourceEditor>(&form, "CompletionList");
    list->setText(QStringLiteral("alpha\nbeta\ngamma\n"));
    // Every item is listed, whatever word the caret is after.
    list->setCursorPosition(2, 3);
    auto *test = child<QPushButton>(&form, "TestButton");
    test->click();
    // The shared completion proposal attaches itself to the list editor when Test is clicked.
    TCompletionProposal *c = TDataUnit::instance()->completion();
    QCOMPARE(c->editor(), list);
    QCOMPARE(c->items(), (QStringList{"alpha", "beta", "gamma"}));
    QVERIFY(c->isVisible());
    QCOMPARE(c->popup()->model()->rowCount(), 3);
    // The popup's top-left corner must sit at the Test button's bottom-right, within two pixels.
    const QPoint corner = test->mapToGlobal(test->rect().bottomRight());
    QVERIFY(qAbs(c->popup()->mapToGlobal(QPoint(0, 0)).x() - corner.x()) <= 2);
    QVERIFY(qAbs(c->popup()->mapToGlobal(QPoint(0, 0)).y() - corner.y()) <= 2);
}

void TstEnvirForm::passwordNeverReachesTheFile()
{
    // No desktop keyring here: the dialog says the password cannot be stored.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    TEnvirForm form;
    form.show();
    auto *pass = child<QLineEdit>(&form, "FtpPass");
    QCOMPARE(pass->echoMode(), QLineEdit::Password);
    pass->setFocus();
    QTest::keyClicks(pass, QStringLiteral("s3cret"));
    // confirm succeeds even though the password cannot be stored, and raises exactly one message
    // about it.
    QVERIFY(form.confirm());
    QTRY_COMPARE(m_gui->answers().messages().size(), 1);
    QVERIFY(m_gui->answers().messages().constFirst().startsWith(TFtpPasswordStore::CannotStore));
    QVERIFY(m_gui->answers().messages().constFirst().endsWith(TFtpPasswordStore::KeptForSession));
    // The [FTP] section is written, but neither the typed password nor any Pass key appears in it.
    const QByteArray file = TestFiles::readFile(m_gui->home().file(QStringLiteral("KRV.ini")));
    QVERIFY(file.contains("[FTP]"));
    QVERIFY(!file.contains("s3cret"));
    QVERIFY(!file.contains("Pass="));
    // The next upload of this session still has it, from memory only.
    TFtpPasswordStore store;
    QSignalSpy read(&store, &TFtpPasswordStore::readFinished);
    store.read();
    // read answers asynchronously: readFinished carries the password and then its source, and up
    // to 20 seconds are allowed.
    QVERIFY(read.wait(20000));
    QCOMPARE(read.first().at(0).toString(), QStringLiteral("s3cret"));
    QCOMPARE(read.first().at(1).value<TFtpPasswordStore::Source>(), TFtpPasswordStore::Source::Session);
    // Cleared, it is gone from memory too.
    QSignalSpy removed(&store, &TFtpPasswordStore::removeFinished);
    store.remove();
    QVERIFY(removed.wait(20000));
    // The spy is cleared so that first() refers to the read made after the removal.
    read.clear();
    store.read();
    QVERIFY(read.wait(20000));
    // After removal, the read falls back to the Default source.
    QCOMPARE(read.first().at(1).value<TFtpPasswordStore::Source>(), TFtpPasswordStore::Source::Default);
}

void TstEnvirForm::ftpConnectionFields_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("passive");
    QTest::addColumn<int>("timeout");
    // Defaults are port 21, active mode and a 5000 ms timeout. A port of 70000 is out of range and
    // is ignored, leaving the default 21.
    QTest::newRow("defaults") << QByteArray() << 21 << false << 5000;
    QTest::newRow("stored by hand") << QByteArray("[FTP]\nPort=2121\nPassive=1\nTimeOut=9000\n") << 2121 << true << 9000;
    QTest::newRow("an impossible port") << QByteArray("[FTP]\nPort=70000\n") << 21 << false << 5000;
}

void TstEnvirForm::ftpConnectionFields()
{
    QFETCH(QByteArray, stored);
    QFETCH(int, port);
    QFETCH(bool, passive);
    QFETCH(int, timeout);
    // Only rows that carry settings write a file, so the defaults row starts with none.
    if (!stored.isEmpty())
        m_gui->home().writeSettings(stored);
    {
        TEnvirForm form;
        form.show();
        QCOMPARE(child<QSpinBox>(&form, "FtpPort")->value(), port);
        QCOMPARE(child<QCheckBox>(&form, "FtpPassive")->isChecked(), passive);
        QCOMPARE(child<QSpinBox>(&form, "FtpTimeOut")->value(), timeout);
        // Changed in the dialog, they reach the file the upload reads.
        child<QSpinBox>(&form, "FtpPort")->setValue(2200);
        child<QCheckBox>(&form, "FtpPassive")->setChecked(!passive);
        child<QSpinBox>(&form, "FtpTimeOut")->setValue(12000);
        QVERIFY(form.confirm());
    }
    const TProfileFile f(AppPaths::settingsFile());
    QCOMPARE(f.readInteger(QStringLiteral("FTP"), QStringLiteral("Port"), 0), 2200);
    // The fallback passed to readBool is the old value, so a missing key would fail the
    // comparison.
    QCOMPARE(f.readBool(QStringLiteral("FTP"), QStringLiteral("Passive"), passive), !passive);
    QCOMPARE(f.readInteger(QStringLiteral("FTP"), QStringLiteral("TimeOut"), 0), 12000);
}

// QTEST_MAIN runs every private slot with init and cleanup around it. The .moc include supplies
// the Q_OBJECT code for this class.
QTEST_MAIN(TstEnvirForm)
#include "tst_optionsdialog.moc"
