/*
 * Lets the user choose a province and then one of its districts from lists that a land-registry
 * client delivers. Each new opening drops the earlier pick, empties both grids and fetches the
 * provinces; a double click in the left grid fetches districts into the right one, and a double
 * click there stores the district and closes the window as accepted. Both fetches go through
 * places(), which runs the exchange and returns a list or nothing. The caller reads picked() after
 * the window has closed.
 */
#include "property/tfrmtbissec.h"

#include "property/land_registry_screens.h"
#include "property/property_record.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/screen_panels.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QShowEvent>
#include <QVBoxLayout>

namespace property {

namespace {

QTableWidget* placeGrid(QWidget* parent, const QString& idTitle, const QString& nameTitle)
{
    auto* grid = new QTableWidget(0, 2, parent);
    grid->setHorizontalHeaderLabels({idTitle, nameTitle});
    shell::setUpListGrid(grid);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

// The grid comes back through the reference, so the constructor fills its StringGrid members and
// the box in one call and can connect to them afterwards.
QWidget* placeBox(QWidget* parent, const QString& title, QTableWidget*& grid, const QString& idTitle,
                  const QString& nameTitle)
{
    auto* box = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(box);
    grid = placeGrid(box, idTitle, nameTitle);
    layout->addWidget(grid);
    layout->addWidget(new QLabel(QStringLiteral("Seçmek için çift tıklayınız"), box));
    return box;
}

} // namespace

TFRMTBISSEC::TFRMTBISSEC(shell::GlobalSettings& settings, QWidget* parent) : ZForm(parent), settings_(settings)
{
    setObjectName("TFRMTBISSEC");
    setWindowTitle(QStringLiteral("TakBis İl / İlçe Seçimi"));
    setScreenRight(kPropertyRightCode);
    resize(640, 520);
    auto* layout = new QVBoxLayout(this);
    auto* lists = new QHBoxLayout;
    lists->addWidget(placeBox(this, QStringLiteral("İl Listesi"), StringGrid1, QStringLiteral("İl ID"),
                              QStringLiteral("İl Adı")));
    lists->addWidget(placeBox(this, QStringLiteral("İlçe Listesi"), StringGrid2, QStringLiteral("İlçe ID"),
                              QStringLiteral("İlçe Adı")));
    layout->addLayout(lists, 1);
    auto* buttons = new QHBoxLayout;
    SB8 = new QPushButton(QStringLiteral("Çıkış"), this);
    SB8->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(SB8);
    layout->addLayout(buttons);

    bindCommand(shell::Command::Exit, SB8, [this] { closeFromButton(false); });
    connect(StringGrid1, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        if (mayOpen()) shell::runGuarded([this, row] { StringGrid1DblClick(row); });
    });
    connect(StringGrid2, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        if (mayOpen()) shell::runGuarded([this, row] { StringGrid2DblClick(row); });
    });
}

void TFRMTBISSEC::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    // A window restored by the window system is the same use, not a new opening.
    if (event->spontaneous()) return;
    // The window can be shown more than once, so whatever an earlier use left is dropped before
    // the provinces are asked for again.
    activated_ = false;
    pick_ = {};
    StringGrid1->setRowCount(0);
    StringGrid2->setRowCount(0);
    // The client runs once the window is up, so its wait window has the picker to stand on and a
    // picker that must close again can do so.
    QTimer::singleShot(0, this, [this] {
        // When the timer fires the window may be hidden already, or the set-up may have run; in
        // both cases nothing is fetched.
        if (isVisible() && !activated_) shell::runGuarded([this] { FormActivate(); });
    });
}

void TFRMTBISSEC::FormActivate()
{
    // Set before the exchange, so a second timer still queued finds the flag up and does not fetch
    // the provinces again.
    activated_ = true;
    ExchangeRequest request;
    request.mode = ExchangeMode::Provinces;
    if (const auto list = places(request)) fill(StringGrid1, *list);
}

std::optional<QList<LandRegistryPlace>> TFRMTBISSEC::places(const ExchangeRequest& base)
{
    // Callers fill in only the mode and, for districts, the province; the folder and the key are
    // added to this copy.
    ExchangeRequest request = base;
    request.programFolder = settings_.ExeDir;
    request.key = settings_.ETANIM.TOKEN;
    const ExchangeResult result = runLandRegistryExchange(this, request);
    switch (result.outcome) {
    case ExchangeOutcome::Read: return parsePlaces(landRegistryLines(result.bytes));
    case ExchangeOutcome::Cancelled: return std::nullopt;
    // Without a client no list can ever arrive, so the picker closes unaccepted. Other failures
    // leave it open, and a double click on a province can try again.
    case ExchangeOutcome::NotStarted:
        shell::showWarning(result.message);
        closeFromButton(false);
        return std::nullopt;
    default: shell::showWarning(result.message); return std::nullopt;
    }
}

void TFRMTBISSEC::fill(QTableWidget* grid, const QList<LandRegistryPlace>& list)
{
    grid->setRowCount(0);
    grid->setRowCount(static_cast<int>(list.size()));
    for (int i = 0; i < list.size(); ++i) {
        grid->setItem(i, 0, new QTableWidgetItem(list[i].id));
        grid->setItem(i, 1, new QTableWidgetItem(list[i].name));
    }
}

void TFRMTBISSEC::StringGrid1DblClick(int row)
{
    // Emptied before the fetch, so a cancelled or failed one cannot leave the districts of another
    // province beside the new provinceId.
    StringGrid2->setRowCount(0);
    const QTableWidgetItem* idCell = row >= 0 && row < StringGrid1->rowCount() ? StringGrid1->item(row, 0) : nullptr;
    const std::optional<qint32> id = idCell ? landRegistryId(idCell->text()) : std::nullopt;
    if (!id) return;
    pick_.provinceId = *id;
    ExchangeRequest request;
    request.mode = ExchangeMode::Districts;
    // The exchange gets the id as the text of the cell, while pick_ keeps the parsed number.
    request.provinceId = idCell->text();
    if (const auto list = places(request)) fill(StringGrid2, *list);
}

void TFRMTBISSEC::StringGrid2DblClick(int row)
{
    const QTableWidgetItem* idCell = row >= 0 && row < StringGrid2->rowCount() ? StringGrid2->item(row, 0) : nullptr;
    if (!idCell || idCell->text().isEmpty()) return;
    const std::optional<qint32> id = landRegistryId(idCell->text());
    // District 0 means "none chosen yet" to TFRMTBISTNM, so only a positive id may close the
    // picker as accepted.
    if (!id || *id <= 0) return;
    pick_.districtId = *id;
    closeFromButton(true);
}

std::optional<DistrictPick> TFRMTBISSEC::picked() const
{
    // After a double click on a province alone, pick_ holds that province with district 0; the
    // test keeps such a half pick from the caller.
    if (!accepted()) return std::nullopt;
    return pick_;
}

} // namespace property
