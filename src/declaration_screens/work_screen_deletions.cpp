/*
 * Removes properties, declaration rows, year groups and taxpayers, and answers with success or a
 * refusal text. The row and year-group deletes open their own transaction, in which the guards
 * come first, then the delete, then the audit record and the commit. The property and taxpayer
 * deletes are handed to the property and registry libraries, and only their result is translated
 * here. `refuse` commits as well, so it may be called only while the unit has changed nothing; a
 * unit that is already half done has to end with an exception.
 */
#include "declaration_screens/work_screen_deletions.h"

#include "platform/db/connection.h"
#include "ledger/declaration_postings.h"
#include "ledger/voucher_guards.h"
#include "platform/db/db_error.h"
#include "property/property_record.h"
#include "registry/taxpayer.h"
#include "shell/audit.h"
#include "shell/global_settings.h"
#include "shell/rights.h"

namespace declaration_screens {

namespace {

// The TUR value the accrual guard filters on; ledger lines with another TUR do not block the
// delete of a declaration row.
const QString kOwnRevenue = QStringLiteral("2");

qint64 count(db::Connection& c, const QString& sql, const db::Params& params)
{
    return c.scalar(sql, params).toLongLong();
}

// A refused delete: the unit read its guards only, so closing it keeps every table as it was.
DeletionOutcome refuse(db::Transaction& unit, const QString& message)
{
    unit.commit();
    return {false, message};
}

} // namespace

bool deletionAllowed(const shell::GlobalSettings& settings, const QString& code)
{
    // An "H" refuses before `isAllowed` is consulted, so it holds even where that call would
    // permit the delete. Every other letter leaves the decision to `isAllowed`.
    const QString letter = settings.rights.HAKBUL(code).S;
    if (letter == QLatin1String("H")) return false;
    return shell::isAllowed(settings, code, shell::Right::Delete);
}

int workingYearDeclarations(db::Connection& c, qint64 MUKNO, int workingYear, qint64 EMHARNO)
{
    return property::declarationCount(c, MUKNO, workingYear, EMHARNO);
}

DeletionOutcome deleteProperty(db::Connection& c, const shell::GlobalSettings& settings, const QDateTime& at,
                               qint64 MUKNO, const QString& BILGI, const QString& EMTUR, qint64 EMHARNO)
{
    // The property list's delete, with this screen's audit record: one delete for both doors.
    const std::optional<PropertyKind> kind = propertyKindFromCode(EMTUR);
    // The name stands last, so the cut to the audit width shortens it before it reaches the kind
    // and the numbers.
    const QString description = "Zerpa:" + EMTUR + "/" + QString::number(EMHARNO) + " Mük.No:" +
                                QString::number(MUKNO) + " Ad.Soy:" + BILGI;
    // `!kind` has to be tested first, because `*kind` on an empty optional is undefined. An
    // unknown kind code and a delete that returns false both end in the same missing-record text.
    if (!kind || !property::deleteProperty(c, MUKNO, *kind, EMHARNO, description.left(shell::kAuditDescriptionWidth),
                                           QStringLiteral("BEYAN LST"), settings, at))
        return {false, kRecordMissing};
    return {true, {}};
}

// The code is compared exactly: "1 " with a trailing blank matches no kind and gives a null
// string, as any unknown code does.
QString accountOfKind(const shell::GlobalSettings& settings, const QString& EMTUR)
{
    if (EMTUR == QLatin1String("1")) return settings.ETANIM.BN;
    if (EMTUR == QLatin1String("2")) return settings.ETANIM.A1;
    if (EMTUR == QLatin1String("3")) return settings.ETANIM.A2;
    return {};
}

DeletionOutcome deleteDeclarationRow(db::Connection& c, const shell::GlobalSettings& settings, const QDateTime& at,
                                     const RowToDelete& row)
{
    db::Transaction unit(c);
    // All five conditions must meet in one line. For a row of kind "2" and year 2020, a single
    // 2020 line of its voucher on account A1 refuses the delete; a line on BN, or one of 2019,
    // does not count. The year is bound as text here but as a number in the BEYAN delete below.
    if (count(c,
              "SELECT COUNT(*) SAY from THKTHS WHERE TUR=:TUR AND THKFISNO=:TSN AND MUKNO=:MUK AND YHKOD=:YK"
              " AND YIL=:YL",
              {{"TUR", kOwnRevenue},
               {"TSN", row.THKFISNO},
               {"MUK", row.MUKNO},
               // The account as the settings row names it now (another desk may have renumbered it).
               {"YK", accountOfKind(settings.withAccountsAsStored(c), row.EMTUR)},
               {"YL", QString::number(row.YIL)}}) > 0)
        return refuse(unit, kRowAccruedRefusal);
    // The number of deleted rows doubles as the existence test: 0 means the row is already gone,
    // and the function leaves before an audit record is written for it.
    if (c.exec("DELETE FROM BEYAN WHERE MUKNO=:ABN AND BHARNO=:TSN AND YIL=:YL",
               {{"ABN", row.MUKNO}, {"TSN", row.BHARNO}, {"YL", row.YIL}}) == 0)
        return refuse(unit, kRecordMissing);
    const QString description = "Beyan:" + row.EMTUR + "/" + QString::number(row.EMHARNO) +
                                " Yıl:" + QString::number(row.YIL) + " Mük.No:" + QString::number(row.MUKNO) +
                                " Ad.Soy:" + row.BILGI;
    // Must stay ahead of the commit, so that the delete and its audit record are kept or lost
    // together.
    shell::IZLKAYIT(c, at, settings,
                    {description.left(shell::kAuditDescriptionWidth), QStringLiteral("ABONE LST"), QStringLiteral("S"),
                     row.MUKNO, row.EMHARNO});
    unit.commit();
    return {true, {}};
}

DeletionOutcome deleteYearGroup(db::Connection& c, const shell::GlobalSettings& settings, const QDateTime& at,
                                const YearGroupToDelete& group, const std::function<void()>& afterLock)
{
    // The empty refusal text makes `runDelete` return false without showing a message.
    if (group.YIL == 0) return {false, {}};
    db::Transaction unit(c);
    qint64 removed = 0;
    if (group.THKFISNO != 0) {
        // The voucher goes first, under its lock and guards (see ledger::removeDeclarationVoucher).
        const ledger::VoucherRemoval voucher =
            ledger::removeDeclarationVoucher(c, group.MUKNO, group.TEKSICNO, group.THKFISNO, group.YIL, afterLock);
        // Of the outcomes listed, only Removed goes on to the declaration rows; the others leave
        // the function from inside the switch. A new outcome needs its own case, since one without
        // a case would fall through to the BEYAN delete as if the voucher were gone.
        switch (voucher.outcome) {
        case ledger::DeclarationVoucherRemoval::Removed: break;
        case ledger::DeclarationVoucherRemoval::Collected: return refuse(unit, kYearCollectedRefusal);
        case ledger::DeclarationVoucherRemoval::Transferred: return refuse(unit, kYearTransferredRefusal);
        case ledger::DeclarationVoucherRemoval::Instalment:
            return refuse(unit, ledger::voucherGuardMessage(ledger::VoucherGuard::Instalment));
        case ledger::DeclarationVoucherRemoval::Restructured:
            return refuse(unit, ledger::voucherGuardMessage(ledger::VoucherGuard::Restructured));
        case ledger::DeclarationVoucherRemoval::Enforcement:
            return refuse(unit, ledger::voucherGuardMessage(ledger::VoucherGuard::Enforcement));
        case ledger::DeclarationVoucherRemoval::OtherYears: return refuse(unit, kYearOtherYearsRefusal);
        case ledger::DeclarationVoucherRemoval::Archived:
            return refuse(unit, kYearArchivedRefusal.arg(ledger::carrierText(voucher.carried)));
        // Thrown rather than refused because `refuse` would commit the part already removed.
        // `runDelete` catches the error and shows its text under kDeleteFailed.
        case ledger::DeclarationVoucherRemoval::LinesChanged:
            // Half removed: the error undoes the unit.
            throw db::DbError(QStringLiteral("Tahakkuk satırları silinirken değişti: fiş %1").arg(group.THKFISNO));
        }
        // Voucher rows and declaration rows share one count: 3 reported by the ledger and 2
        // deleted from BEYAN make 5. A group whose declarations are gone but whose voucher was
        // still removed therefore counts as deleted and is audited.
        removed += voucher.rows;
    }
    // A row saved without a voucher may hold NULL: it is listed in the voucher-0 group and goes
    // with it.
    removed += c.exec("DELETE FROM BEYAN WHERE MUKNO=:ABN AND COALESCE(THKFISNO,0)=:FN AND YIL=:YL",
                      {{"ABN", group.MUKNO}, {"FN", group.THKFISNO}, {"YL", group.YIL}});
    // A group deleted meanwhile on another desk: no audit row for a delete that removed nothing.
    if (removed == 0) return refuse(unit, kRecordMissing);
    // One audit record covers the whole group, however many rows went with it.
    const QString description = "Toplu Beyan Yıl:" + QString::number(group.YIL) +
                                " Thk.No:" + QString::number(group.THKFISNO) +
                                " Mük.No:" + QString::number(group.MUKNO) + " Ad.Soy:" + group.BILGI;
    shell::IZLKAYIT(c, at, settings,
                    {description.left(shell::kAuditDescriptionWidth), QStringLiteral("ABONE LST"), QStringLiteral("S"),
                     group.MUKNO, group.EMHARNO});
    unit.commit();
    return {true, {}};
}

DeletionOutcome deleteTaxpayer(db::Connection& c, const shell::GlobalSettings& settings, const QDateTime& at,
                               qint64 MUKNO, qint64 TEKSICNO, const QString& BILGI)
{
    // The registry's one delete: the same hold and the same guards, read from the number
    // catalogue, as the taxpayer list's delete.
    const registry::TaxpayerDeleted deleted = registry::deleteTaxpayer(c, MUKNO, TEKSICNO, settings, at, BILGI);
    // Result and text pass through unchanged, so the wording of a refusal is decided in the
    // registry.
    return {deleted.deleted, deleted.refusal};
}

} // namespace declaration_screens
