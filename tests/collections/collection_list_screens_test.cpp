// The collection list windows: the switching of the menu's family loop, the day list with its
// filters, new voucher, search and check, the two taxpayer views with their panels, the small
// collection screen of the declaration work screens, the voucher detail, where "Değiştir" leads,
// delete and cancel from each window, and the rights of "121" on buttons, keys and double clicks.

#include "collection_list_fixture.h"
#include "collections/collection_deletion.h"
#include "collections/tfrmtahs.h"
#include "collections/tfrmtahsil.h"
#include "collections/tfrmthsdet.h"
#include "collections/tfrmthskont.h"
#include "collections/tfrmthslst.h"
#include "collections/tfrmthslst1.h"
#include "collections/tfrmthslst2.h"
#include "office/menu_table.h"
#include "office/startup.h"
#include "declaration_screens/work_screen_doors.h"
#include "support/test_database.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

using namespace collections;
using list_fixture::voucher;
using collection_fixture::kNow;
using collection_fixture::pressKey;

// What each window's "Değiştir" opened: a window name, the desk message, or nothing.
QString routeSeen(const QStringList& opened, const QStringList& messages)
{
    // A window counts before a message, and the latest entry of either list is taken. Both lists
    // must be cleared before each action, or an old entry would be read as its result.
    if (!opened.isEmpty()) return opened.last();
    if (!messages.isEmpty()) return messages.last();
    return QStringLiteral("-");
}

// Holds the data the window tests share and one helper for each window, which sets its clock,
// search and starting state before showing it. Expected totals in the tests are worked out from
// the vouchers written in SetUp, so a changed amount there changes many of them.
class ListScreens : public list_fixture::CollectionLists {
protected:
    void SetUp() override
    {
        // The base goes first: it opens the database that the rows below are written to.
        CollectionLists::SetUp();
        // Taxpayer 1 owes 300 on voucher 3001 (one line due yesterday) and 40 on voucher 3002;
        // taxpayer 2 owes nothing.
        collection_fixture::addVoucher(c(), 3001, "A", {{5001, 100, 0, kNow.date().addDays(-1)}, {5002, 200}},
                                       QDate(2024, 1, 5));
        collection_fixture::addVoucher(c(), 3002, "A", {{5011, 40, 0, QDate(2024, 11, 30)}}, QDate(2024, 1, 6));
        // Five vouchers fall on the clock's day: 30 + 20 + 0 + 15 + 5 = 70, of which taxpayer 1
        // has 65. Voucher 806 of 2023 lies outside both the day and the working year and brings
        // taxpayer 1 to 135 over all years. 802 to 804 differ in THSTUR or VEZ, which decides
        // where "Değiştir" leads; 803 is the cancelled one.
        for (const auto& v : {voucher(801, QDate(2024, 4, 10), 1, "N", 4501, 30),
                              voucher(802, QDate(2024, 4, 10), 1, "N", 4502, 20, "N", "E"),
                              voucher(803, QDate(2024, 4, 10), 1, "N", 4503, 0, "İ"),
                              voucher(804, QDate(2024, 4, 10), 1, "N", 4504, 15, "T"),
                              voucher(805, QDate(2024, 4, 10), 2, "M", 0, 5),
                              voucher(806, QDate(2023, 6, 1), 1, "N", 4300, 70)})
            list_fixture::addVoucherRow(c(), v);
        auto& gs = shell::globalSettings();
        // The taxpayer view's year box starts on this year, so the expected lists without 806
        // depend on it.
        gs.registry.YIL = "2024";
        search = std::pair<qint64, qint64>{1, 101};
    }
    TFRMTHSLST& dayList()
    {
        auto& w = window<TFRMTHSLST>("TFRMTHSLST");
        w.now = [] { return kNow; };
        // The lambda reads the member when the search is run, so a test may change `search` after
        // the window is open.
        w.searchTaxpayer = [this] { return search; };
        w.MaskEdit1->setText("10/04/2024");
        w.show();
        return w;
    }
    // Serves both taxpayer views, which offer the same `now` and searchTaxpayer members.
    template <class W> W& view(const char* name)
    {
        auto& w = window<W>(name);
        w.now = [] { return kNow; };
        w.searchTaxpayer = [this] { return search; };
        w.show();
        return w;
    }
    TFRMTHSLST1& list1() { return view<TFRMTHSLST1>("TFRMTHSLST1"); }
    TFRMTHSLST2& list2(qint64 MUKNO = 1)
    {
        auto& w = view<TFRMTHSLST2>("TFRMTHSLST2");
        // With 0 no number is entered, which leaves the view as it is before a person is chosen.
        if (MUKNO > 0) w.TaxpayerNoEntered(QString::number(MUKNO));
        return w;
    }
    TFRMTAHS& small(qint64 MUKNO = 1, qint64 TEKSICNO = 101)
    {
        auto& w = window<TFRMTAHS>("TFRMTAHS");
        w.now = [] { return kNow; };
        // The taxpayer is handed over before the window is shown; this screen has no search of its
        // own to stub.
        w.open(MUKNO, TEKSICNO);
        w.show();
        return w;
    }
    // Puts a view on the collection voucher THSFISNO of its current taxpayer.
    template <class W> void standOn(W& w, qint64 THSFISNO)
    {
        // A number that is not in the list leaves the current row where it was, without failing. A
        // test that has just written a voucher must therefore have the window read again before it
        // calls this.
        for (int i = 0; i < w.collections().size(); ++i)
            if (w.collections()[i].THSFISNO == THSFISNO) w.setCurrentCollectionRow(i);
    }
    // The same for the day list, whose rows come from its model; only rows already read into the
    // model can be found.
    void standOnDay(TFRMTHSLST& w, qint64 THSFISNO)
    {
        for (int i = 0; i < w.model()->rowCount(); ++i)
            if (w.model()->row(i)->THSFISNO == THSFISNO) w.setCurrentRow(i);
    }
    // Taxpayer number, then person number, as the search dialog would return them. Empty stands
    // for a cancelled search.
    std::optional<std::pair<qint64, qint64>> search;
};

TEST_F(ListScreens, TheMenuLoopSwitchesBetweenTheViewsAndRemembersTheLastOne)
{
    const shell::MenuEntry* entry = nullptr;
    // The entry is taken from the real menu by its family, so the test follows the loop the menu
    // itself would run.
    for (const shell::MenuEntry& e : shell::mainMenu())
        if (e.family == "THSFRM") entry = &e;
    ASSERT_NE(entry, nullptr);
    auto& gs = shell::globalSettings();
    QStringList shown;
    // What the cashier presses in each view: the switch buttons, then "Çıkış".
    QHash<QString, std::function<void(shell::ZForm&)>> press;
    // Each action must leave its window hidden, either by a switch button or by the exit. Here the
    // day list switches to TFRMTHSLST1, that one to TFRMTHSLST2, and there the cashier leaves.
    press["TFRMTHSLST"] = [](shell::ZForm& w) { emit dynamic_cast<TFRMTHSLST&>(w).SpeedButton1->clicked(); };
    press["TFRMTHSLST1"] = [](shell::ZForm& w) { emit dynamic_cast<TFRMTHSLST1&>(w).SpeedButton1->clicked(); };
    press["TFRMTHSLST2"] = [](shell::ZForm& w) { emit dynamic_cast<TFRMTHSLST2&>(w).SBCIK->clicked(); };
    auto open = [&](const QString& name) {
        shell::ZForm* w = shell::ScreenRegistry::instance().screen(name);
        // ASSERT leaves only this lambda, not the whole test, so the family loop goes on after a
        // failure here.
        ASSERT_NE(w, nullptr);
        w->show();
        ASSERT_TRUE(w->isVisible()) << name.toStdString();
        // Noted after the visibility check, so `shown` lists views that really came up, in order.
        shown << name;
        press[name](*w);
        EXPECT_FALSE(w->isVisible()) << name.toStdString();
    };
    gs.registry.THSFRM = "0";
    shell::runFamilyLoop(*entry, gs, open);
    // Stored value "0" starts on the day list, and the two switches walk on through "1" to "2".
    EXPECT_EQ(shown, (QStringList{"TFRMTHSLST", "TFRMTHSLST1", "TFRMTHSLST2"}));
    EXPECT_EQ(gs.registry.THSFRM, "2");
    // The flag is down again after a normal exit. Left up, it would ask for another view.
    EXPECT_FALSE(gs.SwitchFamilyLayout);
    // The next opening starts where the cashier left.
    shown.clear();
    shell::runFamilyLoop(*entry, gs, open);
    // The stored "2" opens TFRMTHSLST2 directly, and its action is still the exit, so one window
    // is all that appears.
    EXPECT_EQ(shown, QStringList{"TFRMTHSLST2"});
    // "3" is the same view; its "TFRMTHSLST" switch goes back to the day list.
    gs.registry.THSFRM = "3";
    shown.clear();
    press["TFRMTHSLST2"] = [](shell::ZForm& w) { emit dynamic_cast<TFRMTHSLST2&>(w).SpeedButton2->clicked(); };
    press["TFRMTHSLST"] = [](shell::ZForm& w) { emit dynamic_cast<TFRMTHSLST&>(w).SBCIK->clicked(); };
    shell::runFamilyLoop(*entry, gs, open);
    EXPECT_EQ(shown, (QStringList{"TFRMTHSLST2", "TFRMTHSLST"}));
    // The loop stores "0", the number of the view it ended on, although it started from "3".
    EXPECT_EQ(gs.registry.THSFRM, "0");
    // TFRMTHSLST1's other switch leads to the day list, TFRMTHSLST2's other to TFRMTHSLST1.
    shown.clear();
    gs.registry.THSFRM = "1";
    // The day list still has the exit as its action from the run before, so this run ends there.
    press["TFRMTHSLST1"] = [](shell::ZForm& w) { emit dynamic_cast<TFRMTHSLST1&>(w).SpeedButton2->clicked(); };
    shell::runFamilyLoop(*entry, gs, open);
    EXPECT_EQ(shown, (QStringList{"TFRMTHSLST1", "TFRMTHSLST"}));
    shown.clear();
    gs.registry.THSFRM = "2";
    press["TFRMTHSLST2"] = [](shell::ZForm& w) { emit dynamic_cast<TFRMTHSLST2&>(w).SpeedButton3->clicked(); };
    press["TFRMTHSLST1"] = [](shell::ZForm& w) { emit dynamic_cast<TFRMTHSLST1&>(w).SBCIK->clicked(); };
    shell::runFamilyLoop(*entry, gs, open);
    EXPECT_EQ(shown, (QStringList{"TFRMTHSLST2", "TFRMTHSLST1"}));
    // The way back from "2" stops at TFRMTHSLST1, so "1" is what remains stored.
    EXPECT_EQ(gs.registry.THSFRM, "1");
}

TEST_F(ListScreens, TheDayListShowsItsDayAndTotal)
{
    auto& w = dayList();
    // Voucher 806 is missing because its date is another day; the rest come by voucher number.
    EXPECT_EQ(column(w.DBGrid1, DayListModel::cFisNo), (QStringList{"801", "802", "803", "804", "805"}));
    EXPECT_EQ(w.STTOPTHS->text(), (*Money::parse("70")).toDisplay());
    EXPECT_EQ(column(w.DBGrid1, DayListModel::cBilgi).last(), "ÇINAR LTD");
    // Row 2 is voucher 803. It stays in the list after its cancellation and adds nothing to the
    // total.
    EXPECT_EQ(column(w.DBGrid1, DayListModel::cTutar)[2], Money().toDisplay());   // the cancelled voucher
    // The payment type box filters, the activation puts it back on "TÜMÜ".
    w.ComboBox3->setCurrentIndex(2);
    // Of the five, 805 alone has ODTUR "M", and the total below follows the filter down to 5.
    EXPECT_EQ(column(w.DBGrid1, DayListModel::cFisNo), QStringList{"805"});
    EXPECT_EQ(w.STTOPTHS->text(), (*Money::parse("5")).toDisplay());
    w.FormActivate();
    EXPECT_EQ(w.ComboBox3->currentText(), "TÜMÜ");
    // Putting the box back also reads the list again: all five vouchers return without a call of
    // SORGULA.
    EXPECT_EQ(w.model()->rowCount(), 5);
    // A holiday: empty, total 0; from that day on: everything after it.
    w.MaskEdit1->setText("13/04/2024");
    w.SORGULA();
    EXPECT_EQ(w.model()->rowCount(), 0);
    EXPECT_EQ(w.STTOPTHS->text(), Money().toDisplay());
    w.MaskEdit1->setText("01/01/2023");
    w.CheckBox1->click();
    // The five vouchers of 10 April and 806 of June 2023. The click on the box reads the list by
    // itself.
    EXPECT_EQ(w.model()->rowCount(), 6);
    // The sort choices.
    w.RBMakNo->click();
    // By receipt number: 805 has 0, 806 has 4300, and the others run from 4501 to 4504. The date
    // plays no part, or 806 would lead.
    EXPECT_EQ(column(w.DBGrid1, DayListModel::cFisNo), (QStringList{"805", "806", "801", "802", "803", "804"}));
    // A date that is no date: the message, nothing listed.
    messages.clear();
    w.MaskEdit1->setText("31/02/2024");
    w.SORGULA();
    EXPECT_EQ(messages.texts(), QStringList{kBadDateMessage});
    // The six rows shown before must go too, so that no old list stands under a date that was
    // refused.
    EXPECT_EQ(w.model()->rowCount(), 0);
    EXPECT_EQ(w.STTOPTHS->text(), Money().toDisplay());
    emit w.SBCIK->clicked();
}

// The day list is made once and kept; the working year opened anew replaces the desk's
// connection. Its model kept the connection it was made with, gone with the year it left, so the
// list read again (and its pages, its places) went through a connection that no longer existed.
TEST_F(ListScreens, TheDayListIsReadFromTheYearOpenNow)
{
    auto& w = dayList();
    // Proves that the model has read from the first connection, without which the change below
    // would test nothing.
    ASSERT_EQ(w.model()->rowCount(), 5);
    emit w.SBCIK->clicked();
    // Another year: its day holds one voucher.
    dm.adoptMainConnection(testing_support::openFreshDatabase());
    // c() already leads to the new database here, so the voucher is written there and not to the
    // year that was left.
    list_fixture::addVoucherRow(c(), voucher(901, QDate(2024, 4, 10), 1, "N", 4601, 12));
    auto& again = dayList();
    again.SORGULA();
    EXPECT_EQ(column(again.DBGrid1, DayListModel::cFisNo), QStringList{"901"});
    // Finding a place runs its own query, so it is checked apart from the rows.
    EXPECT_EQ(again.model()->locate(901), 0);
    emit again.SBCIK->clicked();
}

TEST_F(ListScreens, ANewVoucherFromTheDayListAsksForTheTaxpayerAndTheListStandsOnIt)
{
    auto& w = dayList();
    // Starts on the first row, so that standing on the new voucher afterwards can only come from
    // the save.
    w.setCurrentRow(0);
    dialogScript = [this](shell::ZForm& s) {
        EXPECT_EQ(s.objectName(), "TFRMTAHSIL");
        auto& desk = dynamic_cast<TFRMTAHSIL&>(s);
        // The search result below, 2 and 102, must arrive in the opening unchanged, and the day
        // typed in the list is proposed as the voucher's date.
        EXPECT_EQ(desk.opening().mode, CollectionMode::New);
        EXPECT_EQ(desk.opening().MUKNO, 2);
        EXPECT_EQ(desk.opening().TEKSICNO, 102);
        EXPECT_EQ(desk.proposedDate().date(), QDate(2024, 4, 10));
        // What the save leaves: the new voucher's number.
        list_fixture::addVoucherRow(c(), voucher(790, QDate(2024, 4, 10), 2, "N", 4400, 9));
        // The script plays the save: it writes the row itself and then reports the number, which
        // is how the list learns where to stand.
        desk.voucherSaved(790);
    };
    search = std::pair<qint64, qint64>{2, 102};
    // The key runs the search, the desk and the new reading of the list before it returns.
    pressKey(w, Qt::Key_F2);
    EXPECT_EQ(opened, QStringList{"TFRMTAHSIL"});
    ASSERT_TRUE(w.currentVoucher());
    EXPECT_EQ(w.currentVoucher()->THSFISNO, 790);
    // The 70 of the day plus the new voucher's 9.
    EXPECT_EQ(w.STTOPTHS->text(), (*Money::parse("79")).toDisplay());
    // A cancelled search opens nothing.
    search.reset();
    pressKey(w, Qt::Key_F2);
    // The list of opened windows was not cleared, so one entry means the second F2 added none.
    EXPECT_EQ(opened.size(), 1);
    emit w.SBCIK->clicked();
}

TEST_F(ListScreens, TheDayListSearchFindsTheTaxpayerOrSaysItIsNotListed)
{
    auto& w = dayList();
    search = std::pair<qint64, qint64>{2, 102};
    pressKey(w, Qt::Key_F3);
    // Taxpayer 2 has a single voucher on this day, so the place is unambiguous.
    EXPECT_EQ(w.currentVoucher()->THSFISNO, 805);
    search = std::pair<qint64, qint64>{3, 103};
    pressKey(w, Qt::Key_F3);
    EXPECT_EQ(messages.texts(), QStringList{"Bu MUK Seçmiş olduğunuz filtreye uygun değil."});
    // A taxpayer who is not listed leaves the list standing where it was.
    EXPECT_EQ(w.currentVoucher()->THSFISNO, 805);
    emit w.SBCIK->clicked();
}

TEST_F(ListScreens, TheCheckGetsTheDayListsRows)
{
    auto& w = dayList();
    QList<qint64> handed;
    dialogScript = [&handed](shell::ZForm& s) {
        auto& check = dynamic_cast<TFRMTHSKONT&>(s);
        // The numbers are copied while the check window is being run, since that is when the rows
        // handed to it are in reach.
        for (const CheckedVoucher& v : check.openerRows) handed << v.THSFISNO;
    };
    emit w.SpeedButton3->clicked();
    EXPECT_EQ(opened, QStringList{"TFRMTHSKONT"});
    // The rows arrive in the order of the list, the cancelled 803 among them.
    EXPECT_EQ(handed, (QList<qint64>{801, 802, 803, 804, 805}));
    emit w.SBCIK->clicked();
}

TEST_F(ListScreens, ChangeLeadsToTheCollectionScreenTheDetailOrTheDeskMessage)
{
    // One voucher with the route expected from each kind of window. They differ for 802, where
    // TFRMTHSLST2 answers with a message while the others show the detail.
    struct Case {
        qint64 THSFISNO;
        const char* list;    // TFRMTHSLST and TFRMTHSLST1
        const char* list2;   // TFRMTHSLST2
        const char* small;   // TFRMTAHS
    };
    const Case cases[] = {
        {801, "TFRMTAHSIL", "TFRMTAHSIL", "TFRMTAHSIL"},
        {802, "TFRMTHSDET", "DİKKAT! Vezneden Yapılan Tahsilatı Değiştiremezsiniz.", "TFRMTHSDET"},
        {803, "TFRMTHSDET", "TFRMTHSDET", "TFRMTHSDET"},
        {804, "TFRMTHSDET", "TFRMTHSDET", "TFRMTHSDET"},
    };
    qint64 slipSeen = 0;
    dialogScript = [&slipSeen](shell::ZForm& s) {
        // The type of the window decides which number is read: the desk tells its own slip number,
        // the detail that of the voucher it shows.
        if (auto* desk = dynamic_cast<TFRMTAHSIL*>(&s)) {
            slipSeen = desk->slipNo();
            EXPECT_EQ(desk->opening().mode, CollectionMode::Change);
        } else if (auto* detail = dynamic_cast<TFRMTHSDET*>(&s)) {
            slipSeen = detail->voucher().THKFISNO;
        }
    };
    // All four windows stay open together through the whole table, so each case moves the rows of
    // windows already in use.
    auto& day = dayList();
    auto& one = list1();
    auto& two = list2();
    auto& tahs = small();
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.THSFISNO);
        // Key and double click are both tried. The year box is put on "TÜMÜ" first, and the double
        // click is always sent for cell (0, 0): the voucher opened must come from the current row,
        // which slipSeen then confirms.
        const std::pair<QString, std::function<void()>> runs[] = {
            {QString::fromUtf8(cs.list), [&] { standOnDay(day, cs.THSFISNO); pressKey(day, Qt::Key_F4); }},
            {QString::fromUtf8(cs.list), [&] { standOnDay(day, cs.THSFISNO); emit day.DBGrid1->doubleClicked(day.DBGrid1->currentIndex()); }},
            {QString::fromUtf8(cs.list), [&] { one.ComboBox3->setCurrentIndex(0); standOn(one, cs.THSFISNO); pressKey(one, Qt::Key_F4); }},
            {QString::fromUtf8(cs.list2), [&] { two.ComboBox3->setCurrentIndex(0); standOn(two, cs.THSFISNO); emit two.DBGrid3->cellDoubleClicked(0, 0); }},
            {QString::fromUtf8(cs.small), [&] { standOn(tahs, cs.THSFISNO); pressKey(tahs, Qt::Key_F4); }},
        };
        int i = 0;
        for (const auto& [expected, run] : runs) {
            SCOPED_TRACE(i++);
            opened.clear();
            messages.clear();
            // Reset for each run, or the number seen by the run before could pass for this one.
            slipSeen = 0;
            run();
            EXPECT_EQ(routeSeen(opened, messages.texts()), expected);
            // When a message was the answer no window ran, and slipSeen rightly stays 0.
            if (!opened.isEmpty()) {
                EXPECT_EQ(slipSeen, cs.THSFISNO);
            }
        }
    }
}

TEST_F(ListScreens, DeleteAndCancelFromEachWindowReachTheServicesWithTheirAuditText)
{
    // Describes one window: how to delete and cancel in it, the voucher numbers it shows, and how
    // its deletion text begins.
    struct Case {
        const char* name;
        std::function<void(qint64 THSFISNO)> remove;
        std::function<void(qint64 THSFISNO)> cancel;   // empty: the window has no cancellation
        std::function<QList<qint64>()> shown;
        const char* prefix;
    };
    // A fresh voucher of taxpayer 1 paying line 5011, saved as the collection screen would.
    auto pay = [this] {
        const auto r = save(save_fixture::draftOf({save_fixture::pickedLine(c(), 5011)}));
        EXPECT_EQ(r.outcome, SaveOutcome::Saved);
        return r.THSFISNO;
    };
    checkLedger = false;
    // Takes any list whose rows have a THSFISNO, so one helper serves the three taxpayer windows.
    auto numbersOf = [](const auto& rows) {
        QList<qint64> n;
        for (const auto& r : rows) n << r.THSFISNO;
        return n;
    };
    auto& day = dayList();
    auto& one = list1();
    auto& two = list2();
    auto& tahs = small();
    auto dayShown = [&] {
        QList<qint64> n;
        for (int i = 0; i < day.model()->rowCount(); ++i) n << day.model()->row(i)->THSFISNO;
        return n;
    };
    // pay() writes past the windows, so each action first has its window read again and then
    // stands on the voucher. Without that the voucher would not be found and the key would meet
    // whichever row was current.
    const Case cases[] = {
        {"TFRMTHSLST", [&](qint64 f) { day.SORGULA(); standOnDay(day, f); pressKey(day, Qt::Key_F10); },
         [&](qint64 f) { day.SORGULA(); standOnDay(day, f); day.mnMakbuzIptal->trigger(); }, dayShown, "MUK No:"},
        {"TFRMTHSLST1", [&](qint64 f) { one.SORGUDET(); standOn(one, f); pressKey(one, Qt::Key_F10); },
         [&](qint64 f) { one.SORGUDET(); standOn(one, f); one.mnMakbuzIptal->trigger(); },
         [&] { return numbersOf(one.collections()); }, "Mük.No:"},
        {"TFRMTHSLST2", [&](qint64 f) { two.SORGUDET(); standOn(two, f); pressKey(two, Qt::Key_F10); },
         [&](qint64 f) { two.SORGUDET(); standOn(two, f); two.mnMakbuzIptal->trigger(); },
         [&] { return numbersOf(two.collections()); }, "MUK No:"},
        {"TFRMTAHS", [&](qint64 f) { tahs.SORGUDET(); standOn(tahs, f); pressKey(tahs, Qt::Key_F10); }, {},
         [&] { return numbersOf(tahs.collections()); }, "MUK No:"},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        const qint64 F = pay();
        messages.clear();
        // The answer is scripted before the key is pressed, because the question is asked and
        // answered within that press.
        messages.answer(true);
        cs.remove(F);
        EXPECT_EQ(messages.texts(), QStringList{kDeleteCollectionQuestion});
        // A deletion removes the voucher's row, and the line it paid goes back to 0, open for the
        // next round.
        EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM TAHSIL WHERE THSFISNO=:F", {{"F", F}}).toInt(), 0);
        EXPECT_EQ(c().scalar("SELECT THSFISNO FROM THKTHS WHERE HARNO=5011").toLongLong(), 0);
        // The text must begin with, for example, "MUK No:1 ". The space after the number keeps a
        // taxpayer 10 or 12 from passing as 1.
        EXPECT_TRUE(auditText("TAHSİLAT", F).startsWith(QString::fromUtf8(cs.prefix) + "1 ")) << auditText("TAHSİLAT", F).toStdString();
        // Checked without another SORGULA or SORGUDET here, so the window itself must have read
        // again after the deletion.
        EXPECT_FALSE(cs.shown().contains(F)) << "the window reads again";
        if (!cs.cancel) continue;
        // The deleted voucher is gone, so the cancellation needs a fresh one.
        const qint64 G = pay();
        messages.clear();
        messages.answer(true);
        cs.cancel(G);
        EXPECT_EQ(messages.texts(), QStringList{kCancelCollectionQuestion});
        // Unlike a deletion, a cancellation keeps the row and marks it "İ"; the line is released
        // in both cases.
        EXPECT_EQ(c().scalar("SELECT THSTUR FROM TAHSIL WHERE THSFISNO=:F", {{"F", G}}).toString(), "İ");
        EXPECT_EQ(c().scalar("SELECT THSFISNO FROM THKTHS WHERE HARNO=5011").toLongLong(), 0);
        // The cancellation text begins the same from every window, while the deletion text has a
        // prefix of its own for each.
        EXPECT_TRUE(auditText("İPTAL", G).startsWith("Mükellef No:1 "));
        EXPECT_TRUE(cs.shown().contains(G));
    }
    // Answered No: nothing changes.
    const qint64 H = pay();
    // Has the small screen read voucher H, which was paid after its last reading.
    tahs.SORGUDET();
    standOn(tahs, H);
    messages.clear();
    messages.answer(false);
    pressKey(tahs, Qt::Key_F10);
    EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM TAHSIL WHERE THSFISNO=:F", {{"F", H}}).toInt(), 1);
}

TEST_F(ListScreens, TheRightsOf121OnButtonsKeysAndDoubleClicks)
{
    struct Case {
        const char* letters;   // G K D S of 121
        bool add, change, remove;
    };
    // The first letter lets the windows open and is "E" in every case here. K, D and S then decide
    // new, change and delete one by one: "EHEH" leaves change alone. A blank refuses just as "H"
    // does.
    const Case cases[] = {{"EEEE", true, true, true}, {"EHHH", false, false, false}, {"EEHH", true, false, false},
                          {"EHEH", false, true, false}, {"EHHE", false, false, true}, {"E   ", false, false, false}};
    dialogScript = [](shell::ZForm&) {};
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.letters);
        loginWith({{121, QString::fromLatin1(cs.letters)}});
        // The windows are shown anew for every login, since the buttons have to follow the rights
        // of the user now logged in.
        auto& day = dayList();
        auto& one = list1();
        auto& two = list2();
        auto& tahs = small();
        const std::pair<QPushButton*, bool> buttons[] = {
            {day.SBEKLE, cs.add},  {day.SBDEG, cs.change},  {day.SBSIL, cs.remove},
            {one.SBEKLE, cs.add},  {one.SBDEG, cs.change},  {one.SBSIL, cs.remove},
            {two.SBEKLE, cs.add},  {two.SBDEG, cs.change},  {two.SBSIL, cs.remove},
            {tahs.BitBtn1, cs.add}, {tahs.BitBtn2, cs.change}, {tahs.BitBtn3, cs.remove}};
        // The button's text names the one that failed, as twelve are checked in one loop.
        for (const auto& [button, enabled] : buttons) EXPECT_EQ(button->isEnabled(), enabled) << button->text().toStdString();
        // Keys and double clicks do nothing behind a disabled button.
        opened.clear();
        messages.clear();
        standOnDay(day, 801);
        pressKey(day, Qt::Key_F4);
        emit day.DBGrid1->doubleClicked(day.DBGrid1->currentIndex());
        standOn(one, 801);
        pressKey(one, Qt::Key_F4);
        emit one.DBGrid3->cellDoubleClicked(0, 0);
        standOn(tahs, 801);
        pressKey(tahs, Qt::Key_F4);
        // Three F4 presses and two double clicks, all on voucher 801, which leads to the
        // collection screen. Five windows with the right to change, none without it.
        EXPECT_EQ(opened.size(), cs.change ? 5 : 0);
        opened.clear();
        pressKey(one, Qt::Key_F2);
        pressKey(two, Qt::Key_F2);
        pressKey(tahs, Qt::Key_F2);
        // Taxpayer 1 has open lines, so F2 may open the desk in all three windows and only the
        // right decides: three or none.
        EXPECT_EQ(opened.size(), cs.add ? 3 : 0);
        // Delete asks its question only behind an enabled button; answered No, nothing goes.
        const int before = c().scalar("SELECT COUNT(*) FROM TAHSIL").toInt();
        messages.clear();
        messages.answer(false);
        standOnDay(day, 801);
        pressKey(day, Qt::Key_F10);
        // Without the right not even the question appears, so the disabled button also stops the
        // key.
        EXPECT_EQ(messages.texts(), cs.remove ? QStringList{kDeleteCollectionQuestion} : QStringList{});
        messages.clear();
        messages.answer(false);
        pressKey(tahs, Qt::Key_F10);
        EXPECT_EQ(messages.texts(), cs.remove ? QStringList{kDeleteCollectionQuestion} : QStringList{});
        // Nothing was deleted in any round: either the question was not asked or it was answered
        // No.
        EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM TAHSIL").toInt(), before);
        // Closed at the end of each round, so that the next one shows them afresh under other
        // rights.
        emit day.SBCIK->clicked();
        emit one.SBCIK->clicked();
        emit two.SBCIK->clicked();
        tahs.close();
    }
    // Logins off again: every button is back, whatever the last user could do.
    {
        auto& gs = shell::globalSettings();
        // The last login was "E   ", with every button disabled, so enabled buttons show that no
        // old rights are left.
        gs.clearLogin();
        gs.ETANIM.UDUR = "0";
        auto& day = dayList();
        auto& one = list1();
        auto& two = list2();
        auto& tahs = small();
        for (QPushButton* b : {day.SBEKLE, day.SBDEG, day.SBSIL, one.SBEKLE, one.SBDEG, one.SBSIL, two.SBEKLE, two.SBDEG,
                               two.SBSIL, tahs.BitBtn1, tahs.BitBtn2, tahs.BitBtn3})
            EXPECT_TRUE(b->isEnabled()) << b->text().toStdString();
        emit day.SBCIK->clicked();
        emit one.SBCIK->clicked();
        emit two.SBCIK->clicked();
        tahs.close();
    }
    // Logins on without the view letter: no window opens.
    loginWith({{121, "HEEE"}});
    for (const char* name : {"TFRMTHSLST", "TFRMTHSLST1", "TFRMTHSLST2", "TFRMTAHS", "TFRMTHSDET"}) {
        shell::ZForm* w = shell::ScreenRegistry::instance().screen(name);
        // show() itself is refused, and a window that stays hidden is the proof. The other three
        // letters are "E" and do not help.
        w->show();
        EXPECT_FALSE(w->isVisible()) << name;
    }
}

TEST_F(ListScreens, TheTaxpayerViewShowsItsPanelsAndTheYearBoxFilters)
{
    auto& w = list1();
    EXPECT_EQ(column(w.DBGrid1, 0), (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(w.currentTaxpayerNo(), 1);
    EXPECT_EQ(w.ComboBox3->currentText(), "2024");
    // Highest number first, and without 806, since the year box stands on 2024.
    EXPECT_EQ(column(w.DBGrid3, 0), (QStringList{"804", "803", "802", "801"}));
    EXPECT_EQ(column(w.DBGrid3, 1), (QStringList{"Nakit", "Nakit", "Nakit", "Nakit"}));
    // 30 + 20 + 0 + 15, the cancelled voucher counting as nothing.
    EXPECT_EQ(w.STTHS->text(), (*Money::parse("65")).toDisplay());
    EXPECT_EQ(w.Label1->text(), (*Money::parse("65")).toDisplay());   // all of them today
    EXPECT_EQ(column(w.DBGrid2, 1), (QStringList{"3001", "3002"}));
    // Voucher 3001 has a line due on 9 April, the day before the clock's date. The line of 3002 is
    // not due until November, so its state stays empty.
    EXPECT_EQ(column(w.DBGrid2, 5), (QStringList{"V.Geçmiş", ""}));
    // 300 open on voucher 3001 and 40 on voucher 3002.
    EXPECT_EQ(w.STTHK->text(), (*Money::parse("340")).toDisplay());
    EXPECT_EQ(w.LDURUM->text(), "Emekli");
    EXPECT_EQ(w.LCINS->text(), "Erkek");
    EXPECT_EQ(w.LMESLEK->text(), "MEMUR");
    // "TÜMÜ" shows the earlier year too.
    w.ComboBox3->setCurrentIndex(0);
    EXPECT_EQ(column(w.DBGrid3, 0), (QStringList{"806", "804", "803", "802", "801"}));
    // The 65 of this year and the 70 of voucher 806.
    EXPECT_EQ(w.STTHS->text(), (*Money::parse("135")).toDisplay());
    // Moving to a typed number; a taxpayer who paid nothing today shows no amount under the grid.
    w.Edit1->setText("2");
    w.Lookup(accruals::LookupKind::TaxpayerNo, "2");
    EXPECT_EQ(w.currentTaxpayerNo(), 2);
    EXPECT_EQ(w.Label1->text(), (*Money::parse("5")).toDisplay());
    // Taxpayer 2 has a collection but no accrual, so the total below is a zero amount and F2 has
    // nothing to collect.
    EXPECT_TRUE(w.unpaid().isEmpty());
    EXPECT_EQ(w.STTHK->text(), Money().toDisplay());
    // Nothing open: "Tahsilat Ekle (F2)" does nothing.
    pressKey(w, Qt::Key_F2);
    EXPECT_TRUE(opened.isEmpty());
    w.Lookup(accruals::LookupKind::RegistryNo, "103");
    // Person 103 holds taxpayers 3 and 4; the move stops at the first.
    EXPECT_EQ(w.currentTaxpayerNo(), 3);
    // Empty text and not a zero amount, unlike the totals above.
    EXPECT_TRUE(w.Label1->text().isEmpty());
    // A bad number is refused without a move.
    w.Lookup(accruals::LookupKind::TaxpayerNo, "12a");
    EXPECT_EQ(messages.texts(), QStringList{"DİKKAT! Numara Hatalı.."});
    // The refused number leaves the view on the taxpayer of the move before.
    EXPECT_EQ(w.currentTaxpayerNo(), 3);
    // The search dialog.
    search = std::pair<qint64, qint64>{1, 101};
    pressKey(w, Qt::Key_F3);
    EXPECT_EQ(w.currentTaxpayerNo(), 1);
    // A new voucher for the current taxpayer, then the details again with an empty "Mükellef No".
    dialogScript = [](shell::ZForm& s) {
        const CollectionOpening& o = dynamic_cast<TFRMTAHSIL&>(s).opening();
        EXPECT_EQ(o.mode, CollectionMode::New);
        EXPECT_EQ(o.MUKNO, 1);
        EXPECT_EQ(o.TEKSICNO, 101);
    };
    // Filled first, so that finding it empty after F2 shows that it was cleared.
    w.Edit1->setText("1");
    pressKey(w, Qt::Key_F2);
    EXPECT_EQ(opened, QStringList{"TFRMTAHSIL"});
    EXPECT_TRUE(w.Edit1->text().isEmpty());
    emit w.SBCIK->clicked();
}

TEST_F(ListScreens, TheTaxpayerListPagesAndMovesByKey)
{
    // Numbers 10 to 459, which with the four of the fixture make 454 taxpayers, enough to fill two
    // pages.
    for (int n = 10; n < 10 + 450; ++n) {
        c().exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI) VALUES (:S, 'G', 'KİŞİ', :N)",
                 {{"S", 1000 + n}, {"N", QString::number(n)}});
        c().exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (:M, :S, 'N')", {{"M", n}, {"S", 1000 + n}});
    }
    auto& w = list1();
    EXPECT_EQ(w.model()->rowCount(), TaxpayerPageModel::kPage);
    // Scrolling on reads the next page from the last row read.
    w.setCurrentTaxpayerRow(250);
    EXPECT_EQ(w.model()->rowCount(), 2 * TaxpayerPageModel::kPage);
    // Rows 0 to 3 are taxpayers 1 to 4 and row 4 is number 10, so row 250 is 10 + 246 = 256. A row
    // lost or read twice at the page border would shift this.
    EXPECT_EQ(w.currentTaxpayerNo(), 256);
    // A typed number is read by key, the list from it on.
    w.Lookup(accruals::LookupKind::TaxpayerNo, "455");
    EXPECT_EQ(w.currentTaxpayerNo(), 455);
    EXPECT_EQ(w.LDURUM->text(), "Normal");
    // The list now begins at 455 itself; the rows before it are not kept.
    EXPECT_EQ(column(w.DBGrid1, 0).first(), "455");
    // By name the rows follow the name, ties by number.
    w.RBAdSoyad->click();
    EXPECT_EQ(column(w.DBGrid1, 2).first(), "AHMET YILMAZ");
    w.Lookup(accruals::LookupKind::TaxpayerNo, "3");
    // The move by number works in the order by name as well, where the place depends on the
    // taxpayer's name.
    EXPECT_EQ(w.currentTaxpayerNo(), 3);
    emit w.SBCIK->clicked();
}

TEST_F(ListScreens, TheOnePersonViewWorksOnlyOnAChosenPerson)
{
    auto& w = list2(0);
    EXPECT_EQ(w.DBGrid1->rowCount(), 0);
    // Before a person is chosen new, change and delete do nothing.
    for (int key : {Qt::Key_F2, Qt::Key_F4, Qt::Key_F10}) pressKey(w, key);
    // Opened with 0, the view has no person, and the keys have to be harmless and silent.
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(messages.texts().isEmpty());
    // By national number: the person's taxpayer numbers, the first one current.
    w.NationalNoEntered("22222222220");
    // Both numbers belong to person 103, whom the national number identifies.
    EXPECT_EQ(column(w.DBGrid1, 0), (QStringList{"3", "4"}));
    EXPECT_EQ(w.currentTaxpayerNo(), 3);
    EXPECT_EQ(w.LTUR->text(), "Gerçek Kişilik");
    EXPECT_EQ(w.LDURUM->text(), "Normal");
    // By taxpayer number: that one current.
    w.TaxpayerNoEntered("4");
    EXPECT_EQ(w.currentTaxpayerNo(), 4);
    // Taxpayers 3 and 4 share the person but not the state: the label must follow the DURKOD of
    // the current number, here "Ş".
    EXPECT_EQ(w.LDURUM->text(), "Şehit A.");
    EXPECT_EQ(w.LMUKNO->text(), "4");
    // By registry number.
    w.RegistryNoEntered("101");
    EXPECT_EQ(w.currentTaxpayerNo(), 1);
    EXPECT_EQ(w.LMCAD->text(), "CUMHURİYET/ATATÜRK CD");
    EXPECT_EQ(w.LEDAIRE->text(), "3");
    // This view shows the payment code itself, where TFRMTHSLST1 writes "Nakit" for the same
    // vouchers.
    EXPECT_EQ(column(w.DBGrid3, 1), (QStringList{"N", "N", "N", "N"}));
    EXPECT_EQ(column(w.DBGrid2, 4), (QStringList{"V.Geçmiş", ""}));
    // Unknown numbers: empty grid and panels, registry 0.
    for (const auto& enter : std::initializer_list<std::function<void()>>{[&] { w.TaxpayerNoEntered("77"); },
                                                                          [&] { w.RegistryNoEntered("999"); },
                                                                          [&] { w.NationalNoEntered("33333333330"); }}) {
        // Each round begins from a filled view, so the empty panels below come from the failed
        // entry and not from the round before.
        w.RegistryNoEntered("101");
        enter();
        EXPECT_EQ(w.DBGrid1->rowCount(), 0);
        // Zero means that no person is chosen, which is why the F2 that follows opens nothing.
        EXPECT_EQ(w.currentRegistryNo(), 0);
        EXPECT_TRUE(w.collections().isEmpty());
        EXPECT_TRUE(w.LMUKNO->text().isEmpty());
        pressKey(w, Qt::Key_F2);
        EXPECT_TRUE(opened.isEmpty());
    }
    // A taxpayer whose vouchers are all paid: nothing open, "Tahsilat Ekle (F2)" does nothing.
    w.TaxpayerNoEntered("2");
    EXPECT_EQ(w.currentTaxpayerNo(), 2);
    EXPECT_TRUE(w.unpaid().isEmpty());
    EXPECT_EQ(w.STTHK->text(), Money().toDisplay());
    pressKey(w, Qt::Key_F2);
    EXPECT_TRUE(opened.isEmpty());
    // Bad input: the message, nothing read.
    w.TaxpayerNoEntered("1");
    w.TaxpayerNoEntered("x1");
    w.NationalNoEntered("123");
    // "123" is refused for its length, while 33333333330 above has eleven digits and was looked up
    // and simply not found.
    EXPECT_EQ(messages.texts(), (QStringList{"DİKKAT! Numara Hatalı..", "DİKKAT! T.C. Kimlik No 11 Rakam Olmalıdır.."}));
    // Both refusals leave the person entered before them in place.
    EXPECT_EQ(w.currentTaxpayerNo(), 1);
    // A search picks a taxpayer; reopened, the view shows what it showed.
    search = std::pair<qint64, qint64>{4, 103};
    pressKey(w, Qt::Key_F3);
    EXPECT_EQ(w.currentTaxpayerNo(), 4);
    emit w.SBCIK->clicked();
    // Shown again without a new entry, so what appears must have been kept while the window was
    // closed.
    w.show();
    EXPECT_EQ(w.currentTaxpayerNo(), 4);
    EXPECT_EQ(w.LMUKNO->text(), "4");
    emit w.SBCIK->clicked();
}

TEST_F(ListScreens, TheSmallScreenOpenedByNameForATaxpayer)
{
    auto& w = small();
    EXPECT_EQ(column(w.DBGrid1, 1), (QStringList{"3001", "3002"}));
    EXPECT_EQ(column(w.DBGrid1, 5), (QStringList{"", ""}));   // no state on this screen
    // Lowest number first and all years together, 806 included, unlike the other taxpayer views.
    EXPECT_EQ(column(w.DBGrid2, 0), (QStringList{"801", "802", "803", "804", "806"}));
    // Index 4 is the last of the five rows, voucher 806.
    EXPECT_EQ(w.currentCollectionRow(), 4);   // on the last voucher
    EXPECT_EQ(w.STTHK->text(), (*Money::parse("340")).toDisplay());
    EXPECT_EQ(w.STTHS->text(), Money().toDisplay());   // no line is paid under a receipt yet
    dialogScript = [](shell::ZForm& s) {
        const CollectionOpening& o = dynamic_cast<TFRMTAHSIL&>(s).opening();
        EXPECT_EQ(o.mode, CollectionMode::New);
        EXPECT_EQ(o.MUKNO, 1);
    };
    pressKey(w, Qt::Key_F2);
    EXPECT_EQ(opened, QStringList{"TFRMTAHSIL"});
    // It closes any way.
    w.close();
    EXPECT_FALSE(w.isVisible());
    // A taxpayer without open accruals: F2 does nothing.
    auto& none = small(2, 102);
    // The F2 on taxpayer 1 left an entry here that would hide the result of the next one.
    opened.clear();
    pressKey(none, Qt::Key_F2);
    EXPECT_TRUE(opened.isEmpty());
    pressKey(none, Qt::Key_Escape);
    // Escape closes this window as the title bar does.
    EXPECT_FALSE(none.isVisible());
}

TEST_F(ListScreens, TheVoucherDetailShowsPersonVoucherLinesAndTotals)
{
    c().exec("UPDATE THKTHS SET THSFISNO=802, MAKNO=4502, GEC=1.25 WHERE HARNO=5001");
    // 100 of the line and 1.25 of GEC make the 101.25 that the detail has to show.
    c().exec("UPDATE TAHSIL SET ODTUR='K', TUTAR=101.25 WHERE THSFISNO=802");
    auto& day = dayList();
    standOnDay(day, 802);
    // The recorder does not show a window by itself, so the script does, and the labels can be
    // read afterwards.
    dialogScript = [](shell::ZForm& s) { s.show(); };
    pressKey(day, Qt::Key_F4);
    auto& d = window<TFRMTHSDET>("TFRMTHSDET");
    EXPECT_TRUE(d.isVisible());
    // Taxpayer number and person number share one label, with three spaces between them.
    EXPECT_EQ(d.LMUKNO->text(), "1   101");
    EXPECT_EQ(d.LADSOY->text(), "AHMET YILMAZ");
    EXPECT_EQ(d.LTCKNO->text(), "11111111110");
    EXPECT_EQ(d.LCINS->text(), "E");
    EXPECT_EQ(d.LFISNO->text(), "802");
    EXPECT_EQ(d.LMAKNO->text(), "4502");
    EXPECT_EQ(d.LODTUR->text(), "Kart");
    EXPECT_EQ(d.LTARIH->text(), "10.04.2024");
    EXPECT_EQ(column(d.DBGrid1, 0), QStringList{"5001"});
    EXPECT_EQ(column(d.DBGrid1, 3), QStringList{"BİNA VERGİSİ"});
    EXPECT_EQ(d.STTOPLAM->text(), (*Money::parse("101.25")).toDisplay());
    EXPECT_EQ(d.STGEC->text(), (*Money::parse("1.25")).toDisplay());
    d.close();   // the title-bar close runs its exit
    EXPECT_FALSE(d.isVisible());
    d.show();
    // Shown once more after the close, to try the second way out on the same window.
    pressKey(d, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
    emit day.SBCIK->clicked();
}

} // namespace

TEST_F(ListScreens, TheWorkScreensDeskIsTheSmallScreenWhenItIsThereElseTheCollectionScreen)
{
    auto& door = declaration_screens::collectionsDoor();
    // The door is filled by the registration of the windows in SetUp; without it the calls below
    // would reach nothing.
    ASSERT_TRUE(door.installed());
    QString seen;
    dialogScript = [&seen](shell::ZForm& s) {
        // The text differs by window type, so one comparison checks both which window came up and
        // for whom.
        if (auto* small = dynamic_cast<TFRMTAHS*>(&s)) {
            seen = QString("%1 %2/%3").arg(s.objectName()).arg(small->taxpayerNo()).arg(small->registryNo());
        } else if (auto* desk = dynamic_cast<TFRMTAHSIL*>(&s)) {
            const CollectionOpening& o = desk->opening();
            seen = QString("%1 %2/%3 %4")
                       .arg(s.objectName())
                       .arg(o.MUKNO)
                       .arg(o.TEKSICNO)
                       .arg(o.mode == CollectionMode::New ? "new" : "change");
        }
    };
    // A value means that a window was found to open, an empty result that there was none.
    EXPECT_EQ(door.open(nullptr, {2, 102}), std::optional<bool>(true));
    EXPECT_EQ(seen, "TFRMTAHS 2/102");
    auto& r = shell::ScreenRegistry::instance();
    // The registration is kept, to be put back at the end.
    const auto small = r.unregisterScreen("TFRMTAHS");
    EXPECT_EQ(door.open(nullptr, {1, 101}), std::optional<bool>(true));
    // With the small screen gone the door falls back to the desk, which opens for a new voucher.
    EXPECT_EQ(seen, "TFRMTAHSIL 1/101 new");
    const auto desk = r.unregisterScreen("TFRMTAHSIL");
    seen.clear();
    // Neither window is registered now, so the door reports that it had nothing to open, and no
    // script runs.
    EXPECT_EQ(door.open(nullptr, {1, 101}), std::nullopt);
    EXPECT_TRUE(seen.isEmpty());
    // The registry is shared by the whole process, so both entries go back before the test ends.
    r.registerScreen("TFRMTAHSIL", desk);
    r.registerScreen("TFRMTAHS", small);
}
