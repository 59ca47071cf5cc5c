/*
 * Turns a property kind into the name of its window, fetches that window from the screen registry
 * and runs it modally for the given row or rows. Both openers return early when the lookup yields
 * no window.
 */
#include "declarations/declaration_row_api.h"

#include "declarations/declaration_row_editor.h"
#include "declarations/declaration_row_list_window.h"
#include "shell/screen_registry.h"

namespace declarations {

QString declarationRowEditorName(PropertyKind kind) { return rowEditorName(kind); }

QString declarationRowListName(PropertyKind kind)
{
    switch (kind) {
    case PropertyKind::Building: return QStringLiteral("TFRMBNBEYLST");
    case PropertyKind::Plot: return QStringLiteral("TFRMA1BEYLST");
    case PropertyKind::Land: return QStringLiteral("TFRMA2BEYLST");
    }
    return {};
}

std::optional<bool> editDeclarationRow(PropertyKind kind, const DeclarationRowKey& row)
{
    auto* editor = shell::ScreenRegistry::instance().screenAs<DeclarationRowEditor>(declarationRowEditorName(kind));
    if (!editor) return std::nullopt;
    // The row is handed over before exec, which returns once the window is closed; accepted() has
    // its answer after that.
    editor->editRow(row);
    editor->exec();
    return editor->accepted();
}

bool showDeclarationRows(PropertyKind kind, const DeclarationRowsOf& rows)
{
    auto* list = shell::ScreenRegistry::instance().screenAs<DeclarationRowListWindow>(declarationRowListName(kind));
    if (!list) return false;
    list->showRows(rows);
    list->exec();
    return true;
}

} // namespace declarations
