/*
 * Checks TBefAfForm, a dialog around a TSourceEditor that holds before lines, generated lines and
 * after lines. Each test gets a fresh TGuiFixture and reloads startup settings in init. A test
 * that writes its own settings must reload them again before building the form. Forms are filled
 * the way the screen designer fills them. The tests then follow the marks and the generated
 * markers through edits, check that the caption follower is called only for the generated lines of
 * an element, and drive the completion popup from a word list named in settings. Modal exec is
 * answered by callbacks pushed on the fixture's answers.
 */
#include "AppPaths.h"
#include "TextEditDialog.h"
#include "CompletionProposal.h"
#include "EditorLineBuffer.h"
#include "GuiFixture.h"
#include "SharedResources.h"
#include "Settings.h"
#include "SourceEditor.h"
#include "TestFiles.h"

#include <QAbstractItemView>
#include <QtTest>

namespace {

// A stand-in for a screen label: what the caption follow-up changes.
struct TLabel {
    // The follower callback writes the whole edited line here.
    QString caption;
};

// Every tag gets the same parent pointer. That pointer is the element the caption follower later
// receives for an edit on that line.
QList<TEditObjectPtr> generatedTags(int count, void *parent)
{
    QList<TEditObjectPtr> tags;
    for (int i = 0; i < count; ++i)
        tags << std::make_shared<TEditObject>(1, parent);
    return tags;
}

// The fills of the text screen designer: before lines with a mark of kind 1,
// the generated lines with a mark of kind 2, the after lines without one.
void fillAsScreenDesigner(TBefAfForm &form, const QStringList &before, const QStringList &generated,
                          const QStringList &after, void *parent)
{
    // The fill goes in order: before lines with mark kind 1, then generated lines with their tags
    // and kind 2, then the after lines with no mark.
    form.appendLines(before, {}, true, 1);
    form.appendLines(generated, generatedTags(int(generated.size()), parent), true, 2);
    form.appendLines(after);
}

} // namespace

class TstBefAfForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void marks_data();
    void marks();
    void newLinesAboveMoveBothMarks();
    void generatedLinesArePaintedGreen();
    void captionFollowsGeneratedLine_data();
    void captionFollowsGeneratedLine();
    void otherLinesLeaveCaptionsAlone();
    void completionFromTheList();
    void missingCompletionListIsIgnored();
    void acceptKeys_data();
    void acceptKeys();
    void sharedCompletionListLoadedAtStart();
    void escapeCancels();
    void dialogShape();

private:
    // The fixture is rebuilt for every test and dropped in cleanup, so no home directory or
    // answers carry over between tests.
    std::unique_ptr<TGuiFixture> m_gui;
};

void TstBefAfForm::init()
{
    m_gui = std::make_unique<TGuiFixture>();
    // Reloading here makes each test start from the settings found in the fresh fixture home.
    Settings::LoadStartupSettings(Settings::program());
}

void TstBefAfForm::cleanup()
{
    m_gui.reset();
}

void TstBefAfForm::marks_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("generated");
    QTest::addColumn<QStringList>("after");
    // markLines hold the first and last generated line indices. With two before lines and three
    // generated lines they are 2 and 4. With one generated line both are 0.
    QTest::addColumn<QList<int>>("markLines");
    QTest::newRow("one generated line") << QStringList() << QStringList{"\techo x"} << QStringList() << QList<int>{0, 0};
    QTest::newRow("before, three generated, after")
        << QStringList{"b1", "b2"} << QStringList{"g1", "g2", "g3"} << QStringList{"a1"} << QList<int>{2, 4};
    QTest::newRow("after only") << QStringList() << QStringList{"g1", "g2"} << QStringList{"a1", "a2"}
                                << QList<int>{0, 1};
}

void TstBefAfForm::marks()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, generated);
    QFETCH(QStringList, after);
    QFETCH(QList<int>, markLines);
    TBefAfForm form;
    TLabel label;
    fillAsScreenDesigner(form, before, generated, after, &label);
    QCOMPARE(form.lines(), before + generated + after);
    QCOMPARE(form.markLines(), markLines);
    // markersAtLine returns a bitmask; MarkMarker is a bit position in it.
    for (int line : markLines)
        QVERIFY(form.editor()->markersAtLine(line) & (1 << TBefAfForm::MarkMarker));
    // OK without edits gives back the same before and after texts.
    m_gui->answers().push([](QWidget *w) { static_cast<QDialog *>(w)->accept(); });
    QCOMPARE(form.exec(), int(QDialog::Accepted));
    QCOMPARE(form.beforeText(), before);
    QCOMPARE(form.afterText(), after);
    QCOMPARE(form.windowTitle(), QStringLiteral("Text"));
}

void TstBefAfForm::newLinesAboveMoveBothMarks()
{
    TBefAfForm form;
    TLabel label;
    fillAsScreenDesigner(form, {}, {QStringLiteral("\techo \"Hi\"")}, {}, &label);
    form.show();
    TSourceEditor *e = form.editor();
    QTRY_VERIFY(e->hasFocus());
    int line = -1, index = -1;
    e->getCursorPosition(&line, &index);
    QCOMPARE(line, 0);
    QCOMPARE(index, 0);
    // Two Returns at (0,0) push the generated line down to row 2, and both marks follow it to
    // {2,2}.
    QTest::keyClick(e, Qt::Key_Return);
    QTest::keyClick(e, Qt::Key_Return);
    QCOMPARE(form.markLines(), (QList<int>{2, 2}));
    e->setCursorPosition(0, 0);
    QTest::keyClicks(e, QStringLiteral("clear"));
    e->setCursorPosition(1, 0);
    QTest::keyClicks(e, QStringLiteral("tput bold"));
    e->setCursorPosition(2, int(e->text(2).size()) - 1);
    QTest::keyClick(e, Qt::Key_Return);
    QTest::keyClicks(e, QStringLiteral("read a"));
    // Typing on rows 0 and 1 and adding a line below row 2 leave the marks in place. The before
    // text is then the rows above the marks, and the after text the rows below.
    QCOMPARE(form.markLines(), (QList<int>{2, 2}));
    QCOMPARE(form.beforeText(), (QStringList{"clear", "tput bold"}));
    // The new line took the indent of the generated line above it.
    QCOMPARE(form.afterText(), QStringList{QStringLiteral("    read a")});
}

void TstBefAfForm::generatedLinesArePaintedGreen()
{
    TBefAfForm form;
    TLabel label;
    fillAsScreenDesigner(form, {QStringLiteral("b")}, {QStringLiteral("g1"), QStringLiteral("g2")},
                         {QStringLiteral("a")}, &label);
    // The GeneratedMarker bit is what paints a line green.
    auto green = [&form](int line) {
        return bool(form.editor()->markersAtLine(line) & (1 << TBefAfForm::GeneratedMarker));
    };
    QVERIFY(!green(0));
    QVERIFY(green(1));
    QVERIFY(green(2));
    QVERIFY(!green(3));
    // Typing a line above moves the green down with its lines.
    form.show();
    form.editor()->setCursorPosition(1, 0);
    // Return at the start of row 1 inserts an empty row there, moving g1 and g2 to rows 2 and 3.
    QTest::keyClick(form.editor(), Qt::Key_Return);
    QVERIFY(!green(1));
    QVERIFY(green(2));
    QVERIFY(green(3));
    QVERIFY(!green(4));
}

void TstBefAfForm::captionFollowsGeneratedLine_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("generated");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("caption");
    // The element is told the whole line as it now reads; what the line
    // means for its caption is the element's business.
    QTest::newRow("echo -e") << QByteArray("[Key]\nEcho=echo -e\n") << "\techo -e \"Tal\"" << 13 << "Total"
                             << "\techo -e \"TalTotal\"";
    QTest::newRow("echo keyword in upper case") << QByteArray("[Key]\nEcho=echo -e\n") << "\tECHO -E \"x\"" << 11
                                                << "y" << "\tECHO -E \"xy\"";
    QTest::newRow("printf default") << QByteArray() << "\tprintf '%b\\n' \"A\"" << 17 << "B"
                                    << "\tprintf '%b\\n' \"AB\"";
    // With TabsToSpaces=0 and SmartTabs=0, the Tab key at column 10 puts a literal tab before the
    // T.
    QTest::newRow("a typed tab") << QByteArray("[Key]\nEcho=echo -e\n[Options]\nTabsToSpaces=0\nSmartTabs=0\n")
                                 << "\techo -e\t\"T\"" << 10 << "\t" << "\techo -e\t\"\tT\"";
}

void TstBefAfForm::captionFollowsGeneratedLine()
{
    QFETCH(QByteArray, settings);
    QFETCH(QString, generated);
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, caption);
    // The settings must be written and reloaded before the form is built for them to apply.
    m_gui->home().writeSettings(settings);
    Settings::LoadStartupSettings(Settings::program());
    TBefAfForm form;
    TLabel label;
    form.setCaptionFollower([](void *element, const QString &text) { static_cast<TLabel *>(element)->caption = text; });
    fillAsScreenDesigner(form, {}, {generated}, {}, &label);
    // Filling the form alone must not call the follower.
    QVERIFY(label.caption.isEmpty());
    form.show();
    form.editor()->setCursorPosition(0, column);
    // A tab is sent as a Key_Tab click rather than as typed text.
    if (typed == QLatin1String("\t"))
        QTest::keyClick(form.editor(), Qt::Key_Tab);
    else
        QTest::keyClicks(form.editor(), typed);
    QCOMPARE(label.caption, caption);
}

void TstBefAfForm::otherLinesLeaveCaptionsAlone()
{
    TBefAfForm form;
    TLabel label;
    int calls = 0;
    form.setCaptionFollower([&calls](void *, const QString &) { ++calls; });
    fillAsScreenDesigner(form, {QStringLiteral("before")}, {QStringLiteral("\techo x")}, {QStringLiteral("after")},
                         &label);
    // A generated line of no element.
    form.appendLines({QStringLiteral("orphan")}, {std::make_shared<TEditObject>(1, nullptr)});
    form.show();
    // Edits on row 0 (before), row 2 (after) and row 3 (orphan) must not reach the follower. Only
    // the edit on row 1 may.
    for (int line : {0, 2, 3}) {
        form.editor()->setCursorPosition(line, 0);
        QTest::keyClicks(form.editor(), QStringLiteral("z"));
    }
    QCOMPARE(calls, 0);
    form.editor()->setCursorPosition(1, 0);
    QTest::keyClicks(form.editor(), QStringLiteral("z"));
    QCOMPARE(calls, 1);
}

void TstBefAfForm::completionFromTheList()
{
    const QString list = m_gui->home().file(QStringLiteral("words.txt"));
    QVERIFY(TestFiles::writeFile(list, "echo\nexport\nexit\nprintf\n"));
    m_gui->home().writeSettings("[COMPLETETION]\nFile=" + list.toUtf8() + "\n");
    Settings::LoadStartupSettings(Settings::program());
    TBefAfForm form;
    TCompletionProposal *c = form.completion();
    // The list file's words appear as items in file order.
    QCOMPARE(c->items(), (QStringList{"echo", "export", "exit", "printf"}));
    form.show();
    TSourceEditor *e = form.editor();
    QTRY_VERIFY(e->hasFocus());
    QTest::keyClicks(e, QStringLiteral("ex"));
    // Ctrl+Space opens the popup for the prefix "ex", which matches export and exit but not echo.
    QTest::keyClick(e, Qt::Key_Space, Qt::ControlModifier);
    QVERIFY(c->isVisible());
    QCOMPARE(c->popup()->model()->rowCount(), 2);
    QCOMPARE(c->popup()->width(), TCompletionProposal::PopupWidth);
    QTest::keyClicks(e, QStringLiteral("p"));
    // The extra "p" narrows the list to export. QTRY waits in case filtering is not immediate.
    QTRY_COMPARE(c->popup()->model()->rowCount(), 1);
    QCOMPARE(c->popup()->currentIndex().data().toString(), QStringLiteral("export"));
    // A fill-up character takes the item and is typed after it.
    QTest::keyClick(c->popup(), Qt::Key_ParenLeft, Qt::NoModifier);
    QVERIFY(!c->isVisible());
    QCOMPARE(form.lines(), QStringList{QStringLiteral("export(")});

    // "." opens the list after a second.
    QTest::keyClicks(e, QStringLiteral(" pr"));
    QTest::keyClicks(e, QStringLiteral("."));
    QVERIFY(!c->isVisible());
    QTest::qWait(TCompletionProposal::DotDelay / 2);
    QVERIFY(!c->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(c->isVisible(), 3000);
    QCOMPARE(c->popup()->model()->rowCount(), 4);
    QTest::keyClick(c->popup(), Qt::Key_Escape);
    QVERIFY(!c->isVisible());
}

void TstBefAfForm::missingCompletionListIsIgnored()
{
    // Both a missing list file and a non-numeric FontSize are expected to be ignored without any
    // dialog; answers().seen() must stay empty.
    m_gui->home().writeSettings("[COMPLETETION]\nFile=/nonexistent/list.txt\n[Options]\nFontSize=notanumber\n");
    Settings::LoadStartupSettings(Settings::program());
    TBefAfForm form;
    QVERIFY(form.completion()->items().isEmpty());
    form.show();
    QTest::keyClicks(form.editor(), QStringLiteral("ok"));
    QCOMPARE(form.lines(), QStringList{QStringLiteral("ok")});
    QVERIFY(m_gui->answers().seen().isEmpty());
}

void TstBefAfForm::dialogShape()
{
    QWidget owner;
    owner.setGeometry(100, 100, 800, 600);
    owner.show();
    TBefAfForm form(&owner);
    QCOMPARE(form.minimumSize(), QSize(190, 190));
    QVERIFY(form.windowFlags() & Qt::WindowMaximizeButtonHint);
    form.show();
    // The dialog opens centred on its owner's frame.
    QCOMPARE(form.frameGeometry().center(), owner.frameGeometry().center());
    QCOMPARE(form.editor()->objectName(), QStringLiteral("TextEdit"));
    QCOMPARE(form.editor()->edgeColumn(), 255);
}

void TstBefAfForm::acceptKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << "export";
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "export";
    QTest::newRow("Tab") << int(Qt::Key_Tab) << int(Qt::NoModifier) << "export";
    // A fill-up key takes the highlighted item and is then typed itself, giving "export["; the
    // other keys insert nothing extra.
    QTest::newRow("fill-up [") << int(Qt::Key_BracketLeft) << int(Qt::NoModifier) << "export[";
}

void TstBefAfForm::acceptKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    const QString list = m_gui->home().file(QStringLiteral("words.txt"));
    QVERIFY(TestFiles::writeFile(list, "echo\nexport\nexit\n"));
    m_gui->home().writeSettings("[COMPLETETION]\nFile=" + list.toUtf8() + "\n");
    Settings::LoadStartupSettings(Settings::program());
    TBefAfForm form;
    form.show();
    TSourceEditor *e = form.editor();
    QTRY_VERIFY(e->hasFocus());
    // "exp" matches only export, so export is the highlighted entry when the popup opens.
    QTest::keyClicks(e, QStringLiteral("exp"));
    QTest::keyClick(e, Qt::Key_Space, Qt::ControlModifier);
    TCompletionProposal *c = form.completion();
    QVERIFY(c->isVisible());
    // The highlighted entry goes in; the key itself adds no line or tab.
    QTest::keyClick(c->popup(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(!c->isVisible());
    QCOMPARE(form.lines(), QStringList{text});
}

void TstBefAfForm::sharedCompletionListLoadedAtStart()
{
    // The list in the application directory is in use before the options
    // dialog was ever opened.
    QVERIFY(TestFiles::writeFile(m_gui->home().file(QStringLiteral("COMPLETION.txt")), "alpha\nbeta\n"));
    // The file is written after init has already loaded settings. Its words must still be present
    // once the TDataUnit is built.
    TDataUnit unit;
    QCOMPARE(unit.completion()->items(), (QStringList{"alpha", "beta"}));
}

void TstBefAfForm::escapeCancels()
{
    TBefAfForm form;
    form.appendLines({QStringLiteral("keep")});
    form.show();
    QTRY_VERIFY(form.editor()->hasFocus());
    // Escape in the editor closes the dialog with Rejected rather than being passed to the text.
    QTest::keyClick(form.editor(), Qt::Key_Escape);
    QVERIFY(!form.isVisible());
    QCOMPARE(form.result(), int(QDialog::Rejected));
}

QTEST_MAIN(TstBefAfForm)
#include "tst_texteditdialog.moc"
