// Two desks on one server database: a building saved on one desk while the definition screens'
// F5 on the other deletes the usage code or the street it names, in both orders, one desk's work
// held inside its unit while the other runs. Whichever comes second meets the row the first holds
// and is refused by the database with nothing written, and no property is left naming a code or
// a street that is gone.

#include "definitions/reference_table.h"
#include "definitions/streets.h"
#include "definitions/type_tables.h"
#include "property/property_record.h"
#include "property_fixture.h"
#include "shell/global_settings.h"
#include "support/parent_rows.h"
#include "support/two_desks.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

using testing_support::DeskWork;

const QDateTime kAt(QDate(2024, 3, 5), QTime(10, 30));

class PropertyParentsHeld : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!desks.open(QStringLiteral("propparents"))) GTEST_SKIP() << "no test server (run through ./dev test)";
        property_fixture::addReferenceRows(a());
        settings.ETANIM.IZL = "E";
        settings.registry.YIL = "2024";
    }
    db::Connection& a() { return desks.a(); }
    db::Connection& b() { return desks.b(); }

    // A new building of taxpayer 1 on street (1, CKOD) with usage KSKOD, passing every check.
    bool saveBuilding(db::Connection& c, qint64 number, int CKOD, int KSKOD)
    {
        property::PropertyRow row = property::newPropertyRow(PropertyKind::Building, 1, number, kAt.date());
        row.set("MKOD", 1);
        row.set("CKOD", CKOD);
        row.set("YUZOLC", 200.0);
        row.set("ITUR", 1);
        row.set("ISINIF", 1);
        row.set("KULSEK", KSKOD);
        row.set("BYUZ", 90.0);
        return property::saveProperty(c, row, true, settings, kAt).problem == property::PropertyProblem::None;
    }

    testing_support::TwoDesks desks;
    shell::GlobalSettings settings;
};

// The type tables' F5 after the usage was deleted on the screen, read before the race.
class UsageDelete {
public:
    UsageDelete(db::Connection& c, int KSKOD) : rows_(c, definitions::typeTable(definitions::TypeTable::Usage))
    {
        rows_.reload();
        for (int i = 0; i < rows_.size(); ++i)
            if (rows_.value(i, "KSKOD").toInt() == KSKOD) rows_.setCurrent(i);
        EXPECT_EQ(rows_.value(rows_.current(), "KSKOD").toInt(), KSKOD);
        EXPECT_TRUE(rows_.removeCurrent().ok());
    }
    bool save(db::Connection& c)
    {
        rows_.setConnection(c);
        db::Transaction unit(c);
        if (!rows_.saveChanges().ok()) return false;
        unit.commit();
        return true;
    }

private:
    definitions::ReferenceRows rows_;
};

// The neighbourhood screen's F5 after the street was deleted on the screen, as read before.
bool deleteStreet(db::Connection& c, int CKOD)
{
    definitions::StreetEdits edits;
    for (const definitions::StreetRow& s : definitions::streetsOf(c, 1))
        if (s.CKOD == CKOD) edits.deletedStreets << s;
    EXPECT_EQ(edits.deletedStreets.size(), 1);
    db::Transaction unit(c);
    if (definitions::saveStreetEdits(c, edits).status != definitions::StreetSave::Saved) return false;
    unit.commit();
    return true;
}

TEST_F(PropertyParentsHeld, TheSecondDeskWaitsAndIsRefusedAndNoBuildingNamesWhatIsGone)
{
    int round = 0;
    for (const bool street : {false, true}) {
        for (const bool saveFirst : {true, false}) {
            SCOPED_TRACE(std::string(street ? "the street's delete" : "the usage's delete") +
                         (saveFirst ? ", the building held first" : ", the delete held first"));
            ++round;
            // A code and a street of the round's own, unused until the building names them.
            const int KSKOD = 10 + round;
            const int CKOD = 100 + round;
            a().exec("INSERT INTO KULSEK (KSKOD, KULSEK) VALUES (:K, 'DEPO')", {{"K", KSKOD}});
            a().exec("INSERT INTO CADDE (TUR, CKOD, MKOD, CADDE) VALUES ('2', :C, 1, 'YENİ SOKAK')", {{"C", CKOD}});
            std::optional<UsageDelete> usage;
            if (!street) usage.emplace(a(), KSKOD);
            const DeskWork save = [&](db::Connection& c) { return saveBuilding(c, 1000 + round, CKOD, KSKOD); };
            const DeskWork remove = [&](db::Connection& c) { return street ? deleteStreet(c, CKOD) : usage->save(c); };
            const testing_support::RaceOutcome o = saveFirst ? testing_support::race(a(), save, b(), remove)
                                                             : testing_support::race(a(), remove, b(), save);
            EXPECT_TRUE(o.heldDone);
            EXPECT_FALSE(o.otherDone);
            EXPECT_TRUE(o.otherRefusedByTheDatabase()) << o.otherMessage.toStdString();
            EXPECT_EQ(testing_support::rowsWithoutParent(b()).join("; ").toStdString(), "");
        }
    }
    EXPECT_EQ(round, 4);
}

} // namespace
