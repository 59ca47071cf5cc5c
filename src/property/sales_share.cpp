/*
 * Checks and saves the sale of a property in shares, and reads the property texts that the sale
 * window and its pick list show. A save first goes through checkShareSale without touching the
 * database; then, in one transaction, it gives each buyer a copy of the seller's row with its
 * trace, kept row and sale row, and only after that reduces or deletes the seller's own row. The
 * row loaded at the start stays unchanged in memory throughout, because the copies, the traces and
 * the record for a reversal are all taken from it.
 */
#include "property/sales_share.h"
#include "common/codes.h"

#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "property/owner_change.h"
#include "property/property_copy.h"
#include "property/property_record.h"
#include "property/sale_trace.h"
#include "shell/audit.h"
#include "shell/global_settings.h"

#include <QRegularExpression>
#include <QSet>

#include <limits>

namespace property {

namespace {

// Thrown inside the transaction of saveShareSale to leave its nested loops with the problem to
// report; the catch there rolls back. Any other exception, such as a database error, is not turned
// into a SaleProblem and goes on to the caller.
struct SaleStopped {
    SaleProblem problem;
};

// HISNIS1 and HISNIS2 are INTEGER columns.
constexpr qint64 kMaxShares = std::numeric_limits<qint32>::max();

} // namespace

// A share with a zero on either side counts as not filled in and so as the whole: 0/0, 0/5 and 3/3
// are whole, 1/2 is not.
bool isWholeShare(qint64 HISNIS1, qint64 HISNIS2)
{
    return HISNIS1 == 0 || HISNIS2 == 0 || HISNIS1 == HISNIS2;
}

// Nothing means there is no such row. An empty column reads as 0, which isWholeShare takes as a
// whole property.
std::optional<PropertyShare> propertyShare(db::Connection& connection, qint64 MUKNO, qint64 EMHARNO)
{
    auto q = connection.prepare("SELECT HISNIS1,HISNIS2 FROM ZERPA WHERE MUKNO=:MN AND EMHARNO=:EHN");
    q.bind({{"MN", MUKNO}, {"EHN", EMHARNO}}).exec();
    if (!q.next()) return std::nullopt;
    return PropertyShare{q.value("HISNIS1").toLongLong(), q.value("HISNIS2").toLongLong()};
}

// Blank text, a sign or a decimal point gives nothing, so the caller can tell a typed 0 (the
// seller keeps nothing) from a mistake. Ten digits fit in qint64, so the conversion cannot
// overflow before the limit is tested: 2147483647 passes and 2147483648 does not.
std::optional<qint64> parseSellerRest(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,10}$"));
    if (!digits.match(text).hasMatch()) return std::nullopt;
    const qint64 rest = text.toLongLong();
    if (rest > kMaxShares) return std::nullopt;
    return rest;
}

// Rows without a taxpayer number are dropped together with any shares typed on them. The check and
// the save both take their buyers from here, so the total that is tested is the total that is
// written.
QList<ShareBuyer> chosenBuyers(const ShareSale& sale)
{
    QList<ShareBuyer> list;
    for (const ShareBuyer& b : sale.buyers)
        if (b.MUKNO >= 1) list.append(b);
    return list;
}

// The first rule broken decides the problem returned, so the order here is the order in which the
// clerk is told of mistakes. saveShareSale relies on None meaning that the rest and the date can
// be parsed.
SaleProblem checkShareSale(const ShareSale& sale)
{
    if (sale.seller == 0) return SaleProblem::NoSeller;
    if (sale.EMHARNO == 0) return SaleProblem::NoProperty;
    const QList<ShareBuyer> buyers = chosenBuyers(sale);
    qint64 sum = 0;
    for (const ShareBuyer& b : buyers) sum += b.shares;
    // Also the answer when no buyer was chosen at all, since the sum of an empty list is 0.
    if (sum == 0) return SaleProblem::NoBuyerShares;
    QSet<qint64> seen;
    for (const ShareBuyer& b : buyers) {
        // The seller may have been chosen again after the buyers were.
        if (b.MUKNO == sale.seller) return SaleProblem::SellerIsBuyer;
        // One buyer on two rows would get two copies of one property, each taxed.
        if (seen.contains(b.MUKNO)) return SaleProblem::SameBuyerTwice;
        seen.insert(b.MUKNO);
        if (b.shares < 1 || b.shares > kMaxShares) return SaleProblem::BadBuyerShare;
    }
    // A rest that is no whole number would have counted as 0 and deleted the seller's row.
    const std::optional<qint64> rest = parseSellerRest(sale.restText);
    // The sum with the rest becomes the denominator HISNIS2, so it has to fit the column too: one
    // share sold with a rest of 2147483647 is refused although each number fits alone.
    if (!rest || sum + *rest > kMaxShares) return SaleProblem::BadRest;
    if (!typedSaleDate(sale.dateText)) return SaleProblem::BadDate;
    return SaleProblem::None;
}

QString shareSaleAuditDescription(db::Connection& connection, const ShareSale& sale)
{
    const SaleParty seller = readSaleParty(connection, sale.seller);
    const QString head = "S.Mük.No:" + QString::number(sale.seller) + " S.Ad.Soy:" + seller.ADSOY +
                         " E.Türü:" + displayName(sale.kind) + " E.H.N.:" + QString::number(sale.EMHARNO);
    return sales_detail::cutAuditDescription(head, sale.saleKind, sale.voucherNo);
}

// The denominator is everything sold plus the rest. With two buyers of 1 share each and a rest of
// 2 the total is 4: each buyer's terms say 1 of 4 and the seller's row becomes 2/4. With a rest of
// 0 the total is 2, each buyer takes 1 of 2 and the seller's row is deleted.
SaleSaved saveShareSale(db::Connection& connection, const ShareSale& sale, const shell::GlobalSettings& settings,
                        const QDateTime& at)
{
    SaleSaved result;
    result.problem = checkShareSale(sale);
    if (result.problem != SaleProblem::None) return result;
    // The optionals are read without a test because checkShareSale has just parsed the same texts.
    const QDate date = *typedSaleDate(sale.dateText);
    const QList<ShareBuyer> buyers = chosenBuyers(sale);
    const qint64 rest = *parseSellerRest(sale.restText);
    qint64 total = rest;
    for (const ShareBuyer& b : buyers) total += b.shares;

    // Drawn once for the whole sale and shared by all its buyers' rows. It stays in the result
    // even when the sale is stopped below, so a caller must go by the problem and not by the
    // number.
    result.SATFISNO = connection.nextGeneratorValue(QStringLiteral("SATFISNO"));
    db::Transaction unit(connection);
    try {
        const std::optional<PropertyRow> source = loadProperty(connection, sale.seller, sale.kind, sale.EMHARNO);
        if (!source || source->text("KAPALI") == QLatin1String("E")) throw SaleStopped{SaleProblem::PropertyMissing};
        // The new shares are written as plain parts of the total and are not multiplied by a share
        // already held; a seller with 1/2 would otherwise end up with parts counted against the
        // whole property.
        if (!isWholeShare(source->integer("HISNIS1"), source->integer("HISNIS2")))
            throw SaleStopped{SaleProblem::NotWhole};
        // Every buyer is locked before the first copy is written, so a missing taxpayer stops the
        // sale before any property row has changed.
        for (const ShareBuyer& b : buyers)
            if (!lockNewOwner(connection, b.MUKNO)) throw SaleStopped{SaleProblem::TaxpayerMissing};

        for (const ShareBuyer& b : buyers) {
            ShareSaleTerms terms;
            terms.buyerMUKNO = b.MUKNO;
            terms.saleKindLetter = saleKindLetter(sale.saleKind);
            terms.saleDate = date;
            terms.shares = b.shares;
            terms.totalShares = total;
            terms.preparedBy = sale.DUZ;
            // Each copy gets its own EMHARNO, and the same number goes into its trace, its kept
            // row and its sale row, which ties the four together for a reversal.
            const qint64 number = connection.nextGeneratorValue(QStringLiteral("EMHARNO"));
            insertNewOwnerCopy(connection, shareSaleCopy(*source, terms, number));
            // The seller's row as it was, so that a reversal can give back exactly that.
            SaleTrace trace = traceOfSellerRow(result.SATFISNO, number, SaleAction::Shared, *source);
            trace.buyerEMHARNO = number;
            writeSaleTrace(connection, trace);
            // No earlier row is passed, because none existed under this number before the sale;
            // the call for the seller's row further down passes the one loaded at the start.
            keepSaleRow(connection, result.SATFISNO, number, std::nullopt);
            sales_detail::insertSaleRow(connection, result.SATFISNO, sale.saleKind, sale.YEVNO, date, sale.seller,
                                        b.MUKNO, sale.DUZ, settings.LoggedInUserNo, kShareSaleNote, sale.kind, number);
        }

        const db::Params key{{"MN", sale.seller}, {"ET", code(sale.kind)}, {"EHN", sale.EMHARNO}};
        if (rest > 0) {
            // The seller keeps rest/T: his taxed areas follow the share he keeps, so no part of
            // the property is taxed twice.
            PropertyRow kept = *source;
            // A copy is changed, since the untouched source is still needed below as the row
            // before the sale. The two shares are set before completeAreas so that it works with
            // the new ones.
            kept.set("HISNIS1", rest);
            kept.set("HISNIS2", total);
            completeAreas(kept);
            QString sql = "UPDATE ZERPA SET HISNIS1=:H1,HISNIS2=:H2,HESM2=:HM";
            db::Params p = key;
            p.append({"H1", rest});
            p.append({"H2", total});
            p.append({"HM", kept.amount("HESM2").toDouble()});
            // HBYUZ is written for buildings only; for other kinds the column keeps what it holds.
            if (sale.kind == PropertyKind::Building) {
                sql += ",HBYUZ=:HB";
                p.append({"HB", kept.amount("HBYUZ").toDouble()});
            }
            // Anything but one row hit means the seller's row is no longer as it was loaded. The
            // throw then also takes back the buyers' copies, which would otherwise exist beside an
            // unreduced seller.
            if (connection.exec(sql + " WHERE MUKNO=:MN AND EMTUR=:ET AND EMHARNO=:EHN", p) != 1)
                throw SaleStopped{SaleProblem::PropertyMissing};
        } else {
            if (connection.exec("DELETE FROM ZERPA WHERE MUKNO=:MN AND EMTUR=:ET AND EMHARNO=:EHN", key) != 1)
                throw SaleStopped{SaleProblem::PropertyMissing};
        }
        // The seller's row as the sale leaves it (with the rest, or deleted), beside the row before.
        keepSaleRow(connection, result.SATFISNO, sale.EMHARNO, source);
        // Written before the commit, so the audit record belongs to the same unit as the rows it
        // tells of.
        shell::IZLKAYIT(connection, at, settings,
                        shell::AuditRecord{shareSaleAuditDescription(connection, sale), kSaleAuditSection,
                                           QStringLiteral("Y"), sale.seller, sale.EMHARNO});
        unit.commit();
    } catch (const SaleStopped& stop) {
        unit.rollback();
        result.problem = stop.problem;
    }
    return result;
}

// Closed properties are found here as well, unlike in propertiesToPick. The lookups are left
// joins, so a property whose street or type has no entry is still shown, with that text empty.
SoldPropertyPanel readSoldProperty(db::Connection& connection, qint64 seller, qint64 EMHARNO)
{
    SoldPropertyPanel panel;
    auto q = connection.prepare(
        "SELECT E.EMTUR,E.HISNIS1,E.HISNIS2,M1.MAHALLE,C.CADDE,E.KAPI,E.DAIRE,E.APT,E.PAFTA,E.ADA,E.PARSEL,E.CILT,"
        "E.SAYFA,E.YUZOLC,K.KULSEK,A.ACINS,E.ACIK FROM ZERPA E"
        " LEFT JOIN MAHALLE M1 ON(M1.TUR=" ZERPA_OWN_TUR " AND M1.MKOD=E.MKOD)"
        " LEFT JOIN CADDE C ON(C.TUR=" ZERPA_OWN_TUR " AND E.MKOD=C.MKOD AND C.CKOD=E.CKOD)"
        " LEFT JOIN KULSEK K ON(E.KULSEK=K.KSKOD)"
        " LEFT JOIN ACINS A ON(E.ACKOD=A.ACKOD)"
        " WHERE E.MUKNO=:MN AND E.EMHARNO=:EHN");
    q.bind({{"MN", seller}, {"EHN", EMHARNO}}).exec();
    if (!q.next()) return panel;
    panel.found = true;
    const auto text = [&q](const char* column) { return q.value(column).toString(); };
    // An unknown code leaves the kind empty; it then equals neither Building nor Land below, and
    // both the kind and the type name stay blank.
    const std::optional<PropertyKind> kind = propertyKindFromCode(text("EMTUR"));
    panel.kindText = kind ? displayName(*kind) : QString();
    panel.MAHALLE = text("MAHALLE");
    panel.CADDE = text("CADDE");
    panel.aptFlat = text("APT") + " K:" + text("KAPI") + " D:" + text("DAIRE");
    panel.area = saleAreaText(q.value("YUZOLC").toDouble());
    panel.blockSheet = text("ADA") + "/" + text("PAFTA");
    panel.parcelVolume = text("PARSEL") + "/" + text("CILT");
    panel.pageShare = text("SAYFA") + " H:" + text("HISNIS1") + "/" + text("HISNIS2");
    panel.ACIK = text("ACIK");
    if (kind == PropertyKind::Building) panel.typeName = text("KULSEK");
    else if (kind == PropertyKind::Land) panel.typeName = text("ACINS");
    return panel;
}

// Lists the taxpayer's properties by EMHARNO, leaving out those closed with "E". The type tables
// are joined only for their own EMTUR, so a code left in the other kind's column brings no name.
QList<PickedProperty> propertiesToPick(db::Connection& connection, qint64 MUKNO)
{
    // The pieces are joined here rather than in SQL, so the statement is the same on every
    // database type.
    auto q = connection.prepare(
        "SELECT E.MUKNO,E.EMHARNO,E.EMTUR,E.HISNIS1,E.HISNIS2,M1.MAHALLE,C.CADDE,E.KAPI,E.DAIRE,E.PAFTA,E.ADA,"
        "E.PARSEL,E.CILT,E.SAYFA,E.YUZOLC,E.APT,K.KULSEK,A.ACINS FROM MUKELLEF M"
        " JOIN ZERPA E ON(M.MUKNO=E.MUKNO)"
        " LEFT JOIN MAHALLE M1 ON(M1.TUR=" ZERPA_OWN_TUR " AND M1.MKOD=E.MKOD)"
        " LEFT JOIN CADDE C ON(C.TUR=" ZERPA_OWN_TUR " AND C.CKOD=E.CKOD AND C.MKOD=M1.MKOD)"
        " LEFT JOIN KULSEK K ON(E.EMTUR='1' AND K.KSKOD=E.KULSEK)"
        " LEFT JOIN ACINS A ON(E.EMTUR='3' AND A.ACKOD=E.ACKOD)"
        " WHERE M.MUKNO=:MN AND E.KAPALI<>'E'"
        " ORDER BY E.EMHARNO");
    q.bind("MN", MUKNO).exec();
    // One missing half empties the whole text: shares 1 and 2 give "1/2", but 1 and null give
    // nothing rather than "1/".
    const auto joined = [&q](const char* a, const char* b) {
        const QVariant x = q.value(a);
        const QVariant y = q.value(b);
        return x.isNull() || y.isNull() ? QString() : x.toString() + "/" + y.toString();
    };
    QList<PickedProperty> list;
    while (q.next()) {
        PickedProperty p;
        p.MUKNO = q.value("MUKNO").toLongLong();
        p.EMHARNO = q.value("EMHARNO").toLongLong();
        p.EMTUR = q.value("EMTUR").toString();
        const std::optional<PropertyKind> kind = propertyKindFromCode(p.EMTUR);
        p.kindText = kind ? displayName(*kind) : QString();
        p.HISSE = joined("HISNIS1", "HISNIS2");
        p.MAHALLE = q.value("MAHALLE").toString();
        p.CADDE = q.value("CADDE").toString();
        p.APT = q.value("APT").toString();
        p.KD = joined("KAPI", "DAIRE");
        readDeedColumns(q, p);
        p.YUZOLC = q.value("YUZOLC").toDouble();
        p.ACIKLAMA = kind == PropertyKind::Building ? q.value("KULSEK").toString()
                     : kind == PropertyKind::Land   ? q.value("ACINS").toString()
                                                    : QString();
        list.append(p);
    }
    return list;
}

} // namespace property
