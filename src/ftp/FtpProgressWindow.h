#pragma once

#include "FtpUpload.h"

#include <QWidget>

class QLabel;
class QProgressBar;
struct TFtpSettings;

// TFTPForm: the progress window of "Send File to FTP Server", a status label above a
// progress bar. It runs one upload, closes itself after a success and stays
// open with its last status after a failure. Closing it during the transfer
// cancels the transfer first; closing it while connected sends QUIT first.
// It frees itself once closed.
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

    QString statusText() const;
    QLabel *statusLabel() const { return m_status; }
    QProgressBar *progressBar() const { return m_bar; }
    TFtpUpload &upload() { return m_upload; }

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

    QLabel *m_status = nullptr;
    QProgressBar *m_bar = nullptr;
    TFtpUpload m_upload;
    qint64 m_scale = 1;
    bool m_cursorSet = false;
    bool m_cancelRequested = false; // closed by the user during the transfer
    bool m_mayClose = false;
};
