// The person record as one unit: registry numbers and the generator, the national-number
// warning, the audit row, Turkish letters in every column, persons without identity or address
// rows, the professions added with a person, and saves that fail.

#include "platform/db/db_error.h"
#include "registry/person.h"
#include "registry/profession.h"
#include "registry_fixture.h"
#include "shell/global_settings.h"
#include "support/test_database.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

using registry::PersonProblem;
using registry::PersonRecord;
using registry_fixture::count;

// One fixed moment goes into every save, so the date in the audit row can be compared exactly
// instead of depending on the day the tests run.
const QDateTime kAt(QDate(2024, 3, 5), QTime(10, 30));

// Builds the smallest record that passes every check of a natural person. The registry number
// stays at 0, which makes a save draw one from the generator; a test that wants a typed number
// sets TEKSICNO afterwards.
PersonRecord person(const QString& first, const QString& last, const QString& nationalNo = "12345678901")
{
    PersonRecord r;
    r.set("TUR", "G");
    r.set("ADI", first);
    r.set("SOYADI", last);
    r.set("TCKNO", nationalNo);
    return r;
}

// Reads the generator without moving it: the first test reads 500 here and the next save still
// gets 501. The name is given without the GEN_ prefix that the SET GENERATOR statement needs.
qint64 generator(db::Connection& c, const char* name)
{
    return c.scalar(c.dialect().currentGeneratorValueQuery(name)).toLongLong();
}

// Everything a person's save may write.
QString written(db::Connection& c)
{
    // Five row counts in one string, so a single comparison before and after a refused save covers
    // all the tables. It notices added or removed rows, but not a row changed in place.
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(count(c, "SELECT COUNT(*) FROM SICIL"))
        .arg(count(c, "SELECT COUNT(*) FROM KIMLIK"))
        .arg(count(c, "SELECT COUNT(*) FROM ADRES"))
        .arg(count(c, "SELECT COUNT(*) FROM MESLEK"))
        .arg(count(c, "SELECT COUNT(*) FROM IZLEM"));
}

// GoogleTest builds a new fixture object for each test, so every test starts with its own
// database, generators and settings, and the numbers expected in one do not depend on the rows of
// another.
class PersonSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        c = testing_support::openFreshDatabase();
        registry_fixture::addReferenceRows(*c);
        // Switches the audit on for every test; with "H" a save leaves IZLEM alone, as the audit
        // test shows.
        settings.ETANIM.IZL = "E";
    }
    // An openedNo of 0 saves a new person, any other value changes the person with that number.
    // The record is taken by reference because a successful save writes the assigned number back
    // into it, and tests then use r.TEKSICNO to find the rows.
    registry::PersonSaved save(PersonRecord& r, qint64 openedNo = 0, const QList<registry::NewProfession>& added = {})
    {
        registry::PersonSaveOptions o;
        o.openedNo = openedNo;
        o.newProfessions = added;
        return registry::savePerson(*c, r, o, settings, kAt);
    }

    std::unique_ptr<db::Connection> c;
    shell::GlobalSettings settings;
};

} // namespace

// The steps build on each other through the generator: 40 at the start, 42 after the first save,
// 500 after the typed number, 501 after the next one. Moving or removing a save changes the
// numbers expected below it.
TEST_F(PersonSave, AnEmptyNumberTakesTheGeneratorsNextATypedFreeNumberMovesItAndATakenOneIsRefused)
{
    c->exec("SET GENERATOR GEN_TEKSICNO TO 40");
    // A number a sibling program typed in just above the generator is passed over.
    c->exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI) VALUES (41, 'G', 'ESKİ', 'KAYIT')");
    // The preview is just the generator's next value and does not look whether it is in use, so it
    // may differ from the number the save gives: here it shows 41, and the save takes 42.
    EXPECT_EQ(registry::nextRegistryNoPreview(*c), 41);

    PersonRecord first = person("AHMET", "YILMAZ");
    EXPECT_EQ(save(first).registryNo, 42);
    EXPECT_EQ(first.TEKSICNO, 42);

    // A typed number above the generator is used, and the generator moves past it.
    PersonRecord typed = person("AYŞE", "KAYA");
    typed.TEKSICNO = 500;
    EXPECT_EQ(save(typed).registryNo, 500);
    // Had the generator stayed at 42, later saves would count up towards 500 and meet the typed
    // number.
    EXPECT_EQ(generator(*c, "TEKSICNO"), 500);
    PersonRecord next = person("CEM", "AK");
    EXPECT_EQ(save(next).registryNo, 501);

    // A typed free number below the generator is used and leaves the generator where it is.
    PersonRecord below = person("DENİZ", "ŞEN");
    below.TEKSICNO = 30;
    EXPECT_EQ(save(below).registryNo, 30);
    // Setting the generator back to 30 would make it hand out numbers already in use, so it may
    // only move upwards.
    EXPECT_EQ(generator(*c, "TEKSICNO"), 501);

    // A typed number in use: refused, nothing written, the generator untouched.
    const QString before = written(*c);
    PersonRecord taken = person("EMRE", "TAŞ");
    taken.TEKSICNO = 500;
    const auto refused = save(taken);
    EXPECT_EQ(refused.problem, PersonProblem::RegistryNoTaken);
    EXPECT_EQ(registry::personProblemMessage(refused.problem), "DİKKAT! Sicil Numarası Kayıtlıdır..");
    EXPECT_EQ(registry::personProblemColumn(refused.problem), "TEKSICNO");
    EXPECT_EQ(written(*c), before);
    EXPECT_EQ(generator(*c, "TEKSICNO"), 501);
    // The refused record keeps the number as typed; it is neither cleared nor replaced by a free
    // one.
    EXPECT_EQ(taken.TEKSICNO, 500);
    // A transaction left open by the refusal would take in whatever the connection does next.
    EXPECT_FALSE(c->inTransaction());

    // The three rows of a new person are written together.
    for (qint64 no : {42, 500, 501, 30}) {
        // Both rows are there although none of these persons had an identity or address value set.
        EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM KIMLIK WHERE TEKSICNO=:N", {{"N", no}}), 1) << no;
        EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM ADRES WHERE TEKSICNO=:N", {{"N", no}}), 1) << no;
    }
}

// Several records have more than one fault, and the expected problem is the one that must be
// reported first. The first record has a blank first name, an empty surname, no national number
// and a number in use, and must give EmptyFirstName; the later ones drop one fault at a time until
// only the number 7 in use is left.
TEST_F(PersonSave, TheChecksComeInTheirOrderAndWriteNothing)
{
    c->exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI) VALUES (7, 'G', 'VAR', 'OLAN')");
    // The texts are decoded as UTF-8 because the names hold Turkish letters and invisible
    // characters. The national number is always passed, so the default of person() cannot hide a
    // missing one.
    const auto make = [](const char* kind, const char* first, const char* last, const char* national, qint64 no) {
        PersonRecord r = person(QString::fromUtf8(first), QString::fromUtf8(last), QString::fromUtf8(national));
        r.set("TUR", QString::fromLatin1(kind));
        r.TEKSICNO = no;
        return r;
    };
    // Number 7 is the row inserted above and 0 asks for a new number, so the records expected to
    // pass use 0.
    const struct {
        const char* name;
        PersonRecord record;
        bool required;
        PersonProblem problem;
    } cases[] = {
        {"first name of blanks", make("G", "   ", "", "", 7), true, PersonProblem::EmptyFirstName},
        {"empty surname", make("G", "ALİ", " ", "", 7), true, PersonProblem::EmptySurname},
        // Names of invisible characters only are no names (db::emptyName).
        {"first name a non-breaking space", make("G", "\u00A0", "AK", "1", 0), true, PersonProblem::EmptyFirstName},
        {"first name a zero-width space", make("G", "\u200B", "AK", "1", 0), true, PersonProblem::EmptyFirstName},
        {"surname a tab and a zero-width space", make("G", "ALİ", "\t\u200B", "1", 0), true, PersonProblem::EmptySurname},
        {"first name a grapheme joiner", make("G", "\u034F", "AK", "1", 0), true, PersonProblem::EmptyFirstName},
        {"natural person without national number", make("G", "ALİ", "AK", " ", 7), true, PersonProblem::EmptyNationalNo},
        {"registry number in use", make("G", "ALİ", "AK", "1", 7), true, PersonProblem::RegistryNoTaken},
        {"legal entity without national number", make("T", "ALİ", "AK", "", 0), true, PersonProblem::None},
        {"public body without national number", make("K", "ALİ", "AK", "", 0), true, PersonProblem::None},
        {"nobody needs one with TCKONT H", make("G", "ALİ", "AK", "", 0), false, PersonProblem::None},
    };
    for (const auto& k : cases) {
        registry::PersonSaveOptions o;
        o.nationalNoRequired = k.required;
        // The check alone and the save must come to the same problem, so both run with the same
        // options.
        EXPECT_EQ(registry::checkPerson(*c, k.record, o).problem, k.problem) << k.name;
        // Counted anew for each case, because the cases share one database and those that pass add
        // rows.
        const QString before = written(*c);
        // The save writes the number into its record, so it works on a copy of the constant table
        // entry.
        PersonRecord r = k.record;
        const auto saved = registry::savePerson(*c, r, o, settings, kAt);
        EXPECT_EQ(saved.problem, k.problem) << k.name;
        if (k.problem != PersonProblem::None) {
            EXPECT_EQ(written(*c), before) << k.name;
        } else {
            EXPECT_GT(saved.registryNo, 0) << k.name;
        }
    }
}

// A shared national number is only a warning: checkPerson sets a flag beside the problem, and the
// save goes through with None.
TEST_F(PersonSave, ANationalNumberHeldByAnotherPersonWarnsAndSaves)
{
    PersonRecord first = person("AHMET", "YILMAZ", "11111111110");
    ASSERT_EQ(save(first).problem, PersonProblem::None);
    PersonRecord second = person("AHMET", "YILMAZ", "11111111110");
    registry::PersonSaveOptions o;
    EXPECT_TRUE(registry::checkPerson(*c, second, o).nationalNoHeldByAnother);
    EXPECT_EQ(save(second).problem, PersonProblem::None);
    EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM SICIL WHERE TCKNO='11111111110'"), 2);
    // Each of the two, when changed, meets the other; a person alone with his number does not.
    o.openedNo = first.TEKSICNO;
    // The opened person's own row is left out of the search, so the flag here comes from the
    // second person's row.
    EXPECT_TRUE(registry::checkPerson(*c, first, o).nationalNoHeldByAnother);
    PersonRecord alone = person("CEM", "AK", "22222222220");
    ASSERT_EQ(save(alone).problem, PersonProblem::None);
    o.openedNo = alone.TEKSICNO;
    // If the own row were counted, every change of a saved person would raise the warning.
    EXPECT_FALSE(registry::checkPerson(*c, alone, o).nationalNoHeldByAnother);
}

// A new person gives an audit row of kind "Y" and a change one of kind "D", each describing the
// person as just saved, with the profession's name in place of its code.
TEST_F(PersonSave, TheAuditRowIsWrittenInTheSameUnit)
{
    PersonRecord r = person("AHMET", "YILMAZ");
    r.set("MESKOD", 1);
    ASSERT_EQ(save(r).problem, PersonProblem::None);
    r.set("SOYADI", "YILDIZ");
    ASSERT_EQ(save(r, r.TEKSICNO).problem, PersonProblem::None);
    // Descending order puts "Y" before "D", which is the order the loop below expects.
    auto q = c->prepare("SELECT PRG, BOLUM, TUR, KAYNO1, KAYNO2, ACIK, TARIH FROM IZLEM ORDER BY TUR DESC");
    q.exec();
    for (const char* action : {"Y", "D"}) {
        ASSERT_TRUE(q.next()) << action;
        EXPECT_EQ(q.value(0).toString(), "2");
        EXPECT_EQ(q.value(1).toString(), "SICIL KAY");
        EXPECT_EQ(q.value(2).toString(), action);
        EXPECT_EQ(q.value(3).toLongLong(), r.TEKSICNO);
        EXPECT_EQ(q.value(4).toInt(), 0);
        EXPECT_EQ(q.value(5).toString(), QString(action) == "Y" ? "Ad:AHMET YILMAZTürü:G Mes:MEMUR"
                                                                : "Ad:AHMET YILDIZTürü:G Mes:MEMUR");
        EXPECT_EQ(q.value(6).toDate(), kAt.date());
    }
    EXPECT_FALSE(q.next());

    // A profession name of a sibling program's wider column makes a description longer than the
    // row takes: it is cut to 150 characters.
    c->exec("ALTER TABLE MESLEK ALTER MESLEK TYPE VARCHAR(200)");
    // The description is 26 characters up to the name and 206 with it, so the cut leaves 124 of
    // the 180 letters. A letter outside ASCII shows that characters are counted and not bytes.
    const QString longName = QString(180, QChar(0x015E));   // "Ş" × 180
    c->exec("INSERT INTO MESLEK (MESKOD, MESLEK) VALUES (9, :M)", {{"M", longName}});
    PersonRecord wide = person("ŞÜKRÜ", "ÇAĞLAR");
    wide.set("MESKOD", 9);
    ASSERT_EQ(save(wide).problem, PersonProblem::None);
    const QString acik = c->scalar("SELECT ACIK FROM IZLEM WHERE KAYNO1=:N", {{"N", wide.TEKSICNO}}).toString();
    EXPECT_EQ(acik, ("Ad:ŞÜKRÜ ÇAĞLARTürü:G Mes:" + longName).left(150));

    // Without the audit switch nothing is recorded.
    settings.ETANIM.IZL = "H";
    const int rows = count(*c, "SELECT COUNT(*) FROM IZLEM");
    PersonRecord quiet = person("SESSİZ", "KİŞİ");
    ASSERT_EQ(save(quiet).problem, PersonProblem::None);
    EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM IZLEM"), rows);
}

// The records are filled from personColumns(), so a column added to that list is tested without a
// change here.
TEST_F(PersonSave, TurkishLettersRoundTripInEveryColumn)
{
    const QString letters = QStringLiteral("ĞÜŞİÖÇğüşıöçÂâÎîÛû");
    // The counter runs on from column to column, so neighbouring columns get different contents
    // and a mix-up between two of them shows. With shift 5 every letter, number and year differs
    // from that of shift 0, so a column the change leaves out shows as well.
    const auto fill = [&](int shift) {
        PersonRecord r;
        int i = shift;
        for (const registry::PersonColumn& col : registry::personColumns()) {
            switch (col.type) {
            case registry::ColumnType::Text: {
                // Text is filled to the column's full width, so a width counted in bytes or a
                // value cut short would fail the test.
                QString s;
                while (s.size() < col.width) s += letters.at(i++ % letters.size());
                r.set(col.name, s);
                break;
            }
            case registry::ColumnType::SmallInt: r.set(col.name, 10 + i++); break;
            case registry::ColumnType::Date: r.set(col.name, QDate(1970 + i++, 3, 5)); break;
            }
        }
        return r;
    };
    PersonRecord r = fill(0);
    ASSERT_EQ(save(r).problem, PersonProblem::None);
    auto loaded = registry::loadPerson(*c, r.TEKSICNO);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_TRUE(*loaded == r);
    for (const registry::PersonColumn& col : registry::personColumns())
        EXPECT_EQ(loaded->value(col.name), r.value(col.name)) << col.name.toStdString();

    // Changed: every column again, other letters.
    PersonRecord changed = fill(5);
    // fill() returns a record without a number, so the number is carried over to keep it the same
    // person.
    changed.TEKSICNO = r.TEKSICNO;
    ASSERT_EQ(save(changed, r.TEKSICNO).problem, PersonProblem::None);
    loaded = registry::loadPerson(*c, r.TEKSICNO);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_TRUE(*loaded == changed);
    // The change must rewrite the existing row and not add a second one.
    EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM SICIL"), 1);
}

// Missing identity and address rows load as null values, and a save of the opened person creates
// them. Updating alone would touch no row and lose the values without an error.
TEST_F(PersonSave, APersonWithoutIdentityAndAddressRowsIsOpenedAndSaved)
{
    c->exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI, TCKNO) VALUES (15, 'G', 'ALİ', 'VELİ', '1')");
    auto r = registry::loadPerson(*c, 15);
    ASSERT_TRUE(r.has_value());
    EXPECT_TRUE(r->value("ANA").isNull());
    EXPECT_TRUE(r->value("EMAH").isNull());
    r->set("ANA", "FATMA");
    r->set("EMAH", "CUMHURİYET");
    ASSERT_EQ(save(*r, 15).problem, PersonProblem::None);
    EXPECT_EQ(c->scalar("SELECT ANA FROM KIMLIK WHERE TEKSICNO=15").toString(), "FATMA");
    EXPECT_EQ(c->scalar("SELECT EMAH FROM ADRES WHERE TEKSICNO=15").toString(), "CUMHURİYET");

    // A person that no longer exists is neither changed nor created.
    EXPECT_FALSE(registry::loadPerson(*c, 16).has_value());
    PersonRecord gone = person("YOK", "ARTIK");
    const QString before = written(*c);
    // The opened number 16 decides here: without it this record, which has no number of its own,
    // would be saved as a new person.
    EXPECT_EQ(save(gone, 16).problem, PersonProblem::PersonMissing);
    EXPECT_EQ(written(*c), before);
}

TEST_F(PersonSave, AddedProfessionsAreWrittenWithThePersonAndOnlyWithIt)
{
    // The name checks: empty, blanks, in the table, among those added meanwhile.
    const QList<registry::NewProfession> pending = {{7, "AVUKAT"}};
    EXPECT_EQ(registry::checkNewProfession(*c, "", {}), registry::ProfessionProblem::EmptyName);
    EXPECT_EQ(registry::checkNewProfession(*c, "   ", {}), registry::ProfessionProblem::EmptyName);
    EXPECT_EQ(registry::checkNewProfession(*c, "MEMUR", {}), registry::ProfessionProblem::NameTaken);
    // Blanks around a name are ignored in the comparison, so " AVUKAT " meets the pending "AVUKAT"
    // although the table does not have it.
    EXPECT_EQ(registry::checkNewProfession(*c, " AVUKAT ", pending), registry::ProfessionProblem::NameTaken);
    EXPECT_EQ(registry::checkNewProfession(*c, "DOKTOR", pending), registry::ProfessionProblem::None);
    EXPECT_EQ(registry::professionProblemMessage(registry::ProfessionProblem::EmptyName), "Dikkat! Meslek Adını Giriniz..");
    EXPECT_EQ(registry::professionProblemMessage(registry::ProfessionProblem::NameTaken),
              "Dikkat! Bu Meslek Adı Kayıtlıdır..");

    // A code in use is passed over (the generator stands at 2; code 3 was typed elsewhere).
    c->exec("INSERT INTO MESLEK (MESKOD, MESLEK) VALUES (3, 'ESNAF')");
    // The code is drawn before any row exists, so the person can refer to it; the profession
    // itself is written only by the save.
    const int code = registry::nextProfessionCode(*c);
    EXPECT_EQ(code, 4);

    // A refused save writes neither the person nor the profession.
    PersonRecord refused = person("", "YILMAZ");
    refused.set("MESKOD", code);
    const QString before = written(*c);
    EXPECT_EQ(save(refused, 0, {{code, "DOKTOR"}}).problem, PersonProblem::EmptyFirstName);
    EXPECT_EQ(written(*c), before);

    // The save writes it with the person.
    PersonRecord r = person("AHMET", "YILMAZ");
    r.set("MESKOD", code);
    ASSERT_EQ(save(r, 0, {{code, "DOKTOR"}}).problem, PersonProblem::None);
    EXPECT_EQ(c->scalar("SELECT MESLEK FROM MESLEK WHERE MESKOD=:K", {{"K", code}}).toString(), "DOKTOR");
    EXPECT_EQ(c->scalar("SELECT MESKOD FROM SICIL WHERE TEKSICNO=:N", {{"N", r.TEKSICNO}}).toInt(), code);
    // The audit text names the profession added in the same save, so its name must be known by the
    // time the description is made.
    EXPECT_EQ(c->scalar("SELECT ACIK FROM IZLEM WHERE KAYNO1=:N", {{"N", r.TEKSICNO}}).toString(),
              "Ad:AHMET YILMAZTürü:G Mes:DOKTOR");

    // A name another desk added meanwhile is not added twice: the person takes its code.
    PersonRecord late = person("CEM", "AK");
    // Code 8 was meant for "DOKTOR", which the table already holds under code 4. The save must
    // change the person's MESKOD from 8 to 4, or it would point to a profession that was never
    // written.
    late.set("MESKOD", 8);
    ASSERT_EQ(save(late, 0, {{8, "DOKTOR"}}).problem, PersonProblem::None);
    EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM MESLEK WHERE MESLEK='DOKTOR'"), 1);
    EXPECT_EQ(c->scalar("SELECT MESKOD FROM SICIL WHERE TEKSICNO=:N", {{"N", late.TEKSICNO}}).toInt(), code);
}

// A database error comes out as an exception, unlike the refusals above, which are returned as a
// problem. The whole save is undone, including the pending profession.
TEST_F(PersonSave, AFailingSaveLeavesNothingAndKeepsTheRecord)
{
    PersonRecord r = person("AHMET", "YILMAZ");
    // Longer than the column: the engine refuses the identity row after the person row.
    r.set("ANA", QString(16, 'A'));
    const QString before = written(*c);
    EXPECT_THROW(save(r, 0, {{5, "DOKTOR"}}), db::DbError);
    EXPECT_EQ(written(*c), before);
    // The number reaches the record only when the save succeeds, so after a failure the same
    // record still counts as new and can be saved again.
    EXPECT_EQ(r.TEKSICNO, 0);
    EXPECT_FALSE(c->inTransaction());
}
