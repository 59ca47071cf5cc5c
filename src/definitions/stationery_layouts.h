#pragma once

#include "definitions/reference_table.h"
#include "shell/right_codes.h"
#include "platform/report/stationery.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace db { class Connection; }

namespace definitions {

inline const QString& kLayoutsRight = shell::right_code::kStationeryLayouts;

// The two documents printed on pre-printed stationery.
enum class DocumentKind { Receipt = 1, Notice = 2 };

// One layout of "FORMTAN": the font, the options and the character cell of every item, by
// column. A layout that is not in the table yet is new; it gets its row number when saved.
struct StationeryLayout {
    DocumentKind kind = DocumentKind::Receipt;
    bool isNew = false;
    QHash<QString, QVariant> values;
    // The stored layout as it was read (none for a layout not in the table yet): a save finds it
    // so again before it overwrites it.
    std::optional<QHash<QString, QVariant>> asRead;

    QVariant value(const QString& column) const { return values.value(column); }
    void set(const QString& column, const QVariant& value) { values.insert(column, value); }
};

// Every column of "FORMTAN", in table order.
const QStringList& layoutColumns();

// The layout a kind of document gets the first time it is opened (no row number yet).
StationeryLayout defaultLayout(DocumentKind kind);
// The stored layout of the kind (revenue type "2", layout kind "N").
std::optional<StationeryLayout> readLayout(db::Connection& connection, DocumentKind kind);
// The stored layout, or the default one as a new layout.
StationeryLayout openLayout(db::Connection& connection, DocumentKind kind);
// Saves the layout in one unit, committed. A new layout takes the highest row number of the
// whole table + 1, inside the unit. The stored row is read under lock first: when another desk
// changed it since it was read (or stored the kind's layout meanwhile, where none was read),
// nothing is written and the result is false.
bool saveLayout(db::Connection& connection, StationeryLayout& layout);

// The pick lists of the screen: stored first letter, shown text.
QList<Choice> fontTypeChoices();
QList<Choice> placementChoices(DocumentKind kind);   // KDVDUR and GECDUR

// An item of a layout that is printed at a character cell.
struct LayoutItem {
    QString column;    // the pair's name without its final digit ("ABNNO")
    QString caption;   // the screen's caption (" Mükellef Numarası")
    bool receiptOnly = false;
};
// The header items, then the footer items, as the screen lists them.
const QList<LayoutItem>& headerItems();
const QList<LayoutItem>& footerItems();

// Where an item is printed: row and column; none when the layout leaves it unset (empty, or 0 and 0).
struct Cell {
    int row = 0;
    int column = 0;
};
std::optional<Cell> cellOf(const StationeryLayout& layout, const QString& item);

// A test sheet of the layout: every placed item's name at its cell, the detail line's text and
// amount on its first row, and the extra texts at theirs; what the receipt and notice printing
// will fill with values.
report::StationeryPage testPage(const StationeryLayout& layout);

} // namespace definitions
