// The dialog and whiptail calls of a script, as the shell would split them.
#include "ScriptCalls.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

// Marks how the shell would treat the word: '~' when it is not literal (it holds an expansion) and
// '*' after that when it may split. For example, the quoted "$tmp" prints as "$tmp~", and the
// unquoted ${W:-40} prints as "${W:-40}~*".
QString word(const TShellWord &w)
{
    QString s = w.text;
    if (!w.literal)
        s += QLatin1Char('~'); // holds an expansion
    if (w.splits)
        s += QLatin1Char('*'); // may become several words
    return s;
}

// The default "," separates sizes, extras and leftovers, while callers pass "/" for an option's
// arguments and an item's fields. An empty list gives an empty string, not nothing.
QString words(const QList<TShellWord> &list, const QString &sep = QStringLiteral(","))
{
    QStringList out;
    for (const TShellWord &w : list)
        out.append(word(w));
    return out.join(sep);
}

// One line per call: program, lines, box, where the answer goes, options,
// text, numbers, items, what stands for more items, leftover words, notes.
QString describe(const TScriptCall &c)
{
    QStringList parts;
    // The box prints as "-" when the call has no box option, so the field count stays the same in
    // every line.
    parts << c.program << QStringLiteral("%1-%2").arg(c.firstLine).arg(c.lastLine)
          << (c.box.isEmpty() ? QStringLiteral("-") : c.box);
    // Each answer kind gets its own token: tty, var:NAME, file:WORD or out. The file is printed
    // through word(), so a file name from an expansion shows its '~'.
    switch (c.answer) {
    case TScriptCall::Answer::Terminal: parts << QStringLiteral("tty"); break;
    case TScriptCall::Answer::Variable: parts << QStringLiteral("var:") + c.variable; break;
    case TScriptCall::Answer::File: parts << QStringLiteral("file:") + word(c.answerFile); break;
    case TScriptCall::Answer::Output: parts << QStringLiteral("out"); break;
    }
    QStringList opts;
    for (const TCallOption &o : c.options)
        opts << (o.args.isEmpty() ? o.name : o.name + QLatin1Char('=') + words(o.args, QStringLiteral("/")));
    // The bracket group is left out entirely when the call has no options.
    if (!opts.isEmpty())
        parts << QLatin1Char('[') + opts.join(QLatin1Char(' ')) + QLatin1Char(']');
    // The text is printed only when hasText is set. It appears unescaped inside single quotes, so
    // quotes it contains show as they are.
    if (c.hasText)
        parts << QLatin1Char('\'') + word(c.text) + QLatin1Char('\'');
    // Sizes are always added, even when there are none. For "/usr/bin/dialog --clear", this empty
    // part is what puts two spaces before "!no box option".
    parts << words(c.sizes);
    // Extras carry a '+' prefix, for example the inputbox default "bob" as "+bob" or the gauge's
    // starting percent as "+0".
    if (!c.extras.isEmpty())
        parts << QStringLiteral("+") + words(c.extras);
    // The braces appear whenever the box takes items (itemArity > 0), even with no fixed items.
    // That is why a menu fed only by $(ls ...) still shows "{}", while a msgbox shows no braces at
    // all.
    if (!c.items.isEmpty() || c.itemArity > 0) {
        QStringList items;
        for (const QList<TShellWord> &item : c.items)
            items << words(item, QStringLiteral("/"));
        parts << QLatin1Char('{') + items.join(QLatin1Char(' ')) + QLatin1Char('}');
    }
    // itemsFrom.raw holds bytes, so it is decoded as UTF-8 and printed as written in the script.
    if (!c.itemsFrom.raw.isEmpty())
        parts << QStringLiteral("from:") + QString::fromUtf8(c.itemsFrom.raw);
    // Leftover words that the call could not place get the "rest:" prefix.
    if (!c.rest.isEmpty())
        parts << QStringLiteral("rest:") + words(c.rest);
    if (c.pipedIn)
        parts << QStringLiteral("piped");
    for (const QString &n : c.notes)
        parts << QLatin1Char('!') + n;
    return parts.join(QLatin1Char(' '));
}

// Describes each call in the order find returns them, so every expected list follows that order.
QStringList describeAll(const QByteArray &script)
{
    QStringList out;
    for (const TScriptCall &c : ScriptCalls::find(script))
        out << describe(c);
    return out;
}

} // namespace

// QtTest runs each slot once per row of the table filled by the slot with the same name plus
// _data.
class TestScriptCalls : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void calls_data();
    void calls();
    void replacedSpan_data();
    void replacedSpan();
    void binaryAndBrokenText_data();
    void binaryAndBrokenText();
    void corpus_data();
    void corpus();
    void largeScript();
    void deepNesting();
};

void TestScriptCalls::calls_data()
{
    // Each expected entry is one describe() line per call found in the script.
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("message box, both quotes")
        << QByteArray("dialog --title \"Hi there\" --msgbox 'Hello world' 8 40\n")
        << QStringList{"dialog 1-1 --msgbox tty [--title=Hi there] 'Hello world' 8,40"};
    QTest::newRow("continuation lines, capture with the swap idiom")
        << QByteArray("#!/bin/sh\n"
                      "CHOICE=$(whiptail --title \"Main\" \\\n"
                      "   --menu \"Pick one\" 15 60 2 \\\n"
                      "   \"1\" \"First\" \\\n"
                      "   \"2\" \"Second\" 3>&1 1>&2 2>&3)\n"
                      "echo \"$CHOICE\"\n")
        << QStringList{"whiptail 2-5 --menu var:CHOICE [--title=Main] 'Pick one' 15,60,2 {1/First 2/Second}"};
    // Backquotes count as a capture, like $( ). The inputbox's third argument "bob" is not a size,
    // so it lands in the extras as +bob.
    QTest::newRow("backquote capture with --stdout")
        << QByteArray("name=`dialog --stdout --inputbox \"Your name\" 8 40 \"bob\"`\n")
        << QStringList{"dialog 1-1 --inputbox var:name [--stdout] 'Your name' 8,40 +bob"};
    // The quoted "$tmp" stays one word, so it has '~' but no '*'. Each checklist item is a triple
    // of tag, text and state.
    QTest::newRow("answer to a file")
        << QByteArray("tmp=$(mktemp)\ndialog --checklist \"Parts\" 12 40 3 a Alpha on b Beta off 2>\"$tmp\"\n")
        << QStringList{"dialog 2-2 --checklist file:$tmp~ 'Parts' 12,40,3 {a/Alpha/on b/Beta/off}"};
    // Redirections apply left to right: 2>&1 first points stderr at the capture, then >/dev/tty
    // moves only stdout. That leaves the answer in var:ans.
    QTest::newRow("stderr into the capture, screen to the terminal")
        << QByteArray("ans=$(dialog --yesno \"Go?\" 7 30 2>&1 >/dev/tty)\n")
        << QStringList{"dialog 1-1 --yesno var:ans 'Go?' 7,30"};
    // With --output-fd 1 inside a capture, the answer reaches the variable without any swap idiom.
    QTest::newRow("output-fd 1 captured")
        << QByteArray("v=$(dialog --output-fd 1 --radiolist R 10 30 2 x X ON y Y OFF)\n")
        << QStringList{"dialog 1-1 --radiolist var:v [--output-fd=1] 'R' 10,30,2 {x/X/ON y/Y/OFF}"};
    // The answer's file comes from the redirection of the descriptor named by --output-fd, here
    // 3>/tmp/answer.
    QTest::newRow("output-fd 3 to a file")
        << QByteArray("dialog --output-fd 3 --inputbox I 8 30 3>/tmp/answer\n")
        << QStringList{"dialog 1-1 --inputbox file:/tmp/answer [--output-fd=3] 'I' 8,30"};
    // Output that goes through --stdout into a pipe, not a capture, is reported as "out".
    QTest::newRow("uncaptured --stdout goes to the output")
        << QByteArray("dialog --stdout --msgbox m 5 20 | tee log\n")
        << QStringList{"dialog 1-1 --msgbox out [--stdout] 'm' 5,20"};
    QTest::newRow("calls in if, while and and-or lists")
        << QByteArray("if dialog --yesno \"Sure?\" 7 30; then\n"
                      "  while ! dialog --infobox wait 3 20; do :; done\n"
                      "fi\n"
                      "dialog --msgbox a 5 20 && dialog --msgbox b 5 20 || exit 1\n")
        << QStringList{"dialog 1-1 --yesno tty 'Sure?' 7,30", "dialog 2-2 --infobox tty 'wait' 3,20",
                       "dialog 4-4 --msgbox tty 'a' 5,20", "dialog 4-4 --msgbox tty 'b' 5,20"};
    QTest::newRow("capture in an if, and local")
        << QByteArray("f() {\n  local c=$(whiptail --menu M 10 30 1 t T 3>&1 1>&2 2>&3)\n}\n"
                      "if r=\"$(dialog --stdout --inputbox N 8 30)\"; then echo \"$r\"; fi\n")
        << QStringList{"whiptail 2-2 --menu var:c 'M' 10,30,1 {t/T}",
                       "dialog 4-4 --inputbox var:r [--stdout] 'N' 8,30"};
    QTest::newRow("comments, quoted and here-document mentions are no calls")
        << QByteArray("# dialog --msgbox x 5 5\n"
                      "echo \"dialog --msgbox y 5 5\" # dialog --msgbox z 5 5\n"
                      "cat <<EOF\n"
                      "it's dialog --msgbox q 5 5\n"
                      "EOF\n"
                      "cat <<-'END'\n"
                      "\tdon't\n"
                      "\tEND\n"
                      "dialog --msgbox real 5 20\n")
        << QStringList{"dialog 9-9 --msgbox tty 'real' 5,20"};
    // The size ${W:-40} is unquoted, so it is marked '~*': it may split into several words.
    QTest::newRow("a text from a variable")
        << QByteArray("dialog --title \"$T\" --msgbox \"$MSG\" 8 ${W:-40}\n")
        << QStringList{"dialog 1-1 --msgbox tty [--title=$T~] '$MSG~' 8,${W:-40}~*"};
    // The fixed pair "fixed Fixed" is parsed. The array expansion stays raw in from:, also appears
    // in rest:, and adds a note.
    QTest::newRow("items from an array")
        << QByteArray("choice=$(dialog --menu Pick 15 40 4 fixed Fixed \"${items[@]}\" 3>&1 1>&2 2>&3)\n")
        << QStringList{"dialog 1-1 --menu var:choice 'Pick' 15,40,4 {fixed/Fixed} from:\"${items[@]}\" rest:${items[@]}~* "
                       "!items come from \"${items[@]}\"; kept as written"};
    // When every item comes from a command, there are no fixed items, so the line shows "{}"
    // followed by the command as written.
    QTest::newRow("items from a command")
        << QByteArray("dialog --menu Files 20 50 10 $(ls | sed 's/.*/& x/') 2>/tmp/f\n")
        << QStringList{"dialog 1-1 --menu file:/tmp/f 'Files' 20,50,10 {} from:$(ls | sed 's/.*/& x/') rest:$(ls | sed 's/.*/& x/')~* "
                       "!items come from $(ls | sed 's/.*/& x/'); kept as written"};
    QTest::newRow("check list with separate output and an unknown flag")
        << QByteArray("dialog --separate-output --no-collapse --begin 2 4 --checklist \"Choose\" 12 40 2 \\\n"
                      "  ssh \"Secure shell\" ON \\\n"
                      "  ftp 'File transfer' off 2>choices.txt\n")
        << QStringList{"dialog 1-3 --checklist file:choices.txt [--separate-output --no-collapse --begin=2/4] "
                       "'Choose' 12,40,2 {ssh/Secure shell/ON ftp/File transfer/off}"};
    // A call at the end of a pipeline is marked piped. The gauge's starting percent 0 is an extra.
    QTest::newRow("gauge fed by a loop")
        << QByteArray("for i in 10 50 100; do echo $i; sleep 1; done | dialog --gauge \"Copying\" 6 50 0\n")
        << QStringList{"dialog 1-1 --gauge tty 'Copying' 6,50 +0 piped"};
    QTest::newRow("gauge fed by a group")
        << QByteArray("{\n echo 10\n echo 90\n} |\n whiptail --gauge Wait 6 40 0\n")
        << QStringList{"whiptail 5-5 --gauge tty 'Wait' 6,40 +0 piped"};
    // ${DIALOG=dialog} and W=whiptail name the program for the later calls. $OTHER was never set
    // to a known program, so its call is not reported.
    QTest::newRow("the program through a variable")
        << QByteArray(": ${DIALOG=dialog}\nW=whiptail\n$DIALOG --msgbox one 5 20\n\"$W\" --msgbox two 5 20\n"
                      "$OTHER --msgbox three 5 20\n")
        << QStringList{"dialog 3-3 --msgbox tty 'one' 5,20", "whiptail 4-4 --msgbox tty 'two' 5,20"};
    // A path is reduced to the program name. With no box option, the line gets "-", empty sizes
    // and a note.
    QTest::newRow("a path and no box")
        << QByteArray("/usr/bin/dialog --clear\n")
        << QStringList{"dialog 1-1 - tty [--clear]  !no box option"};
    // With --noitem, each item is one word, so {a b} has no '/'. The swap idiom is not inside a
    // capture, so the answer stays tty.
    QTest::newRow("no item text with --noitem")
        << QByteArray("whiptail --noitem --menu M 10 30 2 a b 3>&1 1>&2 2>&3\n")
        << QStringList{"whiptail 1-1 --menu tty [--noitem] 'M' 10,30,2 {a b}"};
    // "--" ends the options, so the next word is taken as the text even though it starts with a
    // dash.
    QTest::newRow("a text that starts with a dash")
        << QByteArray("whiptail --msgbox -- \"-x is set\" 8 30\n")
        << QStringList{"whiptail 1-1 --msgbox tty '-x is set' 8,30"};
    // Inside double quotes, a backslash is dropped before " and $ but kept before n. So the text
    // shows $HOME literally and still holds the two characters \n.
    QTest::newRow("escapes inside double quotes")
        << QByteArray("dialog --msgbox \"Say \\\"hi\\\" \\$HOME\\n\" 5 20\n")
        << QStringList{"dialog 1-1 --msgbox tty 'Say \"hi\" $HOME\\n' 5,20"};
    // A call after a case pattern is found on its branch's line, including after the "2|3)"
    // alternative.
    QTest::newRow("case branches")
        << QByteArray("case $c in\n 1) dialog --msgbox one 5 20 ;;\n 2|3) dialog --msgbox two 5 20;;\nesac\n")
        << QStringList{"dialog 2-2 --msgbox tty 'one' 5,20", "dialog 3-3 --msgbox tty 'two' 5,20"};
    // A script without calls gives an empty list, and so does empty input.
    QTest::newRow("no call at all") << QByteArray("#!/bin/sh\necho hello\n") << QStringList{};
    QTest::newRow("empty") << QByteArray() << QStringList{};
}

void TestScriptCalls::calls()
{
    QFETCH(QByteArray, script);
    QFETCH(QStringList, expected);
    QCOMPARE(describeAll(script), expected);
}

// stmtStart and stmtEnd give the byte range of the statement that holds the call, and the two line
// fields give its first and last line.
void TestScriptCalls::replacedSpan_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QByteArray>("span");
    QTest::addColumn<int>("firstLine");
    QTest::addColumn<int>("lastLine");

    QTest::newRow("the whole capture")
        << QByteArray("x=1\nchoice=$(dialog --menu M 10 30 1 \\\n a A 3>&1 1>&2 2>&3); echo $?\n")
        << QByteArray("choice=$(dialog --menu M 10 30 1 \\\n a A 3>&1 1>&2 2>&3)") << 2 << 3;
    // A "local" in front means the capture is not a statement of its own, so the span shrinks to
    // the call inside $( ).
    QTest::newRow("the call when the capture is not alone")
        << QByteArray("local c=$(dialog --stdout --inputbox I 8 30)\n")
        << QByteArray("dialog --stdout --inputbox I 8 30") << 1 << 1;
    // A span without a capture starts after the indentation and keeps the call's redirection. It
    // ends before "&&".
    QTest::newRow("the call with its redirections")
        << QByteArray("  dialog --yesno Q 7 30 2>/dev/null && echo yes\n")
        << QByteArray("dialog --yesno Q 7 30 2>/dev/null") << 1 << 1;
}

void TestScriptCalls::replacedSpan()
{
    QFETCH(QByteArray, script);
    QFETCH(QByteArray, span);
    QFETCH(int, firstLine);
    QFETCH(int, lastLine);
    const std::vector<TScriptCall> calls = ScriptCalls::find(script);
    // Each row holds exactly one call, so front() is the call being checked.
    QCOMPARE(calls.size(), size_t(1));
    const TScriptCall &c = calls.front();
    // stmtEnd is exclusive, which is why the length is stmtEnd - stmtStart.
    QCOMPARE(script.mid(c.stmtStart, c.stmtEnd - c.stmtStart), span);
    QCOMPARE(c.stmtFirstLine, firstLine);
    QCOMPARE(c.stmtLastLine, lastLine);
}

void TestScriptCalls::binaryAndBrokenText_data()
{
    QTest::addColumn<QByteArray>("script");
    // A count of -1 skips the count check. The row then only has to keep the bounds checked below.
    QTest::addColumn<int>("calls");

    QByteArray binary(65536, '\0');
    // A fixed seed gives the same 64 KiB of bytes on every run, so a failure can be repeated.
    QRandomGenerator gen(28);
    for (char &c : binary)
        c = char(gen.bounded(256));
    QTest::newRow("random bytes") << binary << -1;
    // The quote runs to the end of the input, yet the call before it is still reported.
    QTest::newRow("unterminated double quote") << QByteArray("dialog --msgbox \"oops 5 20\necho x\n") << 1;
    QTest::newRow("unterminated single quote") << QByteArray("dialog --msgbox 'oops 5 20\n") << 1;
    QTest::newRow("unterminated substitution") << QByteArray("a=$(dialog --msgbox x 5 20\n") << 1;
    // A here-document without its end marker takes the rest of the input, so the dialog line
    // inside is not a call.
    QTest::newRow("unterminated here-document") << QByteArray("cat <<EOF\ndialog --msgbox x 5 5\n") << 0;
    QTest::newRow("stray closers") << QByteArray(") ` } ))\ndialog --msgbox x 5 20\n") << 1;
    // The input ends in a backslash and has no final newline.
    QTest::newRow("trailing backslash") << QByteArray("dialog --msgbox x 5 20 \\") << 1;
}

void TestScriptCalls::binaryAndBrokenText()
{
    QFETCH(QByteArray, script);
    QFETCH(int, calls);
    const std::vector<TScriptCall> found = ScriptCalls::find(script);
    if (calls >= 0)
        QCOMPARE(int(found.size()), calls);
    // Whatever was found must have lines counted from 1 and byte offsets inside the script.
    for (const TScriptCall &c : found) {
        QVERIFY(c.firstLine >= 1);
        QVERIFY(c.lastLine >= c.firstLine);
        QVERIFY(c.start <= c.end && c.end <= script.size());
    }
}

void TestScriptCalls::corpus_data()
{
    // Each file's calls print in a short form: program, lines, box, answer, item count, then piped
    // and notes.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("expected");

    // program, lines, box, answer, items, notes
    QTest::newRow("main menu loop") << "mainmenu.sh"
        << QStringList{"dialog 4-10 --menu var:choice 4", "dialog 17-17 --msgbox tty 0",
                       "dialog 18-18 --msgbox tty 0", "dialog 19-19 --msgbox tty 0"};
    // The wizard's three inputboxes each span two lines and capture into a different variable.
    QTest::newRow("wizard") << "wizard.sh"
        << QStringList{"dialog 11-12 --inputbox var:name 0", "dialog 15-16 --inputbox var:host 0",
                       "dialog 19-20 --inputbox var:port 0"};
    QTest::newRow("check list") << "packages.sh"
        << QStringList{"dialog 5-10 --checklist file:$answers~ 4"};
    QTest::newRow("whiptail configuration") << "netconfig.sh"
        << QStringList{"whiptail 6-10 --menu var:OPTION 4", "whiptail 15-15 --inputbox var:NEW 0",
                       "whiptail 19-21 --radiolist var:MODE 2", "whiptail 25-25 --msgbox tty 0",
                       "whiptail 28-28 --yesno tty 0"};
    // Only the first gauge call is fed by a pipe.
    QTest::newRow("gauge") << "gauge.sh"
        << QStringList{"dialog 6-6 --gauge tty 0 piped", "dialog 7-7 --msgbox tty 0"};
    // $ITEMS supplies the menu's items, so none are fixed and the note keeps it as written.
    QTest::newRow("quotes") << "quotes.sh"
        << QStringList{"dialog 6-11 --msgbox tty 0", "dialog 13-13 --menu var:colour 0 !items come from $ITEMS; kept as written"};
}

void TestScriptCalls::corpus()
{
    QFETCH(QString, file);
    QFETCH(QStringList, expected);
    // KORVALEN_TEST_DATA is a build-time string literal joined with "/import/". A file that cannot
    // be opened fails the row.
    QFile f(QStringLiteral(KORVALEN_TEST_DATA "/import/") + file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QStringList found;
    for (const TScriptCall &c : ScriptCalls::find(f.readAll())) {
        // Only Variable and File are told apart here, so both Terminal and Output print as tty.
        QString answer = QStringLiteral("tty");
        if (c.answer == TScriptCall::Answer::Variable)
            answer = QStringLiteral("var:") + c.variable;
        else if (c.answer == TScriptCall::Answer::File)
            answer = QStringLiteral("file:") + word(c.answerFile);
        // The box is printed as it stands, so unlike describe() an empty box leaves an empty field
        // rather than "-".
        QStringList parts{c.program, QStringLiteral("%1-%2").arg(c.firstLine).arg(c.lastLine), c.box, answer,
                          QString::number(c.items.size())};
        if (c.pipedIn)
            parts << QStringLiteral("piped");
        for (const QString &n : c.notes)
            parts << QLatin1Char('!') + n;
        found << parts.join(QLatin1Char(' '));
    }
    QCOMPARE(found, expected);
}

// Ten megabytes of a real script's shape: every call found, every line
// counted (the speed is measured by the import benchmark).
void TestScriptCalls::largeScript()
{
    // Each block is five lines, with one call that starts on the block's second line and continues
    // onto the third. The backquotes in the case and the apostrophe in "it's" after # must not
    // open a substitution or a quote that would swallow the following blocks.
    const QByteArray block = "while true; do\n"
                             "  c=$(dialog --menu \"Main\" 15 40 2 \\\n"
                             "     1 'One' 2 \"Two\" 3>&1 1>&2 2>&3) || break\n"
                             "  case $c in 1) echo one;; 2) echo `date`;; esac\n"
                             "done # it's here\n";
    QByteArray script;
    // Integer division rounds down, so the extra block takes the script past 10 MiB.
    const int blocks = int(10 * 1024 * 1024 / block.size()) + 1;
    script.reserve(qsizetype(blocks) * block.size());
    for (int i = 0; i < blocks; ++i)
        script += block;
    const std::vector<TScriptCall> calls = ScriptCalls::find(script);
    QCOMPARE(int(calls.size()), blocks);
    QCOMPARE(calls.back().firstLine, (blocks - 1) * 5 + 2);
    // The menu's items are the two pairs 1/One and 2/Two.
    QCOMPARE(calls.back().items.size(), 2);
}

// Substitutions nested far beyond any script neither overflow the stack nor
// lose the call after them.
void TestScriptCalls::deepNesting()
{
    QByteArray script;
    for (int i = 0; i < 200000; ++i)
        script += "$(";
    script += "x";
    for (int i = 0; i < 200000; ++i)
        script += ")";
    script += "\ndialog --msgbox after 5 20\n";
    const std::vector<TScriptCall> calls = ScriptCalls::find(script);
    QCOMPARE(int(calls.size()), 1);
    // The call's line must still be 2, so the newline after the nesting has to be counted.
    QCOMPARE(calls.front().firstLine, 2);
}

QTEST_GUILESS_MAIN(TestScriptCalls)
#include "tst_scriptcalls.moc"
