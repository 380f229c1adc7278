#pragma once

#include <QByteArray>
#include <QString>

class TFtpClient;

namespace FtpTestUtil {
// size bytes of a pattern that shows any shifted, lost or doubled byte.
QByteArray pattern(qint64 size);
// Writes bytes to path; false on failure.
bool writeFile(const QString &path, const QByteArray &bytes);
QByteArray readFile(const QString &path);
// Waits for the client's next done(); false when it did not come in time.
bool waitDone(TFtpClient &client, bool *error, int ms = 60000);
}
