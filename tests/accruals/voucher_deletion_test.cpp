// The deletion of a whole voucher from the detail and the four list layouts: one table over the
// places and the guards, the declaration rule with right 107, the audit record of each place, a
// failing unit, and the ledger check after every case.

#include "accruals/voucher_deletion.h"
#include "ledger_fixture.h"
#include "platform/db/db_error.h"
#include "shell/global_settings.h"
#include "shell/scripted_messages.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace {

using namespace accruals;
using namespace ledger_fixture;

// Two months after the voucher date 10.04.2024 that the audit texts expect, so a text built from
// the moment of deletion would not match.
const QDateTime kNow(QDate(2024, 6, 10), QTime(10, 0));
const DeletionPlace kPlaces[] = {DeletionPlace::Detail, DeletionPlace::List0, DeletionPlace::List1,
                                 DeletionPlace::List2, DeletionPlace::List3};

// Each test gets its own database and its own settings object instead of the process-wide one, so
// there is nothing to restore afterwards. Tests store a voucher, build a request for it and pass
// both connection and settings to the deletion.
class VoucherDeletion : public ::testing::Test {
protected:
    void SetUp() override
    {
        conn = testing_support::openFreshDatabase();
        addReferenceRows(c());
        settings.ETANIM.IZL = "E";
    }
    db::Connection& c() { return *conn; }
    // Reads the taxpayer panel from the database at every call, so reference rows must already be
    // there. The key takes 101 before 1, while the panel read takes the same two numbers the other
    // way round.
    DeletionRequest request(DeletionPlace place, qint64 number = 1001)
    {
        DeletionRequest r;
        r.key = {101, 1, number};
        r.place = place;
        r.panel = readTaxpayerPanel(c(), 1, 101);
        return r;
    }
    // Varies only K and D of right 107: "EH" gives K=E and D=H, with G and S fixed at E. Empty
    // letters leave user 1 without any rights row. The rows are written before RIGHTSAKTAR is
    // called, so that the settings pick up the new letters.
    void loginWith107(const QString& letters)
    {
        c().exec("DELETE FROM RIGHTS WHERE HNO=1");
        if (!letters.isEmpty())
            c().exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (1, 107, 'E', :K, :D, 'E')",
                     {{"K", letters.mid(0, 1)}, {"D", letters.mid(1, 1)}});
        settings.ETANIM.UDUR = "1";
        settings.rights.RIGHTSAKTAR(c(), 1);
    }

    std::unique_ptr<db::Connection> conn;
    shell::GlobalSettings settings;
};

// Runs five kinds of frozen voucher through five places. The first case is both collected and
// transferred and must report only the collection, which fixes the order of those two guards. In
// the collected and instalment cases the mark sits on the second line, so a guard that looked at
// the first line alone would let the voucher go.
TEST_F(VoucherDeletion, EveryPlaceRefusesEveryFrozenVoucherInTheGuardsOrder)
{
    struct Case {
        const char* what;
        // The position of the non-zero number in a line decides the case: fourth is collected,
        // fifth instalment, sixth restructured, seventh enforcement. A transfer is marked on the
        // voucher through IRSNO instead.
        QList<LineSpec> lines;
        qint64 IRSNO;
        DeletionOutcome outcome;
        const char* message;
    };
    const Case cases[] = {
        {"collected and transferred", {{5001}, {5002, 10, 0, 8}}, 4, DeletionOutcome::Collected,
         "DİKKAT! Tahsilat Yapılmıştır. Silemezsiniz.."},
        {"transferred", {{5001}}, 4, DeletionOutcome::Transferred,
         "DİKKAT! Bu fiş Muhasebeye Aktarılmıştır. Silemezsiniz.."},
        {"instalment", {{5001}, {5002, 10, 0, 0, 6}}, 0, DeletionOutcome::Instalment,
         "DİKKAT! Taksitlendirme Yapılmıştır. Silemezsiniz.."},
        {"restructured, not collected", {{5001, 10, 0, 0, 0, 3}}, 0, DeletionOutcome::Restructured,
         "DİKKAT! Bu Kayıt için Yapılandırma Uygulanmıştır. Silemezsiniz."},
        {"under enforcement", {{5001, 10, 0, 0, 0, 0, 5}}, 0, DeletionOutcome::Enforcement,
         "DİKKAT! Bu Kayıt için İcra Takibi Yapılmıştır. Silemezsiniz."},
    };
    for (const Case& k : cases) {
        addVoucher(c(), 1001, k.lines, k.IRSNO);
        for (DeletionPlace place : kPlaces) {
            SCOPED_TRACE(std::string(k.what) + " place " + std::to_string(int(place)));
            const auto before = ledgerRows(c());
            shell::ScriptedMessages m;
            m.answer(true);
            EXPECT_EQ(deleteVoucherAsked(c(), settings, request(place), kNow), k.outcome);
            // The question comes before the refusal, so the user has already said yes when the
            // guard answers. Comparing the whole list also rules out a second refusal message.
            EXPECT_EQ(m.texts(), QStringList({kDeleteQuestion, QString::fromUtf8(k.message)}));
            EXPECT_EQ(ledgerRows(c()), before);
            EXPECT_EQ(ledgerProblems(c(), before), QStringList());
            // Locked and checked in the unit as well, whoever calls it.
            EXPECT_EQ(executeDeletion(c(), settings, request(place), true, kNow), k.outcome);
        }
        // Removes only the vouchers added here, which carry TUR 2; the fixture's other ledger rows
        // stay for the next case.
        c().exec("DELETE FROM THKTHS WHERE TUR='2'");
        c().exec("DELETE FROM TAHAK WHERE TUR='2'");
    }
    // Checked once after the loops: none of the 50 refusals, 25 asked and 25 sent straight to the
    // unit, may leave an audit record.
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM IZLEM"), 0);
}

// Each place first gets a No, which must change nothing, and then a Yes. The audit record differs
// by place: the detail stores 101 as its second number and writes the amount with a comma, the
// lists store the voucher number and use a point. The prefixes before the taxpayer number are
// compared character by character, so their uneven spelling has to stay.
TEST_F(VoucherDeletion, AnOpenVoucherIsDeletedWithTheAuditRecordOfItsPlace)
{
    struct Case {
        DeletionPlace place;
        const char* section;
        qint64 second;
        const char* text;
    };
    const Case cases[] = {
        {DeletionPlace::Detail, "BORC GİR", 101,
         "Ad:AHMET YILMAZ MesleğiMEMUR Cins:Erkek Adres:CUMHURİYET ATATÜRK CD Kapı No:5 Daire No:3 Fiş No:1001 "
         "Tar:10.04.2024 Tut:150,50"},
        {DeletionPlace::List0, "TAHAKKUK", 1001, "Mük No:1 Fiş No:1001 Tarih:10.04.2024 Tutar:150.50"},
        {DeletionPlace::List1, "TAHAKKUK", 1001, "Mük.No:1 Fiş No:1001 Tarih:10.04.2024 Tutar:150.50"},
        {DeletionPlace::List2, "TAHAKKUK", 1001, "MUK No:1 Fiş No:1001 Tarih:10.04.2024 Tutar:150.50"},
        {DeletionPlace::List3, "TAHAKKUK", 1001, "Mük.No:1 Fiş No:1001 Tarih:10.04.2024 Tutar:150.50"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(int(k.place));
        // The total in the audit text is 100.5 + 40 + 10 = 150.50, so the third value of a line
        // counts towards it.
        addVoucher(c(), 1001, {{5001, 100.5}, {5002, 40, 10}});
        // A neighbouring voucher that must survive, to show that the deletion keeps to its own
        // number.
        addVoucher(c(), 1002, {{5003}});
        const auto before = ledgerRows(c());
        {
            // The block ends this script before the next one is made, so the No and the Yes never
            // share a queue of answers.
            shell::ScriptedMessages m;
            m.answer(false);
            EXPECT_EQ(deleteVoucherAsked(c(), settings, request(k.place), kNow), DeletionOutcome::NotConfirmed);
        }
        EXPECT_EQ(ledgerRows(c()), before);
        shell::ScriptedMessages m;
        m.answer(true);
        EXPECT_EQ(deleteVoucherAsked(c(), settings, request(k.place), kNow), DeletionOutcome::Deleted);
        EXPECT_EQ(m.texts(), QStringList({kDeleteQuestion}));
        EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM THKTHS WHERE THKFISNO=1001"), 0);
        EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM TAHAK WHERE THKFISNO=1001"), 0);
        // One line of voucher 900 from the fixture and one of 1002.
        EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM THKTHS WHERE THKFISNO IN (900, 1002)"), 2);
        EXPECT_EQ(ledgerProblems(c(), before), QStringList());
        auto q = c().prepare("SELECT BOLUM, TUR, KAYNO1, KAYNO2, ACIK FROM IZLEM");
        q.exec();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), QString::fromUtf8(k.section));
        EXPECT_EQ(q.value(1).toString(), "S");
        EXPECT_EQ(q.value(2).toLongLong(), 1);
        EXPECT_EQ(q.value(3).toLongLong(), k.second);
        EXPECT_EQ(q.value(4).toString(), QString::fromUtf8(k.text));
        // Without this the next round could read the previous place's record, since the query has
        // no filter.
        c().exec("DELETE FROM IZLEM");
        c().exec("DELETE FROM THKTHS WHERE TUR='2'");
        c().exec("DELETE FROM TAHAK WHERE TUR='2'");
    }
}

// The detail refuses a declared voucher even with full rights. A list goes on to a second question
// only when logins are on and both K and D are E; otherwise it refuses after the first.
TEST_F(VoucherDeletion, ADeclaredVoucherNeedsAListAndRight107WithAddAndChange)
{
    struct Case {
        const char* what;
        DeletionPlace place;
        bool loginsOn;
        const char* letters;   // K and D of 107; empty: no row
        bool asked;
        bool deleted;
    };
    const Case cases[] = {
        {"detail, full right", DeletionPlace::Detail, true, "EE", false, false},
        {"list, logins off", DeletionPlace::List1, false, "EE", false, false},
        {"list, K and D yes", DeletionPlace::List1, true, "EE", true, true},
        {"list 2, K and D yes", DeletionPlace::List2, true, "EE", true, true},
        {"list, D no", DeletionPlace::List0, true, "EH", false, false},
        {"list, K no", DeletionPlace::List3, true, "HE", false, false},
        {"list, no row of 107", DeletionPlace::List1, true, "", false, false},
        {"list, empty letters", DeletionPlace::List1, true, "  ", false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        addVoucher(c(), 1001, {{5001, 100, 0, 0, 0, 0, 0, 31}, {5002}});
        c().exec("INSERT INTO BEYAN (MUKNO, BHARNO, THKFISNO, YIL) VALUES (1, 31, 1001, 2024)");
        // The settings object lives through all cases, so login state is reset each time.
        // Otherwise "logins off" would inherit the EE loaded by the case before it.
        settings.ETANIM.UDUR = "0";
        settings.rights.clear();
        if (k.loginsOn) loginWith107(QString::fromUtf8(k.letters).trimmed());
        const auto before = ledgerRows(c());
        shell::ScriptedMessages m;
        // Two answers are queued for every case. A refused one uses only the first, and the
        // message list below proves that the second question was not asked.
        m.answer(true);
        m.answer(true);
        const DeletionOutcome outcome = deleteVoucherAsked(c(), settings, request(k.place), kNow);
        EXPECT_EQ(outcome, k.deleted ? DeletionOutcome::Deleted : DeletionOutcome::Declared);
        if (k.asked) EXPECT_EQ(m.texts(), QStringList({kDeleteQuestion, kDeclaredDeleteQuestion}));
        else EXPECT_EQ(m.texts(), QStringList({kDeleteQuestion, "DİKKAT! Beyan İşlemi Yapılmıştır. Silemezsiniz.."}));
        EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM TAHAK WHERE THKFISNO=1001"), k.deleted ? 0 : 1);
        EXPECT_EQ(ledgerProblems(c(), before, false), QStringList());
        c().exec("DELETE FROM BEYAN");
        c().exec("DELETE FROM THKTHS WHERE TUR='2'");
        c().exec("DELETE FROM TAHAK WHERE TUR='2'");
    }
    // A No to the second question keeps the voucher.
    addVoucher(c(), 1001, {{5001, 100, 0, 0, 0, 0, 0, 31}});
    c().exec("INSERT INTO BEYAN (MUKNO, BHARNO, THKFISNO, YIL) VALUES (1, 31, 1001, 2024)");
    loginWith107("EE");
    shell::ScriptedMessages m;
    m.answer(true);
    m.answer(false);
    // This outcome is distinct from NotConfirmed, which stands for a No to the first question.
    EXPECT_EQ(deleteVoucherAsked(c(), settings, request(DeletionPlace::List1), kNow),
              DeletionOutcome::DeclaredNotConfirmed);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM TAHAK WHERE THKFISNO=1001"), 1);
}

// The last argument is a hook that runs between the reading of the guards and the locking of the
// rows. Throwing from it stands for a database failure, and changing a row from it stands for
// another desk. The voucher is added once, since every round must leave it in place for the next.
TEST_F(VoucherDeletion, AFailureInTheUnitDeletesNothingAndSaysSoEverywhere)
{
    addVoucher(c(), 1001, {{5001}, {5002}});
    const auto before = ledgerRows(c());
    for (DeletionPlace place : kPlaces) {
        SCOPED_TRACE(int(place));
        shell::ScriptedMessages m;
        m.answer(true);
        EXPECT_EQ(deleteVoucherAsked(c(), settings, request(place), kNow, [] { throw db::DbError("lost"); }),
                  DeletionOutcome::Failed);
        // The database error's own text follows the fixed message on a new line.
        EXPECT_EQ(m.last(), "DİKKAT! Bilinmeyen Hata Oluştuğundan Silinemedi..\nlost");
        EXPECT_EQ(ledgerRows(c()), before);
        // An open transaction here would carry over into the next place's deletion.
        EXPECT_FALSE(c().inTransaction());
    }
    // A line paid after the guards were read but before the unit locked the rows: the unit sees
    // it and refuses.
    shell::ScriptedMessages m;
    m.answer(true);
    EXPECT_EQ(deleteVoucherAsked(c(), settings, request(DeletionPlace::Detail), kNow,
                                 [this] { c().exec("UPDATE THKTHS SET THSFISNO=4 WHERE HARNO=5002"); }),
              DeletionOutcome::Collected);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM THKTHS WHERE THKFISNO=1001"), 2);
    // Covers the five failed rounds as well as the late refusal, because nothing clears the audit
    // table in between.
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM IZLEM"), 0);
}

} // namespace
