// The road of one payment as the cashier walks it in the running program, offscreen on a working
// year's database file: "Tahsilat İşlemleri" from the menu opens the day list, "Tahsilat Ekle (F2)"
// asks for the taxpayer in the search dialog, the collection screen takes two lines and
// "F7-Fiş Yazdır" saves and prints the receipt; the list stands on the new voucher with its
// receipt number, and "Makbuz İptal" opens both lines again.

#include "app/program_screens.h"
#include "collections/tfrmtahsil.h"
#include "collections/tfrmthslst.h"
#include "platform/report/scripted_print_dialogs.h"
#include "registry/pick.h"
#include "shell/global_settings.h"
#include "shell/screen_registry.h"
#include "shell/scripted_messages.h"
#include "office/startup.h"
#include "office/tfrmmenu.h"
#include "shell/undm.h"
#include "support/qt_app.h"
#include "support/test_database.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QDate kToday(2024, 4, 10);

void press(QWidget& w, int key)
{
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

class CollectionRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureQApplication();
        store = std::make_unique<QSettings>(dir.path() + "/ZERPA.ini", QSettings::IniFormat);
        folder = dir.path() + "/DATA";
        QDir().mkpath(folder);
        QFile::rename(testing_support::freshDatabaseFile(), folder + "/ZUV2024.GDB");
        {
            auto c = testing_support::openDatabase(folder + "/ZUV2024.GDB");
            c->exec("INSERT INTO VERDON (DONAD, BASYIL, BITYIL) VALUES ('2022-2025', 2022, 2025)");
            c->exec("UPDATE ETANIM SET UDUR='0', ONIZ='E', IZL='E'");
            c->exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI, BABA) VALUES (101, 'G', 'AHMET', 'YILMAZ', 'ALİ')");
            c->exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (1, 101, 'N')");
            c->exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI, KDV, KDVOR, GEC) VALUES ('2', '01', 'BİNA VERGİSİ', 'H', 0, 'E')");
            c->exec("INSERT INTO DONEM (TUR, DON, DONEM, VTAR, BASAY) VALUES ('2', 1, '1. TAKSİT', '2024-05-31', '03')");
            c->exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, THSDUR, ACIK, TUTAR, THKTUR, IRSNO) VALUES"
                    " ('2', 3001, 101, 1, '2024-01-10', 'A', 'EMLAK 2024', 300, '1', 0)");
            for (const auto& [HARNO, TUTAR] : {std::pair{5001, 100}, std::pair{5002, 200}})
                c->exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, VTAR, TUTAR, KDV, GEC,"
                        " THSFISNO, MAKNO, BELGENO, ILGNO, TAKFISNO, TAKNO, YFISNO, YTAKNO, ICRANO) VALUES ('2', 3001, 101, 1,"
                        " :H, '01', '2024', 1, '2099-05-31', :T, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)",
                        {{"H", HARNO}, {"T", TUTAR}});
            c->exec(c->dialect().setGeneratorStatement("MAKNO", 4500));
        }
        store->setValue("YOL", folder);
        store->setValue("YIL", "2024");
        store->setValue("THSFRM", "0");
        if (!shell::ScreenRegistry::instance().has("TFRMTHSLST")) {
            static QSettings programStore(QDir::tempPath() + "/zerpa-road.ini", QSettings::IniFormat);
            app::registerProgramScreens(shell::globalSettings(), shell::DM(), programStore);
        }
        dialogs.login = [] { return shell::LoginOutcome{1, 1, "ZEMO"}; };
        dialogs.connection = [](shell::ConnectionOpening) { return false; };
        dialogs.settingsEditor = [] { return QString("2024"); };
        // The search dialog answers with taxpayer 1 as if the cashier had picked him.
        registry::setDialogRunner([this](shell::ZForm& search) {
            searched << search.objectName();
            return registry::TaxpayerPick{1, 101};
        });
        prints.printToFile = dir.path() + "/receipt.pdf";
    }
    void TearDown() override
    {
        registry::setDialogRunner({});
        shell::ScreenRegistry::instance().destroyAll();
        shell::globalSettings().clearLogin();
        shell::globalSettings().ETANIM = {};
        shell::DM().closeMainDatabase();
    }
    db::Connection& c() { return shell::DM().main(); }

    QTemporaryDir dir;
    QString folder;
    std::unique_ptr<QSettings> store;
    shell::StartupDialogs dialogs;
    std::unique_ptr<shell::StartupController> controller;
    shell::ScriptedMessages messages;
    report::ScriptedPrintDialogs prints;
    QStringList searched;
};

TEST_F(CollectionRoad, FromTheMenuToAReceiptAndItsCancellation)
{
    controller = std::make_unique<shell::StartupController>(shell::globalSettings(), shell::DM(), *store, folder, dialogs);
    controller->IBASEAC(kToday);
    ASSERT_TRUE(controller->startupSteps(kToday));
    shell::TFRMMENU menu(*controller, shell::globalSettings());
    menu.refresh();

    // The cashier's steps, each taken when its window is the modal one on top; a step that opens
    // a window runs from the event loop so the next step can act inside it.
    int stage = 0;
    qint64 saved = 0;
    qint64 receipt = 0;
    qint64 standsOn = 0;
    QString gridReceipt;
    QStringList linesAfterSave;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* top = qobject_cast<shell::ZForm*>(QApplication::activeModalWidget());
        if (!top) return;
        if (stage == 0 && top->objectName() == "TFRMTHSLST") {
            stage = 1;
            auto* list = static_cast<collections::TFRMTHSLST*>(top);
            QTimer::singleShot(0, list, [list] {
                list->MaskEdit1->setText("10/04/2024");
                press(*list, Qt::Key_F2);
            });
        } else if (stage == 1 && top->objectName() == "TFRMTAHSIL") {
            stage = 2;
            auto* screen = static_cast<collections::TFRMTAHSIL*>(top);
            QTimer::singleShot(0, screen, [screen] {
                for (const collections::OfferRow& row : screen->workspace().offer()) {
                    screen->selectOffer(row.KAYNO);
                    screen->DBGrid1DblClick();
                }
                screen->CBMATBU->setChecked(false);
                screen->CBYAZICI->setChecked(false);
                press(*screen, Qt::Key_F7);
            });
        } else if (stage == 2 && top->objectName() == "TFRMTHSLST") {
            stage = 3;
            auto* list = static_cast<collections::TFRMTHSLST*>(top);
            QTimer::singleShot(0, list, [&, list] {
                saved = c().scalar("SELECT MAX(THSFISNO) FROM TAHSIL").toLongLong();
                receipt = c().scalar("SELECT MAKNO FROM TAHSIL WHERE THSFISNO=:F", {{"F", saved}}).toLongLong();
                auto q = c().prepare("SELECT THSFISNO, MAKNO FROM THKTHS WHERE TUR='2' ORDER BY HARNO");
                q.exec();
                while (q.next()) linesAfterSave << q.value(0).toString() + "/" + q.value(1).toString();
                if (const auto row = list->currentVoucher()) standsOn = row->THSFISNO;
                gridReceipt = list->model()->index(list->currentRow(), collections::DayListModel::cMakNo).data().toString();
                messages.answer(true);
                list->mnMakbuzIptal->trigger();
                emit list->SBCIK->clicked();
            });
        }
    });
    driver.start(5);
    // A cashier who gets stuck does not keep the test waiting for ever. Tied to the driver, so
    // it never fires into a later test of this executable.
    QTimer::singleShot(30000, &driver, [&] {
        driver.stop();
        while (auto* w = qobject_cast<shell::ZForm*>(QApplication::activeModalWidget())) w->closeFromButton(false);
    });
    menu.trigger("ahsilatlemleri1");
    driver.stop();

    ASSERT_EQ(stage, 3);
    EXPECT_EQ(searched.size(), 1);
    EXPECT_EQ(prints.previewed.size(), 1) << "the receipt";
    ASSERT_GT(saved, 0);
    EXPECT_EQ(receipt, 4501);
    EXPECT_EQ(linesAfterSave, (QStringList{QString("%1/4501").arg(saved), QString("%1/4501").arg(saved)}));
    EXPECT_EQ(standsOn, saved);
    EXPECT_EQ(gridReceipt, "4501");
    // Cancelled: the voucher stays as "İ" with 0, both lines are open again, the loop has ended.
    EXPECT_EQ(c().scalar("SELECT THSTUR FROM TAHSIL WHERE THSFISNO=:F", {{"F", saved}}).toString(), "İ");
    EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM THKTHS WHERE TUR='2' AND THSFISNO=0 AND MAKNO=0").toInt(), 2);
    EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM IPTAL").toInt(), 2);
    EXPECT_EQ(messages.texts().last(), "DİKKAT!  Bu Tahsilat Fişi İptal Edilecektir. Onaylıyormusunuz");
    EXPECT_FALSE(shell::globalSettings().SwitchFamilyLayout);
    EXPECT_FALSE(shell::ScreenRegistry::instance().screen("TFRMTHSLST")->isVisible());
}

} // namespace
