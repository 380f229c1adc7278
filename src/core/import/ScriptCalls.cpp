/*
 * Finds the dialog and whiptail calls among a script's scanned commands and breaks each one into
 * its parts: common options, the box option, the box's arguments by position, and where the answer
 * goes. find() walks the commands in text order. ProgramNames learns which variables name one of
 * the two programs, so that "$DIALOG --menu ..." is recognised as a call. analyse() reads the
 * options up to the box option, readBoxArgs() splits the box's words using its kBoxes shape, and
 * placeAnswer() follows the redirections. Whatever cannot be represented goes into the call's
 * notes.
 */
#include "ScriptCalls.h"

#include "DialogOption.h"

#include <QHash>
#include <algorithm>

namespace {

// The boxes: numbers after text, height and width, optional arguments after
// them, and the words of one item (0: no items).
struct BoxShape {
    const char *option;
    int numbers;  // besides height and width
    int optional; // at most this many after the numbers
    int itemArity;
    bool textless; // a file or a command takes the text's place (it is still the first word)
};

// Example: "--menu" takes one number beyond height and width and two words per item. So "--menu
// Pick 10 40 3 a A b B" gives the sizes 10 40 3 and the items [a A] and [b B].
const BoxShape kBoxes[] = {
    {"--msgbox", 0, 0, 0, false},     {"--yesno", 0, 0, 0, false},
    {"--infobox", 0, 0, 0, false},    {"--inputbox", 0, 1, 0, false},
    {"--passwordbox", 0, 1, 0, false}, {"--textbox", 0, 0, 0, true},
    {"--menu", 1, 0, 2, false},       {"--checklist", 1, 0, 3, false},
    {"--radiolist", 1, 0, 3, false},  {"--gauge", 0, 1, 0, false},
    {"--calendar", 0, 3, 0, false},   {"--timebox", 0, 3, 0, false},
    {"--form", 1, 0, 8, false},       {"--passwordform", 1, 0, 8, false},
    {"--mixedform", 1, 0, 9, false},  {"--fselect", 0, 0, 0, true},
    {"--dselect", 0, 0, 0, true},     {"--tailbox", 0, 0, 0, true},
    {"--tailboxbg", 0, 0, 0, true},   {"--editbox", 0, 0, 0, true},
    {"--pause", 1, 0, 0, false},      {"--rangebox", 3, 0, 0, false},
    {"--programbox", 0, 0, 0, false}, {"--progressbox", 0, 0, 0, false},
    {"--prgbox", 0, 0, 0, false},     {"--buildlist", 1, 0, 3, false},
    {"--treeview", 1, 0, 4, false},   {"--inputmenu", 1, 0, 2, false},
    {"--mixedgauge", 1, 0, 2, false},
};

// Options outside the widget options table that take arguments; the
// table's own rows say how many theirs take, and every other "--word" is a
// flag.
struct OptionArgs {
    const char *option;
    int args;
};

// optionArity() consults this list only when the widget options table has no row for the option.
const OptionArgs kOptionArgs[] = {
    {"--title", 1}, {"--backtitle", 1}, {"--begin", 2}, {"--default-item", 1}, {"--output-fd", 1},
    {"--input-fd", 1}, {"--timeout", 1}, {"--max-input", 1}, {"--exit-label", 1},
    {"--column-separator", 1}, {"--separator", 1}, {"--output-separator", 1}, {"--hfile", 1},
    {"--hline", 1}, {"--create-rc", 1}, {"--file", 1}, {"--trace", 1}, {"--week-start", 1},
};

// Linear search by exact spelling; it returns null for any option that is not a box.
const BoxShape *boxShape(const QString &option)
{
    for (const BoxShape &b : kBoxes) {
        if (option == QLatin1String(b.option))
            return &b;
    }
    return nullptr;
}

// For example, "/usr/bin/dialog" gives "dialog"; a text without a slash comes back whole.
QString baseName(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

bool isProgramName(const QString &name)
{
    return name == QLatin1String("dialog") || name == QLatin1String("whiptail");
}

// ${NAME=word}, ${NAME:-word} and the like: the name and the default word.
bool defaultForm(const QString &text, QString *name, QString *value)
{
    if (!text.startsWith(QLatin1String("${")) || !text.endsWith(QLatin1Char('}')))
        return false;
    // Trace "${D:-whiptail}": the inner text is "D:-whiptail". The name scan stops at k=1, the ':'
    // moves v to 2, inner[2] is '-', and the result is name "D" with value "whiptail". "${D}"
    // fails because the scan reaches the end, and "${D+x}" fails on the '+'.
    const QString inner = text.mid(2, text.size() - 3);
    qsizetype k = 0;
    while (k < inner.size() && (inner[k].isLetterOrNumber() || inner[k] == QLatin1Char('_')))
        ++k;
    if (k == 0 || k >= inner.size())
        return false;
    qsizetype v = k;
    if (inner[v] == QLatin1Char(':'))
        ++v;
    if (v >= inner.size() || (inner[v] != QLatin1Char('=') && inner[v] != QLatin1Char('-')))
        return false;
    *name = inner.left(k);
    *value = inner.mid(v + 1);
    return true;
}

// $NAME, ${NAME}: the name.
QString plainVariable(const QString &text)
{
    // A "${...}" whose inside is not a plain name, such as "${a[@]}", yields an empty result.
    if (text.startsWith(QLatin1String("${")) && text.endsWith(QLatin1Char('}')))
        return ShellScanner::isName(text.mid(2, text.size() - 3).toUtf8()) ? text.mid(2, text.size() - 3) : QString();
    if (text.startsWith(QLatin1Char('$')) && ShellScanner::isName(text.mid(1).toUtf8()))
        return text.mid(1);
    return QString();
}

// Program variables seen so far: DIALOG=dialog, : ${DIALOG=whiptail}.
class ProgramNames
{
public:
    // An assignment maps its name when the value is literal and names a program, as in
    // DIALOG=/usr/bin/dialog, or when the value is a default form whose default names one. An
    // assignment replaces any earlier mapping for that name.
    void learn(const TShellCommand &cmd)
    {
        for (const TShellWord &a : cmd.assignments) {
            const qsizetype eq = a.text.indexOf(QLatin1Char('='));
            const QString value = a.text.mid(eq + 1);
            QString n, v;
            if (a.literal && isProgramName(baseName(value)))
                m_names.insert(a.text.left(eq), baseName(value));
            else if (defaultForm(value, &n, &v) && isProgramName(baseName(v)))
                m_names.insert(a.text.left(eq), baseName(v));
        }
        for (const TShellWord &w : cmd.words) {
            QString n, v;
            // A default written in a word, as in ": ${DIALOG=whiptail}", only fills a name that is
            // not yet known, so an earlier assignment wins.
            if (defaultForm(w.text, &n, &v) && isProgramName(baseName(v)) && !m_names.contains(n))
                m_names.insert(n, baseName(v));
        }
    }

    // The program a command word runs, or empty.
    QString program(const TShellWord &w) const
    {
        // A literal word counts only through its base name. A default form prefers its own default
        // and otherwise falls back to what was learnt for its name. A plain $NAME uses only what
        // was learnt.
        if (w.literal)
            return isProgramName(baseName(w.text)) ? baseName(w.text) : QString();
        QString n, v;
        if (defaultForm(w.text, &n, &v))
            return isProgramName(baseName(v)) ? baseName(v) : m_names.value(n);
        const QString name = plainVariable(w.text);
        return name.isEmpty() ? QString() : m_names.value(name);
    }

private:
    QHash<QString, QString> m_names;
};

struct Destination {
    TScriptCall::Answer kind = TScriptCall::Answer::Terminal;
    TShellWord file;
};

bool isDeviceFile(const QString &path)
{
    return path.startsWith(QLatin1String("/dev/"));
}

// Follows the redirections left to right to see where the answer's
// descriptor ends up.
void placeAnswer(TScriptCall &call, const TShellCommand &cmd, int answerFd)
{
    // fd 1 starts as the capture when the command is captured, as the pipe when its output is
    // piped, and otherwise as the terminal. Redirections then apply left to right, and each
    // duplication copies the source fd's destination at that moment. Trace NAME=$(dialog ... 2>&1
    // >/tmp/x): fd 2 copies fd 1 (Variable), then fd 1 becomes the file, so answer fd 2 ends as
    // Variable.
    QHash<int, Destination> fds;
    fds[0] = {};
    fds[1] = {cmd.captureVar.isEmpty() ? (cmd.pipedOut ? TScriptCall::Answer::Output : TScriptCall::Answer::Terminal)
                                       : TScriptCall::Answer::Variable, {}};
    fds[2] = {};
    for (const TShellRedirect &r : cmd.redirects) {
        const int fd = r.targetFd();
        // A duplication whose target is not a number, such as "-", changes the table only in the
        // bare ">&word" case below.
        if (r.op == ">&" || r.op == "<&") {
            bool number = false;
            const int from = r.target.text.toInt(&number);
            if (number)
                fds[fd] = fds.value(from);
            else if (r.op == ">&" && r.fd < 0 && !r.target.text.isEmpty() && r.target.text != QLatin1String("-"))
                fds[1] = fds[2] = {TScriptCall::Answer::File, r.target}; // bash's >&file
            continue;
        }
        // A device file other than /dev/stdout and /dev/stderr, such as /dev/null, leaves d at the
        // terminal default. /dev/stdout and /dev/stderr take fd 1's and fd 2's current
        // destinations.
        Destination d;
        if (!isDeviceFile(r.target.text) || r.target.text == QLatin1String("/dev/stdout")
            || r.target.text == QLatin1String("/dev/stderr")) {
            d = {TScriptCall::Answer::File, r.target};
            if (r.target.text == QLatin1String("/dev/stdout"))
                d = fds.value(1);
            else if (r.target.text == QLatin1String("/dev/stderr"))
                d = fds.value(2);
        }
        // Input-only redirections such as "<" match neither branch and leave the table unchanged.
        if (r.op == "&>" || r.op == "&>>") {
            fds[1] = fds[2] = d;
        } else if (r.op.startsWith('>') || r.op == "<>") {
            fds[fd] = d;
        }
    }
    // An fd that no redirection set, for example from "--output-fd 5", yields the default
    // destination, the terminal.
    const Destination d = fds.value(answerFd);
    call.answer = d.kind;
    call.answerFd = answerFd;
    if (d.kind == TScriptCall::Answer::Variable)
        call.variable = cmd.captureVar;
    else if (d.kind == TScriptCall::Answer::File)
        call.answerFile = d.file;
}

bool mayBeSeveral(const TShellWord &w)
{
    return w.splits;
}

// The words are consumed in order: the text, then height, width and the box's own numbers, then
// the optional arguments, then items in groups of the item arity, and finally everything left goes
// to rest. Example: "--checklist Pick 15 40 5 a A on b B off" gives sizes 15 40 5 and the items [a
// A on] and [b B off].
void readBoxArgs(TScriptCall &call, const BoxShape *shape)
{
    const QList<TShellWord> &a = call.boxArgs;
    qsizetype k = 0;
    // a text-less progress box may start with its height
    const bool noText = (call.box == QLatin1String("--programbox") || call.box == QLatin1String("--progressbox"))
        && a.size() == 2;
    if (!noText && k < a.size()) {
        call.hasText = true;
        call.text = a[k++];
    }
    // For a textless box the first word, a file or command, still sits in call.text.
    if (shape && shape->textless)
        call.hasText = true; // the file stands where the text stands
    const int numbers = 2 + (shape ? shape->numbers : 0);
    for (int n = 0; n < numbers && k < a.size(); ++n)
        call.sizes.append(a[k++]);
    if (call.sizes.size() < numbers)
        call.notes.append(QStringLiteral("%1 has fewer numbers than it needs").arg(call.box));
    if (!shape) {
        while (k < a.size())
            call.rest.append(a[k++]);
        return;
    }
    for (int n = 0; n < shape->optional && k < a.size(); ++n)
        call.extras.append(a[k++]);
    if (shape->itemArity > 0) {
        int arity = shape->itemArity;
        const bool plainList = call.box == QLatin1String("--menu") || call.box == QLatin1String("--checklist")
            || call.box == QLatin1String("--radiolist") || call.box == QLatin1String("--buildlist")
            || call.box == QLatin1String("--treeview") || call.box == QLatin1String("--inputmenu");
        // --noitem lowers the arity only for these plain lists, so forms keep their fixed arity.
        // --item-help adds a word to every kind of item; a menu with --item-help takes three words
        // per item.
        if (plainList && (call.hasOption(QStringLiteral("--noitem")) || call.hasOption(QStringLiteral("--no-items"))))
            --arity;
        if (call.hasOption(QStringLiteral("--item-help")))
            ++arity;
        call.itemArity = arity;
        QList<TShellWord> item;
        while (k < a.size()) {
            // The splitting word is not consumed. It ends item reading, and the last loop appends
            // it and every later word to rest, after the open item.
            if (mayBeSeveral(a[k])) {
                call.itemsFrom = a[k];
                call.notes.append(QStringLiteral("items come from %1; kept as written")
                                      .arg(QString::fromUtf8(a[k].raw)));
                break;
            }
            item.append(a[k++]);
            if (item.size() == arity) {
                call.items.append(item);
                item.clear();
            }
        }
        // Without a splitting word, the words of an incomplete last item are placed in no list;
        // only the note records them.
        if (!call.itemsFrom.raw.isEmpty())
            call.rest = item; // the open item stays with the words kept as written
        else if (!item.isEmpty())
            call.notes.append(QStringLiteral("the last item is incomplete"));
    }
    while (k < a.size())
        call.rest.append(a[k++]);
}

// Options are read while the words are literal and start with "--". Each option takes exactly as
// many following words as optionArity() gives, whatever they look like. The answer fd defaults to
// 2, and a non-numeric --output-fd argument gives 0. The function always returns true.
bool analyse(TScriptCall &call, const TShellCommand &cmd, qsizetype first)
{
    qsizetype k = first + 1;
    int answerFd = 2;
    while (k < cmd.words.size()) {
        const TShellWord &w = cmd.words[k];
        if (!w.literal || !w.text.startsWith(QLatin1String("--")) || w.text == QLatin1String("--"))
            break;
        const int arity = ScriptCalls::optionArity(call.program, w.text);
        if (arity < 0) {
            call.box = w.text;
            ++k;
            break;
        }
        TCallOption o;
        o.name = w.text;
        ++k;
        for (int n = 0; n < arity && k < cmd.words.size(); ++n)
            o.args.append(cmd.words[k++]);
        if (o.name == QLatin1String("--stdout"))
            answerFd = 1;
        else if (o.name == QLatin1String("--stderr"))
            answerFd = 2;
        else if (o.name == QLatin1String("--output-fd") && !o.args.isEmpty())
            answerFd = o.args.first().text.toInt();
        call.options.append(o);
    }
    // With no box option seen, this skip only keeps the "--" out of the words that go to rest
    // below.
    if (call.box.isEmpty() && k < cmd.words.size() && cmd.words[k].text == QLatin1String("--")) {
        ++k; // "--" before a text that starts with "-"; the box follows only in whiptail's order
    }
    if (call.box.isEmpty()) {
        call.notes.append(QStringLiteral("no box option"));
        for (; k < cmd.words.size(); ++k)
            call.rest.append(cmd.words[k]);
    } else {
        // Everything from "--and-widget" on goes to rest, after any words that readBoxArgs()
        // already put there.
        qsizetype stop = cmd.words.size();
        for (qsizetype j = k; j < cmd.words.size(); ++j) {
            if (cmd.words[j].literal && cmd.words[j].text == QLatin1String("--and-widget")) {
                stop = j;
                call.notes.append(QStringLiteral("more than one box in one call; only the first is imported"));
                break;
            }
        }
        // "--" protects a text that starts with "-"
        if (k < stop && cmd.words[k].literal && cmd.words[k].text == QLatin1String("--"))
            ++k;
        call.boxArgs = cmd.words.mid(k, stop - k);
        readBoxArgs(call, boxShape(call.box));
        for (qsizetype j = stop; j < cmd.words.size(); ++j)
            call.rest.append(cmd.words[j]);
    }
    placeAnswer(call, cmd, answerFd);
    return true;
}

} // namespace

// Returns the first option with that name. The pointer points into options and is valid only while
// that list is unchanged.
const TCallOption *TScriptCall::option(const QString &name) const
{
    for (const TCallOption &o : options) {
        if (o.name == name)
            return &o;
    }
    return nullptr;
}

namespace ScriptCalls {

// The checks come in a fixed order: box options give -1; the widget options table, in whiptail
// spelling for whiptail, gives 0 for a flag and 1 otherwise; then kOptionArgs. Any other option is
// treated as a flag.
int optionArity(const QString &program, const QString &option)
{
    if (boxShape(option))
        return -1;
    if (const TDialogOptionInfo *o = DialogOption::fromSpelling(option, program == QLatin1String("whiptail")))
        return o->type == TDialogOptionType::Flag ? 0 : 1;
    for (const OptionArgs &o : kOptionArgs) {
        if (option == QLatin1String(o.option))
            return o.args;
    }
    return 0;
}

std::vector<TScriptCall> find(const QByteArray &script)
{
    return find(script, ShellScanner::scan(script));
}

// The commands are stable-sorted by start offset, so calls come out in text order and commands
// with the same start keep the scanner's order. Names are learnt only from commands that are not
// calls, and only from those earlier in the text.
std::vector<TScriptCall> find(const QByteArray &script, const std::vector<TShellCommand> &commands)
{
    Q_UNUSED(script)
    std::vector<size_t> order(commands.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return commands[a].start < commands[b].start; });
    ProgramNames names;
    std::vector<TScriptCall> calls;
    for (size_t idx : order) {
        const TShellCommand &cmd = commands[idx];
        qsizetype first = 0;
        // Leading "command" and "exec" words are skipped, so "exec dialog ..." is still found.
        while (first < cmd.words.size()
               && (cmd.words[first].text == QLatin1String("command") || cmd.words[first].text == QLatin1String("exec")))
            ++first;
        const QString program = first < cmd.words.size() ? names.program(cmd.words[first]) : QString();
        if (program.isEmpty()) {
            names.learn(cmd);
            continue;
        }
        TScriptCall call;
        call.program = program;
        call.programWord = cmd.words[first];
        call.firstLine = cmd.firstLine;
        call.lastLine = cmd.lastLine;
        call.start = cmd.start;
        call.end = cmd.end;
        call.stmtStart = cmd.start;
        call.stmtEnd = cmd.end;
        call.stmtFirstLine = cmd.firstLine;
        call.stmtLastLine = cmd.lastLine;
        call.redirects = cmd.redirects;
        call.pipedIn = cmd.pipedIn;
        call.pipedOut = cmd.pipedOut;
        call.captureAlone = cmd.captureAlone;
        // When the capture is the whole of its holding command, the replaced span widens to that
        // command, so NAME=$(dialog ...) is replaced as a unit.
        if (!cmd.captureVar.isEmpty() && cmd.captureAlone && cmd.captureHolder >= 0) {
            const TShellCommand &holder = commands[size_t(cmd.captureHolder)];
            call.stmtStart = holder.start;
            call.stmtEnd = holder.end;
            call.stmtFirstLine = holder.firstLine;
            call.stmtLastLine = holder.lastLine;
        }
        if (!cmd.assignments.isEmpty())
            call.notes.append(QStringLiteral("runs with its own variable settings"));
        analyse(call, cmd, first);
        calls.push_back(std::move(call));
    }
    return calls;
}

} // namespace ScriptCalls
