/*
 * Draws chains of steps that save, correct, accrue again, write off and delete taxpayer 1's
 * property declarations on a test town, and holds the stored rows to an account kept beside them.
 * declarationPlan joins the world, the operations and the invariants. A step changes the database
 * through the program's own functions and then brings the world's maps up to date, because the
 * invariants read the ledger against those maps. A voucher is filed under vouchers, reaccrued or
 * reduced, and the place it has there decides which rules it is held to. The run-screen steps
 * share one open run in the world, which stays until F5 saves it or the screen is closed. An
 * unexpected result throws StepFailed, while a refusal or an idle step is an ordinary outcome.
 */
#include "plans/declaration_chains.h"

#include "declarations/declaration_save_fixture.h"

#include "accruals/reaccrual.h"
#include "accruals/reductions.h"
#include "accruals/voucher_deletion.h"
#include "common/figure_limits.h"
#include "declaration_screens/work_screen_deletions.h"
#include "definitions/reference_table.h"
#include "definitions/street_grids.h"
#include "definitions/type_tables.h"

#include "declarations/declaration_record.h"
#include "declarations/declaration_repricing.h"
#include "declarations/declaration_row_edit.h"
#include "declarations/declaration_run.h"
#include "declarations/declaration_row_list.h"
#include "declarations/declaration_run_commands.h"
#include "declarations/declaration_save.h"
#include "declarations/property_tax.h"
#include "declarations/stored_figure.h"
#include "platform/db/connection.h"
#include "platform/db/failures.h"
#include "property/land_registry_file.h"
#include "shell/scripted_messages.h"
#include "support/table_state.h"
#include "support/voucher_lines.h"
#include "year/year_checks.h"

#include <map>

namespace chain_plans {

using namespace testing_support::chains;
using declarations::ContributionRow;
using declarations::ContributionShare;

namespace {

// One fixed date for saves, re-accruals and reductions, also given to the standing checks, so that
// a chain drawn again from the same seed does not depend on the day it runs.
const QDate kVoucherDate(2024, 9, 15);

// Taxpayer 1 of the save's town: two buildings, a plot whose tax is the 0.50 minimum in every
// year (40 a year's base at 6 per mille) and a plot above it.
void addProperties(db::Connection& c)
{
    c.exec("UPDATE ETANIM SET ZY=NULL");   // no late-declaration penalty lines
    c.exec("INSERT INTO SICIL (TEKSICNO, TUR) VALUES (101, 'G')");   // taxpayer 1's person
    valuation_fixture::addProperty(c, "1", 1);
    valuation_fixture::addProperty(c, "1", 2, {{"HBYUZ", 120}});
    // By its rate this plot owes 40 x 6 / 1000 = 0.24, so the 0.50 minimum applies. correctRow
    // looks for such rows by their tax and leans towards them.
    valuation_fixture::addProperty(c, "2", 3, {{"YUZOLC", 0.5}, {"HESM2", 0.5}});
    valuation_fixture::addProperty(c, "2", 4);
}

// The steps come from the same settings the saves are given, so a tax worked out here can be
// compared to the kuruş with one the program stored.
declarations::TaxSteps stepsOf(const DeclarationWorld& w)
{
    return {w.settings.ETANIM.VERYUV, w.settings.ETANIM.YUV};
}

// Read from ETANIM at each call and not from the world's settings, and kept as a StoredFigure, the
// form in which propertyTax and correctedContribution take it.
declarations::StoredFigure contributionPercent(DeclarationWorld& w)
{
    return declarations::StoredFigure::fromVariant(w.c->scalar("SELECT KVOR FROM ETANIM"));
}

// What a save wrote: its voucher as the save was asked for it, and each declaration's
// contribution and contribution base as saved.
void recordSave(DeclarationWorld& w, const declarations::RunSaveResult& s, const DeclarationWorld::Voucher& asked)
{
    // A save without an accrual brings no voucher number; its declarations are still recorded
    // below, but no voucher is entered for the invariants to look up.
    if (s.THKFISNO > 0) w.vouchers.insert(s.THKFISNO, asked);
    // The batch number picks out the rows of this save alone. What the save stored becomes the
    // expectation, so a later comparison of KVTUT and KVMAT shows a step that moved them, not a
    // wrong figure in the save itself; the voucher's lines are checked separately against shares
    // worked out from these amounts.
    auto q = w.c->prepare("SELECT BHARNO, KVTUT, KVMAT FROM BEYAN WHERE MUKNO=1 AND BFISNO=:B");
    q.bind("B", s.BFISNO).exec();
    while (q.next()) {
        w.owedContribution.insert(q.value(0).toLongLong(), Money::fromVariant(q.value(1)));
        w.owedBase.insert(q.value(0).toLongLong(), Money::fromVariant(q.value(2)));
    }
}

// Makes a run for one save, without the screen kept in w.run: it values a drawn year, sets the
// boxes, leaves out some rows and saves. The run lives only within this step, so it neither sees
// nor disturbs the choices on an open run screen, though both write to the same database.
Outcome saveRun(DeclarationWorld& w, Draw& d)
{
    // 2022 stands twice, so half the draws take it and a quarter each take 2023 and 2024. It is
    // also the only year for which all years may be asked, which happens in 70 of 100 such draws,
    // or 35 of 100 steps.
    static const int years[] = {2022, 2022, 2023, 2024};
    const int year = years[d.below(4)];
    const bool allYears = year == 2022 && d.chance(70);
    const bool consolidated = d.chance(50);
    const bool contribution = d.chance(85);
    const int instalments = d.chance(25) ? 1 : 2;

    declarations::DeclarationRun run(*w.c, w.settings, 1, run_fixture::fixedClock());
    // The year is prepared and valued as the run's window does it: on a worker's connection of
    // its own, the run taking the result.
    run.start();
    // The pass runs on a second connection made from the same parameters, and the run then takes
    // the result. Coming back without rows is a failure here, since the town always has properties
    // of taxpayer 1.
    if (!declarations::passOnWorker(w.c->params(), run, year))
        throw StepFailed(QStringLiteral("the pass of %1 aside came back without rows").arg(year));
    if (run.taxYear() != year) throw StepFailed(QStringLiteral("the pass aside left the run at %1").arg(run.taxYear()));
    if (allYears) run.setAllYearsChoice(declarations::AllYearsChoice::AllYears);
    run.setContribution(contribution);
    run.setBulkContribution(consolidated);
    // The due dates belong to the number of instalments, so they are read again only when the
    // drawn number differs from what the run already holds.
    if (instalments != run.instalmentCount()) run.readDueDates(instalments);
    QStringList left;
    for (const declarations::RunPropertyRow& r : run.rows())
        if (r.selected() && d.chance(20)) {
            // Each selected row is left out with a chance of 20 in 100. The numbers go into the
            // step's text, so that a failing chain tells which declarations were never asked for.
            declarations::toggleRow(run, r.EMHARNO);
            left << QString::number(r.EMHARNO);
        }
    // Comes after the boxes and the toggles and before the save, because saveInputOf takes the run
    // as it stands at that moment.
    run.rebuildGrid();
    const declarations::RunSaveResult s =
        declarations::saveDeclarationRun(*w.c, w.settings, declarations::saveInputOf(run, kVoucherDate), run_fixture::kNow);
    const QString what = QStringLiteral("%1%2, %3, %4 instalment(s)%5%6")
                             .arg(year)
                             .arg(allYears ? " Tüm Yıllar" : "")
                             .arg(!contribution ? "no contribution" : consolidated ? "consolidated" : "own lines")
                             .arg(instalments)
                             .arg(left.isEmpty() ? QString() : ", left out " + left.join(','))
                             .arg(QString());
    // An empty selection is a legitimate refusal. It carries the program's own message, whose
    // wording can then be checked, and it leaves the tables named for this operation to be
    // compared with their state before the step.
    if (s.outcome == declarations::RunSaveOutcome::NothingToSave)
        return refused(what + ": nothing to save", declarations::kNothingToSaveMessage);
    if (s.outcome != declarations::RunSaveOutcome::Saved)
        throw StepFailed(QStringLiteral("the save of %1 failed: %2").arg(what, s.error));
    // The voucher is filed with the choices asked for and not with a shape read back from its
    // lines. freshSaveFindings relies on this to know whether a contribution belongs to the batch
    // or to a declaration.
    recordSave(w, s, {s.BFISNO, contribution, consolidated, instalments});
    QStringList numbers;
    for (qint64 n : s.BHARNOs) numbers << QString::number(n);
    return QStringLiteral("%1: voucher %2, batch %3, declarations %4").arg(what).arg(s.THKFISNO).arg(s.BFISNO).arg(numbers.join(','));
}

// Changes the rate of an accrued declaration and saves it with the voucher update ticked. The
// expected tax is worked out with propertyTax first, so the step knows whether a re-pricing is due
// before it asks for one.
Outcome correctRow(DeclarationWorld& w, Draw& d)
{
    // Rows at the minimum tax go into both lists. When there are some, half the draws pick among
    // them alone, and the other half may still hit one among all the rows.
    QList<qint64> rows, minimum;
    {
        auto q = w.c->prepare("SELECT BHARNO, THKTUT FROM BEYAN WHERE MUKNO=1 AND THKFISNO>0 ORDER BY BHARNO");
        q.exec();
        while (q.next()) {
            rows << q.value(0).toLongLong();
            if (Money::fromVariant(q.value(1)) == declarations::kMinimumTax) minimum << q.value(0).toLongLong();
        }
    }
    if (rows.isEmpty()) return idle(QStringLiteral("no accrued declaration"));
    const qint64 BHARNO = !minimum.isEmpty() && d.chance(50) ? d.pick(minimum) : d.pick(rows);
    std::optional<declarations::DeclarationRow> row = declarations::readDeclaration(*w.c, 1, BHARNO);
    if (!row) throw StepFailed(QStringLiteral("declaration %1 is gone").arg(BHARNO));
    // On a base of 40, a rate of 12 gives 0.48, still under the 0.50 minimum, while 60 gives 2.40
    // before rounding. The high rate is there so that a minimum row can change its tax at all.
    static const char* rates[] = {"2", "3", "6", "12", "60"};
    const Money before = row->THKTUT;
    const Money rate = *Money::parse(QString::fromLatin1(rates[d.below(5)]));
    const declarations::PropertyTax fresh =
        declarations::propertyTax(row->VERMAT, rate, stepsOf(w), contributionPercent(w));
    // A new rate that leaves the tax alone would not lead to a re-pricing, which the step demands
    // further down, so it ends here before anything is written.
    if (fresh.THKTUT == before)
        return idle(QStringLiteral("declaration %1 keeps its tax %2").arg(BHARNO).arg(before.toPlain(2)));
    row->ORAN = rate;
    row->THKTUT = fresh.THKTUT;
    // The former tax goes in beside the row because the row already holds the new one. The true
    // stands for "Tahakkuk Fişi Güncelle" ticked.
    const declarations::RowSaveResult edit =
        declarations::saveDeclarationRowEdit(*w.c, w.settings, *row, before, true, run_fixture::kNow);
    const QString what = QStringLiteral("declaration %1 (%2, property %3) at %4 per mille: %5 -> %6")
                             .arg(BHARNO)
                             .arg(row->YIL)
                             .arg(row->EMHARNO)
                             .arg(rate.toPlain(0), before.toPlain(2), fresh.THKTUT.toPlain(2));
    // Every voucher of the chains was written by a save or a re-accrual that stored how it carries
    // the contribution: its lines are never unclear, whatever numbers the generators gave.
    if (edit.outcome == declarations::RowSaveOutcome::RepricingRefused &&
        edit.message.startsWith(declarations::repricingFrozenMessage(declarations::RepricingFrozen::UnclearContribution)))
        throw StepFailed(QStringLiteral("%1: refused as unclear, though its save stored its shape").arg(what));
    // A re-pricing may rightly be refused, for instance on a voucher that a reduction has taken a
    // line off. The message is handed on, and the ledger tables must then be as they were.
    if (edit.outcome == declarations::RowSaveOutcome::RepricingRefused)
        return refused(what + ": refused, " + edit.message, edit.message);
    // The row has a voucher number and its tax differs, so a save that reports success without a
    // re-pricing is a failure too.
    if (edit.outcome != declarations::RowSaveOutcome::Saved || !edit.repriced)
        throw StepFailed(QStringLiteral("%1: not re-priced: %2 %3").arg(what, edit.message, edit.error));
    // The expectation moves only after the save succeeded. The voucher now charges the new tax, so
    // an older entry in leftAsWas, left by an unticked correction, no longer holds and has to go.
    w.owedContribution.insert(BHARNO, fresh.KVTUT);
    w.owedBase.insert(BHARNO, fresh.KVMAT);
    w.leftAsWas.remove(BHARNO);
    return what;
}

// The accrual list's "Sil" on a run's voucher (the declared voucher's second question answered
// yes), then "Yeniden Tahakkuk" of one of its years with drawn boxes.
Outcome reaccrueVoucher(DeclarationWorld& w, Draw& d)
{
    // Only vouchers of a run's save are drawn, so a voucher that was accrued again is not deleted
    // by this step a second time.
    if (w.vouchers.isEmpty()) return idle(QStringLiteral("no run's voucher"));
    QList<qint64> numbers = w.vouchers.keys();
    // Sorted so that the drawn position means the same voucher whenever the chain is repeated,
    // whatever order the keys come in.
    std::sort(numbers.begin(), numbers.end());
    const qint64 old = d.pick(numbers);
    QList<int> years;
    {
        auto q = w.c->prepare("SELECT DISTINCT YIL FROM BEYAN WHERE MUKNO=1 AND THKFISNO=:T ORDER BY YIL");
        q.bind("T", old).exec();
        while (q.next()) years << q.value(0).toInt();
    }
    // The voucher may have lost its declarations in earlier steps, and without one there is no
    // year to accrue again.
    if (years.isEmpty()) return idle(QStringLiteral("voucher %1 names no declaration").arg(old));
    const int year = d.pick(years);
    accruals::DeletionRequest request;
    // The key holds taxpayer 1's person (TEKSICNO 101), the taxpayer (MUKNO 1) and the voucher's
    // number, in that order.
    request.key = {101, 1, old};
    request.place = accruals::DeletionPlace::List0;
    const accruals::DeletionOutcome deleted = accruals::executeDeletion(*w.c, w.settings, request, true, run_fixture::kNow);
    if (deleted != accruals::DeletionOutcome::Deleted)
        return refused(QStringLiteral("voucher %1 not deleted: %2").arg(old).arg(accruals::deletionMessage(deleted)),
                       accruals::deletionMessage(deleted));
    // Taken out as soon as the deletion is done and before the re-accrual, which may still find
    // nothing to accrue. Left in the map, the deleted voucher would go on being checked as a run's
    // voucher. If it carried several years, only the drawn one is accrued again; the other years'
    // declarations stay without a voucher, and the deleting steps lean towards those.
    w.vouchers.remove(old);

    DeclarationWorld::Reaccrued shape;
    shape.consolidated = d.chance(40);
    shape.contribution = d.chance(80);
    shape.bulk = d.chance(50);
    shape.instalments = d.chance(25) ? 1 : 2;
    // The instalments and due dates are those the program gives for the year and the drawn number,
    // so the input below carries p.instalments and not the drawn number itself.
    const accruals::ReaccrualPeriods p = accruals::DONEMKONT(*w.c, year, shape.instalments);
    accruals::ReaccrualInput in;
    in.MUKNO = 1;
    in.slipNo = old;
    in.taxYear = year;
    in.instalments = p.instalments;
    in.firstDueDate = p.firstDueDate;
    in.secondDueDate = p.secondDueDate;
    in.voucherDate = kVoucherDate;
    in.ACIK = QString::number(year) + " TAHAKKUK FİŞİ";
    in.DUZ = "VERGİ MEMURU";
    in.contribution = shape.contribution;
    in.consolidated = shape.consolidated;
    in.bulkContribution = shape.bulk;
    const accruals::ReaccrualResult r = accruals::saveReaccrual(*w.c, w.settings, in, run_fixture::kNow);
    const QString what = QStringLiteral("voucher %1 deleted, %2 accrued again%3%4%5, %6 instalment(s)")
                             .arg(old)
                             .arg(year)
                             .arg(shape.consolidated ? ", Toplu Tahakkuk Fişi" : "")
                             .arg(shape.contribution ? ", contribution" : ", no contribution")
                             .arg(shape.bulk ? ", Toplu Kültür V.K.P" : "")
                             .arg(shape.instalments);
    // Reported as work done and not as a refusal: the deletion has already changed the ledger, and
    // a refused step is held to tables that have not moved.
    if (r.outcome == accruals::ReaccrualOutcome::NothingToAccrue) return what + ": nothing to accrue";
    if (r.outcome != accruals::ReaccrualOutcome::Saved)
        throw StepFailed(QStringLiteral("%1: not saved: %2 %3").arg(what, r.message, r.error));
    // Filed under the number the result names, with the drawn boxes, so that reaccruedChargeOnce
    // can tell which way of charging was asked for.
    w.reaccrued.insert(r.THKFISNO, shape);
    return what + QStringLiteral(": voucher %1").arg(r.THKFISNO);
}

// The reduction screen ("Terkin") with one line of a run's voucher ticked.
Outcome writeOffALine(DeclarationWorld& w, Draw& d)
{
    accruals::ReductionInput in;
    in.MUKNO = 1;
    in.TEKSICNO = 101;
    in.ACIK = "TERKİN";
    in.ISLTAR = kVoucherDate;
    in.offers = accruals::THKDOLDUR(*w.c, 1, 101);
    // Positions in the offers with exactly one line, on a voucher the world knows as a run's or as
    // accrued again. A voucher already reduced is in neither map, so it is not picked twice.
    QList<int> single;
    for (int i = 0; i < in.offers.size(); ++i)
        if (in.offers[i].lines.size() == 1 && (w.vouchers.contains(in.offers[i].THKFISNO) ||
                                               w.reaccrued.contains(in.offers[i].THKFISNO)))
            single << i;
    if (single.isEmpty()) return idle(QStringLiteral("no line to write off"));
    // A reference into the input's own list, not a copy: the tick has to reach saveReduction
    // through it.
    accruals::ReductionOffer& offer = in.offers[d.pick(single)];
    offer.ticked = true;
    const QString what = QStringLiteral("line %1 (%2, %3/%4) of voucher %5 written off")
                             .arg(offer.lines.first())
                             .arg(offer.YHKOD, offer.YIL)
                             .arg(offer.DONEM)
                             .arg(offer.THKFISNO);
    const qint64 THKFISNO = offer.THKFISNO;
    const accruals::ReductionResult r = accruals::saveReduction(*w.c, w.settings, in, run_fixture::kNow);
    // A line of 0,00 (a voucher accrued again writes one for a row of tax 0) owes nothing to write off.
    if (r.outcome == accruals::ReductionOutcome::NothingTicked)
        return refused(what + ": " + accruals::kReductionNoDebtMessage, accruals::kReductionNoDebtMessage);
    if (r.outcome != accruals::ReductionOutcome::Saved)
        throw StepFailed(QStringLiteral("%1: not saved (%2)").arg(what).arg(int(r.outcome)));
    // The voucher leaves both maps, because it no longer has the lines of a full save or
    // re-accrual and their rules would report the write-off as an error. Its lines are read back
    // after the reduction, and that snapshot is what reducedStayAsLeft holds it to from now on.
    w.vouchers.remove(THKFISNO);
    w.reaccrued.remove(THKFISNO);
    w.reduced.insert(THKFISNO, testing_support::accrualVoucherLines(*w.c, THKFISNO));
    return what;
}

// A voucher a reduction took a line off keeps the lines the reduction left it: a row of it
// corrected afterwards is refused, since its lines still there would carry what was written off.
QStringList reducedStayAsLeft(DeclarationWorld& w)
{
    QStringList out;
    for (auto v = w.reduced.constBegin(); v != w.reduced.constEnd(); ++v) {
        // Read by the same function that took the snapshot, so the two lists can be compared as
        // they are. A line added, dropped or re-priced makes them differ.
        const QStringList now = testing_support::accrualVoucherLines(*w.c, v.key());
        if (now != v.value())
            out << QStringLiteral("voucher %1 after its reduction: lines %2, now %3")
                       .arg(v.key())
                       .arg(v.value().join("; "), now.join("; "));
    }
    return out;
}

// One line on the contribution account. ILGNO says what it was charged for: the batch number on a
// consolidated save, the declaration's number when each row has its own lines, and 0 for the pair
// a re-accrual writes for the whole voucher.
struct KvLine {
    int YIL = 0;
    qint64 ILGNO = 0;
    Money TUTAR;
};

// Accrual lines (TUR '2') of taxpayer 1 on the account that the settings name as KV. The year is
// trimmed text turned into a number, and an empty link reads as 0, which the callers take as
// linked to no declaration.
QList<KvLine> contributionLines(DeclarationWorld& w, qint64 THKFISNO)
{
    QList<KvLine> lines;
    auto q = w.c->prepare("SELECT YIL, ILGNO, TUTAR FROM THKTHS WHERE TUR='2' AND MUKNO=1 AND THKFISNO=:T AND YHKOD=:KV");
    q.bind("T", THKFISNO).bind("KV", w.settings.ETANIM.KV).exec();
    while (q.next()) lines.append({q.value(0).toString().trimmed().toInt(), q.value(1).toLongLong(), Money::fromVariant(q.value(2))});
    return lines;
}

// Each year's contribution on each voucher against a fresh save of its rows as they now stand,
// read by the shape the save was asked for (so no number has to be told from another).
QStringList freshSaveFindings(DeclarationWorld& w)
{
    // Works voucher by voucher. It collects the rows with the contribution the world says they
    // owe, compares the stored columns, lets contributionShares split the amounts by year and
    // link, and looks for each share among the voucher's lines. Whatever contribution line is then
    // left over must be zero.
    QStringList out;
    for (auto v = w.vouchers.constBegin(); v != w.vouchers.constEnd(); ++v) {
        const qint64 THKFISNO = v.key();
        QList<ContributionRow> rows;
        auto q = w.c->prepare("SELECT BHARNO, YIL, THKTUT, KVTUT, KVMAT FROM BEYAN WHERE MUKNO=1 AND THKFISNO=:T ORDER BY BHARNO");
        q.bind("T", THKFISNO).exec();
        while (q.next()) {
            const qint64 BHARNO = q.value(0).toLongLong();
            // A declaration the world holds nothing for counts as owing 0, so a contribution that
            // turned up in its stored column is reported.
            const Money owed = w.owedContribution.value(BHARNO);
            rows.append({q.value(1).toInt(), BHARNO, Money::fromVariant(q.value(2)), owed});
            // The row was added to the list before this, but on a voucher saved without a
            // contribution its stored KVTUT and KVMAT are not held to anything.
            if (!v->contribution) continue;
            if (Money::fromVariant(q.value(3)) != owed)
                out << QStringLiteral("voucher %1, declaration %2: KVTUT %3, a fresh save writes %4")
                           .arg(THKFISNO).arg(BHARNO).arg(Money::fromVariant(q.value(3)).toPlain(2), owed.toPlain(2));
            // The base is compared only where a contribution is owed; with a contribution of 0 the
            // stored base may be anything.
            if (owed > Money() && Money::fromVariant(q.value(4)) != w.owedBase.value(BHARNO))
                out << QStringLiteral("voucher %1, declaration %2: KVMAT %3, a fresh save writes %4")
                           .arg(THKFISNO).arg(BHARNO).arg(Money::fromVariant(q.value(4)).toPlain(2),
                                                         w.owedBase.value(BHARNO).toPlain(2));
        }
        const QList<KvLine> lines = contributionLines(w, THKFISNO);
        // One mark for each line, set when a share claims it. The marks are what let the last loop
        // find lines that belong to no share.
        QList<bool> counted(lines.size(), false);
        // Without a contribution there are no shares at all, so each non-zero contribution line on
        // such a voucher ends up unclaimed and is reported below.
        const QList<ContributionShare> shares =
            v->contribution ? declarations::contributionShares(rows, v->consolidated, v->BFISNO) : QList<ContributionShare>();
        for (const ContributionShare& share : shares) {
            Money charged;
            int count = 0;
            for (int i = 0; i < lines.size(); ++i)
                if (lines[i].YIL == share.key.YIL && lines[i].ILGNO == share.key.ILGNO) {
                    charged += lines[i].TUTAR;
                    counted[i] = true;
                    ++count;
                }
            // Both the sum and the number of lines must fit. A share of 8.00 in two instalments is
            // met by two lines of 4.00; a single line of 8.00 has the right sum but is reported
            // for its count of 1.
            if (charged != share.amount || count != v->instalments)
                out << QStringLiteral("voucher %1 (%2), %3 of %4 %5: %6 on %7 line(s), a fresh save writes %8 on %9")
                           .arg(THKFISNO)
                           .arg(v->consolidated ? "consolidated" : "own lines")
                           .arg(share.key.YIL)
                           .arg(v->consolidated ? "batch" : "declaration")
                           .arg(share.key.ILGNO)
                           .arg(charged.toPlain(2))
                           .arg(count)
                           .arg(share.amount.toPlain(2))
                           .arg(v->instalments);
        }
        // Lines of 0 are let through here, since they charge nobody anything. A non-zero one is
        // reported with its link, which shows whether it hangs on a stale declaration or batch
        // number.
        for (int i = 0; i < lines.size(); ++i)
            if (!counted[i] && !lines[i].TUTAR.isZero())
                out << QStringLiteral("voucher %1 (%2): a contribution line of %3 with link %4 charges %5, a fresh "
                                      "save writes no such line")
                           .arg(THKFISNO)
                           .arg(!v->contribution ? "no contribution" : v->consolidated ? "consolidated" : "own lines")
                           .arg(lines[i].YIL)
                           .arg(lines[i].ILGNO)
                           .arg(lines[i].TUTAR.toPlain(2));
    }
    return out;
}

// Puts the same vouchers to the program's own contribution check, which gets the voucher's number
// and none of the choices the world remembers. It has to find the shape for itself, so a
// difference here while freshSaveFindings is silent means that the two read the voucher
// differently.
QStringList projectCheckFindings(DeclarationWorld& w)
{
    QStringList out;
    for (auto v = w.vouchers.constBegin(); v != w.vouchers.constEnd(); ++v)
        for (const QString& d : declarations::contributionDifferences(*w.c, w.settings, 1, v.key()))
            out << QStringLiteral("voucher %1: %2").arg(v.key()).arg(d);
    return out;
}

// A re-accrued voucher charges each declaration's contribution once: on the voucher's own pair
// (linked to no declaration) when it was accrued with "Toplu Tahakkuk Fişi" or "Toplu Kültür
// V.K.P", else on each declaration's own lines; never on both, and never on a pair of the run's
// save, which the re-accrual does not write.
QStringList reaccruedChargeOnce(DeclarationWorld& w)
{
    QStringList out;
    for (auto v = w.reaccrued.constBegin(); v != w.reaccrued.constEnd(); ++v) {
        const qint64 THKFISNO = v.key();
        // The declarations that are on the voucher now. A link outside this set, such as the batch
        // number of the former save, charges for something the voucher does not hold.
        QSet<qint64> declarations;
        {
            auto q = w.c->prepare("SELECT BHARNO FROM BEYAN WHERE MUKNO=1 AND THKFISNO=:T");
            q.bind("T", THKFISNO).exec();
            while (q.next()) declarations.insert(q.value(0).toLongLong());
        }
        // With the contribution on, either box is enough for the voucher's own pair: bulk alone
        // gives it, and so does consolidated alone. With neither box ticked, the lines are
        // expected on the declarations. Without a contribution no pair is allowed, whatever the
        // boxes say.
        const bool pairOfTheVoucher = v->contribution && (v->consolidated || v->bulk);
        for (const KvLine& l : contributionLines(w, THKFISNO)) {
            if (l.TUTAR.isZero()) continue;
            if (l.ILGNO == 0) {
                if (!pairOfTheVoucher)
                    out << QStringLiteral("re-accrued voucher %1: a contribution pair of the voucher it was not "
                                          "accrued with (%2)").arg(THKFISNO).arg(l.TUTAR.toPlain(2));
                // The link 0 is settled at this point. It is no declaration's number, so going on
                // would report the voucher's own pair as a stray line.
                continue;
            }
            if (!declarations.contains(l.ILGNO))
                out << QStringLiteral("re-accrued voucher %1: a contribution line of %2 linked to %3, no "
                                      "declaration of the voucher, charges %4")
                           .arg(THKFISNO).arg(l.YIL).arg(l.ILGNO).arg(l.TUTAR.toPlain(2));
            else if (pairOfTheVoucher)
                out << QStringLiteral("re-accrued voucher %1: declaration %2's contribution charged on its own "
                                      "line (%3) beside the voucher's pair")
                           .arg(THKFISNO).arg(l.ILGNO).arg(l.TUTAR.toPlain(2));
        }
    }
    return out;
}

// Goes through the accrual vouchers in the database itself and not through the world's maps, so
// vouchers written off in part or accrued again are covered as well. The total in TAHAK has to
// equal amount plus VAT over the lines, and a voucher without lines has to stand at 0.
QStringList voucherEqualsItsLines(DeclarationWorld& w)
{
    QStringList out;
    auto q = w.c->prepare("SELECT THKFISNO, TUTAR FROM TAHAK WHERE TUR='2' ORDER BY THKFISNO");
    q.exec();
    while (q.next()) {
        const qint64 T = q.value(0).toLongLong();
        Money lines;
        auto l = w.c->prepare("SELECT TUTAR, KDV FROM THKTHS WHERE TUR='2' AND THKFISNO=:T");
        l.bind("T", T).exec();
        while (l.next()) lines += Money::fromVariant(l.value(0)) + Money::fromVariant(l.value(1));
        if (lines != Money::fromVariant(q.value(1)))
            out << QStringLiteral("voucher %1: total %2, its lines %3").arg(T).arg(Money::fromVariant(q.value(1)).toPlain(2), lines.toPlain(2));
    }
    return out;
}


// --- the town with field land and the limits ---

// Taxpayer 1's further properties: field land (one of area 0, one at the largest area the register
// takes, one at half-kuruş values), a plot acquired after the general year, an exempt building, a
// plot on a street at the largest m² value the definitions take, and two the valuation cannot
// value: a m² value of 1.000.000.000 on a plot of 1.000.000 m², and an area carried from an older
// file beyond the figures it holds.
void addFieldsAndLimits(db::Connection& c)
{
    using valuation_fixture::addProperty;
    // The street has its value both in CADDE and, for 2022, in CDEGER. Property 9 puts 1.000.000
    // m² on it, a product of 1.000.000.000.000.000, which is what keeps it from being valued.
    c.exec("INSERT INTO CADDE (TUR, CKOD, MKOD, CADDE, DEGER) VALUES ('2', 13, 1, 'ZİRVE SOKAK', 1000000000)");
    c.exec("INSERT INTO CDEGER (YIL, MKOD, CKOD, DEGER) VALUES ('2022', 1, 13, 1000000000)");
    c.exec("INSERT INTO CADDE (TUR, CKOD, MKOD, CADDE, DEGER) VALUES ('2', 14, 1, 'SINIR SOKAK', :D)",
           {{"D", kLargestUnitValue.toVariant()}});
    c.exec("INSERT INTO CDEGER (YIL, MKOD, CKOD, DEGER) VALUES ('2022', 1, 14, :D)", {{"D", kLargestUnitValue.toVariant()}});
    // Values with a half kuruş in them, to make the rounding matter: property 13 has 3 m² of this
    // kind, and at the 2022 value that is 3 x 10.005 = 30.015.
    c.exec("INSERT INTO ACINS (ACKOD, ACINS, DEGER) VALUES (4, 'BAHÇE', 12.345)");
    c.exec("INSERT INTO ACDEGER (YIL, ACKOD, DEGER) VALUES ('2022', 4, 10.005)");
    addProperty(c, "3", 5, {{"HESM2", 1000}, {"YUZOLC", 1000}});
    addProperty(c, "3", 6, {{"HESM2", 0}, {"YUZOLC", 0}});
    // Acquired in March 2023, so 2022 lies before the acquisition and a run over that year meets a
    // row with no tax to charge.
    addProperty(c, "2", 7, {{"IKTAR", QDate(2023, 3, 1)}});
    addProperty(c, "1", 8, {{"MUAF", "D"}, {"MBASYIL", "2000"}});
    addProperty(c, "2", 9, {{"CKOD", 13}, {"HESM2", 1000000}, {"YUZOLC", 1000000}});
    // An area of 5.000.000.000.000 m², written directly to the table and so past the limit the
    // register keeps on entry. Together with property 9 it makes up kBeyondTheLimits, and the two
    // lists must be changed together.
    addProperty(c, "3", 10, {{"HESM2", 5e12}, {"YUZOLC", 5e12}});
    addProperty(c, "2", 11, {{"CKOD", 14}, {"HESM2", 1000}, {"YUZOLC", 1000}});
    addProperty(c, "3", 12, {{"HESM2", kLargestArea.toDouble()}, {"YUZOLC", kLargestArea.toDouble()}});
    addProperty(c, "3", 13, {{"ACKOD", 4}, {"HESM2", 3}, {"YUZOLC", 3}});
}

// The same date as text, because runF5 takes it as the clerk typed it.
const QString kVoucherDateText = kVoucherDate.toString(QStringLiteral("dd.MM.yyyy"));
// The properties of the town built beyond the limits the register and the definitions keep.
const QSet<qint64> kBeyondTheLimits = {9, 10};

// Opens the run on first use and hands out the same one afterwards, so ticks, typed values and
// extra lines last from step to step. The reference is good until pressF5 or closeRunScreen resets
// w.run.
declarations::DeclarationRun& openRun(DeclarationWorld& w)
{
    if (!w.run) {
        w.run = std::make_unique<declarations::DeclarationRun>(*w.c, w.settings, 1, run_fixture::fixedClock());
        w.run->start();
    }
    return *w.run;
}

// The run screen's year prepared and valued as its window does it: the pass worked on a
// connection of its own (the window's worker), the run taking the result.
Outcome passAYear(DeclarationWorld& w, Draw& d)
{
    static const int years[] = {2022, 2022, 2023, 2024};
    const int year = years[d.below(4)];
    declarations::DeclarationRun& run = openRun(w);
    // The run gives out the work as a function to be called on another connection; the run itself
    // changes only when adoptPass takes the result.
    const declarations::DeclarationRun::PassWork work = run.passElsewhere(year);
    declarations::PassResult result;
    {
        // The worker's connection lives only inside this block, so it is closed again before the
        // run adopts the rows.
        db::Connection worker(w.c->params());
        worker.open();
        result = work(worker, {});
    }
    run.adoptPass(result);
    if (run.taxYear() != year) throw StepFailed(QStringLiteral("the pass of %1 left the run at %2").arg(year).arg(run.taxYear()));
    int failed = 0;
    // The comparison counts as 1 or 0, so this adds up the rows whose calculation failed.
    for (const declarations::RunPropertyRow& r : run.rows()) failed += r.HESDUR == declarations::kCalculationFailed;
    const declarations::SkippedNote note = run.notValuedNote();
    // Each entry reads like "Zerpa No: 9 - reason". Split at the spaces, part 0 is "Zerpa", part 1
    // "No:" and part 2 the number 9, which is how the property is found again below. A change to
    // that wording breaks this step and pressF5 alike.
    for (const QString& named : note.rows) {
        if (!refusalWordingFindings(named).isEmpty())
            throw StepFailed(QStringLiteral("the pass names a property in words the clerk cannot read: %1").arg(named));
        // Only the two built beyond the limits cannot be valued: whatever the register and the
        // definitions take, the valuation values.
        if (!kBeyondTheLimits.contains(named.section(' ', 2, 2).toLongLong()))
            throw StepFailed(QStringLiteral("the pass could not value a property within the limits: %1").arg(named));
    }
    return QStringLiteral("the run screen at %1: %2 rows, %3 not valued, %4 named")
        .arg(year)
        .arg(run.rows().size())
        .arg(failed)
        .arg(note.rows.size());
}

// The run screen, opened (with the pass of a drawn year) when it is not: the clerk opens it to work
// on it.
declarations::DeclarationRun& screen(DeclarationWorld& w, Draw& d, QString& log)
{
    // Opening adds its own text to the log, which the callers put in front of theirs; with the
    // screen already open the log stays empty. A pass that fails throws and ends the step.
    if (!w.run) {
        const Outcome opened = passAYear(w, d);
        log = opened.text() + "; ";
    }
    return *w.run;
}

// A step on the run screen: one that found it closed opened it first (its pass wrote the scratch
// rows), so it did that work whatever its own action came to; a refusal's words are still held to
// the clerk's language.
std::function<Outcome(DeclarationWorld&, Draw&)> onTheScreen(std::function<Outcome(DeclarationWorld&, Draw&)> step)
{
    return [step](DeclarationWorld& w, Draw& d) -> Outcome {
        // Read before the step runs, since the step may open the screen or, in the case of F5,
        // close it.
        const bool open = bool(w.run);
        const Outcome out = step(w, d);
        if (open || out.worked()) return out;
        // The outcome returned below is no longer a refusal, so nobody after this would look at
        // its words; they are checked here instead.
        if (const QStringList bad = refusalWordingFindings(out.said()); !bad.isEmpty()) throw StepFailed(bad.join("; "));
        // A plain outcome counts as work done. Passing the refusal on would hold the step to
        // unchanged tables, though opening the screen has already written to them.
        return Outcome(out.text());
    };
}

// Returns a copy of the row as it stood before the step acts, so a step's text shows the state the
// clerk started from. A run without rows gives nothing, and the callers then end idle.
std::optional<declarations::RunPropertyRow> pickRunRow(DeclarationWorld& w, Draw& d, QString& log)
{
    const QList<declarations::RunPropertyRow> rows = screen(w, d, log).rows();
    if (rows.isEmpty()) return std::nullopt;
    return rows.at(d.below(int(rows.size())));
}

// Flips one row. A refusal to tick, as the program may give for a row it could not value, is an
// ordinary outcome with the message shown; a row that has vanished since it was picked a moment
// ago is not.
Outcome tickARow(DeclarationWorld& w, Draw& d)
{
    QString log;
    const auto row = pickRunRow(w, d, log);
    if (!row) return idle(log + QStringLiteral("no row on the run screen"));
    // Takes the place of the message windows while it lives, so it must be made before the call
    // whose messages it is to catch.
    shell::ScriptedMessages messages;
    const QString what = log + QStringLiteral("property %1 (%2)").arg(row->EMHARNO).arg(row->HESDUR);
    switch (declarations::toggleRow(*w.run, row->EMHARNO)) {
    case declarations::ToggleOutcome::Selected: return what + " ticked";
    case declarations::ToggleOutcome::Unselected: return what + " unticked";
    case declarations::ToggleOutcome::Refused: return refused(what + " not ticked: " + messages.last(), messages.last());
    case declarations::ToggleOutcome::NoSuchRow: break;
    }
    throw StepFailed(what + ": the row is gone from the run");
}

// "Tümünü Seç" (the rows the valuation could not value too) or "Tümünü Kaldır".
Outcome selectAll(DeclarationWorld& w, Draw& d)
{
    // Ticking all the rows, in 80 of 100 draws, is how rows that could not be valued get into the
    // selection, which gives checkF5Declared something to look for.
    QString log;
    declarations::DeclarationRun& run = screen(w, d, log);
    const bool on = d.chance(80);
    declarations::selectAllRows(run, on);
    return log + (on ? QStringLiteral("Tümünü Seç") : QStringLiteral("Tümünü Kaldır"));
}

// Turns the box to the opposite of what the run holds, so the step always changes something. The
// text is taken from the run afterwards and not from the wish.
Outcome switchRelief(DeclarationWorld& w, Draw& d)
{
    QString log;
    declarations::DeclarationRun& run = screen(w, d, log);
    run.setFieldRelief(!run.fieldRelief());
    return log + (run.fieldRelief() ? QStringLiteral("Arazi İstisna ticked") : QStringLiteral("Arazi İstisna unticked"));
}

// A declared value typed into a row of the grid, in kuruş as the grid takes it; now and then below
// the row's minimum.
Outcome typeDeclaredValue(DeclarationWorld& w, Draw& d)
{
    QString log;
    const auto row = pickRunRow(w, d, log);
    if (!row) return idle(log + QStringLiteral("no row on the run screen"));
    // A row without a minimum is treated as if it were 1.000 lira, only to have a sensible amount
    // to type.
    const Money floor = row->ASGARI > Money() ? row->ASGARI : Money::fromUnits(1000 * Money::kUnitsPerLira);
    // With a floor of 1.000,00, 20 draws in 100 type 999,99 and the others 100 to 300 per cent of
    // it, up to 3.000,00. The lower figure is refused only if the row really has a minimum.
    const Money value = d.chance(20) ? (floor - Money::fromUnits(100)).roundedToCents()
                                     : floor.scaled(d.between(100, 300), 100).roundedToCents();
    shell::ScriptedMessages messages;
    const QString what = log + QStringLiteral("property %1: %2 typed").arg(row->EMHARNO).arg(value.toPlain(2));
    // Unchanged is accepted beside Recomputed, since the drawn value may be the one the row
    // already holds. Only a value below the minimum counts as a refusal.
    switch (declarations::changeDeclaredValue(*w.run, row->EMHARNO, value)) {
    case declarations::DeclaredValueOutcome::Recomputed: return what + ", base and tax worked out on it";
    case declarations::DeclaredValueOutcome::Unchanged: return what + ", the base kept";
    case declarations::DeclaredValueOutcome::BelowMinimum:
        return refused(what + ": " + messages.last(), messages.last());
    case declarations::DeclaredValueOutcome::NoSuchRow: break;
    }
    throw StepFailed(what + ": the row is gone from the run");
}

// The extra lines of the run: one added, changed or deleted; amounts in kuruş, credits too, now and
// then 0.
Outcome workAnExtraLine(DeclarationWorld& w, Draw& d)
{
    QString log;
    declarations::DeclarationRun& run = screen(w, d, log);
    const QList<declarations::ExtraLineAccount> accounts = run.accounts();
    if (accounts.isEmpty()) return idle(QStringLiteral("no account for an extra line"));
    const QList<declarations::ExtraAccrualLine> lines = run.lines();
    const QString account = d.pick(accounts).YHKOD;
    // One draw in ten is 0. The others are whole kuruş from -50,00 to 900,00: the drawn number
    // times 100 units, where 100 units make a kuruş.
    const Money amount = d.chance(10) ? Money() : Money::fromUnits(qint64(d.between(-5000, 90000)) * 100);
    // Turns the run's answer into an outcome for both adding and changing: stored is work done,
    // anything else is a refusal with the message that belongs to it.
    const auto said = [&](declarations::ExtraLineCheck check, const QString& what) -> Outcome {
        if (check == declarations::ExtraLineCheck::Stored) return log + what;
        return refused(log + what + ": " + declarations::extraLineMessage(check), declarations::extraLineMessage(check));
    };
    // An empty list leaves only adding. Otherwise half the draws add a line, a quarter change one
    // and a quarter delete one.
    if (lines.isEmpty() || d.chance(50))
        return said(run.addLine(account, amount), QStringLiteral("line %1 %2 added").arg(account, amount.toPlain(2)));
    const qint64 KAYNO = d.pick(lines).KAYNO;
    if (d.chance(50))
        return said(run.changeLine(KAYNO, account, amount),
                    QStringLiteral("line %1 changed to %2 %3").arg(KAYNO).arg(account, amount.toPlain(2)));
    // The number was read from the run within this step, so a deletion that finds nothing is a
    // failure and not a refusal.
    if (!run.deleteLine(KAYNO)) throw StepFailed(QStringLiteral("line %1 of the run could not be deleted").arg(KAYNO));
    return log + QStringLiteral("line %1 deleted").arg(KAYNO);
}

Outcome closeRunScreen(DeclarationWorld& w, Draw&)
{
    // Leaves without saving. The run is closed first, while it still exists, and then dropped, so
    // the next step on the screen starts a new one with a pass of its own.
    if (!w.run) return idle(QStringLiteral("no run screen"));
    w.run->close();
    w.run.reset();
    return QStringLiteral("the run screen closed (Esc)");
}

// The numbers of the properties F5 named as not valued (its list's rows, "Zerpa No: n - why"), each
// with its reason.
QHash<qint64, QString> namedNotValued(const shell::ScriptedMessages& messages)
{
    // Reads lines such as "Zerpa No: 9 - reason" and also "Zerpa No: 9 (2022) - reason"; the
    // number in brackets is passed over. It yields 9 with its reason, lines of another form are
    // ignored, and a property named twice keeps the later reason.
    static const QRegularExpression row(QStringLiteral("^Zerpa No: (\\d+)(?: \\(\\d+\\))? - (.+)$"));
    QHash<qint64, QString> out;
    for (const QStringList& list : messages.lists())
        for (const QString& line : list)
            if (const QRegularExpressionMatch m = row.match(line); m.hasMatch())
                out.insert(m.captured(1).toLongLong(), m.captured(2));
    return out;
}

// After F5: every selected row the pass valued is declared for the tax year (or was declared
// meanwhile), and every selected row the valuation cannot value is named with its reason in
// Turkish; the rest of the selection is declared all the same.
void checkF5Declared(DeclarationWorld& w, const QList<declarations::RunPropertyRow>& selected, const QStringList& unvaluable,
                     int taxYear, const declarations::RunSaveResult& save, const shell::ScriptedMessages& messages)
{
    // What F5 told the clerk, by property number, taken from the lists it showed. The rows and the
    // set of properties without a value were recorded by pressF5 before the save.
    const QHash<qint64, QString> named = namedNotValued(messages);
    for (const declarations::RunPropertyRow& r : selected) {
        // Counted within this save's batch, so a declaration of the same year from an earlier
        // batch does not pass for one that F5 wrote.
        const bool declared =
            w.c->scalar("SELECT COUNT(*) FROM BEYAN WHERE MUKNO=1 AND EMHARNO=:E AND YIL=:Y AND BFISNO=:B",
                        {{"E", r.EMHARNO}, {"Y", taxYear}, {"B", save.BFISNO}})
                .toInt() > 0;
        bool meanwhile = false;
        // Such a row was skipped because the year was declared already. It counts only if both the
        // property and the tax year match, as the save may list other years too.
        for (const auto& [EMHARNO, year] : save.alreadyDeclared) meanwhile = meanwhile || (EMHARNO == r.EMHARNO && year == taxYear);
        const bool cannotValue = unvaluable.contains(QString::number(r.EMHARNO));
        // A property without a value must be neither declared nor passed over in silence: it has
        // to be named, and its reason must be readable to the clerk.
        if (cannotValue) {
            if (declared) throw StepFailed(QStringLiteral("property %1, which cannot be valued, was declared").arg(r.EMHARNO));
            if (!named.contains(r.EMHARNO))
                throw StepFailed(QStringLiteral("F5 skipped property %1 without naming it").arg(r.EMHARNO));
            if (!refusalWordingFindings(named.value(r.EMHARNO)).isEmpty())
                throw StepFailed(QStringLiteral("F5 names property %1 in words the clerk cannot read: %2")
                                     .arg(r.EMHARNO)
                                     .arg(named.value(r.EMHARNO)));
        } else if (r.HESDUR != declarations::kCalculationFailed && !declared && !meanwhile) {
            throw StepFailed(QStringLiteral("property %1, valued and selected, was not declared").arg(r.EMHARNO));
        }
    }
}

// F5 on the run screen with its boxes drawn, its question answered "Evet"; saved, the screen closes.
Outcome pressF5(DeclarationWorld& w, Draw& d)
{
    QString log;
    declarations::DeclarationRun& run = screen(w, d, log);
    DeclarationWorld::Voucher asked;
    // In 40 of 100 draws the run saves declarations without accruing them. These are the rows
    // without a voucher that later steps lean towards.
    run.setAccrue(d.chance(60));
    asked.contribution = d.chance(85);
    asked.consolidated = d.chance(50);
    asked.instalments = d.chance(25) ? 1 : 2;
    run.setContribution(asked.contribution);
    run.setBulkContribution(asked.consolidated);
    if (asked.instalments != run.instalmentCount()) run.readDueDates(asked.instalments);
    // The choice between one year and all years is set only when the run offers it; on a run where
    // it is hidden the step leaves it alone.
    if (run.allYearsChoice() != declarations::AllYearsChoice::Hidden && d.chance(60))
        run.setAllYearsChoice(declarations::AllYearsChoice::AllYears);
    // The selection and the properties without a value are noted before F5, because
    // checkF5Declared must judge the save by what was on the screen when the key was pressed.
    QList<declarations::RunPropertyRow> selected;
    for (const declarations::RunPropertyRow& r : run.rows())
        if (r.selected()) selected << r;
    QStringList unvaluable;
    for (const QString& named : run.notValuedNote().rows) unvaluable << named.section(' ', 2, 2);
    const int taxYear = run.taxYear();
    const QString what = log + QStringLiteral("F5 on %1%2, %3 of %4 rows selected, relief %5")
                             .arg(taxYear)
                             .arg(run.accrue() ? "" : " without Tahakkuk Yap")
                             .arg(selected.size())
                             .arg(run.rows().size())
                             .arg(run.fieldRelief() ? "on" : "off");
    if (!run.saveAllowed()) throw StepFailed(what + ": the clerk's rights refuse F5");
    shell::ScriptedMessages messages;
    // The answer must be in place before runF5 asks its question; true is the clerk's "Evet".
    messages.answer(true);
    const declarations::F5Result f = declarations::runF5(run, kVoucherDateText);
    const QString shown = messages.texts().join(QStringLiteral(" / "));
    switch (f.outcome) {
    case declarations::F5Outcome::Saved: break;
    case declarations::F5Outcome::Refused: return refused(what + ": " + shown, messages.last());
    // Having nothing to save is a refusal like any other. Any further reason for not saving falls
    // through to the failure below.
    case declarations::F5Outcome::NotSaved:
        if (f.save.outcome == declarations::RunSaveOutcome::NothingToSave) return refused(what + ": " + shown, messages.last());
        [[fallthrough]];
    default: throw StepFailed(QStringLiteral("%1: not saved (%2) %3").arg(what, shown, f.save.error));
    }
    // The batch number exists only after the save, so it is filled in last. recordSave needs it to
    // file the voucher under the shape it was asked for.
    asked.BFISNO = f.save.BFISNO;
    recordSave(w, f.save, asked);
    checkF5Declared(w, selected, unvaluable, taxYear, f.save, messages);
    // Only after the checks is the run closed and dropped, as the window does on success. After a
    // refusal it stays open, so a later step can try again with the same rows.
    run.close();
    w.run.reset();
    return QStringLiteral("%1: voucher %2, %3 declaration(s), %4 named not valued")
        .arg(what)
        .arg(f.save.THKFISNO)
        .arg(f.save.BHARNOs.size())
        .arg(namedNotValued(messages).size());
}

// The row as the editor loaded it. hasVoucher comes from the program's own test, so the box opens
// in a step as it would in the window.
struct PickedRow {
    declarations::DeclarationRow row;
    bool hasVoucher = false;
};

// Which declarations a step leans to, half the time: those whose tax is 0 on a voucher (a year
// before the acquisition, an area of 0, an exempt row, relieved to 0), or those without a voucher
// (saved without "Tahakkuk Yap", or their voucher deleted since).
enum class Lean { None, ZeroTax, NoVoucher };

// A declaration of taxpayer 1 as an editor or a list finds it.
std::optional<PickedRow> pickDeclaration(DeclarationWorld& w, Draw& d, Lean lean)
{
    QList<qint64> all, leaned;
    // The subquery looks for the voucher itself: a declaration that still bears the number of a
    // deleted voucher counts as having none.
    auto q = w.c->prepare("SELECT B.BHARNO, B.THKTUT, B.THKFISNO, (SELECT COUNT(*) FROM TAHAK T WHERE T.TUR='2'"
                          " AND T.MUKNO=B.MUKNO AND T.THKFISNO=B.THKFISNO) FROM BEYAN B WHERE B.MUKNO=1 ORDER BY B.BHARNO");
    q.exec();
    while (q.next()) {
        all << q.value(0).toLongLong();
        const bool voucher = q.value(3).toInt() > 0;
        if (lean == Lean::ZeroTax && Money::fromVariant(q.value(1)).isZero() && voucher) leaned << q.value(0).toLongLong();
        if (lean == Lean::NoVoucher && !voucher) leaned << q.value(0).toLongLong();
    }
    if (all.isEmpty()) return std::nullopt;
    // Rows without a voucher are preferred in 75 of 100 draws and rows of tax 0 in 50. Otherwise,
    // and when nothing fits the lean, any declaration may come; Lean::None leaves the list empty
    // and so always ends there.
    const qint64 BHARNO = !leaned.isEmpty() && d.chance(lean == Lean::NoVoucher ? 75 : 50) ? d.pick(leaned) : d.pick(all);
    const std::optional<declarations::DeclarationRow> row = declarations::readDeclaration(*w.c, 1, BHARNO);
    if (!row) throw StepFailed(QStringLiteral("declaration %1 is gone").arg(BHARNO));
    return PickedRow{*row, declarations::rowHasVoucher(*w.c, *row)};
}

// The correcting steps call this for its check alone and drop the result: a declaration whose kind
// cannot be told must stop the chain before an edit is saved on it.
PropertyKind kindOf(const declarations::DeclarationRow& row)
{
    const auto kind = row.kind();
    if (!kind) throw StepFailed(QStringLiteral("declaration %1 has no kind").arg(row.BHARNO));
    return *kind;
}

// The row editor's F5 as the window calls it, on the row it loaded; what came of it.
Outcome saveEdit(DeclarationWorld& w, const declarations::DeclarationRow& loaded, declarations::DeclarationRow edited,
                 bool ticked, const QString& what)
{
    // The tax as loaded and the whole loaded row go in beside the edited one, so the save can tell
    // what the clerk changed from what was there.
    const declarations::RowSaveResult r = declarations::saveDeclarationRowEdit(*w.c, w.settings, edited, loaded.THKTUT,
                                                                               ticked, run_fixture::kNow, loaded);
    switch (r.outcome) {
    case declarations::RowSaveOutcome::Saved: break;
    // Bad input, such as the minus typed in correctABase, and a refused re-pricing are answers the
    // clerk may get. Any other failure ends the chain.
    case declarations::RowSaveOutcome::BadInput:
    case declarations::RowSaveOutcome::RepricingRefused: return refused(what + ": " + r.message, r.message);
    default:
        throw StepFailed(QStringLiteral("%1: not saved (%2) %3").arg(what, r.message, r.error));
    }
    const bool taxChanged = edited.THKTUT != loaded.THKTUT;
    if (r.repriced) {
        // After a re-pricing the contribution is worked out from the figures in the edited row,
        // its tax included, since the clerk may have set a tax that differs from what the rate
        // alone would give.
        const declarations::RowContribution fresh = declarations::correctedContribution(
            edited.VERMAT, edited.ORAN, edited.THKTUT, stepsOf(w), contributionPercent(w));
        w.owedContribution.insert(edited.BHARNO, fresh.KVTUT);
        w.owedBase.insert(edited.BHARNO, fresh.KVMAT);
        w.leftAsWas.remove(edited.BHARNO);
    } else if (taxChanged && loaded.THKFISNO > 0 && !w.leftAsWas.contains(edited.BHARNO)) {
        // Keeps the tax the voucher still charges, and only the first time. If a tax of 10.00 is
        // corrected to 12.00 and then to 15.00 with the box unticked, the voucher carries 10.00
        // throughout, so the entry must not be replaced by 12.00. The owed contribution is left
        // alone as well, so the stored one is expected not to move.
        w.leftAsWas.insert(edited.BHARNO, loaded.THKTUT);
    }
    return what + (r.repriced ? QStringLiteral(", voucher re-priced to %1").arg(r.voucherTotal.toPlain(2)) : QString());
}

// The row editor with a new base typed ("Vergi Mat."), the tax worked out from the rate as the
// editor does it, "Tahakkuk Fişi Güncelle" as the editor opens it; now and then a minus typed.
Outcome correctABase(DeclarationWorld& w, Draw& d)
{
    const std::optional<PickedRow> picked = pickDeclaration(w, d, Lean::ZeroTax);
    if (!picked) return idle(QStringLiteral("no declaration"));
    const declarations::DeclarationRow& loaded = picked->row;
    kindOf(loaded);
    declarations::DeclarationRow edited = loaded;
    // In 15 of 100 draws the base is between -100 and -100.000 lira. Otherwise a positive base
    // moves to between half and twice its value, and a base of 0 gets 100 to 100.000 lira, which
    // is how a row accrued at 0 comes to owe something.
    if (d.chance(15)) edited.VERMAT = -Money::fromUnits(qint64(d.between(1, 1000)) * 100 * Money::kUnitsPerLira);
    else if (loaded.VERMAT > Money()) edited.VERMAT = loaded.VERMAT.scaled(d.between(50, 200), 100).roundedToCents();
    else edited.VERMAT = Money::fromUnits(qint64(d.between(1, 1000)) * 100 * Money::kUnitsPerLira);
    // With a rate of 0 the tax would stay at 0 whatever the base, so such a row gets 2 per mille
    // first.
    if (edited.ORAN.isZero()) edited.ORAN = Money::fromUnits(2 * Money::kUnitsPerLira);
    edited.THKTUT = declarations::taxFromRate(edited.ORAN, edited.VERMAT);
    if (edited.VERMAT == loaded.VERMAT && edited.THKTUT == loaded.THKTUT)
        return idle(QStringLiteral("declaration %1 keeps its base").arg(loaded.BHARNO));
    const QString what = QStringLiteral("declaration %1 (%2, property %3%4) base %5 -> %6, tax %7 -> %8%9")
                             .arg(loaded.BHARNO)
                             .arg(loaded.YIL)
                             .arg(loaded.EMHARNO)
                             .arg(loaded.THKFISNO > 0 ? QStringLiteral(", voucher %1").arg(loaded.THKFISNO) : QString())
                             .arg(loaded.VERMAT.toPlain(2), edited.VERMAT.toPlain(2), loaded.THKTUT.toPlain(2),
                                  edited.THKTUT.toPlain(2))
                             .arg(picked->hasVoucher ? "" : ", box unticked (no voucher)");
    // The box follows the voucher: a row without one is saved unticked, as there is nothing to
    // re-price.
    return saveEdit(w, loaded, edited, picked->hasVoucher, what);
}

// The row editor with a new rate and "Tahakkuk Fişi Güncelle" unticked: the row is saved, its
// voucher stays as it was.
Outcome correctUnticked(DeclarationWorld& w, Draw& d)
{
    const std::optional<PickedRow> picked = pickDeclaration(w, d, Lean::None);
    if (!picked) return idle(QStringLiteral("no declaration"));
    const declarations::DeclarationRow& loaded = picked->row;
    kindOf(loaded);
    static const char* rates[] = {"2", "3", "6", "12"};
    declarations::DeclarationRow edited = loaded;
    edited.ORAN = *Money::parse(QString::fromLatin1(rates[d.below(4)]));
    // Worked out with the same steps and minimum as a save, so a rate that still ends at the
    // minimum leaves the tax as it was and the step idle.
    edited.THKTUT = declarations::propertyTax(edited.VERMAT, edited.ORAN, stepsOf(w)).THKTUT;
    if (edited.THKTUT == loaded.THKTUT) return idle(QStringLiteral("declaration %1 keeps its tax").arg(loaded.BHARNO));
    const QStringList before = testing_support::accrualVoucherLines(*w.c, loaded.THKFISNO);
    const QString what = QStringLiteral("declaration %1 (%2) at %3 per mille, box unticked: %4 -> %5")
                             .arg(loaded.BHARNO)
                             .arg(loaded.YIL)
                             .arg(edited.ORAN.toPlain(0), loaded.THKTUT.toPlain(2), edited.THKTUT.toPlain(2));
    const Outcome out = saveEdit(w, loaded, edited, false, what);
    // Compared only when the edit was saved. taxLinesChargeTheTax later looks at the same voucher
    // through the entry that saveEdit made in leftAsWas.
    if (out.worked() && testing_support::accrualVoucherLines(*w.c, loaded.THKFISNO) != before)
        throw StepFailed(what + ": the voucher changed though the box was unticked");
    return out;
}

// The declaration row list's F10 (its question answered "Evet").
Outcome deleteFromTheList(DeclarationWorld& w, Draw& d)
{
    // Leans to declarations without a voucher because the list refuses an accrued one; without the
    // lean most draws could end in that refusal and few rows would ever be deleted.
    const std::optional<PickedRow> picked = pickDeclaration(w, d, Lean::NoVoucher);
    if (!picked) return idle(QStringLiteral("no declaration"));
    const declarations::DeclarationRow& row = picked->row;
    const QString what = QStringLiteral("list F10 on declaration %1 (%2, voucher %3)").arg(row.BHARNO).arg(row.YIL).arg(row.THKFISNO);
    // Accrued is the only outcome treated as a refusal. The row was read just before, so a report
    // that it is missing is a failure.
    switch (declarations::deleteListedDeclaration(*w.c, w.settings, 1, row.BHARNO, run_fixture::kNow)) {
    case declarations::ListDeleteOutcome::Deleted: return what + ": deleted";
    case declarations::ListDeleteOutcome::Accrued: return refused(what + ": accrued", declarations::kAccruedRowMessage);
    case declarations::ListDeleteOutcome::Missing: break;
    }
    throw StepFailed(what + ": the row was not found");
}

// The declaration work screen's row delete (its question answered "Evet").
Outcome deleteOnTheWorkScreen(DeclarationWorld& w, Draw& d)
{
    const std::optional<PickedRow> picked = pickDeclaration(w, d, Lean::NoVoucher);
    if (!picked) return idle(QStringLiteral("no declaration"));
    const declarations::DeclarationRow& row = picked->row;
    // The target repeats the row's kind, property, voucher and year as the screen would show them,
    // all taken from the one row just read.
    declaration_screens::RowToDelete target;
    target.MUKNO = 1;
    target.EMTUR = row.EMTUR;
    target.EMHARNO = row.EMHARNO;
    target.BHARNO = row.BHARNO;
    target.THKFISNO = row.THKFISNO;
    target.YIL = row.YIL;
    const QString what =
        QStringLiteral("work screen delete of declaration %1 (%2, voucher %3)").arg(row.BHARNO).arg(row.YIL).arg(row.THKFISNO);
    const declaration_screens::DeletionOutcome out =
        declaration_screens::deleteDeclarationRow(*w.c, w.settings, run_fixture::kNow, target);
    // The world's maps are not touched: their entries for this declaration are looked up only
    // through rows still in BEYAN, so they fall out of use with it.
    if (out.deleted) return what + ": deleted";
    return refused(what + ": " + out.refusal, out.refusal);
}

// A second desk deletes the year of a run's voucher on its work screen; held once it has locked
// the voucher, the clerk here corrects a row of that voucher with "Tahakkuk Fişi Güncelle": the
// re-pricing waits for the lines the other desk holds, gives up, and says why in Turkish, with
// nothing of the correction written and its failure recorded; then the other desk goes on.
Outcome correctWhileTheYearIsDeleted(DeclarationWorld& w, Draw& d)
{
    // Only rows on a run's voucher with a tax above 0 are taken, so the voucher has lines for the
    // two desks to meet on.
    QList<std::pair<qint64, qint64>> rows;   // BHARNO, THKFISNO
    {
        auto q = w.c->prepare("SELECT BHARNO, THKFISNO FROM BEYAN WHERE MUKNO=1 AND THKFISNO>0 AND THKTUT>0 ORDER BY BHARNO");
        q.exec();
        while (q.next())
            if (w.vouchers.contains(q.value(1).toLongLong())) rows.append({q.value(0).toLongLong(), q.value(1).toLongLong()});
    }
    if (rows.isEmpty()) return idle(QStringLiteral("no accrued declaration with tax on a run's voucher"));
    const std::pair<qint64, qint64> picked = d.pick(rows);
    const qint64 BHARNO = picked.first, THKFISNO = picked.second;
    const std::optional<declarations::DeclarationRow> loaded = declarations::readDeclaration(*w.c, 1, BHARNO);
    if (!loaded) throw StepFailed(QStringLiteral("declaration %1 is gone").arg(BHARNO));
    declarations::DeclarationRow edited = *loaded;
    // One per mille more than before, for instance 6 to 7, to give the correction a reason to
    // touch the voucher.
    edited.ORAN = loaded->ORAN + Money::fromUnits(Money::kUnitsPerLira);
    edited.THKTUT = declarations::taxFromRate(edited.ORAN, edited.VERMAT);
    // The second desk needs a connection of its own, as locks are only met between separate
    // transactions. It is opened once and kept in the world for later steps.
    if (!w.otherDesk) {
        w.otherDesk = std::make_unique<db::Connection>(w.c->params());
        w.otherDesk->open();
    }
    declaration_screens::YearGroupToDelete group;
    group.MUKNO = 1;
    group.TEKSICNO = 101;
    group.YIL = loaded->YIL;
    group.THKFISNO = THKFISNO;
    group.EMHARNO = loaded->EMHARNO;
    const QString audits = "SELECT COUNT(*) FROM IZLEM WHERE ACIK LIKE '%hata oluştuğundan güncelleme yapılamadı.%'";
    // The failure records so far. The step must add exactly one, and an earlier step of the same
    // kind may have left some.
    const int failedBefore = w.c->scalar(audits).toInt();
    declarations::RowSaveResult edit;
    QString rowBefore, rowAfter;
    const int timeout = db::lockTimeoutSeconds();
    // One second is enough to show the wait. The setting is shared by whoever reads it, so the old
    // value has to come back on both ways out: in the catch when the deletion throws, and after
    // the call when it returns.
    db::setLockTimeoutSeconds(1);
    const declaration_screens::DeletionOutcome deleted = [&] {
        try {
            // The last argument is called in the middle of the deletion, while the other desk
            // holds the voucher. Both desks run on this one thread, so the deletion cannot go on
            // while the correction waits; only the lock timeout ends the wait.
            return declaration_screens::deleteYearGroup(*w.otherDesk, w.settings, run_fixture::kNow, group, [&] {
                // Both snapshots are taken on this desk's connection around the correction alone,
                // so changes the deletion makes afterwards cannot be mistaken for traces of the
                // correction.
                rowBefore = testing_support::tablesState(*w.c, {QStringLiteral("BEYAN")});
                edit = declarations::saveDeclarationRowEdit(*w.c, w.settings, edited, loaded->THKTUT, true,
                                                             run_fixture::kNow, *loaded);
                rowAfter = testing_support::tablesState(*w.c, {QStringLiteral("BEYAN")});
            });
        } catch (...) {
            db::setLockTimeoutSeconds(timeout);
            throw;
        }
    }();
    db::setLockTimeoutSeconds(timeout);
    const QString what = QStringLiteral("declaration %1 (%2) corrected while the other desk deletes the year of voucher %3")
                             .arg(BHARNO).arg(loaded->YIL).arg(THKFISNO);
    if (edit.outcome != declarations::RowSaveOutcome::RepricingFailed)
        throw StepFailed(QStringLiteral("%1: the correction did not wait for the other desk (%2)").arg(what, edit.message));
    // The text must pass the wording check and have at least two line breaks, that is, more than a
    // bare statement that the save failed.
    if (!refusalWordingFindings(edit.message).isEmpty() || edit.message.count('\n') < 2)
        throw StepFailed(QStringLiteral("%1: the failure does not say why in the clerk's words: %2").arg(what, edit.message));
    if (rowAfter != rowBefore) throw StepFailed(what + ": the failed correction changed declarations");
    if (w.c->scalar(audits).toInt() != failedBefore + 1) throw StepFailed(what + ": no record of the failed re-pricing");
    // A voucher can carry several years, and deleting one of them may leave it standing. It leaves
    // the map only once its row in TAHAK is gone; otherwise it goes on being checked with what it
    // still holds.
    if (deleted.deleted && w.c->scalar("SELECT COUNT(*) FROM TAHAK WHERE TUR='2' AND THKFISNO=:T", {{"T", THKFISNO}}).toInt() == 0)
        w.vouchers.remove(THKFISNO);
    return QStringLiteral("%1: the correction said \"%2\"; the year %3")
        .arg(what, edit.message.simplified(), deleted.deleted ? QStringLiteral("deleted") : "kept: " + deleted.refusal);
}

// A m² value typed on a definitions screen that takes one (a street's, a field-land kind's, a
// field-land kind's of a year): what it takes, the valuation must be able to multiply by the
// largest area the register takes.
Outcome typeASquareMetreValue(DeclarationWorld&, Draw& d)
{
    // Figures in Turkish notation on both sides of the round limits, such as 1.000.000 beside
    // 1.000.000,01, with 0 and amounts that have kuruş. The step touches no table, so it needs
    // nothing from the world.
    static const char* texts[] = {"1.000.000.000", "1.000.000", "1.000.000,01", "999.999,99", "922.337.203,68",
                                  "1.000.001",     "10,05",     "0",            "12.345,67"};
    const QString text = QString::fromUtf8(texts[d.below(9)]);
    const int screen = d.below(3);
    shell::ScriptedMessages messages;
    std::optional<Money> taken;
    QString why;
    QString where;
    if (screen == 0) {
        where = QStringLiteral("street value");
        taken = definitions::typedSquareMetreValue(text);
        why = messages.last();
    } else {
        where = screen == 1 ? QStringLiteral("field-land kind") : QStringLiteral("field-land kind's year value");
        const definitions::ReferenceTable table = screen == 1
                                                      ? definitions::typeTable(definitions::TypeTable::FieldLandKind)
                                                      : definitions::fieldLandValuesTable({});
        // The field is found by its column, so it does not matter where the screen puts it. A
        // refused text leaves taken empty and the reason in why.
        for (const definitions::ReferenceField& field : table.fields)
            if (field.column == QLatin1String("DEGER"))
                if (const auto v = definitions::parseFieldText(field, text, &why)) taken = v->value<Money>();
    }
    const QString what = QStringLiteral("%1 \"%2\"").arg(where, text);
    if (!taken) return refused(what + " refused: " + why, why);
    try {
        // The product itself is not used. What matters is whether the multiplication throws, which
        // would mean that the screen took a value the valuation cannot work with.
        declarations::StoredFigure::fromMoney(property::kMaxLandRegistryArea).times(*taken);
    } catch (const std::overflow_error&) {
        throw StepFailed(QStringLiteral("the %1 screen took %2 a m², which the valuation cannot multiply by the largest "
                                        "area the register takes (%3 m²)")
                             .arg(where, taken->toDisplay(), property::kMaxLandRegistryArea.toDisplay()));
    }
    return what + " taken";
}

// No declaration's base or tax, and no tax or contribution line, below zero: the valuation never
// makes one.
QStringList nothingBelowZero(DeclarationWorld& w)
{
    QStringList out;
    auto q = w.c->prepare("SELECT BHARNO, VERMAT, THKTUT FROM BEYAN WHERE MUKNO=1 AND (VERMAT<0 OR THKTUT<0)");
    q.exec();
    while (q.next())
        out << QStringLiteral("declaration %1: base %2, tax %3")
                   .arg(q.value(0).toLongLong())
                   .arg(Money::fromVariant(q.value(1)).toPlain(2), Money::fromVariant(q.value(2)).toPlain(2));
    // Limited to the three tax accounts and the contribution account, because an extra line typed
    // on the run screen may be a credit and so may rightly be below zero.
    auto l = w.c->prepare("SELECT THKFISNO, HARNO, YHKOD, TUTAR FROM THKTHS WHERE TUR='2' AND MUKNO=1 AND TUTAR<0"
                          " AND YHKOD IN (:BN, :A1, :A2, :KV)");
    l.bind("BN", w.settings.ETANIM.BN).bind("A1", w.settings.ETANIM.A1).bind("A2", w.settings.ETANIM.A2);
    l.bind("KV", w.settings.ETANIM.KV).exec();
    while (l.next())
        out << QStringLiteral("voucher %1, line %2 (%3): %4")
                   .arg(l.value(0).toLongLong())
                   .arg(l.value(1).toLongLong())
                   .arg(l.value(2).toString(), Money::fromVariant(l.value(3)).toPlain(2));
    return out;
}

// On each run's voucher, the tax lines of each declaration (linked to it, of its kind's account and
// year) charge its tax: a row accrued at 0 has none, or lines of 0; one corrected with the box
// unticked still charges what the voucher carried.
QStringList taxLinesChargeTheTax(DeclarationWorld& w)
{
    QStringList out;
    // In the order of the kinds, so that kind 1 finds its account at position 0 and kind 3 at
    // position 2. Rows of another kind are skipped below, which keeps the position within the
    // array.
    const QString accounts[3] = {w.settings.ETANIM.BN, w.settings.ETANIM.A1, w.settings.ETANIM.A2};
    for (auto v = w.vouchers.constBegin(); v != w.vouchers.constEnd(); ++v) {
        auto q = w.c->prepare("SELECT BHARNO, EMTUR, YIL, THKTUT FROM BEYAN WHERE MUKNO=1 AND THKFISNO=:T ORDER BY BHARNO");
        q.bind("T", v.key()).exec();
        while (q.next()) {
            const qint64 BHARNO = q.value(0).toLongLong();
            const int kind = q.value(1).toInt();
            if (kind < 1 || kind > 3) continue;
            // The tax remembered in leftAsWas comes before the stored one. A row corrected from
            // 10.00 to 12.00 with the box unticked is still expected to be charged 10.00.
            const Money tax = w.leftAsWas.value(BHARNO, Money::fromVariant(q.value(3)));
            auto l = w.c->prepare("SELECT TUTAR FROM THKTHS WHERE TUR='2' AND MUKNO=1 AND THKFISNO=:T AND ILGNO=:B"
                                  " AND YHKOD=:H AND YIL=:Y");
            l.bind("T", v.key()).bind("B", BHARNO).bind("H", accounts[kind - 1]).bind("Y", q.value(2).toString()).exec();
            // Adds up the instalments, so 5.00 and 5.00 meet a tax of 10.00. With no line at all
            // the sum is 0, which is right for a row accrued at 0.
            Money charged;
            while (l.next()) charged += Money::fromVariant(l.value(0));
            if (charged != tax)
                out << QStringLiteral("voucher %1, declaration %2 (%3): tax %4, its tax lines %5")
                           .arg(v.key())
                           .arg(BHARNO)
                           .arg(q.value(2).toInt())
                           .arg(tax.toPlain(2), charged.toPlain(2));
        }
    }
    return out;
}

} // namespace

// Builds one of four plans from two choices: where the number generators start, and whether the
// town has field land and the limits. The choices go into the name as well, so the entries of the
// catalogue can be told apart.
Plan<DeclarationWorld> declarationPlan(DeclarationGenerators generators, DeclarationTown town)
{
    const bool fields = town == DeclarationTown::FieldsAndLimits;
    Plan<DeclarationWorld> plan;
    plan.name = generators == DeclarationGenerators::AtOne ? QStringLiteral("declarations, generators at 1")
                                                           : QStringLiteral("declarations, generators apart");
    if (fields) plan.name += QStringLiteral(", field land and the limits");
    // Called later, when this function has returned, so both choices are captured by value. Each
    // call sets up a town and an empty account of its own.
    plan.world = [generators, fields] {
        auto w = std::make_unique<DeclarationWorld>();
        save_fixture::Town town([fields](db::Connection& c) {
            addProperties(c);
            if (fields) addFieldsAndLimits(c);
        });
        w->c = std::move(town.c);
        // Started at 1, the numbers of declarations, vouchers and lines can coincide, so code that
        // mistakes one for another may still seem right or go wrong only there. Started at 7000,
        // 300 and 5000 they lie far apart, and a link to the wrong kind of row shows.
        if (generators == DeclarationGenerators::Apart) {
            w->c->exec("ALTER SEQUENCE GEN_BHARNO RESTART WITH 7000");
            w->c->exec("ALTER SEQUENCE GEN_THKFISNO RESTART WITH 300");
            w->c->exec("ALTER SEQUENCE GEN_HARNO RESTART WITH 5000");
        }
        w->settings = town.settings;
        // A step of 0 reads the generator without moving it. The value marks where receipt numbers
        // stood before the chain, and the standing checks are given it.
        w->receiptBase = w->c->scalar("SELECT GEN_ID(GEN_MAKNO,0) FROM RDB$DATABASE").toLongLong();
        return w;
    };
    // The tables a refused step must leave as they were. Steps that also write ESTHK add it to
    // their own list.
    const QStringList ledger = {QStringLiteral("BEYAN"), QStringLiteral("TAHAK"), QStringLiteral("THKTHS")};
    // The numbers are weights against one another: of 7 in the plain plan, a correction has 3 and
    // a saved run 2, so there are usually vouchers to work on and several corrections to them.
    plan.operations = {
        {QStringLiteral("save a run"), saveRun, 2, ledger},
        {QStringLiteral("correct a row"), correctRow, 3, ledger},
        {QStringLiteral("delete and accrue again"), reaccrueVoucher, 1, ledger + QStringList{QStringLiteral("ESTHK")}},
        {QStringLiteral("write off a line"), writeOffALine, 1, ledger + QStringList{QStringLiteral("ESTHK")}},
    };
    // These 14 steps bring 19 more weight, 26 in all, with F5 and the corrected base at 3 each.
    // Those wrapped in onTheScreen open the run screen when they need it, so they can be drawn in
    // any order; passing a year and closing the screen deal with that themselves.
    if (fields)
        plan.operations += QList<Operation<DeclarationWorld>>{
            {QStringLiteral("pass a year on the run screen"), passAYear, 2},
            {QStringLiteral("tick a row"), onTheScreen(tickARow), 1, {QStringLiteral("GECBEY")}},
            {QStringLiteral("select all"), onTheScreen(selectAll), 1},
            {QStringLiteral("switch the field relief"), onTheScreen(switchRelief), 1},
            {QStringLiteral("type a declared value"), onTheScreen(typeDeclaredValue), 1},
            {QStringLiteral("work an extra line"), onTheScreen(workAnExtraLine), 1, {QStringLiteral("GECTHK")}},
            // Its boxes are set before F5, and a box rebuilds the grid with its extra lines: a
            // refused F5 is held to the ledger's tables.
            {QStringLiteral("F5 on the run screen"), onTheScreen(pressF5), 3, ledger},
            {QStringLiteral("close the run screen"), closeRunScreen, 1},
            {QStringLiteral("correct a base"), correctABase, 3, ledger},
            {QStringLiteral("correct a rate with the box unticked"), correctUnticked, 1, ledger},
            {QStringLiteral("delete from the list (F10)"), deleteFromTheList, 1, ledger},
            {QStringLiteral("delete on the work screen"), deleteOnTheWorkScreen, 1, ledger},
            {QStringLiteral("type a m2 value on a definitions screen"), typeASquareMetreValue, 1},
            {QStringLiteral("correct a row while the other desk deletes its year"), correctWhileTheYearIsDeleted, 1},
        };
    // The whole list applies to both towns. Where a map is empty, as leftAsWas is in the plain
    // plan, the rule simply has nothing to set aside.
    plan.invariants = {
        {QStringLiteral("each year's contribution is a fresh save's"), freshSaveFindings},
        {QStringLiteral("the project's contribution check agrees"), projectCheckFindings},
        {QStringLiteral("the voucher equals its lines"), voucherEqualsItsLines},
        {QStringLiteral("a re-accrued voucher charges each contribution once"), reaccruedChargeOnce},
        {QStringLiteral("a voucher written off in part keeps what the reduction left"), reducedStayAsLeft},
        {QStringLiteral("no base, tax or tax line below zero"), nothingBelowZero},
        {QStringLiteral("the tax lines of each accrued row charge its tax"), taxLinesChargeTheTax},
        {QStringLiteral("the standing checks"),
         [](DeclarationWorld& w) { return year_sim::standingFindings(*w.c, w.receiptBase, kVoucherDate); }},
    };
    // Gives the state of the named tables as the world's own connection sees it; comparing two
    // such states is how a refused step is shown to have changed nothing.
    plan.tablesState = [](DeclarationWorld& w, const QStringList& tables) {
        return testing_support::tablesState(*w.c, tables);
    };
    // Longer chains for the larger town, since its run screen takes several steps from the first
    // pass to F5 before there is a voucher to correct.
    plan.length = fields ? 14 : 10;
    plan.chains = 4;
    return plan;
}

} // namespace chain_plans
