#include "AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace AppPaths {

static QString withSlash(QString dir)
{
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

bool isInstalled(const QString &exeDir)
{
    return QFileInfo(exeDir).fileName() == QLatin1String("bin")
           && QFileInfo(exeDir + QStringLiteral("/../share/korvalen")).isDir();
}

QString appDir()
{
    const QString home = qEnvironmentVariable("KORVALEN_HOME");
    if (!home.isEmpty()) {
        QDir().mkpath(home);
        return withSlash(QDir(home).absolutePath());
    }
    if (QCoreApplication::instance()) {
        // A build tree or a portable copy keeps its files beside the program;
        // an installed one (share/korvalen beside its bin folder) never
        // writes into bin, even as root.
        const QString exeDir = QCoreApplication::applicationDirPath();
        if (!isInstalled(exeDir) && QFileInfo(exeDir).isWritable())
            return withSlash(exeDir);
    }
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty())
        config = QDir::homePath() + QStringLiteral("/.config");
    const QString dir = config + QStringLiteral("/korvalen");
    QDir().mkpath(dir);
    return withSlash(dir);
}

QString dataDir()
{
    const QString env = qEnvironmentVariable("KORVALEN_DATA");
    if (!env.isEmpty())
        return withSlash(env);
    // An installed program finds its data beside its bin folder, whatever
    // prefix it was installed or packaged to.
    if (QCoreApplication::instance()) {
        const QString installed = QCoreApplication::applicationDirPath() + QStringLiteral("/../share/korvalen");
        if (QFileInfo(installed).isDir())
            return withSlash(QDir(installed).absolutePath());
    }
    // A build tree runs without installing: prefer the source tree's data.
    if (QFileInfo::exists(QStringLiteral(KORVALEN_SOURCE_DATA_DIR)))
        return withSlash(QStringLiteral(KORVALEN_SOURCE_DATA_DIR));
    return withSlash(QStringLiteral(KORVALEN_DATA_DIR));
}

QString resolve(const QString &path)
{
    if (path.contains(QLatin1Char('/')))
        return path;
    return appDir() + path;
}

QString findDataFile(const QString &name)
{
    const QString local = appDir() + name;
    if (QFileInfo::exists(local))
        return local;
    return dataDir() + name;
}

QString settingsFile()
{
    return appDir() + QStringLiteral("KRV.ini");
}

} // namespace AppPaths
