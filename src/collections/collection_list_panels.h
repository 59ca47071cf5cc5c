#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QTableWidget;
class QTableWidgetItem;
class QWidget;

namespace db {
class Connection;
} // namespace db

namespace collections {

// A read-only list grid of the collection screens with its column headings.
QTableWidget* collectionGrid(QWidget* parent, const QStringList& heads);

// The bold, centred title line at the top of a small dialog of the collection screen.
QLabel* dialogTitle(QWidget* parent, const QString& text);

// A grid cell; a number or an amount stands at the right.
QTableWidgetItem* collectionCell(const QString& text, bool right = false);

// A date as the collection grids show it (dd.MM.yyyy), empty when there is none.
QString gridDateText(const QDate& d);

// A choice box of a list's filter: "TÜMÜ" first, then the first column of every row the
// statement reads, "TÜMÜ" chosen. With `codeAndName` the statement reads a code and a name:
// the name is shown, the code kept as the item's data.
void fillChoiceBox(db::Connection& connection, QComboBox* box, const QString& sql, bool codeAndName = false);

} // namespace collections
