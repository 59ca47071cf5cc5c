#include "property/tfrmtakbis.h"

#include "platform/db/connection.h"
#include "platform/report/print_dialogs.h"
#include "property/land_registry_screens.h"

#include <QDebug>
#include "property/property_api.h"
#include "property/property_record.h"
#include "property/tqrtbislist.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/report_header.h"
#include "shell/rights.h"
#include "shell/screen_registry.h"
#include "shell/undm.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QHideEvent>
#include <QShowEvent>
#include <QVBoxLayout>

namespace property {

namespace {

QTableWidget* makeGrid(QWidget* parent, const QStringList& titles)
{
    auto* grid = new QTableWidget(0, static_cast<int>(titles.size()), parent);
    grid->setHorizontalHeaderLabels(titles);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    return grid;
}

QTableWidgetItem* cell(const QString& text, bool number = false)
{
    auto* item = new QTableWidgetItem(text);
    if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

QString whole(qint64 n)
{
    return QString::number(n);
}

} // namespace

TFRMTAKBIS::TFRMTAKBIS(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings)
{
    setObjectName("TFRMTAKBIS");
    setWindowTitle(QStringLiteral("TAKBİS Entegrasyonu"));
    setScreenRight(kPropertyRightCode);
    resize(1200, 760);
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    auto* personBox = new QGroupBox(QStringLiteral("Kişi Bilgileri"), this);
    auto* personForm = new QFormLayout(personBox);
    STTCKNO = new QLabel(personBox);
    STADSOY = new QLabel(personBox);
    STBABA = new QLabel(personBox);
    STDYER = new QLabel(personBox);
    personForm->addRow(QStringLiteral("T.C.Kimlik No"), STTCKNO);
    personForm->addRow(QStringLiteral("Adı ve Soyadı"), STADSOY);
    personForm->addRow(QStringLiteral("Baba Adı"), STBABA);
    personForm->addRow(QStringLiteral("Doğum Yeri"), STDYER);
    top->addWidget(personBox, 1);
    auto* commands = new QVBoxLayout;
    SB9 = new QPushButton(QStringLiteral("Tapu Getir"), this);
    ComboBox2 = new QComboBox(this);
    ComboBox2->addItems(statusFilterItems());
    commands->addWidget(SB9);
    commands->addWidget(ComboBox2);
    commands->addStretch();
    top->addLayout(commands);
    layout->addLayout(top);

    auto* listBox = new QGroupBox(QStringLiteral("Takbis Taşınmaz Listesi"), this);
    auto* listLayout = new QVBoxLayout(listBox);
    DBGrid1 = makeGrid(listBox, {QStringLiteral("Tip"), QStringLiteral("Durum"), QStringLiteral("Mahalle/Köy"),
                                 QStringLiteral("Cadde/Mevkii"), QStringLiteral("Niteliği"), QStringLiteral("Cilt"),
                                 QStringLiteral("Sayfa"), QStringLiteral("Pafta"), QStringLiteral("Ada"),
                                 QStringLiteral("Parsel"), QStringLiteral("Pay"), QStringLiteral("Payda"),
                                 QStringLiteral("Yüzölçümü"), QStringLiteral("Bn.Pay"), QStringLiteral("Bn.Payda"),
                                 QStringLiteral("Kat"), QStringLiteral("No"), QStringLiteral("Aktarım")});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    listLayout->addWidget(DBGrid1);
    CB1 = new QComboBox(DBGrid1->viewport());
    CB1->addItems(transferChoiceItems());
    CB1->hide();
    auto* under = new QHBoxLayout;
    LTASID = new QLabel(listBox);
    LALTTASID = new QLabel(listBox);
    LTARIH = new QLabel(listBox);
    under->addWidget(new QLabel(QStringLiteral("Taşınmaz ID:"), listBox));
    under->addWidget(LTASID);
    under->addWidget(new QLabel(QStringLiteral("Alt Taşınmaz ID:"), listBox));
    under->addWidget(LALTTASID);
    under->addWidget(new QLabel(QStringLiteral("Tarihi:"), listBox));
    under->addWidget(LTARIH);
    under->addStretch();
    SB4 = new QPushButton(QStringLiteral("Tümünü Aktar"), listBox);
    under->addWidget(SB4);
    listLayout->addLayout(under);
    layout->addWidget(listBox, 3);

    auto* registeredBox = new QGroupBox(QStringLiteral("Kayıtlı Zerpa Listesi"), this);
    auto* registeredLayout = new QVBoxLayout(registeredBox);
    DBGrid5 = makeGrid(registeredBox, {QStringLiteral("Türü"), QStringLiteral("Mahalle"), QStringLiteral("Cadde"),
                                       QStringLiteral("Kullanım Şekli"), QStringLiteral("Cilt"), QStringLiteral("Sayfa"),
                                       QStringLiteral("Pafta"), QStringLiteral("Ada"), QStringLiteral("Parsel"),
                                       QStringLiteral("Pay"), QStringLiteral("Payda"), QStringLiteral("Yüzölçüm"),
                                       QStringLiteral("Ar.Pay"), QStringLiteral("Ar Payda"), QStringLiteral("Kat"),
                                       QStringLiteral(" Kapı"), QStringLiteral("K")});
    DBGrid5->setContextMenuPolicy(Qt::ActionsContextMenu);
    ZerpaSil = new QAction(QStringLiteral("Zerpa Sil"), DBGrid5);
    DBGrid5->addAction(ZerpaSil);
    registeredLayout->addWidget(DBGrid5);
    layout->addWidget(registeredBox, 2);

    auto* buttons = new QHBoxLayout;
    SB6 = new QPushButton(QStringLiteral("Yazdır"), this);
    SB8 = new QPushButton(QStringLiteral("Çıkış"), this);
    buttons->addStretch();
    for (QPushButton* b : {SB6, SB8}) buttons->addWidget(b);
    layout->addLayout(buttons);
    for (QPushButton* b : {SB9, SB4, SB6, SB8}) b->setAutoDefault(false);

    setContextMenuPolicy(Qt::ActionsContextMenu);
    MahalleCaddeEsitle = new QAction(QStringLiteral("Mahalle / Cadde Eşitle"), this);
    addAction(MahalleCaddeEsitle);

    bindCommand(shell::Command::Search, SB9, [this] { SB9Click(); });
    bindCommand(shell::Command::Save, SB4, [this] { SB4Click(); },
                shell::CommandRight{kPropertyRightCode, shell::Right::Add});
    bindCommand(shell::Command::Print, SB6, [this] { SB6Click(); });
    bindCommand(shell::Command::Exit, SB8, [this] { closeFromButton(0); });
    // The delete names the letter it needs itself, with its own message.
    setCommand(shell::Command::Delete, [this] { ZerpaSilClick(); });
    setCommand(shell::Command::Change, [this] { DBGrid5DblClick(); });
    connect(ZerpaSil, &QAction::triggered, this, [this] { runCommand(shell::Command::Delete); });
    connect(DBGrid5, &QTableWidget::cellDoubleClicked, this, [this] { runCommand(shell::Command::Change); });
    connect(MahalleCaddeEsitle, &QAction::triggered, this, [this] {
        if (mayOpen()) shell::runGuarded([this] { MahalleCaddeEsitleClick(); });
    });
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_) shell::runGuarded([this] { GECSORGULA(); });
    });
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this] {
        if (!filling_) shell::runGuarded([this] { listedRowChanged(); });
    });
    connect(CB1, &QComboBox::activated, this, [this](int index) {
        if (mayOpen()) shell::runGuarded([this, index] { CB1Choose(index); });
    });
}

void TFRMTAKBIS::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    // A window restored by the window system is the same use, not a new opening.
    if (event->spontaneous()) return;
    shell::runGuarded([this] { FormActivate(); });
}

void TFRMTAKBIS::hideEvent(QHideEvent* event)
{
    ZForm::hideEvent(event);
    // Minimised is not closed: the use and its rows stay.
    if (event->spontaneous()) return;
    releaseScratchRows();
}

void TFRMTAKBIS::releaseScratchRows()
{
    if (scratchNo_ == 0) return;
    const qint64 number = scratchNo_;
    scratchNo_ = 0;
    shell::runGuarded([this, number] {
        if (dm_.hasMainConnection()) deleteScratchRows(dm_.main(), number);
    });
    listed_.clear();
    registered_.clear();
}

void TFRMTAKBIS::FormActivate()
{
    releaseScratchRows();
    taxpayerNo_ = var(QStringLiteral("InputTaxpayerNo")).toLongLong();
    for (const auto& [label, name] : {std::pair{STTCKNO, "STTCKNO"}, std::pair{STADSOY, "STADSOY"},
                                      std::pair{STBABA, "STBABA"}, std::pair{STDYER, "STDYER"}}) {
        const QVariant v = var(QString::fromLatin1(name));
        if (v.isValid()) label->setText(v.toString());
    }
    filling_ = true;
    ComboBox2->setCurrentIndex(0);
    filling_ = false;
    CB1->hide();
    scratchNo_ = dm_.GENURET(QStringLiteral("GECNO"));
    ZRPSORGU();
    GECSORGULA();
    HAKVER();
}

void TFRMTAKBIS::HAKVER()
{
    SB4->setEnabled(true);
    shell::applyRights(settings_, kPropertyRightCode, {{SB4, shell::Right::Add}});
}

void TFRMTAKBIS::GECSORGULA()
{
    listed_ = scratchNo_ == 0 ? QList<LandRegistryRecord>{}
                              : personImmovableRows(dm_.main(), scratchNo_, statusFilterAt(ComboBox2->currentIndex()));
    marks_ = scratchNo_ == 0 ? RowMarks{} : rowMarks(dm_.main(), scratchNo_);
    showListed();
}

void TFRMTAKBIS::showListed()
{
    filling_ = true;
    CB1->hide();
    DBGrid1->setRowCount(0);
    DBGrid1->setRowCount(static_cast<int>(listed_.size()));
    for (int i = 0; i < listed_.size(); ++i) {
        const LandRegistryRecord& r = listed_[i];
        const QList<QTableWidgetItem*> items = {
            cell(r.GEC1),         cell(statusWord(r.HESDUR)), cell(r.GEC2),           cell(r.GEC3),
            cell(r.GEC4),         cell(r.CILT),               cell(r.SAYFA),          cell(r.PAFTA),
            cell(r.ADA),          cell(r.PARSEL),             cell(whole(r.HISSE1), true), cell(whole(r.HISSE2), true),
            cell(r.YUZOLCUM.toDisplay(), true), cell(whole(r.BNARPAY1), true), cell(whole(r.BNARPAY2), true),
            cell(r.KAT),          cell(r.KAPI),               cell(transferChoiceWord(r.EMTUR)),
        };
        // A main immovable with its sections in the list is yellow, a section whose main
        // immovable is there aqua, so the clerk sees which rows belong together.
        const bool main = marks_.mainWithSections.contains(r.EMHARNO);
        const bool section = marks_.sectionWithMain.contains(r.EMHARNO);
        for (int c = 0; c < items.size(); ++c) {
            if (main || section) {
                items[c]->setBackground(main ? QColor(Qt::yellow) : QColor(Qt::cyan));
                items[c]->setForeground(QColor(Qt::black));
            }
            DBGrid1->setItem(i, c, items[c]);
        }
    }
    filling_ = false;
    if (!listed_.isEmpty()) DBGrid1->setCurrentCell(0, 0);
    listedRowChanged();
}

const LandRegistryRecord* TFRMTAKBIS::currentListed() const
{
    const int row = DBGrid1->currentRow();
    return row >= 0 && row < listed_.size() ? &listed_[row] : nullptr;
}

void TFRMTAKBIS::listedRowChanged()
{
    const LandRegistryRecord* r = currentListed();
    LTASID->setText(r ? whole(r->OR2) : QString());
    LALTTASID->setText(r ? whole(r->OVMAT) : QString());
    LTARIH->setText(r ? r->GEC5 : QString());
    placeChoiceBox();
    // Whether this immovable is registered already shows in the list below.
    if (r && r->OR2 != 0) {
        for (int i = 0; i < registered_.size(); ++i) {
            if (registered_[i].TASID == r->OR2) {
                DBGrid5->setCurrentCell(i, 0);
                break;
            }
        }
    }
}

void TFRMTAKBIS::placeChoiceBox()
{
    const LandRegistryRecord* r = currentListed();
    if (!r || DBGrid1->currentColumn() != kChoiceColumn) {
        CB1->hide();
        return;
    }
    const QRect area = DBGrid1->visualRect(DBGrid1->model()->index(DBGrid1->currentRow(), kChoiceColumn));
    CB1->setGeometry(area);
    CB1->setCurrentIndex(std::max(0, static_cast<int>(transferChoiceItems().indexOf(transferChoiceWord(r->EMTUR)))));
    CB1->show();
}

void TFRMTAKBIS::selectListed(qint64 EMHARNO)
{
    for (int i = 0; i < listed_.size(); ++i) {
        if (listed_[i].EMHARNO == EMHARNO) {
            DBGrid1->setCurrentCell(i, std::max(0, DBGrid1->currentColumn()));
            return;
        }
    }
}

void TFRMTAKBIS::CB1Choose(int index)
{
    const LandRegistryRecord* r = currentListed();
    if (!r || index < 0 || index > 3) return;
    const qint64 EMHARNO = r->EMHARNO;
    const int column = DBGrid1->currentColumn();
    switch (setTransferChoice(dm_.main(), scratchNo_, EMHARNO, index)) {
    case ChoiceResult::HasSections:
        shell::showWarning(kHasSectionsMessage);
        CB1->setCurrentIndex(0);
        return;
    case ChoiceResult::Missing: break;
    case ChoiceResult::Set: break;
    }
    GECSORGULA();
    for (int i = 0; i < listed_.size(); ++i)
        if (listed_[i].EMHARNO == EMHARNO) DBGrid1->setCurrentCell(i, column < 0 ? 0 : column);
}

void TFRMTAKBIS::SB9Click()
{
    ExchangeRequest request;
    request.mode = ExchangeMode::PersonImmovables;
    request.programFolder = settings_.ExeDir;
    request.key = settings_.ETANIM.TOKEN;
    request.nationalNo = STTCKNO->text();
    const ExchangeResult result = runLandRegistryExchange(this, request);
    if (result.outcome == ExchangeOutcome::Cancelled) return;
    if (result.outcome != ExchangeOutcome::Read) {
        shell::showWarning(result.message);
        return;
    }
    const QString nationalNo = request.nationalNo;
    const ScratchRead read = storeLandRegistryAnswer(this, [&](const StoreOptions& options) {
        return storePersonImmovables(dm_.main(), scratchNo_, result.bytes, nationalNo, options);
    });
    GECSORGULA();
    if (read.notStored > 0) shell::showWarning(notStoredMessage(read.notStored));
}

void TFRMTAKBIS::SB4Click()
{
    const LandRegistryRecord* current = currentListed();
    const qint64 remembered = current ? current->EMHARNO : 0;
    const TransferResult result = transferChosenImmovables(dm_.main(), settings_, scratchNo_, taxpayerNo_,
                                                           statusFilterAt(ComboBox2->currentIndex()));
    GECSORGULA();
    selectListed(remembered);
    ZRPSORGU();
    switch (result.outcome) {
    case TransferResult::Outcome::Transferred:
    case TransferResult::Outcome::NothingChosen: shell::showInformation(transferCountMessage(result.count)); break;
    case TransferResult::Outcome::Failed:
        if (!result.engineText.isEmpty())
            qWarning().noquote() << QStringLiteral("land-registry transfer failed: ") + result.engineText;
        shell::showWarning(result.message);
        shell::showInformation(transferCountMessage(0));
        break;
    default: shell::showWarning(result.message); break;
    }
}

void TFRMTAKBIS::ZRPSORGU()
{
    registered_ = taxpayerNo_ > 0 ? registeredProperties(dm_.main(), taxpayerNo_) : QList<RegisteredProperty>{};
    showRegistered();
}

void TFRMTAKBIS::showRegistered()
{
    DBGrid5->setRowCount(0);
    DBGrid5->setRowCount(static_cast<int>(registered_.size()));
    for (int i = 0; i < registered_.size(); ++i) {
        const RegisteredProperty& p = registered_[i];
        const QList<QTableWidgetItem*> items = {
            cell(propertyKindWord(p.EMTUR)), cell(p.MAHALLE),  cell(p.CADDE),         cell(p.usage),
            cell(p.CILT),                    cell(p.SAYFA),    cell(p.PAFTA),         cell(p.ADA),
            cell(p.PARSEL),                  cell(whole(p.HISNIS1), true),            cell(whole(p.HISNIS2), true),
            cell(p.YUZOLC.toDisplay(), true), cell(whole(p.BNARPAY1), true),          cell(whole(p.BNARPAY2), true),
            cell(p.KAT),                     cell(p.KAPI),     cell(p.KAPALI),
        };
        for (int c = 0; c < items.size(); ++c) DBGrid5->setItem(i, c, items[c]);
    }
    if (!registered_.isEmpty()) DBGrid5->setCurrentCell(0, 0);
}

void TFRMTAKBIS::selectRegistered(qint64 EMHARNO)
{
    for (int i = 0; i < registered_.size(); ++i)
        if (registered_[i].EMHARNO == EMHARNO) DBGrid5->setCurrentCell(i, 0);
}

void TFRMTAKBIS::ZerpaSilClick()
{
    const int row = DBGrid5->currentRow();
    if (row < 0 || row >= registered_.size()) return;
    const RegisteredProperty p = registered_[row];
    const std::optional<PropertyKind> kind = propertyKindFromCode(p.EMTUR);
    if (!kind) return;
    PropertyDeleteRequest request;
    request.MUKNO = taxpayerNo_;
    request.kind = *kind;
    request.EMHARNO = p.EMHARNO;
    request.auditDescription = QStringLiteral("Zrpa:") + p.EMTUR + QStringLiteral("/") + whole(p.EMHARNO) +
                               QStringLiteral(" Mük.No:") + whole(taxpayerNo_) + QStringLiteral(" Ad.Soy:") +
                               STADSOY->text();
    request.auditSection = QStringLiteral("BEYAN LST");
    deletePropertyAsked(dm_.main(), settings_, request, now());
    ZRPSORGU();
}

void TFRMTAKBIS::DBGrid5DblClick()
{
    const int row = DBGrid5->currentRow();
    if (row < 0 || row >= registered_.size()) return;
    const RegisteredProperty p = registered_[row];
    const std::optional<PropertyKind> kind = propertyKindFromCode(p.EMTUR);
    if (!kind) return;
    changeProperty(*kind, taxpayerNo_, p.EMHARNO);
    ZRPSORGU();
    selectRegistered(p.EMHARNO);
}

void TFRMTAKBIS::SB6Click()
{
    TQRTBISLIST layout(shell::reportHeader(settings_, now().date()));
    TQRTBISLIST::Person person;
    person.name = STADSOY->text();
    person.fatherName = STBABA->text();
    person.nationalNo = STTCKNO->text();
    person.provinceDistrict = settings_.ILADI + QStringLiteral(" / ") + settings_.ILCE;
    const QList<LandRegistryRecord> rows =
        scratchNo_ == 0 ? QList<LandRegistryRecord>{}
                        : personImmovableRows(dm_.main(), scratchNo_, statusFilterAt(ComboBox2->currentIndex()));
    report::previewOrPrint(layout.render(person, rows), settings_.ETANIM.ONIZ, report::PrinterSetUp::OnlyBeforePrint);
}

void TFRMTAKBIS::MahalleCaddeEsitleClick()
{
    shell::ZForm* mapping = shell::ScreenRegistry::instance().screen(QStringLiteral("TFRMTBISTNM"));
    if (!mapping) return;
    mapping->Tag = 0;
    showLandRegistryDialog(*mapping);
}

} // namespace property
