// What a taxpayer owes today: the one rule of which lines are owed (the code and the SQL that the
// readers run agree line by line), and what a late line is charged on, from when and at which
// date, with the charge routine recorded so that every argument it gets is checked.

#include "ledger/owed_today.h"
#include "support/test_database.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

using ledger::OwedLine;

const QDateTime kNow(QDate(2024, 4, 10), QTime(11, 0));

// The charge routine as a recorder: it answers 1 % of the base per call and keeps what it got.
struct Recorder {
    struct Call {
        QString YHKOD;
        Money base;
        QDate due;
        QDate calculation;
    };
    QList<Call> calls;
    ledger::ChargeRule rule()
    {
        return [this](const QString& YHKOD, const Money& base, const QDate& due, const QDate& calculation) {
            calls.append({YHKOD, base, due, calculation});
            return base.scaled(1, 100);
        };
    }
};

Money lira(const char* text)
{
    return *Money::parse(QString::fromLatin1(text));
}

struct Case {
    const char* name;
    QString THSDUR;        // "": not collectable; "-": no voucher row at all
    qint64 THSFISNO = 0;
    qint64 ICRANO = 0;
    qint64 TAKFISNO = 0;
    qint64 YFISNO = 0;
    bool owed = false;
};

const QList<Case> kCases = {
    {"line of a voucher paid line by line", "A", 0, 0, 0, 0, true},
    {"instalment line of a voucher paid line by line", "A", 0, 0, 900, 0, true},
    {"restructured line of a voucher paid line by line", "A", 0, 0, 0, 901, true},
    {"line of a voucher paid whole", "T", 0, 0, 0, 0, true},
    {"line of a voucher paid whole held by its plan", "T", 0, 0, 900, 0, false},
    {"restructured line of a voucher paid whole", "T", 0, 0, 0, 901, true},
    {"collected line", "A", 77, 0, 0, 0, false},
    {"line under enforcement", "A", 0, 5, 0, 0, false},
    {"line of a voucher without a collection mode", "", 0, 0, 0, 0, false},
    {"line without a voucher row", "-", 0, 0, 0, 0, false},
};

} // namespace

TEST(OwedToday, TheRuleInCodeAndInSqlTakeTheSameLines)
{
    auto c = testing_support::openFreshDatabase();
    QSet<qint64> expected;
    for (int i = 0; i < kCases.size(); ++i) {
        const Case& k = kCases[i];
        const qint64 voucher = 3001 + i;
        const qint64 HARNO = 5001 + i;
        OwedLine l;
        l.THSFISNO = k.THSFISNO;
        l.ICRANO = k.ICRANO;
        l.TAKFISNO = k.TAKFISNO;
        l.YFISNO = k.YFISNO;
        l.hasVoucher = k.THSDUR != "-";
        l.THSDUR = l.hasVoucher ? k.THSDUR : QString();
        EXPECT_EQ(ledger::owedToday(l), k.owed) << k.name;
        if (k.owed) expected.insert(HARNO);

        if (l.hasVoucher)
            c->exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, THSDUR, TUTAR, THKTUR, IRSNO)"
                    " VALUES ('2', :F, 101, 1, '2024-01-10', :D, 100, '1', 0)",
                    {{"F", voucher}, {"D", k.THSDUR}});
        // Empty columns where the rule reads 0 or empty alike.
        const auto orNull = [](qint64 v) { return v ? QVariant(v) : QVariant(QMetaType(QMetaType::LongLong)); };
        c->exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, VTAR, TUTAR, KDV,"
                " THSFISNO, ICRANO, TAKFISNO, YFISNO) VALUES ('2', :F, 101, 1, :H, '01', '2024', 1, '2024-03-01', 100,"
                " 20, :P, :I, :T, :Y)",
                {{"F", voucher}, {"H", HARNO}, {"P", orNull(k.THSFISNO)}, {"I", orNull(k.ICRANO)},
                 {"T", orNull(k.TAKFISNO)}, {"Y", orNull(k.YFISNO)}});
    }
    // Another taxpayer's and another revenue type's lines are never his.
    c->exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, THSDUR, TUTAR, THKTUR) VALUES"
            " ('2', 4001, 101, 2, '2024-01-10', 'A', 5, '1')");
    c->exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, TUTAR, KDV) VALUES ('2', 4001, 101, 2, 6001, 5, 0)");
    c->exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, THSDUR, TUTAR, THKTUR) VALUES"
            " ('1', 4002, 101, 1, '2024-01-10', 'A', 5, '1')");
    c->exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, TUTAR, KDV) VALUES ('1', 4002, 101, 1, 6002, 5, 0)");

    QSet<qint64> read;
    for (const OwedLine& l : ledger::readOwedLines(*c, 101, 1)) {
        read.insert(l.HARNO);
        EXPECT_TRUE(ledger::owedToday(l)) << l.HARNO;
        EXPECT_EQ(l.TUTAR, lira("100"));
        EXPECT_EQ(l.KDV, lira("20"));
        EXPECT_EQ(l.voucherDate, QDate(2024, 1, 10));
    }
    EXPECT_EQ(read, expected);
}

TEST(OwedToday, ALateLineIsChargedOnItsAmountWithoutVatFromItsDueDate)
{
    struct ChargeCase {
        const char* name;
        QDate VTAR;
        QDate voucherDate;
        bool charged;
        QDate due;   // what the routine is given
    };
    const QList<ChargeCase> cases = {
        {"due last month", QDate(2024, 3, 10), QDate(2024, 1, 10), true, QDate(2024, 3, 10)},
        {"due yesterday", QDate(2024, 4, 9), QDate(2024, 1, 10), true, QDate(2024, 4, 9)},
        // Its midnight is before the moment; the routine itself then gives nothing for a day.
        {"due today", QDate(2024, 4, 10), QDate(2024, 1, 10), true, QDate(2024, 4, 10)},
        {"due tomorrow", QDate(2024, 4, 11), QDate(2024, 1, 10), false, {}},
        {"no due date: the voucher's date", QDate(), QDate(2024, 2, 1), true, QDate(2024, 2, 1)},
        {"due on a Saturday", QDate(2024, 3, 30), QDate(2024, 1, 10), true, QDate(2024, 3, 30)},
        {"no date at all", QDate(), QDate(), false, {}},
    };
    for (const ChargeCase& k : cases) {
        SCOPED_TRACE(k.name);
        OwedLine l;
        l.YHKOD = "05";
        l.TUTAR = lira("500");
        l.KDV = lira("100");
        l.VTAR = k.VTAR;
        l.hasVoucher = true;
        l.voucherDate = k.voucherDate;
        l.THSDUR = "A";
        Recorder r;
        const Money charge = ledger::chargeToday(l, kNow, r.rule());
        ASSERT_EQ(r.calls.size(), k.charged ? 1 : 0);
        if (!k.charged) {
            EXPECT_EQ(charge, Money());
            continue;
        }
        EXPECT_EQ(charge, lira("5"));
        EXPECT_EQ(r.calls[0].YHKOD, "05");
        EXPECT_EQ(r.calls[0].base, lira("500"));   // never TUTAR + KDV
        EXPECT_EQ(r.calls[0].due, k.due);
        EXPECT_EQ(r.calls[0].calculation, kNow.date());
    }
    // A line that is not owed is not charged, whatever its dates.
    OwedLine enforced;
    enforced.TUTAR = lira("500");
    enforced.VTAR = QDate(2023, 1, 1);
    enforced.hasVoucher = true;
    enforced.THSDUR = "A";
    enforced.ICRANO = 9;
    Recorder r;
    EXPECT_EQ(ledger::chargeToday(enforced, kNow, r.rule()), Money());
    EXPECT_TRUE(r.calls.isEmpty());
    EXPECT_EQ(ledger::chargeBase(lira("500"), lira("100")), lira("500"));
    // A credit, or a line of VAT alone, is never charged.
    for (const char* TUTAR : {"-30", "0"}) {
        OwedLine credit = enforced;
        credit.ICRANO = 0;
        credit.TUTAR = lira(TUTAR);
        credit.KDV = lira("10");
        EXPECT_EQ(ledger::chargeToday(credit, kNow, r.rule()), Money()) << TUTAR;
    }
    EXPECT_TRUE(r.calls.isEmpty());
}

TEST(OwedToday, TheTotalIsTheOwedLinesWithTheirCharges)
{
    QList<OwedLine> lines;
    const auto add = [&](const char* TUTAR, const char* KDV, const QDate& VTAR, qint64 ICRANO) {
        OwedLine l;
        l.YHKOD = "01";
        l.TUTAR = lira(TUTAR);
        l.KDV = lira(KDV);
        l.VTAR = VTAR;
        l.hasVoucher = true;
        l.voucherDate = QDate(2024, 1, 10);
        l.THSDUR = "A";
        l.ICRANO = ICRANO;
        lines << l;
    };
    add("500", "100", QDate(2024, 3, 1), 0);   // late: 5.00
    add("200", "0", QDate(2024, 5, 31), 0);    // not due
    add("900", "0", QDate(2023, 5, 31), 4);    // under enforcement: not owed
    Recorder r;
    const ledger::OwedTotal t = ledger::owedTotal(lines, kNow, r.rule());
    EXPECT_EQ(t.lines, 2);
    EXPECT_EQ(t.amount, lira("800"));
    EXPECT_EQ(t.charge, lira("5"));
    EXPECT_EQ(t.total(), lira("805"));
    EXPECT_EQ(r.calls.size(), 1);
}

// A due date lies before a moment when its midnight is earlier: on the moment's own day from the
// first millisecond after midnight, on an earlier day always, on a later day never; the date
// alone decides another day of local time, and it gives what the midnight as a moment gives, also
// for a moment in another time spec and on the days the clocks change.
TEST(OwedToday, ADueDateLiesBeforeAMomentWhenItsMidnightIsEarlier)
{
    const QDate day(2024, 3, 31);   // a Sunday the clocks moved in many zones
    struct Case {
        QDate due;
        QDateTime moment;
        bool before;
    };
    const QList<Case> cases = {
        {day, QDateTime(day, QTime(0, 0)), false},
        {day, QDateTime(day, QTime(0, 0, 0, 1)), true},
        {day, QDateTime(day, QTime(23, 59, 59)), true},
        {day.addDays(-1), QDateTime(day, QTime(0, 0)), true},
        {day.addDays(-400), QDateTime(day, QTime(12, 0)), true},
        {day.addDays(1), QDateTime(day, QTime(23, 59, 59, 999)), false},
        {day.addDays(30), QDateTime(day, QTime(12, 0)), false},
        {QDate(2024, 2, 29), QDateTime(QDate(2024, 3, 1), QTime(0, 0)), true},
        {QDate(), QDateTime(day, QTime(12, 0)), false},
        {day, QDateTime(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.due.toString(Qt::ISODate) + " / " + c.moment.toString(Qt::ISODateWithMs)).toStdString());
        EXPECT_EQ(ledger::dueBefore(c.due, c.moment), c.before);
    }
    // Every due date around every moment of a year's days, in local time and in UTC, as its
    // midnight compares.
    for (const Qt::TimeSpec spec : {Qt::LocalTime, Qt::UTC}) {
        for (QDate d(2024, 1, 1); d.year() == 2024; d = d.addDays(1)) {
            for (const QTime t : {QTime(0, 0), QTime(0, 30), QTime(2, 30), QTime(23, 30)}) {
                const QDateTime moment(d, t, spec);
                if (!moment.isValid()) continue;   // a local time the clocks skipped
                for (int shift = -2; shift <= 2; ++shift) {
                    const QDate due = d.addDays(shift);
                    ASSERT_EQ(ledger::dueBefore(due, moment), QDateTime(due, QTime(0, 0)) < moment)
                        << due.toString(Qt::ISODate).toStdString() << " "
                        << moment.toString(Qt::ISODateWithMs).toStdString();
                }
            }
        }
    }
}
