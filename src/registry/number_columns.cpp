#include "registry/number_columns.h"

namespace registry {

namespace {

constexpr Fate M = Fate::Moves;
constexpr Fate S = Fate::Stays;

NumberColumn registryColumn(const char* table, Fate toPerson, const char* reason)
{
    NumberColumn c;
    c.table = QString::fromLatin1(table);
    c.column = QStringLiteral("TEKSICNO");
    c.kind = NumberKind::Registry;
    c.registryNo = M;
    c.taxpayerToPerson = toPerson;
    c.reason = QString::fromUtf8(reason);
    return c;
}

// A table of the taxpayer's rows of every revenue program that carries both numbers: the person's
// number moves in every revenue type, the taxpayer's rows of property tax move with him.
NumberColumn typedPersonColumn(const char* table, bool ledger, const char* reason)
{
    NumberColumn c = registryColumn(table, M, reason);
    c.typed = true;
    c.ledger = ledger;
    // A merge takes the rows under the target's person, together with the taxpayer number.
    c.merge = M;
    return c;
}

NumberColumn typedTaxpayerColumn(const char* table, bool ledger, HistoryKind history, const char* reason)
{
    NumberColumn c;
    c.table = QString::fromLatin1(table);
    c.column = QStringLiteral("MUKNO");
    c.kind = NumberKind::Taxpayer;
    c.typed = true;
    c.ledger = ledger;
    c.underPerson = true;
    c.taxpayerNo = M;
    c.merge = M;
    c.history = history;
    c.reason = QString::fromUtf8(reason);
    return c;
}

NumberColumn propertyColumn(const char* table, const char* column, HistoryKind history, const char* reason)
{
    NumberColumn c;
    c.table = QString::fromLatin1(table);
    c.column = QString::fromLatin1(column);
    c.kind = NumberKind::Taxpayer;
    c.taxpayerNo = M;
    c.merge = M;
    c.history = history;
    c.reason = QString::fromUtf8(reason);
    return c;
}

NumberColumn siblingColumn(const char* table)
{
    NumberColumn c = registryColumn(table, S, "a sibling program's table; the person is renumbered in every program "
                                              "that shares the registry, a taxpayer of property tax is not theirs");
    c.sibling = true;
    return c;
}

NumberColumn scratchColumn(const char* table)
{
    NumberColumn c;
    c.table = QString::fromLatin1(table);
    c.column = QStringLiteral("MUKNO");
    c.kind = NumberKind::Taxpayer;
    c.reason = QStringLiteral("a screen's scratch rows, emptied when the screen closes; a renumbering waits for "
                              "nobody's screen");
    return c;
}

// A column that records a number as it was when the row was written and is never read by the
// taxpayer's keys: no renumbering touches it.
NumberColumn keptColumn(const char* table, const char* column, const char* reason)
{
    NumberColumn c;
    c.table = QString::fromLatin1(table);
    c.column = QString::fromLatin1(column);
    c.kind = c.column == QLatin1String("TEKSICNO") ? NumberKind::Registry : NumberKind::Taxpayer;
    c.registryNo = S;
    c.reason = QString::fromUtf8(reason);
    return c;
}

QList<NumberColumn> makeCatalogue()
{
    QList<NumberColumn> list;
    list << registryColumn("SICIL", S, "the person itself; a taxpayer moving to another person leaves it");
    list << registryColumn("ADRES", S, "the person's address");
    list << registryColumn("KIMLIK", S, "the person's identity data");
    {
        NumberColumn c = registryColumn("MUKELLEF", M, "the taxpayer's person");
        list << c;
        NumberColumn n;
        n.table = QStringLiteral("MUKELLEF");
        n.column = QStringLiteral("MUKNO");
        n.kind = NumberKind::Taxpayer;
        n.underPerson = true;
        n.taxpayerNo = M;
        n.merge = S;
        n.reason = QStringLiteral("the taxpayer itself; a merge leaves the source taxpayer, without properties");
        list << n;
    }
    const char* ledgerReason = "the ledger: read by revenue type, person and taxpayer together";
    for (const char* t : {"TAHAK", "TAHSIL", "THKTHS"}) {
        list << typedPersonColumn(t, true, ledgerReason);
        list << typedTaxpayerColumn(t, true, QString::fromLatin1(t) == QLatin1String("TAHSIL") ? HistoryKind::Collection
                                                                                          : HistoryKind::Accrual,
                                    ledgerReason);
    }
    // The older instalments, the cancellation log and the write-offs are read by the taxpayer's
    // keys (type, person, taxpayer): left behind, a receipt cancellation would free nothing and
    // the write-offs of the taxpayer would read as 0.
    list << typedPersonColumn("TAKSIT", false, "older instalments, paid and freed by the taxpayer's keys");
    list << typedTaxpayerColumn("TAKSIT", false, HistoryKind::Accrual,
                                "older instalments, paid and freed by the taxpayer's keys");
    list << typedPersonColumn("IPTAL", false, "the log of cancelled collections, read by the taxpayer's keys");
    list << typedTaxpayerColumn("IPTAL", false, HistoryKind::Collection,
                                "the log of cancelled collections, read by the taxpayer's keys");
    list << typedPersonColumn("EMANET", false, "deposits, whose balance is read by the taxpayer's keys");
    list << typedTaxpayerColumn("EMANET", false, HistoryKind::Collection,
                                "deposits, whose balance is read by the taxpayer's keys");
    {
        NumberColumn c = registryColumn("ETHKTHS", S,
                                        "another program's ledger, which has no taxpayer number of property tax");
        list << c;
    }
    list << typedPersonColumn("ESTHK", true, "the archive of replaced lines: undoing a plan or a reduction looks "
                                             "for them under the taxpayer's keys");
    list << typedTaxpayerColumn("ESTHK", true, HistoryKind::Accrual,
                                "the archive of replaced lines: undoing a plan or a reduction looks for them under "
                                "the taxpayer's keys");
    list << typedPersonColumn("ICRA", false, "enforcement records of the taxpayer");
    list << typedTaxpayerColumn("ICRA", false, HistoryKind::Accrual, "enforcement records of the taxpayer");
    list << typedPersonColumn("TERKIN", false, "write-offs, totalled by the taxpayer's keys in the accrual list");
    list << typedTaxpayerColumn("TERKIN", false, HistoryKind::Accrual,
                                "write-offs, totalled by the taxpayer's keys in the accrual list");
    for (const char* t : {"ABONE", "ENDEKS", "EENDEKS", "KIRASOZ", "REKLAM", "CTVMUK", "SSUMUK"})
        list << siblingColumn(t);
    list << propertyColumn("ZERPA", "MUKNO", HistoryKind::Property, "the taxpayer's properties, open or closed");
    list << propertyColumn("BEYAN", "MUKNO", HistoryKind::Declaration, "the taxpayer's declarations");
    list << propertyColumn("EBEYAN", "MUKNO", HistoryKind::Declaration, "the taxpayer's archived declarations");
    list << propertyColumn("SATIS", "SMUKNO", HistoryKind::Property, "the sales the taxpayer sold in");
    list << propertyColumn("SATIS", "AMUKNO", HistoryKind::Property, "the sales the taxpayer bought in");
    // The reversal reads these by the cancelled voucher's number and posts them as they were
    // posted; the taxpayer's numbers there say whom the posting was for at the time.
    list << keptColumn("TERSKAYIT", "TEKSICNO",
                       "what a cancelled voucher posted to accounting, kept for the next transfer's reversal");
    list << keptColumn("TERSKAYIT", "MUKNO",
                       "what a cancelled voucher posted to accounting, kept for the next transfer's reversal");
    // The reversal takes the seller from the sale row itself (SATIS.SMUKNO, which moves); the
    // trace keeps the seller the sale was made for.
    list << keptColumn("SATISIZ", "SMUKNO", "the trace of what a sale did, beside its sale row");
    list << scratchColumn("GECTHK");
    list << scratchColumn("GECTHS");
    return list;
}

} // namespace

const QList<NumberColumn>& numberColumns()
{
    static const QList<NumberColumn> catalogue = makeCatalogue();
    return catalogue;
}

const NumberColumn* numberColumn(const QString& table, const QString& column)
{
    for (const NumberColumn& c : numberColumns())
        if (c.table == table && c.column == column) return &c;
    return nullptr;
}

} // namespace registry
