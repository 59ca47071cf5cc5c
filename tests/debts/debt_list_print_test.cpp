/*
 * Lays out the remaining-debt list, the debt sheets and the debt summary from a freshly built
 * database and checks the finished page model. Headings are looked for in the text of the whole
 * model, while figures are compared item by item through their names on the pages. The expected
 * values come from the same rows that were given to the report, so the tests cover what is
 * printed, not how a debt is worked out. The list and the sheets are fed between begin and finish,
 * which hands over the model; the summary takes its rows in a single render call.
 */
#include "debt_list_fixture.h"
#include "debts/remaining_debts.h"
#include "debts/tqrborcicm1.h"
#include "debts/tqrbrclist1.h"
#include "debts/tqrihbaryaz.h"
#include "declaration_screens/pdf_text.h"
#include "platform/report/report_layout.h"
#include "shell/calculations.h"
#include "support/qt_app.h"
#include "support/test_database.h"

#include <gtest/gtest.h>
#include <memory>

using namespace debts;
using namespace debt_list_fixture;

namespace {

// Expected amounts go through the report's own formatter, so the tests compare text with text and
// need not spell out the number format.
QString money(Money m) { return report::amountText(m.units()); }

// The texts a named item printed, over all pages, in printing order.
QStringList printed(const report::PageModel& model, const QString& name)
{
    QStringList texts;
    for (int p = 0; p < model.pages.size(); ++p)
        for (const report::PageItem& item : model.named(p, name)) texts << item.text;
    return texts;
}

class DebtListPrints : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs an application object before it can measure or draw text, so this comes before
        // a report is built.
        testing_support::ensureQApplication();
        connection = testing_support::openFreshDatabase();
        build(*connection);
        // Reads the rates over the connection, so it has to follow build, which fills the
        // database. The charge calculation in the list test is given this cache.
        rates.reload(*connection);
    }
    std::unique_ptr<db::Connection> connection;
    shell::RateCache rates;
    shell::CalculationSettings settings;
};

TEST_F(DebtListPrints, ListReportHeadsRowsAndSumsOfThePrintedRows)
{
    DebtListFilter f;
    f.withCharges = true;
    // The first year stays at its default, which yearsText() shows as 0; hence "0 - 2023" in the
    // heading below.
    f.yearTo = 2023;
    f.periodText = "TÜMÜ";
    TQRBRCLIST1 report({"ÖRNEK BELEDİYESİ", f.periodText, f.yearsText(), personTypeText(f.personType), "VEZNE MEMURU"});
    report.begin();
    Money bakiye, gec, toplam;
    QList<RemainingDebtRow> rows;
    // A single walk feeds the report, keeps the row and adds up the sums, so the expected totals
    // belong to exactly the rows that were printed.
    forEachRemainingDebt(*connection, f, ChargeBasis{&rates, settings, kNow}, [&](const RemainingDebtRow& r) {
        report.addRow(r);
        rows << r;
        bakiye += r.BAKIYE;
        gec += r.GEC;
        toplam += r.TOPLAM();
        return true;
    });
    ASSERT_GE(rows.size(), 3);
    // If all charges were zero, the GEC column and its sum could match without showing that a
    // charge was worked out.
    EXPECT_GT(gec, Money());
    const report::PageModel model = report.finish();
    const QString text = pdf_text::of(model);
    for (const QString& s : {QString("ÖRNEK BELEDİYESİ"), QString("ZERPA ÖDENMEMİŞ BORÇ LİSTESİ"),
                             QString("Tahakkuk Dönemi TÜMÜ"), QString("Thk. Yılı 0 - 2023"), QString("Sicil Türü"),
                             QString("Sayfa No: 1"), QString("Mükellef No"), QString("Adı ve Soyadı"),
                             QString("Gec. Bedeli"), QString("Toplam Borç"), QString("ZEMO Yazılım"),
                             QString("User: VEZNE MEMURU")})
        EXPECT_TRUE(text.contains(s)) << s.toStdString();
    EXPECT_EQ(printed(model, "QRSTUR"), QStringList{"Tümü"});
    QStringList names, totals, charges;
    for (const RemainingDebtRow& r : rows) {
        names << r.BILGI();
        totals << money(r.TOPLAM());
        charges << money(r.GEC);
    }
    // Comparing whole lists checks number and order as well: a missing, doubled or swapped row
    // fails here.
    EXPECT_EQ(printed(model, "BILGI"), names);
    EXPECT_EQ(printed(model, "TOPLAM"), totals);
    EXPECT_EQ(printed(model, "GEC"), charges);
    // A list of one text also means that the sum is printed once in the whole report, not once per
    // page.
    EXPECT_EQ(printed(model, "SUM_BAKIYE"), QStringList{money(bakiye)});
    EXPECT_EQ(printed(model, "SUM_GEC"), QStringList{money(gec)});
    EXPECT_EQ(printed(model, "SUM_TOPLAM"), QStringList{money(toplam)});
    EXPECT_TRUE(text.contains(money(toplam)));
}

TEST_F(DebtListPrints, DebtSheetsOnePerRowWithNumberedLines)
{
    DebtListFilter f;
    f.periodNo = 2;   // the filter narrows the rows, not their sheets
    const QList<RemainingDebtRow> rows = readRemainingDebts(*connection, f);
    // Without rows the counts below would compare zero with zero.
    ASSERT_FALSE(rows.isEmpty());
    TQRIHBARYAZ report("ÖRNEK BELEDİYESİ");
    report.begin();
    QList<QList<DebtSheetLine>> sheets;
    // The lines are kept in the order of the walk, so sheets[i] belongs to rows[i]; the loops
    // below rely on that.
    forEachDebtSheet(*connection, rows, [&](const RemainingDebtRow& r, const QList<DebtSheetLine>& lines) {
        report.addSheet(r, lines);
        sheets << lines;
        return true;
    });
    const report::PageModel model = report.finish();
    const QString text = pdf_text::of(model);
    EXPECT_EQ(text.count("ZERPA BORÇ LİSTESİ"), rows.size());
    EXPECT_EQ(text.count("Adresi................:"), rows.size());
    EXPECT_EQ(text.count("Topkam Borç :"), rows.size());
    // The numbers restart on every sheet and run through its lines.
    QStringList numbers, dates, texts, amounts, heads;
    for (int i = 0; i < rows.size(); ++i) {
        heads << money(rows[i].TOPLAM());
        for (int n = 0; n < sheets[i].size(); ++n) {
            // Two sheets of two and three lines give 1, 2, 1, 2, 3.
            numbers << QString::number(n + 1);
            dates << sheets[i][n].TARIH.toString("dd.MM.yyyy");
            texts << sheets[i][n].ACK;
            amounts << money(sheets[i][n].TOPLAM);
        }
    }
    EXPECT_EQ(printed(model, "SIRA"), numbers);
    EXPECT_EQ(printed(model, "TARIH"), dates);
    EXPECT_EQ(printed(model, "ACK"), texts);
    EXPECT_EQ(printed(model, "TOPLAM"), amounts);
    EXPECT_EQ(printed(model, "SHEETTOPLAM"), heads);
    for (int i = 0; i < rows.size(); ++i) {
        ASSERT_FALSE(sheets[i].isEmpty());
        // More lines than the period filter would leave: the sheet takes every open line.
        Money sum;
        for (const DebtSheetLine& l : sheets[i]) sum += l.TOPLAM;
        // A lower bound, not an equality: the row's BAKIYE was narrowed to period 2, while its
        // sheet also lists the lines of other periods.
        EXPECT_GT(sum, rows[i].BAKIYE - Money::fromDouble(0.001));
    }
}

TEST_F(DebtListPrints, SummaryReport)
{
    DebtListFilter f;
    const DebtSummary s = readDebtSummary(*connection, f, kNow.date());
    // The total is optional and is dereferenced in the report heading below, so the test stops
    // here if it is absent.
    ASSERT_TRUE(s.total.has_value());
    TQRBORCICM1 report({"ÖRNEK BELEDİYESİ", QDate(2024, 3, 20), "Tümü", f.yearsText(), "TÜMÜ", money(*s.total),
                        "VEZNE MEMURU"});
    const report::PageModel model = report.render(s.rows);
    const QString text = pdf_text::of(model);
    for (const QString& t : {QString("ZERPA BORÇ İCMALİ"), QString("Tarihi : 20.03.2024"), QString("Türü Tümü"),
                             QString("Thk. Yılı"), QString("Thk.Dönemi TÜMÜ"), QString("Hesap Kodu"),
                             QString("Hesap Adı"), QString("Borç Toplamı"), QString(money(*s.total)),
                             QString("User: VEZNE MEMURU")})
        EXPECT_TRUE(text.contains(t)) << t.toStdString() << "\n" << text.toStdString();
    // Neither year is set in this filter, so both ends of the range print as 0.
    EXPECT_EQ(printed(model, "QRYIL"), QStringList{"0 - 0"});
    EXPECT_EQ(printed(model, "QRTHK"), QStringList{money(*s.total)});
    QStringList codes, names, sums;
    for (const DebtSummaryRow& r : s.rows) {
        codes << r.YHKOD;
        names << r.YHADI;
        sums << money(r.TOPBORC);
    }
    EXPECT_EQ(printed(model, "YHKOD"), codes);
    EXPECT_EQ(printed(model, "YHADI"), names);
    EXPECT_EQ(printed(model, "TOPBORC"), sums);
}

} // namespace
