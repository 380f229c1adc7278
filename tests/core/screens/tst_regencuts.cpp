#include "CliRunner.h"
#include "DialogKind.h"
#include "DialogLayout.h"
#include "DialogWidget.h"
#include "ProjectFile.h"
#include "ProjectModel.h"
#include "ScreenElement.h"
#include "ScreenLayout.h"
#include "ScreenPage.h"
#include "ScreenPageFill.h"
#include "Settings.h"
#include "TestFiles.h"

#include <QMap>
#include <QTemporaryDir>
#include <QTest>

// A project file cut short, then regen: each page is either as it was or
// rebuilt from a layout read whole, and the exit status says which.
namespace {

using CliResult = CliRunner::TRun;
const QStringList kBoxes{"ScreenPP1", "ScreenDialogPP1", "ScreenDialogPP2"};

void fillScreen(TmPage &page)
{
    TmText *name = ScreenPageFill::addText(page, 0, 18, 20, QStringLiteral("Name:"));
    name->initNewElement();
    name->BeforePrint = QStringList{QStringLiteral("asked=0")};
    ScreenPageFill::addText(page, 1, 18, 120, QStringLiteral("NAME"))->initNewElement();
    TmText *bye = ScreenPageFill::addText(page, 0, 54, 0, QStringLiteral("Bye $NAME"));
    bye->initNewElement();
    bye->expandVariables = true;
    bye->AfterPrint = QStringList{QStringLiteral(": done")};
    page.clearScreen = false;
}

// One widget of every kind, each with what its kind keeps.
void fillEveryKind(TmPage &page)
{
    int count = 0;
    const TDialogKindInfo *kinds = DialogKind::all(&count);
    for (int i = 0; i < count; ++i) {
        if (kinds[i].kind == TDialogKind::None)
            continue;
        TLinDialog &w = ScreenPageFill::addWidget(page, kinds[i].className);
        w.Title = kinds[i].word;
        w.DialogText = QStringList{QStringLiteral("Text of ") + kinds[i].word};
        if (w.hasItems())
            ScreenPageFill::setItems(w, {"a", "b"}, {"Alpha", "Beta"}, {"1", "0"});
        if (w.hasFields()) {
            TDialogField f;
            f.label = QStringLiteral("Host:");
            f.variable = QStringLiteral("host");
            w.Fields = {f};
        }
        if (w.info().hasIniText)
            w.IniText = QStringLiteral("initial");
    }
    page.widgets()[0]->setOption(TDialogOptionId::Variable, QStringLiteral("picked"));
}

void fillFew(TmPage &page)
{
    ScreenPageFill::addStartStopWidget(page, QStringLiteral("TMenuDialog"));
    ScreenPageFill::addWidget(page, QStringLiteral("TYesNoDialog")).Top = 90;
}

struct Section {
    qsizetype start; // its header's first byte
    qsizetype end;   // the next header's first byte, or the file's end
};

std::vector<Section> sectionsFrom(const QByteArray &file, qsizetype from)
{
    std::vector<Section> out;
    for (qsizetype at = file.indexOf("\n[", from - 1); at >= 0; at = file.indexOf("\n[", at + 1)) {
        if (!out.empty())
            out.back().end = at + 1;
        out.push_back({at + 1, file.size()});
    }
    return out;
}

// The start of each line of the range.
std::vector<qsizetype> lineStarts(const QByteArray &file, const Section &s)
{
    std::vector<qsizetype> out;
    for (qsizetype at = s.start; at < s.end; at = file.indexOf('\n', at) + 1) {
        out.push_back(at);
        if (file.indexOf('\n', at) < 0)
            break;
    }
    return out;
}

} // namespace

class TstRegenCuts : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    QTemporaryDir m_work;

    CliResult cli(const QStringList &args)
    {
        return CliRunner::run(QStringLiteral(KORVALEN_CLI), args, m_work.path(), m_home.path(), 30000);
    }

    QMap<QString, QStringList> pagesOf(const QString &path, bool *ok)
    {
        QMap<QString, QStringList> out;
        *ok = false;
        try {
            TProject project;
            ProjectFile::OpenProject(project, path, TOpenMode::Project, TKeyWords());
            for (const TProjectPage &p : project.pages()) {
                if (p.editor)
                    out.insert(p.name, p.editor->lines());
            }
            *ok = true;
        } catch (const std::exception &) {
        }
        return out;
    }

    // Three designed screens, the last one added after the others' layouts,
    // so that pages and layouts alternate in the file; rebuilt once.
    QByteArray buildProject(const QString &name, bool whiptail)
    {
        const QString path = m_work.filePath(name);
        QFile::remove(path);
        if (cli({"new", name, "screen", "dialog"}).code != 0)
            return {};
        TmPage screen, every, few;
        fillScreen(screen);
        fillEveryKind(every);
        fillFew(few);
        ScreenLayout::SaveScreenLayout(path, kBoxes[0], screen);
        DialogLayout::SaveDialogLayout(path, kBoxes[1], every);
        if (cli({"add", name, "dialog"}).code != 0)
            return {};
        DialogLayout::SaveDialogLayout(path, kBoxes[2], few);
        QStringList regen{"regen", name};
        if (whiptail)
            regen << "--dialog-program" << "whiptail";
        const CliResult r = cli(regen);
        if (r.code != 0)
            qWarning() << r.err;
        return r.code == 0 ? TestFiles::readFile(path) : QByteArray();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid() && m_work.isValid());
        qputenv("KORVALEN_HOME", m_home.path().toLocal8Bit());
    }

    void cutFiles_data()
    {
        QTest::addColumn<bool>("whiptail");
        QTest::newRow("dialog") << false;
        QTest::newRow("whiptail") << true;
    }
    void cutFiles()
    {
        QFETCH(bool, whiptail);
        const QByteArray whole = buildProject(QStringLiteral("whole.krv"), whiptail);
        QVERIFY(!whole.isEmpty());
        bool ok = false;
        const QMap<QString, QStringList> reference = pagesOf(m_work.filePath(QStringLiteral("whole.krv")), &ok);
        QVERIFY(ok);
        for (const QString &box : kBoxes)
            QVERIFY(reference.contains(box + ProjectNames::PageSuffix));
        // The pages a rebuild of the whole file gives: "rebuilt from a whole
        // layout" means these.
        const QString again = m_work.filePath(QStringLiteral("again.krv"));
        QVERIFY(TestFiles::writeFile(again, whole));
        QCOMPARE(cli({"regen", "again.krv"}).code, 0);
        const QMap<QString, QStringList> rebuiltPages = pagesOf(again, &ok);
        QVERIFY(ok);
        const QByteArray program = whiptail ? "\twhiptail \\" : "\tdialog \\";
        QVERIFY(reference.value(kBoxes[1] + ProjectNames::PageSuffix).join('\n').contains(QLatin1String(program)));

        // Cut points from the first layout section on: before each
        // section, after its header, inside its middle line, before its
        // last line, and one byte short of the end.
        const qsizetype first = whole.indexOf("\n[" + kBoxes[0].toUtf8() + "Fields]") + 1;
        QVERIFY(first > 0);
        // The whole file too, which regen rebuilds with exit 0.
        std::vector<qsizetype> cuts{whole.size(), whole.size() - 1};
        for (const Section &s : sectionsFrom(whole, first)) {
            const std::vector<qsizetype> lines = lineStarts(whole, s);
            cuts.push_back(s.start);
            if (lines.size() > 1)
                cuts.push_back(lines[1]);
            const qsizetype middle = lines[lines.size() / 2];
            const qsizetype middleEnd = whole.indexOf('\n', middle);
            cuts.push_back(middle + (middleEnd - middle) / 2);
            cuts.push_back(lines.back());
        }
        QVERIFY(cuts.size() > 100);

        const QString path = m_work.filePath(QStringLiteral("cut.krv"));
        int rebuiltAll = 0, refusedSome = 0, rebuiltBeside = 0;
        for (const qsizetype at : cuts) {
            const QByteArray cut = whole.left(at);
            QVERIFY(TestFiles::writeFile(path, cut));
            bool readable = false;
            pagesOf(path, &readable);
            const CliResult r = cli({"regen", "cut.krv"});
            const QString where = QStringLiteral("cut at byte %1 of %2: exit %3\n%4%5")
                                      .arg(at)
                                      .arg(whole.size())
                                      .arg(r.code)
                                      .arg(r.out, r.err);
            QVERIFY2(r.code == 0 || r.code == 1, qPrintable(where));
            QStringList rebuilt;
            for (const QString &line : r.out.split('\n', Qt::SkipEmptyParts))
                rebuilt << line.section('\t', 0, 0);
            const QByteArray after = TestFiles::readFile(path);
            if (r.code == 0) {
                QVERIFY2(r.err.isEmpty() && rebuilt == kBoxes, qPrintable(where));
                ++rebuiltAll;
            } else {
                QVERIFY2(!r.err.isEmpty(), qPrintable(where));
                ++refusedSome;
                rebuiltBeside += rebuilt.isEmpty() ? 0 : 1;
                // Nothing rebuilt: nothing written.
                if (rebuilt.isEmpty())
                    QVERIFY2(after == cut, qPrintable(where));
                // A project that opens names each box it left out.
                for (const QString &box : kBoxes) {
                    if (readable && !rebuilt.contains(box))
                        QVERIFY2(r.err.contains(QStringLiteral("box %1 ").arg(box), Qt::CaseInsensitive),
                                 qPrintable(where + "\n" + box + " neither rebuilt nor named"));
                }
            }
            // Every page the file still holds is as the whole project had it:
            // untouched, or rebuilt from the same whole layout.
            bool loads = false;
            const QMap<QString, QStringList> pages = pagesOf(path, &loads);
            if (!loads) {
                QVERIFY2(r.code == 1 && after == cut, qPrintable(where));
                continue;
            }
            for (auto it = pages.cbegin(); it != pages.cend(); ++it) {
                if (reference.contains(it.key()))
                    QVERIFY2(it.value() == reference.value(it.key()) || it.value() == rebuiltPages.value(it.key()),
                             qPrintable(where + "\npage " + it.key() + " differs:\n" + it.value().join('\n')));
            }
        }
        // The last box's layout ends the file: only the whole file rebuilds
        // every box; along the cuts some boxes are rebuilt beside refused ones.
        QCOMPARE(rebuiltAll, 1);
        QCOMPARE(refusedSome, int(cuts.size()) - 1);
        QVERIFY(rebuiltBeside > 0);
    }

    // A project file named as dialog-free by its last section alone, as
    // older files are, still reads its program there.
    void programInTheLastSectionStillRead()
    {
        const QString path = m_work.filePath(QStringLiteral("old.krv"));
        QFile::remove(path);
        QCOMPARE(cli({"new", "old.krv", "dialog"}).code, 0);
        QByteArray bytes = TestFiles::readFile(path);
        QVERIFY(!bytes.contains("DialogProgram"));
        bytes += "[Project]\nDialogProgram=whiptail\n";
        QVERIFY(TestFiles::writeFile(path, bytes));
        TProject project;
        ProjectFile::OpenProject(project, path, TOpenMode::Project, TKeyWords());
        QCOMPARE(project.dialogProgram, QStringLiteral("whiptail"));
        // Saved again: the first section names it too, the last keeps it.
        QCOMPARE(cli({"regen", "old.krv"}).code, 0);
        const QByteArray saved = TestFiles::readFile(path);
        QVERIFY(saved.left(saved.indexOf("\n[", 1)).contains("\nDialogProgram=whiptail"));
        QVERIFY(saved.endsWith("[Project]\nDialogProgram=whiptail\n"));
    }
};

QTEST_GUILESS_MAIN(TstRegenCuts)
#include "tst_regencuts.moc"
