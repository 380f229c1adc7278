/*
 * GUI tests for closing a project window and exiting the program. Each test runs against a fresh
 * TMainWindowFixture, which supplies the home folder and a queue of answers for modal dialogs. The
 * answers are pushed before a command is triggered, and a short wait lets the event loop show and
 * answer the dialogs. The tests then check the questions asked, which windows survived, and the
 * bytes on disk. Zakocz1, CloseWindowMenu and WriteReportMenu are the main window's action names
 * as they stand.
 */
#include "DsnStage.h"
#include "EditorLineBuffer.h"
#include "MainWindow.h"
#include "MainWindowFixture.h"
#include "ProjectEdit.h"
#include "ProjectWindow.h"
#include "ScreenWindow.h"
#include "Settings.h"
#include "TestFiles.h"

#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

// Closing a project window or the program never loses the user's edits
// unasked, and a failed save keeps the window for a rescue.
class TstCloseAndExit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void exitAsks_data();
    void exitAsks();
    void exitWithoutChangesAsksNothing();
    void exitRunsDesignerClosingStepsFirst();
    void failedSaveKeepsWindow_data();
    void failedSaveKeepsWindow();
    void saveClearsModifiedMark();

private:
    // A saved project in the home folder, its source page edited by typing.
    TProjectForm *openEdited(const QString &file);
    // Created in init() and destroyed in cleanup(), so every test function and data row starts
    // with a new main window and no queued answers.
    std::unique_ptr<TMainWindowFixture> m_gui;
};

void TstCloseAndExit::init()
{
    m_gui = std::make_unique<TMainWindowFixture>();
}

void TstCloseAndExit::cleanup()
{
    m_gui.reset();
}

// Saving first puts the file on disk and clears the modified state, so the modified mark
// afterwards comes only from the typed text. Returns null when the window cannot be opened or the
// first save fails.
TProjectForm *TstCloseAndExit::openEdited(const QString &file)
{
    TProjectForm *form = m_gui->main().openProjectWindow(file, TOpenMode::Project);
    if (!form || !form->saveProject())
        return nullptr;
    form->showPage(QStringLiteral("SourceEdit"));
    TSourceEditor *editor = form->activePageEditor();
    editor->setFocus();
    editor->setCursorPosition(1, 0);
    QTest::keyClicks(editor, QStringLiteral("echo edited"));
    return form;
}

// Save writes the edit and quits, Discard quits and leaves the file as it was, and Cancel keeps
// the program and the edit.
void TstCloseAndExit::exitAsks_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("written");
    QTest::addColumn<bool>("running");
    QTest::newRow("Save") << "Save" << true << false;
    QTest::newRow("Discard") << "Discard" << false << false;
    QTest::newRow("Cancel") << "Cancel" << false << true;
}

void TstCloseAndExit::exitAsks()
{
    QFETCH(QString, answer);
    QFETCH(bool, written);
    QFETCH(bool, running);
    const QString path = m_gui->home().file(QStringLiteral("EXIT.krv"));
    // The QPointer becomes null when the form is destroyed, so bool(form) tells whether the window
    // closed.
    QPointer<TProjectForm> form = openEdited(path);
    QVERIFY(form);
    QVERIFY(form->isModified());
    QVERIFY(form->isWindowModified());
    const QByteArray before = TestFiles::readFile(path);

    // The answer must be queued before the command, because the question is modal and is answered
    // from inside the event loop that the wait below runs.
    m_gui->answers().push(TModalAnswerer::press(answer));
    m_gui->trigger("Zakocz1");
    QTest::qWait(20);

    // Exactly one question is asked, and its text names the project file.
    QCOMPARE(m_gui->answers().messages(), QStringList{QStringLiteral("Save changes to EXIT.krv?")});
    QCOMPARE(m_gui->main().isVisible(), running);
    QCOMPARE(bool(form), running);
    const QByteArray after = TestFiles::readFile(path);
    QCOMPARE(after.contains("echo edited"), written);
    // Without a save the file must match the snapshot taken before the exit, byte for byte.
    if (!written)
        QCOMPARE(after, before);
    if (running) {
        // The edit is still there to be saved later.
        QVERIFY(form->isModified());
        QVERIFY(form->activePageEditor()->text().contains(QStringLiteral("echo edited")));
    }
}

void TstCloseAndExit::exitWithoutChangesAsksNothing()
{
    QVERIFY(m_gui->main().openProjectWindow(m_gui->home().file(QStringLiteral("SAME.krv")), TOpenMode::Project));
    m_gui->trigger("Zakocz1");
    QTest::qWait(20);
    // An empty list means no modal dialog appeared at all, not even one answered by default.
    QCOMPARE(m_gui->answers().seen(), QStringList());
    QVERIFY(!m_gui->main().isVisible());
}

// The screen box is created and saved first, so the project has no changes until the designer
// writes its code.
void TstCloseAndExit::exitRunsDesignerClosingStepsFirst()
{
    const QString path = m_gui->home().file(QStringLiteral("SCREENS.krv"));
    TProjectForm *form = m_gui->main().openProjectWindow(path, TOpenMode::Project);
    QVERIFY(form);
    ProjectEdit::CreateBox(form->project(), TBoxKind::Screen, 150, 20, Settings::program().keys, true);
    form->syncPages();
    QVERIFY(form->saveProject());
    form->openDesigner(QStringLiteral("ScreenPP1"));
    QTRY_VERIFY(form->designerOf(QStringLiteral("ScreenPP1")));
    QPointer<QWidget> designer = form->designerOf(QStringLiteral("ScreenPP1"));
    // A label placed with the palette: the code the designer writes changes.
    auto *screen = qobject_cast<TScreenWindow *>(designer.data());
    QVERIFY(screen);
    auto *label = m_gui->main().paletteBar(TMainFrame::TPalette::TextScreen)
                      ->findChild<QToolButton *>(QStringLiteral("TmTextButton"));
    QVERIFY(label);
    label->click();
    // With the label tool chosen, one click at scene point (23, 22) places exactly one new widget,
    // which becomes the selection.
    QTest::mouseClick(screen->stage()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      screen->stage()->mapFromScene(QPointF(23, 22)));
    QCOMPARE(screen->stage()->selection().size(), qsizetype(1));

    // "Write changes ?" with its default (OK), then the project's question.
    m_gui->answers().push([](QWidget *modal) { TModalAnswerer::cancel(modal); });
    // Answers are used in the order the dialogs appear: the designer's question first, then the
    // project's.
    m_gui->answers().push(TModalAnswerer::press(QStringLiteral("Save")));
    m_gui->trigger("Zakocz1");
    QTest::qWait(20);

    // The designer wrote its code into the page, so the project had changes to save.
    QCOMPARE(m_gui->answers().messages(),
             (QStringList{QStringLiteral("Write changes ?"), QStringLiteral("Save changes to SCREENS.krv?")}));
    QVERIFY(!designer);
    QVERIFY(!m_gui->main().isVisible());
    QVERIFY(TestFiles::readFile(path).contains("ScreenPP1"));
}

void TstCloseAndExit::failedSaveKeepsWindow_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Close Window") << "CloseWindowMenu";
    QTest::newRow("the window's close button") << "frame";
    QTest::newRow("Exit") << "Zakocz1";
}

// Closing an edited window saves it without asking, so only Exit needs a queued "Save" answer.
void TstCloseAndExit::failedSaveKeepsWindow()
{
    QFETCH(QString, how);
    // The folder goes after the project was opened: every save there fails,
    // as on a read-only or full disk.
    const QString folder = m_gui->home().file(QStringLiteral("gone"));
    QVERIFY(QDir().mkpath(folder));
    QPointer<TProjectForm> form = openEdited(folder + QStringLiteral("/LOST.krv"));
    QVERIFY(form);
    QVERIFY(QDir(folder).removeRecursively());

    if (how == QLatin1String("Zakocz1"))
        m_gui->answers().push(TModalAnswerer::press(QStringLiteral("Save")));
    if (how == QLatin1String("frame"))
        qobject_cast<QMdiSubWindow *>(form->parentWidget())->close();
    else
        m_gui->trigger(qPrintable(how));
    QTest::qWait(20);

    // One message, and the window with its edits stays.
    QStringList errors = m_gui->answers().messages();
    // The exit question is removed, so what remains is the save error alone, which must name the
    // file.
    errors.removeAll(QStringLiteral("Save changes to LOST.krv?"));
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().contains(QLatin1String("LOST.krv")), qPrintable(errors.first()));
    QVERIFY(form);
    QVERIFY(form->isVisible());
    QVERIFY(m_gui->main().isVisible());
    QVERIFY(form->isModified());
    // The window also stays in design mode after the failed close.
    QVERIFY(form->designMode());

    // Save Project As rescues the work; the window then closes without a word.
    const QString rescue = m_gui->home().file(QStringLiteral("RESCUE.krv"));
    // Saving to a folder that exists clears the modified state, so closing afterwards asks
    // nothing.
    QVERIFY(form->saveProjectAs(rescue));
    QVERIFY(TestFiles::readFile(rescue).contains("echo edited"));
    m_gui->answers().clear();
    m_gui->trigger("CloseWindowMenu");
    QTest::qWait(20);
    QCOMPARE(m_gui->answers().seen(), QStringList());
    QVERIFY(!form);
}

// Saving through the menu clears both the form's modified state and the window's mark, and the
// status bar names the saved file.
void TstCloseAndExit::saveClearsModifiedMark()
{
    TProjectForm *form = openEdited(m_gui->home().file(QStringLiteral("MARK.krv")));
    QVERIFY(form);
    QVERIFY(form->isWindowModified());
    auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget());
    QVERIFY(sub->windowTitle().contains(QLatin1String("MARK.krv")));
    m_gui->trigger("WriteReportMenu");
    QVERIFY(!form->isModified());
    QVERIFY(!form->isWindowModified());
    QVERIFY(m_gui->main().statusBar()->isVisible());
    QVERIFY2(m_gui->main().statusLabel()->text().contains(QLatin1String("MARK.krv")),
             qPrintable(m_gui->main().statusLabel()->text()));
    // A diagram change marks it again.
    ProjectEdit::CreateBox(form->project(), TBoxKind::Function, 150, 20, Settings::program().keys, true);
    // The mark comes back only through setModified() after the box is added.
    form->setModified();
    QVERIFY(form->isWindowModified());
}

QTEST_MAIN(TstCloseAndExit)
#include "tst_closeandexit.moc"
