// The general settings editor: the rules of its one-unit save (the settings row, the grids, the
// deferral interest and the receipt generator) and the screen driven through its commands.

#include "definitions/definition_screens.h"
#include "definitions/general_settings.h"
#include "definitions/tfrmgentan.h"
#include "platform/db/connection.h"
#include "shell/global_settings.h"
#include "shell/report_header.h"
#include "shell/screen_registry.h"
#include "shell/scripted_messages.h"
#include "office/shell_screens.h"
#include "office/startup.h"
#include "office/tfrmmenu.h"
#include "shell/undm.h"
#include "support/qt_app.h"
#include "support/test_database.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QSqlRecord>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using definitions::GeneralSettingsChange;
using definitions::TFRMGENTAN;

namespace {

// Converted so that googletest prints a failed comparison as readable text; a QString would be
// printed as a list of characters.
std::string str(const QString& s)
{
    return s.toStdString();
}

// A step of 0 reads the generator without drawing a number, so the helper can be called before and
// after a save without changing what it measures.
qint64 generator(db::Connection& c)
{
    return c.scalar("SELECT GEN_ID(GEN_MAKNO,0) FROM RDB$DATABASE").toLongLong();
}

// Every row of a statement as text, to compare a table before and after.
QString dump(db::Connection& c, const QString& sql)
{
    // NULL is written as "<null>" so that it differs from an empty text, and the column count
    // comes from the result itself, so SELECT * takes in whatever columns the table has.
    QStringList rows;
    auto q = c.prepare(sql);
    q.exec();
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.raw().record().count(); ++i) {
            const QVariant v = q.value(i);
            cells << (v.isNull() ? QString("<null>") : v.toString());
        }
        rows << cells.join('|');
    }
    return rows.join('\n');
}

// What the editor may change, all of it: a refused save must leave every part as it was.
QString everything(db::Connection& c)
{
    // The generator's value is included because Firebird generators stand outside transactions: a
    // rollback restores the tables but not the number. A refused save must therefore not have
    // touched it in the first place. The sorted tables compare equal whatever order their rows are
    // stored in.
    return dump(c, "SELECT * FROM ETANIM") + "\n#\n" + dump(c, "SELECT * FROM DONEM ORDER BY TUR, DON") + "\n#\n" +
           dump(c, "SELECT * FROM YDOR ORDER BY DONEM") + "\n#\n" + dump(c, "SELECT * FROM VERDON ORDER BY BASYIL") +
           "\n#\n" + dump(c, "SELECT TECFAIZ FROM TANIM") + "\n#\n" + QString::number(generator(c));
}

// Stores the collection alone and leaves GEN_MAKNO where it is. A test that needs the generator
// and the issued receipts to agree, or to disagree, sets the generator itself.
void issueReceipt(db::Connection& c, int voucher, int receipt, const QDate& day, const QString& tur = "2")
{
    c.exec("INSERT INTO TAHSIL (TUR, THSFISNO, TARIH, MAKNO) VALUES (:T, :F, :D, :M)",
           {{"T", tur}, {"F", voucher}, {"D", day}, {"M", receipt}});
}

// A change that stores the row as it is, with the deferral interest it holds.
GeneralSettingsChange unchanged(db::Connection& c)
{
    // The loaded state goes in twice: as what was read, and as the row to be stored. Receipt
    // number, secrets and grids are not filled in here, so a test adds just the part it is about.
    const definitions::GeneralSettingsData d = definitions::loadGeneralSettings(c);
    GeneralSettingsChange change;
    change.read = d;
    change.row = d.row;
    change.TECFAIZ = d.TECFAIZ;
    return change;
}

// The event goes straight to the widget and is fully handled when this returns, so the checks can
// follow at once without an event loop.
void press(QWidget* w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(w, &event);
}

// Picks an entry by its stored code, not by the text shown. A failed ASSERT leaves this helper
// only; the calling test goes on with the box unchanged.
void choose(QComboBox* box, const QString& code)
{
    const int i = box->findData(code);
    ASSERT_GE(i, 0) << str(code);
    box->setCurrentIndex(i);
}

// A rounding step, by its ten-thousandths.
void chooseStep(QComboBox* box, qint64 units)
{
    // The search value is wrapped as a 64-bit integer, the type of the step's units. 5000 units
    // are a step of 0,50 and 10000 a step of 1,00.
    const int i = box->findData(QVariant::fromValue(units));
    ASSERT_GE(i, 0) << units;
    box->setCurrentIndex(i);
}

// The file name is fixed, so a second call for the same folder replaces the first picture. The
// single colour lets a test recognise the picture by one pixel after its way through the database.
QString writeBitmap(const QString& folder, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 40));
    const QString path = folder + "/amblem.bmp";
    EXPECT_TRUE(image.save(path, "BMP"));
    return path;
}

} // namespace

// --- the rules ----------------------------------------------------------------------------------

TEST(GeneralSettingsText, RatesAndNumbersReadTheWayTheScreenWritesThem)
{
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // Read as every typed number is: a decimal comma, dots only between thousands.
    const Case cases[] = {{"1,5", 1.5},  {"1.5", std::nullopt}, {" 18 ", 18.0}, {",25", 0.25}, {"-2,5", -2.5},
                          {"", std::nullopt}, {"1,2,3", std::nullopt}, {"1.234,5", 1234.5}, {"1.250", 1250.0},
                          {"abc", std::nullopt}, {"1e3", std::nullopt}, {"+1", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(definitions::parseDecimal(c.text), c.value) << c.text;

    // The comparison is exact, so the text must carry enough digits to rebuild the same double,
    // even for a third. 1e7 makes sure that large values are written out, since parseDecimal
    // refuses an exponent.
    for (double v : {1.5, 0.1, 18.0, 2.25, 1234.5678, 0.0, 1.0 / 3.0, 1e7})
        EXPECT_EQ(definitions::parseDecimal(definitions::decimalText(v)), v) << v;
    EXPECT_EQ(str(definitions::decimalText(1.5)), "1,5");
    EXPECT_EQ(str(definitions::decimalText(18)), "18");
    EXPECT_EQ(str(definitions::decimalText(1e7)), "10000000");

    EXPECT_EQ(definitions::parseWholeNumber("1234"), 1234);
    EXPECT_EQ(definitions::parseWholeNumber(" 007 "), 7);
    // The last text has 19 digits and would still fit a 64-bit integer. Its refusal shows that the
    // length allowed is shorter than the type could hold.
    for (const char* bad : {"", "-1", "12a", "1,5", "1234567890123456789"})
        EXPECT_EQ(definitions::parseWholeNumber(bad), std::nullopt) << bad;
}

TEST(GeneralSettingsText, TheReceiptGeneratorIsSetInEachDialect)
{
    // The next receipt is the typed number plus one: Firebird's generator holds the last number
    // given, a restarted SQL Server sequence gives its restart value next, Oracle is not set.
    EXPECT_EQ(str(definitions::receiptGeneratorStatement(db::DbType::Firebird, 1234)),
              "SET GENERATOR GEN_MAKNO TO 1234");
    EXPECT_EQ(str(definitions::receiptGeneratorStatement(db::DbType::SqlServer, 1234)),
              "ALTER SEQUENCE GEN_MAKNO RESTART WITH 1235");
    // These two answers for Oracle belong together: where the number cannot be set, there is also
    // no statement to run.
    EXPECT_TRUE(definitions::receiptGeneratorStatement(db::DbType::Oracle, 1234).isEmpty());
    EXPECT_FALSE(definitions::receiptNumberSettable(db::DbType::Oracle));
    EXPECT_TRUE(definitions::receiptNumberSettable(db::DbType::SqlServer));
}

TEST(GeneralSettingsSave, TheReceiptGeneratorMovesOnlyForwardOfTheIssuedReceipts)
{
    auto c = testing_support::openFreshDatabase();
    issueReceipt(*c, 1, 500, QDate(2024, 1, 10));
    // The highest number is put in the other table and under another TUR. Looking at TAHSIL or at
    // type 2 alone would find 500 and let 600 through, after which 700 would be given a second
    // time.
    c->exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, MAKNO) VALUES ('1', 1, 1, 1, 1, 700)");
    c->exec("SET GENERATOR GEN_MAKNO TO 700");
    ASSERT_EQ(definitions::highestIssuedReceipt(*c), 700);   // every revenue type shares the numbers

    struct Case {
        qint64 typed;
        bool saved;
        qint64 generatorAfter;
    };
    // The typed number is the last one given, not the next. So 700 is accepted, and the next draw
    // gives 701, while 699 is refused because the next draw would repeat 700.
    const Case cases[] = {
        {1234, true, 1234},   // the next receipt is 1235
        {700, true, 700},     // the last one issued: the next is 701
        {699, false, 700},    // would hand out 700 again
        {0, false, 700},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed);
        // An accepted case leaves the generator moved on, for instance to 1235 after 1234, so each
        // case starts again from 700.
        c->exec("SET GENERATOR GEN_MAKNO TO 700");
        GeneralSettingsChange change = unchanged(*c);
        // A second, harmless edit travels with the number. If a refusal stopped only the
        // generator, this text would be found in ETANIM.
        change.row.KURUM = "DEĞİŞTİ";
        change.receiptNumber = k.typed;
        const QString before = everything(*c);
        const definitions::SaveOutcome out = definitions::saveGeneralSettings(*c, change);
        EXPECT_EQ(out.saved, k.saved);
        EXPECT_EQ(generator(*c), k.generatorAfter);
        EXPECT_FALSE(c->inTransaction());
        if (k.saved) {
            // This draws a number and so moves the generator; it has to come after the check of
            // the generator's value above.
            EXPECT_EQ(c->nextGeneratorValue("MAKNO"), k.typed + 1);
        } else {
            // The rest of the change is refused with it.
            EXPECT_EQ(str(out.message), str(definitions::kReceiptBelowIssuedMessage.arg(700)));
            EXPECT_EQ(str(everything(*c)), str(before));
        }
        // Clears the text again. If it stayed, the next refused case would start with the same
        // KURUM, and a row written by mistake would look unchanged.
        c->exec("UPDATE ETANIM SET KURUM=NULL");
    }
}

TEST(GeneralSettingsSave, TheReceiptGeneratorNeverGoesBelowTheNumbersTheDesksDrew)
{
    // Receipts up to 700 are saved; the desks have drawn up to 800 for collections not saved yet.
    auto c = testing_support::openFreshDatabase();
    // The two limits lie apart on purpose: 700 is the last receipt saved and 800 the last one
    // drawn. 750 passes the first limit and must be stopped by the second.
    issueReceipt(*c, 1, 700, QDate(2024, 1, 10));
    const struct {
        qint64 typed;
        bool saved;
    } cases[] = {
        {750, false},   // would hand out 751..800 again
        {799, false},
        {800, true},
        {900, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.typed);
        c->exec("SET GENERATOR GEN_MAKNO TO 800");
        GeneralSettingsChange change = unchanged(*c);
        change.row.KURUM = "DEĞİŞTİ";
        change.receiptNumber = k.typed;
        const QString before = everything(*c);
        const definitions::SaveOutcome out = definitions::saveGeneralSettings(*c, change);
        EXPECT_EQ(out.saved, k.saved);
        EXPECT_FALSE(c->inTransaction());
        if (k.saved) {
            EXPECT_EQ(generator(*c), k.typed);
        } else {
            // The message names 800, the number drawn, and not the 700 that is saved, so the clerk
            // sees which limit was hit.
            EXPECT_EQ(str(out.message), str(definitions::kReceiptBelowDrawnMessage.arg(800)));
            EXPECT_EQ(str(everything(*c)), str(before));
            EXPECT_EQ(generator(*c), 800);
        }
        c->exec("UPDATE ETANIM SET KURUM=NULL");
    }
}

TEST(GeneralSettingsSave, AfterARestartOfTheNumberingOnlyTheReceiptsSinceCount)
{
    auto c = testing_support::openFreshDatabase();
    issueReceipt(*c, 1, 9000, QDate(2024, 1, 10));
    // The number falls from 9000 to 1 on a later day, which marks the restart. It counts for type
    // 2 as well, although the row that shows it has type 5.
    issueReceipt(*c, 2, 1, QDate(2024, 2, 1), "5");   // a sibling program started again at 1
    issueReceipt(*c, 3, 40, QDate(2024, 2, 3));
    EXPECT_EQ(definitions::highestIssuedReceipt(*c), 40);
    GeneralSettingsChange change = unchanged(*c);
    change.receiptNumber = 39;
    EXPECT_FALSE(definitions::saveGeneralSettings(*c, change).saved);
    // 100 is far below 9000 but above 40, the highest number since the restart, so it is accepted.
    // The same change can be used again because the refused save stored nothing.
    change.receiptNumber = 100;
    EXPECT_TRUE(definitions::saveGeneralSettings(*c, change).saved);
    EXPECT_EQ(generator(*c), 100);
}

TEST(GeneralSettingsSave, AnEmptyTableGetsItsRowAndTheSecretsAreReplacedNeverRead)
{
    auto c = testing_support::openFreshDatabase();
    c->exec("DELETE FROM ETANIM");
    definitions::GeneralSettingsData empty = definitions::loadGeneralSettings(*c);
    EXPECT_FALSE(empty.rowExists);
    // With no row in the table the change starts from an empty one. The save then has to insert a
    // row, since an update would find nothing to change; the count below confirms exactly one.
    GeneralSettingsChange change = unchanged(*c);
    change.row.KURUM = "YENİ";
    change.NPAS = "nvi-sifre";
    change.TOKEN = "takbis-anahtar";
    ASSERT_TRUE(definitions::saveGeneralSettings(*c, change).saved);
    EXPECT_EQ(c->scalar("SELECT COUNT(*) FROM ETANIM").toInt(), 1);

    definitions::GeneralSettingsData d = definitions::loadGeneralSettings(*c);
    EXPECT_TRUE(d.rowExists);
    EXPECT_EQ(str(d.row.KURUM), "YENİ");
    // The loaded settings are asked only whether a secret is stored. The texts themselves are
    // checked further down with plain SQL.
    EXPECT_TRUE(d.hasNPAS);
    EXPECT_TRUE(d.hasTOKEN);

    // A save that types no new secret keeps the stored ones.
    change.read = d;
    // An unset optional means that no new secret was typed. The save must leave the column out in
    // that case, not overwrite it with an empty text.
    change.NPAS.reset();
    change.TOKEN.reset();
    change.row.KURUM = "İKİNCİ";
    ASSERT_TRUE(definitions::saveGeneralSettings(*c, change).saved);
    EXPECT_EQ(str(c->scalar("SELECT NPAS FROM ETANIM").toString()), "nvi-sifre");
    EXPECT_EQ(str(c->scalar("SELECT TOKEN FROM ETANIM").toString()), "takbis-anahtar");
    EXPECT_EQ(str(c->scalar("SELECT KURUM FROM ETANIM").toString()), "İKİNCİ");
}

TEST(GeneralSettingsSave, RatesStayInTheirRangeAndARefusalStoresNothing)
{
    auto c = testing_support::openFreshDatabase();
    struct Case {
        const char* what;
        std::function<void(GeneralSettingsChange&)> set;
        QString message;   // empty: stored
    };
    // Each case changes one field of an otherwise valid change. The limits of the discount belong
    // to the range, so 0 and 100 are stored while -1 and 150 are refused; the other rates and
    // amounts here are tested only against negative values.
    const Case cases[] = {
        {"discount 150", [](auto& ch) { ch.row.GBIND = 150; }, definitions::kDiscountRangeMessage},
        {"discount -1", [](auto& ch) { ch.row.GBIND = -1; }, definitions::kDiscountRangeMessage},
        {"discount 100", [](auto& ch) { ch.row.GBIND = 100; }, {}},
        {"discount 0", [](auto& ch) { ch.row.GBIND = 0; }, {}},
        {"VAT -1", [](auto& ch) { ch.row.KDVOR = -1; },
         definitions::kNegativeValueMessage.arg("K.D.V Oranı")},
        {"VAT 0", [](auto& ch) { ch.row.KDVOR = 0; }, {}},
        {"deferral interest -0,5", [](auto& ch) { ch.TECFAIZ = -0.5; },
         definitions::kNegativeValueMessage.arg("Tecil faizi (Binde)")},
        {"tax rate -2", [](auto& ch) { ch.row.BMES = -2; },
         definitions::kNegativeValueMessage.arg("Bina (Mesken) (Binde)")},
        {"relief -1,00", [](auto& ch) { ch.row.ISTISNA = Money::fromUnits(-10000); },
         definitions::kNegativeValueMessage.arg("Arazi İstisna Tutarı")},
        {"receipt too wide", [](auto& ch) { ch.receiptNumber = definitions::kHighestReceiptNumber + 1; },
         definitions::kBadReceiptNumberMessage},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        GeneralSettingsChange change = unchanged(*c);
        // The case's own name is stored as KURUM, so a stored case can be told from the one before
        // it, and a refused case would betray a written row.
        change.row.KURUM = k.what;
        k.set(change);
        const QString before = everything(*c);
        const definitions::SaveOutcome out = definitions::saveGeneralSettings(*c, change);
        EXPECT_EQ(str(out.message), str(k.message));
        // The flag and the message must agree: a save without a message is a stored one, and a
        // refusal has its text.
        EXPECT_EQ(out.saved, k.message.isEmpty());
        if (k.message.isEmpty()) {
            EXPECT_EQ(str(c->scalar("SELECT KURUM FROM ETANIM").toString()), k.what);
        } else {
            EXPECT_EQ(str(everything(*c)), str(before));
        }
    }
}

TEST(GeneralSettingsSave, PeriodRowsAreTheirOwnRevenueTypesAndNeverNumberZero)
{
    auto c = testing_support::openFreshDatabase();
    c->exec("INSERT INTO DONEM (TUR, DON, DONEM, VTAR, BASAY) VALUES ('1', 1, 'SU 1', '2024-03-31', '1')");
    c->exec("INSERT INTO DONEM (TUR, DON, DONEM, VTAR, BASAY) VALUES ('2', 1, 'ESKİ', '2024-05-31', '1')");
    const QString water = dump(*c, "SELECT * FROM DONEM WHERE TUR='1'");
    // Two rows are in the table and one is loaded, so the row of type 1 does not reach the
    // editor's list.
    ASSERT_EQ(definitions::loadGeneralSettings(*c).periods.size(), 1);

    using definitions::PeriodRow;
    struct Case {
        const char* what;
        QList<PeriodRow> rows;
        QString message;
    };
    // A row without a number is refused once it holds anything else, while a wholly empty row is
    // skipped. The accepted case comes last, so that the checks after the loop see its result.
    const Case cases[] = {
        {"number 0", {PeriodRow{0, "SIFIR", QDate(2024, 5, 31), "1"}}, definitions::kPeriodNumberMessage},
        {"no number", {PeriodRow{std::nullopt, "BOŞ", QDate(2024, 5, 31), "1"}}, definitions::kPeriodNumberMessage},
        {"twice 1", {PeriodRow{1, "A", {}, "1"}, PeriodRow{1, "B", {}, "6"}}, definitions::kDuplicatePeriodMessage},
        {"two instalments",
         {PeriodRow{1, "1. TAKSİT", QDate(2024, 5, 31), "1"}, PeriodRow{},
          PeriodRow{2, "2. TAKSİT", QDate(2024, 11, 30), "6"}},
         {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        GeneralSettingsChange change = unchanged(*c);
        change.periods = k.rows;
        const QString before = everything(*c);
        EXPECT_EQ(str(definitions::saveGeneralSettings(*c, change).message), str(k.message));
        if (!k.message.isEmpty()) {
            EXPECT_EQ(str(everything(*c)), str(before));
        }
    }
    // The empty row in between was no row; both new ones carry type "2".
    EXPECT_EQ(str(dump(*c, "SELECT TUR, DON, DONEM, VTAR, BASAY FROM DONEM WHERE TUR='2' ORDER BY DON")),
              "2|1|1. TAKSİT|2024-05-31|1\n2|2|2. TAKSİT|2024-11-30|6");
    EXPECT_EQ(str(dump(*c, "SELECT * FROM DONEM WHERE TUR='1'")), str(water));
    const auto periods = definitions::loadGeneralSettings(*c).periods;
    ASSERT_EQ(periods.size(), 2);
    EXPECT_EQ(periods[1].VTAR, QDate(2024, 11, 30));
}

TEST(GeneralSettingsSave, RevaluationRatesAndDeclarationPeriodsAreCheckedAndReplaced)
{
    auto c = testing_support::openFreshDatabase();
    using definitions::DeclarationPeriodRow;
    using definitions::RevaluationRate;
    struct Case {
        const char* what;
        std::function<void(GeneralSettingsChange&)> set;
        QString message;
    };
    // A revaluation row needs its first rate. Giving only the second one, as in "rate missing", is
    // refused, whereas the accepted case leaves the second rate of 2023 empty.
    const Case cases[] = {
        {"year of three digits", [](auto& ch) { ch.rates = QList<RevaluationRate>{{"202", 10.0, {}}}; },
         definitions::kRevaluationYearMessage},
        {"year twice",
         [](auto& ch) { ch.rates = QList<RevaluationRate>{{"2023", 10.0, {}}, {"2023", 12.0, {}}}; },
         definitions::kDuplicateRevaluationYearMessage},
        {"rate missing", [](auto& ch) { ch.rates = QList<RevaluationRate>{{"2023", {}, 20.0}}; },
         definitions::kRevaluationRateMessage},
        {"period backwards",
         [](auto& ch) { ch.declarationPeriods = QList<DeclarationPeriodRow>{{"TERS", 2025, 2022}}; },
         definitions::kDeclarationPeriodMessage},
        {"both",
         [](auto& ch) {
             ch.rates = QList<RevaluationRate>{{"2024", 29.3, 58.46}, {"2023", 61.3, {}}};
             // The trailing empty row stands for a grid line that was never filled in. It is
             // dropped, so one declaration period is loaded afterwards.
             ch.declarationPeriods = QList<DeclarationPeriodRow>{{"2022-2025", 2022, 2025}, {}};
         },
         {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        GeneralSettingsChange change = unchanged(*c);
        k.set(change);
        EXPECT_EQ(str(definitions::saveGeneralSettings(*c, change).message), str(k.message));
    }
    const definitions::GeneralSettingsData d = definitions::loadGeneralSettings(*c);
    // The four refused cases added nothing, so the two rates are those of the last case. They were
    // given as 2024 and 2023 and are loaded in that order.
    ASSERT_EQ(d.rates.size(), 2);
    EXPECT_EQ(str(d.rates[0].DONEM), "2024");   // newest first
    EXPECT_EQ(d.rates[0].ORAN, 29.3);
    EXPECT_EQ(d.rates[0].ORAN1, 58.46);
    EXPECT_EQ(d.rates[1].ORAN1, std::nullopt);
    ASSERT_EQ(d.declarationPeriods.size(), 1);
    EXPECT_EQ(d.declarationPeriods[0].BITYIL, 2025);
}

TEST(GeneralSettingsSave, AFailingStatementLeavesEveryPartAsItWas)
{
    auto c = testing_support::openFreshDatabase();
    GeneralSettingsChange change = unchanged(*c);
    change.row.KURUM = "YARIM KALMAZ";
    change.periods = QList<definitions::PeriodRow>{{1, "1. TAKSİT", QDate(2024, 5, 31), "1"}};
    change.receiptNumber = 50;
    // The revaluation rate breaks a check of the table: it is written after the row and the
    // periods, with the generator still to come; nothing of the unit stays.
    change.rates = QList<definitions::RevaluationRate>{{"2024", 1.0, {}}};
    // The rate of 1.0 is one the editor accepts, so the failure comes from the database in the
    // middle of the save, not from the checks made before it.
    c->exec("ALTER TABLE YDOR ADD CONSTRAINT CK_YDOR_TEST CHECK (ORAN > 5)");
    const QString before = everything(*c);
    // A database error leaves as an exception, unlike bad input, which comes back as a message in
    // SaveOutcome. The transaction has to be rolled back before the exception reaches the caller.
    EXPECT_THROW(definitions::saveGeneralSettings(*c, change), std::exception);
    EXPECT_FALSE(c->inTransaction());
    EXPECT_EQ(str(everything(*c)), str(before));
}

// --- the screen ---------------------------------------------------------------------------------

namespace {

// The screen on a database with accounts, provinces and districts, the program's settings with
// logins off; messages scripted.
class GeneralSettingsScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs its application object before the first widget is created, so this comes ahead
        // of everything else.
        ensureQApplication();
        dm.adoptMainConnection(testing_support::openFreshDatabase());
        auto& c = dm.main();
        // The codes follow the order of the names: "BİNA VERGİSİ" becomes 01 and "DAMGA" 10,
        // padded to two digits. The tests choose accounts by these codes, so a name added in the
        // middle would shift them.
        int code = 1;
        for (const char* name : {"BİNA VERGİSİ", "ARSA VERGİSİ", "ARAZİ VERGİSİ", "KÜLTÜR VARLIKLARI", "ÇEVRE TEMİZLİK",
                                 "USULSÜZLÜK 1", "USULSÜZLÜK 2", "VERGİ ZİYAI", "İNDİRİMLİ USULSÜZLÜK", "DAMGA"})
            c.exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI) VALUES ('2', :K, :A)",
                   {{"K", QString("%1").arg(code++, 2, 10, QChar('0'))}, {"A", QString::fromUtf8(name)}});
        c.exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI) VALUES ('1', '99', 'SU')");
        c.exec("INSERT INTO IL (ILKOD, ILADI) VALUES ('06', 'ANKARA')");
        c.exec("INSERT INTO IL (ILKOD, ILADI) VALUES ('34', 'İSTANBUL')");
        c.exec("INSERT INTO ILCE (ILKOD, ILCEKOD, ILCE) VALUES ('06', 1, 'ÇANKAYA')");
        c.exec("INSERT INTO ILCE (ILKOD, ILCEKOD, ILCE) VALUES ('06', 2, 'KEÇİÖREN')");
        // District number 1 exists in both provinces, so a district can be identified only
        // together with its province.
        c.exec("INSERT INTO ILCE (ILKOD, ILCEKOD, ILCE) VALUES ('34', 1, 'KADIKÖY')");
        // The settings object is shared by the whole test program. Its registry values are copied
        // here and put back in TearDown, so that one test's year or desk does not reach the next.
        savedRegistry = gs.registry;
        gs.registry.YIL = "2024";
        gs.registry.RSOR = "P";
        gs.registry.ARATUR = "U";
        gs.registry.ARASEK = "H";
        gs.registry.SERI = "AB";
        gs.registry.VEZNO = 3;
        gs.registry.SAYI = "12";
        gs.registry.NVIYOL = "/opt/nvi";
    }
    void TearDown() override
    {
        gs.registry = savedRegistry;
        gs.clearLogin();
        gs.ETANIM = {};
    }
    std::unique_ptr<TFRMGENTAN> open()
    {
        auto w = std::make_unique<TFRMGENTAN>(dm, gs);
        // Replaces the file dialog, which would wait for a user. The path is read when the button
        // is pressed, so a test may set logoFile after the screen is open.
        w->chooseLogoFile = [this] { return logoFile; };
        w->show();
        return w;
    }
    void logInWithLetters(const QString& add, const QString& change)
    {
        // An UPDATE, so it depends on the fresh database already having this rights row. The
        // letters must be stored and UDUR set to "1" before completeLogin runs, as the login works
        // from both.
        dm.main().exec("UPDATE RIGHTS SET G='E', K=:K, D=:D WHERE HNO=1 AND KOD=141", {{"K", add}, {"D", change}});
        gs.ETANIM.UDUR = "1";
        gs.completeLogin(dm.main(), 1, "ZEMO");
    }
    db::Connection& c() { return dm.main(); }

    shell::TDM dm;
    shell::GlobalSettings& gs = shell::globalSettings();
    shell::RegistryValues savedRegistry;
    shell::ScriptedMessages messages;
    QString logoFile;
    QTemporaryDir dir;
};

} // namespace

TEST_F(GeneralSettingsScreen, EveryColumnOfTheRowIsEditedAndStored)
{
    logoFile = writeBitmap(dir.path(), 40, 20);
    auto w = open();
    w->EdKURUM->setText("ÖRNEK BELEDİYESİ");
    choose(w->CbILKD, "06");
    choose(w->CbILCEKD, "2");
    w->EdBELDE->setText("MERKEZ");
    choose(w->CbGDUR, "S");
    choose(w->CbONIZ, "H");
    choose(w->CbGBHES, "E");
    w->EdEMAIL->setText("gelir@ornek.bel.tr");
    w->EdTHK->setText("Ali Veli");
    w->EdTKGOR->setText("Şef");
    w->EdTHS->setText("Ayşe Kaya");
    w->EdTSGOR->setText("Veznedar");
    w->EdTHSACK->setText("Emlak Tahsilatı");
    w->EdTHKACK->setText("Emlak Tahakkuku");
    w->EdKDVOR->setText("18,5");
    choose(w->CbKDVSEK, "H");   // hides the general rate, which is kept all the same
    chooseStep(w->CbYUV, 5000);
    chooseStep(w->CbGYUV, 10000);
    choose(w->CbTTHK, "E");
    choose(w->CbTKV, "H");
    w->addLogo();
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                            Qt::NoModifier);
    // The token field is locked until it is double-clicked, which guards a stored key against
    // stray typing. The event is sent to the field itself, so its position only has to lie inside
    // it.
    EXPECT_TRUE(w->EdTOKEN->isReadOnly());
    QCoreApplication::sendEvent(w->EdTOKEN, &doubleClick);
    EXPECT_FALSE(w->EdTOKEN->isReadOnly());
    w->EdTOKEN->setText("takbis-0123456789");
    w->EdBMES->setText("2");
    w->EdBMIS->setText("4");
    w->EdARSA->setText("3");
    w->EdARAZI->setText("1");
    w->EdKALOR->setText("4,5");
    w->EdASAN->setText("2,25");
    w->EdGBIND->setText("25");
    w->EdKVOR->setText("10");
    choose(w->CbCTDUR, "E");
    w->EdISTISNA->setText("1.234,56");
    w->EdVERYUV->setText("0,1");
    choose(w->CbBN, "01");
    choose(w->CbA1, "02");
    choose(w->CbA2, "03");
    choose(w->CbKV, "04");
    choose(w->CbCT, "05");
    choose(w->CbUS1, "06");
    w->EdUS1TUT->setText("100,50");
    choose(w->CbUS2, "07");
    w->EdUS2TUT->setText("200");
    choose(w->CbZY, "08");
    choose(w->CbINUS, "09");
    w->EdINUSTUT->setText("50,25");
    choose(w->CbDVER, "10");
    w->EdDVTUT->setText("12,40");
    w->EdNUSR->setText("nvi-kullanici");
    w->EdNPAS->setText("nvi-sifre");
    press(w.get(), Qt::Key_F5);
    EXPECT_TRUE(messages.texts().isEmpty()) << str(messages.texts().join("; "));
    EXPECT_FALSE(w->isVisible());

    struct Stored {
        const char* column;
        QVariant value;
    };
    // Columns the screen edits come first, with the values typed above in the form they are
    // stored: "18,5" as 18.5, the 5000 units of YUV as 0.5, and the amount "1.234,56" as 1234.56.
    const Stored stored[] = {
        {"KURUM", "ÖRNEK BELEDİYESİ"}, {"ILKD", "06"}, {"ILCEKD", 2}, {"BELDE", "MERKEZ"},
        {"THK", "Ali Veli"}, {"TKGOR", "Şef"}, {"THS", "Ayşe Kaya"}, {"TSGOR", "Veznedar"}, {"GDUR", "S"},
        {"THSACK", "Emlak Tahsilatı"}, {"THKACK", "Emlak Tahakkuku"}, {"ONIZ", "H"}, {"KDVOR", 18.5},
        {"YUV", 0.5}, {"GBHES", "E"}, {"EMAIL", "gelir@ornek.bel.tr"}, {"BN", "01"}, {"A1", "02"},
        {"A2", "03"}, {"BMES", 2.0}, {"BMIS", 4.0}, {"ARSA", 3.0}, {"ARAZI", 1.0}, {"KALOR", 4.5},
        {"ASAN", 2.25}, {"GBIND", 25}, {"KVOR", 10.0}, {"KV", "04"}, {"TTHK", "E"}, {"TKV", "H"},
        {"KDVSEK", "H"}, {"NUSR", "nvi-kullanici"}, {"NPAS", "nvi-sifre"}, {"CT", "05"}, {"CTDUR", "E"},
        {"ISTISNA", 1234.56}, {"GYUV", 1.0}, {"VERYUV", 0.1}, {"US1", "06"}, {"US1TUT", 100.5},
        {"US2", "07"}, {"US2TUT", 200.0}, {"ZY", "08"}, {"INUS", "09"}, {"INUSTUT", 50.25}, {"DVER", "10"},
        {"DVTUT", 12.4}, {"TOKEN", "takbis-0123456789"},
        // Not this screen's to change: as the new database has them.
        {"UDUR", "0"}, {"IZL", "E"}, {"MAKDUR", "E"}, {"MUHFIS", "Y"}, {"VER", "22.001"}, {"SUBE", QVariant()},
        {"RNK", QVariant()}, {"BFORM", QVariant()}, {"VEZNE", QVariant()}};
    for (const Stored& s : stored) {
        SCOPED_TRACE(s.column);
        const QVariant v = c().scalar(QString("SELECT %1 FROM ETANIM").arg(s.column));
        // A QVariant without a value in the table above means that the column must be NULL; an
        // empty text would not pass.
        if (!s.value.isValid()) {
            EXPECT_TRUE(v.isNull());
        } else if (s.value.typeId() == QMetaType::Double) {
            EXPECT_EQ(v.toDouble(), s.value.toDouble());
        } else {
            EXPECT_EQ(str(v.toString()), str(s.value.toString()));
        }
    }
    // Decoded and measured instead of compared byte by byte, because what matters is that the
    // stored bytes are still a picture of 40 by 20.
    const QImage logo = QImage::fromData(c().scalar("SELECT LOGO FROM ETANIM").toByteArray());
    EXPECT_EQ(logo.size(), QSize(40, 20));

    // Opened again, the screen shows what it stored, and the secrets only as being there.
    w->show();
    EXPECT_EQ(str(w->EdKURUM->text()), "ÖRNEK BELEDİYESİ");
    EXPECT_EQ(str(w->LblCVER->text()), "24.001");   // the schema version beside the work year
    EXPECT_EQ(str(TFRMGENTAN::codeOf(w->CbILCEKD)), "2");
    EXPECT_EQ(str(w->CbILCEKD->currentText()), "KEÇİÖREN");
    EXPECT_EQ(str(w->EdKDVOR->text()), "18,5");
    // The general rate was hidden when the row was saved. It is loaded all the same, so switching
    // back to the general rate finds 18,5 again.
    EXPECT_TRUE(w->EdKDVOR->isHidden());
    EXPECT_EQ(str(w->EdISTISNA->text()), "1.234,56");
    // Typed as "0,1" and shown as "0,10": money fields are shown with two decimals, while the rate
    // fields above keep the digits they need.
    EXPECT_EQ(str(w->EdVERYUV->text()), "0,10");
    EXPECT_EQ(str(TFRMGENTAN::codeOf(w->CbDVER)), "10");
    EXPECT_EQ(str(w->CbDVER->currentText()), "DAMGA");
    EXPECT_TRUE(w->EdNPAS->text().isEmpty());
    EXPECT_TRUE(w->EdTOKEN->text().isEmpty());
    EXPECT_EQ(w->EdNPAS->echoMode(), QLineEdit::Password);
    EXPECT_EQ(w->EdTOKEN->echoMode(), QLineEdit::Password);
    // With the field empty and masked, the placeholder is the visible sign that a password is
    // stored.
    EXPECT_FALSE(w->EdNPAS->placeholderText().isEmpty());
    EXPECT_TRUE(w->EdTOKEN->isReadOnly());

    // Saved again untouched, the row stays exactly as it is, secrets included.
    const QString before = dump(c(), "SELECT * FROM ETANIM");
    press(w.get(), Qt::Key_F5);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(str(dump(c(), "SELECT * FROM ETANIM")), str(before));

    // The program loads what was stored.
    gs.TANIMOKU(c());
    EXPECT_EQ(str(gs.ETANIM.KURUM), "ÖRNEK BELEDİYESİ");
    EXPECT_EQ(gs.ETANIM.GBIND, 25);
    EXPECT_EQ(gs.ETANIM.YUV, Money::fromUnits(5000));
    EXPECT_EQ(str(gs.ILCE), "KEÇİÖREN");
    EXPECT_EQ(str(gs.ETANIM.NPAS), "nvi-sifre");
}

TEST_F(GeneralSettingsScreen, OpeningAndClosingTakesNoReceiptNumberAndTypingOneSetsTheNext)
{
    c().exec("SET GENERATOR GEN_MAKNO TO 40");
    issueReceipt(c(), 1, 40, QDate(2024, 1, 5));
    auto w = open();
    // Even rounds close with F6 and odd ones with F5, so both ways out are tried. Showing the
    // number must read the generator, not draw from it, or 40 would have crept up by the end.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(w->shownReceiptNumber(), 40);
        EXPECT_EQ(str(w->EdMAKNO->text()), "40");
        press(w.get(), i % 2 ? Qt::Key_F5 : Qt::Key_F6);
        EXPECT_FALSE(w->isVisible());
        w->show();
    }
    EXPECT_EQ(generator(c()), 40);

    // Unchanged, the number is left alone even when another desk moved the generator meanwhile.
    c().exec("SET GENERATOR GEN_MAKNO TO 45");
    press(w.get(), Qt::Key_F5);
    EXPECT_EQ(generator(c()), 45);

    w->show();
    w->EdMAKNO->setText("1234");
    press(w.get(), Qt::Key_F5);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(c().nextGeneratorValue("MAKNO"), 1235);

    // Below a receipt issued: refused, the screen stays with what was typed.
    w->show();
    w->EdKURUM->setText("GERİ ALINMAZ");
    // 39 lies below both the issued receipt 40 and the drawn number 1235. The message expected is
    // the one for issued receipts, so that limit is tested first.
    w->EdMAKNO->setText("39");
    press(w.get(), Qt::Key_F5);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(str(messages.last()), str(definitions::kReceiptBelowIssuedMessage.arg(40)));
    EXPECT_EQ(str(w->EdKURUM->text()), "GERİ ALINMAZ");
    EXPECT_EQ(generator(c()), 1235);
    // The name typed together with the bad number was not stored either, as row and number are
    // saved as one unit.
    EXPECT_TRUE(c().scalar("SELECT KURUM FROM ETANIM").isNull());
    press(w.get(), Qt::Key_F6);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(GeneralSettingsScreen, BadInputIsRefusedAndTheScreenStaysOpenWithEverythingTyped)
{
    struct Case {
        const char* what;
        std::function<void(TFRMGENTAN&)> type;
        QString message;
    };
    // Each case spoils one field after the screen has opened with good values. The full message is
    // compared: it names the field by its label, and in some cases a second line says what is
    // wrong with the way the number was typed.
    const Case cases[] = {
        {"empty desk", [](TFRMGENTAN& w) { w.EdVEZNO->clear(); }, definitions::kBadDeskMessage},
        {"desk too wide", [](TFRMGENTAN& w) { w.EdVEZNO->setText("40000"); }, definitions::kBadDeskMessage},
        {"letters as desk", [](TFRMGENTAN& w) { w.EdVEZNO->setText("3a"); }, definitions::kBadDeskMessage},
        {"empty receipt number", [](TFRMGENTAN& w) { w.EdMAKNO->clear(); }, definitions::kBadReceiptNumberMessage},
        {"letters as receipt", [](TFRMGENTAN& w) { w.EdMAKNO->setText("12x"); },
         definitions::kBadReceiptNumberMessage},
        {"empty deferral interest", [](TFRMGENTAN& w) { w.EdTECFAIZ->clear(); },
         definitions::kBadDeferralInterestMessage},
        {"letters as deferral interest", [](TFRMGENTAN& w) { w.EdTECFAIZ->setText("1,5a"); },
         definitions::kBadDeferralInterestMessage + "\nYalnız rakam, binlikler arasında nokta ve ondalıktan önce virgül yazılabilir: 1.250,50."},
        {"discount 150", [](TFRMGENTAN& w) { w.EdGBIND->setText("150"); }, definitions::kDiscountRangeMessage},
        {"discount -1", [](TFRMGENTAN& w) { w.EdGBIND->setText("-1"); }, definitions::kDiscountRangeMessage},
        {"VAT rate -1", [](TFRMGENTAN& w) { w.EdKDVOR->setText("-1"); },
         definitions::kNegativeValueMessage.arg("K.D.V Oranı")},
        {"VAT rate no number", [](TFRMGENTAN& w) { w.EdKDVOR->setText(","); },
         definitions::kBadValueMessage.arg("K.D.V Oranı") + "\nRakam yazılmamış."},
        {"amount no number", [](TFRMGENTAN& w) { w.EdDVTUT->setText("12,4,5"); },
         definitions::kBadValueMessage.arg("Damga Vergisi Tutarı") + "\nOndalık virgülü bir kez yazılır: 1.250,50."},
        {"period number 0",
         [](TFRMGENTAN& w) {
             w.addRow(w.GridDONEM);
             w.GridDONEM->setItem(0, 0, new QTableWidgetItem("0"));
             w.GridDONEM->setItem(0, 1, new QTableWidgetItem("SIFIR"));
         },
         definitions::kPeriodNumberMessage},
        {"due date no date",
         [](TFRMGENTAN& w) {
             w.addRow(w.GridDONEM);
             w.GridDONEM->setItem(0, 0, new QTableWidgetItem("1"));
             // The date has the right form, but February has no day 31. It must be refused and not
             // stored as an empty or a shifted date.
             w.GridDONEM->setItem(0, 2, new QTableWidgetItem("31.02.2024"));
         },
         definitions::kBadValueMessage.arg("Son Öd.Tar.")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A new screen for each case, so that bad input left over from one case cannot cause the
        // refusal of the next.
        auto w = open();
        w->EdKURUM->setText("YAZILAN");
        k.type(*w);
        const QString before = everything(c());
        const auto registryBefore = gs.registry.VEZNO;
        messages.clear();
        press(w.get(), Qt::Key_F5);
        // Exactly one message is expected: the save stops at the first fault and does not go on to
        // report others.
        EXPECT_EQ(messages.texts(), QStringList{k.message});
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(str(w->EdKURUM->text()), "YAZILAN");
        EXPECT_EQ(str(everything(c())), str(before));
        // A refusal must hold back the workstation's own values as well. The desk number must not
        // be taken over while the database part is turned down.
        EXPECT_EQ(gs.registry.VEZNO, registryBefore);
        // F6 checks the desk too, so the cases that spoil it could not be closed without typing a
        // good one first.
        w->EdVEZNO->setText("3");
        press(w.get(), Qt::Key_F6);
        EXPECT_FALSE(w->isVisible());
    }
    // F6 reads the desk too: the way out of a bad desk is to type a good one.
    auto w = open();
    w->EdVEZNO->clear();
    messages.clear();
    press(w.get(), Qt::Key_F6);
    EXPECT_EQ(messages.texts(), QStringList{definitions::kBadDeskMessage});
    EXPECT_TRUE(w->isVisible());
    w->EdVEZNO->setText("7");
    press(w.get(), Qt::Key_F6);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(gs.registry.VEZNO, 7);
}

TEST_F(GeneralSettingsScreen, DeferralInterestOneAndAHalfRoundTrips)
{
    auto w = open();
    EXPECT_EQ(str(w->EdTECFAIZ->text()), "0");   // the new database holds none
    w->EdTECFAIZ->setText("1,5");
    press(w.get(), Qt::Key_F5);
    ASSERT_FALSE(w->isVisible());
    EXPECT_EQ(c().scalar("SELECT TECFAIZ FROM TANIM").toDouble(), 1.5);
    w->show();
    EXPECT_EQ(str(w->EdTECFAIZ->text()), "1,5");
    // The second save starts from the text "1,5" that the screen wrote itself. Reading the comma
    // wrongly would change the rate here, although nobody touched it.
    press(w.get(), Qt::Key_F5);
    EXPECT_EQ(c().scalar("SELECT TECFAIZ FROM TANIM").toDouble(), 1.5);
}

TEST_F(GeneralSettingsScreen, PeriodGridShowsAndStoresOnlyTheOwnRevenueType)
{
    c().exec("INSERT INTO DONEM (TUR, DON, DONEM, VTAR, BASAY) VALUES ('1', 1, 'SU 1', '2024-03-31', '1')");
    c().exec("INSERT INTO DONEM (TUR, DON, DONEM, VTAR, BASAY) VALUES ('5', 2, 'ÇTV 2', '2024-11-30', '6')");
    const QString others = dump(c(), "SELECT * FROM DONEM WHERE TUR<>'2' ORDER BY TUR");
    auto w = open();
    EXPECT_EQ(w->GridDONEM->rowCount(), 0);
    w->GridDONEM->setFocus();
    // The key is sent to the grid, not the window, since adding a row concerns the grid that is
    // being worked in.
    press(w->GridDONEM, Qt::Key_Insert);
    ASSERT_EQ(w->GridDONEM->rowCount(), 1);
    w->GridDONEM->setItem(0, 0, new QTableWidgetItem("1"));
    w->GridDONEM->setItem(0, 1, new QTableWidgetItem("1. TAKSİT"));
    w->GridDONEM->setItem(0, 2, new QTableWidgetItem("31.05.2024"));
    w->GridDONEM->setItem(0, 3, new QTableWidgetItem("1"));
    press(w.get(), Qt::Key_F5);
    ASSERT_FALSE(w->isVisible());
    EXPECT_EQ(str(dump(c(), "SELECT TUR, DON, DONEM, VTAR, BASAY FROM DONEM WHERE TUR='2'")),
              "2|1|1. TAKSİT|2024-05-31|1");
    EXPECT_EQ(str(dump(c(), "SELECT * FROM DONEM WHERE TUR<>'2' ORDER BY TUR")), str(others));

    // Shown again: the own row alone; deleting it asks first and touches no other type.
    w->show();
    ASSERT_EQ(w->GridDONEM->rowCount(), 1);
    // The screen shows day, month and year separated by dots, while the dump of the same row above
    // has the ISO form, 2024-05-31.
    EXPECT_EQ(str(w->GridDONEM->item(0, 2)->text()), "31.05.2024");
    messages.answer(false);
    // With the answer no, the row must stay. The question is put again at the second attempt,
    // which is why two are recorded.
    w->deleteRow(w->GridDONEM, 0);
    EXPECT_EQ(w->GridDONEM->rowCount(), 1);
    messages.answer(true);
    w->deleteRow(w->GridDONEM, 0);
    EXPECT_EQ(w->GridDONEM->rowCount(), 0);
    EXPECT_EQ(messages.texts(), QStringList({definitions::kDeleteRowQuestion, definitions::kDeleteRowQuestion}));
    // Saving an empty grid must delete the stored periods of type 2. Taking an empty list for
    // "nothing to change" would bring the row back.
    press(w.get(), Qt::Key_F5);
    EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM DONEM WHERE TUR='2'").toInt(), 0);
    EXPECT_EQ(str(dump(c(), "SELECT * FROM DONEM WHERE TUR<>'2' ORDER BY TUR")), str(others));
}

TEST_F(GeneralSettingsScreen, CancelDropsTheEditsButKeepsTheWorkstationChoices)
{
    c().exec("INSERT INTO YDOR (DONEM, ORAN, ORAN1) VALUES ('2024', 29.3, 58.6)");
    c().exec("INSERT INTO VERDON (DONAD, BASYIL, BITYIL) VALUES ('2022-2025', 2022, 2025)");
    c().exec("UPDATE TANIM SET TECFAIZ=2");
    // Taken after the rows above are stored, so that the comparison covers existing rows that were
    // edited as well as new ones that were typed.
    const QString before = everything(c());
    auto w = open();
    ASSERT_EQ(w->GridYDOR->rowCount(), 1);
    w->GridYDOR->item(0, 1)->setText("99");
    w->addRow(w->GridVERDON);
    w->GridVERDON->setItem(1, 0, new QTableWidgetItem("2026-2029"));
    w->EdKURUM->setText("İPTAL EDİLECEK");
    w->addRow(w->GridDONEM);
    w->GridDONEM->setItem(0, 0, new QTableWidgetItem("1"));
    // Taken at once, whatever closes the screen.
    choose(w->CbRSOR, "A");
    choose(w->CbARATUR, "S");
    choose(w->CbARASEK, "M");
    EXPECT_EQ(str(gs.registry.RSOR), "A");
    EXPECT_EQ(str(gs.registry.ARATUR), "S");
    EXPECT_EQ(str(gs.registry.ARASEK), "M");
    // Taken when the screen closes.
    w->EdSERI->setText("ZX");
    w->EdVEZNO->setText("12");
    w->EdSAYI->setText("2024/77");
    // Taken by F5 alone.
    w->EdNVIYOL->setText("/baska/yol");
    // The new series is typed but the screen is still open, so the settings must still hold the
    // old one; after F6 they hold "ZX".
    EXPECT_EQ(str(gs.registry.SERI), "AB");
    press(w.get(), Qt::Key_F6);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(str(everything(c())), str(before));
    EXPECT_EQ(str(gs.registry.RSOR), "A");
    EXPECT_EQ(str(gs.registry.ARATUR), "S");
    EXPECT_EQ(str(gs.registry.ARASEK), "M");
    EXPECT_EQ(str(gs.registry.SERI), "ZX");
    EXPECT_EQ(gs.registry.VEZNO, 12);
    EXPECT_EQ(str(gs.registry.SAYI), "2024/77");
    // F6 does not take the path over, unlike the series and the desk number. The F5 further down
    // does.
    EXPECT_EQ(str(gs.registry.NVIYOL), "/opt/nvi");

    // Opened again it shows what is stored, and the workstation's values as they now are.
    w->show();
    EXPECT_EQ(str(w->GridYDOR->item(0, 1)->text()), "29,3");
    EXPECT_EQ(w->GridVERDON->rowCount(), 1);
    EXPECT_EQ(w->GridDONEM->rowCount(), 0);
    EXPECT_TRUE(w->EdKURUM->text().isEmpty());
    EXPECT_EQ(str(TFRMGENTAN::codeOf(w->CbARATUR)), "S");
    EXPECT_EQ(str(w->EdSERI->text()), "ZX");
    EXPECT_EQ(str(w->EdVEZNO->text()), "12");
    w->EdNVIYOL->setText("/baska/yol");
    press(w.get(), Qt::Key_F5);
    EXPECT_EQ(str(gs.registry.NVIYOL), "/baska/yol");
    EXPECT_EQ(str(everything(c())), str(before));   // nothing of the tables was touched
}

// The desk's receipt series and number reach the settings file with the save itself: a program
// killed afterwards (no close steps) starts again with them.
TEST_F(GeneralSettingsScreen, TheSaveWritesThisDesksSeriesAndNumberToTheSettingsFileAtOnce)
{
    const QString file = dir.path() + "/ZERPA.ini";
    QSettings store(file, QSettings::IniFormat);
    definitions::registerSettingsScreens(gs, dm, store);
    auto& registry = shell::ScreenRegistry::instance();
    // The registry hands out screens by name under a general type, so the test casts to the one
    // registered under this name; a missing screen stays null and is caught below.
    auto* w = static_cast<TFRMGENTAN*>(registry.screen("TFRMGENTAN"));
    ASSERT_NE(w, nullptr);
    w->show();
    w->EdSERI->setText("KZ");
    w->EdVEZNO->setText("7");
    press(w, Qt::Key_F5);
    EXPECT_FALSE(w->isVisible());
    // Read as the next start reads it, from the file.
    const QSettings next(file, QSettings::IniFormat);
    EXPECT_EQ(str(next.value("SERI").toString()), "KZ");
    EXPECT_EQ(next.value("VEZNO").toString().toInt(), 7);
    // The registration was given this test's own data module and settings store. It is withdrawn
    // before both go out of scope, so that no later test opens a screen that refers to them.
    registry.unregisterScreen("TFRMGENTAN");
}

TEST_F(GeneralSettingsScreen, WithoutTheChangeLetterF5IsDisabledAndDoesNothing)
{
    struct Case {
        const char* add;
        const char* change;
        bool enabled;
    };
    // Only the change letter counts. The right to add does not enable F5, as E/H shows, and an
    // empty letter is the same as a refusal.
    const Case cases[] = {{"E", "H", false}, {"H", "E", true}, {"E", "E", true}, {"E", "", false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.add) + "/" + k.change);
        logInWithLetters(k.add, k.change);
        auto w = open();
        ASSERT_TRUE(w->isVisible());
        EXPECT_EQ(w->BtnKayit->isEnabled(), k.enabled);
        EXPECT_TRUE(w->BtnIptal->isEnabled());
        w->EdKURUM->setText(k.change);
        press(w.get(), Qt::Key_F5);
        // With the right, F5 saves and closes; without it, the screen stays open and KURUM stays
        // NULL. Both are checked, because a disabled button alone would not prove that the key is
        // blocked too.
        EXPECT_EQ(w->isVisible(), !k.enabled);
        EXPECT_EQ(c().scalar("SELECT KURUM FROM ETANIM").isNull(), !k.enabled);
        if (w->isVisible()) press(w.get(), Qt::Key_F6);
        EXPECT_FALSE(w->isVisible());
        // Back to NULL, as the next case tells a stored row from an untouched one by whether KURUM
        // is empty.
        c().exec("UPDATE ETANIM SET KURUM=NULL");
        gs.clearLogin();
    }
    // Logins off: the button is there for everyone.
    gs.ETANIM.UDUR = "0";
    auto w = open();
    EXPECT_TRUE(w->BtnKayit->isEnabled());
    press(w.get(), Qt::Key_F6);
}

TEST_F(GeneralSettingsScreen, WithoutARightsRowTheScreenDoesNotOpen)
{
    c().exec("DELETE FROM RIGHTS WHERE HNO=1 AND KOD=141");
    gs.ETANIM.UDUR = "1";
    gs.completeLogin(c(), 1, "ZEMO");
    TFRMGENTAN w(dm, gs);
    // exec() must return at once. A refused window that still entered its modal loop would leave
    // the test waiting for a close that nobody can give.
    EXPECT_EQ(w.exec(), int(QDialog::Rejected));
    EXPECT_EQ(messages.texts(), QStringList{shell::kNoRightMessage});
    w.show();
    EXPECT_FALSE(w.isVisible());
    // The commands are tried directly as well, so that a hidden screen cannot be made to save by a
    // path that goes round its buttons.
    for (shell::Command command : w.commands()) EXPECT_FALSE(w.runCommand(command));
    // Registered under its name, as the menu and the start-up open it.
    QSettings store(dir.path() + "/ZERPA.ini", QSettings::IniFormat);
    definitions::registerSettingsScreens(gs, shell::DM(), store);
    EXPECT_TRUE(shell::ScreenRegistry::instance().has("TFRMGENTAN"));
}

TEST(LogoFileDialog, ItsFiltersAreNamedInTurkishAndOfferThePictureKindsTheLogoTakes)
{
    // Each entry "Name (patterns)": a Turkish name, the two picture kinds the logo is read from.
    QStringList names, patterns;
    for (const QString& entry : definitions::kLogoFileFilter.split(";;")) {
        // An entry such as "Simgeler (*.ico)" is cut at the blank and bracket: the name is what
        // stands before them, the pattern what follows without the closing bracket. An entry with
        // no name fails here.
        const qsizetype open = entry.indexOf(" (");
        ASSERT_GT(open, 0) << entry.toStdString();
        names << entry.left(open);
        patterns << entry.mid(open + 2).chopped(1);
    }
    // The order matters too: the first entry is the one a Qt file dialog starts with, so both
    // kinds are offered without choosing a filter.
    EXPECT_EQ(names, (QStringList{"Tüm Resim Dosyaları", "Bit Eşlem Resimleri", "Simgeler"}));
    EXPECT_EQ(patterns, (QStringList{"*.bmp *.ico", "*.bmp", "*.ico"}));
    for (const char* english : {"All", "Bitmaps", "Icons", "Files"})
        EXPECT_FALSE(definitions::kLogoFileFilter.contains(QLatin1String(english))) << english;
    EXPECT_EQ(definitions::kLogoFileTitle, "Logo Dosyası Seçin");
}

TEST_F(GeneralSettingsScreen, TheLogoIsAddedFromAPictureFileAndRemovedAndReachesReportHeaders)
{
    auto w = open();
    // A file that is no picture is refused and changes nothing.
    logoFile = dir.path() + "/bozuk.bmp";
    {
        QFile f(logoFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The text begins with the letters "BM", as a bitmap does, and the name ends in .bmp.
        // Neither may be enough: the file has to decode as a picture.
        f.write("BM bu bir resim değil");
    }
    w->BtnLogoEkle->click();
    EXPECT_EQ(messages.texts(), QStringList{definitions::kBadLogoMessage});
    EXPECT_TRUE(w->logo().isEmpty());

    logoFile = writeBitmap(dir.path(), 64, 32);
    w->BtnLogoEkle->click();
    EXPECT_FALSE(w->logo().isEmpty());
    EXPECT_FALSE(w->ImgLOGO->pixmap().isNull());
    press(w.get(), Qt::Key_F5);
    ASSERT_FALSE(w->isVisible());
    // The report header is built from the settings in memory, so they are read again before it is
    // checked.
    gs.TANIMOKU(c());
    const report::HeaderInfo header = shell::reportHeader(gs, QDate(2024, 3, 5));
    EXPECT_EQ(header.logo.size(), QSize(64, 32));
    // The size alone could match a blank picture. The colour written by writeBitmap shows that the
    // content came through as well.
    EXPECT_EQ(header.logo.pixelColor(10, 10), QColor(200, 30, 40));

    // "Sil" clears it, kept by F5; F6 after "Ekle" keeps the stored one.
    w->show();
    logoFile = writeBitmap(dir.path(), 8, 8);
    w->BtnLogoEkle->click();
    // The 8 by 8 picture was on the screen only. After F6 the header must still have the stored
    // one of 64 by 32.
    press(w.get(), Qt::Key_F6);
    gs.TANIMOKU(c());
    EXPECT_EQ(shell::reportHeader(gs, QDate(2024, 3, 5)).logo.size(), QSize(64, 32));
    w->show();
    w->BtnLogoSil->click();
    EXPECT_TRUE(w->ImgLOGO->pixmap().isNull());
    press(w.get(), Qt::Key_F5);
    // Removing the logo stores NULL, not an empty value, so the row looks like one that never had
    // a logo.
    EXPECT_TRUE(c().scalar("SELECT LOGO FROM ETANIM").isNull());
    gs.TANIMOKU(c());
    EXPECT_TRUE(shell::reportHeader(gs, QDate(2024, 3, 5)).logo.isNull());
}

TEST_F(GeneralSettingsScreen, WhatCouldNotBeReadCannotBeStored)
{
    // A screen that could not read everything would store its empty fields over the row.
    c().exec("UPDATE ETANIM SET KURUM='KALMALI'");
    // Makes one part of the load fail while the settings row itself is intact, so an F5 that went
    // through would have a good row to overwrite.
    c().exec("DROP TABLE VERDON");
    auto w = open();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].kind, shell::ScriptedMessages::Shown::Error);
    EXPECT_FALSE(w->BtnKayit->isEnabled());
    press(w.get(), Qt::Key_F5);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(str(c().scalar("SELECT KURUM FROM ETANIM").toString()), "KALMALI");
    // Cancelling stays possible after a failed load; otherwise the clerk could not leave the
    // window.
    press(w.get(), Qt::Key_F6);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(GeneralSettingsScreen, TheVatRateIsShownForTheGeneralRateOnly)
{
    // Starts with the general rate switched off but a rate stored, so the field must be filled
    // although it is hidden at first.
    c().exec("UPDATE ETANIM SET KDVSEK='H', KDVOR=18");
    auto w = open();
    EXPECT_TRUE(w->EdKDVOR->isHidden());
    choose(w->CbKDVSEK, "G");
    EXPECT_FALSE(w->EdKDVOR->isHidden());
    EXPECT_EQ(str(w->EdKDVOR->text()), "18");
    choose(w->CbKDVSEK, "H");
    EXPECT_TRUE(w->EdKDVOR->isHidden());
    press(w.get(), Qt::Key_F6);
}

TEST_F(GeneralSettingsScreen, ValuesTheListsDoNotOfferAreKeptAsTheyAre)
{
    // A province missing from the lookup, an account of a sibling program, a rounding step the
    // list does not know and an amount with four decimals survive an untouched save.
    c().exec("UPDATE ETANIM SET ILKD='99', ILCEKD=7, BN='77', YUV=0.25, ISTISNA=10.1234, GDUR='X'");
    const QString before = dump(c(), "SELECT * FROM ETANIM");
    auto w = open();
    EXPECT_EQ(str(TFRMGENTAN::codeOf(w->CbILKD)), "99");
    EXPECT_EQ(str(TFRMGENTAN::codeOf(w->CbBN)), "77");
    // The screen shows two decimals while 10.1234 is stored. An untouched field must therefore
    // keep the stored amount; writing back what is shown would cut it to 10.12.
    EXPECT_EQ(str(w->EdISTISNA->text()), "10,12");
    press(w.get(), Qt::Key_F5);
    ASSERT_FALSE(w->isVisible());
    EXPECT_EQ(str(dump(c(), "SELECT * FROM ETANIM")), str(before));

    // Choosing a listed province drops the district of the earlier one.
    w->show();
    choose(w->CbILKD, "34");
    // One entry is left, for the one district that the fixture stores for province 34. It is not
    // chosen by itself, so ILCEKD is saved as NULL, and the old 7 does not end up under the wrong
    // province.
    EXPECT_EQ(w->CbILCEKD->count(), 1);
    EXPECT_TRUE(TFRMGENTAN::codeOf(w->CbILCEKD).isEmpty());
    press(w.get(), Qt::Key_F5);
    EXPECT_EQ(str(c().scalar("SELECT ILKD FROM ETANIM").toString()), "34");
    EXPECT_TRUE(c().scalar("SELECT ILCEKD FROM ETANIM").isNull());
}

TEST_F(GeneralSettingsScreen, TheMenuItemReloadsTheSavedRowAndSwitchesToTheYearTyped)
{
    // The program's own start-up with the registered window as its settings editor.
    QTemporaryDir place;
    const QString folder = place.path() + "/DATA";
    QDir().mkpath(folder);
    for (const QString year : {"2024", "2025"}) {
        // Each pass takes a new database file and moves it to the name the start-up expects for
        // that year. Both years get a declaration period, so that the period check does not open
        // the editor by itself.
        ASSERT_TRUE(QFile::rename(testing_support::freshDatabaseFile(), folder + "/ZUV" + year + ".GDB"));
        auto y = testing_support::openDatabase(folder + "/ZUV" + year + ".GDB");
        y->exec("INSERT INTO VERDON (DONAD, BASYIL, BITYIL) VALUES ('2022-2025', 2022, 2025)");
    }
    QSettings store(place.path() + "/ZERPA.ini", QSettings::IniFormat);
    store.setValue("YOL", folder);
    store.setValue("YIL", "2024");
    // The program's own data module, as the registered window uses it.
    shell::TDM& programDm = shell::DM();
    definitions::registerSettingsScreens(gs, programDm, store);
    shell::StartupDialogs dialogs;
    dialogs.settingsEditor = shell::programStartupDialogs(gs).settingsEditor;
    shell::StartupController controller(gs, programDm, store, folder, dialogs);
    controller.IBASEAC(QDate(2024, 3, 5));
    ASSERT_TRUE(controller.startupSteps(QDate(2024, 3, 5)));
    ASSERT_EQ(str(gs.registry.YIL), "2024");

    // While the modal window is open: type, then press a key.
    const auto whileOpen = [](std::function<void(TFRMGENTAN&)> act) {
        // workYearSwitch blocks in the window's own event loop, so the typing has to be queued
        // beforehand and runs inside that loop. The action is copied into the timer, because this
        // helper has returned by then.
        QTimer::singleShot(0, [act] {
            auto* w = static_cast<TFRMGENTAN*>(shell::ScreenRegistry::instance().screen("TFRMGENTAN"));
            EXPECT_TRUE(w->isVisible());
            act(*w);
            // A key that failed to close the window would otherwise leave the modal loop running
            // and the test hanging instead of failing.
            if (w->isVisible()) w->closeFromButton(false);   // never left waiting
        });
    };
    whileOpen([](TFRMGENTAN& w) {
        EXPECT_EQ(str(w.MaskEdit1->text()), "2024");
        w.EdKURUM->setText("YENİ KURUM");
        press(&w, Qt::Key_F5);
    });
    EXPECT_TRUE(controller.workYearSwitch(QDate(2024, 3, 5)));
    EXPECT_EQ(str(gs.ETANIM.KURUM), "YENİ KURUM");

    whileOpen([](TFRMGENTAN& w) {
        w.MaskEdit1->setText("2025");
        // The year is taken over although the window is left with F6: it selects which database to
        // open and is not part of the row being cancelled.
        press(&w, Qt::Key_F6);
    });
    EXPECT_TRUE(controller.workYearSwitch(QDate(2024, 3, 5)));
    EXPECT_EQ(str(gs.registry.YIL), "2025");
    EXPECT_EQ(str(store.value("YIL").toString()), "2025");
    EXPECT_TRUE(gs.ETANIM.KURUM.isEmpty());   // the other year's row
    // The registered screens hold references to the store and the data module, so they are
    // destroyed before the database is closed and the store goes out of scope.
    shell::ScreenRegistry::instance().destroyAll();
    programDm.closeMainDatabase();
}

// A new year has no declaration period: the start-up's period check opens "Genel Tanımlar",
// the clerk types the period there and saves. What was saved is in use at once (the period the
// year runs in, the main window's period line), not only after a restart.
TEST_F(GeneralSettingsScreen, APeriodSavedWhenTheStartUpOpensTheEditorIsInUseAtOnce)
{
    QTemporaryDir place;
    const QString folder = place.path() + "/DATA";
    QDir().mkpath(folder);
    // Unlike the test above, no VERDON row is inserted, so the period check at the start finds
    // nothing that covers 2024.
    ASSERT_TRUE(QFile::rename(testing_support::freshDatabaseFile(), folder + "/ZUV2024.GDB"));
    QSettings store(place.path() + "/ZERPA.ini", QSettings::IniFormat);
    store.setValue("YOL", folder);
    store.setValue("YIL", "2024");
    shell::TDM& programDm = shell::DM();
    definitions::registerSettingsScreens(gs, programDm, store);
    shell::StartupDialogs dialogs;
    dialogs.settingsEditor = shell::programStartupDialogs(gs).settingsEditor;
    shell::StartupController controller(gs, programDm, store, folder, dialogs);
    bool typed = false;
    // Queued before IBASEAC, which opens the editor and does not return until it is closed. If the
    // editor is not there when the timer fires, "typed" stays false and the assertion below prints
    // the messages shown.
    QTimer::singleShot(0, [&typed] {
        auto* w = static_cast<TFRMGENTAN*>(shell::ScreenRegistry::instance().screen("TFRMGENTAN"));
        if (!w || !w->isVisible()) return;
        w->addRow(w->GridVERDON);
        const int row = w->GridVERDON->rowCount() - 1;
        w->GridVERDON->setItem(row, 0, new QTableWidgetItem("2022-2025"));
        w->GridVERDON->setItem(row, 1, new QTableWidgetItem("2022"));
        w->GridVERDON->setItem(row, 2, new QTableWidgetItem("2025"));
        press(w, Qt::Key_F5);
        typed = !w->isVisible();
        if (w->isVisible()) w->closeFromButton(false);   // never left waiting
    });
    controller.IBASEAC(QDate(2024, 3, 5));
    ASSERT_TRUE(typed) << str(messages.texts().join("|"));
    // One warning and no second: the check made after the save found the period just typed.
    EXPECT_EQ(messages.texts(), QStringList{shell::kPeriodWarning});
    // The test has not read the settings again itself, so these years must have come from the
    // start-up after the editor closed.
    EXPECT_EQ(gs.DeclarationPeriodStartYear, 2022);
    EXPECT_EQ(gs.DeclarationPeriodEndYear, 2025);
    EXPECT_TRUE(gs.periodCoversWorkYear());
    ASSERT_TRUE(controller.startupSteps(QDate(2024, 3, 5)));
    shell::TFRMMENU menu(controller, gs);
    menu.refresh();
    EXPECT_EQ(str(menu.LVDON->text()), "2022-2025");
    shell::ScreenRegistry::instance().destroyAll();
    programDm.closeMainDatabase();
}

TEST_F(GeneralSettingsScreen, AStoredSecretIsRemovedOnlyByItsOwnTick)
{
    c().exec("UPDATE ETANIM SET NPAS='nvi-sifre', TOKEN='takbis-anahtar'");
    const auto secrets = [this] {
        // "-" stands for NULL. Without COALESCE a single missing secret would make the whole
        // joined text NULL and hide the other one.
        return str(c().scalar("SELECT COALESCE(NPAS, '-') || '/' || COALESCE(TOKEN, '-') FROM ETANIM").toString());
    };
    auto w = open();
    // The ticks can be used because both secrets are stored; with nothing stored the box is
    // disabled, as the password's is later on.
    EXPECT_TRUE(w->CbNPASSil->isEnabled());
    EXPECT_TRUE(w->CbTOKENSil->isEnabled());
    // Empty fields keep what is stored.
    press(w.get(), Qt::Key_F5);
    ASSERT_FALSE(w->isVisible());
    EXPECT_EQ(secrets(), "nvi-sifre/takbis-anahtar");

    // The tick removes the password; the field is emptied and closed while it is ticked.
    w->show();
    // Text typed before the tick is thrown away, so one save cannot ask both to remove the
    // password and to replace it.
    w->EdNPAS->setText("yazılan");
    w->CbNPASSil->setChecked(true);
    EXPECT_FALSE(w->EdNPAS->isEnabled());
    EXPECT_TRUE(w->EdNPAS->text().isEmpty());
    press(w.get(), Qt::Key_F5);
    ASSERT_FALSE(w->isVisible());
    // The token is still there: each tick acts on its own column.
    EXPECT_EQ(secrets(), "-/takbis-anahtar");

    // Nothing stored, nothing to remove; the key goes by its own tick.
    w->show();
    // The tick does not survive the save. Left set, it would remove the next password that the
    // clerk stores.
    EXPECT_FALSE(w->CbNPASSil->isEnabled());
    EXPECT_FALSE(w->CbNPASSil->isChecked());
    EXPECT_TRUE(w->EdNPAS->isEnabled());
    w->CbTOKENSil->setChecked(true);
    press(w.get(), Qt::Key_F5);
    ASSERT_FALSE(w->isVisible());
    EXPECT_EQ(secrets(), "-/-");
    EXPECT_TRUE(messages.texts().isEmpty()) << str(messages.texts().join('|'));
}
