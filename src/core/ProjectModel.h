#pragma once

#include "AtomicFile.h"
#include "ColorText.h"
#include "LineBuffer.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class TProfileFile;

// The four box classes; the class is the kind.
enum class TBoxKind { Table, Screen, ScreenDialog, Function };

namespace BoxClass {
QString name(TBoxKind kind);                       // "TMTableBox", "TScreenPP", ...
bool fromName(const QString &name, TBoxKind *kind); // exact class name
}

namespace ProjectNames {
inline const QString MainBox = QStringLiteral("__MainTable");
inline const QString MainTitle = QStringLiteral("Main Function");
inline const QString DiagramPage = QStringLiteral("FormEdit");
inline const QString SourcePage = QStringLiteral("SourceEdit");
inline const QString SourceEditor = QStringLiteral("SourceEditor");
inline const QString DiagramCaption = QStringLiteral("Project Form");
inline const QString SourceCaption = QStringLiteral("Project Source");
inline const QString PageSuffix = QStringLiteral("Tab");
inline const QString LinkSuffix = QStringLiteral("_Ln");
}

// A box of the diagram. Geometry in pixels of the diagram surface.
class TMTableBox
{
public:
    static constexpr int MinWidth = 95;
    static constexpr int MinHeight = 23;
    static constexpr int BorderWidth = 3;
    static constexpr int TitleHeight = 14;
    static constexpr int SpacerHeight = 2;
    static constexpr int DefaultSize = 112;
    // Far beyond any diagram; keeps sums of coordinates and sizes in an int.
    static constexpr int MaxCoordinate = 1 << 24;
    static constexpr int boundCoordinate(int v)
    {
        return v < -MaxCoordinate ? -MaxCoordinate : v > MaxCoordinate ? MaxCoordinate : v;
    }

    TMTableBox(const QString &name, TBoxKind kind) : name(name), kind(kind) {}

    QString name;
    TBoxKind kind;
    QString title;
    QStringList items;
    TColor titleColor = Colors::clAppWorkSpace;
    TColor titleFontColor = Colors::clBtnFace;
    TColor color = Colors::clBtnFace;
    int left = 0;
    int top = 0;
    int tag = 0;
    // Not stored: why the page's code is not what the design generates
    // ("code out of date with the design", "... edited by hand"); empty when it is.
    QStringList codeNotes;

    int width() const { return m_width; }
    int height() const { return m_height; }
    // Sizes below the minimums are raised to them, sizes beyond
    // MaxCoordinate lowered to it.
    void setWidth(int w) { m_width = w < MinWidth ? MinWidth : w > MaxCoordinate ? MaxCoordinate : w; }
    void setHeight(int h) { m_height = h < MinHeight ? MinHeight : h > MaxCoordinate ? MaxCoordinate : h; }
    QRect rect() const { return QRect(left, top, m_width, m_height); }
    bool isMain() const { return name == ProjectNames::MainBox; }
    // Screen and dialog screen boxes own a page of their own.
    bool hasPage() const { return kind == TBoxKind::Screen || kind == TBoxKind::ScreenDialog; }

private:
    int m_width = DefaultSize;
    int m_height = DefaultSize;
};

enum TMLinkType { ltNormal = 0, ltJoin = 1 };
enum TMLinkSign { lsNone = 0, lsUnit = 1, lsInfinity = 2 };

// A link from the first box to the second, ends named by box name (empty:
// no box). Bounds, points and visibility are computed by UpdatePosition.
struct TMTableLink {
    static inline const QString ClassName = QStringLiteral("TMTableLink");

    QString name;
    QString firstBox;
    QString secondBox;
    int firstIndex = -1;
    int secondIndex = -1;
    TMLinkType firstType = ltNormal;
    TMLinkType secondType = ltNormal;
    TMLinkSign firstSign = lsNone;
    TMLinkSign secondSign = lsNone;
    TColor color = Colors::clBlack;

    QRect bounds = QRect(0, 0, 65, 65);  // in surface coordinates
    std::array<QPoint, 4> points;        // P0..P3 in the link's own coordinates
    bool visible = false;
};

// One page of a project window: the diagram page has no editor.
struct TProjectPage {
    QString name;
    QString caption;
    QString editorName;
    std::shared_ptr<TLineBuffer> editor;
};

struct TWindowPlacement {
    bool maximized = false;
    int top = 0;
    int left = 0;
    int width = 500;
    int height = 400;
};

// Where the rows of a box's item list stand, for link anchors. The windows
// supply the real values; the default describes the box's own layout.
struct TBoxListMetrics {
    int titleTop = TMTableBox::BorderWidth;
    int titleHeight = TMTableBox::TitleHeight;
    int listTop = TMTableBox::BorderWidth + TMTableBox::TitleHeight + TMTableBox::SpacerHeight;
    int listClientHeight = 0;
    int itemHeight = 16;
    int topRow = 0;
};

// The plain data of one project window: boxes and links in the surface's
// child order, pages in page order, the project path and window state.
class TProject
{
public:
    using BufferFactory = std::function<std::shared_ptr<TLineBuffer>()>;
    using MetricsProvider = std::function<TBoxListMetrics(const TMTableBox &)>;

    explicit TProject(BufferFactory factory = {});

    QString projectPath;
    QString caption;
    TWindowPlacement placement;
    // The program the dialog screens' functions call, as the project file
    // names it ("whiptail"); empty: dialog.
    QString dialogProgram;
    bool modified = false;
    // The project file as last read or written (size, change time, file
    // identity), to tell a change on disk by someone else; invalid for a
    // file never read or written.
    using TDiskStamp = TFileStamp;
    TDiskStamp diskStamp;
    // The project came from an import or from a file that had to be mended
    // while read (entries a count claims but the file lacks, a page without
    // its box, a link to no box): its next save reads the new file back
    // before it replaces the old one.
    bool verifySave = false;

    const std::vector<std::unique_ptr<TMTableBox>> &boxes() const { return m_boxes; }
    const std::vector<std::unique_ptr<TMTableLink>> &links() const { return m_links; }
    const std::vector<TProjectPage> &pages() const { return m_pages; }
    std::vector<TProjectPage> &pages() { return m_pages; }

    TMTableBox *mainBox() const { return m_boxes.front().get(); }
    TMTableBox *findBox(const QString &name) const;
    TMTableLink *findLink(const QString &name) const;
    int pageIndex(const QString &name) const;
    TProjectPage *findPage(const QString &name);
    TProjectPage &sourcePage() { return m_pages[1]; }
    TLineBuffer &source() { return *m_pages[1].editor; }
    const TLineBuffer &source() const { return *m_pages[1].editor; }

    // Any box, link, page or editor of the window bears this name.
    bool nameTaken(const QString &name) const;
    // prefix followed by the smallest number from 1 that is not taken.
    QString freeName(const QString &prefix) const;

    TMTableBox &addBox(const QString &name, TBoxKind kind);
    // Removes the box; links that refer to it drop the reference and hide.
    void removeBox(const QString &name);
    TMTableLink &addLink(const QString &name, const QString &first, const QString &second);
    void removeLink(const QString &name);
    // Take a box, link or page out whole with its index (null or a nameless
    // page when there is none); the insert functions put it back there.
    // Taking a box leaves the links that refer to it as they are.
    std::unique_ptr<TMTableBox> takeBox(const QString &name, int *index);
    void insertBox(std::unique_ptr<TMTableBox> box, int index);
    std::unique_ptr<TMTableLink> takeLink(const QString &name, int *index);
    void insertLink(std::unique_ptr<TMTableLink> link, int index);
    TProjectPage takePage(const QString &name, int *index);
    void insertPage(TProjectPage page, int index);
    // A page at the end with an editor named "SourceEditor" + page count,
    // counting up while that name is taken.
    TProjectPage &addPage(const QString &name, const QString &caption);
    void removePage(const QString &name);
    std::shared_ptr<TLineBuffer> newBuffer() const;

    // Screen and dialog screen boxes deleted since the last save: their
    // layout sections stay in the project file, and the save hides them from
    // a new box that takes the same name. A designer that writes the new
    // box's own layout first takes the name off.
    const QStringList &deletedScreens() const { return m_deletedScreens; }
    void recordDeletedScreen(const QString &name);
    bool screenDeleted(const QString &name) const { return m_deletedScreens.contains(name); }
    void forgetDeletedScreen(const QString &name) { m_deletedScreens.removeAll(name); }
    void clearDeletedScreens() { m_deletedScreens.clear(); }
    void setDeletedScreens(const QStringList &names) { m_deletedScreens = names; }

    // The project file's sections as last read or saved: the screens'
    // layouts and every section the model does not hold. Designers store
    // their layouts here, so the file on disk changes only when the project
    // is saved. A project never saved holds none.
    TProfileFile &storedFile();
    const TProfileFile &storedFile() const;
    void setStoredFile(std::shared_ptr<TProfileFile> file) { m_stored = std::move(file); }

    void setMetricsProvider(MetricsProvider provider) { m_metrics = std::move(provider); }
    TBoxListMetrics metrics(const TMTableBox &box) const;
    void updateLink(TMTableLink &link) const;
    void updateLinksOf(const QString &boxName) const;

private:
    BufferFactory m_factory;
    MetricsProvider m_metrics;
    std::vector<std::unique_ptr<TMTableBox>> m_boxes;
    std::vector<std::unique_ptr<TMTableLink>> m_links;
    std::vector<TProjectPage> m_pages;
    QStringList m_deletedScreens; // in deletion order, each name once
    mutable std::shared_ptr<TProfileFile> m_stored;
};
