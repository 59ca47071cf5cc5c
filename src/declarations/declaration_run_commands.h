#pragma once

#include "common/money.h"
#include "declarations/declaration_run.h"
#include "declarations/declaration_save.h"
#include "platform/progress/progress.h"

#include <QDate>
#include <QString>

#include <QDateTime>

#include <functional>
#include <memory>
#include <optional>

class QWidget;
namespace db { struct ConnectionParams; class WorkEnd; }
namespace shell { class GlobalSettings; }

namespace declarations {

class DeclarationRun;
struct DueDateCheck;

// What the run's steps found, shown: the period table's message (the screen hands this to the
// run's preparations, DueDatesSaid, and shows what readDueDates returns), and why an extra line
// was refused.
void showDueDateCheck(const DueDateCheck& check);
void showExtraLineCheck(ExtraLineCheck check);

// The commands of the declaration run screen that change its rows, and F5 with its checks.
// Each writing command is one unit of work; every message goes through the shell's message
// functions. The grid is rebuilt after each change of the selection or of a declared value.

enum class ToggleOutcome { Selected, Unselected, Refused, NoSuchRow };
// The tick of one row: a ticked row is unticked; an unticked row is ticked unless its valuation
// failed ("DİKKAT! Hesaplamada Hata Oluştuğundan Seçemezsiniz.").
ToggleOutcome toggleRow(DeclarationRun& run, qint64 EMHARNO);
// "Tümünü Seç" (failed rows too) and "Tümünü Kaldır".
void selectAllRows(DeclarationRun& run, bool selected);

enum class DeclaredValueOutcome { Recomputed, BelowMinimum, Unchanged, NoSuchRow };
// A declared value typed into a row: below the row's minimum it is refused with its message
// and set back to the minimum; 0 or less, or the minimum itself, changes nothing else;
// otherwise the row's base becomes the value and its tax is worked out on it (cut to VERYUV
// when above 0, to the cent, YUVARLA, at least 0.50).
DeclaredValueOutcome changeDeclaredValue(DeclarationRun& run, qint64 EMHARNO, Money value);

// The year the button beside the year moves to: the year after the taxpayer's latest declared
// year other than the working year, while that lies before the working year; with no
// declaration, the year after the first acquisition. Nothing when there is nowhere to go.
std::optional<int> firstYearToDeclare(db::Connection& connection, qint64 MUKNO, int workingYear);

// F5's refusals before its question, in order. "Voucher date" is our own check: a voucher date
// that is not a date refuses F5 before anything is asked or drawn.
enum class SaveCheck { Ok, NothingComputed, NoValuationPass, NoInstalments, BulkVoucher, BadVoucherDate };
SaveCheck checkSave(const DeclarationRun& run, const QString& voucherDateText);
QString saveCheckMessage(SaveCheck check);

// The voucher date as typed ("dd.MM.yyyy"); invalid when it is not a date.
QDate voucherDateOf(const QString& text);

enum class F5Outcome { NotAllowed, Refused, Declined, Saved, NotSaved, Cancelled };
struct F5Result {
    F5Outcome outcome = F5Outcome::Refused;
    RunSaveResult save;
};
// F5: nothing while the right refuses it; the checks; the question (No ends it with nothing
// changed and nothing drawn); the save in one unit. A failure shows
// "DİKKAT Bilinmeyen bir hata olduğundan Beyan kayıtları yapılamadı", a carriage return and the
// error's text, and leaves the run with its rows for another try. After a save, properties
// skipped because they were declared meanwhile are named, and so are those the save could not
// value (notValuableNote), also when nothing else could be declared.
//
// `saveRunner` runs the save itself: by default on the run's connection at once; the screen
// passes saveAside, which runs it on a connection of its own while the progress window shows how
// far it has come, and whose "Vazgeç" stops it with nothing written ("İşlem iptal edildi..."), or,
// come past the save's last stop, lets it be saved and says so.
using SaveRunner = std::function<RunSaveResult(const RunSaveInput&, const RunSaveHooks&)>;
F5Result runF5(DeclarationRun& run, const QString& voucherDateText, const RunSaveHooks& hooks = {},
               const SaveRunner& saveRunner = {});

// The save of a run as the screen's F5 runs it: on a thread and a connection of its own, opened
// with the parameters of the window's connection, while the progress window ("Beyanlar
// kaydediliyor...", how many rows of how many, "Vazgeç") keeps the window answering; the same
// stop as the valuation pass's (shell::workAside). "Vazgeç" before the save's last stop ends it at
// its next statement or row and cancels the statement running on the server (a save waiting for
// a property another desk holds): the window answers at once, the save's unit rolls back and
// nothing is written (RunSaveOutcome::Cancelled). "Vazgeç" after it waits for the commit under
// way: the save is done (savedPastStop, which F5 says).
//
// A save stopped so leaves its unit rolling back on its own connection for a while after the window
// went on (waitForStoppedWork): the window keeps what is left of it in `stoppedWork`, and the next
// F5, after its question, first waits for it; given up, the save is not begun
// (RunSaveOutcome::PreviousUndoing, said as kPreviousUndoingMessage). A save stopped now is left
// there in its turn.
RunSaveResult saveAside(QWidget* window, const db::ConnectionParams& params, const shell::GlobalSettings& settings,
                        const RunSaveInput& input, const QDateTime& now, const RunSaveHooks& hooks = {},
                        std::shared_ptr<const db::WorkEnd>* stoppedWork = nullptr);
// The same save without a window (the benchmark): `report` asked here a few times a second with
// how many rows of how many are done; false stops it as "Vazgeç" does.
RunSaveResult saveOnWorker(const db::ConnectionParams& params, const shell::GlobalSettings& settings,
                           const RunSaveInput& input, const QDateTime& now, const progress::Report& report = {});

// The valuation pass of `year` as the window runs it (its opening and each year it moves to): the
// year prepared and valued on a thread and a connection of its own, opened with `params` (the
// window's connection's), in one unit there (DeclarationRun::passElsewhere), while the progress
// window ("Zerpalar hesaplanıyor...", how many properties of how many, "Vazgeç") keeps the window
// answering; the window's connection is not touched meanwhile. Stopped by "Vazgeç": the window
// answers at once, nothing was written and the run is as it was (PassOutcome::Stopped). Otherwise
// the run has taken the result (adoptPass) and the rows to show come back. A failure is raised
// here, with the run as it was.
// A pass stopped so rolls back its unit (the run's scratch rows it had emptied and refilled) on its
// own connection after the window went on, as a stopped save does: with `stoppedWork` given, the
// pass first waits for what is left of work stopped before (waitForStoppedWork; given up, it is
// not begun: PassOutcome::PreviousUndoing, said as kPassPreviousUndoingMessage), and a pass stopped
// now is left there in its turn.
// `afterRow`, when given, is called on the pass's thread after each property it has valued, with
// how many are done (for tests that hold the pass half way).
using PassRowHook = std::function<void(int done)>;
enum class PassOutcome { Passed, Stopped, PreviousUndoing };
struct PassAsideResult {
    PassOutcome outcome = PassOutcome::Stopped;
    std::optional<PassResult> pass;   // when Passed
};
PassAsideResult passAside(QWidget* window, const db::ConnectionParams& params, DeclarationRun& run, int year,
                          const PassRowHook& afterRow = {}, std::shared_ptr<const db::WorkEnd>* stoppedWork = nullptr);
// The same pass without a window (the chains, the benchmark): on a thread and a connection of
// its own, `report` asked here a few times a second with how many properties of how many are
// done; false stops it with nothing written and the run as it was (nothing comes back).
std::optional<PassResult> passOnWorker(const db::ConnectionParams& params, DeclarationRun& run, int year,
                                       const progress::Report& report = {});

// The run window's pass and save stopped with "Vazgeç" leave their unit rolling back on their own
// connection for a while, holding the run's scratch rows (and a save the holder's properties):
// work begun on them meanwhile would wait for those rows on the window's thread or be refused by
// the database. So the window keeps what is left of its last stopped work in `stopped`, and every
// command that works on the run first comes here: true at once when there is none or it has
// ended; otherwise the progress window (kUndoingProgressText, "Vazgeç") while it is not over, true
// once it has ended, false when "Vazgeç" ended the wait first (the command then is not begun and
// says why).
bool waitForStoppedWork(QWidget* window, std::shared_ptr<const db::WorkEnd>* stopped);

// Our own: work waits for the rollback of a pass or a save stopped before, and gives up waiting:
// F5, a year's pass and the run's other commands.
inline const QString kUndoingProgressText = QStringLiteral("Vazgeçilen önceki işlem geri alınıyor...");
// The refusal when that wait was given up, with what was not done.
inline QString previousUndoingMessage(const QString& notDone)
{
    return QStringLiteral("Vazgeçilen önceki işlem henüz geri alınıyor; %1. Biraz sonra tekrar deneyiniz.").arg(notDone);
}
inline const QString kPreviousUndoingMessage = previousUndoingMessage(QStringLiteral("beyanlar kaydedilmedi"));
inline const QString kPassPreviousUndoingMessage = previousUndoingMessage(QStringLiteral("zerpalar hesaplanmadı"));
inline const QString kRunPreviousUndoingMessage = previousUndoingMessage(QStringLiteral("işlem yapılmadı"));
// Our own: F5 stopped with "Vazgeç".
inline const QString kSaveCancelledMessage = QStringLiteral("İşlem iptal edildi; beyan ve tahakkuk kaydı yapılmadı.");
inline const QString kSavingProgressText = QStringLiteral("Beyanlar kaydediliyor...");
// Our own: "Vazgeç" came when the save was already being committed.
inline const QString kSavedPastStopMessage =
    QStringLiteral("Vazgeç seçildiğinde kayıt tamamlanıyordu; beyan ve tahakkuk kaydı yapıldı.");
// Our own: the valuation pass of a run's opening and of each year prepared.
inline const QString kPassProgressText = QStringLiteral("Zerpalar hesaplanıyor...");
// Our own: the pass stopped with "Vazgeç", and the pass that failed (the reason under it).
inline const QString kPassCancelledMessage = QStringLiteral("İşlem iptal edildi; zerpalar hesaplanmadı.");
inline const QString kPassFailedMessage =
    QStringLiteral("DİKKAT! Zerpalar hesaplanırken hata oluştu; hesaplama yapılmadı.");

inline const QString kFailedRowMessage = QStringLiteral("DİKKAT! Hesaplamada Hata Oluştuğundan Seçemezsiniz.");
inline const QString kBelowMinimumMessage = QStringLiteral("DİKKAT! Beyan edilen Tutar Asgari Tutardan az olamaz..");
inline const QString kNothingComputedMessage = QStringLiteral("DİKKAT! Hesaplanmış Bir Beyan Bulunmamaktadır..");
inline const QString kNoPassMessage = QStringLiteral("DİKKAT! Beyan Hesaplarında Hata Oluştu..");
inline const QString kFixPeriodsMessage = QStringLiteral("DİKKAT! Dönem tanımlarını düzeltmelisiniz..");
inline const QString kBulkVoucherMessage = QStringLiteral("DİKKAT! Toplu Tahakkuk Fişi Yapmayınız.");
inline const QString kBadVoucherDateMessage = QStringLiteral("DİKKAT! Tahakkuk Tarihi Hatalı..");
inline const QString kConfirmSaveMessage =
    QStringLiteral("DİKKAT! Mükellef İçin Beyan ve Tahakkuk Yapılacaktır. Onaylıyormusunuz.?");

} // namespace declarations
