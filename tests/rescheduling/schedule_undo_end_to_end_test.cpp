// A clerk's year with one restructuring, walked through the windows as a new user walks it: on
// 01.06.2023 the clerk opens a restructuring list, "Yeni İşlem (F2)" picks taxpayer 1 and opens
// "YAPILANDIRMA  İŞLEMLERİ", where his 2022 debt is saved under 7440 in 12 instalments; the
// cashier's collection screen takes the first instalments the day before each falls due; the
// payments stop; months later the list shows the restructuring "İPTAL", "Yapılandırma İptali"
// cancels it by the method the choice picks (the question tells which), and the debt statement
// opened from the same screen shows exactly the unpaid debt again. Every window is the
// registered one; only the taxpayer search dialog answers for the clerk.

#include "plan_fixture.h"

#include "collections/collection_api.h"
#include "collections/collection_offer.h"
#include "collections/collection_save_screens.h"
#include "collections/collection_screens.h"
#include "collections/tfrmtahsil.h"
#include "debts/debt_api.h"
#include "debts/debt_screens.h"
#include "debts/tfrmborcdok.h"
#include "registry/pick.h"
#include "rescheduling/rescheduling_api.h"
#include "rescheduling/restructuring_list_api.h"
#include "rescheduling/restructuring_list_registration.h"
#include "rescheduling/restructuring_lists.h"
#include "rescheduling/restructuring_screens.h"
#include "rescheduling/schedule_undo.h"
#include "rescheduling/schedule_undo_registration.h"
#include "rescheduling/tfrmyapdet.h"
#include "rescheduling/tfrmyaplst.h"
#include "rescheduling/tfrmyaplst1.h"
#include "office/database_check.h"
#include "shell/global_settings.h"
#include "shell/screen_registry.h"
#include "shell/scripted_messages.h"
#include "shell/undm.h"
#include "support/qt_app.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <algorithm>


using namespace rescheduling;
using plan_fixture::Line;
using plan_fixture::money;

namespace {

const QDateTime kRestructured(QDate(2023, 6, 1), QTime(10, 0));

class UndoThroughTheWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureQApplication();
        file = testing_support::freshDatabaseFile();
        dm.adoptMainConnection(testing_support::openDatabase(file));
        plan_fixture::addReferences(c());
        shell::refreshProgramRates();
        auto& gs = shell::globalSettings();
        savedRegistry = gs.registry;
        gs.ETANIM.THK = "TAHAKKUK MEMURU";
        gs.ETANIM.IZL = "E";
        gs.ETANIM.THS = "VEZNEDAR";
        gs.ETANIM.THSACK = "EMLAK TAHSİLATI";
        gs.ETANIM.GBHES = "H";
        gs.registry.YIL = "2023";
        gs.registry.VEZNO = 3;
        gs.registry.SERI = "A";
        gs.RevenueTypeFilter = "2";
        gs.PrintingInProgress = false;
        store = std::make_unique<QSettings>(dir.path() + "/ZERPA.ini", QSettings::IniFormat);
        // The program's own windows and commands, as the program installs them.
        registerRestructuringScreens(gs, dm, *store);
        registerRestructuringListScreens(gs, dm, *store);
        registerScheduleUndo(gs, dm, *store);
        collections::registerCollectionScreens(gs, dm, *store);
        collections::registerCollectionSaveScreens(gs, dm, *store);
        debts::registerDebtScreens(gs, dm, *store);

        // Windows a screen opens modally run here instead of exec(): the clerk's script acts in
        // "YAPILANDIRMA  İŞLEMLERİ", which leaves by its own buttons.
        setRestructuringDialogRunner([this](shell::ZForm& w) {
            opened << w.objectName();
            if (auto* detail = dynamic_cast<TFRMYAPDET*>(&w)) detail->setClock([this] { return clock; });
            w.show();
            if (detailScript) detailScript(w);
            if (w.isVisible())
                w.runCommand(w.hasCommand(shell::Command::Cancel) ? shell::Command::Cancel : shell::Command::Exit);
        });
        // The taxpayer search: the clerk picks AHMET YILMAZ.
        for (const char* name : {"TFRMMUKARA", "TFRMMUKARA1", "TFRMMUKARA2", "TFRMSICARA", "TFRMSICARA1", "TFRMSICARA2"})
            shell::ScreenRegistry::instance().registerScreen(name, [name] {
                auto* dialog = new shell::ZForm;
                dialog->setObjectName(name);
                return dialog;
            });
        registry::setDialogRunner([this](shell::ZForm& dialog) {
            opened << dialog.objectName();
            return registry::TaxpayerPick{1, 101};
        });
        // The real debt statement, read as it shows at the clock of the day.
        debts::setDebtDialogRunner([this](shell::ZForm& w) {
            auto& statement = dynamic_cast<debts::TFRMBORCDOK&>(w);
            opened << w.objectName();
            statement.now = [this] { return clock; };
            statement.show();
            statementRows = statement.rows();
            statement.BTCIKClick();
        });
        collections::setCollectionDialogRunner([this](shell::ZForm& w) { opened << w.objectName(); });

        // Taxpayer 1's 2022 debt that law 7440 covers (1 000,00 with VAT), and a 2023 voucher it
        // does not cover, which nothing may touch.
        plan_fixture::addVoucher(c(), 10,
                                 {Line{101, 700, 0, QDate(2022, 1, 31)}, Line{102, 250, 50, QDate(2022, 2, 28), "05"}}, 1,
                                 101, QDate(2022, 1, 10));
        plan_fixture::addVoucher(c(), 11, {Line{111, 300, 0, QDate(2023, 11, 30)}}, 1, 101, QDate(2023, 1, 10));
        untouched = voucher11();
    }
    void TearDown() override
    {
        setRestructuringDialogRunner({});
        registry::setDialogRunner({});
        debts::setDebtDialogRunner({});
        collections::setCollectionDialogRunner({});
        collections::setCollectionSave({});
        setRestructuringUndoCommands({}, {});
        setPlanUndoCommands({}, {});
        shell::ScreenRegistry::instance().destroyAll();
        auto& gs = shell::globalSettings();
        gs.clearLogin();
        gs.ETANIM = {};
        gs.registry = savedRegistry;
        gs.RevenueTypeFilter = "2";
        gs.PrintingInProgress = false;
        gs.SwitchFamilyLayout = false;
    }
    db::Connection& c() { return dm.main(); }
    int count(const QString& sql, const db::Params& p = {}) { return c().scalar(sql, p).toInt(); }

    template <class W> W& screen(const QString& name)
    {
        auto* w = dynamic_cast<W*>(shell::ScreenRegistry::instance().screen(name));
        EXPECT_NE(w, nullptr) << name.toStdString();
        return *w;
    }

    // "YAPILANDIRMA  İŞLEMLERİ" as the clerk fills it: "12 Eşit Taksit", the first date left as
    // proposed (31.07.2023), "F5 - Kayıt".
    void saveIn12Instalments(shell::ZForm& w)
    {
        auto& detail = dynamic_cast<TFRMYAPDET&>(w);
        EXPECT_EQ(detail.law().CurrentLawNo, "7440");
        EXPECT_EQ(detail.rows().size(), 2);
        detail.ComboBox1->setCurrentIndex(detail.ComboBox1->findText("12 Eşit Taksit"));
        EXPECT_EQ(detail.InstalmentCount(), 12);
        EXPECT_EQ(detail.EDGUN->text() + "." + detail.EDAY->text() + "." + detail.EDYIL->text(), "31.7.2023");
        detail.runCommand(shell::Command::Save);
        EXPECT_FALSE(detail.isVisible()) << messages.texts().join(" | ").toStdString();
    }

    // The cashier's visit the day before the earliest open instalment of the restructuring
    // falls due: the collection screen offers the instalment's lines, the cashier picks them
    // and saves with F5. Returns the collection voucher.
    qint64 payNextInstalment(qint64 YFISNO)
    {
        const qint64 voucher =
            c().scalar("SELECT THKFISNO FROM TAHAK WHERE TUR='2' AND YFISNO=:Y", {{"Y", YFISNO}}).toLongLong();
        const QDate due =
            c().scalar("SELECT MIN(VTAR) FROM THKTHS WHERE TUR='2' AND YFISNO=:Y AND THSFISNO=0", {{"Y", YFISNO}})
                .toDate();
        const QDateTime visit(due.addDays(-1), QTime(9, 30));
        auto& desk = screen<collections::TFRMTAHSIL>("TFRMTAHSIL");
        desk.clock = [visit] { return visit; };
        desk.open({collections::CollectionMode::New, 1, 101, 0, visit});
        desk.show();
        int picked = 0;
        for (const collections::OfferRow& row : desk.workspace().offer())
            if (row.THKFISNO == voucher && row.VTAR == due) {
                desk.selectOffer(row.KAYNO);
                desk.DBGrid1DblClick();
                ++picked;
            }
        EXPECT_GT(picked, 0) << due.toString("dd.MM.yyyy").toStdString();
        EXPECT_EQ(desk.workspace().picked().size(), picked);
        desk.runCommand(shell::Command::Save);
        EXPECT_FALSE(desk.isVisible()) << messages.texts().join(" | ").toStdString();
        EXPECT_TRUE(desk.saved());
        return desk.slipNo();
    }

    // What the statement shows of the restructured debt: every row but those of voucher 11.
    Money statementOpenDebt() const
    {
        Money open;
        for (const debts::StatementRow& r : statementRows) {
            EXPECT_EQ(r.YFISNO, 0) << r.THKFISNO;   // no restructuring row is left open
            if (r.TUR.trimmed() == "2" && r.THKFISNO != 11) open += r.TOPLAM();
        }
        return open;
    }
    // Archive rows of the restructuring still standing against its payments.
    Money stillArchived(qint64 YFISNO)
    {
        Money sum;
        auto q = c().prepare("SELECT TUTAR, KDV FROM ESTHK WHERE TUR='2' AND YFISNO=:Y AND SD=1");
        q.bind("Y", YFISNO).exec();
        while (q.next()) sum += Money::fromVariant(q.value(0)) + Money::fromVariant(q.value(1));
        return sum;
    }
    QString voucher11()
    {
        auto q = c().prepare("SELECT TUTAR, THSDUR FROM TAHAK WHERE THKFISNO=11");
        q.exec();
        QString text = q.next() ? Money::fromVariant(q.value(0)).toPlain(2) + q.value(1).toString() : QString();
        auto l = c().prepare("SELECT HARNO, TUTAR, THSFISNO, YFISNO FROM THKTHS WHERE THKFISNO=11");
        l.exec();
        while (l.next())
            text += QString(" %1/%2/%3/%4").arg(l.value(0).toString(), Money::fromVariant(l.value(1)).toPlain(2),
                                                 l.value(2).toString(), l.value(3).toString());
        return text;
    }
    // Every voucher of taxpayer 1 carries exactly the sum of its lines.
    QStringList unbalancedVouchers()
    {
        QStringList bad;
        auto q = c().prepare("SELECT T.THKFISNO, T.TUTAR, (SELECT SUM(L.TUTAR+L.KDV) FROM THKTHS L WHERE L.TUR=T.TUR "
                             "AND L.THKFISNO=T.THKFISNO) FROM TAHAK T WHERE T.TUR='2' AND T.MUKNO=1");
        q.exec();
        while (q.next())
            if (Money::fromVariant(q.value(1)) != Money::fromVariant(q.value(2)))
                bad << q.value(0).toString() + ": " + q.value(1).toString() + " <> " + q.value(2).toString();
        return bad;
    }

    QString file;
    shell::TDM dm;
    shell::ScriptedMessages messages;
    shell::RegistryValues savedRegistry;
    QTemporaryDir dir;
    std::unique_ptr<QSettings> store;
    QStringList opened;
    std::function<void(shell::ZForm&)> detailScript;
    QList<debts::StatementRow> statementRows;
    QString untouched;
    QDateTime clock = kRestructured;
};

} // namespace

// The list by law "BORÇ  YAPILANDIRMA LİSTESİ": two instalments paid, on 01.03.2024 the third has
// been due for five months; the unpaid instalments become an ordinary voucher.
TEST_F(UndoThroughTheWindows, ListByLawRestructurePayCancelAndFindTheDebtAgain)
{
    auto& list = screen<TFRMYAPLST>(kRestructuringListScreen);
    list.setClock([this] { return clock; });
    list.show();
    ASSERT_EQ(list.CbYasa->currentText(), "7440 S.K");
    ASSERT_TRUE(list.BtnYeni->isEnabled());
    EXPECT_TRUE(list.rows().isEmpty());

    // 01.06.2023: "Yeni İşlem (F2)", the taxpayer search, the restructuring screen.
    detailScript = [this](shell::ZForm& w) { saveIn12Instalments(w); };
    list.BtnYeni->click();
    detailScript = {};
    EXPECT_EQ(opened, QStringList({"TFRMMUKARA", kRestructuringScreen}));
    ASSERT_EQ(list.rows().size(), 1);
    ASSERT_EQ(list.currentRow(), 0);
    const qint64 no = list.rows()[0].YFISNO;
    ASSERT_GT(no, 0);
    EXPECT_EQ(list.rows()[0].TSAY, 12);
    EXPECT_EQ(list.rows()[0].TARIH, kRestructured.date());
    const Money restructured = list.rows()[0].TUTAR;
    EXPECT_GT(restructured, money("1000"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM THKTHS WHERE TUR='2' AND THKFISNO=10"), 0);   // archived
    list.closeFromButton(false);

    // The cashier takes the first two instalments, on 30.07.2023 and 30.08.2023; then nothing.
    const qint64 first = payNextInstalment(no);
    const qint64 second = payNextInstalment(no);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, first);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT YTAKNO) FROM THKTHS WHERE YFISNO=:Y AND THSFISNO IN (:A, :B)",
                    {{"Y", no}, {"A", first}, {"B", second}}),
              2);
    EXPECT_EQ(count("SELECT MIN(YTAKNO) FROM THKTHS WHERE YFISNO=:Y AND THSFISNO=0", {{"Y", no}}), 3);

    // 01.03.2024: with "Hesap" the list shows the payments and "İPTAL".
    opened.clear();
    clock = QDateTime(QDate(2024, 3, 1), QTime(9, 0));
    list.show();
    EXPECT_FALSE(list.BtnYeni->isEnabled());   // past the last day of new restructurings
    list.CbHesap->click();
    ASSERT_EQ(list.rows().size(), 1);
    ASSERT_TRUE(list.rows()[0].payments.has_value());
    EXPECT_EQ(list.DBGrid1->item(0, 10)->text(), "İPTAL");
    const Money paid = list.rows()[0].payments->TAHSIL;
    const Money unpaid = list.rows()[0].payments->KALAN;
    EXPECT_GT(paid, Money());
    EXPECT_EQ(paid + unpaid, restructured);

    // "Yapılandırma İptali": the choice asks about converting the unpaid instalments.
    ASSERT_TRUE(list.BtnIptal->isEnabled());
    messages.answer(true);
    list.BtnIptal->click();
    EXPECT_EQ(messages.texts(), QStringList({kRestructuringConversionQuestion, kCancelDone}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM IZLEM WHERE BOLUM='YP:7440' AND TUR='S' AND KAYNO2=:Y", {{"Y", no}}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM THKTHS WHERE TUR='2' AND YFISNO=:Y AND THSFISNO=0", {{"Y", no}}), 0);
    // The paid instalments stay as the cashier took them.
    EXPECT_EQ(Money::fromVariant(c().scalar("SELECT SUM(TUTAR+KDV) FROM THKTHS WHERE TUR='2' AND YFISNO=:Y",
                                            {{"Y", no}})),
              paid);

    // "Borç Sorgula": the statement of taxpayer 1 shows the unpaid instalments as debt again.
    list.BtnBorc->click();
    EXPECT_EQ(opened, QStringList({"TFRMMUKARA", debts::kStatementScreen}));
    ASSERT_FALSE(statementRows.isEmpty());
    EXPECT_EQ(statementOpenDebt(), unpaid);
    EXPECT_EQ(voucher11(), untouched);
    EXPECT_EQ(unbalancedVouchers(), QStringList());
    EXPECT_EQ(count("SELECT COUNT(*) FROM THKTHS WHERE TUR='1' AND HARNO=9000 AND THSFISNO=0"), 1);
    list.closeFromButton(false);
}

// The taxpayer-centred "YAPILANDIRMA İŞLEMLERİ": seven instalments paid, on 01.07.2024 the eighth
// has been due for four months and more; the old debt comes back with the payments set against
// it: they reach the first archived line (700,00) but not the second, which is open again.
TEST_F(UndoThroughTheWindows, TaxpayerScreenRestructurePayCancelAndFindTheDebtAgain)
{
    auto& w = screen<TFRMYAPLST1>(kRestructuringTaxpayerScreen);
    w.setClock([this] { return clock; });
    w.show();
    const auto findTaxpayer = [&w] {
        w.EdSicil->setText("101");
        QMetaObject::invokeMethod(w.EdSicil, "returnPressed");
    };
    findTaxpayer();
    ASSERT_EQ(w.taxpayers().size(), 1);
    ASSERT_TRUE(w.restructurings().isEmpty());

    // 01.06.2023: "Yeni İşlem (F2)" for the taxpayer shown.
    detailScript = [this](shell::ZForm& s) { saveIn12Instalments(s); };
    w.BtnYeni->click();
    detailScript = {};
    EXPECT_EQ(opened, QStringList({kRestructuringScreen}));
    findTaxpayer();
    ASSERT_EQ(w.restructurings().size(), 1);
    const qint64 no = w.restructurings()[0].YFISNO;
    ASSERT_GT(no, 0);
    EXPECT_EQ(w.restructurings()[0].TSAY, 12);
    const Money restructured = w.restructurings()[0].TUTAR;
    w.closeFromButton(false);

    for (int i = 0; i < 7; ++i) ASSERT_GT(payNextInstalment(no), 0);
    EXPECT_EQ(count("SELECT MIN(YTAKNO) FROM THKTHS WHERE YFISNO=:Y AND THSFISNO=0", {{"Y", no}}), 8);

    // 01.07.2024: the restructuring is "İPTAL" in its grid.
    opened.clear();
    clock = QDateTime(QDate(2024, 7, 1), QTime(9, 0));
    w.show();
    findTaxpayer();
    ASSERT_EQ(w.restructurings().size(), 1);
    ASSERT_EQ(w.GridYap->rowCount(), 1);
    EXPECT_EQ(w.GridYap->item(0, 8)->text(), "İPTAL");
    const RestructuringPayments shown = w.restructurings()[0].payments;
    EXPECT_EQ(shown.TAHSIL + shown.KALAN, restructured);
    EXPECT_GE(shown.TAHSIL, money("700"));
    EXPECT_LT(shown.TAHSIL, money("1000"));
    w.GridYap->selectRow(0);

    // "Yapılandırma İptali": the law comes from the restructuring's date, the choice asks to cancel
    // against the payments.
    shell::globalSettings().CurrentLawNo = "7326";
    messages.answer(true);
    w.BtnIptal->click();
    EXPECT_EQ(messages.texts(), QStringList({kRestructuringCancelQuestion, kCancelDone}));
    EXPECT_EQ(shell::globalSettings().CurrentLawNo, "7440");
    EXPECT_EQ(count("SELECT COUNT(*) FROM IZLEM WHERE BOLUM='YP:7440' AND TUR='S' AND KAYNO2=:Y", {{"Y", no}}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM THKTHS WHERE TUR='2' AND YFISNO=:Y AND THSFISNO=0", {{"Y", no}}), 0);

    // "Listeler" → "Mükellef Borçları": the old lines, less what the payments covered.
    findTaxpayer();
    ASSERT_EQ(w.taxpayers().size(), 1);
    w.ActMukBorc->trigger();
    EXPECT_EQ(opened, QStringList({debts::kStatementScreen}));
    ASSERT_FALSE(statementRows.isEmpty());
    EXPECT_EQ(stillArchived(no), money("700"));
    EXPECT_EQ(statementOpenDebt(), money("300"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM THKTHS WHERE TUR='2' AND HARNO=102 AND THKFISNO=10 AND THSFISNO=0"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM THKTHS WHERE TUR='2' AND HARNO=101"), 0);
    EXPECT_EQ(voucher11(), untouched);
    EXPECT_EQ(unbalancedVouchers(), QStringList());
    w.closeFromButton(false);
}

// The same year across the seams with the lines the restructuring once left out or refused: line
// 101 has an empty payment number and a 2021 line of 80,00 has lost its voucher header (the
// database check lists it). Both are gathered, the save goes through at the first F5, the
// cashier takes two instalments, the unpaid ones become an ordinary voucher, and the database
// check finds nothing left of the taxpayer's books to report.
TEST_F(UndoThroughTheWindows, LinesWithAnEmptyPaymentNumberOrNoHeaderAreRestructuredPaidAndCancelled)
{
    c().exec("UPDATE THKTHS SET THSFISNO=NULL WHERE HARNO=101");
    plan_fixture::addVoucher(c(), 12, {Line{121, 80, 0, QDate(2021, 6, 30)}}, 1, 101, QDate(2021, 1, 10));
    c().exec("DELETE FROM TAHAK WHERE THKFISNO=12");
    QStringList log;
    const auto findings = [&] {
        log.clear();
        shell::CheckHooks hooks;
        hooks.log = [&](const QString& line) { log << line; };
        shell::DatabaseCheck(c(), hooks).consistencyReport();
        QStringList found;
        for (const QString& line : log)
            if (!line.startsWith("--(") && line != shell::kCheckLongWork) found << line;
        return found;
    };
    const QStringList before = findings();
    ASSERT_EQ(before.filter("Hareket No:121 ").size(), 1) << before.join("\n").toStdString();

    auto& list = screen<TFRMYAPLST>(kRestructuringListScreen);
    list.setClock([this] { return clock; });
    list.show();
    detailScript = [this](shell::ZForm& w) {
        auto& detail = dynamic_cast<TFRMYAPDET&>(w);
        QList<qint64> lines;
        for (const WorkingRow& r : detail.rows()) lines << r.HARNO;
        std::sort(lines.begin(), lines.end());
        EXPECT_EQ(lines, QList<qint64>({101, 102, 121}));
        detail.ComboBox1->setCurrentIndex(detail.ComboBox1->findText("12 Eşit Taksit"));
        detail.runCommand(shell::Command::Save);
        EXPECT_FALSE(detail.isVisible()) << messages.texts().join(" | ").toStdString();
    };
    list.BtnYeni->click();
    detailScript = {};
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(" | ").toStdString();
    ASSERT_EQ(list.rows().size(), 1);
    const qint64 no = list.rows()[0].YFISNO;
    const Money restructured = list.rows()[0].TUTAR;
    EXPECT_GT(restructured, money("1080"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM THKTHS WHERE HARNO IN (101,102,121)"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ESTHK WHERE YFISNO=:Y AND HARNO IN (101,102,121)", {{"Y", no}}), 3);
    list.closeFromButton(false);

    ASSERT_GT(payNextInstalment(no), 0);
    ASSERT_GT(payNextInstalment(no), 0);

    clock = QDateTime(QDate(2024, 3, 1), QTime(9, 0));
    list.show();
    list.CbHesap->click();
    ASSERT_EQ(list.rows().size(), 1);
    ASSERT_TRUE(list.rows()[0].payments.has_value());
    const Money unpaid = list.rows()[0].payments->KALAN;
    EXPECT_EQ(list.rows()[0].payments->TAHSIL + unpaid, restructured);
    messages.answer(true);
    list.BtnIptal->click();
    EXPECT_EQ(messages.texts(), QStringList({kRestructuringConversionQuestion, kCancelDone}));
    list.BtnBorc->click();
    EXPECT_EQ(statementOpenDebt(), unpaid);
    EXPECT_EQ(voucher11(), untouched);
    EXPECT_EQ(unbalancedVouchers(), QStringList());
    list.closeFromButton(false);

    // The line without its header went with the restructuring; nothing new is reported.
    QStringList expected = before;
    expected.removeAll(before.filter("Hareket No:121 ").value(0));
    EXPECT_EQ(findings(), expected);
}
