// The statements of the search dialogs: the hits and their order for every criterion and
// layout on a small registry, the typed text as a bound parameter in every database type, the
// pages of a list and the taxpayer number of an old registry.

#include "office/turkish_names.h"
#include "registry/search.h"
#include "registry_fixture.h"
#include "support/statement_plan.h"
#include "support/test_database.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

using registry::SearchFamily;
using registry::SearchLayout;
using registry::SearchRequest;

constexpr SearchFamily P = SearchFamily::Person;
constexpr SearchFamily T = SearchFamily::Taxpayer;
constexpr SearchLayout Full = SearchLayout::Full;
constexpr SearchLayout Short = SearchLayout::Short;
constexpr SearchLayout NoList = SearchLayout::NoList;

enum class Kind { Search, List };

// Person rows as their registry numbers, taxpayer rows as "taxpayer/registry".
QString hits(db::Connection& c, const SearchRequest& r, Kind kind)
{
    const registry::SearchStatement s =
        kind == Kind::Search ? registry::searchStatement(c.type(), r) : registry::listStatement(c.type(), r);
    QStringList out;
    for (const registry::SearchRow& row : registry::searchRows(c, s, std::nullopt, 100))
        out << (r.family == P ? QString::number(row.TEKSICNO)
                              : QString::number(row.MUKNO) + "/" + QString::number(row.TEKSICNO));
    return out.join(' ');
}

struct Case {
    SearchFamily family;
    SearchLayout layout;
    int criterion;
    const char* text;
    Kind kind;
    bool oldRegistries;
    const char* expected;
};

} // namespace

TEST(SearchStatements, HitsAndTheirOrderForEveryCriterionAndLayout)
{
    auto c = testing_support::openFreshDatabase();
    registry_fixture::addSearchFixture(*c);
    const Kind S = Kind::Search;
    const Kind L = Kind::List;
    const Case cases[] = {
        // --- persons: registry number ---
        {P, Full, 0, "", S, false, "101 102 103 104 105 106 107 108 109 110"},
        {P, Full, 0, "103", S, false, "103"},
        {P, Short, 0, "999", S, false, ""},
        {P, NoList, 0, "108", S, false, "108"},
        {P, Full, 0, "", L, false, "101 102 103 104 105 106 107 108 109 110"},
        // --- persons: surname, a blank, first name (NULL names never match, "" does) ---
        // (names in the Turkish alphabet's order, whatever their case: ÖZTÜRK before YILDIZ)
        {P, Full, 1, "", S, false, "107 109 108 110 105 103 104 101 102"},
        {P, Full, 1, "YIL", S, false, "104 101 102"},
        {P, Short, 1, "YILMAZ A", S, false, "101 102"},
        {P, Full, 1, "YILMAZ AY", S, false, "102"},
        {P, Full, 1, "AK", S, false, "109 108"},
        {P, Full, 1, "AK S", S, false, "108"},
        {P, NoList, 1, "AK ", S, false, "109 108"},
        {P, Full, 1, "Ö", S, false, "103"},
        {P, Full, 1, "Y%", S, false, ""},              // typed wildcards are letters
        {P, Full, 1, "YILMA_", S, false, ""},
        {P, Full, 1, "yılmaz", S, false, "101 102"},   // Turkish case rules: ı is the small I
        {P, Full, 1, "", L, false, "106 107 109 108 110 105 103 104 101 102"},
        // --- persons: first name, a blank, surname ---
        {P, Full, 2, "", S, false, "107 101 104 102 110 105 103 108 109"},   // ŞÜKRÜ before ZEYNEP
        {P, Full, 2, "A", S, false, "101 104 102"},
        {P, Short, 2, "ALİ Y", S, false, "104"},
        {P, NoList, 2, "ŞÜKRÜ AK SOY", S, false, "108"},
        {P, Full, 2, "", L, false, "106 107 101 104 102 110 105 103 108 109"},
        // --- persons: national number (a beginning in the full layout, the number elsewhere) ---
        {P, Full, 3, "1111111", S, false, "101 102"},
        {P, Short, 3, "1111111", S, false, ""},
        {P, Short, 3, "11111111128", S, false, "102"},
        {P, NoList, 3, "11111111110", S, false, "101"},
        {P, Full, 3, "", S, false, "106 101 102 103 104 105 107 108 109 110"},
        {P, Short, 3, "", L, false, "106 101 102 103 104 105 107 108 109 110"},
        // --- persons: institution (the search by KURUM, the listing by kind) ---
        {P, Full, 4, "A", S, false, "104 110"},
        {P, Short, 4, "Ç", S, false, "105"},
        {P, Full, 4, "", S, false, "104 110 106 105"},
        {P, Full, 4, "", L, false, "110 106 105"},

        // --- taxpayers: taxpayer number (a taxpayer without person is found too) ---
        {T, Full, 0, "", S, false, "1/101 2/102 3/103 4/104 5/105 6/106 7/107 8/108 10/110 11/0 12/108"},
        {T, Short, 0, "12", S, false, "12/108"},
        {T, NoList, 0, "11", S, false, "11/0"},
        {T, Full, 0, "", S, true, "0/109 1/101 2/102 3/103 4/104 5/105 6/106 7/107 8/108 10/110 12/108"},
        {T, Full, 0, "12", S, true, "12/108"},
        {T, Short, 0, "", L, false, "1/101 2/102 3/103 4/104 5/105 6/106 7/107 8/108 10/110 11/0 12/108"},
        // --- taxpayers: names ---
        {T, Full, 1, "", S, false, "7/107 8/108 12/108 10/110 5/105 3/103 4/104 1/101 2/102"},
        {T, Short, 1, "AK", S, false, "8/108 12/108"},
        {T, Full, 1, "AK", S, true, "0/109 8/108 12/108"},
        {T, NoList, 1, "YILMAZ", S, false, "1/101 2/102"},
        {T, Full, 1, "", L, false, "6/106 7/107 8/108 12/108 10/110 5/105 3/103 4/104 1/101 2/102"},
        {T, Full, 2, "A", S, false, "1/101 4/104 2/102"},
        {T, Short, 2, "", L, false, "6/106 7/107 1/101 4/104 2/102 10/110 5/105 3/103 8/108 12/108"},
        // --- taxpayers: registry number ---
        {T, Full, 3, "108", S, false, "8/108 12/108"},
        {T, Short, 3, "109", S, false, ""},
        {T, Short, 3, "109", S, true, "0/109"},
        {T, Full, 3, "", S, false, "1/101 2/102 3/103 4/104 5/105 6/106 7/107 8/108 12/108 10/110"},
        {T, Full, 3, "", L, true, "1/101 2/102 3/103 4/104 5/105 6/106 7/107 8/108 12/108 0/109 10/110"},
        // --- taxpayers: institution ---
        {T, Full, 4, "A", S, false, "4/104 10/110"},
        {T, NoList, 4, "BEL", S, false, "6/106"},
        {T, Short, 4, "", L, false, "10/110 6/106 5/105"},
        // --- taxpayers: national number ---
        {T, Full, 5, "1111111", S, false, "1/101 2/102"},
        {T, Short, 5, "", S, false, "1/101 2/102 3/103 4/104 5/105 7/107 8/108 12/108 10/110"},
        {T, Full, 5, "", L, false, "6/106 1/101 2/102 3/103 4/104 5/105 7/107 8/108 12/108 10/110"},
    };
    for (const Case& k : cases) {
        SearchRequest r;
        r.family = k.family;
        r.layout = k.layout;
        r.criterion = k.criterion;
        r.text = QString::fromUtf8(k.text);
        r.oldRegistries = k.oldRegistries;
        EXPECT_EQ(hits(*c, r, k.kind).toStdString(), k.expected)
            << (k.family == P ? "person" : "taxpayer") << " layout " << int(k.layout) << " criterion " << k.criterion
            << " text '" << k.text << "'" << (k.kind == Kind::List ? " (list)" : "") << (k.oldRegistries ? " old" : "");
    }
}

// Namesakes in a taxpayer list (by every criterion but the taxpayer number): the persons in the
// person index's order, a tie of names by the registry number, then each person's taxpayer rows by
// their number (a person without one, old registries, first). Pages of every size, each read after
// the last row of the one before, go through a person's several rows without a gap or a repeat and
// give the rows of the one statement the list stands for, in its order.
TEST(SearchStatements, ATaxpayerListOrdersNamesakesByRegistryNumberThenTaxpayerNumber)
{
    auto c = testing_support::openFreshDatabase();
    for (const int person : {301, 302, 303, 304})
        registry_fixture::addPerson(*c, person, "G", "ALİ", "KAYA", {}, "12345678901");
    registry_fixture::addPerson(*c, 305, "G", "ALİ", "KAYALI", {}, "12345678902");
    for (const auto& [taxpayer, person] :
         {std::pair{50, 301}, {20, 301}, {10, 302}, {5, 304}, {60, 304}, {40, 304}, {1, 305}})
        c->exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (:M, :T, 'N')", {{"M", taxpayer}, {"T", person}});
    const Kind S = Kind::Search;
    const Kind L = Kind::List;
    const Case cases[] = {
        {T, Full, 1, "KAYA", S, false, "20/301 50/301 10/302 5/304 40/304 60/304 1/305"},
        {T, Short, 1, "KAYA ", S, false, "20/301 50/301 10/302 5/304 40/304 60/304"},   // read in parts
        {T, Full, 1, "KAYA", S, true, "20/301 50/301 10/302 0/303 5/304 40/304 60/304 1/305"},
        {T, NoList, 2, "ALİ K", S, false, "20/301 50/301 10/302 5/304 40/304 60/304 1/305"},
        {T, Full, 3, "304", S, false, "5/304 40/304 60/304"},
        {T, Short, 5, "1234567890", S, false, "20/301 50/301 10/302 5/304 40/304 60/304 1/305"},
        {T, Full, 1, "", L, true, "20/301 50/301 10/302 0/303 5/304 40/304 60/304 1/305"},
        {T, Short, 3, "", L, false, "20/301 50/301 10/302 5/304 40/304 60/304 1/305"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(QString("layout %1, criterion %2, text '%3', listing %4, old %5")
                         .arg(int(k.layout)).arg(k.criterion).arg(QString::fromUtf8(k.text))
                         .arg(k.kind == L).arg(k.oldRegistries).toStdString());
        SearchRequest r{k.family, k.layout, k.criterion, QString::fromUtf8(k.text), k.oldRegistries};
        EXPECT_EQ(hits(*c, r, k.kind).toStdString(), k.expected);
        const registry::SearchStatement s =
            k.kind == S ? registry::searchStatement(c->type(), r) : registry::listStatement(c->type(), r);
        const auto text = [](const registry::SearchRow& row) {
            return QString::number(row.MUKNO) + "/" + QString::number(row.TEKSICNO);
        };
        QStringList atOnce;
        auto q = c->prepare(s.sql);
        q.bind(s.params).exec();
        while (q.next())
            atOnce << QString::number(q.value("MUKNO").toLongLong()) + "/" + QString::number(q.value("TEKSICNO").toLongLong());
        EXPECT_EQ(atOnce.join(' ').toStdString(), k.expected);
        for (const int rows : {1, 2, 3, 4}) {
            QStringList paged;
            std::optional<registry::SearchRow> last;
            for (int pages = 0; pages < 20; ++pages) {
                const auto page = registry::searchRows(*c, s, last, rows);
                for (const auto& row : page) paged << text(row);
                if (page.size() < rows) break;
                last = page.last();
            }
            EXPECT_EQ(paged.join(' ').toStdString(), k.expected) << rows << " a page";
        }
    }
}

TEST(SearchStatements, BlanksInNamesAndTrailingBlanksFindEachPersonOnce)
{
    auto c = testing_support::openFreshDatabase();
    const struct {
        int no;
        const char* first;
        const char* last;
    } persons[] = {{1, "ALİ", "KOÇ "}, {2, "VELİ", "KOÇ"}, {3, "CAN", "KOÇ AK"}, {4, "DENİZ", "KOÇAK"},
                   {5, "AYŞE GÜL", "TAŞ"}, {6, "AYŞE", "GÜLTAŞ"}};
    for (const auto& p : persons)
        c->exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI) VALUES (:N, 'G', :A, :S)",
                {{"N", p.no}, {"A", QString::fromUtf8(p.first)}, {"S", QString::fromUtf8(p.last)}});
    const struct {
        int criterion;
        const char* text;
        const char* expected;
    } cases[] = {
        {1, "KOÇ", "1 2 3 4"},
        {1, "KOÇ ", "1 2 3"},      // the surname ends, or goes on after a blank
        {1, "KOÇ A", "3"},         // "KOÇ " + " ALİ" has two blanks
        {1, "KOÇ V", "2"},
        {1, "KOÇA", "4"},
        {2, "AYŞE ", "6 5"},       // "AYŞE" + " GÜLTAŞ", "AYŞE GÜL" + " TAŞ"
        {2, "AYŞE GÜL", "6 5"},
        {2, "AYŞE GÜL ", "5"},
        {2, "AYŞE GÜLT", "6"},
    };
    for (const auto& k : cases) {
        SearchRequest r{P, Full, k.criterion, QString::fromUtf8(k.text), false};
        EXPECT_EQ(hits(*c, r, Kind::Search).toStdString(), k.expected) << "'" << k.text << "'";
    }
}

TEST(SearchStatements, TheRowsCarryWhatTheListsShow)
{
    auto c = testing_support::openFreshDatabase();
    registry_fixture::addSearchFixture(*c);
    SearchRequest r;
    r.family = P;
    r.criterion = 0;
    r.text = "101";
    auto rows = registry::searchRows(*c, registry::searchStatement(c->type(), r), std::nullopt, 10);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].BILGI(), "AHMET YILMAZ");
    EXPECT_EQ(rows[0].BABA, "ALİ");
    EXPECT_EQ(rows[0].CINSText(), "Erkek");
    EXPECT_EQ(rows[0].MESLEK, "MEMUR");
    EXPECT_EQ(rows[0].TCKNO, "11111111110");

    // Another kind shows its institution name; the sex "K" is "Kadın".
    r.text = "105";
    EXPECT_EQ(registry::searchRows(*c, registry::searchStatement(c->type(), r), std::nullopt, 10).value(0).BILGI(), "ÇINAR LTD");
    r.text = "102";
    EXPECT_EQ(registry::searchRows(*c, registry::searchStatement(c->type(), r), std::nullopt, 10).value(0).CINSText(), "Kadın");

    // The taxpayer's home address joins its parts with "/", an empty part left empty.
    r.family = T;
    r.text = "1";
    rows = registry::searchRows(*c, registry::searchStatement(c->type(), r), std::nullopt, 10);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].ADR, "CUMHURİYET/ATATÜRK CD//5");
    EXPECT_EQ(rows[0].TEKSICNO, 101);
}

TEST(SearchStatements, PagesFollowEachOtherWithoutGapOrRepeat)
{
    auto c = testing_support::openFreshDatabase();
    for (int i = 1; i <= 57; ++i)
        c->exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI) VALUES (:N, 'G', :A, :S)",
                {{"N", i}, {"A", QString("AD%1").arg(i % 7)}, {"S", QString("SOY%1").arg(i % 5)}});
    // Whole lists, and a list read in parts (a surname and a blank).
    const struct {
        int criterion;
        QString text;
        int rows;
    } lists[] = {{0, "", 57}, {1, "", 57}, {2, "", 57}, {1, "SOY1 ", 12}, {2, "AD3 S", 8}};
    for (const auto& l : lists) {
        SearchRequest r;
        r.family = P;
        r.criterion = l.criterion;
        r.text = l.text;
        const auto statement = registry::searchStatement(c->type(), r);
        const auto whole = registry::searchRows(*c, statement, std::nullopt, 100);
        ASSERT_EQ(whole.size(), l.rows) << l.text.toStdString();
        QList<qint64> paged;
        std::optional<registry::SearchRow> last;
        for (int pages = 0; pages <= l.rows; ++pages) {
            const auto page = registry::searchRows(*c, statement, last, 5);
            for (const auto& row : page) paged << row.TEKSICNO;
            if (page.size() < 5) break;
            last = page.last();
        }
        QList<qint64> expected;
        for (const auto& row : whole) expected << row.TEKSICNO;
        EXPECT_EQ(paged, expected) << l.criterion << " " << l.text.toStdString();
    }
}

TEST(SearchStatements, TheTypedTextIsBoundInEveryDatabaseType)
{
    const QString typed = QStringLiteral("O'NEİL %_[\\");
    for (db::DbType type : {db::DbType::Firebird, db::DbType::Oracle, db::DbType::SqlServer}) {
        for (SearchFamily family : {P, T}) {
            for (SearchLayout layout : {Full, Short, NoList}) {
                for (int criterion = 0; criterion < registry::criterionCount(family); ++criterion) {
                    SearchRequest r{family, layout, criterion, typed, false};
                    const auto s = registry::searchStatement(type, r);
                    EXPECT_FALSE(s.sql.contains("NEİL")) << s.sql.toStdString();
                    EXPECT_FALSE(s.sql.contains("O'N")) << s.sql.toStdString();
                }
            }
        }
    }
    // Firebird takes the text as it stands, as the range of the names' Turkish collation (the
    // typed text up to the text followed by U+FFFF); the others escape the wildcards of LIKE and
    // add one. A text with a blank is read in parts: the surname begins with all of it, or the
    // surname is what stands before the blank and the first name begins with what follows.
    SearchRequest r{P, Full, 1, QStringLiteral("AK %_[\\"), false};
    const auto firebird = registry::searchStatement(db::DbType::Firebird, r);
    const QString whole = "(S.SOYADI||' '||S.ADI>=:ADS AND S.SOYADI||' '||S.ADI<CAST(:ADSH AS VARCHAR(51) CHARACTER SET "
                          "UTF8)||_UTF8 x'EFBFBF')";
    EXPECT_TRUE(firebird.sql.contains(
        whole + " AND (S.SOYADI>=:ADS0 AND S.SOYADI<CAST(:ADS0H AS VARCHAR(25) CHARACTER SET UTF8)||_UTF8 x'EFBFBF')"))
        << firebird.sql.toStdString();
    EXPECT_TRUE(firebird.sql.contains(
        whole + " AND S.SOYADI=:AD1 AND (S.ADI>=:SA1 AND S.ADI<CAST(:SA1H AS VARCHAR(25) CHARACTER SET UTF8)||_UTF8 x'EFBFBF')"))
        << firebird.sql.toStdString();
    ASSERT_EQ(firebird.params.size(), 7);
    for (int i : {0, 1, 2, 3}) EXPECT_EQ(firebird.params[i].second.toString(), "AK %_[\\");
    EXPECT_EQ(firebird.params[4].second.toString(), "AK");
    EXPECT_EQ(firebird.params[5].second.toString(), "%_[\\");
    EXPECT_EQ(firebird.params[6].second.toString(), "%_[\\");
    EXPECT_EQ(firebird.parts.size(), 2);
    // Ordered by the names and then the registry number, so that no two rows tie.
    EXPECT_EQ(registry::pageOf(db::DbType::Firebird, firebird, {}, 10),
              "SELECT * FROM (" + firebird.parts[0] + " ROWS 10) P1 UNION SELECT * FROM (" + firebird.parts[1] +
                  " ROWS 10) P2 ORDER BY 3,2,1 ROWS 10");
    EXPECT_TRUE(firebird.parts[0].endsWith(" ORDER BY S.SOYADI,S.ADI,S.TEKSICNO")) << firebird.parts[0].toStdString();
    // A page after a row takes the condition after it in every part.
    EXPECT_EQ(registry::pageOf(db::DbType::Firebird, firebird, "S.TEKSICNO>:PK0", 10).count(" AND (S.TEKSICNO>:PK0) ORDER BY"),
              2);
    const auto server = registry::searchStatement(db::DbType::SqlServer, r);
    EXPECT_TRUE(server.sql.contains("S.SOYADI+' '+S.ADI LIKE :ADS ESCAPE '\\' AND S.SOYADI LIKE :ADS0 ESCAPE '\\'"))
        << server.sql.toStdString();
    EXPECT_EQ(server.params[0].second.toString(), "AK \\%\\_\\[\\\\%");
    EXPECT_EQ(server.params[3].second.toString(), "\\%\\_\\[\\\\%");
    EXPECT_TRUE(registry::pageOf(db::DbType::SqlServer, server, {}, 10)
                    .startsWith("SELECT * FROM (SELECT TOP (10) S.TEKSICNO,"));
    const auto oracle = registry::searchStatement(db::DbType::Oracle, r);
    EXPECT_TRUE(oracle.sql.contains("S.SOYADI||' '||S.ADI LIKE :ADS ESCAPE '\\'")) << oracle.sql.toStdString();
    EXPECT_EQ(oracle.params[0].second.toString(), "AK \\%\\_[\\\\%");
    EXPECT_TRUE(registry::pageOf(db::DbType::Oracle, oracle, {}, 10).contains(" FETCH FIRST 10 ROWS ONLY) P1"));
    EXPECT_TRUE(oracle.parts[0].endsWith(" ORDER BY S.SOYADI NULLS FIRST,S.ADI NULLS FIRST,S.TEKSICNO NULLS FIRST"))
        << oracle.parts[0].toStdString();

    // The address of the full taxpayer layout, and a page, in each type's form.
    SearchRequest t{T, Full, 0, QString(), false};
    EXPECT_TRUE(registry::searchStatement(db::DbType::SqlServer, t).sql.contains("COALESCE(D.EMAH,'')+'/'+COALESCE(D.ECAD,'')"));
    EXPECT_TRUE(registry::searchStatement(db::DbType::Oracle, t).sql.contains("COALESCE(D.EMAH,'')||'/'||COALESCE(D.ECAD,'')"));
    registry::SearchStatement plain;
    plain.sql = "SELECT 1 FROM X ORDER BY 1";
    EXPECT_EQ(registry::pageOf(db::DbType::Firebird, plain, {}, 10), "SELECT 1 FROM X ORDER BY 1 ROWS 10");
    EXPECT_EQ(registry::pageOf(db::DbType::SqlServer, plain, {}, 10),
              "SELECT 1 FROM X ORDER BY 1 OFFSET 0 ROWS FETCH NEXT 10 ROWS ONLY");
}

TEST(SearchStatements, TextsThatCanMatchNothingFindNothingWithoutFailing)
{
    auto c = testing_support::openFreshDatabase();
    registry_fixture::addSearchFixture(*c);
    const struct {
        SearchFamily family;
        int criterion;
        QString text;
    } cases[] = {
        {P, 0, "12,5"},                        // a number criterion with a comma
        {P, 0, "1234567890123"},               // more digits than a registry number has
        {T, 3, "abc"},
        {P, 1, QString(26, 'Y')},              // a first word longer than a surname
        {P, 2, QString(60, 'A')},              // longer than two names
        {T, 5, "111111111111"},                // longer than a national number
        {P, 4, QString(51, 'B')},
    };
    for (const auto& k : cases) {
        SearchRequest r{k.family, Full, k.criterion, k.text, false};
        EXPECT_TRUE(hits(*c, r, Kind::Search).isEmpty()) << k.text.toStdString();
    }
}

TEST(SearchStatements, AnOldRegistryTakesTheTaxpayerOfItsLatestPropertyTaxVoucher)
{
    auto c = testing_support::openFreshDatabase();
    registry_fixture::addSearchFixture(*c);
    EXPECT_EQ(registry::taxpayerOfOldRegistry(*c, 109), 21);   // vouchers 5 and 9: the latest; water left out
    EXPECT_EQ(registry::taxpayerOfOldRegistry(*c, 101), 31);
    EXPECT_EQ(registry::taxpayerOfOldRegistry(*c, 102), 0);
}

TEST(SearchStatements, LayoutsAndCriteriaFromTheSettings)
{
    EXPECT_EQ(registry::searchLayoutOf("K"), Short);
    EXPECT_EQ(registry::searchLayoutOf("S"), NoList);
    EXPECT_EQ(registry::searchLayoutOf("U"), Full);
    EXPECT_EQ(registry::searchLayoutOf(""), Full);
    EXPECT_EQ(registry::criterionFromSetting(P, "4"), 4);
    EXPECT_EQ(registry::criterionFromSetting(P, "5"), 0);   // persons have five criteria
    EXPECT_EQ(registry::criterionFromSetting(T, "5"), 5);
    EXPECT_EQ(registry::criterionFromSetting(T, "x"), 0);
    EXPECT_EQ(registry::criterionCaptions(T, NoList),
              QStringList({"Abone No", "Soyadı", "Adı", "Sicil No", "Kamu/Tüzel", "TC.Kimlik"}));
    EXPECT_EQ(registry::criterionCaptions(P, Short).value(3), "T.C.K.No");
}

// Names are found whatever the case they were typed in, by the Turkish rules (I/ı, İ/i are pairs),
// and listed in the Turkish alphabet's order; a typed "%" or "_" stays a letter.
TEST(SearchStatements, NamesFollowTheTurkishAlphabetAndAreFoundWhateverTheirCase)
{
    auto c = testing_support::openFreshDatabase();
    const QStringList surnames = {"IŞIK", "Işık", "ışık", "ISIK", "İNCE", "ince", "ÇELİK", "CEYLAN",
                                  "ZEYBEK", "ÖZTÜRK", "ÜNAL", "ŞAHİN", "ÇE%K"};
    for (int i = 0; i < surnames.size(); ++i)
        registry_fixture::addPerson(*c, 201 + i, "G", "ALİ", surnames[i], {}, {});
    const auto found = [&c](const QString& typed) {
        SearchRequest r{SearchFamily::Person, SearchLayout::Full, 1, typed, false};
        QStringList names;
        for (const QString& number : hits(*c, r, Kind::Search).split(' ', Qt::SkipEmptyParts))
            names << c->scalar("SELECT SOYADI FROM SICIL WHERE TEKSICNO=:T", {{"T", number.toLongLong()}}).toString();
        names.sort();
        return names.join(',');
    };
    const struct {
        const char* typed;
        const char* found;   // sorted by code point, as QStringList::sort leaves them
    } cases[] = {
        {"ışık", "IŞIK,Işık,ışık"},
        {"IŞIK", "IŞIK,Işık,ışık"},
        {"ISIK", "ISIK"},             // S is no Ş, and I is the capital of ı
        {"ince", "ince,İNCE"},
        {"İNCE", "ince,İNCE"},
        {"INCE", ""},                 // the capital of ı, not of i
        {"çelik", "ÇELİK"},
        {"ç", "ÇE%K,ÇELİK"},
        {"c", "CEYLAN"},              // Ç is a letter of its own
        {"çe%", "ÇE%K"},              // the typed "%" is a letter
        {"ışık ali", "IŞIK,Işık,ışık"},
        {"ince al", "ince,İNCE"},
    };
    for (const auto& k : cases) EXPECT_EQ(found(QString::fromUtf8(k.typed)).toStdString(), k.found) << k.typed;

    // The list in the alphabet's order: Ç after C, I before İ, Ö, Ş and Ü after O, S and U.
    QStringList ordered;
    auto q = c->prepare("SELECT SOYADI FROM SICIL WHERE TEKSICNO IN (204, 205, 207, 208, 209, 210, 211, 212)"
                        " ORDER BY SOYADI");
    q.exec();
    while (q.next()) ordered << q.value(0).toString();
    EXPECT_EQ(ordered.join(' ').toStdString(), "CEYLAN ÇELİK ISIK İNCE ÖZTÜRK ŞAHİN ÜNAL ZEYBEK");
}

// Every search and listing in an order of the person's columns walks the person index of that
// order (XSIC5..XSIC8, the key for the registry number): the engine's plan of each page walks the
// index ("ORDER") and sorts nothing, on the first page and on a page after a row. The taxpayer
// lists read persons so (only asking whether each has a taxpayer row), then the rows of the page's
// persons by their numbers, again without a sort.
TEST(SearchStatements, ThePagesOfTheSearchesWalkTheirIndexes)
{
    auto c = testing_support::openFreshDatabase();
    registry_fixture::addSearchFixture(*c);
    const struct {
        SearchFamily family;
        int criterion;
        QString text;
        Kind kind;
        bool oldRegistries;
        QString index;
    } cases[] = {
        {P, int(registry::PersonCriterion::Surname), "YIL", Kind::Search, false, "S ORDER XSIC6"},
        {P, int(registry::PersonCriterion::Institution), "A", Kind::Search, false, "S ORDER XSIC7"},
        {P, int(registry::PersonCriterion::NationalNo), "11111111110", Kind::Search, false, "S ORDER XSIC8"},
        {T, int(registry::TaxpayerCriterion::Surname), "Y", Kind::Search, false, "S ORDER XSIC6"},
        {T, int(registry::TaxpayerCriterion::Surname), "YIL", Kind::Search, true, "S ORDER XSIC6"},
        {T, int(registry::TaxpayerCriterion::FirstName), "AH", Kind::Search, false, "S ORDER XSIC5"},
        {T, int(registry::TaxpayerCriterion::Institution), "A", Kind::Search, false, "S ORDER XSIC7"},
        {T, int(registry::TaxpayerCriterion::NationalNo), "1111", Kind::Search, false, "S ORDER XSIC8"},
        {T, int(registry::TaxpayerCriterion::RegistryNo), "108", Kind::Search, false, "S ORDER PK_SICIL"},
        {T, int(registry::TaxpayerCriterion::Surname), "", Kind::List, false, "S ORDER XSIC6"},
        {T, int(registry::TaxpayerCriterion::FirstName), "", Kind::List, true, "S ORDER XSIC5"},
        {T, int(registry::TaxpayerCriterion::RegistryNo), "", Kind::List, false, "S ORDER PK_SICIL"},
        {T, int(registry::TaxpayerCriterion::Institution), "", Kind::List, false, "S ORDER XSIC7"},
        {T, int(registry::TaxpayerCriterion::NationalNo), "", Kind::List, false, "S ORDER XSIC8"},
        {T, int(registry::TaxpayerCriterion::TaxpayerNo), "", Kind::List, false, "A ORDER "},
        {T, int(registry::TaxpayerCriterion::TaxpayerNo), "", Kind::Search, false, "A ORDER "},
    };
    for (const auto& k : cases)
        for (const SearchLayout layout : {Full, Short}) {
            SCOPED_TRACE(QString("family %1, criterion %2, text \"%3\", listing %4, old %5, layout %6")
                             .arg(int(k.family)).arg(k.criterion).arg(k.text).arg(k.kind == Kind::List)
                             .arg(k.oldRegistries).arg(int(layout)).toStdString());
            SearchRequest r{k.family, layout, k.criterion, k.text, k.oldRegistries};
            const auto statement = k.kind == Kind::Search ? registry::searchStatement(c->type(), r)
                                                          : registry::listStatement(c->type(), r);
            EXPECT_EQ(statement.personKeys > 0, k.family == T && k.criterion != int(registry::TaxpayerCriterion::TaxpayerNo));
            const auto first = registry::searchRows(*c, statement, std::nullopt, 1);
            ASSERT_EQ(first.size(), 1);
            for (const std::optional<registry::SearchRow>& after :
                 {std::optional<registry::SearchRow>(), std::optional<registry::SearchRow>(first.first())}) {
                const registry::SearchPage page = registry::searchPage(c->type(), statement, after, 10);
                ASSERT_FALSE(page.nothing);
                const QString plan = testing_support::planOf(*c, page.sql);
                EXPECT_TRUE(plan.contains(k.index)) << plan.toStdString();
                EXPECT_FALSE(plan.contains("SORT")) << plan.toStdString();
            }
            if (statement.personKeys > 0) {
                const QString plan = testing_support::planOf(*c, registry::rowsOfPersons(statement, 11));
                EXPECT_FALSE(plan.contains("SORT")) << plan.toStdString();
                EXPECT_TRUE(plan.contains("S INDEX (PK_SICIL")) << plan.toStdString();
                EXPECT_TRUE(plan.contains("A INDEX (XMUK1)")) << plan.toStdString();
            }
        }
}

// Names stored with byte-order marks at their start (by an older program, or by SQL outside the
// program) read back without the first mark, as another text than the engine sorts and compares.
// The upgrade step gives every name column its text as a bound text is stored (the marks at the
// start gone, those inside kept; a missing name stays missing, '' stays ''), and the search lists'
// pages, read after the last row of the page before, then give every person and taxpayer once, in
// the one statement's order.
TEST(SearchStatements, TheUpgradeStepStripsLeadingByteOrderMarksAndThePagesReadEachRowOnce)
{
    auto c = testing_support::openFreshDatabase();
    const QString mark(QChar(QChar::ByteOrderMark));
    const QVariant missing(QMetaType::fromType<QString>());
    const struct {
        QVariant first, last;     // as stored
        QVariant cleanFirst, cleanLast;
    } shapes[] = {
        {QString(""), QString("KAYA"), QString(""), QString("KAYA")},
        {mark, QString("KAYA"), QString(""), QString("KAYA")},
        {mark + mark, missing, QString(""), missing},
        {mark + "ALİ", QString("KAYA"), QString("ALİ"), QString("KAYA")},
        {QString("ALİ"), mark + "KAYA", QString("ALİ"), QString("KAYA")},
        {QString("AL") + mark + "İ", QString("KAYA") + mark, QString("AL") + mark + "İ", QString("KAYA") + mark},
        {mark + "  ", QString(""), QString("  "), QString("")},
        {mark + "\u200B", QString("KAYA"), QString("\u200B"), QString("KAYA")},
        {missing, mark + mark + "ÖZ", missing, QString("ÖZ")},
    };
    constexpr int kEach = 3;   // each shape's tie is larger than the smaller pages
    // Bound past Query::bind, which would take the marks at a text's start away.
    auto add = c->prepare("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI) VALUES (?, 'G', ?, ?)");
    auto addTaxpayer = c->prepare("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (?, ?, 'N')");
    int no = 0;
    for (const auto& shape : shapes)
        for (int k = 0; k < kEach; ++k) {
            ++no;
            add.raw().bindValue(0, no);
            add.raw().bindValue(1, shape.first);
            add.raw().bindValue(2, shape.last);
            add.exec();
            for (const int taxpayer : {no, 1000 + no}) {
                addTaxpayer.raw().bindValue(0, taxpayer);
                addTaxpayer.raw().bindValue(1, no);
                addTaxpayer.exec();
            }
        }
    auto addAddress = c->prepare("INSERT INTO ADRES (TEKSICNO, EMAH, ECAD) VALUES (1, ?, ?)");
    addAddress.raw().bindValue(0, mark + "İNÖNÜ");
    addAddress.raw().bindValue(1, QString("ATATÜRK CD"));
    addAddress.exec();
    auto addQuarter = c->prepare("INSERT INTO MAHALLE (TUR, MKOD, MAHALLE) VALUES ('2', 1, ?)");
    addQuarter.raw().bindValue(0, mark + "ÇARŞI");
    addQuarter.exec();
    auto addStreet = c->prepare("INSERT INTO CADDE (TUR, MKOD, CKOD, CADDE) VALUES ('2', 1, 1, ?)");
    addStreet.raw().bindValue(0, mark + mark);
    addStreet.exec();

    // A text as stored, read with a letter before it so that the driver gives it whole; a missing
    // one apart from '', and the marks shown.
    const auto shown = [&mark](const QVariant& v) {
        if (v.isNull()) return std::string("(missing)");
        return ("'" + v.toString().replace(mark, "<FEFF>") + "'").toStdString();
    };
    const auto stored = [&](const QString& expression, const QString& from) {
        const QVariant v = c->scalar("SELECT '.'||" + expression + " FROM " + from);
        return v.isNull() ? shown(v) : shown(v.toString().mid(1));
    };
    ASSERT_EQ(stored("ADI", "SICIL WHERE TEKSICNO=4"), shown(mark));
    ASSERT_EQ(stored("ADI", "SICIL WHERE TEKSICNO=7"), shown(mark + mark));

    shell::stripLeadingByteOrderMarks(*c);
    EXPECT_FALSE(c->inTransaction());
    no = 0;
    for (const auto& shape : shapes)
        for (int k = 0; k < kEach; ++k) {
            ++no;
            const QString person = QString("SICIL WHERE TEKSICNO=%1").arg(no);
            EXPECT_EQ(stored("ADI", person), shown(shape.cleanFirst)) << no;
            EXPECT_EQ(stored("SOYADI", person), shown(shape.cleanLast)) << no;
        }
    EXPECT_EQ(stored("EMAH", "ADRES"), "'İNÖNÜ'");
    EXPECT_EQ(stored("ECAD", "ADRES"), "'ATATÜRK CD'");
    EXPECT_EQ(stored("MAHALLE", "MAHALLE"), "'ÇARŞI'");
    EXPECT_EQ(stored("CADDE", "CADDE"), "''");
    // Nothing is left for the next start.
    EXPECT_EQ(c->scalar("SELECT COUNT(*) FROM SICIL WHERE LEFT(ADI,1) COLLATE UTF8=_UTF8 x'EFBBBF'"
                        " OR LEFT(SOYADI,1) COLLATE UTF8=_UTF8 x'EFBBBF'").toInt(), 0);

    // The lists in the name orders, paged, against their one statement: every row once.
    for (const SearchFamily family : {P, T})
        for (const int criterion : {1, 2}) {
            SCOPED_TRACE(QString("family %1, criterion %2").arg(int(family)).arg(criterion).toStdString());
            const SearchRequest r{family, Short, criterion, QString(), false};
            const registry::SearchStatement s = registry::listStatement(c->type(), r);
            const auto text = [](qint64 MUKNO, qint64 TEKSICNO) {
                return QString::number(MUKNO) + "/" + QString::number(TEKSICNO);
            };
            QStringList atOnce;
            auto q = c->prepare(s.sql);
            q.bind(s.params).exec();
            while (q.next())
                atOnce << text(family == T ? q.value("MUKNO").toLongLong() : 0, q.value("TEKSICNO").toLongLong());
            ASSERT_EQ(atOnce.size(), family == T ? 2 * no : no);
            for (const int rows : {1, 2, 4}) {
                QStringList paged;
                std::optional<registry::SearchRow> last;
                for (int pages = 0; pages <= atOnce.size(); ++pages) {
                    const auto page = registry::searchRows(*c, s, last, rows);
                    for (const auto& row : page) paged << text(row.MUKNO, row.TEKSICNO);
                    if (page.size() < rows) break;
                    last = page.last();
                }
                EXPECT_EQ(paged.join(' ').toStdString(), atOnce.join(' ').toStdString()) << rows << " a page";
            }
        }
}
