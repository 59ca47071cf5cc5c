// Review of the collection list views: the places where what they did differed from what the
// cashier is meant to see.

#include "collection_list_fixture.h"
#include "collections/tfrmthslst1.h"

#include <QPushButton>
#include <QRadioButton>

namespace {

using namespace collections;
using list_fixture::voucher;

class ListReview : public list_fixture::CollectionLists {};

// A payer without a first name (an institution, or a voucher whose person row is missing) sorts
// as the empty name; the list must still stand on such a voucher and find such a taxpayer.
TEST_F(ListReview, PositionsByNameHoldForPayersWithoutAName)
{
    c().exec("INSERT INTO SICIL (TEKSICNO, TUR, KURUM) VALUES (104, 'K', 'BELEDİYE')");
    c().exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (5, 104, 'N')");
    for (const auto& v : {voucher(801, QDate(2024, 4, 10), 1, "N", 4501, 30), voucher(802, QDate(2024, 4, 10), 3, "N", 4502, 20)})
        list_fixture::addVoucherRow(c(), v);
    c().exec("INSERT INTO TAHSIL (TUR, THSFISNO, TEKSICNO, MUKNO, TARIH, ODTUR, TUTAR, MAKNO, BELGENO, THSTUR, VEZ, IRSNO)"
             " VALUES ('2', 803, 104, 5, '2024-04-10', 'N', 12, 4503, 0, 'N', '', 0)");
    c().exec("INSERT INTO TAHSIL (TUR, THSFISNO, TEKSICNO, MUKNO, TARIH, ODTUR, TUTAR, MAKNO, BELGENO, THSTUR, VEZ, IRSNO)"
             " VALUES ('2', 804, 999, 6, '2024-04-10', 'N', 8, NULL, 0, 'N', '', 0)");
    for (DayListOrder order : {DayListOrder::VoucherNo, DayListOrder::TaxpayerNo, DayListOrder::Name, DayListOrder::ReceiptNo}) {
        SCOPED_TRACE(int(order));
        DayListFilter f;
        f.date = QDate(2024, 4, 10);
        f.order = order;
        const QList<DayListRow> rows = dayListPage(c(), f, std::nullopt, 10);
        ASSERT_EQ(rows.size(), 4);
        for (int i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(dayListVoucherPosition(c(), f, rows[i].THSFISNO), std::optional<int>(i)) << rows[i].THSFISNO;
            EXPECT_EQ(dayListTaxpayerPosition(c(), f, rows[i].MUKNO), std::optional<int>(i)) << rows[i].MUKNO;
        }
    }
}

// TFRMTHSLST1 by name: institutions keep their name in KURUM and none in ADI, so they lead the
// list; paging on past a page of them and moving to one of them by number must both work.
TEST_F(ListReview, TheTaxpayerListByNamePagesAndMovesPastPayersWithoutAName)
{
    const int institutions = TaxpayerPageModel::kPage + 50;
    for (int n = 0; n < institutions; ++n) {
        c().exec("INSERT INTO SICIL (TEKSICNO, TUR, KURUM) VALUES (:S, 'K', :K)", {{"S", 2000 + n}, {"K", QString("KURUM %1").arg(n)}});
        c().exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (:M, :S, 'N')", {{"M", 1000 + n}, {"S", 2000 + n}});
    }
    auto& w = window<TFRMTHSLST1>("TFRMTHSLST1");
    w.show();
    w.RBAdSoyad->click();
    EXPECT_EQ(w.model()->rowCount(), TaxpayerPageModel::kPage);
    // A number typed, or found by the search dialog, past the first page: the list is read from it.
    const qint64 last = 1000 + institutions - 1;
    w.Lookup(accruals::LookupKind::TaxpayerNo, QString::number(last));
    EXPECT_EQ(w.currentTaxpayerNo(), last);
    ASSERT_FALSE(w.model()->rows().isEmpty());
    EXPECT_EQ(w.model()->rows().first().MUKNO, last);
    w.RBAdSoyad->click();
    w.searchTaxpayer = [&] { return std::optional<std::pair<qint64, qint64>>{{last - 1, 2000 + institutions - 2}}; };
    w.AraClick();
    EXPECT_EQ(w.currentTaxpayerNo(), last - 1);
    EXPECT_TRUE(messages.texts().isEmpty());
    // Scrolling on from the start reads the rest: the institutions, then the persons by name.
    w.RBAdSoyad->click();
    EXPECT_EQ(w.model()->rowCount(), TaxpayerPageModel::kPage);
    w.setCurrentTaxpayerRow(institutions);
    EXPECT_EQ(w.model()->rowCount(), institutions + 4);
    EXPECT_EQ(w.currentTaxpayerNo(), 1);   // AHMET YILMAZ, the first person by name
    emit w.SBCIK->clicked();
}

} // namespace
