// Two desks on one server database: desk A's settings, read when its program started, name the
// accounts its declaration run posts to; desk B gives one of them a new code ("Kod Değiş"), which
// moves the settings row with it. What desk A saves afterwards must land under an account that
// exists. Ends with the ledger check: no line under a code no account has.

#include "accruals/reaccrual.h"
#include "declarations/declaration_run.h"
#include "declarations/declaration_run_fixture.h"
#include "declarations/declaration_save.h"
#include "declarations/valuation_fixture.h"
#include "declaration_screens/work_screen_deletions.h"
#include "definitions/general_settings.h"
#include "definitions/revenue_accounts.h"
#include "support/ledger_findings.h"
#include "support/two_desks.h"

#include <gtest/gtest.h>

namespace {

// The lines of the own revenue whose code no account of it has.
QStringList linesWithoutAccount(db::Connection& c)
{
    QStringList found;
    auto q = c.prepare(QStringLiteral("SELECT T.HARNO, T.YHKOD FROM THKTHS T WHERE T.TUR='2' AND NOT EXISTS"
                                      " (SELECT 1 FROM HESKOD H WHERE H.TUR='2' AND H.YHKOD=T.YHKOD)"));
    q.exec();
    while (q.next()) found << q.value(0).toString() + " under " + q.value(1).toString();
    return found;
}

// Taxpayer 1 (person 101) with last year's building tax under "01": the account is in use, so it
// takes a new code ("Kod Değiş") rather than the dialog's change.
void addTaxpayerWithLastYearsBuildingTax(db::Connection& a)
{
    a.exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI) VALUES (101, 'G', 'AD', 'SOYAD')");
    a.exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (1, 101, 'N')");
    a.exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, TUTAR, THSDUR) VALUES ('2', 1, 101, 1, '2023-03-10', 40, 'T')");
    a.exec("INSERT INTO THKTHS (TUR, THKFISNO, HARNO, TEKSICNO, MUKNO, YHKOD, YIL, DONEM, VTAR, TUTAR, KDV, THSFISNO)"
           " VALUES ('2', 1, 90001, 101, 1, '01', '2023', 1, '2023-05-31', 40, 0, 0)");
}

// The codes of an extra-line account list.
QStringList codesOf(const QList<declarations::ExtraLineAccount>& accounts)
{
    QStringList codes;
    for (const declarations::ExtraLineAccount& a : accounts) codes << a.YHKOD.trimmed();
    return codes;
}

} // namespace

// The run posts the building tax under the code desk A's settings named at its start ("01"),
// after desk B moved the account and the settings row to "71": the voucher's lines were under no
// account. The writers now read the settings' accounts in their unit.
TEST(SettingsAccountsTwoDesks, ADeclarationRunAfterAnotherDeskRenumberedItsAccountPostsUnderAnAccount)
{
    testing_support::TwoDesks desks;
    if (!desks.open(QStringLiteral("settings_accounts"))) GTEST_SKIP() << "no test server (run through ./dev test)";
    db::Connection& a = desks.a();
    run_fixture::addRunReferenceRows(a);
    a.exec("INSERT INTO YDOR (DONEM, ORAN) VALUES ('2024', 10)");
    addTaxpayerWithLastYearsBuildingTax(a);
    valuation_fixture::addProperty(a, "1", 1, {{"MUKNO", 1}});
    a.exec(a.dialect().setGeneratorStatement("THKFISNO", 3000));
    a.exec(a.dialect().setGeneratorStatement("HARNO", 200000));
    // Desk A's program starts: its settings name "01" for the building tax.
    shell::GlobalSettings settings = run_fixture::settingsOf(a);
    ASSERT_EQ(settings.ETANIM.BN, QStringLiteral("01"));

    QString reason;
    ASSERT_EQ(definitions::renumberAccount(desks.b(), "01", "71", {}, {}, &reason), definitions::Renumber::Done)
        << reason.toStdString();

    declarations::DeclarationRun run(a, settings, 1, run_fixture::fixedClock());
    run.open();
    ASSERT_FALSE(run.rows().isEmpty());
    const declarations::RunSaveResult s =
        declarations::saveDeclarationRun(a, settings, declarations::saveInputOf(run, QDate(2024, 9, 15)), run_fixture::kNow);
    // Saved under the account as it is now, or refused saying why: never under the code that is gone.
    if (s.outcome != declarations::RunSaveOutcome::Saved) {
        EXPECT_FALSE((s.reason.isEmpty() ? s.error : s.reason).isEmpty());
    }
    EXPECT_EQ(linesWithoutAccount(desks.b()).join("; ").toStdString(), "");
    EXPECT_EQ(testing_support::ledgerFindings(desks.b()).join('\n').toStdString(), "");
}

// The work screen's delete of a declaration row refuses while the row's voucher has a line under
// the account of its kind; it names the account as desk A's settings did at its start. Desk B
// gave the building tax account a new code, which moved the voucher's line with it: the guard
// looked for a line under "01", found none, and deleted a declaration whose tax stays accrued; it
// now reads the account as the settings row names it in its unit.
TEST(SettingsAccountsTwoDesks, ADeclarationRowDeleteAfterAnotherDeskRenumberedItsAccountSeesTheAccruedLine)
{
    testing_support::TwoDesks desks;
    if (!desks.open(QStringLiteral("settings_accounts_delete"))) GTEST_SKIP() << "no test server (run through ./dev test)";
    db::Connection& a = desks.a();
    run_fixture::addRunReferenceRows(a);
    addTaxpayerWithLastYearsBuildingTax(a);
    valuation_fixture::addProperty(a, "1", 1, {{"MUKNO", 1}});
    valuation_fixture::addDeclaration(a, "1", 1, 2023, {{"BHARNO", 7001}, {"THKFISNO", 1}});
    const shell::GlobalSettings settings = run_fixture::settingsOf(a);
    ASSERT_EQ(settings.ETANIM.BN, QStringLiteral("01"));

    QString reason;
    ASSERT_EQ(definitions::renumberAccount(desks.b(), "01", "71", {}, {}, &reason), definitions::Renumber::Done)
        << reason.toStdString();
    ASSERT_EQ(a.scalar("SELECT YHKOD FROM THKTHS WHERE HARNO=90001").toString(), QStringLiteral("71"));

    const declaration_screens::DeletionOutcome out = declaration_screens::deleteDeclarationRow(
        a, settings, run_fixture::kNow,
        {.MUKNO = 1, .BILGI = "AD SOYAD", .EMTUR = "1", .EMHARNO = 1, .BHARNO = 7001, .THKFISNO = 1, .YIL = 2023});
    EXPECT_FALSE(out.deleted);
    EXPECT_EQ(out.refusal, declaration_screens::kRowAccruedRefusal);
    EXPECT_EQ(a.scalar("SELECT COUNT(*) FROM BEYAN WHERE BHARNO=7001").toInt(), 1);
}

// "Genel Tanımlar" at desk A is read with the building tax account "01"; the administrator picks
// the new, unused account "06" for it. Meanwhile desk B takes "06" away (deletes it, or gives it
// another code in its dialog): "06" is named by no settings row yet, so nothing stops desk B.
// Desk A's F5 then wrote "06" into the settings row, a code no account has, and every declaration
// run after it posted the building tax under it. The save now holds each account it newly names,
// in its unit, and refuses one that is gone, writing nothing. Ends with the ledger check after a
// run at desk A.
namespace {

enum class OtherDesk { Nothing, DeletesTheChosenAccount, RecodesTheChosenAccount };

struct SettingsAccountCase {
    const char* name;
    OtherDesk other;
    bool saved;                 // desk A's F5 goes through
    const char* buildingCode;   // the settings row's building tax account after it
};

class SettingsSaveNamingAnAccount : public ::testing::TestWithParam<SettingsAccountCase> {};

// The run's reference rows, taxpayer 1 with one building, and an own account `unused` that no
// line carries and the settings do not name.
void addTaxpayerWithABuilding(db::Connection& a, const QString& unused)
{
    run_fixture::addRunReferenceRows(a);
    a.exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI, GEC, KDV, KDVOR) VALUES ('2', :K, 'YENİ HESAP', 'H', 'H', 0)",
           {{"K", unused}});
    a.exec("INSERT INTO YDOR (DONEM, ORAN) VALUES ('2024', 10)");
    a.exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI) VALUES (101, 'G', 'AD', 'SOYAD')");
    a.exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (1, 101, 'N')");
    valuation_fixture::addProperty(a, "1", 1, {{"MUKNO", 1}});
    a.exec(a.dialect().setGeneratorStatement("THKFISNO", 3000));
    a.exec(a.dialect().setGeneratorStatement("HARNO", 200000));
}

// Desk B takes the account away as the case says: deletes it, or gives it the code "76" in the
// account dialog.
void takeAway(db::Connection& b, const QString& code, OtherDesk other)
{
    switch (other) {
    case OtherDesk::Nothing: return;
    case OtherDesk::DeletesTheChosenAccount: {
        QString reason;
        ASSERT_EQ(definitions::deleteAccount(b, code, &reason), definitions::AccountDelete::Deleted)
            << reason.toStdString();
        return;
    }
    case OtherDesk::RecodesTheChosenAccount: {
        const std::optional<definitions::AccountInput> read = definitions::findAccount(b, code);
        ASSERT_TRUE(read.has_value());
        definitions::AccountInput recoded = *read;
        recoded.YHKOD = QStringLiteral("76");
        ASSERT_EQ(definitions::saveAccount(b, recoded, read), definitions::AccountSave::Saved);
        return;
    }
    }
}

} // namespace

TEST_P(SettingsSaveNamingAnAccount, NamesOnlyAnAccountThatStands)
{
    const SettingsAccountCase& k = GetParam();
    testing_support::TwoDesks desks;
    if (!desks.open(QStringLiteral("settings_accounts_chosen"))) GTEST_SKIP() << "no test server (run through ./dev test)";
    db::Connection& a = desks.a();
    addTaxpayerWithABuilding(a, "06");

    // Desk A opens "Genel Tanımlar" and picks "06" for the building tax.
    definitions::GeneralSettingsChange change;
    change.read = definitions::loadGeneralSettings(a);
    ASSERT_EQ(change.read.row.BN, QStringLiteral("01"));
    change.row = change.read.row;
    change.row.BN = QStringLiteral("06");
    change.TECFAIZ = change.read.TECFAIZ;

    takeAway(desks.b(), "06", k.other);
    if (HasFatalFailure()) return;

    const definitions::SaveOutcome out = definitions::saveGeneralSettings(a, change);
    EXPECT_EQ(out.saved, k.saved) << out.message.toStdString();
    // A refusal says why, in Turkish, naming the account.
    if (!k.saved) {
        EXPECT_TRUE(out.message.contains(QStringLiteral("06"))) << out.message.toStdString();
    }
    EXPECT_EQ(desks.b().scalar("SELECT BN FROM ETANIM").toString().trimmed().toStdString(), k.buildingCode);

    // Desk A's next run, with the settings as the screen's F5 leaves them in use.
    const shell::GlobalSettings settings = run_fixture::settingsOf(a);
    declarations::DeclarationRun run(a, settings, 1, run_fixture::fixedClock());
    run.open();
    ASSERT_FALSE(run.rows().isEmpty());
    const declarations::RunSaveResult s =
        declarations::saveDeclarationRun(a, settings, declarations::saveInputOf(run, QDate(2024, 9, 15)), run_fixture::kNow);
    EXPECT_EQ(s.outcome, declarations::RunSaveOutcome::Saved) << (s.reason.isEmpty() ? s.error : s.reason).toStdString();
    EXPECT_EQ(desks.b().scalar("SELECT COUNT(*) FROM THKTHS WHERE TUR='2' AND YHKOD=:K", {{"K", k.buildingCode}}).toInt() > 0,
              s.outcome == declarations::RunSaveOutcome::Saved);
    EXPECT_EQ(linesWithoutAccount(desks.b()).join("; ").toStdString(), "");
    EXPECT_EQ(testing_support::ledgerFindings(desks.b()).join('\n').toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsSaveNamingAnAccount,
    ::testing::Values(SettingsAccountCase{"NobodyElse", OtherDesk::Nothing, true, "06"},
                      SettingsAccountCase{"TheOtherDeskDeletedIt", OtherDesk::DeletesTheChosenAccount, false, "01"},
                      SettingsAccountCase{"TheOtherDeskGaveItAnotherCode", OtherDesk::RecodesTheChosenAccount, false, "01"}),
    [](const ::testing::TestParamInfo<SettingsAccountCase>& info) { return std::string(info.param.name); });

// Desk A's run window takes an extra line under "35", an account no line carries yet; desk B then
// deletes "35" or gives it another code: nothing of the ledger names it, so nothing stops desk B.
// Desk A's F5 wrote the line under "35", a code no account has. The save reads each
// extra line's account in its unit and refuses one that is gone, saying why.
TEST_P(SettingsSaveNamingAnAccount, ADeclarationRunsExtraLineUnderAnAccountGoneMeanwhile)
{
    const SettingsAccountCase& k = GetParam();
    testing_support::TwoDesks desks;
    if (!desks.open(QStringLiteral("settings_accounts_extra"))) GTEST_SKIP() << "no test server (run through ./dev test)";
    db::Connection& a = desks.a();
    addTaxpayerWithABuilding(a, "35");
    const shell::GlobalSettings settings = run_fixture::settingsOf(a);
    declarations::DeclarationRun run(a, settings, 1, run_fixture::fixedClock());
    run.open();
    ASSERT_FALSE(run.rows().isEmpty());
    ASSERT_EQ(run.addLine("35", Money::fromUnits(250000)), declarations::ExtraLineCheck::Stored);

    takeAway(desks.b(), "35", k.other);
    if (HasFatalFailure()) return;

    const declarations::RunSaveResult s =
        declarations::saveDeclarationRun(a, settings, declarations::saveInputOf(run, QDate(2024, 9, 15)), run_fixture::kNow);
    EXPECT_EQ(s.outcome == declarations::RunSaveOutcome::Saved, k.saved) << s.error.toStdString();
    if (!k.saved) {
        EXPECT_TRUE(s.reason.contains(QStringLiteral("35"))) << s.reason.toStdString();
        EXPECT_EQ(desks.b().scalar("SELECT COUNT(*) FROM BEYAN").toInt(), 0);
    }
    EXPECT_EQ(linesWithoutAccount(desks.b()).join("; ").toStdString(), "");
    EXPECT_EQ(testing_support::ledgerFindings(desks.b()).join('\n').toStdString(), "");
}

// The extra-line account lists of the declaration run and of the re-accrual leave out the office's
// own tax accounts. Desk A's settings named the building tax "01" when its program started; desk B
// gave that account the new code "71" (which moves the settings row with it) and then defined a
// new account "01". Read by the codes of the start, both lists offered the building tax account
// under "71" (a line there is posted beside the tax the run posts itself) and left out the new
// "01"; they now leave out the accounts the settings row names.
TEST(SettingsAccountsTwoDesks, TheExtraLineAccountListsAfterAnotherDeskRenumberedAnOwnAccount)
{
    testing_support::TwoDesks desks;
    if (!desks.open(QStringLiteral("settings_accounts_lists"))) GTEST_SKIP() << "no test server (run through ./dev test)";
    db::Connection& a = desks.a();
    run_fixture::addRunReferenceRows(a);
    addTaxpayerWithLastYearsBuildingTax(a);
    const shell::GlobalSettings settings = run_fixture::settingsOf(a);
    ASSERT_EQ(settings.ETANIM.BN, QStringLiteral("01"));

    QString reason;
    ASSERT_EQ(definitions::renumberAccount(desks.b(), "01", "71", {}, {}, &reason), definitions::Renumber::Done)
        << reason.toStdString();
    definitions::AccountInput fresh;
    fresh.YHKOD = "01";
    fresh.YHADI = "YENİ HESAP";
    ASSERT_EQ(definitions::saveAccount(desks.b(), fresh, std::nullopt), definitions::AccountSave::Saved);

    const struct {
        const char* list;
        std::function<QList<declarations::ExtraLineAccount>()> read;
    } cases[] = {
        {"the declaration run's",
         [&] { return declarations::DeclarationRun(a, settings, 1, run_fixture::fixedClock()).accounts(); }},
        {"the re-accrual's",
         [&] {
             accruals::ReaccrualExtras extras;
             extras.load(a, settings);
             return extras.accounts();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        // The own accounts as the settings row names them now (BN "71", A1, A2, KV) are left out,
        // every other account of the revenue type offered, the new "01" among them.
        EXPECT_EQ(codesOf(c.read()).join(',').toStdString(), "01,05,20,21,22,30");
    }
}
