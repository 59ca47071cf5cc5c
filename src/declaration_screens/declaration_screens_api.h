#pragma once

#include "common/codes.h"

#include <QString>

#include <optional>

namespace declaration_screens {

// How the work screens (and, through the property library's door, the property list) open the
// declaration screens. Each opens the registered window modally and says whether it was there.

// "TFRMBEYBINA", "TFRMBEYARSA", "TFRMBEYARAZI".
QString declarationFormName(PropertyKind kind);

// The declaration forms of a kind for the taxpayer.
bool showDeclarationForms(PropertyKind kind, qint64 MUKNO);
// "TFRMBEYYAZ" for the taxpayer, starting from a tax year (0: the working year).
bool showDeclarationPrinting(qint64 MUKNO, int year);
// "BEYAN LİSTESİ" for the taxpayer, with the year box's text when given.
bool showDeclarationList(qint64 MUKNO, std::optional<QString> yearText);

} // namespace declaration_screens
