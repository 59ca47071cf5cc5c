/*
 * Lets the user choose a new taxpayer and then moves or copies the subject's properties to him.
 * Each showing runs FormActivate(), which reads the current taxpayer, forgets the last target and
 * opens the search at once. A valid choice fills the second panel and reloads the list of the
 * derived window; BitBtn2Click() then builds the request from both panels and passes it to the
 * derived window's transfer(). setSubject() has to come before the window is shown, since the
 * current taxpayer's number is taken from the subject.
 */
#include "property/transfer_window.h"

#include "platform/db/db_error.h"
#include "platform/db/engine_words.h"

#include "property/property_record.h"
#include "property/taxpayer_properties.h"
#include "registry/pick.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/rights.h"
#include "shell/undm.h"

#include <QButtonGroup>
#include <QDebug>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace property {

PropertyTransferWindow::PropertyTransferWindow(TransferMode defaultMode, shell::TDM& dm, shell::GlobalSettings& settings,
                                               QWidget* parent)
    : ZForm(parent), settings_(settings), defaultMode_(defaultMode), dm_(dm)
{
    setWindowTitle(QStringLiteral("ZERPA AKTARMA"));
    setScreenRight(kTransferRightCode);
    resize(1000, 640);
    auto* layout = new QVBoxLayout(this);
    auto* panels = new QHBoxLayout;
    // Builds one panel and writes its labels into the given Panel. Only the new taxpayer's panel
    // gets the search button, so SpeedButton2 is set once and exists before it is connected below.
    const auto makePanel = [&](const QString& title, Panel& p, bool withSearch) {
        auto* box = new QGroupBox(title, this);
        auto* form = new QFormLayout(box);
        const auto line = [&](const QString& caption, QLabel*& label) {
            label = new QLabel(box);
            label->setFrameShape(QFrame::StyledPanel);
            label->setMinimumWidth(180);
            form->addRow(caption, label);
        };
        line(QStringLiteral(" Mükellef No"), p.MUKNO);
        if (withSearch) {
            SpeedButton2 = new QToolButton(box);
            SpeedButton2->setText(QStringLiteral("..."));
            form->addRow(QString(), SpeedButton2);
        }
        line(QStringLiteral(" Adı ve Soyadı"), p.ADSOY);
        line(QStringLiteral(" Baba Adı"), p.BABA);
        line(QStringLiteral(" T.C.K.No"), p.TCKNO);
        line(QStringLiteral(" Sicil Numarası"), p.TEKSICNO);
        line(QStringLiteral(" Mahallesi"), p.EMAH);
        panels->addWidget(box);
    };
    makePanel(QStringLiteral("MEVCUT MÜKELLEF BİLGİLERİ"), Current, false);
    makePanel(QStringLiteral("YENİ MÜKELLEF BİLGİLERİ"), Target, true);
    layout->addLayout(panels);
    // Stays empty here; the derived window puts its own view of the properties into it and it
    // takes the spare height.
    body_ = new QVBoxLayout;
    layout->addLayout(body_, 1);

    auto* bottom = new QHBoxLayout;
    RG1 = new QButtonGroup(this);
    auto* move = new QRadioButton(QStringLiteral("Taşı"), this);
    auto* copy = new QRadioButton(QStringLiteral("Kopyala"), this);
    // The ids are what mode() and FormActivate() go by: 0 moves, 1 copies.
    RG1->addButton(move, 0);
    RG1->addButton(copy, 1);
    bottom->addWidget(move);
    bottom->addWidget(copy);
    bottom->addWidget(new QLabel(QStringLiteral("NOT: Bu Zerpa Bilgileri Seçilen Mükellefe Aktarılacaktır"), this), 1);
    BitBtn2 = new QPushButton(QStringLiteral("F5-Aktar"), this);
    BitBtn1 = new QPushButton(QStringLiteral("F6-Vazgeç"), this);
    for (QPushButton* b : {BitBtn2, BitBtn1}) {
        b->setAutoDefault(false);
        bottom->addWidget(b);
    }
    layout->addLayout(bottom);

    // The transfer is bound to the Change right of this screen, while cancelling below asks for no
    // right.
    bindCommand(shell::Command::Save, BitBtn2, [this] { BitBtn2Click(); }, {kTransferRightCode, shell::Right::Change});
    bindCommand(shell::Command::Cancel, BitBtn1, [this] { BitBtn1Click(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { shell::runGuarded([this] { SpeedButton2Click(); }); });
    // A replaceable function, so that the search can be swapped without touching
    // SpeedButton2Click().
    pickTarget = [this] { return registry::pickTaxpayer(settings_); };
}

// Everything is read anew at each showing, because one window object can be opened for one subject
// after another. The guard keeps an exception of the reading from leaving Qt's event handler.
void PropertyTransferWindow::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    shell::runGuarded([this] { FormActivate(); });
}

qint64 PropertyTransferWindow::taxpayerNo() const
{
    return subject_.MUKNO;
}

// With no button checked the id is -1, which counts as Move.
TransferMode PropertyTransferWindow::mode() const
{
    return RG1->checkedId() == 1 ? TransferMode::Copy : TransferMode::Move;
}

// Without data every label is emptied. The two numbers are tested on their own, since an empty
// TransferPanel would otherwise show a number where nothing was read.
void PropertyTransferWindow::fill(const Panel& panel, const std::optional<TransferPanel>& data)
{
    const TransferPanel p = data.value_or(TransferPanel{});
    panel.MUKNO->setText(data ? QString::number(p.MUKNO) : QString());
    panel.ADSOY->setText(p.ADSOY);
    panel.BABA->setText(p.BABA);
    panel.TCKNO->setText(p.TCKNO);
    panel.TEKSICNO->setText(data ? QString::number(p.TEKSICNO) : QString());
    panel.EMAH->setText(p.EMAH);
}

void PropertyTransferWindow::MUKOKUYAZ()
{
    current_ = readTransferPanel(dm_.main(), taxpayerNo());
    fill(Current, current_);
}

void PropertyTransferWindow::MUKOKUYAZ1()
{
    fill(Target, target_);
}

// The order matters: the old target and list are cleared before the search opens, so a cancelled
// search leaves an empty target panel and targetNo() at 0, not the taxpayer of the last opening.
// The rights are applied last.
void PropertyTransferWindow::FormActivate()
{
    MUKOKUYAZ();
    target_.reset();
    RG1->button(defaultMode_ == TransferMode::Copy ? 1 : 0)->setChecked(true);
    MUKOKUYAZ1();
    clearList();
    activated();
    SpeedButton2Click();
    HAKVER();
}

// Changes the target only when a choice passes every test. A cancelled search, the current
// taxpayer or a number that readTransferPanel() does not find leaves the earlier target and its
// list as they were.
void PropertyTransferWindow::SpeedButton2Click()
{
    const auto pick = pickTarget ? pickTarget() : std::nullopt;
    if (!pick) return;
    // A property handed to its own taxpayer would be taxed twice.
    if (pick->taxpayerNo == taxpayerNo()) {
        shell::showWarning(kSameTaxpayerMessage);
        return;
    }
    const auto chosen = readTransferPanel(dm_.main(), pick->taxpayerNo);
    if (!chosen) return;
    target_ = chosen;
    MUKOKUYAZ1();
    reloadList();
}

// Starts from an enabled button and leaves it to the user's rights to take that back.
void PropertyTransferWindow::HAKVER()
{
    BitBtn2->setEnabled(true);
    shell::applyRights(settings_, kTransferRightCode, {{BitBtn2, shell::Right::Change}});
}

// Refusals come before the question, and the question before any writing. A missing target ends
// quietly and the window stays open, as it does when the answer is no; once transfer() has been
// called the window closes either way, with true only on success.
void PropertyTransferWindow::BitBtn2Click()
{
    TransferRequest request;
    request.mode = mode();
    request.fromMUKNO = taxpayerNo();
    request.toMUKNO = targetNo();
    const TransferRefusal refusal = transferRefusal(request);
    if (refusal == TransferRefusal::NoTarget) return;
    if (refusal == TransferRefusal::SameTaxpayer) {
        shell::showWarning(kSameTaxpayerMessage);
        return;
    }
    if (!shell::askYesNo(kTransferQuestion)) return;
    // The names come from the labels, so the request carries the names the user saw when he
    // agreed.
    request.fromName = Current.ADSOY->text();
    request.toName = Target.ADSOY->text();
    request.audited = auditedItem();
    request.auditPropertyNo = auditPropertyNo();
    try {
        transfer(request, now());
    } catch (const std::exception& e) {
        // The unit was rolled back whole: nothing moved, nothing copied, no audit record. Our own
        // reasons are said, a refusal of the database with the database layer's sentence; an
        // engine's text goes only to the log.
        const auto* dbError = dynamic_cast<const db::DbError*>(&e);
        // Our own reasons are known by their exact text, so a changed wording in the constants
        // stays recognised but a text put together elsewhere would be treated as the engine's.
        const bool ours = dbError && (dbError->message() == kTargetMissingMessage ||
                                      dbError->message() == kPropertyMissingMessage);
        if (!ours) qWarning().noquote() << QStringLiteral("transfer failed: ") + db::engineWords(e);
        shell::showWarning(ours ? dbError->message() + "\n" + kTransferFailedMessage
                                : db::withReason(kTransferFailedMessage, e));
        closeFromButton(false);
        return;
    }
    shell::showInformation(kTransferDoneMessage);
    closeFromButton(true);
}

void PropertyTransferWindow::BitBtn1Click()
{
    closeFromButton(false);
}

} // namespace property
