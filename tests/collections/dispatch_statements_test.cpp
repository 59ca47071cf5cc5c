// The dispatch filter: which conditions each selection adds, the order of their parameters, and
// which vouchers the list, its total and its per-type totals then cover.

#include "dispatch_fixture.h"

#include "collections/collection_codes.h"

#include <QMap>
#include <QSet>

using namespace collections;
using dispatch_fixture::DispatchData;

namespace {

// One row of the filter table. The rows fill these fields by position, so a field added or moved
// in the middle shifts the meaning of the values after it, including the run of bools.
struct FilterCase {
    const char* name;
    DispatchMode mode;
    QString start;
    QString end;
    bool later = false;
    bool allYears = false;
    bool open = true;
    QString payment;      // letter, empty for "TÜMÜ"
    int desk = 0;         // 0: "TÜMÜ"
    bool desksInUse = true;
    int user = 0;         // 0: "TÜMÜ"
    // Starts with " AND" because the test appends it directly to " AND TH.TUR=:TU"; the separating
    // space has to come from here.
    QString fragment;     // the list's conditions after the revenue type
    QStringList params;   // parameter names in order
    // Kept in ascending voucher number, since the test compares it as an ordered list with rows
    // sorted by VoucherNo.
    QList<qint64> vouchers;
};

// Turns a table row into the selection the dispatch functions take. A desk or user of 0 leaves its
// chosen flag at the default, so the number alone adds no condition.
DispatchSelection selectionOf(const FilterCase& fc)
{
    DispatchSelection s;
    s.mode = fc.mode;
    s.startText = fc.start;
    s.endText = fc.end;
    s.laterDaysIncluded = fc.later;
    s.allYears = fc.allYears;
    s.openOnly = fc.open;
    s.paymentType = fc.payment;
    s.desksInUse = fc.desksInUse;
    if (fc.desk) {
        s.deskChosen = true;
        s.ThsDispatchDeskNo = fc.desk;
    } else {
        s.ThsDispatchDeskNo = -1;   // "TÜMÜ" chosen again: the number no longer counts
    }
    if (fc.user) {
        s.userChosen = true;
        s.ThsDispatchUserNo = fc.user;
    }
    s.workYear = dispatch_fixture::kWorkYear;
    return s;
}

// Keeps the order of the parameters, so a comparison also fails when the right names come in the
// wrong order.
QStringList namesOf(const db::Params& params)
{
    QStringList names;
    for (const auto& p : params) names << p.first;
    return names;
}

// Both NULL and 0 count as not yet transferred. In the expected texts this condition comes last,
// after the range, payment type, desk and user, so it is appended to each fragment that needs it.
const QString kOpen = QStringLiteral(" AND (TH.IRSNO IS NULL OR TH.IRSNO=0)");

const QList<FilterCase>& filterCases()
{
    using M = DispatchMode;
    // Some rows work as pairs that differ in one switch. On 11/04/2024 the open condition gives no
    // voucher and without it 1003 appears; receipts 502 to 504 give 1002 and 1004, and 1007 joins
    // them once all years count. Note that a closed date range binds TAR and TAR1, while a range
    // without end binds its start as TAR1.
    static const QList<FilterCase> cases = {
        {"day", M::Daily, "10/04/2024", "", false, false, true, "", 0, true, 0, " AND TH.TARIH=:TAR1" + kOpen,
         {"TU", "TAR1"}, {1001, 1002}},
        {"day without the transferred voucher", M::Daily, "11/04/2024", "", false, false, true, "", 0, true, 0,
         " AND TH.TARIH=:TAR1" + kOpen, {"TU", "TAR1"}, {}},
        {"day with transferred vouchers", M::Daily, "11/04/2024", "", false, false, false, "", 0, true, 0,
         " AND TH.TARIH=:TAR1", {"TU", "TAR1"}, {1003}},
        {"day and the later days", M::Daily, "11/04/2024", "", true, false, true, "", 0, true, 0,
         " AND TH.TARIH>=:TAR1" + kOpen, {"TU", "TAR1"}, {1004, 1008, 1009, 1010}},
        {"date range", M::DateRange, "10/04/2024", "12/04/2024", false, false, false, "", 0, true, 0,
         " AND TH.TARIH BETWEEN :TAR AND :TAR1", {"TU", "TAR", "TAR1"}, {1001, 1002, 1003, 1004}},
        {"date range without end", M::DateRange, "12/04/2024", "//", false, false, true, "", 0, true, 0,
         " AND TH.TARIH>=:TAR1" + kOpen, {"TU", "TAR1"}, {1004, 1008, 1009, 1010}},
        {"receipts of this year", M::ReceiptRange, "502", "504", false, false, true, "", 0, true, 0,
         " AND TH.MAKNO BETWEEN :MAK1 AND :MAK2 AND TH.TARIH>=:TAR1" + kOpen, {"TU", "MAK1", "MAK2", "TAR1"},
         {1002, 1004}},
        {"receipts of all years", M::ReceiptRange, "502", "504", false, true, true, "", 0, true, 0,
         " AND TH.MAKNO BETWEEN :MAK1 AND :MAK2" + kOpen, {"TU", "MAK1", "MAK2"}, {1002, 1004, 1007}},
        {"receipts from, end 0", M::ReceiptRange, "507", "0", false, false, true, "", 0, true, 0,
         " AND TH.MAKNO>=:MAK1 AND TH.TARIH>=:TAR1" + kOpen, {"TU", "MAK1", "TAR1"}, {1008, 1009, 1010}},
        {"receipts from, no end", M::ReceiptRange, "507", "", false, false, true, "", 0, true, 0,
         " AND TH.MAKNO>=:MAK1 AND TH.TARIH>=:TAR1" + kOpen, {"TU", "MAK1", "TAR1"}, {1008, 1009, 1010}},
        {"voucher numbers", M::VoucherRange, "1002", "1004", false, false, false, "", 0, true, 0,
         " AND TH.THSFISNO BETWEEN :TFN1 AND :TFN2", {"TU", "TFN1", "TFN2"}, {1002, 1003, 1004}},
        {"voucher numbers from, end 0", M::VoucherRange, "1008", "0", false, false, true, "", 0, true, 0,
         " AND TH.THSFISNO>=:TFN" + kOpen, {"TU", "TFN"}, {1008, 1009, 1010}},
        {"payment type", M::Daily, "10/04/2024", "", false, false, true, "K", 0, true, 0,
         " AND TH.TARIH=:TAR1 AND TH.ODTUR=:OT" + kOpen, {"TU", "TAR1", "OT"}, {1002}},
        {"desk in use", M::DateRange, "10/04/2024", "13/04/2024", false, false, true, "", 4, true, 0,
         " AND TH.TARIH BETWEEN :TAR AND :TAR1 AND TH.VEZNO=:VZN" + kOpen, {"TU", "TAR", "TAR1", "VZN"}, {1002, 1004}},
        {"desk ignored without desks", M::DateRange, "10/04/2024", "13/04/2024", false, false, true, "", 4, false, 0,
         " AND TH.TARIH BETWEEN :TAR AND :TAR1" + kOpen, {"TU", "TAR", "TAR1"}, {1001, 1002, 1004, 1008, 1009, 1010}},
        {"user", M::DateRange, "10/04/2024", "13/04/2024", false, false, false, "", 0, true, 8,
         " AND TH.TARIH BETWEEN :TAR AND :TAR1 AND TH.USRNO=:UN", {"TU", "TAR", "TAR1", "UN"}, {1002, 1003}},
        {"type, desk and user", M::DateRange, "10/04/2024", "13/04/2024", false, false, true, "N", 3, true, 7,
         " AND TH.TARIH BETWEEN :TAR AND :TAR1 AND TH.ODTUR=:OT AND TH.VEZNO=:VZN AND TH.USRNO=:UN" + kOpen,
         {"TU", "TAR", "TAR1", "OT", "VZN", "UN"}, {1001}},
    };
    return cases;
}

// Every voucher's TUTAR and ODTUR, read back from the fixture.
QMap<qint64, QPair<QString, Money>> voucherTable(db::Connection& c)
{
    // Keyed by voucher number and read without any filter, so the expected sums come from the raw
    // table and not from the conditions under test.
    QMap<qint64, QPair<QString, Money>> t;
    auto q = c.prepare("SELECT THSFISNO, ODTUR, TUTAR FROM TAHSIL");
    q.exec();
    while (q.next()) t.insert(q.value(0).toLongLong(), {q.value(1).toString(), Money::fromVariant(q.value(2))});
    return t;
}

} // namespace

// Each case is checked twice over: first the texts and parameters built for the three statements,
// then the rows and sums those statements bring back from the fixture's database. A wrong
// condition that happens to select the right vouchers still fails on the text.
TEST_F(DispatchData, EachFilterGivesItsConditionsParametersAndVouchersAlikeForListTotalAndTypeTotals)
{
    const auto table = voucherTable(c());
    for (const FilterCase& fc : filterCases()) {
        SCOPED_TRACE(fc.name);
        const DispatchSelection sel = selectionOf(fc);
        const SqlConditions list = dispatchConditions(sel, DispatchStatement::List);
        EXPECT_EQ(list.text, " AND TH.TUR=:TU" + fc.fragment);
        EXPECT_EQ(namesOf(list.params), fc.params);
        // The revenue type has to be the first parameter, bound to "2" whatever the selection.
        EXPECT_EQ(list.params.first().second.toString(), "2");
        // The per-type totals take the very same conditions; the total names its voucher-number
        // parameters MAK1 and MAK2 but binds the same values in the same order.
        const SqlConditions types = dispatchConditions(sel, DispatchStatement::TypeTotals);
        EXPECT_EQ(types.text, list.text);
        EXPECT_EQ(types.params, list.params);
        const SqlConditions total = dispatchConditions(sel, DispatchStatement::Total);
        QString totalText = list.text;
        // The numbered names must be replaced before the bare one, because ":TFN" is also the
        // beginning of ":TFN1". Done the other way round, ":TFN1" would become ":MAK11". An open
        // range such as ">=:TFN" ends as ">=:MAK1", and texts without a voucher number stay as
        // they are.
        totalText.replace(":TFN1", ":MAK1").replace(":TFN2", ":MAK2").replace(":TFN", ":MAK1");
        EXPECT_EQ(total.text, totalText);
        // This stops the test on a mismatch because the loop below indexes the total's parameters
        // by the list's count. The values alone are compared there, since the names may differ.
        ASSERT_EQ(total.params.size(), list.params.size());
        for (int i = 0; i < list.params.size(); ++i) EXPECT_EQ(total.params[i].second, list.params[i].second);

        const auto rows = dispatchList(c(), sel, DispatchOrder::VoucherNo);
        QList<qint64> listed;
        for (const auto& r : rows) listed << r.THSFISNO;
        EXPECT_EQ(listed, fc.vouchers);

        Money expectedTotal;
        QMap<QString, Money> expectedTypes;
        // A payment type gets a key only when one of the expected vouchers has it. For a case
        // without vouchers the map stays empty, so the type totals must return no line at all, and
        // the total must equal a default Money.
        for (qint64 f : fc.vouchers) {
            expectedTotal += table[f].second;
            expectedTypes[table[f].first] += table[f].second;
        }
        EXPECT_EQ(dispatchTotal(c(), sel), expectedTotal);
        QMap<QString, Money> types2;
        // Adding instead of assigning means that several lines for the same letter would be summed
        // before the comparison.
        for (const auto& t : dispatchTypeTotals(c(), sel)) types2[t.ODTUR] += t.TOPTHS;
        EXPECT_EQ(types2, expectedTypes);
    }
}

TEST_F(DispatchData, ListRowsCarryTheVoucherThePayerAndTheGeneralName)
{
    const auto rows = dispatchList(c(), dispatch_fixture::daily(), DispatchOrder::TaxpayerNo);
    // The rows are indexed below, so a wrong count has to end the test here. Sorting by taxpayer
    // puts registry 101 first.
    ASSERT_EQ(rows.size(), 2);
    const DispatchListRow& person = rows[0];
    EXPECT_EQ(person.THSFISNO, 1001);
    EXPECT_EQ(person.TEKSICNO, 101);
    EXPECT_EQ(person.MAKNO, 501);
    EXPECT_EQ(person.VEZNO, 3);
    EXPECT_EQ(person.TARIH, QDate(2024, 4, 10));
    EXPECT_EQ(person.ADSOY, "AHMET YILMAZ");
    EXPECT_EQ(person.BILGI(), "AHMET YILMAZ");
    EXPECT_EQ(person.TOPTHS, Money::fromUnits(1500000));
    // The second payer is shown under the general name, in the form dispatchName gives for the
    // description "-KAMU", and not under a person's name.
    EXPECT_EQ(rows[1].BILGI(), "GENEL-KAMU");
    EXPECT_EQ(dispatchPaymentTypeName(rows[1].ODTUR), "Kredi Kartı");
}

// Only the very first character decides: a dash at the end or after a space keeps the person's
// name, and a lone dash already gives "GENEL-".
TEST(DispatchNames, GeneralNameOnlyForADescriptionBeginningWithADash)
{
    const struct {
        const char* ACIK;
        const char* expected;
    } cases[] = {{"-KAMU", "GENEL-KAMU"}, {"-", "GENEL-"}, {"KAMU-", "AHMET YILMAZ"}, {"", "AHMET YILMAZ"},
                 {" -KAMU", "AHMET YILMAZ"}};
    for (const auto& c : cases) EXPECT_EQ(dispatchName(QString::fromUtf8(c.ACIK), "AHMET YILMAZ"), QString::fromUtf8(c.expected)) << c.ACIK;
}

// The slot follows neither the order of this table nor that of the selection items: "Kredi Kartı"
// is item 2 but slot 4. An unknown letter gives empty texts and slot 0, which no known type uses.
TEST(DispatchNames, PaymentTypeNamesCaptionsAndSlots)
{
    const struct {
        const char* letter;
        const char* name;
        const char* caption;
        int slot;
    } cases[] = {{"N", "Nakit", "Nakit:", 1},          {"K", "Kredi Kartı", "K.Kartı:", 4}, {"B", "Banka", "Banka:", 2},
                 {"M", "Mahsup", "Mahsup:", 3},        {"T", "Tahsildar", "Tahsildar:", 5},
                 {"P", "Posta Çeki", "Posta Ç.:", 6}, {"D", "Diğer", "Diğer:", 7},       {"X", "", "", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(dispatchPaymentTypeName(c.letter), QString::fromUtf8(c.name));
        EXPECT_EQ(dispatchPaymentTypeCaption(c.letter), QString::fromUtf8(c.caption));
        EXPECT_EQ(dispatchPaymentTypeSlot(c.letter), c.slot);
    }
    // The item reads "Posta" while the type's name is "Posta Çeki", so an item's text cannot be
    // matched against dispatchPaymentTypeName for that type.
    EXPECT_EQ(dispatchPaymentTypeItems(), (QStringList{"TÜMÜ", "Nakit", "Kredi Kartı", "Banka", "Mahsup", "Tahsildar",
                                                        "Posta", "Diğer"}));
}

TEST_F(DispatchData, ListOrderFollowsTheSortingChoice)
{
    auto sel = dispatch_fixture::daily("10/04/2024");
    // The later days bring in enough vouchers for the orders to differ.
    sel.laterDaysIncluded = true;
    const auto numbers = [&](DispatchOrder o) {
        QList<qint64> n;
        // Returns the receipt number for the receipt order and the voucher number for any other,
        // so the result shows the column being sorted on.
        for (const auto& r : dispatchList(c(), sel, o)) n << (o == DispatchOrder::ReceiptNo ? r.MAKNO : r.THSFISNO);
        return n;
    };
    EXPECT_EQ(numbers(DispatchOrder::ReceiptNo), (QList<qint64>{501, 502, 504, 507, 508, 509}));
    const auto byTaxpayer = dispatchList(c(), sel, DispatchOrder::TaxpayerNo);
    // Only the last row is checked for this order and the next, which leaves the order among equal
    // numbers open.
    EXPECT_EQ(byTaxpayer.last().MUKNO, 2);
    const auto byRegistry = dispatchList(c(), sel, DispatchOrder::RegistryNo);
    EXPECT_EQ(byRegistry.last().TEKSICNO, 102);
}

// The start value is stricter than the end: "//" or an empty number means no end when given as the
// end, but is refused as a start. "31/02/2024" has the right form yet names no real day, and "12a"
// must not be read as 12.
TEST_F(DispatchData, RangeValuesThatDoNotConvertAreRefusedBeforeAnyQuery)
{
    const struct {
        DispatchMode mode;
        const char* start;
        const char* end;
        QString message;
    } cases[] = {
        {DispatchMode::Daily, "//", "", kBadDateMessage},
        {DispatchMode::Daily, "31/02/2024", "", kBadDateMessage},
        {DispatchMode::DateRange, "10/04/2024", "45/04/2024", kBadDateMessage},
        {DispatchMode::ReceiptRange, "", "", kBadNumberMessage},
        {DispatchMode::VoucherRange, "12a", "", kBadNumberMessage},
        {DispatchMode::VoucherRange, "1", "x", kBadNumberMessage},
    };
    for (const auto& cs : cases) {
        DispatchSelection s = dispatch_fixture::daily(cs.start);
        s.mode = cs.mode;
        s.endText = cs.end;
        try {
            dispatchList(c(), s, DispatchOrder::ReceiptNo);
            // Reached only when nothing was thrown. The failure does not stop the loop, so the
            // remaining inputs are still tried.
            ADD_FAILURE() << "accepted " << cs.start << " " << cs.end;
        } catch (const DispatchInputError& e) {
            EXPECT_EQ(e.message(), cs.message);
        }
    }
}

// The expected values are first receipt, last receipt, series, first date and last date. On 10
// April the open list holds only receipts 501 and 502, yet the run reaches 506 because it does not
// follow the list's choice of vouchers. A selection without receipts gives an empty range.
TEST_F(DispatchData, ReceiptRangeCoversEveryKindAndFollowsTheMode)
{
    const struct {
        const char* name;
        DispatchMode mode;
        const char* start;
        const char* end;
        bool allYears;
        ReceiptRange expected;
    } cases[] = {
        // Instalment (505) and cancelled (506) receipts count, and the cancelled one's series.
        {"day", DispatchMode::Daily, "10/04/2024", "", false, {"501", "506", "C", "10.04.2024", "10.04.2024"}},
        {"receipts of this year", DispatchMode::ReceiptRange, "502", "504", false,
         {"502", "504", "B", "10.04.2024", "12.04.2024"}},
        {"receipts of all years", DispatchMode::ReceiptRange, "502", "504", true,
         {"502", "504", "B", "20.12.2023", "12.04.2024"}},
        // The voucher-number range applies to the receipt run too.
        {"voucher numbers", DispatchMode::VoucherRange, "1005", "1006", false,
         {"505", "506", "C", "10.04.2024", "10.04.2024"}},
        {"nothing", DispatchMode::Daily, "01/01/2024", "", false, {}},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.name);
        DispatchSelection s = dispatch_fixture::daily(cs.start);
        s.mode = cs.mode;
        s.endText = cs.end;
        s.allYears = cs.allYears;
        EXPECT_EQ(MAKNOBUL(c(), s), cs.expected);
        const SqlConditions cond = dispatchConditions(s, DispatchStatement::ReceiptRange);
        // The transferred state must not narrow the run, or receipts already dispatched would drop
        // out of its ends; the revenue type condition stays in the statement.
        EXPECT_FALSE(cond.text.contains("IRSNO"));
        EXPECT_TRUE(receiptRangeStatement(s).sql.contains("WHERE TH.TUR=:TU"));
    }
}

namespace {

// Checks the join named in the total's PLAN and that both joins give the list's sum. The added
// voucher carries 77, so a total that counted it would exceed the list by that amount.
TEST_F(DispatchData, TotalsMeetTheRegistryByLookupForFewVouchersAndByHashForManyAlike)
{
    // A voucher on the fixture's day whose registry number has no row: the list leaves it out,
    // and so must both ways the totals take.
    c().exec("INSERT INTO TAHSIL (TUR, THSFISNO, TEKSICNO, MUKNO, TARIH, ODTUR, VEZNO, SERI, USRNO, TUTAR, MAKNO, "
             "BELGENO, THSTUR, VEZ, IRSNO) VALUES ('2', 1099, 999999, 1, '2024-04-10', 'N', 3, 'A', 7, 77, 599, 0, "
             "'N', 'H', 0)");
    struct Case {
        const char* name;
        DispatchMode mode;
        QString start;
        QString end;
        bool later;
        bool hashed;
    };
    // The cases mark the limits between the two joins. 10 to 16 April is seven days counting both
    // ends and still uses the lookup; 6 to 13 April is eight and uses the hash. A range without
    // end uses the hash, whatever it would really find.
    const QList<Case> cases = {
        {"one day", DispatchMode::Daily, "10/04/2024", "", false, false},
        {"the day and later", DispatchMode::Daily, "10/04/2024", "", true, true},
        {"a week", DispatchMode::DateRange, "10/04/2024", "16/04/2024", false, false},
        {"eight days", DispatchMode::DateRange, "06/04/2024", "13/04/2024", false, true},
        {"a range without end", DispatchMode::DateRange, "01/01/2024", "//", false, true},
        {"a short receipt run", DispatchMode::ReceiptRange, "500", "520", false, false},
        {"a receipt run without end", DispatchMode::ReceiptRange, "500", "0", false, true},
        {"a long voucher run", DispatchMode::VoucherRange, "1", "30000", false, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        DispatchSelection s = dispatch_fixture::daily();
        s.mode = k.mode;
        s.startText = k.start;
        s.endText = k.end;
        s.laterDaysIncluded = k.later;
        // With all years and transferred vouchers included, the range alone decides which vouchers
        // are covered.
        s.allYears = true;
        s.openOnly = false;
        const QString join = k.hashed ? QStringLiteral("HASH (TH INDEX") : QStringLiteral("JOIN (TH INDEX");
        EXPECT_TRUE(totalStatement(s).sql.contains("PLAN " + join)) << totalStatement(s).sql.toStdString();
        Money listed;
        for (const DispatchListRow& r : dispatchList(c(), s, DispatchOrder::VoucherNo)) {
            EXPECT_NE(r.THSFISNO, 1099);
            listed += r.TOPTHS;
        }
        // Without this, an empty list and a zero total would agree and the case would prove
        // nothing.
        EXPECT_FALSE(listed.isZero());
        EXPECT_EQ(dispatchTotal(c(), s), listed);
        EXPECT_EQ(dispatchTotals(c(), s).total, listed);
    }
}

TEST_F(DispatchData, TypeTotalsGiveEachPaymentTypeItsLineAlsoForATypeOutsideTheKnownOnes)
{
    DispatchSelection day = dispatch_fixture::daily();
    day.openOnly = false;
    QMap<QString, Money> before;
    for (const PaymentTypeTotal& t : dispatchTypeTotals(c(), day)) before[t.ODTUR] += t.TOPTHS;
    // QMap sorts its keys, so this shows which types occur on the day but not the order of the
    // lines.
    EXPECT_EQ(before.keys(), QStringList({"K", "N"}));
    // A voucher of a payment type no box knows: the totals take the grouped way and still list it.
    c().exec("INSERT INTO TAHSIL (TUR, THSFISNO, TEKSICNO, MUKNO, TARIH, ODTUR, VEZNO, SERI, USRNO, TUTAR, MAKNO, "
             "BELGENO, THSTUR, VEZ, IRSNO) VALUES ('2', 1098, :S, 1, '2024-04-10', 'Z', 3, 'A', 7, 12.5, 598, 0, "
             "'N', 'H', 0)",
             {{"S", dispatch_fixture::registryOf(1)}});
    // The new voucher belongs to an existing registry row, so the join keeps it. The letters are
    // collected in the order the lines arrive, which makes the later comparison check that order
    // too.
    QStringList letters;
    Money sum;
    for (const PaymentTypeTotal& t : dispatchTypeTotals(c(), day)) {
        letters << t.ODTUR;
        sum += t.TOPTHS;
        // The new voucher must add its own line and leave the amounts of the known types as they
        // were before.
        if (t.ODTUR != "Z") {
            EXPECT_EQ(t.TOPTHS, before.value(t.ODTUR)) << t.ODTUR.toStdString();
        }
    }
    EXPECT_EQ(letters, QStringList({"K", "N", "Z"}));
    // The unknown type's 12.5 has to be in the overall total as well, both from the single total
    // and from the combined totals.
    EXPECT_EQ(sum, dispatchTotal(c(), day));
    EXPECT_EQ(dispatchTotals(c(), day).total, sum);
}

} // namespace
