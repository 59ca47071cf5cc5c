#pragma once

#include "common/money.h"
#include "platform/db/connection.h"

#include <QDate>
#include <QList>
#include <QString>

namespace collections {

// What "TAHSİLAT DÖKÜMÜ" lists: the vouchers of this system (revenue type "2") that paid ledger
// lines of one person and taxpayer number.
struct StatementFilter {
    qint64 InputRegistryNo = 0;
    qint64 InputTaxpayerNo = 0;
    // "Tahsil Yılı": a calendar year of the voucher date, 0 for "TÜMÜ".
    int year = 0;
    bool allRegistries = false;   // "Tüm Siciller"
    bool allTaxpayers = false;    // "Tüm Aboneler"
};

struct StatementRow {
    qint64 TEKSICNO = 0;
    qint64 MUKNO = 0;
    qint64 THSFISNO = 0;
    qint64 MAKNO = 0;
    qint64 BELGENO = 0;
    QString ODTUR;
    QDate TARIH;
    QString ACIK;
    QString THSTUR;
    int VEZNO = 0;
    QString VEZNE;
    Money TUTAR;      // TUTAR + KDV + GEC of the voucher's lines
    QString THKACIK;  // the voucher's year/period pairs, "2024/1 2024/2 ", at most 50 characters
};

// The payment-type text of the "Türü" column; empty for a letter it does not know.
QString statementPaymentTypeName(const QString& ODTUR);

// The header panel "MÜKELLEF  BİLGİLERİ" of a registry number: empty texts for a person without
// a row.
struct StatementHeader {
    QString TEKSICNO;
    QString name;      // first name and surname of a natural person, else the institution
    QString BABA;
    QString MESLEK;
    QString address;   // the home address, as the collection screen's panel writes it
};
StatementHeader readStatementHeader(db::Connection& connection, qint64 TEKSICNO);

struct StatementSql {
    QString sql;
    db::Params params;
};
StatementSql statementListStatement(const StatementFilter& filter);
StatementSql statementTotalStatement(const StatementFilter& filter);

// The statement, newest first, with each voucher's periods.
QList<StatementRow> collectionStatement(db::Connection& connection, const StatementFilter& filter);
Money statementTotal(db::Connection& connection, const StatementFilter& filter);

} // namespace collections
