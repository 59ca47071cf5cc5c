#pragma once

#include "common/codes.h"
#include "shell/right_codes.h"
#include "common/money.h"
#include "declarations/declaration_record.h"
#include "declarations/declaration_repricing.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace db { class Connection; }
namespace shell { class GlobalSettings; }

namespace declarations {

// The logic of the three declaration row editors (TFRMBNBEYBIL building, TFRMA1BEYBIL plot,
// TFRMA2BEYBIL field land): the calculated fields, the tax from rate and base, the visibility of
// the restriction and exemption fields, the areas stored at save and the save itself, which
// holds the row, its audit record and the re-pricing of its voucher in ONE unit of work.

// The right whose change letter the editors' save and whose delete letter the lists' delete need.
inline const QString& kDeclarationRowRight = shell::right_code::kDeclarationRun;

inline const QString kRowEditorUnknownMessage = QStringLiteral("BİLİNMEYEN HATA OLUŞTU");
// Our own: a typed start year that is not four digits.
inline const QString kYearDigitsMessage = QStringLiteral("DİKKAT! Yıl bilgisi dört haneli olmalıdır.");
// Our own: the row was deleted meanwhile; nothing is created in its place.
inline const QString kRowGoneMessage = QStringLiteral("DİKKAT! Beyan kaydı bulunamadı.");
// Our own: added on a second line when the re-pricing refused or failed and so the row edit
// was not saved either.
inline const QString kRowNotSavedLine = QStringLiteral("Beyan değişikliği kaydedilmedi.");
inline const QString kRowEditAuditSection = QStringLiteral("BEYAN DEĞİ");
// Our own: a base or a tax typed below zero; the valuation never makes one.
inline const QString kNegativeBaseOrTaxMessage =
    QStringLiteral("DİKKAT! Vergi Matrahı ve Vergi Tutarı sıfırdan küçük olamaz.");

// The calculated fields (held to four decimals; an empty field is nullopt).
std::optional<double> calculatedCARM2(const DeclarationRow& row);    // building
std::optional<double> calculatedCHESM2(const DeclarationRow& row);   // building: from CARM2; others: from YUZOLC
std::optional<double> calculatedCHBYUZ(const DeclarationRow& row);   // building
Money editorMALIYET(const DeclarationRow& row);                      // INSMAL + ASFARK + KALFARK - ASPAY

// THKTUT from ORAN per mille of VERMAT, to the cent (an exact half cent to the even cent); no
// minimum tax.
Money taxFromRate(Money ORAN, Money VERMAT);

// Which of the restriction and exemption fields show for the letters (KISTEKR, MUAFEKR).
struct RowEditVisibility {
    bool restriction = false;           // the label, KBASYIL and KISTOR
    bool restrictionDuration = false;   // KSUR
    bool exemption = false;             // MBASYIL (and the field land's label)
    bool exemptionDuration = false;     // MSUR
};
RowEditVisibility rowEditVisibility(const QString& KISIT, const QString& MUAF);

// Step 1 of the save: ARM2, HESM2 and HBYUZ from the calculated fields (the field land's
// HESM2 a whole number, a half to the even neighbour).
void storeShareAreas(DeclarationRow& row);

// The audit description of the row edit (the kind's text; cut to 150 by the audit writer).
QString rowEditAuditText(const DeclarationRow& row, qint64 taxpayerNo);

// The checks of the typed values: "" when fine, else the message to show.
QString rowEditInputProblem(const DeclarationRow& row);

// Whether the row names an accrual voucher that exists (THKFISNO above 0 with its TAHAK row of
// revenue type "2"): the editor's "Tahakkuk Fişi Güncelle" starts ticked only then, since a
// row without a voucher has no lines to re-price and every change of its tax would be refused.
bool rowHasVoucher(db::Connection& connection, const DeclarationRow& row);

// The row of an editor: the stored row of that key when its kind is the editor's.
std::optional<DeclarationRow> loadRowForEdit(db::Connection& connection, PropertyKind kind, qint64 MUKNO,
                                             qint64 BHARNO);

enum class RowSaveOutcome {
    Saved,              // row (and, when asked, its voucher) saved
    BadInput,           // a typed value or an input number refused: nothing written
    RowMissing,         // the row is gone: nothing written, no row created
    RepricingRefused,   // a frozen voucher line, or no voucher to re-price: nothing written
    RepricingFailed,    // the re-pricing failed: nothing of the edit written, failure audit
    Failed,             // a database error saving the row: nothing written
    ChangedMeanwhile,   // the row changed since the editor read it (db::rowSinceRead): nothing written
};

struct RowSaveResult {
    RowSaveOutcome outcome = RowSaveOutcome::Failed;
    bool repriced = false;
    bool periodWarning = false;   // show kPeriodDefinitionMessage
    Money voucherTotal;
    QString message;              // what the screen shows ("" after a save)
    QString error;                // the engine's own words of a failure, for the log only
};

// The editor's F5: checks the input, stores the share areas, updates the row's editable
// columns (never creating a row), writes the audit record and, when `reprice` is set and
// THKTUT differs from `previousTax`, re-prices the row's voucher; all in one unit of work.
// `edited` carries the edits on the loaded row (its MUKNO and BHARNO name the row). Shows
// nothing. With `asRead` (the row as the editor loaded it) the row is first read under lock and
// the save refused as ChangedMeanwhile when any column differs from it.
RowSaveResult saveDeclarationRowEdit(db::Connection& connection, const shell::GlobalSettings& settings,
                                     DeclarationRow edited, Money previousTax, bool reprice, const QDateTime& now,
                                     const std::optional<DeclarationRow>& asRead = std::nullopt);

// The columns each editor writes.
const QStringList& editableColumns(PropertyKind kind);

} // namespace declarations
