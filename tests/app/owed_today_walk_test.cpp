// One debt, one figure: what a taxpayer is told he owes today is the same at the cashier's desk
// (the offer's " Borç Toplamı"), on the debt statement ("GENEL BORÇ LİSTESİ"), on the notice and
// in the accrual layout's " Toplam Borç", over the same lines: a line with VAT, a line under
// enforcement, instalment lines (offered on a voucher paid line by line, held by the plan on a
// voucher paid whole), a line due today, a line due on a Saturday, a credit, a line without a due
// date, and all of them together. Each figure is also the one worked out here by hand: the owed
// lines' TUTAR + KDV, and the charge routine on TUTAR alone from the due date (else the voucher's).
//
// The papers served on a taxpayer that list other lines than the desk takes (the remaining-debt
// list and its debt sheet, the service-of-notice letter, the warning letter) charge every line
// they charge as the desk does; their totals differ from the desk's only by the lines each counts
// that the desk does not take (under enforcement, held by a plan, not yet due by a letter's
// cut-off), as each paper's own line set says.

#include "accruals/accrual_layouts.h"
#include "collections/collection_offer.h"
#include "collections/late_charge_moments.h"
#include "debts/debt_notices.h"
#include "debts/debt_statement_rows.h"
#include "debts/open_debt_reader.h"
#include "debts/remaining_debts.h"
#include "debts/service_letters.h"
#include "ledger/owed_today.h"
#include "shell/calculations.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <QHash>
#include <algorithm>
#include <optional>

namespace {

const QDateTime kNow(QDate(2024, 4, 10), QTime(11, 0));
const QDate kVoucherDate(2024, 1, 10);

struct Line {
    const char* TUTAR;
    const char* KDV;
    QDate VTAR;
    QString YHKOD = "01";
    qint64 ICRANO = 0;
    qint64 TAKFISNO = 0;
    bool owed = true;   // whether the desk takes it
};

struct Voucher {
    QString THSDUR;
    QList<Line> lines;
};

struct Case {
    const char* name;
    QList<Voucher> vouchers;
};

Money lira(const char* text)
{
    return *Money::parse(QString::fromLatin1(text));
}

std::string plain(const Money& m)
{
    return m.toPlain(2).toStdString();
}

const Voucher kVat{"A", {{"500", "100", QDate(2024, 1, 31), "05"}}};
const Voucher kEnforced{"A", {{"300", "0", QDate(2023, 5, 31), "01", 5, 0, false}, {"80", "0", QDate(2024, 2, 29)}}};
const Voucher kPlanLineByLine{"A", {{"120", "0", QDate(2024, 2, 29), "01", 0, 900}, {"120", "0", QDate(2024, 5, 31),
                                                                                   "01", 0, 900}}};
const Voucher kPlanOfWholeVoucher{"T", {{"90", "0", QDate(2024, 1, 31)}, {"60", "0", QDate(2024, 2, 29), "01", 0, 901,
                                                                           false}}};
const Voucher kDueToday{"A", {{"250", "0", QDate(2024, 4, 10)}}};
const Voucher kSaturday{"A", {{"400", "80", QDate(2024, 3, 30), "05"}}};
const Voucher kCredit{"A", {{"-50", "0", QDate(2024, 1, 31)}, {"200", "0", QDate(2024, 1, 31)}}};
const Voucher kUndated{"A", {{"150", "30", QDate(), "05"}}};

const QList<Case> kCases = {
    {"VAT account", {kVat}},
    {"enforcement line", {kEnforced}},
    {"instalment lines", {kPlanLineByLine, kPlanOfWholeVoucher}},
    {"due today", {kDueToday}},
    {"due on a Saturday", {kSaturday}},
    {"a credit", {kCredit}},
    {"no due date", {kUndated}},
    {"all together", {kVat, kEnforced, kPlanLineByLine, kPlanOfWholeVoucher, kDueToday, kSaturday, kCredit, kUndated}},
};

class OwedTodayWalk : public ::testing::Test {
protected:
    void SetUp() override
    {
        c = testing_support::openFreshDatabase();
        c->exec("DELETE FROM HESKOD");
        c->exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI, KDV, KDVOR, GEC) VALUES ('2', '01', 'BİNA VERGİSİ', 'H', 0, 'E')");
        c->exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI, KDV, KDVOR, GEC) VALUES ('2', '05', 'İLAN BEDELİ', 'E', 20, 'E')");
        c->exec("INSERT INTO FAIZ (TAR, ORAN) VALUES ('2020-01-01', 2)");
        c->exec("INSERT INTO FAIZ (TAR, ORAN) VALUES ('2024-02-01', 3.5)");
        rates.reload(*c);
        settings.GYUV = lira("0");
    }

    // Taxpayer `MUKNO` (registry number 100 + MUKNO) with the case's vouchers.
    void add(qint64 MUKNO, const Case& k)
    {
        const qint64 TEKSICNO = 100 + MUKNO;
        c->exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI) VALUES (:S, 'G', 'AYŞE', 'KARA')", {{"S", TEKSICNO}});
        c->exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (:M, :S, 'N')", {{"M", MUKNO}, {"S", TEKSICNO}});
        for (const Voucher& v : k.vouchers) {
            const qint64 THKFISNO = ++voucherNo;
            Money total;
            for (const Line& l : v.lines) {
                c->exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, VTAR, TUTAR, KDV,"
                        " GEC, THSFISNO, MAKNO, BELGENO, ILGNO, TAKFISNO, TAKNO, YFISNO, YTAKNO, ICRANO) VALUES ('2', :F,"
                        " :S, :M, :H, :Y, '2024', 1, :V, :T, :K, 0, 0, 0, 0, 0, :TK, 1, 0, 0, :IC)",
                        {{"F", THKFISNO}, {"S", TEKSICNO}, {"M", MUKNO}, {"H", ++lineNo}, {"Y", l.YHKOD},
                         {"V", l.VTAR.isValid() ? QVariant(l.VTAR) : QVariant()}, {"T", lira(l.TUTAR).toVariant()}, {"K", lira(l.KDV).toVariant()},
                         {"TK", l.TAKFISNO}, {"IC", l.ICRANO}});
                total += lira(l.TUTAR) + lira(l.KDV);
                facts[MUKNO] << Fact{lineNo, l, charge(l)};
            }
            c->exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, THSDUR, ACIK, TUTAR, THKTUR, IRSNO) VALUES"
                    " ('2', :F, :S, :M, :DT, :D, 'EMLAK', :T, '1', 0)",
                    {{"F", THKFISNO}, {"S", TEKSICNO}, {"M", MUKNO}, {"DT", kVoucherDate}, {"D", v.THSDUR},
                     {"T", total.toVariant()}});
        }
    }

    // The due date a line's charge runs from: its own, else its voucher's.
    static QDate dueOf(const Line& l) { return l.VTAR.isValid() ? l.VTAR : kVoucherDate; }

    // Worked out by hand: the charge routine on TUTAR from the due date, for a line due before
    // now; a credit draws none.
    Money charge(const Line& l) const
    {
        if (!(QDateTime(dueOf(l), QTime(0, 0)) < kNow) || !(lira(l.TUTAR) > Money())) return Money();
        Money discount;
        return shell::GECIKMEBEDELI(rates, settings, l.YHKOD, discount, lira(l.TUTAR), dueOf(l), kNow.date(),
                                    [] { return kNow; });
    }

    // Worked out by hand: the owed lines' amounts and charges.
    Money byHand(const Case& k)
    {
        Money owed;
        for (const Voucher& v : k.vouchers)
            for (const Line& l : v.lines)
                if (l.owed) owed += lira(l.TUTAR) + lira(l.KDV) + charge(l);
        return owed;
    }

    Money desk(qint64 MUKNO)
    {
        collections::ChargeContext context;
        context.rates = rates;
        context.settings = settings;
        context.clock = [] { return kNow; };
        const QList<collections::OfferRow> offer = collections::readOffer(*c, MUKNO, 100 + MUKNO, context, {});
        QList<const collections::OfferRow*> rows;
        for (const collections::OfferRow& r : offer) rows << &r;
        return collections::offerTotals(rows).debt;
    }
    Money statement(qint64 MUKNO)
    {
        debts::StatementRequest r;
        r.kind = debts::StatementKind::Taxpayer;
        r.StatementTaxpayerNo = MUKNO;
        const debts::StatementFill fill = debts::fillStatement(*c, r, rates, settings, kNow);
        EXPECT_FALSE(fill.failed) << fill.message.toStdString();
        return debts::statementTotals(fill.rows).grand;
    }
    Money notice(qint64 MUKNO)
    {
        debts::OpenDebtFilter f;
        f.firstMUKNO = MUKNO;
        f.lastMUKNO = MUKNO;
        debts::NoticeOptions o;
        o.CurrentYear = 2024;
        o.now = kNow;
        Money total;
        debts::readOpenDebts(*c, f, [&](const debts::OpenDebtHolder& h) {
            total += debts::noticeContent(h, o, rates, settings).grandTotal();
            return true;
        });
        return total;
    }
    Money layout2(qint64 MUKNO)
    {
        return accruals::layout2Totals(*c, rates, settings, 100 + MUKNO, MUKNO, kNow).totalDebt();
    }

    // A line as entered, with its ledger number and the charge worked out by hand.
    struct Fact {
        qint64 HARNO;
        Line line;
        Money charge;
        Money amount() const { return lira(line.TUTAR) + lira(line.KDV); }
        // A plan line the desk does not take: held by its plan (a voucher paid whole).
        bool heldByPlan() const { return line.TAKFISNO != 0 && !line.owed; }
        bool dueBy(const QDate& cutOff) const { return dueOf(line) <= cutOff; }
    };
    const Fact& fact(qint64 MUKNO, qint64 HARNO)
    {
        for (const Fact& f : facts[MUKNO])
            if (f.HARNO == HARNO) return f;
        ADD_FAILURE() << "no line " << HARNO << " of taxpayer " << MUKNO;
        static const Fact none{};
        return none;
    }

    // The desk's charge of each offered row: a line's own, a whole voucher's the sum of its lines'.
    void deskChargesPerLine(qint64 MUKNO)
    {
        collections::ChargeContext context;
        context.rates = rates;
        context.settings = settings;
        context.clock = [] { return kNow; };
        for (const collections::OfferRow& r : collections::readOffer(*c, MUKNO, 100 + MUKNO, context, {})) {
            Money want;
            for (const ledger::LedgerLine& l : r.lines) want += fact(MUKNO, l.HARNO).charge;
            EXPECT_EQ(plain(r.GEC), plain(want)) << "offer row of voucher " << r.THKFISNO << " line " << r.HARNO;
        }
    }

    debts::LetterOptions letterOptions() const
    {
        debts::LetterOptions o;
        o.computeCharge = true;
        o.cutOff = kNow.date();
        o.now = kNow;
        return o;
    }

    std::unique_ptr<db::Connection> c;
    shell::RateCache rates;
    shell::CalculationSettings settings;
    QHash<qint64, QList<Fact>> facts;
    qint64 voucherNo = 3000;
    qint64 lineNo = 5000;
};

} // namespace

TEST_F(OwedTodayWalk, DeskStatementNoticeAndLayoutTellTheSameFigure)
{
    for (int i = 0; i < kCases.size(); ++i) add(i + 1, kCases[i]);
    for (int i = 0; i < kCases.size(); ++i) {
        const Case& k = kCases[i];
        SCOPED_TRACE(k.name);
        const qint64 MUKNO = i + 1;
        const Money expected = byHand(k);
        EXPECT_GT(expected, Money());
        EXPECT_EQ(desk(MUKNO).toPlain(2), expected.toPlain(2));
        EXPECT_EQ(statement(MUKNO).toPlain(2), expected.toPlain(2));
        EXPECT_EQ(notice(MUKNO).toPlain(2), expected.toPlain(2));
        EXPECT_EQ(layout2(MUKNO).toPlain(2), expected.toPlain(2));
    }
}

TEST_F(OwedTodayWalk, EveryPaperServedChargesEachLineAsTheDesk)
{
    for (int i = 0; i < kCases.size(); ++i) add(i + 1, kCases[i]);
    const debts::ChargeBasis basis{&rates, settings, kNow};

    // The remaining-debt list with "Gecikme Hesapla", every taxpayer, and each row's debt sheet.
    debts::DebtListFilter filter;
    filter.withCharges = true;
    QList<debts::RemainingDebtRow> listed;
    debts::forEachRemainingDebt(*c, filter, basis, [&](const debts::RemainingDebtRow& r) {
        listed << r;
        return true;
    });
    ASSERT_EQ(listed.size(), kCases.size());
    QHash<qint64, Money> sheetTotals;
    QHash<qint64, Money> sheetLines;
    debts::forEachDebtSheet(*c, listed, [&](const debts::RemainingDebtRow& r, const QList<debts::DebtSheetLine>& lines) {
        sheetTotals[r.MUKNO] = r.TOPLAM();   // "Topkam Borç"
        for (const debts::DebtSheetLine& l : lines) sheetLines[r.MUKNO] += l.TOPLAM;
        return true;
    });

    const QDate cutOff = kNow.date();
    for (int i = 0; i < kCases.size(); ++i) {
        const Case& k = kCases[i];
        SCOPED_TRACE(k.name);
        const qint64 MUKNO = i + 1;
        const QList<Fact>& lines = facts[MUKNO];
        deskChargesPerLine(MUKNO);

        // Each paper's lines, as each one counts them: the amount (principal) and the charge.
        Money deskTotal, all, listCharge, dueAmount, letterCharge, warningCharge;
        for (const Fact& f : lines) {
            if (f.line.owed) deskTotal += f.amount() + f.charge;
            all += f.amount();
            if (f.dueBy(cutOff)) dueAmount += f.amount();
            if (f.heldByPlan()) continue;   // a line its plan holds is charged on none of these papers
            listCharge += f.charge;
            if (f.dueBy(cutOff)) letterCharge += f.charge;
            warningCharge += f.charge;
        }
        ASSERT_EQ(plain(desk(MUKNO)), plain(deskTotal));

        // Line by line, through the functions each paper charges with.
        std::optional<debts::OpenDebtHolder> holder = debts::readLetterHolder(*c, MUKNO, 100 + MUKNO);
        ASSERT_TRUE(holder.has_value());
        ASSERT_EQ(holder->lines.size(), lines.size());
        for (const debts::OpenDebtLine& l : holder->lines) {
            const Fact& f = fact(MUKNO, l.HARNO);
            const Money want = f.heldByPlan() ? Money() : f.charge;
            EXPECT_EQ(plain(debts::debtListLineCharge(l, basis)), plain(want)) << "list line " << l.HARNO;
            EXPECT_EQ(plain(debts::letterLineCharge(l, letterOptions(), rates, settings)), plain(want))
                << "letter line " << l.HARNO;
        }

        // The remaining-debt list and its debt sheet: every unpaid line, the lines plans hold
        // uncharged, every other as the desk charges it (a plan line of a voucher paid line by
        // line among them).
        const auto row = std::find_if(listed.begin(), listed.end(),
                                      [&](const debts::RemainingDebtRow& r) { return r.MUKNO == MUKNO; });
        ASSERT_NE(row, listed.end());
        EXPECT_EQ(plain(row->BAKIYE), plain(all));
        EXPECT_EQ(plain(row->GEC), plain(listCharge));
        EXPECT_EQ(plain(sheetTotals.value(MUKNO)), plain(all + listCharge));
        EXPECT_EQ(plain(sheetLines.value(MUKNO)), plain(all));

        // The service-of-notice letter: the lines due by its cut-off, each with the desk's charge.
        const debts::LetterContent letter = debts::letterContent(*holder, letterOptions(), rates, settings);
        EXPECT_EQ(plain(letter.TUT), plain(dueAmount));
        for (const debts::LetterLine& l : letter.lines) {
            const Fact& f = fact(MUKNO, l.HARNO);
            EXPECT_FALSE(f.heldByPlan()) << l.HARNO;
            ASSERT_TRUE(l.GEC.has_value());
            EXPECT_EQ(plain(*l.GEC), plain(f.charge)) << "letter table line " << l.HARNO;
        }
        EXPECT_EQ(plain(letter.total()), plain(dueAmount + letterCharge));

        // The warning letter: the same amount, every line no plan holds charged.
        const debts::WarningContent warning = debts::warningContent(*holder, letterOptions(), rates, settings);
        EXPECT_EQ(plain(warning.total()), plain(dueAmount + warningCharge));
    }
}
