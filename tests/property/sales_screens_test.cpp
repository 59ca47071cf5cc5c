// The sales windows driven through their buttons and keys: the whole sale's checks in their
// order, marks, the kind filter and the modes; the share sale with its pick list and refusals;
// the sales list with its filters, the new sale located after saving, the search and the
// reversal; the rights of all of them.

#include "platform/db/connection.h"
#include "property/sale_panels.h"
#include "property/sales_screens.h"
#include "property/tfrmsatdet.h"
#include "property/tfrmsatdet1.h"
#include "property/tfrmsatlst.h"
#include "property/tfrmzrpsec.h"
#include "sales_fixture.h"
#include "shell/date_field.h"
#include "shell/global_settings.h"
#include "shell/screen_registry.h"
#include "shell/scripted_messages.h"
#include "shell/undm.h"
#include "support/qt_app.h"
#include "support/test_database.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QScrollBar>
#include <QToolButton>
#include "platform/db/failures.h"

#include <gtest/gtest.h>

namespace {

using namespace property;
using namespace sales_fixture;

void press(QWidget* w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent e(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(w, &e);
}

class SalesScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureQApplication();
        dm.adoptMainConnection(testing_support::openFreshDatabase());
        addSaleReferenceRows(c());
        auto& gs = shell::globalSettings();
        savedRegistry = gs.registry;
        gs.registry.ARATUR = "U";
        gs.ETANIM.IZL = "E";
        gs.ETANIM.THK = "VERGİ MEMURU";
        gs.CurrentMonth = 2;
        store = std::make_unique<QSettings>(dir.path() + "/ZERPA.ini", QSettings::IniFormat);
        registerSalesScreens(gs, dm, *store);
    }
    void TearDown() override
    {
        setSalesDialogRunner({});
        shell::ScreenRegistry::instance().destroyAll();
        auto& gs = shell::globalSettings();
        gs.clearLogin();
        gs.ETANIM = {};
        gs.registry = savedRegistry;
        gs.CurrentMonth = 0;
    }
    db::Connection& c() { return dm.main(); }

    template <typename T>
    T& screen(const char* name)
    {
        auto* s = dynamic_cast<T*>(shell::ScreenRegistry::instance().screen(name));
        EXPECT_NE(s, nullptr) << name;
        return *s;
    }
    TFRMSATDET& whole()
    {
        auto& w = screen<TFRMSATDET>("TFRMSATDET");
        w.now = [] { return kNow; };
        return w;
    }
    TFRMSATDET1& share()
    {
        auto& w = screen<TFRMSATDET1>("TFRMSATDET1");
        w.now = [] { return kNow; };
        return w;
    }
    TFRMSATLST& list()
    {
        auto& w = screen<TFRMSATLST>("TFRMSATLST");
        w.now = [] { return kNow; };
        return w;
    }

    // Logins on, user 1 holding these letters (G K D S) of 104.
    void loginWith(const QString& letters)
    {
        c().exec("DELETE FROM RIGHTS WHERE HNO=1");
        c().exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (1, 104, :G, :K, :D, :S)",
                 {{"G", letters.mid(0, 1)}, {"K", letters.mid(1, 1)}, {"D", letters.mid(2, 1)}, {"S", letters.mid(3, 1)}});
        auto& gs = shell::globalSettings();
        gs.ETANIM.UDUR = "1";
        gs.completeLogin(c(), 1, "ZEMO");
    }

    // The rows of the seller's list as "mark kind number".
    static QStringList listed(const TFRMSATDET& w)
    {
        QStringList rows;
        for (const SellerProperty& p : w.rows()) rows << (p.marked ? "X" : "-") + p.EMTUR + QString::number(p.EMHARNO);
        return rows;
    }
    static int rowOf(const TFRMSATDET& w, qint64 number)
    {
        for (int i = 0; i < w.rows().size(); ++i)
            if (w.rows()[i].EMHARNO == number) return i;
        return -1;
    }

    shell::TDM dm;
    shell::ScriptedMessages messages;
    shell::RegistryValues savedRegistry;
    QTemporaryDir dir;
    std::unique_ptr<QSettings> store;
};

TEST_F(SalesScreens, TheWindowsAreRegisteredUnderTheirNamesBehindRight104)
{
    auto& r = shell::ScreenRegistry::instance();
    for (const char* name : {"TFRMSATLST", "TFRMSATDET", "TFRMSATDET1", "TFRMZRPSEC"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(r.has(name));
        shell::ZForm* w = r.screen(name);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->objectName(), name);
        EXPECT_EQ(w->screenRight(), "104");
    }
    EXPECT_EQ(whole().windowTitle(), "SATIŞ İŞLEMLERİ");
    EXPECT_EQ(share().windowTitle(), "HİSSELİ SATIŞ İŞLEMLERİ");
    EXPECT_EQ(list().windowTitle(), "SATIŞ LİSTESİ");
    EXPECT_EQ(list().LBaslik->text(), "SATIŞ ve KAPATMA  LİSTESİ");
}

TEST_F(SalesScreens, TheWholeSaleChecksInTheirOrderThenAsksThenSaves)
{
    addSaleProperty(c(), 1, PropertyKind::Building, 1, {{"YZDUR", "1"}});
    addSaleProperty(c(), 1, PropertyKind::Plot, 2);
    TaxpayerPicks picks;
    TFRMSATDET& w = whole();
    w.show();
    EXPECT_EQ(w.METAR->text(), "05.03.2024");
    EXPECT_EQ(w.EDDUZ->text(), "VERGİ MEMURU");
    EXPECT_EQ(w.ComboBox2->currentText(), "Satış");
    EXPECT_TRUE(w.RGMove->isChecked());

    struct Step {
        const char* name;
        std::function<void()> enter;
        QString message;
    };
    const QList<Step> steps = {
        {"nothing chosen", [] {}, "DİKKAT! Satıcı Mükellefi Belirtmelisiniz."},
        {"the seller", [&] {
             picks.next(1, 101);
             w.SpeedButton2->click();
         },
         "DİKKAT! Alıcı Mükellefi Belirtmelisiniz."},
        {"a demolition needs no buyer", [&] { w.ComboBox2->setCurrentIndex(4); },
         "DİKKAT! İşlem Yapılan Zerpa Türünü Belirtmelisiniz."},
        {"back to a sale, the seller as buyer", [&] {
             w.ComboBox2->setCurrentIndex(0);
             picks.next(1, 101);
             w.SpeedButton3->click();
         },
         "DİKKAT! Alıcı ve Satıcı Mükellef Aynı Olamaz."},
        {"another buyer", [&] {
             picks.next(2, 102);
             w.SpeedButton3->click();
         },
         "DİKKAT! İşlem Yapılan Zerpa Türünü Belirtmelisiniz."},
        {"a typed date that is no date", [&] {
             w.toggleMark(rowOf(w, 2));
             w.METAR->setText("30/02/2024");
         },
         shell::impossibleDateMessage("Fiş Tarihi", "30.02.2024")},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.enter();
        messages.clear();
        press(&w, Qt::Key_F5);
        EXPECT_EQ(messages.texts(), QStringList{s.message});
        EXPECT_TRUE(w.isVisible());
    }
    EXPECT_EQ(w.LSADSOY->text(), "AHMET YILMAZ");
    EXPECT_EQ(w.LAADSOY->text(), "ÇINAR LTD");
    EXPECT_EQ(w.LSTCKNO->text(), "11111111110");
    // Choosing the seller cleared the mark an earlier screen left on row 1.
    EXPECT_EQ(listed(w), (QStringList{"-11", "X22"}));

    w.METAR->setText(kSaleDateText);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ZERPA WHERE MUKNO=2"), 0);
    messages.clear();
    messages.answer(false);
    press(&w, Qt::Key_F5);
    EXPECT_EQ(messages.texts(),
              QStringList{"DİKKAT! Bu ZERPA Bilgileri Seçilen Yeni Mükellefe Aktarılacaktır. Onaylıyormusunuz.?"});
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ZERPA WHERE MUKNO=2"), 0);

    messages.clear();
    messages.answer(true);
    press(&w, Qt::Key_F5);
    EXPECT_EQ(messages.pendingAnswers(), 0);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(w.accepted());
    EXPECT_EQ(w.LastSaleNo, kFirstSale);
    EXPECT_EQ(propertyRow(c(), 2).integer("MUKNO"), 2);
    EXPECT_EQ(propertyRow(c(), 2).text("EDNED"), "S");
    EXPECT_EQ(propertyRow(c(), 1).integer("MUKNO"), 1);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM IZLEM WHERE BOLUM='ZRP. SATIŞ'"), 1);
    EXPECT_EQ(picks.pending(), 0);
}

// A deed date after today is mostly a slip of the year: both sale windows ask about it before
// their own question, "Hayır" leaving the window as typed with the focus on the date and nothing
// written; today's date is not asked about.
TEST_F(SalesScreens, ADeedDateAfterTodayIsAskedAboutBeforeTheSaleAndNoLeavesTheWindowAsTyped)
{
    addSaleProperty(c(), 1, PropertyKind::Plot, 2);
    addSaleProperty(c(), 1, PropertyKind::Plot, 7);
    TaxpayerPicks picks;
    setSalesDialogRunner([&](shell::ZForm& window) {
        window.show();
        press(&window, Qt::Key_F5);
    });
    struct Window {
        const char* name;
        std::function<shell::ZForm&()> ready;   // the window with a sale typed whole but its date
        std::function<QLineEdit*()> date;
        QString question;
    };
    TFRMSATDET* wholeWindow = nullptr;
    TFRMSATDET1* shareWindow = nullptr;
    const Window windows[] = {
        {"the whole sale",
         [&]() -> shell::ZForm& {
             TFRMSATDET& w = whole();
             w.show();
             picks.next(1, 101);
             w.SpeedButton2->click();
             picks.next(2, 102);
             w.SpeedButton3->click();
             w.toggleMark(rowOf(w, 2));
             wholeWindow = &w;
             return w;
         },
         [&] { return wholeWindow->METAR; }, kWholeSaleQuestion},
        {"the share sale",
         [&]() -> shell::ZForm& {
             TFRMSATDET1& w = share();
             w.show();
             picks.next(1, 101);
             w.SpeedButton2->click();
             w.SpeedButton3->click();
             w.DBGrid1->setCurrentCell(0, 0);
             picks.next(2, 102);
             w.DBGrid1EditButtonClick();
             w.DBGrid1->item(0, 4)->setText("1");
             w.Edit1->setText("1");
             shareWindow = &w;
             return w;
         },
         [&] { return shareWindow->METAR; }, kShareSaleQuestion},
    };
    struct Answer {
        const char* name;
        const char* date;
        QList<bool> answers;
        QStringList asked;
    };
    for (const Window& k : windows) {
        SCOPED_TRACE(k.name);
        shell::ZForm& w = k.ready();
        const Answer answers[] = {
            {"tomorrow, not with this date", "06/03/2024", {false}, {kFutureSaleDateQuestion}},
            {"next year, with it but no sale", "15/02/2025", {true, false}, {kFutureSaleDateQuestion, k.question}},
            {"today is not asked about", "05/03/2024", {false}, {k.question}},
        };
        const QString before = tableState(c());
        for (const Answer& a : answers) {
            SCOPED_TRACE(a.name);
            k.date()->setText(a.date);
            messages.clear();
            for (bool yes : a.answers) messages.answer(yes);
            press(&w, Qt::Key_F5);
            EXPECT_EQ(messages.texts(), a.asked);
            EXPECT_EQ(messages.pendingAnswers(), 0);
            EXPECT_TRUE(w.isVisible());
            // The date field shows what was typed in its own form.
            EXPECT_EQ(k.date()->text(), QString::fromLatin1(a.date).replace('/', '.'));
            if (a.asked.size() == 1 && a.asked.first() == kFutureSaleDateQuestion) EXPECT_EQ(w.focusWidget(), k.date());
            EXPECT_EQ(tableState(c()), before);
        }
        // Said yes to both, the sale is saved with the date typed.
        k.date()->setText("06/03/2024");
        messages.clear();
        messages.answer(true);
        messages.answer(true);
        press(&w, Qt::Key_F5);
        EXPECT_EQ(messages.texts(), (QStringList{kFutureSaleDateQuestion, k.question}));
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM SATIS WHERE ISLTAR='2024-03-06'"), 1);
        c().exec("DELETE FROM SATIS");
    }
}

TEST_F(SalesScreens, ADemolitionTakesTheBuyerAwayAndTheKindFilterLimitsTheSale)
{
    addSaleProperty(c(), 1, PropertyKind::Building, 1);
    addSaleProperty(c(), 1, PropertyKind::Plot, 2);
    addSaleProperty(c(), 1, PropertyKind::Building, 3);
    TaxpayerPicks picks;
    TFRMSATDET& w = whole();
    w.show();
    picks.next(1, 101);
    w.SpeedButton2->click();
    picks.next(2, 102);
    w.SpeedButton3->click();
    EXPECT_EQ(w.buyer(), 2);

    // "Tümünü Seç" marks every row, then the filter shows only the buildings.
    w.mnSe1->trigger();
    EXPECT_EQ(listed(w), (QStringList{"X11", "X22", "X13"}));
    w.ComboBox1->setCurrentIndex(1);
    EXPECT_EQ(listed(w), (QStringList{"X11", "X13"}));
    // One row unmarked with the space bar on its "Seç" cell.
    w.DBGrid1->setCurrentCell(rowOf(w, 3), 0);
    press(w.DBGrid1, Qt::Key_Space);
    EXPECT_EQ(listed(w), (QStringList{"X11", "-13"}));
    EXPECT_EQ(w.DBGrid1->currentRow(), rowOf(w, 3));

    w.ComboBox2->setCurrentIndex(4);
    EXPECT_EQ(w.ComboBox2->currentText(), "Yıkık");
    EXPECT_FALSE(w.SpeedButton3->isEnabled());
    EXPECT_EQ(w.buyer(), 0);
    EXPECT_EQ(w.LAADSOY->text(), "");
    w.RGCopy->setChecked(true);
    w.METAR->setText(kSaleDateText);
    messages.answer(true);
    press(&w, Qt::Key_F5);
    ASSERT_FALSE(w.isVisible()) << messages.last().toStdString();
    // Only the marked building was closed; the marked plot the filter hid stays open.
    EXPECT_EQ(propertyRow(c(), 1).text("KAPALI"), "E");
    EXPECT_EQ(propertyRow(c(), 1).integer("MUKNO"), 1);
    EXPECT_EQ(propertyRow(c(), 2).text("KAPALI"), "H");
    EXPECT_EQ(propertyRow(c(), 3).text("KAPALI"), "H");
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM SATIS WHERE ISTUR='Y' AND AMUKNO=0 AND EMHARNO=1"), 1);

    // A new opening starts an empty sale but keeps the mode.
    w.show();
    EXPECT_EQ(w.seller(), 0);
    EXPECT_TRUE(w.rows().isEmpty());
    EXPECT_EQ(w.ComboBox1->currentIndex(), 0);
    EXPECT_EQ(w.ComboBox2->currentIndex(), 0);
    EXPECT_TRUE(w.SpeedButton3->isEnabled());
    EXPECT_TRUE(w.RGCopy->isChecked());
    w.closeFromButton(false);
}

TEST_F(SalesScreens, ACopySaleThatFindsItsSourceGoneSaysSoAndWritesNothing)
{
    addSaleProperty(c(), 1, PropertyKind::Building, 1);
    addSaleProperty(c(), 1, PropertyKind::Plot, 2);
    TaxpayerPicks picks;
    TFRMSATDET& w = whole();
    w.show();
    picks.next(1, 101);
    w.SpeedButton2->click();
    picks.next(2, 102);
    w.SpeedButton3->click();
    w.mnSe1->trigger();
    w.RGCopy->setChecked(true);
    // Another desk moves the second row away while the list shows it.
    c().exec("UPDATE ZERPA SET MUKNO=3 WHERE EMHARNO=2");
    const QString before = tableState(c());
    messages.answer(true);
    press(&w, Qt::Key_F5);
    // The reason, then that nothing of the sale was kept (the first row had been copied).
    EXPECT_EQ(messages.last(), "Kopyalanacak Zerpa Bilgisinde Hata Oluştu\n"
                               "Satış yapılmadı; bu satışta yapılan bütün değişiklikler geri alındı.");
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(tableState(c()), before);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM IZLEM"), 0);
    // The list shows what is there now.
    EXPECT_EQ(listed(w), QStringList{"X11"});
    press(&w, Qt::Key_F6);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.accepted());
}

TEST_F(SalesScreens, RightsOfTheWholeSale)
{
    TFRMSATDET& w = whole();
    loginWith("EHEE");
    w.show();
    ASSERT_TRUE(w.isVisible());
    EXPECT_FALSE(w.BitBtn2->isEnabled());
    EXPECT_FALSE(w.commandAvailable(shell::Command::Save));
    w.closeFromButton(false);
    loginWith("EEHH");
    w.show();
    EXPECT_TRUE(w.commandAvailable(shell::Command::Save));
    w.closeFromButton(false);
    loginWith("HEEE");
    w.show();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(SalesScreens, TheShareSaleChoosesItsPropertyAndBuyersAndRefusesBadInput)
{
    addSaleProperty(c(), 1, PropertyKind::Plot, 7, {{"YUZOLC", 300.0}});
    addSaleProperty(c(), 1, PropertyKind::Plot, 8, {{"HISNIS1", 1}, {"HISNIS2", 2}});
    TaxpayerPicks picks;
    qint64 pickNumber = 0;
    QStringList pickOpened;
    setSalesDialogRunner([&](shell::ZForm& window) {
        auto& p = dynamic_cast<TFRMZRPSEC&>(window);
        pickOpened << p.objectName() + ":" + QString::number(p.taxpayer());
        p.show();
        for (int i = 0; i < p.rows().size(); ++i)
            if (p.rows()[i].EMHARNO == pickNumber) p.DBGrid1->selectRow(i);
        press(p.DBGrid1, pickNumber != 0 ? Qt::Key_Return : Qt::Key_Escape);
    });
    TFRMSATDET1& w = share();
    w.show();
    EXPECT_FALSE(w.DBGrid1->isEnabled());
    EXPECT_EQ(w.Edit1->text(), "0");

    // No seller yet.
    w.SpeedButton3->click();
    EXPECT_EQ(messages.texts(), QStringList{"Satıcı Mükellefi Seçiniz"});
    picks.next(1, 101);
    w.SpeedButton2->click();
    EXPECT_EQ(w.LADSOY->text(), "AHMET YILMAZ");
    EXPECT_EQ(w.LADRES->text(), "CUMHURİYET ATATÜRK CD Kapı No:5 Daire No:3");
    // A property owned 1/2 is refused.
    messages.clear();
    pickNumber = 8;
    w.SpeedButton3->click();
    EXPECT_EQ(messages.texts(), QStringList{"DİKKAT! Satılacak zerpa hissesi TAM olmalıdır."});
    EXPECT_EQ(w.soldProperty(), 0);
    EXPECT_FALSE(w.DBGrid1->isEnabled());
    pickNumber = 7;
    w.SpeedButton3->click();
    EXPECT_EQ(pickOpened, (QStringList{"TFRMZRPSEC:1", "TFRMZRPSEC:1"}));
    EXPECT_EQ(w.soldProperty(), 7);
    EXPECT_EQ(w.LEMTUR->text(), "Arsa");
    EXPECT_EQ(w.LYUZOLC->text(), "300,00");
    EXPECT_TRUE(w.DBGrid1->isEnabled());

    // The seller cannot be a buyer.
    messages.clear();
    w.DBGrid1->setCurrentCell(0, 0);
    picks.next(1, 101);
    w.DBGrid1EditButtonClick();
    EXPECT_EQ(messages.texts(), QStringList{"DİKKAT! Alıcı ve Satıcı Aynı Olamaz"});
    EXPECT_EQ(w.buyerRows().value(0).MUKNO, 0);
    picks.next(2, 102);
    w.DBGrid1EditButtonClick();
    w.DBGrid1->item(0, 4)->setText("1");
    w.DBGrid1->setCurrentCell(0, 0);
    press(w.DBGrid1, Qt::Key_Down);
    ASSERT_EQ(w.buyerRows().size(), 2);
    picks.next(3, 103);
    w.DBGrid1EditButtonClick();
    w.DBGrid1->item(1, 4)->setText("1");
    EXPECT_EQ(w.DBGrid1->item(1, 2)->text(), "MEHMET DEMİR");
    EXPECT_EQ(w.DBGrid1->item(1, 1)->text(), "22222222220");
    // An empty third row, removed again with Ctrl+Delete.
    press(w.DBGrid1, Qt::Key_Down);
    ASSERT_EQ(w.buyerRows().size(), 3);
    press(w.DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(w.buyerRows().size(), 2);

    const QString before = tableState(c());
    for (const char* rest : {"-1", "1a", ""}) {
        SCOPED_TRACE(rest);
        messages.clear();
        w.Edit1->setText(rest);
        press(&w, Qt::Key_F5);
        EXPECT_EQ(messages.texts(), QStringList{"DİKKAT! Satıcı Hisse Miktarı Hatalı.."});
        EXPECT_EQ(w.focusWidget(), w.Edit1);
        EXPECT_TRUE(w.isVisible());
    }
    EXPECT_EQ(tableState(c()), before);

    w.Edit1->setText("1");
    messages.clear();
    messages.answer(true);
    press(&w, Qt::Key_F5);
    EXPECT_EQ(messages.texts(),
              QStringList{"DİKKAT! Bu ZERPA Bilgileri Seçilen Yeni Hisselere Aktarılacaktır. Onaylıyormusunuz.?"});
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(w.accepted());
    EXPECT_EQ(w.LastSaleNo, kFirstSale);
    EXPECT_EQ(propertyRow(c(), kFirstNewProperty).integer("MUKNO"), 2);
    EXPECT_EQ(propertyRow(c(), kFirstNewProperty + 1).integer("MUKNO"), 3);
    EXPECT_EQ(propertyRow(c(), 7).integer("HISNIS2"), 3);
    EXPECT_EQ(propertyRow(c(), 7).amount("HESM2").toPlain(2), "100.00");

    // A new opening starts again with one empty buyer row and no seller.
    w.show();
    EXPECT_EQ(w.seller(), 0);
    EXPECT_EQ(w.buyerRows().size(), 1);
    EXPECT_EQ(w.buyerRows().value(0).MUKNO, 0);
    EXPECT_EQ(w.Edit1->text(), "0");
    w.closeFromButton(false);
}

TEST_F(SalesScreens, ChoosingAnotherSellerDropsTheChosenPropertyAndThePickListLeavesWithEsc)
{
    addSaleProperty(c(), 1, PropertyKind::Plot, 7);
    TaxpayerPicks picks;
    bool choose = true;
    setSalesDialogRunner([&](shell::ZForm& window) {
        auto& p = static_cast<TFRMZRPSEC&>(window);
        p.show();
        press(&p, choose ? Qt::Key_F5 : Qt::Key_Escape);
    });
    TFRMSATDET1& w = share();
    w.show();
    picks.next(1, 101);
    w.SpeedButton2->click();
    choose = false;
    w.SpeedButton3->click();
    EXPECT_EQ(w.soldProperty(), 0);
    choose = true;
    w.SpeedButton3->click();
    EXPECT_EQ(w.soldProperty(), 7);
    picks.next(2, 102);
    w.SpeedButton2->click();
    EXPECT_EQ(w.seller(), 2);
    EXPECT_EQ(w.soldProperty(), 0);
    EXPECT_EQ(w.LEMTUR->text(), "");
    EXPECT_FALSE(w.DBGrid1->isEnabled());
    w.closeFromButton(false);
}

TEST_F(SalesScreens, AShareSaleWhosePropertyWasClosedMeanwhileSaysSoAndWritesNothing)
{
    addSaleProperty(c(), 1, PropertyKind::Plot, 7);
    TaxpayerPicks picks;
    setSalesDialogRunner([&](shell::ZForm& window) {
        window.show();
        press(&window, Qt::Key_F5);
    });
    TFRMSATDET1& w = share();
    w.show();
    picks.next(1, 101);
    w.SpeedButton2->click();
    w.SpeedButton3->click();
    ASSERT_EQ(w.soldProperty(), 7);
    w.DBGrid1->setCurrentCell(0, 0);
    picks.next(2, 102);
    w.DBGrid1EditButtonClick();
    w.DBGrid1->item(0, 4)->setText("1");
    // Another desk closes the property while the window shows it.
    c().exec("UPDATE ZERPA SET KAPALI='E' WHERE EMHARNO=7");
    const QString before = tableState(c());
    messages.clear();
    messages.answer(true);
    press(&w, Qt::Key_F5);
    EXPECT_EQ(messages.last(), "DİKKAT! Zerpa Kaydı Bulunamadı..\n"
                               "Satış yapılmadı; bu satışta yapılan bütün değişiklikler geri alındı.");
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(tableState(c()), before);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM IZLEM"), 0);
    w.closeFromButton(false);
}

TEST_F(SalesScreens, TheListOpensOnTheStartMonthAndFiltersByMonthAndKind)
{
    c().exec("INSERT INTO SATIS (SATFISNO,ISTUR,ISLTAR,SMUKNO,AMUKNO,EMTUR,EMHARNO) VALUES (1,'S','2024-02-10',1,2,'2',1)");
    c().exec("INSERT INTO SATIS (SATFISNO,ISTUR,ISLTAR,SMUKNO,AMUKNO,EMTUR,EMHARNO) VALUES (2,'H','2020-02-20',2,3,'2',2)");
    c().exec("INSERT INTO SATIS (SATFISNO,ISTUR,ISLTAR,SMUKNO,AMUKNO,EMTUR,EMHARNO) VALUES (3,'Y','2024-05-01',3,0,'1',3)");
    TFRMSATLST& w = list();
    w.show();
    EXPECT_EQ(w.startMonth(), 2);
    EXPECT_EQ(w.ComboBox1->currentText(), "Şubat");
    EXPECT_EQ(w.ComboBox2->currentText(), "Tümü");
    ASSERT_EQ(w.lines().size(), 2);
    EXPECT_EQ(w.DBGrid1->item(0, 0)->text(), "Satış");
    EXPECT_EQ(w.DBGrid1->item(0, 2)->text(), "10.02.2024");
    EXPECT_EQ(w.DBGrid1->item(0, 5)->text(), "AHMET YILMAZ");
    EXPECT_EQ(w.DBGrid1->item(1, 7)->text(), "MEHMET DEMİR");
    w.ComboBox2->setCurrentIndex(2);   // "Hibe"
    ASSERT_EQ(w.lines().size(), 1);
    EXPECT_EQ(w.lines()[0].SATFISNO, 2);
    w.ComboBox1->setCurrentIndex(0);   // "Tümü"
    w.ComboBox2->setCurrentIndex(5);   // "Yıkık"
    ASSERT_EQ(w.lines().size(), 1);
    EXPECT_EQ(w.DBGrid1->item(0, 0)->text(), "Yıkık");
    w.ComboBox2->setCurrentIndex(0);
    w.RadioGroup1->button(1)->click();  // by seller
    ASSERT_EQ(w.lines().size(), 3);
    EXPECT_EQ(w.lines()[2].SMUKNO, 3);

    // The search goes to the seller's first line, or says he is not in the list.
    TaxpayerPicks picks;
    picks.next(2, 102);
    press(&w, Qt::Key_F3);
    EXPECT_EQ(w.currentLine(), 1);
    picks.next(4, 104);
    press(&w, Qt::Key_F3);
    EXPECT_EQ(messages.texts(), QStringList{"Bu Abone Seçmiş olduğunuz filtreye uygun değil."});
    picks.escape();
    messages.clear();
    press(&w, Qt::Key_F3);
    EXPECT_TRUE(messages.texts().isEmpty());

    // A new opening goes back to the start month and every kind.
    press(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    w.show();
    EXPECT_EQ(w.ComboBox1->currentIndex(), 2);
    EXPECT_EQ(w.lines().size(), 2);
    w.closeFromButton(false);
}

TEST_F(SalesScreens, TheListReadsAPageAtATimeAndReadsOnAsItScrollsOrSearches)
{
    // 450 sales of the start month: the seller 1 sells all but the last, seller 2 the last.
    {
        db::Transaction unit(c());
        for (int n = 1; n <= 450; ++n)
            c().exec("INSERT INTO SATIS (SATFISNO,ISTUR,ISLTAR,SMUKNO,AMUKNO,EMTUR,EMHARNO)"
                     " VALUES (:N,'S','2024-02-10',:S,3,'2',:N2)",
                     {{"N", n}, {"S", n == 450 ? 2 : 1}, {"N2", n}});
        unit.commit();
    }
    TFRMSATLST& w = list();
    w.resize(1000, 600);
    w.show();
    ASSERT_EQ(w.lines().size(), 200);
    EXPECT_EQ(w.DBGrid1->rowCount(), 200);
    EXPECT_EQ(w.lines().last().SATFISNO, 200);

    // Scrolled to the end, the grid reads the next page.
    QScrollBar* bar = w.DBGrid1->verticalScrollBar();
    bar->setValue(bar->maximum());
    ASSERT_EQ(w.lines().size(), 400);
    EXPECT_EQ(w.DBGrid1->item(399, 1)->text(), "400");

    // The search of a seller reads on to his first line.
    TaxpayerPicks picks;
    picks.next(2, 102);
    press(&w, Qt::Key_F3);
    EXPECT_EQ(w.currentLine(), 449);
    EXPECT_EQ(w.lines().size(), 450);
    EXPECT_TRUE(messages.texts().isEmpty());

    // After a new query the list starts again with one page, and a sale beyond it is reached
    // in one read up to its line; a sale not in the list reads nothing more.
    w.RadioGroup1->button(0)->click();
    ASSERT_EQ(w.lines().size(), 200);
    EXPECT_TRUE(w.locateSale(431));
    ASSERT_EQ(w.currentLine(), 430);
    EXPECT_EQ(w.DBGrid1->item(430, 1)->text(), "431");
    EXPECT_FALSE(w.locateSale(451));
    // Reading on goes on after it, each line once.
    bar->setValue(bar->maximum());
    ASSERT_EQ(w.lines().size(), 450);
    EXPECT_EQ(w.DBGrid1->rowCount(), 450);
    for (int i = 0; i < 450; ++i) ASSERT_EQ(w.lines()[i].SATFISNO, i + 1);
    w.closeFromButton(false);
}

TEST_F(SalesScreens, ANewSaleAtTheEndOfTheListIsShownSelectedAfterAFewPagesAndTheListStaysWhole)
{
    // 300 earlier sales, two of three of the start month, by sellers 0 and 1 to buyers 1 and 2:
    // the clerk's new sale (1 to 2, the highest number) comes last in every order.
    {
        db::Transaction unit(c());
        for (int n = 1; n <= 300; ++n)
            c().exec("INSERT INTO SATIS (SATFISNO,ISTUR,ISLTAR,SMUKNO,AMUKNO,EMTUR,EMHARNO)"
                     " VALUES (:N,'S',:T,:S,:A,'2',:N2)",
                     {{"N", n}, {"T", QDate(2024, n % 3 ? 2 : 3, 10)}, {"S", n % 2}, {"A", 1 + n % 2}, {"N2", 1000 + n}});
        unit.commit();
    }
    TaxpayerPicks picks;
    setSalesDialogRunner([&](shell::ZForm& window) {
        auto& d = static_cast<TFRMSATDET&>(window);
        d.now = [] { return kNow; };
        d.show();
        picks.next(1, 101);
        d.SpeedButton2->click();
        picks.next(2, 102);
        d.SpeedButton3->click();
        d.mnSe1->trigger();
        d.METAR->setText(kSaleDateText);
        messages.answer(true);
        d.runCommand(shell::Command::Save);
    });
    TFRMSATLST& w = list();
    w.pageLines = 20;
    w.resize(1000, 600);
    w.show();
    struct Case {
        int month;   // "İlgili Ay": 2 the start month "Şubat", 0 "Tümü"
        int order;   // "Sıralama"
    };
    const Case cases[] = {{2, 0}, {2, 1}, {2, 2}, {0, 0}, {0, 1}, {0, 2}};
    qint64 property = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(QString("month %1 order %2").arg(k.month).arg(k.order).toStdString());
        addSaleProperty(c(), 1, PropertyKind::Plot, ++property);
        w.ComboBox1->setCurrentIndex(k.month);
        w.RadioGroup1->button(k.order)->click();
        messages.clear();
        w.am1->trigger();
        const qint64 sale = count(c(), "SELECT MAX(SATFISNO) FROM SATIS");
        ASSERT_GE(sale, kFirstSale);
        ASSERT_EQ(propertyRow(c(), property).integer("MUKNO"), 2);
        ASSERT_GE(w.currentLine(), 0);
        EXPECT_EQ(w.lines()[w.currentLine()].SATFISNO, sale);
        EXPECT_EQ(w.DBGrid1->item(w.currentLine(), 1)->text(), QString::number(sale));
        // The first page, the page before the sale and the page from it: not every line up to it.
        EXPECT_LE(w.linesRead(), 3 * 20);
        EXPECT_LE(w.statementsRun(), 8);
        EXPECT_LE(w.lines().size(), 2 * 20 + 1);

        // Scrolled to its top, the grid reads the page before, the line that was at its top
        // staying there.
        QScrollBar* bar = w.DBGrid1->verticalScrollBar();
        bar->setValue(bar->minimum());
        const int shown = int(w.lines().size());
        ASSERT_GT(shown, 2 * 20);
        const qint64 top = w.lines()[0].SATFISNO;
        bar->setValue(bar->minimum());
        ASSERT_GT(w.lines().size(), shown);
        EXPECT_EQ(w.lines()[w.DBGrid1->rowAt(0)].SATFISNO, top);
        // Up to the list's first line and down to its last: every line once, in the list's order.
        while (w.readEarlier()) {
        }
        while (w.readMore()) {
        }
        SalesFilter f;
        f.month = k.month;
        f.order = k.order == 1 ? SalesOrder::Seller : k.order == 2 ? SalesOrder::Buyer : SalesOrder::SaleNo;
        const QList<SalesLine> whole = readSalesList(c(), f);
        ASSERT_EQ(w.lines().size(), whole.size());
        ASSERT_EQ(w.DBGrid1->rowCount(), whole.size());
        for (int i = 0; i < whole.size(); ++i) {
            ASSERT_EQ(w.lines()[i].SATFISNO, whole[i].SATFISNO) << i;
            ASSERT_EQ(w.lines()[i].AMUKNO, whole[i].AMUKNO) << i;
            ASSERT_EQ(w.DBGrid1->item(i, 1)->text(), QString::number(whole[i].SATFISNO)) << i;
        }
    }
    w.closeFromButton(false);
}

TEST_F(SalesScreens, ANewSaleIsLocatedAndItsReversalGivesTheRowsBack)
{
    addSaleProperty(c(), 1, PropertyKind::Building, 1);
    addSaleProperty(c(), 1, PropertyKind::Plot, 2);
    c().exec("INSERT INTO SATIS (SATFISNO,ISTUR,ISLTAR,SMUKNO,AMUKNO,EMTUR,EMHARNO) VALUES (3,'S','2024-02-01',3,4,'2',99)");
    TaxpayerPicks picks;
    // The clerk sells both rows of taxpayer 1 to taxpayer 2 in the whole-sale window.
    QStringList opened;
    setSalesDialogRunner([&](shell::ZForm& window) {
        opened << window.objectName();
        auto& d = static_cast<TFRMSATDET&>(window);
        d.now = [] { return kNow; };
        d.show();
        picks.next(1, 101);
        d.SpeedButton2->click();
        picks.next(2, 102);
        d.SpeedButton3->click();
        d.mnSe1->trigger();
        d.METAR->setText(kSaleDateText);
        messages.answer(true);
        d.runCommand(shell::Command::Save);
    });
    TFRMSATLST& w = list();
    w.show();
    ASSERT_EQ(w.lines().size(), 1);
    EXPECT_TRUE(w.commandAvailable(shell::Command::New));
    // The share sale's sub-menu stays hidden.
    EXPECT_FALSE(w.Hisseli->menuAction()->isVisible());
    EXPECT_TRUE(w.am1->isVisible());
    w.am1->trigger();
    EXPECT_EQ(opened, QStringList{"TFRMSATDET"});
    ASSERT_EQ(w.lines().size(), 2);
    ASSERT_GE(w.currentLine(), 0);
    EXPECT_EQ(w.lines()[w.currentLine()].SATFISNO, kFirstSale);
    EXPECT_EQ(propertyRow(c(), 1).integer("MUKNO"), 2);

    // "No" keeps the sale.
    messages.clear();
    messages.answer(false);
    press(&w, Qt::Key_F10);
    EXPECT_EQ(messages.texts(), QStringList{"DİKKAT!  Bu Satış İşlemi Silinecektir. Onaylıyormusunuz"});
    EXPECT_EQ(w.lines().size(), 2);
    EXPECT_EQ(propertyRow(c(), 1).integer("MUKNO"), 2);
    // "Yes" gives both rows back and the line goes.
    ASSERT_TRUE(w.locateSale(kFirstSale));
    messages.clear();
    messages.answer(true);
    press(&w, Qt::Key_F10);
    EXPECT_EQ(messages.pendingAnswers(), 0);
    EXPECT_EQ(messages.texts().size(), 1);
    ASSERT_EQ(w.lines().size(), 1);
    EXPECT_EQ(w.lines()[0].SATFISNO, 3);
    // Each with the acquisition it had before the sale.
    for (qint64 number : {1, 2}) {
        EXPECT_EQ(propertyRow(c(), number).integer("MUKNO"), 1);
        EXPECT_EQ(propertyRow(c(), number).text("EDNED"), "Y");
    }
    // The old sale whose row is nowhere is refused, said, and stays in the list.
    messages.clear();
    messages.answer(true);
    press(&w, Qt::Key_F10);
    EXPECT_EQ(messages.last(), "DİKKAT! Satılan Zerpa Kaydı Satıştaki Yerinde Bulunamadığından Satış Geri Alınamadı.");
    EXPECT_EQ(w.lines().size(), 1);
    w.closeFromButton(false);
}

TEST_F(SalesScreens, AReversalTheListCannotMakeIsSaidInTurkish)
{
    addSaleProperty(c(), 1, PropertyKind::Plot, 2);
    WholeSale s;
    s.seller = 1;
    s.buyer = 2;
    s.dateText = kSaleDateText;
    s.items = {{PropertyKind::Plot, 2}};
    shell::GlobalSettings settings;
    ASSERT_EQ(saveWholeSale(c(), s, settings, kNow).problem, SaleProblem::None);
    TFRMSATLST& w = list();
    w.show();
    struct Case {
        const char* name;
        const char* before;   // what happened since the sale
        QString said;
    };
    const Case cases[] = {
        {"the buyer declared the year", "INSERT INTO BEYAN (MUKNO, BHARNO, EMHARNO, YIL, EMTUR) VALUES (2, 1, 2, 2024, '2')",
         "DİKKAT! Alıcının bu taşınmaz için beyan/tahakkuk kayıtları var. Önce bunlar silinmeli..\n"
         "Mükellef: 2 ÇINAR LTD - Yıllar: 2024\n"
         "2024 yılı beyanı vergi içermeyen bir beyandır; BEYAN İŞLEMLERİ ekranında \"Beyan Sil\" ile silinir."},
        // A database that fails the reversal: the clerk reads Turkish with the database layer's
        // sentence, not the engine's words.
        {"the database fails", "DROP TABLE SATISIZ",
         kReversalFailedMessage + "\n" + db::failureText(db::Failure::Other)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c().exec("DELETE FROM BEYAN");
        c().exec(k.before);
        w.SORGULA();
        ASSERT_TRUE(w.locateSale(kFirstSale));
        messages.clear();
        messages.answer(true);
        press(&w, Qt::Key_F10);
        EXPECT_EQ(messages.last(), k.said);
        EXPECT_EQ(propertyRow(c(), 2).integer("MUKNO"), 2);
        EXPECT_EQ(w.lines().size(), 1);
    }
    w.closeFromButton(false);
}

TEST_F(SalesScreens, RightsOfTheList)
{
    struct Case {
        const char* letters;
        bool add;
        bool remove;
        // The list's first page fails (the file lacks a column its lines read): the failure is
        // said, and the rights still close what they close. They were not applied then: the
        // buttons stayed as they were, open to a user without the letters.
        bool firstPageFails = false;
    };
    // A sale of the start month, so the list has a page to read. The failing case first: the
    // list's snapshot is read on a connection that never read the file before the change.
    c().exec("INSERT INTO SATIS (SATFISNO,ISTUR,ISLTAR,SMUKNO,AMUKNO,EMTUR,EMHARNO) VALUES (1,'S','2024-02-10',1,2,'2',1)");
    for (const Case& k : QList<Case>{{"EHEH", false, false, true}, {"EEEE", true, true}, {"EHEE", false, true},
                                     {"EEEH", true, false}}) {
        SCOPED_TRACE(k.letters);
        loginWith(k.letters);
        TFRMSATLST& w = list();
        if (k.firstPageFails) c().exec("ALTER TABLE SICIL ALTER COLUMN KURUM TO KURUM_GONE");
        messages.clear();
        w.show();
        if (k.firstPageFails) c().exec("ALTER TABLE SICIL ALTER COLUMN KURUM_GONE TO KURUM");
        ASSERT_TRUE(w.isVisible());
        EXPECT_EQ(messages.texts().size(), k.firstPageFails ? 1 : 0) << messages.texts().join('\n').toStdString();
        EXPECT_EQ(w.BitBtn2->isEnabled(), k.add);
        EXPECT_EQ(w.commandAvailable(shell::Command::New), k.add);
        EXPECT_EQ(w.BitBtn4->isEnabled(), k.remove);
        EXPECT_EQ(w.commandAvailable(shell::Command::Delete), k.remove);
        EXPECT_TRUE(w.commandAvailable(shell::Command::Search));
        // "Tam" opens nothing without the add letter.
        int runs = 0;
        setSalesDialogRunner([&runs](shell::ZForm&) { ++runs; });
        w.am1->trigger();
        EXPECT_EQ(runs, k.add ? 1 : 0);
        setSalesDialogRunner({});
        w.closeFromButton(false);
    }
    loginWith("HEEE");
    list().show();
    EXPECT_FALSE(list().isVisible());
}

} // namespace
