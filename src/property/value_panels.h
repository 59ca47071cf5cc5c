#pragma once

class QGridLayout;
class QLabel;
class QString;
class QWidget;

namespace property {

// The framed value labels of the property windows' panels (the taxpayer's header, the counts,
// the declaration values), at least `width` wide; with a caption beside them (caption in grid
// column 2c, value in 2c + 1 of the row) or over them (caption in row 0, value in row 1 of the
// column).
QLabel* valueLabel(QWidget* parent, int width);
QLabel* valueBeside(QGridLayout* grid, QWidget* parent, int row, int column, const QString& caption, int width);
QLabel* valueUnder(QGridLayout* grid, QWidget* parent, int column, const QString& caption, int width);

} // namespace property
