#include "plans/taxpayer_holds.h"

#include "accruals/voucher_entry.h"
#include "collections/collection_codes.h"
#include "collections/collection_save.h"
#include "collections/collection_voucher.h"
#include "registry/renumbering.h"
#include "registry/rows_without_parent.h"
#include "registry/taxpayer.h"
#include "year/year_checks.h"

namespace chain_plans {

using namespace testing_support::chains;

namespace {

const QDateTime kAt(QDate(2024, 3, 5), QTime(10, 30));

struct Taxpayer {
    qint64 MUKNO = 0;
    qint64 TEKSICNO = 0;
};

// The taxpayers as desk A reads them now (what is committed).
QList<Taxpayer> taxpayers(db::Connection& c)
{
    QList<Taxpayer> list;
    auto q = c.prepare("SELECT MUKNO, TEKSICNO FROM MUKELLEF ORDER BY MUKNO");
    q.exec();
    while (q.next()) list.append({q.value(0).toLongLong(), q.value(1).toLongLong()});
    return list;
}

QString accrueByHand(TaxpayerHoldsWorld& w, Draw& d)
{
    const QList<Taxpayer> list = taxpayers(w.desks.a());
    if (list.isEmpty()) return QStringLiteral("no taxpayer");
    const Taxpayer t = d.pick(list);
    accruals::VoucherDraft draft;
    draft.header.THKFISNO = ++w.nextVoucher;
    draft.header.TEKSICNO = t.TEKSICNO;
    draft.header.MUKNO = t.MUKNO;
    draft.header.TARIH = kAt.date();
    draft.header.THSDUR = QStringLiteral("T");
    draft.header.ACIK = QStringLiteral("ELLE TAHAKKUK");
    ledger::LedgerLine l;
    l.YHKOD = QStringLiteral("01");
    l.YIL = QStringLiteral("2024");
    l.DONEM = 1;
    l.VTAR = QDate(2024, 5, 31);
    l.TUTAR = Money::fromUnits(qint64(d.between(1, 500)) * 10000);
    draft.lines << l;
    const accruals::SaveResult r = accruals::saveVoucher(w.desks.a(), draft, {}, w.settings, kAt);
    return QStringLiteral("A: voucher %1 of %2 under taxpayer %3/%4: %5")
        .arg(draft.header.THKFISNO)
        .arg(l.TUTAR.toPlain(2))
        .arg(t.MUKNO)
        .arg(t.TEKSICNO)
        .arg(r.outcome == accruals::SaveOutcome::Saved ? QStringLiteral("saved") : accruals::saveMessage(r));
}

QString collectFromDeposit(TaxpayerHoldsWorld& w, Draw& d)
{
    db::Connection& c = w.desks.a();
    struct Open {
        qint64 HARNO, THKFISNO, MUKNO, TEKSICNO;
        Money TUTAR;
    };
    QList<Open> open;
    auto q = c.prepare("SELECT HARNO, THKFISNO, MUKNO, TEKSICNO, TUTAR FROM THKTHS WHERE TUR='2' AND "
                       "COALESCE(THSFISNO,0)=0 ORDER BY HARNO");
    q.exec();
    while (q.next())
        open.append({q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong(), q.value(3).toLongLong(),
                     Money::fromVariant(q.value(4))});
    if (open.isEmpty()) return QStringLiteral("no open line");
    const Open line = d.pick(open);
    collections::PickedRow row;
    row.KAYNO = 1;
    row.HARNO = line.HARNO;
    row.THKFISNO = line.THKFISNO;
    row.VTAR = QDate(2024, 5, 31);
    row.YIL = QStringLiteral("2024");
    row.DONEM = 1;
    row.YHKOD = QStringLiteral("01");
    row.TUTAR = line.TUTAR;
    collections::CollectionDraft draft;
    draft.MUKNO = line.MUKNO;
    draft.TEKSICNO = line.TEKSICNO;
    draft.TARIH = kAt.date();
    draft.dateText = QStringLiteral("05/03/2024");
    draft.ACIK = QStringLiteral("EMLAK TAHSİLATI");
    draft.DUZ = QStringLiteral("VEZNEDAR");
    draft.VEZNO = 3;
    draft.SERI = QStringLiteral("A");
    draft.ODTUR = collections::paymentTypeLetter(0);
    draft.numberText = QString::number(++w.nextReceipt);
    draft.deposit = line.TUTAR;
    draft.depositSent = line.TUTAR;
    draft.depositText = QStringLiteral("EMANETTEN");
    draft.picked << row;
    const collections::SaveResult r = collections::KAYITISLEMI(c, w.settings, draft, kAt);
    return QStringLiteral("A: line %1 of taxpayer %2/%3 paid from a deposit: %4")
        .arg(line.HARNO)
        .arg(line.MUKNO)
        .arg(line.TEKSICNO)
        .arg(r.saved() ? QStringLiteral("saved") : collections::saveMessage(r));
}

// Desk B's registry change, left open in its unit.
QString beginRegistryChange(TaxpayerHoldsWorld& w, Draw& d)
{
    if (w.held) return "B is still at: " + w.heldChange;
    db::Connection& b = w.desks.b();
    const QList<Taxpayer> list = taxpayers(b);
    if (list.isEmpty()) return QStringLiteral("no taxpayer");
    const Taxpayer t = d.pick(list);
    const int kind = d.below(3);
    w.held = std::make_unique<db::Transaction>(b);
    bool done = false;
    QString what;
    try {
        if (kind == 0) {
            what = QStringLiteral("the delete of taxpayer %1/%2").arg(t.MUKNO).arg(t.TEKSICNO);
            done = registry::deleteTaxpayer(b, t.MUKNO, t.TEKSICNO, w.settings, kAt).deleted;
        } else if (kind == 1) {
            const qint64 to = ++w.nextNumber;
            what = QStringLiteral("taxpayer %1/%2 renumbered %3").arg(t.MUKNO).arg(t.TEKSICNO).arg(to);
            done = registry::renumberTaxpayer(b, t.MUKNO, t.TEKSICNO, to, w.settings, kAt) ==
                   registry::RenumberProblem::None;
        } else {
            const qint64 to = ++w.nextNumber;
            what = QStringLiteral("person %1 given registry number %2").arg(t.TEKSICNO).arg(to);
            done = registry::changeRegistryNo(b, t.TEKSICNO, to, w.settings, kAt) == registry::RenumberProblem::None;
        }
    } catch (const db::DbError& e) {
        w.held.reset();
        return "B: " + what + " refused by the database: " + e.reason();
    }
    if (!done) {
        w.held->commit();
        w.held.reset();
        return "B: " + what + " refused";
    }
    w.heldChange = what;
    return "B: " + what + ", not yet committed";
}

QString commitRegistryChange(TaxpayerHoldsWorld& w, Draw&)
{
    if (!w.held) return QStringLiteral("B holds nothing");
    w.held->commit();
    w.held.reset();
    return "B committed " + w.heldChange;
}

// Desk B's own taxpayer editor, opened and saved at once with a tax number typed; mostly on the
// taxpayer desk A's editor has open. Inside B's held change when there is one.
QString saveTaxpayerAtB(TaxpayerHoldsWorld& w, Draw& d)
{
    db::Connection& b = w.desks.b();
    const QList<Taxpayer> list = taxpayers(b);
    if (list.isEmpty()) return QStringLiteral("no taxpayer");
    qint64 MUKNO = d.pick(list).MUKNO;
    if (w.editor && d.chance(75)) MUKNO = w.editor->MUKNO;
    const std::optional<registry::TaxpayerRecord> read = registry::loadTaxpayer(b, MUKNO);
    if (!read) return QStringLiteral("B: taxpayer %1 not there").arg(MUKNO);
    registry::TaxpayerRecord typed = *read;
    typed.VERNO = QStringLiteral("B%1").arg(d.between(1, 99999));
    const QString what = QStringLiteral("B: taxpayer editor's F5 on %1/%2 with tax number %3%4")
                             .arg(read->MUKNO)
                             .arg(read->TEKSICNO)
                             .arg(typed.VERNO)
                             .arg(w.held ? QStringLiteral(" (in B's open unit)") : QString());
    try {
        const registry::TaxpayerSaved saved =
            registry::saveTaxpayer(b, typed, false, QStringLiteral("AD SOYAD"), w.settings, kAt, read);
        if (saved.problem != registry::TaxpayerProblem::None)
            return what + ": " + registry::taxpayerProblemMessage(saved.problem);
    } catch (const db::DbError& e) {
        // A refusal inside B's held change rolls that change back as well.
        w.held.reset();
        return what + ": refused by the database: " + e.reason();
    }
    return what + ": saved";
}

// Desk A opens the taxpayer editor on a taxpayer: the row as read is kept until its F5.
QString openTaxpayerEditor(TaxpayerHoldsWorld& w, Draw& d)
{
    const QList<Taxpayer> list = taxpayers(w.desks.a());
    if (list.isEmpty()) return QStringLiteral("no taxpayer");
    const Taxpayer t = d.pick(list);
    w.editor = registry::loadTaxpayer(w.desks.a(), t.MUKNO);
    return QStringLiteral("A: taxpayer editor opened on %1/%2").arg(t.MUKNO).arg(t.TEKSICNO);
}

// Desk A's F5 in the taxpayer editor, with a tax number typed over the row as read.
QString saveTaxpayerEditor(TaxpayerHoldsWorld& w, Draw& d)
{
    if (!w.editor) return QStringLiteral("no taxpayer editor open");
    db::Connection& a = w.desks.a();
    const registry::TaxpayerRecord asRead = *w.editor;
    registry::TaxpayerRecord typed = asRead;
    typed.VERNO = QStringLiteral("A%1").arg(d.between(1, 99999));
    // The row as committed now: a save that goes through over anything else wrote over it.
    const std::optional<registry::TaxpayerRecord> now = registry::loadTaxpayer(a, asRead.MUKNO);
    const QString what = QStringLiteral("A: taxpayer editor's F5 on %1/%2 with tax number %3")
                             .arg(asRead.MUKNO)
                             .arg(asRead.TEKSICNO)
                             .arg(typed.VERNO);
    QString outcome = QStringLiteral("saved");
    try {
        const registry::TaxpayerSaved saved =
            registry::saveTaxpayer(a, typed, false, QStringLiteral("AD SOYAD"), w.settings, kAt, w.editor);
        if (saved.problem != registry::TaxpayerProblem::None) outcome = registry::taxpayerProblemMessage(saved.problem);
    } catch (const db::DbError& e) {
        outcome = "refused by the database: " + e.reason();
    }
    if (outcome == QLatin1String("saved") && now != asRead)
        w.overwrites << what + QStringLiteral(" saved over a row changed since the editor read it");
    // Saved or refused, the clerk closes the editor and opens it on the next taxpayer.
    const QList<Taxpayer> list = taxpayers(a);
    w.editor = list.isEmpty() ? std::nullopt : registry::loadTaxpayer(a, d.pick(list).MUKNO);
    return what + ": " + outcome + (w.editor ? QStringLiteral("; editor opened on %1").arg(w.editor->MUKNO) : QString());
}

std::unique_ptr<TaxpayerHoldsWorld> makeWorld()
{
    auto w = std::make_unique<TaxpayerHoldsWorld>();
    w->open = w->desks.open(QStringLiteral("holdchains"));
    if (!w->open) throw StepFailed(QStringLiteral("no test server (run through ./dev test)"));
    w->settings.ETANIM.IZL = "E";
    db::Connection& a = w->desks.a();
    a.exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI, KDV, KDVOR, GEC) VALUES ('2', '01', 'BİNA VERGİSİ', 'H', 0, 'E')");
    // Four persons, each with a taxpayer of his registry number; the first two with an open line.
    for (qint64 n = 1; n <= 4; ++n) {
        a.exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI) VALUES (:T, 'G', 'AD', 'SOYAD')", {{"T", n + 100}});
        a.exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (:M, :T, 'N')", {{"M", n}, {"T", n + 100}});
    }
    // Desk A's taxpayer editor stands open on the first taxpayer.
    w->editor = registry::loadTaxpayer(a, 1);
    for (qint64 n = 1; n <= 2; ++n) {
        a.exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, TUTAR, THSDUR) VALUES ('2', :F, :T, :M, "
               "'2024-01-10', 40, 'T')",
               {{"F", n}, {"T", n + 100}, {"M", n}});
        a.exec("INSERT INTO THKTHS (TUR, THKFISNO, HARNO, TEKSICNO, MUKNO, YHKOD, YIL, DONEM, VTAR, TUTAR, KDV, THSFISNO)"
               " VALUES ('2', :F, :H, :T, :M, '01', '2024', 1, '2024-05-31', 40, 0, 0)",
               {{"F", n}, {"H", n + 90000}, {"T", n + 100}, {"M", n}});
    }
    return w;
}

} // namespace

Plan<TaxpayerHoldsWorld> taxpayerHoldsPlan()
{
    Plan<TaxpayerHoldsWorld> plan;
    plan.name = QStringLiteral("writers hold the taxpayer");
    plan.world = makeWorld;
    plan.operations = {
        {QStringLiteral("A accrues by hand"), accrueByHand, 3},
        {QStringLiteral("A collects from a deposit"), collectFromDeposit, 2},
        {QStringLiteral("B begins a registry change"), beginRegistryChange, 3},
        {QStringLiteral("B commits"), commitRegistryChange, 2},
        {QStringLiteral("A opens the taxpayer editor"), openTaxpayerEditor, 1},
        {QStringLiteral("A saves the taxpayer editor"), saveTaxpayerEditor, 3},
        {QStringLiteral("B saves a taxpayer"), saveTaxpayerAtB, 3},
    };
    plan.invariants = {
        {QStringLiteral("no row without its taxpayer or person"),
         [](TaxpayerHoldsWorld& w) {
             QStringList out;
             for (const registry::RowsWithoutParent& f : registry::rowsWithoutParent(w.desks.a()))
                 out << registry::describe(f);
             return out;
         }},
        {QStringLiteral("no editor's save over a row changed since it was read"),
         [](TaxpayerHoldsWorld& w) { return w.overwrites; }},
        {QStringLiteral("the books' standing checks"),
         [](TaxpayerHoldsWorld& w) { return year_sim::standingFindings(w.desks.a(), 0, kAt.date()); }},
    };
    plan.length = 10;
    plan.chains = 5;
    return plan;
}

} // namespace chain_plans
