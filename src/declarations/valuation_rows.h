#pragma once

// The statements and row readers the direct reads and the context share, so that both read a
// property and a year before's declaration in exactly the same way. Internal to the library.

#include "declarations/valuation.h"

#include <QString>

namespace db { class Query; }

namespace declarations {

// Binds :ET (kind code), :MN (MUKNO), :HN (EMHARNO).
QString valuedPropertyQuery();
ValuedProperty valuedPropertyFrom(const db::Query& query, PropertyKind kind);
// Binds :ET, :MN, :HN and :YL (the year of the declaration).
QString previousDeclarationQuery();
PreviousDeclaration previousDeclarationFrom(const db::Query& query);

} // namespace declarations
