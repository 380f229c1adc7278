#pragma once

#include "AviReader.h"

#include <QLabel>
#include <QTimer>

// The animation control: plays the frames of an AVI file on a label.
class TAnimate : public QLabel
{
    Q_OBJECT
public:
    explicit TAnimate(QWidget *parent = nullptr);

    // False (and an empty label) when the file cannot be played.
    bool open(const QString &path);
    // The last frame played, counted from 1; 0 plays every frame.
    void setStopFrame(int frame) { m_stopFrame = frame; }
    void play();
    void stop();
    bool isActive() const { return m_timer.isActive(); }
    int currentFrame() const { return m_current; }
    int frameCount() const { return m_reader.frameCount(); }

private:
    void showFrame(int index);
    void nextFrame();

    TAviReader m_reader;
    QTimer m_timer;
    int m_stopFrame = 0;
    int m_current = 0;
};
