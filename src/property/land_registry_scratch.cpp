#include "property/land_registry_scratch.h"

#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "property/property_record.h"
#include "shell/screen_unit.h"

#include <QSet>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace property {

namespace {

const QString kInsert = QStringLiteral(
    "INSERT INTO GECBEY(KAYNO,EMHARNO,EMTUR,MKOD,CKOD,CILT,SAYFA,PAFTA,ADA,PARSEL,HISSE1,HISSE2,BNARPAY1,BNARPAY2,"
    "YUZOLCUM,GEC1,GEC2,GEC3,GEC4,GEC5,HESDUR,BLOK,KAT,KAPI,DAIRE,OR1,OR2,OVMAT)"
    "VALUES(:X0,:X1,:X2,:X3,:X4,:X5,:X6,:X7,:X8,:X9,:X10,:X11,:X12,:X13,:X14,:X15,:X16,:X17,:X18,:X19,:X20,:X21,"
    ":X22,:X23,:X24,:X25,:X26,:X27)");

qint64 wholeOf(const QVariant& v)
{
    return v.isNull() ? 0 : std::llround(v.toDouble());
}

LandRegistryRecord recordOf(const db::Query& q)
{
    LandRegistryRecord r;
    r.EMHARNO = q.value("EMHARNO").toLongLong();
    r.EMTUR = q.value("EMTUR").toString();
    readDeedColumns(q, r);
    r.HISSE1 = q.value("HISSE1").toLongLong();
    r.HISSE2 = q.value("HISSE2").toLongLong();
    r.BNARPAY1 = q.value("BNARPAY1").toLongLong();
    r.BNARPAY2 = q.value("BNARPAY2").toLongLong();
    r.YUZOLCUM = Money::fromVariant(q.value("YUZOLCUM"));
    r.GEC1 = q.value("GEC1").toString();
    r.GEC2 = q.value("GEC2").toString();
    r.GEC3 = q.value("GEC3").toString();
    r.GEC4 = q.value("GEC4").toString();
    r.GEC5 = q.value("GEC5").toString();
    r.HESDUR = q.value("HESDUR").toString();
    r.BLOK = q.value("BLOK").toString();
    r.KAT = q.value("KAT").toString();
    r.KAPI = q.value("KAPI").toString();
    r.DAIRE = q.value("DAIRE").toString();
    r.OR1 = q.value("OR1").toLongLong();
    r.OR2 = q.value("OR2").toLongLong();
    r.OVMAT = wholeOf(q.value("OVMAT"));
    return r;
}

QList<LandRegistryRecord> rowsOf(db::Connection& connection, const QString& sql, const db::Params& params)
{
    auto q = connection.prepare(sql);
    q.bind(params).exec();
    QList<LandRegistryRecord> rows;
    while (q.next()) rows << recordOf(q);
    return rows;
}

// The filter's letter: the first letter of "Taslak", "Aktif", "Pasif"; empty for all.
QString filterLetter(StatusFilter filter)
{
    switch (filter) {
    case StatusFilter::All: return {};
    case StatusFilter::Draft: return QStringLiteral("T");
    case StatusFilter::Active: return QStringLiteral("A");
    case StatusFilter::Passive: return QStringLiteral("P");
    }
    return {};
}

// A constant of our own, never typed text: the letter is one of three.
QString startsWithClause(const QString& column, StatusFilter filter)
{
    const QString letter = filterLetter(filter);
    return letter.isEmpty() ? QString() : QStringLiteral(" AND %1 LIKE '%2%'").arg(column, letter);
}

ScratchRead storeParsed(db::Connection& connection, qint64 KAYNO, const LandRegistryParse& parse, bool parcelRows,
                        const StoreOptions& options)
{
    ScratchRead read;
    if (parse.problem == LandRegistryParse::Problem::Mismatch || parse.problem == LandRegistryParse::Problem::Unreadable) {
        // Nothing of the file is stored; the screen's earlier rows go, as they always did.
        shell::runStep(connection, [&] { deleteScratchRows(connection, KAYNO); });
        read.outcome = parse.problem == LandRegistryParse::Problem::Mismatch ? ScratchRead::Outcome::Mismatch
                                                                             : ScratchRead::Outcome::Unreadable;
        return read;
    }
    const bool stopped = parse.problem == LandRegistryParse::Problem::BadNumber;
    QList<LandRegistryRecord> records = parse.records;
    // A stopped read was never propagated: its areas stay as read.
    if (!stopped) propagateRecordAreas(records, parcelRows);
    read.faults = checkRecords(records, parcelRows);
    read.records = static_cast<int>(records.size());
    if (!read.faults.isEmpty()) {
        if (options.faulty == FaultyRecords::Refuse) {
            read.outcome = ScratchRead::Outcome::Faulty;
            return read;
        }
        QSet<qint64> faulty;
        for (const RecordFault& f : read.faults) faulty.insert(f.EMHARNO);
        records.removeIf([&faulty](const LandRegistryRecord& r) { return faulty.contains(r.EMHARNO); });
        read.notStored = static_cast<int>(faulty.size());
    }
    try {
        shell::runStep(connection, [&] {
            deleteScratchRows(connection, KAYNO);
            read.stored = insertScratchRecords(connection, KAYNO, records, options.progress);
        });
    } catch (const ScratchCancelled&) {
        return ScratchRead{ScratchRead::Outcome::Cancelled, 0, 0, {}, read.faults, read.records};
    } catch (const db::DbError& e) {
        // The clerk reads why under the store's own sentence; the engine's text goes to the log.
        return ScratchRead{ScratchRead::Outcome::Failed, 0,           0, e.detail().isEmpty() ? e.message() : e.detail(),
                           read.faults,                  read.records, db::withReason(kStoreFailedMessage, e)};
    }
    if (stopped) {
        read.outcome = ScratchRead::Outcome::Stopped;
        read.errorText = parse.errorText;
    }
    return read;
}

} // namespace

QString scratchReadMessage(const ScratchRead& read)
{
    switch (read.outcome) {
    case ScratchRead::Outcome::Mismatch: return kMismatchMessage;
    case ScratchRead::Outcome::Unreadable: return kUnreadableAnswerMessage;
    case ScratchRead::Outcome::Stopped: return read.errorText;
    case ScratchRead::Outcome::Cancelled: return kCancelledStoreMessage;
    case ScratchRead::Outcome::Failed: return read.message.isEmpty() ? kStoreFailedMessage : read.message;
    case ScratchRead::Outcome::Faulty:
    case ScratchRead::Outcome::Stored: break;
    }
    return {};
}

StatusFilter statusFilterAt(int comboIndex)
{
    switch (comboIndex) {
    case 1: return StatusFilter::Draft;
    case 2: return StatusFilter::Active;
    case 3: return StatusFilter::Passive;
    default: return StatusFilter::All;
    }
}

const QStringList& statusFilterItems()
{
    static const QStringList items = {QStringLiteral("Hepsi"), QStringLiteral("Taslak"), QStringLiteral("Aktif"),
                                      QStringLiteral("Pasif"), QString()};
    return items;
}

ScratchRead storePersonImmovables(db::Connection& connection, qint64 KAYNO, const QByteArray& resultFile,
                                  const QString& askedNationalNo, const StoreOptions& options)
{
    return storeParsed(connection, KAYNO, parsePersonImmovables(landRegistryLines(resultFile), askedNationalNo), false,
                       options);
}

ScratchRead storeParcel(db::Connection& connection, qint64 KAYNO, const QByteArray& resultFile,
                        const StoreOptions& options)
{
    return storeParsed(connection, KAYNO, parseParcel(landRegistryLines(resultFile)), true, options);
}

int insertScratchRecords(db::Connection& connection, qint64 KAYNO, const QList<LandRegistryRecord>& records,
                         const std::function<bool(int done, int total)>& progress)
{
    // One statement prepared once and run per record: the records were checked before, so none
    // needs a savepoint of its own (one per record made 20,000 records take minutes).
    constexpr int kProgressEvery = 500;
    const int total = static_cast<int>(records.size());
    auto q = connection.prepare(kInsert);
    int done = 0;
    for (const LandRegistryRecord& r : records) {
        q.bind({
              {"X0", KAYNO},       {"X1", r.EMHARNO},   {"X2", r.EMTUR},    {"X3", 0},          {"X4", 0},
              {"X5", r.CILT},      {"X6", r.SAYFA},     {"X7", r.PAFTA},    {"X8", r.ADA},      {"X9", r.PARSEL},
              {"X10", r.HISSE1},   {"X11", r.HISSE2},   {"X12", r.BNARPAY1}, {"X13", r.BNARPAY2},
              {"X14", r.YUZOLCUM.toVariant()},           {"X15", r.GEC1},    {"X16", r.GEC2},    {"X17", r.GEC3},
              {"X18", r.GEC4},     {"X19", r.GEC5},     {"X20", r.HESDUR},  {"X21", r.BLOK},    {"X22", r.KAT},
              {"X23", r.KAPI},     {"X24", r.DAIRE},    {"X25", r.OR1},     {"X26", r.OR2},
              {"X27", static_cast<double>(r.OVMAT)},
          })
            .exec();
        if (q.rowsAffected() != 1) throw db::DbError(QStringLiteral("Tapu kaydı eklenemedi."));
        ++done;
        if (progress && (done % kProgressEvery == 0 || done == total) && !progress(done, total)) throw ScratchCancelled{};
    }
    return done;
}

void propagateAreas(db::Connection& connection, qint64 KAYNO, bool parcelRows)
{
    // A main immovable without an id (0) would otherwise hand its area to every main row.
    QString sql = QStringLiteral("SELECT OR2,YUZOLCUM FROM GECBEY WHERE KAYNO=:KN AND OVMAT=0 AND OR2<>0");
    if (parcelRows) sql += QStringLiteral(" AND EMTUR='T'");
    sql += QStringLiteral(" ORDER BY EMHARNO");
    QList<QPair<qint64, QVariant>> mains;
    {
        auto q = connection.prepare(sql);
        q.bind("KN", KAYNO).exec();
        while (q.next()) mains.append({q.value("OR2").toLongLong(), q.value("YUZOLCUM")});
    }
    for (const auto& [id, area] : mains)
        connection.exec(QStringLiteral("UPDATE GECBEY SET YUZOLCUM=:YZ WHERE KAYNO=:KN AND OVMAT=:OV"),
                        {{"YZ", Money::fromVariant(area).toVariant()}, {"KN", KAYNO}, {"OV", static_cast<double>(id)}});
}

void deleteScratchRows(db::Connection& connection, qint64 KAYNO)
{
    connection.exec(QStringLiteral("DELETE FROM GECBEY WHERE KAYNO=:KN"), {{"KN", KAYNO}});
}

QList<LandRegistryRecord> personImmovableRows(db::Connection& connection, qint64 KAYNO, StatusFilter filter)
{
    QString sql = QStringLiteral("SELECT * FROM GECBEY WHERE KAYNO=:KN");
    switch (filter) {
    case StatusFilter::All: break;
    case StatusFilter::Draft: sql += QStringLiteral(" AND HESDUR='1'"); break;
    case StatusFilter::Active: sql += QStringLiteral(" AND HESDUR='2'"); break;
    case StatusFilter::Passive: sql += QStringLiteral(" AND HESDUR='3'"); break;
    }
    sql += QStringLiteral(" ORDER BY EMHARNO");
    return rowsOf(connection, sql, {{"KN", KAYNO}});
}

QList<LandRegistryRecord> parcelImmovableRows(db::Connection& connection, qint64 KAYNO, StatusFilter filter)
{
    const QString sql = QStringLiteral("SELECT * FROM GECBEY WHERE KAYNO=:KN AND EMTUR='T'") +
                        startsWithClause(QStringLiteral("GEC5"), filter) + QStringLiteral(" ORDER BY EMHARNO");
    return rowsOf(connection, sql, {{"KN", KAYNO}});
}

QList<LandRegistryRecord> parcelOwnerRows(db::Connection& connection, qint64 KAYNO, qint64 OR2, StatusFilter filter)
{
    const QString sql = QStringLiteral("SELECT * FROM GECBEY WHERE KAYNO=:KN AND EMTUR='H' AND OR2=:O2") +
                        startsWithClause(QStringLiteral("GEC2"), filter) + QStringLiteral(" ORDER BY EMHARNO");
    return rowsOf(connection, sql, {{"KN", KAYNO}, {"O2", OR2}});
}

RowMarks rowMarks(db::Connection& connection, qint64 KAYNO)
{
    QList<QPair<qint64, QPair<qint64, qint64>>> rows;   // EMHARNO, (OR2, OVMAT)
    QSet<qint64> ids;
    QSet<qint64> mainsNamed;
    auto q = connection.prepare(QStringLiteral("SELECT EMHARNO,OR2,OVMAT FROM GECBEY WHERE KAYNO=:KN"));
    q.bind("KN", KAYNO).exec();
    while (q.next()) {
        const qint64 OR2 = q.value("OR2").toLongLong();
        const qint64 OVMAT = wholeOf(q.value("OVMAT"));
        rows.append({q.value("EMHARNO").toLongLong(), {OR2, OVMAT}});
        if (OR2 > 0) ids.insert(OR2);
        if (OVMAT > 0) mainsNamed.insert(OVMAT);
    }
    RowMarks marks;
    for (const auto& [EMHARNO, pair] : rows) {
        const auto [OR2, OVMAT] = pair;
        if (OR2 > 0 && mainsNamed.contains(OR2)) marks.mainWithSections.insert(EMHARNO);
        if (OVMAT > 0 && ids.contains(OVMAT)) marks.sectionWithMain.insert(EMHARNO);
    }
    return marks;
}

ChoiceResult setTransferChoice(db::Connection& connection, qint64 KAYNO, qint64 EMHARNO, int choice)
{
    if (choice < 0 || choice > 3) throw std::invalid_argument("transfer choice out of range");
    ChoiceResult result = ChoiceResult::Set;
    shell::runStep(connection, [&] {
        const QVariant OR2 = connection.scalar(QStringLiteral("SELECT OR2 FROM GECBEY WHERE KAYNO=:KN AND EMHARNO=:EHN"),
                                               {{"KN", KAYNO}, {"EHN", EMHARNO}});
        if (!OR2.isValid()) {
            result = ChoiceResult::Missing;
            return;
        }
        if (choice != 0 && OR2.toLongLong() > 0 &&
            connection
                    .scalar(QStringLiteral("SELECT COUNT(OVMAT) SAY FROM GECBEY WHERE KAYNO=:KN AND OVMAT=:OV"),
                            {{"KN", KAYNO}, {"OV", OR2.toDouble()}})
                    .toInt() > 0) {
            result = ChoiceResult::HasSections;
            return;
        }
        connection.exec(QStringLiteral("UPDATE GECBEY SET EMTUR=:ET WHERE KAYNO=:KN AND EMHARNO=:EHN"),
                        {{"ET", QString::number(choice)}, {"KN", KAYNO}, {"EHN", EMHARNO}});
    });
    return result;
}

const QStringList& transferChoiceItems()
{
    static const QStringList items = {QStringLiteral("Aktarma"), QStringLiteral("Bina"), QStringLiteral("Arsa"),
                                      QStringLiteral("Arazi")};
    return items;
}

QString transferChoiceWord(const QString& EMTUR)
{
    bool ok = false;
    const int n = EMTUR.toInt(&ok);
    return ok && n >= 0 && n <= 3 && EMTUR.size() == 1 ? transferChoiceItems().at(n) : QString();
}

QString statusWord(const QString& HESDUR)
{
    if (HESDUR == QLatin1String("1")) return QStringLiteral("Taslak");
    if (HESDUR == QLatin1String("2")) return QStringLiteral("Aktif");
    if (HESDUR == QLatin1String("3")) return QStringLiteral("Pasif");
    return {};
}

QString notStoredMessage(int notStored)
{
    return QStringLiteral("DİKKAT! Tapu Dosyasındaki %1 Kayıt Kaydedilemedi.").arg(notStored);
}

QString faultyRecordsHead(int faulty)
{
    return QStringLiteral("DİKKAT! Tapu Dosyasındaki %1 Kayıt Hatalı:").arg(faulty);
}

QString faultyRecordsAsk(int good)
{
    return QStringLiteral("Hatalı kayıtlar kaydedilmeyecek. Diğer %1 kayıt kaydedilsin mi?").arg(good);
}

QString faultyRecordsQuestion(const QList<RecordFault>& faults, int good)
{
    return faultyRecordsHead(int(faults.size())) + "\n" + recordFaultsText(faults) + "\n\n" + faultyRecordsAsk(good);
}

} // namespace property
