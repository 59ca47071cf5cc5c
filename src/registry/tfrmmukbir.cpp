/*
 * Merges one taxpayer into another. sourceShown() takes the person of the source and clears the
 * earlier choice, searchTaxpayer() sets the target and shows its person, and save() hands both
 * numbers to saveRenumbering. merged_ is set only through the callback that reports the merge as
 * made.
 */
#include "registry/tfrmmukbir.h"

#include "registry/pick.h"
#include "registry/renumbering_panels.h"
#include "registry/taxpayer.h"
#include "shell/undm.h"

#include <QDateTime>
#include <QToolButton>

namespace registry {

namespace {

const PersonChoiceVariant kMerge{
    QStringLiteral("TFRMMUKBIR"),
    QStringLiteral("MÜKELLEF BİRLEŞTİRME"),
    kTaxpayerNoRightCode,
    QStringLiteral("       NOT: Bu Mükellef Numarasına ait bütün Tahakkuk, Tahsilat ve Beyan hareketleri "
                   "gibi işlemler yeni  Mükellef Numarasına aktarılacaktır."),
    QStringLiteral("MEVCUT MÜKELLEF BİLGİLERİ"),
    QStringLiteral("YENİ MÜKELLEF BİLGİLERİ"),
    QStringLiteral(" Yeni Mükellef No"),
    QStringLiteral(" Faaliyet Alanı"),
};

// What the merge says of its save.
const RenumberingSave kMergeStep{Renumbering::Merge, kMergeQuestion, kMergeFailedMessage, kMergedMessage};

} // namespace

TFRMMUKBIR::TFRMMUKBIR(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : PersonChoiceWindow(kMerge, dm, settings, parent)
{
    build(&LYeniMukNo, &BtnMukAra, [this] { searchTaxpayer(); });
    // Only the taxpayer number of the pick is passed on; a search left without a choice gives
    // nothing.
    openTaxpayerSearch = []() -> std::optional<qint64> {
        const std::optional<TaxpayerPick> pick = pickTaxpayer(SearchLayout::Short);
        if (!pick) return std::nullopt;
        return pick->taxpayerNo;
    };
}

void TFRMMUKBIR::sourceShown(qint64 person)
{
    person_ = person;
    merged_.reset();
    // A target chosen for an earlier source must not survive, since save() merges into whatever
    // target_ holds.
    target_ = 0;
    showTarget(0);
    // A taxpayer is looked for among those of a known source only.
    BtnMukAra->setEnabled(person > 0);
}

void TFRMMUKBIR::showTarget(qint64 MUKNO)
{
    // The number leads to the taxpayer row, and the row to its person. With 0 or a missing row the
    // chosen side is shown empty.
    const std::optional<TaxpayerRecord> record = MUKNO > 0 ? loadTaxpayer(dm_.main(), MUKNO) : std::nullopt;
    showChosen(record ? readPersonPanel(dm_.main(), record->TEKSICNO) : std::nullopt,
               record ? QString::number(record->MUKNO) : QString(), LYeniMukNo);
}

void TFRMMUKBIR::searchTaxpayer()
{
    // The button's state stands for "the source is known", so a direct call is held to the same
    // rule as a click.
    if (!BtnMukAra->isEnabled()) return;
    const std::optional<qint64> chosen = openTaxpayerSearch ? openTaxpayerSearch() : std::nullopt;
    // Leaving the search keeps the target chosen before.
    if (!chosen) return;
    target_ = *chosen;
    showTarget(target_);
}

void TFRMMUKBIR::save()
{
    const qint64 source = taxpayerNo_;
    saveRenumbering(
        *this, kMergeStep, source, target_,
        [&] { return mergeTaxpayer(dm_.main(), source, person_, target_, settings_, QDateTime::currentDateTime()); },
        [this] { merged_ = target_; });
}

} // namespace registry
