#pragma once

#include "common/money.h"
#include "platform/db/connection.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace collections { struct SummaryRow; struct DispatchSelection; }
namespace accruals { struct DispatchSummaryRow; }

namespace accounting {

inline const QString kDefaultVatAccount = QStringLiteral("391");
inline const QString kDefaultChargeAccount = QStringLiteral("600.05.03.04.01");
inline const QString kWorkRowsFailedMessage = QStringLiteral("DİKKAT! İşlem Yapılamadı.");

// The accounts of HESKOD that the work rows need, read once per opening.
class AccountTable {
public:
    struct Entry {
        QString TUR;
        QString YHKOD;
        QString YHADI;
        QString HKOD;
        QString KDVHES;
        QString GECHES;
        friend bool operator==(const Entry&, const Entry&) = default;
    };
    explicit AccountTable(QList<Entry> entries = {});
    static AccountTable load(db::Connection& connection);
    const QList<Entry>& entries() const { return entries_; }

    // The row of a revenue type and account; empty texts when there is none.
    Entry of(const QString& TUR, const QString& YHKOD) const;
    // The first row of an account in any revenue type (the lowest TUR), for VAT and charge
    // accounts and for the accrual side.
    Entry firstOf(const QString& YHKOD) const;

private:
    QList<Entry> entries_;
};

// The account a past years' principal is posted to: receivables and revenues of the year
// ("12…", "60…") move to the past years' receivable "121." + the code from its 5th character on.
QString pastYearsAccount(const QString& HKOD);

// One GECTHS work row.
struct WorkRow {
    QString TUR;
    int KAYNO = 1;
    int HARNO = 0;
    int DONEM = 1;      // 0: past years' principal
    QString YHKOD;
    Money TUTAR;
    Money KDV;
    Money GEC;
    QString YIL;        // "N" principal, "K" VAT, "G" delay charge; empty on the accrual side
    QString GECSTR;     // accounting account code
    friend bool operator==(const WorkRow&, const WorkRow&) = default;
};

// The collection work rows of a summary: per row the past and current principal (the first of
// them carries the row's VAT and charge), the VAT and the charge rows, then the instalment row.
QList<WorkRow> collectionWorkRows(const QList<collections::SummaryRow>& rows, Money instalmentTotal,
                                  const AccountTable& accounts);

// The accrual work rows: one per summary row with its total with VAT.
QList<WorkRow> accrualWorkRows(const QList<accruals::DispatchSummaryRow>& rows);

// What the accrual grid shows for a row: the accounting code and name of the first HESKOD row
// of the account.
struct AccrualGridLine {
    QString MUHKOD;
    QString YHADI;
    Money TUTAR;
    Money KDV;
};
QList<AccrualGridLine> accrualGridLines(const QList<WorkRow>& rows, const AccountTable& accounts);

// The collection grid's "Hesap Açıklaması".
QString collectionLineText(const WorkRow& row, const AccountTable& accounts);

// The work rows of one opening, under one number of GEN_GECNO. Made once per opening and
// deleted when the screen closes; each write is a unit of its own.
class WorkRowSet {
public:
    explicit WorkRowSet(db::Connection& connection);
    ~WorkRowSet();
    WorkRowSet(const WorkRowSet&) = delete;
    WorkRowSet& operator=(const WorkRowSet&) = delete;

    // Takes the number and writes the rows, all or nothing. A second call replaces nothing and
    // writes nothing: the rows stand for the whole opening.
    void write(const QList<WorkRow>& rows);
    bool written() const { return scratchNo_ != 0; }
    qint64 ScratchNo() const { return scratchNo_; }
    // The rows as stored, in HARNO order.
    QList<WorkRow> read() const;
    // GECBOSALT: deletes the rows of this opening.
    void clear();

private:
    db::Connection& connection_;
    qint64 scratchNo_ = 0;
};

// --- the defaults of the transfer screens (main TANIM) ---

struct TransferDefaults {
    QString BRMKOD;
    QString BANKOD;
    std::optional<int> CKOD;
    QString KREDI;
    bool TESYAZ = false;   // "E"
    bool MUHFIS = false;   // "H": "Hazırlık Fişlerine Ekle"
};
TransferDefaults readTransferDefaults(db::Connection& connection);
// "Bilgileri Kaydet": stores the defaults in a unit of its own.
void saveTransferDefaults(db::Connection& connection, const TransferDefaults& defaults);
// The bank account code of a bank box entry: the text up to the first ":", empty without one.
QString bankCodeOf(const QString& bankBoxText);

// The accounting database's choice lists: units (code, name), bank accounts (code, box entry)
// and current accounts (code, name), and which entry a default selects.
struct Choice {
    QString code;
    QString text;
};
QList<Choice> unitChoices(db::Connection& accountingDb, const QString& year);
QList<Choice> bankChoices(db::Connection& accountingDb, const QString& year);
QList<Choice> currentAccountChoices(db::Connection& accountingDb);
// The index of the entry whose code equals the default; the first entry (0) when none does,
// -1 for an empty list.
int defaultIndex(const QList<Choice>& choices, const QString& code);

// "Fiş Açıklaması" of the collection screen: the revenue type's text followed by the range of
// the dispatch list's mode.
QString collectionDescription(const collections::DispatchSelection& selection);
// ... and of the accrual screen, by the revenue type alone ("0".."7", empty for "Tümü").
QString accrualDescription(const QString& revenueType);

} // namespace accounting
