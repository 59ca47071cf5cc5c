#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace db { class Connection; }

namespace ledger {

// What a writer reads when an account its lines name went while it saved (%1: the code).
extern const QString kAccountGoneMessage;

// A line of this revenue type is written only under an account that stands. The account's delete
// and its new code reserve the tables of lines (definitions::accountCodeTables), so a unit that has
// written lines holds them off until it ends; but a unit whose snapshot was taken while one of them
// ran waits for it at its first line and then still reads the account it took away. Called inside
// the unit after its lines under `codes` are written (insertLines and changeVoucherLine call it),
// this looks at the accounts as committed now, in a transaction of its own, and raises DbError
// (kAccountGoneMessage) for an account the unit's own reading shows and that is gone; a code no
// account had for the unit either is the callers' business. Each code is looked at once a unit:
// after it nothing takes the account away before the unit ends. Only Firebird reads a snapshot
// older than the statement; the other engines read committed rows afresh and are not asked.
void requireAccountsStand(db::Connection& connection, const QStringList& codes);

// For lines under accounts a window offered when it opened (the manual voucher's lines, the
// declaration run's and the re-accrual's extra lines): another desk may have deleted an account or
// given it another code since the window listed it, and nothing of the ledger named it then, so
// nothing stopped that desk; the unit's own snapshot never showed it either, which
// requireAccountsStand leaves to the caller. Called in the unit before the lines are written (and
// requireAccountsStand after them, as insertLines does), this reads each code's account as the
// unit sees it and returns the first code without one (nothing when each has one): an account of
// the revenue types `types` names (the manual voucher offers the shared accounts, TUR "0", too;
// the accrual templates offer every code of every type).
// `held`: each account found is read under lock and stands until the unit ends, for a writer that
// names the code without writing lines under it (the settings row), which nothing else orders
// after the account's delete or new code; a writer of lines never holds it (the desks writing
// under one account would wait for one another).
enum class OfferedTypes { Own, OwnAndShared, Any };
std::optional<QString> offeredAccountGone(db::Connection& connection, const QStringList& codes,
                                          OfferedTypes types = OfferedTypes::Own, bool held = false);
// The same for this revenue type's accounts, raising DbError (kAccountGoneMessage) for the first
// code gone.
void requireOfferedAccountsHeld(db::Connection& connection, const QStringList& codes);

} // namespace ledger
