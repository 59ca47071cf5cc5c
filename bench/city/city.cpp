/*
 * Builds a synthetic city in a Firebird database, sized by a Shape. build() creates the
 * working-year database, sets its page cache and calls fill(), which adds streets, persons,
 * properties and the ledger in turn and gathers their Counts. Streets go in row by row; the larger
 * tables are filled by EXECUTE BLOCK loops inside the engine, with the indexes that can be
 * switched off inactive meanwhile. Nothing is random: values follow from row numbers, so tables
 * refer to each other without lookups and the planted faults can be counted afterwards in C++.
 */
#include "city/city.h"

#include "city/engine_blocks.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "office/schema.h"

#include <QByteArray>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>

#include <ibase.h>

namespace city {

namespace {

// One chunk after the other, each committed on its own, so the engine's undo log stays small.
template <typename Make>
void inChunks(db::Connection& c, qint64 first, qint64 end, qint64 chunk, Make make)
{
    // Ranges are half open and the last one is cut short: first 1, end 120001 and chunk 50000 give
    // 1..50000, 50001..100000 and 100001..120000.
    for (qint64 from = first; from < end; from += chunk) {
        db::Transaction unit(c);
        runBlock(c, make(from, std::min(end, from + chunk)));
        unit.commit();
    }
}

const char* const kFirstNames[] = {"Ayşe", "Çağrı", "Işıl", "Şükrü", "Gökhan", "İlknur", "Ömer", "Ülkü", "Doğan"};
const char* const kLastNames[] = {"Yılmaz", "Öztürk", "Güneş", "Çelik", "Şahin", "Doğru", "İnce", "Ağaoğlu"};

// "CASE MOD(expr, n) WHEN 0 THEN 'a' ... END" over a list of names.
template <size_t N>
QString pick(const QString& expr, const char* const (&names)[N])
{
    // The names go between quotes as they are, so a name with an apostrophe would break the
    // statement. For an expr of 0 or more, MOD gives 0 to N-1 and one branch matches.
    QString s = "CASE MOD(" + expr + ", " + n(N) + ")";
    for (size_t i = 0; i < N; ++i) s += " WHEN " + n(i) + " THEN '" + QString::fromUtf8(names[i]) + "'";
    return s + " END";
}

bool paid(qint64 voucher, const Shape& shape)
{
    // The same test as the one that sets THS in addLedger()'s block; change both together or the
    // counts no longer fit the rows. Voucher 7 gives 217 % 100 = 17, so it is paid when
    // paidPercent is 18 or more. As 31 and 100 share no factor, any 100 vouchers in a row hold
    // exactly paidPercent paid ones, for percentages from 0 to 100.
    return (voucher * 31) % 100 < shape.paidPercent;
}

} // namespace

void setPageBuffers(const QString& path, int pages)
{
    QByteArray dpb;
    // The parameter block is a version byte followed by items of a tag, a one-byte length and the
    // value.
    dpb.append(char(isc_dpb_version1));
    const QByteArray user("SYSDBA");
    dpb.append(char(isc_dpb_user_name));
    dpb.append(char(user.size()));
    dpb.append(user);
    dpb.append(char(isc_dpb_set_page_buffers));
    dpb.append(char(4));
    // Lowest byte first, as the engine reads integers in this block: 2048 goes in as 0, 8, 0, 0.
    for (int i = 0; i < 4; ++i) dpb.append(char((pages >> (8 * i)) & 0xff));
    const QByteArray file = path.toUtf8();
    ISC_STATUS_ARRAY status{};
    isc_db_handle handle = 0;
    if (isc_attach_database(status, 0, file.constData(), &handle, short(dpb.size()), dpb.constData()))
        throw db::DbError("Sayfa önbelleği ayarlanamadı: " + path);
    // Attaching was all that was needed: the engine writes the page count into the database
    // header, where later connections find it.
    isc_detach_database(status, &handle);
}

void setIndexesActive(db::Connection& c, const QString& table, bool active)
{
    QStringList names;
    // Indexes behind a primary, unique or foreign key are left out, because Firebird refuses to
    // deactivate them; those stay maintained during the load. TRIM removes the padding of the
    // catalogue's names. The table name has to be given as the catalogue stores it, in capitals
    // for these tables.
    db::Query q(c, "SELECT TRIM(I.RDB$INDEX_NAME) FROM RDB$INDICES I WHERE I.RDB$RELATION_NAME = :T"
                   " AND COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0 AND NOT EXISTS (SELECT 1 FROM RDB$RELATION_CONSTRAINTS K"
                   " WHERE K.RDB$INDEX_NAME = I.RDB$INDEX_NAME)");
    q.bind("T", table).exec();
    while (q.next()) names << q.value(0).toString();
    // Index names come from the engine's own catalogue.
    for (const QString& name : names) c.exec("ALTER INDEX " + name + (active ? " ACTIVE" : " INACTIVE"));
}

void addStreets(db::Connection& c, const Shape& shape, Counts& counts)
{
    db::Transaction unit(c);
    for (int m = 1; m <= shape.neighbourhoods; ++m) {
        // The number in the name keeps neighbourhoods apart once the eight last names come round
        // again: 1 and 9 both take the second name.
        c.exec("INSERT INTO MAHALLE (TUR, MKOD, MAHALLE, YTUR) VALUES ('2', :M, :AD, '1')",
               {{"M", m}, {"AD", QStringLiteral("%1 Mahallesi").arg(QString::fromUtf8(kLastNames[m % 8]) + " " + n(m))}});
        for (int s = 1; s <= shape.streetsPerNeighbourhood; ++s) {
            // Street codes run on through the whole city: with 10 streets to a neighbourhood,
            // street 3 of neighbourhood 2 is 13. addProperties() works out CK by the same formula,
            // so each property's street lies in its own neighbourhood.
            const int code = (m - 1) * shape.streetsPerNeighbourhood + s;
            c.exec("INSERT INTO CADDE (TUR, CKOD, MKOD, CADDE, DEGER) VALUES ('2', :C, :M, :AD, :D)",
                   {{"C", code}, {"M", m}, {"AD", QStringLiteral("%1. Sokak").arg(code)}, {"D", 50.0 + (code * 37) % 400}});
            ++counts.streets;
        }
        ++counts.neighbourhoods;
    }
    unit.commit();
}

void addPersons(db::Connection& c, const Shape& shape, Counts& counts)
{
    for (const char* t : {"SICIL", "MUKELLEF"}) setIndexesActive(c, t, false);
    // The end is exclusive, hence the + 1, and the count is widened first so that adding to the
    // largest int cannot overflow.
    inChunks(c, 1, qint64(shape.persons) + 1, 50000, [&](qint64 from, qint64 to) {
        // P serves as both TEKSICNO and MUKNO, so the later steps can use one computed number for
        // person and taxpayer. The last name is picked by P / 9, a whole-number division, and
        // changes only after all nine first names have passed: persons 1 and 10 share a first name
        // but not a last one.
        return "EXECUTE BLOCK AS DECLARE P INTEGER; BEGIN P = " + n(from) + "; WHILE (P < " + n(to) +
               ") DO BEGIN"
               " INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI, TCKNO, MESKOD) VALUES (:P, 'G', " +
               pick(":P", kFirstNames) + ", " + pick(":P / 9", kLastNames) +
               ", CAST(10000000000 + :P AS VARCHAR(11)), 0);"
               " INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD, SIRNO) VALUES (:P, :P, 'A', 1);"
               " P = P + 1; END END";
    });
    // Activating an index builds it again from the whole table in one go, which costs less than
    // keeping it up to date at every insert.
    for (const char* t : {"SICIL", "MUKELLEF"}) setIndexesActive(c, t, true);
    counts.persons = counts.taxpayers = shape.persons;
}

void addProperties(db::Connection& c, const Shape& shape, Counts& counts)
{
    setIndexesActive(c, "ZERPA", false);
    // With 10 neighbourhoods of 5 streets, property 12 gets MK = 3 and CK = 2 * 5 + MOD(1, 5) + 1
    // = 12, the second street of neighbourhood 3.
    const int streets = shape.streetsPerNeighbourhood;
    inChunks(c, 1, qint64(shape.properties) + 1, 50000, [&](qint64 from, qint64 to) {
        // The last digit of P sets EMTUR: 0 to 5 give '1', 6 to 8 give '2' and 9 gives '3'.
        // Property 14 is of type '1' with YZ 618, BZ 262, B2 3 and a share of 1/3, so A2 = 206, HM
        // = 68.6667 and HB = 87.3333. The planted faults come after this arithmetic: an emptied
        // share keeps the areas worked out from it, and a stale row has its three areas set to 0
        // while its share stays.
        return "EXECUTE BLOCK AS"
               " DECLARE P INTEGER; DECLARE M INTEGER; DECLARE K INTEGER; DECLARE ET VARCHAR(1);"
               " DECLARE MK INTEGER; DECLARE CK INTEGER; DECLARE YZ DOUBLE PRECISION; DECLARE BZ DOUBLE PRECISION;"
               " DECLARE B2 INTEGER; DECLARE H1 INTEGER; DECLARE H2 INTEGER;"
               " DECLARE A2 NUMERIC(18,4); DECLARE HM NUMERIC(18,4); DECLARE HB NUMERIC(18,4);"
               " BEGIN P = " + n(from) + "; WHILE (P < " + n(to) + ") DO BEGIN"
               " M = MOD(:P * 7919, " + n(shape.persons) + ") + 1; K = MOD(:P, 10);"
               " ET = CASE WHEN K < 6 THEN '1' WHEN K < 9 THEN '2' ELSE '3' END;"
               " MK = MOD(:P, " + n(shape.neighbourhoods) + ") + 1;"
               " CK = (MK - 1) * " + n(streets) + " + MOD(:P / " + n(shape.neighbourhoods) + ", " + n(streets) + ") + 1;"
               " YZ = 100 + MOD(:P * 37, 900) + MOD(:P, 2) * 0.5;"
               " BZ = CASE WHEN ET = '1' THEN 80 + MOD(:P * 13, 200) ELSE 0 END;"
               " B2 = CASE WHEN ET = '1' THEN 1 + MOD(:P, 4) ELSE 1 END;"
               " H1 = 1; H2 = 1 + MOD(:P / 7, 3);"
               // Areas as the program computes them: share of the parcel, owner's share.
               " A2 = 0; HB = 0;"
               " IF (ET = '1') THEN BEGIN A2 = CAST(YZ / B2 AS NUMERIC(18,4));"
               " HM = CAST(CAST(A2 AS DOUBLE PRECISION) / H2 * H1 AS NUMERIC(18,4));"
               " HB = CAST(BZ / H2 * H1 AS NUMERIC(18,4)); END"
               " ELSE HM = CAST(YZ / H2 * H1 AS NUMERIC(18,4));" +
               (shape.emptyShareEvery > 0
                    ? " IF (MOD(:P, " + n(shape.emptyShareEvery) + ") = 0) THEN BEGIN H1 = NULL; H2 = NULL; END"
                    : QString()) +
               (shape.staleAreaEvery > 0
                    ? " IF (MOD(:P, " + n(shape.staleAreaEvery) + ") = 1) THEN BEGIN A2 = 0; HM = 0; HB = 0; END"
                    : QString()) +
               " INSERT INTO ZERPA (MUKNO, EMTUR, EMHARNO, EMSIRNO, KAPALI, MKOD, CKOD, KAPI, YUZOLC, BNARPAY1, BNARPAY2,"
               " HISNIS1, HISNIS2, ARM2, HESM2, HBYUZ, BYUZ, ITUR, ISINIF, KULSEK)"
               " VALUES (:M, :ET, :P, 0, 'H', :MK, :CK, MOD(:P, 120) + 1, :YZ, 1, :B2, :H1, :H2, :A2, :HM, :HB, :BZ,"
               " MOD(:P, 4) + 1, MOD(:P, 3) + 1, MOD(:P, 5) + 1);"
               " P = P + 1; END END";
    });
    setIndexesActive(c, "ZERPA", true);
    counts.properties = shape.properties;
}

void addLedger(db::Connection& c, const Shape& shape, Counts& counts, const Report& report)
{
    const qint64 vouchers = shape.vouchers();
    const int lpv = shape.linesPerVoucher;
    for (const char* t : {"THKTHS", "TAHAK", "TAHSIL"}) setIndexesActive(c, t, false);
    // Sized by lines, not vouchers: 8 lines to a voucher make chunks of 50000 vouchers. The lower
    // bound of 1 matters when a voucher has more than 400000 lines, as a chunk of 0 would never
    // move the loop on.
    const qint64 chunk = std::max<qint64>(1, 400000 / lpv);
    for (qint64 from = 1; from <= vouchers; from += chunk) {
        const qint64 to = std::min(vouchers + 1, from + chunk);
        if (report) report(QStringLiteral("ledger: vouchers %1..%2 of %3").arg(from).arg(to - 1).arg(vouchers));
        db::Transaction unit(c);
        // Line numbers run on through all vouchers: voucher 3 with 8 lines each starts at HN 17.
        // HN is cast to BIGINT because the product outgrows 32 bits. HN 1 gives H = 2654435761, so
        // RT = 1857.61, and GC = 7.61 if the voucher is paid. TOTAL and PAID add up RT, not TT,
        // and take a NULL KDV as 0, so faulty lines leave the voucher totals right; only the two
        // planted corrections make those wrong. A paid voucher's collection carries the voucher's
        // own number.
        runBlock(
            c,
            "EXECUTE BLOCK AS"
            " DECLARE V INTEGER; DECLARE L INTEGER; DECLARE M INTEGER; DECLARE HN INTEGER; DECLARE Y INTEGER;"
            " DECLARE H BIGINT; DECLARE TT DOUBLE PRECISION; DECLARE RT NUMERIC(18,2); DECLARE KD NUMERIC(18,2);"
            " DECLARE GC NUMERIC(18,2); DECLARE TOTAL NUMERIC(18,4); DECLARE PAID NUMERIC(18,4);"
            " DECLARE THS INTEGER; DECLARE VT DATE; DECLARE ACC VARCHAR(2); DECLARE LINES INTEGER;"
            " BEGIN V = " + n(from) + "; WHILE (V < " + n(to) + ") DO BEGIN"
            " M = MOD(:V * 7919, " + n(shape.persons) + ") + 1;"
            " Y = " + n(shape.firstYear) + " + MOD(:V, " + n(shape.years) + ");"
            " THS = 0; IF (MOD(:V * 31, 100) < " + n(shape.paidPercent) + ") THEN THS = V;"
            // The last voucher takes what is left of the lines.
            " LINES = " + n(lpv) + "; IF ((:V - 1) * " + n(lpv) + " + LINES > " + n(shape.ledgerLines) + ") THEN LINES = " +
            n(shape.ledgerLines) + " - (:V - 1) * " + n(lpv) + ";"
            " TOTAL = 0; PAID = 0; L = 0;"
            " WHILE (L < LINES) DO BEGIN"
            " HN = (:V - 1) * " + n(lpv) + " + L + 1;"
            " H = MOD(CAST(:HN AS BIGINT) * 2654435761, 4294967296);"
            " RT = MOD(H, 250000) / 100.00; TT = RT;" +
            (shape.unroundedLineEvery > 0 ? " IF (MOD(:HN, " + n(shape.unroundedLineEvery) + ") = 0) THEN TT = RT + 0.0049;"
                                          : QString()) +
            " ACC = '0' || (1 + MOD(:L, 4));"
            " KD = 0; IF (MOD(:L, 4) = 3) THEN KD = ROUND(RT * 0.18, 2); ELSE IF (MOD(H, 3) = 0) THEN KD = NULL;"
            " GC = 0; IF (THS > 0) THEN GC = MOD(H, 5000) / 100.00;"
            " VT = CAST(:Y || CASE WHEN :L < 4 THEN '-05-31' ELSE '-11-30' END AS DATE);"
            " INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, VTAR, TUTAR, KDV, GEC,"
            " THSFISNO, MAKNO, BELGENO, ILGNO, TAKFISNO, TAKNO, YFISNO, YTAKNO, ICRANO)"
            " VALUES ('2', :V, :M, :M, :HN, :ACC, :Y, CASE WHEN :L < 4 THEN 1 ELSE 2 END, :VT, :TT, :KD, :GC,"
            " :THS, :THS, 0, 0, 0, 0, 0, 0, 0);"
            " TOTAL = TOTAL + RT + COALESCE(KD, 0); PAID = PAID + RT + COALESCE(KD, 0) + GC;"
            " L = L + 1; END" +
            (shape.wrongAccrualTotalEvery > 0
                 ? " IF (MOD(:V, " + n(shape.wrongAccrualTotalEvery) + ") = 0) THEN TOTAL = TOTAL + 1;"
                 : QString()) +
            " INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, THSDUR, ACIK, TUTAR, THKTUR, USRNO, IRSNO,"
            " TAKFISNO, YFISNO, BKAYNO, FATNO)"
            " VALUES ('2', :V, :M, :M, CAST(:Y || '-01-15' AS DATE), 'T', 'Emlak Vergisi', :TOTAL, '1', 1, 0, 0, 0, 0, 0);"
            " IF (THS > 0) THEN BEGIN" +
            (shape.wrongCollectionTotalEvery > 0
                 ? " IF (MOD(:V, " + n(shape.wrongCollectionTotalEvery) + ") = 0) THEN PAID = PAID - 1;"
                 : QString()) +
            " INSERT INTO TAHSIL (TUR, THSFISNO, TEKSICNO, MUKNO, TARIH, ODTUR, ACIK, VEZNO, SERI, USRNO, TUTAR, MAKNO,"
            " BELGENO, THSTUR, VEZ, IRSNO)"
            " VALUES ('2', :THS, :M, :M, CAST(:Y || '-06-15' AS DATE), 'N', 'Tahsilat', 1, 'A', 1, :PAID, :THS, 0,"
            " 'N', '', 0); END"
            " V = V + 1; END END");
        unit.commit();
    }
    // Reported apart from the chunks, since rebuilding the indexes of a large ledger takes time of
    // its own.
    if (report) report(QStringLiteral("ledger: indexes"));
    for (const char* t : {"THKTHS", "TAHAK", "TAHSIL"}) setIndexesActive(c, t, true);

    counts.vouchers = vouchers;
    counts.lines = shape.ledgerLines;
    // The planted faults, by the same arithmetic the block used.
    for (qint64 hn = 1; hn <= shape.ledgerLines; ++hn) {
        const qint64 line = (hn - 1) % lpv;
        const qint64 h = (hn * 2654435761LL) % 4294967296LL;
        const bool unrounded = shape.unroundedLineEvery > 0 && hn % shape.unroundedLineEvery == 0;
        const bool withoutVat = line % 4 != 3 && h % 3 == 0;
        counts.unroundedLines += unrounded;
        counts.linesWithoutVat += withoutVat;
        // A line with both faults counts once here, so this can be less than the sum of the two
        // counts above.
        counts.linesToFormat += unrounded || withoutVat;
    }
    // Every voucher has an accrual, so a division is enough: 10 vouchers with a fault every 4 have
    // two, at 4 and 8.
    counts.wrongAccrualTotals = shape.wrongAccrualTotalEvery > 0 ? vouchers / shape.wrongAccrualTotalEvery : 0;
    // Collections exist for paid vouchers only, so a wrong total counts only where the interval
    // falls on a paid one; that takes a walk through the vouchers.
    for (qint64 v = 1; v <= vouchers; ++v) {
        if (!paid(v, shape)) continue;
        ++counts.collections;
        if (shape.wrongCollectionTotalEvery > 0 && v % shape.wrongCollectionTotalEvery == 0)
            ++counts.wrongCollectionTotals;
    }
}

Counts fill(db::Connection& c, const Shape& shape, const Report& report)
{
    // The database should hold no city yet: keys start from 1 at each call, so a second fill would
    // repeat them. The steps must share one shape, because properties and ledger compute their
    // owners and streets from its sizes.
    Counts counts;
    if (report) report(QStringLiteral("streets"));
    addStreets(c, shape, counts);
    if (report) report(QStringLiteral("persons and taxpayers"));
    addPersons(c, shape, counts);
    if (report) report(QStringLiteral("properties"));
    addProperties(c, shape, counts);
    addLedger(c, shape, counts, report);
    return counts;
}

Counts build(const QString& path, const Shape& shape, const Report& report)
{
    db::ConnectionParams params;
    params.database = path;
    if (report) report(QStringLiteral("schema"));
    shell::createWorkingYearDatabase(params);
    // Done before the connection below opens, so that it starts with the new cache size; 0 or less
    // leaves the setting alone.
    if (shape.pageBuffers > 0) setPageBuffers(path, shape.pageBuffers);
    db::Connection c(params);
    c.open();
    const Counts counts = fill(c, shape, report);
    c.close();
    return counts;
}

} // namespace city
