/*
 * Helpers for the FTP tests: a repeatable byte pattern, a wait for a client's done() signal, and a
 * run of a deployed script under dash.
 */
#include "FtpTestUtil.h"

#include "FtpClient.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>

namespace FtpTestUtil {

QByteArray pattern(qint64 size)
{
    QByteArray out(size, Qt::Uninitialized);
    // An xorshift generator with a fixed seed, so two calls with the same size give the same
    // bytes; only the low byte of each step is kept.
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

QByteArray runDeployed(const QString &folder, const QString &script)
{
    QFile driver(QDir(folder).filePath(QStringLiteral("driver.sh")));
    if (!driver.open(QIODevice::WriteOnly))
        return "cannot write the driver";
    // The script is sourced with ". ./", so its functions are defined in the driver's shell and
    // can be called on the following lines.
    driver.write(". ./" + script.toUtf8() + "\nScreenPP1\nScreenDialogPP1\necho ran\n");
    driver.close();
    QProcess dash;
    dash.setWorkingDirectory(folder);
    dash.setProcessChannelMode(QProcess::MergedChannels);
    dash.start(QStringLiteral("dash"), {QStringLiteral("driver.sh")});
    if (!dash.waitForFinished(10000))
        return "dash did not finish";
    return dash.readAll();
}

} // namespace FtpTestUtil
