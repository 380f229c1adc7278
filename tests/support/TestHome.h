#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A fresh application directory for one test: $KORVALEN_HOME points at it
// while the object lives.
class TTestHome
{
public:
    TTestHome();
    ~TTestHome();
    QString path() const { return m_dir.path() + QLatin1Char('/'); }
    QString file(const QString &name) const { return path() + name; }
    // Writes a settings file with "[section]" / "key=value" lines; a file
    // that cannot be written ends the program.
    void writeSettings(const QByteArray &text) const;

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
};
