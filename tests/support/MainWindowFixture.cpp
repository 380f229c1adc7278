/*
 * Sets up the program's main window over the fixture's fresh home directory and triggers its
 * actions by object name; settings are written before the window is built so that it reads them.
 */
#include "MainWindowFixture.h"

#include "MainWindow.h"

#include <QAction>
#include <QtTest>

TMainWindowFixture::TMainWindowFixture(const QByteArray &settings, const QSize &size)
{
    if (!settings.isEmpty())
        home().writeSettings(settings);
    m_main = std::make_unique<TWindowMainForm>();
    if (size.isValid())
        m_main->resize(size);
    m_main->show();
}

TMainWindowFixture::~TMainWindowFixture() = default;

void TMainWindowFixture::trigger(const char *action)
{
    auto *a = m_main->findChild<QAction *>(QString::fromLatin1(action));
    // QVERIFY2 returns from this function when it fails, so a missing action is reported and never
    // dereferenced.
    QVERIFY2(a, action);
    a->trigger();
}
