#pragma once

#include "registry/person.h"
#include "shell/zform.h"

#include <QList>

namespace registry {

// "MESLEK EKLEME": one new profession, asked for by the person editor. The name is checked and
// the profession gets its code here; the row itself is written with the person's save, in the
// same unit of work, so a person that is not saved leaves no profession behind.
// The caller gives the professions it holds unsaved (openProfessionDialog).
class TFRMMESEKLE : public shell::ZForm {
public:
    TFRMMESEKLE(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QLineEdit* EdMeslek = nullptr;     // " Meslek Adı"
    QPushButton* BtnKayit = nullptr;   // "F5-Kayıt"
    QPushButton* BtnVazgec = nullptr;  // "F6-Vazgeç"

    QList<NewProfession> alreadyAdded;

    void activate();
    void save();
    // The profession added, once "F5-Kayıt" took it.
    const NewProfession& added() const { return added_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    shell::TDM& dm_;
    NewProfession added_;
};

} // namespace registry
