#pragma once

#include "common/money.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

namespace db { class Query; }

namespace property {

// One row of a read-only property statement (the property screen, the views, the transfer and
// the parcel search), held column by column as the statement names them. A column the
// statement did not deliver reads as empty.
class ListedRow {
public:
    QVariant value(const QString& column) const { return values_.value(column); }
    bool isNull(const QString& column) const { return values_.value(column).isNull(); }
    QString text(const QString& column) const;
    qint64 integer(const QString& column) const;   // 0 when empty
    QDate date(const QString& column) const;       // invalid when empty
    // An amount column (a DOUBLE read exactly to four decimals); empty is zero.
    Money amount(const QString& column) const;
    void set(const QString& column, const QVariant& value) { values_.insert(column, value); }

private:
    QHash<QString, QVariant> values_;
};

// Every row the executed query delivers. A column named twice keeps its first value.
QList<ListedRow> readListedRows(db::Query& query);

// --- how the property windows show values ---

// A person's display name: KURUM for any kind but a natural person ("G"), else the first name,
// a blank and the surname.
QString personName(const QString& TUR, const QString& ADI, const QString& SOYADI, const QString& KURUM);
QString personName(const ListedRow& row);
// The kind in words ("Bina", "Arsa", "Arazi"); any other code as stored.
QString kindWord(const QString& EMTUR);
// "Kapalı" for "E", "Açık" otherwise.
QString closedWord(const QString& KAPALI);
// Two values joined by the separator; an empty value shows empty ("1 / 2", "/ 2").
QString pairText(const QVariant& first, const QString& separator, const QVariant& second);
// A plain value as the windows show it: whole numbers as digits, fractions with a decimal comma,
// dates dd.MM.yyyy, empty for null.
QString plainText(const QVariant& value);
// An amount "#,0.00"; empty stays empty.
QString amountText(const QVariant& value);

} // namespace property
