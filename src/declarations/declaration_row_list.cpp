/*
 * Reads the declaration rows of one taxpayer for a grid, looks up the names behind one row's codes
 * for its detail, and deletes a row under a guard. The list carries only the columns the grid
 * needs; the detail reads the full row again by MUKNO and BHARNO, so it can come back empty for a
 * row that was listed. The delete does its check, removal and audit record in one transaction.
 */
#include "declarations/declaration_row_list.h"
#include "common/codes.h"

#include "platform/db/connection.h"
#include "shell/audit.h"
#include "shell/global_settings.h"

namespace declarations {

// The left joins keep a declaration whose MKOD or CKOD has no match; its MAHALLE or CADDE is then
// empty text. A street is matched on MKOD and CKOD together.
QList<DeclarationListRow> declarationListRows(db::Connection& connection, PropertyKind kind, qint64 MUKNO, int YIL)
{
    // CILT and SAYFA are joined here rather than in SQL so that every database type reads them
    // alike and an empty half does not empty the whole text.
    auto q = connection.prepare(
        "SELECT B.BHARNO,B.MUKNO,M.MAHALLE,C.CADDE,B.KAPI,B.PAFTA,B.ADA,B.PARSEL,B.CILT,B.SAYFA,B.YIL,B.HESTUR,B.THKFISNO"
        " FROM BEYAN B LEFT JOIN MAHALLE M ON(M.TUR=" ZERPA_OWN_TUR " AND M.MKOD=B.MKOD)"
        " LEFT JOIN CADDE C ON(C.TUR=" ZERPA_OWN_TUR " AND C.MKOD=B.MKOD AND C.CKOD=B.CKOD)"
        " WHERE B.MUKNO=:MN AND B.YIL=:YL AND B.EMTUR=:ET ORDER BY B.BHARNO");
    q.bind("MN", MUKNO).bind("YL", YIL).bind("ET", code(kind)).exec();
    QList<DeclarationListRow> rows;
    while (q.next()) {
        DeclarationListRow r;
        r.BHARNO = q.value("BHARNO").toLongLong();
        r.MUKNO = q.value("MUKNO").toLongLong();
        r.MAHALLE = q.value("MAHALLE").toString();
        r.CADDE = q.value("CADDE").toString();
        r.KAPI = q.value("KAPI").toString();
        r.PAFTA = q.value("PAFTA").toString();
        r.ADA = q.value("ADA").toString();
        r.PARSEL = q.value("PARSEL").toString();
        // CILT 12 with SAYFA 40 gives "12/40"; with SAYFA null it gives "12/", and with both null
        // "/".
        r.CILTSAY = q.value("CILT").toString() + QStringLiteral("/") + q.value("SAYFA").toString();
        r.YIL = q.value("YIL").toInt();
        r.HESTUR = q.value("HESTUR").toString();
        r.THKFISNO = q.value("THKFISNO").toLongLong();
        rows << r;
    }
    return rows;
}

std::optional<DeclarationListDetail> declarationListDetail(db::Connection& connection, qint64 MUKNO, qint64 BHARNO)
{
    const auto row = readDeclaration(connection, MUKNO, BHARNO);
    if (!row) return std::nullopt;
    DeclarationListDetail d;
    d.row = *row;
    auto name = [&](const char* sql, int codeValue) {
        return connection.scalar(QString::fromLatin1(sql), {{"K", codeValue}}).toString();
    };
    // EMTUR decides which code tables are asked. A row of another kind, such as "2", leaves all
    // four names empty.
    if (row->EMTUR == QLatin1String("1")) {
        d.ITUR = name("SELECT ITUR FROM ITUR WHERE ITURKOD=:K", row->ITUR);
        d.ISINIF = name("SELECT ISINIF FROM ISINIF WHERE ISINKOD=:K", row->ISINIF);
        d.KULSEK = name("SELECT KULSEK FROM KULSEK WHERE KSKOD=:K", row->KULSEK);
    } else if (row->EMTUR == QLatin1String("3")) {
        d.ACINS = name("SELECT ACINS FROM ACINS WHERE ACKOD=:K", row->ACKOD);
    }
    return d;
}

Money listMALIYET(const DeclarationRow& row) { return row.ARBIRDEG + row.INSMAL + row.KALFARK + row.ASFARK; }

QString listDeleteAuditText(const DeclarationRow& row)
{
    // An EMTUR that maps to no kind is written to the audit text as stored, so the record still
    // names something.
    const auto kind = row.kind();
    return QStringLiteral("Beyan Silindi Tür:") + (kind ? displayName(*kind) : row.EMTUR) + QStringLiteral(" Zrp.No:")
           + QString::number(row.EMHARNO) + QStringLiteral(" Mük.No:") + QString::number(row.MUKNO)
           + QStringLiteral(" B.No:") + QString::number(row.BHARNO) + QStringLiteral(" Yıl:")
           + QString::number(row.YIL) + QStringLiteral(" Thk.Tut") + row.THKTUT.toDisplay();
}

ListDeleteOutcome deleteListedDeclaration(db::Connection& connection, const shell::GlobalSettings& settings,
                                          qint64 MUKNO, qint64 BHARNO, const QDateTime& now)
{
    db::Transaction unit(connection);
    // The row as stored now, locked: the guard looks at the voucher the row names at this moment.
    const QVariant locked = connection.scalar(
        "SELECT BHARNO FROM BEYAN WHERE MUKNO=:MN AND BHARNO=:BH" + connection.dialect().lockSuffix(), {{"MN", MUKNO}, {"BH", BHARNO}});
    // The row is read only after the lock is held, so the THKFISNO checked below cannot be changed
    // by another transaction before the delete.
    const auto row = locked.isNull() ? std::nullopt : readDeclaration(connection, MUKNO, BHARNO);
    if (!row) {
        unit.rollback();
        return ListDeleteOutcome::Missing;
    }
    // The voucher must carry the row's THKFISNO and also belong to this taxpayer; the same number
    // under another MUKNO does not block the delete.
    const int vouchers = connection
                             .scalar("SELECT COUNT(*) SAY FROM TAHAK WHERE TUR=" ZERPA_OWN_TUR " AND THKFISNO=:TSN AND MUKNO=:MUK",
                                     {{"TSN", row->THKFISNO}, {"MUK", MUKNO}})
                             .toInt();
    if (vouchers > 0) {
        unit.rollback();
        return ListDeleteOutcome::Accrued;
    }
    if (!deleteDeclaration(connection, MUKNO, BHARNO)) {
        unit.rollback();
        return ListDeleteOutcome::Missing;
    }
    // The audit record is written before the commit, so neither it nor the delete is stored
    // without the other. Its text comes from the copy read before the row was removed.
    shell::IZLKAYIT(connection, now, settings,
                    {listDeleteAuditText(*row), kRowListAuditSection, QStringLiteral("S"), MUKNO, BHARNO});
    unit.commit();
    return ListDeleteOutcome::Deleted;
}

} // namespace declarations
