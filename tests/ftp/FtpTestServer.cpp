/*
 * Runs pyftpdlib under python3 as a child process serving a temporary root folder, and learns its
 * port from the first line the script prints. Any failure is kept in m_error rather than thrown.
 * The destructor stops the process, and log() collects its standard error.
 */
#include "FtpTestServer.h"

#include <QDeadlineTimer>

#include <csignal>
#include <sys/prctl.h>

TFtpTestServer::TFtpTestServer()
    : TFtpTestServer(Options())
{
}

TFtpTestServer::TFtpTestServer(const Options &options)
{
    QStringList args{QStringLiteral(KORVALEN_FTP_SERVER_SCRIPT), QStringLiteral("--root"), m_root.path(),
                     QStringLiteral("--password"), options.password};
    // A read limit is passed only when positive; 0 adds no option.
    if (options.readLimit > 0)
        args << QStringLiteral("--read-limit") << QString::number(options.readLimit);
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    // The server ends with the test, also when the test crashes.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_process.start(QStringLiteral("/usr/bin/python3"), args);
    if (!m_process.waitForStarted(10000)) {
        m_error = QStringLiteral("pyftpdlib did not start: ") + m_process.errorString();
        return;
    }
    const QDeadlineTimer deadline(15000);
    QByteArray out;
    // Reads output until a full line arrives or 15 seconds pass in total, and each wait gets only
    // the time still left.
    while (!out.contains('\n') && !deadline.hasExpired()) {
        if (!m_process.waitForReadyRead(int(deadline.remainingTime())))
            break;
        out += m_process.readAllStandardOutput();
    }
    if (!out.startsWith("PORT ")) {
        m_error = QStringLiteral("pyftpdlib gave no port: ") + QString::fromLocal8Bit(out + m_process.readAllStandardError());
        return;
    }
    // A first line of "PORT 2121" yields 2121, since the five characters of "PORT " are skipped.
    m_port = quint16(out.mid(5).trimmed().toUInt());
}

TFtpTestServer::~TFtpTestServer()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        // A server that has not ended five seconds after SIGTERM is killed.
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
}

QByteArray TFtpTestServer::log()
{
    // Standard error is drained by each read, so earlier output is kept in m_log.
    m_log += m_process.readAllStandardError();
    return m_log;
}
