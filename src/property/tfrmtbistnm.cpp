/*
 * Shows the program's neighbourhoods, each with a combo that ties it to a land-registry
 * neighbourhood, and refreshes the list those combos offer. SORGULA() reads both lists from the
 * database and rebuilds the grid; it runs on opening, after each choice and after each attempt to
 * store a fetched list. A choice is written at once through mapNeighbourhood().
 * SpeedButton1Click() needs a district, asks TFRMTBISSEC for it once per use, runs the exchange
 * and hands the bytes read to the database. The district is kept in SelectedDistrictId until the
 * next opening.
 */
#include "property/tfrmtbistnm.h"

#include "platform/db/db_error.h"
#include "property/land_registry_screens.h"
#include "property/property_record.h"
#include "property/tfrmtbissec.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/screen_registry.h"
#include "shell/undm.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QDebug>

namespace property {

TFRMTBISTNM::TFRMTBISTNM(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings)
{
    setObjectName("TFRMTBISTNM");
    setWindowTitle(QStringLiteral("TakBis Mahalle Tanımları"));
    setScreenRight(kPropertyRightCode);
    resize(640, 560);
    auto* layout = new QVBoxLayout(this);

    auto* listBox = new QGroupBox(QStringLiteral("Mahalle / Köy Listesi"), this);
    auto* listLayout = new QVBoxLayout(listBox);
    DBGrid1 = new QTableWidget(0, 2, listBox);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Program Mahalle Adı"), QStringLiteral("Takbis Mahalle Adı")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    listLayout->addWidget(DBGrid1);
    layout->addWidget(listBox, 1);

    auto* buttons = new QHBoxLayout;
    SpeedButton1 = new QPushButton(QStringLiteral("TakBis Mahalle Getir"), this);
    SB4 = new QPushButton(QStringLiteral("Kayıt"), this);
    SB8 = new QPushButton(QStringLiteral("Vazgeç"), this);
    buttons->addWidget(SpeedButton1);
    buttons->addStretch();
    buttons->addWidget(SB4);
    buttons->addWidget(SB8);
    layout->addLayout(buttons);
    // In a dialog an automatic default button can be pressed by Enter, which here could start an
    // exchange or close the screen.
    for (QPushButton* b : {SpeedButton1, SB4, SB8}) b->setAutoDefault(false);

    bindCommand(shell::Command::Search, SpeedButton1, [this] { SpeedButton1Click(); });
    // The refresh commits itself; nothing else is pending, so both close the screen.
    bindCommand(shell::Command::Save, SB4, [this] { closeFromButton(true); });
    bindCommand(shell::Command::Cancel, SB8, [this] { closeFromButton(false); });
    setCommand(shell::Command::Exit, [this] { closeFromButton(false); });
}

void TFRMTBISTNM::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    // A window restored by the window system is the same use, not a new opening.
    if (event->spontaneous()) return;
    shell::runGuarded([this] { FormActivate(); });
}

void TFRMTBISTNM::FormActivate()
{
    // With both ids at 0 the first fetch of this use asks for a district; later ones reuse it.
    SelectedProvinceId = 0;
    SelectedDistrictId = 0;
    SORGULA();
}

void TFRMTBISTNM::SORGULA()
{
    // Row i of the grid shows mappings_[i], so the list and the rows are rebuilt together.
    mappings_ = neighbourhoodMappings(dm_.main());
    const QList<LandRegistryNeighbourhood> registry = registryNeighbourhoods(dm_.main());
    DBGrid1->setRowCount(0);
    // Going through zero rows discards the old combos with their cells, so no row keeps a choice
    // made from the former registry list.
    DBGrid1->setRowCount(static_cast<int>(mappings_.size()));
    for (int i = 0; i < mappings_.size(); ++i) {
        DBGrid1->setItem(i, 0, new QTableWidgetItem(mappings_[i].MAHALLE));
        DBGrid1->setItem(i, 1, new QTableWidgetItem(mappings_[i].TBISMAH));
        // The mapping is chosen in the cell: the land-registry neighbourhoods fetched last, or
        // none. A mapping whose id is not among them keeps its entry so it is not lost unseen.
        auto* choice = new QComboBox(DBGrid1);
        // The blank entry carries no data. It is what an untied neighbourhood shows, and the
        // handler below reads its invalid QVariant as "untie".
        choice->addItem(QString());
        for (const LandRegistryNeighbourhood& n : registry) choice->addItem(n.MAH, n.MHID);
        if (!mappings_[i].TBISID.isNull()) {
            int at = choice->findData(mappings_[i].TBISID.toLongLong());
            if (at < 0) {
                choice->addItem(QStringLiteral("(TakBis No %1)").arg(mappings_[i].TBISID.toLongLong()),
                                mappings_[i].TBISID.toLongLong());
                // For example, with three registry neighbourhoods the combo holds four entries; an
                // id not among them is added as the fifth, and count() - 1 selects index 4.
                at = choice->count() - 1;
            }
            choice->setCurrentIndex(at);
        }
        // The handler keeps the neighbourhood's own number and not the row, so the write does not
        // depend on the order of the grid.
        const qint64 MKOD = mappings_[i].MKOD;
        // The activated signal comes only from a choice by the user; setCurrentIndex() above does
        // not raise it, so filling the grid writes nothing.
        connect(choice, &QComboBox::activated, this, [this, choice, MKOD](int index) {
            shell::runGuarded([&] {
                const QVariant id = choice->itemData(index);
                mapNeighbourhood(MKOD, id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt);
            });
        });
        DBGrid1->setCellWidget(i, 1, choice);
    }
}

// The list is read again after a refusal too, which puts the combo back to the stored mapping.
void TFRMTBISTNM::mapNeighbourhood(qint64 MKOD, std::optional<qint64> MHID)
{
    const MappingResult result = setNeighbourhoodMapping(dm_.main(), MKOD, MHID);
    if (result.outcome != MappingOutcome::Set) shell::showWarning(result.message);
    // Deferred: the combo that asked is replaced by the new list.
    QMetaObject::invokeMethod(this, [this] { SORGULA(); }, Qt::QueuedConnection);
}

void TFRMTBISTNM::SpeedButton1Click()
{
    // A district picked earlier in this use skips the picker. Leaving the picker without a pick
    // keeps both ids at 0, so the next press asks again.
    if (SelectedDistrictId == 0) {
        auto* picker = shell::ScreenRegistry::instance().screenAs<TFRMTBISSEC>(QStringLiteral("TFRMTBISSEC"));
        if (!picker) return;
        if (!showLandRegistryDialog(*picker)) return;
        const std::optional<DistrictPick> pick = picker->picked();
        if (!pick) return;
        SelectedProvinceId = pick->provinceId;
        SelectedDistrictId = pick->districtId;
        if (SelectedDistrictId == 0) return;
    }
    ExchangeRequest request;
    request.mode = ExchangeMode::Neighbourhoods;
    request.programFolder = settings_.ExeDir;
    request.key = settings_.ETANIM.TOKEN;
    request.districtId = SelectedDistrictId;
    const ExchangeResult result = runLandRegistryExchange(this, request);
    // Only a result that was read goes on to the database. Cancelling is the user's own act and
    // passes silently; a client that did not start closes the screen. After other failures the
    // screen stays open with its district, so another press repeats the request without the
    // picker.
    switch (result.outcome) {
    case ExchangeOutcome::Read: break;
    case ExchangeOutcome::Cancelled: return;
    case ExchangeOutcome::NotStarted:
        shell::showWarning(result.message);
        closeFromButton(false);
        return;
    default: shell::showWarning(result.message); return;
    }
    try {
        replaceRegistryNeighbourhoods(dm_.main(), result.bytes);
    } catch (const db::DbError& e) {
        // Undone as a whole: the old list is still there. The engine's text goes to the log.
        qWarning().noquote() << QStringLiteral("land-registry neighbourhood refresh failed: ") + e.message();
        shell::showUnexpectedError(
            db::withReason(QStringLiteral("TakBis Mahalleleri Kaydedilemedi. Eski Liste Olduğu Gibi Duruyor."), e));
    }
    // Reached after a successful refresh and after a caught database error alike, so the combos
    // show what the database holds now.
    SORGULA();
}

} // namespace property
