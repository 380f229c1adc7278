#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QString>

// The text of the FTP exchange: commands, reply lines and data addresses.
namespace FtpProtocol {

// At most this many bytes are handed to the data connection at once.
inline constexpr qint64 ChunkSize = 65536;

// The number formed by the line's leading decimal digits (at most ten); a
// line that does not begin with a digit gives 0.
qint64 replyCode(const QByteArray &line);
// A first line "ddd-" opens a reply that ends with a line "ddd ".
bool opensMultiLine(const QByteArray &line);
bool closesMultiLine(const QByteArray &firstLine, const QByteArray &line);
// The line without its CR LF, as shown to the user.
QString lineText(const QByteArray &line);

// The command followed by CR LF.
QByteArray command(const QString &verb, const QString &argument);
QByteArray command(const QString &verb);

// "h1,h2,h3,h4,p1,p2" for an IPv4 address and port; empty for any other address.
QString portArgument(const QHostAddress &address, quint16 port);
// The data port of a "227 Entering Passive Mode (h1,h2,h3,h4,p1,p2)" reply:
// the fifth and sixth numbers. 0 when the reply holds no such list.
quint16 passivePort(const QString &reply);

// True when text holds CR or LF.
bool hasLineBreak(const QString &text);
// The text with CR and LF shown as \r and \n, for messages.
QString visibleLineBreaks(QString text);

} // namespace FtpProtocol
