#pragma once

#include <QColor>
#include <QString>

class TProfileFile;
class TShellHighlighter;
class TSourceEditor;

// The "Options" values every source editor takes from the settings file.
struct TEditorOptions {
    QColor background = Qt::white;
    QString font = QStringLiteral("Courier New");
    int fontSize = 10;
    int tabIndent = 4;
    bool lineNumbers = false;
    bool showScrollHint = true;
    bool dontShowScroll = false;
    bool autoIndent = true;
    bool tabsToSpaces = true;
    bool smartTabs = true;
    bool showGutter = true;
    int gutterWidth = 15;
};

namespace EditorSettings {

// Read at the moment of use; the font size defaults to the editor's current one.
TEditorOptions ReadEditorOptions(const TProfileFile &file, int currentFontSize);
// Loads the "EditorColor" entries into the shared highlighter and applies
// the "Options" values to the editor, reading the settings file now.
void ApplyEditorSettings(TSourceEditor *editor);
void ApplyEditorOptions(TSourceEditor *editor, const TEditorOptions &options, TShellHighlighter &highlighter);

} // namespace EditorSettings
