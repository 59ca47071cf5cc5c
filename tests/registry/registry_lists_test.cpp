// The registry list, the person delete with its guards, the taxpayer address list and the pick
// dialog's list, on a test database.

#include "platform/db/db_error.h"
#include "platform/report/page_model.h"
#include "registry/keyed_list_model.h"
#include "registry/number_columns.h"
#include "registry/registry_lists.h"
#include "registry/tqrmuklist.h"
#include "registry_fixture.h"
#include "renumbering_fixture.h"
#include "shell/global_settings.h"
#include "support/test_database.h"

#include <QDate>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using registry::AddressListOrder;
using registry::PersonDeleteRefusal;
using registry::PersonKindFilter;
using registry::RegistryListOrder;
using registry_fixture::addPerson;
using registry_fixture::count;

// A fixed time handed to deletePerson, so the tests do not depend on the clock.
const QDateTime kAt(QDate(2024, 3, 5), QTime(10, 30));

// Keeps the order of the rows, so comparing the result checks the sorting too.
QList<qint64> numbersOf(const QList<registry::RegistryListRow>& rows)
{
    QList<qint64> list;
    for (const auto& r : rows) list << r.TEKSICNO;
    return list;
}

// Uses the taxpayer number and not the person, because a person with two numbers appears in two
// rows.
QList<qint64> numbersOf(const QList<registry::AddressListRow>& rows)
{
    QList<qint64> list;
    for (const auto& r : rows) list << r.MUKNO;
    return list;
}

// Persons 201..206 of the three kinds, with names that sort differently by first name, surname
// and father's name, and national numbers out of order; 204 has no national number.
class RegistryLists : public ::testing::Test {
protected:
    // Some tests call this again inside their loops to start each case on a fresh database, so it
    // must not rely on anything left from before. Assigning c releases the previous connection.
    // Person 201 alone gets an address row, and those without a sex get no identity row.
    void SetUp() override
    {
        c = testing_support::openFreshDatabase();
        registry_fixture::addReferenceRows(*c);
        addPerson(*c, 201, "G", "CEM", "AK", {}, "30000000000", "VELİ", "E", 1);
        addPerson(*c, 202, "G", "AHMET", "ZORLU", {}, "10000000000", "ZEKİ", "E");
        addPerson(*c, 203, "T", "BURAK", "AK", "ÇINAR LTD", "20000000000", {}, {}, 2);
        addPerson(*c, 204, "G", "AHMET", "ZORLU", {}, {}, "ALİ", "K");
        addPerson(*c, 205, "K", "DENİZ", "BAL", "BELEDİYE", "50000000000");
        addPerson(*c, 206, "G", "AHMET", "KARA", {}, "40000000000", "OSMAN", "E");
        c->exec("INSERT INTO ADRES (TEKSICNO, TEL1) VALUES (201, '555 1')");
        settings.ETANIM.IZL = "E";
    }

    std::unique_ptr<db::Connection> c;
    // An object of its own, passed to deletePerson, so these tests leave the shared global
    // settings alone.
    shell::GlobalSettings settings;
};

} // namespace

TEST_F(RegistryLists, TheRegistryListFiltersByKindAndSortsFiveWays)
{
    // By first name 202 precedes 204, who has the same name and surname; with the father's name
    // added, ALİ (204) precedes ZEKİ (202). By surname the two AK come first, BURAK (203) before
    // CEM (201), then BAL, KARA and ZORLU.
    const struct {
        PersonKindFilter kind;
        RegistryListOrder order;
        QList<qint64> numbers;
    } cases[] = {
        {PersonKindFilter::All, RegistryListOrder::RegistryNo, {201, 202, 203, 204, 205, 206}},
        {PersonKindFilter::All, RegistryListOrder::FirstName, {206, 202, 204, 203, 201, 205}},
        {PersonKindFilter::All, RegistryListOrder::Surname, {203, 201, 205, 206, 202, 204}},
        // The highest national number first; a person without one comes last.
        {PersonKindFilter::All, RegistryListOrder::NationalNo, {205, 206, 201, 203, 202, 204}},
        {PersonKindFilter::All, RegistryListOrder::NameAndFather, {206, 204, 202, 203, 201, 205}},
        {PersonKindFilter::Natural, RegistryListOrder::RegistryNo, {201, 202, 204, 206}},
        {PersonKindFilter::Legal, RegistryListOrder::RegistryNo, {203}},
        {PersonKindFilter::Public, RegistryListOrder::Surname, {205}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(QString("%1/%2").arg(int(k.kind)).arg(int(k.order)).toStdString());
        const registry::RegistryListQuery query(k.kind, k.order);
        // The list is read in two ways: its numbers alone, or the full rows in one statement. Both
        // must agree in content and order, since a screen may find a row by its place among the
        // numbers.
        EXPECT_EQ(query.numbers(*c), k.numbers);
        EXPECT_EQ(numbersOf(query.all(*c)), k.numbers);
        // Rows read by their numbers are the rows of the whole statement.
        QList<qint64> read = numbersOf(query.rowsOf(*c, {206, 205, 204, 203, 202, 201}));
        // rowsOf promises no order, so both sides are sorted before they are compared. All six
        // numbers were asked for, so under the Legal filter the single row 203 shows that the kind
        // still applies to rows read by number.
        std::sort(read.begin(), read.end());
        QList<qint64> listed = k.numbers;
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(read, listed);
    }
}

TEST_F(RegistryLists, ARowShowsThePersonAsTheGridDoes)
{
    const auto rows =
        registry::RegistryListQuery(PersonKindFilter::All, RegistryListOrder::RegistryNo).rowsOf(*c, {201, 203});
    ASSERT_EQ(rows.size(), 2);
    // The two rows may arrive in either order, so each is picked by its number.
    const auto& cem = rows[0].TEKSICNO == 201 ? rows[0] : rows[1];
    const auto& firm = rows[0].TEKSICNO == 203 ? rows[0] : rows[1];
    EXPECT_EQ(cem.BILGI(), "CEM AK");
    EXPECT_EQ(cem.TURText(), "Gerçek");
    EXPECT_EQ(cem.CINSText(), "Erkek");
    EXPECT_EQ(cem.MESLEK, "MEMUR");
    EXPECT_EQ(cem.TEL1, "555 1");
    EXPECT_EQ(cem.BABA, "VELİ");
    // Every kind shows its names; the institution is shown apart.
    EXPECT_EQ(firm.BILGI(), "BURAK AK");
    EXPECT_EQ(firm.KURUM, "ÇINAR LTD");
    EXPECT_EQ(firm.TURText(), "Tüzel");
    // The firm was added without a sex and has no identity row. It must still be listed, with an
    // empty text.
    EXPECT_EQ(firm.CINSText(), "");
    EXPECT_EQ(firm.MESLEK, "ÇİFTÇİ");
}

TEST_F(RegistryLists, APersonWithHistoryCannotBeDeleted)
{
    renumbering_fixture::Serial serial;
    // Each history function receives the connection as an argument, because the loop replaces the
    // database before every case. The accrual cases use two revenue types with the same refusal:
    // the type of the voucher makes no difference.
    const struct {
        const char* name;
        std::function<void(db::Connection&)> history;
        PersonDeleteRefusal refusal;
        QString message;
    } cases[] = {
        {"an accrual voucher of the water program",
         [&serial](db::Connection& db) { renumbering_fixture::addCarrier(db, "TAHAK", "1", 201, 90, serial); },
         PersonDeleteRefusal::Accrual, "DİKKAT! Tahakkuk işlemi Yapılmıştır. Silemezsiniz.."},
        {"a property-tax accrual voucher",
         [&serial](db::Connection& db) { renumbering_fixture::addCarrier(db, "TAHAK", "2", 201, 90, serial); },
         PersonDeleteRefusal::Accrual, "DİKKAT! Tahakkuk işlemi Yapılmıştır. Silemezsiniz.."},
        {"a collection voucher of another revenue type",
         [&serial](db::Connection& db) { renumbering_fixture::addCarrier(db, "TAHSIL", "5", 201, 90, serial); },
         PersonDeleteRefusal::Collection, "DİKKAT! Tahsilat işlemi Yapılmıştır. Silemezsiniz.."},
        {"a water subscription",
         [](db::Connection& db) { db.exec("INSERT INTO ABONE (ABONENO, TEKSICNO) VALUES (7, 201)"); },
         PersonDeleteRefusal::Water, "DİKKAT! Su Abone işlemlerinde kullanılmıştır. silemezsiniz."},
        {"a taxpayer number",
         [](db::Connection& db) { db.exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO) VALUES (90, 201)"); },
         PersonDeleteRefusal::Taxpayer, "DİKKAT! Mükellef Kaydı Yapılmıştır. Silemezsiniz.."},
        {"deleted meanwhile", [](db::Connection& db) { db.exec("DELETE FROM SICIL WHERE TEKSICNO=201"); },
         PersonDeleteRefusal::Missing, "DİKKAT! Sicil Kaydı Bulunamadı.."},
        {"another person's history only",
         [&serial](db::Connection& db) {
             // Gives 202 a voucher and a taxpayer number, to show that the guards look at the
             // person being deleted and not at the tables as a whole.
             renumbering_fixture::addCarrier(db, "TAHAK", "2", 202, 91, serial);
             db.exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO) VALUES (91, 202)");
         },
         PersonDeleteRefusal::None, ""},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // A new database for each case; otherwise the voucher of the first case would decide the
        // refusal of the later ones.
        SetUp();
        k.history(*c);
        EXPECT_EQ(registry::personDeleteRefusal(*c, 201), k.refusal);
        EXPECT_EQ(registry::personDeleteRefusalMessage(k.refusal), k.message);
        // Counted after the history is written, because the "deleted meanwhile" case has already
        // removed 201: five persons before the call and five after it. In the last case six become
        // five.
        const int persons = count(*c, "SELECT COUNT(*) FROM SICIL");
        // deletePerson makes the check itself and returns the same refusal, so a caller who has
        // not asked beforehand is still stopped.
        EXPECT_EQ(registry::deletePerson(*c, 201, settings, kAt), k.refusal);
        const bool deleted = k.refusal == PersonDeleteRefusal::None;
        EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM SICIL"), deleted ? persons - 1 : persons);
        EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM IZLEM"), deleted ? 1 : 0);
    }
}

TEST_F(RegistryLists, EveryTableThatKeepsAPersonRefusesHisDelete)
{
    // A row of another revenue type under the person in each table that names him: the delete is
    // refused by the kind of the table and nothing is written. The earlier delete looked at the
    // vouchers, the water subscriptions and the taxpayers only, so the person went and these rows
    // lost him.
    using R = PersonDeleteRefusal;
    // When a table that keeps persons is added to the catalogue, it has to be added here with its
    // refusal as well; the check below fails until that is done.
    const QList<QPair<QString, R>> tables = {
        {"MUKELLEF", R::Taxpayer}, {"TAHAK", R::Accrual},    {"THKTHS", R::Accrual},      {"TAKSIT", R::Accrual},
        {"ETHKTHS", R::Accrual},   {"ESTHK", R::Accrual},    {"ICRA", R::Accrual},        {"TERKIN", R::Accrual},
        {"TAHSIL", R::Collection}, {"IPTAL", R::Collection}, {"EMANET", R::Collection},   {"ABONE", R::Water},
        {"ENDEKS", R::Water},      {"EENDEKS", R::Water},    {"KIRASOZ", R::OtherProgram}, {"REKLAM", R::OtherProgram},
        {"CTVMUK", R::OtherProgram}, {"SSUMUK", R::OtherProgram},
    };
    // Every column the catalogue says keeps a person is among them.
    for (const registry::NumberColumn& n : registry::numberColumns())
        if (n.personHistory != registry::PersonHistory::None) {
            // Compares in one direction: each catalogue column marked with a person history must
            // have its table in the list above.
            EXPECT_TRUE(std::any_of(tables.begin(), tables.end(), [&](const auto& t) { return t.first == n.table; }))
                << n.table.toStdString();
        }
    renumbering_fixture::Serial serial;
    for (const auto& [table, refusal] : tables) {
        SCOPED_TRACE(table.toStdString());
        // Starts afresh so that the table under test is the one place that names person 201. With
        // rows left from earlier rounds, another table could cause the refusal and hide a missing
        // check.
        SetUp();
        renumbering_fixture::addCarrier(*c, table, "5", 201, 90, serial);
        EXPECT_EQ(registry::deletePerson(*c, 201, settings, kAt), refusal);
        // A refusal without a text would leave the user with no reason, so each kind used here
        // must have a message.
        EXPECT_FALSE(registry::personDeleteRefusalMessage(refusal).isEmpty());
        EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM SICIL WHERE TEKSICNO=201"), 1);
        EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM IZLEM"), 0);
    }
    EXPECT_EQ(registry::personDeleteRefusalMessage(R::OtherProgram),
              "DİKKAT! Diğer Gelir Programlarında kullanılmıştır. Silemezsiniz..");
}

TEST_F(RegistryLists, ADeleteRemovesTheThreeRowsWithItsAuditRecordOrNothing)
{
    // Both rows must exist beforehand. Without the address row the trigger below would not fire,
    // and without the identity row its return could not be seen.
    ASSERT_EQ(count(*c, "SELECT COUNT(*) FROM KIMLIK WHERE TEKSICNO=201"), 1);
    ASSERT_EQ(count(*c, "SELECT COUNT(*) FROM ADRES WHERE TEKSICNO=201"), 1);
    // A failing statement (the address row cannot be deleted): the person and identity rows,
    // deleted before it, come back, and no audit row stays.
    c->exec("CREATE EXCEPTION E_ADRES 'adres silinemez'");
    // Fires on the delete of an address row and raises the exception, so the failure comes after
    // other rows have already gone.
    c->exec("CREATE TRIGGER T_ADRES FOR ADRES BEFORE DELETE AS BEGIN EXCEPTION E_ADRES; END");
    // A database failure is thrown, unlike a guard, which is reported through the return value.
    // Callers have to handle both.
    EXPECT_THROW(registry::deletePerson(*c, 201, settings, kAt), db::DbError);
    // The rollback must be finished when the exception arrives; a transaction left open would hold
    // up the statements that follow.
    EXPECT_FALSE(c->inTransaction());
    for (const char* table : {"SICIL", "KIMLIK", "ADRES"})
        EXPECT_EQ(count(*c, QString("SELECT COUNT(*) FROM %1 WHERE TEKSICNO=201").arg(table)), 1) << table;
    EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM IZLEM"), 0);

    c->exec("DROP TRIGGER T_ADRES");
    ASSERT_EQ(registry::deletePerson(*c, 201, settings, kAt), PersonDeleteRefusal::None);
    for (const char* table : {"SICIL", "KIMLIK", "ADRES"})
        EXPECT_EQ(count(*c, QString("SELECT COUNT(*) FROM %1 WHERE TEKSICNO=201").arg(table)), 0) << table;
    auto q = c->prepare("SELECT BOLUM, TUR, KAYNO1, KAYNO2, ACIK FROM IZLEM");
    q.exec();
    // The audit table was empty before the successful delete, so the row read here is the one it
    // wrote.
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "SICIL LST");
    EXPECT_EQ(q.value(1).toString(), "S");
    EXPECT_EQ(q.value(2).toLongLong(), 201);
    EXPECT_EQ(q.value(3).toLongLong(), 0);
    // The expected text is exact, including the missing blank between AK and Türü. The profession
    // is written by its name, MEMUR, while kind and sex stay as the stored codes G and E.
    EXPECT_EQ(q.value(4).toString(), "Ad:CEM AKTürü:G Baba:VELİ Mes:MEMUR Cins:E");
    // A person without identity or address row goes as well.
    ASSERT_EQ(registry::deletePerson(*c, 205, settings, kAt), PersonDeleteRefusal::None);
    EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM SICIL WHERE TEKSICNO=205"), 0);
}

TEST_F(RegistryLists, WithoutTheWaterProgramsTableItsCheckIsPassedOver)
{
    // Person 202 has no history at all here, so the missing table is the only thing that could
    // stop his delete. An installation may lack the water program, and the check must not turn
    // that into an error.
    c->exec("DROP TABLE ABONE");
    EXPECT_EQ(registry::personDeleteRefusal(*c, 202), PersonDeleteRefusal::None);
    EXPECT_EQ(registry::deletePerson(*c, 202, settings, kAt), PersonDeleteRefusal::None);
    EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM SICIL WHERE TEKSICNO=202"), 0);
}

TEST(AddressTexts, TheHomeAddressAndTelephonesAreJoinedAsTheListShowsThem)
{
    // Apartment, door and flat number vanish together with their labels when empty: without EAPT
    // and EDAIRE the text ends in "K.No:5". Quarter and street are joined by a blank in any case,
    // which is why a lone quarter keeps a trailing blank and five empty parts give a single blank.
    const struct {
        QStringList parts; // EMAH, ECAD, EAPT, EKAPI, EDAIRE
        QString text;
    } cases[] = {
        {{"CUMHURİYET", "ATATÜRK CD", "A", "5", "3"}, "CUMHURİYET ATATÜRK CD Apt:A K.No:5 D:3"},
        {{"CUMHURİYET", "ATATÜRK CD", "", "5", ""}, "CUMHURİYET ATATÜRK CD K.No:5"},
        {{"MERKEZ", "GÜL SK", "LALE APT", "", "12"}, "MERKEZ GÜL SK Apt:LALE APT D:12"},
        {{"MERKEZ", "", "", "", ""}, "MERKEZ "},
        {{"", "", "", "", ""}, " "},
    };
    for (const auto& k : cases)
        EXPECT_EQ(registry::homeAddressText(k.parts[0], k.parts[1], k.parts[2], k.parts[3], k.parts[4]), k.text);
    EXPECT_EQ(registry::telephoneText("555 1", "555 2"), "555 1 / 555 2");
    EXPECT_EQ(registry::telephoneText("555 1", ""), "555 1");
    // The separator belongs to the second number, so it stays even when the first is empty.
    EXPECT_EQ(registry::telephoneText("", "555 2"), " / 555 2");
}

namespace {

// Taxpayers 1..5 of the persons above, with home addresses in two quarters.
class AddressLists : public RegistryLists {
protected:
    void SetUp() override
    {
        // Must run first: it creates the database and the address row of 201 that the next
        // statement updates. An insert for 201 would give him a second address row.
        RegistryLists::SetUp();
        c->exec("UPDATE ADRES SET EMAH='CUMHURİYET', ECAD='ATATÜRK CD', EAPT='A', EKAPI='5', EDAIRE='3', TEL2='555 2'"
                " WHERE TEKSICNO=201");
        c->exec("INSERT INTO ADRES (TEKSICNO, EMAH, ECAD) VALUES (202, 'CUMA', 'GÜL SK')");
        c->exec("INSERT INTO ADRES (TEKSICNO, EMAH, ECAD) VALUES (203, 'MERKEZ', 'ATATÜRK CD')");
        // A quarter that really begins with a percent sign. It lets the filter test tell literal
        // text from a wildcard: as a wildcard, "%CUM" would also find the quarters that contain
        // CUM.
        c->exec("INSERT INTO ADRES (TEKSICNO, EMAH, ECAD) VALUES (205, '%CUM', 'X')");
        // Six numbers for five persons: 201 holds 1 and 5, 204 holds none. Person 206 has no
        // address row, so taxpayer 6 is listed while both filters are empty and drops out once one
        // is set.
        for (const auto& [taxpayer, person] : {std::pair{1, 201}, {2, 202}, {3, 203}, {4, 205}, {5, 201}, {6, 206}})
            c->exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO) VALUES (:M, :T)", {{"M", taxpayer}, {"T", person}});
    }
    // Checks on the way that the numbers and the full rows agree, then returns the numbers for the
    // comparison with the expected list.
    QList<qint64> listed(const QString& quarter, const QString& street, AddressListOrder order)
    {
        // The query is built for the type of the connected database, so it has to be given the
        // same connection it is later run on.
        const registry::AddressListQuery query(c->type(), {quarter, street, order});
        const QList<qint64> numbers = query.numbers(*c);
        EXPECT_EQ(numbersOf(query.all(*c)), numbers);
        return numbers;
    }
};

} // namespace

TEST_F(AddressLists, TheListFiltersByTheBeginningOfQuarterAndStreetAndSortsFourWays)
{
    // "cumhurıyet" finds nothing because its ı becomes I, giving CUMHURIYET and not CUMHURİYET. A
    // filter longer than the stored quarter simply matches no row. Sorting uses the personal names
    // even for the firm: taxpayer 3 is placed under BURAK by first name and under AK by surname,
    // not under ÇINAR LTD.
    const struct {
        QString quarter;
        QString street;
        AddressListOrder order;
        QList<qint64> numbers;
    } cases[] = {
        {"", "", AddressListOrder::TaxpayerNo, {1, 2, 3, 4, 5, 6}},
        {"CUM", "", AddressListOrder::TaxpayerNo, {1, 2, 5}},
        // Typed text is taken literally: "%" is no wildcard.
        {"%CUM", "", AddressListOrder::TaxpayerNo, {4}},
        {"", "ATATÜRK", AddressListOrder::TaxpayerNo, {1, 3, 5}},
        {"CUM", "ATA", AddressListOrder::TaxpayerNo, {1, 5}},
        // Names typed in any case, the Turkish way: "i" is the small "İ", "ı" the small "I".
        {"cumhuri", "atatürk", AddressListOrder::TaxpayerNo, {1, 5}},
        {"Cumhuriyet", "", AddressListOrder::TaxpayerNo, {1, 5}},
        {"merkez", "ATATÜRK CD", AddressListOrder::TaxpayerNo, {3}},
        {"cumhurıyet", "", AddressListOrder::TaxpayerNo, {}},
        {"CUMHURİYET MAHALLESİ VE EKİ", "", AddressListOrder::TaxpayerNo, {}},
        {"YOK", "", AddressListOrder::TaxpayerNo, {}},
        {"", "", AddressListOrder::RegistryNo, {1, 5, 2, 3, 4, 6}},
        {"", "", AddressListOrder::FirstName, {6, 2, 3, 1, 5, 4}},
        {"", "", AddressListOrder::Surname, {3, 1, 5, 4, 6, 2}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE((k.quarter + "/" + k.street + "/" + QString::number(int(k.order))).toStdString());
        EXPECT_EQ(listed(k.quarter, k.street, k.order), k.numbers);
    }
}

TEST_F(AddressLists, ARowCarriesTheNamesAddressAndTelephones)
{
    // The default filter has no quarter or street, so the two numbers alone decide which rows are
    // read.
    const auto rows = registry::AddressListQuery(c->type(), {}).rowsOf(*c, {1, 3});
    ASSERT_EQ(rows.size(), 2);
    const auto& person = rows[0].MUKNO == 1 ? rows[0] : rows[1];
    const auto& firm = rows[0].MUKNO == 3 ? rows[0] : rows[1];
    EXPECT_EQ(person.TEKSICNO, 201);
    EXPECT_EQ(person.BILGI(), "CEM AK");
    EXPECT_EQ(person.ADRES(), "CUMHURİYET ATATÜRK CD Apt:A K.No:5 D:3");
    EXPECT_EQ(person.TEL(), "555 1 / 555 2");
    EXPECT_EQ(person.TCKNO, "30000000000");
    // Here the firm goes by its institution name, while the registry list shows the personal names
    // of the same person. The two row types build this text differently.
    EXPECT_EQ(firm.BILGI(), "ÇINAR LTD");
    EXPECT_EQ(firm.ADRES(), "MERKEZ ATATÜRK CD");
}

TEST_F(AddressLists, ThePrintedListIsALandscapePageWithTheListedRows)
{
    const registry::AddressListQuery query(c->type(), {"CUM", "", AddressListOrder::TaxpayerNo});
    // The date in the header is fixed, so the page does not change with the day of the run.
    report::HeaderInfo header{"BELEDİYE", "AHMET", {}, QDate(2024, 3, 5)};
    const registry::TQRMUKLIST layout(header);
    const report::PageModel m = layout.render(query.all(*c));
    // Stops the test if there is no page, because the checks below read page 0.
    ASSERT_EQ(m.pages.size(), 1);
    EXPECT_EQ(m.orientation, QPageLayout::Landscape);
    const QStringList texts = m.texts(0);
    for (const char* expected : {"ZERPA MÜKELLEF LİSTESİ", "Sayfa No: 1", "Mükellef No", "Sicil No", "Mükellefin",
                                 "Adı ve Soyadı", "Baba Adı", "T.C. Kimlik No", "Telefon Numarası", "İkamet Adresi"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
    // Gathers the texts of one field from top to bottom of the page. Equal positions in the
    // resulting lists belong to the same printed row.
    const auto column = [&m](const char* name) {
        QStringList list;
        for (const auto& item : m.named(0, name)) list << item.text;
        return list;
    };
    EXPECT_EQ(column("MUKNO"), QStringList({"1", "2", "5"}));
    // Person 201 is printed twice, once for each of his numbers 1 and 5.
    EXPECT_EQ(column("TEKSICNO"), QStringList({"201", "202", "201"}));
    EXPECT_EQ(column("BILGI"), QStringList({"CEM AK", "AHMET ZORLU", "CEM AK"}));
    EXPECT_EQ(column("ADRES").first(), "CUMHURİYET ATATÜRK CD Apt:A K.No:5 D:3");
    EXPECT_EQ(column("TEL").first(), "555 1 / 555 2");
    EXPECT_EQ(column("BABA"), QStringList({"VELİ", "ZEKİ", "VELİ"}));
}

TEST_F(RegistryLists, ThePickListShowsThePersonsAndRevenueTypesOfATaxpayersVouchers)
{
    renumbering_fixture::Serial serial;
    // Two vouchers share type 3 and person 201 and must give one row, so the five vouchers become
    // four. They are written with 203 before 202 to show that the result is sorted by person and
    // not by order of entry.
    for (const auto& [type, person] : {std::pair{"3", 201}, {"3", 201}, {"5", 201}, {"2", 203}, {"7", 202}})
        renumbering_fixture::addCarrier(*c, "TAHAK", type, person, 12, serial);
    // A voucher of another taxpayer, which must stay out of the list for 12.
    renumbering_fixture::addCarrier(*c, "TAHAK", "4", 204, 13, serial);
    const auto rows = registry::voucherPersons(*c, 12);
    QStringList shown;
    // Types 3 and 5 appear by name as Kira and Ç.T.V, while 7 and 2 are shown as the bare code.
    // The last two texts go into one arg call, so a percent sign in the first could not be taken
    // for a place marker.
    for (const auto& r : rows) shown << QString("%1/%2/%3/%4").arg(r.MUKNO).arg(r.TEKSICNO).arg(r.PRGText(), r.BILGI());
    EXPECT_EQ(shown,
              QStringList({"12/201/Kira/CEM AK", "12/201/Ç.T.V/CEM AK", "12/202/7/AHMET ZORLU", "12/203/2/ÇINAR LTD"}));
    EXPECT_TRUE(registry::voucherPersons(*c, 99).isEmpty());
}

TEST(KeyedList, RowsAreReadAPieceAtATimeByTheirKeys)
{
    struct Row {
        qint64 key = 0;
        QString text;
    };
    // The model needs this function to match the rows it gets back with the keys it asked for,
    // since the reader may return them in another order or leave some out.
    registry::KeyedListModel<Row> model([](const Row& r) { return r.key; });
    model.setColumns({{"Anahtar", [](const Row& r) { return r.text; }, false}});
    QList<QList<qint64>> asked;
    QList<qint64> keys;
    // Descending keys 2500 to 10, so row i has the key 2500 - 10 * i. The later numbers follow
    // from this: row 99 is 1510, row 120 is 1300 and row 230 is 200.
    for (qint64 k = 250; k > 0; --k) keys << k * 10;
    // A deliberately awkward reader: prepend returns the rows in reverse order and one key is left
    // out. It also records what it was asked for, so the test can see the size and place of each
    // piece.
    model.run(keys, [&asked](const QList<qint64>& wanted) {
        asked << wanted;
        QList<Row> rows;
        // Key 2000 was deleted since the keys were read.
        for (qint64 k : wanted)
            if (k != 2000) rows.prepend(Row{k, QString::number(k)});
        return rows;
    });
    // The row count comes from the keys, so a view can size its scroll bar before a single row has
    // been read.
    EXPECT_EQ(model.rowCount(), 250);
    EXPECT_EQ(model.piecesRead(), 0);
    EXPECT_EQ(model.index(0, 0).data().toString(), "2500");
    EXPECT_EQ(model.piecesRead(), 1);
    // Asking for row 0 loads the whole piece of 100 keys around it. Row 99 is the last of that
    // piece and costs no further read.
    EXPECT_EQ(asked.first(), keys.mid(0, 100));
    EXPECT_EQ(model.row(99)->key, 1510);
    EXPECT_EQ(model.piecesRead(), 1);
    // A place far down reads only its own piece, in the list's order whatever the reader's.
    EXPECT_EQ(model.row(230)->key, 200);
    EXPECT_EQ(model.piecesRead(), 2);
    // Pieces start at multiples of 100. Row 230 lies in the one that starts at 200, which is the
    // last and holds the remaining 50 keys. Rows 100 to 199 are skipped.
    EXPECT_EQ(asked.last(), keys.mid(200, 50));
    EXPECT_EQ(model.indexOf(200), 230);
    // The place is worked out from the keys, so a deleted row is still found: (2500 - 2000) / 10 =
    // 50. A key that was not in the list gives no value.
    EXPECT_EQ(model.indexOf(2000), 50);
    EXPECT_FALSE(model.indexOf(5).has_value());
    // A row deleted meanwhile keeps its place, empty, and its piece is not read again.
    EXPECT_EQ(model.row(50), nullptr);
    EXPECT_EQ(model.index(50, 0).data().toString(), "");
    EXPECT_EQ(model.piecesRead(), 2);
    // Row 120 lies in the middle piece, which was passed over before, so this is the third and
    // last read.
    EXPECT_EQ(model.row(120)->key, 1300);
    EXPECT_EQ(model.piecesRead(), 3);
    // Places before the first and after the last row give null and start no read attempt for a
    // piece that does not exist.
    EXPECT_EQ(model.row(250), nullptr);
    EXPECT_EQ(model.row(-1), nullptr);
    // Clearing drops the keys along with the rows, so an old key is no longer found.
    model.clear();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.indexOf(200).has_value());
}
