/*
 * Lets the clerk pick a target street and hands source and target to moveStreetProperties(). The
 * caller gives the source through setSource(); each show then runs activate(), which refills the
 * target list from the source neighbourhood and applies the rights. DEGISTIR() closes the window
 * as accepted only after a move that neither threw nor reported a missing target, and otherwise
 * warns and leaves it open for another choice.
 */
#include "definitions/tfrmcaddeg.h"

#include "definitions/pending_work.h"
#include "definitions/streets.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/rights.h"
#include "shell/screen_panels.h"
#include "shell/undm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace definitions {

TFRMCADDEG::TFRMCADDEG(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings)
{
    setObjectName("TFRMCADDEG");
    setWindowTitle(QStringLiteral("CADDE DEĞİŞ"));
    // The rights code the earlier program asked here was never loaded at login; the screen
    // follows the neighbourhood screen's right instead.
    setScreenRight(kStreetsRightCode);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Zerpa ve Beyan Cadde Değişim işlemi"), this));
    auto* form = new QFormLayout;
    LbMevcutCadde = new QLabel(this);
    form->addRow(QStringLiteral("Mevcut Cadde"), LbMevcutCadde);
    CbYeniCadde = new QComboBox(this);
    form->addRow(QStringLiteral("Yeni Cadde"), CbYeniCadde);
    layout->addLayout(form);
    layout->addLayout(shell::buttonRow(this, {{&BtnDegistir, QStringLiteral("F5-Değiştir")},
                                              {&BtnVazgec, QStringLiteral("F6-Vazgeç")}}));

    bindCommand(shell::Command::Save, BtnDegistir, [this] { DEGISTIR(); }, {kStreetsRightCode, shell::Right::Change});
    bindCommand(shell::Command::Cancel, BtnVazgec, [this] { closeFromButton(false); });
}

// Only stores the source and shows its name. The list is read by activate() when the window is
// shown, so a call made while it is already open would leave the old neighbourhood's streets in
// it.
void TFRMCADDEG::setSource(int MKOD, int CKOD, const QString& name)
{
    SourceNeighbourhoodCode = MKOD;
    SourceStreetCode = CKOD;
    LbMevcutCadde->setText(name);
}

void TFRMCADDEG::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    shell::runGuarded([this] { activate(); }, mainConnectionOrNull(dm_));
}

void TFRMCADDEG::activate()
{
    CbYeniCadde->clear();
    // The code travels with the name, so two streets of one name stay apart.
    for (const StreetRow& s : streetsOf(dm_.main(), SourceNeighbourhoodCode)) CbYeniCadde->addItem(s.CADDE, s.CKOD);
    // The first street is preselected whatever its code is, so it may be the source itself;
    // DEGISTIR() checks for that.
    if (CbYeniCadde->count() > 0) CbYeniCadde->setCurrentIndex(0);
    HAKVER();
}

void TFRMCADDEG::HAKVER()
{
    shell::applyRights(settings_, kStreetsRightCode, {{BtnDegistir, shell::Right::Change}});
}

int TFRMCADDEG::targetStreetCode() const
{
    return CbYeniCadde->currentIndex() < 0 ? 0 : CbYeniCadde->currentData().toInt();
}

void TFRMCADDEG::DEGISTIR()
{
    const int target = targetStreetCode();
    // The source street is not taken out of the list, so it can be chosen as its own target. An
    // empty list gives 0, which passes this check for a source such as 15 and goes on to the move.
    if (target == SourceStreetCode) {
        shell::showWarning(kSameStreetMessage);
        return;
    }
    db::Connection& connection = dm_.main();
    StreetMoveResult result;
    try {
        result = moveStreetProperties(connection, SourceNeighbourhoodCode, SourceStreetCode, target);
    } catch (const std::exception& e) {
        // The two updates go together or not at all: their unit was rolled back.
        shell::showWarning(db::withReason(kMoveFailedMessage, e));
        return;
    }
    // A missing target comes back as a status and not as an exception, so it needs its own check
    // before the window may close as done.
    if (result.status == StreetMove::NoSuchTarget) {
        shell::showWarning(kNoTargetMessage);
        return;
    }
    closeFromButton(true);
}

} // namespace definitions
