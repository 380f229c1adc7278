/*
 * Checks TTerminalView over two kinds of source: a bare TTerminalScreen fed escape sequences
 * directly, or a TTerminalSession running a shell script in a temporary directory. The
 * screen-based tests check colours from a grabbed image, repaint regions caught by an event
 * filter, and mouse selection. The session-based tests send key events and compare what the child
 * wrote to out.txt, or read the status text once the child has exited. Every pixel position
 * assumes the test's layout: a 2-pixel margin around a grid of cellSize() cells.
 */
#include "TerminalView.h"
#include "TestFiles.h"

#include <QApplication>
#include <QClipboard>
#include <QPaintEvent>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Keeps the region of each paint event the view gets.
class PaintSpy : public QObject
{
public:
    // Regions build up over every paint event after the filter is installed and are never cleared,
    // so a test must install the spy only once earlier paints are done.
    QList<QRegion> regions;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            regions << static_cast<QPaintEvent *>(event)->region();
        // Returning false lets the paint event still reach the view, so it paints as usual while
        // the spy watches.
        return false;
    }
};

} // namespace

// The terminal view: cells in their colours, keys to the child, selection
// to the clipboard, the child's end shown.
class TstTerminalView : public QObject
{
    Q_OBJECT

private:
    // One directory serves every test; t.sh and out.txt are rewritten on each run.
    QTemporaryDir m_dir;

    bool startScript(TTerminalSession &session, const QByteArray &script)
    {
        // Removing out.txt first keeps one data row's output from passing the comparison of the
        // next. Because of &&, the session is not started if writing the script fails.
        QFile::remove(m_dir.filePath(QStringLiteral("out.txt")));
        return TestFiles::writeFile(m_dir.filePath(QStringLiteral("t.sh")), script)
               && session.start(QStringLiteral("sh"), {QStringLiteral("t.sh")}, m_dir.path());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
    }

    void paintsCellsInColour()
    {
        TTerminalScreen screen(20, 4);
        // SGR 44;33 gives cells 0 and 1 background 4 and foreground 3. After the reset, cells 2
        // and 3 are plain spaces. SGR 7;32 makes cell 4 reversed green.
        screen.feed("\x1b[44;33mAB\x1b[0m  \x1b[7;32mR\x1b[0m");
        TTerminalView view;
        view.setScreen(&screen);
        // With 8×16 cells this expects 164×84: twenty columns, and five rows for a four-row
        // screen, plus 4 pixels of margin.
        QCOMPARE(view.sizeHint(),
                 QSize(20 * view.cellSize().width() + 4, 5 * view.cellSize().height() + 4));
        const QImage image = view.grab().toImage();
        const QSize cell = view.cellSize();
        // The lambda samples the cell's bottom pixel row at its left edge. For row 0, column 4
        // with 8×16 cells that is (34, 17). The mask drops alpha.
        auto colourAt = [&](int row, int column) {
            // The cell's left edge, below the text: its background.
            return image.pixelColor(2 + column * cell.width(), 2 + row * cell.height() + cell.height() - 1).rgb()
                   & 0xFFFFFF;
        };
        QCOMPARE(colourAt(0, 0), QRgb(TTerminalScreen::ansiColor(4)));
        QCOMPARE(colourAt(0, 1), QRgb(TTerminalScreen::ansiColor(4)));
        QCOMPARE(colourAt(0, 2), QRgb(TTerminalScreen::defaultBackground()));
        // Reverse: the foreground colour fills the cell.
        QCOMPARE(colourAt(0, 4), QRgb(TTerminalScreen::ansiColor(2)));
        // Some pixel of "A" is drawn in yellow.
        bool yellow = false;
        // The loop scans the whole of cell (0,0) and stops at the first yellow pixel.
        for (int x = 2; x < 2 + cell.width() && !yellow; ++x) {
            for (int y = 2; y < 2 + cell.height() && !yellow; ++y)
                yellow = (image.pixelColor(x, y).rgb() & 0xFFFFFF) == TTerminalScreen::ansiColor(3);
        }
        QVERIFY(yellow);
    }

    // Printing on one row repaints that row and the cursor's rows, no more.
    void repaintsDamagedRowsOnly()
    {
        TTerminalScreen screen(30, 10);
        TTerminalView view;
        view.setScreen(&screen);
        // Showing the view and waiting lets the first full paints finish, so the spy below records
        // only the damage caused by the feed.
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTest::qWait(50);
        PaintSpy spy;
        view.installEventFilter(&spy);
        // CUP is 1-based, so this prints on row index 5 from column index 2. The cursor leaves row
        // 0, where it started.
        screen.feed("\x1b[6;3Hhello");
        QTRY_VERIFY(!spy.regions.isEmpty());
        QRegion painted;
        for (const QRegion &r : spy.regions)
            painted += r;
        const int h = view.cellSize().height();
        // The point is the vertical middle of a row's band, a few pixels inside the left of the
        // grid.
        auto rowMid = [&](int row) { return QPoint(10, 2 + row * h + h / 2); };
        QVERIFY(painted.contains(rowMid(5)));
        QVERIFY(painted.contains(rowMid(0))); // where the cursor was
        // Each untouched row is checked on its own; a failure message names the row.
        for (int row : {1, 2, 3, 4, 6, 7, 8, 9})
            QVERIFY2(!painted.contains(rowMid(row)), qPrintable(QString::number(row)));
    }

    // Each row pairs a key event with the exact bytes the child must read. The "é" row has key 0,
    // so only the event text can produce its two UTF-8 bytes.
    void keysReachChild_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("letter") << int(Qt::Key_A) << int(Qt::NoModifier) << "a" << QByteArray("a");
        QTest::newRow("é") << 0 << int(Qt::NoModifier) << "é" << QByteArray("\xc3\xa9");
        QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << "\r" << QByteArray("\r");
        QTest::newRow("Tab stays in the terminal") << int(Qt::Key_Tab) << int(Qt::NoModifier) << "\t" << QByteArray("\t");
        QTest::newRow("Shift-Tab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << "" << QByteArray("\x1b[Z");
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << int(Qt::NoModifier) << "" << QByteArray("\x7f");
        QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier) << "" << QByteArray("\x1b");
        QTest::newRow("Up") << int(Qt::Key_Up) << int(Qt::NoModifier) << "" << QByteArray("\x1b[A");
        QTest::newRow("PageDown") << int(Qt::Key_PageDown) << int(Qt::NoModifier) << "" << QByteArray("\x1b[6~");
        QTest::newRow("End") << int(Qt::Key_End) << int(Qt::NoModifier) << "" << QByteArray("\x1b[F");
        QTest::newRow("F2") << int(Qt::Key_F2) << int(Qt::NoModifier) << "" << QByteArray("\x1bOQ");
        QTest::newRow("F10") << int(Qt::Key_F10) << int(Qt::NoModifier) << "" << QByteArray("\x1b[21~");
        QTest::newRow("Ctrl-C") << int(Qt::Key_C) << int(Qt::ControlModifier) << "\x03" << QByteArray("\x03");
        QTest::newRow("Alt-x") << int(Qt::Key_X) << int(Qt::AltModifier) << "x" << QByteArray("\x1bx");
    }
    void keysReachChild()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        TTerminalSession session(30, 4);
        TTerminalView view;
        view.setSession(&session);
        // Raw mode without echo passes the bytes through unchanged. The script prints READY, then
        // head reads exactly bytes.size() bytes into out.txt and the script ends, so the test can
        // wait for it to finish.
        QVERIFY(startScript(session, "stty raw -echo\nprintf READY\nhead -c " + QByteArray::number(bytes.size())
                                         + " > out.txt\nstty sane\n"));
        // Waiting for READY keeps the key from arriving before stty has switched the terminal to
        // raw mode.
        QVERIFY(session.waitForText(QStringLiteral("READY"), 10000));
        // The event is delivered synchronously to a view that is never shown.
        QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
        QApplication::sendEvent(&view, &press);
        QVERIFY(session.waitForFinished(10000));
        QCOMPARE(TestFiles::readFile(m_dir.filePath(QStringLiteral("out.txt"))), bytes);
    }

    void showsExitStatus()
    {
        TTerminalSession session(30, 4);
        TTerminalView view;
        view.setSession(&session);
        QVERIFY(startScript(session, "printf bye\nexit 3\n"));
        QVERIFY(session.waitForFinished(10000));
        QCOMPARE(view.statusText(), QStringLiteral("[exited with status 3]"));
        // A new run clears it.
        QVERIFY(startScript(session, "sleep 5\n"));
        view.setSession(&session);
        QCOMPARE(view.statusText(), QString());
    }

    void selectionGoesToClipboard()
    {
        TTerminalScreen screen(20, 4);
        // "\r\n" moves to column 0 of row 1, so "second" takes columns 0–5.
        screen.feed("first line\r\nsecond line");
        TTerminalView view;
        view.setScreen(&screen);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QSize c = view.cellSize();
        // The point lands one pixel inside the top-left corner of a cell.
        auto at = [&](int row, int column) { return QPoint(2 + column * c.width() + 1, 2 + row * c.height() + 1); };
        // Pressing at column 6 of row 0 starts at "line". Releasing at column 6 of row 1 ends the
        // selection right after "second", so the released cell is left out.
        QTest::mousePress(&view, Qt::LeftButton, {}, at(0, 6));
        QTest::mouseMove(&view, at(1, 6));
        QTest::mouseRelease(&view, Qt::LeftButton, {}, at(1, 6));
        QCOMPARE(view.selectedText(), QStringLiteral("line\nsecond"));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("line\nsecond"));
    }
};

QTEST_MAIN(TstTerminalView)
#include "tst_terminalview.moc"
