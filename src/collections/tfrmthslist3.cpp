#include "collections/tfrmthslist3.h"
#include "shell/right_codes.h"
#include "common/codes.h"

#include "collections/collection_api.h"
#include "collections/tfrmthsicm3.h"
#include "collections/tqrthslist3.h"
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
#include <QAbstractTableModel>
#include <QTableView>
#include <QVBoxLayout>

namespace collections {

// The grid over the lines read: a busy day lists tens of thousands of lines, so each cell's text
// is made only when the view asks for it.
class DetailedListModel : public QAbstractTableModel {
public:
    DetailedListModel(const QList<DetailedListRow>& rows, QObject* parent) : QAbstractTableModel(parent), rows_(rows) {}

    void reset()
    {
        beginResetModel();
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 9; }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        static const char* const kCaptions[] = {"Mükellef No", "Ortak Sicil", "Tarihi", "Vez",       "Makbuz No",
                                                "Ö.T.",        "Adı Soyadı",  "Zuven Türü", "Tahsil Tut."};
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 9)
            return QString::fromUtf8(kCaptions[section]);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= rows_.size()) return {};
        const int column = index.column();
        if (role == Qt::TextAlignmentRole) {
            const bool number = column == 0 || column == 1 || column == 3 || column == 4 || column == 8;
            return number ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
        }
        if (role != Qt::DisplayRole) return {};
        const DetailedListRow& r = rows_.at(index.row());
        switch (column) {
        case 0: return QString::number(r.MUKNO);
        case 1: return QString::number(r.TEKSICNO);
        case 2: return r.TARIH.toString(QStringLiteral("dd.MM.yyyy"));
        case 3: return QString::number(r.VEZNO);
        case 4: return QString::number(r.MAKBEL());
        case 5: return detailedPaymentTypeName(r.ODTUR);
        case 6: return r.BILGI;
        case 7: return r.YHADI;
        case 8: return r.TUTAR.toDisplay();
        }
        return {};
    }

private:
    const QList<DetailedListRow>& rows_;
};

namespace {

const QString& kRight = shell::right_code::kReports;
const QString kSummaryScreen = QStringLiteral("TFRMTHSICM3");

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

TFRMTHSLIST3::TFRMTHSLIST3(shell::TDM& dm, shell::GlobalSettings& settings, std::function<QDate()> today,
                           QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings), today_(today ? std::move(today) : [] { return QDate::currentDate(); })
{
    setObjectName("TFRMTHSLIST3");
    setWindowTitle(QStringLiteral("AYRINTILI İRSALİYESİ"));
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
    top->addWidget(orderBox);

    auto* modeBox = new QGroupBox(QStringLiteral("Rapor Türü"), this);
    auto* modeLayout = new QHBoxLayout(modeBox);
    RG2 = new QButtonGroup(this);
    id = 0;
    for (const char* caption : {"Günlük", "Tarih Arası", "Makbuz Arası"}) {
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
    SBISLEM = new QPushButton(QStringLiteral("Sorgula"), this);
    filters->addWidget(ST1, 0, 0);
    filters->addWidget(MaskEdit1, 0, 1);
    filters->addWidget(ST2, 1, 0);
    filters->addWidget(MaskEdit2, 1, 1);
    filters->addWidget(CheckBox1, 0, 2);
    filters->addWidget(SBISLEM, 1, 2);
    layout->addLayout(filters);

    auto* listBox = new QGroupBox(QStringLiteral("TAHSİLAT LİSTESİ"), this);
    auto* listLayout = new QVBoxLayout(listBox);
    DBGrid1 = new QTableView(listBox);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    model_ = new DetailedListModel(rows_, this);
    DBGrid1->setModel(model_);
    listLayout->addWidget(DBGrid1);
    auto* totalRow = new QHBoxLayout;
    totalRow->addStretch();
    totalRow->addWidget(new QLabel(QStringLiteral("  TOPLAM"), listBox));
    auto* total = new TotalLabel(QStringLiteral("0"), listBox);
    total->onDoubleClick = [this] {
        if (!automatic()) runChecked([this] { ALTTOPLAM(); }, &dm_.main());
    };
    STTOPTHS = total;
    totalRow->addWidget(STTOPTHS);
    listLayout->addLayout(totalRow);
    layout->addWidget(listBox, 1);

    auto* boxes = new QGridLayout;
    DeskCaption = new QLabel(QStringLiteral(" Vezne"), this);
    ComboBox2 = new QComboBox(this);
    ComboBox1 = new QComboBox(this);
    ComboBox1->addItems(detailedPaymentTypeItems());
    ComboBox3 = new QComboBox(this);
    ComboBox4 = new QComboBox(this);
    boxes->addWidget(DeskCaption, 0, 0);
    boxes->addWidget(ComboBox2, 0, 1);
    boxes->addWidget(new QLabel(QStringLiteral(" Türü"), this), 0, 2);
    boxes->addWidget(ComboBox1, 0, 3);
    boxes->addWidget(new QLabel(QStringLiteral(" Kullanıcı"), this), 1, 0);
    boxes->addWidget(ComboBox3, 1, 1);
    boxes->addWidget(new QLabel(QStringLiteral("Zuven Türü"), this), 1, 2);
    boxes->addWidget(ComboBox4, 1, 3);
    layout->addLayout(boxes);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    BitBtn1 = new QPushButton(QStringLiteral("ESC-Çıkış"), this);
    BitBtn3 = new QPushButton(QStringLiteral("F7- Yazdır"), this);
    BitBtn2 = new QPushButton(QStringLiteral("F8-Hesap İcmali"), this);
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
    connect(RadioGroup1, &QButtonGroup::idClicked, this, [this] { requeryIfAutomatic(); });
    connect(RG2, &QButtonGroup::idClicked, this, [this] { modeChanged(true); });
    connect(CheckBox1, &QCheckBox::toggled, this, [this] { requeryIfAutomatic(); });
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { requeryIfAutomatic(); });
    // Each box looks up the number of its choice; "TÜMÜ" is -1, the account keeps its code.
    const auto lookUp = [this](QComboBox* box, const QString& sql, const std::function<void(const QVariant&)>& set) {
        connect(box, &QComboBox::currentIndexChanged, this, [this, box, sql, set](int index) {
            if (filling_) return;
            if (index <= 0) {
                set(QVariant());
            } else {
                shell::runGuarded([&] { set(dm_.main().scalar(sql, {{"M", box->currentText()}})); }, &dm_.main());
            }
            requeryIfAutomatic();
        });
    };
    lookUp(ComboBox2, QStringLiteral("SELECT VEZNO FROM VEZNE\nWHERE VEZNE=:M"),
           [this](const QVariant& v) { ListDeskNo = v.isNull() ? -1 : v.toInt(); });
    lookUp(ComboBox3, QStringLiteral("SELECT HNO FROM USERS\nWHERE ACIK=:M"),
           [this](const QVariant& v) { ListUserNo = v.isNull() ? -1 : v.toInt(); });
    lookUp(ComboBox4, QStringLiteral("SELECT YHKOD FROM HESKOD\nWHERE TUR=" ZERPA_OWN_TUR " AND YHADI=:M"), [this](const QVariant& v) {
        if (!v.isNull()) ListAccountCode = v.toString();
    });
    connect(MaskEdit1, &QLineEdit::returnPressed, this, [this] {
        if (RG2->checkedId() == 0) requeryIfAutomatic();
    });
    connect(MaskEdit2, &QLineEdit::returnPressed, this, [this] { requeryIfAutomatic(); });
}

void TFRMTHSLIST3::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    shell::runGuarded([this] { activate(); });
}

bool TFRMTHSLIST3::automatic() const
{
    return settings_.registry.RSOR == QLatin1String("A");
}

void TFRMTHSLIST3::activate()
{
    // Back from its own preview the list keeps what it shows.
    if (settings_.PrintingInProgress) return;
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
    fill(ComboBox4, QStringLiteral("SELECT YHADI FROM HESKOD WHERE TUR=" ZERPA_OWN_TUR " ORDER BY YHADI"));
    ComboBox1->setCurrentIndex(1);
    const bool desks = settings_.ETANIM.VEZNE == QLatin1String("E");
    DeskCaption->setVisible(desks);
    ComboBox2->setVisible(desks);
    SBISLEM->setVisible(!automatic());
    filling_ = false;
    HAKVER();
    modeChanged(true);
}

void TFRMTHSLIST3::HAKVER()
{
    shell::applyRights(settings_, kRight, {{BitBtn2, shell::Right::View}, {BitBtn3, shell::Right::View}});
}

void TFRMTHSLIST3::modeChanged(bool query)
{
    const int mode = std::max(0, RG2->checkedId());
    static const char* const kStart[] = {"Tahsilat Tarihi", "Başlangıç Tarihi", "İlk Makbuz No"};
    static const char* const kEnd[] = {"", "Bitiş Tarihi", "Son Makbuz No"};
    ST1->setText(QString::fromUtf8(kStart[mode]));
    ST2->setText(QString::fromUtf8(kEnd[mode]));
    ST2->setVisible(mode != 0);
    MaskEdit2->setVisible(mode != 0);
    CheckBox1->setVisible(mode == 0);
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
    MaskEdit1->setFocus();
    if (mode == 0) {
        MaskEdit1->setText(today_().toString(QStringLiteral("dd/MM/yyyy")));
        if (query) requeryIfAutomatic();
    }
}

void TFRMTHSLIST3::requeryIfAutomatic()
{
    if (filling_ || !automatic()) return;
    runChecked([this] { SORGULA(); }, &dm_.main());
}

DetailedSelection TFRMTHSLIST3::selection() const
{
    DetailedSelection s;
    s.mode = static_cast<DetailedMode>(std::max(0, RG2->checkedId()));
    s.startText = MaskEdit1->text();
    s.endText = s.mode == DetailedMode::Daily ? QString() : MaskEdit2->text();
    s.laterDaysIncluded = s.mode == DetailedMode::Daily && CheckBox1->isChecked();
    s.paymentType = ComboBox1->currentIndex() > 0 ? ComboBox1->currentText().left(1) : QString();
    s.paymentTypeText = ComboBox1->currentText();
    s.deskChosen = ComboBox2->currentIndex() > 0;
    s.ListDeskNo = ListDeskNo;
    s.deskText = ComboBox2->currentText();
    s.userChosen = ComboBox3->currentIndex() > 0;
    s.ListUserNo = ListUserNo;
    s.userText = ComboBox3->currentText();
    s.accountChosen = ComboBox4->currentIndex() > 0;
    s.ListAccountCode = ListAccountCode;
    s.desksInUse = settings_.ETANIM.VEZNE == QLatin1String("E");
    s.workYear = settings_.registry.YIL;
    return s;
}

DetailedOrder TFRMTHSLIST3::order() const
{
    return static_cast<DetailedOrder>(RadioGroup1->checkedId());
}

void TFRMTHSLIST3::SORGULA()
{
    // A failed query leaves the list empty until the next one succeeds.
    rows_.clear();
    STTOPTHS->setText(QStringLiteral("0"));
    try {
        rows_ = detailedList(dm_.main(), selection(), order());
    } catch (...) {
        fillGrid();
        throw;
    }
    fillGrid();
    // The total of the lines just read is the total the statement would give.
    if (automatic()) STTOPTHS->setText(detailedListTotal(rows_).toDisplay());
}

void TFRMTHSLIST3::ALTTOPLAM()
{
    STTOPTHS->setText(detailedTotal(dm_.main(), selection()).toDisplay());
}

void TFRMTHSLIST3::fillGrid()
{
    model_->reset();
}

void TFRMTHSLIST3::print()
{
    const DetailedSelection sel = selection();
    const DetailedOrder ord = order();
    try {
        // A bad range is said before the printer is set up.
        detailedVoucherStatement(sel);
    } catch (const DispatchInputError& e) {
        shell::showWarning(e.message());
        return;
    }
    // The printer first, then the lines with the progress window; printed directly each page
    // goes to the printer as soon as it is laid out, and a cancel stops the run.
    const TQRTHSLIST3 report(shell::reportHeader(settings_, today_()));
    progress::ProgressWindow progress(QStringLiteral("Detaylı tahsilat irsaliyesi hazırlanıyor..."), this);
    report::ListPrintJob job;
    job.frame = TQRTHSLIST3::frame();
    job.layout = [&] { return report.layout(detailedListHeads(sel, settings_.ETANIM.THS)); };
    job.feed = [&](report::Renderer& renderer) {
        qint64 done = 0;
        return forEachDetailedRow(dm_.main(), sel, ord, [&](const DetailedListRow& r) {
            TQRTHSLIST3::addRow(renderer, r);
            return progress.step(++done);
        });
    };
    lastPrint_ = report::printList(job, settings_.ETANIM.ONIZ);
    if (lastPrint_ != report::ListPrintOutcome::Cancelled && lastPrint_ != report::ListPrintOutcome::Stopped)
        settings_.PrintingInProgress = true;
}

void TFRMTHSLIST3::openSummary()
{
    auto& registry = shell::ScreenRegistry::instance();
    if (!registry.has(kSummaryScreen)) return;
    auto* summary = dynamic_cast<TFRMTHSICM3*>(registry.screen(kSummaryScreen));
    if (!summary) return;
    summary->prepare(selection());
    settings_.NestedPrintingInProgress = false;
    runCollectionDialog(*summary);
}

} // namespace collections
