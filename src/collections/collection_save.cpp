#include "collections/collection_save.h"
#include "common/codes.h"

#include "collections/collection_api.h"
#include "collections/collection_codes.h"
#include "collections/collection_deposits.h"
#include "collections/collection_numbers.h"
#include "collections/tfrmtahsil.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "shell/global_settings.h"
#include "shell/messages.h"
#include "shell/undm.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSet>
#include <QTableWidget>

namespace collections {

namespace {

// Ends a unit early with an outcome; the unit's scope rolls it back.
struct Stop {
    SaveOutcome outcome;
    QStringList lines;
};

// How many times a drawn document number is drawn again when another desk took it meanwhile.
constexpr int kDocumentDraws = 5;

QString lineName(const PickedRow& row)
{
    return row.period() + QLatin1Char(' ') + row.YHKOD;
}

QPair<qint64, qint64> lineKey(qint64 THKFISNO, qint64 HARNO)
{
    return {THKFISNO, HARNO};
}

ReceiptPrinter& heldPrinter()
{
    static ReceiptPrinter printer;
    return printer;
}

// The lines the voucher carries now, with what they add up to.
Money carriedTotal(db::Connection& c, const CollectionDraft& d, qint64 THSFISNO)
{
    auto q = c.prepare("SELECT TUTAR, KDV, GEC FROM THKTHS WHERE TUR=" ZERPA_OWN_TUR " AND TEKSICNO=:S AND MUKNO=:M AND THSFISNO=:F");
    q.bind("S", d.TEKSICNO).bind("M", d.MUKNO).bind("F", THSFISNO).exec();
    Money total;
    while (q.next())
        total += Money::fromVariant(q.value(0)) + Money::fromVariant(q.value(1)) + Money::fromVariant(q.value(2));
    return total;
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
    if (!d.isNew) {
        // The voucher is locked before anything is decided on it, so that a deletion or a
        // cancellation at another desk cannot slip in between.
        auto q = c.prepare("SELECT THSTUR, VEZ FROM TAHSIL WHERE TUR=" ZERPA_OWN_TUR " AND TEKSICNO=:S AND MUKNO=:M AND THSFISNO=:F" +
                           c.dialect().lockSuffix());
        q.bind("S", d.TEKSICNO).bind("M", d.MUKNO).bind("F", THSFISNO).exec();
        if (!q.next() || !changeableOnCollectionScreen(q.value(0).toString(), q.value(1).toString()))
            throw Stop{SaveOutcome::VoucherGone, {}};
    }

    if (receipt) {
        if (settings.ETANIM.MAKDUR.trimmed() == QLatin1String("E") && receiptNumberInUse(c, number, THSFISNO))
            throw Stop{SaveOutcome::ReceiptNumberUsed, {}};
    } else if (drawDocument) {
        number = nextDocumentNumber(c, d.ODTUR);
    } else if (documentNumberInUse(c, d.ODTUR, number, THSFISNO)) {
        throw Stop{SaveOutcome::DocumentNumberUsed, {}};
    }
    r.number = number;
    const qint64 MAKNO = receipt ? number : 0;
    const qint64 BELGENO = receipt ? 0 : number;

    const db::Params header{{"TR", d.TARIH},
                            {"OT", d.ODTUR},
                            {"DUZ", d.DUZ.left(20)},
                            {"AC", d.ACIK.left(100)},
                            {"VN", d.VEZNO},
                            {"SR", d.SERI.left(4)},
                            {"U", settings.LoggedInUserNo},
                            {"T", total.toVariant()},
                            {"MK", MAKNO},
                            {"BN", BELGENO}};
    if (d.isNew) {
        THSFISNO = c.nextGeneratorValue(kVoucherNumbers);
        db::Params p = header;
        p.append({{"S", d.TEKSICNO}, {"F", THSFISNO}, {"M", d.MUKNO}});
        c.exec("INSERT INTO TAHSIL (TUR, TEKSICNO, THSFISNO, TARIH, MUKNO, ODTUR, DUZ, ACIK, VEZNO, SERI, USRNO, TUTAR,"
               " MAKNO, THSTUR, BELGENO) VALUES ('2', :S, :F, :TR, :M, :OT, :DUZ, :AC, :VN, :SR, :U, :T, :MK, 'N', :BN)",
               p);
    } else {
        // The lines this change no longer picks are freed wholly, in the same unit.
        QSet<QPair<qint64, qint64>> picked;
        for (const PickedRow& row : d.picked) picked.insert(lineKey(row.THKFISNO, row.HARNO));
        auto q = c.prepare("SELECT THKFISNO, HARNO FROM THKTHS WHERE TUR=" ZERPA_OWN_TUR " AND TEKSICNO=:S AND MUKNO=:M AND THSFISNO=:F");
        q.bind("S", d.TEKSICNO).bind("M", d.MUKNO).bind("F", THSFISNO).exec();
        QList<QPair<qint64, qint64>> dropped;
        while (q.next()) {
            const auto key = lineKey(q.value(0).toLongLong(), q.value(1).toLongLong());
            if (key.first > 0 && key.second > 0 && !picked.contains(key)) dropped.append(key);
        }
        for (const auto& key : dropped)
            c.exec("UPDATE THKTHS SET THSFISNO=0, MAKNO=0, BELGENO=0, GEC=0 WHERE TUR=" ZERPA_OWN_TUR " AND TEKSICNO=:S AND MUKNO=:M"
                   " AND THKFISNO=:T AND HARNO=:H AND THSFISNO=:F",
                   {{"S", d.TEKSICNO}, {"M", d.MUKNO}, {"T", key.first}, {"H", key.second}, {"F", THSFISNO}});
    }

    // Each picked line is marked only while it is open or already this voucher's, outside
    // enforcement, and at the amount and VAT the cashier was shown: a line paid or re-priced at
    // another desk since the pick changes no row, and then nothing of the save may stay.
    QStringList failed;
    auto mark = c.prepare(
        "UPDATE THKTHS SET THSFISNO=:F, MAKNO=:MK, BELGENO=:BN, GEC=:G WHERE TUR=" ZERPA_OWN_TUR " AND TEKSICNO=:S AND MUKNO=:M"
        " AND THKFISNO=:T AND HARNO=:H AND (COALESCE(THSFISNO,0)<=0 OR THSFISNO=:F2) AND COALESCE(ICRANO,0)<=0"
        " AND ABS(COALESCE(TUTAR,0)-:TU)<" ZERPA_MONEY_TOLERANCE " AND ABS(COALESCE(KDV,0)-:KD)<" ZERPA_MONEY_TOLERANCE);
    for (const PickedRow& row : d.picked) {
        if (row.THKFISNO <= 0 || row.HARNO <= 0) continue;
        mark.bind("F", THSFISNO).bind("MK", MAKNO).bind("BN", BELGENO).bind("G", row.GEC.toVariant());
        mark.bind("S", d.TEKSICNO).bind("M", d.MUKNO).bind("T", row.THKFISNO).bind("H", row.HARNO);
        mark.bind("F2", THSFISNO).bind("TU", row.TUTAR.toVariant()).bind("KD", row.KDV.toVariant());
        if (mark.exec().rowsAffected() != 1) failed << lineName(row);
    }
    if (!failed.isEmpty()) throw Stop{SaveOutcome::LinesNotOpen, failed};
    if (hooks.afterMarks) hooks.afterMarks();

    // The voucher total is what its lines carry; the picked rows must say the same.
    const Money carried = carriedTotal(c, d, THSFISNO);
    if (carried != total) throw Stop{SaveOutcome::LinesNotOpen, {}};

    if (!d.isNew) {
        db::Params p = header;
        p.append({{"S", d.TEKSICNO}, {"F", THSFISNO}, {"M", d.MUKNO}});
        const int rows = c.exec("UPDATE TAHSIL SET TARIH=:TR, ODTUR=:OT, DUZ=:DUZ, ACIK=:AC, VEZNO=:VN, SERI=:SR,"
                                " USRNO=:U, TUTAR=:T, MAKNO=:MK, BELGENO=:BN WHERE TUR=" ZERPA_OWN_TUR " AND TEKSICNO=:S AND MUKNO=:M"
                                " AND THSFISNO=:F",
                                p);
        if (rows != 1) throw Stop{SaveOutcome::VoucherGone, {}};
    }

    const DepositEntry deposit{d.depositSent, d.deposit, d.depositText};
    if (deposit.accepted()) {
        if (!d.isNew) removeDeposits(c, d.TEKSICNO, d.MUKNO, THSFISNO);
        writeDeposits(c, {d.TEKSICNO, d.MUKNO, THSFISNO, d.TARIH, d.ODTUR, number, total}, deposit);
    } else if (!d.isNew) {
        // A deposit used earlier follows the voucher's new total.
        updateDepositUse(c, d.TEKSICNO, d.MUKNO, THSFISNO, total);
    }

    shell::IZLKAYIT(c, now, settings, saveAuditRecord(d, THSFISNO, number, total));
    unit.commit();
    r.outcome = SaveOutcome::Saved;
    r.THSFISNO = THSFISNO;
    return r;
}

} // namespace

QString saveMessage(const SaveResult& r)
{
    switch (r.outcome) {
    case SaveOutcome::Saved: return {};
    case SaveOutcome::NoLines: return kNoLinesMessage;
    case SaveOutcome::ReceiptNumberUsed: return kReceiptUsedMessage;
    case SaveOutcome::DocumentNumberUsed: return kDocumentUsedMessage;
    case SaveOutcome::DepositTooSmall: return kDepositBelowTotalMessage;
    case SaveOutcome::LinesNotOpen:
        return r.lines.isEmpty() ? kSaveFailedMessage : kSaveFailedMessage + QLatin1Char(' ') + r.lines.join(QStringLiteral(", "));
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

SaveResult KAYITISLEMI(db::Connection& c, const shell::GlobalSettings& settings, const CollectionDraft& d,
                       const QDateTime& now, const SaveHooks& hooks)
{
    SaveResult r;
    r.total = voucherTotal(d.picked);
    if (r.total.isZero()) {
        r.outcome = SaveOutcome::NoLines;
        return r;
    }
    if (d.deposit > Money() && d.deposit < r.total) {
        r.outcome = SaveOutcome::DepositTooSmall;
        return r;
    }
    r.outcome = SaveOutcome::BadInput;
    if (!d.TARIH.isValid() || paymentTypeIndex(d.ODTUR) < 0 || (!d.isNew && d.THSFISNO <= 0)) return r;
    const std::optional<qint64> typed = readNumberBox(d.numberText);
    if (typed && *typed == 0) return r;
    // An emptied number box on a change would leave the voucher without its number.
    if (!typed && !d.isNew) return r;
    {
        // A line picked twice would be paid twice in the total.
        QSet<QPair<qint64, qint64>> seen;
        QStringList twice;
        for (const PickedRow& row : d.picked) {
            if (row.THKFISNO <= 0 || row.HARNO <= 0) continue;
            const auto key = lineKey(row.THKFISNO, row.HARNO);
            if (seen.contains(key)) twice << lineName(row);
            seen.insert(key);
        }
        if (!twice.isEmpty()) {
            r.outcome = SaveOutcome::LinesNotOpen;
            r.lines = twice;
            return r;
        }
    }

    const bool receipt = keepsReceiptNumber(d.ODTUR);
    qint64 number = typed.value_or(0);
    if (!typed && receipt) {
        number = c.nextGeneratorValue(kReceiptNumbers);
        r.numberDrawn = true;
    }
    const bool drawDocument = !typed && !receipt;
    for (int attempt = 0;; ++attempt) {
        try {
            SaveResult done = saveOnce(c, settings, d, now, hooks, number, drawDocument, r.total);
            done.numberDrawn = r.numberDrawn;
            return done;
        } catch (const Stop& stop) {
            r.outcome = stop.outcome;
            r.lines = stop.lines;
            r.number = number;
            return r;
        } catch (const db::DbError& e) {
            if (drawDocument && attempt + 1 < kDocumentDraws && isDocumentKeyViolation(e.message())) continue;
            r.outcome = SaveOutcome::Failed;
            r.error = e.message();
            r.number = number;
            return r;
        }
    }
}

void setReceiptPrinter(ReceiptPrinter printer)
{
    heldPrinter() = std::move(printer);
}

namespace {
std::function<bool(TFRMTAHSIL&)>& heldPrecheck()
{
    static std::function<bool(TFRMTAHSIL&)> precheck;
    return precheck;
}
} // namespace

void setReceiptPrecheck(std::function<bool(TFRMTAHSIL& screen)> precheck)
{
    heldPrecheck() = std::move(precheck);
}

bool saveCollectionScreen(TFRMTAHSIL& screen, bool print, db::Connection& c, const shell::GlobalSettings& settings)
{
    const ReceiptPrinter& printer = heldPrinter();
    if (print && heldPrecheck() && !heldPrecheck()(screen)) return false;
    if (print && screen.CBYAZICI->isChecked() && printer.choosePrinter && !printer.choosePrinter(screen)) return false;
    const CollectionDraft d = screen.draft();
    if (voucherTotal(d.picked).isZero()) {
        shell::showWarning(kNoLinesMessage);
        screen.DBGrid2->setFocus();
        return false;
    }
    const SaveResult r = KAYITISLEMI(c, settings, d, screen.clock());
    // A drawn receipt number is used up whatever happens next; the box keeps it.
    if (r.saved() || r.numberDrawn) screen.EMAKNO->setText(QString::number(r.number));
    if (!r.saved()) {
        shell::showWarning(saveMessage(r));
        if (r.outcome == SaveOutcome::ReceiptNumberUsed || r.outcome == SaveOutcome::DocumentNumberUsed)
            screen.EMAKNO->setFocus();
        return false;
    }
    screen.setVar(QStringLiteral("InputSlipNo"), r.THSFISNO);
    screen.EFISNO->setText(QString::number(r.THSFISNO));
    if (print && printer.print) {
        // The voucher is saved and stays saved; a print that fails is said, not hidden, and the
        // screen stays on the saved voucher as a change, so F7 prints it again without a second
        // voucher or number.
        try {
            printer.print(screen, r.THSFISNO);
        } catch (const std::exception& e) {
            shell::showUnexpectedError(QString::fromUtf8(e.what()));
            screen.standOnSavedVoucher(r.THSFISNO);
            return false;
        }
    }
    return true;
}

void installCollectionSave(shell::TDM& dm, shell::GlobalSettings& settings)
{
    setCollectionSave([&dm, &settings](TFRMTAHSIL& screen, bool print) {
        return saveCollectionScreen(screen, print, dm.main(), settings);
    });
}

} // namespace collections
