#pragma once

#include "common/money.h"

#include <QString>
#include <QStringList>
#include <optional>

class QTableWidget;
class QWidget;

namespace definitions {

// The editing state of a grid row, as the data-aware grids kept it: unchanged, edited and not
// yet saved, or appended and not yet saved.
enum class RowState { Clean, Modified, New };

// A grid of the street screens: one row selected at a time, the titles given, no row header.
QTableWidget* makeStreetGrid(QWidget* parent, const QStringList& titles);
// Sets a cell's text, editable or not.
void setGridCell(QTableWidget* grid, int row, int column, const QString& text, bool editable);

// A value per square metre typed into a grid: an amount of 0 up to the largest the valuation can
// multiply by the largest area (unitValueRefusal). Anything else shows its "DİKKAT!" message and
// gives nothing.
std::optional<Money> typedSquareMetreValue(const QString& text);

inline const QString kNotAnAmountMessage = QStringLiteral("DİKKAT! '%1' geçerli bir tutar değil.");
inline const QString kNegativeSquareMetreValueMessage = QStringLiteral("DİKKAT! M2 Değeri Sıfırdan Küçük Olamaz.");

} // namespace definitions
