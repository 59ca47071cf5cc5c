// The list of properties without a declaration asks "declared" only of open rows (one CASE, which
// the engine cannot turn round), and lists exactly the rows its condition listed when written as
// "open AND NOT declared": compared on chains of every shape (by copy, by share sale, a move and a
// demolition among them, a seller's rest sold again, reversals at the end, in the middle and at the
// start, thirty sales in a row), with a declaration of each sale's seller's row placed before and
// after that sale by every mark "since the sale" reads (the order of recording, the moment, the
// day, none), for both years, and again with the open rows' KAPALI empty as other programs leave it.

#include "platform/db/connection.h"
#include "property/property_list_checks.h"
#include "property/property_list_model.h"
#include "property/sale_trace.h"
#include "property_list_fixture.h"
#include "support/test_database.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

using namespace property;
using property_list_fixture::Columns;

const QDate kDeed(2023, 12, 28);

// The rows the list shows, in its order.
QList<qint64> listed(db::Connection& c, const ListStatement& s)
{
    QList<qint64> rows;
    forEachListRow(c, s, [&rows](const ListRow& r) { rows << r.integer("EMHARNO"); });
    return rows;
}

// The list with its condition written as it was before: "open AND NOT declared".
ListStatement asBefore(int year)
{
    ListStatement s = undeclaredListStatement(year);
    db::Params params;
    const QString declared = heldRowDeclaredInYearSql(db::DbType::Firebird, QStringLiteral("YL"), year, params);
    s.setBase(QStringLiteral("(E.KAPALI<>'E' OR E.KAPALI IS NULL) AND NOT ") + declared, params);
    return s;
}

// A sale as the program's sale operations leave it for the list: the trace (written by
// writeSaleTrace), the SATIS row with its deed date, the buyer's row, the seller's row closed by a
// sale by copy.
struct Sale {
    qint64 SATFISNO = 0;
    qint64 EMHARNO = 0;   // the trace's key, as in the SATIS row
    qint64 seller = 0;    // the seller's row
    qint64 buyer = 0;     // the row the buyer holds after it
};

class Chains {
public:
    explicit Chains(db::Connection& c) : c_(c) {}

    qint64 addRow(qint64 MUKNO, const QVariant& IKTAR = QVariant())
    {
        const qint64 row = nextRow_++;
        property_list_fixture::addProperty(c_, property_list_fixture::land("2", row, {{"MUKNO", MUKNO}, {"IKTAR", IKTAR}}));
        return row;
    }

    // 'K' copy, 'H' share sale (a new row for the buyer), 'T' move, 'Y' demolition (the seller's row).
    Sale sell(char kind, qint64 sellerRow)
    {
        Sale s;
        s.SATFISNO = nextSale_++;
        s.seller = sellerRow;
        const qint64 buyerMUKNO = 1 + s.SATFISNO % 2;
        SaleAction action = SaleAction::Moved;
        switch (kind) {
        case 'K': action = SaleAction::Copied; break;
        case 'H': action = SaleAction::Shared; break;
        case 'Y': action = SaleAction::Closed; break;
        default: break;
        }
        s.buyer = (kind == 'K' || kind == 'H') ? addRow(buyerMUKNO, kDeed) : sellerRow;
        s.EMHARNO = kind == 'H' ? s.buyer : sellerRow;
        SaleTrace t;
        t.SATFISNO = s.SATFISNO;
        t.EMHARNO = s.EMHARNO;
        t.action = action;
        t.EMTUR = QStringLiteral("2");
        t.sellerMUKNO = 1;
        t.sellerEMHARNO = sellerRow;
        t.buyerEMHARNO = s.buyer;
        writeSaleTrace(c_, t);
        c_.exec("INSERT INTO SATIS (SATFISNO, ISTUR, ISLTAR, SMUKNO, AMUKNO, EMTUR, EMHARNO) VALUES (:S, 'S', :D, 1, :A, '2', :E)",
                {{"S", s.SATFISNO}, {"D", kDeed}, {"A", buyerMUKNO}, {"E", s.EMHARNO}});
        // Marks of our own, in the order of the sales and an hour apart, so a declaration can
        // be placed on either side of each.
        c_.exec("UPDATE SATISIZ SET KAYSIRA=:O, KAYZAMAN=:M WHERE SATFISNO=:S AND EMHARNO=:E",
                {{"O", orderOf(s)}, {"M", momentOf(s)}, {"S", s.SATFISNO}, {"E", s.EMHARNO}});
        if (kind == 'K' || kind == 'Y') c_.exec("UPDATE ZERPA SET KAPALI='E' WHERE EMHARNO=:E", {{"E", sellerRow}});
        if (kind == 'T') c_.exec("UPDATE ZERPA SET MUKNO=:M WHERE EMHARNO=:E", {{"M", buyerMUKNO}, {"E", sellerRow}});
        sales_ << s;
        return s;
    }

    void reverse(const Sale& s)
    {
        deleteSaleTrace(c_, s.SATFISNO, s.EMHARNO);
        c_.exec("DELETE FROM SATIS WHERE SATFISNO=:S", {{"S", s.SATFISNO}});
    }

    static qint64 orderOf(const Sale& s) { return 1000 * s.SATFISNO; }
    static QDateTime momentOf(const Sale& s) { return QDateTime(QDate(2024, 3, 1), QTime(8, 0)).addSecs(3600 * s.SATFISNO); }
    // The day the sale was recorded: the deed's for a sale whose marks an older file lacks.
    static QDate dayOf(const Sale& s) { return momentOf(s).date(); }

    const QList<Sale>& sales() const { return sales_; }

private:
    db::Connection& c_;
    qint64 nextRow_ = 1;
    qint64 nextSale_ = 1;
    QList<Sale> sales_;
};

// Where a declaration of a sale's seller's row stands to the sale, by the marks it carries.
struct Placement {
    const char* name;
    bool saleMarked;           // the sale keeps its order and moment (else an older file's: its deed day decides)
    qint64 orderDelta;         // the declaration's KAYSIRA from the sale's (0: none)
    qint64 momentDeltaSecs;    // its KAYZAMAN from the sale's (kNone: none)
    int dayDelta;              // its BEYTAR from the sale's day (kNone: undated)
};
constexpr qint64 kNone = 1'000'000;

const Placement kPlacements[] = {
    {"ordered before (its moment after)", true, -1, 600, 1},
    {"ordered after (its moment before)", true, 1, -600, -1},
    {"no order, the moment a second before", true, 0, -1, 0},
    {"no order, the same moment", true, 0, 0, -1},
    {"no order, the moment a second after", true, 0, 1, -1},
    {"no marks, the day before", true, 0, kNone, -1},
    {"no marks, the same day", true, 0, kNone, 0},
    {"no marks, undated", true, 0, kNone, kNone},
    {"a sale without marks, declared the day before its deed", false, 5, 0, -1},
    {"a sale without marks, declared on its deed day", false, 5, 0, 0},
};

void declare(db::Connection& c, qint64 row, int year, const Sale& s, const Placement& p)
{
    const QDate day = p.saleMarked ? Chains::dayOf(s) : kDeed;
    Columns d = {{"BHARNO", 900000 + row}, {"KAYSIRA", QVariant()}, {"KAYZAMAN", QVariant()}, {"BEYTAR", QVariant()}};
    if (p.orderDelta != 0) d["KAYSIRA"] = Chains::orderOf(s) + p.orderDelta;
    if (p.momentDeltaSecs != kNone) d["KAYZAMAN"] = Chains::momentOf(s).addSecs(p.momentDeltaSecs);
    if (p.dayDelta != kNone) d["BEYTAR"] = day.addDays(p.dayDelta);
    property_list_fixture::addDeclaration(c, property_list_fixture::land("2", row, {{"MUKNO", 3}}), year, d);
}

// A chain's shape: its steps in order. A step sells the row `from` (an index into the rows made
// so far: 0 the first holder's, then each new row in turn) or reverses an earlier sale.
struct Step {
    char kind;    // 'K', 'H', 'T', 'Y', or 'R' to reverse sale number `from` (0-based)
    int from;
};
struct Shape {
    const char* name;
    QList<Step> steps;
};

QList<Shape> shapes()
{
    QList<Shape> out = {
        {"a copy", {{'K', 0}}},
        {"a share sale", {{'H', 0}}},
        {"copies sold on", {{'K', 0}, {'K', 1}, {'K', 2}}},
        {"a share sale's half sold on by copy", {{'H', 0}, {'K', 1}}},
        {"a copy's half sold by share sale and sold on", {{'K', 0}, {'H', 1}, {'H', 2}}},
        {"a copy moved by a sale and copied on", {{'K', 0}, {'T', 1}, {'K', 1}}},
        {"a copy demolished", {{'K', 0}, {'Y', 1}}},
        {"the seller's rest sold again", {{'H', 0}, {'H', 0}, {'K', 2}}},
        {"reversed at the end", {{'K', 0}, {'K', 1}, {'R', 1}}},
        {"reversed in the middle", {{'K', 0}, {'K', 1}, {'H', 2}, {'R', 1}}},
        {"reversed at the start and sold again", {{'K', 0}, {'K', 1}, {'R', 0}, {'H', 0}}},
    };
    Shape thirty{"thirty copies in a row", {}};
    for (int k = 0; k < 30; ++k) thirty.steps << Step{'K', k};
    out << thirty;
    return out;
}

TEST(UndeclaredChains, ClosedRowsAreLeftOutBeforeTheRuleIsAskedAndTheListIsTheSame)
{
    auto conn = testing_support::openFreshDatabase();
    db::Connection& c = *conn;
    property_list_fixture::addReferenceRows(c);
    property_list_fixture::allowEmptyKapali(c);
    // One unit for the whole comparison, never committed: every shape's rows read where written.
    db::Transaction unit(c);
    int compared = 0;
    for (const Shape& shape : shapes()) {
        for (const char* table : {"BEYAN", "SATIS", "SATISIZ", "ZERPA"}) c.exec(QStringLiteral("DELETE FROM %1").arg(table));
        Chains chains(c);
        QList<qint64> rows{chains.addRow(1, QDate(2020, 5, 1))};
        for (const Step& step : shape.steps) {
            if (step.kind == 'R') {
                chains.reverse(chains.sales().at(step.from));
                continue;
            }
            const Sale s = chains.sell(step.kind, rows.at(step.from));
            if (s.buyer != s.seller) rows << s.buyer;
        }
        const auto expectSame = [&](const QString& what) {
            for (int year : {2023, 2024}) {
                const ListStatement now = undeclaredListStatement(year);
                const QList<qint64> shown = listed(c, now);
                EXPECT_EQ(shown, listed(c, asBefore(year))) << shape.name << ", " << what.toStdString() << ", " << year;
                EXPECT_EQ(now.count(c), shown.size()) << shape.name << ", " << what.toStdString() << ", " << year;
                compared += 1;
            }
        };
        expectSame(QStringLiteral("nothing declared"));
        // Each sale's seller's row declared on either side of that sale (and of the sales after it),
        // by every mark, one at a time.
        for (int k = 0; k < chains.sales().size(); ++k) {
            if (shape.steps.size() > 10 && k != 0 && k != 14 && k != 29) continue;
            const Sale& s = chains.sales().at(k);
            for (const Placement& p : kPlacements) {
                if (!p.saleMarked)
                    c.exec("UPDATE SATISIZ SET KAYSIRA=NULL, KAYZAMAN=NULL WHERE SATFISNO=:S", {{"S", s.SATFISNO}});
                declare(c, s.seller, 2024, s, p);
                expectSame(QStringLiteral("sale %1's seller's row declared: %2").arg(k).arg(QString::fromLatin1(p.name)));
                c.exec("DELETE FROM BEYAN");
                if (!p.saleMarked)
                    c.exec("UPDATE SATISIZ SET KAYSIRA=:O, KAYZAMAN=:M WHERE SATFISNO=:S",
                           {{"O", Chains::orderOf(s)}, {"M", Chains::momentOf(s)}, {"S", s.SATFISNO}});
            }
        }
        // The open rows as other programs leave them, KAPALI empty: still open.
        c.exec("UPDATE ZERPA SET KAPALI=NULL WHERE KAPALI<>'E'");
        expectSame(QStringLiteral("KAPALI empty"));
        for (const Sale& s : {chains.sales().first(), chains.sales().last()}) {
            for (const Placement& p : {kPlacements[0], kPlacements[1]}) {
                declare(c, s.seller, 2024, s, p);
                expectSame(QStringLiteral("KAPALI empty, sale %1's seller's row declared: %2").arg(s.SATFISNO).arg(QString::fromLatin1(p.name)));
                c.exec("DELETE FROM BEYAN");
            }
        }
    }
    EXPECT_GT(compared, 600);
}

} // namespace
