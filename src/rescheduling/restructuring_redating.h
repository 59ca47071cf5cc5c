#pragma once

#include <QDate>
#include <QList>
#include <functional>

namespace db { class Connection; }

namespace rescheduling {

// "7440 Taksit Tarihi Güncelle": the instalments of every property-tax restructuring dated from
// 20.03.2023 to 30.06.2023 fall due on month ends from 31.07.2023 on, one month apart, in the
// order of their instalment numbers (31.07.2023 period 7, 31.08.2023 period 8, 30.09.2023 ...,
// 31.01.2024 period 1); YIL follows the new due date. Paid instalments are re-dated too.
inline const QDate kRedatingFrom = QDate(2023, 3, 20);
inline const QDate kRedatingTo = QDate(2023, 6, 30);
inline const QDate kRedatingFirstDue = QDate(2023, 7, 31);

// The due date of the instalment at `index` (0 = the first): the month end `index` months after
// July 2023.
QDate redatedDueDate(int index);

struct RedatingResult {
    int restructurings = 0;
    int instalments = 0;
    int lines = 0;
};

// Progress: called after each restructuring with the count done and the total; returning false
// stops the run, which then changes nothing. `afterEach` is a test hook run after each
// restructuring's updates (inside the unit).
struct RedatingHooks {
    std::function<bool(int done, int total)> progress;
    std::function<void(int done)> afterEach;
};

// Runs as one unit of work: on any error nothing is changed and the error is raised; a stop
// changes nothing and comes back with `stopped` set and empty counts. Only revenue type "2" is
// read and written.
struct RedatingOutcome {
    RedatingResult result;
    bool stopped = false;
};
RedatingOutcome redate7440Instalments(db::Connection& connection, const RedatingHooks& hooks = {});

inline const QString kRedatingDone = QStringLiteral("Güncelleme işlemi tamamlandı");

} // namespace rescheduling
