#pragma once

#include "DsnInspector.h"
#include "ScreenPage.h"
#include "DsnStage.h"
#include "ProjectWindow.h"
#include "ScreenMatch.h"
#include "ScriptAssembly.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QCloseEvent;
class QUndoStack;
class TDsnRegister;
class TDsnSwitch;
class TMainFrame;
class TProfileFile;
class TProject;
struct TKeyWords;
class TScreenControl;
class TScreenPageItem;
class TTerminalScreen;

// The shared base of the two screen designers (TScreenForm,
// TScreenDialogForm): one box's screen on a design stage, its switch and
// inspector, the keys a designer's users expect, and what the main window's
// commands ask of it. The designer belongs to its project window.
class TScreenWindow : public QWidget
{
    Q_OBJECT
public:
    enum class TKind { TextScreen, DialogScreen };

    static inline const QString WriteChangesQuestion = QStringLiteral("Write changes ?");
    static inline const QString WriteChangesCaption = QStringLiteral("Screen source");
    static inline const QString CannotWriteSource = QStringLiteral("Can not write source component.");
    static inline const QString NotWritten =
        QStringLiteral("This window writes neither the layout nor the code of the box, so that the stored one stays.");
    static inline const QString OpenWithDefaults =
        QStringLiteral("Open it with default elements in place of the missing ones? The window then writes the "
                       "layout and the code from what it shows.");

    TScreenWindow(TProjectForm *projectWindow, TMainFrame *mainFrame, const QString &boxName,
                  QWidget *parent = nullptr);
    ~TScreenWindow() override;

    virtual TKind screenKind() const = 0;
    // "Save Project": the screen's code into its box's page, the layout into
    // the project, then the project saved; the window stays open.
    void saveScreen();
    // The layout differs from what the project holds: the caption shows "*".
    bool layoutModified() const;
    // Refreshes its element list and shows the object list for it.
    virtual void viewObjectList() = 0;
    virtual void cutSelection();
    virtual void copySelection();
    virtual void pasteSelection();
    virtual void deleteSelection();
    virtual void setDesignMode(bool on);
    // The window became the active child: palettes and caption follow.
    virtual void windowActivated();
    // "Preview Screen": the page's code regenerated into a private folder
    // and run in the terminal dock at the page's size; nothing of the
    // project changes. False when it could not start (the reason was shown).
    virtual bool previewScreen();

    QString boxName() const { return m_boxName; }
    QString projectPath() const;
    TProjectForm *projectWindow() const { return m_projectWindow; }
    TMainFrame *mainFrame() const { return m_mainFrame; }
    TDsnStage *stage() const { return m_stage; }
    TDsnInspector *inspector() const { return m_inspector; }
    TDsnSwitch *designSwitch() const { return m_switch; }
    // Every edit of the page is a step here.
    QUndoStack *undoStack() const { return m_undo; }
    // False once the box was deleted: the window then closes without writing.
    bool boxExists() const;

    // The page: its elements or widgets, a terminal of columns × rows cells.
    TmPage &page() { return m_page; }
    const TmPage &page() const { return m_page; }
    TScreenPageItem *pageItem() const { return m_pageItem; }
    // The page takes a new size in cells; the surface follows.
    void setPageSize(int columns, int rows);
    // The page is no target and cannot be deleted; what is on it can.
    void DsnStagePSelectQuery(TDesignItem *object, TDsnSelectAnswer *answer);
    void DsnStagePDeleteQuery(TDesignItem *object, bool *allow);

protected:
    // The dialog widget whose function a preview runs; empty: all of them.
    virtual QString previewWidget() const { return QString(); }
    // Dialog screens: the design against what the terminal shows before the
    // first key.
    virtual QList<ScreenMatch::TDifference> designDifferences(const TTerminalScreen &) const { return {}; }
    // Builds the register once the subclass has its palette.
    void attachRegister(class TDsnPalette *palette);
    // The item shows the page's control: it goes on the page (where it was
    // made when made beside it); taking it off the stage as a step takes the
    // control off the page, and undoing that puts both back.
    void keepOnPage(TDesignItem *item, TScreenControl *control);
    // A dialog changed the object's stored properties: one step from before.
    void noteEdited(TDesignItem *item, const QList<QPair<QString, QVariant>> &before, const QString &verb);
    // The screen-size dialog over the page.
    void editScreenSize();
    // Reads the box's stored layout into the page (not a deleted box's, not
    // from a file that is not there), the status strip shown meanwhile. read
    // returns why the layout could not be read whole, or nothing; such a
    // window shows what was read but never writes its layout or code.
    // read(file, defaults) fills the page; defaults reads a damaged layout's
    // missing elements as default ones, once the user chose so.
    void loadPage(const std::function<QString(const TProfileFile &projectFile, bool defaults)> &read);
    bool layoutUnreadable() const { return !m_unreadable.isEmpty(); }
    using TSourceWriter = QStringList (*)(TProject &, const QString &, TmPage &, const TKeyWords &,
                                          ScriptAssembly::TSourceUpdate *);
    // The page's code into the box's page of the project, its messages shown;
    // the project is then modified, so a close without saving keeps it.
    // Functions the user edited by hand are replaced, kept or the whole write
    // cancelled as the user answers; false only when the user cancelled.
    bool writeSource(TSourceWriter write);
    // Takes the box's caption as the window caption.
    void takeBoxCaption();
    // The screen's code into its box's page; false when the user cancelled.
    virtual bool writeScreenCode() = 0;
    // The page's layout into the project's held file (raises TKrvError).
    virtual void storeLayout(TProfileFile &file) const = 0;
    // The layout stored in the project, whatever the answer; "Write changes ?"
    // decides whether the code is regenerated. Nothing reaches the disk.
    void closingSteps();
    // The layout into the project held in memory, which is then modified
    // when it changed; false when it could not be stored (shown).
    bool storeInProject();
    // Called after an edit: the modified mark follows the layout.
    void scheduleModifiedCheck();
    // "View Object List" over these objects, each listed by its kind and
    // text; the one chosen becomes the selection.
    struct TListedObject {
        class TDesignItem *object;
        QString kind;
        QString text;
    };
    void showObjectList(const QList<TListedObject> &objects);
    // What a colour row offers: the eight colours with ANSI codes and the
    // terminal's own ("default").
    static QList<TDsnSwatch> terminalSwatches();
    // The inspector rows as a terminal user reads them: position and size in
    // cells ahead of the stored pixels ("Top" and the rows after it), and
    // colour rows as swatch lists instead of the colour dialog.
    static QList<TDsnPropertyRow> terminalRows(QList<TDsnPropertyRow> rows);
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool stageKey(class QKeyEvent *event);
    // The status strip names the cell under the pointer.
    void showCellAt(const QPoint &viewPos);
    void moveSelection(int dx, int dy, bool size, bool repeating);
    void selectNext(bool backwards);

    TmPage m_page;
    TScreenPageItem *m_pageItem = nullptr;
    bool m_tearingDown = false;
    QPointer<TProjectForm> m_projectWindow;
    TMainFrame *m_mainFrame;
    QString m_boxName;
    TDsnStage *m_stage;
    TDsnSwitch *m_switch;
    QPointer<TDsnInspector> m_inspector;
    TDsnRegister *m_register = nullptr;
    QUndoStack *m_undo;
    QHash<const TDesignItem *, TScreenControl *> m_controls;
    bool m_closed = false;
    QPoint m_cellShown = QPoint(-1, -1);
    QString m_unreadable; // why the stored layout could not be read whole
    QByteArray layoutBytes() const;
    void updateModifiedMark();
    QByteArray m_storedLayout; // the layout as the project holds it
    // The layout stored without its code: one step of the project's history.
    void noteCodeNotWritten(const QByteArray &before);
    class QTimer *m_modifiedCheck = nullptr;
};
