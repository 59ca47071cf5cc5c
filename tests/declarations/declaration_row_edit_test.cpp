/*
 * Tests how an edited declaration row is saved, and when the save also re-prices the voucher the
 * row belongs to. Most tests take one path: a fresh in-test town gets a row with its voucher and
 * two lines, loadRowForEdit reads the row, the test changes a copy or the row itself, and
 * saveDeclarationRowEdit gets it back with the tax as it was loaded. That loaded tax has to be
 * kept before the edit, since a difference from it is what calls for re-pricing. The result is
 * then checked against the stored row, the ledger amounts and the audit records. The share area,
 * tax and visibility functions are tested without a database.
 */
#include "declaration_row_fixture.h"
#include "declarations/declaration_repricing.h"
#include "declarations/declaration_row_edit.h"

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

// Row 11 of the kind on voucher 3001 with two tax lines of 50 on the kind's account.
void addAccruedRow(RowTown& t, const char* EMTUR, const char* account)
{
    // The figures agree from the start: a tax of 100 on the row, 100 on the voucher and 50 + 50 on
    // the lines. The last argument of addLine, 11, ties each line to the row's BHARNO, and the
    // account must be the kind's own for the re-pricing to find the lines.
    insertDeclaration(*t.c, declarationRow(EMTUR, 11, 3001, 2024, "100"));
    addVoucher(*t.c, 3001, "100");
    addLine(*t.c, 3001, 1, account, 1, "50", 11);
    addLine(*t.c, 3001, 2, account, 2, "50", 11);
}

} // namespace

// Each editor's row opened, edited and saved with the re-pricing of its voucher in the same
// unit; the row's audit record and the re-pricing's are both written.
TEST(DeclarationRowEdit, EachKindSavesAndReprices)
{
    struct Case {
        PropertyKind kind;
        const char* EMTUR;
        const char* account;
        // How the row's audit text begins up to the base; the tax is appended in the check below.
        const char* auditStart;
    };
    // 7011 is the fixture's EMHARNO, 7000 + BHARNO 11. The plot's text starts with the bare word,
    // without the "Tür:" that the other two have.
    const Case cases[] = {{PropertyKind::Building, "1", "01", "Tür:Bina Zrp.No:7011 Mük.No:1 Ver.Mat12.000,00"},
                          {PropertyKind::Plot, "2", "02", "Arsa Zrp.No:7011 Mük.No:1 Ver.Mat12.000,00"},
                          {PropertyKind::Land, "3", "03", "Tür:Arazi Zrp.No:7011 Mük.No:1 Ver.Mat12.000,00"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.EMTUR);
        // A new town for each kind, so that row 11, voucher 3001 and the audit count of two start
        // afresh.
        RowTown t;
        addAccruedRow(t, k.EMTUR, k.account);
        auto row = loadRowForEdit(*t.c, k.kind, 1, 11);
        ASSERT_TRUE(row);
        // The kind is part of the search: the same taxpayer and row number under another kind
        // finds nothing.
        EXPECT_FALSE(loadRowForEdit(*t.c, k.kind == PropertyKind::Plot ? PropertyKind::Land : PropertyKind::Plot, 1, 11));
        // Taken before the edit below overwrites it; read afterwards it would equal the new tax
        // and the voucher would not be re-priced.
        const Money loadedTax = row->THKTUT;
        row->VERMAT = m("12000");
        row->ORAN = m("3");
        // The rate is per thousand: 12000 * 3 / 1000 = 36, which the two equal lines then share as
        // 18 each.
        row->THKTUT = taxFromRate(row->ORAN, row->VERMAT);
        row->PARSEL = "99";
        row->KISIT = "S";
        row->KBASYIL = "2020";
        row->KSUR = 5;

        const RowSaveResult r = saveDeclarationRowEdit(*t.c, t.settings, *row, loadedTax, true, kNow);

        ASSERT_EQ(r.outcome, RowSaveOutcome::Saved) << r.message.toStdString() << r.error.toStdString();
        EXPECT_TRUE(r.repriced);
        const auto stored = readDeclaration(*t.c, 1, 11);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->THKTUT, m("36"));
        EXPECT_EQ(stored->PARSEL, "99");
        EXPECT_EQ(stored->KISIT, "S");
        EXPECT_EQ(stored->KBASYIL, "2020");
        EXPECT_EQ(stored->KSUR, 5);
        EXPECT_EQ(stored->BFISNO, 500);   // not an editable column
        EXPECT_EQ(lineAmount(*t.c, 1), m("18"));
        EXPECT_EQ(lineAmount(*t.c, 2), m("18"));
        // linesSum adds the VAT of the lines to their amounts, so the total must cover both; here
        // the VAT is 0 and both sides are 36.
        EXPECT_EQ(voucherTotal(*t.c, 3001), linesSum(*t.c, 3001));
        // auditTexts sorts by text and not by time, so the two records are joined and searched
        // instead of being read by position.
        const QStringList audits = t.auditTexts(kRowEditAuditSection);
        ASSERT_EQ(audits.size(), 2);
        EXPECT_TRUE(audits.join('\n').contains(QString::fromUtf8(k.auditStart) + " Thk.Tut36,00"))
            << audits.join('\n').toStdString();
        EXPECT_TRUE(audits.join('\n').contains("Tahakkuk Fişi Beyan Değişikliği Yapılarak Güncellendi."));
    }
}

// The share areas stored at save.
TEST(DeclarationRowEdit, ShareAreas)
{
    DeclarationRow b = declarationRow("1", 1, 0, 2024, "1");
    b.YUZOLC = 300;
    // A second share figure of 0 would be a division by zero. Such a share counts as the whole:
    // 300 stays 300 and 120 stays 120, although calculatedCARM2 itself gives no figure.
    b.BNARPAY1 = 1;
    b.BNARPAY2 = 0;
    b.HISNIS1 = 1;
    b.HISNIS2 = 0;
    b.BYUZ = 120;
    storeShareAreas(b);
    EXPECT_FALSE(calculatedCARM2(b));
    EXPECT_EQ(b.ARM2, 300);
    EXPECT_EQ(b.HESM2, 300);
    EXPECT_EQ(b.HBYUZ, 120);

    // The land area takes both shares one after the other, 300 * 1/3 = 100 and then 100 * 1/4 =
    // 25. The building area takes only the HISNIS share, 120 * 1/4 = 30.
    b.BNARPAY2 = 3;
    b.HISNIS2 = 4;
    storeShareAreas(b);
    EXPECT_EQ(b.ARM2, 100);
    EXPECT_EQ(b.HESM2, 25);
    EXPECT_EQ(b.HBYUZ, 30);

    struct Field {
        double YUZOLC;
        double HESM2;
    };
    // Half of each area, stored for land as a whole number with ties going to the even one: 12.5
    // gives 12, 13.5 gives 14, and 13.25 gives 13 as usual.
    for (const Field& f : {Field{25, 12}, Field{27, 14}, Field{26.5, 13}, Field{0, 0}}) {
        SCOPED_TRACE(f.YUZOLC);
        DeclarationRow a = declarationRow("3", 1, 0, 2024, "1");
        a.YUZOLC = f.YUZOLC;
        a.HISNIS1 = 1;
        a.HISNIS2 = 2;
        storeShareAreas(a);
        EXPECT_EQ(a.HESM2, f.HESM2);
    }
    // A plot keeps its fraction where land is rounded: 25 with the fixture's share of 1/2 stays
    // 12.5.
    DeclarationRow p = declarationRow("2", 1, 0, 2024, "1");
    p.YUZOLC = 25;
    storeShareAreas(p);
    EXPECT_EQ(p.HESM2, 12.5);
}

TEST(DeclarationRowEdit, TaxFromRateAndVisibility)
{
    EXPECT_EQ(taxFromRate(m("0"), m("5000")), m("0"));
    EXPECT_EQ(taxFromRate(m("1"), m("200")), m("0.20"));
    // Rounded to two decimals: 2 * 12345.67 / 1000 = 24.69134 becomes 24.69.
    EXPECT_EQ(taxFromRate(m("2"), m("12345.67")), m("24.69"));
    EXPECT_EQ(taxFromRate(m("1"), m("12.345")), m("0.01"));

    struct Case {
        const char* letter;
        bool shown;
        bool duration;
    };
    // "Y" and an empty letter hide the field, and "D" shows it without a duration. Other letters,
    // even an unknown one such as "X", show both, so an unexpected stored code stays visible to
    // the clerk.
    for (const Case& k : {Case{"Y", false, false}, Case{"", false, false}, Case{"D", true, false},
                          Case{"S", true, true}, Case{"X", true, true}}) {
        SCOPED_TRACE(k.letter);
        // Restriction and exemption follow the same rule, so one letter is given for both.
        const RowEditVisibility v = rowEditVisibility(k.letter, k.letter);
        EXPECT_EQ(v.restriction, k.shown);
        EXPECT_EQ(v.restrictionDuration, k.duration);
        EXPECT_EQ(v.exemption, k.shown);
        EXPECT_EQ(v.exemptionDuration, k.duration);
    }
}

// What the save refuses, and what it does not re-price.
TEST(DeclarationRowEdit, RefusalsAndNoRepricing)
{
    RowTown t;
    addAccruedRow(t, "1", "01");
    // Holds the voucher and line amounts and the row's tax, base, rate and share area. Audit
    // records are not in it, which is why they are counted separately.
    const QStringList before = ledgerSnapshot(*t.c);
    auto row = loadRowForEdit(*t.c, PropertyKind::Building, 1, 11);
    ASSERT_TRUE(row);

    struct Bad {
        const char* what;
        std::function<void(DeclarationRow&)> edit;
        QString message;
    };
    const Bad bad[] = {
        {"taxpayer 0", [](DeclarationRow& r) { r.MUKNO = 0; }, kRowEditorUnknownMessage},
        {"row 0", [](DeclarationRow& r) { r.BHARNO = 0; }, kRowEditorUnknownMessage},
        {"three-digit year", [](DeclarationRow& r) { r.KBASYIL = "202"; }, kYearDigitsMessage},
        {"five-digit year", [](DeclarationRow& r) { r.MBASYIL = "20245"; }, kYearDigitsMessage},
        {"letter in year", [](DeclarationRow& r) { r.MBASYIL = "20a4"; }, kYearDigitsMessage},
    };
    for (const Bad& k : bad) {
        SCOPED_TRACE(k.what);
        DeclarationRow edited = *row;
        // With the tax moved from 100 to 70 and the box ticked, a re-pricing would be due. An
        // unchanged snapshot therefore shows that the bad input stopped both the row and the
        // voucher.
        edited.THKTUT = m("70");
        k.edit(edited);
        const RowSaveResult r = saveDeclarationRowEdit(*t.c, t.settings, edited, row->THKTUT, true, kNow);
        EXPECT_EQ(r.outcome, RowSaveOutcome::BadInput);
        EXPECT_EQ(r.message, k.message);
        EXPECT_EQ(ledgerSnapshot(*t.c), before);
    }
    EXPECT_EQ(t.auditCount(), 0);

    // The tax back to its loaded value, and an unticked box: the row is saved, the voucher not.
    {
        // The tax goes to 30 at rate 3 and is then typed back to 100 while the rate stays at 10.
        // Only the tax is compared with its loaded value, so the changed rate and PAFTA are saved
        // without touching the voucher.
        DeclarationRow edited = *row;
        edited.ORAN = m("3");
        edited.THKTUT = taxFromRate(edited.ORAN, edited.VERMAT);
        edited.ORAN = m("10");
        edited.THKTUT = row->THKTUT;
        edited.PAFTA = "P9";
        const RowSaveResult r = saveDeclarationRowEdit(*t.c, t.settings, edited, row->THKTUT, true, kNow);
        EXPECT_EQ(r.outcome, RowSaveOutcome::Saved);
        EXPECT_FALSE(r.repriced);
        EXPECT_EQ(readDeclaration(*t.c, 1, 11)->PAFTA, "P9");
        EXPECT_EQ(voucherTotal(*t.c, 3001), m("100"));
        EXPECT_EQ(lineAmount(*t.c, 1), m("50"));
    }
    {
        // The tax does differ here, 64 against 100, and only the false passed for the box holds
        // the re-pricing back. The row then says 64 while its voucher stays at 100.
        DeclarationRow edited = *row;
        edited.THKTUT = m("64");
        const RowSaveResult r = saveDeclarationRowEdit(*t.c, t.settings, edited, row->THKTUT, false, kNow);
        EXPECT_EQ(r.outcome, RowSaveOutcome::Saved);
        EXPECT_FALSE(r.repriced);
        EXPECT_EQ(readDeclaration(*t.c, 1, 11)->THKTUT, m("64"));
        EXPECT_EQ(voucherTotal(*t.c, 3001), m("100"));
    }
    // One record for each of the two saves; without a re-pricing there is no second one.
    EXPECT_EQ(t.auditCount(kRowEditAuditSection), 2);

    // A row deleted meanwhile is not created again.
    t.c->exec("DELETE FROM BEYAN WHERE BHARNO=11");
    // The row is still held in memory from before the delete, so the save must notice that nothing
    // is left to update. Row 11 was the only one, hence the empty table below.
    const RowSaveResult gone = saveDeclarationRowEdit(*t.c, t.settings, *row, row->THKTUT, true, kNow);
    EXPECT_EQ(gone.outcome, RowSaveOutcome::RowMissing);
    EXPECT_EQ(t.count("SELECT COUNT(*) FROM BEYAN"), 0);
}

// The row and its re-pricing are one unit: a refused or failed re-pricing leaves the row as it
// was, and the message says why.
TEST(DeclarationRowEdit, RepricingRefusedOrFailedKeepsTheRowUnchanged)
{
    {
        SCOPED_TRACE("collected line");
        RowTown t;
        addAccruedRow(t, "1", "01");
        // addLine writes THSFISNO as 0; a number there marks the line as collected. One such line
        // of the two is enough to freeze the whole voucher.
        t.c->exec("UPDATE THKTHS SET THSFISNO=5 WHERE TUR='2' AND HARNO=2");
        const QStringList before = ledgerSnapshot(*t.c);
        auto row = loadRowForEdit(*t.c, PropertyKind::Building, 1, 11);
        DeclarationRow edited = *row;
        edited.THKTUT = m("70");
        const RowSaveResult r = saveDeclarationRowEdit(*t.c, t.settings, edited, row->THKTUT, true, kNow);
        EXPECT_EQ(r.outcome, RowSaveOutcome::RepricingRefused);
        EXPECT_EQ(r.message, repricingFrozenMessage(RepricingFrozen::Collected) + "\n" + kRowNotSavedLine);
        EXPECT_EQ(ledgerSnapshot(*t.c), before);
        EXPECT_EQ(t.auditCount(), 0);
    }
    {
        SCOPED_TRACE("the database fails: another desk holds a line of the voucher past the wait");
        RowTown t;
        addAccruedRow(t, "2", "02");
        const QStringList before = ledgerSnapshot(*t.c);
        auto row = loadRowForEdit(*t.c, PropertyKind::Plot, 1, 11);
        DeclarationRow edited = *row;
        edited.THKTUT = m("70");
        const RowSaveResult r = row_fixture::whileAnotherDeskHoldsLine(*t.c, 2, [&] {
            return saveDeclarationRowEdit(*t.c, t.settings, edited, row->THKTUT, true, kNow, *row);
        });
        EXPECT_EQ(r.outcome, RowSaveOutcome::RepricingFailed);
        // The kind's message, why (the database's sentence, in Turkish), and that nothing was saved.
        const QStringList said = r.message.split('\n');
        // At least three parts, so that said[1] below is a reason of its own and not the closing
        // line.
        ASSERT_GE(said.size(), 3) << r.message.toStdString();
        EXPECT_EQ(said.first(), repricingErrorMessage(PropertyKind::Plot));
        EXPECT_EQ(said.last(), kRowNotSavedLine);
        EXPECT_FALSE(said[1].trimmed().isEmpty());
        EXPECT_EQ(ledgerSnapshot(*t.c), before);
        // A failure leaves one audit record even though row and ledger are as before, whereas the
        // refusal above leaves none.
        const QStringList audits = t.auditTexts(kRowEditAuditSection);
        ASSERT_EQ(audits.size(), 1);
        EXPECT_TRUE(audits[0].contains("hata oluştuğundan güncelleme yapılamadı.")) << audits[0].toStdString();
    }
    {
        SCOPED_TRACE("a voucher that has no tax line of the row gets its lines");
        RowTown t;
        addAccruedRow(t, "2", "01");   // the voucher's lines are a building's, none of the plot's
        t.c->exec("ALTER SEQUENCE GEN_HARNO RESTART WITH 100");   // past the lines written here
        auto row = loadRowForEdit(*t.c, PropertyKind::Plot, 1, 11);
        DeclarationRow edited = *row;
        edited.THKTUT = m("70");
        const RowSaveResult r = saveDeclarationRowEdit(*t.c, t.settings, edited, row->THKTUT, true, kNow, *row);
        EXPECT_EQ(r.outcome, RowSaveOutcome::Saved) << r.message.toStdString();
        EXPECT_TRUE(r.repriced);
        // Summed because the test fixes only the total of the new lines, not how the 70 is split
        // among them.
        EXPECT_EQ(t.c->scalar("SELECT SUM(TUTAR) FROM THKTHS WHERE TUR='2' AND THKFISNO=3001 AND YHKOD='02' AND ILGNO=11")
                      .toDouble(),
                  70.0);
        // The building's lines of 100 are left alone and the plot's 70 comes on top.
        EXPECT_EQ(voucherTotal(*t.c, 3001), m("170"));
    }
}

// Ruling: the row editor refuses a base or a tax below zero, as the valuation never makes one (a
// minus typed in the base gave a voucher of -200,00): nothing is written and the clerk reads why.
TEST(DeclarationRowEdit, ABaseOrATaxBelowZeroIsRefused)
{
    // Either figure below zero is enough for a refusal, whatever the other one is. The limit is
    // below zero and not zero itself, so the last case is saved and brings the voucher total to 0.
    const struct {
        const char* what;
        const char* VERMAT;
        const char* THKTUT;
        bool refused;
    } cases[] = {
        {"a minus typed in the base, the tax from the rate", "-100000", "-200", true},
        {"a minus typed in the tax", "10000", "-20", true},
        {"a minus in the base, the tax typed over", "-100000", "20", true},
        {"a base and a tax of 0", "0", "0", false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        RowTown t;
        addAccruedRow(t, "1", "01");
        const QStringList before = ledgerSnapshot(*t.c);
        auto row = loadRowForEdit(*t.c, PropertyKind::Building, 1, 11);
        DeclarationRow edited = *row;
        edited.VERMAT = m(k.VERMAT);
        edited.THKTUT = m(k.THKTUT);
        const RowSaveResult r = saveDeclarationRowEdit(*t.c, t.settings, edited, row->THKTUT, true, kNow, *row);
        if (k.refused) {
            EXPECT_EQ(r.outcome, RowSaveOutcome::BadInput);
            EXPECT_EQ(r.message, kNegativeBaseOrTaxMessage);
            EXPECT_EQ(ledgerSnapshot(*t.c), before);
            EXPECT_EQ(t.auditCount(), 0);
        } else {
            EXPECT_EQ(r.outcome, RowSaveOutcome::Saved);
            EXPECT_EQ(voucherTotal(*t.c, 3001), Money());
        }
    }
}

// A missing period definition is reported and does not stop the save or its re-pricing.
TEST(DeclarationRowEdit, MissingPeriodIsReportedNotFatal)
{
    RowTown t;
    addAccruedRow(t, "3", "03");
    t.c->exec("DELETE FROM DONEM WHERE TUR='2' AND DON=1");
    auto row = loadRowForEdit(*t.c, PropertyKind::Land, 1, 11);
    ASSERT_TRUE(row);
    DeclarationRow edited = *row;
    edited.THKTUT = m("80");
    const RowSaveResult r = saveDeclarationRowEdit(*t.c, t.settings, edited, row->THKTUT, true, kNow);
    EXPECT_EQ(r.outcome, RowSaveOutcome::Saved);
    EXPECT_TRUE(r.repriced);
    EXPECT_TRUE(r.periodWarning);
    EXPECT_EQ(lineAmount(*t.c, 1), m("40"));
    EXPECT_EQ(voucherTotal(*t.c, 3001), m("80"));
}

// The audit description of a long building row is its text cut at exactly 150 characters.
TEST(DeclarationRowEdit, LongAuditTextIsCutAt150)
{
    RowTown t;
    // Voucher number 0 means the row was never accrued, so this save concerns the row and its
    // audit text alone.
    DeclarationRow row = declarationRow("1", 11, 0, 2024, "10");
    row.EMHARNO = 123456789;
    insertDeclaration(*t.c, row);
    DeclarationRow edited = *loadRowForEdit(*t.c, PropertyKind::Building, 1, 11);
    edited.VERMAT = m("123456789.12");
    edited.YUZOLC = 12345.6789;
    edited.BYUZ = 98765.4321;
    edited.BNARPAY1 = 123456;
    edited.BNARPAY2 = 654321;
    edited.HISNIS1 = 111111;
    edited.HISNIS2 = 999999;
    edited.MUAF = "S";
    edited.MBASYIL = "2020";
    const QString full = rowEditAuditText(edited, 1);
    // A shorter text would equal its own first 150 characters, and the last check would then say
    // nothing about the cut.
    ASSERT_GT(full.size(), 150);
    // Money is written the Turkish way, 123.456.789,12, while the area keeps a decimal point and
    // no grouping.
    EXPECT_TRUE(full.startsWith("Tür:Bina Zrp.No:123456789 Mük.No:1 Ver.Mat123.456.789,12 Thk.Tut10,00 Arsa M2:12345.6789"))
        << full.toStdString();
    // The edited tax is passed as the loaded one too, so nothing is re-priced and the query below
    // finds a single record.
    ASSERT_EQ(saveDeclarationRowEdit(*t.c, t.settings, edited, edited.THKTUT, true, kNow).outcome,
              RowSaveOutcome::Saved);
    const QString stored = t.c->scalar("SELECT ACIK FROM IZLEM WHERE BOLUM=:B", {{"B", kRowEditAuditSection}}).toString();
    EXPECT_EQ(stored, full.left(150));
}
