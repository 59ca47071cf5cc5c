/*
 * Turns dispatch summaries into numbered work rows, keeps those rows in GECTHS while a transfer
 * screen is open, and supplies the texts and choice lists around them. An AccountTable snapshot of
 * HESKOD comes first, because the collection rows take their accounting codes from it and the
 * accrual rows are resolved against it only for display. WorkRowSet then stores the rows under one
 * generated number, reads them back in HARNO order and deletes them when it is destroyed. Stored
 * defaults and choice lists meet in defaultIndex, which picks the entry by code.
 */
#include "accounting/transfer_rows.h"

#include "accruals/accrual_dispatch.h"
#include "collections/collection_dispatch.h"

#include <algorithm>

namespace accounting {

namespace {

// NULL becomes an empty text and padding is cut, which the exact comparisons in AccountTable::of
// and firstOf depend on.
QString text(const db::Query& q, const char* column)
{
    return q.value(QLatin1String(column)).toString().trimmed();
}

} // namespace

// TUR is compared as text, and the stable sort keeps the given order among rows of one TUR.
// firstOf relies on this order, so entries_ must not be reordered afterwards.
AccountTable::AccountTable(QList<Entry> entries) : entries_(std::move(entries))
{
    // "The first row of an account" must not depend on the order the server returns.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.TUR < b.TUR; });
}

// The result is a copy in memory: a change made to HESKOD after this call does not show in it.
AccountTable AccountTable::load(db::Connection& connection)
{
    QList<Entry> entries;
    auto q = connection.prepare(QStringLiteral("SELECT TUR,YHKOD,YHADI,HKOD,KDVHES,GECHES FROM HESKOD ORDER BY TUR,YHKOD"));
    q.exec();
    while (q.next())
        entries.append({text(q, "TUR"), text(q, "YHKOD"), text(q, "YHADI"), text(q, "HKOD"), text(q, "KDVHES"),
                        text(q, "GECHES")});
    return AccountTable(std::move(entries));
}

// Both keys must match exactly, so callers pass them trimmed. A miss gives an entry of empty texts
// rather than an error, and an empty HKOD then travels on into the work row.
AccountTable::Entry AccountTable::of(const QString& TUR, const QString& YHKOD) const
{
    for (const Entry& e : entries_)
        if (e.TUR == TUR && e.YHKOD == YHKOD) return e;
    return {};
}

AccountTable::Entry AccountTable::firstOf(const QString& YHKOD) const
{
    for (const Entry& e : entries_)
        if (e.YHKOD == YHKOD) return e;
    return {};
}

// "120.01.02" and "600.01.02" both become "121.01.02", and a code already under "121." keeps its
// tail. At most 15 characters are taken from the fifth on, so the result has no more than 19.
// Other codes, the empty one included, come back unchanged.
QString pastYearsAccount(const QString& HKOD)
{
    if (HKOD.startsWith(QLatin1String("12")) || HKOD.startsWith(QLatin1String("60")))
        return QStringLiteral("121.") + HKOD.mid(4, 15);
    return HKOD;
}

// A row with GECTHS 100, YILTHS 50, KDV 18 and GEC 5 gives four work rows: N 100 for past years
// carrying 18 and 5, N 50 for the current year carrying zeros, K 18 and G 5. A row whose four
// amounts are all zero gives none.
QList<WorkRow> collectionWorkRows(const QList<collections::SummaryRow>& rows, Money instalmentTotal,
                                  const AccountTable& accounts)
{
    QList<WorkRow> out;
    const Money zero;
    // HARNO is set here from the rows already in the list, so the numbers run from 1 without gaps
    // whichever amounts are skipped; the 0 passed by the callers is only a placeholder.
    auto add = [&](WorkRow row) {
        row.KAYNO = 1;
        row.HARNO = static_cast<int>(out.size()) + 1;
        row.GECSTR = row.GECSTR.left(25);
        out.append(row);
    };
    for (const collections::SummaryRow& s : rows) {
        const QString TUR = s.TUR.trimmed();
        const QString YHKOD = s.YHKOD.trimmed();
        const QString HKOD = accounts.of(TUR, YHKOD).HKOD;
        // A row of each amount that is not zero: below zero too (credit lines taken back), which the
        // layouts book on the other side of their accounts; left out, the bank line would carry it.
        bool carried = false;
        // Once the past principal has taken the VAT and the charge, the current one must carry
        // zeros, or both would be counted twice over the N rows.
        if (!s.GECTHS.isZero()) {
            add({TUR, 1, 0, 0, YHKOD, s.GECTHS, s.KDV, s.GEC, QStringLiteral("N"), pastYearsAccount(HKOD)});
            carried = true;
        }
        if (!s.YILTHS.isZero()) {
            add({TUR, 1, 0, 1, YHKOD, s.YILTHS, carried ? zero : s.KDV, carried ? zero : s.GEC, QStringLiteral("N"),
                 HKOD});
        }
        // The VAT and charge accounts come from the account's first row in any revenue type,
        // unlike HKOD above, which belongs to this row's own TUR. An empty one falls back to the
        // default account.
        const AccountTable::Entry first = accounts.firstOf(YHKOD);
        if (!s.KDV.isZero()) {
            const QString account = first.KDVHES.isEmpty() ? kDefaultVatAccount : first.KDVHES;
            add({TUR, 1, 0, 1, YHKOD, s.KDV, zero, zero, QStringLiteral("K"), account});
        }
        if (!s.GEC.isZero()) {
            const QString account = first.GECHES.isEmpty() ? kDefaultChargeAccount : first.GECHES;
            add({TUR, 1, 0, 1, YHKOD, s.GEC, zero, zero, QStringLiteral("G"), account});
        }
    }
    // The instalment total is booked as one row on the account of type 1, code 01, moved to its
    // past years' code, although DONEM stays 1.
    if (!instalmentTotal.isZero()) {
        const QString HKOD = accounts.of(QStringLiteral("1"), QStringLiteral("01")).HKOD;
        add({QStringLiteral("1"), 1, 0, 1, QStringLiteral("01"), instalmentTotal, zero, zero, QStringLiteral("N"),
             pastYearsAccount(HKOD)});
    }
    return out;
}

// KAYNO and DONEM are set to 0 against the WorkRow defaults of 1. KDV, YIL and GECSTR keep their
// defaults, since the total already includes the VAT and the account is looked up later by
// accrualGridLines.
QList<WorkRow> accrualWorkRows(const QList<accruals::DispatchSummaryRow>& rows)
{
    QList<WorkRow> out;
    for (const accruals::DispatchSummaryRow& s : rows) {
        WorkRow row;
        row.TUR.clear();
        row.KAYNO = 0;
        row.HARNO = static_cast<int>(out.size()) + 1;
        row.DONEM = 0;
        row.YHKOD = s.YHKOD.trimmed();
        row.TUTAR = s.TOPTHK();
        out.append(row);
    }
    return out;
}

// Accrual rows have no TUR, so only firstOf can find their account. An unknown account still gives
// a line, with empty code and name, so the amount stays visible.
QList<AccrualGridLine> accrualGridLines(const QList<WorkRow>& rows, const AccountTable& accounts)
{
    QList<AccrualGridLine> out;
    for (const WorkRow& row : rows) {
        const AccountTable::Entry e = accounts.firstOf(row.YHKOD);
        out.append({e.HKOD, e.YHADI, row.TUTAR, row.KDV});
    }
    return out;
}

// The kind is tested first because VAT and charge rows carry the TUR and YHKOD of their principal
// and would otherwise show its name.
QString collectionLineText(const WorkRow& row, const AccountTable& accounts)
{
    if (row.YIL == QLatin1String("K")) return QStringLiteral("Hesaplanan Kdv Tutarı");
    if (row.YIL == QLatin1String("G")) return QStringLiteral("Gecikme Zammı");
    return accounts.of(row.TUR, row.YHKOD).YHADI;
}

// --- WorkRowSet ---

WorkRowSet::WorkRowSet(db::Connection& connection) : connection_(connection) {}

// Uses the connection, which must therefore outlive this object. Nothing may escape here, as an
// exception leaving a destructor ends the program.
WorkRowSet::~WorkRowSet()
{
    try {
        clear();
    } catch (...) {
        // Work rows left behind are only scratch: the next opening uses a new number.
    }
}

void WorkRowSet::write(const QList<WorkRow>& rows)
{
    if (written()) return;
    const qint64 number = connection_.nextGeneratorValue(QStringLiteral("GECNO"));
    db::Transaction unit(connection_);
    auto q = connection_.prepare(QStringLiteral(
        "INSERT INTO GECTHS(TUR,USRNO,KAYNO,HARNO,DONEM,YHKOD,TUTAR,KDV,GEC,YIL,GECSTR)"
        " VALUES (:TUR,:USRNO,:KAYNO,:HARNO,:DONEM,:YHKOD,:TUTAR,:KDV,:GEC,:YIL,:GECSTR)"));
    auto orNull = [](const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); };
    for (const WorkRow& row : rows) {
        q.bind({{"TUR", orNull(row.TUR)}, {"USRNO", number}, {"KAYNO", row.KAYNO}, {"HARNO", row.HARNO},
                {"DONEM", row.DONEM}, {"YHKOD", row.YHKOD}, {"TUTAR", row.TUTAR.toVariant()},
                {"KDV", row.KDV.toVariant()}, {"GEC", row.GEC.toVariant()}, {"YIL", orNull(row.YIL)},
                {"GECSTR", orNull(row.GECSTR)}});
        q.exec();
    }
    unit.commit();
    // Set only after the commit: if an insert throws, written() stays false and a later call
    // starts again with a new number. An empty list also counts as written.
    scratchNo_ = number;
}

QList<WorkRow> WorkRowSet::read() const
{
    QList<WorkRow> out;
    if (!written()) return out;
    auto q = connection_.prepare(QStringLiteral(
        "SELECT TUR,KAYNO,HARNO,DONEM,YHKOD,TUTAR,KDV,GEC,YIL,GECSTR FROM GECTHS WHERE USRNO=:USRNO ORDER BY HARNO"));
    q.bind(QStringLiteral("USRNO"), scratchNo_);
    q.exec();
    while (q.next()) {
        WorkRow row;
        row.TUR = text(q, "TUR");
        row.KAYNO = q.value(QStringLiteral("KAYNO")).toInt();
        row.HARNO = q.value(QStringLiteral("HARNO")).toInt();
        row.DONEM = q.value(QStringLiteral("DONEM")).toInt();
        row.YHKOD = text(q, "YHKOD");
        row.TUTAR = Money::fromVariant(q.value(QStringLiteral("TUTAR")));
        row.KDV = Money::fromVariant(q.value(QStringLiteral("KDV")));
        row.GEC = Money::fromVariant(q.value(QStringLiteral("GEC")));
        row.YIL = text(q, "YIL");
        row.GECSTR = text(q, "GECSTR");
        out.append(row);
    }
    return out;
}

// The number is dropped only after the commit, so a failed delete can be repeated. Afterwards
// write() works again, under a new number.
void WorkRowSet::clear()
{
    if (!written()) return;
    db::Transaction unit(connection_);
    connection_.exec(QStringLiteral("DELETE FROM GECTHS WHERE USRNO=:USR"), {{"USR", scratchNo_}});
    unit.commit();
    scratchNo_ = 0;
}

// --- defaults ---

TransferDefaults readTransferDefaults(db::Connection& connection)
{
    TransferDefaults d;
    auto q = connection.prepare(QStringLiteral("SELECT BRMKOD,BANKOD,CKOD,KREDI,TESYAZ,MUHFIS FROM TANIM"));
    q.exec();
    if (!q.next()) return d;
    d.BRMKOD = text(q, "BRMKOD");
    d.BANKOD = text(q, "BANKOD");
    const QVariant ckod = q.value(QStringLiteral("CKOD"));
    // A NULL stays an empty optional, so "no default" remains distinct from code 0.
    if (!ckod.isNull()) d.CKOD = ckod.toInt();
    d.KREDI = text(q, "KREDI");
    d.TESYAZ = text(q, "TESYAZ") == QLatin1String("E");
    d.MUHFIS = text(q, "MUHFIS") == QLatin1String("H");
    return d;
}

// The letters differ in sense: "H" means false for TESYAZ but true for MUHFIS, matching the tests
// in readTransferDefaults. Empty texts are stored as NULL and read back as empty.
void saveTransferDefaults(db::Connection& connection, const TransferDefaults& d)
{
    db::Transaction unit(connection);
    connection.exec(QStringLiteral("UPDATE TANIM SET BRMKOD=:BK,BANKOD=:BAN,CKOD=:CK,KREDI=:KR,TESYAZ=:TY,MUHFIS=:MF"),
                    {{"BK", d.BRMKOD.isEmpty() ? QVariant() : QVariant(d.BRMKOD)},
                     {"BAN", d.BANKOD.isEmpty() ? QVariant() : QVariant(d.BANKOD)},
                     {"CK", d.CKOD ? QVariant(*d.CKOD) : QVariant()},
                     {"KR", d.KREDI.isEmpty() ? QVariant() : QVariant(d.KREDI)},
                     {"TY", d.TESYAZ ? QStringLiteral("E") : QStringLiteral("H")},
                     {"MF", d.MUHFIS ? QStringLiteral("H") : QStringLiteral("Y")}});
    unit.commit();
}

QString bankCodeOf(const QString& bankBoxText)
{
    const qsizetype colon = bankBoxText.indexOf(QLatin1Char(':'));
    return colon < 0 ? QString() : bankBoxText.left(colon);
}

QList<Choice> unitChoices(db::Connection& accountingDb, const QString& year)
{
    QList<Choice> out;
    auto q = accountingDb.prepare(QStringLiteral("SELECT BKOD,BIRIM FROM BIRIM WHERE YIL=:YL ORDER BY BIRIM"));
    q.bind(QStringLiteral("YL"), year);
    q.exec();
    while (q.next()) out.append({text(q, "BKOD"), text(q, "BIRIM")});
    return out;
}

// The entry text joins code and name with ":", the form bankCodeOf takes apart again.
QList<Choice> bankChoices(db::Connection& accountingDb, const QString& year)
{
    QList<Choice> out;
    auto q = accountingDb.prepare(QStringLiteral("SELECT HESKOD,BANKA FROM BANKA WHERE YIL=:YL ORDER BY HESKOD"));
    q.bind(QStringLiteral("YL"), year);
    q.exec();
    while (q.next()) out.append({text(q, "HESKOD"), text(q, "HESKOD") + ":" + text(q, "BANKA")});
    return out;
}

// CKOD is text here but an int in TransferDefaults, so defaultIndex needs the number in text form.
QList<Choice> currentAccountChoices(db::Connection& accountingDb)
{
    QList<Choice> out;
    auto q = accountingDb.prepare(QStringLiteral("SELECT CKOD,CARI FROM CARI ORDER BY CARI"));
    q.exec();
    while (q.next()) out.append({text(q, "CKOD"), text(q, "CARI")});
    return out;
}

int defaultIndex(const QList<Choice>& choices, const QString& code)
{
    if (choices.isEmpty()) return -1;
    for (qsizetype i = 0; i < choices.size(); ++i)
        if (!code.isEmpty() && choices[i].code == code) return static_cast<int>(i);
    return 0;
}

namespace {

// The result is always a valid index into the eight texts of both description functions: "3" gives
// 3, while an empty text, "9" or a word gives 0, the general text. A ninth text needs the limit
// here raised too.
int revenueIndex(const QString& revenueType)
{
    bool ok = false;
    const int n = revenueType.trimmed().toInt(&ok);
    return ok && n >= 0 && n <= 7 ? n : 0;
}

} // namespace

// Type "1" with a receipt range from 10 to 20 gives "SU TAHSİLATI (Mak:10/20)". The limits are put
// in as the selection holds them, without conversion, and the daily mode uses the start alone.
QString collectionDescription(const collections::DispatchSelection& selection)
{
    static const QStringList texts = {
        QStringLiteral("ZUVEN TAHSİLATI"), QStringLiteral("SU TAHSİLATI"),  QStringLiteral("ZERPA TAHSİLATI"),
        QStringLiteral("KİRA TAHSİLATI"),  QStringLiteral("İLAN REKLAM TAHSİLATI"), QStringLiteral("Ç.T.V. TAHSİLATI"),
        QStringLiteral("GTT TAHSİLATI"),   QStringLiteral("SULAMA SUYU TAHSİLATI")};
    QString out = texts[revenueIndex(selection.ThsDispatchRevenueType)];
    const QString& a = selection.startText;
    const QString& b = selection.endText;
    switch (selection.mode) {
    case collections::DispatchMode::Daily: out += " (" + a + ")"; break;
    case collections::DispatchMode::DateRange: out += " (" + a + "/" + b + ")"; break;
    case collections::DispatchMode::ReceiptRange: out += " (Mak:" + a + "/" + b + ")"; break;
    case collections::DispatchMode::VoucherRange: out += " (Fiş:" + a + "/" + b + ")"; break;
    }
    return out;
}

QString accrualDescription(const QString& revenueType)
{
    static const QStringList texts = {
        QStringLiteral("TAHAKKUK AKTARMA FİŞİ"), QStringLiteral("SU TAHAKKUK FİŞİ"),
        QStringLiteral("ZERPA TAHAKKUK FİŞİ"),   QStringLiteral("KİRA TAHAKKUK FİŞİ"),
        QStringLiteral("İLAN REKLAM TAHAKKUK FİŞİ"), QStringLiteral("Ç.T.V. TAHAKKUK FİŞİ"),
        QStringLiteral("GTT TAHAKKUK FİŞİ"),     QStringLiteral("SULAMA SUYU TAHAKKUK FİŞİ")};
    return texts[revenueIndex(revenueType)];
}

} // namespace accounting
