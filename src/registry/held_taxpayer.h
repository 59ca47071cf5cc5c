#pragma once

#include <QString>

namespace db { class Connection; }

namespace registry {

// The one hold of every writer that adds rows under a taxpayer and his person (a manual accrual
// voucher, a declaration save, a collection with its deposit, an instalment plan, a
// restructuring, a re-accrual; the property save holds the taxpayer by his number alone, since a
// property names no person). Inside the writer's unit the taxpayer's row is read under the unit's
// lock (db::holdRow), keyed by the taxpayer number and the person's registry number the rows
// will carry. Every change of those numbers rewrites that very row (a taxpayer's delete or new
// number, a merge, a move to another person, the person's new registry number), so of the
// writer and the change on two desks one waits for the other: the later is refused by the
// database (a lock or update conflict, said in Turkish by platform/db/failures), or finds the row
// gone and is refused here, and no row is left under a number nobody has.

// Said under the writer's own message when the taxpayer it writes under is no longer there with
// that person.
inline const QString kTaxpayerGoneMessage =
    QStringLiteral("Mükellef başka bir masada silinmiş ya da mükellef veya sicil numarası değiştirilmiş. "
                   "Mükellefi yeniden seçip tekrar deneyiniz.");

// Holds taxpayer MUKNO of person TEKSICNO until the unit ends; when there is no such row, raises
// db::DbError(kTaxpayerGoneMessage). Only inside a unit (std::logic_error outside one).
void holdTaxpayer(db::Connection& connection, qint64 MUKNO, qint64 TEKSICNO);

// For a writer that takes the person from the taxpayer's row: holds taxpayer MUKNO as above and
// answers his registry number as the held row carries it. Raises db::DbError(kTaxpayerGoneMessage)
// when the taxpayer is not there.
qint64 holdTaxpayerPerson(db::Connection& connection, qint64 MUKNO);

} // namespace registry
