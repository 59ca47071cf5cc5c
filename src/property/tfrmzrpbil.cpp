/*
 * Displays one declared property without editing. setRow stores the property and year, and each
 * showing runs FormActivate, which reads the matching row and hands it to the deed box and the
 * kind panel. setRow therefore has to come before the window is shown; on an open window it
 * changes nothing until FormActivate runs again.
 */
#include "property/tfrmzrpbil.h"

#include "property/kind_panels.h"
#include "property/property_record.h"
#include "property/property_views.h"
#include "shell/handler_boundary.h"
#include "shell/undm.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace property {

TFRMZRPBIL::TFRMZRPBIL(shell::TDM& dm, shell::GlobalSettings&, QWidget* parent) : ZForm(parent), dm_(dm)
{
    setObjectName(QStringLiteral("TFRMZRPBIL"));
    setWindowTitle(QStringLiteral("ZERPA BİLGİLERİ"));
    setScreenRight(kPropertyRightCode);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(deedBox(this, false, QStringLiteral("/")));
    auto* right = new QVBoxLayout;
    panels_ = std::make_unique<KindPanels>(this, KindPanels::Source::Declaration);
    right->addWidget(panels_->widget());
    BtnCikis = new QPushButton(QStringLiteral("ESC-Çıkış"), this);
    BtnCikis->setAutoDefault(false);
    right->addWidget(BtnCikis, 0, Qt::AlignRight);
    layout->addLayout(right);
    bindCommand(shell::Command::Exit, BtnCikis, [this] { closeFromButton(false); });
}

void TFRMZRPBIL::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    shell::runGuarded([this] { FormActivate(); });
}

void TFRMZRPBIL::FormActivate()
{
    rows_ = declaredProperty(dm_.main(), property_.MUKNO, property_.EMTUR, property_.EMHARNO, year_);
    // Should several rows come back, the first is shown; with none, both panels receive null.
    const ListedRow* r = rows_.isEmpty() ? nullptr : &rows_.first();
    showDeed(r);
    panels_->show(r);
}

} // namespace property
