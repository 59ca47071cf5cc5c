#pragma once

#include "definitions/construction_costs.h"
#include "shell/zform.h"

namespace definitions {

// "İnşaat Maliyet Bedeli Güncelleme": the choices of the download, accepted with "Güncelle" or
// left with "Vazgeç" (askDownloadOptions).
class TFRMGUNCSOR : public shell::ZForm {
public:
    explicit TFRMGUNCSOR(QWidget* parent = nullptr);

    QRadioButton* UpdateOnly = nullptr;      // "Mevcut Kayıtları Güncelle" (item 0, the default)
    QRadioButton* AlsoInsert = nullptr;      // "Olmayan Tanımlarıda ekle." (item 1)
    QRadioButton* KeepEntered = nullptr;     // "Girilmiş Bedelleri Değiştirme" (item 0, the default)
    QRadioButton* ReplaceAll = nullptr;      // "Tüm Bedelleri Güncelle" (item 1)
    QPushButton* BtnGuncelle = nullptr;      // "Güncelle"
    QPushButton* BtnVazgec = nullptr;        // "Vazgeç"

    // The positions of the two lists.
    int updateItem() const;
    int valueItem() const;
    DownloadOptions options() const;
};

} // namespace definitions
