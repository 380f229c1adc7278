#pragma once

#include "ScreenCells.h"

#include <QRect>
#include <QStringList>

class TLinDialog;

// What whiptail (newt 0.52) shows for a widget before any key, cell for
// cell, in newt's default colours: the blue screen with the back title, the
// box centred (or in the top-left corner) with its shadow, title, text,
// list, entry or bar and buttons. The first item, or the one a radio list
// starts on, is the chosen one.
namespace WhiptailCells {

// newt's default looks.
inline constexpr TCellLook Screen{7, 4, false};
inline constexpr TCellLook Shadow{7, 0, false};

// How the box is placed: whiptail centres it, or puts it at the top-left
// corner with --topleft.
enum class TPlacement { Centred, TopLeft };

// The whole terminal of columns × rows as it shows the widget. A gauge
// shows `percent`.
TCellGrid draw(const TLinDialog &widget, int columns, int rows, TPlacement placement = TPlacement::Centred,
               int percent = 0);

// The screen alone: its colour and the back title.
void drawScreen(TCellGrid &grid, const QString &backTitle);
// The back title alone, over what the grid holds.
void drawBackTitle(TCellGrid &grid, const QString &backTitle);
// The box, its shadow and its contents with the box's top-left corner at
// (row, column) of the grid.
void drawBoxAt(TCellGrid &grid, const TLinDialog &widget, int row, int column, int percent = 0);

// The box's cells on a terminal of columns × rows.
QRect boxCells(const TLinDialog &widget, int columns, int rows, TPlacement placement = TPlacement::Centred);

// newt's word wrap of the text in `width` cells: each line of the text
// starts a new row, and so does each backslash-n in it (whiptail reads
// that as a line break); a word longer than the width is cut.
QStringList wrap(const QStringList &text, int width);

// The list height a list widget is given (the same for dialog and whiptail).
int listHeight(const TLinDialog &widget);

} // namespace WhiptailCells
