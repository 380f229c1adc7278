// The yardstick of bench_startup: a bare Qt main window of the same size,
// ended by the same probe once it has painted.
#include "StartupProbe.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Korvalen ver. 1.0 b3"));
    window.resize(600, 400);
    window.show();
    TStartupProbe::watch(&window);
    return app.exec();
}
