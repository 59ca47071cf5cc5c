#include "collections/collection_save.h"
#include "common/codes.h"

#include "collections/collection_codes.h"
#include "collections/collection_deposits.h"
#include "collections/collection_numbers.h"
#include "ledger/payments.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "registry/held_taxpayer.h"
#include "shell/global_settings.h"

#include <QHash>
#include <optional>
#include <QSet>

namespace collections {

namespace {

// Ends a unit early with an outcome; the unit's scope rolls it back.
struct Stop {
    SaveOutcome outcome;
    QStringList lines;
    Money depositAvailable;
    QString reason = {};   // the database layer's sentence, when a row of another desk stopped it
};

// The taxpayer could not be held: deleted or renumbered, or his person's number changed, at
// another desk; why, as the database layer says it.
struct TaxpayerChanged {
    QString reason;
};

// Another desk held the taxpayer's row until it ended (a cashier at the same taxpayer, or a
// registry change): the unit is run again, and then finds the taxpayer as that desk left him.
struct TaxpayerHeld {
    QString reason;
};

// Another desk held the taxpayer's deposit rows until it committed: the unit is run again, and
// then reads what that desk left; why, as the database layer says it.
struct DepositHeld {
    QString reason;
};

// How many times the unit runs again after another desk held the deposit rows.
constexpr int kDepositAttempts = 5;

// The database refused a row because another unit holds or has just changed it.
bool isLockConflict(const db::DbError& e)
{
    return e.failure() == db::Failure::LockConflict || e.failure() == db::Failure::UpdateConflict;
}

// How many times a drawn document number is drawn again when another desk took it meanwhile.
constexpr int kDocumentDraws = 5;

QString lineName(const PickedRow& row)
{
    return row.period() + QLatin1Char(' ') + row.YHKOD;
}

// After a save that met another desk's work (a row held or changed meanwhile, whichever
// statement met it; the unit rolled back): the picked lines another voucher has taken or that
// went under enforcement, read now; when none shows yet, the other desk is still at work on
// them, and every picked line is named.
QStringList linesTakenElsewhere(db::Connection& c, const CollectionDraft& d)
{
    QStringList taken, all;
    try {
        auto q = c.prepare("SELECT THSFISNO, ICRANO FROM THKTHS WHERE TUR=" ZERPA_OWN_TUR
                           " AND TEKSICNO=:S AND MUKNO=:M AND THKFISNO=:F AND HARNO=:H");
        for (const PickedRow& row : d.picked) {
            if (row.THKFISNO <= 0 || row.HARNO <= 0) continue;
            all << lineName(row);
            q.bind("S", d.TEKSICNO).bind("M", d.MUKNO).bind("F", row.THKFISNO).bind("H", row.HARNO).exec();
            if (!q.next()) {
                taken << lineName(row);
                continue;
            }
            const qint64 paidBy = q.value(0).toLongLong();
            if ((paidBy > 0 && paidBy != d.THSFISNO) || q.value(1).toLongLong() > 0) taken << lineName(row);
        }
    } catch (const db::DbError&) {
        // What could not be read is named whole below.
    }
    return taken.isEmpty() ? all : taken;
}

QPair<qint64, qint64> lineKey(qint64 THKFISNO, qint64 HARNO)
{
    return {THKFISNO, HARNO};
}

// The picked rows that are ledger lines, as the ledger marks them.
QList<ledger::PaidLine> paidLinesOf(const QList<PickedRow>& picked)
{
    QList<ledger::PaidLine> lines;
    for (const PickedRow& row : picked)
        if (row.THKFISNO > 0 && row.HARNO > 0) lines.append({row.THKFISNO, row.HARNO, row.TUTAR, row.KDV, row.GEC});
    return lines;
}

// The names of lines the ledger refused, as the picked rows call them.
QStringList namesOf(const QList<ledger::PaidLine>& refused, const QList<PickedRow>& picked)
{
    QHash<QPair<qint64, qint64>, QString> names;
    for (const PickedRow& row : picked) names.insert(lineKey(row.THKFISNO, row.HARNO), lineName(row));
    QStringList out;
    for (const ledger::PaidLine& line : refused) out << names.value(lineKey(line.THKFISNO, line.HARNO));
    return out;
}

// The deposit balance is read again under lock: the dialog's figure was read before this unit,
// and another desk may have spent the same deposit since. Stops the save when the deposits can
// no longer cover it, or when a change takes back a deposit another voucher has spent; another
// desk holding the deposit rows runs the unit again. Returns what the change does with the
// voucher's own movements.
DepositFate checkDepositCover(db::Connection& c, const CollectionDraft& d, const DepositEntry& deposit,
                              qint64 THSFISNO, Money total, const SaveHooks& hooks)
{
    if (!deposit.accepted() && d.isNew) return DepositFate::None;
    std::optional<DepositBalance> balance;
    try {
        balance = lockDepositBalance(c, d.TEKSICNO, d.MUKNO, d.isNew ? 0 : THSFISNO);
    } catch (const db::DbError& e) {
        if (isLockConflict(e)) throw DepositHeld{e.reason()};
        throw;
    }
    if (hooks.afterDepositLock) hooks.afterDepositLock();
    // A change without a new deposit: its movements follow the type it now has.
    const DepositFate fate = deposit.accepted() ? DepositFate::None : depositFateOnChange(d.ODTUR, *balance);
    if (fate == DepositFate::Refused) throw Stop{SaveOutcome::DepositSpent, {}, {}};
    // What the deposits can cover now: the other vouchers' balance, with what this save puts on
    // deposit (a new entry) or what this voucher put there before (a change that keeps its
    // deposit).
    const bool uses = deposit.accepted() || (fate == DepositFate::Follow && balance->ownUse());
    const Money available = balance->others + (deposit.accepted() ? Money() : balance->ownIn);
    const Money cover = available + (deposit.accepted() ? deposit.sent : Money());
    if (uses && total > cover) throw Stop{SaveOutcome::DepositShort, {}, available};
    return fate;
}

// The voucher's receipt or document number: a typed receipt number not yet used (where the
// settings forbid a number twice), a document number drawn now, or a typed one not yet used.
qint64 voucherNumber(db::Connection& c, const shell::GlobalSettings& settings, const CollectionDraft& d,
                     qint64 number, bool drawDocument, qint64 THSFISNO)
{
    if (keepsReceiptNumber(d.ODTUR)) {
        if (settings.ETANIM.MAKDUR.trimmed() == QLatin1String("E") && receiptNumberInUse(c, number, THSFISNO))
            throw Stop{SaveOutcome::ReceiptNumberUsed, {}, {}};
        return number;
    }
    if (drawDocument) return nextDocumentNumber(c, d.ODTUR);
    if (documentNumberInUse(c, d.ODTUR, number, THSFISNO)) throw Stop{SaveOutcome::DocumentNumberUsed, {}, {}};
    return number;
}

// The voucher row as the save writes it (its number is set once known).
ledger::CollectionHeader collectionHeader(const shell::GlobalSettings& settings, const CollectionDraft& d, Money total,
                                          qint64 MAKNO, qint64 BELGENO)
{
    ledger::CollectionHeader header;
    header.TEKSICNO = d.TEKSICNO;
    header.MUKNO = d.MUKNO;
    header.TARIH = d.TARIH;
    header.ODTUR = d.ODTUR;
    header.DUZ = d.DUZ;
    header.ACIK = d.ACIK;
    header.VEZNO = d.VEZNO;
    header.SERI = d.SERI;
    header.USRNO = settings.LoggedInUserNo;
    header.TUTAR = total;
    header.MAKNO = MAKNO;
    header.BELGENO = BELGENO;
    return header;
}

// Marks the picked lines paid, stopping the save at the first the database refuses (another desk
// marking it at this moment) or after all when any changed no row, naming those lines.
void markPicked(db::Connection& c, const ledger::CollectionPayment& payment, const QList<ledger::PaidLine>& picked,
                const QList<PickedRow>& rows)
{
    QList<ledger::PaidLine> refused;
    ledger::PaidLineMarker marker(c, payment);
    for (const ledger::PaidLine& line : picked) {
        try {
            if (!marker.mark(line)) refused.append(line);
        } catch (const db::DbError& e) {
            if (!isLockConflict(e)) throw;
            refused.append(line);
            throw Stop{SaveOutcome::LinesNotOpen, namesOf(refused, rows), {}, e.reason()};
        }
    }
    if (!refused.isEmpty()) throw Stop{SaveOutcome::LinesNotOpen, namesOf(refused, rows), {}};
}

// One attempt of the unit. `drawDocument`: the document number is drawn inside it.
SaveResult saveOnce(db::Connection& c, const shell::GlobalSettings& settings, const CollectionDraft& d,
                    const QDateTime& now, const SaveHooks& hooks, qint64 number, bool drawDocument, Money total)
{
    SaveResult r;
    r.total = total;
    r.number = number;
    const bool receipt = keepsReceiptNumber(d.ODTUR);
    db::Transaction unit(c);
    if (hooks.afterUnitStart) hooks.afterUnitStart();
    qint64 THSFISNO = d.THSFISNO;
    qint64 storedMAKNO = 0;   // a change: the receipt number the voucher carried
    if (!d.isNew) {
        // The voucher is locked before anything is decided on it, so that a deletion or a
        // cancellation at another desk cannot slip in between.
        const auto stored = ledger::lockCollectionVoucher(c, {d.TEKSICNO, d.MUKNO, THSFISNO});
        if (!stored || !changeableOnCollectionScreen(stored->THSTUR, stored->VEZ))
            throw Stop{SaveOutcome::VoucherGone, {}, {}};
        // Sent to accounting while the screen was open: what was posted may no longer change.
        if (stored->IRSNO > 0) throw Stop{SaveOutcome::Transferred, {}, {}};
        storedMAKNO = stored->MAKNO;
    }

    const DepositEntry deposit{d.depositSent, d.deposit, d.depositText};
    const DepositFate depositFate = checkDepositCover(c, d, deposit, THSFISNO, total, hooks);

    number = voucherNumber(c, settings, d, number, drawDocument, THSFISNO);
    r.number = number;
    const qint64 MAKNO = receipt ? number : 0;
    const qint64 BELGENO = receipt ? 0 : number;

    ledger::CollectionHeader header = collectionHeader(settings, d, total, MAKNO, BELGENO);
    const QList<ledger::PaidLine> picked = paidLinesOf(d.picked);
    if (d.isNew) {
        THSFISNO = c.nextGeneratorValue(kVoucherNumbers);
        header.THSFISNO = THSFISNO;
        ledger::insertCollectionVoucher(c, header);
    } else {
        header.THSFISNO = THSFISNO;
        // The lines this change no longer picks are freed wholly, in the same unit; one that could
        // not be freed means the ledger moved under the save, and nothing of it may stay.
        if (!ledger::freeLinesNoLongerPicked(c, header.key(), picked).isEmpty())
            throw Stop{SaveOutcome::LinesNotOpen, {}, {}};
    }

    // Each picked line is marked only while it is open or already this voucher's, outside
    // enforcement, and at the amount and VAT the cashier was shown: a line paid or re-priced at
    // another desk since the pick changes no row, and then nothing of the save may stay. A line
    // another desk is marking at this very moment is refused by the database; it is named like
    // a line already paid, since it is about to be.
    markPicked(c, {d.TEKSICNO, d.MUKNO, THSFISNO, MAKNO, BELGENO}, picked, d.picked);
    if (hooks.afterMarks) hooks.afterMarks();
    // The taxpayer and his person held (registry/held_taxpayer.h) once the marks are made: the
    // voucher, the marks on his lines and his deposit go under numbers no delete or renumbering
    // on another desk can change meanwhile. Held after the marks, so that a line another desk is
    // paying is still refused by name; a cashier at another line of the same taxpayer is waited
    // for and the unit runs again.
    try {
        registry::holdTaxpayer(c, d.MUKNO, d.TEKSICNO);
    } catch (const db::DbError& e) {
        if (isLockConflict(e)) throw TaxpayerHeld{db::withReason(QString(), e)};
        throw TaxpayerChanged{db::withReason(QString(), e)};
    }

    // The voucher total is what its lines carry; the picked rows must say the same.
    if (ledger::paidLinesTotal(c, header.key()) != total) throw Stop{SaveOutcome::LinesNotOpen, {}, {}};

    if (!d.isNew && !ledger::updateCollectionVoucher(c, header)) throw Stop{SaveOutcome::VoucherGone, {}, {}};

    const DepositVoucher depositVoucher{d.TEKSICNO, d.MUKNO, THSFISNO, d.TARIH, d.ODTUR, number, total};
    if (deposit.accepted()) {
        if (!d.isNew) removeDeposits(c, d.TEKSICNO, d.MUKNO, THSFISNO);
        writeDeposits(c, depositVoucher, deposit);
    } else if (depositFate == DepositFate::Follow) {
        // A deposit used earlier follows the voucher's new total, type and number.
        updateDepositUse(c, depositVoucher);
    } else if (depositFate == DepositFate::TakeBack) {
        // A type that uses no deposit: what the voucher left and used goes back as it was.
        removeDeposits(c, d.TEKSICNO, d.MUKNO, THSFISNO);
    }

    // A receipt number that leaves the voucher (another payment type, another number typed)
    // is used by no receipt from now on: its gap is explained with the change. One that comes
    // onto it (a number a stopped save left unused, a change back) is explained by the voucher.
    if (storedMAKNO > 0 && storedMAKNO != MAKNO) {
        shell::writeAuditRecord(c, now, settings, unusedReceiptAuditRecord(storedMAKNO, d.MUKNO));
        recordUnusedReceipt(c, {storedMAKNO, d.MUKNO, d.VEZNO, settings.LoggedInUserNo, kUnusedNumberChanged}, now);
    }
    dropUnusedReceipt(c, MAKNO);
    shell::IZLKAYIT(c, now, settings, saveAuditRecord(d, THSFISNO, number, total));
    unit.commit();
    r.outcome = SaveOutcome::Saved;
    r.THSFISNO = THSFISNO;
    return r;
}

} // namespace

SaveNote saveNote(const SaveResult& r)
{
    if (r.outcome != SaveOutcome::LinesNotOpen) return {saveMessage(r), {}};
    // The lines, then on a line of its own why the database refused, as the undo paths say it.
    SaveNote note;
    if (r.lines.isEmpty()) {
        note.text = kSaveFailedMessage;
    } else if (r.lines.size() <= kNamedLines) {
        note.text = kSaveFailedMessage + QLatin1Char(' ') + r.lines.join(QStringLiteral(", "));
    } else {
        note.text = kSaveFailedMessage + QLatin1Char(' ') +
                    QStringLiteral("%1 satır (\"%2\" penceresinde listelenmiştir).").arg(r.lines.size()).arg(kLinesNotOpenTitle);
        note.rows = r.lines;
    }
    if (!r.reason.isEmpty()) note.text += QLatin1Char('\n') + r.reason;
    return note;
}

QString saveMessage(const SaveResult& r)
{
    switch (r.outcome) {
    case SaveOutcome::Saved: return {};
    case SaveOutcome::NoLines: return kNoLinesMessage;
    case SaveOutcome::BelowZero: return kBelowZeroMessage;
    case SaveOutcome::ReceiptNumberUsed: return kReceiptUsedMessage;
    case SaveOutcome::DocumentNumberUsed: return kDocumentUsedMessage;
    case SaveOutcome::DepositTooSmall: return kDepositBelowTotalMessage;
    case SaveOutcome::LinesNotOpen: return saveNote(r).text;
    case SaveOutcome::Transferred: return kTransferredChangeMessage;
    case SaveOutcome::DepositShort: return kDepositShortMessage + r.depositAvailable.toDisplay();
    case SaveOutcome::TaxpayerChanged: return kSaveFailedMessage + QLatin1Char('\n') + r.error;
    case SaveOutcome::DepositSpent: return kDepositSpentOnChangeMessage;
    case SaveOutcome::BadInput:
    case SaveOutcome::VoucherGone:
    case SaveOutcome::Failed: break;
    }
    return kSaveFailedMessage;
}

Money voucherTotal(const QList<PickedRow>& picked)
{
    Money total;
    for (const PickedRow& row : picked) total += row.total();
    return total;
}

shell::AuditRecord saveAuditRecord(const CollectionDraft& d, qint64 THSFISNO, qint64 number, Money total)
{
    const QString text = "Mükellef No:" + QString::number(d.MUKNO) + " ThsFişno:" + QString::number(THSFISNO) +
                         " Mak No:" + QString::number(number) + " Ödeme Türü:" + d.ODTUR +
                         " Tarih:" + d.TARIH.toString(QStringLiteral("dd.MM.yyyy")) + " Tutar:" + total.toPlain(2);
    return {text.left(shell::kAuditDescriptionWidth), QStringLiteral("TAHSİLAT"),
            d.isNew ? QStringLiteral("Y") : QStringLiteral("D"), THSFISNO, number};
}

namespace {

// The draft's own checks, before any number is drawn: a total of nothing or below zero, a deposit
// that does not cover it, no date or payment type, a number box that cannot be used, a line picked
// twice. Saved when the save may go on; `twice` names the lines picked twice.
SaveOutcome checkDraft(const CollectionDraft& d, Money total, QStringList& twice)
{
    if (total.isZero()) return SaveOutcome::NoLines;
    // A receipt cannot take an amount below zero: a credit line goes with debts that cover it.
    if (total < Money()) return SaveOutcome::BelowZero;
    if (d.deposit > Money() && d.deposit < total) return SaveOutcome::DepositTooSmall;
    if (!d.TARIH.isValid() || paymentTypeIndex(d.ODTUR) < 0 || (!d.isNew && d.THSFISNO <= 0)) return SaveOutcome::BadInput;
    // The dialog is offered only for the types that may use a deposit.
    if (d.deposit > Money() && !mayUseDeposit(d.ODTUR)) return SaveOutcome::BadInput;
    const std::optional<qint64> typed = readNumberBox(d.numberText);
    if (typed && *typed == 0) return SaveOutcome::BadInput;
    // An emptied number box on a change would leave the voucher without its number.
    if (!typed && !d.isNew) return SaveOutcome::BadInput;
    // A line picked twice would be paid twice in the total.
    QSet<QPair<qint64, qint64>> seen;
    for (const PickedRow& row : d.picked) {
        if (row.THKFISNO <= 0 || row.HARNO <= 0) continue;
        const auto key = lineKey(row.THKFISNO, row.HARNO);
        if (seen.contains(key)) twice << lineName(row);
        seen.insert(key);
    }
    return twice.isEmpty() ? SaveOutcome::Saved : SaveOutcome::LinesNotOpen;
}

// The save's unit run until it ends: again after another desk held the taxpayer or his deposit
// rows, and after another desk took a drawn document number at the same moment. `r` carries the
// total and whether a receipt number was drawn.
SaveResult runSave(db::Connection& c, const shell::GlobalSettings& settings, const CollectionDraft& d,
                   const QDateTime& now, const SaveHooks& hooks, qint64 number, bool drawDocument, SaveResult r)
{
    int depositAttempts = 0;
    int taxpayerAttempts = 0;
    r.number = number;
    for (int attempt = 0;; ++attempt) {
        try {
            SaveResult done = saveOnce(c, settings, d, now, hooks, number, drawDocument, r.total);
            done.numberDrawn = r.numberDrawn;
            return done;
        } catch (const Stop& stop) {
            r.outcome = stop.outcome;
            r.lines = stop.lines;
            r.depositAvailable = stop.depositAvailable;
            r.reason = stop.reason;
            return r;
        } catch (const TaxpayerHeld& held) {
            // Two cashiers at one taxpayer take turns; a registry change held for longer is
            // said as the race it is.
            if (++taxpayerAttempts < kDepositAttempts) continue;
            r.outcome = SaveOutcome::TaxpayerChanged;
            r.error = held.reason;
            return r;
        } catch (const TaxpayerChanged& changed) {
            r.outcome = SaveOutcome::TaxpayerChanged;
            r.error = changed.reason;
            return r;
        } catch (const DepositHeld& held) {
            if (++depositAttempts < kDepositAttempts) continue;
            // Another desk kept the taxpayer's deposit for good: its race, lost like a line's.
            r.outcome = SaveOutcome::LinesNotOpen;
            r.lines = linesTakenElsewhere(c, d);
            r.reason = held.reason;
            return r;
        } catch (const db::DbError& e) {
            if (drawDocument && attempt + 1 < kDocumentDraws && isDocumentKeyViolation(e.detail())) continue;
            // Another desk held or changed a row the save needed, at whichever statement: the
            // race is lost, and the cashier is told which lines, as when the marks meet it.
            if (isLockConflict(e)) {
                r.outcome = SaveOutcome::LinesNotOpen;
                r.lines = linesTakenElsewhere(c, d);
                r.reason = e.reason();
                return r;
            }
            r.outcome = SaveOutcome::Failed;
            r.error = e.message();
            return r;
        }
    }
}

} // namespace

SaveResult KAYITISLEMI(db::Connection& c, const shell::GlobalSettings& settings, const CollectionDraft& d,
                       const QDateTime& now, const SaveHooks& hooks)
{
    SaveResult r;
    r.total = voucherTotal(d.picked);
    r.outcome = checkDraft(d, r.total, r.lines);
    if (r.outcome != SaveOutcome::Saved) return r;

    const bool receipt = keepsReceiptNumber(d.ODTUR);
    const std::optional<qint64> typed = readNumberBox(d.numberText);
    qint64 number = typed.value_or(0);
    if (!typed && receipt) {
        // The number is recorded as unused in the unit that draws it: a desk that dies inside
        // the save (the server rolls its unit back) leaves it explained. The save that puts it
        // on the voucher takes the record back in its own unit.
        try {
            db::Transaction unit(c);
            // A number typed by hand ahead of the generator is on its voucher already: the
            // generator passes over it rather than give the desk a number it must refuse.
            do number = c.nextGeneratorValue(kReceiptNumbers);
            while (receiptNumberInUse(c, number, 0));
            recordUnusedReceipt(c, {number, d.MUKNO, d.VEZNO, settings.LoggedInUserNo, kUnusedSaveStopped}, now);
            unit.commit();
        } catch (const db::DbError& e) {
            r.outcome = SaveOutcome::Failed;
            r.error = e.message();
            r.number = number;
            return r;
        }
        r.numberDrawn = true;
    }
    return runSave(c, settings, d, now, hooks, number, !typed && !receipt, r);
}

shell::AuditRecord unusedReceiptAuditRecord(qint64 MAKNO, qint64 MUKNO)
{
    const QString text =
        "KULLANILMAYAN MAKBUZ NO " + QString::number(MAKNO) + " Mükellef No:" + QString::number(MUKNO);
    return {text.left(shell::kAuditDescriptionWidth), QStringLiteral("TAHSİLAT"), QStringLiteral("S"), MUKNO, MAKNO};
}

void logUnusedReceiptNumber(db::Connection& c, const shell::GlobalSettings& settings, qint64 MAKNO, qint64 MUKNO,
                            const QDateTime& now)
{
    if (MAKNO <= 0) return;
    db::Transaction unit(c);
    // Written with the audit off too: a gap in the receipt numbers is always explained.
    shell::writeAuditRecord(c, now, settings, unusedReceiptAuditRecord(MAKNO, MUKNO));
    recordUnusedReceipt(c, {MAKNO, MUKNO, 0, settings.LoggedInUserNo, kUnusedScreenClosed}, now);
    unit.commit();
}

} // namespace collections
