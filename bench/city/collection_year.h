#pragma once

// A year of collections at the cashier's desks, for the dispatch list and summary benchmarks:
// collection vouchers of revenue type "2" spread over the days of the year in voucher-number
// order with one busy day, each normal voucher with the ledger lines it paid. As everywhere in
// the city, every value comes from fixed arithmetic on the row's number and the engine makes the
// rows itself.

#include <QDate>
#include <QString>
#include <QtGlobal>

#include <functional>

namespace db { class Connection; }

namespace city {

struct CollectionYear {
    int year = 2024;
    qint64 vouchers = 600000;
    qint64 peakVouchers = 12000;            // all on peakDay
    QDate peakDay = QDate(2024, 5, 31);
    int persons = 100000;                   // payers 1..persons (their SICIL rows must exist)
    QDate dispatchedBefore = QDate(2024, 12, 1);   // vouchers before this day carry a dispatch number
};

struct CollectionYearCounts {
    qint64 vouchers = 0;
    qint64 normalVouchers = 0;
    qint64 lines = 0;
};

// Adds the vouchers (about 2 % instalment collections and 1 % cancelled ones, payment types,
// eight desks, twenty users) and 3 or 4 paid lines of every normal voucher (years from eight
// years back to the year itself, accounts "01".."04", VAT on the fourth, a late-payment charge
// on the first); each normal voucher totals its lines. Adds the accounts' HESKOD rows.
CollectionYearCounts addCollectionYear(db::Connection& connection, const CollectionYear& year);

// A new working-year database at `path` with the year's persons and its collections; `more`
// adds what a benchmark needs besides, before the file is closed.
CollectionYearCounts buildCollectionYear(const QString& path, const CollectionYear& year,
                                         const std::function<void(db::Connection&)>& more = {});

} // namespace city
