// The ledger's checks and repairs: two-decimal formatting, voucher totals, the scratch tables,
// archive number collisions, the consistency report and the orphan repair.

#include "shell/database_check.h"
#include "common/codes.h"

#include "common/money.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "shell/database_check_internal.h"

#include <QDate>
#include <QStringList>

namespace shell {

using check_sql::kAmountLimit;
using check_sql::money;
using check_sql::moneyOrZero;

namespace {

// An amount cut to kuruş as the money type does it: read as four decimals, rounded half away
// from zero; empty becomes 0; a value beyond any amount stays as it is.
QString centsOf(const QString& column)
{
    // The limit is tested before the cast is reached, because NUMERIC(18,4) overflows on very
    // large values. 12.345 is read as 12.3450 and becomes 12.35, and -12.345 becomes -12.35.
    return "CASE WHEN " + column + " IS NULL THEN 0 WHEN ABS(" + column + ") >= " + kAmountLimit + " THEN " + column +
           " ELSE CAST(ROUND(" + money(column) + ", 2) AS DOUBLE PRECISION) END";
}

// Picks the values centsOf has to change: an empty one, or one like 12.345 whose four-decimal form
// differs from its own rounding. 12.3400000001 reads as 12.3400 and is not picked, nor is a value
// at or above the limit. What centsOf has written no longer meets this condition, so a second run
// finds nothing to do.
QString needsCents(const QString& column)
{
    return column + " IS NULL OR (ABS(" + column + ") < " + kAmountLimit + " AND " + money(column) + " <> ROUND(" +
           money(column) + ", 2))";
}

// The exact sum of the amount columns of the ledger lines that the condition picks (H is the
// ledger), 0 without lines.
QString lineSum(const QStringList& columns, const QString& condition)
{
    // Each column is made 0 when empty before the addition; otherwise one empty column would make
    // the whole line null and SUM would skip it. Lines of 100 + 18 and 50 + empty give 168, not
    // 118.
    QStringList parts;
    for (const QString& c : columns) parts << moneyOrZero("H." + c);
    return "(SELECT COALESCE(SUM(" + parts.join(" + ") + "), 0) FROM THKTHS H WHERE " + condition + ")";
}

// A voucher total that differs from the sum of its lines, both read as money of four decimals.
// An empty total counts as 0, as the screens show it.
QString totalDiffers(const QString& total, const QString& sum)
{
    // A total at or above the limit counts as different whatever its lines say, unlike in
    // needsCents: a total can be replaced by the sum of the lines, while a line's own amount has
    // no second source here. An empty total on a voucher without lines compares 0 with 0 and is
    // left alone.
    return "(ABS(COALESCE(" + total + ",0)) >= " + kAmountLimit + " OR " + moneyOrZero(total) + " <> " + sum + ")";
}

// Ties the inner ledger alias H to the voucher row of the surrounding statement, so it works only
// where TAHAK is the outer table under its own name. All four columns take part because the number
// alone does not identify a voucher: another person or revenue type may carry the same one.
const QString kAccrualLines = QStringLiteral(
    "H.TUR=TAHAK.TUR AND H.TEKSICNO=TAHAK.TEKSICNO AND H.MUKNO=TAHAK.MUKNO AND H.THKFISNO=TAHAK.THKFISNO");
// The same tie for collections, through THSFISNO. A ledger line holds both voucher numbers, so
// once paid it counts in the total of its accrual voucher and in that of its collection voucher.
const QString kCollectionLines = QStringLiteral(
    "H.TUR=TAHSIL.TUR AND H.TEKSICNO=TAHSIL.TEKSICNO AND H.MUKNO=TAHSIL.MUKNO AND H.THSFISNO=TAHSIL.THSFISNO");

// --- the conditions the report lists and the orphan repair acts on (one text for both) ---

// Accrual vouchers without lines.
const QString kAccrualWithoutLines = QStringLiteral(
    "TAHAK.TUR=" ZERPA_OWN_TUR " AND NOT EXISTS (SELECT 1 FROM THKTHS H WHERE H.TUR=TAHAK.TUR AND H.MUKNO=TAHAK.MUKNO"
    " AND H.TEKSICNO=TAHAK.TEKSICNO AND H.THKFISNO=TAHAK.THKFISNO AND H.THKFISNO>0)");
// Ledger lines without their accrual voucher.
const QString kLinesWithoutAccrual = QStringLiteral(
    "THKTHS.TUR=" ZERPA_OWN_TUR " AND THKTHS.THKFISNO>0 AND NOT EXISTS (SELECT 1 FROM TAHAK T WHERE T.TUR=THKTHS.TUR"
    " AND T.MUKNO=THKTHS.MUKNO AND T.TEKSICNO=THKTHS.TEKSICNO AND T.THKFISNO=THKTHS.THKFISNO)");
// Collection vouchers (of lines) without lines.
const QString kCollectionWithoutLines = QStringLiteral(
    "TAHSIL.TUR=" ZERPA_OWN_TUR " AND TAHSIL.THSFISNO>0 AND TAHSIL.THSTUR='N' AND NOT EXISTS (SELECT 1 FROM THKTHS H"
    " WHERE H.TUR=TAHSIL.TUR AND H.MUKNO=TAHSIL.MUKNO AND H.TEKSICNO=TAHSIL.TEKSICNO"
    " AND H.THSFISNO=TAHSIL.THSFISNO AND H.THSFISNO>0)");
// Paid ledger lines without their collection voucher.
const QString kLinesWithoutCollection = QStringLiteral(
    "THKTHS.TUR=" ZERPA_OWN_TUR " AND THKTHS.THSFISNO>0 AND NOT EXISTS (SELECT 1 FROM TAHSIL T WHERE T.TUR=THKTHS.TUR"
    " AND T.MUKNO=THKTHS.MUKNO AND T.TEKSICNO=THKTHS.TEKSICNO AND T.THSFISNO=THKTHS.THSFISNO)");

// Picks the own rows whose TEKSICNO is found in no SICIL row. The test for null is needed because
// a null equals nothing: without it NOT EXISTS would hold for each row with an empty TEKSICNO, and
// the orphan repair would offer those for deletion too.
QString withoutPerson(const QString& table)
{
    return table + ".TUR=" ZERPA_OWN_TUR " AND " + table + ".TEKSICNO IS NOT NULL AND NOT EXISTS (SELECT 1 FROM SICIL S WHERE S.TEKSICNO=" +
           table + ".TEKSICNO)";
}

// The condition names the table by its own name, without an alias, so that the same text serves
// this count, the DELETE that may follow it and the report's SELECT.
qint64 countOf(db::Connection& c, const QString& table, const QString& condition)
{
    return c.scalar("SELECT COUNT(*) FROM " + table + " WHERE " + condition).toLongLong();
}

} // namespace

// --- two-decimal formatting and totals --------------------------------------------------------

RepairCount DatabaseCheck::formatLedgerAmounts()
{
    log(kCheckLongWork);
    BatchedUpdate update;
    update.table = "THKTHS";
    update.key = "HARNO";
    // A row is picked when one of its three amounts needs it, but all three are set. This does no
    // harm to the others: an amount that already has two decimals comes out of centsOf unchanged.
    update.set = "TUTAR=" + centsOf("TUTAR") + ", KDV=" + centsOf("KDV") + ", GEC=" + centsOf("GEC");
    update.condition = "TUR=" ZERPA_OWN_TUR " AND (" + needsCents("TUTAR") + " OR " + needsCents("KDV") + " OR " + needsCents("GEC") + ")";
    const RepairCount count = runBatched(update);
    logCount(count, "THKTHS");
    log(QStringLiteral("Formatlama İşlemi Sona Erdi "));
    return count;
}

// Sets an accrual total to the lines' amounts plus VAT; late-payment charges (GEC) belong to the
// collection side. The sums follow the lines as they stand, so formatting the lines afterwards can
// make totals differ again: two lines of 10.004 give 20.008, and once each is cut to 10.00 their
// sum is 20.00.
RepairCount DatabaseCheck::repairAccrualTotals()
{
    log(kCheckLongWork);
    const QString sum = lineSum({"TUTAR", "KDV"}, kAccrualLines);
    BatchedUpdate update;
    update.table = "TAHAK";
    update.key = "THKFISNO";
    update.set = "TUTAR=CAST(" + sum + " AS DOUBLE PRECISION)";
    // Built from the same sum text as the new value, so a repaired voucher no longer meets the
    // condition. A voucher without lines is not removed here: its total becomes 0, and
    // repairOrphans asks about deleting it.
    update.condition = "TUR=" ZERPA_OWN_TUR " AND " + totalDiffers("TUTAR", sum);
    const RepairCount count = runBatched(update);
    logCount(count, "TAHAK");
    log(QStringLiteral("Tahakkuk fişi ve detay kayıtları toplamları eşitlendi "));
    return count;
}

// Works as repairAccrualTotals does, with GEC added to the sum: a line of 100 with VAT 18 and a
// charge of 5 counts 118 in its accrual voucher and 123 here.
RepairCount DatabaseCheck::repairCollectionTotals()
{
    log(kCheckLongWork);
    // A collection voucher's total is what was paid: the lines with their VAT and late-payment
    // charges. Vouchers of other kinds than "N" carry no lines; their totals stand on their own.
    const QString sum = lineSum({"TUTAR", "KDV", "GEC"}, kCollectionLines);
    BatchedUpdate update;
    update.table = "TAHSIL";
    update.key = "THSFISNO";
    update.set = "TUTAR=CAST(" + sum + " AS DOUBLE PRECISION)";
    // Without the THSTUR test a voucher of another kind, whose line sum is 0, would have its total
    // overwritten with 0.
    update.condition = "TUR=" ZERPA_OWN_TUR " AND THSTUR='N' AND " + totalDiffers("TUTAR", sum);
    const RepairCount count = runBatched(update);
    logCount(count, "TAHSIL");
    log(QStringLiteral("Tahsilat fişi ve detay kayıtları toplamları eşitlendi "));
    return count;
}

// --- scratch tables -----------------------------------------------------------------------------

bool DatabaseCheck::resetScratchTables()
{
    // The scratch rows belong to the screens open on the desks: emptying them under another
    // desk's open collection would lose what its cashier picked.
    if (otherAttachments() > 0) {
        log(kScratchInUseMessage);
        return false;
    }
    qint64 removed = 0;
    db::Transaction unit(connection_);
    removed += connection_.exec("DELETE FROM GECTHS");
    removed += connection_.exec("DELETE FROM GECTHK");
    removed += connection_.exec("DELETE FROM GECBEY");
    // The numbering restarts after the scratch rows have been deleted, so that a number starting
    // over cannot meet a row left from before. The statement may come back empty for a database
    // type; then the tables are emptied and the generator is left as it is.
    const QString reset = setGeneratorStatement(connection_.type(), "GECNO", 0);
    if (!reset.isEmpty()) connection_.exec(reset);
    unit.commit();
    log(QStringLiteral("       %1 geçici kayıt silindi.").arg(removed));
    log(QStringLiteral("Geçici Tablo ve Generatörü Sıfırlandı "));
    return true;
}

// --- archive number collisions ------------------------------------------------------------------

ArchiveRenumbering DatabaseCheck::renumberArchiveCollisions()
{
    // New numbers must be free: the generators are first brought above every number in use
    // (a generator behind the numbers is what makes collisions in the first place).
    setGeneratorForward("THKFISNO", highestInUse("THKFISNO"), nullptr);
    setGeneratorForward("HARNO", highestInUse("HARNO"), nullptr);

    // A live line belongs to another voucher than the archived row when the revenue type, the
    // person or the taxpayer differ, or when both voucher dates are known and differ.
    const QString otherHeader = QStringLiteral(
        "(H.TUR<>COALESCE(E.TUR,'') OR H.TEKSICNO<>COALESCE(E.TEKSICNO,-1) OR H.MUKNO<>COALESCE(E.MUKNO,-1)"
        " OR (T.TARIH IS NOT NULL AND E.THKTAR IS NOT NULL AND T.TARIH<>E.THKTAR))");
    // The join is a LEFT one so that a live line without its accrual voucher still counts as a
    // holder of the number. Its T.TARIH is then null, which drops only the date comparison;
    // revenue type, person and taxpayer are still compared.
    const QString liveJoin = QStringLiteral(
        "FROM THKTHS H LEFT JOIN TAHAK T ON T.TUR=H.TUR AND T.TEKSICNO=H.TEKSICNO AND T.MUKNO=H.MUKNO"
        " AND T.THKFISNO=H.THKFISNO");
    // The archived rows of one header: every column compared, an empty date only with an empty one.
    const auto sameArchivedHeader = [](bool withVoucher, bool dateKnown) {
        // The substitutes for empty values must be the ones the two queries below select. A row
        // with an empty TEKSICNO is read as -1, and binding -1 finds it again through the
        // COALESCE; comparing the bare column would miss it, and the row would keep its colliding
        // number.
        QString s = QStringLiteral("COALESCE(TUR,'')=:TUR AND COALESCE(TEKSICNO,-1)=:TSN AND COALESCE(MUKNO,-1)=:MN");
        if (withVoucher) s += QStringLiteral(" AND COALESCE(THKFISNO,-1)=:TFN");
        // An empty date cannot be found with an equals sign, so the text itself changes and then
        // has no :TAR in it. The callers add that parameter only when the date is valid, by the
        // same test.
        s += dateKnown ? QStringLiteral(" AND THKTAR=:TAR") : QStringLiteral(" AND THKTAR IS NULL");
        return s;
    };

    ArchiveRenumbering result;
    db::Transaction unit(connection_);
    {
        // One archived voucher as its rows describe it. An empty TUR is held as an empty text,
        // empty numbers as -1 and an empty date as an invalid QDate.
        struct Header {
            qint64 number;
            QString tur;
            qint64 teksicno, mukno;
            QDate date;
        };
        // Read to the end before the first UPDATE, because the updates change the very column the
        // query selects and compares.
        QList<Header> headers;
        // Lists the archived headers whose number is also on a live line of another header. If
        // number 500 is live for person 10 and archived for persons 10 and 20, with all else
        // equal, only the archived voucher of person 20 is listed and renumbered.
        db::Query q(connection_,
                    "SELECT DISTINCT E.THKFISNO, COALESCE(E.TUR,''), COALESCE(E.TEKSICNO,-1), COALESCE(E.MUKNO,-1),"
                    " E.THKTAR FROM ESTHK E WHERE EXISTS (SELECT 1 " + liveJoin +
                        " WHERE H.THKFISNO=E.THKFISNO AND " + otherHeader + ") ORDER BY 1, 2, 3, 4, 5");
        q.exec();
        while (q.next())
            headers.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toLongLong(),
                             q.value(3).toLongLong(), q.value(4).toDate()});
        for (const Header& h : headers) {
            // One number is drawn for each header, not for each row, so the rows of an archived
            // voucher stay together under the new one. The listed columns are where a voucher
            // number can already be in use: live lines, live vouchers and the archive.
            const qint64 fresh = freshNumber("THKFISNO", {"THKTHS.THKFISNO", "TAHAK.THKFISNO", "ESTHK.THKFISNO"});
            db::Params p = {{"NEW", fresh}, {"OLD", h.number}, {"TUR", h.tur}, {"TSN", h.teksicno}, {"MN", h.mukno}};
            if (h.date.isValid()) p.append({"TAR", h.date});
            // The voucher number needs no second test in the header condition, since :OLD already
            // matches it. The rest of the header keeps apart the archived vouchers that share the
            // old number.
            connection_.exec("UPDATE ESTHK SET THKFISNO=:NEW WHERE THKFISNO=:OLD AND " +
                                 sameArchivedHeader(false, h.date.isValid()),
                             p);
            // The old number can appear in several pairs when more than one archived header held
            // it, so it is no unique key to the new number.
            result.vouchers.append({h.number, fresh});
        }
    }
    {
        struct Line {
            qint64 number;
            QString tur;
            qint64 teksicno, mukno, voucher;
            QDate date;
        };
        QList<Line> lines;
        // This pass must come after the voucher pass, whose new numbers it reads inside the same
        // unit. An archived voucher moved from 500 to 7001 is compared here as 7001 and found
        // again as 7001 by the update. A line collides when the live line with its number sits in
        // another voucher, or under another header.
        db::Query q(connection_,
                    "SELECT DISTINCT E.HARNO, COALESCE(E.TUR,''), COALESCE(E.TEKSICNO,-1), COALESCE(E.MUKNO,-1),"
                    " COALESCE(E.THKFISNO,-1), E.THKTAR FROM ESTHK E WHERE EXISTS (SELECT 1 " + liveJoin +
                        " WHERE H.HARNO=E.HARNO AND (H.THKFISNO<>COALESCE(E.THKFISNO,-1) OR " + otherHeader +
                        ")) ORDER BY 1, 2, 3, 4, 5, 6");
        q.exec();
        while (q.next())
            lines.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toLongLong(),
                           q.value(3).toLongLong(), q.value(4).toLongLong(), q.value(5).toDate()});
        for (const Line& l : lines) {
            const qint64 fresh = freshNumber("HARNO", {"THKTHS.HARNO", "ESTHK.HARNO"});
            db::Params p = {{"NEW", fresh}, {"OLD", l.number}, {"TUR", l.tur},
                            {"TSN", l.teksicno}, {"MN", l.mukno}, {"TFN", l.voucher}};
            if (l.date.isValid()) p.append({"TAR", l.date});
            // Here the voucher number is part of the condition: the same line number may stand in
            // two archived vouchers, and each of them gets its own fresh number.
            connection_.exec("UPDATE ESTHK SET HARNO=:NEW WHERE HARNO=:OLD AND " + sameArchivedHeader(true, l.date.isValid()),
                             p);
            result.lines.append({l.number, fresh});
        }
    }
    // The one commit covers both passes, so voucher numbers and line numbers change together. The
    // counts logged next are of the renumbered headers and lines, not of the rows updated.
    unit.commit();
    log(QStringLiteral("       %1 arşiv fiş numarası, %2 arşiv hareket numarası yenilendi.")
            .arg(result.vouchers.size())
            .arg(result.lines.size()));
    log(QStringLiteral("İşlem Tamamlandı"));
    return result;
}

// --- consistency report -------------------------------------------------------------------------

void DatabaseCheck::consistencyReport()
{
    // Must equal the number of section calls below, the one without a number in its heading
    // included, or the progress would not end at its full value.
    const int sections = 8;
    int passed = 0;
    progress(0, sections);
    log(kCheckLongWork);

    // Logs the heading, then one text for each row as it is read, and moves the progress on. The
    // sections only read; a heading with nothing under it means that its query found no rows.
    const auto section = [&](const QString& heading, const QString& sql,
                             const std::function<QString(const db::Query&)>& line) {
        log(heading);
        db::Query q(connection_, sql);
        q.exec();
        while (q.next()) log(line(q));
        progress(++passed, sections);
    };
    // The index is the column's place in the section's SELECT list, so a column added or moved
    // there changes the numbers used in that section's text.
    const auto v = [](const db::Query& q, int i) { return checkText(q.value(i)); };

    // Step 7 of repairOrphans deletes by this same condition. Only lines with a THKFISNO above 0
    // count as lines, so an accrual voucher numbered 0 is listed whatever the ledger holds.
    section(QStringLiteral("--(1)-----Detay Kayıtları Bulunmayan Tahakkuk Fişleri------"),
            "SELECT MUKNO, THKFISNO, TARIH FROM TAHAK WHERE " + kAccrualWithoutLines + " ORDER BY MUKNO, THKFISNO",
            [&](const db::Query& q) {
                return "Mük No:" + v(q, 0) + " ThkFişNo:" + v(q, 1) + " Tarih:" + v(q, 2) +
                       " Tahakkuk fişi detayı bulunamadı.. ";
            });
    // Paid and open lines are listed together here. repairOrphans separates them: step 4 offers to
    // delete the open ones, step 5 to make the vouchers of the paid ones.
    section(QStringLiteral("--(2)-----Tahakkuk Fişi Bulunmayan Hareket Listesi ------"),
            "SELECT MUKNO, THKFISNO, HARNO, YIL, DONEM FROM THKTHS WHERE " + kLinesWithoutAccrual +
                " ORDER BY MUKNO, THKFISNO, HARNO",
            [&](const db::Query& q) {
                return "Mük No:" + v(q, 0) + " ThkFişNo:" + v(q, 1) + " Hareket No:" + v(q, 2) + " (" + v(q, 3) + "/" +
                       v(q, 4) + ") Hareket kaydının ilgili Tahakkuk fişi bulunamadı.. ";
            });
    // Limited to vouchers of kind N with a number above 0; the other kinds carry no lines and
    // would otherwise all be listed. Step 8 of repairOrphans deletes by the same condition.
    section(QStringLiteral("--(3)-----Detay Kayıtları Bulunmayan Tahsilat Fişleri------"),
            "SELECT MUKNO, THSFISNO, TARIH FROM TAHSIL WHERE " + kCollectionWithoutLines + " ORDER BY MUKNO, THSFISNO",
            [&](const db::Query& q) {
                return "Mük No:" + v(q, 0) + " ThsFişNo:" + v(q, 1) + " Tarih:" + v(q, 2) +
                       " Tahsilat fişi detayı bulunamadı.. ";
            });
    section(QStringLiteral("--(4)-----Tahsilat Fişi Bulunmayan Hareket Listesi------"),
            "SELECT MUKNO, THSFISNO, HARNO, YIL, DONEM FROM THKTHS WHERE " + kLinesWithoutCollection +
                " ORDER BY MUKNO, THSFISNO, HARNO",
            [&](const db::Query& q) {
                return "Mük No:" + v(q, 0) + " ThsFişNo:" + v(q, 1) + " Hareket No:" + v(q, 2) + " (" + v(q, 3) + "/" +
                       v(q, 4) + " Hareket kaydının ilgili Tahsilat fişi bulunamadı.. ";
            });
    // The totals are compared as the repairs compare them, so what is listed here is exactly
    // what the total repairs change.
    section(QStringLiteral("--(5)-----Detay Tutarları İle Tutarsız Tahakkuk Fiş Listesi------"),
            "SELECT MUKNO, THKFISNO, TARIH FROM TAHAK WHERE TUR=" ZERPA_OWN_TUR " AND " +
                totalDiffers("TUTAR", lineSum({"TUTAR", "KDV"}, kAccrualLines)) + " ORDER BY TEKSICNO, THKFISNO",
            [&](const db::Query& q) {
                return "Mük No:" + v(q, 0) + " ThkFişNo:" + v(q, 1) + " Tarih:" + v(q, 2) +
                       " Tahakkuk fişi Toplamı Hatalı.. ";
            });
    section(QStringLiteral("--(6)-----Detay Tutarları İle Tutarsız Tahsilat Fiş Listesi------"),
            "SELECT MUKNO, THSFISNO, TARIH FROM TAHSIL WHERE TUR=" ZERPA_OWN_TUR " AND THSTUR='N' AND " +
                totalDiffers("TUTAR", lineSum({"TUTAR", "KDV", "GEC"}, kCollectionLines)) +
                " ORDER BY MUKNO, THSFISNO",
            [&](const db::Query& q) {
                return "Mük No:" + v(q, 0) + " ThsFişNo:" + v(q, 1) + " Tarih:" + v(q, 2) +
                       " Tahsilat fişi Toplamı Hatalı.. ";
            });
    // An account code is accepted when HESKOD defines it for the own revenue type or for type '0'.
    // A line whose code is null is not listed.
    section(QStringLiteral("--(7)-----Tanımsız Hesap Kodu Bulunan Hareketler------"),
            QStringLiteral("SELECT TEKSICNO, MUKNO, THKFISNO, HARNO, YHKOD, YIL, DONEM FROM THKTHS WHERE TUR=" ZERPA_OWN_TUR
                           " AND YHKOD IS NOT NULL AND NOT EXISTS (SELECT 1 FROM HESKOD K WHERE K.YHKOD=THKTHS.YHKOD"
                           " AND (K.TUR=" ZERPA_OWN_TUR " OR K.TUR='0')) ORDER BY MUKNO, HARNO"),
            [&](const db::Query& q) {
                return " Mük No:" + v(q, 1) + " Sicil No:" + v(q, 0) + " Hareket No:" + v(q, 3) +
                       " Tahak No:" + v(q, 2) + " (" + v(q, 5) + "/" + v(q, 6) + " Hesap Kodu:" + v(q, 4) +
                       " Hareket kaydına ait Hesap kodu hatalı.. ";
            });
    log(QString(79, '-'));
    // This looks in MUKELLEF, not in SICIL as withoutPerson does, and has no test for null, so a
    // voucher with an empty TEKSICNO is listed as well. No step of repairOrphans acts on this
    // list.
    section(QStringLiteral("-------Mükellef Tanımı Bulunmayan Tahakkuk Fiş Listesi------"),
            QStringLiteral("SELECT TEKSICNO, MUKNO, THKFISNO, TARIH FROM TAHAK WHERE TUR=" ZERPA_OWN_TUR
                           " AND NOT EXISTS (SELECT 1 FROM MUKELLEF M WHERE M.TEKSICNO=TAHAK.TEKSICNO)"
                           " ORDER BY MUKNO, THKFISNO"),
            [&](const db::Query& q) {
                return "Mük No:" + v(q, 1) + " Tek Sicil No:" + v(q, 0) + " Tahakkuk No:" + v(q, 2) +
                       " Tarih:" + v(q, 3) + " Tahakkuk Fişi için Mükellef Kaydı Bulunamadı.. ";
            });
    log(kCheckReportEnd);
}

// --- orphan repair ------------------------------------------------------------------------------

void DatabaseCheck::repairOrphans()
{
    // Step 3.1 counts as a step of its own, which makes eleven with the ten whole numbers. Each
    // step has to call stepDone once, also when its question is answered with No.
    const int steps = 11;
    int passed = 0;
    log(kCheckLongWork);
    progress(0, steps);
    const auto stepDone = [&] { progress(++passed, steps); };
    const auto logRemoved = [&](qint64 n) {
        if (n > 0) log(QStringLiteral("       %1 kayıt silindi.").arg(n));
    };
    // A destructive step with a question: asked only when it has something to do; No skips
    // only this step. Nothing is held open while the question waits.
    const auto askedDelete = [&](const QString& heading, const QString& table, const QString& condition,
                                 const QString& question) {
        log(heading);
        if (countOf(connection_, table, condition) > 0 && ask(question)) {
            db::Transaction unit(connection_);
            // The condition is evaluated afresh here, so the rows deleted are those that match
            // now, and the count logged is the statement's own, not the one taken before the
            // question.
            const qint64 n = connection_.exec("DELETE FROM " + table + " WHERE " + condition);
            unit.commit();
            logRemoved(n);
        }
        stepDone();
    };

    log(QStringLiteral("--(1)-----TUR Alanı tanımsız Tahakkuk ve Tahsilatların Silinmesi------"));
    {
        // Done without a question. The later steps all require the own revenue type, so none of
        // them would pick up a row whose TUR is empty.
        db::Transaction unit(connection_);
        qint64 n = connection_.exec("DELETE FROM THKTHS WHERE TUR='' OR TUR IS NULL");
        n += connection_.exec("DELETE FROM TAHAK WHERE TUR='' OR TUR IS NULL");
        n += connection_.exec("DELETE FROM TAHSIL WHERE TUR='' OR TUR IS NULL");
        unit.commit();
        logRemoved(n);
    }
    stepDone();

    // The lines of a voucher deleted here lose their accrual voucher. They carry the same missing
    // person, so step 3.1 offers them next; if that is refused, steps 4 and 5 meet them as lines
    // without a voucher.
    askedDelete(QStringLiteral("--(2)-----Sicil Tanımı Bulunmayan Tahakkuk fişlerinin Silinmesi------"), "TAHAK",
                withoutPerson("TAHAK"),
                QStringLiteral("DİKKAT!  Sicil Tanımı bulunmayan Tahakkuk Kayıtları var.\\rBu kayıtların silinmesini "
                               "istiyormusunuz ?"));
    askedDelete(QStringLiteral("--(3)-----Sicil kayıtları bulunmayan Tahsilat kayıtlarının Silinmesi------"), "TAHSIL",
                withoutPerson("TAHSIL"),
                QStringLiteral("DİKKAT!  Sicil Tanımı bulunmayan Tahsilat Kayıtları var.\\rBu kayıtların silinmesini "
                               "istiyormusunuz ?"));
    // Comes after both voucher deletions. If those were refused but this one is accepted, the
    // vouchers left without lines come up again in steps 7 and 8.
    askedDelete(QStringLiteral("--(3.1)-----Sicil kayıtları bulunmayan Hareket kayıtlarının Silinmesi------"), "THKTHS",
                withoutPerson("THKTHS"),
                QStringLiteral("DİKKAT!  Sicil Tanımı bulunmayan Hareket Kayıtları var.\\rBu kayıtların silinmesini "
                               "istiyormusunuz ?"));
    // An open line has no collection voucher: THSFISNO empty or 0.
    askedDelete(QStringLiteral("--(4)-----Tahakkuk Fişi olmayan Detay Kayıtlarının silinmesi(Tahsil edilmişler Hariç)------"),
                "THKTHS", kLinesWithoutAccrual + " AND COALESCE(THKTHS.THSFISNO,0)=0",
                QStringLiteral("DİKKAT!  Ana dosyada bulunmayan Tahakkuk Kayıtları bulunmaktadır\\rBu kayıtların "
                               "silinmesini istiyormusunuz? (Tahsil edilmişler hariç)"));

    // Paid lines are money received: their vouchers are made again instead of the lines going.
    log(QStringLiteral("--(5)-----Tahahak Fişi olmayan Detay Kayıtları için Ana(TAHAK) kaydı oluşturma (Tahsil "
                       "edilmişler)------"));
    if (countOf(connection_, "THKTHS", kLinesWithoutAccrual + " AND THKTHS.THSFISNO>0") > 0 &&
        ask(QStringLiteral("DİKKAT!  Ana dosyada (TAHAK) bulunmayan Tahsil edilmiş Hareket Kayıtları "
                           "bulunmaktadır\\rBu kayıtların Ana(TAHAK) dosyasını oluşturmak istermisini?"))) {
        // One voucher per missing voucher number, its total the sum of all its lines (paid or
        // not), its date the earliest due date of its lines.
        RepairCount made;
        db::Transaction unit(connection_);
        // The paid test stands in HAVING and not in WHERE: it keeps the groups with at least one
        // paid line, while the sum and the earliest date still take in the open lines of the
        // group.
        db::Query groups(connection_,
                         "SELECT TUR, TEKSICNO, MUKNO, THKFISNO, MAX(TAKFISNO), MAX(YFISNO), MIN(VTAR), SUM(" +
                             moneyOrZero("TUTAR") + " + " + moneyOrZero("KDV") + ") FROM THKTHS WHERE " +
                             kLinesWithoutAccrual +
                             " GROUP BY TUR, TEKSICNO, MUKNO, THKFISNO"
                             " HAVING MAX(CASE WHEN THSFISNO>0 THEN 1 ELSE 0 END)=1 ORDER BY THKFISNO");
        groups.exec();
        // All groups are read before the first INSERT, since each new TAHAK row changes the
        // outcome of the NOT EXISTS in the query.
        QList<db::Params> rows;
        while (groups.next()) {
            // X0 to X15 follow the column list of the INSERT below, not the order of the query:
            // TEKSICNO comes from value 1, THKFISNO from 3 and TUR from 0. Missing TAKFISNO and
            // YFISNO become 0, but the date stays null when no line of the group has a VTAR.
            rows.append({{"X0", groups.value(1)},
                         {"X1", groups.value(3)},
                         {"X2", groups.value(0)},
                         {"X3", QStringLiteral("T")},
                         {"X4", groups.value(6)},
                         {"X5", groups.value(2)},
                         {"X6", QStringLiteral("Dosya Kontrol ile Açılan")},
                         {"X7", Money::fromVariant(groups.value(7)).toVariant()},
                         {"X8", QStringLiteral("0")},
                         {"X9", 0},
                         {"X10", groups.value(5).isNull() ? QVariant(0) : groups.value(5)},
                         {"X11", 0},
                         {"X12", 0},
                         {"X13", 0},
                         {"X14", groups.value(4).isNull() ? QVariant(0) : groups.value(4)},
                         {"X15", QString()}});
        }
        for (const db::Params& p : rows) {
            // Caught for each voucher, so that one refused row does not stop the others; those
            // inserted are still committed below.
            try {
                made.changed += connection_.exec(
                    "INSERT INTO TAHAK(TEKSICNO,THKFISNO,TUR,THSDUR,TARIH,MUKNO,ACIK,TUTAR,THKTUR,USRNO,YFISNO,BKAYNO,"
                    "IRSNO,FATNO,TAKFISNO,DUZ) VALUES(:X0,:X1,:X2,:X3,:X4,:X5,:X6,:X7,:X8,:X9,:X10,:X11,:X12,:X13,:X14,:X15)",
                    p);
            } catch (const db::DbError& e) {
                // The number is taken by another voucher (of another revenue type): reported below.
                ++made.failed;
                if (made.firstError.isEmpty()) made.firstError = firstLine(e.message());
            }
        }
        unit.commit();
        log(QStringLiteral("       %1 TAHAK kaydı oluşturuldu").arg(made.changed));
        // Only the first error is shown beside the count. The lines of a voucher that could not be
        // made stay without one and remain in section 2 of the report.
        if (made.failed > 0)
            log(QStringLiteral("       %1 TAHAK kaydı oluşturulamadı: %2").arg(made.failed).arg(made.firstError));
    }
    stepDone();

    log(QStringLiteral("--(6)-----Tahsilat Fişi olmayan Detay Kayıtları için Ana(TAHSIL) kaydı oluşturma------"));
    if (countOf(connection_, "THKTHS", kLinesWithoutCollection) > 0 &&
        ask(QStringLiteral("DİKKAT!  Ana dosyada (TAHSIL) bulunmayan Tahsil edilmiş Hareket Kayıtları "
                           "bulunmaktadır\\rBu kayıtların Ana(TAHSIL) dosyasını oluşturmak istermisini?"))) {
        // One voucher per missing voucher number; its total is what was paid, late-payment
        // charges included, as a collection voucher's total is.
        RepairCount made;
        db::Transaction unit(connection_);
        // No HAVING is needed here, since the condition admits only lines with a THSFISNO above 0.
        // One collection may cover lines of several accrual vouchers: 100 + 18 + 5 and 50 + 9 + 0
        // under the same number make one voucher of 182.
        db::Query groups(connection_,
                         "SELECT TUR, TEKSICNO, MUKNO, THSFISNO, MAX(MAKNO), MAX(BELGENO), MIN(VTAR), SUM(" +
                             moneyOrZero("TUTAR") + " + " + moneyOrZero("KDV") + " + " + moneyOrZero("GEC") +
                             ") FROM THKTHS WHERE " + kLinesWithoutCollection +
                             " GROUP BY TUR, TEKSICNO, MUKNO, THSFISNO ORDER BY THSFISNO");
        groups.exec();
        QList<db::Params> rows;
        while (groups.next()) {
            // As in step 5, the names follow the INSERT's columns. X15 writes kind N, which is
            // what brings the new voucher under the checks and the total repair for vouchers with
            // lines. Its date is the earliest due date of its lines.
            rows.append({{"X0", groups.value(1)},
                         {"X1", groups.value(3)},
                         {"X2", groups.value(0)},
                         {"X3", QString()},
                         {"X4", groups.value(6)},
                         {"X5", groups.value(2)},
                         {"X6", QStringLiteral("Dosya Kontrol ile Açıldı")},
                         {"X7", Money::fromVariant(groups.value(7)).toVariant()},
                         {"X8", QString()},
                         {"X9", 0},
                         {"X10", groups.value(4).isNull() ? QVariant(0) : groups.value(4)},
                         {"X11", 0},
                         {"X12", 0},
                         {"X13", groups.value(5).isNull() ? QVariant(0) : groups.value(5)},
                         {"X14", QString()},
                         {"X15", QStringLiteral("N")},
                         {"X16", QString()}});
        }
        for (const db::Params& p : rows) {
            // A refused voucher is counted and passed over as in step 5; its lines stay in section
            // 4 of the report.
            try {
                made.changed += connection_.exec(
                    "INSERT INTO TAHSIL(TEKSICNO,THSFISNO,TUR,SERI,TARIH,MUKNO,ACIK,TUTAR,ODTUR,USRNO,MAKNO,VEZNO,IRSNO,"
                    "BELGENO,DUZ,THSTUR,VEZ) VALUES(:X0,:X1,:X2,:X3,:X4,:X5,:X6,:X7,:X8,:X9,:X10,:X11,:X12,:X13,:X14,"
                    ":X15,:X16)",
                    p);
            } catch (const db::DbError& e) {
                ++made.failed;
                if (made.firstError.isEmpty()) made.firstError = firstLine(e.message());
            }
        }
        unit.commit();
        log(QStringLiteral("       %1 TAHSIL kaydı oluşturuldu").arg(made.changed));
        if (made.failed > 0)
            log(QStringLiteral("       %1 TAHSIL kaydı oluşturulamadı: %2").arg(made.failed).arg(made.firstError));
    }
    stepDone();

    // Comes after the steps that delete lines, so vouchers emptied by steps 3.1 and 4 are found as
    // well. The vouchers made in step 5 have their lines and are not picked.
    askedDelete(QStringLiteral("--(7)-----THKTHS kaydı bulunmayan TAHAK kayıtlarının silinmesi-------"), "TAHAK",
                kAccrualWithoutLines,
                QStringLiteral("DİKKAT!  Detay dosyada bulunmayan Tahakkuk Kayıtları bulunmaktadır\\rBu kayıtların "
                               "silinmesini istiyormusunuz ?"));
    // Collection vouchers of kinds other than N are outside the condition and are not deleted for
    // having no lines.
    askedDelete(QStringLiteral("--(8)-----THKTHS kaydı bulunmayan TAHSIL kayıtlarının silinmesi-------"), "TAHSIL",
                kCollectionWithoutLines,
                QStringLiteral("DİKKAT!  Detay dosyada bulunmayan Tahsilat Kayıtları bulunmaktadır\\rBu kayıtların "
                               "silinmesini istiyormusunuz ?"));

    log(QStringLiteral("--(9)-----Donem Tanımı olmayan Hareketlerin Donem=1 Yapılması------"));
    {
        // Changes the lines without asking, and logs a count only when there was something to
        // change.
        db::Transaction unit(connection_);
        RepairCount c;
        c.changed = connection_.exec("UPDATE THKTHS SET DONEM=1 WHERE TUR=" ZERPA_OWN_TUR " AND (DONEM IS NULL OR DONEM=0)");
        unit.commit();
        if (c.changed > 0) logCount(c, "THKTHS");
    }
    stepDone();

    log(QStringLiteral("--(10)-----Yıl Tanımı olmayan Hareketlere Yıl tanımı yapılması------"));
    {
        db::Transaction unit(connection_);
        RepairCount c;
        // One text for the update and for the count after it, so what is counted as failed is
        // exactly what still has no year.
        const QString emptyYear = QStringLiteral("TUR=" ZERPA_OWN_TUR " AND (YIL IS NULL OR YIL='')");
        // The year is taken from the due date by the dialect's own expression, because database
        // types write it differently. Lines with an empty VTAR are left out here and reported
        // below.
        c.changed = connection_.exec("UPDATE THKTHS SET YIL=" + connection_.dialect().yearOf("VTAR") + " WHERE " +
                                     emptyYear + " AND VTAR IS NOT NULL");
        unit.commit();
        // A line without a due date has no year to give.
        c.failed = countOf(connection_, "THKTHS", emptyYear);
        if (c.failed > 0) c.firstError = QStringLiteral("vade tarihi boş");
        if (c.changed > 0 || c.failed > 0) logCount(c, "THKTHS");
    }
    stepDone();
    log(kCheckReportEnd);
}

} // namespace shell
