#pragma once

#include "ledger/archive.h"

#include <QList>
#include <QString>
#include <QtGlobal>

namespace db { class Connection; }

// Whether a year's tax is still carried by the books. The declarations of a taxpayer for a tax
// year name the accrual voucher written for them (BEYAN.THKFISNO); as long as that voucher's lines
// of the year are in the ledger, or in the archive of a plan, a restructuring or a reduction that
// took them out, the year's tax is owed (or was settled) once already, and a writer that would
// write or put back that tax again would charge it twice. Re-accrual, the reduction undo and the
// schedule undo ask here inside their unit, before they write, and refuse with their own message.
namespace ledger {

enum class YearCarrier {
    None,           // nothing carries the year: its tax may be accrued anew
    Voucher,        // the voucher (lines of the year, or its header) is in the ledger
    Plan,           // an instalment plan took the lines (archive ISLTUR "2")
    Restructuring,  // a restructuring took the lines (archive ISLTUR "3")
    Reduction,      // a reduction took the lines (archive ISLTUR "1")
};

struct CarriedYear {
    YearCarrier by = YearCarrier::None;
    qint64 number = 0;   // the voucher's number, or the plan's (TAKFISNO) or restructuring's (YFISNO)
    bool carried() const { return by != YearCarrier::None; }
    bool operator==(const CarriedYear&) const = default;
};

// THE rule: whether the tax of taxpayer MUKNO's declarations of tax year YIL that name voucher
// THKFISNO is still carried, and by what, first match wins: lines of that voucher and year in the
// ledger (revenue type "2"); archive rows of that voucher and year of a plan, a restructuring or
// a reduction (covered by payments or not: a plan paid off carries its year as well); the
// voucher's header. Voucher number 0 carries nothing: declarations saved without a voucher were
// never accrued, and number 0 also marks the lines of collections without an accrual.
CarriedYear carriedYear(db::Connection& connection, qint64 MUKNO, qint64 THKFISNO, int YIL);

// The archive's part of that rule alone: whether a plan, a restructuring or a reduction holds
// lines of that voucher and year, and which (a plan before a restructuring before a reduction).
CarriedYear archivedYear(db::Connection& connection, qint64 MUKNO, qint64 THKFISNO, int YIL);
// The same over every year of the voucher: whether any of its lines were taken off it.
CarriedYear archivedVoucher(db::Connection& connection, qint64 MUKNO, qint64 THKFISNO);

// For the messages: "123 Nolu Tahakkuk Fişinde", "45 Nolu Taksitlendirmede", "7 Nolu
// Yapılandırmada", "123 Nolu Tahakkuk Fişinin Azaltan Kayıtlarında"; empty for None.
QString carrierText(const CarriedYear& carried);

// For a writer about to put archived lines of voucher THKFISNO back into the ledger (the
// reduction undo, the schedule undo): whether the declarations whose tax those lines are have
// their year carried by another voucher now, so that putting the lines back would charge the
// year twice. The declarations are found through the lines' link (ILGNO = a declaration's BHARNO
// or its save's BFISNO) among the taxpayer's declarations of each line's year; when the voucher
// was made by declarations (THKTUR "1") and no declaration of that year names it any more, every
// declaration of the year counts. Each one that names another voucher is asked carriedYear; the
// first carrier found is returned, None when the lines may go back. Declarations that still name
// THKFISNO are this voucher's own: the lines go back where they were.
CarriedYear yearCarriedElsewhere(db::Connection& connection, const QList<ArchiveRow>& rows);

} // namespace ledger
