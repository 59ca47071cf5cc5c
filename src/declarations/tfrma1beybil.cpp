#include "declarations/tfrma1beybil.h"

namespace declarations {

namespace {

using E = DeclarationRowEditor;
using F = DeclarationRowEditor::Field;

E::Layout plotLayout()
{
    E::Layout l;
    l.kind = PropertyKind::Plot;
    l.name = QStringLiteral("TFRMA1BEYBIL");
    l.caption = QStringLiteral("ARSA BİLGİLERİ");
    l.restrictionLabel = QStringLiteral(" Kısıt. Yılı/Sür/Or.");
    l.panels = {
        {QStringLiteral("ARSA TAPU BİLGİLERİ"),
         {},
         {{QStringLiteral(" Mahalle / Köy"), {{"MKOD", F::Code}}},
          {QStringLiteral(" Cadde / Sokak"), {{"CKOD", F::Code}}},
          {QStringLiteral(" Pafta /Ada No"), {{"PAFTA", F::Text}, {"ADA", F::Text}}},
          {QStringLiteral(" Parsel No"), {{"PARSEL", F::Text}}},
          {QStringLiteral(" Cilt/Sayfa No"), {{"CILT", F::Text}, {"SAYFA", F::Text}}}}},
        {QStringLiteral("GENEL BİLGİLER"),
         QStringLiteral("A R S A"),
         {{QStringLiteral(" Arsa Alanı (m2)"), {{"YUZOLC", F::Number}}},
          {QStringLiteral(" Arsa Hisse Nisbeti"), {{"HISNIS1", F::Integer}, {"HISNIS2", F::Integer}}},
          {QStringLiteral(" Hisseye İsabet Ed."), {{"CHESM2", F::Calculated}}},
          {QStringLiteral(" İktisab Tarihi"), {{"IKTAR", F::Date}}},
          {QStringLiteral(" Kısıtlılık Durumu"), {{"KISIT", F::Letter}}},
          {QStringLiteral(" Kısıt. Yılı/Sür/Or."), {{"KBASYIL", F::Text}, {"KSUR", F::Integer}, {"KISTOR", F::Number}}},
          {QStringLiteral(" Beyan Tarihi"), {{"BEYTAR", F::Shown}}}},
         true},
        {QStringLiteral("VERGİ BEYAN BİLGİLERİ"),
         {},
         {{QStringLiteral(" Vergi Yılı"), {{"YIL", F::Shown}}},
          {QStringLiteral(" Arsa m2 Birim Fiy."), {{"ARBIRDEG", F::Amount}}},
          {QStringLiteral(" Asgari Beyan"), {{"ASGARI", F::Amount}}},
          {QStringLiteral(" Beyan Edilen"), {{"BEYAN", F::Amount}}},
          {QStringLiteral(" Kısıtlılık Tutarı"), {{"KISTUT", F::Amount}}},
          {QStringLiteral(" Önceki Yıl Mat."), {{"OVMAT", F::Amount}}},
          {QStringLiteral(" Vergi Mat."), {{"YDOR", F::Amount}, {"VERMAT", F::Amount}}},
          {QStringLiteral(" Vergi Oranı"), {{"ORAN", F::Amount}}},
          {QStringLiteral(" Vergi Tutarı"), {{"THKTUT", F::Amount}}}}},
    };
    return l;
}

} // namespace

TFRMA1BEYBIL::TFRMA1BEYBIL(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : DeclarationRowEditor(dm, settings, plotLayout(), parent)
{
}

} // namespace declarations
