#pragma once

#include "registry/identity_query.h"
#include "shell/zform.h"

#include <QHash>

namespace registry {

// "TC Kimlik Sorgu Sonucu": the answer of the identity register for the person being edited,
// under "KİMLİK BİLGİLERİ" and "ADRES BİLGİLERİ", with the register's reason in red when it gave
// no address. "F5-Aktar" accepts it, "F6-Vazgeç" leaves it, "Yazdır" prints it (TQRNONAY, always
// in the preview). The values stay until the next answer replaces every one of them.
class TFRMNONAY : public shell::ZForm {
public:
    explicit TFRMNONAY(shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QLabel* LHata = nullptr;            // the red line of the address error
    QPushButton* BtnAktar = nullptr;    // "F5-Aktar"
    QPushButton* BtnVazgec = nullptr;   // "F6-Vazgeç"
    QPushButton* BtnYazdir = nullptr;   // "Yazdır"

    // The value field of an identityValue name ("TCKNO", "ADI", ..., "EDAIRE").
    QLineEdit* field(const QString& name) const { return fields_.value(name); }

    void setResult(const IdentityResult& result);
    const IdentityResult& result() const { return result_; }

    void transfer();   // "F5-Aktar"
    void cancel();
    void print();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* addField(const QString& name);

    shell::GlobalSettings& settings_;
    QHash<QString, QLineEdit*> fields_;
    IdentityResult result_;
};

} // namespace registry
