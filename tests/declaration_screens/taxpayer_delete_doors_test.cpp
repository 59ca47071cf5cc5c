// One delete guard for both doors: the taxpayer list's delete (registry::deleteTaxpayer) and the
// declaration work screen's "Mükellef Sil" refuse alike for a row in any column the number
// catalogue says keeps a taxpayer's history, and delete alike when rows of other revenue types
// are all he has. The cases are the catalogue's columns: a column added to it without a row here
// fails the test.

#include "declaration_screens/work_screen_deletions.h"
#include "registry/number_columns.h"
#include "registry/taxpayer.h"
#include "shell/global_settings.h"
#include "support/test_database.h"

#include <QDateTime>
#include <QMap>
#include <gtest/gtest.h>

namespace {

// Both doors are handed this fixed time instead of reading the clock, so a run gives the same
// result on any day.
const QDateTime kAt(QDate(2024, 3, 5), QTime(10, 30));

// A row of the column's table under taxpayer 5 of person 105, of the own revenue type.
const QMap<QString, const char*> kHistoryRows = {
    {"ZERPA.MUKNO", "INSERT INTO ZERPA (MUKNO, EMTUR, EMHARNO, EMSIRNO, KAPALI, MKOD, CKOD, YUZOLC)"
                    " VALUES (5, '2', 9001, 1, 'E', 1, 10, 100)"},
    {"SATIS.SMUKNO", "INSERT INTO SATIS (SATFISNO, ISTUR, SMUKNO, AMUKNO, EMTUR, EMHARNO) VALUES (1, 'S', 5, 7, '1', 1)"},
    {"SATIS.AMUKNO", "INSERT INTO SATIS (SATFISNO, ISTUR, SMUKNO, AMUKNO, EMTUR, EMHARNO) VALUES (2, 'S', 7, 5, '1', 2)"},
    {"BEYAN.MUKNO", "INSERT INTO BEYAN (MUKNO, BHARNO, EMTUR, EMHARNO, YIL) VALUES (5, 9001, '1', 51, 2020)"},
    {"EBEYAN.MUKNO", "INSERT INTO EBEYAN (MUKNO, BHARNO, EMTUR, EMHARNO, YIL) VALUES (5, 9002, '1', 51, 2019)"},
    {"TAHAK.MUKNO", "INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TUTAR) VALUES ('2', 90, 105, 5, 0)"},
    {"THKTHS.MUKNO", "INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, TUTAR, KDV) VALUES ('2', 90, 105, 5, 1, 1, 0)"},
    {"TAKSIT.MUKNO", "INSERT INTO TAKSIT (TUR, TEKSICNO, MUKNO, TAKFISNO, TAKNO, TUTAR) VALUES ('2', 105, 5, 1, 1, 1)"},
    {"ESTHK.MUKNO", "INSERT INTO ESTHK (TUR, TEKSICNO, MUKNO, HARNO, THKFISNO) VALUES ('2', 105, 5, 1, 1)"},
    {"ICRA.MUKNO", "INSERT INTO ICRA (TUR, TEKSICNO, MUKNO) VALUES ('2', 105, 5)"},
    {"TERKIN.MUKNO", "INSERT INTO TERKIN (TUR, TEKSICNO, MUKNO, TUTAR) VALUES ('2', 105, 5, 1)"},
    {"TAHSIL.MUKNO", "INSERT INTO TAHSIL (TUR, THSFISNO, TEKSICNO, MUKNO, TUTAR) VALUES ('2', 800, 105, 5, 1)"},
    {"IPTAL.MUKNO", "INSERT INTO IPTAL (TUR, THKFISNO, TEKSICNO, HARNO, MUKNO, THSFISNO) VALUES ('2', 1, 105, 1, 5, 800)"},
    {"EMANET.MUKNO", "INSERT INTO EMANET (TUR, TEKSICNO, HARNO, MUKNO, TUTAR) VALUES ('2', 105, 1, 5, 1)"},
};

// Turns the catalogue's kind into the enum that historyRefusalMessage takes. There is no default
// branch, so a kind not listed here falls through to None and the test would expect the wrong
// message. None itself never arrives from this file, as the loop skips such columns first.
registry::TaxpayerHistory historyOf(registry::HistoryKind kind)
{
    switch (kind) {
    case registry::HistoryKind::None: break;
    case registry::HistoryKind::Property: return registry::TaxpayerHistory::Property;
    case registry::HistoryKind::Declaration: return registry::TaxpayerHistory::Declaration;
    case registry::HistoryKind::Accrual: return registry::TaxpayerHistory::Accrual;
    case registry::HistoryKind::Collection: return registry::TaxpayerHistory::Collection;
    }
    return registry::TaxpayerHistory::None;
}

// Gives both deletes one signature, so a test can loop over them. The pair is whether the row
// went, then the refusal text.
struct Door {
    const char* name;
    std::function<std::pair<bool, QString>(db::Connection&, const shell::GlobalSettings&)> remove;
};

// The two deletes order their arguments differently and return different structs. The lambdas hide
// that, and both aim at taxpayer 5 of person 105.
const Door kDoors[] = {
    {"the taxpayer list's delete",
     [](db::Connection& c, const shell::GlobalSettings& s) {
         const registry::TaxpayerDeleted d = registry::deleteTaxpayer(c, 5, 105, s, kAt);
         return std::pair{d.deleted, d.refusal};
     }},
    {"the work screen's Mükellef Sil",
     [](db::Connection& c, const shell::GlobalSettings& s) {
         const declaration_screens::DeletionOutcome d = declaration_screens::deleteTaxpayer(c, s, kAt, 5, 105, "VELİ KAYA");
         return std::pair{d.deleted, d.refusal};
     }},
};

TEST(TaxpayerDeleteDoors, BothDoorsRefuseByEveryHistoryColumnOfTheCatalogue)
{
    // The taxpayer row is written before any unit is opened, so it outlives the rollback that ends
    // each round.
    auto c = testing_support::openFreshDatabase();
    shell::GlobalSettings settings;
    c->exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO) VALUES (5, 105)");
    int columns = 0;
    for (const registry::NumberColumn& column : registry::numberColumns()) {
        if (column.kind != registry::NumberKind::Taxpayer || column.history == registry::HistoryKind::None) continue;
        const QString name = column.table + "." + column.column;
        SCOPED_TRACE(name.toStdString());
        // This has to stop the test: QMap::value would give a null pointer for an unknown key, and
        // an empty statement would then be run.
        ASSERT_TRUE(kHistoryRows.contains(name)) << "a history column without a row of the test";
        ++columns;
        // The history row lives in this unit alone. Were it to stay, the next column would be
        // tested with two kinds of history present, and a refusal could come from the older one.
        db::Transaction unit(*c);
        // The two SATIS rows hold 5 in one column and 7 in the other, so each proves its own
        // column.
        c->exec(QString::fromUtf8(kHistoryRows.value(name)));
        // The second door runs on the same data, which works because the first must have refused
        // without changing anything.
        for (const Door& door : kDoors) {
            SCOPED_TRACE(door.name);
            const auto [deleted, refusal] = door.remove(*c, settings);
            EXPECT_FALSE(deleted);
            // The expected text comes from the column's kind, so a door that refuses for the wrong
            // reason fails too.
            EXPECT_EQ(refusal, registry::historyRefusalMessage(historyOf(column.history)));
            EXPECT_EQ(c->scalar("SELECT COUNT(*) FROM MUKELLEF WHERE MUKNO=5").toInt(), 1);
        }
        unit.rollback();
    }
    // Catches the opposite gap: a row in the map whose column the catalogue no longer marks as
    // history.
    EXPECT_EQ(columns, kHistoryRows.size());
}

TEST(TaxpayerDeleteDoors, BothDoorsDeleteATaxpayerWhoseRowsAreAllOfOtherRevenueTypes)
{
    for (const Door& door : kDoors) {
        SCOPED_TRACE(door.name);
        // Both doors succeed here and remove the taxpayer, so each needs its own database.
        auto c = testing_support::openFreshDatabase();
        shell::GlobalSettings settings;
        c->exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO) VALUES (5, 105)");
        // TUR is '3' or '1' in these three rows, while the refusing rows of the same tables above
        // have '2'. That value is what lets the delete through.
        c->exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TUTAR) VALUES ('3', 91, 105, 5, 0)");
        c->exec("INSERT INTO EMANET (TUR, TEKSICNO, HARNO, MUKNO, TUTAR) VALUES ('1', 105, 2, 5, 1)");
        c->exec("INSERT INTO TAKSIT (TUR, TEKSICNO, MUKNO, TAKFISNO, TAKNO, TUTAR) VALUES ('1', 105, 5, 1, 1, 1)");
        const auto [deleted, refusal] = door.remove(*c, settings);
        EXPECT_TRUE(deleted) << refusal.toStdString();
        EXPECT_EQ(c->scalar("SELECT COUNT(*) FROM MUKELLEF WHERE MUKNO=5").toInt(), 0);
    }
}

} // namespace
