#include "office/working_year.h"

#include "platform/db/attach_probe.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/firebird_database.h"
#include "shell/global_settings.h"
#include "office/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>

namespace shell {

namespace {

Q_LOGGING_CATEGORY(yearLog, "zerpa.year")

// What the user reads: the database layer's Turkish text; any other failure is named, never
// shown in the library's own words.
QString textOf(const std::exception& e)
{
    const auto* dbError = dynamic_cast<const db::DbError*>(&e);
    return dbError ? dbError->message() : QStringLiteral("Beklenmeyen bir hata oluştu; ayrıntısı program kaydındadır.");
}

// What the log keeps: the engine's or the library's own words.
QString logTextOf(const std::exception& e)
{
    const auto* dbError = dynamic_cast<const db::DbError*>(&e);
    if (!dbError) return QString::fromUtf8(e.what());
    return dbError->detail().isEmpty() ? dbError->message() : dbError->detail();
}

// What the user is told when the database cannot be reached: one Turkish sentence on its own
// line that says what to check. The engine's words go to the log only.
QString refusalText(db::AttachFailure failure, const db::ConnectionParams& params)
{
    const bool server = !params.host.isEmpty();
    QString sentence;
    switch (failure) {
    case db::AttachFailure::LoginRefused:
        sentence = QStringLiteral("Sunucu kullanıcı adını veya şifresini kabul etmedi; Sistem Tanımlarındaki şifreyi "
                                  "kontrol ediniz.");
        break;
    case db::AttachFailure::ServerUnreachable:
        sentence = QStringLiteral("Sunucuya ulaşılamadı; sunucu adını, port numarasını ve sunucunun çalıştığını "
                                  "kontrol ediniz.");
        break;
    case db::AttachFailure::Missing:
        sentence = server ? QStringLiteral("Sunucuda bu yolda veritabanı yok; veritabanı yolunu kontrol ediniz.")
                          : QStringLiteral("Bu yolda veritabanı yok; veritabanı yolunu kontrol ediniz.");
        break;
    case db::AttachFailure::None:
    case db::AttachFailure::Other:
        sentence = server ? QStringLiteral("Sunucu adını, port numarasını, kullanıcı adı ve şifresini, veritabanı "
                                           "yolunu kontrol ediniz.")
                          : QStringLiteral("Veritabanı dosyasının yolunu ve okunabildiğini kontrol ediniz.");
        break;
    }
    return "Veritabanı açılamadı: " + params.firebirdTarget() + "\n" + sentence;
}

// Creates the year's database; true when it is there afterwards, else the message is set.
bool create(const db::ConnectionParams& params, const CreationStepHook& afterStep, const progress::Report& progress,
            YearDatabase& out)
{
    try {
        if (params.host.isEmpty() && !QDir().mkpath(QFileInfo(params.database).absolutePath()))
            throw db::DbError("Veritabanı klasörü oluşturulamadı: " + QFileInfo(params.database).absolutePath());
        createWorkingYearDatabase(params, afterStep, progress);
    } catch (const std::exception& e) {
        // A local creation leaves nothing under the name, one on a server drops what it made.
        qCWarning(yearLog).noquote() << "creation of" << out.database << "failed:" << logTextOf(e);
        out.message = textOf(e);
        return false;
    }
    out.created = true;
    return true;
}

// Removes what a cut-off creation left under the year's name.
void removeUnfinished(const db::ConnectionParams& params)
{
    if (!params.host.isEmpty()) {
        db::dropFirebirdDatabase(params);
    } else if (!QFile::remove(params.database)) {
        throw db::DbError("Yarım kalmış veritabanı dosyası silinemedi: " + params.database);
    }
}

} // namespace

QString beingCreatedText(const QString& database, const QDateTime& started)
{
    QString text = "Çalışma yılının veritabanı şu anda başka bir bilgisayarda oluşturuluyor: " + database;
    if (started.isValid())
        text += " (başlama: " + started.toString(QStringLiteral("dd.MM.yyyy HH:mm")) + ")";
    return text + "\nOluşturma bitince, birkaç dakika sonra yeniden deneyiniz.";
}

QString yearQuestionText(YearQuestion question, const QString& database)
{
    switch (question) {
    case YearQuestion::CreateMissing:
        return "Çalışma yılının veritabanı bulunamadı:\n" + database + "\nYeni veritabanı oluşturulsun mu?";
    case YearQuestion::ReplaceUnfinished:
        return "Çalışma yılının veritabanının oluşturulması yarım kalmış:\n" + database +
               "\nYarım kalan veritabanı silinip yeniden oluşturulsun mu?";
    case YearQuestion::ReplaceEmpty:
        return "Çalışma yılının veritabanı boş (oluşturulması ilk adımında kesilmiş):\n" + database +
               "\nBoş veritabanı silinip yeniden oluşturulsun mu?";
    }
    return {};
}

namespace {

// A Firebird year not there yet is made once the user agrees; a server that refuses the
// attachment for another reason is said. False, with out.message, when the opening ends here.
bool createIfMissing(const db::ConnectionParams& params, const std::function<bool(YearQuestion)>& agreed,
                     const CreationStepHook& afterStep, const progress::Report& progress, YearDatabase& out)
{
    bool missing = false;
    if (params.host.isEmpty()) {
        missing = !QFileInfo::exists(params.database);
    } else {
        const db::AttachProbe probe = db::probeFirebirdAttach(params);
        if (probe.failure == db::AttachFailure::Missing) {
            missing = true;
        } else if (probe.failure != db::AttachFailure::None) {
            qCWarning(yearLog).noquote() << "attach to" << out.database << "refused:" << probe.engineText;
            out.message = refusalText(probe.failure, params);
            return false;
        }
    }
    if (!missing) return true;
    if (!agreed(YearQuestion::CreateMissing)) {
        out.message = "Veritabanı Bulunamadı: " + out.database;
        return false;
    }
    return create(params, afterStep, progress, out);
}

// A creation cut off at `stage` is replaced once the user agrees: looked at again (the question
// may have waited long), dropped, made anew and opened on `connection`. False, with
// out.message, when the opening ends here.
bool replaceUnfinishedYear(std::unique_ptr<db::Connection>& connection, const db::ConnectionParams& params,
                           CreationStage stage, const std::function<CreationStage()>& lookAgain,
                           const std::function<bool(YearQuestion)>& agreed, const CreationStepHook& afterStep,
                           const progress::Report& progress, YearDatabase& out)
{
    const bool empty = stage == CreationStage::Empty;
    if (!agreed(empty ? YearQuestion::ReplaceEmpty : YearQuestion::ReplaceUnfinished)) {
        out.message = empty ? "Çalışma yılının veritabanı boş: " + out.database +
                                  "\nBoş veritabanı silinmeden bu yıl açılamaz."
                            : "Veritabanının oluşturulması yarım kalmış: " + out.database +
                                  "\nYarım kalan veritabanı silinmeden bu yıl açılamaz.";
        return false;
    }
    // The question may have waited long: another desk may have begun to make the year
    // meanwhile, or still be looking at it. Looked at again on the same attachment, which kept
    // every other desk from dropping it while the question was open.
    try {
        const CreationStage now = lookAgain();
        if (out.message.isEmpty() && now != stage) out.message = "Veritabanı açılamadı: " + out.database;
    } catch (const db::DbError& e) {
        out.message = e.message();
    }
    if (!out.message.isEmpty()) return false;
    connection.reset();
    try {
        removeUnfinished(params);
    } catch (const std::exception& e) {
        qCWarning(yearLog).noquote() << logTextOf(e);
        out.message = textOf(e);
        return false;
    }
    if (!create(params, afterStep, progress, out)) return false;
    connection = std::make_unique<db::Connection>(params);
    try {
        connection->open();
    } catch (const db::DbError& e) {
        qCWarning(yearLog).noquote() << e.message();
        out.message = refusalText(db::probeFirebirdAttach(params).failure, params);
        return false;
    }
    return true;
}

} // namespace

YearDatabase openYearDatabase(const MainDatabaseSettings& place, const YearAsk& ask, const CreationStepHook& afterStep,
                              const progress::Report& progress)
{
    YearDatabase out;
    db::ConnectionParams params;
    try {
        params = mainConnectionParams(place);
    } catch (const std::exception&) {
        out.message = "Veritabanı türü tanınmıyor: " + place.VT;
        return out;
    }
    const bool firebird = params.type == db::DbType::Firebird;
    out.database = firebird ? params.firebirdTarget() : params.database;
    const auto agreed = [&](YearQuestion question) { return ask && ask(question, out.database); };

    if (firebird && !createIfMissing(params, agreed, afterStep, progress, out)) return out;

    auto connection = std::make_unique<db::Connection>(params);
    try {
        connection->open();
    } catch (const db::DbError& e) {
        qCWarning(yearLog).noquote() << e.message();
        out.message = firebird ? refusalText(db::probeFirebirdAttach(params).failure, params)
                               : "Veritabanı açılamadı: " + out.database;
        return out;
    }
    // A creation that has not come to its end: under way at another desk (which holds an
    // attachment from its CREATE DATABASE to its completion mark), or cut off. Only a cut one
    // is offered for replacement; an empty database only on a server, where the creation works
    // under the year's own name (a local one is renamed into place complete).
    const auto unfinishedStage = [&]() {
        if (!firebird) return CreationStage::Complete;
        const CreationState state = creationState(*connection);
        if (state.stage == CreationStage::Empty && params.host.isEmpty()) return CreationStage::Complete;
        if (state.stage != CreationStage::Complete && otherAttachments(*connection) > 0) {
            out.message = beingCreatedText(out.database, state.started);
            return CreationStage::Unfinished;
        }
        return state.stage;
    };
    CreationStage stage = CreationStage::Complete;
    try {
        stage = unfinishedStage();
    } catch (const db::DbError& e) {
        // Left to the check below, which names what is wrong.
        qCWarning(yearLog).noquote() << e.message();
    }
    if (!out.message.isEmpty()) return out;
    if (stage != CreationStage::Complete &&
        !replaceUnfinishedYear(connection, params, stage, unfinishedStage, agreed, afterStep, progress, out))
        return out;
    try {
        // A file that opens but is no complete database of this program fails here.
        checkWorkingYearDatabase(*connection);
    } catch (const std::exception& e) {
        qCWarning(yearLog).noquote() << "check of" << out.database << "failed:" << logTextOf(e);
        out.message = textOf(e).startsWith("Veritabanı") ? textOf(e)
                                                         : "Veritabanı açılamadı: " + out.database + "\n" + textOf(e);
        return out;
    }
    out.connection = std::move(connection);
    return out;
}

MainDatabaseSettings readMainDatabaseSettings(const QSettings& settings, const QDate& today,
                                              const QString& defaultFolder)
{
    return mainDatabaseSettingsOf(readRegistryValues(settings, today, defaultFolder));
}

namespace {

QString textOfYol(const QSettings& settings)
{
    return settings.value("YOL").toString().trimmed();
}

OpenOutcome openMainDatabase(TDM& dm, QSettings& settings, const MainDatabaseSettings& s, bool firstStart,
                             const CreationStepHook& afterStep, const YearAsk& ask, const progress::Report& progress = {})
{
    // Only the very first start makes a missing year: a local file without a question (the
    // program's first run), one on a server when the user agrees. Later starts never do, so a
    // wrong setting can never silently start an empty year.
    const bool local = s.SRV.trimmed().isEmpty();
    const YearAsk startAsk = [&](YearQuestion question, const QString& database) {
        if (question == YearQuestion::CreateMissing) {
            if (!firstStart) return false;
            if (local) return true;
        }
        return ask && ask(question, database);
    };
    YearDatabase year = openYearDatabase(s, startAsk, afterStep, progress);
    OpenOutcome out;
    out.created = year.created;
    out.database = year.database;
    out.message = year.message;
    dm.closeMainDatabase();
    if (!year.connection) return out;
    dm.adoptMainConnection(std::move(year.connection));
    out.connected = true;
    if (firstStart) {
        // The place is remembered only now that a complete database is open there.
        settings.setValue("VT", s.VT);
        settings.setValue("YOL", s.YOL);
        settings.setValue("YIL", s.YIL);
        settings.sync();
    }
    return out;
}

} // namespace

OpenOutcome openWorkingYear(TDM& dm, QSettings& settings, const QDate& today, const QString& defaultFolder,
                            const YearAsk& ask)
{
    const bool firstStart = textOfYol(settings).isEmpty();
    return openMainDatabase(dm, settings, readMainDatabaseSettings(settings, today, defaultFolder), firstStart, {},
                            ask);
}

OpenOutcome openWorkingYear(TDM& dm, GlobalSettings& globals, QSettings& settings,
                            const CreationStepHook& afterStep, const YearAsk& ask, const progress::Report& progress)
{
    return openMainDatabase(dm, settings, globals.mainDatabase(), globals.firstStart(), afterStep, ask, progress);
}

YearChangeNote yearChangeReversalsNote(const QString& year, const QList<ledger::CancelledPosting>& waiting)
{
    struct Voucher {
        ledger::CancelledPosting first;
        Money amount;
    };
    // By voucher, in the order the rows came (a voucher's rows together, as the transfer reads them).
    QList<QPair<QString, qint64>> order;
    QHash<QPair<QString, qint64>, Voucher> byVoucher;
    Money total;
    for (const ledger::CancelledPosting& row : waiting) {
        const QPair<QString, qint64> key{row.TUR, row.THSFISNO};
        auto it = byVoucher.find(key);
        if (it == byVoucher.end()) {
            order << key;
            it = byVoucher.insert(key, {row, Money()});
        }
        it->amount += ledger::postedAmount(row);
        total += ledger::postedAmount(row);
    }
    YearChangeNote note;
    if (order.isEmpty()) return note;
    note.text = QStringLiteral("DİKKAT! %1 çalışma yılında iptal edilmiş %2 tahsilat fişinin ters kaydı (%3 TL)\nhenüz "
                               "muhasebeye aktarılmadı. Bu ters kayıtlar yalnızca %1 çalışma yılında yapılacak bir "
                               "tahsilat aktarmasıyla muhasebeye gönderilebilir.")
                    .arg(year)
                    .arg(order.size())
                    .arg(total.roundedToCents().toDisplay());
    note.title = QStringLiteral("%1 Yılının Aktarılmayı Bekleyen İptal Ters Kayıtları").arg(year);
    for (const auto& key : order) {
        const Voucher& v = byVoucher.value(key);
        QString row = QStringLiteral("Fiş No:%1").arg(v.first.THSFISNO);
        if (v.first.MAKNO > 0) row += QStringLiteral(" Makbuz No:%1").arg(v.first.MAKNO);
        else if (v.first.BELGENO > 0) row += QStringLiteral(" Belge No:%1").arg(v.first.BELGENO);
        row += QStringLiteral(" Mükellef No:%1  %2 TL").arg(v.first.MUKNO).arg(v.amount.roundedToCents().toDisplay());
        note.rows << row;
    }
    return note;
}

} // namespace shell
