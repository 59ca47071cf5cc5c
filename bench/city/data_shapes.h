#pragma once

// The shapes real registers hold, for the tests that compare a list with its one statement, the
// generated chains and the benchmarks' city: names with NULL and '' in either column, trailing
// blanks, one name in several cases, dotted and dotless i and the other Turkish letters, the ASCII
// neighbours of Turkish names (SAHIN beside ŞAHİN), names made only of or carrying invisible
// characters (non-breaking and zero-width spaces, tabs); ties of one name larger than any page; registry, taxpayer and voucher numbers that start at 1
// together (so a join on the wrong number still finds rows); amounts at half a kuruş; areas and
// rates at the limits the valuation takes; dates on the last day of February and on holidays.
//
// Every value comes from the seed: the same call writes the same rows.

#include "common/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

namespace db { class Connection; }

namespace city {

// One spelling of a person's name as the registry may hold it (a null QVariant is NULL).
struct NameShape {
    QString label;
    QString TUR;         // "G" a person, "T" a firm, "K" a public body
    QVariant ADI;
    QVariant SOYADI;
    QVariant KURUM;
    bool large = false;  // the shape the generator gives a tie of more persons than a page
};
// Every shape, each once.
const QList<NameShape>& nameShapes();

// Amounts around half a kuruş (x.xx5 and its neighbours, as a double holds them).
QList<double> halfKurusAmounts();
// Areas and rates at the valuation's limits: zero, the smallest unit, and the largest figure it
// multiplies (common/figure_limits.h) with the unit below it.
QList<Money> figureLimitValues();
// The last day of February of `year` and of a leap year next to it, and the fixed public holidays
// of `year` (new year, 23 April, 1 May, 19 May, 15 July, 30 August, 29 October).
QList<QDate> edgeDates(int year);

struct ShapedRegistry {
    int persons = 2400;         // persons of the registry at least: every large tie whole and
                                // every other shape once are written whatever is asked
    int tiePersons = 520;       // persons of each large shape: more than a page of any list
    qint64 firstTEKSICNO = 1;   // registry numbers and taxpayer numbers both from here
    qint64 firstMUKNO = 1;
    qint64 firstTHKFISNO = 1;   // the vouchers' numbers
    int seed = 1;
};

struct ShapedCounts {
    int persons = 0;
    int taxpayers = 0;
    int vouchers = 0;
    int lines = 0;
};

// Writes SICIL and MUKELLEF rows of every name shape (the large shapes `tiePersons` times, then
// every shape in turn, each at least once, up to `persons`), numbers drawn in no order of the names; every tenth person has a
// second taxpayer far from the first, every twentieth none. Then property-tax vouchers (TAHAK)
// with their lines (THKTHS) for the taxpayers: one to three each, of tax years 2024 and 2023,
// periods 1 and 2, dates on the edge dates of 2024 and ordinary ones, dispatch numbers 0, empty
// and set, amounts at half a kuruş, every seventh under another registry number than its
// taxpayer's, and one voucher of a taxpayer nobody has. Sets GEN_TEKSICNO and GEN_MUKNO past the
// numbers written. One unit of work.
ShapedCounts addShapedRegistry(db::Connection& connection, const ShapedRegistry& shape);

// A day's collections (TAHSIL) over a registry already written: one for every taxpayer on `day`,
// paid in cash, and for every third taxpayer one more on the day after, by card; the collection
// numbers from `firstTHSFISNO` on in no order of the names or taxpayer numbers; receipt numbers
// missing for every sixth (a tie larger than a page on a registry of a thousand taxpayers or
// more), one number shared by every seventh, the others set; amounts at half a kuruş among them.
// Normal vouchers of this program (neither the desk's nor transferred), so the program's own
// deletion takes them. One unit of work; returns the collections written.
int addDaysCollections(db::Connection& connection, const QDate& day, qint64 firstTHSFISNO);

// Gives the persons of a registry already written (the city's) the name shapes: the persons whose
// registry number leaves the remainder r < the number of shapes when divided by `every` take
// shape r, so at 250,000 persons and `every` 400 each shape holds 625 persons, more than a page.
// Returns the persons renamed.
int reshapeNames(db::Connection& connection, int every = 400);

// Retires taxpayer numbers of a registry already written (its taxpayer numbers from 1 up, each
// with its vouchers) in every shape the free-number list meets, walking up from the lowest
// number and leaving taxpayers between the shapes: for each column the number catalogue counts as
// a taxpayer's history (registry/number_columns.h), a retired number whose only history is a row
// there, a run of three with the row on the middle one, a run of five with rows on both ends, and
// where the table keeps a revenue type, a number with only another program's row there (no
// history of ours, so free); a number with no row at all; a number under which only the kept and
// scratch columns (no history) have rows; the numbers below the first taxpayer, history on some;
// a run of 150 with history on every third number (a gap listed whole past the limit) and a run
// of 260 all carrying history (longer than any read). History rows are also written above the
// highest taxpayer number and under number 0. A retired number's own rows (its vouchers) go with
// it first. The rows carry the retired number's value as their registry number too, so a
// statement that joins on the wrong number still finds something. One unit of work.
struct RetiredCounts {
    int retired = 0;            // taxpayer numbers taken out
    int carryingHistory = 0;    // of those, numbers history still carries
    int historyColumns = 0;     // catalogue columns given a row under a retired number
};
RetiredCounts retireTaxpayerNumbers(db::Connection& connection);

// Every generator of the database so that its next number is `next`: a new database where
// numbers of every kind meet.
void setEveryGenerator(db::Connection& connection, qint64 next = 1);
// Statistics taken of every index of the database's own tables, so the optimizer chooses as it
// would on a registry of this size.
void takeIndexStatistics(db::Connection& connection);

} // namespace city
