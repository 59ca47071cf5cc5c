// Ownership through chains of sales, share sales, transfers, reversals, editor saves and
// declaration runs: each parcel is held exactly once after every step (plans/property_chains.h).
// The drawn chains, then the chains that found a fault, kept as table cases with their choices
// written out: after every step every invariant of the plan holds, and the last step says what
// the clerk reads.

#include "plans/property_chains.h"
#include "declarations/declaration_save_fixture.h"

#include <gtest/gtest.h>

using namespace testing_support::chains;
using chain_plans::PropertyWorld;
namespace scripted = chain_plans::scripted;

namespace {

using Act = std::function<QString(PropertyWorld&)>;

// The n-th sale recorded in the chain (from 0), reversed or not.
qint64 saleNo(PropertyWorld& w, int n)
{
    return w.saleStep.keys().value(n);
}

const QDate kJanuary(2024, 1, 10);
const QDate kLastYear(2023, 12, 28);

// The newest open row the taxpayer holds (0: any taxpayer's): the one the last sale or transfer
// gave him.
qint64 newestOf(PropertyWorld& w, qint64 MUKNO = 0)
{
    qint64 newest = 0;
    for (auto it = w.shapes.cbegin(); it != w.shapes.cend(); ++it)
        if (it->open && (MUKNO == 0 || it->MUKNO == MUKNO)) newest = std::max(newest, it.key());
    return newest;
}

struct Case {
    const char* name;
    QList<Act> steps;
    // What the last step said, or what the clerk read then (the reversal's or the editor's
    // message): each must be in it; a step that refuses says "refused".
    QStringList lastSays;
    QStringList lastDoesNotSay = {};
};

// After every step of the case every invariant of the plan holds (the case stops at the first
// that breaks), and the last step says what the case expects.
void expectCaseHolds(const Case& c)
{
    SCOPED_TRACE(c.name);
    PropertyWorld w;
    QStringList log;
    QString last;
    for (const Act& step : c.steps) {
        try {
            last = step(w);
        } catch (const StepFailed& e) {
            last = "failed: " + e.why();
        }
        log << last;
        const QStringList broken = chain_plans::brokenInvariants(w);
        ASSERT_TRUE(broken.isEmpty()) << broken.join('\n').toStdString() << "\nafter:\n" << log.join('\n').toStdString();
    }
    const QString said = last + "\n" + w.lastMessage;
    for (const QString& text : c.lastSays) EXPECT_TRUE(said.contains(text)) << text.toStdString() << " not in:\n" << said.toStdString();
    for (const QString& text : c.lastDoesNotSay) EXPECT_FALSE(said.contains(text)) << text.toStdString() << " in:\n" << said.toStdString();
}

} // namespace

TEST(PropertyChains, DrawnChainsKeepEveryParcelHeldOnce)
{
    expectChainsHold(chain_plans::propertyChainsPlan(), 1);
}

// The clerk's hands among the sales: the editor closing, reopening and re-sharing rows and
// deleting them between sales and reversals, sales of several rows and to several buyers, a
// building, the demolition, a name at its columns' width: a reversal gives back exactly the rows
// before its sale, or refuses and changes nothing.
TEST(PropertyChains, HandEditsBetweenSalesAndReversals)
{
    expectChainsHold(chain_plans::propertyHandEditsPlan(), 1);
}

// A reversal gives back exactly what its sale took, or refuses and changes nothing: each row the
// sale touched is compared with the row as the sale left it (kept whole beside its trace), and a
// change since by the clerk's hand or by any operation refuses it, each change named once. Found
// by the plans before the mend: the reversal looked only at later sales and holders and wrote the
// rows back as its trace said, over what the clerk had typed since.
TEST(PropertyChains, AReversalGivesBackExactlyWhatItsSaleTookOrRefuses)
{
    // Found by seed 11 of the hand-edits plan's share sales, the editor's close and the reversal
    // before the mend: the share sale's row 10, closed by hand, came back closed and whole, held by
    // nobody.
    expectChainHolds(chain_plans::propertyHandEditsPlan(),
                     {{"share sale", 92565}, {"share sale", 91441}, {"editor closes a row", 19305}, {"reversal", 66191}});
    // Found by seed 13 of the hand-edits plan: a row moved by a sale, its shares typed anew (1/1 as
    // 2/2), the sale reversed: the seller got the typed shares and the serial the editor drew.
    expectChainHolds(chain_plans::propertyHandEditsPlan(),
                     {{"sale by move", 57205}, {"editor re-shares a row", 68940}, {"reversal", 27171}});
    // Found by seed 5 of the ownership plan's sales by move and reversals: a row sold on by move,
    // the first sale's reversal named the later sale and again an "Aktarma" that never happened.
    expectChainHolds(chain_plans::propertyChainsPlan(), {{"sale by move", 23857}, {"sale by move", 99689}, {"reversal", 82444}});

    const QList<Case> cases = {
        {"a share sale (the seller keeps half), the seller's row closed in the editor, reversed",
         {[](PropertyWorld& w) { return scripted::shareSale(w, 7, 2, 1, 1, kJanuary); },
          [](PropertyWorld& w) { return scripted::editorSetClosing(w, 7, true); },
          [](PropertyWorld& w) { return scripted::reverse(w, saleNo(w, 0)); }},
         {"refused", "satışın zerpa kayıtları değiştirilmiş", "Değişiklik: Zerpa No: 7 - Mükellef: 1 AHMET YILMAZ - ", "Kapalı: Hayır → Evet, Kapanış Tarihi: boş → "}},
        {"then reopened by hand, reversed: the rows before the sale",
         {[](PropertyWorld& w) { return scripted::shareSale(w, 7, 2, 1, 1, kJanuary); },
          [](PropertyWorld& w) { return scripted::editorSetClosing(w, 7, true); },
          [](PropertyWorld& w) { return scripted::editorSetClosing(w, 7, false); },
          [](PropertyWorld& w) { return scripted::reverse(w, saleNo(w, 0)); }},
         {"refused", "Em.Sıra No: boş → 1"}},
        {"a sale by move, the buyer's row closed in the editor, reversed",
         {[](PropertyWorld& w) { return scripted::wholeSale(w, 7, 2, false, kJanuary); },
          [](PropertyWorld& w) { return scripted::editorSetClosing(w, 7, true); },
          [](PropertyWorld& w) { return scripted::reverse(w, saleNo(w, 0)); }},
         {"refused", "Değişiklik: Zerpa No: 7 - Mükellef: 2 ÇINAR LTD - ", "Kapalı: Hayır → Evet"}},
        {"a sale by copy, the seller's closed row reopened in the editor, reversed",
         {[](PropertyWorld& w) { return scripted::wholeSale(w, 7, 2, true, kJanuary); },
          [](PropertyWorld& w) { return scripted::editorSetClosing(w, 7, false); },
          [](PropertyWorld& w) { return scripted::reverse(w, saleNo(w, 0)); }},
         {"refused", "Değişiklik: Zerpa No: 7 - Mükellef: 1 AHMET YILMAZ - ", "Kapalı: Evet → Hayır"}},
        {"a share sale, the buyer's copy re-shared in the editor, reversed",
         {[](PropertyWorld& w) { return scripted::shareSale(w, 7, 2, 1, 1, kJanuary); },
          [](PropertyWorld& w) { return scripted::editorSetShares(w, 1001, 2, 4); },
          [](PropertyWorld& w) { return scripted::reverse(w, saleNo(w, 0)); }},
         {"refused", "Hisse Pay: 1 → 2, Hisse Payda: 2 → 4"}},
        {"a share sale, the buyer's copy deleted, reversed",
         {[](PropertyWorld& w) { return scripted::shareSale(w, 7, 2, 1, 1, kJanuary); },
          [](PropertyWorld& w) { return scripted::deleteRow(w, 1001); },
          [](PropertyWorld& w) { return scripted::reverse(w, saleNo(w, 0)); }},
         {"refused", "Silinmiş: Zerpa No: 1001 - Mükellef: 2 ÇINAR LTD"}},
        // A later sale by move is named once, as that sale; the count says one.
        {"a sale by move sold on by move, the first reversed",
         {[](PropertyWorld& w) { return scripted::wholeSale(w, 7, 3, false, kJanuary); },
          [](PropertyWorld& w) { return scripted::wholeSale(w, 7, 2, false, kJanuary); },
          [](PropertyWorld& w) { return scripted::reverse(w, saleNo(w, 0)); }},
         {"refused", "taşınmaz yeniden el değiştirmiş", "Satış Fiş No: "},
         {"Aktarma"}},
        // Nothing changed: exactly the rows before the sale, whatever the sale did.
        {"a share sale leaving the seller nothing, reversed",
         {[](PropertyWorld& w) { return scripted::shareSale(w, 7, 2, 1, 0, kJanuary); },
          [](PropertyWorld& w) { return scripted::reverse(w, saleNo(w, 0)); }},
         {"reversed"}},
        {"a demolition of two rows, reversed",
         {[](PropertyWorld& w) { return scripted::demolish(w, {7, 10}, kJanuary); },
          [](PropertyWorld& w) { return scripted::reverse(w, saleNo(w, 0)); }},
         {"reversed"}},
        {"a demolition, the closed row reopened in the editor, reversed",
         {[](PropertyWorld& w) { return scripted::demolish(w, {7}, kJanuary); },
          [](PropertyWorld& w) { return scripted::editorSetClosing(w, 7, false); },
          [](PropertyWorld& w) { return scripted::reverse(w, saleNo(w, 0)); }},
         {"refused", "Kapalı: Evet → Hayır"}},
    };
    for (const Case& c : cases) expectCaseHolds(c);
}

TEST(PropertyChains, AReversalRefusedForChangesSaysHowManyAndListsEachOnce)
{
    PropertyWorld w;
    scripted::wholeSale(w, 7, 3, false, kJanuary);
    scripted::wholeSale(w, 7, 2, false, kJanuary);
    scripted::reverse(w, saleNo(w, 0));
    ASSERT_EQ(w.refusalRows.size(), 1) << w.refusalRows.join('\n').toStdString();
    EXPECT_TRUE(w.refusalRows.first().startsWith(QStringLiteral("Satış Fiş No: ")));
}

// Onward sales by copy and share sale, each entered late, so the last buyer's row is the first
// holder's declared year many sales back. Before, the list of properties without a declaration
// followed a row back over four sales only and listed the fifth buyer's row, which the run counts
// as declared.
TEST(PropertyChains, LongOnwardSaleChainsCountTheFirstHoldersDeclaration)
{
    expectChainsHold(chain_plans::propertyOnwardSalesPlan(), 1);
    // The shortest such chain: the field of taxpayer 1 declared, then sold on five times.
    const auto onward = [](qint64 buyer, bool byShare) {
        return [buyer, byShare](PropertyWorld& w) {
            return byShare ? scripted::shareSale(w, newestOf(w), buyer, 1, 1, kLastYear)
                           : scripted::wholeSale(w, newestOf(w), buyer, true, kLastYear);
        };
    };
    expectCaseHolds({"the first holder's run, then five onward sales entered late",
                     {[](PropertyWorld& w) { return scripted::declare(w, 1); }, onward(2, false), onward(3, true),
                      onward(4, false), onward(1, false), onward(2, false),
                      [](PropertyWorld& w) { return scripted::declare(w, 2); }},
                     {"declaration run of 2"},
                     {"1001 at", "1005 at"}});
}

TEST(PropertyChains, TheDrawnChainsThatFoundAFaultHold)
{
    // A share sale, the seller's kept half moved on by "Taşı", the share sale reversed: the
    // reversal stopped on the key of the row it made again for the seller.
    expectChainHolds(chain_plans::propertyChainsPlan(), {{"share sale", 26990}, {"Taşı", 48758}, {"reversal", 56362}});
    // The former holder's run, "Taşı", then the new holder's run: the parcel was taxed again for
    // the year its former holder had declared.
    expectChainHolds(chain_plans::propertyChainsPlan(), {{"declaration run", 63528}, {"Taşı", 74730}, {"declaration run", 77088}});
}

TEST(PropertyChains, TheChainsThatFoundAFaultHoldEveryInvariantAfterEveryStep)
{
    const QString changedMeanwhile = QStringLiteral("DİKKAT! Bu kayıt başka bir kullanıcı tarafından değiştirildi.");
    const QList<Case> cases = {
        // A reversal knows what happened since the sale.
        {"a copy sold on by copy, then the first sale reversed",
         {[](PropertyWorld& w) { return scripted::wholeSale(w, 7, 2, true, kJanuary); },
          [](PropertyWorld& w) { return scripted::wholeSale(w, 1001, 3, true, kJanuary); },
          [](PropertyWorld& w) { return scripted::reverse(w, saleNo(w, 0)); }},
         {"refused", "yeniden el değiştirmiş", "Satış Fiş No: "}},
        {"a share sale whose buyer sold his half on by copy, reversed",
         {[](PropertyWorld& w) { return scripted::shareSale(w, 7, 2, 1, 1, kJanuary); },
          [](PropertyWorld& w) { return scripted::wholeSale(w, 1001, 3, true, kJanuary); },
          [](PropertyWorld& w) { return scripted::reverse(w, saleNo(w, 0)); }},
         {"refused", "Satış Fiş No: "}},
        {"then the seller's kept half sold on as well, reversed again",
         {[](PropertyWorld& w) { return scripted::shareSale(w, 7, 2, 1, 1, kJanuary); },
          [](PropertyWorld& w) { return scripted::wholeSale(w, 1001, 3, true, kJanuary); },
          [](PropertyWorld& w) { return scripted::reverse(w, saleNo(w, 0)); },
          [](PropertyWorld& w) { return scripted::wholeSale(w, 7, 4, true, kJanuary); },
          [](PropertyWorld& w) { return scripted::reverse(w, saleNo(w, 0)); }},
         {"refused", "Alıcı: 3 MEHMET DEMİR", "Alıcı: 4 AYŞE KAYA"}},
        {"a share sale whose seller's kept half was moved on by \"Taşı\", reversed",
         {[](PropertyWorld& w) { return scripted::shareSale(w, 7, 2, 1, 1, kJanuary); },
          [](PropertyWorld& w) { return scripted::transfer(w, 7, 3, false); },
          [](PropertyWorld& w) { return scripted::reverse(w, saleNo(w, 0)); }},
         {"refused", "Aktarma: Zerpa No: 7", "Şimdiki Mükellef: 3 MEHMET DEMİR"}},
        {"a share sale whose seller's kept half was sold on by move, reversed",
         {[](PropertyWorld& w) { return scripted::shareSale(w, 7, 2, 1, 1, kJanuary); },
          [](PropertyWorld& w) { return scripted::wholeSale(w, 7, 4, false, kJanuary); },
          [](PropertyWorld& w) { return scripted::reverse(w, saleNo(w, 0)); }},
         // The later sale named by its number, its date and both parties.
         {"refused", "Satış Fiş No: ", " - Tarih: 10.01.2024 - Satıcı: 1 AHMET YILMAZ - Alıcı: 4 AYŞE KAYA"}},
        {"a move whose buyer share-sold half of it, reversed before and after the share sale",
         {[](PropertyWorld& w) { return scripted::wholeSale(w, 7, 2, false, kJanuary); },
          [](PropertyWorld& w) { return scripted::shareSale(w, 7, 3, 1, 1, kJanuary); },
          [](PropertyWorld& w) { return scripted::reverse(w, saleNo(w, 0)); },
          [](PropertyWorld& w) { return scripted::reverse(w, saleNo(w, 1)); },
          [](PropertyWorld& w) { return scripted::reverse(w, saleNo(w, 0)); }},
         {"reversed"},
         {"refused"}},
        {"a copy sold on by move and the buyer's copy moved on by \"Taşı\", reversed",
         {[](PropertyWorld& w) { return scripted::wholeSale(w, 7, 2, true, kJanuary); },
          [](PropertyWorld& w) { return scripted::transfer(w, 1001, 4, false); },
          [](PropertyWorld& w) { return scripted::reverse(w, saleNo(w, 0)); }},
         {"refused", "Aktarma: Zerpa No: 1001"}},
        {"a move's row moved on by \"Taşı\", declared there and moved back, then the sale reversed",
         {[](PropertyWorld& w) { return scripted::wholeSale(w, 7, 2, false, kJanuary); },
          [](PropertyWorld& w) { return scripted::transfer(w, 7, 3, false); },
          [](PropertyWorld& w) { return scripted::declare(w, 3); },
          [](PropertyWorld& w) { return scripted::transfer(w, 7, 2, false); },
          [](PropertyWorld& w) { return scripted::reverse(w, saleNo(w, 0)); }},
         {"refused", "Mükellef: 3 MEHMET DEMİR - Yıllar: 2024"}},
        {"a copy's row moved on by \"Taşı\", declared there and moved back, then the sale reversed",
         {[](PropertyWorld& w) { return scripted::wholeSale(w, 7, 2, true, kJanuary); },
          [](PropertyWorld& w) { return scripted::transfer(w, 1001, 3, false); },
          [](PropertyWorld& w) { return scripted::declare(w, 3); },
          [](PropertyWorld& w) { return scripted::transfer(w, 1001, 2, false); },
          [](PropertyWorld& w) { return scripted::reverse(w, saleNo(w, 0)); }},
         {"refused", "Mükellef: 3 MEHMET DEMİR - Yıllar: 2024"}},
        {"a share sale's kept half moved on by \"Taşı\", declared there and moved back, then reversed",
         {[](PropertyWorld& w) { return scripted::shareSale(w, 7, 2, 1, 1, kJanuary); },
          [](PropertyWorld& w) { return scripted::transfer(w, 7, 3, false); },
          [](PropertyWorld& w) { return scripted::declare(w, 3); },
          [](PropertyWorld& w) { return scripted::transfer(w, 7, 1, false); },
          [](PropertyWorld& w) { return scripted::reverse(w, saleNo(w, 0)); }},
         {"refused", "Mükellef: 3 MEHMET DEMİR - Yıllar: 2024"}},
        // "Since the sale" is since the sale was recorded.
        {"a share sale typed with next year's date, the seller's reduced declaration since, reversed",
         {[](PropertyWorld& w) { return scripted::shareSale(w, 7, 2, 1, 1, QDate(2025, 2, 1)); },
          [](PropertyWorld& w) { return scripted::declare(w, 1); },
          [](PropertyWorld& w) { return scripted::reverse(w, saleNo(w, 0)); }},
         {"refused", "satış kaydından sonra"}},
        {"a share sale entered after the seller's run with an earlier deed date, reversed",
         {[](PropertyWorld& w) { return scripted::declare(w, 1); },
          [](PropertyWorld& w) { return scripted::shareSale(w, 7, 2, 1, 1, kJanuary); },
          [](PropertyWorld& w) { return scripted::reverse(w, saleNo(w, 0)); }},
         {"reversed"},
         {"refused"}},
        {"a share sale typed with next year's date, the buyer's declaration of the sale's year since, reversed",
         {[](PropertyWorld& w) { return scripted::shareSale(w, 8, 1, 2, 1, QDate(2025, 2, 3)); },
          [](PropertyWorld& w) { return scripted::declare(w, 1); },
          [](PropertyWorld& w) { return scripted::reverse(w, saleNo(w, 0)); }},
         {"refused", "Alıcının", "Yıllar: 2024"}},
        // A row changed meanwhile is never overwritten.
        {"an editor left open while its row is sold by copy",
         {[](PropertyWorld& w) { return scripted::editorOpen(w, 7); },
          [](PropertyWorld& w) { return scripted::wholeSale(w, 7, 2, true, kJanuary); },
          [](PropertyWorld& w) { return scripted::editorSave(w); }},
         {"refused", changedMeanwhile}},
        {"an editor left open while its row is share-sold",
         {[](PropertyWorld& w) { return scripted::editorOpen(w, 7); },
          [](PropertyWorld& w) { return scripted::shareSale(w, 7, 2, 1, 1, kJanuary); },
          [](PropertyWorld& w) { return scripted::editorSave(w); }},
         {"refused", changedMeanwhile}},
        {"an editor left open while its row is sold and the sale reversed",
         {[](PropertyWorld& w) { return scripted::editorOpen(w, 8); },
          [](PropertyWorld& w) { return scripted::shareSale(w, 8, 3, 1, 1, kJanuary); },
          [](PropertyWorld& w) { return scripted::reverse(w, saleNo(w, 0)); },
          [](PropertyWorld& w) { return scripted::editorSave(w); }},
         {"editor saved row 8"}},
    };
    for (const Case& c : cases) expectCaseHolds(c);
}

// A sale entered after the seller's run of the year with a deed date of the year before: the
// buyer is taxed from the deed's next year, the year the seller has already declared. By move the
// buyer holds the seller's row and its declaration; by copy or by share sale he holds a new row,
// for which the seller's row's declarations made before the sale was recorded count
// (yearsDeclaredOfHeldRows), over any number of onward sales: the parcel is taxed once. Before,
// the buyer's run taxed the year again (2/1 by copy, 3/2 by a share sale of half). A declaration
// the seller made after the sale was recorded is of what he kept and stands for nobody else.
TEST(PropertyChains, ASaleEnteredLateWithLastYearsDeedDateTaxesTheYearOnce)
{
    const QDate lastYear = kLastYear;
    const QList<Case> cases = {
        {"by move",
         {[](PropertyWorld& w) { return scripted::declare(w, 1); },
          [lastYear](PropertyWorld& w) { return scripted::wholeSale(w, 7, 2, false, lastYear); },
          [](PropertyWorld& w) { return scripted::declare(w, 2); }},
         {"declaration run of 2"}},
        {"by copy",
         {[](PropertyWorld& w) { return scripted::declare(w, 1); },
          [lastYear](PropertyWorld& w) { return scripted::wholeSale(w, 7, 2, true, lastYear); },
          [](PropertyWorld& w) { return scripted::declare(w, 2); }},
         {"declaration run of 2"},
         {"1001 at"}},
        {"by share sale",
         {[](PropertyWorld& w) { return scripted::declare(w, 1); },
          [lastYear](PropertyWorld& w) { return scripted::shareSale(w, 7, 2, 1, 1, lastYear); },
          [](PropertyWorld& w) { return scripted::declare(w, 2); }},
         {"declaration run of 2"},
         {"1001 at"}},
        {"by copy, and on by copy to a third, both entered late",
         {[](PropertyWorld& w) { return scripted::declare(w, 1); },
          [lastYear](PropertyWorld& w) { return scripted::wholeSale(w, 7, 2, true, lastYear); },
          [lastYear](PropertyWorld& w) { return scripted::wholeSale(w, newestOf(w, 2), 3, true, lastYear); },
          [](PropertyWorld& w) { return scripted::declare(w, 2); },
          [](PropertyWorld& w) { return scripted::declare(w, 3); }},
         {"declaration run of 3"},
         {"1002 at"}},
        {"by share sale, the buyer's half on by copy to a third, both entered late",
         {[](PropertyWorld& w) { return scripted::declare(w, 1); },
          [lastYear](PropertyWorld& w) { return scripted::shareSale(w, 7, 2, 1, 1, lastYear); },
          [lastYear](PropertyWorld& w) { return scripted::wholeSale(w, newestOf(w, 2), 3, true, lastYear); },
          [](PropertyWorld& w) { return scripted::declare(w, 1); },
          [](PropertyWorld& w) { return scripted::declare(w, 3); }},
         {"declaration run of 3"},
         {"1002 at"}},
        {"by share sale, the buyer's half moved on by \"Taşı\", the new holder's run",
         {[](PropertyWorld& w) { return scripted::declare(w, 1); },
          [lastYear](PropertyWorld& w) { return scripted::shareSale(w, 7, 2, 1, 1, lastYear); },
          [](PropertyWorld& w) { return scripted::transfer(w, newestOf(w, 2), 3, false); },
          [](PropertyWorld& w) { return scripted::declare(w, 3); }},
         {"declaration run of 3"},
         {"1001 at"}},
        // The seller's run after the sale declares his kept half only: the buyer's half is his.
        {"a share sale entered late, the seller's run since, then the buyer's",
         {[lastYear](PropertyWorld& w) { return scripted::shareSale(w, 7, 2, 1, 1, lastYear); },
          [](PropertyWorld& w) { return scripted::declare(w, 1); },
          [](PropertyWorld& w) { return scripted::declare(w, 2); }},
         {"declaration run of 2", "1001 at 1/2 tax"}},
    };
    for (const Case& c : cases) expectCaseHolds(c);
}

// A year is declared once for the parcel, whoever declared it while it was his, and every reader
// of "declared" agrees: the list of properties without a declaration counts the year as the
// holder's run does (the plan's invariant, after every step), and the run's late-declaration
// penalty falls only on a parcel that nobody declared in time. Before, the list asked the row's
// holder alone (a row declared by its former holder before a "Taşı", or a buyer's row whose
// seller declared the year before the sale was recorded, was listed as undeclared), and the
// penalty counted the holder's own declarations alone (a field moved by "Taşı" drew it on the
// new holder's first run though its former holder had declared the year before).
TEST(PropertyChains, TheYearIsDeclaredOnceForTheParcelWhoeverDeclaredItWhileItWasHis)
{
    const QDate lastYear(2023, 12, 28);
    const QList<Case> cases = {
        {"declared by its holder, then moved by \"Taşı\"",
         {[](PropertyWorld& w) { return scripted::declare(w, 1); },
          [](PropertyWorld& w) { return scripted::transfer(w, 7, 2, false); },
          [](PropertyWorld& w) { return scripted::declare(w, 2); }},
         {"declaration run of 2: 8 at 1/1"},
         {"7 at"}},
        {"declared by the seller, then sold late by copy with last year's deed date",
         {[](PropertyWorld& w) { return scripted::declare(w, 1); },
          [lastYear](PropertyWorld& w) { return scripted::wholeSale(w, 7, 2, true, lastYear); }},
         {"sale "}},
        {"declared by the seller, then share-sold late with last year's deed date",
         {[](PropertyWorld& w) { return scripted::declare(w, 1); },
          [lastYear](PropertyWorld& w) { return scripted::shareSale(w, 7, 2, 1, 1, lastYear); }},
         {"share sale "}},
        // The buyer by move declares his year of acquisition himself (without tax): listed.
        {"declared by the seller, then sold by move this year",
         {[](PropertyWorld& w) { return scripted::declare(w, 1); },
          [](PropertyWorld& w) { return scripted::wholeSale(w, 7, 2, false, kJanuary); }},
         {"sale "}},
        {"moved by \"Taşı\" before anybody declared it",
         {[](PropertyWorld& w) { return scripted::transfer(w, 7, 2, false); },
          [](PropertyWorld& w) { return scripted::declare(w, 1); }},
         {"declaration run of 1"}},
        // Every row was acquired in 2010 (taxpayer 4 holds none): a first declaration is a late one.
        {"a field moved by \"Taşı\" before anybody declared it, the new holder's run",
         {[](PropertyWorld& w) { return scripted::transfer(w, 10, 4, false); },
          [](PropertyWorld& w) { return scripted::declare(w, 4); }},
         {"declaration run of 4: 10 at 1/1", "late-declaration penalty"}},
        {"a field declared by its holder for 2023, moved by \"Taşı\", the new holder's 2024 run",
         {[](PropertyWorld& w) { return scripted::declare(w, 1, 2023); },
          [](PropertyWorld& w) { return scripted::transfer(w, 10, 4, false); },
          [](PropertyWorld& w) { return scripted::declare(w, 4); }},
         {"declaration run of 4: 10 at 1/1"},
         {"late-declaration penalty"}},
    };
    for (const Case& c : cases) expectCaseHolds(c);
}

// "Since the sale was recorded" is decided by the moments where both are known (the sale's
// SATISIZ.KAYZAMAN, the declaration's BEYAN.KAYZAMAN written by the run's save), by the days
// otherwise. Before, the days decided always, and a declaration made the same day before the sale
// counted as made after it: the seller's morning run refused the afternoon's sale's reversal with
// the untrue "satış kaydından sonra", and did not stand for the buyer's share of the year, which
// the buyer's run then taxed again (3/2).
TEST(PropertyChains, SinceTheSaleIsDecidedByTheMomentsOnTheSaleDay)
{
    const QDate lastYear(2023, 12, 28);
    const QList<Case> cases = {
        {"the seller's run in the morning, a share sale that afternoon, reversed",
         {[](PropertyWorld& w) { return scripted::declare(w, 1); },
          [](PropertyWorld& w) { return scripted::laterThatDay(w); },
          [](PropertyWorld& w) { return scripted::shareSale(w, 7, 2, 1, 1, kJanuary); },
          [](PropertyWorld& w) { return scripted::reverse(w, saleNo(w, 0)); }},
         {"reversed"},
         {"refused"}},
        {"the seller's run in the morning, a share sale entered late that afternoon, the buyer's run",
         {[](PropertyWorld& w) { return scripted::declare(w, 1); },
          [](PropertyWorld& w) { return scripted::laterThatDay(w); },
          [lastYear](PropertyWorld& w) { return scripted::shareSale(w, 7, 2, 1, 1, lastYear); },
          [](PropertyWorld& w) { return scripted::declare(w, 2); }},
         {"declaration run of 2"},
         {"1001 at"}},
        {"a share sale in the morning, the seller's run that afternoon, reversed",
         {[](PropertyWorld& w) { return scripted::shareSale(w, 7, 2, 1, 1, kJanuary); },
          [](PropertyWorld& w) { return scripted::laterThatDay(w); },
          [](PropertyWorld& w) { return scripted::declare(w, 1); },
          [](PropertyWorld& w) { return scripted::reverse(w, saleNo(w, 0)); }},
         {"refused", "satış kaydından sonra"}},
        {"a share sale entered late in the morning, the seller's run that afternoon, the buyer's run",
         {[lastYear](PropertyWorld& w) { return scripted::shareSale(w, 7, 2, 1, 1, lastYear); },
          [](PropertyWorld& w) { return scripted::laterThatDay(w); },
          [](PropertyWorld& w) { return scripted::declare(w, 1); },
          [](PropertyWorld& w) { return scripted::declare(w, 2); }},
         {"declaration run of 2", "1001 at 1/2 tax"}},
    };
    for (const Case& c : cases) expectCaseHolds(c);
}

// The moments "since the sale" compares are the server's, whatever clock the desk that wrote them
// keeps: a sale recorded at one desk and the seller's run at another whose clock is hours off are
// ordered as they happened. Before, each desk wrote its own clock's moment: a run taken after the
// sale at a desk five hours behind counted as before it (the reversal undid a row the seller had
// declared since, at the share he kept), and a run taken before the sale at a desk five hours
// ahead counted as after it (the reversal was refused with the untrue "satış kaydından sonra",
// and the seller's declaration of the whole did not stand for the buyer's half, which his run
// taxed again).
TEST(PropertyChains, SinceTheSaleIsDecidedByTheServersClockWhateverTheDesksClockSays)
{
    const QDate lastYear(2023, 12, 28);
    const QList<Case> cases = {
        {"a share sale, the seller's run that day at a desk five hours behind, reversed",
         {[](PropertyWorld& w) { return scripted::shareSale(w, 7, 2, 1, 1, kJanuary); },
          [](PropertyWorld& w) { return scripted::laterThatDay(w); },
          [](PropertyWorld& w) { return scripted::atTheSecondDesk(w, -5); },
          [](PropertyWorld& w) { return scripted::declare(w, 1); },
          [](PropertyWorld& w) { return scripted::reverse(w, saleNo(w, 0)); }},
         {"refused", "satış kaydından sonra"}},
        {"the seller's run at a desk five hours ahead, a share sale that day, reversed",
         {[](PropertyWorld& w) { return scripted::atTheSecondDesk(w, 5); },
          [](PropertyWorld& w) { return scripted::declare(w, 1); },
          [](PropertyWorld& w) { return scripted::laterThatDay(w); },
          [](PropertyWorld& w) { return scripted::shareSale(w, 7, 2, 1, 1, kJanuary); },
          [](PropertyWorld& w) { return scripted::reverse(w, saleNo(w, 0)); }},
         {"reversed"},
         {"refused"}},
        {"the seller's run at a desk five hours ahead, a share sale entered late that day, the buyer's run",
         {[](PropertyWorld& w) { return scripted::atTheSecondDesk(w, 5); },
          [](PropertyWorld& w) { return scripted::declare(w, 1); },
          [](PropertyWorld& w) { return scripted::laterThatDay(w); },
          [lastYear](PropertyWorld& w) { return scripted::shareSale(w, 7, 2, 1, 1, lastYear); },
          [](PropertyWorld& w) { return scripted::declare(w, 2); }},
         {"declaration run of 2"},
         {"1001 at"}},
        {"a share sale at a desk five hours ahead, the seller's run that day, reversed",
         {[](PropertyWorld& w) { return scripted::atTheSecondDesk(w, 5); },
          [](PropertyWorld& w) { return scripted::shareSale(w, 7, 2, 1, 1, kJanuary); },
          [](PropertyWorld& w) { return scripted::laterThatDay(w); },
          [](PropertyWorld& w) { return scripted::declare(w, 1); },
          [](PropertyWorld& w) { return scripted::reverse(w, saleNo(w, 0)); }},
         {"refused", "satış kaydından sonra"}},
    };
    for (const Case& c : cases) expectCaseHolds(c);
}

namespace {

// The next step at once, the same day, at a desk whose clock says `ms` after the last step (below 0,
// before it): the moments are the server's, so the steps stay in the order they were taken.
Act nextStepAfter(qint64 ms)
{
    return [ms](PropertyWorld& w) {
        w.laterThatDay = true;
        w.clock = w.clock.addSecs(-3600).addMSecs(ms);
        return QStringLiteral("the next step %1 ms on the desk's clock after the last").arg(ms);
    };
}

// The sales recorded so far as a file from before the moment was kept holds them: no moment.
QString salesWithoutMoment(PropertyWorld& w)
{
    w.town->c->exec(QStringLiteral("UPDATE SATISIZ SET KAYZAMAN=NULL"));
    return QStringLiteral("the sales' moments dropped, as an older file holds them");
}

} // namespace

// Same-day moments at their edges: a sale and a declaration within one second of each other, in
// either order, a reversal after both, and a sale an older file holds without its moment (its
// day decides: a declaration of that day counts as made since, the safe side for the reversal).
TEST(PropertyChains, SinceTheSaleHoldsWithinOneSecondAndWithoutTheSalesMoment)
{
    const QDate lastYear(2023, 12, 28);
    const QList<Case> cases = {
        {"a share sale, the seller's run 300 ms later, reversed",
         {[](PropertyWorld& w) { return scripted::shareSale(w, 7, 2, 1, 1, kJanuary); }, nextStepAfter(300),
          [](PropertyWorld& w) { return scripted::declare(w, 1); },
          [](PropertyWorld& w) { return scripted::reverse(w, saleNo(w, 0)); }},
         {"refused", "satış kaydından sonra"}},
        {"the seller's run, a share sale 300 ms later, reversed",
         {[](PropertyWorld& w) { return scripted::declare(w, 1); }, nextStepAfter(300),
          [](PropertyWorld& w) { return scripted::shareSale(w, 7, 2, 1, 1, kJanuary); },
          [](PropertyWorld& w) { return scripted::reverse(w, saleNo(w, 0)); }},
         {"reversed"},
         {"refused"}},
        {"the seller's run, a share sale entered late 300 ms later, the buyer's run",
         {[](PropertyWorld& w) { return scripted::declare(w, 1); }, nextStepAfter(300),
          [lastYear](PropertyWorld& w) { return scripted::shareSale(w, 7, 2, 1, 1, lastYear); },
          [](PropertyWorld& w) { return scripted::declare(w, 2); }},
         {"declaration run of 2"},
         {"1001 at"}},
        {"a share sale and the seller's run in the same millisecond, reversed",
         {[](PropertyWorld& w) { return scripted::shareSale(w, 7, 2, 1, 1, kJanuary); }, nextStepAfter(0),
          [](PropertyWorld& w) { return scripted::declare(w, 1); },
          [](PropertyWorld& w) { return scripted::reverse(w, saleNo(w, 0)); }},
         {"refused", "satış kaydından sonra"}},
        {"the seller's run in the morning, a share sale that afternoon an older file holds without its moment, reversed",
         {[](PropertyWorld& w) { return scripted::declare(w, 1); },
          [](PropertyWorld& w) { return scripted::laterThatDay(w); },
          [](PropertyWorld& w) { return scripted::shareSale(w, 7, 2, 1, 1, w.clock.date()); }, salesWithoutMoment,
          [](PropertyWorld& w) { return scripted::reverse(w, saleNo(w, 0)); }},
         {"refused", "satış kaydından sonra"}},
        {"a share sale without its moment, the seller's run the next day, reversed",
         {[](PropertyWorld& w) { return scripted::shareSale(w, 7, 2, 1, 1, kJanuary); }, salesWithoutMoment,
          [](PropertyWorld& w) { return scripted::declare(w, 1); },
          [](PropertyWorld& w) { return scripted::reverse(w, saleNo(w, 0)); }},
         {"refused", "satış kaydından sonra"}},
    };
    for (const Case& c : cases) expectCaseHolds(c);
}

namespace {

// Every sale and declaration recorded so far in one millisecond of the server's clock, as two
// desks can record them: the moments tie and only the order of recording tells them apart.
QString momentsTied(PropertyWorld& w)
{
    for (const char* table : {"SATISIZ", "BEYAN"})
        w.town->c->exec(QStringLiteral("UPDATE %1 SET KAYZAMAN=TIMESTAMP '2024-01-15 10:00:00.000' WHERE KAYZAMAN IS NOT NULL")
                            .arg(QString::fromLatin1(table)));
    return QStringLiteral("the sales' and declarations' moments tied");
}

// ... as an older file holds them: recorded before their order was kept.
QString ordersDropped(PropertyWorld& w)
{
    for (const char* table : {"SATISIZ", "BEYAN"})
        w.town->c->exec(QStringLiteral("UPDATE %1 SET KAYSIRA=NULL").arg(QString::fromLatin1(table)));
    return QStringLiteral("the sales' and declarations' order dropped");
}

} // namespace

// A sale and a declaration run recorded in the same millisecond of the server's clock are ordered
// by the order they were recorded in (one generator for both), as two moments a tick apart are.
// Before, a tie counted as since the sale: the seller's run saved before the sale refused its
// reversal with the untrue "satış kaydından sonra" and did not stand for the buyer's half, which
// the buyer's run taxed again. Rows kept before the order was (no order) still tie on their
// moments, and the tie counts as since, the safe side for the reversal.
TEST(PropertyChains, ASaleAndADeclarationInOneTickOfTheServersClockAreOrderedAsRecorded)
{
    const QDate lastYear(2023, 12, 28);
    const QList<Case> cases = {
        {"the seller's run, a share sale in the same millisecond, reversed",
         {[](PropertyWorld& w) { return scripted::declare(w, 1); }, nextStepAfter(0),
          [](PropertyWorld& w) { return scripted::shareSale(w, 7, 2, 1, 1, kJanuary); }, momentsTied,
          [](PropertyWorld& w) { return scripted::reverse(w, saleNo(w, 0)); }},
         {"reversed"},
         {"refused"}},
        {"the seller's run, a share sale entered late in the same millisecond, the buyer's run",
         {[](PropertyWorld& w) { return scripted::declare(w, 1); }, nextStepAfter(0),
          [lastYear](PropertyWorld& w) { return scripted::shareSale(w, 7, 2, 1, 1, lastYear); }, momentsTied,
          [](PropertyWorld& w) { return scripted::declare(w, 2); }},
         {"declaration run of 2"},
         {"1001 at"}},
        {"a share sale, the seller's run in the same millisecond, reversed",
         {[](PropertyWorld& w) { return scripted::shareSale(w, 7, 2, 1, 1, kJanuary); }, nextStepAfter(0),
          [](PropertyWorld& w) { return scripted::declare(w, 1); }, momentsTied,
          [](PropertyWorld& w) { return scripted::reverse(w, saleNo(w, 0)); }},
         {"refused", "satış kaydından sonra"}},
        {"a share sale entered late, the seller's run in the same millisecond, the buyer's run",
         {[lastYear](PropertyWorld& w) { return scripted::shareSale(w, 7, 2, 1, 1, lastYear); }, nextStepAfter(0),
          [](PropertyWorld& w) { return scripted::declare(w, 1); }, momentsTied,
          [](PropertyWorld& w) { return scripted::declare(w, 2); }},
         {"declaration run of 2", "1001 at 1/2 tax"}},
        {"the seller's run, a share sale in the same millisecond, both kept before their order was, reversed",
         {[](PropertyWorld& w) { return scripted::declare(w, 1); }, nextStepAfter(0),
          [](PropertyWorld& w) { return scripted::shareSale(w, 7, 2, 1, 1, kJanuary); }, momentsTied, ordersDropped,
          [](PropertyWorld& w) { return scripted::reverse(w, saleNo(w, 0)); }},
         {"refused", "satış kaydından sonra"}},
    };
    for (const Case& c : cases) expectCaseHolds(c);
}


