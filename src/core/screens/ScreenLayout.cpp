/*
 * Stores a text screen's layout in a project's profile file and reads it back onto a TmPage. A
 * box's layout uses a name list section (box name plus "Fields", numbered keys from 1), a count
 * section (box name plus "CountFields", with Count and the two screen switches), and one section
 * per element. Saving checks every element first and writes into a copy of the file object, so a
 * refused layout changes nothing; the path overload then commits. Reading either checks the stored
 * layout for damage and cut-off sections or, with defaults, takes the stored names as they stand,
 * updating elements already on the page by name and adding the rest. Problems travel as TKrvError
 * messages built by LayoutError or CannotWriteConfigOf.
 */
#include "ScreenLayout.h"

#include "ColorText.h"
#include "DialogWidget.h"
#include "GlobalUnit.h"
#include "KrvError.h"
#include "ProfileFile.h"
#include "ScreenGeometry.h"
#include "ScreenPage.h"
#include "ScreenElement.h"

#include <QSet>

namespace ScreenLayout {

namespace {

// These suffixes are appended to the box name: box "Main" keeps its name list in [MainFields] and
// its count in [MainCountFields].
const QString kFields = QStringLiteral("Fields");
const QString kCountFields = QStringLiteral("CountFields");
const QString kCount = QStringLiteral("Count");
const QString kBeforePrint = QStringLiteral("BeforePrint");
const QString kAfterPrint = QStringLiteral("AfterPrint");
const QString kExpandVariables = QStringLiteral("ExpandVariables");
const QString kClearScreen = QStringLiteral("ClearScreen");
const QString kCheckTerminalSize = QStringLiteral("CheckTerminalSize");

// Every key written here must also be in elementKeys, because a checked read refuses an element
// whose section is the file's last and lacks any of them.
void writeElement(TProfileFile &f, const QString &s, const TmText &t)
{
    f.writeInteger(s, QStringLiteral("Left"), t.Left);
    f.writeInteger(s, QStringLiteral("Top"), t.Top);
    f.writeInteger(s, QStringLiteral("Width"), t.Width);
    f.writeInteger(s, QStringLiteral("Height"), t.Height);
    // Colours are written as text through ColorText; readColor turns them back and raises on text
    // that is neither a name nor a number.
    f.writeString(s, QStringLiteral("Color"), ColorText::ColorToString(t.Color));
    f.writeString(s, QStringLiteral("Caption"), t.Caption);
    f.writeString(s, QStringLiteral("TextAttribute"), t.Field);
    f.writeString(s, QStringLiteral("FontName"), t.fontName);
    f.writeInteger(s, QStringLiteral("FontSize"), t.fontSize);
    f.writeString(s, QStringLiteral("FontColor"), ColorText::ColorToString(t.fontColor));
    // The class and parent keys are written for the file format only: readElement never reads
    // them, and ReadScreenLayout reads ClassName just to discard it.
    f.writeString(s, QStringLiteral("ClassName"), t.className());
    f.writeString(s, QStringLiteral("ClassParent"), TmPage::ClassName);
    f.writeString(s, QStringLiteral("NameParent"), TmPage::PageName);
    f.writeInteger(s, QStringLiteral("Tag"), t.Tag);
    // Written even when empty, so a save clears lines stored before.
    f.writeString(s, kBeforePrint, GlobalUnit::PackLines(t.BeforePrint));
    f.writeString(s, kAfterPrint, GlobalUnit::PackLines(t.AfterPrint));
    f.writeInteger(s, kExpandVariables, t.expandVariables ? 1 : 0);
}

// Raises TKrvError for a value that opens a quote it never closes: a cut
// file, whose last line would reach the generated code unfinished.
QStringList readPacked(const TProfileFile &f, const QString &s, const QString &key)
{
    // The raw value is checked before readString takes its quotes off: one that starts with a
    // double quote must be at least two characters long and end in one, so `"` and `"abc` are
    // refused while `""` and `"a"` pass.
    const QString raw = f.readRawString(s, key, QString());
    if (raw.startsWith(QLatin1Char('"')) && (raw.size() < 2 || !raw.endsWith(QLatin1Char('"'))))
        throw TKrvError(QStringLiteral("the value of %1 is cut off").arg(key));
    return GlobalUnit::UnpackLines(f.readString(s, key, QString()));
}

// Raises TKrvError for a text that is neither a colour name nor a number.
TColor readColor(const TProfileFile &f, const QString &s, const QString &key, const QString &def)
{
    return ColorText::StringToColor(f.readString(s, key, def));
}

// Every key writeElement writes, in its order.
const QStringList &elementKeys()
{
    static const QStringList keys{QStringLiteral("Left"), QStringLiteral("Top"), QStringLiteral("Width"),
                                  QStringLiteral("Height"), QStringLiteral("Color"), QStringLiteral("Caption"),
                                  QStringLiteral("TextAttribute"), QStringLiteral("FontName"),
                                  QStringLiteral("FontSize"), QStringLiteral("FontColor"), QStringLiteral("ClassName"),
                                  QStringLiteral("ClassParent"), QStringLiteral("NameParent"), QStringLiteral("Tag"),
                                  kBeforePrint, kAfterPrint, kExpandVariables};
    return keys;
}

void readElement(const TProfileFile &f, const QString &s, TmText &t)
{
    // Width and Height default to 65, as in TScreenControl, so an element without them reads like
    // a new control.
    t.Left = f.readInteger(s, QStringLiteral("Left"), 0);
    t.Top = f.readInteger(s, QStringLiteral("Top"), 0);
    t.Width = f.readInteger(s, QStringLiteral("Width"), 65);
    t.Height = f.readInteger(s, QStringLiteral("Height"), 65);
    // Left and Width are checked in columns, Top and Height in rows; a failure stops the element
    // with only its geometry overwritten.
    CheckCells(QStringLiteral("Left"), t.Left, true);
    CheckCells(QStringLiteral("Top"), t.Top, false);
    CheckCells(QStringLiteral("Width"), t.Width, true);
    CheckCells(QStringLiteral("Height"), t.Height, false);
    t.Color = readColor(f, s, QStringLiteral("Color"), QStringLiteral("clWhite"));
    t.Caption = f.readString(s, QStringLiteral("Caption"), QString());
    t.Field = f.readString(s, QStringLiteral("TextAttribute"), QString());
    t.fontName = f.readString(s, QStringLiteral("FontName"), TmText::DefaultFontName);
    t.fontSize = f.readInteger(s, QStringLiteral("FontSize"), 10);
    t.fontColor = readColor(f, s, QStringLiteral("FontColor"), QStringLiteral("clBlack"));
    // The Tag decides the kind (0 label, 1 read field); any other value is kept as read and makes
    // the element neither, so the screen code generator skips it.
    t.Tag = f.readInteger(s, QStringLiteral("Tag"), 0);
    // Files written before these keys existed read as no lines.
    t.BeforePrint = readPacked(f, s, kBeforePrint);
    t.AfterPrint = readPacked(f, s, kAfterPrint);
    // Older files print every caption as typed.
    t.expandVariables = f.readInteger(s, kExpandVariables, 0) != 0;
}

} // namespace

// A message that already starts with CannotWriteConfig passes through unchanged and any other is
// wrapped with file and box, so no message is wrapped twice.
void SaveScreenLayout(const QString &projectFile, const QString &boxName, const TmPage &page)
{
    try {
        TProfileFile f(projectFile, TProfileFile::ReadToSave);
        SaveScreenLayout(f, boxName, page);
        f.commit();
    } catch (const TKrvError &e) {
        throw TKrvError(e.message().startsWith(CannotWriteConfig) ? e.message()
                                                                  : CannotWriteConfigOf(projectFile, boxName, e.message()));
    }
}

QString CannotWriteConfigOf(const QString &file, const QString &boxName, const QString &reason)
{
    return CannotWriteConfig + QStringLiteral("%1 (box %2: %3)").arg(file, TKrvError::clip(boxName), reason);
}

// Returns the first problem found, or an empty string: empty name, name text, cell ranges, the
// three single texts, then the before and after lines, in that order; a CheckCells failure is
// returned as text rather than raised.
QString StoreProblem(const TmText &t)
{
    if (t.Name.isEmpty())
        return QStringLiteral("an element has no name");
    const QString name = GlobalUnit::UnstorableIn(t.Name, false);
    if (!name.isEmpty())
        return QStringLiteral("its name holds ") + name;
    try {
        CheckCells(QStringLiteral("Left"), t.Left, true);
        CheckCells(QStringLiteral("Top"), t.Top, false);
        CheckCells(QStringLiteral("Width"), t.Width, true);
        CheckCells(QStringLiteral("Height"), t.Height, false);
    } catch (const TKrvError &e) {
        return e.message();
    }
    const std::pair<const char *, QString> texts[] = {
        {"Caption", t.Caption}, {"TextAttribute", t.Field}, {"FontName", t.fontName}};
    for (const auto &[key, value] : texts) {
        const QString what = GlobalUnit::UnstorableIn(value, false);
        if (!what.isEmpty())
            return QStringLiteral("its %1 holds %2, which a project file cannot store").arg(QLatin1String(key), what);
    }
    int line = 0;
    for (const auto &[key, lines] : {std::pair{kBeforePrint, &t.BeforePrint}, std::pair{kAfterPrint, &t.AfterPrint}}) {
        const QString what = GlobalUnit::UnstorableIn(*lines, &line);
        if (!what.isEmpty())
            return QStringLiteral("line %1 of its %2 holds %3, which a project file cannot store").arg(line).arg(key, what);
    }
    return QString();
}

void SaveScreenLayout(TProfileFile &file, const QString &boxName, const TmPage &page)
{
    // Every element is checked before anything is written, so one bad element leaves the file
    // object untouched.
    const std::vector<TmText *> texts = page.texts();
    QSet<QString> names;
    for (const TmText *t : texts) {
        // The duplicate check runs only when the element has no other problem, and its name is
        // recorded either way, so of two equal names the second is the one reported.
        QString bad = StoreProblem(*t);
        // The reader would take a second element of one name for the first.
        if (bad.isEmpty() && names.contains(t->Name))
            bad = QStringLiteral("the name is used twice");
        names.insert(t->Name);
        if (!bad.isEmpty())
            throw TKrvError(CannotWriteConfigOf(file.fileName(), boxName,
                                                QStringLiteral("element %1: %2").arg(TKrvError::clip(t->Name), bad)));
    }
    // Into a copy first: a layout is stored whole or not at all.
    TProfileFile f = file;
    try {
        QStringList list;
        for (const TmText *t : texts)
            list << t->Name;
        WriteNames(f, boxName, list);
        // The switches follow Count in the count section, where CheckedNames expects
        // CheckTerminalSize wherever it finds ClearScreen.
        f.writeInteger(boxName + kCountFields, kClearScreen, page.clearScreen ? 1 : 0);
        f.writeInteger(boxName + kCountFields, kCheckTerminalSize, page.checkTerminalSize ? 1 : 0);
        // Each element's section is the box name followed by its own name: "Main" and "Label1"
        // give [MainLabel1].
        for (const TmText *t : texts)
            writeElement(f, boxName + t->Name, *t);
    } catch (const TKrvError &e) {
        throw TKrvError(CannotWriteConfigOf(file.fileName(), boxName, e.message()));
    }
    // Reached only when every write succeeded; the move hands the written copy to the caller's
    // object.
    file = std::move(f);
}

// The element part appears only for a non-empty control name: reason "x" for element "L1" gives
// "... cannot be read: element L1: x".
QString LayoutError(const QString &file, const QString &boxName, const QString &control, const QString &reason)
{
    const QString where = control.isEmpty() ? QString() : QStringLiteral("element %1: ").arg(TKrvError::clip(control));
    return QStringLiteral("ERROR: The layout of box %1 in file %2 cannot be read: %3%4")
        .arg(TKrvError::clip(boxName), file, where, reason);
}

// Cells come from truncating division and up to MaxCells either way is allowed: Left 10009 gives
// 1000 columns and passes, 10010 gives 1001 and is refused, and -10010 gives -1001 and is refused.
void CheckCells(const QString &what, int pixels, bool columns)
{
    const int cell = columns ? ScreenGeometry::ColumnWidth : ScreenGeometry::RowHeight;
    if (pixels / cell > ScreenGeometry::MaxCells || pixels / cell < -ScreenGeometry::MaxCells)
        throw TKrvError(QStringLiteral("%1 %2 is beyond %3 %4")
                            .arg(what)
                            .arg(pixels)
                            .arg(ScreenGeometry::MaxCells)
                            .arg(columns ? QStringLiteral("columns") : QStringLiteral("rows")));
}

// Reads Count (0 when missing) and the numbered keys that numberedKeys yields for 1 to Count,
// dropping empty names; nothing is checked, which the defaults read relies on.
QStringList StoredNames(const TProfileFile &f, const QString &boxName)
{
    QStringList names;
    const int n = f.readInteger(boxName + kCountFields, kCount, 0);
    for (int i : f.numberedKeys(boxName + kFields, 1, n)) {
        const QString name = f.readString(boxName + kFields, QString::number(i), QString());
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

// The first control of each name wins, and a later one of the same name is left out; the pointers
// stay owned by the page.
QHash<QString, TScreenControl *> ControlsByName(const TmPage &page)
{
    QHash<QString, TScreenControl *> out;
    out.reserve(page.count());
    for (const auto &c : page.children()) {
        if (!out.contains(c->Name))
            out.insert(c->Name, c.get());
    }
    return out;
}

namespace {

qsizetype textBytes(const QString &text)
{
    return text.size();
}

// Each line adds one unit for its separator: {"ab", "c"} counts 3 + 2 = 5.
qsizetype textBytes(const QStringList &lines)
{
    qsizetype n = 0;
    for (const QString &l : lines)
        n += l.size() + 1;
    return n;
}

// UTF-16 units stand for bytes: a unit is at least one byte of the file.
qsizetype controlTextBytes(const TScreenControl &c)
{
    // A control that is neither a TmText nor a TLinDialog counts 0 and never fails the size check.
    if (const auto *t = dynamic_cast<const TmText *>(&c))
        return textBytes(t->Caption) + textBytes(t->Field) + textBytes(t->BeforePrint) + textBytes(t->AfterPrint);
    if (const auto *w = dynamic_cast<const TLinDialog *>(&c))
        return textBytes(w->DialogText) + textBytes(w->MainTitle) + textBytes(w->Title) + textBytes(w->FunctionName)
               + textBytes(w->Items) + textBytes(w->Items_id) + textBytes(w->SAction) + textBytes(w->RChecked)
               + textBytes(w->IniText) + textBytes(w->FileText());
    return 0;
}

} // namespace

// Returns the first limit broken as a LayoutError message, or an empty string: the element count
// first, then each control's texts in page order. The KB figure is MaxElementTextBytes divided by
// 1024, truncated.
QString SizeProblem(const QString &file, const QString &boxName, const TmPage &page)
{
    if (page.count() > MaxElements)
        return LayoutError(file, boxName, QString(),
                           QStringLiteral("it holds %1 elements, more than the %2 a screen may have")
                               .arg(page.count())
                               .arg(MaxElements));
    for (const auto &c : page.children()) {
        if (controlTextBytes(*c) > MaxElementTextBytes)
            return LayoutError(file, boxName, c->Name,
                               QStringLiteral("its texts hold more than %1 KB").arg(MaxElementTextBytes / 1024));
    }
    return QString();
}

QString DamageOf(const QString &projectFile, const QString &boxName)
{
    try {
        return DamageOf(TProfileFile(projectFile), boxName);
    } catch (const TKrvError &e) {
        return e.message();
    }
}

QString DamageOf(const TProfileFile &file, const QString &boxName)
{
    try {
        CheckedNames(file, boxName);
    } catch (const TKrvError &e) {
        return e.message();
    }
    return QString();
}

// Returns the stored names of a whole layout and raises a LayoutError otherwise. No Count and
// neither section means no layout and gives no names; a section without Count, a negative count,
// or a positive count without the name list is damage.
QStringList CheckedNames(const TProfileFile &f, const QString &boxName)
{
    const QString counts = boxName + kCountFields;
    const QString list = boxName + kFields;
    auto damaged = [&](const QString &element, const QString &reason) {
        return TKrvError(LayoutError(f.fileName(), boxName, element, reason));
    };
    // Fields stands before CountFields: a file cut between them lost the count.
    if (!f.valueExists(counts, kCount)) {
        if (f.sectionExists(list) || f.sectionExists(counts))
            throw damaged(QString(), QStringLiteral("the key Count of its section [%1] is missing").arg(TKrvError::clip(counts)));
        return {};
    }
    const int n = f.readInteger(counts, kCount, 0);
    if (n < 0)
        throw damaged(QString(), QStringLiteral("the element count %1 is negative").arg(n));
    if (n > 0 && !f.sectionExists(list))
        throw damaged(QString(), QStringLiteral("its section [%1] is missing").arg(TKrvError::clip(list)));
    // A text screen's count section goes on with its two switches.
    QStringList countKeys{kCount};
    // ClearScreen is written before CheckTerminalSize, so a cut count section that shows
    // ClearScreen must still hold CheckTerminalSize; without ClearScreen only Count is required.
    if (f.valueExists(counts, kClearScreen))
        countKeys << kCheckTerminalSize;
    RequireWhole(f, boxName, QString(), counts, countKeys);
    const QStringList names = StoredNames(f, boxName);
    // Only that each section exists is checked here; an element's keys are checked when the layout
    // is read.
    for (const QString &name : names) {
        if (!f.sectionExists(boxName + name))
            throw damaged(name, QStringLiteral("its section [%1] is missing").arg(TKrvError::clip(boxName + name)));
    }
    return names;
}

// Either section is enough, so a half-stored layout counts as stored and CheckedNames then reports
// its damage.
bool IsStored(const TProfileFile &f, const QString &boxName)
{
    return f.sectionExists(boxName + kFields) || f.sectionExists(boxName + kCountFields);
}

void RequireWhole(const TProfileFile &f, const QString &boxName, const QString &element, const QString &section,
                  const QStringList &keys)
{
    // Only the last section of a file cut short can be there in part; a
    // bare layout without a project around it is read as it stands.
    if (section.compare(f.lastSection(), Qt::CaseInsensitive) != 0 || !f.sectionExists(QStringLiteral("Window")))
        return;
    auto cut = [&](const QString &what) {
        return TKrvError(LayoutError(f.fileName(), boxName, element,
                                     QStringLiteral("its section [%1] is cut off (%2)").arg(TKrvError::clip(section), what)));
    };
    // A last section is whole only when the file ends with a line end and every listed key is
    // present; the first failed check gives the reason.
    if (!f.endsWithLineEnd())
        throw cut(QStringLiteral("the file ends inside a line"));
    for (const QString &k : keys) {
        if (!f.valueExists(section, k))
            throw cut(QStringLiteral("the key %1 is missing").arg(k));
    }
}

// Names are numbered from 1 in list order and Count is set to how many were written; an empty list
// writes Count 0 alone.
void WriteNames(TProfileFile &f, const QString &boxName, const QStringList &names)
{
    int counter = 0;
    for (const QString &name : names)
        f.writeString(boxName + kFields, QString::number(++counter), name);
    f.writeInteger(boxName + kCountFields, kCount, counter);
}

// Both switches default to on when absent. With defaults the names are taken unchecked and no
// section needs to be whole; otherwise CheckedNames and RequireWhole refuse a damaged layout.
// Elements read before a failure stay changed or added.
void ReadScreenLayout(const TProfileFile &f, const QString &boxName, TmPage &page, bool defaults)
{
    page.clearScreen = f.readInteger(boxName + kCountFields, kClearScreen, 1) != 0;
    page.checkTerminalSize = f.readInteger(boxName + kCountFields, kCheckTerminalSize, 1) != 0;
    QHash<QString, TScreenControl *> present = ControlsByName(page);
    for (const QString &name : defaults ? StoredNames(f, boxName) : CheckedNames(f, boxName)) {
        const QString section = boxName + name;
        if (!defaults)
            RequireWhole(f, boxName, name, section, elementKeys());
        try {
            // Read as the format asks, but every element is a TmText.
            f.readString(section, QStringLiteral("ClassName"), QStringLiteral("TMText"));
            // An element already on the page is overwritten in place, and a name held by a control
            // that is no TmText is refused. New elements go into present as well, so a name listed
            // twice rereads the element just added instead of adding a second one.
            if (TScreenControl *found = present.value(name)) {
                TmText *t = dynamic_cast<TmText *>(found);
                if (!t)
                    throw TKrvError(QStringLiteral("the name is not an element's"));
                readElement(f, section, *t);
                continue;
            }
            // Joins the page only once read whole: a refused element is never shown or run.
            auto t = std::make_unique<TmText>();
            t->Name = name;
            readElement(f, section, *t);
            present.insert(name, page.add(std::move(t)));
        } catch (const TKrvError &e) {
            throw TKrvError(LayoutError(f.fileName(), boxName, name, e.message()));
        }
    }
}

// Any TKrvError, from opening the file included, gives false with its message put into problem
// when problem is not null; the page may then hold the elements read before the failure.
bool LoadScreenLayout(const QString &projectFile, const QString &boxName, TmPage &page, QString *problem,
                      bool defaults)
{
    try {
        const TProfileFile f(projectFile);
        ReadScreenLayout(f, boxName, page, defaults);
        return true;
    } catch (const TKrvError &e) {
        if (problem)
            *problem = e.message();
        return false;
    }
}

} // namespace ScreenLayout
