/*
 * Writes vouchers (TAHAK) and their lines (THKTHS), keeps each voucher's total in step with its
 * lines, and removes lines under a rule. addVoucher puts the header's keys on the lines and stores
 * both; insertLines numbers the lines and ends with requireAccountsStand, which must come after
 * the writes. Later changes go through deleteLines and then settleVoucherTotals, in that order,
 * because the total is summed from what the table holds at that moment. Apart from the autonomous
 * block of the account check, no transaction is begun or ended here, so after a thrown db::DbError
 * the caller has to undo its unit.
 */
#include "ledger/postings.h"

#include "ledger/accounts_standing.h"

#include "common/codes.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/unit_notes.h"

#include <QSet>
#include <QVariant>

namespace ledger {

namespace {

// An invalid date becomes a null value that still carries the date type, so the column is stored
// as NULL and the bound value keeps its type.
QVariant dateOrNull(const QDate& d)
{
    return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
}

// The names must match the placeholders of kVoucherWhere; a change to one needs the same change in
// the other.
db::Params keyParams(const QString& TUR, const VoucherKey& key)
{
    return {{"TUR", TUR}, {"TSN", key.TEKSICNO}, {"MUK", key.MUKNO}, {"TFN", key.THKFISNO}};
}

// Keeps "not set" apart from zero: an empty optional is stored as NULL, an amount of 0 as 0.
QVariant moneyOrNull(const std::optional<Money>& m)
{
    return m ? m->toVariant() : QVariant(QMetaType(QMetaType::Double));
}

QVariant numberOrNull(const std::optional<qint64>& n)
{
    return n ? QVariant(*n) : QVariant(QMetaType(QMetaType::LongLong));
}

// Brings its own WHERE and leading space, so it is appended straight to a table name or a SET
// list, and a further condition starts with AND, as in deleteLines. All four columns are needed to
// name one voucher.
const QString kVoucherWhere = QStringLiteral(" WHERE TUR=:TUR AND TEKSICNO=:TSN AND MUKNO=:MUK AND THKFISNO=:TFN");

} // namespace

QString lineRuleSql(LineRule rule, const QString& alias)
{
    switch (rule) {
    case LineRule::Open: return openLineSql(alias);
    case LineRule::Schedulable:
        // These three columns have to stay in step with the Schedulable case of lineMeets, which
        // tests the same ones on a line in memory.
        return openLineSql(alias) + " AND " + zeroOrEmptySql(QStringLiteral("TAKFISNO"), alias) + " AND " + zeroOrEmptySql(QStringLiteral("YFISNO"), alias) +
               " AND " + zeroOrEmptySql(QStringLiteral("ICRANO"), alias);
    case LineRule::UnfrozenButDeclaration: return unfrozenLineSql(alias, false);
    case LineRule::Unfrozen: return unfrozenLineSql(alias, true);
    }
    // Reached only with a value outside the enum. The SQL then still demands an open line, while
    // lineMeets answers false.
    return openLineSql(alias);
}

bool lineMeets(LineRule rule, const LedgerLine& line, qint64 voucherIRSNO)
{
    switch (rule) {
    case LineRule::Open: return isOpen(line);
    case LineRule::Schedulable: return isOpen(line) && line.TAKFISNO == 0 && line.YFISNO == 0 && line.ICRANO == 0;
    case LineRule::UnfrozenButDeclaration: {
        // ILGNO is cleared on a copy, so the declaration link cannot freeze the line in this test
        // and the caller's line stays as it was.
        LedgerLine l = line;
        l.ILGNO = 0;
        return !lineFrozen(l, voucherIRSNO);
    }
    case LineRule::Unfrozen: return !lineFrozen(line, voucherIRSNO);
    }
    return false;
}

qint64 reserveLineNumbers(db::Connection& connection, qsizetype count)
{
    // 0 means that no block was drawn; insertLines then draws a number for each line by itself.
    if (connection.type() != db::DbType::Firebird || count <= 0) return 0;
    // GEN_ID raises the generator by count in one step and returns its new value, which is the
    // last number of the block. With the generator at 100 and a count of 5 it returns 105, and the
    // block runs from 105 - 5 + 1 = 101 to 105.
    const qint64 last =
        connection.scalar("SELECT GEN_ID(GEN_HARNO, " + QString::number(count) + ") FROM RDB$DATABASE").toLongLong();
    return last - count + 1;
}

void insertVoucherHeaders(db::Connection& connection, const QList<VoucherHeader>& headers)
{
    if (headers.isEmpty()) return;
    db::Query insert(connection,
                     "INSERT INTO TAHAK(TUR,THKFISNO,TEKSICNO,MUKNO,TARIH,THSDUR,DUZ,ACIK,TUTAR,THKTUR,USRNO,IRSNO,"
                     "TAKFISNO,YFISNO) VALUES(:TUR,:TFN,:TSN,:MUK,:TAR,:THSD,:DUZ,:ACK,:TUT,:TT,:USR,:IRS,:TAK,:YF)");
    for (const VoucherHeader& h : headers) {
        insert.bind({{"TUR", h.TUR},
                     {"TFN", h.THKFISNO},
                     {"TSN", h.TEKSICNO},
                     {"MUK", h.MUKNO},
                     {"TAR", dateOrNull(h.TARIH)},
                     {"THSD", h.THSDUR},
                     {"DUZ", issuerText(h.DUZ)},
                     {"ACK", descriptionText(h.ACIK)},
                     {"TUT", h.TUTAR.toVariant()},
                     {"TT", h.THKTUR},
                     {"USR", h.USRNO},
                     {"IRS", h.IRSNO},
                     {"TAK", h.TAKFISNO},
                     {"YF", h.YFISNO}});
        insert.exec();
    }
}

void insertVoucherHeader(db::Connection& connection, const VoucherHeader& h)
{
    insertVoucherHeaders(connection, {h});
}

void insertLines(db::Connection& connection, QList<LedgerLine>& lines, const QList<LineExtras>& extras)
{
    if (lines.isEmpty()) return;
    // Only lines without a number are counted, so lines that bring their own HARNO use up nothing
    // from the block.
    qsizetype unnumbered = 0;
    for (const LedgerLine& l : lines)
        if (l.HARNO == 0) ++unnumbered;
    qint64 next = reserveLineNumbers(connection, unnumbered);
    db::Query insert(connection,
                     "INSERT INTO THKTHS(TUR,THKFISNO,TEKSICNO,HARNO,MUKNO,VTAR,YIL,DONEM,YHKOD,TUTAR,KDV,GEC,ILGNO,"
                     "THSFISNO,MAKNO,BELGENO,TAKFISNO,YFISNO,YTAKNO,TAKNO,TEFE,KATS,ICRANO,EICRNO,ETUTAR) VALUES(:TUR,"
                     ":TFN,:TSN,:HN,:MUK,:VTR,:YL,:DN,:YH,:TUT,:KD,:GC,:ILG,:THSF,:MK,:BLG,:TAK,:YF,:YTAK,:TAKNO,:TEFE,"
                     ":KATS,:ICR,:EICR,:ETUT)");
    for (qsizetype i = 0; i < lines.size(); ++i) {
        LedgerLine& l = lines[i];
        // The number is written into the caller's list. With a block starting at 101, the
        // unnumbered lines take 101, 102 and so on in list order, passing over the numbered ones
        // between them; while next is 0, each line draws its own.
        if (l.HARNO == 0) l.HARNO = next > 0 ? next++ : connection.nextGeneratorValue(QStringLiteral("HARNO"));
        // Extras belong to lines by position. Where the list is shorter, or empty, the remaining
        // lines get unset parts, which are stored as NULL.
        const LineExtras x = i < extras.size() ? extras[i] : LineExtras{};
        insert.bind({{"TUR", l.TUR},
                     {"TFN", l.THKFISNO},
                     {"TSN", l.TEKSICNO},
                     {"HN", l.HARNO},
                     {"MUK", l.MUKNO},
                     {"VTR", dateOrNull(l.VTAR)},
                     {"YL", l.YIL},
                     {"DN", l.DONEM},
                     {"YH", l.YHKOD},
                     {"TUT", l.TUTAR.toVariant()},
                     {"KD", l.KDV.toVariant()},
                     {"GC", l.GEC.toVariant()},
                     {"ILG", l.ILGNO},
                     {"THSF", l.THSFISNO},
                     {"MK", l.MAKNO},
                     {"BLG", l.BELGENO},
                     {"TAK", l.TAKFISNO},
                     {"YF", l.YFISNO},
                     {"YTAK", l.YTAKNO},
                     {"TAKNO", l.TAKNO},
                     {"TEFE", moneyOrNull(x.TEFE)},
                     {"KATS", moneyOrNull(x.KATS)},
                     {"ICR", l.ICRANO},
                     {"EICR", numberOrNull(x.EICRNO)},
                     {"ETUT", moneyOrNull(x.ETUTAR)}});
        insert.exec();
    }
    // Lines of other revenue types are left out, since requireAccountsStand looks up accounts
    // under ZERPA_OWN_TUR only.
    QStringList codes;
    for (const LedgerLine& l : lines)
        if (l.TUR == kRevenueType) codes << l.YHKOD;
    requireAccountsStand(connection, codes);
}

// Shared by both account checks, so the user reads the same text whether the loss is found before
// or after the lines are written; %1 takes the code.
const QString kAccountGoneMessage =
    QStringLiteral("DİKKAT! %1 kodlu hesap bu kayıt sürerken başka bir kullanıcı tarafından silindi ya da kodu "
                   "değiştirildi. Kayıt yapılmadı.");

// Throws when an account that this unit still reads is no longer there in the committed data. A
// code that neither read finds passes, because it was not lost during this unit. On engines other
// than Firebird nothing is checked.
void requireAccountsStand(db::Connection& connection, const QStringList& codes)
{
    if (connection.type() != db::DbType::Firebird || codes.isEmpty()) return;
    // The codes looked at in this unit (none outside one: each statement is a unit of its own).
    QSet<QString>& looked = db::unitNotes(connection, QStringLiteral("ledger::requireAccountsStand"));
    // Repeated codes and codes already checked in this unit drop out. The order of this list
    // matters: it numbers the block's variables and is also the order in which the values are
    // bound.
    QStringList asked;
    for (const QString& code : codes)
        if (!looked.contains(code) && !asked.contains(code)) asked << code;
    if (asked.isEmpty()) return;
    // One block: each code's account as this unit reads it, then as committed now in a transaction
    // of its own (begun after the lines were written, so after any change they waited for).
    QStringList inputs, declared, seen, standing, answers;
    // The index gives each code its own variables: the second code becomes C1, with S1 for what
    // this unit reads and N1 for what is committed now. S1 = 1 with N1 = 0 is the one combination
    // that reports the code as gone.
    for (qsizetype i = 0; i < asked.size(); ++i) {
        const QString n = QString::number(i);
        inputs << "C" + n + " VARCHAR(20) = ?";
        declared << "DECLARE S" + n + " SMALLINT = 0; DECLARE N" + n + " SMALLINT = 0;";
        // Both reads are built from this one text, so they can differ only in the transaction that
        // runs them.
        const QString there = "(EXISTS(SELECT 1 FROM HESKOD WHERE TUR=" ZERPA_OWN_TUR " AND YHKOD=:C" + n + ")) THEN ";
        seen << "IF " + there + "S" + n + " = 1;";
        standing << "IF " + there + "N" + n + " = 1;";
        answers << "IF (S" + n + " = 1 AND N" + n + " = 0) THEN BEGIN GONE = C" + n + "; SUSPEND; END";
    }
    // The driver leaves an EXECUTE BLOCK's text as it stands (its colons name the block's own
    // variables), so the block's values are bound by place.
    db::Query q(connection, "EXECUTE BLOCK (" + inputs.join(", ") + ") RETURNS (GONE VARCHAR(20)) AS " +
                                declared.join(' ') + " BEGIN " + seen.join(' ') +
                                " IN AUTONOMOUS TRANSACTION DO BEGIN " + standing.join(' ') + " END " +
                                answers.join(' ') + " END");
    for (const QString& code : asked) q.raw().addBindValue(code);
    q.exec();
    // One lost account is enough to refuse the write, so only the first row is fetched and named.
    if (q.next()) throw db::DbError(kAccountGoneMessage.arg(q.value(0).toString().trimmed()));
    // Codes are noted only after the check has passed, and only where a transaction is open, so
    // later calls in the same unit can skip them.
    if (connection.inTransaction())
        for (const QString& code : asked) looked.insert(code);
}

std::optional<QString> offeredAccountGone(db::Connection& connection, const QStringList& codes, OfferedTypes types,
                                          bool held)
{
    // Codes are compared in trimmed form, so "120" and "120 " are looked up once. The code
    // returned to the caller is the trimmed one too.
    QStringList asked;
    for (const QString& code : codes)
        if (!asked.contains(code.trimmed())) asked << code.trimmed();
    if (asked.isEmpty()) return std::nullopt;
    // Any drops the revenue type from the condition; OwnAndShared also accepts accounts kept under
    // TUR '0'.
    const QString which = types == OfferedTypes::Any            ? QStringLiteral("1=1")
                          : types == OfferedTypes::OwnAndShared ? QStringLiteral("(TUR=" ZERPA_OWN_TUR " OR TUR='0')")
                                                                : QStringLiteral("TUR=" ZERPA_OWN_TUR);
    // A writer of lines does not hold the account: every desk writing under it would wait for the
    // others. Once the unit has written its lines, the account's delete and its new code wait for
    // it (their reservation of the tables of lines), and one that ran meanwhile is found by
    // requireAccountsStand.
    auto q = connection.prepare("SELECT YHKOD FROM HESKOD WHERE " + which + " AND YHKOD=:YK" +
                                (held ? connection.dialect().lockSuffix() : QString()));
    for (const QString& code : asked) {
        q.bind("YK", code).exec();
        // Every row found is fetched: held, each is locked as it is fetched.
        bool found = false;
        while (q.next()) found = true;
        // Stops at the first code without an account, in the order given; the codes after it are
        // neither looked up nor locked.
        if (!found) return code;
    }
    return std::nullopt;
}

void requireOfferedAccountsHeld(db::Connection& connection, const QStringList& codes)
{
    if (const std::optional<QString> gone = offeredAccountGone(connection, codes))
        throw db::DbError(kAccountGoneMessage.arg(*gone));
}

VoucherHeader addVoucher(db::Connection& connection, VoucherHeader header, QList<LedgerLine>& lines,
                         const QList<LineExtras>& extras)
{
    // The header is a copy, so a number drawn here reaches the caller through the returned header
    // and through the lines.
    if (header.THKFISNO == 0) header.THKFISNO = connection.nextGeneratorValue(QStringLiteral("THKFISNO"));
    // Whatever keys the lines came with are overwritten, so they cannot end up under another
    // voucher than the header stored with them.
    for (LedgerLine& l : lines) {
        l.TUR = header.TUR;
        l.TEKSICNO = header.TEKSICNO;
        l.MUKNO = header.MUKNO;
        l.THKFISNO = header.THKFISNO;
    }
    // Replaces the TUTAR the caller passed, and has to happen before the header is inserted.
    header.TUTAR = linesTotal(lines);
    insertVoucherHeader(connection, header);
    insertLines(connection, lines, extras);
    return header;
}

VoucherTotal settleVoucherTotal(db::Connection& connection, const QString& TUR, const VoucherKey& key,
                                WhenEmpty whenEmpty)
{
    // One number in gives one total out, so constFirst has an element to return.
    return settleVoucherTotals(connection, TUR, key.TEKSICNO, key.MUKNO, {key.THKFISNO}, whenEmpty).constFirst();
}

QList<VoucherTotal> settleVoucherTotals(db::Connection& connection, const QString& TUR, qint64 TEKSICNO, qint64 MUKNO,
                                        const QList<qint64>& THKFISNOs, WhenEmpty whenEmpty)
{
    QList<VoucherTotal> totals;
    if (THKFISNOs.isEmpty()) return totals;
    db::Query lines(connection, "SELECT TUTAR, KDV FROM THKTHS" + kVoucherWhere);
    db::Query update(connection, "UPDATE TAHAK SET TUTAR=:TUT" + kVoucherWhere);
    db::Query remove(connection, "DELETE FROM TAHAK" + kVoucherWhere);
    // Each number yields one entry, also when it is listed twice. Under Remove, the second entry
    // of an empty voucher finds the header already gone and reports it missing.
    for (qint64 THKFISNO : THKFISNOs) {
        const db::Params key = keyParams(TUR, {TEKSICNO, MUKNO, THKFISNO});
        VoucherTotal r;
        lines.bind(key).exec();
        while (lines.next()) {
            // GEC is not part of an accrual total: lines of 100.00 + 20.00 and 50.00 + 10.00 give
            // 180.00, whatever GEC they carry.
            r.total += Money::fromVariant(lines.value(0)) + Money::fromVariant(lines.value(1));
            ++r.lines;
        }
        // The number of lines decides, not the sum: a voucher whose lines add up to 0 keeps its
        // header. Under Keep, a voucher without lines gets a total of 0.
        if (r.lines == 0 && whenEmpty == WhenEmpty::Remove) {
            r.removed = remove.bind(key).exec().rowsAffected() > 0;
            r.missing = !r.removed;
        } else {
            // A header that is not there is reported through missing and raises no error, so the
            // caller has to look at the flag.
            r.missing = update.bind(key).bind("TUT", r.total.toVariant()).exec().rowsAffected() == 0;
        }
        totals.append(r);
    }
    return totals;
}

int deleteVoucherHeader(db::Connection& connection, const QString& TUR, const VoucherKey& key)
{
    return connection.exec("DELETE FROM TAHAK" + kVoucherWhere, keyParams(TUR, key));
}

QList<qint64> deleteLines(db::Connection& connection, const QString& TUR, const VoucherKey& key,
                          const QList<qint64>& HARNOs, LineRule rule)
{
    QList<QPair<qint64, qint64>> lines;
    lines.reserve(HARNOs.size());
    for (qint64 HARNO : HARNOs) lines.append({key.THKFISNO, HARNO});
    return deleteLines(connection, TUR, key.TEKSICNO, key.MUKNO, lines, rule);
}

QList<qint64> deleteLines(db::Connection& connection, const QString& TUR, qint64 TEKSICNO, qint64 MUKNO,
                          const QList<QPair<qint64, qint64>>& lines, LineRule rule)
{
    QList<qint64> kept;
    if (lines.isEmpty()) return kept;
    // The rule is part of the DELETE's own condition, so testing and removing are one statement
    // and no desk can pay the line in between.
    db::Query remove(connection, "DELETE FROM THKTHS" + kVoucherWhere + " AND HARNO=:HN AND " + lineRuleSql(rule));
    for (const auto& [THKFISNO, HARNO] : lines) {
        remove.bind(keyParams(TUR, {TEKSICNO, MUKNO, THKFISNO})).bind("HN", HARNO);
        // Nothing is removed when the line is gone or no longer meets the rule. A HARNO listed
        // twice is removed the first time and reported as kept the second.
        if (remove.exec().rowsAffected() != 1) kept.append(HARNO);
    }
    return kept;
}

} // namespace ledger
