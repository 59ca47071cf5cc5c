#pragma once

#include "common/money.h"
#include "ledger/owed_today.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

namespace db {
class Connection;
enum class DbType;
} // namespace db

namespace debts {

// The home address of a registry person (ADRES), as notices and letters print it.
struct HomeAddress {
    QString EMAH;
    QString ECAD;
    QString EAPT;
    QString EKAPI;
    QString EDAIRE;
    // The province and district of the address (EIL, EILCE) with their names (IL.ILADI,
    // ILCE.ILCE); empty when not set or not defined.
    QString EIL;
    int EILCE = 0;
    QString ILADI;
    QString ILCE;

    // EMAH + " " + ECAD + EAPT (the street and the building run together, as the printed forms
    // always had them), then " K:" + EKAPI and " D:" + EDAIRE when not empty.
    QString printed() const;
};

// One unpaid property-tax ledger line with what its notice needs of the voucher and the account.
struct OpenDebtLine {
    qint64 THKFISNO = 0;
    qint64 HARNO = 0;
    QDate TARIH;          // the voucher's date; invalid when the voucher has none (or is missing)
    QString YHKOD;
    QString YHADI;        // the account's name (revenue type "2")
    bool GEC = false;     // the account draws late-payment charges (HESKOD.GEC = "E")
    QString YIL;
    int DONEM = 0;
    QDate VTAR;
    Money TUTAR;
    Money KDV;
    // What the owed-today rule asks (ledger/owed_today.h): whether the voucher row exists, its
    // collection mode, the line's enforcement and plan numbers.
    bool hasVoucher = false;
    QString THSDUR;
    qint64 ICRANO = 0;
    qint64 TAKFISNO = 0;
    qint64 YFISNO = 0;

    Money open() const { return TUTAR + KDV; }
    // The line as the owed-today rule reads it (an unpaid line: the reader reads no other).
    ledger::OwedLine owed(qint64 MUKNO, qint64 TEKSICNO) const;
};

// The owed-today rule's reading of a ledger line: its voucher, line, kind, period, due date,
// amounts, enforcement number, voucher date and payment state, from any row that holds them
// under the ledger's names. The caller adds the numbers, the plan and restructuring marks and
// whether the line has its voucher.
template <class Line>
ledger::OwedLine owedLineOf(const Line& l)
{
    ledger::OwedLine o;
    o.THKFISNO = l.THKFISNO;
    o.HARNO = l.HARNO;
    o.YHKOD = l.YHKOD;
    o.YIL = l.YIL;
    o.DONEM = l.DONEM;
    o.VTAR = l.VTAR;
    o.TUTAR = l.TUTAR;
    o.KDV = l.KDV;
    o.ICRANO = l.ICRANO;
    o.voucherDate = l.TARIH;
    o.THSDUR = l.THSDUR;
    return o;
}

// A taxpayer number under one registry number with the registry person (SICIL by TEKSICNO) and
// his profession: what every list and paper of the debts names its rows by.
struct DebtPerson {
    qint64 MUKNO = 0;
    qint64 TEKSICNO = 0;
    QString personTUR;   // "G" a private person, else an organisation named by KURUM
    QString ADI;
    QString SOYADI;
    QString KURUM;
    QString BABA;
    QString MESLEK;
};

// Everything one taxpayer number owes under one registry number, with the person to address.
struct OpenDebtHolder : DebtPerson {
    QString TCKNO;                 // the registry person's identity number (letter reads only)
    HomeAddress registryAddress;   // ADRES of TEKSICNO
    HomeAddress taxpayerAddress;   // ADRES of the taxpayer's own person (MUKELLEF.TEKSICNO)
    // In voucher-date order (undated vouchers first), then voucher and line number.
    QList<OpenDebtLine> lines;

    // KURUM for an organisation, else ADI + " " + SOYADI ("G" is a private person).
    QString BILGI() const;
    Money openTotal() const;
};

// Which holders a read takes; each filter only when set.
struct OpenDebtFilter {
    qint64 firstMUKNO = 0;          // 0: no number filter
    qint64 lastMUKNO = 0;           // 0: from firstMUKNO on
    QString neighbourhoodPrefix;    // ADRES.EMAH of the registry person begins with it, literally
    // Also what the service-of-notice letters need: the person's identity number and the province
    // and district names of the taxpayer's address.
    // Off, the statement is the notices' own.
    bool letterColumns = false;
};

// Called for each holder in MUKNO, TEKSICNO order; returning false stops the read.
using OpenDebtVisitor = std::function<bool(const OpenDebtHolder&)>;

// Reads the unpaid property-tax lines (TUR "2", THSFISNO 0 or empty) of the filter in one
// statement ordered by taxpayer, with the voucher, the account, the person and both addresses
// joined, and hands them over one holder at a time: memory holds one holder, not the city.
// Only reads; no unit of work is begun or ended. Returns the number of holders visited.
int readOpenDebts(db::Connection& connection, const OpenDebtFilter& filter, const OpenDebtVisitor& visit);

} // namespace debts
