#include "plans/taxpayer_holds.h"
#include "support/table_state.h"

#include <utility>

#include "declarations/declaration_save_fixture.h"

#include "accruals/voucher_entry.h"
#include "collections/collection_codes.h"
#include "collections/collection_deposits.h"
#include "collections/collection_save.h"
#include "collections/collection_voucher.h"
#include "declarations/declaration_run.h"
#include "declarations/declaration_save.h"
#include "property/copy_screen.h"
#include "property/property_copy.h"
#include "property/property_record.h"
#include "property/property_transfer.h"
#include "property/sales.h"
#include "registry/renumbering.h"
#include "rescheduling/instalment_save.h"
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

Outcome accrueByHand(TaxpayerHoldsWorld& w, Draw& d)
{
    const QList<Taxpayer> list = taxpayers(w.desks.a());
    if (list.isEmpty()) return idle(QStringLiteral("no taxpayer"));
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
    const QString what = QStringLiteral("A: voucher %1 of %2 under taxpayer %3/%4")
                             .arg(draft.header.THKFISNO)
                             .arg(l.TUTAR.toPlain(2))
                             .arg(t.MUKNO)
                             .arg(t.TEKSICNO);
    if (r.outcome == accruals::SaveOutcome::Saved) return what + ": saved";
    return refused(what, accruals::saveMessage(r));
}

// Desk A's collection screen: an open line paid from a deposit the taxpayer sends with it, by
// bank ("B", paid by document): a deposit goes with a type paid by document, never with a cash
// receipt, which the desk refuses.
Outcome collectFromDeposit(TaxpayerHoldsWorld& w, Draw& d)
{
    db::Connection& c = w.desks.a();
    struct Open {
        qint64 HARNO, THKFISNO, MUKNO, TEKSICNO;
        Money TUTAR;
    };
    QList<Open> open;
    auto q = c.prepare("SELECT HARNO, THKFISNO, MUKNO, TEKSICNO, TUTAR FROM THKTHS WHERE TUR='2' AND "
                       "COALESCE(THSFISNO,0)=0 AND COALESCE(TAKFISNO,0)=0 ORDER BY HARNO");
    q.exec();
    while (q.next())
        open.append({q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong(), q.value(3).toLongLong(),
                     Money::fromVariant(q.value(4))});
    if (open.isEmpty()) return idle(QStringLiteral("no open line"));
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
    draft.ODTUR = QStringLiteral("B");
    if (collections::keepsReceiptNumber(draft.ODTUR))
        throw StepFailed(QStringLiteral("the bank's type keeps a receipt number: a deposit cannot go with it"));
    draft.numberText = QString::number(++w.nextReceipt);
    // What the taxpayer sends now, over what he has on deposit, covers the line.
    draft.depositSent = line.TUTAR;
    draft.deposit = collections::previousDeposits(c, line.MUKNO) + line.TUTAR;
    draft.depositText = QStringLiteral("EMANETTEN");
    draft.picked << row;
    const QString what = QStringLiteral("A: line %1 of taxpayer %2/%3 paid from a deposit of %4")
                             .arg(line.HARNO)
                             .arg(line.MUKNO)
                             .arg(line.TEKSICNO)
                             .arg(draft.deposit.toPlain(2));
    const collections::SaveResult r = collections::KAYITISLEMI(c, w.settings, draft, kAt);
    if (r.saved()) return what + ": saved";
    return refused(what, collections::saveMessage(r));
}

// The open properties as desk A reads them now: number, kind and holder.
struct Property {
    qint64 EMHARNO = 0;
    QString EMTUR;
    qint64 MUKNO = 0;
};

QList<Property> properties(db::Connection& c)
{
    QList<Property> list;
    auto q = c.prepare("SELECT EMHARNO, EMTUR, MUKNO FROM ZERPA WHERE KAPALI<>'E' ORDER BY EMHARNO");
    q.exec();
    while (q.next()) list.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toLongLong()});
    return list;
}

// Desk A's copy screen ("Zerpa Kopyala"): the property as the screen read it when it opened, one
// or two copies for its own taxpayer at its F5.
Outcome copyProperty(TaxpayerHoldsWorld& w, Draw& d)
{
    db::Connection& a = w.desks.a();
    const QList<Property> list = properties(a);
    if (list.isEmpty()) return idle(QStringLiteral("no property"));
    const Property p = d.pick(list);
    const std::optional<property::PropertyRow> source = property::copySource(a, p.MUKNO, p.EMHARNO);
    if (!source) return idle(QStringLiteral("A: property %1 not there to copy").arg(p.EMHARNO));
    QList<property::CopyWorkingRow> rows;
    const int count = d.between(1, 2);
    for (int i = 0; i < count; ++i) rows << property::workingRowOf(*source, false);
    const QString what = QStringLiteral("A: %1 cop(ies) of property %2 of taxpayer %3").arg(count).arg(p.EMHARNO).arg(p.MUKNO);
    try {
        const property::CopiesMade made =
            property::makeCopies(a, w.settings, *source, rows, QString::number(count), kAt);
        return what + QStringLiteral(": made %1..%2").arg(made.first).arg(made.last);
    } catch (const db::DbError& e) {
        return refused(what, db::withReason(property::kCopyFailedMessage, e));
    }
}

// Desk A's property editor: a new building for a taxpayer, saved at its F5.
Outcome saveNewProperty(TaxpayerHoldsWorld& w, Draw& d)
{
    db::Connection& a = w.desks.a();
    const QList<Taxpayer> list = taxpayers(a);
    if (list.isEmpty()) return idle(QStringLiteral("no taxpayer"));
    const Taxpayer t = d.pick(list);
    const qint64 number = a.nextGeneratorValue(QStringLiteral("EMHARNO"));
    property::PropertyRow row = property::newPropertyRow(PropertyKind::Building, t.MUKNO, number, kAt.date());
    row.set("MKOD", 1);
    row.set("CKOD", 10);
    row.set("YUZOLC", 200.0);
    row.set("ITUR", 1);
    row.set("ISINIF", 1);
    row.set("KULSEK", 1);
    row.set("BYUZ", 90.0);
    const QString what = QStringLiteral("A: new building %1 of taxpayer %2").arg(number).arg(t.MUKNO);
    try {
        const property::PropertySaved saved = property::saveProperty(a, row, true, w.settings, kAt);
        if (saved.problem != property::PropertyProblem::None)
            return refused(what, property::propertyProblemMessage(saved.problem, PropertyKind::Building));
    } catch (const db::DbError& e) {
        return refused(what, e.reason());
    }
    return what + ": saved";
}

// Desk A's "Taşı": a property moved (or copied) to another taxpayer, the target chosen on the
// window's panel before its F5.
Outcome transferProperty(TaxpayerHoldsWorld& w, Draw& d)
{
    db::Connection& a = w.desks.a();
    const QList<Property> list = properties(a);
    const QList<Taxpayer> targets = taxpayers(a);
    if (list.isEmpty() || targets.size() < 2) return idle(QStringLiteral("no property or target"));
    const Property p = d.pick(list);
    Taxpayer to = d.pick(targets);
    if (to.MUKNO == p.MUKNO) return idle(QStringLiteral("A: \"Taşı\" to the holder himself"));
    property::TransferRequest request;
    request.mode = d.chance(70) ? property::TransferMode::Move : property::TransferMode::Copy;
    request.fromMUKNO = p.MUKNO;
    request.toMUKNO = to.MUKNO;
    request.audited = {p.EMTUR, p.EMHARNO};
    const QString what = QStringLiteral("A: property %1 %2 from taxpayer %3 to %4")
                             .arg(p.EMHARNO)
                             .arg(request.mode == property::TransferMode::Move ? QStringLiteral("moved")
                                                                               : QStringLiteral("copied"))
                             .arg(p.MUKNO)
                             .arg(to.MUKNO);
    try {
        property::transferProperties(a, w.settings, request, {{p.EMTUR, p.EMHARNO}}, kAt);
    } catch (const db::DbError& e) {
        return refused(what, e.reason());
    }
    return what + ": done";
}

// Desk A's declaration run of a taxpayer with properties: the year read when the window opened,
// saved at its F5 with its voucher.
Outcome saveDeclarations(TaxpayerHoldsWorld& w, Draw& d)
{
    db::Connection& a = w.desks.a();
    QList<qint64> holders;
    for (const Property& p : properties(a))
        if (!holders.contains(p.MUKNO)) holders << p.MUKNO;
    if (holders.isEmpty()) return idle(QStringLiteral("no holder"));
    const qint64 MUKNO = d.pick(holders);
    declarations::DeclarationRun run(a, w.runSettings, MUKNO, run_fixture::fixedClock());
    run.open();
    const QString what = QStringLiteral("A: declaration run of taxpayer %1 (%2 rows)").arg(MUKNO).arg(run.rows().size());
    if (run.rows().isEmpty()) return idle(what + ": nothing to run");
    const declarations::RunSaveResult s = declarations::saveDeclarationRun(
        a, w.runSettings, declarations::saveInputOf(run, QDate(2024, 9, 15)), run_fixture::kNow);
    if (s.outcome == declarations::RunSaveOutcome::Saved)
        return what + QStringLiteral(": saved, voucher %1 under %2").arg(s.THKFISNO).arg(s.TEKSICNO);
    if (s.outcome == declarations::RunSaveOutcome::NothingToSave) return idle(what + ": nothing to save");
    return refused(what, s.reason.isEmpty() ? s.error : s.reason);
}

// Desk A's instalment plan screen ("Taksitlendir", then F5): a taxpayer's open lines due by the
// plan's day gathered when the screen opened, split in two instalments without charge or
// deferral, saved with its voucher.
Outcome planInstalments(TaxpayerHoldsWorld& w, Draw& d)
{
    db::Connection& a = w.desks.a();
    const QList<Taxpayer> list = taxpayers(a);
    if (list.isEmpty()) return idle(QStringLiteral("no taxpayer"));
    const Taxpayer t = d.pick(list);
    const QDate day(2024, 6, 15);
    rescheduling::PlanSaveInput in;
    in.TEKSICNO = t.TEKSICNO;
    in.MUKNO = t.MUKNO;
    in.lines = rescheduling::selectOpenLines(a, in.TUR, t.TEKSICNO, t.MUKNO, day, false);
    // The plan's number, drawn as the screen draws it when it opens.
    in.TAKFISNO = a.nextGeneratorValue(QStringLiteral("TAKFISNO"));
    const QString what = QStringLiteral("A: instalment plan of taxpayer %1/%2 over %3 line(s)")
                             .arg(t.MUKNO)
                             .arg(t.TEKSICNO)
                             .arg(in.lines.size());
    if (in.lines.isEmpty()) return idle(what + ": nothing to plan");
    in.options = rescheduling::PlanOptions{false, false};
    in.accounts = rescheduling::accountRows(in.lines, rescheduling::kDeferralRate, false);
    for (rescheduling::AccountRow& account : in.accounts) account.TUT1 = Money();
    in.N = 2;
    in.firstDate = QDate(2024, 7, 31);
    in.TARIH = day;
    in.DUZ = QStringLiteral("MEMUR");
    in.today = day;
    try {
        const rescheduling::SaveResult r = rescheduling::KAYITISLEMI(a, in);
        if (r.outcome == rescheduling::SaveOutcome::LinesChanged)
            return refused(what + ": the lines changed meanwhile", rescheduling::kDebtChanged);
        // The plan is its number's: its voucher and every line it wrote carry it.
        const int numbered = a.scalar("SELECT COUNT(*) FROM THKTHS WHERE TUR='2' AND THKFISNO=:F AND TAKFISNO=:P",
                                      {{"F", r.THKFISNO}, {"P", in.TAKFISNO}})
                                 .toInt();
        if (in.TAKFISNO <= 0 || numbered == 0)
            throw StepFailed(what + QStringLiteral(": plan %1 saved with voucher %2, its lines not under it")
                                        .arg(in.TAKFISNO)
                                        .arg(r.THKFISNO));
        return what + QStringLiteral(": plan %1 saved, voucher %2").arg(in.TAKFISNO).arg(r.THKFISNO);
    } catch (const db::DbError& e) {
        return refused(what, db::withReason(rescheduling::kSaveFailed, e));
    }
}

// Desk A's whole sale: a property of its holder sold to another taxpayer, by move or by copy, the
// parties chosen on the window's panels before its F5.
Outcome sellProperty(TaxpayerHoldsWorld& w, Draw& d)
{
    db::Connection& a = w.desks.a();
    const QList<Property> list = properties(a);
    const QList<Taxpayer> buyers = taxpayers(a);
    if (list.isEmpty() || buyers.size() < 2) return idle(QStringLiteral("no property or buyer"));
    const Property p = d.pick(list);
    const Taxpayer buyer = d.pick(buyers);
    if (buyer.MUKNO == p.MUKNO) return idle(QStringLiteral("A: a sale of property %1 to its holder").arg(p.EMHARNO));
    property::WholeSale sale;
    sale.seller = p.MUKNO;
    sale.buyer = buyer.MUKNO;
    sale.mode = d.chance(60) ? property::SaleMode::Move : property::SaleMode::Copy;
    sale.dateText = QStringLiteral("05/03/2024");
    sale.DUZ = QStringLiteral("MEMUR");
    sale.items = {{*propertyKindFromCode(p.EMTUR), p.EMHARNO}};
    const QString what = QStringLiteral("A: property %1 sold by %2 from taxpayer %3 to %4")
                             .arg(p.EMHARNO)
                             .arg(sale.mode == property::SaleMode::Move ? QStringLiteral("move") : QStringLiteral("copy"))
                             .arg(p.MUKNO)
                             .arg(buyer.MUKNO);
    try {
        const property::SaleSaved saved = property::saveWholeSale(a, sale, w.settings, kAt);
        if (saved.problem != property::SaleProblem::None)
            return refused(what, property::saleProblemMessage(saved.problem));
        return what + QStringLiteral(": sale %1").arg(saved.SATFISNO);
    } catch (const db::DbError& e) {
        return refused(what, e.reason());
    }
}

// Desk B's registry change, left open in its unit.
Outcome beginRegistryChange(TaxpayerHoldsWorld& w, Draw& d)
{
    if (w.held) return idle("B is still at: " + w.heldChange);
    db::Connection& b = w.desks.b();
    const QList<Taxpayer> list = taxpayers(b);
    if (list.isEmpty()) return idle(QStringLiteral("no taxpayer"));
    const Taxpayer t = d.pick(list);
    const int kind = d.below(5);
    w.held = std::make_unique<db::Transaction>(b);
    bool done = false;
    QString what, said;
    // What the registry's windows say of a refused renumbering.
    const auto renumbered = [&said](registry::Renumbering k, registry::RenumberProblem p) {
        said = registry::renumberProblemMessage(k, p);
        return p == registry::RenumberProblem::None;
    };
    try {
        if (kind == 0) {
            what = QStringLiteral("the delete of taxpayer %1/%2").arg(t.MUKNO).arg(t.TEKSICNO);
            const registry::TaxpayerDeleted deleted = registry::deleteTaxpayer(b, t.MUKNO, t.TEKSICNO, w.settings, kAt);
            done = deleted.deleted;
            said = deleted.refusal;
        } else if (kind == 1) {
            qint64 to = ++w.nextNumber;
            // Now and then the new number is one the free-number list offers, as desk A's new
            // taxpayer may take it too.
            if (d.chance(40)) {
                const registry::FreeTaxpayerNumbers free = registry::freeTaxpayerNumbers(b);
                if (free.count() > 0) to = free.at(d.below(int(std::min<qint64>(free.count(), 8))));
            }
            what = QStringLiteral("taxpayer %1/%2 renumbered %3").arg(t.MUKNO).arg(t.TEKSICNO).arg(to);
            done = renumbered(registry::Renumbering::TaxpayerNo,
                              registry::renumberTaxpayer(b, t.MUKNO, t.TEKSICNO, to, w.settings, kAt));
        } else if (kind == 2) {
            const qint64 to = ++w.nextNumber;
            what = QStringLiteral("person %1 given registry number %2").arg(t.TEKSICNO).arg(to);
            done = renumbered(registry::Renumbering::RegistryNo, registry::changeRegistryNo(b, t.TEKSICNO, to, w.settings, kAt));
        } else if (kind == 3) {
            const Taxpayer target = d.pick(list);
            if (target.MUKNO == t.MUKNO) {
                w.held.reset();
                return idle(QStringLiteral("B: a merge of taxpayer %1 into himself").arg(t.MUKNO));
            }
            what = QStringLiteral("taxpayer %1/%2 merged into %3").arg(t.MUKNO).arg(t.TEKSICNO).arg(target.MUKNO);
            done = renumbered(registry::Renumbering::Merge,
                              registry::mergeTaxpayer(b, t.MUKNO, t.TEKSICNO, target.MUKNO, w.settings, kAt));
            if (done) w.heldMergeSource = t.MUKNO;
        } else {
            // A person of his own for the taxpayer: a new person saved first, then the move.
            const qint64 to = ++w.nextNumber;
            b.exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI) VALUES (:T, 'G', 'AD', 'SOYAD')", {{"T", to}});
            what = QStringLiteral("taxpayer %1 moved from person %2 to new person %3").arg(t.MUKNO).arg(t.TEKSICNO).arg(to);
            done = renumbered(registry::Renumbering::TaxpayerToPerson,
                              registry::moveTaxpayerToPerson(b, t.MUKNO, t.TEKSICNO, to, w.settings, kAt));
        }
    } catch (const db::DbError& e) {
        w.held.reset();
        w.heldMergeSource = 0;
        return refused("B: " + what, e.reason());
    }
    if (!done) {
        w.held->commit();
        w.held.reset();
        return refused("B: " + what, said);
    }
    w.heldChange = what;
    return "B: " + what + ", not yet committed";
}

Outcome commitRegistryChange(TaxpayerHoldsWorld& w, Draw&)
{
    if (!w.held) return idle(QStringLiteral("B holds nothing"));
    w.held->commit();
    w.held.reset();
    const qint64 source = std::exchange(w.heldMergeSource, 0);
    if (source > 0) {
        // Right after the merge commits nothing of the source's history is left under him.
        for (const char* table : {"ZERPA", "BEYAN", "TAHAK", "THKTHS", "TAHSIL", "EMANET", "ESTHK"}) {
            const QString typed = QString::fromLatin1(table) == QLatin1String("ZERPA") ||
                                          QString::fromLatin1(table) == QLatin1String("BEYAN")
                                      ? QString()
                                      : QStringLiteral(" AND TUR='2'");
            const int left = w.desks.a()
                                 .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE MUKNO=:M%2").arg(table, typed),
                                         {{"M", source}})
                                 .toInt();
            if (left > 0)
                w.leftBehind << QStringLiteral("%1 row(s) of %2 left under taxpayer %3 merged away")
                                    .arg(left)
                                    .arg(table)
                                    .arg(source);
        }
    }
    return "B committed " + w.heldChange;
}

// Desk B's own taxpayer editor, opened and saved at once with a tax number typed; mostly on the
// taxpayer desk A's editor has open. Inside B's held change when there is one.
Outcome saveTaxpayerAtB(TaxpayerHoldsWorld& w, Draw& d)
{
    db::Connection& b = w.desks.b();
    const QList<Taxpayer> list = taxpayers(b);
    if (list.isEmpty()) return idle(QStringLiteral("no taxpayer"));
    qint64 MUKNO = d.pick(list).MUKNO;
    if (w.editor && d.chance(75)) MUKNO = w.editor->MUKNO;
    const std::optional<registry::TaxpayerRecord> read = registry::loadTaxpayer(b, MUKNO);
    if (!read) return idle(QStringLiteral("B: taxpayer %1 not there").arg(MUKNO));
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
            return refused(what, registry::taxpayerProblemMessage(saved.problem));
    } catch (const db::DbError& e) {
        // A refusal inside B's held change rolls that change back as well.
        w.held.reset();
        w.heldMergeSource = 0;
        return refused(what, e.reason());
    }
    return what + ": saved";
}

// Desk A opens the taxpayer editor on a taxpayer: the row as read is kept until its F5.
Outcome openTaxpayerEditor(TaxpayerHoldsWorld& w, Draw& d)
{
    const QList<Taxpayer> list = taxpayers(w.desks.a());
    if (list.isEmpty()) return idle(QStringLiteral("no taxpayer"));
    const Taxpayer t = d.pick(list);
    w.editor = registry::loadTaxpayer(w.desks.a(), t.MUKNO);
    return QStringLiteral("A: taxpayer editor opened on %1/%2").arg(t.MUKNO).arg(t.TEKSICNO);
}

// Desk A's F5 in the taxpayer editor, with a tax number typed over the row as read.
Outcome saveTaxpayerEditor(TaxpayerHoldsWorld& w, Draw& d)
{
    if (!w.editor) openTaxpayerEditor(w, d);
    if (!w.editor) return idle(QStringLiteral("no taxpayer"));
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
    QString outcome = QStringLiteral("saved"), said;
    try {
        const registry::TaxpayerSaved saved =
            registry::saveTaxpayer(a, typed, false, QStringLiteral("AD SOYAD"), w.settings, kAt, w.editor);
        if (saved.problem != registry::TaxpayerProblem::None) said = registry::taxpayerProblemMessage(saved.problem);
    } catch (const db::DbError& e) {
        said = e.reason();
    }
    if (!said.isEmpty()) outcome = QStringLiteral("refused: ") + said;
    if (outcome == QLatin1String("saved") && now != asRead)
        w.overwrites << what + QStringLiteral(" saved over a row changed since the editor read it");
    // Saved or refused, the clerk closes the editor and opens it on the next taxpayer.
    const QList<Taxpayer> list = taxpayers(a);
    w.editor = list.isEmpty() ? std::nullopt : registry::loadTaxpayer(a, d.pick(list).MUKNO);
    const QString log =
        what + ": " + outcome + (w.editor ? QStringLiteral("; editor opened on %1").arg(w.editor->MUKNO) : QString());
    if (!said.isEmpty()) return refused(log, said);
    return log;
}

// The persons as a desk reads them now (what is committed).
QList<qint64> persons(db::Connection& c)
{
    QList<qint64> list;
    auto q = c.prepare("SELECT TEKSICNO FROM SICIL ORDER BY TEKSICNO");
    q.exec();
    while (q.next()) list.append(q.value(0).toLongLong());
    return list;
}

// Desk A's taxpayer editor on "Yeni": a person picked from the list, the number left empty (the
// person's registry number is taken), proposed by the double click or picked from the free
// numbers, then its F5.
Outcome saveNewTaxpayer(TaxpayerHoldsWorld& w, Draw& d)
{
    db::Connection& a = w.desks.a();
    const QList<qint64> list = persons(a);
    if (list.isEmpty()) return idle(QStringLiteral("no person"));
    registry::TaxpayerRecord typed;
    typed.TEKSICNO = d.pick(list);
    QString how = QStringLiteral("his registry number");
    const int choice = d.below(3);
    if (choice == 1) {
        typed.MUKNO = registry::proposedTaxpayerNo(a);
        how = QStringLiteral("the proposed number");
    } else if (choice == 2) {
        const registry::FreeTaxpayerNumbers free = registry::freeTaxpayerNumbers(a);
        if (free.count() > 0) {
            typed.MUKNO = free.at(d.below(int(std::min<qint64>(free.count(), 8))));
            how = QStringLiteral("a free number");
        }
    }
    const QString what =
        QStringLiteral("A: new taxpayer of person %1 on %2 (%3)").arg(typed.TEKSICNO).arg(how).arg(typed.MUKNO);
    try {
        const registry::TaxpayerSaved saved =
            registry::saveTaxpayer(a, typed, true, QStringLiteral("AD SOYAD"), w.settings, kAt);
        if (saved.problem != registry::TaxpayerProblem::None)
            return refused(what, registry::taxpayerProblemMessage(saved.problem));
        return what + QStringLiteral(": saved as %1").arg(saved.MUKNO);
    } catch (const db::DbError& e) {
        return refused(what, e.reason());
    }
}

registry::PersonSaveOptions personEditorOptions(qint64 TEKSICNO, const std::optional<registry::PersonRecord>& asRead)
{
    registry::PersonSaveOptions options;
    options.openedNo = TEKSICNO;
    options.nationalNoRequired = false;
    options.sharedWithSiblings = false;
    options.asRead = asRead;
    return options;
}

// Desk A's person editor on "Yeni": a new person, his registry number drawn from the generator
// at the F5, then his taxpayer at once with the number left empty (he takes the registry number,
// which may be a taxpayer's already: the generator and the taxpayer numbers start apart from
// each other only by chance).
Outcome saveNewPerson(TaxpayerHoldsWorld& w, Draw& d)
{
    db::Connection& a = w.desks.a();
    registry::PersonRecord person = registry::newPerson(w.settings.ETANIM, QString());
    person.set(QStringLiteral("ADI"), QStringLiteral("YENİ"));
    person.set(QStringLiteral("SOYADI"), QStringLiteral("KİŞİ%1").arg(d.between(1, 999)));
    QString what = QStringLiteral("A: new person");
    try {
        const registry::PersonSaved saved =
            registry::savePerson(a, person, personEditorOptions(0, std::nullopt), w.settings, kAt);
        if (saved.problem != registry::PersonProblem::None)
            return refused(what, registry::personProblemMessage(saved.problem));
        what += QStringLiteral(" %1 saved").arg(saved.registryNo);
    } catch (const db::DbError& e) {
        return refused(what, e.reason());
    }
    if (!d.chance(70)) return what;
    registry::TaxpayerRecord typed;
    typed.TEKSICNO = person.TEKSICNO;
    try {
        const registry::TaxpayerSaved saved =
            registry::saveTaxpayer(a, typed, true, QStringLiteral("YENİ KİŞİ"), w.settings, kAt);
        if (saved.problem != registry::TaxpayerProblem::None)
            return refused(what + "; his taxpayer", registry::taxpayerProblemMessage(saved.problem));
        return what + QStringLiteral("; his taxpayer saved as %1").arg(saved.MUKNO);
    } catch (const db::DbError& e) {
        return refused(what + "; his taxpayer", e.reason());
    }
}

// Desk A opens the person editor on a person: his rows as read are kept until its F5.
Outcome openPersonEditor(TaxpayerHoldsWorld& w, Draw& d)
{
    const QList<qint64> list = persons(w.desks.a());
    if (list.isEmpty()) return idle(QStringLiteral("no person"));
    const qint64 TEKSICNO = d.pick(list);
    w.personEditor = registry::loadPerson(w.desks.a(), TEKSICNO);
    return QStringLiteral("A: person editor opened on %1").arg(TEKSICNO);
}

// Desk A's F5 in the person editor, with the father's name typed over the rows as read.
Outcome savePersonEditor(TaxpayerHoldsWorld& w, Draw& d)
{
    // With no editor open the clerk opens one first, on a person of the list.
    if (!w.personEditor) openPersonEditor(w, d);
    if (!w.personEditor) return idle(QStringLiteral("no person"));
    db::Connection& a = w.desks.a();
    const registry::PersonRecord asRead = *w.personEditor;
    registry::PersonRecord typed = asRead;
    typed.set(QStringLiteral("BABA"), QStringLiteral("A%1").arg(d.between(1, 99999)));
    const std::optional<registry::PersonRecord> now = registry::loadPerson(a, asRead.TEKSICNO);
    const QString what = QStringLiteral("A: person editor's F5 on %1 with father %2")
                             .arg(asRead.TEKSICNO)
                             .arg(typed.text(QStringLiteral("BABA")));
    QString outcome = QStringLiteral("saved"), said;
    try {
        const registry::PersonSaved saved =
            registry::savePerson(a, typed, personEditorOptions(asRead.TEKSICNO, asRead), w.settings, kAt);
        if (saved.problem != registry::PersonProblem::None) said = registry::personProblemMessage(saved.problem);
    } catch (const db::DbError& e) {
        said = e.reason();
    }
    if (!said.isEmpty()) outcome = QStringLiteral("refused: ") + said;
    if (outcome == QLatin1String("saved") && now != asRead)
        w.overwrites << what + QStringLiteral(" saved over a person changed since the editor read him");
    // Saved or refused, the clerk closes the editor and opens it on the next person.
    const QList<qint64> list = persons(a);
    w.personEditor = list.isEmpty() ? std::nullopt : registry::loadPerson(a, d.pick(list));
    const QString log = what + ": " + outcome +
                        (w.personEditor ? QStringLiteral("; editor opened on %1").arg(w.personEditor->TEKSICNO) : QString());
    if (!said.isEmpty()) return refused(log, said);
    return log;
}

// Desk B's own person editor, opened and saved at once with the father's name typed; mostly on
// the person desk A's editor has open. Inside B's held change when there is one.
Outcome savePersonAtB(TaxpayerHoldsWorld& w, Draw& d)
{
    db::Connection& b = w.desks.b();
    const QList<qint64> list = persons(b);
    if (list.isEmpty()) return idle(QStringLiteral("no person"));
    qint64 TEKSICNO = d.pick(list);
    if (w.personEditor && d.chance(75)) TEKSICNO = w.personEditor->TEKSICNO;
    const std::optional<registry::PersonRecord> read = registry::loadPerson(b, TEKSICNO);
    if (!read) return idle(QStringLiteral("B: person %1 not there").arg(TEKSICNO));
    registry::PersonRecord typed = *read;
    typed.set(QStringLiteral("BABA"), QStringLiteral("B%1").arg(d.between(1, 99999)));
    const QString what = QStringLiteral("B: person editor's F5 on %1 with father %2%3")
                             .arg(TEKSICNO)
                             .arg(typed.text(QStringLiteral("BABA")))
                             .arg(w.held ? QStringLiteral(" (in B's open unit)") : QString());
    try {
        const registry::PersonSaved saved =
            registry::savePerson(b, typed, personEditorOptions(TEKSICNO, read), w.settings, kAt);
        if (saved.problem != registry::PersonProblem::None)
            return refused(what, registry::personProblemMessage(saved.problem));
    } catch (const db::DbError& e) {
        // A refusal inside B's held change rolls that change back as well.
        w.held.reset();
        w.heldMergeSource = 0;
        return refused(what, e.reason());
    }
    return what + ": saved";
}

std::unique_ptr<TaxpayerHoldsWorld> makeWorld()
{
    auto w = std::make_unique<TaxpayerHoldsWorld>();
    w->open = w->desks.open(QStringLiteral("holdchains"));
    if (!w->open) throw StepFailed(QStringLiteral("no test server (run through ./dev test)"));
    w->settings.ETANIM.IZL = "E";
    w->settings.registry.YIL = QStringLiteral("2024");
    db::Connection& a = w->desks.a();
    // The declaration run's town: its streets, usages and costs, periods and accounts (01 the
    // building tax), a revaluation percent for the working year.
    run_fixture::addRunReferenceRows(a);
    a.exec("INSERT INTO YDOR (DONEM, ORAN) VALUES ('2024', 10)");
    w->runSettings = run_fixture::settingsOf(a);
    w->runSettings.ETANIM.IZL = "E";
    // Four persons, each with a taxpayer of his registry number; the first two with an open line.
    for (qint64 n = 1; n <= 4; ++n) {
        a.exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI) VALUES (:T, 'G', 'AD', 'SOYAD')", {{"T", n + 100}});
        a.exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (:M, :T, 'N')", {{"M", n}, {"T", n + 100}});
    }
    // A building of each of the first three taxpayers.
    for (qint64 n = 1; n <= 3; ++n) valuation_fixture::addProperty(a, "1", n, {{"MUKNO", n}});
    // The numbers the saves draw start past the rows written here.
    a.exec(a.dialect().setGeneratorStatement("EMHARNO", 1000));
    a.exec(a.dialect().setGeneratorStatement("THKFISNO", 3000));
    a.exec(a.dialect().setGeneratorStatement("HARNO", 200000));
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
    // What a refused step of each side must leave as it found it.
    const QStringList ledger = {"TAHAK", "THKTHS", "TAHSIL", "EMANET", "ESTHK"};
    const QStringList registryRows = {"SICIL", "MUKELLEF", "TAHAK", "THKTHS", "TAHSIL", "EMANET", "ESTHK", "ZERPA", "BEYAN"};
    const QStringList propertyRows = {"ZERPA", "SATIS", "MUKELLEF"};
    plan.operations = {
        {QStringLiteral("A accrues by hand"), accrueByHand, 3, ledger},
        {QStringLiteral("A collects from a deposit"), collectFromDeposit, 2, ledger},
        {QStringLiteral("B begins a registry change"), beginRegistryChange, 3},
        {QStringLiteral("B commits"), commitRegistryChange, 2},
        {QStringLiteral("A opens the taxpayer editor"), openTaxpayerEditor, 1},
        {QStringLiteral("A saves the taxpayer editor"), saveTaxpayerEditor, 3, {"MUKELLEF"}},
        {QStringLiteral("B saves a taxpayer"), saveTaxpayerAtB, 3},
        {QStringLiteral("A copies a property"), copyProperty, 2, propertyRows},
        {QStringLiteral("A saves a new property"), saveNewProperty, 2, propertyRows},
        {QStringLiteral("A transfers a property"), transferProperty, 2, propertyRows},
        {QStringLiteral("A saves a declaration run"), saveDeclarations, 2, ledger + QStringList{"BEYAN"}},
        {QStringLiteral("A plans instalments"), planInstalments, 2, ledger},
        {QStringLiteral("A sells a property"), sellProperty, 2, propertyRows},
        {QStringLiteral("A saves a new taxpayer"), saveNewTaxpayer, 2, {"MUKELLEF"}},
        {QStringLiteral("A saves a new person"), saveNewPerson, 1},
        {QStringLiteral("A opens the person editor"), openPersonEditor, 1},
        {QStringLiteral("A saves the person editor"), savePersonEditor, 2, {"SICIL", "KIMLIK", "ADRES"}},
        {QStringLiteral("B saves a person"), savePersonAtB, 2},
    };
    plan.invariants = {
        {QStringLiteral("no row without its taxpayer or person"),
         [](TaxpayerHoldsWorld& w) {
             QStringList out;
             for (const registry::RowsWithoutParent& f : registry::rowsWithoutParent(w.desks.a()))
                 out << registry::describe(f);
             return out;
         }},
        {QStringLiteral("a merge leaves nothing under its source"), [](TaxpayerHoldsWorld& w) { return w.leftBehind; }},
        {QStringLiteral("no editor's save over a row changed since it was read"),
         [](TaxpayerHoldsWorld& w) { return w.overwrites; }},
        {QStringLiteral("the books' standing checks"),
         [](TaxpayerHoldsWorld& w) { return year_sim::standingFindings(w.desks.a(), 0, kAt.date()); }},
    };
    // Desk A's view: what B holds uncommitted is not there for it, and B's own refusals end its
    // held change (which the registry's refusals leave untouched).
    plan.tablesState = [](TaxpayerHoldsWorld& w, const QStringList& tables) {
        return testing_support::tablesState(w.desks.a(), tables);
    };
    plan.length = 10;
    plan.chains = 5;
    return plan;
}

} // namespace chain_plans
