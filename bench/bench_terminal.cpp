/*
 * Benchmarks two parts of the terminal. The first is repainting a full 200 by 60 TTerminalView
 * into an image. The second is previewing a text screen run by a shell in a TTerminalSession.
 * fullRedraw feeds escape sequences into the screen once, renders once, then times marking every
 * row damaged and rendering again. textScreenPreview times preparing the preview plan, starting
 * the session and waiting for the label to appear.
 */
#include "ProjectEdit.h"
#include "ProjectModel.h"
#include "ScreenElement.h"
#include "ScreenPage.h"
#include "ScreenPageFill.h"
#include "ScreenPreview.h"
#include "Settings.h"
#include "TerminalView.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

// The terminal view's painting and a text screen's preview, start to drawn.
class BenchTerminal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every cell of a 200 x 60 terminal painted: text in changing colours
    // and attributes, the worst case of runs.
    void fullRedraw_data()
    {
        QTest::addColumn<int>("runLength");
        // A run length of 0 writes no text, so the screen stays blank.
        QTest::newRow("blank") << 0;
        QTest::newRow("one colour") << 200;
        QTest::newRow("a colour every 8 cells") << 8;
        QTest::newRow("a colour every cell") << 1;
    }
    void fullRedraw()
    {
        QFETCH(int, runLength);
        TTerminalScreen screen(200, 60);
        QByteArray text;
        // The runLength > 0 condition skips every row for the blank case, which also keeps col %
        // runLength from dividing by zero.
        for (int row = 0; row < 60 && runLength > 0; ++row) {
            // Each row starts by moving the cursor to column 1 of that row, counted from 1.
            text += "\x1b[" + QByteArray::number(row + 1) + ";1H";
            for (int col = 0; col < 200; ++col) {
                // A new foreground (30 to 37) and background (40 to 47) every runLength cells. The
                // background index is 3 ahead of the foreground, so the two colours always differ.
                // With 8, row 0 changes colour at columns 0, 8, 16 and so on.
                if (col % runLength == 0)
                    text += "\x1b[" + QByteArray::number(30 + (col / runLength + row) % 8) + ";"
                            + QByteArray::number(40 + (col / runLength + row + 3) % 8) + "m";
                text += char('A' + (col + row) % 26);
            }
        }
        screen.feed(text);
        TTerminalView view;
        view.setScreen(&screen);
        view.resize(view.sizeHint());
        QImage image(view.size(), QImage::Format_RGB32);
        // One render before timing, so the first drawing is not part of the loop.
        view.render(&image);
        QBENCHMARK {
            // Every row changed, as when a full-screen program redraws.
            Q_EMIT screen.rowsDamaged(0, screen.rows() - 1);
            view.render(&image);
        }
    }

    // From a page to its label drawn by a real shell in the terminal.
    void textScreenPreview()
    {
        QTemporaryDir home;
        // Set before the box is created, so code reading KORVALEN_HOME sees the temporary folder.
        qputenv("KORVALEN_HOME", home.path().toLocal8Bit());
        TProject project;
        const TKeyWords keys;
        ProjectEdit::CreateBox(project, TBoxKind::Screen, 0, 0, keys, false);
        TmPage page;
        ScreenPageFill::addText(page, 0, 36, 20, QStringLiteral("Name:"))->initNewElement();
        ScreenPageFill::addText(page, 1, 36, 100, QStringLiteral("NAME"))->initNewElement();
        ScreenPageFill::addText(page, 0, 90, 20, QStringLiteral("Ready"))->initNewElement();
        // Each round gets a new folder for the plan and a new session. Every round therefore
        // starts the shell from the beginning, and if the label is not shown within 5 seconds the
        // whole run stops.
        QBENCHMARK {
            QTemporaryDir dir;
            const ScreenPreview::TPlan plan =
                ScreenPreview::prepare(project, QStringLiteral("ScreenPP1"), page, {}, keys, QStringLiteral("sh"),
                                       dir.path());
            TTerminalSession session(page.columns, page.rows);
            session.start(plan.program, plan.arguments, plan.folder);
            if (!session.waitForText(QStringLiteral("Name:"), 5000))
                qFatal("the preview did not draw");
        }
    }
};

QTEST_MAIN(BenchTerminal)
#include "bench_terminal.moc"
