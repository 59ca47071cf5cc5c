/*
 * Holds the common frame of the sale windows: the constructor makes an empty column, the derived
 * window fills it, and each showing runs its opening(). Parts appear in the order they are added,
 * so addSaleButtons() comes last. resetVoucher() and HAKVER() use widgets that the two add
 * functions create, and need those calls first.
 */
#include "property/sale_detail_panels.h"

#include "property/property_record.h"
#include "property/sale_panels.h"
#include "property/sales.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/rights.h"
#include "shell/screen_panels.h"

#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace property {

SaleDetailForm::SaleDetailForm(shell::TDM& dm, shell::GlobalSettings& settings, const QString& name,
                               const QString& title, QSize size, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings)
{
    setObjectName(name);
    setWindowTitle(title);
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    setScreenRight(kSalesRightCode);
    resize(size);
    body_ = new QVBoxLayout(this);
}

void SaleDetailForm::addVoucherBox(bool withDemolished)
{
    body_->addWidget(saleVoucherBox(this, withDemolished, ComboBox2, EDFISNO, METAR, EDYEVNO, EDDUZ));
}

void SaleDetailForm::addSaleButtons()
{
    body_->addLayout(shell::buttonRow(
        this, {{&BitBtn2, QStringLiteral("F5-Kayıt")}, {&BitBtn1, QStringLiteral("F6-Vazgeç")}}, shell::RowAlign::Right));
    // The command carries the add right itself, besides the button state that HAKVER() sets.
    bindCommand(shell::Command::Save, BitBtn2, [this] { BitBtn2Click(); },
                shell::CommandRight{kSalesRightCode, shell::Right::Add});
    bindCommand(shell::Command::Cancel, BitBtn1, [this] { BitBtn1Click(); });
}

void SaleDetailForm::resetVoucher()
{
    resetSaleVoucher(ComboBox2, EDFISNO, METAR, EDYEVNO, EDDUZ, now().date(), settings_.ETANIM.THK);
}

void SaleDetailForm::showEvent(QShowEvent* event)
{
    // opening() is pure virtual and cannot be called from the base constructor, so it runs here,
    // after the base class has handled the event.
    ZForm::showEvent(event);
    shell::runGuarded([this] { opening(); });
}

void SaleDetailForm::HAKVER()
{
    shell::applyRights(settings_, kSalesRightCode, {{BitBtn2, shell::Right::Add}});
}

void SaleDetailForm::BitBtn1Click()
{
    closeFromButton(false);
}

} // namespace property
