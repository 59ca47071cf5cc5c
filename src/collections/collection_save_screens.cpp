#include "collections/collection_save_screens.h"

#include "collections/collection_api.h"
#include "collections/collection_codes.h"
#include "collections/collection_save.h"
#include "collections/tfrmfazla.h"
#include "collections/tfrmtahsil.h"
#include "collections/tfrmthskont.h"
#include "shell/global_settings.h"
#include "shell/messages.h"
#include "shell/screen_registry.h"
#include "shell/undm.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTableWidget>

namespace collections {

namespace {

ReceiptPrinter& heldPrinter()
{
    static ReceiptPrinter printer;
    return printer;
}

std::function<bool(TFRMTAHSIL&)>& heldPrecheck()
{
    static std::function<bool(TFRMTAHSIL&)> precheck;
    return precheck;
}

ReceiptChoice& heldChoice()
{
    static ReceiptChoice choice;
    return choice;
}

} // namespace

void setReceiptChoice(ReceiptChoice choice)
{
    heldChoice() = std::move(choice);
}

const ReceiptChoice& receiptChoice()
{
    return heldChoice();
}

void setReceiptPrinter(ReceiptPrinter printer)
{
    heldPrinter() = std::move(printer);
}

void setReceiptPrecheck(std::function<bool(TFRMTAHSIL& screen)> precheck)
{
    heldPrecheck() = std::move(precheck);
}

bool saveCollectionScreen(TFRMTAHSIL& screen, bool print, db::Connection& c, const shell::GlobalSettings& settings,
                          const SaveHooks* hooks)
{
    const ReceiptPrinter& printer = heldPrinter();
    if (print && heldPrecheck() && !heldPrecheck()(screen)) return false;
    if (print && screen.CBYAZICI->isChecked() && printer.choosePrinter && !printer.choosePrinter(screen)) return false;
    const CollectionDraft d = screen.draft();
    if (voucherTotal(d.picked).isZero()) {
        shell::showWarning(kNoLinesMessage);
        screen.DBGrid2->setFocus();
        return false;
    }
    const SaveResult r = KAYITISLEMI(c, settings, d, screen.clock(), hooks ? *hooks : SaveHooks{});
    // A drawn receipt number is used up whatever happens next; the box keeps it, and the screen
    // holds it for its next save (or logs it as unused when it closes without one).
    if (r.saved() || r.numberDrawn) screen.EMAKNO->setText(QString::number(r.number));
    if (!r.saved()) {
        if (r.numberDrawn) screen.holdReceipt(r.number);
        const SaveNote note = saveNote(r);
        shell::showWarningWithRows(note.text, kLinesNotOpenTitle, note.rows);
        if (r.outcome == SaveOutcome::ReceiptNumberUsed || r.outcome == SaveOutcome::DocumentNumberUsed)
            screen.EMAKNO->setFocus();
        // Lines paid at another desk leave both lists; what is still open is offered again.
        if (r.outcome == SaveOutcome::LinesNotOpen) screen.offerAgain();
        return false;
    }
    screen.receiptSaved(keepsReceiptNumber(d.ODTUR) ? r.number : 0);
    screen.voucherSaved(r.THSFISNO);
    screen.EFISNO->setText(QString::number(r.THSFISNO));
    if (print && printer.print) {
        // The voucher is saved and stays saved; a print that fails is said, not hidden, and the
        // screen stays on the saved voucher as a change, so F7 prints it again without a second
        // voucher or number.
        try {
            printer.print(screen, r.THSFISNO);
        } catch (const std::exception& e) {
            shell::showUnexpectedError(QString::fromUtf8(e.what()));
            screen.standOnSavedVoucher(r.THSFISNO);
            return false;
        }
    }
    return true;
}

void installCollectionSave(shell::TDM& dm, shell::GlobalSettings& settings)
{
    setCollectionSave([&dm, &settings](TFRMTAHSIL& screen, bool print) {
        return saveCollectionScreen(screen, print, dm.main(), settings);
    });
}

void registerCollectionSaveScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings&)
{
    installCollectionSave(dm, globals);
    auto& r = shell::ScreenRegistry::instance();
    r.registerScreen("TFRMFAZLA", [&globals, &dm] { return new TFRMFAZLA(dm, globals); });
    r.registerScreen("TFRMTHSKONT", [&globals, &dm] { return new TFRMTHSKONT(dm, globals); });
}

} // namespace collections
