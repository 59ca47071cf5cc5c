/*
 * Keeps the building costs in IMALBED: lists and finds them, saves one from the dialog, creates
 * empty ones from the property data, takes over a period from the central database and exports a
 * list to a spreadsheet. Statements that address one row share one WHERE text and one set of key
 * parameters. Each writing operation works in a single transaction. Saving and downloading report
 * their result as a code, which a message function turns into the text for the user.
 */
#include "definitions/construction_costs.h"

#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/held_rows.h"
#include "platform/report/xlsx_writer.h"
#include "shell/excaktar.h"

#include <QFile>

#include <QRegularExpression>
#include <stdexcept>

namespace definitions {

namespace {

// The names D, IK, IS and KS must match the placeholders in kKeyWhere and in the INSERT
// statements. Callers append further parameters to this list, so those need other names.
db::Params keyParams(const CostKey& k)
{
    return {{"D", k.DONEM}, {"IK", k.ITURKOD}, {"IS", k.ISINKOD}, {"KS", k.KSKOD}};
}

const QString kKeyWhere = QStringLiteral("DONEM=:D AND ITURKOD=:IK AND ISINKOD=:IS AND KSKOD=:KS");

// Takes no lock of its own; its callers run it inside the transaction in which they write.
bool costExists(db::Connection& connection, const CostKey& key)
{
    return connection.scalar("SELECT COUNT(*) SAY FROM IMALBED WHERE " + kKeyWhere, keyParams(key)).toInt() > 0;
}

// The stored cost of the key read under lock, held until the unit ends; nothing when the row is
// gone (a row without a cost holds an empty one).
std::optional<std::optional<Money>> heldCost(db::Connection& connection, const CostKey& key)
{
    auto q = connection.prepare("SELECT BEDEL FROM IMALBED WHERE " + kKeyWhere + connection.dialect().lockSuffix());
    q.bind(keyParams(key)).exec();
    if (!q.next()) return std::nullopt;
    // A stored NULL and a stored 0 stay distinct, so a cost that another desk changed from empty
    // to 0 counts as a change.
    return q.value(0).isNull() ? std::optional<Money>() : std::optional<Money>(Money::fromVariant(q.value(0)));
}

QVariant costValue(const std::optional<Money>& cost)
{
    return cost ? cost->toVariant() : QVariant();
}

// The statement must select the numeric code first and the name second; its ORDER BY decides the
// order of the list.
QList<Choice> codeList(db::Connection& connection, const QString& sql)
{
    QList<Choice> list;
    auto q = connection.prepare(sql);
    q.exec();
    while (q.next()) list.append({q.value(0).toLongLong(), q.value(1).toString()});
    return list;
}

} // namespace

bool isPeriod(const QString& text)
{
    // Compiled on the first call and reused. The anchors refuse text that merely contains four
    // digits: "2024" passes, "20245" and "24" do not.
    static const QRegularExpression fourDigits(QStringLiteral("^\\d{4}$"));
    return fourDigits.match(text).hasMatch();
}

QList<CostRow> listCosts(db::Connection& connection, const QString& period, qint64 typeCode)
{
    // Left joins keep a cost whose type, class or usage code has no name; inner joins would drop
    // it from the list.
    QString sql = "SELECT I.ITURKOD,I.ISINKOD,I.KSKOD,T.ITUR,S.ISINIF,K.KULSEK,I.BEDEL FROM IMALBED I"
                  " LEFT JOIN ITUR T ON(T.ITURKOD=I.ITURKOD)"
                  " LEFT JOIN ISINIF S ON(S.ISINKOD=I.ISINKOD)"
                  " LEFT JOIN KULSEK K ON(K.KSKOD=I.KSKOD)"
                  " WHERE I.DONEM=:DN";
    if (typeCode != 0) sql += " AND I.ITURKOD=:ITK";
    // Sorts by position: columns 4, 5 and 6 are the three names, so a change to the select list
    // has to leave them there.
    sql += " ORDER BY 4,5,6";
    auto q = connection.prepare(sql);
    q.bind("DN", period);
    // Bound under the same condition that added the placeholder, so statement and parameters stay
    // in step.
    if (typeCode != 0) q.bind("ITK", typeCode);
    q.exec();
    QList<CostRow> rows;
    while (q.next()) {
        CostRow r;
        r.key = {period, q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong()};
        r.ITUR = q.value(3).toString();
        r.ISINIF = q.value(4).toString();
        r.KULSEK = q.value(5).toString();
        if (!q.value(6).isNull()) r.BEDEL = Money::fromVariant(q.value(6));
        rows << r;
    }
    return rows;
}

// Fills just the key and the cost and leaves the three names empty. That is enough to pass the row
// to saveCost as asRead, which looks at nothing else.
std::optional<CostRow> findCost(db::Connection& connection, const CostKey& key)
{
    auto q = connection.prepare("SELECT BEDEL FROM IMALBED WHERE " + kKeyWhere);
    q.bind(keyParams(key)).exec();
    if (!q.next()) return std::nullopt;
    CostRow r;
    r.key = key;
    if (!q.value(0).isNull()) r.BEDEL = Money::fromVariant(q.value(0));
    return r;
}

// The period and the codes are checked before the transaction opens, so those refusals need no
// database. After that the row is either updated under the key it was read with or inserted, in
// both cases once the target key is known to be free.
CostSave saveCost(db::Connection& connection, const CostRow& input, const std::optional<CostRow>& asRead)
{
    const CostKey& key = input.key;
    if (!isPeriod(key.DONEM)) return CostSave::BadPeriod;
    if (key.ITURKOD <= 0 || key.ISINKOD <= 0 || key.KSKOD <= 0) return CostSave::MissingCode;
    db::Transaction unit(connection);
    // A refusal wrote nothing; the unit ends without marking one it may have joined.
    const auto refuse = [&unit](CostSave why) {
        unit.commit();
        return why;
    };
    if (asRead) {
        // The stored row is sought and locked by the key the dialog read, since the user may have
        // picked other codes in the meantime.
        const CostKey& original = asRead->key;
        // Another administrator's cost saved since the dialog read it is not overwritten silently.
        const db::SinceRead since = db::rowSinceRead(
            connection, asRead->BEDEL, [&] { return heldCost(connection, original); },
            std::equal_to<std::optional<Money>>());
        if (since == db::SinceRead::Gone) return refuse(CostSave::NotFound);
        if (since == db::SinceRead::Changed) return refuse(CostSave::ChangedMeanwhile);
        // Tested only when the key changed, because an unchanged key would find its own row and
        // refuse a plain change of cost. Moving a cost from usage 3 to 5 is refused when that
        // period, type and class already have a row for 5.
        if (!(key == original) && costExists(connection, key)) return refuse(CostSave::Duplicate);
        // Old and new key are bound side by side: the four names of keyParams find the row, the
        // names starting with N carry its new values.
        db::Params p = keyParams(original);
        p.append({{"ND", key.DONEM}, {"NIK", key.ITURKOD}, {"NIS", key.ISINKOD}, {"NKS", key.KSKOD},
                  {"TUT", costValue(input.BEDEL)}});
        connection.exec("UPDATE IMALBED SET DONEM=:ND, ITURKOD=:NIK, ISINKOD=:NIS, KSKOD=:NKS, BEDEL=:TUT WHERE " +
                            kKeyWhere,
                        p);
    } else {
        if (costExists(connection, key)) return refuse(CostSave::Duplicate);
        db::Params p = keyParams(key);
        p.append({"TUT", costValue(input.BEDEL)});
        connection.exec("INSERT INTO IMALBED (DONEM,ITURKOD,ISINKOD,KSKOD,BEDEL) VALUES (:D,:IK,:IS,:KS,:TUT)", p);
    }
    unit.commit();
    return CostSave::Saved;
}

QString costSaveMessage(CostSave result)
{
    // An empty text means there is nothing to report. Without a default branch the compiler can
    // warn when a new result has no message; the last return covers values outside the enum.
    switch (result) {
    case CostSave::Saved: return {};
    case CostSave::BadPeriod: return QStringLiteral("DİKKAT! Dönemi Dört Hane Giriniz.");
    case CostSave::MissingCode: return QStringLiteral("DİKKAT! İnşaat Türü, Sınıfı ve Kullanım Şeklini Seçiniz.");
    case CostSave::Duplicate: return QStringLiteral("DİKKAT! Bu Tanım İçin Maliyet Bedeli Kayıtlıdır.");
    case CostSave::NotFound: return QStringLiteral("DİKKAT! Bir Hata Oluştu.");
    case CostSave::ChangedMeanwhile: return kChangedMeanwhileMessage;
    }
    return {};
}

int createCostsFromProperties(db::Connection& connection, const QString& period)
{
    // A wrong period raises instead of returning 0, which would read as nothing to add.
    if (!isPeriod(period)) throw std::invalid_argument("period");
    db::Transaction unit(connection);
    // Collected in full before the first insert; the block ends the query, so no read is open
    // while the same connection writes.
    QList<CostKey> used;
    {
        // The joins drop combinations with a code that one of the three type tables lacks, and
        // GROUP BY leaves each combination once however many buildings share it.
        auto q = connection.prepare("SELECT B.ITUR,B.ISINIF,B.KULSEK FROM ZERPA B,ITUR I,ISINIF S,KULSEK K"
                                    " WHERE B.EMTUR='1' AND B.ITUR=I.ITURKOD AND B.ISINIF=S.ISINKOD AND B.KULSEK=K.KSKOD"
                                    " GROUP BY B.ITUR,B.ISINIF,B.KULSEK");
        q.exec();
        while (q.next()) used.append({period, q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong()});
    }
    int added = 0;
    for (const CostKey& key : used) {
        if (costExists(connection, key)) continue;
        // BEDEL is left out, so the row has no cost yet and a later download can fill it even
        // without overwriteEntered.
        connection.exec("INSERT INTO IMALBED(DONEM,ITURKOD,ISINKOD,KSKOD) VALUES(:D,:IK,:IS,:KS)", keyParams(key));
        ++added;
    }
    unit.commit();
    return added;
}

// Works in two phases: the central rows are read into memory and that connection is closed, then
// they are applied here in one transaction. A slow server therefore does not keep local rows
// locked. Each way to stop early sets its own kind.
DownloadOutcome downloadCosts(db::Connection& connection, const db::ConnectionParams& central, const QString& period,
                              const DownloadOptions& options, const std::function<void(int row)>& afterRow,
                              const progress::Report& progress)
{
    DownloadOutcome out;
    struct CentralRow {
        CostKey key;
        // Kept as read, so that a NULL can still be told from an amount when the row is applied.
        QVariant cost;
    };
    QList<CentralRow> rows;
    {
        db::Connection server(central);
        try {
            // A missing database path raises the same error type as a failed open, so both end as
            // Unreachable.
            if (central.database.trimmed().isEmpty()) throw db::DbError("Ana makina tanımlı değil.");
            server.open();
        } catch (const db::DbError& e) {
            out.kind = DownloadOutcome::Unreachable;
            out.error = e.message();
            return out;
        }
        try {
            auto q = server.prepare("SELECT DONEM,ITURKOD,ISINKOD,KSKOD,BEDEL FROM IMALBED WHERE DONEM=:DN");
            q.bind("DN", period).exec();
            while (q.next())
                rows.append({{q.value(0).toString(), q.value(1).toLongLong(), q.value(2).toLongLong(), q.value(3).toLongLong()},
                             q.value(4)});
        } catch (const db::DbError& e) {
            out.kind = DownloadOutcome::Unreadable;
            out.error = e.message();
            return out;
        }
        // Closed here: nothing more is asked of the central database.
    }

    // Without overwriteEntered a local cost of 250 stays, while a local 0 or NULL takes the
    // central amount. The brackets are needed because AND binds tighter than OR: without them the
    // OR part would reach rows of other keys.
    const QString update = "UPDATE IMALBED SET BEDEL=:TUT WHERE " + kKeyWhere +
                           (options.overwriteEntered ? QString() : QStringLiteral(" AND (BEDEL=0 OR BEDEL IS NULL)"));
    try {
        db::Transaction unit(connection);
        for (int i = 0; i < rows.size(); ++i) {
            const CentralRow& r = rows[i];
            // An amount read from the central file is taken exactly as written there.
            const QVariant cost = r.cost.isNull() ? QVariant() : Money::fromVariant(r.cost).toVariant();
            // A missing row is inserted even when its central cost is NULL, whereas an existing
            // row with a NULL central cost matches neither branch and stays as it is. With
            // insertMissing off, a missing row goes to the update, which finds nothing and adds 0
            // to the count.
            if (options.insertMissing && !costExists(connection, r.key)) {
                db::Params p = keyParams(r.key);
                p.append({"TUT", cost});
                connection.exec("INSERT INTO IMALBED(DONEM,ITURKOD,ISINKOD,KSKOD,BEDEL) VALUES(:D,:IK,:IS,:KS,:TUT)", p);
                ++out.inserted;
            } else if (!cost.isNull()) {
                db::Params p = keyParams(r.key);
                p.append({"TUT", cost});
                out.updated += connection.exec(update, p);
            }
            // Runs inside the transaction, so an exception thrown here ends in the catch below and
            // the period is reported as Failed.
            if (afterRow) afterRow(i);
            // Progress counts from 1: after the first of 40 rows it reports 1 of 40. The question
            // comes before the commit, so a stop at the last row still undoes the whole period.
            if (!progress::goOn(progress, i + 1, rows.size())) {
                unit.rollback();
                out.kind = DownloadOutcome::Cancelled;
                out.updated = 0;
                out.inserted = 0;
                return out;
            }
        }
        unit.commit();
    } catch (const std::exception& e) {
        out.kind = DownloadOutcome::Failed;
        out.error = QString::fromUtf8(e.what());
        // The counts grew while the rows were applied; they return to 0 because none of those
        // changes was kept.
        out.updated = 0;
        out.inserted = 0;
        return out;
    }
    return out;
}

QString downloadMessage(const DownloadOutcome& outcome)
{
    switch (outcome.kind) {
    case DownloadOutcome::Done: return QStringLiteral("Güncelleme işlemi tamamlandı.");
    case DownloadOutcome::Unreachable:
        return QStringLiteral("Güncelleme için Ana Makinaya uaşılamıyor..\nDaha sonra tekrar deneyiniz..");
    case DownloadOutcome::Unreadable: return QStringLiteral("Ana Makinadan veriler okunamadı..");
    case DownloadOutcome::Failed: return QStringLiteral("DİKKAT! Güncelleme sırasında hata oluştu.");
    case DownloadOutcome::Cancelled: return QStringLiteral("Güncelleme durduruldu; hiçbir maliyet değiştirilmedi.");
    }
    return {};
}

QString exportCosts(const QList<CostRow>& rows)
{
    const QString path = shell::newSpreadsheetPath(QStringLiteral("InsaatMaliyet"));
    try {
        report::XlsxWriter sheet(path, QStringLiteral("ZmExcel"));
        const QStringList captions = {QStringLiteral("İnşaatın Türü"), QStringLiteral("İnşaatın Sınıfı"),
                                      QStringLiteral("Kullanım Şekli"), QStringLiteral("M2 Değeri")};
        for (int c = 0; c < captions.size(); ++c) sheet.writeText(0, c, captions[c]);
        const report::CellStyle amount{false, QStringLiteral("0.00"), 0};
        // Row 0 holds the captions, so cost r goes to row r + 1.
        for (int r = 0; r < rows.size(); ++r) {
            sheet.writeText(r + 1, 0, rows[r].ITUR);
            sheet.writeText(r + 1, 1, rows[r].ISINIF);
            sheet.writeText(r + 1, 2, rows[r].KULSEK);
            // Rounded as Money before the conversion, so the binary fraction of a double has no
            // part in the rounding.
            sheet.writeNumber(r + 1, 3, rows[r].BEDEL.value_or(Money()).roundedToCents().toDouble(), amount);
        }
        sheet.fitColumns(0, 3);
        // Closed inside the try, so an error while the file is being finished also removes it, and
        // before the desktop's program opens it.
        sheet.close();
    } catch (...) {
        // A half-written file is removed and the same exception goes on to the caller.
        QFile::remove(path);
        throw;
    }
    shell::openSpreadsheet(path);
    return path;
}

QList<Choice> constructionClasses(db::Connection& connection)
{
    return codeList(connection, "SELECT ISINKOD,ISINIF FROM ISINIF ORDER BY ISINIF");
}

QList<Choice> usages(db::Connection& connection)
{
    return codeList(connection, "SELECT KSKOD,KULSEK FROM KULSEK ORDER BY KULSEK");
}

} // namespace definitions
