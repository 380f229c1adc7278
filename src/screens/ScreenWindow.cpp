/*
 * Designer window for one screen box of a project: a design stage that shows the page item with
 * its controls, an object inspector and an undo stack. Every edit, undo and redo signals through
 * the stage or stack into a zero-interval single-shot timer, which compares the layout's bytes
 * with the bytes last stored and sets the window's modified mark. storeInProject writes the layout
 * into the project's file; saving writes the code first, then stores, then saves the project.
 * Closing stores the layout, asks whether to write the code, and if the code is not written
 * records an undo step on the project's diagram. A layout that could not be read blocks storing
 * and code writing.
 */
#include "ScreenWindow.h"

#include "AnsiCodes.h"
#include "ColorText.h"
#include "DialogWidget.h"
#include "DsnInspector.h"
#include "HandEditDialog.h"
#include "KrvError.h"
#include "Messages.h"
#include "ObjectListDialog.h"
#include "PageCaption.h"
#include "DsnRegister.h"
#include "DsnStage.h"
#include "DsnSwitch.h"
#include "MainFrame.h"
#include "ProfileFile.h"
#include "ProjectModel.h"
#include "ProjectWindow.h"
#include "ScreenGeometry.h"
#include "ScreenLayout.h"
#include "ScreenPage.h"
#include "ScreenPageItem.h"
#include "ScreenMatch.h"
#include "ScreenPreview.h"
#include "ScreenSizeDialog.h"
#include "Settings.h"
#include "TerminalDock.h"
#include "TerminalScreen.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QFileInfo>
#include <QMessageBox>
#include <QKeyEvent>
#include <QTimer>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

TScreenWindow::TScreenWindow(TProjectForm *projectWindow, TMainFrame *mainFrame, const QString &boxName,
                             QWidget *parent)
    : QWidget(parent)
    , m_projectWindow(projectWindow)
    , m_mainFrame(mainFrame)
    , m_boxName(boxName)
    , m_stage(new TDsnStage(this))
    , m_switch(new TDsnSwitch(this))
    , m_undo(new QUndoStack(this))
{
    // Qt deletes the window once it closes, so the destructor runs right after closeEvent.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stage);
    m_stage->setObjectName(QStringLiteral("DsnStageP"));
    m_stage->setAccessibleName(QStringLiteral("Design surface"));
    // Filters sit on the stage and its viewport: key presses can reach either one, while mouse
    // moves come through the viewport.
    m_stage->installEventFilter(this);
    m_stage->viewport()->installEventFilter(this);
    if (m_mainFrame)
        m_stage->setPopupMenu(m_mainFrame->popupMenuRaport());

    m_inspector = new TDsnInspector(this);
    m_inspector->setObjectName(QStringLiteral("DsnInspector1"));
    m_inspector->setWindowTitle(QStringLiteral("Object Inspector"));
    m_inspector->setAccessibleName(QStringLiteral("Object Inspector"));
    m_inspector->setHeadings(QStringLiteral("Properties"), QStringLiteral("Values"));
    m_inspector->move(15, 50);
    m_inspector->resize(230, 400);

    m_stage->setSurfaceColor(QColor(96, 96, 96));
    // The item shows the window's own m_page. Making it the paste container puts pasted items on
    // the page.
    m_pageItem = new TScreenPageItem(&m_page);
    m_stage->addObject(m_pageItem);
    m_stage->setPasteContainer(m_pageItem);
    m_stage->setUndoStack(m_undo);
    TDsnKeeper keeper;
    // When the stage removes an item, its control is taken off the page and kept by the returned
    // closure, which puts it back at the same index. The shared_ptr lets the closure be copied as
    // std::function needs while one owner holds the control. An item with no control on the page
    // gives an empty closure, so there is nothing to restore.
    keeper.takeOut = [this](TDesignItem *item, bool) -> std::function<void()> {
        TScreenControl *control = m_controls.value(item);
        const int index = m_page.indexOf(control);
        if (index < 0)
            return {};
        auto held = std::make_shared<std::unique_ptr<TScreenControl>>(m_page.take(control));
        return [this, held, index] { m_page.insert(std::move(*held), index); };
    };
    keeper.settled = [this] { scheduleModifiedCheck(); };
    m_stage->setKeeper(keeper);
    // Undone and redone steps change the page as edits do.
    connect(m_undo, &QUndoStack::indexChanged, this, &TScreenWindow::scheduleModifiedCheck);
    // Every edit of the page goes through the stage: the mark follows it.
    m_modifiedCheck = new QTimer(this);
    // One shot with zero interval: the many signals of one edit start the timer again and again,
    // but the comparison runs once, after control returns to the event loop.
    m_modifiedCheck->setSingleShot(true);
    m_modifiedCheck->setInterval(0);
    connect(m_modifiedCheck, &QTimer::timeout, this, [this] {
        // Not on every move of a drag: its end checks again.
        if (!m_stage->dragging())
            updateModifiedMark();
    });
    connect(m_stage, &TDsnStage::objectChanged, this, &TScreenWindow::scheduleModifiedCheck);
    connect(m_stage, &TDsnStage::selectionChanged, this, &TScreenWindow::scheduleModifiedCheck);
    connect(m_stage, &TDsnStage::dragFinished, this, &TScreenWindow::scheduleModifiedCheck);
    connect(m_stage, &TDsnStage::selectQuery, this, &TScreenWindow::DsnStagePSelectQuery);
    connect(m_stage, &TDsnStage::deleteQuery, this, &TScreenWindow::DsnStagePDeleteQuery);
    // Sizes the page item and the stage surface to the page's starting columns and rows.
    setPageSize(m_page.columns, m_page.rows);
}

TScreenWindow::~TScreenWindow()
{
    // The items go while the page they show still exists.
    m_tearingDown = true;
    // Steps own the objects they took off the page.
    m_undo->clear();
    // Deleting the page item also deletes the graphics items parented to it (see keepOnPage).
    delete m_pageItem;
    m_switch->switchOff();
    // The QPointer gives null if the inspector is already gone, and deleting null does nothing.
    delete m_inspector.data();
}

QString TScreenWindow::projectPath() const
{
    return m_projectWindow ? m_projectWindow->projectPath() : QString();
}

bool TScreenWindow::boxExists() const
{
    return m_projectWindow && m_projectWindow->project().findBox(m_boxName);
}

void TScreenWindow::attachRegister(TDsnPalette *palette)
{
    // The register ties the stage, the palette and the inspector together; the switch turns it on
    // and off with design mode.
    m_register = new TDsnRegister(m_stage, palette, m_inspector, this);
    m_switch->addRegister(m_register);
}

void TScreenWindow::takeBoxCaption()
{
    // A box's caption is its name: the project file keeps no other.
    if (boxExists())
        setWindowTitle(m_boxName + QStringLiteral("[*]"));
}

QByteArray TScreenWindow::layoutBytes() const
{
    // Stores into an empty in-memory file, so the bytes hold this layout alone; equal bytes mean
    // an unchanged layout.
    TProfileFile file{QString(), QByteArray()};
    try {
        storeLayout(file);
    } catch (const TKrvError &) {
        // Cannot be stored: it differs from anything stored.
        return QByteArrayLiteral("\x01");
    }
    return file.toBytes();
}

bool TScreenWindow::layoutModified() const
{
    // A layout that could not be read never counts as modified.
    return !layoutUnreadable() && layoutBytes() != m_storedLayout;
}

void TScreenWindow::scheduleModifiedCheck()
{
    // The null check covers keeper or stage calls that come before the timer is made in the
    // constructor.
    if (!m_tearingDown && m_modifiedCheck)
        m_modifiedCheck->start();
}

void TScreenWindow::updateModifiedMark()
{
    const bool modified = layoutModified();
    // Returns early when the mark already matches, so the parent and the project window are only
    // told of real changes.
    if (modified == isWindowModified())
        return;
    setWindowModified(modified);
    // The parent widget, when there is one, gets the same mark as this window.
    if (auto *sub = qobject_cast<QWidget *>(parentWidget()))
        sub->setWindowModified(modified);
    if (m_projectWindow)
        m_projectWindow->updateModifiedMark();
}

bool TScreenWindow::storeInProject()
{
    // What was read is not the whole layout: storing it would lose the rest.
    if (!m_projectWindow || layoutUnreadable() || !boxExists())
        return false;
    const QByteArray now = layoutBytes();
    TProject &project = m_projectWindow->project();
    try {
        // Writes only when the bytes differ from those last stored, or when the project lists this
        // box as a deleted screen; after writing, that listing is dropped. A throw skips the rest,
        // so m_storedLayout and the clean state stay as they were and the window stays modified.
        if (now != m_storedLayout || project.screenDeleted(m_boxName)) {
            storeLayout(project.storedFile());
            project.forgetDeletedScreen(m_boxName);
            m_projectWindow->setModified();
        }
    } catch (const TKrvError &e) {
        Messages::show(this, e.message());
        return false;
    }
    // The new baseline, together with a clean undo stack, clears the mark.
    m_storedLayout = now;
    m_undo->setClean();
    updateModifiedMark();
    return true;
}

void TScreenWindow::saveScreen()
{
    // Cancelled over hand-edited code: nothing is saved.
    if (!writeScreenCode())
        return;
    // Order matters: the layout goes into the project's file before the project is saved.
    storeInProject();
    if (m_projectWindow)
        m_projectWindow->saveProject();
    updateModifiedMark();
}

void TScreenWindow::closingSteps()
{
    if (layoutUnreadable())
        return;
    // The bytes from before this close are kept, so a close without code can be recorded as an
    // undoable change.
    const QByteArray before = m_storedLayout;
    storeInProject();
    const auto answer = QMessageBox::question(this, WriteChangesCaption, WriteChangesQuestion,
                                              QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok);
    bool written = false;
    if (answer == QMessageBox::Ok) {
        try {
            written = writeScreenCode();
        } catch (...) {
            Messages::show(this, CannotWriteSource);
        }
    }
    // Cancel, a refusal or a failure all end here.
    if (!written)
        noteCodeNotWritten(before);
    if (m_projectWindow)
        m_projectWindow->refreshCodeState(m_boxName);
}

namespace {

// Every value of the layout text into the project's file: the box's sections
// as that layout had them.
void putLayout(TProfileFile &to, const QByteArray &layout)
{
    // Parses the layout text as a profile and copies each key's raw value across; keys already in
    // the project's file that the layout lacks are left in place.
    const TProfileFile from{QString(), layout};
    for (const QString &section : from.sections()) {
        for (const QString &key : from.keys(section))
            to.writeBytes(section, key, from.readRawBytes(section, key));
    }
}

} // namespace

void TScreenWindow::noteCodeNotWritten(const QByteArray &before)
{
    const QByteArray after = m_storedLayout;
    // Nothing is recorded when storing changed nothing or the project has no diagram to hold the
    // step.
    if (!m_projectWindow || before == after || !m_projectWindow->diagram())
        return;
    const QPointer<TProjectForm> form(m_projectWindow);
    const QString box = m_boxName;
    // Captures a QPointer and the box name by value, since the step may outlive this window; when
    // the project window or the box is gone, the step does nothing.
    auto put = [form, box](const QByteArray &layout) {
        if (!form || !form->project().findBox(box))
            return;
        try {
            putLayout(form->project().storedFile(), layout);
        } catch (const TKrvError &e) {
            Messages::show(form, e.message());
            return;
        }
        form->setModified();
        form->refreshCodeState(box);
    };
    // The step's first function puts back the layout from before the close, its second the stored
    // one.
    DesignCommands::done(
        m_projectWindow->diagram()->undoStack(),
        QStringLiteral("Design of %1 without its code").arg(box), [put, before] { put(before); },
        [put, after] { put(after); });
}

void TScreenWindow::showObjectList(const QList<TListedObject> &objects)
{
    TObjListForm form(this);
    QList<TObjListForm::Row> rows;
    // The name stays in the row: two objects may show the same text.
    for (const TListedObject &o : objects)
        rows << TObjListForm::Row(QStringLiteral("%1 \"%2\" (%3)").arg(o.kind, o.text, o.object->name()), o.object);
    form.setRows(rows);
    if (form.exec() != QDialog::Accepted)
        return;
    // The chosen item is selected only while it is still one of the stage's objects.
    if (TDesignItem *chosen = form.chosen(); chosen && m_stage->objects().contains(chosen))
        m_stage->selectOne(chosen);
}

QList<TDsnSwatch> TScreenWindow::terminalSwatches()
{
    static const QStringList names = {QStringLiteral("Black"), QStringLiteral("Red"),     QStringLiteral("Green"),
                                      QStringLiteral("Yellow"), QStringLiteral("Blue"),   QStringLiteral("Magenta"),
                                      QStringLiteral("Cyan"),   QStringLiteral("White")};
    const QList<TColor> coded = TAnsiCodes::tableColors();
    QList<TDsnSwatch> out;
    // Names and table colours are paired by index, up to the shorter of the two lists.
    for (int i = 0; i < coded.size() && i < names.size(); ++i)
        out.append({names[i], int(coded[i]), QColor::fromRgb(ColorText::ColorToRgb(coded[i]))});
    // Any value without a code prints in the terminal's own colours.
    out.append({QStringLiteral("default"), int(Colors::clDefault), QColor()});
    return out;
}

QList<TDsnPropertyRow> TScreenWindow::terminalRows(QList<TDsnPropertyRow> rows)
{
    const QList<TDsnPropertyRow> cells = {
        {QStringLiteral("Row"), QStringLiteral("Row")},
        {QStringLiteral("Column"), QStringLiteral("Column")},
        {QStringLiteral("WidthCells"), QStringLiteral("Width (cells)")},
        {QStringLiteral("HeightRows"), QStringLiteral("Height (rows)")},
    };
    QList<TDsnPropertyRow> out;
    // The four cell rows go in just before the Top row; without a Top row they are not added.
    // Color and FontColor rows get the terminal swatches in place of a colour button.
    for (TDsnPropertyRow &row : rows) {
        if (row.property == QLatin1String("Top"))
            out << cells;
        if (row.property == QLatin1String("Color") || row.property == QLatin1String("FontColor")) {
            row.button = false;
            row.swatches = terminalSwatches();
        }
        out << row;
    }
    return out;
}

void TScreenWindow::setPageSize(int columns, int rows)
{
    m_page.columns = columns;
    m_page.rows = rows;
    m_pageItem->updateSize();
    // The surface in pixels is columns × ColumnWidth by rows × RowHeight, the same size updateSize
    // gives the page item.
    m_stage->setSurfaceSize(QSize(columns * ScreenGeometry::ColumnWidth, rows * ScreenGeometry::RowHeight));
    m_stage->updateSceneRect();
    m_stage->viewport()->update();
}

void TScreenWindow::editScreenSize()
{
    TScreenSizeDialog dialog(this);
    dialog.setSize(m_page.columns, m_page.rows);
    int columns = 0, rows = 0;
    // The size is read again after OK, and nothing happens when the dialog is cancelled.
    if (dialog.exec() != QDialog::Accepted || !dialog.size(&columns, &rows))
        return;
    const QSize before(m_page.columns, m_page.rows);
    // An unchanged size records no undo step.
    if (before == QSize(columns, rows))
        return;
    // The new size is applied before the step is recorded; the step's functions only undo and redo
    // it.
    setPageSize(columns, rows);
    DesignCommands::done(
        m_undo, QStringLiteral("Screen Size %1 x %2").arg(columns).arg(rows),
        [this, before] { setPageSize(before.width(), before.height()); },
        [this, columns, rows] { setPageSize(columns, rows); });
}

bool TScreenWindow::previewScreen()
{
    // Returns false, with no message, when there is no main frame, no project window or no box.
    if (!m_mainFrame || !m_projectWindow || !boxExists())
        return false;
    TTerminalDock *dock = m_mainFrame->terminalDock();
    try {
        const QString folder = dock->newPreviewFolder();
        if (folder.isEmpty())
            throw TKrvError(QStringLiteral("ERROR: cannot make a temporary folder"));
        const ScreenPreview::TPlan plan =
            ScreenPreview::prepare(m_projectWindow->project(), m_boxName, m_page, previewWidget(),
                                   Settings::program().keys, Settings::readShellProgram(), folder);
        TTerminalDock::TComparer compare;
        // The designer may be closed before the program ends.
        const QPointer<TScreenWindow> self(this);
        // A text screen is compared cell by cell with its page; other kinds go through
        // designDifferences, compared at the FirstQuiet point.
        if (screenKind() == TKind::TextScreen) {
            compare = [self](const TTerminalScreen &screen) {
                return self ? ScreenMatch::compare(self->m_page, TAnsiCodes::load(), screen)
                            : QList<ScreenMatch::TDifference>();
            };
            return dock->runPreview(plan, m_page.columns, m_page.rows, compare);
        }
        compare = [self](const TTerminalScreen &screen) {
            return self ? self->designDifferences(screen) : QList<ScreenMatch::TDifference>();
        };
        return dock->runPreview(plan, m_page.columns, m_page.rows, compare, TTerminalDock::TCompareAt::FirstQuiet);
    } catch (const TKrvError &e) {
        Messages::show(this, e.message());
    }
    return false;
}

bool TScreenWindow::writeSource(TSourceWriter write)
{
    // Returns false only without a project window or when the hand-edit chooser is cancelled. A
    // refusal returns true, so the rest of a save still runs.
    if (!m_projectWindow)
        return false;
    // Refused, not cancelled: the rest of a save goes on.
    if (layoutUnreadable()) {
        Messages::show(this, m_unreadable + QLatin1Char('\n') + NotWritten);
        return true;
    }
    // Names stand in the code as they are: the box title heads a text
    // screen's function, a widget's names its function and variables.
    QStringList refusals = PageCaption::Problems(m_projectWindow->project(), m_boxName);
    for (const TLinDialog *w : m_page.widgets()) {
        const QString problem = w->nameProblem();
        if (!problem.isEmpty())
            refusals << QStringLiteral("Widget %1 of box %2: %3").arg(w->Name, m_boxName, problem);
    }
    if (!refusals.isEmpty()) {
        Messages::show(this, refusals.join(QLatin1Char('\n')) + QLatin1Char('\n') + NotWritten);
        return true;
    }
    // Code written again as it was is no change to save.
    auto pageLines = [this] {
        const TProjectPage *page = m_projectWindow->project().findPage(m_boxName + ProjectNames::PageSuffix);
        return page && page->editor ? page->editor->lines() : QStringList();
    };
    const QStringList before = pageLines();
    ScriptAssembly::TSourceUpdate update;
    update.choose = THandEditDialog::chooser(this, m_boxName);
    const QStringList messages =
        write(m_projectWindow->project(), m_boxName, m_page, Settings::program().keys, &update);
    // An empty page before writing counts as a change too, so the first code written for a box
    // always marks the project.
    if (pageLines() != before || before.isEmpty())
        m_projectWindow->setModified();
    for (const QString &m : messages)
        Messages::show(this, m);
    m_projectWindow->refreshCodeState(m_boxName);
    // Cancelling the hand-edit choice is reported through update.cancelled.
    return !update.cancelled;
}

void TScreenWindow::loadPage(const std::function<QString(const TProfileFile &projectFile, bool defaults)> &read)
{
    // A deleted box's sections are not this box's, even under its name.
    if (!m_projectWindow || m_projectWindow->project().screenDeleted(m_boxName)) {
        // A deleted box reads nothing: the bytes of the page as it stands become the baseline.
        m_storedLayout = layoutBytes();
        return;
    }
    const TProfileFile &file = m_projectWindow->project().storedFile();
    if (m_mainFrame)
        m_mainFrame->beginProgress(0);
    // read gives back a problem text; the size check only runs after a read that raised no
    // problem.
    m_unreadable = read(file, false);
    if (!layoutUnreadable())
        m_unreadable = ScreenLayout::SizeProblem(file.fileName(), m_boxName, m_page);
    if (m_mainFrame)
        m_mainFrame->endProgress();
    // Taken right after reading, so a freshly loaded page does not show as modified.
    m_storedLayout = layoutBytes();
    if (!layoutUnreadable())
        return;
    // A damaged layout was read not at all; the user may take defaults for what is missing.
    const bool damaged = !ScreenLayout::DamageOf(file, m_boxName).isEmpty();
    // Shown once the window stands, not in the middle of opening it.
    QTimer::singleShot(0, this, [this, read, damaged] {
        const QString text = m_unreadable + QLatin1Char('\n') + NotWritten;
        if (!damaged) {
            Messages::show(this, text);
            return;
        }
        if (QMessageBox::question(this, windowTitle(), text + QLatin1Char('\n') + OpenWithDefaults,
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            != QMessageBox::Yes)
            return;
        // Checked again, since the question ran its own event loop.
        if (!m_projectWindow)
            return;
        const TProfileFile &again = m_projectWindow->project().storedFile();
        m_unreadable = read(again, true);
        if (!layoutUnreadable())
            m_unreadable = ScreenLayout::SizeProblem(again.fileName(), m_boxName, m_page);
        if (layoutUnreadable())
            Messages::show(this, m_unreadable + QLatin1Char('\n') + NotWritten);
    });
}

void TScreenWindow::DsnStagePSelectQuery(TDesignItem *object, TDsnSelectAnswer *answer)
{
    // A rubber band may start on the page.
    answer->selectable = object && object != m_pageItem;
}

void TScreenWindow::DsnStagePDeleteQuery(TDesignItem *object, bool *allow)
{
    *allow = object && object != m_pageItem;
}

void TScreenWindow::keepOnPage(TDesignItem *item, TScreenControl *control)
{
    // Items on the page move and size in whole cells.
    item->setCellSize(QSize(ScreenGeometry::ColumnWidth, ScreenGeometry::RowHeight));
    // An item with another parent is moved under the page at the same scene place, with negative
    // page coordinates set to zero: an item left of the page starts at column 0.
    if (item->designParent() != m_pageItem) {
        const QPointF at = m_pageItem->mapFromScene(item->scenePos());
        item->setParentItem(m_pageItem);
        QRect g = item->geometry();
        g.moveTopLeft(QPoint(qMax(0, int(at.x())), qMax(0, int(at.y()))));
        item->setGeometry(g);
    }
    m_controls.insert(item, control);
    // Removes the entry when the item goes, so the map never holds a deleted item.
    connect(item, &QObject::destroyed, this, [this, item] { m_controls.remove(item); });
}

void TScreenWindow::noteEdited(TDesignItem *item, const TDesignItem::PropertyList &before, const QString &verb)
{
    // Records one undo step from the properties before the edit to those the item now stores,
    // named by the verb and the item's name.
    DesignCommands::propertiesChanged(m_undo, m_stage, item->name(), before, item->storedProperties(),
                                      verb + QLatin1Char(' ') + item->name());
    scheduleModifiedCheck();
}

void TScreenWindow::cutSelection()
{
    m_stage->cutSelection();
}

void TScreenWindow::copySelection()
{
    m_stage->copySelection();
}

void TScreenWindow::pasteSelection()
{
    m_stage->pasteSelection();
}

void TScreenWindow::deleteSelection()
{
    m_stage->deleteSelection();
}

void TScreenWindow::setDesignMode(bool on)
{
    if (on)
        m_switch->switchOn();
    else
        m_switch->switchOff();
}

void TScreenWindow::windowActivated()
{
    if (m_mainFrame)
        m_mainFrame->setPaletteEnabled(TMainFrame::TPalette::Project, false);
    takeBoxCaption();
    if (m_switch->isOn() && m_inspector)
        m_inspector->showAlone();
}

void TScreenWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Off and then on, so showing the window again always runs the switch's on steps afresh.
    setDesignMode(false);
    setDesignMode(true);
    if (m_mainFrame)
        m_mainFrame->setPaletteEnabled(TMainFrame::TPalette::Project, false);
}

void TScreenWindow::closeEvent(QCloseEvent *event)
{
    // The flag keeps a second close event from running the closing steps again.
    if (!m_closed) {
        m_closed = true;
        setDesignMode(false);
        // A deleted box's designer goes without writing.
        if (boxExists())
            closingSteps();
        if (m_inspector)
            m_inspector->hide();
    }
    // The event is always accepted: closing is never refused.
    event->accept();
}

bool TScreenWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Mouse moves update the cell in the status bar; key presses are taken only in design mode,
    // and a handled key is not passed on to the stage.
    if (event->type() == QEvent::MouseMove && watched == m_stage->viewport())
        showCellAt(static_cast<QMouseEvent *>(event)->position().toPoint());
    if (event->type() == QEvent::KeyPress && (watched == m_stage || watched == m_stage->viewport())
        && m_stage->designMode() && stageKey(static_cast<QKeyEvent *>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}

bool TScreenWindow::stageKey(QKeyEvent *event)
{
    // A grid width of 1 or less means no grid, and a fixed step is used instead.
    const QSize step = m_stage->grid().width() > 1 ? m_stage->grid() : QSize(10, 18);
    // With Shift the arrow keys size the selection instead of moving it.
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_Delete:
        if (event->modifiers() & Qt::ControlModifier)
            return false; // the menu's Ctrl+Del
        deleteSelection();
        return true;
    case Qt::Key_Left:
        moveSelection(-step.width(), 0, shift, event->isAutoRepeat());
        return true;
    case Qt::Key_Right:
        moveSelection(step.width(), 0, shift, event->isAutoRepeat());
        return true;
    case Qt::Key_Up:
        moveSelection(0, -step.height(), shift, event->isAutoRepeat());
        return true;
    case Qt::Key_Down:
        moveSelection(0, step.height(), shift, event->isAutoRepeat());
        return true;
    case Qt::Key_Escape:
        if (m_mainFrame)
            m_mainFrame->releasePalette();
        return true;
    case Qt::Key_Tab:
        selectNext(false);
        return true;
    case Qt::Key_Backtab:
        selectNext(true);
        return true;
    default:
        return false;
    }
}

void TScreenWindow::moveSelection(int dx, int dy, bool size, bool repeating)
{
    QList<TDsnGeometryChange> changes;
    for (TDesignItem *item : m_stage->selection()) {
        // An item must allow the kind of change and then pass the stage's moveQuery, whose
        // handlers may refuse it.
        bool allow = size ? item->canSize() : item->canMove();
        if (allow)
            Q_EMIT m_stage->moveQuery(item, &allow);
        if (!allow)
            continue;
        QRect g = item->geometry();
        if (size)
            g.setSize(QSize(qMax(1, g.width() + dx), qMax(1, g.height() + dy)));
        else
            g.translate(qMax(-g.left(), dx), qMax(-g.top(), dy));
        const QRect before = item->geometry();
        item->setGeometry(g);
        changes.append({item->name(), before, item->geometry()});
    }
    // All changed items make one undo step; the auto-repeat flag is passed along with them.
    DesignCommands::geometryChanged(m_undo, m_stage, changes,
                                    size ? DesignCommands::TGeometryKind::SizeNudge : DesignCommands::TGeometryKind::Nudge,
                                    repeating);
}

void TScreenWindow::showCellAt(const QPoint &viewPos)
{
    if (!m_mainFrame)
        return;
    const QPointF at = m_pageItem->mapFromScene(m_stage->mapToScene(viewPos));
    // floor rather than truncation: a point at x -3 gives column -1 and is skipped, where
    // truncation would give column 0.
    const QPoint cell(int(std::floor(at.x() / ScreenGeometry::ColumnWidth)),
                      int(std::floor(at.y() / ScreenGeometry::RowHeight)));
    // The status bar is written only when the cell changes and lies on the page.
    if (cell == m_cellShown || cell.x() < 0 || cell.y() < 0 || cell.x() >= m_page.columns || cell.y() >= m_page.rows)
        return;
    m_cellShown = cell;
    m_mainFrame->showStatusMessage(QStringLiteral("Row %1, Column %2").arg(cell.y()).arg(cell.x()));
}

void TScreenWindow::selectNext(bool backwards)
{
    QList<TDesignItem *> candidates;
    for (TDesignItem *item : m_stage->objects()) {
        TDsnSelectAnswer answer;
        // The same query the stage uses, so the page item never becomes a candidate.
        Q_EMIT m_stage->selectQuery(item, &answer);
        if (answer.selectable)
            candidates << item;
    }
    if (candidates.isEmpty())
        return;
    // Reading order: by row, then by column, as the terminal shows them.
    const auto cellOf = [](const TDesignItem *item) {
        const QRect g = item->sceneGeometry();
        return std::pair(ScreenGeometry::rows(g.top()), ScreenGeometry::column(g.left()));
    };
    // Stable sort: items in the same cell keep the stage's order.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](const TDesignItem *a, const TDesignItem *b) { return cellOf(a) < cellOf(b); });
    const TDesignItem *current = m_stage->selection().value(0);
    const int at = candidates.indexOf(const_cast<TDesignItem *>(current));
    const int n = int(candidates.size());
    // Wraps at both ends: with 4 candidates, backwards from index 0 gives (0+3)%4 = 3, and
    // forwards from 3 gives 0. With no current selection, forwards takes the first candidate and
    // backwards the last.
    const int next = at < 0 ? (backwards ? n - 1 : 0) : (at + (backwards ? n - 1 : 1)) % n;
    m_stage->selectOne(candidates[next]);
}
