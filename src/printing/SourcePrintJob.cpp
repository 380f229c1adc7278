/*
 * Prints lines through a TPrinterTextDevice by queued timer calls. start() opens the device and
 * queues step(), each step() writes one line and queues the next, and finish() closes the device
 * and emits finished() once. An error while opening is also delivered by a queued call, so
 * finished() never fires inside start().
 */
#include "SourcePrintJob.h"

#include "KrvError.h"

#include <QPrinter>
#include <QTimer>

TSourcePrintJob::TSourcePrintJob(std::unique_ptr<QPrinter> printer, const QStringList &lines, const QFont &font,
                                 const QColor &color, QObject *parent)
    : QObject(parent), m_printer(std::move(printer)), m_device(m_printer.get()), m_lines(lines), m_font(font),
      m_color(color)
{
}

TSourcePrintJob::~TSourcePrintJob() = default;

void TSourcePrintJob::start()
{
    try {
        // The font in the printer's resolution, so its size is kept on paper.
        m_device.setFont(QFont(m_font, m_printer.get()), m_color);
        m_device.open();
    } catch (const TKrvError &e) {
        QTimer::singleShot(0, this, [this, message = e.message()] { finish(message); });
        return;
    }
    Q_EMIT progress(0, lineCount());
    QTimer::singleShot(0, this, &TSourcePrintJob::step);
}

void TSourcePrintJob::step()
{
    // A step queued before the job finished must not write to the closed device.
    if (m_finished)
        return;
    if (m_cancel || m_next >= lineCount())
        return finish(QString());
    try {
        m_device.writeLine(m_lines.at(m_next));
    } catch (const TKrvError &e) {
        return finish(e.message());
    }
    ++m_next;
    Q_EMIT progress(m_next, lineCount());
    if (m_next >= lineCount())
        return finish(QString());
    QTimer::singleShot(0, this, &TSourcePrintJob::step);
}

void TSourcePrintJob::finish(const QString &error)
{
    if (m_finished)
        return;
    // The flag is set before close(), so the job reports only once even if finish() is called
    // again.
    m_finished = true;
    QString message = error;
    try {
        m_device.close();
    } catch (const TKrvError &e) {
        // The first error wins: a close failure is reported only when writing had none.
        if (message.isEmpty())
            message = e.message();
    }
    Q_EMIT finished(message.isEmpty(), message, m_cancel);
}
