#pragma once

#include "common/money.h"
#include "platform/db/connection.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace registry {

// What the two taxpayer lists ("MÜKELLEF LİSTESİ") read: the taxpayers with their persons,
// filtered (layout "0") and ordered, in pieces of a few rows; the property counts of the rows
// read; the declarations of one taxpayer (layout "1").

// "0": the filterable grid with property counts (TFRMMUKLST); "1": the short grid with the
// detail panels (TFRMMUKLST1).
enum class TaxpayerListLayout { Filtered, Detailed };

// "Mükellef No" (layout "1": "Abone No"), "Sicil No", "Adı,Soyadı".
enum class TaxpayerListOrder { TaxpayerNo, RegistryNo, Name };

struct TaxpayerListFilter {
    std::optional<int> MESKOD;   // "Mesleği"; nothing: "TÜMÜ"
    QString TUR;                 // "Mükellef Türü": "G", "T", "K"; empty: "Tümü"
    QString DURKOD;              // "Mük.Durumu": "N", "E"; empty: "Tümü"
    TaxpayerListOrder order = TaxpayerListOrder::TaxpayerNo;
};

// The condition line of the chosen filters, in the order profession, kind, status, the first
// opening with "WHERE " and the others joined with " AND "; empty without filters. Every value
// is a parameter (MK, ST, DK).
struct ListCondition {
    QString line;
    db::Params params;
};
ListCondition taxpayerListCondition(const TaxpayerListFilter& filter);

// The property counts of a taxpayer: his properties that are not closed, by kind.
struct PropertyCounts {
    int BINA = 0;
    int ARSA = 0;
    int ARAZI = 0;
    bool operator==(const PropertyCounts&) const = default;
};

// One grouped statement for the given taxpayers (one piece of the list); taxpayers without
// properties are left out.
QHash<qint64, PropertyCounts> propertyCounts(db::Connection& connection, const QList<qint64>& taxpayers);

struct TaxpayerListRow {
    qint64 MUKNO = 0;
    qint64 TEKSICNO = 0;
    QString DURKOD;
    QString ADI;
    QString SOYADI;
    QString BABA;     // layout "0"
    QString MESLEK;   // layout "0"
    QString TUR;
    QString KURUM;
    PropertyCounts counts;   // layout "0"

    // First name, a blank and surname for a natural person ("G"), KURUM otherwise.
    QString BILGI() const;
    // "Normal", "Emekli", "Şehit A.", "Özürlü".
    QString durumText() const;
};

// The list of one layout with one filter and order, read in pieces: each piece is a statement
// of its own, so nothing stays open while the list is shown.
class TaxpayerListQuery {
public:
    TaxpayerListQuery() = default;
    TaxpayerListQuery(TaxpayerListLayout layout, TaxpayerListFilter filter);

    TaxpayerListLayout layout() const { return layout_; }
    const TaxpayerListFilter& filter() const { return filter_; }
    // The order is the taxpayer number: pieces are read by number, the rank of a taxpayer is a
    // count. Other orders read the list's numbers in their order once.
    bool byTaxpayerNo() const { return filter_.order == TaxpayerListOrder::TaxpayerNo; }

    // The whole statement (select, joins, condition line, order).
    QString sql() const;
    // In the form of the database type: the list's first rows; the first rows after the taxpayer
    // number :LAST (taxpayer-number order). No piece is ever cut by a count of rows skipped: a
    // taxpayer another desk adds or deletes meanwhile would show a row twice or pass one over.
    QString firstSql(db::DbType type, int rows) const;
    QString afterSql(db::DbType type, int rows) const;
    const db::Params& params() const { return condition_.params; }

    qint64 count(db::Connection& connection) const;
    // The list's first rows in its order.
    QList<TaxpayerListRow> firstRows(db::Connection& connection, int rows) const;
    // In the taxpayer-number order: the rows after the given taxpayer number, from the start
    // without one.
    QList<TaxpayerListRow> rowsAfter(db::Connection& connection, std::optional<qint64> MUKNO, int rows) const;
    // The rows of these taxpayer numbers that the filter lets through, in no particular order.
    QList<TaxpayerListRow> rowsOf(db::Connection& connection, const QList<qint64>& taxpayers) const;
    // Every taxpayer number of the list, in its order.
    QList<qint64> numbers(db::Connection& connection) const;
    // The taxpayer's place in the taxpayer-number order (0-based); nothing when the filter
    // leaves him out or he does not exist.
    std::optional<qint64> rankOf(db::Connection& connection, qint64 MUKNO) const;
    // Whether the filter lets the taxpayer through.
    bool holds(db::Connection& connection, qint64 MUKNO) const;
    // Every row with its property counts (the printed list).
    QList<TaxpayerListRow> all(db::Connection& connection) const;

private:
    QString select() const;
    QString from(bool forCounting) const;
    QString orderLine() const;
    QString where(const QString& extra) const;
    QList<TaxpayerListRow> read(db::Connection& connection, const QString& sql, const db::Params& params) const;

    TaxpayerListLayout layout_ = TaxpayerListLayout::Filtered;
    TaxpayerListFilter filter_;
    ListCondition condition_;
};

// One line of "Son Beyan   Bilgileri": the declarations of one year and property kind.
struct DeclarationSummary {
    int YIL = 0;
    QString EMTUR;
    int EMSAY = 0;
    Money BEYTUT;   // sum of the tax bases
    Money THKTUT;   // sum of the taxes
    // "Bina", "Arsa", "Arazi"; the stored code for another kind.
    QString kindText() const;
};

// By year, latest first, and kind. Amounts are added exactly.
QList<DeclarationSummary> declarationSummary(db::Connection& connection, qint64 MUKNO);

} // namespace registry
