// "F7-Fiş Yazdır" on the collection screen with the receipt printing installed: the printer
// dialog, the checks before the save, the forms, and a print that fails after the save.

#include "collection_save_fixture.h"
#include "collections/collection_save_screens.h"
#include "collections/receipt_screens.h"
#include "collections/tfrmtahsil.h"
#include "definitions/stationery_layouts.h"
#include "platform/report/scripted_print_dialogs.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace {

using namespace collections;
using namespace save_fixture;
using collection_fixture::addVoucher;

// Runs the real save and receipt code against the test database, with only the outputs replaced:
// stationery jobs land in jobs, and the plain receipt is seen through dialogs.previewed. A test
// sets BFORM and the two tick boxes, runs a command and then compares these lists with the TAHSIL
// rows.
class ReceiptOnScreen : public SaveTest {
protected:
    void SetUp() override
    {
        SaveTest::SetUp();
        addVoucher(c(), 3001, "A", {{5001, 100}, {5002, 200}, {5003, 50, 10, QDate(2024, 5, 31), "05"}});
        addVoucher(c(), 3003, "A", {{5004, 40}});
        addVoucher(c(), 3004, "A", {{5005, 70, 0, QDate(2024, 11, 30), "01", "2024", 2}});
        // Both generators are set to known values, so the first save draws receipt number 4501 and
        // voucher number 701, which the tests below expect literally.
        c().exec(c().dialect().setGeneratorStatement("MAKNO", 4500));
        c().exec(c().dialect().setGeneratorStatement("THSFISNO", 700));
        auto& gs = shell::globalSettings();
        gs.ETANIM.IZL = "E";
        registerCollectionSaveScreens(gs, dm, *store);
        registerReceiptPrinting(gs, dm, *store);
        // The throw happens where the form would go to the printer, which is after the save. A
        // failed job is not added to jobs, so the list holds only forms that were put out.
        setStationeryOutput([this](const ReceiptJob& job) {
            if (failPrint) throw std::runtime_error("Yazıcı bulunamadı");
            jobs << job;
        });
        dialogs.printToFile = dir.path() + "/out.pdf";
    }
    // The hooks are set through free functions and outlive the fixture, and the stationery one
    // captures this. They must be emptied here, or a later test could call into a destroyed
    // object.
    void TearDown() override
    {
        setReceiptPrinter({});
        setReceiptPrecheck({});
        setReceiptChoice({});
        setStationeryOutput({});
        SaveTest::TearDown();
    }
    // Opens the screen and picks the offered lines whose HARNO is in the list, by double click as
    // a user would. The lines are picked in the order of the offer, not of the list, and a HARNO
    // that is not offered is passed over.
    TFRMTAHSIL& picked(const QList<qint64>& lines = {5001, 5003})
    {
        auto& w = open();
        for (const OfferRow& row : w.workspace().offer())
            if (lines.contains(row.HARNO)) {
                w.selectOffer(row.KAYNO);
                w.DBGrid1DblClick();
            }
        return w;
    }
    // Saves the default receipt layout to the database, which is what BFORM "F" needs to print on
    // stationery.
    void storeReceiptLayout()
    {
        definitions::StationeryLayout l = definitions::defaultLayout(definitions::DocumentKind::Receipt);
        definitions::saveLayout(c(), l);
    }
    // Reads one column of the ledger line with this HARNO, to see what the save wrote there.
    QString mark(qint64 HARNO, const QString& column)
    {
        return columnOf(c(), column, "THKTHS", "HARNO=:H", {{"H", HARNO}}).toString();
    }
    int vouchers() { return c().scalar("SELECT COUNT(*) FROM TAHSIL").toInt(); }

    report::ScriptedPrintDialogs dialogs;
    QList<ReceiptJob> jobs;
    bool failPrint = false;
};

TEST_F(ReceiptOnScreen, WhatStopsF7BeforeAnythingIsPrinted)
{
    // A null message means that the wording is not checked, only that some message was shown.
    struct Case {
        const char* name;
        const char* BFORM;
        bool layoutStored;
        bool acceptDialog;
        bool pick;
        const char* date;
        int dialogCalls;
        const char* message;
    };
    // The dialog counts show the order of the checks. A missing layout stops F7 with 0 dialog
    // calls, so it is checked before the printer dialog. The total of 0 is reported after 1 call,
    // so it is checked after the dialog. The impossible date is refused later still, by the save
    // itself.
    const Case cases[] = {
        {"printer dialog cancelled", "2", false, false, true, "10/04/2024", 1, ""},
        {"total 0", "2", false, true, false, "10/04/2024", 1, "DİKKAT! Tahsilat Hareketi Girmelisiniz"},
        {"save refused", "2", false, true, true, "99/99/2024", 1, nullptr},
        {"stored layout missing", "F", false, true, true, "10/04/2024", 0, "DİKKAT! Makbuz Yazıcı Tanımı Yapılmamış.."},
    };
    ready();
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        shell::globalSettings().ETANIM.BFORM = cs.BFORM;
        if (cs.layoutStored) storeReceiptLayout();
        // The dialog script, its counter and the messages are shared by all cases, so they are set
        // anew before each one.
        dialogs.acceptSetUp = cs.acceptDialog;
        dialogs.setUpCalls = 0;
        messages.clear();
        auto& w = cs.pick ? picked() : open();
        w.CBYAZICI->setChecked(true);
        w.CBMATBU->setChecked(true);
        w.ETAR->setText(cs.date);
        w.runCommand(shell::Command::Print);
        EXPECT_EQ(dialogs.setUpCalls, cs.dialogCalls);
        if (cs.message) {
            EXPECT_EQ(messages.last(), QString::fromUtf8(cs.message));
        } else {
            EXPECT_FALSE(messages.texts().isEmpty()) << "the save says why it refused";
        }
        // Whatever the reason, a stopped F7 leaves the screen open for correction and has written
        // no voucher and no audit row.
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(vouchers(), 0);
        EXPECT_TRUE(jobs.isEmpty());
        EXPECT_EQ(auditRows(), 0);
        // Closes the screen without saving, so the next case opens it afresh with all lines still
        // on offer.
        w.runCommand(shell::Command::Cancel);
    }
    // F5 still saves without a stored layout.
    auto& w = picked();
    // BFORM is still "F" from the last case, so the very setting that stopped F7 applies here and
    // the save goes through.
    w.runCommand(shell::Command::Save);
    EXPECT_EQ(vouchers(), 1);
    EXPECT_TRUE(jobs.isEmpty());
}

TEST_F(ReceiptOnScreen, EachFormPrintsAfterTheSave)
{
    struct Case { const char* BFORM; bool matbu; qint64 line; int jobs; int previews; };
    // A stationery setting that names no layout prints the plain receipt (it printed nothing).
    const Case cases[] = {{"2", true, 5001, 1, 0}, {"F", true, 5002, 1, 0}, {"F", false, 5003, 0, 1}, {"Z", true, 5004, 0, 1}};
    storeReceiptLayout();
    ready();
    int saved = 0;
    for (const Case& cs : cases) {
        SCOPED_TRACE(std::string(cs.BFORM) + (cs.matbu ? " matbu" : " plain"));
        shell::globalSettings().ETANIM.BFORM = cs.BFORM;
        jobs.clear();
        dialogs.previewed.clear();
        auto& w = picked({cs.line});
        w.CBMATBU->setChecked(cs.matbu);
        w.CBYAZICI->setChecked(false);
        w.runCommand(shell::Command::Print);
        ++saved;
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(vouchers(), saved);
        // An ASSERT, because jobs[0] is read below and must exist.
        ASSERT_EQ(jobs.size(), cs.jobs);
        EXPECT_EQ(dialogs.previewed.size(), cs.previews);
        if (cs.jobs) {
            const auto& page = jobs[0].pages[0];
            // The screen object outlives its closing, so the number drawn by the save can still be
            // read from EMAKNO.
            EXPECT_TRUE(page.lines().join('\n').contains(w.EMAKNO->text())) << "the receipt carries the saved number";
            EXPECT_TRUE(page.lines().join('\n').contains("2024/1")) << page.lines().join('\n').toStdString();
        }
    }
}

TEST_F(ReceiptOnScreen, TheReceiptCarriesTheSavedScreen)
{
    shell::globalSettings().ETANIM.BFORM = "0";
    ready();
    auto& w = picked({5001, 5003, 5005});
    w.CBYAZICI->setChecked(false);
    w.runCommand(shell::Command::Print);
    ASSERT_EQ(jobs.size(), 1);
    const auto& p = jobs[0].pages[0];
    // textAt takes column, row and length. The number is the generator's 4500 plus one.
    EXPECT_EQ(p.textAt(51, 2, 4), QString("4501"));
    // Nine cells are read, so the two blanks after "1 / 101" are compared as well.
    EXPECT_EQ(p.textAt(9, 5, 9), QString("1 / 101  "));
    EXPECT_EQ(p.textAt(9, 6, w.LADSOY->text().size()), w.LADSOY->text());
    EXPECT_FALSE(w.LADSOY->text().isEmpty());
    // The period name is that of the last picked line.
    EXPECT_EQ(p.textAt(45, 7, 9), QString::fromUtf8("2. TAKSİT"));
    const QStringList expected = {"2024/1 BİNA VERGİSİ", "2024/1 İLAN BEDELİ", "2024/2 BİNA VERGİSİ", "Katma Değer Vergisi"};
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(p.textAt(1, 10 + i, 40).trimmed(), expected[i]) << i;
    EXPECT_EQ(p.textAt(45, 13, 14).trimmed(), QString("10,00.TL"));
    EXPECT_EQ(p.textAt(0, 14, 60).trimmed(), QString());
    // 100 + 50 + 70 for the lines and 10 for the VAT make 230.
    EXPECT_EQ(p.textAt(45, 20, 14).trimmed(), QString("230,00.TL"));
}

TEST_F(ReceiptOnScreen, APrintFailureKeepsOneVoucherAndF7PrintsItAgain)
{
    shell::globalSettings().ETANIM.BFORM = "2";
    ready();
    failPrint = true;
    auto& w = picked();
    w.CBYAZICI->setChecked(false);
    w.CBMATBU->setChecked(true);
    w.runCommand(shell::Command::Print);
    EXPECT_EQ(messages.last(), QString::fromUtf8("BİR HATA OLUŞTU:Yazıcı bulunamadı"));
    EXPECT_TRUE(w.isVisible());
    // The save has already succeeded, so the screen has moved from new (0) to change (1). That is
    // why the next F7 works on the same voucher and does not make a second one.
    EXPECT_EQ(w.mode(), 1);
    EXPECT_EQ(vouchers(), 1);
    EXPECT_EQ(auditRows(), 1);
    const qint64 voucher = w.slipNo();
    const QString number = w.EMAKNO->text();
    // Kept for comparison: printing again must not draw another number from the generator.
    const qint64 drawn = receiptGenerator();
    EXPECT_EQ(voucher, 701);

    failPrint = false;
    w.runCommand(shell::Command::Print);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(vouchers(), 1);
    EXPECT_EQ(receiptGenerator(), drawn) << "no second receipt number";
    EXPECT_EQ(w.slipNo(), voucher);
    EXPECT_EQ(w.EMAKNO->text(), number);
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_TRUE(jobs[0].pages[0].lines().join('\n').contains(number));
    // The ledger line points to the voucher of the first save, 701, also after the second F7.
    EXPECT_EQ(mark(5001, "THSFISNO"), QString::number(voucher));
}

} // namespace

namespace {

TEST_F(ReceiptOnScreen, AfterAPrintFailureF5ChangesTheSavedVoucher)
{
    shell::globalSettings().ETANIM.BFORM = "2";
    ready();
    failPrint = true;
    auto& w = picked();
    w.CBYAZICI->setChecked(false);
    w.runCommand(shell::Command::Print);
    ASSERT_TRUE(w.isVisible());
    const qint64 drawn = receiptGenerator();
    // A changed description shows that F5 updates row 701: the count stays 1, the generator stands
    // still and the new text is in the table. F5 prints nothing, so jobs stays empty although
    // printing would still fail.
    w.EACIK->setText("DÜZELTİLDİ");
    w.runCommand(shell::Command::Save);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(vouchers(), 1);
    EXPECT_EQ(receiptGenerator(), drawn);
    EXPECT_EQ(c().scalar("SELECT ACIK FROM TAHSIL WHERE THSFISNO=701").toString(), QString::fromUtf8("DÜZELTİLDİ"));
    EXPECT_TRUE(jobs.isEmpty());
}

} // namespace

namespace {

TEST_F(ReceiptOnScreen, WithoutAPrePrintedLayoutThePlainReceiptComesOutAndTheCashierIsTold)
{
    ready();
    shell::globalSettings().ETANIM.BFORM = "";
    // "E" is the stored form of a ticked box, "H" of an unticked one.
    store->setValue(kStationeryChoiceKey, "E");
    auto& w = picked({5001});
    // No layout is defined: the tick starts off, whatever the desk chose before.
    EXPECT_FALSE(w.CBMATBU->isChecked());
    // Ticked by hand all the same: the printer dialog, the plain receipt, one message.
    w.CBMATBU->setChecked(true);
    w.CBYAZICI->setChecked(true);
    dialogs.setUpCalls = 0;
    messages.clear();
    w.runCommand(shell::Command::Print);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(vouchers(), 1);
    EXPECT_EQ(dialogs.setUpCalls, 1);
    ASSERT_EQ(dialogs.previewed.size(), 1);
    EXPECT_TRUE(jobs.isEmpty());
    // The whole list is compared, so a second message would fail the test too.
    EXPECT_EQ(messages.texts(), QStringList{"Matbu form tanımlı değil; düz makbuz yazdırıldı."});
    // The receipt shows the date the Turkish way.
    EXPECT_EQ(dialogs.previewed[0].named(0, "QRTAR").value(0).text, "10.04.2024");
}

TEST_F(ReceiptOnScreen, TheStationeryTickKeepsTheDesksLastChoice)
{
    ready();
    shell::globalSettings().ETANIM.BFORM = "2";
    // With no stored choice the box falls back to ticked, given that BFORM names a form.
    store->remove(kStationeryChoiceKey);
    auto& w = open();
    EXPECT_TRUE(w.CBMATBU->isChecked()) << "ticked the first time";
    w.CBMATBU->setChecked(false);
    w.runCommand(shell::Command::Cancel);
    // The choice is stored even when the screen is left with Cancel, so it does not depend on a
    // saved voucher.
    EXPECT_EQ(store->value(kStationeryChoiceKey).toString(), "H");
    auto& again = open();
    EXPECT_FALSE(again.CBMATBU->isChecked());
    again.CBMATBU->setChecked(true);
    again.runCommand(shell::Command::Cancel);
    EXPECT_TRUE(open().CBMATBU->isChecked());
    screen().runCommand(shell::Command::Cancel);
}

} // namespace
