// The project window's tab control and the screen engine live in one program:
// the designers link both. Two classes of one name there once shared a
// vtable and crashed at deletion.
#include "DialogWidget.h"
#include "ProjectTabs.h"
#include "ScreenElement.h"
#include "ScreenPage.h"

#include <QLabel>
#include <QPointer>
#include <QtTest>
#include <memory>

class TstProjectTabs : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void tabsAndScreenControlsLiveAndDieTogether();
};

void TstProjectTabs::tabsAndScreenControlsLiveAndDieTogether()
{
    auto tabs = std::make_unique<TProjectTabs>();
    {
        TProjectTabs::TBulk bulk(*tabs);
        for (int i = 0; i < 50; ++i)
            tabs->addTab(new QLabel(QString::number(i)), QStringLiteral("Page%1").arg(i));
    }
    tabs->show();
    QCOMPARE(tabs->count(), 50);
    QCOMPARE(tabs->tabText(49), QStringLiteral("Page49"));

    std::unique_ptr<TScreenControl> element = std::make_unique<TmText>();
    std::unique_ptr<TScreenControl> widget = TLinDialog::create(QStringLiteral("TMenuDialog"), QStringLiteral("M1"));
    QVERIFY(widget);
    QCOMPARE(element->className(), QStringLiteral("TmText"));
    QCOMPARE(widget->className(), QStringLiteral("TMenuDialog"));

    QPointer<QWidget> page = tabs->widget(0);
    tabs.reset();
    QVERIFY(!page);
    element.reset();
    widget.reset();
}

QTEST_MAIN(TstProjectTabs)
#include "tst_projecttabs.moc"
