/*
 * Builds new ZERPA rows in memory and inserts them through fixed column lists. A caller first
 * makes a row, from an existing property or from a land-registry immovable, and then passes it to
 * insertPropertyCopy with the list of its path; the list decides what is written, so a value set
 * on the row but not listed is dropped. The copy screens, the transfer and the whole sale build on
 * propertyRowCopy, while the share sale starts from newOwnerRow and the import from an empty row.
 */
#include "property/property_copy.h"

#include "platform/db/connection.h"
#include "property/owner_change.h"

#include <cstdlib>

namespace property {

namespace {

// The location columns a working row carries.
const QStringList kLocation = {"KAPI", "DAIRE", "PAFTA", "ADA", "PARSEL", "CILT", "SAYFA"};

// The floating columns a copy passes as four-decimal amounts.
const QStringList kAmounts = {"YUZOLC", "ARM2", "HESM2", "BYUZ", "HBYUZ", "KISTOR", "MUAFOR"};

// The order matters: shareSaleColumns and importColumns take the first 43 and 39 names by
// position, so a name inserted before DUZ shifts both cuts.
QStringList standardColumns()
{
    return {"MUKNO",  "EMTUR",    "EMHARNO", "EDNED",   "EDTAR",   "MKOD",   "CKOD",    "KAPI",   "DAIRE",
            "PAFTA",  "ADA",      "PARSEL",  "CILT",    "SAYFA",   "YUZOLC", "BNARPAY1", "BNARPAY2", "HISNIS1",
            "HISNIS2", "ARM2",    "HESM2",   "BYUZ",    "HBYUZ",   "KAL",    "ASAN",    "ITUR",   "ISINIF",
            "KULSEK", "ACKOD",    "IBITTAR", "IKTAR",   "KISIT",   "KBASYIL", "KSUR",   "KISTOR", "MUAF",
            "MBASYIL", "MSUR",    "DUZ",     "KAPALI",  "MUAFOR",  "APT",    "AHD",     "EMSIRNO", "KAT",
            "ACIK",   "KAYTAR",   "GRP",     "DER"};
}

QStringList shareSaleColumns()
{
    // 43 names less AHD plus three give 45; AHD is taken out and added again so that it stands
    // last.
    QStringList c = standardColumns().mid(0, 43);   // MUKNO .. AHD
    c.removeAll("AHD");
    c << "ACIK" << "KAYTAR" << "AHD";
    return c;
}

QStringList importColumns()
{
    // The cut ends just before KAPALI, so that BEYSIRNO can stand ahead of it; 39 names plus 10
    // give 49.
    QStringList c = standardColumns().mid(0, 39);   // MUKNO .. DUZ
    c << "BEYSIRNO" << "KAPALI" << "MUAFOR" << "APT" << "AHD" << "KAT" << "BLOK" << "TASID" << "EMSIRNO" << "ACIK";
    return c;
}

QStringList ownerChangeColumns()
{
    return standardColumns() << "BLOK" << "TASID";
}

} // namespace

const QStringList& copyColumns(CopyColumns set)
{
    static const QStringList standard = standardColumns();
    static const QStringList shareSale = shareSaleColumns();
    static const QStringList import = importColumns();
    static const QStringList ownerChange = ownerChangeColumns();
    switch (set) {
    case CopyColumns::Standard: return standard;
    case CopyColumns::ShareSale: return shareSale;
    case CopyColumns::Import: return import;
    case CopyColumns::OwnerChange: return ownerChange;
    }
    return standard;
}

// Reduces the row to the columns of the list and converts them by type, then hands the list itself
// to insertPropertyRow, so that a column skipped as null still takes part in the insert.
void insertPropertyCopy(db::Connection& connection, const PropertyRow& row, CopyColumns set)
{
    PropertyRow written;
    for (const QString& column : copyColumns(set)) {
        // Each name in a list must be known to propertyColumn, because its type and width are read
        // from here.
        const PropertyColumn* c = propertyColumn(column);
        const QVariant v = row.value(column);
        if (v.isNull()) continue;
        // The builders leave texts uncut; a KAPI of 23 characters loses its last three at this
        // point.
        if (c->type == ColumnType::Text) written.set(column, v.toString().left(c->width));
        else if (kAmounts.contains(column)) written.set(column, row.amount(column).toDouble());
        else written.set(column, v);
    }
    insertPropertyRow(connection, written, copyColumns(set));
}

PropertyRow propertyRowCopy(const PropertyRow& source, qint64 MUKNO, qint64 EMHARNO, const QVariant& EMSIRNO,
                            const QString& THK, const QDate& today)
{
    // The whole source comes along in memory, but KAPTAR is in no column list, and BLOK and TASID
    // are only in the import and owner-change lists.
    PropertyRow copy = source;
    copy.set("MUKNO", MUKNO);
    copy.set("EMHARNO", EMHARNO);
    copy.set("EMSIRNO", EMSIRNO);
    copy.set("DUZ", THK.isNull() ? nullText() : QVariant(THK));
    copy.set("KAPALI", "H");
    copy.set("KAYTAR", today);
    return copy;
}

CopyWorkingRow workingRowOf(const PropertyRow& source, bool withLandShare)
{
    CopyWorkingRow w;
    w.MKOD = source.integer("MKOD");
    w.CKOD = source.integer("CKOD");
    w.KAPI = source.text("KAPI");
    w.DAIRE = source.text("DAIRE");
    w.PAFTA = source.text("PAFTA");
    w.ADA = source.text("ADA");
    w.PARSEL = source.text("PARSEL");
    w.CILT = source.text("CILT");
    w.SAYFA = source.text("SAYFA");
    w.OVMAT = source.value("YUZOLC");
    // Left unset, OR1 and OR2 mean that the window does not handle the land share; set but null,
    // they mean that the share itself is empty.
    if (withLandShare) {
        w.OR1 = source.value("BNARPAY1");
        w.OR2 = source.value("BNARPAY2");
    }
    return w;
}

PropertyRow copyScreenCopy(const PropertyRow& source, const CopyWorkingRow& working, qint64 EMHARNO, qint64 EMSIRNO,
                           const QString& THK, const QDate& today)
{
    PropertyRow copy = propertyRowCopy(source, source.integer("MUKNO"), EMHARNO, EMSIRNO, THK, today);
    copy.set("MKOD", working.MKOD);
    copy.set("CKOD", working.CKOD);
    // Must keep the order of kLocation, since the loop pairs the two lists by index.
    const QStringList texts = {working.KAPI, working.DAIRE, working.PAFTA, working.ADA,
                               working.PARSEL, working.CILT, working.SAYFA};
    for (int i = 0; i < kLocation.size(); ++i)
        copy.set(kLocation[i], texts[i].isNull() ? nullText() : QVariant(texts[i]));
    copy.set("YUZOLC", working.OVMAT);
    // Without a value here the copy keeps the source's land share, which propertyRowCopy brought
    // along.
    if (working.OR1) copy.set("BNARPAY1", *working.OR1);
    if (working.OR2) copy.set("BNARPAY2", *working.OR2);
    return copy;
}

PropertyRow transferCopy(const PropertyRow& source, qint64 targetMUKNO, qint64 EMHARNO, const QString& THK,
                         const QDate& today)
{
    return propertyRowCopy(source, targetMUKNO, EMHARNO, source.value("EMSIRNO"), THK, today);
}

PropertyRow saleCopy(const PropertyRow& source, qint64 buyerMUKNO, qint64 EMHARNO, const QString& THK,
                     const QDate& today)
{
    return propertyRowCopy(source, buyerMUKNO, EMHARNO, 0, THK, today);
}

Money shareSaleArea(Money value, qint64 shares, qint64 totalShares)
{
    if (value.isZero() || totalShares == 0) return Money();
    // Multiplying before dividing loses no digits, and 128 bits hold the product of any two 64-bit
    // numbers. For 100.0000 and 1 of 3 shares, 1000000 units divided by 3 give 333333 with
    // remainder 1, so 33.3333.
    __int128 product = static_cast<__int128>(value.units()) * shares;
    __int128 denominator = totalShares;
    // The division works on magnitudes, so that both signs round alike; the sign returns at the
    // end.
    const bool negative = (product < 0) != (denominator < 0);
    if (product < 0) product = -product;
    if (denominator < 0) denominator = -denominator;
    // Two exact halves: 5 units at 1 of 2 shares give 2 remainder 1 and stay at the even 2, while
    // 3 units give 1 remainder 1 and go up to 2.
    __int128 quotient = product / denominator;
    const __int128 remainder = product % denominator;
    // An exact half goes to the even last digit.
    if (2 * remainder > denominator || (2 * remainder == denominator && (quotient & 1) != 0)) ++quotient;
    return Money::fromUnits(static_cast<qint64>(negative ? -quotient : quotient));
}

PropertyRow shareSaleCopy(const PropertyRow& source, const ShareSaleTerms& terms, qint64 EMHARNO)
{
    PropertyRow copy = newOwnerRow(source, OwnerChange{terms.buyerMUKNO, terms.saleKindLetter, terms.saleDate});
    copy.set("EMHARNO", EMHARNO);
    copy.set("EMSIRNO", QVariant());
    copy.set("HISNIS1", terms.shares);
    copy.set("HISNIS2", terms.totalShares);
    // Only a building gets a built area; its land part comes from ARM2, that of the other kinds
    // from the whole YUZOLC. With 200 m2 and 1 of 4 shares HESM2 becomes 50.
    Money hesm2;
    Money hbyuz;
    if (source.kind() == PropertyKind::Building) {
        hesm2 = shareSaleArea(source.amount("ARM2"), terms.shares, terms.totalShares);
        hbyuz = shareSaleArea(source.amount("BYUZ"), terms.shares, terms.totalShares);
    } else {
        hesm2 = shareSaleArea(source.amount("YUZOLC"), terms.shares, terms.totalShares);
    }
    copy.set("HESM2", hesm2.toDouble());
    copy.set("HBYUZ", hbyuz.toDouble());
    copy.set("DUZ", terms.preparedBy.isEmpty() ? nullText() : QVariant(terms.preparedBy));
    return copy;
}

PropertyRow importedPropertyRow(const ImportedImmovable& in, qint64 MUKNO, PropertyKind kind, qint64 EMHARNO,
                                qint64 EMSIRNO)
{
    PropertyRow row;
    row.set("MUKNO", MUKNO);
    row.set("EMTUR", code(kind));
    row.set("EMHARNO", EMHARNO);
    row.set("EDNED", QString(""));
    row.set("EDTAR", in.date);
    row.set("IKTAR", in.date);
    row.set("MKOD", in.MKOD);
    row.set("CKOD", in.CKOD);
    // Cut to the columns' widths when written (KAPI and DAIRE hold 20 characters).
    row.set("KAPI", in.KAPI);
    row.set("DAIRE", in.DAIRE);
    row.set("PAFTA", in.PAFTA);
    row.set("ADA", in.ADA);
    row.set("PARSEL", in.PARSEL);
    row.set("CILT", in.CILT);
    row.set("SAYFA", in.SAYFA);
    row.set("YUZOLC", in.area);
    row.set("BNARPAY1", in.BNARPAY1);
    row.set("BNARPAY2", in.BNARPAY2);
    row.set("HISNIS1", in.HISSE1);
    row.set("HISNIS2", in.HISSE2);
    // The owner's part of the area: 500 m2 with shares 1 of 4 give 125. A zero area or denominator
    // gives 0 without dividing.
    const Money share = in.area != 0 && in.HISSE2 != 0
                            ? Money::fromDouble(in.area).scaled(in.HISSE1, in.HISSE2)
                            : Money();
    row.set("HESM2", share.toDouble());
    for (const char* zero : {"ARM2", "BYUZ", "HBYUZ", "KISTOR", "MUAFOR"}) row.set(zero, 0.0);
    for (const char* empty : {"KAL", "ASAN", "KISIT", "KBASYIL", "MUAF", "MBASYIL", "DUZ", "APT", "AHD"})
        row.set(empty, QString(""));
    for (const char* zero : {"ITUR", "ISINIF", "KULSEK", "ACKOD", "KSUR", "MSUR", "BEYSIRNO"}) row.set(zero, 0);
    row.set("KAPALI", "H");
    row.set("KAT", in.KAT);
    row.set("BLOK", in.BLOK);
    row.set("TASID", in.TASID);
    row.set("EMSIRNO", EMSIRNO);
    // Without a note ACIK is left unset rather than given an empty text.
    if (!in.note.isEmpty()) row.set("ACIK", in.note);
    return row;
}

} // namespace property
