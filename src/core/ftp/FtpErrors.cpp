/*
 * Turns socket failures into the numbered texts the FTP client reports. A Qt socket error is first
 * mapped through kQtErrors onto a number of kErrors, and socketErrorText then looks that number up
 * and formats it as "number:text". socketFailure chains the two steps, so a caller gets one string
 * straight from a Qt error. Both tables are scanned in order, and a number or error missing from
 * them still yields a text rather than failing.
 */
#include "FtpErrors.h"

#include <array>

namespace FtpErrors {

namespace {

// One numbered description; text points at a string literal, so entries need no ownership.
struct ErrorEntry {
    int number;
    const char *text;
};

// The standard socket error descriptions.
constexpr std::array<ErrorEntry, 50> kErrors = {{
    {10004, "Interrupted system call"},
    {10009, "Bad file number"},
    {10013, "Permission denied"},
    {10014, "Bad address"},
    {10022, "Invalid argument"},
    {10024, "Too many open files"},
    {10035, "Operation would block"},
    {10036, "Operation now in progress"},
    {10037, "Operation already in progress"},
    {10038, "Socket operation on non-socket"},
    {10039, "Destination address required"},
    {10040, "Message too long"},
    {10041, "Protocol wrong type for socket"},
    {10042, "Bad protocol option"},
    {10043, "Protocol not supported"},
    {10044, "Socket type not supported"},
    {10045, "Operation not supported on socket"},
    {10046, "Protocol family not supported"},
    {10047, "Address family not supported by protocol family"},
    {10048, "Address already in use"},
    {10049, "Can't assign requested address"},
    {10050, "Network is down"},
    {10051, "Network is unreachable"},
    {10052, "Net dropped connection or reset"},
    {10053, "Software caused connection abort"},
    {10054, "Connection reset by peer"},
    {10055, "No buffer space available"},
    {10056, "Socket is already connected"},
    {10057, "Socket is not connected"},
    {10058, "Can't send after socket shutdown"},
    {10059, "Too many references, can't splice"},
    {10060, "Connection timed out"},
    {10061, "Connection refused"},
    {10062, "Too many levels of symbolic links"},
    {10063, "File name too long"},
    {10064, "Host is down"},
    {10065, "No route to host"},
    {10066, "Directory not empty"},
    {10067, "Too many processes"},
    {10068, "Too many users"},
    {10069, "Disc quota exceeded"},
    {10070, "Stale NFS file handle"},
    {10071, "Too many levels of remote in path"},
    {10091, "Network subsystem is unusable"},
    {10092, "Winsock DLL cannot support this application"},
    {10093, "Winsock not initialized"},
    {11001, "Host not found"},
    {11002, "Non-authoritative host not found"},
    {11003, "Non-recoverable error"},
    {11004, "Valid name, no data record of requested type"},
}};

// Pairs one Qt error with the kErrors number that is reported for it; each Qt error appears once.
struct QtErrorEntry {
    QAbstractSocket::SocketError error;
    int number;
};

// Qt's socket errors on Linux onto the table. A peer that closes the
// connection while a reply or a send is due counts as a reset.
constexpr std::array<QtErrorEntry, 13> kQtErrors = {{
    {QAbstractSocket::ConnectionRefusedError, 10061},
    {QAbstractSocket::RemoteHostClosedError, 10054},
    {QAbstractSocket::HostNotFoundError, 11001},
    {QAbstractSocket::SocketAccessError, 10013},
    {QAbstractSocket::SocketResourceError, 10055},
    {QAbstractSocket::SocketTimeoutError, 10060},
    {QAbstractSocket::DatagramTooLargeError, 10040},
    {QAbstractSocket::NetworkError, 10051},
    {QAbstractSocket::AddressInUseError, 10048},
    {QAbstractSocket::SocketAddressNotAvailableError, 10049},
    {QAbstractSocket::UnsupportedSocketOperationError, 10045},
    {QAbstractSocket::UnfinishedSocketOperationError, 10036},
    {QAbstractSocket::OperationError, 10022},
}};

} // namespace

QString socketErrorText(int number)
{
    // Numbers in kErrors are unique, so the first match is the only one and the table's order does
    // not matter.
    for (const ErrorEntry &e : kErrors) {
        if (e.number == number)
            return QString::number(number) + QLatin1Char(':') + QLatin1String(e.text);
    }
    // A number outside the table, such as 0 or 12345, gives "Unknown Error No. 12345", so an
    // unmapped error is still reported with its number.
    return QStringLiteral("Unknown Error No. ") + QString::number(number);
}

int socketErrorNumber(QAbstractSocket::SocketError error)
{
    // Qt errors missing from kQtErrors, such as proxy errors, fall through to 0.
    for (const QtErrorEntry &e : kQtErrors) {
        if (e.error == error)
            return e.number;
    }
    // 0 is never a kErrors number, so it safely means "no mapping".
    return 0;
}

QString socketFailure(QAbstractSocket::SocketError error)
{
    const int number = socketErrorNumber(error);
    // Without a mapping Qt's own enum value is formatted instead; UnknownSocketError, which Qt
    // defines as -1, gives "Unknown Error No. -1".
    return socketErrorText(number != 0 ? number : int(error));
}

} // namespace FtpErrors
