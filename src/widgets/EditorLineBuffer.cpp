/*
 * Implements the line-buffer interface on a QScintilla editor, or on an in-memory buffer until the
 * editor is first asked for. Reads go through Scintilla messages on byte positions, with ByteText
 * converting between bytes and QStrings. Writes run inside a TProgramEdit so program edits share
 * one undo action, closed at the next event loop turn or at the next user input seen by
 * eventFilter. onModified keeps m_tags in step with the editor's lines on each insertion or
 * deletion. It stacks the tags of removed lines so undo and redo can restore them, then signals
 * textModified, and userEdited when outside program edits.
 */
#include "EditorLineBuffer.h"

#include "ByteText.h"

#include "Qsci.h"
#include <QEvent>
#include <QTimer>

// Marks the edits made between its construction and destruction as the program's.
class TEditorLineBuffer::TProgramEdit
{
public:
    // A scope guard; nested guards are fine because m_programEdit counts them and only the
    // outermost opens an undo group.
    explicit TProgramEdit(TEditorLineBuffer &b) : m_b(b) { m_b.beginProgramEdit(); }
    ~TProgramEdit() { m_b.endProgramEdit(); }

private:
    TEditorLineBuffer &m_b;
};

TEditorLineBuffer::TEditorLineBuffer(QsciScintilla *editor)
{
    attach(editor);
}

// m_editor stays null and all calls go to m_held until editor() first runs.
TEditorLineBuffer::TEditorLineBuffer(TEditorMaker makeEditor)
    : m_held(std::make_unique<TMemoryLineBuffer>())
    , m_makeEditor(std::move(makeEditor))
{
}

QsciScintilla *TEditorLineBuffer::editor() const
{
    // Making the editor is lazy, so this const accessor still creates it on first use.
    if (m_held)
        const_cast<TEditorLineBuffer *>(this)->makeEditor();
    return m_editor;
}

void TEditorLineBuffer::makeEditor()
{
    // m_held is moved out first so it is null while content is replayed. setLines, setTag and
    // setCaret then write to the new editor instead of back into memory.
    const std::unique_ptr<TMemoryLineBuffer> held = std::move(m_held);
    attach(m_makeEditor());
    // The maker is dropped so the editor is made only once.
    m_makeEditor = nullptr;
    setLines(held->lines());
    // Tags are set after the lines, once m_tags has an entry for each line.
    for (int i = 0; i < held->count(); ++i)
        setTag(i, held->tag(i));
    // The caret is restored only if its line exists in the replayed text.
    if (held->caretLine() < count())
        setCaret(held->caretLine(), held->caretColumn());
    // The replayed content must not be undoable as an edit.
    forgetUndo();
}

void TEditorLineBuffer::attach(QsciScintilla *editor)
{
    m_editor = editor;
    // m_tags starts with one entry per Scintilla line, including the empty line after a final line
    // end.
    m_tags.resize(size_t(send(QsciScintillaBase::SCI_GETLINECOUNT)));
    connect(editor, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char *text, int length, int linesAdded, int, int, int, int, int) {
                onModified(position, type, text, length, linesAdded);
            });
    editor->installEventFilter(this);
    // Mouse presses and drops arrive at the viewport, keys and input-method events at the editor,
    // so both are filtered.
    editor->viewport()->installEventFilter(this);
}

bool TEditorLineBuffer::eventFilter(QObject *watched, QEvent *event)
{
    // The user's own edits never join the program's undo step.
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::Drop:
        // Closing the group before the user acts keeps a user edit out of the program's pending
        // undo step.
        closeUndoGroup();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

TEditorLineBuffer::~TEditorLineBuffer() = default;

long TEditorLineBuffer::send(unsigned msg, unsigned long wParam, long lParam) const
{
    // Without an editor, every query answers 0, so lengths and counts read as empty.
    return m_editor ? m_editor->SendScintilla(msg, wParam, lParam) : 0;
}

long TEditorLineBuffer::textLength() const
{
    return send(QsciScintillaBase::SCI_GETLENGTH);
}

bool TEditorLineBuffer::endsWithLineEnd() const
{
    const long n = textLength();
    // Empty text counts as ending with a line end, so count gives Scintilla's 1 line minus 1,
    // which is 0.
    if (n == 0)
        return true;
    const char last = char(send(QsciScintillaBase::SCI_GETCHARAT, n - 1));
    return last == '\n' || last == '\r';
}

int TEditorLineBuffer::count() const
{
    if (m_held)
        return m_held->count();
    if (!m_editor)
        return 0;
    const int lines = int(send(QsciScintillaBase::SCI_GETLINECOUNT));
    // "a\nb\n" has 3 Scintilla lines and a count of 2; "a\nb" has 2 and a count of 2.
    return endsWithLineEnd() ? lines - 1 : lines;
}

long TEditorLineBuffer::lineStart(int index) const
{
    return send(QsciScintillaBase::SCI_POSITIONFROMLINE, index);
}

long TEditorLineBuffer::lineEndPos(int index) const
{
    return send(QsciScintillaBase::SCI_GETLINEENDPOSITION, index);
}

QByteArray TEditorLineBuffer::rangeBytes(long start, long end) const
{
    if (!m_editor || end <= start)
        return QByteArray();
    // SCI_GETTEXTRANGE writes a terminating zero after the text.
    QByteArray buffer(end - start + 1, '\0');
    m_editor->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, start, end, buffer.data());
    buffer.chop(1);
    return buffer;
}

QString TEditorLineBuffer::line(int index) const
{
    if (m_held)
        return m_held->line(index);
    // The line's bytes up to, but not including, its line end are decoded with ByteText.
    return ByteText::decode(rangeBytes(lineStart(index), lineEndPos(index)));
}

QStringList TEditorLineBuffer::lines() const
{
    if (m_held)
        return m_held->lines();
    QStringList out;
    const QByteArray all = rangeBytes(0, textLength());
    const qsizetype n = all.size();
    qsizetype start = 0;
    while (start < n) {
        qsizetype end = start;
        // Lines split at \n, \r or \r\n, and a final line end adds no empty line. "a\r\nb\n" gives
        // "a" then "b": the \r\n pair is stepped over as one.
        while (end < n && all[end] != '\n' && all[end] != '\r')
            ++end;
        out << ByteText::decode(all.constData() + start, end - start);
        if (end < n && all[end] == '\r' && end + 1 < n && all[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    return out;
}

void TEditorLineBuffer::beginProgramEdit()
{
    // The first program edit with no group open starts an undo action. A zero-delay timer closes
    // it when control returns to the event loop, so all program edits of this turn undo as one
    // step.
    if (m_programEdit++ == 0 && !m_undoGroupOpen && m_editor) {
        // Program edits of one event loop turn make one undo step.
        m_undoGroupOpen = true;
        send(QsciScintillaBase::SCI_BEGINUNDOACTION);
        QTimer::singleShot(0, this, &TEditorLineBuffer::closeUndoGroup);
    }
}

void TEditorLineBuffer::endProgramEdit()
{
    // Only the count drops here; the undo group is closed by the timer or by user input.
    --m_programEdit;
}

void TEditorLineBuffer::closeUndoGroup()
{
    // Closing twice is harmless, as when the timer fires after user input has already closed the
    // group.
    if (!m_undoGroupOpen)
        return;
    m_undoGroupOpen = false;
    send(QsciScintillaBase::SCI_ENDUNDOACTION);
}

void TEditorLineBuffer::insertBytes(long pos, const QByteArray &bytes)
{
    // Callers check m_editor first. QByteArray data is zero-terminated, as SCI_INSERTTEXT needs.
    m_editor->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, uintptr_t(pos), bytes.constData());
}

void TEditorLineBuffer::deleteRange(long pos, long length)
{
    // A zero or negative length deletes nothing.
    if (length > 0)
        send(QsciScintillaBase::SCI_DELETERANGE, pos, length);
}

void TEditorLineBuffer::insertLine(int index, const QString &text)
{
    if (m_held)
        return m_held->insertLine(index, text);
    if (!m_editor)
        return;
    TProgramEdit edit(*this);
    const int n = count();
    QByteArray bytes = ByteText::encode(text);
    // An index at or past the end appends. For "a\nb", with no final line end, inserting "X" at 2
    // gives "a\nb\nX\n".
    if (index < n) {
        insertBytes(lineStart(index), bytes + '\n');
    } else if (endsWithLineEnd()) {
        insertBytes(textLength(), bytes + '\n');
    } else {
        // The last line has no line end yet.
        insertBytes(textLength(), '\n' + bytes + '\n');
    }
}

void TEditorLineBuffer::removeLine(int index)
{
    removeLines(index, index);
}

void TEditorLineBuffer::removeLines(int first, int last)
{
    if (m_held)
        return m_held->removeLines(first, last);
    if (!m_editor || last < first)
        return;
    TProgramEdit edit(*this);
    const int n = count();
    const long start = lineStart(first);
    // When a line start follows the last removed line, deleting up to it takes the line ends too.
    if (last + 1 < n || endsWithLineEnd()) {
        deleteRange(start, lineStart(last + 1) - start);
    } else if (first > 0) {
        // The last line has no line end: take the one before it.
        const long from = lineEndPos(first - 1);
        deleteRange(from, textLength() - from);
    } else {
        // Every line of text without a final line end is removed.
        deleteRange(0, textLength());
    }
}

void TEditorLineBuffer::replaceLine(int index, const QString &text)
{
    if (m_held)
        return m_held->replaceLine(index, text);
    if (!m_editor)
        return;
    TProgramEdit edit(*this);
    const QByteArray bytes = ByteText::encode(text);
    // The target spans the line's content only, so its line end and tag survive the replacement.
    send(QsciScintillaBase::SCI_SETTARGETSTART, lineStart(index));
    send(QsciScintillaBase::SCI_SETTARGETEND, lineEndPos(index));
    m_editor->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, uintptr_t(bytes.size()), bytes.constData());
}

void TEditorLineBuffer::setLines(const QStringList &lines)
{
    if (m_held)
        return m_held->setLines(lines);
    if (!m_editor)
        return;
    TProgramEdit edit(*this);
    // Every line gets a '\n', so text set here always ends with a line end.
    send(QsciScintillaBase::SCI_CLEARALL);
    QByteArray all;
    for (const QString &l : lines) {
        ByteText::encodeAppend(l, all);
        all += '\n';
    }
    // An empty list leaves the editor empty.
    if (!all.isEmpty())
        m_editor->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, uintptr_t(all.size()), all.constData());
}

TEditObjectPtr TEditorLineBuffer::tag(int index) const
{
    if (m_held)
        return m_held->tag(index);
    // Out-of-range indices read as a null tag.
    return index >= 0 && size_t(index) < m_tags.size() ? m_tags[size_t(index)] : nullptr;
}

void TEditorLineBuffer::setTag(int index, TEditObjectPtr tag)
{
    if (m_held)
        return m_held->setTag(index, std::move(tag));
    // Out-of-range indices are ignored.
    if (index >= 0 && size_t(index) < m_tags.size())
        m_tags[size_t(index)] = std::move(tag);
}

void TEditorLineBuffer::setCaret(int line, int column)
{
    if (m_held)
        return m_held->setCaret(line, column);
    if (!m_editor)
        return;
    const QString text = this->line(line);
    // The column counts QString characters. Encoding the text before it gives the byte offset
    // Scintilla positions use.
    const long pos = lineStart(line) + long(ByteText::encode(text.left(column)).size());
    send(QsciScintillaBase::SCI_GOTOPOS, pos);
    m_editor->ensureLineVisible(line);
}

int TEditorLineBuffer::caretLine() const
{
    if (m_held)
        return m_held->caretLine();
    return int(send(QsciScintillaBase::SCI_LINEFROMPOSITION, send(QsciScintillaBase::SCI_GETCURRENTPOS)));
}

void TEditorLineBuffer::select(const TTextPos &match)
{
    // Going through editor() makes the editor on a lazy buffer, so a match can still be selected.
    if (!editor() || !match.found())
        return;
    const QString text = line(match.line);
    const long start = lineStart(match.line) + long(ByteText::encode(text.left(match.column)).size());
    // The end is the start plus the encoded length of the matched text.
    const long end = start + long(ByteText::encode(text.mid(match.column, match.length)).size());
    send(QsciScintillaBase::SCI_SETSEL, start, end);
}

void TEditorLineBuffer::forgetUndo()
{
    closeUndoGroup();
    send(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    // The tag stacks mirror the undo history, so they are emptied with it.
    m_undoTags.clear();
    m_redoTags.clear();
}

void TEditorLineBuffer::onModified(int position, int type, const char *text, int length, int linesAdded)
{
    const bool inserted = type & QsciScintillaBase::SC_MOD_INSERTTEXT;
    const bool deleted = type & QsciScintillaBase::SC_MOD_DELETETEXT;
    // Notifications other than insertion and deletion, such as styling, leave lines and tags
    // unchanged.
    if (!inserted && !deleted)
        return;
    if (type & QsciScintillaBase::SC_PERFORMED_USER)
        m_redoTags.clear();
    if (linesAdded != 0) {
        // Whole lines go in or out at the line of the position when the text
        // starts a line and ends with a line end; otherwise the line at the
        // position keeps its tag and the lines after it change.
        const long line = send(QsciScintillaBase::SCI_LINEFROMPOSITION, position);
        const bool atStart = position == lineStart(int(line));
        const bool endsWithEol = text && length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r');
        const size_t at = qMin(size_t(atStart && endsWithEol ? line : line + 1), m_tags.size());
        if (inserted) {
            const size_t n = size_t(linesAdded);
            std::vector<TEditObjectPtr> restored(n);
            auto *stack = (type & QsciScintillaBase::SC_PERFORMED_UNDO)   ? &m_undoTags
                          : (type & QsciScintillaBase::SC_PERFORMED_REDO) ? &m_redoTags
                                                                          : nullptr;
            // Tags come back only when the top of the matching stack has exactly the added count;
            // otherwise the new lines get null tags.
            if (stack && !stack->empty() && stack->back().size() == n) {
                restored = std::move(stack->back());
                stack->pop_back();
            }
            m_tags.insert(m_tags.begin() + qsizetype(at), restored.begin(), restored.end());
        } else {
            // The count is clamped to the tags that exist after at.
            const size_t n = qMin(size_t(-linesAdded), m_tags.size() - at);
            std::vector<TEditObjectPtr> removed(m_tags.begin() + qsizetype(at), m_tags.begin() + qsizetype(at + n));
            m_tags.erase(m_tags.begin() + qsizetype(at), m_tags.begin() + qsizetype(at + n));
            // Deletions made by undo go to the redo stack; user deletions and redone deletions go
            // to the undo stack.
            if (type & QsciScintillaBase::SC_PERFORMED_UNDO)
                m_redoTags.push_back(std::move(removed));
            else
                m_undoTags.push_back(std::move(removed));
        }
    }
    // Emitted only after m_tags matches the new text.
    Q_EMIT textModified();
    // Edits outside any TProgramEdit scope, such as typing or the user's undo, count as user
    // edits.
    if (m_programEdit == 0)
        Q_EMIT userEdited();
}
