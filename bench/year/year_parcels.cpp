/*
 * Keeps a book of parcels over the property rows a simulated year touches, and turns every breach
 * of coverage into a line of text. know() and takeNewRows() fill the book through newParcel(),
 * which freezes what a parcel held at that moment. The two checks then reread the database and
 * compare the rows as they stand with that frozen picture. know() has to run before an operation
 * changes a row, and takeNewRows() after it, or the picture already contains the change. ranFor()
 * adds a further demand that taxedOnce() tests until forgetRuns() drops it.
 */
#include "year/year_parcels.h"

#include "platform/db/connection.h"
#include "property/owner_change.h"
#include "property/sale_trace.h"

#include <QMap>

#include <algorithm>

#include <cmath>
#include <numeric>

namespace year_sim {

// A zero on either side means the whole, so this never yields an empty share; sums that may stay
// empty start from none(). Reducing matters because operator== compares the two numbers as they
// are: 6/8 has the divisor 2 and becomes 3/4, equal to a stored 3/4.
ParcelBook::Share ParcelBook::Share::of(qint64 n, qint64 d)
{
    if (n == 0 || d == 0) return {1, 1};
    const qint64 g = std::gcd(n, d);
    return {n / g, d / g};
}

// Adds over the product of both denominators and reduces afterwards: 1/4 and 1/4 give 8/16, then
// 1/2. Starting from none() leaves the other share as it was, since 0/1 adds nothing to it.
ParcelBook::Share ParcelBook::Share::plus(const Share& o) const
{
    const qint64 n = num * o.den + o.num * den;
    const qint64 d = den * o.den;
    if (n == 0) return none();
    const qint64 g = std::gcd(n, d);
    return {n / g, d / g};
}

QString ParcelBook::Share::text() const
{
    return QStringLiteral("%1/%2").arg(num).arg(den);
}

namespace {

// The defaults describe a row that was not found: not there, not open, with a share of 0/1 rather
// than the whole.
struct StoredRow {
    bool there = false;
    qint64 MUKNO = 0;
    ParcelBook::Share share;
    double HESM2 = 0;
    bool open = false;
    QDate IKTAR;
};

// Reads one row for the snapshot of a new parcel. IKTAR is not selected here and stays null; only
// rowsOf() fills it.
StoredRow rowOf(db::Connection& c, qint64 EMHARNO)
{
    StoredRow r;
    auto q = c.prepare("SELECT MUKNO, HISNIS1, HISNIS2, HESM2, KAPALI FROM ZERPA WHERE EMHARNO=:E");
    q.bind("E", EMHARNO).exec();
    if (!q.next()) return r;
    r.there = true;
    r.MUKNO = q.value(0).toLongLong();
    r.share = ParcelBook::Share::of(q.value(1).toLongLong(), q.value(2).toLongLong());
    r.HESM2 = q.value(3).toDouble();
    // Anything other than "E" counts as open.
    r.open = q.value(4).toString() != QLatin1String("E");
    return r;
}

struct TaxedDeclaration {
    int year = 0;
    qint64 MUKNO = 0;
    ParcelBook::Share share;
    bool taxed = true;   // carries tax (THKTUT > 0)
};

QList<TaxedDeclaration> taxedDeclarationsOf(db::Connection& c, qint64 EMHARNO)
{
    QList<TaxedDeclaration> out;
    // The filter keeps only declarations with tax, so `taxed` can stay at its default of true.
    auto q = c.prepare("SELECT YIL, MUKNO, HISNIS1, HISNIS2 FROM BEYAN WHERE EMHARNO=:E AND THKTUT>0");
    q.bind("E", EMHARNO).exec();
    while (q.next())
        out << TaxedDeclaration{q.value(0).toInt(), q.value(1).toLongLong(),
                                ParcelBook::Share::of(q.value(2).toLongLong(), q.value(3).toLongLong())};
    return out;
}

// The rows and their taxed declarations of every followed row, a few statements in all: the
// numbers are the book's own, so they go into the statement as a list, some hundreds at a time.
template <class Read>
void inChunks(const QList<qint64>& numbers, const Read& read)
{
    constexpr qsizetype kChunk = 400;
    // Steps through the list in slices: 900 numbers make statements of 400, 400 and 100. An empty
    // list calls `read` not at all, so no statement with an empty IN () is ever sent.
    for (qsizetype i = 0; i < numbers.size(); i += kChunk) {
        QStringList texts;
        for (qint64 E : numbers.mid(i, kChunk)) texts << QString::number(E);
        read(texts.join(','));
    }
}

// A number whose row is gone has no entry in the result, so callers look it up with value() and
// get a StoredRow whose `there` is false.
QHash<qint64, StoredRow> rowsOf(db::Connection& c, const QList<qint64>& numbers)
{
    QHash<qint64, StoredRow> out;
    inChunks(numbers, [&](const QString& list) {
        auto q = c.prepare("SELECT EMHARNO, MUKNO, HISNIS1, HISNIS2, HESM2, KAPALI, IKTAR FROM ZERPA WHERE EMHARNO IN (" +
                           list + ")");
        q.exec();
        while (q.next()) {
            StoredRow r;
            r.there = true;
            r.MUKNO = q.value(1).toLongLong();
            r.share = ParcelBook::Share::of(q.value(2).toLongLong(), q.value(3).toLongLong());
            r.HESM2 = q.value(4).toDouble();
            r.open = q.value(5).toString() != QLatin1String("E");
            r.IKTAR = q.value(6).isNull() ? QDate() : q.value(6).toDate();
            out.insert(q.value(0).toLongLong(), r);
        }
    });
    return out;
}

QHash<qint64, QList<TaxedDeclaration>> taxedDeclarationsOf(db::Connection& c, const QList<qint64>& numbers)
{
    QHash<qint64, QList<TaxedDeclaration>> out;
    inChunks(numbers, [&](const QString& list) {
        // Declarations without tax are read too, unlike in the single-row overload: they don't
        // count in the share sums, but they do show that a row was declared.
        auto q = c.prepare("SELECT EMHARNO, YIL, MUKNO, HISNIS1, HISNIS2, THKTUT FROM BEYAN WHERE EMHARNO IN (" + list +
                           ") ORDER BY BHARNO");
        q.exec();
        while (q.next())
            out[q.value(0).toLongLong()] << TaxedDeclaration{q.value(1).toInt(), q.value(2).toLongLong(),
                                                             ParcelBook::Share::of(q.value(3).toLongLong(), q.value(4).toLongLong()),
                                                             q.value(5).toDouble() > 0};
    });
    return out;
}

int firstTaxedYear(const QDate& acquired)
{
    return property::firstDeclaredYear(acquired);
}

} // namespace

// Makes row EMHARNO a parcel of its own and fixes its whole from the row as stored now. Numbers
// start at 1, which leaves 0 free for parcelOf() to mean a row that is not followed.
int ParcelBook::newParcel(db::Connection& c, qint64 EMHARNO, bool withDeclarations)
{
    const StoredRow r = rowOf(c, EMHARNO);
    const int parcel = next_++;
    Whole w;
    w.share = r.share;
    w.area = r.HESM2;
    // Several declarations of one year add up, so two halves are remembered as 1/1. Without
    // declarations the parcel has no earlier cover to fall below, and only the upper limit is
    // tested for it.
    if (withDeclarations)
        for (const TaxedDeclaration& d : taxedDeclarationsOf(c, EMHARNO))
            w.taxedAtFirst[d.year] = w.taxedAtFirst.contains(d.year) ? w.taxedAtFirst[d.year].plus(d.share) : d.share;
    whole_.insert(parcel, w);
    parcelOf_.insert(EMHARNO, parcel);
    return parcel;
}

void ParcelBook::know(db::Connection& c, qint64 EMHARNO)
{
    // A row already followed keeps its first snapshot; taking it again would move the baseline to
    // whatever the operations since have left.
    if (parcelOf_.contains(EMHARNO)) return;
    newParcel(c, EMHARNO, true);
}

// Rows come in ascending order, so a row made from another new row with a lower number finds its
// source already placed.
void ParcelBook::takeNewRows(db::Connection& c, bool ownParcels)
{
    QList<qint64> fresh;
    auto q = c.prepare("SELECT EMHARNO FROM ZERPA WHERE EMHARNO>:E ORDER BY EMHARNO");
    q.bind("E", lastNumber_).exec();
    while (q.next()) fresh << q.value(0).toLongLong();
    for (qint64 E : fresh) {
        // Moves on for strays and known rows as well, so no row is looked at twice. A stray is
        // noted once, but stays in the list and is reported by every later check.
        lastNumber_ = std::max(lastNumber_, E);
        if (parcelOf_.contains(E)) continue;
        if (ownParcels) {
            newParcel(c, E, false);
            continue;
        }
        // A sale's row stands for the parcel of the seller's row its trace names (the seller's row
        // may be gone: a share sale that left him nothing deletes it).
        const qint64 source =
            c.scalar("SELECT MAX(SEMHARNO) FROM SATISIZ WHERE AEMHARNO=:E OR EMHARNO=:E2", {{"E", E}, {"E2", E}}).toLongLong();
        if (parcelOf_.contains(source)) parcelOf_.insert(E, parcelOf_.value(source));
        else strays_ << QStringLiteral("row %1 was made by no sale of a row followed and by no transfer's copy").arg(E);
    }
}

// The hash has no fixed order; the map and the sorted lists make the findings come out in the same
// order each time.
QMap<int, QList<qint64>> ParcelBook::rowsByParcel() const
{
    QMap<int, QList<qint64>> rows;
    for (auto it = parcelOf_.cbegin(); it != parcelOf_.cend(); ++it) rows[it.value()] << it.key();
    for (QList<qint64>& r : rows) std::sort(r.begin(), r.end());
    return rows;
}

QStringList ParcelBook::findings(db::Connection& c) const
{
    return heldOnce(c) + taxedOnce(c);
}

QStringList ParcelBook::heldOnce(db::Connection& c) const
{
    QStringList out = strays_;
    const QMap<int, QList<qint64>> rowsOf = rowsByParcel();
    // The qualified name is needed because the local `rowsOf` hides the function.
    const QHash<qint64, StoredRow> stored = year_sim::rowsOf(c, parcelOf_.keys());
    for (auto it = rowsOf.cbegin(); it != rowsOf.cend(); ++it) {
        const Whole& whole = whole_[it.key()];
        Share held = Share::none();
        double area = 0;
        // Scales the area tolerance: 0.0005 m² for each open row and at least one such step, so
        // three open rows may be off by 0.0015 m² together. Shares get no tolerance and must match
        // exactly.
        int open = 0;
        QStringList holders;
        for (qint64 E : it.value()) {
            const StoredRow r = stored.value(E);
            // Deleted and closed rows hold nothing, so a parcel's cover has to come from its
            // remaining open rows.
            if (!r.there || !r.open) continue;
            held = held.plus(r.share);
            area += r.HESM2;
            ++open;
            holders << QStringLiteral("%1 (row %2, %3, %4 m²)").arg(r.MUKNO).arg(E).arg(r.share.text()).arg(r.HESM2, 0, 'f', 4);
        }
        // Areas are cut to four decimals at a share sale and the parts are not padded to the whole.
        if (!(held == whole.share) || std::abs(area - whole.area) > 0.0005 * std::max(1, open))
            out << QStringLiteral("parcel %1 of %2 m² (share %3) is held %4 over %5 m² by %6")
                       .arg(it.key())
                       .arg(whole.area, 0, 'f', 4)
                       .arg(whole.share.text(), held.text())
                       .arg(area, 0, 'f', 4)
                       .arg(holders.isEmpty() ? QStringLiteral("nobody") : holders.join(", "));
    }
    return out;
}

// Works in two passes: first the taxed shares of each parcel year by year, then the rows recorded
// by ranFor(), one by one. The declarations of closed or deleted rows still count in the first
// pass.
QStringList ParcelBook::taxedOnce(db::Connection& c) const
{
    QStringList out;
    const QMap<int, QList<qint64>> rowsOf = rowsByParcel();
    const QHash<qint64, QList<TaxedDeclaration>> declared = taxedDeclarationsOf(c, parcelOf_.keys());
    for (auto it = rowsOf.cbegin(); it != rowsOf.cend(); ++it) {
        const Whole& whole = whole_[it.key()];
        QMap<int, Share> taxed;
        QMap<int, QStringList> taxedBy;
        for (qint64 E : it.value())
            for (const TaxedDeclaration& d : declared.value(E)) {
                if (!d.taxed) continue;
                taxed[d.year] = taxed.contains(d.year) ? taxed[d.year].plus(d.share) : d.share;
                taxedBy[d.year] << QStringLiteral("%1 (row %2, %3)").arg(d.MUKNO).arg(E).arg(d.share.text());
            }
        // Joins the years of the snapshot with those taxed now. A year whose declarations have all
        // disappeared is found only through the snapshot, where it compares as 0/1 against its
        // first cover.
        QSet<int> years(whole.taxedAtFirst.keyBegin(), whole.taxedAtFirst.keyEnd());
        for (int y : taxed.keys()) years.insert(y);
        QList<int> inOrder(years.begin(), years.end());
        std::sort(inOrder.begin(), inOrder.end());
        for (int y : inOrder) {
            // The upper limit is tested first, so a year gives one finding at most. With a whole
            // of 1/1, taxed shares of 1/2 and 3/4 sum to 5/4 and are too much; a year first
            // covered 1/2 and now 1/4 has lost cover.
            const Share now = taxed.value(y, Share::none());
            const Share first = whole.taxedAtFirst.value(y, Share::none());
            if (now.greaterThan(whole.share))
                out << QStringLiteral("parcel %1 (share %2) is taxed %3 for %4 by %5")
                           .arg(it.key())
                           .arg(whole.share.text(), now.text())
                           .arg(y)
                           .arg(taxedBy.value(y).join(", "));
            else if (first.greaterThan(now))
                out << QStringLiteral("parcel %1 was taxed %2 for %3 when first seen, now %4%5")
                           .arg(it.key())
                           .arg(first.text())
                           .arg(y)
                           .arg(now.text())
                           .arg(taxedBy.value(y).isEmpty() ? QString() : " by " + taxedBy.value(y).join(", "));
        }
    }
    // Each row a holder's run found him holding, while he still holds it, is declared for the
    // run's year when he is taxed for it: by him, or by a former holder of the row.
    const QHash<qint64, StoredRow> stored = year_sim::rowsOf(c, parcelOf_.keys());
    for (const Ran& r : ran_) {
        const StoredRow row = stored.value(r.EMHARNO);
        // The demand lapses once the row is gone, closed or with another holder.
        if (!row.there || !row.open || row.MUKNO != r.MUKNO) continue;
        if (r.year < firstTaxedYear(row.IKTAR)) continue;
        bool declaredOnce = false;
        // Any declaration of the row for the year is enough, whoever made it and whether or not it
        // carries tax.
        for (const TaxedDeclaration& d : declared.value(r.EMHARNO)) declaredOnce = declaredOnce || d.year == r.year;
        // A row a sale by copy or a share sale made: or by a declaration of the row it was made
        // from, made before that sale was recorded (of the seller's row with the sold part in it).
        QSet<qint64> seen = {r.EMHARNO};
        // Walks back sale by sale until a declaration is found or no earlier sale is. If row 12
        // was made from 8 and 8 from 5, a declaration of row 5 is measured against the sale that
        // made 8, not the one that made 12. `seen` ends the walk if the traces lead back to a row
        // already visited.
        for (auto from = declaredOnce ? std::nullopt : property::rowMadeBySale(c, r.EMHARNO);
             from && !declaredOnce && !seen.contains(from->sourceEMHARNO); from = property::rowMadeBySale(c, from->sourceEMHARNO)) {
            seen.insert(from->sourceEMHARNO);
            db::Params params = {{"E", from->sourceEMHARNO}, {"Y", r.year}};
            const QString since = property::declaredSinceSaleSql(from->recorded, params, QStringLiteral("SR"));
            declaredOnce =
                c.scalar("SELECT COUNT(*) FROM BEYAN B WHERE B.EMHARNO=:E AND B.YIL=:Y AND NOT " + since, params).toLongLong() > 0;
        }
        if (!declaredOnce)
            out << QStringLiteral("row %1 (parcel %2) of %3 is declared by nobody for %4, after his run of the year")
                       .arg(r.EMHARNO)
                       .arg(parcelOf_.value(r.EMHARNO))
                       .arg(r.MUKNO)
                       .arg(r.year);
    }
    return out;
}

// Records the holder's rows as they stand at the call. Only followed rows are found, so rows an
// operation has just made must be taken in by takeNewRows() first.
void ParcelBook::ranFor(db::Connection& c, qint64 MUKNO, int year)
{
    const QHash<qint64, StoredRow> stored = year_sim::rowsOf(c, parcelOf_.keys());
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        if (it->open && it->MUKNO == MUKNO) ran_ << Ran{it.key(), MUKNO, year};
}

// Drops the demands of that year for every holder; other years' demands and the parcel snapshots
// stay.
void ParcelBook::forgetRuns(int year)
{
    ran_.removeIf([year](const Ran& r) { return r.year == year; });
}

// The first line is the one with the lowest EMHARNO. When no row matches, only SATFISNO is set and
// the other fields keep their defaults.
property::SalesLine saleLineOf(db::Connection& connection, qint64 SATFISNO)
{
    property::SalesLine line;
    line.SATFISNO = SATFISNO;
    auto s = connection.prepare("SELECT ISTUR, SMUKNO, ISLTAR, YEVNO, AMUKNO FROM SATIS WHERE SATFISNO=:S ORDER BY EMHARNO");
    s.bind("S", SATFISNO).exec();
    if (s.next()) {
        line.ISTUR = s.value(0).toString();
        line.SMUKNO = s.value(1).toLongLong();
        line.ISLTAR = s.value(2).toDate();
        line.YEVNO = s.value(3).toString();
        line.AMUKNO = s.value(4).toLongLong();
    }
    return line;
}

} // namespace year_sim
