// The collection summary read a voucher at a time against the summary as it was read before (the
// statement grouped by account first, every row of it held, then the rows of each voucher looked
// up and rounded together): the same rows in the same order, the same totals, the same postings
// per payment type, on the bench city's year of collections with the shapes it lacks added (lines
// of a fraction of a kuruş, two lines of a voucher on one account, accounts of odd codes and
// Turkish names, another revenue type under the same voucher numbers, a payment type of no
// name), in every mode and filter of the selection.

#include "city/city.h"
#include "city/collection_year.h"
#include "city/data_shapes.h"
#include "collections/collection_dispatch.h"
#include "ledger/transfer_stamps.h"
#include "platform/db/connection.h"
#include "support/qt_app.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace collections;

namespace {

// The summary rows, their totals, the lines as stored and what each payment type posts, as the
// summary read them before: its statement grouped by account first, every row held, each
// voucher's rows gathered and rounded together, the accounts' rows added up in the statement's
// order.
CollectionDispatch summaryAsBefore(db::Connection& c, const DispatchSelection& sel)
{
    DispatchSql s = summaryStatement(sel);
    const QString voucherFirst = QStringLiteral("GROUP BY HK.MUKNO,HK.THSFISNO,TH.TUR,TH.YHKOD,H.YHADI,HK.ODTUR");
    EXPECT_EQ(s.sql.count(voucherFirst), 1);
    s.sql.replace(voucherFirst, QStringLiteral("GROUP BY TH.TUR,TH.YHKOD,H.YHADI,HK.THSFISNO,HK.MUKNO,HK.ODTUR"));

    auto q = c.prepare(s.sql);
    q.bind(s.params).exec();
    struct Read {
        QString TUR, YHKOD, YHADI, ODTUR;
        ledger::VoucherPart part;
        ledger::TransferShare share;
    };
    QList<Read> read;
    std::map<std::pair<qint64, qint64>, QList<qsizetype>> byVoucher;
    while (q.next()) {
        Read r;
        r.TUR = q.value(0).toString();
        r.YHKOD = q.value(1).toString();
        r.YHADI = q.value(2).toString();
        r.part = {Money::fromVariant(q.value(4)), Money::fromVariant(q.value(3)), Money::fromVariant(q.value(5)),
                  Money::fromVariant(q.value(6))};
        r.ODTUR = q.value(7).toString().trimmed();
        byVoucher[{q.value(9).toLongLong(), q.value(8).toLongLong()}].append(read.size());
        read.append(r);
    }
    for (auto& [voucher, rows] : byVoucher) {
        std::sort(rows.begin(), rows.end(), [&read](qsizetype a, qsizetype b) {
            return std::pair(read.at(a).TUR, read.at(a).YHKOD) < std::pair(read.at(b).TUR, read.at(b).YHKOD);
        });
        QList<ledger::VoucherPart> parts;
        for (qsizetype i : rows) parts.append(read.at(i).part);
        const QList<ledger::TransferShare> shares = ledger::voucherShares(parts);
        for (qsizetype k = 0; k < rows.size(); ++k) read[rows.at(k)].share = shares.at(k);
    }
    CollectionDispatch into;
    QList<PaymentTypeTotal> byType;
    for (const Read& row : read) {
        if (into.rows.isEmpty() || into.rows.last().TUR != row.TUR || into.rows.last().YHKOD != row.YHKOD ||
            into.rows.last().YHADI != row.YHADI) {
            SummaryRow r;
            r.TUR = row.TUR;
            r.YHKOD = row.YHKOD;
            r.YHADI = row.YHADI;
            into.rows.append(r);
        }
        SummaryRow& r = into.rows.last();
        const ledger::TransferShare& share = row.share;
        r.GECTHS += share.pastYears;
        r.YILTHS += share.workYear;
        r.KDV += share.KDV;
        r.GEC += share.GEC;
        r.TOPTHS += share.total();
        into.GECTHS += share.pastYears;
        into.YILTHS += share.workYear;
        into.KDV += share.KDV;
        into.GEC += share.GEC;
        into.TOPTHS += share.total();
        into.linesStored += row.part.principal + row.part.KDV + row.part.GEC;
        auto t = std::find_if(byType.begin(), byType.end(), [&](const PaymentTypeTotal& p) { return p.ODTUR == row.ODTUR; });
        if (t == byType.end()) byType.append({row.ODTUR, share.total()});
        else t->TOPTHS += share.total();
    }
    into.posted = PaymentTypeTotals::of(byType);
    return into;
}

std::string rowText(const SummaryRow& r)
{
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
        .arg(r.TUR, r.YHKOD, r.YHADI, r.GECTHS.toPlain(4), r.YILTHS.toPlain(4), r.KDV.toPlain(4), r.GEC.toPlain(4),
             r.TOPTHS.toPlain(4))
        .toStdString();
}

class SummaryShapes : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        testing_support::ensureQApplication();
        file_ = new QString(testing_support::freshDatabaseFile());
        auto c = testing_support::openDatabase(*file_);
        city::Shape shape;
        shape.persons = 400;
        city::Counts counts;
        city::addPersons(*c, shape, counts);
        city::CollectionYear year;
        year.vouchers = 4000;
        year.peakVouchers = 400;
        year.persons = 400;
        city::addCollectionYear(*c, year);

        db::Transaction unit(*c);
        // Fractions of a kuruş, so that rounding each voucher's shares together differs from
        // rounding each amount or each account's sum.
        c->exec("UPDATE THKTHS SET TUTAR=TUTAR+0.0049*MOD(HARNO,3), KDV=CASE WHEN KDV>0 THEN KDV+0.005 ELSE KDV END,"
                " GEC=CASE WHEN GEC>0 THEN GEC+0.0051 ELSE GEC END WHERE THSFISNO>0 AND MOD(HARNO,5)<>4");
        // A second line of a voucher on an account it has already, of an earlier year.
        c->exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, VTAR, TUTAR, KDV, GEC,"
                " THSFISNO, MAKNO, BELGENO, ILGNO, TAKFISNO, TAKNO, YFISNO, YTAKNO, ICRANO)"
                " SELECT TUR, THKFISNO, TEKSICNO, MUKNO, HARNO+10000000, YHKOD, '2019', DONEM, VTAR, TUTAR/3, KDV, GEC,"
                " THSFISNO, MAKNO, BELGENO, ILGNO, TAKFISNO, TAKNO, YFISNO, YTAKNO, ICRANO FROM THKTHS"
                " WHERE THSFISNO>0 AND MOD(THSFISNO,11)=0 AND YHKOD='02'");
        // Accounts whose codes and names sort apart from the city's: digits, capitals, small
        // letters, Turkish letters; a line on a code no account has.
        for (const auto& [code, name] : {std::pair{"1", "İŞYERİ"}, {"A", "çöp bedeli"}, {"a", "ılık su"}, {"0", "ÜCRET"},
                                         {"Ç", "ÇEŞİTLİ"}})
            c->exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI, KDV, KDVOR, GEC) VALUES ('2', :Y, :A, 'H', 0, 'E')",
                    {{"Y", QString::fromUtf8(code)}, {"A", QString::fromUtf8(name)}});
        c->exec("UPDATE THKTHS SET YHKOD=CASE MOD(THSFISNO/13,6) WHEN 0 THEN '1' WHEN 1 THEN 'A' WHEN 2 THEN 'a'"
                " WHEN 3 THEN '0' WHEN 4 THEN 'Ç' ELSE '99' END WHERE THSFISNO>0 AND MOD(THSFISNO,13)=0 AND YHKOD='03'");
        // Another revenue type's vouchers under the same numbers and taxpayers.
        c->exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI, KDV, KDVOR, GEC) VALUES ('3', '01', 'ÇEVRE TEMİZLİK', 'H', 0, 'E')");
        c->exec("INSERT INTO TAHSIL (TUR, THSFISNO, TEKSICNO, MUKNO, TARIH, ODTUR, ACIK, VEZNO, SERI, USRNO, TUTAR, MAKNO,"
                " BELGENO, THSTUR, VEZ, IRSNO) SELECT '3', THSFISNO, TEKSICNO, MUKNO, TARIH, 'B', ACIK, VEZNO, SERI,"
                " USRNO, TUTAR, MAKNO, BELGENO, THSTUR, VEZ, IRSNO FROM TAHSIL WHERE TUR='2' AND THSTUR='N'"
                " AND MOD(THSFISNO,17)=0");
        c->exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, VTAR, TUTAR, KDV, GEC,"
                " THSFISNO, MAKNO, BELGENO, ILGNO, TAKFISNO, TAKNO, YFISNO, YTAKNO, ICRANO)"
                " SELECT '3', THKFISNO, TEKSICNO, MUKNO, HARNO+20000000, '01', YIL, DONEM, VTAR, TUTAR, KDV, GEC,"
                " THSFISNO, MAKNO, BELGENO, ILGNO, TAKFISNO, TAKNO, YFISNO, YTAKNO, ICRANO FROM THKTHS"
                " WHERE TUR='2' AND THSFISNO>0 AND MOD(THSFISNO,17)=0");
        // A payment type without a name.
        c->exec("UPDATE TAHSIL SET ODTUR='X' WHERE MOD(THSFISNO,101)=0");
        unit.commit();
        city::takeIndexStatistics(*c);
    }
    static void TearDownTestSuite()
    {
        delete file_;
        file_ = nullptr;
    }
    static inline QString* file_ = nullptr;
};

DispatchSelection selection(DispatchMode mode, const QString& start, const QString& end = {})
{
    DispatchSelection s;
    s.mode = mode;
    s.startText = start;
    s.endText = end;
    s.openOnly = false;
    s.workYear = QStringLiteral("2024");
    return s;
}

} // namespace

TEST_F(SummaryShapes, AVoucherAtATimeGivesTheRowsTotalsAndPostingsOfEveryRowHeldInEveryMode)
{
    auto c = testing_support::openDatabase(*file_);
    struct Case {
        const char* name;
        DispatchSelection sel;
    };
    QList<Case> cases;
    cases.append({"the busy day", selection(DispatchMode::Daily, "31/05/2024")});
    {
        auto s = selection(DispatchMode::Daily, "31/05/2024");
        s.laterDaysIncluded = true;
        cases.append({"the busy day and later", s});
    }
    cases.append({"the year", selection(DispatchMode::DateRange, "01/01/2024", "31/12/2024")});
    cases.append({"a month", selection(DispatchMode::DateRange, "01/03/2024", "31/03/2024")});
    cases.append({"from a day on", selection(DispatchMode::DateRange, "01/11/2024", "")});
    cases.append({"receipts", selection(DispatchMode::ReceiptRange, "100", "2500")});
    {
        auto s = selection(DispatchMode::ReceiptRange, "1", "0");
        s.allYears = true;
        cases.append({"receipts of all years, open-ended", s});
    }
    cases.append({"vouchers", selection(DispatchMode::VoucherRange, "500", "3500")});
    cases.append({"vouchers, open-ended", selection(DispatchMode::VoucherRange, "3000", "")});
    for (const char* type : {"", "0", "3"}) {
        auto s = selection(DispatchMode::DateRange, "01/01/2024", "31/12/2024");
        s.ThsDispatchRevenueType = QString::fromLatin1(type);
        cases.append({"the year, revenue types", s});
    }
    {
        auto s = selection(DispatchMode::DateRange, "01/01/2024", "31/12/2024");
        s.ThsDispatchRevenueType = QString();
        s.openOnly = true;
        cases.append({"the year's open vouchers of every revenue type", s});
    }
    {
        auto s = selection(DispatchMode::DateRange, "01/01/2024", "31/12/2024");
        s.paymentType = QStringLiteral("K");
        cases.append({"the year by card", s});
    }
    {
        auto s = selection(DispatchMode::DateRange, "01/01/2024", "31/12/2024");
        s.ThsDispatchRevenueType = QString();
        s.userChosen = true;
        s.ThsDispatchUserNo = 5;
        cases.append({"the year of one user", s});
    }
    {
        auto s = selection(DispatchMode::DateRange, "01/01/2024", "31/12/2024");
        s.desksInUse = true;
        s.deskChosen = true;
        s.ThsDispatchDeskNo = 3;
        cases.append({"the year of one desk", s});
    }

    int withAnOddAccount = 0;
    int withAnotherType = 0;
    int withFractions = 0;
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        const CollectionDispatch before = summaryAsBefore(*c, cs.sel);
        const CollectionDispatch now = collectionSummary(*c, cs.sel);
        ASSERT_FALSE(before.rows.isEmpty());
        ASSERT_EQ(now.rows.size(), before.rows.size());
        for (qsizetype i = 0; i < before.rows.size(); ++i) EXPECT_EQ(rowText(now.rows[i]), rowText(before.rows[i])) << i;
        EXPECT_EQ(now.GECTHS, before.GECTHS);
        EXPECT_EQ(now.YILTHS, before.YILTHS);
        EXPECT_EQ(now.KDV, before.KDV);
        EXPECT_EQ(now.GEC, before.GEC);
        EXPECT_EQ(now.TOPTHS, before.TOPTHS);
        EXPECT_EQ(now.linesStored, before.linesStored);
        EXPECT_TRUE(now.posted == before.posted);
        for (const SummaryRow& r : before.rows) {
            if (r.YHKOD == QLatin1String("a") || r.YHKOD == QStringLiteral("Ç")) ++withAnOddAccount;
            if (r.TUR == QLatin1String("3")) ++withAnotherType;
        }
        if (before.linesStored != before.linesStored.roundedToCents()) ++withFractions;
    }
    // The shapes are there to be compared.
    EXPECT_GT(withAnOddAccount, 0);
    EXPECT_GT(withAnotherType, 0);
    EXPECT_GT(withFractions, 0);
}
