/*
 * Drives the terminal session directly with scripts run by dash, bash or sh and with the dialog
 * program. The tests check how printed escapes and characters land in screen cells, which bytes
 * each named key sends, the alternate screen, resizing, exit statuses, ending silent or stubborn
 * children, and memory use under a flood of output. Each test writes its script to t.sh in one
 * temporary folder through startScript() and types with type(). It then waits for text, for quiet
 * or for the end before it looks at the screen or at out.txt, which the scripts write and
 * outFile() reads back.
 */
#include "PtyProcess.h"
#include "TerminalKeys.h"
#include "TerminalScreen.h"
#include "TerminalSession.h"
#include "TestFiles.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/wait.h>

namespace {

// The resident memory of this process in kB.
long residentKb()
{
    // VmRSS in the Linux proc status file is the resident set size in kB; -1 is returned when the
    // file or the line is missing.
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

} // namespace

// The terminal engine with real shells and the real dialog: what the child
// prints lands in the cells, key presses reach it as a terminal's bytes.
class TstTerminal : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // Writes the script and starts shell on it in a terminal of the size given.
    bool startScript(TTerminalSession &session, const QString &shell, const QByteArray &script)
    {
        // Every test reuses the one script file, so each start overwrites it.
        if (!TestFiles::writeFile(m_dir.filePath(QStringLiteral("t.sh")), script))
            return false;
        // Removed first, so an out.txt left by an earlier row cannot pass this row's check.
        QFile::remove(m_dir.filePath(QStringLiteral("out.txt")));
        // The shell gets the relative name t.sh and runs in the folder that holds it.
        return session.start(shell, {QStringLiteral("t.sh")}, m_dir.path());
    }

    void type(TTerminalSession &session, const QString &keys)
    {
        QList<TerminalKeys::TStroke> strokes;
        QString error;
        // A failed parse fails the test with the parser's message; the strokes then go to the
        // screen object one at a time.
        QVERIFY2(TerminalKeys::parse(keys, &strokes, &error), qPrintable(error));
        for (const auto &s : strokes)
            TerminalKeys::type(*session.screen(), s);
    }

    QByteArray outFile() const { return TestFiles::readFile(m_dir.filePath(QStringLiteral("out.txt"))); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
    }

    void coloursAndAttributes_data()
    {
        QTest::addColumn<QString>("shell");
        QTest::newRow("dash") << QStringLiteral("dash");
        QTest::newRow("bash") << QStringLiteral("bash");
    }
    void coloursAndAttributes()
    {
        QFETCH(QString, shell);
        // Forty columns by five rows, enough for the script's three lines without scrolling.
        TTerminalSession session(40, 5);
        QVERIFY(startScript(session, shell,
                            "printf '\\033[1;31mRED\\033[0m \\033[4;44;33mYB\\033[0m "
                            "\\033[5;7mRV\\033[0m\\n'\n"
                            "printf '\\033[38;2;10;20;30mrgb\\033[0m \\303\\251\\346\\274\\242x\\n'\n"
                            "printf 'TERM=%s\\n' \"$TERM\"\n"));
        QVERIFY(session.waitForFinished(10000));
        QCOMPARE(session.exitStatus(), 0);
        const TTerminalScreen &s = *session.screen();
        QCOMPARE(s.rowText(0).trimmed(), QStringLiteral("RED YB RV"));
        // R is at column 0, the space after RED at 3, Y at 4 and RV's R at 7.
        const TTerminalCell r = s.cell(0, 0);
        QCOMPARE(r.text, QStringLiteral("R"));
        // Palette colours keep their index and the matching RGB from ansiColor().
        QCOMPARE(r.foregroundIndex, 1);
        QCOMPARE(r.foreground, TTerminalScreen::ansiColor(1));
        QVERIFY(r.bold && !r.underline && !r.blink && !r.reverse);
        QVERIFY(r.defaultBackground);
        const TTerminalCell space = s.cell(0, 3);
        QVERIFY(space.defaultForeground && !space.bold);
        const TTerminalCell y = s.cell(0, 4);
        QCOMPARE(y.foregroundIndex, 3);
        QCOMPARE(y.backgroundIndex, 4);
        QCOMPARE(y.background, TTerminalScreen::ansiColor(4));
        QVERIFY(y.underline && !y.bold);
        const TTerminalCell rv = s.cell(0, 7);
        QVERIFY(rv.blink && rv.reverse);
        // A 24-bit colour has no index (-1); the values 10, 20 and 30 pack into 0x0A141E.
        const TTerminalCell rgb = s.cell(1, 0);
        QCOMPARE(rgb.foregroundIndex, -1);
        QCOMPARE(rgb.foreground, quint32(0x0A141E));
        // é is one cell; 漢 fills two, the second empty.
        QCOMPARE(s.cell(1, 4).text, QStringLiteral("é"));
        QCOMPARE(s.cell(1, 5).text, QStringLiteral("漢"));
        QCOMPARE(s.cell(1, 5).width, 2);
        QCOMPARE(s.cell(1, 6).width, 0);
        QCOMPARE(s.cell(1, 7).text, QStringLiteral("x"));
        QCOMPARE(s.rowText(1).trimmed(), QStringLiteral("rgb é漢x"));
        // The session sets TERM for the child.
        QCOMPARE(s.rowText(2).trimmed(), QStringLiteral("TERM=xterm-256color"));
        // The snapshot re-encodes each run from a full reset: 0, then bold 1, red 31 and the
        // default background 49.
        QVERIFY(s.ansiSnapshot().contains(QStringLiteral("\x1b[0;1;31;49mRED")));
    }

    void readsTypedLine_data()
    {
        // Uses the same two shells as coloursAndAttributes.
        coloursAndAttributes_data();
    }
    void readsTypedLine()
    {
        QFETCH(QString, shell);
        TTerminalSession session(40, 5);
        QVERIFY(startScript(session, shell,
                            "printf 'Name: '\nread NAME\nprintf 'Hi %s\\n' \"$NAME\"\nexit 4\n"));
        // Waits for the prompt so that no key is typed before read starts.
        QVERIFY(session.waitForText(QStringLiteral("Name:"), 10000));
        // BS erases the e just typed and the next e puts it back, so NAME is alice and the line
        // shows no trace of the erase.
        type(session, QStringLiteral("alice<BS>e<Enter>"));
        QVERIFY(session.waitForFinished(10000));
        QCOMPARE(session.exitStatus(), 4);
        QCOMPARE(session.screen()->rowText(0).trimmed(), QStringLiteral("Name: alice"));
        QCOMPARE(session.screen()->rowText(1).trimmed(), QStringLiteral("Hi alice"));
        // After "Hi alice" and its newline, the cursor is on row 2.
        QCOMPARE(session.screen()->cursorRow(), 2);
    }

    void realDialog_data()
    {
        QTest::addColumn<QString>("shell");
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QString>("shown"); // on the screen before any key
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QByteArray>("result");
        for (const char *shell : {"dash", "bash"}) {
            const QString s = QLatin1String(shell);
            // Two Downs move from Alpha to Gamma, whose tag c is printed; two Escapes give 255 and
            // no tag.
            QTest::addRow("%s menu", shell)
                << s << QByteArray("dialog --menu 'Pick one' 12 40 4 a Alpha b Beta c Gamma") << "Gamma"
                << "<Down><Down><Enter>" << QByteArray("0 c");
            QTest::addRow("%s menu, escape", shell)
                << s << QByteArray("dialog --menu 'Pick one' 12 40 4 a Alpha b Beta") << "Beta" << "<Esc><Esc>"
                << QByteArray("255 ");
            // Only Beta starts ticked; Space ticks Alpha, and two Downs and a Space tick Gamma, so
            // all three tags come back.
            QTest::addRow("%s check list", shell)
                << s << QByteArray("dialog --checklist 'Tick' 12 40 4 a Alpha off b Beta on c Gamma off")
                << "Gamma" << "<Space><Down><Down><Space><Enter>" << QByteArray("0 a b c");
            // Tab moves to No, which exits 1.
            QTest::addRow("%s yes/no, no", shell)
                << s << QByteArray("dialog --yesno 'Go on?' 7 30") << "Go on?" << "<Tab><Enter>" << QByteArray("1 ");
            QTest::addRow("%s yes/no, yes", shell)
                << s << QByteArray("dialog --yesno 'Go on?' 7 30") << "Go on?" << "<Enter>" << QByteArray("0 ");
        }
    }
    void realDialog()
    {
        QFETCH(QString, shell);
        QFETCH(QByteArray, command);
        QFETCH(QString, shown);
        QFETCH(QString, keys);
        QFETCH(QByteArray, result);
        TTerminalSession session(80, 24);
        // dialog writes the chosen tag to stderr, which goes to a temporary file; the script then
        // writes the exit code and that text to out.txt, e.g. "0 c".
        QVERIFY(startScript(session, shell,
                            "f=`mktemp`\n" + command + " 2> \"$f\"\nrc=$?\n"
                                "printf '%s %s' \"$rc\" \"`cat \"$f\"`\" > out.txt\nrm -f \"$f\"\n"));
        // Waits until the last item or the question is drawn; on timeout the failure prints the
        // screen's text.
        QVERIFY2(session.waitForText(shown, 10000), qPrintable(session.screen()->textSnapshot().join('\n')));
        // dialog draws its box in line-drawing characters.
        const QString all = session.screen()->textSnapshot().join(QLatin1Char('\n'));
        QVERIFY2(all.contains(QChar(0x2500)) || all.contains(QChar(0x2502)), qPrintable(all));
        // A further 150 ms of quiet lets dialog finish drawing and start reading before keys are
        // typed.
        QVERIFY(session.waitForQuiet(150, 5000));
        type(session, keys);
        QVERIFY(session.waitForFinished(10000));
        // The shell's status is that of its last command, rm; dialog's own code is in out.txt.
        QCOMPARE(session.exitStatus(), 0);
        QCOMPARE(outFile(), result);
    }

    // A full-screen program draws on the alternate screen; the shell's
    // screen comes back when it leaves.
    void alternateScreen()
    {
        TTerminalSession session(40, 6);
        // read x keeps the alternate screen up until Enter; after rmcup the primary screen returns
        // and back prints on row 1.
        QVERIFY(startScript(session, QStringLiteral("sh"),
                            "printf 'primary\\n'\ntput smcup\nprintf ALT\nread x\ntput rmcup\nprintf back\n"));
        QVERIFY(session.waitForText(QStringLiteral("ALT"), 10000));
        QVERIFY(session.screen()->altScreen());
        QVERIFY(!session.screen()->textSnapshot().join('\n').contains(QStringLiteral("primary")));
        type(session, QStringLiteral("<Enter>"));
        QVERIFY(session.waitForFinished(10000));
        QVERIFY(!session.screen()->altScreen());
        QCOMPARE(session.screen()->rowText(0).trimmed(), QStringLiteral("primary"));
        QCOMPARE(session.screen()->rowText(1).trimmed(), QStringLiteral("back"));
    }

    // What a terminal sends for each key (cursor keys in normal mode).
    void keyBytes_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("text") << "aZ é" << QByteArray("aZ \xc3\xa9");
        // Enter sends CR, not LF.
        QTest::newRow("Enter") << "<Enter>" << QByteArray("\r");
        QTest::newRow("Tab") << "<Tab>" << QByteArray("\t");
        QTest::newRow("Shift-Tab") << "<S-Tab>" << QByteArray("\x1b[Z");
        QTest::newRow("Backspace") << "<BS>" << QByteArray("\x7f");
        QTest::newRow("Escape") << "<Esc>" << QByteArray("\x1b");
        // <lt> names a literal <.
        QTest::newRow("Space, lt") << "<Space><lt>" << QByteArray(" <");
        QTest::newRow("arrows") << "<Up><Down><Right><Left>" << QByteArray("\x1b[A\x1b[B\x1b[C\x1b[D");
        QTest::newRow("Home, End") << "<Home><End>" << QByteArray("\x1b[H\x1b[F");
        QTest::newRow("Insert, Delete") << "<Insert><Delete>" << QByteArray("\x1b[2~\x1b[3~");
        QTest::newRow("PageUp, PageDown") << "<PageUp><PageDown>" << QByteArray("\x1b[5~\x1b[6~");
        QTest::newRow("F1-F4") << "<F1><F2><F3><F4>" << QByteArray("\x1bOP\x1bOQ\x1bOR\x1bOS");
        QTest::newRow("F5-F12") << "<F5><F6><F7><F8><F9><F10><F11><F12>"
                                << QByteArray("\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~");
        // A Ctrl letter sends its place in the alphabet: c is 3, a is 1 and d is 4.
        QTest::newRow("Ctrl") << "<C-c><C-a><C-d>" << QByteArray("\x03\x01\x04");
        // Alt sends Escape before the key.
        QTest::newRow("Alt") << "<M-x>" << QByteArray("\x1bx");
        // Modifier 5 marks Ctrl in xterm's cursor sequences.
        QTest::newRow("Ctrl arrow") << "<C-Right>" << QByteArray("\x1b[1;5C");
    }
    void keyBytes()
    {
        QFETCH(QString, keys);
        QFETCH(QByteArray, bytes);
        TTerminalSession session(40, 5);
        // Raw mode: the line discipline must not turn CR into LF or ^C into a signal.
        QVERIFY(startScript(session, QStringLiteral("sh"),
                            "stty raw -echo\nprintf READY\nhead -c " + QByteArray::number(bytes.size())
                                + " > out.txt\nstty sane\n"));
        // READY is printed only after stty raw, so the keys arrive in raw mode; head -c then reads
        // exactly the expected byte count and the script ends, e.g. five bytes for "aZ é", where é
        // takes two.
        QVERIFY(session.waitForText(QStringLiteral("READY"), 10000));
        type(session, keys);
        QVERIFY(session.waitForFinished(10000));
        // An extra or altered byte fails this comparison; a missing one leaves head waiting, and
        // the wait above fails.
        QCOMPARE(outFile(), bytes);
    }

    void unknownKeyIsRefused()
    {
        QList<TerminalKeys::TStroke> strokes;
        QString error;
        QVERIFY(!TerminalKeys::parse(QStringLiteral("a<Nope>"), &strokes, &error));
        QVERIFY(error.contains(QStringLiteral("<Nope>")));
        // An angle bracket that closes no name is typed as it stands.
        QVERIFY(TerminalKeys::parse(QStringLiteral("a < b<>"), &strokes, &error));
        // "a < b<>" gives a, space, <, space, b, < and >, seven strokes.
        QCOMPARE(strokes.size(), 7);
    }

    void resizeReachesChild()
    {
        TTerminalSession session(50, 10);
        // The shell prints COLUMNS and LINES, then stty size prints rows before columns, hence "50
        // 10|10 50".
        QVERIFY(startScript(session, QStringLiteral("sh"),
                            "printf '%s %s|' \"$COLUMNS\" \"$LINES\"\nstty size\nread x\nstty size\n"));
        QVERIFY(session.waitForText(QStringLiteral("50 10|10 50"), 10000));
        // The screen takes the new size at once; the second stty size, run after Enter, prints "30
        // 100".
        session.resize(100, 30);
        QCOMPARE(session.screen()->columns(), 100);
        QCOMPARE(session.screen()->rows(), 30);
        type(session, QStringLiteral("<Enter>"));
        QVERIFY(session.waitForFinished(10000));
        QVERIFY2(session.screen()->textSnapshot().join('\n').contains(QStringLiteral("30 100")),
                 qPrintable(session.screen()->textSnapshot().join('\n')));
    }

    void exitStatus_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<int>("status");
        QTest::newRow("exit 0") << QByteArray("printf done\n") << 0;
        QTest::newRow("exit 3") << QByteArray("exit 3\n") << 3;
        // A killed shell is reported as 128 plus the signal number, and a program that cannot be
        // found as 127, as shells report them.
        QTest::newRow("killed") << QByteArray("kill -9 $$\n") << 128 + SIGKILL;
        QTest::newRow("no such program") << QByteArray("exec /nonexistent/program\n") << 127;
    }
    void exitStatus()
    {
        QFETCH(QByteArray, script);
        QFETCH(int, status);
        TTerminalSession session(40, 5);
        // The spy checks that finished is emitted once and carries the status.
        QSignalSpy finished(&session, &TTerminalSession::finished);
        QVERIFY(startScript(session, QStringLiteral("sh"), script));
        QVERIFY(session.waitForFinished(10000));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toInt(), status);
        QVERIFY(!session.isRunning());
    }

    // A child that never prints is quiet, not finished; ending it does not hang.
    void silentChildEnds()
    {
        TTerminalSession session(40, 5);
        // exec makes sleep replace the shell, so the pid read below is sleep's own.
        QVERIFY(startScript(session, QStringLiteral("sh"), "exec sleep 600\n"));
        const qint64 pid = session.process()->pid();
        // Quiet for 200 ms, within 5 s, while the child still runs.
        QVERIFY(session.waitForQuiet(200, 5000));
        QVERIFY(!session.hasExited());
        // A 300 ms wait must time out rather than report an end.
        QVERIFY(!session.waitForFinished(300));
        session.terminate();
        QVERIFY(!session.isRunning());
        // Reaped: no such process any more, not even a zombie.
        QCOMPARE(::kill(pid_t(pid), 0), -1);
    }

    // Hang-up is ignored: the kill follows.
    void stubbornChildEnds()
    {
        TTerminalSession session(40, 5);
        // The trap makes the shell ignore SIGHUP; X shows that the trap is already set.
        QVERIFY(startScript(session, QStringLiteral("sh"), "trap '' HUP\nprintf X\nwhile :; do sleep 1; done\n"));
        QVERIFY(session.waitForText(QStringLiteral("X"), 5000));
        const qint64 pid = session.process()->pid();
        // The child is ended and reaped by the time terminate() returns, so signal 0 finds no
        // process.
        session.terminate();
        QCOMPARE(::kill(pid_t(pid), 0), -1);
    }

    // Ten megabytes go through the screen and are not kept.
    void floodIsBounded()
    {
        TTerminalSession session(80, 24);
        // Measured before the child starts, in kB.
        const long before = residentKb();
        QVERIFY(startScript(session, QStringLiteral("sh"),
                            "head -c 10485760 /dev/zero | tr '\\000' 'x'\nprintf '\\nEND\\n'\n"));
        QVERIFY(session.waitForFinished(120000));
        QCOMPARE(session.exitStatus(), 0);
        const QStringList text = session.screen()->textSnapshot();
        QVERIFY2(text.join('\n').contains(QStringLiteral("END")), qPrintable(text.join('\n')));
        // Row 0 is a full row of 80 x after the scrolling.
        QCOMPARE(text.value(0), QString(80, QLatin1Char('x')));
        const long after = residentKb();
        // Growth must stay under 20 MB, twice the output's size, so the printed output itself
        // cannot have been kept.
        QVERIFY2(after - before < 20 * 1024, qPrintable(QStringLiteral("%1 kB -> %2 kB").arg(before).arg(after)));
    }
};

QTEST_GUILESS_MAIN(TstTerminal)
#include "tst_terminal.moc"
