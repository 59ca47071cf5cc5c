// The detailed dispatch list and summary windows and their reports.

#include "detailed_fixture.h"

#include "collections/collection_api.h"
#include "collections/collection_codes.h"
#include "collections/detailed_list_screens.h"
#include "collections/tfrmthsicm2.h"
#include "collections/tfrmthsicm3.h"
#include "collections/tfrmthslist3.h"
#include "declaration_screens/pdf_text.h"
#include "platform/report/scripted_print_dialogs.h"
#include "shell/screen_registry.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardItemModel>
#include <QTableView>

using namespace collections;

namespace {

// Drives the list window, the summary window opened from it and the reports of both, with the
// clock fixed on a day for which the fixture has vouchers. Tests set the public boxes, press
// buttons or run commands, then read the grid, the labels and the previewed pages. A window opened
// from another goes through the dialog runner, which logs its name, shows it, calls whileOpen and
// hides it again, so a test acts on the inner window from that callback. Settings, runner,
// transfer door and screen registry are shared by the whole process; SetUp arranges them and
// TearDown must undo them.
const QDate kToday(2024, 4, 10);

// Carries the object name of the transfer window, so that opening it would appear in the log of
// opened windows under that name.
class TransferStandIn : public shell::ZForm {
public:
    TransferStandIn() { setObjectName("TFRMTHSMUHAKT"); }
    std::optional<CollectionTransferRequest> request;   // what the summary handed over
};

class DetailedScreens : public detailed_fixture::DetailedData {
protected:
    void SetUp() override
    {
        // The vouchers have to be in the database before a window opens, because opening one can
        // already query.
        DetailedData::SetUp();
        auto& gs = shell::globalSettings();
        // The settings object outlives the test, so the registry values are kept for TearDown to
        // put back.
        saved = gs.registry;
        gs.registry.YIL = dispatch_fixture::kWorkYear;
        // "A" makes the list query on opening and on each box change; one test sets "H" to have it
        // query by button.
        gs.registry.RSOR = "A";
        gs.ETANIM.VEZNE = "E";
        gs.ETANIM.ONIZ = "E";
        gs.ETANIM.KURUM = "ÖRNEK BELEDİYESİ";
        gs.ETANIM.THS = "VEZNEDAR";
        // A printing flag left set makes a window keep its old contents when shown, so both start
        // cleared.
        gs.PrintingInProgress = false;
        gs.NestedPrintingInProgress = false;
        QSettings store;
        // Registers all the screens first; the two registrations below then replace those that
        // depend on today's date.
        registerDetailedListScreens(gs, dm, store);
        auto& r = shell::ScreenRegistry::instance();
        // The program's registration, with the screens' clock fixed.
        r.registerScreen("TFRMTHSLIST3", [this] { return new TFRMTHSLIST3(dm, dispatchListSettingsSource(shell::globalSettings()), [] { return kToday; }); });
        r.registerScreen("TFRMTHSICM3", [this] { return new TFRMTHSICM3(dm, shell::globalSettings(), [] { return kToday; }); });
        // Stands for running a modal window and returns at once when whileOpen is done. The
        // function captures this test object, so it must be removed before the object goes.
        setCollectionDialogRunner([this](shell::ZForm& w) {
            opened << w.objectName();
            w.show();
            if (whileOpen) whileOpen(w);
            w.hide();
        });
    }
    void TearDown() override
    {
        // The door, the runner and the screen factories all capture this test object. They are
        // emptied here while it still exists.
        collectionTransferDoor().install({});
        transfer.reset();
        setCollectionDialogRunner({});
        auto& r = shell::ScreenRegistry::instance();
        // Window instances go before their names are unregistered.
        r.destroyAll();
        for (const char* name : {"TFRMTHSLIST3", "TFRMTHSICM3", "TFRMTHSDOK", "TFRMMAHLIST", "TFRMTHSDET1", "TFRMTHSMUHAKT"})
            r.unregisterScreen(name);
        auto& gs = shell::globalSettings();
        // These settings return to their defaults, whereas the registry values return to the saved
        // copy.
        gs.ETANIM = {};
        gs.registry = saved;
        gs.PrintingInProgress = false;
        gs.NestedPrintingInProgress = false;
    }
    // The transfer to accounting (a later library's window) in place behind its door, shown
    // through the dialog runner as the real one is.
    void standInTransfer()
    {
        collectionTransferDoor().install([this](QWidget*, const CollectionTransferRequest& r) -> std::optional<bool> {
            // Created on the first hand-over, so a null transfer tells a test that the door was
            // not used.
            if (!transfer) transfer = std::make_unique<TransferStandIn>();
            // Stored before the window runs, so whileOpen can already look at it.
            transfer->request = r;
            runCollectionDialog(*transfer);
            return true;
        });
    }
    std::unique_ptr<TransferStandIn> transfer;

    // The cast is dereferenced unchecked: the name must be registered with exactly this class,
    // which SetUp sees to.
    TFRMTHSLIST3& list() { return *dynamic_cast<TFRMTHSLIST3*>(shell::ScreenRegistry::instance().screen("TFRMTHSLIST3")); }
    TFRMTHSICM3& summary() { return *dynamic_cast<TFRMTHSICM3*>(shell::ScreenRegistry::instance().screen("TFRMTHSICM3")); }
    TFRMTHSLIST3& openList()
    {
        TFRMTHSLIST3& l = list();
        // An earlier print leaves this flag set, and the list would then keep its old rows instead
        // of querying.
        shell::globalSettings().PrintingInProgress = false;
        l.show();
        return l;
    }
    // One entry per line, so a voucher with two lines appears twice. The numbers all have four
    // digits, so text order equals numeric order.
    static QStringList listed(TFRMTHSLIST3& l)
    {
        QStringList n;
        for (const auto& r : l.rows()) n << QString::number(r.THSFISNO);
        n.sort();
        return n;
    }
    static void setMode(TFRMTHSLIST3& l, int mode, const QString& start, const QString& end)
    {
        // Button 0 is one day, 1 a date range and 2 a receipt range. Setting the texts does not
        // query by itself; the tests follow with Return, a box change or a command.
        l.RG2->button(mode)->click();
        l.MaskEdit1->setText(start);
        l.MaskEdit2->setText(end);
    }

    shell::ScriptedMessages messages;
    QStringList opened;
    // Called while a window run by the dialog runner is visible; may be empty. It is called for
    // every such window, so a callback that can meet two kinds must check the object name.
    std::function<void(shell::ZForm&)> whileOpen;
    shell::RegistryValues saved;
};

TEST_F(DetailedScreens, EveryScreenRegistersByName)
{
    for (const char* name : {"TFRMTHSLIST3", "TFRMTHSICM3", "TFRMTHSDOK", "TFRMMAHLIST", "TFRMTHSDET1"}) {
        ASSERT_TRUE(shell::ScreenRegistry::instance().has(name)) << name;
        // Asking for the screen also builds it, so this covers the factories as well as the names.
        EXPECT_EQ(shell::ScreenRegistry::instance().screen(name)->objectName(), name);
    }
}

TEST_F(DetailedScreens, OpeningListsTodaysCashWithItsTotal)
{
    TFRMTHSLIST3& l = openList();
    EXPECT_EQ(l.windowTitle(), "AYRINTILI İRSALİYESİ");
    EXPECT_EQ(l.ComboBox1->currentText(), "Nakit");
    EXPECT_EQ(l.MaskEdit1->text(), "10.04.2024");
    // Voucher 1001 has two lines, 100 and 50, which make the 150,00. Voucher 1002 of the same day
    // is not cash and appears once "TÜMÜ" is chosen, which adds 200.
    EXPECT_EQ(listed(l), (QStringList{"1001", "1001"}));
    EXPECT_EQ(l.STTOPTHS->text(), "150,00");
    EXPECT_FALSE(l.SBISLEM->isVisible());
    EXPECT_TRUE(l.ComboBox2->isVisible());
    EXPECT_EQ(l.ComboBox4->count(), 3);   // "TÜMÜ" and the two accounts of revenue type "2"
    EXPECT_TRUE(messages.texts().isEmpty());

    // Every box change queries again; the account box keeps its code on "TÜMÜ".
    l.ComboBox1->setCurrentIndex(0);
    EXPECT_EQ(listed(l), (QStringList{"1001", "1001", "1002"}));
    EXPECT_EQ(l.STTOPTHS->text(), "350,00");
    l.ComboBox4->setCurrentIndex(l.ComboBox4->findText("İLAN BEDELİ"));
    EXPECT_EQ(l.ListAccountCode, "05");
    EXPECT_EQ(listed(l), (QStringList{"1001"}));
    l.ComboBox4->setCurrentIndex(0);
    // The code stays in the field but no longer filters: all three lines are back.
    EXPECT_EQ(l.ListAccountCode, "05");
    EXPECT_EQ(listed(l).size(), 3);
    l.ComboBox2->setCurrentIndex(l.ComboBox2->findText("ŞUBE"));
    EXPECT_EQ(l.ListDeskNo, 4);
    EXPECT_EQ(listed(l), (QStringList{"1002"}));
    l.ComboBox2->setCurrentIndex(0);
    // -1 stands for no desk chosen.
    EXPECT_EQ(l.ListDeskNo, -1);
    l.ComboBox3->setCurrentIndex(l.ComboBox3->findText("AYŞE DEMİR"));
    EXPECT_EQ(l.ListUserNo, 7);
    EXPECT_EQ(listed(l), (QStringList{"1001", "1001"}));
    // Later days are included now, with user 7 still chosen, so 1002, 1003 and 1020 of user 8 stay
    // out.
    l.CheckBox1->setChecked(true);
    // 1001 x2, 1004, 1008, 1009, 1010, 3001 x2, 3002, 3003
    EXPECT_EQ(listed(l), (QStringList{"1001", "1001", "1004", "1008", "1009", "1010", "3001", "3001", "3002", "3003"}));
    Money sum;
    for (const auto& r : l.rows()) sum += r.TUTAR;
    // The label is compared with the sum of the rows the window holds, so both must come from the
    // same selection.
    EXPECT_EQ(l.STTOPTHS->text(), sum.toDisplay());
}

TEST_F(DetailedScreens, BadStartGivesMessageAndEmptyList)
{
    TFRMTHSLIST3& l = openList();
    ASSERT_FALSE(l.rows().isEmpty());
    setMode(l, 2, "", "5");
    // Return in the box starts the query, and the empty first receipt number is refused.
    emit l.MaskEdit2->returnPressed();
    EXPECT_EQ(messages.last(), kBadNumberMessage);
    // Rows from the earlier good query must not remain beside a bad selection; the grid and the
    // total are emptied too.
    EXPECT_TRUE(l.rows().isEmpty());
    EXPECT_EQ(l.DBGrid1->model()->rowCount(), 0);
    EXPECT_EQ(l.STTOPTHS->text(), "0");

    messages.clear();
    setMode(l, 2, "502", "504");
    // The box change itself queries with the new range. 1007 is from 2023 and is found by its
    // receipt number.
    l.ComboBox1->setCurrentIndex(0);
    EXPECT_EQ(listed(l), (QStringList{"1002", "1003", "1004", "1007"}));
    setMode(l, 1, "31.02.2024", "");
    emit l.MaskEdit2->returnPressed();
    // The whole message list is compared, so changing the mode while the boxes still hold receipt
    // numbers must not bring up a message of its own.
    EXPECT_EQ(messages.texts(), QStringList{kBadDateMessage});
    EXPECT_TRUE(l.rows().isEmpty());
}

TEST_F(DetailedScreens, WithoutAutomaticQueriesOnlyTheButtonQueries)
{
    shell::globalSettings().registry.RSOR = "H";
    TFRMTHSLIST3& l = openList();
    // Opening does not query in this setting and the button becomes visible.
    EXPECT_TRUE(l.rows().isEmpty());
    EXPECT_TRUE(l.SBISLEM->isVisible());
    l.SBISLEM->click();
    EXPECT_EQ(listed(l), (QStringList{"1001", "1001"}));
    EXPECT_EQ(l.STTOPTHS->text(), "0");   // the total only on request
    // Asks for the total explicitly; until then the label stays at "0" although the rows are
    // listed.
    l.ALTTOPLAM();
    EXPECT_EQ(l.STTOPTHS->text(), "150,00");
}

TEST_F(DetailedScreens, BankVoucherShowsItsDocumentNumberInTheGrid)
{
    TFRMTHSLIST3& l = openList();
    l.ComboBox1->setCurrentIndex(l.ComboBox1->findText("Banka"));
    l.MaskEdit1->setText("02.05.2024");
    emit l.MaskEdit1->returnPressed();
    ASSERT_EQ(l.DBGrid1->model()->rowCount(), 1);
    const QAbstractItemModel* m = l.DBGrid1->model();
    // Column 4 holds the receipt number or, for this bank voucher without a receipt, its document
    // number.
    EXPECT_EQ(m->index(0, 4).data().toString(), "7788");
    EXPECT_EQ(m->index(0, 5).data().toString(), "Banka");
    EXPECT_EQ(m->index(0, 7).data().toString(), "İLAN BEDELİ");
    EXPECT_EQ(m->index(0, 8).data().toString(), "120,00");
    EXPECT_EQ(l.STTOPTHS->text(), "120,00");
}

TEST_F(DetailedScreens, ListReportPerMode)
{
    struct Case {
        const char* name;
        int mode;
        QString start;
        QString end;
        QStringList header;   // QRACK1 QRDEG1 QRACK2 QRDEG2
        int rows;
        QString total;
    };
    // The totals follow from the listed lines: 100+50+200 = 350,00 for the day, 80+40 = 120,00 for
    // the dates and 200+80+40+70 = 390,00 for the receipts.
    const QList<Case> cases = {
        {"day", 0, "10.04.2024", "", {"İrsaliye Tarihi", "10.04.2024", "", ""}, 3, "350,00"},
        {"dates", 1, "11.04.2024", "12.04.2024", {"Başlangıç Tarihi", "11.04.2024", "Bitiş Tarihi", "12.04.2024"}, 2, "120,00"},
        {"receipts", 2, "502", "504", {"İlk Makbuz No", "502", "Son Makbuz No", "504"}, 4, "390,00"},
    };
    const QStringList items = {"QRACK1", "QRDEG1", "QRACK2", "QRDEG2"};
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        // New for each case, so the count of previewed reports starts at zero.
        report::ScriptedPrintDialogs dialogs;
        TFRMTHSLIST3& l = openList();
        l.ComboBox1->setCurrentIndex(0);
        setMode(l, cs.mode, cs.start, cs.end);
        ASSERT_TRUE(l.runCommand(shell::Command::Print));   // F7
        ASSERT_EQ(dialogs.previewed.size(), 1);
        const report::PageModel& page = dialogs.previewed[0];
        for (int i = 0; i < items.size(); ++i)
            EXPECT_EQ(page.named(0, items[i]).value(0).text, cs.header[i]) << items[i].toStdString();
        // One amount item is printed for each listed line.
        EXPECT_EQ(page.named(0, "TUTAR").size(), cs.rows);
        EXPECT_EQ(page.named(0, "QRTOPLAM").value(0).text, cs.total);
        const QString text = pdf_text::of(page);
        for (const char* piece : {"DETAYLI TAHSİLAT İRSALİYESİ", "ÖRNEK BELEDİYESİ", "Sayfa No:", "Vezne No: TÜMÜ",
                                  "Tahsil Türü: TÜMÜ", "Tahsil Tarihi", "Makbuz No", "Vez. No", "Mükellef Sicil No",
                                  "Adı ve Soyadı", "Zuven Türü", "Tahsilat Tutarı", "TOPLAM", "TAHSİLDAR", "VEZNEDAR"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(piece))) << piece << "\n" << text.toStdString();
        for (const QString& piece : cs.header) EXPECT_TRUE(text.contains(piece)) << piece.toStdString();
        EXPECT_TRUE(text.contains(cs.total));
        // The flag is still set after printing; it is what tells the list, when shown again, that
        // it is returning from a preview.
        EXPECT_TRUE(shell::globalSettings().PrintingInProgress);
        // Back from the preview the list keeps what it shows.
        const int before = l.rows().size();
        c().exec("UPDATE THKTHS SET TUTAR=TUTAR WHERE 1=0");
        // Hiding and showing stands for the way back from the preview.
        l.hide();
        l.show();
        EXPECT_EQ(l.rows().size(), before);
        EXPECT_EQ(l.RG2->checkedId(), cs.mode);
        // The same window serves the next case, and it has to be hidden for the next show to count
        // as an opening.
        l.hide();
    }
    // A cancelled printer set-up prints nothing and leaves the flag alone.
    report::ScriptedPrintDialogs dialogs;
    // The user leaves the printer set-up without accepting.
    dialogs.acceptSetUp = false;
    TFRMTHSLIST3& l = openList();
    l.print();
    EXPECT_TRUE(dialogs.previewed.isEmpty());
    EXPECT_FALSE(shell::globalSettings().PrintingInProgress);
}

TEST_F(DetailedScreens, SummaryOpensWithF8AndSplitsTheYears)
{
    TFRMTHSLIST3& l = openList();
    QStringList grid;
    QString total;
    // Starts as true, so the false expected below also proves that the callback ran.
    bool transferEnabled = true;
    // The callback holds references to this test's local variables, so it is valid for windows
    // opened within this test body.
    whileOpen = [&](shell::ZForm&) {
        TFRMTHSICM3& s = summary();
        const QAbstractItemModel* m = s.DBGrid1->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells;
            // Each row becomes one text in column order: type, code, name, past years, working
            // year, VAT, charge, total.
            for (int col = 0; col < m->columnCount(); ++col) cells << m->index(r, col).data().toString();
            grid << cells.join('|');
        }
        total = s.STTHSTOP->text();
        transferEnabled = s.BitBtn2->isEnabled();
    };
    ASSERT_TRUE(l.runCommand(shell::Command::Summary));   // F8
    EXPECT_EQ(opened, QStringList{"TFRMTHSICM3"});
    // Sorted so that the comparison does not rest on the grid's row order.
    grid.sort();
    // The rent row is 500+300+10+5 = 815,00 and the parking row 60,00, together 875,00.
    EXPECT_EQ(grid, (QStringList{"Kira|01|KİRA GELİRİ|500,00|300,00|10,00|5,00|815,00",
                                 "Kira|02|OTOPARK|0,00|60,00|0,00|0,00|60,00"}));
    EXPECT_EQ(total, "875,00");
    // The window is hidden by now but keeps its labels, so they can be read after the command.
    EXPECT_EQ(summary().STTUR->text(), "Günlük İrsaliye");
    EXPECT_EQ(summary().STAC1->text(), "Tahsilat Tarihi");
    EXPECT_EQ(summary().STVER1->text(), "10.04.2024");
    EXPECT_EQ(summary().STTAK->text(), "0");
    EXPECT_EQ(summary().STGECTOP->text(), "500,00");
    // 300 of account "01" and 60 of account "02".
    EXPECT_EQ(summary().STYILTOP->text(), "360,00");
    // The transfer screen is not part of this program yet: the button is disabled.
    EXPECT_FALSE(transferEnabled);

    // A selection of revenue type "2" lines only.
    opened.clear();
    grid.clear();
    // The same callback runs again for this second selection, hence the cleared grid and log.
    l.MaskEdit1->setText("13.04.2024");
    l.ComboBox1->setCurrentIndex(0);
    ASSERT_FALSE(l.rows().isEmpty());
    ASSERT_TRUE(l.runCommand(shell::Command::Summary));
    EXPECT_TRUE(grid.isEmpty());
    // An empty summary shows "0,00" here, unlike the list's total label, which is reset to "0".
    EXPECT_EQ(total, "0,00");
}

TEST_F(DetailedScreens, SummaryReportAndNoRequeryAfterItsPreview)
{
    report::ScriptedPrintDialogs dialogs;
    TFRMTHSLIST3& l = openList();
    l.ComboBox1->setCurrentIndex(0);
    // -1 cannot be a row count, so the later check for 2 also fails if the callback stops early at
    // its ASSERT.
    int rowsAfterReturn = -1;
    whileOpen = [&](shell::ZForm& w) {
        TFRMTHSICM3& s = summary();
        ASSERT_TRUE(s.runCommand(shell::Command::Print));   // F7
        EXPECT_TRUE(shell::globalSettings().NestedPrintingInProgress);
        // A line paid meanwhile would show in a new query.
        c().exec("UPDATE THKTHS SET TUTAR=TUTAR+1000 WHERE TUR='3' AND THSFISNO=2002");
        // Hiding and showing with the nested flag set must leave the summary as it was.
        w.hide();
        w.show();
        rowsAfterReturn = s.DBGrid1->model()->rowCount();
        EXPECT_EQ(s.STTHSTOP->text(), "875,00");
    };
    ASSERT_TRUE(l.runCommand(shell::Command::Summary));
    EXPECT_EQ(rowsAfterReturn, 2);
    ASSERT_EQ(dialogs.previewed.size(), 1);
    const report::PageModel& page = dialogs.previewed[0];
    const QString text = pdf_text::of(page);
    for (const char* piece : {"ZERPA TAHSİLAT İCMAL LİSTESİ", "ÖRNEK BELEDİYESİ", "Tahsilat Tarihi", "10.04.2024",
                              "Vezne No: TÜMÜ", "Tahsil Türü: TÜMÜ", "Hes. Kodu", "Hesap Açıklaması",
                              "Geçmiş Yıl Tutarı", "Mevcut Yıl Tutarı", "K.D.V. Tutarı", "Gecikme Bedeli",
                              "Tahsilat Toplamı", "TOPLAM", "Taksit Toplamı", "KİRA GELİRİ", "OTOPARK", "815,00", "875,00"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(piece))) << piece << "\n" << text.toStdString();
    EXPECT_EQ(page.named(0, "QRTHSTOP").value(0).text, "875,00");
    EXPECT_EQ(page.named(0, "QRTAK").value(0).text, "0");
    EXPECT_EQ(page.named(0, "YHKOD").size(), 2);

    // Opened again from the list, the summary queries afresh.
    whileOpen = {};
    // Set on purpose: opening from the list must query even if the flag was left over from an
    // earlier preview. The result is 815+1060 = 1.875,00.
    shell::globalSettings().NestedPrintingInProgress = true;
    ASSERT_TRUE(l.runCommand(shell::Command::Summary));
    EXPECT_EQ(summary().STTHSTOP->text(), "1.875,00");
}

TEST_F(DetailedScreens, TransferHandsOverOnlyThroughTheOpenDispatchGuard)
{
    // With something installed behind the door the transfer button is enabled, unlike in the F8
    // test above.
    standInTransfer();
    TFRMTHSLIST3& l = openList();
    bool enabled = false;
    whileOpen = [&](shell::ZForm& w) {
        if (w.objectName() != "TFRMTHSICM3") return;
        enabled = summary().BitBtn2->isEnabled();
        summary().BitBtn2->click();
    };
    ASSERT_TRUE(l.runCommand(shell::Command::Summary));
    EXPECT_TRUE(enabled);
    // No dispatch is open, so the click ends in this message and the transfer window is not
    // reached.
    EXPECT_EQ(messages.texts(), QStringList{kOpenDispatchNeededMessage});
    EXPECT_EQ(opened, QStringList{"TFRMTHSICM3"});
    EXPECT_FALSE(transfer && transfer->request);
}

TEST_F(DetailedScreens, SummaryReportPerMode)
{
    struct Case {
        const char* name;
        int mode;
        QString start;
        QString end;
        QStringList header;   // QRACK1 QRDEG1 QRACK2 QRDEG2
        QString total;
    };
    // April holds the same two type "3" vouchers as the single day, hence the same 875,00.
    // Starting at receipt 602 leaves out voucher 2001 with receipt 601, and the open end "0" keeps
    // 2002 with its 60,00.
    const QList<Case> cases = {
        {"day", 0, "10.04.2024", "", {"Tahsilat Tarihi", "10.04.2024", "", ""}, "875,00"},
        {"dates", 1, "01.04.2024", "30.04.2024", {"Başlangıç Tarihi", "01.04.2024", "Bitiş Tarihi", "30.04.2024"}, "875,00"},
        {"receipts", 2, "602", "0", {"İlk Makbuz No", "602", "Son Makbuz No", "0"}, "60,00"},
    };
    const QStringList items = {"QRACK1", "QRDEG1", "QRACK2", "QRDEG2"};
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        report::ScriptedPrintDialogs dialogs;
        TFRMTHSLIST3& l = openList();
        l.ComboBox1->setCurrentIndex(0);
        setMode(l, cs.mode, cs.start, cs.end);
        // The report is started from inside the open summary, as F7 would do it.
        whileOpen = [&](shell::ZForm&) { summary().runCommand(shell::Command::Print); };
        ASSERT_TRUE(l.runCommand(shell::Command::Summary));
        ASSERT_EQ(dialogs.previewed.size(), 1);
        const report::PageModel& page = dialogs.previewed[0];
        for (int i = 0; i < items.size(); ++i)
            EXPECT_EQ(page.named(0, items[i]).value(0).text, cs.header[i]) << items[i].toStdString();
        EXPECT_EQ(page.named(0, "QRTHSTOP").value(0).text, cs.total);
        const QString text = pdf_text::of(page);
        for (const QString& piece : cs.header) EXPECT_TRUE(text.contains(piece)) << piece.toStdString();
        EXPECT_TRUE(text.contains("ZERPA TAHSİLAT İCMAL LİSTESİ"));
        EXPECT_TRUE(text.contains(cs.total));
        // Printing left the nested flag set; clearing it lets each case start like the first.
        shell::globalSettings().NestedPrintingInProgress = false;
        l.hide();
    }
}

TEST_F(DetailedScreens, ClosesOnlyThroughItsButton)
{
    TFRMTHSLIST3& l = openList();
    // Closing by the title bar must hide the window without destroying it, as it is shown again
    // two lines below.
    l.close();   // the title-bar close runs its exit
    EXPECT_FALSE(l.isVisible());
    l.show();
    l.BitBtn1->click();
    EXPECT_FALSE(l.isVisible());
}

} // namespace
