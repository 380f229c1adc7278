/*
 * Builds the About dialog from top to bottom: an animation from a data file, then centred labels,
 * then a Close button that accepts the dialog. The labels give the product, version and platform,
 * and the credits give the editor component's and Qt's versions. The dialog is fixed at 340 pixels
 * wide. It recentres itself on its screen each time it is shown.
 */
#include "About.h"

#include "Animate.h"
#include "AppPaths.h"

#include "Qsci.h"
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TAboutForm::TAboutForm(QWidget *parent)
    : QDialog(parent)
    , m_animation(new TAnimate(this))
{
    setWindowTitle(QStringLiteral("About"));
    m_animation->setObjectName(QStringLiteral("Animate1"));
    // A missing or unplayable file leaves the animation empty and still; the dialog still shows
    // without it.
    if (m_animation->open(AppPaths::findDataFile(QStringLiteral("Lumen.avi")))) {
        // Playback loops over the first twelve frames only.
        m_animation->setStopFrame(12);
        m_animation->play();
    }
    auto *title = new QLabel(QStringLiteral("Korvalen"), this);
    title->setObjectName(QStringLiteral("ProductName"));
    QFont f = title->font();
    // The title is 8 points larger than the default font, so a 9-point default becomes 17.
    f.setPointSize(f.pointSize() + 8);
    f.setBold(true);
    title->setFont(f);
    auto *subtitle = new QLabel(QStringLiteral("Shell Script Designer"), this);
    auto *version = new QLabel(QStringLiteral("ver. 1.0"), this);
    version->setObjectName(QStringLiteral("Version"));
    auto *platform = new QLabel(QStringLiteral("for Linux"), this);
    platform->setObjectName(QStringLiteral("Platform"));
    auto *credits = new QLabel(QStringLiteral("Source editor: QScintilla %1 (Riverbank Computing). "
                                              "Designer: Qt %2 Graphics View.")
                                   .arg(QStringLiteral(QSCINTILLA_VERSION_STR), QString::fromLatin1(qVersion())),
                               this);
    credits->setObjectName(QStringLiteral("Credits"));
    credits->setWordWrap(true);
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("CloseButton"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_animation, 0, Qt::AlignHCenter);
    // All five labels are centred and stacked in this order between the animation and the button.
    for (QLabel *l : {title, subtitle, version, platform, credits}) {
        l->setAlignment(Qt::AlignCenter);
        layout->addWidget(l);
    }
    layout->addWidget(close, 0, Qt::AlignHCenter);
    setFixedWidth(340);
}

void TAboutForm::showEvent(QShowEvent *event)
{
    // Centring runs after the base class has handled the show and uses the available area of
    // whatever screen the dialog is on now.
    QDialog::showEvent(event);
    if (QScreen *s = screen()) {
        QRect r = frameGeometry();
        r.moveCenter(s->availableGeometry().center());
        move(r.topLeft());
    }
}
