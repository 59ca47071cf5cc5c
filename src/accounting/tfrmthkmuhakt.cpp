#include "accounting/tfrmthkmuhakt.h"

#include "accounting/journal_needs.h"
#include "collections/collection_codes.h"
#include "platform/report/report_layout.h"
#include "shell/date_field.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/rights.h"
#include "shell/undm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace accounting {

TFRMTHKMUHAKT::TFRMTHKMUHAKT(shell::TDM& dm, shell::GlobalSettings& settings, PlaceReader place,
                             QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings), place_(std::move(place))
{
    setObjectName(QStringLiteral("TFRMTHKMUHAKT"));
    setWindowTitle(QStringLiteral("TAHAKKUK AKTARMA İŞLEMLERİ"));
    setScreenRight(kAccrualTransferRight);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("MUHASEBE TAHAKKUK FİŞİ AKTARMA İŞLEMİ"), this));
    auto* grid = new QGridLayout;
    ME1 = new QLineEdit(this);
    shell::makeDateField(ME1, QStringLiteral("99/99/0000;_"), QStringLiteral("Yevmiye Tarihi"));
    ME2 = new QLineEdit(this);
    ME2->setInputMask(QStringLiteral("0000;_"));
    STKUL = new QLabel(this);
    CBBIRIM = new QComboBox(this);
    CBCARI = new QComboBox(this);
    ED1 = new QLineEdit(this);
    int r = 0;
    const auto row = [&](const char* caption, QWidget* w) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), this), r, 0);
        grid->addWidget(w, r++, 1);
    };
    row("Yevmiye Tarihi :", ME1);
    row("İşlem Yılı:", ME2);
    grid->addWidget(STKUL, r++, 1);
    row("İlgili Birim :", CBBIRIM);
    row("Cari Hesap:", CBCARI);
    row("Fiş Açıklaması :", ED1);
    layout->addLayout(grid);
    TBLGEC = new QTableWidget(this);
    TBLGEC->setColumnCount(4);
    TBLGEC->setHorizontalHeaderLabels({QStringLiteral("Hesap Kodu"), QStringLiteral("Hesap Açıklaması"),
                                       QStringLiteral("Borç"), QStringLiteral("Kdv.")});
    TBLGEC->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(TBLGEC);
    layout->addWidget(new QLabel(QStringLiteral("DİKKAT! Mükerrer Tahakkuk kaydını önlemek için İlgili Tahakkuk "
                                                "işleminin daha önceden aktarılmadığından emin olmalısınız."),
                                 this));
    BTAKTAR = new QPushButton(QStringLiteral("F5-Aktar"), this);
    BTVAZGEC = new QPushButton(QStringLiteral("F6-Vazgeç"), this);
    layout->addWidget(BTAKTAR);
    layout->addWidget(BTVAZGEC);
    bindCommand(shell::Command::Save, BTAKTAR, [this] { transfer(); }, {kAccrualTransferRight, shell::Right::Add});
    bindCommand(shell::Command::Cancel, BTVAZGEC, [this] {
        Tag = 0;
        closeFromButton(0);
    });
}

TFRMTHKMUHAKT::~TFRMTHKMUHAKT() = default;

int TFRMTHKMUHAKT::exec()
{
    if (mayOpen() && !prepareOpening()) {
        setResult(QDialog::Rejected);
        return QDialog::Rejected;
    }
    return ZForm::exec();
}

void TFRMTHKMUHAKT::setVisible(bool visible)
{
    if (visible && !isVisible() && mayOpen() && !prepareOpening()) return;
    ZForm::setVisible(visible);
}

bool TFRMTHKMUHAKT::prepareOpening()
{
    if (setUp_) return accounting_ != nullptr;   // once per opening
    setUp_ = true;
    bool ok = false;
    shell::runGuarded([this, &ok] {
        setUp();
        ok = true;
    });
    if (ok && accounting_) return true;
    GECBOSALT();
    accounting_.reset();
    setUp_ = false;
    return false;
}

void TFRMTHKMUHAKT::hideEvent(QHideEvent* event)
{
    GECBOSALT();
    accounting_.reset();
    setUp_ = false;
    ZForm::hideEvent(event);
}

bool TFRMTHKMUHAKT::DOSYAAC()
{
    try {
        accounting_ = openAccountingDatabase(place_());
    } catch (const AccountingOpenError& e) {
        accounting_.reset();
        shell::showWarning(e.message());
        return false;
    }
    recoverTransfers(dm_.main(), *accounting_);
    const QVariant filter = var(QString::fromLatin1(accruals::kTransferFilterVar));
    if (!filter.canConvert<accruals::DispatchFilter>()) {
        shell::showWarning(kWorkRowsFailedMessage);
        return false;
    }
    filter_ = filter.value<accruals::DispatchFilter>();
    total_ = Money::fromUnits(var(QString::fromLatin1(accruals::kTransferTotalVar)).toLongLong());
    const auto rows =
        var(QString::fromLatin1(accruals::kTransferRowsVar)).value<QList<accruals::DispatchSummaryRow>>();
    workRows_ = std::make_unique<WorkRowSet>(dm_.main());
    workRows_->write(accrualWorkRows(rows));
    const QList<AccrualGridLine> lines = accrualGridLines(workRows_->read(), AccountTable::load(dm_.main()));
    TBLGEC->setRowCount(static_cast<int>(lines.size()));
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList cells = {lines[i].MUHKOD, lines[i].YHADI, report::amountText(lines[i].TUTAR.units()),
                                   report::amountText(lines[i].KDV.units())};
        for (int c = 0; c < cells.size(); ++c) TBLGEC->setItem(i, c, new QTableWidgetItem(cells[c]));
    }
    return true;
}

void TFRMTHKMUHAKT::setUp()
{
    if (!DOSYAAC()) {
        accounting_.reset();
        return;
    }
    STKUL->setText(var(QString::fromLatin1(accruals::kTransferUserVar)).toString());
    COMBODOLDUR();
    ME1->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    ME2->setText(settings_.registry.YIL);
    ED1->setText(accrualDescription(filter_->revenueType));
    blocked_ = transfersBlocked(*accounting_);
    HAKVER();
    TBLGEC->setFocus();
}

void TFRMTHKMUHAKT::COMBODOLDUR()
{
    const TransferDefaults d = readTransferDefaults(dm_.main());
    // The units of the working year, the year the voucher header looks its unit up in.
    const QList<Choice> units = unitChoices(*accounting_, settings_.registry.YIL);
    const QList<Choice> currents = currentAccountChoices(*accounting_);
    CBBIRIM->clear();
    for (const Choice& c : units) CBBIRIM->addItem(c.text, c.code);
    CBBIRIM->setCurrentIndex(defaultIndex(units, d.BRMKOD));
    CBCARI->clear();
    for (const Choice& c : currents) CBCARI->addItem(c.text, c.code);
    CBCARI->setCurrentIndex(defaultIndex(currents, d.CKOD ? QString::number(*d.CKOD) : QString()));
}

void TFRMTHKMUHAKT::HAKVER()
{
    BTAKTAR->setEnabled(!blocked_);
    if (!blocked_) shell::applyRights(settings_, kAccrualTransferRight, {{BTAKTAR, shell::Right::Add}});
}

void TFRMTHKMUHAKT::transfer()
{
    if (!shell::checkDateFields(this)) return;
    if (!accounting_ || blocked_ || !filter_) return;
    const std::optional<QDate> date = collections::readTypedDate(ME1->text());
    const QString year = ME2->text().trimmed();
    if (!date || !date->isValid() || year.size() != 4) {
        shell::showWarning(collections::kBadDateMessage);
        return;
    }
    VoucherRequest request;
    request.kind = DispatchKind::Accrual;
    request.scratchNo = ScratchNo();
    request.YEVTAR = *date;
    request.ACIK = ED1->text();
    request.unitText = CBBIRIM->currentText();
    request.currentAccountText = CBCARI->currentText();
    request.year = year;
    std::unique_ptr<VoucherWriter> writer = makeVoucherWriter(request);
    if (!writer) {
        shell::showWarning(kNoVoucherWriterMessage);
        return;
    }
    // A voucher the accounting program cannot book by account is not posted at all.
    if (const QStringList gaps = journalGaps(dm_.main(), *accounting_, request, settings_.registry.YIL);
        !gaps.isEmpty()) {
        shell::showWarning(journalGapsMessage(gaps));
        return;
    }
    TransferPlan plan;
    plan.row = accrualDispatchRow(*filter_, total_, year, settings_.LoggedInUserNo, settings_.LoggedInUserName);
    plan.journal = settings_.ETANIM.MUHFIS != QLatin1String("H");
    const accruals::DispatchFilter filter = *filter_;
    const Money total = total_;
    plan.stamp = [filter, total](db::Connection& main, qint64 IRSNO) { return TAHAKYAZ(main, filter, total, IRSNO); };
    lastOutcome_ = runTransfer(dm_.main(), *accounting_, plan, *writer);
    if (!lastOutcome_.message.isEmpty()) shell::showWarning(lastOutcome_.message);
    if (lastOutcome_.status == TransferStatus::Posted) writer->afterPosted(*accounting_, lastOutcome_);
    Tag = 1;
    closeFromButton(1);
}

void TFRMTHKMUHAKT::GECBOSALT()
{
    if (workRows_) {
        try {
            workRows_->clear();
        } catch (const std::exception&) {
            // Scratch rows only; the next opening draws a new number.
        }
    }
    workRows_.reset();
}

} // namespace accounting
