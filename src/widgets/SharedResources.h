#pragma once

#include <QIcon>
#include <QList>
#include <QObject>
#include <QPointer>

class QColorDialog;
class QFileDialog;
class QFontDialog;
class QsciLexerCPP;
class TAutoCorrect;
class TCompletionProposal;
class TFindDialog;
class TShellHighlighter;

// TDataUnit: the resources every window shares: the file, font, colour and find
// dialogs, the image list, the highlighters and the completion and
// auto-correct objects. The dialogs are built at their first use: building
// them all at start-up would double the start-up time.
class TDataUnit : public QObject
{
    Q_OBJECT
public:
    explicit TDataUnit(QObject *parent = nullptr);
    ~TDataUnit() override;

    // The module made at start-up; made on demand when there is none. It must
    // go before the application object: it owns top-level pop-ups.
    static TDataUnit *instance();

    // Projects and text files to open ("krv").
    QFileDialog *openDialog();
    // "Save Project As...".
    QFileDialog *projectSaveDialog();
    // "Save File", "Save As UNIX File" and the FTP upload.
    QFileDialog *textSaveDialog();
    // The folder of "Generate Text File(s) Project".
    QFileDialog *folderDialog();
    QFontDialog *fontDialog();
    QColorDialog *colorDialog();
    TFindDialog *findDialog();
    // The first folder the open and both save dialogs show.
    void setInitialDirectory(const QString &dir);
    QString initialDirectory() const { return m_initialDir; }

    const QList<QIcon> &images() const { return m_images; }
    QIcon image(int index) const { return m_images.value(index); }

    TShellHighlighter *shellHighlighter() const { return m_shell; }
    QsciLexerCPP *cppHighlighter() const { return m_cpp; }
    // Attached by the project windows to the editor of the page shown.
    TCompletionProposal *completion() const { return m_completion; }
    // The completion list file into the completion object: Ctrl+Space works
    // from the start, not only after the options dialog's Test.
    void loadCompletionList();
    TAutoCorrect *autoCorrect() const { return m_autoCorrect; }
    // Attached to no editor.
    TCompletionProposal *autoComplete() const { return m_autoComplete; }

private:
    QFileDialog *makeFileDialog(const QString &caption);

    QList<QIcon> m_images;
    TShellHighlighter *m_shell;
    QsciLexerCPP *m_cpp;
    TCompletionProposal *m_completion;
    TCompletionProposal *m_autoComplete;
    TAutoCorrect *m_autoCorrect;
    QString m_initialDir;
    QPointer<QFileDialog> m_open;
    QPointer<QFileDialog> m_projectSave;
    QPointer<QFileDialog> m_textSave;
    QPointer<QFileDialog> m_folder;
    QPointer<QFontDialog> m_font;
    QPointer<QColorDialog> m_color;
    QPointer<TFindDialog> m_find;
};
