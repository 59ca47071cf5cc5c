/*
 * Shows a person's land-registry immovables above the properties registered for the taxpayer, with
 * a transfer choice on each upper row. setPerson stores whom to show and openingStarts takes that
 * over. The upper rows are read by scratchNo_, the lower ones by taxpayerNo_; listed_ and
 * registered_ run parallel to their grids, so a grid row number is an index into them. Choices,
 * transfers, changes and deletions go to the database and the lists are then read again, which
 * makes earlier row pointers invalid; a row that is to stay current is found again by EMHARNO.
 */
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
#include "shell/undm.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace property {

namespace {

// Plain digits without grouping: 1250 gives "1250", and 0 gives "0", not an empty cell.
QString whole(qint64 n)
{
    return QString::number(n);
}

} // namespace

// The order matters: immovableList and lowerList run before the first use of DBGrid1 and DBGrid5,
// and the commands are bound once their buttons and grids exist.
TFRMTAKBIS::TFRMTAKBIS(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : LandRegistryScreen(dm, settings, QStringLiteral("TFRMTAKBIS"), parent)
{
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
    top->addLayout(fetchCommands(this, QStringLiteral("Tapu Getir")));
    body_->addLayout(top);

    // These 18 headings stand in the same order as the 18 cells showListed builds for a row; a
    // column added here needs its cell there, and kChoiceColumn must still point at the transfer
    // choice.
    QVBoxLayout* listLayout =
        immovableList({QStringLiteral("Tip"), QStringLiteral("Durum"), QStringLiteral("Mahalle/Köy"),
                       QStringLiteral("Cadde/Mevkii"), QStringLiteral("Niteliği"), QStringLiteral("Cilt"),
                       QStringLiteral("Sayfa"), QStringLiteral("Pafta"), QStringLiteral("Ada"), QStringLiteral("Parsel"),
                       QStringLiteral("Pay"), QStringLiteral("Payda"), QStringLiteral("Yüzölçümü"),
                       QStringLiteral("Bn.Pay"), QStringLiteral("Bn.Payda"), QStringLiteral("Kat"), QStringLiteral("No"),
                       QStringLiteral("Aktarım")});
    // Single cells are selected because the column counts here: placeChoiceBox shows the combo box
    // only while the current cell is in the choice column.
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    // A child of the viewport, not of the grid, so the rectangle visualRect returns in viewport
    // coordinates can be used as its geometry unchanged.
    CB1 = new QComboBox(DBGrid1->viewport());
    CB1->addItems(transferChoiceItems());
    CB1->hide();
    QWidget* listBox = DBGrid1->parentWidget();
    QHBoxLayout* under = labelRow(listBox, {{QStringLiteral("Taşınmaz ID:"), &LTASID},
                                            {QStringLiteral("Alt Taşınmaz ID:"), &LALTTASID},
                                            {QStringLiteral("Tarihi:"), &LTARIH}});
    SB4 = new QPushButton(QStringLiteral("Tümünü Aktar"), listBox);
    SB4->setAutoDefault(false);
    under->addWidget(SB4);
    listLayout->addLayout(under);

    lowerList(QStringLiteral("Kayıtlı Zerpa Listesi"),
              {QStringLiteral("Türü"), QStringLiteral("Mahalle"), QStringLiteral("Cadde"), QStringLiteral("Kullanım Şekli"),
               QStringLiteral("Cilt"), QStringLiteral("Sayfa"), QStringLiteral("Pafta"), QStringLiteral("Ada"),
               QStringLiteral("Parsel"), QStringLiteral("Pay"), QStringLiteral("Payda"), QStringLiteral("Yüzölçüm"),
               QStringLiteral("Ar.Pay"), QStringLiteral("Ar Payda"), QStringLiteral("Kat"), QStringLiteral(" Kapı"),
               QStringLiteral("K")});
    ZerpaSil = new QAction(QStringLiteral("Zerpa Sil"), DBGrid5);
    DBGrid5->addAction(ZerpaSil);
    finishLayout();

    bindCommand(shell::Command::Save, SB4, [this] { SB4Click(); },
                shell::CommandRight{kPropertyRightCode, shell::Right::Add});
    // The delete names the letter it needs itself, with its own message.
    setCommand(shell::Command::Delete, [this] { ZerpaSilClick(); });
    setCommand(shell::Command::Change, [this] { DBGrid5DblClick(); });
    // The menu entry and the double click go through runCommand, so they take the same path as the
    // command itself instead of calling the handlers directly.
    connect(ZerpaSil, &QAction::triggered, this, [this] { runCommand(shell::Command::Delete); });
    connect(DBGrid5, &QTableWidget::cellDoubleClicked, this, [this] { runCommand(shell::Command::Change); });
    // filling_ keeps the row handler quiet while showListed empties and refills the grid, when the
    // current row and listed_ need not belong together.
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this] {
        if (!filling_) shell::runGuarded([this] { listedRowChanged(); });
    });
    // activated comes only from the user's own choice; the setCurrentIndex calls in placeChoiceBox
    // and CB1Choose do not raise it, so showing a row's choice never writes it back.
    connect(CB1, &QComboBox::activated, this, [this](int index) {
        if (mayOpen()) shell::runGuarded([this, index] { CB1Choose(index); });
    });
}

// Only the lists are emptied, the grids keep their rows; the range checks on the current row make
// the handlers do nothing for such a leftover row.
void TFRMTAKBIS::forgetRows()
{
    listed_.clear();
    registered_.clear();
}

void TFRMTAKBIS::openingStarts()
{
    // The number given to setPerson becomes the working one only here, so queries, transfer and
    // deletion keep to the former taxpayer until an opening starts.
    taxpayerNo_ = requestedTaxpayerNo_;
    STTCKNO->setText(person_.nationalNo);
    STADSOY->setText(person_.name);
    STBABA->setText(person_.fatherName);
    STDYER->setText(person_.birthPlace);
    CB1->hide();
}

// Stores the request without touching labels or lists; openingStarts shows the person and
// openingShows reads his rows.
void TFRMTAKBIS::setPerson(const LandRegistryPerson& person, qint64 MUKNO)
{
    person_ = person;
    requestedTaxpayerNo_ = MUKNO;
}

void TFRMTAKBIS::openingShows()
{
    // The registered properties are read first: GECSORGULA ends in listedRowChanged, which
    // searches registered_ for the current immovable and would otherwise look through an empty or
    // former list.
    ZRPSORGU();
    GECSORGULA();
    HAKVER();
}

void TFRMTAKBIS::HAKVER()
{
    // Starts from enabled so that a state left from before does not carry over; applyRights then
    // has the last word.
    SB4->setEnabled(true);
    shell::applyRights(settings_, kPropertyRightCode, {{SB4, shell::Right::Add}});
}

void TFRMTAKBIS::GECSORGULA()
{
    // With scratchNo_ 0 nothing is asked of the database and the grid is simply emptied. The
    // status filter narrows the rows, while rowMarks is asked by the scratch number alone.
    listed_ = scratchNo_ == 0 ? QList<LandRegistryRecord>{} : personImmovableRows(dm_.main(), scratchNo_, statusFilter());
    marks_ = scratchNo_ == 0 ? RowMarks{} : rowMarks(dm_.main(), scratchNo_);
    showListed();
}

void TFRMTAKBIS::showListed()
{
    filling_ = true;
    CB1->hide();
    // Going through zero rows drops the old items and the current cell, so setting cell 0,0 below
    // counts as a change even if the grid stood there before.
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
        if (main || section) {
            for (QTableWidgetItem* item : items) {
                // A row carrying both marks is yellow, as main is tested first. The text is set to
                // black so that it stays readable on these colours under a dark palette too.
                item->setBackground(main ? QColor(Qt::yellow) : QColor(Qt::cyan));
                item->setForeground(QColor(Qt::black));
            }
        }
        putRow(DBGrid1, i, items);
    }
    filling_ = false;
    if (!listed_.isEmpty()) DBGrid1->setCurrentCell(0, 0);
    // Called directly as well, because an empty list sets no current cell: the labels are then
    // cleared and the choice box hidden.
    listedRowChanged();
}

// The pointer leads into listed_ and holds only until GECSORGULA or forgetRows replaces the rows;
// callers that reload copy EMHARNO first. Null when no row is current or the list is shorter than
// the grid.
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
        // An immovable is matched by OR2 against TASID, and the first match becomes current below.
        // OR2 of 0 is left out, or it would match any registered property whose TASID is 0.
        // Without a match the lower grid stays where it was.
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
    // A word missing from the items gives indexOf -1, which is raised to 0, so the box shows its
    // first entry instead of being blank.
    CB1->setCurrentIndex(std::max(0, static_cast<int>(transferChoiceItems().indexOf(transferChoiceWord(r->EMTUR)))));
    CB1->show();
}

// After a reload showListed has put the grid on cell 0,0, so the row is found again but the column
// is the first. A number no longer listed leaves the grid there.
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
    // Number and column are copied before the write: the reload replaces listed_, leaving r
    // dangling, and moves the current cell to 0,0.
    const qint64 EMHARNO = r->EMHARNO;
    const int column = DBGrid1->currentColumn();
    switch (setTransferChoice(dm_.main(), scratchNo_, EMHARNO, index)) {
    case ChoiceResult::HasSections:
        shell::showWarning(kHasSectionsMessage);
        // A refused choice puts the box on its first entry and returns without a reload, so the
        // grid keeps its place.
        CB1->setCurrentIndex(0);
        return;
    case ChoiceResult::Missing: break;
    case ChoiceResult::Set: break;
    }
    // A row found missing is reloaded just like a changed one, so it leaves the list if the
    // database no longer has it.
    GECSORGULA();
    for (int i = 0; i < listed_.size(); ++i)
        if (listed_[i].EMHARNO == EMHARNO) DBGrid1->setCurrentCell(i, column < 0 ? 0 : column);
}

void TFRMTAKBIS::SB9Click()
{
    // Read once and used for both the request and the storing, so the answer is filed under the
    // same number that was asked for.
    const QString nationalNo = STTCKNO->text();
    fetch(
        ExchangeMode::PersonImmovables, [&](ExchangeRequest& request) { request.nationalNo = nationalNo; },
        [&](const QByteArray& answer, const StoreOptions& options) {
            return storePersonImmovables(dm_.main(), scratchNo_, answer, nationalNo, options);
        });
}

void TFRMTAKBIS::SB4Click()
{
    const LandRegistryRecord* current = currentListed();
    // Kept as a number because the reload below invalidates the pointer; 0 stands for no current
    // row.
    const qint64 remembered = current ? current->EMHARNO : 0;
    // Gets the same status filter as the list, so the transfer works with the filter the clerk has
    // set.
    const TransferResult result =
        transferChosenImmovables(dm_.main(), settings_, scratchNo_, taxpayerNo_, statusFilter());
    // Both lists are read again whatever the outcome and before any message, so the screen behind
    // the message box already shows what the database holds.
    GECSORGULA();
    selectListed(remembered);
    ZRPSORGU();
    switch (result.outcome) {
    case TransferResult::Outcome::Transferred:
    case TransferResult::Outcome::NothingChosen:
        shell::showInformation(transferCountMessage(result.count, result.neighbourhoodsByFirstWord, result.streetsByFirstWord));
        break;
    case TransferResult::Outcome::Failed:
        // The engine's text goes to the log only; the clerk sees the result's own message,
        // followed by a count of 0.
        if (!result.engineText.isEmpty())
            qWarning().noquote() << QStringLiteral("land-registry transfer failed: ") + result.engineText;
        shell::showWarning(result.message);
        shell::showInformation(transferCountMessage(0));
        break;
    case TransferResult::Outcome::Faulty:
        shell::showWarningWithRows(result.message, kFaultyChosenTitle, result.rows);
        break;
    default: shell::showWarning(result.message); break;
    }
}

void TFRMTAKBIS::ZRPSORGU()
{
    // Without a taxpayer number above 0 the list is emptied and no query runs.
    registered_ = taxpayerNo_ > 0 ? registeredProperties(dm_.main(), taxpayerNo_) : QList<RegisteredProperty>{};
    showRegistered();
}

void TFRMTAKBIS::showRegistered()
{
    DBGrid5->setRowCount(0);
    DBGrid5->setRowCount(static_cast<int>(registered_.size()));
    for (int i = 0; i < registered_.size(); ++i) {
        const RegisteredProperty& p = registered_[i];
        // The 17 cells follow the order of the headings given to lowerList in the constructor.
        const QList<QTableWidgetItem*> items = {
            cell(propertyKindWord(p.EMTUR)), cell(p.MAHALLE),  cell(p.CADDE),         cell(p.usage),
            cell(p.CILT),                    cell(p.SAYFA),    cell(p.PAFTA),         cell(p.ADA),
            cell(p.PARSEL),                  cell(whole(p.HISNIS1), true),            cell(whole(p.HISNIS2), true),
            cell(p.YUZOLC.toDisplay(), true), cell(whole(p.BNARPAY1), true),          cell(whole(p.BNARPAY2), true),
            cell(p.KAT),                     cell(p.KAPI),     cell(p.KAPALI),
        };
        putRow(DBGrid5, i, items);
    }
    if (!registered_.isEmpty()) DBGrid5->setCurrentCell(0, 0);
}

// If the number is gone, the first row chosen by showRegistered stays current.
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
    // A row whose code gives no known kind is left alone, since the request cannot be made without
    // one.
    if (!kind) return;
    PropertyDeleteRequest request;
    request.MUKNO = taxpayerNo_;
    request.kind = *kind;
    request.EMHARNO = p.EMHARNO;
    // For EMHARNO 120 of taxpayer 45 this gives "Zrpa:", the EMTUR code, then "/120 Mük.No:45
    // Ad.Soy:" and the name shown above.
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
    // A copy, not a reference: ZRPSORGU replaces registered_ before p.EMHARNO is used to find the
    // row again.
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
    person.provinceDistrict = provinceDistrict();
    // Read anew with the filter set at this moment, not taken from listed_, so the print can
    // differ from the rows on the screen. With scratchNo_ 0 the report is rendered with no rows.
    const QList<LandRegistryRecord> rows =
        scratchNo_ == 0 ? QList<LandRegistryRecord>{} : personImmovableRows(dm_.main(), scratchNo_, statusFilter());
    report::previewOrPrint(layout.render(person, rows), settings_.ETANIM.ONIZ, report::PrinterSetUp::OnlyBeforePrint);
}

} // namespace property
