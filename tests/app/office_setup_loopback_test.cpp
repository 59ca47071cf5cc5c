// An office set up through the windows on the Firebird server (the private server on loopback),
// in the order of the README's "Setting up an office", and working at the end: two desks take
// payments.
//
// 1. The year on the server: desk 1 saves the connection settings, which create the year there.
// 2. Logins and cashier desks are switched on in the settings row (no window does it). Desk 1
//    starts again: "ZEMO" logs in with an empty password and sets one, the desk check finds no
//    desk and offers "Vezne Tanımları", where the two desks are defined, and the picker takes
//    desk 1. ZEMO makes the user AYSE and lets her take payments.
// 3. A new year's definitions, in the README's order: "Hesap Tanımları" (the revenue account),
//    "Genel Tanımlar" (the account of the building tax, the late charge added at picking, the
//    instalment period and the declaration period), "Gecikme Faiz Tanımları", "Tür Tanımları"
//    and "İnşaat Maliyetleri" (a type, class and usage and their cost), and "Mahalle Cadde
//    Tanımları" with "Yıl Oluştur" for the period's first year.
// 4. Desk 1 takes a payment. Desk 2 starts on a local year of its own and joins with Ctrl+V:
//    the status bar shows the server, AYSE logs in, the picker takes desk 2, and she takes a
//    payment. Each voucher names its desk and carries the late charge the rates give.
//
// The desks take their turns on the program's data module, with the settings file of each.

#include "app/program_screens.h"
#include "collections/tfrmtahsil.h"
#include "collections/tfrmthslst.h"
#include "definitions/tfrmcdegtan.h"
#include "definitions/tfrmfaiztan.h"
#include "definitions/tfrmgentan.h"
#include "definitions/tfrmhesbil.h"
#include "definitions/tfrmimalbed.h"
#include "definitions/tfrmimbgir.h"
#include "definitions/tfrmmahcad.h"
#include "definitions/tfrmturtan.h"
#include "definitions/tfrmvez.h"
#include "definitions/tfrmveztan.h"
#include "platform/report/scripted_print_dialogs.h"
#include "registry/pick.h"
#include "shell/global_settings.h"
#include "office/new_password_dialog.h"
#include "shell/right_codes.h"
#include "shell/rights.h"
#include "shell/screen_registry.h"
#include "shell/scripted_messages.h"
#include "office/startup.h"
#include "office/tfrmmenu.h"
#include "office/tfrmpsswd.h"
#include "office/tfrmsystem.h"
#include "office/tfrmylgir.h"
#include "shell/undm.h"
#include "office/users.h"
#include "support/desk_person.h"
#include "support/qt_app.h"
#include "support/test_database.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using testing_support::logIn;
using testing_support::Person;

const QDate kToday(2024, 4, 10);

void press(QWidget* w, int key)
{
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// One desk: its own settings file, in a folder of its own.
struct Desk {
    Desk() : store(dir.path() + "/ZERPA.ini", QSettings::IniFormat) {}
    QTemporaryDir dir;
    QSettings store;
};

// The program's windows for this desk (its settings file) on the program's data module.
void registerWindowsFor(Desk& desk)
{
    shell::ScreenRegistry::instance().destroyAll();
    app::registerProgramScreens(shell::globalSettings(), shell::DM(), desk.store);
}

std::unique_ptr<shell::StartupController> controllerFor(Desk& desk)
{
    return std::make_unique<shell::StartupController>(shell::globalSettings(), shell::DM(), desk.store,
                                                      desk.dir.path() + "/DATA",
                                                      app::programStartupDialogs(shell::globalSettings()));
}


// "VEZNE SEÇİMİ": the desk of this number, then "F5-Seç".
Person::Step pickDesk(int number)
{
    return {"TFRMVEZ", [number](shell::ZForm& w) {
                auto& picker = static_cast<definitions::TFRMVEZ&>(w);
                for (int r = 0; r < picker.desks().size(); ++r)
                    if (picker.desks()[r].VEZNO == number) picker.selectDesk(r);
                press(&picker, Qt::Key_F5);
            }};
}

// "Tahsilat İşlemleri": a payment of every line the desk offers, the receipt printed; the list
// then stands on it, and the cashier leaves.
QList<Person::Step> takePayment()
{
    return {
        {"TFRMTHSLST",
         [](shell::ZForm& w) {
             auto& list = static_cast<collections::TFRMTHSLST&>(w);
             list.MaskEdit1->setText(kToday.toString("dd/MM/yyyy"));
             press(&list, Qt::Key_F2);
         }},
        {"TFRMTAHSIL",
         [](shell::ZForm& w) {
             auto& screen = static_cast<collections::TFRMTAHSIL&>(w);
             for (const collections::OfferRow& row : screen.workspace().offer()) {
                 screen.selectOffer(row.KAYNO);
                 screen.DBGrid1DblClick();
             }
             screen.CBMATBU->setChecked(false);
             screen.CBYAZICI->setChecked(false);
             press(&screen, Qt::Key_F7);
         }},
        {"TFRMTHSLST", [](shell::ZForm& w) { emit static_cast<collections::TFRMTHSLST&>(w).SBCIK->clicked(); }},
    };
}

// A taxpayer and an accrual of two lines, one of them overdue: what the registry and the
// accruals would have made; not a step of the set-up.
void addTaxpayerWithAccrual(db::Connection& c, int person, int taxpayer)
{
    c.exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI, BABA) VALUES (:S, 'G', 'AHMET', 'YILMAZ', 'ALİ')",
           {{"S", person}});
    c.exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (:M, :S, 'N')", {{"M", taxpayer}, {"S", person}});
    const int voucher = 3000 + taxpayer;
    c.exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, THSDUR, ACIK, TUTAR, THKTUR, IRSNO) VALUES"
           " ('2', :F, :S, :M, '2024-01-10', 'A', 'EMLAK 2024', 300, '1', 0)",
           {{"F", voucher}, {"S", person}, {"M", taxpayer}});
    const struct {
        int HARNO;
        int TUTAR;
        const char* VTAR;
    } lines[] = {{taxpayer * 10 + 1, 100, "2024-02-29"}, {taxpayer * 10 + 2, 200, "2099-05-31"}};
    for (const auto& l : lines)
        c.exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, VTAR, TUTAR, KDV, GEC,"
               " THSFISNO, MAKNO, BELGENO, ILGNO, TAKFISNO, TAKNO, YFISNO, YTAKNO, ICRANO) VALUES ('2', :F, :S, :M,"
               " :H, '01', '2024', 1, :V, :T, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)",
               {{"F", voucher}, {"S", person}, {"M", taxpayer}, {"H", l.HARNO}, {"V", QDate::fromString(l.VTAR, Qt::ISODate)},
                {"T", l.TUTAR}});
}

} // namespace

TEST(OfficeSetupLoopback, AnOfficeSetsItselfUpThroughTheWindowsAndBothDesksTakePayments)
{
    ensureQApplication();
    const auto server = testing_support::testServer();
    if (!server.available()) GTEST_SKIP() << "no test server (run through ./dev test)";
    const QString folder = server.folder + QString("/office%1").arg(QCoreApplication::applicationPid());
    QDir().mkpath(folder);
    shell::ScriptedMessages messages;
    report::ScriptedPrintDialogs prints;
    Desk desk1, desk2;
    prints.printToFile = desk1.dir.path() + "/receipt.pdf";
    shell::GlobalSettings& globals = shell::globalSettings();
    int searchedTaxpayer = 0;
    registry::setDialogRunner([&](shell::ZForm&) {
        return registry::TaxpayerPick{searchedTaxpayer, 100 + searchedTaxpayer};
    });
    const auto said = [&] { return messages.texts().join(" | ").toStdString(); };

    // 1. The year on a server: desk 1's connection settings (the window of Ctrl+V); the year is
    //    missing there, the save asks and creates it.
    registerWindowsFor(desk1);
    {
        auto* dialog = shell::ScreenRegistry::instance().screenAs<shell::TFRMSYSTEM>("TFRMSYSTEM");
        dialog->setOpening(shell::ConnectionOpening::AfterFailedStart);
        dialog->show();
        dialog->Edit1->setText(server.host);
        dialog->EdPort->setText(QString::number(server.port));
        dialog->EdSifre->setText(server.password);
        dialog->Edit2->setText(folder);
        dialog->MaskEdit1->setText("2024");
        messages.answer(true);
        dialog->runCommand(shell::Command::Save);
        ASSERT_TRUE(dialog->accepted()) << said();
    }
    ASSERT_TRUE(shell::DM().hasMainConnection()) << said();
    EXPECT_TRUE(QFile::exists(folder + "/ZUV2024.GDB"));

    // 2. Logins and cashier desks: the settings row, then the program is started again.
    shell::DM().main().exec("UPDATE ETANIM SET UDUR = '1', VEZNE = 'E'");
    shell::DM().main().exec("UPDATE ETANIM SET ONIZ = 'E'");   // receipts to the preview, in a test
    shell::DM().closeMainDatabase();
    auto controller = controllerFor(desk1);
    {
        Person zemo({
            logIn("ZEMO", ""),
            {"NewPasswordDialog",
             [](shell::ZForm& w) {
                 auto& d = static_cast<shell::NewPasswordDialog&>(w);
                 d.newPassword->setText("Zemo.2024");
                 d.repeatPassword->setText("Zemo.2024");
                 press(&d, Qt::Key_F5);
             }},
            // No desk defined: the offer of "Vezne Tanımları" is taken, two desks are typed in.
            {"TFRMVEZTAN",
             [](shell::ZForm& w) {
                 auto& desks = static_cast<definitions::TFRMVEZTAN&>(w);
                 for (const auto& [number, name] : {std::pair{"1", "GENEL VEZNE"}, std::pair{"2", "ŞUBE VEZNE"}}) {
                     desks.DeskGrid->appendRow();
                     desks.DeskGrid->typeText("VEZNO", number);
                     desks.DeskGrid->typeText("VEZNE", QString::fromUtf8(name));
                     desks.DeskGrid->postPending();
                 }
                 press(&desks, Qt::Key_F5);
             }},
            pickDesk(1),
        });
        messages.answer(true);   // "Vezne Tanımları açılsın mı?"
        controller->IBASEAC(kToday);
        ASSERT_TRUE(shell::DM().hasMainConnection()) << said();
        ASSERT_TRUE(controller->startupSteps(kToday)) << said() << " / " << zemo.taken().join(",").toStdString();
        EXPECT_TRUE(zemo.done()) << zemo.taken().join(",").toStdString();
    }
    // The new year has no declaration period yet: the start warns; before the login nobody may
    // open "Genel Tanımlar", so it does not come (the period comes with the year's definitions).
    EXPECT_TRUE(messages.texts().contains(shell::kPeriodWarning)) << said();
    EXPECT_FALSE(messages.texts().contains(shell::kNoRightMessage)) << said();
    EXPECT_TRUE(messages.texts().contains(shell::kNoDeskDefinedQuestion)) << said();
    EXPECT_EQ(messages.pendingAnswers(), 0);
    EXPECT_TRUE(globals.loginsOn());
    EXPECT_EQ(globals.LoggedInUserNo, 1);
    EXPECT_EQ(controller->deskLabel(), "1 / GENEL VEZNE");
    db::Connection& c = shell::DM().main();
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM VEZNE").toInt(), 2);
    // The users: AYSE, who is then let take payments.
    int ayse = 0;
    {
        shell::UserInput in;
        in.USR = "AYSE";
        in.password = in.repeat = "gizli";
        in.ACIK = "Ayşe Veznedar";
        ASSERT_EQ(shell::addUser(c, in, &ayse), shell::UserSave::Saved);
        for (const QString& code : {shell::right_code::kCollections, shell::right_code::kDeskCollections})
            shell::saveRightsRow(c, ayse, shell::RightsRow{code.toInt(), "E", "E", "E", "H"});
    }

    // 3. The year's definitions, in order, as far as a payment needs them.
    {
        shell::TFRMMENU menu(*controller, globals);
        menu.refresh();
        EXPECT_EQ(menu.LSRV->text(), server.host);
        {
            Person clerk({
                {"TFRMHESTAN", [](shell::ZForm& w) { press(&w, Qt::Key_F2); }},
                {"TFRMHESBIL",
                 [](shell::ZForm& w) {
                     auto& account = static_cast<definitions::TFRMHESBIL&>(w);
                     account.CodeEdit->setText("01");
                     account.NameEdit->setText("BİNA VERGİSİ");
                     account.ChargeBox->setCurrentIndex(account.ChargeBox->findData("E"));
                     press(&account, Qt::Key_F5);
                 }},
                {"TFRMHESTAN", [](shell::ZForm& w) { press(&w, Qt::Key_Escape); }},
                {"TFRMGENTAN",
                 [](shell::ZForm& w) {
                     auto& settings = static_cast<definitions::TFRMGENTAN&>(w);
                     definitions::TFRMGENTAN::chooseCode(settings.CbBN, "01");
                     // The desk adds the late charge as it picks a line.
                     definitions::TFRMGENTAN::chooseCode(settings.CbGBHES, "E");
                     settings.addRow(settings.GridDONEM);
                     const int instalment = settings.GridDONEM->rowCount() - 1;
                     const QStringList period = {"1", "1. TAKSİT", "31.05.2024", "03"};
                     for (int col = 0; col < period.size(); ++col)
                         settings.GridDONEM->setItem(instalment, col, new QTableWidgetItem(period[col]));
                     settings.addRow(settings.GridVERDON);
                     const int declaration = settings.GridVERDON->rowCount() - 1;
                     const QStringList years = {"2022-2025", "2022", "2025"};
                     for (int col = 0; col < years.size(); ++col)
                         settings.GridVERDON->setItem(declaration, col, new QTableWidgetItem(years[col]));
                     press(&settings, Qt::Key_F5);
                 }},
                {"TFRMFAIZTAN",
                 [](shell::ZForm& w) {
                     auto& rates = static_cast<definitions::TFRMFAIZTAN&>(w);
                     rates.RateGrid->appendRow();
                     rates.RateGrid->typeText("TAR", "01.01.2020");
                     rates.RateGrid->typeText("ORAN", "3");
                     rates.RateGrid->postPending();
                     press(&rates, Qt::Key_F5);
                 }},
                // A construction type, class and usage, and the cost of the three this year.
                {"TFRMTURTAN",
                 [](shell::ZForm& w) {
                     auto& types = static_cast<definitions::TFRMTURTAN&>(w);
                     const struct {
                         definitions::ReferenceGrid* grid;
                         const char* column;
                         const char* name;
                     } rows[] = {{types.TypeGrid, "ITUR", "YIĞMA"}, {types.ClassGrid, "ISINIF", "1. SINIF"},
                                 {types.UsageGrid, "KULSEK", "KONUT"}};
                     for (const auto& r : rows) {
                         r.grid->appendRow();
                         r.grid->typeText(r.column, QString::fromUtf8(r.name));
                         r.grid->postPending();
                     }
                     press(&types, Qt::Key_F5);
                 }},
                {"TFRMIMALBED", [](shell::ZForm& w) { press(&w, Qt::Key_F2); }},
                {"TFRMIMBGIR",
                 [](shell::ZForm& w) {
                     auto& cost = static_cast<definitions::TFRMIMBGIR&>(w);
                     for (const auto& [box, name] : {std::pair{cost.TypeBox, "YIĞMA"}, std::pair{cost.ClassBox, "1. SINIF"},
                                                     std::pair{cost.UsageBox, "KONUT"}})
                         box->setCurrentIndex(box->findText(QString::fromUtf8(name)));
                     cost.CostEdit->setText("1000");
                     press(&cost, Qt::Key_F5);
                 }},
                {"TFRMIMALBED", [](shell::ZForm& w) { press(&w, Qt::Key_Escape); }},
                // A neighbourhood with its street and value; the first year of the period gets
                // its values with "Yıl Oluştur", which reads the period just saved.
                {"TFRMMAHCAD",
                 [](shell::ZForm& w) {
                     auto& streets = static_cast<definitions::TFRMMAHCAD&>(w);
                     streets.appendNeighbourhood();
                     streets.MahalleGrid->item(streets.currentNeighbourhoodRow(), 0)->setText("MERKEZ");
                     streets.appendStreet();
                     streets.CaddeGrid->item(streets.currentStreetRow(), 0)->setText("ATATÜRK CADDESİ");
                     streets.CaddeGrid->item(streets.currentStreetRow(), 1)->setText("100");
                     streets.BtnGecmis->click();
                 }},
                // The values window stays on the year it made; once it is made the clerk closes it.
                {"TFRMCDEGTAN",
                 [](shell::ZForm& w) {
                     static_cast<definitions::TFRMCDEGTAN&>(w).YilOlustur->trigger();
                     press(&w, Qt::Key_F6);
                 }},
                {"TFRMYLGIR",
                 [](shell::ZForm& w) {
                     auto& year = static_cast<shell::TFRMYLGIR&>(w);
                     year.MEYIL->setText("2022");
                     press(year.MEYIL, Qt::Key_Return);
                 }},
                {"TFRMMAHCAD", [](shell::ZForm& w) { press(&w, Qt::Key_F6); }},
            });
            menu.trigger("HesapTanmlar1");
            menu.trigger("GenelTanmlar1");
            menu.trigger("GecikmeFazizTanmlar1");
            menu.trigger("rTanmlar1");
            menu.trigger("naatMaliyetleri1");
            menu.trigger("MahalleCaddeTanmlar1");
            EXPECT_TRUE(clerk.done()) << clerk.taken().join(",").toStdString() << " " << said();
        }
        EXPECT_EQ(c.scalar("SELECT GEC FROM HESKOD WHERE TUR='2' AND YHKOD='01'").toString(), "E");
        EXPECT_EQ(globals.ETANIM.BN, "01");
        EXPECT_EQ(globals.DeclarationPeriodName, "2022-2025");
        EXPECT_EQ(menu.LVDON->text(), "2022-2025");
        EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM DONEM WHERE TUR='2'").toInt(), 1);
        EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM FAIZ").toInt(), 1);
        EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM IMALBED WHERE DONEM='2024'").toInt(), 1);
        EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM CDEGER WHERE YIL='2022'").toInt(), 1);

        // 4. Desk 1 takes a payment.
        addTaxpayerWithAccrual(c, 101, 1);
        addTaxpayerWithAccrual(c, 102, 2);
        desk1.store.setValue("THSFRM", "0");
        globals.registry.THSFRM = "0";
        searchedTaxpayer = 1;
        {
            Person cashier(takePayment());
            menu.trigger("ahsilatlemleri1");
            EXPECT_TRUE(cashier.done()) << cashier.taken().join(",").toStdString() << " " << said();
        }
        globals.CloseAllowed = true;
        menu.close();
    }
    shell::ScreenRegistry::instance().destroyAll();

    // Desk 2: its first start makes a local year of its own; Ctrl+V then joins the server's.
    registerWindowsFor(desk2);
    globals.clearLogin();
    globals.registry = {};
    controller = controllerFor(desk2);
    {
        // A new local year: no period either, the settings editor is left as it is.
        Person newcomer({{"TFRMGENTAN", [](shell::ZForm& w) { press(&w, Qt::Key_F6); }}});
        controller->IBASEAC(kToday);
        EXPECT_TRUE(newcomer.done());
    }
    ASSERT_TRUE(shell::DM().hasMainConnection()) << said();
    ASSERT_TRUE(controller->startupSteps(kToday)) << said();
    shell::TFRMMENU menu2(*controller, globals);
    menu2.refresh();
    EXPECT_EQ(menu2.LSRV->text(), "Localhost");
    {
        Person cashier([&] {
            QList<Person::Step> steps = {
                {"TFRMSYSTEM",
                 [&server, folder](shell::ZForm& w) {
                     auto& d = static_cast<shell::TFRMSYSTEM&>(w);
                     d.Edit1->setText(server.host);
                     d.EdPort->setText(QString::number(server.port));
                     d.EdSifre->setText(server.password);
                     d.Edit2->setText(folder);
                     d.MaskEdit1->setText("2024");
                     press(&d, Qt::Key_F5);
                 }},
                logIn("AYSE", "gizli"),
                pickDesk(2),
            };
            return steps;
        }());
        menu2.trigger("SYSTEM1");
        EXPECT_TRUE(cashier.done()) << cashier.taken().join(",").toStdString() << " " << said();
    }
    ASSERT_TRUE(controller->ready()) << said();
    EXPECT_EQ(globals.LoggedInUserNo, ayse);
    EXPECT_EQ(controller->deskLabel(), "2 / ŞUBE VEZNE");
    EXPECT_EQ(menu2.LSRV->text(), server.host) << "the status bar shows the place in use";
    EXPECT_FALSE(controller->itemVisible("KullancTanmlar1"));
    for (shell::Right r : {shell::Right::View, shell::Right::Add, shell::Right::Change, shell::Right::Delete})
        EXPECT_FALSE(shell::isAllowed(globals, shell::right_code::kUsers, r));
    desk2.store.setValue("THSFRM", "0");
    globals.registry.THSFRM = "0";
    searchedTaxpayer = 2;
    {
        Person cashier(takePayment());
        menu2.trigger("ahsilatlemleri1");
        EXPECT_TRUE(cashier.done()) << cashier.taken().join(",").toStdString() << " " << said();
    }

    // Both desks took their payment: a voucher each, named by its desk, its receipt printed,
    // the overdue line charged by the rate defined.
    db::Connection& server2 = shell::DM().main();
    auto q = server2.prepare("SELECT MUKNO, VEZNO, MAKNO, USRNO FROM TAHSIL ORDER BY MUKNO");
    q.exec();
    QStringList vouchers;
    while (q.next())
        vouchers << QString("%1:%2:%3").arg(q.value(0).toInt()).arg(q.value(1).toInt()).arg(q.value(3).toInt());
    EXPECT_EQ(vouchers, (QStringList{"1:1:1", QString("2:2:%1").arg(ayse)}));
    EXPECT_EQ(server2.scalar("SELECT COUNT(DISTINCT MAKNO) FROM TAHSIL WHERE MAKNO > 0").toInt(), 2);
    EXPECT_EQ(server2.scalar("SELECT COUNT(*) FROM THKTHS WHERE THSFISNO > 0").toInt(), 4);
    EXPECT_EQ(server2.scalar("SELECT COUNT(*) FROM THKTHS WHERE THSFISNO > 0 AND GEC > 0").toInt(), 2);
    EXPECT_EQ(prints.previewed.size(), 2) << "the two receipts";

    // The server's password lives in the desks' settings files only, never shown back.
    EXPECT_EQ(desk2.store.value("FirebirdPassword").toString(), server.password);
    EXPECT_EQ(desk2.store.value("PORT").toInt(), server.port);
    globals.CloseAllowed = true;
    menu2.close();
    registry::setDialogRunner({});
    shell::ScreenRegistry::instance().destroyAll();
    globals.clearLogin();
    globals.ETANIM = {};
    globals.registry = {};
    shell::DM().closeMainDatabase();
    QDir(folder).removeRecursively();
}
