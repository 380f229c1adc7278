#pragma once

#include <QList>
#include <QStringList>

// Two texts side by side, line against line: lines both hold face each
// other, a line only one side holds faces a gap on the other.
namespace LineDiff {

struct TRow {
    int left = -1;  // index into the left lines, -1 for a gap
    int right = -1; // index into the right lines, -1 for a gap
    bool same() const { return left >= 0 && right >= 0; }
};

// The rows of a longest common subsequence alignment. Texts too long to
// align in reasonable memory are shown line for line, every line changed.
QList<TRow> align(const QStringList &left, const QStringList &right);

} // namespace LineDiff
