/*
 * Ties the diagram stage of one project window to its project model, keeping one TBoxItem per box,
 * found by name in m_boxes or by model in m_boxByModel, and one TLinkItem per link in m_links.
 * Stage signals for creating, pasting, selecting, deleting, moving and double-clicking reach the
 * handlers below, which change the project through ProjectEdit and then resync pages, links and
 * the explorer through the host. Deletions run through the stage's keeper: takeOut pulls a box out
 * of the project and returns the step that puts it back, and settled runs after. Links are painted
 * as one background layer, except those of a box being dragged.
 */
#include "DiagramEditor.h"

#include "DesignCommands.h"
#include "DiagramHost.h"
#include "DiagramPalette.h"
#include "DsnInspector.h"
#include "DsnRegister.h"
#include "DsnSwitch.h"
#include "KrvError.h"
#include "LinkGeometry.h"
#include "BoxItem.h"
#include "LinkItem.h"
#include "ObjectListDialog.h"
#include "ProjectEdit.h"
#include "Settings.h"

#include <QKeyEvent>
#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QSet>
#include <QUndoStack>

namespace {

// Colours as the inspector takes them: 0x00BBGGRR.
TColor toTColor(const QColor &c)
{
    // For example, QColor(255, 128, 0) gives 0x000080FF: red lands in the low byte and blue in the
    // third.
    return TColor((c.blue() << 16) | (c.green() << 8) | c.red());
}

} // namespace

TDiagramEditor::TDiagramEditor(std::unique_ptr<TDiagramHost> host, QObject *parent)
    : QObject(parent)
    , m_host(std::move(host))
    , m_palette(std::make_unique<TDiagramPalette>(m_host.get()))
    , m_stage(new TDsnStage)
    , m_switch(new TDsnSwitch(this))
    , m_undo(new QUndoStack(this))
{
    m_stage->setObjectName(QStringLiteral("DsnStageP"));
    m_stage->setSurfaceSize(QSize(1300, 1300));
    m_stage->setSurfaceColor(QColor::fromRgb(ColorText::ColorToRgb(Colors::clBtnFace)));
    // Names of new boxes must be free among every component of the window.
    m_stage->setNameCheck([this](const QString &name) { return m_host->project().nameTaken(name); });
    m_stage->setPopupMenu(m_host->popupMenu());
    // Thousands of links fan out from the main box: they are painted as one
    // cached layer, and only the links of a dragged box paint themselves.
    m_stage->setBackgroundLayer([this](QPainter *p, const QRectF &r) { paintLinks(p, r); });
    // The end of a drag turns the live links back into layered ones.
    connect(m_stage, &TDsnStage::dragFinished, this, &TDiagramEditor::dragFinished);
    m_stage->setUndoStack(m_undo);
    // takeOut runs for each item leaving the stage and returns how to restore it; settled runs
    // once the stage is done.
    m_stage->setKeeper(TDsnKeeper{[this](TDesignItem *item, bool added) { return takeOut(item, added); },
                                  [this] { settled(); }});
    connect(m_undo, &QUndoStack::indexChanged, this, [this] {
        // Any move along the undo stack away from the saved state marks the window modified.
        if (!m_undo->isClean())
            m_host->setModified();
    });
    connect(m_undo, &QUndoStack::cleanChanged, this, [this](bool clean) {
        // Undoing or redoing back to the saved state clears the modified mark again.
        if (clean)
            m_host->diagramUnmodified();
    });

    // The Delete key deletes the selection, as in the screen designers
    // (Ctrl+Del stays the menu's).
    m_stage->installEventFilter(this);
    // The viewport gets the filter too, as key presses may reach whichever of the two has focus.
    m_stage->viewport()->installEventFilter(this);

    setUpInspector();
    // setUpInspector must run first, as the register takes the inspector made there.
    m_register = new TDsnRegister(m_stage, m_palette.get(), m_inspector, this);
    m_switch->addRegister(m_register);

    connect(m_stage, &TDsnStage::controlCreated, this, &TDiagramEditor::DsnStagePControlCreate);
    connect(m_stage, &TDsnStage::controlPasted, this, &TDiagramEditor::DsnStagePControlCreate);
    connect(m_stage, &TDsnStage::selectQuery, this, &TDiagramEditor::DsnStagePSelectQuery);
    connect(m_stage, &TDsnStage::deleteQuery, this, &TDiagramEditor::DsnStagePDeleteQuery);
    connect(m_stage, &TDsnStage::moveQuery, this, &TDiagramEditor::DsnStagePMoveQuery);
    connect(m_stage, &TDsnStage::coverDblClick, this, &TDiagramEditor::DsnStagePCoverDblClick);
    connect(m_stage, &TDsnStage::surfaceClick, this, &TDiagramEditor::DsnStagePClick);
    connect(m_inspector, &TDsnInspector::buttonClicked, this, &TDiagramEditor::DsnInspector1BtnClick);

    // The project asks here for a box's list metrics; a box with a view item answers with its real
    // ones, others with defaults. The lambda holds this, so the destructor clears it.
    m_host->project().setMetricsProvider([this](const TMTableBox &box) {
        const TBoxItem *item = m_boxByModel.value(&box);
        return item ? item->listMetrics() : LinkGeometry::defaultMetrics(box);
    });
    reload();
}

TDiagramEditor::~TDiagramEditor()
{
    // Steps own the boxes they took out.
    disconnect(m_undo, nullptr, this, nullptr);
    // Disconnected first, so nothing the stack emits while it is destroyed reaches the host.
    delete m_undo;
    m_undo = nullptr;
    // Both callbacks hold this, so they are cleared before the items they read go.
    m_stage->setBackgroundLayer({});
    m_host->project().setMetricsProvider({});
    m_switch->switchOff();
    clearItems();
    delete m_inspector.data();
    // The stage is normally owned by the page it is shown on.
    if (!m_stage->parent())
        delete m_stage;
}

void TDiagramEditor::setUpInspector()
{
    // Made with the host window as parent and deleted by the destructor, so it goes with the
    // editor.
    m_inspector = new TDsnInspector(m_host->window());
    m_inspector->setObjectName(QStringLiteral("DsnInspector1"));
    m_inspector->setWindowTitle(InspectorCaption);
    m_inspector->setProperties({
        {QStringLiteral("Caption"), QStringLiteral("Function Name"), false},
        {QStringLiteral("Color"), QStringLiteral("Color"), true},
        {QStringLiteral("Top"), QStringLiteral("Top"), false},
        {QStringLiteral("Left"), QStringLiteral("Left"), false},
        {QStringLiteral("Width"), QStringLiteral("Width"), false},
        {QStringLiteral("Height"), QStringLiteral("Height"), false},
        {QStringLiteral("Font"), QStringLiteral("Font"), true},
        {QStringLiteral("Title"), QStringLiteral("Title"), false},
        {QStringLiteral("Items"), QStringLiteral("Items"), true},
        {QStringLiteral("TitleColor"), QStringLiteral("TitleColor"), true},
        {QStringLiteral("TitleFont"), QStringLiteral("TitleFont"), true},
        {QStringLiteral("FirstTableIndex"), QStringLiteral("FirstTableIndex"), false},
        {QStringLiteral("SecondTableIndex"), QStringLiteral("SecondTableIndex"), false},
        {QStringLiteral("Text"), QStringLiteral("Text"), true},
    });
    m_inspector->move(15, 50);
    m_inspector->resize(230, 400);
}

QWidget *TDiagramEditor::widget()
{
    return m_stage;
}

TLinkItem *TDiagramEditor::linkItem(const QString &name) const
{
    const TMTableLink *model = m_host->project().findLink(name);
    // Null when either the project has no link of that name or no item was made for it.
    return model ? m_links.value(model) : nullptr;
}

void TDiagramEditor::clearItems()
{
    m_stage->clearSelection();
    // Links first: they hold on to their boxes.
    for (TLinkItem *link : std::as_const(m_links))
        removeLinkItem(link);
    for (TBoxItem *box : std::as_const(m_boxes))
        m_stage->removeObject(box);
    // removeLinkItem does not touch the maps, so they are emptied here after both loops.
    m_links.clear();
    m_boxes.clear();
    m_boxByModel.clear();
    m_selected = nullptr;
}

void TDiagramEditor::refreshBox(const QString &name)
{
    // An unknown name does nothing.
    if (TBoxItem *item = boxItem(name))
        item->codeNotesChanged();
}

void TDiagramEditor::reload()
{
    // Steps of another project, or of this one before it was read again.
    m_undo->clear();
    clearItems();
    TProject &project = m_host->project();
    // Boxes come before links because connectLinkEnds looks the link ends up in m_boxes.
    for (const auto &box : project.boxes())
        addBoxItem(box.get());
    for (const auto &link : project.links())
        addLinkItem(link.get());
    m_stage->updateSceneRect();
}

TBoxItem *TDiagramEditor::addBoxItem(TMTableBox *model)
{
    auto *item = new TBoxItem(&m_host->project(), model);
    m_stage->addObject(item);
    // Both maps must be kept in step: one is searched by name, the other by model pointer.
    m_boxes.insert(model->name, item);
    m_boxByModel.insert(model, item);
    watch(item);
    return item;
}

void TDiagramEditor::watch(TBoxItem *item)
{
    // Moves and sizes made by the box's own mouse handling bypass the undo stack, so they mark the
    // window modified directly.
    connect(item, &TBoxItem::moved, this, [this] { m_host->setModified(); });
    connect(item, &TBoxItem::resized, this, [this] { m_host->setModified(); });
    connect(item, &TBoxItem::titleRefused, this, &TDiagramEditor::showMessage);
}

void TDiagramEditor::markClean()
{
    // Makes the current undo position the saved state, which the cleanChanged handler reports to
    // the host.
    m_undo->setClean();
}

bool TDiagramEditor::sourceBeforeCreation(const QString &box, const QStringList &now, QStringList *before) const
{
    const auto found = m_createdText.constFind(box);
    if (found == m_createdText.cend())
        return false;
    const ProjectEdit::TLinesRemoved &inserted = found->inserted;
    if (now.mid(inserted.at, inserted.lines.size()) != inserted.lines)
        return false;
    *before = now.mid(0, inserted.at) + found->replaced + now.mid(inserted.at + inserted.lines.size());
    return true;
}

std::function<void()> TDiagramEditor::takeOut(TDesignItem *item, bool added)
{
    auto *box = qobject_cast<TBoxItem *>(item);
    // An empty function is returned for anything other than a bound box, and when the project
    // refuses the removal.
    if (!box || !box->isBound())
        return {};
    const QString name = box->name();
    TProject &project = m_host->project();
    auto removal = std::make_shared<ProjectEdit::TBoxRemoval>();
    // The text is only needed when the removal undoes the box's making.
    const QStringList now = added ? project.source().lines() : QStringList();
    QStringList before;
    // Worked out before TakeBox, which changes the source.
    const bool whole = added && sourceBeforeCreation(name, now, &before);
    try {
        *removal = ProjectEdit::TakeBox(project, name);
    } catch (const TKrvError &e) {
        showMessage(e.message());
        return {};
    }
    // A box never designed that goes with the undoing of its making was
    // never deleted either.
    if (added)
        project.setDeletedScreens(removal->deletedScreens);
    if (whole) {
        // Deleting leaves the comment lines of a function behind; undoing
        // its making leaves the source as it was before.
        TLineBuffer &source = project.source();
        // Only the lines differing from the text before creation are replaced, so lines that
        // already match stay where they are.
        const ProjectEdit::TLinesRemoved left = ProjectEdit::LinesRemoved(source.lines(), before);
        if (!left.lines.isEmpty())
            source.removeLines(left.at, left.at + int(left.lines.size()) - 1);
        source.insertLines(left.at, before.mid(left.at, left.keptCount));
        // The change from the text before the take to the text before creation is kept with the
        // removal.
        removal->source = ProjectEdit::LinesRemoved(now, before);
    }
    // The maps forget the box, but the item itself stays alive with the step that may bring it
    // back.
    m_boxes.remove(name);
    m_boxByModel.remove(box->model());
    if (m_selected == box)
        m_selected = nullptr;
    return [this, box, removal, name] {
        ::TMTableBox *model = removal->box.get();
        // The model pointer is read before PutBack, so the map gets the same model object the
        // project now holds.
        ProjectEdit::PutBack(m_host->project(), *removal);
        m_boxes.insert(name, box);
        m_boxByModel.insert(model, box);
    };
}

void TDiagramEditor::settled()
{
    // Runs once after all takes and puts back of a deletion or its undo, so pages, links and
    // explorer are resynced once.
    m_host->syncPages();
    syncLinks();
    // The selected item may have just left the stage.
    if (m_selected && !m_stage->objects().contains(m_selected.data()))
        m_selected = nullptr;
    m_host->setModified();
    m_host->refreshExplorer();
}

TLinkItem *TDiagramEditor::addLinkItem(TMTableLink *model)
{
    auto *item = new TLinkItem(&m_host->project(), model);
    m_stage->addObject(item);
    m_links.insert(model, item);
    connectLinkEnds(item);
    // Layered links are drawn by paintLinks in the stage background instead of painting
    // themselves.
    item->setLayered(true);
    return item;
}

void TDiagramEditor::removeLinkItem(TLinkItem *link)
{
    // What the layer showed of it goes too. Its model link may be gone.
    if (link->isLayered() && !link->isLive())
        m_stage->invalidateBackground(link->shownPaintRect());
    m_stage->removeObject(link);
}

void TDiagramEditor::paintLinks(QPainter *painter, const QRectF &sceneRect) const
{
    for (const auto &model : m_host->project().links()) {
        // Walks the project's links in project order and skips those with no item, those not
        // layered, those live during a drag, and those outside the area.
        const TLinkItem *link = m_links.value(model.get());
        if (!link || !link->isLayered() || link->isLive() || !link->touches(sceneRect))
            continue;
        const QPointF origin = link->pos();
        // Links paint in their own coordinates, so the painter is moved to the link's position and
        // back.
        painter->translate(origin);
        link->paintLink(painter);
        painter->translate(-origin);
    }
}

void TDiagramEditor::dragFinished()
{
    // Guarded pointers, since a link may be deleted while the drag runs.
    for (const QPointer<TLinkItem> &link : std::as_const(m_liveLinks)) {
        if (link)
            link->setLive(false);
    }
    m_liveLinks.clear();
}

void TDiagramEditor::connectLinkEnds(TLinkItem *link)
{
    TMTableLink *model = link->model();
    // An empty end name gives no box; an unknown name gives null too, through value().
    link->setFirstTableBox(model->firstBox.isEmpty() ? nullptr : m_boxes.value(model->firstBox));
    link->setSecondTableBox(model->secondBox.isEmpty() ? nullptr : m_boxes.value(model->secondBox));
}

void TDiagramEditor::syncLinks()
{
    TProject &project = m_host->project();
    QSet<const TMTableLink *> alive;
    for (const auto &link : project.links())
        alive.insert(link.get());
    // First pass: items of links the project no longer has are removed, with erase returning the
    // next position.
    for (auto it = m_links.begin(); it != m_links.end();) {
        if (!alive.contains(it.key())) {
            if (m_selected == it.value())
                m_selected = nullptr;
            removeLinkItem(it.value());
            it = m_links.erase(it);
        } else {
            ++it;
        }
    }
    // Second pass: surviving items get their ends reconnected, in case boxes were taken out or put
    // back, and new links get items.
    for (const auto &link : project.links()) {
        if (TLinkItem *item = m_links.value(link.get()))
            connectLinkEnds(item);
        else
            addLinkItem(link.get());
    }
}

void TDiagramEditor::setDesignMode(bool on)
{
    if (on)
        m_switch->switchOn();
    else
        m_switch->switchOff();
}

void TDiagramEditor::windowActivated()
{
    if (m_switch->isOn())
        m_inspector->showAlone();
    // Activating the window ends link editing and drops links from the selection, keeping the
    // other items selected.
    m_linkEdit = false;
    QList<TDesignItem *> keep;
    for (TDesignItem *item : m_stage->selection()) {
        if (!qobject_cast<TLinkItem *>(item))
            keep.append(item);
    }
    m_stage->setSelection(keep);
}

void TDiagramEditor::DsnStagePControlCreate(TDesignItem *object)
{
    auto *item = qobject_cast<TBoxItem *>(object);
    // Only new, unbound box items are taken; bound ones were already in the project.
    if (!item || item->isBound())
        return;
    m_host->setModified();
    TProject &project = m_host->project();
    try {
        // The source is read before and after CreateBox so that undoing the box's making can put
        // the text back (see sourceBeforeCreation).
        const QStringList sourceBefore = project.source().lines();
        TMTableBox &model = ProjectEdit::CreateBox(project, item->kind(), item->left(), item->top(),
                                                   Settings::program().keys, Settings::readLinks());
        const QStringList sourceAfter = project.source().lines();
        const ProjectEdit::TLinesRemoved inserted = ProjectEdit::LinesRemoved(sourceAfter, sourceBefore);
        m_createdText.insert(model.name,
                             TCreatedText{inserted, sourceBefore.mid(inserted.at, inserted.keptCount)});
        item->bind(&project, &model);
        m_boxes.insert(model.name, item);
        m_boxByModel.insert(&model, item);
        watch(item);
    } catch (const TKrvError &e) {
        // A box the project would not take leaves the stage again.
        m_stage->removeObject(item);
        showMessage(e.message());
        return;
    }
    m_stage->selectOne(item);
    m_selected = item;
    m_host->syncPages();
    syncLinks();
    m_host->refreshExplorer();
}

void TDiagramEditor::DsnStagePSelectQuery(TDesignItem *object, TDsnSelectAnswer *answer)
{
    // Any select attempt turns design mode on; objects of other types leave the answer as the
    // stage gave it.
    m_switch->switchOn();
    m_selected = object;
    if (!object) {
        *answer = TDsnSelectAnswer{true, true};
    } else if (qobject_cast<TBoxItem *>(object)) {
        *answer = TDsnSelectAnswer{true, false};
    } else if (qobject_cast<TLinkItem *>(object)) {
        // In link-edit mode the stage's own answer stands.
        if (!m_linkEdit)
            *answer = TDsnSelectAnswer{false, false};
    }
}

void TDiagramEditor::DsnStagePDeleteQuery(TDesignItem *object, bool *allow)
{
    m_host->setModified();
    *allow = false;
    auto *box = qobject_cast<TBoxItem *>(object);
    if (object->name() == ProjectNames::MainBox) {
        showMessage(ProjectEdit::CannotDeleteMain);
    } else if (confirm(DeleteQuestion, DeleteCaption) && box && box->isBound()) {
        // The box leaves the project as a step (see takeOut).
        m_host->showPage(ProjectNames::DiagramPage);
        *allow = true;
    }
}

void TDiagramEditor::DsnStagePMoveQuery(TDesignItem *object, bool *allow)
{
    m_host->setModified();
    *allow = true;
    if (auto *box = qobject_cast<TBoxItem *>(object)) {
        for (TLinkItem *link : box->links()) {
            // Links of the dragged box paint themselves while it moves; dragFinished sets them
            // back.
            link->setLive(true);
            m_liveLinks.append(link);
        }
    }
}

void TDiagramEditor::DsnStagePCoverDblClick(TDesignItem *)
{
    // Acts on the last selected item, not on the argument.
    auto *box = qobject_cast<TBoxItem *>(m_selected.data());
    if (!box || !box->isBound())
        return;
    switch (box->kind()) {
    case TBoxKind::Screen:
    case TBoxKind::ScreenDialog:
        // Screens open their designer by box name, functions go to their code by title, and tables
        // do nothing.
        m_host->openDesigner(box->name());
        break;
    case TBoxKind::Function:
        m_host->gotoFunction(box->title());
        break;
    case TBoxKind::Table:
        break;
    }
}

void TDiagramEditor::DsnStagePClick(const QPointF &)
{
    m_switch->switchOn();
}

void TDiagramEditor::createLink()
{
    auto *box = qobject_cast<TBoxItem *>(m_selected.data());
    // A link from the main box to itself would break the one-link-per-box rule.
    if (!box || !box->isBound() || box->isMain())
        return;
    QString linkName;
    try {
        linkName = ProjectEdit::CreateLink(m_host->project(), box->name()).name;
    } catch (const TKrvError &e) {
        showMessage(e.message());
        return;
    }
    m_host->setModified();
    syncLinks();
    // Holds the link and its index while it is taken out, so the link goes back where it was.
    auto held = std::make_shared<std::pair<std::unique_ptr<::TMTableLink>, int>>();
    DesignCommands::done(
        m_undo, QStringLiteral("Create Link ") + linkName,
        [this, held, linkName] {
            // The first lambda undoes the already made link, the second puts it back.
            held->first = m_host->project().takeLink(linkName, &held->second);
            syncLinks();
        },
        [this, held] {
            ::TMTableLink *link = held->first.get();
            // The raw pointer is read before the move, as held->first is empty after it.
            m_host->project().insertLink(std::move(held->first), held->second);
            m_host->project().updateLink(*link);
            syncLinks();
        });
}

void TDiagramEditor::editLink()
{
    m_linkEdit = true;
    // Selection of a link only goes through while m_linkEdit is set.
    if (auto *link = qobject_cast<TLinkItem *>(m_selected.data()))
        m_stage->selectOne(link);
}

bool TDiagramEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && (watched == m_stage || watched == m_stage->viewport())) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only a plain Delete with something selected is taken here; everything else goes on to
        // the normal handling.
        if (key->key() == Qt::Key_Delete && !(key->modifiers() & Qt::ControlModifier)
            && !m_stage->selection().isEmpty()) {
            deleteSelection();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void TDiagramEditor::deleteSelection()
{
    m_stage->deleteSelection();
}

void TDiagramEditor::cutSelection()
{
    m_stage->cutSelection();
}

void TDiagramEditor::copySelection()
{
    m_stage->copySelection();
}

void TDiagramEditor::pasteSelection()
{
    m_stage->pasteSelection();
}

void TDiagramEditor::viewObjectList()
{
    TObjListForm form(m_host->window());
    form.BuildObjectList(*m_stage);
    // The chosen item may have left the stage while the dialog was open.
    if (form.exec() != QDialog::Accepted)
        return;
    TDesignItem *chosen = form.chosen();
    if (!chosen || !m_stage->objects().contains(chosen))
        return;
    m_host->showPage(ProjectNames::DiagramPage);
    m_stage->selectOne(chosen);
    m_selected = chosen;
}

void TDiagramEditor::DsnInspector1BtnClick(const QList<TDesignItem *> &selection, const QString &property,
                                           QVariant *value)
{
    if (selection.isEmpty())
        return;
    TDesignItem *first = selection.first();
    const QByteArray name = property.toLatin1();
    if (property == QLatin1String("Color") || property == QLatin1String("TitleColor")) {
        // The dialog starts from the first selected item's value: the stored colour int is turned
        // into RGB for the dialog, and the chosen colour back with toTColor.
        const QColor initial = QColor::fromRgb(ColorText::ColorToRgb(first->property(name.constData()).toInt()));
        const QColor chosen = QColorDialog::getColor(initial, m_host->window());
        // A cancelled dialog leaves value untouched, so the property keeps its old value.
        if (chosen.isValid())
            *value = int(toTColor(chosen));
    } else if (property == QLatin1String("Font") || property == QLatin1String("TitleFont")) {
        bool ok = false;
        const QFont font = QFontDialog::getFont(&ok, first->property(name.constData()).value<QFont>(),
                                                m_host->window());
        if (ok)
            *value = font;
    } else if (property == QLatin1String("Items")) {
        auto *box = qobject_cast<TBoxItem *>(first);
        if (!box)
            return;
        // The items are edited as text lines in the host's editor and set only when it returns
        // true.
        QStringList lines = box->items();
        if (m_host->editText(&lines))
            *value = lines;
    }
}

void TDiagramEditor::showMessage(const QString &text)
{
    // Every refused action is reported through this one message box.
    QMessageBox::information(m_host->window(), QGuiApplication::applicationDisplayName(), text);
}

bool TDiagramEditor::confirm(const QString &text, const QString &caption)
{
    // Deleting can be undone: OK is the default.
    return QMessageBox::question(m_host->window(), caption, text, QMessageBox::Ok | QMessageBox::Cancel,
                                 QMessageBox::Ok)
           == QMessageBox::Ok;
}
