/*
 * Shows an AVI file's frames on a label. open loads the file and shows frame 0, play starts a
 * timer at the file's frame interval, and each tick advances one frame, wrapping back to 0.
 */
#include "Animate.h"

#include <QPixmap>

TAnimate::TAnimate(QWidget *parent)
    : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    connect(&m_timer, &QTimer::timeout, this, &TAnimate::nextFrame);
}

bool TAnimate::open(const QString &path)
{
    stop();
    if (!m_reader.open(path)) {
        clear();
        return false;
    }
    setFixedSize(m_reader.frameSize());
    showFrame(0);
    return true;
}

void TAnimate::play()
{
    if (m_reader.frameCount() > 1)
        m_timer.start(m_reader.frameInterval());
}

void TAnimate::stop()
{
    m_timer.stop();
}

void TAnimate::showFrame(int index)
{
    m_current = index;
    setPixmap(QPixmap::fromImage(m_reader.frame(index)));
}

void TAnimate::nextFrame()
{
    int last = m_reader.frameCount();
    // With a stop frame of 12, frames 0 to 11 play; a stop frame at or past the frame count is
    // ignored.
    if (m_stopFrame > 0 && m_stopFrame < last)
        last = m_stopFrame;
    showFrame(m_current + 1 < last ? m_current + 1 : 0);
}
