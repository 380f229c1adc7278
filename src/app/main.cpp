#include "Settings.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Settings::LoadStartupSettings(Settings::program());
    const TSettings &s = Settings::program();
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Korvalen ver. 1.0 b3"));
    window.setGeometry(s.mainLeft, s.mainTop, s.mainWidth, s.mainHeight);
    window.show();
    return app.exec();
}
