/*
 * Reads the declaration rows marked for printing, works out the values the calculation sheets show
 * for them, and runs the printing of a finished sheet. The three sheets share one query and one
 * basic row, and each then replaces or adds its own values. The year-range list looks up reference
 * values as rows need them and remembers the answers, while the period sheet reads its years and
 * rates in bulk and hands them to periodChain, which works without the database. Amounts are Money
 * in ten-thousandths of a lira, and the rounding rules sit in the small functions between the
 * queries.
 */
#include "declaration_screens/calculation_sheets.h"
#include "common/codes.h"

#include "platform/db/connection.h"
#include "platform/report/page_painter.h"

#include <QPrinter>

namespace declaration_screens {

namespace {

// The columns both the one-year sheet and the period sheet read, from the declaration row itself
// (its own copy of the property data) and the names from the reference tables.
const char* const kSheetColumns =
    "B.EMHARNO,B.EMTUR,B.YUZOLC,A.ACINS,K.KULSEK,M.MAHALLE,C.CADDE,B.HISNIS1,B.HISNIS2,B.BNARPAY1,B.BNARPAY2,"
    "B.ARM2,B.HESM2,B.PAFTA,B.ADA,B.PARSEL,B.CILT,B.SAYFA,B.BYASI,B.ARBIRDEG,B.INSBIRDEG,B.INSMAL,B.ARSADEG,"
    "B.KALFARK,B.ASFARK,B.ASPAY,B.KISTUT,B.MUAFTUT,B.ASGARI,B.OVMAT,B.YDOR,B.BEYAN,B.ORAN,B.THKTUT,B.VERMAT,"
    "B.HESTUR,B.YIL,B.MKOD,B.CKOD,B.ACKOD";

// Left joins keep a declaration on the sheet when its neighbourhood, street, land kind or usage
// code has no entry, with that name empty. A street is matched by neighbourhood and street code
// together.
const char* const kSheetJoins = " FROM BEYAN B"
                                " LEFT JOIN MAHALLE M ON(M.TUR=" ZERPA_OWN_TUR " AND M.MKOD=B.MKOD)"
                                " LEFT JOIN CADDE C ON(C.TUR=" ZERPA_OWN_TUR " AND B.MKOD=C.MKOD AND C.CKOD=B.CKOD)"
                                " LEFT JOIN ACINS A ON(A.ACKOD=B.ACKOD)"
                                " LEFT JOIN KULSEK K ON(K.KSKOD=B.KULSEK)";

// Fills what the sheets have in common. ARBIRDEG1 and VERMAT1 start as the stored amounts, and a
// sheet with its own rule overwrites them afterwards.
CalculationRow calculationRow(const property::ListedRow& row)
{
    CalculationRow r;
    r.row = row;
    r.ACIK = descriptionOf(row);
    r.HIS = fractionText(row.value("HISNIS1"), row.value("HISNIS2"));
    r.ARPAY = fractionText(row.value("BNARPAY1"), row.value("BNARPAY2"));
    r.ARBIRDEG1 = row.amount("ARBIRDEG");
    r.VERMAT1 = row.amount("VERMAT");
    return r;
}

// The filter conditions are put between where and order, so where has to bring its own WHERE. The
// caller's values and those of the filters are bound separately, both before the statement runs.
QList<property::ListedRow> sheetQuery(db::Connection& connection, const QString& where, const QString& order,
                                      const PrintFilters& filters, const db::Params& params)
{
    const SqlConditions conditions = printConditions(connection.type(), filters);
    auto q = connection.prepare(QStringLiteral("SELECT ") + QLatin1String(kSheetColumns) + QLatin1String(kSheetJoins) +
                                where + conditions.sql + order);
    q.bind(params);
    conditions.bindTo(q);
    q.exec();
    return property::readListedRows(q);
}

// Puts dots in from the right: 1234567 becomes 1234.567 and then 1.234.567. The value must not be
// negative, since a minus sign would be counted as a digit, and -123 would become -.123.
QString grouped(qint64 whole)
{
    QString digits = QString::number(whole);
    for (int at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, QLatin1Char('.'));
    return digits;
}

QString oneDecimalText(Money value, bool withGroups)
{
    // A tenth is 1000 units, so 1234.56 is rounded to 1234.6, gives 12346 tenths and prints as
    // "1.234,6" with groups. What rounds to no tenths, such as 0.04, prints nothing.
    const qint64 tenths = value.roundedTo(1).units() / 1000;
    if (tenths == 0) return QString();
    const qint64 magnitude = tenths < 0 ? -tenths : tenths;
    const qint64 whole = magnitude / 10;
    const qint64 fraction = magnitude % 10;
    // A value below one has no leading zero: 0.5 prints as ",5". The sign is put in front at the
    // end, so the digits are worked out from the magnitude.
    QString text = whole == 0 ? QString() : (withGroups ? grouped(whole) : QString::number(whole));
    if (fraction != 0) text += QLatin1Char(',') + QString::number(fraction);
    return tenths < 0 ? QLatin1Char('-') + text : text;
}

} // namespace

QString descriptionOf(const property::ListedRow& row)
{
    const QString kind = row.text("EMTUR");
    // KULSEK is the usage name here, because the sheet query selects it from the joined table and
    // not the code from the declaration.
    if (kind == QLatin1String("1")) return row.text("KULSEK");
    if (kind == QLatin1String("3")) return row.text("ACINS");
    return QString();
}

QString fractionText(const QVariant& numerator, const QVariant& denominator)
{
    return property::plainText(numerator) + QLatin1Char('/') + property::plainText(denominator);
}

// The rate sum is a factor and not a percentage: 100 with a sum of 0.25 gives 125. chainStep, in
// contrast, takes percent.
Money raisedUnitValue(Money ARBIRDEG, const QString& HESTUR, Money rateSum)
{
    if (HESTUR != QLatin1String("Y")) return ARBIRDEG;
    return ARBIRDEG + ARBIRDEG.multipliedByHalfEven(rateSum);
}

// With a step of 10, 1234.56 becomes 1230. A negative step changes nothing, just as 0 does.
Money cutBase(Money value, Money VERYUV)
{
    return VERYUV > Money() ? value.cutToMultipleOf(VERYUV) : value;
}

Money chainStep(Money value, Money percent)
{
    // value × percent / 100 in whole kuruş: units × units / (100 × 10000 × 100), exact before the
    // one rounding, so a value ending in a half kuruş is not rounded twice.
    const __int128 product = static_cast<__int128>(value.units()) * percent.units();
    const __int128 divisor = static_cast<__int128>(100) * Money::kUnitsPerLira * 100;
    // Division drops the fraction towards zero, so rounding is done on the magnitude and the sign
    // put back after it; a negative half then also goes away from zero. For 100.10 at 5 percent
    // the exact result 5.005 lies on the half and becomes 501 kuruş, that is 5.01.
    const __int128 magnitude = product < 0 ? -product : product;
    __int128 cents = magnitude / divisor;
    if ((magnitude % divisor) * 2 >= divisor) ++cents;
    if (product < 0) cents = -cents;
    // A kuruş is 100 units.
    return Money::fromUnits(static_cast<qint64>(cents * 100));
}

QString groupedOneDecimal(Money value)
{
    return oneDecimalText(value, true);
}

QString oneDecimal(Money value)
{
    return oneDecimalText(value, false);
}

// Zero is tested after rounding, so 0.4 prints nothing either.
QString wholeOrNothing(const QVariant& value)
{
    if (value.isNull()) return QString();
    const qint64 whole = Money::fromVariant(value).roundedTo(0).units() / Money::kUnitsPerLira;
    return whole == 0 ? QString() : QString::number(whole);
}

// Unlike the other masks, this one prints a zero, as "0,00".
QString twoDecimals(Money value)
{
    return value.toPlain(2).replace(QLatin1Char('.'), QLatin1Char(','));
}

QList<CalculationRow> oneYearSheetRows(db::Connection& connection, qint64 MUKNO, int taxYear,
                                       const PrintFilters& filters, Money rateSum, Money VERYUV)
{
    QList<CalculationRow> rows;
    const QList<property::ListedRow> read =
        sheetQuery(connection, QStringLiteral(" WHERE B.YZDUR='1' AND B.MUKNO=:MN AND B.YIL=:YL"),
                   QStringLiteral(" ORDER BY B.EMHARNO,B.BHARNO"), filters, {{"MN", MUKNO}, {"YL", taxYear}});
    rows.reserve(read.size());
    for (const property::ListedRow& row : read) {
        CalculationRow r = calculationRow(row);
        // The raised unit value and the cut base go into fields of their own. The listed row keeps
        // the stored ARBIRDEG and VERMAT.
        r.ARBIRDEG1 = raisedUnitValue(row.amount("ARBIRDEG"), row.text("HESTUR"), rateSum);
        r.VERMAT1 = cutBase(row.amount("VERMAT"), VERYUV);
        rows.append(r);
    }
    return rows;
}

YearRangeList yearRangeRows(db::Connection& connection, qint64 MUKNO, int fromYear, int toYear,
                            const PrintFilters& filters)
{
    YearRangeList list;
    const QList<property::ListedRow> read = sheetQuery(
        connection, QStringLiteral(" WHERE B.YZDUR='1' AND B.MUKNO=:MN AND B.YIL BETWEEN :YL1 AND :YL2"),
        QStringLiteral(" ORDER BY B.YIL,B.EMTUR,B.EMHARNO,B.BHARNO"), filters,
        {{"MN", MUKNO}, {"YL1", fromYear}, {"YL2", toYear}});

    // Each start year, unit value and rate sum is read once for all rows that share it.
    QHash<int, int> startYears;
    // Land values are keyed by land kind and the others by neighbourhood and street. The leading A
    // or C keeps keys with the same numbers apart.
    QHash<QString, Money> unitValues;
    QHash<QPair<int, int>, Money> rateSums;
    // Finds the latest BASYIL not after the year, as the first row in descending order: with 2018
    // and 2022 stored, 2020 gives 2018. If there is none the answer is 0, which is remembered too,
    // so the same year is not asked for again.
    auto startYearOf = [&](int year) {
        const auto found = startYears.constFind(year);
        if (found != startYears.constEnd()) return *found;
        ++list.lookups;
        auto q = connection.prepare(QStringLiteral("SELECT BASYIL FROM VERDON WHERE BASYIL<=:X1 ORDER BY BASYIL DESC"));
        q.bind("X1", year).exec();
        const int b = q.next() ? q.value(0).toInt() : 0;
        startYears.insert(year, b);
        return b;
    };
    // Field land (EMTUR "3") takes its unit value from ACDEGER by land kind, buildings and plots
    // take theirs from CDEGER by street. A missing value counts as 0, which makes the row's unit
    // value 0 as well.
    auto unitValueOf = [&](int b, const property::ListedRow& row) {
        const bool land = row.text("EMTUR") == QLatin1String("3");
        const QString key =
            land ? QStringLiteral("A/%1/%2").arg(b).arg(row.integer("ACKOD"))
                 : QStringLiteral("C/%1/%2/%3").arg(b).arg(row.integer("MKOD")).arg(row.integer("CKOD"));
        const auto found = unitValues.constFind(key);
        if (found != unitValues.constEnd()) return *found;
        ++list.lookups;
        auto q = connection.prepare(
            land ? QStringLiteral("SELECT DEGER FROM ACDEGER WHERE YIL=:X1 AND ACKOD=:ACK")
                 : QStringLiteral("SELECT DEGER FROM CDEGER WHERE YIL=:X1 AND MKOD=:MK AND CKOD=:CK"));
        q.bind("X1", QString::number(b));
        if (land)
            q.bind("ACK", row.integer("ACKOD"));
        else
            q.bind("MK", row.integer("MKOD")).bind("CK", row.integer("CKOD"));
        q.exec();
        const Money a = q.next() ? Money::fromVariant(q.value(0)) : Money();
        unitValues.insert(key, a);
        return a;
    };
    // The sum depends on both the start year and the row's year, so the key is the pair.
    auto rateSumOf = [&](int b, int year) {
        const QPair<int, int> key(b, year);
        const auto found = rateSums.constFind(key);
        if (found != rateSums.constEnd()) return *found;
        ++list.lookups;
        const Money s = revaluationRateSum(connection, b, year);
        rateSums.insert(key, s);
        return s;
    };

    list.rows.reserve(read.size());
    for (const property::ListedRow& row : read) {
        CalculationRow r = calculationRow(row);
        const int year = row.integer("YIL");
        const int b = startYearOf(year);
        const Money a = unitValueOf(b, row);
        const QString kind = row.text("HESTUR");
        // Rows of kind G or İ show the unit value of the start year as it is, and the other kinds
        // show it raised: 200 with a rate sum of 0.1 gives 220. The one-year sheet differs, as it
        // raises kind Y alone and starts from the row's own ARBIRDEG.
        if (kind == QLatin1String("G") || kind == QStringLiteral("İ"))
            r.ARBIRDEG1 = a;
        else
            r.ARBIRDEG1 = a + a.multipliedByHalfEven(rateSumOf(b, year));
        list.rows.append(r);
    }
    return list;
}

// Gives the values of four years and the three rates between them, either as stored or recomputed
// from the first year's declared value. In the stored case a missing year counts as 0 and is not
// left empty.
PeriodChain periodChain(const ChainInput& in)
{
    PeriodChain chain;
    if (!in.recompute) {
        for (int i = 0; i < 4; ++i) chain.values[i] = in.VERMATByYear.value(in.B + i);
        for (int k = 0; k < 3; ++k) chain.rates[k] = in.rates.value(in.B + k);
    } else {
        Money v = in.BEYANByYear.value(in.B);
        chain.values[0] = v;
        // A year is computed when it is not after the tax year. With B 2018, Y 2020, 1000 declared
        // and rates of 10 and 5 percent, 2019 becomes 1100 and 2020 becomes 1155, while 2021 and
        // its rate stay empty.
        for (int k = 1; k <= 3; ++k) {
            const Money r = in.rates.value(in.B + k - 1);
            if (in.Y > in.B + k - 1) {
                chain.rates[k - 1] = r;
                v = v + chainStep(v, r);
                chain.values[k] = v;
            }
            // A property with no declared value in the first year would carry 0 through the chain,
            // so the tax year then shows the value declared in that year. Later years are not
            // reached from here, so v need not follow.
            if (in.Y == in.B + k && chain.values[k].value_or(Money()).isZero()) chain.values[k] = in.rowBEYAN;
        }
    }
    // Cutting comes after the chain is complete, so that each step builds on the uncut value. An
    // empty value enters as 0.
    if (in.VERYUV > Money())
        for (auto& value : chain.values) value = cutBase(value.value_or(Money()), in.VERYUV);
    return chain;
}

// Runs three statements however many rows the sheet has: the marked rows, the four years of
// values, and the rates. The chain of a row is then put together from memory.
PeriodSheet periodSheetRows(db::Connection& connection, qint64 MUKNO, int taxYear, int periodStartYear,
                            const PrintFilters& filters, bool recompute, Money VERYUV)
{
    PeriodSheet sheet;
    sheet.B = periodStartYear;
    const QList<property::ListedRow> read =
        sheetQuery(connection, QStringLiteral(" WHERE B.YZDUR='1' AND B.MUKNO=:MN AND B.YIL=:YL"),
                   QStringLiteral(" ORDER BY B.EMHARNO,B.BHARNO"), filters, {{"MN", MUKNO}, {"YL", taxYear}});
    ++sheet.statements;

    // The four years of every property of the taxpayer, in one statement; the first row of a
    // property and year counts, as a lookup of that property and year would find it.
    QHash<qint64, QHash<int, Money>> bases, declared;
    {
        // Neither the print mark nor the screen's filters apply here, because the chain needs the
        // property's other years whether they are marked or not.
        auto q = connection.prepare(QStringLiteral("SELECT EMHARNO,YIL,VERMAT,BEYAN FROM BEYAN WHERE MUKNO=:MN AND"
                                                   " YIL BETWEEN :Y1 AND :Y2 ORDER BY BHARNO"));
        q.bind("MN", MUKNO).bind("Y1", periodStartYear).bind("Y2", periodStartYear + 3).exec();
        ++sheet.statements;
        while (q.next()) {
            const qint64 property = q.value(0).toLongLong();
            const int year = q.value(1).toInt();
            if (!bases[property].contains(year)) bases[property].insert(year, Money::fromVariant(q.value(2)));
            if (!declared[property].contains(year)) declared[property].insert(year, Money::fromVariant(q.value(3)));
        }
    }
    QHash<int, Money> rates;
    {
        // Three rates are enough for four years, since each leads to the next year. The bounds are
        // text, and in text order "20185" lies between "2018" and "2020", so the period is parsed
        // and its range checked again below.
        auto q = connection.prepare(QStringLiteral("SELECT DONEM,ORAN FROM YDOR WHERE DONEM BETWEEN :X1 AND :X2"));
        q.bind("X1", QString::number(periodStartYear)).bind("X2", QString::number(periodStartYear + 2)).exec();
        ++sheet.statements;
        while (q.next()) {
            bool number = false;
            const int year = q.value(0).toString().trimmed().toInt(&number);
            if (number && year >= periodStartYear && year <= periodStartYear + 2)
                rates.insert(year, Money::fromVariant(q.value(1)));
        }
    }

    sheet.rows.reserve(read.size());
    for (const property::ListedRow& row : read) {
        PeriodSheetRow r;
        r.base = calculationRow(row);
        ChainInput input;
        input.B = periodStartYear;
        input.Y = taxYear;
        input.recompute = recompute;
        const qint64 property = row.integer("EMHARNO");
        // A property without stored years gets empty tables, which periodChain reads as 0.
        input.VERMATByYear = bases.value(property);
        input.BEYANByYear = declared.value(property);
        input.rates = rates;
        input.rowBEYAN = row.amount("BEYAN");
        input.VERYUV = VERYUV;
        r.chain = periodChain(input);
        sheet.rows.append(r);
    }
    return sheet;
}

report::PrintOutcome printCalculationSheet(const std::function<report::PageModel()>& makeDocument,
                                           const QString& oniz)
{
    report::PrintDialogs& dialogs = report::printDialogs();
    QPrinter printer(QPrinter::HighResolution);
    if (!dialogs.setUpPrinter(printer)) return report::PrintOutcome::Cancelled;
    // The document is made after the dialog, so cancelling costs no queries. The printer is
    // prepared from the finished model before the branch, so the preview and the print start from
    // the same settings.
    const report::PageModel model = makeDocument();
    report::preparePrinter(printer, model);
    if (oniz == QLatin1String("E")) {
        dialogs.preview(model, printer);
        return report::PrintOutcome::Previewed;
    }
    report::printPages(model, printer);
    return report::PrintOutcome::Printed;
}

} // namespace declaration_screens
