#pragma once

#include "registry/person_choice_window.h"

#include <functional>
#include <optional>

namespace registry {

// "SİCİL NUMARASI DEĞİŞTİRME": one taxpayer moves from its person to another registered person,
// with its property-tax rows of the ledger tables, in one unit of work.
// Behind the change letter of right 105 (openPersonMove).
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

    // The taxpayer's person as the opening found it, and the person chosen with the search (0:
    // none yet).
    qint64 oldRegistryNo() const { return oldNo_; }
    qint64 chosenRegistryNo() const { return newNo_; }
    // The person the taxpayer moved to, once the move was made.
    std::optional<qint64> moved() const { return moved_; }

private:
    void sourceShown(qint64 person) override;
    void showNewPerson(qint64 TEKSICNO);

    qint64 oldNo_ = 0;
    qint64 newNo_ = 0;
    std::optional<qint64> moved_;
};

} // namespace registry
