#pragma once

#include "common/codes.h"

#include <QString>

namespace declarations {

// The entry points the declaration work screens use to reach the row editors and lists, by
// the row's kind (EMTUR). Each goes through the screen registry, so the screens must have been
// registered (registerDeclarationRowScreens).

// "TFRMBNBEYBIL", "TFRMA1BEYBIL", "TFRMA2BEYBIL".
QString declarationRowEditorName(PropertyKind kind);
// "TFRMBNBEYLST", "TFRMA1BEYLST", "TFRMA2BEYLST".
QString declarationRowListName(PropertyKind kind);

// Shows the editor of the kind modally for the row (tag 2); returns its tag afterwards (1 when
// saved, 0 otherwise; -1 when the screen is not registered or was refused).
int openDeclarationRowEditor(PropertyKind kind, qint64 MUKNO, qint64 BHARNO);
// Shows the list of the kind modally for the taxpayer and year; -1 as above, else 0.
int openDeclarationRowList(PropertyKind kind, qint64 MUKNO, int year);

} // namespace declarations
