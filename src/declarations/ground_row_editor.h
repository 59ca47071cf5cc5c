#pragma once

#include "declarations/declaration_row_editor.h"

namespace declarations {

// The building plot's and the field land's declaration editors (TFRMA1BEYBIL, TFRMA2BEYBIL) are
// one layout: what the field land adds (its kind, the exemption and the exempt amount) and the
// words each says.
struct GroundWords {
    PropertyKind kind = PropertyKind::Plot;
    QString name;               // window name
    QString caption;
    QString deedCaption;        // "ARSA TAPU BİLGİLERİ"
    QString heading;            // "A R S A"
    QString word;               // "Arsa": the area, share and unit-price rows
    QString restrictionLabel;
    bool fieldLand = false;     // the land's kind, its exemption and the amounts exempt
};

DeclarationRowEditor::Layout groundLayout(const GroundWords& words);

} // namespace declarations
