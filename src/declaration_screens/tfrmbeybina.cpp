/*
 * Extends the shared declaration form window with two more print buttons for buildings. A click
 * runs inside runGuarded, asks mayPrint() first and then prints the sheet through whilePrinting().
 * Both sheets take the taxpayer from the base window, but one is given today's date and the other
 * currentYear().
 */
#include "declaration_screens/tfrmbeybina.h"

#include "declaration_screens/form_rows.h"
#include "declaration_screens/value_sheets.h"
#include "shell/global_settings.h"
#include "shell/printing_flag.h"
#include "shell/handler_boundary.h"
#include "shell/undm.h"

#include <QDate>
#include <QHBoxLayout>
#include <QPushButton>

namespace declaration_screens {

TFRMBEYBINA::TFRMBEYBINA(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : DeclarationFormWindow(PropertyKind::Building, QStringLiteral("TFRMBEYBINA"),
                            QStringLiteral("BİNA BİLDİRİM YAZDIRMA İŞLEMİ"),
                            QStringLiteral("YAZDIRILACAK BİNA LİSTESİ"), dm, settings, parent)
{
    BitBtn3 = new QPushButton(QStringLiteral("Vergi Değeri Yazdır"), this);
    BitBtn4 = new QPushButton(QStringLiteral("Rayiç Yazdır"), this);
    for (QPushButton* b : {BitBtn3, BitBtn4}) {
        b->setAutoDefault(false);
        // Both buttons go in at index 1, so the second pushes the first along: BitBtn4 ends up
        // before BitBtn3 in the row.
        buttons()->insertWidget(1, b);
        addPrintButton(b);
    }
    // Buttons without a key of their own; their handlers ask for the right themselves.
    connect(BitBtn3, &QPushButton::clicked, this,
            [this] { shell::runGuarded([this] { BitBtn3Click(); }, &dm_.main()); });
    connect(BitBtn4, &QPushButton::clicked, this,
            [this] { shell::runGuarded([this] { BitBtn4Click(); }, &dm_.main()); });
}

void TFRMBEYBINA::BitBtn3Click()
{
    if (!mayPrint()) return;
    // The lists behind keep their rows while the sheet is shown; the openers clear it again.
    const shell::PrintingFlag flag(settings_.PrintingInProgress, shell::PrintingFlag::After::Kept);
    // The flag above is a local object, so it is set before printing starts and lasts until the
    // handler returns.
    whilePrinting([this] { printTaxValueSheet(dm_.main(), settings_, taxpayerNo(), QDate::currentDate()); });
}

void TFRMBEYBINA::BitBtn4Click()
{
    if (!mayPrint()) return;
    whilePrinting([this] { printMarketValueSheet(dm_.main(), settings_, taxpayerNo(), currentYear()); });
}

} // namespace declaration_screens
