#include "property/sales_list.h"

#include "platform/db/db_error.h"
#include "platform/db/failures.h"
#include "platform/db/keyset.h"
#include "shell/audit.h"
#include "shell/global_settings.h"

#include "common/codes.h"
#include "common/money.h"
#include "property/property_record.h"
#include "property/sale_trace.h"

#include <QHash>
#include <QMap>
#include <QSet>

#include <algorithm>

namespace property {

namespace {

struct ReversalStopped {
    ReversalProblem problem;
    QString detail = {};
    QStringList rows = {};   // said in a list window of their own (reversalNote)
    QString declaredToo = {};   // a refusal for the declarations as well, said under the count
};

} // namespace

namespace {

struct SalesConditions {
    QStringList text;
    db::Params params;
};

// The month compared alone (EXTRACT on Firebird and Oracle, MONTH() on SQL Server),
// the kind by its letter.
SalesConditions salesConditions(db::DbType type, const SalesFilter& filter)
{
    SalesConditions c;
    if (filter.month >= 1 && filter.month <= 12) {
        const bool monthFunction = type == db::DbType::SqlServer;
        c.text << (monthFunction ? QStringLiteral("MONTH(ISLTAR)=:AA") : QStringLiteral("EXTRACT(MONTH FROM ISLTAR)=:AA"));
        c.params.append({"AA", filter.month});
    }
    if (filter.kind) {
        c.text << QStringLiteral("ISTUR=:IT");
        c.params.append({"IT", saleKindLetter(*filter.kind)});
    }
    return c;
}

const QString kGroupColumns = QStringLiteral("SATFISNO,ISTUR,SMUKNO,ISLTAR,YEVNO,AMUKNO");

// The keys of a page's window in the list's order: a seller or buyer with many sales (the 0 of
// every demolition) spreads over pages by his sale numbers.
QStringList windowKeys(SalesOrder order)
{
    switch (order) {
    case SalesOrder::Seller: return {QStringLiteral("SMUKNO"), QStringLiteral("SATFISNO")};
    case SalesOrder::Buyer: return {QStringLiteral("AMUKNO"), QStringLiteral("SATFISNO")};
    case SalesOrder::SaleNo:
    default: return {QStringLiteral("SATFISNO")};
    }
}

// The lines' order: the window's keys, then the sale number and the buyer, so that it is total
// (a sale's lines to several buyers, a seller's or buyer's many sales) and the one statement and
// the pages give one order. `prefix` names the grouped lines' table ("G.") where there is one.
QString lineOrder(SalesOrder order, const QString& prefix)
{
    QStringList keys;
    for (const QString& k : windowKeys(order) + QStringList{QStringLiteral("SATFISNO"), QStringLiteral("AMUKNO")})
        if (!keys.contains(prefix + k)) keys << prefix + k;
    return keys.join(QLatin1Char(','));
}

enum class KeyBound { After, From, Before, UpTo };   // >, >=, <, <=

// (k0, k1) against (v0, v1) in the order of the pair, by the pages' keyset (platform/db/keyset.h):
// the first key's bound alone as well, so the engine reads the range from the index.
QString keyRow(const QStringList& keys, const QVariantList& values, KeyBound bound, const QString& prefix,
               db::Params& params)
{
    QList<db::OrderKey> orderKeys;
    for (const QString& k : keys) orderKeys << db::OrderKey{k};
    static const db::KeyOp kOps[] = {db::KeyOp::Greater, db::KeyOp::AtLeast, db::KeyOp::Less, db::KeyOp::AtMost};
    db::Keyset keyset(params, prefix);
    return keyset.row(orderKeys, kOps[int(bound)], values).sql();
}

QString limitedTo(const QString& sql, int rows, db::DbType type)
{
    const QString limit = QString::number(std::max(1, rows));
    switch (type) {
    case db::DbType::Oracle: return QStringLiteral("SELECT * FROM (%1) WHERE ROWNUM<=%2").arg(sql, limit);
    case db::DbType::SqlServer: return QStringLiteral("SELECT TOP %1 ").arg(limit) + sql.mid(7);
    default: return sql + QStringLiteral(" ROWS ") + limit;
    }
}

QString whereOf(const QStringList& conditions)
{
    return conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
}

// The names of both parties joined to grouped lines "G": a lookup per taxpayer made a month of
// 100,000 sales take seconds, and "Tümü" more than a minute.
QString namedLines(const QString& grouped, const QString& order)
{
    return QStringLiteral("SELECT G.SATFISNO,G.ISTUR,G.SMUKNO,G.ISLTAR,G.YEVNO,G.AMUKNO,"
                          "S1.TUR STUR,S1.ADI SADI,S1.SOYADI SSOYADI,S1.KURUM SKURUM,"
                          "S2.TUR ATUR,S2.ADI AADI,S2.SOYADI ASOYADI,S2.KURUM AKURUM FROM (") +
           grouped +
           QStringLiteral(") G"
                          " LEFT JOIN MUKELLEF M1 ON(M1.MUKNO=G.SMUKNO) LEFT JOIN SICIL S1 ON(S1.TEKSICNO=M1.TEKSICNO)"
                          " LEFT JOIN MUKELLEF M2 ON(M2.MUKNO=G.AMUKNO) LEFT JOIN SICIL S2 ON(S2.TEKSICNO=M2.TEKSICNO)"
                          " ORDER BY ") +
           order;
}

QList<SalesLine> readLines(db::Connection& connection, const QString& sql, const db::Params& params)
{
    // The columns by their place in the statement above: a lookup by name per value asks the
    // driver for the whole record each time, which cost more than the statement on long lists.
    enum Column { SATFISNO, ISTUR, SMUKNO, ISLTAR, YEVNO, AMUKNO, STUR, SADI, SSOYADI, SKURUM, ATUR, AADI, ASOYADI, AKURUM };
    const auto name = [](const db::Query& q, int tur, int adi, int soyadi, int kurum) {
        // KURUM unless the person is "G"; empty for a number without a taxpayer.
        return q.value(tur).toString() != QLatin1String("G")
                   ? q.value(kurum).toString()
                   : q.value(adi).toString() + " " + q.value(soyadi).toString();
    };
    QList<SalesLine> result;
    auto q = connection.prepare(sql);
    q.bind(params).exec();
    while (q.next()) {
        SalesLine l;
        l.SATFISNO = q.value(SATFISNO).toLongLong();
        l.ISTUR = q.value(ISTUR).toString();
        l.SMUKNO = q.value(SMUKNO).toLongLong();
        l.ISLTAR = q.value(ISLTAR).toDate();
        l.YEVNO = q.value(YEVNO).toString();
        l.AMUKNO = q.value(AMUKNO).toLongLong();
        l.sellerName = name(q, STUR, SADI, SSOYADI, SKURUM);
        l.buyerName = name(q, ATUR, AADI, ASOYADI, AKURUM);
        result.append(l);
    }
    return result;
}

} // namespace

SalesStatement salesListStatement(db::DbType type, const SalesFilter& filter)
{
    const SalesConditions c = salesConditions(type, filter);
    SalesStatement s;
    s.sql = QStringLiteral("SELECT ") + kGroupColumns + QStringLiteral(" FROM SATIS S") + whereOf(c.text) +
            QStringLiteral(" GROUP BY ") + kGroupColumns;
    s.params = c.params;
    s.sql += QStringLiteral(" ORDER BY ") + lineOrder(filter.order, QString());
    return s;
}

SalesListPages::SalesListPages(const SalesFilter& filter, int lines) : filter_(filter), lines_(std::max(1, lines)) {}

namespace {

using Statement = SalesListPages::Statement;

// Forward reading goes on after the last place read, or from a place it restarted at.
KeyBound goingOn(bool included)
{
    return included ? KeyBound::From : KeyBound::After;
}

// The window keys from or before a place (empty: from the first), at most `rows` of them.
Statement probeOf(const SalesFilter& filter, db::DbType type, const QVariantList& at, KeyBound bound, int rows,
                  bool descending)
{
    const QStringList keys = windowKeys(filter.order);
    const SalesConditions c = salesConditions(type, filter);
    Statement s;
    s.params = c.params;
    QStringList conditions = c.text;
    if (at.size() == keys.size()) conditions << keyRow(keys, at, bound, QStringLiteral("PA"), s.params);
    QStringList order = keys;
    if (descending)
        for (QString& k : order) k += QStringLiteral(" DESC");
    s.sql = limitedTo(QStringLiteral("SELECT ") + keys.join(QLatin1Char(',')) + QStringLiteral(" FROM SATIS S") +
                          whereOf(conditions) + QStringLiteral(" ORDER BY ") + order.join(QLatin1Char(',')),
                      rows, type);
    return s;
}

// The named lines of the window between two places (each empty: unbounded).
Statement pageOf(const SalesFilter& filter, db::DbType type, const QVariantList& low, KeyBound lowBound,
                 const QVariantList& high, KeyBound highBound)
{
    const QStringList keys = windowKeys(filter.order);
    const SalesConditions c = salesConditions(type, filter);
    Statement s;
    s.params = c.params;
    QStringList conditions = c.text;
    if (low.size() == keys.size()) conditions << keyRow(keys, low, lowBound, QStringLiteral("PA"), s.params);
    if (high.size() == keys.size())
        conditions << keyRow(keys, high, highBound, QStringLiteral("PE"), s.params);
    const QString grouped = QStringLiteral("SELECT ") + kGroupColumns + QStringLiteral(" FROM SATIS S") +
                            whereOf(conditions) + QStringLiteral(" GROUP BY ") + kGroupColumns;
    s.sql = namedLines(grouped, lineOrder(filter.order, QStringLiteral("G.")));
    return s;
}

} // namespace

SalesListPages::Statement SalesListPages::probe(db::DbType type, const QVariantList& after) const
{
    return probeOf(filter_, type, after, KeyBound::After, lines_, false);
}

SalesListPages::Statement SalesListPages::probeBefore(db::DbType type, const QVariantList& before) const
{
    return probeOf(filter_, type, before, KeyBound::Before, lines_, true);
}

SalesListPages::Statement SalesListPages::page(db::DbType type, const QVariantList& after, const QVariantList& end) const
{
    return pageOf(filter_, type, after, KeyBound::After, end, KeyBound::UpTo);
}

QList<SalesLine> SalesListPages::run(db::Connection& connection, const Statement& statement)
{
    ++statements_;
    QList<SalesLine> lines = readLines(connection, statement.sql, statement.params);
    linesRead_ += lines.size();
    return lines;
}

namespace {

// The window keys a probe returned, in its order.
QList<QVariantList> probedKeys(db::Connection& connection, const SalesListPages::Statement& p, int width)
{
    QList<QVariantList> keys;
    auto q = connection.prepare(p.sql);
    q.bind(p.params).exec();
    while (q.next()) {
        QVariantList key;
        for (int k = 0; k < width; ++k) key << q.value(k);
        keys << key;
    }
    return keys;
}

} // namespace

QList<SalesLine> SalesListPages::next(db::Connection& connection)
{
    if (atEnd_) return {};
    const int width = int(windowKeys(filter_.order).size());
    const QList<QVariantList> keys =
        probedKeys(connection, probeOf(filter_, connection.type(), last_, goingOn(lastIncluded_), lines_, false),
                   width);
    ++statements_;
    if (keys.isEmpty()) {
        atEnd_ = true;
        return {};
    }
    const QVariantList end = keys.last();
    QList<SalesLine> lines =
        run(connection, pageOf(filter_, connection.type(), last_, goingOn(lastIncluded_), end, KeyBound::UpTo));
    last_ = end;
    lastIncluded_ = false;
    if (keys.size() < lines_) atEnd_ = true;
    return lines;
}

QList<SalesLine> SalesListPages::previous(db::Connection& connection)
{
    if (atStart_) return {};
    const int width = int(windowKeys(filter_.order).size());
    const QList<QVariantList> keys = probedKeys(connection, probeOf(filter_, connection.type(), first_, KeyBound::Before, lines_, true), width);
    ++statements_;
    if (keys.isEmpty()) {
        atStart_ = true;
        return {};
    }
    const QVariantList start = keys.last();
    QList<SalesLine> lines = run(connection, pageOf(filter_, connection.type(), start, KeyBound::From, first_, KeyBound::Before));
    first_ = start;
    if (keys.size() < lines_) atStart_ = true;
    return lines;
}

void SalesListPages::restartAt(const Place& place)
{
    last_ = place;
    lastIncluded_ = true;
    first_ = place;
    atEnd_ = false;
    atStart_ = false;
}

SalesListPages::Place SalesListPages::placeOf(const SalesLine& line) const
{
    switch (filter_.order) {
    case SalesOrder::Seller: return {line.SMUKNO, line.SATFISNO};
    case SalesOrder::Buyer: return {line.AMUKNO, line.SATFISNO};
    case SalesOrder::SaleNo:
    default: return {line.SATFISNO};
    }
}

int SalesListPages::compare(const Place& a, const Place& b)
{
    for (int k = 0; k < std::min(a.size(), b.size()); ++k) {
        const qint64 x = a[k].toLongLong();
        const qint64 y = b[k].toLongLong();
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

std::optional<SalesListPages::Place> SalesListPages::firstPlaceWhere(db::Connection& connection, const QString& column,
                                                                     qint64 value) const
{
    // The rows of one sale or one seller through their index, the first of them in the list's
    // order taken here: an ORDER BY would let the engine walk the order's index instead.
    const QStringList keys = windowKeys(filter_.order);
    const SalesConditions c = salesConditions(connection.type(), filter_);
    db::Params params = c.params;
    QStringList conditions = c.text;
    conditions << column + QStringLiteral("=:WV");
    params.append({QStringLiteral("WV"), value});
    auto q = connection.prepare(QStringLiteral("SELECT ") + keys.join(QLatin1Char(',')) + QStringLiteral(" FROM SATIS S") +
                                whereOf(conditions));
    q.bind(params).exec();
    ++statements_;
    std::optional<Place> first;
    while (q.next()) {
        Place place;
        for (int k = 0; k < keys.size(); ++k) place << q.value(k).toLongLong();
        if (!first || compare(place, *first) < 0) first = place;
    }
    return first;
}

std::optional<SalesListPages::Place> SalesListPages::placeOfSaleInList(db::Connection& connection, qint64 SATFISNO) const
{
    return firstPlaceWhere(connection, QStringLiteral("SATFISNO"), SATFISNO);
}

std::optional<SalesListPages::Place> SalesListPages::placeOfSellerInList(db::Connection& connection, qint64 SMUKNO) const
{
    return firstPlaceWhere(connection, QStringLiteral("SMUKNO"), SMUKNO);
}

bool SalesListPages::within(db::Connection& connection, const Place& place, int rows) const
{
    const int width = int(windowKeys(filter_.order).size());
    const QList<QVariantList> keys =
        probedKeys(connection, probeOf(filter_, connection.type(), last_, goingOn(lastIncluded_), rows + 1, false),
                   width);
    ++statements_;
    return keys.size() <= rows || compare(keys.at(std::max(1, rows) - 1), place) >= 0;
}

std::optional<QVariantList> SalesListPages::placeOfSale(db::Connection& connection, qint64 SATFISNO) const
{
    const QStringList keys = windowKeys(filter_.order);
    const SalesConditions c = salesConditions(connection.type(), filter_);
    db::Params params = c.params;
    QStringList conditions = c.text;
    conditions << QStringLiteral("SATFISNO=:SFN");
    params.append({QStringLiteral("SFN"), SATFISNO});
    if (last_.size() == keys.size())
        conditions << keyRow(keys, last_, goingOn(lastIncluded_), QStringLiteral("PA"), params);
    auto q = connection.prepare(limitedTo(QStringLiteral("SELECT ") + keys.join(QLatin1Char(',')) +
                                              QStringLiteral(" FROM SATIS S") + whereOf(conditions) +
                                              QStringLiteral(" ORDER BY ") + keys.join(QLatin1Char(',')),
                                          1, connection.type()));
    q.bind(params).exec();
    if (!q.next()) return std::nullopt;
    QVariantList place;
    for (int k = 0; k < keys.size(); ++k) place << q.value(k);
    return place;
}

QList<SalesLine> SalesListPages::through(db::Connection& connection, const QVariantList& place)
{
    QList<SalesLine> lines =
        run(connection, pageOf(filter_, connection.type(), last_, goingOn(lastIncluded_), place, KeyBound::UpTo));
    last_ = place;
    lastIncluded_ = false;
    return lines;
}

QList<SalesLine> readSalesList(db::Connection& connection, const SalesFilter& filter)
{
    SalesListPages pages(filter, 1000);
    QList<SalesLine> result;
    while (!pages.atEnd()) result += pages.next(connection);
    return result;
}

QString saleLineKindText(const QString& ISTUR)
{
    const std::optional<SaleKind> kind = saleKindFromLetter(ISTUR);
    return kind ? saleKindText(*kind) : QString();
}

QString reversalProblemMessage(ReversalProblem problem)
{
    switch (problem) {
    case ReversalProblem::None: return {};
    case ReversalProblem::SaleMissing: return QStringLiteral("DİKKAT! Satış Kaydı Bulunamadı..");
    case ReversalProblem::PropertyMissing:
        return QStringLiteral("DİKKAT! Satılan Zerpa Kaydı Satıştaki Yerinde Bulunamadığından Satış Geri Alınamadı.");
    case ReversalProblem::BuyerDeclared:
        return QStringLiteral("DİKKAT! Alıcının bu taşınmaz için beyan/tahakkuk kayıtları var. Önce bunlar silinmeli..");
    case ReversalProblem::MovedOn:
        return QStringLiteral("DİKKAT! Bu satıştan sonra taşınmaz yeniden el değiştirmiş; önce aşağıdaki işlem geri "
                              "alınmalı. Hiçbir Değişiklik Yapılmadı..");
    case ReversalProblem::HolderDeclared:
        return QStringLiteral("DİKKAT! Satıştan sonra bu taşınmazı aktarma ile tutmuş mükellefin satış kaydından sonra "
                              "yapılmış beyan/tahakkuk kayıtları var. Önce bunlar silinmeli..");
    case ReversalProblem::DatabaseRefused: return kReversalFailedMessage;
    case ReversalProblem::ChangedSince:
        return QStringLiteral("DİKKAT! Bu satıştan sonra satışın zerpa kayıtları değiştirilmiş; önce aşağıdaki "
                              "değişiklikler geri alınmalı. Hiçbir Değişiklik Yapılmadı..");
    case ReversalProblem::SellerDeclared:
        return QStringLiteral("DİKKAT! Satıcının bu taşınmaz için satış kaydından sonra yapılmış beyan/tahakkuk "
                              "kayıtları var. Önce bunlar silinmeli..");
    }
    return {};
}

ReversalNote reversalNote(const ReversalOutcome& outcome)
{
    if (outcome.rows.isEmpty()) return {outcome.message, {}};
    QString text = reversalProblemMessage(outcome.problem) + "\n" +
                   QStringLiteral("Önce geri alınması gereken işlem sayısı: %1 (\"%2\" penceresinde listelenmiştir).")
                       .arg(outcome.rows.size())
                       .arg(kLaterChangesTitle);
    if (!outcome.declaredToo.isEmpty()) text += "\n" + outcome.declaredToo;
    return {text, outcome.rows};
}

HeldYears heldYearsOf(db::Connection& connection, qint64 MUKNO, qint64 EMHARNO, int fromYear,
                      const std::optional<SaleRecorded>& madeSince)
{
    // The declarations that count: the property's of the taxpayer, and with `madeSince` only those
    // made since the sale was recorded (declaredSinceSaleSql).
    QString declarations = QStringLiteral("B.MUKNO=:MN AND B.EMHARNO=:EHN");
    db::Params params = {{"MN", MUKNO}, {"EHN", EMHARNO}};
    if (madeSince) declarations += " AND " + declaredSinceSaleSql(*madeSince, params, QStringLiteral("SR"));
    QSet<int> years;
    QSet<int> declared;
    QSet<int> taxed;
    {
        db::Params p = params;
        p.append({"YL", fromYear});
        auto q = connection.prepare("SELECT B.YIL, B.THKTUT FROM BEYAN B WHERE " + declarations + " AND B.YIL>=:YL");
        q.bind(p).exec();
        while (q.next()) {
            const int year = q.value(0).toInt();
            years.insert(year);
            declared.insert(year);
            if (!Money::fromVariant(q.value(1)).isZero()) taxed.insert(year);
        }
    }
    {
        // The lines of the accruals made from the property's declarations, whatever became of
        // the declaration rows since.
        db::Params p = params;
        p.append({"TMN", MUKNO});
        auto q = connection.prepare(
            "SELECT DISTINCT T.YIL FROM THKTHS T WHERE T.TUR=" ZERPA_OWN_TUR " AND T.MUKNO=:TMN AND T.THKFISNO IN"
            " (SELECT B.THKFISNO FROM BEYAN B WHERE " + declarations + " AND B.THKFISNO>0)");
        q.bind(p).exec();
        while (q.next()) {
            bool ok = false;
            const int year = q.value(0).toString().trimmed().toInt(&ok);
            if (ok && year >= fromYear) years.insert(year);
        }
    }
    HeldYears held;
    held.years = QList<int>(years.cbegin(), years.cend());
    std::sort(held.years.begin(), held.years.end());
    // A year with declarations none of which carries tax.
    for (int year : held.years)
        if (declared.contains(year) && !taxed.contains(year)) held.untaxed.append(year);
    return held;
}

QString heldYearsText(qint64 MUKNO, const QString& name, const HeldYears& held)
{
    QStringList yearTexts;
    for (int y : held.years) yearTexts << QString::number(y);
    QString text = QStringLiteral("Mükellef: %1 %2 - Yıllar: %3").arg(MUKNO).arg(name, yearTexts.join(", "));
    for (int y : held.untaxed)
        text += QStringLiteral("\n%1 yılı beyanı vergi içermeyen bir beyandır; BEYAN İŞLEMLERİ ekranında "
                               "\"Beyan Sil\" ile silinir.")
                    .arg(y);
    return text;
}

namespace {

struct SaleRow {
    QString ISTUR;
    QString EMTUR;
    qint64 EMHARNO = 0;
    qint64 SMUKNO = 0;
    qint64 AMUKNO = 0;
    QVariant ISLTAR;
    std::optional<SaleTrace> trace;

    // The row the buyer holds after the sale.
    qint64 buyersRow() const { return trace ? trace->buyerEMHARNO : EMHARNO; }
    // The seller's row the sale took from (moved, closed, or kept with a rest); a sale recorded
    // before traces were kept names only the row it moved.
    qint64 sellersRow() const { return trace ? trace->sellerEMHARNO : EMHARNO; }
};

// A taxpayer's property row, if it is there, locked until the unit ends.
void lockPropertyRow(db::Connection& connection, qint64 MUKNO, qint64 EMHARNO)
{
    auto q = connection.prepare(QStringLiteral("SELECT EMHARNO FROM ZERPA WHERE MUKNO=:MN AND EMHARNO=:EHN") +
                                connection.dialect().lockSuffix());
    q.bind({{"MN", MUKNO}, {"EHN", EMHARNO}}).exec();
    while (q.next()) {
    }
}

// What one party holds of the sale's several rows, together.
void addHeld(HeldYears& into, const HeldYears& more)
{
    const auto merge = [](QList<int>& to, const QList<int>& from) {
        for (int y : from)
            if (!to.contains(y)) to.append(y);
        std::sort(to.begin(), to.end());
    };
    merge(into.years, more.years);
    merge(into.untaxed, more.untaxed);
}

void requireOne(int changed)
{
    if (changed != 1) throw ReversalStopped{ReversalProblem::PropertyMissing};
}

// A row of a sale recorded before traces were kept: given back from its buyer, or reopened.
void undoUntraced(db::Connection& connection, const SaleRow& r)
{
    if (r.ISTUR != QLatin1String("Y")) {
        // Each row goes back from its own buyer: a share sale has one buyer per row.
        requireOne(connection.exec("UPDATE ZERPA SET EDNED=:ED,EDTAR=:TAR,IKTAR=:IKT,MUKNO=:MK"
                                   " WHERE MUKNO=:MN AND EMTUR=:ET AND EMHARNO=:EHN",
                                   {{"ED", QString("")},
                                    {"TAR", r.ISLTAR},
                                    {"IKT", r.ISLTAR},
                                    {"MK", r.SMUKNO},
                                    {"MN", r.AMUKNO},
                                    {"ET", r.EMTUR},
                                    {"EHN", r.EMHARNO}}));
    } else {
        requireOne(connection.exec("UPDATE ZERPA SET KAPALI='H', KAPTAR=NULL"
                                   " WHERE MUKNO=:MN AND EMTUR=:ET AND EMHARNO=:EHN AND KAPALI='E'",
                                   {{"MN", r.SMUKNO}, {"ET", r.EMTUR}, {"EHN", r.EMHARNO}}));
    }
}

void reopenSellersRow(db::Connection& connection, const SaleTrace& t)
{
    requireOne(connection.exec("UPDATE ZERPA SET KAPALI='H', KAPTAR=:KT"
                               " WHERE MUKNO=:MN AND EMTUR=:ET AND EMHARNO=:EHN AND KAPALI='E'",
                               {{"KT", t.KAPTAR}, {"MN", t.sellerMUKNO}, {"ET", t.EMTUR}, {"EHN", t.sellerEMHARNO}}));
}

void deleteBuyersRow(db::Connection& connection, const SaleRow& r)
{
    requireOne(connection.exec("DELETE FROM ZERPA WHERE MUKNO=:MN AND EMTUR=:ET AND EMHARNO=:EHN",
                               {{"MN", r.AMUKNO}, {"ET", r.EMTUR}, {"EHN", r.buyersRow()}}));
}

// The seller's row of a share sale as it was before: its shares and areas back, or the row made
// again from a buyer's copy (which carries every other column, owner_change.h) when the sale
// deleted it.
void restoreShareSeller(db::Connection& connection, const SaleTrace& t, const PropertyRow& aBuyersCopy)
{
    const std::optional<PropertyKind> kind = propertyKindFromCode(t.EMTUR);
    if (!kind) throw ReversalStopped{ReversalProblem::PropertyMissing};
    if (loadProperty(connection, t.sellerMUKNO, *kind, t.sellerEMHARNO)) {
        requireOne(connection.exec("UPDATE ZERPA SET HISNIS1=:H1,HISNIS2=:H2,HESM2=:HM,HBYUZ=:HB"
                                   " WHERE MUKNO=:MN AND EMTUR=:ET AND EMHARNO=:EHN",
                                   {{"H1", t.HISNIS1}, {"H2", t.HISNIS2}, {"HM", t.HESM2}, {"HB", t.HBYUZ},
                                    {"MN", t.sellerMUKNO}, {"ET", t.EMTUR}, {"EHN", t.sellerEMHARNO}}));
        return;
    }
    PropertyRow row = aBuyersCopy;
    row.set(QStringLiteral("MUKNO"), t.sellerMUKNO);
    row.set(QStringLiteral("EMHARNO"), t.sellerEMHARNO);
    const QList<QPair<QString, QVariant>> kept = {
        {"EDNED", t.EDNED},     {"EDTAR", t.EDTAR},     {"IKTAR", t.IKTAR}, {"KAPTAR", t.KAPTAR},
        {"EMSIRNO", t.EMSIRNO}, {"HISNIS1", t.HISNIS1}, {"HISNIS2", t.HISNIS2}, {"HESM2", t.HESM2},
        {"HBYUZ", t.HBYUZ},     {"DUZ", t.DUZ},         {"KAYTAR", t.KAYTAR}, {"BEYSIRNO", t.BEYSIRNO},
        {"YZDUR", t.YZDUR}};
    for (const auto& [column, value] : kept) {
        const PropertyColumn* c = propertyColumn(column);
        if (value.isNull()) row.set(column, c->type == ColumnType::Text ? nullText() : QVariant());
        else if (c->type == ColumnType::Text) row.set(column, value.toString());
        else if (c->type == ColumnType::Date) row.set(column, value.toDate());
        else if (c->type == ColumnType::Floating) row.set(column, value.toDouble());
        else row.set(column, value.toLongLong());
    }
    // The sold row was open.
    row.set(QStringLiteral("KAPALI"), QStringLiteral("H"));
    QStringList columns;
    for (const PropertyColumn& c : propertyColumns()) columns << c.name;
    insertPropertyRow(connection, row, columns);
}

} // namespace

namespace {

// The sale's SATIS rows with the trace of what each did.
QList<SaleRow> saleRowsOf(db::Connection& connection, qint64 SATFISNO)
{
    QList<SaleRow> rows;
    {
        auto q = connection.prepare("SELECT ISTUR,EMTUR,EMHARNO,SMUKNO,AMUKNO,ISLTAR FROM SATIS"
                                    " WHERE SATFISNO=:ST ORDER BY EMHARNO");
        q.bind("ST", SATFISNO).exec();
        while (q.next())
            rows.append({q.value("ISTUR").toString(), q.value("EMTUR").toString(), q.value("EMHARNO").toLongLong(),
                         q.value("SMUKNO").toLongLong(), q.value("AMUKNO").toLongLong(), q.value("ISLTAR"),
                         std::nullopt});
    }
    for (SaleRow& r : rows) {
        r.trace = readSaleTrace(connection, SATFISNO, r.EMHARNO);
        // The seller as SATIS names him now: a taxpayer renumbered since the sale moved his
        // SATIS rows, not the trace.
        if (r.trace) r.trace->sellerMUKNO = r.SMUKNO;
    }
    return rows;
}

// The rows the sale left with each party, locked for the unit: no declaration of them is saved
// and no later sale or transfer takes them while the reversal looks and works.
void lockSaleRows(db::Connection& connection, const QList<SaleRow>& rows)
{
    for (const SaleRow& r : rows) {
        if (r.ISTUR != QLatin1String("Y") && r.AMUKNO != 0) lockPropertyRow(connection, r.AMUKNO, r.buyersRow());
        lockPropertyRow(connection, r.SMUKNO, r.sellersRow());
    }
}

QString partyText(db::Connection& connection, qint64 MUKNO)
{
    const QString name = readSaleParty(connection, MUKNO).ADSOY.trimmed();
    return name.isEmpty() ? QString::number(MUKNO) : QString::number(MUKNO) + " " + name;
}

// The later sales and share sales whose seller's or buyer's row is one of `touched`, by sale
// number, and the rows each of them took.
struct LaterSale {
    QDate date;
    qint64 seller = 0;
    QList<qint64> buyers;
};
QMap<qint64, LaterSale> laterSalesOf(db::Connection& connection, qint64 SATFISNO, const QList<qint64>& touched,
                                     QSet<qint64>& rowsTaken)
{
    QMap<qint64, LaterSale> later;
    for (qint64 E : touched) {
        auto q = connection.prepare(
            "SELECT S.SATFISNO, S.ISLTAR, S.SMUKNO, S.AMUKNO FROM SATIS S"
            " LEFT JOIN SATISIZ Z ON(Z.SATFISNO=S.SATFISNO AND Z.EMHARNO=S.EMHARNO)"
            " WHERE S.SATFISNO>:ST AND (S.EMHARNO=:E1 OR Z.SEMHARNO=:E2 OR Z.AEMHARNO=:E3)");
        q.bind({{"ST", SATFISNO}, {"E1", E}, {"E2", E}, {"E3", E}}).exec();
        while (q.next()) {
            LaterSale& l = later[q.value(0).toLongLong()];
            l.date = q.value(1).toDate();
            l.seller = q.value(2).toLongLong();
            const qint64 buyer = q.value(3).toLongLong();
            if (!l.buyers.contains(buyer)) l.buyers << buyer;
            rowsTaken.insert(E);
        }
    }
    return later;
}

// The closing each row of a sale recorded before its rows were kept whole must still have, as its
// trace (or, without one, its kind) says the sale left it: true for closed.
QMap<qint64, bool> closingAsTheSaleLeftIt(const QList<SaleRow>& rows)
{
    QMap<qint64, bool> closed;
    for (const SaleRow& r : rows) {
        if (!r.trace) {
            closed.insert(r.EMHARNO, r.ISTUR == QLatin1String("Y"));
            continue;
        }
        switch (r.trace->action) {
        case SaleAction::Moved: closed.insert(r.buyersRow(), false); break;
        case SaleAction::Closed: closed.insert(r.sellersRow(), true); break;
        case SaleAction::Copied:
            closed.insert(r.buyersRow(), false);
            closed.insert(r.sellersRow(), true);
            break;
        case SaleAction::Shared:
            closed.insert(r.buyersRow(), false);
            closed.insert(r.sellersRow(), false);   // when the sale left the seller a rest
            break;
        }
    }
    return closed;
}

// What happened since the sale to the rows its reversal would give back, delete, reopen or
// restore, each named once: a later sale or share sale whose seller's row is one of them (sold on
// by move or by copy, shares divided), as that sale; a row that another taxpayer holds now than
// the one the sale left it with and no later sale took (moved on by a transfer, "Taşı", which
// writes no sale); a row any other operation or the clerk's hand changed or deleted since (for a
// sale whose rows were kept whole, every column but the lists' mark against the row as the sale
// left it; for an older sale, its closing). Undoing the sale over any of them would give back
// rows that are not what the sale took: the later owner's row beside the one given back, a row
// closed by hand given back closed and held by nobody. Nothing is changed.
QStringList changesSinceSale(db::Connection& connection, qint64 SATFISNO, const QList<SaleRow>& rows,
                             const QList<SaleRowImage>& images)
{
    QList<qint64> touched;
    // The taxpayer each of them must be with, as the sale left it.
    QMap<qint64, qint64> holder;
    for (const SaleRow& r : rows) {
        for (qint64 E : {r.buyersRow(), r.sellersRow()})
            if (!touched.contains(E)) touched << E;
        const bool demolished = r.ISTUR == QLatin1String("Y") || (r.trace && r.trace->action == SaleAction::Closed);
        if (demolished) {
            holder.insert(r.sellersRow(), r.SMUKNO);
            continue;
        }
        holder.insert(r.buyersRow(), r.AMUKNO);
        if (r.sellersRow() != r.buyersRow()) holder.insert(r.sellersRow(), r.SMUKNO);
    }
    std::sort(touched.begin(), touched.end());

    QSet<qint64> explained;   // rows a later sale or a transfer took: that is their change
    const QMap<qint64, LaterSale> later = laterSalesOf(connection, SATFISNO, touched, explained);
    QStringList lines;
    for (auto it = later.cbegin(); it != later.cend(); ++it) {
        QStringList buyers;
        for (qint64 b : it->buyers) buyers << partyText(connection, b);
        lines << QStringLiteral("Satış Fiş No: %1 - Tarih: %2 - Satıcı: %3 - Alıcı: %4")
                     .arg(it.key())
                     .arg(it->date.toString(QStringLiteral("dd.MM.yyyy")), partyText(connection, it->seller),
                          buyers.join(", "));
    }
    QMap<qint64, PropertyRow> now;
    for (qint64 E : touched)
        if (const std::optional<PropertyRow> row = loadPropertyByNumber(connection, E)) now.insert(E, *row);
    for (auto it = holder.cbegin(); it != holder.cend(); ++it) {
        if (explained.contains(it.key()) || !now.contains(it.key())) continue;
        const PropertyRow& row = now[it.key()];
        if (row.integer("MUKNO") == it.value()) continue;
        explained.insert(it.key());
        lines << QStringLiteral("Aktarma: Zerpa No: %1 - Tarih: %2 - Şimdiki Mükellef: %3")
                     .arg(it.key())
                     .arg(row.date("EDTAR").toString(QStringLiteral("dd.MM.yyyy")), partyText(connection, row.integer("MUKNO")));
    }
    const auto changed = [&](qint64 E, const QString& what) {
        lines << QStringLiteral("Değişiklik: Zerpa No: %1 - Mükellef: %2 - %3").arg(E).arg(partyText(connection, holder.value(E)), what);
    };
    const auto deleted = [&](qint64 E) {
        lines << QStringLiteral("Silinmiş: Zerpa No: %1 - Mükellef: %2").arg(E).arg(partyText(connection, holder.value(E)));
    };
    if (!images.isEmpty()) {
        for (const SaleRowImage& image : images) {
            if (!image.after || explained.contains(image.EMHARNO)) continue;
            if (!now.contains(image.EMHARNO)) {
                deleted(image.EMHARNO);
                continue;
            }
            // The taxpayer is the holder's check above (a renumbered taxpayer keeps his rows).
            const QStringList columns = changedColumns(*image.after, now[image.EMHARNO], {QStringLiteral("MUKNO")});
            if (!columns.isEmpty()) changed(image.EMHARNO, changedColumnsText(*image.after, now[image.EMHARNO], columns));
        }
        return lines;
    }
    const QMap<qint64, bool> closing = closingAsTheSaleLeftIt(rows);
    for (auto it = closing.cbegin(); it != closing.cend(); ++it) {
        if (explained.contains(it.key())) continue;
        // A row that is not there at all is said as the undo finds it (PropertyMissing).
        if (!now.contains(it.key())) continue;
        const bool closedNow = now[it.key()].text("KAPALI") == QLatin1String("E");
        if (closedNow != it.value())
            changed(it.key(), QStringLiteral("%1: %2 → %3")
                                  .arg(propertyColumnCaption(QStringLiteral("KAPALI")),
                                       codeWord(QStringLiteral("KAPALI"), it.value() ? QStringLiteral("E") : QStringLiteral("H")),
                                       codeWord(QStringLiteral("KAPALI"), closedNow ? QStringLiteral("E") : QStringLiteral("H"))));
    }
    return lines;
}

// Nothing is changed while a party holds what was declared or accrued from the sale (the rows
// locked first, lockSaleRows): the years each buyer and seller holds, said by party.
std::optional<ReversalStopped> declaredSinceSale(db::Connection& connection, const QList<SaleRow>& rows)
{
    QMap<qint64, HeldYears> buyers;
    QMap<qint64, HeldYears> sellers;
    QMap<qint64, HeldYears> others;
    for (const SaleRow& r : rows) {
        const QDate saleDate = r.ISLTAR.toDate();
        // "Since the sale" is since the sale was recorded: the deed date the clerk typed may lie
        // months before (a sale entered late) or after it (a slip of the year). A sale recorded
        // before the moment was kept is read by its date.
        const SaleRecorded recorded = saleRecorded(r.trace, saleDate);
        // With the sale's moment kept, what was declared since it is known exactly: every
        // declaration of the sale's rows made since, of whatever year, was made of what the sale
        // left a party and is wrong once it is undone; the buyer's too (he declared his row since,
        // or held it before the sale and declared it then, which the sale did not bring about). A
        // sale recorded before the moment was kept is read by its deed date: its year on, and the
        // buyer's declarations of his row of those years whenever made.
        const bool byMoment = recorded.moment.isValid();
        const int fromYear = byMoment ? 0 : saleDate.year();
        if (r.ISTUR != QLatin1String("Y") && r.AMUKNO != 0)
            addHeld(buyers[r.AMUKNO], heldYearsOf(connection, r.AMUKNO, r.buyersRow(), fromYear,
                                                  byMoment ? std::optional(recorded) : std::nullopt));
        addHeld(sellers[r.SMUKNO], heldYearsOf(connection, r.SMUKNO, r.sellersRow(), fromYear, recorded));
        // Another taxpayer who held a row of the sale since it was recorded and gave it back by
        // "Taşı" (which writes no sale and leaves the row with the party the sale left it with):
        // his declarations of it made since count as the seller's do.
        QList<qint64> rowsOfSale = {r.buyersRow()};
        if (r.sellersRow() != r.buyersRow()) rowsOfSale << r.sellersRow();
        for (qint64 E : rowsOfSale) {
            db::Params params = {{"E", E}, {"A", r.AMUKNO}, {"S", r.SMUKNO}, {"YL", fromYear}};
            const QString since = declaredSinceSaleSql(recorded, params, QStringLiteral("SR"));
            auto q = connection.prepare("SELECT DISTINCT B.MUKNO FROM BEYAN B WHERE B.EMHARNO=:E AND B.MUKNO<>:A"
                                        " AND B.MUKNO<>:S AND B.YIL>=:YL AND " + since);
            q.bind(params).exec();
            QList<qint64> holders;
            while (q.next()) holders << q.value(0).toLongLong();
            for (qint64 M : holders) addHeld(others[M], heldYearsOf(connection, M, E, fromYear, recorded));
        }
    }
    QStringList refusal;
    ReversalProblem problem = ReversalProblem::None;
    for (const auto& [side, held] : {std::pair{ReversalProblem::BuyerDeclared, &buyers},
                                     std::pair{ReversalProblem::SellerDeclared, &sellers},
                                     std::pair{ReversalProblem::HolderDeclared, &others}}) {
        QStringList parts;
        for (auto it = held->cbegin(); it != held->cend(); ++it)
            if (!it.value().isEmpty())
                parts << heldYearsText(it.key(), readSaleParty(connection, it.key()).ADSOY, it.value());
        if (parts.isEmpty()) continue;
        if (problem == ReversalProblem::None) problem = side;
        else refusal << reversalProblemMessage(side);
        refusal << parts;
    }
    if (problem == ReversalProblem::None) return std::nullopt;
    return ReversalStopped{problem, refusal.join('\n')};
}

// Nothing is changed while anything happened since the sale to its rows (changesSinceSale), nor
// while a party holds what was declared or accrued from it (declaredSinceSale): both are said,
// the changes listed, the declarations under them.
void refuseWhileChangedOrDeclared(db::Connection& connection, qint64 SATFISNO, const QList<SaleRow>& rows,
                                  const QList<SaleRowImage>& images)
{
    const QStringList changes = changesSinceSale(connection, SATFISNO, rows, images);
    const std::optional<ReversalStopped> declared = declaredSinceSale(connection, rows);
    if (changes.isEmpty()) {
        if (declared) throw *declared;
        return;
    }
    // Later sales and transfers only: the parcel changed hands; anything else: the rows changed.
    const bool handsOnly = std::all_of(changes.cbegin(), changes.cend(), [](const QString& line) {
        return line.startsWith(QStringLiteral("Satış Fiş No: ")) || line.startsWith(QStringLiteral("Aktarma: "));
    });
    ReversalStopped stop{handsOnly ? ReversalProblem::MovedOn : ReversalProblem::ChangedSince, changes.join('\n'), changes};
    if (declared) {
        stop.declaredToo = reversalProblemMessage(declared->problem) + "\n" + declared->detail;
        stop.detail += "\n" + stop.declaredToo;
    }
    throw stop;
}

// A sale whose rows were kept whole is undone row by row as they were before it: a row it made is
// deleted, a row it changed is written back whole (its taxpayer the seller, as SATIS names him
// now; the lists' mark as it is), a row it deleted is made again. Each must hit one row.
void giveBackRows(db::Connection& connection, const QList<SaleRow>& rows, const QList<SaleRowImage>& images)
{
    const qint64 seller = rows.first().SMUKNO;
    QMap<qint64, qint64> holder;
    for (const SaleRow& r : rows) {
        holder.insert(r.sellersRow(), r.SMUKNO);
        if (r.ISTUR != QLatin1String("Y") && !(r.trace && r.trace->action == SaleAction::Closed))
            holder.insert(r.buyersRow(), r.AMUKNO);
    }
    for (const SaleRowImage& image : images) {
        if (!image.before) {
            requireOne(connection.exec("DELETE FROM ZERPA WHERE MUKNO=:MN AND EMHARNO=:EHN",
                                       {{"MN", holder.value(image.EMHARNO)}, {"EHN", image.EMHARNO}}));
            continue;
        }
        PropertyRow row = *image.before;
        row.set(QStringLiteral("MUKNO"), seller);
        if (image.after) {
            requireOne(rewritePropertyRow(connection, row, holder.value(image.EMHARNO), image.EMHARNO));
        } else {
            QStringList columns;
            for (const PropertyColumn& c : propertyColumns()) columns << c.name;
            insertPropertyRow(connection, row, columns);
        }
    }
}

} // namespace

ReversalOutcome undoSale(db::Connection& connection, const SalesLine& line, const shell::GlobalSettings& settings,
                         const QDateTime& at)
{
    ReversalOutcome outcome;
    db::Transaction unit(connection);
    try {
        const QList<SaleRow> rows = saleRowsOf(connection, line.SATFISNO);
        if (rows.isEmpty()) throw ReversalStopped{ReversalProblem::SaleMissing};
        lockSaleRows(connection, rows);
        const QList<SaleRowImage> images = saleRowImages(connection, line.SATFISNO);
        refuseWhileChangedOrDeclared(connection, line.SATFISNO, rows, images);
        if (!images.isEmpty()) giveBackRows(connection, rows, images);

        std::optional<SaleTrace> shareSeller;
        std::optional<PropertyRow> aBuyersCopy;
        for (const SaleRow& r : rows) {
            if (!images.isEmpty()) {
                if (r.trace) deleteSaleTrace(connection, line.SATFISNO, r.EMHARNO);
            } else if (!r.trace) {
                undoUntraced(connection, r);
            } else {
                const SaleTrace& t = *r.trace;
                switch (t.action) {
                case SaleAction::Moved:
                    requireOne(connection.exec("UPDATE ZERPA SET EDNED=:ED,EDTAR=:TAR,IKTAR=:IKT,MUKNO=:MK"
                                               " WHERE MUKNO=:MN AND EMTUR=:ET AND EMHARNO=:EHN",
                                               {{"ED", t.EDNED.isNull() ? nullText() : t.EDNED},
                                                {"TAR", t.EDTAR},
                                                {"IKT", t.IKTAR},
                                                {"MK", t.sellerMUKNO},
                                                {"MN", r.AMUKNO},
                                                {"ET", t.EMTUR},
                                                {"EHN", t.sellerEMHARNO}}));
                    break;
                case SaleAction::Copied:
                    deleteBuyersRow(connection, r);
                    reopenSellersRow(connection, t);
                    break;
                case SaleAction::Closed: reopenSellersRow(connection, t); break;
                case SaleAction::Shared: {
                    const std::optional<PropertyRow> copy = loadPropertyByNumber(connection, r.buyersRow());
                    if (!copy || copy->integer("MUKNO") != r.AMUKNO) throw ReversalStopped{ReversalProblem::PropertyMissing};
                    deleteBuyersRow(connection, r);
                    shareSeller = t;
                    aBuyersCopy = copy;
                    break;
                }
                }
                deleteSaleTrace(connection, line.SATFISNO, r.EMHARNO);
            }
            if (connection.exec("DELETE FROM SATIS WHERE SATFISNO=:ST AND EMHARNO=:EH",
                                {{"ST", line.SATFISNO}, {"EH", r.EMHARNO}}) != 1)
                throw ReversalStopped{ReversalProblem::SaleMissing};
        }
        if (shareSeller) restoreShareSeller(connection, *shareSeller, *aBuyersCopy);
        deleteSaleRowImages(connection, line.SATFISNO);

        const QString description = "Satıcı No:" + QString::number(line.SMUKNO) + " Fiş No:" +
                                    QString::number(line.SATFISNO) + " Tarih:" + line.ISLTAR.toString("dd.MM.yyyy") +
                                    " Alıcı:" + QString::number(line.AMUKNO);
        shell::IZLKAYIT(connection, at, settings,
                        shell::AuditRecord{description, QStringLiteral("SATIS"), QStringLiteral("S"), line.SMUKNO,
                                           line.AMUKNO});
        unit.commit();
    } catch (const ReversalStopped& stop) {
        unit.rollback();
        outcome.problem = stop.problem;
        outcome.message = reversalProblemMessage(stop.problem);
        if (!stop.detail.isEmpty()) outcome.message += "\n" + stop.detail;
        outcome.rows = stop.rows;
        outcome.declaredToo = stop.declaredToo;
    } catch (const db::DbError& e) {
        // A refusal of the database (a row another desk holds past the wait, a key): nothing of
        // the reversal is kept, and the clerk reads why.
        unit.rollback();
        outcome.problem = ReversalProblem::DatabaseRefused;
        outcome.message = db::withReason(kReversalFailedMessage, e);
        db::writeLog(QStringLiteral("Satış geri alma %1: %2").arg(line.SATFISNO).arg(e.detail().isEmpty() ? e.message() : e.detail()));
    }
    return outcome;
}

ReversalProblem reverseSale(db::Connection& connection, const SalesLine& line, const shell::GlobalSettings& settings,
                            const QDateTime& at)
{
    return undoSale(connection, line, settings, at).problem;
}

} // namespace property
