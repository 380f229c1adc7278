#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <functional>

class TLineBuffer;
class TProject;

// Writing page texts out as files.
namespace PageWriter {

inline const QString CannotSave = QStringLiteral("ERROR. Cannot save to file: ");

// Progress: (position, maximum, label). Called before each step.
using Progress = std::function<void(int position, int maximum, const QString &label)>;

// "Save File": every line followed by LF, so that the file runs under sh.
// Raises TKrvError CannotSave + path.
void SavePageText(const TLineBuffer &buffer, const QString &path);
// Every line followed by one LF, characters unchanged. Raises TKrvError.
void SaveUnixFile(const TLineBuffer &buffer, const QString &path, const Progress &progress = {});
void SaveUnixLines(const QStringList &lines, const QString &path, const Progress &progress = {});
// Takes one piece of a text; false when it could not be written.
using Sink = std::function<bool(QByteArrayView)>;
// A text handed over in pieces by produce, or whole. Raises TKrvError CannotSave + path.
void SaveStream(const QString &path, const std::function<bool(const Sink &)> &produce);
void SaveBytes(const QByteArray &data, const QString &path);
// The buffer's lines, each followed by LF, in pieces: a buffer still held as
// packed bytes never becomes a list of lines. False once put fails.
bool PutLines(const TLineBuffer &buffer, const Sink &put);
// Packed bytes (each line followed by byte 01) the same way.
bool PutPackedAsLines(QByteArrayView packed, const Sink &put);
// Every page with an editor into folder + caption, with LF line ends so that
// the files run. A caption that names no file in the folder (empty, ".",
// "..", holding "/") is refused, naming the page, before anything is written.
// Raises TKrvError CannotSave + the failing file's path, naming the page.
// Why the caption names no file of its own in a folder; empty when it does.
QString PageFileProblem(const QString &caption);
void WritePageFiles(const TProject &project, const QString &folder, const Progress &progress = {});

} // namespace PageWriter
