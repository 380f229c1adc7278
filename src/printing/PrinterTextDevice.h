#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QString>

class QPrinter;

// The printer as a text device: lines written one below the other with the
// current font, a new page when a page is full, lines wider than the page
// continued on the next line. Failures raise TKrvError with the system's
// input/output error text. The job is always ended, at the latest when the
// device is destroyed.
class TPrinterTextDevice
{
public:
    explicit TPrinterTextDevice(QPrinter *printer);
    ~TPrinterTextDevice();
    TPrinterTextDevice(const TPrinterTextDevice &) = delete;
    TPrinterTextDevice &operator=(const TPrinterTextDevice &) = delete;

    // The system's input/output error text, with what failed.
    static QString ioError(const QString &what);
    // Tab stops every eight columns, as on a terminal.
    static QString expandTabs(const QString &line);

    void open();
    void setFont(const QFont &font, const QColor &color);
    void writeLine(const QString &line);
    // Ends the job: what was written is printed.
    void close();

    bool isOpen() const { return m_open; }
    int pageCount() const { return m_pages; }

private:
    void newPage();
    QString target() const;

    QPrinter *m_printer;
    QPainter m_painter;
    QFont m_font;
    QColor m_color = Qt::black;
    bool m_open = false;
    int m_pages = 0;
    qreal m_y = 0;
};
