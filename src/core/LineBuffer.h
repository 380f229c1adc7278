#pragma once

#include "EditObject.h"

#include <QString>
#include <QStringList>

// A match of a line-buffer search: line and column of its first character.
struct TTextPos {
    int line = -1;
    int column = 0;
    int length = 0;
    bool found() const { return line >= 0; }
};

// The text of one page as lines, each able to carry a tag. Script assembly
// works only through this interface; the editor windows implement it on top
// of their editor so that program edits land in its text and undo history.
class TLineBuffer
{
public:
    virtual ~TLineBuffer() = default;

    virtual int count() const = 0;
    virtual QString line(int index) const = 0;
    // index == count() appends.
    virtual void insertLine(int index, const QString &text) = 0;
    virtual void removeLine(int index) = 0;
    virtual void replaceLine(int index, const QString &text) = 0;
    virtual TEditObjectPtr tag(int index) const = 0;
    virtual void setTag(int index, TEditObjectPtr tag) = 0;
    // Where the caret should stand; a plain buffer only remembers it.
    virtual void setCaret(int line, int column) = 0;
    virtual int caretLine() const = 0;

    virtual QStringList lines() const;
    // Replaces the whole text (tags are dropped).
    virtual void setLines(const QStringList &lines);
    // Replaces the whole text with the lines of a packed value's bytes as the
    // project file holds them (each line followed by byte 01, no quotes).
    virtual void setPackedLines(const QByteArray &packed);
    // The same for bytes that stand in a larger text (a project file's):
    // a plain buffer keeps a share of that text instead of a copy.
    virtual void setPackedLines(const QByteArray &text, qsizetype from, qsizetype size);
    // The packed bytes while the buffer still holds its text so; null otherwise.
    virtual QByteArray heldPacked() const { return QByteArray(); }
    // The same without a copy, valid until the buffer changes; null otherwise.
    virtual QByteArrayView heldPackedView() const { return QByteArrayView(); }
    // A plain buffer whose lines carry no tags goes back to holding them as
    // packed bytes, about a third of their size as lines; others do nothing.
    virtual void compact() {}
    // The lines of such bytes, each decoded losslessly.
    static QStringList unpackBytes(QByteArrayView packed);
    virtual void removeLines(int first, int last);
    void appendLine(const QString &text) { insertLine(count(), text); }
    void insertLines(int index, const QStringList &lines);
    void clear() { setLines(QStringList()); }

    // Case-sensitive whole-word search from (line, column) onwards.
    TTextPos find(const QString &text, int fromLine = 0, int fromColumn = 0) const;
    // Search "what" right after a previous match.
    TTextPos findAfter(const QString &what, const TTextPos &previous) const;
};

// Whole-word test shared by every buffer: letters, digits, '_' and every
// character from U+0080 on are word characters.
namespace LineSearch {
bool isWordChar(QChar c);
// Position of the first whole-word match of what in text at or after from, -1 if none.
qsizetype findWholeWord(const QString &text, const QString &what, qsizetype from);
}

// The engine's own line buffer, used when no editor window is open.
class TMemoryLineBuffer : public TLineBuffer
{
public:
    TMemoryLineBuffer() = default;
    explicit TMemoryLineBuffer(const QStringList &lines);

    int count() const override { return m_held ? m_packedCount : int(m_lines.size()); }
    QString line(int index) const override { unpack(); return m_lines.at(index); }
    void insertLine(int index, const QString &text) override;
    void removeLine(int index) override;
    void replaceLine(int index, const QString &text) override;
    TEditObjectPtr tag(int index) const override;
    void setTag(int index, TEditObjectPtr tag) override;
    void setCaret(int line, int column) override;
    int caretLine() const override { return m_caretLine; }
    int caretColumn() const { return m_caretColumn; }

    QStringList lines() const override { unpack(); return m_lines; }
    void setLines(const QStringList &lines) override;
    // The bytes are kept as they are until a line is first asked for: a
    // loaded project holds its pages at about their size in the file.
    void setPackedLines(const QByteArray &packed) override;
    void setPackedLines(const QByteArray &text, qsizetype from, qsizetype size) override;
    QByteArray heldPacked() const override;
    QByteArrayView heldPackedView() const override;
    void compact() override;
    void removeLines(int first, int last) override;

private:
    void unpack() const;

    mutable QStringList m_lines;
    mutable QList<TEditObjectPtr> m_tags; // in step with m_lines
    // While held packed: the bytes are m_packed's from m_packedFrom on.
    mutable QByteArray m_packed;
    mutable bool m_held = false;
    qsizetype m_packedFrom = 0;
    qsizetype m_packedSize = 0;
    int m_packedCount = 0;
    int m_caretLine = 0;
    int m_caretColumn = 0;
};
