/*
 * Shows one upload's status and progress; the FTP and SFTP transports both feed the same label and
 * bar through their signals. A start method sets a wait cursor and starts one transport;
 * onFinished restores the cursor and either closes on success or shows the error and stays open. A
 * close that arrives while work remains is refused and turned into a cancel or a QUIT, and the
 * window closes itself when that transfer or quit reports back. m_cursorSet keeps the override
 * cursor pushed at most once and popped once.
 */
#include "FtpProgressWindow.h"

#include "FtpSettings.h"
#include "SftpSettings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <limits>

TFTPForm::TFTPForm(QWidget *mainWindow)
    : QWidget(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    // Deleted when closed, so callers must not keep the pointer past that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Caption);
    setWindowModality(Qt::NonModal);
    auto *layout = new QVBoxLayout(this);
    m_status = new QLabel(this);
    m_status->setMinimumWidth(260);
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
    layout->addWidget(m_status);
    layout->addWidget(m_bar);
    adjustSize();
    setFixedSize(sizeHint());
    if (mainWindow) {
        const QRect outer = mainWindow->window()->frameGeometry();
        // Centred on the main window's frame.
        move(outer.center() - rect().center());
    }

    connect(&m_upload, &TFtpUpload::statusChanged, this, &TFTPForm::onStatus);
    connect(&m_upload.client(), &TFtpClient::transactionStarted, this, &TFTPForm::onStarted);
    connect(&m_upload.client(), &TFtpClient::packetSent, this, &TFTPForm::onPacket);
    connect(&m_upload, &TFtpUpload::finished, this, &TFTPForm::onFinished);
    connect(&m_upload, &TFtpUpload::quitFinished, this, &TFTPForm::onQuitFinished);
    connect(&m_sftp, &TSftpUpload::statusChanged, this, &TFTPForm::onStatus);
    connect(&m_sftp, &TSftpUpload::transferStarted, this, &TFTPForm::onStarted);
    connect(&m_sftp, &TSftpUpload::progress, this, &TFTPForm::onPacket);
    connect(&m_sftp, &TSftpUpload::finished, this, &TFTPForm::onFinished);
    connect(&m_sftp, &TSftpUpload::unknownHost, this, &TFTPForm::askUnknownHost);
}

TFTPForm::~TFTPForm()
{
    restoreCursor();
}

void TFTPForm::begin()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_cursorSet = true;
}

void TFTPForm::startUpload(const QString &localPath)
{
    begin();
    // The remote name is the local file's name.
    m_upload.start(localPath, QFileInfo(localPath).fileName());
}

void TFTPForm::startUpload(const QString &localPath, const TFtpSettings &settings, const QString &password)
{
    begin();
    m_upload.start(settings, password, localPath, QFileInfo(localPath).fileName());
}

void TFTPForm::startSftpUpload(const QString &localPath)
{
    setWindowTitle(SftpCaption);
    begin();
    m_sftp.start(localPath, QFileInfo(localPath).fileName());
}

void TFTPForm::startSftpUpload(const QString &localPath, const TSftpSettings &settings, const QString &password)
{
    setWindowTitle(SftpCaption);
    begin();
    m_sftp.start(settings, password, localPath, QFileInfo(localPath).fileName());
}

QString TFTPForm::unknownHostQuestion(const QString &host, quint16 port, const QString &keyType,
                                      const QString &fingerprint)
{
    return QStringLiteral("The host %1 (port %2) is not in your known hosts (%3), so Korvalen cannot tell that it is "
                          "the host it claims to be.\n\nIts %4 key has the fingerprint\n%5\n\nCompare it with the "
                          "one the host's administrator gives you (ssh-keygen -lf on the host's public key). "
                          "Trust records the key and sends the file; Cancel sends nothing.")
        .arg(host)
        .arg(port)
        .arg(SftpSettings::knownHostsFile(), keyType, fingerprint);
}

void TFTPForm::askUnknownHost(const QString &host, quint16 port, const QString &keyType, const QString &fingerprint)
{
    // The wait cursor would say the program is busy while it waits for the user.
    const bool cursor = m_cursorSet;
    restoreCursor();
    QMessageBox box(QMessageBox::Warning, UnknownHostTitle, unknownHostQuestion(host, port, keyType, fingerprint),
                    QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("UnknownHostBox"));
    box.setAccessibleName(UnknownHostTitle);
    QPushButton *trust = box.addButton(TrustButton, QMessageBox::AcceptRole);
    trust->setObjectName(QStringLiteral("TrustButton"));
    trust->setAccessibleName(TrustButton);
    QPushButton *cancel = box.addButton(QMessageBox::Cancel);
    cancel->setAccessibleName(QStringLiteral("Cancel"));
    box.setDefaultButton(cancel);
    box.exec();
    // Only Trust counts as yes; Cancel, Escape or closing the box count as no.
    m_sftp.answerHost(box.clickedButton() == trust);
    // The wait cursor returns only if it was showing before the question.
    if (cursor)
        begin();
}

QString TFTPForm::statusText() const
{
    return m_status->text();
}

void TFTPForm::onStatus(const QString &text)
{
    m_status->setText(text);
    // Painted at once rather than at the next event loop pass.
    m_status->repaint();
}

void TFTPForm::onStarted(qint64 total)
{
    // A progress bar counts in int: very large files count in larger steps.
    m_scale = 1 + total / std::numeric_limits<int>::max();
    // A zero total still gets a range of 0 to 1, so the bar does not switch to its busy state.
    m_bar->setRange(0, int(qMax<qint64>(total / m_scale, 1)));
    m_bar->setValue(0);
}

void TFTPForm::onPacket(qint64 sent)
{
    // Divided by the same scale as the range, so the value stays inside it.
    m_bar->setValue(int(sent / m_scale));
}

void TFTPForm::restoreCursor()
{
    if (m_cursorSet) {
        m_cursorSet = false;
        QApplication::restoreOverrideCursor();
    }
}

void TFTPForm::showError(const QString &message)
{
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), message, QMessageBox::Ok,
                    parentWidget() ? parentWidget() : this);
    box.exec();
}

void TFTPForm::onFinished(bool ok, const QString &error)
{
    restoreCursor();
    if (m_cancelRequested) {
        // The user closed the window: finish closing without a message.
        Q_EMIT uploadFinished(false, error);
        close();
        return;
    }
    if (ok) {
        Q_EMIT uploadFinished(true, QString());
        close();
        return;
    }
    showError(error);
    Q_EMIT uploadFinished(false, error);
}

void TFTPForm::closeEvent(QCloseEvent *event)
{
    // A running SFTP transfer is cancelled instead of closed; onFinished then closes the window
    // without a message.
    if (m_sftp.isRunning()) {
        event->ignore();
        m_cancelRequested = true;
        m_sftp.cancel();
        return;
    }
    // m_mayClose comes from onQuitFinished; otherwise the close goes through only when the FTP
    // side is idle and disconnected.
    if (m_mayClose || (!m_upload.isUploading() && !m_upload.isQuitting() && !m_upload.client().isConnected())) {
        event->accept();
        return;
    }
    event->ignore();
    // A QUIT is already under way: onQuitFinished will close.
    if (m_upload.isQuitting())
        return;
    if (m_upload.isUploading()) {
        m_cancelRequested = true;
        m_upload.cancel();
        return;
    }
    // Connected but idle: QUIT is sent, and the window closes when it answers.
    m_upload.quit();
}

void TFTPForm::onQuitFinished(bool ok, const QString &error)
{
    if (!ok && !m_cancelRequested) {
        // The control connection is closed now; the next close frees the window.
        showError(error);
        return;
    }
    // Reached after a successful QUIT, or after any QUIT that follows a user cancel.
    m_mayClose = true;
    close();
}
