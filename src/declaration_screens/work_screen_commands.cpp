#include "declaration_screens/work_screen_commands.h"

#include "declaration_screens/work_screen_operations.h"
#include "declarations/tfrmbeyanhes1.h"
#include "declarations/valuation.h"
#include "declarations/valuation_window.h"
#include "property/property_api.h"
#include "shell/global_settings.h"
#include "shell/messages.h"
#include "shell/screen_panels.h"
#include "shell/screen_registry.h"
#include "shell/undm.h"
#include "shell/zform.h"

#include <QTableWidget>

namespace declaration_screens {

QTableWidget* workScreenGrid(QWidget* parent, const QStringList& headers)
{
    auto* g = new QTableWidget(0, int(headers.size()), parent);
    g->setHorizontalHeaderLabels(headers);
    shell::setUpListGrid(g);
    return g;
}

shell::ZForm* openWorkScreen(const QString& name, const std::function<void(shell::ZForm&)>& prepare,
                             const AfterClose& afterClose)
{
    shell::ZForm* window = shell::ScreenRegistry::instance().screen(name);
    if (!window) return nullptr;
    prepare(*window);
    window->exec();
    afterClose();
    return window;
}

void runDeclarationsOf(shell::TDM& dm, qint64 MUKNO, int workingYear, const AfterClose& afterClose)
{
    const QString run = QStringLiteral("TFRMBEYANHES1");
    if (!shell::ScreenRegistry::instance().has(run)) return;
    const bool warning = previousYearMissing(latestDeclaredYear(dm.main(), MUKNO), workingYear);
    if (warning) shell::showWarning(QStringLiteral("DİKKAT! Önceki Yıl beyanı Yapılmamıştır."));
    openWorkScreen(
        run,
        [&](shell::ZForm& w) {
            if (auto* window = dynamic_cast<declarations::TFRMBEYANHES1*>(&w)) {
                window->PreviousYearWarning = warning;
                window->InputTaxpayerNo = MUKNO;
            }
            w.setVar(QStringLiteral("PreviousYearWarning"), warning);
            w.setVar(QStringLiteral("InputTaxpayerNo"), MUKNO);
            w.Tag = 0;
        },
        afterClose);
}

void valuePropertyOf(shell::TDM& dm, shell::GlobalSettings& settings, qint64 MUKNO, qint64 EMHARNO,
                     const QString& EMTUR, int workingYear, const AfterClose& afterClose)
{
    const int latest = latestDeclaredYear(dm.main(), MUKNO);
    const int Y = workingYear;
    const bool yes = previousYearMissing(latest, Y)
                     && shell::askYesNo(QStringLiteral("DİKKAT! Önceki Yıl beyanı Yapılmamıştır.\nHesaplanmamış Yıl "
                                                       "İçin Hesap Yapmak istermisiniz."));
    const int T = valuationTaxYear(latest, Y, yes);
    settings.GeneralDeclarationYear = declarations::isGeneralDeclarationYear(dm.main(), T);
    const QString name = EMTUR == QLatin1String("1")   ? QStringLiteral("TFRMBINAHES")
                         : EMTUR == QLatin1String("2") ? QStringLiteral("TFRMARSAHES")
                         : EMTUR == QLatin1String("3") ? QStringLiteral("TFRMARAZIHES")
                                                       : QString();
    if (name.isEmpty()) return;
    openWorkScreen(
        name,
        [&](shell::ZForm& w) {
            declarations::ValuationInput input;
            input.MUKNO = MUKNO;
            input.EMHARNO = EMHARNO;
            input.year = T;
            input.generalDeclarationYear = settings.GeneralDeclarationYear;
            input.messagesOn = true;
            if (auto* v = dynamic_cast<declarations::ValuationWindow*>(&w)) v->setInput(input);
            w.setVar(QStringLiteral("InputYear"), T);
            w.setVar(QStringLiteral("InputTaxpayerNo"), MUKNO);
            w.setVar(QStringLiteral("InputPropertyNo"), EMHARNO);
            w.setVar(QStringLiteral("PreviousYearValue"), 0);
        },
        afterClose);
}

void openCoOwnerShares(const TitleDeedKeys& keys, const AfterClose& afterClose)
{
    if (property::showCoOwners(
            {keys.PAFTA.left(15), keys.ADA.left(15), keys.PARSEL.left(15), keys.CILT.left(15), keys.SAYFA.left(15)}))
        afterClose();
}

} // namespace declaration_screens
