#pragma once

#include "Settings.h"

#include "Qsci.h"
#include <QColor>
#include <QFont>
#include <array>

class QsciScintilla;
class TProfileFile;

// The shell-script highlighter that every source editor shares: the nine
// attributes of the settings file mapped onto the styles of the Bash lexer.
class TShellHighlighter : public QsciLexerBash
{
    Q_OBJECT
public:
    // In the order of the "EditorColor" keys.
    enum TAttr { Comment, Identifier, Keyword, Number, Space, String, Symbol, SecondKey, Var, AttrCount };
    // The lexer has no style for a second keyword list: words of that list
    // that it styles as identifiers are restyled to this one.
    static constexpr int SecondKeyStyle = 20;

    explicit TShellHighlighter(QObject *parent = nullptr);

    const char *keywords(int set) const override;
    QString description(int style) const override;
    static const QStringList &secondKeywords();
    static QList<int> stylesOf(int attr);
    // The attribute an entry that is absent from the settings file gets.
    static TSyntaxAttr defaultAttribute(int attr);

    TSyntaxAttr attribute(int attr) const { return m_attrs[size_t(attr)]; }
    std::array<TSyntaxAttr, AttrCount> attributes() const { return m_attrs; }
    void setAttribute(int attr, const TSyntaxAttr &a);
    // The nine "EditorColor" entries; absent ones get the default attribute.
    void loadFromSettings(const TProfileFile &file);

    // The background of every style whose attribute has none of its own.
    void setEditorBackground(const QColor &colour);
    QColor editorBackground() const { return m_background; }
    void setEditorFont(const QString &family, int pointSize);
    QFont editorFont() const { return m_font; }

    // Gives the editor this highlighter and keeps its second keywords styled.
    void attach(QsciScintilla *editor);

private:
    void applyStyles(int attr);
    void restyleSecondKeys(QsciScintilla *editor) const;

    std::array<TSyntaxAttr, AttrCount> m_attrs;
    QColor m_background = Qt::white;
    QFont m_font;
};
