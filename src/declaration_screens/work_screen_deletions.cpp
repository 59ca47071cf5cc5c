#include "declaration_screens/work_screen_deletions.h"

#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "shell/audit.h"
#include "shell/global_settings.h"
#include "shell/messages.h"
#include "shell/rights.h"

namespace declaration_screens {

namespace {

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

// Runs a delete and shows its refusal or failure; true when it deleted.
template <typename Delete>
bool runDelete(Delete&& remove)
{
    try {
        const DeletionOutcome outcome = remove();
        if (!outcome.refusal.isEmpty()) shell::showWarning(outcome.refusal);
        return outcome.deleted;
    } catch (const db::DbError& error) {
        shell::showWarning(kDeleteFailed + QLatin1Char('\r') + error.message());
        return false;
    }
}

} // namespace

bool deletionAllowed(const shell::GlobalSettings& settings, const QString& code)
{
    const QString letter = settings.rights.HAKBUL(code).S;
    if (letter == QLatin1String("H")) return false;
    return shell::isAllowed(settings, code, shell::Right::Delete);
}

int workingYearDeclarations(db::Connection& c, qint64 MUKNO, int workingYear, qint64 EMHARNO)
{
    return int(count(c, "select COUNT(*) SAY from BEYAN WHERE MUKNO=:MUK AND YIL=:YL AND EMHARNO=:EMN",
                     {{"MUK", MUKNO}, {"YL", workingYear}, {"EMN", EMHARNO}}));
}

DeletionOutcome deleteProperty(db::Connection& c, const shell::GlobalSettings& settings, const QDateTime& at,
                               qint64 MUKNO, const QString& BILGI, const QString& EMTUR, qint64 EMHARNO)
{
    db::Transaction unit(c);
    if (c.exec("DELETE FROM ZERPA WHERE MUKNO=:ABN AND EMHARNO=:EHN AND EMTUR=:EMT",
               {{"ABN", MUKNO}, {"EHN", EMHARNO}, {"EMT", EMTUR}}) == 0)
        return refuse(unit, kRecordMissing);
    const QString description = "Zerpa:" + EMTUR + "/" + QString::number(EMHARNO) + " Mük.No:" +
                                QString::number(MUKNO) + " Ad.Soy:" + BILGI;
    shell::IZLKAYIT(c, at, settings,
                    {description.left(shell::kAuditDescriptionWidth), QStringLiteral("BEYAN LST"), QStringLiteral("S"),
                     MUKNO, EMHARNO});
    unit.commit();
    return {true, {}};
}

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
    if (count(c,
              "SELECT COUNT(*) SAY from THKTHS WHERE TUR=:TUR AND THKFISNO=:TSN AND MUKNO=:MUK AND YHKOD=:YK"
              " AND YIL=:YL",
              {{"TUR", kOwnRevenue},
               {"TSN", row.THKFISNO},
               {"MUK", row.MUKNO},
               {"YK", accountOfKind(settings, row.EMTUR)},
               {"YL", QString::number(row.YIL)}}) > 0)
        return refuse(unit, kRowAccruedRefusal);
    if (c.exec("DELETE FROM BEYAN WHERE MUKNO=:ABN AND BHARNO=:TSN AND YIL=:YL",
               {{"ABN", row.MUKNO}, {"TSN", row.BHARNO}, {"YL", row.YIL}}) == 0)
        return refuse(unit, kRecordMissing);
    const QString description = "Beyan:" + row.EMTUR + "/" + QString::number(row.EMHARNO) +
                                " Yıl:" + QString::number(row.YIL) + " Mük.No:" + QString::number(row.MUKNO) +
                                " Ad.Soy:" + row.BILGI;
    shell::IZLKAYIT(c, at, settings,
                    {description.left(shell::kAuditDescriptionWidth), QStringLiteral("ABONE LST"), QStringLiteral("S"),
                     row.MUKNO, row.EMHARNO});
    unit.commit();
    return {true, {}};
}

DeletionOutcome deleteYearGroup(db::Connection& c, const shell::GlobalSettings& settings, const QDateTime& at,
                                const YearGroupToDelete& group)
{
    if (group.YIL == 0) return {false, {}};
    db::Transaction unit(c);
    const db::Params voucher{{"TUR", kOwnRevenue}, {"ABN", group.MUKNO}, {"THN", group.THKFISNO}};
    qint64 removed = 0;
    if (group.THKFISNO != 0) {
        // Lock the voucher first: a payment written meanwhile elsewhere then waits for this unit or
        // fails it, and the guards below read what this unit deletes.
        c.exec("UPDATE TAHAK SET IRSNO=IRSNO WHERE TUR=:TUR AND MUKNO=:ABN AND THKFISNO=:THN", voucher);
        c.exec("UPDATE THKTHS SET THSFISNO=THSFISNO WHERE TUR=:TUR AND MUKNO=:ABN AND THKFISNO=:THN", voucher);
        if (count(c, "select COUNT(*) SAY from THKTHS WHERE TUR=:TUR AND THKFISNO=:THN AND MUKNO=:ABN AND THSFISNO>0",
                  voucher) >= 1)
            return refuse(unit, kYearCollectedRefusal);
        if (count(c,
                  "SELECT COUNT(*) from TAHAK WHERE TUR=:TUR AND TEKSICNO=:TSN AND MUKNO=:ABN AND THKFISNO=:THN"
                  " AND IRSNO>=1",
                  {{"TUR", kOwnRevenue}, {"TSN", group.TEKSICNO}, {"ABN", group.MUKNO}, {"THN", group.THKFISNO}}) >= 1)
            return refuse(unit, kYearTransferredRefusal);
        removed += c.exec("DELETE FROM TAHAK WHERE TUR=:TUR AND MUKNO=:ABN AND THKFISNO=:THN", voucher);
        removed += c.exec("DELETE FROM THKTHS WHERE TUR=:TUR AND MUKNO=:ABN AND THKFISNO=:THN", voucher);
    }
    // A row saved without a voucher may hold NULL: it is listed in the voucher-0 group and goes
    // with it.
    removed += c.exec("DELETE FROM BEYAN WHERE MUKNO=:ABN AND COALESCE(THKFISNO,0)=:FN AND YIL=:YL",
                      {{"ABN", group.MUKNO}, {"FN", group.THKFISNO}, {"YL", group.YIL}});
    // A group deleted meanwhile on another desk: no audit row for a delete that removed nothing.
    if (removed == 0) return refuse(unit, kRecordMissing);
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
    struct Guard {
        const char* sql;
        bool byRegistry;     // also keyed by the registry number
        bool ownRevenueOnly; // rows of other revenue types never refuse
        const QString& message;
    };
    const Guard guards[] = {
        {"select COUNT(*) SAY from ZERPA WHERE MUKNO=:MUK AND KAPALI<>'E'", false, false, kOpenPropertyRefusal},
        {"select COUNT(*) SAY from ZERPA WHERE MUKNO=:MUK", false, false, kOpenPropertyRefusal},
        {"select COUNT(*) SAY from BEYAN WHERE MUKNO=:MUK", false, false, kDeclarationRefusal},
        {"select COUNT(*) SAY from TAHAK WHERE TUR=:TUR AND TEKSICNO=:TSN AND MUKNO=:MUK", true, true, kAccrualRefusal},
        {"select COUNT(*) SAY from TAHSIL WHERE TUR=:TUR AND TEKSICNO=:TSN AND MUKNO=:MUK", true, true,
         kCollectionRefusal},
        {"select COUNT(*) SAY from EMANET WHERE TUR=:TUR AND MUKNO=:MUK", false, true, kCollectionRefusal},
        {"select COUNT(*) SAY from ESTHK WHERE TUR=:TUR AND MUKNO=:MUK", false, true, kAccrualRefusal},
    };
    db::Transaction unit(c);
    for (const Guard& guard : guards) {
        db::Params params{{"MUK", MUKNO}};
        if (guard.byRegistry) params.append({"TSN", TEKSICNO});
        if (guard.ownRevenueOnly) params.append({"TUR", kOwnRevenue});
        if (count(c, QString::fromUtf8(guard.sql), params) > 0) return refuse(unit, guard.message);
    }
    if (c.exec("DELETE FROM MUKELLEF WHERE MUKNO=:ABN AND TEKSICNO=:TSN", {{"ABN", MUKNO}, {"TSN", TEKSICNO}}) == 0)
        return refuse(unit, kTaxpayerMissing);
    const QString description =
        "Mük.No:" + QString::number(MUKNO) + " Adı:" + BILGI + " Sicil No" + QString::number(TEKSICNO);
    shell::IZLKAYIT(c, at, settings,
                    {description.left(shell::kAuditDescriptionWidth), QStringLiteral("MÜKELLEF L"), QStringLiteral("S"),
                     MUKNO, TEKSICNO});
    unit.commit();
    return {true, {}};
}

bool runPropertyDelete(db::Connection& c, const shell::GlobalSettings& settings, const QDateTime& at,
                       const PropertyCommand& command)
{
    if (!deletionAllowed(settings, kPropertyRightCode)) {
        shell::showWarning(kPropertyDeleteRefused);
        return false;
    }
    if (!shell::askYesNo(kPropertyDeleteQuestion)) return false;
    if (workingYearDeclarations(c, command.MUKNO, command.workingYear, command.EMHARNO) > 0 &&
        !shell::askYesNo(kPropertyDeclaredQuestion))
        return false;
    return runDelete([&] {
        return deleteProperty(c, settings, at, command.MUKNO, command.BILGI, command.EMTUR, command.EMHARNO);
    });
}

bool runDeclarationRowDelete(db::Connection& c, const shell::GlobalSettings& settings, const QDateTime& at,
                             const RowToDelete& row)
{
    if (!deletionAllowed(settings, kDeclarationRightCode)) {
        shell::showWarning(kDeclarationDeleteRefused);
        return false;
    }
    if (!shell::askYesNo(kRowDeleteQuestion)) return false;
    return runDelete([&] { return deleteDeclarationRow(c, settings, at, row); });
}

bool runYearGroupDelete(db::Connection& c, const shell::GlobalSettings& settings, const QDateTime& at,
                        const YearGroupToDelete& group)
{
    if (group.YIL == 0) return false;
    if (!deletionAllowed(settings, kDeclarationRightCode)) {
        shell::showWarning(kDeclarationDeleteRefused);
        return false;
    }
    if (!shell::askYesNo(kYearDeleteQuestion)) return false;
    return runDelete([&] { return deleteYearGroup(c, settings, at, group); });
}

bool runTaxpayerDelete(db::Connection& c, const shell::GlobalSettings& settings, const QDateTime& at,
                       qint64 MUKNO, qint64 TEKSICNO, const QString& BILGI)
{
    if (!deletionAllowed(settings, kTaxpayerRightCode)) return false;
    if (!shell::askYesNo(kTaxpayerDeleteQuestion)) return false;
    return runDelete([&] { return deleteTaxpayer(c, settings, at, MUKNO, TEKSICNO, BILGI); });
}

} // namespace declaration_screens
