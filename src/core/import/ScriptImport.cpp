#include "ScriptImport.h"

#include <algorithm>

#include "ByteText.h"
#include "DialogCode.h"
#include "DialogKind.h"
#include "DialogLayout.h"
#include "DialogOption.h"
#include "DialogWidget.h"
#include "GlobalUnit.h"
#include "KrvError.h"
#include "LineBuffer.h"
#include "ProfileFile.h"
#include "ProjectEdit.h"
#include "ProjectFile.h"
#include "ScreenGeometry.h"
#include "ScreenPage.h"
#include "ScriptAssembly.h"
#include "Settings.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace {

const int BoxGap = 40;

// Where dialog puts a box it centres: its shadow counts, one row below and
// two columns to the right.
int centredRow(int height, int rows)
{
    return qMax(0, (rows - height - 1) / 2);
}

int centredColumn(int width, int columns)
{
    return qMax(0, (columns - width - 2) / 2);
}

bool number(const TShellWord &w, int *value)
{
    if (!w.literal)
        return false;
    bool ok = false;
    const int v = w.text.trimmed().toInt(&ok);
    if (ok)
        *value = v;
    return ok;
}

// Options the generated function writes itself, whatever the widget holds:
// taking them in changes nothing the user sees.
bool writtenByGenerator(const QString &option)
{
    return option == QLatin1String("--stdout") || option == QLatin1String("--stderr")
        || option == QLatin1String("--output-fd") || option == QLatin1String("--no-collapse")
        || option == QLatin1String("--no-nl-expand");
}

// dialog reads "\n" in a text as a line break and folds runs of blanks,
// unless told not to; the widget holds the text as it shows.
QStringList shownLines(const TScriptCall &call)
{
    QString text = call.text.text;
    if (!call.hasOption(QStringLiteral("--no-collapse"))) {
        QString folded;
        for (QChar c : text) {
            if (c == QLatin1Char('\t'))
                c = QLatin1Char(' ');
            if (c == QLatin1Char(' ') && folded.endsWith(QLatin1Char(' ')))
                continue;
            folded += c;
        }
        text = folded;
    }
    if (call.hasOption(QStringLiteral("--no-nl-expand")))
        return text.split(QLatin1Char('\n'));
    text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    return text.split(QLatin1Char('\n'));
}

QString optionText(const TCallOption &o)
{
    QStringList words{o.name};
    for (const TShellWord &a : o.args)
        words << QString::fromUtf8(a.raw);
    return words.join(QLatin1Char(' '));
}

void flag(QList<TImportFlag> *flags, const TScriptCall &call, const QString &message)
{
    flags->append({call.firstLine, message});
}

// An option the widget holds by the options table; false when the table
// has no row for it or the kind lacks it.
bool takeOption(TLinDialog &w, const TScriptCall &call, const TCallOption &o)
{
    const TDialogOptionInfo *info = DialogOption::fromSpelling(o.name, call.program == QLatin1String("whiptail"));
    if (!info || !DialogOption::appliesTo(*info, w.kind()))
        return false;
    const TShellWord arg = o.args.value(0);
    switch (info->type) {
    case TDialogOptionType::Flag:
        w.setOption(info->id, true);
        return true;
    case TDialogOptionType::Number: {
        int v = 0;
        if (o.args.size() != 1 || !number(arg, &v))
            return false;
        w.setOption(info->id, v);
        return true;
    }
    case TDialogOptionType::Text:
        if (o.args.size() != 1 || !arg.literal)
            return false;
        w.setOption(info->id, arg.text);
        return true;
    case TDialogOptionType::Lines:
    case TDialogOptionType::Words:
        break;
    }
    return false;
}

void applyOptions(TLinDialog &w, const TScriptCall &call, QList<TImportFlag> *flags, bool *keep, QString *beyond)
{
    bool placed = false;
    QStringList extra;
    for (const TCallOption &o : call.options) {
        const QString arg = o.args.isEmpty() ? QString() : o.args.first().text;
        if (o.name == QLatin1String("--title") || o.name == QLatin1String("--backtitle")) {
            if (!o.args.isEmpty() && !o.args.first().literal) {
                flag(flags, call, QStringLiteral("%1 takes its value from %2; kept as written")
                                      .arg(o.name, QString::fromUtf8(o.args.first().raw)));
                *keep = true;
            }
            (o.name == QLatin1String("--title") ? w.Title : w.MainTitle) = arg;
            continue;
        }
        if (o.name == QLatin1String("--begin")) {
            int y = 0, x = 0;
            if (o.args.size() == 2 && number(o.args[0], &y) && number(o.args[1], &x)) {
                // A place beyond the cells a layout holds is not stored.
                if (qAbs(qint64(y)) > ScreenGeometry::MaxCells || qAbs(qint64(x)) > ScreenGeometry::MaxCells) {
                    *beyond = QStringLiteral("--begin %1 %2").arg(y).arg(x);
                    continue;
                }
                w.Top = y * ScreenGeometry::RowHeight;
                w.Left = x * ScreenGeometry::ColumnWidth;
                placed = true;
                continue;
            }
        }
        if (writtenByGenerator(o.name))
            continue;
        if (!takeOption(w, call, o))
            extra << optionText(o);
    }
    // What the table does not know is kept as written and generated back.
    if (!extra.isEmpty())
        w.setOption(TDialogOptionId::ExtraOptions, extra.join(QLatin1Char(' ')));
    if (!placed) {
        const int rows = ScreenGeometry::rows(w.Height);
        const int columns = ScreenGeometry::column(w.Width);
        w.Top = centredRow(rows, 24) * ScreenGeometry::RowHeight;
        w.Left = centredColumn(columns, 80) * ScreenGeometry::ColumnWidth;
    }
}

void applyItems(TLinDialog &w, const TScriptCall &call, QList<TImportFlag> *flags, bool *keep)
{
    if (!w.hasItems()) {
        if (!call.items.isEmpty()) {
            flag(flags, call, QStringLiteral("%1's items are not held; kept as written").arg(call.box));
            *keep = true;
        }
        return;
    }
    for (const QList<TShellWord> &item : call.items) {
        if (call.itemArity < 2) {
            w.Items_id << item.value(0).text;
            w.Items << QString();
        } else {
            w.Items_id << item.value(0).text;
            w.Items << item.value(1).text;
        }
        w.SAction << QString();
        if (w.hasChecked())
            w.RChecked << (item.value(2).text.compare(QLatin1String("on"), Qt::CaseInsensitive) == 0
                               ? QStringLiteral("1")
                               : QStringLiteral("0"));
        for (const TShellWord &f : item) {
            if (!f.literal) {
                flag(flags, call, QStringLiteral("item word %1 holds an expansion; kept as written")
                                      .arg(QString::fromUtf8(f.raw)));
                *keep = true;
            }
        }
    }
}

// The numbers a kind takes after its size (a pause's seconds, a range's
// bounds and value) or after its text (a gauge's percentage, a date, a
// time), held as the widget's options. False when there are words the
// kind does not hold or one is not a fixed number: the call stays then.
bool takePositional(TLinDialog &w, const TScriptCall &call)
{
    using I = TDialogOptionId;
    QList<I> ids;
    switch (w.kind()) {
    case TDialogKind::Gauge:
        ids = {I::Percent};
        break;
    case TDialogKind::Pause:
        ids = {I::Seconds};
        break;
    case TDialogKind::Calendar:
        ids = {I::Day, I::Month, I::Year};
        break;
    case TDialogKind::TimeBox:
        ids = {I::Hour, I::Minute, I::Second};
        break;
    case TDialogKind::RangeBox:
        ids = {I::RangeMin, I::RangeMax, I::RangeValue};
        break;
    default:
        break;
    }
    // A pause's and a range's numbers count among the box's sizes; a list's
    // further size is its list height, held elsewhere.
    const bool inSizes = w.kind() == TDialogKind::Pause || w.kind() == TDialogKind::RangeBox;
    const QList<TShellWord> words = (inSizes ? call.sizes.mid(2) : QList<TShellWord>()) + call.extras;
    if (words.isEmpty())
        return true;
    // dialog takes a date or a time whole or not at all.
    const bool whole = w.kind() == TDialogKind::Calendar || w.kind() == TDialogKind::TimeBox;
    if (words.size() > ids.size() || (whole && words.size() != ids.size()))
        return false;
    QList<int> values;
    for (const TShellWord &word : words) {
        int v = 0;
        if (!number(word, &v))
            return false;
        values << v;
    }
    for (qsizetype i = 0; i < values.size(); ++i)
        w.setOption(ids[i], values[i]);
    return true;
}

// The widget of a call, or null when the call makes none. *keep: the call
// stays as written in the script (the widget holds its fixed parts), since
// its function would not show the same.
std::unique_ptr<TLinDialog> widgetOf(const TScriptCall &call, const TmPage &page, QList<TImportFlag> *flags,
                                     bool *keep)
{
    *keep = false;
    TDialogKind kindId = TDialogKind::None;
    const TDialogKindInfo *kind = nullptr;
    if (DialogKind::fromOption(call.box, &kindId) && DialogKind::generatesCode(kindId))
        kind = &DialogKind::info(kindId);
    if (call.box.isEmpty()) {
        flag(flags, call, QStringLiteral("%1 call without a box; kept as written").arg(call.program));
        return nullptr;
    }
    if (!kind) {
        flag(flags, call, QStringLiteral("%1 has no widget kind yet; kept as written").arg(call.box));
        return nullptr;
    }
    if (!call.variable.isEmpty() && !call.captureAlone) {
        flag(flags, call, QStringLiteral("the answer is captured inside a longer command; kept as written"));
        return nullptr;
    }
    if (!call.rest.isEmpty() && call.itemsFrom.raw.isEmpty()) {
        flag(flags, call, QStringLiteral("words after the box's arguments; kept as written"));
        return nullptr;
    }
    if (!call.itemsFrom.raw.isEmpty()) {
        flag(flags, call, QStringLiteral("items come from %1; kept as written").arg(QString::fromUtf8(call.itemsFrom.raw)));
        *keep = true;
    }
    auto w = std::make_unique<TLinDialog>(kind->kind, page.freeName(kind->className));
    w->MainTitle.clear();
    w->Title.clear();
    // Numbers the call did not give stay out of the generated call.
    w->setOption(TDialogOptionId::Sleep, -1);
    w->setOption(TDialogOptionId::Aspect, -1);
    w->setOption(TDialogOptionId::Tab_len, -1);
    if (call.answer == TScriptCall::Answer::Variable && w->info().answer != TDialogAnswer::None
        && DialogOption::isShellName(call.variable))
        w->setOption(TDialogOptionId::Variable, call.variable);
    int h = 0, wd = 0;
    QString beyond;
    if (call.sizes.size() >= 2 && number(call.sizes[0], &h) && number(call.sizes[1], &wd) && h > 0 && wd > 0) {
        // The designed box is what dialog draws: the call's height plus the
        // rows dialog adds to a calendar, time box or file choice. Counted
        // wide, so that no size overflows; one beyond the cells a layout
        // holds is not stored.
        const qint64 rows = qint64(h) + w->info().addedRows;
        if (rows > ScreenGeometry::MaxCells || wd > ScreenGeometry::MaxCells) {
            beyond = QStringLiteral("the size %1 %2").arg(h).arg(wd);
        } else {
            w->Height = int(rows) * ScreenGeometry::RowHeight;
            w->Width = wd * ScreenGeometry::ColumnWidth;
        }
    } else {
        flag(flags, call, QStringLiteral("the size is not two fixed numbers above 0; kept as written"));
        *keep = true;
    }
    if (kind->hasFileText)
        w->setFileText(call.text.text);
    else if (kind->kind == TDialogKind::FSelect || kind->kind == TDialogKind::DSelect)
        w->IniText = call.text.text;
    else
        w->DialogText = shownLines(call);
    if (kind->hasIniText && !call.extras.isEmpty()) {
        w->IniText = call.extras.first().text;
        // An initial text from a variable would show the variable's name.
        if (!call.extras.first().literal) {
            flag(flags, call, QStringLiteral("the initial text comes from %1; kept as written")
                                  .arg(QString::fromUtf8(call.extras.first().raw)));
            *keep = true;
        }
    } else if (!takePositional(*w, call)) {
        flag(flags, call, QStringLiteral("%1's own arguments after the size are not held; kept as written").arg(call.box));
        *keep = true;
    }
    if (!call.text.literal) {
        flag(flags, call, QStringLiteral("the text comes from %1; kept as written").arg(QString::fromUtf8(call.text.raw)));
        *keep = true;
    }
    applyOptions(*w, call, flags, keep, &beyond);
    applyItems(*w, call, flags, keep);
    if (!beyond.isEmpty()) {
        flag(flags, call, QStringLiteral("%1 is beyond the %2 rows or columns a screen holds; kept as written")
                              .arg(beyond)
                              .arg(ScreenGeometry::MaxCells));
        return nullptr;
    }
    // What the project file could not give back as it is stays in the script.
    const QString problem = DialogLayout::StoreProblem(*w);
    if (!problem.isEmpty()) {
        flag(flags, call, QStringLiteral("the widget cannot be stored (%1); kept as written").arg(problem));
        return nullptr;
    }
    return w;
}

// What takes the call's place in the script: the function, then the answer
// where the call left it, with the call's status kept.
QString replacement(const TScriptCall &call, const TLinDialog &w)
{
    const QString fn = w.functionName();
    const bool answers = w.info().answer != TDialogAnswer::None;
    const QString value = QStringLiteral("\"$") + w.answerVariable() + QLatin1Char('"');
    switch (call.answer) {
    case TScriptCall::Answer::Variable:
        // The function sets the variable itself.
        return fn;
    case TScriptCall::Answer::File: {
        const QString target = QString::fromUtf8(call.answerFile.raw);
        if (!answers)
            return QStringLiteral("%1 2>%2").arg(fn, target);
        // dialog ends a check list's tags with a line break each.
        const QString format = w.kind() == TDialogKind::CheckList ? QStringLiteral("'%s\\n'") : QStringLiteral("'%s'");
        return QStringLiteral("{ %1; krv_rc=$?; : >%2; [ -z %3 ] || printf %4 %3 >%2; (exit $krv_rc); }")
            .arg(fn, target, value, format);
    }
    case TScriptCall::Answer::Output:
        if (answers)
            return QStringLiteral("{ %1; krv_rc=$?; printf '%s' %2; (exit $krv_rc); }").arg(fn, value);
        return fn;
    case TScriptCall::Answer::Terminal:
        break;
    }
    return fn;
}

// The skeleton of a new project's source, include lines aside.
bool isSkeleton(const TLineBuffer &source, const TKeyWords &keys)
{
    TMemoryLineBuffer fresh;
    ScriptAssembly::NewProjectSource(fresh, keys);
    QStringList lines;
    for (const QString &l : source.lines()) {
        if (!l.startsWith(QLatin1String(". ")))
            lines << l;
    }
    return lines == fresh.lines();
}

QPoint nextBoxPlace(const TProject &project)
{
    int right = 0;
    for (const auto &b : project.boxes())
        right = qMax(right, b->left + b->width());
    return QPoint(right + BoxGap, 5);
}

} // namespace

QStringList TImportResult::reportLines() const
{
    QStringList out;
    out << QStringLiteral("%1 dialog/whiptail calls found, %2 imported into box %3 (\"%4\") of %5")
               .arg(calls)
               .arg(widgets)
               .arg(boxName, boxTitle, projectPath);
    if (keptAsWritten > 0)
        out << QStringLiteral("%1 of the imported calls stay as written in the script (their widgets hold the fixed parts)")
                   .arg(keptAsWritten);
    if (!program.isEmpty())
        out << QStringLiteral("every call runs %1").arg(program);
    else
        out << QStringLiteral("the calls run both dialog and whiptail");
    out << (sourceReplaced ? QStringLiteral("the rest of the script is the main script page")
                           : QStringLiteral("the main script page held code: the rewritten script follows it"));
    for (const TImportFlag &f : flags)
        out << QStringLiteral("line %1: %2").arg(f.line).arg(f.message);
    return out;
}

namespace ScriptImport {

bool looksBinary(const QByteArray &bytes)
{
    // A NUL anywhere: the project file could not hold the script's text.
    if (memchr(bytes.constData(), '\0', size_t(bytes.size())))
        return true;
    const qsizetype n = qMin<qsizetype>(bytes.size(), 65536);
    int control = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const uchar c = uchar(bytes[i]);
        if (c == 0)
            return true;
        if (c < 32 && c != '\n' && c != '\t' && c != '\r' && c != '\f' && c != 27)
            ++control;
    }
    return n > 0 && control * 10 > n;
}

void BuildWidgets(const std::vector<TScriptCall> &calls, TmPage &page, QList<int> *widgetOf,
                  QList<TImportFlag> *flags)
{
    widgetOf->clear();
    int beyond = 0;
    for (const TScriptCall &call : calls) {
        if (page.count() >= MaxWidgets) {
            if (++beyond == 1)
                flag(flags, call, QString());
            widgetOf->append(-1);
            continue;
        }
        // Whatever the scan noted (its own variable settings, a second box,
        // an incomplete item) the function would not repeat.
        bool noted = false;
        for (const QString &n : call.notes) {
            if (!n.startsWith(QLatin1String("items come from")))
                flag(flags, call, n + QStringLiteral("; kept as written"));
            noted = true;
        }
        bool keep = false;
        std::unique_ptr<TLinDialog> w = ::widgetOf(call, page, flags, &keep);
        keep = keep || noted;
        if (!w) {
            widgetOf->append(-1);
            continue;
        }
        widgetOf->append(keep ? -2 - page.count() : page.count());
        page.add(std::move(w));
    }
    if (beyond > 0) {
        for (TImportFlag &f : *flags) {
            if (f.message.isEmpty())
                f.message = QStringLiteral("this call and the %1 after it kept as written: a box takes at most %2 widgets")
                                .arg(beyond - 1)
                                .arg(MaxWidgets);
        }
    }
}

QString RewriteScript(const QByteArray &script, const std::vector<TScriptCall> &calls, const TmPage &page,
                      const QList<int> &widgetOf)
{
    QByteArray out;
    out.reserve(script.size());
    qsizetype at = 0;
    for (size_t i = 0; i < calls.size(); ++i) {
        const int index = widgetOf.value(qsizetype(i), -1);
        if (index < 0 || calls[i].stmtStart < at)
            continue;
        const auto *w = static_cast<const TLinDialog *>(page.child(index));
        out += script.mid(at, calls[i].stmtStart - at);
        out += ByteText::encode(replacement(calls[i], *w));
        at = calls[i].stmtEnd;
    }
    out += script.mid(at);
    return ByteText::decode(out);
}

TImportResult ImportFile(const QString &scriptPath, const QString &projectPath, const QString &boxTitle,
                         const TKeyWords &keys, bool links)
{
    QFile f(scriptPath);
    if (!f.open(QIODevice::ReadOnly))
        throw TKrvError(CannotRead + scriptPath);
    const QByteArray script = f.readAll();
    if (looksBinary(script))
        throw TKrvError(NotText + scriptPath);
    const std::vector<TScriptCall> calls = ScriptCalls::find(script);
    if (calls.empty())
        throw TKrvError(NoCalls + scriptPath);

    TImportResult result;
    result.projectPath = projectPath;
    result.calls = int(calls.size());
    result.program = calls.front().program;
    for (const TScriptCall &c : calls) {
        if (c.program != result.program)
            result.program.clear();
    }

    TmPage page;
    QList<int> widgetOf;
    BuildWidgets(calls, page, &widgetOf, &result.flags);
    result.widgets = page.count();
    for (int index : widgetOf) {
        if (index <= -2)
            ++result.keptAsWritten;
    }

    // Read under the file's lock, and written once, project and layout
    // together: a failed import leaves no new file and an old one as it was.
    TProject project;
    TProfileFile file(projectPath, TProfileFile::ReadToSave);
    if (file.existedOnDisk())
        ProjectFile::OpenProject(project, file);
    else
        ProjectFile::OpenProject(project, projectPath, TOpenMode::Project, keys);
    // The script first, so that the new box's include line joins its head.
    QStringList lines = RewriteScript(script, calls, page, widgetOf).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString &l : lines) {
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    }
    int bad = 0;
    const QString unstorable = GlobalUnit::UnstorableIn(lines, &bad);
    if (!unstorable.isEmpty())
        throw TKrvError(QStringLiteral("ERROR: Line %1 of script %2 holds %3, which a project file cannot store; "
                                       "nothing was imported")
                            .arg(bad)
                            .arg(scriptPath, unstorable));
    if (isSkeleton(project.source(), keys)) {
        project.source().setLines(lines);
        result.sourceReplaced = true;
    } else {
        project.source().appendLine(keys.comment2);
        project.source().insertLines(project.source().count(), lines);
    }
    // Every call runs one program: the project's dialog screens call it,
    // unless the project already has dialog screens made for another.
    const QString wanted = result.program == QLatin1String("whiptail") ? result.program : QString();
    if (!result.program.isEmpty() && wanted != project.dialogProgram) {
        const bool others = std::any_of(project.boxes().begin(), project.boxes().end(),
                                        [](const auto &b) { return b->kind == TBoxKind::ScreenDialog; });
        if (others)
            result.flags << TImportFlag{0, QStringLiteral("every call runs %1, but the project's dialog screens run %2; "
                                                          "the project keeps %2")
                                               .arg(result.program,
                                                    project.dialogProgram.isEmpty() ? QStringLiteral("dialog")
                                                                                    : project.dialogProgram)};
        else
            project.dialogProgram = wanted;
    }
    const QPoint at = nextBoxPlace(project);
    const TMTableBox &box = ProjectEdit::CreateBox(project, TBoxKind::ScreenDialog, at.x(), at.y(), keys, links,
                                                   boxTitle);
    result.boxName = box.name;
    result.boxTitle = box.title;
    const QStringList problems = DialogCode::WriteDialogSource(project, box.name, page, keys);
    for (const QString &p : problems)
        result.flags.append({0, p});
    DialogLayout::SaveDialogLayout(file, box.name, page);
    // The new file is read back before it replaces the old one: the
    // project opens and the new box's layout holds every widget.
    project.verifySave = true;
    const int widgets = page.count();
    ProjectFile::SaveProject(project, file, [&](const TProfileFile &written) {
        TmPage back;
        DialogLayout::ReadDialogLayout(written, result.boxName, back);
        if (back.count() != widgets)
            throw TKrvError(QStringLiteral("box %1 holds %2 widgets, not %3").arg(result.boxName).arg(back.count()).arg(widgets));
    });
    return result;
}

} // namespace ScriptImport
