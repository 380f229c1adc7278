/*
 * Adapts the Bash lexer to the program's nine colour attributes. Each attribute maps to one or
 * more lexer styles (stylesOf), and applyStyles pushes its colour, background and font into those
 * styles, setting only the values that differ. The editor background and font are shared by every
 * style, so changing either re-applies all nine attributes. Words from a second keyword list,
 * which the lexer does not know, are restyled after each editor update to their own style, over
 * the visible lines only.
 */
#include "ShellHighlighter.h"

#include "ProfileFile.h"

#include "Qsci.h"

namespace {

// TColor values (0x00BBGGRR).
constexpr TColor rgb(int r, int g, int b)
{
    // Red in the low byte: rgb(0, 128, 0) gives 0x008000 and rgb(128, 0, 0) gives 0x000080.
    return TColor(r | (g << 8) | (b << 16));
}

QColor toQColor(TColor c)
{
    // The value ColorToRgb returns is read as 0xRRGGBB, red in bits 16 to 23.
    const quint32 v = ColorText::ColorToRgb(c);
    return QColor(int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF));
}

// A background of "none" (or the default colour) lets the editor colour show.
bool ownBackground(TColor c)
{
    // Both special values mean the style uses m_background rather than a colour of its own.
    return c != Colors::clNone && c != Colors::clDefault;
}

} // namespace

TShellHighlighter::TShellHighlighter(QObject *parent)
    : QsciLexerBash(parent)
{
    // The first family present on the system is used, so a monospaced font is found where Courier
    // New is absent.
    m_font.setFamilies({QStringLiteral("Courier New"), QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});
    m_font.setStyleHint(QFont::Monospace);
    m_font.setPointSize(10);
    // Every attribute's styles are set at construction, so an attached editor is coloured before
    // any settings are loaded.
    for (int a = 0; a < AttrCount; ++a) {
        m_attrs[size_t(a)] = defaultAttribute(a);
        applyStyles(a);
    }
    // The default style gets the editor background and font as well, covering text in styles no
    // attribute maps.
    setPaper(m_background, QsciScintillaBase::STYLE_DEFAULT);
    setFont(m_font, QsciScintillaBase::STYLE_DEFAULT);
}

const char *TShellHighlighter::keywords(int set) const
{
    // Set 1 is the lexer's main keyword list; any other set gets no words.
    if (set == 1)
        return "if then else elif fi case esac for while until do done in function return exit break "
               "continue local export readonly shift set unset trap eval exec wait";
    return nullptr;
}

QString TShellHighlighter::description(int style) const
{
    // Style 20 is not one of the lexer's own, so the base class would give it no name.
    if (style == SecondKeyStyle)
        return QStringLiteral("Second keyword");
    return QsciLexerBash::description(style);
}

const QStringList &TShellHighlighter::secondKeywords()
{
    static const QStringList words = {
        QStringLiteral("echo"),  QStringLiteral("printf"), QStringLiteral("read"),  QStringLiteral("dialog"),
        QStringLiteral("clear"), QStringLiteral("tput"),   QStringLiteral("cat"),   QStringLiteral("rm"),
        QStringLiteral("mktemp"), QStringLiteral("sleep"), QStringLiteral("test"),  QStringLiteral("expr"),
        QStringLiteral("sed"),   QStringLiteral("awk"),    QStringLiteral("grep"),  QStringLiteral("cut"),
        QStringLiteral("tr"),    QStringLiteral("sort"),   QStringLiteral("head"),  QStringLiteral("tail"),
        QStringLiteral("cd"),    QStringLiteral("pwd"),    QStringLiteral("true"),  QStringLiteral("false"),
    };
    return words;
}

QList<int> TShellHighlighter::stylesOf(int attr)
{
    switch (attr) {
    case Comment: return {QsciLexerBash::Comment};
    case Identifier: return {QsciLexerBash::Identifier};
    case Keyword: return {QsciLexerBash::Keyword};
    case Number: return {QsciLexerBash::Number};
    case Space: return {QsciLexerBash::Default};
    // One attribute can drive several lexer styles: all quoted, backtick and here-document styles
    // take the String colours.
    case String:
        return {QsciLexerBash::DoubleQuotedString, QsciLexerBash::SingleQuotedString, QsciLexerBash::Backticks,
                QsciLexerBash::HereDocumentDelimiter, QsciLexerBash::SingleQuotedHereDocument};
    case Symbol: return {QsciLexerBash::Operator, QsciLexerBash::Error};
    case SecondKey: return {SecondKeyStyle};
    case Var: return {QsciLexerBash::Scalar, QsciLexerBash::ParameterExpansion};
    default: return {};
    }
}

// Every default has no background of its own, so each style shows the editor background.
TSyntaxAttr TShellHighlighter::defaultAttribute(int attr)
{
    TSyntaxAttr a;
    a.background = Colors::clNone;
    switch (attr) {
    case Comment: a.foreground = rgb(0, 128, 0); a.italic = true; break;
    case Keyword: a.foreground = rgb(0, 0, 128); a.bold = true; break;
    case Number: a.foreground = rgb(128, 0, 0); break;
    case String: a.foreground = rgb(128, 0, 128); break;
    case SecondKey: a.foreground = rgb(0, 0, 255); break;
    case Var: a.foreground = rgb(0, 128, 128); break;
    default: a.foreground = rgb(0, 0, 0); break;
    }
    return a;
}

void TShellHighlighter::setAttribute(int attr, const TSyntaxAttr &a)
{
    // Out-of-range attributes and unchanged values are ignored, which avoids restyling, and so
    // repainting, attached editors.
    if (attr < 0 || attr >= AttrCount || m_attrs[size_t(attr)] == a)
        return;
    m_attrs[size_t(attr)] = a;
    applyStyles(attr);
}

void TShellHighlighter::loadFromSettings(const TProfileFile &file)
{
    const auto &keys = Settings::editorColorKeys();
    const auto stored = Settings::LoadEditorColours(file);
    for (int a = 0; a < AttrCount; ++a) {
        // The presence of the key, not the loaded value, decides between the stored and the
        // default attribute.
        const bool present = file.valueExists(SettingsKeys::EditorColor, keys[size_t(a)].key);
        setAttribute(a, present ? stored[size_t(a)] : defaultAttribute(a));
    }
}

void TShellHighlighter::setEditorBackground(const QColor &colour)
{
    // Equal colours return early, since applying all nine attributes repaints every attached
    // editor.
    if (colour == m_background)
        return;
    m_background = colour;
    setPaper(colour, QsciScintillaBase::STYLE_DEFAULT);
    for (int a = 0; a < AttrCount; ++a)
        applyStyles(a);
}

void TShellHighlighter::setEditorFont(const QString &family, int pointSize)
{
    QFont f = m_font;
    // The chosen family comes first, with the same monospaced fall-backs as the constructor.
    f.setFamilies({family, QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});
    if (pointSize > 0)
        f.setPointSize(pointSize);
    // QFont equality need not compare the whole family list, so the families are compared as well.
    if (f == m_font && f.families() == m_font.families())
        return;
    m_font = f;
    setFont(m_font, QsciScintillaBase::STYLE_DEFAULT);
    for (int a = 0; a < AttrCount; ++a)
        applyStyles(a);
}

void TShellHighlighter::applyStyles(int attr)
{
    const TSyntaxAttr &a = m_attrs[size_t(attr)];
    const QColor fore = toQColor(a.foreground);
    // An attribute with no background of its own follows the current editor background, which is
    // why setEditorBackground re-applies every attribute.
    const QColor back = ownBackground(a.background) ? toQColor(a.background) : m_background;
    QFont f = m_font;
    f.setBold(a.bold);
    f.setItalic(a.italic);
    f.setUnderline(a.underline);
    for (int style : stylesOf(attr)) {
        // Setting a style makes every attached editor repaint: only on change.
        if (color(style) != fore)
            setColor(fore, style);
        if (paper(style) != back)
            setPaper(back, style);
        if (font(style) != f)
            setFont(f, style);
    }
}

void TShellHighlighter::attach(QsciScintilla *editor)
{
    // The lexer is shared, so every attached editor shows the same styles.
    editor->setLexer(this);
    // The editor is the connection's context, so the connection ends when the editor is destroyed.
    connect(editor, &QsciScintillaBase::SCN_UPDATEUI, editor, [this, editor](int) { restyleSecondKeys(editor); });
}

void TShellHighlighter::restyleSecondKeys(QsciScintilla *editor) const
{
    // An editor that has since been given another lexer is left alone.
    if (editor->lexer() != this)
        return;
    const long first = editor->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
    // One more than the lines on screen, so a partly shown last line is also restyled.
    const long visible = editor->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN) + 1;
    const long start = editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                             editor->SendScintilla(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE, first));
    const long lastLine = editor->SendScintilla(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE, first + visible);
    const long end = editor->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, lastLine);
    // An empty range, such as an empty document, needs no restyling.
    if (end <= start)
        return;
    // Lexes the visible range first, so identifiers carry the lexer's styles before they are
    // checked.
    editor->SendScintilla(QsciScintillaBase::SCI_COLOURISE, start, end);
    // Restyling moves the lexer's mark back; it must not re-lex these lines.
    const long styledTo = editor->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED);
    bool changed = false;
    long pos = start;
    while (pos < end) {
        const int style = int(editor->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, pos));
        // Only text the lexer styled as an identifier can be a second keyword, so keywords,
        // strings and comments are skipped one position at a time.
        if (style != QsciLexerBash::Identifier) {
            ++pos;
            continue;
        }
        // The 1 limits the word to word characters; a result not past pos moves on one position so
        // the loop always advances.
        const long wordEnd = editor->SendScintilla(QsciScintillaBase::SCI_WORDENDPOSITION, pos, 1L);
        if (wordEnd <= pos) {
            ++pos;
            continue;
        }
        // One extra byte for the terminating NUL that the text-range call writes: "echo" at
        // positions 10 to 14 needs 5 bytes, and chop leaves the four letters.
        QByteArray word(wordEnd - pos + 1, '\0');
        editor->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, pos, wordEnd, word.data());
        word.chop(1);
        // The bytes are read as Latin-1, so only the ASCII words of the list can match.
        if (secondKeywords().contains(QString::fromLatin1(word))) {
            editor->SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, pos);
            editor->SendScintilla(QsciScintillaBase::SCI_SETSTYLING, wordEnd - pos, long(SecondKeyStyle));
            changed = true;
        }
        pos = wordEnd;
    }
    // Only when a word was restyled is the styling mark set back to where the lexer had left it.
    if (changed)
        editor->SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, styledTo);
}
