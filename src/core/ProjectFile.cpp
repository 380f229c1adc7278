#include "ProjectFile.h"

#include "AppPaths.h"
#include "AtomicFile.h"
#include "ByteText.h"
#include "GlobalUnit.h"
#include "KrvError.h"
#include "ProfileFile.h"
#include "ScriptAssembly.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <sys/stat.h>

namespace ProjectFile {

namespace {

void writeProject(TProject &project, TProfileFile &f);
void dropPageTexts(const TProject &project, TProfileFile &f);

const QString kWindow = QStringLiteral("Window");
const QString kTabCount = QStringLiteral("TabCount");
const QString kTabs = QStringLiteral("Tabs");
const QString kTabName = QStringLiteral("TabName");
const QString kTables = QStringLiteral("Tables");
const QString kLinks = QStringLiteral("Links");
const QString kLinkCount = QStringLiteral("LinkCount");
const QString kTableCount = QStringLiteral("TableCount");
const QString kEditors = QStringLiteral("Editors");
const QString kCount = QStringLiteral("Count");
const QString kItems = QStringLiteral("Items");
const QString kProject = QStringLiteral("Project");
const QString kDialogProgram = QStringLiteral("DialogProgram");
// The layout section of a screen that names how many elements it has.
const QString kCountFields = QStringLiteral("CountFields");

QString fileNameOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

[[noreturn]] void fail(const QString &file, const QString &what)
{
    throw TKrvError(QStringLiteral("ERROR: %1 in project file: %2").arg(what, file));
}

QString str(int i) { return QString::number(i); }

// Into an empty buffer the lines go in one piece: an editor takes a whole
// text far faster than thousands of single lines.
void appendLines(TLineBuffer &buffer, const QStringList &lines)
{
    if (buffer.count() == 0)
        buffer.setLines(lines);
    else
        buffer.insertLines(buffer.count(), lines);
}

// Everything a load reads, checked whole before the window is touched.
struct LoadedBox {
    QString name;
    TBoxKind kind = TBoxKind::Table;
    int left = 0, top = 0, width = 65, height = 65, tag = 0;
    TColor color = Colors::clWhite, titleColor = Colors::clWhite;
    QString title;
    QStringList items;
};
struct LoadedLink {
    QString name, first, second;
    TColor color = Colors::clWhite;
};
// Packed bytes as a part of a text: the file's own, not a copy, where
// they stand in what it read.
struct PackedBytes {
    QByteArray text = QByteArray("");
    qsizetype from = 0;
    qsizetype size = 0;
    QByteArrayView view() const { return QByteArrayView(text).sliced(from, size); }
};
struct LoadedPage {
    QString name, caption, editorName;
    PackedBytes packed; // decoded when the page is first used
};

// The packed bytes between the quotes.
QByteArrayView readPackedView(const TProfileFile &f, const QString &section, const QString &key)
{
    const QByteArrayView raw = f.readRawView(section, key);
    if (raw.isEmpty())
        return QByteArrayView("");
    // A packed value is quoted whole; a missing closing quote means a cut file.
    if (raw.size() < 2 || !raw.startsWith('"') || !raw.endsWith('"'))
        fail(f.fileName(), QStringLiteral("The value of \"%1\" in section [%2] is cut off").arg(key, TKrvError::clip(section)));
    return raw.sliced(1, raw.size() - 2);
}

PackedBytes readPackedBytes(const TProfileFile &f, const QString &section, const QString &key)
{
    const QByteArrayView packed = readPackedView(f, section, key);
    PackedBytes out;
    out.text = f.readRawOwner(section, key);
    const char *start = out.text.constData();
    if (packed.data() >= start && packed.data() + packed.size() <= start + out.text.size()) {
        out.from = packed.data() - start;
    } else {
        out.text = packed.toByteArray();
        if (out.text.isNull())
            out.text = QByteArray("");
    }
    out.size = packed.size();
    return out;
}

QStringList readPacked(const TProfileFile &f, const QString &section, const QString &key)
{
    return TLineBuffer::unpackBytes(readPackedView(f, section, key));
}

// Into an empty buffer the bytes go as they are.
void appendPacked(TLineBuffer &buffer, const PackedBytes &packed)
{
    if (buffer.count() == 0)
        buffer.setPackedLines(packed.text, packed.from, packed.size);
    else
        buffer.insertLines(buffer.count(), TLineBuffer::unpackBytes(packed.view()));
}

TColor readColor(const TProfileFile &f, const QString &section, const QString &key, const QString &def)
{
    const QString text = f.readString(section, key, def);
    TColor c = 0;
    if (!ColorText::TryStringToColor(text, &c))
        fail(f.fileName(), QStringLiteral("\"%1\" is not a colour (key \"%2\" of section [%3])")
                               .arg(TKrvError::clip(text), key, TKrvError::clip(section)));
    return c;
}

QString unstorable(const QString &value, bool packed)
{
    return GlobalUnit::UnstorableIn(value, packed);
}

[[noreturn]] void refuseSave(const QString &file, const QString &why)
{
    throw TKrvError(QStringLiteral("ERROR. Cannot save to file: %1 (%2)").arg(file, why));
}

void checkLines(const QString &file, const QString &where, const QStringList &lines)
{
    int line = 0;
    const QString what = GlobalUnit::UnstorableIn(lines, &line);
    if (!what.isEmpty())
        refuseSave(file, QStringLiteral("line %1 of %2 holds %3, which a project file cannot store")
                             .arg(line)
                             .arg(where, what));
}

// A name is a section or key: a line break in it would end the line.
void checkName(const QString &file, const QString &name)
{
    if (name.contains(QLatin1Char('\n')) || name.contains(QLatin1Char('\r')))
        refuseSave(file, LineBreakInName + TKrvError::clip(name));
}

// The reader refuses a name used twice and passes over an empty one: a
// file holding either would not come back as it was saved.
void checkNames(const QString &file, const TProject &project)
{
    QSet<QString> names{ProjectNames::DiagramPage, ProjectNames::SourcePage, ProjectNames::SourceEditor};
    auto claim = [&](const QString &name, const QString &what) {
        checkName(file, name);
        if (name.isEmpty())
            refuseSave(file, QStringLiteral("%1 has no name").arg(what));
        const QString bad = unstorable(name, false);
        if (!bad.isEmpty())
            refuseSave(file, QStringLiteral("the name of %1 holds %2").arg(what, bad));
        if (names.contains(name))
            refuseSave(file, QStringLiteral("the name %1 is used twice").arg(TKrvError::clip(name)));
        names.insert(name);
    };
    const auto &pages = project.pages();
    for (size_t i = 2; i < pages.size(); ++i) {
        claim(pages[i].name, QStringLiteral("page %1").arg(i));
        if (pages[i].editor)
            claim(pages[i].editorName, QStringLiteral("the editor of page %1").arg(pages[i].name));
    }
    for (const auto &b : project.boxes())
        claim(b->name, QStringLiteral("a box"));
    for (const auto &l : project.links())
        claim(l->name, QStringLiteral("a link"));
}

// The new text read back as a project, before it replaces the old file: it
// must open and hold the same pages, boxes and links; more reads what else
// was stored (a layout).
void verifyWritten(const TProject &project, const QString &file, const QString &newText,
                   const VerifyMore &more)
{
    try {
        QFile in(newText);
        if (!in.open(QIODevice::ReadOnly))
            throw TKrvError(QStringLiteral("it cannot be opened: ") + in.errorString());
        const TProfileFile written(file, in.readAll());
        TProject back;
        LoadProject(back, written);
        auto names = [](const auto &list) {
            QStringList out;
            for (const auto &item : list)
                out << item->name;
            return out;
        };
        QStringList pages, pagesBack;
        for (const TProjectPage &p : project.pages())
            pages << p.name;
        for (const TProjectPage &p : back.pages())
            pagesBack << p.name;
        if (names(project.boxes()) != names(back.boxes()) || names(project.links()) != names(back.links())
            || pages != pagesBack)
            throw TKrvError(QStringLiteral("its pages, boxes or links are not the project's"));
        if (more)
            more(written);
    } catch (const TKrvError &e) {
        refuseSave(file, QStringLiteral("the new file would not read back: %1; nothing was written").arg(e.message()));
    }
}

} // namespace

QString TextModeProjectPath(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot > slash)
        return path.left(dot) + QStringLiteral(".krv");
    return path + QStringLiteral(".krv");
}

bool IsProjectFileName(const QString &path)
{
    return path.endsWith(QStringLiteral(".krv"), Qt::CaseInsensitive);
}

QStringList ReadTextLines(const QString &path, bool *ok)
{
    QFile f(path);
    if (!AtomicFile::NotRegularFileProblem(path).isEmpty() || !f.open(QIODevice::ReadOnly)) {
        *ok = false;
        return QStringList();
    }
    *ok = true;
    const QString text = ByteText::decode(f.readAll());
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.back().isEmpty())
        lines.removeLast();
    for (QString &l : lines) {
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    }
    return lines;
}

void OpenProject(TProject &project, const QString &path, TOpenMode mode, const TKeyWords &keys,
                 const Progress &progress)
{
    if (mode == TOpenMode::Text) {
        project.projectPath = TextModeProjectPath(path);
        project.caption = project.projectPath;
        bool ok = false;
        const QStringList lines = ReadTextLines(AppPaths::resolve(path), &ok);
        if (!ok)
            throw TKrvError(CannotLoad + path);
        appendLines(project.source(), lines);
        return;
    }
    project.projectPath = path;
    project.caption = path;
    if (QFileInfo::exists(AppPaths::resolve(path)))
        LoadProject(project, progress);
    else
        ScriptAssembly::NewProjectSource(project.source(), keys);
    const QString name = fileNameOf(path);
    project.pages()[0].caption = name;
    project.pages()[1].caption = name + QStringLiteral(".Source");
}

void OpenProject(TProject &project, const TProfileFile &file, const Progress &progress)
{
    project.projectPath = file.fileName();
    project.caption = project.projectPath;
    LoadProject(project, file, progress);
    const QString name = fileNameOf(project.projectPath);
    project.pages()[0].caption = name;
    project.pages()[1].caption = name + QStringLiteral(".Source");
}

TProject::TDiskStamp StampOf(const QString &path)
{
    return AtomicFile::StampOf(path);
}

bool FileChangedOnDisk(const TProject &project)
{
    if (!project.diskStamp.valid)
        return false;
    const TProject::TDiskStamp now = StampOf(AppPaths::resolve(project.projectPath));
    return now.valid && !(now == project.diskStamp);
}

void SaveProject(TProject &project, bool overwriteChanged)
{
    const QString changed = ChangedOnDisk.arg(project.projectPath);
    if (!overwriteChanged && FileChangedOnDisk(project))
        throw TChangedOnDisk(changed);
    // What the program holds is written, whatever the disk holds now: the
    // file may have gone, and the layouts live in the held file.
    TProfileFile &f = project.storedFile();
    f.setFileName(AppPaths::resolve(project.projectPath));
    // Checked again just before the rename: a change while saving is one too.
    f.expectOnDisk(!overwriteChanged && project.diskStamp.valid ? std::optional<TFileStamp>(project.diskStamp)
                                                                : std::nullopt);
    try {
        writeProject(project, f);
        if (project.verifySave)
            f.commit(true, [&](const QString &newText) { verifyWritten(project, f.fileName(), newText, {}); });
        else
            f.commit(true);
    } catch (const TChangedOnDisk &) {
        dropPageTexts(project, f);
        throw TChangedOnDisk(changed);
    } catch (...) {
        dropPageTexts(project, f);
        throw;
    }
    dropPageTexts(project, f);
    project.clearDeletedScreens();
    project.verifySave = false;
    project.diskStamp = f.lastWritten();
}

void SaveProject(TProject &project, TProfileFile &f, const VerifyMore &more)
{
    writeProject(project, f);
    if (project.verifySave || more)
        f.commit(false, [&](const QString &newText) { verifyWritten(project, f.fileName(), newText, more); });
    else
        f.commit();
    project.clearDeletedScreens();
    project.verifySave = false;
}

namespace {

// A page's lines as the quoted packed value, written only when it differs
// from what the held file has: a large page is not held twice over.
void writePageText(TProfileFile &f, const TProjectPage &page)
{
    const QByteArrayView held = page.editor->heldPackedView();
    const QByteArrayView stored = f.readRawView(page.editorName, kItems);
    if (!held.isNull() && stored.size() == held.size() + 2 && stored.startsWith('"') && stored.endsWith('"')
        && stored.sliced(1, held.size()) == held)
        return;
    if (!held.isNull()) {
        f.writeBytes(page.editorName, kItems, {"\"", held, "\""});
        // The page shares the written line instead of keeping a copy.
        const PackedBytes written = readPackedBytes(f, page.editorName, kItems);
        page.editor->setPackedLines(written.text, written.from, written.size);
        return;
    }
    const QStringList lines = page.editor->lines();
    qsizetype size = 2;
    for (const QString &l : lines)
        size += l.size() + 1;
    QByteArray value;
    value.reserve(size);
    value += '"';
    for (const QString &l : lines) {
        ByteText::encodeAppend(l, value);
        value += char(0x01);
    }
    value += '"';
    f.writeBytes(page.editorName, kItems, value);
}

void writeProject(TProject &project, TProfileFile &f)
{
    const QString file = f.fileName();
    const auto &pages = project.pages();

    // A page still held as the file's bytes goes back as it came; the
    // others are checked here and packed one at a time as they are written.
    for (size_t i = 1; i < pages.size(); ++i) {
        if (pages[i].editor && pages[i].editor->heldPackedView().isNull())
            checkLines(file, QStringLiteral("page %1").arg(pages[i].caption), pages[i].editor->lines());
    }
    checkNames(file, project);
    for (const auto &b : project.boxes()) {
        checkLines(file, QStringLiteral("the items of box %1").arg(b->name), b->items);
        const QString bad = unstorable(b->title, false);
        if (!bad.isEmpty())
            refuseSave(file, QStringLiteral("the title of box %1 holds %2, which a project file cannot store")
                                 .arg(b->name, bad));
    }
    for (const TProjectPage &p : pages) {
        const QString bad = unstorable(p.caption, false);
        if (!bad.isEmpty())
            refuseSave(file, QStringLiteral("the caption of page %1 holds %2, which a project file cannot store")
                                 .arg(p.name, bad));
    }

    const TWindowPlacement &w = project.placement;
    f.writeInteger(kWindow, QStringLiteral("Max"), w.maximized ? 1 : 0);
    f.writeInteger(kWindow, QStringLiteral("Top"), w.top);
    f.writeInteger(kWindow, QStringLiteral("Left"), w.left);
    f.writeInteger(kWindow, QStringLiteral("Width"), w.width);
    f.writeInteger(kWindow, QStringLiteral("Height"), w.height);

    f.writeInteger(kTabCount, kCount, int(pages.size()) - 1);
    for (size_t i = 0; i < pages.size(); ++i)
        f.writeString(kTabs, str(int(i)), pages[i].name);
    for (const TProjectPage &p : pages)
        f.writeString(kTabName, p.name, p.caption);
    int n = 0;
    for (const auto &b : project.boxes())
        f.writeString(kTables, str(++n), b->name);
    n = 0;
    for (const auto &l : project.links())
        f.writeString(kLinks, str(++n), l->name);
    f.writeInteger(kLinkCount, kCount, int(project.links().size()));
    f.writeInteger(kTableCount, kCount, int(project.boxes().size()));
    for (size_t i = 1; i < pages.size(); ++i) {
        if (pages[i].editor)
            f.writeString(kEditors, str(int(i)), pages[i].editorName);
    }
    for (size_t i = 1; i < pages.size(); ++i) {
        if (pages[i].editor)
            writePageText(f, pages[i]);
    }
    for (const auto &b : project.boxes()) {
        const QString &s = b->name;
        f.writeInteger(s, QStringLiteral("Left"), b->left);
        f.writeInteger(s, QStringLiteral("Top"), b->top);
        f.writeInteger(s, QStringLiteral("Width"), b->width());
        f.writeInteger(s, QStringLiteral("Height"), b->height());
        f.writeString(s, QStringLiteral("Color"), ColorText::ColorToString(b->color));
        f.writeString(s, QStringLiteral("Title"), b->title);
        f.writeString(s, QStringLiteral("TitleColor"), ColorText::ColorToString(b->titleColor));
        f.writeString(s, QStringLiteral("ClassName"), BoxClass::name(b->kind));
        f.writeString(s, QStringLiteral("ClassParent"), QStringLiteral("TDsnStage"));
        f.writeString(s, QStringLiteral("NameParent"), QStringLiteral("DsnStageP"));
        f.writeInteger(s, QStringLiteral("Tag"), b->tag);
        f.writeString(s, kItems, GlobalUnit::PackLines(b->items));
    }
    for (const auto &l : project.links()) {
        // An end without a box is written empty, which names no box.
        f.writeString(l->name, QStringLiteral("NameFirstTableBox"), l->firstBox);
        f.writeString(l->name, QStringLiteral("NameSecondTableBox"), l->secondBox);
        f.writeString(l->name, QStringLiteral("Color"), ColorText::ColorToString(l->color));
    }
    // Only a project that chose a dialog program, now or before, names one:
    // every other file stays as it was. The choice lives in the first
    // section, which a file cut short keeps; a file that named it in its last
    // section, as older files do, has it kept there too.
    const QString program = project.dialogProgram.isEmpty() ? QStringLiteral("dialog") : project.dialogProgram;
    const bool named = f.valueExists(kProject, kDialogProgram);
    if (!project.dialogProgram.isEmpty() || named || f.valueExists(kWindow, kDialogProgram))
        f.writeString(kWindow, kDialogProgram, program);
    if (named)
        f.writeString(kProject, kDialogProgram, program);
    // A screen never designed has no layout to hide.
    for (const QString &name : project.deletedScreens()) {
        if (f.sectionExists(name + kCountFields))
            f.writeInteger(name + kCountFields, kCount, 0);
    }
}

// The held file keeps no second copy of the pages' texts: every save
// writes them anew from the pages.
void dropPageTexts(const TProject &project, TProfileFile &f)
{
    const auto &pages = project.pages();
    for (size_t i = 1; i < pages.size(); ++i) {
        if (pages[i].editor && f.valueExists(pages[i].editorName, kItems))
            f.writeBytes(pages[i].editorName, kItems, QByteArrayLiteral("\"\""));
    }
}

} // namespace

void LoadProject(TProject &project, const Progress &progress)
{
    // Taken before the read: a change while reading shows at the save.
    const TProject::TDiskStamp stamp = StampOf(AppPaths::resolve(project.projectPath));
    auto f = std::make_shared<TProfileFile>(project.projectPath);
    LoadProject(project, *f, progress);
    project.diskStamp = stamp;
    dropPageTexts(project, *f);
    project.setStoredFile(std::move(f));
}

void LoadProject(TProject &project, const TProfileFile &f, const Progress &progress)
{
    const QString file = f.fileName();
    if (!f.existedOnDisk())
        throw TKrvError(CannotLoad + file);
    if (f.holdsNul())
        fail(file, QStringLiteral("Not a project file (binary data)"));

    const int tabCount = f.readInteger(kTabCount, kCount, 2);
    const int tableCount = f.readInteger(kTableCount, kCount, 1);
    const int linkCount = f.readInteger(kLinkCount, kCount, 1);
    if (tabCount < 1 || tableCount < 0 || linkCount < 0)
        fail(file, QStringLiteral("A negative count"));
    // A count claims entries; only those present are read, so a file that
    // claims a billion costs no more than the ones it holds.
    const std::vector<int> pageEntries = f.numberedKeys(kTabs, 2, tabCount);
    const std::vector<int> boxEntries = f.numberedKeys(kTables, 1, tableCount);
    const std::vector<int> linkEntries = f.numberedKeys(kLinks, 1, linkCount);
    const int total = int(pageEntries.size() + boxEntries.size() + linkEntries.size());
    int step = 0;
    bool mended = qsizetype(pageEntries.size()) < qsizetype(tabCount) - 1
                  || qsizetype(boxEntries.size()) < tableCount || qsizetype(linkEntries.size()) < linkCount;

    QSet<QString> names;
    auto claim = [&](const QString &name) {
        if (name.contains(QLatin1Char('\n')) || name.contains(QLatin1Char('\r')))
            fail(file, LineBreakInName + TKrvError::clip(name));
        if (names.contains(name))
            fail(file, QStringLiteral("The name %1 is used twice").arg(TKrvError::clip(name)));
        names.insert(name);
    };
    names.insert(ProjectNames::DiagramPage);
    names.insert(ProjectNames::SourcePage);
    names.insert(ProjectNames::SourceEditor);

    const PackedBytes source = readPackedBytes(f, ProjectNames::SourceEditor, kItems);

    std::vector<LoadedPage> pages;
    for (int i : pageEntries) {
        LoadedPage p;
        p.name = f.readString(kTabs, str(i), QString());
        if (p.name.isEmpty()) {
            mended = true;
            continue;
        }
        claim(p.name);
        p.caption = f.readString(kTabName, p.name, QString());
        // No editor named: the name this program gives the editor of page i.
        p.editorName = f.readString(kEditors, str(i), ProjectNames::SourceEditor + str(i + 1));
        claim(p.editorName);
        p.packed = readPackedBytes(f, p.editorName, kItems);
        pages.push_back(std::move(p));
        if (progress)
            progress(++step, total);
    }

    QSet<QString> pageNames;
    for (const LoadedPage &p : pages)
        pageNames.insert(p.name);
    std::vector<LoadedBox> boxes;
    for (int i : boxEntries) {
        LoadedBox b;
        b.name = f.readString(kTables, str(i), QString());
        if (b.name.isEmpty()) {
            mended = true;
            continue;
        }
        claim(b.name);
        // A box with a page is no table: without its class name (a file cut
        // in or before its section) it would be saved as one.
        if (!f.valueExists(b.name, QStringLiteral("ClassName")) && pageNames.contains(b.name + ProjectNames::PageSuffix))
            fail(file, QStringLiteral("The class name of box %1 is missing (its section [%1] is cut off or gone)")
                           .arg(TKrvError::clip(b.name)));
        const QString cls = f.readString(b.name, QStringLiteral("ClassName"), BoxClass::name(TBoxKind::Table));
        if (!BoxClass::fromName(cls, &b.kind))
            fail(file, QStringLiteral("Unknown class name %1 of box %2").arg(TKrvError::clip(cls), b.name));
        // Geometry far off any surface is pulled in, so link arithmetic stays in range.
        b.left = TMTableBox::boundCoordinate(f.readInteger(b.name, QStringLiteral("Left"), 0));
        b.top = TMTableBox::boundCoordinate(f.readInteger(b.name, QStringLiteral("Top"), 0));
        b.width = f.readInteger(b.name, QStringLiteral("Width"), 65);
        b.height = f.readInteger(b.name, QStringLiteral("Height"), 65);
        b.color = readColor(f, b.name, QStringLiteral("Color"), QStringLiteral("clWhite"));
        b.title = f.readString(b.name, QStringLiteral("Title"), QString());
        b.titleColor = readColor(f, b.name, QStringLiteral("TitleColor"), QStringLiteral("clWhite"));
        b.items = readPacked(f, b.name, kItems);
        b.tag = f.readInteger(b.name, QStringLiteral("Tag"), 0);
        boxes.push_back(std::move(b));
        if (progress)
            progress(++step, total);
    }

    std::vector<LoadedLink> links;
    for (int i : linkEntries) {
        LoadedLink l;
        l.name = f.readString(kLinks, str(i), QString());
        if (l.name.isEmpty()) {
            mended = true;
            continue;
        }
        claim(l.name);
        l.color = readColor(f, l.name, QStringLiteral("Color"), QStringLiteral("clWhite"));
        l.first = f.readString(l.name, QStringLiteral("NameFirstTableBox"), QStringLiteral("nil"));
        l.second = f.readString(l.name, QStringLiteral("NameSecondTableBox"), QStringLiteral("nil"));
        links.push_back(std::move(l));
        if (progress)
            progress(++step, total);
    }

    // All read and checked: fill the window.
    appendPacked(project.source(), source);
    for (LoadedPage &p : pages) {
        TProjectPage &page = project.addPage(p.name, p.caption);
        page.editorName = p.editorName;
        appendPacked(*page.editor, p.packed);
    }
    for (LoadedBox &lb : boxes) {
        TMTableBox *b = lb.name == ProjectNames::MainBox ? project.mainBox() : &project.addBox(lb.name, lb.kind);
        b->left = lb.left;
        b->top = lb.top;
        b->setWidth(lb.width);
        b->setHeight(lb.height);
        b->color = lb.color;
        b->title = lb.title;
        b->titleColor = lb.titleColor;
        b->items = lb.items;
        b->tag = lb.tag;
    }
    for (const LoadedPage &p : pages) {
        if (p.name.endsWith(ProjectNames::PageSuffix)
            && !project.findBox(p.name.chopped(ProjectNames::PageSuffix.size())))
            mended = true;
    }
    for (LoadedLink &ll : links) {
        for (const QString &end : {ll.first, ll.second}) {
            if (!end.isEmpty() && !project.findBox(end))
                mended = true;
        }
        TMTableLink &link = project.addLink(ll.name, project.findBox(ll.first) ? ll.first : QString(),
                                            project.findBox(ll.second) ? ll.second : QString());
        link.color = ll.color;
    }

    TWindowPlacement &w = project.placement;
    w.maximized = f.readInteger(kWindow, QStringLiteral("Max"), 0) == 1;
    auto nonNegative = [&](const QString &key, int def) {
        const int v = f.readInteger(kWindow, key, def);
        return v < 0 ? def : v;
    };
    w.top = nonNegative(QStringLiteral("Top"), 0);
    w.left = nonNegative(QStringLiteral("Left"), 0);
    w.width = nonNegative(QStringLiteral("Width"), 500);
    w.height = nonNegative(QStringLiteral("Height"), 400);

    // "dialog" is what no value means; any other name is kept for the
    // generator to judge.
    const QString &where = f.valueExists(kWindow, kDialogProgram) ? kWindow : kProject;
    const QString program = f.readString(where, kDialogProgram, QString()).trimmed();
    project.dialogProgram = program.compare(QStringLiteral("dialog"), Qt::CaseInsensitive) == 0 ? QString() : program;
    project.verifySave = project.verifySave || mended;
}

} // namespace ProjectFile
