#pragma once

// The deletes of the declaration work screen as its commands run them: the right check, the
// questions (No is the default; only Yes goes on), the delete (work_screen_deletions.h) and the
// refusal or failure shown through the program's messages.

#include "declaration_screens/work_screen_deletions.h"

#include <QString>
#include <QtGlobal>

#include <functional>

class QDateTime;
namespace db { class Connection; }
namespace shell { class GlobalSettings; }

namespace declaration_screens {

// Each returns true when something was deleted, so the screen reloads its lists. A database
// failure rolls the whole delete back and is shown as kDeleteFailed, a carriage return and the
// error's own text.

inline const QString kDeleteFailed = QStringLiteral("DİKKAT! Hata oluştuğundan silme işlemi yapılamadı");

// Runs a delete and shows its refusal or failure; true when it deleted. Both work screens run
// their deletes through it.
bool runDelete(const std::function<DeletionOutcome()>& remove);

struct PropertyCommand {
    qint64 MUKNO = 0;
    QString BILGI;
    QString EMTUR;
    qint64 EMHARNO = 0;
    int workingYear = 0;
};
bool runPropertyDelete(db::Connection& c, const shell::GlobalSettings& settings, const QDateTime& at,
                       const PropertyCommand& command);
bool runDeclarationRowDelete(db::Connection& c, const shell::GlobalSettings& settings, const QDateTime& at,
                             const RowToDelete& row);
// Nothing happens without a current year group (YIL 0).
bool runYearGroupDelete(db::Connection& c, const shell::GlobalSettings& settings, const QDateTime& at,
                        const YearGroupToDelete& group);
// Does nothing while the "Mükellef Sil" item would be disabled (deletionAllowed on "101").
bool runTaxpayerDelete(db::Connection& c, const shell::GlobalSettings& settings, const QDateTime& at,
                       qint64 MUKNO, qint64 TEKSICNO, const QString& BILGI);

} // namespace declaration_screens
