// A deposit is spent once: two desks on one server database (the private Firebird server on
// loopback) each save a bank voucher paid from the same deposit of 500.00, as the deposit dialog
// read it before either saved. Whichever comes second reads the balance again under lock inside
// its unit; a use above what is left is refused with the balance now available, and nothing of
// that save is written. The balance never goes below 0.

#include "collection_save_fixture.h"
#include "collections/collection_deposits.h"
#include "office/schema.h"
#include "support/ledger_findings.h"

#include <QCoreApplication>
#include <QFile>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace collections;
using namespace save_fixture;

const QDateTime kNow(QDate(2024, 4, 10), QTime(10, 0));

Money lira(const char* text)
{
    return *Money::parse(QString::fromLatin1(text));
}

class TwoDesksDeposit : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto server = testing_support::testServer();
        if (!server.available()) GTEST_SKIP() << "no test server (run through ./dev test)";
        ensureQApplication();
        settings.ETANIM.IZL = "E";
        settings.ETANIM.MAKDUR = "E";
    }

    // A fresh server database: taxpayer 1 with a line for each desk and 500.00 on deposit.
    void make(const char* first, const char* second)
    {
        params = testing_support::testServer().newYear("deposit");
        a = std::make_unique<db::Connection>(params);
        b = std::make_unique<db::Connection>(params);
        a->open();
        b->open();
        ledger_fixture::addReferenceRows(*a);
        collection_fixture::addVoucher(*a, 3001, "A",
                                       {{5001, QString(first).toDouble()}, {5002, QString(second).toDouble()}});
        a->exec("INSERT INTO EMANET (TUR, TEKSICNO, HARNO, MUKNO, TARIH, BELGENO, ISTUR, GONTUR, ILGNO, TUTAR) VALUES "
                "('2', 101, 1, 1, '2024-01-01', 5, 'E', 'B', 1, 500)");
        a->exec(a->dialect().setGeneratorStatement("EMKAYNO", 10));
        before = untouchable(*a);
    }
    void drop()
    {
        if (!a) return;
        EXPECT_EQ(collectionProblems(*a, before).join("; ").toStdString(), "");
        EXPECT_EQ(testing_support::ledgerFindings(*a).join('\n').toStdString(), "");
        a->close();
        b->close();
        a.reset();
        b.reset();
        QFile::remove(params.database);
    }
    void TearDown() override { drop(); }

    // A bank voucher of one line paid from the deposit as the dialog showed it (500.00).
    CollectionDraft fromDeposit(db::Connection& c, qint64 HARNO, const QString& number)
    {
        CollectionDraft d = draftOf({pickedLine(c, HARNO)}, 1, number);
        d.deposit = previousDeposits(c, 1);
        return d;
    }
    // What a voucher left in the database: its row, its marks, its deposit rows.
    int footprint(db::Connection& c, qint64 HARNO)
    {
        return c.scalar("SELECT COUNT(*) FROM THKTHS WHERE HARNO=:H AND THSFISNO>0", {{"H", HARNO}}).toInt() +
               c.scalar("SELECT COUNT(*) FROM TAHSIL T WHERE TUR='2' AND EXISTS (SELECT 1 FROM THKTHS H WHERE"
                        " H.HARNO=:H AND H.THSFISNO=T.THSFISNO)",
                        {{"H", HARNO}})
                   .toInt();
    }

    db::ConnectionParams params;
    std::unique_ptr<db::Connection> a;
    std::unique_ptr<db::Connection> b;
    shell::GlobalSettings settings;
    QStringList before;
};

struct Case {
    const char* first;    // the voucher of the desk that commits first
    const char* second;   // the voucher of the desk that read the deposit before that commit
    bool secondSaved;
    const char* available;   // what the second is told is left, when refused
};

const QList<Case> kCases = {
    {"400", "400", false, "100"}, {"250", "250", true, ""}, {"500", "1", false, "0"}, {"1", "500", false, "499"},
};

} // namespace

TEST_F(TwoDesksDeposit, TheSecondUseReadsTheBalanceAgainUnderLock)
{
    for (const Case& k : kCases) {
        SCOPED_TRACE(QString("%1 then %2").arg(k.first, k.second).toStdString());
        make(k.first, k.second);
        // Desk A read the deposit and begins its unit; desk B saves its voucher meanwhile.
        const CollectionDraft secondDraft = fromDeposit(*a, 5002, "21");
        const CollectionDraft firstDraft = fromDeposit(*b, 5001, "20");
        SaveResult first;
        SaveHooks hooks;
        bool once = false;
        hooks.afterUnitStart = [&] {
            if (once) return;
            once = true;
            first = KAYITISLEMI(*b, settings, firstDraft, kNow);
        };
        const SaveResult second = KAYITISLEMI(*a, settings, secondDraft, kNow, hooks);
        EXPECT_EQ(first.outcome, SaveOutcome::Saved) << saveMessage(first).toStdString();
        if (k.secondSaved) {
            EXPECT_EQ(second.outcome, SaveOutcome::Saved) << saveMessage(second).toStdString();
        } else {
            EXPECT_EQ(second.outcome, SaveOutcome::DepositShort);
            EXPECT_EQ(second.depositAvailable, lira(k.available));
            EXPECT_EQ(saveMessage(second), "DİKKAT! Emanet bakiyesi yetersiz. Kullanılabilir emanet: " +
                                               lira(k.available).toDisplay());
            // Nothing of the refused save was written.
            EXPECT_EQ(footprint(*a, 5002), 0);
        }
        EXPECT_GE(previousDeposits(*a, 1), Money());
        EXPECT_EQ(previousDeposits(*a, 1),
                  lira("500") - lira(k.first) - (k.secondSaved ? lira(k.second) : Money()));
        drop();
    }
}

TEST_F(TwoDesksDeposit, BothInsideTheirUnitsAtOnceOnlyOneSpendsIt)
{
    make("400", "400");
    std::atomic<int> inside{0};
    SaveResult results[2];
    auto desk = [&](int i) {
        db::Connection c(params);
        c.open();
        const CollectionDraft d = fromDeposit(c, 5001 + i, QString::number(30 + i));
        SaveHooks hooks;
        bool once = false;
        hooks.afterUnitStart = [&] {
            if (once) return;
            once = true;
            ++inside;
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (inside.load() < 2 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
        };
        results[i] = KAYITISLEMI(c, settings, d, kNow, hooks);
        c.close();
    };
    std::thread t1(desk, 0);
    std::thread t2(desk, 1);
    t1.join();
    t2.join();
    const int saved = results[0].saved() + results[1].saved();
    EXPECT_EQ(saved, 1);
    const SaveResult& lost = results[0].saved() ? results[1] : results[0];
    EXPECT_EQ(lost.outcome, SaveOutcome::DepositShort) << saveMessage(lost).toStdString();
    EXPECT_EQ(lost.depositAvailable, lira("100"));
    EXPECT_EQ(previousDeposits(*a, 1), lira("100"));
}
