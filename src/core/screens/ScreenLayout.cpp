#include "ScreenLayout.h"

#include "ColorText.h"
#include "GlobalUnit.h"
#include "KrvError.h"
#include "ProfileFile.h"
#include "ScreenPage.h"
#include "ScreenElement.h"

namespace ScreenLayout {

namespace {

const QString kFields = QStringLiteral("Fields");
const QString kCountFields = QStringLiteral("CountFields");
const QString kCount = QStringLiteral("Count");
const QString kBeforePrint = QStringLiteral("BeforePrint");
const QString kAfterPrint = QStringLiteral("AfterPrint");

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
}

// Raises TKrvError for a value that opens a quote it never closes: a cut
// file, whose last line would reach the generated code unfinished.
QStringList readPacked(const TProfileFile &f, const QString &s, const QString &key)
{
    const QString raw = f.readRawString(s, key, QString());
    if (raw.startsWith(QLatin1Char('"')) && (raw.size() < 2 || !raw.endsWith(QLatin1Char('"'))))
        throw TKrvError(QStringLiteral("The value of %1 in section [%2] is cut off").arg(key, s));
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
        int counter = 0;
        for (const TmText *t : texts)
            f.writeString(boxName + kFields, QString::number(++counter), t->Name);
        f.writeInteger(boxName + kCountFields, kCount, counter);
        for (const TmText *t : texts)
            writeElement(f, boxName + t->Name, *t);
        f.commit();
    } catch (const TKrvError &) {
        throw TKrvError(CannotWriteConfig + projectFile + boxName);
    }
}

bool LoadScreenLayout(const QString &projectFile, const QString &boxName, TmPage &page)
{
    try {
        const TProfileFile f(projectFile);
        const int n = f.readInteger(boxName + kCountFields, kCount, 0);
        for (int i = 1; i <= n; ++i) {
            const QString name = f.readString(boxName + kFields, QString::number(i), QString());
            const QString section = boxName + name;
            // Read as the format asks, but every element is a TmText.
            f.readString(section, QStringLiteral("ClassName"), QStringLiteral("TMText"));
            TScreenControl *found = page.findChild(name);
            TmText *t = found ? dynamic_cast<TmText *>(found) : page.addText(name);
            if (!t)
                return false;
            readElement(f, section, *t);
        }
        return true;
    } catch (const TKrvError &) {
        return false;
    }
}

} // namespace ScreenLayout
