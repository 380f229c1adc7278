/*
 * Builds a fixed-size splash window with a silver panel, the animation on the left and the title
 * text on the right. showNow puts it on screen and paints it before any event loop runs. The
 * animation plays only if its data file opens; otherwise its widget stays in the layout unplayed.
 */
#include "Splash.h"

#include "Animate.h"
#include "AppPaths.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

TSplashForm::TSplashForm(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
    , m_animation(new TAnimate(this))
{
    setObjectName(QStringLiteral("SplashForm"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    setCursor(Qt::WaitCursor);

    if (m_animation->open(AppPaths::findDataFile(QStringLiteral("Lumen.avi")))) {
        m_animation->setStopFrame(12);
        m_animation->play();
    }
    auto *title = new QLabel(QStringLiteral("Korvalen"), this);
    QFont f = title->font();
    f.setPointSize(f.pointSize() + 12);
    f.setBold(true);
    title->setFont(f);
    auto *subtitle = new QLabel(QStringLiteral("Shell Script Designer  -  ver. 1.0"), this);
    auto *text = new QVBoxLayout;
    text->addStretch(1);
    text->addWidget(title);
    text->addWidget(subtitle);
    text->addStretch(1);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(24, 20, 32, 20);
    layout->setSpacing(20);
    layout->addWidget(m_animation);
    layout->addLayout(text);
    // The window is at least 380 by 140 pixels, larger if the contents need more.
    setFixedSize(sizeHint().expandedTo(QSize(380, 140)));
}

void TSplashForm::showNow()
{
    // The window is centred on its screen's available area, which leaves out task bars.
    if (QScreen *s = screen()) {
        QRect r = rect();
        r.moveCenter(s->availableGeometry().center());
        move(r.topLeft());
    }
    show();
    // repaint paints at once, and processEvents runs pending events except user input, so the
    // window appears and the animation starts before the main loop exists.
    repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
