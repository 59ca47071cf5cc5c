// The catalogue of the columns that carry a registry or a taxpayer number, walked against the
// schema of a fresh database: a column added later that carries a number cannot be left out
// without this test saying so; and the new-taxpayer save, which reads from the catalogue which
// numbers history still carries.

#include "ledger/ledger.h"
#include "registry/number_columns.h"
#include "registry/person.h"
#include "registry/renumbering.h"
#include "registry/taxpayer.h"
#include "registry_fixture.h"
#include "renumbering_fixture.h"
#include "shell/global_settings.h"
#include "support/test_database.h"

#include <QDate>
#include <QSet>
#include <gtest/gtest.h>

namespace {

using registry::Fate;
using registry::NumberKind;

const QDateTime kAt(QDate(2024, 3, 5), QTime(10, 30));

// Every column of the schema's own tables that carries a registry number (TEKSICNO) or a
// taxpayer number (MUKNO and every column named as one: SMUKNO, AMUKNO, ...), as "TABLE.COLUMN".
QSet<QString> numberColumnsOfTheSchema(db::Connection& c)
{
    QSet<QString> found;
    auto q = c.prepare("SELECT TRIM(F.RDB$RELATION_NAME), TRIM(F.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS F"
                       " JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME=F.RDB$RELATION_NAME"
                       " WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0)=0 AND R.RDB$VIEW_BLR IS NULL"
                       " AND (F.RDB$FIELD_NAME='TEKSICNO' OR TRIM(F.RDB$FIELD_NAME) LIKE '%MUKNO')");
    q.exec();
    while (q.next()) found << q.value(0).toString() + "." + q.value(1).toString();
    return found;
}

bool hasColumn(db::Connection& c, const QString& table, const QString& column)
{
    return c.scalar("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME=:T AND RDB$FIELD_NAME=:C",
                    {{"T", table}, {"C", column}})
               .toInt() > 0;
}

} // namespace

TEST(NumberColumns, TheCatalogueAndTheSchemaNameTheSameColumns)
{
    auto c = testing_support::openFreshDatabase();
    const QSet<QString> schema = numberColumnsOfTheSchema(*c);
    ASSERT_FALSE(schema.isEmpty());
    QSet<QString> catalogued;
    for (const registry::NumberColumn& n : registry::numberColumns()) catalogued << n.table + "." + n.column;

    // By the schema's names: a table that carries a number and is not in the catalogue would be
    // left on the old number by every renumbering.
    for (const QString& column : schema) EXPECT_TRUE(catalogued.contains(column)) << "not catalogued: " << column.toStdString();
    // By the catalogue: every entry is a column the database has, so no statement of it fails.
    for (const QString& column : catalogued) EXPECT_TRUE(schema.contains(column)) << "not in the schema: " << column.toStdString();
    EXPECT_EQ(catalogued.size(), registry::numberColumns().size()) << "a column catalogued twice";
}

TEST(NumberColumns, EachEntrySaysWhyAndFitsItsTable)
{
    auto c = testing_support::openFreshDatabase();
    for (const registry::NumberColumn& n : registry::numberColumns()) {
        SCOPED_TRACE((n.table + "." + n.column).toStdString());
        EXPECT_FALSE(n.reason.trimmed().isEmpty());
        EXPECT_EQ(n.kind == NumberKind::Registry, n.column == "TEKSICNO");
        // Only the ledger library writes the ledger tables; the catalogue hands them to it.
        EXPECT_EQ(n.ledger, ledger::isLedgerTable(n.table));
        // The own revenue type is picked by TUR; a taxpayer's rows under his person by TEKSICNO.
        if (n.typed) {
            EXPECT_TRUE(hasColumn(*c, n.table, "TUR"));
        }
        if (n.underPerson) {
            EXPECT_TRUE(hasColumn(*c, n.table, "TEKSICNO"));
        }
        // A person's number moves in the person's operations, a taxpayer's in the taxpayer's.
        if (n.kind == NumberKind::Registry) {
            EXPECT_EQ(n.taxpayerNo, Fate::Stays);
        } else {
            EXPECT_EQ(n.registryNo, Fate::Stays);
            EXPECT_EQ(n.taxpayerToPerson, Fate::Stays);
        }
        // A taxpayer's rows that move with his number are his history: the number is never free
        // while they carry it (the taxpayer row itself is the taxpayer, not his history).
        if (n.kind == NumberKind::Taxpayer && n.taxpayerNo == Fate::Moves && n.table != "MUKELLEF") {
            EXPECT_NE(n.history, registry::HistoryKind::None);
        }
    }
}

TEST(NumberColumns, TheRenumberingTestsHaveRowsInEveryTableThatMoves)
{
    // The renumbering tests walk a snapshot of these tables: a catalogued table that moves in any
    // renumbering must have rows there, or a fault in it would go unseen.
    const QStringList carriers = renumbering_fixture::allCarrierTables();
    for (const registry::NumberColumn& n : registry::numberColumns()) {
        const bool moves = n.registryNo == Fate::Moves || n.taxpayerToPerson == Fate::Moves ||
                           n.taxpayerNo == Fate::Moves || n.merge == Fate::Moves;
        if (moves) {
            EXPECT_TRUE(carriers.contains(n.table)) << n.table.toStdString();
        }
        if (n.typed) {
            EXPECT_TRUE(renumbering_fixture::kTypedTables.contains(n.table)) << n.table.toStdString();
        }
    }
}

TEST(NumberColumns, ANewTaxpayerNeverTakesANumberThatHistoryCarries)
{
    // Person 77 saved as a taxpayer without a number takes the registry number 77 by default: a
    // row of any part of a taxpayer's history under 77 refuses it, a row of another revenue type
    // does not.
    const struct {
        const char* name;
        const char* statement;
        bool refused;
    } cases[] = {
        {"a closed property", "INSERT INTO ZERPA (MUKNO, EMTUR, EMHARNO, KAPALI, MKOD, CKOD, YUZOLC) "
                              "VALUES (77, '1', 1, 'E', 1, 1, 100)", true},
        {"a deposit", "INSERT INTO EMANET (TUR, TEKSICNO, MUKNO) VALUES ('2', 12, 77)", true},
        {"an archived declaration", "INSERT INTO EBEYAN (MUKNO, BHARNO, YIL) VALUES (77, 5, 2020)", true},
        {"an older instalment", "INSERT INTO TAKSIT (TUR, TEKSICNO, MUKNO) VALUES ('2', 12, 77)", true},
        {"a cancelled collection", "INSERT INTO IPTAL (TUR, TEKSICNO, MUKNO) VALUES ('2', 12, 77)", true},
        {"a write-off", "INSERT INTO TERKIN (TUR, TEKSICNO, MUKNO, TUTAR) VALUES ('2', 12, 77, 5)", true},
        {"an enforcement record", "INSERT INTO ICRA (TUR, TEKSICNO, MUKNO) VALUES ('2', 12, 77)", true},
        {"a sale it bought in", "INSERT INTO SATIS (SATFISNO, ISTUR, SMUKNO, AMUKNO, EMTUR, EMHARNO) "
                                "VALUES (3, '1', 12, 77, '1', 3)", true},
        {"a deposit of another revenue type", "INSERT INTO EMANET (TUR, TEKSICNO, MUKNO) VALUES ('1', 12, 77)", false},
        {"nothing", nullptr, false},
    };
    shell::GlobalSettings settings;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        auto c = testing_support::openFreshDatabase();
        registry_fixture::addPerson(*c, 77, "G", "AYŞE", "DEMİR", {}, "11111111110");
        if (k.statement) c->exec(k.statement);
        registry::TaxpayerRecord r;
        r.TEKSICNO = 77;
        const registry::TaxpayerSaved saved = registry::saveTaxpayer(*c, r, true, "AYŞE DEMİR", settings, kAt);
        EXPECT_EQ(saved.problem, k.refused ? registry::TaxpayerProblem::NumberTaken : registry::TaxpayerProblem::None);
        EXPECT_EQ(c->scalar("SELECT COUNT(*) FROM MUKELLEF").toInt(), k.refused ? 0 : 1);
        // The free-number list agrees: a number the save refuses is never offered.
        EXPECT_EQ(registry::numbersWithHistory(*c, {{77, 77}}).contains(77), k.refused);
    }
}

TEST(NumberColumns, ANewRegistryNumberIsNeverOneThatAPersonsRowsStillCarry)
{
    // Rows of a deleted person 300 in a table that keeps a person, of another revenue type: a new
    // person typed with number 300 is refused, the registry-number change onto 300 is refused, and
    // the generator's next number passes over 300. The earlier checks read SICIL alone, so the new
    // person took these rows over.
    shell::GlobalSettings settings;
    for (const registry::NumberColumn& n : registry::numberColumns()) {
        if (n.personHistory == registry::PersonHistory::None) continue;
        SCOPED_TRACE(n.table.toStdString());
        auto c = testing_support::openFreshDatabase();
        renumbering_fixture::Serial serial;
        renumbering_fixture::addCarrier(*c, n.table, "5", 300, 90, serial);
        registry_fixture::addPerson(*c, 12, "G", "ALİ", "ÖZ", {}, "11111111110");

        registry::PersonRecord typed;
        typed.set("TUR", QStringLiteral("G"));
        typed.set("ADI", QStringLiteral("AYŞE"));
        typed.set("SOYADI", QStringLiteral("DEMİR"));
        typed.set("TCKNO", QStringLiteral("22222222220"));
        typed.TEKSICNO = 300;
        const registry::PersonSaveOptions options;
        EXPECT_EQ(registry::savePerson(*c, typed, options, settings, kAt).problem,
                  registry::PersonProblem::RegistryNoTaken);
        EXPECT_EQ(registry::changeRegistryNo(*c, 12, 300, settings, kAt), registry::RenumberProblem::NumberTaken);
        EXPECT_EQ(c->scalar("SELECT COUNT(*) FROM SICIL WHERE TEKSICNO=300").toInt(), 0);

        c->exec(c->dialect().setGeneratorStatement("TEKSICNO", 299));
        registry::PersonRecord drawn = typed;
        drawn.TEKSICNO = 0;
        const registry::PersonSaved saved = registry::savePerson(*c, drawn, options, settings, kAt);
        EXPECT_EQ(saved.problem, registry::PersonProblem::None);
        EXPECT_EQ(saved.registryNo, 301);
    }
}

TEST(NumberColumns, EveryColumnAGuardReadsLeadsAnIndex)
{
    // The free-number list, the proposal and every save and delete look numbers up in these
    // columns: each leads an index of the schema, or the guard reads the whole table. The
    // sibling programs' own tables are theirs and are read without one.
    auto c = testing_support::openFreshDatabase();
    QSet<QString> led;
    auto q = c->prepare("SELECT TRIM(I.RDB$RELATION_NAME), TRIM(S.RDB$FIELD_NAME) FROM RDB$INDICES I"
                        " JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME=I.RDB$INDEX_NAME WHERE S.RDB$FIELD_POSITION=0");
    q.exec();
    while (q.next()) led << q.value(0).toString() + "." + q.value(1).toString();
    for (const registry::NumberColumn& n : registry::numberColumns()) {
        const bool guarded = n.history != registry::HistoryKind::None ||
                             (n.personHistory != registry::PersonHistory::None && !n.sibling);
        if (!guarded) continue;
        EXPECT_TRUE(led.contains(n.table + "." + n.column)) << "no index led by " << (n.table + "." + n.column).toStdString();
    }
    // An older file gets them from the registry's schema step, which changes nothing the second time.
    for (const registry::GuardIndex& index : registry::guardIndexes()) c->exec("DROP INDEX " + index.name);
    registry::ensureGuardIndexes(*c);
    registry::ensureGuardIndexes(*c);
    for (const registry::GuardIndex& index : registry::guardIndexes())
        EXPECT_EQ(c->scalar("SELECT COUNT(*) FROM RDB$INDEX_SEGMENTS WHERE RDB$INDEX_NAME=:N AND RDB$FIELD_NAME=:F",
                            {{"N", index.name}, {"F", index.column}})
                      .toInt(),
                  1)
            << index.name.toStdString();
}
