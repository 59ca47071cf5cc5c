// "TAHSİLAT KONTROLÜ": the amount check of the rows a list hands in, the vouchers that paid
// nothing, instalment collections looked for in TAKSIT, and the correction by double click.

#include "collection_save_fixture.h"
#include "collections/collection_check.h"
#include "collections/collection_save_screens.h"
#include "collections/tfrmthskont.h"

#include <QTableWidget>

namespace {

using namespace collections;
using namespace save_fixture;
using collection_fixture::addVoucher;

// Writes a TAHSIL row straight into the table with no THKTHS line behind it, which the save path
// would not produce. The receipt number follows from the voucher number, so 600 gets 4600.
void addVoucherRow(db::Connection& c, qint64 THSFISNO, const QString& THSTUR, double TUTAR, const QString& TUR = "2")
{
    c.exec("INSERT INTO TAHSIL (TUR, THSFISNO, TEKSICNO, MUKNO, TARIH, ODTUR, TUTAR, MAKNO, BELGENO, THSTUR) VALUES "
           "(:TUR, :F, 101, 1, '2024-03-01', 'N', :T, :MK, 0, :K)",
           {{"TUR", TUR}, {"F", THSFISNO}, {"T", TUTAR}, {"MK", THSFISNO + 4000}, {"K", THSTUR}});
}

// Links an instalment to its voucher through THSFISNO. What it adds to the voucher's sum is TUTAR
// plus GEC, so two rows of 70 and 5 make the 150 of voucher 603.
void addInstalment(db::Connection& c, qint64 THSFISNO, int TAKNO, double TUTAR, double GEC)
{
    c.exec("INSERT INTO TAKSIT (TUR, TEKSICNO, MUKNO, TAKFISNO, TAKNO, TUTAR, GEC, THSFISNO, MAKNO, BELGENO) VALUES "
           "('2', 101, 1, 44, :N, :T, :G, :F, 0, 0)",
           {{"N", TAKNO}, {"T", TUTAR}, {"G", GEC}, {"F", THSFISNO}});
}

class CollectionCheck : public SaveTest {
protected:
    void SetUp() override
    {
        SaveTest::SetUp();
        checkLedger = false;   // the vouchers here are broken on purpose
        addVoucher(c(), 3001, "A", {{5001, 100}, {5002, 200}, {5003, 50, 10, QDate(2024, 5, 31), "05"}});
        // The generators hold the last number given, so the two saves below become vouchers 701
        // and 702 with receipts 4501 and 4502, the numbers the expectations use.
        c().exec(c().dialect().setGeneratorStatement("THSFISNO", 700));
        c().exec(c().dialect().setGeneratorStatement("MAKNO", 4500));
        // 701: right; 702: off by a ten-thousandth.
        EXPECT_TRUE(KAYITISLEMI(c(), settings, draftOf({pickedLine(c(), 5001, "2.50")}), collection_fixture::kNow).saved());
        EXPECT_TRUE(KAYITISLEMI(c(), settings, draftOf({pickedLine(c(), 5002), pickedLine(c(), 5003)}),
                                collection_fixture::kNow)
                        .saved());
        // The lines of 702 come to 200 + 50 + 10 = 260. One ten-thousandth more must already count
        // as wrong, so the check may not round to two decimals before comparing.
        c().exec("UPDATE TAHSIL SET TUTAR=260.0001 WHERE THSFISNO=702");
        addVoucherRow(c(), 600, "N", 50);     // no line, in the list
        addVoucherRow(c(), 601, "N", 40);     // no line, not in the list
        addVoucherRow(c(), 602, "İ", 0);      // cancelled
        addVoucherRow(c(), 603, "T", 150);    // instalments that add up
        addInstalment(c(), 603, 1, 70, 5);
        addInstalment(c(), 603, 2, 70, 5);
        addVoucherRow(c(), 604, "T", 90);     // instalments that do not
        addInstalment(c(), 604, 1, 80, 0);
        addVoucherRow(c(), 605, "T", 30);     // an instalment collection without its rows
        addVoucherRow(c(), 606, "N", 10, "3");  // another program's voucher
    }
    // Builds a voucher the way a list would hand it in, read from the table. When the number does
    // not exist, the result carries that number and otherwise default values.
    CheckedVoucher row(qint64 THSFISNO)
    {
        auto q = c().prepare("SELECT TEKSICNO, MUKNO, TARIH, TUTAR, MAKNO, THSTUR FROM TAHSIL WHERE TUR='2' AND THSFISNO=:F");
        q.bind("F", THSFISNO).exec();
        CheckedVoucher v;
        v.THSFISNO = THSFISNO;
        if (!q.next()) return v;
        v.TEKSICNO = q.value(0).toLongLong();
        v.MUKNO = q.value(1).toLongLong();
        v.TARIH = q.value(2).toDate();
        v.total = Money::fromVariant(q.value(3));
        v.MAKNO = q.value(4).toLongLong();
        v.THSTUR = q.value(5).toString();
        return v;
    }
    // Leaves out 601, which the check has to find by itself in the table. The order matters,
    // because the wrong totals are expected in the order of this list.
    QList<CheckedVoucher> list() { return {row(600), row(701), row(702), row(602), row(603), row(604), row(605)}; }
    // Packs an error into "KAYNO:THKFISNO:THSDUR:ACIK", so that one comparison covers the content,
    // the order and the running number of the whole result.
    static QStringList summary(const QList<CheckError>& errors)
    {
        QStringList s;
        for (const CheckError& e : errors)
            s << QString("%1:%2:%3:%4").arg(e.KAYNO).arg(e.THKFISNO).arg(e.THSDUR, e.ACIK);
        return s;
    }
};

// The result has two parts under one running number: wrong totals in list order, then vouchers
// without detail in number order. Hence 600 and 605 appear twice. Voucher 603 is right because 2 ×
// (70 + 5) = 150, the cancelled 602 is in neither part, and 606 is left out because its TUR is not
// '2'.
TEST_F(CollectionCheck, ListsWrongTotalsOfTheListAndVouchersThatPaidNothing)
{
    const QList<CheckError> errors = checkCollections(c(), list());
    EXPECT_EQ(summary(errors).join(", ").toStdString(),
              "1:600:N:Tutar Hatalı, 2:702:N:Tutar Hatalı, 3:604:T:Tutar Hatalı, 4:605:T:Tutar Hatalı, "
              "5:600:N:Detay Yok, 6:601:N:Detay Yok, 7:605:T:Detay Yok");
    // The columns of an error row.
    const CheckError& e = errors[1];
    // An error row reuses columns for other values: HARNO carries the person number TEKSICNO, and
    // GEC below carries the receipt number MAKNO.
    EXPECT_EQ(e.HARNO, 101);
    EXPECT_EQ(e.MUKNO, 1);
    EXPECT_EQ(e.TARIH, QDate(2024, 4, 10));
    EXPECT_EQ(e.GEC, 4502);
    EXPECT_EQ(e.TUTAR, *Money::parse("260.0001"));
    // A total the list shows differently from the table is checked as the list shows it.
    QList<CheckedVoucher> shown{row(701)};
    // Voucher 701 was saved as 100 plus a charge of 2.50, so 102.50 agrees with its line and
    // 102.51 does not, whatever TAHSIL holds.
    shown[0].total = *Money::parse("102.50");
    EXPECT_EQ(checkCollections(c(), shown).size(), 3);   // only the table's "Detay Yok" rows
    shown[0].total = *Money::parse("102.51");
    EXPECT_EQ(summary(checkCollections(c(), shown)).value(0), "1:701:N:Tutar Hatalı");
}

// The search for missing detail does not depend on the list. It passes over the cancelled 602, and
// over 604, whose single TAKSIT row counts as detail although its amount is wrong.
TEST_F(CollectionCheck, AnEmptyListStillFindsTheVouchersWithoutDetail)
{
    EXPECT_EQ(summary(checkCollections(c(), {})).join(", ").toStdString(),
              "1:600:N:Detay Yok, 2:601:N:Detay Yok, 3:605:T:Detay Yok");
    EXPECT_EQ(voucherKindText("T"), "Tahsil");
    EXPECT_EQ(voucherKindText("N"), "Normal");
    EXPECT_EQ(voucherKindText("İ"), "İptal");
}

class CheckWindow : public CollectionCheck {
protected:
    void SetUp() override
    {
        CollectionCheck::SetUp();
        // The screens get the global settings, the same object in which the test below changes
        // logins and rights between its cases.
        registerCollectionSaveScreens(shell::globalSettings(), dm, *store);
    }
    TFRMTHSKONT& window()
    {
        auto* w = dynamic_cast<TFRMTHSKONT*>(shell::ScreenRegistry::instance().screen("TFRMTHSKONT"));
        EXPECT_NE(w, nullptr);
        return *w;
    }
    // The voucher number alone does not identify a row, since 600 and 605 each have two errors, so
    // the error text is compared too. Returns -1 when no row fits; callers assert on that before
    // using the row.
    int rowOf(TFRMTHSKONT& w, qint64 THSFISNO, const QString& text)
    {
        for (int r = 0; r < w.DBGrid1->rowCount(); ++r)
            if (w.DBGrid1->item(r, TFRMTHSKONT::cThs)->text() == QString::number(THSFISNO) &&
                w.DBGrid1->item(r, TFRMTHSKONT::cAcik)->text() == text)
                return r;
        return -1;
    }
};

TEST_F(CheckWindow, ShowsTheErrorsAndOpensANormalVoucherForChangeOnlyWithTheChangeRight)
{
    auto& w = window();
    // The rows have to be in place before show(), after which the grid is expected to hold the
    // seven errors of the first test.
    w.openerRows = list();
    w.show();
    EXPECT_EQ(w.windowTitle(), "TAHSİLAT KONTROLÜ");
    ASSERT_EQ(w.DBGrid1->rowCount(), 7);
    const int wrong = rowOf(w, 702, "Tutar Hatalı");
    ASSERT_GE(wrong, 0);
    EXPECT_EQ(w.DBGrid1->item(wrong, TFRMTHSKONT::cSicil)->text(), "101");
    EXPECT_EQ(w.DBGrid1->item(wrong, TFRMTHSKONT::cDurum)->text(), "Normal");
    EXPECT_EQ(w.DBGrid1->item(wrong, TFRMTHSKONT::cMakbuz)->text(), "4502");
    // The grid shows two decimals, so the 260.0001 that caused the error reads 260,00 here.
    EXPECT_EQ(w.DBGrid1->item(wrong, TFRMTHSKONT::cTutar)->text(), "260,00");

    struct Case {
        const char* name;
        qint64 THSFISNO;
        QString text;
        QList<std::pair<int, QString>> rights;   // empty: logins off
        bool opens;
        QString message;
    };
    // The third letter of right 121 decides about changes: "EEHE" refuses and "EEEE" allows.
    // Loading only 122 leaves 121 unknown, which is refused as well. An instalment voucher opens
    // nothing and shows no message.
    const QList<Case> cases{
        {"normal, logins off", 702, "Tutar Hatalı", {}, true, {}},
        {"instalment", 605, "Detay Yok", {}, false, {}},
        {"normal, no change letter", 702, "Tutar Hatalı", {{121, "EEHE"}}, false, "İşlem Yapma Yetkiniz Yoktur.."},
        {"normal, right never loaded", 601, "Detay Yok", {{122, "EEEE"}}, false, "İşlem Yapma Yetkiniz Yoktur.."},
        {"normal, change letter", 601, "Detay Yok", {{121, "EEEE"}}, true, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto& gs = shell::globalSettings();
        // Takes away the login and rights of the case before, so that a case with empty rights
        // really runs with logins off.
        gs.clearLogin();
        gs.ETANIM.UDUR.clear();
        if (!k.rights.isEmpty()) loginWith(k.rights);
        opened.clear();
        messages.clear();
        const int r = rowOf(w, k.THSFISNO, k.text);
        ASSERT_GE(r, 0);
        // The handler is called directly, without a mouse event, so the current cell has to be set
        // first to choose the voucher.
        w.DBGrid1->setCurrentCell(r, 0);
        w.DBGrid1DblClick();
        EXPECT_EQ(opened, k.opens ? QStringList{"TFRMTAHSIL"} : QStringList{});
        EXPECT_EQ(messages.last(), k.message);
        if (k.opens) {
            // The collection screen must receive the keys of the chosen row, not just its number,
            // and be in change mode.
            const CollectionOpening& o = screen().opening();
            EXPECT_EQ(o.mode, CollectionMode::Change);
            EXPECT_EQ(o.THSFISNO, k.THSFISNO);
            EXPECT_EQ(o.MUKNO, 1);
            EXPECT_EQ(o.TEKSICNO, 101);
        }
    }
    // "ESC-Çıkış" closes it; the title-bar close runs it.
    w.close();
    EXPECT_FALSE(w.isVisible());
    // Shown again because the close above already hid it; otherwise the Escape check would pass
    // without the key doing anything.
    w.show();
    collection_fixture::pressKey(w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

} // namespace
