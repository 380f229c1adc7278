#pragma once

#include <QAbstractSocket>
#include <QString>

// The failure texts of the FTP client, written once.
namespace FtpErrors {

inline const QString HostLookupTimedOut = QStringLiteral("Host Lookup Timed Out");
inline const QString HostLookupCanceled = QStringLiteral("Host Lookup Canceled");
inline const QString HostLookupFailed = QStringLiteral("Host Lookup Failed");
inline const QString NullRemoteAddress = QStringLiteral("Null Remote Address");
inline const QString ConnectionTimedOut = QStringLiteral("Connection Timed out");
inline const QString ConnectionCanceled = QStringLiteral("Connection Canceled");
inline const QString ConnectionFailed = QStringLiteral("Connection Failed");
inline const QString NotConnected = QStringLiteral("Not Connected");
inline const QString ReadlnAborted = QStringLiteral("Socket readln aborted");
inline const QString SendAborted = QStringLiteral("Socket send aborted");
inline const QString AcceptingCanceled = QStringLiteral("Accepting Canceled");
inline const QString DataConnectionError = QStringLiteral("Error creating Data Connection");
// A CR or LF in a name would end the command early and inject another one.
inline const QString LineBreakInName = QStringLiteral("ERROR. An FTP name must not hold a line break: ");
inline const QString LineBreakInPassword = QStringLiteral("ERROR. The FTP password must not hold a line break.");
inline const QString CannotOpenFile = QStringLiteral("Cannot open file \"%1\". %2");
inline const QString CannotReadFile = QStringLiteral("Cannot read file \"%1\". %2");

// The would-block condition, which is never reported.
inline constexpr int WouldBlock = 10035;

// "10061:Connection refused"; a number outside the table gives
// "Unknown Error No. " and the number.
QString socketErrorText(int number);
// The table's number for a socket error of this platform; 0 when there is none.
int socketErrorNumber(QAbstractSocket::SocketError error);
// The text reported for a failed socket: the table's entry, or Qt's own
// number when the table has no match.
QString socketFailure(QAbstractSocket::SocketError error);

} // namespace FtpErrors
