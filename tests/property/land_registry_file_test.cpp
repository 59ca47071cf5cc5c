// The result file of the land-registry client: splitting a line, reading its numbers, the record
// layouts of modes 1, 2, 3/4 and 5, and storing modes 1 and 2 in the scratch rows with the area
// propagation, on a real database.

#include "land_registry_fixture.h"
#include "property/land_registry_file.h"
#include "property/land_registry_scratch.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace {

using namespace property;
using land_registry_fixture::parcelImmovableLine;
using land_registry_fixture::parcelOwnerLine;
using land_registry_fixture::personLine;
using land_registry_fixture::resultBytes;

// The "|" closes a field and does not separate two, so "12|MERKEZ|" has two fields and no empty
// third one. Nothing is trimmed at this stage; blanks are dealt with by the functions that read a
// single value.
TEST(LandRegistryFile, LinesSplitIntoFields)
{
    const struct {
        QString line;
        QStringList fields;
    } cases[] = {
        {"12|MERKEZ|", {"12", "MERKEZ"}},
        {"5|MERKEZ", {"5", "MERKEZ"}},         // no closing "|": the last field runs to the end
        {"a||b|", {"a", "", "b"}},             // two "|" in a row: an empty field
        {"", {}},                              // an empty line has no fields
        {"|", {""}},
        {"|x", {"", "x"}},
        {" a | b |", {" a ", " b "}},          // blanks belong to the fields
    };
    for (const auto& c : cases) EXPECT_EQ(landRegistryFields(c.line), c.fields) << c.line.toStdString();
}

TEST(LandRegistryFile, LinesAreWindows1254WithCrLf)
{
    const QByteArray bytes = QByteArray("1|\xDE" "EH\xDD" "TLER|\r\n2|I\xFEIK|\n");
    EXPECT_EQ(landRegistryLines(bytes), (QStringList{"1|ŞEHİTLER|", "2|IşIK|"}));
    // No bytes give no lines, not one empty line.
    EXPECT_TRUE(landRegistryLines(QByteArray()).isEmpty());
}

TEST(LandRegistryFile, AUtf8FileIsReadAsUtf8)
{
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // The three files hold the same line in different encodings. In the first, \xDC would open a
    // two-byte UTF-8 character, but Z cannot continue it, so the bytes are not valid UTF-8. The
    // byte-order mark of the third must be dropped, or it would stick to the id in the first
    // field.
    const Case cases[] = {
        {"Windows-1254", QByteArray("1|G\xDCZELYALI|\r\n")},
        {"UTF-8", QString("1|GÜZELYALI|\r\n").toUtf8()},
        {"UTF-8 with a byte-order mark", QByteArray("\xEF\xBB\xBF") + QString("1|GÜZELYALI|\r\n").toUtf8()},
    };
    for (const Case& k : cases) EXPECT_EQ(landRegistryLines(k.bytes), QStringList{"1|GÜZELYALI|"}) << k.name;
}

TEST(LandRegistryFile, NumbersAreReadFromTheirDecimalText)
{
    // One text is read in two ways. A share is cut towards zero, so 2.9 gives 2 and -2.9 gives -2.
    // An area is rounded to cents with halves away from zero, so 12.345 gives 12.35. The rounding
    // works on the decimal digits: as a double, 1.005 lies just below the half and would give
    // 1.00. It is also done in one step, so 12.3449999 gives 12.34 and does not climb through
    // 12.345 to 12.35. Texts that are no plain number give 0.
    const struct {
        QString text;
        qint64 share;
        QString area;   // Money::toPlain(2)
    } cases[] = {
        {"1.5", 1, "1.50"},          {"2.9", 2, "2.90"},           {"-2.9", -2, "-2.90"},
        {"abc", 0, "0.00"},          {"", 0, "0.00"},              {"1.234,5", 0, "0.00"},   // grouping: no number
        {"7", 7, "7.00"},            {"0,9", 0, "0.90"},           {"120.346", 120, "120.35"},
        {"12.345", 12, "12.35"},     {"12.344", 12, "12.34"},      {"-12.346", -12, "-12.35"},
        {"120,5", 120, "120.50"},    {"2.675", 2, "2.68"},         {"1.005", 1, "1.01"},
        {" 3.14 ", 3, "3.14"},       {"+4", 4, "4.00"},            {".5", 0, "0.50"},
        {"5.", 5, "5.00"},           {"1e3", 0, "0.00"},           {"12.34999", 12, "12.35"},
        {"12.3449999", 12, "12.34"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(landRegistryShare(c.text), c.share);
        EXPECT_EQ(landRegistryArea(c.text).toPlain(2), c.area);
    }
    // Ids are read more strictly than shares: a text that is not a whole number gives no value
    // instead of 0, so the caller can stop there. Blanks around the digits are allowed, "5.0" is
    // not, and 2147483648 is one past the largest 32-bit value.
    const struct {
        QString text;
        std::optional<qint32> id;
    } ids[] = {{"5", 5}, {" 5 ", 5}, {"-3", -3}, {"", std::nullopt}, {"x", std::nullopt}, {"5.0", std::nullopt},
               {"2147483647", 2147483647}, {"2147483648", std::nullopt}};
    for (const auto& c : ids) EXPECT_EQ(landRegistryId(c.text), c.id) << c.text.toStdString();
}

TEST(LandRegistryFile, PersonImmovableFieldsGoToTheirColumns)
{
    // A line of mode 1 has 23 fields. The helper personLine numbers them from 1, which the changes
    // in later tests rely on: 1 is the kind, 5 CILT, 8 ADA, 9 PARSEL, 10 and 11 the share, 12 the
    // area, 13 HESDUR, 14 OR2, 15 OVMAT, 17 and 18 the land share, 19 BLOK and 21 KAPI.
    const QString line = "2|CUMHURİYET MAHALLESİ|ATATÜRK CADDESİ|MESKEN|12|34|F21C|101|7|1|2|500.256|2|9002|9001|"
                         "15.01.2019|3|120|B1|2|5|8|7001|";
    // The first line of the file must be the national number that was asked for; the immovables
    // start on the second.
    const LandRegistryParse p = parsePersonImmovables({"12345678901", line}, "12345678901");
    ASSERT_EQ(p.problem, LandRegistryParse::Problem::None);
    ASSERT_EQ(p.records.size(), 1);
    LandRegistryRecord e;
    e.EMHARNO = 1;
    // Mode 1 lines carry no type letter, so their records get "0" here, where mode 2 has T or H.
    e.EMTUR = "0";
    // Kind code 2 is stored as its name and not as the number.
    e.GEC1 = "Bağımsız Bölüm";
    e.GEC2 = "CUMHURİYET MAHALLESİ";
    e.GEC3 = "ATATÜRK CADDESİ";
    e.GEC4 = "MESKEN";
    e.CILT = "12";
    e.SAYFA = "34";
    e.PAFTA = "F21C";
    e.ADA = "101";
    e.PARSEL = "7";
    e.HISSE1 = 1;
    e.HISSE2 = 2;
    // 500.256 in the file, rounded to cents while reading.
    e.YUZOLCUM = *Money::parse("500.26");
    e.HESDUR = "2";
    e.OR2 = 9002;
    e.OVMAT = 9001;
    e.GEC5 = "15.01.2019";
    e.BNARPAY1 = 3;
    e.BNARPAY2 = 120;
    e.BLOK = "B1";
    e.KAT = "2";
    e.KAPI = "5";
    e.DAIRE = "8";
    e.OR1 = 7001;
    // Compares the whole record, so a value that landed in a column not set above would fail here
    // as well.
    EXPECT_EQ(p.records.first(), e);

    // Kind codes and their names; any other code leaves the name empty.
    const QStringList names = {"Bilinmiyor", "Ana Taşınmaz", "Bağımsız Bölüm", "Daimi M.Hak", "KOM", ""};
    for (int code = 0; code <= 5; ++code) {
        const auto r = parsePersonImmovables({"12345678901", personLine({{1, QString::number(code)}})}, "12345678901");
        EXPECT_EQ(r.records.value(0).GEC1, names[code]);
    }
}

TEST(LandRegistryFile, AReadStoppedByABadLineNamesTheLineAndSaysTheRestWasNotRead)
{
    const QString no = QStringLiteral("12345678901");
    // Mode 1: the national number is line 1, a blank line counts as a line of the file.
    const LandRegistryParse person =
        parsePersonImmovables({no, personLine({{14, "9001"}}), "", personLine({{14, "x"}}), personLine({{14, "9004"}})}, no);
    ASSERT_EQ(person.problem, LandRegistryParse::Problem::BadNumber);
    EXPECT_EQ(person.records.size(), 1);
    EXPECT_EQ(person.errorText, landRegistryStopText(4, "'x' geçerli bir tam sayı değeri değil"));
    EXPECT_EQ(person.errorText, "DİKKAT! Tapu dosyasının 4. satırı okunamadı ('x' geçerli bir tam sayı değeri değil). "
                                "Dosyanın bu satırdan sonrası okunmadı; yalnızca önceki kayıtlar listelendi.");
    // Mode 2: a skipped line of another type counts too.
    const LandRegistryParse parcel = parseParcel({parcelImmovableLine({}), "X|1", parcelOwnerLine({{2, "y"}})});
    ASSERT_EQ(parcel.problem, LandRegistryParse::Problem::BadNumber);
    EXPECT_EQ(parcel.records.size(), 1);
    EXPECT_TRUE(parcel.errorText.startsWith("DİKKAT! Tapu dosyasının 3. satırı okunamadı ('y'")) << parcel.errorText.toStdString();
}

TEST(LandRegistryFile, ParcelRecordsGoToTheirColumns)
{
    // Mode 2 has two kinds of lines: T is an immovable and H an owner. They share the first two
    // fields but differ after that. In T lines the area is field 9, ADA is 11 and OVMAT is 20; in
    // H lines the share is fields 3 and 4 and the status is field 6.
    const LandRegistryParse p = parseParcel(
        {"T|9002|Bağımsız Bölüm|CUMHURİYET|ATATÜRK CD|MESKEN|12|34|250.125|F21|101|7|Aktif|40|1000|A|3|5|12|9001|",
         "H|9002|1|4|Müşterek|Aktif|Gerçek Kişi|AHMET YILMAZ KN:12345678901|"});
    ASSERT_EQ(p.problem, LandRegistryParse::Problem::None);
    ASSERT_EQ(p.records.size(), 2);
    LandRegistryRecord t;
    t.EMHARNO = 1;
    t.EMTUR = "T";
    t.OR2 = 9002;
    t.GEC1 = "Bağımsız Bölüm";
    t.GEC2 = "CUMHURİYET";
    t.GEC3 = "ATATÜRK CD";
    t.GEC4 = "MESKEN";
    t.CILT = "12";
    t.SAYFA = "34";
    // 250.125 is a half cent and goes up.
    t.YUZOLCUM = *Money::parse("250.13");
    t.PAFTA = "F21";
    t.ADA = "101";
    t.PARSEL = "7";
    // The status of an immovable is kept in GEC5, while that of an owner is in GEC2. The filters
    // of mode 2 have to look in a different column for each.
    t.GEC5 = "Aktif";
    t.BNARPAY1 = 40;
    t.BNARPAY2 = 1000;
    t.BLOK = "A";
    t.KAT = "3";
    t.KAPI = "5";
    t.DAIRE = "12";
    t.OVMAT = 9001;
    EXPECT_EQ(p.records[0], t);
    LandRegistryRecord h;
    h.EMHARNO = 2;
    h.EMTUR = "H";
    h.OR2 = 9002;
    h.HISSE1 = 1;
    h.HISSE2 = 4;
    h.GEC1 = "Müşterek";
    h.GEC2 = "Aktif";
    h.GEC3 = "Gerçek Kişi";
    h.GEC5 = "AHMET YILMAZ KN:12345678901";
    // Not a field of its own in the file: it is cut out of the owner text after "KN:", while GEC5
    // keeps the full text.
    h.GEC4 = "12345678901";
    // An H line has no register fields. CILT, SAYFA, PAFTA, ADA, PARSEL and the area are copied
    // from the last T line before it; BLOK, KAT, KAPI, DAIRE and OVMAT are not.
    h.CILT = "12";
    h.SAYFA = "34";
    h.PAFTA = "F21";
    h.ADA = "101";
    h.PARSEL = "7";
    h.YUZOLCUM = t.YUZOLCUM;
    EXPECT_EQ(p.records[1], h);
}

TEST(LandRegistryFile, PlacesAndNeighbourhoods)
{
    // A place id stays text, so "x" is kept as it is. The empty line is skipped and gives no empty
    // place.
    EXPECT_EQ(parsePlaces({"34|İSTANBUL|", "6|ANKARA", "", "x|BOZUK|"}),
              (QList<LandRegistryPlace>{{"34", "İSTANBUL"}, {"6", "ANKARA"}, {"x", "BOZUK"}}));
    const QString longName = "ÇOK UZUN BİR MAHALLE ADI OLAN KÖY ADI";   // 36 characters
    // A neighbourhood id is a number, and one that cannot be read becomes 0 without losing the
    // entry or stopping the list. Names are cut at 30 characters without trimming: here the
    // thirtieth is the blank after OLAN, and it stays.
    EXPECT_EQ(parseNeighbourhoods({"101|MERKEZ|", "abc|YANLIŞ|", "  ", "102|" + longName + "|"}),
              (QList<LandRegistryNeighbourhood>{{101, "MERKEZ"}, {0, "YANLIŞ"}, {102, longName.left(30)}}));
}

TEST(LandRegistryFile, OwnerNationalNumberFollowsKn)
{
    // The earlier ":" is no marker; only "KN:" counts.
    EXPECT_EQ(ownerNationalNo("AHMET YILMAZ : ALİ KN:12345678901"), "12345678901");
    EXPECT_EQ(ownerNationalNo("KN:1 KN:2"), "1 KN:2");   // after the first "KN:"
    EXPECT_EQ(ownerNationalNo("AHMET YILMAZ"), "");
    // Blanks around the number are removed.
    EXPECT_EQ(ownerNationalNo("X KN: 12345678901 "), "12345678901");
}

// --- checked before anything is stored ---

TEST(LandRegistryChecks, ImpossibleValuesAreListedWithTheirParcelAndReason)
{
    const QString no = "12345678901";
    struct Case {
        const char* name;
        QString line;   // of mode 1
        QString fault;  // empty: the record passes
    };
    // Both limits are inclusive: a share of 4/4 passes and 3/2 does not, and the area 922337203.68
    // passes where one cent more fails. An empty share reads as 0/0 and is reported once, as zero
    // or negative. When a record has several faults, the area comes first and the share after it,
    // joined by a comma. The fault names block and parcel, or the immovable's id from OR2 when
    // both are empty.
    const QList<Case> cases = {
        {"a whole plot", personLine({}), ""},
        {"a share of the whole", personLine({{10, "4"}, {11, "4"}}), ""},
        {"a negative area and share", personLine({{10, "-3"}, {11, "4"}, {12, "-500.25"}}),
         "Ada 101 Parsel 7: Yüzölçümü sıfır veya eksi (-500,25), Hisse sıfır veya eksi (-3/4)"},
        {"a negative denominator", personLine({{10, "5"}, {11, "-2"}}), "Ada 101 Parsel 7: Hisse sıfır veya eksi (5/-2)"},
        {"a share above the whole", personLine({{10, "3"}, {11, "2"}}), "Ada 101 Parsel 7: Hisse paydan büyük (3/2)"},
        {"an empty share", personLine({{10, ""}, {11, ""}}), "Ada 101 Parsel 7: Hisse sıfır veya eksi (0/0)"},
        {"an 11-digit area", personLine({{12, "12345678901"}}), "Ada 101 Parsel 7: Yüzölçümü çok büyük (12.345.678.901,00)"},
        {"the largest area the valuation can multiply", personLine({{12, "922337203.68"}}), ""},
        {"a cent more", personLine({{12, "922337203.69"}}), "Ada 101 Parsel 7: Yüzölçümü çok büyük (922.337.203,69)"},
        {"nine whole digits", personLine({{12, "999999999.99"}}), "Ada 101 Parsel 7: Yüzölçümü çok büyük (999.999.999,99)"},
        {"an area of 0", personLine({{12, "0"}}), "Ada 101 Parsel 7: Yüzölçümü sıfır veya eksi (0,00)"},
        {"a share of 2,000,000,000 over 1", personLine({{10, "2000000000"}, {11, "1"}}),
         "Ada 101 Parsel 7: Hisse paydan büyük (2000000000/1)"},
        {"a share beyond its column", personLine({{10, "1"}, {11, "99999999999"}}),
         "Ada 101 Parsel 7: Hisse çok büyük (1/99999999999)"},
        {"a land share above the whole", personLine({{17, "5"}, {18, "4"}}), "Ada 101 Parsel 7: Arsa payı paydan büyük (5/4)"},
        {"an unknown kind", personLine({{1, "9"}}), "Ada 101 Parsel 7: Taşınmaz türü bilinmiyor"},
        {"no parcel: the immovable's id", personLine({{8, ""}, {9, ""}, {12, "-1"}}),
         "Taşınmaz No 9001: Yüzölçümü sıfır veya eksi (-1,00)"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const LandRegistryParse parse = parsePersonImmovables({no, k.line}, no);
        ASSERT_EQ(parse.records.size(), 1);
        // The flag is false for records of mode 1 and true for those of mode 2, where owners and
        // immovables are checked by different rules.
        EXPECT_EQ(recordFaultsText(checkRecords(parse.records, false)), k.fault);
    }
    // A section with area 0 takes its main immovable's area first; an owner of mode 2 has no
    // area of its own, only his share.
    QList<LandRegistryRecord> records =
        parsePersonImmovables({no, personLine({{12, "80"}, {14, "9001"}, {15, "0"}}),
                               personLine({{12, "0"}, {14, "9002"}, {15, "9001"}})},
                              no)
            .records;
    // Before the propagation the section still has its own area of 0 and counts as faulty.
    EXPECT_EQ(checkRecords(records, false).size(), 1);
    // Changes the records in place: the section's OVMAT 9001 matches the OR2 of the main
    // immovable, so 0 becomes 80. Storing has to follow the same order, or sound sections would be
    // refused.
    propagateRecordAreas(records, false);
    EXPECT_TRUE(checkRecords(records, false).isEmpty());
    QList<LandRegistryRecord> parcel =
        parseParcel({parcelImmovableLine({}), parcelOwnerLine({}), parcelOwnerLine({{3, "3"}, {4, "2"}})}).records;
    // The owner with the default share passes; only the second one, 3/2, is at fault. Its EMHARNO
    // is 3 because the immovable took 1 and the first owner 2.
    const QList<RecordFault> faults = checkRecords(parcel, true);
    ASSERT_EQ(faults.size(), 1);
    EXPECT_EQ(faults[0].EMHARNO, 3);
    EXPECT_EQ(faults[0].reason, "Hisse paydan büyük (3/2)");
}

// --- stored in the scratch rows ---

class LandRegistryStore : public ::testing::Test {
protected:
    // Every test starts on a fresh database, so the scratch numbers used in one cannot meet rows
    // of another.
    void SetUp() override { c = testing_support::openFreshDatabase(); }

    // The columns that the storing tests compare, in the order of the expected rows further down.
    // The area is held as text with two decimals, so 750.50 is compared exactly and a failure
    // shows it readably.
    struct Row {
        qint64 EMHARNO;
        QString EMTUR;
        QString ADA;
        QString CILT;
        QString BLOK;
        QString KAPI;
        qint64 HISSE1;
        QString area;
        qint64 OR2;
        qint64 OVMAT;
        bool operator==(const Row&) const = default;
    };
    // Reads the table with plain SQL and not with the row functions of the tested code, so a
    // mistake shared by writing and reading would still show. The rows come in EMHARNO order,
    // which the list comparisons need. OVMAT is read as a double and rounded back to a whole
    // number.
    QList<Row> stored(qint64 KAYNO)
    {
        QList<Row> rows;
        auto q = c->prepare("SELECT * FROM GECBEY WHERE KAYNO=:KN ORDER BY EMHARNO");
        q.bind("KN", KAYNO).exec();
        while (q.next())
            rows << Row{q.value("EMHARNO").toLongLong(), q.value("EMTUR").toString(), q.value("ADA").toString(),
                        q.value("CILT").toString(), q.value("BLOK").toString(), q.value("KAPI").toString(),
                        q.value("HISSE1").toLongLong(), Money::fromVariant(q.value("YUZOLCUM")).toPlain(2),
                        q.value("OR2").toLongLong(), qRound64(q.value("OVMAT").toDouble())};
        return rows;
    }

    std::unique_ptr<db::Connection> c;
};

TEST_F(LandRegistryStore, TheFileCases)
{
    const QString no = "12345678901";
    // Gives the change lists a fixed type, so that the cases can be written with bare braces.
    const auto person = [](QList<std::pair<int, QString>> changes) { return personLine(changes); };
    struct Case {
        const char* name;
        int mode;
        QStringList lines;
        ScratchRead::Outcome outcome;
        int notStored;
        QList<Row> rows;
        // Refusing is the default. The cases that expect a record to be left out have to ask for
        // StoreTheGood, or nothing would be stored.
        FaultyRecords faulty = FaultyRecords::Refuse;
    };
    // Areas go from a main immovable, whose OVMAT is 0, to the sections whose OVMAT equals its
    // OR2. So 9002 under 9001 takes 750.50, while 9003 under the absent 8000 keeps 20.00. An OR2
    // of 0 must not hand anything on: otherwise the 99.00 would also reach 9001, whose OVMAT is 0
    // too. Only immovables take areas; in mode 2 the owner of 9002 keeps the 200.00 copied while
    // reading, though its section changes to 100.00.
    const QList<Case> cases = {
        {"mode 1: one immovable per line after the number",
         1,
         {no, person({{8, "101"}, {10, "1"}, {12, "500.25"}, {14, "9001"}}),
          person({{8, "102"}, {10, "3"}, {11, "4"}, {12, "12.345"}, {14, "9002"}})},
         ScratchRead::Outcome::Stored,
         0,
         {{1, "0", "101", "12", "", "", 1, "500.25", 9001, 0}, {2, "0", "102", "12", "", "", 3, "12.35", 9002, 0}}},
        {"mode 1: a first line with a trailing blank is another number: nothing stored",
         1,
         {no + " ", person({})},
         ScratchRead::Outcome::Mismatch,
         0,
         {}},
        {"mode 1: a first line of another number stores nothing",
         1,
         {"10987654321", person({})},
         ScratchRead::Outcome::Mismatch,
         0,
         {}},
        {"mode 1: a section gets its main immovable's area",
         1,
         {no, person({{12, "750.5"}, {14, "9001"}, {15, "0"}}), person({{12, "10"}, {14, "9002"}, {15, "9001"}}),
          person({{12, "20"}, {14, "9003"}, {15, "8000"}})},
         ScratchRead::Outcome::Stored,
         0,
         {{1, "0", "101", "12", "", "", 1, "750.50", 9001, 0},
          {2, "0", "101", "12", "", "", 1, "750.50", 9002, 9001},
          {3, "0", "101", "12", "", "", 1, "20.00", 9003, 8000}}},
        {"mode 1: a main immovable without an id hands its area to nobody",
         1,
         {no, person({{12, "99"}, {14, "0"}, {15, "0"}}), person({{12, "5"}, {14, "9001"}, {15, "0"}})},
         ScratchRead::Outcome::Stored,
         0,
         {{1, "0", "101", "12", "", "", 1, "99.00", 0, 0}, {2, "0", "101", "12", "", "", 1, "5.00", 9001, 0}}},
        {"mode 1: too long texts are cut to their columns and stored",
         1,
         {no, person({{5, "1234567890123456789"}, {19, "BLOK-AB"}, {21, "KAPI NO 12345678901234567890"}})},
         ScratchRead::Outcome::Stored,
         0,
         {{1, "0", "101", "123456789012345", "BLOK-", "KAPI NO 123456789012", 1, "500.25", 9001, 0}}},
        {"mode 1: an id that is no number stops the reading; the records before stay, no propagation",
         1,
         {no, person({{12, "80"}, {14, "9001"}, {15, "0"}}), person({{12, "1"}, {14, "9002"}, {15, "9001"}}),
          person({{14, "x"}}), person({{14, "9004"}})},
         ScratchRead::Outcome::Stopped,
         0,
         {{1, "0", "101", "12", "", "", 1, "80.00", 9001, 0}, {2, "0", "101", "12", "", "", 1, "1.00", 9002, 9001}}},
        {"mode 1: an empty id field stops too, a missing one reads 0",
         1,
         {no, person({{14, "9001"}}).section('|', 0, 13) + "|", person({{15, ""}})},
         ScratchRead::Outcome::Stopped,
         0,
         {{1, "0", "101", "12", "", "", 1, "500.25", 9001, 0}}},
        {"mode 1: a record that cannot be stored is counted; its running number is not reused",
         1,
         {no, person({{14, "9001"}}), person({{10, "99999999999"}, {14, "9002"}}), person({{14, "9003"}})},
         ScratchRead::Outcome::Stored,
         1,
         {{1, "0", "101", "12", "", "", 1, "500.25", 9001, 0}, {3, "0", "101", "12", "", "", 1, "500.25", 9003, 0}},
         FaultyRecords::StoreTheGood},
        // Read as the previous line's 5 it would pass the checks and be stored.
        {"mode 1: an empty share reads 0, not the previous line's value, and is left out",
         1,
         {no, person({{10, "5"}, {11, "6"}, {14, "9001"}}), person({{10, ""}, {11, "6"}, {14, "9002"}})},
         ScratchRead::Outcome::Stored,
         1,
         {{1, "0", "101", "12", "", "", 5, "500.25", 9001, 0}},
         FaultyRecords::StoreTheGood},
        {"mode 2: an owner takes the register fields of the last immovable before it",
         2,
         {parcelImmovableLine({{2, "9001"}, {7, "C1"}, {9, "100"}, {11, "101"}}), parcelOwnerLine({{2, "9001"}}),
          parcelImmovableLine({{2, "9002"}, {7, "C2"}, {9, "200"}, {11, "102"}, {20, "9001"}}),
          parcelOwnerLine({{2, "9002"}, {3, "3"}, {4, "4"}})},
         ScratchRead::Outcome::Stored,
         0,
         {{1, "T", "101", "C1", "", "", 0, "100.00", 9001, 0},
          {2, "H", "101", "C1", "", "", 1, "100.00", 9001, 0},
          {3, "T", "102", "C2", "", "", 0, "100.00", 9002, 9001},   // the section takes 100
          {4, "H", "102", "C2", "", "", 3, "200.00", 9002, 0}}},     // the owner keeps what it read
        {"mode 2: an owner before any immovable has empty register fields and area 0",
         2,
         {parcelOwnerLine({}), parcelImmovableLine({})},
         ScratchRead::Outcome::Stored,
         0,
         {{1, "H", "", "", "", "", 1, "0.00", 9001, 0}, {2, "T", "101", "12", "", "", 0, "1000.50", 9001, 0}}},
        {"mode 2: a line of another type and a blank line are skipped; the running numbers go on",
         2,
         {parcelImmovableLine({}), "X|9001|foo|", "", "   ", parcelOwnerLine({})},
         ScratchRead::Outcome::Stored,
         0,
         {{1, "T", "101", "12", "", "", 0, "1000.50", 9001, 0}, {2, "H", "101", "12", "", "", 1, "1000.50", 9001, 0}}},
        {"mode 2: a too long block of a section is cut and stored",
         2,
         {parcelImmovableLine({{16, "A-BLOK-1"}, {18, "12345678901234567890123"}})},
         ScratchRead::Outcome::Stored,
         0,
         {{1, "T", "101", "12", "A-BLO", "12345678901234567890", 0, "1000.50", 9001, 0}}},
    };
    // Each case gets a scratch number of its own, from 101 upwards, so its rows cannot mix with
    // those of the case before.
    qint64 KAYNO = 100;
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        // Must come before the insert below, which puts the earlier row under the same number as
        // the call being tested.
        ++KAYNO;
        // Rows of an earlier query of the same screen are replaced.
        c->exec("INSERT INTO GECBEY (KAYNO, EMHARNO, EMTUR, MKOD, CKOD) VALUES (:K, 77, '0', 0, 0)", {{"K", KAYNO}});
        // Turns the lines into the bytes of a result file, so each case passes through decoding
        // and line splitting as well as storing.
        const QByteArray bytes = resultBytes(cs.lines);
        // The empty second member means that no progress callback is set; storing must work
        // without one.
        const StoreOptions options{cs.faulty, {}};
        // Only mode 1 takes the national number, since only its file begins with one to compare.
        const ScratchRead read =
            cs.mode == 1 ? storePersonImmovables(*c, KAYNO, bytes, no, options) : storeParcel(*c, KAYNO, bytes, options);
        EXPECT_EQ(read.outcome, cs.outcome);
        // Counts the records that were read but left out. Their running number is used up: with
        // record 2 left out, the stored rows are 1 and 3.
        EXPECT_EQ(read.notStored, cs.notStored);
        EXPECT_EQ(read.stored, cs.rows.size());
        // No case expects row 77, so the earlier row must be gone even after a mismatch, where
        // nothing new is stored in its place.
        EXPECT_EQ(stored(KAYNO), cs.rows);
        // A stopped read keeps the records before the bad line but skips the propagation: the
        // section 9002 stays at 1.00 and does not take the 80.00 of 9001, as its main immovable
        // might just as well stand in the part not read.
        if (cs.outcome == ScratchRead::Outcome::Stopped) {
            EXPECT_TRUE(read.errorText.contains("geçerli bir tam sayı değeri değil")) << read.errorText.toStdString();
            // Which line, and that the rest of the answer was not read.
            EXPECT_TRUE(read.errorText.contains(". satırı okunamadı")) << read.errorText.toStdString();
            EXPECT_TRUE(read.errorText.contains("sonrası okunmadı")) << read.errorText.toStdString();
        }
    }
    // Nothing of another scratch number was touched.
    EXPECT_EQ(land_registry_fixture::count(*c, "SELECT COUNT(*) FROM GECBEY WHERE EMHARNO=77"), 0);
}

TEST_F(LandRegistryStore, FiltersListTheirRows)
{
    const QString no = "12345678901";
    storePersonImmovables(*c, 5,
                          resultBytes({no, personLine({{13, "1"}, {14, "1"}}), personLine({{13, "2"}, {14, "2"}}),
                                       personLine({{13, "3"}, {14, "3"}}), personLine({{13, "2"}, {14, "4"}})}),
                          no);
    const auto ids = [](const QList<LandRegistryRecord>& rows) {
        QList<qint64> out;
        for (const auto& r : rows) out << r.OR2;
        return out;
    };
    EXPECT_EQ(ids(personImmovableRows(*c, 5, StatusFilter::All)), (QList<qint64>{1, 2, 3, 4}));
    // In mode 1 the status is a code: 1 is a draft, 2 active and 3 passive.
    EXPECT_EQ(ids(personImmovableRows(*c, 5, StatusFilter::Draft)), (QList<qint64>{1}));
    EXPECT_EQ(ids(personImmovableRows(*c, 5, StatusFilter::Active)), (QList<qint64>{2, 4}));
    EXPECT_EQ(ids(personImmovableRows(*c, 5, StatusFilter::Passive)), (QList<qint64>{3}));
    // An index past the four named filters falls back to listing everything.
    EXPECT_EQ(statusFilterAt(4), StatusFilter::All);   // the empty fifth entry

    // In mode 2 the status is a word, in field 13 of an immovable and field 6 of an owner. Number
    // 6 keeps these rows apart from those stored under 5.
    storeParcel(*c, 6,
                resultBytes({parcelImmovableLine({{2, "1"}, {13, "Aktif"}}), parcelOwnerLine({{2, "1"}, {6, "Aktif"}}),
                             parcelOwnerLine({{2, "1"}, {6, "Pasif"}}), parcelImmovableLine({{2, "2"}, {13, "Pasif"}}),
                             parcelOwnerLine({{2, "2"}, {6, "Taslak"}})}));
    // The three owners are in the same table but do not appear among the immovables.
    EXPECT_EQ(ids(parcelImmovableRows(*c, 6, StatusFilter::All)), (QList<qint64>{1, 2}));
    EXPECT_EQ(ids(parcelImmovableRows(*c, 6, StatusFilter::Active)), (QList<qint64>{1}));
    // The third argument is the OR2 of the immovable whose owners are wanted. Without a status
    // filter, 1 has two owners.
    EXPECT_EQ(parcelOwnerRows(*c, 6, 1, StatusFilter::All).size(), 2);
    const auto active = parcelOwnerRows(*c, 6, 1, StatusFilter::Active);
    ASSERT_EQ(active.size(), 1);
    EXPECT_EQ(active.first().GEC2, "Aktif");
    // The one owner of immovable 2 is a draft.
    EXPECT_TRUE(parcelOwnerRows(*c, 6, 2, StatusFilter::Active).isEmpty());
}

TEST_F(LandRegistryStore, FaultyRecordsAreRefusedOrLeftOutAndAStoreCanBeCancelled)
{
    const QString no = "12345678901";
    // Four records: 1 and 4 are good, 2 has the share 1/-2 and 3 a negative area. The three parts
    // below store the same bytes under different scratch numbers and options.
    const QByteArray file = resultBytes({no, personLine({{14, "9001"}}), personLine({{11, "-2"}, {14, "9002"}}),
                                         personLine({{12, "-500.25"}, {14, "9003"}}), personLine({{14, "9004"}})});
    // Leaves a row 77 as an earlier query would, to show whether a call that stores nothing keeps
    // it.
    const auto earlier = [this](qint64 KAYNO) {
        c->exec("INSERT INTO GECBEY (KAYNO, EMHARNO, EMTUR, MKOD, CKOD) VALUES (:K, 77, '0', 0, 0)", {{"K", KAYNO}});
    };
    const auto ids = [this](qint64 KAYNO) {
        QList<qint64> out;
        for (const Row& r : stored(KAYNO)) out << r.EMHARNO;
        return out;
    };

    // Refused: nothing changes (the screen's earlier rows stay), and the faults say which and why.
    earlier(1);
    // Without options a single fault refuses the whole file. The checks must therefore run before
    // the earlier rows are deleted, or the screen would lose them for nothing.
    ScratchRead read = storePersonImmovables(*c, 1, file, no);
    EXPECT_EQ(read.outcome, ScratchRead::Outcome::Faulty);
    EXPECT_EQ(read.stored, 0);
    // The number of records read, not stored; the caller needs it to work out how many good ones
    // remain.
    EXPECT_EQ(read.records, 4);
    EXPECT_EQ(ids(1), QList<qint64>{77});
    EXPECT_EQ(read.faults, (QList<RecordFault>{{2, "Ada 101 Parsel 7", "Hisse sıfır veya eksi (1/-2)"},
                                               {3, "Ada 101 Parsel 7", "Yüzölçümü sıfır veya eksi (-500,25)"}}));
    // The second argument is the number of good records, here 4 read less 2 faulty.
    EXPECT_EQ(faultyRecordsQuestion(read.faults, 2),
              "DİKKAT! Tapu Dosyasındaki 2 Kayıt Hatalı:\n"
              "Ada 101 Parsel 7: Hisse sıfır veya eksi (1/-2)\n"
              "Ada 101 Parsel 7: Yüzölçümü sıfır veya eksi (-500,25)\n\n"
              "Hatalı kayıtlar kaydedilmeyecek. Diğer 2 kayıt kaydedilsin mi?");

    // The clerk chose to store the good ones, with the progress told.
    QList<int> told;
    // The callback gets the records done and the total, and returns true to go on.
    StoreOptions good{FaultyRecords::StoreTheGood, [&told](int done, int total) {
                          told << done << total;
                          return true;
                      }};
    read = storePersonImmovables(*c, 2, file, no, good);
    EXPECT_EQ(read.outcome, ScratchRead::Outcome::Stored);
    EXPECT_EQ(read.stored, 2);
    EXPECT_EQ(read.notStored, 2);
    // The good records keep the numbers they had in the file, so the gap at 2 and 3 stays.
    EXPECT_EQ(ids(2), (QList<qint64>{1, 4}));
    // One call with 2 of 2: the total counts the records to be stored and not the four that were
    // read.
    EXPECT_EQ(told, (QList<int>{2, 2}));

    // Cancelled: nothing stored, the screen's earlier rows stay.
    earlier(3);
    // Returning false asks for a stop. By then storing has begun, so the work done so far has to
    // be taken back.
    StoreOptions cancel{FaultyRecords::StoreTheGood, [](int, int) { return false; }};
    read = storePersonImmovables(*c, 3, file, no, cancel);
    EXPECT_EQ(read.outcome, ScratchRead::Outcome::Cancelled);
    // The earlier row is back or was never removed, and none of the good records remains.
    EXPECT_EQ(ids(3), QList<qint64>{77});
    // A cancelled store must end its transaction, as the connection is used again afterwards and
    // later changes would otherwise hang on it.
    EXPECT_FALSE(c->inTransaction());
}

} // namespace
