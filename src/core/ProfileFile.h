#pragma once

#include "AtomicFile.h"
#include "KrvError.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

// A save refused because the file on disk is no longer the one read (or
// expected): another program changed it, so writing would lose that change.
class TChangedOnDisk : public TKrvError
{
public:
    using TKrvError::TKrvError;
};

// An INI-style profile file held in memory and updated in place: a written
// key replaces its value where it stands, a new key joins the end of its
// section, a new section goes to the end of the file; nothing is removed, and
// comments, blank lines and unknown keys survive. Section and key names match
// without regard to case. commit() replaces the file atomically.
class TProfileFile
{
public:
    enum Access {
        ReadOnly,
        // Read to be saved: the file's lock (TFileLock) is taken before the
        // read and held until the commit's rename, and the commit refuses
        // with TChangedOnDisk a file changed since the read (a file that
        // vanished is written anew; one that appeared where none was is a
        // change).
        ReadToSave,
    };
    // A path without a folder names the file in the application directory.
    // An existing file that cannot be read raises TKrvError.
    explicit TProfileFile(const QString &path, Access access = ReadOnly);
    // A file's text already in memory; fileName names it in messages.
    TProfileFile(const QString &fileName, const QByteArray &data);

    QString fileName() const { return m_fileName; }
    // The file the next commit writes (a held project saved under a new name).
    void setFileName(const QString &path) { m_fileName = path; }
    bool existedOnDisk() const { return m_existed; }
    // The text held a NUL byte: binary data, not a profile.
    bool holdsNul() const { return m_holdsNul; }

    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    QStringList sections() const;
    // The name of the file's last section (empty when it has none): the one
    // a file cut short may hold only in part.
    QString lastSection() const;
    // The text as read (or last written) ends with a line end, as every
    // file this class writes does; false means its last line was cut off.
    bool endsWithLineEnd() const;
    QStringList keys(const QString &section) const;
    // The numbers from first to last that name a key of the section, in
    // ascending order: a claimed count never costs more than the keys present.
    std::vector<int> numberedKeys(const QString &section, int first, int last) const;

    // Values come back whole, trimmed of blanks, and lose one pair of
    // enclosing double quotes.
    QString readString(const QString &section, const QString &key, const QString &def) const;
    // Trimmed of blanks but with its quotes, to tell a whole quoted value
    // from a cut one.
    QString readRawString(const QString &section, const QString &key, const QString &def) const;
    // The same as bytes, as they stand in the file.
    QByteArray readRawBytes(const QString &section, const QString &key) const;
    // The same without a copy, valid until the next write; null when absent.
    QByteArrayView readRawView(const QString &section, const QString &key) const;
    // The text that holds readRawView()'s bytes, shared, not copied: the
    // text as read, or the line as written. Null when absent.
    QByteArray readRawOwner(const QString &section, const QString &key) const;
    // Not a number: the default.
    int readInteger(const QString &section, const QString &key, int def) const;
    // Any number other than 0 is true; not a number: the default.
    bool readBool(const QString &section, const QString &key, bool def) const;

    // A value holding CR or LF raises TKrvError: it would break the file;
    // so does one holding NUL, which the reader takes for binary data.
    void writeString(const QString &section, const QString &key, const QString &value);
    // The value's bytes as they are; the same refusal.
    void writeBytes(const QString &section, const QString &key, const QByteArray &value);
    // The value in pieces, joined only in the line written.
    void writeBytes(const QString &section, const QString &key, std::initializer_list<QByteArrayView> value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value);

    bool isModified() const { return m_modified; }
    // What the commit expects at the path just before its rename: that
    // version (an invalid stamp: no file), or, with nullopt, anything.
    void expectOnDisk(std::optional<TFileStamp> stamp) { m_expected = stamp; }
    // The stamp of what the last commit wrote.
    TFileStamp lastWritten() const { return m_written; }
    // Reads the new text (its path given) before it replaces the file;
    // raises TKrvError to refuse it.
    using Verify = std::function<void(const QString &newText)>;
    // Writes the file when modified, or always with evenUnchanged
    // (temporary file, then rename), holding the file's lock until the
    // rename (waiting for another Korvalen writer at most 30 s). Raises
    // TKrvError "Unable to write to " + file name + the reason in brackets
    // on failure, TChangedOnDisk when the file is not the one expected, or
    // what verify raised; the file on disk is then as it was.
    void commit(bool evenUnchanged = false, const Verify &verify = {});
    // The message of a save refused because path changed since it was read.
    static QString changedMessage(const QString &path);
    // The whole text as it would be written.
    QByteArray toBytes() const;

private:
    // A line is a range of m_data until it is written; then its bytes live in
    // m_owned. Twelve bytes a line keep a large project near its file size.
    struct Line {
        quint32 off = 0; // into m_data, or the index into m_owned
        quint32 len = 0; // kOwned set: the bytes are in m_owned
        qint32 eq = -1; // position of '=' in a key line, -1 otherwise
    };
    static constexpr quint32 kOwned = 0x80000000u;
    struct Section {
        Line header; // no bytes for the lines before the first section
        quint32 nameStart = 0, nameLen = 0; // the name inside the header
        std::vector<Line> lines;
        std::vector<qint32> keySlots; // open addressing over lines; empty while small
        qint32 keyCount = 0;
        qint32 lastKeyLine = -1;
    };

    void parse();
    // The text in pieces to put; false once put fails.
    bool writeTo(const std::function<bool(QByteArrayView)> &put) const;
    QByteArrayView bytes(const Line &line) const;
    QByteArrayView keyOf(const Line &line) const;
    QByteArrayView nameOf(const Section &s) const;
    int sectionIndex(const QString &name) const;
    int keyLine(const Section &s, const QString &key) const;
    void indexKey(Section &s, int line);
    void rebuildKeySlots(Section &s);
    void indexSection(int index);
    void setBytes(Line &line, QByteArray bytes);
    const Line *findLine(const QString &section, const QString &key) const;
    Section &sectionFor(const QString &section);

    void checkUnchanged() const;

    QString m_fileName;
    // Shared by copies: a layout is written into a copy that then replaces
    // the file held, and the lock must outlive that.
    std::shared_ptr<TFileLock> m_lock;
    std::optional<TFileStamp> m_expected;
    TFileStamp m_written;
    bool m_existed = false;
    bool m_modified = false;
    bool m_holdsNul = false;
    bool m_lastLineCut = false;
    QByteArray m_eol = "\n";
    QByteArray m_data; // the text as read
    std::vector<QByteArray> m_owned; // written lines and new headers
    std::vector<Section> m_sections;
    std::vector<qint32> m_sectionSlots; // open addressing over m_sections
};
