#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <memory>

class QPrinter;
class QWidget;
class TDrukowanieForm;
class TLineBuffer;
class TSourcePrintJob;

namespace PrintCommand {

inline const QString NoDefaultPrinter =
    QStringLiteral("ERROR. No default printer is configured. Set one up in the system's printer settings.");

// The system's default printer, or nullptr when none is configured.
std::unique_ptr<QPrinter> defaultPrinter();
// A printer that writes a PDF file.
std::unique_ptr<QPrinter> pdfPrinter(const QString &path);

// "Print Source": prints the lines of source on the default printer with the
// editor's font and text colour while the printing window is shown, and
// returns at once. The window and the job free themselves; a failure (or a
// missing default printer) is shown in a message box on mainWindow after the
// printer was closed and the window freed. Returns the job, or nullptr when
// there is no default printer.
TSourcePrintJob *PrintSource(QWidget *mainWindow, const TLineBuffer &source, const QFont &font,
                 const QColor &color = Qt::black);
// The same on a given printer; returns the job, which lives until finished()
// has been delivered.
TSourcePrintJob *PrintSourceOn(QWidget *mainWindow, std::unique_ptr<QPrinter> printer, const TLineBuffer &source,
                               const QFont &font, const QColor &color = Qt::black);

} // namespace PrintCommand
