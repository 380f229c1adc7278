/*
 * Builds a printing window with a label, a bar that starts busy with a range of 0 to 0, and a
 * Cancel button. The caller sets the line count with setMaximum and advances the bar with stepIt;
 * Cancel records the choice and emits cancelled.
 */
#include "PrintProgressWindow.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TDrukowanieForm::TDrukowanieForm(QWidget *mainWindow)
    : QWidget(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(Caption);
    setWindowModality(Qt::NonModal);
    auto *layout = new QVBoxLayout(this);
    m_label = new QLabel(LabelText, this);
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, 0);
    m_bar->setTextVisible(false);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
    layout->addWidget(m_cancel, 0, Qt::AlignHCenter);
    setMinimumWidth(280);
    adjustSize();
    if (mainWindow) {
        const QRect outer = mainWindow->window()->frameGeometry();
        move(outer.center() - rect().center());
    }
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_cancelled = true;
        Q_EMIT cancelled();
    });
}

void TDrukowanieForm::setMaximum(int maximum)
{
    // An empty source still shows a finished bar, not a busy one.
    m_bar->setRange(0, qMax(maximum, 1));
    m_bar->setValue(0);
}

void TDrukowanieForm::stepIt()
{
    // Clamped, so extra steps leave the bar full instead of going past its maximum.
    m_bar->setValue(qMin(m_bar->value() + 1, m_bar->maximum()));
}
