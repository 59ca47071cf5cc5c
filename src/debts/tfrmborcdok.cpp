/*
 * Shows the debt statement of one taxpayer or one registry person, with filters, totals and a
 * detail of the current row, and prints it. Showing the form runs FormActivate, which copies the
 * opening request, fills the panel and the number box, then fills, lists and totals the rows.
 * After that a filter change goes through refill, while a new order only lists again. The rows
 * live in rows_ in fill order and in the model in shown order. settingUp_ keeps signals raised by
 * the form's own changes from starting further reads, and readGuarded turns failures of a read
 * into messages.
 */
#include "debts/tfrmborcdok.h"

#include "debts/statement_rows_model.h"
#include "debts/tqrborcdok.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/report/print_dialogs.h"
#include "shell/global_settings.h"
#include "shell/printing_flag.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/report_header.h"
#include "shell/scripted_messages.h"
#include "shell/undm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace debts {

namespace {

QLabel* valueLabel(QWidget* parent, int minimumWidth = 110)
{
    auto* label = new QLabel(parent);
    label->setFrameShape(QFrame::StyledPanel);
    label->setMinimumWidth(minimumWidth);
    return label;
}

QLabel* amountLabel(QWidget* parent)
{
    QLabel* label = valueLabel(parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

TFRMBORCDOK::TFRMBORCDOK(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings)
{
    setObjectName(QStringLiteral("TFRMBORCDOK"));
    setWindowTitle(QStringLiteral("BORÇ DÖKÜMÜ"));
    // With no close button in the title bar, the way out is the exit command, whose handler also
    // empties the statement.
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    resize(1100, 760);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildTaxpayerPanel());
    layout->addLayout(buildFilterRow());
    layout->addWidget(buildListPanel(), 1);
    layout->addWidget(buildDetailPanel());
    layout->addLayout(buildButtonRow());

    bindCommand(shell::Command::Print, BitBtn3, [this] { BitBtn3Click(); });
    bindCommand(shell::Command::Exit, BTCIK, [this] { BTCIKClick(); });
    // Connected last, because the builders above fill the combo boxes, and adding the first item
    // changes the current index. Connected earlier, that would start a refill before the form has
    // its numbers.
    connectFilters();
}

// The taxpayer's panel: his numbers, names, parents, work, sex and both addresses.
QGroupBox* TFRMBORCDOK::buildTaxpayerPanel()
{
    auto* panel = new QGroupBox(QStringLiteral("MÜKELLEF  BİLGİLERİ"), this);
    auto* pg = new QGridLayout(panel);
    // The label is taken by reference to the member pointer, so the call both creates the widget
    // and stores it in the form. The caption goes into column c, the value into c + 1 and on over
    // span columns.
    const auto field = [&](int r, int c, const QString& caption, QLabel*& label, int span = 1) {
        pg->addWidget(new QLabel(caption, panel), r, c);
        label = valueLabel(panel);
        pg->addWidget(label, r, c + 1, 1, span);
    };
    pg->addWidget(new QLabel(QStringLiteral(" Mükellef No"), panel), 0, 0);
    STABN = valueLabel(panel);
    pg->addWidget(STABN, 0, 1);
    STSIC = valueLabel(panel);
    pg->addWidget(STSIC, 0, 2);
    field(1, 0, QStringLiteral(" Adı Soyadı"), STBILGI, 2);
    field(2, 0, QStringLiteral(" Abn. Adresi"), STADR, 2);
    field(0, 3, QStringLiteral(" Baba Adı"), STBABA);
    field(1, 3, QStringLiteral(" Mesleği"), STMES);
    field(2, 3, QStringLiteral(" Cinsiyeti"), STCINS);
    field(3, 0, QStringLiteral(" Sicil Adresi"), STADR1, 4);
    return panel;
}

// The filters over the list: program, list state, the other number, order, year and the
// rescheduling switch.
QHBoxLayout* TFRMBORCDOK::buildFilterRow()
{
    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("Program Türü:"), this));
    ComboBox1 = new QComboBox(this);
    // The positions matter, not only the words: FormActivate selects index 2, and request() sends
    // "0" as the revenue type for index 0.
    ComboBox1->addItems({QStringLiteral("Tümü"), QStringLiteral("Su"), QStringLiteral("Zerpa"), QStringLiteral("Kira"),
                         QStringLiteral("İlan&Reklam"), QStringLiteral("Ç.T.Vergisi"), QStringLiteral("Genel Thk."),
                         QStringLiteral("Sulama Suyu")});
    filters->addWidget(ComboBox1);
    filters->addWidget(new QLabel(QStringLiteral("Liste Durumu"), this));
    ComboBox2 = new QComboBox(this);
    // request() casts the position straight to ListStatus, so the items must stay in the order of
    // that enum's values.
    ComboBox2->addItems({QStringLiteral("Borçlar (Tümü)"), QStringLiteral("Borçlar (Vadesi Gelen)"),
                         QStringLiteral("Tahakkuklar")});
    filters->addWidget(ComboBox2);
    Label3 = new QLabel(QStringLiteral("Mükellef No"), this);
    filters->addWidget(Label3);
    // Left empty here; COMBODOLDUR fills it once the statement's kind and numbers are known.
    ComboBox3 = new QComboBox(this);
    ComboBox3->setMinimumWidth(110);
    filters->addWidget(ComboBox3);
    filters->addWidget(new QLabel(QStringLiteral("Sıralama"), this));
    ComboBox4 = new QComboBox(this);
    // THKLISTE casts the position to StatementOrder, so this order is bound to that enum in the
    // same way.
    ComboBox4->addItems({QStringLiteral("Tarih"), QStringLiteral("Vade"), QStringLiteral("Yıl/Dönem")});
    filters->addWidget(ComboBox4);
    filters->addWidget(new QLabel(QStringLiteral("Yıl"), this));
    EDYIL = new QLineEdit(this);
    EDYIL->setMaxLength(4);
    EDYIL->setMaximumWidth(60);
    // Digits only: a letter typed is dropped.
    EDYIL->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), EDYIL));
    filters->addWidget(EDYIL);
    CheckBox1 = new QCheckBox(QStringLiteral("Yapılandırma ve Taksit Hariç"), this);
    filters->addWidget(CheckBox1);
    filters->addStretch();
    return filters;
}

// The list of accruals with its model, and the totals under it.
QGroupBox* TFRMBORCDOK::buildListPanel()
{
    auto* listBox = new QGroupBox(QStringLiteral("TAHAKKUK LİSTESİ"), this);
    auto* lv = new QVBoxLayout(listBox);
    model_ = new StatementRowsModel(this);
    DBGrid2 = new QTableView(listBox);
    // The model must be set before the column width below, as the view has no columns without it,
    // and before connectFilters, as the selection model connected there comes into being with it.
    // Setting another model later would leave that connection on the old selection model.
    DBGrid2->setModel(model_);
    DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid2->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid2->verticalHeader()->hide();
    DBGrid2->verticalHeader()->setDefaultSectionSize(20);
    DBGrid2->setColumnWidth(StatementRowsModel::Text, 260);
    lv->addWidget(DBGrid2, 1);
    auto* under = new QHBoxLayout;
    SICBIL = valueLabel(listBox, 220);
    under->addWidget(SICBIL);
    under->addStretch();
    under->addWidget(new QLabel(QStringLiteral(" Genel Toplam"), listBox));
    // The three totals follow the order of the Amount, Charge and Total columns, the last one bold
    // as in the list.
    STTHK = amountLabel(listBox);
    STGECTOP = amountLabel(listBox);
    STGTOP = amountLabel(listBox);
    QFont bold = STGTOP->font();
    bold.setBold(true);
    STGTOP->setFont(bold);
    under->addWidget(STTHK);
    under->addWidget(STGECTOP);
    under->addWidget(STGTOP);
    lv->addLayout(under);
    return listBox;
}

// The detail of the current row: its lines (GB1) or its fields (GB2), both hidden until a row
// asks for one.
QGroupBox* TFRMBORCDOK::buildDetailPanel()
{
    auto* detailBox = new QGroupBox(QStringLiteral("Tahakkuk Detayı"), this);
    auto* dv = new QVBoxLayout(detailBox);
    GB1 = new QGroupBox(detailBox);
    auto* g1 = new QVBoxLayout(GB1);
    DBGrid3 = new QTableWidget(0, 5, GB1);
    DBGrid3->setHorizontalHeaderLabels({QStringLiteral("Dönem"), QStringLiteral("Vade Tarihi"), QStringLiteral("Açıklama"),
                                        QStringLiteral("Tutarı"), QStringLiteral("K.D.V.")});
    DBGrid3->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid3->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid3->verticalHeader()->hide();
    DBGrid3->setColumnWidth(2, 260);
    g1->addWidget(DBGrid3);
    dv->addWidget(GB1);
    GB2 = new QGroupBox(detailBox);
    auto* g2 = new QGridLayout(GB2);
    const auto detailField = [&](int r, int c, const QString& caption, QLabel*& label) {
        g2->addWidget(new QLabel(caption, GB2), r, c);
        label = valueLabel(GB2);
        g2->addWidget(label, r, c + 1);
    };
    detailField(0, 0, QStringLiteral(" Hesap Kodu"), LYHKOD);
    // Has no caption of its own: it stands beside the account code as its description and takes
    // the two columns the other rows use for a second field.
    LACIK = valueLabel(GB2, 220);
    g2->addWidget(LACIK, 0, 2, 1, 2);
    detailField(1, 0, QStringLiteral(" Yıl / Dönem"), LYILDON);
    detailField(1, 2, QStringLiteral(" Vade Tarihi"), LVTAR);
    detailField(2, 0, QStringLiteral(" Tutar"), LTUTAR);
    detailField(2, 2, QStringLiteral(" Kdv Tutarı"), LKDV);
    detailField(3, 0, QStringLiteral(" Gec.Zammı"), LGEC);
    detailField(3, 2, QStringLiteral("Ada/Parsel"), LADAPAR);
    dv->addWidget(GB2);
    GB1->hide();
    GB2->hide();
    return detailBox;
}

// The print and exit buttons.
QHBoxLayout* TFRMBORCDOK::buildButtonRow()
{
    auto* buttons = new QHBoxLayout;
    BitBtn3 = new QPushButton(QStringLiteral("F7-Borç Yazdır"), this);
    BTCIK = new QPushButton(QStringLiteral("Çıkış"), this);
    buttons->addStretch();
    for (QPushButton* b : {BitBtn3, BTCIK}) {
        // In a dialog, Enter presses an auto-default button. Enter in EDYIL is what applies the
        // year, so it must not also print or leave.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    return buttons;
}

// A change of filter fills the list again; a change of order lists the same rows again and a
// change of row shows its detail.
void TFRMBORCDOK::connectFilters()
{
    // currentIndexChanged fires for changes made by code as well as by the user, which is why
    // refill tests settingUp_. The check box below uses clicked, which comes from the user alone.
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, [this] { refill(); });
    connect(ComboBox3, &QComboBox::currentIndexChanged, this, [this] { refill(); });
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { refill(); });
    // A typed year applies on Enter, or with the next refill another filter causes, since
    // request() reads the box each time.
    connect(EDYIL, &QLineEdit::returnPressed, this, [this] { refill(); });
    connect(ComboBox4, &QComboBox::currentIndexChanged, this, [this] {
        if (!settingUp_) readGuarded([this] { THKLISTE(); });
    });
    connect(DBGrid2->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!settingUp_) readGuarded([this] { showDetail(); });
    });
}

TFRMBORCDOK::~TFRMBORCDOK() = default;

// Gives the rows in shown order. The reference is to the model's own list, so its content changes
// with the next THKLISTE.
const QList<StatementRow>& TFRMBORCDOK::listed() const
{
    return model_->rows();
}

void TFRMBORCDOK::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    readGuarded([this] { FormActivate(); });
}

// Runs work and shows a message for a database or other standard exception, so that it does not
// travel on into Qt's event handling. An unanswered scripted message is the exception: it is
// passed on to the caller unchanged.
void TFRMBORCDOK::readGuarded(const std::function<void()>& work)
{
    try {
        work();
    } catch (const shell::ScriptedMessages::Unanswered&) {
        throw;
    } catch (const db::DbError& e) {
        // The failure may have left FormActivate halfway, with settingUp_ still true. Unless it is
        // cleared here, later filter and row changes would be ignored.
        settingUp_ = false;
        shell::showDatabaseError(e);
    } catch (const std::exception& e) {
        settingUp_ = false;
        shell::showUnexpectedError(QString::fromUtf8(e.what()));
    }
}

// Builds the statement from opening_ again, on showing and after a preview. The order counts: the
// numbers, the kind and the revenue filter must be set before COMBODOLDUR reads by them, and the
// number box must be filled before request() reads its choice. The list state returns to open
// debts, while the year, the plan switch and the order keep what they hold. With neither kind
// nothing is filled, and an empty list is shown.
void TFRMBORCDOK::FormActivate()
{
    registryNo_ = opening_.TEKSICNO;
    taxpayerNo_ = opening_.MUKNO;
    kind_ = opening_.kind;
    // Moving the combo boxes below would otherwise start a refill for each change, with the panel
    // and number box not yet renewed.
    settingUp_ = true;
    ComboBox1->setCurrentIndex(2);
    ComboBox1->setEnabled(false);
    ComboBox2->setCurrentIndex(int(ListStatus::OpenDebts));
    settings_.RevenueTypeFilter = QStringLiteral("2");
    // A new statement: nothing of an earlier opening is shown while this one is built.
    THKBOSALT();
    lookups_.clear();
    SICOKUYAZ();
    COMBODOLDUR();
    settingUp_ = false;
    if (kind_ == StatementKind::Taxpayer) {
        THKDOLDUR1();
        setWindowTitle(QStringLiteral("MÜKELLEF BORÇ DÖKÜMÜ"));
    } else if (kind_ == StatementKind::Registry) {
        THKDOLDUR2();
        setWindowTitle(QStringLiteral("SİCİL BORÇ DÖKÜMÜ"));
    }
    THKLISTE();
    THKTOPLAM();
}

void TFRMBORCDOK::HAKVER()
{
    // The statement only shows what the caller could already reach: no right guards it.
}

void TFRMBORCDOK::SICOKUYAZ()
{
    STADR->clear();
    STABN->clear();
    const StatementPanel p = readStatementPanel(dm_.main(), registryNo_, taxpayerNo_);
    STADR->setText(p.STADR);
    STABN->setText(p.STABN);
    STADR1->setText(p.STADR1);
    STSIC->setText(p.STSIC);
    STBILGI->setText(p.STBILGI);
    STBABA->setText(p.STBABA);
    STMES->setText(p.STMES);
    STCINS->setText(p.STCINS);
}

void TFRMBORCDOK::COMBODOLDUR()
{
    if (kind_ == StatementKind::None) return;
    const OtherNumbers o = otherNumbers(dm_.main(), kind_, registryNo_, taxpayerNo_, settings_.RevenueTypeFilter);
    // The earlier value is put back instead of false, because FormActivate calls this while it is
    // itself setting up and must stay so. Clearing, adding and selecting below each can raise
    // currentIndexChanged.
    const bool wasSettingUp = settingUp_;
    settingUp_ = true;
    ComboBox3->clear();
    ComboBox3->addItem(QStringLiteral("TÜMÜ"));
    for (qint64 n : o.numbers) ComboBox3->addItem(QString::number(n));
    // The index counts the "TÜMÜ" entry: 0 selects all numbers, 1 the first number read.
    ComboBox3->setCurrentIndex(o.selected);
    settingUp_ = wasSettingUp;
}

StatementRequest TFRMBORCDOK::request(StatementKind kind) const
{
    StatementRequest r;
    r.kind = kind;
    r.StatementRegistryNo = registryNo_;
    r.StatementTaxpayerNo = taxpayerNo_;
    r.revenueType = ComboBox1->currentIndex() == 0 ? QStringLiteral("0") : settings_.RevenueTypeFilter;
    // A combo box without a selection reports -1, which qMax turns into the first state.
    r.status = static_cast<ListStatus>(qMax(0, ComboBox2->currentIndex()));
    // Position 0 is "TÜMÜ" and -1 an empty box; both give 0, meaning no restriction to one number.
    // From position 1 on, the shown text is itself the number.
    r.otherNumber = ComboBox3->currentIndex() > 0 ? ComboBox3->currentText().toLongLong() : 0;
    r.year = EDYIL->text().trimmed();
    r.excludePlans = CheckBox1->isChecked();
    return r;
}

// Reads the rows for the current filters into rows_ but leaves the list and totals alone: the
// caller has to run THKLISTE and THKTOPLAM afterwards. The column title and the filter's label get
// the same caption, so both name the same kind of number.
void TFRMBORCDOK::fill(StatementKind kind)
{
    const QString caption = otherNumberCaption(kind);
    model_->setNumberTitle(caption);
    Label3->setText(caption);
    ++fills_;
    // One moment is kept for the whole fill. The charges are computed at it and THKLISTE passes it
    // to the model, so a later change of order does not judge the state column at another time.
    filledAt_ = now();
    StatementFill f = fillStatement(dm_.main(), request(kind), shell::programRates(dm_.main()),
                                    settings_.calculationSettings(), filledAt_, beforePass);
    rows_ = std::move(f.rows);
    // A failed fill says so; the rows it made are still listed and totalled.
    if (f.failed) shell::showWarning(f.message);
}

void TFRMBORCDOK::THKDOLDUR1()
{
    fill(StatementKind::Taxpayer);
}

void TFRMBORCDOK::THKDOLDUR2()
{
    fill(StatementKind::Registry);
}

void TFRMBORCDOK::THKBOSALT()
{
    rows_.clear();
    detail_.clear();
}

// Repeats the fill, list and totals for changed filters, without reading the taxpayer's panel or
// the number box again. It does nothing while the form itself is changing the filters.
void TFRMBORCDOK::refill()
{
    if (settingUp_) return;
    readGuarded([this] {
        THKBOSALT();
        if (kind_ == StatementKind::Taxpayer) THKDOLDUR1();
        else if (kind_ == StatementKind::Registry) THKDOLDUR2();
        THKLISTE();
        THKTOPLAM();
    });
}

// Lists rows_ in the chosen order without reading them again; rows_ itself keeps the fill order.
void TFRMBORCDOK::THKLISTE()
{
    const bool wasSettingUp = settingUp_;
    settingUp_ = true;
    model_->setRows(orderedRows(rows_, static_cast<StatementOrder>(qMax(0, ComboBox4->currentIndex()))),
                    filledAt_.isValid() ? filledAt_ : now());
    // The model's reset has dropped the current row, so the first one is made current. The signal
    // this raises is held back by settingUp_, and showDetail is called once below; that call also
    // covers an empty list, where no row change would clear the old detail.
    if (!model_->rows().isEmpty()) DBGrid2->setCurrentIndex(model_->index(0, 0));
    settingUp_ = wasSettingUp;
    showDetail();
}

void TFRMBORCDOK::THKTOPLAM()
{
    // Sums rows_, not the model. The totals do not depend on the order, so a change of order need
    // not come here.
    totals_ = statementTotals(rows_);
    STTHK->setText(totals_.accrued.toDisplay());
    STGECTOP->setText(totals_.charge.toDisplay());
    STGTOP->setText(totals_.grand.toDisplay());
}

// Moves the current row as a click would, so the row-change signal brings up its detail.
void TFRMBORCDOK::selectRow(int row)
{
    DBGrid2->setCurrentIndex(model_->index(row, 0));
}

// Shows the current row in one of two forms. A row with THSDUR "A" shows its own fields in GB2;
// another row has its lines read from the database into the table in GB1. Without a current row
// GB1 is shown empty.
void TFRMBORCDOK::showDetail()
{
    const int current = DBGrid2->currentIndex().isValid() ? DBGrid2->currentIndex().row() : -1;
    const QList<StatementRow>& shown = model_->rows();
    // Points into the model's list, so it holds only until the next setRows; nothing below may
    // list the rows again while it is in use. A row number outside the list counts as no row.
    const StatementRow* row = current >= 0 && current < shown.size() ? &shown[current] : nullptr;
    // Filled on a taxpayer's statement only; on a registry statement, or without a row, the label
    // is blank.
    SICBIL->setText(row && kind_ == StatementKind::Taxpayer ? lookups_.SICBIL(dm_.main(), row->MUKNO) : QString());
    if (row && row->THSDUR == QLatin1String("A")) {
        // The line table is emptied even though it gets hidden, so it keeps no lines of the row
        // shown before.
        detail_.clear();
        DBGrid3->setRowCount(0);
        LYHKOD->setText(row->YHKOD);
        LACIK->setText(row->ACIK);
        LYILDON->setText(row->YIL + " / " + QString::number(row->DONEM));
        LVTAR->setText(row->VTAR.toString(u"dd.MM.yyyy"));
        LTUTAR->setText(row->TUTAR.toDisplay());
        LKDV->setText(row->KDV.toDisplay());
        LGEC->setText(row->GEC.toDisplay());
        LADAPAR->setText(lookups_.ADAPAR(dm_.main(), *row));
        GB1->hide();
        GB2->show();
        return;
    }
    detail_ = row ? statementDetail(dm_.main(), *row, kind_, registryNo_) : QList<StatementDetailLine>{};
    // The rows must exist before setItem, which does not extend the table. Items left from the row
    // shown before are replaced cell by cell.
    DBGrid3->setRowCount(int(detail_.size()));
    for (int i = 0; i < detail_.size(); ++i) {
        const StatementDetailLine& l = detail_[i];
        const QStringList cells = {l.YDON(), l.VTAR.toString(u"dd.MM.yyyy"), l.YHADI, l.TUTAR.toDisplay(),
                                   l.KDV.toDisplay()};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // Columns 3 and 4 are the amount and the K.D.V.
            if (c >= 3) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            DBGrid3->setItem(i, c, item);
        }
    }
    GB2->hide();
    GB1->show();
}

// Prints what is on the screen: the panel's texts, the stored totals and the model's rows in their
// shown order, with no new read beforehand.
void TFRMBORCDOK::BitBtn3Click()
{
    readGuarded([this] {
        StatementPrintLabels labels;
        // Registry number first, then taxpayer number: 12 and 345 print as "12 / 345".
        labels.QRABNO = STSIC->text() + " / " + STABN->text();
        labels.QRADSOY = STBILGI->text();
        labels.QRADRES = STADR1->text();
        labels.totals = totals_;
        const TQRBORCDOK layout(shell::reportHeader(settings_, now().date()));
        const report::PageModel pages = layout.render(labels, model_->rows());
        // The flag is up while the report is shown; a cancelled set-up leaves it as it was.
        const report::PrintOutcome outcome = [&] {
            // Lives only inside this lambda, so the flag is settled before FormActivate below can
            // build the statement again.
            shell::PrintingFlag flag(settings_.PrintingInProgress, shell::PrintingFlag::After::KeptIfPrinted);
            const report::PrintOutcome o = report::previewOrPrint(pages, settings_.ETANIM.ONIZ);
            flag.printed(o != report::PrintOutcome::Cancelled);
            return o;
        }();
        // Coming back from the preview makes the statement anew, as every return to it does.
        if (outcome == report::PrintOutcome::Previewed) FormActivate();
    });
}

void TFRMBORCDOK::BTCIKClick()
{
    // The statement's rows go with it; nothing else on the connection is touched.
    THKBOSALT();
    lookups_.clear();
    // The model holds its own list, so clearing rows_ does not empty the grid; this does.
    model_->setRows({}, QDateTime());
    closeFromButton(false);
}

} // namespace debts
