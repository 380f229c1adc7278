#include "FtpTestUtil.h"

#include "FtpClient.h"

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

bool waitDone(TFtpClient &client, bool *error, int ms)
{
    QSignalSpy spy(&client, &TFtpClient::done);
    if (!spy.wait(ms))
        return false;
    *error = spy.first().first().toBool();
    return true;
}

} // namespace FtpTestUtil
