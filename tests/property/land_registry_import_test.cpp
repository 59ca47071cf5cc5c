// The import of a person's immovables: the transfer choice with its guard on main immovables,
// KODBUL, the inserted property row, the serials, all-or-none with the commit, the refusal of a
// second import, the rights and the filter.

#include "land_registry_fixture.h"
#include "platform/db/db_error.h"
#include "property/land_registry_import.h"
#include "property/property_record.h"
#include "property_fixture.h"
#include "shell/global_settings.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace {

using namespace property;
using land_registry_fixture::count;
using land_registry_fixture::personLine;
using land_registry_fixture::resultBytes;

// read() puts this number on the first line of each result and hands the same text to
// storePersonImmovables. Change both uses together, or the outcome Stored asserted there no longer
// holds.
const QString kNo = QStringLiteral("12345678901");

// Each test builds its own fresh database and then goes through the same steps: read() stores the
// lines of a result in GECBEY under a list number, choose() sets the kind a row is to become, and
// transfer() turns the chosen rows into ZERPA rows. EMHARNO changes its meaning on the way: in
// GECBEY it is the row's place in the list, counted from 1, in ZERPA the property number drawn
// from a generator.
class LandRegistryImport : public ::testing::Test {
protected:
    void SetUp() override
    {
        c = testing_support::openFreshDatabase();
        property_fixture::addReferenceRows(*c);
        // 7001 is also what personLine writes in field 23 by default, so a default line belongs to
        // neighbourhood 2 through this mapping, although its name field says CUMHURİYET, which is
        // code 1. Tests about finding by name must replace field 23.
        c->exec("UPDATE MAHALLE SET TBISID=7001 WHERE TUR='2' AND MKOD=2");
        // A mapping on a row of the other TUR, there to prove that the lookup by registry id
        // passes it over.
        c->exec("UPDATE MAHALLE SET TBISID=7002 WHERE TUR='1' AND MKOD=3");
    }

    // The scratch rows of a result file with these lines.
    void read(const QStringList& lines, qint64 KAYNO = kKayno)
    {
        QStringList all{kNo};
        all << lines;
        // notStored must be 0 as well as the outcome Stored: the tests address rows by their place
        // in the list, and a line left out would leave a test choosing a row that is not there.
        const ScratchRead r = storePersonImmovables(*c, KAYNO, resultBytes(all), kNo);
        ASSERT_EQ(r.outcome, ScratchRead::Outcome::Stored);
        ASSERT_EQ(r.notStored, 0);
    }
    void choose(qint64 EMHARNO, int choice, qint64 KAYNO = kKayno)
    {
        // Passes only where the choice is accepted; tests that expect a refusal call
        // setTransferChoice themselves. An ASSERT needs a void function and on failure returns
        // from this helper alone, not from the test.
        ASSERT_EQ(setTransferChoice(*c, KAYNO, EMHARNO, choice), ChoiceResult::Set);
    }
    TransferResult transfer(StatusFilter filter = StatusFilter::All, qint64 KAYNO = kKayno, qint64 MUKNO = 1)
    {
        return transferChosenImmovables(*c, settings, KAYNO, MUKNO, filter);
    }
    // Reads the stored choice straight from the table: "0" is a row left at "Aktarma", "1" to "3"
    // the kind it is to become. A successful transfer sets it back to "0", a refused one keeps it.
    QString choiceOf(qint64 EMHARNO, qint64 KAYNO = kKayno)
    {
        return c->scalar("SELECT EMTUR FROM GECBEY WHERE KAYNO=:K AND EMHARNO=:E", {{"K", KAYNO}, {"E", EMHARNO}})
            .toString();
    }
    // Counts per taxpayer, so rows that a test adds for taxpayer 2 do not blur the proof that a
    // refused transfer wrote nothing for taxpayer 1.
    int properties(qint64 MUKNO = 1) { return count(*c, "SELECT COUNT(*) FROM ZERPA WHERE MUKNO=:M", {{"M", MUKNO}}); }

    static constexpr qint64 kKayno = 501;
    std::unique_ptr<db::Connection> c;
    // Left as constructed, these settings let a transfer through; only the test of the rights
    // fills them by a login.
    shell::GlobalSettings settings;
};

TEST_F(LandRegistryImport, KodbulFindsCodesByNameInAFixedOrder)
{
    // Shares its first word with neighbourhood 1, so "CUMHURİYET MAHALLESİ" has two candidates,
    // codes 1 and 4, and must give 1.
    c->exec("INSERT INTO MAHALLE (TUR, MKOD, MAHALLE) VALUES ('2', 4, 'CUMHURİYET YENİ')");
    // Stored in lower case and searched in capitals, so the case must be folded on the table's
    // side too. The folding has to be Turkish: i pairs with İ, not with I.
    c->exec("INSERT INTO CADDE (TUR, CKOD, MKOD, CADDE) VALUES ('2', 13, 1, 'cumhuriyet sokak')");
    // Inserted last, the lowest code: a prefix finds it first.
    c->exec("INSERT INTO CADDE (TUR, CKOD, MKOD, CADDE) VALUES ('2', 5, 1, 'ATATÜRK PARKI')");
    // MKOD narrows the search for a street and is 0 in the neighbourhood cases; a code of 0 means
    // nothing was found. "ATATÜRK MEYDANI" matches no whole name in neighbourhood 1, its first
    // word fits codes 5 and 10, and 5 wins; "ATATÜRK CADDESİ" is found whole, so it gives 10
    // although 5 shares its first word.
    const struct {
        const char* name;
        QChar kind;
        QString text;
        qint64 MKOD;
        qint64 code;
    } cases[] = {
        {"whole name", 'M', "CUMHURİYET", 0, 1},
        {"Turkish lower case", 'M', "cumhuriyet", 0, 1},
        {"blanks around", 'M', "  CUMHURİYET ", 0, 1},
        {"first word when the whole name is none", 'M', "GÜZELYALI MH.", 0, 2},
        {"first word: the lowest code that starts with it", 'M', "CUMHURİYET MAHALLESİ", 0, 1},
        {"another revenue's neighbourhood is never found", 'M', "SU MAHALLESİ", 0, 0},
        {"nothing matches", 'M', "YOKTUR", 0, 0},
        {"empty name", 'M', "", 0, 0},
        {"street by whole name", 'C', "ATATÜRK CADDESİ", 1, 10},
        {"street by first word, lowest code", 'C', "ATATÜRK MEYDANI", 1, 5},
        {"street written in lower case in the table", 'C', "CUMHURİYET SOKAK", 1, 13},
        {"street by Turkish lower case", 'C', "inönü sokak", 1, 11},
        {"street of another neighbourhood", 'C', "ATATÜRK CADDESİ", 2, 0},
        {"street in neighbourhood 2", 'C', "ŞEHİTLER CD", 2, 20},
        {"street without a neighbourhood", 'C', "ATATÜRK CADDESİ", 0, 0},
        {"water street", 'C', "SU CADDESİ", 3, 0},
    };
    for (const auto& cs : cases) EXPECT_EQ(KODBUL(*c, cs.kind, cs.text, cs.MKOD), cs.code) << cs.name;

    EXPECT_EQ(neighbourhoodOfRegistryId(*c, 7001), 2);
    EXPECT_EQ(neighbourhoodOfRegistryId(*c, 7002), 0);   // a water neighbourhood's mapping
    // 0 stands in field 23 of lines without a mapping, so it must find nothing and leave the
    // search to the name.
    EXPECT_EQ(neighbourhoodOfRegistryId(*c, 0), 0);
    EXPECT_EQ(neighbourhoodOfRegistryId(*c, 9999), 0);
}

TEST_F(LandRegistryImport, AMainImmovableWithSectionsIsNotChosen)
{
    // Field 14 is the immovable's own id and field 15 that of its main immovable. Row 1 (9001,
    // area 900) is the main one of rows 2 and 3, whose own area is 0; row 4 stands alone.
    read({personLine({{12, "900"}, {14, "9001"}, {15, "0"}}), personLine({{12, "0"}, {14, "9002"}, {15, "9001"}}),
          personLine({{12, "0"}, {14, "9003"}, {15, "9001"}}), personLine({{14, "9004"}, {15, "0"}})});
    for (int kind = 1; kind <= 3; ++kind) EXPECT_EQ(setTransferChoice(*c, kKayno, 1, kind), ChoiceResult::HasSections);
    EXPECT_EQ(choiceOf(1), "0");
    // Setting the choice back to 0 is accepted even on a main immovable with sections; only the
    // three kinds are refused.
    EXPECT_EQ(setTransferChoice(*c, kKayno, 1, 0), ChoiceResult::Set);
    EXPECT_EQ(setTransferChoice(*c, kKayno, 99, 1), ChoiceResult::Missing);

    // The marks hold places in the list, not registry ids. Row 4 has neither a main immovable nor
    // sections and is in neither set.
    const RowMarks marks = rowMarks(*c, kKayno);
    EXPECT_EQ(marks.mainWithSections, QSet<qint64>{1});
    EXPECT_EQ(marks.sectionWithMain, (QSet<qint64>{2, 3}));

    // Its sections go, each with the main immovable's area.
    choose(2, 1);
    choose(3, 1);
    choose(4, 2);
    const TransferResult r = transfer();
    ASSERT_EQ(r.outcome, TransferResult::Outcome::Transferred) << r.message.toStdString();
    ASSERT_EQ(r.count, 3);
    // Property numbers come in the order of the list, so the first two belong to the sections; the
    // third is row 4, which keeps its own area. The 900.00 can only come from row 1, which was not
    // transferred itself.
    for (int i = 0; i < 2; ++i) {
        const auto p = loadPropertyByNumber(*c, r.propertyNumbers[i]);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->amount("YUZOLC").toPlain(2), "900.00");
        EXPECT_EQ(p->text("EMTUR"), "1");
    }
}

TEST_F(LandRegistryImport, TheInsertedRowColumnByColumn)
{
    // The highest serial of taxpayer 1 is 7, on a property of another kind than the one imported.
    // The new row must get 8, so the serial runs across the kinds.
    property_fixture::addProperty(*c, 1, "2", 50, 7);
    property_fixture::addProperty(*c, 1, "3", 51, 3);
    property_fixture::addProperty(*c, 2, "1", 52, 40);   // another taxpayer's serial does not count
    // Field 1 is "2" here while the choice below is 1, so the EMTUR of "1" expected later shows
    // that the kind comes from the choice and not from the line.
    read({personLine({{1, "2"}, {2, "GÜZELYALI"}, {3, "ŞEHİTLER CD"}, {5, "12"}, {6, "34"}, {7, "F21C"}, {8, "101"},
                      {9, "7"}, {10, "1"}, {11, "4"}, {12, "500.25"}, {13, "2"}, {14, "9002"}, {15, "0"},
                      {16, "15.01.2019"}, {17, "3"}, {18, "120"}, {19, "B1"}, {20, "2"}, {21, "KAPI-12345678"},
                      {22, "DAİRE 8"}, {23, "7001"}})});
    choose(1, 1);
    const TransferResult r = transfer();
    ASSERT_EQ(r.outcome, TransferResult::Outcome::Transferred) << r.message.toStdString();
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(transferCountMessage(r.count), "1 Tapu kaydı aktarması gerçekleştirildi.");
    ASSERT_EQ(r.propertyNumbers.size(), 1);
    const qint64 EMHARNO = r.propertyNumbers.first();
    // GEN_ID with a step of 0 reads the generator without advancing it. Equality shows that the
    // row took the number last drawn and that none was drawn after it.
    EXPECT_EQ(c->scalar("SELECT GEN_ID(GEN_EMHARNO, 0) FROM RDB$DATABASE").toLongLong(), EMHARNO);

    const std::optional<PropertyRow> p = loadProperty(*c, 1, PropertyKind::Building, EMHARNO);
    ASSERT_TRUE(p);
    // The type of each value picks the check made below: an invalid QVariant asks for NULL, while
    // "" asks for a text that is empty but not NULL. Swapping the two changes what is tested.
    const QHash<QString, QVariant> expected = {
        {"MUKNO", 1},           {"EMTUR", "1"},        {"EMHARNO", EMHARNO},   {"EMSIRNO", 8},
        {"EDNED", ""},          {"EDTAR", QDate(2019, 1, 15)},                 {"IKTAR", QDate(2019, 1, 15)},
        {"MKOD", 2},            {"CKOD", 20},          {"KAPI", "KAPI-12345678"}, {"DAIRE", "DAİRE 8"},
        {"PAFTA", "F21C"},      {"ADA", "101"},        {"PARSEL", "7"},        {"CILT", "12"},
        {"SAYFA", "34"},        {"BNARPAY1", 3},       {"BNARPAY2", 120},      {"HISNIS1", 1},
        {"HISNIS2", 4},         {"KAL", ""},           {"ASAN", ""},           {"ITUR", 0},
        {"ISINIF", 0},          {"KULSEK", 0},         {"ACKOD", 0},           {"IBITTAR", QVariant()},
        {"KISIT", ""},          {"KBASYIL", ""},       {"KSUR", 0},            {"MUAF", ""},
        {"MBASYIL", ""},        {"MSUR", 0},           {"DUZ", ""},            {"BEYSIRNO", 0},
        {"KAPALI", "H"},        {"APT", ""},           {"AHD", ""},            {"KAT", "2"},
        {"BLOK", "B1"},         {"KAYTAR", QVariant()}, {"GRP", QVariant()},
        // The street "ŞEHİTLER CD" was found by its first word: the row says so.
        {"ACIK", "TAKBİS CADDESİ ADININ İLK KELİMESİYLE BULUNDU: ŞEHİTLER CD"},
        {"DER", QVariant()},
    };
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        // Comes first because an invalid QVariant has no type for the branches below to go by; it
        // would fall through to the comparison as an integer.
        if (!it.value().isValid()) {
            EXPECT_TRUE(p->isNull(it.key()));
        } else if (it.value().typeId() == QMetaType::QString) {
            EXPECT_FALSE(p->isNull(it.key()));
            EXPECT_EQ(p->text(it.key()), it.value().toString());
        } else if (it.value().typeId() == QMetaType::QDate) {
            EXPECT_EQ(p->date(it.key()), it.value().toDate());
        } else {
            EXPECT_EQ(p->integer(it.key()), it.value().toLongLong());
        }
    }
    // HESM2 is the area by the share: 500.25 / 4 × 1 = 125.0625, which needs all four places.
    // TASID is compared here too, since it is read as an amount.
    const QHash<QString, QString> amounts = {{"YUZOLC", "500.2500"}, {"ARM2", "0.0000"},   {"HESM2", "125.0625"},
                                             {"BYUZ", "0.0000"},     {"HBYUZ", "0.0000"},  {"KISTOR", "0.0000"},
                                             {"MUAFOR", "0.0000"},   {"TASID", "9002.0000"}};
    for (auto it = amounts.cbegin(); it != amounts.cend(); ++it)
        EXPECT_EQ(p->amount(it.key()).toPlain(4), it.value()) << it.key().toStdString();

    // The row goes back to "Aktarma".
    EXPECT_EQ(choiceOf(1), "0");
}

TEST_F(LandRegistryImport, SerialsFollowTheHighestAndNamesFindTheirCodes)
{
    property_fixture::addProperty(*c, 1, "1", 50, 7);
    // Field 23 is "0" (no mapping) or "555" (an id that no row carries), so all three rows fall
    // back on the name. Row 2 finds no neighbourhood and therefore no street either, although
    // "ATATÜRK CADDESİ" exists in neighbourhood 1.
    read({personLine({{2, "CUMHURİYET MH."}, {3, "ATATÜRK CD"}, {14, "9001"}, {23, "0"}}),
          personLine({{2, "BİLİNMEYEN"}, {3, "ATATÜRK CADDESİ"}, {14, "9002"}, {23, "555"}}),
          personLine({{2, "GÜZELYALI MAHALLESİ"}, {3, "şehitler caddesi"}, {14, "9003"}, {23, "0"}})});
    choose(1, 1);
    choose(2, 2);
    choose(3, 3);
    const TransferResult r = transfer();
    ASSERT_EQ(r.outcome, TransferResult::Outcome::Transferred) << r.message.toStdString();
    ASSERT_EQ(r.count, 3);
    // One run of serials goes through all the kinds: 7 is the highest before, so the rows get 8, 9
    // and 10 though each is of another kind. "ATATÜRK CD" gives 10 here, because the street with
    // code 5 exists only in the KODBUL test.
    const struct {
        QString kind;
        qint64 serial;
        qint64 MKOD;
        qint64 CKOD;
    } expected[] = {{"1", 8, 1, 10}, {"2", 9, 0, 0}, {"3", 10, 2, 20}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto p = loadPropertyByNumber(*c, r.propertyNumbers[i]);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->text("EMTUR"), expected[i].kind);
        EXPECT_EQ(p->integer("EMSIRNO"), expected[i].serial);
        EXPECT_EQ(p->integer("MKOD"), expected[i].MKOD);
        EXPECT_EQ(p->integer("CKOD"), expected[i].CKOD);
        if (i > 0) {
            EXPECT_GT(r.propertyNumbers[i], r.propertyNumbers[i - 1]);
        }
    }
    // The neighbourhood found by the first word of its name alone (no mapping) is marked on its
    // row and counted in the closing message, and so is the street ("ATATÜRK CD"); a name found
    // whole ("GÜZELYALI MAHALLESİ", "şehitler caddesi") or not at all is not.
    EXPECT_EQ(loadPropertyByNumber(*c, r.propertyNumbers[0])->text("ACIK"),
              "TAKBİS MAHALLESİ VE CADDESİ İLK KELİMEYLE BULUNDU: CUMHURİYET MH. / ATATÜRK CD");
    EXPECT_EQ(r.streetsByFirstWord, 1);
    EXPECT_EQ(transferCountMessage(r.count, r.neighbourhoodsByFirstWord, r.streetsByFirstWord),
              "3 Tapu kaydı aktarması gerçekleştirildi.\n1 kaydın mahallesi eşleştirme olmadan adının ilk kelimesiyle "
              "bulundu; açıklamalarında işaretlidir, kontrol ediniz.\n1 kaydın caddesi adının ilk kelimesiyle bulundu; "
              "açıklamalarında işaretlidir, kontrol ediniz.");
    // NULL, not an empty text: a row without a mark has nothing written in ACIK.
    EXPECT_TRUE(loadPropertyByNumber(*c, r.propertyNumbers[1])->isNull("ACIK"));
    EXPECT_TRUE(loadPropertyByNumber(*c, r.propertyNumbers[2])->isNull("ACIK"));
    EXPECT_EQ(r.neighbourhoodsByFirstWord, 1);
    // Each count left out or 0 drops its own sentence, so the neighbourhood's sentence can stand
    // without the street's.
    EXPECT_EQ(transferCountMessage(r.count, r.neighbourhoodsByFirstWord),
              "3 Tapu kaydı aktarması gerçekleştirildi.\n1 kaydın mahallesi eşleştirme olmadan adının ilk kelimesiyle "
              "bulundu; açıklamalarında işaretlidir, kontrol ediniz.");
    EXPECT_EQ(transferCountMessage(r.count), "3 Tapu kaydı aktarması gerçekleştirildi.");
}

TEST_F(LandRegistryImport, SharesOfAreaAndTheFilter)
{
    // Fields 10 and 11 are the share, 12 the area and 13 the status, "2" for active and "3" for
    // passive. Row 4 is chosen but passive, row 5 active but never chosen.
    read({personLine({{10, "1"}, {11, "3"}, {12, "100"}, {13, "2"}, {14, "1"}}),
          personLine({{10, "1"}, {11, "4"}, {12, "100"}, {13, "2"}, {14, "2"}}),
          personLine({{10, "2"}, {11, "3"}, {12, "200"}, {13, "2"}, {14, "3"}}),
          personLine({{10, "1"}, {11, "3"}, {12, "100"}, {13, "3"}, {14, "4"}}),
          personLine({{13, "2"}, {14, "5"}})});
    for (int i = 1; i <= 4; ++i) choose(i, 2);
    // "Aktif" transfers only the active rows whose choice is set: not the passive one, not the
    // active one left at "Aktarma".
    const TransferResult r = transfer(StatusFilter::Active);
    ASSERT_EQ(r.outcome, TransferResult::Outcome::Transferred) << r.message.toStdString();
    ASSERT_EQ(r.count, 3);
    // The last value guards the precision between the steps: 200 / 3 cut to 66.6666 and doubled
    // would give 133.3332, and rounded to 66.6667 it would give 133.3334.
    const QStringList shares = {"33.3333", "25.0000", "133.3333"};   // 100 / 3 × 1; 100 / 4 × 1; 200 / 3 × 2
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(loadPropertyByNumber(*c, r.propertyNumbers[i])->amount("HESM2").toPlain(4), shares[i]);
    EXPECT_EQ(choiceOf(4), "2");   // the passive row keeps its choice

    // Nothing chosen: nothing written.
    const TransferResult none = transfer(StatusFilter::Active);
    // The first three rows went back to "0" with their transfer and the fourth is still held back
    // by the filter, so the same call now finds nothing to do.
    EXPECT_EQ(none.outcome, TransferResult::Outcome::NothingChosen);
    EXPECT_EQ(transferCountMessage(none.count), "Hiçbir kayıt aktarılmadı.");
    EXPECT_EQ(properties(), 3);
}

TEST_F(LandRegistryImport, TheSameImmovableIsNotImportedTwice)
{
    read({personLine({{14, "9001"}}), personLine({{14, "9002"}})});
    choose(1, 1);
    ASSERT_EQ(transfer().outcome, TransferResult::Outcome::Transferred);
    EXPECT_EQ(properties(), 1);

    // Chosen again in the same list, and in a new list of a later query.
    choose(1, 2);
    // Row 2 is new and could go on its own; it is chosen to show that one refused row holds back
    // the whole list. Row 1 comes back as another kind, which does not make it another immovable.
    choose(2, 1);
    TransferResult r = transfer();
    EXPECT_EQ(r.outcome, TransferResult::Outcome::AlreadyImported);
    EXPECT_TRUE(r.message.startsWith("DİKKAT!"));
    EXPECT_TRUE(r.message.contains("9001"));
    EXPECT_EQ(properties(), 1);   // all or none: 9002 did not go either
    EXPECT_EQ(choiceOf(2), "1");

    // A new list number gives fresh rows with no trace of the first transfer, so the refusal must
    // rest on the taxpayer's ZERPA rows and not on the list.
    read({personLine({{14, "9001"}})}, 502);
    choose(1, 3, 502);
    EXPECT_EQ(transfer(StatusFilter::All, 502).outcome, TransferResult::Outcome::AlreadyImported);

    // One immovable twice in one file: a message of its own.
    read({personLine({{14, "9005"}}), personLine({{14, "9005"}})}, 503);
    choose(1, 1, 503);
    choose(2, 2, 503);
    r = transfer(StatusFilter::All, 503);
    // 9005 is not in ZERPA yet, so only comparing the chosen rows with each other can find this.
    // The different kinds, 1 and 2, do not tell the two rows apart.
    EXPECT_EQ(r.outcome, TransferResult::Outcome::ChosenTwice);
    EXPECT_EQ(r.message, "DİKKAT! Bu Taşınmaz (Taşınmaz ID: 9005) Listede Birden Fazla Kez Seçilmiş. "
                         "Hiçbir Kayıt Aktarılmadı.");

    // Another taxpayer may hold the same immovable (a share each).
    choose(1, 1, 502);
    EXPECT_EQ(transfer(StatusFilter::All, 502, 2).outcome, TransferResult::Outcome::Transferred);
    EXPECT_EQ(properties(), 1);
    EXPECT_EQ(properties(2), 1);
}

TEST_F(LandRegistryImport, ATransferThatFailsInItsMiddleLeavesNoRow)
{
    read({personLine({{14, "9001"}}), personLine({{14, "9002"}}), personLine({{14, "9003"}})});
    for (int i = 1; i <= 3; ++i) choose(i, 1);
    // The second new property number is in use already: its insert fails after the first one.
    const qint64 next = c->scalar("SELECT GEN_ID(GEN_EMHARNO, 0) FROM RDB$DATABASE").toLongLong();
    // The transfer will draw next + 1, next + 2 and next + 3. The middle number is taken by
    // another taxpayer, so the first insert succeeds and the second fails, which is the state the
    // rollback has to undo.
    property_fixture::addProperty(*c, 2, "1", next + 2, 1);
    const TransferResult r = transfer();
    EXPECT_EQ(r.outcome, TransferResult::Outcome::Failed);
    // The count is 0 although one insert had gone through: it tells what remains, not what was
    // tried.
    EXPECT_EQ(r.count, 0);
    // The clerk reads Turkish, the import's sentence and the database layer's why under it; the
    // engine's text is kept for the log.
    EXPECT_TRUE(r.message.startsWith(kImportFailedMessage + "\n")) << r.message.toStdString();
    EXPECT_FALSE(r.message.contains(r.engineText)) << r.message.toStdString();
    EXPECT_FALSE(r.engineText.isEmpty());
    EXPECT_EQ(properties(), 0);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(choiceOf(i), "1");
    // A unit left open would make the next transfer answer UnitOpen instead of doing its work.
    EXPECT_FALSE(c->inTransaction());

    // A date that is no date fails the same way.
    c->exec("DELETE FROM ZERPA WHERE MUKNO=2");
    // The text has the right form but names no day of the calendar. It sits on the last row, so a
    // good outcome for the first two must not leave them behind.
    c->exec("UPDATE GECBEY SET GEC5='31.02.2019' WHERE KAYNO=:K AND EMHARNO=3", {{"K", kKayno}});
    // Firebird does not take generator values back on a rollback, so failed tries may leave gaps
    // between property numbers; nothing may count on their being consecutive.
    const TransferResult bad = transfer();
    EXPECT_EQ(bad.outcome, TransferResult::Outcome::Failed);
    EXPECT_EQ(bad.message, "DİKKAT! Tapu Kaydındaki Tarih Hatalı ('31.02.2019', Ada 101 Parsel 7). Hiçbir Kayıt Aktarılmadı.");
    EXPECT_EQ(properties(), 0);

    // Mended, everything goes and is committed: another connection sees it.
    c->exec("UPDATE GECBEY SET GEC5='28.02.2019' WHERE KAYNO=:K AND EMHARNO=3", {{"K", kKayno}});
    ASSERT_EQ(transfer().outcome, TransferResult::Outcome::Transferred);
    // A second connection is needed because the first would also count its own rows that are not
    // committed yet.
    auto other = testing_support::openDatabase(c->params().database);
    EXPECT_EQ(count(*other, "SELECT COUNT(*) FROM ZERPA WHERE MUKNO=1"), 3);
}

TEST_F(LandRegistryImport, ImportingNeedsTheAddLetterAndNoOpenUnit)
{
    read({personLine({{14, "9001"}})});
    choose(1, 1);
    settings.ETANIM.UDUR = "1";
    c->exec("DELETE FROM RIGHTS WHERE HNO=1 AND KOD=103");
    // K is 'H' and the other three letters are 'E', so the refusal can only come from K.
    c->exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (1, 103, 'E', 'H', 'E', 'E')");
    settings.completeLogin(*c, 1, "ZEMO");
    TransferResult r = transfer();
    EXPECT_EQ(r.outcome, TransferResult::Outcome::NoRight);
    EXPECT_EQ(r.message, "DİKKAT! Zerpa Ekleme Yetkiniz Yoktur.");
    EXPECT_EQ(properties(), 0);

    c->exec("UPDATE RIGHTS SET K='E' WHERE HNO=1 AND KOD=103");
    // Logs in again so that the settings take up the changed letter.
    settings.completeLogin(*c, 1, "ZEMO");
    {
        // The transfer commits or rolls back as a whole, so it must not run inside a unit of the
        // caller's, whose work it would end as well. The braces close this unit before the last
        // attempt.
        db::Transaction outer(*c);
        r = transfer();
        EXPECT_EQ(r.outcome, TransferResult::Outcome::UnitOpen);
        EXPECT_EQ(r.message, kUnitOpenMessage);
    }
    EXPECT_EQ(properties(), 0);
    // Goes through without a new choose(): neither refusal had touched the row's choice.
    EXPECT_EQ(transfer().outcome, TransferResult::Outcome::Transferred);
    EXPECT_EQ(properties(), 1);
}

TEST_F(LandRegistryImport, DatesAreReadInTheShortDateForm)
{
    // Day and month may have one digit and blanks around are dropped, but the year needs four
    // digits and nothing may follow it. 29.02 passes for 2020 and fails for 2019, so the calendar
    // is checked and not just the form.
    EXPECT_EQ(landRegistryDate("15.01.2019"), QDate(2019, 1, 15));
    EXPECT_EQ(landRegistryDate("5.1.2019"), QDate(2019, 1, 5));
    EXPECT_EQ(landRegistryDate(" 29.02.2020 "), QDate(2020, 2, 29));
    for (const char* bad : {"", "29.02.2019", "2019-01-15", "15.01.19", "15/01/2019", "a.b.cccc", "15.01.2019 10:00"})
        EXPECT_FALSE(landRegistryDate(bad)) << bad;
}

TEST_F(LandRegistryImport, TheRegisteredListShowsUsageAndSoil)
{
    // Usage comes from a different column by kind: the building takes it from KULSEK (1,
    // "MESKEN"), the land in the next insert from ACKOD (2, "TABAN"). The third property has
    // neither and shows an empty text.
    c->exec("INSERT INTO ZERPA (MUKNO, EMTUR, EMHARNO, EMSIRNO, KAPALI, MKOD, CKOD, YUZOLC, KULSEK, TASID)"
            " VALUES (1, '1', 60, 1, 'H', 1, 10, 120, 1, 9001)");
    c->exec("INSERT INTO ZERPA (MUKNO, EMTUR, EMHARNO, EMSIRNO, KAPALI, MKOD, CKOD, YUZOLC, ACKOD)"
            " VALUES (1, '3', 61, 2, 'E', 2, 20, 5000, 2)");
    c->exec("INSERT INTO ZERPA (MUKNO, EMTUR, EMHARNO, EMSIRNO, KAPALI, MKOD, CKOD, YUZOLC)"
            " VALUES (1, '2', 62, 3, 'H', 1, 11, 300)");
    const QList<RegisteredProperty> list = registeredProperties(*c, 1);
    ASSERT_EQ(list.size(), 3);
    // KAPALI descending puts the open ones ("H") before the closed ones ("E"), then by kind.
    EXPECT_EQ(list[0].EMHARNO, 60);
    EXPECT_EQ(list[0].usage, "MESKEN");
    EXPECT_EQ(list[0].TASID, 9001);
    EXPECT_EQ(list[1].EMHARNO, 62);
    EXPECT_EQ(list[1].usage, "");
    // No value at all, not 0: this property was inserted without a registry id.
    EXPECT_FALSE(list[1].TASID);
    EXPECT_EQ(list[2].EMHARNO, 61);
    EXPECT_EQ(list[2].usage, "TABAN");
    EXPECT_EQ(list[2].MAHALLE, "GÜZELYALI MAHALLESİ");
    EXPECT_EQ(list[2].CADDE, "ŞEHİTLER CADDESİ");
    EXPECT_EQ(propertyKindWord("3"), "Arazi");
}

TEST_F(LandRegistryImport, AChosenRowWithImpossibleValuesIsNeverTaxed)
{
    read({personLine({{14, "9001"}}), personLine({{14, "9002"}})});
    choose(1, 2);
    choose(2, 2);
    // Whatever put it there, a negative area or a share above the whole becomes no property.
    // The message says how many; the rows and why are listed apart, so a box never grows with them.
    struct Case {
        // The update is run after every row has been set back to good values, so each case states
        // only what it spoils.
        const char* change;
        QString message;
        QStringList rows;
    };
    // The number in the message counts rows, not reasons: the first case has two faults in one row
    // and still says 1. The last update has no WHERE, spoils both rows and gives two equal
    // entries, since both carry the default block and parcel.
    const Case cases[] = {
        {"UPDATE GECBEY SET YUZOLCUM=-500.25, HISSE1=-3, HISSE2=4 WHERE EMHARNO=2",
         "DİKKAT! Seçilen Tapu Kayıtlarından 1 Tanesi Hatalı. Hiçbir Kayıt Aktarılmadı.",
         {"Ada 101 Parsel 7: Yüzölçümü sıfır veya eksi (-500,25), Hisse sıfır veya eksi (-3/4)"}},
        {"UPDATE GECBEY SET HISSE1=2000000000, HISSE2=1 WHERE EMHARNO=2",
         "DİKKAT! Seçilen Tapu Kayıtlarından 1 Tanesi Hatalı. Hiçbir Kayıt Aktarılmadı.",
         {"Ada 101 Parsel 7: Hisse paydan büyük (2000000000/1)"}},
        {"UPDATE GECBEY SET HISSE1=2000000000, HISSE2=1",
         "DİKKAT! Seçilen Tapu Kayıtlarından 2 Tanesi Hatalı. Hiçbir Kayıt Aktarılmadı.",
         {"Ada 101 Parsel 7: Hisse paydan büyük (2000000000/1)", "Ada 101 Parsel 7: Hisse paydan büyük (2000000000/1)"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.change);
        // Undoes the case before; without it the negative area of the first case would add a
        // reason to the second. It leaves EMTUR alone, so both rows stay chosen through the loop.
        c->exec("UPDATE GECBEY SET YUZOLCUM=500.25, HISSE1=1, HISSE2=2");
        c->exec(k.change);
        const TransferResult r = transfer();
        EXPECT_EQ(r.outcome, TransferResult::Outcome::Faulty);
        EXPECT_EQ(r.message, k.message);
        EXPECT_EQ(r.rows, k.rows);
        EXPECT_EQ(properties(), 0);
        // Row 1 keeps its choice even where only row 2 is faulty, so after mending the data the
        // transfer can be repeated as it was.
        EXPECT_EQ(choiceOf(1), "2");
    }
}

} // namespace
