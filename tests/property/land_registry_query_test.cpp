// The query by parcel and the neighbourhood list: owners matched to persons and taxpayers, the
// refresh of TBMAH as one unit with the mapping list, and both print layouts.

#include "land_registry_fixture.h"
#include "platform/db/db_error.h"
#include "property/land_registry_import.h"
#include "property/land_registry_neighbourhoods.h"
#include "property/land_registry_owners.h"
#include "property/land_registry_scratch.h"
#include "property/tqrtbislist.h"
#include "property/tqrtbislist1.h"
#include "property_fixture.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace {

using namespace property;
using land_registry_fixture::count;
using land_registry_fixture::parcelImmovableLine;
using land_registry_fixture::parcelOwnerLine;
using land_registry_fixture::resultBytes;

// Owners as a parcel answer brings them, matched against a small set of persons. The summary text
// of an owner carries the national number after "KN:", that number leads to a person in SICIL, and
// the person leads to a taxpayer in MUKELLEF; the tests follow that chain and stop it at each
// link.
class LandRegistryOwners : public ::testing::Test {
protected:
    void SetUp() override
    {
        c = testing_support::openFreshDatabase();
        property_fixture::addReferenceRows(*c);
        // Person 101 (AHMET YILMAZ) holds the taxpayers 1 and 3; person 103 has none.
        c->exec("UPDATE SICIL SET TCKNO='12345678901' WHERE TEKSICNO=101");
        // Taxpayer 1 of this person comes with the reference rows. The second one makes the choice
        // ambiguous, so the table below can show that the lower number is the one taken.
        c->exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (3, 101, 'E')");
        c->exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI, TCKNO) VALUES (103, 'G', 'VELİ', 'DEMİR', '22222222222')");
    }
    std::unique_ptr<db::Connection> c;
};

TEST_F(LandRegistryOwners, OwnersAreMatchedByNationalNumber)
{
    // The summary goes into field 8 of the owner line; the other columns are what the match must
    // give. An empty TEKSICNO means no person was found, and an empty picked means double-clicking
    // such an owner has no taxpayer to hand over.
    const struct {
        const char* name;
        QString summary;
        QString TCKNO;
        std::optional<qint64> TEKSICNO;
        QString ADSOY;
        QString MUKNO;
        std::optional<qint64> picked;
    } cases[] = {
        {"no KN: in the summary", "AHMET YILMAZ : ALİ", "", std::nullopt, "Sicil Kaydı Yok", "", std::nullopt},
        {"a number no person has", "X KN:99999999999", "99999999999", std::nullopt, "Sicil Kaydı Yok", "",
         std::nullopt},
        {"a number that is not eleven digits", "X KN:1234", "1234", std::nullopt, "Sicil Kaydı Yok", "",
         std::nullopt},
        {"a person without a taxpayer", "VELİ DEMİR KN:22222222222", "22222222222", 103, "VELİ DEMİR",
         "Mükellef Kaydı Yok", std::nullopt},
        {"a person with two taxpayers: the first", "AHMET YILMAZ : ALİ KN:12345678901", "12345678901", 101,
         "AHMET YILMAZ", "1", 1},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.name);
        // Each case stores under the same scratch number 9, so storing has to replace what the
        // case before left there. If rows piled up, the check for exactly one owner would fail
        // from the second case on.
        storeParcel(*c, 9, resultBytes({parcelImmovableLine({}), parcelOwnerLine({{8, cs.summary}})}));
        const QList<LandRegistryRecord> owners = parcelOwnerRows(*c, 9, 9001, StatusFilter::All);
        ASSERT_EQ(owners.size(), 1);
        // The number is handed on as written, even when it cannot be a national number: "KN:1234"
        // gives "1234", and it is the match that then finds nobody.
        EXPECT_EQ(ownerNationalNoOf(owners.first()), cs.TCKNO);
        const OwnerMatch m = matchOwner(*c, ownerNationalNoOf(owners.first()));
        EXPECT_EQ(m.TCKNO, cs.TCKNO);
        EXPECT_EQ(m.TEKSICNO, cs.TEKSICNO);
        EXPECT_EQ(m.ADSOY, cs.ADSOY);
        EXPECT_EQ(m.MUKNO, cs.MUKNO);
        EXPECT_EQ(m.taxpayer(), cs.picked);
        // The two needs exclude each other. Without a person only needsPerson holds, person 103
        // has only needsTaxpayer, and person 101, who has both, needs neither.
        EXPECT_EQ(m.needsPerson(), !cs.TEKSICNO.has_value());
        EXPECT_EQ(m.needsTaxpayer(), cs.TEKSICNO.has_value() && !cs.picked.has_value());
    }
}

TEST_F(LandRegistryOwners, ALongSummaryKeepsTheNumberItEndsWith)
{
    // 90 characters: the number after "KN:" lies beyond the 75 the summary column holds.
    const QString summary = QString(75, QLatin1Char('A')) + " KN:12345678901";
    storeParcel(*c, 9, resultBytes({parcelImmovableLine({}), parcelOwnerLine({{8, summary}})}));
    const QList<LandRegistryRecord> owners = parcelOwnerRows(*c, 9, 9001, StatusFilter::All);
    ASSERT_EQ(owners.size(), 1);
    // The stored summary is cut to its first 75 characters, which here are all "A". The match on
    // the next line still reaches taxpayer 1, so the number must be taken from the answer before
    // the cut and kept apart from the summary.
    EXPECT_EQ(owners.first().GEC5, summary.left(75));
    EXPECT_EQ(matchOwner(*c, ownerNationalNoOf(owners.first())).taxpayer(), 1);
}

// --- TBMAH ---

class LandRegistryNeighbourhoods : public ::testing::Test {
protected:
    // Two names in the land-registry list and two neighbourhoods of the program tied to ids: MKOD
    // 2 to 7001, which is in the list, and MKOD 1 to 5555, which is not until a refresh brings it.
    void SetUp() override
    {
        c = testing_support::openFreshDatabase();
        property_fixture::addReferenceRows(*c);
        c->exec("INSERT INTO TBMAH (MHID, MAH) VALUES (100, 'ESKİ MAHALLE')");
        c->exec("INSERT INTO TBMAH (MHID, MAH) VALUES (7001, 'GÜZELYALI')");
        c->exec("UPDATE MAHALLE SET TBISID=7001 WHERE TUR='2' AND MKOD=2");
        c->exec("UPDATE MAHALLE SET TBISID=5555 WHERE TUR='2' AND MKOD=1");
    }
    // The list as "id:name" strings, sorted so that the comparison does not hang on the order the
    // rows are read in. The sort is by text, not by number, which is why "0:" stands before
    // "5555:" and "100:" before "7001:".
    QStringList table()
    {
        QStringList rows;
        for (const LandRegistryNeighbourhood& n : registryNeighbourhoods(*c))
            rows << QString::number(n.MHID) + ":" + n.MAH;
        rows.sort();
        return rows;
    }
    std::unique_ptr<db::Connection> c;
};

TEST_F(LandRegistryNeighbourhoods, TheRefreshReplacesTheListAndTheMappingShowsIt)
{
    EXPECT_EQ(table(), (QStringList{"100:ESKİ MAHALLE", "7001:GÜZELYALI"}));
    const QString longName = "ÇOK UZUN BİR MAHALLE ADI OLAN KÖY";   // 33 characters
    // Three irregular rows in one answer: an id that is not a number is stored as 0, a long name
    // is cut to 30 characters, and a last field without its closing bar is still read. The result
    // is the number of rows stored.
    EXPECT_EQ(replaceRegistryNeighbourhoods(*c, resultBytes({"7001|GÜZELYALI MAH.|", "x|" + longName + "|", "5555|CUMHURİYET"})), 3);
    // The thirtieth character of the long name is the blank before "KÖY", so the expected text
    // ends in a blank. Trimming the name on the way in or out would break this line.
    EXPECT_EQ(table(), (QStringList{"0:" + longName.left(30), "5555:CUMHURİYET", "7001:GÜZELYALI MAH."}));
    // Committed: another connection sees the new list.
    auto other = testing_support::openDatabase(c->params().database);
    EXPECT_EQ(count(*other, "SELECT COUNT(*) FROM TBMAH"), 3);

    // The mapping names the land-registry neighbourhood of TBISID; this program's rows only.
    QList<NeighbourhoodMapping> mapping = neighbourhoodMappings(*c);
    ASSERT_EQ(mapping.size(), 2);
    // The rows come in the order of the program's own names. The first is MKOD 1, whose id 5555
    // had no name before the refresh and has one now.
    EXPECT_EQ(mapping[0].MAHALLE, "CUMHURİYET");
    EXPECT_EQ(mapping[0].TBISMAH, "CUMHURİYET");
    EXPECT_EQ(mapping[1].MAHALLE, "GÜZELYALI MAHALLESİ");
    EXPECT_EQ(mapping[1].TBISMAH, "GÜZELYALI MAH.");

    // A district without neighbourhoods empties the list; TBISID stays, its name is empty.
    EXPECT_EQ(replaceRegistryNeighbourhoods(*c, QByteArray()), 0);
    EXPECT_TRUE(table().isEmpty());
    // The list is a snapshot, so it has to be read again after each refresh to show the change.
    mapping = neighbourhoodMappings(*c);
    ASSERT_EQ(mapping.size(), 2);
    EXPECT_EQ(mapping[1].TBISID.toLongLong(), 7001);
    EXPECT_EQ(mapping[1].TBISMAH, "");
}

TEST_F(LandRegistryNeighbourhoods, ARefreshThatFailsLeavesTheOldListWhole)
{
    // With this index a repeated id becomes a database error, which gives the refresh a way to
    // fail halfway through its rows.
    c->exec("CREATE UNIQUE INDEX XTBMAH_TEST ON TBMAH (MHID)");
    // The third row repeats an id: the refresh fails after the delete and two inserts.
    EXPECT_THROW(replaceRegistryNeighbourhoods(*c, resultBytes({"1|A|", "2|B|", "1|C|"})), db::DbError);
    EXPECT_EQ(table(), (QStringList{"100:ESKİ MAHALLE", "7001:GÜZELYALI"}));
    // The refresh opened its own unit here, so a failure must also end it. A unit left open would
    // swallow whatever the connection does next.
    EXPECT_FALSE(c->inTransaction());

    // Inside a screen's open unit only the refresh is undone.
    {
        db::Transaction unit(*c);
        c->exec("UPDATE MAHALLE SET TBISID=1 WHERE TUR='2' AND MKOD=1");
        EXPECT_THROW(replaceRegistryNeighbourhoods(*c, resultBytes({"1|A|", "1|C|"})), db::DbError);
        EXPECT_EQ(table(), (QStringList{"100:ESKİ MAHALLE", "7001:GÜZELYALI"}));
        // SetUp wrote 5555 here and the open unit wrote 1. Reading 1 shows that the failed refresh
        // went back only to its own start; a rollback of the whole unit would bring 5555 back.
        EXPECT_EQ(count(*c, "SELECT TBISID FROM MAHALLE WHERE TUR='2' AND MKOD=1"), 1);
    }
}

TEST_F(LandRegistryNeighbourhoods, AMappingIsSetOnceAndTheImportFindsItsNeighbourhoodByIt)
{
    // "YENİCE" begins with the same letters as the first word of "YENİ MAH.", and has the lower
    // MKOD. That is the trap for a search by name: it gives 4 although 5 is meant.
    c->exec("INSERT INTO MAHALLE (TUR, MKOD, MAHALLE) VALUES ('2', 4, 'YENİCE')");
    c->exec("INSERT INTO MAHALLE (TUR, MKOD, MAHALLE) VALUES ('2', 5, 'YENİ MAHALLE')");
    c->exec("INSERT INTO TBMAH (MHID, MAH) VALUES (8001, 'YENİ MAH.')");
    // The value is returned as a QVariant so that an untied neighbourhood, whose TBISID is null,
    // can be told from one holding a number.
    const auto tbisid = [this](qint64 MKOD) {
        return c->scalar("SELECT TBISID FROM MAHALLE WHERE TUR='2' AND MKOD=:M", {{"M", MKOD}});
    };
    // Without a mapping the first word decides, and takes the wrong neighbourhood.
    EXPECT_EQ(KODBUL(*c, 'M', "YENİ MAH."), 4);
    // Zero says that no neighbourhood is tied to the id yet; the first case below changes that.
    EXPECT_EQ(neighbourhoodOfRegistryId(*c, 8001), 0);

    struct Case {
        const char* name;
        qint64 MKOD;
        std::optional<qint64> MHID;
        MappingOutcome outcome;
        QString message;
        QVariant after;   // TBISID of MKOD afterwards
    };
    // The cases run in this order on one database and build on each other. MKOD 1 keeps its 5555
    // through two refusals and loses it only when untied. The last two cases ask for 100, an id
    // that is in the list, so the refusal can only come from the neighbourhood.
    const QList<Case> cases = {
        {"tied", 5, 8001, MappingOutcome::Set, "", 8001},
        {"an id another neighbourhood holds", 1, 7001, MappingOutcome::TakenByAnother,
         "DİKKAT! Bu TakBis Mahallesi GÜZELYALI MAHALLESİ Mahallesine Eşitlenmiş.", 5555},
        {"an id the land registry did not send", 1, 9999, MappingOutcome::UnknownRegistryId,
         "DİKKAT! TakBis Mahallesi Bulunamadı.", 5555},
        {"tied again to its own id", 2, 7001, MappingOutcome::Set, "", 7001},
        {"untied", 1, std::nullopt, MappingOutcome::Set, "", QVariant()},
        {"no such neighbourhood", 99, 100, MappingOutcome::NeighbourhoodMissing, "DİKKAT! Mahalle Kaydı Bulunamadı.",
         QVariant()},
        {"another revenue's neighbourhood is not ours", 3, 100, MappingOutcome::NeighbourhoodMissing,
         "DİKKAT! Mahalle Kaydı Bulunamadı.", QVariant()},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const MappingResult r = setNeighbourhoodMapping(*c, k.MKOD, k.MHID);
        EXPECT_EQ(r.outcome, k.outcome);
        EXPECT_EQ(r.message, k.message);
        // MKOD 99 has no row and MKOD 3 belongs to another revenue, so there is no TBISID to
        // compare for them. The count after the loop covers both: no row at all may have taken the
        // id 100.
        if (k.MKOD != 99 && k.MKOD != 3) {
            const QVariant now = tbisid(k.MKOD);
            EXPECT_EQ(now.isNull(), k.after.isNull());
            if (!k.after.isNull()) {
                EXPECT_EQ(now.toLongLong(), k.after.toLongLong());
            }
        }
        EXPECT_FALSE(c->inTransaction());
    }
    EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM MAHALLE WHERE TBISID=100"), 0);
    // The import now finds "YENİ MAH." by its id.
    EXPECT_EQ(neighbourhoodOfRegistryId(*c, 8001), 5);
}

// --- the layouts ---

report::HeaderInfo header()
{
    return {"ZERPA BELEDİYESİ", "ZEMO", {}, QDate(2024, 3, 5)};
}

// Collects the texts of one named item over all pages in print order. The tests can then compare a
// whole printed column at once, and an empty result means the item was not printed at all.
QStringList textsOf(const report::PageModel& m, const QString& name)
{
    QStringList texts;
    for (int page = 0; page < m.pages.size(); ++page)
        for (const report::PageItem& item : m.named(page, name)) texts << item.text;
    return texts;
}

LandRegistryRecord immovable(qint64 OR2, const QString& status)
{
    LandRegistryRecord r;
    r.EMTUR = "T";
    r.OR2 = OR2;
    r.GEC1 = "Ana Taşınmaz";
    r.GEC2 = "CUMHURİYET";
    r.GEC4 = "TARLA";
    r.GEC5 = status;
    r.CILT = "12";
    r.SAYFA = "34";
    r.ADA = "101";
    r.PARSEL = "7";
    // Money counts in ten-thousandths: 10005000 / 10000 = 1000.50, which the layouts print as
    // "1.000,50".
    r.YUZOLCUM = Money::fromUnits(10005000);   // 1000.50
    r.BNARPAY1 = 3;
    r.BNARPAY2 = 120;
    r.KAPI = "5";
    r.DAIRE = "8";
    return r;
}

// An owner row hangs on its immovable through the same OR2. The shares are parts of 4, so the
// owners used below, with 1 and 3, fill the whole.
LandRegistryRecord owner(qint64 OR2, const QString& summary, qint64 share)
{
    LandRegistryRecord r;
    r.EMTUR = "H";
    r.OR2 = OR2;
    r.GEC1 = "Müşterek";
    r.GEC2 = "Aktif";
    r.GEC3 = "Gerçek Kişi";
    r.GEC5 = summary;
    r.HISSE1 = share;
    r.HISSE2 = 4;
    return r;
}

TEST(LandRegistryLayouts, ThePersonListRendersItsRows)
{
    TQRTBISLIST layout(header());
    LandRegistryRecord a = immovable(9001, "");
    a.EMTUR = "0";
    // The person list takes its status column from HESDUR, here "2" for "Aktif" and "3" for
    // "Pasif" in the second row. GEC5 is left empty to show that it plays no part.
    a.HESDUR = "2";
    a.HISSE1 = 1;
    a.HISSE2 = 2;
    LandRegistryRecord b = a;
    b.HESDUR = "3";
    b.GEC1 = "Bağımsız Bölüm";
    const report::PageModel m = layout.render({"AHMET YILMAZ", "ALİ", "12345678901", "İZMİR / KONAK"}, {a, b});
    ASSERT_FALSE(m.pages.isEmpty());
    EXPECT_EQ(m.orientation, QPageLayout::Landscape);
    EXPECT_EQ(textsOf(m, "QRBASLIK"), QStringList{"TAKBİS TAPU LİSTESİ"});
    EXPECT_EQ(textsOf(m, "ADI"), QStringList{"AHMET YILMAZ"});
    EXPECT_EQ(textsOf(m, "BABA"), QStringList{"ALİ"});
    EXPECT_EQ(textsOf(m, "TCKNO"), QStringList{"12345678901"});
    EXPECT_EQ(textsOf(m, "QRILILCE"), QStringList{"İZMİR / KONAK"});
    EXPECT_EQ(textsOf(m, "SIRA"), (QStringList{"1", "2"}));
    EXPECT_EQ(textsOf(m, "GEC1"), (QStringList{"Ana Taşınmaz", "Bağımsız Bölüm"}));
    EXPECT_EQ(textsOf(m, "PAY"), (QStringList{"1 / 2", "1 / 2"}));
    EXPECT_EQ(textsOf(m, "DURUM"), (QStringList{"Aktif", "Pasif"}));
    EXPECT_EQ(textsOf(m, "YUZOLCUM"), (QStringList{"1.000,50", "1.000,50"}));
    EXPECT_EQ(textsOf(m, "ARPAY"), (QStringList{"3 / 120", "3 / 120"}));
    EXPECT_EQ(textsOf(m, "QRFOOTER"), QStringList{TQRTBISLIST::footerText()});
    const QStringList page = m.texts(0);
    for (const char* title : {"Sıra No", "Pay / Payda", "Yüzölçümü m2", "Bina Arsa Pay / Payda", "Durumu"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(title))) << title;

    // An empty list still prints its header.
    const report::PageModel empty = layout.render({}, {});
    ASSERT_EQ(empty.pages.size(), 1);
    EXPECT_TRUE(textsOf(empty, "SIRA").isEmpty());
    EXPECT_EQ(textsOf(empty, "QRBASLIK"), QStringList{"TAKBİS TAPU LİSTESİ"});
}

TEST(LandRegistryLayouts, TheParcelListPrintsEachImmovableWithItsOwners)
{
    TQRTBISLIST1 layout(header());
    const QList<TQRTBISLIST1::Immovable> list = {
        {immovable(9001, "Aktif"), {owner(9001, "AHMET KN:12345678901", 1), owner(9001, "VELİ KN:22222222222", 3)}},
        {immovable(9002, "Pasif"), {}},
    };
    const report::PageModel m = layout.render({"101", "7", "CUMHURİYET", "İZMİR / KONAK"}, list);
    ASSERT_FALSE(m.pages.isEmpty());
    EXPECT_EQ(textsOf(m, "ADA"), QStringList{"101"});
    EXPECT_EQ(textsOf(m, "PARSEL"), QStringList{"7"});
    EXPECT_EQ(textsOf(m, "MAH"), QStringList{"CUMHURİYET"});
    EXPECT_EQ(textsOf(m, "QRILILCE"), QStringList{"İZMİR / KONAK"});
    // One block per immovable, its owners below it.
    EXPECT_EQ(textsOf(m, "SIRA"), (QStringList{"1", "2"}));
    EXPECT_EQ(textsOf(m, "GEC5"), (QStringList{"Aktif", "Pasif"}));
    EXPECT_EQ(textsOf(m, "HISSEDAR"), (QStringList{"HİSSEDAR LİSTESİ", "HİSSEDAR LİSTESİ"}));
    // The second immovable has no owners but still prints its owner heading and one blank owner
    // line. That is the third, empty text here and in the share column.
    EXPECT_EQ(textsOf(m, "HGEC5"), (QStringList{"AHMET KN:12345678901", "VELİ KN:22222222222", ""}));
    EXPECT_EQ(textsOf(m, "HISSE1"), (QStringList{"1", "3", ""}));
    EXPECT_EQ(textsOf(m, "ARPAY"), (QStringList{"3 / 120", "3 / 120"}));
    const QStringList page = m.texts(0);
    for (const char* title : {"Hissedar Öet Bilgi", "Malik Tipi", "Hisse Tipi", "Tapu Durumu", "Yüzölçümü m2"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(title))) << title;

    const report::PageModel empty = layout.render({}, {});
    // An empty list still gives one page, but without a single block on it.
    ASSERT_EQ(empty.pages.size(), 1);
    EXPECT_TRUE(textsOf(empty, "SIRA").isEmpty());
}

} // namespace
