#pragma once

// Rows whose parent is gone: a row under a taxpayer number no taxpayer has, a row under a
// registry number no person has, a property whose street, neighbourhood or type code is gone.
// The columns under a taxpayer or a person are those of the number catalogue whose rows follow
// the number when it changes (number_columns.h): they are the number's own and need it. The
// statements read the tables only; a database two desks worked on must have no such row.

#include <QList>
#include <QString>

#include <optional>

namespace db { class Connection; }

namespace registry {

enum class MissingParent {
    Taxpayer,   // the rows name a taxpayer number no taxpayer has
    Person,     // the rows name a registry number no person has
    Property,   // properties whose street, neighbourhood or type code is gone
};

// Rows of one kind under one number whose parent is gone.
struct RowsWithoutParent {
    MissingParent parent = MissingParent::Taxpayer;
    // TABLE.COLUMN of the rows under a taxpayer or person; for properties what of them is gone
    // ("street", "neighbourhood", "construction type", "construction class", "usage",
    // "field-land kind").
    QString rows;
    qint64 number = 0;   // the taxpayer or registry number; for properties their taxpayer
    qint64 count = 0;    // how many rows
};

// The numbers to look under: the rows under these taxpayers (and their properties) and these
// persons only.
struct ParentScope {
    QList<qint64> taxpayers;
    QList<qint64> persons;
};

// Every finding, by parent, rows and number; empty when every row has its parent. Without a
// scope every row of the tables is read.
QList<RowsWithoutParent> rowsWithoutParent(db::Connection& connection,
                                           const std::optional<ParentScope>& scope = std::nullopt);

// "rows under taxpayer N: count" and the like, one line a finding, for a log or a test.
QString describe(const RowsWithoutParent& finding);

} // namespace registry
