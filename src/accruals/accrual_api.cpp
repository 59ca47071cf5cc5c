#include "accruals/accrual_api.h"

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
    static AccrualDialogRunner r;
    return r;
}

shell::ZForm* prepared(const QString& name, int tag, qint64 MUKNO, qint64 TEKSICNO, qint64 THKFISNO)
{
    shell::ZForm* window = shell::ScreenRegistry::instance().screen(name);
    if (!window) return nullptr;
    window->Tag = tag;
    window->setVar(QStringLiteral("InputTaxpayerNo"), MUKNO);
    window->setVar(QStringLiteral("InputRegistryNo"), TEKSICNO);
    window->setVar(QStringLiteral("InputSlipNo"), THKFISNO);
    window->setVar(QStringLiteral("Saved"), false);
    if (!window->mayOpen()) {
        shell::showWarning(shell::kNoRightMessage);
        return nullptr;
    }
    return window;
}

std::optional<qint64> openVoucher(int mode, qint64 MUKNO, qint64 TEKSICNO, qint64 THKFISNO)
{
    shell::ZForm* window = prepared(QStringLiteral("TFRMTAHAK"), mode, MUKNO, TEKSICNO, THKFISNO);
    if (!window) return std::nullopt;
    runAccrualDialog(*window);
    if (!window->var(QStringLiteral("Saved")).toBool()) return std::nullopt;
    return window->var(QStringLiteral("InputSlipNo")).toLongLong();
}

} // namespace

std::optional<qint64> newVoucher(qint64 MUKNO, qint64 TEKSICNO)
{
    return openVoucher(0, MUKNO, TEKSICNO, 0);
}

std::optional<qint64> changeVoucher(qint64 MUKNO, qint64 TEKSICNO, qint64 THKFISNO)
{
    return openVoucher(1, MUKNO, TEKSICNO, THKFISNO);
}

void openAccrualDetail(qint64 MUKNO, qint64 TEKSICNO, bool viewOnly)
{
    if (shell::ZForm* window = prepared(QStringLiteral("TFRMTHKDET"), viewOnly ? 1 : 0, MUKNO, TEKSICNO, 0)) {
        runAccrualDialog(*window);
        window->Tag = 0;
    }
}

void openVoucherView(qint64 MUKNO, qint64 TEKSICNO, qint64 THKFISNO)
{
    if (shell::ZForm* window = prepared(QStringLiteral("TFRMTHKDET1"), 0, MUKNO, TEKSICNO, THKFISNO))
        runAccrualDialog(*window);
}

DeletionOutcome deleteVoucher(DeletionPlace place, const VoucherKey& key)
{
    shell::GlobalSettings& settings = shell::globalSettings();
    db::Connection& connection = shell::DM().main();
    DeletionRequest request;
    request.key = key;
    request.place = place;
    request.panel = readTaxpayerPanel(connection, key.MUKNO, key.TEKSICNO);
    return deleteVoucherAsked(connection, settings, request, QDateTime::currentDateTime());
}

void setAccrualDialogRunner(AccrualDialogRunner r)
{
    runner() = std::move(r);
}

void runAccrualDialog(shell::ZForm& window)
{
    if (runner()) runner()(window);
    else window.exec();
}

} // namespace accruals
