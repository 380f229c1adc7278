#include "ScreenLayout.h"

#include "ColorText.h"
#include "GlobalUnit.h"
#include "KrvError.h"
#include "ProfileFile.h"
#include "ScreenGeometry.h"
#include "ScreenPage.h"
#include "ScreenElement.h"

namespace ScreenLayout {

namespace {

const QString kFields = QStringLiteral("Fields");
const QString kCountFields = QStringLiteral("CountFields");
const QString kCount = QStringLiteral("Count");
const QString kBeforePrint = QStringLiteral("BeforePrint");
const QString kAfterPrint = QStringLiteral("AfterPrint");
const QString kExpandVariables = QStringLiteral("ExpandVariables");
const QString kClearScreen = QStringLiteral("ClearScreen");
const QString kCheckTerminalSize = QStringLiteral("CheckTerminalSize");

void writeElement(TProfileFile &f, const QString &s, const TmText &t)
{
    f.writeInteger(s, QStringLiteral("Left"), t.Left);
    f.writeInteger(s, QStringLiteral("Top"), t.Top);
    f.writeInteger(s, QStringLiteral("Width"), t.Width);
    f.writeInteger(s, QStringLiteral("Height"), t.Height);
    f.writeString(s, QStringLiteral("Color"), ColorText::ColorToString(t.Color));
    f.writeString(s, QStringLiteral("Caption"), t.Caption);
    f.writeString(s, QStringLiteral("TextAttribute"), t.Field);
    f.writeString(s, QStringLiteral("FontName"), t.fontName);
    f.writeInteger(s, QStringLiteral("FontSize"), t.fontSize);
    f.writeString(s, QStringLiteral("FontColor"), ColorText::ColorToString(t.fontColor));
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

void readElement(const TProfileFile &f, const QString &s, TmText &t)
{
    t.Left = f.readInteger(s, QStringLiteral("Left"), 0);
    t.Top = f.readInteger(s, QStringLiteral("Top"), 0);
    t.Width = f.readInteger(s, QStringLiteral("Width"), 65);
    t.Height = f.readInteger(s, QStringLiteral("Height"), 65);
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
    t.Tag = f.readInteger(s, QStringLiteral("Tag"), 0);
    // Files written before these keys existed read as no lines.
    t.BeforePrint = readPacked(f, s, kBeforePrint);
    t.AfterPrint = readPacked(f, s, kAfterPrint);
    // Older files print every caption as typed.
    t.expandVariables = f.readInteger(s, kExpandVariables, 0) != 0;
}

} // namespace

void SaveScreenLayout(const QString &projectFile, const QString &boxName, const TmPage &page)
{
    try {
        const std::vector<TmText *> texts = page.texts();
        // A line holding byte 01 would split into two when read back.
        for (const TmText *t : texts) {
            if (GlobalUnit::FirstUnpackableLine(t->BeforePrint) >= 0
                || GlobalUnit::FirstUnpackableLine(t->AfterPrint) >= 0)
                throw TKrvError(CannotWriteConfig);
        }
        TProfileFile f(projectFile);
        QStringList names;
        for (const TmText *t : texts)
            names << t->Name;
        WriteNames(f, boxName, names);
        f.writeInteger(boxName + kCountFields, kClearScreen, page.clearScreen ? 1 : 0);
        f.writeInteger(boxName + kCountFields, kCheckTerminalSize, page.checkTerminalSize ? 1 : 0);
        for (const TmText *t : texts)
            writeElement(f, boxName + t->Name, *t);
        f.commit();
    } catch (const TKrvError &) {
        throw TKrvError(CannotWriteConfig + projectFile + boxName);
    }
}

QString LayoutError(const QString &file, const QString &boxName, const QString &control, const QString &reason)
{
    const QString where = control.isEmpty() ? QString() : QStringLiteral("element %1: ").arg(TKrvError::clip(control));
    return QStringLiteral("ERROR: The layout of box %1 in file %2 cannot be read: %3%4")
        .arg(TKrvError::clip(boxName), file, where, reason);
}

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

void WriteNames(TProfileFile &f, const QString &boxName, const QStringList &names)
{
    int counter = 0;
    for (const QString &name : names)
        f.writeString(boxName + kFields, QString::number(++counter), name);
    f.writeInteger(boxName + kCountFields, kCount, counter);
}

void ReadScreenLayout(const TProfileFile &f, const QString &boxName, TmPage &page)
{
    page.clearScreen = f.readInteger(boxName + kCountFields, kClearScreen, 1) != 0;
    page.checkTerminalSize = f.readInteger(boxName + kCountFields, kCheckTerminalSize, 1) != 0;
    for (const QString &name : StoredNames(f, boxName)) {
        const QString section = boxName + name;
        try {
            // Read as the format asks, but every element is a TmText.
            f.readString(section, QStringLiteral("ClassName"), QStringLiteral("TMText"));
            TScreenControl *found = page.findChild(name);
            TmText *t = found ? dynamic_cast<TmText *>(found) : page.addText(name);
            if (!t)
                throw TKrvError(QStringLiteral("the name is not an element's"));
            readElement(f, section, *t);
        } catch (const TKrvError &e) {
            throw TKrvError(LayoutError(f.fileName(), boxName, name, e.message()));
        }
    }
}

bool LoadScreenLayout(const QString &projectFile, const QString &boxName, TmPage &page, QString *problem)
{
    try {
        const TProfileFile f(projectFile);
        ReadScreenLayout(f, boxName, page);
        return true;
    } catch (const TKrvError &e) {
        if (problem)
            *problem = e.message();
        return false;
    }
}

} // namespace ScreenLayout
