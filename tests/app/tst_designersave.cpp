/*
 * Qt Test suite that checks when the project's .krv file on disk changes in response to designer
 * and window commands: only when the user saves. editedDesigner brings each test to a saved
 * baseline: it opens or creates the project, adds one box, saves, opens the box's designer and
 * places one widget. Replies to the program's modal questions are queued on the fixture before the
 * command that raises them, and the tests compare the recorded messages and the file's bytes
 * before and after. Covered cases are Save Project, Close Window, Exit, a never-saved project, a
 * file removed or changed on disk, a hand-edited generated function, and the Undo step left when
 * "Write changes ?" is cancelled.
 */
#include "AtomicFile.h"
#include "DialogWidget.h"
#include "DsnStage.h"
#include "MainWindow.h"
#include "MainWindowFixture.h"
#include "ProjectModel.h"
#include "ProfileFile.h"
#include "ProjectEdit.h"
#include "ProjectWindow.h"
#include "SourceEditor.h"
#include "ScreenWindow.h"
#include "Settings.h"
#include "TestFiles.h"

#include <QFile>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QToolBar>
#include <QTextEdit>
#include <QToolButton>
#include <QUndoStack>
#include <QtTest>

// Registers TBoxKind with the meta-type system so that it can be a data column and be read back by
// QFETCH.
Q_DECLARE_METATYPE(TBoxKind)

// The project file changes only when the user saves: a designer's closing
// steps keep its layout in the project held in memory, Save Project in a
// designer saves the project, and Exit's Discard leaves the file as it was.
class TstDesignerSave : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void commandWritesOnlyWhenSaving_data();
    void commandWritesOnlyWhenSaving();
    void neverSavedProjectLeavesNoFile();
    void vanishedFileKeepsTheLayouts();
    void fileChangedOnDiskIsNotOverwrittenUnasked_data();
    void fileChangedOnDiskIsNotOverwrittenUnasked();
    void handEditIsAskedAbout_data();
    void handEditIsAskedAbout();
    void writeChangesCancelIsAStep();

private:
    // A saved project with one box of the kind, its designer open and one
    // widget placed in it.
    TScreenWindow *editedDesigner(const QString &path, TBoxKind kind, TProjectForm **form);
    // Maps the box kind to the box name that CreateBox gives the project's first box of that kind.
    QString boxName(TBoxKind kind) const
    {
        return kind == TBoxKind::Screen ? QStringLiteral("ScreenPP1") : QStringLiteral("ScreenDialogPP1");
    }
    std::unique_ptr<TMainWindowFixture> m_gui;
};

void TstDesignerSave::init()
{
    // A fresh fixture for every test function and every data row, so that queued answers and open
    // windows never leak between cases.
    m_gui = std::make_unique<TMainWindowFixture>();
}

void TstDesignerSave::cleanup()
{
    m_gui.reset();
}

// Returns the designer only if every step succeeds, and null otherwise so that the caller's
// QVERIFY fails. formOut is written only on success.
TScreenWindow *TstDesignerSave::editedDesigner(const QString &path, TBoxKind kind, TProjectForm **formOut)
{
    TProjectForm *form = m_gui->main().openProjectWindow(path, TOpenMode::Project);
    if (!form)
        return nullptr;
    ProjectEdit::CreateBox(form->project(), kind, 150, 20, Settings::program().keys, true);
    form->syncPages();
    // Saving before any edit gives each test a file on disk to compare against.
    if (!form->saveProject())
        return nullptr;
    form->openDesigner(boxName(kind));
    // The designer opens asynchronously, so the helper waits until the form reports it.
    if (!QTest::qWaitFor([&] { return form->designerOf(boxName(kind)) != nullptr; }))
        return nullptr;
    auto *screen = qobject_cast<TScreenWindow *>(form->designerOf(boxName(kind)));
    const bool text = kind == TBoxKind::Screen;
    // The placing tool is taken from the palette that matches the box: the text-screen palette for
    // Screen, the dialog palette otherwise.
    auto *button = m_gui->main()
                       .paletteBar(text ? TMainFrame::TPalette::TextScreen : TMainFrame::TPalette::DialogScreen)
                       ->findChild<QToolButton *>(text ? QStringLiteral("TmTextButton")
                                                       : QStringLiteral("TMenuDialogButton"));
    if (!screen || !button)
        return nullptr;
    button->click();
    // Choosing the tool and then clicking on the stage at scene point (23, 40) places one widget.
    // That is why a saved file reads CountFields Count 1.
    QTest::mouseClick(screen->stage()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      screen->stage()->mapFromScene(QPointF(23, 40)));
    *formOut = form;
    return screen;
}

void TstDesignerSave::commandWritesOnlyWhenSaving_data()
{
    QTest::addColumn<TBoxKind>("kind");
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("written");
    for (TBoxKind kind : {TBoxKind::Screen, TBoxKind::ScreenDialog}) {
        const char *k = kind == TBoxKind::Screen ? "text" : "dialog";
        // Ten rows, two kinds by five commands. Only Save Project and Exit Save are expected to
        // write the file.
        QTest::addRow("%s Save Project", k) << kind << "Save Project" << true;
        QTest::addRow("%s Close Window OK", k) << kind << "Close OK" << false;
        QTest::addRow("%s Close Window Cancel", k) << kind << "Close Cancel" << false;
        QTest::addRow("%s Exit Save", k) << kind << "Exit Save" << true;
        QTest::addRow("%s Exit Discard", k) << kind << "Exit Discard" << false;
    }
}

void TstDesignerSave::commandWritesOnlyWhenSaving()
{
    QFETCH(TBoxKind, kind);
    QFETCH(QString, command);
    QFETCH(bool, written);
    const QString path = m_gui->home().file(QStringLiteral("KEEP.krv"));
    TProjectForm *form = nullptr;
    QPointer<TScreenWindow> screen = editedDesigner(path, kind, &form);
    QVERIFY(screen);
    // The bytes written by the baseline save. Every command that must not write is compared
    // against them.
    const QByteArray before = TestFiles::readFile(path);
    QVERIFY(!before.isEmpty());
    const QString box = boxName(kind);
    // The unsaved layout shows in the designer's and the project's caption.
    QTRY_VERIFY(screen->isWindowModified());
    QVERIFY(form->isWindowModified());

    if (command == QLatin1String("Save Project")) {
        // Save Project is triggered while the designer is active. The designer stays open, and
        // both it and the project lose their unsaved mark.
        m_gui->trigger("WriteReportMenu");
        QVERIFY(screen);
        QVERIFY(!screen->isWindowModified());
        QVERIFY(!form->isModified());
        QVERIFY(!form->isWindowModified());
    } else if (command.startsWith(QLatin1String("Close"))) {
        const bool ok = command.endsWith(QLatin1String("OK"));
        // The answer to "Write changes ?" is queued before the Close command that raises the
        // question.
        m_gui->answers().push(TModalAnswerer::press(ok ? QStringLiteral("OK") : QStringLiteral("Cancel")));
        m_gui->trigger("CloseWindowMenu");
        QTRY_VERIFY(!form->designerOf(box));
        QCOMPARE(m_gui->answers().messages(), QStringList{QStringLiteral("Write changes ?")});
        QVERIFY(form->isModified());
        QVERIFY(form->isWindowModified());
        // The code follows the answer, in memory only.
        const QStringList page = form->project().findPage(box + ProjectNames::PageSuffix)->editor->lines();
        const QString marker = kind == TBoxKind::Screen ? QStringLiteral("printf") : QStringLiteral("dialog");
        // OK generates the code into the page, and the generated code contains printf for a text
        // screen or dialog for a dialog screen. Cancel leaves it out. Either way the page changes
        // only in memory.
        QCOMPARE(page.join(QLatin1Char('\n')).contains(marker), ok);
    } else {
        const bool save = command.endsWith(QLatin1String("Save"));
        // Exit asks two questions in order: "Write changes ?" for the open designer, answered OK,
        // and then whether to save the project.
        m_gui->answers().push(TModalAnswerer::press(QStringLiteral("OK")));
        m_gui->answers().push(TModalAnswerer::press(save ? QStringLiteral("Save") : QStringLiteral("Discard")));
        m_gui->trigger("Zakocz1");
        QTest::qWait(20);
        QCOMPARE(m_gui->answers().messages(),
                 (QStringList{QStringLiteral("Write changes ?"), QStringLiteral("Save changes to KEEP.krv?")}));
        // After Exit the main window is hidden whatever the second answer was.
        QVERIFY(!m_gui->main().isVisible());
    }

    const QByteArray after = TestFiles::readFile(path);
    if (!written) {
        QCOMPARE(after, before);
        return;
    }
    // Saved: the layout and the code it generates are in the file.
    const TProfileFile file(path);
    // The one placed widget is in the written file.
    QCOMPARE(file.readInteger(box + QStringLiteral("CountFields"), QStringLiteral("Count"), 0), 1);
    QVERIFY(after != before);
}

// A project that was never saved: closing its designer with OK and then exiting with Discard must
// not create the file.
void TstDesignerSave::neverSavedProjectLeavesNoFile()
{
    const QString path = m_gui->home().file(QStringLiteral("FRESH.krv"));
    TProjectForm *form = m_gui->main().openProjectWindow(path, TOpenMode::Project);
    QVERIFY(form);
    ProjectEdit::CreateBox(form->project(), TBoxKind::Screen, 150, 20, Settings::program().keys, true);
    form->syncPages();
    form->openDesigner(QStringLiteral("ScreenPP1"));
    QTRY_VERIFY(form->designerOf(QStringLiteral("ScreenPP1")));
    m_gui->answers().push(TModalAnswerer::press(QStringLiteral("OK")));
    m_gui->trigger("CloseWindowMenu");
    QTRY_VERIFY(!form->designerOf(QStringLiteral("ScreenPP1")));
    QVERIFY(!QFile::exists(path));
    // Only the save question is answered here, because the designer was already closed before
    // Exit.
    m_gui->answers().push(TModalAnswerer::press(QStringLiteral("Discard")));
    m_gui->trigger("Zakocz1");
    QTest::qWait(20);
    QVERIFY(!m_gui->main().isVisible());
    QVERIFY(!QFile::exists(path));
}

void TstDesignerSave::vanishedFileKeepsTheLayouts()
{
    const QString path = m_gui->home().file(QStringLiteral("GONE.krv"));
    TProjectForm *form = nullptr;
    QPointer<TScreenWindow> screen = editedDesigner(path, TBoxKind::Screen, &form);
    QVERIFY(screen);
    m_gui->answers().push(TModalAnswerer::press(QStringLiteral("OK")));
    m_gui->trigger("CloseWindowMenu");
    QTRY_VERIFY(!form->designerOf(QStringLiteral("ScreenPP1")));
    QVERIFY(form->saveProject());
    // Removed behind the program's back, then saved again: the layout the
    // program holds is written, not lost with the file.
    QVERIFY(QFile::remove(path));
    // The project is marked modified again so that the save after the file's removal writes it.
    form->setModified();
    QVERIFY(form->saveProject());
    const TProfileFile file(path);
    // The rewritten file still holds the placed widget, taken from the project in memory.
    QCOMPARE(file.readInteger(QStringLiteral("ScreenPP1CountFields"), QStringLiteral("Count"), 0), 1);
    // The vanished file raised no question: the only message seen is the designer's "Write changes
    // ?".
    QCOMPARE(m_gui->answers().messages(), QStringList{QStringLiteral("Write changes ?")});
}

void TstDesignerSave::fileChangedOnDiskIsNotOverwrittenUnasked_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("whileSaving"); // changed after the save's first check, before its rename
    QTest::addColumn<bool>("overwritten");
    // Four rows. The file changes either before the save or during it, and the answer is either
    // Overwrite or Cancel. Only Overwrite replaces the other version.
    QTest::newRow("Overwrite") << "Overwrite" << false << true;
    QTest::newRow("Cancel") << "Cancel" << false << false;
    QTest::newRow("changed while saving, Overwrite") << "Overwrite" << true << true;
    QTest::newRow("changed while saving, Cancel") << "Cancel" << true << false;
}

void TstDesignerSave::fileChangedOnDiskIsNotOverwrittenUnasked()
{
    QFETCH(QString, answer);
    QFETCH(bool, whileSaving);
    QFETCH(bool, overwritten);
    const QString path = m_gui->home().file(QStringLiteral("THEIRS.krv"));
    TProjectForm *form = m_gui->main().openProjectWindow(path, TOpenMode::Project);
    QVERIFY(form);
    QVERIFY(form->saveProject());
    // Someone else's version, a different size so that the change shows.
    const QByteArray theirs = TestFiles::readFile(path) + "[Theirs]\nKey=1\n";
    bool changed = false;
    if (whileSaving) {
        // The hook fires before the atomic rename, and writes "theirs" only once and only for this
        // project's path.
        AtomicFile::setBeforeRenameTestHook([&](const QString &target) {
            if (target == path && !changed)
                changed = TestFiles::writeFile(path, theirs);
        });
    } else {
        QVERIFY(TestFiles::writeFile(path, theirs));
    }
    form->setModified();
    m_gui->answers().push(TModalAnswerer::press(answer));
    const bool saved = form->saveProject();
    // The hook is cleared right after the save so that it cannot act on any later save.
    AtomicFile::setBeforeRenameTestHook({});
    QCOMPARE(saved, overwritten);
    QCOMPARE(changed, whileSaving);
    // Both timings raise the same single question, so a change made during the save is caught as
    // well as one made before it.
    QCOMPARE(m_gui->answers().messages(), QStringList{path + QStringLiteral(" was changed on disk since it was opened.")});
    QCOMPARE(TestFiles::readFile(path) == theirs, !overwritten);
    // After Cancel the file keeps the other version, and the project stays modified with its
    // changes still unsaved.
    QCOMPARE(form->isModified(), !overwritten);
}

void TstDesignerSave::handEditIsAskedAbout_data()
{
    QTest::addColumn<QString>("answer");
    // Three answers to the hand-edit question. Use Design drops the typed line, while Keep Mine
    // and Cancel keep it. Only Cancel leaves the file unsaved.
    QTest::newRow("Use Design") << "Use Design";
    QTest::newRow("Keep Mine") << "Keep Mine";
    QTest::newRow("Cancel") << "Cancel";
}

// A line typed inside a generated function, then a change of the design and
// Save Project: the question names the function and shows both codes.
void TstDesignerSave::handEditIsAskedAbout()
{
    QFETCH(QString, answer);
    const QString path = m_gui->home().file(QStringLiteral("MINE.krv"));
    TProjectForm *form = nullptr;
    QPointer<TScreenWindow> screen = editedDesigner(path, TBoxKind::ScreenDialog, &form);
    QVERIFY(screen);
    m_gui->trigger("WriteReportMenu");
    // The first Save Project, before any hand edit, asks nothing.
    QCOMPARE(m_gui->answers().messages(), QStringList());
    TLineBuffer &page = *form->project().findPage(QStringLiteral("ScreenDialogPP1Tab"))->editor;
    // Before the closing brace of the menu's function.
    const int at = int(page.lines().indexOf(QStringLiteral("#<<< MenuDialog1"))) - 1;
    QVERIFY(at > 0);
    const QString mine = QStringLiteral("\techo 'my own line'");
    // Typed into the page's editor, as the user does.
    form->showPage(QStringLiteral("ScreenDialogPP1Tab"));
    TSourceEditor *editor = form->activePageEditor();
    QVERIFY(editor);
    editor->insertAt(mine + QLatin1Char('\n'), at, 0);
    QCOMPARE(page.line(at), mine);
    // The typed line has to be noted on the box as a hand edit of MenuDialog1 before the design
    // changes.
    QTRY_COMPARE(form->project().findBox(QStringLiteral("ScreenDialogPP1"))->codeNotes,
                 QStringList{QStringLiteral("MenuDialog1 edited by hand")});
    // The file as written before the design change. Only Cancel must leave it like this.
    const QByteArray saved = TestFiles::readFile(path);

    // Retitling the first placed widget changes what the design generates, so the next save
    // clashes with the hand edit.
    screen->page().widgets()[0]->Title = QStringLiteral("Changed");
    QString shown;
    // The answer callback copies the MineView text out of the question before pressing the answer,
    // so that the test can check that the question showed the user's line.
    m_gui->answers().push([&shown, answer](QWidget *modal) {
        if (auto *mineView = modal->findChild<QTextEdit *>(QStringLiteral("MineView")))
            shown = mineView->toPlainText();
        TModalAnswerer::press(answer)(modal);
    });
    m_gui->trigger("WriteReportMenu");
    QCOMPARE(m_gui->answers().seen(), QStringList{QStringLiteral("[Edited by hand]")});
    QVERIFY2(shown.contains(QLatin1String("echo 'my own line'")), qPrintable(shown));
    const QStringList now = page.lines();
    QCOMPARE(now.contains(mine), answer != QLatin1String("Use Design"));
    // The new title line appears only under Use Design, which replaces the hand-edited function
    // with the design's code.
    QCOMPARE(now.contains(QStringLiteral("\t--title 'Changed' \\")), answer != QLatin1String("Keep Mine") && answer != QLatin1String("Cancel"));
    // Cancel saves nothing; the others save the design.
    QCOMPARE(TestFiles::readFile(path) == saved, answer == QLatin1String("Cancel"));
}

// "Write changes ?" Cancel keeps the layout without its code: the box is
// marked out of date, and the project's Undo takes the layout back.
void TstDesignerSave::writeChangesCancelIsAStep()
{
    // After Cancel, the undo text names the step, undoing it clears the note and leaves the stored
    // layout with a field count of 0, and redoing it brings the note back.
    const QString path = m_gui->home().file(QStringLiteral("STALE.krv"));
    TProjectForm *form = nullptr;
    QPointer<TScreenWindow> screen = editedDesigner(path, TBoxKind::ScreenDialog, &form);
    QVERIFY(screen);
    m_gui->answers().push(TModalAnswerer::press(QStringLiteral("Cancel")));
    m_gui->trigger("CloseWindowMenu");
    QTRY_VERIFY(!form->designerOf(QStringLiteral("ScreenDialogPP1")));
    const TMTableBox *box = form->project().findBox(QStringLiteral("ScreenDialogPP1"));
    QTRY_COMPARE(box->codeNotes, QStringList{QStringLiteral("ScreenDialogPP1: code out of date with the design")});
    QUndoStack *undo = form->diagram()->undoStack();
    QVERIFY(undo && undo->canUndo());
    QCOMPARE(undo->undoText(), QStringLiteral("Design of ScreenDialogPP1 without its code"));
    undo->undo();
    QTRY_COMPARE(box->codeNotes, QStringList());
    // The default of -1 tells a missing key apart from a stored count of 0.
    QCOMPARE(form->project().storedFile().readInteger(QStringLiteral("ScreenDialogPP1CountFields"),
                                                      QStringLiteral("Count"), -1),
             0);
    undo->redo();
    QTRY_VERIFY(!box->codeNotes.isEmpty());
}

QTEST_MAIN(TstDesignerSave)
#include "tst_designersave.moc"
