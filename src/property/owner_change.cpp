/*
 * Gives a property to another taxpayer in one of two ways: newOwnerRow builds a changed copy that
 * the caller completes and passes to insertNewOwnerCopy, while moveToNewOwner updates the stored
 * row in place. Both take the taxpayer, EDNED, EDTAR and IKTAR from the same OwnerChange.
 * lockNewOwner belongs before either write, in the same transaction.
 */
#include "property/owner_change.h"

#include "platform/db/connection.h"
#include "platform/db/held_rows.h"
#include "property/property_copy.h"

namespace property {

namespace {

// What a path sets itself rather than carries.
const QStringList kSetByThePath = {"MUKNO",   "EMHARNO", "EMSIRNO", "EDNED", "EDTAR", "IKTAR",  "HISNIS1",
                                   "HISNIS2", "HESM2",   "HBYUZ",   "KAPALI", "KAPTAR", "DUZ",   "KAYTAR",
                                   "YZDUR",   "BEYSIRNO"};

// Built by exclusion: a column added to propertyColumns() counts as carried unless kSetByThePath
// names it too.
QStringList carried()
{
    QStringList columns;
    for (const PropertyColumn& c : propertyColumns())
        if (!kSetByThePath.contains(c.name)) columns << c.name;
    return columns;
}

} // namespace

int firstDeclaredYear(const QDate& acquired)
{
    // The day within the year makes no difference: 1 January and 31 December 2020 both give 2021.
    return acquired.isValid() ? acquired.year() + 1 : 0;
}

int firstDeclaredYear(const PropertyRow& row)
{
    return firstDeclaredYear(row.date(QStringLiteral("IKTAR")));
}

const QStringList& carriedColumns()
{
    static const QStringList columns = carried();
    return columns;
}

PropertyRow newOwnerRow(const PropertyRow& oldOwnerRow, const OwnerChange& change)
{
    // Starts as a full copy, so the old EMHARNO and shares stay in it until the caller replaces
    // them.
    PropertyRow row = oldOwnerRow;
    row.set(QStringLiteral("MUKNO"), change.newOwner);
    row.set(QStringLiteral("EDNED"), change.acquisitionKind.isEmpty() ? nullText() : QVariant(change.acquisitionKind));
    row.set(QStringLiteral("EDTAR"), change.date);
    row.set(QStringLiteral("IKTAR"), change.date);
    return row;
}

void insertNewOwnerCopy(db::Connection& connection, const PropertyRow& copy)
{
    insertPropertyCopy(connection, copy, CopyColumns::OwnerChange);
}

int moveToNewOwner(db::Connection& connection, qint64 oldOwner, PropertyKind kind, qint64 EMHARNO,
                   const OwnerChange& change, bool onlyOpen)
{
    // The old owner is part of the condition: once the row has gone to someone else, its MUKNO no
    // longer matches and nothing is overwritten.
    QString sql = QStringLiteral("UPDATE ZERPA SET EDNED=:ED,EDTAR=:TAR,IKTAR=:IKT,MUKNO=:MK"
                                 " WHERE MUKNO=:MN AND EMTUR=:ET AND EMHARNO=:EHN");
    if (onlyOpen) sql += QStringLiteral(" AND KAPALI<>'E'");
    return connection.exec(sql, {{"ED", change.acquisitionKind.isEmpty() ? nullText() : QVariant(change.acquisitionKind)},
                                 {"TAR", change.date},
                                 {"IKT", change.date},
                                 {"MK", change.newOwner},
                                 {"MN", oldOwner},
                                 {"ET", code(kind)},
                                 {"EHN", EMHARNO}});
}

bool lockNewOwner(db::Connection& connection, qint64 MUKNO)
{
    return db::holdRow(connection, QStringLiteral("MUKELLEF"), {{"MUKNO", MUKNO}});
}

} // namespace property
