// Whether a declaration year's tax is still carried: by its voucher's lines of the year, by the
// archive of a plan, a restructuring or a reduction that took them, by the voucher's header; and,
// for a writer putting archived lines back, whether the declarations of those lines have their
// year carried by another voucher now.

#include "ledger/carried_years.h"
#include "ledger_rows.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace {

using namespace ledger;

// An archive row of taxpayer 1 (person 101) of voucher THKFISNO and year YIL.
void archive(db::Connection& c, qint64 HARNO, qint64 THKFISNO, const char* YIL, const char* ISLTUR, qint64 TAKFISNO,
             qint64 YFISNO, const char* TUR = "2")
{
    // Person 101, taxpayer 1 and the amount of 100 are fixed. The cases use ISLTUR "1" for a
    // reduction, "2" for a plan and "3" for a restructuring; TAKFISNO or YFISNO then holds the
    // number of the plan or restructuring.
    c.exec("INSERT INTO ESTHK (TUR, TEKSICNO, MUKNO, HARNO, THKFISNO, THKTUR, YIL, ISLTUR, TAKFISNO, YFISNO, TUTAR, KDV)"
           " VALUES (:TUR, 101, 1, :H, :T, '1', :Y, :I, :TK, :YF, 100, 0)",
           {{"TUR", QString::fromLatin1(TUR)},
            {"H", HARNO},
            {"T", THKFISNO},
            {"Y", QString::fromLatin1(YIL)},
            {"I", QString::fromLatin1(ISLTUR)},
            {"TK", TAKFISNO},
            {"YF", YFISNO}});
}

void declaration(db::Connection& c, qint64 BHARNO, qint64 BFISNO, int YIL, qint64 THKFISNO)
{
    // BHARNO is written to EMHARNO as well, so one number identifies both. BFISNO is the batch
    // number of the save, which a line's ILGNO may hold instead of BHARNO.
    c.exec("INSERT INTO BEYAN (MUKNO, BHARNO, BFISNO, EMTUR, EMHARNO, YIL, THKFISNO) VALUES (1, :B, :F, '1', :B, :Y, :T)",
           {{"B", BHARNO}, {"F", BFISNO}, {"Y", YIL}, {"T", THKFISNO}});
}

TEST(CarriedYears, WhatCarriesADeclarationsYear)
{
    struct Case {
        const char* what;
        // Fills a fresh database before the question is asked. Cases share no rows, so the small
        // line numbers can repeat.
        std::function<void(db::Connection&)> setUp;
        qint64 THKFISNO;
        // An empty value means that nothing carries the year. Otherwise the number belongs to the
        // carrier: a plan gives its own number, a voucher or a reduction gives the voucher's.
        CarriedYear expected;
    };
    using ledger_rows::line;
    using ledger_rows::voucher;
    const Case cases[] = {
        {"nothing left", [](db::Connection&) {}, 70, {}},
        {"the voucher's line of the year",
         [](db::Connection& c) {
             voucher(c, {.THKFISNO = 70});
             // Leaves YIL to the helper's default, which has to be the 2024 asked for below; cases
             // about another year set it themselves.
             line(c, {.HARNO = 1, .THKFISNO = 70});
         },
         70, {YearCarrier::Voucher, 70}},
        {"a line of the year without its header",
         [](db::Connection& c) { line(c, {.HARNO = 1, .THKFISNO = 70}); }, 70, {YearCarrier::Voucher, 70}},
        {"only the header (its lines of the year gone whole)",
         [](db::Connection& c) {
             voucher(c, {.THKFISNO = 70});
             // The line is of 2023, so it says nothing about 2024. The header alone makes voucher
             // 70 the carrier, as the later case with the same line and no header shows by finding
             // nothing.
             line(c, {.HARNO = 1, .THKFISNO = 70, .YIL = "2023"});
         },
         70, {YearCarrier::Voucher, 70}},
        {"a plan took the lines", [](db::Connection& c) { archive(c, 1, 70, "2024", "2", 8, 0); }, 70,
         {YearCarrier::Plan, 8}},
        {"a restructuring took the lines", [](db::Connection& c) { archive(c, 1, 70, "2024", "3", 0, 6); }, 70,
         {YearCarrier::Restructuring, 6}},
        {"a reduction took the lines", [](db::Connection& c) { archive(c, 1, 70, "2024", "1", 0, 0); }, 70,
         {YearCarrier::Reduction, 70}},
        {"a reduction and a plan: the plan is named",
         [](db::Connection& c) {
             archive(c, 1, 70, "2024", "1", 0, 0);
             // Both archive rows are of the same voucher and year. The plan wins over the
             // reduction although its row was written second and has the higher line number, and
             // the answer is plan 8, not voucher 70.
             archive(c, 2, 70, "2024", "2", 8, 0);
         },
         70, {YearCarrier::Plan, 8}},
        {"a plan paid off, its archive marked covered",
         [](db::Connection& c) {
             archive(c, 1, 70, "2024", "2", 8, 0);
             // One row is stored, so no condition is needed. A covered archive row still counts:
             // tax that was paid through the plan was charged for the year all the same.
             c.exec("UPDATE ESTHK SET SD=1");
         },
         70, {YearCarrier::Plan, 8}},
        {"another year's lines and archive do not carry this one",
         [](db::Connection& c) {
             line(c, {.HARNO = 1, .THKFISNO = 70, .YIL = "2023"});
             // Together with the 2023 line this puts a row on either side of 2024, so a match on
             // the voucher number without the year would be noticed.
             archive(c, 2, 70, "2025", "2", 8, 0);
         },
         70, {}},
        {"rows of another revenue type or taxpayer do not carry it",
         [](db::Connection& c) {
             voucher(c, {.THKFISNO = 70, .TUR = "1"});
             line(c, {.HARNO = 1, .THKFISNO = 70, .TUR = "1"});
             // Same voucher number and revenue type, but person 102 and taxpayer 2: the number
             // alone does not identify a voucher.
             line(c, {.HARNO = 2, .THKFISNO = 70, .TEKSICNO = 102, .MUKNO = 2});
             archive(c, 3, 70, "2024", "2", 8, 0, "1");
         },
         70, {}},
        {"voucher 0 carries nothing: the lines of collections without an accrual",
         [](db::Connection& c) { line(c, {.HARNO = 1, .THKFISNO = 0}); }, 0, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        auto c = testing_support::openFreshDatabase();
        k.setUp(*c);
        // Takes the taxpayer, the voucher and the year. The year is a number here although ledger
        // and archive hold it as text, so the query has to bridge the two.
        const CarriedYear carried = carriedYear(*c, 1, k.THKFISNO, 2024);
        EXPECT_EQ(carried.by, k.expected.by);
        EXPECT_EQ(carried.number, k.expected.number);
        // Keeps the shortcut in step with the carrier: it is true for each kind except None.
        EXPECT_EQ(carried.carried(), k.expected.by != YearCarrier::None);
    }
}

TEST(CarriedYears, CarrierTexts)
{
    // Each text is a phrase meaning "in ...", not a full sentence. The voucher and the reduction
    // both show the voucher number, so the longer wording is what tells them apart.
    EXPECT_EQ(carrierText({YearCarrier::Voucher, 70}), "70 Nolu Tahakkuk Fişinde");
    EXPECT_EQ(carrierText({YearCarrier::Plan, 8}), "8 Nolu Taksitlendirmede");
    EXPECT_EQ(carrierText({YearCarrier::Restructuring, 6}), "6 Nolu Yapılandırmada");
    EXPECT_EQ(carrierText({YearCarrier::Reduction, 70}), "70 Nolu Tahakkuk Fişinin Azaltan Kayıtlarında");
    // No carrier gives an empty text, so a message built around it needs carried() checked first.
    EXPECT_EQ(carrierText({}), "");
}

// Archived lines of voucher 70 (year 2024) about to go back into the ledger.
TEST(CarriedYears, ArchivedLinesGoBackOnlyWhereNoOtherVoucherCarriesTheirYear)
{
    struct Case {
        const char* what;
        std::function<void(db::Connection&)> setUp;
        qint64 ILGNO;          // the archived line's link
        const char* THKTUR;    // the archived voucher's kind
        // Names the other voucher, or whatever took that voucher's lines. Empty means the archived
        // line may go back.
        CarriedYear expected;
    };
    using ledger_rows::line;
    using ledger_rows::voucher;
    // The archived line always belongs to voucher 70 and year 2024. The cases vary which
    // declarations it leads to and what is stored for the voucher those declarations name now.
    const Case cases[] = {
        {"the declaration still names the voucher", [](db::Connection& c) { declaration(c, 11, 5, 2024, 70); }, 11, "1",
         {}},
        {"the declaration was moved to voucher 80 by a re-accrual",
         [](db::Connection& c) {
             declaration(c, 11, 5, 2024, 80);
             voucher(c, {.THKFISNO = 80});
             line(c, {.HARNO = 1, .THKFISNO = 80});
         },
         11, "1", {YearCarrier::Voucher, 80}},
        {"moved, and voucher 80 went into a plan",
         [](db::Connection& c) {
             declaration(c, 11, 5, 2024, 80);
             // The search does not stop at voucher 80's missing lines. It goes on to the archive
             // as carriedYear does, and so names plan 9.
             archive(c, 1, 80, "2024", "2", 9, 0);
         },
         11, "1", {YearCarrier::Plan, 9}},
        {"moved, and voucher 80 deleted since: nothing carries the year",
         [](db::Connection& c) { declaration(c, 11, 5, 2024, 80); }, 11, "1", {}},
        {"linked through the save's batch number",
         [](db::Connection& c) {
             // The archived line's link is 5, which matches this declaration's BFISNO and not its
             // BHARNO 11. Both numbers have to be tried.
             declaration(c, 11, 5, 2024, 80);
             line(c, {.HARNO = 1, .THKFISNO = 80});
         },
         5, "1", {YearCarrier::Voucher, 80}},
        {"a consolidated line without link, its declarations all on voucher 80",
         [](db::Connection& c) {
             // With link 0 there is no number to follow, so the declarations are sought by
             // taxpayer and year. All of them sit on voucher 80, which settles where the tax went.
             declaration(c, 11, 5, 2024, 80);
             line(c, {.HARNO = 1, .THKFISNO = 80});
         },
         0, "1", {YearCarrier::Voucher, 80}},
        {"two runs of the year: the other run's voucher is not this one's",
         [](db::Connection& c) {
             // One declaration still names voucher 70, so the archived line can belong to that
             // run. Voucher 80 is then a separate charge and must not block the return.
             declaration(c, 11, 5, 2024, 70);
             declaration(c, 12, 6, 2024, 80);
             line(c, {.HARNO = 1, .THKFISNO = 80});
         },
         0, "1", {}},
        {"a voucher made by hand names no declaration",
         [](db::Connection& c) {
             // The same rows would block a line of kind "1". Kind "2" keeps the search by taxpayer
             // and year from being made at all.
             declaration(c, 12, 6, 2024, 80);
             line(c, {.HARNO = 1, .THKFISNO = 80});
         },
         0, "2", {}},
        {"a declaration of another year is not this year's",
         [](db::Connection& c) {
             // The link 11 does match, but the declaration is of 2023 while the archived line is
             // of 2024, so the match has to include the year.
             declaration(c, 11, 5, 2023, 80);
             line(c, {.HARNO = 1, .THKFISNO = 80, .YIL = "2023"});
         },
         11, "1", {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        auto c = testing_support::openFreshDatabase();
        k.setUp(*c);
        ArchiveRow row;
        row.TUR = "2";
        row.TEKSICNO = 101;
        row.MUKNO = 1;
        row.HARNO = 500;
        // This voucher's own rows do not count against the line; only another voucher's claim on
        // the year does.
        row.THKFISNO = 70;
        row.THKTUR = QString::fromLatin1(k.THKTUR);
        row.YIL = "2024";
        row.ILGNO = k.ILGNO;
        row.ISLTUR = kReductionOperation;
        // The call takes a list, as a restore puts back several lines at once; one row is enough
        // to test each route to the declaration.
        const CarriedYear carried = yearCarriedElsewhere(*c, {row});
        EXPECT_EQ(carried.by, k.expected.by);
        EXPECT_EQ(carried.number, k.expected.number);
    }
}

} // namespace
