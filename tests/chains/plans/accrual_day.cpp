/*
 * Builds a chain plan for the property-tax accrual work: a seeded ledger, the steps a clerk can
 * take on it, and the checks that must hold on it. A step reads the rows as they stand in the
 * world's database, draws its choice, calls the program's own function with what the screen would
 * hand over, and answers with a text of what was done, an idle step or a refusal. The steps also
 * share state through the world: reduce leaves the rows it took for undoReduction to compare, the
 * taxpayer list read by one step is totalled by a later one, and one counter gives out new
 * numbers. What a step finds wrong after a successful call goes into the world's findings, which
 * one of the invariants hands back; a contradiction that makes the step itself meaningless is
 * thrown as StepFailed.
 */
#include "plans/accrual_day.h"
#include "plans/declared_groups.h"

#include "declarations/declaration_save_fixture.h"

#include "accruals/accrual_layouts.h"
#include "accruals/reaccrual.h"
#include "accruals/reductions.h"
#include "accruals/voucher_deletion.h"
#include "accruals/voucher_entry.h"
#include "declaration_screens/work_screen_deletions.h"
#include "declarations/declaration_run.h"
#include "declarations/declaration_save.h"
#include "registry/held_taxpayer.h"
#include "registry/registry_lists.h"
#include "registry/renumbering.h"
#include "registry/rows_without_parent.h"
#include "registry/search.h"
#include "support/table_state.h"
#include "support/test_database.h"
#include "year/year_checks.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlRecord>

#include <algorithm>

namespace chain_plans {

using namespace testing_support::chains;

namespace {

// A fixed moment, not the clock, so a replayed chain stamps the same times and writes the same
// log. The day lies before 30.11.2024, the due date of the lines the steps type.
const QDateTime kAt(QDate(2024, 9, 15), QTime(10, 30));
const QDate kDay = kAt.date();

// Every step and nearly every check goes through the world's one connection, so a step sees what
// the step before it left.
db::Connection& conn(AccrualDayWorld& w)
{
    return *w.db;
}

// The amounts a clerk types on the voucher grid: the smallest, the largest the grid takes, and
// ordinary ones with kuruş.
Money drawnAmount(Draw& d)
{
    // Of the six cases one gives 0.01, two give the largest amount and three give an ordinary one.
    // The largest is drawn often because sums of several such lines are where totals grow longest.
    switch (d.below(6)) {
    case 0: return Money::fromUnits(100);                       // 0,01
    case 1:
    case 2: return *Money::parse(QStringLiteral("999999999999.99"));
    // An amount is counted in units of a ten-thousandth, so the factor 100 keeps it at whole
    // kuruş: 12345 drawn becomes 1,234,500 units, which is 123.45. The range runs from 0.01 to
    // 5,000.00.
    default: return Money::fromUnits(qint64(d.between(1, 500000)) * 100);
    }
}

// A taxpayer number with the registry number of the person he stands under now. The equality is
// needed by mergeTaxpayer, which looks a drawn taxpayer up in the list with indexOf.
struct Taxpayer {
    qint64 MUKNO = 0;
    qint64 TEKSICNO = 0;
    bool operator==(const Taxpayer&) const = default;
};

// The order is part of the draw: a step picks by place in the list, so without ORDER BY the same
// seed could reach another taxpayer on a replay.
QList<Taxpayer> taxpayers(db::Connection& c)
{
    QList<Taxpayer> list;
    auto q = c.prepare("SELECT MUKNO, TEKSICNO FROM MUKELLEF ORDER BY MUKNO");
    q.exec();
    while (q.next()) list.append({q.value(0).toLongLong(), q.value(1).toLongLong()});
    return list;
}

// These are all the persons, those without a taxpayer too, in a fixed order for the same reason as
// the taxpayers.
QList<qint64> persons(db::Connection& c)
{
    QList<qint64> list;
    auto q = c.prepare("SELECT TEKSICNO FROM SICIL ORDER BY TEKSICNO");
    q.exec();
    while (q.next()) list.append(q.value(0).toLongLong());
    return list;
}

// The property-tax vouchers with the numbers they carry.
QList<ledger::VoucherKey> vouchers(db::Connection& c)
{
    // The registry number comes from the voucher itself, not from MUKELLEF, so it can differ from
    // the number the taxpayer stands under. The columns are selected in the order VoucherKey is
    // filled: registry number, taxpayer, voucher.
    QList<ledger::VoucherKey> list;
    auto q = c.prepare("SELECT TEKSICNO, MUKNO, THKFISNO FROM TAHAK WHERE TUR='2' ORDER BY THKFISNO");
    q.exec();
    while (q.next()) list.append({q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong()});
    return list;
}

// Gives the person the taxpayer belongs to today; correctVoucher compares it with the number a
// voucher carries to find those that differ.
qint64 personOf(db::Connection& c, qint64 MUKNO)
{
    return c.scalar("SELECT TEKSICNO FROM MUKELLEF WHERE MUKNO=:M", {{"M", MUKNO}}).toLongLong();
}

// Names all three parts of the key, since the voucher's registry number may not be the one its
// taxpayer has and the log would otherwise hide that.
QString keyText(const ledger::VoucherKey& k)
{
    return QStringLiteral("voucher %1 of taxpayer %2 under registry number %3").arg(k.THKFISNO).arg(k.MUKNO).arg(k.TEKSICNO);
}

// A refusal of the voucher screen that says the taxpayer was deleted or renumbered, while he
// stands as the screen read him: the clerk is told something false.
void holdRefusalTrue(AccrualDayWorld& w, const QString& said, qint64 MUKNO, const QString& what)
{
    // Any other refusal is a legitimate answer of the program and is left to the caller to report.
    if (!said.contains(registry::kTaxpayerGoneMessage)) return;
    // Nothing else works on the database between a step's reading and its save, so a number still
    // present in MUKELLEF belongs to the taxpayer the step read.
    if (conn(w).scalar("SELECT COUNT(*) FROM MUKELLEF WHERE MUKNO=:M", {{"M", MUKNO}}).toInt() == 0) return;
    // Thrown instead of returned, so the caller cannot go on to log the false message as an
    // ordinary refusal.
    throw StepFailed(what + ": refused saying the taxpayer was deleted or renumbered, yet taxpayer " +
                     QString::number(MUKNO) + " stands as he was: " + said);
}

// "F2-Ekle" on the taxpayer accrual detail: a new voucher of one or two lines under the
// taxpayer's own registry number.
Outcome accrueByHand(AccrualDayWorld& w, Draw& d)
{
    const QList<Taxpayer> list = taxpayers(conn(w));
    if (list.isEmpty()) return idle(QStringLiteral("no taxpayer"));
    const Taxpayer t = d.pick(list);
    accruals::VoucherDraft draft;
    // The number is drawn before the save because it is part of the key, which both the draft and
    // the log text need. makeWorld sets the generator to 3000, clear of the seeded vouchers 1 to
    // 6.
    draft.header.THKFISNO = conn(w).nextGeneratorValue(QStringLiteral("THKFISNO"));
    draft.header.TEKSICNO = t.TEKSICNO;
    draft.header.MUKNO = t.MUKNO;
    draft.header.TARIH = kDay;
    draft.header.THSDUR = d.chance(50) ? QStringLiteral("T") : QStringLiteral("A");
    draft.header.ACIK = QStringLiteral("ELLE TAHAKKUK");
    QStringList amounts;
    // The count is drawn once, in the loop's initialiser. Drawn in the condition, it would be
    // drawn again on every pass and shift all later draws of the step.
    for (int i = 0, n = d.between(1, 2); i < n; ++i) {
        ledger::LedgerLine l;
        l.YHKOD = QStringLiteral("01");
        l.YIL = QStringLiteral("2024");
        // Two lines may fall on the same instalment or on different ones; the due date is the same
        // either way.
        l.DONEM = d.between(1, 2);
        l.VTAR = QDate(2024, 11, 30);
        l.TUTAR = drawnAmount(d);
        l.TAKNO = 1;
        draft.lines << l;
        amounts << l.TUTAR.toDisplay();
    }
    // The text is put together before the save so that a saved and a refused voucher are logged
    // with the same key and amounts.
    const QString what = QStringLiteral("new %1 of %2")
                             .arg(keyText(draft.header.key()))
                             .arg(amounts.join(QStringLiteral(" + ")));
    // The empty braces stand for the taxpayer panel: a new voucher is saved without one having
    // been read, while correctVoucher reads it and passes it.
    const accruals::SaveResult r = accruals::saveVoucher(conn(w), draft, {}, w.settings, kAt);
    if (r.outcome == accruals::SaveOutcome::Saved) return what + ": saved";
    holdRefusalTrue(w, accruals::saveMessage(r), t.MUKNO, what);
    return refused(what, accruals::saveMessage(r));
}

// "F4-Değiştir" on a stored voucher: the voucher screen opened on it (its header and lines read),
// an open line's amount typed over or a line added, then F5.
Outcome correctVoucher(AccrualDayWorld& w, Draw& d)
{
    const QList<ledger::VoucherKey> list = vouchers(conn(w));
    if (list.isEmpty()) return idle(QStringLiteral("no voucher"));
    // Mostly a voucher whose registry number is not its taxpayer's, where there is one.
    QList<ledger::VoucherKey> others;
    // In the seeded ledger these are vouchers 2 and 5, under person 105, and voucher 4, under
    // person 101; moves and renumberings can change the set.
    for (const ledger::VoucherKey& k : list)
        if (personOf(conn(w), k.MUKNO) != k.TEKSICNO) others << k;
    // The 60 percent chance is drawn only when there are such vouchers. The other draws pick from
    // the whole list, so they can land on one of them as well.
    const ledger::VoucherKey key = !others.isEmpty() && d.chance(60) ? d.pick(others) : d.pick(list);
    // The key was listed a moment ago on the same connection, so a voucher that cannot be read
    // means the listing and the reading disagree.
    const std::optional<ledger::VoucherHeader> header = ledger::loadVoucher(conn(w), key);
    if (!header) throw StepFailed(keyText(key) + " listed but not read");
    if (header->transferred()) return idle(keyText(key) + " is transferred");
    accruals::VoucherDraft draft;
    draft.isNew = false;
    draft.header = *header;
    // The step changes only lines, so the header goes to the save equal to the one it was read
    // with.
    draft.headerAsRead = *header;
    // The lines as read are kept beside the edited ones. Only draft.lines may be changed below; an
    // edit to both would leave no difference between what was read and what was typed.
    draft.original = ledger::loadLines(conn(w), key);
    draft.lines = draft.original;
    // Places are collected, not copies of lines, because the chosen line has to be changed inside
    // the draft.
    QList<int> open;
    for (int i = 0; i < draft.lines.size(); ++i)
        if (ledger::lineGuard(draft.lines[i], header->IRSNO) == ledger::LineGuard::None) open << i;
    QString change;
    // With no open line the chance is not drawn and a line is added, so a voucher whose lines are
    // all guarded still gets a correction to try.
    if (!open.isEmpty() && d.chance(65)) {
        // Taken by reference: a copy would take the new amount and leave the draft as it was read.
        ledger::LedgerLine& l = draft.lines[d.pick(open)];
        l.TUTAR = drawnAmount(d);
        change = QStringLiteral("line %1 typed to %2").arg(l.HARNO).arg(l.TUTAR.toDisplay());
    } else {
        // The added line keeps the default HARNO, as nothing has numbered it yet; a corrected line
        // keeps the one it was read with.
        ledger::LedgerLine l;
        l.YHKOD = QStringLiteral("01");
        l.YIL = QStringLiteral("2024");
        l.DONEM = 2;
        l.VTAR = QDate(2024, 11, 30);
        l.TUTAR = drawnAmount(d);
        l.TAKNO = 1;
        draft.lines << l;
        change = QStringLiteral("a line of %1 added").arg(l.TUTAR.toDisplay());
    }
    const QString what = keyText(key) + ": " + change;
    // The panel is read under the voucher's registry number, not the taxpayer's present one, so
    // for a voucher of another person's number the screen opens just as it stands in the list.
    const accruals::TaxpayerPanel panel = accruals::readTaxpayerPanel(conn(w), key.MUKNO, key.TEKSICNO);
    const accruals::SaveResult r = accruals::saveVoucher(conn(w), draft, panel, w.settings, kAt);
    if (r.outcome == accruals::SaveOutcome::Saved) return what + ": saved";
    // This matters most for vouchers whose registry number is another person's: the taxpayer is
    // there, so the program may not explain a refusal by his being gone.
    holdRefusalTrue(w, accruals::saveMessage(r), key.MUKNO, what);
    return refused(what, accruals::saveMessage(r));
}

// "Sil" on a voucher of an accrual list, both questions answered yes.
Outcome deleteVoucher(AccrualDayWorld& w, Draw& d)
{
    const QList<ledger::VoucherKey> list = vouchers(conn(w));
    if (list.isEmpty()) return idle(QStringLiteral("no voucher"));
    accruals::DeletionRequest request;
    // Any voucher may be drawn, also one the program will not delete; the answer is then logged
    // with the message the clerk reads.
    request.key = d.pick(list);
    request.place = accruals::DeletionPlace::List0;
    // The argument true answers the questions with yes, so a deletion that does not happen was
    // refused and not called off by the clerk.
    const accruals::DeletionOutcome out =
        accruals::executeDeletion(conn(w), w.settings, request, true, kAt);
    if (out == accruals::DeletionOutcome::Deleted) return keyText(request.key) + " deleted";
    return refused(keyText(request.key) + " not deleted", accruals::deletionMessage(out));
}

// Every column of the named lines as the ledger holds them, by HARNO; but the taxpayer's and the
// person's numbers, which a renumbering between a reduction and its undo rewrites on the
// archived lines as on the rest (their rows are checked for a parent after every step).
QMap<qint64, QString> lineRows(db::Connection& c, const QList<qint64>& HARNOs)
{
    // Rows are compared as text, one name=value pair per column, so a column added to THKTHS later
    // is compared without a change here.
    QMap<qint64, QString> rows;
    for (qint64 HARNO : HARNOs) {
        auto q = c.prepare("SELECT * FROM THKTHS WHERE HARNO=:H");
        q.bind("H", HARNO).exec();
        // A line that is not in the ledger gets no entry, which lets undoReduction tell a missing
        // line from a changed one.
        if (!q.next()) continue;
        QStringList values;
        const QSqlRecord r = q.raw().record();
        // The two numbers are skipped by column name, so the order of the columns does not matter.
        for (int i = 0; i < r.count(); ++i)
            if (r.fieldName(i) != QLatin1String("MUKNO") && r.fieldName(i) != QLatin1String("TEKSICNO"))
                values << r.fieldName(i) + "=" + q.value(i).toString();
        rows.insert(HARNO, values.join(','));
    }
    return rows;
}

// The reduction screen ("Azaltan") on a taxpayer under one of the registry numbers his vouchers
// carry: one to three offered rows ticked, F5.
Outcome reduce(AccrualDayWorld& w, Draw& d)
{
    const QList<ledger::VoucherKey> list = vouchers(conn(w));
    if (list.isEmpty()) return idle(QStringLiteral("no voucher"));
    // The pair is taken from a voucher, so the screen may be opened on a taxpayer under a registry
    // number that is not his own.
    const ledger::VoucherKey k = d.pick(list);
    accruals::ReductionInput in;
    in.MUKNO = k.MUKNO;
    in.TEKSICNO = k.TEKSICNO;
    in.ACIK = QStringLiteral("AZALTAN");
    in.ISLTAR = kDay;
    in.offers = accruals::THKDOLDUR(conn(w), k.MUKNO, k.TEKSICNO);
    if (in.offers.isEmpty()) return idle(QStringLiteral("nothing to reduce of taxpayer %1/%2").arg(k.MUKNO).arg(k.TEKSICNO));
    // One to three draws are made, but two can fall on the same offer. The check for a tick keeps
    // the second from taking the tick off again, so at least one offer stays ticked.
    for (int i = 0, n = d.between(1, 3); i < n; ++i) {
        const int at = d.below(int(in.offers.size()));
        if (!in.offers[at].ticked) accruals::toggleTick(in.offers, at);
    }
    // An offer can stand for several ledger lines, so the log counts lines here and not ticked
    // offers.
    QList<qint64> ticked;
    for (const accruals::ReductionOffer& o : in.offers)
        if (o.ticked) ticked << o.lines;
    // This has to be read before the save, because a saved reduction takes the lines out of the
    // ledger and their old values could not be read there any more.
    const QMap<qint64, QString> before = lineRows(conn(w), ticked);
    const QString what = QStringLiteral("reduction of taxpayer %1/%2, %3 line(s) ticked, %4")
                             .arg(k.MUKNO)
                             .arg(k.TEKSICNO)
                             .arg(ticked.size())
                             .arg(accruals::tickedTotal(in.offers).toDisplay());
    const accruals::ReductionResult r = accruals::saveReduction(conn(w), w.settings, in, kAt);
    // A refusal without a text of its own is logged with the general message; nothing is put into
    // reducedLines then, since no line was taken.
    if (r.outcome != accruals::ReductionOutcome::Saved)
        return refused(what, r.error.isEmpty() ? QStringLiteral("DİKKAT! İşlem yapılamadı.") : r.error);
    // The insert replaces an older entry, so a line reduced, given back and reduced again is
    // compared with its state at the latest reduction.
    for (auto it = before.begin(); it != before.end(); ++it) w.reducedLines.insert(it.key(), it.value());
    return what + QStringLiteral(": saved, %1 archived").arg(r.archived);
}

// "Geri Al" on a row of the reduction list.
Outcome undoReduction(AccrualDayWorld& w, Draw& d)
{
    // The filter is left at its defaults, so the draw is among the rows the list shows when
    // nothing has been narrowed down.
    accruals::ReductionListFilter filter;
    const QList<accruals::ReductionListRow> rows = accruals::reductionList(conn(w), filter);
    if (rows.isEmpty()) return idle(QStringLiteral("no reduction"));
    const accruals::ReductionListRow row = d.pick(rows);
    // The line numbers are collected before the undo, while the archive still holds them, and the
    // block ends the query before the undo starts its work.
    QList<qint64> archived;
    {
        auto q = conn(w).prepare("SELECT HARNO FROM ESTHK WHERE TUR='2' AND THKFISNO=:F");
        q.bind("F", row.THKFISNO).exec();
        while (q.next()) archived << q.value(0).toLongLong();
    }
    const QString what = QStringLiteral("undo of the reduction of voucher %1 (taxpayer %2/%3, %4)")
                             .arg(row.THKFISNO)
                             .arg(row.MUKNO)
                             .arg(row.TEKSICNO)
                             .arg(row.TOPLAM().toDisplay());
    const accruals::UndoResult r = accruals::undoReduction(conn(w), w.settings, row, kAt);
    // The undo's own message comes first, then its error; the fixed sentence about missing old
    // records is used when it gave neither.
    if (r.outcome != accruals::UndoOutcome::Restored)
        return refused(what, !r.message.isEmpty() ? r.message
                             : r.error.isEmpty() ? QStringLiteral("DİKKAT! Eski Tahakkuk kayıtları bulunamadı.")
                                                 : r.error);
    // What came back is exactly what the reduction took.
    const QMap<qint64, QString> now = lineRows(conn(w), archived);
    // The check runs over the lines that were in the archive, so one the undo failed to give back
    // is found as well and shown as "(missing)".
    for (qint64 HARNO : archived) {
        const QString before = w.reducedLines.value(HARNO);
        // A line with no remembered text was not taken by a reduce step of this chain, so there is
        // nothing to compare it with.
        if (before.isEmpty()) continue;
        // Reported as a finding and not thrown, so the remaining lines are compared too and all
        // the differences come out together.
        if (now.value(HARNO) != before)
            w.findings << QStringLiteral("line %1 given back by the undo as %2, reduced as %3")
                              .arg(HARNO)
                              .arg(now.value(HARNO, QStringLiteral("(missing)")), before);
        // Forgotten once compared, whether it matched or not: the line is back in the ledger and
        // later corrections may rightly change it.
        w.reducedLines.remove(HARNO);
    }
    return what + QStringLiteral(": %1 line(s) restored").arg(r.restored);
}

// The taxpayer list ("Mükellef Bazında") read by the clerk's window, every month, period and
// year, under "Rapor Durumu: Pasif": the rows now, the total later at a double click.
Outcome readTaxpayerList(AccrualDayWorld& w, Draw& d)
{
    // Filter and rows are kept in the world as the window would keep them. The filter starts
    // afresh, so a period drawn in an earlier reading does not linger.
    w.listFilter = accruals::TaxpayerListFilter{};
    if (d.chance(30)) w.listFilter.DON = d.between(1, 2);
    // The three values of the sort are the same ones listsPagedAsTheirStatement goes through.
    w.listRead = accruals::taxpayerList(conn(w), w.listFilter, accruals::TaxpayerSort(d.below(3)));
    return QStringLiteral("taxpayer list read: %1 row(s)").arg(w.listRead->size());
}

// The double click on the total of the list read earlier (read now when the window shows none):
// the total of the rows it shows.
Outcome doubleClickTotal(AccrualDayWorld& w, Draw& d)
{
    // When the chain has not read a list yet, this reads one and so uses some of the step's draws
    // before the total is made.
    if (!w.listRead) readTaxpayerList(w, d);
    // The total is made from the rows held since the reading, not from the ledger. A voucher
    // deleted in between therefore may not change it: the window still shows the old rows.
    const Money total = accruals::taxpayerRowsTotal(*w.listRead);
    Money rows;
    // Each row is rounded before it is added, as it is on the screen. Two rows of 10.004 show
    // 10.00 each and must total 20.00; added first, they would make 20.008 and show 20.01.
    for (const accruals::TaxpayerAccrualRow& r : *w.listRead) rows += r.TOPTHK.roundedToCents();
    if (total.toDisplay() != rows.toDisplay())
        w.findings << QStringLiteral("the total's double click shows %1 under rows that add up to %2")
                          .arg(total.toDisplay(), rows.toDisplay());
    return QStringLiteral("total of the list read: %1").arg(total.toDisplay());
}

QString registryOutcome(registry::Renumbering kind, registry::RenumberProblem p)
{
    return registry::renumberProblemMessage(kind, p);
}

Outcome renumberTaxpayer(AccrualDayWorld& w, Draw& d)
{
    const QList<Taxpayer> list = taxpayers(conn(w));
    if (list.isEmpty()) return idle(QStringLiteral("no taxpayer"));
    const Taxpayer t = d.pick(list);
    // The counter is shared with the steps that number persons and is raised even when the program
    // then refuses, so a number is not handed out twice within a chain.
    const qint64 to = ++w.nextNumber;
    const QString what = QStringLiteral("taxpayer %1/%2 renumbered %3").arg(t.MUKNO).arg(t.TEKSICNO).arg(to);
    // Both the old taxpayer number and the registry number he was read under are passed, as the
    // screen knows him by the pair.
    const registry::RenumberProblem p = registry::renumberTaxpayer(conn(w), t.MUKNO, t.TEKSICNO, to, w.settings, kAt);
    if (p == registry::RenumberProblem::None) return what;
    return refused(what, registryOutcome(registry::Renumbering::TaxpayerNo, p));
}

Outcome mergeTaxpayer(AccrualDayWorld& w, Draw& d)
{
    const QList<Taxpayer> list = taxpayers(conn(w));
    // A merge needs a source and a target that differ; with one taxpayer left the choice below
    // would find only the source itself.
    if (list.size() < 2) return idle(QStringLiteral("fewer than two taxpayers"));
    const Taxpayer source = d.pick(list);
    Taxpayer target = d.pick(list);
    // When the draw gives the source again, the next in the list is taken, wrapping at the end:
    // with four taxpayers and the source in place 3, (3 + 1) % 4 is place 0. With at least two in
    // the list this is another taxpayer.
    if (target.MUKNO == source.MUKNO) target = list.at((list.indexOf(source) + 1) % list.size());
    const QString what = QStringLiteral("taxpayer %1/%2 merged into %3").arg(source.MUKNO).arg(source.TEKSICNO).arg(target.MUKNO);
    const registry::RenumberProblem p =
        registry::mergeTaxpayer(conn(w), source.MUKNO, source.TEKSICNO, target.MUKNO, w.settings, kAt);
    if (p != registry::RenumberProblem::None) return refused(what, registryOutcome(registry::Renumbering::Merge, p));
    // A merge leaves nothing of the property tax under its source.
    for (const char* table : {"TAHAK", "THKTHS", "TAHSIL", "ESTHK"}) {
        // A table name cannot be bound as a parameter, so it is put into the text from the fixed
        // list above; the taxpayer's number is bound.
        const int left = conn(w)
                             .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE TUR='2' AND MUKNO=:M").arg(table),
                                     {{"M", source.MUKNO}})
                             .toInt();
        // This is reached only after the merge reported success, and each table is counted by
        // itself so that the finding names where the rows were left.
        if (left > 0)
            w.findings << QStringLiteral("%1 row(s) of %2 left under taxpayer %3 merged into %4")
                              .arg(left)
                              .arg(table)
                              .arg(source.MUKNO)
                              .arg(target.MUKNO);
    }
    return what;
}

// "Sicil Değiştir": the taxpayer to another person, now and then a new one.
Outcome moveTaxpayerToPerson(AccrualDayWorld& w, Draw& d)
{
    const QList<Taxpayer> list = taxpayers(conn(w));
    if (list.isEmpty()) return idle(QStringLiteral("no taxpayer"));
    const Taxpayer t = d.pick(list);
    // The draw is among all persons, so the new one may already have a taxpayer of his own or only
    // carry others' vouchers, as person 105 does.
    qint64 to = d.pick(persons(conn(w)));
    // A draw of the person he already stands under would be no move, so it becomes a new person;
    // otherwise that happens in 40 percent of the steps.
    if (to == t.TEKSICNO || d.chance(40)) {
        to = ++w.nextNumber;
        // The person must be in SICIL before the move, or the taxpayer would be sent to a number
        // nobody has.
        conn(w).exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI) VALUES (:T, 'G', 'YENİ', 'KİŞİ')", {{"T", to}});
    }
    const QString what = QStringLiteral("taxpayer %1 moved from person %2 to %3").arg(t.MUKNO).arg(t.TEKSICNO).arg(to);
    const registry::RenumberProblem p =
        registry::moveTaxpayerToPerson(conn(w), t.MUKNO, t.TEKSICNO, to, w.settings, kAt);
    if (p == registry::RenumberProblem::None) return what;
    return refused(what, registryOutcome(registry::Renumbering::TaxpayerToPerson, p));
}

// "Sicil No Değiş": a person's new registry number.
Outcome changeRegistryNo(AccrualDayWorld& w, Draw& d)
{
    const QList<qint64> list = persons(conn(w));
    if (list.isEmpty()) return idle(QStringLiteral("no person"));
    const qint64 from = d.pick(list);
    // The new number comes from the counter and not from the list, so the step tests a number no
    // person has rather than two persons falling together.
    const qint64 to = ++w.nextNumber;
    const QString what = QStringLiteral("person %1 given registry number %2").arg(from).arg(to);
    const registry::RenumberProblem p = registry::changeRegistryNo(conn(w), from, to, w.settings, kAt);
    if (p == registry::RenumberProblem::None) return what;
    return refused(what, registryOutcome(registry::Renumbering::RegistryNo, p));
}

// The registry list's "Sil" on a person.
Outcome deletePerson(AccrualDayWorld& w, Draw& d)
{
    const QList<qint64> list = persons(conn(w));
    if (list.isEmpty()) return idle(QStringLiteral("no person"));
    // No person is left out of the draw, not even one with a taxpayer or with vouchers under his
    // number. If the program deletes where rows still hang on him, the check for rows without a
    // parent shows it after the step.
    const qint64 TEKSICNO = d.pick(list);
    const registry::PersonDeleteRefusal r = registry::deletePerson(conn(w), TEKSICNO, w.settings, kAt);
    if (r == registry::PersonDeleteRefusal::None) return QStringLiteral("person %1 deleted").arg(TEKSICNO);
    return refused(QStringLiteral("person %1 not deleted").arg(TEKSICNO), registry::personDeleteRefusalMessage(r));
}

// The work screen's "Mükellef Sil".
Outcome deleteTaxpayerOnWorkScreen(AccrualDayWorld& w, Draw& d)
{
    const QList<Taxpayer> list = taxpayers(conn(w));
    if (list.isEmpty()) return idle(QStringLiteral("no taxpayer"));
    const Taxpayer t = d.pick(list);
    // The name is a fixed text and not the one in SICIL; the taxpayer is identified by his two
    // numbers.
    const declaration_screens::DeletionOutcome out =
        declaration_screens::deleteTaxpayer(conn(w), w.settings, kAt, t.MUKNO, t.TEKSICNO, QStringLiteral("AD SOYAD"));
    if (out.deleted) return QStringLiteral("taxpayer %1 deleted").arg(t.MUKNO);
    return refused(QStringLiteral("taxpayer %1 not deleted").arg(t.MUKNO), out.refusal);
}

// The taxpayer search by surname ("SOY"), read a few rows at a time as its list scrolls: the pages
// are its one statement's rows, in its order.
Outcome searchTaxpayers(AccrualDayWorld& w, Draw& d)
{
    registry::SearchRequest request;
    request.family = registry::SearchFamily::Taxpayer;
    request.criterion = int(registry::TaxpayerCriterion::Surname);
    // Half of the searches have no text at all, which covers the unfiltered list as well as the
    // one by surname.
    request.text = d.chance(50) ? QStringLiteral("SOY") : QString();
    const registry::SearchStatement statement = registry::searchStatement(conn(w).type(), request);
    QList<registry::SearchRow> paged;
    std::optional<registry::SearchRow> after;
    // The bound stops a search whose pages do not move on: after 100 pages of two rows it ends,
    // and the comparison below reports the repeated rows.
    for (int guard = 0; guard < 100; ++guard) {
        // The first page starts without a row to follow; each later one continues after the last
        // row already shown.
        const QList<registry::SearchRow> page = registry::searchRows(conn(w), statement, after, 2);
        paged << page;
        // A short page is the last. Five rows come as 2, 2 and 1; four come as 2, 2 and an empty
        // page, since a full page cannot tell that nothing follows.
        if (page.size() < 2) break;
        after = page.last();
    }
    // The same statement is read in one go with a limit far above what a chain's world holds,
    // which gives the list the pages have to match.
    QList<registry::SearchRow> whole = registry::searchRows(conn(w), statement, std::nullopt, 10000);
    // The numbers are joined in the order read, so a row skipped, repeated or out of place at a
    // page's edge makes the texts differ.
    const auto numbers = [](const QList<registry::SearchRow>& rows) {
        QStringList out;
        for (const registry::SearchRow& r : rows) out << QStringLiteral("%1/%2").arg(r.MUKNO).arg(r.TEKSICNO);
        return out.join(' ');
    };
    if (numbers(paged) != numbers(whole))
        w.findings << "the search read in pages lists " + numbers(paged) + ", its statement " + numbers(whole);
    return QStringLiteral("search \"%1\": %2 row(s)").arg(request.text).arg(paged.size());
}

// The declaration run of a taxpayer with properties, saved with its voucher.
Outcome saveDeclarations(AccrualDayWorld& w, Draw& d)
{
    QList<qint64> holders;
    // A row closed with 'E' is passed over, and so is one where KAPALI is NULL, because the
    // comparison is then not true in SQL.
    auto q = conn(w).prepare("SELECT DISTINCT MUKNO FROM ZERPA WHERE KAPALI<>'E' ORDER BY 1");
    q.exec();
    while (q.next()) holders << q.value(0).toLongLong();
    if (holders.isEmpty()) return idle(QStringLiteral("no holder"));
    const qint64 MUKNO = d.pick(holders);
    // The run gets the fixture's fixed clock and its save the fixture's fixed moment, so its
    // results do not depend on the day the test runs.
    declarations::DeclarationRun run(conn(w), w.settings, MUKNO, run_fixture::fixedClock());
    // The run has to be opened before its rows are asked for; the count in the log and the input
    // of the save both come from the opened run.
    run.open();
    const QString what = QStringLiteral("declaration run of taxpayer %1 (%2 rows)").arg(MUKNO).arg(run.rows().size());
    if (run.rows().isEmpty()) return idle(what + ": nothing to run");
    const declarations::RunSaveResult s =
        declarations::saveDeclarationRun(conn(w), w.settings, declarations::saveInputOf(run, kDay), run_fixture::kNow);
    if (s.outcome == declarations::RunSaveOutcome::Saved)
        return what + QStringLiteral(": saved, voucher %1 under %2").arg(s.THKFISNO).arg(s.TEKSICNO);
    // A run that finds nothing to save is an idle step and not a refusal, as the program turned
    // nothing down.
    if (s.outcome == declarations::RunSaveOutcome::NothingToSave) return idle(what + ": nothing to save");
    return refused(what, s.reason.isEmpty() ? s.error : s.reason);
}

// The work screen's "Beyan Sil" of a year group of declarations, its voucher with it.
Outcome deleteDeclarationYear(AccrualDayWorld& w, Draw& d)
{
    // An empty answer means that no year group is left to draw; otherwise the group carries the
    // taxpayer, the year and the voucher that go into the log.
    const std::optional<declaration_screens::YearGroupToDelete> drawn = drawYearGroup(conn(w), d);
    if (!drawn) return idle(QStringLiteral("no declaration"));
    const declaration_screens::YearGroupToDelete& g = *drawn;
    const QString what = QStringLiteral("%1's %2 declarations (voucher %3)").arg(g.MUKNO).arg(g.YIL).arg(g.THKFISNO);
    const declaration_screens::DeletionOutcome out =
        declaration_screens::deleteYearGroup(conn(w), w.settings, kAt, g, {});
    if (out.deleted) return what + " deleted";
    return refused(what + " not deleted", out.refusal);
}

// A taxpayer's year together with the voucher number its declarations name, whether or not that
// voucher still exists.
struct DeclaredYear {
    qint64 MUKNO = 0;
    int YIL = 0;
    qint64 THKFISNO = 0;
};

// The years of declarations whose voucher is there (`withVoucher`) or gone.
QList<DeclaredYear> declaredYears(db::Connection& c, bool withVoucher)
{
    QList<DeclaredYear> years;
    // Several declarations of one year can name one voucher, hence DISTINCT; those that name none
    // have no number above 0 and are left out. The two forms differ only in EXISTS or NOT EXISTS,
    // so a declared year with a number falls into exactly one of them.
    auto q = c.prepare(QStringLiteral("SELECT DISTINCT B.MUKNO, B.YIL, B.THKFISNO FROM BEYAN B WHERE B.THKFISNO>0 AND %1"
                                      " (SELECT 1 FROM TAHAK T WHERE T.TUR='2' AND T.THKFISNO=B.THKFISNO) ORDER BY 1, 2, 3")
                           .arg(withVoucher ? QStringLiteral("EXISTS") : QStringLiteral("NOT EXISTS")));
    q.exec();
    while (q.next()) years << DeclaredYear{q.value(0).toLongLong(), q.value(1).toInt(), q.value(2).toLongLong()};
    return years;
}

// "Yeniden Tahakkuk" of a year whose declarations no voucher carries now, with drawn boxes; where
// every declared year still has its voucher, the clerk deletes one from a list first (both
// questions answered yes).
Outcome reaccrue(AccrualDayWorld& w, Draw& d)
{
    // Years already without their voucher are used first, such as those left by an earlier "delete
    // a voucher from a list"; the step deletes one itself only when there are none.
    QList<DeclaredYear> years = declaredYears(conn(w), false);
    QString first;
    if (years.isEmpty()) {
        const QList<DeclaredYear> carried = declaredYears(conn(w), true);
        if (carried.isEmpty()) return idle(QStringLiteral("no declared year"));
        const DeclaredYear y = d.pick(carried);
        accruals::DeletionRequest request;
        request.key = {0, y.MUKNO, y.THKFISNO};
        // The declarations do not say under which registry number the voucher stands, and it need
        // not be the taxpayer's own, so it is read from the voucher to complete the key.
        request.key.TEKSICNO = conn(w).scalar("SELECT TEKSICNO FROM TAHAK WHERE TUR='2' AND THKFISNO=:F", {{"F", y.THKFISNO}}).toLongLong();
        request.place = accruals::DeletionPlace::List0;
        const accruals::DeletionOutcome out = accruals::executeDeletion(conn(w), w.settings, request, true, kAt);
        // A refused deletion ends the step, because no year would then be free to accrue again.
        if (out != accruals::DeletionOutcome::Deleted)
            return refused(keyText(request.key) + " not deleted before its year is accrued again", accruals::deletionMessage(out));
        first = keyText(request.key) + " deleted; ";
        // The list is read again instead of using the drawn year, since one voucher may be named
        // by more than one declared year and all of them are free now.
        years = declaredYears(conn(w), false);
        // The voucher was named by a declaration when it was drawn, so its deletion must leave at
        // least that year without one.
        if (years.isEmpty()) throw StepFailed(first + "yet no declared year is without its voucher");
    }
    const DeclaredYear y = d.pick(years);
    const int instalments = d.chance(25) ? 1 : 2;
    // The number of instalments goes in as a wish: what the save gets is the count and the due
    // dates that come back, so the three always belong together.
    const accruals::ReaccrualPeriods p = accruals::DONEMKONT(conn(w), y.YIL, instalments);
    accruals::ReaccrualInput in;
    in.MUKNO = y.MUKNO;
    in.slipNo = y.THKFISNO;   // the voucher the year's declarations still name
    in.taxYear = y.YIL;
    in.instalments = p.instalments;
    in.firstDueDate = p.firstDueDate;
    in.secondDueDate = p.secondDueDate;
    in.voucherDate = kDay;
    in.ACIK = QString::number(y.YIL) + " TAHAKKUK FİŞİ";
    in.DUZ = "VERGİ MEMURU";
    // The three boxes are drawn independently, so combinations a clerk seldom ticks come up too.
    in.contribution = d.chance(80);
    in.consolidated = d.chance(40);
    in.bulkContribution = d.chance(50);
    const QString what = first + QStringLiteral("%1's %2 accrued again").arg(y.MUKNO).arg(y.YIL);
    const accruals::ReaccrualResult r = accruals::saveReaccrual(conn(w), w.settings, in, kAt);
    if (r.outcome == accruals::ReaccrualOutcome::Saved) return what + QStringLiteral(": voucher %1").arg(r.THKFISNO);
    // A year whose declarations give no amount is idle, and the log still tells of the voucher
    // deleted for it.
    if (r.outcome == accruals::ReaccrualOutcome::NothingToAccrue) return idle(what + ": nothing to accrue");
    return refused(what, r.message);
}

// --- invariants ---

// Every property-tax line under a voucher is in the taxpayer list: a line under a taxpayer number
// or a person nobody has drops from every list, total and detail.
QStringList everyLineListed(AccrualDayWorld& w)
{
    // The lines are added straight from the tables, without joining the taxpayer or the person, so
    // a line whose owner is gone still counts here.
    Money ledgerTotal;
    auto q = conn(w).prepare("SELECT H.TUTAR, H.KDV FROM THKTHS H JOIN TAHAK T ON (T.THKFISNO=H.THKFISNO AND T.TUR='2')"
                             " WHERE H.TUR='2' AND H.THKFISNO>0");
    q.exec();
    while (q.next()) ledgerTotal += Money::fromVariant(q.value(0)) + Money::fromVariant(q.value(1));
    // The same money as the list shows it, unfiltered and unpaged. A line of 40.00 whose taxpayer
    // number nobody has would leave this sum 40.00 below the ledger's.
    Money listed;
    for (const accruals::TaxpayerAccrualRow& r :
         accruals::taxpayerList(conn(w), {}, accruals::TaxpayerSort::TaxpayerNo, {.paged = false}))
        listed += r.TOPTHK;
    // Compared exactly, not as displayed, so a difference below a kuruş is not lost; the text
    // therefore prints four decimals.
    if (listed == ledgerTotal) return {};
    return {QStringLiteral("the taxpayer list holds %1 of the ledger's %2").arg(listed.toPlain(4), ledgerTotal.toPlain(4))};
}

// A small page, so that the few rows of the chain's world take several.
const accruals::ListReading kSmallPages{.paged = true, .firstScreen = 2, .mostPages = 2, .namesPerPage = 1};

// Serves the taxpayer list and the voucher list alike, as the rows of both have the two numbers
// and the accrued total.
template <class Row>
QStringList rowTexts(const QList<Row>& rows)
{
    QStringList out;
    for (const Row& r : rows)
        out << QStringLiteral("%1/%2:%3").arg(r.MUKNO).arg(r.TEKSICNO).arg(r.TOPTHK.toPlain(4));
    return out;
}

// A list read in pages continues from the row it stopped at, so rows that tie in the sort order
// can be dropped or repeated at a page's edge. Each order ties on other rows, which is why every
// one is tried.
QStringList listsPagedAsTheirStatement(AccrualDayWorld& w)
{
    QStringList out;
    for (int sort = 0; sort < 3; ++sort) {
        const auto s = accruals::TaxpayerSort(sort);
        const QStringList paged = rowTexts(accruals::taxpayerList(conn(w), {}, s, kSmallPages));
        const QStringList one = rowTexts(accruals::taxpayerList(conn(w), {}, s, {.paged = false}));
        // The lists are compared in order, so the same rows in another sequence count as a
        // difference as well.
        if (paged != one)
            out << QStringLiteral("taxpayer list in order %1 read in pages: %2; its statement: %3")
                       .arg(sort)
                       .arg(paged.join(' '), one.join(' '));
    }
    for (int sort = 0; sort < 4; ++sort) {
        const auto s = accruals::VoucherSort(sort);
        const QStringList paged = rowTexts(accruals::voucherList(conn(w), {}, s, kSmallPages));
        const QStringList one = rowTexts(accruals::voucherList(conn(w), {}, s, {.paged = false}));
        if (paged != one)
            out << QStringLiteral("voucher list in order %1 read in pages: %2; its statement: %3")
                       .arg(sort)
                       .arg(paged.join(' '), one.join(' '));
    }
    return out;
}

// What a list prints under its rows is what its printed rows add up to, to the kuruş.
template <class Rows, class Amount>
void compareTotal(QStringList& out, const QString& list, const Rows& rows, Amount amount, const Money& total)
{
    // The caller says where a row keeps its amount, which lets the three lists and the voucher
    // grid share one rule although their row types differ.
    Money printed;
    for (const auto& r : rows) printed += amount(r).roundedToCents();
    // Only what is printed has to agree, so both sides are compared as displayed text.
    if (printed.toDisplay() != total.toDisplay())
        out << QStringLiteral("%1: total %2 under rows that add up to %3").arg(list, total.toDisplay(), printed.toDisplay());
}

// The rows and the total of each list come from separate calls to the program, each reading the
// ledger for itself; with the same empty filter they must speak of the same rows.
QStringList totalsAreTheirRows(AccrualDayWorld& w)
{
    QStringList out;
    db::Connection& c = conn(w);
    compareTotal(out, QStringLiteral("taxpayer list"), accruals::taxpayerList(c, {}, accruals::TaxpayerSort::TaxpayerNo),
                 [](const accruals::TaxpayerAccrualRow& r) { return r.TOPTHK; }, accruals::taxpayerListTotal(c, {}));
    compareTotal(out, QStringLiteral("voucher list"), accruals::voucherList(c, {}, accruals::VoucherSort::VoucherNo),
                 [](const accruals::VoucherAccrualRow& r) { return r.TOPTHK; }, accruals::voucherListTotal(c, {}));
    compareTotal(out, QStringLiteral("account summary"), accruals::accountSummary(c, {}),
                 [](const accruals::AccountSummaryRow& r) { return r.TOPTHK; }, accruals::accountSummaryTotal(c, {}));
    // The layouts' voucher grid of each taxpayer under each registry number his vouchers carry,
    // and its "Tahakkuk Toplamı".
    QSet<QPair<qint64, qint64>> pairs;
    // A taxpayer with several vouchers under one registry number gives the same pair each time,
    // and the set has his grid checked once.
    for (const ledger::VoucherKey& k : vouchers(c)) pairs.insert({k.MUKNO, k.TEKSICNO});
    for (const auto& [MUKNO, TEKSICNO] : pairs) {
        // The two calls take the registry number before the taxpayer number, the reverse of the
        // pair. Both are plain integers, so the compiler would not notice a swap.
        const QList<accruals::VoucherListRow> rows =
            accruals::taxpayerVouchers(c, TEKSICNO, MUKNO, QString(), accruals::VoucherAmounts::Lines, kAt, false);
        compareTotal(out, QStringLiteral("vouchers of taxpayer %1/%2").arg(MUKNO).arg(TEKSICNO), rows,
                     [](const accruals::VoucherListRow& r) { return r.TUTAR.value_or(Money()); },
                     accruals::taxpayerTotals(c, TEKSICNO, MUKNO).accrued);
    }
    return out;
}

// The year simulator's standing checks. The database check's report lists every voucher whose
// registry number no taxpayer has, for the office to look at; a voucher of a taxpayer who stands
// under another registry number is such a voucher by its shape, and the chain starts with some.
QStringList standing(AccrualDayWorld& w)
{
    // The pattern takes the taxpayer number out of the report's text, so it has to follow any
    // change of that wording; otherwise the seeded vouchers would be reported after every step.
    static const QRegularExpression personless(QStringLiteral("found Mük No:(\\d+) .*Tahakkuk Fişi için Mükellef Kaydı Bulunamadı"));
    QStringList out;
    for (const QString& f : year_sim::standingFindings(*w.db, 0, kDay)) {
        const QRegularExpressionMatch m = personless.match(f);
        // The line is passed over only while the taxpayer exists. When his number is in nobody's
        // hands the voucher has truly lost him, and the finding stays.
        if (m.hasMatch() &&
            w.db->scalar("SELECT COUNT(*) FROM MUKELLEF WHERE MUKNO=:M", {{"M", m.captured(1).toLongLong()}}).toInt() > 0)
            continue;
        out << f;
    }
    return out;
}

// Makes a complete world from a fresh database, so no chain sees what another one did. The order
// inside matters: reference rows, settings, registry, vouchers, generators, and last the
// declaration run, which needs all of them.
std::unique_ptr<AccrualDayWorld> makeWorld()
{
    auto w = std::make_unique<AccrualDayWorld>();
    w->db = testing_support::openFreshDatabase();
    db::Connection& c = *w->db;
    run_fixture::addRunReferenceRows(c);
    c.exec("INSERT INTO YDOR (DONEM, ORAN) VALUES ('2024', 10)");
    c.exec("UPDATE ETANIM SET ZY=NULL");   // no late-declaration penalty lines
    // Read after the reference rows and the change to ETANIM, so the settings the steps use agree
    // with the database.
    w->settings = run_fixture::settingsOf(c);
    // Set on the settings in memory only; the row in the database keeps its own value.
    w->settings.ETANIM.IZL = "E";
    // Five persons, the first four each with a taxpayer; the fifth carries vouchers of taxpayers
    // of other persons, as registers shaped by earlier programs do.
    for (qint64 n = 1; n <= 5; ++n)
        c.exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI) VALUES (:T, 'G', 'AD', :S)",
               {{"T", n + 100}, {"S", QStringLiteral("SOYAD%1").arg(n)}});
    // Taxpayers 1 to 4 stand under persons 101 to 104. The two kinds of number never overlap at
    // the start, so one used in place of the other shows.
    for (qint64 n = 1; n <= 4; ++n)
        c.exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (:M, :T, 'N')", {{"M", n}, {"T", n + 100}});
    // Taxpayer 4 gets no property here, so he is one whose debts come from vouchers alone.
    for (qint64 n = 1; n <= 3; ++n) valuation_fixture::addProperty(c, "1", n, {{"MUKNO", n}});
    // Vouchers: each taxpayer's own, and three whose registry number is another's: taxpayer 1's
    // under person 105 (who has no taxpayer), taxpayer 2's under taxpayer 1's person, taxpayer
    // 3's under 105; their lines at the grid's largest amount and at a kuruş.
    struct V {
        // The voucher number, the taxpayer and the registry number the voucher is filed under, in
        // that order; a null second amount means a voucher of one line.
        qint64 F, M, T;
        const char* amounts[2];
    };
    const V seed[] = {{1, 1, 101, {"40", "999999999999.99"}}, {2, 1, 105, {"999999999999.99", "0.01"}},
                      {3, 2, 102, {"120.5", nullptr}},         {4, 2, 101, {"999999999999.99", "999999999999.99"}},
                      {5, 3, 105, {"33.33", "0.01"}},          {6, 4, 104, {"999999999999.99", nullptr}}};
    // The ten seeded lines take 90001 to 90010, well under the 200000 from which the generator
    // goes on.
    qint64 HARNO = 90000;
    for (const V& v : seed) {
        Money total;
        for (const char* a : v.amounts) {
            if (!a) continue;
            // Parsed from text so that the amounts are exact: for voucher 2 the total is
            // 999,999,999,999.99 + 0.01 = 1,000,000,000,000.00, with nothing lost.
            const Money m = *Money::parse(QString::fromLatin1(a));
            total += m;
            c.exec("INSERT INTO THKTHS (TUR, THKFISNO, HARNO, TEKSICNO, MUKNO, YHKOD, YIL, DONEM, VTAR, TUTAR, KDV,"
                   " THSFISNO, TAKNO) VALUES ('2', :F, :H, :T, :M, '01', '2024', 1, '2024-11-30', :A, 0, 0, 1)",
                   {{"F", v.F}, {"H", ++HARNO}, {"T", v.T}, {"M", v.M}, {"A", m.toDouble()}});
        }
        // The voucher's own total is written from the sum of its lines, so the seeded ledger
        // agrees with itself before the first step.
        c.exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, TUTAR, THSDUR, THKTUR) VALUES ('2', :F, :T,"
               " :M, '2024-03-10', :A, 'A', '2')",
               {{"F", v.F}, {"T", v.T}, {"M", v.M}, {"A", total.toDouble()}});
    }
    // The generators are moved past the numbers inserted by hand; otherwise a step's new voucher
    // or line could draw one that is already taken.
    c.exec(c.dialect().setGeneratorStatement("EMHARNO", 1000));
    c.exec(c.dialect().setGeneratorStatement("THKFISNO", 3000));
    c.exec(c.dialect().setGeneratorStatement("HARNO", 200000));
    // Taxpayer 3's declarations, saved by the run with their voucher.
    declarations::DeclarationRun run(c, w->settings, 3, run_fixture::fixedClock());
    // Done after the generators are set, because the save draws its numbers from them. It gives
    // the steps on declared years something to work on from the start.
    run.open();
    const declarations::RunSaveResult saved =
        declarations::saveDeclarationRun(c, w->settings, declarations::saveInputOf(run, kDay), run_fixture::kNow);
    // Without these declarations the steps on declared years would mostly be idle and the chains
    // would pass without testing them, so a failed save stops the world from being made.
    if (saved.outcome != declarations::RunSaveOutcome::Saved)
        throw StepFailed(QStringLiteral("the world's declaration run was not saved: ") + saved.error + saved.reason);
    return w;
}

} // namespace

Plan<AccrualDayWorld> accrualDayPlan()
{
    const QStringList ledgerTables = {"TAHAK", "THKTHS", "ESTHK"};
    // A renumbering, a merge or a deletion can reach every table that carries the taxpayer's or
    // the person's number, so these steps name the declarations and shares as well as the ledger.
    const QStringList registryTables = {"SICIL", "MUKELLEF", "TAHAK", "THKTHS", "TAHSIL", "ESTHK", "ZERPA", "BEYAN"};
    Plan<AccrualDayWorld> plan;
    plan.name = QStringLiteral("the accrual day");
    plan.world = makeWorld;
    // The steps that only read name no tables. Those on declarations add BEYAN to the ledger
    // tables, since they write or remove declarations together with the voucher.
    plan.operations = {
        {QStringLiteral("accrue by hand"), accrueByHand, 3, ledgerTables},
        {QStringLiteral("correct a stored voucher"), correctVoucher, 4, ledgerTables},
        {QStringLiteral("delete a voucher from a list"), deleteVoucher, 2, ledgerTables},
        {QStringLiteral("reduce"), reduce, 2, ledgerTables},
        {QStringLiteral("undo a reduction"), undoReduction, 2, ledgerTables},
        {QStringLiteral("read the taxpayer list"), readTaxpayerList, 1},
        {QStringLiteral("double-click the list's total"), doubleClickTotal, 1},
        {QStringLiteral("renumber a taxpayer"), renumberTaxpayer, 2, registryTables},
        {QStringLiteral("merge a taxpayer"), mergeTaxpayer, 2, registryTables},
        {QStringLiteral("move a taxpayer to a person"), moveTaxpayerToPerson, 2, registryTables},
        {QStringLiteral("give a person a new registry number"), changeRegistryNo, 1, registryTables},
        {QStringLiteral("delete a person"), deletePerson, 1, registryTables},
        {QStringLiteral("delete a taxpayer on the work screen"), deleteTaxpayerOnWorkScreen, 1, registryTables},
        {QStringLiteral("search taxpayers"), searchTaxpayers, 1},
        {QStringLiteral("save a declaration run"), saveDeclarations, 2, ledgerTables + QStringList{"BEYAN"}},
        {QStringLiteral("delete a year's declarations"), deleteDeclarationYear, 1, ledgerTables + QStringList{"BEYAN"}},
        {QStringLiteral("accrue a year again"), reaccrue, 1, ledgerTables + QStringList{"BEYAN"}},
    };
    // Each check answers an empty list when it holds, and otherwise one text for each thing it
    // found.
    plan.invariants = {
        {QStringLiteral("no row without its taxpayer or person"),
         [](AccrualDayWorld& w) {
             QStringList out;
             // The program's own search for orphaned rows is used, so a table added to it is
             // covered here too.
             for (const registry::RowsWithoutParent& f : registry::rowsWithoutParent(*w.db)) out << registry::describe(f);
             return out;
         }},
        {QStringLiteral("every property-tax line is in the accrual lists"), everyLineListed},
        {QStringLiteral("every list read in pages equals its one statement"), listsPagedAsTheirStatement},
        {QStringLiteral("every list's total is the sum of its printed rows"), totalsAreTheirRows},
        {QStringLiteral("what a step found"), [](AccrualDayWorld& w) { return w.findings; }},
        {QStringLiteral("the books' standing checks"), standing},
    };
    // Reads the named tables through the world's own connection, so the state includes what the
    // step has just written.
    plan.tablesState = [](AccrualDayWorld& w, const QStringList& tables) {
        return testing_support::tablesState(*w.db, tables);
    };
    plan.length = 10;
    plan.chains = 5;
    return plan;
}

} // namespace chain_plans
