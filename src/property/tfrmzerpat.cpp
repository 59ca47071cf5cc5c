/*
 * Carries out the move of a single property to another taxpayer. reloadList reads the subject
 * property into rows_ and clearList empties it; both end in showProperty, which gives the first
 * row, or null when there is none, to the deed box and the kind panel. The transfer itself takes
 * kind and number from the subject and does not look at rows_.
 */
#include "property/tfrmzerpat.h"

#include "property/kind_panels.h"
#include "property/property_record.h"
#include "shell/global_settings.h"
#include "shell/undm.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace property {

TFRMZERPAT::TFRMZERPAT(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : PropertyTransferWindow(TransferMode::Move, dm, settings, parent)
{
    setObjectName(QStringLiteral("TFRMZERPAT"));
    auto* row = new QHBoxLayout;
    row->addWidget(deedBox(this, true));
    panels_ = std::make_unique<KindPanels>(this, KindPanels::Source::Property);
    row->addWidget(panels_->widget());
    body()->addLayout(row);
}

void TFRMZERPAT::reloadList()
{
    rows_ = transferProperty(dm().main(), taxpayerNo(), subject().EMTUR, subject().EMHARNO);
    showProperty();
}

void TFRMZERPAT::clearList()
{
    rows_.clear();
    showProperty();
}

void TFRMZERPAT::showProperty()
{
    const ListedRow* r = rows_.isEmpty() ? nullptr : &rows_.first();
    showDeed(r);
    panels_->show(r);
}

int TFRMZERPAT::transfer(const TransferRequest& request, const QDateTime& at)
{
    const TransferItem item{subject().EMTUR, subject().EMHARNO};
    return transferProperties(dm().main(), settings_, request, {item}, at);
}

TransferItem TFRMZERPAT::auditedItem() const
{
    // With nothing loaded, the subject stands in, so the audit still gets a kind and number.
    if (rows_.isEmpty())
        return {subject().EMTUR, subject().EMHARNO};
    return {rows_.first().text("EMTUR"), rows_.first().integer("EMHARNO")};
}

qint64 TFRMZERPAT::auditPropertyNo() const
{
    return subject().EMHARNO;
}

} // namespace property
