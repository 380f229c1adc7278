/*
 * Reads the editor options from the settings file and applies them to a source editor and the
 * shared shell highlighter. ApplyEditorSettings first loads the highlighter's colours, then reads
 * the options and hands them to ApplyEditorOptions. That function attaches the highlighter and
 * sets the font, tabs, scroll bars and both margins.
 */
#include "EditorOptions.h"

#include "AppPaths.h"
#include "ColorText.h"
#include "SharedResources.h"
#include "ProfileFile.h"
#include "Settings.h"
#include "ShellHighlighter.h"
#include "SourceEditor.h"

#include <QFontMetrics>

namespace EditorSettings {

namespace {

// Splits the packed value from ColorText::ColorToRgb, with red in bits 16 to 23 and blue in the
// low byte: 0xFF8000 gives (255, 128, 0).
QColor toQColor(TColor c)
{
    const quint32 v = ColorText::ColorToRgb(c);
    return QColor(int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF));
}

} // namespace

TEditorOptions ReadEditorOptions(const TProfileFile &f, int currentFontSize)
{
    TEditorOptions defaults;
    defaults.fontSize = currentFontSize;
    TEditorOptions o = Settings::ReadEditorOptions(f, defaults);
    if (o.font.isEmpty())
        o.font = QStringLiteral("Courier New");
    return o;
}

void ApplyEditorSettings(TSourceEditor *editor)
{
    TShellHighlighter &h = *TDataUnit::instance()->shellHighlighter();
    // Failures leave the editor as it was, and shown.
    editor->setUpdatesEnabled(false);
    try {
        const TProfileFile file(AppPaths::settingsFile());
        h.loadFromSettings(file);
        // The default font size is read after loadFromSettings returns, so it is the size the
        // highlighter holds once the colour entries are loaded.
        ApplyEditorOptions(editor, ReadEditorOptions(file, h.editorFont().pointSize()), h);
    } catch (...) {
    }
    editor->setUpdatesEnabled(true);
}

void ApplyEditorOptions(TSourceEditor *editor, const TEditorOptions &o, TShellHighlighter &h)
{
    if (editor->lexer() != &h)
        h.attach(editor);
    h.setEditorBackground(toQColor(o.color));
    // A size below 1 keeps the highlighter's present size, and a tab width of 0 or less falls back
    // to 4.
    h.setEditorFont(o.font, o.fontSize >= 1 ? o.fontSize : h.editorFont().pointSize());
    editor->setTabWidth(o.tabIndent > 0 ? o.tabIndent : 4);
    editor->setScrollHint(o.showScrollHint);
    const int bars = o.dontShowScroll ? 0 : 1;
    editor->SendScintilla(QsciScintillaBase::SCI_SETHSCROLLBAR, bars);
    editor->SendScintilla(QsciScintillaBase::SCI_SETVSCROLLBAR, bars);
    editor->setAutoIndent(o.autoIndent);
    editor->setIndentationsUseTabs(!o.tabsToSpaces);
    editor->setSmartTabs(o.smartTabs);
    // The gutter holds the line numbers and the marks.
    const bool numbers = o.showGutter && o.lineNumbers;
    editor->setMarginLineNumbers(TSourceEditor::NumberMargin, numbers);
    const QFontMetrics fm(h.editorFont());
    // At least three digits are reserved, so short files get the same margin width. 1500 lines
    // give four digits, so the width is four advances of '9' plus 8 pixels.
    const int digits = QString::number(qMax(editor->lines(), 999)).size();
    editor->setMarginWidth(TSourceEditor::NumberMargin, numbers ? fm.horizontalAdvance(QLatin1Char('9')) * digits + 8 : 0);
    editor->setMarginWidth(TSourceEditor::MarkMargin, o.showGutter ? qMax(0, o.gutterWidth) : 0);
}

} // namespace EditorSettings
