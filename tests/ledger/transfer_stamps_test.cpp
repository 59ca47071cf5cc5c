// The dispatch-list stamps on real vouchers: a stamp takes only the selected vouchers not sent
// yet (one sent by another desk meanwhile keeps its number and is not counted), and taking the
// stamps off reopens exactly the named dispatch lists, however many.

#include "ledger/transfer_stamps.h"
#include "ledger_rows.h"
#include "support/test_database.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

using namespace ledger_rows;
using ledger::StampedVouchers;

QHash<qint64, qint64> stamps(db::Connection& c, const QString& table, const QString& key)
{
    QHash<qint64, qint64> byVoucher;
    db::Query q(c, "SELECT " + key + ", COALESCE(IRSNO, -1) FROM " + table);
    q.exec();
    while (q.next()) byVoucher.insert(q.value(0).toLongLong(), q.value(1).toLongLong());
    return byVoucher;
}

} // namespace

TEST(TransferStamps, AStampTakesTheSelectedVouchersNotSentYetAndNoOther)
{
    const struct {
        StampedVouchers vouchers;
        QString table, key, alias;
        QString statement;
    } cases[] = {
        {StampedVouchers::Accrual, "TAHAK", "THKFISNO", "",
         "UPDATE TAHAK SET IRSNO=:IRSNO WHERE (IRSNO IS NULL OR IRSNO=0) AND MUKNO=:M"},
        {StampedVouchers::Collection, "TAHSIL", "THSFISNO", "TH",
         "UPDATE TAHSIL TH SET IRSNO=:IRSNO WHERE (TH.IRSNO IS NULL OR TH.IRSNO=0) AND TH.MUKNO=:M"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.table.toStdString());
        auto c = testing_support::openFreshDatabase();
        // 1 and 2 not sent (0 and empty), 3 sent in list 77, 4 of another taxpayer.
        const auto add = [&](qint64 number, qint64 MUKNO, qint64 IRSNO) {
            if (k.vouchers == StampedVouchers::Accrual)
                voucher(*c, {.THKFISNO = number, .MUKNO = MUKNO, .IRSNO = IRSNO});
            else
                collection(*c, {.THSFISNO = number, .MUKNO = MUKNO, .IRSNO = IRSNO});
        };
        add(1, 1, 0);
        add(2, 1, 0);
        add(3, 1, 77);
        add(4, 2, 0);
        c->exec("UPDATE " + k.table + " SET IRSNO=NULL WHERE " + k.key + "=2");

        const QString prefix = k.alias.isEmpty() ? QString() : k.alias + ".";
        const ledger::VoucherSelection selection{k.alias, " AND " + prefix + "MUKNO=:M", {{"M", 1}}};
        EXPECT_EQ(ledger::stampStatement(k.vouchers, selection), k.statement);
        EXPECT_EQ(ledger::stampedTable(k.vouchers), k.table);
        EXPECT_EQ(ledger::unstampedVoucherSql(k.alias),
                  "(" + prefix + "IRSNO IS NULL OR " + prefix + "IRSNO=0)");

        db::Transaction unit(*c);
        EXPECT_EQ(ledger::stampVouchers(*c, k.vouchers, selection, 500), 2);
        EXPECT_EQ(stamps(*c, k.table, k.key), (QHash<qint64, qint64>{{1, 500}, {2, 500}, {3, 77}, {4, 0}}));
        // The same selection again (another desk's transfer a moment later) finds nothing left.
        EXPECT_EQ(ledger::stampVouchers(*c, k.vouchers, selection, 501), 0);
        EXPECT_EQ(stamps(*c, k.table, k.key), (QHash<qint64, qint64>{{1, 500}, {2, 500}, {3, 77}, {4, 0}}));
        // Taking the stamp off reopens its vouchers only.
        EXPECT_EQ(ledger::removeStamps(*c, k.vouchers, {500}), 2);
        EXPECT_EQ(stamps(*c, k.table, k.key), (QHash<qint64, qint64>{{1, -1}, {2, -1}, {3, 77}, {4, 0}}));
    }
}

TEST(TransferStamps, TakingStampsOffReopensExactlyTheNamedListsAcrossBatches)
{
    auto c = testing_support::openFreshDatabase();
    // More dispatch lists than one statement names: 620 collection vouchers, each in its own.
    {
        db::Transaction unit(*c);
        auto q = c->prepare("INSERT INTO TAHSIL (TUR, THSFISNO, TEKSICNO, MUKNO, THSTUR, IRSNO)"
                            " VALUES ('2', :N, 101, 1, 'N', :I)");
        for (qint64 n = 1; n <= 620; ++n) q.bind("N", n).bind("I", n).exec();
        unit.commit();
    }
    collection(*c, {.THSFISNO = 700, .IRSNO = 700});
    voucher(*c, {.THKFISNO = 5, .IRSNO = 5});   // an accrual voucher of a list with the same number

    QList<qint64> lists;
    for (qint64 n = 1; n <= 620; ++n) lists << n;
    db::Transaction unit(*c);
    EXPECT_EQ(ledger::removeStamps(*c, StampedVouchers::Collection, {}), 0);
    EXPECT_EQ(ledger::removeStamps(*c, StampedVouchers::Collection, lists), 620);
    EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM TAHSIL WHERE IRSNO IS NULL"), 620);
    EXPECT_EQ(count(*c, "SELECT IRSNO FROM TAHSIL WHERE THSFISNO=700"), 700);
    EXPECT_EQ(count(*c, "SELECT IRSNO FROM TAHAK WHERE THKFISNO=5"), 5);
}

// A voucher's shares of a transfer (ledger::voucherShares): whatever half kuruşes its parts carry,
// its shares add up to its own total rounded (what the desk took), each part takes the kuruş the
// running sum reaches in the accounts' order, and a part of whole kuruşes is posted as it is.
TEST(TransferStamps, AVouchersSharesAddUpToItsTotalRounded)
{
    using ledger::TransferShare;
    using ledger::VoucherPart;
    const auto m = [](const char* text) { return *Money::parse(QString::fromLatin1(text)); };
    struct Case {
        const char* name;
        QList<VoucherPart> parts;
        QList<TransferShare> shares;   // past years, working year, VAT, charge
    };
    const QList<Case> cases = {
        {"whole kuruşes, posted as they are",
         {{m("300"), m("100"), m("40"), m("4.5")}},
         {{m("100"), m("200"), m("40"), m("4.5")}}},
        {"one half", {{m("10.005"), m("0"), m("0"), m("0")}}, {{m("0"), m("10.01"), m("0"), m("0")}}},
        {"a past year and the working year, a half each",
         {{m("30.01"), m("10.005"), m("0"), m("0")}},
         {{m("10.01"), m("20.00"), m("0"), m("0")}}},
        {"two accounts, a half each",
         {{m("10.005"), m("0"), m("0"), m("0")}, {m("20.005"), m("0"), m("0"), m("0")}},
         {{m("0"), m("10.01"), m("0"), m("0")}, {m("0"), m("20.00"), m("0"), m("0")}}},
        {"a line and its VAT", {{m("10.005"), m("0"), m("2.005"), m("0")}}, {{m("0"), m("10.01"), m("2.00"), m("0")}}},
        {"a line and its late charge", {{m("10.005"), m("0"), m("0"), m("0.005")}}, {{m("0"), m("10.01"), m("0"), m("0")}}},
        {"mixed signs on two accounts",
         {{m("10.005"), m("0"), m("0"), m("0")}, {m("-5.005"), m("0"), m("0"), m("0")}},
         {{m("0"), m("10.01"), m("0"), m("0")}, {m("0"), m("-5.01"), m("0"), m("0")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<TransferShare> shares = ledger::voucherShares(c.parts);
        ASSERT_EQ(shares.size(), c.shares.size());
        Money exact, posted;
        for (qsizetype i = 0; i < shares.size(); ++i) {
            EXPECT_TRUE(shares[i] == c.shares[i])
                << i << ": " << shares[i].pastYears.toPlain(4).toStdString() << " " << shares[i].workYear.toPlain(4).toStdString()
                << " " << shares[i].KDV.toPlain(4).toStdString() << " " << shares[i].GEC.toPlain(4).toStdString();
            exact += c.parts[i].principal + c.parts[i].KDV + c.parts[i].GEC;
            posted += shares[i].total();
        }
        EXPECT_EQ(posted, exact.roundedToCents());
    }
}
