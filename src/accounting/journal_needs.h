#pragma once

#include "accounting/transfer_frame.h"
#include "accounting/transfer_rows.h"

#include <QString>
#include <QStringList>

namespace db { class Connection; }

namespace accounting {

// What a journal voucher needs defined before it is posted. A line without an account, or on an
// account, unit or bank the accounting program does not know, cannot be booked there: such a
// voucher would balance in total but not by account. So before anything is written, every
// account, spending unit and bank account the voucher of the screen's work rows needs is looked
// up; what is missing is named with the place it is defined in, and nothing is posted.
//
// Each gap is one line of the message: what is missing, then where it is defined.
struct JournalNeeds {
    QList<WorkRow> rows;          // the screen's work rows (HARNO order)
    AccountTable accounts;        // the revenue accounts (HESKOD)
    QString workingYear;          // the year units and bank accounts are defined for
    QString unitText;             // "Harcama Birim :" / "İlgili Birim :"
    // Collections only.
    bool collection = false;
    bool grouped = true;          // "Hesapları Gurpla" without "Kdv,Gecikme Birleştir": the budget
    bool merged = true;           // lines take the revenue account's own code
    QString bankText;             // "Banka Hesabı :"
    QString cardAccount;          // "Kredi Kartı Hes:"
    Money cardTotal;
};

// The gaps of the collection voucher: a revenue account (instalments' included) without its
// accounting code, the spending unit and the bank account without their rows of the working year
// (or not chosen), and the card account when something was paid by card.
QStringList collectionJournalGaps(db::Connection& accountingDb, const JournalNeeds& needs);
// The gaps of the accrual voucher: a revenue account without its accounting code and the unit
// without its row of the working year.
QStringList accrualJournalGaps(db::Connection& accountingDb, const JournalNeeds& needs);

// The needs of a screen's request: its work rows and the accounts as they stand now.
JournalNeeds journalNeeds(db::Connection& main, const VoucherRequest& request, const QString& workingYear);
// The gaps of the request's voucher (collection or accrual).
QStringList journalGaps(db::Connection& main, db::Connection& accountingDb, const VoucherRequest& request,
                        const QString& workingYear);

// Our own text: the heading, then the gaps one a line.
inline const QString kJournalGapsMessage =
    QStringLiteral("DİKKAT! Muhasebe fişinin hesapları eksik olduğundan aktarma yapılamadı.");
// The title of the window that lists what is to be defined first, a line each.
inline const QString kJournalGapsTitle = QStringLiteral("Önce Tanımlanması Gerekenler");
// The box names how many; the gaps themselves are listed in a window of their own (they may be
// many: every revenue code of a busy day).
QString journalGapsMessage(const QStringList& gaps);

} // namespace accounting
