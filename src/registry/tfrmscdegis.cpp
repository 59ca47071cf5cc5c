/*
 * Lets the user pick another person for one taxpayer and then moves the taxpayer there.
 * sourceShown, an override of the base window, takes the present person and forgets any earlier
 * choice; searchPerson fills newNo_; save hands both numbers to saveRenumbering, with the move
 * itself as a callback.
 */
#include "registry/tfrmscdegis.h"

#include "registry/pick.h"
#include "registry/renumbering_panels.h"
#include "registry/taxpayer.h"
#include "shell/undm.h"

#include <QDateTime>

namespace registry {

namespace {

const PersonChoiceVariant kRegistryNoChange{
    QStringLiteral("TFRMSCDEGIS"),
    QStringLiteral("SİCİL NUMARASI DEĞİŞTİRME"),
    kRegistryNoRightCode,
    QStringLiteral("       NOT: Bu Mükellef Numarasına ait bütün Tahakkuk, Tahsilat ve Beyan hareketleri "
                   "gibi işlemler yeni  Sicil Numarasına aktarılacaktır."),
    QStringLiteral("MEVCUT SİCİL BİLGİLERİ"),
    QStringLiteral("YENİ SİCİL BİLGİLERİ"),
    QStringLiteral(" Yeni Sicil No"),
    QStringLiteral(" Faaliyet"),
};

// What the registry-number change says of its save.
const RenumberingSave kRegistryNoStep{Renumbering::TaxpayerToPerson, kTaxpayerPersonChangeQuestion,
                                   kRegistryNoChangeFailedMessage, kRegistryNoChangedMessage};

} // namespace

TFRMSCDEGIS::TFRMSCDEGIS(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : PersonChoiceWindow(kRegistryNoChange, dm, settings, parent)
{
    build(&LYeniSicilNo, &BtnSicilAra, [this] { searchPerson(); });
    openPersonSearch = []() -> std::optional<qint64> {
        const std::optional<PersonPick> pick = pickPerson(SearchLayout::Full);
        if (!pick) return std::nullopt;
        return pick->registryNo;
    };
}

// 0 in newNo_ means that no person is chosen yet, and the cleared moved_ keeps an earlier move
// from being taken for this one.
void TFRMSCDEGIS::sourceShown(qint64 person)
{
    oldNo_ = person;
    newNo_ = 0;
    moved_.reset();
    showNewPerson(0);
}

void TFRMSCDEGIS::showNewPerson(qint64 TEKSICNO)
{
    // Without a number, or with one that is not found, showChosen gets no person and an empty
    // number.
    const std::optional<PersonPanel> found = TEKSICNO > 0 ? readPersonPanel(dm_.main(), TEKSICNO) : std::nullopt;
    showChosen(found, found ? QString::number(found->TEKSICNO) : QString(), LYeniSicilNo);
}

void TFRMSCDEGIS::searchPerson()
{
    const std::optional<qint64> chosen = openPersonSearch ? openPersonSearch() : std::nullopt;
    // Left without a choice: the person chosen before stays.
    if (!chosen) return;
    newNo_ = *chosen;
    showNewPerson(*chosen);
}

void TFRMSCDEGIS::save()
{
    const qint64 taxpayer = taxpayerNo_;
    const qint64 oldNo = oldNo_;
    const qint64 newNo = newNo_;
    // The second callback alone sets moved_, so it stays empty unless saveRenumbering gets that
    // far.
    saveRenumbering(
        *this, kRegistryNoStep, oldNo, newNo,
        [&] { return moveTaxpayerToPerson(dm_.main(), taxpayer, oldNo, newNo, settings_, QDateTime::currentDateTime()); },
        [&] { moved_ = newNo; });
}

} // namespace registry
