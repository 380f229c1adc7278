/*
 * Draws plain text lines onto a QPrinter through one QPainter. It keeps a vertical cursor in
 * device units and starts a new page when the next line would pass the bottom of the viewport.
 * open() must come before writeLine(), while setFont() may come before or after it, because the
 * font and colour are stored and applied when the device opens. Each line has its tabs expanded
 * and is then broken to the page width, and every piece takes one line height. Failures reported
 * by the painter or the printer state become a TKrvError naming the printer or its output file.
 */
#include "PrinterTextDevice.h"

#include "KrvError.h"

#include <QFontMetricsF>
#include <QPrinter>
#include <QTextLayout>
#include <cerrno>
#include <cstring>

TPrinterTextDevice::TPrinterTextDevice(QPrinter *printer)
    : m_printer(printer)
{
}

TPrinterTextDevice::~TPrinterTextDevice()
{
    // The destructor ends an open job without throwing, so a device dropped after an error still
    // releases its painter; only close() reports a failed end.
    if (m_open) {
        m_open = false;
        m_painter.end();
    }
}

QString TPrinterTextDevice::ioError(const QString &what)
{
    // The EIO text is used for every failure, whatever its real cause, so the message tells only
    // which printer or file failed.
    return QString::fromLocal8Bit(std::strerror(EIO)) + QStringLiteral(": ") + what;
}

QString TPrinterTextDevice::expandTabs(const QString &line)
{
    if (!line.contains(QLatin1Char('\t')))
        return line;
    QString out;
    // Padding counts characters already in the output, so "ab\tc" becomes "ab", six spaces and
    // "c", with the "c" at column 8.
    for (const QChar c : line) {
        if (c == QLatin1Char('\t'))
            out += QString(8 - out.size() % 8, QLatin1Char(' '));
        else
            out += c;
    }
    return out;
}

QString TPrinterTextDevice::target() const
{
    // A printer that writes a file is named by its path; otherwise it is named by its printer
    // name.
    return m_printer->outputFileName().isEmpty() ? m_printer->printerName() : m_printer->outputFileName();
}

void TPrinterTextDevice::open()
{
    // begin() can succeed while the printer already reports Error, so both are checked; the page
    // count starts at 1 because the first page exists once painting begins.
    if (!m_painter.begin(m_printer) || m_printer->printerState() == QPrinter::Error)
        throw TKrvError(ioError(target()));
    m_open = true;
    m_pages = 1;
    m_y = 0;
    m_painter.setFont(m_font);
    m_painter.setPen(m_color);
}

void TPrinterTextDevice::setFont(const QFont &font, const QColor &color)
{
    m_font = font;
    m_color = color;
    // Before open() the painter is inactive, so the values are only stored for open() to apply.
    if (m_open) {
        m_painter.setFont(m_font);
        m_painter.setPen(m_color);
    }
}

void TPrinterTextDevice::newPage()
{
    if (!m_printer->newPage() || m_printer->printerState() == QPrinter::Error)
        throw TKrvError(ioError(target()));
    ++m_pages;
    m_y = 0;
}

void TPrinterTextDevice::writeLine(const QString &line)
{
    if (!m_open)
        throw TKrvError(ioError(target()));
    const QFontMetricsF metrics(m_painter.font(), m_printer);
    const qreal pageWidth = m_painter.viewport().width();
    const qreal pageHeight = m_painter.viewport().height();
    const qreal lineHeight = metrics.lineSpacing();

    QTextLayout layout(expandTabs(line), m_painter.font(), m_printer);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList pieces;
    for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
        l.setLineWidth(pageWidth);
        pieces << layout.text().mid(l.textStart(), l.textLength());
    }
    layout.endLayout();
    // An empty line gives no layout lines, so one empty piece keeps blank lines taking vertical
    // space.
    if (pieces.isEmpty())
        pieces << QString();

    for (const QString &piece : pieces) {
        // The m_y > 0 test lets the first piece on a page be drawn even if it is taller than the
        // page. Example: pageHeight 1000, lineHeight 60, m_y 960 gives 1020 > 1000, so a new page
        // starts first.
        if (m_y > 0 && m_y + lineHeight > pageHeight)
            newPage();
        // drawText() takes the baseline, so the ascent is added to put the top of the glyphs at
        // m_y.
        m_painter.drawText(QPointF(0, m_y + metrics.ascent()), piece);
        m_y += lineHeight;
    }
    if (m_printer->printerState() == QPrinter::Error)
        throw TKrvError(ioError(target()));
}

void TPrinterTextDevice::close()
{
    if (!m_open)
        return;
    // Cleared before end(), so a failing close is not repeated by the destructor.
    m_open = false;
    if (!m_painter.end() || m_printer->printerState() == QPrinter::Error)
        throw TKrvError(ioError(target()));
}
