/*
 * Keeps a registry of numbered schema steps and runs them one after another against an open
 * connection. The register functions fill the registry and must be called before
 * runUpgradeSteps(), which sees just what is registered by then. A step reports trouble by
 * throwing; the runner turns the exception into an UpgradeFailure, clears an open unit and goes
 * on.
 */
#include "office/upgrade_steps.h"
#include "office/turkish_names.h"

#include "ledger/archive.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "office/audit_log.h"
#include "office/login.h"

#include <QLoggingCategory>
#include <QMap>
#include <exception>

namespace shell {

namespace {

Q_LOGGING_CATEGORY(upgradeLog, "zerpa.upgrade")

QMap<int, UpgradeStep>& registered()
{
    // Made on first use, so registration works however early it is called. The map sorts by its
    // key, and that alone gives the number order.
    static QMap<int, UpgradeStep> steps;
    return steps;
}

QString engineText(const std::exception& e)
{
    // The engine's own text where there is one (a refusal of the engine), else the message.
    if (const auto* dbError = dynamic_cast<const db::DbError*>(&e))
        return dbError->detail().isEmpty() ? dbError->message() : dbError->detail();
    return QString::fromUtf8(e.what());
}

} // namespace

// The base is built before the member, so the text is converted before it is moved from.
UpgradeStepRefused::UpgradeStepRefused(QString message)
    : std::runtime_error(message.toStdString()), message_(std::move(message))
{
}

void registerUpgradeStep(UpgradeStep step)
{
    registered().insert(step.number, std::move(step));
}

void removeUpgradeStep(int number)
{
    registered().remove(number);
}

QList<UpgradeStep> upgradeSteps()
{
    // The values are a copy: a step that registers or removes steps while running does not disturb
    // the loop in runUpgradeSteps().
    return registered().values();
}

QString upgradeFailureMessage(const QString& stepName)
{
    return QStringLiteral("DİKKAT! Veritabanı güncellemesi yapılamadı: ") + stepName;
}

QList<UpgradeFailure> runUpgradeSteps(db::Connection& connection)
{
    QList<UpgradeFailure> failures;
    for (const UpgradeStep& step : upgradeSteps()) {
        if (!step.run) continue;
        UpgradeFailure failure{step.number, step.name, {}, {}};
        // UpgradeStepRefused is caught first because it is a std::exception too; in the general
        // handler the user would get the standard message instead of the step's reason.
        try {
            step.run(connection);
            // Success leaves the round here; everything below the handlers is for a failed step.
            continue;
        } catch (const UpgradeStepRefused& e) {
            failure.error = e.message();
            failure.message = e.message();
        } catch (const std::exception& e) {
            failure.error = engineText(e);
            failure.message = upgradeFailureMessage(step.name);
        } catch (...) {
            failure.error = QStringLiteral("unknown exception");
            failure.message = upgradeFailureMessage(step.name);
        }
        // A step that left its unit open (its scope did not roll it back) must not carry it
        // into the next step.
        if (connection.inTransaction()) connection.rollbackOpenUnit();
        // The name and the error go in with one arg() call, so a "%3" inside a name is not taken
        // for a place to fill.
        qCWarning(upgradeLog).noquote() << QStringLiteral("upgrade step %1 (%2) failed: %3")
                                               .arg(step.number)
                                               .arg(step.name, failure.error);
        failures.append(failure);
    }
    return failures;
}

void registerShellUpgradeSteps()
{
    // Before the login: it stores the hash there.
    registerUpgradeStep({100, QStringLiteral("Kullanıcı şifre sütunu (USERS.PSHASH)"), ensurePasswordHashColumn});
    registerUpgradeStep({110, QStringLiteral("İzleme arşivi sütunları (EIZLEM)"), ensureAuditArchiveColumns});
    registerUpgradeStep({120, QStringLiteral("Kullanıcı şifre dolgusu (USERS.PSSWD)"), replaceEarlierPasswordFiller});
    registerUpgradeStep({130, QStringLiteral("Adların Türkçe sıralaması (ZERPA_TR)"), ensureTurkishNameColumns});
    registerUpgradeStep({140, QStringLiteral("Adların büyük/küçük harf ayrı sıralaması (ZERPA_TR_CS)"),
                         ensureNameOrderCollation});
    registerUpgradeStep({150, QStringLiteral("Adların başındaki bayt sırası işaretleri (U+FEFF)"),
                         stripLeadingByteOrderMarks});
}

void registerLedgerUpgradeSteps()
{
    registerUpgradeStep({200, QStringLiteral("Arşiv hareket sütunları (ESTHK)"),
                         [](db::Connection& c) { ledger::ensureArchiveColumns(c); }});
}

} // namespace shell
