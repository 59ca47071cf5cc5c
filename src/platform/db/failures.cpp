#include "platform/db/failures.h"

#include "platform/db/db_error.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>

#include <atomic>
#include <cstdio>

namespace db {

namespace {

// The engine's message texts of the error codes of each kind (firebird.msg), lower-cased.
struct Pattern {
    const char* text;
    Failure failure;
};

// Checked in this order: a lock time-out also reports "deadlock" and "update conflicts", a lost
// connection also names the operation that was running.
const Pattern kPatterns[] = {
    // A drop or a DDL statement that waited for another attachment also reports the lock time-out.
    {" is in use", Failure::DatabaseInUse},                            // isc_obj_in_use
    {"lock time-out on wait transaction", Failure::LockConflict},      // isc_lock_timeout
    {"lock conflict on no wait transaction", Failure::LockConflict},   // isc_lock_conflict
    {"violation of primary or unique key constraint", Failure::UniqueKey},   // isc_unique_key_violation
    {"attempt to store duplicate value", Failure::UniqueKey},          // isc_no_dup
    {"violation of foreign key constraint", Failure::ForeignKey},      // isc_foreign_key
    {"your user name and password are not defined", Failure::WrongLogin},    // isc_login
    {"unable to complete network request", Failure::ServerUnreachable},      // isc_network_error
    {"failed to establish a connection", Failure::ServerUnreachable},
    {"connection rejected by remote interface", Failure::ServerUnreachable}, // isc_connect_reject
    {"error reading data from the connection", Failure::ConnectionLost},     // isc_net_read_err
    {"error writing data to the connection", Failure::ConnectionLost},       // isc_net_write_err
    {"connection shutdown", Failure::ConnectionLost},                  // isc_att_shutdown
    {"connection lost to database", Failure::ConnectionLost},          // isc_conn_lost
    {"shutdown", Failure::ConnectionLost},                             // isc_shutdown
    {"no such file or directory", Failure::NoSuchFile},                // isc_io_error + errno
    {"error while trying to open file", Failure::NoSuchFile},          // isc_io_error
    {"is not a valid database", Failure::NotADatabase},                // isc_bad_db_format
    {"update conflicts with concurrent update", Failure::UpdateConflict},    // isc_update_conflict
    {"deadlock", Failure::UpdateConflict},                             // isc_deadlock
};

QMutex logMutex;
// Never destroyed: a stopped reading's thread that ends while the program ends (background_read.cpp)
// still logs its last failure after the statics made after this one are gone.
LogSink& logSink()
{
    static LogSink* const sink = new LogSink;
    return *sink;
}

std::atomic<int> lockTimeout{kDefaultLockTimeoutSeconds};

} // namespace

namespace {

// "exception 3 - E_NAME - the text - At trigger 'T' line: 1, col: 5" as the driver words it.
// Never destroyed, as the log above: a stopped reading's thread ending at the program's end reads
// its failure through it (seen as "called on an invalid QRegularExpression object").
const QRegularExpression& exceptionPattern()
{
    static const QRegularExpression* const pattern = new QRegularExpression(
        QStringLiteral("exception \\d+ - [^ ]+ - (.*?)(?: - At (?:trigger|procedure|block|function|package)\\b.*)?$"),
        QRegularExpression::CaseInsensitiveOption);
    return *pattern;
}

} // namespace

QString databaseRuleText(const QString& engineText)
{
    for (const QString& line : engineText.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = exceptionPattern().match(line.trimmed());
        if (m.hasMatch()) return m.captured(1).trimmed();
    }
    return {};
}

namespace {

bool isDatabaseRule(const QString& engineText, const QString& nativeCode)
{
    return nativeCode.trimmed() == QLatin1String("-836") || !databaseRuleText(engineText).isEmpty();
}

} // namespace

Failure classifyFailure(const QString& engineText, const QString& nativeCode, EngineStage stage)
{
    const QString text = engineText.toLower();
    // First: the exception's own text may hold any word of the patterns below.
    if (isDatabaseRule(engineText, nativeCode)) return Failure::DatabaseRule;
    // A file that could not be created: the system's reason tells a missing folder from a name
    // already taken (a missing file is what a creation expects).
    if (text.contains(QLatin1String("error while trying to create file")) || text.contains(QLatin1String("\"open o_creat\""))) {
        if (text.contains(QLatin1String("no such file or directory")) || text.contains(QLatin1String("cannot find the path")))
            return Failure::FolderMissing;
        if (text.contains(QLatin1String("file exists")) || text.contains(QLatin1String("already exists")))
            return Failure::DatabaseExists;
    }
    Failure found = Failure::Other;
    for (const Pattern& p : kPatterns) {
        if (text.contains(QLatin1String(p.text))) {
            found = p.failure;
            break;
        }
    }
    if (found == Failure::Other) {
        // The SQLCODE alone, where the text was not recognised.
        const int code = nativeCode.trimmed().toInt();
        if (code == -803) found = Failure::UniqueKey;
        else if (code == -530) found = Failure::ForeignKey;
        else if (code == -913) found = Failure::UpdateConflict;
        else if (code == -901 && text.contains(QLatin1String("lock"))) found = Failure::LockConflict;
    }
    // A network failure means something else before and after the database was opened.
    if (stage == EngineStage::Working && found == Failure::ServerUnreachable) found = Failure::ConnectionLost;
    if (stage == EngineStage::Opening && found == Failure::ConnectionLost) found = Failure::ServerUnreachable;
    return found;
}

QStringList failureSentences(Failure failure, const QString& place)
{
    switch (failure) {
    case Failure::None: return {};
    case Failure::UniqueKey:
        return {QStringLiteral("Bu numara başka bir kullanıcı tarafından az önce kullanıldı."),
                QStringLiteral("Yeni numara alınıp tekrar deneyin.")};
    case Failure::ForeignKey:
        return {QStringLiteral("Bu kayda başka kayıtlar bağlı olduğu için işlem yapılamadı."),
                QStringLiteral("Bağlı kayıtları düzeltip tekrar deneyin.")};
    case Failure::LockConflict:
        return {QStringLiteral("Bu kayıt şu anda başka bir kullanıcının işleminde."),
                QStringLiteral("Biraz bekleyip tekrar deneyin.")};
    case Failure::UpdateConflict:
        // Firebird 3 reports a wait for a held row that ran out of time in the same words as a
        // change of a row another desk committed meanwhile.
        return {QStringLiteral("Bu kayıt başka bir kullanıcının işleminde ya da az önce değiştirildi."),
                QStringLiteral("Biraz bekleyip ekranı yenileyerek tekrar deneyin.")};
    case Failure::ConnectionLost:
        return {QStringLiteral("Veritabanı bağlantısı koptu; işlem kaydedilmedi."),
                QStringLiteral("Ağ bağlantısını kontrol edip programı yeniden başlatın.")};
    case Failure::NoSuchFile:
        return {QStringLiteral("Veritabanı dosyası bulunamadı."),
                QStringLiteral("Bağlantı ayarlarındaki dosya yolunu kontrol edin.")};
    case Failure::NotADatabase:
        return {QStringLiteral("Seçilen dosya bir veritabanı dosyası değil."),
                QStringLiteral("Bağlantı ayarlarındaki dosya yolunu kontrol edin.")};
    case Failure::FolderMissing:
        return {place.isEmpty() ? QStringLiteral("Veritabanının klasörü bulunamadı.")
                                : QStringLiteral("Veritabanının klasörü bulunamadı: ") + place,
                QStringLiteral("Veritabanı yolunu kontrol edin; klasör yoksa önce sunucuda oluşturun.")};
    case Failure::DatabaseExists:
        return {QStringLiteral("Bu adla bir veritabanı zaten var; başka bir kullanıcı az önce oluşturmuş olabilir."),
                QStringLiteral("Biraz bekleyip yılı yeniden açmayı deneyin.")};
    case Failure::DatabaseInUse:
        return {QStringLiteral("Veritabanı şu anda başka bir kullanıcı tarafından kullanılıyor."),
                QStringLiteral("Diğer bilgisayarların bu veritabanından çıkmasını bekleyip tekrar deneyin.")};
    case Failure::WrongLogin:
        return {QStringLiteral("Veritabanı kullanıcı adı veya şifresi yanlış."),
                QStringLiteral("Bağlantı ayarlarındaki kullanıcı adını ve şifreyi kontrol edin.")};
    case Failure::ServerUnreachable:
        return {QStringLiteral("Veritabanı sunucusuna ulaşılamadı."),
                QStringLiteral("Sunucunun açık olduğunu ve ağ bağlantısını kontrol edin.")};
    case Failure::DatabaseRule:
        return {QStringLiteral("Veritabanındaki bir kural işlemi kabul etmedi."),
                QStringLiteral("İşlem yapılmadı; sorun sürerse sistem yöneticisine bildirin.")};
    case Failure::Other:
        return {QStringLiteral("Veritabanı işlemi yapılamadı; ayrıntılar program kaydına yazıldı."),
                QStringLiteral("Tekrar deneyin; sorun sürerse sistem yöneticisine bildirin.")};
    }
    return {};
}

QString failureText(Failure failure, const QString& place)
{
    return failureSentences(failure, place).join(QLatin1Char('\n'));
}

LogSink setLogSink(LogSink sink)
{
    QMutexLocker lock(&logMutex);
    LogSink previous = std::move(logSink());
    logSink() = std::move(sink);
    return previous;
}

void writeLog(const QString& text)
{
    const QString line = QDateTime::currentDateTime().toString(Qt::ISODate) + QLatin1Char(' ') + text;
    QMutexLocker lock(&logMutex);
    if (logSink()) {
        logSink()(line);
        return;
    }
    std::fprintf(stderr, "%s\n", line.toUtf8().constData());
}

void logToFile(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    setLogSink([path](const QString& line) {
        std::fprintf(stderr, "%s\n", line.toUtf8().constData());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
            file.write(line.toUtf8() + '\n');
    });
}

void setLockTimeoutSeconds(int seconds)
{
    lockTimeout = std::max(seconds, 1);
}

int lockTimeoutSeconds()
{
    return lockTimeout;
}

// --- DbError ----------------------------------------------------------------------------------

DbError::DbError(const QString& message) : DbError(message, QString(), Failure::None)
{
}

DbError::DbError(const QString& message, const QString& detail, Failure failure, const QString& reason)
    : std::runtime_error(message.toStdString()), message_(message), detail_(detail), failure_(failure),
      reason_(reason)
{
}

QString withReason(const QString& message, const std::exception& error)
{
    const auto* failure = dynamic_cast<const DbError*>(&error);
    if (!failure) {
        // Not written for the user, but kept for whoever reads the log.
        writeLog(QStringLiteral("%1: %2").arg(message, QString::fromUtf8(error.what())));
        return message;
    }
    const QString reason = failure->reason().trimmed();
    if (reason.isEmpty() || message.contains(reason)) return message;
    if (message.isEmpty()) return reason;
    return message + QLatin1Char('\n') + reason;
}

DbError DbError::fromEngine(const QString& context, const QString& engineText, const QString& nativeCode,
                            const QString& sql, EngineStage stage, const QString& place)
{
    const Failure failure = classifyFailure(engineText, nativeCode, stage);
    QStringList lines;
    if (!context.trimmed().isEmpty()) lines << context.trimmed();
    QStringList sentences = failureSentences(failure, place);
    // A rule of the database says in its own words why it refused.
    if (failure == Failure::DatabaseRule) {
        const QString rule = databaseRuleText(engineText);
        if (!rule.isEmpty()) sentences[0] = rule;
    }
    lines << sentences;
    QString detail = engineText.trimmed();
    if (!nativeCode.isEmpty()) detail += QStringLiteral(" [") + nativeCode + QLatin1Char(']');
    if (!sql.isEmpty()) detail += QLatin1Char('\n') + sql;
    writeLog((context.trimmed().isEmpty() ? QString() : context.trimmed() + QStringLiteral(": ")) + detail);
    return DbError(lines.join(QLatin1Char('\n')), detail, failure, sentences.join(QLatin1Char('\n')));
}

} // namespace db
