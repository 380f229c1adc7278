#pragma once

#include <QWidget>

class TAnimate;

// The start-up window: borderless and centred, a silver panel with the
// product title and the animation, and the hourglass over it.
class TSplashForm : public QWidget
{
    Q_OBJECT
public:
    explicit TSplashForm(QWidget *parent = nullptr);

    TAnimate *animation() const { return m_animation; }
    // Shows the window and paints it at once: no event loop runs yet.
    void showNow();

private:
    TAnimate *m_animation;
};
