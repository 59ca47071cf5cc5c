/*
 * Hands properties from one taxpayer to another, either by changing the owner of the ZERPA row
 * itself or by inserting a copy under a new number. The selection lives in the table as the YZDUR
 * mark: the mark functions write it, markedProperties reads it back, and transferMarkedProperties
 * passes the result to transferProperties. That function works through its items and writes one
 * audit record in a single unit, and a problem with any item is thrown before the commit.
 */
#include "property/property_transfer.h"
#include "common/codes.h"

#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "property/owner_change.h"
#include "property/property_copy.h"
#include "property/property_record.h"
#include "shell/audit.h"
#include "shell/global_settings.h"

#include <stdexcept>

namespace property {

namespace {

// Holds the FROM and the joins as well as the columns, so a query may put columns before it and
// only a WHERE after it. ITUR, ISINIF, KULSEK and ACINS come from the joined code tables, not from
// E; being left joins, they keep a property whose code has no match.
const QString kSelectList = QStringLiteral(
    "E.MUKNO,E.EMTUR,E.EMHARNO,E.EDNED,E.EDTAR,MAHALLE,CADDE,E.KAPI,E.DAIRE,E.PAFTA,E.ADA,E.PARSEL,E.CILT,E.SAYFA,"
    "E.YUZOLC,E.HESM2,E.ARM2,E.BNARPAY1,E.BNARPAY2, E.IBITTAR,E.IKTAR,E.KBASYIL,E.KSUR,E.MBASYIL,E.MSUR,E.HISNIS1,"
    "E.HISNIS2,E.BYUZ,E.KAL,E.ASAN,T.ITUR,S.ISINIF,K.KULSEK,AC.ACINS,E.APT,E.AHD,E.EMSIRNO,E.KAT,E.ACIK,E.KAYTAR,"
    "E.GRP,E.DER FROM ZERPA E" ZERPA_PROPERTY_NAME_JOINS);

// "Taşı": the row itself goes to the taxpayer it belongs to, marked as transferred that day
// (EDNED "S", EDTAR the day). Its acquisition date IKTAR stays: a transfer corrects a property
// entered under the wrong taxpayer, and a new acquisition date would leave the current year
// untaxed (the valuation taxes from the year after it). Returns the rows changed.
int moveToCorrectOwner(db::Connection& connection, qint64 fromMUKNO, PropertyKind kind, qint64 EMHARNO,
                       qint64 toMUKNO, const QDate& day)
{
    // The old owner is part of the WHERE, so a row that has left him in the meantime matches
    // nothing and the result is 0. EMHARNO is not written, which keeps the tables that refer to
    // the property by it valid.
    return connection.exec(QStringLiteral("UPDATE ZERPA SET EDNED='S',EDTAR=:TAR,MUKNO=:MK"
                                          " WHERE MUKNO=:MN AND EMTUR=:ET AND EMHARNO=:EHN"),
                           {{"TAR", day}, {"MK", toMUKNO}, {"MN", fromMUKNO}, {"ET", code(kind)}, {"EHN", EMHARNO}});
}

} // namespace

std::optional<TransferPanel> readTransferPanel(db::Connection& connection, qint64 MUKNO)
{
    // Only a missing MUKELLEF row gives nothing; without a SICIL row the name parts come back
    // empty. ADRES is joined through SICIL, so the address is then empty too.
    auto q = connection.prepare(
        "SELECT M.MUKNO,M.TEKSICNO,S.ADI,S.SOYADI,S.BABA,A.EMAH,S.TUR,S.KURUM,S.TCKNO FROM MUKELLEF M"
        " LEFT JOIN SICIL S ON(S.TEKSICNO=M.TEKSICNO)"
        " LEFT JOIN ADRES A ON(A.TEKSICNO=S.TEKSICNO)"
        " WHERE M.MUKNO=:ABN");
    q.bind("ABN", MUKNO).exec();
    if (!q.next()) return std::nullopt;
    TransferPanel p;
    p.MUKNO = q.value("MUKNO").toLongLong();
    p.ADSOY = personName(q.value("TUR").toString(), q.value("ADI").toString(), q.value("SOYADI").toString(),
                         q.value("KURUM").toString());
    p.BABA = q.value("BABA").toString();
    p.TCKNO = q.value("TCKNO").toString();
    p.TEKSICNO = q.value("TEKSICNO").toLongLong();
    p.EMAH = q.value("EMAH").toString();
    return p;
}

QList<ListedRow> transferProperty(db::Connection& connection, qint64 MUKNO, const QString& EMTUR, qint64 EMHARNO)
{
    // Unlike transferList this has no KAPALI condition, so a closed property is found as well.
    auto q = connection.prepare("SELECT " + kSelectList + " WHERE E.MUKNO=:MK AND E.EMTUR=:ET AND E.EMHARNO=:EHN");
    q.bind("MK", MUKNO).bind("ET", EMTUR).bind("EHN", EMHARNO).exec();
    return readListedRows(q);
}

QList<ListedRow> transferList(db::Connection& connection, qint64 MUKNO)
{
    // A NULL KAPALI does not satisfy the <> comparison, so such a row is left out together with
    // the closed ones.
    auto q = connection.prepare("SELECT E.YZDUR," + kSelectList +
                                " WHERE E.MUKNO=:MK AND E.KAPALI<>'E' ORDER BY E.EMTUR,E.EMHARNO");
    q.bind("MK", MUKNO).exec();
    return readListedRows(q);
}

void markAll(db::Connection& connection, qint64 MUKNO, bool marked)
{
    // The mark belongs to the property row, not to a user, so desks working on the same taxpayer
    // share it. Closed rows are marked too, but markedProperties does not return them.
    connection.exec(marked ? "UPDATE ZERPA SET YZDUR='1' WHERE MUKNO=:MK" : "UPDATE ZERPA SET YZDUR='0' WHERE MUKNO=:MK",
                    {{"MK", MUKNO}});
}

void markOne(db::Connection& connection, qint64 MUKNO, qint64 EMHARNO, bool marked)
{
    connection.exec(marked ? "UPDATE ZERPA SET YZDUR='1' WHERE MUKNO=:MK AND EMHARNO=:EHN"
                           : "UPDATE ZERPA SET YZDUR='0' WHERE MUKNO=:MK AND EMHARNO=:EHN",
                    {{"MK", MUKNO}, {"EHN", EMHARNO}});
}

QList<TransferItem> markedProperties(db::Connection& connection, qint64 MUKNO)
{
    QList<TransferItem> items;
    // Going through transferList limits the result to marked rows that the list shows, in its
    // order of kind and number.
    for (const ListedRow& row : transferList(connection, MUKNO))
        if (row.text("YZDUR") == QLatin1String("1")) items.append({row.text("EMTUR"), row.integer("EMHARNO")});
    return items;
}

TransferRefusal transferRefusal(const TransferRequest& request)
{
    // The missing target is tested first: 0 to 0 gives NoTarget, 15 to 15 gives SameTaxpayer.
    if (request.toMUKNO == 0) return TransferRefusal::NoTarget;
    if (request.toMUKNO == request.fromMUKNO) return TransferRefusal::SameTaxpayer;
    return TransferRefusal::None;
}

QString transferAuditDescription(const TransferRequest& r)
{
    // Names only the audited property, however many are transferred: from 12 (X) to 34 (Y) with
    // number 7 the text starts " Aktaran:12 X Aktarılan:34 Y Zerpa:" and ends with the kind letter
    // and ":7".
    return " Aktaran:" + QString::number(r.fromMUKNO) + " " + r.fromName + QStringLiteral(" Aktarılan:") +
           QString::number(r.toMUKNO) + " " + r.toName + " Zerpa:" + r.audited.EMTUR + ":" +
           QString::number(r.audited.EMHARNO);
}

int transferProperties(db::Connection& connection, const shell::GlobalSettings& settings,
                       const TransferRequest& request, const QList<TransferItem>& items, const QDateTime& at)
{
    // Callers are expected to have asked transferRefusal and shown its answer; a refused request
    // arriving here is a programming error, raised before the unit opens.
    if (transferRefusal(request) != TransferRefusal::None)
        throw std::invalid_argument("transfer without a target of its own");
    db::Transaction unit(connection);
    // A property given to a taxpayer another desk deleted meanwhile would drop out of every list.
    if (!lockNewOwner(connection, request.toMUKNO)) throw db::DbError(kTargetMissingMessage);
    int done = 0;
    for (const TransferItem& item : items) {
        // An unknown kind letter is treated like a missing property in both modes. If the third of
        // five items fails, the throw skips the commit and the first two are not kept either.
        const auto kind = propertyKindFromCode(item.EMTUR);
        if (request.mode == TransferMode::Move) {
            // A property that another desk moved or deleted meanwhile is not reported as moved.
            if (!kind || moveToCorrectOwner(connection, request.fromMUKNO, *kind, item.EMHARNO, request.toMUKNO,
                                            at.date()) != 1)
                throw db::DbError(kPropertyMissingMessage);
        } else {
            const auto source = kind ? loadProperty(connection, request.fromMUKNO, *kind, item.EMHARNO) : std::nullopt;
            if (!source) throw db::DbError(kPropertyMissingMessage);
            // EMHARNO must be unique across all taxpayers, so each copy draws its own number
            // instead of taking over the source's.
            const qint64 number = connection.nextGeneratorValue(QStringLiteral("EMHARNO"));
            // The source's acquisition as it is; every column carried, BLOK and TASID too.
            insertPropertyCopy(connection, transferCopy(*source, request.toMUKNO, number, settings.ETANIM.THK, at.date()),
                               CopyColumns::OwnerChange);
        }
        ++done;
    }
    // One record for the whole call, filed under the giving taxpayer. It is written before the
    // commit so that the transfer and its record stand or fall together.
    shell::IZLKAYIT(connection, at, settings,
                    {transferAuditDescription(request), kTransferAuditSection, QStringLiteral("Y"), request.fromMUKNO,
                     request.auditPropertyNo});
    unit.commit();
    return done;
}

int transferMarkedProperties(db::Connection& connection, const shell::GlobalSettings& settings,
                             const TransferRequest& request, const QDateTime& at)
{
    if (transferRefusal(request) != TransferRefusal::None)
        throw std::invalid_argument("transfer without a target of its own");
    // Reading the marks and transferring belong to one unit; the unit inside transferProperties is
    // a step of this one, so its work is final only with the commit below.
    db::Transaction unit(connection);
    const int done = transferProperties(connection, settings, request, markedProperties(connection, request.fromMUKNO), at);
    unit.commit();
    return done;
}

} // namespace property
