#pragma once

#include "Qsci.h"
#include "LineBuffer.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>


// A page's text as the engine sees it, kept in a QScintilla editor: program
// edits land in the editor's text and undo history (one undo step per event
// loop turn) and do not count as user edits; every other change does and is
// announced by userEdited(). Line tags follow their lines through edits,
// undo and redo. Lines are the editor's lines without the empty one that
// follows a final line end.
//
// A buffer may also start without an editor: it then keeps its text in
// memory and makes the editor the first time editor() is asked for, so a
// project with thousands of pages does not pay for editors nobody looks at.
// What was done before that is not in the editor's undo history.
class TEditorLineBuffer : public QObject, public TLineBuffer
{
    Q_OBJECT
public:
    using TEditorMaker = std::function<QsciScintilla *()>;

    // The editor stays its owner's; once it is gone the buffer is empty.
    explicit TEditorLineBuffer(QsciScintilla *editor);
    explicit TEditorLineBuffer(TEditorMaker makeEditor);
    ~TEditorLineBuffer() override;

    // Makes the editor when the buffer has none yet.
    QsciScintilla *editor() const;
    // The editor if it has been made, without making it.
    QsciScintilla *editorIfMade() const { return m_editor; }
    bool editorMade() const { return !m_held; }

    int count() const override;
    QString line(int index) const override;
    void insertLine(int index, const QString &text) override;
    void removeLine(int index) override;
    void replaceLine(int index, const QString &text) override;
    TEditObjectPtr tag(int index) const override;
    void setTag(int index, TEditObjectPtr tag) override;
    void setCaret(int line, int column) override;
    int caretLine() const override;

    QStringList lines() const override;
    void setLines(const QStringList &lines) override;
    void removeLines(int first, int last) override;

    // Selects a match found by find().
    void select(const TTextPos &match);
    // What the program loaded is not undoable.
    void forgetUndo();

Q_SIGNALS:
    void userEdited();
    // Any change of the text, once the tags follow it.
    void textModified();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class TProgramEdit;

    void attach(QsciScintilla *editor);
    void makeEditor();

    long send(unsigned msg, unsigned long wParam = 0, long lParam = 0) const;
    long lineStart(int index) const;
    long lineEndPos(int index) const; // before the line end
    long textLength() const;
    QByteArray rangeBytes(long start, long end) const;
    bool endsWithLineEnd() const;
    void insertBytes(long pos, const QByteArray &bytes);
    void deleteRange(long pos, long length);
    void beginProgramEdit();
    void endProgramEdit();
    void closeUndoGroup();
    void onModified(int position, int type, const char *text, int length, int linesAdded);

    QPointer<QsciScintilla> m_editor;
    // The text while no editor has been made; null once it has.
    std::unique_ptr<TMemoryLineBuffer> m_held;
    TEditorMaker m_makeEditor;
    std::vector<TEditObjectPtr> m_tags; // one per editor line, in step with the text
    std::vector<std::vector<TEditObjectPtr>> m_undoTags; // lines removed, for undo
    std::vector<std::vector<TEditObjectPtr>> m_redoTags; // lines removed by undo, for redo
    int m_programEdit = 0;
    bool m_undoGroupOpen = false;
};
