#include "KrvError.h"
#include "ProjectEdit.h"
#include "ProjectModel.h"
#include "ScriptAssembly.h"
#include "ShellRunner.h"

#include <QTest>

using namespace ScriptAssembly;

// Building the script text step by step in the pages.
class TstScriptAssembly : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void wholeWordSearch_data();
    void wholeWordSearch();
    void insertionLine_data();
    void insertionLine();
    void workedExample();
    void skeletonsNewestFirst();
    void removeFunctionText();
    void gotoFunction_data();
    void gotoFunction();
    void screenUpdate_data();
    void screenUpdate();
    void dialogUpdate();
    void deleteScreenBoxRemovesItsInclude();
    void linksOption();
    void mainBoxCannotGo();

private:
    TKeyWords m_keys;
};

void TstScriptAssembly::wholeWordSearch_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("column");
    QTest::newRow("header") << "ScreenPP1( )" << "ScreenPP1( )" << 0;
    QTest::newRow("prefix of a longer name") << "FunctionPP12( )" << "FunctionPP1" << -1;
    QTest::newRow("title before parenthesis") << "FunctionPP1( )" << "FunctionPP1" << 0;
    QTest::newRow("in an include line") << ". ./ScreenPP1" << "ScreenPP1" << 4;
    QTest::newRow("case-sensitive") << "screenpp1( )" << "ScreenPP1" << -1;
    QTest::newRow("closing brace alone") << "}" << "}" << 0;
    QTest::newRow("brace of a parameter expansion") << "echo ${x}" << "}" << -1;
    QTest::newRow("second occurrence") << "a_b a" << "a" << 4;
    QTest::newRow("non-ASCII letters are word characters") << "éa a" << "a" << 3;
}

void TstScriptAssembly::wholeWordSearch()
{
    QFETCH(QString, line);
    QFETCH(QString, what);
    QFETCH(int, column);
    TMemoryLineBuffer buf({QStringLiteral("first"), line});
    const TTextPos pos = buf.find(what);
    QCOMPARE(pos.found() ? pos.column : -1, column);
    if (pos.found())
        QCOMPARE(pos.line, 1);
}

void TstScriptAssembly::insertionLine_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("expected");
    QTest::newRow("new project") << QStringList{"#!/bin/sh", "", "", "#--", "", "\t#Insert", "", "#--end"} << 1;
    QTest::newRow("after includes") << QStringList{"#!/bin/sh", ". ./A", ". ./B", "", "x"} << 3;
    QTest::newRow("first line is code") << QStringList{"echo", "# c"} << 1;
    QTest::newRow("only header lines") << QStringList{"#!/bin/sh", ". ./A", "# c"} << 0;
    QTest::newRow("empty") << QStringList{} << 0;
}

void TstScriptAssembly::insertionLine()
{
    QFETCH(QStringList, lines);
    QFETCH(int, expected);
    QCOMPARE(FindInsertionLine(TMemoryLineBuffer(lines), m_keys), expected);
}

void TstScriptAssembly::workedExample()
{
    TProject p;
    NewProjectSource(p.source(), m_keys);
    QCOMPARE(p.source().count(), 8);
    ProjectEdit::CreateBox(p, TBoxKind::Screen, 0, 0, m_keys, true);
    ProjectEdit::CreateBox(p, TBoxKind::Function, 0, 0, m_keys, true);
    const QString c2 = m_keys.comment2;
    QCOMPARE(p.source().lines(),
             (QStringList{"#!/bin/sh", ". ./ScreenPP1", "", c2, "FunctionPP1( )", "{", "\t#Insert your code", "\t:",
                          "}", c2, "", "", "", c2, "", "\t#Insert your code", "", m_keys.comment3}));
    TLineBuffer &page = *p.findPage(QStringLiteral("ScreenPP1Tab"))->editor;
    QCOMPARE(page.lines(), (QStringList{"#!/bin/sh", "", "ScreenPP1( )", "{", "\t:", "}"}));
    // The skeleton, the include line, a function skeleton and a box page are clean.
    for (const QStringList &text : {p.source().lines(), page.lines()}) {
        for (const QString &shell : TShellRunner::shells()) {
            QString error;
            QVERIFY2(TShellRunner::syntaxOk(shell, text, &error), qPrintable(shell + ": " + error));
        }
        QString report;
        QVERIFY2(TShellRunner::shellCheckClean(text, &report), qPrintable(report));
    }
    UpdateBoxSource(p, QStringLiteral("ScreenPP1"), {QStringLiteral("L1"), QStringLiteral("L2")}, {}, m_keys);
    QCOMPARE(page.lines(), (QStringList{"#!/bin/sh", "", "ScreenPP1( )", "{", "\tL1", "\tL2", "}"}));
}

void TstScriptAssembly::skeletonsNewestFirst()
{
    TMemoryLineBuffer src;
    NewProjectSource(src, m_keys);
    for (const char *t : {"A", "B", "C"})
        AddFunctionSkeleton(src, QString::fromLatin1(t), m_keys);
    const int c = src.find(QStringLiteral("C( )")).line;
    const int b = src.find(QStringLiteral("B( )")).line;
    const int a = src.find(QStringLiteral("A( )")).line;
    QVERIFY(c < b && b < a);
    QCOMPARE(c, 3);
}

void TstScriptAssembly::removeFunctionText()
{
    TMemoryLineBuffer src({"#!/bin/sh", "", "#--", "F ( )", "{", "\techo ${x}", "}", "#--", "G( )", "{", "}"});
    QVERIFY(RemoveFunctionText(src, QStringLiteral("F")));
    QCOMPARE(src.lines(), (QStringList{"#!/bin/sh", "", "#--", "#--", "G( )", "{", "}"}));
    QVERIFY(!RemoveFunctionText(src, QStringLiteral("H")));
}

void TstScriptAssembly::gotoFunction_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("count");
    QTest::newRow("existing skeleton") << QStringList{"#!/bin/sh", "", "#--", "F( )", "{", "\t#Insert", "}"} << 5 << 7;
    QTest::newRow("first occurrence is an include line")
        << QStringList{"#!/bin/sh", ". ./F", "x", "y", "F( )"} << 3 << 5;
    QTest::newRow("missing: skeleton added") << QStringList{"#!/bin/sh", "", "code"} << 5 << 12;
}

void TstScriptAssembly::gotoFunction()
{
    QFETCH(QStringList, lines);
    QFETCH(int, caret);
    QFETCH(int, count);
    TMemoryLineBuffer src(lines);
    QCOMPARE(GotoFunction(src, QStringLiteral("F"), m_keys), caret);
    QCOMPARE(src.caretLine(), caret);
    QCOMPARE(src.count(), count);
}

void TstScriptAssembly::screenUpdate_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("replaced, user text outside kept")
        << QStringList{"#!/bin/sh", "", "S( )", "{", "\told", "}", "# mine"}
        << QStringList{"#!/bin/sh", "", "# mine", "S( )", "{", "\tnew", "}"};
    QTest::newRow("spaced header replaced by the plain form")
        << QStringList{"#!/bin/sh", "S ( )", "{", "}"} << QStringList{"#!/bin/sh", "S( )", "{", "\tnew", "}"};
    QTest::newRow("missing function after the shell line")
        << QStringList{"#!/bin/sh", "keep"} << QStringList{"#!/bin/sh", "keep", "", "S( )", "{", "\tnew", "}"};
    QTest::newRow("shell line deleted: shell line and empty line first")
        << QStringList{"x"} << QStringList{"x", "#!/bin/sh", "", "S( )", "{", "\tnew", "}"};
    QTest::newRow("no closing brace: the rest goes")
        << QStringList{"#!/bin/sh", "S( )", "{", "\tbroken"} << QStringList{"#!/bin/sh", "S( )", "{", "\tnew", "}"};
}

void TstScriptAssembly::screenUpdate()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    TMemoryLineBuffer page(before);
    UpdateScreenFunction(page, QStringLiteral("S"), {QStringLiteral("new")}, m_keys);
    QCOMPARE(page.lines(), after);
}

void TstScriptAssembly::dialogUpdate()
{
    TMemoryLineBuffer page({"#!/bin/sh", "", "B( )", "{", "\told b", "}", "A( )", "{", "\told a", "}"});
    const QStringList code = {"A( )", "{", "\ta", "}", "b( )", "{", "\tb", "}", "C( )", "{", "\tc", "}"};
    UpdateDialogFunctions(page, code, {"A( )", "B( )", "C( )"}, m_keys);
    // Each function moves to the end in header order; B matches "b( )" ignoring case.
    QCOMPARE(page.lines(), (QStringList{"#!/bin/sh", "", "", "A( )", "{", "\ta", "}", "b( )", "{", "\tb", "}",
                                        "C( )", "{", "\tc", "}"}));
}

void TstScriptAssembly::deleteScreenBoxRemovesItsInclude()
{
    TProject p;
    NewProjectSource(p.source(), m_keys);
    ProjectEdit::CreateBox(p, TBoxKind::Screen, 0, 0, m_keys, true);
    ProjectEdit::CreateBox(p, TBoxKind::Function, 0, 0, m_keys, true);
    ProjectEdit::CreateBox(p, TBoxKind::ScreenDialog, 0, 0, m_keys, true);
    // An include the user changed is the user's; a copy of ours goes too.
    p.source().replaceLine(1, QStringLiteral(". ./ScreenDialogPP1 # mine"));
    p.source().appendLine(QStringLiteral(". ./ScreenPP1"));
    ProjectEdit::DeleteBox(p, QStringLiteral("ScreenPP1"));
    QVERIFY(!p.findPage(QStringLiteral("ScreenPP1Tab")));
    QVERIFY(!p.findLink(QStringLiteral("ScreenPP1_Ln")));
    QVERIFY(!p.source().lines().contains(QStringLiteral(". ./ScreenPP1")));
    ProjectEdit::DeleteBox(p, QStringLiteral("ScreenDialogPP1"));
    QCOMPARE(p.source().line(1), QStringLiteral(". ./ScreenDialogPP1 # mine"));
    ProjectEdit::DeleteBox(p, QStringLiteral("FunctionPP1"));
    QVERIFY(!p.source().find(QStringLiteral("FunctionPP1( )")).found());
    QCOMPARE(p.source().count(), 8 + 9 - 5 + 1); // skeleton, what stays of the function, the changed include
    QCOMPARE(p.freeName(QStringLiteral("ScreenPP")), QStringLiteral("ScreenPP1"));
}

void TstScriptAssembly::linksOption()
{
    TProject p;
    TMTableBox &b = ProjectEdit::CreateBox(p, TBoxKind::ScreenDialog, 10, 10, m_keys, false);
    QCOMPARE(b.name, QStringLiteral("ScreenDialogPP1"));
    QCOMPARE(b.tag, 1);
    QCOMPARE(b.width(), 95);
    QCOMPARE(b.height(), 80);
    QVERIFY(p.links().empty());
    ProjectEdit::CreateLink(p, b.name);
    QCOMPARE(p.links().size(), size_t(1));
    try {
        ProjectEdit::CreateLink(p, b.name);
        QFAIL("second link created");
    } catch (const TKrvError &e) {
        QCOMPARE(e.message(), QStringLiteral("Can not create link. Link already exists."));
    }
}

void TstScriptAssembly::mainBoxCannotGo()
{
    TProject p;
    try {
        ProjectEdit::DeleteBox(p, QStringLiteral("__MainTable"));
        QFAIL("main box deleted");
    } catch (const TKrvError &e) {
        QCOMPARE(e.message(), QStringLiteral("Can not delete Main Function !"));
    }
    QCOMPARE(p.boxes().size(), size_t(1));
}

QTEST_GUILESS_MAIN(TstScriptAssembly)
#include "tst_scriptassembly.moc"
