#pragma once

#include "FtpUpload.h"
#include "SftpUpload.h"

#include <QWidget>

class QLabel;
class QProgressBar;
struct TFtpSettings;

// TFTPForm: the progress window of "Send File to FTP Server", a status label above a
// progress bar. It runs one upload, closes itself after a success and stays
// open with its last status after a failure. Closing it during the transfer
// cancels the transfer first; closing it while connected sends QUIT first.
// It frees itself once closed. With the SFTP transport it sends by SFTP
// instead and asks about a host key it does not know.
class TFTPForm : public QWidget
{
    Q_OBJECT
public:
    static inline const QString Caption = QStringLiteral("FTP");

    explicit TFTPForm(QWidget *mainWindow);
    ~TFTPForm() override;

    // Uploads the file under its own name with the settings and password store.
    void startUpload(const QString &localPath);
    // The same with given settings and password.
    void startUpload(const QString &localPath, const TFtpSettings &settings, const QString &password);
    // By SFTP, with the "SFTP" section and the keyring, or given ones.
    void startSftpUpload(const QString &localPath);
    void startSftpUpload(const QString &localPath, const TSftpSettings &settings, const QString &password);

    static inline const QString SftpCaption = QStringLiteral("SFTP");
    static inline const QString UnknownHostTitle = QStringLiteral("Unknown host");
    static inline const QString TrustButton = QStringLiteral("Trust");
    // The question for a host key the known hosts do not hold.
    static QString unknownHostQuestion(const QString &host, quint16 port, const QString &keyType,
                                       const QString &fingerprint);

    QString statusText() const;
    QLabel *statusLabel() const { return m_status; }
    QProgressBar *progressBar() const { return m_bar; }
    TFtpUpload &upload() { return m_upload; }
    TSftpUpload &sftpUpload() { return m_sftp; }

Q_SIGNALS:
    // The upload ended; after a failure, once its message box was closed.
    void uploadFinished(bool ok, const QString &error);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void begin();
    void onStatus(const QString &text);
    void onStarted(qint64 total);
    void onPacket(qint64 sent);
    void onFinished(bool ok, const QString &error);
    void onQuitFinished(bool ok, const QString &error);
    void restoreCursor();
    void showError(const QString &message);
    void askUnknownHost(const QString &host, quint16 port, const QString &keyType, const QString &fingerprint);

    QLabel *m_status = nullptr;
    QProgressBar *m_bar = nullptr;
    TFtpUpload m_upload;
    TSftpUpload m_sftp;
    qint64 m_scale = 1;
    bool m_cursorSet = false;
    bool m_cancelRequested = false; // closed by the user during the transfer
    bool m_mayClose = false;
};
