/*
 * Drives the restructuring screens against a fresh database and checks what their print commands
 * produce. The tests share two debt lines under one chosen law; they open a screen through the
 * registry, run Print, and read the captured page models either as named items or as extracted
 * text. Dialogs go through an injected runner, so a test can script the nested schedule window and
 * nothing waits for a user. The global settings, the screen registry and the runner outlive a
 * single test, which is why the fixture sets them up before each test and clears them afterwards.
 */
#include "restructuring_fixture.h"

#include "declaration_screens/pdf_text.h"
#include "platform/report/scripted_print_dialogs.h"
#include "rescheduling/rescheduling_api.h"
#include "rescheduling/restructuring_law.h"
#include "rescheduling/restructuring_save.h"
#include "rescheduling/restructuring_screens.h"
#include "rescheduling/tfrmyapdet.h"
#include "rescheduling/tfrmyapode.h"
#include "rescheduling/tfrmyaptbl.h"
#include "shell/global_settings.h"
#include "shell/screen_registry.h"
#include "shell/scripted_messages.h"
#include "shell/undm.h"
#include "support/qt_app.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace rescheduling;
using plan_fixture::Line;
using plan_fixture::addVoucher;
using restructuring_fixture::money;

namespace {

// Owns the database, the settings store and the recorders the screens work with. The screens
// themselves live in the shared registry, so TearDown destroys them while these members still
// exist.
class RestructuringPrints : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureQApplication();
        file = testing_support::freshDatabaseFile();
        dm.adoptMainConnection(testing_support::openDatabase(file));
        plan_fixture::addReferences(c());
        shell::refreshProgramRates();
        auto& gs = shell::globalSettings();
        gs.ETANIM.THK = "TAHAKKUK MEMURU";
        gs.ETANIM.KURUM = "ZERPA BELEDİYESİ";
        gs.ETANIM.ONIZ = "E";
        gs.LoggedInUserName = "VERGİ MEMURU";
        // Kept in a temporary directory so that a run neither reads nor changes real user
        // settings.
        store = std::make_unique<QSettings>(dir.path() + "/ZERPA.ini", QSettings::IniFormat);
        registerRestructuringScreens(gs, dm, *store);
        // Takes the place of a modal loop: the window is recorded and shown, the test's script
        // acts on it, and Exit follows if the script left it open. Control therefore returns to
        // the calling screen without user input.
        setRestructuringDialogRunner([this](shell::ZForm& w) {
            opened << w.objectName();
            w.show();
            if (script) script(w);
            if (w.isVisible()) w.runCommand(shell::Command::Exit);
        });
        // Fills law, which open() and the payment test read later; a failed choice ends the set-up
        // here.
        ASSERT_TRUE(chooseLaw(0, law));
        // The debts are 100 + 0 and 200 + 40, which make the 340,00 expected in the printed list.
        addVoucher(c(), 10, {Line{5001, 100, 0, QDate(2022, 6, 30)}, Line{5002, 200, 40, QDate(2021, 1, 31), "05"}});
        // Puts the second line in 2021, so that the petition test finds two debt years with 2021
        // as the first.
        c().exec("UPDATE THKTHS SET YIL='2021' WHERE HARNO=5002");
    }
    void TearDown() override
    {
        // The runner captures this fixture, so it must be gone before the fixture is destroyed.
        setRestructuringDialogRunner({});
        shell::ScreenRegistry::instance().destroyAll();
        auto& gs = shell::globalSettings();
        gs.ETANIM = {};
        gs.LoggedInUserName.clear();
    }
    db::Connection& c() { return dm.main(); }

    // Prepares the detail screen for the debtor set up above. The fixed clock and the opening data
    // go in before show(), so amounts and dates do not depend on the day the tests run.
    TFRMYAPDET& open()
    {
        auto* w = dynamic_cast<TFRMYAPDET*>(shell::ScreenRegistry::instance().screen(kRestructuringScreen));
        EXPECT_NE(w, nullptr);
        w->setClock([] { return plan_fixture::kNow; });
        w->setOpening({"2", 101, 1, 0}, law);
        w->show();
        return *w;
    }

    QString file;
    shell::TDM dm;
    shell::ScriptedMessages messages;
    // Gathers the page models in print order; previewed[0] is a test's first print, previewed[1]
    // its second.
    report::ScriptedPrintDialogs prints;
    QTemporaryDir dir;
    std::unique_ptr<QSettings> store;
    LawInUse law;
    QStringList opened;
    // Called by the runner between show() and Exit. Left empty, a dialog simply opens and closes.
    std::function<void(shell::ZForm&)> script;
};

} // namespace

TEST_F(RestructuringPrints, DetailListLeavesCoefficientAndInstalmentEmptyForCash)
{
    TFRMYAPDET& w = open();
    ASSERT_TRUE(w.runCommand(shell::Command::Print));
    ASSERT_EQ(prints.previewed.size(), 1);
    const report::PageModel& cash = prints.previewed[0];
    const QString text = pdf_text::of(cash);
    for (const QString& s : {QString("7440 S.K. ZERPA BORÇLARI YAPILANDIRMA LİSTESİ"), QString("AHMET YILMAZ"),
                             QString("Genel Toplam"), QString("Peşin Ödeme"), QString("340,00"),
                             w.STYENI->text(), QString("Kull: VERGİ MEMURU"), QString("ZEMO Yazılım")})
        EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
    // The option items are looked up on the last page, whatever number of pages the list takes.
    const int last = cash.pages.size() - 1;
    ASSERT_EQ(cash.named(last, "OPT1").size(), 1);
    EXPECT_TRUE(cash.named(last, "OPT1")[0].text.isEmpty());
    EXPECT_TRUE(cash.named(last, "OPT3")[0].text.isEmpty());

    // Index 0 was cash; index 1 is 12 instalments, so the same print must now carry a coefficient
    // and an instalment amount.
    w.ComboBox1->setCurrentIndex(1);
    ASSERT_TRUE(w.runCommand(shell::Command::Print));
    const report::PageModel& twelve = prints.previewed[1];
    EXPECT_EQ(twelve.named(twelve.pages.size() - 1, "OPT1")[0].text, "1,09");
    EXPECT_EQ(twelve.named(twelve.pages.size() - 1, "OPT3")[0].text, w.STTAKTUT->text());
    // Guards the comparison above, which would also hold if both sides were zero.
    EXPECT_NE(w.STTAKTUT->text(), "0,00");
}

TEST_F(RestructuringPrints, ScheduleNeedsInstalmentsAndRunsFrom31July)
{
    TFRMYAPDET& w = open();
    // The selection is still cash, so the button must answer with a message and open no window.
    w.BtnTablo->click();
    EXPECT_EQ(messages.last(), "Ödeme Tablosu için Taksit Belirtilmelidir.");
    EXPECT_TRUE(opened.isEmpty());

    w.ComboBox1->setCurrentIndex(3);   // 24
    QList<ScheduleRow> rows;
    // The rows are copied while the schedule window is open, because the runner closes it once the
    // script returns. Printing also happens here, from inside the nested window.
    script = [&rows](shell::ZForm& s) {
        rows = dynamic_cast<TFRMYAPTBL&>(s).rows();
        EXPECT_EQ(dynamic_cast<TFRMYAPTBL&>(s).DBGrid1->rowCount(), 24);
        s.runCommand(shell::Command::Print);
    };
    w.BtnTablo->click();
    EXPECT_EQ(opened, QStringList({kScheduleScreen}));
    ASSERT_EQ(rows.size(), 24);
    // Each date is one month after the previous one, not after the first, so a shortened day stays
    // short: 31.08 gives 30.09, and that gives 30.10 rather than 31.10.
    const QList<QDate> expected = {QDate(2023, 7, 31), QDate(2023, 8, 31), QDate(2023, 9, 30), QDate(2023, 10, 30)};
    for (int i = 0; i < expected.size(); ++i) EXPECT_EQ(rows[i].THKTAR, expected[i]);
    EXPECT_EQ(rows.last().THKTAR, QDate(2025, 6, 28));   // 29.02.2024, then 28.02.2025 shorten the day
    for (const ScheduleRow& r : rows) EXPECT_EQ(r.TUTAR.toPlain(4), w.InstalmentAmount().toPlain(4)) ;
    ASSERT_EQ(prints.previewed.size(), 1);
    const QString text = pdf_text::of(prints.previewed[0]);
    for (const QString& s : {QString("7440 S.K. ÖDEME TABLOSU"), QString("31.07.2023"), QString("30.09.2023"),
                             QString("TOPLAM"), w.STYAPTUT->text(), QString("User: VERGİ MEMURU")})
        EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
}

TEST_F(RestructuringPrints, PetitionPutsTheAmountInTheChosenGap)
{
    TFRMYAPDET& w = open();
    w.ComboBox1->setCurrentIndex(2);   // 18
    w.BtnDilekce->click();
    ASSERT_EQ(prints.previewed.size(), 1);
    const report::PageModel& model = prints.previewed[0];
    const QString dots = "(....................................)";
    const QStringList names = {"Peşin", "12 eşit taksitle", "18 eşit taksitle", "24 eşit taksitle",
                               "36 eşit taksitle", "48 eşit taksitle"};
    // The options are numbered like the combo box, so index 2 is 18 instalments. That line carries
    // the amount, and the other five keep their dotted gap.
    for (int i = 0; i < 6; ++i) {
        const QList<report::PageItem> line = model.named(0, "SECENEK" + QString::number(i));
        ASSERT_EQ(line.size(), 1);
        if (i == 2) EXPECT_EQ(line[0].text, names[i] + " (   " + w.STYAPTUT->text() + " TL.    )");
        else EXPECT_EQ(line[0].text, names[i] + " " + dots);
    }
    const QString text = pdf_text::of(model);
    for (const QString& s : {QString("7440 SAYILI KANUN"), QString("ZERPA BELEDİYESİ'na"), QString("31.12.2022"),
                             QString("BORÇLAR LİSTESİ"), QString("Zerpa Vergi Borçları")})
        EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
    // One debt line per year, charges included.
    const QList<PetitionDebtRow> years = petitionDebtRows(w.rows());
    ASSERT_EQ(years.size(), 2);
    EXPECT_EQ(years[0].YIL, "2021");
    // Adds up the 2021 working rows independently, as the expected value for the grouped petition
    // row.
    Money y2021;
    for (const WorkingRow& r : w.rows())
        if (r.YIL == "2021") y2021 += r.TUTAR + r.KDV + r.GEC;
    EXPECT_EQ(years[0].TUTAR, y2021);
    EXPECT_EQ(model.named(0, "YIL").size(), 2);
}

TEST_F(RestructuringPrints, PaymentStateShowsEveryPaymentDateAndTheNoteOnlyWhenShown)
{
    // A saved 12-instalment restructuring whose instalment 3 was paid on two days.
    RestructuringSaveInput in;
    in.TEKSICNO = 101;
    in.MUKNO = 1;
    in.lawNo = "7440";
    in.cutOffDate = law.CurrentLawCutOffDate;
    in.lawYear = 2023;
    RestructuringContext ctx;
    shell::RateCache rates(c());
    // The context holds a pointer to the cache and is copied into the save input, so rates must
    // live until the save is done.
    ctx.rates = &rates;
    ctx.now = plan_fixture::kNow;
    in.rows = gatherRestructuringRows(c(), "2", 101, 1, in.cutOffDate, 2023, ctx);
    // The option applied to the rows and the one stored in the input must agree; both are 1, the
    // 12-instalment choice.
    applyOption(in.rows, 1);
    in.option = 1;
    in.firstDate = QDate(2023, 7, 31);
    in.TARIH = plan_fixture::kToday;
    in.DUZ = "MEMUR";
    in.now = plan_fixture::kNow;
    in.context = ctx;
    const RestructuringSaveResult saved = saveRestructuring(c(), in);
    ASSERT_EQ(saved.outcome, RestructuringOutcome::Saved);
    c().exec("INSERT INTO TAHSIL (TUR, THSFISNO, TEKSICNO, MUKNO, TARIH) VALUES ('2', 501, 101, 1, '2023-10-01')");
    c().exec("INSERT INTO TAHSIL (TUR, THSFISNO, TEKSICNO, MUKNO, TARIH) VALUES ('2', 502, 101, 1, '2023-10-05')");
    // Splits instalment 3 by line code: its 01 lines go to the receipt of 1 October, its 05 lines
    // to that of 5 October.
    c().exec("UPDATE THKTHS SET THSFISNO=501 WHERE YFISNO=:Y AND YTAKNO=3 AND YHKOD='01'", {{"Y", saved.YFISNO}});
    c().exec("UPDATE THKTHS SET THSFISNO=502 WHERE YFISNO=:Y AND YTAKNO=3 AND YHKOD='05'", {{"Y", saved.YFISNO}});

    // Runs the same screen without and with the note, so that the late-payment sentence is shown
    // to follow the switch alone.
    for (bool note : {false, true}) {
        SCOPED_TRACE(note);
        auto* w = dynamic_cast<TFRMYAPODE*>(shell::ScreenRegistry::instance().screen(kRestructuringPaymentScreen));
        ASSERT_NE(w, nullptr);
        w->setTarget({"2", 101, 1, saved.YFISNO});
        w->STKAN->setText("7440 S.K. ÖDEME LİSTESİ");
        w->STTOPLAM->setText(saved.total.toDisplay());
        w->setNoteShown(note);
        w->show();
        EXPECT_EQ(w->windowTitle(), "YAPILANDIRMA ÖDEME DURUMU");
        // Twelve instalments give 13 rows, since instalment 3 appears once per payment date, at
        // indexes 2 and 3.
        ASSERT_EQ(w->rows().size(), 13);
        EXPECT_EQ(w->DBGrid1->rowCount(), 13);
        EXPECT_EQ(w->rows()[2].YTAKNO, 3);
        EXPECT_EQ(w->rows()[3].YTAKNO, 3);
        EXPECT_EQ(w->rows()[2].TARIH, QDate(2023, 10, 1));
        EXPECT_EQ(w->rows()[3].TARIH, QDate(2023, 10, 5));
        // The two parts must add up to a whole instalment; undivided instalment 2 serves as the
        // measure.
        EXPECT_EQ(w->rows()[2].TUTAR + w->rows()[3].TUTAR, w->rows()[1].TUTAR);
        ASSERT_TRUE(w->runCommand(shell::Command::Print));
        const QString text = pdf_text::of(prints.previewed.last());
        EXPECT_TRUE(text.contains("7440 S.K. ÖDEME LİSTESİ(Zerpa Borçları)")) << text.toStdString();
        EXPECT_TRUE(text.contains("AHMET YILMAZ")) << text.toStdString();
        EXPECT_TRUE(text.contains("01.10.2023") && text.contains("05.10.2023")) << text.toStdString();
        EXPECT_EQ(text.contains("Not:Ödemeler Zamanında Yapılmamıştır."), note) << text.toStdString();
        w->runCommand(shell::Command::Exit);
        EXPECT_FALSE(w->isVisible());
        // Makes the next pass start with a newly created screen instead of one that keeps the
        // earlier state.
        shell::ScreenRegistry::instance().destroyAll();
    }
}
