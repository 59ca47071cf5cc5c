/*
 * Changes the registry number of one person to a typed one. Each showing runs activate, which
 * takes the number given by setRegistryNo and empties the new one; save then checks the pair,
 * asks, and calls changeRegistryNo under a progress window. A rejected choice or a number already
 * taken keeps the window open for another try, while other problems and database errors close it
 * with false. newNumber_ is filled only after a change that succeeded.
 */
#include "registry/tfrmsdeg.h"
#include "platform/progress/progress_window.h"

#include "platform/db/db_error.h"
#include "registry/renumbering.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/rights.h"
#include "shell/screen_panels.h"
#include "shell/undm.h"

#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace registry {

TFRMSDEG::TFRMSDEG(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings)
{
    setObjectName(QStringLiteral("TFRMSDEG"));
    setWindowTitle(QStringLiteral("SİCİL NO DEĞİŞİKLİĞİ"));
    setScreenRight(kRegistryNoRightCode);
    resize(380, 180);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    EdEski = new QLineEdit(this);
    EdEski->setReadOnly(true);
    form->addRow(QStringLiteral("Eski Sicil Numarası"), EdEski);
    EdYeni = new QLineEdit(this);
    // Registry numbers are INTEGER: nine digits always fit.
    EdYeni->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), EdYeni));
    form->addRow(QStringLiteral("Yeni Sicil Numarası"), EdYeni);
    layout->addLayout(form);
    LIpucu = new QLabel(QStringLiteral("ENTER Tuşuna Basınız.."), this);
    layout->addWidget(LIpucu);
    layout->addLayout(shell::buttonRow(this, {{&BtnKayit, QStringLiteral("F5-Kayıt")},
                                              {&BtnVazgec, QStringLiteral("F6-Vazgeç")}}, shell::RowAlign::Right));

    bindCommand(shell::Command::Save, BtnKayit, [this] { save(); }, {kRegistryNoRightCode, shell::Right::Change});
    bindCommand(shell::Command::Cancel, BtnVazgec, [this] { cancel(); });
    // Enter goes through the Save command and not straight to save(), so it takes the same way as
    // F5 and the button.
    connect(EdYeni, &QLineEdit::returnPressed, this, [this] { runCommand(shell::Command::Save); });
}

void TFRMSDEG::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    shell::runGuarded([this] { activate(); });
}

void TFRMSDEG::activate()
{
    // The window can be opened again: a number from the last change must not pass for the result
    // of this one.
    newNumber_.reset();
    const qint64 person = registryNo_;
    EdEski->setText(person > 0 ? QString::number(person) : QString());
    EdYeni->clear();
    EdYeni->setFocus();
    HAKVER();
}

void TFRMSDEG::HAKVER()
{
    // Enabled first, so that the rights of this opening decide and not the state left by the last.
    BtnKayit->setEnabled(true);
    shell::applyRights(settings_, kRegistryNoRightCode, {{BtnKayit, shell::Right::Change}});
}

void TFRMSDEG::save()
{
    const qint64 oldNo = registryNo_;
    // An empty box gives 0, which goes to choiceProblem like any other number.
    const qint64 newNo = EdYeni->text().toLongLong();
    if (const RenumberProblem p = choiceProblem(Renumbering::RegistryNo, oldNo, newNo); p != RenumberProblem::None) {
        shell::showWarning(renumberProblemMessage(Renumbering::RegistryNo, p));
        EdYeni->setFocus();
        return;
    }
    if (!shell::askYesNo(kRegistryNoChangeQuestion)) return;
    // Declared before the try block, because the progress window is destroyed at the end of that
    // block and so is gone before any message appears.
    RenumberProblem problem = RenumberProblem::None;
    try {
        // Every table that carries the number: long on a city's books, so with the progress
        // window; a stop changes nothing.
        progress::ProgressWindow progress(QStringLiteral("Sicil numarası değiştiriliyor..."), this);
        problem = changeRegistryNo(dm_.main(), oldNo, newNo, settings_, QDateTime::currentDateTime(), progress.report());
    } catch (const db::DbError& e) {
        // The unit was rolled back whole: every table still carries the old number.
        shell::showWarning(db::withReason(kRegistryNoChangeFailedMessage, e));
        closeFromButton(false);
        return;
    }
    // Tested before the other problems: this one the user can cure by typing another number, so
    // the window stays.
    if (problem == RenumberProblem::NumberTaken) {
        shell::showWarning(renumberProblemMessage(Renumbering::RegistryNo, problem));
        EdYeni->setFocus();
        return;
    }
    if (problem != RenumberProblem::None) {
        shell::showWarning(renumberProblemMessage(Renumbering::RegistryNo, problem));
        closeFromButton(false);
        return;
    }
    newNumber_ = newNo;
    shell::showInformation(kRegistryNoChangedMessage);
    closeFromButton(true);
}

void TFRMSDEG::cancel()
{
    closeFromButton(false);
}

} // namespace registry
