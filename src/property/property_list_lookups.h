#pragma once

#include <QString>
#include <QStringList>

namespace db { class Connection; }

namespace property {

// The code tables the filters of the property lists choose from: their names as a drop-down
// shows them, and the code of a chosen name.
enum class CodeTable {
    Neighbourhood,     // MAHALLE of this program (TUR "2"), by name
    Street,            // CADDE of one neighbourhood (TUR "2"), by name
    ConstructionType,  // ITUR, by name
    ConstructionClass, // ISINIF, by name
    Usage,             // KULSEK, by name
    FieldKind,         // ACINS, in the table's own order
};

// The names of the table, in the order the filter lists them; `MKOD` picks the neighbourhood
// whose streets are listed.
QStringList codeTableNames(db::Connection& connection, CodeTable table, int MKOD = 0);
// The code of the first row carrying the name; 0 when no row does (no property has code 0, so
// the filter then lists nothing).
int codeOfName(db::Connection& connection, CodeTable table, const QString& name, int MKOD = 0);

} // namespace property

