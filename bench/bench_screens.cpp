/*
 * Times code generation for text screens and dialog screens of growing size with QTest's benchmark
 * loop. Each test fills a page in memory, with no project. It then repeats
 * ScreenCode::GenerateScreenCode or DialogCode::GenerateDialogCode on that page and checks that
 * the output grew with it.
 */
#include "DialogCode.h"
#include "DialogWidget.h"
#include "ScreenCode.h"
#include "ScreenPageFill.h"
#include "Settings.h"
#include "ScreenPage.h"
#include "ScreenElement.h"

#include <QTest>

// Code generation for large screens; run with several sizes to see that the
// time grows linearly.
class BenchScreens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void screenCode_data()
    {
        QTest::addColumn<int>("elements");
        for (int n : {1250, 2500, 5000})
            QTest::newRow(qPrintable(QString::number(n))) << n;
    }
    void screenCode()
    {
        QFETCH(int, elements);
        // Rows of four label and read-field pairs, as forms are laid out; named
        // here, as the next free name costs a search of the page per element.
        TmPage page;
        for (int i = 0; i < elements; ++i) {
            TmText *t = page.addText(QStringLiteral("mText%1").arg(i + 1));
            t->Tag = i % 2;
            // Eight elements to a row, 100 apart, with rows 36 apart. Even indexes get label
            // captions and odd ones get variable names.
            t->Top = (i / 8) * 36;
            t->Left = (i % 8) * 100;
            t->Caption = t->Tag == 0 ? QStringLiteral("Label %1:").arg(i) : QStringLiteral("VAR%1").arg(i);
            t->Field = QStringLiteral("\\033[0;1");
            t->Color = i % 3 ? Colors::clBlue : Colors::clGreen;
        }
        const TKeyWords keys;
        QBENCHMARK {
            ScreenCode::GenerateScreenCode(page, keys);
        }
        // There must be more lines of code than half the elements; for the 1250 row, that means
        // more than 625.
        QVERIFY(page.PageCode.size() > elements / 2);
    }

    void dialogCode_data()
    {
        QTest::addColumn<int>("widgets");
        for (int n : {250, 500, 1000})
            QTest::newRow(qPrintable(QString::number(n))) << n;
    }
    void dialogCode()
    {
        QFETCH(int, widgets);
        const char *kinds[] = {"TMenuDialog", "TCheckListDialog", "TRadioBoxDialog", "TTextBoxDialog",
                               "TYesNoDialog", "TMsgDialog", "TInfoDialog"};
        TmPage page;
        for (int i = 0; i < widgets; ++i) {
            // The seven dialog classes are used in turn. With 250 widgets, the first five classes
            // get 36 each and the last two get 35.
            const QString cls = QLatin1String(kinds[i % 7]);
            TLinDialog &w = ScreenPageFill::addWidget(page, cls);
            w.Height = 261;
            w.DialogText = QStringList{"Choose one of these", "and press Enter"};
            for (int k = 0; k < 5; ++k) {
                w.Items << QStringLiteral("Item %1").arg(k);
                w.Items_id << QString::number(k);
                w.SAction << QStringLiteral("action_%1").arg(k);
                w.RChecked << QString::number(k % 2);
            }
        }
        const TKeyWords keys;
        QBENCHMARK {
            DialogCode::GenerateDialogCode(page, keys);
        }
        // The check expects one comment per widget from the generator.
        QCOMPARE(page.Comments.size(), qsizetype(widgets));
    }
};

QTEST_GUILESS_MAIN(BenchScreens)
#include "bench_screens.moc"
