/*
 * Drives the main window from start to finish. A project gets a screen box and a screen-dialog
 * box, each is filled in through its designer, and the main body is made to call both. The saved
 * project is then handed to the KORVALEN_CLI program with "bundle", which writes one script into
 * an empty folder. That script runs in a tmux session under each shell in the data table, an
 * answer is typed and a menu item chosen, and the test checks the file the item's action writes.
 * init and cleanup give every data row its own main window.
 */
#include "DialogWidgetItem.h"
#include "DsnInspector.h"
#include "DsnStage.h"
#include "MainWindow.h"
#include "MainWindowFixture.h"
#include "ProjectEdit.h"
#include "ProjectWindow.h"
#include "ScreenDialogForm.h"
#include "ScreenForm.h"
#include "Settings.h"
#include "TestFiles.h"
#include "TmuxSession.h"

#include <QDir>
#include <QMdiSubWindow>
#include <QProcess>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

// A project with a designed screen and a designed dialog, made into one
// script by korvalen-cli bundle, runs alone in another folder: the screen is
// drawn and read, then the dialog is shown.
class TstDeployedProject : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void bundleRunsAlone_data();
    void bundleRunsAlone();

private:
    QWidget *openDesigner(TProjectForm *form, const QString &box);
    void place(TMainFrame::TPalette palette, QWidget *designer, TDsnStage *stage, const QString &button,
               const QPointF &at);
    std::unique_ptr<TMainWindowFixture> m_gui;
};

void TstDeployedProject::init()
{
    // Each row starts from a fresh 1200x900 main window, and waiting for it to be exposed lets the
    // later mouse clicks reach a mapped window.
    m_gui = std::make_unique<TMainWindowFixture>(QByteArray(), QSize(1200, 900));
    QVERIFY(QTest::qWaitForWindowExposed(&m_gui->main()));
}

void TstDeployedProject::cleanup()
{
    m_gui.reset();
}

QWidget *TstDeployedProject::openDesigner(TProjectForm *form, const QString &box)
{
    // The designer may open later, so it is polled up to 50 times at 10 ms; the result is null if
    // it never appears, and callers check for that.
    form->openDesigner(box);
    for (int i = 0; i < 50 && !form->designerOf(box); ++i)
        QTest::qWait(10);
    QWidget *designer = form->designerOf(box);
    if (designer) {
        // The designer sits in an MDI subwindow, which is enlarged to 900x700 and given a moment
        // before items are placed by scene position.
        qobject_cast<QMdiSubWindow *>(designer->parentWidget())->resize(900, 700);
        QTest::qWait(1);
    }
    return designer;
}

void TstDeployedProject::place(TMainFrame::TPalette palette, QWidget *designer, TDsnStage *stage,
                               const QString &button, const QPointF &at)
{
    Q_UNUSED(designer)
    QToolBar *bar = m_gui->main().paletteBar(palette);
    auto *b = bar->findChild<QToolButton *>(button);
    // A missing palette button or a disabled bar fails the test with the button's name.
    QVERIFY2(b && bar->isEnabled(), qPrintable(button));
    // The click arms the tool; one click on the stage then drops the item at the scene point,
    // mapped to viewport coordinates.
    b->click();
    QTest::mouseClick(stage->viewport(), Qt::LeftButton, Qt::NoModifier, stage->mapFromScene(at));
}

void TstDeployedProject::bundleRunsAlone_data()
{
    QTest::addColumn<QString>("shell");
    QTest::newRow("dash") << "dash";
    QTest::newRow("bash") << "bash";
}

void TstDeployedProject::bundleRunsAlone()
{
    QFETCH(QString, shell);
    const QString path = m_gui->home().file(QStringLiteral("DEPLOY.krv"));
    TProjectForm *form = m_gui->main().openProjectWindow(path, TOpenMode::Project);
    QVERIFY(form);
    const TKeyWords &keys = Settings::program().keys;
    // The screen box goes at (150, 20) and the dialog box at (300, 20); their designers are then
    // opened as ScreenPP1 and ScreenDialogPP1.
    ProjectEdit::CreateBox(form->project(), TBoxKind::Screen, 150, 20, keys, true);
    ProjectEdit::CreateBox(form->project(), TBoxKind::ScreenDialog, 300, 20, keys, true);
    form->syncPages();
    form->diagram()->reload();
    QVERIFY(form->saveProject());

    // The screen: a label and a read field after it.
    auto *screen = qobject_cast<TScreenForm *>(openDesigner(form, QStringLiteral("ScreenPP1")));
    QVERIFY(screen);
    place(TMainFrame::TPalette::TextScreen, screen, screen->stage(), QStringLiteral("TmTextButton"), QPointF(23, 22));
    QVERIFY(screen->inspector()->setValueText(QStringLiteral("Caption"), QStringLiteral("Deployed:")));
    // The read field's caption ANSWER is the variable the Start action echoes, so typing bob at
    // the screen makes that action write "bob started".
    place(TMainFrame::TPalette::TextScreen, screen, screen->stage(), QStringLiteral("TmTextXButton"), QPointF(133, 22));
    QVERIFY(screen->inspector()->setValueText(QStringLiteral("Caption"), QStringLiteral("ANSWER")));
    m_gui->trigger("CloseWindowMenu"); // "Write changes ?" is answered OK
    QTRY_VERIFY(!form->designerOf(QStringLiteral("ScreenPP1")));

    // The dialog screen: a menu.
    auto *dialog = qobject_cast<TScreenDialogForm *>(openDesigner(form, QStringLiteral("ScreenDialogPP1")));
    QVERIFY(dialog);
    place(TMainFrame::TPalette::DialogScreen, dialog, dialog->stage(), QStringLiteral("TMenuDialogButton"),
          QPointF(62, 39));
    auto *menu = qobject_cast<TDialogWidgetItem *>(dialog->stage()->selection().value(0));
    QVERIFY(menu);
    menu->setItems({QStringLiteral("Start"), QStringLiteral("Quit")});
    menu->setItemsId({QStringLiteral("1"), QStringLiteral("2")});
    menu->setActions({QStringLiteral("echo \"$ANSWER started\" > chosen.txt"), QStringLiteral("echo quit > chosen.txt")});
    m_gui->trigger("CloseWindowMenu");
    QTRY_VERIFY(!form->designerOf(QStringLiteral("ScreenDialogPP1")));

    // The main body shows the screen, then the menu.
    TLineBuffer &source = form->project().source();
    // The last placeholder line of the template is the main body; if the line is missing,
    // lastIndexOf gives -1 and body > 0 fails.
    const int body = int(source.lines().lastIndexOf(QStringLiteral("\t#Insert your code")));
    QVERIFY(body > 0);
    source.replaceLine(body, QStringLiteral("ScreenPP1; MenuDialog1"));
    // Writing the report saves the edited source, so the form is left unmodified before the tool
    // reads the project from path.
    m_gui->trigger("WriteReportMenu");
    QVERIFY(!form->isModified());

    // Bundled, then alone in a folder of its own.
    const QString alone = m_gui->home().file(QStringLiteral("alone"));
    QVERIFY(QDir().mkpath(alone));
    QProcess cli;
    cli.start(QStringLiteral(KORVALEN_CLI), {QStringLiteral("bundle"), path, alone + QStringLiteral("/deploy.sh")});
    QVERIFY(cli.waitForFinished(30000));
    // A failed bundle run prints the tool's standard error.
    QVERIFY2(cli.exitCode() == 0, cli.readAllStandardError().constData());
    // Only deploy.sh is in the folder, so the script cannot depend on box files copied beside it.
    QCOMPARE(QDir(alone).entryList(QDir::Files), QStringList{QStringLiteral("deploy.sh")});
    const QByteArray script = TestFiles::readFile(alone + QStringLiteral("/deploy.sh"));
    // Neither box is sourced from a separate file, so both must be inside the script itself.
    QVERIFY(!script.contains(". ./ScreenPP1\n") && !script.contains(". ./ScreenDialogPP1\n"));

    TTmuxSession tmux;
    // exec sleep 60 keeps the pane open after the script ends, so its last screen can still be
    // captured.
    QVERIFY(tmux.start(shell + QStringLiteral(" deploy.sh; exec sleep 60"), alone));
    QVERIFY(tmux.waitForText(QStringLiteral("Deployed:")));
    QVERIFY(tmux.sendKeys({QStringLiteral("bob"), QStringLiteral("Enter")}));
    QVERIFY(tmux.waitForText(QStringLiteral("Quit")));
    QVERIFY(tmux.capture().join(QLatin1Char('\n')).contains(QLatin1String("Start")));
    // Enter takes the highlighted item; the expected file content shows it is Start, with ANSWER
    // holding bob.
    QVERIFY(tmux.sendKeys({QStringLiteral("Enter")}));
    // The file is polled for up to 10 s, because the script writes it only after the key reaches
    // it.
    QTRY_COMPARE_WITH_TIMEOUT(TestFiles::readFile(alone + QStringLiteral("/chosen.txt")), QByteArray("bob started\n"),
                              10000);
}

QTEST_MAIN(TstDeployedProject)
#include "tst_deployedproject.moc"
