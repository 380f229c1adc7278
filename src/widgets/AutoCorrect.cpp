/*
 * Keeps a case-insensitive table of word replacements for one QScintilla editor. Its charAdded
 * handler runs on each typed character; a character that ends a word makes it look up the word
 * just before it and replace it in place. attach() drops any earlier editor first, so only one
 * connection is live at a time.
 */
#include "AutoCorrect.h"

#include "Qsci.h"
#include <QApplication>

TAutoCorrect::TAutoCorrect(QObject *parent)
    : QObject(parent)
{
}

void TAutoCorrect::addReplacement(const QString &word, const QString &replacement)
{
    m_replacements.insert(word.toLower(), replacement);
}

void TAutoCorrect::attach(QsciScintilla *editor)
{
    if (editor == m_editor)
        return;
    detach();
    m_editor = editor;
    if (editor)
        m_connection = connect(editor, &QsciScintillaBase::SCN_CHARADDED, this, &TAutoCorrect::charAdded);
}

void TAutoCorrect::detach()
{
    disconnect(m_connection);
    m_editor = nullptr;
}

void TAutoCorrect::charAdded(int ch)
{
    if (!m_enabled || !m_editor || m_replacements.isEmpty())
        return;
    const QChar c(ch);
    // Letters, digits and underscores continue a word, so only other characters trigger a lookup.
    if (c.isLetterOrNumber() || c == QLatin1Char('_'))
        return;
    // The word that ends right before the typed character.
    const long end = m_editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS) - 1;
    const long start = m_editor->SendScintilla(QsciScintillaBase::SCI_WORDSTARTPOSITION, end, 1L);
    if (start >= end)
        return;
    // The extra byte holds the terminating NUL written by SCI_GETTEXTRANGE and is chopped off
    // before lookup.
    QByteArray word(end - start + 1, '\0');
    m_editor->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, start, end, word.data());
    word.chop(1);
    const auto it = m_replacements.constFind(QString::fromUtf8(word).toLower());
    if (it == m_replacements.constEnd())
        return;
    const QByteArray replacement = it.value().toUtf8();
    m_editor->SendScintilla(QsciScintillaBase::SCI_SETTARGETSTART, start);
    m_editor->SendScintilla(QsciScintillaBase::SCI_SETTARGETEND, end);
    m_editor->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, uintptr_t(replacement.size()), replacement.constData());
    // The +1 moves the caret past the typed character, which now follows the replacement.
    m_editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, start + long(replacement.size()) + 1);
    if (m_beep)
        QApplication::beep();
}
