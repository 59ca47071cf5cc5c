#pragma once

#include <QSizeF>
#include <QString>

class QPainter;

namespace report {

// The character cell of pre-printed stationery: the width and the height of the letter "X" in
// the painter's current font, in the units of the painter's device. With a fixed-pitch font
// every letter is one cell wide, so texts placed by column line up with the printed form.
QSizeF cellSize(const QPainter& painter);

// Prints a text with its top left corner at (column × cell width, row × cell height), counted
// from 0 at the painter's origin (the top left of the printable area on a printer). The caller
// chooses the font first: the size of the cells follows it. Works on any paint device.
void PrintAtCell(QPainter& painter, int column, int row, const QString& text);

} // namespace report
