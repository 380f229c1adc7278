#pragma once

#include <QByteArray>

class TFtpClient;

namespace FtpTestUtil {
// size bytes of a pattern that shows any shifted, lost or doubled byte.
QByteArray pattern(qint64 size);
// Waits for the client's next done(); false when it did not come in time.
bool waitDone(TFtpClient &client, bool *error, int ms = 60000);
}
