#pragma once

#include "common/codes.h"

#include <QString>

#include <optional>

namespace declarations {

// How the declaration work screens reach the row editors and lists, by the row's kind (EMTUR).
// Each opens the registered window of the kind (registerDeclarationRowScreens), so the screens
// must have been registered.

// One declaration row: its taxpayer and its declaration number.
struct DeclarationRowKey {
    qint64 MUKNO = 0;
    qint64 BHARNO = 0;
};

// The rows a row list shows: the taxpayer's rows of the kind declared for a year (0 = none).
struct DeclarationRowsOf {
    qint64 MUKNO = 0;
    int year = 0;
};

// "TFRMBNBEYBIL", "TFRMA1BEYBIL", "TFRMA2BEYBIL".
QString declarationRowEditorName(PropertyKind kind);
// "TFRMBNBEYLST", "TFRMA1BEYLST", "TFRMA2BEYLST".
QString declarationRowListName(PropertyKind kind);

// Shows the editor of the kind modally for the row. Nothing when the editor is not registered,
// else whether it saved.
std::optional<bool> editDeclarationRow(PropertyKind kind, const DeclarationRowKey& row);
// Shows the list of the kind modally; false when the list is not registered.
bool showDeclarationRows(PropertyKind kind, const DeclarationRowsOf& rows);

} // namespace declarations
