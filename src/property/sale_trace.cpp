#include "property/sale_trace.h"

#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/dialect.h"
#include "platform/db/server_clock.h"
#include "office/database_check.h"
#include "office/schema_upgrade.h"
#include "office/upgrade_steps.h"
#include "shell/code_numbers.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace property {

namespace {

// The seller's columns a trace keeps, in the table's order.
const QStringList kKept = {"EDNED",   "EDTAR", "IKTAR", "KAPTAR", "EMSIRNO",  "HISNIS1", "HISNIS2",
                           "HESM2",   "HBYUZ", "DUZ",   "KAYTAR", "BEYSIRNO", "YZDUR"};

QString letterOf(SaleAction action)
{
    switch (action) {
    case SaleAction::Moved: return QStringLiteral("T");
    case SaleAction::Copied: return QStringLiteral("K");
    case SaleAction::Closed: return QStringLiteral("Y");
    case SaleAction::Shared: return QStringLiteral("H");
    }
    return {};
}

std::optional<SaleAction> actionOf(const QString& letter)
{
    for (SaleAction a : {SaleAction::Moved, SaleAction::Copied, SaleAction::Closed, SaleAction::Shared})
        if (letterOf(a) == letter) return a;
    return std::nullopt;
}

QVariant* keptValue(SaleTrace& t, const QString& column)
{
    QVariant* values[] = {&t.EDNED, &t.EDTAR, &t.IKTAR, &t.KAPTAR, &t.EMSIRNO, &t.HISNIS1,
                          &t.HISNIS2, &t.HESM2, &t.HBYUZ, &t.DUZ, &t.KAYTAR, &t.BEYSIRNO, &t.YZDUR};
    return values[kKept.indexOf(column)];
}

} // namespace

void writeSaleTrace(db::Connection& connection, const SaleTrace& trace)
{
    QStringList names = {"SATFISNO", "EMHARNO", "ISLEM", "EMTUR", "SMUKNO", "SEMHARNO", "AEMHARNO"};
    db::Params params = {{"SATFISNO", trace.SATFISNO},
                         {"EMHARNO", trace.EMHARNO},
                         {"ISLEM", letterOf(trace.action)},
                         {"EMTUR", trace.EMTUR},
                         {"SMUKNO", trace.sellerMUKNO},
                         {"SEMHARNO", trace.sellerEMHARNO},
                         {"AEMHARNO", trace.buyerEMHARNO}};
    SaleTrace copy = trace;
    for (const QString& column : kKept) {
        names << column;
        params.append({column, *keptValue(copy, column)});
    }
    QStringList placeholders;
    for (const QString& n : names) placeholders << ":" + n;
    // The moment the sale is recorded, by the server's clock: "since the sale" compares it with
    // moments other desks wrote (the declarations'), and a desk's own clock may be hours off.
    names << QStringLiteral("KAYZAMAN") << QStringLiteral("KAYSIRA");
    placeholders << db::serverMoment(connection.type()) << QStringLiteral(":KAYSIRA");
    params.append({QStringLiteral("KAYSIRA"), recordOrder(connection)});
    if (connection.exec("INSERT INTO SATISIZ(" + names.join(',') + ") VALUES(" + placeholders.join(',') + ")", params) != 1)
        throw db::DbError(QStringLiteral("Satış izi yazılamadı."));
}

std::optional<SaleTrace> readSaleTrace(db::Connection& connection, qint64 SATFISNO, qint64 EMHARNO)
{
    auto q = connection.prepare(QStringLiteral("SELECT * FROM SATISIZ WHERE SATFISNO=:S AND EMHARNO=:E"));
    q.bind({{"S", SATFISNO}, {"E", EMHARNO}}).exec();
    if (!q.next()) return std::nullopt;
    const std::optional<SaleAction> action = actionOf(q.value("ISLEM").toString());
    if (!action) return std::nullopt;
    SaleTrace t;
    t.SATFISNO = SATFISNO;
    t.EMHARNO = EMHARNO;
    t.action = *action;
    t.EMTUR = q.value("EMTUR").toString();
    t.sellerMUKNO = q.value("SMUKNO").toLongLong();
    t.sellerEMHARNO = q.value("SEMHARNO").toLongLong();
    t.buyerEMHARNO = q.value("AEMHARNO").toLongLong();
    for (const QString& column : kKept) *keptValue(t, column) = q.value(column);
    t.recordedAt = q.value("KAYZAMAN").toDateTime();
    t.recordedOrder = q.value("KAYSIRA").toLongLong();
    return t;
}

void deleteSaleTrace(db::Connection& connection, qint64 SATFISNO, qint64 EMHARNO)
{
    connection.exec(QStringLiteral("DELETE FROM SATISIZ WHERE SATFISNO=:S AND EMHARNO=:E"),
                    {{"S", SATFISNO}, {"E", EMHARNO}});
}

QString propertyRowText(const PropertyRow& row)
{
    QJsonObject o;
    for (const PropertyColumn& c : propertyColumns()) {
        const QVariant v = row.value(c.name);
        if (v.isNull()) continue;
        switch (c.type) {
        case ColumnType::Text: o.insert(c.name, v.toString()); break;
        case ColumnType::Integer:
        case ColumnType::SmallInt: o.insert(c.name, QString::number(v.toLongLong())); break;
        case ColumnType::Floating: o.insert(c.name, v.toDouble()); break;
        case ColumnType::Date: o.insert(c.name, v.toDate().toString(Qt::ISODate)); break;
        }
    }
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

PropertyRow propertyRowFromText(const QString& text)
{
    const QJsonObject o = QJsonDocument::fromJson(text.toUtf8()).object();
    PropertyRow row;
    for (const PropertyColumn& c : propertyColumns()) {
        if (!o.contains(c.name)) continue;
        const QJsonValue v = o.value(c.name);
        switch (c.type) {
        case ColumnType::Text: row.set(c.name, v.toString()); break;
        case ColumnType::Integer:
        case ColumnType::SmallInt: row.set(c.name, v.toString().toLongLong()); break;
        case ColumnType::Floating: row.set(c.name, v.toDouble()); break;
        case ColumnType::Date: row.set(c.name, QDate::fromString(v.toString(), Qt::ISODate)); break;
        }
    }
    return row;
}

void keepSaleRow(db::Connection& connection, qint64 SATFISNO, qint64 EMHARNO, const std::optional<PropertyRow>& before)
{
    const std::optional<PropertyRow> after = loadPropertyByNumber(connection, EMHARNO);
    const auto textOf = [](const std::optional<PropertyRow>& row) { return row ? QVariant(propertyRowText(*row)) : QVariant(QMetaType::fromType<QString>()); };
    if (connection.exec(QStringLiteral("INSERT INTO SATISHAL(SATFISNO,EMHARNO,ONCE,SONRA) VALUES(:S,:E,:O,:A)"),
                        {{"S", SATFISNO}, {"E", EMHARNO}, {"O", textOf(before)}, {"A", textOf(after)}}) != 1)
        throw db::DbError(QStringLiteral("Satışın zerpa kaydı saklanamadı."));
}

QList<SaleRowImage> saleRowImages(db::Connection& connection, qint64 SATFISNO)
{
    auto q = connection.prepare(QStringLiteral("SELECT EMHARNO,ONCE,SONRA FROM SATISHAL WHERE SATFISNO=:S ORDER BY EMHARNO"));
    q.bind("S", SATFISNO).exec();
    QList<SaleRowImage> images;
    while (q.next()) {
        SaleRowImage image;
        image.EMHARNO = q.value(0).toLongLong();
        if (!q.value(1).isNull()) image.before = propertyRowFromText(q.value(1).toString());
        if (!q.value(2).isNull()) image.after = propertyRowFromText(q.value(2).toString());
        images << image;
    }
    return images;
}

void deleteSaleRowImages(db::Connection& connection, qint64 SATFISNO)
{
    connection.exec(QStringLiteral("DELETE FROM SATISHAL WHERE SATFISNO=:S"), {{"S", SATFISNO}});
}

SaleRecorded saleRecorded(const std::optional<SaleTrace>& trace, const QDate& saleDate)
{
    if (trace && trace->recordedAt.isValid()) return {trace->recordedAt.date(), trace->recordedAt, trace->recordedOrder};
    return {saleDate, QDateTime(), 0};
}

qint64 recordOrder(db::Connection& connection)
{
    return connection.nextGeneratorValue(QStringLiteral("KAYSIRA"));
}

namespace {

// "Saved since" by one kind of mark (the order, the moment) where both the declaration's column
// `column` and the sale's `sale` hold one, and `otherwise` where either does not.
QString sinceBy(const QString& column, const QString& sale, bool mayBeNull, const QString& compare, const QString& otherwise)
{
    const QString bothKnown = mayBeNull ? QStringLiteral("%1 IS NOT NULL AND %2 IS NOT NULL").arg(column, sale)
                                        : QStringLiteral("%1 IS NOT NULL").arg(column);
    const QString oneUnknown = mayBeNull ? QStringLiteral("(%1 IS NULL OR %2 IS NULL)").arg(column, sale)
                                         : QStringLiteral("%1 IS NULL").arg(column);
    return QStringLiteral("((%1 AND %2%3%4) OR (%5 AND %6))").arg(bothKnown, column, compare, sale, oneUnknown, otherwise);
}

} // namespace

QString declaredSinceSaleSql(const QString& order, const QString& moment, bool mayBeNull, const QString& day)
{
    QString since = QStringLiteral("(B.BEYTAR IS NULL OR B.BEYTAR>=%1)").arg(day);
    if (!moment.isEmpty()) since = sinceBy(QStringLiteral("B.KAYZAMAN"), moment, mayBeNull, QStringLiteral(">="), since);
    if (!order.isEmpty()) since = sinceBy(QStringLiteral("B.KAYSIRA"), order, mayBeNull, QStringLiteral(">"), since);
    return since;
}

QString declaredSinceSaleSql(const SaleRecorded& sale, db::Params& params, const QString& prefix)
{
    params.append({prefix + "D", sale.day});
    QString moment, order;
    if (sale.moment.isValid()) {
        params.append({prefix + "M", sale.moment});
        moment = ":" + prefix + "M";
    }
    if (sale.order > 0) {
        params.append({prefix + "O", sale.order});
        order = ":" + prefix + "O";
    }
    return declaredSinceSaleSql(order, moment, false, ":" + prefix + "D");
}

namespace {

// The calendar day of a timestamp column, comparable with a DATE column (Oracle's DATE keeps the
// time of day, which TRUNC drops).
QString dayOf(db::DbType type, const QString& column)
{
    return type == db::DbType::Oracle ? "TRUNC(" + column + ")" : "CAST(" + column + " AS DATE)";
}

} // namespace

QString heldRowDeclaredInYearSql(db::DbType type, const QString& yearParam, const QVariant& year, db::Params& params)
{
    const db::Dialect dialect(type);
    int used = 0;
    const auto yearMarker = [&] {
        // Two digits: no marker is the beginning of another.
        const QString name = yearParam + QStringLiteral("%1").arg(++used, 2, 10, QLatin1Char('0'));
        params.append({name, year});
        return ":" + name;
    };
    const QString taxedFor = QStringLiteral("(E.IKTAR IS NULL OR %1<%2)").arg(dialect.yearOf(QStringLiteral("E.IKTAR")));
    QStringList any;
    any << QStringLiteral("EXISTS (SELECT 1 FROM BEYAN B WHERE B.EMHARNO=E.EMHARNO AND B.YIL=%1 AND (B.MUKNO=E.MUKNO OR %2))")
               .arg(yearMarker(), taxedFor.arg(yearMarker()));
    const auto madeBySale = [](const QString& z) {
        return QStringLiteral("%1.SEMHARNO<>%1.AEMHARNO AND %1.ISLEM IN ('K','H')").arg(z);
    };
    // A declaration of a row the held row was made from, back over every sale by copy or share
    // sale (each made a row of a new number, so the way back ends), made before the sale that made
    // the next row was recorded.
    const auto declaredBeforeSaleOf = [&](const QString& link, const QString& from) {
        const QString since = declaredSinceSaleSql(link + ".KAYSIRA", link + ".KAYZAMAN", true,
                                                   QStringLiteral("COALESCE(%1, S.ISLTAR)").arg(dayOf(type, link + ".KAYZAMAN")));
        return QStringLiteral("%1 JOIN BEYAN B ON(B.EMHARNO=%2.SEMHARNO)"
                              " LEFT JOIN SATIS S ON(S.SATFISNO=%2.SATFISNO AND S.EMHARNO=%2.EMHARNO)"
                              " WHERE B.YIL=%3 AND NOT %4")
            .arg(from, link, yearMarker(), since);
    };
    if (type != db::DbType::SqlServer) {
        // The links as one recursive statement, so a chain of any length is followed.
        const QString with = type == db::DbType::Firebird ? QStringLiteral("WITH RECURSIVE") : QStringLiteral("WITH");
        const QString links =
            QStringLiteral("%1 L (SATFISNO, EMHARNO, SEMHARNO, KAYZAMAN, KAYSIRA) AS ("
                           "SELECT Z.SATFISNO, Z.EMHARNO, Z.SEMHARNO, Z.KAYZAMAN, Z.KAYSIRA FROM SATISIZ Z WHERE Z.AEMHARNO=E.EMHARNO AND %2"
                           " UNION ALL "
                           "SELECT Z.SATFISNO, Z.EMHARNO, Z.SEMHARNO, Z.KAYZAMAN, Z.KAYSIRA FROM L JOIN SATISIZ Z ON(Z.AEMHARNO=L.SEMHARNO AND %2))")
                .arg(with, madeBySale(QStringLiteral("Z")));
        const QString taxed = taxedFor.arg(yearMarker());
        any << QStringLiteral("(%1 AND EXISTS (%2 SELECT 1 FROM %3))")
                   .arg(taxed, links, declaredBeforeSaleOf(QStringLiteral("L"), QStringLiteral("L")));
        return "(" + any.join(QStringLiteral(" OR ")) + ")";
    }
    // SQL Server takes no WITH inside a condition: the links are joined out, up to
    // kSqlServerSalesFollowed of them.
    for (int depth = 1; depth <= kSqlServerSalesFollowed; ++depth) {
        QString from = QStringLiteral("SATISIZ Z1");
        for (int j = 2; j <= depth; ++j)
            from += QStringLiteral(" JOIN SATISIZ Z%1 ON(Z%1.AEMHARNO=Z%2.SEMHARNO AND %3)")
                        .arg(j)
                        .arg(j - 1)
                        .arg(madeBySale(QStringLiteral("Z%1").arg(j)));
        const QString taxed = taxedFor.arg(yearMarker());
        any << QStringLiteral("(%1 AND EXISTS (SELECT 1 FROM %2 AND Z1.AEMHARNO=E.EMHARNO AND %3))")
                   .arg(taxed, declaredBeforeSaleOf(QStringLiteral("Z%1").arg(depth), from), madeBySale(QStringLiteral("Z1")));
    }
    return "(" + any.join(QStringLiteral(" OR ")) + ")";
}

namespace {

// The traces of the rows a sale by copy or a share sale made (the buyer's row is not the
// seller's), with the row made, the seller's row and the day the sale was recorded; `from` reads
// the traces (SATISIZ Z), `rows` says which rows made are asked for.
QHash<qint64, MadeBySale> madeBySale(db::Connection& connection, const QString& from, const QString& rows,
                                     const db::Params& params)
{
    auto q = connection.prepare("SELECT Z.AEMHARNO, Z.SEMHARNO, Z.KAYZAMAN, S.ISLTAR, Z.KAYSIRA FROM " + from +
                                " LEFT JOIN SATIS S ON(S.SATFISNO=Z.SATFISNO AND S.EMHARNO=Z.EMHARNO)"
                                " WHERE Z.SEMHARNO<>Z.AEMHARNO AND Z.ISLEM IN ('K','H') AND " + rows);
    q.bind(params).exec();
    QHash<qint64, MadeBySale> out;
    while (q.next()) {
        MadeBySale m;
        m.sourceEMHARNO = q.value(1).toLongLong();
        const QDateTime recordedAt = q.value(2).isNull() ? QDateTime() : q.value(2).toDateTime();
        m.recorded = recordedAt.isValid() ? SaleRecorded{recordedAt.date(), recordedAt, q.value(4).toLongLong()}
                                          : SaleRecorded{q.value(3).toDate(), QDateTime(), 0};
        out.insert(q.value(0).toLongLong(), m);
    }
    return out;
}

} // namespace

std::optional<MadeBySale> rowMadeBySale(db::Connection& connection, qint64 EMHARNO)
{
    // A copy is made by one sale; a reversal deletes it with its trace.
    // Asked of the trace alone: the row may be gone since (a share sale that left its seller nothing).
    const QHash<qint64, MadeBySale> found =
        madeBySale(connection, QStringLiteral("SATISIZ Z"), QStringLiteral("Z.AEMHARNO=:E"), {{"E", EMHARNO}});
    if (found.isEmpty()) return std::nullopt;
    return found.cbegin().value();
}

QHash<qint64, MadeBySale> rowsMadeBySaleOf(db::Connection& connection, qint64 MUKNO)
{
    return madeBySale(connection, QStringLiteral("ZERPA E JOIN SATISIZ Z ON(Z.AEMHARNO=E.EMHARNO)"),
                      QStringLiteral("E.MUKNO=:MN"), {{"MN", MUKNO}});
}

SaleTrace traceOfSellerRow(qint64 SATFISNO, qint64 EMHARNO, SaleAction action, const PropertyRow& sellerRow)
{
    SaleTrace t;
    t.SATFISNO = SATFISNO;
    t.EMHARNO = EMHARNO;
    t.action = action;
    t.EMTUR = sellerRow.text(QStringLiteral("EMTUR"));
    t.sellerMUKNO = sellerRow.integer(QStringLiteral("MUKNO"));
    t.sellerEMHARNO = sellerRow.integer(QStringLiteral("EMHARNO"));
    t.buyerEMHARNO = t.sellerEMHARNO;
    for (const QString& column : kKept) *keptValue(t, column) = sellerRow.value(column);
    return t;
}

void ensureSaleTraceTable(db::Connection& connection)
{
    if (shell::tableExists(connection, QStringLiteral("SATISIZ"))) return;
    connection.exec(QStringLiteral(
        "CREATE TABLE SATISIZ (SATFISNO INTEGER NOT NULL, EMHARNO INTEGER NOT NULL, ISLEM VARCHAR(1) NOT NULL,"
        " EMTUR VARCHAR(1) NOT NULL, SMUKNO INTEGER NOT NULL, SEMHARNO INTEGER NOT NULL, AEMHARNO INTEGER NOT NULL,"
        " EDNED VARCHAR(1), EDTAR DATE, IKTAR DATE, KAPTAR DATE, EMSIRNO INTEGER, HISNIS1 INTEGER, HISNIS2 INTEGER,"
        " HESM2 DOUBLE PRECISION, HBYUZ DOUBLE PRECISION, DUZ VARCHAR(15), KAYTAR DATE, BEYSIRNO INTEGER,"
        " YZDUR VARCHAR(1), KAYZAMAN TIMESTAMP, KAYSIRA INTEGER,"
        " CONSTRAINT PK_SATISIZ PRIMARY KEY (SATFISNO, EMHARNO))"));
}

void ensureNeighbourhoodOrderIndexes(db::Connection& connection)
{
    // The building and plot lists in neighbourhood order read the register in this index's order
    // and show their first page at once, instead of sorting the whole register first.
    const QList<QPair<QString, QString>> indexes = {
        {QStringLiteral("XZRPMAH"), QStringLiteral("CREATE INDEX XZRPMAH ON ZERPA (MKOD, EMHARNO)")},
        {QStringLiteral("XBEYMAH"), QStringLiteral("CREATE INDEX XBEYMAH ON BEYAN (MKOD, BHARNO)")},
    };
    QList<QPair<QString, QString>> wanted = indexes;
    // The name order's window reads the first names through an index of the expression its
    // sort uses; an engine without such indexes reads them without.
    if (connection.type() == db::DbType::Firebird)
        wanted.append({QStringLiteral("XSICADI"), QStringLiteral("CREATE INDEX XSICADI ON SICIL COMPUTED BY (COALESCE(ADI, ''))")});
    for (const auto& [name, ddl] : wanted) {
        if (connection.scalar(shell::DatabaseCheck::indexExistsQuery(connection.type()), {{"N", name}}).toLongLong() > 0)
            continue;
        db::Transaction unit(connection);
        connection.exec(ddl);
        unit.commit();
    }
}

void ensureSalesListIndexes(db::Connection& connection)
{
    // The sales list in the seller's or the buyer's order reads its pages' windows in these
    // indexes' order, so its first page comes at once over any number of sales.
    const QList<QPair<QString, QString>> indexes = {
        {QStringLiteral("XSATSMUK"), QStringLiteral("CREATE INDEX XSATSMUK ON SATIS (SMUKNO, SATFISNO)")},
        {QStringLiteral("XSATAMUK"), QStringLiteral("CREATE INDEX XSATAMUK ON SATIS (AMUKNO, SATFISNO)")},
    };
    for (const auto& [name, ddl] : indexes) {
        if (connection.scalar(shell::DatabaseCheck::indexExistsQuery(connection.type()), {{"N", name}}).toLongLong() > 0)
            continue;
        db::Transaction unit(connection);
        connection.exec(ddl);
        unit.commit();
    }
}

void ensureSaleRecordedMoment(db::Connection& connection)
{
    // A trace written before the column was there keeps it empty: the reversal then reads "since
    // the sale" by the sale's date, as it did.
    if (shell::columnExists(connection, QStringLiteral("SATISIZ"), QStringLiteral("KAYZAMAN"))) return;
    db::Transaction unit(connection);
    connection.exec(QStringLiteral("ALTER TABLE SATISIZ ADD KAYZAMAN TIMESTAMP"));
    unit.commit();
}

void ensureRecordOrder(db::Connection& connection)
{
    // A sale or a declaration saved before the order was kept keeps it empty: its moment decides,
    // as it did, a tie counting as since.
    shell::ensureGenerator(connection, QStringLiteral("KAYSIRA"));
    if (shell::columnExists(connection, QStringLiteral("SATISIZ"), QStringLiteral("KAYSIRA"))) return;
    db::Transaction unit(connection);
    connection.exec(QStringLiteral("ALTER TABLE SATISIZ ADD KAYSIRA INTEGER"));
    unit.commit();
}

void ensureSaleRowImages(db::Connection& connection)
{
    if (shell::tableExists(connection, QStringLiteral("SATISHAL"))) return;
    connection.exec(QStringLiteral("CREATE TABLE SATISHAL (SATFISNO INTEGER NOT NULL, EMHARNO INTEGER NOT NULL,"
                                   " ONCE VARCHAR(4000), SONRA VARCHAR(4000),"
                                   " CONSTRAINT PK_SATISHAL PRIMARY KEY (SATFISNO, EMHARNO))"));
}

void ensureSaleTraceBuyerIndex(db::Connection& connection)
{
    if (connection.scalar(shell::DatabaseCheck::indexExistsQuery(connection.type()), {{"N", QStringLiteral("XSATIZA")}})
            .toLongLong() > 0)
        return;
    db::Transaction unit(connection);
    connection.exec(QStringLiteral("CREATE INDEX XSATIZA ON SATISIZ (AEMHARNO)"));
    unit.commit();
}

void registerPropertyUpgradeSteps()
{
    shell::registerUpgradeStep({300, QStringLiteral("Satış izleri tablosu (SATISIZ)"), ensureSaleTraceTable});
    shell::registerUpgradeStep(
        {310, QStringLiteral("Liste sırası indeksleri (XZRPMAH, XBEYMAH, XSICADI)"), ensureNeighbourhoodOrderIndexes});
    shell::registerUpgradeStep({320, QStringLiteral("Satış listesi indeksleri (XSATSMUK, XSATAMUK)"), ensureSalesListIndexes});
    shell::registerUpgradeStep({330, QStringLiteral("Satışın kaydedildiği an (SATISIZ.KAYZAMAN)"), ensureSaleRecordedMoment});
    shell::registerUpgradeStep({340, QStringLiteral("Satış izlerinin alıcı satırı indeksi (XSATIZA)"), ensureSaleTraceBuyerIndex});
    shell::registerUpgradeStep({350, QStringLiteral("Satışların kayıt sırası (GEN_KAYSIRA, SATISIZ.KAYSIRA)"), ensureRecordOrder});
    shell::registerUpgradeStep({360, QStringLiteral("Satışın zerpa kayıtlarının önceki ve sonraki hali (SATISHAL)"), ensureSaleRowImages});
}

} // namespace property
