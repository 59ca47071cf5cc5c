/*
 * Runs the collection transfer window around one copy of the dispatch list, dispatch_. DOSYAAC
 * takes it from the stored request and shows it as work rows; the description, the reversals note,
 * the voucher request and the stamp are then all made from it. The boxes start from stored
 * defaults, and the choice lists behind them are kept so that saveDefaults can turn texts back
 * into codes. transfer() obtains the writer and the dispatch row before it posts, so a refusal by
 * either leaves the window open with nothing stamped.
 */
#include "accounting/tfrmthsmuhakt.h"

#include "accounting/collection_journal.h"
#include "accounting/journal_needs.h"
#include "collections/collection_codes.h"
#include "collections/collection_list_api.h"
#include "platform/report/report_layout.h"
#include "shell/date_field.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/rights.h"
#include "shell/undm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace accounting {

namespace {

// Compares the whole text exactly and takes the first match, so of two choices with the same text
// the earlier one's code is returned. A text that is in no choice gives an empty code.
QString codeOfText(const QList<Choice>& choices, const QString& text)
{
    for (const Choice& c : choices)
        if (c.text == text) return c.code;
    return QString();
}

} // namespace

TFRMTHSMUHAKT::TFRMTHSMUHAKT(shell::TDM& dm, shell::GlobalSettings& settings, PlaceReader place,
                             QWidget* parent)
    : TransferWindow(dm, settings, std::move(place), parent)
{
    setObjectName(QStringLiteral("TFRMTHSMUHAKT"));
    setWindowTitle(QStringLiteral("TAHSİLAT AKTARMA İŞLEMLERİ"));
    setScreenRight(kCollectionTransferRight);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("MUHASEBE TAHSİLAT FİŞİ AKTARMA İŞLEMİ"), this));
    auto* grid = new QGridLayout;
    ME1 = new QLineEdit(this);
    shell::makeDateField(ME1, QStringLiteral("Yevmiye Tarihi"));
    STKUL = new QLabel(this);
    CBBIRIM = new QComboBox(this);
    // The user can type here, so the text may match none of the choices; that is why later steps
    // read currentText() and not the selected index.
    CBBIRIM->setEditable(true);
    CBBANKA = new QComboBox(this);
    CBBANKA->setEditable(true);
    EDKREDI = new QLineEdit(this);
    CBCARI = new QComboBox(this);
    ED1 = new QLineEdit(this);
    addFieldRows(grid, {{"Yevmiye Tarihi :", ME1},
                        {nullptr, STKUL},
                        {"Harcama Birim :", CBBIRIM},
                        {"Banka Hesabı :", CBBANKA},
                        {"Kredi Kartı Hes:", EDKREDI},
                        {"Cari Hesap:", CBCARI},
                        {"Fiş Açıklaması :", ED1}});
    layout->addLayout(grid);
    CBTESLIM = new QCheckBox(QStringLiteral("Teslimat Yazdır /Aktar"), this);
    CBIKI = new QCheckBox(QStringLiteral("İki Sayfa Yazdır"), this);
    CBGrup = new QCheckBox(QStringLiteral("Hesapları Gurpla"), this);
    // This box and the next start checked and are not among the stored defaults, so a new window
    // begins grouped and merged whatever was saved.
    CBGrup->setChecked(true);
    CBBirles = new QCheckBox(QStringLiteral("Kdv,Gecikme Birleştir"), this);
    CBBirles->setChecked(true);
    CBHAZIR = new QCheckBox(QStringLiteral("Hazırlık Fişlerine Ekle"), this);
    // The user cannot change this box: it shows the stored MUHFIS, and saveDefaults writes that
    // same value back.
    CBHAZIR->setEnabled(false);
    for (QCheckBox* b : {CBTESLIM, CBIKI, CBGrup, CBBirles, CBHAZIR}) layout->addWidget(b);
    BTKAYDET = new QPushButton(QStringLiteral("Bilgileri Kaydet"), this);
    layout->addWidget(BTKAYDET);
    QRGEC = new QTableWidget(this);
    QRGEC->setColumnCount(7);
    QRGEC->setHorizontalHeaderLabels({QStringLiteral("Hesap Kodu"), QStringLiteral("Hesap Açıklaması"),
                                      QStringLiteral("Alacak"), QStringLiteral("YHKOD"), QStringLiteral("DONEM"),
                                      QStringLiteral("KDV"), QStringLiteral("GEC")});
    QRGEC->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QRGEC->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(QRGEC);
    STTERS = new QLabel(this);
    STTERS->setWordWrap(true);
    STTERS->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    STTERS->hide();
    layout->addWidget(STTERS);
    // Fills BTAKTAR and BTVAZGEC, which are null until now and are needed by the bindings below.
    addPostButtons(layout, QStringLiteral("Tahsilat"), &BTAKTAR, &BTVAZGEC);

    bindCommand(shell::Command::Save, BTAKTAR, [this] { transfer(); },
                {kCollectionTransferRight, shell::Right::Add});
    bindCommand(shell::Command::Cancel, BTVAZGEC, [this] { leave(); });
    connect(BTKAYDET, &QPushButton::clicked, this, [this] { shell::runGuarded([this] { saveDefaults(); }); });
}

TFRMTHSMUHAKT::~TFRMTHSMUHAKT() = default;

bool TFRMTHSMUHAKT::DOSYAAC()
{
    if (!openAccounting()) return false;
    if (!request_) {
        shell::showWarning(kWorkRowsFailedMessage);
        return false;
    }
    // Must be set before the rows are filled: the first callback reads the rows and the instalment
    // total from dispatch_, not from request_.
    dispatch_ = request_->dispatch;
    return fillWorkRows(
        QRGEC,
        [this](const AccountTable& accounts) {
            return collectionWorkRows(dispatch_.rows, dispatch_.CollectionInstalmentTotal(), accounts);
        },
        [](const QList<WorkRow>& written, const AccountTable& accounts) {
            QList<QStringList> cells;
            // One grid line per written row, its seven cells in the order of the column headings
            // set in the constructor.
            for (const WorkRow& w : written)
                cells.append({w.GECSTR, collectionLineText(w, accounts), report::amountText(w.TUTAR.units()), w.YHKOD,
                              QString::number(w.DONEM), report::amountText(w.KDV.units()), report::amountText(w.GEC.units())});
            return cells;
        });
}

void TFRMTHSMUHAKT::setUp()
{
    // Emptying accounting_ makes transfer() return at once if it is still called after a failed
    // set-up.
    if (!DOSYAAC()) {
        accounting_.reset();
        return;
    }
    STKUL->setText(request_->user);
    COMBODOLDUR();
    ME1->setText(shell::dateText(workingDate()));
    ED1->setText(collectionDescription(dispatch_.selection));
    const QString note = waitingReversalsNote(dispatch_);
    // Set on each set-up even when empty, so a note from an earlier showing is cleared and its
    // label hidden again.
    STTERS->setText(note);
    STTERS->setVisible(!note.isEmpty());
    // HAKVER reads this value, so the two lines cannot change places.
    blocked_ = transfersBlocked(*accounting_);
    HAKVER();
    QRGEC->setFocus();
}

void TFRMTHSMUHAKT::COMBODOLDUR()
{
    const TransferDefaults d = readTransferDefaults(dm_.main());
    EDKREDI->setText(d.KREDI);
    CBTESLIM->setChecked(d.TESYAZ);
    CBHAZIR->setChecked(d.MUHFIS);
    const QString year = settings_.registry.YIL;
    // Kept as members because saveDefaults looks the unit and current account up in them. Units
    // and banks are those of the working year, which transfer() also puts in the request.
    units_ = unitChoices(*accounting_, year);
    banks_ = bankChoices(*accounting_, year);
    currents_ = currentAccountChoices(*accounting_);
    fillChoiceBox(CBBIRIM, units_, d.BRMKOD);
    fillChoiceBox(CBBANKA, banks_, d.BANKOD);
    fillChoiceBox(CBCARI, currents_, d.CKOD ? QString::number(*d.CKOD) : QString());
}

void TFRMTHSMUHAKT::HAKVER()
{
    BTAKTAR->setEnabled(!blocked_);
    // A blocked window skips the rights altogether, so the button stays disabled even for a user
    // who may add.
    if (!blocked_) shell::applyRights(settings_, kCollectionTransferRight, {{BTAKTAR, shell::Right::Add}});
}

void TFRMTHSMUHAKT::saveDefaults()
{
    TransferDefaults d;
    // The unit is found by its text in the list, so a typed text outside the list is saved as an
    // empty code. The bank's code is taken from the text itself by bankCodeOf, without consulting
    // banks_.
    d.BRMKOD = codeOfText(units_, CBBIRIM->currentText());
    d.BANKOD = bankCodeOf(CBBANKA->currentText());
    const QString ckod = codeOfText(currents_, CBCARI->currentText());
    // With no matching current account CKOD stays unset, and the next COMBODOLDUR passes an empty
    // code for it.
    if (!ckod.isEmpty()) d.CKOD = ckod.toInt();
    d.KREDI = EDKREDI->text().trimmed();
    d.TESYAZ = CBTESLIM->isChecked();
    d.MUHFIS = CBHAZIR->isChecked();
    saveTransferDefaults(dm_.main(), d);
}

void TFRMTHSMUHAKT::transfer()
{
    if (!shell::checkDateFields(this)) return;
    if (!accounting_ || blocked_) return;
    const std::optional<QDate> date = shell::dateOfBox(ME1->text());
    // Two separate cases are refused: a text that gives no date at all, and one that gives a QDate
    // which is not valid.
    if (!date || !date->isValid()) {
        shell::showWarning(collections::kBadDateMessage);
        return;
    }
    VoucherRequest request;
    request.kind = DispatchKind::Collection;
    request.scratchNo = ScratchNo();
    request.YEVTAR = *date;
    request.ACIK = ED1->text();
    request.unitText = CBBIRIM->currentText();
    request.bankText = CBBANKA->currentText();
    request.currentAccountText = CBCARI->currentText();
    request.cardAccount = EDKREDI->text().trimmed();
    request.year = settings_.registry.YIL;
    request.grouped = CBGrup->isChecked();
    request.merged = CBBirles->isChecked();
    // The request holds a pointer to the member and not a copy, so dispatch_ must stay alive and
    // unchanged while the request is in use.
    request.summary = &dispatch_;
    request.deliveryNote = CBTESLIM->isChecked();
    request.twoCopies = CBIKI->isChecked();
    // Made before the plan and before the summary's transfer is switched off, so that a null
    // writer leaves both untouched and the user can correct the boxes and try again.
    const std::unique_ptr<VoucherWriter> writer = checkedWriter(request);
    if (!writer) return;
    TransferPlan plan;
    try {
        // Building the row can reject the dispatch list's input. Catching that here, ahead of
        // post(), turns it into a warning with no stamp run and the window still open.
        plan.row = collectionDispatchRow(dispatch_, settings_.LoggedInUserNo, settings_.LoggedInUserName);
    } catch (const collections::DispatchInputError& e) {
        shell::showWarning(e.message());
        return;
    }
    // The stamp captures its own copy of the list, so it does not depend on the window's member
    // when it is called. It receives IRSNO as an argument because the number is not known while
    // the plan is built.
    const collections::CollectionDispatch handed = dispatch_;
    plan.stamp = [handed](db::Connection& main, qint64 IRSNO) { return TAHSILYAZ(main, handed, IRSNO); };
    // The summary's "Muhasebeye Aktar" stays disabled until its dispatch list becomes active again.
    collections::setDispatchSummaryTransfer(false);
    // The failure's text and its class follow the message, each on a line of its own.
    post(plan, *writer, true);
    // Read after post(), which leaves its result in lastOutcome_. Only a posted transfer closes
    // the window as accepted; another status closes it as not accepted, unlike the accrual window,
    // which passes true in either case.
    closeFromButton(lastOutcome_.status == TransferStatus::Posted);
}

void TFRMTHSMUHAKT::leave()
{
    closeFromButton(false);
}

} // namespace accounting
