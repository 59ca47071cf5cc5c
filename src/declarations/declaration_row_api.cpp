#include "declarations/declaration_row_api.h"

#include "declarations/declaration_row_editor.h"
#include "shell/screen_registry.h"
#include "shell/zform.h"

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

int openDeclarationRowEditor(PropertyKind kind, qint64 MUKNO, qint64 BHARNO)
{
    shell::ZForm* w = shell::ScreenRegistry::instance().screen(declarationRowEditorName(kind));
    if (!w) return -1;
    w->setVar("InputTaxpayerNo", MUKNO);
    w->setVar("InputDeclarationNo", BHARNO);
    w->Tag = 2;
    if (w->exec() == QDialog::Rejected && !w->closeAllowed()) return -1;
    return w->Tag;
}

int openDeclarationRowList(PropertyKind kind, qint64 MUKNO, int year)
{
    shell::ZForm* w = shell::ScreenRegistry::instance().screen(declarationRowListName(kind));
    if (!w) return -1;
    w->setVar("InputTaxpayerNo", MUKNO);
    w->setVar("InputYear", year);
    if (w->exec() == QDialog::Rejected && !w->closeAllowed()) return -1;
    return 0;
}

} // namespace declarations
