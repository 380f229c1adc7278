#pragma once

// The character cell of text and dialog screens: positions and sizes are held
// in pixels and turned into columns and rows by truncating division.
namespace ScreenGeometry {
inline constexpr int ColumnWidth = 10;
inline constexpr int RowHeight = 18;
// A stored position or size beyond this many cells is no screen's: it is
// refused rather than printed as endless blank lines.
inline constexpr int MaxCells = 1000;

inline constexpr int column(int left) { return left / ColumnWidth; }
inline constexpr int rows(int pixels) { return pixels / RowHeight; }
}
