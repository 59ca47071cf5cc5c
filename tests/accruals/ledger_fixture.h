/*
 * Fills a test database with a small, fixed ledger and later judges what a test did to it.
 * addReferenceRows comes first, then addVoucher, which writes its lines through addLine and a
 * header with their sum. A test takes ledgerRows once its preparation is done and before the
 * writes it examines, and hands that snapshot to ledgerProblems, which takes a second one and
 * compares the two row by row. The snapshots are plain text split by column position, so the check
 * depends on the column order of TAHAK and THKTHS.
 */
#pragma once

// What the accrual tests build on: taxpayer 1 (AHMET YILMAZ, person 101, retired, MEMUR, with a
// home address) and taxpayer 2 (ÇINAR LTD, person 102); revenue accounts of property tax (one
// with VAT) and of type "0"; the two property-tax periods of 2024; a water voucher (TUR "1") that
// nothing of property tax may touch. After the writes of a test, ledgerProblems() compares the
// ledger with what it was before.

#include "accruals/ledger.h"
#include "platform/db/connection.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace ledger_fixture {

// Both due dates in DONEM fall in this year. For a voucher date of another year voucherPeriod
// leaves the voucher date as the due date.
inline const QString kWorkingYear = QStringLiteral("2024");

inline void addReferenceRows(db::Connection& c)
{
    c.exec("INSERT INTO MESLEK (MESKOD, MESLEK) VALUES (1, 'MEMUR')");
    c.exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI, BABA, MESKOD, TCKNO) VALUES (101, 'G', 'AHMET', 'YILMAZ', "
           "'ALİ', 1, '11111111110')");
    c.exec("INSERT INTO KIMLIK (TEKSICNO, CINS) VALUES (101, 'E')");
    c.exec("INSERT INTO ADRES (TEKSICNO, EMAH, ECAD, EKAPI, EDAIRE) VALUES (101, 'CUMHURİYET', 'ATATÜRK CD', '5', '3')");
    // An organisation is shown by KURUM, not by the personal name. It gets no KIMLIK or ADRES row,
    // so tests can see sex and address come out empty.
    c.exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI, KURUM) VALUES (102, 'T', 'HASAN', 'KAYA', 'ÇINAR LTD')");
    c.exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (1, 101, 'E')");
    // No status text belongs to 'X', so the panel's status stays empty; 'E' above gives "Emekli".
    c.exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (2, 102, 'X')");
    c.exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI, KDV, KDVOR, GEC) VALUES ('2', '01', 'BİNA VERGİSİ', 'H', 0, 'E')");
    c.exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI, KDV, KDVOR, GEC) VALUES ('2', '05', 'İLAN BEDELİ', 'E', 20, 'E')");
    // Code 05 exists under type "2" as well, with another name. The accounts list must show it
    // once, by the type "2" name, while 09 exists under "0" alone.
    c.exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI, KDV, KDVOR, GEC) VALUES ('0', '05', 'GENEL İLAN', 'H', 0, 'H')");
    c.exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI, KDV, KDVOR, GEC) VALUES ('0', '09', 'HARÇ', 'H', 0, 'H')");
    // The same code as the building tax account but of type "1"; it must not appear among the
    // voucher accounts.
    c.exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI, KDV, KDVOR, GEC) VALUES ('1', '01', 'SU BEDELİ', 'E', 8, 'E')");
    // BASAY is the month in which a period begins: a date in March or later falls in period 1, one
    // in September or later in period 2, and February in neither.
    c.exec("INSERT INTO DONEM (TUR, DON, DONEM, VTAR, BASAY) VALUES ('2', 1, '1. TAKSİT', '2024-05-31', '03')");
    c.exec("INSERT INTO DONEM (TUR, DON, DONEM, VTAR, BASAY) VALUES ('2', 2, '2. TAKSİT', '2024-11-30', '09')");
    // An unpaid voucher of 50 for the same taxpayer and person. It belongs on the debt list, which
    // covers the other revenue types too, but not in the property-tax lists.
    c.exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, THSDUR, TUTAR, THKTUR, IRSNO) VALUES "
           "('1', 900, 101, 1, '2024-01-10', 'T', 50, '2', 0)");
    c.exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, VTAR, TUTAR, KDV, THSFISNO, "
           "ILGNO, TAKFISNO, YFISNO, ICRANO) VALUES ('1', 900, 101, 1, 9000, '01', '2024', 1, '2024-01-31', 50, 0, 0, "
           "0, 0, 0, 0)");
    // The next voucher saved through a screen gets 3001, clear of the numbers the tests write
    // themselves.
    c.exec(c.dialect().setGeneratorStatement("THKFISNO", 3000));
    c.exec(c.dialect().setGeneratorStatement("HARNO", 8000));
}

// A stored line with the marks given; the rest open.
struct LineSpec {
    // Tests fill this struct by position, so a new field belongs at the end. {5002, 10, 0, 9}
    // means amount 10, no VAT and THSFISNO 9, a collected line.
    qint64 HARNO;
    double TUTAR = 100;
    double KDV = 0;
    // From here to ILGNO a number other than 0 freezes the line: collected, in an instalment plan,
    // restructured, under enforcement, made by a declaration. MAKNO is not among these marks.
    qint64 THSFISNO = 0;
    qint64 TAKFISNO = 0;
    qint64 YFISNO = 0;
    qint64 ICRANO = 0;
    qint64 ILGNO = 0;
    qint64 MAKNO = 0;
    QDate VTAR = QDate(2024, 5, 31);
    QString YHKOD = QStringLiteral("01");
};

inline void addLine(db::Connection& c, const accruals::VoucherKey& k, const LineSpec& s)
{
    // Writes the line alone. The header's TUTAR has to be brought into step by the caller, as
    // addVoucher does, or ledgerProblems reports the voucher once it is touched.
    c.exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, VTAR, TUTAR, KDV, GEC, "
           "THSFISNO, MAKNO, BELGENO, ILGNO, TAKFISNO, TAKNO, YFISNO, YTAKNO, ICRANO) VALUES ('2', :F, :S, :M, :H, :Y, "
           "'2024', 1, :V, :T, :K, 0, :P, :MAK, 0, :I, :TK, 1, :YF, 0, :IC)",
           {{"F", k.THKFISNO}, {"S", k.TEKSICNO}, {"M", k.MUKNO}, {"H", s.HARNO}, {"Y", s.YHKOD}, {"V", s.VTAR},
            {"T", s.TUTAR}, {"K", s.KDV}, {"P", s.THSFISNO}, {"MAK", s.MAKNO}, {"I", s.ILGNO}, {"TK", s.TAKFISNO},
            {"YF", s.YFISNO}, {"IC", s.ICRANO}});
}

// A manual voucher of 2024-04-10 with its lines; the header totals them.
inline accruals::VoucherKey addVoucher(db::Connection& c, qint64 number, const QList<LineSpec>& lines,
                                       qint64 IRSNO = 0, qint64 MUKNO = 1, qint64 TEKSICNO = 101)
{
    // The key takes person, taxpayer, number, which is not the order of this function's
    // parameters.
    const accruals::VoucherKey k{TEKSICNO, MUKNO, number};
    // Whole amounts such as 100 + 20 + 5 add up exactly in a double, which matters because
    // ledgerProblems compares totals for equality. An empty list gives a header of 0.
    double total = 0;
    for (const LineSpec& s : lines) {
        addLine(c, k, s);
        total += s.TUTAR + s.KDV;
    }
    // IRSNO sits on the header, so a number other than 0 marks all lines of the voucher as
    // transferred.
    c.exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, THSDUR, DUZ, ACIK, TUTAR, THKTUR, USRNO, IRSNO) "
           "VALUES ('2', :F, :S, :M, '2024-04-10', 'T', 'MEMUR', 'EL İLE', :T, '2', 1, :I)",
           {{"F", number}, {"S", TEKSICNO}, {"M", MUKNO}, {"T", total}, {"I", IRSNO}});
    return k;
}

// Every row of both tables as text, keyed by table and number.
inline QHash<QString, QString> ledgerRows(db::Connection& c)
{
    QHash<QString, QString> rows;
    for (const auto& [table, key] : {std::pair{"TAHAK", "THKFISNO"}, std::pair{"THKTHS", "HARNO"}}) {
        auto q = c.prepare(QString("SELECT * FROM %1").arg(table));
        q.exec();
        while (q.next()) {
            QStringList values;
            // ledgerProblems splits this text at '|' again, so no stored value may contain that
            // character.
            for (int i = 0; i < q.raw().record().count(); ++i) values << q.value(i).toString();
            // insert replaces an entry with the same key, so a voucher number has to be unique
            // across the revenue types.
            rows.insert(QString("%1:%2").arg(table, q.value(key).toString()), values.join('|'));
        }
    }
    return rows;
}

// The ledger check after a test's writes, against the rows before them: every voucher of type
// "2" that was touched totals its lines exactly, no line frozen before was changed or deleted, no
// row of another revenue type changed. Empty when all holds.
inline QStringList ledgerProblems(db::Connection& c, const QHash<QString, QString>& before,
                                  bool declarationLinesFrozen = true)
{
    QStringList problems;
    const QHash<QString, QString> after = ledgerRows(c);
    QSet<qint64> touched;
    for (auto it = before.begin(); it != before.end(); ++it) {
        const bool gone = !after.contains(it.key());
        const bool changed = !gone && after.value(it.key()) != it.value();
        if (!gone && !changed) continue;
        // The old values decide, so a line that was open before and is collected during the test
        // is no problem. In both tables position 0 is the type and position 1 the voucher number.
        const QStringList v = it.value().split('|');
        if (v.value(0) != "2") {
            problems << "another revenue type changed: " + it.key();
            continue;
        }
        if (it.key().startsWith("THKTHS:")) {
            touched.insert(v.value(1).toLongLong());
            auto irs = c.prepare("SELECT IRSNO FROM TAHAK WHERE THKFISNO=:F");
            irs.bind("F", v.value(1).toLongLong()).exec();
            // The transfer mark is read from the header as it stands after the writes; a header
            // that is gone counts as not transferred.
            const qint64 IRSNO = irs.next() ? irs.value(0).toLongLong() : 0;
            accruals::LedgerLine l;
            l.HARNO = v.value(4).toLongLong();
            l.THSFISNO = v.value(12).toLongLong();
            // With the flag off the declaration mark is dropped, so a test may let lines made by a
            // declaration be rewritten while the other marks still hold.
            l.ILGNO = declarationLinesFrozen ? v.value(15).toLongLong() : 0;
            l.TAKFISNO = v.value(16).toLongLong();
            l.YFISNO = v.value(18).toLongLong();
            l.ICRANO = v.value(22).toLongLong();
            if (accruals::lineFrozen(l, IRSNO)) problems << "a frozen line was " + QString(gone ? "deleted: " : "changed: ") + it.key();
        } else {
            // A changed or deleted header is no problem in itself; it just has its total checked
            // below.
            touched.insert(v.value(1).toLongLong());
        }
    }
    // The first pass walks the old rows and cannot see new ones; this pass picks up the rows that
    // were added.
    for (auto it = after.begin(); it != after.end(); ++it) {
        if (before.contains(it.key())) continue;
        const QStringList v = it.value().split('|');
        if (v.value(0) != "2") problems << "a row of another revenue type appeared: " + it.key();
        else touched.insert(v.value(1).toLongLong());
    }
    for (qint64 number : touched) {
        auto h = c.prepare("SELECT TEKSICNO, MUKNO, TUTAR FROM TAHAK WHERE TUR='2' AND THKFISNO=:F");
        h.bind("F", number).exec();
        // A deleted voucher has no header left to compare.
        if (!h.next()) continue;
        const accruals::VoucherKey k{h.value(0).toLongLong(), h.value(1).toLongLong(), number};
        const Money total = accruals::linesTotal(accruals::loadLines(c, k));
        if (Money::fromVariant(h.value(2)) != total)
            problems << QString("voucher %1 carries %2, its lines %3")
                            .arg(number)
                            .arg(Money::fromVariant(h.value(2)).toDisplay(), total.toDisplay());
    }
    return problems;
}

inline int count(db::Connection& c, const QString& sql, const db::Params& params = {})
{
    return c.scalar(sql, params).toInt();
}

} // namespace ledger_fixture
