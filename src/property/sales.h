#pragma once

#include "common/codes.h"
#include "property/deed_entry.h"
#include "shell/right_codes.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace db { class Connection; }

namespace shell { class GlobalSettings; }

namespace property {

// A change of ownership is recorded as a sale: the seller's properties pass to the buyer and one
// SATIS row per property is written under one sale number (GEN_SATFISNO). This file holds what
// the whole sale and the share sale share (the kinds, the party panels, the date) and the whole
// sale itself; the share sale is in sales_share.h, the list and the reversal in sales_list.h.

// The right of every sales window: the list, the whole and the share sale, the pick list.
inline const QString& kSalesRightCode = shell::right_code::kSales;

// ISTUR, and the acquisition kind a sale writes into EDNED.
enum class SaleKind { Sale, Gift, Inheritance, Other, Demolished };

QString saleKindLetter(SaleKind kind);   // "S", "H", "V", "D", "Y"
QString saleKindText(SaleKind kind);     // "Satış", "Hibe", "Veraset", "Diğer", "Yıkık"
std::optional<SaleKind> saleKindFromLetter(const QString& letter);
// The kinds in the order the windows offer them; the share sale has no "Yıkık".
QList<SaleKind> saleKinds(bool withDemolished);

// The sale date as typed ("10.04.2024", or with slashes); nothing when it is no date (an empty
// box included).
std::optional<QDate> typedSaleDate(const QString& text);
QString saleDateText(const QDate& date);

// An area as the lists show it ("#,0.00").
QString saleAreaText(double value);

// --- the party panels ---

// A taxpayer as the sale windows show him; all empty for taxpayer 0 or one that does not exist.
struct SaleParty {
    qint64 MUKNO = 0;
    qint64 TEKSICNO = 0;
    QString TCKNO;
    QString ADSOY;   // KURUM unless the person is "G", else first name and surname
    QString BABA;
    bool found = false;
};
SaleParty readSaleParty(db::Connection& connection, qint64 MUKNO);
// The home address of a person: EMAH, ECAD, EAPT, " Kapı No:" EKAPI, " Daire No:" EDAIRE, each
// part only when it is not empty.
QString homeAddress(db::Connection& connection, qint64 TEKSICNO);
bool taxpayerExists(db::Connection& connection, qint64 MUKNO);

// --- the seller's list and its marks ---

// One open property of the seller in "ZERPA LİSTESİ".
struct SellerProperty : DeedEntry {
    qint64 EMHARNO = 0;
    QString EMTUR;
    QString MAHALLE;
    QString CADDE;
    double YUZOLC = 0;
    bool marked = false;   // YZDUR "1"
};
// The seller's open properties by number, only those of the kind when one is given.
QList<SellerProperty> sellerProperties(db::Connection& connection, qint64 seller,
                                       std::optional<PropertyKind> kindFilter);
// "Tümünü Seç" / "Tümünü Kaldır": every property of the taxpayer, closed ones included.
void markAllProperties(db::Connection& connection, qint64 MUKNO, bool marked);
// One property's mark.
void markProperty(db::Connection& connection, qint64 MUKNO, qint64 EMHARNO, bool marked);

// --- the whole sale ---

enum class SaleMode { Move, Copy };   // "Taşı", "Kopyala"

struct SaleItem {
    PropertyKind kind = PropertyKind::Building;
    qint64 EMHARNO = 0;
};

struct WholeSale {
    qint64 seller = 0;
    qint64 buyer = 0;                  // 0 for "Yıkık"
    SaleKind kind = SaleKind::Sale;
    SaleMode mode = SaleMode::Move;
    QString voucherNo;                 // " Fiş Numarası" (only in the audit record)
    QString dateText;                  // " Fiş Tarihi"
    QString YEVNO;                     // " Yevmiye No"
    QString DUZ;                       // " Düzenleyen"
    // The marked rows of the list as it is shown (the kind filter applied), in number order.
    QList<SaleItem> items;
};

// Why a sale was refused or stopped.
enum class SaleProblem {
    None,
    NoSeller,          // "DİKKAT! Satıcı Mükellefi Belirtmelisiniz."
    NoBuyer,           // "DİKKAT! Alıcı Mükellefi Belirtmelisiniz."
    SameParty,         // "DİKKAT! Alıcı ve Satıcı Mükellef Aynı Olamaz."
    NothingMarked,     // "DİKKAT! İşlem Yapılan Zerpa Türünü Belirtmelisiniz."
    BadDate,           // "DİKKAT! Tarih Hatalı.."
    // Share sale only.
    NoProperty,        // "DİKKAT! Satılacak Zerpaı Belirtmelisiniz."
    NoBuyerShares,     // "DİKKAT! Alıcı Mükellefi Belirtmelisiniz."
    SellerIsBuyer,     // "DİKKAT! Alıcı ve Satıcı Aynı Olamaz"
    SameBuyerTwice,    // "DİKKAT! Aynı Alıcı Birden Fazla Satırda Seçilmiş."
    BadBuyerShare,     // "DİKKAT! Alıcı Hisse Miktarı Hatalı.."
    BadRest,           // "DİKKAT! Satıcı Hisse Miktarı Hatalı.."
    NotWhole,          // "DİKKAT! Satılacak zerpa hissesi TAM olmalıdır."
    // Found inside the save's unit; everything done before is rolled back.
    SourceChanged,     // a copy source no longer the seller's: "Kopyalanacak Zerpa Bilgisinde Hata Oluştu"
    PropertyMissing,   // a row to move, close or share out is gone: "DİKKAT! Zerpa Kaydı Bulunamadı.."
    TaxpayerMissing,   // the buyer was deleted meanwhile: "DİKKAT! Mükellef Kaydı Bulunamadı.."
};
QString saleProblemMessage(SaleProblem problem);
// What the windows show when a save stopped inside its unit (a row not where the list showed it,
// a buyer deleted meanwhile): the reason, then that nothing of the sale was kept, so the clerk
// does not take the rows handled before the stop for sold.
QString saleStoppedMessage(SaleProblem problem);

// The checks of the whole sale in their order: seller, buyer (unless "Yıkık"), buyer not the
// seller, at least one marked row to sell, then the date.
SaleProblem checkWholeSale(const WholeSale& sale);

struct SaleSaved {
    SaleProblem problem = SaleProblem::None;
    qint64 SATFISNO = 0;   // the sale number taken (also by a sale that stopped; never reused)
};

// "F5-Kayıt" after the question: the checks again, a new sale number, and in one unit of work
// for every item in order: "Taşı" gives the row to the buyer with the sale's letter and date;
// "Kopyala" inserts the buyer's copy (serial 0, EDNED the sale's letter, EDTAR = IKTAR the sale
// date, every carried column of the seller's row, owner_change.h) and closes the seller's row on the day of the save; "Yıkık" closes the seller's row on the
// sale date in either mode. One SATIS row per item ("TAM SATIŞ", the item's own number), then
// the audit record. A row that is not where it should be stops the sale and rolls back all of
// it; a database failure is raised (db::DbError) with nothing written.
SaleSaved saveWholeSale(db::Connection& connection, const WholeSale& sale, const shell::GlobalSettings& settings,
                        const QDateTime& at);

// The audit description of a whole sale (cut to 150 characters when written).
QString wholeSaleAuditDescription(db::Connection& connection, const WholeSale& sale);

inline const QString kWholeSaleQuestion =
    QStringLiteral("DİKKAT! Bu ZERPA Bilgileri Seçilen Yeni Mükellefe Aktarılacaktır. Onaylıyormusunuz.?");
inline const QString kSaleUndoneNote =
    QStringLiteral("Satış yapılmadı; bu satışta yapılan bütün değişiklikler geri alındı.");
inline const QString kSaleFailedMessage =
    QStringLiteral("DİKKAT! Bilinmeyen bir hata oluştuğundan kayıt yapılamadı.");
// The whole sale's marks on the seller's rows could not be written (another desk holds a row).
inline const QString kSaleMarkFailedMessage = QStringLiteral("DİKKAT! Mülk İşaretleri Değiştirilemedi..");
inline const QString kSaleAuditSection = QStringLiteral("ZRP. SATIŞ");
inline const QString kWholeSaleNote = QStringLiteral("TAM SATIŞ");
inline const QString kShareSaleNote = QStringLiteral("HİSSELİ SATIŞ");

namespace sales_detail {
// Inserts one SATIS row.
void insertSaleRow(db::Connection& connection, qint64 SATFISNO, SaleKind kind, const QString& YEVNO,
                   const QDate& date, qint64 seller, qint64 buyer, const QString& DUZ, int userNo,
                   const QString& note, PropertyKind propertyKind, qint64 EMHARNO);
// The first 150 characters of the parties' part, then the kind and the voucher number, the
// whole cut to 150.
QString cutAuditDescription(const QString& head, SaleKind kind, const QString& voucherNo);
} // namespace sales_detail

} // namespace property
