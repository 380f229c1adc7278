/*
 * Maps box kinds to the class names stored for them, and keeps the project's in-memory model.
 * Boxes and links are held by unique_ptr in child order. Pages are held by value, with the diagram
 * page at index 0 and the source page at index 1; the constructor creates both, along with the
 * main box at index 0. Lookups by name are linear and return the first match. Adding or removing a
 * box or link refreshes link geometry through updateLink, which asks the metrics provider or falls
 * back to the default layout. The stored profile file is created lazily from the project path.
 */
#include "ProjectModel.h"

#include "ProfileFile.h"

#include "LinkGeometry.h"

#include <QSet>

namespace BoxClass {

static const struct {
    TBoxKind kind;
    const char *name;
} kClasses[] = {
    {TBoxKind::Table, "TMTableBox"},
    {TBoxKind::Screen, "TScreenPP"},
    {TBoxKind::ScreenDialog, "TScreenDialogPP"},
    {TBoxKind::Function, "TFunctionPP"},
};

QString name(TBoxKind kind)
{
    for (const auto &c : kClasses) {
        if (c.kind == kind)
            return QString::fromLatin1(c.name);
    }
    // An unknown kind yields an empty string.
    return QString();
}

// Matching is exact and case-sensitive; *kind is written only on a match, so on failure the
// caller's value stays as it was.
bool fromName(const QString &name, TBoxKind *kind)
{
    for (const auto &c : kClasses) {
        if (name == QLatin1String(c.name)) {
            *kind = c.kind;
            return true;
        }
    }
    return false;
}

} // namespace BoxClass

TProfileFile &TProject::storedFile()
{
    // The non-const form reuses the const one, which may create the file. Casting away const is
    // sound because m_stored points to a non-const object.
    return const_cast<TProfileFile &>(std::as_const(*this).storedFile());
}

const TProfileFile &TProject::storedFile() const
{
    // Created on first call from projectPath as it is at that moment and an empty byte array; a
    // later change of projectPath does not reach an already created file.
    if (!m_stored)
        m_stored = std::make_shared<TProfileFile>(projectPath, QByteArray());
    return *m_stored;
}

TProject::TProject(BufferFactory factory)
    : m_factory(std::move(factory))
{
    // The main box must be added first, because mainBox() takes m_boxes.front().
    TMTableBox &main = addBox(ProjectNames::MainBox, TBoxKind::Table);
    main.title = ProjectNames::MainTitle;
    main.left = 5;
    main.top = 5;
    // Page order is fixed: index 0 is the diagram page with no editor, and index 1 is the source
    // page that sourcePage() and source() read. takePage, removePage and insertPage never move
    // these two.
    m_pages.push_back(TProjectPage{ProjectNames::DiagramPage, ProjectNames::DiagramCaption, QString(), nullptr});
    m_pages.push_back(TProjectPage{ProjectNames::SourcePage, ProjectNames::SourceCaption,
                                   ProjectNames::SourceEditor, newBuffer()});
}

std::shared_ptr<TLineBuffer> TProject::newBuffer() const
{
    // Without a factory, each page gets an in-memory buffer.
    if (m_factory)
        return m_factory();
    return std::make_shared<TMemoryLineBuffer>();
}

void TProject::recordDeletedScreen(const QString &name)
{
    // Each name is kept once, in the order of its first deletion.
    if (!m_deletedScreens.contains(name))
        m_deletedScreens << name;
}

TMTableBox *TProject::findBox(const QString &name) const
{
    for (const auto &b : m_boxes) {
        if (b->name == name)
            return b.get();
    }
    return nullptr;
}

TMTableLink *TProject::findLink(const QString &name) const
{
    for (const auto &l : m_links) {
        if (l->name == name)
            return l.get();
    }
    return nullptr;
}

int TProject::pageIndex(const QString &name) const
{
    // Returns the index of the first page with that name, or -1 when there is none.
    for (size_t i = 0; i < m_pages.size(); ++i) {
        if (m_pages[i].name == name)
            return int(i);
    }
    return -1;
}

TProjectPage *TProject::findPage(const QString &name)
{
    const int i = pageIndex(name);
    return i < 0 ? nullptr : &m_pages[i];
}

bool TProject::nameTaken(const QString &name) const
{
    if (findBox(name) || findLink(name))
        return true;
    for (const TProjectPage &p : m_pages) {
        // The isEmpty test keeps an empty name from matching the diagram page's empty editor name.
        if (p.name == name || (!p.editorName.isEmpty() && p.editorName == name))
            return true;
    }
    return false;
}

QString TProject::freeName(const QString &prefix) const
{
    // Unlike nameTaken, this set includes empty editor names; that does no harm, since a candidate
    // always ends in a digit.
    QSet<QString> taken;
    for (const auto &b : m_boxes)
        taken.insert(b->name);
    for (const auto &l : m_links)
        taken.insert(l->name);
    for (const TProjectPage &p : m_pages) {
        taken.insert(p.name);
        taken.insert(p.editorName);
    }
    // The box's page and link are named after it: a page or link left by a
    // box no longer there (a cut file) keeps its name too.
    for (int n = 1;; ++n) {
        const QString candidate = prefix + QString::number(n);
        if (!taken.contains(candidate) && !taken.contains(candidate + ProjectNames::PageSuffix)
            && !taken.contains(candidate + ProjectNames::LinkSuffix))
            return candidate;
    }
}

TMTableBox &TProject::addBox(const QString &name, TBoxKind kind)
{
    m_boxes.push_back(std::make_unique<TMTableBox>(name, kind));
    return *m_boxes.back();
}

void TProject::removeBox(const QString &name)
{
    for (auto it = m_boxes.begin(); it != m_boxes.end(); ++it) {
        if ((*it)->name != name)
            continue;
        m_boxes.erase(it);
        // Once the box is erased, each link that named it clears that end and is repositioned.
        // Erasing invalidates the iterator, so the function returns right after; only the first
        // box of that name is removed.
        for (const auto &l : m_links) {
            if (l->firstBox == name || l->secondBox == name) {
                if (l->firstBox == name)
                    l->firstBox.clear();
                if (l->secondBox == name)
                    l->secondBox.clear();
                updateLink(*l);
            }
        }
        return;
    }
}

namespace {

template <typename T>
std::unique_ptr<T> takeNamed(std::vector<std::unique_ptr<T>> &list, const QString &name, int *index)
{
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i]->name != name)
            continue;
        std::unique_ptr<T> out = std::move(list[i]);
        list.erase(list.begin() + qsizetype(i));
        if (index)
            *index = int(i);
        return out;
    }
    if (index)
        *index = -1;
    return nullptr;
}

template <typename T>
void insertAt(std::vector<T> &list, T item, int index)
{
    // The index is clamped into 0..size. Example: 7 into a list of 3 appends at the end, and -1
    // inserts at the front.
    const qsizetype at = qBound(qsizetype(0), qsizetype(index), qsizetype(list.size()));
    list.insert(list.begin() + at, std::move(item));
}

} // namespace

std::unique_ptr<TMTableBox> TProject::takeBox(const QString &name, int *index)
{
    return takeNamed(m_boxes, name, index);
}

void TProject::insertBox(std::unique_ptr<TMTableBox> box, int index)
{
    insertAt(m_boxes, std::move(box), index);
}

std::unique_ptr<TMTableLink> TProject::takeLink(const QString &name, int *index)
{
    return takeNamed(m_links, name, index);
}

void TProject::insertLink(std::unique_ptr<TMTableLink> link, int index)
{
    insertAt(m_links, std::move(link), index);
}

TProjectPage TProject::takePage(const QString &name, int *index)
{
    const int i = pageIndex(name);
    // Pages 0 and 1 are never taken. Asking for either of them, or for an unknown name, gives
    // index -1 and a default page with an empty name and a null editor.
    if (index)
        *index = i > 1 ? i : -1;
    if (i <= 1)
        return TProjectPage();
    TProjectPage out = std::move(m_pages[size_t(i)]);
    m_pages.erase(m_pages.begin() + i);
    return out;
}

void TProject::insertPage(TProjectPage page, int index)
{
    // Raised to at least 2 so an inserted page never lands before the diagram or source page;
    // insertAt then caps it at the end.
    insertAt(m_pages, std::move(page), qMax(2, index));
}

TMTableLink &TProject::addLink(const QString &name, const QString &first, const QString &second)
{
    // The end names are not checked here; updateLink positions the link at once against whichever
    // boxes exist.
    auto link = std::make_unique<TMTableLink>();
    link->name = name;
    link->firstBox = first;
    link->secondBox = second;
    m_links.push_back(std::move(link));
    updateLink(*m_links.back());
    return *m_links.back();
}

void TProject::removeLink(const QString &name)
{
    std::erase_if(m_links, [&](const auto &l) { return l->name == name; });
}

TProjectPage &TProject::addPage(const QString &name, const QString &caption)
{
    TProjectPage page;
    page.name = name;
    page.caption = caption;
    // Numbered by page count; after deletions that number may be taken.
    int n = int(m_pages.size()) + 1;
    while (nameTaken(ProjectNames::SourceEditor + QString::number(n)))
        ++n;
    page.editorName = ProjectNames::SourceEditor + QString::number(n);
    page.editor = newBuffer();
    m_pages.push_back(std::move(page));
    return m_pages.back();
}

void TProject::removePage(const QString &name)
{
    const int i = pageIndex(name);
    // Indexes 0 and 1 are protected, and an unknown name (-1) does nothing.
    if (i > 1)
        m_pages.erase(m_pages.begin() + i);
}

TBoxListMetrics TProject::metrics(const TMTableBox &box) const
{
    return m_metrics ? m_metrics(box) : LinkGeometry::defaultMetrics(box);
}

void TProject::updateLink(TMTableLink &link) const
{
    // An empty or unknown box name passes null with default metrics, so UpdatePosition gets no box
    // for that end.
    const TMTableBox *first = link.firstBox.isEmpty() ? nullptr : findBox(link.firstBox);
    const TMTableBox *second = link.secondBox.isEmpty() ? nullptr : findBox(link.secondBox);
    LinkGeometry::UpdatePosition(link, first, first ? metrics(*first) : TBoxListMetrics{}, second,
                                 second ? metrics(*second) : TBoxListMetrics{});
}

void TProject::updateLinksOf(const QString &boxName) const
{
    // A link whose two ends name the same box is still updated only once.
    for (const auto &l : m_links) {
        if (l->firstBox == boxName || l->secondBox == boxName)
            updateLink(*l);
    }
}
