#pragma once

#include "common/money.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace declarations {

// One row of the accrual grid "TAHAKKUK HESABI": the texts of its five cells ("Türü", "Sayı",
// "Beyan Tut.", "Or.", "Vergi Tut.") and the amounts behind them.
struct AccrualGridRow {
    enum class Kind { Building, Plot, FieldLand, Contribution, CleaningTax };
    Kind kind = Kind::Building;
    QString label;          // "Bina(Mesken)", "Bina(İşyeri)", "Arsa", "Arazi", "Kültür Varlıklarını Koruma", "Ç.T.V."
    int count = 0;          // selected rows of the group; 0 for the contribution and cleaning-tax rows
    Money rate;             // per mille (kind rows), percent KVOR (contribution row)
    Money base;             // sum of VERMAT (kind rows), the contribution base (contribution row)
    Money tax;              // sum of THKTUT, the contribution, the cleaning tax

    // The cell texts as the grid shows them: amounts "#,0.00", the rate and count as numbers
    // with a decimal comma; empty cells where the row kind has none.
    QString countText() const;
    QString baseText() const;
    QString rateText() const;
    QString taxText() const;

    bool operator==(const AccrualGridRow&) const = default;
};

// What the accrual grid shows and the voucher save reads.
struct AccrualGrid {
    QList<AccrualGridRow> rows;     // in grid order: buildings, plots, field land by rate; contribution; cleaning tax
    Money BuildingTaxTotal;
    Money PlotTaxTotal;
    Money FieldTaxTotal;
    Money ContributionBaseTotal;    // sums over the kind rows shown, whether or not the box is ticked
    Money ContributionTotal;
    Money CleaningTaxTotal;
    Money RunTotal;                 // the three tax totals, plus ContributionTotal when the box is ticked
    Money LatePenaltyTotal;
    Money MinimumPenaltyTotal;

    // STTOP: RunTotal + CleaningTaxTotal (the extra lines are in neither).
    Money shownTotal() const { return RunTotal + CleaningTaxTotal; }
    QString shownTotalText() const { return shownTotal().toDisplay(); }
    bool operator==(const AccrualGrid&) const = default;
};

// An extra accrual line of the run (a GECTHK row under the run's line scratch number): a
// late-declaration penalty made by the grid or a line the clerk added.
struct ExtraAccrualLine {
    qint64 KAYNO = 0;       // line number within the run, from 1; HARNO holds the same
    QDateTime TARIH;        // when it was numbered
    QString YHKOD;          // revenue account
    QString HESADI;         // its name from the account list; empty when the list lacks it
    Money TUTAR;
    Money KDV;
    Money TOPLAM() const { return TUTAR + KDV; }

    bool operator==(const ExtraAccrualLine&) const = default;
};

// An account the clerk may choose for an extra line: the property-tax accounts (TUR "2")
// except those of the building, plot and field-land tax and of the contribution.
struct ExtraLineAccount {
    QString YHKOD;
    QString YHADI;
    QString HKOD;
    QString KDV;
    QString GEC;

    bool operator==(const ExtraLineAccount&) const = default;
};

// Why an extra line was not stored (extraLineMessage, declaration_run.h, words it).
enum class ExtraLineCheck { Stored, EmptyAccount, UnknownAccount, ZeroAmount, NoSuchLine };

// The refusals of a line, as the system words them.
inline const QString kEmptyAccountMessage = QStringLiteral("DİKKAT! Hesap Kodu boş olamaz..");
inline const QString kZeroAmountMessage = QStringLiteral("DİKKAT! Tahakkuk tutarı boş olamaz..");
inline const QString kUnknownAccountMessage = QStringLiteral("DİKKAT! Hesap Kodu tanımlı değil..");

} // namespace declarations
