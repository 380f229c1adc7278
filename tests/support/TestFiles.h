#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Whole-file reads and writes for the tests' fixtures and checks.
namespace TestFiles {
// The file's bytes; empty when it cannot be read.
QByteArray readFile(const QString &path);
// The same into data; false when the file cannot be opened, for a test that
// checks the file is there.
[[nodiscard]] bool readFile(const QString &path, QByteArray *data);
// Replaces the file with data; false when it cannot be written whole.
[[nodiscard]] bool writeFile(const QString &path, const QByteArray &data);
// The lines as UTF-8, each ended by LF.
[[nodiscard]] bool writeLines(const QString &path, const QStringList &lines);
}
