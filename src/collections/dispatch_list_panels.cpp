#include "collections/dispatch_list_panels.h"

#include "collections/collection_api.h"
#include "collections/collection_dispatch.h"
#include "collections/dispatch_print_bands.h"
#include "collections/dispatch_summary_panels.h"
#include "platform/db/connection.h"
#include "platform/report/list_print.h"
#include "platform/report/print_dialogs.h"
#include "platform/report/standard_header.h"
#include "shell/date_field.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/right_codes.h"
#include "shell/rights.h"
#include "shell/screen_panels.h"
#include "shell/screen_registry.h"
#include "shell/undm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace collections {

namespace {

const QString& kRight = shell::right_code::kReports;

// The range fields' captions by mode; a variant offers the first of the modes.
const char* const kModes[] = {"Günlük", "Tarih Arası", "Makbuz Arası", "Fiş Arası"};
const char* const kStart[] = {"Tahsilat Tarihi", "Başlangıç Tarihi", "İlk Makbuz No", "İlk Fiş No"};
const char* const kEnd[] = {"", "Bitiş Tarihi", "Son Makbuz No", "Son Fiş No"};

} // namespace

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

DispatchListForm::DispatchListForm(const DispatchListLook& look, shell::TDM& dm, shell::GlobalSettings& settings,
                                   std::function<QDate()> today, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings),
      today_(today ? std::move(today) : [] { return QDate::currentDate(); }), look_(look)
{
    setObjectName(look_.name);
    setWindowTitle(look_.title);
    setScreenRight(kRight);
    resize(1000, 640);
}

void DispatchListForm::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    shell::runGuarded([this] { activate(); });
}

bool DispatchListForm::automatic() const
{
    return settings_.registry.RSOR == QLatin1String("A");
}

QVBoxLayout* DispatchListForm::makeBody(QGridLayout*& filters)
{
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
    if (look_.presetOrder >= 0) RadioGroup1->button(look_.presetOrder)->setChecked(true);
    top->addWidget(orderBox);

    auto* modeBox = new QGroupBox(QStringLiteral("Rapor Türü"), this);
    auto* modeLayout = new QHBoxLayout(modeBox);
    RG2 = new QButtonGroup(this);
    for (id = 0; id < look_.modes; ++id) {
        auto* b = new QRadioButton(QString::fromUtf8(kModes[id]), modeBox);
        RG2->addButton(b, id);
        modeLayout->addWidget(b);
    }
    RG2->button(0)->setChecked(true);
    top->addWidget(modeBox);
    layout->addLayout(top);

    ST1 = new QLabel(QStringLiteral("Tahsilat Tarihi"), this);
    MaskEdit1 = new QLineEdit(this);
    ST2 = new QLabel(QStringLiteral("Bitiş Tarihi"), this);
    MaskEdit2 = new QLineEdit(this);
    CheckBox1 = new QCheckBox(QStringLiteral("Sonrakiler Dahil"), this);
    filters = new QGridLayout;
    filters->addWidget(ST1, 0, 0);
    filters->addWidget(MaskEdit1, 0, 1);
    filters->addWidget(ST2, 1, 0);
    filters->addWidget(MaskEdit2, 1, 1);
    filters->addWidget(CheckBox1, 0, 2);
    return layout;
}

QGroupBox* DispatchListForm::makeListBox(QVBoxLayout*& listLayout)
{
    auto* listBox = new QGroupBox(QStringLiteral("TAHSİLAT LİSTESİ"), this);
    listLayout = new QVBoxLayout(listBox);
    return listBox;
}

void DispatchListForm::addGrid(QGroupBox* listBox, QVBoxLayout* listLayout, QAbstractItemModel* model)
{
    DBGrid1 = new QTableView(listBox);
    shell::setUpListGrid(DBGrid1);
    DBGrid1->setModel(model);
    listLayout->addWidget(DBGrid1);
}

void DispatchListForm::addTotal(QGroupBox* listBox, QVBoxLayout* listLayout, const QString& caption, bool handCursor)
{
    auto* totalRow = new QHBoxLayout;
    totalRow->addStretch();
    if (!caption.isEmpty()) totalRow->addWidget(new QLabel(caption, listBox));
    auto* total = new TotalLabel(QStringLiteral("0"), listBox);
    if (handCursor) total->setCursor(Qt::PointingHandCursor);
    total->onDoubleClick = [this] {
        if (!automatic()) runChecked([this] { ALTTOPLAM(); }, &dm_.main());
    };
    STTOPTHS = total;
    totalRow->addWidget(STTOPTHS);
    listLayout->addLayout(totalRow);
}

void DispatchListForm::bindCommonControls()
{
    const shell::CommandRight view{kRight, shell::Right::View};
    bindCommand(shell::Command::Summary, BitBtn2, [this] { openSummary(); }, view);
    bindCommand(shell::Command::Print, BitBtn3, [this] { print(); }, view);
    bindCommand(shell::Command::Exit, BitBtn1, [this] { closeFromButton(0); });

    connect(SBISLEM, &QPushButton::clicked, this, [this] { runChecked([this] { SORGULA(); }, &dm_.main()); });
    connect(RadioGroup1, &QButtonGroup::idClicked, this, [this] { requeryIfAutomatic(); });
    connect(RG2, &QButtonGroup::idClicked, this, [this] { modeChanged(true); });
    connect(CheckBox1, &QCheckBox::toggled, this, [this] { requeryIfAutomatic(); });
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { requeryIfAutomatic(); });
    connect(MaskEdit1, &QLineEdit::returnPressed, this, [this] {
        if (RG2->checkedId() == 0) requeryIfAutomatic();
    });
    connect(MaskEdit2, &QLineEdit::returnPressed, this, [this] { requeryIfAutomatic(); });
}

void DispatchListForm::connectLookUp(QComboBox* box, const QString& sql, std::function<void(const QVariant&)> set)
{
    connect(box, &QComboBox::currentIndexChanged, this, [this, box, sql, set = std::move(set)](int index) {
        if (filling_) return;
        if (index <= 0) {
            set(QVariant());
        } else {
            shell::runGuarded([&] { set(dm_.main().scalar(sql, {{"M", box->currentText()}})); }, &dm_.main());
        }
        requeryIfAutomatic();
    });
}

void DispatchListForm::finishActivate()
{
    ComboBox1->setCurrentIndex(1);
    const bool desks = settings_.ETANIM.VEZNE == QLatin1String("E");
    DeskCaption->setVisible(desks);
    ComboBox2->setVisible(desks);
    SBISLEM->setVisible(!automatic());
    filling_ = false;
    HAKVER();
    modeChanged(true);
}

void DispatchListForm::HAKVER()
{
    shell::applyRights(settings_, kRight, {{BitBtn2, shell::Right::View}, {BitBtn3, shell::Right::View}});
}

void DispatchListForm::modeChanged(bool query)
{
    const int mode = std::max(0, RG2->checkedId());
    ST1->setText(QString::fromUtf8(kStart[mode]));
    ST2->setText(QString::fromUtf8(kEnd[mode]));
    ST2->setVisible(mode != 0);
    MaskEdit2->setVisible(mode != 0);
    CheckBox1->setVisible(mode == 0);
    modeShown(mode);
    for (QLineEdit* e : {MaskEdit1, MaskEdit2}) {
        if (mode <= 1) {
            e->setValidator(nullptr);
            shell::makeDateField(e, (e == MaskEdit1 ? ST1 : ST2)->text());
        } else {
            e->setInputMask(QString());
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
        }
        e->clear();
    }
    if (look_.focusStartOnModeChange) MaskEdit1->setFocus();
    if (mode == 0) {
        MaskEdit1->setText(shell::dateText(today_()));
        if (query) requeryIfAutomatic();
    }
}

void DispatchListForm::requeryIfAutomatic()
{
    if (filling_ || !automatic()) return;
    runChecked([this] { SORGULA(); }, &dm_.main());
}

void DispatchListForm::requery(const std::function<void()>& clearRows, const std::function<void()>& readRows)
{
    clearRows();
    STTOPTHS->setText(QStringLiteral("0"));
    try {
        readRows();
    } catch (...) {
        fillGrid();
        throw;
    }
    fillGrid();
}

bool DispatchListForm::rangeAccepted(const std::function<void()>& check)
{
    try {
        check();
    } catch (const DispatchInputError& e) {
        shell::showWarning(e.message());
        return false;
    }
    return true;
}

void DispatchListForm::runPrint(const report::ListPrintJob& job)
{
    lastPrint_ = report::printList(job, settings_.ETANIM.ONIZ);
    if (lastPrint_ != report::ListPrintOutcome::Cancelled && lastPrint_ != report::ListPrintOutcome::Stopped)
        settings_.PrintingInProgress = true;
}


ListFonts listFonts()
{
    ListFonts fonts{report::defaultFont(), report::defaultFont()};
    fonts.bold.setBold(true);
    fonts.small.setPointSizeF(fonts.small.pointSizeF() - 1);
    return fonts;
}

void addListColumns(report::Layout& layout, std::span<const PrintColumn> columns, const char* amountField,
                    const ListFonts& fonts)
{
    using report::Band;
    using report::Item;
    for (const PrintColumn& c : columns) layout.fields << c.field;
    const double width = layout.page.bodyWidthMm();

    Band heads(8);
    heads.add(Item::frame(QRectF(0, 1, width, 6.5), 0.3));
    for (const PrintColumn& c : columns)
        heads.add(Item::label(QRectF(c.x, 1, c.width, 6.5), QString::fromUtf8(c.title), fonts.bold, Qt::AlignCenter));
    layout.columnHeader = heads;

    Band detail(kPrintRowMm);
    for (const PrintColumn& c : columns) {
        const QRectF rect(c.x, 0, c.width, kPrintRowMm);
        if (QLatin1String(c.field) == QLatin1String(amountField))
            detail.add(Item::amount(rect, c.field, fonts.small).named(c.field));
        else
            detail.add(Item::field(rect, c.field, fonts.small, c.align).named(c.field));
    }
    layout.detail = detail;
}

void addRangeAndDesk(report::Band& header, double bodyWidth, const DispatchHeader& range,
                     const std::optional<RangeDates>& dates, const QString& desk, const QString& deskName,
                     const QString& paymentType, const QString& paymentTypeName, const QFont& bold)
{
    using report::Item;
    constexpr double kTop = report::kStandardHeaderHeightMm;
    header.heightMm = kTop + 11;
    header.add(Item::label(QRectF(0, kTop, 32, 5), range.caption1, bold).named("QRACK1"));
    header.add(Item::label(QRectF(33, kTop, 28, 5), range.value1).named("QRDEG1"));
    if (dates) header.add(Item::label(QRectF(62, kTop, 24, 5), dates->first).named("QRILKTAR"));
    header.add(Item::label(QRectF(0, kTop + 5, 32, 5), range.caption2, bold).named("QRACK2"));
    header.add(Item::label(QRectF(33, kTop + 5, 28, 5), range.value2).named("QRDEG2"));
    if (dates) header.add(Item::label(QRectF(62, kTop + 5, 24, 5), dates->last).named("QRSONTAR"));
    header.add(Item::label(QRectF(bodyWidth - 70, kTop, 25, 5), QStringLiteral("Vezne No:"), bold));
    header.add(Item::label(QRectF(bodyWidth - 45, kTop, 45, 5), desk).named(deskName));
    header.add(Item::label(QRectF(bodyWidth - 70, kTop + 5, 25, 5), QStringLiteral("Tahsil Türü:"), bold));
    header.add(Item::label(QRectF(bodyWidth - 45, kTop + 5, 45, 5), paymentType).named(paymentTypeName));
}


// The summaries ask the same reports right as the lists (kRight above).
DispatchSummaryForm::DispatchSummaryForm(const char* name, const QString& title, int width, int height,
                                         shell::TDM& dm, shell::GlobalSettings& settings,
                                         std::function<QDate()> today, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings),
      today_(today ? std::move(today) : [] { return QDate::currentDate(); })
{
    setObjectName(name);
    setWindowTitle(title);
    setScreenRight(kRight);
    resize(width, height);
}

void DispatchSummaryForm::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    shell::runGuarded([this] { activate(); }, &dm_.main());
}

void DispatchSummaryForm::bindSummaryCommands()
{
    const shell::CommandRight view{kRight, shell::Right::View};
    bindCommand(shell::Command::Print, BitBtn3, [this] { print(); }, view);
    bindCommand(shell::Command::Exit, BitBtn1, [this] { closeFromButton(0); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { shell::runGuarded([this] { transfer(); }); });
}

void DispatchSummaryForm::HAKVER()
{
    shell::applyRights(settings_, kRight, {{BitBtn3, shell::Right::View}});
    // The transfer lives in a later part of the program: until its screen is there, the button
    // cannot do anything and says so by being disabled.
    BitBtn2->setEnabled(prepared_ && read_ && transferEnabled_ && shell::ScreenRegistry::instance().has(kTransferScreen) &&
                        shell::isAllowed(settings_, kRight, shell::Right::View));
}

const db::ConnectionParams& DispatchSummaryForm::readingParams() const
{
    return dm_.main().params();
}

void DispatchSummaryForm::showHeader(const DispatchHeader& h)
{
    STTUR->setText(h.STTUR);
    STAC1->setText(h.caption1);
    STVER1->setText(h.value1);
    STAC2->setText(h.caption2);
    STVER2->setText(h.value2);
}

void DispatchSummaryForm::appendSummaryRow(QList<QStandardItem*> leading, const SummaryRow& r)
{
    for (const Money& m : {r.GECTHS, r.YILTHS, r.KDV, r.GEC, r.TOPTHS}) {
        auto* item = new QStandardItem(m.toDisplay());
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        leading << item;
    }
    model_->appendRow(leading);
}

void DispatchSummaryForm::showPrint(const report::PageModel& pages)
{
    const auto outcome = report::previewOrPrint(pages, settings_.ETANIM.ONIZ);
    if (outcome != report::PrintOutcome::Cancelled) settings_.NestedPrintingInProgress = true;
}

bool DispatchSummaryForm::handOver(const CollectionDispatch& dispatch, const QString& STKUL, std::optional<int> tag)
{
    shell::ZForm* target = shell::ScreenRegistry::instance().screen(kTransferScreen);
    if (!target) return false;
    if (tag) target->Tag = *tag;
    target->setVar(QStringLiteral("STKUL"), STKUL);
    target->setVar(kDispatchHandoverVar, QVariant::fromValue(dispatch));
    runCollectionDialog(*target);
    return true;
}

} // namespace collections
