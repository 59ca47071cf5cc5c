#pragma once

#include "common/money.h"
#include "shell/calculations.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace db { class Connection; }

namespace rescheduling {

// The deferral interest of a new plan: one flat share of each account's debt with its charges.
inline const Money kDeferralRate = Money::fromUnits(183);   // 0.0183
inline constexpr int kMaxInstalments = 99;
inline constexpr int kDefaultInstalments = 10;

// One open ledger line gathered for a plan, with its voucher's header and its charge as of the
// opening. The save compares these with the lines it locks, so every column that matters to the
// ledger is kept.
struct GatheredLine {
    QString TUR;
    qint64 TEKSICNO = 0;
    qint64 MUKNO = 0;
    qint64 THKFISNO = 0;
    qint64 HARNO = 0;
    QDate TARIH;          // the voucher's date
    QString ACIK;         // the account's name
    QDate VTAR;
    QString YIL;
    int DONEM = 0;
    QString YHKOD;
    Money TUTAR;
    Money KDV;
    Money GEC;            // the late-payment charge as of the opening
    int TAKNO = 0;
    qint64 ILGNO = 0;
    qint64 YFISNO = 0;
    qint64 YTAKNO = 0;
    qint64 TAKFISNO = 0;
    qint64 ICRANO = 0;
    qint64 EICRNO = 0;
    Money ETUTAR;
    std::optional<Money> TEFE;   // what the line carries of an earlier schedule (empty: none)
    std::optional<Money> KATS;
    QString THSDUR;       // the voucher's
    QString THKTUR;       // the voucher's
    QString voucherACIK;  // the voucher's description
    qint64 IRSNO = 0;     // the voucher's dispatch list

    Money TOPLAM() const { return TUTAR + GEC; }   // the debt grid leaves the VAT out
    // Same line, same amounts: what the save requires of a line it replaces.
    bool sameLedgerState(const GatheredLine& other) const;
};

// One revenue account of the gathered lines (the account grid).
struct AccountRow {
    QString YHKOD;
    QString ACIK;
    Money TUTAR;
    Money KDV;
    Money GEC;     // editable before a plan is built
    Money TUT1;    // the deferral interest; editable before a plan is built
    Money ANABORC() const { return TUTAR + KDV; }
    Money TOPLAM() const { return ANABORC() + GEC + TUT1; }
};

// One instalment (the plan grid). KDV carries the deferral, as the grid's "Tecil" column.
struct PlanRow {
    int HARNO = 0;        // instalment number 1..N
    QDate VTAR;
    QString YIL;
    int DONEM = 0;
    Money TUTAR;          // principal with VAT
    Money GEC;            // charge part
    Money KDV;            // deferral part
    bool paid = false;    // view only: every line of the instalment is paid
    Money TOPTUT() const { return TUTAR + GEC + KDV; }
    // "Öd.": "Ödendi" when paid, else "V.Geçmiş" when due before now, else empty.
    QString DRM(const QDateTime& now) const;
};

// The parts of one plan line: one account in one instalment.
struct LinePart {
    int TAKNO = 0;
    QDate VTAR;
    QString YIL;
    int DONEM = 0;
    QString YHKOD;
    Money principal;
    Money vat;
    Money charge;
    Money deferral;
    Money lineTUTAR() const { return principal + charge + deferral; }
};

struct DebtTotals {
    Money DebtPrincipal, DebtCharge, DebtDeferral;
    Money DebtTotal() const { return DebtPrincipal + DebtCharge + DebtDeferral; }
};

struct PlanTotals {
    Money PlanPrincipal, PlanCharge, PlanDeferral;
    Money PlanTotal() const { return PlanPrincipal + PlanCharge + PlanDeferral; }
};

struct PlanOptions {
    bool deferral = true;   // "Tecil Faizi Hesapla"
    bool charge = true;     // "Gecikme Bedeli Hesapla"
};

// What the gathering needs: the charge rules and the moment ("now") of the calculation.
struct ChargeContext {
    const shell::RateCache* rates = nullptr;
    shell::CalculationSettings settings;
    QDateTime now;
};

// The taxpayer's lines a new plan replaces: vouchers of the plan's revenue type, due by today,
// unpaid, not under enforcement, not restructured, not in another plan ("0 or empty" tested as
// such), in year and period order, each with its charge as of now when its due date's midnight
// is before now.
QList<GatheredLine> gatherOpenLines(db::Connection& connection, const QString& TUR, qint64 TEKSICNO, qint64 MUKNO,
                                    const ChargeContext& context);
// The same selection without charges (the save's re-read).
QList<GatheredLine> selectOpenLines(db::Connection& connection, const QString& TUR, qint64 TEKSICNO, qint64 MUKNO,
                                    const QDate& today, bool lock);
// The lines' charges as of now.
void computeCharges(QList<GatheredLine>& lines, const ChargeContext& context);

// The accounts of the lines, in code and name order; TUT1 = (TUTAR + KDV [+ GEC]) × rate to
// the cent, each account by itself.
QList<AccountRow> accountRows(const QList<GatheredLine>& lines, Money deferralRate, bool chargeInDeferral = true);
DebtTotals debtTotals(const QList<AccountRow>& accounts);
PlanTotals planTotals(const QList<PlanRow>& rows);

// amount / parts to the cent: the exact quotient held at four decimals (an exact half to the
// even ten-thousandth), then to the cent, half away from zero.
Money instalmentShare(Money amount, int parts);
// amount / parts held at four decimals, an exact half to the even ten-thousandth (the schedules'
// four-decimal quotients: an instalment share before its rounding, a restructuring's instalment).
Money quotientHalfEven(Money amount, int parts);

// The count typed in "Taksit Sayısı": text that is no whole number means 10; a whole number
// too long for a count comes back above the highest count, so it is refused.
int instalmentCount(const QString& text);

// The plan command's result: the rows, or the message that refused it (nothing built).
struct PlanResult {
    QList<PlanRow> rows;
    QList<LinePart> parts;       // N × accounts, instalment by instalment, accounts in order
    QString message;             // empty when built
    bool built() const { return message.isEmpty(); }
};

// "Taksitlendir": the guards, then every account's TUTAR, KDV and (option on) charge split into
// N parts in cents with the remainder on the last instalment; each instalment also carries each
// account's whole deferral (option on). A plan row is the sum of its instalment's parts, so the
// grid shows exactly the lines the save writes.
PlanResult buildPlan(const QList<AccountRow>& accounts, const PlanTotals& existingPlan, const PlanOptions& options,
                     const QString& countText, const QDate& firstDate);
// The parts again for a count and first date (the save writes these).
QList<LinePart> planParts(const QList<AccountRow>& accounts, const PlanOptions& options, int N, const QDate& firstDate);

// The messages of the plan command.
inline const QString kAlreadyPlanned = QStringLiteral("DİKKAT! Daha Önce Taksitlendirme Yapılmıştır Yeniden Yapamazsınız.");
inline const QString kNothingToPlan = QStringLiteral("DİKKAT! Taksitlendirilecek Tahakkuk Bilgisi Ekleyiniz.");
inline const QString kWrongDebt = QStringLiteral("DİKKAT! Borç Miktarı Hatalı.");
inline const QString kWrongCount = QStringLiteral("DİKKAT! Taksit Sayısı Hatalı.");
inline const QString kWrongFirstDate = QStringLiteral("DİKKAT! İlk Taksit Tarihi Hatalı.");
inline const QString kEmptyAmount = QStringLiteral("DİKKAT! Tahakkuk tutarı boş olamaz..");

} // namespace rescheduling
