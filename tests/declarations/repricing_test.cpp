#include "declaration_row_fixture.h"
#include "declarations/declaration_repricing.h"

#include <gtest/gtest.h>

using namespace declarations;
using row_fixture::addLine;
using row_fixture::addVoucher;
using row_fixture::declarationRow;
using row_fixture::kNow;
using row_fixture::ledgerSnapshot;
using row_fixture::lineAmount;
using row_fixture::linesSum;
using row_fixture::m;
using row_fixture::RowTown;
using row_fixture::voucherTotal;

namespace {

// A building row 11 of save 500 on voucher 3001 with two tax lines and two own contribution
// lines (50 + 5 a half), tax now typed as `tax`.
DeclarationRow perRowVoucher(RowTown& t, const char* tax, int year = 2024)
{
    DeclarationRow row = declarationRow("1", 11, 3001, year, tax);
    insertDeclaration(*t.c, row);
    addVoucher(*t.c, 3001, "110");
    addLine(*t.c, 3001, 1, "01", 1, "50", 11);
    addLine(*t.c, 3001, 2, "01", 2, "50", 11);
    addLine(*t.c, 3001, 3, "04", 1, "5", 11);
    addLine(*t.c, 3001, 4, "04", 2, "5", 11);
    return row;
}

} // namespace

// Every frozen kind of line (and a voucher transferred to accounting) refuses the re-pricing:
// nothing changes, no audit record is written, the message names the reason.
TEST(Repricing, FrozenVoucherIsNeverRepriced)
{
    struct Case {
        const char* what;
        const char* sql;
        RepricingFrozen reason;
        const char* messagePart;
    };
    const Case cases[] = {
        {"collected tax line", "UPDATE THKTHS SET THSFISNO=77 WHERE HARNO=2", RepricingFrozen::Collected, "Tahsilat"},
        {"collected contribution line", "UPDATE THKTHS SET THSFISNO=77 WHERE HARNO=4", RepricingFrozen::Collected,
         "Tahsilat"},
        {"restructured", "UPDATE THKTHS SET YFISNO=5 WHERE HARNO=1", RepricingFrozen::Restructured, "Yapılandırma"},
        {"instalment plan", "UPDATE THKTHS SET TAKFISNO=9 WHERE HARNO=3", RepricingFrozen::Instalment, "Taksitlendirme"},
        {"enforcement", "UPDATE THKTHS SET ICRANO=4 WHERE HARNO=1", RepricingFrozen::Enforcement, "İcra"},
        {"transferred to accounting", "UPDATE TAHAK SET IRSNO=12 WHERE TUR='2' AND THKFISNO=3001",
         RepricingFrozen::Transferred, "Muhasebe"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        RowTown t;
        DeclarationRow row = perRowVoucher(t, "80");
        t.c->exec(QString::fromUtf8(k.sql));
        const QStringList before = ledgerSnapshot(*t.c);
        const int audits = t.auditCount();

        const RepricingResult r = THKGUNCELLE(*t.c, t.settings, row, kNow);

        EXPECT_EQ(r.outcome, RepricingOutcome::Refused);
        EXPECT_EQ(r.frozen, k.reason);
        EXPECT_TRUE(r.message.startsWith("DİKKAT! Tahakkuk fiş")) << r.message.toStdString();
        EXPECT_TRUE(r.message.contains(QString::fromUtf8(k.messagePart))) << r.message.toStdString();
        EXPECT_EQ(ledgerSnapshot(*t.c), before);
        EXPECT_EQ(t.auditCount(), audits);
    }
    EXPECT_EQ(repricingFrozenMessage(RepricingFrozen::Collected),
              "DİKKAT! Tahakkuk fişi için Tahsilat yapıldığından Fiş güncellemesi Yapılamadı.");
}

// 101.01 over two instalments: the parts add up to the tax, the own contribution (10 % =
// 10.10) is spread in cents, and the voucher total is the sum of all its lines.
TEST(Repricing, PerRowLinesAddUpAndTotalIsSumOfLines)
{
    RowTown t;
    DeclarationRow row = perRowVoucher(t, "101.01");
    // A line of another row of the same voucher stays as it is and counts in the total.
    addLine(*t.c, 3001, 5, "02", 1, "7.25", 12);
    const QStringList otherTypes = save_fixture::otherTypeRows(*t.c);

    const RepricingResult r = THKGUNCELLE(*t.c, t.settings, row, kNow);

    ASSERT_EQ(r.outcome, RepricingOutcome::Repriced) << r.error.toStdString();
    EXPECT_EQ(lineAmount(*t.c, 1), m("50.50"));
    EXPECT_EQ(lineAmount(*t.c, 2), m("50.51"));
    EXPECT_EQ(lineAmount(*t.c, 1) + lineAmount(*t.c, 2), m("101.01"));
    EXPECT_EQ(lineAmount(*t.c, 3), m("5.05"));
    EXPECT_EQ(lineAmount(*t.c, 4), m("5.05"));
    EXPECT_EQ(lineAmount(*t.c, 5), m("7.25"));
    EXPECT_EQ(voucherTotal(*t.c, 3001), linesSum(*t.c, 3001));
    EXPECT_EQ(voucherTotal(*t.c, 3001), m("118.36"));
    EXPECT_EQ(r.voucherTotal, m("118.36"));
    EXPECT_EQ(save_fixture::otherTypeRows(*t.c), otherTypes);
    EXPECT_EQ(t.auditTexts(kRepricingAuditSection),
              QStringList{"Tür:Bina Zrp.No:7011 Mük.No:1 Thk.Fiş No:3001 Tahakkuk Fişi Beyan Değişikliği Yapılarak "
                          "Güncellendi.|D|1|0"});
}

// Contribution: an odd cent goes to the last line; a row of 2005 or before, a row without
// contribution lines of its own or of its save, leave every contribution line as it was and
// add none.
TEST(Repricing, ContributionLines)
{
    {
        SCOPED_TRACE("odd cent");
        RowTown t;
        DeclarationRow row = perRowVoucher(t, "100.30");   // C = 10.03
        ASSERT_EQ(THKGUNCELLE(*t.c, t.settings, row, kNow).outcome, RepricingOutcome::Repriced);
        // 5.015 to the even cent, the remainder on the last line.
        EXPECT_EQ(lineAmount(*t.c, 3), m("5.02"));
        EXPECT_EQ(lineAmount(*t.c, 4), m("5.01"));
        EXPECT_EQ(voucherTotal(*t.c, 3001), m("110.33"));
    }
    {
        SCOPED_TRACE("year 2005");
        RowTown t;
        DeclarationRow row = perRowVoucher(t, "80", 2005);
        ASSERT_EQ(THKGUNCELLE(*t.c, t.settings, row, kNow).outcome, RepricingOutcome::Repriced);
        EXPECT_EQ(lineAmount(*t.c, 1), m("40"));
        EXPECT_EQ(lineAmount(*t.c, 3), m("5"));
        EXPECT_EQ(lineAmount(*t.c, 4), m("5"));
        EXPECT_EQ(voucherTotal(*t.c, 3001), m("90"));
    }
    {
        SCOPED_TRACE("row without contribution lines on a voucher with rows' own lines");
        // The voucher was saved with the contribution box (another row's own lines are on it):
        // the row had none only because its tax was the minimum, and now gets the pair a fresh
        // save writes, its own (ILGNO its number, no VAT), due with its tax.
        RowTown t;
        t.c->exec("ALTER SEQUENCE GEN_HARNO RESTART WITH 100");
        DeclarationRow row = declarationRow("2", 21, 3002, 2024, "30");
        insertDeclaration(*t.c, row);
        addVoucher(*t.c, 3002, "0");
        addLine(*t.c, 3002, 1, "02", 1, "10", 21);
        // Another row's own contribution lines on the same voucher.
        addLine(*t.c, 3002, 2, "04", 1, "3", 22);
        addLine(*t.c, 3002, 3, "04", 2, "3", 22);
        const RepricingResult r = THKGUNCELLE(*t.c, t.settings, row, kNow);
        ASSERT_EQ(r.outcome, RepricingOutcome::Repriced) << r.error.toStdString();
        EXPECT_EQ(lineAmount(*t.c, 1), m("30"));
        EXPECT_EQ(lineAmount(*t.c, 2), m("3"));
        EXPECT_EQ(lineAmount(*t.c, 3), m("3"));
        // 10 % of a tax typed by hand (30, where the rate gives 20 on the base).
        EXPECT_EQ(lineAmount(*t.c, 101), m("3"));
        EXPECT_EQ(t.count("SELECT COUNT(*) FROM THKTHS WHERE TUR='2' AND THKFISNO=3002 AND YHKOD='04' AND ILGNO=21"
                          " AND YIL='2024' AND DONEM=1 AND KDV=0"),
                  1);
        EXPECT_EQ(t.count("SELECT COUNT(*) FROM THKTHS WHERE TUR='2' AND THKFISNO=3002"), 4);
        EXPECT_EQ(voucherTotal(*t.c, 3002), m("39"));
        EXPECT_EQ(Money::fromVariant(t.c->scalar("SELECT KVTUT FROM BEYAN WHERE BHARNO=21")), m("3"));
    }
    {
        SCOPED_TRACE("consolidated lines of the save");
        RowTown t;
        DeclarationRow row = declarationRow("1", 31, 3003, 2024, "60", 800);
        insertDeclaration(*t.c, row);
        // Another row of the save, field land with its own contribution of 1.50.
        DeclarationRow other = declarationRow("3", 32, 3003, 2024, "15.01", 800);
        other.KVTUT = m("1.50");
        insertDeclaration(*t.c, other);
        addVoucher(*t.c, 3003, "0");
        addLine(*t.c, 3003, 1, "01", 1, "20", 31);
        addLine(*t.c, 3003, 2, "01", 2, "20", 31);
        addLine(*t.c, 3003, 3, "03", 1, "15.01", 32);
        addLine(*t.c, 3003, 4, "04", 1, "2", 800);
        addLine(*t.c, 3003, 5, "04", 2, "2", 800);
        ASSERT_EQ(THKGUNCELLE(*t.c, t.settings, row, kNow).outcome, RepricingOutcome::Repriced);
        // The year's consolidated lines carry the sum of its declarations' contributions, as the
        // voucher writer charges them: 10 % of 60 = 6.00 and the other row's 1.50, two halves of
        // 3.75; the row keeps the contribution its voucher now charges for it.
        EXPECT_EQ(lineAmount(*t.c, 4), m("3.75"));
        EXPECT_EQ(lineAmount(*t.c, 5), m("3.75"));
        EXPECT_EQ(voucherTotal(*t.c, 3003), m("82.51"));
        EXPECT_EQ(Money::fromVariant(t.c->scalar("SELECT KVTUT FROM BEYAN WHERE BHARNO=31")), m("6"));
    }
    {
        SCOPED_TRACE("a voucher whose tax year's pair carries every year");
        // Written before each year got a pair of its own: the 2023 row's contribution is carried
        // by the 2024 pair too, so that pair keeps carrying both.
        RowTown t;
        DeclarationRow row = declarationRow("1", 51, 3005, 2024, "60", 800);
        row.KVTUT = m("5");
        insertDeclaration(*t.c, row);
        DeclarationRow earlier = declarationRow("1", 52, 3005, 2023, "40", 800);
        earlier.KVTUT = m("4");
        insertDeclaration(*t.c, earlier);
        addVoucher(*t.c, 3005, "0");
        addLine(*t.c, 3005, 1, "01", 1, "25", 51);
        addLine(*t.c, 3005, 2, "01", 2, "25", 51);
        addLine(*t.c, 3005, 3, "01", 1, "40", 52);
        addLine(*t.c, 3005, 4, "04", 1, "4.50", 800);
        addLine(*t.c, 3005, 5, "04", 2, "4.50", 800);
        ASSERT_EQ(THKGUNCELLE(*t.c, t.settings, row, kNow).outcome, RepricingOutcome::Repriced);
        // 6.00 of the corrected row and the 4.00 of 2023.
        EXPECT_EQ(lineAmount(*t.c, 4), m("5"));
        EXPECT_EQ(lineAmount(*t.c, 5), m("5"));
        EXPECT_EQ(voucherTotal(*t.c, 3005), linesSum(*t.c, 3005));
    }
}

// Rows saved with one collective voucher share tax lines linked to the save: they carry the sum
// of the save's rows of the kind.
TEST(Repricing, CollectiveVoucherCarriesTheSumOfTheSave)
{
    RowTown t;
    DeclarationRow a = declarationRow("3", 41, 3004, 2024, "12.50", 900, "T");
    DeclarationRow b = declarationRow("3", 42, 3004, 2024, "7.51", 900, "T");
    insertDeclaration(*t.c, a);
    insertDeclaration(*t.c, b);
    addVoucher(*t.c, 3004, "0");
    addLine(*t.c, 3004, 1, "03", 1, "5", 900);
    addLine(*t.c, 3004, 2, "03", 2, "5", 900);
    ASSERT_EQ(THKGUNCELLE(*t.c, t.settings, a, kNow).outcome, RepricingOutcome::Repriced);
    EXPECT_EQ(lineAmount(*t.c, 1) + lineAmount(*t.c, 2), m("20.01"));
    EXPECT_EQ(voucherTotal(*t.c, 3004), m("20.01"));
}

// A row accrued at tax 0 has no tax line on its voucher (a year before the acquisition, an area of
// 0 or a relief down to 0, an exemption). Corrected, it gets the tax lines it now needs, as the
// voucher writer would have written them: one an instalment the voucher's tax falls in, due with
// it, linked as the row's tax lines are (its own number, or the save's on a collective voucher),
// with its contribution where the voucher carries each row's own; the total is the lines' sum.
// It used to fail with the kind's error message and an English log line. A row that names no
// voucher is refused, saying why, with nothing written.
TEST(Repricing, ARowAccruedAtTaxZeroGetsTheTaxLinesItNowNeeds)
{
    struct NewLine {
        const char* YHKOD;
        int DONEM;
        const char* TUTAR;
        qint64 ILGNO;
        QDate VTAR;
    };
    struct Case {
        const char* what;
        const char* EMTUR;
        const char* TTUR;
        int instalments;          // of the voucher's other row
        bool ownContribution;     // the voucher carries each row's own contribution ("S")
        const char* total;
        QList<NewLine> lines;
    };
    const QDate first(2024, 5, 31), second(2024, 11, 30);
    const Case cases[] = {
        {"a building", "1", "A", 2, false, "140", {{"01", 1, "20", 51, first}, {"01", 2, "20", 51, second}}},
        {"a plot", "2", "A", 2, false, "140", {{"02", 1, "20", 51, first}, {"02", 2, "20", 51, second}}},
        {"field land", "3", "A", 2, false, "140", {{"03", 1, "20", 51, first}, {"03", 2, "20", 51, second}}},
        {"one instalment", "2", "A", 1, false, "140", {{"02", 1, "40", 51, first}}},
        {"a collective voucher: the save's lines", "3", "T", 2, false, "140",
         {{"03", 1, "20", 500, first}, {"03", 2, "20", 500, second}}},
        // A tax typed over the rate's carries its percent: 10 % of 40.
        {"with its own contribution", "2", "A", 2, true, "154",
         {{"02", 1, "20", 51, first}, {"04", 1, "2", 51, first}, {"02", 2, "20", 51, second}, {"04", 2, "2", 51, second}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        RowTown t;
        // The voucher's other row, a building, with its tax (and its own contribution).
        addVoucher(*t.c, 3001, k.ownContribution ? "110" : "100");
        addLine(*t.c, 3001, 1, "01", 1, k.instalments == 2 ? "50" : "100", 10);
        if (k.instalments == 2) addLine(*t.c, 3001, 2, "01", 2, "50", 10);
        if (k.ownContribution) {
            addLine(*t.c, 3001, 3, "04", 1, "5", 10);
            addLine(*t.c, 3001, 4, "04", 2, "5", 10);
        }
        DeclarationRow row = declarationRow(k.EMTUR, 51, 3001, 2024, "40", 500, k.TTUR);
        insertDeclaration(*t.c, row);
        if (k.ownContribution) t.c->exec("UPDATE BEYAN SET KVSEKIL='S'");
        t.c->exec("ALTER SEQUENCE GEN_HARNO RESTART WITH 100");   // past the lines written here

        const RepricingResult r = THKGUNCELLE(*t.c, t.settings, row, kNow);

        ASSERT_EQ(r.outcome, RepricingOutcome::Repriced) << r.error.toStdString();
        auto q = t.c->prepare("SELECT YHKOD, DONEM, TUTAR, KDV, ILGNO, VTAR, YIL, THSFISNO FROM THKTHS WHERE TUR='2'"
                              " AND THKFISNO=3001 AND HARNO>=100 ORDER BY DONEM, YHKOD");
        q.exec();
        int n = 0;
        while (q.next()) {
            ASSERT_LT(n, k.lines.size());
            const NewLine& e = k.lines[n++];
            EXPECT_EQ(q.value(0).toString(), QString::fromLatin1(e.YHKOD)) << n;
            EXPECT_EQ(q.value(1).toInt(), e.DONEM) << n;
            EXPECT_EQ(Money::fromVariant(q.value(2)), m(e.TUTAR)) << n;
            EXPECT_EQ(Money::fromVariant(q.value(3)), Money()) << n;
            EXPECT_EQ(q.value(4).toLongLong(), e.ILGNO) << n;
            EXPECT_EQ(q.value(5).toDate(), e.VTAR) << n;
            EXPECT_EQ(q.value(6).toString().trimmed(), "2024") << n;
            EXPECT_EQ(q.value(7).toLongLong(), 0) << n;
        }
        EXPECT_EQ(n, k.lines.size());
        EXPECT_EQ(voucherTotal(*t.c, 3001), m(k.total));
        EXPECT_EQ(r.voucherTotal, m(k.total));
        EXPECT_EQ(linesSum(*t.c, 3001), m(k.total));
        EXPECT_EQ(t.auditTexts(kRepricingAuditSection).size(), 1);
    }
    {
        SCOPED_TRACE("no voucher");
        RowTown t;
        DeclarationRow row = declarationRow("3", 51, 0, 2024, "40");
        insertDeclaration(*t.c, row);
        const QStringList before = ledgerSnapshot(*t.c);
        const RepricingResult r = THKGUNCELLE(*t.c, t.settings, row, kNow);
        EXPECT_EQ(r.outcome, RepricingOutcome::Refused);
        EXPECT_EQ(r.frozen, RepricingFrozen::NoVoucher);
        EXPECT_EQ(r.message, kNoVoucherToRepriceMessage);
        EXPECT_EQ(ledgerSnapshot(*t.c), before);
        EXPECT_EQ(t.auditCount(), 0);
    }
}

// A failure of the database itself (here another desk holds the voucher's line past the lock's
// wait): everything rolled back, the failure audit record, the kind's message; the editor's save
// adds why under it (declaration_row_edit_test.cpp).
TEST(Repricing, ADatabaseFailureRollsBackWithTheFailureAudit)
{
    RowTown t;
    DeclarationRow row = perRowVoucher(t, "80");
    const QStringList before = ledgerSnapshot(*t.c);
    const RepricingResult r =
        row_fixture::whileAnotherDeskHoldsLine(*t.c, 2, [&] { return THKGUNCELLE(*t.c, t.settings, row, kNow); });
    EXPECT_EQ(r.outcome, RepricingOutcome::Failed);
    EXPECT_EQ(r.message, repricingErrorMessage(PropertyKind::Building));
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_EQ(ledgerSnapshot(*t.c), before);
    const QStringList audits = t.auditTexts(kRepricingAuditSection);
    ASSERT_EQ(audits.size(), 1);
    EXPECT_TRUE(audits[0].contains("Beyan Değişikliğinde hata oluştuğundan güncelleme yapılamadı.|D|1|0"))
        << audits[0].toStdString();
}


// DONEMKONT: the periods' day and month in the row's year; a missing definition falls back to
// the declaration date (or today) with the warning.
TEST(Repricing, DueDatesOfThePeriods)
{
    RowTown t;
    DeclarationRow row = declarationRow("1", 61, 3001, 2023, "1");
    RepricingDueDates d = DONEMKONT(*t.c, row, kNow);
    EXPECT_FALSE(d.faulty);
    EXPECT_EQ(d.first, QDate(2023, 5, 31));
    EXPECT_EQ(d.second, QDate(2023, 11, 30));

    t.c->exec("DELETE FROM DONEM WHERE TUR='2' AND DON=2");
    d = DONEMKONT(*t.c, row, kNow);
    EXPECT_TRUE(d.faulty);
    EXPECT_EQ(d.first, QDate(2024, 3, 1));
    EXPECT_EQ(d.second, QDate(2024, 3, 1));
    row.BEYTAR = QDate();
    d = DONEMKONT(*t.c, row, kNow);
    EXPECT_EQ(d.first, kNow.date());
}

// On an account that bears VAT each tax line carries the VAT of its own part, the consolidated
// contribution is the declarations' (on the tax, as the voucher writer charges it) with the VAT
// of each part, and the voucher total holds both.
TEST(Repricing, VatOfTheParts)
{
    RowTown t;
    t.c->exec("UPDATE HESKOD SET KDV='E' WHERE TUR='2' AND YHKOD IN ('01','04')");
    DeclarationRow row = declarationRow("1", 11, 3001, 2024, "101.01", 800);
    insertDeclaration(*t.c, row);
    addVoucher(*t.c, 3001, "0");
    addLine(*t.c, 3001, 1, "01", 1, "50", 11, "10");
    addLine(*t.c, 3001, 2, "01", 2, "50", 11, "10");
    addLine(*t.c, 3001, 3, "04", 1, "6", 800, "1.2");
    addLine(*t.c, 3001, 4, "04", 2, "6", 800, "1.2");
    ASSERT_EQ(THKGUNCELLE(*t.c, t.settings, row, kNow).outcome, RepricingOutcome::Repriced);
    auto vat = [&](qint64 HARNO) {
        return Money::fromVariant(t.c->scalar("SELECT KDV FROM THKTHS WHERE HARNO=:H", {{"H", HARNO}}));
    };
    EXPECT_EQ(vat(1), m("10.10"));   // 20 % of 50.50
    EXPECT_EQ(vat(2), m("10.10"));   // 20 % of 50.51, to the cent
    // 10 % of 101.01 = 10.10, halves of 5.05 with 1.01 VAT each.
    EXPECT_EQ(lineAmount(*t.c, 3), m("5.05"));
    EXPECT_EQ(lineAmount(*t.c, 4), m("5.05"));
    EXPECT_EQ(vat(3), m("1.01"));
    EXPECT_EQ(vat(4), m("1.01"));
    EXPECT_EQ(voucherTotal(*t.c, 3001), linesSum(*t.c, 3001));
    EXPECT_EQ(voucherTotal(*t.c, 3001), m("133.33"));   // 101.01 + 20.20 + 10.10 + 2.02
}

// Whose a voucher's contribution lines are: the shape its save stored, or for a voucher saved
// before the shape was stored, what its lines say plainly; lines linked only to a number both the
// save and one of several declarations bear, in that declaration's year, could be either.
TEST(Repricing, WhoseContributionLinesAreIsTheSavesShape)
{
    const QList<ContributionRow> twoRows = {{2022, 1, m("130.80"), m("13.08")}, {2022, 2, m("0.50"), m("0")}};
    const QList<ContributionRow> oneRow = {{2022, 1, m("130.80"), m("13.08")}};
    const QList<ContributionRow> otherNumbers = {{2022, 7, m("130.80"), m("13.08")}, {2023, 8, m("140"), m("14")}};
    const QList<ContributionKey> linkedTo1In2022 = {{2022, 1}, {2022, 1}};
    const struct {
        const char* what;
        const char* code;
        QList<ContributionRow> rows;
        QList<ContributionKey> lines;
        ContributionShape shape;
    } cases[] = {
        {"stored: each row's own", "S", twoRows, linkedTo1In2022, ContributionShape::Own},
        {"stored: consolidated", "T", twoRows, linkedTo1In2022, ContributionShape::Consolidated},
        {"stored: saved without the box", "Y", twoRows, {}, ContributionShape::None},
        {"older: no contribution lines", "", twoRows, {}, ContributionShape::None},
        {"older: a line of a row numbered otherwise", "", otherNumbers, {{2022, 7}}, ContributionShape::Own},
        {"older: lines of the save's number, no row of it", "", otherNumbers, {{2022, 1}, {2023, 1}},
         ContributionShape::Consolidated},
        {"older: the save's number in another year than its row's", "", twoRows, {{2022, 1}, {2023, 1}},
         ContributionShape::Consolidated},
        {"older: one row numbered as its save", "", oneRow, linkedTo1In2022, ContributionShape::Own},
        {"older: the save's number, the row of it and another in its year", "", twoRows, linkedTo1In2022,
         ContributionShape::Unknown},
        // A voucher accrued again "Toplu", or after its run's declarations were taken by a
        // re-accrual that left their run's shape on them: the lines say otherwise.
        {"stored: the whole voucher's", "F", twoRows, {{2022, 0}, {2022, 0}}, ContributionShape::WholeVoucher},
        {"stored own, a line linked to no declaration", "S", twoRows, {{2022, 0}}, ContributionShape::WholeVoucher},
        {"stored consolidated, the rows' own lines", "T", otherNumbers, {{2022, 7}, {2023, 8}}, ContributionShape::Own},
        {"stored own, the save's pair and no row of its number", "S", otherNumbers, {{2022, 1}, {2023, 1}},
         ContributionShape::Consolidated},
        {"stored own, no line where a row owes one", "S", twoRows, {}, ContributionShape::None},
        {"stored consolidated, no line where a row owes one", "T", otherNumbers, {}, ContributionShape::None},
        {"stored none, a row's own lines", "Y", otherNumbers, {{2022, 7}}, ContributionShape::Own},
        {"stored own, no line and no row owes one (the 0.50 minimum)", "S",
         {{2022, 1, m("0.50"), m("0")}, {2022, 2, m("0.50"), m("0")}}, {}, ContributionShape::Own},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(contributionShape(QString::fromLatin1(c.code), c.rows, 1, c.lines), c.shape);
    }
}

// A building (number 1, as its save's number on a new database) with its own contribution lines
// and a plot at the 0.50 minimum without any, the plot's tax corrected to 2.40. Saved with each
// row's own lines, the plot gets its own pair and the building keeps its 13.08; saved
// consolidated, the year's pair carries both; saved before the shape was stored, the lines could
// be either and the re-pricing refuses, saying why, with nothing changed.
TEST(Repricing, AMinimumRowNextToARowNumberedAsItsSave)
{
    const struct {
        const char* what;
        const char* KVSEKIL;
        RepricingOutcome outcome;
        const char* buildingLines;   // what the lines linked to 1 carry after
        int plotLines;               // own lines of the plot after
    } cases[] = {
        {"each row's own lines", "S", RepricingOutcome::Repriced, "13.08", 2},
        {"consolidated", "T", RepricingOutcome::Repriced, "13.32", 0},
        {"saved before the shape was stored", nullptr, RepricingOutcome::Refused, "13.08", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RowTown t;
        t.c->exec("ALTER SEQUENCE GEN_HARNO RESTART WITH 100");
        // The fixture's lines are of 2024.
        DeclarationRow building = declarationRow("1", 1, 3010, 2024, "130.80", 1);
        building.KVTUT = m("13.08");
        building.KVMAT = m("130.80");
        insertDeclaration(*t.c, building);
        DeclarationRow plot = declarationRow("2", 2, 3010, 2024, "0.50", 1);
        plot.VERMAT = m("40");
        plot.ORAN = m("6");
        insertDeclaration(*t.c, plot);
        if (c.KVSEKIL)
            t.c->exec("UPDATE BEYAN SET KVSEKIL=:K WHERE BFISNO=1", {{"K", QString::fromLatin1(c.KVSEKIL)}});
        addVoucher(*t.c, 3010, "158.16");
        addLine(*t.c, 3010, 1, "01", 1, "65.40", 1);
        addLine(*t.c, 3010, 2, "01", 2, "65.40", 1);
        addLine(*t.c, 3010, 3, "02", 1, "0.25", 2);
        addLine(*t.c, 3010, 4, "02", 2, "0.25", 2);
        addLine(*t.c, 3010, 5, "04", 1, "6.54", 1);
        addLine(*t.c, 3010, 6, "04", 2, "6.54", 1);
        plot.ORAN = m("60");
        plot.THKTUT = m("2.40");
        t.c->exec("UPDATE BEYAN SET ORAN=60, THKTUT=2.40 WHERE BHARNO=2");
        const QStringList before = ledgerSnapshot(*t.c);
        const RepricingResult r = THKGUNCELLE(*t.c, t.settings, plot, kNow);
        ASSERT_EQ(r.outcome, c.outcome) << r.error.toStdString();
        if (c.outcome == RepricingOutcome::Refused) {
            EXPECT_EQ(r.frozen, RepricingFrozen::UnclearContribution);
            EXPECT_EQ(r.message, repricingFrozenMessage(RepricingFrozen::UnclearContribution));
            EXPECT_EQ(ledgerSnapshot(*t.c), before);
            EXPECT_EQ(contributionDifferences(*t.c, t.settings, 1, 3010).size(), 1);
            continue;
        }
        EXPECT_EQ(lineAmount(*t.c, 5) + lineAmount(*t.c, 6), m(c.buildingLines));
        EXPECT_EQ(t.count("SELECT COUNT(*) FROM THKTHS WHERE TUR='2' AND THKFISNO=3010 AND YHKOD='04' AND ILGNO=2"),
                  c.plotLines);
        // The plot's contribution: 10 % of 2.40, the base its tax.
        EXPECT_EQ(Money::fromVariant(t.c->scalar("SELECT KVTUT FROM BEYAN WHERE BHARNO=2")), m("0.24"));
        EXPECT_EQ(Money::fromVariant(t.c->scalar("SELECT KVMAT FROM BEYAN WHERE BHARNO=2")), m("2.40"));
        EXPECT_EQ(voucherTotal(*t.c, 3010), linesSum(*t.c, 3010));
        EXPECT_EQ(contributionDifferences(*t.c, t.settings, 1, 3010), QStringList());
    }
}
