#include "plans/declaration_chains.h"

#include "declarations/declaration_save_fixture.h"

#include "accruals/reaccrual.h"
#include "accruals/reductions.h"
#include "accruals/voucher_deletion.h"

#include "declarations/declaration_record.h"
#include "declarations/declaration_repricing.h"
#include "declarations/declaration_row_edit.h"
#include "declarations/declaration_run.h"
#include "declarations/declaration_run_commands.h"
#include "declarations/declaration_save.h"
#include "declarations/property_tax.h"
#include "declarations/stored_figure.h"
#include "platform/db/connection.h"
#include "support/voucher_lines.h"
#include "year/year_checks.h"

#include <map>

namespace chain_plans {

using namespace testing_support::chains;
using declarations::ContributionRow;
using declarations::ContributionShare;

namespace {

const QDate kVoucherDate(2024, 9, 15);

// Taxpayer 1 of the save's town: two buildings, a plot whose tax is the 0.50 minimum in every
// year (40 a year's base at 6 per mille) and a plot above it.
void addProperties(db::Connection& c)
{
    c.exec("UPDATE ETANIM SET ZY=NULL");   // no late-declaration penalty lines
    c.exec("INSERT INTO SICIL (TEKSICNO, TUR) VALUES (101, 'G')");   // taxpayer 1's person
    valuation_fixture::addProperty(c, "1", 1);
    valuation_fixture::addProperty(c, "1", 2, {{"HBYUZ", 120}});
    valuation_fixture::addProperty(c, "2", 3, {{"YUZOLC", 0.5}, {"HESM2", 0.5}});
    valuation_fixture::addProperty(c, "2", 4);
}

declarations::TaxSteps stepsOf(const DeclarationWorld& w)
{
    return {w.settings.ETANIM.VERYUV, w.settings.ETANIM.YUV};
}

declarations::StoredFigure contributionPercent(DeclarationWorld& w)
{
    return declarations::StoredFigure::fromVariant(w.c->scalar("SELECT KVOR FROM ETANIM"));
}

QString saveRun(DeclarationWorld& w, Draw& d)
{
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
    if (!declarations::passOnWorker(w.c->params(), run, year))
        throw StepFailed(QStringLiteral("the pass of %1 aside came back without rows").arg(year));
    if (run.taxYear() != year) throw StepFailed(QStringLiteral("the pass aside left the run at %1").arg(run.taxYear()));
    if (allYears) run.setAllYearsChoice(declarations::AllYearsChoice::AllYears);
    run.setContribution(contribution);
    run.setBulkContribution(consolidated);
    if (instalments != run.instalmentCount()) run.readDueDates(instalments);
    QStringList left;
    for (const declarations::RunPropertyRow& r : run.rows())
        if (r.selected() && d.chance(20)) {
            declarations::toggleRow(run, r.EMHARNO);
            left << QString::number(r.EMHARNO);
        }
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
    if (s.outcome == declarations::RunSaveOutcome::NothingToSave) return what + ": nothing to save";
    if (s.outcome != declarations::RunSaveOutcome::Saved)
        throw StepFailed(QStringLiteral("the save of %1 failed: %2").arg(what, s.error));
    if (s.THKFISNO > 0) w.vouchers.insert(s.THKFISNO, {s.BFISNO, contribution, consolidated, instalments});
    auto q = w.c->prepare("SELECT BHARNO, KVTUT, KVMAT FROM BEYAN WHERE MUKNO=1 AND BFISNO=:B");
    q.bind("B", s.BFISNO).exec();
    while (q.next()) {
        w.owedContribution.insert(q.value(0).toLongLong(), Money::fromVariant(q.value(1)));
        w.owedBase.insert(q.value(0).toLongLong(), Money::fromVariant(q.value(2)));
    }
    QStringList numbers;
    for (qint64 n : s.BHARNOs) numbers << QString::number(n);
    return QStringLiteral("%1: voucher %2, batch %3, declarations %4").arg(what).arg(s.THKFISNO).arg(s.BFISNO).arg(numbers.join(','));
}

QString correctRow(DeclarationWorld& w, Draw& d)
{
    QList<qint64> rows, minimum;
    {
        auto q = w.c->prepare("SELECT BHARNO, THKTUT FROM BEYAN WHERE MUKNO=1 AND THKFISNO>0 ORDER BY BHARNO");
        q.exec();
        while (q.next()) {
            rows << q.value(0).toLongLong();
            if (Money::fromVariant(q.value(1)) == declarations::kMinimumTax) minimum << q.value(0).toLongLong();
        }
    }
    if (rows.isEmpty()) return QStringLiteral("no accrued declaration");
    const qint64 BHARNO = !minimum.isEmpty() && d.chance(50) ? d.pick(minimum) : d.pick(rows);
    std::optional<declarations::DeclarationRow> row = declarations::readDeclaration(*w.c, 1, BHARNO);
    if (!row) throw StepFailed(QStringLiteral("declaration %1 is gone").arg(BHARNO));
    static const char* rates[] = {"2", "3", "6", "12", "60"};
    const Money before = row->THKTUT;
    const Money rate = *Money::parse(QString::fromLatin1(rates[d.below(5)]));
    const declarations::PropertyTax fresh =
        declarations::propertyTax(row->VERMAT, rate, stepsOf(w), contributionPercent(w));
    if (fresh.THKTUT == before) return QStringLiteral("declaration %1 keeps its tax %2").arg(BHARNO).arg(before.toPlain(2));
    row->ORAN = rate;
    row->THKTUT = fresh.THKTUT;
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
    if (edit.outcome == declarations::RowSaveOutcome::RepricingRefused) return what + ": refused, " + edit.message;
    if (edit.outcome != declarations::RowSaveOutcome::Saved || !edit.repriced)
        throw StepFailed(QStringLiteral("%1: not re-priced: %2 %3").arg(what, edit.message, edit.error));
    w.owedContribution.insert(BHARNO, fresh.KVTUT);
    w.owedBase.insert(BHARNO, fresh.KVMAT);
    return what;
}

// The accrual list's "Sil" on a run's voucher (the declared voucher's second question answered
// yes), then "Yeniden Tahakkuk" of one of its years with drawn boxes.
QString reaccrueVoucher(DeclarationWorld& w, Draw& d)
{
    if (w.vouchers.isEmpty()) return QStringLiteral("no run's voucher");
    QList<qint64> numbers = w.vouchers.keys();
    std::sort(numbers.begin(), numbers.end());
    const qint64 old = d.pick(numbers);
    QList<int> years;
    {
        auto q = w.c->prepare("SELECT DISTINCT YIL FROM BEYAN WHERE MUKNO=1 AND THKFISNO=:T ORDER BY YIL");
        q.bind("T", old).exec();
        while (q.next()) years << q.value(0).toInt();
    }
    if (years.isEmpty()) return QStringLiteral("voucher %1 names no declaration").arg(old);
    const int year = d.pick(years);
    accruals::DeletionRequest request;
    request.key = {101, 1, old};
    request.place = accruals::DeletionPlace::List0;
    const accruals::DeletionOutcome deleted = accruals::executeDeletion(*w.c, w.settings, request, true, run_fixture::kNow);
    if (deleted != accruals::DeletionOutcome::Deleted)
        return QStringLiteral("voucher %1 not deleted: %2").arg(old).arg(accruals::deletionMessage(deleted));
    w.vouchers.remove(old);

    DeclarationWorld::Reaccrued shape;
    shape.consolidated = d.chance(40);
    shape.contribution = d.chance(80);
    shape.bulk = d.chance(50);
    shape.instalments = d.chance(25) ? 1 : 2;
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
    if (r.outcome == accruals::ReaccrualOutcome::NothingToAccrue) return what + ": nothing to accrue";
    if (r.outcome != accruals::ReaccrualOutcome::Saved)
        throw StepFailed(QStringLiteral("%1: not saved: %2 %3").arg(what, r.message, r.error));
    w.reaccrued.insert(r.THKFISNO, shape);
    return what + QStringLiteral(": voucher %1").arg(r.THKFISNO);
}

// The reduction screen ("Terkin") with one line of a run's voucher ticked.
QString writeOffALine(DeclarationWorld& w, Draw& d)
{
    accruals::ReductionInput in;
    in.MUKNO = 1;
    in.TEKSICNO = 101;
    in.ACIK = "TERKİN";
    in.ISLTAR = kVoucherDate;
    in.offers = accruals::THKDOLDUR(*w.c, 1, 101);
    QList<int> single;
    for (int i = 0; i < in.offers.size(); ++i)
        if (in.offers[i].lines.size() == 1 && (w.vouchers.contains(in.offers[i].THKFISNO) ||
                                               w.reaccrued.contains(in.offers[i].THKFISNO)))
            single << i;
    if (single.isEmpty()) return QStringLiteral("no line to write off");
    accruals::ReductionOffer& offer = in.offers[d.pick(single)];
    offer.ticked = true;
    const QString what = QStringLiteral("line %1 (%2, %3/%4) of voucher %5 written off")
                             .arg(offer.lines.first())
                             .arg(offer.YHKOD, offer.YIL)
                             .arg(offer.DONEM)
                             .arg(offer.THKFISNO);
    const qint64 THKFISNO = offer.THKFISNO;
    const accruals::ReductionResult r = accruals::saveReduction(*w.c, w.settings, in, run_fixture::kNow);
    if (r.outcome != accruals::ReductionOutcome::Saved)
        throw StepFailed(QStringLiteral("%1: not saved (%2)").arg(what).arg(int(r.outcome)));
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
        const QStringList now = testing_support::accrualVoucherLines(*w.c, v.key());
        if (now != v.value())
            out << QStringLiteral("voucher %1 after its reduction: lines %2, now %3")
                       .arg(v.key())
                       .arg(v.value().join("; "), now.join("; "));
    }
    return out;
}

struct KvLine {
    int YIL = 0;
    qint64 ILGNO = 0;
    Money TUTAR;
};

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
    QStringList out;
    for (auto v = w.vouchers.constBegin(); v != w.vouchers.constEnd(); ++v) {
        const qint64 THKFISNO = v.key();
        QList<ContributionRow> rows;
        auto q = w.c->prepare("SELECT BHARNO, YIL, THKTUT, KVTUT, KVMAT FROM BEYAN WHERE MUKNO=1 AND THKFISNO=:T ORDER BY BHARNO");
        q.bind("T", THKFISNO).exec();
        while (q.next()) {
            const qint64 BHARNO = q.value(0).toLongLong();
            const Money owed = w.owedContribution.value(BHARNO);
            rows.append({q.value(1).toInt(), BHARNO, Money::fromVariant(q.value(2)), owed});
            if (!v->contribution) continue;
            if (Money::fromVariant(q.value(3)) != owed)
                out << QStringLiteral("voucher %1, declaration %2: KVTUT %3, a fresh save writes %4")
                           .arg(THKFISNO).arg(BHARNO).arg(Money::fromVariant(q.value(3)).toPlain(2), owed.toPlain(2));
            if (owed > Money() && Money::fromVariant(q.value(4)) != w.owedBase.value(BHARNO))
                out << QStringLiteral("voucher %1, declaration %2: KVMAT %3, a fresh save writes %4")
                           .arg(THKFISNO).arg(BHARNO).arg(Money::fromVariant(q.value(4)).toPlain(2),
                                                         w.owedBase.value(BHARNO).toPlain(2));
        }
        const QList<KvLine> lines = contributionLines(w, THKFISNO);
        QList<bool> counted(lines.size(), false);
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
        QSet<qint64> declarations;
        {
            auto q = w.c->prepare("SELECT BHARNO FROM BEYAN WHERE MUKNO=1 AND THKFISNO=:T");
            q.bind("T", THKFISNO).exec();
            while (q.next()) declarations.insert(q.value(0).toLongLong());
        }
        const bool pairOfTheVoucher = v->contribution && (v->consolidated || v->bulk);
        for (const KvLine& l : contributionLines(w, THKFISNO)) {
            if (l.TUTAR.isZero()) continue;
            if (l.ILGNO == 0) {
                if (!pairOfTheVoucher)
                    out << QStringLiteral("re-accrued voucher %1: a contribution pair of the voucher it was not "
                                          "accrued with (%2)").arg(THKFISNO).arg(l.TUTAR.toPlain(2));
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

} // namespace

Plan<DeclarationWorld> declarationPlan(DeclarationGenerators generators)
{
    Plan<DeclarationWorld> plan;
    plan.name = generators == DeclarationGenerators::AtOne ? QStringLiteral("declarations, generators at 1")
                                                           : QStringLiteral("declarations, generators apart");
    plan.world = [generators] {
        auto w = std::make_unique<DeclarationWorld>();
        save_fixture::Town town(addProperties);
        w->c = std::move(town.c);
        if (generators == DeclarationGenerators::Apart) {
            w->c->exec("ALTER SEQUENCE GEN_BHARNO RESTART WITH 7000");
            w->c->exec("ALTER SEQUENCE GEN_THKFISNO RESTART WITH 300");
            w->c->exec("ALTER SEQUENCE GEN_HARNO RESTART WITH 5000");
        }
        w->settings = town.settings;
        w->receiptBase = w->c->scalar("SELECT GEN_ID(GEN_MAKNO,0) FROM RDB$DATABASE").toLongLong();
        return w;
    };
    plan.operations = {
        {QStringLiteral("save a run"), saveRun, 2},
        {QStringLiteral("correct a row"), correctRow, 3},
        {QStringLiteral("delete and accrue again"), reaccrueVoucher, 1},
        {QStringLiteral("write off a line"), writeOffALine, 1},
    };
    plan.invariants = {
        {QStringLiteral("each year's contribution is a fresh save's"), freshSaveFindings},
        {QStringLiteral("the project's contribution check agrees"), projectCheckFindings},
        {QStringLiteral("the voucher equals its lines"), voucherEqualsItsLines},
        {QStringLiteral("a re-accrued voucher charges each contribution once"), reaccruedChargeOnce},
        {QStringLiteral("a voucher written off in part keeps what the reduction left"), reducedStayAsLeft},
        {QStringLiteral("the standing checks"),
         [](DeclarationWorld& w) { return year_sim::standingFindings(*w.c, w.receiptBase, kVoucherDate); }},
    };
    plan.length = 10;
    plan.chains = 4;
    return plan;
}

} // namespace chain_plans
