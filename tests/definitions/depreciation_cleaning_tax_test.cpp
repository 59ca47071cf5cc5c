// Depreciation rates (the valuation's lookup and the screen by construction type) and the
// cleaning-tax amounts (the screen by year, its delete, its right).

#include "definitions/cleaning_tax.h"
#include "definitions/depreciation.h"
#include "definitions/tfrmaspay.h"
#include "definitions/tfrmvertan.h"
#include "reference_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

using namespace definitions_test;

namespace {

// Writes directly to ASPAYI, past the checks that TFRMASPAY makes when a row is posted, so a test
// decides exactly which rates exist before the lookup or the screen reads them.
void addRate(db::Connection& c, int type, int age, double rate)
{
    c.exec("INSERT INTO ASPAYI (ITURKOD, AYASI, AORAN) VALUES (:T, :A, :R)", {{"T", type}, {"A", age}, {"R", rate}});
}

// D2 is 7.25 on each row added here. That known second amount lets a later test prove that saving
// one group left the amounts of its neighbours alone.
void addAmounts(db::Connection& c, const QString& year, int group, double d1)
{
    c.exec("INSERT INTO CTVVERGI (DONEM, GRP, D1, D2) VALUES (:Y, :G, :D1, 7.25)", {{"Y", year}, {"G", group}, {"D1", d1}});
}

} // namespace

TEST(Depreciation, ARateHoldsFromItsAgeToTheNextAgeOfTheSameType)
{
    auto c = testing_support::openFreshDatabase();
    addRate(*c, 1, 1, 2.5);
    addRate(*c, 1, 10, 12);
    addRate(*c, 1, 20, 30);
    addRate(*c, 2, 5, 50);   // another type's rates play no part
    // For type 1 at age 15 the rows of ages 1 and 10 qualify and the higher age wins, giving 12.
    // At age 0 no row qualifies, so the answer is an empty optional and not a rate of 0. The last
    // rate has no upper end: type 2 still gives 50 at age 80.
    const struct {
        int type;
        int age;
        std::optional<double> rate;
    } cases[] = {
        {1, 0, std::nullopt}, {1, 1, 2.5}, {1, 9, 2.5}, {1, 10, 12}, {1, 15, 12},
        {1, 20, 30},          {1, 25, 30}, {2, 4, std::nullopt}, {2, 80, 50}, {3, 15, std::nullopt},
    };
    for (const auto& k : cases)
        EXPECT_EQ(definitions::depreciationRate(*c, k.type, k.age), k.rate) << "type " << k.type << " age " << k.age;
    // The descending order is part of the rule, because the wanted rate is in the first row. For
    // type 1 at age 15 the rows come as 12, then 2.5; in ascending order the first would be 2.5.
    EXPECT_EQ(str(definitions::depreciationRateQuery()),
              "SELECT AORAN FROM ASPAYI WHERE ITURKOD=:IK AND AYASI<=:AK ORDER BY AYASI DESC");
}

namespace {

class DepreciationScreen : public ReferenceTest {
protected:
    void SetUp() override
    {
        ReferenceTest::SetUp();
        c().exec("INSERT INTO ITUR (ITURKOD, ITUR) VALUES (4, 'Betonarme')");
        // Type 9 has no rates, so choosing it must empty the grid, and a row appended there can be
        // told from those of type 4.
        c().exec("INSERT INTO ITUR (ITURKOD, ITUR) VALUES (9, 'Yığma')");
        addRate(c(), 4, 1, 3);
        addRate(c(), 4, 10, 15);
    }
    std::unique_ptr<definitions::TFRMASPAY> screen()
    {
        auto s = std::make_unique<definitions::TFRMASPAY>(dm, shell::globalSettings());
        s->show();
        return s;
    }
    // Reads the rows as the grid holds them, which may differ from the table while changes wait to
    // be saved. An empty grid gives an empty string.
    static QString ages(definitions::TFRMASPAY& s)
    {
        QStringList a;
        for (int r = 0; r < s.RateGrid->rows().size(); ++r) a << s.RateGrid->rows().value(r, "AYASI").toString();
        return a.join(',');
    }
};

} // namespace

TEST_F(DepreciationScreen, ANewRateBelongsToTheTypeChosenAndOthersStayAsTheyWere)
{
    auto s = screen();
    ASSERT_EQ(s->TypeBox->count(), 2);
    EXPECT_EQ(str(s->TypeBox->currentText()), "Betonarme");   // the first by name
    EXPECT_EQ(str(ages(*s)), "1,10");

    // The argument is a position in the list, not an ITURKOD: with the list sorted by name, 1
    // stands for "Yığma", whose code is 9.
    ASSERT_TRUE(s->chooseType(1));
    EXPECT_EQ(str(ages(*s)), "");
    ASSERT_TRUE(s->RateGrid->appendRow());
    ASSERT_TRUE(s->RateGrid->typeText("AYASI", "5"));
    ASSERT_TRUE(s->RateGrid->typeText("AORAN", "7,5"));
    // Choosing the first type posts the new rate under the second one.
    ASSERT_TRUE(s->chooseType(0));
    EXPECT_EQ(str(ages(*s)), "1,10");
    // By now the grid shows type 4 again, so the save has to write a row that is posted but no
    // longer on view.
    ASSERT_TRUE(s->runCommand(shell::Command::Save));

    auto other = otherDesk();
    EXPECT_EQ(str(joined(*other, "SELECT ITURKOD || ':' || AYASI FROM ASPAYI ORDER BY ITURKOD, AYASI")), "4:1,4:10,9:5");
    // Ties the screen to the lookup: the typed "7,5" must come back as 7.5 for age 6, because the
    // rate of age 5 is the nearest one below it.
    EXPECT_EQ(definitions::depreciationRate(*other, 9, 6), 7.5);
}

TEST_F(DepreciationScreen, ZeroAgeOrRateIsRefusedSilentlyAndAnAgeTwiceWithItsMessage)
{
    auto s = screen();
    // Age 10 is already stored for the chosen type, so the last case is the duplicate one. An
    // empty string means that the column is not typed at all, which must be refused just like a
    // typed 0.
    const struct {
        const char* age;
        const char* rate;
        bool warned;
    } cases[] = {{"0", "5", false}, {"3", "0", false}, {"", "5", false}, {"3", "", false}, {"10", "4", true}};
    for (const auto& k : cases) {
        messages.clear();
        ASSERT_TRUE(s->RateGrid->appendRow());
        if (*k.age) {
            ASSERT_TRUE(s->RateGrid->typeText("AYASI", k.age));
        }
        if (*k.rate) {
            ASSERT_TRUE(s->RateGrid->typeText("AORAN", k.rate));
        }
        EXPECT_FALSE(s->RateGrid->postPending()) << k.age << "/" << k.rate;
        EXPECT_EQ(messages.texts(), k.warned ? QStringList{definitions::kDuplicateAgeMessage} : QStringList())
            << k.age << "/" << k.rate;
        // A refused rate keeps the type where it is.
        EXPECT_FALSE(s->chooseType(1));
        EXPECT_EQ(s->TypeBox->currentIndex(), 0);
        // Drops the refused row, which would otherwise still be pending when the next case appends
        // its own.
        s->RateGrid->cancelPending();
    }
    // Changing an existing rate to 0 is refused the same way.
    ASSERT_TRUE(s->RateGrid->selectRow(1));
    ASSERT_TRUE(s->RateGrid->typeText("AORAN", "0"));
    EXPECT_FALSE(s->RateGrid->postPending());
    ASSERT_TRUE(s->runCommand(shell::Command::Cancel));
    EXPECT_EQ(str(joined(c(), "SELECT AYASI || ':' || CAST(AORAN AS INTEGER) FROM ASPAYI ORDER BY AYASI")), "1:3,10:15");
}

TEST_F(DepreciationScreen, DeletingByKeyAsksAndCancelBringsTheRateBack)
{
    auto s = screen();
    ASSERT_TRUE(s->RateGrid->selectRow(0));
    // The answer has to be prepared before the key is sent, because sendEvent returns only after
    // the grid has handled the key and put its question.
    messages.answer(true);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Delete, Qt::ControlModifier);
    QCoreApplication::sendEvent(s->RateGrid, &key);
    EXPECT_EQ(messages.texts(), QStringList{definitions::kDeleteQuestion});
    EXPECT_EQ(str(ages(*s)), "10");
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ASPAYI"), 2);   // held until F5
    ASSERT_TRUE(s->runCommand(shell::Command::Cancel));
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ASPAYI"), 2);
}

// --- cleaning tax ---------------------------------------------------------------------------

namespace {

class CleaningTaxScreen : public ReferenceTest {
protected:
    void SetUp() override
    {
        ReferenceTest::SetUp();
        // Set before a screen is built, since the screen opens on this year. 2018 has one group
        // and 2019 has two, so the groups in the grid tell which year is shown.
        shell::globalSettings().registry.YIL = "2018";
        addAmounts(c(), "2018", 1, 10);
        addAmounts(c(), "2019", 1, 20);
        addAmounts(c(), "2019", 2, 25);
    }
    std::unique_ptr<definitions::TFRMVERTAN> screen()
    {
        auto s = std::make_unique<definitions::TFRMVERTAN>(dm, shell::globalSettings());
        s->show();
        return s;
    }
    static QString groups(definitions::TFRMVERTAN& s)
    {
        QStringList g;
        for (int r = 0; r < s.TaxGrid->rows().size(); ++r) g << s.TaxGrid->rows().value(r, "GRP").toString();
        return g.join(',');
    }
};

} // namespace

TEST_F(CleaningTaxScreen, TheGridFollowsAFourCharacterYearAndANewRowTakesIt)
{
    auto s = screen();
    EXPECT_EQ(str(s->YearEdit->text()), "2018");
    EXPECT_EQ(str(groups(*s)), "1");
    // Three characters are not yet a year, so the grid is not read again and shownYear() still
    // answers 2018, the year whose rows are on view.
    s->yearTyped("201");
    EXPECT_EQ(str(groups(*s)), "1");
    EXPECT_EQ(str(s->shownYear()), "2018");
    s->yearTyped("2019");
    EXPECT_EQ(str(groups(*s)), "1,2");
    // DONEM is not typed here. The new row takes it from the year shown, which is why it is stored
    // as 2019:3.
    ASSERT_TRUE(s->TaxGrid->appendRow());
    ASSERT_TRUE(s->TaxGrid->typeText("GRP", "3"));
    ASSERT_TRUE(s->TaxGrid->typeText("D1", "1.250,75"));
    ASSERT_TRUE(s->TaxGrid->typeText("D7", "4"));
    ASSERT_TRUE(s->runCommand(shell::Command::Save));
    auto other = otherDesk();
    EXPECT_EQ(str(joined(*other, "SELECT DONEM || ':' || GRP FROM CTVVERGI ORDER BY DONEM, GRP")), "2018:1,2019:1,2019:2,2019:3");
    const auto amounts = definitions::cleaningTaxAmounts(*other, "2019", 3);
    ASSERT_TRUE(amounts.has_value());
    // The index is the column number less one: D1 is at 0 and D7 at 6. D2 was not typed and counts
    // as zero money, while a year without a row gives no amounts at all.
    EXPECT_EQ((*amounts)[0], *Money::parse("1250.75"));
    EXPECT_EQ((*amounts)[1], Money());
    EXPECT_EQ((*amounts)[6], *Money::parse("4"));
    // The rows of the other groups of the year kept their amounts.
    EXPECT_EQ((*definitions::cleaningTaxAmounts(*other, "2019", 2))[1], *Money::parse("7.25"));
    EXPECT_FALSE(definitions::cleaningTaxAmounts(*other, "2020", 1).has_value());
}

TEST_F(CleaningTaxScreen, KayitSilAsksAndCancelBringsTheRowBackWhileTheDeleteKeyDoesNothing)
{
    auto s = screen();
    s->yearTyped("2019");
    ASSERT_TRUE(s->TaxGrid->selectRow(0));
    // The same key combination deletes a row in the depreciation grid; here it must neither ask
    // nor remove anything.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Delete, Qt::ControlModifier);
    QCoreApplication::sendEvent(s->TaxGrid, &key);
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(str(groups(*s)), "1,2");

    messages.answer(false);
    s->KayitSil->trigger();
    EXPECT_EQ(str(groups(*s)), "1,2");
    messages.answer(true);
    s->KayitSil->trigger();
    EXPECT_EQ(messages.texts(), (QStringList{definitions::kDeleteQuestion, definitions::kDeleteQuestion}));
    EXPECT_EQ(str(groups(*s)), "2");
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM CTVVERGI WHERE DONEM='2019'"), 2);   // held until F5
    ASSERT_TRUE(s->runCommand(shell::Command::Cancel));
    EXPECT_EQ(str(joined(c(), "SELECT GRP FROM CTVVERGI WHERE DONEM='2019' ORDER BY GRP")), "1,2");
}

TEST_F(CleaningTaxScreen, AGroupOfZeroIsRefusedSilentlyAndAGroupTwiceWithItsMessage)
{
    auto s = screen();
    ASSERT_TRUE(s->TaxGrid->appendRow());
    ASSERT_TRUE(s->TaxGrid->typeText("GRP", "0"));
    ASSERT_TRUE(s->TaxGrid->typeText("D1", "5"));
    EXPECT_FALSE(s->TaxGrid->postPending());
    EXPECT_TRUE(messages.texts().isEmpty());
    // The refused row is still pending, so this corrects its group instead of adding a row. Group
    // 1 already exists in 2018, which turns the silent refusal into one with a message.
    ASSERT_TRUE(s->TaxGrid->typeText("GRP", "1"));
    EXPECT_FALSE(s->TaxGrid->postPending());
    EXPECT_EQ(messages.texts(), QStringList{definitions::kDuplicateGroupMessage});
    // The typed year stays put while the row is refused.
    s->yearTyped("2019");
    EXPECT_EQ(str(s->shownYear()), "2018");
    s->runCommand(shell::Command::Cancel);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM CTVVERGI"), 3);
}

TEST_F(CleaningTaxScreen, TheAmountsAreBehindTheGeneralSettingsRight)
{
    logInWith("141", "EHHH");   // may look, may not change or delete
    auto s = screen();
    ASSERT_TRUE(s->isVisible());
    EXPECT_FALSE(s->BtnKayit->isEnabled());
    EXPECT_FALSE(s->KayitSil->isEnabled());
    EXPECT_FALSE(s->TaxGrid->appendRow());
    s->runCommand(shell::Command::Cancel);

    // Without a row of 141 the screen does not open.
    c().exec("DELETE FROM RIGHTS WHERE HNO=7");
    shell::globalSettings().completeLogin(c(), 7, "kisi");
    definitions::TFRMVERTAN refused(dm, shell::globalSettings());
    EXPECT_FALSE(refused.mayOpen());
    refused.show();
    EXPECT_FALSE(refused.isVisible());
    // A refused screen has no visible button that could end a transaction, so it must not leave
    // one open on the connection.
    EXPECT_FALSE(c().inTransaction());
}
