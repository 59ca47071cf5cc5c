/*
 * Turns what was entered for a dispatch list into a filter, and the filter into one SQL condition
 * with its parameters. The rows, the total, the summary and the stamping all build on
 * dispatchConditions, so a rule changed there changes what is listed and what is stamped together.
 * Readings go through prepared, which passes their text to the statement log, while the stamping
 * logs its own statement and leaves the execution to the ledger.
 */
#include "accruals/accrual_dispatch.h"
#include "ledger/sql_money.h"

#include "ledger/transfer_stamps.h"
#include "platform/db/connection.h"

#include <QHash>
#include <QRegularExpression>

namespace accruals {

namespace {

const QString kDateError = QStringLiteral("DİKKAT! Tarih Hatalı..");
const QString kNumberError = QStringLiteral("DİKKAT! Fiş No Hatalı..");

// An edit holding only the mask's blanks, dots and underscores is empty.
bool blank(const QString& text)
{
    // Slashes count as mask characters too, so an untouched date edit such as "__/__/____" is
    // empty, while a lone 0 is not.
    static const QRegularExpression onlyMask(QStringLiteral("^[\\s._/]*$"));
    return onlyMask.match(text).hasMatch();
}

std::optional<QDate> readDate(const QString& text)
{
    // Takes a day and month of one or two digits and a year of four, so "5.3.2024" is 5 March
    // 2024. "31.02.2024" fits this form but is refused by isValid below.
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{1,2})[./](\\d{1,2})[./](\\d{4})\\s*$"));
    const auto m = form.match(text);
    if (!m.hasMatch()) return std::nullopt;
    const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!d.isValid()) return std::nullopt;
    return d;
}

std::optional<qint64> readNumber(const QString& text)
{
    // At most nine digits, so the conversion cannot overflow; a sign, a separator or a tenth digit
    // makes the entry unreadable.
    static const QRegularExpression digits(QStringLiteral("^\\s*\\d{1,9}\\s*$"));
    if (!digits.match(text).hasMatch()) return std::nullopt;
    return text.trimmed().toLongLong();
}

QString prefixed(const QString& alias, const char* column)
{
    // Without an alias the bare column name is used, as stampDispatch needs it.
    return alias.isEmpty() ? QString::fromLatin1(column) : alias + '.' + QString::fromLatin1(column);
}

QString orderBy(DispatchSort sort)
{
    switch (sort) {
    // Many vouchers can share a taxpayer, so the voucher number follows as second key and keeps
    // their order fixed.
    case DispatchSort::TaxpayerNo: return QStringLiteral(" ORDER BY TH.MUKNO, TH.THKFISNO");
    case DispatchSort::RegistryNo: return QStringLiteral(" ORDER BY TH.TEKSICNO, TH.THKFISNO");
    case DispatchSort::VoucherNo: break;
    }
    return QStringLiteral(" ORDER BY TH.THKFISNO");
}

db::Query prepared(db::Connection& connection, const QString& sql)
{
    // Logged before the statement is prepared, so one that the database rejects still appears in
    // the log.
    logListStatement(sql);
    return connection.prepare(sql);
}

void bindAll(db::Query& q, const SqlCondition& c)
{
    for (const auto& p : c.params) q.bind(p.first, p.second);
}

} // namespace

namespace {

StatementLog& statementLog()
{
    static StatementLog log;
    return log;
}

} // namespace

void setListStatementLog(StatementLog log)
{
    statementLog() = std::move(log);
}

void logListStatement(const QString& sql)
{
    // With no log set, or with an empty function put in to remove it, nothing happens.
    if (statementLog()) statementLog()(sql);
}

QString moneySql(const QString& column)
{
    return ledger::sql::moneyOrZero(column);
}

DispatchParse dispatchFilterFrom(const DispatchInputs& in)
{
    DispatchParse result;
    DispatchFilter f;
    // Index 0 sets no revenue type and so means all of them; otherwise the index itself, as text,
    // is the type looked for, so index 2 gives "2".
    if (in.revenueIndex > 0) f.revenueType = QString::number(in.revenueIndex);
    // Held between 0 and 2 before the cast, so the switch below finds one of its report types: an
    // index of 7 is read as 2 and one of -1 as 0.
    f.reportType = static_cast<DispatchReportType>(qBound(0, in.reportType, 2));
    f.text1 = in.text1;
    f.text2 = in.text2;
    f.openOnly = in.openOnly;
    // An unreadable year becomes 0 without an error here; it matters only for a voucher range
    // limited to the working year, which checks it below.
    f.workingYear = in.workingYear.toInt();
    // With the first entry chosen, userNo stays unset and dispatchConditions adds no condition on
    // the user.
    if (in.userIndex > 0) f.userNo = in.userNo;
    switch (f.reportType) {
    case DispatchReportType::Daily: {
        const auto d = readDate(in.text1);
        if (!d) return {std::nullopt, kDateError};
        f.firstDate = *d;
        f.includeLater = in.includeLater;
        break;
    }
    case DispatchReportType::DateRange: {
        const auto d1 = readDate(in.text1);
        if (!d1) return {std::nullopt, kDateError};
        f.firstDate = *d1;
        // An empty second date leaves lastDate invalid, which dispatchConditions reads as a range
        // without an end. A second date that is filled in but unreadable is refused rather than
        // ignored.
        if (!blank(in.text2)) {
            const auto d2 = readDate(in.text2);
            if (!d2) return {std::nullopt, kDateError};
            f.lastDate = *d2;
        }
        break;
    }
    case DispatchReportType::VoucherRange: {
        const auto n1 = readNumber(in.text1);
        if (!n1) return {std::nullopt, kNumberError};
        f.firstVoucher = *n1;
        // As with the dates, an empty end leaves the range open, but text that is no number stops
        // the whole filter.
        if (!blank(in.text2)) {
            const auto n2 = readNumber(in.text2);
            if (!n2) return {std::nullopt, kNumberError};
            f.lastVoucher = *n2;
        }
        f.allYears = in.allYears;
        // Year 0 does not exist for QDate, so a working year that could not be read ends here in
        // the date message instead of reaching the query as an invalid date.
        if (!f.allYears && !QDate(f.workingYear, 1, 1).isValid()) return {std::nullopt, kDateError};
        break;
    }
    }
    result.filter = f;
    return result;
}

SqlCondition dispatchConditions(const DispatchFilter& f, const QString& alias)
{
    SqlCondition c;
    QStringList terms;
    // Text and parameters are added together, so a placeholder never enters the condition without
    // its value being bound.
    const auto add = [&](const QString& text, std::initializer_list<QPair<QString, QVariant>> params) {
        terms << text;
        for (const auto& p : params) c.params << p;
    };
    const QString TARIH = prefixed(alias, "TARIH");
    const QString THKFISNO = prefixed(alias, "THKFISNO");
    // TUR is compared through an expression, not as a bare column, so a plain index on TUR
    // generally does not serve this condition.
    if (!f.revenueType.isEmpty()) add(prefixed(alias, "TUR") + "||''=:TU", {{"TU", f.revenueType}});
    switch (f.reportType) {
    case DispatchReportType::Daily:
        // For 05.03.2024 this takes the vouchers of that one day, or with includeLater those of
        // that day and after it.
        add(TARIH + (f.includeLater ? ">=:TAR1" : "=:TAR1"), {{"TAR1", f.firstDate}});
        break;
    case DispatchReportType::DateRange:
        // TAR1 is the upper bound in the closed range but the lower one in the open range. An end
        // before the start is not refused; BETWEEN then matches nothing.
        if (f.lastDate.isValid())
            add(TARIH + " BETWEEN :TAR AND :TAR1", {{"TAR", f.firstDate}, {"TAR1", f.lastDate}});
        else
            add(TARIH + ">=:TAR1", {{"TAR1", f.firstDate}});
        break;
    case DispatchReportType::VoucherRange:
        // An end of 0 counts as no end, so an entered "0" works like an empty field. With 100 and
        // 250 both of these vouchers are included.
        if (f.lastVoucher > 0)
            add(THKFISNO + " BETWEEN :TFN1 AND :TFN2", {{"TFN1", f.firstVoucher}, {"TFN2", f.lastVoucher}});
        else
            add(THKFISNO + ">=:TFN", {{"TFN", f.firstVoucher}});
        // Sets only a lower limit: with working year 2024, vouchers from 1 January 2024 on are
        // taken, those of later years included.
        if (!f.allYears) add(TARIH + ">=:TARY", {{"TARY", QDate(f.workingYear, 1, 1)}});
        break;
    }
    if (f.userNo) add(prefixed(alias, "USRNO") + "=:UN", {{"UN", *f.userNo}});
    // Null and 0 both mean that the voucher carries no dispatch number. The outer brackets keep
    // the OR from reaching into the terms joined by AND.
    if (f.openOnly) add("(" + prefixed(alias, "IRSNO") + " IS NULL OR " + prefixed(alias, "IRSNO") + "=0)", {});
    // Added for every filter, so the text is never empty and callers can put it after WHERE or AND
    // without checking. Only vouchers with neither a TAKFISNO nor a YFISNO are taken.
    add("(" + prefixed(alias, "TAKFISNO") + " IS NULL OR " + prefixed(alias, "TAKFISNO") + "=0) AND (" +
            prefixed(alias, "YFISNO") + " IS NULL OR " + prefixed(alias, "YFISNO") + "=0)",
        {});
    c.text = terms.join(QStringLiteral(" AND "));
    return c;
}

QString DispatchRow::BILGI() const
{
    // An ACIK beginning with a dash replaces the person's name: "-ABC" is shown as "GENEL-ABC".
    if (ACIK.startsWith('-')) return QStringLiteral("GENEL") + ACIK;
    return ADSOY;
}

bool forEachDispatchRow(db::Connection& connection, const DispatchFilter& filter, DispatchSort sort,
                        const std::function<bool(const DispatchRow&)>& take)
{
    const SqlCondition c = dispatchConditions(filter, QStringLiteral("TH"));
    // The LEFT JOIN keeps vouchers whose TEKSICNO has no SICIL row; an inner join would drop them
    // here while dispatchTotal still counted them.
    QString sql = QStringLiteral("SELECT TH.TEKSICNO, TH.MUKNO, TH.THKFISNO, TH.TARIH, S.TUR, S.ADI, S.SOYADI, S.KURUM, "
                                 "TH.TUTAR, TH.ACIK FROM TAHAK TH LEFT JOIN SICIL S ON (TH.TEKSICNO=S.TEKSICNO) WHERE ") +
                  c.text + orderBy(sort);
    auto q = prepared(connection, sql);
    bindAll(q, c);
    q.exec();
    while (q.next()) {
        DispatchRow r;
        r.TEKSICNO = q.value(0).toLongLong();
        r.MUKNO = q.value(1).toLongLong();
        r.THKFISNO = q.value(2).toLongLong();
        r.TARIH = q.value(3).toDate();
        r.TUR = q.value(4).toString();
        // When both name parts are null this leaves a single space, not an empty text.
        r.ADSOY = q.value(5).toString() + ' ' + q.value(6).toString();
        r.KURUM = q.value(7).toString();
        r.TOPTHK = Money::fromVariant(q.value(8));
        r.ACIK = q.value(9).toString();
        // The receiver ends the reading by returning false, and the caller gets that false back. A
        // list read to its end gives true, even when it had no rows.
        if (!take(r)) return false;
    }
    return true;
}

Money dispatchTotal(db::Connection& connection, const DispatchFilter& filter)
{
    const SqlCondition c = dispatchConditions(filter, QStringLiteral("TH"));
    // Only the voucher table is read, without a join, so no voucher can be counted more than once.
    auto q = prepared(connection, "SELECT " + ledger::sql::moneySumOf({"TH.TUTAR"}) + " FROM TAHAK TH WHERE " + c.text);
    bindAll(q, c);
    q.exec();
    return q.next() ? Money::fromVariant(q.value(0)) : Money();
}

DispatchSummary dispatchSummary(db::Connection& connection, const DispatchFilter& filter)
{
    // The lines are grouped first; the names are looked up for the few groups afterwards.
    const SqlCondition c = dispatchConditions(filter, QStringLiteral("HK"));
    // The filter applies to the voucher, HK, while the tests on TAKFISNO and YFISNO are repeated
    // for the line, TH, since a single line can carry such a number when its voucher does not. The
    // result has one row for each TUR and YHKOD.
    auto q = prepared(connection, 
        "SELECT TH.TUR, TH.YHKOD, " + ledger::sql::moneySumOf({"TH.TUTAR"}) + ", " + ledger::sql::moneySumOf({"TH.KDV"}) +
        " FROM TAHAK HK JOIN THKTHS TH ON (HK.THKFISNO=TH.THKFISNO AND HK.MUKNO=TH.MUKNO AND HK.TUR=TH.TUR) "
        "WHERE TH.THKFISNO+0>0 AND (TH.TAKFISNO IS NULL OR TH.TAKFISNO=0) AND (TH.YFISNO IS NULL OR TH.YFISNO=0) AND " +
        c.text + " GROUP BY TH.TUR, TH.YHKOD");
    bindAll(q, c);
    q.exec();
    DispatchSummary s;
    while (q.next()) {
        DispatchSummaryRow r;
        r.TUR = q.value(0).toString();
        r.YHKOD = q.value(1).toString();
        r.TUTAR = Money::fromVariant(q.value(2));
        r.KDV = Money::fromVariant(q.value(3));
        s.rows << r;
    }
    // Without groups there is nothing to name, so HESKOD is not read at all.
    if (!s.rows.isEmpty()) {
        QHash<QString, QPair<QString, QString>> names;
        auto n = prepared(connection, QStringLiteral("SELECT TUR, YHKOD, YHADI, HKOD FROM HESKOD"));
        n.exec();
        while (n.next())
            names.insert(n.value(0).toString() + '|' + n.value(1).toString(),
                         {n.value(2).toString(), n.value(3).toString()});
        for (DispatchSummaryRow& r : s.rows) {
            // A code missing from HESKOD gives an empty pair, so its row stays in the summary with
            // empty YHADI and HKOD and its amounts still count.
            const auto name = names.value(r.TUR + '|' + r.YHKOD);
            r.YHADI = name.first;
            r.HKOD = name.second;
        }
    }
    // Done here because the statement has no ORDER BY and grouping promises no order. Both keys
    // compare as text, so a code "10" stands before "2".
    std::sort(s.rows.begin(), s.rows.end(), [](const DispatchSummaryRow& a, const DispatchSummaryRow& b) {
        return std::pair(a.TUR, a.YHKOD) < std::pair(b.TUR, b.YHKOD);
    });
    // The totals are added from the rows themselves, so they agree with the summary as shown.
    for (const DispatchSummaryRow& r : s.rows) {
        s.ThkSummaryAmountTotal += r.TUTAR;
        s.ThkSummaryVatTotal += r.KDV;
        s.ThkSummaryTotal += r.TOPTHK();
    }
    DispatchFilter any = filter;
    // With openOnly left on, the condition would ask for an IRSNO that is null or 0 and at the
    // same time above 0, and the count would always be 0.
    any.openOnly = false;
    const SqlCondition sent = dispatchConditions(any, QStringLiteral("HK"));
    // An aggregate without GROUP BY returns one row even when no voucher matches; COALESCE then
    // makes the highest number 0 instead of null.
    auto n = prepared(connection,
                      "SELECT COUNT(*), COALESCE(MAX(HK.IRSNO),0) FROM TAHAK HK WHERE HK.IRSNO>0 AND " + sent.text);
    bindAll(n, sent);
    n.exec();
    if (n.next()) {
        s.stampedVouchers = n.value(0).toInt();
        s.lastDispatchList = n.value(1).toLongLong();
    }
    return s;
}

ComparedDispatchSummary comparedDispatchSummary(db::Connection& connection, const DispatchFilter& filter)
{
    ComparedDispatchSummary c;
    c.summary = dispatchSummary(connection, filter);
    // This sums the stored voucher totals while the summary sums the lines, so the two can differ:
    // a voucher of 100.00 whose lines come to 90.00 leaves a gap of 10.00.
    c.listTotal = dispatchTotal(connection, filter);
    return c;
}

DispatchHeading dispatchHeading(const DispatchFilter& f)
{
    // The values shown are the texts as entered, not the parsed ones, so a date typed as
    // "5.3.2024" stays in that form. A daily list leaves the second pair empty.
    DispatchHeading h;
    switch (f.reportType) {
    case DispatchReportType::Daily:
        h.STTUR = QStringLiteral("Günlük İrsaliye");
        h.STAC1 = QStringLiteral("Tahakkuk Tarihi");
        h.STVER1 = f.text1;
        break;
    case DispatchReportType::DateRange:
        h.STTUR = QStringLiteral("Tarih Arası İrsaliye");
        h.STAC1 = QStringLiteral("Başlangıç Tarihi");
        h.STVER1 = f.text1;
        h.STAC2 = QStringLiteral("Bitiş Tarihi");
        h.STVER2 = f.text2;
        break;
    case DispatchReportType::VoucherRange:
        h.STTUR = QStringLiteral("Fiş Arası İrsaliye");
        h.STAC1 = QStringLiteral("İlk Fiş No");
        h.STVER1 = f.text1;
        h.STAC2 = QStringLiteral("Son Fiş No");
        h.STVER2 = f.text2;
        break;
    }
    return h;
}

int stampDispatch(db::Connection& connection, const DispatchFilter& filter, qint64 IRSNO)
{
    // Only vouchers not sent yet: the ledger's stamp adds that itself (a voucher that went out in
    // a dispatch list keeps its number).
    DispatchFilter f = filter;
    f.openOnly = false;
    // Built without an alias, so the columns appear under their bare names in the ledger's
    // statement.
    const SqlCondition c = dispatchConditions(f, QString());
    // The text starts with AND because it continues the condition the ledger's statement already
    // has; the parameters travel with it to be bound there.
    const ledger::VoucherSelection selection{QString(), " AND " + c.text, c.params};
    // The ledger executes the statement itself and so bypasses prepared; its text is therefore
    // fetched for the same selection and logged before the stamping runs.
    logListStatement(ledger::stampStatement(ledger::StampedVouchers::Accrual, selection));
    return ledger::stampVouchers(connection, ledger::StampedVouchers::Accrual, selection, IRSNO);
}

} // namespace accruals
