// The save of a voucher (F5) as one unit: new lines with their numbers and VAT, the header with
// the exact total of its lines, the audit record; a zero total, a line frozen meanwhile, a
// voucher transferred meanwhile and a failing unit write nothing. After every write the ledger
// check runs.

#include "accruals/voucher_entry.h"
#include "ledger_fixture.h"
#include "platform/db/db_error.h"
#include "shell/global_settings.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace {

using namespace accruals;
using namespace ledger_fixture;

// Runs saveVoucher against a fresh database and reads the result back from the tables. A test
// builds a draft, either new (newDraft with newLine) or read from storage (stored), saves it at
// the fixed time kNow and compares outcome, message, header, lines and audit rows. The baseline in
// "before" links the tests to TearDown, which hands it to the ledger check. A test that writes
// ledger rows by hand therefore has to take the baseline again after that write and before the
// save.
const QDateTime kNow(QDate(2024, 4, 10), QTime(11, 0));

class VoucherSave : public ::testing::Test {
protected:
    // The baseline is taken last, so whatever the reference rows bring is part of it and is not
    // taken for a change made by the test.
    void SetUp() override
    {
        conn = testing_support::openFreshDatabase();
        addReferenceRows(c());
        settings.ETANIM.IZL = "E";
        settings.ETANIM.KDVSEK = "H";
        before = ledgerRows(c());
    }
    // googletest calls this even when an ASSERT has ended the test body early, so the ledger check
    // also runs after a broken save.
    void TearDown() override { EXPECT_EQ(ledgerProblems(c(), before), QStringList()); }
    db::Connection& c() { return *conn; }

    // The code, amount and instalment number go in first, completeLine then fills in the rest for
    // the period of 10 April 2024, and the VAT is worked out last from code and amount. The amount
    // must be text that Money::parse accepts, since its result is dereferenced directly.
    LedgerLine newLine(const QString& code, const char* amount)
    {
        LedgerLine l;
        l.YHKOD = code;
        l.TUTAR = *Money::parse(amount);
        l.TAKNO = 1;
        // EXPECT and not ASSERT: the ASSERT macros need a function returning void, and this one
        // returns the line.
        EXPECT_EQ(completeLine(l, voucherPeriod(c(), QDate(2024, 4, 10), kWorkingYear)), LineProblem::None);
        l.KDV = shell::KDVHESAPLA(c(), settings.calculationSettings(), code, l.TUTAR);
        return l;
    }
    VoucherDraft newDraft(qint64 number)
    {
        VoucherDraft d;
        d.isNew = true;
        d.header.THKFISNO = number;
        d.header.TEKSICNO = 101;
        d.header.MUKNO = 1;
        d.header.TARIH = QDate(2024, 4, 10);
        d.header.THSDUR = "T";
        d.header.DUZ = "VERGİ MEMURU";
        d.header.ACIK = "2024/1 EL TAHAKKUKU";
        d.header.USRNO = 3;
        return d;
    }
    // "original" keeps the lines as they were read. A test then changes d.lines alone, so the
    // draft carries both the stored and the edited state, as a screen opened earlier would.
    VoucherDraft stored(const VoucherKey& k)
    {
        VoucherDraft d;
        d.isNew = false;
        d.header = *loadVoucher(c(), k);
        d.lines = loadLines(c(), k);
        d.original = d.lines;
        return d;
    }
    int audits() { return count(c(), "SELECT COUNT(*) FROM IZLEM"); }

    std::unique_ptr<db::Connection> conn;
    shell::GlobalSettings settings;
    QHash<QString, QString> before;
};

TEST_F(VoucherSave, ANewVoucherGetsItsLinesWithVatAndTheExactTotal)
{
    VoucherDraft d = newDraft(1001);
    d.lines = {newLine("01", "100.10"), newLine("05", "33.33"), newLine("09", "0.01")};
    // 33.33 draws 6.67 of VAT while the other two accounts draw none, so the total below is 100.10
    // + 33.33 + 6.67 + 0.01 = 140.11.
    EXPECT_EQ(d.lines[1].KDV, *Money::parse("6.67"));
    const SaveResult r = saveVoucher(c(), d, readTaxpayerPanel(c(), 1, 101), settings, kNow);
    ASSERT_EQ(r.outcome, SaveOutcome::Saved);
    EXPECT_EQ(r.total, *Money::parse("140.11"));

    const auto header = loadVoucher(c(), {101, 1, 1001});
    ASSERT_TRUE(header);
    EXPECT_EQ(header->THSDUR, "T");
    EXPECT_EQ(header->THKTUR, "2");
    EXPECT_EQ(header->USRNO, 3);
    EXPECT_EQ(header->TUTAR, *Money::parse("140.11"));
    const QList<LedgerLine> lines = loadLines(c(), {101, 1, 1001});
    ASSERT_EQ(lines.size(), 3);
    // HARNO is not set by newLine, so a number above 8000 shows the save has assigned one.
    // THSFISNO 0 marks an open line; the frozen-line test sets it to 8 to make a line collected.
    for (const LedgerLine& l : lines) {
        EXPECT_GT(l.HARNO, 8000);
        EXPECT_EQ(l.TAKNO, 1);
        EXPECT_EQ(l.DONEM, 1);
        EXPECT_EQ(l.YIL, "2024");
        EXPECT_EQ(l.VTAR, QDate(2024, 5, 31));
        EXPECT_EQ(l.THSFISNO, 0);
    }
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM IZLEM WHERE BOLUM='TAHAKKUK' AND TUR='Y' AND KAYNO1=1 AND KAYNO2=101"), 1);
    // The query has no WHERE, so it relies on this audit row being the one row in the table. The
    // name and address come from the taxpayer panel passed to the save, and the amount appears
    // with a decimal comma.
    EXPECT_EQ(c().scalar("SELECT ACIK FROM IZLEM").toString(),
              "Ad:AHMET YILMAZ MesleğiMEMUR Adresi:CUMHURİYET ATATÜRK CD Kapı No:5 Daire No:3 Fiş No:1001 "
              "Tar:10.04.2024 Açık:2024/1 EL TAHAKKUKU Tut:140,11");
}

TEST_F(VoucherSave, LongIssuerAndDescriptionAreCutAndAnyOtherModeIsToplam)
{
    VoucherDraft d = newDraft(1001);
    // A letter outside ASCII shows that the limit of 20 counts characters: 20 of Ş take 40 bytes
    // in UTF-8.
    d.header.DUZ = QString(30, QChar(u'Ş'));
    d.header.ACIK = QString(130, 'A');
    d.header.THSDUR = "X";
    d.lines = {newLine("01", "10")};
    ASSERT_EQ(saveVoucher(c(), d, {}, settings, kNow).outcome, SaveOutcome::Saved);
    const auto header = loadVoucher(c(), {101, 1, 1001});
    EXPECT_EQ(header->DUZ, QString(20, QChar(u'Ş')));
    EXPECT_EQ(header->ACIK, QString(100, 'A'));
    EXPECT_EQ(header->THSDUR, "T");
}

TEST_F(VoucherSave, AZeroTotalIsRefusedAndWritesNothing)
{
    VoucherDraft d = newDraft(1001);
    LedgerLine a = newLine("01", "10");
    LedgerLine b = newLine("01", "10");
    // Negated after newLine has computed the VAT. Account 01 draws none, so the two lines cancel
    // to exactly zero.
    b.TUTAR = -a.TUTAR;
    d.lines = {a, b};
    const SaveResult r = saveVoucher(c(), d, {}, settings, kNow);
    EXPECT_EQ(r.outcome, SaveOutcome::NoLines);
    EXPECT_EQ(saveMessage(r), "DİKKAT! Tahakkuk Hareketi Girmelisiniz");
    d.lines.clear();
    EXPECT_EQ(saveVoucher(c(), d, {}, settings, kNow).outcome, SaveOutcome::NoLines);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM THKTHS WHERE TUR='2'"), 0);
    EXPECT_EQ(audits(), 0);
}

TEST_F(VoucherSave, AChangeOfALineFrozenMeanwhileIsRefusedWithItsGuard)
{
    const VoucherKey k = addVoucher(c(), 1001, {{5001}, {5002}});
    before = ledgerRows(c());
    // "mark" is an SQL assignment put into the UPDATE as text, standing for what another desk did.
    // The expected message depends on both the mark and the action, hence one row for each
    // combination tried.
    struct Case {
        const char* what;
        const char* mark;
        LineAction action;
        const char* message;
    };
    const Case cases[] = {
        {"collected, changed", "THSFISNO=8", LineAction::Edit,
         "DİKKAT! Bu Kayıt için tahsilat yapılmıştır. Değişiklik Yapamazsınız."},
        {"in a plan, deleted", "TAKFISNO=3", LineAction::Delete,
         "DİKKAT! Bu Kayıt için Taksitlendirme yapılmıştır. Silemezsiniz"},
        {"under enforcement, changed", "ICRANO=2", LineAction::Edit,
         "DİKKAT! Bu Kayıt için İcra Takibi Yapılmıştır. Değişiklik Yapamazsınız."},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.what);
        VoucherDraft d = stored(k);
        if (cs.action == LineAction::Edit) d.lines[0].TUTAR = *Money::parse("55");
        else {
            // The line number has to be noted before removeFirst, which takes the line out of the
            // draft.
            d.deleted = {d.lines[0].HARNO};
            d.lines.removeFirst();
        }
        // A valid new line goes along with the refused change. Had the save written it before
        // meeting the frozen line, the comparison with the baseline would show it.
        d.lines.append(newLine("01", "7"));
        // Another desk marks the line after the screen read it.
        c().exec(QString("UPDATE THKTHS SET %1 WHERE HARNO=5001").arg(cs.mark));
        before = ledgerRows(c());
        const SaveResult r = saveVoucher(c(), d, {}, settings, kNow);
        EXPECT_EQ(r.outcome, SaveOutcome::LineFrozen);
        EXPECT_EQ(r.HARNO, 5001);
        EXPECT_EQ(saveMessage(r), QString::fromUtf8(cs.message));
        EXPECT_EQ(ledgerRows(c()), before);
        // Opens the line again for the next case. This write also changes the ledger after the
        // last baseline, which is why it is taken once more at the end.
        c().exec("UPDATE THKTHS SET THSFISNO=0, TAKFISNO=0, ICRANO=0 WHERE HARNO=5001");
    }
    EXPECT_EQ(audits(), 0);
    before = ledgerRows(c());
}

TEST_F(VoucherSave, AVoucherTransferredMeanwhileIsNotSavedAndAChangedOneIsReTotalled)
{
    const VoucherKey k = addVoucher(c(), 1001, {{5001, 100}, {5002, 50, 10}});
    before = ledgerRows(c());
    // Read before IRSNO is set, so the draft still takes the voucher for an open one and the save
    // has to look at the stored header itself.
    VoucherDraft d = stored(k);
    d.lines[0].TUTAR = *Money::parse("80.05");
    d.header.THSDUR = "A";
    d.header.ACIK = "DEĞİŞTİ";
    c().exec("UPDATE TAHAK SET IRSNO=12 WHERE THKFISNO=1001");
    before = ledgerRows(c());
    SaveResult r = saveVoucher(c(), d, {}, settings, kNow);
    EXPECT_EQ(r.outcome, SaveOutcome::Transferred);
    EXPECT_EQ(saveMessage(r), "DİKKAT! Muhasebe kaydı yapılmış Tahakkuk Kaydını. Değişiklik Yapamazsınız.");
    EXPECT_EQ(ledgerRows(c()), before);

    c().exec("UPDATE TAHAK SET IRSNO=0 WHERE THKFISNO=1001");
    before = ledgerRows(c());
    // The same draft goes through once the transfer mark is gone: 80.05 for the changed line plus
    // 50 and 10 of VAT for the other gives 140.05.
    r = saveVoucher(c(), d, readTaxpayerPanel(c(), 1, 101), settings, kNow);
    ASSERT_EQ(r.outcome, SaveOutcome::Saved);
    const auto header = loadVoucher(c(), k);
    EXPECT_EQ(header->TUTAR, *Money::parse("140.05"));
    EXPECT_EQ(header->THSDUR, "A");
    EXPECT_EQ(header->ACIK, "DEĞİŞTİ");
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM IZLEM WHERE TUR='D' AND BOLUM='TAHAKKUK'"), 1);
}

TEST_F(VoucherSave, TheTotalIsTheSumOfTheLinesTheUnitReadsNotOfTheScreen)
{
    const VoucherKey k = addVoucher(c(), 1001, {{5001, 100}});
    // This draft knows one line of 100. With its own new line of 1 and the other desk's 40 plus
    // 2.50 VAT, the stored total must be 143.50, where the draft alone would give 101.
    VoucherDraft d = stored(k);
    d.lines.append(newLine("01", "1"));
    // Another desk adds a line to the voucher after the screen read it.
    addLine(c(), k, {5009, 40, 2.5});
    before = ledgerRows(c());
    ASSERT_EQ(saveVoucher(c(), d, {}, settings, kNow).outcome, SaveOutcome::Saved);
    EXPECT_EQ(loadVoucher(c(), k)->TUTAR, *Money::parse("143.50"));
    EXPECT_EQ(linesTotal(loadLines(c(), k)), *Money::parse("143.50"));
}

TEST_F(VoucherSave, AFailingUnitCommitsNothingAndWritesNoAudit)
{
    VoucherDraft d = newDraft(1001);
    d.lines = {newLine("01", "10"), newLine("05", "20")};
    // The last argument is a hook called during the save; throwing a DbError from it makes the
    // unit fail, and its text ends up in the message.
    const SaveResult r = saveVoucher(c(), d, {}, settings, kNow, [] { throw db::DbError("disk full"); });
    EXPECT_EQ(r.outcome, SaveOutcome::Failed);
    EXPECT_EQ(saveMessage(r), "DİKKAT! Bilinmeyen bir hata oluştuğundan kayıt yapılamadı.\ndisk full");
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM THKTHS WHERE TUR='2'"), 0);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM TAHAK WHERE TUR='2'"), 0);
    EXPECT_EQ(audits(), 0);
    // A transaction left open would draw the next statements on this connection into the failed
    // unit.
    EXPECT_FALSE(c().inTransaction());
}

} // namespace
