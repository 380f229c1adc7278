#include "ClassRegistry.h"
#include "SharedResources.h"
#include "Splash.h"
#include "StartupProbe.h"
#include "MainWindow.h"

#include <QApplication>
#include <QFileInfo>
#include <memory>

int main(int argc, char *argv[])
{
    ClassRegistry::RegisterClasses();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvalen"));
    QApplication::setApplicationDisplayName(QStringLiteral("Korvalen"));

    auto splash = std::make_unique<TSplashForm>();
    splash->showNow();
    TWindowMainForm window;
    TDataUnit dataUnit;
    splash.reset();

    window.show();
    TStartupProbe::watch(&window);
    // "korvalen FILE" opens the file, as desktop programs do.
    const QStringList args = QApplication::arguments();
    if (args.size() > 1)
        window.openFile(QFileInfo(args.at(1)).absoluteFilePath());
    return app.exec();
}
