// The ledger rules every writer shares: the state word of a line in each screen's variant, the
// state of a whole voucher in the lists, the six guards of a stored line with both messages and
// their SQL form, the period and due date of a voucher date, and the accounts list.

#include "accruals/ledger.h"
#include "accruals/line_state.h"
#include "accruals/voucher_entry.h"
#include "ledger_fixture.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace {

using namespace accruals;
using namespace ledger_fixture;

// Also the default due date of line(), so a line built without a date is due today and not yet
// overdue.
const QDateTime kNow(QDate(2024, 6, 10), QTime(9, 30));

LedgerLine line(qint64 THSFISNO = 0, qint64 TAKFISNO = 0, qint64 ICRANO = 0, QDate VTAR = QDate(2024, 6, 10))
{
    LedgerLine l;
    // A number other than 0 makes this a stored line; the guards let a line with HARNO 0 pass as
    // new.
    l.HARNO = 1;
    l.THSFISNO = THSFISNO;
    l.TAKFISNO = TAKFISNO;
    l.ICRANO = ICRANO;
    l.VTAR = VTAR;
    return l;
}

// Ledger ranks enforcement, instalment, paid, overdue. VoucherScreen ranks paid, overdue,
// instalment and does not show enforcement. Detail knows just paid and overdue, in short forms.
// DetailView ranks instalment, paid, overdue. A line with all the marks, 7, 3, 4 and due
// yesterday, therefore reads "İcra", "Ödendi", "Öd." and "Taksit".
TEST(LineState, EachVariantHasItsOwnPrecedence)
{
    const QDate yesterday(2024, 6, 9), today(2024, 6, 10);
    struct Case {
        const char* what;
        LedgerLine l;
        // The expected words, one for each StateVariant, in the order in which the loop below
        // checks them.
        const char* ledger;
        const char* voucher;
        const char* detail;
        const char* view;
    };
    const Case cases[] = {
        {"open, due today", line(0, 0, 0, today), "", "", "", ""},
        {"open, due yesterday", line(0, 0, 0, yesterday), "V.Geçmiş", "V.Geçmiş", "V.G", "V.Geçmiş"},
        {"no due date", line(0, 0, 0, QDate()), "", "", "", ""},
        {"paid, overdue", line(7, 0, 0, yesterday), "Ödendi", "Ödendi", "Öd.", "Ödendi"},
        {"instalment and paid", line(7, 3, 0, today), "Taksit", "Ödendi", "Öd.", "Taksit"},
        {"instalment, overdue", line(0, 3, 0, yesterday), "Taksit", "V.Geçmiş", "V.G", "Taksit"},
        {"instalment, not due", line(0, 3, 0, today), "Taksit", "Taksit", "", "Taksit"},
        {"enforcement wins", line(7, 3, 4, yesterday), "İcra", "Ödendi", "Öd.", "Taksit"},
        {"enforcement, open", line(0, 0, 4, today), "İcra", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(lineState(c.l, StateVariant::Ledger, kNow), QString::fromUtf8(c.ledger));
        EXPECT_EQ(lineState(c.l, StateVariant::VoucherScreen, kNow), QString::fromUtf8(c.voucher));
        EXPECT_EQ(lineState(c.l, StateVariant::Detail, kNow), QString::fromUtf8(c.detail));
        EXPECT_EQ(lineState(c.l, StateVariant::DetailView, kNow), QString::fromUtf8(c.view));
    }
    // Just after midnight a line due yesterday is already overdue; one due today is not.
    const QDateTime midnight(QDate(2024, 6, 10), QTime(0, 0, 1));
    EXPECT_EQ(lineState(line(0, 0, 0, yesterday), StateVariant::Ledger, midnight), "V.Geçmiş");
    EXPECT_EQ(lineState(line(0, 0, 0, today), StateVariant::Ledger, midnight), "");
}

TEST(LineState, AVoucherIsPaidOnlyWhenNoLineIsLeftUnpaid)
{
    const auto l = [](qint64 HARNO, qint64 THSFISNO, qint64 MAKNO) {
        // Due in December, well after kNow, so a state word in these cases can come from payment
        // alone and not from the due date.
        LedgerLine x = line(THSFISNO, 0, 0, QDate(2024, 12, 1));
        x.HARNO = HARNO;
        x.MAKNO = MAKNO;
        return x;
    };
    struct Case {
        const char* what;
        QList<LedgerLine> lines;
        const char* state;
    };
    // The result must depend on all lines and not on whichever comes first: the order of line
    // numbers and of MAKNO varies, and one unpaid line is enough to withhold "Ödendi". An empty
    // voucher has no unpaid line either, yet must not count as paid.
    const Case cases[] = {
        {"paid and unpaid lines, both at receipt 0", {l(1, 8, 0), l(2, 0, 0)}, ""},
        {"the unpaid line has the higher number", {l(1, 8, 0), l(5, 0, 0)}, ""},
        {"every line paid", {l(1, 8, 0), l(2, 9, 0)}, "Ödendi"},
        {"paid lines, the lowest receipt first", {l(1, 8, 40), l(2, 9, 30)}, "Ödendi"},
        {"no lines", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(voucherState(c.lines, kNow), QString::fromUtf8(c.state));
    }
    LedgerLine late = l(3, 0, 0);
    late.VTAR = QDate(2024, 1, 1);
    // A partly paid voucher still shows overdue when its unpaid line is past due.
    EXPECT_EQ(voucherState({l(1, 8, 0), late}, kNow), "V.Geçmiş");
}

TEST(LineGuards, TheFirstFailingGuardNamesTheReasonForEditAndDelete)
{
    struct Case {
        const char* what;
        LedgerLine l;
        qint64 IRSNO;
        LineGuard guard;
        const char* edit;
        const char* del;
    };
    // THSFISNO 5 and TAKFISNO 6 together: collection has to be named before the plan.
    LedgerLine collectedInPlan = line(5, 6);
    // Paired below with IRSNO 4, so that two guards apply and restructuring has to win over the
    // transfer.
    LedgerLine restructured = line();
    restructured.YFISNO = 3;
    LedgerLine declared = line();
    declared.ILGNO = 77;
    // The same declaration mark but HARNO 0. Even with IRSNO 4 no guard applies, because the line
    // is not stored yet.
    LedgerLine newOnDeclared = declared;
    newOnDeclared.HARNO = 0;
    LedgerLine planned = line(0, 6);
    LedgerLine enforced = line(0, 0, 9);
    const Case cases[] = {
        {"open", line(), 0, LineGuard::None, "", ""},
        {"collected and in a plan", collectedInPlan, 0, LineGuard::Collected,
         "DİKKAT! Bu Kayıt için tahsilat yapılmıştır. Değişiklik Yapamazsınız.",
         "DİKKAT! Bu Kayıt için tahsilat yapılmıştır. silemezsiniz"},
        {"restructured on a transferred voucher", restructured, 4, LineGuard::Restructured,
         "DİKKAT! Bu Kayıt için Yapılandırma Uygulanmıştır. Değişiklik Yapamazsınız.",
         "DİKKAT! Bu Kayıt için Yapılandırma Uygulanmıştır. Silemezsiniz."},
        {"open on a transferred voucher", line(), 4, LineGuard::Transferred,
         "DİKKAT! Muhasebe kaydı yapılmış Tahakkuk Kaydını. Değişiklik Yapamazsınız.",
         "DİKKAT! Muhasebe kaydı yapılmış Tahakkuk Kaydını Silemezsiniz."},
        {"in a plan", planned, 0, LineGuard::Instalment,
         "DİKKAT! Bu Kayıt için Taksitlendirme yapılmıştır. Değişiklik Yapamazsınız.",
         "DİKKAT! Bu Kayıt için Taksitlendirme yapılmıştır. Silemezsiniz"},
        {"under enforcement", enforced, 0, LineGuard::Enforcement,
         "DİKKAT! Bu Kayıt için İcra Takibi Yapılmıştır. Değişiklik Yapamazsınız.",
         "DİKKAT! Bu Kayıt için İcra Takibi Yapılmıştır. Silemezsiniz."},
        {"made by a declaration", declared, 0, LineGuard::Declaration,
         "DİKKAT! Bu Fiş Beyan İşlemiyle Oluşturulmuştur. Değişiklik Yapamazsınız.",
         "DİKKAT! Bu Fiş Beyan İşlemiyle Oluşturulmuştur Silemezsiniz"},
        {"a new line on a declaration voucher", newOnDeclared, 4, LineGuard::None, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(lineGuard(c.l, c.IRSNO), c.guard);
        // lineFrozen has to agree with lineGuard in every case, since ledgerProblems relies on it
        // alone.
        EXPECT_EQ(lineFrozen(c.l, c.IRSNO), c.guard != LineGuard::None);
        // The messages are compared letter by letter, including capitals and final stops, which
        // differ from guard to guard. An open line gives an empty text for both actions.
        EXPECT_EQ(lineGuardMessage(c.guard, LineAction::Edit), QString::fromUtf8(c.edit));
        EXPECT_EQ(lineGuardMessage(c.guard, LineAction::Delete), QString::fromUtf8(c.del));
    }
}

// googletest builds a new fixture object for each test, so every test here starts from a fresh
// database holding just the reference rows and may change them freely.
class LedgerDb : public ::testing::Test {
protected:
    void SetUp() override
    {
        conn = testing_support::openFreshDatabase();
        addReferenceRows(*conn);
    }
    // Usable once SetUp has run; until then conn is null.
    db::Connection& c() { return *conn; }
    std::unique_ptr<db::Connection> conn;
};

TEST_F(LedgerDb, TheSqlRuleMatchesExactlyTheLinesTheRuleLeavesOpen)
{
    addVoucher(c(), 1001,
               {{5001}, {5002, 10, 0, 9}, {5003, 10, 0, 0, 4}, {5004, 10, 0, 0, 0, 2}, {5005, 10, 0, 0, 0, 0, 6},
                {5006, 10, 0, 0, 0, 0, 0, 44}});
    addVoucher(c(), 1002, {{5010}}, 77);
    const auto matching = [&](bool declarationGuard) {
        QList<qint64> numbers;
        auto q = c().prepare("SELECT HARNO FROM THKTHS WHERE TUR='2' AND " + openLineCondition({}, declarationGuard) +
                             " ORDER BY HARNO");
        q.exec();
        while (q.next()) numbers << q.value(0).toLongLong();
        return numbers;
    };
    EXPECT_EQ(matching(true), QList<qint64>({5001}));
    // Without the declaration guard 5006 opens up, while the other marks and the transferred
    // voucher still hold.
    EXPECT_EQ(matching(false), QList<qint64>({5001, 5006}));
    // Read back, every line gets the same verdict from the C++ rule.
    for (qint64 number : {1001, 1002}) {
        const VoucherKey k{101, 1, number};
        const auto header = loadVoucher(c(), k);
        // The header is dereferenced in the loop below, so a missing one has to stop the test
        // here.
        ASSERT_TRUE(header);
        for (const LedgerLine& l : loadLines(c(), k))
            EXPECT_EQ(lineFrozen(l, header->IRSNO), !matching(true).contains(l.HARNO)) << l.HARNO;
    }
    // An alias works the same way.
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM THKTHS TH WHERE TH.TUR='2' AND " + openLineCondition("TH")), 1);
}

// The month of the voucher date picks the latest period already begun, or 0 when there is none.
// The period's due date is taken just when a period was found, the date lies in the working year
// and DONEM has a due date; otherwise the voucher date stands in. So 2 October 2023 still gets
// period 2, but is due on 2 October 2023.
TEST_F(LedgerDb, ThePeriodAndDueDateOfAVoucherDate)
{
    struct Case {
        QDate date;
        int DON;
        const char* DONYIL;
        QDate VTAR;
    };
    const Case cases[] = {
        {QDate(2024, 4, 10), 1, "2024", QDate(2024, 5, 31)},   // the first period has begun
        {QDate(2024, 10, 2), 2, "2024", QDate(2024, 11, 30)},  // the second
        {QDate(2024, 3, 1), 1, "2024", QDate(2024, 5, 31)},    // its first month
        {QDate(2024, 2, 20), 0, "2024", QDate(2024, 2, 20)},   // before the first period's month
        {QDate(2023, 10, 2), 2, "2023", QDate(2023, 10, 2)},   // another year: the voucher date
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.date.toString(Qt::ISODate).toStdString());
        const VoucherPeriod p = voucherPeriod(c(), k.date, kWorkingYear);
        EXPECT_EQ(p.DON, k.DON);
        EXPECT_EQ(p.DONYIL, k.DONYIL);
        EXPECT_EQ(p.VTAR, k.VTAR);
    }
    // A period without a due date leaves the voucher date.
    c().exec("UPDATE DONEM SET VTAR=NULL WHERE DON=2");
    // With its due date in place this same date gave 30 November 2024.
    EXPECT_EQ(voucherPeriod(c(), QDate(2024, 10, 2), kWorkingYear).VTAR, QDate(2024, 10, 2));
    // The description starts with year and period, here DONYIL 2024 and DON 1, followed by the
    // given text.
    EXPECT_EQ(newVoucherDescription(voucherPeriod(c(), QDate(2024, 4, 10), kWorkingYear), "EL TAHAKKUKU"),
              "2024/1 EL TAHAKKUKU");
}

TEST_F(LedgerDb, ACodeUnderBothTypesIsListedOnceAndTheTaxpayerPanelIsBuiltWhole)
{
    const QList<AccountChoice> accounts = voucherAccounts(c());
    QStringList codes;
    for (const AccountChoice& a : accounts) codes << a.YHKOD + "=" + a.YHADI;
    // The order follows the names (BİNA, HARÇ, İLAN), not the codes. The type "0" name of 05 and
    // the water account are absent.
    EXPECT_EQ(codes, QStringList({"01=BİNA VERGİSİ", "09=HARÇ", "05=İLAN BEDELİ"}));

    // Taxpayer first, then person, the reverse of VoucherKey.
    const TaxpayerPanel p = readTaxpayerPanel(c(), 1, 101);
    EXPECT_TRUE(p.found);
    EXPECT_EQ(p.TCKNO, "11111111110");
    EXPECT_EQ(p.name, "AHMET YILMAZ");
    EXPECT_EQ(p.BABA, "ALİ");
    EXPECT_EQ(p.MESLEK, "MEMUR");
    EXPECT_EQ(p.sex, "Erkek");
    EXPECT_EQ(p.status, "Emekli");
    EXPECT_EQ(p.address, "CUMHURİYET ATATÜRK CD Kapı No:5 Daire No:3");
    // An organisation, an unknown status letter and no address: nothing of the first remains.
    const TaxpayerPanel q = readTaxpayerPanel(c(), 2, 102);
    // KURUM is taken although the row also holds a personal name.
    EXPECT_EQ(q.name, "ÇINAR LTD");
    EXPECT_EQ(q.status, "");
    EXPECT_EQ(q.sex, "");
    EXPECT_EQ(q.address, "");
    EXPECT_FALSE(readTaxpayerPanel(c(), 99, 999).found);
    // The parts are quarter, street, building, door and flat. An empty quarter still leaves its
    // blank in front, while an empty door number drops its label along with it.
    EXPECT_EQ(homeAddressText("", "ATATÜRK CD", "GÜL APT", "", "4"), " ATATÜRK CD GÜL APT Daire No:4");
}

} // namespace
