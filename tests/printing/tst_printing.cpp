/*
 * Tests source printing: the progress window on its own, and print jobs that render a line buffer
 * into a PDF that pdftotext and pdfinfo then read back. printPdf starts a job, finds the progress
 * window the job opened, waits for the job's finished signal and checks that the window is gone.
 * Page counts are compared with lines per page worked out from the printer's paint rectangle and
 * the font's line spacing. main points the print server at a path that does not exist before the
 * application starts, so no real printer is used and the no-default-printer paths run.
 */
#include "PrintProgressWindow.h"
#include "LineBuffer.h"
#include "ModalAnswerer.h"
#include "PrintSource.h"
#include "PrinterTextDevice.h"
#include "SourcePrintJob.h"
#include "TestFiles.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <memory>

namespace {

// Runs a tool and returns its standard output; if the tool does not finish within 60 s it returns
// a marker text instead, so the following comparisons fail rather than hang.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return QStringLiteral("<%1 did not finish>").arg(program);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of each page, empty lines dropped.
QList<QStringList> pdfPages(const QString &pdf)
{
    QList<QStringList> pages;
    // With '-' pdftotext writes to standard output and ends each page with a form feed, so the
    // split gives one piece per page and an empty last piece, which is dropped next.
    QStringList text = run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).split(QLatin1Char('\f'));
    if (!text.isEmpty() && text.last().trimmed().isEmpty())
        text.removeLast();
    for (const QString &page : text) {
        QStringList lines;
        for (const QString &l : page.split(QLatin1Char('\n'))) {
            // Lines are trimmed, so the comparisons ignore indentation and trailing spaces.
            if (!l.trimmed().isEmpty())
                lines << l.trimmed();
        }
        pages << lines;
    }
    return pages;
}

// Reads the 'Pages:' line of pdfinfo; returns -1 when that line is absent, for example when no PDF
// was written.
int pdfPageCount(const QString &pdf)
{
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    for (const QString &l : info.split(QLatin1Char('\n'))) {
        if (l.startsWith(QLatin1String("Pages:")))
            return l.mid(6).trimmed().toInt();
    }
    return -1;
}

QStringList sourceLines(int n)
{
    QStringList lines;
    for (int i = 1; i <= n; ++i)
        lines << QStringLiteral("line %1: echo \"step %2 of the printed script\"").arg(i, 4, 10, QLatin1Char('0')).arg(i);
    return lines;
}

QFont mono(int size)
{
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    f.setPointSize(size);
    return f;
}

} // namespace

class TstPrinting : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QWidget> m_main;
    // No message box may hang the test; one reported late is still answered.
    TModalAnswerer m_answers;

    // Runs PrintSourceOn into a PDF; onProgress sees each step with the window.
    bool printPdf(const QString &pdf, const QStringList &lines, const QFont &font,
                  const std::function<void(int, TDrukowanieForm *)> &onProgress = {})
    {
        TMemoryLineBuffer source(lines);
        // The progress window must be visible as soon as PrintSourceOn returns; without a visible
        // window under m_main, printPdf fails.
        TSourcePrintJob *job = PrintCommand::PrintSourceOn(m_main.get(), PrintCommand::pdfPrinter(pdf), source, font);
        // The QPointer becomes null when the window is deleted, which is how the window's end is
        // detected below.
        QPointer<TDrukowanieForm> form = m_main->findChild<TDrukowanieForm *>();
        if (!form || !form->isVisible())
            return false;
        if (onProgress)
            connect(job, &TSourcePrintJob::progress, this, [onProgress, form](int value) { onProgress(value, form); });
        QSignalSpy finished(job, &TSourcePrintJob::finished);
        // A job that does not finish within 60 s makes printPdf return false.
        if (!finished.wait(60000))
            return false;
        // The window is freed with the job's end.
        QTest::qWait(0);
        // True only when the job finished and its window was destroyed.
        return form.isNull();
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_main = std::make_unique<QWidget>();
        m_main->resize(800, 600);
        m_main->show();
        // Messages from the previous test are cleared, so each test checks only its own.
        m_answers.clear();
    }

    void cleanup()
    {
        m_main.reset();
    }

    void windowLooksAsItShould()
    {
        // A window with no job behind it: title, texts, flags and cancel state are checked
        // directly.
        TDrukowanieForm form(m_main.get());
        QCOMPARE(form.windowTitle(), QStringLiteral("Printing"));
        QCOMPARE(form.label()->text(), QStringLiteral("Printing. Wait..."));
        QCOMPARE(form.cancelButton()->text(), QStringLiteral("Cancel"));
        QVERIFY(form.isWindow());
        QCOMPARE(form.windowModality(), Qt::NonModal);
        // No close, min/max or system menu buttons, so Cancel is the only way out.
        QVERIFY(!(form.windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!(form.windowFlags() & Qt::WindowMinMaxButtonsHint));
        QVERIFY(!(form.windowFlags() & Qt::WindowSystemMenuHint));
        form.setMaximum(3);
        // stepIt moves the bar by one: value 1 out of a maximum of 3.
        form.stepIt();
        QCOMPARE(form.progressBar()->value(), 1);
        QCOMPARE(form.progressBar()->maximum(), 3);
        QVERIFY(!form.isCancelled());
        form.cancelButton()->click();
        QVERIFY(form.isCancelled());
    }

    void everyLineInOrderOnAsManyPagesAsNeeded_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("10 point") << 10;
        QTest::newRow("16 point") << 16;
    }
    void everyLineInOrderOnAsManyPagesAsNeeded()
    {
        QFETCH(int, size);
        const QStringList lines = sourceLines(1000);
        const QString pdf = m_dir->filePath(QStringLiteral("source.pdf"));
        int steps = 0;
        // Each progress value must match the bar at that moment; the last value seen must be the
        // line count, 1000.
        QVERIFY(printPdf(pdf, lines, mono(size), [&steps](int value, TDrukowanieForm *form) {
            steps = value;
            QCOMPARE(form->progressBar()->value(), value);
        }));
        QCOMPARE(steps, 1000);
        QVERIFY(m_answers.messages().isEmpty());

        // Lines per page from the page's printable height and the font's line spacing.
        const auto printer = PrintCommand::pdfPrinter(m_dir->filePath(QStringLiteral("probe.pdf")));
        const qreal height = printer->pageLayout().paintRectPixels(printer->resolution()).height();
        // The font is resolved for the printer, so the spacing is in printer pixels, the same unit
        // as the height.
        const qreal spacing = QFontMetricsF(QFont(mono(size), printer.get()), printer.get()).lineSpacing();
        // Whole lines that fit on a page; e.g. a height of 9000 and a spacing of 100 give 90
        // lines, and (1000 + 89) / 90 = 12 pages.
        const int perPage = int(std::floor(height / spacing));
        QVERIFY(perPage > 10);
        const int expectedPages = (1000 + perPage - 1) / perPage;
        // At least two pages, so page breaks are really tested.
        QVERIFY(expectedPages > 1);

        QCOMPARE(pdfPageCount(pdf), expectedPages);
        const QList<QStringList> pages = pdfPages(pdf);
        QCOMPARE(pages.size(), expectedPages);
        QStringList printed;
        for (int i = 0; i < pages.size(); ++i) {
            // Every page except the last must be full.
            if (i + 1 < pages.size())
                QCOMPARE(pages[i].size(), perPage);
            printed += pages[i];
        }
        // Put together, the pages give the source in order, with nothing lost or repeated.
        QCOMPARE(printed, lines);
    }

    void longLinesContinueAndTabsExpand()
    {
        // 400 x's after 'echo ' make a line far wider than the page at 10 point.
        const QString longLine = QStringLiteral("echo ") + QString(400, QLatin1Char('x'));
        const QString pdf = m_dir->filePath(QStringLiteral("long.pdf"));
        QVERIFY(printPdf(pdf, {longLine, QStringLiteral("\tindented")}, mono(10)));
        const QList<QStringList> pages = pdfPages(pdf);
        QCOMPARE(pages.size(), 1);
        QVERIFY(pages[0].size() > 2); // the long line took several printed lines
        // All printed lines but the last are joined, and spaces are removed on both sides, so the
        // long line is rebuilt no matter where it was broken.
        QCOMPARE(pages[0].mid(0, pages[0].size() - 1).join(QString()).remove(QLatin1Char(' ')),
                 QString(longLine).remove(QLatin1Char(' ')));
        // The tab turns into spaces, which trimming removes, leaving 'indented'.
        QCOMPARE(pages[0].last(), QStringLiteral("indented"));
        // Tab stops fall every 8 columns: 'a' plus 7 spaces puts 'b' at column 8, the next tab
        // pads to 16 and the second tab to 24.
        QCOMPARE(TPrinterTextDevice::expandTabs(QStringLiteral("a\tb\t\tc")), QStringLiteral("a       b               c"));
    }

    void cancelAfterFirstLinePrintsThatLine()
    {
        const QStringList lines = sourceLines(50);
        const QString pdf = m_dir->filePath(QStringLiteral("cancelled.pdf"));
        // Cancel is clicked during the first progress step; the job still finishes and removes its
        // window.
        QVERIFY(printPdf(pdf, lines, mono(10), [](int value, TDrukowanieForm *form) {
            if (value == 1)
                form->cancelButton()->click();
        }));
        QVERIFY(m_answers.messages().isEmpty());
        // One page with only the first line: the line being printed when Cancel was pressed is
        // kept and nothing after it is printed.
        QCOMPARE(pdfPages(pdf), (QList<QStringList>{QStringList{lines.first()}}));
    }

    void emptySourceMakesAnEmptyJob()
    {
        const QString pdf = m_dir->filePath(QStringLiteral("empty.pdf"));
        // An empty buffer still gives a PDF of one blank page and no messages.
        QVERIFY(printPdf(pdf, {}, mono(10)));
        QVERIFY(m_answers.messages().isEmpty());
        QCOMPARE(pdfPageCount(pdf), 1);
        QVERIFY(pdfPages(pdf).value(0).isEmpty());
    }

    void printerFailureIsReportedAfterTheWindowWent()
    {
        // The folders in this path do not exist, so writing the PDF fails.
        const QString pdf = m_dir->filePath(QStringLiteral("no/such/folder/x.pdf"));
        // The job still finishes and closes its window; the error is reported afterwards.
        QVERIFY(printPdf(pdf, sourceLines(3), mono(10)));
        // QTRY_ waits because the message comes after the window is gone; the only message is the
        // device's I/O error text for this path.
        QTRY_COMPARE(m_answers.messages(), QStringList{TPrinterTextDevice::ioError(pdf)});
        QVERIFY(m_answers.messages().first().startsWith(QLatin1String("Input/output error: ")));
    }

    void noDefaultPrinterIsSaidClearly()
    {
        // CUPS_SERVER points nowhere (set in main): there is no printer at all.
        TMemoryLineBuffer source(sourceLines(3));
        // With no print server there is no default printer: the message is shown and no progress
        // window is made.
        PrintCommand::PrintSource(m_main.get(), source, mono(10));
        QCOMPARE(m_answers.messages(), QStringList{PrintCommand::NoDefaultPrinter});
        QVERIFY(!m_main->findChild<TDrukowanieForm *>());
    }

    void commandLinePrintsTheProjectSource()
    {
        // The command-line tool gets its own home inside the temporary folder and no display
        // settings, so it runs without a display.
        const QString home = m_dir->filePath(QStringLiteral("home"));
        const QString project = m_dir->filePath(QStringLiteral("PRINT.krv"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KORVALEN_HOME"), home);
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        // Runs the command-line tool and returns its exit code, or -1 if it did not exit normally;
        // output and error are read only when asked for.
        auto cli = [&env](const QStringList &args, QString *out = nullptr, QString *err = nullptr) {
            QProcess p;
            p.setProcessEnvironment(env);
            p.start(QStringLiteral(KORVALEN_CLI), args);
            p.waitForFinished(60000);
            if (out)
                *out = QString::fromUtf8(p.readAllStandardOutput());
            if (err)
                *err = QString::fromUtf8(p.readAllStandardError());
            return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        };
        // Creates a project with a screen box and a function box.
        QCOMPARE(cli({QStringLiteral("new"), project, QStringLiteral("screen"), QStringLiteral("function")}), 0);
        const QString unixFile = m_dir->filePath(QStringLiteral("source.sh"));
        // 'unix' exports the project's source to a file; its non-empty trimmed lines are what
        // printing must produce.
        QCOMPARE(cli({QStringLiteral("unix"), project, unixFile}), 0);
        QByteArray unixText;
        QVERIFY(TestFiles::readFile(unixFile, &unixText));
        QStringList expected;
        for (const QString &l : QString::fromUtf8(unixText).split(QLatin1Char('\n'))) {
            if (!l.trimmed().isEmpty())
                expected << l.trimmed();
        }
        QVERIFY(expected.size() > 10);

        const QString pdf = m_dir->filePath(QStringLiteral("cli.pdf"));
        QString out;
        // Printing to a PDF succeeds and reports 'Printed ...'; the printed lines must equal the
        // exported source.
        QCOMPARE(cli({QStringLiteral("print"), project, QStringLiteral("--pdf"), pdf}, &out), 0);
        QVERIFY2(out.startsWith(QLatin1String("Printed ")), qPrintable(out));
        QStringList printed;
        for (const QStringList &page : pdfPages(pdf))
            printed += page;
        QCOMPARE(printed, expected);

        QString err;
        // Without --pdf the default printer is needed; there is none, so the tool exits with 1 and
        // says so on standard error.
        QCOMPARE(cli({QStringLiteral("print"), project}, nullptr, &err), 1);
        QVERIFY2(err.contains(PrintCommand::NoDefaultPrinter), qPrintable(err));
    }
};

int main(int argc, char *argv[])
{
    // No printer server: the default printer is never a real one.
    qputenv("CUPS_SERVER", "/nonexistent/korvalen-test-cups.sock");
    QApplication app(argc, argv);
    TstPrinting test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_printing.moc"
