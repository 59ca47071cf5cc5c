#pragma once

#include "common/money.h"
#include "declarations/declaration_run_grid.h"
#include "declarations/declaration_save.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

namespace db { class Connection; }
namespace shell { class GlobalSettings; }

namespace accruals {

// Re-accrual from saved declarations (TFRMTHKGUNC): a new voucher of kind "1" for one taxpayer
// and tax year, written from the BEYAN rows that still name a voucher that no longer exists.

// One row of the grid "TAHAKKUK HESABI".
struct ReaccrualGridRow {
    QString label;      // "Bina(Mesken)", "Bina(İşyeri)", "Arsa", "Arazi", "Kültür Varlıklarını Koruma"
    int count = 0;      // declarations of the row; 0 for the contribution row ("Sayı" empty)
    Money base;         // summed VERMAT, or the contribution base
    Money rate;         // per mille, or KVOR
    Money tax;          // summed THKTUT, or the contribution amount
    bool operator==(const ReaccrualGridRow&) const = default;
};

struct ReaccrualGrid {
    QList<ReaccrualGridRow> rows;
    Money kindTax[3];           // building, plot, field land
    Money contributionBase;     // the tax of all the voucher's declarations of the year
    Money KVOR;
    Money contribution;         // 0 unless the box is ticked and KVOR is above 0
    Money screenTotal() const { return contributionBase + contribution; }   // STTOP
};

// THKGRIDDOLDUR: the declarations of the taxpayer under `slipNo` in `year`, grouped by kind and rate.
ReaccrualGrid reaccrualGrid(db::Connection& connection, const shell::GlobalSettings& settings, qint64 MUKNO,
                            qint64 slipNo, int year, bool contribution);

// "Kültür Varlıklarını Koruma Payı" at opening: cleared before 2006, ticked from 2006 on.
inline bool contributionPreset(int taxYear) { return taxYear >= 2006; }

// DONEMKONT: the due dates of the tax year from the periods of type "2". `instalments` is 0 when
// a period the count needs is missing or has no date. The second due date is read even with one
// instalment (the extra lines fall due with it); empty when period 2 has none.
struct ReaccrualPeriods {
    int instalments = 0;
    QDate firstDueDate;
    QDate secondDueDate;
};
ReaccrualPeriods DONEMKONT(db::Connection& connection, int year, int count);

// The day and month of a due date in the tax year; 29 February falls on 28 February in a common year.
QDate dueDateInYear(const QDate& VTAR, int year);

// An amount split into n instalments: each the n-th part rounded to the cent (half away from
// zero), the last taking the remainder, so the parts add up to the amount: 100.01 → 50.01 + 50.00.
QList<Money> splitInstalments(Money amount, int n);

// A declaration as the writers read it.
struct ReaccrualDeclaration {
    QString EMTUR;
    Money THKTUT;
    qint64 BFISNO = 0;
    qint64 BHARNO = 0;
};

// The extra rows of the screen, kept with the screen until F5.
class ReaccrualExtras {
public:
    // The accounts an extra row may use (declarations::extraLineAccounts).
    void load(db::Connection& connection, const shell::GlobalSettings& settings);
    const QList<declarations::ExtraLineAccount>& accounts() const { return accounts_; }
    // A new row: its VAT from its amount at this first post. Refused rows change nothing.
    declarations::ExtraLineCheck add(const QString& YHKOD, Money TUTAR, const QDateTime& now);
    bool remove(qint64 KAYNO);
    void clear() { rows_.clear(); }
    const QList<declarations::ExtraAccrualLine>& rows() const { return rows_; }
    Money total() const;

private:
    db::Connection* connection_ = nullptr;
    const shell::GlobalSettings* settings_ = nullptr;
    QList<declarations::ExtraLineAccount> accounts_;
    QList<declarations::ExtraAccrualLine> rows_;
    qint64 next_ = 1;
};

struct ReaccrualInput {
    qint64 MUKNO = 0;
    qint64 slipNo = 0;          // InputSlipNo: the voucher the declarations name
    int taxYear = 0;
    int instalments = 0;        // after DONEMKONT: 1 or 2, 0 when the periods are wrong
    QDate firstDueDate, secondDueDate;
    QDate voucherDate;          // " Tahakkuk Tarihi"; invalid when the typed text is no date
    QString ACIK;
    QString DUZ;
    bool contribution = false;  // "Kültür Varlıklarını Koruma Payı"
    bool consolidated = false;  // "Toplu Tahakkuk Fişi"
    bool bulkContribution = false;   // "Toplu Kültür V.K.P"
    QList<declarations::ExtraAccrualLine> extraLines;
};

// How the voucher carries the contribution, stored with the declarations the re-accrual takes in
// place of their run's (BEYAN.KVSEKIL, declarations::ContributionShape): each declaration's own
// lines ("S") when accrued row by row with the contribution, none ("Y") without it; with "Toplu
// Tahakkuk Fişi" or "Toplu Kültür V.K.P" the tax or the contribution stands on lines of the whole
// voucher, linked to no declaration ("F"), which the row editor's re-pricing refuses to divide.
declarations::ContributionShape reaccrualContributionShape(const ReaccrualInput& input);

// The revenue accounts of the lines: building, plot, field land (BN, A1, A2) and the contribution (KV).
struct ReaccrualAccounts {
    QString kind[3];
    QString KV;
};

// The lines of the voucher in writing order, new and open (TAKNO 1), without numbers (pure: the
// table tests use it).
// `vat` gives the VAT of an amount on an account. Every line's VAT is that of its own amount.
QList<ledger::LedgerLine> reaccrualLines(const ReaccrualInput& input, const QList<ReaccrualDeclaration>& declarations,
                                                Money contribution, const ReaccrualAccounts& accounts,
                                                const std::function<Money(const QString&, Money)>& vat);

enum class ReaccrualOutcome {
    Saved,
    NothingToAccrue,    // screen total 0 / no declaration under the voucher and year
    BadPeriods,         // N = 0
    BadDate,            // no valid voucher date
    BadRegistryNo,
    VoucherExists,      // InputSlipNo names a voucher that exists: nothing written
    YearCarried,        // the year's tax is still carried (a plan, a restructuring, a reduction): nothing written
    MovedMeanwhile,     // the declarations moved by another desk meanwhile: rolled back
    Failed,
};

struct ReaccrualResult {
    ReaccrualOutcome outcome = ReaccrualOutcome::Failed;
    qint64 THKFISNO = 0;
    qint64 TEKSICNO = 0;
    int moved = 0;
    QList<ledger::LedgerLine> lines;   // as written, with their numbers
    Money voucherTotal;
    Money screenTotal;
    QString error;
    QString message;            // YearCarried: the text to show
};

// The checks F5 makes before its question, in their order: total, periods, date.
ReaccrualOutcome reaccrualPrecheck(Money screenTotal, const ReaccrualInput& input);

// Test seams: called as the unit begins, and before the n-th line (from 0) is written; an
// exception fails the save.
struct ReaccrualHooks {
    std::function<void()> afterUnitBegan;
    std::function<void(int line)> beforeLine;
};

// F5 after the question, ONE unit: the registry number, the voucher test, the year's test (its
// tax carried by no plan, restructuring or reduction: ledger::carriedYear), the new number, the
// move of the tax year's declarations (their count re-read and compared), the header, the lines
// and the audit row — all or nothing. Shows no message.
ReaccrualResult saveReaccrual(db::Connection& connection, const shell::GlobalSettings& settings,
                              const ReaccrualInput& input, const QDateTime& now, const ReaccrualHooks& hooks = {});

// The messages, as the system words them.
inline const QString kReaccrualNothingMessage = QStringLiteral("DİKKAT! Hesaplanmış Bir Beyan Bulunmamaktadır..");
inline const QString kReaccrualPeriodsMessage = QStringLiteral("DİKKAT! Dönem tanımlarını düzeltmelisiniz..");
inline const QString kReaccrualPeriodErrorMessage =
    QStringLiteral("DİKKAT! Dönem tanımlarında hata var lütfen kontrol ediniz.");
inline const QString kReaccrualQuestion =
    QStringLiteral("DİKKAT! Mükellef İçin Yeniden Tahakkuk Yapılacaktır. Onaylıyormusunuz.?");
inline const QString kReaccrualFailedMessage =
    QStringLiteral("DİKKAT Bilinmeyen bir hata olduğundan Tahakkuk kayıtları yapılamadı");
// Our own texts.
inline const QString kReaccrualDateMessage = QStringLiteral("DİKKAT! Tahakkuk Tarihi Hatalı..");
inline const QString kReaccrualVoucherExistsMessage = QStringLiteral("DİKKAT! %1 Nolu Tahakkuk Fişi Mevcut..");
inline const QString kReaccrualMovedMessage =
    QStringLiteral("DİKKAT! Beyanlar başka bir işlemle değişti, tahakkuk yapılamadı..");
// "%1" is where the year's tax is (ledger::carrierText).
inline const QString kReaccrualYearCarriedMessage =
    QStringLiteral("DİKKAT! Bu yılın vergisi %1 bulunmaktadır. Yeniden tahakkuk yapılamaz..");

} // namespace accruals
