/*
 * Reads and writes the program's INI-style settings through TProfileFile: startup values into one
 * shared TSettings, editor options and syntax colours, the main window's placement and the Code
 * Completion word list. LoadStartupSettings fills a TSettings with the file's values, falling back
 * to a default-constructed TSettings for what is missing. The small read* helpers open the
 * settings file again on each call rather than using the loaded TSettings. CheckSettingsFiles
 * reports problems as messages without changing anything, so callers can show them before or after
 * loading.
 */
#include "Settings.h"

#include "AppPaths.h"
#include "AtomicFile.h"
#include "ByteText.h"
#include "GlobalUnit.h"
#include "KrvError.h"
#include "ProfileFile.h"

#include <QDir>
#include <QFile>

namespace Settings {

using namespace SettingsKeys;

TSettings &program()
{
    // A function-local static: one TSettings shared by all callers, constructed on the first call.
    static TSettings settings;
    return settings;
}

void LoadStartupSettings(TSettings &s)
{
    const TProfileFile file(AppPaths::settingsFile());
    LoadStartupSettings(s, file);
}

// d and dk are default-constructed only to supply each missing key's fallback, so the defaults
// live in the types. Main window placement is the exception, with 0, 0, 600 and 400 given here.
void LoadStartupSettings(TSettings &s, const TProfileFile &f)
{
    const TSettings d;
    s.mainTop = f.readInteger(MainWin, QStringLiteral("Top"), 0);
    s.mainLeft = f.readInteger(MainWin, QStringLiteral("Left"), 0);
    s.mainWidth = f.readInteger(MainWin, QStringLiteral("Width"), 600);
    s.mainHeight = f.readInteger(MainWin, QStringLiteral("Height"), 400);

    s.completionFile = f.readString(Completion, QStringLiteral("File"), QString());
    s.completionFileText = f.readString(Completion, QStringLiteral("FileText"), QString());
    s.completionAuto = f.readString(Completion, QStringLiteral("Auto"), QString());

    TKeyWords &k = s.keys;
    const TKeyWords dk;
    k.newLine = f.readString(Key, QStringLiteral("NewLine"), dk.newLine);
    k.line = f.readString(Key, QStringLiteral("Line"), dk.line);
    k.echo = f.readString(Key, QStringLiteral("Echo"), dk.echo);
    k.read = f.readString(Key, QStringLiteral("Read"), dk.read);
    k.ifWord = f.readString(Key, QStringLiteral("IF"), dk.ifWord);
    k.thenWord = f.readString(Key, QStringLiteral("Then"), dk.thenWord);
    k.elseWord = f.readString(Key, QStringLiteral("Else"), dk.elseWord);
    k.endLine = f.readString(Key, QStringLiteral("EndLine"), dk.endLine);
    k.comment = f.readString(Key, QStringLiteral("Comment"), dk.comment);
    k.comment1 = f.readString(Key, QStringLiteral("Comment1"), dk.comment1);
    k.comment2 = f.readString(Key, QStringLiteral("Comment2"), dk.comment2);
    k.comment3 = f.readString(Key, QStringLiteral("Comment3"), dk.comment3);
    k.shell = f.readString(Key, QStringLiteral("Shell"), dk.shell);
    k.dot = f.readString(Key, QStringLiteral("Dot"), dk.dot);

    // The home folder stands in for the drive root "c:\".
    s.defaultDir = f.readString(Options, OptionKeys::DefaultDir, QDir::homePath());
    s.editor = ReadEditorOptions(f, d.editor);
    s.links = f.readBool(Options, OptionKeys::Links, d.links);
    s.backup = f.readBool(Options, OptionKeys::Backup, d.backup);
    s.arrange = f.readBool(Options, OptionKeys::Arrange, d.arrange);
    s.noProjExpl = f.readBool(Options, OptionKeys::NoProjExpl, d.noProjExpl);
    s.toolbarSave = f.readBool(Options, OptionKeys::ToolbarSave, d.toolbarSave);
    s.maxWindow = f.readBool(Options, OptionKeys::MaxWindow, d.maxWindow);
    s.noOpen = f.readBool(Options, OptionKeys::NoOpen, d.noOpen);

    s.ftpUser = f.readString(Ftp, FtpKeys::User, DefaultFtpUser);
    s.ftpPass = f.readString(Ftp, FtpKeys::Pass, QString());
    s.ftpHost = f.readString(Ftp, FtpKeys::Host, DefaultFtpHost);
    s.ftpRemoteDirectory = f.readString(Ftp, FtpKeys::RemoteDirectory, DefaultRemoteDirectory);

    s.telnetProgram = f.readString(Telnet, QStringLiteral("TelnetProg"), DefaultTelnetProgram);
    s.editProgram = f.readString(TxtEdit, QStringLiteral("TxtEditProg"), DefaultEditProgram);
    s.shellProgram = f.readString(RunShell, QStringLiteral("Program"), DefaultShellProgram);

    // Not read from the file: these two are set the same on every load.
    s.columnWidth = 10;
    s.rowHeight = 18;
}

TEditorOptions ReadEditorOptions(const TProfileFile &f, const TEditorOptions &d)
{
    using namespace OptionKeys;
    const QString &section = SettingsKeys::Options;
    TEditorOptions o;
    // A missing key is read as "clWhite"; d.color is used only when the parser rejects the text.
    if (!ColorText::TryStringToColor(f.readString(section, Color, QStringLiteral("clWhite")), &o.color))
        o.color = d.color;
    o.font = f.readString(section, Font, d.font);
    o.fontSize = f.readInteger(section, FontSize, d.fontSize);
    o.tabIndent = f.readInteger(section, TabIndent, d.tabIndent);
    o.lineNumbers = f.readBool(section, LineNumbers, d.lineNumbers);
    o.showScrollHint = f.readBool(section, ShowScrollHint, d.showScrollHint);
    o.dontShowScroll = f.readBool(section, DontShowScroll, d.dontShowScroll);
    o.autoIndent = f.readBool(section, AutoIndent, d.autoIndent);
    o.tabsToSpaces = f.readBool(section, TabsToSpaces, d.tabsToSpaces);
    o.smartTabs = f.readBool(section, SmartTabs, d.smartTabs);
    o.showGutter = f.readBool(section, ShowGutter, d.showGutter);
    o.gutterWidth = f.readInteger(section, ShowGutterWidth, d.gutterWidth);
    return o;
}

// Returns one message per problem, or an empty list when the file is missing, cannot be opened or
// has none.
QStringList CheckSettingsFile(const QString &path, const QList<QPair<QString, QString>> &numbers)
{
    QStringList out;
    QFile raw(path);
    if (!raw.exists() || !raw.open(QIODevice::ReadOnly))
        return out;
    const QByteArray data = raw.readAll();
    // Any control byte other than tab, CR or LF, or DEL, marks the whole file as not text. One
    // message is returned and the keys are not checked.
    for (char c : data) {
        const uchar u = uchar(c);
        if ((u < 0x20 && u != '\t' && u != '\r' && u != '\n') || u == 0x7F) {
            out << QStringLiteral("The settings file %1 is not a text file: what cannot be read takes its default.")
                       .arg(path);
            return out;
        }
    }
    const TProfileFile f(path, data);
    // Only keys that exist are checked, so an absent key is never reported. The flag keys are
    // checked as integers too, so a value such as "true" is reported because toInt fails on it.
    for (const auto &[section, key] : numbers) {
        if (!f.valueExists(section, key))
            continue;
        bool ok = false;
        const QString value = f.readString(section, key, QString());
        value.toInt(&ok);
        if (!ok)
            out << QStringLiteral("Key %1 of section [%2] in the settings file %3 is not a number (\"%4\"): "
                                  "its default is used.")
                       .arg(key, section, path, TKrvError::clip(value));
    }
    return out;
}

QStringList CheckSettingsFiles()
{
    using namespace OptionKeys;
    const QList<QPair<QString, QString>> numbers = {
        {MainWin, QStringLiteral("Top")},   {MainWin, QStringLiteral("Left")},
        {MainWin, QStringLiteral("Width")}, {MainWin, QStringLiteral("Height")},
        {Options, FontSize},                {Options, TabIndent},
        {Options, ShowGutterWidth},         {Options, LineNumbers},
        {Options, ShowScrollHint},          {Options, DontShowScroll},
        {Options, AutoIndent},              {Options, TabsToSpaces},
        {Options, SmartTabs},               {Options, ShowGutter},
        {Options, Links},                   {Options, Backup},
        {Options, Arrange},                 {Options, NoProjExpl},
        {Options, ToolbarSave},             {Options, MaxWindow},
        {Options, NoOpen},
    };
    QStringList out = CheckSettingsFile(AppPaths::settingsFile(), numbers);
    // An empty key list: ansi.ini gets only the text check.
    out << CheckSettingsFile(AppPaths::findDataFile(QStringLiteral("ansi.ini")), {});
    return out;
}

void SaveMainWindowPlacement(int top, int left, int width, int height)
{
    // Writes the four keys LoadStartupSettings reads back, then commits them.
    TProfileFile f(AppPaths::settingsFile());
    f.writeInteger(MainWin, QStringLiteral("Top"), top);
    f.writeInteger(MainWin, QStringLiteral("Left"), left);
    f.writeInteger(MainWin, QStringLiteral("Width"), width);
    f.writeInteger(MainWin, QStringLiteral("Height"), height);
    f.commit();
}

const std::array<TEditorColorKey, 9> &editorColorKeys()
{
    // The order is the contract between LoadEditorColours and SaveEditorColours: entry i of their
    // arrays belongs to keys[i]. Reordering the entries makes stored colours load into the wrong
    // attribute. The last field is the default colour passed to ParseEditorColor.
    static const std::array<TEditorColorKey, 9> keys = {{
        {QStringLiteral("CommentAttri"), QStringLiteral("Comment"), 0},
        {QStringLiteral("IdentifierAttri"), QStringLiteral("Identifier"), 0},
        {QStringLiteral("KeyAttri"), QStringLiteral("Keyword"), 0},
        {QStringLiteral("NumberAttri"), QStringLiteral("Number"), 0},
        {QStringLiteral("SpaceAttri"), QStringLiteral("Space"), 0},
        {QStringLiteral("StringAttri"), QStringLiteral("String"), 0},
        {QStringLiteral("SymbolAttri"), QStringLiteral("Symbol"), 0},
        {QStringLiteral("SecondKeyAttri"), QStringLiteral("SecondKey"), 16777215},
        {QStringLiteral("VarAttri"), QStringLiteral("Var"), 16777215},
    }};
    return keys;
}

TSyntaxAttr ParseEditorColor(const QString &entry, TColor defaultColor)
{
    // Fields each end with a comma; a short or non-numeric entry keeps the
    // default colour and clear flags instead of failing.
    const QChar comma(QLatin1Char(','));
    TSyntaxAttr a;
    a.foreground = defaultColor;
    a.background = defaultColor;
    // An empty or missing entry gives foreground and background both equal to defaultColor, with
    // every flag false.
    if (entry.isEmpty())
        return a;
    a.foreground = GlobalUnit::IntField(entry, 0, comma, defaultColor);
    a.background = GlobalUnit::IntField(entry, 1, comma, defaultColor);
    a.bold = GlobalUnit::FlagField(entry, 2, comma, false);
    a.italic = GlobalUnit::FlagField(entry, 3, comma, false);
    a.underline = GlobalUnit::FlagField(entry, 4, comma, false);
    return a;
}

QString FormatEditorColor(const TSyntaxAttr &a)
{
    // Fields are comma-separated in the order ParseEditorColor reads them back as fields 0 to 4.
    return QStringLiteral("%1, %2, %3, %4, %5, %6")
        .arg(a.foreground)
        .arg(a.background)
        .arg(int(a.bold))
        .arg(int(a.italic))
        .arg(int(a.underline))
        .arg(int(a.underline));
}

std::array<TSyntaxAttr, 9> LoadEditorColours(const TProfileFile &file)
{
    std::array<TSyntaxAttr, 9> out;
    const auto &keys = editorColorKeys();
    // Every key is looked up by its first field; a key absent from the file reads as an empty
    // string, so it gets its default colour.
    for (size_t i = 0; i < keys.size(); ++i)
        out[i] = ParseEditorColor(file.readString(EditorColor, keys[i].key, QString()), keys[i].defaultColor);
    return out;
}

void SaveEditorColours(TProfileFile &file, const std::array<TSyntaxAttr, 9> &attrs)
{
    const auto &keys = editorColorKeys();
    for (size_t i = 0; i < keys.size(); ++i)
        file.writeString(EditorColor, keys[i].key, FormatEditorColor(attrs[i]));
}

// Builds a new TProfileFile from the settings path on every call. The readers below therefore go
// to the file, not to the values held in program().
static TProfileFile settingsFile()
{
    return TProfileFile(AppPaths::settingsFile());
}

bool readLinks()
{
    return settingsFile().readBool(Options, OptionKeys::Links, true);
}

QString readShellProgram()
{
    return settingsFile().readString(RunShell, QStringLiteral("Program"), DefaultShellProgram);
}

bool readRunEmbedded()
{
    // Stored as an integer: any nonzero value is true. A missing key reads as 1, so embedded
    // running is the default.
    return settingsFile().readInteger(RunShell, QStringLiteral("Embedded"), 1) != 0;
}

QString readTelnetProgram()
{
    return settingsFile().readString(Telnet, QStringLiteral("TelnetProg"), DefaultTelnetProgram);
}

QString readEditProgram()
{
    return settingsFile().readString(TxtEdit, QStringLiteral("TxtEditProg"), DefaultEditProgram);
}

QString completionListPath()
{
    return AppPaths::findDataFile(CompletionFileName);
}

QStringList LoadCompletionList(const QString &path)
{
    QFile f(path);
    // An empty path or a file that will not open gives an empty list, not an error.
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly))
        return QStringList();
    QString text = ByteText::decode(f.readAll());
    // Removing CR makes CRLF and LF files split the same. For example, "a\r\nb\r\n" becomes
    // "a\nb\n", splits into "a", "b" and "", and the last empty entry is dropped below, leaving
    // "a" and "b". Empty lines inside the text are kept.
    text.remove(QLatin1Char('\r'));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

void SaveCompletionList(const QString &path, const QStringList &lines)
{
    QByteArray data;
    // Every line, the last included, ends in LF. Saving "a" and "b" gives "a\nb\n", which
    // LoadCompletionList reads back as the same two lines.
    for (const QString &l : lines) {
        ByteText::encodeAppend(l, data);
        data += '\n';
    }
    // AtomicFile::replace returns an empty string on success and otherwise the reason, which is
    // reported in the thrown error.
    const QString reason = AtomicFile::replace(path, data);
    if (!reason.isEmpty())
        throw TKrvError(QStringLiteral("Could not save Code Completion list file. %1 (%2)").arg(path, reason));
}

} // namespace Settings
