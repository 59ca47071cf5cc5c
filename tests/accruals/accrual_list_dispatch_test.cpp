// The accrual dispatch list and its summary: the filter table (each case's list, total, summary
// and the transfer's stamp select the same vouchers), the names of general vouchers, the
// comparison of the two totals, and the hand-over to the transfer screen with its refusals.

#include "accrual_list_fixture.h"
#include "accruals/accrual_dispatch.h"
#include "accruals/accrual_list_screens.h"
#include "accruals/tfrmthkicm2.h"
#include "accruals/tfrmthklist2.h"
#include "platform/db/connection.h"
#include "platform/progress/progress_window.h"
#include "screen_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QButtonGroup>
#include <QSet>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

using namespace accruals;
using list_fixture::Line;
using list_fixture::Voucher;

// Every row of the list as the print reads them.
QList<DispatchRow> dispatchRows(db::Connection& c, const DispatchFilter& f, DispatchSort sort)
{
    QList<DispatchRow> rows;
    // Returning true asks for the next row, so the whole list is collected.
    forEachDispatchRow(c, f, sort, [&rows](const DispatchRow& r) {
        rows << r;
        return true;
    });
    return rows;
}

// The event is sent directly to the widget and handled before sendEvent returns, so a test can
// check the result on its next line.
void doubleClick(QWidget* w)
{
    QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

void pressReturn(QWidget* w)
{
    QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// A set ignores order and would hide a voucher listed twice; the comparison of totals in the
// filter test is what would show a duplicate.
QSet<qint64> numbersOf(const QList<DispatchRow>& rows)
{
    QSet<qint64> s;
    for (const DispatchRow& r : rows) s.insert(r.THKFISNO);
    return s;
}

// Each voucher has its own reason to be in or out of a filter: 3003 is a day later, 3004 has
// already gone out, 3005 and 3006 belong to plans, 3007 is of the year before. The number 3008 is
// unused. On 10.04.2024 the open ones are 3001, 3002 and 3009, worth 160 + 30 + 10 = 200.
class DispatchList : public screen_fixture::AccrualScreens {
protected:
    void SetUp() override
    {
        AccrualScreens::SetUp();
        accruals::registerAccrualListScreens(shell::globalSettings(), dm, *store);
        list_fixture::addUser(c(), 2, "AYSE", "AYŞE DEMİR");
        const auto add = [this](Voucher v) { list_fixture::addVoucher(c(), v); };
        add({3001, QDate(2024, 4, 10), {{"01", 100}, {"05", 50, 10}}});
        {
            Voucher v{3002, QDate(2024, 4, 10), {{"01", 30}}, 2};
            // The text begins with its own dash because the list puts it directly after "GENEL".
            v.ACIK = "-DEVİR";
            v.MUKNO = 2;
            v.TEKSICNO = 102;
            add(v);
        }
        add({3003, QDate(2024, 4, 11), {{"01", 40}}});
        add({3004, QDate(2024, 4, 10), {{"01", 70}}, 1, 7});
        add({3005, QDate(2024, 4, 10), {{"01", 11, 0, "2024", 1, 0, 5}}, 1, 0, 5});
        add({3006, QDate(2024, 4, 10), {{"01", 13, 0, "2024", 1, 0, 0, 6}}, 1, 0, 0, 6});
        add({3007, QDate(2023, 12, 30), {{"01", 17}}});
        // The dispatch number is NULL here rather than zero, and the voucher must still count as
        // open.
        add({3009, QDate(2024, 4, 10), {{"05", 9, 1}}, 1, QVariant()});
        shell::globalSettings().registry.RSOR = "A";
    }

    // An ASSERT cannot be used in a function that returns a value, so a parse error is recorded
    // with EXPECT. Pass only inputs that parse, as the filter is dereferenced right after.
    DispatchFilter filterOf(const DispatchInputs& in)
    {
        const DispatchParse p = dispatchFilterFrom(in);
        EXPECT_TRUE(p.filter.has_value()) << p.error.toStdString();
        return *p.filter;
    }

    TFRMTHKLIST2& list()
    {
        auto& w = screen<TFRMTHKLIST2>("TFRMTHKLIST2");
        // The clock is replaced before the window is shown, since the screen puts today's date
        // into its first edit and lists by it.
        w.today = [] { return QDate(2024, 4, 10); };
        return w;
    }
    TFRMTHKICM2& summaryScreen() { return screen<TFRMTHKICM2>("TFRMTHKICM2"); }
};

// Types 0, 1 and 2 are a day, a date range and a voucher number range. Everything not set here
// keeps its default, among them openOnly, which the cases switch off to see transferred vouchers.
DispatchInputs inputs(int type, const QString& t1, const QString& t2 = {})
{
    DispatchInputs in;
    in.reportType = type;
    in.text1 = t1;
    in.text2 = t2;
    in.workingYear = "2024";
    return in;
}

// List, total, summary and stamp each read the ledger for themselves. If one of them selected
// differently, the office would transfer vouchers other than those it saw, so each case puts all
// four side by side.
TEST_F(DispatchList, EveryFilterListsStampsAndSumsTheSameVouchers)
{
    struct Case {
        const char* name;
        DispatchInputs in;
        QSet<qint64> listed;
    };
    // Takes the inputs by value, so a case changes its own copy.
    const auto with = [](DispatchInputs in, auto change) {
        change(in);
        return in;
    };
    // What an empty date mask holds: the separators with blanks for digits. As an end date it
    // means no end.
    const QString blank = "  .  .    ";
    // A number range is held to the working year unless allYears is set, which is why 3007 shows
    // up only in those cases. An empty end and "0" both leave the range open, so 3009 comes in; an
    // end of 3008 keeps it out.
    const QList<Case> cases = {
        {"day", inputs(0, "10.04.2024"), {3001, 3002, 3009}},
        {"day and later", with(inputs(0, "10.04.2024"), [](auto& i) { i.includeLater = true; }), {3001, 3002, 3003, 3009}},
        {"date range", inputs(1, "01.01.2024", "10.04.2024"), {3001, 3002, 3009}},
        {"date range without end", inputs(1, "11.04.2024", blank), {3003}},
        {"voucher range", inputs(2, "3001", "3003"), {3001, 3002, 3003}},
        {"voucher range, empty end", inputs(2, "3002", ""), {3002, 3003, 3009}},
        {"voucher range, end 0", inputs(2, "3002", "0"), {3002, 3003, 3009}},
        {"voucher range, all years", with(inputs(2, "3002", ""), [](auto& i) { i.allYears = true; }),
         {3002, 3003, 3007, 3009}},
        {"voucher range with end, all years", with(inputs(2, "3000", "3008"), [](auto& i) { i.allYears = true; }),
         {3001, 3002, 3003, 3007}},
        {"a user", with(inputs(0, "10.04.2024"), [](auto& i) { i.userIndex = 1; i.userNo = 2; }), {3002}},
        {"transferred too", with(inputs(0, "10.04.2024"), [](auto& i) { i.openOnly = false; }),
         {3001, 3002, 3004, 3009}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const DispatchFilter f = filterOf(k.in);
        const QList<DispatchRow> rows = dispatchRows(c(), f, DispatchSort::VoucherNo);
        EXPECT_EQ(numbersOf(rows), k.listed);
        Money listed;
        for (const DispatchRow& r : rows) listed += r.TOPTHK;
        EXPECT_EQ(dispatchTotal(c(), f), listed);
        // The summary sums the lines of exactly these vouchers.
        const Money lines = Money::fromVariant(c().scalar(
            "SELECT SUM(TUTAR+KDV) FROM THKTHS WHERE THKFISNO IN (" +
            QStringList([&] { QStringList n; for (qint64 x : k.listed) n << QString::number(x); return n; }()).join(',') + ")"));
        EXPECT_EQ(dispatchSummary(c(), f).ThkSummaryTotal, lines);
        // The voucher heads and the lines agree because no ordinary voucher in this fixture has a
        // plan line; a later test adds one and the two part.
        EXPECT_EQ(dispatchSummary(c(), f).ThkSummaryTotal, listed);
        // The stamp marks the listed vouchers that have not gone out yet, and nothing else.
        {
            // Never committed, so the stamps vanish at the end of the block. Otherwise the next
            // case would find its open vouchers already dispatched.
            db::Transaction unit(c());
            const int stamped = stampDispatch(c(), f, 99);
            QSet<qint64> marked;
            auto q = c().prepare("SELECT THKFISNO FROM TAHAK WHERE IRSNO=99");
            q.exec();
            while (q.next()) marked.insert(q.value(0).toLongLong());
            QSet<qint64> open = k.listed;
            // 3004 appears in the list when transferred vouchers are asked for, but it keeps the
            // number it already has. In the other cases the removal does nothing.
            open.remove(3004);
            EXPECT_EQ(marked, open);
            EXPECT_EQ(stamped, open.size());
        }   // rolled back
    }
    // Confirms that no case left a stamp behind.
    EXPECT_EQ(ledger_fixture::count(c(), "SELECT COUNT(*) FROM TAHAK WHERE IRSNO=99"), 0);
}

TEST_F(DispatchList, PlanAndRestructuringVouchersAreNeverListedOrStamped)
{
    // Every voucher of the year, transferred ones too: the two plan vouchers stay out.
    DispatchInputs in = inputs(2, "1", "");
    // The filter is as wide as it gets: from number 1, no end, all years, transferred or not.
    // Nothing but the plan rule can then keep 3005 and 3006 out.
    in.allYears = true;
    in.openOnly = false;
    const DispatchFilter f = filterOf(in);
    const QSet<qint64> listed = numbersOf(dispatchRows(c(), f, DispatchSort::VoucherNo));
    EXPECT_FALSE(listed.contains(3005));
    EXPECT_FALSE(listed.contains(3006));
    db::Transaction unit(c());
    stampDispatch(c(), f, 98);
    EXPECT_EQ(ledger_fixture::count(c(), "SELECT COUNT(*) FROM TAHAK WHERE IRSNO=98 AND THKFISNO IN (3005, 3006)"), 0);
}

TEST_F(DispatchList, AVoucherWithoutItsPersonRowIsListedSummedAndStampedAlike)
{
    Voucher v{3011, QDate(2024, 4, 12), {{"01", 12}}};
    // No person has this number. A reading that joined the person strictly would lose the voucher
    // while the others kept it, so the list, total, summary and stamp are each checked.
    v.TEKSICNO = 999;
    list_fixture::addVoucher(c(), v);
    const DispatchFilter f = filterOf(inputs(0, "12.04.2024"));
    const QList<DispatchRow> rows = dispatchRows(c(), f, DispatchSort::VoucherNo);
    ASSERT_EQ(numbersOf(rows), QSet<qint64>{3011});
    EXPECT_EQ(dispatchTotal(c(), f), Money::fromUnits(120000));
    EXPECT_EQ(dispatchSummary(c(), f).ThkSummaryTotal, Money::fromUnits(120000));
    db::Transaction unit(c());
    EXPECT_EQ(stampDispatch(c(), f, 97), 1);
}

TEST_F(DispatchList, UnreadableEditsSayWhichAndSelectNothing)
{
    // The cases cover a day that does not exist, a bad end after a good start, a missing first
    // number and a number with a letter. An empty first number is an error, while an empty end is
    // accepted.
    for (const auto& [in, message] : {std::pair{inputs(0, "31.02.2024"), "DİKKAT! Tarih Hatalı.."},
                                      std::pair{inputs(1, "01.01.2024", "99.99.2024"), "DİKKAT! Tarih Hatalı.."},
                                      std::pair{inputs(2, "", ""), "DİKKAT! Fiş No Hatalı.."},
                                      std::pair{inputs(2, "12a", ""), "DİKKAT! Fiş No Hatalı.."}}) {
        const DispatchParse p = dispatchFilterFrom(in);
        // No filter comes back with the message, so nothing can be queried or stamped with
        // half-read inputs.
        EXPECT_FALSE(p.filter.has_value());
        EXPECT_EQ(p.error, QString::fromUtf8(message));
    }
}

TEST_F(DispatchList, GeneralVouchersShowGeneralAndTheDescription)
{
    const QList<DispatchRow> rows = dispatchRows(c(), filterOf(inputs(0, "10.04.2024")), DispatchSort::VoucherNo);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].BILGI(), "AHMET YILMAZ");
    EXPECT_EQ(rows[1].BILGI(), "GENEL-DEVİR");
    // Ordered by taxpayer: taxpayer 1's vouchers first.
    const QList<DispatchRow> byTaxpayer = dispatchRows(c(), filterOf(inputs(0, "10.04.2024")), DispatchSort::TaxpayerNo);
    EXPECT_EQ(byTaxpayer.last().THKFISNO, 3002);
    // A false from the reader stops the read after that row.
    QList<qint64> taken;
    // The function's own result is false when the reader stopped it. The row on which the reader
    // says stop has already been handed over, so two rows are taken, not one.
    EXPECT_FALSE(forEachDispatchRow(c(), filterOf(inputs(0, "10.04.2024")), DispatchSort::VoucherNo,
                                    [&taken](const DispatchRow& r) {
                                        taken << r.THKFISNO;
                                        return taken.size() < 2;
                                    }));
    EXPECT_EQ(taken, (QList<qint64>{rows[0].THKFISNO, rows[1].THKFISNO}));
}

TEST_F(DispatchList, SummaryGroupsByAccountWithNamesAndLeavesOutPlanLines)
{
    // A plan line inside an ordinary voucher: listed with its voucher, left out of the summary,
    // so the two totals differ (kept as the office knows it).
    list_fixture::addVoucher(c(), {3010, QDate(2024, 4, 10), {{"01", 5}, {"01", 2, 0, "2024", 1, 0, 8}}});
    c().exec("UPDATE HESKOD SET HKOD='600.01' WHERE TUR='2' AND YHKOD='05'");
    const DispatchFilter f = filterOf(inputs(0, "10.04.2024"));
    const DispatchSummary s = dispatchSummary(c(), f);
    ASSERT_EQ(s.rows.size(), 2);
    EXPECT_EQ(s.rows[0].YHKOD, "01");
    EXPECT_EQ(s.rows[0].YHADI, "BİNA VERGİSİ");
    EXPECT_EQ(s.rows[0].TOPTHK(), Money::fromUnits(1350000));   // 100 + 30 + 5
    EXPECT_EQ(s.rows[1].YHKOD, "05");
    EXPECT_EQ(s.rows[1].HKOD, "600.01");
    // Net amounts and VAT are summed apart: 50 + 9 = 59 and 10 + 1 = 11 for account 05.
    EXPECT_EQ(s.rows[1].TUTAR, Money::fromUnits(590000));
    EXPECT_EQ(s.rows[1].KDV, Money::fromUnits(110000));
    EXPECT_EQ(s.ThkSummaryAmountTotal + s.ThkSummaryVatTotal, s.ThkSummaryTotal);
    // The gap is the plan line alone: 2 lira, or 20000 units.
    EXPECT_EQ(dispatchTotal(c(), f) - s.ThkSummaryTotal, Money::fromUnits(20000));
}

// Follows the normal path with listing on show: the list fills for today, the Summary command
// opens the second window with the same filter, and both show 200,00.
TEST_F(DispatchList, TheScreenListsAtOnceAndTheSummaryAgreesWithItsTotal)
{
    auto& w = list();
    w.show();
    EXPECT_FALSE(w.SBISLEM->isVisible());
    EXPECT_EQ(w.ComboBox4->currentText(), "Zerpa");
    EXPECT_FALSE(w.ComboBox4->isEnabled());
    EXPECT_EQ(w.MaskEdit1->text(), "10.04.2024");
    EXPECT_EQ(w.model->rowCount(), 3);
    EXPECT_EQ(w.model->cell(1, 4), "GENEL-DEVİR");
    EXPECT_EQ(w.STTOPTHK->text(), "200,00");
    EXPECT_EQ(w.ComboBox3->itemText(1), "AYŞE DEMİR");

    // The runner is replaced by a plain show, so the command returns at once and the test can look
    // at the open window instead of waiting for it to close.
    setAccrualDialogRunner([](shell::ZForm& window) { window.show(); });
    ASSERT_TRUE(w.runCommand(shell::Command::Summary));
    auto& s = summaryScreen();
    EXPECT_TRUE(s.isVisible());
    EXPECT_EQ(s.STTUR->text(), "Günlük İrsaliye");
    EXPECT_EQ(s.STAC1->text(), "Tahakkuk Tarihi");
    EXPECT_EQ(s.STVER1->text(), "10.04.2024");
    EXPECT_EQ(s.STKUL->text(), "TÜMÜ");
    EXPECT_EQ(s.STTOPTHK->text(), "200,00");
    EXPECT_EQ(s.model->rowCount(), 2);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
}

// The summary compares the list's total as computed, whatever "Rapor Durumu" says: with the query
// button the list's box shows "0" until its double click, and the summary warns only when the
// figures differ (a plan's line inside an ordinary voucher, listed but not summed).
TEST_F(DispatchList, TheSummaryComparesTheComputedTotalsWhateverTheReportSetting)
{
    setAccrualDialogRunner([](shell::ZForm& window) { window.show(); });
    for (const bool differ : {false, true}) {
        // Added on the second pass and kept. Its single line belongs to a plan, so the list rises
        // to 211 while the summary stays at 200.
        if (differ) list_fixture::addVoucher(c(), {3010, QDate(2024, 4, 10), {{"01", 11, 0, "2024", 1, 0, 5}}});
        for (const char* RSOR : {"A", "P"}) {
            SCOPED_TRACE(std::string(RSOR) + (differ ? ", figures differ" : ", figures match"));
            shell::globalSettings().registry.RSOR = RSOR;
            messages.clear();
            auto& w = list();
            w.show();
            if (QString(RSOR) == "P") {
                // With this setting, showing the window reads nothing; the list is filled by the
                // button.
                w.SBISLEM->click();
                EXPECT_EQ(w.STTOPTHK->text(), "0");   // the total waits for its double click
            }
            EXPECT_EQ(w.model->rowCount(), differ ? 4 : 3);
            w.runCommand(shell::Command::Summary);
            if (differ) EXPECT_EQ(messages.texts(), QStringList{"DİKKAT! İrsaliye ile İcmal birbirini tutmamaktadır.."});
            else EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
            // Both windows are closed, the summary first, so that the next pass shows them anew
            // under the other setting.
            summaryScreen().runCommand(shell::Command::Exit);
            w.runCommand(shell::Command::Exit);
        }
    }
    // The double click shows the total of the rows the list read, added from the rows themselves:
    // a voucher saved since is not in it (a new reading summed another snapshot under the rows
    // shown), and no reading is made (the window's connection closed meanwhile changes nothing).
    shell::globalSettings().registry.RSOR = "P";
    auto& w = list();
    w.show();
    w.SBISLEM->click();
    // A fresh reading would give 218; the figure expected below is 200 + 11, the rows already on
    // screen.
    list_fixture::addVoucher(c(), {3011, QDate(2024, 4, 10), {{"01", 7, 0, "2024", 1, 0, 0}}});
    c().close();
    doubleClick(w.STTOPTHK);
    // Opened again before the check, because the fixture's connection is still needed after this
    // test body.
    c().open();
    EXPECT_EQ(w.STTOPTHK->text(), "211,00");
}

// What the transfer screen receives, and a stamp as it makes one.
class StandInTransfer {
public:
    // Static, so the values outlive the call and a test can read them after the command returns.
    // They also outlive the test: the set-up resets only the count and the connection.
    static inline QList<DispatchSummaryRow> rows;
    static inline std::optional<DispatchFilter> filter;
    static inline qint64 total = 0;
    static inline QString user;
    static inline int opened = 0;
    static inline db::Connection* connection = nullptr;

    // Must not run before the connection has been set. It copies the request, then stamps with the
    // filter it was given, so the test sees which vouchers that filter really reaches.
    static bool act(const AccrualTransferRequest& request)
    {
        ++opened;
        filter = request.filter;
        rows = request.rows;
        total = request.total.units();
        user = request.user;
        db::Transaction unit(*connection);
        stampDispatch(*connection, *filter, 4711);
        // Committed, unlike the stamps in the filter tests: the summary reads the tables again
        // afterwards and has to find these vouchers gone.
        unit.commit();
        return true;
    }
};

class DispatchTransfer : public DispatchList {
protected:
    void SetUp() override
    {
        DispatchList::SetUp();
        StandInTransfer::opened = 0;
        StandInTransfer::connection = &c();
        accrualTransferDoor().install([](QWidget*, const AccrualTransferRequest& r) -> std::optional<bool> {
            return StandInTransfer::act(r);
        });
        setAccrualDialogRunner([](shell::ZForm& window) { window.show(); });
    }
    void TearDown() override
    {
        accrualTransferDoor().install({});
        DispatchList::TearDown();
    }
    // Goes through the list's command, since that is how the summary gets its filter and the total
    // it compares with.
    TFRMTHKICM2& openSummary()
    {
        auto& w = list();
        w.show();
        w.runCommand(shell::Command::Summary);
        return summaryScreen();
    }
};

TEST_F(DispatchTransfer, TheTransferGetsTheFilterRowsAndTotalAndStampsTheListedVouchers)
{
    auto& s = openSummary();
    // Copied before the transfer, because the summary is read again afterwards and is then empty.
    const QList<DispatchSummaryRow> shown = s.summary().rows;
    ASSERT_TRUE(s.BTAKTAR->isEnabled());
    ASSERT_TRUE(s.runCommand(shell::Command::Save));
    EXPECT_EQ(StandInTransfer::opened, 1);
    ASSERT_TRUE(StandInTransfer::filter.has_value());
    EXPECT_EQ(StandInTransfer::filter->firstDate, QDate(2024, 4, 10));
    EXPECT_EQ(StandInTransfer::rows.size(), shown.size());
    EXPECT_EQ(StandInTransfer::rows[1].YHKOD, "05");
    EXPECT_EQ(StandInTransfer::total, Money::fromUnits(2000000).units());
    EXPECT_EQ(StandInTransfer::user, "TÜMÜ");
    QSet<qint64> stamped;
    auto q = c().prepare("SELECT THKFISNO FROM TAHAK WHERE IRSNO=4711");
    q.exec();
    while (q.next()) stamped.insert(q.value(0).toLongLong());
    // 3004 has the same date but had already gone out, so it is neither listed nor given the new
    // number.
    EXPECT_EQ(stamped, (QSet<qint64>{3001, 3002, 3009}));
    // Back from a transfer: the button is off and the summary, read again, is empty, as is the
    // open list it is compared with: no warning.
    EXPECT_FALSE(s.BTAKTAR->isEnabled());
    EXPECT_EQ(s.model->rowCount(), 0);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
}

TEST_F(DispatchTransfer, TheTransferIsRefusedWithoutOpenDispatchLists)
{
    auto& w = list();
    w.show();
    // Without this tick the list includes transferred vouchers such as 3004, and such a list
    // cannot be handed over.
    w.CheckBox3->setChecked(false);
    w.runCommand(shell::Command::Summary);
    auto& s = summaryScreen();
    // Cleared after the summary has opened, so the check sees only what the Save command says.
    messages.clear();
    s.runCommand(shell::Command::Save);
    EXPECT_EQ(messages.texts(), QStringList{"Aktarım için Açık İrsaliye Seçimi Yapınız."});
    EXPECT_EQ(StandInTransfer::opened, 0);
}

// The right to add under code 125 decides, whatever the user holds under code 25. Each case checks
// both the button and the command, as the command can be run without the button.
TEST_F(DispatchTransfer, TheTransferNeedsTheAddLetterOfItsOwnRight)
{
    struct Case {
        const char* name;
        QList<std::pair<int, QString>> rights;   // code, K
        bool allowed;
    };
    for (const Case& k : {Case{"code 25 only", {{25, "E"}}, false}, Case{"125 without K", {{125, "H"}}, false},
                          Case{"no row", {}, false}, Case{"125 with K", {{125, "E"}}, true}}) {
        SCOPED_TRACE(k.name);
        // Rights left from the previous case would otherwise add to this one.
        c().exec("DELETE FROM RIGHTS WHERE HNO=1");
        // The summary itself is a report: its view right lets the window open in every case.
        c().exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (1, 131, 'E', 'H', 'H', 'H')");
        // The other letters are set to "E" each time, so K is the only one that can make the
        // difference.
        for (const auto& [code, K] : k.rights)
            c().exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (1, :C, 'E', :K, 'E', 'E')", {{"C", code}, {"K", K}});
        auto& gs = shell::globalSettings();
        gs.ETANIM.UDUR = "1";
        // Runs after the rows are written, so that the login finds the rights of this case.
        gs.completeLogin(c(), 1, "ZEMO");
        StandInTransfer::opened = 0;
        auto& s = openSummary();
        EXPECT_EQ(s.BTAKTAR->isEnabled(), k.allowed);
        s.runCommand(shell::Command::Save);
        EXPECT_EQ(StandInTransfer::opened, k.allowed ? 1 : 0);
        s.runCommand(shell::Command::Exit);
        // An allowed transfer commits its stamps. Setting them back to zero gives the next case
        // open vouchers again, and 3004 keeps its own number.
        c().exec("UPDATE TAHAK SET IRSNO=0 WHERE IRSNO=4711");
    }
}

// This fixture installs nothing behind the door, so the button must stay off even though the
// summary itself opens.
TEST_F(DispatchList, WithoutATransferScreenTheButtonStaysOff)
{
    auto& w = list();
    w.show();
    setAccrualDialogRunner([](shell::ZForm& window) { window.show(); });
    w.runCommand(shell::Command::Summary);
    EXPECT_FALSE(summaryScreen().BTAKTAR->isEnabled());
}

// The same labels and edits serve all three report types, so changing the type must rename them,
// show the matching check boxes and clear old text.
TEST_F(DispatchList, ChoosingAUserOrTheDateRangeReQueries)
{
    auto& w = list();
    w.show();
    // Choosing the user reads the list again at once: of the three vouchers of the day only 3002
    // is user 2's.
    w.ComboBox3->setCurrentIndex(1);
    EXPECT_EQ(w.ThkDispatchUserNo, 2);
    EXPECT_EQ(w.model->rowCount(), 1);
    w.RG2->button(1)->click();
    EXPECT_EQ(w.Label1->text(), "Başlangıç Tarihi");
    EXPECT_FALSE(w.CheckBox1->isVisibleTo(&w));
    w.MaskEdit1->setText("10.04.2024");
    // The end date is left empty and Return in its edit starts the reading, so the range has no
    // end.
    pressReturn(w.MaskEdit2);
    EXPECT_EQ(w.model->rowCount(), 1);   // user 2 from 10.04.2024 on
    w.RG2->button(2)->click();
    EXPECT_EQ(w.Label1->text(), "İlk Fiş No");
    EXPECT_TRUE(w.CheckBox2->isVisibleTo(&w));
    // A date left in the edit would be read as a voucher number, so the change of type empties it.
    EXPECT_TRUE(w.MaskEdit1->text().isEmpty());
}

} // namespace
