/*
 * Runs table-driven checks of text helpers: comma-field extraction with integer and flag defaults,
 * and packing lines into one quoted string with 0x01 after each line. Further checks cover removal
 * of echo commands, a byte-preserving text codec, colour names and numbers, terminal cell widths
 * and shell quoting. Each pair of slots is a data function that fills rows and a test function
 * that fetches one row and compares results, so every row runs as its own case.
 */
#include "ByteText.h"
#include "ColorText.h"
#include "GlobalUnit.h"
#include "KrvError.h"
#include "ShellQuote.h"
#include "TextWidth.h"

#include <QTest>

using namespace GlobalUnit;

class TstText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void nthField_data();
    void nthField();
    void intAndFlagFields_data();
    void intAndFlagFields();
    void packUnpack_data();
    void packUnpack();
    void unpackDropsTail();
    void firstUnpackableLine();
    void echoHelpers_data();
    void echoHelpers();
    void byteTextRoundTrip_data();
    void byteTextRoundTrip();
    void colorText_data();
    void colorText();
    void colorTextRejects_data();
    void colorTextRejects();
    void cellWidth_data();
    void cellWidth();
    void shellWords_data();
    void shellWords();
};

void TstText::nthField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("expected");
    // NthField counts a field only when a separator ends it.
    QTest::newRow("first") << "255, 16777215, 1, 0, 1, 1" << 0 << "255";
    // The leading blank of the field is trimmed away.
    QTest::newRow("trimmed") << "255, 16777215, 1, 0, 1, 1" << 1 << "16777215";
    QTest::newRow("fifth") << "255, 16777215, 1, 0, 1, 1" << 4 << "1";
    // The trailing " 3" is not ended by a comma, so index 2 falls back to the last complete field,
    // "2".
    QTest::newRow("no comma after the last: last complete field") << "1, 2, 3" << 2 << "2";
    // Likewise index 7 on "a,b," gives "b".
    QTest::newRow("beyond the last") << "a,b," << 7 << "b";
    // With no separator there is no complete field, so the result is empty.
    QTest::newRow("no separator at all") << "false" << 2 << "";
    QTest::newRow("empty text") << "" << 0 << "";
    QTest::newRow("empty field") << "a,,c," << 1 << "";
}

void TstText::nthField()
{
    QFETCH(QString, text);
    QFETCH(int, n);
    QFETCH(QString, expected);
    QCOMPARE(NthField(text, n, QLatin1Char(',')), expected);
}

void TstText::intAndFlagFields_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("intValue");
    QTest::addColumn<bool>("flag");
    // Both helpers read the same field; IntField's default is -7 and FlagField's is true.
    QTest::newRow("number") << "12, 1, 0," << 0 << 12 << false;
    QTest::newRow("flag one") << "12, 1, 0," << 1 << 1 << true;
    QTest::newRow("flag zero") << "12, 1, 0," << 2 << 0 << false;
    // Only the number 1 sets a flag; 2 does not.
    QTest::newRow("flag two is not set") << "2," << 0 << 2 << false;
    // An empty field returns both defaults, -7 and true.
    QTest::newRow("empty gives defaults") << "," << 0 << -7 << true;
    // Text that is not a number gives -7 for the integer but false, not the default true, for the
    // flag.
    QTest::newRow("not a number gives the int default") << "x," << 0 << -7 << false;
}

void TstText::intAndFlagFields()
{
    QFETCH(QString, text);
    QFETCH(int, n);
    QFETCH(int, intValue);
    QFETCH(bool, flag);
    QCOMPARE(IntField(text, n, QLatin1Char(','), -7), intValue);
    QCOMPARE(FlagField(text, n, QLatin1Char(','), true), flag);
}

void TstText::packUnpack_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("packed");
    // The separator character that ends every packed line.
    const QChar s(0x01);
    // Two quote marks with nothing between them stand for no lines.
    QTest::newRow("empty list") << QStringList() << QStringLiteral("\"\"");
    // One empty line still gets its 0x01, which tells it apart from the empty list.
    QTest::newRow("one empty line") << QStringList{QString()} << QString(QLatin1Char('"')) + s + QLatin1Char('"');
    QTest::newRow("blanks and tabs kept")
        << QStringList{QStringLiteral("  a\t"), QStringLiteral("\tb ")}
        << QStringLiteral("\"  a\t") + s + QStringLiteral("\tb ") + s + QLatin1Char('"');
    // Quotes inside a line are not escaped; the outer quotes are simply the first and last
    // characters.
    QTest::newRow("quotes inside") << QStringList{QStringLiteral("\"x\"")}
                                   << QStringLiteral("\"\"x\"") + s + QLatin1Char('"');
}

void TstText::packUnpack()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, packed);
    QCOMPARE(PackLines(lines), packed);
    // Unpacking takes the text without its outer quotes, which mid(1, size - 2) drops; for the
    // empty list that leaves an empty string and an empty result.
    QCOMPARE(UnpackLines(packed.mid(1, packed.size() - 2)), lines);
}

void TstText::unpackDropsTail()
{
    const QChar s(0x01);
    // Text after the last 0x01 is not a complete line and is dropped.
    QCOMPARE(UnpackLines(QStringLiteral("a") + s + QStringLiteral("cut")), QStringList{QStringLiteral("a")});
    // Without any 0x01 there are no lines.
    QCOMPARE(UnpackLines(QStringLiteral("no separator")), QStringList());
}

void TstText::firstUnpackableLine()
{
    // -1 when no line contains 0x01, otherwise the index of the line that does, 1 here; such a
    // line would be split if it were packed and unpacked.
    QCOMPARE(FirstUnpackableLine({QStringLiteral("a"), QStringLiteral("b")}), -1);
    QCOMPARE(FirstUnpackableLine({QStringLiteral("a"), QStringLiteral("b") + QChar(0x01)}), 1);
}

void TstText::echoHelpers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("echo");
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QString>("stripped");
    // Each row gives the text, the echo command and the results of RemoveLeadingEcho and
    // StripEcho.
    QTest::newRow("leading echo")
        << "echo -e  Name:" << "echo -e" << "  Name:" << "  Name:";
    // RemoveLeadingEcho drops as many leading characters as the echo command has, 7 for "echo -e",
    // once the command is found anywhere, so "12345678echo -e" becomes "8echo -e"; StripEcho
    // instead cuts at the match, leaving "12345678".
    QTest::newRow("echo elsewhere still cuts the first characters")
        << "12345678echo -e" << "echo -e" << "8echo -e" << "12345678";
    QTest::newRow("no echo") << "read X" << "echo -e" << "read X" << "read X";
    // RemoveLeadingEcho misses "ECHO" and returns the text unchanged, while StripEcho matches it
    // regardless of case and also drops the tab before it.
    QTest::newRow("tabs and case")
        << "\tECHO -e \"Total\"" << "echo -e" << "\tECHO -e \"Total\"" << " \"Total\"";
    QTest::newRow("printf form") << "printf '%b\\n' \"x\"" << "printf '%b\\n'" << " \"x\"" << " \"x\"";
}

void TstText::echoHelpers()
{
    QFETCH(QString, text);
    QFETCH(QString, echo);
    QFETCH(QString, removed);
    QFETCH(QString, stripped);
    QCOMPARE(RemoveLeadingEcho(text, echo), removed);
    QCOMPARE(StripEcho(text, echo), stripped);
    // Each double quote becomes one blank: "a\"b\"" gives "a b ".
    QCOMPARE(ReplaceQuotes(QStringLiteral("a\"b\"")), QStringLiteral("a b "));
}

void TstText::byteTextRoundTrip_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Every row must come back byte for byte after decode and encode, including input that is not
    // valid UTF-8: a cut sequence, an encoded surrogate and overlong forms.
    QTest::newRow("ascii") << QByteArray("plain text\t!");
    QTest::newRow("utf8") << QByteArray("Zażółć \xE2\x82\xAC \xF0\x9F\x98\x80");
    QTest::newRow("latin1") << QByteArray("caf\xE9 na\xEFve");
    QTest::newRow("cut utf8 sequence") << QByteArray("ab\xE2\x82");
    QTest::newRow("encoded surrogate") << QByteArray("\xED\xB2\x80x");
    QTest::newRow("overlong") << QByteArray("\xC0\xAF\xE0\x80\xAF");
    // All byte values from 1 to 255 in one row.
    QTest::newRow("every byte") << [] {
        QByteArray all;
        for (int i = 1; i < 256; ++i)
            all.append(char(i));
        return all;
    }();
}

void TstText::byteTextRoundTrip()
{
    QFETCH(QByteArray, bytes);
    QCOMPARE(ByteText::encode(ByteText::decode(bytes)), bytes);
}

void TstText::colorText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("written");
    // Rows give the text parsed, the expected value and the text written back; ColorToString
    // writes a name when the value has one.
    QTest::newRow("white") << "clWhite" << qint64(0xFFFFFF) << "clWhite";
    // Colours keep blue in the high byte, so clBlue is 0xFF0000.
    QTest::newRow("blue is BGR") << "clBlue" << qint64(0xFF0000) << "clBlue";
    QTest::newRow("any case") << "CLBLACK" << qint64(0) << "clBlack";
    // System colours are negative as 32-bit values; through qint32, 0xFF00000F is the -16777201
    // used in the decimal row below.
    QTest::newRow("system colour") << "clBtnFace" << qint64(qint32(0xFF00000F)) << "clBtnFace";
    QTest::newRow("app workspace") << "clAppWorkSpace" << qint64(qint32(0xFF00000C)) << "clAppWorkSpace";
    QTest::newRow("extra colour") << "clMoneyGreen" << qint64(0xC0DCC0) << "clMoneyGreen";
    QTest::newRow("hex without a name") << "$00123456" << qint64(0x123456) << "$00123456";
    // Decimal 255 matches clRed, so it is written back by name.
    QTest::newRow("decimal") << "255" << qint64(255) << "clRed";
    // 1193046 is 0x123456, which has no name and is written as $ with eight hex digits.
    QTest::newRow("decimal without a name") << "1193046" << qint64(0x123456) << "$00123456";
    QTest::newRow("negative decimal") << "-16777201" << qint64(qint32(0xFF00000F)) << "clBtnFace";
    // clNone is 0x1FFFFFFF, above the 24-bit colour range.
    QTest::newRow("none") << "clNone" << qint64(0x1FFFFFFF) << "clNone";
}

void TstText::colorText()
{
    QFETCH(QString, text);
    QFETCH(qint64, value);
    QFETCH(QString, written);
    const TColor c = ColorText::StringToColor(text);
    QCOMPARE(qint64(c), value);
    QCOMPARE(ColorText::ColorToString(c), written);
}

void TstText::colorTextRejects_data()
{
    QTest::addColumn<QString>("text");
    // Each text fails both ways: TryStringToColor returns false and StringToColor throws
    // TKrvError; clPink is not a known name.
    QTest::newRow("word") << "clPink";
    QTest::newRow("empty") << "";
    QTest::newRow("bad hex") << "$XYZ";
    // Too large for a 32-bit colour value.
    QTest::newRow("too large") << "99999999999";
}

void TstText::colorTextRejects()
{
    QFETCH(QString, text);
    TColor c = 0;
    QVERIFY(!ColorText::TryStringToColor(text, &c));
    QVERIFY_THROWS_EXCEPTION(TKrvError, ColorText::StringToColor(text));
}


// Widths in terminal cells, and what a terminal is given for a text.
void TstText::cellWidth_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cells");
    QTest::addColumn<QString>("printable");
    QTest::addColumn<QString>("clippedTo3");
    // Rows give the text, its width in cells, the text as a terminal gets it, and the text clipped
    // to 3 cells.
    QTest::newRow("plain") << "abcd" << 4 << "abcd" << "abc";
    // Two wide characters take 4 cells plus 1 for x; clipping to 3 keeps only the first, since the
    // second would end at cell 4.
    QTest::newRow("wide characters take two") << "\u6f22\u5b57x" << 5 << "\u6f22\u5b57x" << "\u6f22";
    // Each mark adds no cell, so all four characters fit within 3 cells.
    QTest::newRow("combining marks take none") << "e\u0301e\u0301" << 2 << "e\u0301e\u0301" << "e\u0301e\u0301";
    // 2 cells for the emoji and 1 for "a".
    QTest::newRow("emoji") << "\U0001F600a" << 3 << "\U0001F600a" << "\U0001F600a";
    // The tab at column 2 runs to column 8, 6 blanks, and c adds one, 9 cells; clipped to 3, the
    // tab keeps just one blank.
    QTest::newRow("tab to the next multiple of 8") << "ab\tc" << 9 << "ab      c" << "ab ";
    // The wide character fills columns 0 and 1, so the tab again takes 6 cells.
    QTest::newRow("tab after a wide character") << "\u6f22\tc" << 9 << "\u6f22      c" << "\u6f22 ";
    // Escape and carriage return are removed, leaving 7 printable characters of one cell each.
    QTest::newRow("control characters dropped") << "a\x1b[31mb\rc" << 7 << "a[31mbc" << "a[3";
    // A mark with no character before it is removed.
    QTest::newRow("a leading mark dropped") << "\u0301ab" << 2 << "ab" << "ab";
}

void TstText::cellWidth()
{
    QFETCH(QString, text);
    QFETCH(int, cells);
    QFETCH(QString, printable);
    QFETCH(QString, clippedTo3);
    QCOMPARE(TextWidth::cells(text), cells);
    QCOMPARE(TextWidth::printable(text), printable);
    QCOMPARE(TextWidth::clip(text, 3), clippedTo3);
    // The laid-out cells must sit side by side: each starts where the previous one ended, and
    // together they span exactly cells(text).
    int column = 0;
    for (const TextWidth::TCell &c : TextWidth::layout(text)) {
        QCOMPARE(c.column, column);
        column += c.width;
    }
    QCOMPARE(column, cells);
}

// A typed text as one shell word: literal, or with only $NAME and ${NAME} live.
void TstText::shellWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("literal");
    QTest::addColumn<QString>("expanding");
    // Rows give the text, its single-quoted literal form and its double-quoted form in which only
    // names expand.
    QTest::newRow("plain") << "abc" << "'abc'" << "\"abc\"";
    // In the literal form a single quote closes the quoting, adds an escaped quote and reopens it;
    // in the expanding form double quotes get a backslash.
    QTest::newRow("quotes") << "it's \"q\"" << "'it'\\''s \"q\"'" << "\"it's \\\"q\\\"\"";
    QTest::newRow("names expand") << "$HOME ${X_1}" << "'$HOME ${X_1}'" << "\"$HOME ${X_1}\"";
    // Positional and special parameters, command substitution, backticks, ${...} with operators,
    // an empty ${}, a lone $ and a backslash all get a backslash, so they stay literal inside
    // double quotes.
    QTest::newRow("nothing else expands")
        << "$5 $$ $(id) `id` ${X:-y} ${} $ \\" << "'$5 $$ $(id) `id` ${X:-y} ${} $ \\'"
        << "\"\\$5 \\$\\$ \\$(id) \\`id\\` \\${X:-y} \\${} \\$ \\\\\"";
    QTest::newRow("empty") << "" << "''" << "\"\"";
}

void TstText::shellWords()
{
    QFETCH(QString, text);
    QFETCH(QString, literal);
    QFETCH(QString, expanding);
    QCOMPARE(ShellQuote::literal(text), literal);
    QCOMPARE(ShellQuote::expanding(text), expanding);
    // Accepted: _a1; rejected: empty text, a leading digit, a blank, a hyphen and a $.
    QVERIFY(ShellQuote::isName(QStringLiteral("_a1")));
    for (const char *bad : {"", "1a", "a b", "a-b", "a$"})
        QVERIFY(!ShellQuote::isName(QLatin1String(bad)));
}

QTEST_GUILESS_MAIN(TstText)
#include "tst_text.moc"
