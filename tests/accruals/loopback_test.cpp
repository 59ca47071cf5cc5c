// Two desks on one server database (the private Firebird server on loopback): a line changed
// while another desk collects it, a voucher deleted while another desk pays one of its lines, a
// voucher saved after another desk stamped it as transferred. Never both: the second operation
// is refused or fails whole, and nothing frozen is changed or deleted.

#include "accruals/voucher_deletion.h"
#include "accruals/voucher_entry.h"
#include "platform/db/failures.h"
#include "ledger_fixture.h"
#include "shell/global_settings.h"
#include "office/schema.h"
#include "shell/scripted_messages.h"
#include "support/test_database.h"

#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using namespace accruals;
using namespace ledger_fixture;

const QDateTime kNow(QDate(2024, 6, 10), QTime(10, 0));

class TwoDesks : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto server = testing_support::testServer();
        if (!server.available()) GTEST_SKIP() << "no test server (run through ./dev test)";
        params = server.newYear("accruals");
        a = std::make_unique<db::Connection>(params);
        b = std::make_unique<db::Connection>(params);
        a->open();
        b->open();
        addReferenceRows(*a);
        addVoucher(*a, 1001, {{5001, 100}, {5002, 20}});
        settings.ETANIM.IZL = "E";
        before = ledgerRows(*a);
    }
    void TearDown() override
    {
        if (!a) return;
        EXPECT_EQ(ledgerProblems(*a, before), QStringList());
        a->close();
        b->close();
        a.reset();
        b.reset();
        QFile::remove(params.database);
    }
    // Desk B collects a line, as the collection save does: only while it is still open.
    int collect(qint64 HARNO)
    {
        db::Transaction unit(*b);
        const int rows = b->exec("UPDATE THKTHS SET THSFISNO=70, MAKNO=12 WHERE TUR='2' AND HARNO=:H AND "
                                 "COALESCE(THSFISNO,0)=0",
                                 {{"H", HARNO}});
        unit.commit();
        return rows;
    }
    VoucherDraft loaded(db::Connection& c)
    {
        VoucherDraft d;
        d.isNew = false;
        d.header = *loadVoucher(c, {101, 1, 1001});
        d.lines = loadLines(c, {101, 1, 1001});
        d.original = d.lines;
        return d;
    }

    db::ConnectionParams params;
    std::unique_ptr<db::Connection> a;
    std::unique_ptr<db::Connection> b;
    shell::GlobalSettings settings;
    QHash<QString, QString> before;
};

TEST_F(TwoDesks, ALineCollectedByAnotherDeskIsNotChangedAfterwards)
{
    VoucherDraft d = loaded(*a);   // desk A shows the voucher
    d.lines[0].TUTAR = *Money::parse("55");
    ASSERT_EQ(collect(5001), 1);   // desk B collects the line
    before = ledgerRows(*a);
    const SaveResult r = saveVoucher(*a, d, {}, settings, kNow);
    EXPECT_EQ(r.outcome, SaveOutcome::LineFrozen);
    EXPECT_EQ(saveMessage(r), "DİKKAT! Bu Kayıt için tahsilat yapılmıştır. Değişiklik Yapamazsınız.");
    EXPECT_EQ(ledgerRows(*a), before);
    EXPECT_EQ(ledgerRows(*b), before);
    // The other way round: A's change is committed first, then B collects the changed line as
    // it now stands; A's old view never overwrites it.
    VoucherDraft d2 = loaded(*a);
    d2.lines[1].TUTAR = *Money::parse("25");
    ASSERT_EQ(saveVoucher(*a, d2, {}, settings, kNow).outcome, SaveOutcome::Saved);
    ASSERT_EQ(collect(5002), 1);
    EXPECT_EQ(Money::fromVariant(b->scalar("SELECT TUTAR FROM THKTHS WHERE HARNO=5002")), *Money::parse("25"));
    before = ledgerRows(*a);
    EXPECT_EQ(saveVoucher(*a, d2, {}, settings, kNow).outcome, SaveOutcome::LineFrozen);
}

TEST_F(TwoDesks, AVoucherIsNotDeletedWhileAnotherDeskPaysOneOfItsLines)
{
    DeletionRequest request;
    request.key = {101, 1, 1001};
    request.place = DeletionPlace::List1;
    {
        // B pays after A's unit began: A's lock meets the newer version and the deletion fails
        // whole.
        shell::ScriptedMessages m;
        m.answer(true);
        int paid = 0;
        const DeletionOutcome o = deleteVoucherAsked(*a, settings, request, kNow, [&] { paid = collect(5002); });
        EXPECT_EQ(paid, 1);
        EXPECT_EQ(o, DeletionOutcome::Failed);
        // Why, on its own line: the other desk changed the lines meanwhile.
        EXPECT_EQ(m.last(), "DİKKAT! Bilinmeyen Hata Oluştuğundan Silinemedi..\n" +
                                db::failureText(db::Failure::UpdateConflict));
    }
    EXPECT_EQ(a->scalar("SELECT COUNT(*) FROM THKTHS WHERE THKFISNO=1001").toInt(), 2);
    EXPECT_EQ(a->scalar("SELECT THSFISNO FROM THKTHS WHERE HARNO=5002").toInt(), 70);
    before = ledgerRows(*a);
    {
        // Asked again, the paid line refuses it.
        shell::ScriptedMessages m;
        m.answer(true);
        EXPECT_EQ(deleteVoucherAsked(*a, settings, request, kNow), DeletionOutcome::Collected);
    }
    EXPECT_EQ(a->scalar("SELECT COUNT(*) FROM IZLEM").toInt(), 0);
}

TEST_F(TwoDesks, AVoucherStampedByAnotherDeskIsNotSavedOver)
{
    VoucherDraft d = loaded(*a);
    d.lines[0].TUTAR = *Money::parse("80");
    d.header.ACIK = "DEĞİŞTİ";
    {
        db::Transaction unit(*b);
        b->exec("UPDATE TAHAK SET IRSNO=5 WHERE TUR='2' AND THKFISNO=1001");
        unit.commit();
    }
    before = ledgerRows(*a);
    const SaveResult r = saveVoucher(*a, d, {}, settings, kNow);
    EXPECT_EQ(r.outcome, SaveOutcome::Transferred);
    EXPECT_EQ(ledgerRows(*a), before);
    EXPECT_EQ(a->scalar("SELECT ACIK FROM TAHAK WHERE THKFISNO=1001").toString(), "EL İLE");
    EXPECT_EQ(a->scalar("SELECT COUNT(*) FROM IZLEM").toInt(), 0);
}

} // namespace
