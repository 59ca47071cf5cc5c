// One debt, one figure: what a taxpayer is told he owes today is the same at the cashier's desk
// (the offer's " Borç Toplamı"), on the debt statement ("GENEL BORÇ LİSTESİ"), on the notice and
// in the accrual layout's " Toplam Borç", over the same lines: a line with VAT, a line under
// enforcement, instalment lines (offered on a voucher paid line by line, held by the plan on a
// voucher paid whole), a line due today, a line due on a Saturday, and all of them together. Each
// figure is also the one worked out here by hand: the owed lines' TUTAR + KDV, and the charge
// routine on TUTAR alone from the due date.

#include "accruals/accrual_layouts.h"
#include "collections/collection_offer.h"
#include "collections/late_charge_moments.h"
#include "debts/debt_notices.h"
#include "debts/debt_statement_rows.h"
#include "debts/open_debt_reader.h"
#include "shell/calculations.h"
#include "shell/global_settings.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace {

const QDateTime kNow(QDate(2024, 4, 10), QTime(11, 0));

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

const Voucher kVat{"A", {{"500", "100", QDate(2024, 1, 31), "05"}}};
const Voucher kEnforced{"A", {{"300", "0", QDate(2023, 5, 31), "01", 5, 0, false}, {"80", "0", QDate(2024, 2, 29)}}};
const Voucher kPlanLineByLine{"A", {{"120", "0", QDate(2024, 2, 29), "01", 0, 900}, {"120", "0", QDate(2024, 5, 31),
                                                                                   "01", 0, 900}}};
const Voucher kPlanOfWholeVoucher{"T", {{"90", "0", QDate(2024, 1, 31)}, {"60", "0", QDate(2024, 2, 29), "01", 0, 901,
                                                                           false}}};
const Voucher kDueToday{"A", {{"250", "0", QDate(2024, 4, 10)}}};
const Voucher kSaturday{"A", {{"400", "80", QDate(2024, 3, 30), "05"}}};

const QList<Case> kCases = {
    {"VAT account", {kVat}},
    {"enforcement line", {kEnforced}},
    {"instalment lines", {kPlanLineByLine, kPlanOfWholeVoucher}},
    {"due today", {kDueToday}},
    {"due on a Saturday", {kSaturday}},
    {"all together", {kVat, kEnforced, kPlanLineByLine, kPlanOfWholeVoucher, kDueToday, kSaturday}},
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
                         {"V", l.VTAR}, {"T", lira(l.TUTAR).toVariant()}, {"K", lira(l.KDV).toVariant()},
                         {"TK", l.TAKFISNO}, {"IC", l.ICRANO}});
                total += lira(l.TUTAR) + lira(l.KDV);
            }
            c->exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, THSDUR, ACIK, TUTAR, THKTUR, IRSNO) VALUES"
                    " ('2', :F, :S, :M, '2024-01-10', :D, 'EMLAK', :T, '1', 0)",
                    {{"F", THKFISNO}, {"S", TEKSICNO}, {"M", MUKNO}, {"D", v.THSDUR}, {"T", total.toVariant()}});
        }
    }

    // Worked out by hand: the owed lines' amounts, and the charge on TUTAR from the due date.
    Money byHand(const Case& k)
    {
        Money owed;
        for (const Voucher& v : k.vouchers)
            for (const Line& l : v.lines) {
                if (!l.owed) continue;
                owed += lira(l.TUTAR) + lira(l.KDV);
                if (QDateTime(l.VTAR, QTime(0, 0)) < kNow) {
                    Money discount;
                    owed += shell::GECIKMEBEDELI(rates, settings, l.YHKOD, discount, lira(l.TUTAR), l.VTAR, kNow.date(),
                                                 [] { return kNow; });
                }
            }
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

    std::unique_ptr<db::Connection> c;
    shell::RateCache rates;
    shell::CalculationSettings settings;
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
