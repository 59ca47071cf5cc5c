// The whole sale: its checks in their order, a move, a copy, a demolition in both modes, the kind
// filter, and a sale that stops or fails in its middle leaving every row as it was.

#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "property/sales.h"
#include "sales_fixture.h"
#include "shell/global_settings.h"
#include "shell/undm.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace {

using namespace property;
using namespace sales_fixture;

// Tests build a WholeSale with sale(), run it through save() with the fixture's settings and the
// fixed clock kNow, then compare the property, sale and audit rows. Two things vary throughout:
// the kind decides the letter written and whether a buyer is needed, while the mode decides
// whether the seller's row changes hands or is closed and copied. For failures, tableState() is
// taken before the call and must be equal after it.
class WholeSales : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes before any use of c(), which returns the connection adopted here.
        dm.adoptMainConnection(testing_support::openFreshDatabase());
        addSaleReferenceRows(c());
        settings.ETANIM.IZL = "E";
        // Differs from the DUZ that sale() puts into the request, so the copy test can tell which
        // of the two ends up in the buyer's row.
        settings.ETANIM.THK = "VERGİ MEMURU";
        settings.LoggedInUserNo = 7;
    }
    db::Connection& c() { return dm.main(); }

    // The buyer defaults to taxpayer 2; demolitions pass 0. Voucher, deed number and date are
    // fixed so that expected rows can be written out as literals.
    WholeSale sale(SaleKind kind, SaleMode mode, QList<SaleItem> items, qint64 buyer = 2) const
    {
        WholeSale s;
        s.seller = 1;
        s.buyer = buyer;
        s.kind = kind;
        s.mode = mode;
        s.voucherNo = "F-77";
        s.dateText = kSaleDateText;
        s.YEVNO = "Y-123";
        s.DUZ = "ZEYNEP TAPU";
        s.items = std::move(items);
        return s;
    }
    SaleSaved save(const WholeSale& s) { return saveWholeSale(c(), s, settings, kNow); }

    // The sale rows of a sale number: kind, seller, buyer, property kind and number, note.
    QStringList saleRows(qint64 SATFISNO)
    {
        QStringList rows;
        // SATFISNO is left out because callers already select by it, and sorting by property
        // number makes the list independent of insertion order. The loop below reads exactly these
        // ten columns.
        auto q = c().prepare("SELECT ISTUR,YEVNO,ISLTAR,SMUKNO,AMUKNO,DUZ,USRNO,ACIK,EMTUR,EMHARNO FROM SATIS"
                             " WHERE SATFISNO=:S ORDER BY EMHARNO");
        q.bind("S", SATFISNO).exec();
        while (q.next()) {
            QStringList v;
            for (int i = 0; i < 10; ++i) v << q.value(i).toString();
            rows << v.join('|');
        }
        return rows;
    }

    shell::TDM dm;
    shell::GlobalSettings settings;
};

TEST_F(WholeSales, ChecksInTheirOrder)
{
    const QList<SaleItem> one = {{PropertyKind::Plot, 2}};
    struct Case {
        const char* name;
        qint64 seller;
        qint64 buyer;
        SaleKind kind;
        QList<SaleItem> items;
        QString date;
        SaleProblem problem;
        QString message;
    };
    // Most rows break several rules at once and expect the earliest one to be reported, which is
    // what fixes the order: seller, buyer, same party, marked rows, date. The first case lacks all
    // of them and still answers NoSeller. 31/02/2024 is complete but not a calendar day, so it is
    // refused like an empty date.
    const QList<Case> cases = {
        {"no seller, nothing else either", 0, 0, SaleKind::Sale, {}, "", SaleProblem::NoSeller,
         "DİKKAT! Satıcı Mükellefi Belirtmelisiniz."},
        {"no buyer", 1, 0, SaleKind::Gift, {}, "", SaleProblem::NoBuyer, "DİKKAT! Alıcı Mükellefi Belirtmelisiniz."},
        {"a demolition needs no buyer", 1, 0, SaleKind::Demolished, {}, "", SaleProblem::NothingMarked,
         "DİKKAT! İşlem Yapılan Zerpa Türünü Belirtmelisiniz."},
        {"buyer is the seller", 1, 1, SaleKind::Sale, {}, "", SaleProblem::SameParty,
         "DİKKAT! Alıcı ve Satıcı Mükellef Aynı Olamaz."},
        {"no marked row", 1, 2, SaleKind::Sale, {}, "", SaleProblem::NothingMarked,
         "DİKKAT! İşlem Yapılan Zerpa Türünü Belirtmelisiniz."},
        {"an empty date", 1, 2, SaleKind::Sale, one, "  /  /    ", SaleProblem::BadDate, "DİKKAT! Tarih Hatalı.."},
        {"no such day", 1, 2, SaleKind::Sale, one, "31/02/2024", SaleProblem::BadDate, "DİKKAT! Tarih Hatalı.."},
        {"all there", 1, 2, SaleKind::Sale, one, kSaleDateText, SaleProblem::None, ""},
    };
    const QString before = tableState(c());
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        WholeSale s = sale(k.kind, SaleMode::Move, k.items, k.buyer);
        s.seller = k.seller;
        s.dateText = k.date;
        // The check sees the request alone and has no connection, so "all there" passes although
        // this test adds no property 2. That case is not saved for the same reason.
        EXPECT_EQ(checkWholeSale(s), k.problem);
        EXPECT_EQ(saleProblemMessage(k.problem), k.message);
        if (k.problem != SaleProblem::None) {
            // The save refuses the same way without writing or numbering anything.
            const SaleSaved saved = save(s);
            EXPECT_EQ(saved.problem, k.problem);
            // Zero shows that the refusal came before a sale number was drawn; a sale that stops
            // later does return its number.
            EXPECT_EQ(saved.SATFISNO, 0);
        }
    }
    EXPECT_EQ(tableState(c()), before);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM IZLEM"), 0);
}

TEST_F(WholeSales, AMoveHandsTheRowsOverWithTheSaleLetterAndDate)
{
    addSaleProperty(c(), 1, PropertyKind::Building, 1);
    addSaleProperty(c(), 1, PropertyKind::Plot, 2);
    addSaleProperty(c(), 1, PropertyKind::Land, 3);
    // Plot 2 belongs to the same seller but is left out of the items, as the control that a sale
    // touches just what it lists.
    const SaleSaved saved = save(sale(SaleKind::Gift, SaleMode::Move, {{PropertyKind::Building, 1}, {PropertyKind::Land, 3}}));
    ASSERT_EQ(saved.problem, SaleProblem::None);
    EXPECT_EQ(saved.SATFISNO, kFirstSale);
    for (qint64 number : {1, 3}) {
        SCOPED_TRACE(number);
        const PropertyRow row = propertyRow(c(), number);
        // In a move the row itself passes to the buyer, so it is found under its old number with a
        // new MUKNO.
        EXPECT_EQ(row.integer("MUKNO"), 2);
        EXPECT_EQ(row.text("EDNED"), "H");
        EXPECT_EQ(row.date("EDTAR"), kSaleDate);
        EXPECT_EQ(row.date("IKTAR"), kSaleDate);
        // The row keeps its number and serial.
        EXPECT_EQ(row.integer("EMSIRNO"), number);
        EXPECT_EQ(row.text("KAPALI"), "H");
    }
    EXPECT_EQ(propertyRow(c(), 2).integer("MUKNO"), 1);
    EXPECT_EQ(propertyRow(c(), 2).text("EDNED"), "Y");
    // Still three rows: a move makes no copies.
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ZERPA"), 3);
    // The last two fields are kind and number: 1 for the building, 3 for the land. H is the letter
    // of a gift, the same as in EDNED above.
    EXPECT_EQ(saleRows(kFirstSale), (QStringList{"H|Y-123|2024-02-15|1|2|ZEYNEP TAPU|7|TAM SATIŞ|1|1",
                                                 "H|Y-123|2024-02-15|1|2|ZEYNEP TAPU|7|TAM SATIŞ|3|3"}));
    auto q = c().prepare("SELECT ACIK,BOLUM,TUR,KAYNO1,KAYNO2 FROM IZLEM");
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "S.Mük.No:1 S.Ad.Soy:AHMET YILMAZ A.Mük.No:2 A.Ad.Soy:ÇINAR LTD Türü:Hibe Fiş.No:F-77");
    EXPECT_EQ(q.value(1).toString(), "ZRP. SATIŞ");
    EXPECT_EQ(q.value(2).toString(), "Y");
    EXPECT_EQ(q.value(3).toLongLong(), 1);
    // The second key is the buyer here, since a whole sale can cover several properties.
    EXPECT_EQ(q.value(4).toLongLong(), 2);
    // Two properties were sold but there is one audit row: it is written per sale, not per
    // property.
    EXPECT_FALSE(q.next());
}

TEST_F(WholeSales, ACopyClosesTheSellersRowAndTheBuyersCopyCarriesTheSale)
{
    // The serial 5, the ACKOD and the MUAFOR are set so that the copy shows which values are
    // carried over and which are reset.
    addSaleProperty(c(), 1, PropertyKind::Land, 3, {{"EMSIRNO", 5}, {"ACKOD", 2}, {"MUAFOR", 12.5}});
    const SaleSaved saved = save(sale(SaleKind::Inheritance, SaleMode::Copy, {{PropertyKind::Land, 3}}));
    ASSERT_EQ(saved.problem, SaleProblem::None);

    const PropertyRow seller = propertyRow(c(), 3);
    EXPECT_EQ(seller.integer("MUKNO"), 1);
    EXPECT_EQ(seller.text("KAPALI"), "E");
    // The seller's row is closed on the day of the save, taken from kNow, whereas a demolition
    // closes it on the sale date.
    EXPECT_EQ(seller.date("KAPTAR"), kNow.date());
    // The old row keeps its own letter; the V of the inheritance goes to the buyer's copy.
    EXPECT_EQ(seller.text("EDNED"), "Y");

    const PropertyRow copy = propertyRow(c(), kFirstNewProperty);
    EXPECT_EQ(copy.integer("MUKNO"), 2);
    EXPECT_EQ(copy.text("EMTUR"), "3");
    EXPECT_EQ(copy.text("EDNED"), "V");
    EXPECT_EQ(copy.date("EDTAR"), kSaleDate);
    EXPECT_EQ(copy.date("IKTAR"), kSaleDate);
    // Reset, although the source had serial 5.
    EXPECT_EQ(copy.integer("EMSIRNO"), 0);
    EXPECT_EQ(copy.text("KAPALI"), "H");
    // Comes from ETANIM.THK in the settings, while the request's ZEYNEP TAPU goes into the sale
    // row.
    EXPECT_EQ(copy.text("DUZ"), "VERGİ MEMURU");
    EXPECT_EQ(copy.date("KAYTAR"), kNow.date());
    EXPECT_EQ(copy.integer("ACKOD"), 2);
    EXPECT_DOUBLE_EQ(copy.floating("MUAFOR"), 12.5);
    EXPECT_EQ(copy.text("PARSEL"), "S3");
    // The sale row points to the seller's row, not to the copy.
    EXPECT_EQ(saleRows(saved.SATFISNO), QStringList{"V|Y-123|2024-02-15|1|2|ZEYNEP TAPU|7|TAM SATIŞ|3|3"});
}

TEST_F(WholeSales, ADemolitionClosesTheSellersRowsInEitherMode)
{
    // The mode must make no difference: nobody receives a demolished property, so there is nothing
    // to move and nothing to copy.
    for (SaleMode mode : {SaleMode::Move, SaleMode::Copy}) {
        SCOPED_TRACE(mode == SaleMode::Move ? "Taşı" : "Kopyala");
        // Both rounds insert properties 1 and 2. The sale rows of the first round may stay,
        // because saleRows() selects by sale number.
        c().exec("DELETE FROM ZERPA");
        addSaleProperty(c(), 1, PropertyKind::Building, 1);
        addSaleProperty(c(), 1, PropertyKind::Plot, 2);
        const SaleSaved saved =
            save(sale(SaleKind::Demolished, mode, {{PropertyKind::Building, 1}, {PropertyKind::Plot, 2}}, 0));
        ASSERT_EQ(saved.problem, SaleProblem::None);
        for (qint64 number : {1, 2}) {
            const PropertyRow row = propertyRow(c(), number);
            EXPECT_EQ(row.integer("MUKNO"), 1);
            EXPECT_EQ(row.text("KAPALI"), "E");
            // The closing date is the date of the demolition as entered, not the day of the save.
            EXPECT_EQ(row.date("KAPTAR"), kSaleDate);
            EXPECT_EQ(row.text("EDNED"), "Y");
        }
        // The two counts rule out what each mode would do with buyer 0: a copy would add rows, a
        // move would hand them to taxpayer 0.
        EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ZERPA"), 2);
        EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ZERPA WHERE MUKNO=0"), 0);
        EXPECT_EQ(saleRows(saved.SATFISNO), (QStringList{"Y|Y-123|2024-02-15|1|0|ZEYNEP TAPU|7|TAM SATIŞ|1|1",
                                                         "Y|Y-123|2024-02-15|1|0|ZEYNEP TAPU|7|TAM SATIŞ|2|2"}));
    }
}

TEST_F(WholeSales, TheKindFilterSellsOnlyTheRowsItShows)
{
    addSaleProperty(c(), 1, PropertyKind::Building, 1, {{"YZDUR", "1"}});
    addSaleProperty(c(), 1, PropertyKind::Plot, 2, {{"YZDUR", "1"}});
    // Marked and of the right kind but closed, so the list must still leave it out; building 5 is
    // open but not marked.
    addSaleProperty(c(), 1, PropertyKind::Building, 4, {{"YZDUR", "1"}, {"KAPALI", "E"}});
    addSaleProperty(c(), 1, PropertyKind::Building, 5);
    // The list as "Bina" shows it: open buildings only, marks as stored.
    const QList<SellerProperty> shown = sellerProperties(c(), 1, PropertyKind::Building);
    ASSERT_EQ(shown.size(), 2);
    QList<SaleItem> items;
    // Builds the items the way a caller would, from the marked rows of the filtered list. The kind
    // code is turned back through an optional, which is dereferenced directly because these rows
    // were written with known kinds.
    for (const SellerProperty& p : shown)
        if (p.marked) items.append({*propertyKindFromCode(p.EMTUR), p.EMHARNO});
    ASSERT_EQ(items.size(), 1);
    ASSERT_EQ(save(sale(SaleKind::Sale, SaleMode::Move, items)).problem, SaleProblem::None);
    EXPECT_EQ(propertyRow(c(), 1).integer("MUKNO"), 2);
    EXPECT_EQ(propertyRow(c(), 2).integer("MUKNO"), 1);
    EXPECT_EQ(propertyRow(c(), 4).integer("MUKNO"), 1);
    EXPECT_EQ(propertyRow(c(), 5).integer("MUKNO"), 1);

    // As "Arazi" the list shows nothing marked: the sale is refused, not made empty.
    QList<SaleItem> none;
    // Plot 2 still carries its mark at this point, so the empty result comes from the filter and
    // not from a lack of marks.
    for (const SellerProperty& p : sellerProperties(c(), 1, PropertyKind::Land))
        if (p.marked) none.append({*propertyKindFromCode(p.EMTUR), p.EMHARNO});
    EXPECT_EQ(save(sale(SaleKind::Sale, SaleMode::Move, none)).problem, SaleProblem::NothingMarked);
}

TEST_F(WholeSales, MarksAreWrittenAtOnceForEveryRowOfTheTaxpayer)
{
    addSaleProperty(c(), 1, PropertyKind::Building, 1);
    addSaleProperty(c(), 1, PropertyKind::Plot, 2, {{"KAPALI", "E"}});
    addSaleProperty(c(), 2, PropertyKind::Plot, 3);
    // The update goes by taxpayer and ignores KAPALI: rows 1 and 2 are marked, the closed one
    // included, while row 3 of taxpayer 2 is not. Hence the count of 2.
    markAllProperties(c(), 1, true);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ZERPA WHERE YZDUR='1'"), 2);
    markProperty(c(), 1, 2, false);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ZERPA WHERE YZDUR='1'"), 1);
    // Passing nullopt lists all kinds. After row 2 was unmarked, the first listed row must still
    // show its mark.
    EXPECT_TRUE(sellerProperties(c(), 1, std::nullopt).value(0).marked);
    markAllProperties(c(), 1, false);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ZERPA WHERE YZDUR='1'"), 0);
    // The closed row is not in the seller's list.
    EXPECT_EQ(sellerProperties(c(), 1, std::nullopt).size(), 1);
}

// A sale that stops or fails at its second row undoes its first row too: all or nothing.
TEST_F(WholeSales, ASaleThatStopsInItsMiddleLeavesEveryRowAsItWas)
{
    struct Case {
        const char* name;
        SaleMode mode;
        std::function<void(db::Connection&)> spoil;   // what makes the second row fail
        SaleProblem problem;                         // None: a database error is raised
    };
    // The same spoiling statement gives PropertyMissing in a move and SourceChanged in a copy. In
    // the third case the first copy gets kFirstNewProperty and the second runs into the number
    // already occupied. In the fourth, a sale row with the same sale number and property 2 exists
    // beforehand, so the second insert fails after the first has been written.
    const QList<Case> cases = {
        {"move: the second row was moved away meanwhile", SaleMode::Move,
         [](db::Connection& c) { c.exec("UPDATE ZERPA SET MUKNO=3 WHERE EMHARNO=2"); }, SaleProblem::PropertyMissing},
        {"copy: the second source is no longer the seller's", SaleMode::Copy,
         [](db::Connection& c) { c.exec("UPDATE ZERPA SET MUKNO=3 WHERE EMHARNO=2"); }, SaleProblem::SourceChanged},
        {"copy: the second copy's number is taken", SaleMode::Copy,
         [](db::Connection& c) { addSaleProperty(c, 3, PropertyKind::Plot, kFirstNewProperty + 1); }, SaleProblem::None},
        {"move: the second sale row cannot be written", SaleMode::Move,
         [](db::Connection& c) {
             c.exec("INSERT INTO SATIS (SATFISNO,ISTUR,SMUKNO,AMUKNO,EMHARNO) VALUES (:S,'S',9,9,2)",
                    {{"S", kFirstSale}});
         },
         SaleProblem::None},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c().exec("DELETE FROM ZERPA");
        c().exec("DELETE FROM SATIS");
        // Rolling back a sale does not give generator values back, so both generators are reset by
        // hand. The spoiling steps rely on it: they occupy kFirstNewProperty + 1 and kFirstSale
        // before the sale draws its numbers.
        c().exec(c().dialect().setGeneratorStatement("EMHARNO", kFirstNewProperty - 1));
        c().exec(c().dialect().setGeneratorStatement("SATFISNO", kFirstSale - 1));
        addSaleProperty(c(), 1, PropertyKind::Building, 1);
        addSaleProperty(c(), 1, PropertyKind::Plot, 2);
        k.spoil(c());
        // Taken after the spoiling, which is itself a change that has to survive; only what the
        // sale does must be undone.
        const QString before = tableState(c());
        const WholeSale s = sale(SaleKind::Sale, k.mode, {{PropertyKind::Building, 1}, {PropertyKind::Plot, 2}});
        if (k.problem == SaleProblem::None) {
            // Database errors reach the caller as an exception, while a stop found by the sale's
            // own checks is returned as a problem.
            EXPECT_THROW(save(s), db::DbError);
        } else {
            const SaleSaved saved = save(s);
            EXPECT_EQ(saved.problem, k.problem);
            // The number is used up all the same: a generator never goes back.
            EXPECT_EQ(saved.SATFISNO, kFirstSale);
        }
        EXPECT_EQ(tableState(c()), before);
        // Holds after the exception as well: a transaction left open would swallow the next case's
        // setup.
        EXPECT_FALSE(c().inTransaction());
        EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM IZLEM"), 0);
    }
    EXPECT_EQ(saleProblemMessage(SaleProblem::SourceChanged), "Kopyalanacak Zerpa Bilgisinde Hata Oluştu");
    EXPECT_EQ(saleProblemMessage(SaleProblem::PropertyMissing), "DİKKAT! Zerpa Kaydı Bulunamadı..");
}

TEST_F(WholeSales, ABuyerDeletedMeanwhileStopsTheSale)
{
    addSaleProperty(c(), 1, PropertyKind::Plot, 2);
    // Deleted before the snapshot, so the comparison below covers just what the refused sale might
    // have changed.
    c().exec("DELETE FROM MUKELLEF WHERE MUKNO=4");
    const QString before = tableState(c());
    EXPECT_EQ(save(sale(SaleKind::Sale, SaleMode::Move, {{PropertyKind::Plot, 2}}, 4)).problem,
              SaleProblem::TaxpayerMissing);
    EXPECT_EQ(tableState(c()), before);
}

TEST_F(WholeSales, TheAuditDescriptionIsCutTo150)
{
    c().exec("UPDATE SICIL SET TUR='T', KURUM=:K WHERE TEKSICNO=101", {{"K", QString(20, u'Ş')}});
    c().exec("UPDATE SICIL SET TUR='T', KURUM=:K WHERE TEKSICNO=102", {{"K", QString(50, u'Ç')}});
    // No items are needed, because the description is built from the parties, the kind and the
    // voucher without running the checks.
    WholeSale s = sale(SaleKind::Sale, SaleMode::Move, {});
    // Prefix 20, seller 20, buyer prefix 21, buyer 50 and the tail of 23 make 134 characters,
    // which is below the limit, so the text appears in full.
    EXPECT_EQ(wholeSaleAuditDescription(c(), s), "S.Mük.No:1 S.Ad.Soy:" + QString(20, u'Ş') + " A.Mük.No:2 A.Ad.Soy:" +
                                                     QString(50, u'Ç') + " Türü:Satış Fiş.No:F-77");
    // Longer names push the kind and the voucher number off the end.
    c().exec("UPDATE SICIL SET KURUM=:K WHERE TEKSICNO=101", {{"K", QString(50, u'Ş')}});
    const QString longer = wholeSaleAuditDescription(c(), s);
    // With 50 letters for the seller the full text would be 164 characters. Names and prefixes
    // take 141, leaving 9 for " Türü:Sat". The limit counts QString characters, not UTF-8 bytes,
    // where each Ş would take two.
    EXPECT_EQ(longer.size(), 150);
    EXPECT_TRUE(longer.endsWith(QString(50, u'Ç') + " Türü:Sat"));
    // A demolition has buyer 0 and no buyer's name.
    s.buyer = 0;
    s.kind = SaleKind::Demolished;
    // The label stays with an empty name after it, so the text keeps its layout when there is no
    // buyer to look up.
    EXPECT_TRUE(wholeSaleAuditDescription(c(), s).contains(" A.Mük.No:0 A.Ad.Soy: Türü:Yıkık"));
}

} // namespace
