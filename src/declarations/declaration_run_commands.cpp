/*
 * Carries out the user's actions on a declaration run: ticking rows, changing a declared value,
 * running the valuation pass and saving. Row actions write to the run's scratch rows in GECBEY
 * inside short transactions. The pass and the save can go to a worker connection, either behind a
 * window or with a bare progress report, and a pass result enters the run only through adoptPass.
 * runF5 ties the save together: permission, checks, confirmation, the save itself, then the
 * messages for its outcome. Callers of the windowed forms should hand in the same stopped-work
 * handle each time, since it holds new work back until stopped work has ended.
 */
#include "declarations/declaration_run_commands.h"

#include "declarations/declaration_run.h"
#include "declarations/property_tax.h"
#include "platform/db/background_read.h"
#include "platform/db/connection.h"
#include "shell/background_read_window.h"
#include "shell/global_settings.h"
#include "shell/messages.h"

#include <memory>

#include <QStringList>

namespace declarations {

namespace {

struct RowValues {
    QString HESDUR;
    QString YZDUR;
    Money ASGARI, ORAN;
};

// Looks the row up by both the run's scratch number and EMHARNO, so a row of another run is not
// found. An empty result is what callers turn into NoSuchRow.
std::optional<RowValues> readRow(DeclarationRun& run, qint64 EMHARNO)
{
    auto q = run.connection().prepare("SELECT HESDUR, YZDUR, ASGARI, ORAN FROM GECBEY WHERE KAYNO=:KN AND EMHARNO=:EHN");
    q.bind("KN", run.runScratchNo()).bind("EHN", EMHARNO).exec();
    if (!q.next()) return std::nullopt;
    RowValues r;
    r.HESDUR = q.value(0).toString();
    r.YZDUR = q.value(1).toString();
    r.ASGARI = Money::fromVariant(q.value(2));
    r.ORAN = Money::fromVariant(q.value(3));
    return r;
}

} // namespace

void showDueDateCheck(const DueDateCheck& check)
{
    if (!check.message.isEmpty()) shell::showWarning(check.message);
}

void showExtraLineCheck(ExtraLineCheck check)
{
    if (const QString message = extraLineMessage(check); !message.isEmpty()) shell::showWarning(message);
}

ToggleOutcome toggleRow(DeclarationRun& run, qint64 EMHARNO)
{
    const auto row = readRow(run, EMHARNO);
    if (!row) return ToggleOutcome::NoSuchRow;
    // Anything but "1", a null included, counts as not ticked, so the toggle then writes "1".
    const bool ticked = row->YZDUR == QLatin1String("1");
    // HESDUR "H" blocks ticking only; a row that is already ticked can still be unticked.
    if (!ticked && row->HESDUR == QLatin1String("H")) {
        shell::showWarning(kFailedRowMessage);
        return ToggleOutcome::Refused;
    }
    {
        // The inner block ends the transaction before rebuildGrid, so the grid is rebuilt from
        // committed rows.
        db::Transaction unit(run.connection());
        run.connection().exec("UPDATE GECBEY SET YZDUR=:YZ WHERE KAYNO=:KN AND EMHARNO=:EHN",
                              {{"YZ", ticked ? QStringLiteral("0") : QStringLiteral("1")},
                               {"KN", run.runScratchNo()},
                               {"EHN", EMHARNO}});
        unit.commit();
    }
    run.rebuildGrid();
    return ticked ? ToggleOutcome::Unselected : ToggleOutcome::Selected;
}

// Sets the whole run with one UPDATE and rebuilds the grid once, instead of going through
// toggleRow and a rebuild for each row.
void selectAllRows(DeclarationRun& run, bool selected)
{
    {
        db::Transaction unit(run.connection());
        run.connection().exec("UPDATE GECBEY SET YZDUR=:YZ WHERE KAYNO=:KN",
                              {{"YZ", selected ? QStringLiteral("1") : QStringLiteral("0")}, {"KN", run.runScratchNo()}});
        unit.commit();
    }
    run.rebuildGrid();
}

// Takes one of three paths by comparing the value with the row's minimum. With ASGARI 1000, typing
// 900 warns and stores 1000, typing 1000 stores just that, and typing 1200 stores 1200 with a
// newly computed tax. Only the last path writes VERMAT and THKTUT and rebuilds the grid; the
// outcome tells the caller which one ran.
DeclaredValueOutcome changeDeclaredValue(DeclarationRun& run, qint64 EMHARNO, Money value)
{
    const auto row = readRow(run, EMHARNO);
    if (!row) return DeclaredValueOutcome::NoSuchRow;
    db::Connection& c = run.connection();
    const db::Params key = {{"KN", run.runScratchNo()}, {"EHN", EMHARNO}};
    if (value < row->ASGARI) {
        shell::showWarning(kBelowMinimumMessage);
        db::Transaction unit(c);
        db::Params p = key;
        p.append({"BEYAN", row->ASGARI.toVariant()});
        c.exec("UPDATE GECBEY SET BEYAN=:BEYAN WHERE KAYNO=:KN AND EMHARNO=:EHN", p);
        unit.commit();
        return DeclaredValueOutcome::BelowMinimum;
    }
    // Values below the minimum have already returned, so the second test adds something only when
    // the minimum is negative: with ASGARI -5, a value of 0 stops here without a tax computation.
    if (value == row->ASGARI || value <= Money()) {
        db::Transaction unit(c);
        db::Params p = key;
        p.append({"BEYAN", value.toVariant()});
        c.exec("UPDATE GECBEY SET BEYAN=:BEYAN WHERE KAYNO=:KN AND EMHARNO=:EHN", p);
        unit.commit();
        return DeclaredValueOutcome::Unchanged;
    }
    const shell::GlobalSettings& s = run.settings();
    // The valuation's own rule on the declared value (held, cut by VERYUV, taxed), so the grid
    // shows the tax the save will charge.
    const Money tax =
        propertyTax(heldTaxBase(value, s.ETANIM.YUV), row->ORAN, {s.ETANIM.VERYUV, s.ETANIM.YUV}).THKTUT;
    {
        db::Transaction unit(c);
        db::Params p = key;
        // BEYAN and VERMAT keep the value as typed, while THKTUT comes from the held base, so the
        // stored tax need not equal the typed value times the rate.
        p.append({{"BEYAN", value.toVariant()}, {"VERMAT", value.toVariant()}, {"THKTUT", tax.toVariant()}});
        c.exec("UPDATE GECBEY SET BEYAN=:BEYAN, VERMAT=:VERMAT, THKTUT=:THKTUT WHERE KAYNO=:KN AND EMHARNO=:EHN", p);
        unit.commit();
    }
    run.rebuildGrid();
    return DeclaredValueOutcome::Recomputed;
}

// Finds the first year still open for a property. For working year 2024, a latest declaration of
// 2020 gives 2021, while one of 2023 gives nothing because 2024 is not before the working year. A
// declaration for the working year itself is left out of the search.
std::optional<int> firstYearToDeclare(db::Connection& connection, qint64 MUKNO, int workingYear)
{
    const int latest =
        connection.scalar("SELECT MAX(YIL) YIL FROM BEYAN WHERE MUKNO=:MN AND YIL<>:YL", {{"MN", MUKNO}, {"YL", workingYear}})
            .toInt();
    // MAX over no rows is null, which toInt() turns into 0, so 0 means that no other year is
    // declared.
    if (latest != 0) {
        if (latest + 1 < workingYear) return latest + 1;
        return std::nullopt;
    }
    // No declaration yet: the year after the earliest acquisition (a property without a date
    // does not count).
    const QVariant first = connection.scalar("SELECT MIN(IKTAR) FROM ZERPA WHERE MUKNO=:MN", {{"MN", MUKNO}});
    if (first.isNull() || !first.toDate().isValid()) return std::nullopt;
    const int year = first.toDate().year() + 1;
    // Here the working year itself can be the answer: a first acquisition in 2023 gives 2024 for
    // working year 2024, and one in 2024 gives nothing.
    if (year > workingYear) return std::nullopt;
    return year;
}

// Surrounding spaces are ignored. Text that is no real day, such as 31.02.2024, gives an invalid
// QDate, so callers must test isValid().
QDate voucherDateOf(const QString& text)
{
    return QDate::fromString(text.trimmed(), QStringLiteral("dd.MM.yyyy"));
}

// Returns the first failure, so the order decides which message the user sees. The zero total and
// the voucher date matter only for a run that accrues; without accrual an empty date passes.
SaveCheck checkSave(const DeclarationRun& run, const QString& voucherDateText)
{
    if (run.accrue() && run.grid().RunTotal.isZero()) return SaveCheck::NothingComputed;
    if (!run.valuationPassStarted()) return SaveCheck::NoValuationPass;
    if (run.instalmentCount() == 0) return SaveCheck::NoInstalments;
    if (run.bulkVoucher()) return SaveCheck::BulkVoucher;
    if (run.accrue() && !voucherDateOf(voucherDateText).isValid()) return SaveCheck::BadVoucherDate;
    return SaveCheck::Ok;
}

// Ok gives an empty text. The switch has no default, which lets a compiler point out an enumerator
// added without a message.
QString saveCheckMessage(SaveCheck check)
{
    switch (check) {
    case SaveCheck::Ok: return {};
    case SaveCheck::NothingComputed: return kNothingComputedMessage;
    case SaveCheck::NoValuationPass: return kNoPassMessage;
    case SaveCheck::NoInstalments: return kFixPeriodsMessage;
    case SaveCheck::BulkVoucher: return kBulkVoucherMessage;
    case SaveCheck::BadVoucherDate: return kBadVoucherDateMessage;
    }
    return {};
}

namespace {

// The save as work aside: on the worker's thread and connection, with the settings and the input
// by value; how far it has come goes to the work's report (which only counts there), and the
// stop reaches it as the pass's does (db::ReadStopped at its next statement or row, or at its
// last stop before the commit).
std::function<RunSaveResult(db::Connection&, const progress::Report&)>
saveWork(const shell::GlobalSettings& settings, const RunSaveInput& input, const QDateTime& now, const RunSaveHooks& hooks)
{
    // The work runs after saveWork has returned, so captures by reference would dangle.
    return [settings = settings, input = input, now, hooks](db::Connection& c, const progress::Report& report) {
        RunSaveHooks aside = hooks;
        // Replaces the caller's progress hook with one that counts first and then asks the
        // original. The answer is the original hook's, or true when there is none. The hook is
        // called from the worker's side, so it must not touch widgets.
        aside.progress = [report, asked = hooks.progress](int done, int total) {
            progress::goOn(report, done, total);
            return !asked || asked(done, total);
        };
        return saveDeclarationRun(c, settings, input, now, aside);
    };
}

// Turns the missing result of stopped background work into an ordinary RunSaveResult, so callers
// handle one type.
RunSaveResult cancelledSave()
{
    RunSaveResult r;
    r.outcome = RunSaveOutcome::Cancelled;
    return r;
}

} // namespace

// True means new work may start: there is no handle, it is empty, or the earlier work has ended.
// On false the handle is kept, so the next attempt waits for the same work again.
bool waitForStoppedWork(QWidget* window, std::shared_ptr<const db::WorkEnd>* stopped)
{
    if (!stopped || !*stopped) return true;
    if (!shell::waitForWorkEnd(window, kUndoingProgressText, **stopped)) return false;
    stopped->reset();
    return true;
}

// Waits for earlier stopped work before starting the save; if that wait fails, nothing is started
// and the outcome is PreviousUndoing.
RunSaveResult saveAside(QWidget* window, const db::ConnectionParams& params, const shell::GlobalSettings& settings,
                        const RunSaveInput& input, const QDateTime& now, const RunSaveHooks& hooks,
                        std::shared_ptr<const db::WorkEnd>* stoppedWork)
{
    if (!waitForStoppedWork(window, stoppedWork)) {
        RunSaveResult r;
        r.outcome = RunSaveOutcome::PreviousUndoing;
        return r;
    }
    bool stoppedPastLastStop = false;
    std::optional<RunSaveResult> result = shell::workAside<RunSaveResult>(
        window, kSavingProgressText, params, saveWork(settings, input, now, hooks), &stoppedPastLastStop, stoppedWork);
    if (!result) return cancelledSave();
    // Both conditions are needed: a stop that came too late says nothing about success, and a save
    // that failed or found nothing to save must not be announced as saved.
    result->savedPastStop = stoppedPastLastStop && result->outcome == RunSaveOutcome::Saved;
    return *result;
}

// Runs the same work as saveAside but without a window, hooks or a wait for earlier stopped work,
// so progress goes to the given report alone.
RunSaveResult saveOnWorker(const db::ConnectionParams& params, const shell::GlobalSettings& settings,
                           const RunSaveInput& input, const QDateTime& now, const progress::Report& report)
{
    std::optional<RunSaveResult> result =
        db::workInBackground<RunSaveResult>(params, saveWork(settings, input, now, {}), report);
    return result ? *result : cancelledSave();
}

namespace {

// The run's pass elsewhere as work that counts through a progress report.
std::function<PassResult(db::Connection&, const progress::Report&)> passWork(const DeclarationRun& run, int year,
                                                                             const PassRowHook& afterRow = {})
{
    // The work is taken from the run here, on the calling thread, and the lambda itself captures
    // no reference to the run.
    const DeclarationRun::PassWork work = run.passElsewhere(year);
    return [work, afterRow](db::Connection& c, const progress::Report& report) {
        return work(c, [report, afterRow](int done, int total) {
            // The row hook is called before the report is asked, so it also hears of the row at
            // which a stop is noticed. Unlike in the save, the report's answer is passed on and
            // decides whether the pass continues.
            if (afterRow) afterRow(done);
            return progress::goOn(report, done, total);
        });
    };
}

} // namespace

// The result is adopted only after the work has ended, back on the calling thread. When the pass
// was stopped there is no result, adoptPass is skipped and the outcome keeps its default.
PassAsideResult passAside(QWidget* window, const db::ConnectionParams& params, DeclarationRun& run, int year,
                          const PassRowHook& afterRow, std::shared_ptr<const db::WorkEnd>* stoppedWork)
{
    PassAsideResult out;
    if (!waitForStoppedWork(window, stoppedWork)) {
        out.outcome = PassOutcome::PreviousUndoing;
        return out;
    }
    out.pass = shell::workAside<PassResult>(window, kPassProgressText, params, passWork(run, year, afterRow), nullptr,
                                            stoppedWork);
    if (!out.pass) return out;
    run.adoptPass(*out.pass);
    out.outcome = PassOutcome::Passed;
    return out;
}

// The windowless counterpart of passAside: a stopped pass returns nothing and is not adopted, a
// finished one is adopted before it is returned.
std::optional<PassResult> passOnWorker(const db::ConnectionParams& params, DeclarationRun& run, int year,
                                       const progress::Report& report)
{
    std::optional<PassResult> result = db::workInBackground<PassResult>(params, passWork(run, year), report);
    if (result) run.adoptPass(*result);
    return result;
}

namespace {

// The properties the save could not value, each with why, in a list of their own.
void showNotValuable(const RunSaveResult& save, int taxYear)
{
    const SkippedNote note = notValuableNote(save.notValuable, taxYear);
    // An empty list shows nothing, so callers need not check first.
    if (!note.rows.isEmpty()) shell::showWarningWithRows(note.text, kNotValuedTitle, note.rows);
}

} // namespace

// Returns at the first step that stops the save. out.save is filled only once the save has run, so
// after NotAllowed, Refused or Declined it holds just its defaults.
F5Result runF5(DeclarationRun& run, const QString& voucherDateText, const RunSaveHooks& hooks,
               const SaveRunner& saveRunner)
{
    F5Result out;
    if (!run.saveAllowed()) {
        out.outcome = F5Outcome::NotAllowed;
        return out;
    }
    const SaveCheck check = checkSave(run, voucherDateText);
    if (check != SaveCheck::Ok) {
        shell::showWarning(saveCheckMessage(check));
        out.outcome = F5Outcome::Refused;
        return out;
    }
    // Asked after the checks, so the user never confirms a save that would then be refused.
    if (!shell::askYesNo(kConfirmSaveMessage)) {
        out.outcome = F5Outcome::Declined;
        return out;
    }
    // The date can be invalid here when the run does not accrue, because checkSave tests it only
    // for accrual.
    const RunSaveInput input = saveInputOf(run, voucherDateOf(voucherDateText));
    // A given runner decides where the save runs; without one it runs right here on the run's own
    // connection and blocks until done.
    out.save = saveRunner ? saveRunner(input, hooks)
                          : saveDeclarationRun(run.connection(), run.settings(), input, run.now(), hooks);
    switch (out.save.outcome) {
    case RunSaveOutcome::Saved: {
        out.outcome = F5Outcome::Saved;
        // The late stop is explained first, so the user learns that the save stands before reading
        // which properties were skipped.
        if (out.save.savedPastStop) shell::showInformation(kSavedPastStopMessage);
        if (!out.save.alreadyDeclared.isEmpty()) {
            const SkippedNote note = alreadyDeclaredNote(out.save.alreadyDeclared);
            shell::showWarningWithRows(note.text, kAlreadyDeclaredTitle, note.rows);
        }
        showNotValuable(out.save, run.taxYear());
        break;
    }
    case RunSaveOutcome::BadRegistryNo:
        shell::showWarning(kRegistryNoMessage);
        out.outcome = F5Outcome::NotSaved;
        break;
    case RunSaveOutcome::NothingToSave:
        shell::showWarning(kNothingToSaveMessage);
        // When nothing was saved, the list of properties that could not be valued can show the
        // user why.
        showNotValuable(out.save, run.taxYear());
        out.outcome = F5Outcome::NotSaved;
        break;
    case RunSaveOutcome::Cancelled:
        shell::showInformation(kSaveCancelledMessage);
        out.outcome = F5Outcome::Cancelled;
        break;
    case RunSaveOutcome::PreviousUndoing:
        shell::showWarning(kPreviousUndoingMessage);
        out.outcome = F5Outcome::NotSaved;
        break;
    case RunSaveOutcome::Failed:
        // The reason goes on a second line when there is one; otherwise the general message stands
        // alone.
        shell::showWarning(out.save.reason.isEmpty() ? kDeclarationSaveFailedMessage
                                                     : kDeclarationSaveFailedMessage + QStringLiteral("\n") + out.save.reason);
        out.outcome = F5Outcome::NotSaved;
        break;
    }
    return out;
}

} // namespace declarations
