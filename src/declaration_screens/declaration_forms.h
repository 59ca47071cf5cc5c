#pragma once

#include "common/codes.h"
#include "platform/report/page_model.h"
#include "platform/report/print_dialogs.h"

#include <QString>

#include <functional>

namespace db {
class Connection;
}
namespace shell {
class GlobalSettings;
}

namespace declaration_screens {

// The declaration forms "ZERPA VERGİSİ BİLDİRİMİ", three properties a page, in both families:
// from the property records (the declaration-form screens) and from the declarations of a tax
// year (the declaration printing screen). Every page carries the taxpayer header; all pages of a
// print go to one preview, whatever ONIZ says; the printer set-up comes first and its cancel
// prints nothing; with no property to print no page is made and nothing is shown.

// What every form carries besides its rows: the institution and the user who prints.
struct FormPrintContext {
    QString institution;
    QString user;

    static FormPrintContext of(const shell::GlobalSettings& settings);
};

// --- from the declarations ---

// The forms of the taxpayer's declaration rows of `year` and `kind` marked for printing
// (BEYAN.YZDUR "1"), narrowed by the typed Ada and Parsel prefixes of the rows (as typed; blanks
// only: no condition), by property number. The base line reads "<year> YILI VERGİ MATRAHI
// (YDO:<YDOR of the first row>)".
report::PageModel declarationFormModel(db::Connection& connection, const FormPrintContext& context, qint64 MUKNO,
                                       int year, PropertyKind kind, const QString& adaPrefix = {},
                                       const QString& parselPrefix = {});
report::PrintOutcome printDeclarationForms(db::Connection& connection, const shell::GlobalSettings& settings,
                                           qint64 MUKNO, int year, PropertyKind kind, const QString& adaPrefix = {},
                                           const QString& parselPrefix = {});

// --- from the property records ---

// The forms of the taxpayer's marked open properties of the kind; `year` is the year of the
// declaration joined to buildings (it does not show on the form).
report::PageModel propertyFormModel(db::Connection& connection, const FormPrintContext& context, PropertyKind kind,
                                    qint64 MUKNO, int year);
report::PrintOutcome printPropertyForms(db::Connection& connection, const shell::GlobalSettings& settings,
                                        PropertyKind kind, qint64 MUKNO, int year);

// The print order every form and sheet here follows: the printer set-up, then the document is
// made, then the preview ("E") or the printer ("H"); an empty document shows nothing
// (NotShown). Database errors while the document is made reach the caller.
report::PrintOutcome setUpThenPrint(const std::function<report::PageModel()>& makeDocument, const QString& oniz);

} // namespace declaration_screens
