/*
 * Checks the list of existing plans and what is reached from it: filters, sorting and paging, the
 * amounts per plan, the guard before a new plan, the payment state and the two prints. Plans are
 * written straight into the ledger tables rather than saved through the program, so each expected
 * figure follows from the simple amounts in addPlan. The prints are rendered as PDF and their text
 * is read back.
 */
#include "plan_fixture.h"

#include "declaration_screens/pdf_text.h"
#include "rescheduling/archive.h"
#include "rescheduling/instalment_list.h"
#include "rescheduling/tqrtaklst.h"
#include "rescheduling/tqrtakyaz.h"
#include "support/qt_app.h"

using namespace rescheduling;
using plan_fixture::Line;
using plan_fixture::money;

namespace {

class PlanListTest : public plan_fixture::PlanTest {
protected:
    // A plan voucher with its lines: instalments of 100 + 20 VAT (TEFE 5, KATS 2 inside TUTAR).
    void addPlan(qint64 THKFISNO, qint64 TAKFISNO, const QDate& TARIH, int instalments, QList<qint64> paidBy = {},
                 qint64 MUKNO = 1, qint64 TEKSICNO = 101)
    {
        double total = 0;
        for (int i = 1; i <= instalments; ++i) {
            // Entry i - 1 is the collection that paid instalment i. Instalments beyond the end of
            // the list get 0 and stay unpaid, so {501} on a plan of two leaves the second open.
            const qint64 paid = i <= paidBy.size() ? paidBy[i - 1] : 0;
            // Line numbers come from the voucher number, so 2002 gives 200201, 200202 and so on,
            // and a test can address one instalment directly. The first due date is one month
            // after the plan's date.
            c().exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, VTAR, TUTAR, KDV, "
                     "GEC, THSFISNO, TAKFISNO, TAKNO, YFISNO, ICRANO, TEFE, KATS) VALUES ('2', :F, :S, :M, :H, '05', "
                     "'2024', :D, :V, 100, 20, 0, :P, :TK, :N, 0, 0, 5, 2)",
                     {{"F", THKFISNO}, {"S", TEKSICNO}, {"M", MUKNO}, {"H", THKFISNO * 100 + i}, {"D", i},
                      {"V", TARIH.addMonths(i)}, {"P", paid}, {"TK", TAKFISNO}, {"N", i}});
            total += 120;
        }
        c().exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, THSDUR, ACIK, TUTAR, THKTUR, TAKFISNO) VALUES "
                 "('2', :F, :S, :M, :T, 'A', 'TAKSİTLENDİRME', :TT, '', :TK)",
                 {{"F", THKFISNO}, {"S", TEKSICNO}, {"M", MUKNO}, {"T", TARIH}, {"TT", total}, {"TK", TAKFISNO}});
    }

    void addCollection(qint64 THSFISNO, const QDate& TARIH)
    {
        // The collection's own amount is 0 on purpose of no effect here: the payment state takes
        // its sums from the ledger lines and the day from this row.
        c().exec("INSERT INTO TAHSIL (TUR, THSFISNO, TEKSICNO, MUKNO, TARIH, ODTUR, TUTAR) VALUES ('2', :F, 101, 1, :T, "
                 "'N', 0)",
                 {{"F", THSFISNO}, {"T", TARIH}});
    }

    static QList<qint64> numbers(const QList<PlanListRow>& rows)
    {
        QList<qint64> out;
        for (const PlanListRow& r : rows) out << r.TAKFISNO;
        return out;
    }
};

} // namespace

TEST_F(PlanListTest, FiltersByMonthAndYearAndSorts)
{
    // The lowest plan number belongs to the higher taxpayer number, so sorting by plan and sorting
    // by taxpayer give different orders.
    addPlan(2001, 30, {2024, 3, 5}, 2, {}, 2, 102);
    addPlan(2002, 31, {2024, 3, 20}, 3);
    addPlan(2003, 32, {2024, 4, 1}, 1);
    addPlan(2004, 33, {2023, 3, 9}, 1);
    // This voucher has no ledger lines at all, yet it must be listed once the revenue type is no
    // longer filtered.
    c().exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, TAKFISNO) VALUES ('1', 2005, 101, 1, "
             "'2024-03-01', 34)");   // water

    PlanListFilter f;
    f.month = 3;
    f.year = 2024;
    EXPECT_EQ(numbers(planList(c(), f)), QList<qint64>({30, 31}));
    // Month 0 means any month; the year still holds, so plan 33 of 2023 stays out until the year
    // is reset too.
    f.month = 0;
    EXPECT_EQ(numbers(planList(c(), f)), QList<qint64>({30, 31, 32}));
    f.year.reset();
    EXPECT_EQ(numbers(planList(c(), f)), QList<qint64>({30, 31, 32, 33}));
    f.TUR.clear();
    EXPECT_EQ(numbers(planList(c(), f)), QList<qint64>({30, 31, 32, 33, 34}));
    f.TUR = "2";
    f.order = PlanListOrder::TaxpayerNumber;
    // Within one taxpayer the plan number decides, which gives the order a fixed sequence that
    // paging can rely on.
    EXPECT_EQ(numbers(planList(c(), f)), QList<qint64>({31, 32, 33, 30}));
    // Pages go on from the last row shown.
    const QList<PlanListRow> first = planListPage(c(), f, 2);
    ASSERT_EQ(numbers(first), QList<qint64>({31, 32}));
    // The second page must continue by the sort order and not by plan number alone: 30 follows 33
    // here although it is lower than the last number shown, 32.
    EXPECT_EQ(numbers(planListPage(c(), f, 2, &first.last())), QList<qint64>({33, 30}));

    // The outer optional tells whether the text is acceptable, the inner one whether a year was
    // given. Empty text is therefore valid and means any year, while "20,4" is refused.
    EXPECT_EQ(parseListYear("2024"), std::optional<std::optional<int>>(2024));
    EXPECT_EQ(parseListYear(""), std::optional<std::optional<int>>(std::optional<int>()));
    EXPECT_FALSE(parseListYear("20,4").has_value());
    EXPECT_FALSE(parseListYear("202444").has_value());
}

TEST_F(PlanListTest, RowAmountsAndTheArchiveMark)
{
    addPlan(2002, 31, {2024, 3, 20}, 3, {501, 502});
    addPlan(2003, 32, {2024, 3, 21}, 2, {}, 2, 102);
    // A single archive row for plan 31 is enough to leave its EHDUR empty. Plan 32 has none and
    // gets "Y".
    c().exec("INSERT INTO ESTHK (TUR, TEKSICNO, MUKNO, HARNO, THKFISNO, TAKFISNO, ISLTUR) VALUES ('2', 101, 1, 1, "
             "1001, 31, '2')");
    const QList<PlanListRow> rows = planList(c(), PlanListFilter{});
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].TAKSAY, 3);
    // Three instalments of 100 + 20 VAT make 360.00; the two with a collection number make 240.00
    // paid, which leaves 120.00.
    EXPECT_EQ(rows[0].BORC, money("360.00"));
    EXPECT_EQ(rows[0].ODENEN, money("240.00"));
    EXPECT_EQ(rows[0].KALAN(), money("120.00"));
    EXPECT_EQ(rows[0].BILGI(), "AHMET YILMAZ");
    EXPECT_EQ(rows[0].EHDUR, "");
    EXPECT_EQ(rows[1].BILGI(), "ÇINAR LTD");
    EXPECT_EQ(rows[1].EHDUR, "Y");
    EXPECT_EQ(revenueTypeText(rows[1].TUR), "Zerpa");
    EXPECT_EQ(revenueTypeText("5"), "ÇTV");
}

TEST_F(PlanListTest, NewPlanGuards)
{
    Line enforced{1, 100, 50};
    enforced.ICRANO = 3;
    Line enforcedPaid{2, 70};
    enforcedPaid.ICRANO = 3;
    enforcedPaid.THSFISNO = 9;
    plan_fixture::addVoucher(c(), 1001, {enforced, enforcedPaid, {3, 40, 0, QDate(2025, 1, 1)}});
    // Only the unpaid enforced line counts, with its VAT: 100 + 50 = 150,00. The 70 already
    // collected and the 40 that is not enforced stay out of the message.
    EXPECT_EQ(newPlanGuardMessage(c(), "2", 101, 1), "DİKKAT! Bu Mükellef için 150,00 TL. İcra Bulunmaktadır.");

    Line planned{4, 100};
    planned.TAKFISNO = 5;
    Line emptyPaid{5, 100};
    emptyPaid.THSFISNO = 8;
    plan_fixture::addVoucher(c(), 1002, {planned, emptyPaid}, 2, 102);
    // One line is in a plan and the other is paid, so nothing is left to plan although both still
    // stand in the ledger.
    EXPECT_EQ(newPlanGuardMessage(c(), "2", 102, 2), kNoDebt);

    // Not due yet still counts; a NULL number is "empty".
    Line nulls{6, 25, 0, QDate(2030, 1, 1)};
    nulls.THSFISNO = plan_fixture::nullInt();
    nulls.TAKFISNO = plan_fixture::nullInt();
    nulls.ICRANO = plan_fixture::nullInt();
    plan_fixture::addVoucher(c(), 1003, {nulls}, 2, 102);
    // An empty message means that a new plan may be opened.
    EXPECT_EQ(newPlanGuardMessage(c(), "2", 102, 2), QString());
    EXPECT_EQ(plannableDebt(c(), "2", 102, 2), money("25.00"));
}

TEST_F(PlanListTest, PaymentStateHasARowPerPaymentDay)
{
    addCollection(501, {2024, 4, 1});
    addCollection(502, {2024, 4, 3});
    addPlan(2002, 31, {2024, 3, 20}, 2);
    // Instalment 1 has three lines: paid on two days, one unpaid.
    c().exec("UPDATE THKTHS SET THSFISNO=501 WHERE HARNO=200201");
    // Both extra lines belong to instalment 1. With the line paid by 501 that makes one group for
    // each payment day and one for the unpaid rest, three rows for the same instalment.
    for (const auto& [harno, paid] : {std::pair{9101, 502}, std::pair{9102, 0}})
        c().exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, VTAR, TUTAR, KDV, THSFISNO, "
                 "TAKFISNO, TAKNO, TEFE, KATS) VALUES ('2', 2002, 101, 1, :H, '01', '2024-04-20', 50, 0, :P, 31, 1, 1, "
                 "1)",
                 {{"H", harno}, {"P", paid}});
    const QList<PaymentStateRow> rows = paymentState(c(), "2", 101, 1, 31);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].TAKNO, 1);
    EXPECT_EQ(rows[0].TARIH, QDate(2024, 4, 1));
    EXPECT_EQ(rows[0].TOPLAM, money("120.00"));
    // TEFE is shown as the charge and KATS as the deferral. Both are contained in the line's
    // amount, so the remaining TUTAR is 120 - 5 - 2 = 113.00.
    EXPECT_EQ(rows[0].GEC, money("5.00"));
    EXPECT_EQ(rows[0].TECIL, money("2.00"));
    EXPECT_EQ(rows[0].TUTAR(), money("113.00"));
    EXPECT_EQ(rows[1].TARIH, QDate(2024, 4, 3));
    EXPECT_EQ(rows[1].TOPLAM, money("50.00"));
    // Unpaid lines have no collection to take a day from. Their row has an invalid date and comes
    // after the paid ones of the same instalment.
    EXPECT_FALSE(rows[2].TARIH.isValid());
    EXPECT_EQ(rows[2].TOPLAM, money("50.00"));
    EXPECT_EQ(rows[3].TAKNO, 2);
}

TEST_F(PlanListTest, BothPrintsAsPdfText)
{
    // Rendering text to PDF needs a running Qt application object, so it has to exist before the
    // first print.
    ensureQApplication();
    addCollection(501, {2024, 4, 1});
    addPlan(2002, 31, {2024, 3, 20}, 2, {501});
    addPlan(2003, 32, {2024, 3, 21}, 1, {}, 2, 102);
    const report::HeaderInfo header{"ÖRNEK BELEDİYESİ", "MEMUR", {}, QDate(2024, 4, 10)};

    const QList<PlanListRow> rows = planList(c(), PlanListFilter{});
    const QString list = pdf_text::of(TQRTAKLST(header, "2").render(rows));
    // 360,00 appears only as the sum of both plans, 240 + 120, so finding it proves that the total
    // line is printed.
    for (const QString& text : {QStringLiteral("ZERPA BORÇLARI TAKSİT LİSTESİ"), QStringLiteral("Kalan Borç"),
                                QStringLiteral("AHMET YILMAZ"), QStringLiteral("ÇINAR LTD"), QStringLiteral("TOPLAM"),
                                QStringLiteral("360,00"), QStringLiteral("120,00"), QStringLiteral("240,00"),
                                QStringLiteral("20.03.2024"), QStringLiteral("Zerpa")})
        EXPECT_TRUE(list.contains(text)) << text.toStdString() << "\n" << list.toStdString();

    PaymentTableHead head;
    head.MUKNO = 1;
    head.BILGI = rows[0].BILGI();
    head.TARIH = rows[0].TARIH;
    head.TAKFISNO = 31;
    // The head takes amounts as ready text, so they are formatted here from the same row the list
    // shows.
    head.borcToplami = rows[0].BORC.toDisplay();
    head.odenenTaksit = rows[0].ODENEN.toDisplay();
    head.kalanTaksit = rows[0].KALAN().toDisplay();
    head.userFullName = "VERGİ MEMURU";
    const QString table = pdf_text::of(TQRTAKYAZ(header, head).render(paymentState(c(), "2", 101, 1, 31)));
    // 226,00 is the sum of the reduced amounts, 2 × 113. The date 20.04.2024 is the first due
    // date, one month after the plan of 20 March.
    for (const QString& text :
         {QStringLiteral("ZERPA TAKSİT LİSTESİ"), QStringLiteral("Sicil/Mük. No"), QStringLiteral("Kalan Taksit"),
          QStringLiteral("Taksit Genel Toplamı"), QStringLiteral("226,00"), QStringLiteral("240,00"),
          QStringLiteral("User: VERGİ MEMURU"), QStringLiteral("20.04.2024")})
        EXPECT_TRUE(table.contains(text)) << text.toStdString() << "\n" << table.toStdString();
}
