/*
 * Writes the lines to the target file, then opens a self-freeing progress window that uploads that
 * file by FTP or SFTP. Both lines-based entry points go through send, which shows an error box and
 * returns null when writing fails; the transport is either read from the settings or forced to
 * SFTP.
 */
#include "SendFileToFtp.h"

#include "FtpProgressWindow.h"
#include "KrvError.h"
#include "LineBuffer.h"
#include "SftpSettings.h"

#include <QApplication>
#include <QMessageBox>

namespace FtpCommand {

TFTPForm *SendFileToFtp(QWidget *mainWindow, const TLineBuffer &source, const QString &targetPath,
                        const PageWriter::Progress &progress)
{
    // The buffer form passes its lines to the lines form.
    return SendFileToFtp(mainWindow, source.lines(), targetPath, progress);
}

namespace {

TFTPForm *send(QWidget *mainWindow, const QStringList &lines, const QString &targetPath,
               const PageWriter::Progress &progress, TTransport transport)
{
    try {
        // The file is written in full before any upload starts.
        PageWriter::SaveUnixLines(lines, targetPath, progress);
    } catch (const TKrvError &e) {
        // Uploading now would send an older file of that name, or none.
        QMessageBox::critical(mainWindow, QApplication::applicationName(), e.message());
        return nullptr;
    }
    auto *form = new TFTPForm(mainWindow);
    form->show();
    if (transport == TTransport::Sftp)
        form->startSftpUpload(targetPath);
    else
        form->startUpload(targetPath);
    return form;
}

} // namespace

TFTPForm *SendFileToFtp(QWidget *mainWindow, const QStringList &lines, const QString &targetPath,
                        const PageWriter::Progress &progress)
{
    TTransport transport = TTransport::Ftp;
    try {
        // If reading the transport throws, FTP stays the choice.
        transport = SftpSettings::readTransport();
    } catch (const TKrvError &) {
        // An unreadable settings file: the upload reports it itself.
    }
    return send(mainWindow, lines, targetPath, progress, transport);
}

TFTPForm *SendFileBySftp(QWidget *mainWindow, const QStringList &lines, const QString &targetPath,
                         const PageWriter::Progress &progress)
{
    // Ignores the configured transport.
    return send(mainWindow, lines, targetPath, progress, TTransport::Sftp);
}

} // namespace FtpCommand
