/*
 * Runs one identity-register query from start to answer and lets the clerk accept or decline what
 * came back. KPS copies the settings into a request, waits in a nested event loop, turns a failed
 * outcome into a message and passes a found one to the result window. Registration has to come
 * before the first found answer, because KPS fetches that window by name and throws without it.
 * The runner and the time-out are process-wide values that KPS reads on every call.
 */
#include "registry/identity_screens.h"

#include "registry/tfrmnonay.h"
#include "shell/global_settings.h"
#include "shell/messages.h"
#include "shell/screen_registry.h"

#include <QProgressDialog>

#include <stdexcept>

namespace registry {

namespace {

DialogRunner& resultRunner()
{
    static DialogRunner r;
    return r;
}

std::chrono::milliseconds& queryTimeout()
{
    static std::chrono::milliseconds t = kIdentityQueryTimeout;
    return t;
}

} // namespace

void registerIdentityScreens(shell::GlobalSettings& globals, shell::TDM&, QSettings&)
{
    // The factory keeps a reference to globals, so globals must outlive every later creation of
    // the window.
    shell::ScreenRegistry::instance().registerScreen(QStringLiteral("TFRMNONAY"),
                                                     [&globals] { return new TFRMNONAY(globals); });
}

void setIdentityResultRunner(DialogRunner runner)
{
    resultRunner() = std::move(runner);
}

std::chrono::milliseconds setIdentityQueryTimeout(std::chrono::milliseconds timeout)
{
    // A query takes its time-out when it is built, so a new value leaves a running one unchanged.
    return std::exchange(queryTimeout(), timeout);
}

std::optional<IdentityResult> KPS(QWidget* parent, const shell::GlobalSettings& settings, const QString& nationalNo,
                                  const QDate& birthDate, IdentityRequestProblem* problem)
{
    IdentityQueryRequest request;
    request.folder = settings.registry.NVIYOL;
    request.user = settings.ETANIM.NUSR;
    request.password = settings.ETANIM.NPAS;
    request.nationalNo = nationalNo;
    request.birthDate = birthDate;

    IdentityAnswer answer;
    {
        IdentityQuery query(request, queryTimeout());
        // The wait keeps the event loop running: the wait window blocks the editor behind it, so
        // nothing there changes or starts a second query meanwhile, and its "İptal" stops the
        // program. It is gone before the answer is shown.
        QProgressDialog wait(kIdentityWaitText, kIdentityWaitCancel, 0, 0, parent);
        wait.setObjectName(QStringLiteral("NVIBekle"));
        wait.setWindowTitle(QStringLiteral("TC Kimlik Sorgu"));
        wait.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
        wait.setAutoClose(false);
        wait.setAutoReset(false);
        // A new QProgressDialog starts a timer that shows it by itself; reset stops that, so a
        // refused query never flashes a wait window.
        wait.reset();
        QObject::connect(&wait, &QProgressDialog::canceled, &wait, [&query] { query.cancel(); });
        query.onStarted = [&wait] { wait.show(); };
        answer = query.run();
        wait.hide();
    }
    // Written before the outcome is examined, so the caller also gets it on the early returns; it
    // is None unless the query was refused.
    if (problem) *problem = answer.problem;

    switch (answer.outcome) {
    case IdentityOutcome::Found: break;
    case IdentityOutcome::Cancelled: return std::nullopt;
    case IdentityOutcome::BadDate:
        // The answer cannot be shown: the register's date is no date.
        shell::showUnexpectedError(answer.message);
        return std::nullopt;
    default:
        shell::showWarning(answer.message);
        return std::nullopt;
    }

    auto* window = shell::ScreenRegistry::instance().screenAs<TFRMNONAY>(QStringLiteral("TFRMNONAY"));
    if (!window) throw std::logic_error("TFRMNONAY is not registered");
    window->setResult(answer.result);
    if (resultRunner()) resultRunner()(*window);
    else window->exec();
    // Closing the window without accepting gives the caller the same empty result as a failure.
    if (!window->accepted()) return std::nullopt;
    return window->result();
}

} // namespace registry
