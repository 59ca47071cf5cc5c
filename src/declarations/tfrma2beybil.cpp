#include "declarations/tfrma2beybil.h"

namespace declarations {

namespace {

using E = DeclarationRowEditor;
using F = DeclarationRowEditor::Field;

E::Layout fieldLandLayout()
{
    E::Layout l;
    l.kind = PropertyKind::Land;
    l.name = QStringLiteral("TFRMA2BEYBIL");
    l.caption = QStringLiteral("ARAZİ BEYANNAME  BİLGİLERİ");
    l.restrictionLabel = QStringLiteral(" Kısıtlılık Yılı/Sür/Or.");
    l.exemptionLabel = QStringLiteral(" Muafiyet Yılı/Süresi");
    l.panels = {
        {QStringLiteral("ARARZİ TAPU BİLGİLERİ"),
         {},
         {{QStringLiteral(" Mahalle / Köy"), {{"MKOD", F::Code}}},
          {QStringLiteral(" Cadde / Sokak"), {{"CKOD", F::Code}}},
          {QStringLiteral(" Pafta /Ada No"), {{"PAFTA", F::Text}, {"ADA", F::Text}}},
          {QStringLiteral(" Parsel No"), {{"PARSEL", F::Text}}},
          {QStringLiteral(" Cilt/Sayfa No"), {{"CILT", F::Text}, {"SAYFA", F::Text}}}}},
        {QStringLiteral("GENEL BİLGİLER"),
         QStringLiteral("A R A Z İ"),
         {{QStringLiteral(" Arazi Alanı (m2)"), {{"YUZOLC", F::Number}}},
          {QStringLiteral(" Arazi Hisse Nisbeti"), {{"HISNIS1", F::Integer}, {"HISNIS2", F::Integer}}},
          {QStringLiteral(" Hisseye İsabet Ed."), {{"CHESM2", F::Calculated}}},
          {QStringLiteral(" Arazi Cinsi"), {{"ACKOD", F::Code}}},
          {QStringLiteral(" İktisab Tarihi"), {{"IKTAR", F::Date}}},
          {QStringLiteral(" Kısıtlılık Durumu"), {{"KISIT", F::Letter}}},
          {QStringLiteral(" Kısıtlılık Yılı/Sür/Or."), {{"KBASYIL", F::Text}, {"KSUR", F::Integer}, {"KISTOR", F::Number}}},
          {QStringLiteral(" Muafiyet Durumu"), {{"MUAF", F::Letter}}},
          {QStringLiteral(" Muafiyet Yılı/Süresi"), {{"MBASYIL", F::Text}, {"MSUR", F::Integer}}},
          {QStringLiteral(" Beyan Tarihi"), {{"BEYTAR", F::Shown}}}},
         true},
        {QStringLiteral("VERGİ BEYAN BİLGİLERİ"),
         {},
         {{QStringLiteral(" Vergi Yılı"), {{"YIL", F::Shown}}},
          {QStringLiteral(" Arazi m2 Birim Fiy."), {{"ARBIRDEG", F::Amount}}},
          {QStringLiteral(" Asgari Beyan"), {{"ASGARI", F::Amount}}},
          {QStringLiteral(" Beyan Edilen"), {{"BEYAN", F::Amount}}},
          {QStringLiteral(" Kısıtlılık Tutarı"), {{"KISTUT", F::Amount}}},
          {QStringLiteral(" Muafiyet Tutarı"), {{"MUAFTUT", F::Amount}}},
          {QStringLiteral(" İstisna Tutarı"), {{"ISTISNA_SHOWN", F::Hidden}}},
          {QStringLiteral(" Önceki Yıl Mat."), {{"OVMAT", F::Amount}}},
          {QStringLiteral(" Vergi Mat."), {{"YDOR", F::Amount}, {"VERMAT", F::Amount}}},
          {QStringLiteral(" Vergi Oranı"), {{"ORAN", F::Amount}}},
          {QStringLiteral(" Vergi Tutarı"), {{"THKTUT", F::Amount}}}}},
    };
    return l;
}

} // namespace

TFRMA2BEYBIL::TFRMA2BEYBIL(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : DeclarationRowEditor(dm, settings, fieldLandLayout(), parent)
{
}

} // namespace declarations
