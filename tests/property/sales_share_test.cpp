// The share sale: the split of shares and areas among the buyers, the seller's rest with his
// areas recomputed or his row deleted, the copies and sale rows, and the refusals that leave
// everything as it was.

#include "platform/db/connection.h"
#include "property/sales_share.h"
#include "sales_fixture.h"
#include "shell/global_settings.h"
#include "shell/undm.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace {

using namespace property;
using namespace sales_fixture;

// Each test writes source rows into its own fresh database, builds a request with sale(), changes
// the fields under test and passes it to save(), which runs saveShareSale with the fixture's
// settings and the fixed clock kNow. Results are read back from ZERPA, SATIS and IZLEM, so the
// assertions cover stored rows as well as the returned SaleProblem. GoogleTest builds a new
// fixture object per test, so no rows or generator values pass from one test to the next.
class ShareSales : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The connection has to be adopted first, because c() is just dm.main() and the reference
        // rows on the next line are written through it.
        dm.adoptMainConnection(testing_support::openFreshDatabase());
        addSaleReferenceRows(c());
        settings.ETANIM.IZL = "E";
        // This number comes back as USRNO in the expected SATIS rows.
        settings.LoggedInUserNo = 7;
    }
    db::Connection& c() { return dm.main(); }

    // Builds a request that passes the checks when the seller owns the property whole and the
    // buyers are valid, so a test can alter one field and know which rule answered. The rest stays
    // text because its parsing is part of what is tested.
    ShareSale sale(PropertyKind kind, qint64 number, QList<ShareBuyer> buyers, const QString& rest) const
    {
        ShareSale s;
        s.seller = 1;
        s.EMHARNO = number;
        s.kind = kind;
        s.saleKind = SaleKind::Sale;
        s.voucherNo = "F-9";
        s.dateText = kSaleDateText;
        s.YEVNO = "Y-55";
        s.DUZ = "ZEYNEP TAPU";
        s.restText = rest;
        s.buyers = std::move(buyers);
        return s;
    }
    SaleSaved save(const ShareSale& s) { return saveShareSale(c(), s, settings, kNow); }

    shell::TDM dm;
    shell::GlobalSettings settings;
};

TEST_F(ShareSales, SharesAndAreasAreSplitAmongTheBuyers)
{
    // Areas are compared as text with four decimals, which pins the rounding exactly where a
    // comparison of doubles would need a tolerance.
    struct Expected {
        qint64 HISNIS1;
        qint64 HISNIS2;
        QString HESM2;
        // An empty string in the seller's entry means that this area is not checked for him;
        // buyers' entries are compared as they stand.
        QString HBYUZ;
    };
    struct Case {
        const char* name;
        PropertyKind kind;
        QList<QPair<QString, QVariant>> columns;
        QList<qint64> shares;
        QString rest;
        QList<Expected> buyers;
        std::optional<Expected> seller;   // nothing: the seller's row is deleted
    };
    // The denominator is the sum of the buyers' shares and the rest, and each area is the source
    // area times share over that sum. Building sold whole: 2 + 1 + 0 = 3, so the first buyer gets
    // 120 × 2/3 = 80 and 90 × 2/3 = 60. The 100 m² plot gives 33.3333 three times, 99.9999 in all:
    // the remainder of 0.0001 is not handed to anyone.
    const QList<Case> cases = {
        {"plot of 300 m² among three", PropertyKind::Plot, {{"YUZOLC", 300.0}, {"HESM2", 300.0}}, {1, 1}, "1",
         {{1, 3, "100.0000", "0.0000"}, {1, 3, "100.0000", "0.0000"}}, Expected{1, 3, "100.0000", ""}},
        {"plot of 100 m² among three", PropertyKind::Plot, {{"YUZOLC", 100.0}}, {1, 1}, "1",
         {{1, 3, "33.3333", "0.0000"}, {1, 3, "33.3333", "0.0000"}}, Expected{1, 3, "33.3333", ""}},
        {"building sold whole to two", PropertyKind::Building, {{"ARM2", 120.0}, {"BYUZ", 90.0}}, {2, 1}, "0",
         {{2, 3, "80.0000", "60.0000"}, {1, 3, "40.0000", "30.0000"}}, std::nullopt},
        // The seller keeps 2/3 of a building on half of a 240 m² plot: his areas follow his share.
        {"building with a rest", PropertyKind::Building,
         {{"YUZOLC", 240.0}, {"BNARPAY1", 1}, {"BNARPAY2", 2}, {"ARM2", 120.0}, {"HESM2", 120.0}, {"BYUZ", 90.0},
          {"HBYUZ", 90.0}},
         {1}, "2", {{1, 3, "40.0000", "30.0000"}}, Expected{2, 3, "80.0000", "60.0000"}},
        // 0.0006 m² in quarters: 0.00015 and 0.00045 are exact halves that go to the even digit.
        {"field land split to the even digit", PropertyKind::Land, {{"YUZOLC", 0.0006}}, {1, 3}, "0",
         {{1, 4, "0.0002", "0.0000"}, {3, 4, "0.0004", "0.0000"}}, std::nullopt},
    };
    // Indexed in step with a case's shares, so a case with three buyers needs a third number here.
    const QList<qint64> buyerNumbers = {2, 3};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Every case inserts property 7 again, so the source and the copies of the case before
        // must go first.
        c().exec("DELETE FROM ZERPA");
        // Set one below the first expected number, so the next value drawn is kFirstNewProperty.
        // Without the reset, the second case's copies would continue after those of the first and
        // the lookup by kFirstNewProperty + i would miss them.
        c().exec(c().dialect().setGeneratorStatement("EMHARNO", kFirstNewProperty - 1));
        addSaleProperty(c(), 1, k.kind, 7, k.columns);
        QList<ShareBuyer> buyers;
        for (int i = 0; i < k.shares.size(); ++i) buyers.append({buyerNumbers[i], 100 + buyerNumbers[i], k.shares[i]});
        const SaleSaved saved = save(sale(k.kind, 7, buyers, k.rest));
        // A failed ASSERT leaves the whole test, not just this case; the row lookups below make no
        // sense without a completed sale.
        ASSERT_EQ(saved.problem, SaleProblem::None);
        // Copies are numbered in the order of the buyer rows, which is what ties copy i to buyer
        // i.
        for (int i = 0; i < k.buyers.size(); ++i) {
            const PropertyRow copy = propertyRow(c(), kFirstNewProperty + i);
            EXPECT_EQ(copy.integer("MUKNO"), buyerNumbers[i]);
            EXPECT_EQ(copy.integer("HISNIS1"), k.buyers[i].HISNIS1);
            EXPECT_EQ(copy.integer("HISNIS2"), k.buyers[i].HISNIS2);
            EXPECT_EQ(copy.amount("HESM2").toPlain(4), k.buyers[i].HESM2);
            EXPECT_EQ(copy.amount("HBYUZ").toPlain(4), k.buyers[i].HBYUZ);
        }
        // Read as an optional because the row may rightly be gone: with a rest of 0 the seller's
        // row is deleted. Comparing both has_value() results first also protects the dereference
        // of k.seller below.
        const auto seller = loadProperty(c(), 1, k.kind, 7);
        ASSERT_EQ(seller.has_value(), k.seller.has_value());
        if (seller) {
            EXPECT_EQ(seller->integer("HISNIS1"), k.seller->HISNIS1);
            EXPECT_EQ(seller->integer("HISNIS2"), k.seller->HISNIS2);
            EXPECT_EQ(seller->amount("HESM2").toPlain(4), k.seller->HESM2);
            if (!k.seller->HBYUZ.isEmpty()) {
                EXPECT_EQ(seller->amount("HBYUZ").toPlain(4), k.seller->HBYUZ);
            }
        }
        // One sale row per buyer and none for the seller's rest. SATIS is not emptied between
        // cases, so the count is narrowed to this sale's number.
        EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM SATIS WHERE SATFISNO=:S", {{"S", saved.SATFISNO}}), k.buyers.size());
    }
}

TEST_F(ShareSales, TheBuyersCopiesAndTheSaleRows)
{
    addSaleProperty(c(), 1, PropertyKind::Land, 7,
                    {{"YUZOLC", 500.0}, {"ACKOD", 2}, {"ACIK", "ZEYTİNLİK"}, {"IBITTAR", QDate(2001, 5, 6)},
                     {"KSUR", 3}, {"MSUR", 4}});
    // Were the 9 shares of the unchosen row counted, the denominator would be 19 instead of 10.
    // Taxpayer 3 stands before 2 on purpose: the copies must follow the order of the rows, not the
    // taxpayer numbers.
    ShareSale s = sale(PropertyKind::Land, 7, {{3, 103, 2}, {0, 0, 9}, {2, 102, 3}}, "5");
    s.saleKind = SaleKind::Gift;
    const SaleSaved saved = save(s);
    ASSERT_EQ(saved.problem, SaleProblem::None);
    // The row without a chosen buyer is not part of the sale: T = 2 + 3 + 5.
    const PropertyRow first = propertyRow(c(), kFirstNewProperty);
    const PropertyRow second = propertyRow(c(), kFirstNewProperty + 1);
    EXPECT_EQ(first.integer("MUKNO"), 3);
    EXPECT_EQ(second.integer("MUKNO"), 2);
    EXPECT_EQ(first.integer("HISNIS2"), 10);
    // 500 × 2/10 = 100 for the first buyer and 500 × 3/10 = 150 for the second.
    EXPECT_EQ(first.amount("HESM2").toPlain(4), "100.0000");
    EXPECT_EQ(second.amount("HESM2").toPlain(4), "150.0000");
    // H is the letter of a gift; the same letter appears as ISTUR in the sale rows below.
    EXPECT_EQ(first.text("EDNED"), "H");
    EXPECT_EQ(first.date("EDTAR"), kSaleDate);
    EXPECT_EQ(first.date("IKTAR"), kSaleDate);
    // What the copy takes from the source unchanged.
    EXPECT_EQ(first.date("KAYTAR"), QDate(2010, 1, 2));
    EXPECT_EQ(first.date("IBITTAR"), QDate(2001, 5, 6));
    EXPECT_EQ(first.integer("KSUR"), 3);
    EXPECT_EQ(first.integer("MSUR"), 4);
    EXPECT_EQ(first.integer("ACKOD"), 2);
    EXPECT_EQ(first.text("ACIK"), "ZEYTİNLİK");
    EXPECT_EQ(first.text("KAPALI"), "H");
    // A share copy takes DUZ from the request, unlike the copy made by a whole sale, which takes
    // it from the settings.
    EXPECT_EQ(first.text("DUZ"), "ZEYNEP TAPU");
    EXPECT_TRUE(first.isNull("EMSIRNO"));
    // YZDUR holds the mark by which a whole sale picks its rows, so a buyer's copy must not arrive
    // with one.
    EXPECT_TRUE(first.isNull("YZDUR"));
    // The seller keeps 5/10 and half the area.
    const PropertyRow seller = propertyRow(c(), 7);
    // The share is stored as 5/10 and not reduced to 1/2, so it keeps the same denominator as the
    // buyers' copies.
    EXPECT_EQ(seller.integer("HISNIS1"), 5);
    EXPECT_EQ(seller.integer("HISNIS2"), 10);
    EXPECT_EQ(seller.amount("HESM2").toPlain(4), "250.0000");

    QStringList rows;
    // The ordering makes the joined rows comparable as a list. The loop bound of 11 below has to
    // match the number of columns selected here.
    auto q = c().prepare("SELECT SATFISNO,ISTUR,YEVNO,ISLTAR,SMUKNO,AMUKNO,DUZ,USRNO,ACIK,EMTUR,EMHARNO FROM SATIS"
                         " ORDER BY EMHARNO");
    q.exec();
    while (q.next()) {
        QStringList v;
        for (int i = 0; i < 11; ++i) v << q.value(i).toString();
        rows << v.join('|');
    }
    // Both rows share one SATFISNO and point to the new copies 1001 and 1002, not to the seller's
    // property 7. A whole sale does the opposite and records the seller's number.
    EXPECT_EQ(rows, (QStringList{"501|H|Y-55|2024-02-15|1|3|ZEYNEP TAPU|7|HİSSELİ SATIŞ|3|1001",
                                 "501|H|Y-55|2024-02-15|1|2|ZEYNEP TAPU|7|HİSSELİ SATIŞ|3|1002"}));
    auto a = c().prepare("SELECT ACIK,BOLUM,TUR,KAYNO1,KAYNO2 FROM IZLEM");
    a.exec();
    ASSERT_TRUE(a.next());
    EXPECT_EQ(a.value(0).toString(), "S.Mük.No:1 S.Ad.Soy:AHMET YILMAZ E.Türü:Arazi E.H.N.:7 Türü:Hibe Fiş.No:F-9");
    EXPECT_EQ(a.value(1).toString(), "ZRP. SATIŞ");
    EXPECT_EQ(a.value(2).toString(), "Y");
    // The audit row's two keys are the seller and the property sold; a whole sale puts the buyer
    // into the second one.
    EXPECT_EQ(a.value(3).toLongLong(), 1);
    EXPECT_EQ(a.value(4).toLongLong(), 7);
}

TEST_F(ShareSales, RefusalsChangeNothing)
{
    // Property 7 can be sold, 8 is owned by half and 9 is closed, so a case reaches the last two
    // just by changing EMHARNO.
    addSaleProperty(c(), 1, PropertyKind::Plot, 7, {{"YUZOLC", 300.0}});
    addSaleProperty(c(), 1, PropertyKind::Plot, 8, {{"HISNIS1", 1}, {"HISNIS2", 2}});
    addSaleProperty(c(), 1, PropertyKind::Plot, 9, {{"KAPALI", "E"}});
    const QList<ShareBuyer> two = {{2, 102, 1}, {3, 103, 1}};
    struct Case {
        const char* name;
        // Applied to a fresh valid request, so each case differs from a good sale by this one
        // change.
        std::function<void(ShareSale&)> change;
        SaleProblem problem;
        QString message;
    };
    // Zero shares give two different answers: when no chosen buyer has any, the sale has no buyer
    // shares at all, but one empty buyer beside valid ones is a bad share. A rest of 2147483647 is
    // the largest signed 32-bit number, and with the two buyer shares the denominator would be
    // 2147483649.
    const QList<Case> cases = {
        {"no seller", [](ShareSale& s) { s.seller = 0; }, SaleProblem::NoSeller,
         "DİKKAT! Satıcı Mükellefi Belirtmelisiniz."},
        {"no property", [](ShareSale& s) { s.EMHARNO = 0; }, SaleProblem::NoProperty,
         "DİKKAT! Satılacak Zerpaı Belirtmelisiniz."},
        {"no buyer chosen", [](ShareSale& s) { s.buyers = {{0, 0, 4}}; }, SaleProblem::NoBuyerShares,
         "DİKKAT! Alıcı Mükellefi Belirtmelisiniz."},
        {"buyers without shares", [](ShareSale& s) { s.buyers = {{2, 102, 0}}; }, SaleProblem::NoBuyerShares,
         "DİKKAT! Alıcı Mükellefi Belirtmelisiniz."},
        {"the seller among the buyers", [](ShareSale& s) { s.buyers.append({1, 101, 1}); }, SaleProblem::SellerIsBuyer,
         "DİKKAT! Alıcı ve Satıcı Aynı Olamaz"},
        {"one buyer on two rows", [](ShareSale& s) { s.buyers.append({2, 102, 1}); }, SaleProblem::SameBuyerTwice,
         "DİKKAT! Aynı Alıcı Birden Fazla Satırda Seçilmiş."},
        {"a buyer without shares", [](ShareSale& s) { s.buyers.append({4, 104, 0}); }, SaleProblem::BadBuyerShare,
         "DİKKAT! Alıcı Hisse Miktarı Hatalı.."},
        {"a rest of -1", [](ShareSale& s) { s.restText = "-1"; }, SaleProblem::BadRest,
         "DİKKAT! Satıcı Hisse Miktarı Hatalı.."},
        {"a rest of 1a", [](ShareSale& s) { s.restText = "1a"; }, SaleProblem::BadRest,
         "DİKKAT! Satıcı Hisse Miktarı Hatalı.."},
        {"an empty rest", [](ShareSale& s) { s.restText = ""; }, SaleProblem::BadRest,
         "DİKKAT! Satıcı Hisse Miktarı Hatalı.."},
        {"a rest of 1,5", [](ShareSale& s) { s.restText = "1,5"; }, SaleProblem::BadRest,
         "DİKKAT! Satıcı Hisse Miktarı Hatalı.."},
        {"a rest beyond the column", [](ShareSale& s) { s.restText = "2147483647"; }, SaleProblem::BadRest,
         "DİKKAT! Satıcı Hisse Miktarı Hatalı.."},
        {"no date", [](ShareSale& s) { s.dateText = "  /  /    "; }, SaleProblem::BadDate, "DİKKAT! Tarih Hatalı.."},
        {"a property owned 1/2", [](ShareSale& s) { s.EMHARNO = 8; }, SaleProblem::NotWhole,
         "DİKKAT! Satılacak zerpa hissesi TAM olmalıdır."},
        {"a closed property", [](ShareSale& s) { s.EMHARNO = 9; }, SaleProblem::PropertyMissing,
         "DİKKAT! Zerpa Kaydı Bulunamadı.."},
        {"another taxpayer's property", [](ShareSale& s) { s.seller = 4; }, SaleProblem::PropertyMissing,
         "DİKKAT! Zerpa Kaydı Bulunamadı.."},
        {"a buyer deleted meanwhile", [](ShareSale& s) { s.buyers.append({99, 0, 1}); },
         SaleProblem::TaxpayerMissing, "DİKKAT! Mükellef Kaydı Bulunamadı.."},
    };
    // Taken once for all cases, so a row changed by one refusal would also fail the cases after
    // it.
    const QString before = tableState(c());
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ShareSale s = sale(PropertyKind::Plot, 7, two, "1");
        k.change(s);
        EXPECT_EQ(save(s).problem, k.problem);
        EXPECT_EQ(saleProblemMessage(k.problem), k.message);
        EXPECT_EQ(tableState(c()), before);
    }
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM IZLEM"), 0);
    // A whole number is a rest, 0 included.
    EXPECT_EQ(parseSellerRest("0"), 0);
    // The result is an optional, so a parsed 0 stays distinct from a refused text. Surrounding
    // blanks are not trimmed, as the next check shows.
    EXPECT_EQ(parseSellerRest("12"), 12);
    EXPECT_FALSE(parseSellerRest(" 1").has_value());
}

TEST_F(ShareSales, AWholeShareIsOneOverOneOrUnset)
{
    struct Case {
        qint64 h1;
        qint64 h2;
        bool whole;
    };
    // A share counts as whole when both parts are equal or either of them is 0, which stands for
    // unset. 2/1 is refused although it is more than one.
    for (const Case& k : QList<Case>{{1, 1, true}, {3, 3, true}, {0, 0, true}, {0, 2, true}, {1, 0, true},
                                     {1, 2, false}, {2, 1, false}, {2, 3, false}}) {
        SCOPED_TRACE(QString("%1/%2").arg(k.h1).arg(k.h2).toStdString());
        EXPECT_EQ(isWholeShare(k.h1, k.h2), k.whole);
    }
    addSaleProperty(c(), 1, PropertyKind::Plot, 8, {{"HISNIS1", 1}, {"HISNIS2", 2}});
    const auto share = propertyShare(c(), 1, 8);
    ASSERT_TRUE(share.has_value());
    EXPECT_EQ(share->HISNIS1, 1);
    EXPECT_EQ(share->HISNIS2, 2);
    // The lookup needs the owner as well as the number: property 8 exists but does not belong to
    // taxpayer 2.
    EXPECT_FALSE(propertyShare(c(), 2, 8).has_value());
}

TEST_F(ShareSales, ThePanelsAndThePickList)
{
    addSaleProperty(c(), 1, PropertyKind::Building, 7,
                    {{"APT", "GÜL APT"}, {"KAPI", "12"}, {"DAIRE", "4"}, {"YUZOLC", 1234.5}, {"CILT", "C7"},
                     {"SAYFA", "88"}, {"ACIK", "KÖŞE"}});
    addSaleProperty(c(), 1, PropertyKind::Land, 8, {{"ACKOD", 1}});
    // A null QVariant stores NULL in HISNIS1, which must show as an empty share in the pick list
    // and not as half a fraction.
    addSaleProperty(c(), 1, PropertyKind::Plot, 9, {{"HISNIS1", QVariant()}});
    addSaleProperty(c(), 1, PropertyKind::Plot, 10, {{"KAPALI", "E"}});
    const SoldPropertyPanel p = readSoldProperty(c(), 1, 7);
    ASSERT_TRUE(p.found);
    EXPECT_EQ(p.kindText, "Bina");
    EXPECT_EQ(p.MAHALLE, "CUMHURİYET");
    EXPECT_EQ(p.CADDE, "ATATÜRK CADDESİ");
    EXPECT_EQ(p.aptFlat, "GÜL APT K:12 D:4");
    // Grouping point, decimal comma and two decimals: 1234.5 becomes 1.234,50.
    EXPECT_EQ(p.area, "1.234,50");
    EXPECT_EQ(p.blockSheet, "A7/P7");
    EXPECT_EQ(p.parcelVolume, "S7/C7");
    EXPECT_EQ(p.pageShare, "88 H:1/1");
    EXPECT_EQ(p.ACIK, "KÖŞE");
    EXPECT_EQ(p.typeName, "MESKEN");
    // For land the type name comes from ACKOD, here 1, where the building above shows MESKEN.
    EXPECT_EQ(readSoldProperty(c(), 1, 8).typeName, "KIRAÇ");
    EXPECT_FALSE(readSoldProperty(c(), 2, 7).found);

    const QList<PickedProperty> list = propertiesToPick(c(), 1);
    // Three of the four properties: the closed number 10 is left out. The ASSERT guards the
    // indexing that follows.
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].EMHARNO, 7);
    EXPECT_EQ(list[0].HISSE, "1/1");
    EXPECT_EQ(list[0].KD, "12/4");
    EXPECT_EQ(list[0].ACIKLAMA, "MESKEN");
    EXPECT_EQ(list[1].kindText, "Arazi");
    EXPECT_EQ(list[1].ACIKLAMA, "KIRAÇ");
    // With neither door nor flat the text is empty, without a lone slash.
    EXPECT_EQ(list[1].KD, "");
    EXPECT_EQ(list[2].HISSE, "");
    EXPECT_EQ(list[2].ACIKLAMA, "");
    EXPECT_TRUE(propertiesToPick(c(), 3).isEmpty());

    const SaleParty seller = readSaleParty(c(), 1);
    EXPECT_EQ(seller.ADSOY, "AHMET YILMAZ");
    EXPECT_EQ(seller.TCKNO, "11111111110");
    EXPECT_EQ(seller.TEKSICNO, 101);
    // The address is looked up by the registry number 101 that readSaleParty returned, not by
    // taxpayer number 1.
    EXPECT_EQ(homeAddress(c(), 101), "CUMHURİYET ATATÜRK CD Kapı No:5 Daire No:3");
    EXPECT_EQ(readSaleParty(c(), 2).ADSOY, "ÇINAR LTD");
    EXPECT_FALSE(readSaleParty(c(), 0).found);
}

} // namespace
