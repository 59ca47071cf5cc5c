/*
 * Carries out the steps the two restructuring list screens share: checking whether a new
 * restructuring may start, opening the restructuring and payment screens, and preparing the row
 * for an undo command. Both screens are fetched from the registry and given their target before
 * their dialog runs, and the result is read only after it returns.
 */
#include "rescheduling/restructuring_list_commands.h"

#include "rescheduling/rescheduling_api.h"
#include "rescheduling/restructuring_lists.h"
#include "rescheduling/restructuring_screens.h"
#include "rescheduling/tfrmyapdet.h"
#include "rescheduling/tfrmyaplst.h"
#include "rescheduling/tfrmyapode.h"
#include "shell/global_settings.h"
#include "shell/messages.h"
#include "shell/rights.h"
#include "shell/screen_registry.h"

#include <QLabel>
#include <QTableWidgetItem>

namespace rescheduling {

QTableWidgetItem* listCell(const QString& text, bool amount)
{
    auto* item = new QTableWidgetItem(text);
    if (amount) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Replaces the default flags, which include editing, so the cell can be selected but not
    // changed.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

bool mayStartRestructuring(db::Connection& c, const RestructuringTarget& t, const LawInUse& law, bool taxpayerScreen)
{
    const NewRestructuringTexts texts = newRestructuringTexts(taxpayerScreen);
    const NewRestructuringSums sums =
        newRestructuringSums(c, t.TUR, t.TEKSICNO, t.MUKNO, law.CurrentLawYear, law.CurrentLawCutOffDate);
    // The question appears only for a sum above zero, and a "no" ends here before the other
    // messages.
    if (sums.unpaidRestructuringOfLawYear > Money() && !shell::askYesNo(texts.unpaidQuestion)) return false;
    if (sums.openInstalmentDebt > Money()) shell::showWarning(texts.instalmentDebt);
    // A negative sum is refused like zero; the open instalment debt above only warns.
    if (!(sums.coveredDebt > Money())) {
        shell::showWarning(texts.noDebt);
        return false;
    }
    return true;
}

std::optional<bool> runRestructuringScreen(db::Connection& c, shell::GlobalSettings& settings,
                                          const RestructuringTarget& t, const LawInUse& law)
{
    const bool existing = t.YFISNO > 0;
    if (existing && archivedLineCount(c, t.TUR, t.TEKSICNO, t.MUKNO, t.YFISNO) == 0) {
        shell::showWarning(kNoArchivedLines);
        // No value means the screen never opened, while false means it closed without saving.
        return std::nullopt;
    }
    auto* screen = shell::ScreenRegistry::instance().screenAs<TFRMYAPDET>(kRestructuringScreen);
    if (!screen) return std::nullopt;
    settings.PrintingInProgress = false;
    // A new restructuring leaves the stored filter as it was.
    if (existing) settings.RevenueTypeFilter = t.TUR;
    screen->setOpening(t, law);
    runRestructuringDialog(*screen);
    return screen->accepted();
}

bool runPaymentStateScreen(const RestructuringTarget& t, const LawInUse& law, const PaymentFigures& figures)
{
    auto* screen = shell::ScreenRegistry::instance().screenAs<TFRMYAPODE>(kRestructuringPaymentScreen);
    if (!screen) return false;
    screen->setTarget(t);
    screen->setNoteShown(figures.cancelled);
    screen->STKAN->setText(law.CurrentLawNo + QStringLiteral(" S.K. ÖDEME LİSTESİ"));
    screen->STTOPLAM->setText(figures.TUTAR.toDisplay());
    screen->STODEN->setText(figures.paid);
    screen->STKALAN->setText(figures.left);
    runRestructuringDialog(*screen);
    return true;
}

RestructuringRow undoRowOf(RestructuringScreenKind screen, const RestructuringTarget& t, const QDate& TARIH,
                           const Money& TUTAR)
{
    // The name, paid and remaining amounts, tick and law number keep their defaults; a caller that
    // needs them sets them on the returned row.
    RestructuringRow handed;
    handed.screen = screen;
    handed.TUR = t.TUR;
    handed.TEKSICNO = t.TEKSICNO;
    handed.MUKNO = t.MUKNO;
    handed.YFISNO = t.YFISNO;
    handed.TARIH = TARIH;
    handed.TUTAR = TUTAR;
    return handed;
}

bool cancellationAllowed(const shell::GlobalSettings& settings, bool buttonEnabled, const QString& revenueTypeFilter)
{
    // A disabled button refuses at once, without the right being looked up.
    return buttonEnabled && shell::isAllowed(settings, restructuringRightCode(revenueTypeFilter), shell::Right::Delete);
}

} // namespace rescheduling
