#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

// Answers every modal message box with its default button and keeps its
// text, so that no box can hang a test.
class TMessageBoxAnswerer : public QObject
{
    Q_OBJECT
public:
    explicit TMessageBoxAnswerer(QObject *parent = nullptr);
    QStringList texts() const { return m_texts; }
    void clear() { m_texts.clear(); }

private:
    void answer();
    QTimer m_timer;
    QStringList m_texts;
};
