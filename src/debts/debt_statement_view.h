#pragma once

#include "common/money.h"
#include "debts/debt_statement_rows.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

namespace db { class Connection; }

namespace debts {

// "MÜKELLEF  BİLGİLERİ" of the statement, for the two numbers the caller gave.
struct StatementPanel {
    QString STABN;    // the taxpayer number
    QString STSIC;    // the registry number of the person found; empty without one
    QString STBILGI;  // " Adı Soyadı": KURUM for an organisation, else ADI + " " + SOYADI
    QString STADR;    // " Abn. Adresi": the water-subscriber address of the taxpayer number
    QString STBABA;
    QString STMES;
    QString STCINS;   // "Erkek", "Kadın" or empty
    QString STADR1;   // " Sicil Adresi": the person's home address
};
StatementPanel readStatementPanel(db::Connection& connection, qint64 StatementRegistryNo, qint64 StatementTaxpayerNo);

// The home address line: EMAH, then " " + ECAD, " " + EAPT, " Kapı:" + EKAPI and
// " Daire No:" + EDAIRE, each only when not empty.
QString registryAddressText(const QString& EMAH, const QString& ECAD, const QString& EAPT, const QString& EKAPI,
                            const QString& EDAIRE);

// The items of the other-number box after "TÜMÜ": the caller's own number first, then every
// other number the person's or taxpayer's lines of the revenue type carry. A caller's number of 0
// is no number: it is left out, and the box then starts on "TÜMÜ".
struct OtherNumbers {
    QList<qint64> numbers;
    int selected = 0;   // the index in the box ("TÜMÜ" is 0)
};
OtherNumbers otherNumbers(db::Connection& connection, StatementKind kind, qint64 StatementRegistryNo,
                          qint64 StatementTaxpayerNo, const QString& revenueType);

// One line of "Tahakkuk Detayı".
struct StatementDetailLine {
    qint64 HARNO = 0;
    QString YIL;
    int DONEM = 0;
    QDate VTAR;
    QString YHKOD;
    QString YHADI;
    Money TUTAR;
    Money KDV;
    bool paid = false;
    QString YDON() const { return YIL + "/" + QString::number(DONEM); }
};
// The lines behind a voucher or plan row, paid and unpaid, of every year: the row's voucher under
// the row's own registry number (the number column of the taxpayer statement, the person of the
// registry statement), a plan row's only with its instalment number.
QList<StatementDetailLine> statementDetail(db::Connection& connection, const StatementRow& row, StatementKind kind,
                                           qint64 StatementRegistryNo);

// The names under the grid and the parcels of the detail, each read once per number while the
// screen is open.
class StatementLookups {
public:
    // Taxpayer statement: ADI + " " + SOYADI of the row's registry number.
    QString SICBIL(db::Connection& connection, qint64 TEKSICNO);
    // Rows of revenue type "2": ADA + " / " + PARSEL of the first declaration that made the voucher.
    QString ADAPAR(db::Connection& connection, const StatementRow& row);
    void clear();

private:
    QHash<qint64, QString> names_;
    QHash<qint64, QString> parcels_;
};

} // namespace debts
