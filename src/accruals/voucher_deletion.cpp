#include "accruals/voucher_deletion.h"
#include "common/codes.h"

#include "ledger/accrual_postings.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "shell/global_settings.h"
#include "shell/rights.h"

#include <algorithm>

namespace accruals {

namespace {

db::Params keyParams(const VoucherKey& key)
{
    return {{"TSN", key.TEKSICNO}, {"MUK", key.MUKNO}, {"TFN", key.THKFISNO}};
}

// The guards of the lines and header read, without the declarations.
DeletionOutcome lineGuards(const VoucherHeader& header, const QList<LedgerLine>& lines)
{
    const auto any = [&](auto test) { return std::any_of(lines.begin(), lines.end(), test); };
    if (any([](const LedgerLine& l) { return l.THSFISNO > 0; })) return DeletionOutcome::Collected;
    if (header.IRSNO > 0) return DeletionOutcome::Transferred;
    if (any([](const LedgerLine& l) { return l.TAKFISNO > 0; })) return DeletionOutcome::Instalment;
    if (any([](const LedgerLine& l) { return l.YFISNO > 0; })) return DeletionOutcome::Restructured;
    if (any([](const LedgerLine& l) { return l.ICRANO > 0; })) return DeletionOutcome::Enforcement;
    return DeletionOutcome::Deleted;
}

struct Stop {
    DeletionOutcome outcome;
};

} // namespace

QString deletionMessage(DeletionOutcome outcome)
{
    switch (outcome) {
    case DeletionOutcome::Deleted:
    case DeletionOutcome::NotConfirmed:
    case DeletionOutcome::DeclaredNotConfirmed: return {};
    case DeletionOutcome::Collected: return QStringLiteral("DİKKAT! Tahsilat Yapılmıştır. Silemezsiniz..");
    case DeletionOutcome::Transferred: return QStringLiteral("DİKKAT! Bu fiş Muhasebeye Aktarılmıştır. Silemezsiniz..");
    case DeletionOutcome::Instalment: return QStringLiteral("DİKKAT! Taksitlendirme Yapılmıştır. Silemezsiniz..");
    case DeletionOutcome::Restructured: return lineGuardMessage(LineGuard::Restructured, LineAction::Delete);
    case DeletionOutcome::Enforcement: return lineGuardMessage(LineGuard::Enforcement, LineAction::Delete);
    case DeletionOutcome::Declared: return QStringLiteral("DİKKAT! Beyan İşlemi Yapılmıştır. Silemezsiniz..");
    case DeletionOutcome::Missing:
    case DeletionOutcome::Failed: return kDeleteFailedMessage;
    }
    return kDeleteFailedMessage;
}

DeletionOutcome deletionGuard(db::Connection& connection, const VoucherKey& key)
{
    const auto header = loadVoucher(connection, key);
    if (!header) return DeletionOutcome::Missing;
    const DeletionOutcome lines = lineGuards(*header, loadLines(connection, key));
    if (lines != DeletionOutcome::Deleted) return lines;
    if (declarationCount(connection, key.MUKNO, key.THKFISNO) > 0) return DeletionOutcome::Declared;
    return DeletionOutcome::Deleted;
}

bool mayDeleteDeclared(const shell::GlobalSettings& settings, DeletionPlace place)
{
    if (place == DeletionPlace::Detail || !settings.loginsOn()) return false;
    const shell::RightLetterSet letters = settings.rights.HAKBUL(kDeclaredDeleteRight);
    return letters.K == QLatin1String("E") && letters.D == QLatin1String("E");
}

shell::AuditRecord deletionAuditRecord(const DeletionRequest& request, const VoucherHeader& header)
{
    const VoucherKey& key = request.key;
    const QString date = header.TARIH.toString("dd.MM.yyyy");
    if (request.place == DeletionPlace::Detail) {
        const TaxpayerPanel& p = request.panel;
        return {("Ad:" + p.name + " Mesleği" + p.MESLEK + " Cins:" + p.sex + " Adres:" + p.address + " Fiş No:" +
                 QString::number(key.THKFISNO) + " Tar:" + date + " Tut:" + header.TUTAR.toDisplay())
                    .left(shell::kAuditDescriptionWidth),
                QStringLiteral("BORC GİR"), QStringLiteral("S"), key.MUKNO, key.TEKSICNO};
    }
    QString prefix = QStringLiteral("Mük.No:");
    if (request.place == DeletionPlace::List0) prefix = QStringLiteral("Mük No:");
    if (request.place == DeletionPlace::List2) prefix = QStringLiteral("MUK No:");
    return {(prefix + QString::number(key.MUKNO) + " Fiş No:" + QString::number(key.THKFISNO) + " Tarih:" + date +
             " Tutar:" + header.TUTAR.toPlain(2))
                .left(shell::kAuditDescriptionWidth),
            QStringLiteral("TAHAKKUK"), QStringLiteral("S"), key.MUKNO, key.THKFISNO};
}

DeletionOutcome executeDeletion(db::Connection& c, const shell::GlobalSettings& settings,
                                const DeletionRequest& request, bool declaredConfirmed, const QDateTime& now,
                                const std::function<void()>& afterUnitStart)
{
    const VoucherKey& key = request.key;
    try {
        db::Transaction unit(c);
        if (afterUnitStart) afterUnitStart();
        const QString where = QStringLiteral(" WHERE TUR=" ZERPA_OWN_TUR " AND TEKSICNO=:TSN AND MUKNO=:MUK AND THKFISNO=:TFN");
        // Locking the rows first: another desk cannot collect, stamp or plan them until the unit
        // ends, and one that did so meanwhile makes the lock fail.
        auto lockHeader = c.prepare("SELECT IRSNO FROM TAHAK" + where + c.dialect().lockSuffix());
        lockHeader.bind(keyParams(key)).exec();
        if (!lockHeader.next()) throw Stop{DeletionOutcome::Missing};
        auto lockLines = c.prepare("SELECT HARNO FROM THKTHS" + where + c.dialect().lockSuffix());
        lockLines.bind(keyParams(key)).exec();
        while (lockLines.next()) {
        }
        const auto header = loadVoucher(c, key);
        if (!header) throw Stop{DeletionOutcome::Missing};
        const QList<LedgerLine> lines = loadLines(c, key);
        const DeletionOutcome guard = lineGuards(*header, lines);
        if (guard != DeletionOutcome::Deleted) throw Stop{guard};
        if (declarationCount(c, key.MUKNO, key.THKFISNO) > 0 && !declaredConfirmed) throw Stop{DeletionOutcome::Declared};
        // Exactly the lines read, each still unfrozen; declarations were judged above.
        QList<qint64> HARNOs;
        for (const LedgerLine& l : lines) HARNOs.append(l.HARNO);
        if (ledger::removeAccrualVoucher(c, key, HARNOs) != ledger::VoucherRemoval::Removed)
            throw Stop{DeletionOutcome::Failed};
        shell::IZLKAYIT(c, now, settings, deletionAuditRecord(request, *header));
        unit.commit();
        return DeletionOutcome::Deleted;
    } catch (const Stop& stop) {
        return stop.outcome;
    } catch (const db::DbError&) {
        return DeletionOutcome::Failed;
    }
}

DeletionCheck checkDeletion(db::Connection& connection, const shell::GlobalSettings& settings,
                            const DeletionRequest& request)
{
    const auto refuse = [](DeletionOutcome outcome) {
        return DeletionCheck{DeletionStep::Refuse, outcome, deletionMessage(outcome)};
    };
    DeletionOutcome guard;
    try {
        guard = deletionGuard(connection, request.key);
    } catch (const db::DbError&) {
        return refuse(DeletionOutcome::Failed);
    }
    if (guard == DeletionOutcome::Declared) {
        if (!mayDeleteDeclared(settings, request.place)) return refuse(DeletionOutcome::Declared);
        return {DeletionStep::AskDeclared, DeletionOutcome::Declared, kDeclaredDeleteQuestion};
    }
    if (guard != DeletionOutcome::Deleted) return refuse(guard);
    return {DeletionStep::Delete, DeletionOutcome::Deleted, {}};
}

} // namespace accruals
