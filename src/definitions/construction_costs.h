#pragma once

#include "common/money.h"
#include "platform/progress/progress.h"
#include "shell/right_codes.h"
#include "definitions/reference_table.h"
#include "platform/db/connection_params.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace db { class Connection; }

namespace definitions {

inline const QString& kConstructionCostsRight = shell::right_code::kConstructionCosts;

// One cost per square metre of a period, construction type, class and usage ("IMALBED").
struct CostKey {
    QString DONEM;
    qint64 ITURKOD = 0;
    qint64 ISINKOD = 0;
    qint64 KSKOD = 0;
    bool operator==(const CostKey&) const = default;
};

struct CostRow {
    CostKey key;
    QString ITUR;      // the names, empty for a code the type tables do not have
    QString ISINIF;
    QString KULSEK;
    std::optional<Money> BEDEL;   // empty for a row made from the property data
};

// The costs of a period, of every type (typeCode 0) or of one, by the names of type, class and
// usage.
QList<CostRow> listCosts(db::Connection& connection, const QString& period, qint64 typeCode = 0);
std::optional<CostRow> findCost(db::Connection& connection, const CostKey& key);

// Whether a text is a period: four digits.
bool isPeriod(const QString& text);

// The cost dialog's save. The earlier dialog checked neither empty codes nor a combination given
// twice, which the database then refused without saying why; both are said here.
enum class CostSave { Saved, BadPeriod, MissingCode, Duplicate, NotFound, ChangedMeanwhile };
// A new cost (asRead empty) or a change of the stored cost the dialog read as `asRead`, in one
// unit, committed. A change first reads the stored row under lock: another desk's change of it
// since the dialog read it writes nothing (ChangedMeanwhile, the dialog reads it again).
CostSave saveCost(db::Connection& connection, const CostRow& input, const std::optional<CostRow>& asRead);
QString costSaveMessage(CostSave result);

// "Zerpa Bilgilerinden Oluştur": one row without a cost for every combination of type, class and
// usage the buildings use whose three codes exist, unless the period has it. One unit,
// committed. Returns the rows added.
int createCostsFromProperties(db::Connection& connection, const QString& period);

// The download's choices ("TFRMGUNCSOR"): "Mevcut Kayıtları Güncelle" / "Olmayan Tanımlarıda
// ekle." and "Girilmiş Bedelleri Değiştirme" / "Tüm Bedelleri Güncelle".
struct DownloadOptions {
    bool insertMissing = false;      // also add the central rows this database lacks
    bool overwriteEntered = false;   // also replace costs already entered (not empty, not 0)
};

struct DownloadOutcome {
    enum Kind {
        Done,          // every central row was applied and committed
        Unreachable,   // the central database could not be opened; nothing changed
        Unreadable,    // its costs could not be read; nothing changed
        Failed,        // applying them failed; everything was rolled back
        Cancelled      // stopped by the user while they were applied; everything was rolled back
    } kind = Done;
    int updated = 0;
    int inserted = 0;
    QString error;
};

// "İnternetten Güncelle": reads the period's costs of the central database (only its IMALBED,
// only reading) and applies them to this database in one unit. Codes are taken as they stand.
// A central row without a cost never empties a cost of this database. `afterRow` runs after
// each row applied (tests inject failures through it). `progress` hears of each row applied; a
// stop rolls the unit back, so a period is taken whole or not at all.
DownloadOutcome downloadCosts(db::Connection& connection, const db::ConnectionParams& central, const QString& period,
                              const DownloadOptions& options, const std::function<void(int row)>& afterRow = {},
                              const progress::Report& progress = {});
QString downloadMessage(const DownloadOutcome& outcome);

// "Excel Aktar": a new spreadsheet file with the captions in row 1 and one row per cost from row 2
// (the three names and the cost rounded to kuruş as a number, 0 for an empty one), opened with
// the desktop's program; returns its path. Raises report::ReportError when it cannot be written.
QString exportCosts(const QList<CostRow>& rows);

// The lists of the cost dialog, by code.
QList<Choice> constructionClasses(db::Connection& connection);
QList<Choice> usages(db::Connection& connection);

inline const QString kCreateFromPropertiesQuestion = QStringLiteral("DİKKAT! Mevcut Kayıtlar Üzerine Ekleme Yapılacaktır.");

} // namespace definitions
