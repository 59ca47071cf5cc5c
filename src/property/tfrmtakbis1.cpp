#include "property/tfrmtakbis1.h"

#include "platform/db/connection.h"
#include "platform/report/print_dialogs.h"
#include "property/land_registry_neighbourhoods.h"
#include "property/land_registry_screens.h"
#include "property/property_record.h"
#include "property/tqrtbislist1.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/report_header.h"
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
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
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

} // namespace

TFRMTAKBIS1::TFRMTAKBIS1(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings)
{
    setObjectName("TFRMTAKBIS1");
    setWindowTitle(QStringLiteral("TAKBİS Entegrasyonu"));
    setScreenRight(kPropertyRightCode);
    resize(1200, 760);
    auto* layout = new QVBoxLayout(this);

    auto* queryBox = new QGroupBox(QStringLiteral("Taşınmaz Bilgileri"), this);
    auto* queryLayout = new QHBoxLayout(queryBox);
    auto* form = new QFormLayout;
    ComboBox1 = new QComboBox(queryBox);
    EDADA = new QLineEdit(queryBox);
    EDADA->setMaxLength(15);
    EDPARSEL = new QLineEdit(queryBox);
    EDPARSEL->setMaxLength(15);
    form->addRow(QStringLiteral("Mahalle / Köy"), ComboBox1);
    form->addRow(QStringLiteral("Ada No"), EDADA);
    form->addRow(QStringLiteral("Parsel No"), EDPARSEL);
    queryLayout->addLayout(form, 1);
    auto* commands = new QVBoxLayout;
    SB9 = new QPushButton(QStringLiteral("Taşınmaz Getir"), queryBox);
    ComboBox2 = new QComboBox(queryBox);
    ComboBox2->addItems(statusFilterItems());
    commands->addWidget(SB9);
    commands->addWidget(ComboBox2);
    commands->addStretch();
    queryLayout->addLayout(commands);
    layout->addWidget(queryBox);

    auto* listBox = new QGroupBox(QStringLiteral("Takbis Taşınmaz Listesi"), this);
    auto* listLayout = new QVBoxLayout(listBox);
    DBGrid1 = makeGrid(listBox, {QStringLiteral("Tip"), QStringLiteral("Durum"), QStringLiteral("Mahalle/Köy"),
                                 QStringLiteral("Cadde/Mevkii"), QStringLiteral("Niteliği"), QStringLiteral("Cilt"),
                                 QStringLiteral("Sayfa"), QStringLiteral("Pafta"), QStringLiteral("Ada"),
                                 QStringLiteral("Parsel"), QStringLiteral("Yüzölçümü"), QStringLiteral("Kat"),
                                 QStringLiteral("No"), QStringLiteral("Ar.Pay"), QStringLiteral("Payda")});
    listLayout->addWidget(DBGrid1);
    auto* under = new QHBoxLayout;
    LTASID = new QLabel(listBox);
    LNITELIK = new QLabel(listBox);
    LALTTASID = new QLabel(listBox);
    under->addWidget(new QLabel(QStringLiteral("Taşınmaz ID:"), listBox));
    under->addWidget(LTASID);
    under->addWidget(LNITELIK);
    under->addWidget(new QLabel(QStringLiteral("Alt.Taş.ID:"), listBox));
    under->addWidget(LALTTASID);
    under->addStretch();
    listLayout->addLayout(under);
    layout->addWidget(listBox, 3);

    auto* ownerBox = new QGroupBox(QStringLiteral("TakBis Hissedar Listes"), this);
    auto* ownerLayout = new QVBoxLayout(ownerBox);
    DBGrid5 = makeGrid(ownerBox, {QStringLiteral("Özet Bilgi"), QStringLiteral("Malik Tipi"),
                                  QStringLiteral("Hisse Tipi"), QStringLiteral("Pay"), QStringLiteral("Payda"),
                                  QStringLiteral("Tapu Durumu")});
    DBGrid5->setContextMenuPolicy(Qt::ActionsContextMenu);
    SicilMukellefOlustur = new QAction(QStringLiteral("Sicil / Mükellef Oluştur"), DBGrid5);
    DBGrid5->addAction(SicilMukellefOlustur);
    ownerLayout->addWidget(DBGrid5);
    auto* ownerForm = new QHBoxLayout;
    LSICIL = new QLabel(ownerBox);
    LMUKNO = new QLabel(ownerBox);
    LADSOY = new QLabel(ownerBox);
    ownerForm->addWidget(new QLabel(QStringLiteral("Sicil No :"), ownerBox));
    ownerForm->addWidget(LSICIL);
    ownerForm->addWidget(new QLabel(QStringLiteral("Mükellef No :"), ownerBox));
    ownerForm->addWidget(LMUKNO);
    ownerForm->addWidget(new QLabel(QStringLiteral("Adı Soyadı :"), ownerBox));
    ownerForm->addWidget(LADSOY);
    ownerForm->addStretch();
    ownerLayout->addLayout(ownerForm);
    layout->addWidget(ownerBox, 2);

    auto* buttons = new QHBoxLayout;
    SB6 = new QPushButton(QStringLiteral("Yazdır"), this);
    SB8 = new QPushButton(QStringLiteral("Çıkış"), this);
    buttons->addStretch();
    for (QPushButton* b : {SB6, SB8}) buttons->addWidget(b);
    layout->addLayout(buttons);
    for (QPushButton* b : {SB9, SB6, SB8}) b->setAutoDefault(false);

    setContextMenuPolicy(Qt::ActionsContextMenu);
    MahalleCaddeEsitle = new QAction(QStringLiteral("Mahalle / Cadde Eşitle"), this);
    addAction(MahalleCaddeEsitle);

    bindCommand(shell::Command::Search, SB9, [this] { SB9Click(); });
    bindCommand(shell::Command::Print, SB6, [this] { SB6Click(); });
    bindCommand(shell::Command::Exit, SB8, [this] { closeFromButton(0); });
    const auto guarded = [this](void (TFRMTAKBIS1::*method)()) {
        return [this, method] {
            if (mayOpen()) shell::runGuarded([this, method] { (this->*method)(); });
        };
    };
    connect(SicilMukellefOlustur, &QAction::triggered, this, guarded(&TFRMTAKBIS1::SicilMukellefOlusturClick));
    connect(MahalleCaddeEsitle, &QAction::triggered, this, guarded(&TFRMTAKBIS1::MahalleCaddeEsitleClick));
    connect(DBGrid5, &QTableWidget::cellDoubleClicked, this, guarded(&TFRMTAKBIS1::DBGrid5DblClick));
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_) shell::runGuarded([this] { GECSORGULA(); });
    });
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous) {
        if (!filling_ && row != previous) shell::runGuarded([this] { ownersOfCurrent(); });
    });
    connect(DBGrid5, &QTableWidget::currentCellChanged, this, [this] {
        if (!filling_) ownerChanged();
    });
}

void TFRMTAKBIS1::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    // A window restored by the window system is the same use, not a new opening.
    if (event->spontaneous()) return;
    shell::runGuarded([this] { FormActivate(); });
}

void TFRMTAKBIS1::hideEvent(QHideEvent* event)
{
    ZForm::hideEvent(event);
    // Minimised is not closed: the use and its rows stay.
    if (event->spontaneous()) return;
    releaseScratchRows();
}

void TFRMTAKBIS1::releaseScratchRows()
{
    if (scratchNo_ == 0) return;
    const qint64 number = scratchNo_;
    scratchNo_ = 0;
    shell::runGuarded([this, number] {
        if (dm_.hasMainConnection()) deleteScratchRows(dm_.main(), number);
    });
    immovables_.clear();
    owners_.clear();
    matches_.clear();
}

QString TFRMTAKBIS1::SelectedNeighbourhoodId() const
{
    const QVariant id = ComboBox1->currentData();
    return ComboBox1->currentIndex() > 0 && id.isValid() && !id.isNull() ? QString::number(id.toLongLong())
                                                                          : QString();
}

void TFRMTAKBIS1::FormActivate()
{
    releaseScratchRows();
    Tag = 0;
    setVar(QStringLiteral("SelectedTaxpayerNo"), 0);
    filling_ = true;
    ComboBox2->setCurrentIndex(0);
    filling_ = false;
    COMBODOLDUR();
    scratchNo_ = dm_.GENURET(QStringLiteral("GECNO"));
    GECSORGULA();
}

void TFRMTAKBIS1::COMBODOLDUR()
{
    ComboBox1->clear();
    ComboBox1->addItem(QStringLiteral("Seçiniz"));
    // Each name carries its own id: two land-registry neighbourhoods of one name stay apart.
    for (const LandRegistryNeighbourhood& n : registryNeighbourhoods(dm_.main())) ComboBox1->addItem(n.MAH, n.MHID);
    ComboBox1->setCurrentIndex(0);
}

void TFRMTAKBIS1::SB9Click()
{
    ExchangeRequest request;
    request.mode = ExchangeMode::Parcel;
    request.programFolder = settings_.ExeDir;
    request.key = settings_.ETANIM.TOKEN;
    request.neighbourhoodId = SelectedNeighbourhoodId();
    request.block = EDADA->text();
    request.parcel = EDPARSEL->text();
    const ExchangeResult result = runLandRegistryExchange(this, request);
    if (result.outcome == ExchangeOutcome::Cancelled) return;
    if (result.outcome != ExchangeOutcome::Read) {
        shell::showWarning(result.message);
        return;
    }
    const ScratchRead read = storeLandRegistryAnswer(this, [&](const StoreOptions& options) {
        return storeParcel(dm_.main(), scratchNo_, result.bytes, options);
    });
    GECSORGULA();
    if (read.notStored > 0) shell::showWarning(notStoredMessage(read.notStored));
}

void TFRMTAKBIS1::GECSORGULA()
{
    owners_.clear();
    matches_.clear();
    immovables_ = scratchNo_ == 0
                      ? QList<LandRegistryRecord>{}
                      : parcelImmovableRows(dm_.main(), scratchNo_, statusFilterAt(ComboBox2->currentIndex()));
    showImmovables();
}

void TFRMTAKBIS1::showImmovables()
{
    filling_ = true;
    DBGrid1->setRowCount(0);
    DBGrid1->setRowCount(static_cast<int>(immovables_.size()));
    for (int i = 0; i < immovables_.size(); ++i) {
        const LandRegistryRecord& r = immovables_[i];
        const QList<QTableWidgetItem*> items = {
            cell(r.GEC1),  cell(r.GEC5),     cell(r.GEC2), cell(r.GEC3),
            cell(r.GEC4),  cell(r.CILT),     cell(r.SAYFA), cell(r.PAFTA),
            cell(r.ADA),   cell(r.PARSEL),   cell(r.YUZOLCUM.toDisplay(), true), cell(r.KAT),
            cell(r.DAIRE), cell(QString::number(r.BNARPAY1), true), cell(QString::number(r.BNARPAY2), true),
        };
        for (int c = 0; c < items.size(); ++c) DBGrid1->setItem(i, c, items[c]);
    }
    if (!immovables_.isEmpty()) DBGrid1->setCurrentCell(0, 0);
    filling_ = false;
    ownersOfCurrent();
}

const LandRegistryRecord* TFRMTAKBIS1::currentImmovable() const
{
    const int row = DBGrid1->currentRow();
    return row >= 0 && row < immovables_.size() ? &immovables_[row] : nullptr;
}

void TFRMTAKBIS1::selectImmovable(int row)
{
    DBGrid1->setCurrentCell(row, 0);
}

void TFRMTAKBIS1::ownersOfCurrent()
{
    const LandRegistryRecord* r = currentImmovable();
    LTASID->setText(r ? QString::number(r->OR2) : QString());
    LNITELIK->setText(r ? r->GEC4 : QString());
    LALTTASID->setText(r ? QString::number(r->OVMAT) : QString());
    owners_ = r ? parcelOwnerRows(dm_.main(), scratchNo_, r->OR2, statusFilterAt(ComboBox2->currentIndex()))
                : QList<LandRegistryRecord>{};
    matches_.clear();
    for (const LandRegistryRecord& o : owners_) matches_ << matchOwner(dm_.main(), ownerNationalNoOf(o));
    showOwners();
}

void TFRMTAKBIS1::showOwners()
{
    const int keep = DBGrid5->currentRow();
    filling_ = true;
    DBGrid5->setRowCount(0);
    DBGrid5->setRowCount(static_cast<int>(owners_.size()));
    for (int i = 0; i < owners_.size(); ++i) {
        const LandRegistryRecord& o = owners_[i];
        const QList<QTableWidgetItem*> items = {cell(o.GEC5), cell(o.GEC3), cell(o.GEC1),
                                                cell(QString::number(o.HISSE1), true),
                                                cell(QString::number(o.HISSE2), true), cell(o.GEC2)};
        for (int c = 0; c < items.size(); ++c) DBGrid5->setItem(i, c, items[c]);
    }
    if (!owners_.isEmpty()) DBGrid5->setCurrentCell(keep >= 0 && keep < owners_.size() ? keep : 0, 0);
    filling_ = false;
    ownerChanged();
}

void TFRMTAKBIS1::selectOwner(int row)
{
    DBGrid5->setCurrentCell(row, 0);
}

void TFRMTAKBIS1::ownerChanged()
{
    const int row = DBGrid5->currentRow();
    const bool any = row >= 0 && row < matches_.size();
    const OwnerMatch m = any ? matches_[row] : OwnerMatch{};
    LSICIL->setText(m.TEKSICNO ? QString::number(*m.TEKSICNO) : QString());
    LMUKNO->setText(m.MUKNO);
    LADSOY->setText(any ? m.ADSOY : QString());
}

void TFRMTAKBIS1::SicilMukellefOlusturClick()
{
    const int row = DBGrid5->currentRow();
    if (row < 0 || row >= matches_.size()) return;
    const OwnerMatch m = matches_[row];
    auto& screens = shell::ScreenRegistry::instance();
    std::optional<qint64> person = m.TEKSICNO;
    if (m.needsPerson()) {
        static const QRegularExpression elevenDigits(QStringLiteral("^[0-9]{11}$"));
        if (!elevenDigits.match(m.TCKNO).hasMatch()) {
            shell::showWarning(kOwnerWithoutNationalNoMessage);
            return;
        }
        shell::ZForm* editor = screens.screen(QStringLiteral("TFRMSICBIL"));
        if (!editor) return;
        editor->Tag = 0;
        editor->setVar(QStringLiteral("InputNationalNo"), m.TCKNO);
        const bool shown = showLandRegistryDialog(*editor);
        // The person editor's other openers expect no national number unless they give one.
        editor->setVar(QStringLiteral("InputNationalNo"), QString());
        if (!shown || editor->Tag != 1) {
            ownersOfCurrent();
            return;
        }
        person = editor->var(QStringLiteral("InputRegistryNo")).toLongLong();
    }
    if (person && *person > 0 && (m.needsPerson() || m.needsTaxpayer())) {
        shell::ZForm* editor = screens.screen(QStringLiteral("TFRMMUKBIL"));
        if (editor) {
            editor->Tag = 2;
            editor->setVar(QStringLiteral("InputRegistryNo"), *person);
            if (!showLandRegistryDialog(*editor)) editor->Tag = 0;
        }
    }
    // The owner is matched again, so the new numbers show.
    ownersOfCurrent();
    selectOwner(row);
}

void TFRMTAKBIS1::DBGrid5DblClick()
{
    const int row = DBGrid5->currentRow();
    if (row < 0 || row >= matches_.size()) return;
    const std::optional<qint64> taxpayer = matches_[row].taxpayer();
    if (!taxpayer) return;
    setVar(QStringLiteral("SelectedTaxpayerNo"), *taxpayer);
    closeFromButton(1);
}

void TFRMTAKBIS1::SB6Click()
{
    TQRTBISLIST1 layout(shell::reportHeader(settings_, now().date()));
    TQRTBISLIST1::Query query;
    query.block = EDADA->text();
    query.parcel = EDPARSEL->text();
    query.neighbourhood = ComboBox1->currentText();
    query.provinceDistrict = settings_.ILADI + QStringLiteral(" / ") + settings_.ILCE;
    QList<TQRTBISLIST1::Immovable> list;
    if (scratchNo_ != 0) {
        const StatusFilter filter = statusFilterAt(ComboBox2->currentIndex());
        for (const LandRegistryRecord& r : parcelImmovableRows(dm_.main(), scratchNo_, filter))
            list << TQRTBISLIST1::Immovable{r, parcelOwnerRows(dm_.main(), scratchNo_, r.OR2, filter)};
    }
    report::previewOrPrint(layout.render(query, list), settings_.ETANIM.ONIZ, report::PrinterSetUp::OnlyBeforePrint);
}

void TFRMTAKBIS1::MahalleCaddeEsitleClick()
{
    shell::ZForm* mapping = shell::ScreenRegistry::instance().screen(QStringLiteral("TFRMTBISTNM"));
    if (!mapping) return;
    mapping->Tag = 0;
    showLandRegistryDialog(*mapping);
    // The mapping may have fetched another district's neighbourhoods; the choice stays when its
    // neighbourhood is still there.
    const QVariant chosen = ComboBox1->currentIndex() > 0 ? ComboBox1->currentData() : QVariant();
    COMBODOLDUR();
    if (chosen.isValid()) ComboBox1->setCurrentIndex(std::max(0, ComboBox1->findData(chosen)));
}

} // namespace property
