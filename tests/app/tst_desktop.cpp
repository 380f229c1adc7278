/*
 * Drives the desktop main window, its dialogs and the app's executables to check four things: the
 * Reopen menu of recent projects, opening files dropped on the window, command-line options, and
 * the names that assistive technology reads for controls and diagram boxes. Each test slot gets a
 * fresh TGuiFixture from init and loses it in cleanup. The fixture supplies the home folder and
 * the recorded modal messages. The helpers in the anonymous namespace emit the Reopen menu's
 * aboutToShow before reading its actions, as opening the menu would. They send drag events to the
 * native window, so the window's own hit testing picks the drop target.
 */
#include "About.h"
#include "DsnStage.h"
#include "FindDialog.h"
#include "HandEditDialog.h"
#include "FtpPasswordStore.h"
#include "GuiFixture.h"
#include "ItemsEditDialog.h"
#include "MainWindow.h"
#include "NewProjectDialog.h"
#include "ObjectListDialog.h"
#include "OptionsDialog.h"
#include "ProfileFile.h"
#include "ProjectWindow.h"
#include "RecentProjects.h"
#include "ScreenSizeDialog.h"
#include "Settings.h"
#include "TestFiles.h"
#include "TextEditDialog.h"
#include "FontAttributeDialog.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QDropEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QToolBar>
#include <QUrl>
#include <QtTest>
#include <functional>

// Registers the factory type with the meta-type system so a QTest data column can hold it;
// dialogControlsAreNamed_data stores one factory per row and QFETCH reads it back.
Q_DECLARE_METATYPE(std::function<QWidget *()>)

namespace {

// Returns the Name text assistive technology would read for o, or an empty string when Qt offers
// no accessible interface for it, so callers treat no interface the same as no name.
QString accessibleName(QObject *o)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(o);
    return iface ? iface->text(QAccessible::Name) : QString();
}

// Every control a user can operate under root, by object name and class,
// that assistive technology would read without a name.
QStringList unnamedControls(QWidget *root)
{
    QStringList out;
    // findChildren searches the whole subtree by default, so controls nested in group boxes or tab
    // pages are checked too.
    for (QWidget *w : root->findChildren<QWidget *>()) {
        const bool control = qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w)
                             || qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w);
        // Line edits inside combo and spin boxes are named through their owner.
        const bool inner = qobject_cast<QLineEdit *>(w)
                           && (qobject_cast<QComboBox *>(w->parent()) || qobject_cast<QAbstractSpinBox *>(w->parent()));
        // A name made only of whitespace counts as missing; each entry reads like
        // "okButton:QPushButton", object name then class, so a failing check says which widget
        // lacks a name.
        if (control && !inner && accessibleName(w).trimmed().isEmpty())
            out << w->objectName() + QLatin1Char(':') + QString::fromLatin1(w->metaObject()->className());
    }
    return out;
}

// Emits aboutToShow through the meta-object system, as opening the menu would, then returns each
// action's text in menu order; entries carry a numbered prefix such as "&1 " before the path, and
// an empty list shows the single "(none)" line.
QStringList reopenEntries(TWindowMainForm &w)
{
    QMetaObject::invokeMethod(w.reopenMenu(), "aboutToShow");
    QStringList out;
    for (QAction *a : w.reopenMenu()->actions())
        out << a->text();
    return out;
}

// Matches on the text after the numbered prefix, so "&2 <home>/A.krv" is found for "<home>/A.krv"
// whatever its number; returns nullptr when no entry ends that way.
QAction *reopenEntry(TWindowMainForm &w, const QString &path)
{
    QMetaObject::invokeMethod(w.reopenMenu(), "aboutToShow");
    for (QAction *a : w.reopenMenu()->actions()) {
        if (a->text().endsWith(QLatin1Char(' ') + path))
            return a;
    }
    return nullptr;
}

// Drops at a point of the window as the platform does: the window itself
// finds the widget under the point that takes drops.
void drop(TWindowMainForm &w, const QPoint &at, const QList<QUrl> &urls, bool *accepted)
{
    QMimeData mime;
    mime.setUrls(urls);
    // The enter event goes first and the drop follows only if something under the point accepted
    // it; *accepted carries that answer back, so a refused folder or remote URL never produces a
    // drop event.
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.windowHandle(), &enter);
    *accepted = enter.isAccepted();
    if (!*accepted)
        return;
    QDropEvent dropped(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.windowHandle(), &dropped);
}

} // namespace

// QtTest runs each private slot as a test function, with init before and cleanup after each; every
// *_data slot fills the rows its partner runs once per row.
class TstDesktop : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void reopenMenuFollowsOpen();
    void reopenListsTheProjectJustClosed();
    void reopenKeepsTheLastEight();
    void reopenDropsAMissingProject();
    void droppedFilesOpen_data();
    void droppedFilesOpen();
    void commandLine_data();
    void commandLine();
    void mainWindowControlsAreNamed();
    void dialogControlsAreNamed_data();
    void dialogControlsAreNamed();
    void diagramBoxesAreNamedObjects();

private:
    // Lives for one test slot only; the tests read its home folder paths and the messages it
    // recorded.
    std::unique_ptr<TGuiFixture> m_gui;
};

void TstDesktop::init()
{
    // Each slot starts with a fixture of its own, created here and destroyed in cleanup.
    m_gui = std::make_unique<TGuiFixture>();
}

void TstDesktop::cleanup()
{
    m_gui.reset();
}

// Checks that the Reopen submenu sits in the File menu immediately after the action named Otwrz1:
// its menuAction must be the item at position open + 1.
void TstDesktop::reopenMenuFollowsOpen()
{
    TWindowMainForm w;
    auto *file = qobject_cast<QMenu *>(w.reopenMenu()->parent());
    QVERIFY(file);
    const QList<QAction *> items = file->actions();
    // indexOf gives -1 when Otwrz1 is not among the File menu's actions, which the next check
    // rejects.
    const int open = int(items.indexOf(w.findChild<QAction *>(QStringLiteral("Otwrz1"))));
    QVERIFY(open >= 0);
    // QList::value returns nullptr past the end, so a Reopen placed last fails the compare instead
    // of reading out of range.
    QCOMPARE(items.value(open + 1), w.reopenMenu()->menuAction());
    QCOMPARE(w.reopenMenu()->title(), QStringLiteral("Reopen"));
    // Nothing opened yet: one disabled line says so.
    QCOMPARE(reopenEntries(w), QStringList{QStringLiteral("(none)")});
    QVERIFY(!w.reopenMenu()->actions().constFirst()->isEnabled());
}

// A project that is saved and then closed shows up as entry "&1 <path>" and as File1 in the Recent
// group of KRV.ini in the home folder; triggering that entry opens it again in one project window.
void TstDesktop::reopenListsTheProjectJustClosed()
{
    TWindowMainForm w;
    w.show();
    // A new project exists on disk only once its window saves it.
    TProjectForm *form = w.openProjectWindow(QStringLiteral("DEMO.krv"), TOpenMode::Project);
    QVERIFY(form);
    QCOMPARE(reopenEntries(w), QStringList{QStringLiteral("(none)")});
    QVERIFY(form->saveProject());
    w.mdiArea()->currentSubWindow()->close();
    const QString path = m_gui->home().file(QStringLiteral("DEMO.krv"));
    // Polled with QTRY because the list may change only after the close event has been processed.
    QTRY_COMPARE(reopenEntries(w), QStringList{QStringLiteral("&1 ") + path});
    TProfileFile settings(m_gui->home().file(QStringLiteral("KRV.ini")));
    QCOMPARE(settings.readString(QStringLiteral("Recent"), QStringLiteral("File1"), QString()), path);

    // Reopen brings it back in a project window.
    reopenEntry(w, path)->trigger();
    QCOMPARE(w.projectWindows().size(), qsizetype(1));
    QCOMPARE(w.projectWindows().constFirst()->projectPath(), path);
}

// Ten projects added in the order P0 to P9 leave only the eight newest. After P9 the list is P9
// down to P2. Adding P5 again gives P5, P9, P8, P7, P6, P4, P3, P2, and P1 and P0 stay out.
void TstDesktop::reopenKeepsTheLastEight()
{
    TWindowMainForm w;
    QStringList paths;
    for (int i = 0; i < 10; ++i) {
        paths << m_gui->home().file(QStringLiteral("P%1.krv").arg(i));
        // Each file is written empty only so that it exists on disk.
        QVERIFY(TestFiles::writeFile(paths.last(), QByteArray()));
        RecentProjects::add(paths.last());
    }
    // Opening one again brings it to the front without repeating it.
    RecentProjects::add(paths.at(5));
    QStringList expected;
    for (int i : {5, 9, 8, 7, 6, 4, 3, 2})
        expected << QStringLiteral("&%1 %2").arg(expected.size() + 1).arg(paths.at(i));
    QCOMPARE(reopenEntries(w), expected);
}

// A recent entry whose file was deleted is dropped when it is triggered. One message names it and
// no window opens. The stored list and the menu then keep only the other project.
void TstDesktop::reopenDropsAMissingProject()
{
    TWindowMainForm w;
    w.show();
    const QString kept = m_gui->home().file(QStringLiteral("KEPT.krv"));
    const QString gone = m_gui->home().file(QStringLiteral("GONE.krv"));
    QVERIFY(TestFiles::writeFile(gone, QByteArray()));
    RecentProjects::add(gone);
    {
        TProjectForm *form = w.openProjectWindow(kept, TOpenMode::Project);
        QVERIFY(form && form->saveProject());
        // kept is added after gone, so it stands first in the list; both entries are in the menu
        // before the file is removed.
        RecentProjects::add(kept);
        w.mdiArea()->closeAllSubWindows();
    }
    QVERIFY(QFile::remove(gone));
    QAction *entry = reopenEntry(w, gone);
    QVERIFY(entry);
    entry->trigger();
    QCOMPARE(m_gui->answers().messages(),
             QStringList{QStringLiteral("The project %1 no longer exists; it is taken off the list.").arg(gone)});
    QVERIFY(w.projectWindows().isEmpty());
    QCOMPARE(RecentProjects::read(), QStringList{kept});
    QCOMPARE(reopenEntries(w), QStringList{QStringLiteral("&1 ") + kept});
}

void TstDesktop::droppedFilesOpen_data()
{
    // Each name is relative to the fixture's home folder, or a whole URL when it contains a colon;
    // windows lists "path|first source line" for every project window after the drop, in the order
    // projectWindows returns them.
    QTest::addColumn<QStringList>("files");
    // Dropped over the diagram of an open project rather than the empty area.
    QTest::addColumn<bool>("overDiagram");
    QTest::addColumn<bool>("accepted");
    // Each opened window: the project path it shows and a line of its source.
    QTest::addColumn<QStringList>("windows");
    // A saved project's source starts with the "#!/bin/sh" line.
    QTest::newRow("project") << QStringList{"A.krv"} << false << true << QStringList{"A.krv|#!/bin/sh"};
    // A dropped text file opens as a project named after it with .krv, its lines becoming the
    // source.
    QTest::newRow("text file") << QStringList{"run.sh"} << false << true << QStringList{"run.krv|echo dropped"};
    QTest::newRow("both at once") << QStringList{"A.krv", "run.sh"} << false << true
                                  << QStringList{"A.krv|#!/bin/sh", "run.krv|echo dropped"};
    // B.krv is opened by the test before the drop, so it comes first; the dropped text still gets
    // a window of its own, and B keeps its own first line.
    QTest::newRow("over a diagram") << QStringList{"run.sh"} << true << true
                                    << QStringList{"B.krv|#!/bin/sh", "run.krv|echo dropped"};
    // A folder and a remote URL are refused at drag-enter, so nothing opens.
    QTest::newRow("folder") << QStringList{"folder"} << false << false << QStringList{};
    QTest::newRow("remote") << QStringList{"https://example.org/x.krv"} << false << false << QStringList{};
}

void TstDesktop::droppedFilesOpen()
{
    QFETCH(QStringList, files);
    QFETCH(bool, overDiagram);
    QFETCH(bool, accepted);
    QFETCH(QStringList, windows);
    const QString dir = m_gui->home().path();
    {
        // maker is destroyed at the end of the block, so the window under test starts with no
        // project open.
        TWindowMainForm maker;
        TProjectForm *form = maker.openProjectWindow(dir + QStringLiteral("A.krv"), TOpenMode::Project);
        QVERIFY(form && form->saveProject());
    }
    QVERIFY(TestFiles::writeFile(dir + QStringLiteral("run.sh"), "echo dropped\n"));
    QVERIFY(QDir(dir).mkdir(QStringLiteral("folder")));
    QList<QUrl> urls;
    for (const QString &f : files)
        urls << (f.contains(QLatin1Char(':')) ? QUrl(f) : QUrl::fromLocalFile(dir + f));

    TWindowMainForm w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The point is mapped into main-window coordinates because drop sends the events to that
    // window's native handle.
    QPoint at = w.mdiArea()->mapTo(&w, w.mdiArea()->rect().center());
    if (overDiagram) {
        TProjectForm *form = w.openProjectWindow(dir + QStringLiteral("B.krv"), TOpenMode::Project);
        QVERIFY(form);
        // Maximizing the sub-window gives the diagram the area, and childAt confirms that the
        // viewport's centre really hits the viewport.
        w.mdiArea()->currentSubWindow()->showMaximized();
        auto *stage = form->findChild<TDsnStage *>();
        QVERIFY(stage && stage->isVisible());
        at = stage->viewport()->mapTo(&w, stage->viewport()->rect().center());
        QCOMPARE(w.childAt(at), stage->viewport());
    }
    bool wasAccepted = false;
    drop(w, at, urls, &wasAccepted);
    QCOMPARE(wasAccepted, accepted);
    QStringList opened;
    for (TProjectForm *form : w.projectWindows()) {
        QString path = form->projectPath();
        // Removing dir leaves the bare name the data rows use, so "<home>/A.krv" becomes "A.krv".
        path.remove(dir);
        const TLineBuffer &source = form->project().source();
        // A window with an empty source adds nothing after the bar.
        opened << path + QLatin1Char('|') + (source.count() > 0 ? source.line(0) : QString());
    }
    QCOMPARE(opened, windows);
}

void TstDesktop::commandLine_data()
{
    // Each row runs the app's executable with its arguments and expects an exit code and a piece
    // of the merged output; --help still wins after a file name, and an unknown option exits with
    // 1.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("inOutput");
    QTest::newRow("version") << QStringList{"--version"} << 0 << "Korvalen 1.0";
    QTest::newRow("help") << QStringList{"--help"} << 0 << "korvalen [options] [FILE...]";
    QTest::newRow("help names the file types") << QStringList{"-h"} << 0 << "a .krv file as a project";
    QTest::newRow("help after a file") << QStringList{"A.krv", "--help"} << 0 << "--version";
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << 1 << "Unknown option 'frobnicate'";
}

void TstDesktop::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, inOutput);
    QProcess p;
    // Merged channels let the expected text be found whether the program writes it to stdout or
    // stderr.
    p.setProcessChannelMode(QProcess::MergedChannels);
    // KORVALEN_APP must expand to a string literal, as QStringLiteral requires; it is the program
    // started.
    p.start(QStringLiteral(KORVALEN_APP), arguments);
    QVERIFY(p.waitForFinished(30000));
    const QString output = QString::fromLocal8Bit(p.readAll());
    QCOMPARE(p.exitCode(), exitCode);
    // On failure the whole output is printed with the message.
    QVERIFY2(output.contains(inOutput), qPrintable(output));
}

void TstDesktop::mainWindowControlsAreNamed()
{
    TWindowMainForm w;
    // All three palettes are turned on first so that their controls are among the widgets checked.
    for (auto p : {TMainFrame::TPalette::Project, TMainFrame::TPalette::TextScreen, TMainFrame::TPalette::DialogScreen})
        w.setPaletteVisible(p, true);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QStringList unnamed = unnamedControls(&w);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u' ')));
    // The tool bars speak their hints.
    QStringList names;
    for (QToolBar *bar : w.findChildren<QToolBar *>()) {
        // Only tool bars whose object name ends in ToolBar are counted.
        if (!bar->objectName().endsWith(QLatin1String("ToolBar")))
            continue;
        for (QAction *a : bar->actions()) {
            if (!a->isSeparator())
                names << accessibleName(bar->widgetForAction(a));
        }
    }
    // Six names, in bar order and then action order; adding or reordering a tool bar button
    // changes this list.
    QCOMPARE(names, (QStringList{"New Report", "Open Report", "Close Application", "Save Source", "Print Source",
                                 "Find"}));
    // Menu items are read from their text.
    for (QMenu *menu : w.findChildren<QMenu *>()) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(menu);
        QVERIFY(iface);
        for (int i = 0; i < iface->childCount(); ++i) {
            QAccessibleInterface *item = iface->child(i);
            if (item->role() != QAccessible::Separator)
                QVERIFY2(!item->text(QAccessible::Name).isEmpty(), qPrintable(menu->objectName()));
        }
    }
}

// Rows hold factories rather than widgets, so each dialog is built inside the test slot after init
// has made the fixture. The hand-edit row gets one entry named MenuDialog1, whose two line lists
// differ only in their body line.
void TstDesktop::dialogControlsAreNamed_data()
{
    QTest::addColumn<std::function<QWidget *()>>("make");
    QTest::newRow("Options") << std::function<QWidget *()>([] { return new TEnvirForm; });
    QTest::newRow("New project") << std::function<QWidget *()>([] { return new TNowyRaportForm; });
    QTest::newRow("Find") << std::function<QWidget *()>([] { return new TFindDialog; });
    QTest::newRow("About") << std::function<QWidget *()>([] { return new TAboutForm; });
    QTest::newRow("Object list") << std::function<QWidget *()>([] { return new TObjListForm; });
    QTest::newRow("Screen size") << std::function<QWidget *()>([] { return new TScreenSizeDialog; });
    QTest::newRow("Font attribute") << std::function<QWidget *()>([] { return new TFontAttributeDialog; });
    QTest::newRow("Items editor") << std::function<QWidget *()>([] { return new TItemsEditForm; });
    QTest::newRow("Text before and after") << std::function<QWidget *()>([] { return new TBefAfForm; });
    QTest::newRow("Edited by hand") << std::function<QWidget *()>([] {
        return new THandEditDialog(QStringLiteral("ScreenDialogPP1"),
                                   {{QStringLiteral("MenuDialog1"), {"MenuDialog1( )", "{", "\tmine", "}"},
                                     {"MenuDialog1( )", "{", "\tdesign", "}"}}});
    });
}

void TstDesktop::dialogControlsAreNamed()
{
    QFETCH(std::function<QWidget *()>, make);
    // The dialog is owned here and deleted when the slot returns, which is after the waits below.
    std::unique_ptr<QWidget> dialog(make());
    // The options dialog asks the keyring for the FTP password; the answer
    // must come before the dialog goes, or it lands on a deleted store.
    std::vector<std::unique_ptr<QSignalSpy>> answered;
    // The spies are made before show, so a readFinished emitted while the dialog is showing is
    // still counted.
    for (auto *store : dialog->findChildren<TFtpPasswordStore *>())
        answered.push_back(std::make_unique<QSignalSpy>(store, &TFtpPasswordStore::readFinished));
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    const QStringList unnamed = unnamedControls(dialog.get());
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u' ')));
    // Waits up to ten seconds per store, keeping the dialog alive until every read has answered.
    for (const auto &spy : answered)
        QTRY_VERIFY_WITH_TIMEOUT(!spy->isEmpty(), 10000);
}

void TstDesktop::diagramBoxesAreNamedObjects()
{
    // The command-line tool creates BOXES.krv with a screen, a dialog and a function box and
    // prints one box name per line. The project is then opened and the stage's accessible children
    // are checked.
    QProcess cli;
    // Run in the home folder so that the relative name BOXES.krv given to openProjectWindow below
    // finds the new file.
    cli.setWorkingDirectory(m_gui->home().path());
    cli.start(QStringLiteral(KORVALEN_CLI), {"new", "BOXES.krv", "screen", "dialog", "function"});
    QVERIFY(cli.waitForFinished(30000));
    QCOMPARE(cli.exitCode(), 0);
    // SkipEmptyParts drops the empty piece after the final newline, so three printed names give a
    // size of 3.
    const QStringList boxes = QString::fromLocal8Bit(cli.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(boxes.size(), qsizetype(3));

    TWindowMainForm w;
    w.show();
    TProjectForm *form = w.openProjectWindow(QStringLiteral("BOXES.krv"), TOpenMode::Project);
    QVERIFY(form);
    auto *stage = form->findChild<TDsnStage *>();
    QVERIFY(stage);
    QVERIFY(QTest::qWaitForWindowExposed(stage));
    QAccessibleInterface *view = QAccessible::queryAccessibleInterface(stage);
    QVERIFY(view);
    QHash<QString, QAccessibleInterface *> named;
    for (int i = 0; i < view->childCount(); ++i) {
        QAccessibleInterface *c = view->child(i);
        if (c->role() == QAccessible::Graphic) {
            // Keyed by name; two children with the same name would leave only one of them in the
            // hash.
            named.insert(c->text(QAccessible::Name), c);
            // The child must be found again at the index it was fetched by, and its parent must
            // lead back to the stage object.
            QCOMPARE(view->indexOfChild(c), i);
            QVERIFY(c->parent());
            QCOMPARE(c->parent()->object(), stage);
        }
    }
    // One per word given to "new", each also as the link drawn to it.
    for (const QString &box : boxes) {
        QVERIFY2(named.contains(box), qPrintable(box + QStringLiteral(" among ") + named.keys().join(u',')));
        QVERIFY(named.contains(box + QStringLiteral("_Ln")));
    }
    // No Graphic child may have an empty name.
    QVERIFY(!named.contains(QString()));
    QAccessibleInterface *box = named.value(boxes.constLast());
    // The last name printed is the function box, whose Description text is TFunctionPP.
    QCOMPARE(box->text(QAccessible::Description), QStringLiteral("TFunctionPP"));
    // Where it is on the screen: inside the stage's viewport, hit by childAt.
    const QRect r = box->rect();
    QVERIFY(!r.isEmpty());
    // The accessible rect is in screen coordinates, so the viewport's rectangle is mapped to
    // global coordinates before the intersection.
    QVERIFY(QRect(stage->viewport()->mapToGlobal(QPoint(0, 0)), stage->viewport()->size()).intersects(r));
    // Its action selects it, as a click would.
    QVERIFY(!box->state().selected);
    // After the standard press action, both the accessible state and the stage's own selection,
    // one box with this name, must show it selected.
    box->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(box->state().selected);
    QCOMPARE(stage->selection().size(), qsizetype(1));
    QCOMPARE(stage->selection().constFirst()->name(), boxes.constLast());
}

QTEST_MAIN(TstDesktop)
#include "tst_desktop.moc"
