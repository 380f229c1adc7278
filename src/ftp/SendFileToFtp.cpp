#include "SendFileToFtp.h"

#include "FtpProgressWindow.h"
#include "KrvError.h"
#include "LineBuffer.h"

#include <QApplication>
#include <QMessageBox>

namespace FtpCommand {

TFTPForm *SendFileToFtp(QWidget *mainWindow, const TLineBuffer &source, const QString &targetPath,
                        const PageWriter::Progress &progress)
{
    return SendFileToFtp(mainWindow, source.lines(), targetPath, progress);
}

TFTPForm *SendFileToFtp(QWidget *mainWindow, const QStringList &lines, const QString &targetPath,
                        const PageWriter::Progress &progress)
{
    try {
        PageWriter::SaveUnixLines(lines, targetPath, progress);
    } catch (const TKrvError &e) {
        // Uploading now would send an older file of that name, or none.
        QMessageBox::critical(mainWindow, QApplication::applicationName(), e.message());
        return nullptr;
    }
    auto *form = new TFTPForm(mainWindow);
    form->show();
    form->startUpload(targetPath);
    return form;
}

} // namespace FtpCommand
