#include "property/property_api.h"

#include "property/property_record.h"
#include "shell/global_settings.h"
#include "shell/messages.h"
#include "shell/rights.h"
#include "shell/screen_registry.h"
#include "shell/zform.h"

namespace property {

namespace {

EditorRunner& runner()
{
    static EditorRunner r;
    return r;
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

std::optional<qint64> openPropertyEditor(PropertyKind kind, EditorMode mode, qint64 MUKNO, qint64 EMHARNO)
{
    shell::ZForm* editor = shell::ScreenRegistry::instance().screen(propertyEditorName(kind));
    if (!editor) return std::nullopt;
    editor->Tag = static_cast<int>(mode);
    editor->setVar(QStringLiteral("InputTaxpayerNo"), MUKNO);
    editor->setVar(QStringLiteral("InputPropertyNo"), mode == EditorMode::Change ? EMHARNO : 0);
    // Tag 1 is both the mode "new" going in and "saved" coming out: a window the user may not
    // open must not be read as saved.
    if (!editor->mayOpen()) {
        shell::showWarning(shell::kNoRightMessage);
        return std::nullopt;
    }
    if (runner()) runner()(*editor);
    else editor->exec();
    if (editor->Tag != 1) return std::nullopt;
    const qint64 saved = editor->var(QStringLiteral("InputPropertyNo")).toLongLong();
    if (saved <= 0) return std::nullopt;
    return saved;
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

bool deletePropertyAsked(db::Connection& connection, const shell::GlobalSettings& settings,
                         const PropertyDeleteRequest& request, const QDateTime& at)
{
    if (!shell::isAllowed(settings, kPropertyRightCode, shell::Right::Delete)) {
        shell::showWarning(kNoDeleteRightMessage);
        return false;
    }
    if (!shell::askYesNo(kDeleteQuestion)) return false;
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

} // namespace property
