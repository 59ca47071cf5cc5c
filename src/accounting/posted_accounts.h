#pragma once

#include "accounting/transfer_rows.h"

#include <QString>
#include <optional>

namespace db { class Connection; }

namespace accounting {

// The accounts a collection transfer posted its vouchers to, kept with its dispatch list
// (IRSHES: the bank and card accounts the window held; IRSHESKOD: the revenue accounts as HESKOD
// then mapped them). A cancelled voucher's reversal is built from the accounts its own transfer
// posted to, whatever the window or the account table say on the day the reversal is sent, so
// that it takes back exactly what was posted on each account.
struct PostedAccounts {
    QString bankAccount;
    QString cardAccount;
    AccountTable accounts;
    // IRSHES.PAYYUV "E": the transfer posted its vouchers' shares (ledger::voucherShares). Empty
    // on a transfer kept before the column: it posted the lines as summed, rounded by its layout,
    // and its vouchers are reversed so (ledger::CancelledPosting::sharesPosted).
    bool sharesPosted = true;
};

// Inside the transfer's first unit: keeps the accounts of the dispatch list IRSNO.
void keepPostedAccounts(db::Connection& main, qint64 IRSNO, const PostedAccounts& posted);
// The accounts the dispatch list IRSNO posted to; nothing for a transfer made before they were
// kept (its reversal uses the accounts of the day).
std::optional<PostedAccounts> postedAccounts(db::Connection& main, qint64 IRSNO);

// The schema step that makes IRSHES and IRSHESKOD.
void ensurePostedAccountTables(db::Connection& main);
// The schema step that adds IRSHES.PAYYUV; the transfers kept before it keep it empty.
void ensurePostedRoundingColumn(db::Connection& main);

} // namespace accounting
