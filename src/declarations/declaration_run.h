#pragma once

#include "common/money.h"
#include "shell/right_codes.h"
#include "declarations/declaration_run_grid.h"
#include "declarations/declaration_save.h"
#include "shell/calculations.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace db { class Connection; class WorkEnd; }
namespace shell { class GlobalSettings; }

namespace declarations {

class ValuationContext;

// One property row of the run as the scratch table GECBEY keeps it (KAYNO = the run's scratch
// number). Amounts as currency; OR1/OR2 (cleaning-tax degree and group) only for buildings.
struct RunPropertyRow {
    qint64 EMHARNO = 0;
    QString EMTUR;              // "1" building, "2" plot, "3" field land
    QString PAFTA, ADA, PARSEL, CILT, SAYFA;
    Money OVMAT, VERMAT, ASGARI, BEYAN, ORAN, THKTUT;
    QString HESDUR;             // calculation kind; "H" when the valuation failed
    QString YZDUR;              // "1" selected for saving, "0" not
    Money KVMAT, KVTUT, OKVMAT;
    std::optional<int> OR1, OR2;
    QString GEC1;               // acquisition date as "dd.MM.yyyy", empty when none

    bool selected() const { return YZDUR == QLatin1String("1"); }
    bool operator==(const RunPropertyRow&) const = default;
};

// What DONEMKONT found: the periods the instalment count needs have their due dates, or one is
// missing or without a date; then the count is 0 and the message is what the screen shows.
struct DueDateCheck {
    bool periodMissing = false;
    QString message;   // kPeriodTableMessage when periodMissing
};

// The all-years choice of a general declaration year (whether the save also declares the later
// years of the period). Hidden outside the years the preparation allows it in.
enum class AllYearsChoice { Hidden, TaxYear, AllYears };

// The pass reports its progress after each property (done of total); returning false cancels
// it. A cancelled pass leaves no scratch rows and an empty accrual grid. The pass holds its unit
// of work open while it calls back: a screen may let its events run there (to paint and to take
// the cancel click) but must not start another operation of the run or the connection.
using PassProgress = std::function<bool(int done, int total)>;
// Handed what DONEMKONT found when a preparation has read the due dates, before its pass (which
// may run long): the screen shows the message there.
using DueDatesSaid = std::function<void(const DueDateCheck&)>;

// The state of a run that a copy carries to a pass on another connection and back
// (DeclarationRun::passElsewhere): every value of the run but its connection, its settings and
// its valuation context. Only the run itself uses it.
struct RunState {
    struct CleaningTaxRow { std::array<Money, 7> D; };

    qint64 taxpayerNo_ = 0;
    shell::Clock now_;
    int workingYear_ = 0;

    shell::RateCache rates_;
    QHash<int, QHash<int, CleaningTaxRow>> cleaningTax_;   // by year, then group
    QStringList notValued_;                                // the last pass's, a line each
    QSet<qint64> everDeclared_;                            // EMHARNO with a declaration in any year

    bool opened_ = false;
    bool closed_ = false;
    qint64 runScratchNo_ = 0;
    qint64 lineScratchNo_ = 0;
    qint64 lineCounter_ = 1;

    int taxYear_ = 0;
    int instalmentsAsked_ = 2;
    int instalmentCount_ = 0;
    QDate firstDueDate_;
    QDate secondDueDate_;
    bool generalDeclarationYear_ = false;
    AllYearsChoice allYearsChoice_ = AllYearsChoice::Hidden;
    bool valuationPassStarted_ = false;

    QString voucherDescription_;
    QString issuedBy_;
    QDate voucherDate_;
    bool accrue_ = true;
    bool contribution_ = true;
    bool bulkVoucher_ = false;
    bool bulkContribution_ = false;
    bool fieldRelief_ = true;

    Money fieldReliefAmount_;
    QString latePenaltyAccount_;
    QString minimumPenaltyAccount_;
    Money minimumPenaltyAmount_;

    AccrualGrid grid_;
};

// The accounts an extra line may use (of the declaration run and of the re-accrual): every
// account of revenue type "2" but the office's own building, plot, field and contribution accounts
// as the settings row names them now, in the caller's unit when it runs in one. Another desk's new
// code for one of them moves the settings row with it, so the codes read when the program started
// would offer that account and leave out whatever took its old code.
QList<ExtraLineAccount> extraLineAccounts(db::Connection& connection, const shell::GlobalSettings& settings);

class DeclarationRun;

// What a pass worked on another connection hands back to its run (DeclarationRun::adoptPass): the
// year it prepared with its grid, held in the copy that did the work, and the rows to show.
struct PassResult {
    QList<RunPropertyRow> rows;       // as rows() reads them after the pass
    DueDateCheck dueDates;            // what DONEMKONT found for the year
    std::shared_ptr<const DeclarationRun> worked;
};

// The declaration run of one taxpayer: values every open property without a declaration in the
// tax year into the scratch table GECBEY (under a scratch number of its own), sums the selected
// rows into the accrual grid and keeps the extra accrual lines (GECTHK, under a second scratch
// number). The screen drives it; it holds no widgets and shows nothing: its steps return what
// the screen shows (DueDateCheck, ExtraLineCheck with extraLineMessage) or hand it to the
// screen's hook before a long pass (DueDatesSaid). Every method lives in declaration_run.cpp.
//
// Units of work: every operation that writes scratch rows is one db::Transaction of its own and
// commits; no transaction stays open between operations. close() (or the destructor) deletes the
// run's rows of both scratch tables; nothing of an unsaved run remains but the two generator
// values drawn by open(). A window runs the pass elsewhere (passElsewhere, adoptPass): a copy of
// the run prepares the year and values it on a worker's connection in one unit there, and the
// run takes the result; a copy never deletes the run's scratch rows.
//
// Read once per run (a pass elsewhere reads the valuation's reference slices anew on its
// connection) (so that a taxpayer with thousands of properties stays quick): the reference
// tables of the valuation, the revenue accounts and late-payment rates, and the cleaning-tax
// amounts of each tax year prepared. The properties and their declarations are read by one
// statement each per pass, never per property.
class DeclarationRun : private RunState {
public:
    // `settings` (the shell's, loaded) and `connection` must outlive the run. `now` gives the
    // present moment (voucher date, line times, the 12-month rule and the charge of the
    // late-declaration penalty); tests fix it.
    DeclarationRun(db::Connection& connection, const shell::GlobalSettings& settings, qint64 taxpayerNo,
                   shell::Clock now = shell::systemClock());
    ~DeclarationRun();   // close(), errors swallowed
    DeclarationRun(const DeclarationRun&) = delete;
    DeclarationRun& operator=(const DeclarationRun&) = delete;

    // Whether the taxpayer's latest declared year lies before the working year minus one (the
    // opening work screen warns "DİKKAT! Önceki Yıl beyanı Yapılmamıştır." and shows the label).
    static bool previousYearUndeclared(db::Connection& connection, qint64 taxpayerNo, int workingYear);

    // The opening (GECBEY's OR1 and OR2 come from the start's upgrade step,
    // declarations/upgrade_steps.h): presets the boxes ("Tahakkuk Yap" ticked, two instalments, "Toplu Tahakkuk Fişi"
    // and "Toplu Kültür V.K.P" from TTHK and TKV), reads the field-land relief and the penalty
    // accounts and amount, draws the two scratch numbers, and prepares the working year with its
    // valuation pass. Returns false when the pass was cancelled (the run stays usable). Runs
    // once; a second call throws std::logic_error.
    bool open(const PassProgress& progress = {}, const DueDatesSaid& said = {});

    // HYILHAZIRLA: prepares a tax year and runs the valuation pass. Description, contribution
    // box (ticked from 2006), instalments and due dates (DONEMKONT), the general-year flag, the
    // all-years choice, the field-land relief box (unticked when the taxpayer already has
    // field-land declarations in the year). Earlier rows, selections and declared values are
    // gone. Throws std::invalid_argument for a year below 1 or after the working year. What
    // DONEMKONT found goes to `said` before the pass.
    bool prepareYear(int year, const PassProgress& progress = {}, const DueDatesSaid& said = {});

    // The steps of the two above: start() is open() up to the preparation of the working year,
    // setUpYear() is prepareYear() up to its valuation pass.
    void start();
    DueDateCheck setUpYear(int year);
    // DONEMKONT, run by every preparation and when the instalment box changes (1 or 2; any
    // other count throws std::invalid_argument). Both due dates are those of the tax year; a
    // period the count needs but DONEM (TUR "2") lacks or leaves without a date gives
    // "DİKKAT! Dönem tanımlarında hata var lütfen kontrol ediniz." and sets the count to 0.
    // With one instalment, a missing second period only leaves the second date empty. A day and
    // month that the tax year lacks (29.02) falls on the month's last day.
    DueDateCheck readDueDates(int count);

    // BEYANHESAPLA: deletes the run's rows, reads the properties (not closed, no declaration in
    // the tax year; buildings, plots, field land, each by number), values each with the larger
    // of BEYAN and VERMAT of its declaration of the year before as the declared value, writes
    // its GECBEY row, then rebuilds the accrual grid. A failed valuation gives a row marked "H"
    // and not selected; so does a property the valuation cannot multiply (an area or rate beyond
    // the figures it holds), which is named in notValuedNote() while the others are valued on.
    // Returns false when cancelled through `progress`.
    bool valuationPass(const PassProgress& progress = {});
    // The properties the last pass could not value: the box says how many, the properties are
    // listed a line each ("Zerpa No: n - why") in a window of their own, since a large holder's
    // list does not fit a box. An empty text when every property was valued.
    SkippedNote notValuedNote() const;

    // The run's property rows as GECBEY holds them now, by kind and number.
    QList<RunPropertyRow> rows() const;

    // --- a pass on another connection (a worker's) ---

    // prepareYear(year) worked elsewhere: the run's state is copied now, on the run's thread;
    // the work returned runs on the worker's thread over the worker's connection and touches
    // nothing of the run. There, in one unit of that connection, the copy prepares the year,
    // runs the valuation pass (its progress to `progress`, which only counts there), rebuilds the
    // grid and reads the rows to show; then it passes its last stop (db::passLastStop) and
    // commits. A stop before that raises db::ReadStopped and the unit rolls back: the scratch
    // tables are as they were. The run itself is as it was (year, boxes, rows, grid) until it
    // takes the result with adoptPass. Throws std::invalid_argument for a year outside 1 .. the
    // working year, here, before anything runs.
    using PassWork = std::function<PassResult(db::Connection& worker, const PassProgress& progress)>;
    PassWork passElsewhere(int year) const;
    // Takes what a pass elsewhere of this run worked out: the year, the boxes, the grid and the
    // names of the properties not valued. Throws std::logic_error for another run's result.
    void adoptPass(const PassResult& result);

    // --- the accrual grid and the extra lines ---

    // THKGRIDDOLDUR: deletes every extra line of the run (the clerk's too), sums the selected
    // rows by kind and rate, adds the contribution and cleaning-tax rows, and writes the
    // late-declaration penalty lines. Called by the pass; the screen calls it after each change
    // of the selection, a declared value or the two boxes.
    const AccrualGrid& rebuildGrid();
    const AccrualGrid& grid() const { return grid_; }

    // The accounts an extra line may use.
    QList<ExtraLineAccount> accounts() const;
    // The run's extra lines, by number.
    QList<ExtraAccrualLine> lines() const;
    // A new line: numbered (from 1 per run), its VAT computed, stored. An empty account, an
    // account outside accounts() or an amount of 0 is refused (extraLineMessage says why); a
    // negative amount is stored.
    ExtraLineCheck addLine(const QString& YHKOD, Money TUTAR);
    // A changed line keeps its number and time; its VAT follows the new account and amount.
    // The same refusals as addLine.
    ExtraLineCheck changeLine(qint64 KAYNO, const QString& YHKOD, Money TUTAR);
    // Deletes one line (the screen asks first); false when there was none.
    bool deleteLine(qint64 KAYNO);
    // The amount a line gets when its account is chosen: US1TUT, US2TUT, INUSTUT, DVTUT of the
    // settings row whose account is the code and whose amount is above 0, the last such one;
    // nothing when none matches (the amount stays).
    std::optional<Money> prefillAmount(const QString& YHKOD) const;

    // Deletes the run's GECBEY rows and GECTHK lines in one unit of work. Safe to call twice.
    // While a pass or a save of the run stopped with "Vazgeç" still rolls back (stoppedWork), it
    // holds those rows: they are then deleted aside, once it has ended (db::runAfterEnd), and the
    // run is closed at once.
    void close();

    // What is left of the run's pass or save stopped with "Vazgeç" (passAside and saveAside keep
    // it here, waitForStoppedWork waits for it): the run's, so that its close, by the window or
    // by the destructor whatever the window does, knows of it.
    std::shared_ptr<const db::WorkEnd>* stoppedWork() { return &stoppedWork_; }

    // --- run state ---
    qint64 taxpayerNo() const { return taxpayerNo_; }
    int workingYear() const { return workingYear_; }
    int taxYear() const { return taxYear_; }
    qint64 runScratchNo() const { return runScratchNo_; }
    qint64 lineScratchNo() const { return lineScratchNo_; }
    bool isOpen() const { return opened_ && !closed_; }

    int instalmentCount() const { return instalmentCount_; }
    int instalmentsAsked() const { return instalmentsAsked_; }
    QDate firstDueDate() const { return firstDueDate_; }
    QDate secondDueDate() const { return secondDueDate_; }
    bool generalDeclarationYear() const { return generalDeclarationYear_; }
    AllYearsChoice allYearsChoice() const { return allYearsChoice_; }
    void setAllYearsChoice(AllYearsChoice choice);   // only between TaxYear and AllYears while shown
    bool valuationPassStarted() const { return valuationPassStarted_; }

    QString voucherDescription() const { return voucherDescription_; }   // EDACIK
    QString issuedBy() const { return issuedBy_; }                       // EDDUZ
    QDate voucherDate() const { return voucherDate_; }                   // METAR

    // The boxes. Changing the contribution or the field-land relief rebuilds the grid.
    bool accrue() const { return accrue_; }                        // "Tahakkuk Yap"
    void setAccrue(bool on) { accrue_ = on; }
    bool contribution() const { return contribution_; }            // "Kültür Varlıklarını Koruma Payı"
    void setContribution(bool on);
    bool bulkVoucher() const { return bulkVoucher_; }              // "Toplu Tahakkuk Fişi"
    void setBulkVoucher(bool on) { bulkVoucher_ = on; }
    bool bulkContribution() const { return bulkContribution_; }    // "Toplu Kültür V.K.P"
    void setBulkContribution(bool on) { bulkContribution_ = on; }
    bool fieldRelief() const { return fieldRelief_; }              // "Arazi İstisna"
    void setFieldRelief(bool on);

    Money fieldReliefAmount() const { return fieldReliefAmount_; }      // ETANIM.ISTISNA (LISTISNA)
    QString latePenaltyAccount() const { return latePenaltyAccount_; }  // ETANIM.ZY, two characters
    QString minimumPenaltyAccount() const { return minimumPenaltyAccount_; }   // ETANIM.US2
    Money minimumPenaltyAmount() const { return minimumPenaltyAmount_; }       // ETANIM.US2TUT

    // Right "113": with logins on, F5 is allowed when its add or change letter is "E".
    bool saveAllowed() const;

    // What the run works on, for its commands and its save.
    db::Connection& connection() const { return *connection_; }
    const shell::GlobalSettings& settings() const { return *settings_; }
    QDateTime now() const { return now_(); }

private:
    // A selected row that may owe the late-declaration penalty.
    struct PenaltyCandidate {
        qint64 EMHARNO = 0;
        QString HESDUR;
        Money THKTUT;
        QDate IKTAR;
    };
    struct Copy {};
    // The copy passElsewhere makes: the run's state and its own settings, no connection yet.
    DeclarationRun(const DeclarationRun& from, Copy);

    void readSettingsRow();
    void checkOpen() const;
    void deleteRunRows();
    void deleteLines();
    const QHash<int, CleaningTaxRow>& cleaningTaxOfYear(int year);
    void insertLine(const QString& YHKOD, Money TUTAR);
    ExtraLineCheck checkLine(const QString& YHKOD, Money TUTAR) const;
    // The late-declaration penalty lines of the rows that owe it, their totals kept in `g`.
    void addLatePenalties(AccrualGrid& g, const QList<PenaltyCandidate>& candidates);
    Money vatOf(const QString& YHKOD, Money amount) const;

    db::Connection* connection_ = nullptr;
    std::shared_ptr<const shell::GlobalSettings> ownSettings_;   // a copy's, by value
    const shell::GlobalSettings* settings_ = nullptr;
    std::unique_ptr<ValuationContext> context_;
    // A copy working a pass elsewhere: it never deletes the run's scratch rows.
    bool copy_ = false;
    std::shared_ptr<const db::WorkEnd> stoppedWork_;
};

// The years from `fromYear` to `toYear` that count as declared for each property row the
// taxpayer holds (EMHARNO, YIL): his own declarations, and another taxpayer's declaration of the
// same row for a year the holder is taxed for (from the year after his acquisition, every year
// when the row has no acquisition date). A row given to him by "Taşı" keeps its number and its
// acquisition date, so the year its former holder declared would be taxed again under him; the
// year's tax is the parcel's, once. A buyer's own year of acquisition, which the valuation
// declares without tax, he declares as before. A row a sale by copy or a share sale made for him
// counts the years the seller's row was declared for before that sale was recorded (a sale
// entered late with last year's deed date: the seller's declaration of the year was of the row
// with the sold part in it), back over every such sale. The run lists, and its save declares,
// only the years this leaves out.
QSet<QPair<qint64, int>> yearsDeclaredOfHeldRows(db::Connection& c, qint64 MUKNO, int fromYear, int toYear);

// The messages of the run, as the system words them.
inline const QString kPreviousYearUndeclaredMessage = QStringLiteral("DİKKAT! Önceki Yıl beyanı Yapılmamıştır.");
inline const QString kPreviousYearUndeclaredLabel = QStringLiteral("D İ K K A T! ÖNCEKİ YIL BEYANI YAPILMAMIŞ");
inline const QString kPeriodTableMessage = QStringLiteral("DİKKAT! Dönem tanımlarında hata var lütfen kontrol ediniz.");
// Why an extra line was refused, as the system words it; empty for a stored line or a line that
// was not there.
QString extraLineMessage(ExtraLineCheck check);
inline const QString& kRunRightCode = shell::right_code::kDeclarationRun;

// Our own: how many properties a valuation pass could not value ("%1" the count), and the title
// of their list.
inline const QString kNotValuedMessage = QStringLiteral("DİKKAT! %1 Zerpa Değerlenemedi; Beyana Alınmadılar (H).");
inline const QString kNotValuedTitle = QStringLiteral("Değerlenemeyen Zerpalar");

} // namespace declarations
