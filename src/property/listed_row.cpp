/*
 * Holds query rows as values keyed by column name and turns them into the texts the property
 * windows show. readListedRows() fills the rows, the typed getters read them, and the word and
 * text helpers format single values.
 */
#include "property/listed_row.h"

#include "common/codes.h"
#include "platform/db/connection.h"
#include "platform/report/report_layout.h"

#include <QSqlRecord>

namespace property {

QString ListedRow::text(const QString& column) const
{
    const QVariant v = values_.value(column);
    return v.isNull() ? QString() : v.toString();
}

// Null, a missing column and text that is no number all give 0; use isNull() where a stored 0 must
// be told apart.
qint64 ListedRow::integer(const QString& column) const
{
    return values_.value(column).toLongLong();
}

QDate ListedRow::date(const QString& column) const
{
    const QVariant v = values_.value(column);
    return v.isNull() ? QDate() : v.toDate();
}

Money ListedRow::amount(const QString& column) const
{
    return Money::fromVariant(values_.value(column));
}

// Names are stored in upper case and looked up exactly, so getters need upper-case names. Columns
// MUKNO, ADI, mukno keep indexes 0 and 1; the third is dropped as a repeat.
QList<ListedRow> readListedRows(db::Query& query)
{
    const QSqlRecord record = query.raw().record();
    QList<QPair<QString, int>> columns;
    for (int i = 0; i < record.count(); ++i) {
        const QString name = record.fieldName(i).toUpper();
        bool seen = false;
        for (const auto& c : columns) seen = seen || c.first == name;
        if (!seen) columns.append({name, i});
    }
    QList<ListedRow> rows;
    while (query.next()) {
        ListedRow row;
        for (const auto& [name, index] : columns) row.set(name, query.value(index));
        rows.append(row);
    }
    return rows;
}

// An empty TUR also counts as not "G" and yields KURUM.
QString personName(const QString& TUR, const QString& ADI, const QString& SOYADI, const QString& KURUM)
{
    return TUR != QLatin1String("G") ? KURUM : ADI + " " + SOYADI;
}

QString personName(const ListedRow& row)
{
    return personName(row.text("TUR"), row.text("ADI"), row.text("SOYADI"), row.text("KURUM"));
}

QString kindWord(const QString& EMTUR)
{
    const auto kind = propertyKindFromCode(EMTUR);
    return kind ? displayName(*kind) : EMTUR;
}

QString closedWord(const QString& KAPALI)
{
    return KAPALI == QLatin1String("E") ? QStringLiteral("Kapalı") : QStringLiteral("Açık");
}

QString plainText(const QVariant& value)
{
    return report::displayText(value);
}

QString pairText(const QVariant& first, const QString& separator, const QVariant& second)
{
    return plainText(first) + separator + plainText(second);
}

// Only null shows empty; a stored zero is still formatted as an amount.
QString amountText(const QVariant& value)
{
    return value.isNull() ? QString() : Money::fromVariant(value).toDisplay();
}

} // namespace property
