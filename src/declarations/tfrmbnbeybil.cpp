/*
 * Describes the building declaration editor as data: which panels it has, which captioned lines
 * stand in them, and which field names and input kinds each line carries. The description is built
 * once per window by a free function and handed to DeclarationRowEditor, which does the editing
 * work. Changing what the window shows therefore means changing the layout, not adding code to the
 * class.
 */
#include "declarations/tfrmbnbeybil.h"

namespace declarations {

namespace {

using E = DeclarationRowEditor;
using F = DeclarationRowEditor::Field;

// A free function rather than a member, because the constructor needs the finished layout as an
// argument for its base, before any part of the window itself exists.
E::Layout buildingLayout()
{
    E::Layout l;
    l.kind = PropertyKind::Building;
    l.name = QStringLiteral("TFRMBNBEYBIL");
    l.caption = QStringLiteral("BİNA BEYAN BİLGİLERİ");
    // The same text stands again as the InlineLabel entry on the restriction line of the second
    // panel, so the two have to be changed together.
    l.restrictionLabel = QStringLiteral("Kıst.Or.");
    // Each panel gives a title, a heading that may be empty, and its lines; just the middle panel
    // also sets the trailing flag. A line may hold several fields: the land share line has the two
    // Integer parts BNARPAY1 and BNARPAY2 followed by the Calculated CARM2. The first item of a
    // field is its name, except for InlineLabel, where it is the text to show.
    l.panels = {
        {QStringLiteral(" BİNA TAPU BİLGİLERİ"),
         {},
         {{QStringLiteral(" Mahalle / Köy"), {{"MKOD", F::Code}}},
          {QStringLiteral(" Cadde / Sokak"), {{"CKOD", F::Code}}},
          {QStringLiteral(" Apartman / Blok"), {{"APT", F::Text}}},
          {QStringLiteral(" Kapı / Daire No "), {{"KAPI", F::Text}, {"DAIRE", F::Text}}},
          {QStringLiteral(" Kat / Bölüm"), {{"KAT", F::Text}}},
          {QStringLiteral(" Pafta /Ada No"), {{"PAFTA", F::Text}, {"ADA", F::Text}}},
          {QStringLiteral(" Parsel No"), {{"PARSEL", F::Text}}},
          {QStringLiteral(" Cilt/Sayfa No"), {{"CILT", F::Text}, {"SAYFA", F::Text}}}}},
        {QStringLiteral("GENEL BİLGİLER"),
         QStringLiteral("B İ N A"),
         {{QStringLiteral(" Bina Arsa Alnı(m2)"), {{"YUZOLC", F::Number}}},
          {QStringLiteral(" Bina Arsa Payı Or."), {{"BNARPAY1", F::Integer}, {"BNARPAY2", F::Integer}, {"CARM2", F::Calculated}}},
          {QStringLiteral(" Bina Hisse Nisbeti"), {{"HISNIS1", F::Integer}, {"HISNIS2", F::Integer}}},
          {QStringLiteral(" Arsa Metrekaresi"), {{"CHESM2", F::Calculated}}},
          {QStringLiteral(" İnşaat Türü"), {{"ITUR", F::Code}}},
          {QStringLiteral(" İnşaat Sınıf"), {{"ISINIF", F::Code}}},
          {QStringLiteral(" Kullanım Şekli"), {{"KULSEK", F::Code}}},
          {QStringLiteral(" Dıştan Dışa Y.Ölç."), {{"BYUZ", F::Number}, {"CHBYUZ", F::Calculated}}},
          {QStringLiteral(" Kısıtlılık Baş.Yılı/S"),
           {{"KISIT", F::Letter}, {"KBASYIL", F::Text}, {"KSUR", F::Integer}, {"Kıst.Or.", F::InlineLabel}, {"KISTOR", F::Number}}},
          {QStringLiteral(" Muafiyet Yılı/Sür."), {{"MUAF", F::Letter}, {"MBASYIL", F::Text}, {"MSUR", F::Integer}}},
          {QStringLiteral(" İnşaat Bitim Tarihi"), {{"IBITTAR", F::Date}}},
          {QStringLiteral(" İktisap Tarihi"), {{"IKTAR", F::Date}}},
          {QStringLiteral(" Kalorifer Varmı"), {{"KAL", F::YesNo}}},
          {QStringLiteral(" Asansör Varmı"), {{"ASAN", F::YesNo}}},
          {QStringLiteral(" Beyan Tarihi"), {{"BEYTAR", F::Shown}}}},
         true},
        {QStringLiteral("VERGİ BEYAN BİLGİLERİ"),
         {},
         {{QStringLiteral(" Vergi Yılı"), {{"YIL", F::Shown}}},
          {QStringLiteral(" Bina Yaşı"), {{"BYASI", F::Integer}}},
          {QStringLiteral(" Arsa m2 Birim Fiy."), {{"ARBIRDEG", F::Amount}}},
          {QStringLiteral(" İnşaat m2 Birim F."), {{"INSBIRDEG", F::Amount}}},
          {QStringLiteral(" İnşaat Maliyeti"), {{"INSMAL", F::Amount}}},
          {QStringLiteral(" Kalorifer Farkı"), {{"KALFARK", F::Amount}}},
          {QStringLiteral(" Asansör Farkı"), {{"ASFARK", F::Amount}}},
          {QStringLiteral(" Aşınma Payı İndirimi"), {{"ASPAY", F::Amount}}},
          {QStringLiteral(" Bina Maliyeti"), {{"MALIYET", F::Calculated}}},
          {QStringLiteral(" Arsa Değeri"), {{"ARSADEG", F::Amount}}},
          {QStringLiteral(" Asgari Beyan"), {{"ASGARI", F::Amount}}},
          {QStringLiteral(" Beyan Edilen"), {{"BEYAN", F::Amount}}},
          {QStringLiteral(" Muafiyet Tutarı"), {{"MUAFTUT", F::Amount}}},
          {QStringLiteral(" Kısıtlılık Tutarı"), {{"KISTUT", F::Amount}}},
          {QStringLiteral(" Önceki Yıl Mat."), {{"OVMAT", F::Amount}}},
          {QStringLiteral(" Vergi Mat."), {{"YDOR", F::Amount}, {"VERMAT", F::Amount}}},
          {QStringLiteral(" Vergi Oranı"), {{"ORAN", F::Amount}}},
          {QStringLiteral(" Vergi Tutarı"), {{"THKTUT", F::Amount}}}}},
    };
    return l;
}

} // namespace

// buildingLayout() runs while the base arguments are evaluated, so it must not depend on anything
// in this object.
TFRMBNBEYBIL::TFRMBNBEYBIL(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : DeclarationRowEditor(dm, settings, buildingLayout(), parent)
{
}

} // namespace declarations
