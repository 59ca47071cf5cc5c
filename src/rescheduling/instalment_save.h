#pragma once

#include "rescheduling/instalment_plan.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

namespace db { class Connection; }

namespace rescheduling {

inline const QString kPlanVoucherText = QStringLiteral("TAKSİTLENDİRME");
inline const QString kNoPlanRows = QStringLiteral("DİKKAT! Taksit Hareketi Girmelisiniz");
inline const QString kPrincipalMismatch = QStringLiteral("DİKKAT! Taksit Tutarı Tahakkuk Tutarına Eşit Olmalıdır.");
inline const QString kDebtChanged = QStringLiteral("DİKKAT! Borç bilgileri değişmiştir. Liste yeniden hesaplandı.");
inline const QString kSaveFailed = QStringLiteral("DİKKAT! Bilinmeyen bir hata oluştuğundan kayıt yapılamadı.");
inline const QString kWrongVoucherDate = QStringLiteral("DİKKAT! Tarih Hatalı..");

// What F5 saves: the screen's taxpayer, plan number, the lines it gathered and shows, its
// accounts and the plan's count, first date and options.
struct PlanSaveInput {
    QString TUR = QStringLiteral("2");
    qint64 TEKSICNO = 0;
    qint64 MUKNO = 0;
    qint64 TAKFISNO = 0;
    QList<GatheredLine> lines;
    QList<AccountRow> accounts;
    PlanOptions options;
    int N = 0;
    QDate firstDate;
    QDate TARIH;          // "Fiş Tarihi"
    QString DUZ;          // "Düzenleyen"
    int USRNO = 0;
    QDate today;          // the day of the save (ISLTAR, and "due by" of the re-read)
    // Tests break the unit here, after the archive rows are written.
    std::function<void()> afterArchive;
};

// The F5 guards before any write: the message, or empty when the save may run.
QString saveGuardMessage(const DebtTotals& debt, const PlanTotals& plan, const QDate& voucherDate);

enum class SaveOutcome { Saved, LinesChanged };
struct SaveResult {
    SaveOutcome outcome = SaveOutcome::LinesChanged;
    qint64 THKFISNO = 0;    // the plan's voucher
};

// KAYITISLEMI: one unit. It locks and re-reads the lines the plan replaces; when they are not
// exactly the lines the screen gathered (one paid, planned, restructured, enforced or changed
// meanwhile, or a new one due), nothing is written and LinesChanged comes back. Otherwise it
// archives the lines, writes the plan's voucher and its N × accounts lines (voucher TUTAR = the
// sum of the lines), removes the replaced lines, deletes the vouchers the plan emptied, sets the
// total of the vouchers that kept lines, checks the ledger and commits. Any error rolls the
// whole unit back and is raised.
SaveResult KAYITISLEMI(db::Connection& connection, const PlanSaveInput& input);

} // namespace rescheduling
