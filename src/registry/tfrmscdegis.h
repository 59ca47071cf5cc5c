#pragma once

#include "registry/person_choice_window.h"

#include <functional>
#include <optional>

namespace registry {

// "SİCİL NUMARASI DEĞİŞTİRME": one taxpayer moves from its person to another registered person,
// with its property-tax rows of the ledger tables, in one unit of work.
//
// Protocol: the var "InputTaxpayerNo" names the taxpayer (the caller's Tag 1 is not read). On
// activation "OldRegistryNo" takes the taxpayer's person and "NewRegistryNo" 0; the person chosen
// with the search goes into "NewRegistryNo". Afterwards Tag 1 when the move was made. Behind the
// change letter of right 105.
class TFRMSCDEGIS : public PersonChoiceWindow {
public:
    TFRMSCDEGIS(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    // "YENİ SİCİL BİLGİLERİ"
    QToolButton* BtnSicilAra = nullptr;
    QLabel* LYeniSicilNo = nullptr; // " Yeni Sicil No"

    // The full person search (TFRMSICARA, whatever ARATUR says): the chosen registry number, or
    // nothing when it was left. Tests replace it.
    std::function<std::optional<qint64>()> openPersonSearch;

    // The button beside "YENİ SİCİL BİLGİLERİ".
    void searchPerson();
    void save() override;

private:
    void sourceShown(qint64 person) override;
    void showNewPerson(qint64 TEKSICNO);
};

} // namespace registry
