#pragma once

// TEnvirForm, the options dialog, and TSettingWrite, one value it writes.

#include <QDialog>
#include <QList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TColorGrid;
class TFtpPasswordStore;
class TSourceEditor;

// One value the options dialog writes, in the order it writes them.
struct TSettingWrite {
    QString section; // empty for the completion list file
    QString key;
    QString value;
    bool secret = false; // kept in the password store, never in the file
};

// TEnvirForm: the options dialog ("Environment options"); edits the settings file.
class TEnvirForm : public QDialog
{
    Q_OBJECT
public:
    enum TPage { PreferencesPage, EditorPage, SyntaxColorsPage, CompletionPage, DeployPage };

    explicit TEnvirForm(QWidget *parent = nullptr);

    void setCurrentPage(TPage page);
    int currentPage() const;
    // Every value OK writes, in order; the completion list is one entry.
    QList<TSettingWrite> settingsToWrite() const;
    // What "&OK" does; false when the size is refused and nothing is written.
    bool confirm();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *makePreferencesPage();
    QWidget *makeEditorPage();
    QWidget *makeSyntaxPage();
    QWidget *makeCompletionPage();
    QWidget *makeDeployPage();
    QCheckBox *check(const QString &name, const QString &text, QWidget *parent);
    QLineEdit *line(const QString &name, QWidget *parent);
    void browse(QLineEdit *field);
    void readSettings();
    void selectColor(const QString &text);
    QString colorText() const;
    void fontChosen(int index);
    void elementClicked();
    void gridChanged();
    void styleChecked();
    int currentAttribute() const;
    void testCompletion();
    QStringList completionLines() const;
    // Into the desktop keyring; false (and a message) when it cannot take it.
    bool storePassword(TFtpPasswordStore *store, const QString &password);
    void transportChanged();

    QTabWidget *m_pages;
    QCheckBox *m_noProjExpl, *m_toolbarSave, *m_maxWindow, *m_noOpen, *m_arrange, *m_backup, *m_links;
    QLineEdit *m_defaultDir;
    QLineEdit *m_ftpUser, *m_ftpPass, *m_ftpHost, *m_ftpDir;
    QSpinBox *m_ftpPort, *m_ftpTimeout;
    QCheckBox *m_ftpPassive;
    TFtpPasswordStore *m_passStore;
    bool m_passEdited = false;
    QComboBox *m_transport;
    QLineEdit *m_sftpHost, *m_sftpUser, *m_sftpDir, *m_sftpKeyFile, *m_sftpPass;
    QSpinBox *m_sftpPort;
    QGroupBox *m_sftpGroup;
    TFtpPasswordStore *m_sftpPassStore;
    bool m_sftpPassEdited = false;
    QLineEdit *m_telnet, *m_txtEdit, *m_shell;
    QComboBox *m_font;
    QLineEdit *m_size;
    QComboBox *m_color;
    QCheckBox *m_lineNumbers, *m_showGutter;
    QSpinBox *m_gutterWidth;
    QSpinBox *m_tabIndent;
    QCheckBox *m_autoIndent, *m_tabsToSpaces, *m_smartTabs;
    QCheckBox *m_scrollHint, *m_noScroll;
    QListWidget *m_elements;
    TColorGrid *m_grid;
    QCheckBox *m_bold, *m_italic, *m_underline;
    TSourceEditor *m_preview;
    TSourceEditor *m_completion;
    QPushButton *m_test;
};
