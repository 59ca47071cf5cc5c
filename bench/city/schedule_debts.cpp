/*
 * Builds a new database with persons, a ledger, revenue accounts and yearly rates, then gives a
 * few holders open debt. Voucher and line numbers run on from the ledger's, each holder starting
 * where the one before ended. The accounts are committed before the lines that name their codes,
 * and the number generators are set last, when the final numbers are known. The returned struct
 * owns the open connection.
 */
#include "city/schedule_debts.h"

#include "platform/db/connection.h"
#include "office/schema.h"

namespace city {

namespace {

void addOpenDebt(db::Connection& c, const ScheduleCityShape& s, qint64 holder, qint64 firstVoucher, qint64 firstLine)
{
    db::Transaction unit(c);
    auto line = c.prepare("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, VTAR, TUTAR, "
                          "KDV, GEC, THSFISNO, MAKNO, BELGENO, ILGNO, TAKFISNO, TAKNO, YFISNO, YTAKNO, ICRANO) VALUES "
                          "('2', :F, :H, :H2, :N, :Y, :YIL, 1, :V, :T, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0)");
    auto voucher = c.prepare("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, THSDUR, ACIK, TUTAR, THKTUR, "
                             "IRSNO, TAKFISNO, YFISNO) VALUES ('2', :F, :H, :H2, :T, 'A', 'BENCH', :TT, '2', 0, 0, 0)");
    qint64 harno = firstLine;
    for (int v = 0; v < s.openLines / s.accounts; ++v) {
        // Counted from firstDue each time, so a short month does not pull later dates back: 31
        // January 2016, 29 February, 31 March. With 110 months, v = 110 is 31 January 2016 again.
        const QDate due = s.firstDue.addMonths(v % s.dueMonths);
        for (int a = 0; a < s.accounts; ++a) {
            // The account code must be padded as in HESKOD below. For a = 3 and v = 8 it is "04",
            // and the amount is 100 + 3 + 0.25 = 103.25.
            line.bind({{"F", firstVoucher + v}, {"H", holder}, {"H2", holder}, {"N", harno++},
                       {"Y", QStringLiteral("%1").arg(a + 1, 2, 10, QLatin1Char('0'))},
                       {"YIL", QString::number(due.year())}, {"V", due}, {"T", 100.0 + a + v % 7 * 0.25}});
            line.exec();
        }
        voucher.bind({{"F", firstVoucher + v}, {"H", holder}, {"H2", holder}, {"T", due.addDays(-30)}, {"TT", 0.0}});
        voucher.exec();
    }
    unit.commit();
}

} // namespace

ScheduleCity buildScheduleCity(const QString& path, const ScheduleCityShape& s)
{
    ScheduleCity city;
    db::ConnectionParams params;
    params.database = path;
    shell::createWorkingYearDatabase(params);
    city.connection = std::make_unique<db::Connection>(params);
    db::Connection& c = *city.connection;
    c.open();
    city.shape.properties = 0;
    city.shape.ledgerLines = s.ledgerLines;
    Counts counts;
    addPersons(c, city.shape, counts);
    addLedger(c, city.shape, counts);
    {
        // This scope ends the transaction before addOpenDebt starts its own on the same
        // connection.
        db::Transaction unit(c);
        for (int a = 1; a <= s.accounts; ++a) {
            const QString code = QStringLiteral("%1").arg(a, 2, 10, QLatin1Char('0'));
            const QString name = QStringLiteral("HESAP %1").arg(a);
            if (s.reduction)
                c.exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI, KDV, KDVOR, GEC, YOR) VALUES ('2', :Y, :A, 'H', 0, 'E', :R)",
                       {{"Y", code}, {"A", name}, {"R", s.reduction(a)}});
            else
                c.exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI, KDV, KDVOR, GEC) VALUES ('2', :Y, :A, 'H', 0, 'E')",
                       {{"Y", code}, {"A", name}});
        }
        for (int y = 2010; y <= 2026; ++y)
            c.exec("INSERT INTO FAIZ (TAR, ORAN) VALUES (:T, :O)", {{"T", QDate(y, 1, 1)}, {"O", 1.4 + (y % 5) * 0.5}});
        unit.commit();
    }
    city.nextVoucher = city.shape.vouchers() + 1;
    city.nextLine = city.shape.ledgerLines + 1;
    for (int i = 0; i < s.holders; ++i) {
        // Counts down from the last person, so holders must not exceed persons.
        city.holders.push_back(city.shape.persons - i);
        addOpenDebt(c, s, city.holders.back(), city.nextVoucher, city.nextLine);
        // Must match the voucher count in addOpenDebt. If openLines is not a multiple of accounts,
        // the remainder only leaves line numbers unused.
        city.nextVoucher += s.openLines / s.accounts;
        city.nextLine += s.openLines;
    }
    db::Transaction unit(c);
    // Both generators go ten past the next free number: with the defaults nextLine is 1,000,001 +
    // 6 * 2000 = 1,012,001 and HARNO is set to 1,012,011.
    c.exec(c.dialect().setGeneratorStatement("THKFISNO", city.nextVoucher + 10));
    c.exec(c.dialect().setGeneratorStatement("HARNO", city.nextLine + 10));
    unit.commit();
    return city;
}

} // namespace city
