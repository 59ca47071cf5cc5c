// The collection side of the ledger on a fresh database: which lines a payment may mark and what
// it writes on them, freeing a voucher's lines wholly, the sum a voucher must carry, and the
// writes on the collection voucher. Each case also checks that nothing of another revenue type,
// another taxpayer or another voucher was touched.

#include "ledger/payments.h"

#include "platform/db/connection.h"
#include "support/test_database.h"

#include <QSqlRecord>
#include <QStringList>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using ledger::CollectionHeader;
using ledger::CollectionKey;
using ledger::CollectionPayment;
using ledger::PaidLine;

// The text must be a well-formed amount, because the parse result is dereferenced without a check.
Money money(const QString& text)
{
    return *Money::parse(text);
}

class CollectionPayments : public ::testing::Test {
public:
    // The framework builds a new fixture for each test, so each one starts on its own fresh
    // database and no row leaks from one test to the next.
    void SetUp() override { db = testing_support::openFreshDatabase(); }

    db::Connection& c() { return *db; }

    // A line of voucher 3001 of taxpayer 1 (registry 101) unless told otherwise.
    void addLine(qint64 HARNO, const QString& TUTAR, const QString& KDV = "0", const QVariant& THSFISNO = 0,
                 qint64 ICRANO = 0, const QString& TUR = "2", qint64 MUKNO = 1, qint64 THKFISNO = 3001)
    {
        // TEKSICNO is derived from MUKNO: 1 gives 101 and 2 gives 102, so changing MUKNO alone
        // moves the line to another taxpayer. A line with a positive THSFISNO also gets GEC 5.00
        // and MAKNO 4400, values that differ from kPayment's, so a mark that was overwritten, kept
        // or cleared can be told apart. A null THSFISNO converts to 0 here and is stored as an
        // open line with an empty voucher column.
        c().exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, TUTAR, KDV, GEC,"
                 " THSFISNO, MAKNO, BELGENO, ICRANO) VALUES (:TUR, :F, :S, :M, :H, '01', '2024', 1, :T, :K, :G, :P,"
                 " :MK, 0, :IC)",
                 {{"TUR", TUR},
                  {"F", THKFISNO},
                  {"S", 100 + MUKNO},
                  {"M", MUKNO},
                  {"H", HARNO},
                  {"T", money(TUTAR).toVariant()},
                  {"K", money(KDV).toVariant()},
                  {"G", THSFISNO.toLongLong() > 0 ? QVariant(5.0) : QVariant(0.0)},
                  {"P", THSFISNO},
                  {"MK", THSFISNO.toLongLong() > 0 ? QVariant(4400) : QVariant(0)},
                  {"IC", ICRANO}});
    }
    // The payment marks of a line: "THSFISNO|MAKNO|BELGENO|GEC".
    QString marks(qint64 HARNO, const QString& TUR = "2")
    {
        // The taxpayer is not part of the filter, so a line stored for somebody else can be read
        // back too; only the revenue type has to be given when it is not "2". GEC is printed with
        // two decimals so that the expected text does not depend on how the database returns the
        // number.
        auto q = c().prepare("SELECT THSFISNO, MAKNO, BELGENO, GEC FROM THKTHS WHERE HARNO=:H AND TUR=:TUR");
        q.bind("H", HARNO).bind("TUR", TUR).exec();
        if (!q.next()) return "gone";
        return QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                           Money::fromVariant(q.value(3)).toPlain(2)}
            .join('|');
    }
    QStringList rows(const QString& table, const QString& order)
    {
        // Each row becomes one string of all its columns, so comparing two snapshots catches a
        // change in any column. The table and order names are pasted into the SQL text, not bound,
        // so pass fixed names only.
        QStringList out;
        auto q = c().prepare(QString("SELECT * FROM %1 ORDER BY %2").arg(table, order));
        q.exec();
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.raw().record().count(); ++i) values << q.value(i).toString();
            out << values.join('|');
        }
        return out;
    }

    std::unique_ptr<db::Connection> db;
};

// The values are TEKSICNO, MUKNO, THSFISNO, MAKNO and BELGENO in that order, so a line marked with
// it reads "701|4501|0|" followed by its own charge.
const CollectionPayment kPayment{101, 1, 701, 4501, 0};

// Every case offers a single line to the marking routine and checks both its answer and the stored
// row. A refusal has to leave the row exactly as arranged, which is why the expected marks of the
// refused cases repeat what addLine stored.
TEST_F(CollectionPayments, AMarkTakesOnlyALineStillOpenOrItsOwnAtTheAmountPicked)
{
    struct Case {
        const char* name;
        std::function<void(CollectionPayments&)> arrange;  // stores line 5001 (and what surrounds it)
        PaidLine picked;
        bool marked;
        const char* after;  // the marks of line 5001 afterwards
        QString TUR = "2";
    };
    // The line as the cashier saw it: amount 100, VAT 20 and charge 2.50. The first two must still
    // match the stored line, while the charge is what the mark writes into GEC.
    const PaidLine picked{3001, 5001, money("100"), money("20"), money("2.50")};
    // Works on a copy, so a case can alter one field without disturbing the picked line the other
    // cases share.
    auto with = [&](std::function<void(PaidLine&)> change) {
        PaidLine l = picked;
        change(l);
        return l;
    };
    // Amount and VAT are compared to the fourth decimal: 100.0001 stored against 100 picked is
    // refused, and so is 19.9999 against 20. A line already carrying 701 is accepted again and its
    // old 4400 and 5.00 are replaced by 4501 and 2.50, so marking can be repeated for the same
    // voucher.
    const QList<Case> cases{
        {"open", [](auto& t) { t.addLine(5001, "100", "20"); }, picked, true, "701|4501|0|2.50"},
        {"open with no voucher column", [](auto& t) { t.addLine(5001, "100", "20", QVariant(QMetaType(QMetaType::Int))); },
         picked, true, "701|4501|0|2.50"},
        {"already this voucher's", [](auto& t) { t.addLine(5001, "100", "20", 701); }, picked, true, "701|4501|0|2.50"},
        {"paid by another voucher", [](auto& t) { t.addLine(5001, "100", "20", 650); }, picked, false, "650|4400|0|5.00"},
        {"under enforcement", [](auto& t) { t.addLine(5001, "100", "20", 0, 12); }, picked, false, "0|0|0|0.00"},
        {"re-priced amount", [](auto& t) { t.addLine(5001, "100.0001", "20"); }, picked, false, "0|0|0|0.00"},
        {"re-priced VAT", [](auto& t) { t.addLine(5001, "100", "19.9999"); }, picked, false, "0|0|0|0.00"},
        {"another taxpayer's", [](auto& t) { t.addLine(5001, "100", "20", 0, 0, "2", 2); }, picked, false, "0|0|0|0.00"},
        {"another revenue type's", [](auto& t) { t.addLine(5001, "100", "20", 0, 0, "1"); }, picked, false, "0|0|0|0.00",
         "1"},
        {"another voucher's number", [](auto& t) { t.addLine(5001, "100", "20"); },
         with([](PaidLine& l) { l.THKFISNO = 3002; }), false, "0|0|0|0.00"},
        {"gone", [](auto& t) { t.addLine(5002, "100", "20"); }, picked, false, "gone"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The cases reuse HARNO 5001, so the previous case's line must go first or it could be
        // marked or read in place of the new one.
        c().exec("DELETE FROM THKTHS");
        k.arrange(*this);
        const QList<PaidLine> refused = ledger::markLinesPaid(c(), kPayment, {k.picked});
        EXPECT_EQ(refused.isEmpty(), k.marked);
        if (!k.marked) {
            // The refused line comes back as it was picked, not as it is stored, so the caller can
            // match it with its own list.
            EXPECT_EQ(refused, QList<PaidLine>{k.picked});
        }
        EXPECT_EQ(marks(5001, k.TUR).toStdString(), k.after);
    }
}

TEST_F(CollectionPayments, AMarkCarriesTheDocumentNumberAndReportsEachRefusedLineInOrder)
{
    addLine(5001, "100");
    addLine(5002, "50", "10", 650);
    addLine(5003, "30");
    addLine(5004, "40", "0", 0, 7);
    const QList<PaidLine> lines{{3001, 5001, money("100"), {}, {}},
                                {3001, 5002, money("50"), money("10"), {}},
                                {3001, 5003, money("30"), {}, money("1.25")},
                                {3001, 5004, money("40"), {}, {}}};
    // This payment has MAKNO 0 and BELGENO 88, the reverse of kPayment, so the marks show that
    // each number lands in its own column.
    const QList<PaidLine> refused = ledger::markLinesPaid(c(), {101, 1, 702, 0, 88}, lines);
    EXPECT_EQ(refused, (QList<PaidLine>{lines[1], lines[3]}));
    EXPECT_EQ(marks(5001), "702|0|88|0.00");
    EXPECT_EQ(marks(5002), "650|4400|0|5.00");
    EXPECT_EQ(marks(5003), "702|0|88|1.25");
    EXPECT_EQ(marks(5004), "0|0|0|0.00");
    // An empty list is valid input and yields no refusals.
    EXPECT_TRUE(ledger::markLinesPaid(c(), kPayment, {}).isEmpty());
}

TEST_F(CollectionPayments, ALinePaidAtAnotherDeskMeanwhileIsRefused)
{
    addLine(5001, "100");
    // A second connection with the same parameters stands in for the other desk. Its transaction
    // commits before this side begins its own, so the refusal comes from the stored mark and not
    // from waiting on a lock.
    auto other = std::make_unique<db::Connection>(c().params());
    other->open();
    {
        db::Transaction unit(*other);
        EXPECT_TRUE(ledger::markLinesPaid(*other, {101, 1, 650, 4400, 0}, {{3001, 5001, money("100"), {}, {}}}).isEmpty());
        unit.commit();
    }
    other->close();
    db::Transaction unit(c());
    const PaidLine line{3001, 5001, money("100"), {}, money("3")};
    EXPECT_EQ(ledger::markLinesPaid(c(), kPayment, {line}), QList<PaidLine>{line});
    unit.commit();
    // The other desk's mark survives whole. Its GEC is 0.00, not 3.00, because that desk picked
    // the line without a charge and the refused payment wrote nothing.
    EXPECT_EQ(marks(5001), "650|4400|0|0.00");
}

TEST_F(CollectionPayments, FreeingReturnsOnlyTheVouchersLinesWhollyToOpen)
{
    addLine(5001, "100", "0", 701);
    addLine(5002, "50", "10", 701);
    addLine(5003, "30", "0", 650);
    addLine(5004, "20", "0", 701, 0, "1");      // another revenue type under the same number
    addLine(5005, "20", "0", 701, 0, "2", 2);   // another taxpayer under the same number
    // All five lines are stored as paid, but this key covers just 5001 and 5002; each of the
    // others differs in voucher number, revenue type or taxpayer.
    const CollectionKey voucher = kPayment.key();

    // The lines it carries, sorted, with their sum.
    const QList<PaidLine> carried = ledger::paidLines(c(), voucher);
    ASSERT_EQ(carried.size(), 2);
    EXPECT_EQ(carried[0], (PaidLine{3001, 5001, money("100"), {}, money("5")}));
    EXPECT_EQ(carried[1], (PaidLine{3001, 5002, money("50"), money("10"), money("5")}));
    EXPECT_EQ(ledger::paidLinesTotal(c(), voucher), money("170"));

    // Only the lines named, and only while they are still this voucher's.
    const PaidLine other{3001, 5003, money("30"), {}, {}};
    // With a list, the call returns the lines it could not free, so 5003, held by voucher 650,
    // comes back while 5002 is opened.
    EXPECT_EQ(ledger::freeCollectionLines(c(), voucher, {carried[1], other}), QList<PaidLine>{other});
    EXPECT_EQ(marks(5002), "0|0|0|0.00");
    EXPECT_EQ(marks(5001), "701|4400|0|5.00");
    EXPECT_EQ(marks(5003), "650|4400|0|5.00");
    EXPECT_EQ(ledger::paidLinesTotal(c(), voucher), money("105"));

    // Every line it carries.
    EXPECT_EQ(ledger::freeCollectionLines(c(), voucher), 1);
    // Without a list the call returns how many lines it freed: 1 here, as 5002 was already open,
    // and 0 when repeated below.
    EXPECT_EQ(marks(5001), "0|0|0|0.00");
    EXPECT_EQ(marks(5003), "650|4400|0|5.00");
    EXPECT_EQ(marks(5004, "1"), "701|4400|0|5.00");
    EXPECT_EQ(marks(5005), "701|4400|0|5.00");
    EXPECT_TRUE(ledger::paidLines(c(), voucher).isEmpty());
    EXPECT_TRUE(ledger::paidLinesTotal(c(), voucher).isZero());
    EXPECT_EQ(ledger::freeCollectionLines(c(), voucher), 0);
}

TEST_F(CollectionPayments, AChangeFreesOnlyTheLinesItNoLongerPicks)
{
    addLine(5001, "100", "0", 701);
    addLine(5002, "50", "10", 701);
    addLine(5003, "30", "0", 650);   // another voucher's
    addLine(5006, "20", "0", 0);     // open, picked by the change
    const CollectionKey voucher = kPayment.key();
    // Its charge is zero while the stored one is 5.00, yet the line counts as still picked and
    // keeps its old marks.
    const PaidLine stays{3001, 5001, money("100"), {}, {}};
    const PaidLine added{3001, 5006, money("20"), {}, {}};
    EXPECT_TRUE(ledger::freeLinesNoLongerPicked(c(), voucher, {stays, added}).isEmpty());
    EXPECT_EQ(marks(5001), "701|4400|0|5.00");
    EXPECT_EQ(marks(5002), "0|0|0|0.00");
    EXPECT_EQ(marks(5003), "650|4400|0|5.00");
    EXPECT_EQ(marks(5006), "0|0|0|0.00");
    // Nothing picked any more: every line it carried goes back to open.
    EXPECT_TRUE(ledger::freeLinesNoLongerPicked(c(), voucher, {}).isEmpty());
    EXPECT_EQ(marks(5001), "0|0|0|0.00");
    EXPECT_EQ(marks(5003), "650|4400|0|5.00");
}

TEST_F(CollectionPayments, TheVoucherRowIsWrittenChangedCancelledAndRemovedByItsKeyOnly)
{
    // Another revenue type's voucher under the same number stays as it is throughout.
    c().exec("INSERT INTO TAHSIL (TUR, THSFISNO, TEKSICNO, MUKNO, TUTAR, THSTUR) VALUES ('1', 701, 101, 1, 9, 'N')");
    // Taken before the first write and compared at the very end, when the voucher under test is
    // gone again and the table must hold just this row.
    const QStringList foreign = rows("TAHSIL", "TUR, THSFISNO");

    CollectionHeader h;
    h.TEKSICNO = 101;
    h.MUKNO = 1;
    h.THSFISNO = 701;
    h.TARIH = QDate(2024, 4, 10);
    h.ODTUR = "N";
    // DUZ, ACIK and SERI are longer than what gets stored: 28 characters are cut to 20, 120 to 100
    // and 5 to 4. The cut counts characters, since the Ç in DUZ takes one place.
    h.DUZ = "VEZNEDAR ADI ÇOK UZUN BİR AD";
    h.ACIK = QString(120, QLatin1Char('A'));
    h.VEZNO = 3;
    h.SERI = "ABCDE";
    h.USRNO = 7;
    h.TUTAR = money("372.5");
    h.MAKNO = 4501;
    ledger::insertCollectionVoucher(c(), h);
    const auto row = [&] {
        auto q = c().prepare("SELECT TARIH, ODTUR, DUZ, ACIK, VEZNO, SERI, USRNO, TUTAR, MAKNO, BELGENO, THSTUR"
                             " FROM TAHSIL WHERE TUR='2' AND THSFISNO=701");
        q.exec();
        if (!q.next()) return QString("gone");
        QStringList v;
        // Column 7, the amount, is printed with two decimals, and column 3, the description, as
        // its length, so 100 in the expected text means a hundred characters were kept.
        for (int i = 0; i < 11; ++i)
            v << (i == 7 ? Money::fromVariant(q.value(i)).toPlain(2) : i == 3 ? QString::number(q.value(i).toString().size())
                                                                               : q.value(i).toString());
        return v.join('|');
    };
    EXPECT_EQ(row().toStdString(), "2024-04-10|N|VEZNEDAR ADI ÇOK UZU|100|3|ABCD|7|372.50|4501|0|N");
    {
        db::Transaction unit(c());
        // The lock also returns the stored row, so a caller can judge the voucher's state before
        // changing it. A key with the right number but another MUKNO finds nothing and gives an
        // empty result.
        const auto locked = ledger::lockCollectionVoucher(c(), h.key());
        ASSERT_TRUE(locked);
        EXPECT_EQ(locked->THSTUR, "N");
        EXPECT_EQ(locked->MAKNO, 4501);
        EXPECT_EQ(locked->IRSNO, 0);
        EXPECT_EQ(locked->TARIH, QDate(2024, 4, 10));
        EXPECT_EQ(locked->TUTAR, money("372.5"));
        CollectionKey other = h.key();
        other.MUKNO = 2;
        EXPECT_FALSE(ledger::lockCollectionVoucher(c(), other));
    }

    h.TARIH = QDate(2024, 4, 11);
    h.ODTUR = "B";
    h.ACIK = "DEĞİŞTİ";
    h.TUTAR = money("100");
    h.MAKNO = 0;
    h.BELGENO = 88;
    // The update rewrites the row from the whole header: DUZ is still overlong in h and is cut to
    // 20 again, and the 7 is the length of the new description. THSTUR stays "N".
    EXPECT_TRUE(ledger::updateCollectionVoucher(c(), h));
    EXPECT_EQ(row().toStdString(), "2024-04-11|B|VEZNEDAR ADI ÇOK UZU|7|3|ABCD|7|100.00|0|88|N");
    // Same voucher number, other taxpayer: update, cancel and delete must each return false for it
    // and leave the row alone.
    CollectionHeader missing = h;
    missing.MUKNO = 2;
    EXPECT_FALSE(ledger::updateCollectionVoucher(c(), missing));

    EXPECT_TRUE(ledger::cancelCollectionVoucher(c(), h.key()));
    // Cancelling keeps the row with its date and document number, but sets the amount to 0.00,
    // THSTUR to "İ" and the description to the five letters checked next.
    EXPECT_EQ(row().toStdString(), "2024-04-11|B|VEZNEDAR ADI ÇOK UZU|5|3|ABCD|7|0.00|0|88|İ");
    EXPECT_EQ(c().scalar("SELECT ACIK FROM TAHSIL WHERE TUR='2' AND THSFISNO=701").toString(), "İPTAL");
    EXPECT_FALSE(ledger::cancelCollectionVoucher(c(), missing.key()));

    EXPECT_FALSE(ledger::deleteCollectionVoucher(c(), missing.key()));
    EXPECT_TRUE(ledger::deleteCollectionVoucher(c(), h.key()));
    EXPECT_EQ(row(), "gone");
    // Deleting a second time returns false, so the result tells whether a row was really removed.
    EXPECT_FALSE(ledger::deleteCollectionVoucher(c(), h.key()));
    EXPECT_EQ(rows("TAHSIL", "TUR, THSFISNO"), foreign);
}

} // namespace
