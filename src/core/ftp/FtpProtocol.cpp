/*
 * Builds and parses the text lines of the FTP control connection. Reply lines are read for their
 * numeric code and for the "ddd-" and "ddd " markers that open and close a multi-line reply.
 * Commands are encoded with a trailing CR LF, and IPv4 data addresses are converted to and from
 * the comma-separated list used by PORT and passive replies.
 */
#include "FtpProtocol.h"

#include "ByteText.h"

#include <QRegularExpression>

namespace FtpProtocol {

qint64 replyCode(const QByteArray &line)
{
    qint64 code = 0;
    // Ten digits at most keep the value below 10^10, far inside qint64; "227 Entering" gives 227,
    // "-1" gives 0.
    for (int i = 0; i < line.size() && i < 10; ++i) {
        const char c = line.at(i);
        if (c < '0' || c > '9')
            break;
        code = code * 10 + (c - '0');
    }
    return code;
}

static bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool opensMultiLine(const QByteArray &line)
{
    // "220-Welcome" opens a multi-line reply; "220 Ready" is a single line.
    return line.size() >= 4 && isDigit(line[0]) && isDigit(line[1]) && isDigit(line[2]) && line[3] == '-';
}

bool closesMultiLine(const QByteArray &firstLine, const QByteArray &line)
{
    // The first line's three code bytes must recur followed by a space: after "220-Hi", "220 Done"
    // closes, while "220-more" or "2201" does not.
    return line.size() >= 4 && line.startsWith(firstLine.left(3)) && line[3] == ' ';
}

QString lineText(const QByteArray &line)
{
    QByteArray l = line;
    // Strips any run of trailing CR and LF, so both "\r\n" and a bare "\n" are removed.
    while (l.endsWith('\n') || l.endsWith('\r'))
        l.chop(1);
    return ByteText::decode(l);
}

QByteArray command(const QString &verb, const QString &argument)
{
    QByteArray out = verb.toLatin1();
    out += ' ';
    ByteText::encodeAppend(argument, out);
    out += "\r\n";
    return out;
}

QByteArray command(const QString &verb)
{
    return verb.toLatin1() + "\r\n";
}

QString portArgument(const QHostAddress &address, quint16 port)
{
    bool ok = false;
    const quint32 ip = address.toIPv4Address(&ok);
    if (!ok)
        return QString();
    return QStringLiteral("%1,%2,%3,%4")
               .arg(ip >> 24)
               .arg((ip >> 16) & 0xff)
               .arg((ip >> 8) & 0xff)
               .arg(ip & 0xff)
        + QString::asprintf(",%d,%d", port >> 8, port & 0xff);
}

quint16 passivePort(const QString &reply)
{
    static const QRegularExpression list(
        QStringLiteral("(\\d{1,3}),(\\d{1,3}),(\\d{1,3}),(\\d{1,3}),(\\d{1,3}),(\\d{1,3})"));
    // Skipping the three-digit code leaves the first six comma-separated numbers after it as the
    // match.
    const QRegularExpressionMatch m = list.match(reply.mid(3));
    if (!m.hasMatch())
        return 0;
    const int p1 = m.captured(5).toInt();
    const int p2 = m.captured(6).toInt();
    // Each group allows up to 999, so values over 255 are rejected; "…,195,80" gives 195*256+80 =
    // 50000.
    if (p1 > 255 || p2 > 255)
        return 0;
    return quint16(p1 * 256 + p2);
}

bool hasLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

QString visibleLineBreaks(QString text)
{
    text.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return text;
}

} // namespace FtpProtocol
