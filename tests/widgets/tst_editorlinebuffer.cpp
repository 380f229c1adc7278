/*
 * Tests TEditorLineBuffer, a line view over a QsciScintilla editor: how program edits change the
 * lines and the raw text, which edits raise userEdited, how edits group into undo steps, how tags
 * follow their lines, how bytes survive through ByteText, how whole-word find works and how long
 * the editor lives. The data-driven case applies one operation, named in a string, to a buffer
 * whose editor holds the initial text. It then checks lines, count, each single line and the
 * editor's raw text. The last test makes the editor lazily from a factory and checks that the held
 * text, tags and caret move into it once.
 */
#include "ByteText.h"
#include "EditorLineBuffer.h"
#include "ScriptAssembly.h"
#include "Settings.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// Program edits of one event loop turn are one undo step: let the turn end.
void endTurn()
{
    // qWait processes events, so work queued for the end of the turn runs before the test goes on.
    QTest::qWait(1);
}

} // namespace

// Each test makes its own editor; tests that type or press keys show and focus it first so that
// the key events reach it.
class TstEditorLineBuffer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void programEdits_data();
    void programEdits();
    void userEditsAreAnnounced();
    void programEditsAreUndoableAsOneStep();
    void tagsFollowUserEdits();
    void tagsComeBackWithUndoAndGoWithRedo();
    void bytesThatAreNotUtf8Survive();
    void findSelectsWholeWords();
    void editorOwnership();
    void editorMadeOnFirstRequest();
};

// QtTest feeds these rows to programEdits by the _data naming rule.
void TstEditorLineBuffer::programEdits_data()
{
    QTest::addColumn<QString>("initialText"); // put in as the user would type it
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("text");

    QTest::newRow("empty has no lines") << "" << "none" << QStringList() << "";
    // A final line end adds no empty line: "a\nb\n" and "a\nb" both read as two lines, and "\n"
    // reads as one empty line.
    QTest::newRow("final line end makes no extra line") << "a\nb\n" << "none" << QStringList{"a", "b"} << "a\nb\n";
    QTest::newRow("last line without line end") << "a\nb" << "none" << QStringList{"a", "b"} << "a\nb";
    QTest::newRow("one empty line") << "\n" << "none" << QStringList{""} << "\n";
    // Appended lines always end with LF, and appending after a line with no end first ends that
    // line, so "a" plus "b" gives "a\nb\n".
    QTest::newRow("append to empty") << "" << "append x" << QStringList{"x"} << "x\n";
    QTest::newRow("append empty line to empty") << "" << "append " << QStringList{""} << "\n";
    QTest::newRow("append after line without end") << "a" << "append b" << QStringList{"a", "b"} << "a\nb\n";
    QTest::newRow("append empty after line without end") << "a" << "append " << QStringList{"a", ""} << "a\n\n";
    QTest::newRow("insert at top") << "a\nb\n" << "insert 0 x" << QStringList{"x", "a", "b"} << "x\na\nb\n";
    QTest::newRow("insert in the middle") << "a\nb\n" << "insert 1 x" << QStringList{"a", "x", "b"} << "a\nx\nb\n";
    QTest::newRow("remove first") << "a\nb\nc\n" << "remove 0" << QStringList{"b", "c"} << "b\nc\n";
    QTest::newRow("remove last with end") << "a\nb\n" << "remove 1" << QStringList{"a"} << "a\n";
    // When the text has no final LF, removing the last line also drops the LF before it, so "a\nb"
    // becomes "a".
    QTest::newRow("remove last without end") << "a\nb" << "remove 1" << QStringList{"a"} << "a";
    QTest::newRow("remove only line without end") << "a" << "remove 0" << QStringList() << "";
    QTest::newRow("replace keeps line ends") << "a\nb\n" << "replace 0 xyz" << QStringList{"xyz", "b"} << "xyz\nb\n";
    QTest::newRow("replace last without end") << "a\nb" << "replace 1 q" << QStringList{"a", "q"} << "a\nq";
    // setLines ends every line with LF, including an empty middle line.
    QTest::newRow("set lines") << "a" << "set" << QStringList{"1", "", "3"} << "1\n\n3\n";
    QTest::newRow("remove range") << "a\nb\nc\nd\n" << "removerange 1 2" << QStringList{"a", "d"} << "a\nd\n";
}

void TstEditorLineBuffer::programEdits()
{
    QFETCH(QString, initialText);
    QFETCH(QString, operation);
    QFETCH(QStringList, lines);
    QFETCH(QString, text);

    QsciScintilla editor;
    editor.setText(initialText);
    TEditorLineBuffer buffer(&editor);
    // Splitting on spaces turns "append " into {"append", ""}, so op.value(1) appends an empty
    // line.
    const QStringList op = operation.split(QLatin1Char(' '));
    if (op[0] == QLatin1String("append"))
        buffer.appendLine(op.value(1));
    else if (op[0] == QLatin1String("insert"))
        buffer.insertLine(op[1].toInt(), op[2]);
    else if (op[0] == QLatin1String("remove"))
        buffer.removeLine(op[1].toInt());
    else if (op[0] == QLatin1String("replace"))
        buffer.replaceLine(op[1].toInt(), op[2]);
    else if (op[0] == QLatin1String("set"))
        buffer.setLines(lines);
    else if (op[0] == QLatin1String("removerange"))
        buffer.removeLines(op[1].toInt(), op[2].toInt());

    QCOMPARE(buffer.lines(), lines);
    QCOMPARE(buffer.count(), lines.size());
    for (int i = 0; i < lines.size(); ++i)
        QCOMPARE(buffer.line(i), lines[i]);
    // The raw text checks line ends, which lines() cannot show.
    QCOMPARE(editor.text(), text);
}

void TstEditorLineBuffer::userEditsAreAnnounced()
{
    QsciScintilla editor;
    editor.show();
    TEditorLineBuffer buffer(&editor);
    QSignalSpy spy(&buffer, &TEditorLineBuffer::userEdited);
    // Lines the program writes, replaces or removes must raise no userEdited.
    ScriptAssembly::NewProjectSource(buffer, TKeyWords());
    buffer.replaceLine(1, QStringLiteral("x"));
    buffer.removeLine(1);
    QCOMPARE(spy.count(), 0);

    editor.setFocus();
    buffer.setCaret(0, 0);
    // Each typed character is one announced edit, so two keys give two signals.
    QTest::keyClicks(&editor, QStringLiteral("ab"));
    QCOMPARE(spy.count(), 2);
    QCOMPARE(buffer.line(0), QStringLiteral("ab#!/bin/sh"));
    // Undo by the user is a user edit too; it takes the typing, not the program's text.
    editor.undo();
    QVERIFY(spy.count() > 2);
    QCOMPARE(buffer.line(0), QStringLiteral("#!/bin/sh"));
    QCOMPARE(buffer.count(), 7);
}

void TstEditorLineBuffer::programEditsAreUndoableAsOneStep()
{
    QsciScintilla editor;
    TEditorLineBuffer buffer(&editor);
    const TKeyWords keys;
    ScriptAssembly::NewProjectSource(buffer, keys);
    // History is cleared so that the single undo below can reach only the skeleton's step.
    buffer.forgetUndo();
    QVERIFY(!editor.isUndoAvailable());
    const QStringList before = buffer.lines();

    ScriptAssembly::AddFunctionSkeleton(buffer, QStringLiteral("FunctionPP1"), keys);
    // The turn ends here, so the skeleton's added lines form one closed undo step.
    endTurn();
    // The skeleton adds nine lines; one undo removes all of them and redo brings them back.
    QCOMPARE(buffer.count(), before.size() + 9);
    editor.undo();
    QCOMPARE(buffer.lines(), before);
    editor.redo();
    QCOMPARE(buffer.count(), before.size() + 9);
    QVERIFY(buffer.find(QStringLiteral("FunctionPP1( )")).found());
}

void TstEditorLineBuffer::tagsFollowUserEdits()
{
    QsciScintilla editor;
    editor.show();
    editor.setFocus();
    TEditorLineBuffer buffer(&editor);
    buffer.setLines({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
    auto tag = std::make_shared<TEditObject>(1, nullptr);
    buffer.setTag(1, tag);

    // Enter at the start of "two" pushes it, with its tag, one line down.
    buffer.setCaret(1, 0);
    QTest::keyClick(&editor, Qt::Key_Return);
    QCOMPARE(buffer.line(2), QStringLiteral("two"));
    QCOMPARE(buffer.tag(2), tag);
    QVERIFY(!buffer.tag(1));

    // Enter in the middle of "two" leaves the tag on its first part.
    buffer.setCaret(2, 1);
    QTest::keyClick(&editor, Qt::Key_Return);
    QCOMPARE(buffer.line(2), QStringLiteral("t"));
    QCOMPARE(buffer.tag(2), tag);
    QVERIFY(!buffer.tag(3));
    // Five lines now: "one", "", "t", "wo" and "three".
    QCOMPARE(buffer.count(), 5);
}

void TstEditorLineBuffer::tagsComeBackWithUndoAndGoWithRedo()
{
    QsciScintilla editor;
    TEditorLineBuffer buffer(&editor);
    buffer.setLines({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
    // History is cleared so that undo can reach only the user's delete and not setLines.
    buffer.forgetUndo();
    auto b = std::make_shared<TEditObject>(1, nullptr);
    auto c = std::make_shared<TEditObject>(2, nullptr);
    buffer.setTag(1, b);
    buffer.setTag(2, c);

    // The user selects and deletes lines "b" and "c".
    editor.setSelection(1, 0, 3, 0);
    editor.removeSelectedText();
    QCOMPARE(buffer.lines(), (QStringList{"a", "d"}));
    QVERIFY(!buffer.tag(1));

    editor.undo();
    QCOMPARE(buffer.lines(), (QStringList{"a", "b", "c", "d"}));
    // Undo brings back the tags on their own lines as well as the text.
    QCOMPARE(buffer.tag(1), b);
    QCOMPARE(buffer.tag(2), c);

    editor.redo();
    QCOMPARE(buffer.lines(), (QStringList{"a", "d"}));
    QVERIFY(!buffer.tag(1));
    // A second undo after redo restores the tag again, so tags survive repeated round trips.
    editor.undo();
    QCOMPARE(buffer.tag(2), c);
}

void TstEditorLineBuffer::bytesThatAreNotUtf8Survive()
{
    QsciScintilla editor;
    editor.setUtf8(true);
    TEditorLineBuffer buffer(&editor);
    // 0xE9 followed by a space is not valid UTF-8; decode must give text the UTF-8 editor can
    // hold, and encode must give back the same bytes.
    const QByteArray latin1 = "caf\xE9 \x01ok\t\"q\"";
    const QString line = ByteText::decode(latin1);
    buffer.setLines({line, QStringLiteral("zażółć")});
    // The line goes in both through setLines and through insertLine, and real UTF-8 text after it
    // must stay unchanged.
    buffer.insertLine(1, line);
    QCOMPARE(ByteText::encode(buffer.line(0)), latin1);
    QCOMPARE(ByteText::encode(buffer.line(1)), latin1);
    QCOMPARE(buffer.lines().at(2), QStringLiteral("zażółć"));
}

void TstEditorLineBuffer::findSelectsWholeWords()
{
    QsciScintilla editor;
    TEditorLineBuffer buffer(&editor);
    buffer.setLines({QStringLiteral("echo Screen1"), QStringLiteral("zażółć Screen"), QStringLiteral("Screen2 Screen")});
    const TTextPos match = buffer.find(QStringLiteral("Screen"));
    QCOMPARE(match.line, 1);
    buffer.select(match);
    // The selection must be exactly the word even after multibyte characters, where byte and
    // character counts differ.
    QCOMPARE(editor.selectedText(), QStringLiteral("Screen"));
    int line = 0, from = 0, toLine = 0, to = 0;
    editor.getSelection(&line, &from, &toLine, &to);
    QCOMPARE(line, 1);
    // Find is case-sensitive, so "screen" finds nothing.
    QVERIFY(!buffer.find(QStringLiteral("screen")).found());
}

void TstEditorLineBuffer::editorOwnership()
{
    // QPointer turns null if the editor is deleted, which tells whether the buffer destroyed it.
    QPointer<QsciScintilla> editor = new QsciScintilla;
    {
        TEditorLineBuffer buffer(editor);
        buffer.appendLine(QStringLiteral("x"));
    }
    // A buffer does not delete an editor it was given: the editor and its text outlive the buffer.
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("x\n"));
    // A buffer whose editor is gone has no lines and ignores edits.
    TEditorLineBuffer orphan(editor);
    // The editor is deleted while the buffer still lives, and the buffer must then act as empty.
    delete editor;
    QCOMPARE(orphan.count(), 0);
    orphan.appendLine(QStringLiteral("y"));
    QCOMPARE(orphan.lines(), QStringList());
}

// QTEST_MAIN makes the program's main, which runs every private slot of the class as a test.
QTEST_MAIN(TstEditorLineBuffer)
#include "tst_editorlinebuffer.moc"

void TstEditorLineBuffer::editorMadeOnFirstRequest()
{
    std::unique_ptr<QsciScintilla> made;
    int makes = 0;
    // The factory counts its calls and keeps the editor in made, so the test owns it and can
    // compare pointers.
    TEditorLineBuffer buffer([&] {
        ++makes;
        made = std::make_unique<QsciScintilla>();
        return made.get();
    });
    QSignalSpy spy(&buffer, &TEditorLineBuffer::userEdited);

    // Script assembly works on the held text; no editor is made for it.
    const TKeyWords keys;
    ScriptAssembly::NewProjectSource(buffer, keys);
    ScriptAssembly::AddFunctionSkeleton(buffer, QStringLiteral("FunctionPP1"), keys);
    const QByteArray latin1 = "caf\xE9";
    // Appending, tagging, setting the caret and find all work on the held text as well, before any
    // editor exists.
    buffer.appendLine(ByteText::decode(latin1));
    auto tag = std::make_shared<TEditObject>(1, nullptr);
    buffer.setTag(2, tag);
    buffer.setCaret(3, 2);
    const QStringList held = buffer.lines();
    QVERIFY(buffer.find(QStringLiteral("FunctionPP1( )")).found());
    QCOMPARE(makes, 0);
    // Neither query calls the factory.
    QVERIFY(!buffer.editorIfMade());
    QVERIFY(!buffer.editorMade());

    // The editor comes with the text, the tags and the caret, once, and
    // what was there before it is not the user's to undo.
    QsciScintilla *editor = buffer.editor();
    QCOMPARE(makes, 1);
    QCOMPARE(editor, made.get());
    // A second call returns the same editor without calling the factory again.
    QCOMPARE(buffer.editor(), editor);
    QCOMPARE(makes, 1);
    QCOMPARE(buffer.lines(), held);
    QCOMPARE(ByteText::encode(buffer.line(held.size() - 1)), latin1);
    QCOMPARE(buffer.tag(2), tag);
    QVERIFY(!buffer.tag(1));
    QCOMPARE(buffer.caretLine(), 3);
    QVERIFY(!editor->isUndoAvailable());
    QCOMPARE(spy.count(), 0);

    // From now on the editor is the text.
    buffer.insertLine(0, QStringLiteral("# top"));
    QVERIFY(editor->text().startsWith(QStringLiteral("# top\n#!/bin/sh\n")));
    QCOMPARE(buffer.tag(3), tag);
    // Text inserted straight into the editor, not through the buffer, is a user edit: the first
    // signal since the editor was made.
    editor->insertAt(QStringLiteral("x"), 0, 0);
    QCOMPARE(spy.count(), 1);
}
