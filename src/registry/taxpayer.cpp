#include "registry/taxpayer.h"

#include "registry/number_columns.h"

#include "common/codes.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/held_rows.h"
#include "shell/audit.h"
#include "shell/global_settings.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <functional>
#include <iterator>
#include <set>

namespace registry {

namespace {

// Where a taxpayer's history lies, in the order the delete asks. Properties and declarations
// belong to this program whatever their kind; the shared ledger tables only through their
// property-tax rows. A merge moves ledger rows under the target's number with the source's
// registry number, so the number alone tells whose history a row is.
struct HistorySource {
    QString table;
    QString column;
    bool ownRevenueOnly;
    TaxpayerHistory kind;
};

TaxpayerHistory historyKindOf(HistoryKind kind)
{
    switch (kind) {
    case HistoryKind::None: return TaxpayerHistory::None;
    case HistoryKind::Property: return TaxpayerHistory::Property;
    case HistoryKind::Declaration: return TaxpayerHistory::Declaration;
    case HistoryKind::Accrual: return TaxpayerHistory::Accrual;
    case HistoryKind::Collection: return TaxpayerHistory::Collection;
    }
    return TaxpayerHistory::None;
}

// The columns whose rows keep a taxpayer's history, read from the catalogue in the order of the
// kinds the delete names (properties first, then declarations, accruals, collections).
const QList<HistorySource>& historySources()
{
    static const QList<HistorySource> sources = [] {
        QList<HistorySource> list;
        for (HistoryKind kind : {HistoryKind::Property, HistoryKind::Declaration, HistoryKind::Accrual,
                                 HistoryKind::Collection})
            for (const NumberColumn& c : numberColumns())
                if (c.kind == NumberKind::Taxpayer && c.history == kind)
                    list.append({c.table, c.column, c.typed, historyKindOf(kind)});
        return list;
    }();
    return sources;
}

// Ranges per statement of the history look-up, so a statement never grows without bound: a
// whole read of gaps in one statement per column (each statement costs its preparation).
constexpr int kRangesPerStatement = 128;
// Numbers looked at per step while passing over numbers with history.
constexpr qint64 kProposalWindow = 1000;

QVariant textOrNull(const QString& text)
{
    return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

// A text column; BLOB SUB_TYPE TEXT may come back as bytes.
QString textOf(const QVariant& value)
{
    if (value.typeId() == QMetaType::QByteArray) return QString::fromUtf8(value.toByteArray());
    return value.toString();
}

QString joinedAddress(const QString& quarter, const QString& street, const QString& district)
{
    const QString place = (quarter + " " + street).trimmed();
    if (place.isEmpty() && district.isEmpty()) return {};
    return quarter + " " + street + "/" + district;
}

QString nameOf(const QString& TUR, const QString& ADI, const QString& SOYADI, const QString& KURUM)
{
    return TUR == QLatin1String("G") ? ADI + " " + SOYADI : KURUM;
}

// The select restricted to its first rows, in the form of the database type.
QString limitedTo(db::DbType type, const QString& select, int rows)
{
    switch (type) {
    case db::DbType::SqlServer: return "SELECT TOP " + QString::number(rows) + select.mid(6);
    case db::DbType::Oracle: return select + " FETCH FIRST " + QString::number(rows) + " ROWS ONLY";
    default: return select + " ROWS " + QString::number(rows);
    }
}

QString trimmedText(db::DbType type, const QString& column)
{
    return type == db::DbType::SqlServer ? "LTRIM(RTRIM(" + column + "))" : "TRIM(" + column + ")";
}

} // namespace

QStringList taxpayerStatusItems()
{
    return {QStringLiteral("Normal"), QStringLiteral("Emekli"), QStringLiteral("Şehit A."), QStringLiteral("Özürlü")};
}

QString taxpayerStatusText(const QString& DURKOD)
{
    if (DURKOD.isEmpty()) return {};
    for (const QString& item : taxpayerStatusItems())
        if (item.left(1) == DURKOD) return item;
    return {};
}

std::optional<TaxpayerRecord> loadTaxpayer(db::Connection& connection, qint64 MUKNO)
{
    auto q = connection.prepare(
        "SELECT MUKNO, TEKSICNO, DURKOD, SIRNO, VERNO, ACIK, DOSYANO FROM MUKELLEF WHERE MUKNO=:MN");
    q.bind("MN", MUKNO).exec();
    if (!q.next()) return std::nullopt;
    TaxpayerRecord r;
    r.MUKNO = q.value(0).toLongLong();
    r.TEKSICNO = q.value(1).toLongLong();
    r.DURKOD = q.value(2).toString();
    r.SIRNO = q.value(3).toInt();
    r.VERNO = q.value(4).toString();
    r.ACIK = textOf(q.value(5));
    r.DOSYANO = q.value(6).toString();
    return r;
}

// --- the person panel ---

QString PersonPanel::ADSOY() const
{
    return ADI + " " + SOYADI;
}

QString PersonPanel::BILGI() const
{
    return nameOf(TUR, ADI, SOYADI, KURUM);
}

QString PersonPanel::CINSText() const
{
    if (CINS == QLatin1String("E")) return QStringLiteral("Erkek");
    if (CINS == QLatin1String("K")) return QStringLiteral("Kadın");
    return {};
}

QString PersonPanel::TURText() const
{
    if (TUR == QLatin1String("G")) return QStringLiteral("Gerçek Kişilik");
    if (TUR == QLatin1String("T")) return QStringLiteral("Tüzel Kişilik");
    if (TUR == QLatin1String("K")) return QStringLiteral("Kamu Kurumu");
    return {};
}

QString PersonPanel::DYTAR() const
{
    if (DYER.isEmpty() && !DTAR.isValid()) return {};
    return DYER + " - " + (DTAR.isValid() ? DTAR.toString(QStringLiteral("dd.MM.yyyy")) : QString());
}

QString PersonPanel::EVADR() const
{
    return joinedAddress(EMAH, ECAD, EILCE);
}

QString PersonPanel::ISADR() const
{
    return joinedAddress(IMAH, ICAD, IILCE);
}

std::optional<PersonPanel> readPersonPanel(db::Connection& connection, qint64 TEKSICNO)
{
    // A district code is unique only within its province: the districts are joined on both, so
    // a person never shows twice or with another province's district. The texts are put
    // together here, so a missing part leaves the others standing whatever the database type.
    auto q = connection.prepare(
        "SELECT S.TEKSICNO, S.TUR, S.ADI, S.SOYADI, S.KURUM, S.TCKNO, S.BABA, K.CINS, K.DYER, K.DTAR, M.MESLEK,"
        " A.EMAH, A.ECAD, I.ILCE, A.IMAH, A.ICAD, J.ILCE FROM SICIL S"
        " LEFT JOIN KIMLIK K ON(S.TEKSICNO=K.TEKSICNO)"
        " LEFT JOIN MESLEK M ON(S.MESKOD=M.MESKOD)"
        " LEFT JOIN ADRES A ON(S.TEKSICNO=A.TEKSICNO)"
        " LEFT JOIN ILCE I ON(A.EIL=I.ILKOD AND A.EILCE=I.ILCEKOD)"
        " LEFT JOIN ILCE J ON(A.IIL=J.ILKOD AND A.IILCE=J.ILCEKOD)"
        " WHERE S.TEKSICNO=:TSNO");
    q.bind("TSNO", TEKSICNO).exec();
    if (!q.next()) return std::nullopt;
    PersonPanel p;
    p.TEKSICNO = q.value(0).toLongLong();
    p.TUR = q.value(1).toString();
    p.ADI = q.value(2).toString();
    p.SOYADI = q.value(3).toString();
    p.KURUM = q.value(4).toString();
    p.TCKNO = q.value(5).toString();
    p.BABA = q.value(6).toString();
    p.CINS = q.value(7).toString();
    p.DYER = q.value(8).toString();
    p.DTAR = q.value(9).toDate();
    p.MESLEK = q.value(10).toString();
    p.EMAH = q.value(11).toString();
    p.ECAD = q.value(12).toString();
    p.EILCE = q.value(13).toString();
    p.IMAH = q.value(14).toString();
    p.ICAD = q.value(15).toString();
    p.IILCE = q.value(16).toString();
    return p;
}

// --- history and numbers ---

TaxpayerHistory historyOf(db::Connection& connection, qint64 MUKNO)
{
    for (const HistorySource& source : historySources()) {
        QString sql = QStringLiteral("SELECT %2 FROM %1 WHERE %2=:MUK").arg(source.table, source.column);
        db::Params params{{"MUK", MUKNO}};
        if (source.ownRevenueOnly) {
            sql += QStringLiteral(" AND TUR=:TUR");
            params.append({"TUR", kOwnRevenueType});
        }
        if (!connection.scalar(connection.dialect().firstRowOnly(sql), params).isNull()) return source.kind;
    }
    return TaxpayerHistory::None;
}

QList<qint64> numbersWithHistory(db::Connection& connection, const QList<QPair<qint64, qint64>>& ranges)
{
    std::set<qint64> found;
    // Whether some number of a range is not yet known to carry history: a range every number of
    // which one column already showed used is not asked of the next columns.
    const auto open = [&found](const QPair<qint64, qint64>& range) {
        const auto from = found.lower_bound(range.first);
        const auto to = found.upper_bound(range.second);
        return qint64(std::distance(from, to)) < range.second - range.first + 1;
    };
    for (qsizetype first = 0; first < ranges.size(); first += kRangesPerStatement) {
        const qsizetype last = std::min<qsizetype>(ranges.size(), first + kRangesPerStatement);
        for (const HistorySource& source : historySources()) {
            QStringList alternatives;
            db::Params params;
            for (qsizetype i = first; i < last; ++i) {
                if (!open(ranges[i])) continue;
                const qsizetype k = alternatives.size();
                alternatives << QStringLiteral("%1 BETWEEN :A%2 AND :B%2").arg(source.column).arg(k);
                params.append({QStringLiteral("A%1").arg(k), ranges[i].first});
                params.append({QStringLiteral("B%1").arg(k), ranges[i].second});
            }
            if (alternatives.isEmpty()) break;
            QString sql = QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE (%3)")
                              .arg(source.column, source.table, alternatives.join(QStringLiteral(" OR ")));
            // The type is compared as text so that no index led by it (the ledger has several)
            // is taken: over the ranges' numbers it would read every row of the type.
            if (source.ownRevenueOnly) {
                sql += " AND " + connection.dialect().concat({QStringLiteral("TUR"), QStringLiteral("''")}) + "=:TUR";
                params.append({"TUR", kOwnRevenueType});
            }
            auto q = connection.prepare(sql);
            q.bind(params).exec();
            while (q.next()) found.insert(q.value(0).toLongLong());
        }
    }
    return QList<qint64>(found.begin(), found.end());
}

qint64 proposedTaxpayerNo(db::Connection& connection)
{
    qint64 next = connection.scalar("SELECT MAX(MUKNO) SAY FROM MUKELLEF").toLongLong() + 1;
    if (next < 1) next = 1;
    // A number that a deleted taxpayer's history still carries would take that history over.
    for (;;) {
        const QList<qint64> used = numbersWithHistory(connection, {{next, next + kProposalWindow - 1}});
        for (qint64 n = next; n < next + kProposalWindow; ++n)
            if (!std::binary_search(used.begin(), used.end(), n)) return n;
        next += kProposalWindow;
    }
}

QString proposedArchiveFileNo(db::Connection& connection)
{
    const QString trimmed = trimmedText(connection.type(), QStringLiteral("DOSYANO"));
    const QString sql = QStringLiteral("SELECT MAX(CAST(NULLIF(%1, '') AS INTEGER)) SAY FROM MUKELLEF").arg(trimmed);
    // A file number that is no whole number fails the conversion, which the engine reports while
    // the row is fetched: the proposal then gives up, as the office knows it.
    try {
        auto q = connection.prepare(sql);
        q.exec();
        if (q.next()) return QString::number(q.value(0).toLongLong() + 1);
        if (q.raw().lastError().isValid()) return QStringLiteral("0");
        return QStringLiteral("1");
    } catch (const db::DbError&) {
        return QStringLiteral("0");
    }
}

void FreeTaxpayerNumbers::append(qint64 from, qint64 to)
{
    if (to < from) return;
    ranges_.append({from, to});
    firstIndex_.append(count_);
    count_ += to - from + 1;
}

qint64 FreeTaxpayerNumbers::at(qint64 i) const
{
    if (i < 0 || i >= count_) return 0;
    const auto it = std::upper_bound(firstIndex_.begin(), firstIndex_.end(), i);
    const qsizetype range = (it - firstIndex_.begin()) - 1;
    return ranges_[range].first + (i - firstIndex_[range]);
}

QList<qint64> FreeTaxpayerNumbers::numbers() const
{
    QList<qint64> list;
    for (const auto& [from, to] : ranges_)
        for (qint64 n = from; n <= to; ++n) list << n;
    return list;
}

namespace {

// The read of gaps: each taxpayer number not followed by the next one is where a gap starts, and
// the gap runs up to the next taxpayer number (the last taxpayer number has no next one). With
// each gap comes whether history touches it at all: every history column is asked in turn for a
// row inside the gap, and the first that has one answers (most numbers a deleted taxpayer left
// carry history in the first columns already), so the whole read is one statement whatever the
// number of columns. Only a gap wider than one number that history touches is then asked which
// of its numbers are used.
QString gapReadStatement(db::Connection& connection, int gapsPerRead, db::Params& params)
{
    QStringList touched;
    for (const HistorySource& source : historySources()) {
        QString probe = QStringLiteral("EXISTS (SELECT 1 FROM %1 H WHERE H.%2>G.PRV AND H.%2<G.NXT")
                            .arg(source.table, source.column);
        // The type is compared as text so that no index led by it (the ledger has several) is
        // taken: over the gap's numbers it would read every row of the type.
        if (source.ownRevenueOnly) {
            const QString name = QStringLiteral("TUR%1").arg(touched.size());
            probe += " AND " + connection.dialect().concat({QStringLiteral("H.TUR"), QStringLiteral("''")}) + "=:" +
                     name;
            params.append({name, kOwnRevenueType});
        }
        touched << probe + QLatin1Char(')');
    }
    const QString gaps = limitedTo(
        connection.type(),
        QStringLiteral("SELECT M.MUKNO PRV, (SELECT MIN(N.MUKNO) FROM MUKELLEF N WHERE N.MUKNO>M.MUKNO) NXT"
                       " FROM MUKELLEF M"
                       " WHERE M.MUKNO>:AFTER AND NOT EXISTS (SELECT 1 FROM MUKELLEF N WHERE N.MUKNO=M.MUKNO+1)"
                       " ORDER BY M.MUKNO"),
        gapsPerRead);
    return QStringLiteral("SELECT G.PRV, G.NXT, CASE WHEN %1 THEN 1 ELSE 0 END TOUCHED FROM (%2) G ORDER BY G.PRV")
        .arg(touched.join(QStringLiteral(" OR ")), gaps);
}

struct Gap {
    enum Use { Free, Used, Ask };
    qint64 from;
    qint64 to;
    Use use;   // free whole, used whole (one number history carries), or to be asked number by number
};

Gap::Use gapUse(qint64 from, qint64 to, bool touched)
{
    if (!touched) return Gap::Free;
    return to == from ? Gap::Used : Gap::Ask;
}

} // namespace

FreeTaxpayerNumbers freeTaxpayerNumbers(db::Connection& connection, int gapsPerRead)
{
    FreeTaxpayerNumbers free;
    QList<Gap> gaps;
    const QVariant first = connection.scalar("SELECT MIN(MUKNO) FROM MUKELLEF WHERE MUKNO>0");
    if (first.isNull()) return free;
    // The numbers below the first taxpayer number are asked as they are.
    if (first.toLongLong() > 1) gaps.append({1, first.toLongLong() - 1, Gap::Ask});

    db::Params params;
    auto read = connection.prepare(gapReadStatement(connection, std::max(1, gapsPerRead), params));
    qint64 after = 0;
    bool more = true;
    while (free.count() <= kFreeNumberLimit) {
        if (more) {
            db::Params bound = params;
            bound.append({"AFTER", after});
            read.bind(bound).exec();
            int rows = 0;
            while (read.next()) {
                ++rows;
                after = read.value(0).toLongLong();
                if (read.value(1).isNull()) {
                    more = false;
                    break;
                }
                const qint64 to = read.value(1).toLongLong() - 1;
                gaps.append({after + 1, to, gapUse(after + 1, to, read.value(2).toInt() != 0)});
            }
            if (rows < gapsPerRead) more = false;
        }
        if (gaps.isEmpty()) break;

        // Which numbers of the gaps history touches.
        QList<QPair<qint64, qint64>> asked;
        for (const Gap& gap : std::as_const(gaps))
            if (gap.use == Gap::Ask) asked.append({gap.from, gap.to});
        const QList<qint64> used = asked.isEmpty() ? QList<qint64>() : numbersWithHistory(connection, asked);
        auto u = used.begin();
        for (const Gap& gap : std::as_const(gaps)) {
            if (gap.use == Gap::Used) continue;
            qint64 start = gap.from;
            if (gap.use == Gap::Ask) {
                for (; u != used.end() && *u <= gap.to; ++u) {
                    if (*u < start) continue;
                    free.append(start, *u - 1);
                    start = *u + 1;
                }
            }
            free.append(start, gap.to);
            // The limit is looked at after each taxpayer number, so a gap is listed whole.
            if (free.count() > kFreeNumberLimit) break;
        }
        gaps.clear();
        if (!more) break;
    }
    return free;
}

// --- saving and deleting ---

QString taxpayerProblemMessage(TaxpayerProblem problem)
{
    switch (problem) {
    case TaxpayerProblem::None: return {};
    case TaxpayerProblem::NoPerson: return QStringLiteral("DİKKAT! Mükellef Sicili Seçili Değil..");
    case TaxpayerProblem::NumberTaken: return QStringLiteral("DİKKAT! Bu Mükellef Numarası Kullanılmıştır..");
    case TaxpayerProblem::PersonMissing: return QStringLiteral("DİKKAT! Sicil Kaydı Bulunamadı..");
    case TaxpayerProblem::TaxpayerMissing: return kTaxpayerMissingMessage;
    case TaxpayerProblem::ChangedMeanwhile: return db::kChangedSinceReadMessage;
    }
    return {};
}

TaxpayerSaved saveTaxpayer(db::Connection& connection, TaxpayerRecord& record, bool isNew, const QString& ADSOY,
                           const shell::GlobalSettings& settings, const QDateTime& at,
                           const std::optional<TaxpayerRecord>& asRead)
{
    if (record.TEKSICNO == 0) return {TaxpayerProblem::NoPerson, 0};
    // A new taxpayer without a number takes the person's registry number; the field keeps it
    // also when the save is refused.
    if (isNew && record.MUKNO == 0) record.MUKNO = record.TEKSICNO;

    db::Transaction unit(connection);
    const db::Params values{{"DK", textOrNull(record.DURKOD)}, {"SN", record.SIRNO},
                            {"VN", textOrNull(record.VERNO)},  {"AC", textOrNull(record.ACIK)},
                            {"DN", textOrNull(record.DOSYANO)}, {"MN", record.MUKNO}};
    // A refusal ends the unit with nothing written; committing it keeps an outer screen's unit,
    // which this one may have joined, able to save.
    const auto refuse = [&unit](TaxpayerProblem problem) {
        unit.commit();
        return TaxpayerSaved{problem, 0};
    };
    if (isNew) {
        // The person is held until the taxpayer is his: his delete on another desk waits for this
        // unit, or refuses it (platform/db/held_rows.h).
        if (!db::holdRow(connection, QStringLiteral("SICIL"), {{"TEKSICNO", record.TEKSICNO}}))
            return refuse(TaxpayerProblem::PersonMissing);
        // A number history still carries is taken as well: the new taxpayer would take over
        // another's properties, declarations or ledger, as the free-number list never offers it.
        if (connection.scalar("SELECT COUNT(*) SAY FROM MUKELLEF WHERE MUKNO=:ABN", {{"ABN", record.MUKNO}}).toInt() > 0 ||
            historyOf(connection, record.MUKNO) != TaxpayerHistory::None)
            return refuse(TaxpayerProblem::NumberTaken);
        db::Params p = values;
        p.append({"TSN", record.TEKSICNO});
        connection.exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD, SIRNO, VERNO, ACIK, DOSYANO)"
                        " VALUES (:MN, :TSN, :DK, :SN, :VN, :AC, :DN)",
                        p);
    } else {
        if (asRead) {
            // The row as it is now, held until the unit ends, against the row as the editor read
            // it: another desk's save, a renumbering or a move to another person is never undone.
            const db::SinceRead since = db::heldRowSinceRead(
                connection, QStringLiteral("MUKELLEF"), {{"MUKNO", record.MUKNO}}, *asRead,
                [&] { return loadTaxpayer(connection, record.MUKNO); }, std::equal_to<TaxpayerRecord>());
            if (since == db::SinceRead::Gone) return refuse(TaxpayerProblem::TaxpayerMissing);
            if (since == db::SinceRead::Changed) return refuse(TaxpayerProblem::ChangedMeanwhile);
        }
        // The person is not written back: another desk may have moved the taxpayer to another
        // person meanwhile, together with his ledger rows.
        if (connection.exec("UPDATE MUKELLEF SET DURKOD=:DK, SIRNO=:SN, VERNO=:VN, ACIK=:AC, DOSYANO=:DN"
                            " WHERE MUKNO=:MN",
                            values) == 0)
            return refuse(TaxpayerProblem::TaxpayerMissing);
    }
    const QString description = "Mük.No:" + QString::number(record.MUKNO) + " Adı:" + ADSOY + " Sicil No:" +
                                QString::number(record.TEKSICNO) + " Durumu:" + taxpayerStatusText(record.DURKOD);
    shell::IZLKAYIT(connection, at, settings,
                    shell::AuditRecord{description, QStringLiteral("MÜKELLEF K"),
                                       isNew ? QStringLiteral("Y") : QStringLiteral("D"), record.MUKNO,
                                       record.TEKSICNO});
    unit.commit();
    return {TaxpayerProblem::None, record.MUKNO};
}

QString historyRefusalMessage(TaxpayerHistory history)
{
    switch (history) {
    case TaxpayerHistory::None: return {};
    case TaxpayerHistory::Property: return QStringLiteral("DİKKAT! Zerpa Bilgileri Bulunmaktadır. Silemezsiniz..");
    case TaxpayerHistory::Declaration:
        return QStringLiteral("DİKKAT! Zerpa Beyanname Bilgileri Bulunmaktadır. Silemezsiniz..");
    case TaxpayerHistory::Accrual: return QStringLiteral("DİKKAT! Tahakkuk Yapılmıştır. Silemezsiniz..");
    case TaxpayerHistory::Collection: return QStringLiteral("DİKKAT! Tahsilat Yapılmıştır. Silemezsiniz..");
    }
    return {};
}

TaxpayerDeleted deleteTaxpayer(db::Connection& connection, qint64 MUKNO, qint64 TEKSICNO,
                               const shell::GlobalSettings& settings, const QDateTime& at, const QString& shownName)
{
    db::Transaction unit(connection);
    const auto refuse = [&unit](const QString& message) {
        unit.commit();
        return TaxpayerDeleted{false, message};
    };
    // Held before his history is counted: a merge, renumbering or property save for him on another
    // desk holds him too, so one of the two waits and no row is left under a deleted number.
    if (!db::holdRow(connection, QStringLiteral("MUKELLEF"), {{"MUKNO", MUKNO}, {"TEKSICNO", TEKSICNO}}))
        return refuse(kTaxpayerMissingMessage);
    const TaxpayerHistory history = historyOf(connection, MUKNO);
    if (history != TaxpayerHistory::None) return refuse(historyRefusalMessage(history));

    QString name = shownName;
    if (name.isEmpty()) {
        auto q = connection.prepare("SELECT TUR, ADI, SOYADI, KURUM FROM SICIL WHERE TEKSICNO=:TSN");
        q.bind("TSN", TEKSICNO).exec();
        if (q.next())
            name = nameOf(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString());
    }
    if (connection.exec("DELETE FROM MUKELLEF WHERE MUKNO=:ABN AND TEKSICNO=:TSN", {{"ABN", MUKNO}, {"TSN", TEKSICNO}}) ==
        0)
        return refuse(kTaxpayerMissingMessage);
    const QString description =
        "Mük.No:" + QString::number(MUKNO) + " Adı:" + name + " Sicil No" + QString::number(TEKSICNO);
    shell::IZLKAYIT(connection, at, settings,
                    shell::AuditRecord{description.left(shell::kAuditDescriptionWidth), QStringLiteral("MÜKELLEF L"),
                                       QStringLiteral("S"), MUKNO, TEKSICNO});
    unit.commit();
    return {true, {}};
}

} // namespace registry
