/*
 * Shows the unused taxpayer numbers in a grid and remembers the one double-clicked. Each showing
 * drops the previous choice and starts BOSLISTELE, which fills FreeNumbersModel once the
 * background read delivers. A double click goes through pick, which asks the same model for the
 * cell's number and closes the window. The screen's right depends on picking_ and is settled again
 * before each opening.
 */
#include "shell/right_codes.h"
#include "registry/tfrmbosmuk.h"

#include "registry/search_dialog.h"
#include "platform/db/connection.h"
#include "shell/background_read_window.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/undm.h"

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace registry {

// The free numbers row by row, four to a row.
class FreeNumbersModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setNumbers(FreeTaxpayerNumbers numbers)
    {
        // The reset makes the view drop its old indexes and ask for the row count again, which
        // changes with the numbers.
        beginResetModel();
        numbers_ = std::move(numbers);
        endResetModel();
    }
    const FreeTaxpayerNumbers& numbers() const { return numbers_; }

    std::optional<qint64> number(int row, int column) const
    {
        if (row < 0 || column < 0 || column >= kFreeNumberColumns) return std::nullopt;
        // Widened before multiplying, so a high row cannot overflow int. With four columns, row 2
        // and column 1 give index 9; cells of the last row beyond the count hold nothing.
        const qint64 i = qint64(row) * kFreeNumberColumns + column;
        if (i >= numbers_.count()) return std::nullopt;
        return numbers_.at(i);
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        if (parent.isValid()) return 0;
        // Rounds up so a partly filled row is still shown: 9 numbers give (9 + 3) / 4 = 3 rows,
        // the last holding one.
        return int((numbers_.count() + kFreeNumberColumns - 1) / kFreeNumberColumns);
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : kFreeNumberColumns; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::TextAlignmentRole) return int(Qt::AlignRight | Qt::AlignVCenter);
        if (role != Qt::DisplayRole) return {};
        const auto n = number(index.row(), index.column());
        return n ? QVariant(QString::number(*n)) : QVariant();
    }

private:
    FreeTaxpayerNumbers numbers_;
};

TFRMBOSMUK::TFRMBOSMUK(shell::TDM& dm, shell::GlobalSettings&, QWidget* parent) : ZForm(parent), dm_(dm)
{
    setObjectName(QStringLiteral("TFRMBOSMUK"));
    setWindowTitle(QStringLiteral("KULLANILMAYAN MÜKELLEF NO"));
    chooseRight();
    resize(420, 460);
    auto* layout = new QVBoxLayout(this);
    model_ = new FreeNumbersModel(this);
    Grid = new QTableView(this);
    Grid->setModel(model_);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->horizontalHeader()->hide();
    Grid->verticalHeader()->hide();
    Grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    layout->addWidget(Grid, 1);
    LIpucu = new QLabel(QStringLiteral("Seçmek İçin Çift Tıklayınız.."), this);
    layout->addWidget(LIpucu);
    auto* bottom = new QHBoxLayout;
    LSayi = new QLabel(this);
    bottom->addWidget(LSayi, 1);
    BtnCikis = new QPushButton(QStringLiteral("ESC-Çıkış"), this);
    // In a dialog push buttons are auto-default, so Enter could otherwise trigger the exit.
    BtnCikis->setAutoDefault(false);
    bottom->addWidget(BtnCikis);
    layout->addLayout(bottom);

    bindCommand(shell::Command::Exit, BtnCikis, [this] { closeFromButton(false); });
    connect(Grid, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        shell::runGuarded([this, index] { pick(index.row(), index.column()); });
    });
}

void TFRMBOSMUK::chooseRight()
{
    // Picking a number is part of entering a taxpayer; only looking at the list is a report.
    setScreenRight(picking_ ? kTaxpayerRightCode : shell::right_code::kReports);
}

int TFRMBOSMUK::exec()
{
    // picking_ can change after construction, so the right chosen there may no longer fit.
    chooseRight();
    return ZForm::exec();
}

void TFRMBOSMUK::setVisible(bool visible)
{
    // Covers a window that is shown without exec; hiding leaves the right as it is.
    if (visible) chooseRight();
    ZForm::setVisible(visible);
}

void TFRMBOSMUK::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    // A window shown a second time must not still report the number picked before.
    picked_.reset();
    LIpucu->setVisible(picking_);
    shell::runGuarded([this] { BOSLISTELE(); });
}

void TFRMBOSMUK::BOSLISTELE()
{
    // Emptied first, so numbers from an earlier showing cannot be picked while the new read runs.
    model_->setNumbers({});
    LSayi->setText(QStringLiteral("Kullanılmayan Mükellef No Sayısı : %1").arg(0));
    // Every taxpayer number is read up to the gaps: aside, with "Vazgeç", as every long list
    // reads; a cancel leaves the list empty.
    shell::readAside<FreeTaxpayerNumbers>(this, dm_.main().params(),
                                          {[](db::Connection& c) { return freeTaxpayerNumbers(c); },
                                           [this](const FreeTaxpayerNumbers& numbers) {
                                               // The model comes first, because the label takes its
                                               // count from it.
                                               model_->setNumbers(numbers);
                                               LSayi->setText(QStringLiteral("Kullanılmayan Mükellef No Sayısı : %1")
                                                                  .arg(model_->numbers().count()));
                                           }});
}

const FreeTaxpayerNumbers& TFRMBOSMUK::numbers() const
{
    return model_->numbers();
}

std::optional<qint64> TFRMBOSMUK::cellNumber(int row, int column) const
{
    return model_->number(row, column);
}

void TFRMBOSMUK::pick(int row, int column)
{
    // An empty cell holds no number: the double click does nothing.
    const auto n = model_->number(row, column);
    if (!n) return;
    // Stored before closing, so the number is in place by the time the caller gets control back.
    picked_ = *n;
    closeFromButton(true);
}

} // namespace registry
