/*
 * Points KORVALEN_HOME at a temporary directory for the object's lifetime and writes the settings
 * file KRV.ini there.
 */
#include "TestHome.h"

#include "TestFiles.h"

TTestHome::TTestHome()
{
    m_previous = qgetenv("KORVALEN_HOME");
    qputenv("KORVALEN_HOME", m_dir.path().toLocal8Bit());
}

TTestHome::~TTestHome()
{
    // A variable that was set but empty is unset afterwards rather than put back as empty.
    if (m_previous.isEmpty())
        qunsetenv("KORVALEN_HOME");
    else
        qputenv("KORVALEN_HOME", m_previous);
}

void TTestHome::writeSettings(const QByteArray &text) const
{
    const QString settings = file(QStringLiteral("KRV.ini"));
    if (!TestFiles::writeFile(settings, text))
        qFatal("Cannot write %s", qPrintable(settings));
}
