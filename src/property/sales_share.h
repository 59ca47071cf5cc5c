#pragma once

#include "common/codes.h"
#include "property/sales.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace db { class Connection; }

namespace shell { class GlobalSettings; }

namespace property {

// The share sale: one property the seller owns whole is divided among buyers, each buying a
// number of shares, while the seller may keep some. Every buyer gets a copy of the property with
// his share of the total and his part of the computed areas; the seller's row keeps the rest with
// its areas recomputed for it, or is deleted when he keeps nothing.

// A whole share: both numbers non-zero and equal, or either of them 0 (a property whose shares
// were never filled in is taken as whole).
bool isWholeShare(qint64 HISNIS1, qint64 HISNIS2);

// The shares of a property as stored; nothing when the seller holds no such property.
struct PropertyShare {
    qint64 HISNIS1 = 0;
    qint64 HISNIS2 = 0;
};
std::optional<PropertyShare> propertyShare(db::Connection& connection, qint64 MUKNO, qint64 EMHARNO);

// The seller's rest as typed in " Satıcı Hisse Miktarı": a whole number of at least 0; nothing
// for anything else (a sign, a letter, a blank).
std::optional<qint64> parseSellerRest(const QString& text);

struct ShareBuyer {
    qint64 MUKNO = 0;      // 0: a grid row without a chosen buyer, not part of the sale
    qint64 TEKSICNO = 0;
    qint64 shares = 0;     // "Aldığı Hisse"
};

struct ShareSale {
    qint64 seller = 0;
    qint64 EMHARNO = 0;                  // the sold property
    PropertyKind kind = PropertyKind::Building;
    SaleKind saleKind = SaleKind::Sale;  // never "Yıkık"
    QString voucherNo;                   // " Fiş Numarası" (only in the audit record)
    QString dateText;                    // " Fiş Tarihi"
    QString YEVNO;
    QString DUZ;
    QString restText;                    // " Satıcı Hisse Miktarı"
    QList<ShareBuyer> buyers;            // in grid order
};

// The buyers that take part: the rows with a chosen buyer.
QList<ShareBuyer> chosenBuyers(const ShareSale& sale);

// The checks in their order: seller, property, the buyers' shares add up to something; then
// the seller among the buyers, a chosen buyer without shares, the seller's rest, the date.
SaleProblem checkShareSale(const ShareSale& sale);

// "F5-Kayıt" after the question: the checks again, a new sale number, and in one unit of work:
// for each chosen buyer a copy with his shares s of the total T (buyers' shares + rest), his
// part of the areas (four decimals, a half to the even digit) and a SATIS row ("HİSSELİ
// SATIŞ", the copy's number); then the seller's row keeps rest/T with HESM2 (and HBYUZ for a
// building) recomputed as an editor's save does, or is deleted for a rest of 0; then the audit
// record. The property must still be open, the seller's and whole. A stop rolls all of it back;
// a database failure is raised with nothing written.
SaleSaved saveShareSale(db::Connection& connection, const ShareSale& sale, const shell::GlobalSettings& settings,
                        const QDateTime& at);

QString shareSaleAuditDescription(db::Connection& connection, const ShareSale& sale);

// "SATILAN ZERPA BİLGİLERİ": the sold property as its panel shows it.
struct SoldPropertyPanel {
    QString kindText;        // " Zerpa Türü": "Bina", "Arsa", "Arazi"
    QString MAHALLE;
    QString CADDE;
    QString aptFlat;         // APT + " K:" + KAPI + " D:" + DAIRE
    QString area;            // " Yüzölçümü"
    QString blockSheet;      // ADA + "/" + PAFTA
    QString parcelVolume;    // PARSEL + "/" + CILT
    QString pageShare;       // SAYFA + " H:" + HISNIS1 + "/" + HISNIS2
    QString ACIK;
    QString typeName;        // a building's usage, a field land's kind, empty for a plot
    bool found = false;
};
SoldPropertyPanel readSoldProperty(db::Connection& connection, qint64 seller, qint64 EMHARNO);

// "ZERPA LİSTESİ" of the pick list TFRMZRPSEC: the taxpayer's open properties by number.
struct PickedProperty : DeedEntry {
    qint64 MUKNO = 0;
    qint64 EMHARNO = 0;
    QString EMTUR;
    QString kindText;        // "Türü"
    QString HISSE;           // HISNIS1 + "/" + HISNIS2, empty when either is empty
    QString MAHALLE;
    QString CADDE;
    QString APT;
    QString KD;              // KAPI + "/" + DAIRE, empty when either is empty
    double YUZOLC = 0;
    QString ACIKLAMA;        // a building's usage, a field land's kind, empty for a plot
};
QList<PickedProperty> propertiesToPick(db::Connection& connection, qint64 MUKNO);

inline const QString kShareSaleQuestion =
    QStringLiteral("DİKKAT! Bu ZERPA Bilgileri Seçilen Yeni Hisselere Aktarılacaktır. Onaylıyormusunuz.?");
inline const QString kChooseSellerFirstMessage = QStringLiteral("Satıcı Mükellefi Seçiniz");

} // namespace property
