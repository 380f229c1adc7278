#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

class TLineBuffer;
class TProfileFile;
class TProject;

// Most severe first, so that "at or above a level" is a comparison.
enum class TCheckSeverity { Error = 0, Warning = 1, Info = 2, Style = 3 };

// One edit of a suggested fix: replace [column, endColumn) of the lines
// (1-based character columns, end exclusive) with text.
struct TCheckReplacement {
    int line = 0;
    int column = 1;
    int endLine = 0;
    int endColumn = 1;
    QString text;
    int precedence = 0;
    bool beforeStart = false; // insertion point for an empty range
};

// A problem found in one page. Lines and columns are 1-based; a tab and every
// character count one column, end exclusive.
struct TCheckProblem {
    QString pageName; // the page's name in the project ("SourceEdit", "ScreenPP1Tab")
    QString page;     // its caption, the file name the script uses
    int line = 1;
    int column = 1;
    int endColumn = 1;
    TCheckSeverity severity = TCheckSeverity::Error;
    QString code; // "SC2086", or "sh" for a shell's syntax error
    QString message;
    QList<TCheckReplacement> fix;
    // The lines the fix touches as they were checked, from line fixFrom.
    int fixFrom = 0;
    QStringList fixLines;
};

// A page as checked: written as the file named by its caption.
struct TCheckPage {
    QString name;
    QString caption;
    QStringList lines;
};

// Section "Check" of the settings file.
namespace CheckKeys {
inline const QString Section = QStringLiteral("Check");
inline const QString ShellCheck = QStringLiteral("ShellCheck");
inline const QString Severity = QStringLiteral("Severity");
inline const QString Exclude = QStringLiteral("Exclude");
inline const QString TimeOut = QStringLiteral("TimeOut");
}

struct TCheckOptions {
    QString shellCheck = QStringLiteral("shellcheck");
    TCheckSeverity lowest = TCheckSeverity::Style;
    QStringList exclude;  // codes as "SC2034"
    // For each program run: ShellCheck over a large project takes a minute
    // on a busy machine.
    int timeoutMs = 300000;
};

struct TCheckResult {
    QList<TCheckProblem> problems; // in page order, then by line and column
    bool shellCheckMissing = false;
    // Parts of the check that could not run (a program missing or too slow).
    QStringList failures;
    bool cancelled = false;

    bool complete() const { return failures.isEmpty() && !cancelled; }
    int count(TCheckSeverity severity) const;
    // Something at or above the level was found.
    bool found(TCheckSeverity level) const;
};

// Checking a project's pages: every page written with LF line ends into a
// private folder, as Run Script lays them out, then each page's syntax under
// dash and bash and ShellCheck over all pages, following the include lines.
namespace ScriptCheck {

inline const QString ShellCheckMissing =
    QStringLiteral("ShellCheck is not installed: only the shells' syntax check was run.");

// Progress: (position, maximum, label), called from the checking thread.
using Progress = std::function<void(int position, int maximum, const QString &label)>;

QString severityName(TCheckSeverity severity);
bool severityFromName(const QString &name, TCheckSeverity *severity);

TCheckOptions ReadOptions(const TProfileFile &file);
// From the application directory's settings file.
TCheckOptions ReadOptions();

// The pages with an editor, their text as it stands. Raises TKrvError for a
// box whose title or page caption is no name (PageCaption::Require).
QList<TCheckPage> Snapshot(const TProject &project);

// The shell dialect ShellCheck is told: from the page's "#!" line, else sh.
QString Dialect(const QStringList &lines);

// Runs every program with an argument list and the options' time limit; a
// set cancel flag ends the running programs. Safe to call off the GUI thread.
TCheckResult CheckPages(const QList<TCheckPage> &pages, const TCheckOptions &options,
                        const Progress &progress = {}, const std::atomic_bool *cancel = nullptr);

// The index in line of a 1-based character column as the checkers count
// them: a character outside the basic plane counts one; past the end, the end.
qsizetype TextIndex(const QString &line, int column);

// "page:line:column: severity: message [code]", as compilers print.
QString FormatGcc(const TCheckProblem &problem);
QByteArray FormatJson(const TCheckResult &result);

// Applies the problem's fix to the page's lines as they were checked.
// False, and nothing changed, when the problem has no fix or the lines it
// touches are no longer as checked; lineOffset is how far the problem's
// line has moved since.
bool ApplyFix(TLineBuffer &page, const TCheckProblem &problem, int lineOffset = 0);

} // namespace ScriptCheck
