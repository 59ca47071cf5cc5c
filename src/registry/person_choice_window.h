#pragma once

#include "registry/taxpayer.h"
#include "shell/zform.h"

#include <functional>
#include <optional>

namespace registry {

// The body of the two windows that take one taxpayer away to a chosen other (the registry-number
// change TFRMSCDEGIS moves it to another person, the merge TFRMMUKBIR gives its rows to another
// taxpayer): the note, the box of the source taxpayer, the box of the chosen one with its search
// button, the save/cancel row, the source shown on activation and the change right. Each window
// describes what differs in a `PersonChoiceVariant` and keeps its own number label and search
// button under its own names.
struct PersonChoiceVariant {
    QString objectName;
    QString title;
    const QString& rightCode;
    QString note;
    QString sourceTitle;
    QString chosenTitle;
    QString numberCaption;   // the chosen box's number row
    QString activityCaption; // the chosen box's last row
};

class PersonChoiceWindow : public shell::ZForm {
public:
    QLabel* LNot = nullptr;
    // The source box
    QLabel* LMukNo = nullptr;   // " Mükellef No"
    QLabel* LAdSoyad = nullptr; // " Adı ve Soyadı"
    QLabel* LBaba = nullptr;    // " Baba Adı"
    QLabel* LSicilNo = nullptr; // " Sicil Numarası"
    QLabel* LMeslek = nullptr;  // " Mesleği"
    QLabel* LCins = nullptr;    // " Cinsiyeti" (the letter as stored)
    // The chosen box after its number row
    QLabel* LYeniAdSoyad = nullptr;  // " Adı ve Soyadı"
    QLabel* LYeniTur = nullptr;      // " Tür"
    QLabel* LYeniCins = nullptr;     // " Cinsiyeti"
    QLabel* LYeniBaba = nullptr;     // " Baba Adı"
    QLabel* LYeniFaaliyet = nullptr; // the variant's activity caption
    QPushButton* BtnKayit = nullptr;  // "F5-Kayıt"
    QPushButton* BtnVazgec = nullptr; // "F6-Vazgeç"

    // The taxpayer the next opening takes away (MUKNO).
    void setTaxpayer(qint64 taxpayerNo) { taxpayerNo_ = taxpayerNo; }
    // Shows the source taxpayer, lets the window take its person (`sourceShown`) and applies the
    // change right.
    void activate();
    virtual void save() = 0;
    void cancel();

protected:
    PersonChoiceWindow(const PersonChoiceVariant& variant, shell::TDM& dm, shell::GlobalSettings& settings,
                       QWidget* parent);

    // Lays the window out; the chosen box's number label and search button go to the window's own
    // members. Called from the window's constructor, once they exist.
    void build(QLabel** number, QToolButton** search, std::function<void()> searchClicked);

    // After activation showed the source: `person` is its registry number (0 when unknown).
    virtual void sourceShown(qint64 person) = 0;

    // Fills the chosen box: the person's panel under `number` (empty when nothing was found).
    void showChosen(const std::optional<PersonPanel>& person, const QString& number, QLabel* numberLabel);

    void showEvent(QShowEvent* event) override;

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    qint64 taxpayerNo_ = 0;

private:
    void HAKVER();

    const PersonChoiceVariant& variant_;
};

} // namespace registry
