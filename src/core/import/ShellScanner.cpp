/*
 * Splits a shell script's bytes into a flat list of simple commands, each with its words, leading
 * assignments, redirects, byte span, lines, substitution depth, pipe flags and, when its output is
 * assigned to a variable, that capture. Scanner moves one cursor and line counter, advanced only
 * by get(). parseList separates commands; parseSimpleCommand reads words and redirects through
 * parseWord and parseRedirect. parseDollar and parseBackquote recurse into parseList for
 * substitutions, so a substitution's commands are pushed before the command that holds them.
 * Here-document delimiters noted by parseRedirect are consumed as body at the next line break.
 */
#include "ShellScanner.h"

#include <QSet>

namespace {

// Deeper substitutions are skipped as text: keeps the recursion bounded.
constexpr int MaxDepth = 48;

bool isNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isNameChar(char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9');
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

// The characters that end an unquoted word; a line break ends a word too, but skipBlanks leaves
// it, so it still separates commands.
bool endsWord(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ';' || c == '&' || c == '|' || c == '<'
        || c == '>' || c == '(' || c == ')';
}

// Words that open or close a compound command; in command position they are
// dropped and the command goes on with the next word.
bool isReserved(const QByteArray &w)
{
    // Matched against a whole word's raw bytes, and only when nothing but other dropped words came
    // before it: "if grep x f; then dialog ..." yields the commands grep and dialog.
    static const QSet<QByteArray> words = {"if", "then", "else", "elif", "fi", "do", "done", "while",
                                           "until", "!", "{", "}", "time"};
    return words.contains(w);
}

// After one of these words, NAME=value words count as assignments for capture, though they stay in
// the command's words.
bool carriesAssignments(const QString &w)
{
    return w == QLatin1String("local") || w == QLatin1String("export") || w == QLatin1String("readonly")
        || w == QLatin1String("declare") || w == QLatin1String("typeset");
}

// A here-document still to be read: its delimiter is the target word's unquoted text, and
// stripTabs is set for "<<-".
struct Heredoc {
    QByteArray delimiter;
    bool stripTabs = false;
};

// The substitution span is absolute byte offsets, from the "$" or "`" to just past the close;
// commandsFrom is m_out's size when the word began, so every command from there on was found
// inside the word.
struct WordInfo {
    TShellWord word;
    int subCount = 0;           // command substitutions at the word's own level
    qsizetype subStart = -1;    // span of the first of them
    qsizetype subEnd = -1;
    qsizetype commandsFrom = 0; // index of the first command found inside
};

class Scanner
{
public:
    // Only a pointer is kept, so the bytes must outlive the scanner; scan() keeps them alive for
    // the whole run.
    explicit Scanner(const QByteArray &s) : m_s(s.constData()), m_n(s.size()) {}

    std::vector<TShellCommand> run()
    {
        parseList(0, 0);
        while (m_i < m_n) { // a stray ")" or "`" at script level
            get();
            parseList(0, 0);
        }
        return std::move(m_out);
    }

private:
    const char *m_s;
    qsizetype m_n;
    qsizetype m_i = 0;
    // One-based; bumped only by get() consuming a line break.
    int m_line = 1;
    std::vector<TShellCommand> m_out;
    // Delimiters opened on the current line, read in order at its line break.
    QList<Heredoc> m_heredocs;

    bool atEnd() const { return m_i >= m_n; }
    // Past the end this gives '\0'; the checks that test n1 != '\0' depend on that.
    char peek(qsizetype k = 0) const { return m_i + k < m_n ? m_s[m_i + k] : '\0'; }
    char get()
    {
        // No bounds check: every caller tests atEnd() first.
        const char c = m_s[m_i++];
        if (c == '\n')
            ++m_line;
        return c;
    }

    // Backslash-newline is skipped like a blank, so a continued line stays one command.
    void skipBlanks()
    {
        while (!atEnd()) {
            if (isBlank(peek())) {
                get();
            } else if (peek() == '\\' && peek(1) == '\n') {
                get();
                get();
            } else {
                break;
            }
        }
    }

    void skipComment()
    {
        while (!atEnd() && peek() != '\n')
            get();
    }

    // Consumes each pending body up to a line equal to its delimiter, after dropping a trailing CR
    // and, for "<<-", leading tabs; "\tEOF\r" thus closes "<<-EOF". Bodies are not scanned, so
    // calls written inside one are no commands, and an unclosed body runs to the end.
    void readHeredocs()
    {
        // Clearing the list before reading keeps a later line break from reading the same bodies
        // again.
        const QList<Heredoc> docs = std::exchange(m_heredocs, {});
        for (const Heredoc &d : docs) {
            while (!atEnd()) {
                const qsizetype begin = m_i;
                while (!atEnd() && peek() != '\n')
                    get();
                QByteArray line(m_s + begin, m_i - begin);
                if (!atEnd())
                    get();
                if (line.endsWith('\r'))
                    line.chop(1);
                if (d.stripTabs) {
                    qsizetype k = 0;
                    while (k < line.size() && line[k] == '\t')
                        ++k;
                    line = line.mid(k);
                }
                if (line == d.delimiter)
                    break;
            }
        }
    }

    // A list of commands up to the end, or up to the closing ")" or "`" of a
    // substitution (left for the caller to take).
    void parseList(char term, int depth)
    {
        // Open "(" seen at this level, so "$( (a); b )" ends at its second ")", not its first.
        int parens = 0;
        bool pipe = false;
        // Inner commands are pushed before their holder, so the index taken after
        // parseSimpleCommand is the outer command's own.
        int last = -1; // this level's last command, until a separator
        while (true) {
            skipBlanks();
            if (atEnd())
                return;
            const char c = peek();
            if (c == '#') {
                skipComment();
            } else if (c == '\n') {
                get(); // a pipe may go on after a line break
                last = -1;
                if (!m_heredocs.isEmpty())
                    readHeredocs();
            } else if (term == '`' && c == '`') {
                return;
            } else if (c == ')') {
                // The ")" is left unconsumed; parseDollar takes it after parseList returns.
                if (parens == 0 && term == ')')
                    return;
                if (parens > 0)
                    --parens;
                get();
            } else if (c == '(') {
                ++parens;
                get();
            } else if (c == '|') {
                get();
                // "||" separates commands; "|&" is a pipe that also carries stderr.
                if (peek() == '|') {
                    get();
                    pipe = false;
                    last = -1;
                } else {
                    if (peek() == '&')
                        get();
                    pipe = true;
                    // In "a | b", a is marked pipedOut here and b is then read with pipedIn.
                    if (last >= 0)
                        m_out[size_t(last)].pipedOut = true;
                    last = -1;
                }
            } else if (c == ';' || (c == '&' && peek(1) != '>')) {
                get();
                // Takes the two-character forms ";;", "&&" and ";&".
                if (peek() == c || (c == ';' && peek() == '&'))
                    get();
                pipe = false;
                last = -1;
            } else {
                const qsizetype before = m_i;
                if (parseSimpleCommand(term, depth, pipe)) {
                    pipe = false;
                    last = int(m_out.size()) - 1;
                }
                // Ensures progress, so the loop cannot spin on input that no branch consumes.
                if (m_i == before)
                    get(); // a character no rule takes: step over it
            }
        }
    }

    // Returns whether a command (not only dropped reserved words) was read.
    bool parseSimpleCommand(char term, int depth, bool pipedIn)
    {
        TShellCommand cmd;
        cmd.depth = depth;
        cmd.pipedIn = pipedIn;
        // Provisional: moved to the first redirect or word once one is read.
        cmd.firstLine = m_line;
        cmd.start = m_i;
        // Per capturing assignment, the index where its inner commands begin and the variable
        // name.
        QList<std::pair<qsizetype, QString>> captures; // first inner command, variable
        QList<TShellWord> captureWords;
        bool any = false;
        while (true) {
            skipBlanks();
            if (atEnd())
                break;
            const char c = peek();
            if (c == '\n' || c == ';' || c == '|' || c == '(' || c == ')' || (term == '`' && c == '`'))
                break;
            if (c == '&' && peek(1) != '>')
                break;
            // Only a word's start reaches here; within a word parseWord keeps "#", so "a#b" stays
            // one word.
            if (c == '#') // at a word's start: a comment
                break;
            if (isRedirectStart()) {
                const qsizetype from = m_i;
                const int fromLine = m_line;
                TShellRedirect r = parseRedirect(term, depth);
                // A leading redirect, as in ">log cmd", opens the command's span.
                if (!any) {
                    cmd.start = from;
                    cmd.firstLine = fromLine;
                }
                any = true;
                cmd.end = m_i;
                cmd.lastLine = lineOfEnd();
                cmd.redirects.append(r);
                continue;
            }
            WordInfo wi = parseWord(term, depth);
            if (wi.word.raw.isEmpty())
                break; // nothing consumed: a character we cannot take here
            const bool commandPosition = cmd.words.isEmpty();
            if (commandPosition && cmd.assignments.isEmpty() && cmd.redirects.isEmpty()
                && isReserved(wi.word.raw)) {
                cmd.start = m_i;
                cmd.firstLine = m_line;
                continue;
            }
            if (!any) {
                cmd.start = wi.word.start;
                cmd.firstLine = wi.word.line;
            }
            any = true;
            cmd.end = wi.word.end;
            cmd.lastLine = lineOfEnd();
            // Assignment in command position, or after local, export, readonly, declare or
            // typeset, as in "local x=$(dialog ...)".
            const qsizetype eq = assignmentSplit(wi.word.raw);
            const bool isAssignment = eq > 0
                && (commandPosition || (!cmd.words.isEmpty() && carriesAssignments(cmd.words.first().text)));
            if (isAssignment) {
                // Only a value that is exactly one substitution links its commands to the
                // variable.
                if (wi.subCount == 1 && soleSubstitution(wi, eq)) {
                    captures.append({wi.commandsFrom, QString::fromUtf8(wi.word.raw.left(eq))});
                    captureWords.append(wi.word);
                }
            }
            if (isAssignment && commandPosition)
                cmd.assignments.append(wi.word);
            else
                cmd.words.append(wi.word);
        }
        if (!any)
            return false;
        // The index this command gets once pushed below.
        const int holder = int(m_out.size());
        for (qsizetype k = 0; k < captures.size(); ++k) {
            for (size_t j = size_t(captures[k].first); j < m_out.size(); ++j) {
                TShellCommand &inner = m_out[j];
                // Only commands directly inside the substitution are linked: with "x=$(a | b)"
                // both a and b get x, while commands nested deeper stay unlinked.
                if (inner.depth != depth + 1 || !inner.captureVar.isEmpty())
                    continue;
                inner.captureVar = captures[k].second;
                inner.captureWord = captureWords[k];
                inner.captureHolder = holder;
                // True only for a bare "x=$(...)": "local x=$(...)" has words and "x=$(...) y=1"
                // has two assignments.
                inner.captureAlone = cmd.words.isEmpty() && cmd.assignments.size() == 1 && cmd.redirects.isEmpty();
            }
        }
        m_out.push_back(std::move(cmd));
        return true;
    }

    // A word ending in backslash-newline has already advanced m_line, so its last line is the one
    // before.
    int lineOfEnd() const
    {
        // The line of the last consumed character.
        return (m_i > 0 && m_s[m_i - 1] == '\n') ? m_line - 1 : m_line;
    }

    // The '=' index after a valid name, otherwise -1: "x=1" gives 1, "1x=2" and "x+=1" give -1,
    // and a quoted name fails because raw bytes are tested.
    static qsizetype assignmentSplit(const QByteArray &raw)
    {
        if (raw.isEmpty() || !isNameStart(raw[0]))
            return -1;
        qsizetype k = 1;
        while (k < raw.size() && isNameChar(raw[k]))
            ++k;
        if (k < raw.size() && raw[k] == '=')
            return k;
        return -1;
    }

    // NAME=$(...), NAME="$(...)", NAME=`...`, NAME="`...`": the substitution
    // is the whole value.
    bool soleSubstitution(const WordInfo &wi, qsizetype eq) const
    {
        // For v="$(cmd)", from starts at the quote; stripping both quotes leaves from and to on
        // the substitution's own span.
        qsizetype from = wi.word.start + eq + 1;
        qsizetype to = wi.word.end;
        if (to - from >= 2 && m_s[from] == '"' && m_s[to - 1] == '"') {
            ++from;
            --to;
        }
        return wi.subStart == from && wi.subEnd == to;
    }

    // Digits followed by '<' or '>', as "2>"; "&>" counts only without digits.
    bool isRedirectStart() const
    {
        qsizetype k = 0;
        while (m_i + k < m_n && m_s[m_i + k] >= '0' && m_s[m_i + k] <= '9')
            ++k;
        const char c = peek(k);
        if (c == '<' || c == '>')
            return true;
        return k == 0 && c == '&' && peek(1) == '>';
    }

    TShellRedirect parseRedirect(char term, int depth)
    {
        TShellRedirect r;
        qsizetype k = m_i;
        while (k < m_n && m_s[k] >= '0' && m_s[k] <= '9')
            ++k;
        if (k > m_i)
            r.fd = QByteArray(m_s + m_i, k - m_i).left(9).toInt();
        while (m_i < k)
            get();
        // Longest operators first, so "<<<" is not read as "<<" and then "<".
        static const char *const ops[] = {"<<<", "<<-", "&>>", "<<", ">>", ">&", "<&", "<>", ">|", "&>", "<", ">"};
        for (const char *op : ops) {
            const qsizetype len = qsizetype(qstrlen(op));
            if (m_n - m_i >= len && QByteArray::fromRawData(m_s + m_i, len) == op) {
                r.op = op;
                for (qsizetype j = 0; j < len; ++j)
                    get();
                break;
            }
        }
        skipBlanks();
        // A redirect with nothing after it, as at a line's end, is kept with no target.
        if (atEnd() || endsWord(peek()))
            return r;
        WordInfo wi = parseWord(term, depth);
        r.target = wi.word;
        // The delimiter is the target's unquoted text, so <<'EOF' waits for the line EOF; "<<<"
        // opens no body.
        if (r.op == "<<" || r.op == "<<-")
            m_heredocs.append({wi.word.text.toUtf8(), r.op == "<<-"});
        return r;
    }

    WordInfo parseWord(char term, int depth)
    {
        WordInfo wi;
        wi.commandsFrom = qsizetype(m_out.size());
        TShellWord &w = wi.word;
        w.start = m_i;
        w.line = m_line;
        QByteArray text;
        while (!atEnd()) {
            const char c = peek();
            if (endsWord(c) || (term == '`' && c == '`'))
                break;
            // A backslash takes the next byte literally, backslash-newline vanishes, and a
            // backslash at the script's end is kept.
            if (c == '\\') {
                get();
                if (atEnd()) {
                    text += '\\';
                } else if (peek() == '\n') {
                    get();
                } else {
                    text += get();
                }
            } else if (c == '\'') {
                get();
                // Quoted bytes are taken as they are; an unclosed quote runs to the end.
                while (!atEnd() && peek() != '\'')
                    text += get();
                if (!atEnd())
                    get();
            } else if (c == '"') {
                get();
                parseDoubleQuoted(text, wi, depth);
            } else if (c == '$') {
                parseDollar(text, wi, depth, false);
            } else if (c == '`') {
                parseBackquote(text, wi, depth);
            } else {
                // an unquoted pattern may expand to several words, a leading tilde to a path
                if (c == '*' || c == '?') {
                    w.literal = false;
                    w.splits = true;
                } else if (c == '~' && m_i == w.start) {
                    w.literal = false;
                }
                text += get();
            }
        }
        w.end = m_i;
        // raw is the exact source; text has quotes and escapes removed but expansions kept as
        // written: "a b"'c' gives raw of 8 bytes and text a bc.
        w.raw = QByteArray(m_s + w.start, w.end - w.start);
        w.text = QString::fromUtf8(text);
        return wi;
    }

    void parseDoubleQuoted(QByteArray &text, WordInfo &wi, int depth)
    {
        while (!atEnd() && peek() != '"') {
            const char c = peek();
            if (c == '\\') {
                get();
                if (atEnd()) {
                    text += '\\';
                    break;
                }
                // Inside double quotes a backslash escapes only these bytes and the line break;
                // before any other byte it stays, so "\n" keeps both characters.
                const char e = peek();
                if (e == '\n') {
                    get();
                } else if (e == '$' || e == '`' || e == '"' || e == '\\') {
                    text += get();
                } else {
                    text += '\\';
                    text += get();
                }
            } else if (c == '$') {
                parseDollar(text, wi, depth, true);
            } else if (c == '`') {
                parseBackquote(text, wi, depth);
            } else {
                text += get();
            }
        }
        if (!atEnd())
            get();
    }

    // Only the first span is kept; the count lets soleSubstitution demand exactly one. Arithmetic
    // and ${...} are not counted.
    void noteSubstitution(WordInfo &wi, qsizetype from)
    {
        if (++wi.subCount == 1) {
            wi.subStart = from;
            wi.subEnd = m_i;
        }
    }

    void parseDollar(QByteArray &text, WordInfo &wi, int depth, bool quoted)
    {
        const qsizetype from = m_i;
        const char n1 = peek(1);
        // "$((" is skipped as text; commands inside are not scanned.
        if (n1 == '(' && peek(2) == '(') {
            get();
            get();
            skipBalancedInside('(', ')');
            wi.word.literal = false;
        } else if (n1 == '(') {
            get();
            get();
            // From the parseList depth 47 the next level is skipped as text, so commands are
            // recorded down to depth 47.
            if (depth + 1 >= MaxDepth) {
                skipBalancedInside('(', ')');
            } else {
                parseList(')', depth + 1);
                if (!atEnd())
                    get();
            }
            wi.word.literal = false;
            wi.word.splits = wi.word.splits || !quoted;
            noteSubstitution(wi, from);
        } else if (n1 == '{') {
            get();
            get();
            skipBalancedInside('{', '}');
            const QByteArray inner(m_s + from, m_i - from);
            wi.word.literal = false;
            // ${arr[@]} and ${@} split into words even inside double quotes.
            wi.word.splits = wi.word.splits || !quoted || inner.contains("[@]") || inner == "${@}";
        } else if (isNameStart(n1)) {
            get();
            while (!atEnd() && isNameChar(peek()))
                get();
            wi.word.literal = false;
            wi.word.splits = wi.word.splits || !quoted;
        } else if ((n1 >= '0' && n1 <= '9') || (n1 != '\0' && QByteArray("@*#?$!-").contains(n1))) {
            get();
            get();
            wi.word.literal = false;
            wi.word.splits = wi.word.splits || !quoted || n1 == '@';
        } else {
            // A "$" before anything else, or at the end, is kept as a plain byte.
            text += get(); // a lone "$" is itself
            return;
        }
        text += QByteArray(m_s + from, m_i - from);
    }

    void parseBackquote(QByteArray &text, WordInfo &wi, int depth)
    {
        const qsizetype from = m_i;
        get();
        // Past the depth limit the body is skipped, with backslash escapes honoured.
        if (depth + 1 >= MaxDepth) {
            while (!atEnd() && peek() != '`') {
                if (get() == '\\' && !atEnd())
                    get();
            }
        } else {
            parseList('`', depth + 1);
        }
        if (!atEnd())
            get();
        text += QByteArray(m_s + from, m_i - from);
        wi.word.literal = false;
        wi.word.splits = true;
        noteSubstitution(wi, from);
        // "`...`" inside double quotes is one word
        if (from > 0 && m_s[from - 1] == '"' && m_i < m_n && m_s[m_i] == '"')
            wi.word.splits = false;
    }

    // After the opening character: to its match.
    void skipBalancedInside(char open, char close)
    {
        // Skips escapes and double-quoted strings; single quotes are taken as quotes except inside
        // ${...}.
        int level = 1;
        while (!atEnd() && level > 0) {
            const char c = get();
            if (c == '\\') {
                if (!atEnd())
                    get();
            } else if (c == '\'' && close != '}') {
                while (!atEnd() && get() != '\'') {}
            } else if (c == '"') {
                while (!atEnd()) {
                    const char d = get();
                    if (d == '\\' && !atEnd())
                        get();
                    else if (d == '"')
                        break;
                }
            } else if (c == open) {
                ++level;
            } else if (c == close) {
                --level;
            }
        }
    }
};

} // namespace

// An explicit number wins; otherwise "<", "<<" and "<<<" give 0 and the other operators give 1, so
// "2>" is 2 and ">>" is 1.
int TShellRedirect::targetFd() const
{
    if (fd >= 0)
        return fd;
    return op.startsWith('<') ? 0 : 1;
}

namespace ShellScanner {

std::vector<TShellCommand> scan(const QByteArray &script)
{
    return Scanner(script).run();
}

// The whole text must be a name: "a1_" passes, while "1a" and an empty text fail.
bool isName(const QByteArray &text)
{
    if (text.isEmpty() || !isNameStart(text[0]))
        return false;
    for (char c : text) {
        if (!isNameChar(c))
            return false;
    }
    return true;
}

} // namespace ShellScanner
