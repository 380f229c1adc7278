#pragma once

#include "ColorText.h"

#include <QString>
#include <QList>
#include <QPair>
#include <QStringList>
#include <array>

class TProfileFile;

// Section, key and default texts of the settings file.
namespace SettingsKeys {
inline const QString MainWin = QStringLiteral("MainWin");
inline const QString Completion = QStringLiteral("COMPLETETION"); // spelled so in the file
inline const QString Key = QStringLiteral("Key");
inline const QString Options = QStringLiteral("Options");
inline const QString Ftp = QStringLiteral("FTP");
inline const QString Deploy = QStringLiteral("Deploy");
inline const QString Sftp = QStringLiteral("SFTP");
inline const QString Telnet = QStringLiteral("Telnet");
inline const QString TxtEdit = QStringLiteral("TxtEdit");
inline const QString RunShell = QStringLiteral("RunShell");
inline const QString EditorColor = QStringLiteral("EditorColor");
inline const QString CompletionFileName = QStringLiteral("COMPLETION.txt");
}

// Keys of the "Options" section.
namespace OptionKeys {
inline const QString DefaultDir = QStringLiteral("DefaultDir");
inline const QString Color = QStringLiteral("Color");
inline const QString Font = QStringLiteral("Font");
inline const QString FontSize = QStringLiteral("FontSize");
inline const QString TabIndent = QStringLiteral("TabIndent");
inline const QString LineNumbers = QStringLiteral("LineNumbers");
inline const QString ShowScrollHint = QStringLiteral("ShowScrollHint");
inline const QString DontShowScroll = QStringLiteral("DontShowScroll");
inline const QString AutoIndent = QStringLiteral("AutoIndent");
inline const QString TabsToSpaces = QStringLiteral("TabsToSpaces");
inline const QString SmartTabs = QStringLiteral("SmartTabs");
inline const QString ShowGutter = QStringLiteral("ShowGutter");
inline const QString ShowGutterWidth = QStringLiteral("ShowGutterWidth");
inline const QString Links = QStringLiteral("Links");
inline const QString Backup = QStringLiteral("Backup");
inline const QString Arrange = QStringLiteral("Arrange");
inline const QString NoProjExpl = QStringLiteral("NoProjExpl");
inline const QString ToolbarSave = QStringLiteral("ToolbarSave");
inline const QString MaxWindow = QStringLiteral("MaxWindow");
inline const QString NoOpen = QStringLiteral("NoOpen");
}

// Keys of the "FTP" section.
namespace FtpKeys {
inline const QString User = QStringLiteral("User");
inline const QString Pass = QStringLiteral("Pass");
inline const QString Host = QStringLiteral("Host");
inline const QString RemoteDirectory = QStringLiteral("RemoteDirectory");
inline const QString Port = QStringLiteral("Port");
inline const QString Passive = QStringLiteral("Passive");
inline const QString TimeOut = QStringLiteral("TimeOut");
}

// Keys of the "Deploy" section: how a script is sent to its host.
namespace DeployKeys {
inline const QString Transport = QStringLiteral("Transport");
}

// Keys of the "SFTP" section. The password is not here: the keyring has it.
namespace SftpKeys {
inline const QString Host = QStringLiteral("Host");
inline const QString Port = QStringLiteral("Port");
inline const QString User = QStringLiteral("User");
inline const QString Dir = QStringLiteral("Dir");
inline const QString KeyFile = QStringLiteral("KeyFile");
}

// The "Options" values every source editor takes, with their defaults.
struct TEditorOptions {
    TColor color = Colors::clWhite;
    QString font;
    int fontSize = 10;
    int tabIndent = 4;
    bool lineNumbers = false;
    bool showScrollHint = true;
    bool dontShowScroll = false;
    bool autoIndent = true;
    bool tabsToSpaces = true;
    bool smartTabs = true;
    bool showGutter = true;
    int gutterWidth = 15;
};

// Shell words and snippet lines used in generated text ("Key" section).
struct TKeyWords {
    QString newLine = QStringLiteral("\\n");
    QString line = QStringLiteral("\\c");
    // printf '%b\n' prints the same escapes and "\c" in every POSIX shell;
    // "echo -e" prints "-e" under dash.
    QString echo = QStringLiteral("printf '%b\\n'");
    QString read = QStringLiteral("read");
    QString ifWord = QStringLiteral("if");
    QString thenWord = QStringLiteral("then");
    QString elseWord = QStringLiteral("else");
    // ":" is the null command; a lone ";" does not parse in dash or bash.
    QString endLine = QStringLiteral(":");
    QString comment = QStringLiteral("#");
    QString comment1 = QStringLiteral("#Insert your code");
    QString comment2 = QStringLiteral("#-------------------------------------------------------#");
    QString comment3 = QStringLiteral("#---End of script---------------------------------------#");
    QString shell = QStringLiteral("#!/bin/sh");
    QString dot = QStringLiteral(". ");
};

// The values read at start-up and again when the options dialog is confirmed.
struct TSettings {
    int mainTop = 0;
    int mainLeft = 0;
    int mainWidth = 600;
    int mainHeight = 400;

    QString completionFile;
    QString completionFileText;
    QString completionAuto;

    TKeyWords keys;

    QString defaultDir;
    TEditorOptions editor = {.font = QStringLiteral("Arial Narrow")};
    bool links = true;
    bool backup = true;
    bool arrange = true;
    bool noProjExpl = false;
    bool toolbarSave = true;
    bool maxWindow = false;
    bool noOpen = false;

    QString ftpUser;
    QString ftpPass;
    QString ftpHost;
    QString ftpRemoteDirectory;

    QString telnetProgram;
    QString editProgram;
    QString shellProgram;

    // The character cell of text and dialog screens, in pixels.
    int columnWidth = 10;
    int rowHeight = 18;
};

// One syntax attribute of the shell highlighter.
struct TSyntaxAttr {
    TColor foreground = 0;
    TColor background = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const TSyntaxAttr &) const = default;
};

struct TEditorColorKey {
    QString key;      // "CommentAttri", ...
    QString element;  // "Comment", ... as the options dialog lists it
    TColor defaultColor;
};

namespace Settings {

// Linux stand-ins for the external programs.
inline const QString DefaultShellProgram = QStringLiteral("sh");
inline const QString DefaultTelnetProgram = QStringLiteral("x-terminal-emulator");
inline const QString DefaultEditProgram = QStringLiteral("xdg-open");
inline const QString DefaultFtpUser = QStringLiteral("anonymus");
inline const QString DefaultFtpHost = QStringLiteral("localhost");
inline const QString DefaultRemoteDirectory = QStringLiteral("/");

// The program-wide settings object.
TSettings &program();
void LoadStartupSettings(TSettings &settings);
void LoadStartupSettings(TSettings &settings, const TProfileFile &file);
void SaveMainWindowPlacement(int top, int left, int width, int height);
// What start-up reports once about KRV.ini and ansi.ini: a file that is not
// text, a number that is not a number. The readers take their defaults then.
QStringList CheckSettingsFiles();
// The same for one settings file; numbers lists (section, key) pairs read as numbers.
QStringList CheckSettingsFile(const QString &path, const QList<QPair<QString, QString>> &numbers);
// The editor values of section "Options"; what is missing or unreadable keeps
// its default.
TEditorOptions ReadEditorOptions(const TProfileFile &file, const TEditorOptions &defaults = {});

// The nine "EditorColor" entries in the order they are written.
const std::array<TEditorColorKey, 9> &editorColorKeys();
TSyntaxAttr ParseEditorColor(const QString &entry, TColor defaultColor);
QString FormatEditorColor(const TSyntaxAttr &attr);
std::array<TSyntaxAttr, 9> LoadEditorColours(const TProfileFile &file);
void SaveEditorColours(TProfileFile &file, const std::array<TSyntaxAttr, 9> &attrs);

// Readers used at the moment of use, each with its own default.
bool readLinks();
QString readShellProgram();
// Run Script and Terminal Emulator in the embedded terminal (RunShell,
// Embedded=1, the default) or in the external terminal program (0).
bool readRunEmbedded();
QString readTelnetProgram();
QString readEditProgram();

// The code-completion list: the application directory's file, else the
// shipped one. Missing: empty.
QString completionListPath();
QStringList LoadCompletionList(const QString &path);
// Raises TKrvError on failure.
void SaveCompletionList(const QString &path, const QStringList &lines);

} // namespace Settings
