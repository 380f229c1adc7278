#include "ProfileFile.h"

#include "AppPaths.h"
#include "AtomicFile.h"
#include "ByteText.h"
#include "KrvError.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

QByteArray trimmed(const char *b, const char *e)
{
    while (b < e && isBlank(*b))
        ++b;
    while (e > b && isBlank(e[-1]))
        --e;
    return QByteArray(b, e - b);
}

QString lowerName(const QByteArray &name)
{
    return ByteText::decode(name).toLower();
}

} // namespace

TProfileFile::TProfileFile(const QString &path)
    : m_fileName(AppPaths::resolve(path))
{
    m_sections.push_back(Section{});
    QFile file(m_fileName);
    if (!file.exists())
        return;
    // Checked before opening: a FIFO would block the open, a device never ends.
    const QString problem = AtomicFile::NotRegularFileProblem(m_fileName);
    if (!problem.isEmpty())
        throw TKrvError(QStringLiteral("Unable to read from %1 (%2)").arg(m_fileName, problem));
    if (!file.open(QIODevice::ReadOnly))
        throw TKrvError(QStringLiteral("Unable to read from ") + m_fileName);
    m_existed = true;
    parse(file.readAll());
}

TProfileFile::TProfileFile(const QString &fileName, const QByteArray &data)
    : m_fileName(fileName)
{
    m_sections.push_back(Section{});
    m_existed = true;
    parse(data);
}

void TProfileFile::parse(const QByteArray &data)
{
    const char *p = data.constData();
    const char *end = p + data.size();
    m_holdsNul = memchr(p, '\0', size_t(data.size())) != nullptr;
    bool eolChosen = false;
    while (p < end) {
        const char *nl = static_cast<const char *>(memchr(p, '\n', end - p));
        const char *lineEnd = nl ? nl : end;
        const char *textEnd = lineEnd;
        if (textEnd > p && textEnd[-1] == '\r')
            --textEnd;
        if (!eolChosen && nl) {
            m_eol = textEnd != lineEnd ? QByteArray("\r\n") : QByteArray("\n");
            eolChosen = true;
        }
        Line line;
        line.raw = QByteArray(p, textEnd - p);
        const char *t = p;
        while (t < textEnd && isBlank(*t))
            ++t;
        if (t < textEnd && *t == '[') {
            const char *close = static_cast<const char *>(memchr(t, ']', textEnd - t));
            if (close) {
                Section s;
                s.header = line.raw;
                const QString name = lowerName(trimmed(t + 1, close));
                if (!m_sectionIndex.contains(name))
                    m_sectionIndex.insert(name, int(m_sections.size()));
                m_sections.push_back(std::move(s));
                p = nl ? nl + 1 : end;
                continue;
            }
        }
        Section &cur = m_sections.back();
        if (t < textEnd && *t != ';') {
            const char *eq = static_cast<const char *>(memchr(t, '=', textEnd - t));
            if (eq) {
                line.eq = int(eq - p);
                if (!cur.header.isEmpty()) {
                    const QString key = lowerName(trimmed(t, eq));
                    if (!cur.keyIndex.contains(key))
                        cur.keyIndex.insert(key, int(cur.lines.size()));
                    cur.lastKeyLine = int(cur.lines.size());
                }
            }
        }
        cur.lines.push_back(std::move(line));
        p = nl ? nl + 1 : end;
    }
}

bool TProfileFile::sectionExists(const QString &section) const
{
    return m_sectionIndex.contains(section.toLower());
}

bool TProfileFile::valueExists(const QString &section, const QString &key) const
{
    return findLine(section, key) != nullptr;
}

QStringList TProfileFile::sections() const
{
    QStringList out;
    for (const Section &s : m_sections) {
        if (s.header.isEmpty())
            continue;
        const int open = s.header.indexOf('[');
        const int close = s.header.indexOf(']', open);
        out << ByteText::decode(trimmed(s.header.constData() + open + 1,
                                        s.header.constData() + close));
    }
    return out;
}

QStringList TProfileFile::keys(const QString &section) const
{
    QStringList out;
    const auto it = m_sectionIndex.constFind(section.toLower());
    if (it == m_sectionIndex.constEnd())
        return out;
    for (const Line &l : m_sections[*it].lines) {
        if (l.eq >= 0)
            out << ByteText::decode(trimmed(l.raw.constData(), l.raw.constData() + l.eq));
    }
    return out;
}

std::vector<int> TProfileFile::numberedKeys(const QString &section, int first, int last) const
{
    std::vector<int> out;
    for (const QString &k : keys(section)) {
        bool ok = false;
        const int n = k.toInt(&ok);
        // "01" or "+1" is not the key "1" a reader asks for.
        if (ok && n >= first && n <= last && QString::number(n) == k)
            out.push_back(n);
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

const TProfileFile::Line *TProfileFile::findLine(const QString &section, const QString &key) const
{
    const auto it = m_sectionIndex.constFind(section.toLower());
    if (it == m_sectionIndex.constEnd())
        return nullptr;
    const Section &s = m_sections[*it];
    const auto k = s.keyIndex.constFind(key.toLower());
    if (k == s.keyIndex.constEnd())
        return nullptr;
    return &s.lines[*k];
}

QString TProfileFile::readString(const QString &section, const QString &key,
                                 const QString &def) const
{
    const Line *line = findLine(section, key);
    if (!line)
        return def;
    const char *b = line->raw.constData() + line->eq + 1;
    const char *e = line->raw.constData() + line->raw.size();
    while (b < e && isBlank(*b))
        ++b;
    while (e > b && isBlank(e[-1]))
        --e;
    if (e - b >= 2 && *b == '"' && e[-1] == '"') {
        ++b;
        --e;
    }
    return ByteText::decode(b, e - b);
}

QString TProfileFile::readRawString(const QString &section, const QString &key,
                                    const QString &def) const
{
    const Line *line = findLine(section, key);
    if (!line)
        return def;
    return ByteText::decode(trimmed(line->raw.constData() + line->eq + 1,
                                    line->raw.constData() + line->raw.size()));
}

QByteArray TProfileFile::readRawBytes(const QString &section, const QString &key) const
{
    const Line *line = findLine(section, key);
    if (!line)
        return QByteArray();
    return trimmed(line->raw.constData() + line->eq + 1, line->raw.constData() + line->raw.size());
}

int TProfileFile::readInteger(const QString &section, const QString &key, int def) const
{
    const QString text = readString(section, key, QString());
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok ? v : def;
}

bool TProfileFile::readBool(const QString &section, const QString &key, bool def) const
{
    const QString text = readString(section, key, QString());
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok ? v != 0 : def;
}

TProfileFile::Section &TProfileFile::sectionFor(const QString &section)
{
    const QString lower = section.toLower();
    const auto it = m_sectionIndex.constFind(lower);
    if (it != m_sectionIndex.constEnd())
        return m_sections[*it];
    Section s;
    s.header = '[' + ByteText::encode(section) + ']';
    m_sectionIndex.insert(lower, int(m_sections.size()));
    m_sections.push_back(std::move(s));
    return m_sections.back();
}

void TProfileFile::writeString(const QString &section, const QString &key, const QString &value)
{
    writeBytes(section, key, ByteText::encode(value));
}

void TProfileFile::writeBytes(const QString &section, const QString &key, const QByteArray &value)
{
    if (value.contains('\n') || value.contains('\r'))
        throw TKrvError(QStringLiteral("ERROR. A line break cannot be stored in key \"%1\" of section \"%2\" in file: %3")
                            .arg(TKrvError::clip(key), TKrvError::clip(section), m_fileName));
    Section &s = sectionFor(section);
    const QString lowerKey = key.toLower();
    const auto k = s.keyIndex.constFind(lowerKey);
    if (k != s.keyIndex.constEnd()) {
        Line &line = s.lines[*k];
        QByteArray raw = trimmed(line.raw.constData(), line.raw.constData() + line.eq);
        line.eq = raw.size();
        raw.reserve(raw.size() + 1 + value.size());
        raw += '=';
        raw += value;
        if (raw != line.raw) {
            line.raw = std::move(raw);
            m_modified = true;
        }
        return;
    }
    Line line;
    line.raw = ByteText::encode(key);
    line.eq = line.raw.size();
    line.raw += '=';
    line.raw += value;
    // New keys go after the section's last key, before trailing blank lines.
    // Only non-key lines follow that point, so no index needs shifting.
    const int at = s.lastKeyLine + 1;
    s.lines.insert(s.lines.begin() + at, std::move(line));
    s.keyIndex.insert(lowerKey, at);
    s.lastKeyLine = at;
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
    for (const Section &s : m_sections) {
        size += s.header.size() + m_eol.size();
        for (const Line &l : s.lines)
            size += l.raw.size() + m_eol.size();
    }
    QByteArray out;
    out.reserve(size);
    for (const Section &s : m_sections) {
        if (!s.header.isEmpty()) {
            out += s.header;
            out += m_eol;
        }
        for (const Line &l : s.lines) {
            out += l.raw;
            out += m_eol;
        }
    }
    return out;
}

void TProfileFile::commit(bool evenUnchanged)
{
    if (!m_modified && !evenUnchanged)
        return;
    const QString reason = AtomicFile::replace(m_fileName, toBytes());
    if (!reason.isEmpty())
        throw TKrvError(QStringLiteral("Unable to write to %1 (%2)").arg(m_fileName, reason));
    m_existed = true;
    m_modified = false;
}
