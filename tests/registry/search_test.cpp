// The statements of the search dialogs: the hits and their order for every criterion and
// layout on a small registry, the typed text as a bound parameter in every database type, the
// pages of a list and the taxpayer number of an old registry.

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

// The person search's name, institution and national number orders walk their indexes
// (XSIC6..XSIC8) in the list's order: the engine's plan of each page walks the index ("ORDER")
// and sorts nothing. The taxpayer searches find their range through the name, institution and
// national number indexes (XSIC2..XSIC4) and join the taxpayer rows; their order ends on the
// taxpayer number before the registry number, which no person index holds, so their plan sorts
// the whole range found before a page is taken (not yet index-led).
TEST(SearchStatements, ThePagesOfTheSearchesWalkTheirIndexes)
{
    auto c = testing_support::openFreshDatabase();
    const struct {
        registry::SearchFamily family;
        int criterion;
        QString text;
        QString index;
        bool inOrder;   // the page walks the index in the list's order, without a sort
    } cases[] = {
        {registry::SearchFamily::Person, int(registry::PersonCriterion::Surname), "YIL", "ORDER XSIC6", true},
        {registry::SearchFamily::Person, int(registry::PersonCriterion::Institution), "ÖR", "ORDER XSIC7", true},
        {registry::SearchFamily::Person, int(registry::PersonCriterion::NationalNo), "123", "ORDER XSIC8", true},
        {registry::SearchFamily::Taxpayer, int(registry::TaxpayerCriterion::Surname), "YIL", "S INDEX (XSIC2)", false},
        {registry::SearchFamily::Taxpayer, int(registry::TaxpayerCriterion::Institution), "ÖR", "S INDEX (XSIC3)", false},
        {registry::SearchFamily::Taxpayer, int(registry::TaxpayerCriterion::NationalNo), "123", "S INDEX (XSIC4)", false},
    };
    for (const auto& k : cases) {
        registry::SearchRequest r;
        r.family = k.family;
        r.layout = registry::SearchLayout::Short;
        r.criterion = k.criterion;
        r.text = k.text;
        const auto statement = registry::searchStatement(c->type(), r);
        const QString plan = testing_support::planOf(*c, registry::pageOf(c->type(), statement, {}, 10));
        EXPECT_TRUE(plan.contains(k.index)) << plan.toStdString();
        if (k.inOrder) {
            EXPECT_FALSE(plan.contains("SORT")) << plan.toStdString();
        }
    }
}
