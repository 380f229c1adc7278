/*
 * Builds the five-tab "Environment options" dialog and connects its widgets. The constructor adds
 * the pages in TPage order, and each make…Page method stores its widgets in members that
 * readSettings fills and settingsToWrite reads back. On the Syntax colors page, the grid and style
 * boxes write straight into the shared shell highlighter. The read-only preview is attached to
 * that same highlighter, so changes show before OK. Both password fields are filled later by their
 * keyring stores, and an edited flag keeps a typed password from being overwritten. OK runs
 * confirm and closes only when it returns true.
 */
#include "OptionsDialog.h"

#include "AppPaths.h"
#include "ColorGrid.h"
#include "CompletionProposal.h"
#include "SharedResources.h"
#include "KrvError.h"
#include "Messages.h"
#include "FtpPasswordStore.h"
#include "ProfileFile.h"
#include "Settings.h"
#include "SftpSettings.h"
#include "ShellHighlighter.h"
#include "SourceEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProxyStyle>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using namespace SettingsKeys;

// Separator entry in the font list. When it is picked, fontChosen puts Courier in the field, so
// the separator is never kept as the font.
const QString kDashes = QStringLiteral("------------");

// Sample script for the read-only preview on the Syntax colors page. It mixes comments, strings,
// variables, numbers and keywords so that colour changes are visible.
const char *const kSample =
    "#!/bin/sh\n"
    "# Greets the user\n"
    ". ./ScreenPP1\n"
    "NAME=\"World\"\n"
    "count=10\n"
    "if [ $count -gt 5 ]; then\n"
    "\techo \"Hello, ${NAME}!\"\n"
    "\tread answer\n"
    "fi\n";

// The password field shows "#" for every character.
class THashPasswordStyle : public QProxyStyle
{
public:
    // Overrides only the password-character hint and passes every other hint to the base style.
    // Built without a base style, QProxyStyle wraps the application style.
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *data) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '#';
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

// The list order of the syntax colours page differs from the key order.
const char *const kElements[] = {"Comment", "Identifier", "Keyword", "Number", "String",
                                 "Symbol",  "SecondKey",  "Var",     "Space"};

// Maps an element name from kElements to its index in Settings::editorColorKeys(), which is also
// the highlighter's attribute index. Returns -1 when no key has that element, and callers then do
// nothing.
int attributeOf(const QString &element)
{
    const auto &keys = Settings::editorColorKeys();
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].element == element)
            return int(i);
    }
    return -1;
}

// Colours offered in the editor background combo, each stored as item data. selectColor appends
// any other valid colour read from the settings.
const TColor kBackgrounds[] = {
    Colors::clWhite,      Colors::clBlack,    Colors::clMaroon,   Colors::clGreen,       Colors::clOlive,
    Colors::clNavy,       Colors::clPurple,   Colors::clTeal,     Colors::clGray,        Colors::clSilver,
    Colors::clRed,        Colors::clLime,     Colors::clYellow,   Colors::clBlue,        Colors::clFuchsia,
    Colors::clAqua,       Colors::clMoneyGreen, Colors::clSkyBlue, Colors::clCream,      Colors::clMedGray,
    Colors::clWindow,     Colors::clBtnFace,  Colors::clInfoBk,   Colors::clAppWorkSpace,
};

// ColorToRgb packs red in bits 16-23, green in 8-15 and blue in 0-7. For example, 0xFF8000 gives
// red 255, green 128, blue 0.
QColor toQColor(TColor c)
{
    const quint32 v = ColorText::ColorToRgb(c);
    return QColor(int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF));
}

// 16x12 pixmap filled with the colour, shown beside each colour name in the combo.
QIcon swatch(TColor c)
{
    QPixmap pm(16, 12);
    pm.fill(toQColor(c));
    return QIcon(pm);
}

} // namespace

// The tabs are added in TPage order, so setCurrentPage can use the enum value as the tab index;
// reordering them would open the wrong page. Both password stores are children of the dialog and
// live as long as it does.
TEnvirForm::TEnvirForm(QWidget *parent)
    : QDialog(parent)
    , m_pages(new QTabWidget(this))
    , m_passStore(new TFtpPasswordStore(this))
    , m_sftpPassStore(new TFtpPasswordStore(this, TFtpPasswordStore::Account::Sftp))
{
    setWindowTitle(QStringLiteral("Environment options"));
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->addTab(makePreferencesPage(), QStringLiteral("Preferences"));
    m_pages->addTab(makeEditorPage(), QStringLiteral("Editor"));
    m_pages->addTab(makeSyntaxPage(), QStringLiteral("Syntax colors"));
    m_pages->addTab(makeCompletionPage(), QStringLiteral("Code completion"));
    m_pages->addTab(makeDeployPage(), QStringLiteral("Deploy"));

    auto *ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("OkButton"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    // OK closes the dialog only when confirm succeeds. A refused font size or a failed file write
    // leaves it open with the user's edits.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (confirm())
            accept();
    });
    // Cancel only rejects and writes nothing. Changes made on the Syntax colors page stay in the
    // shared highlighter until readSettings reloads it on the next show.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addLayout(buttons);
}

// Creates a check box with an object name, so each option widget can be found by name.
QCheckBox *TEnvirForm::check(const QString &name, const QString &text, QWidget *parent)
{
    auto *c = new QCheckBox(text, parent);
    c->setObjectName(name);
    return c;
}

QLineEdit *TEnvirForm::line(const QString &name, QWidget *parent)
{
    auto *l = new QLineEdit(parent);
    l->setObjectName(name);
    return l;
}

// Builds the Preferences tab: window and auto-save flags, the default directory, the FTP account
// and connection, the project link flag and the three external programs. Values are only created
// here; readSettings fills them each time the dialog is shown.
QWidget *TEnvirForm::makePreferencesPage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);

    auto *windows = new QGroupBox(QStringLiteral("Windows:"), page);
    auto *wl = new QVBoxLayout(windows);
    m_noProjExpl = check(QStringLiteral("NoProjExpl"), QStringLiteral("Do &not show Project Explorer"), windows);
    m_toolbarSave = check(QStringLiteral("ToolbarSave"), QStringLiteral("Save &toolbars availability"), windows);
    m_maxWindow = check(QStringLiteral("MaxWindow"), QStringLiteral("Ma&ximize editor when opening a file"), windows);
    m_noOpen = check(QStringLiteral("NoOpen"), QStringLiteral("Do not &open source files when opening a project"), windows);
    for (QCheckBox *c : {m_noProjExpl, m_toolbarSave, m_maxWindow, m_noOpen})
        wl->addWidget(c);

    auto *saving = new QGroupBox(QStringLiteral("Auto-Saving:"), page);
    auto *sl = new QVBoxLayout(saving);
    m_backup = check(QStringLiteral("Backup"), QStringLiteral("&Create backup file"), saving);
    m_arrange = check(QStringLiteral("Arrange"), QStringLiteral("&Auto-Arrange"), saving);
    // As a form designer would have left them: checked.
    m_backup->setChecked(true);
    m_arrange->setChecked(true);
    sl->addWidget(m_backup);
    sl->addWidget(m_arrange);

    auto *dir = new QGroupBox(QStringLiteral("Default directory:"), page);
    auto *dl = new QVBoxLayout(dir);
    m_defaultDir = line(QStringLiteral("DefaultDir"), dir);
    dl->addWidget(m_defaultDir);

    auto *ftp = new QGroupBox(QStringLiteral("FTP"), page);
    auto *fl = new QFormLayout(ftp);
    m_ftpUser = line(QStringLiteral("FtpUser"), ftp);
    m_ftpPass = line(QStringLiteral("FtpPass"), ftp);
    m_ftpPass->setEchoMode(QLineEdit::Password);
    // The style is parented to the field so that it is deleted with it, since QWidget::setStyle
    // does not take ownership of the style.
    auto *hashStyle = new THashPasswordStyle;
    hashStyle->setParent(m_ftpPass);
    m_ftpPass->setStyle(hashStyle);
    m_ftpHost = line(QStringLiteral("FtpHost"), ftp);
    m_ftpDir = line(QStringLiteral("FtpRemoteDirectory"), ftp);
    // The keyring answers later; a password typed meanwhile wins.
    connect(m_ftpPass, &QLineEdit::textEdited, this, [this] { m_passEdited = true; });
    connect(m_passStore, &TFtpPasswordStore::readFinished, this,
            [this](const QString &password, TFtpPasswordStore::Source source) {
                // A password whose source is Default is not shown; the field is left empty
                // instead.
                if (!m_passEdited)
                    m_ftpPass->setText(source == TFtpPasswordStore::Source::Default ? QString() : password);
            });
    fl->addRow(QStringLiteral("User:"), m_ftpUser);
    fl->addRow(QStringLiteral("Password:"), m_ftpPass);
    fl->addRow(QStringLiteral("Host:"), m_ftpHost);
    fl->addRow(QStringLiteral("Remote Directory:"), m_ftpDir);
    // Kept in the settings file before; here so that nobody has to edit it by hand.
    m_ftpPort = new QSpinBox(ftp);
    m_ftpPort->setObjectName(QStringLiteral("FtpPort"));
    // Any valid TCP port, 1 to 65535.
    m_ftpPort->setRange(1, 65535);
    m_ftpPort->setAccessibleName(QStringLiteral("Port"));
    m_ftpPassive = check(QStringLiteral("FtpPassive"), QStringLiteral("&Passive mode"), ftp);
    m_ftpPassive->setAccessibleName(QStringLiteral("Passive mode"));
    m_ftpTimeout = new QSpinBox(ftp);
    m_ftpTimeout->setObjectName(QStringLiteral("FtpTimeOut"));
    // Milliseconds, from 1 ms up to one hour, moving one second per arrow step.
    m_ftpTimeout->setRange(1, 3600000);
    m_ftpTimeout->setSingleStep(1000);
    m_ftpTimeout->setSuffix(QStringLiteral(" ms"));
    m_ftpTimeout->setAccessibleName(QStringLiteral("Time-out"));
    fl->addRow(QStringLiteral("Port:"), m_ftpPort);
    fl->addRow(QString(), m_ftpPassive);
    fl->addRow(QStringLiteral("Time-out:"), m_ftpTimeout);

    auto *project = new QGroupBox(QStringLiteral("Project"), page);
    auto *pl = new QVBoxLayout(project);
    m_links = check(QStringLiteral("Links"), QStringLiteral("Create links"), project);
    pl->addWidget(m_links);

    auto *programs = new QWidget(page);
    auto *gl = new QGridLayout(programs);
    gl->setContentsMargins(0, 0, 0, 0);
    // Adds one row of label, path field and Browse button, and assigns the new field through the
    // member reference. The button's lambda copies the pointer into target because field is a
    // reference parameter that ends with this call.
    auto addProgram = [&](int row, const QString &label, const QString &name, QLineEdit *&field) {
        field = line(name, programs);
        auto *b = new QPushButton(QStringLiteral("Browse"), programs);
        b->setObjectName(name + QStringLiteral("Browse"));
        QLineEdit *target = field;
        connect(b, &QPushButton::clicked, this, [this, target] { browse(target); });
        // The label names the field for assistive technology too.
        auto *caption = new QLabel(label, programs);
        caption->setBuddy(field);
        // For example, "Telnet Program:" gives the description "Telnet Program".
        b->setAccessibleDescription(QString(label).remove(QLatin1Char(':')));
        gl->addWidget(caption, row, 0);
        gl->addWidget(field, row, 1);
        gl->addWidget(b, row, 2);
    };
    addProgram(0, QStringLiteral("Telnet Program:"), QStringLiteral("TelnetProg"), m_telnet);
    addProgram(1, QStringLiteral("Edit Program:"), QStringLiteral("TxtEditProg"), m_txtEdit);
    addProgram(2, QStringLiteral("Shell Program:"), QStringLiteral("ShellProg"), m_shell);

    // The FTP group and the program rows span both columns.
    grid->addWidget(windows, 0, 0);
    grid->addWidget(saving, 0, 1);
    grid->addWidget(dir, 1, 0);
    grid->addWidget(project, 1, 1);
    grid->addWidget(ftp, 2, 0, 1, 2);
    grid->addWidget(programs, 3, 0, 1, 2);
    return page;
}

// Builds the Deploy tab: the transport combo, whose item data is the value written under the
// Deploy transport key, and the SFTP account group.
QWidget *TEnvirForm::makeDeployPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *top = new QFormLayout;
    m_transport = new QComboBox(page);
    m_transport->setObjectName(QStringLiteral("Transport"));
    // Item data are the SftpSettings transport strings. readSettings selects by findData, and
    // transportChanged compares currentData as text.
    m_transport->addItem(QStringLiteral("FTP (password sent in clear text)"), SftpSettings::TransportFtp);
    m_transport->addItem(QStringLiteral("SFTP (SSH: host key checked, encrypted)"), SftpSettings::TransportSftp);
    m_transport->setAccessibleName(QStringLiteral("Send by"));
    top->addRow(QStringLiteral("Send by:"), m_transport);
    layout->addLayout(top);

    auto *sftp = new QGroupBox(QStringLiteral("SFTP"), page);
    m_sftpGroup = sftp;
    auto *fl = new QFormLayout(sftp);
    // Creates an SFTP line edit with both an object name and an accessible name.
    auto named = [&](const QString &objectName, const QString &accessible) {
        QLineEdit *l = line(objectName, sftp);
        l->setAccessibleName(accessible);
        return l;
    };
    m_sftpHost = named(QStringLiteral("SftpHost"), QStringLiteral("SFTP host"));
    m_sftpPort = new QSpinBox(sftp);
    m_sftpPort->setObjectName(QStringLiteral("SftpPort"));
    m_sftpPort->setRange(1, 65535);
    m_sftpPort->setAccessibleName(QStringLiteral("SFTP port"));
    m_sftpUser = named(QStringLiteral("SftpUser"), QStringLiteral("SFTP user"));
    m_sftpUser->setPlaceholderText(QStringLiteral("your login name"));
    m_sftpDir = named(QStringLiteral("SftpDir"), QStringLiteral("SFTP remote folder"));
    m_sftpDir->setPlaceholderText(QStringLiteral("the login folder"));
    m_sftpKeyFile = named(QStringLiteral("SftpKeyFile"), QStringLiteral("SFTP key file"));
    m_sftpKeyFile->setPlaceholderText(QStringLiteral("empty: the SSH agent, then ~/.ssh's default keys"));
    auto *browse = new QPushButton(QStringLiteral("Browse"), sftp);
    browse->setObjectName(QStringLiteral("SftpKeyFileBrowse"));
    browse->setAccessibleName(QStringLiteral("Browse for the key file"));
    connect(browse, &QPushButton::clicked, this, [this] {
        // Starts in the SSH folder. A cancelled dialog returns an empty name, so the old path is
        // kept.
        const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Key file"),
                                                          SftpSettings::sshFolder());
        if (!file.isEmpty())
            m_sftpKeyFile->setText(file);
    });
    auto *keyRow = new QHBoxLayout;
    keyRow->addWidget(m_sftpKeyFile, 1);
    keyRow->addWidget(browse);
    m_sftpPass = named(QStringLiteral("SftpPass"), QStringLiteral("SFTP password"));
    m_sftpPass->setEchoMode(QLineEdit::Password);
    m_sftpPass->setPlaceholderText(QStringLiteral("kept in the desktop keyring"));
    connect(m_sftpPass, &QLineEdit::textEdited, this, [this] { m_sftpPassEdited = true; });
    // Unlike the FTP field, any text the SFTP store returns is shown, unless the user has typed a
    // password since readSettings reset the flag.
    connect(m_sftpPassStore, &TFtpPasswordStore::readFinished, this, [this](const QString &password) {
        if (!m_sftpPassEdited)
            m_sftpPass->setText(password);
    });
    fl->addRow(QStringLiteral("Host:"), m_sftpHost);
    fl->addRow(QStringLiteral("Port:"), m_sftpPort);
    fl->addRow(QStringLiteral("User:"), m_sftpUser);
    fl->addRow(QStringLiteral("Remote folder:"), m_sftpDir);
    fl->addRow(QStringLiteral("Key file:"), keyRow);
    fl->addRow(QStringLiteral("Password:"), m_sftpPass);
    auto *note = new QLabel(QStringLiteral("The host key is checked against ~/.ssh/known_hosts. Project > Run on Host "
                                           "sends the script by SFTP and runs it with your ssh."),
                            sftp);
    note->setWordWrap(true);
    fl->addRow(note);
    layout->addWidget(sftp);
    layout->addStretch(1);
    // readSettings also calls transportChanged directly, because setting an index that is already
    // current emits no signal.
    connect(m_transport, &QComboBox::currentIndexChanged, this, &TEnvirForm::transportChanged);
    return page;
}

// Only the group title changes with the transport.
void TEnvirForm::transportChanged()
{
    // Run on Host uses the SFTP fields whatever the transport: they stay editable.
    m_sftpGroup->setTitle(m_transport->currentData().toString() == SftpSettings::TransportSftp
                              ? QStringLiteral("SFTP (used by Send and Run on Host)")
                              : QStringLiteral("SFTP (used by Run on Host)"));
}

// Builds the Editor tab. The font size is free text so that confirm can reject a bad value with a
// message. The gutter width and tab indent spin boxes are enabled by their check boxes.
QWidget *TEnvirForm::makeEditorPage()
{
    auto *page = new QWidget;
    auto *layout = new QGridLayout(page);

    auto *fontBox = new QGroupBox(QStringLiteral("Editor font and size:"), page);
    auto *fl = new QFormLayout(fontBox);
    m_font = new QComboBox(fontBox);
    m_font->setObjectName(QStringLiteral("Font"));
    m_font->setEditable(true);
    m_font->addItems({QStringLiteral("Courier New"), QStringLiteral("MS LineDraw"), QStringLiteral("Terminal"),
                      QStringLiteral("Courier"), kDashes});
    // The installed families follow the fixed entries and the separator.
    m_font->addItems(QFontDatabase::families());
    connect(m_font, &QComboBox::activated, this, &TEnvirForm::fontChosen);
    m_size = line(QStringLiteral("FontSize"), fontBox);
    // Starting size; readSettings passes the current text as the default when the file has none.
    m_size->setText(QStringLiteral("10"));
    fl->addRow(QStringLiteral("Font:"), m_font);
    fl->addRow(QStringLiteral("Size:"), m_size);

    auto *colorBox = new QGroupBox(QStringLiteral("Select editor background color:"), page);
    auto *cl = new QVBoxLayout(colorBox);
    m_color = new QComboBox(colorBox);
    m_color->setObjectName(QStringLiteral("EditorColor"));
    for (TColor c : kBackgrounds)
        m_color->addItem(swatch(c), ColorText::ColorToString(c), c);
    cl->addWidget(m_color);

    auto *numbers = new QGroupBox(QStringLiteral("Line numbers:"), page);
    auto *nl = new QFormLayout(numbers);
    m_lineNumbers = check(QStringLiteral("LineNumbers"), QStringLiteral("&Show line numbers"), numbers);
    m_showGutter = check(QStringLiteral("ShowGutter"), QStringLiteral("Show editor's gutter"), numbers);
    m_gutterWidth = new QSpinBox(numbers);
    m_gutterWidth->setObjectName(QStringLiteral("GutterWidth"));
    m_gutterWidth->setRange(0, 200);
    nl->addRow(m_lineNumbers);
    nl->addRow(m_showGutter);
    nl->addRow(QStringLiteral("Gutter width:"), m_gutterWidth);
    // clicked comes only from user action, not from setChecked, so readSettings sets these enabled
    // states itself after loading.
    connect(m_showGutter, &QCheckBox::clicked, this, [this](bool on) { m_gutterWidth->setEnabled(on); });

    auto *tabs = new QGroupBox(QStringLiteral("Tab indent:"), page);
    auto *tl = new QFormLayout(tabs);
    m_tabIndent = new QSpinBox(tabs);
    m_tabIndent->setObjectName(QStringLiteral("TabIndent"));
    m_tabIndent->setRange(1, 64);
    m_autoIndent = check(QStringLiteral("AutoIndent"), QStringLiteral("&Auto-Indent"), tabs);
    m_tabsToSpaces = check(QStringLiteral("TabsToSpaces"), QStringLiteral("&Tabs to Spaces"), tabs);
    m_smartTabs = check(QStringLiteral("SmartTabs"), QStringLiteral("&Use smart Tabs"), tabs);
    tl->addRow(QStringLiteral("Number of space for a tab:"), m_tabIndent);
    tl->addRow(m_autoIndent);
    tl->addRow(m_tabsToSpaces);
    tl->addRow(m_smartTabs);
    // With auto-indent on, the tab width cannot be edited.
    connect(m_autoIndent, &QCheckBox::clicked, this, [this](bool on) { m_tabIndent->setEnabled(!on); });

    auto *scrolling = new QGroupBox(QStringLiteral("Scrolling:"), page);
    auto *scl = new QVBoxLayout(scrolling);
    m_scrollHint = check(QStringLiteral("ShowScrollHint"), QStringLiteral("Show &hint when scrolling"), scrolling);
    m_noScroll = check(QStringLiteral("DontShowScroll"), QStringLiteral("&Do not show scrollbars"), scrolling);
    scl->addWidget(m_scrollHint);
    scl->addWidget(m_noScroll);

    layout->addWidget(fontBox, 0, 0);
    layout->addWidget(colorBox, 0, 1);
    layout->addWidget(numbers, 1, 0);
    layout->addWidget(tabs, 1, 1);
    layout->addWidget(scrolling, 2, 0);
    return page;
}

// Builds the Syntax colors tab. Choosing an element loads its colours and styles into the grid and
// check boxes. Changing them writes straight into the shared shell highlighter, and
// settingsToWrite later reads the attributes from there.
QWidget *TEnvirForm::makeSyntaxPage()
{
    auto *page = new QWidget;
    auto *layout = new QGridLayout(page);
    m_elements = new QListWidget(page);
    m_elements->setObjectName(QStringLiteral("Elements"));
    // Rows follow kElements; currentAttribute maps a row's text back to a key index.
    for (const char *e : kElements)
        m_elements->addItem(QString::fromLatin1(e));
    connect(m_elements, &QListWidget::currentRowChanged, this, &TEnvirForm::elementClicked);
    m_grid = new TColorGrid(page);
    m_grid->setObjectName(QStringLiteral("ColorGrid"));
    m_grid->setAccessibleName(QStringLiteral("Colours"));
    // Nothing on the grid says which button does what.
    const QString gridHint = QStringLiteral("Left button: text colour (FG). Right button: background (BG).");
    m_grid->setToolTip(gridHint);
    m_grid->setAccessibleDescription(gridHint);
    auto *gridNote = new QLabel(QStringLiteral("Left click: text colour, right click: background"), page);
    gridNote->setObjectName(QStringLiteral("ColorGridNote"));
    gridNote->setWordWrap(true);
    connect(m_grid, &TColorGrid::changed, this, &TEnvirForm::gridChanged);
    m_bold = check(QStringLiteral("Bold"), QStringLiteral("Bold"), page);
    m_italic = check(QStringLiteral("Italic"), QStringLiteral("Italic"), page);
    m_underline = check(QStringLiteral("Underline"), QStringLiteral("Underline"), page);
    for (QCheckBox *c : {m_bold, m_italic, m_underline})
        connect(c, &QCheckBox::clicked, this, &TEnvirForm::styleChecked);
    m_preview = new TSourceEditor(page);
    m_preview->setObjectName(QStringLiteral("Preview"));
    // The preview is attached to the same highlighter object whose attributes OK writes to the
    // file.
    TDataUnit::instance()->shellHighlighter()->attach(m_preview);
    m_preview->setText(QString::fromLatin1(kSample));
    m_preview->setReadOnly(true);

    auto *styles = new QVBoxLayout;
    styles->addWidget(m_grid);
    styles->addWidget(gridNote);
    styles->addWidget(m_bold);
    styles->addWidget(m_italic);
    styles->addWidget(m_underline);
    styles->addStretch(1);
    layout->addWidget(m_elements, 0, 0);
    layout->addLayout(styles, 0, 1);
    layout->addWidget(m_preview, 1, 0, 1, 2);
    return page;
}

// Builds the Code completion tab: an editor holding the list, one entry per line, and a Test
// button that opens the completion popup on it.
QWidget *TEnvirForm::makeCompletionPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *text = new QLabel(QStringLiteral("One entry per line. Ctrl+Space in an editor lists the entries that begin "
                                           "with the word before the caret; \".\" lists them after a second."),
                            page);
    text->setWordWrap(true);
    m_completion = new TSourceEditor(page);
    m_completion->setObjectName(QStringLiteral("CompletionList"));
    m_test = new QPushButton(QStringLiteral("&Test"), page);
    m_test->setObjectName(QStringLiteral("TestButton"));
    connect(m_test, &QPushButton::clicked, this, &TEnvirForm::testCompletion);
    layout->addWidget(text);
    layout->addWidget(m_completion, 1);
    layout->addWidget(m_test, 0, Qt::AlignLeft);
    return page;
}

// Relies on the tabs having been added in TPage order.
void TEnvirForm::setCurrentPage(TPage page)
{
    m_pages->setCurrentIndex(int(page));
}

int TEnvirForm::currentPage() const
{
    return m_pages->currentIndex();
}

// Spontaneous show events come from the window system, for example when the window is restored.
// Only shows caused by show() or exec() reload the settings, so each opening starts from the file
// while restoring keeps unsaved edits.
void TEnvirForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        readSettings();
}

void TEnvirForm::browse(QLineEdit *field)
{
    QFileDialog dialog(this, QStringLiteral("Browse"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Only one existing file can be chosen, and the first selected file is the one used.
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Linux programs have no ".exe": any executable file.
    dialog.setNameFilters({QStringLiteral("Application (*)")});
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        field->setText(dialog.selectedFiles().constFirst());
}

// Selects the combo item whose data equals the parsed colour. Text that does not parse becomes
// clWhite. A valid colour missing from kBackgrounds is appended with its swatch and then selected.
void TEnvirForm::selectColor(const QString &text)
{
    TColor c = Colors::clWhite;
    if (!ColorText::TryStringToColor(text, &c))
        c = Colors::clWhite;
    int i = m_color->findData(c);
    if (i < 0) {
        m_color->addItem(swatch(c), ColorText::ColorToString(c), c);
        i = m_color->count() - 1;
    }
    m_color->setCurrentIndex(i);
}

QString TEnvirForm::colorText() const
{
    // The item data holds the TColor as an int, which is turned back into its colour text for the
    // file.
    return ColorText::ColorToString(TColor(m_color->currentData().toInt()));
}

// Picking the separator puts Courier in the editable field instead.
void TEnvirForm::fontChosen(int index)
{
    if (m_font->itemText(index) == kDashes)
        m_font->setCurrentText(QStringLiteral("Courier"));
}

// Index into editorColorKeys for the selected row, or -1 when no row is selected or its name has
// no key.
int TEnvirForm::currentAttribute() const
{
    const QListWidgetItem *item = m_elements->currentItem();
    return item ? attributeOf(item->text()) : -1;
}

// Runs on every row change and at the end of readSettings, and reads the settings file again on
// each call.
void TEnvirForm::elementClicked()
{
    const int attr = currentAttribute();
    if (attr < 0)
        return;
    // The stored entry; an absent one shows what the highlighter uses.
    TSyntaxAttr a = TDataUnit::instance()->shellHighlighter()->attribute(attr);
    const TEditorColorKey &key = Settings::editorColorKeys()[size_t(attr)];
    const TProfileFile f(AppPaths::settingsFile());
    const QString entry = f.readString(EditorColor, key.key, QString());
    if (!entry.isEmpty())
        a = Settings::ParseEditorColor(entry, key.defaultColor);
    m_grid->setColors(a.foreground, a.background);
    m_bold->setChecked(a.bold);
    m_italic->setChecked(a.italic);
    m_underline->setChecked(a.underline);
}

// Copies the grid colours and all three style flags into the highlighter's attribute, keeping its
// other fields, then sets the attribute back on the shared highlighter.
void TEnvirForm::gridChanged()
{
    const int attr = currentAttribute();
    if (attr < 0)
        return;
    TShellHighlighter *h = TDataUnit::instance()->shellHighlighter();
    TSyntaxAttr a = h->attribute(attr);
    a.foreground = m_grid->foreground();
    a.background = m_grid->background();
    a.bold = m_bold->isChecked();
    a.italic = m_italic->isChecked();
    a.underline = m_underline->isChecked();
    h->setAttribute(attr, a);
}

// Like gridChanged, but leaves the colours as the highlighter has them and updates only bold,
// italic and underline.
void TEnvirForm::styleChecked()
{
    const int attr = currentAttribute();
    if (attr < 0)
        return;
    TShellHighlighter *h = TDataUnit::instance()->shellHighlighter();
    TSyntaxAttr a = h->attribute(attr);
    a.bold = m_bold->isChecked();
    a.italic = m_italic->isChecked();
    a.underline = m_underline->isChecked();
    h->setAttribute(attr, a);
}

// Splits the editor text into entries. Carriage returns are dropped and one trailing empty line is
// removed. For example, "ls\r\ncd\n" gives ls and cd, and an empty editor gives an empty list.
QStringList TEnvirForm::completionLines() const
{
    QString text = m_completion->text();
    text.remove(QLatin1Char('\r'));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

// Attaches the shared completion popup to the list editor and loads the unsaved lines into it. The
// popup is shown at the Test button's bottom-right corner, mapped to screen coordinates.
void TEnvirForm::testCompletion()
{
    TCompletionProposal *c = TDataUnit::instance()->completion();
    c->attach(m_completion);
    c->setItems(completionLines());
    m_completion->setFocus();
    c->showAt(m_test->mapToGlobal(m_test->rect().bottomRight()));
}
