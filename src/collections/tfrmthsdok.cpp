/*
 * Lists the collection vouchers of one person with their total in a dialog, and prints them.
 * openCollectionStatement puts the two input numbers on the screen before running it; the show
 * event then refills the year box, the rights and the person's details, and queries. A filter
 * change by the user goes through the same SORGULA, which replaces rows_, the total label and the
 * grid. print takes the label texts and rows_ as they stand, so the paper repeats the last query
 * instead of reading again. filling_ holds queries back while the code itself changes the filter
 * widgets.
 */
#include "collections/tfrmthsdok.h"
#include "shell/right_codes.h"

#include "collections/collection_api.h"
#include "collections/collection_statement_api.h"
#include "collections/tqrthsdok.h"
#include "platform/report/print_dialogs.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/printing_flag.h"
#include "shell/report_header.h"
#include "shell/rights.h"
#include "shell/screen_registry.h"
#include "shell/undm.h"
#include "shell/screen_panels.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace collections {

namespace {
// One code serves the screen right, the state of the print button and the check at the click, so
// the three stay in step.
const QString& kRight = shell::right_code::kCollections;
} // namespace

// The numbers must be set before the dialog runs, because activate reads them from the show event.
// False means the registry gave no such screen and nothing was opened; true says only that the
// dialog was run, not that it found any voucher.
bool openCollectionStatement(qint64 InputRegistryNo, qint64 InputTaxpayerNo)
{
    auto* statement =
        shell::ScreenRegistry::instance().screenAs<TFRMTHSDOK>(QLatin1String(kCollectionStatementScreen));
    if (!statement) return false;
    statement->InputRegistryNo = InputRegistryNo;
    statement->InputTaxpayerNo = InputTaxpayerNo;
    runCollectionDialog(*statement);
    return true;
}

// An empty today falls back to the system date; only print uses it, for the report header. The
// constructor builds widgets and connections but reads no data.
TFRMTHSDOK::TFRMTHSDOK(shell::TDM& dm, shell::GlobalSettings& settings, std::function<QDate()> today, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings), today_(today ? std::move(today) : [] { return QDate::currentDate(); })
{
    setObjectName(QLatin1String(kCollectionStatementScreen));
    setWindowTitle(QStringLiteral("TAHSİLAT DÖKÜMÜ"));
    setScreenRight(kRight);
    // CustomizeWindowHint drops the default title bar buttons and WindowTitleHint brings back the
    // title alone, so the window has no close button of its own.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(960, 600);
    auto* layout = new QVBoxLayout(this);

    auto* panel = new QGroupBox(QStringLiteral("MÜKELLEF  BİLGİLERİ"), this);
    auto* p = new QGridLayout(panel);
    LMUKNO = new QLabel(panel);
    LTEKSICNO = new QLabel(panel);
    LADSOY = new QLabel(panel);
    LBABA = new QLabel(panel);
    LMESLEK = new QLabel(panel);
    LADRES = new QLabel(panel);
    LTOPLAM = new QLabel(QStringLiteral("0"), panel);
    p->addWidget(new QLabel(QStringLiteral(" Mükellef No"), panel), 0, 0);
    p->addWidget(LMUKNO, 0, 1);
    p->addWidget(LTEKSICNO, 0, 2);
    p->addWidget(new QLabel(QStringLiteral(" Adı Soyadı"), panel), 1, 0);
    p->addWidget(LADSOY, 1, 1, 1, 2);
    p->addWidget(new QLabel(QStringLiteral(" Baba Adı"), panel), 2, 0);
    p->addWidget(LBABA, 2, 1, 1, 2);
    p->addWidget(new QLabel(QStringLiteral(" Mesleği"), panel), 3, 0);
    p->addWidget(LMESLEK, 3, 1, 1, 2);
    p->addWidget(new QLabel(QStringLiteral(" Adresi"), panel), 4, 0);
    p->addWidget(LADRES, 4, 1, 1, 2);
    p->addWidget(new QLabel(QStringLiteral(" Genel Toplam"), panel), 5, 0);
    p->addWidget(LTOPLAM, 5, 1);
    layout->addWidget(panel);

    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("Tahsil Yılı"), this));
    ComboBox3 = new QComboBox(this);
    filters->addWidget(ComboBox3);
    CheckBox1 = new QCheckBox(QStringLiteral("Tüm Siciller"), this);
    CheckBox2 = new QCheckBox(QStringLiteral("Tüm Aboneler"), this);
    filters->addWidget(CheckBox1);
    filters->addWidget(CheckBox2);
    filters->addStretch();
    layout->addLayout(filters);

    auto* listBox = new QGroupBox(QStringLiteral("TAHSİLAT LİSTESİ"), this);
    auto* listLayout = new QVBoxLayout(listBox);
    DBGrid1 = new QTableView(listBox);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    // The ten columns stand in the order in which fillGrid appends its items; a column added or
    // moved here must change there too.
    model_ = new QStandardItemModel(0, 10, this);
    model_->setHorizontalHeaderLabels({QStringLiteral("Sicil No"), QStringLiteral("Abone No"), QStringLiteral("Fiş No"),
                                       QStringLiteral("Türü"), QStringLiteral("Mak.No"), QStringLiteral("Ths.Tarihi"),
                                       QStringLiteral("V.No"), QStringLiteral("Vezne Adı"),
                                       QStringLiteral("Tahakkuk Dönemi"), QStringLiteral("Tutar")});
    DBGrid1->setModel(model_);
    listLayout->addWidget(DBGrid1);
    layout->addWidget(listBox, 1);

    // buttonRow fills BitBtn2 and BitBtn1 through the addresses given, so it has to run before the
    // connections below use them.
    layout->addLayout(shell::buttonRow(this, {{&BitBtn2, QStringLiteral("Yazdır")},
                                              {&BitBtn1, QStringLiteral("ESC-Çıkış")}},
                                       shell::RowAlign::Right));

    // The print button names no function key: F7 does nothing here.
    connect(BitBtn2, &QPushButton::clicked, this, [this] {
        // The right is asked again at the click, so printing does not depend only on what HAKVER
        // last did to the button.
        if (shell::isAllowed(settings_, kRight, shell::Right::View)) shell::runGuarded([this] { print(); }, &dm_.main());
    });
    bindCommand(shell::Command::Exit, BitBtn1, [this] { closeFromButton(false); });

    // Shared by the three filter widgets. It takes no argument, so Qt simply drops the index that
    // currentIndexChanged sends.
    const auto requery = [this] {
        if (!filling_) shell::runGuarded([this] { SORGULA(); }, &dm_.main());
    };
    connect(ComboBox3, &QComboBox::currentIndexChanged, this, requery);
    // "Tüm Siciller" and "Tüm Aboneler" exclude each other.
    connect(CheckBox1, &QCheckBox::toggled, this, [this, requery](bool on) {
        // With CheckBox2 on, ticking CheckBox1 clears CheckBox2 while filling_ is true. That
        // nested toggle runs the other handler, whose requery does nothing, and the one query
        // below sees allRegistries true and allTaxpayers false.
        if (on && CheckBox2->isChecked()) {
            // The former value is put back, not a plain false, so a toggle inside a longer fill
            // would not let queries through early.
            const bool was = filling_;
            filling_ = true;
            CheckBox2->setChecked(false);
            filling_ = was;
        }
        requery();
    });
    connect(CheckBox2, &QCheckBox::toggled, this, [this, requery](bool on) {
        // Unticking a box leaves the other alone: both can be off, but not both on.
        if (on && CheckBox1->isChecked()) {
            const bool was = filling_;
            filling_ = true;
            CheckBox1->setChecked(false);
            filling_ = was;
        }
        requery();
    });
}

// SORGULA passes its exceptions on, so the whole activation runs under runGuarded.
void TFRMTHSDOK::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    shell::runGuarded([this] { activate(); }, &dm_.main());
}

void TFRMTHSDOK::HAKVER()
{
    shell::applyRights(settings_, kRight, {{BitBtn2, shell::Right::View}});
}

// The year box is rebuilt under filling_, since clearing, adding and selecting can each signal an
// index change and would query with a half-built filter. The single SORGULA at the end sees the
// finished one. The check boxes are not touched and keep their state from the previous showing.
void TFRMTHSDOK::activate()
{
    filling_ = true;
    ComboBox3->clear();
    // filter relies on this order: index 0 means all years, index 1 the year of the settings. A
    // YIL of "2024 " is trimmed and gives the entry "2024".
    ComboBox3->addItems({QStringLiteral("TÜMÜ"), settings_.registry.YIL.trimmed()});
    ComboBox3->setCurrentIndex(1);
    filling_ = false;
    HAKVER();
    SICOKUYAZ();
    SORGULA();
}

// The details are looked up by registry number alone; the taxpayer number is shown as the caller
// set it.
void TFRMTHSDOK::SICOKUYAZ()
{
    const StatementHeader h = readStatementHeader(dm_.main(), InputRegistryNo);
    LMUKNO->setText(QString::number(InputTaxpayerNo));
    LTEKSICNO->setText(h.TEKSICNO);
    LADSOY->setText(h.name);
    LBABA->setText(h.BABA);
    LMESLEK->setText(h.MESLEK);
    LADRES->setText(h.address);
}

StatementFilter TFRMTHSDOK::filter() const
{
    StatementFilter f;
    f.InputRegistryNo = InputRegistryNo;
    f.InputTaxpayerNo = InputTaxpayerNo;
    // Index 0 gives year 0, and so does the index -1 of an empty box. Text that is no number also
    // ends as 0, because toInt returns 0 when it fails.
    f.year = ComboBox3->currentIndex() > 0 ? ComboBox3->currentText().toInt() : 0;
    f.allRegistries = CheckBox1->isChecked();
    f.allTaxpayers = CheckBox2->isChecked();
    return f;
}

// The old rows and total go first, so a failed reading cannot leave them on the screen. The grid
// is refilled on failure as well, to match whatever rows_ holds by then, before the exception goes
// on to the caller.
void TFRMTHSDOK::SORGULA()
{
    rows_.clear();
    LTOPLAM->setText(QStringLiteral("0"));
    try {
        // One filter object serves both reads, so the list and the total are asked for the same
        // selection.
        const StatementFilter f = filter();
        rows_ = collectionStatement(dm_.main(), f);
        LTOPLAM->setText(statementTotal(dm_.main(), f).toDisplay());
    } catch (...) {
        fillGrid();
        throw;
    }
    fillGrid();
}

void TFRMTHSDOK::fillGrid()
{
    // removeRows keeps the column headings, which clear() would remove.
    model_->removeRows(0, model_->rowCount());
    const auto number = [](qint64 n) {
        auto* item = new QStandardItem(QString::number(n));
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return item;
    };
    for (const StatementRow& r : rows_) {
        QList<QStandardItem*> items;
        items << number(r.TEKSICNO) << number(r.MUKNO) << number(r.THSFISNO)
              << new QStandardItem(statementPaymentTypeName(r.ODTUR)) << number(r.MAKNO)
              << new QStandardItem(r.TARIH.toString(QStringLiteral("dd.MM.yyyy"))) << number(r.VEZNO)
              << new QStandardItem(r.VEZNE) << new QStandardItem(r.THKACIK);
        auto* amount = new QStandardItem(r.TUTAR.toDisplay());
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        items << amount;
        // The model takes ownership of the items, so they are not deleted here.
        model_->appendRow(items);
    }
}

void TFRMTHSDOK::print()
{
    StatementPrint p;
    // Taxpayer and registry number share one field: "15" and "27" print as "15 / 27".
    p.QRABNO = LMUKNO->text() + QStringLiteral(" / ") + LTEKSICNO->text();
    p.QRADSOY = LADSOY->text();
    p.QRADRES = LADRES->text();
    p.QRTOP = LTOPLAM->text();
    p.rows = rows_;
    TQRTHSDOK layout(shell::reportHeader(settings_, today_()));
    // The flag must exist before the preview opens. Only the Cancelled outcome reports false to
    // it; any other counts as printed.
    shell::PrintingFlag flag(settings_.PrintingInProgress, shell::PrintingFlag::After::KeptIfPrinted);
    flag.printed(report::previewOrPrint(layout.render(p), settings_.ETANIM.ONIZ) != report::PrintOutcome::Cancelled);
}

} // namespace collections
