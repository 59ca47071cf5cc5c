#pragma once

#include "rescheduling/restructuring_calc.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace db { class Connection; }
namespace shell { class GlobalSettings; }

namespace rescheduling {

inline const QString kNoDebtCalculated = QStringLiteral("DİKKAT! Borç Hesaplanmamış.");
inline const QString kRestructuringDebtChanged =
    QStringLiteral("DİKKAT! Borç bilgileri değişmiştir. Liste yeniden hesaplandı.");
inline const QString kRestructuringSaveFailed =
    QStringLiteral("DİKKAT! Bilinmeyen bir hata oluştuğundan kayıt yapılamadı.");
inline const QString kRestructuringVoucherText = QStringLiteral(" S.K. YAPILANDIRMA");
inline const QString kRestructuringVoucherType = QStringLiteral("6");

// What F5 saves: the screen's taxpayer and law, the working rows as computed and shown, the
// option, the first due date (already a date, see firstDueDate) and the voucher's header.
struct RestructuringSaveInput {
    QString TUR = QStringLiteral("2");
    qint64 TEKSICNO = 0;
    qint64 MUKNO = 0;
    QString lawNo;
    QDate cutOffDate;
    int lawYear = 0;
    QList<WorkingRow> rows;
    int option = kCashOption;
    QDate firstDate;
    QDate TARIH;          // "İşlem Tarihi"
    QString DUZ;          // "Düzenleyen"
    int USRNO = 0;
    QDateTime now;        // ISLTAR, the audit row's moment, and the rebuild's charges
    RestructuringContext context;   // the rebuild's charge rules
    // The audit row's texts as the screen shows them.
    QString STBILGI;
    QString STABNO;
    QString ETAR;
    const shell::GlobalSettings* settings = nullptr;   // none: no audit row (logic tests)
    // Tests break the unit here, after the archive rows are written.
    std::function<void()> afterArchive;
};

// One revenue account of the rows: A the new amount, X the index amount (the sum of the rows'
// four-decimal index amounts), C the coefficient increase; its lines carry A, X and C split in
// cents, the remainder on the last, so that each adds up to the account's own amount.
struct RestructuringAccount {
    QString YHKOD;
    Money A, X, C;
};
QList<RestructuringAccount> restructuringAccounts(const QList<WorkingRow>& rows, int option);

// One line the save writes.
struct RestructuringLine {
    int YTAKNO = 1;
    QDate VTAR;
    QString YHKOD;
    Money TUTAR, TEFE, KATS;
};
// Instalment by instalment, accounts in code order; every account whose A is not 0.
QList<RestructuringLine> restructuringLines(const QList<RestructuringAccount>& accounts, int instalmentCount,
                                            const QDate& firstDate);

// The F5 guard before any write: the message, or empty.
QString restructuringSaveGuard(const QList<WorkingRow>& rows);

enum class RestructuringOutcome { Saved, LinesChanged };
struct RestructuringSaveResult {
    RestructuringOutcome outcome = RestructuringOutcome::LinesChanged;
    qint64 YFISNO = 0;
    qint64 THKFISNO = 0;
    Money total;
    QList<WorkingRow> rebuilt;   // LinesChanged: the rows gathered again, the option applied
    QStringList changedLines;    // LinesChanged: the lines that differed, as the clerk finds them
};

// What the screen says when the lines changed: kRestructuringDebtChanged, then the lines that
// changed, one a line ("Fiş No:10 Satır No:5002 2021/1 İLAN BEDELİ"), at most ten of them.
QString restructuringChangedMessage(const RestructuringSaveResult& result);

// KAYITISLEMI: one unit with its audit row. It locks and re-reads the lines the rows replace
// (open as the gathering takes them: THSFISNO 0 or empty); when one was paid, planned,
// restructured, removed or changed, or a new one is due, nothing is written and the rows come
// back rebuilt. Otherwise it archives the locked lines ("3"), writes the voucher ("6", TUTAR the
// sum of its lines = the sum of TUT3) and its lines, removes the old lines, deletes emptied
// vouchers and repairs the others' totals, checks the ledger, writes the audit row and commits.
// Any error rolls everything back and is raised.
RestructuringSaveResult saveRestructuring(db::Connection& connection, const RestructuringSaveInput& input);

} // namespace rescheduling
