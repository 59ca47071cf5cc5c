#pragma once

// Two desks of one office on the loopback server change its definitions among the declarations
// and the payments that depend on them, as a month of the office does: the streets' square-metre
// values year by year ("Geçmiş Yıl Değerleri": corrected, deleted, "Yıl Oluştur") and the
// recalculation of the current ones, the type tables and the field-land values (the reference
// grids), the construction costs (the cost dialog, the rows made from the buildings, the download
// from a stand-in of the maker's central database), the general settings (the rates per mille,
// the accounts of each tax, the instalment periods, the revaluation rates), the stationery
// layouts, the revenue accounts deleted and given new codes; the print marks set on the form
// screens and on the printing screen and read back; the declaration runs valued and saved, and
// their vouchers paid at the desk.
//
// The definitions screens read once and write at F5 in one short unit that first finds every row
// it overwrites as it was read: each screen is opened and typed into at one step and saved at a
// later one, the other desk's steps between, so a row the other desk changed meanwhile meets the
// F5 and must write nothing. After every step: no save wrote over a row another desk changed
// since its screen read it, and a save said done wrote what was typed; every square-metre value
// and cost can be multiplied by the largest area the register takes; a declaration run values
// each property as a fresh valuation of the same inputs does; the print marks are what the
// screens set; and the year simulator's standing checks of the ledger hold. A refused step
// changes none of the tables it names and says why in Turkish.

#include "support/chain_runner.h"

#include "definitions/general_settings.h"
#include "definitions/stationery_layouts.h"
#include "definitions/construction_costs.h"
#include "platform/db/connection_params.h"
#include "shell/global_settings.h"
#include "shell/undm.h"

#include <QMap>
#include <QVariant>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>

namespace shell { class ScriptedMessages; }
namespace definitions {
class TFRMCDEGTAN;
class TFRMTURTAN;
class TFRMACDEGTAN;
class ReferenceScreen;
} // namespace definitions
namespace declaration_screens { class TFRMBEYYAZ; }

namespace chain_plans {

// One desk: its program's data module (its own connection), its settings as its program loaded
// them, and the screens it has open with what was typed into them.
struct DefinitionsDesk {
    DefinitionsDesk();
    ~DefinitionsDesk();
    QString name;   // "A" or "B"
    shell::TDM dm;
    shell::GlobalSettings settings;

    // "CADDE/SOKAK M2 DEĞERLERİ" with the corrections and deletes typed and not saved: each
    // row's key ("YIL|MKOD|CKOD") with its value as the screen read it.
    std::unique_ptr<definitions::TFRMCDEGTAN> yearValues;
    QMap<QString, Money> yearValuesRead;
    QMap<QString, std::optional<Money>> yearValuesTyped;   // nothing: deleted
    // "TÜR TANIMLARI" and "ARAZİ M2 DEĞERLERİ" with what was typed: each row touched, by table
    // and key, with the row as the screen read it (nothing for a row added).
    struct GridTouch {
        QString table;
        QStringList keyColumns;
        QVariantList key;
        std::optional<QVariantList> read;   // the stored columns, as the grid read them
        bool deleted = false;
    };
    std::unique_ptr<definitions::TFRMTURTAN> typeTables;
    std::unique_ptr<definitions::TFRMACDEGTAN> fieldValues;
    QList<GridTouch> typeTouches;
    QList<GridTouch> fieldTouches;
    // "BİNA İNŞAAT MALİYET BEDELİ" open on a cost: the cost as the dialog read it (nothing: a new
    // one) and what was typed.
    struct CostDialog {
        std::optional<definitions::CostRow> asRead;
        definitions::CostRow typed;
    };
    std::optional<CostDialog> cost;
    // The general settings as the editor read them when it opened.
    std::optional<definitions::GeneralSettingsData> generalRead;
    QStringList generalAccounts;   // the accounts its lists offered then
    // A stationery layout as its screen read it.
    std::optional<definitions::StationeryLayout> layout;
    // The printing screen ("Beyanname Yazdırma") on a taxpayer.
    std::unique_ptr<declaration_screens::TFRMBEYYAZ> printing;
};

struct DefinitionsWorld {
    DefinitionsWorld();
    ~DefinitionsWorld();
    db::ConnectionParams params;        // the office's database on the loopback server
    db::ConnectionParams central;       // the stand-in of the maker's central database
    std::array<std::unique_ptr<DefinitionsDesk>, 2> desks;
    std::unique_ptr<shell::ScriptedMessages> messages;
    qint64 receiptBase = 0;
    int lockTimeoutBefore = 0;
    // Findings of the steps, by the invariant that reports them.
    QMap<QString, QStringList> findings;
    DefinitionsDesk& desk(int i) { return *desks.at(std::size_t(i)); }
    db::Connection& a() { return desks[0]->dm.main(); }
};

// The invariants the steps record findings under.
inline const QString kOverwriteCheck = QStringLiteral("no definitions save writes over a row changed since it was read");
inline const QString kSavedAsTypedCheck = QStringLiteral("a definitions save said done wrote what was typed");
inline const QString kValuationCheck = QStringLiteral("a declaration run values as a fresh valuation does");
inline const QString kMarksCheck = QStringLiteral("the print marks are what the screens set and show");

// Which steps a chain draws most: a month of the office (the definitions among the declaration
// runs, payments and print marks), or the two desks' definitions screens side by side, so that
// one desk's F5 meets the other's change of the same rows often.
enum class DefinitionsMix { Month, SideBySide };

// Needs the loopback test server.
testing_support::chains::Plan<DefinitionsWorld> definitionsChainsPlan(DefinitionsMix mix);

} // namespace chain_plans
