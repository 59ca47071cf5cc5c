/*
 * Describes the list window of saved building declarations as data and passes it to
 * DeclarationRowListWindow, which does the listing. The layout names the property kind, the titles
 * and two panels: one for the property's own facts and one for the tax figures. Nothing is read or
 * computed here.
 */
#include "declarations/tfrmbnbeylst.h"

namespace declarations {

namespace {

DeclarationRowListWindow::Layout buildingListLayout()
{
    DeclarationRowListWindow::Layout l;
    l.kind = PropertyKind::Building;
    l.name = QStringLiteral("TFRMBNBEYLST");
    l.caption = QStringLiteral("BİNA BEYANLARI LİSTESİ");
    l.band = QStringLiteral("BEYANNAME YAPILMIŞ BİNA LİSTESİ");
    l.heading = QStringLiteral("B İ N A");
    // Each entry pairs a caption with one or more names shown on that line; the restriction line,
    // for example, carries four.
    l.propertyPanel = {
        {QStringLiteral(" Bina Arsa Alnı(m2)"), {"YUZOLC"}},
        {QStringLiteral(" Bina Arsa Payı Or."), {"BNARPAY1", "BNARPAY2"}},
        {QStringLiteral(" Arsa Metrekaresi"), {"ARM2", "HESM2"}},
        {QStringLiteral(" İnşaat Türü"), {"ITUR"}},
        {QStringLiteral(" İnşaat Sınıf"), {"ISINIF"}},
        {QStringLiteral(" Kullanım Şekli"), {"KULSEK"}},
        {QStringLiteral(" Kısıtlılık Baş.Yılı/S"), {"KISIT", "KBASYIL", "KSUR", "KISTOR"}},
        {QStringLiteral(" Muafiyet Yılı/Süresi"), {"MUAF", "MBASYIL", "MSUR"}},
        {QStringLiteral(" İnşaat Bitim Tarihi"), {"IBITTAR"}},
        {QStringLiteral(" İktisap Tarihi"), {"IKTAR"}},
        {QStringLiteral(" Bina Hisse Nisbeti"), {"HISNIS1", "HISNIS2"}},
        {QStringLiteral(" Dıştan Dışa Y.Ölç."), {"BYUZ", "HBYUZ"}},
        {QStringLiteral(" Kalorifer Varmı"), {"KAL"}},
        {QStringLiteral(" Asansör Varmı"), {"ASAN"}},
    };
    // The tax panel is assembled by the base class from two groups, so the building's cost and
    // value lines go in the first and the exemption line stays alone in the second.
    l.taxPanel = DeclarationRowListWindow::taxPanelOf(
        {
            {QStringLiteral(" Bina Yaşı"), {"BYASI"}},
            {QStringLiteral(" Arsa m2 Birim Fiy."), {"ARBIRDEG"}},
            {QStringLiteral(" İnşaat m2 Birim F."), {"INSBIRDEG"}},
            {QStringLiteral(" İnşaat Maliyeti"), {"INSMAL"}},
            {QStringLiteral(" Kalorifer Farkı"), {"KALFARK"}},
            {QStringLiteral(" Asansör Farkı"), {"ASFARK"}},
            {QStringLiteral(" Bina Maliyeti"), {"MALIYET"}},
            {QStringLiteral(" Aşınma Payı İndirimi"), {"ASPAY"}},
            {QStringLiteral(" Arsa Değeri"), {"ARSADEG"}},
        },
        {
            {QStringLiteral(" Muafiyet Tutarı"), {"MUAFTUT"}},
        });
    return l;
}

} // namespace

TFRMBNBEYLST::TFRMBNBEYLST(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : DeclarationRowListWindow(dm, settings, buildingListLayout(), parent)
{
}

} // namespace declarations
