#pragma once

#include "common/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace db { class Connection; }

namespace accruals {

// The ledger of property tax: accrual vouchers (TAHAK) and their lines (THKTHS), revenue type
// "2" only. A voucher is addressed by its registry number, taxpayer number and voucher number
// together; its lines carry the same three.
inline const QString kRevenueType = QStringLiteral("2");

struct VoucherKey {
    qint64 TEKSICNO = 0;
    qint64 MUKNO = 0;
    qint64 THKFISNO = 0;
    bool operator==(const VoucherKey&) const = default;
};

// One ledger line as the accrual screens read and write it.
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

// Widths of the header's texts: a longer text is cut before it is written.
inline constexpr int kIssuerWidth = 20;        // DUZ
inline constexpr int kDescriptionWidth = 100;  // ACIK
QString issuerText(const QString& name);
QString descriptionText(const QString& text);

// --- the change rule of a stored line ---

// Why a stored line may no longer be changed or deleted by the accrual screens; the first of
// these that holds, in this order, is the reason.
enum class LineGuard { None, Collected, Restructured, Transferred, Instalment, Enforcement, Declaration };
enum class LineAction { Edit, Delete };

// The rule for one stored line of a voucher with the given dispatch-list number. A line not
// stored yet is never frozen.
LineGuard lineGuard(const LedgerLine& line, qint64 voucherIRSNO);
bool lineFrozen(const LedgerLine& line, qint64 voucherIRSNO);
// The screen's message of a guard ("DİKKAT! Bu Kayıt için tahsilat yapılmıştır. ...").
QString lineGuardMessage(LineGuard guard, LineAction action);

// The same rule as SQL, for the WHERE of every statement that changes or deletes stored lines,
// so that a line frozen by another desk meanwhile is never touched: the line's own five guards
// on `alias` (empty for the bare table) and the voucher's dispatch-list number through its
// header. `declarationGuard` false leaves out ILGNO for the declaration side, whose re-pricing
// changes exactly the lines a declaration made.
QString openLineCondition(const QString& alias = {}, bool declarationGuard = true);

// --- reading ---

std::optional<VoucherHeader> loadVoucher(db::Connection& connection, const VoucherKey& key);
// The lines of a voucher by line number.
QList<LedgerLine> loadLines(db::Connection& connection, const VoucherKey& key);
std::optional<LedgerLine> loadLine(db::Connection& connection, const VoucherKey& key, qint64 HARNO);

// The voucher total the header must carry: the exact sum of TUTAR + KDV over its lines.
Money linesTotal(const QList<LedgerLine>& lines);
Money linesAmount(const QList<LedgerLine>& lines);
Money linesVat(const QList<LedgerLine>& lines);

// Declarations (BEYAN rows) that name the voucher as theirs.
int declarationCount(db::Connection& connection, qint64 MUKNO, qint64 THKFISNO);

} // namespace accruals
