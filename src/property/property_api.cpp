/*
 * Opens the property windows for the rest of the program and hands back their results. Each opener
 * fetches its window by name from the ScreenRegistry, gives it its subject, shows it and, where
 * there is a result, reads that after the window has closed; a null window ends the call early
 * with false or an empty result. Two replaceable runners decide how windows are shown, one for the
 * editors and one for the others. Deletion needs no window of its own, only a rights check and
 * questions, and two doors are kept here for other screens to install.
 */
#include "property/property_api.h"

#include "property/property_editor.h"
#include "property/property_record.h"
#include "property/copy_window.h"
#include "property/tfrmemdeglst.h"
#include "property/tfrmhisse.h"
#include "property/tfrmzerpalst.h"
#include "property/tfrmzrplist.h"
#include "property/transfer_window.h"
#include "property/tfrmpafara.h"
#include "shell/global_settings.h"
#include "shell/messages.h"
#include "shell/rights.h"
#include "shell/screen_registry.h"
#include "shell/zform.h"

namespace property {

namespace {

// Holds the one runner that setEditorRunner replaces and runPropertyEditor tests at each opening;
// it starts empty, which means exec().
EditorRunner& runner()
{
    static EditorRunner r;
    return r;
}

WindowRunner& windowRunner()
{
    static WindowRunner r;
    return r;
}

void runWindow(shell::ZForm& window)
{
    if (windowRunner()) windowRunner()(window);
    else window.exec();
}

} // namespace

QString propertyEditorName(PropertyKind kind)
{
    switch (kind) {
    case PropertyKind::Building: return QStringLiteral("TFRMBINABIL");
    case PropertyKind::Plot: return QStringLiteral("TFRMARSABIL");
    case PropertyKind::Land: return QStringLiteral("TFRMARAZIBIL");
    }
    return {};
}

PropertyEditorClosed runPropertyEditor(PropertyKind kind, const PropertyEditorRequest& request)
{
    PropertyEditorClosed closed;
    auto* editor = shell::ScreenRegistry::instance().screenAs<PropertyEditor>(propertyEditorName(kind));
    if (!editor) return closed;
    // Set before the rights check, so a refused opening gives opened = true without a saved
    // number, while a missing window leaves both at their defaults.
    closed.opened = true;
    // The request goes in first, since the editor loads its row from it while being shown.
    editor->open(request);
    if (!editor->mayOpen()) {
        shell::showWarning(shell::kNoRightMessage);
        return closed;
    }
    if (runner()) runner()(*editor);
    else editor->exec();
    // Read only after the modal run, when the editor knows whether it was left by a save.
    closed.saved = editor->savedProperty();
    return closed;
}

std::optional<qint64> openPropertyEditor(PropertyKind kind, EditorMode mode, qint64 MUKNO, qint64 EMHARNO)
{
    // A number passed along with EditorMode::New is replaced by 0, so a new property never starts
    // with another one's number in its request.
    return runPropertyEditor(kind, {mode, MUKNO, mode == EditorMode::Change ? EMHARNO : 0}).saved;
}

std::optional<qint64> newProperty(PropertyKind kind, qint64 MUKNO)
{
    return openPropertyEditor(kind, EditorMode::New, MUKNO);
}

std::optional<qint64> changeProperty(PropertyKind kind, qint64 MUKNO, qint64 EMHARNO)
{
    return openPropertyEditor(kind, EditorMode::Change, MUKNO, EMHARNO);
}

void setEditorRunner(EditorRunner r)
{
    runner() = std::move(r);
}

void setWindowRunner(WindowRunner r)
{
    windowRunner() = std::move(r);
}

bool showCoOwners(const DeedEntry& entry)
{
    auto* window = shell::ScreenRegistry::instance().screenAs<TFRMHISSE>(QStringLiteral("TFRMHISSE"));
    if (!window) return false;
    window->setEntry(entry);
    runWindow(*window);
    return true;
}

bool openPropertyCopy(CopyWindow which, const PropertySubject& source)
{
    // Both names belong to windows of the class PropertyCopyWindow; the name alone selects the
    // variant.
    const QString name =
        which == CopyWindow::KeepsLandShare ? QStringLiteral("TFRMEKOPYA") : QStringLiteral("TFRMEKOPYA1");
    auto* window = shell::ScreenRegistry::instance().screenAs<PropertyCopyWindow>(name);
    if (!window) return false;
    window->setSource(source);
    runWindow(*window);
    return true;
}

bool openPropertyTransfer(bool several, const PropertySubject& subject)
{
    const QString name = several ? QStringLiteral("TFRMZERPAT1") : QStringLiteral("TFRMZERPAT");
    auto* window = shell::ScreenRegistry::instance().screenAs<PropertyTransferWindow>(name);
    if (!window) return false;
    window->setSubject(subject);
    runWindow(*window);
    return true;
}

bool showChangedOwners(qint64 MUKNO)
{
    auto* window = shell::ScreenRegistry::instance().screenAs<TFRMEMDEGLST>(QStringLiteral("TFRMEMDEGLST"));
    if (!window) return false;
    window->setTaxpayer(MUKNO);
    runWindow(*window);
    return true;
}

bool showTaxpayerPropertyScreen(qint64 MUKNO, qint64 TEKSICNO)
{
    auto* window = shell::ScreenRegistry::instance().screenAs<TFRMZERPALST>(QStringLiteral("TFRMZERPALST"));
    if (!window) return false;
    window->setTaxpayer(MUKNO, TEKSICNO);
    runWindow(*window);
    return true;
}

bool showTaxpayerProperties(qint64 MUKNO)
{
    auto* window = shell::ScreenRegistry::instance().screenAs<TFRMZRPLIST>(QStringLiteral("TFRMZRPLIST"));
    if (!window) return false;
    window->setTaxpayer(MUKNO);
    runWindow(*window);
    return true;
}

PropertySearchClosed searchPropertyByPlace()
{
    PropertySearchClosed closed;
    auto* window = shell::ScreenRegistry::instance().screenAs<TFRMPAFARA>(QStringLiteral("TFRMPAFARA"));
    if (!window) return closed;
    // Tells a search closed without a choice (opened, nothing chosen) from a window that could not
    // be fetched.
    closed.opened = true;
    runWindow(*window);
    closed.chosen = window->chosen();
    return closed;
}

bool deletePropertyAsked(db::Connection& connection, const shell::GlobalSettings& settings,
                         const PropertyDeleteRequest& request, const QDateTime& at)
{
    // The right is checked before any question, so a user without it is not asked to confirm.
    if (!shell::isAllowed(settings, kPropertyRightCode, shell::Right::Delete)) {
        shell::showWarning(kNoDeleteRightMessage);
        return false;
    }
    if (!shell::askYesNo(kDeleteQuestion)) return false;
    // The count is read only after the first Yes. With 0 declarations the second question is
    // skipped; with 1 or more, a No ends the delete before deleteProperty is called.
    if (declarationCount(connection, request.MUKNO, settings.registry.YIL.toInt(), request.EMHARNO) > 0 &&
        !shell::askYesNo(kDeclaredDeleteQuestion))
        return false;
    if (!deleteProperty(connection, request.MUKNO, request.kind, request.EMHARNO, request.auditDescription,
                        request.auditSection, settings, at)) {
        shell::showWarning(kPropertyMissingMessage);
        return false;
    }
    return true;
}

shell::Door<PropertyValuationRequest, bool>& propertyValuationDoor()
{
    // Local to the function, so it exists from the first call on and every caller gets the same
    // door.
    static shell::Door<PropertyValuationRequest, bool> door;
    return door;
}

shell::Door<DeclarationFormsRequest, bool>& declarationFormsDoor()
{
    static shell::Door<DeclarationFormsRequest, bool> door;
    return door;
}

} // namespace property
