/*
 * Unit tests for the dialog widget model TLinDialog and the preview geometry in
 * TDialogPreviewLayout, run with no terminal and no display. Each data-driven slot pairs a _data
 * table with a slot that fetches every row by column name, so the order of values streamed into
 * newRow must match the order of addColumn calls. Most tests build a widget either through
 * TLinDialog::create, with a class name and a name handed out by a TmPage, or directly from a
 * TDialogKind, and then compare its fields and helper results. The layout tests check that the
 * computed rectangles stack without gaps and stay inside the widget's rectangle.
 */
#include "DialogPreview.h"
#include "DialogWidget.h"
#include "ScreenPage.h"
#include "TestFiles.h"

#include <QTemporaryDir>
#include <QTest>

class TstDialogModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // One row per dialog class the factory accepts, with the first free name, the expected default
    // height, and whether the kind should have an item list, check marks, generated code and a
    // palette slot. Height is 216 for most kinds, 171 for gauge, input, password, time box, range
    // and pause, and 333 for calendar.
    void newWidget_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("firstName");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("items");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("code");
        QTest::addColumn<bool>("palette");
        QTest::newRow("menu") << "TMenuDialog" << "MenuDialog1" << 216 << true << false << true << true;
        QTest::newRow("check list") << "TCheckListDialog" << "CheckListDialog1" << 216 << true << true << true << true;
        QTest::newRow("radio list") << "TRadioBoxDialog" << "RadioBoxDialog1" << 216 << true << true << true << true;
        QTest::newRow("text box") << "TTextBoxDialog" << "TextBoxDialog1" << 216 << false << false << true << true;
        QTest::newRow("yes/no") << "TYesNoDialog" << "YesNoDialog1" << 216 << false << false << true << true;
        QTest::newRow("message") << "TMsgDialog" << "MsgDialog1" << 216 << false << false << true << true;
        QTest::newRow("info") << "TInfoDialog" << "InfoDialog1" << 216 << false << false << true << true;
        QTest::newRow("gauge") << "TGaugeDialog" << "GaugeDialog1" << 171 << false << false << true << true;
        QTest::newRow("input") << "TInputDialog" << "InputDialog1" << 171 << false << false << true << true;
        QTest::newRow("password") << "TPasswordDialog" << "PasswordDialog1" << 171 << false << false << true << true;
        QTest::newRow("calendar") << "TCalendarDialog" << "CalendarDialog1" << 333 << false << false << true << true;
        QTest::newRow("time box") << "TTimeBoxDialog" << "TimeBoxDialog1" << 171 << false << false << true << true;
        QTest::newRow("file") << "TFSelectDialog" << "FSelectDialog1" << 216 << false << false << true << true;
        QTest::newRow("folder") << "TDSelectDialog" << "DSelectDialog1" << 216 << false << false << true << true;
        QTest::newRow("range") << "TRangeBoxDialog" << "RangeBoxDialog1" << 171 << false << false << true << true;
        QTest::newRow("pause") << "TPauseDialog" << "PauseDialog1" << 171 << false << false << true << true;
        QTest::newRow("edit box") << "TEditBoxDialog" << "EditBoxDialog1" << 216 << false << false << true << true;
        QTest::newRow("tail box") << "TTailBoxDialog" << "TailBoxDialog1" << 216 << false << false << true << true;
        QTest::newRow("program box") << "TProgramBoxDialog" << "ProgramBoxDialog1" << 216 << false << false << true
                                     << true;
        QTest::newRow("progress box") << "TProgressBoxDialog" << "ProgressBoxDialog1" << 216 << false << false << true
                                      << true;
        // The bare TLinDialog class is accepted by create, but it is expected to generate no code
        // and to have no palette slot.
        QTest::newRow("no kind") << "TLinDialog" << "LinDialog1" << 216 << false << false << false << false;
        QTest::newRow("form") << "TFormDialog" << "FormDialog1" << 216 << false << false << true << true;
        QTest::newRow("password form") << "TPasswordFormDialog" << "PasswordFormDialog1" << 216 << false << false
                                       << true << true;
        QTest::newRow("mixed form") << "TMixedFormDialog" << "MixedFormDialog1" << 216 << false << false << true
                                    << true;
        QTest::newRow("build list") << "TBuildListDialog" << "BuildListDialog1" << 216 << true << true << true << true;
        QTest::newRow("tree view") << "TTreeViewDialog" << "TreeViewDialog1" << 216 << true << true << true << true;
        QTest::newRow("input menu") << "TInputMenuDialog" << "InputMenuDialog1" << 216 << true << false << true
                                    << true;
    }

    // Each field's variable: its own, else its label made a shell name, else
    // (taken, the shell's own, or no name at all) the widget's and a number.
    void fieldVariables_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QStringList>("variables"); // typed; "" for none
        QTest::addColumn<QStringList>("readOnly");  // "1" for read-only
        QTest::addColumn<QStringList>("expected");
        const QStringList none{"", "", ""};
        QTest::newRow("labels") << "TFormDialog" << QStringList{"Host name:", " port no. ", "_x1"} << none << none
                                << QStringList{"HOST_NAME", "PORT_NO", "_X1"};
        QTest::newRow("own names") << "TFormDialog" << QStringList{"A", "B", "C"} << QStringList{"mine", "", "x_2"}
                                   << none << QStringList{"mine", "B", "x_2"};
        // "name" gives NAME, which the first field already holds, and "Path" gives PATH, which
        // this row treats as the shell's own; both fall back to the widget name in capitals, an
        // underscore and the field's 1-based position.
        QTest::newRow("taken, shell's, none, digit") << "TFormDialog" << QStringList{"Name", "name", "Path"} << none
                                                     << none << QStringList{"NAME", "FORMDIALOG1_2", "FORMDIALOG1_3"};
        // "***" has no letters, "1st" would start with a digit and "IFS" is a shell variable, so
        // all three take the numbered fallback FORMDIALOG1_1 to FORMDIALOG1_3.
        QTest::newRow("no letters, digit first") << "TFormDialog" << QStringList{"***", "1st", "IFS"} << none << none
                                                 << QStringList{"FORMDIALOG1_1", "FORMDIALOG1_2", "FORMDIALOG1_3"};
        // The read-only field on a plain form gets an empty variable, while the mixed form in the
        // next row still names it.
        QTest::newRow("read-only fields give nothing") << "TFormDialog" << QStringList{"A", "B", "C"} << none
                                                       << QStringList{"", "1", ""} << QStringList{"A", "", "C"};
        QTest::newRow("a mixed form gives them") << "TMixedFormDialog" << QStringList{"A", "B", "C"} << none
                                                 << QStringList{"", "1", ""} << QStringList{"A", "B", "C"};
    }
    // The widget is named by the page's first free name so that fallbacks such as FORMDIALOG1_2
    // match; every list in a row must be as long as labels, because all of them are indexed by the
    // same i.
    void fieldVariables()
    {
        QFETCH(QString, className);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, variables);
        QFETCH(QStringList, readOnly);
        QFETCH(QStringList, expected);
        TmPage page;
        std::unique_ptr<TLinDialog> made = TLinDialog::create(className, page.freeName(className));
        QVERIFY(made);
        for (qsizetype i = 0; i < labels.size(); ++i) {
            TDialogField f;
            f.label = labels[i];
            f.variable = variables[i];
            // Only the exact string "1" marks a field read-only; any other text, empty included,
            // leaves it editable.
            f.readOnly = readOnly[i] == QLatin1String("1");
            made->Fields.push_back(f);
        }
        QCOMPARE(made->fieldVariables(), expected);
        // The lines a design item keeps give the same fields back.
        QCOMPARE(TLinDialog::fieldLines(TLinDialog::fieldsFromLines(TLinDialog::fieldLines(made->Fields))),
                 TLinDialog::fieldLines(made->Fields));
    }
    // Every new widget is expected to start from the same template: name and back title equal to
    // the first free name, a fixed title and text, width 291, the row's height, zero numeric
    // options and every listed flag off.
    void newWidget()
    {
        QFETCH(QString, className);
        QFETCH(QString, firstName);
        QFETCH(int, height);
        QFETCH(bool, items);
        QFETCH(bool, checked);
        QFETCH(bool, code);
        QFETCH(bool, palette);
        TmPage page;
        // On an empty page freeName is expected to drop the leading T and append 1, so TMenuDialog
        // gives MenuDialog1.
        const QString name = page.freeName(className);
        QCOMPARE(name, firstName);
        std::unique_ptr<TLinDialog> made = TLinDialog::create(className, name);
        QVERIFY(made);
        // page.add takes over the widget, so from here on it is reached only through the returned
        // pointer, cast back to TLinDialog.
        TLinDialog &w = *static_cast<TLinDialog *>(page.add(std::move(made)));
        QCOMPARE(w.className(), className);
        QCOMPARE(w.Name, firstName);
        QCOMPARE(w.MainTitle, firstName);
        QCOMPARE(w.Title, QStringLiteral("Title"));
        QCOMPARE(w.DialogText, QStringList{QStringLiteral("Dialog Text")});
        QCOMPARE(w.Width, 291);
        QCOMPARE(w.Height, height);
        QCOMPARE(w.number(TDialogOptionId::Sleep), 0);
        QCOMPARE(w.number(TDialogOptionId::Aspect), 0);
        QCOMPARE(w.number(TDialogOptionId::Tab_len), 0);
        for (bool flag : {w.flag(TDialogOptionId::Beep), w.flag(TDialogOptionId::Beep_after), w.flag(TDialogOptionId::Clear), w.flag(TDialogOptionId::Print_size), w.flag(TDialogOptionId::Print_maxsize), w.flag(TDialogOptionId::Size_err),
                          w.flag(TDialogOptionId::Separate_output), w.flag(TDialogOptionId::Cr_wrap), w.flag(TDialogOptionId::Tab_correct), w.flag(TDialogOptionId::Print_version), w.flag(TDialogOptionId::No_kill), w.flag(TDialogOptionId::Shadow),
                          w.flag(TDialogOptionId::No_shadow)})
            QVERIFY(!flag);
        QVERIFY(w.FunctionName.isEmpty());
        // With FunctionName empty, functionName() is expected to fall back to the widget's name.
        QCOMPARE(w.functionName(), firstName);
        QVERIFY(w.Items.isEmpty() && w.Items_id.isEmpty() && w.SAction.isEmpty() && w.RChecked.isEmpty());
        QVERIFY(w.FileText().isEmpty() && w.IniText.isEmpty() && w.PrintCode.isEmpty());
        QCOMPARE(w.hasItems(), items);
        QCOMPARE(w.hasChecked(), checked);
        QCOMPARE(DialogKind::generatesCode(w.kind()), code);
        QCOMPARE(w.info().palette != TPaletteSlot::None, palette);
        // Once the widget is on the page its name is taken, so the next free name ends in 2:
        // MenuDialog1 becomes MenuDialog2. chopped(1) drops just the final digit, and every first
        // name in the table ends in a single 1.
        QCOMPARE(page.freeName(className), firstName.chopped(1) + QLatin1Char('2'));
    }

    // create matches class names exactly: a class that is not a dialog, a lower-case spelling and
    // an empty string must all give a null pointer.
    void unknownClassName()
    {
        QVERIFY(!TLinDialog::create(QStringLiteral("TButton")));
        QVERIFY(!TLinDialog::create(QStringLiteral("tmenudialog")));
        QVERIFY(!TLinDialog::create(QString()));
    }

    // MainTitle is expected to track setName while it is untouched, and to keep a value set by
    // hand through a later rename.
    void backTitleFollowsName()
    {
        TLinDialog w(TDialogKind::Menu, QStringLiteral("MenuDialog1"));
        w.setName(QStringLiteral("Main"));
        QCOMPARE(w.MainTitle, QStringLiteral("Main"));
        w.MainTitle = QStringLiteral("Chosen");
        w.setName(QStringLiteral("Other"));
        QCOMPARE(w.MainTitle, QStringLiteral("Chosen"));
    }

    // An empty name, or one made only of spaces or control characters, makes functionName() use
    // the widget name; any other text is returned unchanged, surrounding spaces included.
    void functionName_data()
    {
        QTest::addColumn<QString>("functionName");
        QTest::addColumn<QString>("used");
        QTest::newRow("empty") << "" << "MenuDialog1";
        QTest::newRow("blank") << "   " << "MenuDialog1";
        QTest::newRow("control characters") << "\t \x01" << "MenuDialog1";
        QTest::newRow("spaces kept") << " f " << " f ";
        QTest::newRow("set") << "pick" << "pick";
    }
    void functionName()
    {
        QFETCH(QString, functionName);
        QFETCH(QString, used);
        TLinDialog w(TDialogKind::Menu, QStringLiteral("MenuDialog1"));
        w.FunctionName = functionName;
        QCOMPARE(w.functionName(), used);
    }

    // setFileText stores the path and loads the file's lines into DialogText: CRLF and LF both end
    // a line, and the final newline adds no empty line.
    void fileText()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("motd"));
        QVERIFY(TestFiles::writeFile(file, "Welcome\r\nto the host\n"));
        TLinDialog w(TDialogKind::TextBox, QStringLiteral("TextBoxDialog1"));
        w.setFileText(file);
        QCOMPARE(w.FileText(), file);
        QCOMPARE(w.DialogText, (QStringList{"Welcome", "to the host"}));
        // A missing file empties DialogText rather than keeping the old text.
        w.setFileText(dir.filePath(QStringLiteral("none")));
        QVERIFY(w.DialogText.isEmpty());
        // A directory path is handled like an unreadable file, so the preset text "x" is cleared.
        w.DialogText = QStringList{QStringLiteral("x")};
        w.setFileText(dir.path());
        QVERIFY(w.DialogText.isEmpty());
    }

    // Items, Items_id, SAction and RChecked are parallel lists. itemRows joins them into one row
    // per entry of Items, so the row count follows Items even when the other lists are shorter.
    void itemRows_data()
    {
        QTest::addColumn<QStringList>("rChecked");
        QTest::addColumn<QList<bool>>("checked");
        QTest::newRow("1 checks") << QStringList{"1", "0"} << QList<bool>{true, false};
        // Only "1" counts as checked; "ON" and an empty entry do not.
        QTest::newRow("only 1 checks") << QStringList{"ON", ""} << QList<bool>{false, false};
        // A missing RChecked entry reads as unchecked.
        QTest::newRow("short list") << QStringList{"1"} << QList<bool>{true, false};
    }
    void itemRows()
    {
        QFETCH(QStringList, rChecked);
        QFETCH(QList<bool>, checked);
        TLinDialog w(TDialogKind::CheckList, QStringLiteral("CheckListDialog1"));
        w.Items = QStringList{"Start", "Stop"};
        // Items_id is one entry short, so row 1 gets an empty id.
        w.Items_id = QStringList{"1"};
        w.SAction = QStringList{"start_it", "stop_it"};
        w.RChecked = rChecked;
        const std::vector<TDialogItem> rows = w.itemRows();
        QCOMPARE(rows.size(), size_t(2));
        QCOMPARE(rows[1].caption, QStringLiteral("Stop"));
        QCOMPARE(rows[1].itemId, QString());
        QCOMPARE(rows[1].action, QStringLiteral("stop_it"));
        for (size_t i = 0; i < rows.size(); ++i)
            QCOMPARE(rows[i].checked, checked[qsizetype(i)]);

        // setItemRows writes the rows back: the padded id becomes a real empty entry, and RChecked
        // is rewritten as "1" or "0" with one entry per row.
        w.setItemRows(rows);
        QCOMPARE(w.Items_id, (QStringList{"1", ""}));
        QCOMPARE(w.RChecked.size(), 2);
        QCOMPARE(w.RChecked[0], checked[0] ? QStringLiteral("1") : QStringLiteral("0"));

        // A default-constructed row has a single space as its id and action, not empty strings.
        TDialogItem fresh;
        QCOMPARE(fresh.itemId, QStringLiteral(" "));
        QCOMPARE(fresh.action, QStringLiteral(" "));
        QVERIFY(!fresh.checked);
        // A menu has no check marks, so setItemRows leaves its RChecked empty but still stores the
        // id.
        TLinDialog menu(TDialogKind::Menu, QStringLiteral("MenuDialog1"));
        menu.setItemRows({fresh});
        QVERIFY(menu.RChecked.isEmpty());
        QCOMPARE(menu.Items_id, QStringList{QStringLiteral(" ")});
    }

    void listAreaHeight_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("textLines");
        QTest::addColumn<int>("listRows");
        // dialog's own box: border, the text rows and one for the trailing
        // "\n", list frame, separator, buttons, border: rows - 7 - lines.
        QTest::newRow("designer size, one line") << 261 << 1 << 6;
        QTest::newRow("designer size, no text") << 261 << 0 << 7;
        QTest::newRow("designer size, three lines") << 261 << 3 << 4;
        // Heights round down to whole 18-pixel rows. 261 gives 14 rows (252 px), and 14 - 7 - 1 =
        // 6. 269 still gives 14, 279 reaches 15 and gives 7, and the template's 216 gives 12 - 8 =
        // 4.
        QTest::newRow("just below the next row") << 269 << 1 << 6;
        QTest::newRow("one row taller") << 279 << 1 << 7;
        QTest::newRow("template size") << 216 << 1 << 4;
        // 100 gives 5 rows, and 5 - 8 is negative, so the area clamps to 0. A negative height is
        // also expected to yield no list rows.
        QTest::newRow("too small") << 100 << 1 << 0;
        QTest::newRow("negative") << -50 << 2 << 0;
    }
    // The area must never be negative and must hold whole 18-pixel rows. For positive heights it
    // must also equal the closed form from the table comment, so a change to the layout shows up
    // against that formula.
    void listAreaHeight()
    {
        QFETCH(int, height);
        QFETCH(int, textLines);
        QFETCH(int, listRows);
        const int area = TDialogPreviewLayout::ListAreaHeight(height, textLines);
        QVERIFY(area >= 0);
        QCOMPARE(area / 18, listRows);
        if (height > 0)
            QCOMPARE(listRows, qMax(0, height / 18 - 7 - textLines));
    }

    // The layout is computed at the designer size 291 by 261 for a spread of kinds, each with its
    // own number of text lines.
    void previewLayout_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("textLines");
        QTest::newRow("menu") << int(TDialogKind::Menu) << 1;
        QTest::newRow("check list, 3 lines") << int(TDialogKind::CheckList) << 3;
        QTest::newRow("radio list") << int(TDialogKind::RadioBox) << 2;
        QTest::newRow("text box") << int(TDialogKind::TextBox) << 5;
        QTest::newRow("info") << int(TDialogKind::Info) << 1;
        QTest::newRow("gauge") << int(TDialogKind::Gauge) << 1;
        QTest::newRow("input") << int(TDialogKind::Input) << 1;
    }
    void previewLayout()
    {
        QFETCH(int, kind);
        QFETCH(int, textLines);
        const TDialogKind k = TDialogKind(kind);
        const QRect widget(0, 0, 291, 261);
        // compute takes the kind, the widget's width and height and the number of text lines, and
        // returns one rectangle per region; a region the kind lacks is an empty QRect.
        const TDialogPreviewLayout l = TDialogPreviewLayout::compute(k, 291, 261, textLines);
        // The caption bar, title line and text block must touch with no gap. QRect::bottom() is
        // top + height - 1, so each next region starts at the previous bottom plus one.
        QCOMPARE(l.captionBar.bottom() + 1, l.titleLine.top());
        QCOMPARE(l.titleLine.bottom() + 1, l.textBlock.top());
        QCOMPARE(l.buttonBar.isEmpty(), DialogKind::info(k).buttonBar.isEmpty());
        // body is the button bar, or an empty QRect when the kind has none.
        const QRect body = l.buttonBar.isEmpty() ? QRect() : l.buttonBar;
        if (DialogKind::info(k).hasItems) {
            // The list frame is inset by border plus bevel, so the list area must start edge
            // pixels below the text block and end edge pixels above the buttons.
            const int edge = TDialogPreviewLayout::ListBorder + TDialogPreviewLayout::ListBevel;
            QCOMPARE(l.listArea.height(), TDialogPreviewLayout::ListAreaHeight(261, textLines));
            QCOMPARE(l.listArea.top(), l.textBlock.bottom() + 1 + edge);
            QCOMPARE(l.listArea.bottom() + 1 + edge, body.top());
        } else {
            QVERIFY(l.listArea.isEmpty());
            // Without a list, the text block must reach down to the first region below it: the
            // gauge strip, else the input area, else the buttons, else the inner edge of the
            // bottom frame at 261 - FrameWidth.
            const int end = !l.gaugeStrip.isEmpty() ? l.gaugeStrip.top()
                            : !l.inputArea.isEmpty() ? l.inputArea.top()
                            : !body.isEmpty()        ? body.top()
                                                     : 261 - TDialogPreviewLayout::FrameWidth;
            QCOMPARE(l.textBlock.bottom() + 1, end);
        }
        // Only the gauge kind gets a 60-pixel strip, and only the input kind gets a 100-pixel
        // input area; every other kind must have zero height in both.
        QCOMPARE(l.gaugeStrip.height(), k == TDialogKind::Gauge ? 60 : 0);
        QCOMPARE(l.inputArea.height(), k == TDialogKind::Input ? 100 : 0);
        // Each non-empty region in this list must lie inside the widget's rectangle; gaugeStrip
        // and inputArea are not checked here.
        for (const QRect &r : {l.captionBar, l.titleLine, l.textBlock, l.listArea, l.buttonBar})
            QVERIFY(r.isEmpty() || widget.contains(r));
    }
};

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TstDialogModel)
#include "tst_dialogmodel.moc"
