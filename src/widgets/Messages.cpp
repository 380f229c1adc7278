/*
 * Shows a text in a modal box, with the critical icon when the text starts with "ERROR" and the
 * information icon otherwise.
 */
#include "Messages.h"

#include <QApplication>
#include <QMessageBox>

namespace Messages {

void show(QWidget *parent, const QString &text)
{
    const bool error = text.startsWith(QLatin1String("ERROR"));
    QMessageBox box(error ? QMessageBox::Critical : QMessageBox::Information, QApplication::applicationDisplayName(),
                    text, QMessageBox::Ok, parent);
    // No hourglass over a question to the user.
    const bool waiting = QApplication::overrideCursor();
    // An arrow is pushed over a running wait cursor and popped afterwards, so the previous cursor
    // comes back.
    if (waiting)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    box.exec();
    if (waiting)
        QApplication::restoreOverrideCursor();
}

} // namespace Messages
