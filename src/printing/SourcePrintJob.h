#pragma once

#include "PrinterTextDevice.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QStringList>
#include <memory>

class QPrinter;

// Prints lines on a printer, one line per turn of the event loop so that the
// window stays usable and Cancel is seen between lines. The device is
// closed in every case, also after a failure or a cancel.
class TSourcePrintJob : public QObject
{
    Q_OBJECT
public:
    TSourcePrintJob(std::unique_ptr<QPrinter> printer, const QStringList &lines, const QFont &font,
                    const QColor &color, QObject *parent = nullptr);
    ~TSourcePrintJob() override;

    // finished() follows, also when the printer cannot be opened.
    void start();
    // Stops before the next line; the lines written so far are printed.
    void cancel() { m_cancel = true; }

    int lineCount() const { return int(m_lines.size()); }
    int linesPrinted() const { return m_next; }
    int pageCount() const { return m_device.pageCount(); }

Q_SIGNALS:
    // After each line: lines printed so far and the number of lines.
    void progress(int value, int maximum);
    void finished(bool ok, const QString &error, bool cancelled);

private:
    void step();
    void finish(const QString &error);

    std::unique_ptr<QPrinter> m_printer;
    TPrinterTextDevice m_device;
    QStringList m_lines;
    QFont m_font;
    QColor m_color;
    int m_next = 0;
    bool m_cancel = false;
    bool m_finished = false;
};
