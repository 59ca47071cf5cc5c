#pragma once

#include "common/money.h"
#include "declarations/declaration_run_grid.h"
#include "ledger/ledger.h"
#include "shell/calculations.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace db { class Connection; }
namespace shell { class GlobalSettings; }

namespace declarations {

class DeclarationRun;

// What the save of a declaration run takes from the run: the taxpayer, the tax year and its
// flags, the boxes, the instalments with their due dates, the voucher fields and the extra
// accrual lines. A plain value, so that the save runs on any connection (two desks in a test).
struct RunSaveInput {
    qint64 MUKNO = 0;
    int taxYear = 0;
    int workingYear = 0;
    bool generalDeclarationYear = false;   // the tax year is the first year of a general period
    bool allYears = false;                 // "Tüm Yıllar": the later years of the period too
    bool accrue = true;                    // "Tahakkuk Yap"
    bool contribution = true;              // "Kültür Varlıklarını Koruma Payı"
    bool bulkContribution = false;         // "Toplu Kültür V.K.P"
    bool fieldRelief = false;              // "Arazi İstisna"
    Money fieldReliefAmount;               // ETANIM.ISTISNA
    int instalments = 0;                   // 1 or 2
    QDate firstDueDate, secondDueDate;     // of the tax year; the second may be empty with one instalment
    QDate voucherDate;                     // METAR
    QString issuedBy;                      // EDDUZ
    qint64 runScratchNo = 0;               // KAYNO of the run's GECBEY rows
    QList<ExtraAccrualLine> extraLines;    // the run's GECTHK lines
    QString shownTotalText;                // STTOP, for the audit text when no voucher is written
};

// The input as the run holds it now, with the voucher date the clerk typed.
RunSaveInput saveInputOf(const DeclarationRun& run, const QDate& voucherDate);

enum class RunSaveOutcome {
    Saved,
    BadRegistryNo,      // MUKELLEF.TEKSICNO below 1: nothing drawn, nothing written
    NothingToSave,      // accruing, yet no declaration could be written: nothing written
    Failed,             // a database error: everything rolled back
    Cancelled,          // stopped through the progress report: everything rolled back
    PreviousUndoing,    // not begun: a save stopped before is still rolling back, and the wait for it was given up
};

// A property the save could not value for a year, its figures beyond what the valuation holds (a
// m² value too large for its area, an area carried from an older file): skipped, and named.
struct NotValuableRow {
    qint64 EMHARNO = 0;
    int YIL = 0;
    QString why;   // in the clerk's words (notValuableReason)
    bool operator==(const NotValuableRow&) const = default;
};

struct RunSaveResult {
    RunSaveOutcome outcome = RunSaveOutcome::Failed;
    qint64 THKFISNO = 0;                  // 0 when not accruing or nothing was owed
    qint64 BFISNO = 0;
    qint64 TEKSICNO = 0;
    QList<qint64> BHARNOs;                // the declarations written, in order
    QList<QPair<qint64, int>> alreadyDeclared;   // EMHARNO and year skipped: declared meanwhile
    QList<qint64> notValued;              // EMHARNO skipped: closed, removed or not valued
    QList<NotValuableRow> notValuable;    // of those, and of the later years, the ones it could not value
    QList<ledger::LedgerLine> lines;      // the voucher's lines as written, with their numbers
    Money voucherTotal;                   // the sum of TUTAR + KDV of the lines
    QString error;                        // the failure's own text, for the log
    QString reason;                       // why, in Turkish, for the window (empty when unknown)
    // Saved aside, with "Vazgeç" pressed once the save was past its last stop: its commit was
    // under way, so it was saved all the same (saveAside; F5 says so).
    bool savedPastStop = false;
};

// Test seams: called inside the unit of work (after it began, before anything is drawn or
// locked; before the n-th selected row is handled, from 0; past the last stop, just before the
// commit). An exception thrown there fails the save like a database error.
struct RunSaveHooks {
    std::function<void()> afterUnitBegan;
    std::function<void(int selectedRow)> beforeRow;
    std::function<void()> beforeCommit;
    // How far the save has come (rows handled of the selected), asked before each selected row
    // and before the voucher; false stops it there, and the unit rolls back: nothing is written.
    std::function<bool(int done, int total)> progress;
};

// F5's writes in ONE unit of work: the batch and voucher numbers, the declarations of the
// selected rows (BEYANKAYDET) with the field-land relief and the later years of the period
// (TOPLUZERPAKAYDET), the deletion of the run's scratch rows, the accrual voucher with its lines
// (THKKAYDET1, when accruing) and the audit row; all of it or, after any error, nothing.
//
// Every selected row's property is locked (SELECT ... WITH LOCK) before its declarations of the
// years are looked for, so two desks saving one taxpayer never declare a property twice for a
// year: a property declared meanwhile is skipped and reported. Each property is valued again
// at saving with the row's declared value; one that is closed, removed or not valued is skipped.
// A property the valuation cannot value (its figures beyond what it holds: a m² value too large for
// its area, an area carried from an older file) is skipped for that year and named with why
// (notValuable), whether "Tümünü Seç" selected it or, unselected, it is field land whose base the
// relief shares count (it counts nothing there, as the pass gave it none); the rest is declared.
// The voucher total is the sum of the lines written. Shows no message.
//
// Run aside (saveAside: a thread and a connection of its own), the save commits after its last
// stop (db::passLastStop, platform/db/read_stop.h), as the run's valuation pass does: a stop
// before it ends the save at its next statement or row (db::ReadStopped, not caught here) and
// its unit rolls back; a stop after it waits for the commit under way. In-line there is no stop.
RunSaveResult saveDeclarationRun(db::Connection& connection, const shell::GlobalSettings& settings,
                                 const RunSaveInput& input, const QDateTime& now, const RunSaveHooks& hooks = {});

// The parts of an amount split into n instalments: each the n-th part rounded to the cent, half
// to even, the last taking the remainder so that the parts add up to the amount (in cents).
QList<Money> instalmentParts(Money amount, int n);

// The field-land relief of one row: the base V0 less its share of the relief R in the total T
// of the run's field-land bases, and the tax on it.
struct FieldRelief {
    Money VERMAT;     // V1 = V0 x (T - R) / T, to the cent, never below 0
    Money ISTISNA;    // V0 - V1
    Money THKTUT;     // ORAN per mille of V1 (cut to VERYUV when above 0), to the cent, YUVARLA,
                      // at least 0.50 on a base above 0
};
FieldRelief fieldRelief(Money V0, Money T, Money R, Money ORAN, Money VERYUV, Money YUV);

// --- the cultural-assets contribution of a run's voucher ---
// One rule for the voucher writer and the re-pricing (declaration_repricing.h): which
// contribution lines (account KV) carry whose contribution, and what they charge.

// A declaration as its voucher's contribution counts it.
struct ContributionRow {
    int YIL = 0;
    qint64 BHARNO = 0;
    Money THKTUT;
    Money KVTUT;
};

// The lines that carry a share of the contribution: a row's own lines (ILGNO its BHARNO) or,
// with "Toplu Kültür V.K.P", the save's lines of one year (ILGNO the save's BFISNO); either way
// with the year (YIL) of the declarations they carry, due with that year's tax.
struct ContributionKey {
    int YIL = 0;
    qint64 ILGNO = 0;
    bool operator==(const ContributionKey&) const = default;
};
ContributionKey contributionKey(const ContributionRow& row, bool consolidated, qint64 BFISNO);

// What each key's lines charge, in the order the writer writes them (the rows' own in the rows'
// order, the consolidated ones year by year): a row with tax carries its KVTUT, a year the sum of
// its rows'. Keys that would charge nothing are left out (no lines are written for them).
struct ContributionShare {
    ContributionKey key;
    Money amount;
};
QList<ContributionShare> contributionShares(const QList<ContributionRow>& rows, bool consolidated, qint64 BFISNO);

// How a save's voucher carries the contribution, stored with each of its declarations
// (BEYAN.KVSEKIL): on each row's own lines ("S"), a consolidated pair a year ("T"), or not at all,
// saved without the contribution box ("Y"). A row's number and the save's number come from two
// generators that may meet (on a new database both stand at 1), so a contribution line's link
// alone cannot say whose it is; the shape can. Declarations saved before the shape was stored
// read empty (Unknown). A voucher accrued again after the run's was deleted ("Yeniden Tahakkuk")
// stores its own layout with the declarations it takes: row by row, "S" or "Y"; with "Toplu
// Tahakkuk Fişi" or "Toplu Kültür V.K.P" its tax or its contribution stands on lines of the whole
// voucher, linked to no declaration (ILGNO 0), from which no row's share can be told ("F",
// WholeVoucher).
enum class ContributionShape { Unknown, None, Own, Consolidated, WholeVoucher };
QString contributionShapeCode(ContributionShape shape);
ContributionShape contributionShapeOf(const QString& code);
// The shape a save writes for its boxes.
ContributionShape contributionShapeOf(bool contribution, bool consolidated);

// "2024 TAHAKKUK FİŞİ", or "2022/2025 TAHAKKUK FİŞİ" with the later years of the period.
QString runVoucherDescription(int taxYear, bool allYears);

// The messages of the save, as the system words them (the error's text follows after a
// carriage return).
inline const QString kDeclarationSaveFailedMessage =
    QStringLiteral("DİKKAT Bilinmeyen bir hata olduğundan Beyan kayıtları yapılamadı");
inline const QString kRegistryNoMessage =
    QStringLiteral("DİKKAT! Mükellef Tek Sicil Numarasında hata var lütfen kontrol ediniz");
// Our own: nothing of the selection could be declared (declared meanwhile or not valued).
inline const QString kNothingToSaveMessage = QStringLiteral("DİKKAT! Beyanı Yapılacak Zerpa Bulunamadı..");
// Our own: "DİKKAT! Beyanı daha önce yapılmış Zerpalar atlandı: " + "EMHARNO/YIL" list.
inline const QString kAlreadyDeclaredMessage = QStringLiteral("DİKKAT! Beyanı daha önce yapılmış Zerpalar atlandı: ");
inline const QString kAuditSection = QStringLiteral("BEYAN KAY.");
// Our own: the title of the list of the properties F5 skipped.
inline const QString kAlreadyDeclaredTitle = QStringLiteral("Beyanı Daha Önce Yapılmış Zerpalar");

// F5's note on the properties skipped as declared meanwhile: the box says how many and which
// years ("DİKKAT! Beyanı daha önce yapılmış Zerpalar atlandı: 2503 Zerpa, 2023, 2024 yılı"); the
// properties are listed a line each ("Zerpa No 17: 2023, 2024") in a window of their own, since a
// large holder's list does not fit a box.
struct SkippedNote {
    QString text;
    QStringList rows;
};
SkippedNote alreadyDeclaredNote(const QList<QPair<qint64, int>>& skipped);

// F5's note on the properties the save could not value: the box says how many, the properties are
// listed a line each with why ("Zerpa No: 9 - ...", a later year of the period with its year:
// "Zerpa No: 9 (2023) - ..."), as the pass lists the ones it could not value (kNotValuedTitle).
SkippedNote notValuableNote(const QList<NotValuableRow>& skipped, int taxYear);
// Our own: "%1" the number of properties.
inline const QString kNotValuableSavedMessage =
    QStringLiteral("DİKKAT! %1 Zerpa Değerlenemediğinden Beyan Edilmedi; diğerleri beyan edildi.");

} // namespace declarations
