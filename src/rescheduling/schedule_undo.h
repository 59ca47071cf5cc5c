#pragma once

#include "common/money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

namespace db { class Connection; }
namespace shell { class GlobalSettings; }

namespace rescheduling {

// Undoing a schedule (an instalment plan or a restructuring) from the three screens that list
// them: deleting it and putting back the lines it replaced, turning its unpaid instalments into
// an ordinary voucher, and cancelling it against the payments made. One engine; what differs
// between the screens (texts, filters, the law, the method choice) is one row of a table of
// members. The engine (schedule_undo.cpp) runs the units and says what came of them with the
// text to show; the commands (schedule_undo_commands.cpp) ask the questions, show the texts and
// call the engine.
enum class ScheduleMember {
    PlanList,                // TFRMTAKLST, schedule number TAKFISNO
    RestructuringByLaw,      // TFRMYAPLST, schedule number YFISNO
    RestructuringTaxpayer,   // TFRMYAPLST1, schedule number YFISNO
};

// The selected schedule as its screen shows it.
struct UndoRow {
    ScheduleMember member = ScheduleMember::PlanList;
    QString TUR;
    qint64 TEKSICNO = 0;
    qint64 MUKNO = 0;
    qint64 scheduleNo = 0;   // TAKFISNO of a plan, YFISNO of a restructuring
    QDate TARIH;
    QString name;            // of the audit text
    Money amount;            // of the audit text: the plan's BORC, the restructuring's TUTAR
    bool accountTicked = false;   // "Hesap" of the list by law
    // The law in use; empty on the taxpayer-centred screen, where it comes from the date.
    QString CurrentLawNo;
};

// The messages and questions of the undo commands.
inline const QString kPlanDeleteQuestion =
    QStringLiteral("DİKKAT!  Bu Taksit Fişi Silinecektir. Onaylıyormusunuz");
inline const QString kRestructuringDeleteQuestion =
    QStringLiteral("DİKKAT!  Bu Yapılandırma İşlemi Silinecektir. Onaylıyormusunuz");
inline const QString kPlanConversionQuestion =
    QStringLiteral("Ödenmemiş Taksitler Tahakkuk Olarak Değiştirilecektir. Onaylıyormusunuz");
inline const QString kRestructuringConversionQuestion =
    QStringLiteral("Ödenmemiş Yapılandırma Taksitleri Tahakkuk Olarak Değiştirilecektir. Onaylıyormusunuz");
inline const QString kPlanCancelQuestion =
    QStringLiteral("DİKKAT!  Bu Taksitlendirme İşlemi İptal Edilecektir. Onaylıyormusunuz");
inline const QString kRestructuringCancelQuestion =
    QStringLiteral("DİKKAT!  Bu Yapılandırma İşlemi İptal Edilecektir. Onaylıyormusunuz");
inline const QString kSchedulePaid = QStringLiteral("DİKKAT! Tahsilat Yapılmıştır. Silemezsiniz..");
inline const QString kNoArchive = QStringLiteral("DİKKAT! Eski Tahakkuk kayıtları bulunamadı.");
inline const QString kDeleteFailed = QStringLiteral("DİKKAT! Hata Oluştuğundan işlem Yapılamadı.");
inline const QString kNothingPaid =
    QStringLiteral("DİKKAT! Tahsilat İşlemi Yapılmadığından F10-Sil yöntemini kullanabilirsiniz..");
inline const QString kAllPaid = QStringLiteral("DİKKAT! Tamamı ödendiğinden. İptal işlemi yapılamaz..");
inline const QString kCancelDone = QStringLiteral("İPTAL İŞLEMİ TAMAMLANDI");
inline const QString kCancelFailed = QStringLiteral("HATA ! İPTAL İŞLEMİ YAPILAMADI");
// Our own text: the rows of the sibling programs are never changed here.
inline const QString kOtherRevenueType =
    QStringLiteral("DİKKAT! Bu kayıt başka bir gelir türüne aittir. İşlem yapılamaz..");

// The points inside a unit where tests break in (a throw there must leave everything as before,
// a payment there must make the unit fail).
enum class UndoStep {
    UnitStarted,      // the unit has begun, nothing is locked or read yet
    Guarded,          // the lines are locked and the guards and totals read
    Marked,           // cancellation: the covered archive rows are marked
    Restored,         // the archived vouchers and lines are back
    ScheduleRemoved,  // the schedule's unpaid lines (and voucher) are deleted or moved
    ArchiveRemoved,   // the restored archive rows are deleted
    Audited,          // the audit row is written, just before the commit
};

struct UndoContext {
    db::Connection& connection;
    const shell::GlobalSettings& settings;
    QDateTime now;
    std::function<void(UndoStep)> hook;   // tests only
};

enum class UndoOutcome {
    Done,        // the unit was committed
    Declined,    // the user answered No
    Refused,     // a guard stopped it with its message; nothing changed
    Failed,      // an error rolled the unit back; its message was shown
};

enum class UndoMethod { None, Deletion, Conversion, AgainstPayments };

struct UndoResult {
    UndoOutcome outcome = UndoOutcome::Refused;
    UndoMethod method = UndoMethod::None;
    QString error;      // the engine's or the database's error behind a Failed outcome (the log's)
    // Whether the screen reads its rows again afterwards.
    bool requery = true;
};

// KANUNBIL: the law whose window holds the date (both ends excluded), or empty when none does.
QString lawOfRestructuringDate(const QDate& date);

// --- the commands (schedule_undo_commands.cpp): they ask and show through the shell's message
// functions and run the engine below ---

// "F10-Sil" / "Sil (F10)": the question, then in one unit the guards under lock, the archived
// vouchers and lines restored, the schedule's voucher, lines and archive rows deleted, the audit
// row. Without archive rows it offers the conversion instead.
UndoResult deleteSchedule(const UndoContext& context, const UndoRow& row);

// TAKIPTALX / YAPIPTALX: the unpaid instalments become one new ordinary voucher; the schedule's
// voucher keeps its paid lines (and goes when none is left). Asks nothing; the caller asked.
UndoResult convertSchedule(const UndoContext& context, const UndoRow& row);

// "Taksil İptali" / "Yapılandırma İptali": the checks, the choice of method, then the
// cancellation against payments (TAKIPTAL / YAPIPTAL, after its own question) or the offer of
// the conversion.
UndoResult cancelSchedule(const UndoContext& context, const UndoRow& row);

// The amounts the choice is made on, read from the ledger and the archive.
struct ScheduleTotals {
    int paidCount = 0;
    int unpaidCount = 0;
    Money paid;        // P: TUTAR+KDV of the paid lines
    Money unpaid;      // U, the remaining amount: TUTAR+KDV of the unpaid lines
    int archiveCount = 0;
    Money archived;    // T: TUTAR+KDV of the archive rows
};
ScheduleTotals scheduleTotals(db::Connection& connection, const UndoRow& row);
// Whether the member takes the cancellation against payments for these totals.
bool cancelsAgainstPayments(const UndoRow& row, const ScheduleTotals& totals);

// The conversion as the cancel command runs it after choosing it on `seen`: inside its unit it
// reads the lines and the archive again and rolls back when they differ from `seen`. Without
// `seen` it is convertSchedule.
UndoResult convertScheduleAsSeen(const UndoContext& context, const UndoRow& row, const ScheduleTotals* seen);

// --- the engine: each step runs its unit (or reads) and says what came of it; it asks and
// shows nothing ---

// What the window shows after a step of the engine.
enum class UndoNotice {
    None,
    Warning,          // a "DİKKAT!" warning
    Information,      // the message that the work is done
    UnexpectedError,  // "BİR HATA OLUŞTU:" with the engine's text
};
struct UndoRun {
    UndoResult result;
    UndoNotice notice = UndoNotice::None;
    // The text of the notice: the Turkish message, after a failed unit followed by its reason in
    // Turkish on a line of its own (undo_failures.h; the error itself is in result.error and the
    // log); for UnexpectedError the engine's text.
    QString text;
    // The deletion found no archive rows and changed nothing: the command shows the warning and
    // offers the conversion.
    bool offerConversion = false;
};

// The guard every command runs first: a row of another revenue type is refused with its warning
// (only this system's rows are ever changed), a row that names no schedule without one. Nothing
// when the command may go on.
std::optional<UndoRun> undoRefusal(const UndoRow& row);

// The questions of the member's screen.
QString deleteQuestion(ScheduleMember member);
QString conversionQuestion(ScheduleMember member);

// The deletion's unit, after its question: Done; Refused with kSchedulePaid when an instalment
// is paid; Failed with kDeleteFailed when anything went wrong (nothing changed); and without
// archive rows nothing changed and offerConversion with kNoArchive.
UndoRun runScheduleDeletion(const UndoContext& context, const UndoRow& row);

// The conversion's unit (see convertScheduleAsSeen): Done with kCancelDone; Refused with kAllPaid
// when nothing is unpaid; Failed with kCancelFailed.
UndoRun runScheduleConversion(const UndoContext& context, const UndoRow& row, const ScheduleTotals* seen);

// The cancellation against payments, after its question, on the totals it was chosen on: the
// archived vouchers (plan) or lines (restructuring) the payments cover are marked and kept, the
// others restored; the unpaid lines go and the schedule's voucher carries the paid ones. Done
// with kCancelDone; Failed with kCancelFailed (also when the schedule changed since `seen`).
UndoRun runScheduleCancellation(const UndoContext& context, const UndoRow& row, const ScheduleTotals& seen);

// The cancel command's checks and choice of method, before any question.
struct CancelChoice {
    std::optional<UndoRun> stop;   // it ends here: nothing paid, everything paid, an error reading
    QString warning;               // shown before the question (kNoArchive), or empty
    UndoMethod method = UndoMethod::None;   // AgainstPayments or Conversion
    QString question;
    ScheduleTotals totals;         // what the choice was made on
};
CancelChoice chooseCancellation(const UndoContext& context, const UndoRow& row);

} // namespace rescheduling
