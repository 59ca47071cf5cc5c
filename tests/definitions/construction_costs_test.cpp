// Construction costs: the list by period and type, the cost dialog, the rows made from the
// buildings, the download from a stand-in of the maker's central database, the export.

#include "common/figure_limits.h"
#include "definitions/reference_grid.h"
#include "definitions/central_server.h"
#include "definitions/construction_costs.h"
#include "definitions/tfrmguncsor.h"
#include "definitions/tfrmimalbed.h"
#include "definitions/tfrmimbgir.h"
#include "platform/db/db_error.h"
#include "platform/db/firebird_database.h"
#include "platform/report_test_support.h"
#include "reference_fixture.h"
#include "shell/excaktar.h"
#include "office/schema.h"

#include <QAtomicInt>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace definitions_test;
using definitions::CostKey;
using definitions::DownloadOptions;
using definitions::DownloadOutcome;

namespace {

// Codes 1 and 2 are given a name in each of the three code tables. The first test counts on class
// 9 being absent from ISINIF, and the screen tests compare the names written here, so a new code
// or a changed name alters their expectations.
void addTypes(db::Connection& c)
{
    c.exec("INSERT INTO ITUR (ITURKOD, ITUR) VALUES (1, 'Betonarme')");
    c.exec("INSERT INTO ITUR (ITURKOD, ITUR) VALUES (2, 'Yığma')");
    c.exec("INSERT INTO ISINIF (ISINKOD, ISINIF) VALUES (1, 'I. Sınıf')");
    c.exec("INSERT INTO ISINIF (ISINKOD, ISINIF) VALUES (2, 'II. Sınıf')");
    c.exec("INSERT INTO KULSEK (KSKOD, KULSEK, VERGI) VALUES (1, 'Konut', 'V')");
    c.exec("INSERT INTO KULSEK (KSKOD, KULSEK, VERGI) VALUES (2, 'İşyeri', 'V')");
}

// The kind goes to EMTUR and the number to EMHARNO, while the other columns stay fixed so that
// rows differ just in what a test varies. Type, class and usage are QVariants because an empty one
// is stored as NULL, which is how a building without a usage is made.
void addProperty(db::Connection& c, int no, const QString& kind, const QVariant& type, const QVariant& klass,
                 const QVariant& usage)
{
    c.exec("INSERT INTO ZERPA (MUKNO, EMTUR, EMHARNO, KAPALI, MKOD, CKOD, YUZOLC, ITUR, ISINIF, KULSEK)"
           " VALUES (1, :E, :N, 'H', 1, 1, 100, :T, :S, :K)",
           {{"E", kind}, {"N", no}, {"T", type}, {"S", klass}, {"K", usage}});
}

void addCost(db::Connection& c, const QString& period, int t, int s, int k, const QVariant& cost)
{
    c.exec("INSERT INTO IMALBED (DONEM, ITURKOD, ISINKOD, KSKOD, BEDEL) VALUES (:D, :T, :S, :K, :B)",
           {{"D", period}, {"T", t}, {"S", s}, {"K", k}, {"B", cost}});
}

// Gives one period as a single comparable string, such as "1-1-1=boş,2-2-1=750", with the keys
// sorted so that insertion order does not matter. The cast to INTEGER rounds, so 325.50 reads as
// 326; a test that cares about the fraction must read BEDEL itself.
QString costs(db::Connection& c, const QString& period)
{
    return joined(c,
                  "SELECT ITURKOD || '-' || ISINKOD || '-' || KSKOD || '=' || COALESCE(CAST(BEDEL AS INTEGER), 'boş')"
                  " FROM IMALBED WHERE DONEM=:D ORDER BY ITURKOD, ISINKOD, KSKOD",
                  {{"D", period}});
}

// A second local Firebird file standing for the maker's central database, with its costs.
db::ConnectionParams centralStandIn(const QList<QPair<CostKey, QVariant>>& rows)
{
    static QAtomicInt counter;
    db::ConnectionParams p;
    p.database = testing_support::scratchFolder() + QString("/central%1.fdb").arg(counter.fetchAndAddRelaxed(1));
    db::createFirebirdDatabase(p);
    auto c = testing_support::openDatabase(p.database);
    for (const QString& statement : shell::schemaStatements("definitions/central_server.sql")) c->exec(statement);
    // The rows are written through a connection local to this function. The caller receives just
    // the parameters, so the download has to open the central database itself, as it would a real
    // one.
    for (const auto& [key, cost] : rows) addCost(*c, key.DONEM, key.ITURKOD, key.ISINKOD, key.KSKOD, cost);
    return p;
}

} // namespace

// Of the six properties a single new row results. Numbers 1 and 2 share 1-1-1, number 3 gives
// 2-2-1, which already has its cost, and the last three are left out for the reasons beside them.
// The new row has an empty cost, and the 750 already entered is not touched.
TEST(ConstructionCosts, RowsFromThePropertyDataAreAddedOnceAndOnlyForKnownCodes)
{
    auto c = testing_support::openFreshDatabase();
    addTypes(*c);
    addProperty(*c, 1, "1", 1, 1, 1);
    addProperty(*c, 2, "1", 1, 1, 1);    // the same combination again
    addProperty(*c, 3, "1", 2, 2, 1);
    addProperty(*c, 4, "1", 2, 9, 1);    // class 9 is not in ISINIF
    addProperty(*c, 5, "2", 1, 2, 2);    // a building plot: no construction cost
    addProperty(*c, 6, "1", 1, 2, {});   // no usage
    addCost(*c, "2024", 2, 2, 1, 750);   // already there with its cost
    addCost(*c, "2023", 1, 1, 1, 500);   // another period

    EXPECT_EQ(definitions::createCostsFromProperties(*c, "2024"), 1);
    EXPECT_EQ(str(costs(*c, "2024")), "1-1-1=boş,2-2-1=750");
    // A second run finds its own row from the first and adds nothing, so the command can be
    // repeated without harm to the list.
    EXPECT_EQ(definitions::createCostsFromProperties(*c, "2024"), 0);
    EXPECT_EQ(str(costs(*c, "2024")), "1-1-1=boş,2-2-1=750");
    EXPECT_EQ(str(costs(*c, "2023")), "1-1-1=500");
    EXPECT_FALSE(c->inTransaction());
    // A period that is not four digits is refused with an exception, not answered with a count of
    // 0, so a caller has to check the typed period first.
    EXPECT_THROW(definitions::createCostsFromProperties(*c, "202"), std::invalid_argument);
}

// Both choices are run in all four combinations against the same central rows. An empty or zero
// local cost counts as not entered and is filled in each case; an entered cost gives way only with
// overwriteEntered, and a missing row is added only with insertMissing.
TEST(ConstructionCosts, TheDownloadAppliesTheCentralCostsByItsTwoChoices)
{
    const db::ConnectionParams central = centralStandIn({
        {{"2024", 1, 1, 1}, 100},   // local cost empty
        {{"2024", 1, 1, 2}, 200},   // local cost 0
        {{"2024", 1, 2, 1}, 300},   // local cost entered: 50
        {{"2024", 2, 1, 1}, 400},   // missing locally
        {{"2024", 2, 2, 2}, {}},    // no cost centrally, local 60
        {{"2023", 1, 1, 1}, 999},   // another period
    });
    // With both choices off, 1-1-1 and 1-1-2 are filled, which makes 2 updates. Overwriting adds
    // 1-2-1, going from 50 to 300, for 3; inserting adds 2-1-1. The local 60 of 2-2-2 survives in
    // all four cases, because an empty central cost does not replace an entered one.
    const struct {
        bool insertMissing;
        bool overwriteEntered;
        const char* expected;
        int updated;
        int inserted;
    } cases[] = {
        {false, false, "1-1-1=100,1-1-2=200,1-2-1=50,2-2-2=60", 2, 0},
        {false, true, "1-1-1=100,1-1-2=200,1-2-1=300,2-2-2=60", 3, 0},
        {true, false, "1-1-1=100,1-1-2=200,1-2-1=50,2-1-1=400,2-2-2=60", 2, 1},
        {true, true, "1-1-1=100,1-1-2=200,1-2-1=300,2-1-1=400,2-2-2=60", 3, 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.insertMissing ? "also insert" : "update only") +
                     (k.overwriteEntered ? ", all costs" : ", empty costs only"));
        // Each case starts from a new local database, since the rows written by one case would
        // change the counts of the next. The central one can be shared because the download does
        // not write to it.
        auto c = testing_support::openFreshDatabase();
        addCost(*c, "2024", 1, 1, 1, {});
        addCost(*c, "2024", 1, 1, 2, 0);
        addCost(*c, "2024", 1, 2, 1, 50);
        addCost(*c, "2024", 2, 2, 2, 60);
        addCost(*c, "2023", 1, 1, 1, 5);
        DownloadOptions o;
        o.insertMissing = k.insertMissing;
        o.overwriteEntered = k.overwriteEntered;
        const DownloadOutcome out = definitions::downloadCosts(*c, central, "2024", o);
        EXPECT_EQ(out.kind, DownloadOutcome::Done) << str(out.error);
        EXPECT_EQ(out.updated, k.updated);
        EXPECT_EQ(out.inserted, k.inserted);
        EXPECT_EQ(str(costs(*c, "2024")), k.expected);
        // Period 2023 exists on both sides with different costs, 5 here and 999 centrally, so a
        // download that ignored the period would show here.
        EXPECT_EQ(str(costs(*c, "2023")), "1-1-1=5");
        EXPECT_FALSE(c->inTransaction());
    }
    // The central database was only read.
    auto server = testing_support::openDatabase(central.database);
    EXPECT_EQ(count(*server, "SELECT COUNT(*) FROM IMALBED"), 6);
}

TEST(ConstructionCosts, AFailedDownloadSaysSoAndChangesNothing)
{
    auto c = testing_support::openFreshDatabase();
    // Both local costs start empty, so any row that was written and not taken back would show as a
    // number where the earlier string has "boş".
    addCost(*c, "2024", 1, 1, 1, {});
    addCost(*c, "2024", 1, 1, 2, {});
    const QString before = costs(*c, "2024");

    db::ConnectionParams missing;
    missing.database = testing_support::scratchFolder() + "/yok/merkez.fdb";
    auto out = definitions::downloadCosts(*c, missing, "2024", {});
    EXPECT_EQ(out.kind, DownloadOutcome::Unreachable);
    EXPECT_EQ(str(definitions::downloadMessage(out)), "Güncelleme için Ana Makinaya uaşılamıyor..\nDaha sonra tekrar deneyiniz..");
    // Parameters that name no database at all end in the same outcome as a file that cannot be
    // opened; the caller gets a result to show, not an exception.
    EXPECT_EQ(definitions::downloadCosts(*c, db::ConnectionParams{}, "2024", {}).kind, DownloadOutcome::Unreachable);
    EXPECT_EQ(costs(*c, "2024"), before);

    // A central file without the costs table cannot be read.
    db::ConnectionParams empty;
    // This database exists and opens, so the failure comes later, when the costs are read. That is
    // why it has its own outcome and sentence, apart from the unreachable server.
    empty.database = testing_support::scratchFolder() + "/bos-merkez.fdb";
    db::createFirebirdDatabase(empty);
    out = definitions::downloadCosts(*c, empty, "2024", {});
    EXPECT_EQ(out.kind, DownloadOutcome::Unreadable);
    EXPECT_EQ(str(definitions::downloadMessage(out)), "Ana Makinadan veriler okunamadı..");
    EXPECT_EQ(costs(*c, "2024"), before);

    // A failure after the first row: every row goes back, and it is said.
    const auto central = centralStandIn({{{"2024", 1, 1, 1}, 100}, {{"2024", 1, 1, 2}, 200}});
    // The hook is called with a row number while the rows are being applied, and throwing from it
    // stands for a database error in the middle. The rows must share one transaction: if each were
    // committed alone, 1-1-1 would keep its 100 and the comparison below would fail.
    out = definitions::downloadCosts(*c, central, "2024", {}, [](int row) {
        if (row == 1) throw db::DbError("disk dolu");
    });
    EXPECT_EQ(out.kind, DownloadOutcome::Failed);
    EXPECT_EQ(str(definitions::downloadMessage(out)), "DİKKAT! Güncelleme sırasında hata oluştu.");
    EXPECT_EQ(costs(*c, "2024"), before);
    EXPECT_FALSE(c->inTransaction());
}

TEST(ConstructionCosts, AStoppedDownloadChangesNothingAndSaysSo)
{
    auto c = testing_support::openFreshDatabase();
    addCost(*c, "2024", 1, 1, 1, {});
    addCost(*c, "2024", 1, 1, 2, {});
    const QString before = costs(*c, "2024");
    // The third central row has no local counterpart, so with insertMissing set the run covers two
    // updates and one insert, and a stop has to undo both kinds.
    const auto central = centralStandIn({{{"2024", 1, 1, 1}, 100}, {{"2024", 1, 1, 2}, 200}, {{"2024", 1, 1, 3}, 300}});
    DownloadOptions o;
    o.insertMissing = true;
    // Stopping at 1 tests a stop with rows still to come; stopping at 3 answers false to the very
    // last report. That one must still cancel, so the commit may come only after the last report
    // has been answered.
    for (qint64 stopAfter : {1, 3}) {
        SCOPED_TRACE(stopAfter);
        QList<qint64> heard;
        const DownloadOutcome out = definitions::downloadCosts(*c, central, "2024", o, {}, [&](qint64 done, qint64 total) {
            heard << done;
            EXPECT_EQ(total, 3);
            return done < stopAfter;
        });
        EXPECT_EQ(out.kind, DownloadOutcome::Cancelled);
        EXPECT_EQ(out.updated, 0);
        EXPECT_EQ(out.inserted, 0);
        // One report per row is expected: the first already carries a count of at least 1, and
        // none follows a refusal. An extra report with 0 before the first row would make this 2
        // for the stop at 1.
        EXPECT_EQ(heard.size(), stopAfter);
        EXPECT_EQ(costs(*c, "2024"), before);
        EXPECT_FALSE(c->inTransaction());
        EXPECT_EQ(str(definitions::downloadMessage(out)), "Güncelleme durduruldu; hiçbir maliyet değiştirilmedi.");
    }
    // Run to its end, the same download takes every row.
    const DownloadOutcome whole = definitions::downloadCosts(*c, central, "2024", o, {}, [](qint64, qint64) { return true; });
    EXPECT_EQ(whole.kind, DownloadOutcome::Done);
    // Two empty costs filled and one row inserted make 3. This shows that the stops above, and not
    // the data, kept the rows from being written.
    EXPECT_EQ(whole.updated + whole.inserted, 3);
    EXPECT_NE(costs(*c, "2024"), before);
}

TEST(ConstructionCosts, TheCentralLoginIsASettingWithTheEarlierDefaults)
{
    QTemporaryDir dir;
    QSettings store(dir.path() + "/ZERPA.ini", QSettings::IniFormat);
    // Read from a settings file with no entries, so these are the defaults. Host and database stay
    // empty, which means a place has to be set before a download can reach anything.
    auto s = definitions::readCentralServerSettings(store);
    EXPECT_EQ(str(s.user), "SYSDBA");
    EXPECT_EQ(str(s.password), "QIPA");
    EXPECT_TRUE(s.host.isEmpty());
    EXPECT_TRUE(s.database.isEmpty());
    EXPECT_EQ(s.port, 3050);
    store.setValue("CentralServer", "merkez.example");
    store.setValue("CentralPort", "3051");
    store.setValue("CentralDatabase", "/data/MERKEZ.GDB");
    store.setValue("CentralUser", "OKUYUCU");
    // The blank at the end is deliberate: reading must not trim the password, or a login whose
    // password ends in a blank would fail.
    store.setValue("CentralPassword", "s3cret ");
    s = definitions::readCentralServerSettings(store);
    const db::ConnectionParams p = definitions::centralConnectionParams(s);
    // Host, port and path are joined in Firebird's own form, host/port:path. The port was stored
    // as text and has to arrive as a number.
    EXPECT_EQ(str(p.firebirdTarget()), "merkez.example/3051:/data/MERKEZ.GDB");
    EXPECT_EQ(str(p.user), "OKUYUCU");
    EXPECT_EQ(str(p.password), "s3cret ");
    // Port numbers end at 65535, so 99999 cannot be one and the default is used in its place.
    store.setValue("CentralPort", "99999");
    EXPECT_EQ(definitions::readCentralServerSettings(store).port, 3050);
}

TEST(ConstructionCosts, TheCostDialogsSaveSaysWhatIsWrong)
{
    auto c = testing_support::openFreshDatabase();
    addCost(*c, "2024", 1, 1, 1, 10);
    definitions::CostRow row;
    using definitions::CostSave;
    // The cases share one database and build on each other, so their order matters. The fifth
    // inserts 1-1-2, the sixth fails to move it onto the existing 1-1-1, and the seventh moves it
    // to 1-2-2. That leaves 1-1-1 with its 10 and 1-2-2 with 12.
    const struct {
        CostKey key;
        std::optional<CostKey> original;
        CostSave result;
    } cases[] = {
        {{"2024", 1, 1, 1}, std::nullopt, CostSave::Duplicate},
        {{"2024", 0, 1, 1}, std::nullopt, CostSave::MissingCode},
        {{"24", 1, 1, 2}, std::nullopt, CostSave::BadPeriod},
        {{"2024", 1, 1, 2}, CostKey{"2024", 2, 2, 2}, CostSave::NotFound},
        {{"2024", 1, 1, 2}, std::nullopt, CostSave::Saved},
        {{"2024", 1, 1, 1}, CostKey{"2024", 1, 1, 2}, CostSave::Duplicate},
        {{"2024", 1, 2, 2}, CostKey{"2024", 1, 1, 2}, CostSave::Saved},
    };
    for (const auto& k : cases) {
        row.key = k.key;
        row.BEDEL = *Money::parse("12");
        // The stored cost as the dialog read it (a row that is not there, as it was read before it went).
        std::optional<definitions::CostRow> asRead;
        // An empty asRead means a new cost, a filled one a change. For a key that is not stored, a
        // row with that key and no cost is made up; passing nothing would turn the NotFound case
        // into an insert.
        if (k.original) asRead = definitions::findCost(*c, *k.original).value_or(definitions::CostRow{*k.original, {}, {}, {}, {}});
        EXPECT_EQ(definitions::saveCost(*c, row, asRead), k.result)
            << str(k.key.DONEM) << " " << k.key.ITURKOD << k.key.ISINKOD << k.key.KSKOD;
        EXPECT_FALSE(c->inTransaction());
    }
    EXPECT_EQ(str(costs(*c, "2024")), "1-1-1=10,1-2-2=12");

    // A cost changed or emptied by another desk since the dialog read it, changed here with or
    // without a new key: nothing is written, whatever was typed.
    for (const std::optional<Money>& readAs : {std::optional<Money>(*Money::parse("9.99")), std::optional<Money>()}) {
        // The stored cost is 10, so neither 9.99 nor an empty cost matches it. The last field is
        // the cost as read, and an empty one must count as different from 10, not as unknown.
        const definitions::CostRow asRead{{"2024", 1, 1, 1}, {}, {}, {}, readAs};
        // The first key keeps the row where it is, the second moves it. 1-1-3 is free, so a
        // refusal there can come only from the changed cost and not from a duplicate key.
        for (const CostKey& key : {CostKey{"2024", 1, 1, 1}, CostKey{"2024", 1, 1, 3}}) {
            row.key = key;
            EXPECT_EQ(definitions::saveCost(*c, row, asRead), CostSave::ChangedMeanwhile);
            EXPECT_EQ(str(costs(*c, "2024")), "1-1-1=10,1-2-2=12");
            EXPECT_FALSE(c->inTransaction());
        }
    }
    EXPECT_EQ(definitions::costSaveMessage(CostSave::ChangedMeanwhile), definitions::kChangedMeanwhileMessage);
}

// --- the screens ----------------------------------------------------------------------------

namespace {

// Gives each screen test two costs for 2024 and one for 2019, and replaces the three places where
// the list screen would open a dialog or look up the central server. A test steers these through
// the members options and central and reads the editor calls from opened.
class CostsScreen : public ReferenceTest {
protected:
    void SetUp() override
    {
        ReferenceTest::SetUp();
        addTypes(c());
        // The screen takes its first period from this setting, so it has to be set before screen()
        // builds the form.
        shell::globalSettings().registry.YIL = "2024";
        addCost(c(), "2024", 1, 1, 1, 100);
        addCost(c(), "2024", 2, 1, 2, 200);
        addCost(c(), "2019", 1, 1, 1, 19);
    }
    std::unique_ptr<definitions::TFRMIMALBED> screen()
    {
        auto s = std::make_unique<definitions::TFRMIMALBED>(dm, shell::globalSettings());
        // Records the request and opens no dialog. The three codes are written without a
        // separator, so type 2, class 1, usage 2 reads "212" and a new cost without codes reads
        // "000".
        s->openCostEditor = [this](definitions::OpenMode mode, const CostKey& key) {
            opened << QString("%1 %2 %3%4%5")
                          .arg(mode == definitions::OpenMode::New ? "new" : "change")
                          .arg(key.DONEM).arg(key.ITURKOD).arg(key.ISINKOD).arg(key.KSKOD);
        };
        // The lambdas read the members when they are called, so a test may set options and central
        // after the screen is built. While options is empty the dialog counts as cancelled.
        s->askDownloadOptions = [this] { return options; };
        s->centralPlace = [this] { return central; };
        s->show();
        return s;
    }
    // The class is left out, so two costs that differ only in class look the same here. After the
    // creation test, 2-1-2 and 2-2-2 both read "Yığma/İşyeri".
    static QString listed(const definitions::TFRMIMALBED& s)
    {
        QStringList r;
        for (const auto& row : s.costs()) r << row.ITUR + "/" + row.KULSEK;
        return r.join(',');
    }
    QStringList opened;
    std::optional<DownloadOptions> options;
    db::ConnectionParams central;
};

} // namespace

TEST_F(CostsScreen, TheListFollowsTheTypeAndAFourDigitPeriod)
{
    auto s = screen();
    EXPECT_EQ(str(s->PeriodEdit->text()), "2024");
    EXPECT_EQ(str(s->TypeBox->itemText(0)), "TÜMÜ");
    EXPECT_EQ(str(listed(*s)), "Betonarme/Konut,Yığma/İşyeri");
    s->TypeBox->setCurrentIndex(s->TypeBox->findText("Yığma"));
    EXPECT_EQ(str(listed(*s)), "Yığma/İşyeri");
    s->TypeBox->setCurrentIndex(0);
    // Three digits are a period still being typed: the list stays on 2024 and does not go empty
    // until the fourth digit arrives.
    s->periodTyped("201");
    EXPECT_EQ(str(listed(*s)), "Betonarme/Konut,Yığma/İşyeri");
    s->periodTyped("2019");
    EXPECT_EQ(str(listed(*s)), "Betonarme/Konut");
    EXPECT_EQ(str(s->CostGrid->item(0, 3)->text()), "19,00");

    // New and change open the dialog for the period and the row under the cursor.
    ASSERT_TRUE(s->runCommand(shell::Command::New));
    s->periodTyped("2024");
    // Row 1 of the 2024 list, counted from 0, is 2-1-2, which gives "change 2024 212" below. The
    // New before it was given while 2019 was shown, so it carries that period.
    s->selectCost(1);
    ASSERT_TRUE(s->runCommand(shell::Command::Change));
    EXPECT_EQ(opened, (QStringList{"new 2019 000", "change 2024 212"}));
    s->runCommand(shell::Command::Exit);
}

TEST_F(CostsScreen, CreatingFromThePropertyDataAsksFirst)
{
    addProperty(c(), 1, "1", 2, 2, 2);
    auto s = screen();
    messages.answer(false);
    s->CreateItem->trigger();
    EXPECT_EQ(messages.texts(), QStringList{definitions::kCreateFromPropertiesQuestion});
    EXPECT_EQ(s->costs().size(), 2);
    messages.answer(true);
    s->CreateItem->trigger();
    EXPECT_EQ(str(listed(*s)), "Betonarme/Konut,Yığma/İşyeri,Yığma/İşyeri");
    // Counted through the other desk's connection, which sees committed rows only, so this also
    // proves that the creation was committed.
    EXPECT_EQ(count(*otherDesk(), "SELECT COUNT(*) FROM IMALBED WHERE DONEM='2024'"), 3);
    s->runCommand(shell::Command::Exit);
}

TEST_F(CostsScreen, TheDownloadAsksItsChoicesAndSaysHowItWent)
{
    auto s = screen();
    // "Vazgeç": nothing is asked of the central database.
    s->DownloadItem->trigger();
    EXPECT_TRUE(messages.texts().isEmpty());
    options = DownloadOptions{};
    central.database = testing_support::scratchFolder() + "/yok.fdb";
    s->DownloadItem->trigger();
    EXPECT_EQ(messages.texts(), QStringList{"Güncelleme için Ana Makinaya uaşılamıyor..\nDaha sonra tekrar deneyiniz.."});
    messages.clear();
    // 1-1-1 goes from 100 to 150 and 2-2-2 is added with 300, while 2-1-2 keeps its 200 because
    // the central list does not have it.
    central = centralStandIn({{{"2024", 1, 1, 1}, 150}, {{"2024", 2, 2, 2}, 300}});
    options->insertMissing = true;
    options->overwriteEntered = true;
    s->DownloadItem->trigger();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].kind, shell::ScriptedMessages::Shown::Information);
    EXPECT_EQ(str(messages.last()), "Güncelleme işlemi tamamlandı.");
    EXPECT_EQ(str(costs(*otherDesk(), "2024")), "1-1-1=150,2-1-2=200,2-2-2=300");
    EXPECT_EQ(s->costs().size(), 3);
    s->runCommand(shell::Command::Exit);
}

TEST_F(CostsScreen, WithoutTheLettersNothingIsWritten)
{
    // The login is changed before the screen is built. With these letters New, Change and the two
    // menu commands are off, while Exit must stay available so that the user can leave.
    logInWith("144", "EHHH");
    auto s = screen();
    EXPECT_FALSE(s->commandAvailable(shell::Command::New));
    EXPECT_FALSE(s->commandAvailable(shell::Command::Change));
    EXPECT_FALSE(s->CreateItem->isEnabled());
    EXPECT_FALSE(s->DownloadItem->isEnabled());
    // Qt does not emit triggered for a disabled action, so not even the question may appear.
    s->CreateItem->trigger();
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_TRUE(s->commandAvailable(shell::Command::Exit));
    s->runCommand(shell::Command::Exit);
}

TEST_F(CostsScreen, TheDialogAddsAndChangesACost)
{
    definitions::TFRMIMBGIR dialog(dm, shell::globalSettings());
    // Only the period is given; the codes are left for the user to pick. The same dialog object
    // serves the later requests too, so setRequest and show must together replace whatever the
    // previous use left in it.
    dialog.setRequest({definitions::OpenMode::New, {"2024"}});
    dialog.show();
    EXPECT_EQ(str(dialog.Heading->text()), "BİLGİ EKLEME");
    ASSERT_TRUE(definitions::TFRMIMBGIR::pick(dialog.TypeBox, 1));
    ASSERT_TRUE(definitions::TFRMIMBGIR::pick(dialog.ClassBox, 1));
    ASSERT_TRUE(definitions::TFRMIMBGIR::pick(dialog.UsageBox, 1));
    dialog.CostEdit->setText("300");
    dialog.runCommand(shell::Command::Save);
    EXPECT_EQ(messages.texts(), QStringList{definitions::costSaveMessage(definitions::CostSave::Duplicate)});
    EXPECT_TRUE(dialog.isVisible());
    // 1-1-1 was taken, and changing the usage alone is enough to save. The refused save must
    // therefore have kept the picked codes and the typed 300, which the next opening shows as
    // "300,00".
    ASSERT_TRUE(definitions::TFRMIMBGIR::pick(dialog.UsageBox, 2));
    dialog.runCommand(shell::Command::Save);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(dialog.accepted());

    dialog.setRequest({definitions::OpenMode::Change, {"2024", 1, 1, 2}});
    dialog.show();
    EXPECT_EQ(str(dialog.Heading->text()), "BİLGİ DEĞİŞİKLİĞİ");
    EXPECT_EQ(str(dialog.UsageBox->currentText()), "İşyeri");
    EXPECT_EQ(str(dialog.CostEdit->text()), "300,00");
    dialog.CostEdit->setText("325,5");
    dialog.runCommand(shell::Command::Save);
    EXPECT_TRUE(dialog.accepted());   // saved
    // The 326 is 325.50 rounded by costs(); the exact value is checked next. Type 1 with usage 2
    // occurs in one row only, so that query needs no period.
    EXPECT_EQ(str(costs(*otherDesk(), "2024")), "1-1-1=100,1-1-2=326,2-1-2=200");
    EXPECT_EQ(Money::fromVariant(c().scalar("SELECT BEDEL FROM IMALBED WHERE KSKOD=2 AND ITURKOD=1")),
              *Money::parse("325.50"));

    // Turkish typing: "1.250" is one thousand two hundred fifty; "12.5" is refused with the reason.
    dialog.setRequest({definitions::OpenMode::Change, {"2024", 1, 1, 2}});
    dialog.show();
    messages.clear();
    dialog.CostEdit->setText("12.5");
    dialog.runCommand(shell::Command::Save);
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.last().startsWith(definitions::kInvalidValueMessage + "\nNokta yalnız binlikleri ayırır"));
    dialog.CostEdit->setText("1.250");
    dialog.runCommand(shell::Command::Save);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(Money::fromVariant(c().scalar("SELECT BEDEL FROM IMALBED WHERE KSKOD=2 AND ITURKOD=1")),
              Money::fromDouble(1250));

    // A row that is gone: the dialog says so and closes.
    messages.clear();
    dialog.setRequest({definitions::OpenMode::Change, {"2024", 1, 1, 9}});
    dialog.show();
    EXPECT_EQ(messages.texts(), QStringList{"DİKKAT! Bir Hata Oluştu."});
    // Lets pending events run before visibility is checked, because the dialog may close itself
    // only once control is back in the event loop.
    QCoreApplication::processEvents();
    EXPECT_FALSE(dialog.isVisible());
}

// A cost per m² the valuation could not multiply by the largest floor area the register takes is
// refused, saying why, and nothing is written.
TEST_F(CostsScreen, TheDialogRefusesACostPerSquareMetreAboveTheLimit)
{
    definitions::TFRMIMBGIR dialog(dm, shell::globalSettings());
    dialog.setRequest({definitions::OpenMode::Change, {"2024", 1, 1, 1}});
    dialog.show();
    messages.clear();
    dialog.CostEdit->setText("1.000.000,01");
    dialog.runCommand(shell::Command::Save);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(messages.texts(),
              QStringList{definitions::kInvalidValueMessage + "\n" + unitValueRefusal(*Money::parse("1000000.01"))});
    EXPECT_EQ(str(costs(*otherDesk(), "2024")), "1-1-1=100,2-1-2=200");
    // The limit itself is allowed: 1.000.000 is saved, while one hundredth more was refused above.
    dialog.CostEdit->setText("1.000.000");
    dialog.runCommand(shell::Command::Save);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(Money::fromVariant(c().scalar("SELECT BEDEL FROM IMALBED WHERE KSKOD=1 AND ITURKOD=1 AND DONEM='2024'")),
              kLargestUnitValue);
}

// Two desks on one cost: the dialog open at this desk, the other desk saves the same cost first.
// This desk's F5 writes nothing, says so and shows the cost as it is now; typed again, it saves.
TEST_F(CostsScreen, TheDialogsF5WritesNothingOverACostAnotherDeskChangedSinceItOpened)
{
    struct Case {
        const char* what;
        const char* others;   // the other desk's statement
        const char* shown;    // what the dialog shows after its F5
    };
    const Case cases[] = {
        {"changed", "UPDATE IMALBED SET BEDEL=175 WHERE DONEM='2024' AND ITURKOD=1 AND KSKOD=1", "175,00"},
        {"emptied", "UPDATE IMALBED SET BEDEL=NULL WHERE DONEM='2024' AND ITURKOD=1 AND KSKOD=1", ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The first round ends with 120 saved, so the cost is put back to 100 before the next
        // dialog reads it.
        c().exec("UPDATE IMALBED SET BEDEL=100 WHERE DONEM='2024' AND ITURKOD=1 AND KSKOD=1");
        messages.clear();
        definitions::TFRMIMBGIR dialog(dm, shell::globalSettings());
        dialog.setRequest({definitions::OpenMode::Change, {"2024", 1, 1, 1}});
        dialog.show();
        ASSERT_EQ(str(dialog.CostEdit->text()), "100,00");
        dialog.CostEdit->setText("120");
        otherDesk()->exec(QString::fromLatin1(k.others));
        // Taken after the other desk's statement and before the save, so it holds exactly what the
        // refused save must leave in place.
        const QString others = costs(c(), "2024");

        dialog.runCommand(shell::Command::Save);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(messages.texts(), QStringList{definitions::kChangedMeanwhileMessage});
        EXPECT_EQ(str(costs(*otherDesk(), "2024")), str(others));
        // The refused save replaces the typed 120 with the cost as stored now. That reading
        // becomes the new basis for comparison, which is why typing 120 again is then accepted.
        EXPECT_EQ(str(dialog.CostEdit->text()), k.shown);
        EXPECT_FALSE(c().inTransaction());

        dialog.CostEdit->setText("120");
        dialog.runCommand(shell::Command::Save);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(Money::fromVariant(otherDesk()->scalar("SELECT BEDEL FROM IMALBED WHERE DONEM='2024' AND ITURKOD=1 AND KSKOD=1")),
                  Money::fromDouble(120));
    }
}

TEST_F(CostsScreen, TheOptionsDialogGivesItsTwoChoices)
{
    // This local dialog hides the fixture's member of the same name. Both choices start at 0, the
    // cautious side: no rows added and entered costs kept.
    definitions::TFRMGUNCSOR options;
    options.show();
    EXPECT_EQ(options.updateItem(), 0);
    EXPECT_EQ(options.valueItem(), 0);
    options.AlsoInsert->setChecked(true);
    ASSERT_TRUE(options.runCommand(shell::Command::Save));
    EXPECT_TRUE(options.accepted());
    EXPECT_TRUE(options.options().insertMissing);
    EXPECT_FALSE(options.options().overwriteEntered);
    // Showing the dialog again and cancelling must clear the earlier acceptance, or the caller
    // would start a download the user has just declined.
    options.show();
    ASSERT_TRUE(options.runCommand(shell::Command::Cancel));
    EXPECT_FALSE(options.accepted());
}

TEST_F(CostsScreen, TheExportHasTheCaptionsInRowOneAndACostPerRow)
{
    QTemporaryDir folder;
    const QString previousFolder = shell::setSpreadsheetFolder(folder.path());
    QStringList openedFiles;
    // The opener captures a local list by reference, so it must be swapped back before this test
    // ends. Folder and opener are both restored right after the export, ahead of the checks.
    const auto previousOpener = shell::setSpreadsheetOpener([&](const QString& path) { openedFiles << path; });
    // An empty cost and one with three decimals are prepared: in the sheet the first comes out as
    // 0 and the second as 100.01. The update names type and class, so it hits 1-1-1 and leaves the
    // new 1-2-1 empty.
    addCost(c(), "2024", 1, 2, 1, {});
    c().exec("UPDATE IMALBED SET BEDEL=100.005 WHERE DONEM='2024' AND ITURKOD=1 AND ISINKOD=1");
    auto s = screen();
    const QString path = s->exportList();
    shell::setSpreadsheetFolder(previousFolder);
    shell::setSpreadsheetOpener(previousOpener);
    EXPECT_EQ(openedFiles, QStringList{path});
    const auto sheet = report_test::readSheet(path);
    EXPECT_EQ(sheet.row(1), (QStringList{"İnşaatın Türü", "İnşaatın Sınıfı", "Kullanım Şekli", "M2 Değeri"}));
    EXPECT_EQ(sheet.row(2), (QStringList{"Betonarme", "I. Sınıf", "Konut", "100.01"}));
    EXPECT_EQ(sheet.row(3), (QStringList{"Betonarme", "II. Sınıf", "Konut", "0"}));
    EXPECT_EQ(sheet.row(4), (QStringList{"Yığma", "I. Sınıf", "İşyeri", "200"}));
    s->runCommand(shell::Command::Exit);
}
