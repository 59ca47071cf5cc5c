// The database check's repairs on real database files: each fault planted once is found and
// mended, a second run changes nothing, and rows that cannot be changed are counted.

#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "office/database_check.h"
#include "ledger/unused_receipts.h"
#include "shell/rights.h"
#include "shell/handler_boundary.h"
#include "shell/scripted_messages.h"
#include "support/ledger_findings.h"
#include "support/test_database.h"

#include <QDate>
#include <QHash>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>
#include <memory>
#include <optional>
#include <string>

namespace {

using shell::DatabaseCheck;
using shell::RepairCount;

// Lines compared as one text, so that a failure shows them as text.
std::string text(const QStringList& lines)
{
    return lines.join('\n').toStdString();
}

// An empty optional becomes a null QVariant that still carries the type Double, so the bound
// parameter writes NULL and not 0. The repairs treat the two differently: a voucher whose total is
// empty is left empty, while a stored 0 is a figure to compare.
QVariant nullable(std::optional<double> v)
{
    return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Double));
}

// A fresh database and the rows the cases plant, with the log the operations write.
class DatabaseCheckTest : public ::testing::Test {
protected:
    // gtest calls this once before each test; the generator test also calls it itself for every
    // case. Assigning the pointer closes the earlier connection, so an object made from the
    // earlier *c must not be used afterwards.
    void SetUp() override { c = testing_support::openFreshDatabase(); }

    // Builds a check on the present connection whose log and progress go into the fixture's own
    // members, so a test reads logLines after the operation. The hooks hold `this`, and the check
    // is made on *c: a test that swaps c has to do so before it calls here. Several checks made in
    // one test add to the same logLines.
    DatabaseCheck check(qint64 batchSpan = 50000)
    {
        shell::CheckHooks hooks;
        hooks.log = [this](const QString& line) { logLines << line; };
        hooks.progress = [this](qint64 done, qint64 total) {
            // Asserted on each progress call of every check made here, so an operation that counts
            // past its announced total fails whichever test runs it.
            EXPECT_LE(done, total);
            ++progressCalls;
        };
        DatabaseCheck dc(*c, hooks);
        // The default span puts the few planted rows into one batch or a handful; tests pass 1, 2
        // or 3 to make an operation cross batch edges with the same few rows.
        dc.setBatchSpan(batchSpan);
        return dc;
    }

    void person(int tsn) { c->exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI) VALUES (:T, 'G', 'Ayşe')", {{"T", tsn}}); }
    void taxpayer(int mukno, int tsn)
    {
        c->exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO) VALUES (:M, :T)", {{"M", mukno}, {"T", tsn}});
    }
    // Defines an account code for revenue '2'. Lines are planted with code "01" unless told
    // otherwise, so a test that reads the report's unknown-account section needs account("01")
    // first, or its sound lines would be listed there too.
    void account(const QString& code)
    {
        c->exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI) VALUES ('2', :K, 'Bina Vergisi')", {{"K", code}});
    }
    // Plants the head row alone; its lines come from line() and nothing here makes the total agree
    // with them. That is what lets a test plant a wrong total. A nullopt total is stored as NULL.
    void voucher(int no, int tsn, int mukno, std::optional<double> total, const QDate& date = QDate(2024, 1, 10),
                 const QString& tur = "2")
    {
        c->exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, TUTAR, THSDUR, THKTUR)"
                " VALUES (:TUR, :NO, :TSN, :MN, :TAR, :TUT, 'T', '1')",
                {{"TUR", tur}, {"NO", no}, {"TSN", tsn}, {"MN", mukno}, {"TAR", date}, {"TUT", nullable(total)}});
    }
    // The values of one ledger line, filled with designated initializers, which C++ requires in
    // the order of declaration: a new field has to be placed where existing calls still name
    // theirs in order. The defaults describe an open line, with thsfisno 0, of revenue "2" whose
    // amounts are 0 and not NULL; a NULL amount has to be asked for with std::nullopt.
    struct Line {
        int harno;
        int thkfisno;
        int tsn;
        int mukno;
        std::optional<double> tutar = 0.0;
        std::optional<double> kdv = 0.0;
        std::optional<double> gec = 0.0;
        int thsfisno = 0;
        QString tur = "2";
        QString yhkod = "01";
        QDate vtar = QDate(2024, 5, 31);
        // Year and period are variants and not numbers so that a test can plant the faulty forms
        // as well: an empty string or a null year, and a null period.
        QVariant yil = "2024";
        QVariant donem = 1;
        int makno = 0;
    };
    // Inserts the line without touching any voucher or receipt, so a line may name a voucher that
    // does not exist. An invalid vtar is bound as a typed null date, which is how a line without a
    // due date is planted.
    void line(const Line& l)
    {
        c->exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, VTAR, TUTAR, KDV, GEC,"
                " THSFISNO, MAKNO) VALUES (:TUR, :TFN, :TSN, :MN, :HN, :YH, :YIL, :DON, :VT, :TT, :KD, :GC, :THS, :MK)",
                {{"TUR", l.tur},
                 {"TFN", l.thkfisno},
                 {"TSN", l.tsn},
                 {"MN", l.mukno},
                 {"HN", l.harno},
                 {"YH", l.yhkod},
                 {"YIL", l.yil},
                 {"DON", l.donem},
                 {"VT", l.vtar.isValid() ? QVariant(l.vtar) : QVariant(QMetaType(QMetaType::QDate))},
                 {"TT", nullable(l.tutar)},
                 {"KD", nullable(l.kdv)},
                 {"GC", nullable(l.gec)},
                 {"THS", l.thsfisno},
                 {"MK", l.makno}});
    }
    // Plants a receipt of revenue '2'. The kind goes to THSTUR: "N" receipts are held to the sum
    // of their lines, while those planted with "T" are expected to keep their total and to survive
    // without lines.
    void collection(int no, int tsn, int mukno, double total, const QString& kind = "N",
                    const QDate& date = QDate(2024, 3, 1), int makno = 0)
    {
        c->exec("INSERT INTO TAHSIL (TUR, THSFISNO, TEKSICNO, MUKNO, TARIH, TUTAR, THSTUR, MAKNO)"
                " VALUES ('2', :NO, :TSN, :MN, :TAR, :TUT, :K, :MK)",
                {{"NO", no}, {"TSN", tsn}, {"MN", mukno}, {"TAR", date}, {"TUT", total}, {"K", kind}, {"MK", makno}});
    }
    // Both readers turn a NULL result into 0, as QVariant's conversions do. A test that has to
    // tell NULL from 0 must ask the database with IS NULL or look at the variant itself.
    double amount(const QString& sql, const db::Params& p = {}) { return c->scalar(sql, p).toDouble(); }
    qint64 number(const QString& sql, const db::Params& p = {}) { return c->scalar(sql, p).toLongLong(); }
    // GEN_ID with a step of 0 reads the generator without moving it, so a test can look at it as
    // often as it likes. nextGeneratorValue, in contrast, draws a number and leaves the generator
    // one higher.
    qint64 generator(const QString& name) { return number("SELECT GEN_ID(GEN_" + name + ", 0) FROM RDB$DATABASE"); }
    // Firebird hands out the value after the one set here: set to 6, the next number drawn is 7.
    // The name is joined into the text because an identifier cannot be bound as a parameter.
    void setGenerator(const QString& name, qint64 value)
    {
        c->exec("SET GENERATOR GEN_" + name + " TO " + QString::number(value));
    }

    // Tests that need a second desk replace this with a connection to a file whose path they know,
    // so that both connections open the same database.
    std::unique_ptr<db::Connection> c;
    // Collects across operations and across checks until a test clears it; the tests that compare
    // the whole log after an earlier step clear it first.
    QStringList logLines;
    int progressCalls = 0;
};

// --- two-decimal formatting ---------------------------------------------------------------------

// The formatting cuts a voucher's open lines to kuruş so that they still add up as they did (the
// amounts and the VAT each on their own, the last line taking what is left), and leaves a line that
// is money received or sent to accounting as it is: no voucher, receipt or dispatch list changes
// its total, and the totals repairs after it find nothing to set. It used to round every line on
// its own: two shares of 7.005 of a voucher of 14.01 became a debt of 14.02, a paid 35.005 became
// 35.01 and its receipt's total followed, and a transferred 402.005 left its dispatch list.
TEST_F(DatabaseCheckTest, FormattingRoundsAVouchersOpenLinesToTheSameTotalAndLeavesMoneyReceivedOrSent)
{
    struct Case {
        const char* what;
        int thkfisno;
        int harno;
        std::optional<double> tutar, kdv, gec;
        double tutarAfter, kdvAfter, gecAfter;
        int thsfisno = 0;
        QString tur = "2";
    };
    // Vouchers numbered with gaps and batches of two, so that batch edges and the jump over a gap
    // are crossed.
    const Case cases[] = {
        {"two shares of a voucher of 14.01", 1, 1, 7.005, 0.0, 0.0, 7.01, 0, 0},
        {"... the last takes what is left", 1, 2, 7.005, 0.0, 0.0, 7.00, 0, 0},
        {"a paid line stays", 2, 3, 35.005, 0.0, 0.5, 35.005, 0, 0.5, 50},
        {"open lines beside it", 2, 4, 10.005, 1.005, 0.0, 10.01, 1.01, 0},
        {"... the last keeps the half", 2, 5, 5.0, 0.0, 0.0, 4.995, -0.005, 0},
        {"a transferred voucher's open line stays", 3, 6, 402.005, 0.0, 0.0, 402.005, 0, 0},
        {"a credit of two halves", 4, 7, -2.675, std::nullopt, std::nullopt, -2.68, 0, 0},
        {"... empty amounts become 0", 4, 8, -2.675, 0.125, 3.3349, -2.68, 0.13, 3.33},
        {"... and the last takes the rest of each", 4, 9, 1.0, 0.125, 0.0, 1.01, 0.12, 0},
        {"already in kuruş", 100, 10, 10.0, 1.8, 0.0, 10.0, 1.8, 0},
        {"reads as 1.0000: nothing to cut", 101, 11, 1.00004999, 0.0, 0.0, 1.00004999, 0, 0},
        {"beyond any amount: its voucher is left alone", 5000, 12, 1e15, 0.5, 0.0, 1e15, 0.5, 0},
        {"... with its other line", 5000, 13, 2.675, 0.0, 0.0, 2.675, 0, 0},
        {"another revenue's lines", 5001, 14, 2.675, 0.0, 0.0, 2.675, 0, 0, 0, "1"},
        {"...", 5001, 15, 2.675, 0.0, 0.0, 2.675, 0, 0, 0, "1"},
    };
    // Each voucher's total is the sum of its planted amounts and VAT, an empty one counting 0 and
    // the late charge left out. The books therefore agree before the run, and anything the totals
    // repairs find afterwards was caused by the formatting.
    QHash<int, double> totals;
    for (const Case& k : cases) {
        line({.harno = k.harno, .thkfisno = k.thkfisno, .tsn = 1, .mukno = 1, .tutar = k.tutar, .kdv = k.kdv,
              .gec = k.gec, .thsfisno = k.thsfisno, .tur = k.tur});
        if (k.tur == "2") totals[k.thkfisno] += k.tutar.value_or(0) + k.kdv.value_or(0);
    }
    for (auto it = totals.constBegin(); it != totals.constEnd(); ++it) voucher(it.key(), 1, 1, it.value());
    // Voucher 3 now carries a dispatch list number, and that alone keeps its open line at 402.005.
    c->exec("UPDATE TAHAK SET IRSNO=7 WHERE THKFISNO=3");
    collection(50, 1, 1, 35.505);

    auto dc = check(2);
    const RepairCount first = dc.formatLedgerAmounts();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_NEAR(amount("SELECT TUTAR FROM THKTHS WHERE HARNO=:H", {{"H", k.harno}}), k.tutarAfter, 1e-9);
        EXPECT_NEAR(amount("SELECT KDV FROM THKTHS WHERE HARNO=:H", {{"H", k.harno}}), k.kdvAfter, 1e-9);
        EXPECT_NEAR(amount("SELECT GEC FROM THKTHS WHERE HARNO=:H", {{"H", k.harno}}), k.gecAfter, 1e-9);
    }
    EXPECT_EQ(first.changed, 7);
    EXPECT_EQ(first.failed, 0);
    EXPECT_EQ(number("SELECT COUNT(*) FROM THKTHS WHERE TUR='2' AND (KDV IS NULL OR GEC IS NULL)"), 0);
    // More than three calls show that the walk over voucher numbers 1 to 5000 was made in several
    // batches and not in one pass.
    EXPECT_GT(progressCalls, 3);
    // The lines left as they were are listed, with why.
    const QStringList left = dc.unroundedLineRows();
    ASSERT_EQ(left.size(), 2) << text(left);
    EXPECT_TRUE(left[0].contains("Hareket No:3") && left[0].endsWith("tahsil edilmiş")) << left[0].toStdString();
    EXPECT_TRUE(left[1].contains("Hareket No:6") && left[1].endsWith("muhasebeye aktarılmış")) << left[1].toStdString();
    EXPECT_EQ(text(logLines), text(QStringList({shell::kCheckLongWork, "       7 THKTHS kaydı düzeltildi.",
                                                "       2 hareket olduğu gibi bırakıldı (tahsil edilmiş ya da aktarılmış):",
                                                "       " + left[0], "       " + left[1], "Formatlama İşlemi Sona Erdi "})));
    // Every voucher and the receipt add up as they did: the totals repairs find nothing.
    EXPECT_EQ(dc.repairAccrualTotals().changed, 0);
    EXPECT_EQ(dc.repairCollectionTotals().changed, 0);
    EXPECT_EQ(dc.formatLedgerAmounts().changed, 0);
}

TEST_F(DatabaseCheckTest, AVoucherWhoseLineCannotBeChangedIsCountedAndTheOthersAreRounded)
{
    // Another desk holds line 5 of voucher 3 (a trigger stands in for the lock): the batch it is in
    // is split until only that voucher is left out, whole.
    c->exec("CREATE EXCEPTION E_LOCKED 'satir kilitli'");
    c->exec("CREATE TRIGGER T_LOCKED FOR THKTHS BEFORE UPDATE AS BEGIN IF (OLD.HARNO = 5) THEN EXCEPTION E_LOCKED; END");
    // Integer division pairs the lines: 1 and 2 belong to voucher 1, 3 and 4 to voucher 2, up to
    // 11 and 12 in voucher 6. Each voucher holds 2 x 1.005 = 2.01, which rounds to 1.01 and 1.00.
    for (int h = 1; h <= 12; ++h) line({.harno = h, .thkfisno = (h + 1) / 2, .tsn = 1, .mukno = 1, .tutar = 1.005});

    // A span of 100 puts all six vouchers into one batch, so the refused line makes the whole
    // batch fail first and the splitting has to find voucher 3.
    auto dc = check(100);
    const RepairCount count = dc.formatLedgerAmounts();
    EXPECT_EQ(count.changed, 10);
    EXPECT_EQ(count.failed, 2);
    EXPECT_TRUE(count.firstError.contains("satir kilitli")) << count.firstError.toStdString();
    // The exponent makes the literal a double in Firebird; without it 1.01 would be an exact
    // decimal. One line of each of the five remaining vouchers got 1.01 and the other 1.00.
    EXPECT_EQ(number("SELECT COUNT(*) FROM THKTHS WHERE TUTAR = 1.01e0"), 5);
    EXPECT_EQ(number("SELECT COUNT(*) FROM THKTHS WHERE TUTAR = 1.00e0"), 5);
    EXPECT_EQ(number("SELECT COUNT(*) FROM THKTHS WHERE TUTAR = 1.005e0 AND THKFISNO = 3"), 2);
    ASSERT_EQ(logLines.size(), 4);
    EXPECT_EQ(logLines[1], "       10 THKTHS kaydı düzeltildi.");
    EXPECT_TRUE(logLines[2].startsWith("       2 THKTHS kaydı düzeltilemedi: ")) << logLines[2].toStdString();
}

// --- voucher totals -----------------------------------------------------------------------------

TEST_F(DatabaseCheckTest, AccrualTotalsFollowTheirLinesAndTheReportListsExactlyWhatIsRepaired)
{
    person(1);
    taxpayer(1, 1);
    account("01");
    // The total before, the lines' amounts and VAT, and the total expected after. Voucher 10 has
    // 100 + 18 + 50 with an empty VAT counted as 0, so 100 becomes 168. `wrong` marks the vouchers
    // that both the report has to list and the repair has to change.
    struct Case {
        int voucher;
        std::optional<double> total;
        QList<QPair<std::optional<double>, std::optional<double>>> lines;   // TUTAR, KDV
        double after;
        bool wrong;
        QString tur = "2";
    };
    const Case cases[] = {
        {10, 100.0, {{100.0, 18.0}, {50.0, std::nullopt}}, 168.0, true},
        {11, 200.0, {{150.0, 50.0}}, 200.0, false},
        {12, 75.0, {}, 0.0, true},                                          // without lines: 0
        {13, 30.0, {{10.0, std::nullopt}, {20.0, std::nullopt}}, 30.0, false}, // no VAT on any line
        {14, 30.000001, {{30.0, 0.0}}, 30.000001, false},                   // equal as money
        {15, std::nullopt, {}, 0.0, false},                                 // empty total reads as 0
        {16, 5.0, {{7.0, 0.0}}, 5.0, false, "1"},                           // another revenue's voucher
    };
    // Runs on across all vouchers, so that no two lines share a line number.
    int harno = 1;
    QStringList listed;
    for (const Case& k : cases) {
        // The voucher number doubles as the day in January. Numbers 10 to 16 are valid days of two
        // digits, so the expected report text needs no zero padding.
        voucher(k.voucher, 1, 1, k.total, QDate(2024, 1, k.voucher), k.tur);
        for (const auto& [t, v] : k.lines)
            line({.harno = harno++, .thkfisno = k.voucher, .tsn = 1, .mukno = 1, .tutar = t, .kdv = v, .tur = k.tur});
        if (k.wrong)
            listed << QStringLiteral("Mük No:1 ThkFişNo:%1 Tarih:%2.01.2024 Tahakkuk fişi Toplamı Hatalı.. ")
                          .arg(k.voucher)
                          .arg(k.voucher);
    }

    // Runs a whole report on a cleared log and cuts out what stands between the headings of
    // sections 5 and 6. Faults the planted rows cause in other sections do not enter the
    // comparison.
    auto report = [&] {
        logLines.clear();
        check().consistencyReport();
        const int from = int(logLines.indexOf("--(5)-----Detay Tutarları İle Tutarsız Tahakkuk Fiş Listesi------"));
        const int to = int(logLines.indexOf("--(6)-----Detay Tutarları İle Tutarsız Tahsilat Fiş Listesi------"));
        return logLines.mid(from + 1, to - from - 1);
    };
    // Taken before any repair: the report must name vouchers 10 and 12, the same two the repair
    // changes below, so that an official never sees a fault listed that the repair leaves, or the
    // reverse.
    EXPECT_EQ(text(report()), text(listed));

    auto dc = check(3);
    EXPECT_EQ(dc.repairAccrualTotals().changed, 2);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.voucher);
        const QVariant total = c->scalar("SELECT TUTAR FROM TAHAK WHERE THKFISNO=:N", {{"N", k.voucher}});
        // Voucher 14 must still hold 30.000001 exactly: its difference from 30 is below a kuruş,
        // so it was not rewritten. Voucher 15 takes the other branch, since its empty total counts
        // as right and has to stay NULL and not become 0.
        if (k.total || k.wrong) EXPECT_DOUBLE_EQ(total.toDouble(), k.after);
        else EXPECT_TRUE(total.isNull());
    }
    EXPECT_EQ(dc.repairAccrualTotals().changed, 0);
    EXPECT_TRUE(report().isEmpty());
}

TEST_F(DatabaseCheckTest, CollectionTotalsCountLatePaymentChargesAndLeaveVouchersWithoutLines)
{
    person(1);
    taxpayer(1, 1);
    account("01");
    voucher(10, 1, 1, 400.0);
    line({.harno = 1, .thkfisno = 10, .tsn = 1, .mukno = 1, .tutar = 100.0, .kdv = 18.0, .gec = 5.5, .thsfisno = 70});
    line({.harno = 2, .thkfisno = 10, .tsn = 1, .mukno = 1, .tutar = 100.0, .kdv = std::nullopt, .gec = std::nullopt,
          .thsfisno = 70});
    line({.harno = 3, .thkfisno = 10, .tsn = 1, .mukno = 1, .tutar = 100.0, .kdv = 0.0, .gec = 2.0, .thsfisno = 71});
    // An open line of the same voucher; its 100 must not reach any receipt.
    line({.harno = 4, .thkfisno = 10, .tsn = 1, .mukno = 1, .tutar = 100.0, .kdv = 0.0, .gec = 0.0});
    collection(70, 1, 1, 90.0);          // wrong: 223.50
    collection(71, 1, 1, 102.0);         // right
    collection(72, 1, 1, 40.0);          // no lines: 0
    collection(73, 1, 1, 500.0, "T");    // a voucher of another kind has no lines and keeps its total

    auto dc = check(2);
    const RepairCount count = dc.repairCollectionTotals();
    // Receipts 70 and 72. Receipt 71 already holds 100 + 2 = 102, and 73 is skipped for its kind
    // although it has no lines.
    EXPECT_EQ(count.changed, 2);
    EXPECT_DOUBLE_EQ(amount("SELECT TUTAR FROM TAHSIL WHERE THSFISNO=70"), 223.5);
    EXPECT_DOUBLE_EQ(amount("SELECT TUTAR FROM TAHSIL WHERE THSFISNO=71"), 102.0);
    EXPECT_DOUBLE_EQ(amount("SELECT TUTAR FROM TAHSIL WHERE THSFISNO=72"), 0.0);
    EXPECT_DOUBLE_EQ(amount("SELECT TUTAR FROM TAHSIL WHERE THSFISNO=73"), 500.0);
    EXPECT_EQ(logLines.last(), "Tahsilat fişi ve detay kayıtları toplamları eşitlendi ");
    EXPECT_EQ(dc.repairCollectionTotals().changed, 0);
}

// --- scratch tables -----------------------------------------------------------------------------

TEST_F(DatabaseCheckTest, ScratchTablesAreEmptiedOnlyWhenNoOtherDeskIsConnected)
{
    // The test needs the path, so that a second connection can open the very same file.
    const QString file = testing_support::freshDatabaseFile();
    // Takes the place of the connection SetUp opened, before the first check() is made on it.
    c = testing_support::openDatabase(file);
    c->exec("INSERT INTO GECTHK (USRNO, KAYNO) VALUES (5, 1)");
    c->exec("INSERT INTO GECTHS (USRNO, KAYNO) VALUES (5, 1)");
    c->exec("INSERT INTO GECBEY (KAYNO, EMHARNO, EMTUR, MKOD, CKOD) VALUES (6, 1, '1', 1, 1)");
    setGenerator("GECNO", 6);
    // The three scratch tables counted together: 3 as planted, one row in each.
    const auto scratchRows = [&] {
        return number("SELECT COUNT(*) FROM GECTHK") + number("SELECT COUNT(*) FROM GECTHS") +
               number("SELECT COUNT(*) FROM GECBEY");
    };

    {
        // Stands for another desk. The connection is closed at the end of this block, and the rest
        // of the test depends on that: the second check has to count no other attachment.
        auto otherDesk = testing_support::openDatabase(file);
        auto dc = check();
        // The check's own connection is not counted, so 1 means the other desk alone.
        EXPECT_EQ(dc.otherAttachments(), 1);
        EXPECT_FALSE(dc.resetScratchTables());
        // A refusal has to leave rows and generator both as they were. Resetting the generator
        // alone would hand out numbers that the other desk's scratch rows may still use.
        EXPECT_EQ(scratchRows(), 3);
        EXPECT_EQ(generator("GECNO"), 6);
        EXPECT_EQ(text(logLines), text(QStringList{shell::kScratchInUseMessage}));
    }

    logLines.clear();
    auto dc = check();
    EXPECT_EQ(dc.otherAttachments(), 0);
    EXPECT_TRUE(dc.resetScratchTables());
    EXPECT_EQ(scratchRows(), 0);
    // Drawing a number proves the reset: the generator stood at 6 and would have given 7.
    EXPECT_EQ(c->nextGeneratorValue("GECNO"), 1);
    EXPECT_EQ(text(logLines), text(QStringList({"       3 geçici kayıt silindi.", "Geçici Tablo ve Generatörü Sıfırlandı "})));
}

// --- archive number collisions ------------------------------------------------------------------

TEST_F(DatabaseCheckTest, ArchivedNumbersOfAnotherVoucherGetFreshNumbersAndAPartlyArchivedVoucherKeepsItsOwn)
{
    // Plants one archived line. The archive has no head rows here; each line carries its voucher's
    // number, owner and date, and by these the check tells whether an equal number means the same
    // voucher.
    const auto archived = [&](int harno, int thkfisno, int tsn, int mukno, const QDate& date) {
        c->exec("INSERT INTO ESTHK (TUR, TEKSICNO, MUKNO, HARNO, THKFISNO, THKTAR, TUTAR, ISLTUR)"
                " VALUES ('2', :TSN, :MN, :HN, :TFN, :TAR, 10, 'T')",
                {{"TSN", tsn}, {"MN", mukno}, {"HN", harno}, {"TFN", thkfisno}, {"TAR", date}});
    };
    // The live voucher 500 of taxpayer 1 with lines 1000 and 1001.
    voucher(500, 1, 1, 20.0, QDate(2024, 1, 10));
    line({.harno = 1000, .thkfisno = 500, .tsn = 1, .mukno = 1, .tutar = 10.0});
    line({.harno = 1001, .thkfisno = 500, .tsn = 1, .mukno = 1, .tutar = 10.0});
    // An old voucher 500 of another taxpayer in the archive: a collision.
    archived(900, 500, 2, 2, QDate(2020, 5, 5));
    // A second line of the same old voucher: both have to move together to one new number, not to
    // a number each.
    archived(901, 500, 2, 2, QDate(2020, 5, 5));
    // Line 1002 of the live voucher went into a plan, its other lines stayed: no collision.
    archived(1002, 500, 1, 1, QDate(2024, 1, 10));
    // An archived line of voucher 777 with the number of a live line of voucher 500: a collision.
    archived(1001, 777, 1, 1, QDate(2023, 3, 3));
    // The generators are behind the numbers in use.
    setGenerator("THKFISNO", 10);
    // Taken from the generators as they stand, the new numbers would be 11 and 6. The expected 778
    // and 1003 require that the numbers in use, live and archived, are looked at first.
    setGenerator("HARNO", 5);

    auto dc = check();
    const shell::ArchiveRenumbering result = dc.renumberArchiveCollisions();
    // New numbers come above every number in use anywhere: 777 is the highest voucher number, 1002
    // the highest line number.
    EXPECT_EQ(result.vouchers, (QList<QPair<qint64, qint64>>{{500, 778}}));
    EXPECT_EQ(result.lines, (QList<QPair<qint64, qint64>>{{1001, 1003}}));
    // Both lines follow to 778 and keep their own line numbers, which collide with nothing.
    EXPECT_EQ(number("SELECT COUNT(*) FROM ESTHK WHERE THKFISNO=778 AND TEKSICNO=2 AND HARNO IN (900, 901)"), 2);
    // Shares the number 500 with the lines just moved, but owner and date are those of the live
    // voucher. An update by voucher number alone would have carried it off as well.
    EXPECT_EQ(number("SELECT COUNT(*) FROM ESTHK WHERE THKFISNO=500 AND TEKSICNO=1 AND HARNO=1002"), 1);
    EXPECT_EQ(number("SELECT COUNT(*) FROM ESTHK WHERE THKFISNO=777 AND HARNO=1003"), 1);
    EXPECT_EQ(text(logLines), text(QStringList({"       1 arşiv fiş numarası, 1 arşiv hareket numarası yenilendi.",
                                     "İşlem Tamamlandı"})));

    // Running again finds no collision, which also shows that the new numbers do not themselves
    // clash with any in use.
    const shell::ArchiveRenumbering again = dc.renumberArchiveCollisions();
    EXPECT_TRUE(again.vouchers.isEmpty());
    EXPECT_TRUE(again.lines.isEmpty());
}

// --- consistency report -------------------------------------------------------------------------

TEST_F(DatabaseCheckTest, ConsistencyReportListsEachPlantedFaultUnderItsSection)
{
    // The only account defined; the line planted with "ZZ" below is the one that has to fail the
    // account check.
    account("01");
    for (int p : {1, 2, 3}) {
        person(p);
        taxpayer(p, p);
    }
    // A sound voucher paid by a sound collection voucher, to be listed nowhere.
    voucher(100, 1, 1, 118.0);
    // The voucher's total is amount and VAT, 100 + 18 = 118, while the receipt's includes the late
    // charge, 118 + 2 = 120. A report that used one sum for both would list one of them.
    line({.harno = 1, .thkfisno = 100, .tsn = 1, .mukno = 1, .tutar = 100.0, .kdv = 18.0, .gec = 2.0, .thsfisno = 200});
    collection(200, 1, 1, 120.0);

    // The total is 0 so that the voucher without lines is not also listed in section 5 for a wrong
    // total. Each fault is planted this way, to show up in one section; receipt 201 has a total of
    // 0 for the same reason.
    voucher(101, 2, 2, 0.0, QDate(2024, 2, 1));                           // (1) no lines
    line({.harno = 2, .thkfisno = 102, .tsn = 2, .mukno = 2, .tutar = 5.0, .yil = "2023", .donem = 2}); // (2)
    collection(201, 2, 2, 0.0, "N", QDate(2024, 3, 1));                   // (3) no lines
    voucher(103, 3, 3, 40.0);                                             // (4): line paid by a missing voucher
    line({.harno = 3, .thkfisno = 103, .tsn = 3, .mukno = 3, .tutar = 40.0, .thsfisno = 202, .donem = 1});
    // Voucher 104 has 99 against a line of 100, while receipt 203 has the right 100, so the fault
    // stays on the voucher's side.
    voucher(104, 3, 3, 99.0, QDate(2024, 4, 4));                          // (5) total wrong
    line({.harno = 4, .thkfisno = 104, .tsn = 3, .mukno = 3, .tutar = 100.0, .thsfisno = 203});
    collection(203, 3, 3, 100.0, "N", QDate(2024, 4, 5));
    // The reverse: the voucher's 20 is right, but its receipt lacks the late charge and should be
    // 20 + 1 = 21.
    voucher(105, 3, 3, 20.0);                                             // (6) collection total wrong
    line({.harno = 5, .thkfisno = 105, .tsn = 3, .mukno = 3, .tutar = 20.0, .gec = 1.0, .thsfisno = 204});
    collection(204, 3, 3, 20.0, "N", QDate(2024, 6, 6));
    voucher(106, 3, 3, 7.0);                                              // (7) unknown account
    line({.harno = 6, .thkfisno = 106, .tsn = 3, .mukno = 3, .tutar = 7.0, .yhkod = "ZZ", .yil = "2022", .donem = 3});
    // The line of 0 matches the total of 0, so the missing taxpayer is the one thing to report
    // about voucher 107.
    voucher(107, 9, 9, 0.0, QDate(2024, 7, 7));                           // no taxpayer for person 9
    line({.harno = 7, .thkfisno = 107, .tsn = 9, .mukno = 9, .tutar = 0.0});

    auto dc = check();
    dc.consistencyReport();
    // The whole log is compared, headings and order included. Voucher 100 or receipt 200 turning
    // up under any heading would fail here, as would a fault listed twice.
    EXPECT_EQ(text(logLines), text(QStringList({
                  shell::kCheckLongWork,
                  "--(1)-----Detay Kayıtları Bulunmayan Tahakkuk Fişleri------",
                  "Mük No:2 ThkFişNo:101 Tarih:01.02.2024 Tahakkuk fişi detayı bulunamadı.. ",
                  "--(2)-----Tahakkuk Fişi Bulunmayan Hareket Listesi ------",
                  "Mük No:2 ThkFişNo:102 Hareket No:2 (2023/2) Hareket kaydının ilgili Tahakkuk fişi bulunamadı.. ",
                  "--(3)-----Detay Kayıtları Bulunmayan Tahsilat Fişleri------",
                  "Mük No:2 ThsFişNo:201 Tarih:01.03.2024 Tahsilat fişi detayı bulunamadı.. ",
                  "--(4)-----Tahsilat Fişi Bulunmayan Hareket Listesi------",
                  "Mük No:3 ThsFişNo:202 Hareket No:3 (2024/1 Hareket kaydının ilgili Tahsilat fişi bulunamadı.. ",
                  "--(5)-----Detay Tutarları İle Tutarsız Tahakkuk Fiş Listesi------",
                  "Mük No:3 ThkFişNo:104 Tarih:04.04.2024 Tahakkuk fişi Toplamı Hatalı.. ",
                  "--(6)-----Detay Tutarları İle Tutarsız Tahsilat Fiş Listesi------",
                  "Mük No:3 ThsFişNo:204 Tarih:06.06.2024 Tahsilat fişi Toplamı Hatalı.. ",
                  "--(7)-----Tanımsız Hesap Kodu Bulunan Hareketler------",
                  " Mük No:3 Sicil No:3 Hareket No:6 Tahak No:106 (2022/3 Hesap Kodu:ZZ Hareket kaydına ait Hesap "
                  "kodu hatalı.. ",
                  QString(79, '-'),
                  "-------Mükellef Tanımı Bulunmayan Tahakkuk Fiş Listesi------",
                  "Mük No:9 Tek Sicil No:9 Tahakkuk No:107 Tarih:07.07.2024 Tahakkuk Fişi için Mükellef Kaydı "
                  "Bulunamadı.. ",
                  shell::kCheckReportEnd,
              })));
    EXPECT_EQ(progressCalls, 9);
}

// The walks that change money end with the report's findings: its lines without the headings,
// rulers and the closing line, so that agreeing books give none and each fault gives its line.
TEST_F(DatabaseCheckTest, TheLedgerFindingsAreTheReportsLinesWithoutItsHeadings)
{
    person(1);
    taxpayer(1, 1);
    account("01");
    voucher(104, 1, 1, 100.0, QDate(2024, 4, 4));
    line({.harno = 4, .thkfisno = 104, .tsn = 1, .mukno = 1, .tutar = 100.0});
    // Needs the person, taxpayer and account planted above: without them the missing taxpayer or
    // account would itself be a finding.
    EXPECT_EQ(testing_support::ledgerFindings(*c), QStringList());
    // Voucher 104's line still adds up to 100, so a total of 99 is one fault and has to give one
    // line.
    c->exec("UPDATE TAHAK SET TUTAR=99 WHERE THKFISNO=104");
    EXPECT_EQ(testing_support::ledgerFindings(*c),
              QStringList{"Mük No:1 ThkFişNo:104 Tarih:04.04.2024 Tahakkuk fişi Toplamı Hatalı.. "});
}

// --- orphan repair ------------------------------------------------------------------------------

TEST_F(DatabaseCheckTest, OrphanRepairAsksBeforeEachStepAndDoesOnlyWhatWasAnswered)
{
    // The rows below are planted so that steps feed each other: deleting a line in one step can
    // leave a voucher empty for a later one. The order of the steps is therefore part of what is
    // tested, and moving one changes the result.
    account("01");
    person(1);
    taxpayer(1, 1);
    // (1) rows without a revenue type.
    line({.harno = 1, .thkfisno = 1, .tsn = 1, .mukno = 1, .tur = ""});
    // Rows with an empty revenue type are planted in all three tables, since the first step has to
    // clear each of them.
    voucher(1, 1, 1, 0.0, QDate(2024, 1, 1), "");
    c->exec("INSERT INTO TAHSIL (TUR, THSFISNO) VALUES ('', 1)");
    // (2) a voucher and (3.1) its line without a person; (3) a collection voucher without one.
    voucher(50, 77, 77, 10.0);
    // Its voucher and its owner's number 77 have no person. The line is asked about separately
    // from the voucher, which is why declining the voucher's question does not save the line.
    line({.harno = 50, .thkfisno = 50, .tsn = 77, .mukno = 77, .tutar = 10.0});
    collection(60, 78, 78, 5.0);
    // (4) an open line whose voucher is missing.
    line({.harno = 40, .thkfisno = 400, .tsn = 1, .mukno = 1, .tutar = 3.0, .thsfisno = 0});
    // (5) and (6) voucher 800 and collection voucher 900 are missing, their lines were paid.
    line({.harno = 80, .thkfisno = 800, .tsn = 1, .mukno = 1, .tutar = 100.0, .kdv = 18.0, .gec = 5.0,
          .thsfisno = 900, .vtar = QDate(2024, 11, 30), .makno = 4711});
    line({.harno = 81, .thkfisno = 800, .tsn = 1, .mukno = 1, .tutar = 100.0, .kdv = 18.0, .gec = 5.0,
          .thsfisno = 900, .vtar = QDate(2024, 5, 31), .makno = 4711});
    // (7) a voucher and (8) a collection voucher without lines; one of another kind stays.
    voucher(51, 1, 1, 1.0);
    collection(61, 1, 1, 1.0, "N");
    // Like 61 without lines, but of kind "T", for which having none is no fault.
    collection(62, 1, 1, 1.0, "T");
    // (9) and (10) lines without a period or a year; one without a due date cannot get a year.
    voucher(90, 1, 1, 0.0);
    line({.harno = 90, .thkfisno = 90, .tsn = 1, .mukno = 1, .donem = QVariant()});
    line({.harno = 91, .thkfisno = 90, .tsn = 1, .mukno = 1, .vtar = QDate(2023, 5, 31), .yil = ""});
    line({.harno = 92, .thkfisno = 90, .tsn = 1, .mukno = 1, .vtar = QDate(), .yil = QVariant()});

    shell::ScriptedMessages messages;
    // Answers are used in the order the questions come. The no goes to the first question,
    // deleting vouchers without a person; the other seven are agreed to.
    for (bool yes : {false, true, true, true, true, true, true, true}) messages.answer(yes);
    auto dc = check();
    dc.repairOrphans();

    EXPECT_EQ(text(messages.texts()),
              text(QStringList({
                  "DİKKAT!  Sicil Tanımı bulunmayan Tahakkuk Kayıtları var.\nBu kayıtların silinmesini istiyormusunuz ?",
                  "DİKKAT!  Sicil Tanımı bulunmayan Tahsilat Kayıtları var.\nBu kayıtların silinmesini istiyormusunuz ?",
                  "DİKKAT!  Sicil Tanımı bulunmayan Hareket Kayıtları var.\nBu kayıtların silinmesini istiyormusunuz ?",
                  "DİKKAT!  Ana dosyada bulunmayan Tahakkuk Kayıtları bulunmaktadır\nBu kayıtların silinmesini "
                  "istiyormusunuz? (Tahsil edilmişler hariç)",
                  "DİKKAT!  Ana dosyada (TAHAK) bulunmayan Tahsil edilmiş Hareket Kayıtları bulunmaktadır\nBu "
                  "kayıtların Ana(TAHAK) dosyasını oluşturmak istermisini?",
                  "DİKKAT!  Ana dosyada (TAHSIL) bulunmayan Tahsil edilmiş Hareket Kayıtları bulunmaktadır\nBu "
                  "kayıtların Ana(TAHSIL) dosyasını oluşturmak istermisini?",
                  "DİKKAT!  Detay dosyada bulunmayan Tahakkuk Kayıtları bulunmaktadır\nBu kayıtların silinmesini "
                  "istiyormusunuz ?",
                  "DİKKAT!  Detay dosyada bulunmayan Tahsilat Kayıtları bulunmaktadır\nBu kayıtların silinmesini "
                  "istiyormusunuz ?",
              })));
    // Eight answers for eight questions. One left over would mean a question was not asked, with
    // every later answer having gone to the wrong one.
    EXPECT_EQ(messages.pendingAnswers(), 0);

    // (1) gone without a question.
    EXPECT_EQ(number("SELECT COUNT(*) FROM THKTHS WHERE TUR=''") + number("SELECT COUNT(*) FROM TAHAK WHERE TUR=''") +
                  number("SELECT COUNT(*) FROM TAHSIL WHERE TUR=''"),
              0);
    // (2) declined, but the voucher lost its line in (3.1) and went in (7) with the others.
    EXPECT_EQ(number("SELECT COUNT(*) FROM THKTHS WHERE HARNO=50"), 0);
    // Voucher 50 was spared at the first question but had no line left after the third, so it goes
    // with 51 at the question about vouchers without lines.
    EXPECT_EQ(number("SELECT COUNT(*) FROM TAHAK WHERE THKFISNO IN (50, 51)"), 0);
    // Receipt 60 goes for lack of a person and 61 for lack of lines: two different questions, both
    // answered yes.
    EXPECT_EQ(number("SELECT COUNT(*) FROM TAHSIL WHERE THSFISNO IN (60, 61)"), 0);
    EXPECT_EQ(number("SELECT COUNT(*) FROM TAHSIL WHERE THSFISNO=62"), 1);
    // The open line of missing voucher 400 is deleted. The paid lines of missing voucher 800 are
    // exempt from that question and have to survive it, because the next two steps rebuild from
    // them.
    EXPECT_EQ(number("SELECT COUNT(*) FROM THKTHS WHERE HARNO=40"), 0);
    // (5) the voucher is made again from its paid lines: dated by its earliest due date.
    {
        db::Query q(*c, "SELECT TARIH, TUTAR, THSDUR, THKTUR, ACIK, MUKNO, TEKSICNO FROM TAHAK WHERE THKFISNO=800");
        q.exec();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toDate(), QDate(2024, 5, 31));
        // 2 x (100 + 18) = 236: the late charge is no part of what was accrued.
        EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 236.0);
        EXPECT_EQ(q.value(2).toString(), "T");
        EXPECT_EQ(q.value(3).toString(), "0");
        EXPECT_EQ(q.value(4).toString(), "Dosya Kontrol ile Açılan");
        EXPECT_EQ(q.value(5).toInt(), 1);
        EXPECT_EQ(q.value(6).toInt(), 1);
    }
    // (6) the collection voucher's total is what was paid, charges included.
    {
        db::Query q(*c, "SELECT TUTAR, THSTUR, MAKNO, ACIK FROM TAHSIL WHERE THSFISNO=900");
        q.exec();
        ASSERT_TRUE(q.next());
        // 2 x (100 + 18 + 5) = 246, so the rebuilt receipt exceeds the rebuilt voucher by the two
        // late charges of 5.
        EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 246.0);
        EXPECT_EQ(q.value(1).toString(), "N");
        EXPECT_EQ(q.value(2).toInt(), 4711);
        EXPECT_EQ(q.value(3).toString(), "Dosya Kontrol ile Açıldı");
    }
    // An empty period becomes 1. No question is asked for this or for the year.
    EXPECT_EQ(number("SELECT DONEM FROM THKTHS WHERE HARNO=90"), 1);
    EXPECT_EQ(c->scalar("SELECT YIL FROM THKTHS WHERE HARNO=91").toString(), "2023");
    EXPECT_TRUE(logLines.contains("       1 TAHAK kaydı oluşturuldu"));
    EXPECT_TRUE(logLines.contains("       1 TAHSIL kaydı oluşturuldu"));
    EXPECT_TRUE(logLines.contains("       1 THKTHS kaydı düzeltilemedi: vade tarihi boş"));
    EXPECT_EQ(logLines.last(), shell::kCheckReportEnd);

    // Nothing is left to ask about.
    messages.clear();
    logLines.clear();
    dc.repairOrphans();
    EXPECT_TRUE(messages.texts().isEmpty());
}

// --- generators ---------------------------------------------------------------------------------

TEST_F(DatabaseCheckTest, GeneratorsMoveUpToEveryNumberInUseAndNeverBack)
{
    // One generator per case: plant the rows, set the generator to `before`, run, expect `after`.
    // The scratch generator GECNO is the exception to not going back: with no scratch rows and no
    // other desk it returns from 50 to 0.
    struct Case {
        const char* name;
        std::function<void()> plant;
        QString generator;
        qint64 before;
        qint64 after;
    };
    // The lambdas hold the fixture and not a connection, so each plants into whatever database c
    // points to when it runs. In the scratch case the number in use is GECTHS.USRNO: 42 is above
    // the generator's 40, so it moves up.
    const Case cases[] = {
        {"line number only in the archive",
         [this] {
             line({.harno = 10, .thkfisno = 1, .tsn = 1, .mukno = 1});
             c->exec("INSERT INTO ESTHK (TUR, HARNO, THKFISNO) VALUES ('2', 5000, 3)");
         },
         "HARNO", 10, 5000},
        {"voucher number only in the archive",
         [this] { c->exec("INSERT INTO ESTHK (TUR, HARNO, THKFISNO) VALUES ('2', 1, 4321)"); },
         "THKFISNO", 0, 4321},
        {"collection voucher only in TAHSIL",
         [this] { collection(777, 1, 1, 5.0, "T"); }, "THSFISNO", 3, 777},
        {"a generator ahead stays",
         [this] { voucher(100, 1, 1, 0.0); }, "THKFISNO", 9000, 9000},
        {"receipts since the newest restart",
         [this] {
             // Receipt numbers may start again, so the highest ever is the wrong answer. By date
             // they run 950, 1, 57, 3, 20: the last drop is from 57 to 3 on 01.02.2024, and the
             // highest since then is 20. Taking the plain maximum would give 950, and stopping at
             // the first restart 57.
             int n = 1;
             for (auto [date, receipt] : {std::pair{QDate(2023, 12, 1), 950}, {QDate(2024, 1, 5), 1},
                                          {QDate(2024, 1, 10), 57}, {QDate(2024, 2, 1), 3}, {QDate(2024, 2, 2), 20}})
                 collection(n++, 1, 1, 1.0, "N", date, receipt);
         },
         "MAKNO", 0, 20},
        {"scratch numbers in use keep the scratch generator up",
         [this] { c->exec("INSERT INTO GECTHS (USRNO, KAYNO) VALUES (42, 1)"); }, "GECNO", 40, 42},
        {"without scratch rows the scratch generator starts again",
         [] {}, "GECNO", 50, 0},
        {"a taxpayer number left on a property",
         [this] {
             // The highest taxpayer number in use stands on a property and not in MUKELLEF, where
             // 12 is the highest. Looking at the taxpayer table alone would let 300 be given to
             // someone else later.
             taxpayer(12, 1);
             c->exec("INSERT INTO ZERPA (MUKNO, EMTUR, EMHARNO, KAPALI, MKOD, CKOD, YUZOLC)"
                       " VALUES (300, '1', 1, 'H', 1, 1, 100)");
         },
         "MUKNO", 0, 300},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A fresh database for each case, because rows left by an earlier one would raise the
        // highest number in use: 5000 from the first case would hide any later result for HARNO.
        SetUp();
        logLines.clear();
        k.plant();
        // Set after planting, so that `before` is what the check finds whatever the planting did.
        setGenerator(k.generator, k.before);
        const QList<shell::GeneratorChange> changes = check().resyncGenerators();
        EXPECT_EQ(generator(k.generator), k.after);
        // Other generators may move too, since planted rows carry several numbers: a line with
        // HARNO 10 also brings voucher number 1. The case therefore picks out its own change and
        // does not compare the whole list.
        const auto change = std::find_if(changes.begin(), changes.end(), [&](const shell::GeneratorChange& g) {
            return g.generator == "GEN_" + k.generator;
        });
        if (k.after != k.before) {
            ASSERT_NE(change, changes.end());
            EXPECT_EQ(change->before, k.before);
            EXPECT_EQ(change->after, k.after);
            EXPECT_TRUE(logLines.contains(
                QStringLiteral("       GEN_%1: %2 -> %3").arg(k.generator).arg(k.before).arg(k.after)));
        } else {
            // A generator that stays where it was must not be reported as changed.
            EXPECT_EQ(change, changes.end());
        }
        EXPECT_EQ(logLines.last(), "Generatör Kontrol&Düzeltme İşlemi Sona Erdi..");
        // The next number drawn is above every number in use.
        EXPECT_EQ(c->nextGeneratorValue(k.generator), k.after + 1);
    }
}

// A receipt number typed ahead of the generator: the generator is moved up to it, and every
// number it passes over that no voucher carries is recorded as unused with the check's own reason,
// so that the office's gap check names none of them. It used to move the generator only, leaving
// the numbers issued nowhere and recorded nowhere.
TEST_F(DatabaseCheckTest, TheReceiptNumbersTheGeneratorPassesOverAreRecordedAsUnused)
{
    // From 4500 the generator has to reach 4504, passing over 4501 to 4504. Of these 4502 and 4504
    // are on receipts and 4503 is already recorded, which leaves 4501 to be recorded.
    setGenerator("MAKNO", 4500);
    collection(1, 1, 1, 10.0, "N", QDate(2024, 4, 10), 4499);
    collection(2, 1, 1, 10.0, "N", QDate(2024, 4, 10), 4504);   // typed ahead
    collection(3, 1, 1, 10.0, "N", QDate(2024, 4, 10), 4502);   // typed ahead as well
    // Recorded earlier with a reason of its own, which the check must neither overwrite nor add
    // to.
    c->exec("INSERT INTO MAKBOS (MAKNO, MUKNO, VEZNO, USRNO, NEDEN) VALUES (4503, 1, 1, 1, 'EKRAN KAPATILDI')");
    check().resyncGenerators();
    EXPECT_EQ(generator("MAKNO"), 4504);
    QStringList recorded;
    db::Query q(*c, "SELECT MAKNO, NEDEN FROM MAKBOS ORDER BY MAKNO");
    q.exec();
    while (q.next()) recorded << q.value(0).toString() + " " + q.value(1).toString();
    // Number 4500 is missing here although no receipt carries it: the generator already stood
    // there, so this run did not pass over it.
    EXPECT_EQ(text(recorded), text({"4501 " + ledger::kUnusedPassedByCheck, "4503 EKRAN KAPATILDI"}));
    EXPECT_TRUE(logLines.contains("       1 makbuz numarası kullanılmadan atlandı; kullanılmayan makbuz numaralarına "
                                  "kaydedildi."))
        << text(logLines);
    // A second run passes over nothing.
    check().resyncGenerators();
    // The generator is at 4504 now, so no number is passed over and no second record of 4501
    // appears.
    EXPECT_EQ(number("SELECT COUNT(*) FROM MAKBOS"), 2);
}

TEST_F(DatabaseCheckTest, GeneratorsOfAnEmptyDatabaseStayAtZero)
{
    // The generators listed here must all still stand at 0 after the run. A table without rows has
    // no highest number, and that has to read as 0 and not as a failure or a change.
    const QStringList all = {"MUKNO",    "TEKSICNO", "CADKOD", "MAHKOD", "BHARNO",   "BFISNO",   "EBHARNO", "EMHARNO",
                             "THKFISNO", "THSFISNO", "HARNO",  "MESKOD", "GECNO",    "MAKNO",    "TAKFISNO", "SATFISNO",
                             "IRSNO"};
    EXPECT_TRUE(check().resyncGenerators().isEmpty());
    for (const QString& g : all) EXPECT_EQ(generator(g), 0) << g.toStdString();
}

TEST_F(DatabaseCheckTest, ScratchGeneratorIsNotSetBackWhileAnotherDeskIsConnected)
{
    const QString file = testing_support::freshDatabaseFile();
    c = testing_support::openDatabase(file);
    // With no scratch rows this would go back to 0, as a case above shows; the other desk's
    // connection is the one thing that prevents it here.
    setGenerator("GECNO", 50);
    auto otherDesk = testing_support::openDatabase(file);
    check().resyncGenerators();
    EXPECT_EQ(generator("GECNO"), 50);
}

// --- indexes ------------------------------------------------------------------------------------

struct IndexFacts {
    // What the database itself says about an index, to be set against the check's list. `exists`
    // stays false when the query gives no row, so a missing index needs no separate lookup.
    bool exists = false;
    bool unique = false;
    QString table;
    // In the order of the index's segments, since an index on the same columns in another order
    // serves other queries.
    QStringList columns;
};

// The join gives one row per indexed column, so table and uniqueness are simply set again on each
// row while the columns are gathered in position order. TRIM takes off the padding of Firebird's
// catalog names, and COALESCE turns an empty unique flag into not unique.
IndexFacts indexFacts(db::Connection& c, const QString& name)
{
    IndexFacts f;
    db::Query q(c, "SELECT TRIM(I.RDB$RELATION_NAME), COALESCE(I.RDB$UNIQUE_FLAG, 0), TRIM(S.RDB$FIELD_NAME)"
                   " FROM RDB$INDICES I JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME"
                   " WHERE I.RDB$INDEX_NAME = :N ORDER BY S.RDB$FIELD_POSITION");
    q.bind("N", name).exec();
    while (q.next()) {
        f.exists = true;
        f.table = q.value(0).toString();
        f.unique = q.value(1).toInt() == 1;
        f.columns << q.value(2).toString();
    }
    return f;
}

TEST_F(DatabaseCheckTest, IndexCheckCreatesTheMissingIndexesAsListed)
{
    c->exec("DROP INDEX XTHK1");
    c->exec("DROP INDEX XTHKTHS12");
    // Makes sure the index is really gone; otherwise the test could pass without anything having
    // been created.
    ASSERT_FALSE(indexFacts(*c, "XTHK1").exists);

    const shell::IndexCheckResult result = check().checkIndexes();
    // In the order of the index list, not in the order they were dropped.
    EXPECT_EQ(result.created, QStringList({"XTHK1", "XTHKTHS12"}));
    // Every listed index is either created or refreshed: a newly created one already has current
    // statistics and is left out here.
    EXPECT_EQ(result.refreshed.size(), DatabaseCheck::indexList().size() - 2);
    // Goes through the whole list and not just the two created, so an existing index whose table,
    // columns or uniqueness differ from the list shows up as well.
    for (const shell::IndexSpec& listed : DatabaseCheck::indexList()) {
        SCOPED_TRACE(listed.name.toStdString());
        const IndexFacts f = indexFacts(*c, listed.name);
        EXPECT_TRUE(f.exists);
        EXPECT_EQ(f.table, listed.table);
        EXPECT_EQ(f.columns, listed.columns);
        EXPECT_EQ(f.unique, listed.unique);
    }
    EXPECT_EQ(text(logLines), text(QStringList({"       XTHK1 indeksi oluşturuldu.", "       XTHKTHS12 indeksi oluşturuldu.",
                                     "Indeks Kontrol İşlemi Sona Erdi.."})));
}

TEST_F(DatabaseCheckTest, IndexCheckOnACompleteDatabaseOnlyRefreshesStatistics)
{
    // Four persons with distinct national numbers: the selectivity of XSIC4 becomes 1/4 once its
    // statistics are recomputed (a new index counts none).
    for (int p = 1; p <= 4; ++p)
        c->exec("INSERT INTO SICIL (TEKSICNO, TUR, TCKNO) VALUES (:T, 'G', :N)", {{"T", p}, {"N", QString::number(p)}});
    // Firebird keeps an index's selectivity as one divided by the number of distinct keys, and
    // does not update it when rows are inserted.
    const auto selectivity = [&] {
        return amount("SELECT RDB$STATISTICS FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'XSIC4'");
    };
    // Counted over all indexes that are not the system's own, so one created under an unlisted
    // name would be noticed too.
    const qint64 indexes = number("SELECT COUNT(*) FROM RDB$INDICES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0");
    // A precondition: if the figure were already 1/4, the test could not tell whether the
    // statistics were recomputed.
    ASSERT_NE(selectivity(), 0.25);

    const shell::IndexCheckResult result = check().checkIndexes();
    EXPECT_TRUE(result.created.isEmpty());
    EXPECT_EQ(result.refreshed.size(), DatabaseCheck::indexList().size());
    EXPECT_EQ(number("SELECT COUNT(*) FROM RDB$INDICES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"), indexes);
    EXPECT_DOUBLE_EQ(selectivity(), 0.25);
    EXPECT_EQ(text(logLines), text(QStringList{"Indeks Kontrol İşlemi Sona Erdi.."}));
}

TEST_F(DatabaseCheckTest, AUniqueIndexOverDuplicatesFailsTheWholeIndexCheck)
{
    c->exec("DROP INDEX XBEY1");
    c->exec("DROP INDEX XTHK1");
    // Two vouchers with number 5, which the unique XTHK1 on THKFISNO cannot accept. XBEY1 has
    // nothing against it and would succeed by itself.
    voucher(5, 1, 1, 0.0);
    voucher(5, 2, 2, 0.0);
    shell::ScriptedMessages messages;
    auto dc = check();
    // The check throws and the guard turns that into one error message and false, as it would for
    // a user's click.
    EXPECT_FALSE(shell::runGuarded([&] { dc.checkIndexes(); }, c.get()));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].kind, shell::ScriptedMessages::Shown::Error);
    // The index before it in the list was not created either, and nothing was logged.
    EXPECT_FALSE(indexFacts(*c, "XBEY1").exists);
    EXPECT_FALSE(indexFacts(*c, "XTHK1").exists);
    // The log may name an index as created only once the whole check has succeeded. A line written
    // when XBEY1 was made would announce an index that does not exist.
    EXPECT_TRUE(logLines.isEmpty());
}

// Needs no database: the statement texts are built by static functions, so the forms for SQL
// Server and Oracle can be compared without a server of either kind.
TEST(DatabaseCheckSql, StatementsOfTheOtherDatabaseTypes)
{
    const shell::IndexSpec listed{"XTHS4", "TAHSIL", {"THSFISNO", "TUR", "MUKNO"}, false};
    const shell::IndexSpec unique{"XTHK1", "TAHAK", {"THKFISNO"}, true};
    EXPECT_EQ(DatabaseCheck::indexCreateStatement(listed), "CREATE INDEX \"XTHS4\" ON \"TAHSIL\" (\"THSFISNO\", \"TUR\", \"MUKNO\")");
    EXPECT_EQ(DatabaseCheck::indexCreateStatement(unique), "CREATE UNIQUE INDEX \"XTHK1\" ON \"TAHAK\" (\"THKFISNO\")");
    EXPECT_EQ(DatabaseCheck::indexStatisticsStatement(db::DbType::Firebird, listed), "SET STATISTICS INDEX \"XTHS4\"");
    EXPECT_EQ(DatabaseCheck::indexStatisticsStatement(db::DbType::SqlServer, listed), "UPDATE STATISTICS \"TAHSIL\" \"XTHS4\"");
    // An empty text means that there is no statement to run for this database type; the same holds
    // for setting a generator on Oracle below.
    EXPECT_TRUE(DatabaseCheck::indexStatisticsStatement(db::DbType::Oracle, listed).isEmpty());
    EXPECT_EQ(DatabaseCheck::indexExistsQuery(db::DbType::SqlServer), "SELECT COUNT(*) FROM sys.indexes WHERE name = :N");
    EXPECT_EQ(DatabaseCheck::indexExistsQuery(db::DbType::Oracle),
              "SELECT COUNT(*) FROM USER_INDEXES WHERE INDEX_NAME = :N");

    EXPECT_EQ(DatabaseCheck::setGeneratorStatement(db::DbType::Firebird, "MUKNO", 41), "SET GENERATOR GEN_MUKNO TO 41");
    // 42 and not 41: SQL Server's RESTART WITH names the next value to be handed out, while
    // Firebird's SET GENERATOR names the last one used. Both give 42 as the next number.
    EXPECT_EQ(DatabaseCheck::setGeneratorStatement(db::DbType::SqlServer, "MUKNO", 41),
              "ALTER SEQUENCE GEN_MUKNO RESTART WITH 42");
    EXPECT_TRUE(DatabaseCheck::setGeneratorStatement(db::DbType::Oracle, "MUKNO", 41).isEmpty());
    // The index list holds each name once, as the check walks it.
    QSet<QString> names;
    // A set drops repeated names, so equal sizes mean that no name occurs twice.
    for (const auto& s : DatabaseCheck::indexList()) names.insert(s.name);
    EXPECT_EQ(names.size(), DatabaseCheck::indexList().size());
    // Has to be changed together with the index list; it catches an entry lost by accident.
    EXPECT_EQ(DatabaseCheck::indexList().size(), 52);
}

// --- property figures ---------------------------------------------------------------------------

struct Property {
    // The cases fill this by position, so the order of the fields must stay: number, kind, parcel
    // area, land share as numerator and denominator, owner's share likewise, floor area, taxpayer.
    // An empty optional is stored as NULL, which the repairs have to cope with.
    int emharno;
    QString emtur;
    double yuzolc;
    std::optional<int> bn1, bn2, his1, his2;
    std::optional<double> byuz = std::nullopt;
    int mukno = 1;
};

// The last three arguments are the computed areas as they stand before a repair. A test sets them
// to the right figures or to wrong ones to decide whether the row has to change.
void insertProperty(db::Connection& c, const Property& p, double arm2 = 0, double hesm2 = 0, double hbyuz = 0)
{
    const auto n = [](std::optional<int> v) { return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Int)); };
    c.exec("INSERT INTO ZERPA (MUKNO, EMTUR, EMHARNO, KAPALI, MKOD, CKOD, YUZOLC, BNARPAY1, BNARPAY2, HISNIS1, HISNIS2,"
           " BYUZ, ARM2, HESM2, HBYUZ) VALUES (:MN, :ET, :EH, 'H', 1, 1, :YZ, :B1, :B2, :H1, :H2, :BY, :A, :H, :HB)",
           {{"MN", p.mukno},
            {"ET", p.emtur},
            {"EH", p.emharno},
            {"YZ", p.yuzolc},
            {"B1", n(p.bn1)},
            {"B2", n(p.bn2)},
            {"H1", n(p.his1)},
            {"H2", n(p.his2)},
            {"BY", nullable(p.byuz)},
            {"A", arm2},
            {"H", hesm2},
            {"HB", hbyuz}});
}

TEST_F(DatabaseCheckTest, ComputedAreasAreTheSharesOfTheAreas)
{
    struct Case {
        // For a building, kind "1", ARM2 is the parcel times the land share, HESM2 is ARM2 times
        // the owner's share and HBYUZ the floor area times the owner's share. Property 1: 1000 x
        // 1/4 = 250, 250 x 1/2 = 125, 150 x 1/2 = 75. For the other kinds ARM2 and HBYUZ are 0
        // even where shares and floor area are filled in: property 5 gets 600 x 2/3 = 400 and
        // nothing else.
        Property p;
        double arm2, hesm2, hbyuz;
        bool alreadyRight = false;
    };
    const Case cases[] = {
        // A building: land share of the parcel, owner's share of that and of the floor area.
        {{1, "1", 1000, 1, 4, 1, 2, 150.0}, 250, 125, 75},
        // Thirds rounded to four decimals, the owner's share taken of the rounded land share.
        {{2, "1", 1000, 1, 3, 2, 3, 100.0}, 333.3333, 222.2222, 66.6667},
        // An empty or zero denominator gives 0.
        {{3, "1", 500, 1, std::nullopt, 1, 1, 80.0}, 0, 0, 80},
        {{4, "1", 500, 1, 1, 1, 0, 80.0}, 500, 0, 0},
        // Plots and field land: only the owner's share of the parcel.
        {{5, "2", 600, 5, 9, 2, 3, 40.0}, 0, 400, 0},
        {{6, "3", 1234.5, std::nullopt, std::nullopt, 1, 2}, 0, 617.25, 0},
        {{7, "3", 1234.5, std::nullopt, std::nullopt, 0, 0}, 0, 0, 0, true},
        {{8, "1", 800, 1, 2, 1, 1, 90.0}, 400, 400, 90, true},
    };
    for (const Case& k : cases) {
        // Rows meant to be right start with their final figures and must not be counted as
        // changed; the others start with 1, 1, 1, which is the right answer for none of them.
        if (k.alreadyRight) insertProperty(*c, k.p, k.arm2, k.hesm2, k.hbyuz);
        else insertProperty(*c, k.p, 1, 1, 1);
    }

    auto dc = check(3);
    const RepairCount count = dc.recomputeAreas();
    int expected = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.p.emharno);
        // Adds 1 for each row that did not start right; here that comes to 6 of the 8.
        expected += !k.alreadyRight;
        db::Query q(*c, "SELECT ARM2, HESM2, HBYUZ FROM ZERPA WHERE EMHARNO=:E");
        q.bind("E", k.p.emharno).exec();
        ASSERT_TRUE(q.next());
        // Compared with figures of four decimals, so a repair that stored the unrounded third,
        // 333.33333..., would fail.
        EXPECT_DOUBLE_EQ(q.value(0).toDouble(), k.arm2);
        EXPECT_DOUBLE_EQ(q.value(1).toDouble(), k.hesm2);
        EXPECT_DOUBLE_EQ(q.value(2).toDouble(), k.hbyuz);
    }
    EXPECT_EQ(count.changed, expected);
    EXPECT_EQ(logLines.last(), "Zerpa Hesaplanan Alanlar Güncellendi. ");
    EXPECT_EQ(dc.recomputeAreas().changed, 0);
}

TEST_F(DatabaseCheckTest, EmptySharesBecomeWholeOnesAndThenTheAreasAreTheFullAreas)
{
    struct Case {
        // The property as planted, then the four share figures expected. Property 3 shows that
        // each figure is completed by itself: its owner's share of 0/4 becomes 1/4 with the
        // denominator kept, while its land share of 0/0 stays because it is a plot.
        Property p;
        int bn1, bn2, his1, his2;
        bool changes;
    };
    const Case cases[] = {
        {{1, "1", 500, std::nullopt, 0, std::nullopt, 0, 120.0}, 1, 1, 1, 1, true},
        {{2, "1", 500, 1, 3, 1, 2, 120.0}, 1, 3, 1, 2, false},
        {{3, "2", 300, 0, 0, 0, 4}, 0, 0, 1, 4, true},      // a plot has no land share of its own
        {{4, "3", 300, 0, 0, 2, 5}, 0, 0, 2, 5, false},
    };
    for (const Case& k : cases) insertProperty(*c, k.p);

    auto dc = check(2);
    // Properties 1 and 3. The count is by row: property 1 has four figures filled and counts once.
    EXPECT_EQ(dc.completeShareRatios().changed, 2);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.p.emharno);
        db::Query q(*c, "SELECT BNARPAY1, BNARPAY2, HISNIS1, HISNIS2 FROM ZERPA WHERE EMHARNO=:E");
        q.bind("E", k.p.emharno).exec();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), k.bn1);
        EXPECT_EQ(q.value(1).toInt(), k.bn2);
        EXPECT_EQ(q.value(2).toInt(), k.his1);
        EXPECT_EQ(q.value(3).toInt(), k.his2);
    }
    EXPECT_EQ(logLines.last(), "Zerpa Hisse Oranları Kontrolü Tamamlandı. ");
    EXPECT_EQ(dc.completeShareRatios().changed, 0);

    // The one-owner building with empty shares: its computed areas are the full areas.
    dc.recomputeAreas();
    // The shares have to be completed before the areas are computed. With the denominators still
    // at 0, all three areas of property 1 would come out as 0, where 500 x 1/1 and 120 x 1/1 are
    // right.
    db::Query q(*c, "SELECT ARM2, HESM2, HBYUZ FROM ZERPA WHERE EMHARNO=1");
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 500);
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 500);
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 120);
}

TEST_F(DatabaseCheckTest, SequenceNumbersRunAcrossAllKindsOfATaxpayerAndReachEveryDeclaration)
{
    // Within a taxpayer the numbers follow the kind first and the property number second, and do
    // not start again at a new kind. For taxpayer 1: kind 1 gives 5 and 30 the places 1 and 2,
    // kind 2 gives 10 the place 3, kind 3 gives 20 the place 4. Taxpayer 2 begins at 1 again. The
    // rows are planted out of this order on purpose.
    struct Case {
        int mukno;
        QString emtur;
        int emharno;
        int sequence;
    };
    const Case cases[] = {
        {1, "3", 20, 4}, {1, "1", 30, 2}, {1, "2", 10, 3}, {1, "1", 5, 1}, {2, "2", 7, 1}, {2, "2", 8, 2},
    };
    for (const Case& k : cases) {
        insertProperty(*c, {k.emharno, k.emtur, 100, 1, 1, 1, 1, std::nullopt, k.mukno});
        // 99 is no right answer for any of the six, so a row the walk passes by is noticed.
        c->exec("UPDATE ZERPA SET EMSIRNO=99 WHERE EMHARNO=:E", {{"E", k.emharno}});
    }
    // Declarations of two years of property 30, and one of property 8 already right.
    int bharno = 1;
    // The last value is the sequence number planted: 0 and 7 are wrong for property 30, whose
    // place is 2, and 2 is right for property 8.
    for (auto [mukno, emtur, emharno, year, sequence] :
         {std::tuple{1, "1", 30, 2023, 0}, {1, "1", 30, 2024, 7}, {2, "2", 8, 2024, 2}})
        c->exec("INSERT INTO BEYAN (MUKNO, BHARNO, EMTUR, EMHARNO, YIL, EMSIRNO) VALUES (:M, :B, :T, :E, :Y, :S)",
                {{"M", mukno}, {"B", bharno++}, {"T", QString(emtur)}, {"E", emharno}, {"Y", year}, {"S", sequence}});
    // Property 8 is put right beforehand, so 5 of the 6 properties and 2 of the 3 declarations are
    // left to change.
    c->exec("UPDATE ZERPA SET EMSIRNO=2 WHERE EMHARNO=8");

    auto dc = check(1);
    const RepairCount count = dc.renumberPropertySequence();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.emharno);
        EXPECT_EQ(number("SELECT EMSIRNO FROM ZERPA WHERE EMHARNO=:E", {{"E", k.emharno}}), k.sequence);
    }
    // Both years' declarations of property 30 follow it, not just the latest.
    EXPECT_EQ(number("SELECT COUNT(*) FROM BEYAN WHERE EMHARNO=30 AND EMSIRNO=2"), 2);
    EXPECT_EQ(number("SELECT EMSIRNO FROM BEYAN WHERE EMHARNO=8"), 2);
    EXPECT_EQ(count.changed, 5 + 2);
    EXPECT_EQ(text(logLines), text(QStringList({shell::kCheckLongWork, "       5 ZERPA kaydı düzeltildi.",
                                     "       2 BEYAN kaydı düzeltildi.", "Zerpa Sıra No Düzenleme İşlemi Sona Erdi "})));
    EXPECT_EQ(dc.renumberPropertySequence().changed, 0);
}

// --- rights -------------------------------------------------------------------------------------

TEST_F(DatabaseCheckTest, RightsCompletionAddsOnlyMissingRowsWithTheirLetters)
{
    // Takes two of the administrator's codes away. The two inserts below give him codes outside
    // the program's own 37: 124 within the range passed on to others, and 170 above it.
    c->exec("DELETE FROM RIGHTS WHERE HNO=1 AND KOD IN (105, 131)");
    c->exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (1, 124, 'E', 'H', 'H', 'H')");
    c->exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (1, 170, 'E', 'E', 'E', 'E')");
    for (int u : {2, 3})
        c->exec("INSERT INTO USERS (USR, HNO, PSSWD, ACIK, AKTIF) VALUES (:U, :H, '-----', 'x', 'A')",
                {{"U", QString("U%1").arg(u)}, {"H", u}});
    // User 2 already has a row for 101 with every letter H. It has to survive, as completing adds
    // rows and does not change any.
    c->exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (2, 101, 'H', 'H', 'H', 'H')");

    // The four letters of one user's row as one text. A missing row gives an empty string, which
    // keeps "has no row" apart from "HHHH", a row that allows nothing.
    const auto letters = [&](int user, int code) {
        db::Query q(*c, "SELECT G || K || D || S FROM RIGHTS WHERE HNO=:H AND KOD=:K");
        q.bind("H", user).bind("K", code).exec();
        return q.next() ? q.value(0).toString() : QString();
    };
    auto dc = check();
    const RepairCount count = dc.completeRights();
    // The administrator: 37 codes of the program in full, his other rows as they were.
    EXPECT_EQ(letters(1, 105), "EEEE");
    EXPECT_EQ(letters(1, 131), "EEEE");
    EXPECT_EQ(letters(1, 124), "EHHH");
    // The program's 37 codes with the two deleted ones restored, plus 124 and 170.
    EXPECT_EQ(number("SELECT COUNT(*) FROM RIGHTS WHERE HNO=1"), 39);
    // The others: the administrator's 38 codes within 1..160, an existing row left as it was;
    // the users administration never given, the reductions and the transfers given to view.
    EXPECT_EQ(letters(2, 101), "HHHH");
    EXPECT_EQ(letters(2, 102), "EHEH");
    // The code comes from the administrator's rows, his letters do not: he has EHHH here and user
    // 3 gets EHEH.
    EXPECT_EQ(letters(3, 124), "EHEH");
    // Code 170 lies above 160 and is not handed on.
    EXPECT_EQ(letters(3, 170), "");
    for (int user : {2, 3}) {
        EXPECT_EQ(letters(user, 148), "HHHH") << user;
        for (int code : {125, 126, 127}) EXPECT_EQ(letters(user, code), "EHEH") << user << " " << code;
    }
    // The 38 include 105 and 131, which the administrator lacked before this run, so the users'
    // rows have to be worked out with his codes already complete.
    EXPECT_EQ(number("SELECT COUNT(*) FROM RIGHTS WHERE HNO=2"), 38);
    EXPECT_EQ(number("SELECT COUNT(*) FROM RIGHTS WHERE HNO=3"), 38);
    // Two rows for the administrator, 37 for user 2, who already had 101, and 38 for user 3.
    EXPECT_EQ(count.changed, 2 + 37 + 38);
    EXPECT_EQ(logLines.last(), "Kullancı Hakları Kontrol Edildi.");
    EXPECT_EQ(dc.completeRights().changed, 0);
}

// A database of an earlier version or a sibling program: the administrator lacks the reductions
// and the transfers, and a user holds nothing of the users administration. The completion gives
// the administrator the missing codes in full and never gives the user 148 to open.
TEST_F(DatabaseCheckTest, RightsCompletionGivesTheAdministratorEveryCodeAndNobodyElseTheUsers)
{
    c->exec("DELETE FROM RIGHTS WHERE HNO=1 AND KOD IN (125, 126, 127)");
    c->exec("INSERT INTO USERS (USR, HNO, PSSWD, ACIK, AKTIF) VALUES ('ESKI', 4, '-----', 'x', 'A')");
    // User 4 holds one code in full, so the loop below can tell an old row kept, 101, from the
    // rows added.
    c->exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (4, 101, 'E', 'E', 'E', 'E')");
    const auto letters = [&](int user, int code) {
        db::Query q(*c, "SELECT G || K || D || S FROM RIGHTS WHERE HNO=:H AND KOD=:K");
        q.bind("H", user).bind("K", code).exec();
        return q.next() ? q.value(0).toString() : QString();
    };
    auto dc = check();
    dc.completeRights();
    // Goes by the program's own list of codes and not by numbers written here, so a code added
    // later is tested without a change, and 148 stays the exception.
    for (const auto& info : shell::rightCodes()) {
        EXPECT_EQ(letters(1, info.code), "EEEE") << info.code;
        // Read in order: 148 is added with every letter H, 101 keeps the EEEE it had, and every
        // other code is added as EHEH.
        EXPECT_EQ(letters(4, info.code), info.code == 148 ? "HHHH" : info.code == 101 ? "EEEE" : "EHEH") << info.code;
    }
}

} // namespace
