#include "plans/money_chains.h"
#include "plans/check_chains.h"

#include "accounting/accounting_fixture.h"
#include "accounting/accrual_journal.h"
#include "accounting/collection_transfer_fixture.h"
#include "accounting/collection_journal.h"
#include "accounting/transfer_frame.h"
#include "accounting/transfer_rows.h"
#include "accruals/accrual_dispatch.h"
#include "accruals/voucher_entry.h"
#include "city/picked_lines.h"
#include "collections/collection_codes.h"
#include "collections/collection_deletion.h"
#include "collections/collection_deposits.h"
#include "collections/detailed_dispatch.h"
#include "collections/receipt_print.h"
#include "collections/collection_dispatch.h"
#include "collections/collection_numbers.h"
#include "collections/collection_offer.h"
#include "collections/late_charge_moments.h"
#include "collections/collection_save.h"
#include "debts/debt_statement_rows.h"
#include "debts/remaining_debts.h"
#include "debts/service_letters.h"
#include "definitions/revenue_accounts.h"
#include "ledger/ledger.h"
#include "rescheduling/instalment_plan.h"
#include "rescheduling/instalment_save.h"
#include "ledger/transfer_stamps.h"
#include "support/desk_race.h"
#include "support/table_state.h"
#include "support/test_database.h"
#include "year/year_checks.h"

#include <QSet>
#include <cmath>
#include <functional>
#include <optional>

namespace chain_plans {

using namespace testing_support::chains;

namespace {

const QDate kDay(2024, 4, 10);
const QDateTime kNow(kDay, QTime(11, 0));

struct Taxpayer {
    qint64 MUKNO;
    qint64 TEKSICNO;
};

// The world's taxpayers: 1, 2 (and 3 on the edge ledger), registry numbers 101, 102, 103.
QList<Taxpayer> taxpayersOf(const MoneyWorld& w)
{
    QList<Taxpayer> out;
    for (int n = 1; n <= w.taxpayers; ++n) out << Taxpayer{n, 100 + n};
    return out;
}

Taxpayer pickTaxpayer(const MoneyWorld& w, Draw& draw)
{
    return draw.pick(taxpayersOf(w));
}

// Taxpayer 1 owes five lines on two accounts (one with VAT), taxpayer 2 three; none due yet, so
// the desk charges nothing late and a line's amount is what it collects.
void buildLedger(db::Connection& c)
{
    c.exec("DELETE FROM HESKOD");
    c.exec("INSERT INTO HESKOD(TUR,YHKOD,YHADI,HKOD,GEC) VALUES ('2','01','Bina Vergisi','120.05.01','E')");
    c.exec("INSERT INTO HESKOD(TUR,YHKOD,YHADI,HKOD,KDVHES,GEC) VALUES "
           "('2','05','Çevre Temizlik','120.05.05','391.05','E')");
    c.exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI) VALUES (101, 'G', 'AHMET', 'YILMAZ')");
    c.exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI) VALUES (102, 'G', 'AYŞE', 'ÇELİK')");
    c.exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (1, 101, 'N')");
    c.exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (2, 102, 'N')");
    const struct {
        int THKFISNO;
        int MUKNO;
        int TEKSICNO;
        int HARNO;
        const char* YHKOD;
        const char* YIL;
        int DONEM;
        double TUTAR;
        double KDV;
    } lines[] = {
        {3001, 1, 101, 5001, "01", "2024", 1, 100, 0},   {3001, 1, 101, 5002, "05", "2024", 1, 200, 40},
        {3001, 1, 101, 5003, "01", "2024", 2, 35, 0},    {3001, 1, 101, 5004, "01", "2024", 2, 50.5, 0},
        {3001, 1, 101, 5005, "05", "2024", 2, 12.25, 2.45}, {3002, 2, 102, 5101, "01", "2024", 1, 80, 0},
        {3002, 2, 102, 5102, "05", "2024", 1, 60, 12},   {3002, 2, 102, 5103, "01", "2024", 2, 250, 0},
    };
    QMap<int, double> totals;
    QMap<int, QPair<int, int>> owners;
    for (const auto& l : lines) {
        c.exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, VTAR, TUTAR, KDV, GEC,"
               " THSFISNO, MAKNO, BELGENO, ILGNO, TAKFISNO, TAKNO, YFISNO, YTAKNO, ICRANO) VALUES ('2', :F, :S, :M,"
               " :H, :Y, :YIL, :D, '2024-11-30', :T, :K, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0)",
               {{"F", l.THKFISNO}, {"S", l.TEKSICNO}, {"M", l.MUKNO}, {"H", l.HARNO}, {"Y", l.YHKOD}, {"YIL", l.YIL},
                {"D", l.DONEM}, {"T", l.TUTAR}, {"K", l.KDV}});
        totals[l.THKFISNO] += l.TUTAR + l.KDV;
        owners[l.THKFISNO] = {l.MUKNO, l.TEKSICNO};
    }
    for (auto it = totals.constBegin(); it != totals.constEnd(); ++it)
        c.exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, THSDUR, TUTAR, THKTUR, IRSNO) VALUES"
               " ('2', :F, :S, :M, '2024-01-10', 'A', :T, '1', 0)",
               {{"F", it.key()}, {"S", owners[it.key()].second}, {"M", owners[it.key()].first}, {"T", it.value()}});
    c.exec(c.dialect().setGeneratorStatement("MAKNO", 4500));
}

// --- reading what the screens read ---

// The taxpayer's lines paid by voucher THSFISNO (0: his open lines).
QList<collections::PickedRow> linesOf(db::Connection& c, qint64 MUKNO, qint64 THSFISNO)
{
    auto q = c.prepare(QStringLiteral("SELECT %1 FROM THKTHS WHERE TUR='2' AND MUKNO=:M AND COALESCE(THSFISNO,0)=:F"
                                      " AND COALESCE(ICRANO,0)=0 ORDER BY HARNO")
                           .arg(QLatin1String(city::kPickedColumns)));
    q.bind("M", MUKNO).bind("F", THSFISNO).exec();
    QList<collections::PickedRow> out;
    while (q.next()) out << city::pickedRowOf(q);
    return out;
}

struct StoredVoucher {
    qint64 THSFISNO = 0;
    qint64 TEKSICNO = 0;
    qint64 MUKNO = 0;
    QString ODTUR;
    QString THSTUR;
    qint64 MAKNO = 0;
    qint64 BELGENO = 0;
    Money TUTAR;
    qint64 IRSNO = 0;
    QString VEZ;
};

// The property-tax vouchers of the day, normal ones or (`cancelled`) those cancelled.
QList<StoredVoucher> vouchers(db::Connection& c, const QString& where = QStringLiteral("THSTUR='N'"))
{
    auto q = c.prepare("SELECT THSFISNO, TEKSICNO, MUKNO, ODTUR, THSTUR, MAKNO, BELGENO, TUTAR, IRSNO, VEZ FROM TAHSIL"
                       " WHERE TUR='2' AND " + where + " ORDER BY THSFISNO");
    q.exec();
    QList<StoredVoucher> out;
    while (q.next())
        out << StoredVoucher{q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong(),
                             q.value(3).toString().trimmed(), q.value(4).toString().trimmed(), q.value(5).toLongLong(),
                             q.value(6).toLongLong(), Money::fromVariant(q.value(7)), q.value(8).toLongLong(),
                             q.value(9).toString().trimmed()};
    return out;
}

collections::CollectionDraft draftFor(const Taxpayer& t, const QString& ODTUR)
{
    collections::CollectionDraft d;
    d.MUKNO = t.MUKNO;
    d.TEKSICNO = t.TEKSICNO;
    d.TARIH = kDay;
    d.dateText = kDay.toString("dd/MM/yyyy");
    d.ACIK = QStringLiteral("EMLAK TAHSİLATI");
    d.DUZ = QStringLiteral("VEZNEDAR");
    d.VEZNO = 1;
    d.SERI = QStringLiteral("A");
    d.ODTUR = ODTUR;
    d.paymentIndex = collections::paymentTypeIndex(ODTUR);
    return d;
}

QString outcomeText(const collections::SaveResult& r)
{
    if (r.saved()) return QStringLiteral("saved voucher %1 number %2 total %3").arg(r.THSFISNO).arg(r.number).arg(r.total.toPlain(2));
    return QStringLiteral("refused (%1) %2").arg(int(r.outcome)).arg(collections::saveMessage(r));
}

// A refused save: what the program can only end with a database error is the chain's failure.
void failOnError(const collections::SaveResult& r)
{
    if (r.outcome == collections::SaveOutcome::Failed) throw StepFailed("save failed: " + r.error);
}

// A save's outcome: its work done when saved; the desk's refusal with the words it showed
// otherwise (a database error is the step's own failure).
Outcome saveOutcome(const QString& what, const collections::SaveResult& r)
{
    failOnError(r);
    const QString said = what + outcomeText(r);
    if (r.saved()) return said;
    return refused(said, collections::saveMessage(r));
}

// The tables a refused step must leave as it found them. A refused save's receipt number is
// recorded unused in a unit of its own before the save (MAKBOS, and its audit record), so those
// are not among them. "accounting:" names a table of the accounting database.
const QStringList kSaveTables = {"TAHSIL", "THKTHS", "EMANET", "TAHAK"};
const QStringList kUndoTables = {"TAHSIL", "THKTHS", "EMANET", "TAHAK", "TERSKAYIT", "IPTAL"};
const QStringList kTransferTables = {"TAHSIL", "TAHAK", "IRSALIYE", "IRSBEKLE", "TERSKAYIT", "IRSHES", "IRSHESKOD",
                                     "accounting:YEVMIYE", "accounting:MUHHAR", "accounting:TESMUZ"};

QString moneyTablesState(MoneyWorld& w, const QStringList& tables)
{
    static const QString kAccounting = QStringLiteral("accounting:");
    QStringList main, accounting;
    for (const QString& t : tables)
        (t.startsWith(kAccounting) ? accounting : main) << (t.startsWith(kAccounting) ? t.mid(kAccounting.size()) : t);
    return testing_support::tablesState(*w.main, main) + QStringLiteral("\n") +
           testing_support::tablesState(*w.accounting, accounting);
}

// A step whose work is to meet the desk's refusal holds it to what the runner holds a refused
// step to: the tables it touches as they were, the words Turkish and free of the engine's.
void expectRefusal(MoneyWorld& w, const QString& before, const QStringList& tables, const QString& said)
{
    const QStringList wording = refusalWordingFindings(said);
    if (!wording.isEmpty()) throw StepFailed(wording.join(QStringLiteral("; ")));
    const QString now = moneyTablesState(w, tables);
    if (now != before)
        throw StepFailed("the refusal changed rows: " + testing_support::tablesStateDifferences(before, now).join("; "));
}

QString letters() { return QStringLiteral("NBMKTPD"); }

// The desk's offer of a taxpayer on the chain's day, with the charges of the moment.
QList<collections::OfferRow> offerOf(MoneyWorld& w, const Taxpayer& t)
{
    collections::ChargeContext context;
    context.rates = w.rates;
    context.settings = w.calculation;
    context.clock = [] { return kNow; };
    return collections::readOffer(*w.main, t.MUKNO, t.TEKSICNO, context, {});
}

// The cashier picks open lines with the charge the desk gives each (overdue variant).
void chargeAsTheDesk(MoneyWorld& w, const Taxpayer& t, QList<collections::PickedRow>& picked)
{
    if (!w.overdue) return;
    QHash<qint64, Money> charge;
    for (const collections::OfferRow& r : offerOf(w, t))
        if (!r.wholeVoucher()) charge.insert(r.HARNO, r.GEC);
    for (collections::PickedRow& row : picked)
        if (charge.contains(row.HARNO)) row.GEC = charge.value(row.HARNO);
}

// --- the operations ---

Outcome pay(MoneyWorld& w, Draw& draw)
{
    const Taxpayer t = pickTaxpayer(w, draw);
    const QList<collections::PickedRow> open = linesOf(*w.main, t.MUKNO, 0);
    if (open.isEmpty()) return idle(QStringLiteral("taxpayer %1 owes nothing").arg(t.MUKNO));
    const QString ODTUR = QString(letters().at(draw.below(7)));
    collections::CollectionDraft d = draftFor(t, ODTUR);
    for (const collections::PickedRow& row : open)
        if (draw.chance(60)) d.picked << row;
    if (d.picked.isEmpty()) d.picked << draw.pick(open);
    chargeAsTheDesk(w, t, d.picked);
    // The screen keeps a receipt number a refused save drew for the same taxpayer.
    if (collections::keepsReceiptNumber(ODTUR) && w.heldNumber > 0 && w.heldFor == t.MUKNO)
        d.numberText = QString::number(w.heldNumber);
    const collections::SaveResult r = collections::KAYITISLEMI(*w.main, w.settings, d, kNow);
    failOnError(r);
    if (r.saved()) {
        if (collections::keepsReceiptNumber(ODTUR)) {
            w.receiptOf[r.THSFISNO] = r.number;
            if (r.number == w.heldNumber) w.heldNumber = 0;
        }
    } else if (r.numberDrawn) {
        w.heldNumber = r.number;
        w.heldFor = t.MUKNO;
    }
    return saveOutcome(QStringLiteral("taxpayer %1 pays %2 lines by %3: ").arg(t.MUKNO).arg(d.picked.size()).arg(ODTUR), r);
}

// A cashier types the receipt number of a pad by hand: a few numbers ahead of the generator, so
// the desk's own draws reach it later.
Outcome payWithATypedReceipt(MoneyWorld& w, Draw& draw)
{
    const Taxpayer t = pickTaxpayer(w, draw);
    const QList<collections::PickedRow> open = linesOf(*w.main, t.MUKNO, 0);
    if (open.isEmpty()) return idle(QStringLiteral("taxpayer %1 owes nothing").arg(t.MUKNO));
    collections::CollectionDraft d = draftFor(t, draw.chance(50) ? QStringLiteral("N") : QStringLiteral("K"));
    d.picked << draw.pick(open);
    chargeAsTheDesk(w, t, d.picked);
    const qint64 at = w.main->scalar("SELECT GEN_ID(GEN_MAKNO,0) FROM RDB$DATABASE").toLongLong();
    const qint64 typed = at + 1 + draw.below(3);
    d.numberText = QString::number(typed);
    const collections::SaveResult r = collections::KAYITISLEMI(*w.main, w.settings, d, kNow);
    failOnError(r);
    if (r.saved()) w.receiptOf[r.THSFISNO] = r.number;
    return saveOutcome(QStringLiteral("taxpayer %1 pays by %2 with receipt number %3 typed (the generator at %4): ")
                           .arg(t.MUKNO)
                           .arg(d.ODTUR)
                           .arg(typed)
                           .arg(at),
                       r);
}

// A cashier picks a line another voucher has just paid: the save is refused, and the receipt
// number it drew stays with the screen.
Outcome payAPaidLine(MoneyWorld& w, Draw& draw)
{
    const QList<StoredVoucher> live = vouchers(*w.main);
    if (live.isEmpty()) return idle(QStringLiteral("no voucher"));
    const StoredVoucher v = draw.pick(live);
    const QList<collections::PickedRow> paid = linesOf(*w.main, v.MUKNO, v.THSFISNO);
    if (paid.isEmpty()) return idle(QStringLiteral("voucher without lines"));
    collections::CollectionDraft d = draftFor({v.MUKNO, v.TEKSICNO}, QStringLiteral("N"));
    collections::PickedRow row = draw.pick(paid);
    row.GEC = Money();
    d.picked << row;
    if (w.heldNumber > 0 && w.heldFor == v.MUKNO) d.numberText = QString::number(w.heldNumber);
    const QString before = moneyTablesState(w, kSaveTables);
    const collections::SaveResult r = collections::KAYITISLEMI(*w.main, w.settings, d, kNow);
    failOnError(r);
    if (r.saved()) throw StepFailed(QStringLiteral("a line of voucher %1 was paid again").arg(v.THSFISNO));
    // The step's work is the desk's refusal: held to what a refusal is.
    expectRefusal(w, before, kSaveTables, collections::saveMessage(r));
    if (r.numberDrawn) {
        // A number held for another taxpayer's screen is given up when the screen closes.
        if (w.heldNumber > 0 && w.heldNumber != r.number)
            collections::logUnusedReceiptNumber(*w.main, w.settings, w.heldNumber, w.heldFor, kNow);
        w.heldNumber = r.number;
        w.heldFor = v.MUKNO;
    }
    return QStringLiteral("a paid line of voucher %1 refused, number %2 held").arg(v.THSFISNO).arg(r.number);
}

// The collection screen closes: the number it holds is recorded as unused.
Outcome closeScreen(MoneyWorld& w, Draw& draw)
{
    QString refusedFirst;
    if (w.heldNumber <= 0) {
        // None held: the screen meets a paid line first, which leaves it the number it drew.
        const Outcome paid = payAPaidLine(w, draw);
        if (w.heldNumber <= 0) return idle(QStringLiteral("no number held: ") + paid.text());
        refusedFirst = paid.text() + QStringLiteral("; ");
    }
    collections::logUnusedReceiptNumber(*w.main, w.settings, w.heldNumber, w.heldFor, kNow);
    const QString said = refusedFirst + QStringLiteral("number %1 given up").arg(w.heldNumber);
    w.heldNumber = 0;
    return said;
}

// The vouchers the collection screen may change: not sent to accounting, not the desk's.
QList<StoredVoucher> changeableVouchers(MoneyWorld& w)
{
    QList<StoredVoucher> open;
    for (const StoredVoucher& v : vouchers(*w.main))
        if (v.IRSNO <= 0 && v.VEZ != QLatin1String("E")) open << v;
    return open;
}

// A voucher not yet sent to accounting, changed: its lines (some let go, some taken), its
// payment type and, for a type paid by document, now and then a deposit from the dialog.
Outcome change(MoneyWorld& w, Draw& draw)
{
    const QList<StoredVoucher> open = changeableVouchers(w);
    if (open.isEmpty()) return idle(QStringLiteral("no voucher to change"));
    const StoredVoucher v = draw.pick(open);
    const Taxpayer t{v.MUKNO, v.TEKSICNO};
    QString ODTUR = draw.chance(50) ? v.ODTUR : QString(letters().at(draw.below(7)));
    // Back to a receipt type only with the receipt number the voucher carried.
    if (collections::keepsReceiptNumber(ODTUR) && !w.receiptOf.contains(v.THSFISNO)) ODTUR = QStringLiteral("B");
    collections::CollectionDraft d = draftFor(t, ODTUR);
    d.isNew = false;
    d.THSFISNO = v.THSFISNO;
    for (const collections::PickedRow& row : linesOf(*w.main, v.MUKNO, v.THSFISNO))
        if (draw.chance(75)) d.picked << row;
    for (const collections::PickedRow& row : linesOf(*w.main, v.MUKNO, 0))
        if (draw.chance(30)) d.picked << row;
    if (d.picked.isEmpty()) {
        const QList<collections::PickedRow> own = linesOf(*w.main, v.MUKNO, v.THSFISNO);
        if (own.isEmpty()) return idle(QStringLiteral("voucher %1 has no lines").arg(v.THSFISNO));
        d.picked << own.first();
    }
    if (collections::keepsReceiptNumber(ODTUR)) d.numberText = QString::number(w.receiptOf.value(v.THSFISNO));
    else if (ODTUR == v.ODTUR && v.BELGENO > 0) d.numberText = QString::number(v.BELGENO);
    else d.numberText = QString::number(w.nextDocument++);
    QString deposit;
    if (!collections::keepsReceiptNumber(ODTUR) && draw.chance(50)) {
        // The dialog: what is sent now, over what the taxpayer already has.
        static const QList<int> sends = {0, 100, 500};
        const Money sent = Money::fromUnits(qint64(draw.pick(sends)) * Money::kUnitsPerLira);
        const Money total = collections::previousDeposits(*w.main, v.MUKNO) + sent;
        if (total >= collections::voucherTotal(d.picked)) {
            d.deposit = total;
            d.depositSent = sent;
            d.depositText = QStringLiteral("EMANET");
            deposit = QStringLiteral(" with a deposit of %1 (%2 sent)").arg(total.toPlain(2), sent.toPlain(2));
        }
    }
    const collections::SaveResult r = collections::KAYITISLEMI(*w.main, w.settings, d, kNow);
    failOnError(r);
    if (r.saved() && collections::keepsReceiptNumber(ODTUR)) w.receiptOf[v.THSFISNO] = r.number;
    return saveOutcome(QStringLiteral("voucher %1 %2 -> %3, %4 lines%5: ")
                           .arg(v.THSFISNO)
                           .arg(v.ODTUR, ODTUR)
                           .arg(d.picked.size())
                           .arg(deposit),
                       r);
}

// The chosen vouchers of the cases the desk is known to meet, each by a rule of its own.

// A new voucher by `ODTUR` of the drawn taxpayer's open lines, all of them or (`some`) a few.
Outcome payBy(MoneyWorld& w, Draw& draw, const QString& ODTUR, bool fromDeposit)
{
    const Taxpayer t = pickTaxpayer(w, draw);
    const QList<collections::PickedRow> open = linesOf(*w.main, t.MUKNO, 0);
    if (open.isEmpty()) return idle(QStringLiteral("taxpayer %1 owes nothing").arg(t.MUKNO));
    collections::CollectionDraft d = draftFor(t, ODTUR);
    d.picked << open.first();
    chargeAsTheDesk(w, t, d.picked);
    QString sent;
    if (fromDeposit) {
        d.deposit = collections::previousDeposits(*w.main, t.MUKNO);
        // The taxpayer's deposit does not cover the line: he sends what is missing and 100.00 more
        // (the dialog's "what is sent now"), the rest staying on deposit.
        const Money total = collections::voucherTotal(d.picked);
        if (d.deposit < total) {
            const qint64 lira = Money::kUnitsPerLira;
            d.depositSent = Money::fromUnits(((total - d.deposit).units() / (100 * lira) + 2) * 100 * lira);
            d.deposit += d.depositSent;
            d.depositText = QStringLiteral("EMANET");
            sent = QStringLiteral(" (%1 sent to deposit)").arg(d.depositSent.toPlain(2));
        }
    }
    const collections::SaveResult r = collections::KAYITISLEMI(*w.main, w.settings, d, kNow);
    failOnError(r);
    if (r.saved() && collections::keepsReceiptNumber(ODTUR)) w.receiptOf[r.THSFISNO] = r.number;
    return saveOutcome(
        QStringLiteral("taxpayer %1 pays a line by %2%3%4: ").arg(t.MUKNO).arg(ODTUR, fromDeposit ? " from the deposit" : "", sent),
        r);
}

// The changeable voucher a rule picks: the newest of the day not sent to accounting.
std::optional<StoredVoucher> newestOpen(MoneyWorld& w, const std::function<bool(const StoredVoucher&)>& fits)
{
    std::optional<StoredVoucher> found;
    for (const StoredVoucher& v : vouchers(*w.main))
        if (v.IRSNO <= 0 && fits(v)) found = v;
    return found;
}

Outcome changeTypeOf(MoneyWorld& w, const StoredVoucher& v, const QString& ODTUR, Money sent)
{
    collections::CollectionDraft d = draftFor({v.MUKNO, v.TEKSICNO}, ODTUR);
    d.isNew = false;
    d.THSFISNO = v.THSFISNO;
    d.picked = linesOf(*w.main, v.MUKNO, v.THSFISNO);
    if (collections::keepsReceiptNumber(ODTUR)) d.numberText = QString::number(w.receiptOf.value(v.THSFISNO));
    else d.numberText = QString::number(w.nextDocument++);
    if (sent > Money()) {
        d.depositSent = sent;
        d.deposit = collections::previousDeposits(*w.main, v.MUKNO) + sent;
        d.depositText = QStringLiteral("FAZLA ÖDEME");
    }
    const collections::SaveResult r = collections::KAYITISLEMI(*w.main, w.settings, d, kNow);
    failOnError(r);
    return saveOutcome(
        QStringLiteral("voucher %1 %2 -> %3%4: ")
            .arg(v.THSFISNO)
            .arg(v.ODTUR, ODTUR, sent > Money() ? " with " + sent.toPlain(2) + " sent to deposit" : QString()),
        r);
}

// The newest open voucher changed to "Banka" with 500.00 sent to deposit.
Outcome changeToBankWithDeposit(MoneyWorld& w, Draw& draw)
{
    auto v = newestOpen(w, [](const StoredVoucher&) { return true; });
    QString paid;
    if (!v) {
        // None open: the taxpayer pays a line in cash first.
        const Outcome cash = payBy(w, draw, QStringLiteral("N"), false);
        if (!cash.worked()) return cash;
        paid = cash.text();
        v = newestOpen(w, [](const StoredVoucher&) { return true; });
        if (!v) throw StepFailed(QStringLiteral("the cash voucher just saved is not open"));
    }
    const Outcome changed = changeTypeOf(w, *v, QStringLiteral("B"), Money::fromUnits(500 * Money::kUnitsPerLira));
    return paid.isEmpty() ? changed : afterFirstPart(paid, changed);
}

// The newest open voucher of a document type that once carried a receipt number, changed back
// to "Nakit" or "Kredi Kartı" with that number.
Outcome changeBackToReceipt(MoneyWorld& w, Draw& draw)
{
    const auto v = newestOpen(w, [&w](const StoredVoucher& v) {
        return !collections::keepsReceiptNumber(v.ODTUR) && w.receiptOf.contains(v.THSFISNO);
    });
    if (v) return changeTypeOf(w, *v, draw.chance(50) ? QStringLiteral("N") : QStringLiteral("K"), Money());
    // None: the cashier changes the newest open receipt to "Banka" first, then back.
    auto receipt = newestOpen(w, [&w](const StoredVoucher& v) {
        return collections::keepsReceiptNumber(v.ODTUR) && w.receiptOf.contains(v.THSFISNO) && v.VEZ != QLatin1String("E");
    });
    QString paid;
    if (!receipt) {
        // Nor a receipt: the taxpayer pays a line in cash first.
        const Outcome cash = payBy(w, draw, QStringLiteral("N"), false);
        if (!cash.worked()) return cash;
        paid = cash.text() + QStringLiteral("; ");
        receipt = newestOpen(w, [&w](const StoredVoucher& v) {
            return collections::keepsReceiptNumber(v.ODTUR) && w.receiptOf.contains(v.THSFISNO);
        });
        if (!receipt) throw StepFailed(QStringLiteral("the cash voucher just saved is not open"));
    }
    const Outcome away = changeTypeOf(w, *receipt, QStringLiteral("B"), Money());
    if (!away.worked()) return paid.isEmpty() ? away : afterFirstPart(paid, away);
    const auto changed = newestOpen(w, [&](const StoredVoucher& v) { return v.THSFISNO == receipt->THSFISNO; });
    if (!changed) throw StepFailed(QStringLiteral("voucher %1 is gone after its change").arg(receipt->THSFISNO));
    const Outcome back = changeTypeOf(w, *changed, receipt->ODTUR, Money());
    return afterFirstPart(paid + away.text(), back);
}

collections::UndoRequest requestOf(const StoredVoucher& v)
{
    collections::UndoRequest u;
    u.TEKSICNO = v.TEKSICNO;
    u.MUKNO = v.MUKNO;
    u.THSFISNO = v.THSFISNO;
    u.MAKNO = v.MAKNO;
    u.TARIH = kDay;
    u.TUTAR = v.TUTAR;
    u.VEZ = v.VEZ;
    u.THSTUR = v.THSTUR;
    u.place = collections::UndoPlace::List;
    u.transferredAcknowledged = true;
    return u;
}

// A deletion's and a cancellation's outcome: done, or refused with the warning the list showed
// (a database failure is the step's own).
Outcome deletionOutcome(const StoredVoucher& v, const collections::DeletionResult& r)
{
    if (r.outcome == collections::UndoOutcome::Failed) throw StepFailed("deletion failed: " + r.message);
    const QString said = QStringLiteral("deletion of %1 (number %2): %3%4")
                             .arg(v.THSFISNO)
                             .arg(v.MAKNO)
                             .arg(r.message, r.rewound ? QStringLiteral(", receipt number wound back") : QString());
    if (r.outcome == collections::UndoOutcome::Done) return said;
    return refused(said, r.message);
}

Outcome cancellationOutcome(const StoredVoucher& v, const collections::UndoResult& r)
{
    if (r.outcome == collections::UndoOutcome::Failed) throw StepFailed("cancellation failed: " + r.message);
    const QString said = QStringLiteral("cancellation of %1: %2").arg(v.THSFISNO).arg(r.message);
    if (r.outcome == collections::UndoOutcome::Done) return said;
    return refused(said, r.message);
}

Outcome deleteVoucher(MoneyWorld& w, Draw& draw)
{
    const QList<StoredVoucher> live = vouchers(*w.main);
    if (live.isEmpty()) return idle(QStringLiteral("no voucher"));
    const StoredVoucher v = draw.pick(live);
    const collections::UndoCheck check = collections::checkDeletion(*w.main, w.settings, requestOf(v));
    if (!check.mayGoOn()) return refused(QStringLiteral("deletion of %1 refused").arg(v.THSFISNO), check.message);
    return deletionOutcome(v, collections::runDeletion(*w.main, w.settings, requestOf(v), kNow));
}

Outcome cancelVoucher(MoneyWorld& w, Draw& draw)
{
    const QList<StoredVoucher> live = vouchers(*w.main);
    if (live.isEmpty()) return idle(QStringLiteral("no voucher"));
    const StoredVoucher v = draw.pick(live);
    const collections::UndoCheck check = collections::checkCancellation(*w.main, w.settings, requestOf(v));
    if (!check.mayGoOn()) return refused(QStringLiteral("cancellation of %1 refused").arg(v.THSFISNO), check.message);
    return cancellationOutcome(v, collections::runCancellation(*w.main, w.settings, requestOf(v), kNow));
}

// The oldest voucher of the day deleted: its receipt number is not the generator's last.
Outcome deleteOldest(MoneyWorld& w, Draw&)
{
    for (const StoredVoucher& v : vouchers(*w.main)) {
        if (v.IRSNO > 0) continue;
        return deletionOutcome(v, collections::runDeletion(*w.main, w.settings, requestOf(v), kNow));
    }
    return idle(QStringLiteral("no voucher to delete"));
}

// The oldest voucher already in accounting cancelled.
Outcome transfer(MoneyWorld& w, Draw&);

Outcome cancelTransferred(MoneyWorld& w, Draw& draw)
{
    for (const StoredVoucher& v : vouchers(*w.main)) {
        if (v.IRSNO <= 0) continue;
        return cancellationOutcome(v, collections::runCancellation(*w.main, w.settings, requestOf(v), kNow));
    }
    // None yet: the accountant sends the day first, then the oldest sent is cancelled.
    if (vouchers(*w.main, QStringLiteral("THSTUR='N' AND COALESCE(IRSNO,0)=0")).isEmpty())
        return idle(QStringLiteral("no voucher in accounting nor to send"));
    const Outcome sent = transfer(w, draw);
    for (const StoredVoucher& v : vouchers(*w.main)) {
        if (v.IRSNO <= 0) continue;
        return afterFirstPart(sent.text(),
                              cancellationOutcome(v, collections::runCancellation(*w.main, w.settings, requestOf(v), kNow)));
    }
    return idle(QStringLiteral("the day's transfer sent nothing: ") + sent.text());
}

// What the voucher posts on each account when sent with the window's accounts of the day: its
// lines as a transfer of it alone would post them.
QMap<QString, Money> postingsOf(MoneyWorld& w, const StoredVoucher& v)
{
    QList<ledger::CancelledPosting> rows;
    auto q = w.main->prepare("SELECT THKFISNO, HARNO, YIL, DONEM, YHKOD, TUTAR, KDV, GEC FROM THKTHS WHERE TUR='2' AND"
                             " THSFISNO=:F AND MUKNO=:M ORDER BY HARNO");
    q.bind("F", v.THSFISNO).bind("M", v.MUKNO).exec();
    int SIRA = 0;
    while (q.next()) {
        ledger::CancelledPosting p;
        p.TUR = QStringLiteral("2");
        p.THSFISNO = v.THSFISNO;
        p.SIRA = ++SIRA;
        p.TEKSICNO = v.TEKSICNO;
        p.MUKNO = v.MUKNO;
        p.MAKNO = v.MAKNO;
        p.BELGENO = v.BELGENO;
        p.ODTUR = v.ODTUR;
        p.THSTUR = v.THSTUR;
        p.IRSYIL = QStringLiteral("2024");
        p.THKFISNO = q.value(0).toLongLong();
        p.HARNO = q.value(1).toLongLong();
        p.YIL = q.value(2).toString();
        p.DONEM = q.value(3).toInt();
        p.YHKOD = q.value(4).toString();
        p.TUTAR = Money::fromVariant(q.value(5));
        p.KDV = Money::fromVariant(q.value(6));
        p.GEC = Money::fromVariant(q.value(7));
        rows << p;
    }
    QMap<QString, Money> out;
    if (rows.isEmpty()) return out;
    // The reversal of the voucher, turned round.
    const accounting::CollectionVoucher reversed =
        accounting::reversalVoucher(rows, accounting::CollectionLayout::Merged, accounting::AccountTable::load(*w.main),
                                    w.bankAccount, w.cardAccount);
    for (const accounting::JournalLine& l : reversed.lines) out[l.HKOD.trimmed()] += l.ALACAK - l.BORC;
    return out;
}

// The collection summary for the day (`userNo` >= 0: one cashier's list) as the transfer window
// reads it when it opens, as the accountant has set its accounts, and "F5-Aktar"'s plan for it.
struct PreparedTransfer {
    collections::CollectionDispatch dispatch;
    std::unique_ptr<accounting::CollectionVoucherWriter> writer;
    accounting::TransferPlan plan;
};

// The day's open list as the dispatch list, the summary and the transfer read it.
collections::DispatchSelection daySelection()
{
    collections::DispatchSelection s;
    s.mode = collections::DispatchMode::Daily;
    s.startText = kDay.toString("dd/MM/yyyy");
    s.workYear = QStringLiteral("2024");
    s.ThsDispatchRevenueType = QStringLiteral("2");
    s.openOnly = true;
    return s;
}

PreparedTransfer prepareTransfer(MoneyWorld& w, int userNo = -1)
{
    using namespace accounting;
    collections::DispatchSelection s = daySelection();
    if (userNo >= 0) {
        s.userChosen = true;
        s.ThsDispatchUserNo = userNo;
        s.userText = QString::number(userNo);
    }
    PreparedTransfer t;
    t.dispatch = collections::collectionSummary(*w.main, s);
    collections::setPaymentTypes(t.dispatch, collections::dispatchTypeTotals(*w.main, s));
    VoucherRequest boxes;
    boxes.YEVTAR = kDay;
    boxes.ACIK = QStringLiteral("ZERPA TAHSİLATI");
    boxes.unitText = QStringLiteral("Mali Hizmetler");
    boxes.bankText = w.bankAccount + QStringLiteral(":HALK BANKASI");
    boxes.cardAccount = w.cardAccount;
    boxes.year = QStringLiteral("2024");
    t.writer = std::make_unique<CollectionVoucherWriter>(
        collectionVoucherRequest(t.dispatch, AccountTable::load(*w.main), boxes));
    t.plan.row = collectionDispatchRow(t.dispatch, 1, QStringLiteral("VEZNEDAR"));
    t.plan.journal = true;
    const collections::CollectionDispatch dispatch = t.dispatch;
    t.plan.stamp = [dispatch](db::Connection& m, qint64 IRSNO) { return TAHSILYAZ(m, dispatch, IRSNO); };
    return t;
}

// What each open voucher would post today, read before a transfer sends it, and the vouchers
// already sent.
struct BeforeTransfer {
    QSet<qint64> sent;
    QMap<qint64, QMap<QString, Money>> postings;
};

BeforeTransfer beforeTransfer(MoneyWorld& w)
{
    BeforeTransfer b;
    for (const StoredVoucher& v : vouchers(*w.main, QStringLiteral("COALESCE(IRSNO,0)>0"))) b.sent.insert(v.THSFISNO);
    for (const StoredVoucher& v : vouchers(*w.main, QStringLiteral("THSTUR='N' AND COALESCE(IRSNO,0)=0")))
        b.postings.insert(v.THSFISNO, postingsOf(w, v));
    return b;
}

// Keeps what the vouchers sent since `before` posted; how many they are.
int keepSent(MoneyWorld& w, const BeforeTransfer& before)
{
    int sent = 0;
    for (const StoredVoucher& v : vouchers(*w.main, QStringLiteral("COALESCE(IRSNO,0)>0")))
        if (!before.sent.contains(v.THSFISNO) && v.THSTUR == QLatin1String("N")) {
            w.sent.insert(v.THSFISNO, before.postings.value(v.THSFISNO));
            ++sent;
        }
    return sent;
}

// "F5-Aktar" of the collection summary for the day, as the accountant has set its accounts.
// `opened` runs after the window read the day's summary and the account table, before F5;
// `step` inside the transfer. `posted` takes the dispatch list's number of a transfer that posted.
Outcome transferWith(MoneyWorld& w, const std::function<void()>& opened, const accounting::TransferHook& step,
                     qint64* posted = nullptr)
{
    using namespace accounting;
    // The window's opening settles the transfers left unsettled first.
    const RecoveryResult recovered = accounting::recoverTransfers(*w.main, *w.accounting);
    PreparedTransfer t = prepareTransfer(w);
    if (opened) opened();
    const BeforeTransfer before = beforeTransfer(w);
    const TransferOutcome out = accounting::runTransfer(*w.main, *w.accounting, t.plan, *t.writer, step);
    if (out.status == TransferStatus::Failed || out.status == TransferStatus::Unresolved)
        throw StepFailed("transfer failed: " + out.message + " " + out.detail);
    if (posted) *posted = out.status == TransferStatus::Posted ? out.IRSNO : 0;
    const int sent = keepSent(w, before);
    const QString said = QStringLiteral("%1transfer %2: %3 vouchers sent, bank %4 card %5%6")
                             .arg(recovered.completed + recovered.undone > 0
                                      ? QStringLiteral("%1 unsettled transfers settled; ").arg(recovered.completed + recovered.undone)
                                      : QString())
                             .arg(out.IRSNO)
                             .arg(sent)
                             .arg(w.bankAccount, w.cardAccount,
                                  out.status == TransferStatus::Refused ? " refused: " + out.message : QString());
    if (out.status == TransferStatus::Refused) return refused(said, out.message);
    return said;
}

Outcome transfer(MoneyWorld& w, Draw&)
{
    return transferWith(w, {}, {});
}

// The day's transfer as the program made it before it kept its rounding with the transfer: each
// voucher posted as its lines summed, each group rounded by the layout, as such a transfer posted
// a voucher sent alone (transfer_fixture::madeBeforeTheSharesWereKept).
Outcome transferBeforeTheShares(MoneyWorld& w, Draw&)
{
    qint64 IRSNO = 0;
    const Outcome said = transferWith(w, {}, {}, &IRSNO);
    if (IRSNO <= 0) return said;
    transfer_fixture::SentWith with{w.bankAccount, w.cardAccount, accounting::AccountTable::load(*w.main)};
    for (const auto& [THSFISNO, nets] : transfer_fixture::madeBeforeTheSharesWereKept(
             *w.main, *w.accounting, IRSNO, accounting::CollectionLayout::Merged, with)) {
        QMap<QString, Money> kept;
        for (const auto& [account, net] : nets) kept[account.trimmed()] += net;
        w.sent.insert(THSFISNO, kept);
    }
    return said.text() + QStringLiteral(", posted as before the shares were kept");
}

// The accountant types another bank or card account on the transfer window.
Outcome changeAccounts(MoneyWorld& w, Draw& draw)
{
    if (draw.chance(50)) w.cardAccount = w.cardAccount == QLatin1String("108.02") ? "108.03" : "108.02";
    else w.bankAccount = w.bankAccount == QLatin1String("102.01") ? "102.02" : "102.01";
    // "Bilgileri Kaydet": the window's next opening starts from these accounts.
    accounting::TransferDefaults defaults = accounting::readTransferDefaults(*w.main);
    defaults.BANKOD = w.bankAccount;
    defaults.KREDI = w.cardAccount;
    accounting::saveTransferDefaults(*w.main, defaults);
    const accounting::TransferDefaults kept = accounting::readTransferDefaults(*w.main);
    if (kept.BANKOD != w.bankAccount || kept.KREDI != w.cardAccount)
        throw StepFailed(QStringLiteral("the transfer window's defaults kept bank %1 card %2").arg(kept.BANKOD, kept.KREDI));
    return QStringLiteral("bank %1 card %2, kept as the window's defaults").arg(w.bankAccount, w.cardAccount);
}

// The accounts window ("HESAP BİLGİLERİ") moves the revenue account `code` to another accounting
// code, at the desk `desk`.
QString changeAccountMappingOf(db::Connection& desk, const QString& code)
{
    const std::optional<definitions::AccountInput> read = definitions::findAccount(desk, code);
    if (!read) return QStringLiteral("no account %1").arg(code);
    definitions::AccountInput changed = *read;
    const QString base = QStringLiteral("120.05.") + code;
    changed.HKOD = read->HKOD.trimmed() == base ? QStringLiteral("120.06.") + code : base;
    const definitions::AccountSave r = definitions::saveAccount(desk, changed, read);
    return QStringLiteral("account %1: %2 -> %3 (%4)").arg(code, read->HKOD, changed.HKOD).arg(int(r));
}

// ... the account "01" or "05", drawn.
QString changeAccountMappingAt(db::Connection& desk, Draw& draw)
{
    return changeAccountMappingOf(desk, draw.chance(50) ? QStringLiteral("01") : QStringLiteral("05"));
}

Outcome changeAccountMapping(MoneyWorld& w, Draw& draw)
{
    return changeAccountMappingAt(*w.main, draw);
}

// --- the accrual vouchers to accounting ---

// The accrual transfer screen opened from the accrual summary's "Muhasebeye Aktar": the open
// vouchers of the filter summed by account, the account table and the work rows as the screen
// reads and writes them.
struct AccrualScreen {
    accruals::DispatchFilter filter;
    accruals::DispatchSummary summary;
    accounting::AccountTable accounts;
    std::unique_ptr<accounting::WorkRowSet> rows;
};

// The list the accountant draws: every open voucher up to the chain's day, or one voucher by its
// number.
AccrualScreen openAccrualScreen(db::Connection& desk, Draw& draw)
{
    AccrualScreen s;
    s.filter.revenueType = QStringLiteral("2");
    s.filter.workingYear = 2024;
    s.filter.openOnly = true;
    if (draw.chance(50)) {
        s.filter.reportType = accruals::DispatchReportType::DateRange;
        s.filter.firstDate = QDate(2024, 1, 1);
        s.filter.lastDate = kDay;
        s.filter.text1 = s.filter.firstDate.toString("dd.MM.yyyy");
        s.filter.text2 = kDay.toString("dd.MM.yyyy");
    } else {
        QList<qint64> numbers;
        auto q = desk.prepare("SELECT THKFISNO FROM TAHAK WHERE TUR='2' ORDER BY THKFISNO");
        q.exec();
        while (q.next()) numbers << q.value(0).toLongLong();
        s.filter.reportType = accruals::DispatchReportType::VoucherRange;
        s.filter.firstVoucher = s.filter.lastVoucher = numbers.isEmpty() ? 3001 : draw.pick(numbers);
        s.filter.text1 = s.filter.text2 = QString::number(s.filter.firstVoucher);
    }
    s.summary = accruals::dispatchSummary(desk, s.filter);
    s.accounts = accounting::AccountTable::load(desk);
    s.rows = std::make_unique<accounting::WorkRowSet>(desk);
    s.rows->write(accounting::accrualWorkRows(s.summary.rows));
    return s;
}

// What the vouchers the transfer IRSNO stamped carry, per account, as `accounts` maps their
// lines: each line's account debited on its receivable code and credited on the revenue code
// made from it; plan and restructuring lines left out.
QMap<QString, Money> accrualPostings(db::Connection& main, qint64 IRSNO, const accounting::AccountTable& accounts)
{
    QMap<QString, Money> out;
    auto q = main.prepare("SELECT L.YHKOD, L.TUTAR, L.KDV FROM TAHAK V JOIN THKTHS L ON L.TUR=V.TUR AND"
                          " L.THKFISNO=V.THKFISNO AND L.MUKNO=V.MUKNO WHERE V.TUR='2' AND V.IRSNO=:I AND"
                          " COALESCE(L.TAKFISNO,0)=0 AND COALESCE(L.YFISNO,0)=0");
    q.bind("I", IRSNO).exec();
    while (q.next()) {
        const QString code = accounts.firstOf(q.value(0).toString()).HKOD.trimmed();
        if (!code.startsWith(QLatin1String("120."))) continue;
        const Money amount = Money::fromVariant(q.value(1)) + Money::fromVariant(q.value(2));
        out[code] += amount;
        out[QStringLiteral("600.") + code.mid(4)] -= amount;
    }
    return out;
}

// The accrual screen's boxes of its journal voucher, as the chains fill them.
accounting::VoucherRequest accrualBoxes(const AccrualScreen& s)
{
    accounting::VoucherRequest boxes;
    boxes.kind = accounting::DispatchKind::Accrual;
    boxes.scratchNo = s.rows->ScratchNo();
    boxes.YEVTAR = kDay;
    boxes.ACIK = QStringLiteral("ZERPA TAHAKKUK FİŞİ");
    boxes.unitText = QStringLiteral("Mali Hizmetler");
    boxes.year = QStringLiteral("2024");
    boxes.accounts = &s.accounts;
    return boxes;
}

// "F5-Aktar" of the accrual screen, through the functions its command calls; `inside` runs in
// the transfer's first unit with its vouchers stamped, `step` at the transfer's steps.
accounting::TransferOutcome postAccruals(MoneyWorld& w, const AccrualScreen& s, const std::function<void()>& inside,
                                         const accounting::TransferHook& step)
{
    using namespace accounting;
    const VoucherRequest boxes = accrualBoxes(s);
    AccrualVoucherWriter writer(accrualVoucherRequest(*w.main, boxes, QStringLiteral("2024")));
    TransferPlan plan = accrualTransferPlan(s.filter, accounting::handOverOf(s.summary), boxes.year, w.settings.LoggedInUserNo,
                                            QStringLiteral("TAHAKKUKÇU"));
    plan.journal = true;
    if (inside) {
        const auto stamp = plan.stamp;
        plan.stamp = [stamp, inside](db::Connection& m, qint64 IRSNO) {
            const int stamped = stamp(m, IRSNO);
            inside();
            return stamped;
        };
    }
    const TransferOutcome out = accounting::runTransfer(*w.main, *w.accounting, plan, writer, step);
    if (out.status == TransferStatus::Failed || out.status == TransferStatus::Unresolved)
        throw StepFailed("accrual transfer failed: " + out.message + " " + out.detail);
    // A list of open vouchers is posted, one of none refused as nothing to transfer: nothing else
    // refuses the transfer of one desk.
    if (out.status == TransferStatus::Posted) w.accrualsSent.insert(out.IRSNO, accrualPostings(*w.main, out.IRSNO, s.accounts));
    return out;
}

QString accrualOutcomeText(const AccrualScreen& s, const accounting::TransferOutcome& out)
{
    return QStringLiteral("accrual transfer of %1 (%2 accounts, %3): %4")
        .arg(s.filter.reportType == accruals::DispatchReportType::VoucherRange ? "voucher " + s.filter.text1
                                                                               : QStringLiteral("the open vouchers"))
        .arg(s.summary.rows.size())
        .arg(s.summary.ThkSummaryTotal.toPlain(2),
             out.status == accounting::TransferStatus::Posted ? QStringLiteral("posted %1").arg(out.IRSNO)
                                                              : "refused: " + out.message);
}

// The accrual desk writes a voucher by hand (the accrual voucher screen's F5): a line or two on
// the chains' accounts for a drawn taxpayer, dated the chain's day, due in the second period; the
// desk may then collect its lines, and the accountant send it.
Outcome writeAccrualVoucher(MoneyWorld& w, Draw& draw)
{
    const Taxpayer t = pickTaxpayer(w, draw);
    accruals::VoucherDraft d;
    d.header.THKFISNO = w.main->nextGeneratorValue(QStringLiteral("THKFISNO"));
    d.header.TEKSICNO = t.TEKSICNO;
    d.header.MUKNO = t.MUKNO;
    d.header.TARIH = kDay;
    d.header.THSDUR = QStringLiteral("A");
    d.header.THKTUR = QStringLiteral("2");
    d.header.DUZ = QStringLiteral("TAHAKKUKÇU");
    d.header.ACIK = QStringLiteral("2024/1 ELLE TAHAKKUK");
    d.header.USRNO = w.settings.LoggedInUserNo;
    static const QList<const char*> amounts = {"25", "40.50", "12.25", "7.005"};
    const int lines = 1 + draw.below(2);
    QStringList said;
    for (int i = 0; i < lines; ++i) {
        ledger::LedgerLine l;
        l.YHKOD = draw.chance(50) ? QStringLiteral("01") : QStringLiteral("05");
        l.YIL = QStringLiteral("2024");
        l.DONEM = 2;
        l.VTAR = QDate(2024, 11, 30);
        l.TUTAR = *Money::parse(QString::fromLatin1(draw.pick(amounts)));
        d.lines << l;
        said << l.YHKOD + " " + l.TUTAR.toPlain(4);
    }
    const accruals::SaveResult r = accruals::saveVoucher(*w.main, d, {}, w.settings, kNow);
    if (r.outcome == accruals::SaveOutcome::Failed) throw StepFailed("accrual voucher failed: " + r.reason);
    const QString text = QStringLiteral("accrual voucher %1 of taxpayer %2 (%3): %4")
                             .arg(d.header.THKFISNO)
                             .arg(t.MUKNO)
                             .arg(said.join(", "), r.outcome == accruals::SaveOutcome::Saved ? QStringLiteral("saved")
                                                                                              : accruals::saveMessage(r));
    if (r.outcome != accruals::SaveOutcome::Saved) return refused(text, accruals::saveMessage(r));
    return text;
}

Outcome transferAccruals(MoneyWorld& w, Draw& draw)
{
    const AccrualScreen s = openAccrualScreen(*w.main, draw);
    const accounting::TransferOutcome out = postAccruals(w, s, {}, {});
    const bool open = !s.summary.rows.isEmpty();
    if (open != (out.status == accounting::TransferStatus::Posted) ||
        (!open && out.message != accounting::kNothingToTransferMessage))
        throw StepFailed(QStringLiteral("an accrual transfer of %1 open accounts at one desk: %2")
                             .arg(s.summary.rows.size())
                             .arg(out.message));
    if (out.status != accounting::TransferStatus::Posted) return refused(accrualOutcomeText(s, out), out.message);
    return accrualOutcomeText(s, out);
}

// The accrual desk corrects an open voucher at its voucher screen (F4, then F5) after the
// accountant's accrual screen read the list and before its "F5-Aktar": a line's amount moved onto
// the other account or into VAT, the voucher's total kept. The screen hands over what it showed
// per account and kind, so the transfer must meet the change and refuse, saying why, rather than
// post the accounts as shown on vouchers whose lines now say otherwise.
// The vouchers of an accrual screen's list that are open and no plan's or restructuring's.
QList<ledger::VoucherKey> listedOpenVouchers(MoneyWorld& w, const AccrualScreen& s)
{
    QList<ledger::VoucherKey> open;
    // The list begins at its first date, or (a voucher's number) in the working year unless it
    // takes all years: a voucher of an earlier year is in neither.
    const QDate from = s.filter.reportType == accruals::DispatchReportType::DateRange ? s.filter.firstDate
                       : s.filter.allYears ? QDate(1900, 1, 1)
                                           : QDate(s.filter.workingYear, 1, 1);
    auto q = w.main->prepare("SELECT V.THKFISNO, V.MUKNO, V.TEKSICNO FROM TAHAK V WHERE V.TUR='2' AND COALESCE(V.IRSNO,0)=0"
                             " AND COALESCE(V.TAKFISNO,0)=0 AND COALESCE(V.YFISNO,0)=0 AND V.TARIH BETWEEN :F AND :D"
                             " ORDER BY V.THKFISNO");
    q.bind("F", from).bind("D", kDay);
    q.exec();
    while (q.next()) {
        const qint64 fis = q.value(0).toLongLong();
        if (s.filter.reportType == accruals::DispatchReportType::VoucherRange && fis != s.filter.firstVoucher) continue;
        open << ledger::VoucherKey{q.value(2).toLongLong(), q.value(1).toLongLong(), fis};
    }
    return open;
}

Outcome correctedAfterTheAccrualScreenRead(MoneyWorld& w, Draw& draw)
{
    const AccrualScreen s = openAccrualScreen(*w.main, draw);
    if (s.summary.rows.isEmpty()) return idle(QStringLiteral("no open accrual voucher in the list"));
    const QList<ledger::VoucherKey> open = listedOpenVouchers(w, s);
    if (open.isEmpty()) return idle(QStringLiteral("the list's vouchers are all in plans"));
    const ledger::VoucherKey key = draw.pick(open);
    db::Connection& clerk = w.desks ? w.desks->b() : *w.main;
    const std::optional<ledger::VoucherHeader> header = ledger::loadVoucher(clerk, key);
    if (!header) throw StepFailed(QStringLiteral("voucher %1 listed but not read").arg(key.THKFISNO));
    accruals::VoucherDraft d;
    d.isNew = false;
    d.header = *header;
    d.headerAsRead = *header;
    d.original = ledger::loadLines(clerk, key);
    d.lines = d.original;
    QList<int> movable;
    for (int i = 0; i < d.lines.size(); ++i)
        if (ledger::lineGuard(d.lines[i], header->IRSNO) == ledger::LineGuard::None && d.lines[i].TUTAR > Money()) movable << i;
    if (movable.isEmpty()) return idle(QStringLiteral("voucher %1 has no open line to correct").arg(key.THKFISNO));
    ledger::LedgerLine& l = d.lines[draw.pick(movable)];
    QString change;
    if (draw.chance(50)) {
        const QString to = l.YHKOD.trimmed() == QLatin1String("01") ? QStringLiteral("05") : QStringLiteral("01");
        change = QStringLiteral("line %1 moved from account %2 to %3").arg(l.HARNO).arg(l.YHKOD.trimmed(), to);
        l.YHKOD = to;
    } else {
        const Money part = std::min(l.TUTAR, *Money::parse(QStringLiteral("1")));
        l.TUTAR = l.TUTAR - part;
        l.KDV = l.KDV + part;
        change = QStringLiteral("%1 of line %2 moved into its VAT").arg(part.toPlain(2)).arg(l.HARNO);
    }
    const accruals::TaxpayerPanel panel = accruals::readTaxpayerPanel(clerk, key.MUKNO, key.TEKSICNO);
    const accruals::SaveResult saved = accruals::saveVoucher(clerk, d, panel, w.settings, kNow);
    if (saved.outcome != accruals::SaveOutcome::Saved)
        return refused(QStringLiteral("the correction of voucher %1 refused").arg(key.THKFISNO), accruals::saveMessage(saved));
    const accounting::TransferOutcome out = postAccruals(w, s, {}, {});
    if (out.status == accounting::TransferStatus::Posted)
        throw StepFailed(QStringLiteral("voucher %1 corrected (%2) after the accrual screen read the list; the transfer "
                                        "posted the list as shown")
                             .arg(key.THKFISNO)
                             .arg(change));
    const QStringList wording = refusalWordingFindings(out.message);
    if (!wording.isEmpty()) throw StepFailed(wording.join(QStringLiteral("; ")));
    return QStringLiteral("voucher %1: %2 after the accrual screen read the list; ").arg(key.THKFISNO).arg(change) +
           accrualOutcomeText(s, out);
}

// --- two desks at once ---

// Desk B moves a revenue account to another accounting code through the accounts window's save
// while desk A transfers accrual vouchers: after desk A's screen read the table and before its F5,
// as its numbers are drawn, inside its first unit with its vouchers stamped (support/desk_race.h:
// desk A goes on once desk B's save has ended or provably waits), or after that unit. A move of
// an account the list's lines are on that reaches desk A's first unit refuses the transfer saying
// why; one its snapshot does not see comes after it, and the transfer posts the table its screen
// read, as it does when the move is of an account none of its lines is on.
Outcome accrualsWhileTheMappingMoves(MoneyWorld& w, Draw& draw)
{
    using namespace accounting;
    const AccrualScreen s = openAccrualScreen(*w.main, draw);
    const QString code = draw.chance(50) ? QStringLiteral("01") : QStringLiteral("05");
    enum When { Opened, NumbersDrawn, Stamped, FirstUnitDone };
    const When when = When(draw.below(4));
    static const char* const kWhen[] = {"after the window opened", "as the numbers are drawn",
                                        "with the vouchers stamped in the first unit", "after the first unit"};
    QString changed;
    std::unique_ptr<testing_support::DeskRace> race;
    const auto change = [&] {
        if (race) return;
        race = std::make_unique<testing_support::DeskRace>(w.desks->params(), w.desks->watcher(), w.secondDeskLateMs);
        race->start([&changed, code](db::Connection& desk) { changed = changeAccountMappingOf(desk, code); });
        w.raceWaits << (race->foundWaiting() ? QStringLiteral("waited") : QStringLiteral("ended"));
    };
    if (when == Opened) changed = changeAccountMappingOf(w.desks->b(), code);
    std::function<void()> inside;
    TransferHook step;
    if (when == Stamped) inside = change;
    if (when == NumbersDrawn || when == FirstUnitDone)
        step = [&, when](TransferStep at) {
            if ((when == NumbersDrawn && at == TransferStep::NumbersDrawn) ||
                (when == FirstUnitDone && at == TransferStep::PendingWritten))
                change();
        };
    const TransferOutcome out = postAccruals(w, s, inside, step);
    if (race) {
        const QString threw = race->finish();
        if (!threw.isEmpty()) throw StepFailed("desk B's change of the mapping threw: " + threw);
    }
    const bool open = !s.summary.rows.isEmpty();
    bool onALine = false;
    for (const accruals::DispatchSummaryRow& r : s.summary.rows) onALine = onALine || r.YHKOD.trimmed() == code;
    const bool reached = onALine && (when == Opened || when == NumbersDrawn);
    const QString expected = !open ? kNothingToTransferMessage : reached ? kAccountsChangedMessage : QString();
    if (out.message != expected)
        throw StepFailed(QStringLiteral("desk B moved account %1 %2; desk A's accrual transfer of %3 open accounts: %4")
                             .arg(code, QLatin1String(kWhen[when]))
                             .arg(s.summary.rows.size())
                             .arg(out.status == TransferStatus::Posted ? QStringLiteral("posted") : out.message));
    return QStringLiteral("desk B %1 %2; desk A's ").arg(changed, QLatin1String(kWhen[when])) + accrualOutcomeText(s, out);
}

// Desk B saves an instalment plan of a taxpayer whose accrual vouchers desk A is sending, after
// desk A's transfer unit began and before its stamp: the plan's save rewrites those vouchers, so
// desk A's stamp meets rows changed since its unit's snapshot and the transfer is refused. Nobody
// sent the vouchers: desk A is told another desk is at work on them, never that they were sent.
Outcome planSavedAsTheAccrualTransferStamps(MoneyWorld& w, Draw& draw)
{
    using namespace accounting;
    const AccrualScreen s = openAccrualScreen(*w.main, draw);
    const QList<ledger::VoucherKey> open = listedOpenVouchers(w, s);
    if (s.summary.rows.isEmpty() || open.isEmpty()) return idle(QStringLiteral("no open accrual voucher in the list"));
    const ledger::VoucherKey key = draw.pick(open);
    db::Connection& b = w.desks->b();
    rescheduling::PlanSaveInput in;
    in.TEKSICNO = key.TEKSICNO;
    in.MUKNO = key.MUKNO;
    // Every open line of the year, due by the plan's day (the re-read in the save asks the same).
    const QDate planDay(2024, 12, 31);
    in.lines = rescheduling::selectOpenLines(b, in.TUR, key.TEKSICNO, key.MUKNO, planDay, false);
    if (in.lines.isEmpty()) return idle(QStringLiteral("taxpayer %1 has nothing to plan").arg(key.MUKNO));
    in.TAKFISNO = b.nextGeneratorValue(QStringLiteral("TAKFISNO"));
    in.options = rescheduling::PlanOptions{false, false};
    in.accounts = rescheduling::accountRows(in.lines, rescheduling::kDeferralRate, false);
    for (rescheduling::AccountRow& account : in.accounts) account.TUT1 = Money();
    in.N = 2;
    in.firstDate = QDate(2025, 1, 31);
    in.TARIH = kDay;
    in.DUZ = QStringLiteral("MEMUR");
    in.today = planDay;
    QString planned;
    TransferPlan plan = accrualTransferPlan(s.filter, handOverOf(s.summary), QStringLiteral("2024"),
                                            w.settings.LoggedInUserNo, QStringLiteral("TAHAKKUKÇU"));
    const auto stamp = plan.stamp;
    plan.stamp = [&, stamp](db::Connection& m, qint64 IRSNO) {
        if (planned.isEmpty()) {
            const rescheduling::SaveResult r = rescheduling::KAYITISLEMI(b, in);
            planned = r.outcome == rescheduling::SaveOutcome::Saved ? QStringLiteral("plan %1 saved").arg(in.TAKFISNO)
                                                                     : QStringLiteral("the plan's lines changed");
        }
        return stamp(m, IRSNO);
    };
    const VoucherRequest boxes = accrualBoxes(s);
    AccrualVoucherWriter writer(accrualVoucherRequest(*w.main, boxes, QStringLiteral("2024")));
    plan.journal = true;
    const TransferOutcome out = runTransfer(*w.main, *w.accounting, plan, writer);
    if (out.status == TransferStatus::Failed || out.status == TransferStatus::Unresolved)
        throw StepFailed("accrual transfer failed: " + out.message + " " + out.detail);
    if (out.status == TransferStatus::Posted) w.accrualsSent.insert(out.IRSNO, accrualPostings(*w.main, out.IRSNO, s.accounts));
    const QString said = QStringLiteral("desk B's %1 of taxpayer %2 as desk A's accrual transfer stamps; desk A ")
                             .arg(planned)
                             .arg(key.MUKNO) +
                         accrualOutcomeText(s, out);
    if (out.message == kSentElsewhereMessage)
        throw StepFailed(said + QStringLiteral(": told another desk sent the vouchers, which nobody did"));
    const QStringList wording = refusalWordingFindings(out.message);
    if (!wording.isEmpty()) throw StepFailed(wording.join(QStringLiteral("; ")));
    if (!planned.startsWith(QLatin1String("plan"))) return refused(said, out.message);
    return said;
}

// Where inside a save's unit the other desk comes.
enum class Inside { UnitStart, DepositLock, Marks };
const QList<Inside> kInside = {Inside::UnitStart, Inside::DepositLock, Inside::Marks};

QString insideName(Inside at)
{
    switch (at) {
    case Inside::UnitStart: return QStringLiteral("as its unit starts");
    case Inside::DepositLock: return QStringLiteral("with the deposit read under lock");
    case Inside::Marks: return QStringLiteral("with its lines marked");
    }
    return {};
}

// Hooks that run `then` once, the first time the save gets `at`.
collections::SaveHooks hooksAt(Inside at, const std::function<void()>& then)
{
    auto once = std::make_shared<bool>(false);
    const std::function<void()> run = [once, then] {
        if (*once) return;
        *once = true;
        then();
    };
    collections::SaveHooks h;
    if (at == Inside::UnitStart) h.afterUnitStart = run;
    if (at == Inside::DepositLock) h.afterDepositLock = run;
    if (at == Inside::Marks) h.afterMarks = run;
    return h;
}

db::Connection& deskOf(MoneyWorld& w, bool deskA) { return deskA ? w.desks->a() : w.desks->b(); }

struct AtOnce {
    collections::SaveResult first;
    collections::SaveResult second;
};

// The first desk's save (on desk A or B), held inside its unit at `at`, while the other desk's
// save runs on a thread of its own (a connection is its thread's: that desk attaches there). The
// first goes on once the second has ended or provably waits for a row the first holds
// (support/desk_race.h), never after a fixed time, so a replayed chain meets the same
// interleaving; then the first commits, and the second ends as the database lets it. A first
// save that stops before `at` leaves the second to run after it.
AtOnce atOnce(MoneyWorld& w, bool aFirst, Inside at, const collections::CollectionDraft& first,
              const collections::CollectionDraft& second)
{
    AtOnce out;
    testing_support::DeskRace race(w.desks->params(), w.desks->watcher(), w.secondDeskLateMs);
    const auto start = [&] {
        race.start([&](db::Connection& desk) { out.second = collections::KAYITISLEMI(desk, w.settings, second, kNow); });
        w.raceWaits << (race.foundWaiting() ? QStringLiteral("waited") : QStringLiteral("ended"));
    };
    out.first = collections::KAYITISLEMI(deskOf(w, aFirst), w.settings, first, kNow, hooksAt(at, start));
    start();
    const QString otherThrew = race.finish();
    if (!otherThrew.isEmpty()) throw StepFailed("the second desk's save threw: " + otherThrew);
    failOnError(out.first);
    failOnError(out.second);
    return out;
}

void keepReceipt(MoneyWorld& w, const collections::CollectionDraft& d, const collections::SaveResult& r)
{
    if (r.saved() && collections::keepsReceiptNumber(d.ODTUR)) w.receiptOf[r.THSFISNO] = r.number;
}

// Two cashiers take the same lines of one taxpayer at the same moment, each by a payment type of
// its own: one voucher pays them, the other is refused.
Outcome bothPayTheSameDebt(MoneyWorld& w, Draw& draw)
{
    const Taxpayer t = pickTaxpayer(w, draw);
    const QList<collections::PickedRow> open = linesOf(*w.main, t.MUKNO, 0);
    if (open.isEmpty()) return idle(QStringLiteral("taxpayer %1 owes nothing").arg(t.MUKNO));
    QList<collections::PickedRow> picked;
    for (const collections::PickedRow& row : open)
        if (draw.chance(60)) picked << row;
    if (picked.isEmpty()) picked << draw.pick(open);
    chargeAsTheDesk(w, t, picked);
    const bool aFirst = draw.chance(50);
    const Inside at = draw.pick(kInside);
    collections::CollectionDraft first = draftFor(t, QString(letters().at(draw.below(7))));
    collections::CollectionDraft second = draftFor(t, QString(letters().at(draw.below(7))));
    first.picked = second.picked = picked;
    const AtOnce r = atOnce(w, aFirst, at, first, second);
    if (r.first.saved() && r.second.saved())
        throw StepFailed(QStringLiteral("both desks were paid the same %1 lines: vouchers %2 and %3")
                             .arg(picked.size())
                             .arg(r.first.THSFISNO)
                             .arg(r.second.THSFISNO));
    keepReceipt(w, first, r.first);
    keepReceipt(w, second, r.second);
    return QStringLiteral("taxpayer %1, %2 lines at two desks, desk %3 first %4: %5 by %6; %7 by %8")
        .arg(t.MUKNO)
        .arg(picked.size())
        .arg(aFirst ? "A" : "B", insideName(at), outcomeText(r.first), first.ODTUR, outcomeText(r.second), second.ODTUR);
}

// One desk changes a voucher that left a deposit (back to the receipt type it had, which takes
// the deposit back, or its lines under its own type, which the deposit follows) while the other
// desk pays from that deposit, as its screen read it.
// The open vouchers that left something on deposit.
QList<StoredVoucher> vouchersThatLeftADeposit(MoneyWorld& w)
{
    QList<StoredVoucher> left;
    for (const StoredVoucher& v : vouchers(*w.main)) {
        if (v.IRSNO > 0 || v.VEZ == QLatin1String("E")) continue;
        const int in = w.main->scalar("SELECT COUNT(*) FROM EMANET WHERE TUR='2' AND ILGNO=:F AND ISTUR=:K",
                                      {{"F", v.THSFISNO}, {"K", collections::kDepositIn}})
                           .toInt();
        if (in > 0) left << v;
    }
    return left;
}

Outcome changeWhileTheDepositIsUsed(MoneyWorld& w, Draw& draw)
{
    QList<StoredVoucher> left = vouchersThatLeftADeposit(w);
    if (left.isEmpty()) {
        // None yet: the newest open voucher goes to "Banka" with 500.00 sent to deposit first.
        const Outcome deposited = changeToBankWithDeposit(w, draw);
        if (!deposited.worked()) return deposited;
        left = vouchersThatLeftADeposit(w);
    }
    if (left.isEmpty()) return idle(QStringLiteral("no voucher left a deposit"));
    const StoredVoucher v = draw.pick(left);
    const Taxpayer t{v.MUKNO, v.TEKSICNO};
    // The change.
    const bool back = w.receiptOf.contains(v.THSFISNO) && draw.chance(70);
    collections::CollectionDraft change = draftFor(t, back ? (draw.chance(50) ? QStringLiteral("N") : QStringLiteral("K")) : v.ODTUR);
    change.isNew = false;
    change.THSFISNO = v.THSFISNO;
    const QList<collections::PickedRow> own = linesOf(*w.main, v.MUKNO, v.THSFISNO);
    for (const collections::PickedRow& row : own)
        if (back || draw.chance(60)) change.picked << row;
    if (change.picked.isEmpty() && !own.isEmpty()) change.picked << own.first();
    if (back) change.numberText = QString::number(w.receiptOf.value(v.THSFISNO));
    else change.numberText = QString::number(v.BELGENO > 0 ? v.BELGENO : w.nextDocument++);
    // The payment from the deposit, as the other desk's screen shows it.
    const Money balance = collections::previousDeposits(*w.main, t.MUKNO);
    collections::CollectionDraft use = draftFor(t, QStringLiteral("B"));
    for (const collections::PickedRow& row : linesOf(*w.main, t.MUKNO, 0)) {
        QList<collections::PickedRow> more = use.picked;
        more << row;
        if (collections::voucherTotal(more) <= balance) use.picked = more;
    }
    if (use.picked.isEmpty()) return idle(QStringLiteral("the deposit of %1 covers no open line").arg(balance.toPlain(2)));
    use.deposit = balance;
    use.numberText = QString::number(w.nextDocument++);
    const bool changeFirst = draw.chance(50);
    const Inside at = draw.pick(kInside);
    const bool aFirst = draw.chance(50);
    const AtOnce r = changeFirst ? atOnce(w, aFirst, at, change, use) : atOnce(w, aFirst, at, use, change);
    const collections::SaveResult& changed = changeFirst ? r.first : r.second;
    const collections::SaveResult& used = changeFirst ? r.second : r.first;
    keepReceipt(w, change, changed);
    return QStringLiteral("voucher %1 %2 -> %3 (%4 lines) while %5 of the deposit of %6 is used, %7 first %8: change %9; use %10")
        .arg(v.THSFISNO)
        .arg(v.ODTUR, change.ODTUR)
        .arg(change.picked.size())
        .arg(collections::voucherTotal(use.picked).toPlain(2), balance.toPlain(2), changeFirst ? "the change" : "the use",
             insideName(at), outcomeText(changed), outcomeText(used));
}

// Desk B moves a revenue account to another accounting code through the accounts window's save
// while desk A transfers the day: after desk A's transfer window read the summary and the account
// table and before its F5, as the transfer draws its numbers, or after its first unit, before
// the voucher is written. Desk A may first cancel a transferred voucher, so that the transfer
// also sends its reversal.
Outcome mappingChangedDuringTransfer(MoneyWorld& w, Draw& draw)
{
    QString cancelled;
    if (draw.chance(50)) cancelled = cancelTransferred(w, draw).text() + QStringLiteral("; ");
    const int when = draw.below(3);
    QString changed;
    const auto change = [&] {
        if (changed.isEmpty()) changed = changeAccountMappingAt(w.desks->b(), draw);
    };
    std::function<void()> opened;
    accounting::TransferHook step;
    if (when == 0) opened = change;
    else
        step = [&, when](accounting::TransferStep at) {
            if ((when == 1 && at == accounting::TransferStep::NumbersDrawn) ||
                (when == 2 && at == accounting::TransferStep::PendingWritten))
                change();
        };
    static const char* const kWhen[] = {"after the window opened", "as the numbers are drawn", "after the first unit"};
    const Outcome sent = transferWith(w, opened, step);
    // Desk A's refusal, when the change reached its unit, is the program's answer to desk B's
    // work: held to a refusal's words here.
    if (sent.kind() == Outcome::Kind::Refused) {
        const QStringList wording = refusalWordingFindings(sent.said());
        if (!wording.isEmpty()) throw StepFailed(wording.join(QStringLiteral("; ")));
    }
    return QStringLiteral("%1desk B %2 %3; desk A's %4").arg(cancelled, changed, QLatin1String(kWhen[when]), sent.text());
}

// The second cashier of the chains' day (the desk's own vouchers are the logged-in user's).
int secondCashier(const MoneyWorld& w) { return w.settings.LoggedInUserNo + 1; }

// Two accountants send the day's lists of two cashiers at once, each from a desk of its own: the
// second cashier first takes a payment, then desk A's transfer of the first cashier's list is held
// at a drawn moment (as its numbers are drawn, inside its first unit with its vouchers stamped,
// after that unit, with its voucher written in accounting) while desk B's transfer of the second
// cashier's list runs on a thread of its own (support/desk_race.h). Neither list holds the other's
// vouchers, so neither may be refused as if the other had sent them; only the reversals waiting,
// which every transfer carries, go with one of them, and the other is then told so.
Outcome twoCashiersListsAtOnce(MoneyWorld& w, Draw& draw)
{
    using namespace accounting;
    QString paid = QStringLiteral("no payment by the second cashier");
    const Taxpayer t = pickTaxpayer(w, draw);
    const QList<collections::PickedRow> open = linesOf(*w.main, t.MUKNO, 0);
    if (!open.isEmpty()) {
        collections::CollectionDraft d = draftFor(t, QString(letters().at(draw.below(7))));
        d.picked << draw.pick(open);
        chargeAsTheDesk(w, t, d.picked);
        if (!collections::keepsReceiptNumber(d.ODTUR)) d.numberText = QString::number(w.nextDocument++);
        shell::GlobalSettings second = w.settings;
        second.LoggedInUserNo = secondCashier(w);
        const collections::SaveResult r = collections::KAYITISLEMI(*w.main, second, d, kNow);
        failOnError(r);
        keepReceipt(w, d, r);
        paid = QStringLiteral("the second cashier takes a line of taxpayer %1 by %2: ").arg(t.MUKNO).arg(d.ODTUR) +
               outcomeText(r);
    }
    const bool reversalsWaiting = !ledger::waitingReversals(*w.main, QStringLiteral("2")).isEmpty();
    PreparedTransfer a = prepareTransfer(w, w.settings.LoggedInUserNo);
    PreparedTransfer b = prepareTransfer(w, secondCashier(w));
    const BeforeTransfer before = beforeTransfer(w);
    enum When { NumbersDrawn, Stamped, FirstUnitDone, VoucherWritten };
    const When when = When(draw.below(4));
    static const char* const kWhen[] = {"as its numbers are drawn", "with its vouchers stamped in its first unit",
                                        "after its first unit", "with its voucher written in accounting"};
    testing_support::DeskRace race(w.desks->params(), w.desks->watcher(), w.secondDeskLateMs);
    TransferOutcome outB;
    const QString folder = w.accountingFolder;
    const auto start = [&] {
        race.start([&outB, &b, folder](db::Connection& desk) {
            std::unique_ptr<db::Connection> acc = accounting_fixture::openAccounting(folder);
            outB = accounting::runTransfer(desk, *acc, b.plan, *b.writer);
        });
        w.raceWaits << (race.foundWaiting() ? QStringLiteral("waited") : QStringLiteral("ended"));
    };
    bool started = false;
    const auto startOnce = [&] {
        if (started) return;
        started = true;
        start();
    };
    if (when == Stamped) {
        const auto stamp = a.plan.stamp;
        a.plan.stamp = [stamp, &startOnce](db::Connection& m, qint64 IRSNO) {
            const int stamped = stamp(m, IRSNO);
            startOnce();
            return stamped;
        };
    }
    const TransferHook hook = [&](TransferStep at) {
        if ((when == NumbersDrawn && at == TransferStep::NumbersDrawn) ||
            (when == FirstUnitDone && at == TransferStep::PendingWritten) ||
            (when == VoucherWritten && at == TransferStep::VoucherWritten))
            startOnce();
    };
    const TransferOutcome outA = accounting::runTransfer(*w.main, *w.accounting, a.plan, *a.writer, hook);
    startOnce();
    const QString threw = race.finish();
    if (!threw.isEmpty()) throw StepFailed("desk B's transfer threw: " + threw);
    for (const TransferOutcome* out : std::initializer_list<const TransferOutcome*>{&outA, &outB}) {
        const QString desk = out == &outA ? QStringLiteral("A") : QStringLiteral("B");
        if (out->status == TransferStatus::Failed || out->status == TransferStatus::Unresolved)
            throw StepFailed(QStringLiteral("desk %1's transfer failed: %2 %3").arg(desk, out->message, out->detail));
        // A list of vouchers that all came to nothing is refused as nothing to transfer, rightly.
        const bool ownVouchers = !(out == &outA ? a : b).dispatch.rows.isEmpty();
        if (out->status == TransferStatus::Refused && ownVouchers && !reversalsWaiting &&
            out->message != kNothingToTransferMessage)
            throw StepFailed(QStringLiteral("desk %1's list of its own cashier was refused: %2").arg(desk, out->message));
    }
    const int sent = keepSent(w, before);
    const auto said = [](const TransferOutcome& o) {
        return o.status == TransferStatus::Refused ? QStringLiteral("refused: ") + o.message
                                                   : QStringLiteral("posted %1").arg(o.IRSNO);
    };
    return QStringLiteral("%1; desk A's list held %2, desk B's sent meanwhile: A %3, B %4, %5 vouchers sent")
        .arg(paid, QLatin1String(kWhen[when]), said(outA), said(outB))
        .arg(sent);
}

// Desk B saves an open voucher of the day again (its own lines, its own payment type and number)
// while desk A sends the day: desk B's save commits after desk A's transfer unit began and before
// its stamp, so the stamp meets a row changed since the unit's snapshot. Nobody sent the voucher:
// desk A may be refused, but never told that another desk sent it; what it posted is kept.
Outcome changedAsTheTransferStamps(MoneyWorld& w, Draw& draw)
{
    const QList<StoredVoucher> open = changeableVouchers(w);
    if (open.isEmpty()) return idle(QStringLiteral("no open voucher"));
    const StoredVoucher v = draw.pick(open);
    collections::CollectionDraft d = draftFor({v.MUKNO, v.TEKSICNO}, v.ODTUR);
    d.isNew = false;
    d.THSFISNO = v.THSFISNO;
    d.picked = linesOf(*w.main, v.MUKNO, v.THSFISNO);
    if (d.picked.isEmpty()) return idle(QStringLiteral("voucher %1 has no lines").arg(v.THSFISNO));
    d.numberText = QString::number(collections::keepsReceiptNumber(v.ODTUR) ? v.MAKNO : v.BELGENO);
    PreparedTransfer a = prepareTransfer(w);
    const BeforeTransfer before = beforeTransfer(w);
    QString changed;
    const auto stamp = a.plan.stamp;
    a.plan.stamp = [&, stamp](db::Connection& m, qint64 IRSNO) {
        if (changed.isEmpty()) {
            const collections::SaveResult r = collections::KAYITISLEMI(w.desks->b(), w.settings, d, kNow);
            failOnError(r);
            changed = outcomeText(r);
        }
        return stamp(m, IRSNO);
    };
    const accounting::TransferOutcome out = accounting::runTransfer(*w.main, *w.accounting, a.plan, *a.writer);
    if (out.status == accounting::TransferStatus::Failed || out.status == accounting::TransferStatus::Unresolved)
        throw StepFailed("transfer failed: " + out.message + " " + out.detail);
    if (out.message == accounting::kSentElsewhereMessage)
        throw StepFailed(QStringLiteral("desk A was told another desk had sent the vouchers; desk B only saved voucher %1 "
                                        "again (%2)")
                             .arg(v.THSFISNO)
                             .arg(changed));
    if (out.status == accounting::TransferStatus::Refused) {
        const QStringList wording = refusalWordingFindings(out.message);
        if (!wording.isEmpty()) throw StepFailed(wording.join(QStringLiteral("; ")));
    }
    const int sent = keepSent(w, before);
    return QStringLiteral("desk B saves voucher %1 again as desk A's transfer stamps: %2; desk A %3, %4 vouchers sent")
        .arg(v.THSFISNO)
        .arg(changed, out.status == accounting::TransferStatus::Posted ? QStringLiteral("posted %1").arg(out.IRSNO)
                                                                      : "refused: " + out.message)
        .arg(sent);
}

// Desk B's program is killed inside its save (a new payment or a change of an open voucher): the
// server rolls its unit back; the program is started again.
Outcome killedMidSave(MoneyWorld& w, Draw& draw)
{
    collections::CollectionDraft d;
    QString what;
    const QList<StoredVoucher> live = vouchers(*w.main);
    QList<StoredVoucher> open;
    for (const StoredVoucher& v : live)
        if (v.IRSNO <= 0 && v.VEZ != QLatin1String("E")) open << v;
    if (open.isEmpty() || draw.chance(60)) {
        const Taxpayer t = pickTaxpayer(w, draw);
        const QList<collections::PickedRow> lines = linesOf(*w.main, t.MUKNO, 0);
        if (lines.isEmpty()) return idle(QStringLiteral("taxpayer %1 owes nothing").arg(t.MUKNO));
        // Mostly a receipt, whose number is drawn before the unit.
        d = draftFor(t, draw.chance(60) ? QStringLiteral("N") : QString(letters().at(draw.below(7))));
        for (const collections::PickedRow& row : lines)
            if (draw.chance(60)) d.picked << row;
        if (d.picked.isEmpty()) d.picked << draw.pick(lines);
        chargeAsTheDesk(w, t, d.picked);
        what = QStringLiteral("a payment of taxpayer %1 by %2").arg(t.MUKNO).arg(d.ODTUR);
    } else {
        const StoredVoucher v = draw.pick(open);
        QString ODTUR = draw.chance(50) ? v.ODTUR : QString(letters().at(draw.below(7)));
        if (collections::keepsReceiptNumber(ODTUR) && !w.receiptOf.contains(v.THSFISNO)) ODTUR = QStringLiteral("B");
        d = draftFor({v.MUKNO, v.TEKSICNO}, ODTUR);
        d.isNew = false;
        d.THSFISNO = v.THSFISNO;
        d.picked = linesOf(*w.main, v.MUKNO, v.THSFISNO);
        if (d.picked.isEmpty()) return idle(QStringLiteral("voucher %1 has no lines").arg(v.THSFISNO));
        if (collections::keepsReceiptNumber(ODTUR)) d.numberText = QString::number(w.receiptOf.value(v.THSFISNO));
        else if (ODTUR == v.ODTUR && v.BELGENO > 0) d.numberText = QString::number(v.BELGENO);
        else d.numberText = QString::number(w.nextDocument++);
        what = QStringLiteral("a change of voucher %1 %2 -> %3").arg(v.THSFISNO).arg(v.ODTUR, ODTUR);
    }
    const Inside at = draw.pick(kInside);
    bool killed = false;
    collections::SaveResult r;
    try {
        r = collections::KAYITISLEMI(w.desks->b(), w.settings, d, kNow, hooksAt(at, [&] {
                                         w.desks->killB();
                                         killed = true;
                                     }));
    } catch (const std::exception&) {
        // What a dead program does after its death is no one's concern.
        if (!killed) throw;
    }
    if (!killed) {
        failOnError(r);
        keepReceipt(w, d, r);
        return what + QStringLiteral(" at desk B, not killed (it stopped before %1): ").arg(insideName(at)) + outcomeText(r);
    }
    w.desks->restartB();
    return what + QStringLiteral(" at desk B, killed %1").arg(insideName(at));
}

// Desk B's program is killed inside a deletion or a cancellation: as the unit starts (the server
// rolls it back) or, for a deletion, after its commit and before the receipt rewind.
Outcome killedMidUndo(MoneyWorld& w, Draw& draw)
{
    const QList<StoredVoucher> live = vouchers(*w.main);
    if (live.isEmpty()) return idle(QStringLiteral("no voucher"));
    const StoredVoucher v = draw.pick(live);
    const bool deletion = v.IRSNO <= 0 && draw.chance(60);
    const bool afterCommit = deletion && draw.chance(50);
    bool killed = false;
    collections::UndoHooks hooks;
    const std::function<void()> kill = [&] {
        if (killed) return;
        w.desks->killB();
        killed = true;
    };
    if (afterCommit) hooks.beforeRewind = kill;
    else hooks.afterUnitStart = kill;
    QString said;
    try {
        if (deletion) {
            const collections::DeletionResult r = collections::runDeletion(w.desks->b(), w.settings, requestOf(v), kNow, hooks);
            said = QStringLiteral("%1 %2").arg(int(r.outcome)).arg(r.message);
        } else {
            const collections::UndoResult r = collections::runCancellation(w.desks->b(), w.settings, requestOf(v), kNow, hooks);
            said = QStringLiteral("%1 %2").arg(int(r.outcome)).arg(r.message);
        }
    } catch (const std::exception&) {
        if (!killed) throw;
    }
    const QString what = QStringLiteral("%1 of voucher %2 (number %3) at desk B")
                             .arg(deletion ? "a deletion" : "a cancellation")
                             .arg(v.THSFISNO)
                             .arg(v.MAKNO);
    if (!killed) return what + QStringLiteral(", not killed: ") + said;
    w.desks->restartB();
    return what + QStringLiteral(", killed %1").arg(afterCommit ? "after its commit, before the rewind" : "as its unit starts");
}

// --- the invariants ---

QStringList depositsHold(db::Connection& main)
{
    QStringList out;
    QHash<qint64, StoredVoucher> byNumber;
    for (const StoredVoucher& v : vouchers(main, QStringLiteral("1=1"))) byNumber.insert(v.THSFISNO, v);
    QMap<qint64, Money> balance;
    auto q = main.prepare("SELECT MUKNO, ILGNO, ISTUR, TUTAR FROM EMANET WHERE TUR='2' ORDER BY HARNO");
    q.exec();
    while (q.next()) {
        const qint64 M = q.value(0).toLongLong(), F = q.value(1).toLongLong();
        const QString kind = q.value(2).toString().trimmed();
        const Money amount = Money::fromVariant(q.value(3));
        balance[M] += kind == collections::kDepositIn ? amount : -amount;
        const auto v = byNumber.constFind(F);
        if (v == byNumber.constEnd() || v->THSTUR != QLatin1String("N")) {
            out << QStringLiteral("taxpayer %1: a deposit row %2 of %3 on voucher %4, which is gone or cancelled")
                       .arg(M)
                       .arg(kind, amount.toPlain(2))
                       .arg(F);
            continue;
        }
        if (kind == collections::kDepositUsed && collections::keepsReceiptNumber(v->ODTUR))
            out << QStringLiteral("taxpayer %1: voucher %2 of type %3 uses %4 of the deposit")
                       .arg(M)
                       .arg(F)
                       .arg(v->ODTUR, amount.toPlain(2));
        if (kind == collections::kDepositUsed && amount != v->TUTAR)
            out << QStringLiteral("taxpayer %1: voucher %2 of %3 uses %4 of the deposit")
                       .arg(M)
                       .arg(F)
                       .arg(v->TUTAR.toPlain(2), amount.toPlain(2));
    }
    for (auto it = balance.constBegin(); it != balance.constEnd(); ++it) {
        if (it.value() < Money())
            out << QStringLiteral("taxpayer %1: deposit balance %2").arg(it.key()).arg(it.value().toPlain(2));
        if (collections::previousDeposits(main, it.key()) != it.value())
            out << QStringLiteral("taxpayer %1: the dialog shows %2, the rows say %3")
                       .arg(it.key())
                       .arg(collections::previousDeposits(main, it.key()).toPlain(2), it.value().toPlain(2));
    }
    return out;
}

QStringList receiptsExplained(db::Connection& main, qint64 receiptBase)
{
    QStringList out;
    const collections::ReceiptGaps gaps = collections::receiptNumberGaps(main, receiptBase);
    for (qint64 n : gaps.unexplained) out << QStringLiteral("receipt number %1 is on no voucher and recorded nowhere").arg(n);
    for (qint64 n : gaps.recordedButUsed) out << QStringLiteral("receipt number %1 is recorded unused and on a voucher").arg(n);
    return out;
}

// Every journal voucher in accounting balances by itself: its debits equal its credits, in the
// journal and in the draft vouchers.
QStringList journalVouchersBalance(MoneyWorld& w)
{
    QStringList out;
    for (const char* table : {"MUHHAR", "HMUHHAR"}) {
        std::map<qint64, std::pair<Money, Money>> sums;
        auto q = w.accounting->prepare(QStringLiteral("SELECT KAYNO, BORC, ALACAK FROM %1").arg(table));
        q.exec();
        while (q.next()) {
            auto& [debits, credits] = sums[q.value(0).toLongLong()];
            debits += Money::fromVariant(q.value(1));
            credits += Money::fromVariant(q.value(2));
        }
        for (const auto& [KAYNO, sum] : sums)
            if (sum.first != sum.second)
                out << QStringLiteral("journal voucher %1 (%2): debits %3, credits %4")
                           .arg(KAYNO)
                           .arg(QString::fromLatin1(table), sum.first.toPlain(4), sum.second.toPlain(4));
    }
    return out;
}

// The day's papers say what the receipts said. Each open voucher's receipt prints its amount and
// its amount in words (a voucher whose receipt cannot print is a finding); the dispatch list's
// rows show each voucher as its receipt, the list's total ("TOPLAM") the sum of the receipts, its
// payment-type totals (the summary's "Nakit", "Kredi Kartı" ...) each type's receipts, and the
// summary's total the same; the summary's warning speaks exactly when the list's total and its
// own differ as shown. The detailed list holds every line of the day's vouchers as stored.
QStringList dayPapersAgree(MoneyWorld& w)
{
    QStringList out;
    QMap<qint64, Money> printed;
    QMap<QString, Money> byType;
    Money all;
    Money stored;
    for (const StoredVoucher& v : vouchers(*w.main)) {
        stored += v.TUTAR;
        try {
            collections::receiptWords(v.TUTAR);
        } catch (const std::exception& e) {
            out << QStringLiteral("voucher %1's receipt cannot print: %2").arg(v.THSFISNO).arg(QString::fromUtf8(e.what()));
        }
        if (v.IRSNO > 0) continue;
        const Money amount = *Money::parse(collections::receiptAmount(v.TUTAR).trimmed());
        printed.insert(v.THSFISNO, amount);
        byType[v.ODTUR] += amount;
        all += amount;
    }
    const collections::DispatchSelection s = daySelection();
    const auto differs = [&out](const QString& paper, const Money& shown, const Money& receipts) {
        if (shown.toDisplay() != receipts.toDisplay())
            out << QStringLiteral("%1 shows %2, the receipts %3").arg(paper, shown.toDisplay(), receipts.toDisplay());
    };
    for (const collections::DispatchListRow& r : collections::dispatchList(*w.main, s, collections::DispatchOrder::VoucherNo))
        differs(QStringLiteral("the dispatch list's row of voucher %1").arg(r.THSFISNO), r.TOPTHS, printed.value(r.THSFISNO));
    const Money listTotal = collections::dispatchTotal(*w.main, s);
    differs(QStringLiteral("the dispatch list's total"), listTotal, all);
    QMap<QString, Money> listed;
    for (const collections::PaymentTypeTotal& t : collections::dispatchTypeTotals(*w.main, s)) listed[t.ODTUR.trimmed()] += t.TOPTHS;
    for (const QString& type : listed.keys() + byType.keys())
        differs(QStringLiteral("the payment type \"%1\" total").arg(type), listed.value(type), byType.value(type));
    const collections::CollectionDispatch summary = collections::collectionSummary(*w.main, s);
    differs(QStringLiteral("the summary's total"), summary.ThsSummaryTotal, all);
    const bool differ = listTotal.toDisplay() != summary.ThsSummaryTotal.toDisplay();
    if (summary.mismatch() != differ)
        out << QStringLiteral("the list's total %1 and the summary's %2: the warning %3")
                   .arg(listTotal.toDisplay(), summary.ThsSummaryTotal.toDisplay(),
                        summary.mismatch() ? QStringLiteral("speaks") : QStringLiteral("stays silent"));
    collections::DetailedSelection detailed;
    detailed.startText = s.startText;
    detailed.workYear = s.workYear;
    Money lines;
    collections::forEachDetailedRow(*w.main, detailed, collections::DetailedOrder::VoucherNo,
                                    [&lines](const collections::DetailedListRow& r) {
                                        lines += r.TUTAR;
                                        return true;
                                    });
    if (lines != stored)
        out << QStringLiteral("the detailed list's lines hold %1, the day's vouchers %2").arg(lines.toPlain(4), stored.toPlain(4));
    return out;
}

// Two amounts that a DOUBLE column cannot tell apart at their size: the amount columns hold about
// sixteen digits, so at a trillion lira (the edge ledger's line of 999.999.999.999,99 and the sums
// it enters) the ten-thousandths are noise of the column, not money; below that they are exact.
bool withinDoubleResolution(const Money& a, const Money& b)
{
    const double x = std::max(std::abs(a.toDouble()), std::abs(b.toDouble()));
    const double resolution = (std::nextafter(x, HUGE_VAL) - x) * 8;   // a few lines summed
    return std::abs((a - b).toDouble()) <= resolution;
}

// Accounting's net on each money account is what the live transferred vouchers posted there
// (the cancelled ones count until their reversal is sent); every other account's net is taken
// from the collection's own rows and must balance: debits equal credits.
QStringList accountingHolds(MoneyWorld& w)
{
    QStringList out;
    const year_sim::AccountingNets journal = year_sim::accountingNets(*w.accounting);
    if (journal.debits != journal.credits)
        out << QStringLiteral("accounting's debits %1, credits %2").arg(journal.debits.toPlain(2), journal.credits.toPlain(2));
    QSet<qint64> live, waiting;
    for (const StoredVoucher& v : vouchers(*w.main)) live.insert(v.THSFISNO);
    for (const ledger::CancelledPosting& p : ledger::waitingReversals(*w.main, QStringLiteral("2"))) waiting.insert(p.THSFISNO);
    std::map<QString, Money> expected;
    for (auto it = w.sent.constBegin(); it != w.sent.constEnd(); ++it)
        if (live.contains(it.key()) || waiting.contains(it.key()))
            for (auto a = it->constBegin(); a != it->constEnd(); ++a) expected[a.key()] += a.value();
    // And what the accrual transfers posted: an accrual voucher sent is never taken back.
    for (const QMap<QString, Money>& posted : std::as_const(w.accrualsSent))
        for (auto a = posted.constBegin(); a != posted.constEnd(); ++a) expected[a.key()] += a.value();
    for (const year_sim::NetDifference& d : year_sim::netDifferences(journal.net, expected))
        if (!withinDoubleResolution(d.posted, d.kept))
            out << QStringLiteral("account %1: accounting holds %2, the desk's ledger says %3")
                       .arg(d.account, d.posted.toPlain(4), d.kept.toPlain(4));
    // No journal voucher of nothing: every posted voucher moves money.
    auto z = w.accounting->prepare("SELECT KAYNO FROM MUHHAR GROUP BY KAYNO HAVING SUM(ABS(BORC))+SUM(ABS(ALACAK))<0.005");
    z.exec();
    while (z.next()) out << QStringLiteral("journal voucher %1 posts nothing").arg(z.value(0).toLongLong());
    return out;
}

// Every accrual voucher sent is in accounting once, at its total: each accrual dispatch list
// carries the total of the vouchers stamped with its number and the key of a journal voucher of
// that total; no voucher carries the number of a list that is not there; no transfer is left
// pending.
QStringList accrualsSentOnce(MoneyWorld& w)
{
    QStringList out;
    auto q = w.main->prepare("SELECT R.IRSNO, R.TUTAR, R.YEVKAYNO, (SELECT SUM(L.TUTAR+L.KDV) FROM TAHAK V JOIN THKTHS L"
                             " ON L.TUR=V.TUR AND L.THKFISNO=V.THKFISNO AND L.MUKNO=V.MUKNO WHERE V.TUR='2' AND"
                             " V.IRSNO=R.IRSNO) FROM IRSALIYE R WHERE R.IRTUR='1' ORDER BY R.IRSNO");
    q.exec();
    while (q.next()) {
        const qint64 IRSNO = q.value(0).toLongLong();
        const Money total = Money::fromVariant(q.value(1));
        const Money lines = Money::fromVariant(q.value(3));
        if (!withinDoubleResolution(total, lines))
            out << QStringLiteral("accrual list %1 carries %2, its vouchers' lines %3").arg(IRSNO).arg(total.toPlain(4), lines.toPlain(4));
        const QVariant TAH = w.accounting->scalar("SELECT TAH FROM YEVMIYE WHERE KAYNO=:K", {{"K", q.value(2)}});
        if (TAH.isNull())
            out << QStringLiteral("accrual list %1: no journal voucher %2").arg(IRSNO).arg(q.value(2).toLongLong());
        else if (!withinDoubleResolution(Money::fromVariant(TAH), total))
            out << QStringLiteral("accrual list %1 of %2: journal voucher %3 of %4")
                       .arg(IRSNO)
                       .arg(total.toPlain(4))
                       .arg(q.value(2).toLongLong())
                       .arg(Money::fromVariant(TAH).toPlain(4));
    }
    const int strays = w.main->scalar("SELECT COUNT(*) FROM TAHAK V WHERE COALESCE(V.IRSNO,0)>0 AND NOT EXISTS (SELECT 1"
                                      " FROM IRSALIYE R WHERE R.IRSNO=V.IRSNO AND R.IRTUR='1')")
                           .toInt();
    if (strays > 0) out << QStringLiteral("%1 accrual vouchers carry the number of no accrual list").arg(strays);
    const int pending = w.main->scalar("SELECT COUNT(*) FROM IRSBEKLE").toInt();
    if (pending > 0) out << QStringLiteral("%1 transfers pending").arg(pending);
    return out;
}

// Every open line the desk offers carries the same late charge on every paper that lists it: the
// debt statement's line row, the remaining-debt list (and so its debt sheet) and the service
// letter charge it as the desk does.
QStringList lateChargesAgree(MoneyWorld& w)
{
    QStringList out;
    const debts::ChargeBasis basis{&w.rates, w.calculation, kNow};
    debts::LetterOptions letter;
    letter.computeCharge = true;
    letter.cutOff = kDay;
    letter.now = kNow;
    for (const Taxpayer& t : taxpayersOf(w)) {
        QHash<qint64, Money> desk;
        for (const collections::OfferRow& r : offerOf(w, t)) {
            if (r.wholeVoucher()) continue;
            desk.insert(r.HARNO, r.GEC);
            // The check compares charges, not zeros: a line overdue on the day is charged.
            if (r.VTAR.isValid() && r.VTAR < kDay && !(r.GEC > Money()))
                out << QStringLiteral("taxpayer %1 line %2: due %3, the desk charges nothing")
                           .arg(t.MUKNO)
                           .arg(r.HARNO)
                           .arg(r.VTAR.toString(Qt::ISODate));
        }
        const auto differs = [&](const char* paper, qint64 HARNO, const Money& charge) {
            if (desk.contains(HARNO) && desk.value(HARNO) != charge)
                out << QStringLiteral("taxpayer %1 line %2: the desk charges %3, the %4 %5")
                           .arg(t.MUKNO)
                           .arg(HARNO)
                           .arg(desk.value(HARNO).toPlain(2), QString::fromLatin1(paper), charge.toPlain(2));
        };
        if (const std::optional<debts::OpenDebtHolder> holder = debts::readLetterHolder(*w.main, t.MUKNO, t.TEKSICNO))
            for (const debts::OpenDebtLine& l : holder->lines) {
                differs("remaining-debt list", l.HARNO, debts::debtListLineCharge(l, basis));
                differs("service letter", l.HARNO, debts::letterLineCharge(l, letter, w.rates, w.calculation));
            }
        debts::StatementRequest r;
        r.kind = debts::StatementKind::Taxpayer;
        r.StatementTaxpayerNo = t.MUKNO;
        const debts::StatementFill fill = debts::fillStatement(*w.main, r, w.rates, w.calculation, kNow);
        if (fill.failed) out << QStringLiteral("taxpayer %1: the statement failed: %2").arg(t.MUKNO).arg(fill.message);
        for (const debts::StatementRow& row : fill.rows)
            if (row.HARNO > 0) differs("statement", row.HARNO, row.GEC);
    }
    return out;
}

QStringList standing(MoneyWorld& w)
{
    return year_sim::standingFindings(*w.main, w.receiptBase, kDay);
}

} // namespace

Plan<MoneyWorld> moneyChainsPlan(bool auditOn, MoneyDesks desks)
{
    Plan<MoneyWorld> plan;
    const bool two = desks == MoneyDesks::Two;
    plan.name = QStringLiteral("money chains%1, audit %2").arg(two ? " at two desks" : "", auditOn ? "on" : "off");
    plan.world = [auditOn, two] {
        auto w = std::make_unique<MoneyWorld>();
        if (two) {
            w->desks = std::make_unique<testing_support::TwoDesks>();
            if (!w->desks->open(QStringLiteral("moneychains")))
                throw StepFailed(QStringLiteral("no test server (run through ./dev test)"));
            w->main = &w->desks->a();
        } else {
            w->ownDatabase = testing_support::openFreshDatabase();
            w->main = w->ownDatabase.get();
        }
        buildLedger(*w->main);
        w->accountingFolder = accounting_fixture::makeAccountingFolder();
        w->accounting = accounting_fixture::openAccounting(w->accountingFolder);
        w->settings.registry.YIL = QStringLiteral("2024");
        w->settings.ETANIM.IZL = auditOn ? QStringLiteral("E") : QStringLiteral("H");
        w->settings.ETANIM.MAKDUR = QStringLiteral("E");
        w->receiptBase = w->main->scalar("SELECT GEN_ID(GEN_MAKNO,0) FROM RDB$DATABASE").toLongLong();
        return w;
    };
    const auto op = [](const char* name, std::function<Outcome(MoneyWorld&, Draw&)> run, int weight,
                       const QStringList& touches) {
        return Operation<MoneyWorld>{QString::fromUtf8(name), std::move(run), weight, touches};
    };
    plan.operations = {
        op("pay", pay, 4, kSaveTables),
        op("pay a paid line", payAPaidLine, 1, kSaveTables),
        op("close the screen", closeScreen, 1, {}),
        op("change", change, 4, kSaveTables),
        op("delete", deleteVoucher, 2, kUndoTables),
        op("cancel", cancelVoucher, 2, kUndoTables),
        op("transfer", transfer, 2, kTransferTables),
        op("transfer as before the shares were kept", transferBeforeTheShares, 1, kTransferTables),
        op("change accounts", changeAccounts, 1, {}),
        op("pay by card", [](MoneyWorld& w, Draw& d) { return payBy(w, d, QStringLiteral("K"), false); }, 1, kSaveTables),
        op("pay from the deposit", [](MoneyWorld& w, Draw& d) { return payBy(w, d, QStringLiteral("B"), true); }, 1,
           kSaveTables),
        op("change to bank with a deposit", changeToBankWithDeposit, 1, kSaveTables),
        op("change back to a receipt", changeBackToReceipt, 1, kSaveTables),
        op("delete the oldest", deleteOldest, 1, kUndoTables),
        op("cancel one in accounting", cancelTransferred, 1, kUndoTables),
        op("change the account mapping", changeAccountMapping, 1, {}),
        op("pay with a typed receipt number", payWithATypedReceipt, 1, kSaveTables),
        op("transfer the accrual vouchers", transferAccruals, 2, kTransferTables),
        op("write an accrual voucher", writeAccrualVoucher, 1, {"TAHAK", "THKTHS"}),
        op("correct an accrual voucher after the accrual screen read the list", correctedAfterTheAccrualScreenRead, 1,
           {}),
        databaseCheckOperation(),
    };
    plan.tablesState = moneyTablesState;
    if (two) {
        plan.operations << Operation<MoneyWorld>{QStringLiteral("both desks pay the same debt"), bothPayTheSameDebt, 3}
                        << Operation<MoneyWorld>{QStringLiteral("a change while the other desk uses its deposit"),
                                                 changeWhileTheDepositIsUsed, 3}
                        << Operation<MoneyWorld>{QStringLiteral("two desks send two cashiers' lists at once"),
                                                 twoCashiersListsAtOnce, 2}
                        << Operation<MoneyWorld>{QStringLiteral("desk B killed mid-save"), killedMidSave, 3}
                        << Operation<MoneyWorld>{QStringLiteral("desk B killed mid-undo"), killedMidUndo, 2}
                        << Operation<MoneyWorld>{QStringLiteral("desk B changes the account mapping during a transfer"),
                                                 mappingChangedDuringTransfer, 2}
                        << Operation<MoneyWorld>{QStringLiteral("desk B moves an account during an accrual transfer"),
                                                 accrualsWhileTheMappingMoves, 2}
                        << Operation<MoneyWorld>{QStringLiteral("desk B saves a voucher again as desk A's transfer stamps"),
                                                 changedAsTheTransferStamps, 2}
                        << Operation<MoneyWorld>{QStringLiteral("desk B saves a plan as desk A's accrual transfer stamps"),
                                                 planSavedAsTheAccrualTransferStamps, 1};
    }
    plan.invariants = {
        {QStringLiteral("deposits are left less used, never below 0, used only where a type may"),
         [](MoneyWorld& w) { return depositsHold(*w.main); }},
        {QStringLiteral("every receipt number explained"), [](MoneyWorld& w) { return receiptsExplained(*w.main, w.receiptBase); }},
        {QStringLiteral("accounting holds what the desk collected, net of reversals"), accountingHolds},
        {QStringLiteral("every accrual voucher sent is in accounting once, at its total"), accrualsSentOnce},
        {QStringLiteral("the year's standing checks"), standing},
        {QStringLiteral("every journal voucher balances by itself"), journalVouchersBalance},
        {QStringLiteral("the day's papers say what the receipts said"), dayPapersAgree},
        repairsChangeNoAmount(),
    };
    plan.length = 10;
    plan.chains = two ? 4 : 6;
    // Each chain makes two databases: a failure is cut down in a bounded number of runs.
    plan.shrinkRuns = 60;
    return plan;
}

Plan<MoneyWorld> moneyChainsOverduePlan(bool auditOn, MoneyDesks desks)
{
    Plan<MoneyWorld> plan = moneyChainsPlan(auditOn, desks);
    plan.name = QStringLiteral("money chains with overdue lines%1, audit %2")
                    .arg(desks == MoneyDesks::Two ? " at two desks" : "", auditOn ? "on" : "off");
    const auto fresh = plan.world;
    plan.world = [fresh] {
        auto w = fresh();
        w->overdue = true;
        // The first period fell due at the end of January and of February; the second is not due.
        w->main->exec("UPDATE THKTHS SET VTAR='2024-01-31' WHERE TUR='2' AND DONEM=1 AND MUKNO=1");
        w->main->exec("UPDATE THKTHS SET VTAR='2024-02-29' WHERE TUR='2' AND DONEM=1 AND MUKNO=2");
        w->main->exec("INSERT INTO FAIZ (TAR, ORAN) VALUES ('2020-01-01', 2)");
        w->main->exec("INSERT INTO FAIZ (TAR, ORAN) VALUES ('2024-02-01', 3.5)");
        w->rates.reload(*w->main);
        return w;
    };
    plan.invariants << Invariant<MoneyWorld>{QStringLiteral("the same line carries the same late charge on every paper"),
                                             lateChargesAgree};
    return plan;
}

namespace {

// A money plan (audit off) on a ledger `shape` adds to, named after it.
Plan<MoneyWorld> shapedPlan(MoneyDesks desks, const QString& what, const std::function<void(MoneyWorld&)>& shape)
{
    Plan<MoneyWorld> plan = moneyChainsPlan(false, desks);
    plan.name = QStringLiteral("money chains %1%2, audit off").arg(what, desks == MoneyDesks::Two ? " at two desks" : "");
    const auto fresh = plan.world;
    plan.world = [fresh, shape] {
        auto w = fresh();
        shape(*w);
        return w;
    };
    return plan;
}

} // namespace

Plan<MoneyWorld> moneyChainsHalfKurusPlan(MoneyDesks desks)
{
    return shapedPlan(desks, QStringLiteral("with half-kuruş lines"), [](MoneyWorld& w) {
        // A line of each taxpayer carries half a kuruş, as a share of a divided tax does, and a
        // VAT of taxpayer 1 another, so a voucher may carry two halves in two parts; the accrual
        // vouchers' totals follow.
        w.main->exec("UPDATE THKTHS SET TUTAR=TUTAR+0.005 WHERE TUR='2' AND HARNO IN (5003, 5101)");
        w.main->exec("UPDATE THKTHS SET KDV=KDV+0.005 WHERE TUR='2' AND HARNO=5005");
        w.main->exec("UPDATE TAHAK SET TUTAR=TUTAR+0.005 WHERE TUR='2' AND THKFISNO IN (3001, 3002)");
        w.main->exec("UPDATE TAHAK SET TUTAR=TUTAR+0.005 WHERE TUR='2' AND THKFISNO=3001");
    });
}

namespace {

// A line of the edge ledger, open or paid by `THSFISNO`.
void addEdgeLine(db::Connection& c, int THKFISNO, int MUKNO, int HARNO, const char* YHKOD, const char* YIL,
                 const char* amount, const char* vat = "0", qint64 THSFISNO = 0, qint64 MAKNO = 0, qint64 BELGENO = 0)
{
    c.exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, VTAR, TUTAR, KDV, GEC, THSFISNO,"
           " MAKNO, BELGENO, ILGNO, TAKFISNO, TAKNO, YFISNO, YTAKNO, ICRANO) VALUES ('2', :F, :S, :M, :H, :Y, :YIL, 2,"
           " '2024-11-30', :T, :K, 0, :P, :MK, :B, 0, 0, 1, 0, 0, 0)",
           {{"F", THKFISNO}, {"S", 100 + MUKNO}, {"M", MUKNO}, {"H", HARNO}, {"Y", YHKOD}, {"YIL", YIL},
            {"T", Money::parse(amount)->toVariant()}, {"K", Money::parse(vat)->toVariant()}, {"P", THSFISNO},
            {"MK", MAKNO}, {"B", BELGENO}});
}

// A voucher of older data, stored as the desk saved such vouchers before it refused a total below
// zero: one credit line alone, taken by card or offset, dated the chain's day, not yet sent.
qint64 addOlderVoucher(db::Connection& c, int MUKNO, int HARNO, const char* ODTUR, const char* amount, qint64 MAKNO,
                       qint64 BELGENO)
{
    const qint64 THSFISNO = c.nextGeneratorValue(collections::kVoucherNumbers);
    addEdgeLine(c, 3000 + MUKNO, MUKNO, HARNO, "05", "2024", amount, "0", THSFISNO, MAKNO, BELGENO);
    c.exec("INSERT INTO TAHSIL (TUR, THSFISNO, TEKSICNO, MUKNO, TARIH, ODTUR, DUZ, ACIK, VEZNO, SERI, USRNO, TUTAR, MAKNO,"
           " BELGENO, THSTUR, VEZ, IRSNO) VALUES ('2', :F, :S, :M, '2024-04-10', :O, 'VEZNEDAR', 'EMLAK TAHSİLATI', 1, 'A',"
           " 1, :T, :MK, :B, 'N', 'H', 0)",
           {{"F", THSFISNO}, {"S", 100 + MUKNO}, {"M", MUKNO}, {"O", QString::fromLatin1(ODTUR)},
            {"T", Money::parse(amount)->toVariant()}, {"MK", MAKNO}, {"B", BELGENO}});
    return THSFISNO;
}

// The edges a day's money meets, on the chains' ledger (see moneyChainsEdgePlan).
void buildEdgeLedger(MoneyWorld& w)
{
    db::Connection& c = *w.main;
    // Taxpayer 1: a credit line first in his list, a line of 0.01; taxpayer 2: a debt of 2022 with
    // its VAT, a line of half a kuruş.
    addEdgeLine(c, 3001, 1, 5000, "01", "2024", "-16.18");
    addEdgeLine(c, 3001, 1, 5006, "01", "2024", "0.01");
    addEdgeLine(c, 2201, 2, 5100, "05", "2022", "45.50", "9.10");
    addEdgeLine(c, 3002, 2, 5105, "01", "2024", "10.005");
    // Taxpayer 3 owes the largest amount a receipt can say in words.
    c.exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI) VALUES (103, 'G', 'MEHMET', 'ÖZTÜRK')");
    c.exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (3, 103, 'N')");
    addEdgeLine(c, 3003, 3, 5201, "01", "2024", "999999999999.99");
    // Older data: a card voucher of taxpayer 2's credit line (a restructuring's cash option wrote
    // such an instalment) and an offset voucher of taxpayer 1's, both below zero.
    addOlderVoucher(c, 2, 5107, "K", "-38.10", 4400, 0);
    addOlderVoucher(c, 1, 5008, "M", "-12.40", 0, 600001);
    c.exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, THSDUR, TUTAR, THKTUR, IRSNO) VALUES"
           " ('2', 2201, 102, 2, '2022-03-10', 'A', 54.60, '1', 0)");
    c.exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, THSDUR, TUTAR, THKTUR, IRSNO) VALUES"
           " ('2', 3003, 103, 3, '2024-01-10', 'A', 999999999999.99, '1', 0)");
    // The accrual vouchers' totals follow their lines.
    c.exec("UPDATE TAHAK V SET TUTAR=(SELECT SUM(L.TUTAR+L.KDV) FROM THKTHS L WHERE L.TUR=V.TUR AND"
           " L.THKFISNO=V.THKFISNO AND L.MUKNO=V.MUKNO) WHERE V.TUR='2' AND V.THKFISNO IN (3001, 3002)");
    w.taxpayers = 3;
}

} // namespace

Plan<MoneyWorld> moneyChainsEdgePlan(MoneyDesks desks)
{
    Plan<MoneyWorld> plan = shapedPlan(desks, QStringLiteral("on the ledger's edges"), buildEdgeLedger);
    plan.chains = desks == MoneyDesks::Two ? 3 : 4;
    return plan;
}

Plan<MoneyWorld> moneyChainsNewDatabasePlan(bool auditOn)
{
    Plan<MoneyWorld> plan = moneyChainsPlan(auditOn);
    plan.name = QStringLiteral("money chains on a new database, audit %1").arg(auditOn ? "on" : "off");
    const auto fresh = plan.world;
    plan.world = [fresh] {
        auto w = fresh();
        // Every generator of the desk at its start: the first receipt number and the first
        // voucher number are both 1, as on the first day of a new database.
        w->main->exec(w->main->dialect().setGeneratorStatement("MAKNO", 0));
        w->receiptBase = 0;
        return w;
    };
    return plan;
}

QStringList moneyStandingFindings(db::Connection& main, qint64 receiptBase)
{
    return depositsHold(main) + receiptsExplained(main, receiptBase);
}

QStringList moneyChainOfTheDay(quint64 seed, int length, MoneyChainKind kind)
{
    const bool auditOn = seed % 2 == 1;
    Plan<MoneyWorld> plan = kind == MoneyChainKind::Overdue     ? moneyChainsOverduePlan(auditOn)
                            : kind == MoneyChainKind::HalfKurus ? moneyChainsHalfKurusPlan()
                                                                : moneyChainsPlan(auditOn);
    plan.length = length;
    const std::optional<Failure> failed = runChain(plan, drawChain(plan, seed));
    if (!failed) return {};
    Failure cut = shrinkFailure(plan, *failed);
    cut.seed = seed;
    return cut.text(plan.name).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace chain_plans
