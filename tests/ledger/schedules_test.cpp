// The schedules' side of the ledger on a fresh database: which lines a new plan or restructuring
// may take out of the ledger and what becomes of their vouchers, the restructuring's own lines,
// the restore from the archive, the undo's removals, markings and conversion, and the re-dating.
// Each case also checks that another revenue type's rows stay as they were.

#include "ledger/schedules.h"

#include "platform/db/connection.h"
#include "support/test_database.h"

#include <QSqlRecord>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <tuple>

namespace {

using ledger::ArchiveRow;
using ledger::ReplacedLine;
using ledger::ScheduleKey;
using ledger::ScheduleKind;

// The text must be an amount Money::parse accepts, because the result is dereferenced without a
// check; the tests pass plain literals such as "60.05".
Money money(const QString& text)
{
    return *Money::parse(text);
}

// Gives a null variant that still has the type Int, so binding it stores SQL NULL and not 0. The
// tests use it to show that an empty number behaves differently from, or the same as, zero.
QVariant empty()
{
    return QVariant(QMetaType(QMetaType::Int));
}

// A stored line of taxpayer 1 (registry 101) unless told otherwise.
struct Line {
    // The tests fill this struct by position, so the order of the fields matters: {101, "100", 0,
    // 0, 0, 6} sets ICRANO to 6 and leaves the due date at its default.
    qint64 HARNO;
    QString TUTAR;
    // 0 and empty() both stand for an open line; another number, such as 77, makes it a paid one.
    // The field is a QVariant so that NULL can be stored as well.
    QVariant THSFISNO = 0;
    QVariant TAKFISNO = 0;
    QVariant YFISNO = 0;
    QVariant ICRANO = 0;
    // The default lies before the cut-off of 2022-12-31 used below, so a line is refused for its
    // date only when a case sets a later one.
    QDate VTAR = QDate(2022, 6, 30);
    QVariant YTAKNO = 0;
};

// Fixture that builds vouchers by plain SQL and reads them back as text, so the ledger functions
// are checked against the stored rows. Tests that loop over cases call SetUp and TearDown
// themselves: each SetUp replaces the database with a fresh one, and each TearDown checks that the
// water program's rows are unchanged. The framework's own calls still run around the whole test.
class SchedulePostings : public ::testing::Test {
public:
    void SetUp() override
    {
        db = testing_support::openFreshDatabase();
        // With the generators at 3000 and 8000, the first numbers the ledger draws are 3001 for a
        // voucher and 8001 for a line. The expected rows below rely on this, and the hand-numbered
        // rows stay clear of those two numbers.
        c().exec(c().dialect().setGeneratorStatement("THKFISNO", 3000));
        c().exec(c().dialect().setGeneratorStatement("HARNO", 8000));
        // The water program's voucher of the same taxpayer: nothing here may touch it.
        addVoucher(900, {{9000, "50", 0, 0, 40, 0, QDate(2022, 6, 30), 1}}, "1");
        // The snapshot is taken once the water voucher is stored. Its line has the same registry
        // and taxpayer as the cases and YFISNO 40, the number of the restructuring tested below,
        // so a statement that forgot to filter on TUR would change it and fail in TearDown. One
        // line and one header are stored, so the missing ORDER BY doesn't matter.
        water = rows("SELECT * FROM THKTHS WHERE TUR='1'") + rows("SELECT * FROM TAHAK WHERE TUR='1'");
    }
    void TearDown() override
    {
        EXPECT_EQ(rows("SELECT * FROM THKTHS WHERE TUR='1'") + rows("SELECT * FROM TAHAK WHERE TUR='1'"), water);
    }

    db::Connection& c() { return *db; }

    // A voucher with its lines; the header carries their sum.
    void addVoucher(qint64 THKFISNO, const QList<Line>& lines, const QString& TUR = "2", qint64 TEKSICNO = 101,
                    qint64 MUKNO = 1, qint64 YFISNO = 0)
    {
        // Summed from the same texts the lines are stored from, so header and lines agree from the
        // start; a test that expects another total is seeing the ledger's work.
        Money total;
        for (const Line& l : lines) {
            // YIL and DONEM are fixed at 2022 and 6 whatever VTAR says, which lets the re-dating
            // test tell a rewritten line from an untouched one. TEFE, KATS, EICRNO and ETUTAR
            // aren't named, and the tests read them back as "-".
            c().exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, VTAR, TUTAR, KDV, "
                     "GEC, THSFISNO, MAKNO, BELGENO, ILGNO, TAKFISNO, TAKNO, YFISNO, YTAKNO, ICRANO) VALUES (:TUR, :F, "
                     ":S, :M, :H, '01', '2022', 6, :V, :T, 0, 0, :P, 0, 0, 0, :TK, 1, :YF, :YT, :IC)",
                     {{"TUR", TUR},
                      {"F", THKFISNO},
                      {"S", TEKSICNO},
                      {"M", MUKNO},
                      {"H", l.HARNO},
                      {"V", l.VTAR},
                      {"T", money(l.TUTAR).toVariant()},
                      {"P", l.THSFISNO},
                      {"TK", l.TAKFISNO},
                      {"YF", l.YFISNO},
                      {"YT", l.YTAKNO},
                      {"IC", l.ICRANO}});
            total += money(l.TUTAR);
        }
        // The YFISNO of the header is a separate argument from the one on the lines. A test that
        // looks up a schedule's voucher by its number must pass it here too, or the header is
        // stored with 0.
        c().exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, THSDUR, TUTAR, THKTUR, IRSNO, YFISNO) "
                 "VALUES (:TUR, :F, :S, :M, '2022-01-10', 'T', :T, '2', 0, :YF)",
                 {{"TUR", TUR}, {"F", THKFISNO}, {"S", TEKSICNO}, {"M", MUKNO}, {"T", total.toVariant()},
                  {"YF", YFISNO}});
    }

    // Rows as text, NULL shown as "-".
    QStringList rows(const QString& sql, const db::Params& p = {})
    {
        QStringList out;
        auto q = c().prepare(sql);
        q.bind(p).exec();
        while (q.next()) {
            QStringList values;
            // The column count comes from the result itself, so the helper serves SELECT * as well
            // as named columns.
            for (int i = 0; i < q.raw().record().count(); ++i) {
                const QVariant v = q.value(i);
                // NULL is tested first, so it can't be mistaken for a zero or an empty text.
                // Doubles go through Money to get a fixed form such as "20.00", and other values
                // are trimmed so that padding doesn't disturb the comparison.
                values << (v.isNull()                         ? QStringLiteral("-")
                           : v.typeId() == QMetaType::Double ? Money::fromVariant(v).toPlain()
                                                             : v.toString().trimmed());
            }
            out << values.join('|');
        }
        return out;
    }
    int count(const QString& sql, const db::Params& p = {}) { return c().scalar(sql, p).toInt(); }
    // Looks the voucher up by number alone, without TUR, so numbers must differ between programs.
    // A missing voucher gives "gone", which can't equal an expected amount.
    QString voucherTotal(qint64 THKFISNO)
    {
        return rows("SELECT TUTAR FROM TAHAK WHERE THKFISNO=:F", {{"F", THKFISNO}}).value(0, "gone");
    }

    std::unique_ptr<db::Connection> db;
    // Text of the water program's rows as SetUp left them: lines first, then headers, the order in
    // which TearDown reads them again.
    QStringList water;
};

} // namespace

TEST_F(SchedulePostings, ANewScheduleTakesOnlyTheLinesItsRuleAllows)
{
    // Line 101 is the case; the schedule also takes 102 (open) from the same voucher and 111
    // from voucher 11, which keeps 112.
    struct Case {
        const char* name;
        Line line;
        bool byPlan;
        bool byRestructuring;
    };
    // NULL has a case of its own because in SQL a comparison of NULL with 0 isn't true, so a
    // condition that tests only for 0 would miss that open line. The last case is due on
    // 2023-01-01, one day past the cut-off.
    const QList<Case> cases = {
        {"open", {101, "100"}, true, true},
        {"open with an empty payment number", {101, "100", empty()}, true, true},
        {"paid by another desk meanwhile", {101, "100", 77}, false, false},
        {"planned meanwhile", {101, "100", 0, 3}, false, false},
        {"restructured meanwhile", {101, "100", 0, 0, 4}, false, false},
        {"under enforcement", {101, "100", 0, 0, 0, 6}, false, true},
        {"due after the cut-off", {101, "100", 0, 0, 0, 0, QDate(2023, 1, 1)}, true, false},
    };
    const QDate cutOff(2022, 12, 31);
    const QList<ReplacedLine> taken = {{10, 101}, {10, 102}, {11, 111}};
    for (const Case& k : cases) {
        for (const bool plan : {true, false}) {
            SCOPED_TRACE(std::string(k.name) + (plan ? ", plan" : ", restructuring"));
            SetUp();
            addVoucher(10, {k.line, {102, "50"}});
            addVoucher(11, {{111, "30"}, {112, "20", 0, 0, 0, 0, QDate(2024, 12, 31)}});
            const ledger::LinesReplaced r =
                plan ? ledger::removeLinesReplacedByPlan(c(), "2", 101, 1, taken)
                     : ledger::removeLinesReplacedByRestructuring(c(), "2", 101, 1, cutOff, taken);
            const bool removed = plan ? k.byPlan : k.byRestructuring;
            // Both vouchers are reported whether or not the removal succeeds; done() and missed
            // tell the outcomes apart.
            EXPECT_EQ(r.vouchers, QList<qint64>({10, 11}));
            EXPECT_EQ(r.done(), removed);
            if (removed) {
                // The emptied voucher is gone; the other carries the line it kept.
                EXPECT_EQ(r.emptied, QList<qint64>({10}));
                EXPECT_EQ(count("SELECT COUNT(*) FROM TAHAK WHERE TUR='2' AND THKFISNO=10"), 0);
                EXPECT_EQ(rows("SELECT HARNO FROM THKTHS WHERE TUR='2' ORDER BY HARNO"), QStringList({"112"}));
                EXPECT_EQ(voucherTotal(11), "20.00");
            } else {
                // The refused line stays as it was; nothing is settled, the caller undoes its unit.
                EXPECT_EQ(r.missed, QList<qint64>({101}));
                EXPECT_TRUE(r.emptied.isEmpty());
                EXPECT_EQ(rows("SELECT HARNO FROM THKTHS WHERE TUR='2' ORDER BY HARNO"), QStringList({"101", "112"}));
                EXPECT_EQ(voucherTotal(10), "150.00");
                EXPECT_EQ(voucherTotal(11), "50.00");
            }
            TearDown();
        }
    }
}

// Stores the same two-line voucher twice, once with KATS and once without. The difference must
// survive as NULL and not as 0.00, since NULL is what marks a cash restructuring.
TEST_F(SchedulePostings, ARestructuringVoucherLeavesKatsEmptyForCash)
{
    for (const bool withDeferral : {false, true}) {
        SCOPED_TRACE(withDeferral ? "instalments" : "cash");
        SetUp();
        ledger::VoucherHeader header;
        header.TEKSICNO = 101;
        header.MUKNO = 1;
        header.TARIH = QDate(2024, 4, 10);
        header.THSDUR = "A";
        header.DUZ = "MEMUR";
        header.ACIK = "7440 S.K. YAPILANDIRMA";
        header.THKTUR = "6";
        header.USRNO = 4;
        header.YFISNO = 40;
        QList<ledger::LedgerLine> lines;
        // Runs parallel to lines: entry i holds the extra columns of line i, so both lists must be
        // filled in the same order and to the same length.
        QList<ledger::LineExtras> extras;
        for (int i = 1; i <= 2; ++i) {
            ledger::LedgerLine l;
            l.VTAR = QDate(2023, 6 + i, 30);
            l.YIL = "2023";
            l.DONEM = 6 + i;
            l.YHKOD = "01";
            // 60.05 + 59.95 = 120.00. The header is passed without a total, so the 120.00 expected
            // below has to come from the lines.
            l.TUTAR = money(i == 1 ? "60.05" : "59.95");
            l.YFISNO = 40;
            l.YTAKNO = i;
            l.TAKNO = i;
            lines.append(l);
            // A cash restructuring's lines are known by their empty KATS.
            extras.append({money("1.50"), withDeferral ? std::optional<Money>(money("4.25")) : std::nullopt, {}, {}});
        }
        // This is the ledger's function, not the fixture's helper of the same name. It returns the
        // header with its number and total filled in.
        const ledger::VoucherHeader stored = ledger::addVoucher(c(), header, lines, extras);
        EXPECT_EQ(stored.THKFISNO, 3001);
        EXPECT_EQ(stored.TUTAR, money("120.00"));
        EXPECT_EQ(rows("SELECT TUR, TEKSICNO, MUKNO, TUTAR, THKTUR, YFISNO, TAKFISNO, IRSNO FROM TAHAK WHERE "
                       "THKFISNO=3001"),
                  QStringList({"2|101|1|120.00|6|40|0|0"}));
        const QString kats = withDeferral ? "4.25" : "-";
        EXPECT_EQ(rows("SELECT HARNO, THKFISNO, TUTAR, THSFISNO, YFISNO, YTAKNO, TAKNO, TEFE, KATS, EICRNO, ETUTAR "
                       "FROM THKTHS WHERE TUR='2' ORDER BY HARNO"),
                  QStringList({"8001|3001|60.05|0|40|1|1|1.50|" + kats + "|-|-",
                               "8002|3001|59.95|0|40|2|2|1.50|" + kats + "|-|-"}));
        // The drawn line numbers are also written back into the caller's list, not just to the
        // table.
        EXPECT_EQ(lines[1].HARNO, 8002);
        TearDown();
    }
}

// One archive is restored under both kinds of schedule and meets three situations: a voucher
// number that is free, one still held by the same taxpayer, and one now held by somebody else.
// Only the restructuring may answer the last by drawing new numbers.
TEST_F(SchedulePostings, RestoringTheArchivePutsLinesBackOpen)
{
    // Voucher 20 is gone and comes back; voucher 21 still exists (with a later line) and takes
    // its line back; voucher number 22 is another taxpayer's now, and so is line number 221.
    const auto archived = [](qint64 THKFISNO, qint64 HARNO, const QString& TUTAR, const QString& THSDUR) {
        ArchiveRow r;
        r.TUR = "2";
        r.TEKSICNO = 101;
        r.MUKNO = 1;
        r.HARNO = HARNO;
        r.THKFISNO = THKFISNO;
        r.THKTAR = QDate(2022, 1, 10);
        r.THKTUR = "2";
        // The value read back depends on the archived one: "X" on voucher 20 returns as T, while
        // "A" on voucher 22 stays A. Voucher 21 exists already and keeps its own T although its
        // archived row says A.
        r.THSDUR = THSDUR;
        r.VTAR = QDate(2022, 6, 30);
        r.YIL = "2022";
        r.DONEM = 6;
        r.YHKOD = "01";
        r.TUTAR = money(TUTAR);
        r.ACIK = "ESKİ FİŞ";
        r.IRSNO = 12;
        r.TAKNO = 2;
        r.ICRANO = 6;
        r.EICRNO = 7;
        r.ETUTAR = money("3.50");
        return r;
    };
    const QList<ArchiveRow> archive = {archived(20, 201, "100", "X"), archived(20, 202, "40", "X"),
                                       archived(21, 211, "70", "A"), archived(22, 221, "25", "A")};
    // Called with the archived voucher to build the text of a header that is written anew; "ESKİ
    // FİŞ" becomes "ESKİ FİŞ GERİ". The joined voucher 21 keeps its empty description.
    const auto description = [](const ledger::ArchivedVoucher& g) { return g.ACIK + " GERİ"; };
    for (const bool plan : {true, false}) {
        SCOPED_TRACE(plan ? "plan" : "restructuring");
        SetUp();
        addVoucher(21, {{212, "10", 0, 0, 0, 0, QDate(2024, 12, 31)}});
        addVoucher(22, {{221, "5"}}, "2", 102, 2);
        ScheduleKey key;
        key.kind = plan ? ScheduleKind::Plan : ScheduleKind::Restructuring;
        key.TEKSICNO = 101;
        key.MUKNO = 1;
        key.number = 40;
        // The clerk's name is longer than what is kept: DUZ reads back as "İADE MEMURU ÇOK UZUN"
        // in the rows below.
        const ledger::ArchiveRestore r =
            ledger::restoreArchivedLines(c(), key, archive, "İADE MEMURU ÇOK UZUN BİR AD", 9, description);
        if (plan) {
            // A plan's voucher comes back under its own number or not at all.
            EXPECT_FALSE(r.done());
            EXPECT_TRUE(r.failure.contains("22"));
            TearDown();
            continue;
        }
        ASSERT_TRUE(r.done()) << r.failure.toStdString();
        EXPECT_EQ(r.lines, 4);
        EXPECT_EQ(r.added, QList<qint64>({20, 3001}));
        EXPECT_EQ(r.joined, QList<qint64>({21}));
        // Totals follow the lines: 100 + 40 = 140.00 for voucher 20, 70 + 10 = 80.00 for voucher
        // 21, and 25.00 for the renumbered one. The other taxpayer's voucher 22 stays at 5.00.
        EXPECT_EQ(rows("SELECT THKFISNO, MUKNO, THSDUR, TARIH, DUZ, ACIK, TUTAR, THKTUR, USRNO, IRSNO, TAKFISNO, YFISNO "
                       "FROM TAHAK WHERE TUR='2' ORDER BY THKFISNO"),
                  QStringList({"20|1|T|2022-01-10|İADE MEMURU ÇOK UZUN|ESKİ FİŞ GERİ|140.00|2|9|12|0|0",
                               "21|1|T|2022-01-10|-|-|80.00|2|-|0|-|0",
                               "22|2|T|2022-01-10|-|-|5.00|2|-|0|-|0",
                               "3001|1|A|2022-01-10|İADE MEMURU ÇOK UZUN|ESKİ FİŞ GERİ|25.00|2|9|12|0|0"}));
        // Restored lines carry 0 in THSFISNO, TAKFISNO and YFISNO, so they are open and belong to
        // no schedule, while ICRANO, EICRNO and ETUTAR return as archived.
        EXPECT_EQ(rows("SELECT HARNO, THKFISNO, MUKNO, TUTAR, GEC, THSFISNO, TAKFISNO, YFISNO, TAKNO, ICRANO, EICRNO, "
                       "ETUTAR, TEFE, KATS FROM THKTHS WHERE TUR='2' ORDER BY HARNO"),
                  QStringList({"201|20|1|100.00|0.00|0|0|0|2|6|7|3.50|-|-", "202|20|1|40.00|0.00|0|0|0|2|6|7|3.50|-|-",
                               "211|21|1|70.00|0.00|0|0|0|2|6|7|3.50|-|-", "212|21|1|10.00|0.00|0|0|0|1|0|-|-|-|-",
                               "221|22|2|5.00|0.00|0|0|0|1|0|-|-|-|-", "8001|3001|1|25.00|0.00|0|0|0|2|6|7|3.50|-|-"}));
        TearDown();
    }
}

TEST_F(SchedulePostings, TheUndoRemovesAndMarksOnlyWhatItsScheduleHolds)
{
    // Restructuring 40 of taxpayer 1: one paid instalment, two open (0 and empty); another
    // restructuring's open line; archive rows of the taxpayer's two registry numbers.
    addVoucher(5040, {{6041, "150", 77, 0, 40}, {6042, "90", 0, 0, 40}, {6043, "90", empty(), 0, 40}}, "2", 101, 1, 40);
    addVoucher(5041, {{6051, "10", 0, 0, 41}}, "2", 101, 1, 41);
    // Four archive rows of 100 each, all for restructuring 40: three under registry 101 and one
    // under 102. This split is what the two keys below are told apart by.
    for (const auto& [TEKSICNO, THKFISNO, HARNO] : QList<std::tuple<int, int, int>>{{101, 20, 201}, {101, 20, 202},
                                                                                 {101, 21, 211}, {102, 22, 221}}) {
        ArchiveRow r;
        r.TUR = "2";
        r.TEKSICNO = TEKSICNO;
        r.MUKNO = 1;
        r.HARNO = HARNO;
        r.THKFISNO = THKFISNO;
        r.TUTAR = money("100");
        r.YFISNO = 40;
        r.ISLTUR = ledger::kRestructuringOperation;
        ledger::insertArchiveRows(c(), {r});
    }
    ScheduleKey key;
    key.kind = ScheduleKind::Restructuring;
    key.TEKSICNO = 101;
    key.MUKNO = 1;
    key.number = 40;

    const QList<ledger::ScheduleLine> lines = ledger::scheduleLines(c(), key, false);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const auto& l) { return l.paid; }), 1);
    EXPECT_EQ(ledger::scheduleArchiveSum(c(), key).count, 3);
    ScheduleKey everyRegistry = key;
    // Without the registry filter the key also reaches the row of registry 102, so the sum is 4 x
    // 100 = 400, where the first key finds three rows.
    everyRegistry.archiveByRegistry = false;
    EXPECT_EQ(ledger::scheduleArchiveSum(c(), everyRegistry).total, money("400"));

    EXPECT_EQ(ledger::markArchivedVoucherCovered(c(), key, 20), 2);
    EXPECT_EQ(ledger::markArchivedLineCovered(c(), key, 21, 211), 1);
    EXPECT_EQ(ledger::markArchivedLineCovered(c(), key, 22, 221), 0);   // another registry number's
    EXPECT_EQ(rows("SELECT HARNO, SD FROM ESTHK ORDER BY HARNO"), QStringList({"201|1", "202|1", "211|1", "221|-"}));
    // The order matters here: the marks set above are what protect the three rows of registry 101.
    // The wide key reaches all four rows but removes just 221, the one whose SD is still empty;
    // the narrow key then clears the marked ones.
    EXPECT_EQ(ledger::removeUncoveredScheduleArchive(c(), everyRegistry), 1);
    EXPECT_EQ(ledger::removeScheduleArchive(c(), key), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ESTHK"), 0);

    // The open lines go, the paid one and the other restructuring's stay.
    EXPECT_EQ(ledger::removeOpenScheduleLines(c(), key), 2);
    EXPECT_EQ(rows("SELECT HARNO FROM THKTHS WHERE TUR='2' ORDER BY HARNO"), QStringList({"6041", "6051"}));
    // The paid instalment of 150 is all that is left on voucher 5040, so its header is lowered to
    // that amount.
    EXPECT_EQ(ledger::setScheduleVoucherTotal(c(), key, money("150")), 1);
    EXPECT_EQ(voucherTotal(5040), "150.00");
    EXPECT_EQ(ledger::removeScheduleVoucher(c(), key), 1);
    // With the header gone there is nothing to update, and the returned count of 0 is how a caller
    // learns of it.
    EXPECT_EQ(ledger::setScheduleVoucherTotal(c(), key, money("150")), 0);
    EXPECT_EQ(voucherTotal(5041), "10.00");
}

// The caller passes the number of open lines it locked, and the conversion holds only if that many
// lines move. In the last case two lines are open but three were announced, so it must report
// failure.
TEST_F(SchedulePostings, AConversionMovesExactlyTheOpenLinesItLocked)
{
    struct Case {
        const char* name;
        bool paid;        // the schedule keeps a paid instalment
        int openCount;    // as the caller locked them
        bool done;
    };
    const QList<Case> cases = {
        {"with a paid instalment", true, 2, true},
        {"nothing paid: the schedule voucher goes", false, 2, true},
        {"a line paid or moved since the lock", true, 3, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SetUp();
        QList<Line> lines = {{6042, "90", 0, 0, 40}, {6043, "80", empty(), 0, 40}};
        if (k.paid) lines.prepend({6041, "150", 77, 0, 40});
        addVoucher(5040, lines, "2", 101, 1, 40);
        ScheduleKey key;
        key.kind = ScheduleKind::Restructuring;
        key.TEKSICNO = 101;
        key.MUKNO = 1;
        key.number = 40;
        // 170 is the sum of the open lines, 90 + 80, and goes to the new voucher; 150 is the paid
        // instalment and becomes the total of the old voucher when that one stays.
        const ledger::ScheduleConversion r = ledger::convertScheduleToVoucher(
            c(), key, QDate(2023, 5, 2), k.openCount, money("170"), k.paid, money("150"), "MEMUR", 9,
            "Yapılandırma İptali");
        EXPECT_EQ(r.done(), k.done);
        // Two moved lines are reported in the failing case too, so this count alone doesn't mean
        // success; done() has to be asked.
        EXPECT_EQ(r.moved, 2);
        if (!k.done) {
            EXPECT_EQ(r.THKFISNO, 0);
            EXPECT_EQ(count("SELECT COUNT(*) FROM TAHAK WHERE THKFISNO=3001"), 0);
            TearDown();
            continue;
        }
        EXPECT_EQ(r.THKFISNO, 3001);
        EXPECT_EQ(rows("SELECT THSDUR, TARIH, DUZ, ACIK, TUTAR, THKTUR, USRNO, YFISNO FROM TAHAK WHERE THKFISNO=3001"),
                  QStringList({"A|2023-05-02|MEMUR|Yapılandırma İptali|170.00||9|0"}));
        // The lines keep their numbers but change voucher, take the conversion date as due date
        // and drop YFISNO to 0, which detaches them from the restructuring.
        EXPECT_EQ(rows("SELECT HARNO, VTAR, YFISNO FROM THKTHS WHERE THKFISNO=3001 ORDER BY HARNO"),
                  QStringList({"6042|2023-05-02|0", "6043|2023-05-02|0"}));
        // A voucher with a paid line stays, lowered from 320.00 to 150.00 and detached from its
        // schedule; without one it is removed and the query finds no row.
        EXPECT_EQ(rows("SELECT TUTAR, YFISNO FROM TAHAK WHERE THKFISNO=5040"),
                  k.paid ? QStringList({"150.00|0"}) : QStringList());
        EXPECT_EQ(rows("SELECT HARNO FROM THKTHS WHERE THKFISNO=5040"), k.paid ? QStringList({"6041"}) : QStringList());
        TearDown();
    }
}

// Lines are matched by instalment number within one restructuring, and payment plays no part: 6041
// is paid and moves together with 6042.
TEST_F(SchedulePostings, RedatingMovesEveryLineOfAnInstalmentPaidOrNot)
{
    addVoucher(5040,
               {{6041, "50", 77, 0, 40, 0, QDate(2023, 4, 30), 1},
                {6042, "50", 0, 0, 40, 0, QDate(2023, 4, 30), 1},
                {6043, "50", 0, 0, 40, 0, QDate(2023, 5, 30), 2},
                {6044, "50", 0, 0, 40, 0, QDate(2023, 5, 30), empty()}},
               "2", 101, 1, 40);
    addVoucher(5041, {{6051, "50", 0, 0, 41, 0, QDate(2023, 4, 30), 1}}, "2", 101, 1, 41);
    const int changed = ledger::redateRestructuringInstalments(
        c(), "2", 101, 1, 40,
        {{1, QDate(2023, 7, 31)}, {2, QDate(2023, 8, 31)}, {std::nullopt, QDate(2023, 9, 30)}});
    EXPECT_EQ(changed, 3);
    // YIL and DONEM follow the new date, so 2023-07-31 gives 2023 and 7. Untouched lines still
    // show the 2022 and 6 they were stored with, among them 6051, which is also instalment 1 but
    // of restructuring 41.
    EXPECT_EQ(rows("SELECT HARNO, VTAR, YIL, DONEM FROM THKTHS WHERE TUR='2' ORDER BY HARNO"),
              QStringList({"6041|2023-07-31|2023|7", "6042|2023-07-31|2023|7", "6043|2023-08-31|2023|8",
                           "6044|2023-05-30|2022|6", "6051|2023-04-30|2022|6"}));
}
