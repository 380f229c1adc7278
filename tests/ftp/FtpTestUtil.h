#pragma once

#include <QByteArray>
#include <QString>

class TFtpClient;

namespace FtpTestUtil {
// size bytes of a pattern that shows any shifted, lost or doubled byte.
QByteArray pattern(qint64 size);
// Waits for the client's next done(); false when it did not come in time.
bool waitDone(TFtpClient &client, bool *error, int ms = 60000);
// Runs a deployed script under dash in the folder it landed in, beside no
// page file, through a driver that calls its screen and dialog boxes and
// then prints "ran"; returns what dash wrote, errors included.
QByteArray runDeployed(const QString &folder, const QString &script);
}
