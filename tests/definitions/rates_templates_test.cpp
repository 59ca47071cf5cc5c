// Late-payment interest rates (F5 and F6 over the screen's unit, the program's charge following
// what was saved) and the accrual templates with their lines.

#include "definitions/accrual_templates.h"
#include "definitions/interest_rates.h"
#include "definitions/revenue_accounts.h"
#include "definitions/tfrmfaiztan.h"
#include "definitions/tfrmsabtan.h"
#include "reference_fixture.h"
#include "shell/calculations.h"

#include <QAction>
#include <QLineEdit>

using namespace definitions_test;

namespace {

class RatesScreen : public ReferenceTest {
protected:
    void SetUp() override
    {
        ReferenceTest::SetUp();
        c().exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI, GEC, KDV) VALUES ('2', '01', 'Bina', 'E', 'H')");
        c().exec("INSERT INTO FAIZ (TAR, ORAN) VALUES ('2020-01-01', 2.5)");
    }
    std::unique_ptr<definitions::TFRMFAIZTAN> screen()
    {
        auto s = std::make_unique<definitions::TFRMFAIZTAN>(dm, shell::globalSettings());
        s->show();
        return s;
    }
    static bool addRate(definitions::TFRMFAIZTAN& s, const QString& date, const QString& rate)
    {
        return s.RateGrid->appendRow() && s.RateGrid->typeText("TAR", date) && s.RateGrid->typeText("ORAN", rate);
    }
    // The charge of 1000.00 due on 15.01.2024, on 20.03.2024, with the rates the program holds.
    Money charge(const shell::RateCache& rates)
    {
        Money discount;
        const auto now = [] { return QDateTime(QDate(2024, 3, 20), QTime(12, 0)); };
        return shell::GECIKMEBEDELI(rates, {}, "01", discount, *Money::parse("1000"), QDate(2024, 1, 15),
                                    QDate(2024, 3, 20), now);
    }
    QString rates(db::Connection& connection)
    {
        return joined(connection, "SELECT CAST(TAR AS VARCHAR(10)) || '=' || ORAN FROM FAIZ ORDER BY TAR");
    }
};

} // namespace

TEST_F(RatesScreen, CancelAfterAddingThreeAndDeletingOneLeavesTheRatesAsTheyWere)
{
    const QString before = rates(c());
    auto s = screen();
    ASSERT_TRUE(addRate(*s, "01.01.2023", "3"));
    ASSERT_TRUE(addRate(*s, "01.06.2023", "3,5"));
    ASSERT_TRUE(addRate(*s, "01.01.2024", "4"));
    ASSERT_TRUE(s->RateGrid->postPending());
    ASSERT_TRUE(s->RateGrid->selectRow(0));
    messages.answer(true);
    s->KayitSil->trigger();
    EXPECT_EQ(messages.texts(), QStringList{definitions::kDeleteQuestion});
    EXPECT_EQ(s->RateGrid->rows().size(), int(before.split(',', Qt::SkipEmptyParts).size()) + 2);
    EXPECT_EQ(rates(c()), before);   // held until F5
    ASSERT_TRUE(s->runCommand(shell::Command::Cancel));
    EXPECT_EQ(rates(c()), before);
    EXPECT_EQ(rates(*otherDesk()), before);
}

TEST_F(RatesScreen, SavedRatesChangeTheChargeTheProgramComputes)
{
    const Money before = charge(shell::programRates(c()));
    auto s = screen();
    ASSERT_TRUE(addRate(*s, "01.03.2024", "4,5"));
    // Not saved yet: the program still charges by what it holds.
    EXPECT_EQ(charge(shell::programRates(c())), before);
    ASSERT_TRUE(s->runCommand(shell::Command::Save));
    const Money after = charge(shell::programRates(c()));
    EXPECT_NE(after, before);
    // The same as the charge read statement by statement from the database.
    Money discount;
    EXPECT_EQ(after, shell::GECIKMEBEDELI(*otherDesk(), {}, "01", discount, *Money::parse("1000"), QDate(2024, 1, 15),
                                          QDate(2024, 3, 20), [] { return QDateTime(QDate(2024, 3, 20), QTime(12, 0)); }));
    EXPECT_EQ(after, *Money::parse("70.00"));
}

TEST_F(RatesScreen, ARateNeedsItsDateAndItsRateAndADateOnce)
{
    auto s = screen();
    ASSERT_TRUE(s->RateGrid->appendRow());
    ASSERT_TRUE(s->RateGrid->typeText("TAR", "01.02.2024"));
    EXPECT_FALSE(s->RateGrid->postPending());
    EXPECT_TRUE(messages.texts().isEmpty());
    ASSERT_TRUE(s->RateGrid->typeText("ORAN", "3"));
    ASSERT_TRUE(s->RateGrid->typeText("TAR", "01.01.2020"));
    EXPECT_FALSE(s->RateGrid->postPending());
    EXPECT_EQ(messages.texts(), QStringList{definitions::kDuplicateRateDateMessage});
    messages.clear();
    EXPECT_FALSE(s->RateGrid->typeText("TAR", "31.02.2024"));
    EXPECT_EQ(messages.texts(), QStringList{definitions::kInvalidValueMessage});
    s->runCommand(shell::Command::Cancel);
}

// --- templates ------------------------------------------------------------------------------

namespace {

class TemplatesScreen : public ReferenceTest {
protected:
    void SetUp() override
    {
        ReferenceTest::SetUp();
        c().exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI) VALUES ('2', '01', 'Bina Vergisi')");
        c().exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI) VALUES ('2', '02', 'Arsa Vergisi')");
        c().exec("INSERT INTO SAYDRM (SDKOD, SAYDRM) VALUES (1, 'Normal')");
        for (int sno = 1; sno <= 5; ++sno)
            c().exec("INSERT INTO THKSAB (SNO, ACIK, SDKOD) VALUES (:S, :A, 1)", {{"S", sno}, {"A", QString("Şablon %1").arg(sno)}});
        c().exec("INSERT INTO TSABHAR (SNO, YHKOD, TUTAR) VALUES (2, '01', 10)");
        c().exec("INSERT INTO TSABHAR (SNO, YHKOD, TUTAR) VALUES (5, '01', 20)");
        c().exec("INSERT INTO TSABHAR (SNO, YHKOD, TUTAR) VALUES (5, '02', 30)");
    }
    std::unique_ptr<definitions::TFRMSABTAN> screen()
    {
        auto s = std::make_unique<definitions::TFRMSABTAN>(dm, shell::globalSettings());
        s->show();
        return s;
    }
    static int rowOf(definitions::TFRMSABTAN& s, int sno)
    {
        for (int r = 0; r < s.TemplateGrid->rows().size(); ++r)
            if (s.TemplateGrid->rows().value(r, "SNO").toInt() == sno) return r;
        return -1;
    }
};

} // namespace

TEST_F(TemplatesScreen, FixedTemplatesStayButTheirLinesMayGo)
{
    auto s = screen();
    EXPECT_EQ(s->screenRight(), "142");
    ASSERT_TRUE(s->TemplateGrid->selectRow(rowOf(*s, 2)));
    EXPECT_EQ(str(s->NameEdit->text()), "Şablon 2");
    EXPECT_FALSE(s->TemplateGrid->typeText("ACIK", "Yeni"));
    EXPECT_EQ(messages.texts(), QStringList{definitions::kFixedTemplateEditMessage});
    messages.clear();
    s->TemplateSil->trigger();
    EXPECT_EQ(messages.texts(), QStringList{definitions::kFixedTemplateDeleteMessage});
    messages.clear();
    // The line of template 2, with its account's name beside the code.
    ASSERT_EQ(s->LineGrid->rows().size(), 1);
    auto& model = s->LineGrid->model();
    EXPECT_EQ(str(model.data(model.index(0, 0), Qt::DisplayRole).toString()), "01");
    EXPECT_EQ(str(model.data(model.index(0, 1), Qt::DisplayRole).toString()), "Bina Vergisi");
    messages.answer(true);
    s->LineSil->trigger();
    EXPECT_EQ(s->LineGrid->rows().size(), 0);
    ASSERT_TRUE(s->runCommand(shell::Command::Save));
    auto other = otherDesk();
    EXPECT_EQ(count(*other, "SELECT COUNT(*) FROM TSABHAR WHERE SNO=2"), 0);
    EXPECT_EQ(str(joined(*other, "SELECT ACIK FROM THKSAB WHERE SNO=2")), "Şablon 2");
}

TEST_F(TemplatesScreen, DeletingATemplateTakesItsLinesAndTheNextNumberIsTheHighestPlusOne)
{
    auto s = screen();
    ASSERT_TRUE(s->TemplateGrid->selectRow(rowOf(*s, 5)));
    EXPECT_EQ(s->LineGrid->rows().size(), 2);
    messages.answer(true);
    s->TemplateSil->trigger();
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM TSABHAR WHERE SNO=5"), 2);   // held until F5
    ASSERT_TRUE(s->runCommand(shell::Command::Save));
    EXPECT_EQ(count(*otherDesk(), "SELECT COUNT(*) FROM THKSAB WHERE SNO=5"), 0);

    // Templates 4 and 5 exist, 4 is deleted: the next is 6.
    c().exec("INSERT INTO THKSAB (SNO, ACIK) VALUES (5, 'Beş')");
    s->show();
    ASSERT_TRUE(s->TemplateGrid->selectRow(rowOf(*s, 4)));
    messages.answer(true);
    s->TemplateSil->trigger();
    ASSERT_TRUE(s->TemplateGrid->appendRow());
    ASSERT_TRUE(s->TemplateGrid->typeText("ACIK", "Yeni Şablon"));
    // A line typed for the new template posts the template first; an empty amount becomes 0.
    ASSERT_TRUE(s->LineGrid->appendRow());
    ASSERT_TRUE(s->LineGrid->typeText("YHKOD", "02"));
    ASSERT_TRUE(s->runCommand(shell::Command::Save));
    auto other = otherDesk();
    EXPECT_EQ(str(joined(*other, "SELECT SNO FROM THKSAB ORDER BY SNO")), "1,2,3,5,6");
    EXPECT_EQ(str(joined(*other, "SELECT SNO || ':' || YHKOD || ':' || CAST(TUTAR AS INTEGER) FROM TSABHAR WHERE SNO=6")),
              "6:02:0");
}

// A template line typed under "07", an account no line carries, while another desk deletes it:
// the account is named nowhere yet (the line is held by the screen until F5), so the delete goes
// through, and F5 writes the line under a code no account has; the next run that writes the
// template's lines as ledger lines (the sibling meter program's) posts under it. F5 now reads the
// account under lock in its unit and refuses, naming the code, writing nothing.
TEST_F(TemplatesScreen, ALineUnderAnAccountDeletedSinceTheScreenListedItIsRefused)
{
    c().exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI) VALUES ('2', '07', 'Ölçü Ayar Harcı')");
    auto s = screen();
    ASSERT_TRUE(s->TemplateGrid->selectRow(rowOf(*s, 3)));
    ASSERT_TRUE(s->LineGrid->appendRow());
    ASSERT_TRUE(s->LineGrid->typeText("YHKOD", "07"));
    auto other = otherDesk();
    ASSERT_EQ(definitions::deleteAccount(*other, "07"), definitions::AccountDelete::Deleted);
    s->runCommand(shell::Command::Save);
    EXPECT_EQ(count(*other, "SELECT COUNT(*) FROM TSABHAR T WHERE NOT EXISTS"
                            " (SELECT 1 FROM HESKOD H WHERE H.YHKOD=T.YHKOD)"),
              0);
    ASSERT_FALSE(messages.texts().isEmpty());
    EXPECT_TRUE(messages.texts().last().contains(QStringLiteral("07"))) << messages.texts().last().toStdString();
}

TEST_F(TemplatesScreen, AnEmptyNameOrAccountIsRefusedSilently)
{
    auto s = screen();
    ASSERT_TRUE(s->TemplateGrid->appendRow());
    ASSERT_TRUE(s->TemplateGrid->typeText("SDKOD", "Normal"));
    EXPECT_FALSE(s->TemplateGrid->postPending());
    // Lines cannot be typed while their template cannot be posted.
    EXPECT_FALSE(s->LineGrid->appendRow());
    s->TemplateGrid->cancelPending();
    ASSERT_TRUE(s->TemplateGrid->selectRow(rowOf(*s, 4)));
    ASSERT_TRUE(s->LineGrid->appendRow());
    ASSERT_TRUE(s->LineGrid->typeText("TUTAR", "5"));
    EXPECT_FALSE(s->LineGrid->postPending());
    EXPECT_TRUE(messages.texts().isEmpty());
    // Leaving the template row posts its line first: refused, the row stays.
    EXPECT_FALSE(s->TemplateGrid->selectRow(rowOf(*s, 5)));
    s->runCommand(shell::Command::Cancel);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM TSABHAR"), 3);
}
