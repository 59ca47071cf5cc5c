// The accrual screens' writes of the ledger: each refuses a line another desk froze or paid
// after the screen read it (the mark is set in the database before the call, as that desk would
// have committed it), and writes exactly its rows when nothing stands in the way.

#include "ledger/accrual_postings.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace {

using namespace ledger;

// The text must be one Money::parse accepts, since its result is dereferenced without a check.
// Amounts are given as text so that 0.1 or 12.3456 does not pass through a double.
Money m(const char* text) { return *Money::parse(QString::fromUtf8(text)); }

// The mark another desk sets on line 5002 (or on its voucher) meanwhile.
struct Mark {
    // Names the case in the trace of a failure. The first test also compares it with "transferred"
    // to tell the one mark set on the voucher from those set on the line, so that wording is part
    // of the logic.
    const char* name;
    const char* sql;
};
// Order matters: the reduction test picks its marks by position and leaves out index 4, the
// transferred voucher. A mark inserted in the middle would shift those picks, so a new one belongs
// at the end.
const Mark kFreezingMarks[] = {
    {"collected", "UPDATE THKTHS SET THSFISNO=70, MAKNO=3 WHERE HARNO=5002"},
    {"restructured", "UPDATE THKTHS SET YFISNO=44 WHERE HARNO=5002"},
    {"in a plan", "UPDATE THKTHS SET TAKFISNO=33 WHERE HARNO=5002"},
    {"under enforcement", "UPDATE THKTHS SET ICRANO=55 WHERE HARNO=5002"},
    {"transferred", "UPDATE TAHAK SET IRSNO=9 WHERE THKFISNO=1001"},
    {"gone", "DELETE FROM THKTHS WHERE HARNO=5002"},
};

// SetUp gives each test its own fresh database, so what one test writes outside a transaction is
// not seen by the next.
class AccrualPostings : public ::testing::Test {
protected:
    void SetUp() override
    {
        conn = testing_support::openFreshDatabase();
        // Voucher 1001 of taxpayer 1 (person 101): three open lines of 0.10, 0.20 and 100.
        addVoucher(1001, 101, 1, {{5001, "0.1"}, {5002, "0.2"}, {5003, "100"}});
        // A water voucher with the same taxpayer: never written here.
        c().exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, THSDUR, TUTAR, THKTUR, IRSNO) VALUES "
                 "('1', 900, 101, 1, '2024-01-10', 'T', 50, '2', 0)");
        c().exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, TUTAR, KDV, THSFISNO) "
                 "VALUES ('1', 900, 101, 1, 9000, '01', '2024', 1, 50, 0, 0)");
        // Lines put back from the archive must keep 5001 to 5003. A number newly drawn after this
        // would start at 8001 and show up as a difference.
        c().exec(c().dialect().setGeneratorStatement("HARNO", 8000));
    }
    db::Connection& c() { return *conn; }

    // The lines go in before the header because the header's TUTAR is the sum gathered while they
    // are written: 0.1 + 0.2 + 100 gives 100.3 for voucher 1001.
    void addVoucher(qint64 THKFISNO, qint64 TEKSICNO, qint64 MUKNO, const QList<std::pair<qint64, const char*>>& lines)
    {
        Money total;
        for (const auto& [HARNO, amount] : lines) {
            // All the links a freezing mark can set (THSFISNO, TAKFISNO, YFISNO, ICRANO) start at
            // 0, which makes the line open. TAKNO 1 and the due date 2024-05-31 are read back
            // after a restore, so the tests depend on these values.
            c().exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, VTAR, TUTAR, KDV, "
                     "GEC, THSFISNO, MAKNO, BELGENO, ILGNO, TAKFISNO, TAKNO, YFISNO, YTAKNO, ICRANO) VALUES ('2', :F, :S, "
                     ":M, :H, '01', '2024', 1, '2024-05-31', :T, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0)",
                     {{"F", THKFISNO}, {"S", TEKSICNO}, {"M", MUKNO}, {"H", HARNO}, {"T", m(amount).toVariant()}});
            total += m(amount);
        }
        // IRSNO 0 leaves the voucher untransferred. The date 2024-04-10 is expected again as
        // THKTAR in the archive rows.
        c().exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, THSDUR, DUZ, ACIK, TUTAR, THKTUR, USRNO, "
                 "IRSNO, TAKFISNO, YFISNO) VALUES ('2', :F, :S, :M, '2024-04-10', 'T', 'MEMUR', 'EL İLE', :T, '2', 1, 0, "
                 "0, 0)",
                 {{"F", THKFISNO}, {"S", TEKSICNO}, {"M", MUKNO}, {"T", total.toVariant()}});
    }
    int count(const QString& sql) { return c().scalar(sql).toInt(); }
    Money amount(const QString& sql) { return Money::fromVariant(c().scalar(sql)); }
    QString water()
    {
        // Gives "50/1" while voucher 900 still has its total and its single line; a write that
        // strays onto it by removing or adding a line or resettling the header changes the text.
        return c().scalar("SELECT TUTAR FROM TAHAK WHERE THKFISNO=900").toString() + "/" +
               c().scalar("SELECT COUNT(*) FROM THKTHS WHERE THKFISNO=900").toString();
    }
    // The reduction's archive row of a stored line, with its voucher's header columns.
    ArchiveRow reducedRow(qint64 HARNO)
    {
        // Hides the fixture member of the same name and value. The line and the header are both
        // dereferenced unchecked below, so a row has to be built while they are still stored,
        // before the line is archived or the voucher removed.
        const VoucherKey key{101, 1, 1001};
        const LedgerLine l = *loadLine(c(), key, HARNO);
        const VoucherHeader h = *loadVoucher(c(), key);
        ArchiveRow a;
        a.TUR = l.TUR;
        a.TEKSICNO = l.TEKSICNO;
        a.MUKNO = l.MUKNO;
        a.HARNO = l.HARNO;
        a.THKFISNO = l.THKFISNO;
        // Date, kind, state and IRSNO come from the header, since a reduction that empties the
        // voucher may remove that header and the archive row then has to stand on its own.
        a.THKTAR = h.TARIH;
        a.THKTUR = h.THKTUR;
        a.THSDUR = h.THSDUR;
        a.VTAR = l.VTAR;
        a.YIL = l.YIL;
        a.DONEM = l.DONEM;
        a.YHKOD = l.YHKOD;
        a.TUTAR = l.TUTAR;
        a.KDV = l.KDV;
        a.ILGNO = l.ILGNO;
        a.ACIK = QStringLiteral("İTİRAZ ÜZERİNE");
        a.IRSNO = h.IRSNO;
        a.ISLTUR = kReductionOperation;
        a.ISLTAR = QDate(2024, 6, 10);
        return a;
    }

    // The order is TEKSICNO, MUKNO, THKFISNO: person 101, taxpayer 1, voucher 1001. All three are
    // numbers, so a swap would still compile.
    const VoucherKey key{101, 1, 1001};
    std::unique_ptr<db::Connection> conn;
};

TEST_F(AccrualPostings, AVoucherLineAndHeaderChangeOnlyWhileNothingFreezesThem)
{
    // Read while the line is still open, so each write below is based on what the screen saw
    // before the other desk's mark.
    LedgerLine changed = *loadLine(c(), key, 5002);
    changed.YHKOD = "05";
    changed.YIL = "2023";
    changed.DONEM = 2;
    changed.VTAR = QDate(2024, 11, 30);
    changed.TUTAR = m("12.3456");
    changed.KDV = m("2.47");
    changed.TAKNO = 2;

    // The whole frozen rule holds, the declaration link included.
    std::vector<Mark> marks(std::begin(kFreezingMarks), std::end(kFreezingMarks));
    // Added here and not in the shared list because the removal treats this link differently: a
    // line with ILGNO 7 may not be changed, yet it may be removed with its voucher.
    marks.push_back({"made by a declaration", "UPDATE THKTHS SET ILGNO=7 WHERE HARNO=5002"});
    for (const Mark& mark : marks) {
        SCOPED_TRACE(mark.name);
        // One unit per mark, rolled back at the end, so the next mark meets an open line again and
        // refusals cannot hide one another.
        db::Transaction unit(c());
        c().exec(mark.sql);
        const auto before = loadLine(c(), key, 5002);
        EXPECT_FALSE(changeVoucherLine(c(), key, changed));
        const auto after = loadLine(c(), key, 5002);
        // For the "gone" mark both reads are empty; a refused change must not bring the line back.
        ASSERT_EQ(before.has_value(), after.has_value());
        if (before) {
            EXPECT_EQ(after->TUTAR, before->TUTAR);
        }
        // Line 5003 of the same voucher is refused only where the voucher itself is frozen.
        LedgerLine other = *loadLine(c(), key, 5003);
        other.TUTAR = m("99");
        // Five line marks and the declaration link leave 5003 changeable, because a freeze on 5002
        // does not spread to its neighbours. The transfer sits on the header and so stops both
        // lines.
        EXPECT_EQ(changeVoucherLine(c(), key, other), QString(mark.name) != "transferred");
        unit.rollback();
    }
    // Only the named voucher's line: the same number under another voucher key is not found.
    EXPECT_FALSE(changeVoucherLine(c(), {101, 1, 900}, changed));

    // Runs outside a transaction, so the changed line stays for the rest of this test, header
    // checks included.
    ASSERT_TRUE(changeVoucherLine(c(), key, changed));
    const LedgerLine stored = *loadLine(c(), key, 5002);
    EXPECT_EQ(stored.YHKOD, "05");
    EXPECT_EQ(stored.YIL, "2023");
    EXPECT_EQ(stored.DONEM, 2);
    EXPECT_EQ(stored.VTAR, QDate(2024, 11, 30));
    // All four decimals come back: the amount is not rounded to two places on its way through the
    // database.
    EXPECT_EQ(stored.TUTAR, m("12.3456"));
    EXPECT_EQ(stored.KDV, m("2.47"));
    EXPECT_EQ(stored.TAKNO, 2);
    EXPECT_EQ(loadLine(c(), key, 5001)->TUTAR, m("0.1"));

    // The header: revised while not transferred; the description cut to its width.
    const QString longText(130, QChar(u'Ş'));
    EXPECT_TRUE(reviseVoucherHeader(c(), key, "A", longText, m("114.9456")));
    const VoucherHeader h = *loadVoucher(c(), key);
    EXPECT_EQ(h.THSDUR, "A");
    // The 130 letters are non-ASCII on purpose: the cut is counted in characters, as QString::left
    // does, not in encoded bytes.
    EXPECT_EQ(h.ACIK, longText.left(kDescriptionWidth));
    // The total is stored as handed in, not worked out from the lines: these add up to 0.10 +
    // 12.3456 + 2.47 + 100 = 114.9156, while the header reads 114.9456.
    EXPECT_EQ(h.TUTAR, m("114.9456"));
    c().exec("UPDATE TAHAK SET IRSNO=9 WHERE THKFISNO=1001");
    EXPECT_FALSE(reviseVoucherHeader(c(), key, "T", "YENİ", m("1")));
    EXPECT_EQ(loadVoucher(c(), key)->TUTAR, m("114.9456"));
    // A voucher that does not exist gives the same false as a transferred one, so the caller
    // cannot tell the two apart from this result.
    EXPECT_FALSE(reviseVoucherHeader(c(), {101, 1, 4444}, "T", "YENİ", m("1")));
    EXPECT_EQ(water(), "50/1");
}

TEST_F(AccrualPostings, AVoucherIsRemovedWholeOrTheRemovalSaysWhatStayed)
{
    const QList<qint64> all{5001, 5002, 5003};
    for (const Mark& mark : kFreezingMarks) {
        SCOPED_TRACE(mark.name);
        db::Transaction unit(c());
        c().exec(mark.sql);
        // Even the transferred voucher answers LineKept and not HeaderKept: its lines are refused
        // before the header's turn comes. HeaderKept needs a voucher without lines, as in the
        // table below.
        const VoucherRemoval removal = removeAccrualVoucher(c(), key, all);
        // A line gone meanwhile is a line not removed too.
        EXPECT_EQ(removal, VoucherRemoval::LineKept);
        EXPECT_EQ(count("SELECT COUNT(*) FROM TAHAK WHERE THKFISNO=1001"), 1);
        unit.rollback();
    }
    struct Case {
        const char* name;
        const char* before;
        // The lines the caller knows of. The removal takes these by number, so a line missing from
        // the list is left and reported.
        QList<qint64> named;
        VoucherRemoval expected;
        int linesLeft;
        int headers;
    };
    // In the second case 5001 to 5003 are named and go, while 5004 is not named and stays. The
    // result is LinesLeft with one line, and the header is kept so that this line does not lose
    // its voucher.
    const Case cases[] = {
        // The declaration link is the caller's judgement: such a line goes.
        {"declared", "UPDATE THKTHS SET ILGNO=7 WHERE HARNO=5002", all, VoucherRemoval::Removed, 0, 0},
        {"a line added meanwhile",
         "INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, TUTAR, KDV, THSFISNO) VALUES ('2', 1001, 101, 1, "
         "5004, 1, 0, 0)",
         all, VoucherRemoval::LinesLeft, 1, 1},
        {"transferred, no lines", "DELETE FROM THKTHS WHERE THKFISNO=1001", {}, VoucherRemoval::HeaderKept, 0, 1},
        {"open", "", all, VoucherRemoval::Removed, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        db::Transaction unit(c());
        // An empty text means no preparation. The first character is tested, so the pointer itself
        // must not be null.
        if (*k.before) c().exec(k.before);
        // This case needs two statements, the lines deleted above and then the header marked. It
        // is picked by the start of its name, so renaming the case would drop the mark.
        if (QString(k.name).startsWith("transferred")) c().exec("UPDATE TAHAK SET IRSNO=9 WHERE THKFISNO=1001");
        EXPECT_EQ(removeAccrualVoucher(c(), key, k.named), k.expected);
        EXPECT_EQ(count("SELECT COUNT(*) FROM THKTHS WHERE THKFISNO=1001"), k.linesLeft);
        EXPECT_EQ(count("SELECT COUNT(*) FROM TAHAK WHERE THKFISNO=1001"), k.headers);
        EXPECT_EQ(water(), "50/1");
        unit.rollback();
    }
}

TEST_F(AccrualPostings, AReductionArchivesItsLinesAndTakesOnlySchedulableOnes)
{
    // Built once, before any mark, as the screen would have read them. The rollbacks below put the
    // lines back, so the same rows serve each pass.
    const QList<ArchiveRow> rows{reducedRow(5001), reducedRow(5002)};
    // Marks that make a line unschedulable, set after the reduction read it.
    const Mark marks[] = {kFreezingMarks[0], kFreezingMarks[1], kFreezingMarks[2], kFreezingMarks[3], kFreezingMarks[5]};
    for (const Mark& mark : marks) {
        SCOPED_TRACE(mark.name);
        db::Transaction unit(c());
        c().exec(mark.sql);
        // The result lists the lines not taken. It is not all or nothing: 5001 has already left
        // the ledger when 5002 is refused, so undoing the half-done reduction is left to whoever
        // owns the unit.
        EXPECT_EQ(archiveReducedLines(c(), rows), QList<qint64>{5002});
        EXPECT_FALSE(loadLine(c(), key, 5001).has_value());
        unit.rollback();
    }

    // No transaction this time: the archive and settlement checks below build on this result.
    ASSERT_EQ(archiveReducedLines(c(), rows), QList<qint64>{});
    EXPECT_EQ(count("SELECT COUNT(*) FROM THKTHS WHERE THKFISNO=1001"), 1);
    const QList<ArchiveRow> archived = reductionArchiveRows(c(), kRevenueType, 101, 1, 1001);
    ASSERT_EQ(archived.size(), 2);
    for (int i = 0; i < 2; ++i) {
        // The archive is read back in the order 5001, 5002, so the rows can be compared by
        // position.
        EXPECT_EQ(archived[i].HARNO, rows[i].HARNO);
        EXPECT_EQ(archived[i].TUTAR, rows[i].TUTAR);
        EXPECT_EQ(archived[i].THKTAR, QDate(2024, 4, 10));
        EXPECT_EQ(archived[i].VTAR, QDate(2024, 5, 31));
        EXPECT_EQ(archived[i].ACIK, "İTİRAZ ÜZERİNE");
        EXPECT_EQ(archived[i].ISLTAR, QDate(2024, 6, 10));
    }

    // The voucher keeps its remaining line and carries its exact total.
    VoucherTotal settled = settleReducedVoucher(c(), key);
    EXPECT_FALSE(settled.removed);
    EXPECT_FALSE(settled.missing);
    EXPECT_EQ(settled.lines, 1);
    EXPECT_EQ(loadVoucher(c(), key)->TUTAR, m("100"));
    EXPECT_TRUE(settleReducedVoucher(c(), {101, 1, 4444}).missing);
    EXPECT_EQ(water(), "50/1");
}

TEST_F(AccrualPostings, AnEmptiedVoucherGoesUnlessARestructuringNamesIt)
{
    const QList<ArchiveRow> rows{reducedRow(5001), reducedRow(5002), reducedRow(5003)};
    for (const bool restructured : {true, false}) {
        SCOPED_TRACE(restructured ? "restructured" : "free");
        db::Transaction unit(c());
        // The mark is on the header, not on a line. The lines can still be archived, but the
        // header has to stay for the restructuring that names it.
        if (restructured) c().exec("UPDATE TAHAK SET YFISNO=44 WHERE THKFISNO=1001");
        ASSERT_EQ(archiveReducedLines(c(), rows), QList<qint64>{});
        const VoucherTotal settled = settleReducedVoucher(c(), key);
        EXPECT_EQ(settled.lines, 0);
        EXPECT_EQ(settled.removed, !restructured);
        EXPECT_FALSE(settled.missing);
        EXPECT_EQ(count("SELECT COUNT(*) FROM TAHAK WHERE THKFISNO=1001"), restructured ? 1 : 0);
        if (restructured) {
            // A kept header without lines carries a zero total, not the old 100.3.
            EXPECT_EQ(loadVoucher(c(), key)->TUTAR, Money());
        }
        unit.rollback();
    }
}

TEST_F(AccrualPostings, AnUndoneReductionComesBackWithItsNumbersAndTotal)
{
    // Another operation's archive row of the same voucher stays where it is.
    c().exec("INSERT INTO ESTHK (TUR, TEKSICNO, MUKNO, HARNO, THKFISNO, TUTAR, KDV, ISLTUR, TAKFISNO) VALUES "
             "('2', 101, 1, 4999, 1001, 5, 0, '2', 33)");
    struct Case {
        const char* name;
        QList<qint64> reduced;
        bool headerGone;
        // Expected after the restore. It is 100.3 in both cases because the total covers all lines
        // of the voucher, not just those put back: 0.1 + 0.2 + 100.
        Money total;
    };
    const Case cases[] = {
        {"part of the voucher", {5001, 5002}, false, m("100.3")},
        {"the whole voucher", {5001, 5002, 5003}, true, m("100.3")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        db::Transaction unit(c());
        QList<ArchiveRow> rows;
        for (qint64 h : k.reduced) rows.append(reducedRow(h));
        // Kept aside now because settling the whole reduced voucher deletes the header, and the
        // restore then needs one to store.
        const VoucherHeader original = *loadVoucher(c(), key);
        ASSERT_EQ(archiveReducedLines(c(), rows), QList<qint64>{});
        ASSERT_EQ(settleReducedVoucher(c(), key).removed, k.headerGone);

        std::optional<VoucherHeader> header;
        if (k.headerGone) {
            header = original;
            header->ACIK = "AZALTAN GERİ ALMA";
            // Zeroed so that the 100.3 checked below can only come from the restored lines, not
            // from the header handed in.
            header->TUTAR = Money();
        }
        // An empty header says that the voucher is still stored; a filled one is created again.
        // The rows come from the reduction's archive alone, so plan row 4999 is not among them.
        const RestoredReduction r = restoreReducedLines(c(), reductionArchiveRows(c(), "2", 101, 1, 1001), header);
        EXPECT_EQ(r.restored, k.reduced.size());
        EXPECT_EQ(r.archiveRemoved, k.reduced.size());
        EXPECT_FALSE(r.voucherMissing);
        EXPECT_EQ(r.total, k.total);
        for (qint64 h : k.reduced) {
            const auto l = loadLine(c(), key, h);
            ASSERT_TRUE(l.has_value()) << h;
            EXPECT_TRUE(isOpen(*l));
            // Archive rows as built here carry no instalment number, so the restore itself must
            // set TAKNO back to 1.
            EXPECT_EQ(l->TAKNO, 1);
            EXPECT_EQ(l->VTAR, QDate(2024, 5, 31));
        }
        EXPECT_EQ(loadVoucher(c(), key)->TUTAR, k.total);
        if (k.headerGone) {
            EXPECT_EQ(loadVoucher(c(), key)->ACIK, "AZALTAN GERİ ALMA");
        }
        // The row left is 4999 of the plan; the reduction's own rows are gone once their lines are
        // back.
        EXPECT_EQ(count("SELECT COUNT(*) FROM ESTHK"), 1);
        unit.rollback();
    }

    // No header to carry the total: said, not passed over.
    db::Transaction unit(c());
    // Reduces one line only, so 5001 and 5002 stay in the ledger when the header is deleted next.
    // Lines alone do not make up for a missing header.
    ASSERT_EQ(archiveReducedLines(c(), {reducedRow(5003)}), QList<qint64>{});
    c().exec("DELETE FROM TAHAK WHERE THKFISNO=1001");
    const RestoredReduction r = restoreReducedLines(c(), reductionArchiveRows(c(), "2", 101, 1, 1001), std::nullopt);
    EXPECT_TRUE(r.voucherMissing);
    EXPECT_EQ(water(), "50/1");
    unit.rollback();
}

TEST_F(AccrualPostings, AVoucherTransferredAfterTheReductionTakesNothingBack)
{
    db::Transaction unit(c());
    ASSERT_EQ(archiveReducedLines(c(), {reducedRow(5001)}), QList<qint64>{});
    ASSERT_FALSE(settleReducedVoucher(c(), key).removed);
    // 0.2 + 100 = 100.2. This is the total the transfer takes over, so it must be the same after
    // the refused restore.
    const Money reduced = loadVoucher(c(), key)->TUTAR;
    c().exec("UPDATE TAHAK SET IRSNO=9 WHERE THKFISNO=1001");   // the accounting took this total

    const RestoredReduction r = restoreReducedLines(c(), reductionArchiveRows(c(), "2", 101, 1, 1001), std::nullopt);
    EXPECT_TRUE(r.voucherTransferred);
    EXPECT_EQ(r.restored, 0);
    EXPECT_EQ(r.archiveRemoved, 0);
    EXPECT_FALSE(loadLine(c(), key, 5001).has_value());
    EXPECT_EQ(count("SELECT COUNT(*) FROM ESTHK WHERE HARNO=5001"), 1);
    EXPECT_EQ(loadVoucher(c(), key)->TUTAR, reduced);
    unit.rollback();
}

} // namespace
