/*
 * Prints a copy of the source lines, with 15 mm margins, in a job that runs on after this returns,
 * under a progress window the user can cancel. PrintSourceOn wires the window to the job; the
 * job's finished signal deletes the window, schedules the job's deletion and, on failure, shows
 * the error later.
 */
#include "PrintSource.h"

#include "PrintProgressWindow.h"
#include "LineBuffer.h"
#include "SourcePrintJob.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>

namespace PrintCommand {

namespace {

void preparePage(QPrinter &printer)
{
    printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
}

void showError(QWidget *mainWindow, const QString &message)
{
    QMessageBox::critical(mainWindow, QApplication::applicationName(), message);
}

} // namespace

std::unique_ptr<QPrinter> defaultPrinter()
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    // With no default printer, PrintSource shows NoDefaultPrinter and starts no job.
    if (info.isNull())
        return nullptr;
    auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    preparePage(*printer);
    return printer;
}

std::unique_ptr<QPrinter> pdfPrinter(const QString &path)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    // The PDF is written to path.
    printer->setOutputFileName(path);
    preparePage(*printer);
    return printer;
}

TSourcePrintJob *PrintSource(QWidget *mainWindow, const TLineBuffer &source, const QFont &font, const QColor &color)
{
    std::unique_ptr<QPrinter> printer = defaultPrinter();
    if (!printer) {
        showError(mainWindow, NoDefaultPrinter);
        return nullptr;
    }
    return PrintSourceOn(mainWindow, std::move(printer), source, font, color);
}

TSourcePrintJob *PrintSourceOn(QWidget *mainWindow, std::unique_ptr<QPrinter> printer, const TLineBuffer &source,
                               const QFont &font, const QColor &color)
{
    // The lines are copied: the editor may close while the job runs.
    auto *job = new TSourcePrintJob(std::move(printer), source.lines(), font, color);
    // Guarded, so the handlers below see null once the window is deleted.
    QPointer<TDrukowanieForm> form = new TDrukowanieForm(mainWindow);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->setMaximum(job->lineCount());
    QObject::connect(form, &TDrukowanieForm::cancelled, job, &TSourcePrintJob::cancel);
    // With form as the context, this connection ends when the window is deleted.
    QObject::connect(job, &TSourcePrintJob::progress, form, [form](int value) {
        // A zero value does not step the bar.
        if (value > 0)
            form->stepIt();
    });
    // The main window may be gone when the error shows; the guard then gives a null parent.
    QPointer<QWidget> owner = mainWindow;
    QObject::connect(job, &TSourcePrintJob::finished, job, [job, form, owner](bool ok, const QString &error) {
        // The printer is closed by now; the window goes before the message.
        delete form.data();
        // Deferred, since this runs inside the job's own signal.
        job->deleteLater();
        if (!ok)
            QTimer::singleShot(0, qApp, [owner, error] { showError(owner.data(), error); });
    });
    form->show();
    job->start();
    return job;
}

} // namespace PrintCommand
