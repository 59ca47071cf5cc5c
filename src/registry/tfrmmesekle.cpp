/*
 * Asks for one new profession and hands it back as a name with a code. Each showing empties the
 * previous answer, and save() checks the typed name against the database and the professions in
 * alreadyAdded. Only a name that passes is put in added_ and closes the window with true; a
 * refused one keeps the window open.
 */
#include "registry/tfrmmesekle.h"

#include "registry/profession.h"
#include "registry/search_dialog.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/screen_panels.h"
#include "shell/undm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace registry {

TFRMMESEKLE::TFRMMESEKLE(shell::TDM& dm, shell::GlobalSettings&, QWidget* parent) : ZForm(parent), dm_(dm)
{
    setObjectName(QStringLiteral("TFRMMESEKLE"));
    setWindowTitle(QStringLiteral("MESLEK EKLEME"));
    // Opened from the person editor, whose right it shares.
    setScreenRight(kPersonRightCode);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    EdMeslek = new QLineEdit(this);
    EdMeslek->setMaxLength(30);
    form->addRow(QStringLiteral(" Meslek Adı"), EdMeslek);
    layout->addLayout(form);
    layout->addLayout(shell::buttonRow(this, {{&BtnKayit, QStringLiteral("F5-Kayıt")},
                                              {&BtnVazgec, QStringLiteral("F6-Vazgeç")}}, shell::RowAlign::Right));
    bindCommand(shell::Command::Save, BtnKayit, [this] { save(); });
    bindCommand(shell::Command::Cancel, BtnVazgec, [this] {
        EdMeslek->clear();
        closeFromButton(false);
    });
}

void TFRMMESEKLE::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    activate();
}

void TFRMMESEKLE::activate()
{
    // A window shown again must not hand back the profession of the last opening after a cancel.
    added_ = {};
    EdMeslek->clear();
    EdMeslek->setFocus();
}

void TFRMMESEKLE::save()
{
    // The names in alreadyAdded have no row yet, so the database alone could not show a duplicate
    // among them.
    const ProfessionProblem problem = checkNewProfession(dm_.main(), EdMeslek->text(), alreadyAdded);
    if (problem != ProfessionProblem::None) {
        shell::showWarning(professionProblemMessage(problem));
        EdMeslek->setFocus();
        return;
    }
    // The name is kept without outer blanks: " Terzi " becomes "Terzi".
    added_ = NewProfession{nextProfessionCode(dm_.main()), EdMeslek->text().trimmed()};
    closeFromButton(true);
}

} // namespace registry
