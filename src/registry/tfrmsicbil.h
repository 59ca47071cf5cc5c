#pragma once

#include "registry/person.h"
#include "registry/registry_api.h"
#include "shell/zform.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <functional>
#include <optional>

namespace registry {

// "SİCİL BİLGİLERİ": the person editor over SICIL, KIMLIK and ADRES as one unit. Nothing reaches
// the database before "F5-Kayıt", which checks and writes the three rows, the professions added
// meanwhile and the audit record in one unit of work; "F6-Vazgeç" writes nothing.
// Opened for a new person or a stored one (openPersonEditor).
class TFRMSICBIL : public shell::ZForm {
public:
    TFRMSICBIL(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QTabWidget* Sayfalar = nullptr;     // "Sicil Bilgileri", "Adres Bilgileri"
    QLineEdit* EdTEKSICNO = nullptr;    // " Sicil No": typed in only for a new person
    QLabel* LSICIL = nullptr;           // the number a new person would get next (a hint)
    QLabel* LADI = nullptr;             // " Adı" / " Yetkili Adı"
    QLabel* LSOYADI = nullptr;          // " Soyadı" / " Yetkili Soyadı"
    QLabel* LKURUM = nullptr;           // " Firma Adı" / " Kurum Adı"
    QAction* MeslekEkle1 = nullptr;     // "Meslek Ekle", pop-up of the profession list
    QPushButton* BtnKayit = nullptr;    // "F5-Kayıt"
    QPushButton* BtnVazgec = nullptr;   // "F6-Vazgeç"
    QPushButton* BtnNVI = nullptr;      // "NVI": fills the form from the identity register

    // The field of a column (a QLineEdit or a QComboBox).
    QWidget* field(const QString& column) const { return fields_.value(column); }
    QLineEdit* lineEdit(const QString& column) const;
    QComboBox* comboBox(const QString& column) const;

    // "MESLEK EKLEME", given the professions added and not yet saved: the new profession, or
    // nothing when none was added. Tests replace it.
    std::function<std::optional<NewProfession>(const QList<NewProfession>&)> openProfessionDialog;

    // What the next opening shows.
    void setEdit(const PersonEdit& edit) { edit_ = edit; }
    // The registry number saved, once "F5-Kayıt" saved.
    std::optional<qint64> savedRegistryNo() const { return saved_; }
    void activate();
    void save();
    void cancel();
    void MeslekEkle();
    // "NVI": the identity query for the national number and birth date in the form; an answer
    // taken with "F5-Aktar" goes into the form (nothing is written before "F5-Kayıt").
    void queryIdentity();

    const PersonRecord& record() const { return record_; }
    const QList<NewProfession>& addedProfessions() const { return added_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    PersonEdit edit_;
    std::optional<qint64> saved_;
    QLineEdit* addText(const QString& column);
    QComboBox* addCodes(const QString& column, const QStringList& items);
    QComboBox* addCombo(const QString& column);
    QWidget* buildPersonPage();
    QWidget* buildAddressPage();
    void readLookups();
    void fillProvinces(QComboBox* box);
    void fillDistricts(const QString& districtColumn);
    void fillProfessions();
    void showRecord();
    void selectData(QComboBox* box, const QVariant& value);
    void applyKindLabels();
    void focusColumn(const QString& column);
    bool readDates();
    void HAKVER();

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    QHash<QString, QWidget*> fields_;
    QSet<QString> dateColumns_;
    QSet<QString> changedDates_;
    PersonRecord record_;
    // The person as he was read when the editor opened (nothing for a new person): the save
    // refuses when he is no longer so.
    std::optional<PersonRecord> read_;
    qint64 openedNo_ = 0;
    QList<NewProfession> added_;
    QList<Province> provinces_;
    bool loading_ = false;
};

inline const QString kBadDateMessage = QStringLiteral("DİKKAT! Tarih Hatalı..");

} // namespace registry
