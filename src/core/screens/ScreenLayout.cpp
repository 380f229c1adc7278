#include "ScreenLayout.h"

#include "ColorText.h"
#include "KrvError.h"
#include "ProfileFile.h"
#include "ScreenPage.h"
#include "ScreenElement.h"

namespace ScreenLayout {

namespace {

const QString kFields = QStringLiteral("Fields");
const QString kCountFields = QStringLiteral("CountFields");
const QString kCount = QStringLiteral("Count");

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
}

} // namespace

void SaveScreenLayout(const QString &projectFile, const QString &boxName, const TmPage &page)
{
    try {
        TProfileFile f(projectFile);
        const std::vector<TmText *> texts = page.texts();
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
