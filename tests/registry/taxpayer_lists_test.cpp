// What the taxpayer lists read: the condition line of the filters and the rows it lets through,
// the three orders, the list read in pieces behind its grid with the property counts of each
// piece, the declarations of a taxpayer, and the printed list's page model.

#include "platform/report/renderer.h"
#include "registry/taxpayer_list_model.h"
#include "registry/taxpayer_lists.h"
#include "registry/tqrpmuklst.h"
#include "registry_fixture.h"
#include "support/test_database.h"
#include "taxpayer_fixture.h"

#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

using namespace taxpayer_fixture;
using registry::TaxpayerListFilter;
using registry::TaxpayerListLayout;
using registry::TaxpayerListOrder;
using registry::TaxpayerListQuery;

// Keeps the order of the rows, so one comparison checks both which taxpayers were read and in what
// order.
QList<qint64> numbersOf(const QList<registry::TaxpayerListRow>& rows)
{
    QList<qint64> list;
    for (const auto& r : rows) list << r.MUKNO;
    return list;
}

// Persons of every kind, two taxpayers of one person and one of a person that is gone:
//   1 ZEYNEP AK (105, ÇİFTÇİ)   2 AHMET YILMAZ (101, MEMUR, retired)   3 ÇINAR LTD (103, MEMUR, retired)
//   4 AYŞE YILMAZ (102, ÇİFTÇİ) 5 BELEDİYE (104)                        6 AHMET YILMAZ (101)
//   7 nobody (999)               8 ÇINAR LTD (103)
class TaxpayerLists : public ::testing::Test {
protected:
    // gtest builds a new fixture object for each test, so this runs again before each one and the
    // rows a test adds do not carry over to the next.
    void SetUp() override
    {
        c = testing_support::openFreshDatabase();
        registry_fixture::addReferenceRows(*c);
        registry_fixture::addPerson(*c, 101, "G", "AHMET", "YILMAZ", {}, "11111111110", "ALİ", "E", 1);
        registry_fixture::addPerson(*c, 102, "G", "AYŞE", "YILMAZ", {}, "11111111128", "VELİ", "K", 2);
        registry_fixture::addPerson(*c, 103, "T", "HASAN", "KAYA", "ÇINAR LTD", "44444444440", {}, {}, 1);
        registry_fixture::addPerson(*c, 104, "K", {}, {}, "BELEDİYE", {});
        registry_fixture::addPerson(*c, 105, "G", "ZEYNEP", "AK", {}, "77777777770", "CEM", "K", 2);
        // The person numbers do not rise with the taxpayer numbers, so an order by registry number
        // gives a different list than one by taxpayer number. Persons 101 and 103 have two
        // taxpayers each, which shows how ties are ordered.
        for (const auto& [taxpayer, person, status] :
             {std::tuple{1, 105, "N"}, {2, 101, "E"}, {3, 103, "E"}, {4, 102, "N"}, {5, 104, "N"}, {6, 101, "N"},
              {7, 999, "N"}, {8, 103, "N"}})
            addTaxpayer(*c, taxpayer, person, status);
        // Taxpayer 2 ends with two open buildings and one plot, its third building being closed.
        // Taxpayer 3 has nothing but a closed building and must therefore count as having none.
        addProperty(*c, 2, "1", 1);
        addProperty(*c, 2, "1", 2);
        addProperty(*c, 2, "1", 3, true);
        addProperty(*c, 2, "2", 4);
        addProperty(*c, 6, "3", 5);
        addProperty(*c, 3, "1", 6, true);
    }

    // An empty filter, as in query({}), lists all eight taxpayers in taxpayer-number order.
    TaxpayerListQuery query(TaxpayerListFilter f, TaxpayerListLayout layout = TaxpayerListLayout::Filtered)
    {
        return TaxpayerListQuery(layout, std::move(f));
    }

    std::unique_ptr<db::Connection> c;
};

} // namespace

// Each case goes through all the ways to read a filtered list: the rows, the count, the numbers
// and the question whether one taxpayer is in it. They must agree, because the grid takes its
// length, its rows and its places from the same query.
TEST_F(TaxpayerLists, TheFiltersMakeOneConditionLineAndListTheirRows)
{
    const struct {
        const char* name;
        // An empty optional leaves the profession out of the condition, as an empty string does
        // for the kind and the status.
        std::optional<int> profession;
        const char* kind;
        const char* status;
        // The parts are joined in a fixed order, profession, kind, status, whichever of them are
        // set.
        const char* line;
        db::Params params;
        QList<qint64> rows;
    } cases[] = {
        {"no filter", {}, "", "", "", {}, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"profession", 1, "", "", "WHERE MS.MESKOD=:MK", {{"MK", 1}}, {2, 3, 6, 8}},
        {"kind", {}, "T", "", "WHERE S.TUR=:ST", {{"ST", "T"}}, {3, 8}},
        {"status", {}, "", "E", "WHERE M.DURKOD=:DK", {{"DK", "E"}}, {2, 3}},
        {"legal entity and retired", {}, "T", "E", "WHERE S.TUR=:ST AND M.DURKOD=:DK", {{"ST", "T"}, {"DK", "E"}}, {3}},
        {"profession and kind", 1, "G", "", "WHERE MS.MESKOD=:MK AND S.TUR=:ST", {{"MK", 1}, {"ST", "G"}}, {2, 6}},
        {"all three", 2, "G", "N", "WHERE MS.MESKOD=:MK AND S.TUR=:ST AND M.DURKOD=:DK",
         {{"MK", 2}, {"ST", "G"}, {"DK", "N"}}, {1, 4}},
        {"nothing passes", {}, "K", "E", "WHERE S.TUR=:ST AND M.DURKOD=:DK", {{"ST", "K"}, {"DK", "E"}}, {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        TaxpayerListFilter f;
        f.MESKOD = k.profession;
        f.TUR = k.kind;
        f.DURKOD = k.status;
        const registry::ListCondition condition = registry::taxpayerListCondition(f);
        EXPECT_EQ(condition.line, k.line);
        EXPECT_EQ(condition.params, k.params);
        const TaxpayerListQuery q = query(f);
        // The condition must stand directly before the ORDER BY. Without a condition the searched
        // text would have two spaces there and not be found, so the second operand lets that case
        // through.
        EXPECT_TRUE(q.sql().contains(QString(" ") + k.line + " ORDER BY M.MUKNO") || !*k.line);
        // The limit of 100 is above the eight rows there are, so this reads the whole list.
        EXPECT_EQ(numbersOf(q.firstRows(*c, 100)), k.rows);
        EXPECT_EQ(q.count(*c), k.rows.size());
        EXPECT_EQ(q.numbers(*c), k.rows);
        // Asks about the taxpayers the filter leaves out as well as those it lets through.
        for (qint64 n = 1; n <= 8; ++n) EXPECT_EQ(q.holds(*c, n), k.rows.contains(n)) << n;
    }
    // Typed text never reaches the statement: a kind with a quote is only a value.
    TaxpayerListFilter odd;
    odd.TUR = "'";
    EXPECT_EQ(query(odd).count(*c), 0);
    // The short layout has no filters.
    EXPECT_EQ(query(TaxpayerListFilter{1, "T", "E", TaxpayerListOrder::TaxpayerNo}, TaxpayerListLayout::Detailed).count(*c),
              8);
}

// By registry number the persons run 101 (2, 6), 102 (4), 103 (3, 8), 104 (5), 105 (1), 999 (7),
// with the taxpayer number deciding inside one person. By name the order uses the stored first and
// last name, not the title shown, so ÇINAR LTD stands under HASAN KAYA, between AYŞE and ZEYNEP.
TEST_F(TaxpayerLists, TheOrdersAndWhatARowShows)
{
    const struct {
        TaxpayerListOrder order;
        QList<qint64> rows;
    } cases[] = {
        {TaxpayerListOrder::TaxpayerNo, {1, 2, 3, 4, 5, 6, 7, 8}},
        {TaxpayerListOrder::RegistryNo, {2, 6, 4, 3, 8, 5, 1, 7}},
        // Rows without names come first; equal names keep the taxpayer-number order.
        {TaxpayerListOrder::Name, {5, 7, 2, 6, 4, 3, 8, 1}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(int(k.order));
        // The detailed layout ignores the filters but must still follow the order.
        for (auto layout : {TaxpayerListLayout::Filtered, TaxpayerListLayout::Detailed}) {
            TaxpayerListFilter f;
            f.order = k.order;
            EXPECT_EQ(numbersOf(query(f, layout).firstRows(*c, 100)), k.rows);
            EXPECT_EQ(query(f, layout).numbers(*c), k.rows);
        }
    }
    // In taxpayer-number order the index is the taxpayer number less one, so rows[6] is taxpayer
    // 7.
    const QList<registry::TaxpayerListRow> rows = query({}).firstRows(*c, 100);
    EXPECT_EQ(rows[0].BILGI(), "ZEYNEP AK");
    EXPECT_EQ(rows[1].BILGI(), "AHMET YILMAZ");
    EXPECT_EQ(rows[1].BABA, "ALİ");
    EXPECT_EQ(rows[1].MESLEK, "MEMUR");
    EXPECT_EQ(rows[1].durumText(), "Emekli");
    // For a legal entity the shown name is its title, although the person row also holds HASAN
    // KAYA.
    EXPECT_EQ(rows[2].BILGI(), "ÇINAR LTD");
    EXPECT_EQ(rows[4].BILGI(), "BELEDİYE");
    // The person row is joined with a LEFT JOIN, so a taxpayer whose person is gone stays in the
    // list: the registry number comes from his own row and the name is empty.
    EXPECT_EQ(rows[6].TEKSICNO, 999);
    EXPECT_TRUE(rows[6].BILGI().isEmpty());
}

// Checks the property counts alone first, then the model that adds them to its rows, read
// downwards, upwards and filtered.
TEST_F(TaxpayerLists, TheGridReadsTheListInPiecesWithOneCountStatementEach)
{
    // The open properties by kind; closed ones are not counted.
    const QHash<qint64, registry::PropertyCounts> counts = registry::propertyCounts(*c, {1, 2, 3, 6});
    // The three numbers are buildings, plots and field land. Taxpayer 2 has three buildings, one
    // of them closed, and one plot, which gives 2, 1, 0.
    EXPECT_EQ(counts.value(2), (registry::PropertyCounts{2, 1, 0}));
    EXPECT_EQ(counts.value(6), (registry::PropertyCounts{0, 0, 1}));
    // A taxpayer without an open property has no entry at all, so a reader of the hash has to fall
    // back on zeros, as value() does.
    EXPECT_FALSE(counts.contains(3));
    EXPECT_FALSE(counts.contains(1));

    for (TaxpayerListOrder order : {TaxpayerListOrder::TaxpayerNo, TaxpayerListOrder::RegistryNo, TaxpayerListOrder::Name}) {
        SCOPED_TRACE(int(order));
        TaxpayerListFilter f;
        f.order = order;
        // The numbers read in one go serve as the yardstick here; the test of the orders holds
        // them against fixed lists.
        const QList<qint64> expected = query(f).numbers(*c);

        // Read from the top, piece after piece.
        registry::TaxpayerListModel model;
        // Eight rows in pieces of three make pieces of 3, 3 and 2, so the last one is not full.
        model.setPieceRows(3);
        model.run(*c, query(f), true);
        ASSERT_EQ(model.rowCount(), 8);
        QList<qint64> read;
        for (int i = 0; i < model.rowCount(); ++i) read << model.row(i)->MUKNO;
        EXPECT_EQ(read, expected);
        // Three reads for three pieces: going down row by row must not read a piece again for each
        // of its rows.
        EXPECT_EQ(model.piecesRead(), 3);
        // The place of a taxpayer differs with the order, so it is looked up before his counts are
        // compared.
        EXPECT_EQ(model.row(expected.indexOf(2))->counts, (registry::PropertyCounts{2, 1, 0}));
        EXPECT_EQ(model.row(expected.indexOf(6))->counts, (registry::PropertyCounts{0, 0, 1}));
        EXPECT_EQ(model.row(expected.indexOf(3))->counts, registry::PropertyCounts{});
        // One past the last row gives a null pointer, not a row.
        EXPECT_EQ(model.row(8), nullptr);

        // Read from the bottom up: every piece is read where it stands.
        registry::TaxpayerListModel backwards;
        backwards.setPieceRows(3);
        backwards.run(*c, query(f), false);
        // The first row asked for is the last of the list, so the model cannot rely on having read
        // the pieces above it.
        for (int i = backwards.rowCount() - 1; i >= 0; --i) EXPECT_EQ(backwards.row(i)->MUKNO, expected[i]) << i;
        for (int i = 0; i < expected.size(); ++i) EXPECT_EQ(backwards.indexOf(expected[i]), i);
        // No taxpayer has the number 9, so there is no place to give.
        EXPECT_FALSE(backwards.indexOf(9));
    }

    // A filtered list: places count only the rows it holds; the others have none.
    TaxpayerListFilter kind;
    kind.TUR = "G";
    registry::TaxpayerListModel model;
    model.setPieceRows(2);
    model.run(*c, query(kind), true);
    // Kind G leaves taxpayers 1, 2, 4 and 6. Taxpayer 6 is therefore at place 3, while taxpayer 3,
    // whose person is of kind T, has none.
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.indexOf(6), 3);
    EXPECT_FALSE(model.indexOf(3));
}

TEST_F(TaxpayerLists, ThePrintedListHoldsEveryRowWithItsCounts)
{
    TaxpayerListFilter f;
    f.MESKOD = 1;
    const QList<registry::TaxpayerListRow> rows = query(f).all(*c);
    ASSERT_EQ(numbersOf(rows), QList<qint64>({2, 3, 6, 8}));
    report::HeaderInfo header;
    header.institution = "TEST BELEDİYESİ";
    header.user = "Ali Veli";
    const registry::TQRPMUKLST layout(header);
    const report::PageModel m = layout.render(rows, "Ali Veli");
    // The four rows fit on one page, so the checks below may look at page 0 alone.
    ASSERT_EQ(m.pages.size(), 1);
    // Collects the texts of the items of one name on the first page, in page order, which makes a
    // printed column comparable as a list.
    const auto texts = [&m](const char* name) {
        QStringList list;
        for (const auto& item : m.named(0, name)) list << item.text;
        return list;
    };
    EXPECT_EQ(texts("SIRA"), QStringList({"1", "2", "3", "4"}));
    EXPECT_EQ(texts("MUKNO"), QStringList({"2", "3", "6", "8"}));
    EXPECT_EQ(texts("DURUM"), QStringList({"Emekli", "Emekli", "Normal", "Normal"}));
    EXPECT_EQ(texts("BILGI"), QStringList({"AHMET YILMAZ", "ÇINAR LTD", "AHMET YILMAZ", "ÇINAR LTD"}));
    EXPECT_EQ(texts("MESLEK"), QStringList({"MEMUR", "MEMUR", "MEMUR", "MEMUR"}));
    // Taxpayer 3 prints 0 here because his one building is closed.
    EXPECT_EQ(texts("BINA"), QStringList({"2", "0", "0", "0"}));
    EXPECT_EQ(texts("ARSA"), QStringList({"1", "0", "0", "0"}));
    EXPECT_EQ(texts("ARAZI"), QStringList({"0", "0", "1", "0"}));
    EXPECT_EQ(texts("USER"), QStringList({"User: Ali Veli"}));
    const QStringList page = m.texts(0);
    for (const char* title : {"MÜKELLEF LİSTESİ", "Sayfa No: 1", "Sıra No", "Mükellef No", "Durumu", "Adı ve Soyadı",
                              "Baba Adı", "Mesleği", "Bina", "Arsa", "Arazi", "TEST BELEDİYESİ"})
        EXPECT_TRUE(page.contains(title)) << title;
}

// The same counts are obtained through the full list, through propertyCounts and by a plain SQL
// count, then the grid and the print are checked on the long list.
TEST_F(TaxpayerLists, ALongListCountsTheSameEitherWayAndPrintsOverPages)
{
    // Beyond twenty thousand rows the counts come from one statement over every property; the
    // rows are made by the engine.
    db::Transaction unit(*c);
    QSqlQuery block(c->database());
    // Each seventh number gets a property. Number 112 gets kind MOD(112, 3) + 1 = 2, property
    // number 1112, and stays open as 112 is not a multiple of 5; number 105 gets a closed
    // building. The text goes straight to QSqlQuery::exec, without prepared values, so :N stays
    // the variable of the block.
    ASSERT_TRUE(block.exec("EXECUTE BLOCK AS DECLARE N INTEGER; BEGIN N = 100; WHILE (N < 20200) DO BEGIN"
                           " INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (:N, 101, 'N');"
                           " IF (MOD(N, 7) = 0) THEN INSERT INTO ZERPA (MUKNO, EMTUR, EMHARNO, KAPALI, MKOD, CKOD, YUZOLC)"
                           " VALUES (:N, MOD(:N, 3) + 1, 1000 + :N, IIF(MOD(:N, 5) = 0, 'E', 'H'), 1, 1, 100);"
                           " N = N + 1; END END"))
        << block.lastError().text().toStdString();
    // Releases the statement before the transaction it ran in is committed.
    block.finish();
    unit.commit();
    const QList<registry::TaxpayerListRow> all = query({}).all(*c);
    // The block makes the numbers 100 to 20199, which is 20100 taxpayers, and the fixture adds its
    // eight.
    ASSERT_EQ(all.size(), 20108);
    const QHash<qint64, registry::PropertyCounts> counts = registry::propertyCounts(*c, numbersOf(all));
    int buildings = 0;
    int differing = 0;
    for (const auto& r : all) {
        // Differences are added up and checked once, so a mistake in the counts gives one failure
        // instead of thousands. A taxpayer absent from the hash compares as zeros.
        if (!(r.counts == counts.value(r.MUKNO))) ++differing;
        buildings += r.counts.BINA;
    }
    EXPECT_EQ(differing, 0);
    // An independent count in SQL makes sure the two results above do not agree merely by being
    // wrong in the same way.
    EXPECT_EQ(buildings, c->scalar("SELECT COUNT(*) FROM ZERPA WHERE EMTUR='1' AND KAPALI<>'E'").toInt());

    // The grid near the top, then far down, then near the top again: every row where it belongs.
    registry::TaxpayerListModel model;
    model.setPieceRows(50);
    model.run(*c, query({}), true);
    ASSERT_EQ(model.rowCount(), all.size());
    // Counted from the top in fifties, 15000 and 15049 are the first and last row of one piece and
    // 15050 begins the next; 4999 and 5000 lie on either side of another border, and 20107 is the
    // last row of the list.
    for (int i : {10, 15000, 15049, 15050, 60, 20107, 4999, 5000}) {
        ASSERT_NE(model.row(i), nullptr) << i;
        EXPECT_EQ(model.row(i)->MUKNO, all[i].MUKNO) << i;
        EXPECT_EQ(model.row(i)->counts, all[i].counts) << i;
    }
    // Rows 4321 and 12345 lie in pieces the loop above never asked for, so a place must be found
    // without its row having been read.
    for (int i : {0, 7, 4321, 12345, 20107}) EXPECT_EQ(model.indexOf(all[i].MUKNO), i) << i;

    // A few pages: the titles on each, the running number through to the last row, the user once.
    const QList<registry::TaxpayerListRow> some = all.mid(0, 150);
    const registry::TQRPMUKLST layout(report::HeaderInfo{});
    const report::PageModel m = layout.render(some, "Ali Veli");
    // With a single page the checks of repeated titles and of the last page would prove nothing.
    ASSERT_GT(m.pages.size(), 1);
    QStringList running;
    int users = 0;
    for (int p = 0; p < m.pages.size(); ++p) {
        for (const auto& item : m.named(p, "SIRA")) running << item.text;
        EXPECT_TRUE(m.texts(p).contains("Sıra No")) << p;
        users += int(m.named(p, "USER").size());
    }
    EXPECT_EQ(running.size(), some.size());
    // The running number goes on over the page breaks instead of starting again on each page.
    EXPECT_EQ(running.last(), "150");
    EXPECT_EQ(users, 1);
    // Together with the total of one, this puts the user on the last page and on no other.
    EXPECT_EQ(m.named(int(m.pages.size()) - 1, "USER").size(), 1);
}

// Declarations are summed by year and kind, the newest year first and the kinds in order inside a
// year. The row of taxpayer 6 must not appear in the result for taxpayer 2.
TEST_F(TaxpayerLists, TheDeclarationsOfATaxpayerByYearAndKind)
{
    addDeclaration(*c, 2, 1, 2023, "1", 0.1, 0.2);
    addDeclaration(*c, 2, 2, 2023, "1", 0.2, 0.1);
    addDeclaration(*c, 2, 3, 2023, "2", 1000.55, 2.01);
    addDeclaration(*c, 2, 4, 2024, "3", 10, 0.5);
    addDeclaration(*c, 6, 5, 2024, "1", 99, 9);
    const QList<registry::DeclarationSummary> list = registry::declarationSummary(*c, 2);
    // Four declarations of taxpayer 2 make three rows, since both buildings of 2023 fall together.
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].YIL, 2024);
    EXPECT_EQ(list[0].kindText(), "Arazi");
    EXPECT_EQ(list[0].EMSAY, 1);
    EXPECT_EQ(list[1].YIL, 2023);
    EXPECT_EQ(list[1].kindText(), "Bina");
    EXPECT_EQ(list[1].EMSAY, 2);
    // Added exactly: 0.1 + 0.2 is 0.30, not the floating-point sum.
    EXPECT_EQ(list[1].BEYTUT, Money::fromUnits(3000));
    // 3000 units are 0.30, so a unit is a ten-thousandth. The tax adds 0.2 and 0.1 in the opposite
    // order to the base and must come to the same amount.
    EXPECT_EQ(list[1].THKTUT, Money::fromUnits(3000));
    EXPECT_EQ(list[2].kindText(), "Arsa");
    EXPECT_EQ(list[2].BEYTUT.toDisplay(), "1.000,55");
    EXPECT_TRUE(registry::declarationSummary(*c, 1).isEmpty());
}

// Compares the statement texts themselves, so the forms for SQL Server and Oracle are checked
// without a connection to either.
TEST_F(TaxpayerLists, ThePiecesInTheFormOfEachDatabaseType)
{
    TaxpayerListFilter f;
    f.TUR = "T";
    f.order = TaxpayerListOrder::Name;
    const TaxpayerListQuery q = query(f);
    const QString base = "SELECT M.MUKNO,M.TEKSICNO,M.DURKOD,S.ADI,S.SOYADI,S.BABA,MS.MESLEK,S.TUR,S.KURUM"
                         " FROM MUKELLEF M LEFT JOIN SICIL S ON(S.TEKSICNO=M.TEKSICNO)"
                         " LEFT JOIN MESLEK MS ON(MS.MESKOD=S.MESKOD) WHERE S.TUR=:ST";
    // The taxpayer number closes the order by name, so equal names have one fixed sequence;
    // without it a row could change places between two readings.
    EXPECT_EQ(q.sql(), base + " ORDER BY S.ADI,S.SOYADI,M.MUKNO");
    EXPECT_EQ(q.firstSql(db::DbType::Firebird, 10), q.sql() + " ROWS 10");
    EXPECT_EQ(q.firstSql(db::DbType::SqlServer, 10), q.sql() + " OFFSET 0 ROWS FETCH NEXT 10 ROWS ONLY");
    EXPECT_EQ(q.firstSql(db::DbType::Oracle, 10), q.sql() + " OFFSET 0 ROWS FETCH NEXT 10 ROWS ONLY");

    const TaxpayerListQuery byNumber = query({}, TaxpayerListLayout::Detailed);
    const QString shortBase = "SELECT M.MUKNO,M.TEKSICNO,S.ADI,S.SOYADI,S.TUR,S.KURUM,M.DURKOD"
                              " FROM MUKELLEF M LEFT JOIN SICIL S ON(S.TEKSICNO=M.TEKSICNO)";
    EXPECT_EQ(byNumber.sql(), shortBase + " ORDER BY M.MUKNO");
    // The next piece starts after the last number read, bound as :LAST, instead of skipping a
    // count of rows. With no filter there is no condition yet, so the comparison brings its own
    // WHERE.
    EXPECT_EQ(byNumber.afterSql(db::DbType::Firebird, 50), shortBase + " WHERE M.MUKNO>:LAST ORDER BY M.MUKNO ROWS 50");
    EXPECT_EQ(byNumber.afterSql(db::DbType::SqlServer, 50),
              shortBase + " WHERE M.MUKNO>:LAST ORDER BY M.MUKNO OFFSET 0 ROWS FETCH NEXT 50 ROWS ONLY");
}
