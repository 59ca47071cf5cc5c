#pragma once

#include "ledger/carried_years.h"
#include "ledger/ledger.h"
#include "ledger/postings.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

namespace db { class Connection; }

// The writes of the declarations on the ledger: the accrual voucher a declaration run's save
// writes, the re-pricing of a voucher's lines after a declaration's tax was corrected, and the
// removal of a declaration year's voucher from the work screen. Like every posting they run
// inside the caller's unit of work (the caller writes its audit record there), never open or end
// it, and say what they could not do: the caller then undoes its unit.
namespace ledger {

// --- the voucher of a declaration run ---

// The header of a declaration run's voucher. The rest is the same for every such voucher:
// revenue type "2", THSDUR "A" (accrued), THKTUR "1", USRNO of the clerk, not transferred, in no
// plan and no restructuring.
struct DeclarationVoucher {
    qint64 THKFISNO = 0;   // 0: drawn here
    qint64 TEKSICNO = 0;
    qint64 MUKNO = 0;
    QDate TARIH;           // the voucher date the clerk typed
    QString DUZ;           // the clerk; cut to kIssuerWidth
    QString ACIK;          // "2024 TAHAKKUK FİŞİ"; cut to kDescriptionWidth
    int USRNO = 0;
};

// Stores the voucher with its lines in one go. Of each line only YHKOD, YIL, DONEM, VTAR, TUTAR,
// KDV and ILGNO (the declaration's BHARNO, or the save's BFISNO for a line of the whole save)
// count: every line is written open, without charge, plan, restructuring or enforcement, with
// TAKNO 1 as the declaration run has always written it, and with the header's revenue type,
// registry, taxpayer and voucher number; it gets its line number and keeps it in `lines`. The header's total is the
// exact sum of TUTAR + KDV of the lines. Returns the header as stored.
VoucherHeader addDeclarationVoucher(db::Connection& connection, const DeclarationVoucher& voucher,
                                    QList<LedgerLine>& lines);

// --- re-pricing a declaration's voucher ---

// The new amount of one stored line.
struct LinePrice {
    qint64 HARNO = 0;
    Money TUTAR;
    Money KDV;
};

struct DeclarationRepricing {
    QList<qint64> notRepriced;   // lines frozen or gone meanwhile: the caller undoes its unit
    VoucherTotal total;          // the header's total after the lines; untouched while notRepriced holds any
    bool done() const { return notRepriced.isEmpty() && !total.missing; }
};

// Writes the new amounts of lines of the voucher (revenue type "2") and then the header's total,
// the exact sum of TUTAR + KDV of all its lines as they now stand. A line is changed only while
// it meets LineRule::UnfrozenButDeclaration: a re-pricing changes exactly the lines that a
// declaration made, so their declaration link does not freeze them, but a line collected,
// restructured, in a plan or under enforcement, or of a voucher transferred to accounting, is
// never changed, whichever desk froze it. The caller locks the voucher and reads its guards
// before; the rule here is the last word.
// `added` are contribution lines the voucher lacked (of them only YHKOD, YIL, DONEM, VTAR, TUTAR,
// KDV and ILGNO count): written open like the declaration run's lines, with the voucher's key,
// before the total.
DeclarationRepricing repriceDeclarationLines(db::Connection& connection, const VoucherKey& key,
                                             const QList<LinePrice>& prices, QList<LedgerLine> added = {});

// --- removing a declaration year's voucher ---

enum class DeclarationVoucherRemoval {
    Removed,       // the header and every line went
    Collected,     // a line is collected: nothing removed
    Transferred,   // the voucher was transferred to accounting: nothing removed
    Instalment,    // a line is in an instalment plan: nothing removed
    Restructured,  // a line is restructured: nothing removed
    Enforcement,   // a line is under enforcement: nothing removed
    OtherYears,    // the voucher carries lines or declarations of another tax year: nothing removed
    Archived,      // lines of the voucher's year are in a plan's, a restructuring's or a
                   // reduction's archive: nothing removed (see `carried`)
    LinesChanged,  // a line was collected between the lock and the removal: the caller undoes its unit
};

struct VoucherRemoval {
    DeclarationVoucherRemoval outcome = DeclarationVoucherRemoval::Removed;
    int rows = 0;          // headers and lines removed
    CarriedYear carried;   // Archived: what holds the year's lines
};

// The year delete of the declaration work screens: the voucher `THKFISNO` of the taxpayer
// (revenue type "2") with all its lines, for the declarations of tax year `YIL`. The header and
// the lines are locked first, so a payment written meanwhile on another desk waits for the
// caller's unit or makes it fail; then, in this order, the accrual voucher deletion's guards
// (voucherGuard: collected, transferred to accounting with the header of registry number
// `TEKSICNO`, in a plan, restructured, under enforcement), a voucher that carries lines or
// declarations of another tax year (a "Tüm Yıllar" voucher: removing it would take the other
// years' tax while their declarations still name it), and lines of the year that a plan, a
// restructuring or a reduction took out of it (archivedYear: the year's tax is still carried, and
// the declarations must not go without it) refuse with nothing removed. The lines go only while
// they are open. A voucher no longer there, and not archived, removes nothing (rows 0).
// `afterLock` (tests only) runs once the rows are locked, before the guards read them.
VoucherRemoval removeDeclarationVoucher(db::Connection& connection, qint64 MUKNO, qint64 TEKSICNO, qint64 THKFISNO,
                                        int YIL, const std::function<void()>& afterLock = {});

} // namespace ledger
