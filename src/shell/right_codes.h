#pragma once

#include <QString>

// Every right code the program checks, by name: a screen names its view right, a command its own
// right, through these; the rights table (rights.h, rightCodes()) lists the same codes with the
// names the users screen shows. The codes are the ones stored in RIGHTS.KOD, shared with the
// sibling programs, so they never change.
namespace shell::right_code {

inline const QString kTaxpayers = QStringLiteral("101");               // Mükellef Kayıt İşlemleri
inline const QString kPersons = QStringLiteral("102");                 // Sicil Kayıtları
inline const QString kProperties = QStringLiteral("103");              // Zerpa Kayıt İşlemleri
inline const QString kSales = QStringLiteral("104");                   // Zerpa Satış İşlemleri
inline const QString kRegistryNoChange = QStringLiteral("105");        // Sicil No Değiştirme
inline const QString kTaxpayerNoChange = QStringLiteral("106");        // Mükellef No Değiştirme
inline const QString kDeclarationAccrualCheck = QStringLiteral("107"); // Beyan Tahakkuk Kontrolü
inline const QString kBulkAccrualUpdate = QStringLiteral("108");       // Toplu Tahakkuk Güncelle
inline const QString kAccrualVouchers = QStringLiteral("111");         // Tahakkuk Fişleri
inline const QString kDeclarations = QStringLiteral("112");            // Beyanname İşlemleri
inline const QString kDeclarationRun = QStringLiteral("113");          // Beyan Hesaplama İşlemleri
inline const QString kPropertyCopy = QStringLiteral("114");            // Zerpa Kopyalama
inline const QString kTaxpayerTransfer = QStringLiteral("115");        // Mükellef Aktarma
inline const QString kArchive = QStringLiteral("116");                 // Arşiv Bilgileri
inline const QString kPenaltyNotices = QStringLiteral("117");          // Ceza Tebligat Dökümleri
inline const QString kNotices = QStringLiteral("118");                 // İhbarname Dökümleri
inline const QString kRestructuring = QStringLiteral("119");           // Yapılandırma İşlemleri
inline const QString kInstalments = QStringLiteral("120");             // Taksitlendirme
inline const QString kCollections = QStringLiteral("121");             // Tahsilat İşlemi
inline const QString kDeskCollections = QStringLiteral("122");         // Vezne Tahsilat İşlemleri
inline const QString kLateChargeEdit = QStringLiteral("123");          // Gecikme Bedeli Düzenleme
inline const QString kAccrualTransfer = QStringLiteral("125");         // Tahakkuk Muhasebeye Aktarma
inline const QString kCollectionTransfer = QStringLiteral("126");      // Tahsilat Muhasebeye Aktarma
inline const QString kReductions = QStringLiteral("127");              // Artan / Azalan İşlemleri
inline const QString kReports = QStringLiteral("131");                 // Liste ve Raporlar
inline const QString kGeneralSettings = QStringLiteral("141");         // Genel Tanımlar
inline const QString kAccounts = QStringLiteral("142");                // Hesap Tanımları
inline const QString kNeighbourhoods = QStringLiteral("143");          // Mahalle Tanımları
inline const QString kConstructionCosts = QStringLiteral("144");       // İnşaat Maliyet Bedelleri
inline const QString kDepreciation = QStringLiteral("145");            // Aşınma Payı İndirimleri
inline const QString kTypeTables = QStringLiteral("146");              // Tür Tanımları
inline const QString kInterestRates = QStringLiteral("147");           // Gecikme Faizi Tanımları
inline const QString kUsers = QStringLiteral("148");                   // Kullanıcı Tanımları
inline const QString kOwnPassword = QStringLiteral("149");             // Şifre Değiştirme
inline const QString kAuditLog = QStringLiteral("150");                // İşlem İzleyici
inline const QString kCashierDesks = QStringLiteral("151");            // Vezne Tanımları
inline const QString kStationeryLayouts = QStringLiteral("152");       // Makbuz/İhbar Tanımları

} // namespace shell::right_code
