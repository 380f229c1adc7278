/*
 * Every 50 ms checks the active modal widget, and if it is a QMessageBox records its text and
 * closes it with the Ok result.
 */
#include "MessageBoxAnswerer.h"

#include <QApplication>
#include <QMessageBox>

TMessageBoxAnswerer::TMessageBoxAnswerer(QObject *parent)
    : QObject(parent)
{
    connect(&m_timer, &QTimer::timeout, this, &TMessageBoxAnswerer::answer);
    m_timer.start(50);
}

void TMessageBoxAnswerer::answer()
{
    if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
        m_texts << box->text();
        box->done(QMessageBox::Ok);
    }
}
