#pragma once

#include <QString>
#include <QStringList>

class TLineBuffer;

// A function the program generated, as it stands in a page: a begin mark
// that names it and holds a digest of what was generated, its lines, an end
// mark. The marks tell a regeneration exactly which lines are its own and
// whether the user changed them since.
namespace GeneratedFunctions {

// A generated function: its name and its lines, header first and "}" last.
struct TFunction {
    QString name;
    QStringList lines;
};

// Where a function stands in a page.
struct TRegion {
    int first = -1; // the begin mark, or the header of an unmarked function
    int last = -1;  // the end mark, or the closing "}" (the page's last line when there is none)
    bool marked = false;
    bool edited = false; // marked, and its lines are no longer what was generated
    QString stored;      // the digest the begin mark holds
    QStringList text;    // the function's own lines, marks left out
    bool found() const { return first >= 0; }
};

// How a function of a page stands against what its design generates now.
enum class TState { Current, OutOfDate, EditedByHand };

QString digest(const QStringList &lines);
QString beginMark(const QString &name, const QString &digest);
QString endMark(const QString &name);
// The function's lines between its marks.
QStringList markedLines(const TFunction &function);

// The marked region of name; else the unmarked function whose header line is
// name followed by "( )" or " ( )", up to the first line that is "}" alone.
TRegion find(const TLineBuffer &page, const QString &name);
// A dialog screen's functions out of its generated code: each runs from its
// header line to the first line that is "}" alone.
QList<TFunction> split(const QStringList &code, const QStringList &headers);
// The name a header line declares.
QString nameOf(const QString &header);
TState state(const TLineBuffer &page, const TFunction &function);
// Replaces lines first..last with lines, touching only the lines that differ.
void replaceRange(TLineBuffer &page, int first, int last, const QStringList &lines);

} // namespace GeneratedFunctions
