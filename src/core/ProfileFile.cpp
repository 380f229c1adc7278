/*
 * Holds an INI-style profile as one byte buffer plus per-line offsets, so reading a large file
 * costs little more than its size and untouched lines are written back byte for byte. parse()
 * splits the text into sections of Line ranges and builds open-addressing hash tables over section
 * names and, in larger sections, key names; lookups and writes go through those tables using
 * case-blind name matching. A write turns a line's range into an owned byte array in m_owned
 * instead of editing m_data. commit() streams every line through writeTo() into
 * AtomicFile::replaceWith, guarded by the file lock and by stamp checks that refuse a file changed
 * since it was read.
 */
#include "ProfileFile.h"

#include "AppPaths.h"
#include "AtomicFile.h"
#include "ByteText.h"
#include "KrvError.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// Only space and tab count as blanks; CR is removed separately by parse().
bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Strips blanks from both ends of [b, e) without copying; an all-blank range gives an empty view
// at its end.
QByteArrayView trimmed(const char *b, const char *e)
{
    while (b < e && isBlank(*b))
        ++b;
    while (e > b && isBlank(e[-1]))
        --e;
    return QByteArrayView(b, e - b);
}

QByteArrayView trimmed(QByteArrayView v) { return trimmed(v.data(), v.data() + v.size()); }

// Names match without regard to case as QString::toLower sees it; plain
// ASCII names, nearly all of them, never leave their bytes.
bool isAscii(QByteArrayView b)
{
    // Any byte of 0x80 or above sends the name down the slower decode-and-lower path.
    for (char c : b) {
        if (uchar(c) >= 0x80)
            return false;
    }
    return true;
}

// Folds only A to Z, so for ASCII it gives the same units as QString::toLower and the fast and
// slow paths agree.
char16_t asciiLower(char c) { return c >= 'A' && c <= 'Z' ? char16_t(c + 32) : char16_t(uchar(c)); }

// One hashing step over a UTF-16 unit; hashLower, hashName and hashProbe share this step and seed,
// so equal names hash alike whichever path computed them.
quint32 mix(quint32 h, char16_t unit) { return (h ^ unit) * 16777619u; }

quint32 hashLower(const QString &lower)
{
    quint32 h = 2166136261u;
    for (QChar c : lower)
        h = mix(h, c.unicode());
    return h;
}

QString lowerText(QByteArrayView b) { return ByteText::decode(b.data(), b.size()).toLower(); }

// A stored name's hash: ASCII bytes are folded one by one, anything else is decoded and lowered
// first, giving the hash hashProbe gives the same name asked for as a QString.
quint32 hashName(QByteArrayView b)
{
    if (!isAscii(b))
        return hashLower(lowerText(b));
    quint32 h = 2166136261u;
    for (char c : b)
        h = mix(h, asciiLower(c));
    return h;
}

// Compares stored bytes with an already lowered name; for ASCII a length mismatch decides at once
// because each byte becomes one UTF-16 unit.
bool nameEquals(QByteArrayView b, const QString &lower)
{
    if (!isAscii(b))
        return lowerText(b) == lower;
    if (b.size() != lower.size())
        return false;
    const QChar *u = lower.constData();
    for (qsizetype i = 0; i < b.size(); ++i) {
        if (asciiLower(b[i]) != u[i].unicode())
            return false;
    }
    return true;
}

// Compares two stored names; both must be ASCII for the byte-wise path, otherwise both are decoded
// and lowered.
bool namesEqual(QByteArrayView a, QByteArrayView b)
{
    if (isAscii(a) && isAscii(b)) {
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (asciiLower(a[i]) != asciiLower(b[i]))
                return false;
        }
        return true;
    }
    return lowerText(a) == lowerText(b);
}

// A name asked for: plain ASCII is folded on the fly, anything else is
// lowered once.
struct Probe {
    // text views the caller's name while it is all ASCII; the first unit of 0x80 or above switches
    // it to the lowered copy held in this probe.
    explicit Probe(const QString &name)
        : text(name)
    {
        for (QChar c : name) {
            if (c.unicode() >= 0x80) {
                ascii = false;
                lowered = name.toLower();
                text = lowered;
                break;
            }
        }
    }
    QStringView text;
    QString lowered;
    bool ascii = true;
};

quint32 hashProbe(const Probe &p)
{
    if (!p.ascii)
        return hashLower(p.lowered);
    quint32 h = 2166136261u;
    for (QChar c : p.text)
        h = mix(h, asciiLower(char(c.unicode())));
    return h;
}

// For an ASCII probe, a stored name of another length can still match only when it is not ASCII,
// so that case alone falls back to comparing lowered text.
bool probeEquals(QByteArrayView b, const Probe &p)
{
    if (!p.ascii)
        return nameEquals(b, p.lowered);
    if (b.size() != p.text.size() || !isAscii(b))
        return !isAscii(b) && lowerText(b) == p.text.toString().toLower();
    const QChar *u = p.text.data();
    for (qsizetype i = 0; i < b.size(); ++i) {
        if (asciiLower(b[i]) != asciiLower(char(u[i].unicode())))
            return false;
    }
    return true;
}

// Key lookups in a section stay a scan below this many keys.
constexpr int kSlotsFrom = 32;

// A power of two at least twice count.
size_t slotCount(size_t count)
{
    // Example: count 20 gives 16, then 32, then 64, since 32 is still below 40; count 1 gives 16.
    // Keeping the table at least twice the entries leaves an empty slot to end every probe.
    size_t n = 16;
    while (n < count * 2)
        n *= 2;
    return n;
}

} // namespace

namespace {

// The 2 GB here is kOwned, the bit that marks a Line's bytes as owned; every offset and length
// into m_data must stay below it.
QString tooLarge(const QString &file)
{
    return QStringLiteral("Unable to read from %1 (the file is larger than 2 GB)").arg(file);
}

} // namespace

TProfileFile::TProfileFile(const QString &path, Access access)
    : m_fileName(AppPaths::resolve(path))
{
    // Section 0 collects the lines before the first header; it has no name and is never put in
    // m_sectionSlots.
    m_sections.push_back(Section{});
    m_sectionSlots.assign(slotCount(1), -1);
    QFile file(m_fileName);
    // What a save of a file that is not there expects: still none.
    if (access == ReadToSave)
        m_expected = TFileStamp();
    if (!file.exists())
        return;
    // Checked before opening: a FIFO would block the open, a device never ends.
    const QString problem = AtomicFile::NotRegularFileProblem(m_fileName);
    if (!problem.isEmpty())
        throw TKrvError(QStringLiteral("Unable to read from %1 (%2)").arg(m_fileName, problem));
    if (access == ReadToSave) {
        // Read through the locked descriptor: what is read is what is locked.
        m_lock = std::make_shared<TFileLock>();
        // When the lock cannot be taken, the file is left unread and the object stays empty,
        // keeping the expectation of no file.
        if (!m_lock->acquire(m_fileName)) {
            m_lock.reset();
            return;
        }
        // The stamp comes from the locked descriptor, so it describes the same file that is read
        // next.
        m_expected = AtomicFile::StampOf(m_lock->descriptor());
        if (!file.open(m_lock->descriptor(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
            throw TKrvError(QStringLiteral("Unable to read from ") + m_fileName);
    } else if (!file.open(QIODevice::ReadOnly)) {
        throw TKrvError(QStringLiteral("Unable to read from ") + m_fileName);
    }
    m_existed = true;
    // Refused by its size before a byte is read: a sparse file of gigabytes
    // would otherwise be read whole first.
    const qint64 size = file.size();
    // The unsigned cast also sends a negative size, which signals an error, into this refusal.
    if (quint64(size) >= quint64(kOwned))
        throw TKrvError(tooLarge(m_fileName));
    // Read to its known size: readAll() would hold up to half as much again.
    m_data.resize(qsizetype(size));
    qint64 got = 0;
    while (got < size) {
        // read() may return less than asked; the loop stops on end of file or an error, and
        // truncate drops the unread tail.
        const qint64 n = file.read(m_data.data() + got, size - got);
        if (n <= 0)
            break;
        got += n;
    }
    m_data.truncate(qsizetype(got));
    // A file that grew while read: the rest too, but never past the limit.
    while (quint64(m_data.size()) < quint64(kOwned)) {
        const QByteArray more = file.read(1 << 20);
        if (more.isEmpty())
            break;
        m_data += more;
    }
    parse();
}

// No lock and no expected stamp: a commit of this object accepts whatever is on disk.
TProfileFile::TProfileFile(const QString &fileName, const QByteArray &data)
    : m_fileName(fileName), m_data(data)
{
    m_sections.push_back(Section{});
    m_sectionSlots.assign(slotCount(1), -1);
    m_existed = true;
    parse();
}

QByteArrayView TProfileFile::bytes(const Line &line) const
{
    // An owned line keeps its m_owned index in off, and len holds only the flag.
    if (line.len & kOwned)
        return m_owned[line.off];
    return QByteArrayView(m_data.constData() + line.off, line.len);
}

QByteArrayView TProfileFile::keyOf(const Line &line) const
{
    const QByteArrayView raw = bytes(line);
    // eq counts from the line's start, so the key is the trimmed text before '='.
    return trimmed(raw.first(line.eq));
}

QByteArrayView TProfileFile::nameOf(const Section &s) const
{
    return bytes(s.header).sliced(s.nameStart, s.nameLen);
}

void TProfileFile::setBytes(Line &line, QByteArray data)
{
    // A line written a second time replaces its own owned bytes instead of adding another entry to
    // m_owned.
    if (line.len & kOwned) {
        m_owned[line.off] = std::move(data);
    } else {
        line.off = quint32(m_owned.size());
        line.len = kOwned;
        m_owned.push_back(std::move(data));
    }
}

void TProfileFile::parse()
{
    // Rechecked here because the constructor's loop may read past the size it first saw, and the
    // data constructor is never checked before this.
    if (quint64(m_data.size()) >= quint64(kOwned))
        throw TKrvError(tooLarge(m_fileName));
    const char *data = m_data.constData();
    const char *p = data;
    const char *end = p + m_data.size();
    // Only recorded: the text is parsed anyway and holdsNul() lets the caller reject it.
    m_holdsNul = memchr(p, '\0', size_t(m_data.size())) != nullptr;
    m_lastLineCut = !m_data.isEmpty() && !m_data.endsWith('\n');
    // Sections counted first: the section table is allocated once.
    qsizetype headers = (p < end && *p == '[') ? 1 : 0;
    for (const char *q = p; (q = static_cast<const char *>(memchr(q, '\n', end - q))); ++q)
        headers += (q + 1 < end && q[1] == '[');
    m_sections.reserve(size_t(headers) + 1);
    // Trims vectors more than a quarter over size and builds key slots for sections with more than
    // kSlotsFrom keys.
    auto closeSection = [this]() {
        Section &s = m_sections.back();
        if (s.lines.capacity() > s.lines.size() + s.lines.size() / 4)
            s.lines.shrink_to_fit();
        if (s.keyCount > kSlotsFrom)
            rebuildKeySlots(s);
    };
    bool eolChosen = false;
    while (p < end) {
        const char *nl = static_cast<const char *>(memchr(p, '\n', end - p));
        const char *lineEnd = nl ? nl : end;
        const char *textEnd = lineEnd;
        // A CR before LF is kept out of the line and replaced by m_eol when written.
        if (textEnd > p && textEnd[-1] == '\r')
            --textEnd;
        if (!eolChosen && nl) {
            // The first line end found decides the style for the whole file: a file starting
            // "a\r\nb\n" is written back with CRLF after every line.
            m_eol = textEnd != lineEnd ? QByteArray("\r\n") : QByteArray("\n");
            eolChosen = true;
        }
        Line line;
        line.off = quint32(p - data);
        line.len = quint32(textEnd - p);
        const char *t = p;
        while (t < textEnd && isBlank(*t))
            ++t;
        // A '[' without a later ']' on the line is not a header and falls through to be kept as a
        // plain line.
        if (t < textEnd && *t == '[') {
            const char *close = static_cast<const char *>(memchr(t, ']', textEnd - t));
            if (close) {
                closeSection();
                Section s;
                s.header = line;
                const QByteArrayView name = trimmed(t + 1, close);
                // Offsets are kept relative to the line start, so nameOf() still finds the name
                // after a header's bytes become owned.
                s.nameStart = quint32(name.data() - p);
                s.nameLen = quint32(name.size());
                m_sections.push_back(std::move(s));
                indexSection(int(m_sections.size()) - 1);
                p = nl ? nl + 1 : end;
                continue;
            }
        }
        Section &cur = m_sections.back();
        // Lines starting with ';' are comments; a key line needs an '=' somewhere after its first
        // non-blank byte.
        if (t < textEnd && *t != ';') {
            const char *eq = static_cast<const char *>(memchr(t, '=', textEnd - t));
            if (eq) {
                line.eq = int(eq - p);
                // Key lines before the first header are kept as plain lines and never indexed.
                if (cur.header.len > 0) {
                    cur.lines.push_back(line);
                    indexKey(cur, int(cur.lines.size()) - 1);
                    p = nl ? nl + 1 : end;
                    continue;
                }
            }
        }
        // Blank, comment and other lines are kept in place so that they are written back
        // unchanged.
        cur.lines.push_back(line);
        p = nl ? nl + 1 : end;
    }
    closeSection();
}

// The first of several sections or keys of one name is the one read.
void TProfileFile::indexSection(int index)
{
    // The table is rebuilt only when the section count outgrows it; it is sized from capacity, so
    // parse's reserve of 100 headers plus one gives 256 slots in one rebuild.
    if (m_sectionSlots.size() < slotCount(m_sections.size())) {
        m_sectionSlots.assign(slotCount(std::max(m_sections.capacity(), m_sections.size())), -1);
        const size_t mask = m_sectionSlots.size() - 1;
        // The lines before the first section have no name to be found by.
        for (int i = 1; i < int(m_sections.size()); ++i) {
            // The new section is skipped here and inserted below, so it is not entered twice.
            if (i == index)
                continue;
            size_t at = hashName(nameOf(m_sections[size_t(i)])) & mask;
            bool dup = false;
            while (m_sectionSlots[at] >= 0) {
                if (namesEqual(nameOf(m_sections[size_t(m_sectionSlots[at])]), nameOf(m_sections[size_t(i)]))) {
                    dup = true;
                    break;
                }
                at = (at + 1) & mask;
            }
            if (!dup)
                m_sectionSlots[at] = i;
        }
    }
    const size_t mask = m_sectionSlots.size() - 1;
    const QByteArrayView name = nameOf(m_sections[size_t(index)]);
    size_t at = hashName(name) & mask;
    // Linear probing; finding an equal name keeps the earlier section, so a duplicate header's
    // section is reachable only by index.
    while (m_sectionSlots[at] >= 0) {
        if (namesEqual(nameOf(m_sections[size_t(m_sectionSlots[at])]), name))
            return;
        at = (at + 1) & mask;
    }
    m_sectionSlots[at] = index;
}

int TProfileFile::sectionIndex(const QString &name) const
{
    const Probe probe(name);
    const size_t mask = m_sectionSlots.size() - 1;
    size_t at = hashProbe(probe) & mask;
    // The table is never full, so probing reaches an empty slot; index 0 is never stored, so a hit
    // is always a named section.
    while (m_sectionSlots[at] >= 0) {
        const int i = m_sectionSlots[at];
        if (probeEquals(nameOf(m_sections[size_t(i)]), probe))
            return i;
        at = (at + 1) & mask;
    }
    return -1;
}

void TProfileFile::rebuildKeySlots(Section &s)
{
    // Sized from keyCount, which counts every key line including duplicates, so the table is at
    // least twice the distinct keys.
    s.keySlots.assign(slotCount(size_t(s.keyCount)), -1);
    const size_t mask = s.keySlots.size() - 1;
    for (int i = 0; i < int(s.lines.size()); ++i) {
        const Line &l = s.lines[size_t(i)];
        if (l.eq < 0)
            continue;
        const QByteArrayView key = keyOf(l);
        size_t at = hashName(key) & mask;
        bool dup = false;
        while (s.keySlots[at] >= 0) {
            if (namesEqual(keyOf(s.lines[size_t(s.keySlots[at])]), key)) {
                dup = true;
                break;
            }
            at = (at + 1) & mask;
        }
        if (!dup)
            s.keySlots[at] = i;
    }
}

// A new key line: counted, and in the slots when the section has them.
// While parsing, a small section's slots are built when it closes.
void TProfileFile::indexKey(Section &s, int line)
{
    // keyCount and lastKeyLine are kept even without slots; writes use lastKeyLine to place new
    // keys.
    ++s.keyCount;
    s.lastKeyLine = line;
    if (s.keySlots.empty())
        return;
    // Keeps the table at most half full: with 128 slots, the 65th key rebuilds it to 256.
    if (size_t(s.keyCount) * 2 > s.keySlots.size()) {
        rebuildKeySlots(s);
        return;
    }
    const size_t mask = s.keySlots.size() - 1;
    const QByteArrayView key = keyOf(s.lines[size_t(line)]);
    size_t at = hashName(key) & mask;
    while (s.keySlots[at] >= 0) {
        if (namesEqual(keyOf(s.lines[size_t(s.keySlots[at])]), key))
            return;
        at = (at + 1) & mask;
    }
    s.keySlots[at] = line;
}

int TProfileFile::keyLine(const Section &s, const QString &key) const
{
    const Probe probe(key);
    // Small sections are scanned in order, so the first of duplicate keys wins here just as it
    // does in the slots.
    if (s.keySlots.empty()) {
        for (int i = 0; i < int(s.lines.size()); ++i) {
            const Line &l = s.lines[size_t(i)];
            if (l.eq >= 0 && probeEquals(keyOf(l), probe))
                return i;
        }
        return -1;
    }
    const size_t mask = s.keySlots.size() - 1;
    size_t at = hashProbe(probe) & mask;
    while (s.keySlots[at] >= 0) {
        const int i = s.keySlots[at];
        if (probeEquals(keyOf(s.lines[size_t(i)]), probe))
            return i;
        at = (at + 1) & mask;
    }
    return -1;
}

bool TProfileFile::sectionExists(const QString &section) const
{
    // Index 0 would mean the unnamed leading lines, which are never looked up by name; only
    // positive indexes count.
    return sectionIndex(section) > 0;
}

bool TProfileFile::valueExists(const QString &section, const QString &key) const
{
    return findLine(section, key) != nullptr;
}

QStringList TProfileFile::sections() const
{
    QStringList out;
    // Starts at 1: the leading lines have no name; duplicate names appear once for each header.
    for (size_t i = 1; i < m_sections.size(); ++i) {
        const QByteArrayView name = nameOf(m_sections[i]);
        out << ByteText::decode(name.data(), name.size());
    }
    return out;
}

QString TProfileFile::lastSection() const
{
    if (m_sections.size() < 2)
        return QString();
    // The last section in file order, or one added by a write, which goes to the end.
    const QByteArrayView name = nameOf(m_sections.back());
    return ByteText::decode(name.data(), name.size());
}

bool TProfileFile::endsWithLineEnd() const
{
    return !m_lastLineCut;
}

QStringList TProfileFile::keys(const QString &section) const
{
    QStringList out;
    const int i = sectionIndex(section);
    if (i <= 0)
        return out;
    // Keys are listed in file order, duplicates included.
    for (const Line &l : m_sections[size_t(i)].lines) {
        if (l.eq >= 0) {
            const QByteArrayView key = keyOf(l);
            out << ByteText::decode(key.data(), key.size());
        }
    }
    return out;
}

std::vector<int> TProfileFile::numberedKeys(const QString &section, int first, int last) const
{
    std::vector<int> out;
    for (const QString &k : keys(section)) {
        bool ok = false;
        // Example: "01" gives 1, but QString::number(1) is "1", so the key is skipped.
        const int n = k.toInt(&ok);
        // "01" or "+1" is not the key "1" a reader asks for.
        if (ok && n >= first && n <= last && QString::number(n) == k)
            out.push_back(n);
    }
    // Sorting and removing duplicates gives each number once even when a key is repeated.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

const TProfileFile::Line *TProfileFile::findLine(const QString &section, const QString &key) const
{
    const int i = sectionIndex(section);
    if (i <= 0)
        return nullptr;
    const Section &s = m_sections[size_t(i)];
    const int k = keyLine(s, key);
    return k < 0 ? nullptr : &s.lines[size_t(k)];
}

QString TProfileFile::readString(const QString &section, const QString &key,
                                 const QString &def) const
{
    const Line *line = findLine(section, key);
    if (!line)
        return def;
    QByteArrayView v = trimmed(bytes(*line).sliced(line->eq + 1));
    // Only a pair of quotes at both ends is removed; a lone '"' is one byte and stays.
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
        v = v.sliced(1, v.size() - 2);
    return ByteText::decode(v.data(), v.size());
}

QString TProfileFile::readRawString(const QString &section, const QString &key,
                                    const QString &def) const
{
    const Line *line = findLine(section, key);
    if (!line)
        return def;
    const QByteArrayView v = trimmed(bytes(*line).sliced(line->eq + 1));
    return ByteText::decode(v.data(), v.size());
}

QByteArray TProfileFile::readRawBytes(const QString &section, const QString &key) const
{
    return readRawView(section, key).toByteArray();
}

QByteArray TProfileFile::readRawOwner(const QString &section, const QString &key) const
{
    const Line *line = findLine(section, key);
    if (!line)
        return QByteArray();
    // An unowned line lies inside m_data, so the whole text is returned and shares its storage
    // with readRawView's bytes.
    return (line->len & kOwned) ? m_owned[line->off] : m_data;
}

QByteArrayView TProfileFile::readRawView(const QString &section, const QString &key) const
{
    const Line *line = findLine(section, key);
    if (!line)
        return QByteArrayView();
    return trimmed(bytes(*line).sliced(line->eq + 1));
}

int TProfileFile::readInteger(const QString &section, const QString &key, int def) const
{
    // A missing key reads as an empty string, which fails toInt and yields def.
    const QString text = readString(section, key, QString());
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok ? v : def;
}

bool TProfileFile::readBool(const QString &section, const QString &key, bool def) const
{
    const QString text = readString(section, key, QString());
    bool ok = false;
    // Non-numeric text such as "true" is not a number and gives def.
    const int v = text.toInt(&ok);
    return ok ? v != 0 : def;
}

TProfileFile::Section &TProfileFile::sectionFor(const QString &section)
{
    const int i = sectionIndex(section);
    if (i > 0)
        return m_sections[size_t(i)];
    Section s;
    const QByteArray name = ByteText::encode(section);
    // A new header is the bare "[name]", held in m_owned; nameStart 1 skips the '['.
    setBytes(s.header, '[' + name + ']');
    s.nameStart = 1;
    s.nameLen = quint32(name.size());
    // The new section goes to the end of the file and is indexed at once so the next lookup finds
    // it.
    m_sections.push_back(std::move(s));
    indexSection(int(m_sections.size()) - 1);
    return m_sections.back();
}

void TProfileFile::writeString(const QString &section, const QString &key, const QString &value)
{
    writeBytes(section, key, ByteText::encode(value));
}

void TProfileFile::writeBytes(const QString &section, const QString &key, const QByteArray &value)
{
    writeBytes(section, key, {QByteArrayView(value)});
}

void TProfileFile::writeBytes(const QString &section, const QString &key, std::initializer_list<QByteArrayView> value)
{
    qsizetype size = 0;
    bool lineBreak = false;
    bool nul = false;
    for (const QByteArrayView piece : value) {
        size += piece.size();
        // Checked before sectionFor, so a refused write adds no section and changes nothing.
        lineBreak = lineBreak || piece.contains('\n') || piece.contains('\r');
        nul = nul || piece.contains('\0');
    }
    if (lineBreak)
        throw TKrvError(QStringLiteral("ERROR. A line break cannot be stored in key \"%1\" of section \"%2\" in file: %3")
                            .arg(TKrvError::clip(key), TKrvError::clip(section), m_fileName));
    // A NUL byte makes the whole file binary data to the reader.
    if (nul)
        throw TKrvError(QStringLiteral("ERROR. The byte NUL cannot be stored in key \"%1\" of section \"%2\" in file: %3")
                            .arg(TKrvError::clip(key), TKrvError::clip(section), m_fileName));
    Section &s = sectionFor(section);
    const int k = keyLine(s, key);
    if (k >= 0) {
        Line &line = s.lines[size_t(k)];
        const QByteArrayView old = bytes(line);
        // The key keeps its spelling as found in the file, not the caller's case; blanks around
        // '=' are dropped.
        const QByteArrayView name = trimmed(old.first(line.eq));
        QByteArray raw;
        raw.reserve(name.size() + 1 + size);
        raw += name;
        raw += '=';
        for (const QByteArrayView piece : value)
            raw += piece;
        // Rewriting the same text leaves the line unowned and the file unmodified, so commit() can
        // skip the write.
        if (raw != old) {
            line.eq = int(name.size());
            setBytes(line, std::move(raw));
            m_modified = true;
        }
        return;
    }
    QByteArray raw = ByteText::encode(key);
    Line line;
    line.eq = int(raw.size());
    raw.reserve(raw.size() + 1 + size);
    raw += '=';
    for (const QByteArrayView piece : value)
        raw += piece;
    setBytes(line, std::move(raw));
    // New keys go after the section's last key, before trailing blank lines.
    // Only non-key lines follow that point, so no index needs shifting.
    const int at = s.lastKeyLine + 1;
    s.lines.insert(s.lines.begin() + at, line);
    // indexKey returns early while slots are empty, so crossing kSlotsFrom here updates the count
    // by hand and builds the table at once.
    if (s.keySlots.empty() && s.keyCount + 1 > kSlotsFrom) {
        ++s.keyCount;
        s.lastKeyLine = at;
        rebuildKeySlots(s);
    } else {
        indexKey(s, at);
    }
    m_modified = true;
}

void TProfileFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void TProfileFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QByteArray TProfileFile::toBytes() const
{
    qsizetype size = 0;
    // The exact size is summed first so out is allocated once; section 0 has no header line.
    for (size_t i = 0; i < m_sections.size(); ++i) {
        const Section &s = m_sections[i];
        if (i > 0)
            size += bytes(s.header).size() + m_eol.size();
        for (const Line &l : s.lines)
            size += bytes(l).size() + m_eol.size();
    }
    QByteArray out;
    out.reserve(size);
    writeTo([&out](QByteArrayView piece) {
        out += piece;
        return true;
    });
    return out;
}

bool TProfileFile::writeTo(const std::function<bool(QByteArrayView)> &put) const
{
    // Pieces of about a megabyte: few writes, little memory.
    constexpr qsizetype kPiece = 1 << 20;
    QByteArray buffer;
    buffer.reserve(kPiece + 4096);
    // Every line gets m_eol, including the last, so a written file always ends with a line end.
    auto add = [&](QByteArrayView text) {
        // A long line (a large page) goes out as it stands, not through the buffer.
        if (text.size() >= kPiece) {
            // Buffered text is flushed first so that order is kept, then the long line goes out by
            // itself and its line end starts the empty buffer.
            if ((!buffer.isEmpty() && !put(buffer)) || !put(text))
                return false;
            buffer.resize(0);
            buffer += m_eol;
            return true;
        }
        buffer += text;
        buffer += m_eol;
        if (buffer.size() < kPiece)
            return true;
        const bool ok = put(buffer);
        buffer.resize(0);
        return ok;
    };
    for (size_t i = 0; i < m_sections.size(); ++i) {
        const Section &s = m_sections[i];
        if (i > 0 && !add(bytes(s.header)))
            return false;
        for (const Line &l : s.lines) {
            if (!add(bytes(l)))
                return false;
        }
    }
    // The final partial buffer is flushed; with nothing left the result is true.
    return buffer.isEmpty() || put(buffer);
}

QString TProfileFile::changedMessage(const QString &path)
{
    return QStringLiteral("%1 was changed on disk since it was read; nothing was written").arg(path);
}

void TProfileFile::checkUnchanged() const
{
    // Without an expectation, as after the data constructor, any file on disk is accepted.
    if (!m_expected)
        return;
    const TFileStamp now = AtomicFile::StampOf(m_fileName);
    // A file that vanished is written anew from what is held.
    if (!now.valid || now == *m_expected)
        return;
    throw TChangedOnDisk(changedMessage(m_fileName));
}

void TProfileFile::commit(bool evenUnchanged, const Verify &verify)
{
    if (!m_modified && !evenUnchanged)
        return;
    // A writer that did not lock the file when reading it takes its turn now.
    constexpr int kLockWaitMs = 30000;
    TFileLock commitLock;
    // A ReadToSave lock still held covers the commit; otherwise a lock is taken now for this
    // commit only.
    if (!m_lock || !m_lock->held()) {
        bool busy = false;
        // Only a lock held by another writer past the wait refuses the commit; a lock that fails
        // for another reason lets the write go ahead.
        if (!commitLock.acquire(m_fileName, kLockWaitMs, &busy) && busy)
            throw TKrvError(QStringLiteral("Unable to write to %1 (another Korvalen program held the file for more "
                                           "than %2 s; nothing was written)")
                                .arg(m_fileName)
                                .arg(kLockWaitMs / 1000));
    }
    // Checked before the temporary file is written, to fail early, and again just before the
    // rename.
    checkUnchanged();
    std::exception_ptr refused;
    AtomicFile::TReplaceOptions options;
    options.mustBeNew = m_expected && !m_expected->valid;
    TFileStamp written;
    options.written = &written;
    // The callback can only return false, so an exception from the check or from verify is kept
    // and rethrown after replaceWith returns.
    options.beforeRename = [&](const QString &newText) {
        try {
            checkUnchanged();
            if (verify)
                verify(newText);
            return true;
        } catch (...) {
            refused = std::current_exception();
            return false;
        }
    };
    const QString reason = AtomicFile::replaceWith(
        m_fileName, [this](const AtomicFile::Sink &put) { return writeTo(put); }, options);
    // A refusal is reported as itself, not as a generic write failure.
    if (refused)
        std::rethrow_exception(refused);
    if (!reason.isEmpty()) {
        // A must-be-new write that failed because a file now exists is reported as a change on
        // disk.
        if (options.mustBeNew && AtomicFile::StampOf(m_fileName).valid)
            throw TChangedOnDisk(changedMessage(m_fileName));
        throw TKrvError(QStringLiteral("Unable to write to %1 (%2)").arg(m_fileName, reason));
    }
    m_existed = true;
    m_modified = false;
    m_written = written;
    // The new expectation is what was just written, so a second commit does not take its own write
    // for someone else's change.
    if (m_expected)
        m_expected = written;
    // The read lock ends here; commitLock is a local and does not outlive this call.
    if (m_lock)
        m_lock->release();
    // writeTo ended every line with m_eol, so the text on disk now ends with a line end.
    m_lastLineCut = false;
}
