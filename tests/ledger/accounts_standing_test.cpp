// The one rule of every writer of ledger lines against an account's delete or new code that went
// ahead while its unit was open: the lines' accounts are looked at as committed now once the lines
// are written. A second attachment to the same file plays the other desk, committing its change
// after the writer's unit has taken its snapshot.

#include "ledger/accounts_standing.h"
#include "ledger/accrual_postings.h"
#include "ledger/postings.h"
#include "platform/db/db_error.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const char* const kAddAccount = "INSERT INTO HESKOD (TUR, YHKOD, YHADI, KDV, KDVOR, GEC) VALUES ('2', :K, 'HESAP', 'H', 0, 'E')";

ledger::LedgerLine lineUnder(const QString& code, const QString& TUR = ledger::kRevenueType)
{
    ledger::LedgerLine l;
    l.TUR = TUR;
    l.THKFISNO = 1001;
    l.TEKSICNO = 101;
    l.MUKNO = 1;
    l.YHKOD = code;
    l.YIL = QStringLiteral("2024");
    l.DONEM = 1;
    l.VTAR = QDate(2024, 5, 31);
    l.TUTAR = *Money::parse("10");
    return l;
}

TEST(AccountsStanding, ALineIsRefusedOnlyUnderAnAccountItsUnitReadThatWentMeanwhile)
{
    const struct {
        const char* name;
        QStringList accounts;                               // there before the writer's unit
        std::function<void(db::Connection&)> otherDesk;     // committed inside the writer's unit
        QList<ledger::LedgerLine> lines;
        QString gone;                                       // the code the refusal names; empty: written
    } cases[] = {
        {"deleted meanwhile", {"40"}, [](db::Connection& o) { o.exec("DELETE FROM HESKOD WHERE YHKOD='40'"); },
         {lineUnder("40")}, "40"},
        {"given a new code meanwhile", {"40"}, [](db::Connection& o) { o.exec("UPDATE HESKOD SET YHKOD='41' WHERE YHKOD='40'"); },
         {lineUnder("40")}, "40"},
        {"one of two deleted meanwhile", {"40", "42"}, [](db::Connection& o) { o.exec("DELETE FROM HESKOD WHERE YHKOD='42'"); },
         {lineUnder("40"), lineUnder("42")}, "42"},
        {"another account deleted", {"40", "42"}, [](db::Connection& o) { o.exec("DELETE FROM HESKOD WHERE YHKOD='42'"); },
         {lineUnder("40")}, {}},
        {"still there", {"40"}, [](db::Connection&) {}, {lineUnder("40")}, {}},
        // A code the unit never read an account of is the callers' business.
        {"never an account", {}, [](db::Connection&) {}, {lineUnder("77")}, {}},
        // Another revenue type's line names no account of this program.
        {"another revenue type", {"40"}, [](db::Connection& o) { o.exec("DELETE FROM HESKOD WHERE YHKOD='40'"); },
         {lineUnder("40", QStringLiteral("1"))}, {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        auto c = testing_support::openFreshDatabase();
        for (const QString& code : k.accounts) c->exec(kAddAccount, {{"K", code}});
        auto other = testing_support::openDatabase(c->params().database);
        QString refusal;
        {
            db::Transaction unit(*c);
            // The unit's snapshot is taken at its first statement.
            c->scalar("SELECT COUNT(*) FROM HESKOD");
            k.otherDesk(*other);
            QList<ledger::LedgerLine> lines = k.lines;
            try {
                ledger::insertLines(*c, lines);
                unit.commit();
            } catch (const db::DbError& e) {
                refusal = e.message();
            }
        }
        if (k.gone.isEmpty()) {
            EXPECT_EQ(refusal.toStdString(), "");
            EXPECT_EQ(c->scalar("SELECT COUNT(*) FROM THKTHS").toInt(), k.lines.size());
        } else {
            EXPECT_EQ(refusal, ledger::kAccountGoneMessage.arg(k.gone));
            EXPECT_EQ(c->scalar("SELECT COUNT(*) FROM THKTHS").toInt(), 0);
        }
    }
}

// A line's code changed at the voucher screen meets the same rule.
TEST(AccountsStanding, ALineGivenTheCodeOfAnAccountThatWentMeanwhileIsRefused)
{
    auto c = testing_support::openFreshDatabase();
    for (const char* code : {"40", "42"}) c->exec(kAddAccount, {{"K", code}});
    QList<ledger::LedgerLine> lines = {lineUnder("40")};
    ledger::insertLines(*c, lines);
    auto other = testing_support::openDatabase(c->params().database);
    db::Transaction unit(*c);
    c->scalar("SELECT COUNT(*) FROM HESKOD");
    other->exec("DELETE FROM HESKOD WHERE YHKOD='42'");
    ledger::LedgerLine changed = lines.constFirst();
    changed.YHKOD = QStringLiteral("42");
    try {
        ledger::changeVoucherLine(*c, {101, 1, 1001}, changed);
        ADD_FAILURE() << "the line took the code of an account deleted meanwhile";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.message(), ledger::kAccountGoneMessage.arg("42"));
    }
}

} // namespace
