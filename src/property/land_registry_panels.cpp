#include "property/land_registry_panels.h"

#include "property/land_registry_screens.h"
#include "property/property_record.h"
#include "property/tfrmtbistnm.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/screen_panels.h"
#include "shell/screen_registry.h"
#include "shell/undm.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace property {

namespace {

QTableWidget* makeGrid(QWidget* parent, const QStringList& titles)
{
    auto* grid = new QTableWidget(0, static_cast<int>(titles.size()), parent);
    grid->setHorizontalHeaderLabels(titles);
    shell::setUpListGrid(grid);
    return grid;
}

} // namespace

LandRegistryScreen::LandRegistryScreen(shell::TDM& dm, shell::GlobalSettings& settings, const QString& name,
                                       QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings)
{
    setObjectName(name);
    setWindowTitle(QStringLiteral("TAKBİS Entegrasyonu"));
    setScreenRight(kPropertyRightCode);
    resize(1200, 760);
    body_ = new QVBoxLayout(this);
}

QVBoxLayout* LandRegistryScreen::fetchCommands(QWidget* parent, const QString& caption)
{
    auto* commands = new QVBoxLayout;
    SB9 = new QPushButton(caption, parent);
    SB9->setAutoDefault(false);
    ComboBox2 = new QComboBox(parent);
    ComboBox2->addItems(statusFilterItems());
    commands->addWidget(SB9);
    commands->addWidget(ComboBox2);
    commands->addStretch();
    return commands;
}

QVBoxLayout* LandRegistryScreen::immovableList(const QStringList& columns)
{
    auto* box = new QGroupBox(QStringLiteral("Takbis Taşınmaz Listesi"), this);
    auto* layout = new QVBoxLayout(box);
    DBGrid1 = makeGrid(box, columns);
    layout->addWidget(DBGrid1);
    body_->addWidget(box, 3);
    return layout;
}

QVBoxLayout* LandRegistryScreen::lowerList(const QString& title, const QStringList& columns)
{
    auto* box = new QGroupBox(title, this);
    auto* layout = new QVBoxLayout(box);
    DBGrid5 = makeGrid(box, columns);
    DBGrid5->setContextMenuPolicy(Qt::ActionsContextMenu);
    layout->addWidget(DBGrid5);
    body_->addWidget(box, 2);
    return layout;
}

void LandRegistryScreen::finishLayout()
{
    body_->addLayout(shell::buttonRow(this, {{&SB6, QStringLiteral("Yazdır")}, {&SB8, QStringLiteral("Çıkış")}},
                                      shell::RowAlign::Right));
    setContextMenuPolicy(Qt::ActionsContextMenu);
    MahalleCaddeEsitle = new QAction(QStringLiteral("Mahalle / Cadde Eşitle"), this);
    addAction(MahalleCaddeEsitle);

    bindCommand(shell::Command::Search, SB9, [this] { SB9Click(); });
    bindCommand(shell::Command::Print, SB6, [this] { SB6Click(); });
    bindCommand(shell::Command::Exit, SB8, [this] { closeFromButton(false); });
    connect(MahalleCaddeEsitle, &QAction::triggered, this, [this] {
        if (mayOpen()) shell::runGuarded([this] { MahalleCaddeEsitleClick(); });
    });
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_) shell::runGuarded([this] { GECSORGULA(); });
    });
}

QHBoxLayout* LandRegistryScreen::labelRow(QWidget* parent, std::initializer_list<CaptionedLabel> labels)
{
    auto* row = new QHBoxLayout;
    for (const auto& [caption, label] : labels) {
        if (!caption.isEmpty()) row->addWidget(new QLabel(caption, parent));
        *label = new QLabel(parent);
        row->addWidget(*label);
    }
    row->addStretch();
    return row;
}

void LandRegistryScreen::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    // A window restored by the window system is the same use, not a new opening.
    if (event->spontaneous()) return;
    shell::runGuarded([this] { FormActivate(); });
}

void LandRegistryScreen::hideEvent(QHideEvent* event)
{
    ZForm::hideEvent(event);
    // Minimised is not closed: the use and its rows stay.
    if (event->spontaneous()) return;
    releaseScratchRows();
}

void LandRegistryScreen::releaseScratchRows()
{
    if (scratchNo_ == 0) return;
    const qint64 number = scratchNo_;
    scratchNo_ = 0;
    shell::runGuarded([this, number] {
        if (dm_.hasMainConnection()) deleteScratchRows(dm_.main(), number);
    });
    forgetRows();
}

void LandRegistryScreen::FormActivate()
{
    releaseScratchRows();
    openingStarts();
    filling_ = true;
    ComboBox2->setCurrentIndex(0);
    filling_ = false;
    scratchNo_ = dm_.GENURET(QStringLiteral("GECNO"));
    openingShows();
}

StatusFilter LandRegistryScreen::statusFilter() const
{
    return statusFilterAt(ComboBox2->currentIndex());
}

QString LandRegistryScreen::provinceDistrict() const
{
    return settings_.ILADI + QStringLiteral(" / ") + settings_.ILCE;
}

void LandRegistryScreen::fetch(ExchangeMode mode, const std::function<void(ExchangeRequest&)>& fill,
                               const std::function<ScratchRead(const QByteArray&, const StoreOptions&)>& store)
{
    ExchangeRequest request;
    request.mode = mode;
    request.programFolder = settings_.ExeDir;
    request.key = settings_.ETANIM.TOKEN;
    fill(request);
    const ExchangeResult result = runLandRegistryExchange(this, request);
    if (result.outcome == ExchangeOutcome::Cancelled) return;
    if (result.outcome != ExchangeOutcome::Read) {
        shell::showWarning(result.message);
        return;
    }
    const ScratchRead read =
        storeLandRegistryAnswer(this, [&](const StoreOptions& options) { return store(result.bytes, options); });
    GECSORGULA();
    if (read.notStored > 0) shell::showWarning(notStoredMessage(read.notStored));
}

QTableWidgetItem* LandRegistryScreen::cell(const QString& text, bool number)
{
    auto* item = new QTableWidgetItem(text);
    if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

void LandRegistryScreen::putRow(QTableWidget* grid, int row, const QList<QTableWidgetItem*>& items)
{
    for (int c = 0; c < items.size(); ++c) grid->setItem(row, c, items[c]);
}

bool LandRegistryScreen::openNeighbourhoodMapping()
{
    auto* mapping = shell::ScreenRegistry::instance().screenAs<TFRMTBISTNM>(QStringLiteral("TFRMTBISTNM"));
    if (!mapping) return false;
    showLandRegistryDialog(*mapping);
    return true;
}

void LandRegistryScreen::MahalleCaddeEsitleClick()
{
    openNeighbourhoodMapping();
}

} // namespace property
