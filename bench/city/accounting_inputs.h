#pragma once

// What the transfer to accounting needs of a city: the accounting codes of the property-tax
// accounts (each revenue account booked on a budget code of its own, VAT on its own account),
// and an accounting database with the program's DDL, the spending unit and the settings row.

#include "accounting/transfer_frame.h"

#include <QDate>
#include <QString>

namespace db { class Connection; }

namespace city {

inline const QString kBankAccount = QStringLiteral("102.01");
// The bank account as the transfer screen's bank box shows it: its code, ":", the bank's name.
inline const QString kBankBoxEntry = kBankAccount + QStringLiteral(":HALK BANKASI");
inline const QString kCardAccount = QStringLiteral("108.02");
inline const QString kAccountingUnitCode = QStringLiteral("46.01");
inline const QString kAccountingUnitName = QStringLiteral("Mali Hizmetler");

// HESKOD.HKOD "600.05.<account>" (and KDVHES "391.05") for every property-tax account.
void addAccountingCodes(db::Connection& connection);

// HESKOD.HKOD "120.05.<account>" instead: each revenue account booked on a receivable account,
// so that an accrual's transfer debits it (and credits "600.05.<account>") and a collection's
// credits it.
void addReceivableAccountingCodes(db::Connection& connection);

// The collection transfer screen's boxes as the accountant fills them in to send the collections
// of `day`: the date, the voucher's text, the unit, the current account, the bank box's entry, the
// card account and the year; both layout boxes ticked and the delivery note's not, as the screen
// opens. The benchmarks and the journal tests make their voucher requests from these.
accounting::VoucherRequest collectionVoucherBoxes(const QDate& day);

// Fills a new, empty accounting database: its tables, the unit of the year and the settings row.
void makeAccountingDatabase(db::Connection& accounting, int year);

} // namespace city
