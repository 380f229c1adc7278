/*
 * Checks a project's script pages by writing them into a temporary folder and running external
 * checkers on those files. Each page goes through "dash -n" and/or "bash -n" for syntax, while
 * ShellCheck with json1 output runs on a worker thread at the same time. Both kinds of finding
 * become TCheckProblem records (page, line, column range, severity, code, optional fix
 * replacements), which CheckPages filters by options.exclude and options.lowest and sorts by page,
 * line and column. ReadOptions fills the options from the settings file, FormatGcc and FormatJson
 * render results, and ApplyFix applies one problem's replacements only while the lines it was
 * computed on are unchanged.
 */
#include "ScriptCheck.h"

#include "AppPaths.h"
#include "ExternalPrograms.h"
#include "LineBuffer.h"
#include "PageCaption.h"
#include "PageWriter.h"
#include "ProfileFile.h"
#include "ProjectModel.h"
#include "ScriptBundle.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <map>
#include <thread>

namespace {

// Indexed by int(TCheckSeverity) in this order; a lower value is more severe, which
// TCheckResult::found and the filter in CheckPages rely on.
const char *const kSeverityNames[] = {"error", "warning", "info", "style"};
// Code given to dash and bash syntax errors, so they can be excluded like a ShellCheck code;
// ReadOptions maps "SH" to it.
const QString kSyntaxCode = QStringLiteral("sh");

// status stays NotStarted and exitCode -1 unless the process ran; out and err are filled only when
// it ended by itself.
struct TRun {
    enum TStatus { Finished, NotStarted, TimedOut, Cancelled, Crashed };
    TStatus status = NotStarted;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

bool cancelled(const std::atomic_bool *cancel)
{
    // A null pointer means no cancel was offered.
    return cancel && cancel->load();
}

// Started with an argument list, never through a shell; waited for in short
// slices so that a cancel or the time limit ends it.
TRun runProgram(const QString &program, const QStringList &args, const QString &dir, int timeoutMs,
                const std::atomic_bool *cancel)
{
    TRun run;
    QProcess p;
    p.setWorkingDirectory(dir);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(program, args);
    // Starting gets at least one second, even under a smaller limit; a failed start returns the
    // NotStarted default.
    if (!p.waitForStarted(qMax(timeoutMs, 1000)))
        return run;
    QElapsedTimer clock;
    clock.start();
    // Each 20 ms slice checks cancel and the elapsed time, which counts from a successful start.
    // The state test ends the loop when the process stopped without waitForFinished reporting it.
    while (!p.waitForFinished(20) && p.state() != QProcess::NotRunning) {
        const bool stop = cancelled(cancel);
        if (stop || clock.elapsed() > timeoutMs) {
            p.kill();
            // After kill, up to five seconds for the process to end; its output is dropped.
            p.waitForFinished(5000);
            run.status = stop ? TRun::Cancelled : TRun::TimedOut;
            return run;
        }
    }
    run.out = p.readAllStandardOutput();
    run.err = p.readAllStandardError();
    run.exitCode = p.exitCode();
    // A crash counts separately, so its exit code is never read as a checker's answer.
    run.status = p.exitStatus() == QProcess::NormalExit ? TRun::Finished : TRun::Crashed;
    return run;
}

QString seconds(int ms)
{
    // Rounds up: 1500 ms reads as 2, 1 ms as 1.
    return QString::number((ms + 999) / 1000);
}

// The file name a page is written and checked under: "./" keeps a caption
// that starts with "-" from reading as an option.
QString fileArgument(const QString &caption)
{
    return QStringLiteral("./") + caption;
}

int lineLength(const TCheckPage &page, int line)
{
    // Lines are 1-based; a line outside the page has length 0.
    return line >= 1 && line <= page.lines.size() ? int(page.lines[line - 1].size()) : 0;
}

// "./page: 8: Syntax error: ..." (dash) and "./page: line 8: syntax error ..."
// (bash, which adds a line quoting the offending text).
void parseSyntaxErrors(const QString &shell, const TCheckPage &page, const QByteArray &err,
                       QList<TCheckProblem> &out)
{
    const QString prefix = fileArgument(page.caption) + QStringLiteral(": ");
    int lastLine = -1;
    const QStringList lines = QString::fromLocal8Bit(err).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString text : lines) {
        if (text.startsWith(prefix))
            text.remove(0, prefix.size());
        if (text.startsWith(QLatin1String("line ")))
            text.remove(0, 5);
        const qsizetype colon = text.indexOf(QLatin1String(": "));
        bool numbered = false;
        int line = colon > 0 ? text.left(colon).toInt(&numbered) : 0;
        QString message = numbered ? text.mid(colon + 2) : text;
        if (!numbered)
            line = lastLine > 0 ? lastLine : 1;
        // bash's follow-up line repeats the same number and quotes the text in backquotes, so it
        // is skipped.
        if (numbered && line == lastLine && message.startsWith(QLatin1Char('`')))
            continue;
        lastLine = line;
        // lastLine keeps the unclamped number, while the reported line is clamped into the page,
        // at least 1 even for an empty page; the range spans the whole line.
        line = qBound(1, line, qMax(1, int(page.lines.size())));
        TCheckProblem p;
        p.pageName = page.name;
        p.page = page.caption;
        p.line = line;
        p.column = 1;
        p.endColumn = lineLength(page, line) + 1;
        p.severity = TCheckSeverity::Error;
        p.code = kSyntaxCode;
        p.message = shell + QStringLiteral(": ") + message;
        out.append(p);
    }
}

void keepFixLines(const TCheckPage &page, TCheckProblem &p)
{
    // fixFrom and fixLines record the lines every replacement touches, from the lowest line or
    // endLine to the highest, so that ApplyFix can later see whether the editor still holds them.
    if (p.fix.isEmpty())
        return;
    int first = p.fix.front().line;
    int last = first;
    for (const TCheckReplacement &r : std::as_const(p.fix)) {
        first = qMin(first, qMin(r.line, r.endLine));
        last = qMax(last, qMax(r.line, r.endLine));
    }
    // A span reaching outside the page drops the fix, so the problem is shown without one.
    if (first < 1 || last > page.lines.size()) {
        p.fix.clear();
        return;
    }
    p.fixFrom = first;
    p.fixLines = page.lines.mid(first - 1, last - first + 1);
}

// ShellCheck's json1 report: {"comments": [{file, line, column, endColumn,
// level, code, message, fix}]}. False when it is not such a report.
bool parseShellCheck(const QByteArray &json, const QHash<QString, const TCheckPage *> &pages,
                     QList<TCheckProblem> &out)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QJsonArray comments = doc.object().value(QLatin1String("comments")).toArray();
    for (const QJsonValue &v : comments) {
        const QJsonObject c = v.toObject();
        QString file = c.value(QLatin1String("file")).toString();
        // ShellCheck names files as given on its command line, "./caption"; comments on a file
        // that is no known page are dropped.
        if (file.startsWith(QLatin1String("./")))
            file.remove(0, 2);
        const TCheckPage *page = pages.value(file);
        if (!page)
            continue;
        TCheckProblem p;
        p.pageName = page->name;
        p.page = page->caption;
        p.line = c.value(QLatin1String("line")).toInt(1);
        p.column = c.value(QLatin1String("column")).toInt(1);
        p.endColumn = c.value(QLatin1String("endColumn")).toInt(p.column);
        // A comment spanning several lines is shown on its first line only, up to that line's end.
        if (c.value(QLatin1String("endLine")).toInt(p.line) != p.line)
            p.endColumn = lineLength(*page, p.line) + 1;
        // The end of the file is the line after the last one: point at the
        // end of the last line instead, which the page has.
        const int lines = qMax(1, int(page->lines.size()));
        if (p.line > lines) {
            p.line = lines;
            p.column = p.endColumn = lineLength(*page, lines) + 1;
        }
        // An unknown level counts as an error rather than being dropped.
        if (!ScriptCheck::severityFromName(c.value(QLatin1String("level")).toString(), &p.severity))
            p.severity = TCheckSeverity::Error;
        // The number gets the "SC" prefix, e.g. "SC2086", the form ReadOptions stores in
        // options.exclude.
        p.code = QStringLiteral("SC%1").arg(c.value(QLatin1String("code")).toInt());
        p.message = c.value(QLatin1String("message")).toString();
        const QJsonArray replacements =
            c.value(QLatin1String("fix")).toObject().value(QLatin1String("replacements")).toArray();
        for (const QJsonValue &rv : replacements) {
            const QJsonObject r = rv.toObject();
            TCheckReplacement rep;
            rep.line = r.value(QLatin1String("line")).toInt();
            rep.column = r.value(QLatin1String("column")).toInt();
            rep.endLine = r.value(QLatin1String("endLine")).toInt();
            rep.endColumn = r.value(QLatin1String("endColumn")).toInt();
            rep.text = r.value(QLatin1String("replacement")).toString();
            rep.precedence = r.value(QLatin1String("precedence")).toInt();
            rep.beforeStart = r.value(QLatin1String("insertionPoint")).toString() == QLatin1String("beforeStart");
            p.fix.append(rep);
        }
        keepFixLines(*page, p);
        out.append(p);
    }
    return true;
}

// missing: no ShellCheck program was found and nothing ran; cancelled: a run was stopped by cancel
// and the remaining runs were skipped.
struct TShellCheckOutcome {
    QList<TCheckProblem> problems;
    QStringList failures;
    bool missing = false;
    bool cancelled = false;
};

// ShellCheck's memory grows with all it reads in one run: a run takes pages
// up to this much text (at least one page), so a large project is checked
// in batches of bounded size.
constexpr qsizetype kShellCheckBatchBytes = 512 * 1024;

qsizetype pageBytes(const TCheckPage &page)
{
    // Counts UTF-16 units plus one per line for its newline, an estimate rather than the encoded
    // byte count.
    qsizetype n = 0;
    for (const QString &l : page.lines)
        n += l.size() + 1;
    return n;
}

// The text ShellCheck reads for a page with -x: the page and, once each,
// the pages it includes.
qsizetype reachBytes(const TCheckPage &page, const QHash<QString, const TCheckPage *> &byCaption)
{
    // Depth-first over the pages reachable through include lines; seen counts each page once, so
    // include cycles end. A caption that is no page adds nothing.
    QSet<const TCheckPage *> seen{&page};
    std::vector<const TCheckPage *> todo{&page};
    qsizetype total = 0;
    while (!todo.empty()) {
        const TCheckPage *p = todo.back();
        todo.pop_back();
        total += pageBytes(*p);
        for (const QString &line : p->lines) {
            const QString caption = ScriptBundle::IncludedCaption(line.trimmed());
            const TCheckPage *included = caption.isEmpty() ? nullptr : byCaption.value(caption);
            if (included && !seen.contains(included)) {
                seen.insert(included);
                todo.push_back(included);
            }
        }
    }
    return total;
}

// One ShellCheck run per dialect over its pages, in batches: starting
// ShellCheck costs more than checking a small page.
TShellCheckOutcome runShellCheck(const QList<TCheckPage> &pages, const QString &dir, const TCheckOptions &options,
                                 const std::atomic_bool *cancel)
{
    TShellCheckOutcome outcome;
    // An empty result means the program was not found; the outcome then reports it missing.
    const QString program = ExternalPrograms::locate(options.shellCheck);
    if (program.isEmpty()) {
        outcome.missing = true;
        return outcome;
    }
    QHash<QString, const TCheckPage *> byCaption;
    for (const TCheckPage &page : pages)
        byCaption.insert(page.caption, &page);
    // (dialect, files) for each run.
    std::map<QString, QList<QStringList>> byDialect;
    std::map<QString, qsizetype> batchBytes;
    // A page whose includes would take ShellCheck past a batch (the main
    // script of a large project) is checked alone, its includes not followed.
    std::vector<std::pair<QString, QStringList>> alone;
    for (const TCheckPage &page : pages) {
        const QString dialect = ScriptCheck::Dialect(page.lines);
        const qsizetype bytes = pageBytes(page);
        // Measured with includes, since -x makes ShellCheck read them, but a batch's running total
        // adds only the page's own bytes.
        if (reachBytes(page, byCaption) > kShellCheckBatchBytes) {
            alone.emplace_back(dialect, QStringList{fileArgument(page.caption)});
            continue;
        }
        QList<QStringList> &batches = byDialect[dialect];
        // A new batch starts when the dialect has none yet, or when this page would pass the limit
        // on a non-empty batch; e.g. a batch at 400 KiB plus a 200 KiB page starts a new one.
        if (batches.isEmpty() || (batchBytes[dialect] + bytes > kShellCheckBatchBytes && !batches.back().isEmpty())) {
            batches.append(QStringList());
            batchBytes[dialect] = 0;
        }
        batches.back().append(fileArgument(page.caption));
        batchBytes[dialect] += bytes;
    }
    std::vector<std::pair<QString, QStringList>> runs;
    // Batched runs come first, dialects in std::map key order; runs from firstAlone on are the
    // pages checked alone, without -x.
    for (const auto &[dialect, batches] : byDialect) {
        for (const QStringList &files : batches)
            runs.emplace_back(dialect, files);
    }
    const size_t firstAlone = runs.size();
    runs.insert(runs.end(), alone.begin(), alone.end());
    // Each batch has the time limit; a batch that exceeds it has its pages
    // run alone, in the same time again shared among them, so that the page
    // that takes too long is named and the others are still checked.
    auto runOne = [&](const QString &dialect, const QStringList &files, bool follow, int limitMs) {
        // -f json1 gives what parseShellCheck reads, -s fixes the dialect, -P dir lets sourced
        // files be found in the temporary folder, and -S passes the lowest severity to report.
        QStringList args = {QStringLiteral("-f"), QStringLiteral("json1"), QStringLiteral("-s"), dialect,
                            QStringLiteral("-P"), dir, QStringLiteral("-S"), ScriptCheck::severityName(options.lowest)};
        if (follow)
            args << QStringLiteral("-x");
        // "sh" is ours, not ShellCheck's.
        QStringList excluded = options.exclude.filter(QRegularExpression(QStringLiteral("^SC\\d+$")));
        // "Not following" is then our choice, not the user's problem.
        if (!follow)
            excluded << QStringLiteral("SC1091");
        if (!excluded.isEmpty())
            args << QStringLiteral("-e") << excluded.join(QLatin1Char(','));
        // The file arguments, each "./caption", follow the options.
        return runProgram(program, args + files, dir, limitMs, cancel);
    };
    // False when cancelled.
    auto take = [&](const TRun &run, const QStringList &files, int limitMs) {
        switch (run.status) {
        case TRun::Cancelled:
            outcome.cancelled = true;
            return false;
        case TRun::TimedOut:
            // files.first().mid(2) drops "./"; a timeout reaches this point only for a single
            // file, since a timed-out batch of several is split first.
            outcome.failures << QStringLiteral("ShellCheck did not finish within %1 s on page %2.")
                                    .arg(seconds(limitMs), files.first().mid(2));
            return true;
        case TRun::NotStarted:
            outcome.failures << QStringLiteral("ShellCheck could not be started: ") + options.shellCheck;
            return true;
        default:
            break;
        }
        // 0: nothing found, 1: something found; anything else is a failure.
        const bool answered = run.status == TRun::Finished && (run.exitCode == 0 || run.exitCode == 1)
                              && parseShellCheck(run.out, byCaption, outcome.problems);
        if (!answered) {
            const QString why = QString::fromLocal8Bit(run.err).trimmed();
            outcome.failures << QStringLiteral("ShellCheck failed (exit status %1)%2")
                                    .arg(run.exitCode)
                                    .arg(why.isEmpty() ? QString() : QStringLiteral(": ") + why.left(500));
        }
        return true;
    };
    for (size_t r = 0; r < runs.size(); ++r) {
        const auto &[dialect, files] = runs[r];
        const bool follow = r < firstAlone;
        const TRun run = runOne(dialect, files, follow, options.timeoutMs);
        // A batch that ends in any way other than a timeout, or a single file that times out, is
        // taken as it is.
        if (run.status != TRun::TimedOut || files.size() == 1) {
            if (!take(run, files, options.timeoutMs))
                return outcome;
            continue;
        }
        // A 30000 ms limit over 4 files gives each 7500 ms; over 60 files the share would be 500,
        // so the 1000 ms floor applies.
        const int share = qMax(1000, int(options.timeoutMs / files.size()));
        for (const QString &file : files) {
            if (!take(runOne(dialect, {file}, follow, share), {file}, share))
                return outcome;
        }
    }
    return outcome;
}

// A bash or ksh page may use syntax dash does not know: only bash reads it.
QStringList shellsFor(const QString &dialect)
{
    if (dialect == QLatin1String("bash") || dialect == QLatin1String("ksh"))
        return {QStringLiteral("bash")};
    // Every other dialect is read by both dash and bash, each reporting its own errors.
    return {QStringLiteral("dash"), QStringLiteral("bash")};
}

bool writePages(const QList<TCheckPage> &pages, const QString &dir, QStringList &failures)
{
    for (const TCheckPage &page : pages) {
        try {
            // Each page is written under its caption inside dir, the name fileArgument later
            // passes to the checkers.
            PageWriter::SaveUnixLines(page.lines, PageCaption::JoinToFolder(dir, page.caption));
        } catch (const TKrvError &e) {
            // The writer's message names the file and why; the page says which.
            failures << QStringLiteral("%1 (page %2)").arg(e.message(), page.name);
            // Writing stops at the first failure, and CheckPages then returns with only that
            // failure.
            return false;
        }
    }
    return true;
}

// Of two pages with one caption the later is the file, as in Run Script.
QList<TCheckPage> lastOfEachCaption(const QList<TCheckPage> &pages)
{
    // A later page with a caption seen before overwrites the earlier entry in place. Captions A,
    // B, A' give A', B: the first position, the last content.
    QList<TCheckPage> out;
    QHash<QString, qsizetype> at;
    for (const TCheckPage &p : pages) {
        if (at.contains(p.caption)) {
            out[at.value(p.caption)] = p;
        } else {
            at.insert(p.caption, out.size());
            out.append(p);
        }
    }
    return out;
}

} // namespace

int TCheckResult::count(TCheckSeverity severity) const
{
    // Counts problems of exactly this severity.
    return int(std::count_if(problems.begin(), problems.end(),
                             [severity](const TCheckProblem &p) { return p.severity == severity; }));
}

bool TCheckResult::found(TCheckSeverity level) const
{
    // Since a lower value is more severe, level Warning matches errors and warnings.
    return std::any_of(problems.begin(), problems.end(),
                       [level](const TCheckProblem &p) { return int(p.severity) <= int(level); });
}

namespace ScriptCheck {

QString severityName(TCheckSeverity severity)
{
    // severity indexes kSeverityNames directly, so it must be one of its four values.
    return QString::fromLatin1(kSeverityNames[int(severity)]);
}

bool severityFromName(const QString &name, TCheckSeverity *severity)
{
    // Case-insensitive, so "Warning" matches; severity is left untouched when nothing does.
    for (int i = 0; i < 4; ++i) {
        if (name.compare(QLatin1String(kSeverityNames[i]), Qt::CaseInsensitive) == 0) {
            *severity = TCheckSeverity(i);
            return true;
        }
    }
    return false;
}

TCheckOptions ReadOptions(const TProfileFile &file)
{
    TCheckOptions o;
    const QString &s = CheckKeys::Section;
    // A blank or missing entry falls back to the default program name.
    o.shellCheck = file.readString(s, CheckKeys::ShellCheck, o.shellCheck).trimmed();
    if (o.shellCheck.isEmpty())
        o.shellCheck = TCheckOptions().shellCheck;
    TCheckSeverity level;
    if (severityFromName(file.readString(s, CheckKeys::Severity, QString()).trimmed(), &level))
        o.lowest = level;
    // Codes may be split by commas, semicolons or whitespace. Each is upper-cased and given "SC"
    // when it lacks it, so "2086" and "sc2086" both become "SC2086", while "sh" becomes
    // kSyntaxCode.
    const QStringList codes = file.readString(s, CheckKeys::Exclude, QString())
                                  .split(QRegularExpression(QStringLiteral("[,;\\s]+")), Qt::SkipEmptyParts);
    for (QString code : codes) {
        code = code.toUpper();
        if (!code.startsWith(QLatin1String("SC")) && code != QLatin1String("SH"))
            code.prepend(QLatin1String("SC"));
        o.exclude << (code == QLatin1String("SH") ? kSyntaxCode : code);
    }
    // Read in whole seconds; zero or a negative number keeps the default.
    const int secs = file.readInteger(s, CheckKeys::TimeOut, o.timeoutMs / 1000);
    if (secs > 0)
        o.timeoutMs = secs * 1000;
    return o;
}

TCheckOptions ReadOptions()
{
    return ReadOptions(TProfileFile(AppPaths::settingsFile()));
}

QList<TCheckPage> Snapshot(const TProject &project)
{
    // Require raises before any page is copied. Only pages with an editor are copied, and the
    // check then works on these copies, not on the editors.
    PageCaption::Require(project);
    QList<TCheckPage> out;
    for (const TProjectPage &page : project.pages()) {
        if (page.editor)
            out.append({page.name, page.caption, page.editor->lines()});
    }
    return out;
}

QString Dialect(const QStringList &lines)
{
    // No "#!" first line means plain sh. "#!/usr/bin/env bash" and "#!/bin/bash -e" both give
    // bash: env and any leading options are skipped, and the program's file name is looked up.
    // mksh and ksh93 map to ksh, anything unknown to sh.
    if (lines.isEmpty() || !lines.front().startsWith(QLatin1String("#!")))
        return QStringLiteral("sh");
    QStringList words = lines.front().mid(2).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (!words.isEmpty() && QFileInfo(words.front()).fileName() == QLatin1String("env"))
        words.removeFirst();
    while (!words.isEmpty() && words.front().startsWith(QLatin1Char('-')))
        words.removeFirst();
    const QString name = words.isEmpty() ? QString() : QFileInfo(words.front()).fileName();
    static const QHash<QString, QString> known = {
        {QStringLiteral("sh"), QStringLiteral("sh")},     {QStringLiteral("dash"), QStringLiteral("dash")},
        {QStringLiteral("bash"), QStringLiteral("bash")}, {QStringLiteral("ksh"), QStringLiteral("ksh")},
        {QStringLiteral("mksh"), QStringLiteral("ksh")},  {QStringLiteral("ksh93"), QStringLiteral("ksh")},
        {QStringLiteral("busybox"), QStringLiteral("busybox")},
    };
    return known.value(name, QStringLiteral("sh"));
}

TCheckResult CheckPages(const QList<TCheckPage> &allPages, const TCheckOptions &options, const Progress &progress,
                        const std::atomic_bool *cancel)
{
    TCheckResult result;
    // Duplicate captions are collapsed first, because they share one file name in the folder.
    const QList<TCheckPage> pages = lastOfEachCaption(allPages);
    // The folder and its files are removed when it goes out of scope on return.
    QTemporaryDir folder;
    if (!folder.isValid()) {
        result.failures << QStringLiteral("Cannot make a temporary folder: ") + folder.errorString();
        return result;
    }
    const QString dir = folder.path();
    if (!writePages(pages, dir, result.failures))
        return result;

    // Each shell is located once, and a missing one is reported once, not once per page.
    QHash<QString, QString> shellPath;
    for (const QString &shell : {QStringLiteral("dash"), QStringLiteral("bash")}) {
        shellPath.insert(shell, ExternalPrograms::locate(shell));
        if (shellPath.value(shell).isEmpty())
            result.failures << shell + QStringLiteral(" is not installed: its syntax check was not run.");
    }

    // ShellCheck on its own thread while the shells run here: the two
    // together take little longer than ShellCheck alone.
    TShellCheckOutcome shellCheck;
    // The worker fills shellCheck, which is read here only after join.
    std::thread worker([&] { shellCheck = runShellCheck(pages, dir, options, cancel); });

    QList<TCheckProblem> found;
    // One step per page plus one for ShellCheck: with 3 pages, steps 0 to 2 carry captions, 3 is
    // "ShellCheck", and 4 of 4 marks the end.
    const int total = int(pages.size()) + 1;
    for (int i = 0; i < pages.size() && !cancelled(cancel); ++i) {
        const TCheckPage &page = pages[i];
        if (progress)
            progress(i, total, page.caption);
        for (const QString &shell : shellsFor(Dialect(page.lines))) {
            const QString path = shellPath.value(shell);
            if (path.isEmpty())
                continue;
            const TRun run = runProgram(path, {QStringLiteral("-n"), fileArgument(page.caption)}, dir,
                                        options.timeoutMs, cancel);
            if (run.status == TRun::TimedOut)
                result.failures << QStringLiteral("%1 did not finish within %2 s on %3.")
                                       .arg(shell, seconds(options.timeoutMs), page.caption);
            else if (run.status == TRun::NotStarted)
                result.failures << shell + QStringLiteral(" could not be started.");
            else if (run.status == TRun::Finished && run.exitCode != 0)
                parseSyntaxErrors(shell, page, run.err, found);
        }
    }
    if (progress)
        progress(int(pages.size()), total, QStringLiteral("ShellCheck"));
    worker.join();
    if (progress)
        progress(total, total, QString());

    result.cancelled = cancelled(cancel) || shellCheck.cancelled;
    result.shellCheckMissing = shellCheck.missing;
    result.failures += shellCheck.failures;
    found += shellCheck.problems;

    // Each caption is numbered by how many captions were known when it last appeared: captions A,
    // B, A give B 1 and A 2, so problems on B sort first.
    QHash<QString, int> order;
    for (int i = 0; i < allPages.size(); ++i)
        order.insert(allPages[i].caption, int(order.size()));
    for (const TCheckProblem &p : std::as_const(found)) {
        // Both sources are filtered here. Syntax errors carry code "sh" and Error severity, so
        // they drop only when excluded.
        const bool excluded = options.exclude.contains(p.code, Qt::CaseInsensitive);
        if (!excluded && int(p.severity) <= int(options.lowest))
            result.problems.append(p);
    }
    // The sort is stable, so ties keep the found order: syntax errors before ShellCheck's.
    std::stable_sort(result.problems.begin(), result.problems.end(),
                     [&order](const TCheckProblem &a, const TCheckProblem &b) {
                         const int pa = order.value(a.page), pb = order.value(b.page);
                         if (pa != pb)
                             return pa < pb;
                         if (a.line != b.line)
                             return a.line < b.line;
                         return a.column < b.column;
                     });
    return result;
}

QString FormatGcc(const TCheckProblem &p)
{
    // Gives e.g. "Menu:8:3: warning: message [SC2086]", the compiler-style line many tools parse.
    return QStringLiteral("%1:%2:%3: %4: %5 [%6]")
        .arg(p.page)
        .arg(p.line)
        .arg(p.column)
        .arg(severityName(p.severity), p.message, p.code);
}

QByteArray FormatJson(const TCheckResult &result)
{
    QJsonArray problems;
    for (const TCheckProblem &p : result.problems) {
        QJsonArray fix;
        for (const TCheckReplacement &r : p.fix)
            fix.append(QJsonObject{{QStringLiteral("line"), r.line},
                                   {QStringLiteral("column"), r.column},
                                   {QStringLiteral("endLine"), r.endLine},
                                   {QStringLiteral("endColumn"), r.endColumn},
                                   {QStringLiteral("replacement"), r.text}});
        problems.append(QJsonObject{{QStringLiteral("page"), p.page},
                                    {QStringLiteral("line"), p.line},
                                    {QStringLiteral("column"), p.column},
                                    {QStringLiteral("endColumn"), p.endColumn},
                                    {QStringLiteral("severity"), severityName(p.severity)},
                                    {QStringLiteral("code"), p.code},
                                    {QStringLiteral("message"), p.message},
                                    {QStringLiteral("fix"), p.fix.isEmpty() ? QJsonValue() : QJsonValue(fix)}});
    }
    const QJsonObject root{{QStringLiteral("problems"), problems},
                           {QStringLiteral("shellcheck"), !result.shellCheckMissing},
                           {QStringLiteral("complete"), result.complete()},
                           {QStringLiteral("failures"), QJsonArray::fromStringList(result.failures)}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

qsizetype TextIndex(const QString &line, int column)
{
    // Converts a 1-based column counted in characters, a surrogate pair as one, to a QString
    // index. Column 3 on a line starting with a pair gives index 3; a column past the end stops at
    // the line's length.
    qsizetype i = 0;
    for (int c = 1; c < column && i < line.size(); ++c) {
        const bool pair = line.at(i).isHighSurrogate() && i + 1 < line.size() && line.at(i + 1).isLowSurrogate();
        i += pair ? 2 : 1;
    }
    return i;
}

bool ApplyFix(TLineBuffer &page, const TCheckProblem &problem, int lineOffset)
{
    // lineOffset shifts fixFrom onto buffer lines. The fix applies only when every stored line
    // still matches the buffer exactly; otherwise nothing changes and false is returned.
    if (problem.fix.isEmpty() || problem.fixLines.isEmpty())
        return false;
    const int first = problem.fixFrom - 1 + lineOffset;
    const int n = int(problem.fixLines.size());
    if (first < 0 || first + n > page.count())
        return false;
    for (int i = 0; i < n; ++i) {
        if (page.line(first + i) != problem.fixLines[i])
            return false;
    }
    // The touched lines as one text; replacements from the last backwards
    // keep the earlier offsets valid.
    QList<qsizetype> lineStart;
    QString text;
    for (const QString &l : problem.fixLines) {
        lineStart.append(text.size());
        text += l + QLatin1Char('\n');
    }
    auto offset = [&](int line, int column) {
        // Replacement lines outside the stored span are clamped to its first or last line.
        const int i = qBound(0, line - problem.fixFrom, n - 1);
        return lineStart[i] + TextIndex(problem.fixLines[i], column);
    };
    QList<TCheckReplacement> reps = problem.fix;
    // Highest offset first; at equal offsets the lower precedence goes first.
    std::stable_sort(reps.begin(), reps.end(), [&](const TCheckReplacement &a, const TCheckReplacement &b) {
        const qsizetype oa = offset(a.line, a.column), ob = offset(b.line, b.column);
        if (oa != ob)
            return oa > ob;
        return a.precedence < b.precedence;
    });
    for (const TCheckReplacement &r : reps) {
        const qsizetype start = offset(r.line, r.column);
        // An end before the start becomes an empty range, that is, an insertion.
        const qsizetype end = qMax(start, offset(r.endLine, r.endColumn));
        text.replace(start, end - start, r.text);
    }
    // Drops the newline added after the last line, so the split has no trailing empty entry.
    text.chop(1);
    const QStringList fixed = text.split(QLatin1Char('\n'));
    const int common = qMin(n, int(fixed.size()));
    // Only lines that differ are replaced; then extra lines are inserted after the span, or
    // surplus lines removed. Two lines fixed into three replace two and insert one.
    for (int i = 0; i < common; ++i) {
        if (page.line(first + i) != fixed[i])
            page.replaceLine(first + i, fixed[i]);
    }
    if (fixed.size() > n)
        page.insertLines(first + n, fixed.mid(n));
    else if (fixed.size() < n)
        page.removeLines(first + int(fixed.size()), first + n - 1);
    return true;
}

} // namespace ScriptCheck
