// The year's tax in generated chains: declaration runs, saves and row corrections on a new
// database (every generator at 1) and with the generators apart (declaration_chains.h).

#include "specs/declaration_chains.h"

#include <gtest/gtest.h>

using namespace testing_support::chains;
using chain_specs::DeclarationGenerators;
using chain_specs::declarationSpec;

TEST(DeclarationChains, DrawnChainsHoldOnANewDatabaseAndWithTheGeneratorsApart)
{
    for (DeclarationGenerators g : {DeclarationGenerators::AtOne, DeclarationGenerators::Apart}) {
        SCOPED_TRACE(int(g));
        expectChainsHold(declarationSpec(g));
    }
}
