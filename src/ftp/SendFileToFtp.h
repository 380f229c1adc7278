#pragma once

#include "PageWriter.h"

#include <QString>

class QWidget;
class TFTPForm;
class TLineBuffer;

namespace FtpCommand {

// "Send File to FTP Server", after the shared save dialog chose targetPath:
// writes source as a UNIX file there (progress, when given, drives the status
// strip) and uploads it in a new progress window owned by mainWindow. When
// the file cannot be written the error is shown and nothing is uploaded
// (nullptr). The window frees itself when closed.
TFTPForm *SendFileToFtp(QWidget *mainWindow, const TLineBuffer &source, const QString &targetPath,
                        const PageWriter::Progress &progress = {});
// The same with the lines of the file. The settings' transport chooses FTP or SFTP.
TFTPForm *SendFileToFtp(QWidget *mainWindow, const QStringList &lines, const QString &targetPath,
                        const PageWriter::Progress &progress = {});
// By SFTP whatever the transport (Run on Host).
TFTPForm *SendFileBySftp(QWidget *mainWindow, const QStringList &lines, const QString &targetPath,
                         const PageWriter::Progress &progress = {});

} // namespace FtpCommand
