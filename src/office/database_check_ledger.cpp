// The ledger's checks and repairs: two-decimal formatting, voucher totals, the scratch tables,
// archive number collisions, the consistency report and the orphan repair. What each repair
// writes is the ledger's (ledger/repairs.h); here the check asks, logs, batches and commits.

#include "office/database_check.h"
#include "common/codes.h"

#include "ledger/repairs.h"
#include "platform/db/connection.h"
#include "office/database_check_internal.h"

namespace shell {

namespace {

// Copies the ledger's result into the check's own count type field by field, so a field added to
// either type needs a line here or its value is lost on the way to the log. recreateHeaders uses
// it, because the ledger's recreate functions return a RepairOutcome.
RepairCount countOf(const ledger::RepairOutcome& outcome)
{
    RepairCount count;
    count.changed = outcome.changed;
    count.failed = outcome.failed;
    count.firstError = outcome.firstError;
    return count;
}

} // namespace

// --- two-decimal formatting and totals --------------------------------------------------------

namespace {

// Why the formatting leaves a line, in a word or two.
QString leftBecause(ledger::LineGuard guard)
{
    // There is no default case, so a compiler can point out a guard value added later. Declaration
    // and None fall through to the empty text below, and a row with such a guard ends after its
    // amounts without a reason.
    switch (guard) {
    case ledger::LineGuard::Collected: return QStringLiteral("tahsil edilmiş");
    case ledger::LineGuard::Restructured: return QStringLiteral("yapılandırılmış");
    case ledger::LineGuard::Transferred: return QStringLiteral("muhasebeye aktarılmış");
    case ledger::LineGuard::Instalment: return QStringLiteral("taksitlendirilmiş");
    case ledger::LineGuard::Enforcement: return QStringLiteral("icrada");
    case ledger::LineGuard::Declaration:
    case ledger::LineGuard::None: break;
    }
    return {};
}

} // namespace

// Words the warning for a caller that has only the number of lines left. The reasons it names are
// the same five that leftBecause puts on the single rows, so a new guard reason has to be added in
// both places.
QString unroundedLinesText(qint64 count)
{
    return QStringLiteral("DİKKAT! Kuruş hanesi iki haneyi aşan %1 hareket tahsil edilmiş, muhasebeye aktarılmış ya da "
                          "yapılandırma, taksit veya icra kaydında olduğu için olduğu gibi bırakıldı.\n"
                          "Bu hareketlerin tutarları fiş ve makbuz toplamlarını değiştirmemek için yuvarlanmadı.")
        .arg(count);
}

RepairCount DatabaseCheck::formatLedgerAmounts()
{
    log(kCheckLongWork);
    // The batches run before the remaining lines are read, since unroundedLineRows queries the
    // database again and must see the lines as the repair left them. Read earlier, the list would
    // also show lines that the repair was about to round.
    const RepairCount count = runBatched(BatchedUpdate::onLedger(ledger::BatchedRepair::LineCents));
    logCount(count, "THKTHS");
    // These lines are listed in the log only. They are not added to the returned count, whose
    // failed figure comes from runBatched alone.
    const QStringList left = unroundedLineRows();
    if (!left.isEmpty()) {
        log(QStringLiteral("       %1 hareket olduğu gibi bırakıldı (tahsil edilmiş ya da aktarılmış):").arg(left.size()));
        for (const QString& row : left) log(QStringLiteral("       ") + row);
    }
    log(QStringLiteral("Formatlama İşlemi Sona Erdi "));
    return count;
}

QStringList DatabaseCheck::unroundedLineRows()
{
    QStringList rows;
    // Each single arg call fills the lowest-numbered place still open, so the calls must stay in
    // the order %1 to %5. The last call fills %6 to %9 together. The amounts are asked for with
    // four decimals, so that digits beyond the second, the reason a line is listed, can be seen.
    for (const ledger::UnroundedLine& u : ledger::linesLeftUnrounded(connection_))
        rows << QStringLiteral("Mük No:%1 ThkFişNo:%2 Hareket No:%3 (%4/%5) Tutar:%6 KDV:%7 Gecikme:%8 %9")
                    .arg(u.MUKNO)
                    .arg(u.THKFISNO)
                    .arg(u.HARNO)
                    .arg(u.YIL)
                    .arg(u.DONEM)
                    .arg(u.TUTAR.toPlain(4), u.KDV.toPlain(4), u.GEC.toPlain(4), leftBecause(u.why));
    return rows;
}

RepairCount DatabaseCheck::repairAccrualTotals()
{
    log(kCheckLongWork);
    // The rows changed are vouchers in TAHAK, not their lines in THKTHS, which is why the count is
    // logged under TAHAK. onLedger leaves set and condition empty, as the ledger supplies both for
    // this repair.
    const RepairCount count = runBatched(BatchedUpdate::onLedger(ledger::BatchedRepair::AccrualTotals));
    logCount(count, "TAHAK");
    log(QStringLiteral("Tahakkuk fişi ve detay kayıtları toplamları eşitlendi "));
    return count;
}

RepairCount DatabaseCheck::repairCollectionTotals()
{
    log(kCheckLongWork);
    const RepairCount count = runBatched(BatchedUpdate::onLedger(ledger::BatchedRepair::CollectionTotals));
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
        // The refusal comes before anything is deleted, and the false result tells the caller that
        // the scratch tables are as they were. True is returned only after the commit.
        log(kScratchInUseMessage);
        return false;
    }
    qint64 removed = 0;
    // The three deletes and the generator reset share one unit. If one of them throws, commit is
    // not reached and the unit rolls back, so the tables are not left half emptied.
    db::Transaction unit(connection_);
    removed += connection_.exec("DELETE FROM GECTHS");
    removed += connection_.exec("DELETE FROM GECTHK");
    removed += connection_.exec("DELETE FROM GECBEY");
    // The statement depends on the database type and may be empty. Then there is nothing to run,
    // and the deletes alone make up the reset.
    const QString reset = setGeneratorStatement(connection_.type(), "GECNO", 0);
    if (!reset.isEmpty()) connection_.exec(reset);
    unit.commit();
    // Logged after the commit, so the log does not report rows as deleted that a rollback brought
    // back. The figure is the sum over the three tables: 4, 0 and 3 rows give 7.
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
    // Both generators are moved before the unit below begins, because the renumbering draws from
    // them through freshNumber as soon as it meets a collision.
    setGeneratorForward("HARNO", highestInUse("HARNO"), nullptr);

    ArchiveRenumbering result;
    db::Transaction unit(connection_);
    // The ledger decides which archive rows move and calls back for a number when it needs one.
    // Each callback names the columns that hold its kind of number: vouchers in THKTHS, TAHAK and
    // ESTHK, lines in THKTHS and ESTHK. A further table holding such numbers has to be added to
    // the list here.
    const ledger::ArchiveCollisions moved = ledger::renumberArchiveCollisions(
        connection_, [this] { return freshNumber("THKFISNO", {"THKTHS.THKFISNO", "TAHAK.THKFISNO", "ESTHK.THKFISNO"}); },
        [this] { return freshNumber("HARNO", {"THKTHS.HARNO", "ESTHK.HARNO"}); });
    unit.commit();
    // The result is filled after the commit, so the caller receives lists of renumberings that are
    // already in the database. If the renumbering throws, no result is returned at all.
    result.vouchers = moved.vouchers;
    result.lines = moved.lines;
    log(QStringLiteral("       %1 arşiv fiş numarası, %2 arşiv hareket numarası yenilendi.")
            .arg(result.vouchers.size())
            .arg(result.lines.size()));
    log(QStringLiteral("İşlem Tamamlandı"));
    return result;
}

// --- consistency report -------------------------------------------------------------------------

void DatabaseCheck::consistencyReport()
{
    // Seven numbered sections and the unnumbered one at the end. Adding or removing a section
    // means changing this figure too, or the progress stops short of its end or runs past it.
    const int sections = 8;
    int passed = 0;
    progress(0, sections);
    log(kCheckLongWork);

    // Runs one query and logs one text for each row. The line function gets the query standing on
    // the current row and reads columns by position, so the order of the SELECT list and the
    // indexes in that function belong together. The heading is logged even when no row follows,
    // which shows that the section ran and found nothing.
    const auto section = [&](const QString& heading, const QString& sql,
                             const std::function<QString(const db::Query&)>& line) {
        log(heading);
        db::Query q(connection_, sql);
        q.exec();
        while (q.next()) log(line(q));
        // Counted after the last row is logged, so the progress moves by whole sections however
        // many rows one has.
        progress(++passed, sections);
    };
    // The index counts from 0 in SELECT order. A null prints as empty text, so a line of year 2020
    // without a period reads "(2020/)" in section (2).
    const auto v = [](const db::Query& q, int i) { return checkText(q.value(i)); };

    // The kind of orphan is the one repairOrphans deletes in its step (7), so this section shows
    // beforehand what that step will ask about.
    section(QStringLiteral("--(1)-----Detay Kayıtları Bulunmayan Tahakkuk Fişleri------"),
            "SELECT MUKNO, THKFISNO, TARIH FROM TAHAK WHERE " + ledger::orphanSql(ledger::Orphans::AccrualsWithoutLines) + " ORDER BY MUKNO, THKFISNO",
            [&](const db::Query& q) {
                return "Mük No:" + v(q, 0) + " ThkFişNo:" + v(q, 1) + " Tarih:" + v(q, 2) +
                       " Tahakkuk fişi detayı bulunamadı.. ";
            });
    // Lists open and paid lines together. The repair treats them apart: open lines are deleted in
    // its step (4), paid ones get a new voucher in step (5).
    section(QStringLiteral("--(2)-----Tahakkuk Fişi Bulunmayan Hareket Listesi ------"),
            "SELECT MUKNO, THKFISNO, HARNO, YIL, DONEM FROM THKTHS WHERE " +
                ledger::orphanSql(ledger::Orphans::LinesWithoutAccrual) +
                " ORDER BY MUKNO, THKFISNO, HARNO",
            [&](const db::Query& q) {
                return "Mük No:" + v(q, 0) + " ThkFişNo:" + v(q, 1) + " Hareket No:" + v(q, 2) + " (" + v(q, 3) + "/" +
                       v(q, 4) + ") Hareket kaydının ilgili Tahakkuk fişi bulunamadı.. ";
            });
    section(QStringLiteral("--(3)-----Detay Kayıtları Bulunmayan Tahsilat Fişleri------"),
            "SELECT MUKNO, THSFISNO, TARIH FROM TAHSIL WHERE " +
                ledger::orphanSql(ledger::Orphans::CollectionsWithoutLines) + " ORDER BY MUKNO, THSFISNO",
            [&](const db::Query& q) {
                return "Mük No:" + v(q, 0) + " ThsFişNo:" + v(q, 1) + " Tarih:" + v(q, 2) +
                       " Tahsilat fişi detayı bulunamadı.. ";
            });
    // These lines are not deleted by the repair: its step (6) makes the missing TAHSIL voucher for
    // them.
    section(QStringLiteral("--(4)-----Tahsilat Fişi Bulunmayan Hareket Listesi------"),
            "SELECT MUKNO, THSFISNO, HARNO, YIL, DONEM FROM THKTHS WHERE " +
                ledger::orphanSql(ledger::Orphans::LinesWithoutCollection) +
                " ORDER BY MUKNO, THSFISNO, HARNO",
            [&](const db::Query& q) {
                return "Mük No:" + v(q, 0) + " ThsFişNo:" + v(q, 1) + " Hareket No:" + v(q, 2) + " (" + v(q, 3) + "/" +
                       v(q, 4) + " Hareket kaydının ilgili Tahsilat fişi bulunamadı.. ";
            });
    // The totals are compared as the repairs compare them, so what is listed here is exactly
    // what the total repairs change.
    section(QStringLiteral("--(5)-----Detay Tutarları İle Tutarsız Tahakkuk Fiş Listesi------"),
            "SELECT MUKNO, THKFISNO, TARIH FROM TAHAK WHERE " + ledger::batchedRepairSql(ledger::BatchedRepair::AccrualTotals) +
                " ORDER BY TEKSICNO, THKFISNO",
            [&](const db::Query& q) {
                return "Mük No:" + v(q, 0) + " ThkFişNo:" + v(q, 1) + " Tarih:" + v(q, 2) +
                       " Tahakkuk fişi Toplamı Hatalı.. ";
            });
    section(QStringLiteral("--(6)-----Detay Tutarları İle Tutarsız Tahsilat Fiş Listesi------"),
            "SELECT MUKNO, THSFISNO, TARIH FROM TAHSIL WHERE " +
                ledger::batchedRepairSql(ledger::BatchedRepair::CollectionTotals) + " ORDER BY MUKNO, THSFISNO",
            [&](const db::Query& q) {
                return "Mük No:" + v(q, 0) + " ThsFişNo:" + v(q, 1) + " Tarih:" + v(q, 2) +
                       " Tahsilat fişi Toplamı Hatalı.. ";
            });
    // A code counts as defined when HESKOD has it under the own TUR or under TUR '0'. Lines with a
    // null YHKOD are shut out explicitly, since a null equals no code and NOT EXISTS would
    // otherwise list them all. ZERPA_OWN_TUR is joined to the neighbouring literals when compiled,
    // so it must remain a string literal macro.
    section(QStringLiteral("--(7)-----Tanımsız Hesap Kodu Bulunan Hareketler------"),
            QStringLiteral("SELECT TEKSICNO, MUKNO, THKFISNO, HARNO, YHKOD, YIL, DONEM FROM THKTHS WHERE TUR=" ZERPA_OWN_TUR
                           " AND YHKOD IS NOT NULL AND NOT EXISTS (SELECT 1 FROM HESKOD K WHERE K.YHKOD=THKTHS.YHKOD"
                           " AND (K.TUR=" ZERPA_OWN_TUR " OR K.TUR='0')) ORDER BY MUKNO, HARNO"),
            [&](const db::Query& q) {
                // The printed order differs from the SELECT order: MUKNO is column 1, TEKSICNO 0,
                // HARNO 3, THKFISNO 2, YIL 5, DONEM 6 and YHKOD 4.
                return " Mük No:" + v(q, 1) + " Sicil No:" + v(q, 0) + " Hareket No:" + v(q, 3) +
                       " Tahak No:" + v(q, 2) + " (" + v(q, 5) + "/" + v(q, 6) + " Hesap Kodu:" + v(q, 4) +
                       " Hareket kaydına ait Hesap kodu hatalı.. ";
            });
    log(QString(79, '-'));
    // The taxpayer is looked up by TEKSICNO, not by the MUKNO printed first. A voucher whose
    // TEKSICNO is null matches no taxpayer and is listed as well.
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

// Paid lines are money received: their vouchers are made again instead of the lines going. Asked
// only when there is something to make; nothing is held open while the question waits.
void DatabaseCheck::recreateHeaders(const QString& heading, ledger::Orphans orphans, const QString& question,
                                    ledger::RepairOutcome (*recreate)(db::Connection&), const QString& table)
{
    log(heading);
    // Leaving here skips no progress, because the caller counts the step itself after this method
    // returns.
    if (ledger::countOrphans(connection_, orphans) == 0 || !ask(question)) return;
    db::Transaction unit(connection_);
    // Headers that could not be made come back as a count with the first error instead of stopping
    // the unit, so the commit keeps those that were made and both figures are logged.
    const RepairCount made = countOf(recreate(connection_));
    unit.commit();
    log(QStringLiteral("       %1 %2 kaydı oluşturuldu").arg(made.changed).arg(table));
    // The table and the error text are filled in by one call, so a percent sign with a digit
    // inside the error text is not taken for a place to fill.
    if (made.failed > 0)
        log(QStringLiteral("       %1 %2 kaydı oluşturulamadı: %3").arg(made.failed).arg(table, made.firstError));
}

// The order of the steps matters. Vouchers and lines without a person go first, then lines without
// a voucher are deleted or given one, and only then are vouchers without lines removed, so that
// vouchers emptied by the earlier deletes are caught in the same run. Each step commits its own
// unit, so a No or an error later on leaves the finished steps in place.
void DatabaseCheck::repairOrphans()
{
    // The headings run to (10), but (3.1) is a step of its own, which makes eleven calls of
    // stepDone.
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
    const auto askedDelete = [&](const QString& heading, ledger::Orphans orphans, const QString& question) {
        log(heading);
        if (ledger::countOrphans(connection_, orphans) > 0 && ask(question)) {
            db::Transaction unit(connection_);
            // The logged number is what the delete itself removed, not the earlier count, as other
            // desks may change rows while the question is on the screen.
            const qint64 n = ledger::deleteOrphans(connection_, orphans);
            unit.commit();
            logRemoved(n);
        }
        stepDone();
    };

    log(QStringLiteral("--(1)-----TUR Alanı tanımsız Tahakkuk ve Tahsilatların Silinmesi------"));
    {
        // Unlike the deletes that follow, this one asks nothing: rows without a revenue type are
        // removed at once, and the log mentions them only if there were some.
        db::Transaction unit(connection_);
        const qint64 n = ledger::deleteRowsWithoutRevenueType(connection_);
        unit.commit();
        logRemoved(n);
    }
    stepDone();

    askedDelete(QStringLiteral("--(2)-----Sicil Tanımı Bulunmayan Tahakkuk fişlerinin Silinmesi------"),
                ledger::Orphans::AccrualsWithoutPerson,
                QStringLiteral("DİKKAT!  Sicil Tanımı bulunmayan Tahakkuk Kayıtları var.\nBu kayıtların silinmesini "
                               "istiyormusunuz ?"));
    askedDelete(QStringLiteral("--(3)-----Sicil kayıtları bulunmayan Tahsilat kayıtlarının Silinmesi------"),
                ledger::Orphans::CollectionsWithoutPerson,
                QStringLiteral("DİKKAT!  Sicil Tanımı bulunmayan Tahsilat Kayıtları var.\nBu kayıtların silinmesini "
                               "istiyormusunuz ?"));
    askedDelete(QStringLiteral("--(3.1)-----Sicil kayıtları bulunmayan Hareket kayıtlarının Silinmesi------"),
                ledger::Orphans::LinesWithoutPerson,
                QStringLiteral("DİKKAT!  Sicil Tanımı bulunmayan Hareket Kayıtları var.\nBu kayıtların silinmesini "
                               "istiyormusunuz ?"));
    // Takes open lines only. Paid lines without an accrual voucher must still be there for the
    // next step, which builds their voucher from them.
    askedDelete(QStringLiteral("--(4)-----Tahakkuk Fişi olmayan Detay Kayıtlarının silinmesi(Tahsil edilmişler Hariç)------"),
                ledger::Orphans::OpenLinesWithoutAccrual,
                QStringLiteral("DİKKAT!  Ana dosyada bulunmayan Tahakkuk Kayıtları bulunmaktadır\nBu kayıtların "
                               "silinmesini istiyormusunuz? (Tahsil edilmişler hariç)"));

    // Paid lines are money received: their vouchers are made again instead of the lines going.
    recreateHeaders(QStringLiteral("--(5)-----Tahahak Fişi olmayan Detay Kayıtları için Ana(TAHAK) kaydı oluşturma "
                                   "(Tahsil edilmişler)------"),
                    ledger::Orphans::PaidLinesWithoutAccrual,
                    QStringLiteral("DİKKAT!  Ana dosyada (TAHAK) bulunmayan Tahsil edilmiş Hareket Kayıtları "
                                   "bulunmaktadır\nBu kayıtların Ana(TAHAK) dosyasını oluşturmak istermisini?"),
                    ledger::recreateAccrualHeaders, QStringLiteral("TAHAK"));
    stepDone();
    recreateHeaders(QStringLiteral("--(6)-----Tahsilat Fişi olmayan Detay Kayıtları için Ana(TAHSIL) kaydı oluşturma------"),
                    ledger::Orphans::LinesWithoutCollection,
                    QStringLiteral("DİKKAT!  Ana dosyada (TAHSIL) bulunmayan Tahsil edilmiş Hareket Kayıtları "
                                   "bulunmaktadır\nBu kayıtların Ana(TAHSIL) dosyasını oluşturmak istermisini?"),
                    ledger::recreateCollectionHeaders, QStringLiteral("TAHSIL"));
    stepDone();

    // Has to come after step (5) and the line deletes: a voucher that lost its last line above is
    // without lines by now, while one just recreated has the lines it was made for.
    askedDelete(QStringLiteral("--(7)-----THKTHS kaydı bulunmayan TAHAK kayıtlarının silinmesi-------"),
                ledger::Orphans::AccrualsWithoutLines,
                QStringLiteral("DİKKAT!  Detay dosyada bulunmayan Tahakkuk Kayıtları bulunmaktadır\nBu kayıtların "
                               "silinmesini istiyormusunuz ?"));
    askedDelete(QStringLiteral("--(8)-----THKTHS kaydı bulunmayan TAHSIL kayıtlarının silinmesi-------"),
                ledger::Orphans::CollectionsWithoutLines,
                QStringLiteral("DİKKAT!  Detay dosyada bulunmayan Tahsilat Kayıtları bulunmaktadır\nBu kayıtların "
                               "silinmesini istiyormusunuz ?"));

    log(QStringLiteral("--(9)-----Donem Tanımı olmayan Hareketlerin Donem=1 Yapılması------"));
    {
        db::Transaction unit(connection_);
        RepairCount c;
        // Only changed is filled in, so failed stays at its starting value and the step is silent
        // when no line lacked a period.
        c.changed = ledger::fillMissingPeriods(connection_);
        unit.commit();
        if (c.changed > 0) logCount(c, "THKTHS");
    }
    stepDone();

    log(QStringLiteral("--(10)-----Yıl Tanımı olmayan Hareketlere Yıl tanımı yapılması------"));
    {
        db::Transaction unit(connection_);
        RepairCount c;
        // The lines still without a year are counted after this fill, so the failed figure holds
        // just those it could not help. With 7 such lines, 2 of them without a due date, changed
        // is 5 and failed is 2.
        c.changed = ledger::fillMissingYears(connection_);
        unit.commit();
        // A line without a due date has no year to give.
        c.failed = ledger::linesWithoutYear(connection_);
        if (c.failed > 0) c.firstError = QStringLiteral("vade tarihi boş");
        // Unlike step (9), this one also logs when nothing was changed, so that lines which still
        // need a year entered by hand do not go unnoticed.
        if (c.changed > 0 || c.failed > 0) logCount(c, "THKTHS");
    }
    stepDone();
    log(kCheckReportEnd);
}

} // namespace shell
