#pragma once

#include "accruals/ledger.h"
#include "shell/right_codes.h"
#include "accruals/voucher_entry.h"
#include "shell/audit.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace db { class Connection; }
namespace shell { class GlobalSettings; }

namespace accruals {

// Where a whole voucher is deleted from: the taxpayer detail or one of the four accrual list
// layouts. They share one rule and differ in the declaration guard and the audit record.
enum class DeletionPlace { Detail, List0, List1, List2, List3 };

enum class DeletionOutcome {
    Deleted,
    NotConfirmed,             // No to the first question
    Collected,                // "DİKKAT! Tahsilat Yapılmıştır. Silemezsiniz.."
    Transferred,              // "DİKKAT! Bu fiş Muhasebeye Aktarılmıştır. Silemezsiniz.."
    Instalment,               // "DİKKAT! Taksitlendirme Yapılmıştır. Silemezsiniz.."
    Restructured,             // the voucher screen's delete message of a restructured line
    Enforcement,              // ... of a line under enforcement
    Declared,                 // "DİKKAT! Beyan İşlemi Yapılmıştır. Silemezsiniz.."
    DeclaredNotConfirmed,     // No to the second question of the lists
    Missing,                  // the voucher is gone
    Failed,                   // "DİKKAT! Bilinmeyen Hata Oluştuğundan Silinemedi.."
};
QString deletionMessage(DeletionOutcome outcome);

inline const QString kDeleteQuestion =
    QStringLiteral("DİKKAT!  Bu Tahakkuk Fişi Silinecektir. Onaylıyormusunuz");
inline const QString kDeclaredDeleteQuestion =
    QStringLiteral("DİKKAT! Beyan İşlemi Yapılmıştır.Silinmesini Onaylıyormusunuz");
inline const QString kDeleteFailedMessage = QStringLiteral("DİKKAT! Bilinmeyen Hata Oluştuğundan Silinemedi..");

// The right whose add and change letters let the lists delete a voucher declarations made.
inline const QString& kDeclaredDeleteRight = shell::right_code::kDeclarationAccrualCheck;

struct DeletionRequest {
    VoucherKey key;
    DeletionPlace place = DeletionPlace::Detail;
    // The taxpayer as the detail screen shows him, for its audit description.
    TaxpayerPanel panel;
};

// The guards of a voucher as the database holds them now, in their order: collected lines,
// transfer to accounting, instalment lines, restructured lines, lines under enforcement, then
// declarations made from the voucher. Deleted when none holds.
DeletionOutcome deletionGuard(db::Connection& connection, const VoucherKey& key);

// Whether the place may delete a voucher that declarations made: never from the detail; from
// the lists only with logins on and right 107 holding "E" for both add and change.
bool mayDeleteDeclared(const shell::GlobalSettings& settings, DeletionPlace place);

// The audit record of a deletion at a place.
shell::AuditRecord deletionAuditRecord(const DeletionRequest& request, const VoucherHeader& header);

// The deletion in one unit: the voucher and its lines are locked and read, the guards checked
// on what was read (declarations pass only when `declaredConfirmed`), exactly the lines read are
// deleted, each under the change rule, then the header while it is still not transferred; every
// statement must hit its rows, and the audit record is written in the unit. Anything else rolls
// it all back. `afterUnitStart` lets tests act as another desk once the unit has begun. A
// refusal of the database (Failed) leaves its sentences in `reason` when given.
DeletionOutcome executeDeletion(db::Connection& connection, const shell::GlobalSettings& settings,
                                const DeletionRequest& request, bool declaredConfirmed, const QDateTime& now,
                                const std::function<void()>& afterUnitStart = {}, QString* reason = nullptr);

// What the command does after its first question, judged on the database as it is now: refuse
// with the guard's message (a voucher gone or unreadable is a failure), ask the second question
// of a declared voucher that this place and the rights let go, or delete.
enum class DeletionStep { Refuse, AskDeclared, Delete };
struct DeletionCheck {
    DeletionStep step = DeletionStep::Refuse;
    DeletionOutcome outcome = DeletionOutcome::Failed;   // Refuse: why; AskDeclared: Declared
    QString text;                                        // Refuse: the message; AskDeclared: the question
};
DeletionCheck checkDeletion(db::Connection& connection, const shell::GlobalSettings& settings,
                            const DeletionRequest& request);

// The whole command as the screens run it (voucher_deletion_commands.cpp): the question, the
// guards with their messages, the declaration rule with its second question, the deletion, and
// the failure message.
DeletionOutcome deleteVoucherAsked(db::Connection& connection, const shell::GlobalSettings& settings,
                                   const DeletionRequest& request, const QDateTime& now,
                                   const std::function<void()>& afterUnitStart = {});

} // namespace accruals
