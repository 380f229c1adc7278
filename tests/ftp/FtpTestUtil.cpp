#include "FtpTestUtil.h"

#include "FtpClient.h"

#include <QFile>
#include <QSignalSpy>

namespace FtpTestUtil {

QByteArray pattern(qint64 size)
{
    QByteArray out(size, Qt::Uninitialized);
    quint32 x = 2463534242u;
    for (qint64 i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        out[i] = char(x & 0xff);
    }
    return out;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.readAll();
}

bool waitDone(TFtpClient &client, bool *error, int ms)
{
    QSignalSpy spy(&client, &TFtpClient::done);
    if (!spy.wait(ms))
        return false;
    *error = spy.first().first().toBool();
    return true;
}

} // namespace FtpTestUtil
