#include "collections/tfrmthslist2.h"
#include "shell/right_codes.h"

#include "collections/collection_api.h"
#include "collections/tfrmthsicm2.h"
#include "collections/tfrmthskont.h"
#include "collections/tqrthslist2.h"
#include "platform/db/connection.h"
#include "platform/progress/progress_window.h"
#include "platform/report/list_print.h"
#include "platform/report/print_dialogs.h"
#include "shell/date_field.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/report_header.h"
#include "shell/screen_registry.h"
#include "shell/undm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace collections {

namespace {

const QString& kRight = shell::right_code::kReports;
const QString kCheckScreen = QStringLiteral("TFRMTHSKONT");
const QString kSummaryScreen = QStringLiteral("TFRMTHSICM2");

// The total label answers a double click (the total on demand when lists do not query at once).
class TotalLabel : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> onDoubleClick;

protected:
    void mouseDoubleClickEvent(QMouseEvent*) override
    {
        if (onDoubleClick) onDoubleClick();
    }
};

// Runs a statement of the screen; a range value that does not convert gets its message.
bool runChecked(const std::function<void()>& work, db::Connection* connection)
{
    return shell::runGuarded(
        [&work] {
            try {
                work();
            } catch (const DispatchInputError& e) {
                shell::showWarning(e.message());
                throw shell::Abort{};
            }
        },
        connection);
}

} // namespace

TFRMTHSLIST2::TFRMTHSLIST2(shell::TDM& dm, shell::GlobalSettings& settings, std::function<QDate()> today,
                           QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings), today_(today ? std::move(today) : [] { return QDate::currentDate(); })
{
    setObjectName("TFRMTHSLIST2");
    setWindowTitle(QStringLiteral("TAHSİLAT İRSALİYESİ"));
    setScreenRight(kRight);
    resize(1000, 640);
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    auto* orderBox = new QGroupBox(QStringLiteral("Sıralama"), this);
    auto* orderLayout = new QGridLayout(orderBox);
    RadioGroup1 = new QButtonGroup(this);
    int id = 0;
    for (const char* caption : {"Mükellef No", "Sicil No", "Makbuz No", "Fiş Numarası"}) {
        auto* b = new QRadioButton(QString::fromUtf8(caption), orderBox);
        RadioGroup1->addButton(b, id);
        orderLayout->addWidget(b, id / 2, id % 2);
        ++id;
    }
    RadioGroup1->button(2)->setChecked(true);
    top->addWidget(orderBox);

    auto* modeBox = new QGroupBox(QStringLiteral("Rapor Türü"), this);
    auto* modeLayout = new QHBoxLayout(modeBox);
    RG2 = new QButtonGroup(this);
    id = 0;
    for (const char* caption : {"Günlük", "Tarih Arası", "Makbuz Arası", "Fiş Arası"}) {
        auto* b = new QRadioButton(QString::fromUtf8(caption), modeBox);
        RG2->addButton(b, id++);
        modeLayout->addWidget(b);
    }
    RG2->button(0)->setChecked(true);
    top->addWidget(modeBox);
    layout->addLayout(top);

    auto* filters = new QGridLayout;
    ST1 = new QLabel(QStringLiteral("Tahsilat Tarihi"), this);
    MaskEdit1 = new QLineEdit(this);
    ST2 = new QLabel(QStringLiteral("Bitiş Tarihi"), this);
    MaskEdit2 = new QLineEdit(this);
    CheckBox1 = new QCheckBox(QStringLiteral("Sonrakiler Dahil"), this);
    CheckBox2 = new QCheckBox(QStringLiteral("Tüm Yıllar"), this);
    CheckBox3 = new QCheckBox(QStringLiteral("Açık İrsaliye"), this);
    CheckBox3->setChecked(true);
    filters->addWidget(ST1, 0, 0);
    filters->addWidget(MaskEdit1, 0, 1);
    filters->addWidget(ST2, 1, 0);
    filters->addWidget(MaskEdit2, 1, 1);
    filters->addWidget(CheckBox1, 0, 2);
    filters->addWidget(CheckBox2, 1, 2);
    filters->addWidget(CheckBox3, 2, 2);
    ComboBox1 = new QComboBox(this);
    ComboBox1->addItems(dispatchPaymentTypeItems());
    ComboBox2 = new QComboBox(this);
    ComboBox4 = new QComboBox(this);
    ComboBox4->addItems({QStringLiteral("Tümü"), QStringLiteral("Su"), QStringLiteral("Zerpa"), QStringLiteral("Kira"),
                         QStringLiteral("İlan&Reklam"), QStringLiteral("Ç.T.Vergisi"), QStringLiteral("Genel Tahakkuk"),
                         QStringLiteral("Sulama Suyu")});
    ComboBox3 = new QComboBox(this);
    DeskCaption = new QLabel(QStringLiteral("Vezne"), this);
    filters->addWidget(new QLabel(QStringLiteral("Türü"), this), 0, 3);
    filters->addWidget(ComboBox1, 0, 4);
    filters->addWidget(DeskCaption, 1, 3);
    filters->addWidget(ComboBox2, 1, 4);
    filters->addWidget(new QLabel(QStringLiteral("Program Türü"), this), 0, 5);
    filters->addWidget(ComboBox4, 0, 6);
    filters->addWidget(new QLabel(QStringLiteral("Kullanıcı"), this), 1, 5);
    filters->addWidget(ComboBox3, 1, 6);
    SBISLEM = new QPushButton(QStringLiteral("Sorgula"), this);
    filters->addWidget(SBISLEM, 2, 6);
    layout->addLayout(filters);

    auto* listBox = new QGroupBox(QStringLiteral("TAHSİLAT LİSTESİ"), this);
    auto* listLayout = new QVBoxLayout(listBox);
    auto* titleRow = new QHBoxLayout;
    titleRow->addStretch();
    SpeedButton1 = new QToolButton(listBox);
    SpeedButton1->setFixedSize(16, 16);
    titleRow->addWidget(SpeedButton1);
    listLayout->addLayout(titleRow);
    DBGrid1 = new QTableView(listBox);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    model_ = new QStandardItemModel(0, 10, this);
    model_->setHorizontalHeaderLabels({QStringLiteral("Mükellef No"), QStringLiteral("Ortak Sic."), QStringLiteral("Fiş No"),
                                       QStringLiteral("Tarihi"), QStringLiteral("Vez.No"), QStringLiteral("Makbuz No"),
                                       QStringLiteral("Tahsil Türü"), QStringLiteral(" "), QStringLiteral("Adı Soyadı"),
                                       QStringLiteral("Tahsilat Top.")});
    DBGrid1->setModel(model_);
    listLayout->addWidget(DBGrid1);
    auto* totalRow = new QHBoxLayout;
    totalRow->addStretch();
    auto* total = new TotalLabel(QStringLiteral("0"), listBox);
    total->setCursor(Qt::PointingHandCursor);
    total->onDoubleClick = [this] {
        if (settings_.registry.RSOR != QLatin1String("A")) runChecked([this] { ALTTOPLAM(); }, &dm_.main());
    };
    STTOPTHS = total;
    totalRow->addWidget(STTOPTHS);
    listLayout->addLayout(totalRow);
    layout->addWidget(listBox, 1);

    auto* bottom = new QHBoxLayout;
    Edit2 = new QLineEdit(this);
    Edit1 = new QLineEdit(this);
    bottom->addWidget(new QLabel(QStringLiteral("Tahsildar"), this));
    bottom->addWidget(Edit2);
    bottom->addWidget(new QLabel(QStringLiteral("Tahsilat Şefi"), this));
    bottom->addWidget(Edit1);
    bottom->addStretch();
    BitBtn2 = new QPushButton(QStringLiteral("F8-İcmal"), this);
    BitBtn3 = new QPushButton(QStringLiteral("F7- Yazdır"), this);
    BitBtn1 = new QPushButton(QStringLiteral("ESC-Çıkış"), this);
    for (QPushButton* b : {BitBtn2, BitBtn3, BitBtn1}) {
        b->setAutoDefault(false);
        bottom->addWidget(b);
    }
    layout->addLayout(bottom);

    const shell::CommandRight view{kRight, shell::Right::View};
    bindCommand(shell::Command::Summary, BitBtn2, [this] { openSummary(); }, view);
    bindCommand(shell::Command::Print, BitBtn3, [this] { print(); }, view);
    bindCommand(shell::Command::Exit, BitBtn1, [this] { closeFromButton(0); });

    connect(SBISLEM, &QPushButton::clicked, this, [this] { runChecked([this] { SORGULA(); }, &dm_.main()); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { shell::runGuarded([this] { openCheck(); }); });
    connect(RadioGroup1, &QButtonGroup::idClicked, this, [this] { requeryIfAutomatic(); });
    connect(RG2, &QButtonGroup::idClicked, this, [this] { modeChanged(true); });
    for (QCheckBox* b : {CheckBox1, CheckBox2, CheckBox3})
        connect(b, &QCheckBox::toggled, this, [this] { requeryIfAutomatic(); });
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { requeryIfAutomatic(); });
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (filling_) return;
        shell::runGuarded(
            [this, index] {
                ThsDispatchDeskNo = index <= 0 ? -1
                                               : dm_.main()
                                                     .scalar("SELECT VEZNO FROM VEZNE\nWHERE VEZNE=:M",
                                                             {{"M", ComboBox2->currentText()}})
                                                     .toInt();
            },
            &dm_.main());
        requeryIfAutomatic();
    });
    connect(ComboBox3, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (filling_) return;
        shell::runGuarded(
            [this, index] {
                ThsDispatchUserNo = index <= 0 ? -1
                                               : dm_.main()
                                                     .scalar("SELECT HNO FROM USERS\nWHERE ACIK=:M",
                                                             {{"M", ComboBox3->currentText()}})
                                                     .toInt();
            },
            &dm_.main());
        requeryIfAutomatic();
    });
    connect(MaskEdit1, &QLineEdit::returnPressed, this, [this] {
        if (RG2->checkedId() == 0) requeryIfAutomatic();
    });
    connect(MaskEdit2, &QLineEdit::returnPressed, this, [this] { requeryIfAutomatic(); });
}

void TFRMTHSLIST2::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    shell::runGuarded([this] { activate(); });
}

TFRMTHSICM2* TFRMTHSLIST2::summary() const
{
    auto& registry = shell::ScreenRegistry::instance();
    if (!registry.has(kSummaryScreen)) return nullptr;
    return dynamic_cast<TFRMTHSICM2*>(registry.screen(kSummaryScreen));
}

void TFRMTHSLIST2::activate()
{
    // After a print of this opening the screen keeps what it shows until the menu opens it again.
    if (settings_.PrintingInProgress) return;
    filling_ = true;
    ComboBox4->setCurrentIndex(2);
    ThsDispatchRevenueType = QStringLiteral("2");
    ComboBox4->setEnabled(false);
    if (shell::ScreenRegistry::instance().isCreated(kSummaryScreen))
        if (TFRMTHSICM2* s = summary()) s->setTransferEnabled(true);
    COMBODOLDUR();
    ComboBox1->setCurrentIndex(1);
    const bool desks = settings_.ETANIM.VEZNE == QLatin1String("E");
    DeskCaption->setVisible(desks);
    ComboBox2->setVisible(desks);
    SBISLEM->setVisible(settings_.registry.RSOR != QLatin1String("A"));
    SpeedButton1->setEnabled(shell::ScreenRegistry::instance().has(kCheckScreen));
    filling_ = false;
    HAKVER();
    modeChanged(true);
}

void TFRMTHSLIST2::HAKVER()
{
    shell::applyRights(settings_, kRight, {{BitBtn2, shell::Right::View}, {BitBtn3, shell::Right::View}});
}

void TFRMTHSLIST2::COMBODOLDUR()
{
    const bool wasFilling = filling_;
    filling_ = true;
    const auto fill = [this](QComboBox* box, const QString& sql) {
        box->clear();
        box->addItem(QStringLiteral("TÜMÜ"));
        auto q = dm_.main().prepare(sql);
        q.exec();
        while (q.next()) box->addItem(q.value(0).toString());
        box->setCurrentIndex(0);
    };
    fill(ComboBox2, QStringLiteral("SELECT VEZNE FROM VEZNE ORDER BY VEZNE"));
    fill(ComboBox3, QStringLiteral("SELECT ACIK FROM USERS ORDER BY ACIK"));
    filling_ = wasFilling;
}

void TFRMTHSLIST2::modeChanged(bool query)
{
    const int mode = std::max(0, RG2->checkedId());
    static const char* const kStart[] = {"Tahsilat Tarihi", "Başlangıç Tarihi", "İlk Makbuz No", "İlk Fiş No"};
    static const char* const kEnd[] = {"", "Bitiş Tarihi", "Son Makbuz No", "Son Fiş No"};
    ST1->setText(QString::fromUtf8(kStart[mode]));
    ST2->setText(QString::fromUtf8(kEnd[mode]));
    ST2->setVisible(mode != 0);
    MaskEdit2->setVisible(mode != 0);
    CheckBox1->setVisible(mode == 0);
    CheckBox2->setVisible(mode == 2);
    for (QLineEdit* e : {MaskEdit1, MaskEdit2}) {
        if (mode <= 1) {
            e->setValidator(nullptr);
            shell::makeDateField(e, QStringLiteral("99/99/9999;_"), (e == MaskEdit1 ? ST1 : ST2)->text());
        } else {
            e->setInputMask(QString());
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
        }
        e->clear();
    }
    if (mode == 0) {
        MaskEdit1->setText(today_().toString(QStringLiteral("dd/MM/yyyy")));
        if (query) requeryIfAutomatic();
    }
}

void TFRMTHSLIST2::requeryIfAutomatic()
{
    if (filling_ || settings_.registry.RSOR != QLatin1String("A")) return;
    runChecked([this] { SORGULA(); }, &dm_.main());
}

DispatchSelection TFRMTHSLIST2::selection() const
{
    DispatchSelection s;
    s.mode = static_cast<DispatchMode>(std::max(0, RG2->checkedId()));
    s.startText = MaskEdit1->text();
    s.endText = s.mode == DispatchMode::Daily ? QString() : MaskEdit2->text();
    s.laterDaysIncluded = CheckBox1->isChecked();
    s.allYears = CheckBox2->isChecked();
    s.openOnly = CheckBox3->isChecked();
    s.ThsDispatchRevenueType = ComboBox4->currentIndex() >= 1 ? ThsDispatchRevenueType : QStringLiteral("0");
    s.paymentType = ComboBox1->currentIndex() > 0 ? ComboBox1->currentText().left(1) : QString();
    s.paymentTypeText = ComboBox1->currentText();
    s.deskChosen = ComboBox2->currentIndex() > 0;
    s.ThsDispatchDeskNo = ThsDispatchDeskNo;
    s.deskText = ComboBox2->currentText();
    s.userChosen = ComboBox3->currentIndex() > 0;
    s.ThsDispatchUserNo = ThsDispatchUserNo;
    s.userText = ComboBox3->currentText();
    s.desksInUse = settings_.ETANIM.VEZNE == QLatin1String("E");
    s.workYear = settings_.registry.YIL;
    return s;
}

DispatchOrder TFRMTHSLIST2::order() const
{
    return static_cast<DispatchOrder>(std::max(0, RadioGroup1->checkedId()));
}

void TFRMTHSLIST2::SORGULA()
{
    // A failed query leaves the list empty until the next one succeeds.
    rows_.clear();
    STTOPTHS->setText(QStringLiteral("0"));
    try {
        rows_ = dispatchList(dm_.main(), selection(), order());
    } catch (...) {
        fillGrid();
        throw;
    }
    fillGrid();
    if (settings_.registry.RSOR == QLatin1String("A")) ALTTOPLAM();
}

void TFRMTHSLIST2::fillGrid()
{
    model_->removeRows(0, model_->rowCount());
    for (const DispatchListRow& r : rows_) {
        QList<QStandardItem*> items;
        const auto number = [](qint64 n) {
            auto* item = new QStandardItem(QString::number(n));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            return item;
        };
        items << number(r.MUKNO) << number(r.TEKSICNO) << number(r.THSFISNO)
              << new QStandardItem(r.TARIH.toString(QStringLiteral("dd.MM.yyyy"))) << number(r.VEZNO)
              << number(r.MAKNO) << new QStandardItem(dispatchPaymentTypeName(r.ODTUR)) << new QStandardItem(r.THSTUR)
              << new QStandardItem(r.BILGI());
        auto* amount = new QStandardItem(r.TOPTHS.toDisplay());
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        items << amount;
        items[0]->setForeground(Qt::red);
        items[1]->setBackground(Qt::yellow);
        model_->appendRow(items);
    }
}

void TFRMTHSLIST2::ALTTOPLAM()
{
    STTOPTHS->setText(dispatchTotal(dm_.main(), selection()).toDisplay());
}

void TFRMTHSLIST2::openSummary()
{
    TFRMTHSICM2* s = summary();
    if (!s) return;
    s->resetPaymentTypes();
    const DispatchSelection sel = selection();
    try {
        const QList<PaymentTypeTotal> totals = dispatchTypeTotals(dm_.main(), sel);
        const ReceiptRange range = MAKNOBUL(dm_.main(), sel);
        ThsDispatchFirstDate = range.ThsDispatchFirstDate;
        ThsDispatchLastDate = range.ThsDispatchLastDate;
        s->prepare(sel, totals, range);
    } catch (const DispatchInputError& e) {
        shell::showWarning(e.message());
        return;
    }
    settings_.NestedPrintingInProgress = false;
    runCollectionDialog(*s);
    activate();
}

void TFRMTHSLIST2::print()
{
    const DispatchSelection sel = selection();
    const DispatchOrder ord = order();
    try {
        // A bad range is said before the printer is set up.
        listStatement(sel, ord);
    } catch (const DispatchInputError& e) {
        shell::showWarning(e.message());
        return;
    }
    // The printer is set up first; then the heads and the rows are read with the progress window,
    // and printed directly each page goes to the printer as soon as it is laid out: a year's
    // list is never held whole and a cancel stops the run with nothing printed.
    const TQRTHSLIST2 report(shell::reportHeader(settings_, today_()));
    progress::ProgressWindow progress(QStringLiteral("Tahsilat irsaliyesi hazırlanıyor..."), this);
    report::ListPrintJob job;
    job.frame = TQRTHSLIST2::frame();
    job.layout = [&] {
        const DispatchListPrint heads =
            dispatchListHeads(dm_.main(), sel, Edit2->text(), Edit1->text(), settings_.ETANIM.THS);
        ThsDispatchFirstDate = heads.range.ThsDispatchFirstDate;
        ThsDispatchLastDate = heads.range.ThsDispatchLastDate;
        return report.layout(heads);
    };
    job.feed = [&](report::Renderer& renderer) {
        qint64 done = 0;
        return forEachDispatchRow(dm_.main(), sel, ord, [&](const DispatchListRow& r) {
            TQRTHSLIST2::addRow(renderer, r);
            return progress.step(++done);
        });
    };
    lastPrint_ = report::printList(job, settings_.ETANIM.ONIZ);
    if (lastPrint_ != report::ListPrintOutcome::Cancelled && lastPrint_ != report::ListPrintOutcome::Stopped)
        settings_.PrintingInProgress = true;
}

void TFRMTHSLIST2::openCheck()
{
    auto& registry = shell::ScreenRegistry::instance();
    if (!registry.has(kCheckScreen)) return;
    shell::ZForm* check = registry.screen(kCheckScreen);
    check->Tag = 2;
    check->setVar(QStringLiteral("DispatchRows"), QVariant::fromValue(rows_));
    // The check walks the rows it is handed; without them it would compare nothing of this list.
    if (auto* kont = dynamic_cast<TFRMTHSKONT*>(check)) {
        kont->openerRows.clear();
        for (const DispatchListRow& r : rows_)
            kont->openerRows.append({r.TEKSICNO, r.MUKNO, r.THSFISNO, r.TARIH, r.TOPTHS, r.MAKNO, r.THSTUR});
    }
    runCollectionDialog(*check);
    activate();
}

} // namespace collections
