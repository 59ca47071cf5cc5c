#include "debts/tfrmborclist2.h"
#include "shell/right_codes.h"

#include "platform/db/connection.h"
#include "platform/report/report_layout.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/undm.h"

#include <QAbstractTableModel>
#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace debts {

namespace {

constexpr int kPageRows = 200;

const QStringList kTitles = {QStringLiteral("Mükellef No"), QStringLiteral("Sicil No"), QStringLiteral("Adı Ve Soyadı"),
                             QStringLiteral("Baba"),        QStringLiteral("Mesleği"),  QStringLiteral("Thk.Tut."),
                             QStringLiteral("Tahsil"),      QStringLiteral("Bakiye")};

} // namespace

class AccruedCollectedModel : public QAbstractTableModel {
public:
    AccruedCollectedModel(QObject* parent, db::Connection& connection)
        : QAbstractTableModel(parent), connection_(connection)
    {
    }
    void reset(const AccruedCollectedFilter& filter)
    {
        beginResetModel();
        filter_ = filter;
        rows_.clear();
        done_ = false;
        endResetModel();
        fetchMore({});
    }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_.size(); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : kTitles.size(); }
    bool canFetchMore(const QModelIndex& parent) const override { return !parent.isValid() && !done_; }
    void fetchMore(const QModelIndex& parent) override
    {
        if (parent.isValid() || done_) return;
        const QList<AccruedCollectedRow> page = readAccruedCollected(connection_, filter_, rows_.size(), kPageRows);
        done_ = page.size() < kPageRows;
        if (page.isEmpty()) return;
        beginInsertRows({}, rows_.size(), rows_.size() + page.size() - 1);
        rows_ += page;
        endInsertRows();
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= rows_.size()) return {};
        if (role == Qt::TextAlignmentRole && index.column() >= 5)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        if (role != Qt::DisplayRole) return {};
        const AccruedCollectedRow& r = rows_.at(index.row());
        switch (index.column()) {
        case 0: return r.MUKNO;
        case 1: return r.TEKSICNO;
        case 2: return r.BILGI();
        case 3: return r.BABA;
        case 4: return r.MESLEK;
        case 5: return report::amountText(r.THKTUT.units());
        case 6: return report::amountText(r.TAHSIL.units());
        case 7: return report::amountText(r.KALAN().units());
        default: return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole) return kTitles.value(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    const QList<AccruedCollectedRow>& rows() const { return rows_; }

private:
    db::Connection& connection_;
    AccruedCollectedFilter filter_;
    QList<AccruedCollectedRow> rows_;
    bool done_ = true;
};

TFRMBORCLIST2::TFRMBORCLIST2(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings)
{
    setObjectName("TFRMBORCLIST2");
    setWindowTitle(QStringLiteral("BORÇ LİSTESİ - Tahakkuk Tahsilat "));
    // A report of the "Raporlar" branch: its view right guards the window and its commands.
    setScreenRight(shell::right_code::kReports);
    resize(1000, 600);
    auto* layout = new QVBoxLayout(this);
    auto* filters = new QHBoxLayout;
    auto* orderBox = new QGroupBox(QStringLiteral("Sıralama"), this);
    auto* orderLayout = new QVBoxLayout(orderBox);
    Siralama = new QButtonGroup(this);
    int id = 0;
    for (const QString& caption : {QStringLiteral("Mükellef No"), QStringLiteral("Adı,Soyadı")}) {
        auto* b = new QRadioButton(caption, orderBox);
        Siralama->addButton(b, id++);
        orderLayout->addWidget(b);
    }
    Siralama->button(0)->setChecked(true);
    filters->addWidget(orderBox);
    auto* form = new QFormLayout;
    CbSicilTuru = new QComboBox(this);
    for (PersonType t : {PersonType::All, PersonType::Private, PersonType::Corporate, PersonType::Public})
        CbSicilTuru->addItem(personTypeText(t), static_cast<int>(t));
    form->addRow(QStringLiteral(" Sicil Türü"), CbSicilTuru);
    CbMeslek = new QComboBox(this);
    form->addRow(QStringLiteral(" MeslekTürü"), CbMeslek);
    filters->addLayout(form, 1);
    SBISLEM = new QPushButton(QStringLiteral("Sorgula"), this);
    SBISLEM->setAutoDefault(false);
    filters->addWidget(SBISLEM);
    layout->addLayout(filters);
    auto* gridBox = new QGroupBox(QStringLiteral("BORÇ LİSTESİ"), this);
    auto* gridLayout = new QVBoxLayout(gridBox);
    Grid = new QTableView(gridBox);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->hide();
    model_ = new AccruedCollectedModel(this, dm_.main());
    Grid->setModel(model_);
    gridLayout->addWidget(Grid);
    layout->addWidget(gridBox, 1);
    auto* buttons = new QHBoxLayout;
    BtnCikis = new QPushButton(QStringLiteral("ESC-Çıkış"), this);
    BtnCikis->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(BtnCikis);
    layout->addLayout(buttons);

    bindCommand(shell::Command::Search, SBISLEM, [this] { SORGULA(); });
    bindCommand(shell::Command::Exit, BtnCikis, [this] { closeFromButton(0); });
    const auto requery = [this] {
        if (!filling_ && autoQuery()) shell::runGuarded([this] { SORGULA(); });
    };
    connect(Siralama, &QButtonGroup::idClicked, this, requery);
    connect(CbSicilTuru, &QComboBox::currentIndexChanged, this, requery);
    connect(CbMeslek, &QComboBox::currentIndexChanged, this, [this, requery](int index) {
        if (filling_) return;
        professionCode_ = index > 0 ? CbMeslek->currentData().toInt() : -1;
        requery();
    });
}

void TFRMBORCLIST2::keyPressEvent(QKeyEvent* event)
{
    // Only the keys this screen names run commands; the query and the summary have none.
    const int k = event->key();
    if (k == Qt::Key_F3) {
        event->accept();
        return;
    }
    ZForm::keyPressEvent(event);
}

void TFRMBORCLIST2::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    shell::runGuarded([this] { activate(); });
}

bool TFRMBORCLIST2::autoQuery() const { return settings_.registry.RSOR == QLatin1String("A"); }

void TFRMBORCLIST2::activate()
{
    filling_ = true;
    CbSicilTuru->setCurrentIndex(0);
    CbMeslek->clear();
    CbMeslek->addItem(QStringLiteral("TÜMÜ"), -1);
    db::Query q = dm_.main().prepare(QStringLiteral("SELECT MESLEK, MESKOD FROM MESLEK ORDER BY MESLEK"));
    q.exec();
    while (q.next()) CbMeslek->addItem(q.value(0).toString(), q.value(1).toInt());
    CbMeslek->setCurrentIndex(0);
    professionCode_ = -1;
    filling_ = false;
    SBISLEM->setVisible(!autoQuery());
    if (autoQuery()) SORGULA();
}

AccruedCollectedFilter TFRMBORCLIST2::filter() const
{
    AccruedCollectedFilter f;
    f.order = Siralama->checkedId() == 1 ? DebtListOrder::ByName : DebtListOrder::ByNumber;
    f.personType = static_cast<PersonType>(CbSicilTuru->currentData().toInt());
    f.professionCode = professionCode_;
    return f;
}

void TFRMBORCLIST2::SORGULA()
{
    ++queries_;
    model_->reset(filter());
}

QList<AccruedCollectedRow> TFRMBORCLIST2::listedRows()
{
    while (model_->canFetchMore({})) model_->fetchMore({});
    return model_->rows();
}

int TFRMBORCLIST2::loadedRows() const { return model_->rowCount(); }

} // namespace debts
