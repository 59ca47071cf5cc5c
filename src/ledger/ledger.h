#pragma once

#include "common/codes.h"
#include "common/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace db { class Connection; }

// The ledger of property tax: accrual vouchers (TAHAK), their lines (THKTHS), the collection
// vouchers that pay them (TAHSIL) and the archive of lines replaced by reductions, plans and
// restructurings (ESTHK). Every statement that writes one of these tables lives in this library
// (see postings.h), and so does every rule that decides which lines a writer may touch: what an
// open line is, when a line is frozen, what a voucher's total is, whether a year's tax is still
// carried, and what a line is charged on when it is paid late. A subsystem asks here instead of
// writing the rule again.
namespace ledger {

// Revenue type "2" only: rows of the other revenue programs are read, never written.
inline const QString kRevenueType = kOwnRevenueType;

struct VoucherKey {
    qint64 TEKSICNO = 0;
    qint64 MUKNO = 0;
    qint64 THKFISNO = 0;
    bool operator==(const VoucherKey&) const = default;
};

// One ledger line as the writers read and write it.
struct LedgerLine {
    qint64 HARNO = 0;          // 0: a line not stored yet
    QString TUR = kRevenueType;
    qint64 THKFISNO = 0;
    qint64 TEKSICNO = 0;
    qint64 MUKNO = 0;
    QString YHKOD;
    QString YIL;
    int DONEM = 0;
    QDate VTAR;
    Money TUTAR;
    Money KDV;
    Money GEC;
    qint64 THSFISNO = 0;
    qint64 MAKNO = 0;
    qint64 BELGENO = 0;
    qint64 ILGNO = 0;
    qint64 TAKFISNO = 0;
    int TAKNO = 0;
    qint64 YFISNO = 0;
    qint64 YTAKNO = 0;
    qint64 ICRANO = 0;

    Money TOPLAM() const { return TUTAR + KDV; }
    bool paid() const { return THSFISNO > 0; }
    VoucherKey voucher() const { return {TEKSICNO, MUKNO, THKFISNO}; }
    bool operator==(const LedgerLine&) const = default;
};

// The voucher header.
struct VoucherHeader {
    QString TUR = kRevenueType;
    qint64 THKFISNO = 0;
    qint64 TEKSICNO = 0;
    qint64 MUKNO = 0;
    QDate TARIH;
    QString THSDUR;
    QString DUZ;
    QString ACIK;
    Money TUTAR;
    QString THKTUR;
    int USRNO = 0;
    qint64 IRSNO = 0;
    qint64 TAKFISNO = 0;
    qint64 YFISNO = 0;

    VoucherKey key() const { return {TEKSICNO, MUKNO, THKFISNO}; }
    bool transferred() const { return IRSNO > 0; }
};

// The tables of the ledger by name: THKTHS, TAHAK, TAHSIL, ESTHK. Only this library writes them;
// a writer that pastes a table name into its statement asks here to keep off them.
const QStringList& ledgerTables();
bool isLedgerTable(const QString& table);

// Widths of the header's texts: a longer text is cut before it is written.
inline constexpr int kIssuerWidth = 20;        // DUZ
inline constexpr int kDescriptionWidth = 100;  // ACIK
QString issuerText(const QString& name);
QString descriptionText(const QString& text);

// --- an open line ---

// A line is open (unpaid) while no collection voucher carries it: THSFISNO 0 or empty (no
// voucher number is ever below 1, so a negative one counts as none). Lines
// written by the sibling programs and by older versions leave the column empty, so both forms
// mean open everywhere: in the gathering of plans and restructurings, at the desk, in the lists.
bool isOpen(const LedgerLine& line);
// The same as SQL, on `alias` (empty for the bare table), written so that an index on THSFISNO
// can still serve it.
QString openLineSql(const QString& alias = {});
// "0 or empty" for any number column on `alias`: (a.C=0 OR a.C IS NULL), so an index on the
// column can still serve it.
QString zeroOrEmptySql(const QString& column, const QString& alias = {});

// --- the change rule of a stored line (frozen lines) ---

// Why a stored line may no longer be changed or deleted; the first of these that holds, in this
// order, is the reason. Collected, restructured, transferred to accounting (through its
// voucher), in an instalment plan, under enforcement; and, for the accrual screens, made by a
// declaration.
enum class LineGuard { None, Collected, Restructured, Transferred, Instalment, Enforcement, Declaration };
enum class LineAction { Edit, Delete };

// The rule for one stored line of a voucher with the given dispatch-list number. A line not
// stored yet is never frozen.
LineGuard lineGuard(const LedgerLine& line, qint64 voucherIRSNO);
bool lineFrozen(const LedgerLine& line, qint64 voucherIRSNO);
// The screen's message of a guard ("DİKKAT! Bu Kayıt için tahsilat yapılmıştır. ...").
QString lineGuardMessage(LineGuard guard, LineAction action);

// The same rule as SQL, for the WHERE of every statement that changes or deletes stored lines,
// so that a line frozen by another desk meanwhile is never touched: the line's own guards on
// `alias` (empty for the bare table) and the voucher's dispatch-list number through its header.
// `declarationGuard` false leaves out ILGNO for the declaration side, whose re-pricing changes
// exactly the lines a declaration made.
QString unfrozenLineSql(const QString& alias = {}, bool declarationGuard = true);

// --- reading ---

std::optional<VoucherHeader> loadVoucher(db::Connection& connection, const VoucherKey& key);
// The lines of a voucher by line number.
QList<LedgerLine> loadLines(db::Connection& connection, const VoucherKey& key);
std::optional<LedgerLine> loadLine(db::Connection& connection, const VoucherKey& key, qint64 HARNO);

// The voucher total the header must carry: the exact sum of TUTAR + KDV over its lines.
Money linesTotal(const QList<LedgerLine>& lines);
Money linesAmount(const QList<LedgerLine>& lines);
Money linesVat(const QList<LedgerLine>& lines);
// The same summed in the database over the stored lines of a voucher of revenue type `TUR`;
// `count` receives how many lines there are.
Money storedLinesTotal(db::Connection& connection, const QString& TUR, const VoucherKey& key, int* count = nullptr);

// Declarations (BEYAN rows) that name the voucher as theirs.
int declarationCount(db::Connection& connection, qint64 MUKNO, qint64 THKFISNO);

} // namespace ledger
