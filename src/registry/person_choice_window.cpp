/*
 * Shows a source taxpayer's person beside a chosen one and leaves the save itself to the subclass.
 * The constructor only stores references and names the screen; build() creates the labels and
 * buttons, and it has to run before activate() or showChosen(), which write through those
 * pointers. Every showing reads the source again for the number in taxpayerNo_, so setTaxpayer()
 * belongs before the window is opened.
 */
#include "registry/person_choice_window.h"

#include "registry/renumbering_panels.h"
#include "shell/handler_boundary.h"
#include "shell/rights.h"
#include "shell/screen_panels.h"
#include "shell/undm.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace registry {

// The variant is kept by reference, as is the rightCode inside it, so both must outlive the
// window; a temporary variant would leave build() and HAKVER() reading dead memory.
PersonChoiceWindow::PersonChoiceWindow(const PersonChoiceVariant& variant, shell::TDM& dm,
                                       shell::GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings), variant_(variant)
{
    setObjectName(variant.objectName);
    setWindowTitle(variant.title);
    setScreenRight(variant.rightCode);
    resize(760, 380);
}

void PersonChoiceWindow::build(QLabel** number, QToolButton** search, std::function<void()> searchClicked)
{
    auto* layout = new QVBoxLayout(this);
    LNot = new QLabel(variant_.note, this);
    LNot->setWordWrap(true);
    layout->addWidget(LNot);

    auto* panels = new QHBoxLayout;
    panels->addWidget(sourcePersonBox(this, variant_.sourceTitle, &LMukNo, &LAdSoyad, &LBaba, &LSicilNo, &LMeslek, &LCins));
    panels->addWidget(chosenPersonBox(this, variant_.chosenTitle, variant_.numberCaption, variant_.activityCaption, number,
                                      search, &LYeniAdSoyad, &LYeniTur, &LYeniCins, &LYeniBaba, &LYeniFaaliyet));
    layout->addLayout(panels, 1);
    layout->addLayout(shell::buttonRow(
        this, {{&BtnKayit, QStringLiteral("F5-Kayıt")}, {&BtnVazgec, QStringLiteral("F6-Vazgeç")}}, shell::RowAlign::Right));

    bindCommand(shell::Command::Save, BtnKayit, [this] { save(); }, {variant_.rightCode, shell::Right::Change});
    bindCommand(shell::Command::Cancel, BtnVazgec, [this] { cancel(); });
    // `search` is the address of the subclass's own pointer, filled while the chosen box is built
    // above, so this connection cannot move ahead of that box.
    connect(*search, &QToolButton::clicked, this,
            [clicked = std::move(searchClicked)] { shell::runGuarded(clicked); });
}

void PersonChoiceWindow::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    shell::runGuarded([this] { activate(); });
}

void PersonChoiceWindow::activate()
{
    const RenumberSource source = readRenumberSource(dm_.main(), taxpayerNo_);
    showRenumberSource(source, LMukNo, LAdSoyad, LBaba, LSicilNo);
    LMeslek->setText(source.panel.MESLEK);
    LCins->setText(source.panel.CINS);
    // HAKVER() comes last and sets BtnKayit itself, so an enabled state given to the button in
    // sourceShown() does not last.
    sourceShown(source.person);
    HAKVER();
}

void PersonChoiceWindow::HAKVER()
{
    // Enabled first so that a state left from an earlier showing does not stick; the right is then
    // applied on top.
    BtnKayit->setEnabled(true);
    shell::applyRights(settings_, variant_.rightCode, {{BtnKayit, shell::Right::Change}});
}

void PersonChoiceWindow::showChosen(const std::optional<PersonPanel>& person, const QString& number, QLabel* numberLabel)
{
    showChosenPerson(person, number, numberLabel, {LYeniAdSoyad, LYeniTur, LYeniCins, LYeniBaba, LYeniFaaliyet});
}

void PersonChoiceWindow::cancel()
{
    closeFromButton(false);
}

} // namespace registry
