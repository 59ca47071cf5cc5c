// The renumberings' steps on the ledger's tables are the ledger's moves: the registry writes no
// ledger table with a statement of its own, and a step that named one without its move would be
// refused rather than run.

#include "ledger/renumbering.h"
#include "registry/renumbering.h"

#include <QSet>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using registry::Renumbering;

const QSet<QString> kLedger = {"THKTHS", "TAHAK", "TAHSIL", "ESTHK"};

} // namespace

TEST(RenumberingLedgerSteps, TheRegistrysOwnStepsHoldNoLedgerTable)
{
    const struct {
        Renumbering kind;
        ledger::NumberMove move;
    } cases[] = {
        {Renumbering::RegistryNo, ledger::NumberMove::RegistryNo},
        {Renumbering::TaxpayerToPerson, ledger::NumberMove::TaxpayerToPerson},
        {Renumbering::TaxpayerNo, ledger::NumberMove::TaxpayerNo},
        {Renumbering::Merge, ledger::NumberMove::Merge},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(int(k.kind));
        QSet<QString> ledgerSteps;
        for (const registry::RenumberStep& step : registry::renumberSteps(k.kind)) {
            SCOPED_TRACE(step.table.toStdString());
            if (!step.ledgerMove) {
                // The registry's own statement, on a table that is not the ledger's.
                EXPECT_FALSE(kLedger.contains(step.table));
                EXPECT_TRUE(registry::renumberStatement(step).startsWith("UPDATE " + step.table + " SET "));
                continue;
            }
            ledgerSteps << step.table;
            EXPECT_EQ(*step.ledgerMove, k.move);
            EXPECT_EQ(registry::renumberStatement(step), ledger::numberMoveSql(step.table, k.move));
        }
        // Every renumbering moves the whole property-tax ledger of what it renumbers.
        EXPECT_EQ(ledgerSteps, kLedger);
    }

    registry::RenumberStep unmarked;
    unmarked.table = QStringLiteral("THKTHS");
    unmarked.column = QStringLiteral("TEKSICNO");
    EXPECT_THROW(registry::renumberStatement(unmarked), std::logic_error);
}
