#pragma once

#include "common/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace db { class Connection; }

namespace ledger {

// The archive of replaced ledger lines (ESTHK). A reduction, an instalment plan or a
// restructuring takes lines out of THKTHS; each is kept here with its voucher's header data so
// that the operation can be undone or cancelled, and its screens can show what was replaced.
inline const QString kReductionOperation = QStringLiteral("1");
inline const QString kInstalmentOperation = QStringLiteral("2");
inline const QString kRestructuringOperation = QStringLiteral("3");

// One archived line: the line's own columns and its voucher's header, as they were.
struct ArchiveRow {
    QString TUR;
    qint64 TEKSICNO = 0;
    qint64 MUKNO = 0;
    qint64 HARNO = 0;
    qint64 THKFISNO = 0;
    QDate THKTAR;
    QString THKTUR;
    QString THSDUR;
    QDate VTAR;
    QString YIL;
    int DONEM = 0;
    QString YHKOD;
    Money TUTAR;
    Money KDV;
    qint64 ILGNO = 0;
    qint64 YFISNO = 0;
    qint64 TAKFISNO = 0;
    QString ACIK;
    qint64 IRSNO = 0;
    QString ISLTUR;
    QDate ISLTAR;
    int SD = 0;
    // What a restore needs besides the base columns: the line's instalment number and its
    // enforcement columns; and what a line an earlier schedule made still carries of it (its
    // restructuring instalment number, its index and coefficient or charge and deferral parts,
    // each empty where the line held none).
    int TAKNO = 0;
    qint64 ICRANO = 0;
    qint64 EICRNO = 0;
    Money ETUTAR;
    qint64 YTAKNO = 0;
    std::optional<Money> TEFE;
    std::optional<Money> KATS;
};

// One archived voucher of an operation: the rows that share the voucher's number and header.
struct ArchivedVoucher {
    qint64 THKFISNO = 0;
    QDate THKTAR;
    QString THKTUR;
    QString THSDUR;
    QString ACIK;
    qint64 IRSNO = 0;
    QList<ArchiveRow> rows;
    Money total() const;
};

// The columns that older database files lack (SD, and what a restore needs: TAKNO, ICRANO,
// EICRNO, ETUTAR, YTAKNO, TEFE, KATS) are added when missing, each in a unit of its own. It is the ledger's schema
// step at start (the shell registers it), never a writer's business; true when a column was
// added.
bool ensureArchiveColumns(db::Connection& connection);

// Stores archive rows exactly as given (every column, the operation's too), inside the caller's
// unit; a restructuring's rows leave TAKFISNO empty.
void insertArchiveRows(db::Connection& connection, const QList<ArchiveRow>& rows);

// The writers. Both insert inside the caller's unit, before the caller removes the lines.
// An instalment plan: ISLTUR "2", TAKFISNO the plan number, ACIK and IRSNO the voucher's,
// YFISNO the line's own. `rows` carry the line and voucher columns; the operation's columns are
// filled here.
void writeInstalmentArchive(db::Connection& connection, QList<ArchiveRow> rows, qint64 TAKFISNO, const QDate& ISLTAR);
// A restructuring: ISLTUR "3", YFISNO the restructuring number, ACIK the law number followed by
// " SK.Yapılandırma", TAKFISNO not written, IRSNO the voucher's (kept for the restore).
void writeRestructuringArchive(db::Connection& connection, QList<ArchiveRow> rows, qint64 YFISNO,
                               const QString& lawNumber, const QDate& ISLTAR);

// The finders, rows in voucher and line order.
QList<ArchiveRow> planArchiveRows(db::Connection& connection, const QString& TUR, qint64 TEKSICNO, qint64 MUKNO,
                                  qint64 TAKFISNO, qint64 THKFISNO = 0);
// TEKSICNO 0: over every registry number of the taxpayer.
QList<ArchiveRow> restructuringArchiveRows(db::Connection& connection, const QString& TUR, qint64 MUKNO,
                                           qint64 YFISNO, qint64 TEKSICNO = 0);
QList<ArchiveRow> reductionArchiveRows(db::Connection& connection, const QString& TUR, qint64 TEKSICNO,
                                       qint64 MUKNO, qint64 THKFISNO);
// The archived vouchers (groups) of the rows of one operation, in the order of their first row.
QList<ArchivedVoucher> archivedVouchers(const QList<ArchiveRow>& rows);
// Whether a schedule has archive rows (the lists' "E" mark is the opposite).
bool planHasArchive(db::Connection& connection, const QString& TUR, qint64 TEKSICNO, qint64 TAKFISNO);
bool restructuringHasArchive(db::Connection& connection, const QString& TUR, qint64 TEKSICNO, qint64 YFISNO);

} // namespace ledger
