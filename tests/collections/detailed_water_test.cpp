// The two read-only water-subscriber screens on a few ABONE rows.

#include "detailed_fixture.h"

#include "collections/tfrmmahlist.h"
#include "collections/tfrmthsdet1.h"
#include "collections/water_subscribers.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

using namespace collections;

namespace {

// The detail window gets this date as its clock, and lineState is called with it directly, so the
// results don't depend on the day the tests run. A due date of 31 May 2024 lies before it, while 1
// July equals it.
const QDate kToday(2024, 7, 1);

// Subscribers: 11 and 12 of person 101 (two subscriptions), 13 of institution 102.
class WaterScreens : public detailed_fixture::DetailedData {
protected:
    void SetUp() override
    {
        // Persons 101 and 102, used by the rows below, are not inserted here, so the base's data
        // has to be in place first.
        DetailedData::SetUp();
        c().exec("INSERT INTO MAHALLE (TUR, MKOD, MAHALLE) VALUES ('1', 1, 'YENİ MAH')");
        c().exec("INSERT INTO MAHALLE (TUR, MKOD, MAHALLE) VALUES ('1', 2, 'ESKİ MAH')");
        // Shares MKOD 1 with "YENİ MAH" under another TUR. A lookup by MKOD alone would mix the
        // two up.
        c().exec("INSERT INTO MAHALLE (TUR, MKOD, MAHALLE) VALUES ('2', 1, 'EMLAK MAH')");
        c().exec("INSERT INTO ATUR (TKOD, TURADI) VALUES (1, 'MESKEN')");
        c().exec("INSERT INTO ATUR (TKOD, TURADI) VALUES (2, 'İŞYERİ')");
        c().exec("INSERT INTO SAYDRM (SDKOD, SAYDRM) VALUES (1, 'ÇALIŞIYOR')");
        c().exec("INSERT INTO SAYDRM (SDKOD, SAYDRM) VALUES (2, 'BOZUK')");
        // Stores two separate meter states: the letter in SAYDRM, which the list turns into a
        // name, and the number in SDKOD, which the detail window looks up in the SAYDRM table.
        // Subscriber 11 therefore reads "Normal" on the list and "ÇALIŞIYOR" in the detail. The
        // meter number follows from the subscriber number, 11 giving "SN11".
        const auto subscriber = [this](int no, int reg, int sirno, int mkod, int tkod, const char* state, int sdkod) {
            c().exec("INSERT INTO ABONE (ABONENO, TEKSICNO, SAYACNO, SIRNO, SDKOD, SAYDRM, MKOD, CKOD, TKOD, SAYHAR) "
                     "VALUES (:A, :S, :SN, :SR, :SD, :DR, :M, 0, :T, 'H-1')",
                     {{"A", no}, {"S", reg}, {"SN", QStringLiteral("SN%1").arg(no)}, {"SR", sirno}, {"SD", sdkod},
                      {"DR", state}, {"M", mkod}, {"T", tkod}});
        };
        // Inserted out of order, so the ascending numbers expected from the list can't simply be
        // the order of insertion.
        subscriber(13, 102, 3, 1, 2, "K", 2);
        subscriber(11, 101, 1, 2, 1, "N", 1);
        subscriber(12, 101, 2, 1, 1, "A", 2);
        // Water vouchers of subscriber 11 (1011 and 3004 of the fixture are also its numbers).
        c().exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI, KDV, KDVOR, GEC) VALUES ('1', '02', 'ATIK SU', 'H', 0, 'H')");
        // The total of 55 matches the two lines below: 40 + 5 and 10.
        detailed_fixture::addVoucher(c(), "1", 4001, QDate(2024, 3, 1), "N", 3, 7, 801, 0, 11, 101, 55);
        detailed_fixture::addLine(c(), {"1", 4001, 101, 11, "2024", 1, "01", 40, 5, 0});
        detailed_fixture::addLine(c(), {"1", 4001, 101, 11, "2024", 2, "02", 10});
        // A property-tax voucher on the same number is no water collection.
        detailed_fixture::addVoucher(c(), "2", 4001, QDate(2024, 3, 1), "N", 3, 7, 801, 0, 11, 101, 1);
        detailed_fixture::addLine(c(), {"2", 4001, 101, 11, "2024", 1, "01", 1});
    }
};

// Reads the display text of one column from top to bottom, so a comparison checks the order and
// number of rows as well as their values. A model without rows gives an empty list.
QStringList column(const QAbstractItemModel* m, int col)
{
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r) out << m->index(r, col).data().toString();
    return out;
}

TEST_F(WaterScreens, ListShowsNamesStatesCountsSortsAndFilters)
{
    shell::ScriptedMessages messages;
    TFRMMAHLIST w(dm, shell::globalSettings());
    w.show();
    EXPECT_EQ(w.windowTitle(), "MAHSUP LİSTESİ");
    // The model pointer is kept through the sorts and filters below, so the window has to refill
    // this same model.
    const QAbstractItemModel* m = w.DBGrid1->model();
    EXPECT_EQ(column(m, 0), (QStringList{"11", "12", "13"}));
    EXPECT_EQ(column(m, 2), (QStringList{"AHMET YILMAZ", "AHMET YILMAZ", "ÇINAR LTD"}));
    EXPECT_EQ(column(m, 5), (QStringList{"ESKİ MAH", "YENİ MAH", "YENİ MAH"}));
    EXPECT_EQ(column(m, 6), (QStringList{"MESKEN", "MESKEN", "İŞYERİ"}));
    EXPECT_EQ(column(m, 7), (QStringList{"Normal", "Arızalı", "Kesik"}));
    EXPECT_EQ(column(m, 9), (QStringList{"", "", ""}));
    // Counts the subscriptions of the person on each row: 101 holds 11 and 12, so both show 2, and
    // 102 holds 13 alone.
    EXPECT_EQ(column(m, 10), (QStringList{"2", "2", "1"}));

    w.RadioGroup1->button(2)->click();   // "Mahalle"
    EXPECT_EQ(column(m, 0), (QStringList{"11", "12", "13"}));
    w.RadioGroup1->button(3)->click();   // "Abone Türü"
    // Just the last row is compared, because 11 and 12 are both "MESKEN" and their order between
    // themselves is left open.
    EXPECT_EQ(column(m, 0).last(), "13");
    w.RadioGroup1->button(1)->click();   // "Adı,Soyadı": by first name
    EXPECT_EQ(column(m, 0), (QStringList{"11", "12", "13"}));

    w.ComboBox1->setCurrentIndex(w.ComboBox1->findText("YENİ MAH"));
    // Entry 0, which filters nothing, plus the two quarters stored with TUR '1'.
    EXPECT_EQ(w.ComboBox1->count(), 3);   // only the water program's quarters
    EXPECT_EQ(column(m, 0), (QStringList{"12", "13"}));
    // The filters combine: "YENİ MAH" leaves 12 and 13, "MESKEN" alone would leave 11 and 12, and
    // both together leave 12.
    w.ComboBox2->setCurrentIndex(w.ComboBox2->findText("MESKEN"));
    EXPECT_EQ(column(m, 0), (QStringList{"12"}));
    // Both filters must be lifted first. Subscriber 13 is "İŞYERİ", so with "MESKEN" still chosen
    // "Kesik" would find nothing.
    w.ComboBox1->setCurrentIndex(0);
    w.ComboBox2->setCurrentIndex(0);
    w.ComboBox3->setCurrentIndex(w.ComboBox3->findText("Kesik"));
    EXPECT_EQ(column(m, 0), (QStringList{"13"}));

    // "F7- Yazdır" does nothing; the window closes only through its button.
    w.BitBtn3->click();
    w.close();
    EXPECT_FALSE(w.isVisible());
    w.show();
    w.BitBtn1->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(WaterScreens, MeterStateNames)
{
    const QList<std::pair<QString, QString>> cases = {{"N", "Normal"}, {"S", "Sayaçsız"}, {"A", "Arızalı"},
                                                      {"K", "Kesik"},  {"G", "G.Kapalı"}, {"X", ""}};
    for (const auto& [letter, name] : cases) EXPECT_EQ(meterStateName(letter), name) << letter.toStdString();
    // Goes from box index to letter to name and back to the box's text, so the letters and the
    // items must stay in the same order. Index 0 stands for no choice and gives an empty letter.
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(meterStateName(meterStateLetterOf(i)), meterStateItems()[i]);
    EXPECT_EQ(meterStateLetterOf(0), "");
}

TEST_F(WaterScreens, DetailShowsVouchersLinesAndTotal)
{
    shell::ScriptedMessages messages;
    TFRMTHSDET1 w(dm, shell::globalSettings(), [] { return kToday; });
    // Both inputs are set before show(), which reads the subscriber. The second half of the test
    // follows the same order.
    w.InputSubscriberNo = 11;
    w.InputRegistryNo = 101;
    w.show();
    EXPECT_EQ(w.windowTitle(), "ABONE TAHSİLAT DETAYI");
    EXPECT_EQ(w.LADSOY->text(), "AHMET YILMAZ");
    EXPECT_EQ(w.LSAYACNO->text(), "SN11");
    EXPECT_EQ(w.LMAHALLE->text(), "ESKİ MAH");
    EXPECT_EQ(w.LTURADI->text(), "MESKEN");
    EXPECT_EQ(w.LSAYDRM->text(), "ÇALIŞIYOR");
    // Stops the test here if the list is empty, since the next line indexes its first element.
    ASSERT_EQ(w.vouchers().size(), 1);
    EXPECT_EQ(w.vouchers()[0].THSFISNO, 4001);
    EXPECT_EQ(w.STTOPLAM->text(), "55,00");
    // The first voucher's lines, water only, each account once.
    const QAbstractItemModel* lines = w.DBGrid2->model();
    EXPECT_EQ(column(lines, 2), (QStringList{"SU BEDELİ", "ATIK SU"}));
    EXPECT_EQ(column(lines, 3), (QStringList{"2024/1", "2024/2"}));
    // The amount adds up the parts of a line: 40 + 5 shows as 45,00.
    EXPECT_EQ(column(lines, 10), (QStringList{"45,00", "10,00"}));
    EXPECT_EQ(column(lines, 11), (QStringList{"Öd.", "Öd."}));
    EXPECT_TRUE(messages.texts().isEmpty());

    // With 0 as first argument the date decides: before today gives "V.G", today itself still
    // gives nothing. A nonzero first argument gives "Öd." even for a past date.
    EXPECT_EQ(lineState(0, QDate(2024, 5, 31), kToday), "V.G");
    EXPECT_EQ(lineState(0, QDate(2024, 7, 1), kToday), "");
    EXPECT_EQ(lineState(5, QDate(2024, 5, 31), kToday), "Öd.");

    // Another subscriber without water vouchers.
    w.BitBtn1->click();
    // The same window is used again, so whatever subscriber 11 left in it must be replaced or
    // emptied, including the lines model fetched above.
    w.InputSubscriberNo = 13;
    w.InputRegistryNo = 102;
    w.show();
    EXPECT_EQ(w.LADSOY->text(), "ÇINAR LTD");
    EXPECT_TRUE(w.vouchers().isEmpty());
    EXPECT_EQ(lines->rowCount(), 0);
    EXPECT_EQ(w.STTOPLAM->text(), "0,00");
}

} // namespace
