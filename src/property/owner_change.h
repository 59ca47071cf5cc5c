#pragma once

#include "common/codes.h"
#include "property/property_record.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace db { class Connection; }

namespace property {

// One rule for every change of owner: the whole sale by move and by copy and the share sale.
// Whatever the path, the new owner's row says how and when he acquired the property (EDNED,
// EDTAR and IKTAR = the sale's date), so he is taxed from the same year on every path, and it
// carries the same columns of the old owner's row. The transfer to another taxpayer is no change
// of owner but a correction and keeps IKTAR (property_transfer.h).

struct OwnerChange {
    qint64 newOwner = 0;
    QString acquisitionKind;   // EDNED: the sale kind's letter
    QDate date;                // the sale's voucher date
};

// The first tax year the new owner declares and is taxed for: the year after the acquisition,
// since the valuation gives no tax for the year of the acquisition itself. 0 without a date.
int firstDeclaredYear(const QDate& acquired);
// The same for a stored row: from its IKTAR.
int firstDeclaredYear(const PropertyRow& row);

// The columns of the old owner's row that the new owner's row keeps unchanged on every path: the
// location, the land-registry data and every fact of the building or the land. What a path sets
// itself (taxpayer, number, serial, acquisition, share and share areas, closing, preparer, record
// date, print mark) is not among them.
const QStringList& carriedColumns();

// The new owner's row made from the old owner's: the carried columns as they are, the taxpayer,
// EDNED, EDTAR and IKTAR set by the change. Number, serial, shares and the rest stay the
// caller's to set.
PropertyRow newOwnerRow(const PropertyRow& oldOwnerRow, const OwnerChange& change);

// Inserts a new owner's copy with every column of the standard copy and BLOK and TASID, so no
// carried column is lost. Raises db::DbError unless one row was inserted.
void insertNewOwnerCopy(db::Connection& connection, const PropertyRow& copy);

// Gives the old owner's row itself to the new owner (a move): taxpayer, EDNED, EDTAR and IKTAR as
// the change says. With `onlyOpen` a closed row is not moved. Returns the rows changed: 1, or 0
// when the row is not the old owner's (moved, closed or deleted by another desk meanwhile).
int moveToNewOwner(db::Connection& connection, qint64 oldOwner, PropertyKind kind, qint64 EMHARNO,
                   const OwnerChange& change, bool onlyOpen);

// Inside the caller's unit: whether the taxpayer still exists, his row locked so that no other
// desk deletes him until the unit ends. A property given to a taxpayer deleted meanwhile would
// drop out of every list.
bool lockNewOwner(db::Connection& connection, qint64 MUKNO);

} // namespace property
