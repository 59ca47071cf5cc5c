/*
 * Builds the tax declaration forms as page models and takes them through printer set-up to a
 * preview or the printer. Two parallel routes feed it: declaration rows of a year and property
 * rows. Each reads its marked rows, adds the taxpayer header and picks the renderer for the
 * property kind. Both print functions wrap their model builder in a callback for setUpThenPrint,
 * which decides when it runs.
 */
#include "declaration_screens/declaration_forms.h"

#include "declaration_screens/form_rows.h"
#include "declaration_screens/tqrbeyarazi.h"
#include "declaration_screens/tqrbeyarsa.h"
#include "declaration_screens/tqrbeybina.h"
#include "declaration_screens/tqrbilarazi.h"
#include "declaration_screens/tqrbilarsa.h"
#include "declaration_screens/tqrbilbina.h"
#include "platform/report/page_painter.h"
#include "shell/global_settings.h"
#include "shell/report_header.h"

#include <QPrinter>

namespace declaration_screens {

// The header is built with a null date because only its institution and user are kept here.
FormPrintContext FormPrintContext::of(const shell::GlobalSettings& settings)
{
    const report::HeaderInfo header = shell::reportHeader(settings, QDate());
    return {header.institution, header.user};
}

report::PageModel declarationFormModel(db::Connection& connection, const FormPrintContext& context, qint64 MUKNO,
                                       int year, PropertyKind kind, const QString& adaPrefix,
                                       const QString& parselPrefix)
{
    const QList<property::ListedRow> rows =
        markedDeclarationRows(connection, kind, MUKNO, year, adaPrefix, parselPrefix);
    QHash<QString, QString> header =
        formHeaderValues(readFormTaxpayer(connection, MUKNO), context.institution, context.user);
    // One base line serves the whole print, so YDOR comes from the first row alone. With no rows a
    // null value is passed instead of calling first() on an empty list.
    header.insert("MATRAH", baseCaption(year, rows.isEmpty() ? QVariant() : rows.first().value("YDOR")));
    switch (kind) {
    case PropertyKind::Building:
        return TQRBEYBINA::render(header, rows);
    case PropertyKind::Plot:
        return TQRBEYARSA::render(header, rows);
    case PropertyKind::Land:
        return TQRBEYARAZI::render(header, rows);
    }
    return {};
}

report::PrintOutcome printDeclarationForms(db::Connection& connection, const shell::GlobalSettings& settings,
                                           qint64 MUKNO, int year, PropertyKind kind, const QString& adaPrefix,
                                           const QString& parselPrefix)
{
    // The callback captures by reference, which holds because setUpThenPrint runs it before
    // returning. The fixed "E" makes the outcome a preview, never a direct print.
    return setUpThenPrint(
        [&] {
            return declarationFormModel(connection, FormPrintContext::of(settings), MUKNO, year, kind, adaPrefix,
                                        parselPrefix);
        },
        QStringLiteral("E"));
}

report::PageModel propertyFormModel(db::Connection& connection, const FormPrintContext& context, PropertyKind kind,
                                    qint64 MUKNO, int year)
{
    const QList<property::ListedRow> rows = markedPropertyRows(connection, kind, MUKNO, year);
    const QHash<QString, QString> header =
        formHeaderValues(readFormTaxpayer(connection, MUKNO), context.institution, context.user);
    switch (kind) {
    case PropertyKind::Building:
        return TQRBILBINA::render(header, rows);
    case PropertyKind::Plot:
        return TQRBILARSA::render(header, rows);
    case PropertyKind::Land:
        return TQRBILARAZI::render(header, rows);
    }
    return {};
}

report::PrintOutcome printPropertyForms(db::Connection& connection, const shell::GlobalSettings& settings,
                                        PropertyKind kind, qint64 MUKNO, int year)
{
    return setUpThenPrint(
        [&] { return propertyFormModel(connection, FormPrintContext::of(settings), kind, MUKNO, year); },
        QStringLiteral("E"));
}

// Order matters: a cancelled set-up returns before makeDocument is called, so no rows are read for
// it. The page check comes before the printer is prepared, and an empty model ends as NotShown.
report::PrintOutcome setUpThenPrint(const std::function<report::PageModel()>& makeDocument, const QString& oniz)
{
    report::PrintDialogs& dialogs = report::printDialogs();
    QPrinter printer(QPrinter::HighResolution);
    if (!dialogs.setUpPrinter(printer)) return report::PrintOutcome::Cancelled;
    const report::PageModel model = makeDocument();
    if (model.pages.isEmpty()) return report::PrintOutcome::NotShown;
    report::preparePrinter(printer, model);
    if (oniz == QLatin1String("E")) {
        dialogs.preview(model, printer);
        return report::PrintOutcome::Previewed;
    }
    if (oniz == QLatin1String("H")) {
        report::printPages(model, printer);
        return report::PrintOutcome::Printed;
    }
    // Reached when oniz is neither "E" nor "H": the document has been made by then, but nothing is
    // previewed or printed.
    return report::PrintOutcome::NotShown;
}

} // namespace declaration_screens
