#pragma once

// Chains of ownership changes on a small town's register: whole sales by move and by copy, share
// sales, the transfer's "Taşı" and "Kopyala", reversals of any sale, an editor left open while the
// others work and saved later, and the declaration run of any party. After every step each parcel
// is held exactly once by its open rows (their shares add up to the whole, their taxed areas to
// the parcel's), no parcel is taxed twice in a year, a party's declaration of a row he holds is
// of the share he holds unless a sale changed it since, and the year simulator's standing checks
// find nothing.

#include "property/property_record.h"
#include "support/chain_runner.h"
#include "year/year_parcels.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QSet>

#include <memory>
#include <optional>

namespace save_fixture { struct Town; }
namespace db { class Connection; }

namespace chain_plans {

struct PropertyWorld {
    // `widerTown`: a building of taxpayer 2 and a plot of taxpayer 5, whose names fill their
    // columns, beside the plots and the field every world has.
    explicit PropertyWorld(bool widerTown = false);
    ~PropertyWorld();
    std::unique_ptr<save_fixture::Town> town;
    qint64 receiptBase = 0;
    int step = 0;              // the step being run, from 1
    QDateTime clock;           // the desk's moment: a day later every step
    bool laterThatDay = false; // the next step an hour later, not a day
    // A second desk on the same database, opened when a step is first taken there, whose own
    // clock is `secondDeskHoursOff` hours off the first desk's (a desk's clock set wrong).
    std::unique_ptr<db::Connection> secondDesk;
    int secondDeskHoursOff = 0;
    bool nextAtSecondDesk = false;   // the next step is taken at the second desk
    bool atSecondDesk = false;       // the step being run is
    // The desk the step is taken at, and the moment its own clock says.
    db::Connection& desk();
    QDateTime deskClock() const;
    QList<qint64> taxpayers;

    // Which parcel each property row stands for, and each parcel's whole: a sale's or share
    // sale's row stands for its source's parcel, a transfer's copy (the clerk's own second entry)
    // for a parcel of its own. The year simulator's daily check follows parcels with the same book.
    year_sim::ParcelBook parcels;
    // The step each sale was recorded in.
    QMap<qint64, int> saleStep;

    // Each row as it stood after the last step (owner, open, shares), and the steps that changed it.
    struct Shape {
        qint64 MUKNO = 0;
        bool open = false;
        qint64 HISNIS1 = 0;
        qint64 HISNIS2 = 0;
        bool operator==(const Shape& o) const
        {
            return MUKNO == o.MUKNO && open == o.open && HISNIS1 == o.HISNIS1 && HISNIS2 == o.HISNIS2;
        }
    };
    QMap<qint64, Shape> shapes;
    struct Change {
        int step = 0;
        QString op;
    };
    QMap<qint64, QList<Change>> changes;
    // The taxpayer each row was with before its last change of holder.
    QMap<qint64, qint64> formerHolder;
    QSet<qint64> changedLastStep;
    qint64 reversed = 0;      // the sale the last step reversed
    // The sale whose reversal the last step refused, and the changes since it the refusal named.
    qint64 refusedSale = 0;
    QStringList refusalRows;
    qint64 editorSaved = 0;   // the row the last step's editor saved
    // The step each declaration row (BHARNO) was made in.
    QMap<qint64, int> declaredAt;

    // What the last reversal and the last editor's save came to, as the clerk read it.
    QString lastMessage;
    // An editor opened on a row, not yet saved: the row as it read it.
    std::optional<property::PropertyRow> editor;

    // Every row whole, as it stood after the last step and before it; and as it stood before and
    // after each sale, by sale number: a reversal must give back exactly the rows before its sale.
    using Rows = QMap<qint64, property::PropertyRow>;
    Rows rowsNow;
    Rows rowsBeforeStep;
    QMap<qint64, Rows> rowsBeforeSale;
    QMap<qint64, Rows> rowsAfterSale;
    qint64 saleThisStep = 0;   // the sale the step being run recorded
    // Parcels whose wholeness the clerk broke by hand (a row closed, reopened or deleted in the
    // editor), and those a demolition closed, by sale: what they hold is the clerk's word, not a
    // fault, so the parcel checks pass them by; the reversal's own check still holds on them.
    QSet<int> handParcels;
    QMap<qint64, QSet<int>> demolishedParcels;
    QSet<int> exemptParcels() const;

    // Rows the last step made: a transfer's copies start parcels of their own, any other new row
    // stands for the parcel of the row with its block and parcel.
    void takeNewRows(bool ownParcels);
    // The shapes after a step, the changes recorded under the step's operation.
    void recordShapes(const QString& op);
};

testing_support::chains::Plan<PropertyWorld> propertyChainsPlan();
// The clerk's hands among the sales: the property editor closing, reopening and re-sharing rows
// and deleting them between sales and their reversals; whole sales of several rows, share sales
// to several buyers, a building, the demolition and its reversal, a taxpayer whose name fills its
// columns; the marked rows' "Taşı". After a reversal every row its sale touched is exactly as it
// was before the sale, and every other row as it was before the reversal (or the reversal was
// refused and changed nothing).
testing_support::chains::Plan<PropertyWorld> propertyHandEditsPlan();
// Long chains of onward sales: the newest row sold on again and again, by copy or by share sale,
// each entered late with last year's deed date, after the first holder declared the year; now
// and then a party's run or a reversal. Every row down the chain counts the first holder's
// declaration, however many sales back it lies; the property plan's invariants after every step.
testing_support::chains::Plan<PropertyWorld> propertyOnwardSalesPlan();

// The operations with their choices given, for the table cases of the faults the chains found.
// Each runs as a step of the world (the next day's desk, what changed recorded) and says what it
// did; the plan's invariants are then asked with brokenInvariants.
namespace scripted {
QString wholeSale(PropertyWorld& w, qint64 EMHARNO, qint64 buyer, bool byCopy, const QDate& deedDate);
QString shareSale(PropertyWorld& w, qint64 EMHARNO, qint64 buyer, int shares, int rest, const QDate& deedDate);
QString transfer(PropertyWorld& w, qint64 EMHARNO, qint64 to, bool byCopy);
QString reverse(PropertyWorld& w, qint64 SATFISNO);
QString editorOpen(PropertyWorld& w, qint64 EMHARNO);
QString editorSave(PropertyWorld& w);
// The property editor's save of row EMHARNO with its closing or shares typed anew: "E" or "H" in
// KAPALI (the closing date the day), or the shares given (0: as they are).
QString editorSetClosing(PropertyWorld& w, qint64 EMHARNO, bool closed);
QString editorSetShares(PropertyWorld& w, qint64 EMHARNO, qint64 HISNIS1, qint64 HISNIS2);
// "Zerpa Sil" of row EMHARNO.
QString deleteRow(PropertyWorld& w, qint64 EMHARNO);
// A demolition ("Yıkık") of the seller's rows.
QString demolish(PropertyWorld& w, const QList<qint64>& EMHARNOs, const QDate& date);
QString declare(PropertyWorld& w, qint64 MUKNO, int year = 2024);
// The next step is taken an hour later on the same day (two things done on one day).
QString laterThatDay(PropertyWorld& w);
// The next step is taken at the second desk, whose clock is `hoursOff` hours off the first's.
QString atTheSecondDesk(PropertyWorld& w, int hoursOff);
// The sale numbers recorded so far, in order.
QList<qint64> sales(PropertyWorld& w);
} // namespace scripted
// The invariants of the plan that break now, each as "name: finding".
QStringList brokenInvariants(PropertyWorld& w);

} // namespace chain_plans
