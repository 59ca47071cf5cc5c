// The debt statement window: the opening protocol of every caller through the registry, the
// panel, the filters and the order, the detail of each kind of row, a failed fill, a unit of work
// of another screen left as it was, and the print.

#include "debts/debt_api.h"
#include "debts/debt_screens.h"
#include "debts/statement_rows_model.h"
#include "debts/tfrmborcdok.h"
#include "platform/db/connection.h"
#include "platform/report/scripted_print_dialogs.h"
#include "platform/report_test_support.h"
#include "shell/calculations.h"
#include "shell/global_settings.h"
#include "shell/screen_registry.h"
#include "shell/scripted_messages.h"
#include "shell/undm.h"
#include "statement_fixture.h"
#include "support/qt_app.h"
#include "support/test_database.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using namespace debts;
using namespace statement_fixture;

// Opens the window through the screen registry, as its callers do, on a fresh database with the
// shared ledger. The global settings, the registered screens and the dialog runner belong to the
// whole program and outlive a test, so SetUp sets them and TearDown undoes them.
class StatementScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureQApplication();
        dm.adoptMainConnection(testing_support::openFreshDatabase());
        addPeopleAndReferences(c());
        addLedger(c());
        shell::refreshProgramRates();
        auto& gs = shell::globalSettings();
        // With "E" the print command leads to a preview. The PDF test sets "H", which prints to
        // the file, and the cancel test sets "X", which does neither.
        gs.ETANIM.ONIZ = "E";
        gs.ETANIM.KURUM = "ÖRNEK BELEDİYESİ";
        gs.PrintingInProgress = false;
        store = std::make_unique<QSettings>(dir.path() + "/ZERPA.ini", QSettings::IniFormat);
        registerDebtScreens(gs, dm, *store);
        // show() returns at once, so the opening call comes back to the test with the window still
        // up. A dialog with its own event loop would hold the test until it was closed.
        setDebtDialogRunner([](shell::ZForm& w) { w.show(); });
    }
    void TearDown() override
    {
        setDebtDialogRunner({});
        // The screens were registered with dm and store, so they are destroyed here, while both
        // still exist; the fixture's members go after TearDown.
        shell::ScreenRegistry::instance().destroyAll();
        auto& gs = shell::globalSettings();
        gs.ETANIM = {};
        gs.PrintingInProgress = false;
        shell::refreshProgramRates();
    }
    db::Connection& c() { return dm.main(); }

    // Hands back the registered window with its clock fixed at kNow. If the screen is absent or of
    // another type the cast gives null, and the throw fails the test before the pointer is used.
    TFRMBORCDOK& window()
    {
        auto* w = dynamic_cast<TFRMBORCDOK*>(shell::ScreenRegistry::instance().screen(kStatementScreen));
        if (!w) throw std::logic_error("no statement");
        w->now = [] { return kNow; };
        return *w;
    }
    // The statements' kinds as the tables below number them: 1 the taxpayer, 2 the registry
    // person, any other none.
    static StatementKind kindOf(int tag)
    {
        return tag == 1 ? StatementKind::Taxpayer : tag == 2 ? StatementKind::Registry : StatementKind::None;
    }
    // window() runs first so that the clock is set before the opening call fills the list.
    // Openings within one test meet the same window, with the order, year and exclusion left by
    // the one before.
    TFRMBORCDOK& open(int tag, qint64 reg, qint64 tax)
    {
        TFRMBORCDOK& w = window();
        EXPECT_TRUE(openDebtStatement(kindOf(tag), reg, tax));
        return w;
    }
    // A key as the keyboard sends it.
    static void key(QWidget* to, int k, const QString& text = {})
    {
        // sendEvent delivers the press and the release straight to the widget and returns when
        // they are handled, so the outcome can be checked on the next line.
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
        QApplication::sendEvent(to, &press);
        QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
        QApplication::sendEvent(to, &release);
    }
    static void type(QWidget* to, const QString& text)
    {
        // Made for digits and the plain letters A to Z: 'x' becomes 'X', 23 places after 'A', and
        // so Key_A + 23. The text passed along is the character as typed, which is what a line
        // edit inserts.
        for (QChar ch : text) key(to, ch.isDigit() ? Qt::Key_0 + ch.digitValue() : Qt::Key_A + (ch.toUpper().unicode() - 'A'), QString(ch));
    }
    static QStringList items(const QComboBox* box)
    {
        QStringList t;
        for (int i = 0; i < box->count(); ++i) t << box->itemText(i);
        return t;
    }
    static QStringList column(const TFRMBORCDOK& w, int col)
    {
        QStringList t;
        for (int r = 0; r < w.model()->rowCount(); ++r) t << w.model()->text(r, col);
        return t;
    }
    static QList<qint64> vouchers(const QList<StatementRow>& rows)
    {
        QList<qint64> v;
        for (const StatementRow& r : rows) v << r.THKFISNO;
        return v;
    }

    shell::TDM dm;
    shell::ScriptedMessages messages;
    QTemporaryDir dir;
    // Declared after dir and so destroyed before it: QSettings writes pending changes when it
    // goes, and the directory must still be there.
    std::unique_ptr<QSettings> store;
};

// Opening without a kind fills the panel and stops there. fillCount() at 0 is the telling check,
// since an empty list could also come from a fill that found nothing. The box of other numbers
// lacks even its "TÜMÜ" entry.
TEST_F(StatementScreen, TagZeroShowsThePanelAndNothingElse)
{
    TFRMBORCDOK& w = open(0, 101, 1);
    ASSERT_TRUE(w.isVisible());
    EXPECT_EQ(w.windowTitle(), "BORÇ DÖKÜMÜ");
    EXPECT_EQ(w.STBILGI->text(), "AHMET YILMAZ");
    EXPECT_EQ(w.STABN->text(), "1");
    EXPECT_EQ(w.STSIC->text(), "101");
    EXPECT_EQ(w.model()->rowCount(), 0);
    EXPECT_EQ(w.fillCount(), 0);
    EXPECT_EQ(w.STTHK->text(), "0,00");
    EXPECT_EQ(w.STGECTOP->text(), "0,00");
    EXPECT_EQ(w.STGTOP->text(), "0,00");
    EXPECT_EQ(w.Label3->text(), "Mükellef No");
    EXPECT_EQ(w.model()->headerData(StatementRowsModel::Number, Qt::Horizontal).toString(), "Mük. No");
    EXPECT_EQ(w.ComboBox3->count(), 0);
    EXPECT_TRUE(w.openToEveryone());
    EXPECT_TRUE(messages.texts().isEmpty());
}

// Goes through the openings in turn on one window. The row counts follow from the ledger: 10 for
// taxpayer 1 under registry number 101, 13 for the whole person, 3 for taxpayer 3 (voucher 1008
// and the two plan rows of 1004) and 0 for the stale number 9.
TEST_F(StatementScreen, EveryCallersRequestThroughTheRegistry)
{
    struct Call {
        const char* caller;
        int tag;
        qint64 reg;
        qint64 tax;
        const char* caption;
        const char* numberTitle;
        QStringList others;
        int selected;
        int rows;
    };
    const QList<Call> calls = {
        {"declaration list: the taxpayer", 1, 101, 1, "MÜKELLEF BORÇ DÖKÜMÜ", "Sicil No", {"TÜMÜ", "101", "105"}, 1, 10},
        {"accrual list: the person", 2, 101, 1, "SİCİL BORÇ DÖKÜMÜ", "Abone No", {"TÜMÜ", "1", "3"}, 1, 10},
        {"instalment list: the person without a taxpayer", 2, 101, 0, "SİCİL BORÇ DÖKÜMÜ", "Abone No",
         {"TÜMÜ", "1", "3"}, 0, 13},
        {"restructuring list: a stale taxpayer number", 2, 101, 9, "SİCİL BORÇ DÖKÜMÜ", "Abone No",
         {"TÜMÜ", "9", "1", "3"}, 1, 0},
        {"restructuring screen: the second taxpayer number", 1, 101, 3, "MÜKELLEF BORÇ DÖKÜMÜ", "Sicil No",
         {"TÜMÜ", "101"}, 1, 3},
    };
    for (const Call& k : calls) {
        SCOPED_TRACE(k.caller);
        TFRMBORCDOK& w = open(k.tag, k.reg, k.tax);
        ASSERT_TRUE(w.isVisible());
        EXPECT_EQ(w.windowTitle(), k.caption);
        EXPECT_EQ(w.Label3->text(), k.numberTitle);
        EXPECT_EQ(w.model()->headerData(StatementRowsModel::Number, Qt::Horizontal).toString(), k.numberTitle);
        EXPECT_EQ(items(w.ComboBox3), k.others);
        EXPECT_EQ(w.ComboBox3->currentIndex(), k.selected);
        if (k.selected == 0) {
            EXPECT_EQ(w.ComboBox3->currentText(), "TÜMÜ");
        }
        EXPECT_EQ(w.model()->rowCount(), k.rows);
        EXPECT_EQ(w.ComboBox1->currentText(), "Zerpa");
        EXPECT_FALSE(w.ComboBox1->isEnabled());
        EXPECT_EQ(w.ComboBox2->currentIndex(), 0);
        ASSERT_TRUE(w.runCommand(shell::Command::Exit));
        EXPECT_FALSE(w.isVisible());
        // Nothing comes back: the request stays as the caller made it.
        EXPECT_EQ(w.opening().kind, kindOf(k.tag));
        EXPECT_EQ(w.opening().TEKSICNO, k.reg);
        EXPECT_EQ(w.opening().MUKNO, k.tax);
    }
    // The typed entry points are the same requests.
    openTaxpayerStatement(1, 101);
    // The call above takes the taxpayer number first and the registry number second, the reverse
    // of openDebtStatement. Both are plain whole numbers, so swapping them would compile and ask
    // for somebody else.
    EXPECT_EQ(window().opening().kind, StatementKind::Taxpayer);
    EXPECT_EQ(window().model()->rowCount(), 10);
    window().runCommand(shell::Command::Exit);
    openRegistryStatement(101);
    EXPECT_EQ(window().opening().kind, StatementKind::Registry);
    EXPECT_EQ(window().model()->rowCount(), 13);
    window().runCommand(shell::Command::Exit);
    EXPECT_TRUE(messages.texts().isEmpty());
}

// Both ways out empty the rows as well as hiding the window, so a closed window holds no
// statement.
TEST_F(StatementScreen, OnlyItsOwnButtonClosesIt)
{
    TFRMBORCDOK& w = open(1, 101, 1);
    // The title-bar close leaves through the exit, as Esc does.
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(w.rows().isEmpty());
    open(1, 101, 1);
    key(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(w.rows().isEmpty());
    EXPECT_EQ(w.model()->rowCount(), 0);
}

// Tells two kinds of change apart by fillCount(): the filters build the rows again, the order only
// rearranges them. The steps build on one another, so an expected count depends on the filters set
// before it.
TEST_F(StatementScreen, FiltersRebuildAndTheOrderOnlyRelists)
{
    TFRMBORCDOK& w = open(1, 101, 1);
    ASSERT_EQ(w.fillCount(), 1);
    ASSERT_EQ(w.model()->rowCount(), 10);

    w.ComboBox3->setCurrentIndex(0);   // "TÜMÜ": the second registry number's row too
    EXPECT_EQ(w.fillCount(), 2);
    EXPECT_EQ(w.model()->rowCount(), 11);
    EXPECT_EQ(w.rows().first().MUKNO, 105);

    w.ComboBox2->setCurrentIndex(2);   // "Tahakkuklar": the paid line too
    EXPECT_EQ(w.fillCount(), 3);
    EXPECT_EQ(w.model()->rowCount(), 12);

    w.CheckBox1->click();              // no plans
    EXPECT_EQ(w.fillCount(), 4);
    // Twelve rows less three plan rows, one of voucher 1005 and two of voucher 1003.
    EXPECT_EQ(w.model()->rowCount(), 9);

    // "Yıl" takes digits only; Enter fills, and Enter on an empty box lists every year.
    type(w.EDYIL, "2a0b2x3");
    EXPECT_EQ(w.EDYIL->text(), "2023");
    // Typing drops the letters but does not fill; the count moves with Enter.
    EXPECT_EQ(w.fillCount(), 4);
    key(w.EDYIL, Qt::Key_Return);
    EXPECT_EQ(w.fillCount(), 5);
    for (const StatementRow& r : w.rows()) EXPECT_EQ(r.YIL, "2023");
    // Voucher 1001 has one row for each of its two periods of 2023. The row of 1006 is from 2022,
    // and the plan rows are already switched off.
    EXPECT_EQ(w.model()->rowCount(), 2);
    w.EDYIL->clear();
    key(w.EDYIL, Qt::Key_Return);
    EXPECT_EQ(w.fillCount(), 6);
    EXPECT_EQ(w.model()->rowCount(), 9);

    // "Sıralama" lists the same rows in another order without building them again.
    const StatementTotals before = w.totals();
    const QList<StatementRow> built = w.rows();
    w.ComboBox4->setCurrentIndex(int(StatementOrder::Due));
    EXPECT_EQ(w.fillCount(), 6);
    EXPECT_EQ(vouchers(w.rows()), vouchers(built));
    EXPECT_EQ(w.totals().grand, before.grand);
    QStringList due = column(w, StatementRowsModel::Due);
    QList<QDate> dates;
    // Compared as dates, because the text starts with the day: "30.11.2023" would sort before
    // "31.05.2023".
    for (const QString& d : due) dates << QDate::fromString(d, "dd.MM.yyyy");
    EXPECT_TRUE(std::is_sorted(dates.begin(), dates.end()));
    // rows() stays as built while listed() follows the order. By due date the 2024/1 row of
    // voucher 1001, due 31.05.2024, moves from fourth place to the end, behind the lines of
    // voucher 1002.
    EXPECT_NE(vouchers(w.listed()), vouchers(w.rows()));
    EXPECT_EQ(w.STGTOP->text(), before.grand.toDisplay());

    // Reopening keeps the order, the year and the exclusion, and starts the status and the other
    // number anew.
    w.EDYIL->setText("2024");
    w.runCommand(shell::Command::Exit);
    open(1, 101, 1);
    EXPECT_EQ(w.ComboBox4->currentIndex(), int(StatementOrder::Due));
    EXPECT_EQ(w.EDYIL->text(), "2024");
    EXPECT_TRUE(w.CheckBox1->isChecked());
    EXPECT_EQ(w.ComboBox2->currentIndex(), 0);
    EXPECT_EQ(w.ComboBox3->currentIndex(), 1);
    for (const StatementRow& r : w.rows()) {
        EXPECT_EQ(r.YIL, "2024");
        EXPECT_NE(r.kind, StatementRow::Kind::Plan);
    }
    // One row of voucher 1001 for 2024/1 and the four open lines of voucher 1002. The year set
    // before leaving took effect on opening, without Enter.
    EXPECT_EQ(w.model()->rowCount(), 5);
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(StatementScreen, TheListAndItsTotals)
{
    TFRMBORCDOK& w = open(1, 101, 1);
    const StatementTotals t = statementTotals(w.rows());
    EXPECT_EQ(w.STTHK->text(), t.accrued.toDisplay());
    EXPECT_EQ(w.STGECTOP->text(), t.charge.toDisplay());
    EXPECT_EQ(w.STGTOP->text(), t.grand.toDisplay());
    // Voucher 1001 gives 1,200 + 1,000 + 500, voucher 1002 gives 1,000 + 3 x 100, voucher 1005
    // gives 250 and voucher 1003 gives 2 x 500. The 250 counts here although it is not part of the
    // debt in the grand total.
    EXPECT_EQ(t.accrued, *Money::parse("5250"));
    // The first rows as the grid shows them.
    EXPECT_EQ(w.model()->text(0, StatementRowsModel::Prg), "Zerpa");
    EXPECT_EQ(w.model()->text(0, StatementRowsModel::Number), "101");
    EXPECT_EQ(w.model()->text(0, StatementRowsModel::Date), "10.01.2023");
    EXPECT_EQ(w.model()->text(0, StatementRowsModel::Period), "2023/1");
    EXPECT_EQ(w.model()->text(0, StatementRowsModel::Amount), "1.200,00");
    // By voucher date: the voucher paid whole, the plan line of 01.06.2023, the lines of 05.01.2024,
    // the instalments of 01.02.2024.
    EXPECT_EQ(vouchers(w.listed()), (QList<qint64>{1001, 1001, 1001, 1005, 1002, 1002, 1002, 1002, 1003, 1003}));
    // Row 4 is the 1,000.00 due 15.01.2024: one month at 2.5 and one at 4.5 per cent make 70.00.
    // Row 7 is due tomorrow, so it has neither charge nor mark.
    EXPECT_EQ(w.model()->text(4, StatementRowsModel::Charge), "70,00");
    EXPECT_EQ(w.model()->text(4, StatementRowsModel::Total), "1.070,00");
    EXPECT_EQ(w.model()->text(4, StatementRowsModel::State), "V.G.");
    EXPECT_EQ(w.model()->text(7, StatementRowsModel::State), "");
    EXPECT_EQ(w.model()->text(7, StatementRowsModel::Charge), "0,00");
    EXPECT_EQ(w.model()->text(9, StatementRowsModel::Instalment), "2");
    EXPECT_EQ(w.model()->text(9, StatementRowsModel::Period), "0/0");
}

TEST_F(StatementScreen, TheDetailOfEachKindOfRow)
{
    TFRMBORCDOK& w = open(1, 101, 1);
    w.ComboBox3->setCurrentIndex(0);
    // Taken after the change of filter, which builds the list again; voucher 1006 is in it only
    // under "TÜMÜ".
    const QList<StatementRow>& shown = w.listed();
    const auto rowOf = [&](auto match) {
        for (int i = 0; i < shown.size(); ++i)
            if (match(shown[i])) return i;
        return -1;
    };
    const auto harnos = [&] {
        QList<qint64> h;
        for (const StatementDetailLine& l : w.detailLines()) h << l.HARNO;
        return h;
    };

    // A line row shows its own fields.
    w.selectRow(rowOf([](const StatementRow& r) { return r.HARNO == 8; }));
    EXPECT_FALSE(w.GB2->isHidden());
    EXPECT_TRUE(w.GB1->isHidden());
    EXPECT_EQ(w.LYHKOD->text(), "02");
    EXPECT_EQ(w.LACIK->text(), "ARSA VERGİSİ");
    EXPECT_EQ(w.LYILDON->text(), "2024 / 1");
    EXPECT_EQ(w.LVTAR->text(), "19.03.2024");
    EXPECT_EQ(w.LTUTAR->text(), "100,00");
    EXPECT_EQ(w.LADAPAR->text(), "45 / 3");
    EXPECT_EQ(w.SICBIL->text(), "AHMET YILMAZ");

    // A voucher row shows every line of the voucher.
    w.selectRow(rowOf([](const StatementRow& r) { return r.THKFISNO == 1001; }));
    EXPECT_FALSE(w.GB1->isHidden());
    EXPECT_TRUE(w.GB2->isHidden());
    EXPECT_EQ(harnos(), (QList<qint64>{1, 2, 3, 5, 4}));
    EXPECT_EQ(w.DBGrid3->item(0, 2)->text(), "BİNA VERGİSİ");
    EXPECT_EQ(w.DBGrid3->item(1, 4)->text(), "20,00");

    // A plan row only its instalment.
    w.selectRow(rowOf([](const StatementRow& r) { return r.THKFISNO == 1003 && r.TAKNO == 2; }));
    EXPECT_EQ(harnos(), (QList<qint64>{13}));

    // A row under the second registry number: its own lines and that number's name.
    w.selectRow(rowOf([](const StatementRow& r) { return r.THKFISNO == 1006; }));
    EXPECT_EQ(harnos(), (QList<qint64>{18}));
    // The name follows the number of the selected row, 105, and not the number the window was
    // opened with.
    EXPECT_EQ(w.SICBIL->text(), "AHMET YILMAZ ESKİ");
    w.runCommand(shell::Command::Exit);

    // The registry statement shows no name under the grid.
    open(2, 101, 0);
    EXPECT_EQ(w.SICBIL->text(), "");
    EXPECT_FALSE(w.detailLines().isEmpty());
}

// The hook is set before the opening, so the first fill already breaks, and it stays on the window
// for the second opening. The voucher rows made before the break are listed and added up: 1,200 +
// 1,000 + 500 is 2,700.
TEST_F(StatementScreen, AFailedFillShowsItsMessageAndListsWhatItMade)
{
    TFRMBORCDOK& w = window();
    w.beforePass = [](int pass) {
        if (pass == 2) throw std::runtime_error("okuma hatası");
    };
    openDebtStatement(StatementKind::Taxpayer, 101, 1);
    EXPECT_EQ(messages.texts(), QStringList{"DİKKAT! Bilinmeyen Hata Oluştuokuma hatası"});
    ASSERT_EQ(w.model()->rowCount(), 3);
    for (const StatementRow& r : w.listed()) EXPECT_EQ(r.THKFISNO, 1001);
    EXPECT_EQ(w.STTHK->text(), "2.700,00");
    w.runCommand(shell::Command::Exit);

    messages.clear();
    openDebtStatement(StatementKind::Registry, 101, 1);
    EXPECT_EQ(messages.texts(), QStringList{"DİKKAT! Bilinmeyen Hata Oluştu"});
    EXPECT_EQ(w.model()->rowCount(), 3);
}

// Holds a unit of work open with an uncommitted row, as another screen might, and takes the window
// through failing fills, a preview and the exit. If one of these ended the transaction,
// inTransaction() or the profession count would show it.
TEST_F(StatementScreen, AnotherScreensUnitOfWorkSurvives)
{
    report::ScriptedPrintDialogs prints;
    const auto professions = [this] { return c().scalar("SELECT COUNT(*) FROM MESLEK WHERE MESKOD=7").toInt(); };
    {
        db::Transaction pending(c());
        c().exec("INSERT INTO MESLEK (MESKOD, MESLEK) VALUES (7, 'ÇİFTÇİ')");
        TFRMBORCDOK& w = window();
        // A database error inside a fill is the fill's own: it rolls nothing back.
        w.beforePass = [this](int pass) {
            // An unknown table makes the database itself raise the error, where other tests throw
            // from the hook. Pass 3 makes the plan rows, so three voucher rows and four line rows
            // remain. The hook stays in place for the later fills too.
            if (pass == 3) c().exec("SELECT NOSUCH FROM NOWHERE");
        };
        openDebtStatement(StatementKind::Taxpayer, 101, 1);
        EXPECT_EQ(w.model()->rowCount(), 7);
        EXPECT_EQ(messages.shown().size(), 1);
        w.ComboBox2->setCurrentIndex(2);
        w.ComboBox4->setCurrentIndex(1);
        w.BitBtn3->click();
        EXPECT_EQ(prints.previewed.size(), 1);
        EXPECT_TRUE(c().inTransaction());
        w.runCommand(shell::Command::Exit);
        EXPECT_TRUE(c().inTransaction());
        EXPECT_EQ(professions(), 1);
        pending.commit();
    }
    EXPECT_EQ(professions(), 1);
    // The statement wrote nothing of its own.
    EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM GECTHK").toInt(), 0);
    EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM GECTHS").toInt(), 0);
    EXPECT_TRUE(window().rows().isEmpty());
}

// Dropping the table makes the panel's read fail before a fill can begin. It happens ahead of the
// transaction, so the inserted profession is the pending work a rollback would lose. The opening
// call still returns true and leaves the window up.
TEST_F(StatementScreen, AFailedPanelReadIsShownAndRollsNothingBack)
{
    c().exec("DROP TABLE ABONE");
    db::Transaction pending(c());
    c().exec("INSERT INTO MESLEK (MESKOD, MESLEK) VALUES (8, 'ESNAF')");
    TFRMBORCDOK& w = open(1, 101, 1);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown().first().kind, shell::ScriptedMessages::Shown::Error);
    EXPECT_TRUE(messages.last().startsWith("BİR HATA OLUŞTU:")) << messages.last().toStdString();
    // The rest of that activation does not run.
    EXPECT_EQ(w.fillCount(), 0);
    EXPECT_EQ(w.model()->rowCount(), 0);
    EXPECT_TRUE(w.isVisible());
    w.runCommand(shell::Command::Exit);
    EXPECT_TRUE(c().inTransaction());
    pending.commit();
    EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM MESLEK WHERE MESKOD=8").toInt(), 1);
}

// Compares the printed pages with what the window listed. The rows and totals are copied first,
// because coming back from the preview builds the statement again and replaces what the window
// holds.
TEST_F(StatementScreen, ThePreviewShowsTheStatementInItsOrder)
{
    report::ScriptedPrintDialogs prints;
    TFRMBORCDOK& w = open(1, 101, 1);
    w.ComboBox4->setCurrentIndex(int(StatementOrder::Due));
    const int fills = w.fillCount();
    const QList<StatementRow> listed = w.listed();
    const StatementTotals totals = w.totals();
    w.runCommand(shell::Command::Print);
    ASSERT_EQ(prints.previewed.size(), 1);
    const report::PageModel& m = prints.previewed.first();
    EXPECT_EQ(m.named(0, "QRKURUM").value(0).text, "ÖRNEK BELEDİYESİ");
    EXPECT_EQ(m.named(0, "QRBASLIK").value(0).text, "GENEL BORÇ LİSTESİ");
    EXPECT_EQ(m.named(0, "QRABNO").value(0).text, "101 / 1");
    EXPECT_EQ(m.named(0, "QRADSOY").value(0).text, "AHMET YILMAZ");
    // The printed address is the panel's STADR1, not the registry address in STADR.
    EXPECT_EQ(m.named(0, "QRADRES").value(0).text, "CUMHURİYET ATATÜRK CD GÜL APT Kapı:5 Daire No:3");
    QStringList printedDue;
    // The list may run over several pages, so the dates are gathered page by page, and the totals
    // are looked for on the last one.
    for (int p = 0; p < m.pages.size(); ++p)
        for (const report::PageItem& i : m.named(p, "VTAR")) printedDue << i.text;
    QStringList shownDue;
    for (const StatementRow& r : listed) shownDue << r.VTAR.toString("dd.MM.yyyy");
    EXPECT_EQ(printedDue, shownDue);
    EXPECT_EQ(m.named(0, "MUKNO").value(0).text, " 101");
    EXPECT_EQ(m.named(m.pages.size() - 1, "QRTHK").value(0).text, totals.accrued.toDisplay());
    EXPECT_EQ(m.named(m.pages.size() - 1, "QRGEC").value(0).text, totals.charge.toDisplay());
    EXPECT_EQ(m.named(m.pages.size() - 1, "QRTOP").value(0).text, totals.grand.toDisplay());
    EXPECT_TRUE(shell::globalSettings().PrintingInProgress);
    // Back from the preview the statement is made anew.
    EXPECT_EQ(w.fillCount(), fills + 1);
    EXPECT_EQ(w.model()->rowCount(), 10);
}

TEST_F(StatementScreen, PrintedAsPdf)
{
    report::ScriptedPrintDialogs prints;
    prints.printToFile = dir.path() + "/borc.pdf";
    // Sends the print to the file named above without a preview, which the last check of this test
    // confirms.
    shell::globalSettings().ETANIM.ONIZ = "H";
    TFRMBORCDOK& w = open(1, 101, 1);
    w.ComboBox4->setCurrentIndex(int(StatementOrder::Due));
    w.runCommand(shell::Command::Print);
    ASSERT_TRUE(QFile::exists(prints.printToFile));
    const QString text = report_test::pdfText(prints.printToFile);
    ASSERT_FALSE(text.isEmpty());
    for (const char* expected : {"ÖRNEK BELEDİYESİ", "GENEL BORÇ LİSTESİ", "Adı ve Soyadı", "AHMET YILMAZ",
                                 "Genel Toplam", "User:", "ZEMO Yazılım", "Prg Türü", "Mükellef No"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_TRUE(text.contains(w.totals().grand.toDisplay()));
    // The rows in the chosen order: the due dates run forward down the page.
    int at = -1;
    for (const StatementRow& r : w.listed()) {
        // Searching from at + 1 makes a row find its own date, so a repeated date must be printed
        // twice. A date that is absent, or printed only earlier, gives -1 and fails the
        // comparison.
        const int next = text.indexOf(r.VTAR.toString("dd.MM.yyyy"), at + 1);
        EXPECT_GT(next, at) << r.VTAR.toString("dd.MM.yyyy").toStdString();
        at = next;
    }
    EXPECT_TRUE(prints.previewed.isEmpty());
}

// Printing needs no rows: registry number 103 has none, and the page still comes with its header,
// the name and zero totals. F7 sent to the window does the same as the print command.
TEST_F(StatementScreen, AnEmptyStatementPrintsItsHeaderAndZeros)
{
    report::ScriptedPrintDialogs prints;
    TFRMBORCDOK& w = open(2, 103, 4);
    ASSERT_EQ(w.model()->rowCount(), 0);
    key(&w, Qt::Key_F7);
    ASSERT_EQ(prints.previewed.size(), 1);
    const report::PageModel& m = prints.previewed.first();
    ASSERT_EQ(m.pages.size(), 1);
    EXPECT_TRUE(m.named(0, "VTAR").isEmpty());
    EXPECT_EQ(m.named(0, "QRADSOY").value(0).text, "AYŞE DEMİR");
    for (const char* total : {"QRTHK", "QRGEC", "QRTOP"}) EXPECT_EQ(m.named(0, total).value(0).text, "0,00");
    EXPECT_TRUE(m.texts(0).contains("Genel Toplam"));
}

// Covers two ways a print can end with nothing: the set-up is cancelled, or it is accepted while
// ONIZ holds a value without an output. In both the statement is not built again, so fillCount()
// stays put.
TEST_F(StatementScreen, CancelledOrUnknownPreviewPrintsNothing)
{
    report::ScriptedPrintDialogs prints;
    prints.printToFile = dir.path() + "/hic.pdf";
    TFRMBORCDOK& w = open(1, 101, 1);
    const int fills = w.fillCount();
    // Tried with the flag down and up, since one starting value could not tell a flag left alone
    // from one set to that same value.
    for (bool flag : {false, true}) {
        shell::globalSettings().PrintingInProgress = flag;
        prints.acceptSetUp = false;
        w.runCommand(shell::Command::Print);
        EXPECT_EQ(shell::globalSettings().PrintingInProgress, flag);
    }
    EXPECT_EQ(prints.setUpCalls, 2);
    EXPECT_TRUE(prints.previewed.isEmpty());
    EXPECT_FALSE(QFile::exists(prints.printToFile));

    shell::globalSettings().ETANIM.ONIZ = "X";
    prints.acceptSetUp = true;
    w.runCommand(shell::Command::Print);
    // The third set-up call shows that the print reached the dialog and was accepted, so it is "X"
    // that keeps the preview and the file from appearing.
    EXPECT_EQ(prints.setUpCalls, 3);
    EXPECT_TRUE(prints.previewed.isEmpty());
    EXPECT_FALSE(QFile::exists(prints.printToFile));
    EXPECT_EQ(w.fillCount(), fills);
    EXPECT_TRUE(messages.texts().isEmpty());
}

} // namespace
