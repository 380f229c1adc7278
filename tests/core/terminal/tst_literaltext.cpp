/*
 * Runs the generated shell code for screens and dialogs whose texts are hostile or random, in each
 * available shell, and checks three things: the terminal shows the texts as typed, no command
 * inside a text ran, and the page file passes sh -n in every shell and ShellCheck. run() prepares
 * a ScreenPreview plan for a page, may prepend shell lines to its script, and starts a
 * TTerminalSession. checkScreen and checkDialog then wait, compare what is shown and call
 * checkCode. Marker is the file name the embedded touch commands would create, so its absence from
 * the run folder shows that no text was executed.
 */
#include "AnsiCodes.h"
#include "DialogWidget.h"
#include "ProjectEdit.h"
#include "ProjectModel.h"
#include "ScreenCode.h"
#include "ScreenElement.h"
#include "ScreenMatch.h"
#include "ScreenPage.h"
#include "ScreenPageFill.h"
#include "ScreenPreview.h"
#include "Settings.h"
#include "ShellRunner.h"
#include "TerminalKeys.h"
#include "TerminalScreen.h"
#include "TerminalSession.h"
#include "TestFiles.h"
#include "TextWidth.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The file name the touch commands inside the texts would create in the run folder; each check
// then asserts it is absent.
const QString Marker = QStringLiteral("krv-marker");

// Texts that break a script that pastes them into code, or that a printf
// or echo would reinterpret.
QStringList hostileTexts()
{
    // The last entry is 200 characters long, wider than an 80-column row.
    return {
        QStringLiteral("Say \"hi\" now"),
        QStringLiteral("it's"),
        QStringLiteral("lone ` quote"),
        QStringLiteral("run `touch krv-marker` now"),
        QStringLiteral("$(touch krv-marker)"),
        QStringLiteral("Cost $5 $HOME $$ ${HOME}"),
        QStringLiteral("C:\\new\\table stop\\cHERE"),
        QStringLiteral("%s %b %d %% %"),
        QStringLiteral("a\tb\tc"),
        QStringLiteral("ends with \\"),
        QStringLiteral("--"),
        QStringLiteral("-n"),
        QStringLiteral("-e x"),
        QStringLiteral("caf\u00e9 na\u00efve"),
        QStringLiteral("\u6f22\u5b57\u30c6\u30b9\u30c8"),
        QStringLiteral("emoji \U0001F600 ok"),
        QStringLiteral("e\u0301 and a\u0308"),
        QStringLiteral("' \" ` $ \\ all"),
        QStringLiteral("0123456789").repeated(20),
    };
}

// dash and bash always; other shells where installed.
QStringList shells()
{
    // The base list comes from TShellRunner; mksh and ksh93 are added only when found on PATH.
    QStringList out = TShellRunner::shells();
    for (const char *other : {"mksh", "ksh93"}) {
        if (!QStandardPaths::findExecutable(QLatin1String(other)).isEmpty())
            out << QLatin1String(other);
    }
    return out;
}

// Printable characters, a few accented, wide and combining among them (and
// tabs, unless the text is for dialog, which lays tabs out its own way).
QString randomText(QRandomGenerator &random, bool tabs = true)
{
    const QString extra = QStringLiteral("\u00e9\u00fc\u6f22\u5b57\u0301") + (tabs ? QStringLiteral("\t") : QString());
    // Lengths run from 1 to 24 characters.
    const int length = 1 + int(random.bounded(24));
    QString out;
    for (int i = 0; i < length; ++i) {
        // About one character in eight comes from extra; the rest are printable ASCII from 0x20 to
        // 0x7e, since bounded(0x5f) gives 0 to 0x5e.
        if (random.bounded(8) == 0)
            out += extra[int(random.bounded(extra.size()))];
        else
            out += QChar(char16_t(0x20 + random.bounded(0x7f - 0x20)));
    }
    return out;
}

// One label a row from row 0, alternately in column 0 and column 5.
void fillLabels(TmPage &page, const QStringList &texts)
{
    for (int i = 0; i < texts.size(); ++i) {
        // Top i * 18 puts text i on row i, so 24 texts fill rows 0 to 23; a Left of 50 gives
        // column 5.
        TmText *t = ScreenPageFill::addText(page, TmText::Label, i * 18, i % 2 ? 50 : 0, texts[i]);
        t->Field = TmText::NewElementField;
        // White text on rows 0, 3, 6 and so on, yellow elsewhere; blue background on odd rows and
        // black on even ones, so neighbouring labels differ in both.
        t->fontColor = i % 3 ? Colors::clYellow : Colors::clWhite;
        t->Color = i % 2 ? Colors::clBlue : Colors::clBlack;
    }
}

QStringList pageFileLines(const ScreenPreview::TPlan &plan)
{
    const QDir dir(plan.folder);
    // The first file that is neither the preview script, its result file nor the marker is taken
    // as the page file.
    for (const QString &name : dir.entryList(QDir::Files)) {
        if (name != ScreenPreview::ScriptName && name != ScreenPreview::ResultName && name != Marker)
            return QString::fromUtf8(TestFiles::readFile(dir.filePath(name))).split(QLatin1Char('\n'));
    }
    // With no such file the empty list makes checkCode fail at once.
    return {};
}

} // namespace

// Whatever the user types reaches the terminal as typed: the generated code
// quotes every text, runs none of it, and still parses.
class TstLiteralText : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;

    // The page's preview in folder under shell, the script changed by edit.
    bool run(const QString &shell, TmPage &page, const QString &widget, const QString &folder,
             TTerminalSession &session, ScreenPreview::TPlan *plan, const QString &before = {})
    {
        TProject project;
        const TKeyWords words;
        // A page with widgets is a dialog page: it gets a screen-dialog box and the name
        // ScreenDialogPP1; any other page gets a plain screen box and ScreenPP1.
        const bool dialog = !page.widgets().empty();
        ProjectEdit::CreateBox(project, dialog ? TBoxKind::ScreenDialog : TBoxKind::Screen, 0, 0, words, false);
        *plan = ScreenPreview::prepare(project, dialog ? QStringLiteral("ScreenDialogPP1") : QStringLiteral("ScreenPP1"),
                                       page, widget, words, shell, folder);
        // before is prepended to the prepared script, so its lines run ahead of the page's code,
        // as with the KRV_X assignment and the ten echo lines in the tests below.
        if (!before.isEmpty()) {
            const QString script = QDir(folder).filePath(ScreenPreview::ScriptName);
            // A failed rewrite returns false before any session is started.
            if (!TestFiles::writeFile(script, before.toUtf8() + TestFiles::readFile(script)))
                return false;
        }
        // Returns whether the session started; the caller waits for it to finish.
        return session.start(plan->program, plan->arguments, plan->folder);
    }

    // sh -n in each shell and ShellCheck over the page file.
    void checkCode(const ScreenPreview::TPlan &plan)
    {
        // Reads the page file only after the run, as prepare has written it into the plan's
        // folder.
        const QStringList lines = pageFileLines(plan);
        QVERIFY(!lines.isEmpty());
        for (const QString &shell : shells()) {
            QString error;
            // Each shell parses the same lines, and the shell's name leads the failure message.
            QVERIFY2(TShellRunner::syntaxOk(shell, lines, &error), qPrintable(shell + ": " + error));
        }
        QString report;
        // ShellCheck runs once over the file; its report is the failure message.
        QVERIFY2(TShellRunner::shellCheckClean(lines, &report), qPrintable(report));
    }

    void checkScreen(const QString &shell, const QStringList &texts)
    {
        // The codes ScreenMatch::compare uses to work out the colours each label should show.
        const TAnsiCodes codes = TAnsiCodes::load();
        TmPage page;
        fillLabels(page, texts);
        QTemporaryDir dir;
        // The terminal is exactly the page's size, so it is never too small for the page.
        TTerminalSession session(page.columns, page.rows);
        ScreenPreview::TPlan plan;
        QVERIFY(run(shell, page, {}, dir.path(), session, &plan));
        QVERIFY(session.waitForFinished(10000));
        // The preview must end with status 0 and no variables read.
        QCOMPARE(ScreenPreview::readResult(plan).summary(), QStringLiteral("status 0"));
        QStringList differences;
        // Every cell the page designs is checked against the terminal, and each mismatch is
        // described.
        for (const auto &d : ScreenMatch::compare(page, codes, *session.screen()))
            differences << d.describe();
        QVERIFY2(differences.isEmpty(),
                 qPrintable(differences.join('\n') + "\n" + session.screen()->textSnapshot().join('\n')));
        // No touch command inside a text may have run.
        QVERIFY(!QFile::exists(dir.filePath(Marker)));
        checkCode(plan);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("KORVALEN_HOME", m_home.path().toLocal8Bit());
    }

    void screenShowsTexts_data()
    {
        QTest::addColumn<QString>("shell");
        // These rows use shells(), the optional shells included; the random rows below use only
        // TShellRunner::shells().
        for (const QString &s : shells())
            QTest::newRow(qPrintable(s)) << s;
    }
    // Every hostile text as a label, cell by cell as the designer shows it.
    void screenShowsTexts()
    {
        QFETCH(QString, shell);
        checkScreen(shell, hostileTexts());
    }

    void screenShowsRandomTexts_data()
    {
        QTest::addColumn<QString>("shell");
        QTest::addColumn<int>("round");
        for (const QString &s : TShellRunner::shells()) {
            for (int round = 0; round < 5; ++round)
                QTest::addRow("%s %d", qPrintable(s), round) << s << round;
        }
    }
    // 24 random texts a page, five pages a shell, the same for every run.
    void screenShowsRandomTexts()
    {
        QFETCH(QString, shell);
        QFETCH(int, round);
        // A fixed seed per round gives the same texts on every run, so a failure can be repeated.
        QRandomGenerator random(quint32(2200 + round));
        QStringList texts;
        for (int i = 0; i < 24; ++i)
            texts << randomText(random);
        checkScreen(shell, texts);
    }

    // A caption's variables expand only when asked for, and only $NAME and
    // ${NAME}.
    void expandVariables_data()
    {
        QTest::addColumn<bool>("expand");
        QTest::addColumn<QString>("shown");
        // Off: the caption shows exactly as typed.
        QTest::newRow("off") << false << "v=$KRV_X ${KRV_X} $(touch krv-marker) `touch krv-marker` $5 ${KRV_X:-d} \\$KRV_X";
        // On: only $KRV_X and ${KRV_X} become "x y"; $( ), backticks, $5 and ${KRV_X:-d} stay
        // literal, and in \$KRV_X the backslash stays while the variable still expands.
        QTest::newRow("on") << true << "v=x y x y $(touch krv-marker) `touch krv-marker` $5 ${KRV_X:-d} \\x y";
    }
    void expandVariables()
    {
        QFETCH(bool, expand);
        QFETCH(QString, shown);
        TmPage page;
        TmText *t = ScreenPageFill::addText(page, TmText::Label, 0, 0,
                                            "v=$KRV_X ${KRV_X} $(touch krv-marker) `touch krv-marker` $5 ${KRV_X:-d} \\$KRV_X");
        t->expandVariables = expand;
        t->Field = TmText::NewElementField;
        QTemporaryDir dir;
        TTerminalSession session(page.columns, page.rows);
        ScreenPreview::TPlan plan;
        QVERIFY(run(QStringLiteral("dash"), page, {}, dir.path(), session, &plan,
                    QStringLiteral("KRV_X='x y'\n")));
        QVERIFY(session.waitForFinished(10000));
        // Row 0 is trimmed, so only the caption's text is compared.
        QCOMPARE(session.screen()->rowText(0).trimmed(), shown);
        QVERIFY(!QFile::exists(dir.filePath(Marker)));
        checkCode(plan);
    }

    // The cursor goes home first, so output before the screen moves nothing;
    // a label past the last column is cut at the edge; a read field in
    // column 0 takes its answer in its own colours.
    void screenPlacement_data()
    {
        QTest::addColumn<QString>("shell");
        QTest::addColumn<bool>("clear");
        for (const QString &s : TShellRunner::shells()) {
            QTest::newRow(qPrintable(s)) << s << true;
            QTest::newRow(qPrintable(s + " without clearing")) << s << false;
        }
    }
    void screenPlacement()
    {
        QFETCH(QString, shell);
        QFETCH(bool, clear);
        const TAnsiCodes codes = TAnsiCodes::load();
        TmPage page;
        page.clearScreen = clear;
        // Tops 36, 54, 72 and 90 put the texts on rows 2, 3, 4 and 5.
        ScreenPageFill::addText(page, TmText::Label, 36, 0, QStringLiteral("Backup helper"))->Field =
            TmText::NewElementField;
        // Left 700 is column 70, so only the first 10 of the label's 20 characters fit before
        // column 80.
        ScreenPageFill::addText(page, TmText::Label, 54, 700, QStringLiteral("past the last column"))->Field =
            TmText::NewElementField;
        TmText *read = ScreenPageFill::addText(page, TmText::ReadField, 72, 0, QStringLiteral("ANSWER"));
        read->initNewElement();
        ScreenPageFill::addText(page, TmText::Label, 90, 0, QStringLiteral("next row"))->Field =
            TmText::NewElementField;
        QTemporaryDir dir;
        TTerminalSession session(page.columns, page.rows);
        ScreenPreview::TPlan plan;
        // Ten lines of other output come before the page is drawn.
        QVERIFY(run(shell, page, {}, dir.path(), session, &plan,
                    QStringLiteral("i=0; while [ $i -lt 10 ]; do echo other output $i; i=$((i + 1)); done\n")));
        // The answer is typed only once the cut label shows, so the screen is already drawn when
        // it arrives.
        QVERIFY(session.waitForText(QStringLiteral("past the"), 10000));
        QList<TerminalKeys::TStroke> strokes;
        QString error;
        QVERIFY(TerminalKeys::parse(QStringLiteral("yes<Enter>"), &strokes, &error));
        TerminalKeys::typeInto(session, strokes);
        QVERIFY(session.waitForFinished(10000));
        // The summary names the read field's variable and the answer it got.
        QCOMPARE(ScreenPreview::readResult(plan).summary(), QStringLiteral("status 0; ANSWER=yes"));
        const TTerminalScreen &screen = *session.screen();
        if (!clear) {
            // Printed below the other output, as asked.
            QVERIFY2(screen.rowText(10 + 2).startsWith(QStringLiteral("Backup helper")),
                     qPrintable(screen.textSnapshot().join('\n')));
            return;
        }
        QVERIFY2(ScreenMatch::compare(page, codes, screen).isEmpty(), qPrintable(screen.textSnapshot().join('\n')));
        // Columns 70 to 79 hold the label's first ten characters.
        QCOMPARE(screen.rowText(3).mid(70), QStringLiteral("past the l"));
        QCOMPARE(screen.rowText(4).left(3), QStringLiteral("yes"));
        for (int column = 0; column < 3; ++column)
            QCOMPARE(screen.cell(4, column).backgroundIndex, 2); // green, the field's
    }

    // A terminal smaller than the page gets one line and no screen.
    void smallTerminal()
    {
        TmPage page;
        ScreenPageFill::addText(page, TmText::Label, 0, 0, QStringLiteral("never drawn"));
        QTemporaryDir dir;
        // The page needs 80×24, as the expected message states, so a 60×18 terminal is too small
        // for it.
        TTerminalSession session(60, 18);
        ScreenPreview::TPlan plan;
        QVERIFY(run(QStringLiteral("dash"), page, {}, dir.path(), session, &plan));
        QVERIFY(session.waitForFinished(10000));
        // The preview ends with its own too-small status and draws nothing of the page.
        QCOMPARE(ScreenPreview::readResult(plan).status, ScreenCode::TooSmallStatus);
        const QString all = session.screen()->textSnapshot().join('\n');
        QVERIFY2(all.contains(QStringLiteral("This screen needs 80\u00d724; the terminal is 60\u00d718.")), qPrintable(all));
        QVERIFY(!all.contains(QStringLiteral("never drawn")));
    }

    void dialogShowsTexts_data()
    {
        QTest::addColumn<QString>("shell");
        QTest::addColumn<QString>("className");
        for (const QString &s : TShellRunner::shells()) {
            // Six dialog kinds in each shell, all filled by checkDialog from the hostile list.
            for (const char *c : {"TMenuDialog", "TCheckListDialog", "TRadioBoxDialog", "TYesNoDialog", "TMsgDialog",
                                  "TTextBoxDialog"})
                QTest::addRow("%s %s", qPrintable(s), c) << s << QString::fromLatin1(c);
        }
    }
    // Titles, text lines, item tags and texts of each widget kind.
    void dialogShowsTexts()
    {
        QFETCH(QString, shell);
        QFETCH(QString, className);
        checkDialog(shell, className, hostileTexts());
    }

    void dialogShowsRandomTexts_data()
    {
        QTest::addColumn<QString>("shell");
        QTest::addColumn<int>("round");
        for (const QString &s : TShellRunner::shells()) {
            for (int round = 0; round < 4; ++round)
                QTest::addRow("%s %d", qPrintable(s), round) << s << round;
        }
    }
    // 24 random texts a menu (titles, two text lines, ten tags and items),
    // four menus a shell, the same for every run.
    void dialogShowsRandomTexts()
    {
        QFETCH(QString, shell);
        QFETCH(int, round);
        // Seeds differ from the screen test's, so the menus get texts of their own.
        QRandomGenerator random(quint32(2300 + round));
        QStringList texts;
        for (int i = 0; i < 24; ++i)
            texts << randomText(random, false);
        // Tab-free texts, so every one of them can be expected on screen as given.
        checkDialog(shell, QStringLiteral("TMenuDialog"), texts, true);
    }

private:
    // The widget shows titles, text and items as typed; a random set uses
    // every text as it comes, in both titles too.
    void checkDialog(const QString &shell, const QString &className, const QStringList &texts, bool asTheyCome = false)
    {
        TmPage page;
        TLinDialog &w = ScreenPageFill::addWidget(page, className);
        // Column 0, one row down, with Width 790 and Height 18 * 22, 22 rows.
        w.Left = 0;
        w.Top = 18;
        w.Width = 790;
        w.Height = 18 * 22;
        // Random texts 22 and 23 become the titles, indexes the items never use.
        w.MainTitle = asTheyCome ? texts[22] : QStringLiteral("back $(touch krv-marker) \"q\"");
        w.Title = asTheyCome ? texts[23] : QStringLiteral("Pick \"targets\" `touch krv-marker`");
        // A tab shows as dialog lays it out; the 200 characters do not fit.
        QStringList shown;
        // Of the hostile list's 19 entries, the tab text and the 200-character one are dropped,
        // leaving 17; random texts are tab-free and at most 24 long, so all 24 are kept.
        for (const QString &t : texts) {
            if (!t.contains(QLatin1Char('\t')) && t.size() < 60)
                shown << t;
        }
        QStringList expected{w.MainTitle, w.Title};
        QTemporaryDir dir;
        if (w.hasItems()) {
            w.DialogText = QStringList{shown[0], QStringLiteral("  indented ") + shown[1]};
            expected << w.DialogText;
            // Ten items take tags from shown[2..11], cut to 12 characters; texts come from
            // shown[12..21] for a random set, or for the hostile list from shown[(i + 7) % 17],
            // which is shown[9..16], shown[0] and shown[1].
            for (int i = 2; i < 12; ++i) {
                w.Items_id << shown[i].left(12);
                w.Items << shown[asTheyCome ? i + 10 : (i + 7) % shown.size()];
                w.SAction << QStringLiteral(":");
                w.RChecked << QStringLiteral("0");
                expected << w.Items_id.last() << w.Items.last();
            }
        } else if (w.kind() == TDialogKind::TextBox) {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("files")));
            // The folder and file name hold a space, $ and single quotes, so the file's path is
            // hostile too.
            const QString file = dir.filePath(QStringLiteral("files/my $file 'x'.txt"));
            QVERIFY(TestFiles::writeFile(file, "the file's text\n"));
            w.setFileText(file);
            expected << QStringLiteral("the file's text");
        } else {
            // Up to twelve text lines, the second indented by four spaces, so leading spaces must
            // survive as well.
            w.DialogText = shown.mid(0, 12);
            w.DialogText[1].prepend(QStringLiteral("    "));
            expected << w.DialogText;
        }
        TTerminalSession session(page.columns, page.rows);
        ScreenPreview::TPlan plan;
        QVERIFY(run(shell, page, {}, dir.path(), session, &plan));
        const QString last = expected.last().trimmed();
        // Waits for the first 8 characters of the last expected text, then for 200 ms without
        // output (at most 3 s), so the whole box is drawn before it is read.
        QVERIFY2(session.waitForText(last.left(8), 10000), qPrintable(session.screen()->textSnapshot().join('\n')));
        session.waitForQuiet(200, 3000);
        const QString all = session.screen()->textSnapshot().join('\n');
        for (const QString &e : expected)
            QVERIFY2(all.contains(e), qPrintable(QStringLiteral("%1 not shown:\n%2").arg(e, all)));
        QList<TerminalKeys::TStroke> strokes;
        QString error;
        // Esc ends the dialog, so the session finishes and checkCode can read the page file.
        QVERIFY(TerminalKeys::parse(QStringLiteral("<Esc>"), &strokes, &error));
        TerminalKeys::typeInto(session, strokes);
        QVERIFY(session.waitForFinished(10000));
        QVERIFY(!QFile::exists(dir.filePath(Marker)));
        checkCode(plan);
    }
};

QTEST_GUILESS_MAIN(TstLiteralText)
#include "tst_literaltext.moc"
