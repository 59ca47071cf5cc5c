/*
 * Lists the construction costs of one period, optionally narrowed to one construction type, and
 * starts the work on them. period() and typeFilter() read the two filters, SORGULA() loads costs_
 * and fills the grid row for row, and changeCost() uses the grid row to find the chosen cost in
 * costs_. Editing, creating from property data and downloading reload through SORGULA() when done,
 * while the export hands over costs_ as loaded. HAKVER() sets what the user may start.
 */
#include "definitions/tfrmimalbed.h"
#include "platform/progress/progress_window.h"

#include "definitions/depreciation.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/rights.h"
#include "shell/screen_panels.h"
#include "shell/undm.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace definitions {

TFRMIMALBED::TFRMIMALBED(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings)
{
    setObjectName("TFRMIMALBED");
    setWindowTitle(QStringLiteral("İNŞAAT MALİYET BEDELLERİ"));
    setScreenRight(kConstructionCostsRight);
    resize(760, 520);
    auto* layout = new QVBoxLayout(this);
    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("Dönemi"), this));
    PeriodEdit = new QLineEdit(this);
    // In a Qt mask "0" allows a digit without requiring it, so the text can be shorter than four;
    // that is why isPeriod() is asked before the period is used.
    PeriodEdit->setInputMask(QStringLiteral("0000;_"));
    filters->addWidget(PeriodEdit);
    filters->addWidget(new QLabel(QStringLiteral(" İnşaat Türü"), this));
    TypeBox = new QComboBox(this);
    filters->addWidget(TypeBox, 1);
    layout->addLayout(filters);
    auto* title = new QLabel(QStringLiteral("HESAP LİSTESİ"), this);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    CostGrid = new QTableWidget(0, 4, this);
    CostGrid->setHorizontalHeaderLabels({QStringLiteral("İnşaat Türü"), QStringLiteral("İnşaat Sınıfı"),
                                         QStringLiteral("Kullanım Şekli"), QStringLiteral("Bedeli")});
    shell::setUpListGrid(CostGrid);
    CostGrid->horizontalHeader()->setStretchLastSection(true);
    CostGrid->setContextMenuPolicy(Qt::ActionsContextMenu);
    CreateItem = new QAction(QStringLiteral("Zerpa Bilgilerinden Oluştur"), CostGrid);
    DownloadItem = new QAction(QStringLiteral("İnternetten Güncelle"), CostGrid);
    CostGrid->addAction(CreateItem);
    CostGrid->addAction(DownloadItem);
    layout->addWidget(CostGrid);
    layout->addLayout(shell::buttonRow(this, {{&BtnYeni, QStringLiteral("F2-Yeni Hesap")},
                                              {&BtnDegis, QStringLiteral("F4-Değiş")},
                                              {&BtnExcel, QStringLiteral("Excel Aktar")},
                                              {&BtnCikis, QStringLiteral("ESC-Çıkış")}}));

    bindCommand(shell::Command::New, BtnYeni, [this] { newCost(); }, {kConstructionCostsRight, shell::Right::Add});
    bindCommand(shell::Command::Change, BtnDegis, [this] { changeCost(); },
                {kConstructionCostsRight, shell::Right::Change});
    bindCommand(shell::Command::Exit, BtnCikis, [this] { closeFromButton(false); });
    bindCommand(shell::Command::Print, BtnExcel, [this] { exportList(); });
    connect(CostGrid, &QTableWidget::cellDoubleClicked, this, [this] { runCommand(shell::Command::Change); });
    // This signal also fires when code fills the box, whereas textEdited below comes from typing
    // alone.
    connect(TypeBox, &QComboBox::currentIndexChanged, this, [this] { shell::runGuarded([this] { SORGULA(); }); });
    connect(PeriodEdit, &QLineEdit::textEdited, this,
            [this](const QString& text) { shell::runGuarded([this, text] { periodTyped(text); }); });
    connect(CreateItem, &QAction::triggered, this, [this] {
        if (CreateItem->isEnabled() && mayOpen()) shell::runGuarded([this] { createFromProperties(); });
    });
    connect(DownloadItem, &QAction::triggered, this, [this] {
        if (DownloadItem->isEnabled() && mayOpen()) shell::runGuarded([this] { download(); });
    });

    openCostEditor = [](OpenMode mode, const CostKey& key) { editCost({mode, key}); };
    askDownloadOptions = [] { return definitions::askDownloadOptions(); };
}

void TFRMIMALBED::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    // Shown again by the window system (restored from the task bar): the screen goes on as it was.
    if (!event->spontaneous()) shell::runGuarded([this] { activate(); });
}

void TFRMIMALBED::activate()
{
    {
        // Clearing and filling TypeBox moves its index, which would run SORGULA() on a half-filled
        // box. The blockers end with this scope, and the list is then read once.
        const QSignalBlocker quietPeriod(PeriodEdit);
        const QSignalBlocker quietType(TypeBox);
        PeriodEdit->setText(settings_.registry.YIL);
        TypeBox->clear();
        TypeBox->addItem(QStringLiteral("TÜMÜ"), 0);
        for (const Choice& t : constructionTypes(dm_.main())) TypeBox->addItem(t.text, t.value);
        TypeBox->setCurrentIndex(0);
    }
    SORGULA();
    HAKVER();
}

void TFRMIMALBED::HAKVER()
{
    shell::applyRights(settings_, kConstructionCostsRight,
                       {{BtnYeni, shell::Right::Add}, {BtnDegis, shell::Right::Change}});
    // Creating adds rows; the download changes costs, and adds rows when asked to.
    CreateItem->setEnabled(shell::isAllowed(settings_, kConstructionCostsRight, shell::Right::Add));
    DownloadItem->setEnabled(shell::isAllowed(settings_, kConstructionCostsRight, shell::Right::Change));
}

QString TFRMIMALBED::period() const
{
    return PeriodEdit->text().left(4);
}

qint64 TFRMIMALBED::typeFilter() const
{
    // Both the first entry and an empty box, whose index is -1, give 0.
    return TypeBox->currentIndex() <= 0 ? 0 : TypeBox->currentData().toLongLong();
}

void TFRMIMALBED::SORGULA()
{
    // A period that isPeriod() refuses empties the list without a query.
    costs_ = isPeriod(period()) ? listCosts(dm_.main(), period(), typeFilter()) : QList<CostRow>();
    CostGrid->setRowCount(costs_.size());
    for (int r = 0; r < costs_.size(); ++r) {
        const CostRow& c = costs_[r];
        // An unset BEDEL gives an empty cell, so it is not mistaken for a cost of zero.
        const QStringList cells = {c.ITUR, c.ISINIF, c.KULSEK, c.BEDEL ? c.BEDEL->toDisplay() : QString()};
        for (int col = 0; col < cells.size(); ++col) {
            auto* item = new QTableWidgetItem(cells[col]);
            if (col == 3) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            CostGrid->setItem(r, col, item);
        }
    }
    // The first row becomes current after a load that finds rows; changeCost() puts its own row
    // back afterwards.
    if (!costs_.isEmpty()) CostGrid->setCurrentCell(0, 0);
}

void TFRMIMALBED::selectCost(int row)
{
    if (row >= 0 && row < costs_.size()) CostGrid->setCurrentCell(row, 0);
}

void TFRMIMALBED::periodTyped(const QString& text)
{
    // While the user types, the field already holds text; this branch is for a direct call with
    // another value.
    if (PeriodEdit->text() != text) {
        const QSignalBlocker quiet(PeriodEdit);
        PeriodEdit->setText(text);
    }
    // With an unfinished period the grid and costs_ stay as they were until the text is a period
    // again.
    if (isPeriod(period())) SORGULA();
}

void TFRMIMALBED::newCost()
{
    if (!isPeriod(period())) {
        shell::showWarning(costSaveMessage(CostSave::BadPeriod));
        return;
    }
    // The new key carries the period shown and leaves its other parts at their defaults.
    if (openCostEditor) openCostEditor(OpenMode::New, CostKey{period()});
    SORGULA();
}

void TFRMIMALBED::changeCost()
{
    const int row = CostGrid->currentRow();
    if (row < 0 || row >= costs_.size()) return;
    // A copy, not a reference: SORGULA() replaces costs_, and the key is still needed to find the
    // row afterwards.
    const CostKey key = costs_[row].key;
    if (openCostEditor) openCostEditor(OpenMode::Change, key);
    SORGULA();
    // If the key is no longer listed, the first row chosen by SORGULA() stays current.
    for (int r = 0; r < costs_.size(); ++r)
        if (costs_[r].key == key) selectCost(r);
}

void TFRMIMALBED::createFromProperties()
{
    if (!isPeriod(period())) {
        shell::showWarning(costSaveMessage(CostSave::BadPeriod));
        return;
    }
    if (!shell::askYesNo(kCreateFromPropertiesQuestion)) return;
    createCostsFromProperties(dm_.main(), period());
    SORGULA();
}

void TFRMIMALBED::download()
{
    if (!isPeriod(period())) {
        shell::showWarning(costSaveMessage(CostSave::BadPeriod));
        return;
    }
    // Cancel and a missing function both give an empty optional, and the method ends before the
    // database is touched.
    const std::optional<DownloadOptions> options = askDownloadOptions ? askDownloadOptions() : std::nullopt;
    if (!options) return;
    // Adding the rows this database lacks needs the add letter as well.
    if (options->insertMissing && !shell::isAllowed(settings_, kConstructionCostsRight, shell::Right::Add)) {
        shell::showWarning(shell::kNoRightMessage);
        return;
    }
    // Made before the call because downloadCosts() reports through it; being local, it lasts until
    // the method returns.
    progress::ProgressWindow progress(QStringLiteral("Ana makinadan maliyetler alınıyor..."), this);
    const DownloadOutcome outcome = downloadCosts(dm_.main(), centralPlace ? centralPlace() : db::ConnectionParams{},
                                                  period(), *options, {}, progress.report());
    const QString message = downloadMessage(outcome);
    // One text serves both cases; the kind decides whether it is shown as information or as a
    // warning.
    if (outcome.kind == DownloadOutcome::Done)
        shell::showInformation(message);
    else
        shell::showWarning(message);
    // The list is read again whatever the outcome.
    SORGULA();
}

QString TFRMIMALBED::exportList()
{
    // Exports the rows last loaded, with their period and type filter, and runs no new query here.
    return exportCosts(costs_);
}

} // namespace definitions
