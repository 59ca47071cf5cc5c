#pragma once

#include "common/codes.h"
#include "common/money.h"
#include "property/deed_entry.h"
#include "property/property_record.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace db { class Connection; }

namespace property {

// The property-row copy: the insert of a new ZERPA row made from an existing one. The copy
// screens, the transfer to another taxpayer, the whole sale and the share sale make it from a
// source row, the land-registry import from an immovable of the land registry; each caller
// changes its own set of columns and writes one of three column lists.

enum class CopyColumns {
    // MUKNO .. DER, 49 columns: the copy screens, the transfer and the whole sale.
    Standard,
    // 45 columns, without EMSIRNO, KAT, GRP and DER: the share sale.
    ShareSale,
    // 48 columns, with BEYSIRNO, BLOK and TASID and without ACIK, KAYTAR, GRP and DER: the
    // land-registry import.
    Import,
    // The standard 49 columns with BLOK and TASID: a change of owner by copy (whole sale, share
    // sale) and the transfer's copy, which carry every column of the old owner's row.
    OwnerChange,
};

// The columns a list writes, in the order of its insert.
const QStringList& copyColumns(CopyColumns set);

// Inserts the copy: exactly the columns of the list, the areas and rates (YUZOLC, ARM2, HESM2,
// BYUZ, HBYUZ, KISTOR, MUAFOR) as four-decimal amounts, texts cut to their columns' widths, an
// empty value as NULL. Columns outside the list stay empty in the new row. Raises db::DbError
// unless one row was inserted (a property number already in use among them).
void insertPropertyCopy(db::Connection& connection, const PropertyRow& row, CopyColumns set);

// The copy of a source row for a taxpayer: every column of the source, with the taxpayer, the new
// property number and the serial given, DUZ the accrual officer's name, KAPALI "H" and KAYTAR the
// day of the copy. EDNED and EDTAR stay the source's, also a letter the editors have no word for.
PropertyRow propertyRowCopy(const PropertyRow& source, qint64 MUKNO, qint64 EMHARNO, const QVariant& EMSIRNO,
                            const QString& THK, const QDate& today);

// Where a property stands: its neighbourhood and street codes, door and flat, and its entry in
// the land register.
struct PropertyPlace : DeedEntry {
    qint64 MKOD = 0;
    qint64 CKOD = 0;
    QString KAPI;
    QString DAIRE;
};

// A working row of the copy screens: where the copy goes and its land area, taken from the source
// and changeable before the save; the land share only in the plot and field-land window.
struct CopyWorkingRow : PropertyPlace {
    QVariant OVMAT;                 // the land area (YUZOLC)
    std::optional<QVariant> OR1;    // BNARPAY1, when the window carries the land share
    std::optional<QVariant> OR2;    // BNARPAY2
};
CopyWorkingRow workingRowOf(const PropertyRow& source, bool withLandShare);

// The copy screens: the copy for the source's own taxpayer with the working row's location, area
// and (when it carries one) land share, and the save's serial.
PropertyRow copyScreenCopy(const PropertyRow& source, const CopyWorkingRow& working, qint64 EMHARNO, qint64 EMSIRNO,
                           const QString& THK, const QDate& today);
// The transfer to another taxpayer by copy: the target's copy keeps the source's serial.
PropertyRow transferCopy(const PropertyRow& source, qint64 targetMUKNO, qint64 EMHARNO, const QString& THK,
                         const QDate& today);
// The whole sale by copy: the buyer's copy has serial 0.
PropertyRow saleCopy(const PropertyRow& source, qint64 buyerMUKNO, qint64 EMHARNO, const QString& THK,
                     const QDate& today);

// The share sale: the buyer's copy as every change of owner makes it (owner_change.h: the sale
// kind's letter as EDNED, the sale date as EDTAR and IKTAR), with his shares of the total, his part
// of the areas and the "Düzenleyen" text as DUZ; no serial; KAPALI stays the source's.
struct ShareSaleTerms {
    qint64 buyerMUKNO = 0;
    QString saleKindLetter;   // "S", "H", "V", "D"
    QDate saleDate;
    qint64 shares = 0;        // s, the buyer's shares
    qint64 totalShares = 0;   // T, every buyer's shares and the seller's rest
    QString preparedBy;       // "Düzenleyen"
};
PropertyRow shareSaleCopy(const PropertyRow& source, const ShareSaleTerms& terms, qint64 EMHARNO);
// A buyer's part of an area: value ÷ T × s on the four-decimal amount, rounded to 0.0001 with an
// exact half going to the even last digit; 0 when the value or T is 0.
Money shareSaleArea(Money value, qint64 shares, qint64 totalShares);

// The land-registry import: one immovable as a new property of the taxpayer.
struct ImportedImmovable : PropertyPlace {
    QDate date;               // the registry's date (EDTAR and IKTAR)
    double area = 0;          // YUZOLCUM
    qint64 BNARPAY1 = 0;
    qint64 BNARPAY2 = 0;
    qint64 HISSE1 = 0;
    qint64 HISSE2 = 0;
    QString KAT;
    QString BLOK;
    double TASID = 0;         // the immovable's land-registry id
    QString note;             // ACIK: what the clerk should check (empty: nothing)
    bool neighbourhoodGuessed = false;   // found by the first word of its name (the note says so)
    bool streetGuessed = false;
};
PropertyRow importedPropertyRow(const ImportedImmovable& immovable, qint64 MUKNO, PropertyKind kind, qint64 EMHARNO,
                                qint64 EMSIRNO);

} // namespace property
