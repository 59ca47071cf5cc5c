#pragma once

// The city the schedule benchmarks (instalment plans, restructurings, their undo) work on: the
// persons and the ledger of a city, ten revenue accounts with yearly late-charge rates, and a
// few holders with 2,000 open lines each (200 vouchers of one line per account), the lines whose
// plan, restructuring or undo is timed.

#include "city/city.h"

#include <QDate>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace db { class Connection; }

namespace city {

struct ScheduleCityShape {
    qint64 ledgerLines = 1000000;
    int holders = 6;                      // numbered from the city's last person down
    int openLines = 2000;                 // of each holder
    int accounts = 10;                    // "01", "02", ...; one line of each per voucher
    QDate firstDue = QDate(2016, 1, 31);  // the holder's vouchers fall due monthly from here
    int dueMonths = 110;                  // over so many months, then again from the first
    // The reduction percentage (HESKOD.YOR) of account 1.., or none at all (the column left out).
    std::function<QVariant(int account)> reduction;
};

struct ScheduleCity {
    Shape shape;
    std::vector<qint64> holders;
    qint64 nextVoucher = 0;   // the first voucher and line numbers nobody uses yet; the
    qint64 nextLine = 0;      // generators stand past them
    std::unique_ptr<db::Connection> connection;   // open on the new file
};

// Makes a new working-year database file at `path` and fills it.
ScheduleCity buildScheduleCity(const QString& path, const ScheduleCityShape& shape);

} // namespace city
