#pragma once

#include "Qsci.h"

#include <QHash>
#include <QObject>
#include <QPointer>

// Replaces a typed word from its list when a character that ends a word is
// typed after it. Letter case is ignored; a correction beeps.
class TAutoCorrect : public QObject
{
    Q_OBJECT
public:
    explicit TAutoCorrect(QObject *parent = nullptr);

    void setEnabled(bool on) { m_enabled = on; }
    bool isEnabled() const { return m_enabled; }
    void setBeep(bool on) { m_beep = on; }
    void addReplacement(const QString &word, const QString &replacement);
    int replacementCount() const { return int(m_replacements.size()); }

    void attach(QsciScintilla *editor);
    void detach();
    QsciScintilla *editor() const { return m_editor; }

private:
    void charAdded(int ch);

    QHash<QString, QString> m_replacements; // lower-case word -> replacement
    QPointer<QsciScintilla> m_editor;
    QMetaObject::Connection m_connection;
    bool m_enabled = true;
    bool m_beep = true;
};
