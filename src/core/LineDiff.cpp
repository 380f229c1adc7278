/*
 * Aligns two line lists for a side-by-side view by a longest common subsequence. Equal leading and
 * trailing lines are paired directly. Only the middle goes through a table, which is filled from
 * the end backwards and then walked from the start to emit rows.
 */
#include "LineDiff.h"

#include <vector>

namespace LineDiff {

QList<TRow> align(const QStringList &left, const QStringList &right)
{
    const qsizetype n = left.size();
    const qsizetype m = right.size();
    QList<TRow> rows;
    // Common head and tail need no table.
    qsizetype head = 0;
    while (head < n && head < m && left[head] == right[head])
        ++head;
    qsizetype tail = 0;
    // The tail stops short of the head so no line is paired twice: left [A] against right [A, A]
    // gives head 1, tail 0.
    while (tail < n - head && tail < m - head && left[n - 1 - tail] == right[m - 1 - tail])
        ++tail;
    for (qsizetype i = 0; i < head; ++i)
        rows.append({int(i), int(i)});
    const qsizetype a = n - head - tail;
    const qsizetype b = m - head - tail;
    // About 16 million int cells. Larger middles, and middles where one side is empty, take the
    // plain branch below.
    constexpr qsizetype kMaxCells = 16 * 1024 * 1024;
    if (a > 0 && b > 0 && (a + 1) * (b + 1) <= kMaxCells) {
        // lcs[i][j]: the common length of left[head+i..] and right[head+j..].
        std::vector<int> lcs(size_t((a + 1) * (b + 1)), 0);
        auto at = [b](qsizetype i, qsizetype j) { return size_t(i * (b + 1) + j); };
        for (qsizetype i = a - 1; i >= 0; --i) {
            for (qsizetype j = b - 1; j >= 0; --j) {
                lcs[at(i, j)] = left[head + i] == right[head + j] ? lcs[at(i + 1, j + 1)] + 1
                                                                  : std::max(lcs[at(i + 1, j)], lcs[at(i, j + 1)]);
            }
        }
        qsizetype i = 0, j = 0;
        while (i < a || j < b) {
            if (i < a && j < b && left[head + i] == right[head + j]) {
                rows.append({int(head + i++), int(head + j++)});
            } else if (i < a && (j >= b || lcs[at(i + 1, j)] >= lcs[at(i, j + 1)])) {
                rows.append({int(head + i++), -1});
            } else {
                rows.append({-1, int(head + j++)});
            }
        }
    } else {
        for (qsizetype i = 0; i < a; ++i)
            rows.append({int(head + i), -1});
        for (qsizetype j = 0; j < b; ++j)
            rows.append({-1, int(head + j)});
    }
    for (qsizetype k = 0; k < tail; ++k)
        rows.append({int(n - tail + k), int(m - tail + k)});
    return rows;
}

} // namespace LineDiff
