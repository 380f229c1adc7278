// The options dialog and the settings file: reading the values shown,
// writing what was confirmed, the FTP password to the keyring.
#include "OptionsDialog.h"

#include "AppPaths.h"
#include "ColorGrid.h"
#include "CompletionProposal.h"
#include "SharedResources.h"
#include "KrvError.h"
#include "Messages.h"
#include "FtpPasswordStore.h"
#include "FtpSettings.h"
#include "ProfileFile.h"
#include "Settings.h"
#include "SftpSettings.h"
#include "ShellHighlighter.h"
#include "SourceEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProxyStyle>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using namespace SettingsKeys;

// Boolean as written to the settings file: "1" or "0".
QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

// Fills every widget from the settings file on each non-spontaneous show. For several absent keys
// the default is the widget's current value. On the first show those come from the constructor
// (size 10, backup and arrange checked), and later they come from what was last shown.
void TEnvirForm::readSettings()
{
    const TProfileFile f(AppPaths::settingsFile());
    auto str = [&](const QString &s, const QString &k, const QString &d) { return f.readString(s, k, d); };
    auto flagOf = [&](const QString &k, bool d) { return f.readBool(Options, k, d); };

    m_defaultDir->setText(str(Options, OptionKeys::DefaultDir, m_defaultDir->text()));
    // The colour as written: the list shows a text that names no colour too.
    selectColor(str(Options, OptionKeys::Color, QStringLiteral("clWhite")));
    // Font and size defaults come from the widgets, so a file without them keeps the current
    // choice.
    TEditorOptions defaults;
    defaults.font = m_font->currentText();
    defaults.fontSize = m_size->text().toInt();
    const TEditorOptions o = Settings::ReadEditorOptions(f, defaults);
    m_font->setCurrentText(o.font);
    m_size->setText(QString::number(o.fontSize));
    m_tabIndent->setValue(o.tabIndent);
    m_lineNumbers->setChecked(o.lineNumbers);
    m_scrollHint->setChecked(o.showScrollHint);
    m_noScroll->setChecked(o.dontShowScroll);
    m_autoIndent->setChecked(o.autoIndent);
    m_tabsToSpaces->setChecked(o.tabsToSpaces);
    m_smartTabs->setChecked(o.smartTabs);
    m_showGutter->setChecked(o.showGutter);
    m_gutterWidth->setValue(o.gutterWidth);
    m_links->setChecked(flagOf(OptionKeys::Links, true));
    m_backup->setChecked(flagOf(OptionKeys::Backup, m_backup->isChecked()));
    m_arrange->setChecked(flagOf(OptionKeys::Arrange, m_arrange->isChecked()));
    m_noProjExpl->setChecked(flagOf(OptionKeys::NoProjExpl, false));
    m_toolbarSave->setChecked(flagOf(OptionKeys::ToolbarSave, true));
    m_maxWindow->setChecked(flagOf(OptionKeys::MaxWindow, false));
    m_noOpen->setChecked(flagOf(OptionKeys::NoOpen, false));

    m_ftpUser->setText(str(Ftp, FtpKeys::User, Settings::DefaultFtpUser));
    // The flag is reset and the field cleared before the asynchronous read, so the store's answer
    // can fill the field. A password typed before that answer arrives is kept.
    m_passEdited = false;
    m_ftpPass->clear();
    m_passStore->read();
    m_ftpHost->setText(str(Ftp, FtpKeys::Host, Settings::DefaultFtpHost));
    m_ftpDir->setText(str(Ftp, FtpKeys::RemoteDirectory, Settings::DefaultRemoteDirectory));
    const TFtpSettings ftp = FtpSettings::read(f);
    m_ftpPort->setValue(ftp.port);
    m_ftpPassive->setChecked(ftp.passive);
    m_ftpTimeout->setValue(ftp.timeoutMs);
    const bool sftpChosen = SftpSettings::readTransport(f) == TTransport::Sftp;
    // Both transport values are combo items, so findData finds one of them.
    m_transport->setCurrentIndex(m_transport->findData(sftpChosen ? SftpSettings::TransportSftp
                                                                  : SftpSettings::TransportFtp));
    // Called directly because setCurrentIndex emits no signal when the index is unchanged, and the
    // title must still match the transport.
    transportChanged();
    const TSftpSettings sftp = SftpSettings::read(f);
    m_sftpHost->setText(sftp.host);
    m_sftpPort->setValue(sftp.port);
    m_sftpUser->setText(sftp.user);
    m_sftpDir->setText(sftp.dir);
    m_sftpKeyFile->setText(sftp.keyFile);
    m_sftpPassEdited = false;
    m_sftpPass->clear();
    m_sftpPassStore->read();
    m_telnet->setText(str(Telnet, QStringLiteral("TelnetProg"), Settings::DefaultTelnetProgram));
    m_txtEdit->setText(str(TxtEdit, QStringLiteral("TxtEditProg"), Settings::DefaultEditProgram));
    m_shell->setText(str(RunShell, QStringLiteral("Program"), Settings::DefaultShellProgram));

    // Reloads the shared highlighter's attributes from the file before the selected element's
    // colours are shown below.
    TDataUnit::instance()->shellHighlighter()->loadFromSettings(f);

    const QString list = Settings::completionListPath();
    // Without the list file, the editor keeps its current text.
    if (QFileInfo::exists(list))
        m_completion->setText(Settings::LoadCompletionList(list).join(QLatin1Char('\n')));

    // setChecked does not emit clicked, so the enabled states are set here to follow the loaded
    // check boxes.
    m_tabIndent->setEnabled(!m_autoIndent->isChecked());
    m_gutterWidth->setEnabled(m_showGutter->isChecked());
    // Selecting row 0 emits currentRowChanged, which runs elementClicked. When a row is already
    // selected no signal would come, so elementClicked is called directly.
    if (m_elements->currentRow() < 0)
        m_elements->setCurrentRow(0);
    else
        elementClicked();
}

// Lists every value OK saves, in the order confirm processes them. The completion list is the one
// entry with an empty section. The two passwords are marked secret so that confirm keeps them out
// of the file.
QList<TSettingWrite> TEnvirForm::settingsToWrite() const
{
    QList<TSettingWrite> w;
    auto opt = [&](const QString &key, const QString &value) { w.append({Options, key, value}); };
    using namespace OptionKeys;
    opt(DefaultDir, m_defaultDir->text());
    opt(Color, colorText());
    opt(Font, m_font->currentText());
    // Written as a parsed integer, so " 12 " becomes "12". confirm has already refused text that
    // does not parse.
    opt(FontSize, QString::number(m_size->text().trimmed().toInt()));
    opt(Backup, flag(m_backup->isChecked()));
    opt(Arrange, flag(m_arrange->isChecked()));
    opt(LineNumbers, flag(m_lineNumbers->isChecked()));
    opt(ShowScrollHint, flag(m_scrollHint->isChecked()));
    opt(DontShowScroll, flag(m_noScroll->isChecked()));
    opt(NoProjExpl, flag(m_noProjExpl->isChecked()));
    opt(ToolbarSave, flag(m_toolbarSave->isChecked()));
    opt(MaxWindow, flag(m_maxWindow->isChecked()));
    opt(NoOpen, flag(m_noOpen->isChecked()));
    opt(AutoIndent, flag(m_autoIndent->isChecked()));
    opt(TabsToSpaces, flag(m_tabsToSpaces->isChecked()));
    opt(ShowGutter, flag(m_showGutter->isChecked()));
    opt(ShowGutterWidth, QString::number(m_gutterWidth->value()));
    opt(SmartTabs, flag(m_smartTabs->isChecked()));
    w.append({QString(), CompletionFileName, completionLines().join(QLatin1Char('\n'))});
    opt(TabIndent, QString::number(m_tabIndent->value()));
    w.append({Ftp, FtpKeys::User, m_ftpUser->text()});
    w.append({Ftp, FtpKeys::Pass, m_ftpPass->text(), true});
    w.append({Ftp, FtpKeys::Host, m_ftpHost->text()});
    w.append({Ftp, FtpKeys::RemoteDirectory, m_ftpDir->text()});
    w.append({Ftp, FtpKeys::Port, QString::number(m_ftpPort->value())});
    w.append({Ftp, FtpKeys::Passive, flag(m_ftpPassive->isChecked())});
    w.append({Ftp, FtpKeys::TimeOut, QString::number(m_ftpTimeout->value())});
    w.append({Telnet, QStringLiteral("TelnetProg"), m_telnet->text()});
    w.append({TxtEdit, QStringLiteral("TxtEditProg"), m_txtEdit->text()});
    w.append({RunShell, QStringLiteral("Program"), m_shell->text()});
    opt("Links", flag(m_links->isChecked()));
    const auto attrs = TDataUnit::instance()->shellHighlighter()->attributes();
    const auto &keys = Settings::editorColorKeys();
    // attrs[i] is paired with keys[i], because the highlighter's attributes are indexed like
    // editorColorKeys.
    for (size_t i = 0; i < keys.size(); ++i)
        w.append({EditorColor, keys[i].key, Settings::FormatEditorColor(attrs[i])});
    w.append({Deploy, DeployKeys::Transport, m_transport->currentData().toString()});
    // The SFTP text fields are trimmed before saving; the FTP ones are not.
    w.append({Sftp, SftpKeys::Host, m_sftpHost->text().trimmed()});
    w.append({Sftp, SftpKeys::Port, QString::number(m_sftpPort->value())});
    w.append({Sftp, SftpKeys::User, m_sftpUser->text().trimmed()});
    w.append({Sftp, SftpKeys::Dir, m_sftpDir->text().trimmed()});
    w.append({Sftp, SftpKeys::KeyFile, m_sftpKeyFile->text().trimmed()});
    w.append({Sftp, QStringLiteral("Password"), m_sftpPass->text(), true});
    return w;
}

// Validates the font size, then writes the file and finally the typed passwords. Text that is not
// an integer, such as "1O", or a size outside 4 to 100, such as 3 or 101, shows a message and
// writes nothing. Otherwise it returns true even when the completion list or a password could not
// be stored, after showing that error.
bool TEnvirForm::confirm()
{
    bool ok = false;
    const QString sizeText = m_size->text().trimmed();
    const int size = sizeText.toInt(&ok);
    if (!ok) {
        Messages::show(this, Messages::NotAnInteger.arg(sizeText));
        return false;
    }
    if (size > 100 || size < 4) {
        Messages::show(this, Messages::SizeRange);
        return false;
    }
    // An empty default directory leaves the initial directory unchanged.
    if (!m_defaultDir->text().isEmpty())
        TDataUnit::instance()->setInitialDirectory(m_defaultDir->text());
    try {
        TProfileFile f(AppPaths::settingsFile());
        for (const TSettingWrite &w : settingsToWrite()) {
            // The completion entry goes to its own file. A failure there is shown, but the
            // settings file is still written.
            if (w.section.isEmpty()) {
                try {
                    Settings::SaveCompletionList(AppPaths::appDir() + CompletionFileName, completionLines());
                } catch (const TKrvError &e) {
                    Messages::show(this, e.message());
                }
            } else if (!w.secret) {
                f.writeString(w.section, w.key, w.value);
            }
        }
        // A TKrvError from a write or from commit skips the passwords, shows its message and keeps
        // the dialog open.
        f.commit();
    } catch (const TKrvError &e) {
        Messages::show(this, e.message());
        return false;
    }
    // After the file: the store blanks a clear-text "Pass" left in it. Only a
    // typed password is stored, so one the keyring has not yet shown is kept.
    if (m_passEdited)
        storePassword(m_passStore, m_ftpPass->text());
    if (m_sftpPassEdited)
        storePassword(m_sftpPassStore, m_sftpPass->text());
    return true;
}

// Waits for the asynchronous keyring write in a local event loop, quitting on writeFinished or
// after 20 seconds. On a timeout ok stays false and the CannotStore message is shown; otherwise
// the store's own reason is shown. The connection is removed afterwards so that a late answer
// cannot reach the captured locals.
bool TEnvirForm::storePassword(TFtpPasswordStore *store, const QString &password)
{
    QEventLoop loop;
    bool ok = false;
    QString message = TFtpPasswordStore::CannotStore;
    const auto done = connect(store, &TFtpPasswordStore::writeFinished, &loop,
                              [&](bool stored, const QString &why) {
                                  ok = stored;
                                  message = why;
                                  loop.quit();
                              });
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    store->write(password);
    loop.exec();
    disconnect(done);
    if (!ok)
        Messages::show(this, message);
    return ok;
}
