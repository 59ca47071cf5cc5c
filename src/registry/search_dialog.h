#pragma once

#include "registry/search.h"
#include "shell/right_codes.h"
#include "shell/zform.h"

#include <functional>
#include <optional>

class QGroupBox;
class QTableView;

namespace registry {

class SearchResultModel;

// The one design of the six search dialogs: a family (persons or taxpayers) in a layout (full,
// short, without list). The window classes TFRMSICARA .. TFRMMUKARA2 each name one of them.
// The callers ask through pickPerson and pickTaxpayer (pick.h).
//
// Live search waits for a pause in the typing; the list shows one page and reads the next when
// it is scrolled to its end.
class SearchDialog : public shell::ZForm {
public:
    SearchDialog(SearchFamily family, SearchLayout layout, shell::TDM& dm, shell::GlobalSettings& settings,
                 QWidget* parent = nullptr);

    SearchFamily family() const { return family_; }
    SearchLayout layout() const { return layout_; }

    QButtonGroup* RG1 = nullptr;          // "Arama Kriteri"
    QLineEdit* EdAra = nullptr;           // the search text
    QCheckBox* CbAnlik = nullptr;         // "Anlık Sorgu" (taxpayer full and short layouts)
    QCheckBox* CbEski = nullptr;          // "Eski Siciller" (taxpayer dialogs)
    QTableView* Grid = nullptr;           // the result list (full and short layouts)
    QLabel* LBilgi = nullptr;             // "Bulmak İçin ENTER Tuşuna Basınız.." (person layout without list)
    QPushButton* BtnSec = nullptr;        // "F5-Seç" / "F5-Bul"
    QPushButton* BtnKartEkle = nullptr;   // "F2-Kart Ekle" (person dialogs)
    QPushButton* BtnCikis = nullptr;      // "ESC-Çıkış"
    QTimer* TypingPause = nullptr;        // live search runs when the typing pauses

    // The person editor for "F2-Kart Ekle": the new person's registry number, or nothing when it
    // was not saved. Tests replace it.
    std::function<std::optional<qint64>()> openPersonEditor;

    // The opening (FormActivate): criterion from the settings, empty text, list in the
    // criterion's order, the choice cleared.
    void activate();
    // The search with the typed text (SORGULA).
    void SORGULA();
    // A click on the criterion (RG1Click): remembered in the settings, every row listed.
    void changeCriterion(int index);
    // Enter in the search text.
    void enterInText();
    // "F5-Seç": the current row (in a layout without list: the first hit of the typed text).
    void choose();
    // Runs a live search that still waits for the typing to pause.
    void runPendingSearch();

    int criterion() const;
    bool liveSearch() const;
    const QList<SearchRow>& rows() const;
    // Reads every page that is left (tests, and a list that must be whole).
    int listedRows();
    int currentRow() const;
    void setCurrentRow(int row);
    SearchRequest request() const;

    // The choice (0 while none is made; the taxpayer number only in the taxpayer dialogs).
    qint64 selectedRegistryNo() const { return selectedRegistryNo_; }
    qint64 selectedTaxpayerNo() const { return selectedTaxpayerNo_; }

protected:
    void showEvent(QShowEvent* event) override;
    // A closed dialog lets its list's snapshot go (the dialog is kept for the next search, which
    // starts the list anew when it is shown).
    void hideEvent(QHideEvent* event) override;

private:
    bool hasList() const { return layout_ != SearchLayout::NoList; }
    QGroupBox* buildCriteria();
    QTableView* buildResultGrid();
    void showStatement(const SearchStatement& statement);
    void chooseRow(const SearchRow* row);
    void findAndChoose();
    void newPerson();
    void prepareTextField();
    void setTextQuietly(const QString& text);
    void HAKVER();

    SearchFamily family_;
    SearchLayout layout_;
    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    SearchResultModel* model_ = nullptr;
    bool filling_ = false;
    qint64 selectedRegistryNo_ = 0;
    qint64 selectedTaxpayerNo_ = 0;
};

// The view right of the dialogs: persons are the registry's (102), taxpayers the taxpayer
// records' (101).
inline const QString& kPersonRightCode = shell::right_code::kPersons;
inline const QString& kTaxpayerRightCode = shell::right_code::kTaxpayers;

inline const QString kNoPersonChosenMessage = QStringLiteral("DİKKAT! Sicil Seçimi Yapılamadı...");
inline const QString kNoTaxpayerChosenMessage = QStringLiteral("DİKKAT! Mükellef Seçimi Yapılamadı...");

} // namespace registry
