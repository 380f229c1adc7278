#pragma once

#include <QDialog>

class TAnimate;

// "About": the product, its version and the animation.
class TAboutForm : public QDialog
{
    Q_OBJECT
public:
    explicit TAboutForm(QWidget *parent = nullptr);

    TAnimate *animation() const { return m_animation; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    TAnimate *m_animation;
};
