/*
 * Records the transfer of a seller's whole properties to one buyer, or their closing on
 * demolition, and supplies the kinds, dates, party details and property list needed for it. The
 * marks live in ZERPA.YZDUR, where sellerProperties reads them back; the save itself works from
 * the items in WholeSale, not from the marks. saveWholeSale runs checkWholeSale first, takes a
 * sale number, then handles each item in one transaction: change the ZERPA row, keep trace and row
 * images, insert the SATIS row. Those traces and images are what undoSale later reads, so every
 * branch must leave them complete.
 */
#include "property/sales.h"
#include "common/codes.h"

#include "common/money.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "property/owner_change.h"
#include "property/property_copy.h"
#include "property/property_record.h"
#include "property/sale_trace.h"
#include "shell/audit.h"
#include "shell/date_field.h"
#include "shell/global_settings.h"

namespace property {

namespace {

// A stop found inside the save's unit: leaves the unit (which rolls back) with its reason.
struct SaleStopped {
    SaleProblem problem;
};

// Empty text is stored as NULL and longer text is cut to the given width, so a 27-character YEVNO
// keeps its first 25 characters instead of overrunning the column.
QVariant textOrNull(const QString& text, int width)
{
    return text.isEmpty() ? nullText() : QVariant(text.left(width));
}

} // namespace

// These letters are stored in SATIS.ISTUR and passed to the buyer's row through OwnerChange, and
// the reversal compares against "Y" directly. Changing a letter would leave existing rows
// unreadable to saleKindFromLetter.
QString saleKindLetter(SaleKind kind)
{
    switch (kind) {
    case SaleKind::Sale: return QStringLiteral("S");
    case SaleKind::Gift: return QStringLiteral("H");
    case SaleKind::Inheritance: return QStringLiteral("V");
    case SaleKind::Other: return QStringLiteral("D");
    case SaleKind::Demolished: return QStringLiteral("Y");
    }
    // Reached only by a value outside the enum; the switch has no default, which lets a compiler
    // warn when a new kind is not handled.
    return {};
}

QString saleKindText(SaleKind kind)
{
    switch (kind) {
    case SaleKind::Sale: return QStringLiteral("Satış");
    case SaleKind::Gift: return QStringLiteral("Hibe");
    case SaleKind::Inheritance: return QStringLiteral("Veraset");
    case SaleKind::Other: return QStringLiteral("Diğer");
    case SaleKind::Demolished: return QStringLiteral("Yıkık");
    }
    return {};
}

// Searches the kinds through saleKindLetter, so both directions share one table of letters. The
// match is exact and case-sensitive: "V" gives Inheritance, while "v" or an empty text gives
// nothing.
std::optional<SaleKind> saleKindFromLetter(const QString& letter)
{
    for (SaleKind k : saleKinds(true))
        if (saleKindLetter(k) == letter) return k;
    return std::nullopt;
}

// saleKindFromLetter walks this list too, so a new kind left out here could be saved but its
// letter would not be recognised when read back.
QList<SaleKind> saleKinds(bool withDemolished)
{
    QList<SaleKind> kinds = {SaleKind::Sale, SaleKind::Gift, SaleKind::Inheritance, SaleKind::Other};
    if (withDemolished) kinds << SaleKind::Demolished;
    return kinds;
}

// Turns the invalid QDate of the shared date parser into an empty optional, so callers test one
// thing only. checkWholeSale relies on this before saveWholeSale dereferences the result.
std::optional<QDate> typedSaleDate(const QString& text)
{
    const QDate d = shell::typedDate(text);
    if (!d.isValid()) return std::nullopt;
    return d;
}

QString saleDateText(const QDate& date)
{
    return shell::dateText(date);
}

QString saleAreaText(double value)
{
    return Money::fromDouble(value).toDisplay();
}

// --- the party panels ---

SaleParty readSaleParty(db::Connection& connection, qint64 MUKNO)
{
    SaleParty p;
    // Number 0 stands for no taxpayer, as the buyer of a demolition has, so the empty party is
    // returned without a query.
    if (MUKNO == 0) return p;
    // The LEFT JOIN keeps a taxpayer without a SICIL row: he is still found, but his TEKSICNO
    // reads as 0 and his texts are empty.
    auto q = connection.prepare("SELECT A.MUKNO,S.TEKSICNO,S.ADI,S.SOYADI,S.TCKNO,S.BABA,S.TUR,S.KURUM FROM MUKELLEF A"
                                " LEFT JOIN SICIL S ON(A.TEKSICNO=S.TEKSICNO)"
                                " WHERE A.MUKNO=:ABN");
    q.bind("ABN", MUKNO).exec();
    if (!q.next()) return p;
    p.found = true;
    p.MUKNO = q.value("MUKNO").toLongLong();
    p.TEKSICNO = q.value("TEKSICNO").toLongLong();
    p.TCKNO = q.value("TCKNO").toString();
    // Anything but "G" takes KURUM, a NULL TUR included.
    p.ADSOY = q.value("TUR").toString() != QLatin1String("G")
                  ? q.value("KURUM").toString()
                  : q.value("ADI").toString() + " " + q.value("SOYADI").toString();
    p.BABA = q.value("BABA").toString();
    return p;
}

// Reads the first ADRES row only and gives an empty text when there is none. Each label is added
// together with its value: EMAH "Merkez", EKAPI "5" and the rest empty give "Merkez Kapı No:5".
QString homeAddress(db::Connection& connection, qint64 TEKSICNO)
{
    auto q = connection.prepare("SELECT EMAH,ECAD,EAPT,EKAPI,EDAIRE FROM ADRES WHERE TEKSICNO=:TSN");
    q.bind("TSN", TEKSICNO).exec();
    if (!q.next()) return {};
    QString address;
    const auto part = [&](const char* column, const QString& prefix) {
        const QString v = q.value(column).toString();
        if (!v.isEmpty()) address += prefix + v;
    };
    part("EMAH", QString());
    part("ECAD", QStringLiteral(" "));
    part("EAPT", QStringLiteral(" "));
    part("EKAPI", QStringLiteral(" Kapı No:"));
    part("EDAIRE", QStringLiteral(" Daire No:"));
    return address;
}

bool taxpayerExists(db::Connection& connection, qint64 MUKNO)
{
    return connection.scalar("SELECT COUNT(*) FROM MUKELLEF WHERE MUKNO=:ABN", {{"ABN", MUKNO}}).toInt() > 0;
}

// --- the seller's list and its marks ---

QList<SellerProperty> sellerProperties(db::Connection& connection, qint64 seller, std::optional<PropertyKind> kindFilter)
{
    // CADDE is joined through M.MKOD, so a row whose MAHALLE is not found shows no street either,
    // yet stays in the list. KAPALI<>'E' is not true for NULL in SQL, so such a row is not listed.
    QString sql = "SELECT E.EMHARNO,E.EMTUR,MAHALLE,CADDE,E.PAFTA,E.ADA,E.PARSEL,E.CILT,E.YUZOLC,E.SAYFA,E.YZDUR"
                  " FROM ZERPA E"
                  " LEFT JOIN MAHALLE M ON(M.TUR=" ZERPA_OWN_TUR " AND M.MKOD=E.MKOD)"
                  " LEFT JOIN CADDE C ON(C.TUR=" ZERPA_OWN_TUR " AND C.CKOD=E.CKOD AND C.MKOD=M.MKOD)"
                  " WHERE E.MUKNO=:MN AND E.KAPALI<>'E'";
    db::Params params{{"MN", seller}};
    // The condition and its parameter are added together, so the bound names always match the
    // placeholders in the text.
    if (kindFilter) {
        sql += " AND E.EMTUR=:ET";
        params.append({"ET", code(*kindFilter)});
    }
    sql += " ORDER BY E.EMHARNO";
    auto q = connection.prepare(sql);
    q.bind(params).exec();
    QList<SellerProperty> list;
    while (q.next()) {
        SellerProperty p;
        p.EMHARNO = q.value("EMHARNO").toLongLong();
        p.EMTUR = q.value("EMTUR").toString();
        p.MAHALLE = q.value("MAHALLE").toString();
        p.CADDE = q.value("CADDE").toString();
        // Fills the DeedEntry part of the item from the current record, so the deed columns must
        // stay in the SELECT above.
        readDeedColumns(q, p);
        p.YUZOLC = q.value("YUZOLC").toDouble();
        p.marked = q.value("YZDUR").toString() == QLatin1String("1");
        list.append(p);
    }
    return list;
}

// The mark is a column of the property row, not state of a window, so it outlasts the window and
// is seen by other sessions once committed.
void markAllProperties(db::Connection& connection, qint64 MUKNO, bool marked)
{
    connection.exec("UPDATE ZERPA SET YZDUR=:YZ WHERE MUKNO=:MK",
                    {{"YZ", marked ? QStringLiteral("1") : QStringLiteral("0")}, {"MK", MUKNO}});
}

// MUKNO is part of the condition, so a property that has passed to another taxpayer meanwhile is
// left unmarked. No error is raised when no row matches.
void markProperty(db::Connection& connection, qint64 MUKNO, qint64 EMHARNO, bool marked)
{
    connection.exec("UPDATE ZERPA SET YZDUR=:YZ WHERE MUKNO=:MK AND EMHARNO=:EHN",
                    {{"YZ", marked ? QStringLiteral("1") : QStringLiteral("0")}, {"MK", MUKNO}, {"EHN", EMHARNO}});
}

// --- the whole sale ---

QString saleProblemMessage(SaleProblem problem)
{
    switch (problem) {
    case SaleProblem::None: return {};
    case SaleProblem::NoSeller: return QStringLiteral("DİKKAT! Satıcı Mükellefi Belirtmelisiniz.");
    case SaleProblem::NoBuyer:
    case SaleProblem::NoBuyerShares: return QStringLiteral("DİKKAT! Alıcı Mükellefi Belirtmelisiniz.");
    case SaleProblem::SameParty: return QStringLiteral("DİKKAT! Alıcı ve Satıcı Mükellef Aynı Olamaz.");
    case SaleProblem::NothingMarked: return QStringLiteral("DİKKAT! İşlem Yapılan Zerpa Türünü Belirtmelisiniz.");
    case SaleProblem::BadDate: return QStringLiteral("DİKKAT! Tarih Hatalı..");
    case SaleProblem::NoProperty: return QStringLiteral("DİKKAT! Satılacak Zerpaı Belirtmelisiniz.");
    case SaleProblem::SellerIsBuyer: return QStringLiteral("DİKKAT! Alıcı ve Satıcı Aynı Olamaz");
    case SaleProblem::SameBuyerTwice: return QStringLiteral("DİKKAT! Aynı Alıcı Birden Fazla Satırda Seçilmiş.");
    case SaleProblem::BadBuyerShare: return QStringLiteral("DİKKAT! Alıcı Hisse Miktarı Hatalı..");
    case SaleProblem::BadRest: return QStringLiteral("DİKKAT! Satıcı Hisse Miktarı Hatalı..");
    case SaleProblem::NotWhole: return QStringLiteral("DİKKAT! Satılacak zerpa hissesi TAM olmalıdır.");
    case SaleProblem::SourceChanged: return QStringLiteral("Kopyalanacak Zerpa Bilgisinde Hata Oluştu");
    case SaleProblem::PropertyMissing: return kPropertyMissingMessage;
    case SaleProblem::TaxpayerMissing: return QStringLiteral("DİKKAT! Mükellef Kaydı Bulunamadı..");
    }
    return {};
}

QString saleStoppedMessage(SaleProblem problem)
{
    return saleProblemMessage(problem) + "\n" + kSaleUndoneNote;
}

// Returns the first problem found, so the order decides which message the clerk sees. It needs no
// database; whether the rows and the buyer still exist is checked in saveWholeSale.
SaleProblem checkWholeSale(const WholeSale& sale)
{
    if (sale.seller == 0) return SaleProblem::NoSeller;
    if (sale.buyer == 0 && sale.kind != SaleKind::Demolished) return SaleProblem::NoBuyer;
    // The seller is not 0 by now, so a demolition with buyer 0 passes. A demolition that names the
    // seller as buyer is refused here.
    if (sale.buyer == sale.seller) return SaleProblem::SameParty;
    // Only rows the sale would really hand over count: a mark on a row the kind filter hides, or
    // on a closed row, would otherwise let an empty sale through.
    if (sale.items.isEmpty()) return SaleProblem::NothingMarked;
    if (!typedSaleDate(sale.dateText)) return SaleProblem::BadDate;
    return SaleProblem::None;
}

// For a demolition the buyer's part reads "A.Mük.No:0 A.Ad.Soy:" with no name, since readSaleParty
// returns an empty party for 0.
QString wholeSaleAuditDescription(db::Connection& connection, const WholeSale& sale)
{
    const SaleParty seller = readSaleParty(connection, sale.seller);
    const SaleParty buyer = readSaleParty(connection, sale.buyer);
    const QString head = "S.Mük.No:" + QString::number(sale.seller) + " S.Ad.Soy:" + seller.ADSOY +
                         " A.Mük.No:" + QString::number(sale.buyer) + " A.Ad.Soy:" + buyer.ADSOY;
    return sales_detail::cutAuditDescription(head, sale.kind, sale.voucherNo);
}

// Stops come back in SaleSaved::problem, while a db::DbError is not caught here and goes on to the
// caller with the unit uncommitted. On success the problem is None and SATFISNO names the sale.
SaleSaved saveWholeSale(db::Connection& connection, const WholeSale& sale, const shell::GlobalSettings& settings,
                        const QDateTime& at)
{
    SaleSaved result;
    // Checked again whatever the window did before; the date below is dereferenced without a test
    // because BadDate returns here.
    result.problem = checkWholeSale(sale);
    if (result.problem != SaleProblem::None) return result;
    const QDate date = *typedSaleDate(sale.dateText);
    const QString letter = saleKindLetter(sale.kind);
    const bool demolished = sale.kind == SaleKind::Demolished;

    // Taken before the unit: a generator never goes back, so a stopped sale leaves it unused.
    result.SATFISNO = connection.nextGeneratorValue(QStringLiteral("SATFISNO"));
    db::Transaction unit(connection);
    try {
        // Done once before the first item, so a missing buyer stops the sale with no property
        // touched. A demolition has no new owner to lock.
        if (!demolished && !lockNewOwner(connection, sale.buyer)) throw SaleStopped{SaleProblem::TaxpayerMissing};
        const OwnerChange change{sale.buyer, letter, date};
        for (const SaleItem& item : sale.items) {
            const db::Params key{{"MN", sale.seller}, {"ET", code(item.kind)}, {"EHN", item.EMHARNO}};
            // The seller's row as it was, so that a reversal can give back exactly that.
            const std::optional<PropertyRow> before = loadProperty(connection, sale.seller, item.kind, item.EMHARNO);
            // The list may be older than the database: a row gone, with another taxpayer or closed
            // since then stops the whole sale. Demolition is tested before the mode, so a
            // demolition in Copy mode reports PropertyMissing, not SourceChanged.
            if (!before || before->text("KAPALI") == QLatin1String("E"))
                throw SaleStopped{demolished || sale.mode == SaleMode::Move ? SaleProblem::PropertyMissing
                                                                           : SaleProblem::SourceChanged};
            SaleTrace trace = traceOfSellerRow(result.SATFISNO, item.EMHARNO,
                                               demolished                    ? SaleAction::Closed
                                               : sale.mode == SaleMode::Move ? SaleAction::Moved
                                                                             : SaleAction::Copied,
                                               *before);
            if (demolished) {
                // A demolished property leaves the register: the seller's row is closed on the
                // sale date (and reopened by the reversal) instead of going to taxpayer 0.
                db::Params p = key;
                p.append({"KT", date});
                // The count must be 1: with KAPALI<>'E' in the condition, a row closed since it
                // was loaded gives 0 and stops the sale instead of having its closing date
                // overwritten.
                if (connection.exec("UPDATE ZERPA SET KAPALI='E', KAPTAR=:KT"
                                    " WHERE MUKNO=:MN AND EMTUR=:ET AND EMHARNO=:EHN AND KAPALI<>'E'",
                                    p) != 1)
                    throw SaleStopped{SaleProblem::PropertyMissing};
            } else if (sale.mode == SaleMode::Move) {
                if (moveToNewOwner(connection, sale.seller, item.kind, item.EMHARNO, change, true) != 1)
                    throw SaleStopped{SaleProblem::PropertyMissing};
            } else {
                // The copy needs its own number because the seller's closed row stays in ZERPA
                // under the old one.
                const qint64 number = connection.nextGeneratorValue(QStringLiteral("EMHARNO"));
                insertNewOwnerCopy(connection,
                                   newOwnerRow(saleCopy(*before, sale.buyer, number, settings.ETANIM.THK, at.date()), change));
                // Must be set before writeSaleTrace below: the reversal finds the buyer's row by
                // this number.
                trace.buyerEMHARNO = number;
                db::Params p = key;
                // The closing takes the day of the save, while the buyer's copy carries the sale
                // date: a sale dated 10.04.2024 and saved on 15.04.2024 closes the seller's row on
                // 15.04.2024.
                p.append({"KT", at.date()});
                if (connection.exec("UPDATE ZERPA SET KAPALI='E', KAPTAR=:KT"
                                    " WHERE MUKNO=:MN AND EMTUR=:ET AND EMHARNO=:EHN",
                                    p) != 1)
                    throw SaleStopped{SaleProblem::SourceChanged};
            }
            writeSaleTrace(connection, trace);
            // The rows as the sale leaves them, beside the rows before: the reversal gives back
            // exactly those, and only while nothing changed them since.
            keepSaleRow(connection, result.SATFISNO, item.EMHARNO, before);
            // Only a copy has a second row to keep. It has no earlier state, and the empty
            // "before" tells the reversal to delete it rather than write it back.
            if (trace.buyerEMHARNO != item.EMHARNO) keepSaleRow(connection, result.SATFISNO, trace.buyerEMHARNO, std::nullopt);
            // EMHARNO is the seller's number even for a copy, because the reversal looks up the
            // trace by sale number and this number.
            sales_detail::insertSaleRow(connection, result.SATFISNO, sale.kind, sale.YEVNO, date, sale.seller,
                                        demolished ? 0 : sale.buyer, sale.DUZ, settings.LoggedInUserNo,
                                        kWholeSaleNote, item.kind, item.EMHARNO);
        }
        // Written over the same connection before the commit, so the audit record and the sale
        // stand or fall together.
        shell::IZLKAYIT(connection, at, settings,
                        shell::AuditRecord{wholeSaleAuditDescription(connection, sale), kSaleAuditSection,
                                           QStringLiteral("Y"), sale.seller, demolished ? 0 : sale.buyer});
        unit.commit();
    } catch (const SaleStopped& stop) {
        // SATFISNO stays filled in the result after a stop, so callers must judge success by the
        // problem, not by the number.
        unit.rollback();
        result.problem = stop.problem;
    }
    return result;
}

namespace sales_detail {

// Raises db::DbError unless exactly one row was inserted. saveWholeSale catches only SaleStopped,
// so this error passes through it and no commit follows.
void insertSaleRow(db::Connection& connection, qint64 SATFISNO, SaleKind kind, const QString& YEVNO,
                   const QDate& date, qint64 seller, qint64 buyer, const QString& DUZ, int userNo,
                   const QString& note, PropertyKind propertyKind, qint64 EMHARNO)
{
    const int rows = connection.exec(
        "INSERT INTO SATIS(SATFISNO,ISTUR,YEVNO,ISLTAR,SMUKNO,AMUKNO,DUZ,USRNO,ACIK,EMTUR,EMHARNO)"
        " VALUES(:X0,:X1,:X2,:X3,:X4,:X5,:X6,:X7,:X8,:X9,:X10)",
        {{"X0", SATFISNO},
         {"X1", saleKindLetter(kind)},
         {"X2", textOrNull(YEVNO, 25)},
         {"X3", date},
         {"X4", seller},
         {"X5", buyer},
         {"X6", textOrNull(DUZ, 30)},
         {"X7", userNo},
         {"X8", note},
         {"X9", code(propertyKind)},
         {"X10", EMHARNO}});
    if (rows != 1) throw db::DbError(QStringLiteral("Satış kaydı eklenemedi."));
}

// The parties come first and the tail gets what room is left: with a width of 150, a head of 140
// characters leaves 10, so a sale ends in " Türü:Satı" and the voucher number is dropped.
QString cutAuditDescription(const QString& head, SaleKind kind, const QString& voucherNo)
{
    return (head.left(shell::kAuditDescriptionWidth) + " Türü:" + saleKindText(kind) + " Fiş.No:" + voucherNo)
        .left(shell::kAuditDescriptionWidth);
}

} // namespace sales_detail

} // namespace property
