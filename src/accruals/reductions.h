#pragma once

#include "common/money.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

namespace db { class Connection; }
namespace shell { class GlobalSettings; }

namespace accruals {

// Reductions ("Azaltan"): unpaid free lines of a taxpayer taken out of the ledger into the
// archive ESTHK (ISLTUR "1"), and the undo that writes them back.

// One offered item: a "T" row (one year, period and due date of a voucher paid whole, its lines
// summed) or an "A" row (one line of a voucher paid line by line).
struct ReductionOffer {
    int KAYNO = 0;
    QDate TARIH;            // the voucher's date
    QString ACIK;           // "T": the voucher's description; "A": the account's name
    qint64 HARNO = 0;       // "A": the line; "T": 0
    qint64 THKFISNO = 0;
    QString THSDUR;         // "T" or "A"
    QString YHKOD;          // "A" only
    QString YIL;
    int DONEM = 0;
    QDate VTAR;
    Money TUTAR;
    Money KDV;
    QList<qint64> lines;    // the HARNO of every line the row stands for
    bool ticked = false;    // "Yaz": "X"

    Money TOPLAM() const { return TUTAR + KDV; }
    QString YED1() const { return YIL + QLatin1Char('/') + QString::number(DONEM); }
};

// THKDOLDUR: pass 1 the "T" groups by voucher date, pass 2 the "A" lines by voucher date. Paid
// lines and lines in an instalment plan, a restructuring or enforcement are never offered.
QList<ReductionOffer> THKDOLDUR(db::Connection& connection, qint64 MUKNO, qint64 TEKSICNO);

// A click on the tick box: a "T" row ticks or clears every row of its voucher, so the total is
// what the save removes.
void toggleTick(QList<ReductionOffer>& offers, int index);
void tickAll(QList<ReductionOffer>& offers, bool ticked);
Money tickedTotal(const QList<ReductionOffer>& offers);

struct ReductionInput {
    qint64 MUKNO = 0;
    qint64 TEKSICNO = 0;
    QString ACIK;           // "Açıklama", up to 100 characters
    QDate ISLTAR;           // "İşlem Tarihi"; invalid when the typed text is no date
    QList<ReductionOffer> offers;
};

enum class ReductionOutcome {
    Saved,
    NoDescription,      // "DİKKAT! Açıklama Girmelisiniz..."
    NothingTicked,      // "DİKKAT! Borç Bulunmamaktadır."
    BadDate,
    Changed,            // a ticked line was paid, planned or removed meanwhile: nothing written
    Failed,
};

struct ReductionResult {
    ReductionOutcome outcome = ReductionOutcome::Failed;
    int archived = 0;
    QList<qint64> vouchersDeleted;
    QList<qint64> vouchersTouched;
    Money total;
    QString error;
};

struct ReductionHooks {
    std::function<void()> afterUnitBegan;
    std::function<void()> afterLock;    // after the ticked lines were locked
};

// F5 in ONE unit: the ticked lines locked and checked again, archived and deleted by HARNO
// (counts checked), the vouchers it emptied deleted, the vouchers it touched totalled again over
// all their remaining lines, the audit record ("AZALTAN", "Y").
ReductionResult saveReduction(db::Connection& connection, const shell::GlobalSettings& settings,
                              const ReductionInput& input, const QDateTime& now, const ReductionHooks& hooks = {});

// --- the reduction list (TFRMARTAZLST) ---

struct ReductionListFilter {
    int revenueType = 2;        // "Borç Türü" item index; 0 "TÜMÜ"
    int month = 0;              // " İlgili Ay" 1..12; 0 "Tümü"
    int kind = 1;               // " Türü": 0 "TÜMÜ", 1 "Azaltan", 2 "Artan"
    QString registryText;       // "Sicil No", digits
    bool byVoucher = false;     // "Sıralama": "Fiş No"
};

struct ReductionListRow {
    QString TUR;
    qint64 THKFISNO = 0;
    qint64 TEKSICNO = 0;
    qint64 MUKNO = 0;
    QDate ISLTAR;
    QString ISLTUR;
    QString ACIK;
    Money TUT;
    Money KDV;
    QString BILGI;              // the person's name
    Money TOPLAM() const { return TUT + KDV; }
};

QList<ReductionListRow> reductionList(db::Connection& connection, const ReductionListFilter& filter);
QString revenueTypeText(const QString& TUR);   // "Su", "Zerpa", ...
QString operationKindText(const QString& ISLTUR);   // "Azaltan", "Artan"

enum class UndoOutcome {
    Restored,
    NotAllowed,         // right 127 without K "E" while logins are on: nothing happens
    NotFound,           // "DİKKAT! Eski Tahakkuk kayıtları bulunamadı."
    AlreadyInLedger,    // a line number is in the ledger again: nothing written
    Transferred,        // the voucher that would take the lines back is transferred to accounting
    YearCarried,        // the year's tax is carried by another voucher now: nothing written
    Failed,
};

struct UndoResult {
    UndoOutcome outcome = UndoOutcome::Failed;
    int restored = 0;
    QString error;
    QString message;    // Transferred, YearCarried: the text to show
};

// "Geri Al" after the question, ONE unit: every archived line of the row's voucher back into the
// ledger (each once, with its number), the header inserted or totalled as the sum of its lines,
// the archive rows deleted (counts checked), the audit record ("AZALTAN", "S"). Refused, with
// nothing written, when the voucher still there is transferred to accounting (its total would
// rise under the accounting's feet) or when the declarations of a restored line's year have that
// year carried by another voucher now (ledger::yearCarriedElsewhere: a re-accrual or a new run
// made after the reduction), which would charge the year twice.
// `afterUnitBegan` is a test seam.
UndoResult undoReduction(db::Connection& connection, const shell::GlobalSettings& settings, const ReductionListRow& row,
                         const QDateTime& now, const std::function<void()>& afterUnitBegan = {});

// "F2-İcra Ekle": a person's open debt over all revenue types.
Money openDebtOfPerson(db::Connection& connection, qint64 TEKSICNO);

inline const QString kReductionNoDescriptionMessage = QStringLiteral("DİKKAT! Açıklama Girmelisiniz...");
inline const QString kReductionNoDebtMessage = QStringLiteral("DİKKAT! Borç Bulunmamaktadır.");
inline const QString kReductionFailedMessage = QStringLiteral("DİKKAT! Hata oluştuğundan işlem yapılamadı.");
inline const QString kReductionFillFailedMessage = QStringLiteral("DİKKAT! Bilinmeyen Hata Oluştu");
inline const QString kUndoQuestion = QStringLiteral("DİKKAT!  Bu Azaltan işlemi geri alınacaktır. Onaylıyormusunuz");
inline const QString kUndoNotFoundMessage = QStringLiteral("DİKKAT! Eski Tahakkuk kayıtları bulunamadı.");
inline const QString kPersonNoDebtMessage = QStringLiteral("DİKKAT! Bu Sicil için Borç Bulunmamaktadır.");
// Our own texts.
inline const QString kReductionDateMessage = QStringLiteral("DİKKAT! İşlem Tarihi Hatalı..");
inline const QString kReductionChangedMessage =
    QStringLiteral("DİKKAT! Seçilen borçlar bu arada değişti, liste yeniden hazırlandı..");
inline const QString kUndoInLedgerMessage = QStringLiteral("DİKKAT! Bu kayıtlar tahakkukta zaten mevcut..");
// "%1" is where the year's tax is (ledger::carrierText).
inline const QString kUndoYearCarriedMessage =
    QStringLiteral("DİKKAT! Bu yılın vergisi %1 bulunmaktadır. Azaltan işlemi geri alınamaz..");

} // namespace accruals
