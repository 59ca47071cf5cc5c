#pragma once

#include "definitions/general_settings.h"
#include "shell/right_codes.h"
#include "shell/zform.h"

#include <QByteArray>
#include <QHash>
#include <functional>
#include <optional>

namespace definitions {

// "GENEL TANIMLAR": the settings row ETANIM, the property tax's instalment periods, the
// revaluation rates, the general declaration periods, the deferral interest, the receipt-number
// generator and the settings of this workstation that live in the settings store. Everything
// typed stays on the screen until F5 stores it as one unit; F6 drops it. The choices "Rapor
// Durumu", "Bilgi Arama Türü" and "Bilgi Arama Şekli" take effect at once, and the series, the
// desk and "Sayı" whenever the screen closes. The office's settingsEditorDoor hands back the work
// year typed in "Çalışma Yılı" (MaskEdit1) for its opener to switch to; the screen itself never
// stores it.
class TFRMGENTAN : public shell::ZForm {
public:
    TFRMGENTAN(shell::TDM& dm, shell::GlobalSettings& globals, QWidget* parent = nullptr);

    // Asks for the logo's picture file; empty when none was chosen. By default a file dialog.
    std::function<QString()> chooseLogoFile;

    QTabWidget* PageControl1 = nullptr;

    // "Genel"
    QLineEdit* EdKURUM = nullptr;     // "Kurum Adı"
    QComboBox* CbILKD = nullptr;      // "İli"
    QComboBox* CbILCEKD = nullptr;    // "İlçesi"
    QLineEdit* EdBELDE = nullptr;     // "Beldesi"
    QComboBox* CbGDUR = nullptr;      // "Görev Durumu"
    QComboBox* CbONIZ = nullptr;      // "Yazıcı Önizleme"
    QComboBox* CbGBHES = nullptr;     // "Gecikme Bed. Otomatik H"
    QLineEdit* EdEMAIL = nullptr;     // "e-mail Adresi"
    QLineEdit* MaskEdit1 = nullptr;   // "Çalışma Yılı"
    QLabel* LblCVER = nullptr;        // the schema version beside it
    QComboBox* CbRSOR = nullptr;      // "Rapor Durumu"
    QLineEdit* EdSAYI = nullptr;      // "Sayı"

    // "Açıklamlar"
    QLineEdit* EdTHK = nullptr;       // "Tahakkuk Yetkilisi": "Adı Soyadı"
    QLineEdit* EdTKGOR = nullptr;     //   "Ünvanı"
    QLineEdit* EdTHS = nullptr;       // "Tahsilat Yetkilisi"
    QLineEdit* EdTSGOR = nullptr;
    QLineEdit* EdTHSACK = nullptr;    // "Tahsilat Fiş Açıklaması"
    QLineEdit* EdTHKACK = nullptr;    // "Tahakkuk Fiş Açıklaması"
    QComboBox* CbKDVSEK = nullptr;    // " K.D.V Hesap Şekli/Oranı "
    QLineEdit* EdKDVOR = nullptr;     //   the general rate beside it
    QComboBox* CbYUV = nullptr;       // "Yuvarlama / Gecikme"
    QComboBox* CbGYUV = nullptr;
    QLabel* ImgLOGO = nullptr;        // "Kurum Amblemi"
    QPushButton* BtnLogoEkle = nullptr;   // "Ekle"
    QPushButton* BtnLogoSil = nullptr;    // "Sil"
    QLineEdit* EdSERI = nullptr;      // "Mak.Seri No /Vezne No"
    QLineEdit* EdVEZNO = nullptr;
    QLineEdit* EdMAKNO = nullptr;     // "Son Makbuz Numarası"
    QComboBox* CbTTHK = nullptr;      // " Beyan Toplu Tahakkuk"
    QComboBox* CbTKV = nullptr;       // " Beyan K.V. Toplu Thk"
    QLineEdit* EdTOKEN = nullptr;     // "Takbis Erişim Anahtarı"
    QCheckBox* CbTOKENSil = nullptr;  //   "Kayıtlı Anahtarı Sil": F5 removes the stored key

    // "Vergi Oranları"
    QLineEdit* EdBMES = nullptr;      // "Bina (Mesken) (Binde)"
    QLineEdit* EdBMIS = nullptr;      // "Bina(İşyeri) (Binde)"
    QLineEdit* EdARSA = nullptr;      // "Arsa Oranı (Binde)"
    QLineEdit* EdARAZI = nullptr;     // "Arazi Oranı (Binde)"
    QLineEdit* EdKALOR = nullptr;     // "Kalorifer Oranı (%)"
    QLineEdit* EdASAN = nullptr;      // "Asansör Farkı Oranı (%)"
    QLineEdit* EdGBIND = nullptr;     // "Faiz İndirim Oranı"
    QLineEdit* EdKVOR = nullptr;      // "Kültür Varlıkları Oranı (%)"
    QComboBox* CbCTDUR = nullptr;     // "Ç.T.V. Hesapla"
    QLineEdit* EdISTISNA = nullptr;   // "Arazi İstisna Tutarı"
    QLineEdit* EdVERYUV = nullptr;    // "Vergi Matrahı Yuvarlama"
    QComboBox* CbARATUR = nullptr;    // "Bilgi Arama Türü"
    QComboBox* CbARASEK = nullptr;    // "Bilgi Arama Şekli"
    QLineEdit* EdTECFAIZ = nullptr;   // "Tecil faizi (Binde)"
    QTableWidget* GridDONEM = nullptr;    // "VERGİ TAKSİT ÖDEME DÖNEMİ"

    // " Diğer Tanımlar": each account as a list of names with its code beside it
    QComboBox* CbBN = nullptr;        // "Bina  Hesap Tanımı"
    QComboBox* CbA1 = nullptr;        // "Arsa Hesap Tanımı"
    QComboBox* CbA2 = nullptr;        // "Arazi Hesap Tanımı"
    QComboBox* CbKV = nullptr;        // "Kültür Varlıkları Hesabı"
    QComboBox* CbCT = nullptr;        // "Çevre Temizlik Vergisi"
    QComboBox* CbUS1 = nullptr;       // "Usulsüzlük Cez.1 Hesabı"
    QLineEdit* EdUS1TUT = nullptr;
    QComboBox* CbUS2 = nullptr;       // "Usulsüzlük Cez.2 Hesabı"
    QLineEdit* EdUS2TUT = nullptr;
    QComboBox* CbZY = nullptr;        // "Vergi Ziyai Hesabı"
    QComboBox* CbINUS = nullptr;      // "İndirimli Usulsüzlük"
    QLineEdit* EdINUSTUT = nullptr;
    QComboBox* CbDVER = nullptr;      // "Damga Vergisi"
    QLineEdit* EdDVTUT = nullptr;
    QLineEdit* EdNUSR = nullptr;      // "NVI Kullanıcı Adı"
    QLineEdit* EdNPAS = nullptr;      // "NVI Şifresi"
    QCheckBox* CbNPASSil = nullptr;   //   "Kayıtlı Şifreyi Sil": F5 removes the stored password
    QLineEdit* EdNVIYOL = nullptr;    // "NVI Yolu"

    // "Yeniden Değ.Or."
    QTableWidget* GridYDOR = nullptr;     // " ZERPA ARTIŞ ORANLARI (Y.D.O Yarısı)"
    QTableWidget* GridVERDON = nullptr;   // " VERGİ DÖNEMLERİ"

    QPushButton* BtnKayit = nullptr;  // "F5-Kayıt"
    QPushButton* BtnIptal = nullptr;  // "F6-İptal"

    // The opening: reads everything anew and applies the rights.
    void activate();
    // F5: checks what was typed, stores it as one unit and closes; a refusal says why and
    // keeps the screen open with everything typed.
    void KAYITISLEMI();
    // Runs after an F5 that stored everything, once this desk's values (receipt series, desk
    // number) are taken over: the registration writes them to the settings file at once, so a
    // program killed later still finds them at the next start.
    std::function<void()> workstationValuesSaved;
    // F6: drops what was typed and closes.
    void IPTAL();
    void HAKVER();
    // "Ekle" and "Sil" of the logo.
    void addLogo();
    void removeLogo();
    const QByteArray& logo() const { return logo_; }
    // A new empty row at the end of a grid, and the removal of a grid's row after a question.
    void addRow(QTableWidget* grid);
    void deleteRow(QTableWidget* grid, int row);
    // The receipt number shown when the screen opened.
    qint64 shownReceiptNumber() const { return shownReceiptNumber_; }
    // The code a list stands for ("" when nothing is chosen), and a choice by code.
    static QString codeOf(const QComboBox* box);
    static void chooseCode(QComboBox* box, const QString& code);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildGeneralPage(QWidget* page);
    void buildNotesPage(QWidget* page);
    void buildRatesPage(QWidget* page);
    void buildOtherPage(QWidget* page);
    void buildRevaluationPage(QWidget* page);
    // The fixed lists as designed (without codes a row brought in), and the lists read from
    // the database.
    void resetLists();
    void fillLookups();
    // The districts of the chosen province; a district code they do not hold is kept as it is
    // only when `keepUnlisted` (the row as read).
    void fillDistricts(const std::optional<int>& district, bool keepUnlisted);
    void showRow(const GeneralSettingsData& data);
    void showGrids(const GeneralSettingsData& data);
    void showLogo();
    void showVatRateFor(const QString& KDVSEK);
    // What the screen holds, as the unit F5 stores; a value that cannot be read is said and
    // the command stops (shell::Abort).
    GeneralSettingsChange collect() const;
    SettingsRowValues collectRow() const;
    // The desk typed, or the warning and shell::Abort.
    int deskNumber() const;
    // The series, the desk and "Sayı" into the workstation's values.
    void keepWorkstationValues();

    shell::TDM& dm_;
    shell::GlobalSettings& globals_;
    QByteArray logo_;
    // Each account list with the disabled edit that shows its code.
    QHash<QComboBox*, QLineEdit*> accountCodes_;
    // What the opening read: F5 writes what differs from it, while the database still holds it.
    GeneralSettingsData read_;
    qint64 shownReceiptNumber_ = 0;
    bool filling_ = false;
    bool periodsChanged_ = false;
    bool ratesChanged_ = false;
    bool declarationPeriodsChanged_ = false;
};

inline const QString kBadLogoMessage = QStringLiteral("DİKKAT! Resim Dosyası Okunamadı.");
// The file dialog's title and filter when a logo is added.
inline const QString kLogoFileTitle = QStringLiteral("Logo Dosyası Seçin");
inline const QString kLogoFileFilter =
    QStringLiteral("Tüm Resim Dosyaları (*.bmp *.ico);;Bit Eşlem Resimleri (*.bmp);;Simgeler (*.ico)");
inline const QString kDeleteRowQuestion = QStringLiteral("Kayıt Silinsin mi?");
// The right code of the screen and of its menu item "Genel Tanımlar".
inline const QString& kGeneralSettingsRightCode = shell::right_code::kGeneralSettings;

} // namespace definitions
