#pragma once

#include "ScreenCells.h"

#include <QRect>
#include <QStringList>

class TLinDialog;
struct TDialogField;

// What dialog 1.3 shows for a widget before any key, cell for cell, in its
// default colours: the screen with the back title and its rule, the box at
// --begin with its shadow, title, text, list, separator and buttons. The
// first item and the first button are the chosen ones.
namespace DialogCells {

// dialog's default looks.
inline constexpr TCellLook Screen{6, 4, true};
inline constexpr TCellLook Shadow{0, 0, true};

// The whole terminal of columns × rows as it shows the widget.
TCellGrid draw(const TLinDialog &widget, int columns, int rows);

// The screen alone: its colour, and the back title with its rule when the
// back title is not blank.
void drawScreen(TCellGrid &grid, const QString &backTitle);
// The box and its shadow over what the grid holds.
void drawBox(TCellGrid &grid, const TLinDialog &widget);
// The same with the box's top-left corner at (row, column) of the grid.
void drawBoxAt(TCellGrid &grid, const TLinDialog &widget, int row, int column);

// The box's cells on the screen: --begin and the size in cells, wider
// where dialog widens a list's, an input's or a range's box until its
// buttons fit.
QRect boxCells(const TLinDialog &widget);
// The box with its shadow (two columns right, one row down).
QRect shadowedCells(const TLinDialog &widget);

// The rows the text takes in the box, and the rows left under it for a
// form's or a list's sunken frame (inside the frame's edges): what the
// generated call gives dialog as the form or list height.
int textRows(const TLinDialog &widget);
int innerRows(const TLinDialog &widget);

// The form-area column of a field's input: one after its label.
int fieldColumn(const TDialogField &field);

// dialog's word wrap of the text in `width` cells: each line of the text
// starts a new row.
QStringList wrap(const QStringList &text, int width);

} // namespace DialogCells
