#pragma once

#include "Settings.h"

class TProfileFile;
class TShellHighlighter;
class TSourceEditor;

// Applying the "Options" values to a source editor.
namespace EditorSettings {

// Read at the moment of use; the font size defaults to the editor's current
// one, the font to "Courier New".
TEditorOptions ReadEditorOptions(const TProfileFile &file, int currentFontSize);
// Loads the "EditorColor" entries into the shared highlighter and applies
// the "Options" values to the editor, reading the settings file now.
void ApplyEditorSettings(TSourceEditor *editor);
void ApplyEditorOptions(TSourceEditor *editor, const TEditorOptions &options, TShellHighlighter &highlighter);

} // namespace EditorSettings
