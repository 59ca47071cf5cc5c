/*
 * Opens the accrual windows for callers that know only voucher and taxpayer numbers. Each opening
 * takes the window from the screen registry, hands it its numbers with open, runs it through
 * runAccrualDialog and, where there is an answer, reads it from the window afterwards. That order
 * matters, as the answer exists only once the dialog has returned. Deleting a voucher goes without
 * a window of this kind and works directly on the main connection.
 */
#include "accruals/accrual_api.h"

#include "accruals/tfrmartazbil.h"
#include "accruals/tfrmtahak.h"
#include "accruals/tfrmthkdet.h"
#include "accruals/tfrmthkdet1.h"
#include "accruals/tfrmthkgunc.h"
#include "shell/global_settings.h"
#include "shell/messages.h"
#include "shell/screen_registry.h"
#include "shell/undm.h"
#include "shell/zform.h"

#include <QDateTime>

namespace accruals {

namespace {

AccrualDialogRunner& runner()
{
    // Starts as an empty function, which is what makes runAccrualDialog take the exec way until a
    // runner is set.
    static AccrualDialogRunner r;
    return r;
}

// The registered window, when the user may open it (else he is told so).
template <typename Window>
Window* prepared(const QString& name)
{
    // A window that is not registered and one the user may not open both give null; only the
    // second is told to the user here.
    auto* window = shell::ScreenRegistry::instance().screenAs<Window>(name);
    if (!window) return nullptr;
    if (!window->mayOpen()) {
        shell::showWarning(shell::kNoRightMessage);
        return nullptr;
    }
    return window;
}

std::optional<qint64> openVoucher(const VoucherOpening& opening)
{
    auto* window = prepared<TFRMTAHAK>(QStringLiteral("TFRMTAHAK"));
    if (!window) return std::nullopt;
    window->open(opening);
    runAccrualDialog(*window);
    return window->savedVoucher();
}

} // namespace

std::optional<qint64> newVoucher(qint64 MUKNO, qint64 TEKSICNO)
{
    // A new voucher has no number yet, so 0 goes in the place where changeVoucher puts THKFISNO.
    return openVoucher({VoucherMode::New, MUKNO, TEKSICNO, 0});
}

std::optional<qint64> changeVoucher(qint64 MUKNO, qint64 TEKSICNO, qint64 THKFISNO)
{
    return openVoucher({VoucherMode::Change, MUKNO, TEKSICNO, THKFISNO});
}

void openAccrualDetail(qint64 MUKNO, qint64 TEKSICNO, bool viewOnly)
{
    if (auto* window = prepared<TFRMTHKDET>(QStringLiteral("TFRMTHKDET"))) {
        window->open({MUKNO, TEKSICNO, viewOnly});
        runAccrualDialog(*window);
    }
}

void openVoucherView(qint64 MUKNO, qint64 TEKSICNO, qint64 THKFISNO)
{
    if (auto* window = prepared<TFRMTHKDET1>(QStringLiteral("TFRMTHKDET1"))) {
        // This window takes TEKSICNO before MUKNO, the reverse of the function's own parameters.
        // All three are qint64, so the compiler would not notice a swap.
        window->open({TEKSICNO, MUKNO, THKFISNO});
        runAccrualDialog(*window);
    }
}

bool reduceDebts(qint64 MUKNO, qint64 TEKSICNO)
{
    auto* window = shell::ScreenRegistry::instance().screenAs<TFRMARTAZBIL>(QStringLiteral("TFRMARTAZBIL"));
    if (!window) return false;
    window->open({MUKNO, TEKSICNO});
    runAccrualDialog(*window);
    return window->accepted();
}

std::optional<qint64> reaccrue(qint64 MUKNO, qint64 THKFISNO, int YIL)
{
    auto* window = shell::ScreenRegistry::instance().screenAs<TFRMTHKGUNC>(QStringLiteral("TFRMTHKGUNC"));
    if (!window) return std::nullopt;
    window->open({MUKNO, THKFISNO, YIL});
    runAccrualDialog(*window);
    return window->savedVoucher();
}

shell::Door<AccrualTransferRequest, bool>& accrualTransferDoor()
{
    // One door for the whole program, made at the first call; whoever installs the transfer and
    // whoever asks for it must meet at the same object.
    static shell::Door<AccrualTransferRequest, bool> door;
    return door;
}

DeletionOutcome deleteVoucher(DeletionPlace place, const VoucherKey& key)
{
    shell::GlobalSettings& settings = shell::globalSettings();
    db::Connection& connection = shell::DM().main();
    DeletionRequest request;
    request.key = key;
    request.place = place;
    // The taxpayer's panel is read at the moment of the deletion, not taken from the caller's
    // screen, which may show older values.
    request.panel = readTaxpayerPanel(connection, key.MUKNO, key.TEKSICNO);
    return deleteVoucherAsked(connection, settings, request, QDateTime::currentDateTime());
}

void setAccrualDialogRunner(AccrualDialogRunner r)
{
    runner() = std::move(r);
}

void runAccrualDialog(shell::ZForm& window)
{
    // A set runner replaces exec entirely, so it has to drive the window to its result itself
    // before it returns.
    if (runner()) runner()(window);
    else window.exec();
}

} // namespace accruals
