#include "year/year_simulation.h"

#include "year/year_book.h"
#include "year/year_checks.h"
#include "year/year_parent_races.h"
#include "year/year_parcels.h"

#include "accounting/accrual_journal.h"
#include "accounting/collection_journal.h"
#include "accounting/transfer_frame.h"
#include "accounting/transfer_rows.h"
#include "accruals/accrual_dispatch.h"
#include "accruals/reaccrual.h"
#include "accruals/reductions.h"
#include "city/accounting_inputs.h"
#include "city/declaration_run_inputs.h"
#include "city/city.h"
#include "city/properties.h"
#include "city/valuation_inputs.h"
#include "collections/collection_codes.h"
#include "collections/collection_deletion.h"
#include "collections/collection_deposits.h"
#include "collections/collection_dispatch.h"
#include "collections/collection_offer.h"
#include "collections/collection_save.h"
#include "debts/debt_notices.h"
#include "debts/debt_statement_rows.h"
#include "debts/remaining_debts.h"
#include "debts/service_letters.h"
#include "declarations/declaration_run.h"
#include "declarations/declaration_record.h"
#include "declarations/declaration_repricing.h"
#include "declarations/declaration_row_edit.h"
#include "declarations/declaration_save.h"
#include "declarations/property_tax.h"
#include "ledger/ledger.h"
#include "platform/db/connection.h"
#include "platform/db/firebird_database.h"
#include "property/sales.h"
#include "property/sales_list.h"
#include "property/sales_share.h"
#include "property/property_transfer.h"
#include "rescheduling/instalment_plan.h"
#include "rescheduling/instalment_save.h"
#include "registry/renumbering.h"
#include "rescheduling/restructuring_calc.h"
#include "rescheduling/restructuring_law.h"
#include "rescheduling/restructuring_save.h"
#include "rescheduling/schedule_undo.h"
#include "shell/global_settings.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlRecord>

#include <atomic>
#include <limits>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <numeric>
#include <optional>
#include <thread>

namespace year_sim {

namespace {

const QString kDeskUser = QStringLiteral("VEZNEDAR");

QDateTime deskMoment(const QDate& day) { return QDateTime(day, QTime(10, 0)); }

// The next working day after `day`.
QDate nextWorkingDay(QDate day)
{
    do day = day.addDays(1);
    while (day.dayOfWeek() > 5);
    return day;
}

// What a desk did in a day, merged into the book by the main thread once the desks are done.
struct DeskDay {
    QList<Receipt> receipts;
    qint64 refused = 0;
    qint64 unused = 0;
    // The desk's time by part, summed over its payments (desk-seconds).
    double offerSeconds = 0, draftSeconds = 0, saveSeconds = 0;
};

} // namespace

accounting::TransferOutcome dayTransfer(db::Connection& main, db::Connection& acc, const QDate& day,
                                        const accounting::TransferHook& hook);

struct Simulation::State {
    QList<DayChain> dayChains;
    Size size;
    Places places;
    DyingTransferHost dyingTransfer;
    shell::GlobalSettings settings;
    std::unique_ptr<db::Connection> main;
    std::unique_ptr<db::Connection> accounting;
    Book book;
    Checks checks;
    Figures figures;
    QRandomGenerator random;
    QList<qint64> taxpayers;            // MUKNO; its registry number is book.registryOf(MUKNO)
    std::atomic<qint64> documentNumber{100000};
    qint64 firstReceiptNumber = 0;      // GEN_MAKNO when the desks first opened
    QList<qint64> plansToUndo;          // TAKFISNO
    QList<qint64> restructuringsToUndo; // YFISNO
    QList<qint64> reductionsToUndo;     // THKFISNO
    QSet<qint64> reducedVouchers;
    QHash<qint64, qint64> runVouchers;  // THKFISNO of the year's run -> MUKNO
    QSet<qint64> emptiedVouchers;       // the run's vouchers a reduction removed (as it reported)
    bool killDue = false;
    // Transferred vouchers cancelled since the last transfer, with what each had collected: the
    // reversals the next transfer must carry.
    QMap<qint64, Money> reversalsWaiting;
    int dayIndex = 0;                   // the day being simulated
    int takes = 0;                      // changes drawn through takeOneOf
    QList<qint64> enforcedLines;        // HARNO of the lines put under enforcement
    // The parcels the changes of hands touched (the daily check reads them), the rows buyers and
    // new holders got (an onward sale takes the latest still held), the sales whose reversal is
    // still to be tried (the latest first) and the change of hands whose turn it is.
    ParcelBook parcels;
    struct GotRow {
        qint64 MUKNO = 0;
        qint64 EMHARNO = 0;
        QDate day;
    };
    QList<GotRow> gotRows;
    QList<qint64> salesToReverse;           // SATFISNO
    int ownershipTurn = 0;

    State(Size s, Places p, DyingTransferHost host)
        : size(s), places(std::move(p)), dyingTransfer(std::move(host)), checks(book), random(s.seed)
    {
    }

    std::unique_ptr<db::Connection> openMain()
    {
        auto c = std::make_unique<db::Connection>(places.main);
        c->open();
        return c;
    }

    void loadSettings(db::Connection& c)
    {
        settings.registry.YIL = QString::number(size.firstDay.year());
        settings.TANIMOKU(c);
        settings.ETANIM.IZL = "E";      // audit on: deletions and unused receipt numbers are logged
        settings.ETANIM.MAKDUR = "E";
    }

    // --- the declaration run ---

    // One taxpayer's run as the clerk does it: opened on the working year, valued, saved with the
    // day as the voucher date.
    declarations::RunSaveResult declare(db::Connection& c, qint64 MUKNO, const QDate& day)
    {
        const QDateTime now = deskMoment(day);
        declarations::DeclarationRun run(c, settings, MUKNO, [now] { return now; });
        run.start();
        const declarations::DueDateCheck due = run.setUpYear(day.year());
        if (due.periodMissing) throw std::runtime_error(due.message.toStdString());
        run.valuationPass();
        // "Tahakkuk Yap" stays ticked for every taxpayer, those whose run asks for nothing among
        // them: the save makes no voucher without lines.
        const declarations::RunSaveResult r =
            declarations::saveDeclarationRun(c, settings, declarations::saveInputOf(run, day), now);
        run.close();
        return r;
    }

    void bookRun(qint64 MUKNO, const declarations::RunSaveResult& r, const QDate& day)
    {
        if (r.outcome != declarations::RunSaveOutcome::Saved || r.THKFISNO == 0) return;
        QList<BookLine> lines;
        for (const ledger::LedgerLine& l : r.lines)
            lines << BookLine{l.HARNO, MUKNO, 0, r.THKFISNO, l.TUTAR + l.KDV, 0, l.YHKOD.trimmed()};
        book.accrue(r.THKFISNO, lines, r.voucherTotal, day);
        runVouchers.insert(r.THKFISNO, MUKNO);
    }

    void declarationRun(const std::function<void(const QString&)>& report)
    {
        QElapsedTimer t;
        t.start();
        QList<qint64> runFor = taxpayers;
        if (size.declarationRuns >= 0 && size.declarationRuns < runFor.size()) {
            QList<qint64> sample;
            const int step = std::max(1, int(runFor.size() / std::max(1, size.declarationRuns)));
            for (int i = 0; i < runFor.size() && sample.size() < size.declarationRuns; i += step) sample << runFor[i];
            runFor = sample;
        }
        const QDate day = size.firstDay;
        std::mutex lock;
        QList<QString> errors;
        QList<QPair<qint64, declarations::RunSaveResult>> saved;
        const int connections = size.runConnections > 0 ? size.runConnections : size.desks;
        std::vector<std::thread> desks;
        for (int d = 0; d < connections; ++d) {
            desks.emplace_back([&, d] {
                try {
                    auto c = openMain();
                    for (int i = d; i < runFor.size(); i += connections) {
                        const declarations::RunSaveResult r = declare(*c, runFor[i], day);
                        std::lock_guard<std::mutex> g(lock);
                        if (r.outcome == declarations::RunSaveOutcome::Saved) saved << qMakePair(runFor[i], r);
                        else if (r.outcome != declarations::RunSaveOutcome::NothingToSave)
                            errors << QStringLiteral("taxpayer %1: declaration run save %2 %3")
                                          .arg(runFor[i])
                                          .arg(int(r.outcome))
                                          .arg(r.error);
                    }
                    c->close();
                } catch (const std::exception& e) {
                    std::lock_guard<std::mutex> g(lock);
                    errors << QString::fromStdString(e.what());
                }
            });
        }
        for (std::thread& t : desks) t.join();
        if (!errors.isEmpty()) throw std::runtime_error(("declaration run: " + errors.first()).toStdString());
        for (const auto& [MUKNO, r] : saved) bookRun(MUKNO, r, day);
        figures.declarationRuns = int(saved.size());
        figures.runSeconds = t.nsecsElapsed() / 1e9;
        if (report)
            report(QStringLiteral("declaration run: %1 taxpayers, %2 vouchers in %3 s")
                       .arg(runFor.size())
                       .arg(saved.size())
                       .arg(figures.runSeconds, 0, 'f', 1));
    }

    // The office's changes that need a taxpayer with open lines: up to `tries` such taxpayers
    // drawn one after another until `take` makes the change for one (a taxpayer may have nothing
    // the change can take: lines only of plans, a voucher already reduced, no debt due by a law's
    // cut-off). Returns that taxpayer, or 0 when none of them took it.
    qint64 takeOneOf(const std::function<bool(qint64 MUKNO)>& take, int tries = 5)
    {
        QList<qint64> open = book.taxpayersWithOpenLines();
        // Every other change tries a taxpayer under enforcement first, so that it meets his
        // frozen lines.
        if (const qint64 M = enforcedTaxpayer(++takes); M != 0 && open.removeOne(M)) {
            if (take(M)) return M;
            --tries;
        }
        for (; tries > 0 && !open.isEmpty(); --tries) {
            const qint64 MUKNO = open.takeAt(int(random.bounded(quint32(open.size()))));
            if (take(MUKNO)) return MUKNO;
        }
        return 0;
    }

    // On every other turn (a day, a change), a taxpayer some of whose lines are under
    // enforcement, drawn by the turn (not from the village's random stream); 0 on the other turns
    // or when there is none.
    qint64 enforcedTaxpayer(int turn) const
    {
        if (turn % 2 == 0 || enforcedLines.isEmpty()) return 0;
        const qint64 HARNO = enforcedLines[turn / 2 % enforcedLines.size()];
        return book.lines().contains(HARNO) ? book.lines()[HARNO].MUKNO : 0;
    }

    // --- the desks ---

    // One payment at a desk: the taxpayer's offer read as the collection screen reads it, some
    // or all of it picked, each line with the charge the desk computes today.
    static collections::CollectionDraft draftFor(const QList<collections::OfferRow>& offer, bool whole,
                                                 QRandomGenerator& random, const collections::ChargeContext& context,
                                                 const QDate& day, qint64 MUKNO, qint64 TEKSICNO, int desk)
    {
        collections::CollectionDraft d;
        d.MUKNO = MUKNO;
        d.TEKSICNO = TEKSICNO;
        d.TARIH = day;
        d.dateText = day.toString("dd/MM/yyyy");
        d.ACIK = QStringLiteral("EMLAK TAHSİLATI");
        d.DUZ = kDeskUser;
        d.VEZNO = desk + 1;
        d.SERI = QStringLiteral("A");
        for (const collections::OfferRow& row : offer) {
            if (!whole && random.bounded(2) == 0) continue;
            for (const ledger::LedgerLine& l : row.lines) {
                collections::PickedRow p;
                p.KAYNO = row.KAYNO;
                p.HARNO = l.HARNO;
                p.THKFISNO = l.THKFISNO;
                p.THKTAR = row.TARIH;
                p.VTAR = l.VTAR;
                p.YIL = l.YIL;
                p.DONEM = l.DONEM;
                p.YHKOD = l.YHKOD;
                p.TUTAR = l.TUTAR;
                p.KDV = l.KDV;
                p.GEC = collections::chargeAt(collections::ChargeMoment::Recompute, context, l.YHKOD, l.TUTAR, l.KDV,
                                              p.dueDate(), day)
                            .amount;
                d.picked << p;
            }
        }
        return d;
    }

    static Receipt receiptOf(const collections::CollectionDraft& d, const collections::SaveResult& r, int desk)
    {
        Receipt receipt;
        receipt.THSFISNO = r.THSFISNO;
        receipt.MUKNO = d.MUKNO;
        receipt.TEKSICNO = d.TEKSICNO;
        receipt.ODTUR = d.ODTUR;
        receipt.number = r.number;
        receipt.total = r.total;
        receipt.desk = desk;
        receipt.day = d.TARIH;
        for (const collections::PickedRow& p : d.picked) receipt.lines << ReceiptLine{p.HARNO, p.THKFISNO, p.TUTAR + p.KDV, p.GEC};
        return receipt;
    }

    // A desk's day: its taxpayers one after another; the first is the day's busy taxpayer every
    // desk tries at the same moment. A receipt number drawn for a save that failed stays with the
    // desk for its next save and is logged as unused when the desk closes without one.
    DeskDay deskDay(int desk, const QDate& day, const QList<qint64>& queue, std::atomic<int>& ready)
    {
        DeskDay out;
        auto c = openMain();
        const QDateTime now = deskMoment(day);
        const collections::ChargeContext context =
            collections::ChargeContext::load(*c, settings, [now] { return now; });
        const QHash<QString, QString> names = collections::accountNames(collections::accountItems(*c));
        QRandomGenerator random(size.seed * 7919u + quint32(day.toJulianDay()) * 31u + quint32(desk));
        qint64 held = 0;
        ++ready;
        while (ready.load() < size.desks) std::this_thread::yield();
        for (int i = 0; i < queue.size(); ++i) {
            const qint64 MUKNO = queue[i];
            const qint64 TEKSICNO = book.registryOf(MUKNO);
            QElapsedTimer part;
            part.start();
            const QList<collections::OfferRow> offer = collections::readOffer(*c, MUKNO, TEKSICNO, context, names);
            out.offerSeconds += part.nsecsElapsed() / 1e9;
            if (offer.isEmpty()) continue;
            part.restart();
            collections::CollectionDraft d =
                draftFor(offer, i == 0 || random.bounded(3) == 0, random, context, day, MUKNO, TEKSICNO, desk);
            out.draftSeconds += part.nsecsElapsed() / 1e9;
            if (d.picked.isEmpty()) continue;
            // Cash on a receipt, or a card slip with its document number.
            const bool cash = held > 0 || random.bounded(4) != 0;
            d.ODTUR = cash ? QStringLiteral("N") : QStringLiteral("K");
            d.paymentIndex = collections::paymentTypeIndex(d.ODTUR);
            if (collections::keepsReceiptNumber(d.ODTUR)) d.numberText = held > 0 ? QString::number(held) : QString();
            else d.numberText = QString::number(documentNumber.fetch_add(1));
            part.restart();
            const collections::SaveResult r = collections::KAYITISLEMI(*c, settings, d, now);
            out.saveSeconds += part.nsecsElapsed() / 1e9;
            if (r.saved()) {
                held = 0;
                out.receipts << receiptOf(d, r, desk);
            } else if (r.outcome == collections::SaveOutcome::LinesNotOpen) {
                ++out.refused;
                if (r.numberDrawn) held = r.number;
            } else {
                throw std::runtime_error(QStringLiteral("desk %1, taxpayer %2: %3")
                                             .arg(desk + 1)
                                             .arg(MUKNO)
                                             .arg(collections::saveMessage(r) + " " + r.error)
                                             .toStdString());
            }
        }
        if (held > 0) {
            collections::logUnusedReceiptNumber(*c, settings, held, queue.value(0), now);
            ++out.unused;
        }
        c->close();
        return out;
    }

    void desks(const QDate& day)
    {
        // The busy taxpayer first at every desk, then each desk's own queue.
        QList<qint64> open = book.taxpayersWithOpenLines();
        if (open.isEmpty()) return;
        qint64 busy = open[int(random.bounded(quint32(open.size())))];
        // Every other day the desks all meet at a taxpayer under enforcement.
        if (const qint64 M = enforcedTaxpayer(dayIndex); M != 0) busy = M;
        QList<QList<qint64>> queues(size.desks);
        for (int d = 0; d < size.desks; ++d) {
            queues[d] << busy;
            for (int k = 1; k < size.paymentsPerDeskPerDay; ++k)
                queues[d] << open[int(random.bounded(quint32(open.size())))];
        }
        QElapsedTimer t;
        t.start();
        std::atomic<int> ready{0};
        std::vector<DeskDay> results(size.desks);
        std::vector<QString> errors(size.desks);
        std::vector<std::thread> threads;
        for (int d = 0; d < size.desks; ++d)
            threads.emplace_back([&, d] {
                try {
                    results[d] = deskDay(d, day, queues[d], ready);
                } catch (const std::exception& e) {
                    errors[d] = QString::fromStdString(e.what());
                    ++ready;
                }
            });
        for (std::thread& th : threads) th.join();
        figures.deskSeconds += t.nsecsElapsed() / 1e9;
        for (int d = 0; d < size.desks; ++d) {
            if (!errors[d].isEmpty()) throw std::runtime_error(errors[d].toStdString());
            for (const Receipt& r : results[d].receipts) book.pay(r);
            figures.payments += results[d].receipts.size();
            figures.refusedPayments += results[d].refused;
            figures.unusedReceiptNumbers += results[d].unused;
            figures.stepSeconds[QStringLiteral("desks: offer read (desk-s)")] += results[d].offerSeconds;
            figures.stepSeconds[QStringLiteral("desks: picking and charges (desk-s)")] += results[d].draftSeconds;
            figures.stepSeconds[QStringLiteral("desks: save (desk-s)")] += results[d].saveSeconds;
        }
    }

    // --- the office's own work ---

    // A taxpayer's whole offer paid in cash at the first desk, as the collection screen takes it
    // that day; nothing when the desk offers nothing.
    std::optional<Receipt> payInFull(qint64 MUKNO, const QDate& day, const collections::ChargeContext& context,
                                     const QHash<QString, QString>& names)
    {
        const QDateTime now = deskMoment(day);
        const qint64 TEKSICNO = book.registryOf(MUKNO);
        const QList<collections::OfferRow> offer = collections::readOffer(*main, MUKNO, TEKSICNO, context, names);
        if (offer.isEmpty()) return std::nullopt;
        collections::CollectionDraft d = draftFor(offer, true, random, context, day, MUKNO, TEKSICNO, 0);
        d.ODTUR = QStringLiteral("N");
        d.paymentIndex = collections::paymentTypeIndex(d.ODTUR);
        const collections::SaveResult r = collections::KAYITISLEMI(*main, settings, d, now);
        if (!r.saved())
            throw std::runtime_error(("payment in full: " + collections::saveMessage(r) + r.error).toStdString());
        const Receipt receipt = receiptOf(d, r, 0);
        book.pay(receipt);
        ++figures.payments;
        return receipt;
    }

    // The morning's papers: debt statements and notices for a sample of taxpayers; each is then
    // paid in full at the first desk, and what the desk took must be what the paper asked for.
    void papers(const QDate& day)
    {
        QList<qint64> open = book.taxpayersWithOpenLines();
        const QDateTime now = deskMoment(day);
        const collections::ChargeContext context = collections::ChargeContext::load(*main, settings, [now] { return now; });
        const QHash<QString, QString> names = collections::accountNames(collections::accountItems(*main));
        for (int k = 0; k < size.statementSample && !open.isEmpty(); ++k) {
            const qint64 MUKNO = open.takeAt(int(random.bounded(quint32(open.size()))));
            debts::StatementRequest request;
            request.kind = debts::StatementKind::Taxpayer;
            request.StatementTaxpayerNo = MUKNO;
            request.StatementRegistryNo = book.registryOf(MUKNO);
            const debts::StatementFill fill =
                debts::fillStatement(*main, request, context.rates, context.settings, now);
            if (fill.failed) throw std::runtime_error(("statement: " + fill.message).toStdString());
            ++figures.statements;
            if (const std::optional<Receipt> receipt = payInFull(MUKNO, day, context, names))
                checks.statementAgainstDesk(*main, day, MUKNO, fill.rows, *receipt);
        }
        // The notice as "BORÇ İHBAR DÖKÜMLERİ" prints it, detailed, every year listed, charged today.
        debts::NoticeOptions options;
        options.pastYearsTotalled = false;
        options.computeCharge = true;
        options.detailed = true;
        options.CurrentYear = day.year();
        options.now = now;
        debtPapers(day, context, names);
        for (int k = 0; k < size.noticeSample && !open.isEmpty(); ++k) {
            const qint64 MUKNO = open.takeAt(int(random.bounded(quint32(open.size()))));
            debts::OpenDebtFilter filter;
            filter.firstMUKNO = MUKNO;
            filter.lastMUKNO = MUKNO;
            std::optional<debts::NoticeContent> notice;
            debts::readOpenDebts(*main, filter, [&](const debts::OpenDebtHolder& holder) {
                if (holder.MUKNO == MUKNO && holder.TEKSICNO == book.registryOf(MUKNO))
                    notice = debts::noticeContent(holder, options, context.rates, context.settings);
                return true;
            });
            if (!notice) continue;
            ++figures.notices;
            if (const std::optional<Receipt> receipt = payInFull(MUKNO, day, context, names))
                checks.noticeAgainstDesk(*main, day, *notice, *receipt);
        }
    }

    // One taxpayer's remaining-debt sheet and warning letter, printed in the morning, against
    // what the desk's offer holds and charges that day (nothing is paid). The taxpayer is drawn
    // by the day (not from the village's random stream): every other day one under enforcement
    // when there is one, the papers then listing lines the desk does not take.
    void debtPapers(const QDate& day, const collections::ChargeContext& context, const QHash<QString, QString>& names)
    {
        const QList<qint64> open = book.taxpayersWithOpenLines();
        if (open.isEmpty()) return;
        qint64 MUKNO = enforcedTaxpayer(dayIndex);
        if (MUKNO == 0) MUKNO = open[int(qint64(dayIndex) * 53 % open.size())];
        const qint64 TEKSICNO = book.registryOf(MUKNO);
        const QDateTime now = deskMoment(day);
        // The desk: every line its offer holds, picked whole, with the charge it computes today.
        QHash<qint64, DeskLine> desk;
        const QList<collections::OfferRow> offer = collections::readOffer(*main, MUKNO, TEKSICNO, context, names);
        for (const collections::PickedRow& p :
             draftFor(offer, true, random, context, day, MUKNO, TEKSICNO, 0).picked)
            desk.insert(p.HARNO, DeskLine{p.TUTAR + p.KDV, p.GEC});
        // The papers.
        DebtPapers papers;
        papers.MUKNO = MUKNO;
        debts::ChargeBasis basis;
        basis.rates = &context.rates;
        basis.settings = context.settings;
        basis.now = now;
        debts::LetterOptions letter;
        letter.computeCharge = true;
        // Every line the desk takes: a restructuring's instalments can run past two years, and a
        // letter's cut-off of two years left its last ones out of the letter's total while the
        // desk offered them.
        letter.cutOff = day.addYears(10);
        letter.now = now;
        const std::optional<debts::OpenDebtHolder> holder = debts::readLetterHolder(*main, MUKNO, TEKSICNO);
        if (holder) {
            for (const debts::OpenDebtLine& l : holder->lines)
                papers.lines << DebtPapers::Line{l.HARNO,
                                                 l.TAKFISNO,
                                                 l.ICRANO,
                                                 l.open(),
                                                 debts::debtListLineCharge(l, basis),
                                                 debts::letterLineCharge(l, letter, context.rates, context.settings)};
            papers.letterTotal = debts::warningContent(*holder, letter, context.rates, context.settings).total();
        }
        // The list row as "KALAN BORÇ LİSTESİ" reads it with "Gecikme Hesapla", every year, from
        // just before the taxpayer's number; then its sheet.
        debts::DebtListFilter filter;
        filter.withCharges = true;
        filter.yearFrom = 1900;
        filter.yearTo = day.year() + 5;
        debts::DebtListCursor after;
        after.started = true;
        after.MUKNO = MUKNO - 1;
        after.TEKSICNO = std::numeric_limits<qint64>::max();
        for (const debts::RemainingDebtRow& row : debts::readRemainingDebtPage(*main, filter, after, 4, &basis).rows) {
            if (row.MUKNO != MUKNO || row.TEKSICNO != TEKSICNO) continue;
            papers.listed = true;
            papers.listAmount = row.BAKIYE;
            papers.listTotal = row.TOPLAM();
            debts::forEachDebtSheet(*main, {row}, [&](const debts::RemainingDebtRow&, const QList<debts::DebtSheetLine>& lines) {
                for (const debts::DebtSheetLine& l : lines) papers.sheetAmount += l.TOPLAM;
                return true;
            });
        }
        ++figures.debtPapers;
        checks.debtPapersAgainstDesk(day, papers, desk);
    }

    // --- deposits ---

    // A saved voucher with its deposit movements, as the book keeps it.
    Receipt depositReceipt(const collections::CollectionDraft& d, const collections::SaveResult& r, int desk)
    {
        Receipt receipt = receiptOf(d, r, desk);
        receipt.depositIn = d.depositSent;
        receipt.depositUsed = r.total;
        return receipt;
    }

    // A voucher paid by bank with the deposit dialog's figures: `sent` put on deposit now, the
    // previous deposits as the dialog reads them before the save.
    collections::CollectionDraft depositDraft(db::Connection& c, const QList<collections::OfferRow>& rows, qint64 MUKNO,
                                              const Money& sent, const collections::ChargeContext& context,
                                              const QDate& day, int desk)
    {
        collections::CollectionDraft d =
            draftFor(rows, true, random, context, day, MUKNO, book.registryOf(MUKNO), desk);
        d.ODTUR = QStringLiteral("B");
        d.paymentIndex = collections::paymentTypeIndex(d.ODTUR);
        d.numberText = QString::number(documentNumber.fetch_add(1));
        d.depositSent = sent;
        d.deposit = collections::previousDeposits(c, MUKNO) + sent;
        d.depositText = QStringLiteral("FAZLA ÖDEME");
        return d;
    }

    // A taxpayer pays more than his first lines by bank: the rest stays on deposit, as much as
    // either of his next two rows asks. Two desks then spend that deposit at the same moment, one
    // on each row: the deposit covers one of them, never both. A deposit left on an earlier day
    // is spent at the desk on a row it covers.
    void deposits(const QDate& day, int dayIndex)
    {
        if (size.depositEveryDays <= 0 || dayIndex % size.depositEveryDays != 0) return;
        const QDateTime now = deskMoment(day);
        const collections::ChargeContext context = collections::ChargeContext::load(*main, settings, [now] { return now; });
        const QHash<QString, QString> names = collections::accountNames(collections::accountItems(*main));
        const auto totalOf = [&](const collections::OfferRow& row, qint64 MUKNO) {
            return collections::voucherTotal(draftFor({row}, true, random, context, day, MUKNO, 0, 0).picked);
        };
        // An earlier deposit spent on a row it covers: the holders are tried from a random one on
        // until one has such a row (a holder's rows may since have gone to a plan, a restructuring
        // or enforcement, or been paid by the desks).
        const QList<qint64> holders = book.depositHolders();
        const int first = holders.isEmpty() ? 0 : int(random.bounded(quint32(holders.size())));
        bool spent = false;
        for (int h = 0; h < holders.size() && !spent; ++h) {
            const qint64 MUKNO = holders[(first + h) % holders.size()];
            const Money balance = book.depositBalance(MUKNO);
            for (const collections::OfferRow& row :
                 collections::readOffer(*main, MUKNO, book.registryOf(MUKNO), context, names)) {
                if (totalOf(row, MUKNO) > balance) continue;
                const collections::CollectionDraft d = depositDraft(*main, {row}, MUKNO, Money(), context, day, 0);
                const collections::SaveResult r = collections::KAYITISLEMI(*main, settings, d, now);
                if (!r.saved())
                    throw std::runtime_error(("deposit use: " + collections::saveMessage(r) + r.error).toStdString());
                book.pay(depositReceipt(d, r, 0));
                ++figures.payments;
                ++figures.depositsSpent;
                spent = true;
                break;
            }
        }
        // A payment above the debt, then two desks at its deposit: the deposit covers the larger
        // of the two rows they pay and the taxpayer's smallest row, which both exceed, so it can
        // never cover both rows, and what one desk leaves covers the smallest row on a later day.
        QList<collections::OfferRow> second, third;
        const qint64 MUKNO = takeOneOf([&](qint64 M) {
            if (book.depositBalance(M) != Money()) return false;
            const QList<collections::OfferRow> offer =
                collections::readOffer(*main, M, book.registryOf(M), context, names);
            if (offer.size() < 4) return false;
            QList<Money> totals;
            for (const collections::OfferRow& row : offer) totals << totalOf(row, M);
            const int smallest = int(std::min_element(totals.begin(), totals.end()) - totals.begin());
            QList<int> above;
            for (int i = int(offer.size()) - 1; i >= 0 && above.size() < 2; --i)
                if (totals[i] > totals[smallest]) above << i;
            if (above.size() < 2 || totals[smallest].isZero()) return false;
            QList<collections::OfferRow> paidNow;
            for (int i = 0; i < offer.size(); ++i)
                if (i != smallest && !above.contains(i)) paidNow << offer[i];
            if (paidNow.isEmpty()) return false;
            collections::CollectionDraft left = depositDraft(*main, paidNow, M, Money(), context, day, 0);
            left.depositSent =
                collections::voucherTotal(left.picked) + std::max(totals[above[0]], totals[above[1]]) + totals[smallest];
            left.deposit = collections::previousDeposits(*main, M) + left.depositSent;
            const collections::SaveResult r = collections::KAYITISLEMI(*main, settings, left, now);
            if (!r.saved())
                throw std::runtime_error(("deposit left: " + collections::saveMessage(r) + r.error).toStdString());
            book.pay(depositReceipt(left, r, 0));
            ++figures.payments;
            ++figures.depositsLeft;
            second = {offer[above[0]]};
            third = {offer[above[1]]};
            return true;
        });
        if (MUKNO == 0) return;
        const collections::CollectionDraft drafts[2] = {
            depositDraft(*main, second, MUKNO, Money(), context, day, 1),
            depositDraft(*main, third, MUKNO, Money(), context, day, 2)};
        collections::SaveResult results[2];
        QString errors[2];
        std::atomic<int> ready{0};
        std::vector<std::thread> desks;
        for (int k = 0; k < 2; ++k)
            desks.emplace_back([&, k] {
                try {
                    auto c = openMain();
                    ++ready;
                    while (ready.load() < 2) std::this_thread::yield();
                    results[k] = collections::KAYITISLEMI(*c, settings, drafts[k], now);
                    c->close();
                } catch (const std::exception& e) {
                    errors[k] = QString::fromStdString(e.what());
                    ++ready;
                }
            });
        for (std::thread& t : desks) t.join();
        for (int k = 0; k < 2; ++k) {
            if (!errors[k].isEmpty()) throw std::runtime_error(("deposit race: " + errors[k]).toStdString());
            if (results[k].saved()) {
                book.pay(depositReceipt(drafts[k], results[k], k + 1));
                ++figures.payments;
                ++figures.depositsSpent;
            } else if (results[k].outcome == collections::SaveOutcome::DepositShort) {
                ++figures.depositsRefused;
            } else {
                throw std::runtime_error(
                    ("deposit race: " + collections::saveMessage(results[k]) + results[k].error).toStdString());
            }
        }
    }

    // Whether a later voucher spent the receipt's deposit (what it left beyond its total): its
    // deletion or cancellation would take back the deposit the later voucher was paid from, and
    // the collections library refuses it (DepositSpent).
    bool depositSpent(const Receipt& r) const
    {
        return r.depositIn > r.depositUsed && book.depositBalance(r.MUKNO) < r.depositIn - r.depositUsed;
    }

    // A receipt the office may take back: not one whose deposit a later voucher spent (see
    // docs/deviations/bench.md, what the year found); spentDepositUndo tries those.
    QList<qint64> undoable(const QList<qint64>& receipts) const
    {
        QList<qint64> out;
        for (qint64 THSFISNO : receipts)
            if (!depositSpent(book.receipts()[THSFISNO])) out << THSFISNO;
        return out;
    }

    // Every row an undo of the receipt could change: its lines' marks, its voucher, the
    // taxpayer's deposit movements, its cancellation log and reversal rows, the audit's size.
    QStringList undoFootprint(const Receipt& r)
    {
        const db::Params keys{{"F", r.THSFISNO}, {"M", r.MUKNO}};
        QStringList rows;
        const auto read = [&](const QString& label, const QString& sql) {
            auto q = main->prepare(sql);
            q.bind(keys).exec();
            while (q.next()) {
                QStringList values;
                for (int i = 0; i < q.raw().record().count(); ++i) values << q.value(i).toString();
                rows << label + ": " + values.join('|');
            }
        };
        read("THKTHS", "SELECT HARNO, THSFISNO, MAKNO, BELGENO, GEC FROM THKTHS WHERE TUR='2' AND THSFISNO=:F ORDER BY HARNO");
        read("TAHSIL", "SELECT THSTUR, ACIK, TUTAR, MAKNO, BELGENO, IRSNO FROM TAHSIL WHERE TUR='2' AND THSFISNO=:F");
        read("EMANET", "SELECT HARNO, ILGNO, ISTUR, TUTAR FROM EMANET WHERE TUR='2' AND MUKNO=:M ORDER BY HARNO");
        read("IPTAL", "SELECT HARNO, MAKNO FROM IPTAL WHERE THSFISNO=:F ORDER BY HARNO");
        read("TERSKAYIT", "SELECT SIRA, IRSNO FROM TERSKAYIT WHERE THSFISNO=:F ORDER BY SIRA");
        rows << "IZLEM: " + main->scalar("SELECT COUNT(*) FROM IZLEM").toString();
        return rows;
    }

    // At most once a day, a receipt whose deposit a later voucher spent is taken back at the
    // desk as the list's commands do: deleted while it is the day's and not yet transferred
    // (every second time cancelled instead), cancelled once it is in accounting. The collections
    // library must refuse it (DepositSpent) and change nothing.
    void spentDepositUndo(const QDate& day, int dayIndex)
    {
        QList<qint64> today, earlier;
        for (qint64 THSFISNO : book.liveReceipts(day, false))
            if (depositSpent(book.receipt(THSFISNO))) today << THSFISNO;
        for (qint64 THSFISNO : book.liveReceipts(day, true))
            if (depositSpent(book.receipt(THSFISNO))) earlier << THSFISNO;
        if (today.isEmpty() && earlier.isEmpty()) return;
        // Drawn by the day, not from the village's random stream: the other steps choose as before.
        const bool ofToday = !today.isEmpty();
        const QList<qint64>& from = ofToday ? today : earlier;
        const Receipt r = book.receipt(from[dayIndex % int(from.size())]);
        const bool deleting = ofToday && figures.spentDepositUndos % 2 == 0;
        const QDateTime now(day, QTime(15, 30));
        const QStringList before = undoFootprint(r);
        collections::UndoRequest u = undoRequestOf(r);
        collections::UndoOutcome outcome;
        if (deleting) {
            outcome = collections::runDeletion(*main, settings, u, now).outcome;
        } else {
            u.transferredAcknowledged = r.transferred;
            outcome = collections::runCancellation(*main, settings, u, now).outcome;
        }
        ++figures.spentDepositUndos;
        if (deleting) ++figures.spentDepositDeletions;
        // Had it gone through, the book follows the database, so that the other checks judge
        // what is stored.
        if (outcome == collections::UndoOutcome::Done) {
            if (!deleting && r.transferred) reversalsWaiting.insert(r.THSFISNO, r.total);
            book.remove(r.THSFISNO, !deleting);
        }
        checks.spentDepositAttempt(day, r, deleting ? QStringLiteral("deletion") : QStringLiteral("cancellation"),
                                   outcome, before, undoFootprint(r));
    }

    static collections::UndoRequest undoRequestOf(const Receipt& r)
    {
        collections::UndoRequest u;
        u.TEKSICNO = r.TEKSICNO;
        u.MUKNO = r.MUKNO;
        u.THSFISNO = r.THSFISNO;
        u.MAKNO = r.number;
        u.TARIH = r.day;
        u.TUTAR = r.total;
        u.THSTUR = collections::kNormalVoucher;
        return u;
    }

    void deletionsAndCancellations(const QDate& day, int dayIndex, bool closed)
    {
        spentDepositUndo(day, dayIndex);
        const QDateTime now(day, QTime(16, 0));
        // A receipt of today deleted (the cashier's mistake), before the day goes to accounting.
        const QList<qint64> today = undoable(book.liveReceipts(day, false));
        if (!today.isEmpty()) {
            const Receipt r = book.receipt(today[int(random.bounded(quint32(today.size())))]);
            const collections::DeletionResult d = collections::runDeletion(*main, settings, undoRequestOf(r), now);
            if (d.outcome == collections::UndoOutcome::Done) {
                book.remove(r.THSFISNO, false);
                ++figures.deletions;
            }
        }
        // Every other day, and on every day the desks stay closed, a receipt of an earlier day,
        // already in accounting, cancelled: the day's transfer reverses it, with the day's
        // receipts or alone.
        if (day.day() % 2 == 0 || closed) cancelTransferred(day, now);
    }

    // A receipt of an earlier day, already in accounting, cancelled; its reversal waits for the
    // next transfer.
    void cancelTransferred(const QDate& day, const QDateTime& now)
    {
        const QList<qint64> earlier = undoable(book.liveReceipts(day, true));
        if (earlier.isEmpty()) return;
        const Receipt r = book.receipt(earlier[int(random.bounded(quint32(earlier.size())))]);
        collections::UndoRequest u = undoRequestOf(r);
        u.transferredAcknowledged = true;
        const collections::UndoResult c = collections::runCancellation(*main, settings, u, now);
        if (c.outcome == collections::UndoOutcome::Done) {
            reversalsWaiting.insert(r.THSFISNO, r.total);
            book.remove(r.THSFISNO, true);
            ++figures.cancellations;
        }
    }

    void plans(const QDate& day, int dayIndex)
    {
        const QDateTime now(day, QTime(14, 0));
        if (size.planEveryDays > 0 && dayIndex % size.planEveryDays == 0) {
            takeOneOf([&](qint64 MUKNO) {
                using namespace rescheduling;
                shell::RateCache rates(*main);
                rescheduling::ChargeContext context;
                context.rates = &rates;
                context.now = now;
                PlanSaveInput in;
                in.TEKSICNO = book.registryOf(MUKNO);
                in.MUKNO = MUKNO;
                in.lines = gatherOpenLines(*main, "2", in.TEKSICNO, MUKNO, context);
                if (in.lines.isEmpty()) return false;
                in.TAKFISNO = main->nextGeneratorValue("TAKFISNO");
                in.accounts = accountRows(in.lines, kDeferralRate);
                // No charge and no deferral: the plan carries exactly the debt it replaces.
                for (AccountRow& a : in.accounts) {
                    a.GEC = Money();
                    a.TUT1 = Money();
                }
                in.options = {false, false};
                in.N = 3;
                in.firstDate = day.addDays(30);
                in.TARIH = day;
                in.DUZ = QStringLiteral("MEMUR");
                in.USRNO = 1;
                in.today = day;
                const PlanResult plan = buildPlan(in.accounts, {}, in.options, "3", in.firstDate);
                if (!plan.built()) return false;
                if (KAYITISLEMI(*main, in).outcome != SaveOutcome::Saved) return false;
                QList<qint64> replaced;
                Money replacedTotal;
                for (const GatheredLine& g : in.lines) {
                    replaced << g.HARNO;
                    replacedTotal += g.TUTAR + g.KDV;
                }
                book.schedule(*main, day, MUKNO, in.TAKFISNO, replaced, replacedTotal);
                ++figures.plans;
                if (figures.plans % 2 == 0) plansToUndo << in.TAKFISNO;
                return true;
            });
        }
        // A plan made earlier is deleted again (the taxpayer changed his mind before paying).
        if (!plansToUndo.isEmpty() && dayIndex % 3 == 1) {
            const qint64 TAKFISNO = plansToUndo.takeFirst();
            if (undoSchedule(rescheduling::ScheduleMember::PlanList, TAKFISNO, book.plan(TAKFISNO), now)) {
                book.unschedule(TAKFISNO);
                ++figures.plansUndone;
            }
        }
    }

    // A plan or a restructuring deleted from its list, as its "Sil" does; whether it went.
    bool undoSchedule(rescheduling::ScheduleMember member, qint64 number, const PlanRecord* p, const QDateTime& now)
    {
        if (!p) return false;
        rescheduling::UndoRow row;
        row.member = member;
        row.TUR = "2";
        row.TEKSICNO = book.registryOf(p->MUKNO);
        row.MUKNO = p->MUKNO;
        row.scheduleNo = number;
        row.TARIH = p->day;
        row.name = QStringLiteral("MÜKELLEF %1").arg(p->MUKNO);
        row.amount = p->total;
        rescheduling::UndoContext context{*main, settings, now, {}};
        return rescheduling::runScheduleDeletion(context, row).result.outcome == rescheduling::UndoOutcome::Done;
    }

    void reductions(const QDate& day, int dayIndex)
    {
        const QDateTime now(day, QTime(15, 0));
        if (size.reductionEveryDays > 0 && dayIndex % size.reductionEveryDays == 0) {
            takeOneOf([&](qint64 MUKNO) {
                accruals::ReductionInput in;
                in.MUKNO = MUKNO;
                in.TEKSICNO = book.registryOf(MUKNO);
                in.ACIK = QStringLiteral("TERKİN");
                in.ISLTAR = day;
                in.offers = accruals::THKDOLDUR(*main, MUKNO, in.TEKSICNO);
                // Two reductions in four write a whole voucher of the year's run off (its header
                // goes: one whose every line is still offered), which the re-accrual then tries; the
                // others one item of any voucher. One of each pair is undone.
                const bool whole = figures.reductions % 4 < 2;
                int pick = -1;
                for (int i = 0; i < in.offers.size() && pick < 0; ++i) {
                    const qint64 v = in.offers[i].THKFISNO;
                    if (reducedVouchers.contains(v)) continue;
                    if (whole) {
                        // An earlier year's voucher written off whole would leave the re-accrual
                        // nothing to try, as the desks' races decide which vouchers stay whole.
                        if (!runVouchers.contains(v)) continue;
                        int offered = 0, booked = 0;
                        for (const accruals::ReductionOffer& o : in.offers)
                            if (o.THKFISNO == v) offered += int(o.lines.size());
                        for (qint64 HARNO : book.linesOf(MUKNO))
                            if (book.lines()[HARNO].THKFISNO == v) ++booked;
                        if (offered != booked) continue;
                    }
                    pick = i;
                }
                if (pick < 0) return false;
                if (whole) {
                    for (accruals::ReductionOffer& o : in.offers)
                        if (o.THKFISNO == in.offers[pick].THKFISNO) o.ticked = true;
                } else {
                    accruals::toggleTick(in.offers, pick);
                }
                QList<qint64> lines;
                for (const accruals::ReductionOffer& o : in.offers)
                    if (o.ticked) lines << o.lines;
                const accruals::ReductionResult r = accruals::saveReduction(*main, settings, in, now);
                if (r.outcome != accruals::ReductionOutcome::Saved) return false;
                const qint64 THKFISNO = in.offers[pick].THKFISNO;
                reducedVouchers << THKFISNO;
                for (qint64 gone : r.vouchersDeleted)
                    if (runVouchers.contains(gone)) emptiedVouchers << gone;
                book.reduce(day, MUKNO, THKFISNO, lines, r.total);
                ++figures.reductions;
                if (figures.reductions % 2 == 1) reductionsToUndo << THKFISNO;
                return true;
            });
        }
        if (!reductionsToUndo.isEmpty() && dayIndex % 4 == 2) {
            const qint64 THKFISNO = reductionsToUndo.takeFirst();
            const qint64 MUKNO = book.reducedTaxpayer(THKFISNO);
            accruals::ReductionListFilter filter;
            filter.registryText = QString::number(book.registryOf(MUKNO));
            for (const accruals::ReductionListRow& row : accruals::reductionList(*main, filter)) {
                if (row.THKFISNO != THKFISNO) continue;
                const accruals::UndoResult u = accruals::undoReduction(*main, settings, row, now);
                if (u.outcome == accruals::UndoOutcome::Restored) {
                    book.unreduce(THKFISNO);
                    emptiedVouchers.remove(THKFISNO);
                    reducedVouchers.remove(THKFISNO);
                    ++figures.reductionsUndone;
                }
                break;
            }
        }
    }

    // A restructuring under the latest law of a taxpayer's debt due by its cut-off date (the
    // earlier years' lines), paid at once or in instalments, taking turns; every second one is
    // deleted again later, which must put the replaced lines back as they were.
    void restructurings(const QDate& day, int dayIndex)
    {
        const QDateTime now(day, QTime(14, 30));
        if (size.restructuringEveryDays > 0 && dayIndex % size.restructuringEveryDays == 1) {
            rescheduling::LawInUse law;
            rescheduling::chooseLaw(0, law);
            shell::RateCache rates(*main);
            rescheduling::RestructuringContext context;
            context.rates = &rates;
            context.now = now;
            takeOneOf([&](qint64 MUKNO) {
                rescheduling::RestructuringSaveInput in;
                in.TEKSICNO = book.registryOf(MUKNO);
                in.MUKNO = MUKNO;
                in.lawNo = law.CurrentLawNo;
                in.cutOffDate = law.CurrentLawCutOffDate;
                in.lawYear = law.CurrentLawYear;
                in.rows = rescheduling::gatherRestructuringRows(*main, "2", in.TEKSICNO, MUKNO, in.cutOffDate,
                                                                in.lawYear, context);
                if (in.rows.isEmpty()) return false;
                rescheduling::sortForList(in.rows);
                in.option = int(figures.restructurings % 3) * 2;   // cash, then 2 and 4
                rescheduling::applyOption(in.rows, in.option);
                if (!rescheduling::restructuringSaveGuard(in.rows).isEmpty()) return false;
                in.firstDate = day.addDays(30);
                in.TARIH = day;
                in.DUZ = QStringLiteral("MEMUR");
                in.USRNO = 1;
                in.now = now;
                in.context = context;
                in.STBILGI = QStringLiteral("MÜKELLEF %1").arg(MUKNO);
                in.settings = &settings;
                const rescheduling::RestructuringSaveResult r = rescheduling::saveRestructuring(*main, in);
                if (r.outcome != rescheduling::RestructuringOutcome::Saved) return false;
                QList<qint64> replaced;
                for (const rescheduling::WorkingRow& row : in.rows) replaced << row.HARNO;
                book.restructure(*main, day, MUKNO, r.YFISNO, replaced, r.total);
                ++figures.restructurings;
                if (figures.restructurings % 2 == 1) restructuringsToUndo << r.YFISNO;
                return true;
            }, 20);   // few taxpayers still owe debt of the law's years
        }
        if (!restructuringsToUndo.isEmpty() && dayIndex % 3 == 2) {
            const qint64 YFISNO = restructuringsToUndo.takeFirst();
            if (undoSchedule(rescheduling::ScheduleMember::RestructuringTaxpayer, YFISNO, book.restructuring(YFISNO),
                             now)) {
                book.unrestructure(YFISNO);
                ++figures.restructuringsUndone;
            }
        }
    }

    // The year's voucher re-accrued once a reduction has written it off whole (the header is
    // gone, the declarations still name it): the archive carries the year's tax, so the
    // re-accrual must write nothing. Whatever it writes goes into the book, and
    // the year-once check judges it.
    void reaccruals(const QDate& day, int dayIndex)
    {
        if (size.reaccrualEveryDays <= 0 || dayIndex % size.reaccrualEveryDays != size.reaccrualEveryDays - 1) return;
        QList<qint64> emptied(emptiedVouchers.begin(), emptiedVouchers.end());
        if (emptied.isEmpty()) return;
        std::sort(emptied.begin(), emptied.end());
        const qint64 THKFISNO = emptied[int(random.bounded(quint32(emptied.size())))];
        const accruals::ReaccrualPeriods periods = accruals::DONEMKONT(*main, day.year(), 2);
        accruals::ReaccrualInput in;
        in.MUKNO = runVouchers.value(THKFISNO);
        in.slipNo = THKFISNO;
        in.taxYear = day.year();
        in.instalments = periods.instalments;
        in.firstDueDate = periods.firstDueDate;
        in.secondDueDate = periods.secondDueDate;
        in.voucherDate = day;
        in.ACIK = QStringLiteral("%1 TAHAKKUK FİŞİ").arg(day.year());
        in.DUZ = QStringLiteral("MEMUR");
        in.contribution = accruals::contributionPreset(day.year());
        const accruals::ReaccrualResult r = accruals::saveReaccrual(*main, settings, in, QDateTime(day, QTime(12, 0)));
        ++figures.reaccruals;
        if (r.outcome == accruals::ReaccrualOutcome::Saved) {
            ++figures.reaccrualsSaved;
            QList<BookLine> lines;
            for (const ledger::LedgerLine& l : r.lines)
                lines << BookLine{l.HARNO, in.MUKNO, 0, r.THKFISNO, l.TUTAR + l.KDV, 0, l.YHKOD.trimmed()};
            book.accrue(r.THKFISNO, lines, r.voucherTotal, day);
        } else if (r.outcome == accruals::ReaccrualOutcome::Failed) {
            throw std::runtime_error(("re-accrual: " + r.error).toStdString());
        }
    }

    // A taxpayer found twice in the registry: his taxpayer number merged into the other's, with
    // his properties, declarations, sales and property-tax rows (plans, receipts, archive).
    void merges(const QDate& day, int dayIndex)
    {
        if (size.mergeEveryDays <= 0 || dayIndex % size.mergeEveryDays != size.mergeEveryDays - 1) return;
        const QList<qint64> open = book.taxpayersWithOpenLines();
        if (open.size() < 2) return;
        const qint64 source = open[int(random.bounded(quint32(open.size())))];
        qint64 target = source;
        while (target == source) target = open[int(random.bounded(quint32(open.size())))];
        const registry::RenumberProblem p =
            registry::mergeTaxpayer(*main, source, book.registryOf(source), target, settings, QDateTime(day, QTime(13, 0)));
        if (p != registry::RenumberProblem::None)
            throw std::runtime_error(("merge: " + registry::renumberProblemMessage(registry::Renumbering::Merge, p))
                                         .toStdString());
        merged(source, target);
        ++figures.merges;
    }

    // What a merge done moves in the simulator's own records.
    void merged(qint64 source, qint64 target)
    {
        book.merge(source, target);
        for (auto it = runVouchers.begin(); it != runVouchers.end(); ++it)
            if (it.value() == source) it.value() = target;
    }

    // Registry changes against the delete of the row they depend on, at a second desk: the merge
    // takes a taxpayer with open lines drawn by the race day, not from the village's random stream.
    void parentRaces(const QDate& day, int dayIndex)
    {
        const int every = size.parentRaceEveryDays;
        if (every <= 0 || (dayIndex + 2) % every != 0) return;
        const QList<qint64> open = book.taxpayersWithOpenLines();
        if (open.isEmpty()) return;
        ParentRacePlan plan;
        plan.turn = dayIndex / every;
        plan.source = open[(plan.turn * 37 + int(size.seed)) % int(open.size())];
        plan.sourceRegistry = book.registryOf(plan.source);
        // Numbers the city never gave and the renumberings never take.
        plan.numbers = qint64(size.taxpayers) * 10 + 5000 + 10 * plan.turn;
        plan.at = QDateTime(day, QTime(14, 0));
        const ParentRaceDay r = raceForParents(*main, places.main, settings, plan, figures);
        if (r.mergedTarget != 0) {
            merged(r.mergedSource, r.mergedTarget);
            taxpayers << r.mergedTarget;
        }
        if (r.renumberedTo != 0) book.renumber(r.renumberedFrom, r.renumberedTo);
        checks.raced(r.parents);
    }

    // A registry number or a taxpayer number changed, taking turns: a person given a new registry
    // number, then a taxpayer given a new taxpayer number. Preferably one with a plan in force, so
    // that the plan, its instalments and its archive must follow the number.
    void renumberings(const QDate& day, int dayIndex)
    {
        if (size.renumberEveryDays <= 0 || dayIndex % size.renumberEveryDays != 1) return;
        QList<qint64> holders = book.planHolders();
        if (holders.isEmpty() || figures.renumberings % 3 == 2) holders = book.taxpayersWithOpenLines();
        if (holders.isEmpty()) return;
        const qint64 MUKNO = holders[int(random.bounded(quint32(holders.size())))];
        const QDateTime at(day, QTime(13, 30));
        // Numbers the city never gave: above every person and taxpayer it made.
        const qint64 fresh = qint64(size.taxpayers) * 10 + 1000 + figures.renumberings;
        const bool registryChange = figures.renumberings % 2 == 0;
        registry::RenumberProblem p;
        if (registryChange) {
            const qint64 oldNo = book.registryOf(MUKNO);
            p = registry::changeRegistryNo(*main, oldNo, fresh, settings, at);
            if (p == registry::RenumberProblem::None) {
                book.changeRegistry(oldNo, fresh, taxpayers);
                ++figures.registryChanges;
            }
        } else {
            p = registry::renumberTaxpayer(*main, MUKNO, book.registryOf(MUKNO), fresh, settings, at);
            if (p == registry::RenumberProblem::None) {
                book.renumber(MUKNO, fresh);
                taxpayers.replace(taxpayers.indexOf(MUKNO), fresh);
                for (auto it = runVouchers.begin(); it != runVouchers.end(); ++it)
                    if (it.value() == MUKNO) it.value() = fresh;
                ++figures.taxpayerNoChanges;
            }
        }
        if (p != registry::RenumberProblem::None)
            throw std::runtime_error(
                ("renumbering: " + registry::renumberProblemMessage(registryChange ? registry::Renumbering::RegistryNo
                                                                                  : registry::Renumbering::TaxpayerNo,
                                                                   p))
                    .toStdString());
        ++figures.renumberings;
    }

    // A property sold to another taxpayer, then the buyer's declaration run: the property is
    // declared for the year already (by the seller), so the run must not declare it again.
    void sales(const QDate& day, int dayIndex)
    {
        if (size.saleEveryDays <= 0 || dayIndex % size.saleEveryDays != size.saleEveryDays - 1) return;
        const qint64 seller = taxpayers[int(random.bounded(quint32(taxpayers.size())))];
        qint64 buyer = seller;
        while (buyer == seller) buyer = taxpayers[int(random.bounded(quint32(taxpayers.size())))];
        const QList<property::SellerProperty> owned = property::sellerProperties(*main, seller, std::nullopt);
        if (owned.isEmpty()) return;
        const property::SellerProperty& sold = owned[int(random.bounded(quint32(owned.size())))];
        const std::optional<PropertyKind> kind = propertyKindFromCode(sold.EMTUR);
        if (!kind) return;
        property::WholeSale sale;
        sale.seller = seller;
        sale.buyer = buyer;
        sale.kind = property::SaleKind::Sale;
        sale.mode = property::SaleMode::Move;
        sale.voucherNo = QString::number(dayIndex + 1);
        sale.dateText = day.toString("dd/MM/yyyy");
        sale.DUZ = QStringLiteral("MEMUR");
        sale.items << property::SaleItem{*kind, sold.EMHARNO};
        parcels.know(*main, sold.EMHARNO);
        const property::SaleSaved saved = property::saveWholeSale(*main, sale, settings, QDateTime(day, QTime(11, 0)));
        if (saved.problem != property::SaleProblem::None)
            throw std::runtime_error(("sale: " + property::saleProblemMessage(saved.problem)).toStdString());
        parcels.takeNewRows(*main, false);
        gotRows << GotRow{buyer, sold.EMHARNO, day};
        salesToReverse << saved.SATFISNO;
        ++figures.sales;
        book.touch(seller);
        book.touch(buyer);
        bookRun(buyer, declare(*main, buyer, day), day);
        parcels.ranFor(*main, buyer, day.year());
    }

    // --- changes of hands among the others ---

    qint64 otherTaxpayer(qint64 than)
    {
        qint64 other = than;
        while (other == than) other = taxpayers[int(random.bounded(quint32(taxpayers.size())))];
        return other;
    }

    // One change of hands, in turn; a turn that finds nothing to work on waits for the next day.
    void ownership(const QDate& day, int dayIndex)
    {
        if (size.ownershipEveryDays <= 0 || dayIndex % size.ownershipEveryDays != size.ownershipEveryDays - 1) return;
        const QDateTime at(day, QTime(14, 0));
        bool done = false;
        switch (ownershipTurn % 4) {
        case 0: done = onwardSale(day, at); break;
        case 1: done = reverseLatestSale(at); break;
        case 2: done = transferOn(day, at, property::TransferMode::Copy); break;
        default: done = transferOn(day, at, property::TransferMode::Move); break;
        }
        if (done) ++ownershipTurn;
    }

    // The latest property a buyer or a new holder got before today and still holds, sold on by
    // copy to a third taxpayer, whose run does not follow: the seller's run of the day he got it
    // came before the sale was recorded, so the sale can still be reversed.
    bool onwardSale(const QDate& day, const QDateTime& at)
    {
        for (qsizetype k = gotRows.size() - 1; k >= 0; --k) {
            const auto [holder, E, got] = gotRows[k];
            if (got >= day) continue;
            std::optional<property::SellerProperty> row;
            for (const property::SellerProperty& p : property::sellerProperties(*main, holder, std::nullopt))
                if (p.EMHARNO == E) row = p;
            const std::optional<PropertyKind> kind = row ? propertyKindFromCode(row->EMTUR) : std::nullopt;
            if (!kind) continue;
            property::WholeSale sale;
            sale.seller = holder;
            sale.buyer = otherTaxpayer(holder);
            sale.kind = property::SaleKind::Sale;
            sale.mode = property::SaleMode::Copy;
            sale.voucherNo = QString::number(dayIndex + 1);
            sale.dateText = day.toString("dd/MM/yyyy");
            sale.DUZ = QStringLiteral("MEMUR");
            sale.items << property::SaleItem{*kind, E};
            parcels.know(*main, E);
            const property::SaleSaved saved = property::saveWholeSale(*main, sale, settings, at);
            if (saved.problem != property::SaleProblem::None)
                throw std::runtime_error(("onward sale: " + property::saleProblemMessage(saved.problem)).toStdString());
            parcels.takeNewRows(*main, false);
            const qint64 copy =
                main->scalar("SELECT MAX(AEMHARNO) FROM SATISIZ WHERE SATFISNO=:S", {{"S", saved.SATFISNO}}).toLongLong();
            gotRows << GotRow{sale.buyer, copy, day};
            salesToReverse << saved.SATFISNO;
            ++figures.onwardSales;
            book.touch(holder);
            book.touch(sale.buyer);
            return true;
        }
        return false;
    }

    // The latest sale not yet tried, reversed: it goes through, or it is refused with its reason
    // (a later sale or move of its rows, a declaration since); either way every parcel stays held
    // and taxed once. On this one connection nothing holds a row it needs: a refusal of the
    // database is a fault.
    bool reverseLatestSale(const QDateTime& at)
    {
        if (salesToReverse.isEmpty()) return false;
        const property::SalesLine line = year_sim::saleLineOf(*main, salesToReverse.takeLast());
        const property::ReversalOutcome out = property::undoSale(*main, line, settings, at);
        if (out.problem == property::ReversalProblem::DatabaseRefused)
            throw std::runtime_error(("sale reversal: " + out.message).toStdString());
        ++figures.saleReversals;
        if (out.problem != property::ReversalProblem::None) ++figures.saleReversalsRefused;
        parcels.takeNewRows(*main, false);
        book.touch(line.SMUKNO);
        book.touch(line.AMUKNO);
        return true;
    }

    // A property given to another taxpayer by the transfer window, then the new holder's run.
    // "Kopyala": a second entry of the clerk's own, a parcel of its own, which the run declares.
    // "Taşı": a property whose holder declared the year (with tax), which keeps its number and
    // acquisition date; the new holder's run must not declare the year again.
    bool transferOn(const QDate& day, const QDateTime& at, property::TransferMode mode)
    {
        QList<qint64> holders = mode == property::TransferMode::Move ? runVouchers.values() : taxpayers;
        std::sort(holders.begin(), holders.end());
        holders.erase(std::unique(holders.begin(), holders.end()), holders.end());
        for (int tries = 0; tries < 10 && !holders.isEmpty(); ++tries) {
            const qint64 from = holders[int(random.bounded(quint32(holders.size())))];
            QSet<qint64> declared;
            auto q = main->prepare("SELECT EMHARNO FROM BEYAN WHERE MUKNO=:M AND YIL=:Y AND THKTUT>0");
            q.bind("M", from).bind("Y", day.year()).exec();
            while (q.next()) declared.insert(q.value(0).toLongLong());
            std::optional<property::SellerProperty> row;
            for (const property::SellerProperty& p : property::sellerProperties(*main, from, std::nullopt))
                if (propertyKindFromCode(p.EMTUR) && (mode == property::TransferMode::Copy || declared.contains(p.EMHARNO))) {
                    row = p;
                    break;
                }
            if (!row) continue;
            const qint64 to = otherTaxpayer(from);
            property::TransferRequest r;
            r.mode = mode;
            r.fromMUKNO = from;
            r.toMUKNO = to;
            r.audited = {row->EMTUR, row->EMHARNO};
            r.auditPropertyNo = row->EMHARNO;
            parcels.know(*main, row->EMHARNO);
            property::transferProperties(*main, settings, r, {{row->EMTUR, row->EMHARNO}}, at);
            parcels.takeNewRows(*main, mode == property::TransferMode::Copy);
            if (mode == property::TransferMode::Move) {
                gotRows << GotRow{to, row->EMHARNO, day};
                ++figures.propertyMoves;
            } else {
                ++figures.propertyCopies;
            }
            book.touch(from);
            book.touch(to);
            bookRun(to, declare(*main, to, day), day);
            parcels.ranFor(*main, to, day.year());
            return true;
        }
        return false;
    }

    // --- the sibling enforcement program ---

    // What the enforcement program does when it opens a file: an ICRA row for the taxpayer and
    // its file number on his overdue unpaid lines of earlier years that no plan or restructuring
    // holds, in one unit. No function of this program puts lines under enforcement (it only
    // honours the mark), so the stand-in writes the sibling's rows itself. The taxpayer is drawn
    // by the day, not from the village's random stream.
    void enforcement(const QDate& day, int dayIndex)
    {
        if (size.enforcementEveryDays <= 0 || dayIndex % size.enforcementEveryDays != 0) return;
        const QList<qint64> open = book.taxpayersWithOpenLines();
        for (int k = 0; k < std::min<qsizetype>(5, open.size()); ++k) {
            const qint64 MUKNO = open[int((qint64(dayIndex) * 37 + k * 11) % open.size())];
            const qint64 TEKSICNO = book.registryOf(MUKNO);
            const qint64 ICRANO = figures.enforcements + 1;
            const QString lines = "TUR='2' AND MUKNO=:M AND TEKSICNO=:T AND " + ledger::openLineSql() + " AND " +
                                  ledger::zeroOrEmptySql("TAKFISNO") + " AND " + ledger::zeroOrEmptySql("YFISNO") +
                                  " AND " + ledger::zeroOrEmptySql("ICRANO") + " AND VTAR<:D AND YIL<:Y";
            const db::Params keys{{"M", MUKNO}, {"T", TEKSICNO}, {"D", day}, {"Y", QString::number(day.year())}};
            db::Transaction unit(*main);
            if (main->scalar("SELECT COUNT(*) FROM THKTHS WHERE " + lines, keys).toLongLong() == 0) continue;
            main->exec("INSERT INTO ICRA (TUR, TEKSICNO, MUKNO) VALUES ('2', :T, :M)", {{"T", TEKSICNO}, {"M", MUKNO}});
            db::Params marked = keys;
            marked << qMakePair(QStringLiteral("N"), QVariant(ICRANO));
            main->exec("UPDATE THKTHS SET ICRANO=:N WHERE " + lines, marked);
            QHash<qint64, Money> frozen;
            auto q = main->prepare("SELECT HARNO, TUTAR, KDV FROM THKTHS WHERE TUR='2' AND MUKNO=:M AND ICRANO=:N");
            q.bind("M", MUKNO).bind("N", ICRANO).exec();
            while (q.next()) frozen.insert(q.value(0).toLongLong(), Money::fromVariant(q.value(1)) + Money::fromVariant(q.value(2)));
            unit.commit();
            checks.underEnforcement(MUKNO, ICRANO, frozen);
            enforcedLines << frozen.keys();
            std::sort(enforcedLines.begin(), enforcedLines.end());
            ++figures.enforcements;
            figures.linesUnderEnforcement += frozen.size();
            return;
        }
    }

    // Half of a property sold whose seller declared the year before (the sale entered late, dated
    // on the declaration run's day), every second time followed by the buyer's run, then the
    // reversal tried at once: the buyer's declaration made since the sale must keep the sale, or
    // the buyer's year would be taxed for a row he no longer holds; without it the sale is undone
    // and the seller's declaration of the whole, made before the sale, covers the parcel again.
    void shareSales(const QDate& day, int dayIndex)
    {
        if (size.shareSaleEveryDays <= 0 || dayIndex % size.shareSaleEveryDays != 0) return;
        const QDate saleDay = size.firstDay;
        const int year = saleDay.year();
        // Sellers among the taxpayers the year's run declared (on a city, a sample of them).
        QList<qint64> declared = runVouchers.values();
        std::sort(declared.begin(), declared.end());
        declared.erase(std::unique(declared.begin(), declared.end()), declared.end());
        if (declared.isEmpty()) return;
        for (int tries = 0; tries < 10; ++tries) {
            const qint64 seller = declared[int(random.bounded(quint32(declared.size())))];
            qint64 buyer = seller;
            while (buyer == seller) buyer = taxpayers[int(random.bounded(quint32(taxpayers.size())))];
            // His open properties, whole, that his declaration of the year made since the sale taxes.
            QSet<qint64> taxed;
            auto q = main->prepare("SELECT EMHARNO FROM BEYAN WHERE MUKNO=:M AND YIL=:Y AND THKTUT>0 AND BEYTAR>=:D");
            q.bind("M", seller).bind("Y", year).bind("D", saleDay).exec();
            while (q.next()) taxed.insert(q.value(0).toLongLong());
            std::optional<property::SellerProperty> sold;
            for (const property::SellerProperty& p : property::sellerProperties(*main, seller, std::nullopt)) {
                const std::optional<property::PropertyShare> share = property::propertyShare(*main, seller, p.EMHARNO);
                if (taxed.contains(p.EMHARNO) && share && property::isWholeShare(share->HISNIS1, share->HISNIS2) &&
                    propertyKindFromCode(p.EMTUR)) {
                    sold = p;
                    break;
                }
            }
            if (!sold) continue;
            property::ShareSale sale;
            sale.seller = seller;
            sale.EMHARNO = sold->EMHARNO;
            sale.kind = *propertyKindFromCode(sold->EMTUR);
            sale.saleKind = property::SaleKind::Sale;
            sale.voucherNo = QString::number(dayIndex + 1);
            sale.dateText = saleDay.toString("dd/MM/yyyy");
            sale.DUZ = QStringLiteral("MEMUR");
            sale.restText = QStringLiteral("1");
            sale.buyers << property::ShareBuyer{buyer, book.registryOf(buyer), 1};
            // The seller's row and the buyer's copy, with the sale's line, as a reversal could
            // change them; before the sale the copy and the line are not there.
            QList<qint64> rows = {sold->EMHARNO};
            qint64 SATFISNO = 0;
            const auto footprint = [&] {
                QStringList out;
                auto sat = main->prepare("SELECT SMUKNO, AMUKNO, EMHARNO FROM SATIS WHERE SATFISNO=:S ORDER BY EMHARNO");
                sat.bind("S", SATFISNO).exec();
                while (sat.next()) out << QStringLiteral("SATIS: %1|%2|%3").arg(sat.value(0).toString(), sat.value(1).toString(), sat.value(2).toString());
                for (qint64 E : rows) {
                    for (qint64 M : {seller, buyer})
                        if (const auto share = property::propertyShare(*main, M, E))
                            out << QStringLiteral("property %1 of %2: %3/%4").arg(E).arg(M).arg(share->HISNIS1).arg(share->HISNIS2);
                    auto b = main->prepare("SELECT MUKNO, YIL, HISNIS1, HISNIS2, THKTUT FROM BEYAN WHERE EMHARNO=:E ORDER BY MUKNO, YIL");
                    b.bind("E", E).exec();
                    while (b.next())
                        out << QStringLiteral("BEYAN %1: %2|%3|%4/%5|%6")
                                   .arg(E)
                                   .arg(b.value(0).toString(), b.value(1).toString(), b.value(2).toString(),
                                        b.value(3).toString(), b.value(4).toString());
                }
                return out;
            };
            const QStringList beforeSale = footprint();
            // Recorded now, on the server's clock, after the seller's run: his declaration of the
            // whole was made before the sale and stands for the whole again once it is undone.
            parcels.know(*main, sold->EMHARNO);
            const property::SaleSaved saved = property::saveShareSale(*main, sale, settings, QDateTime(saleDay, QTime(8, 0)));
            if (saved.problem != property::SaleProblem::None)
                throw std::runtime_error(("share sale: " + property::saleProblemMessage(saved.problem)).toStdString());
            SATFISNO = saved.SATFISNO;
            parcels.takeNewRows(*main, false);
            ++figures.shareSales;
            book.touch(seller);
            book.touch(buyer);
            const bool buyerDeclared = figures.shareSales % 2 == 0;
            if (buyerDeclared) {
                bookRun(buyer, declare(*main, buyer, day), day);
                parcels.ranFor(*main, buyer, day.year());
            }
            // The sale's line as the sales list shows it, and the rows its reversal could change.
            const property::SalesLine line = year_sim::saleLineOf(*main, saved.SATFISNO);
            auto s = main->prepare("SELECT EMHARNO FROM SATIS WHERE SATFISNO=:S");
            s.bind("S", saved.SATFISNO).exec();
            while (s.next())
                if (!rows.contains(s.value(0).toLongLong())) rows << s.value(0).toLongLong();
            const QStringList before = footprint();
            const property::ReversalOutcome out = property::undoSale(*main, line, settings, QDateTime(day, QTime(11, 45)));
            if (out.problem != property::ReversalProblem::None) ++figures.shareSaleReversalsRefused;
            parcels.takeNewRows(*main, false);
            // The shares the year's taxed declarations of the property and its copy cover.
            qint64 num = 0, den = 1;
            for (qint64 E : rows) {
                auto b = main->prepare("SELECT HISNIS1, HISNIS2 FROM BEYAN WHERE EMHARNO=:E AND YIL=:Y AND THKTUT>0");
                b.bind("E", E).bind("Y", year).exec();
                while (b.next()) {
                    const qint64 n = b.value(0).toLongLong(), d = std::max<qint64>(1, b.value(1).toLongLong());
                    num = num * d + n * den;
                    den *= d;
                    const qint64 g = std::gcd(num, den);
                    if (g > 1) {
                        num /= g;
                        den /= g;
                    }
                }
            }
            // Refused, nothing changed, while the buyer holds his declaration made since the sale;
            // otherwise undone, every row as it was before the sale.
            checks.shareSaleReversal(day, seller, saved.SATFISNO, buyerDeclared, int(out.problem),
                                     property::reversalProblemMessage(out.problem), buyerDeclared ? before : beforeSale,
                                     footprint(), num, den);
            return;
        }
    }

    // A taxpayer's run of the period's first year with "Tüm Yıllar" (the years already declared
    // skipped), every second one with the contribution consolidated by year ("Toplu Kültür
    // V.K.P"); then, in the row editor, one of its rows with tax gets its rate raised by one per
    // mille and "Tahakkuk Fişi Güncelle" re-prices the voucher. Each year's contribution must
    // stay what a fresh save of the rows as they now stand writes.
    void repricings(const QDate& day, int dayIndex)
    {
        if (size.repricingEveryDays <= 0 || dayIndex % size.repricingEveryDays != 1) return;
        const QDateTime now(day, QTime(12, 30));
        const int first = main->scalar("SELECT MAX(BASYIL) FROM VERDON WHERE BASYIL<:Y", {{"Y", day.year()}}).toInt();
        for (int tries = 0; tries < 5; ++tries) {
            const qint64 MUKNO = taxpayers[int(random.bounded(quint32(taxpayers.size())))];
            if (main->scalar("SELECT COUNT(*) FROM BEYAN WHERE MUKNO=:M AND YIL=:Y", {{"M", MUKNO}, {"Y", first}}).toInt() > 0)
                continue;
            declarations::DeclarationRun run(*main, settings, MUKNO, [now] { return now; });
            run.start();
            const declarations::DueDateCheck due = run.setUpYear(first);
            if (due.periodMissing) throw std::runtime_error(due.message.toStdString());
            if (run.allYearsChoice() == declarations::AllYearsChoice::Hidden)
                throw std::runtime_error(QStringLiteral("the run of %1 offers no \"Tüm Yıllar\"").arg(first).toStdString());
            run.setAllYearsChoice(declarations::AllYearsChoice::AllYears);
            run.setBulkContribution(figures.repricings % 2 == 0);
            run.valuationPass();
            const declarations::RunSaveResult r =
                declarations::saveDeclarationRun(*main, settings, declarations::saveInputOf(run, day), now);
            run.close();
            if (r.outcome == declarations::RunSaveOutcome::NothingToSave || r.THKFISNO == 0) continue;
            if (r.outcome != declarations::RunSaveOutcome::Saved)
                throw std::runtime_error(("\"Tüm Yıllar\" run: " + r.error).toStdString());
            bookRun(MUKNO, r, day);
            // A row with tax of the voucher, its rate raised in the row editor.
            QList<qint64> taxed;
            auto q = main->prepare("SELECT BHARNO FROM BEYAN WHERE MUKNO=:M AND BFISNO=:B AND THKTUT>0 ORDER BY YIL, BHARNO");
            q.bind("M", MUKNO).bind("B", r.BFISNO).exec();
            while (q.next()) taxed << q.value(0).toLongLong();
            if (taxed.isEmpty()) continue;
            std::optional<declarations::DeclarationRow> row =
                declarations::readDeclaration(*main, MUKNO, taxed[int(random.bounded(quint32(taxed.size())))]);
            if (!row) throw std::runtime_error("re-pricing: the declaration row is gone");
            const Money before = row->THKTUT;
            row->ORAN = row->ORAN + Money::fromUnits(Money::kUnitsPerLira);
            row->THKTUT =
                declarations::propertyTax(row->VERMAT, row->ORAN, {settings.ETANIM.VERYUV, settings.ETANIM.YUV}).THKTUT;
            const declarations::RowSaveResult edit =
                declarations::saveDeclarationRowEdit(*main, settings, *row, before, true, now);
            if (edit.outcome != declarations::RowSaveOutcome::Saved || !edit.repriced)
                throw std::runtime_error(("re-pricing: " + edit.message + " " + edit.error).toStdString());
            ++figures.repricings;
            // The book follows the voucher's lines as the ledger now holds them.
            QList<BookLine> lines;
            auto l = main->prepare("SELECT HARNO, TUTAR, KDV, YHKOD FROM THKTHS WHERE TUR='2' AND THKFISNO=:T");
            l.bind("T", r.THKFISNO).exec();
            while (l.next())
                lines << BookLine{l.value(0).toLongLong(), MUKNO, 0, r.THKFISNO,
                                  Money::fromVariant(l.value(1)) + Money::fromVariant(l.value(2)), 0,
                                  l.value(3).toString().trimmed()};
            book.reprice(r.THKFISNO, lines, edit.voucherTotal, day);
            checks.repricedVoucher(day, MUKNO, r.THKFISNO,
                                   declarations::contributionDifferences(*main, settings, MUKNO, r.THKFISNO));
            return;
        }
    }

    // --- the transfer to accounting ---

    // The day's transfer with its paper: the dispatch list and summary as the accountant signs
    // them, held against what accounting then received and against the book.
    void transfer(const QDate& day, int dayIndex)
    {
        const TransferPaper paper = checks.transferPaper(*main, *accounting, day);
        Money handed;
        for (qint64 THSFISNO : book.liveReceipts(day, false)) handed += book.receipt(THSFISNO).total;
        const bool reversalsOnly = handed.isZero() && !reversalsWaiting.isEmpty();
        collectionTransfer(day, dayIndex);
        checks.transferReceived(*accounting, day, paper, handed, reversalsWaiting);
        if (reversalsOnly) ++figures.reversalOnlyTransfers;
        reversalsWaiting.clear();
        accrualTransfer(day, dayIndex);
    }

    // The year's last day: a transferred receipt cancelled after the day's transfer, then a
    // transfer with nothing new: it carries the reversal alone, the working year's last.
    void lastTransfer(const QDate& day)
    {
        cancelTransferred(day, QDateTime(day, QTime(17, 0)));
        if (reversalsWaiting.isEmpty()) return;
        const TransferPaper paper = checks.transferPaper(*main, *accounting, day);
        collectionTransfer(day, 1);
        checks.transferReceived(*accounting, day, paper, Money(), reversalsWaiting);
        ++figures.reversalOnlyTransfers;
        reversalsWaiting.clear();
    }

    void collectionTransfer(const QDate& day, int dayIndex)
    {
        // A transfer dies now and then; one that would find nothing to post (every receipt of the
        // day deleted) cannot die half-way, so the kill waits for the next day with receipts.
        if (size.killTransferEveryDays > 0 && dayIndex % size.killTransferEveryDays == size.killTransferEveryDays - 1)
            killDue = true;
        if (killDue && !book.liveReceipts(day, false).isEmpty()) {
            killDue = false;
            ++figures.killedTransfers;
            bool died = false;
            if (dyingTransfer) {
                main->close();
                accounting->close();
                const QString step = dayIndex % 2 == 0 ? QStringLiteral("pending") : QStringLiteral("committed");
                died = dyingTransfer(places.main.database + "|" + places.accounting.database + "|" +
                                     day.toString(Qt::ISODate) + "|" + step);
                main->open();
                accounting->open();
            } else {
                dayTransfer(*main, *accounting, day, [](accounting::TransferStep s) {
                    if (s == accounting::TransferStep::VoucherWritten) throw std::runtime_error("the transfer died");
                });
                died = true;
            }
            if (!died) throw std::runtime_error("the dying transfer did not die");
            // The next opening of a transfer screen settles what the dead one left.
            const accounting::RecoveryResult r = accounting::recoverTransfers(*main, *accounting);
            figures.recovered += r.completed + r.undone;
        }
        const accounting::TransferOutcome out = dayTransfer(*main, *accounting, day, {});
        if (out.status == accounting::TransferStatus::Posted) ++figures.transfers;
        else if (out.status != accounting::TransferStatus::Refused)
            throw std::runtime_error(("transfer: " + out.message + " " + out.detail).toStdString());
        book.transferredUpTo(day);
    }

    // The accrual vouchers to accounting, as the accrual summary's "Muhasebeye Aktar" sends them:
    // on the first day the lower half of the year's run by voucher number (the other half stays
    // open for plans and reductions: a voucher sent is frozen), then each day's own vouchers.
    void accrualTransfer(const QDate& day, int dayIndex)
    {
        accruals::DispatchFilter f;
        f.revenueType = QStringLiteral("2");
        f.openOnly = true;
        f.workingYear = day.year();
        if (dayIndex == 0) {
            QList<qint64> run = runVouchers.keys();
            if (run.isEmpty()) return;
            std::sort(run.begin(), run.end());
            f.reportType = accruals::DispatchReportType::VoucherRange;
            f.firstVoucher = run.first();
            f.lastVoucher = run[(run.size() - 1) / 2];
            f.text1 = QString::number(f.firstVoucher);
            f.text2 = QString::number(f.lastVoucher);
        } else {
            f.reportType = accruals::DispatchReportType::Daily;
            f.firstDate = day;
            f.text1 = day.toString("dd/MM/yyyy");
        }
        const accruals::DispatchSummary summary = accruals::dispatchSummary(*main, f);
        if (summary.rows.isEmpty() || summary.ThkSummaryTotal.isZero()) return;
        using namespace accounting;
        AccrualVoucherRequest r;
        r.rows = accrualWorkRows(summary.rows);
        r.accounts = AccountTable::load(*main);
        r.YEVTAR = day;
        r.ACIK = QStringLiteral("ZERPA TAHAKKUK FİŞİ");
        r.unitText = city::kAccountingUnitName;
        r.year = QString::number(day.year());
        r.workingYear = r.year;
        AccrualVoucherWriter writer(r);
        const TransferPlan plan = accrualTransferPlan(f, accounting::handOverOf(summary), r.year, 1, QStringLiteral("TAHAKKUKÇU"));
        const TransferOutcome out = runTransfer(*main, *accounting, plan, writer, {});
        if (out.status != TransferStatus::Posted)
            throw std::runtime_error(("accrual transfer: " + out.message + " " + out.detail).toStdString());
        ++figures.accrualTransfers;
        // The vouchers it stamped, read back.
        QList<qint64> sent;
        auto q = main->prepare("SELECT THKFISNO FROM TAHAK WHERE TUR='2' AND IRSNO=:I");
        q.bind("I", out.IRSNO).exec();
        while (q.next()) sent << q.value(0).toLongLong();
        figures.accrualVouchersTransferred += sent.size();
        book.accrualsTransferred(day, sent);
    }
};

// The day's transfer as the collection summary's "Muhasebeye Aktar" posts it (merged layout).
accounting::TransferOutcome dayTransfer(db::Connection& main, db::Connection& acc, const QDate& day,
                                        const accounting::TransferHook& hook)
{
    using namespace accounting;
    collections::DispatchSelection s;
    s.mode = collections::DispatchMode::Daily;
    s.startText = day.toString("dd/MM/yyyy");
    s.workYear = QString::number(day.year());
    s.ThsDispatchRevenueType = "2";
    s.openOnly = true;
    collections::CollectionDispatch dispatch = collections::collectionSummary(main, s);
    collections::setPaymentTypes(dispatch, collections::dispatchTypeTotals(main, s));
    const CollectionVoucherRequest r = collectionVoucherRequest(dispatch, AccountTable::load(main), dayTransferBoxes(day));
    CollectionVoucherWriter writer(r);
    TransferPlan plan;
    plan.row = collectionDispatchRow(dispatch, 1, kDeskUser);
    plan.journal = true;
    plan.stamp = [dispatch](db::Connection& m, qint64 IRSNO) { return TAHSILYAZ(m, dispatch, IRSNO); };
    return runTransfer(main, acc, plan, writer, hook);
}

int runDyingTransfer(const db::ConnectionParams& server, const QString& described)
{
    const QStringList parts = described.split('|');
    if (parts.size() != 4) return 1;
    db::ConnectionParams m = server, a = server;
    m.database = parts[0];
    a.database = parts[1];
    db::Connection main(m), acc(a);
    main.open();
    acc.open();
    const QDate day = QDate::fromString(parts[2], Qt::ISODate);
    const accounting::TransferStep dieAt = parts[3] == "pending" ? accounting::TransferStep::PendingCommitted
                                                                 : accounting::TransferStep::AccountingCommitted;
    const accounting::TransferOutcome out = dayTransfer(main, acc, day, [dieAt](accounting::TransferStep step) {
        if (step == dieAt) {
            std::fflush(stdout);
            std::_Exit(kDyingTransferExit);
        }
    });
    std::printf("the transfer did not die: status %d, %s %s\n", int(out.status), out.message.toUtf8().constData(),
                out.detail.toUtf8().constData());
    return 1;
}

Simulation::Simulation(Size size, Places places, DyingTransferHost dyingTransfer)
    : s_(std::make_unique<State>(size, std::move(places), std::move(dyingTransfer)))
{
}

Simulation::~Simulation() = default;

void Simulation::addDayChain(DayChain chain)
{
    s_->checks.addHostCheck(chain.check);
    s_->dayChains << std::move(chain);
}

void Simulation::build(const std::function<void(const QString&)>& report)
{
    State& s = *s_;
    QElapsedTimer t;
    t.start();
    // The city, built embedded on the file the server then serves.
    city::PropertyShape shape;
    shape.taxpayers = s.size.taxpayers;
    shape.properties = qint64(s.size.taxpayers) * 3;
    shape.neighbourhoods = std::clamp(s.size.taxpayers / 5000, 4, 40);
    shape.streetsPerNeighbourhood = std::clamp(s.size.taxpayers / 2000, 5, 30);
    shape.blocks = std::max(10, int(shape.properties / 100));
    shape.declarationYear = s.size.firstDay.year() - 1;
    shape.declarationYears = 1;
    QFile::remove(s.places.mainLocalPath);
    if (s.places.templateFile.isEmpty()) {
        city::buildPropertyCity(s.places.mainLocalPath, shape);
    } else if (!QFile::copy(s.places.templateFile, s.places.mainLocalPath)) {
        throw std::runtime_error(("cannot copy the template to " + s.places.mainLocalPath).toStdString());
    }
    {
        db::ConnectionParams local;
        local.database = s.places.mainLocalPath;
        db::Connection c(local);
        c.open();
        if (!s.places.templateFile.isEmpty()) {
            city::Shape streets;
            streets.neighbourhoods = shape.neighbourhoods;
            streets.streetsPerNeighbourhood = shape.streetsPerNeighbourhood;
            streets.persons = shape.taxpayers;
            city::Counts made;
            city::addStreets(c, streets, made);
            city::addPersons(c, streets, made);
            city::addPropertyRegister(c, shape);
        }
        if (report) report(QStringLiteral("city made in %1 s").arg(t.nsecsElapsed() / 1e9, 0, 'f', 1));
        city::ValuationInputsShape inputs;
        inputs.neighbourhoods = shape.neighbourhoods;
        inputs.streetsPerNeighbourhood = shape.streetsPerNeighbourhood;
        inputs.lastYear = s.size.firstDay.year();
        city::addValuationInputs(c, inputs);
        city::DeclarationRunInputsShape runInputs;
        runInputs.lastYear = s.size.firstDay.year();
        city::addDeclarationRunInputs(c, runInputs);
        if (s.size.earlierLedgerLines > 0) {
            city::Shape earlier;
            earlier.persons = s.size.taxpayers;
            earlier.ledgerLines = s.size.earlierLedgerLines;
            earlier.firstYear = s.size.firstDay.year() - 8;
            earlier.years = 8;
            earlier.unroundedLineEvery = 0;
            earlier.wrongAccrualTotalEvery = 0;
            earlier.wrongCollectionTotalEvery = 0;
            city::Counts counts;
            city::addLedger(c, earlier, counts);
            // The city numbers its earlier vouchers and lines from 1: the postings of the year draw
            // theirs past them.
            for (const auto& [generator, sql] :
                 {std::pair{"HARNO", "SELECT MAX(HARNO) FROM THKTHS"}, std::pair{"THKFISNO", "SELECT MAX(THKFISNO) FROM TAHAK"},
                  std::pair{"THSFISNO", "SELECT MAX(THSFISNO) FROM TAHSIL"},
                  std::pair{"MAKNO", "SELECT MAX(MAKNO) FROM TAHSIL"}})
                c.exec(c.dialect().setGeneratorStatement(generator, c.scalar(sql).toLongLong()));
        }
        city::addReceivableAccountingCodes(c);
        c.close();
    }
    if (report) report(QStringLiteral("city: %1 taxpayers, %2 properties").arg(shape.taxpayers).arg(shape.properties));
    if (report) report(QStringLiteral("reference rows in %1 s").arg(t.nsecsElapsed() / 1e9, 0, 'f', 1));
    db::createFirebirdDatabase(s.places.accounting);
    s.accounting = std::make_unique<db::Connection>(s.places.accounting);
    s.accounting->open();
    city::makeAccountingDatabase(*s.accounting, s.size.firstDay.year());
    s.main = s.openMain();
    s.loadSettings(*s.main);
    for (qint64 m = 1; m <= s.size.taxpayers; ++m) s.taxpayers << m;
    s.book.load(*s.main);
    if (report) report(QStringLiteral("accounting database in %1 s").arg(t.nsecsElapsed() / 1e9, 0, 'f', 1));
    s.figures.buildSeconds = t.nsecsElapsed() / 1e9;
    s.declarationRun(report);
    s.checks.setFirstDay(s.size.firstDay);
    s.checks.setReceiptBase(s.main->scalar("SELECT GEN_ID(GEN_MAKNO,0) FROM RDB$DATABASE").toLongLong());
}

namespace {

// Each step's time so far, "name seconds" in the steps' order, leaving out the steps under
// `atLeast` seconds.
QString stepTimes(const Figures& f, double atLeast, int decimals, const QString& unit)
{
    QStringList steps;
    for (auto it = f.stepSeconds.constBegin(); it != f.stepSeconds.constEnd(); ++it)
        if (it.value() >= atLeast) steps << QStringLiteral("%1 %2%3").arg(it.key()).arg(it.value(), 0, 'f', decimals).arg(unit);
    return steps.join(QStringLiteral(", "));
}

} // namespace

bool Simulation::run(const std::function<void(const QString&)>& report)
{
    State& s = *s_;
    QElapsedTimer total;
    total.start();
    // The rows made from here on are followed by the changes of hands that make them.
    s.parcels.setLastNumber(s.main->scalar("SELECT MAX(EMHARNO) FROM ZERPA").toLongLong());
    s.checks.followParcels(&s.parcels);
    // The books as the run left them, before the first desk opens.
    s.checks.everyDay(*s.main, *s.accounting, s.size.firstDay, true);
    QDate day = s.size.firstDay;
    for (int i = 0; i < s.size.days && s.checks.findings().isEmpty(); ++i) {
        day = nextWorkingDay(day);
        s.dayIndex = i;
        // Each step of the day timed on its own: where the year's time goes.
        const auto step = [&s](const char* name, const std::function<void()>& work) {
            QElapsedTimer t;
            t.start();
            work();
            s.figures.stepSeconds[QString::fromLatin1(name)] += t.nsecsElapsed() / 1e9;
        };
        step("enforcement", [&] { s.enforcement(day, i); });
        // Now and then the desks stay closed: no papers, payments or deposits that day.
        const bool closed = s.size.closedDeskEveryDays > 0 &&
                            i % s.size.closedDeskEveryDays == s.size.closedDeskEveryDays - 2;
        if (closed) ++s.figures.closedDeskDays;
        else {
            step("papers", [&] { s.papers(day); });
            step("desks", [&] { s.desks(day); });
            step("deposits", [&] { s.deposits(day, i); });
        }
        step("plans", [&] { s.plans(day, i); });
        step("reductions", [&] { s.reductions(day, i); });
        step("restructurings", [&] { s.restructurings(day, i); });
        step("merges", [&] { s.merges(day, i); });
        step("renumberings", [&] { s.renumberings(day, i); });
        step("parent races", [&] { s.parentRaces(day, i); });
        step("sales", [&] { s.sales(day, i); });
        step("share sales", [&] { s.shareSales(day, i); });
        step("changes of hands", [&] { s.ownership(day, i); });
        step("re-pricings", [&] { s.repricings(day, i); });
        step("re-accruals", [&] { s.reaccruals(day, i); });
        step("deletions and cancellations", [&] { s.deletionsAndCancellations(day, i, closed); });
        step("dispatch check", [&] { s.checks.dispatchAgainstReceipts(*s.main, day); });
        step("transfers", [&] { s.transfer(day, i); });
        if (i + 1 == s.size.days) step("transfers", [&] { s.lastTransfer(day); });
        QElapsedTimer c;
        c.start();
        const bool full = s.size.consistencyEveryDays > 0 && (i + 1) % s.size.consistencyEveryDays == 0;
        s.checks.everyDay(*s.main, *s.accounting, day, full);
        s.figures.checkSeconds += c.nsecsElapsed() / 1e9;
        s.figures.stepSeconds[QStringLiteral("checks")] += c.nsecsElapsed() / 1e9;
        for (const DayChain& chain : s.dayChains)
            if (i >= chain.from && (i - chain.from) % std::max(1, chain.everyDays) == 0)
                step("chains", [&] {
                    s.checks.hostCheck(chain.check, day, [&] {
                        return chain.run(*s.main, s.checks.receiptBase(), day, quint64(s.size.seed) * 1000 + i);
                    });
                });
        ++s.figures.days;
        if (report && (i % 10 == 9 || i + 1 == s.size.days)) {
            report(QStringLiteral("day %1 (%2): %3 payments so far, %4 s since the first day (%5), peak memory %6 MB")
                       .arg(i + 1)
                       .arg(day.toString(Qt::ISODate))
                       .arg(s.figures.payments)
                       .arg(total.nsecsElapsed() / 1e9, 0, 'f', 0)
                       .arg(stepTimes(s.figures, 1, 0, QString()))
                       .arg(peakMemoryKb() / 1024));
        }
    }
    if (s.checks.findings().isEmpty()) {
        QElapsedTimer c;
        c.start();
        s.checks.yearEnd(*s.main, *s.accounting, day);
        s.figures.checkSeconds += c.nsecsElapsed() / 1e9;
    }
    s.figures.parcelsFollowed = s.parcels.parcels();
    s.figures.parcelRowsFollowed = s.parcels.rows();
    s.figures.daysSeconds = total.nsecsElapsed() / 1e9;
    s.figures.peakMemoryKb = peakMemoryKb();
    return s.checks.findings().isEmpty();
}

const QList<Finding>& Simulation::findings() const { return s_->checks.findings(); }
QList<CheckTally> Simulation::tallies() const { return s_->checks.tallies(); }
const Figures& Simulation::figures() const { return s_->figures; }

QStringList Simulation::summary() const
{
    const Figures& f = s_->figures;
    QStringList out;
    out << QStringLiteral("taxpayers %1, desks %2, days %3").arg(s_->size.taxpayers).arg(s_->size.desks).arg(f.days);
    out << QStringLiteral("declaration runs %1 (%2 s); city built in %3 s")
               .arg(f.declarationRuns)
               .arg(f.runSeconds, 0, 'f', 1)
               .arg(f.buildSeconds, 0, 'f', 1);
    out << QStringLiteral("payments %1 (lost races %2), deletions %3, cancellations %4, unused receipt numbers %5")
               .arg(f.payments)
               .arg(f.refusedPayments)
               .arg(f.deletions)
               .arg(f.cancellations)
               .arg(f.unusedReceiptNumbers);
    out << QStringLiteral("plans %1 (undone %2), reductions %3 (undone %4), re-accruals tried %5 (saved %6), "
                          "statements %7")
               .arg(f.plans)
               .arg(f.plansUndone)
               .arg(f.reductions)
               .arg(f.reductionsUndone)
               .arg(f.reaccruals)
               .arg(f.reaccrualsSaved)
               .arg(f.statements);
    out << QStringLiteral("restructurings %1 (undone %2)").arg(f.restructurings).arg(f.restructuringsUndone);
    out << QStringLiteral("notices %1; deposits left %2, spent %3, refused as spent %4; undos of a receipt whose "
                          "deposit was spent tried %5 (deletions %6)")
               .arg(f.notices)
               .arg(f.depositsLeft)
               .arg(f.depositsSpent)
               .arg(f.depositsRefused)
               .arg(f.spentDepositUndos)
               .arg(f.spentDepositDeletions);
    out << QStringLiteral("debt sheets and warning letters %1; share sales %2 (reversals refused %3); rows of "
                          "\"Tüm Yıllar\" vouchers re-priced %4")
               .arg(f.debtPapers)
               .arg(f.shareSales)
               .arg(f.shareSaleReversalsRefused)
               .arg(f.repricings);
    out << QStringLiteral("onward sales by copy %1; sale reversals tried %2 (refused %3); \"Kopyala\" %4, \"Taşı\" %5; "
                          "parcels followed %6 (%7 rows)")
               .arg(f.onwardSales)
               .arg(f.saleReversals)
               .arg(f.saleReversalsRefused)
               .arg(f.propertyCopies)
               .arg(f.propertyMoves)
               .arg(f.parcelsFollowed)
               .arg(f.parcelRowsFollowed);
    out << QStringLiteral("enforcement files opened %1 (%2 lines, %3 of them taken by a restructuring)")
               .arg(f.enforcements)
               .arg(f.linesUnderEnforcement)
               .arg(s_->checks.enforcedRestructured());
    out << QStringLiteral("registry-number changes %1, taxpayer-number changes %2")
               .arg(f.registryChanges)
               .arg(f.taxpayerNoChanges);
    out << QStringLiteral("registry changes raced against a delete of their parent %1 (the change won %2, the delete "
                          "%3; the loser refused by the database %4, having waited for the winner %5)")
               .arg(f.parentRaces)
               .arg(f.parentRacesChangeWon)
               .arg(f.parentRaces - f.parentRacesChangeWon)
               .arg(f.parentRaceConflicts)
               .arg(f.parentRaceWaits);
    out << QStringLiteral("accrual transfers %1 (%2 vouchers)").arg(f.accrualTransfers).arg(f.accrualVouchersTransferred);
    out << QStringLiteral("merges %1, sales %2, transfers %3, killed %4, recovered %5; days the desks stayed closed "
                          "%6, transfers of reversals alone %7")
               .arg(f.merges)
               .arg(f.sales)
               .arg(f.transfers)
               .arg(f.killedTransfers)
               .arg(f.recovered)
               .arg(f.closedDeskDays)
               .arg(f.reversalOnlyTransfers);
    out << QStringLiteral("simulated days per minute %1; payments per second across the desks %2; checks %3 s; "
                          "peak memory %4 MB")
               .arg(f.daysPerMinute(), 0, 'f', 2)
               .arg(f.paymentsPerSecond(), 0, 'f', 1)
               .arg(f.checkSeconds, 0, 'f', 1)
               .arg(f.peakMemoryKb / 1024.0, 0, 'f', 0);
    out << QStringLiteral("the days' steps: ") + stepTimes(f, 0, 1, QStringLiteral(" s"));
    for (const CheckTally& t : tallies())
        out << QStringLiteral("check %1: %2 (%3 runs, %4 s)")
                   .arg(t.name, t.failures == 0 ? "held" : "FAILED")
                   .arg(t.runs)
                   .arg(t.seconds, 0, 'f', 1);
    for (const Finding& f : findings()) out << f.describe();
    return out;
}

QString Finding::describe() const
{
    return QStringLiteral("%1 failed on %2: taxpayer %3, line %4: expected %5, found %6 (%7)")
        .arg(check, day.toString(Qt::ISODate))
        .arg(taxpayer)
        .arg(line)
        .arg(expected, found, text);
}

qint64 peakMemoryKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

} // namespace year_sim
