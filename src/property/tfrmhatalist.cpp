#include "property/tfrmhatalist.h"
#include "shell/right_codes.h"

#include "platform/db/connection.h"
#include "property/property_list_columns.h"
#include "property/property_list_checks.h"
#include "property/property_list_filters.h"
#include "property/tqrhatalist.h"
#include "shell/report_header.h"
#include "shell/undm.h"

#include <QDate>
#include <QGroupBox>
#include <QPushButton>

namespace property {

TFRMHATALIST::TFRMHATALIST(shell::TDM& dm, PropertyListSettingsSource settings, QWidget* parent)
    : PropertyListScreen(dm, settings, parent)
{
    setObjectName(QStringLiteral("TFRMHATALIST"));
    setWindowTitle(QStringLiteral("ZERPA HATA LİSTESİ"));
    setScreenRight(shell::right_code::kReports);
    FilterPanel->hide();
    addPrintButton(QStringLiteral("F7- Yazdır"), [this] { print(); });
    setColumns(kindColumn() + ownerColumns() + ListColumns{
        PropertyListModel::plain(QStringLiteral("Zerpa No"), QStringLiteral("EMHARNO"), true),
        PropertyListModel::plain(QStringLiteral("Hata"), QStringLiteral("HATA")),
    });
    // The error text is worked out once for each row read, never again while it is shown, for the
    // year the list's statement was made for (read from the settings once a list, not once a row).
    setRowCompleter([this](ListRow& r) { r.set(QStringLiteral("HATA"), errorText(ErrorCheckValues::of(r), listedYear_)); });
}

int TFRMHATALIST::currentYear() const
{
    const int year = settings().CurrentYear;
    return year > 0 ? year : QDate::currentDate().year();
}

ListStatement TFRMHATALIST::statement() const
{
    listedYear_ = currentYear();
    return errorListStatement(listedYear_, dm_.main().type());
}

void TFRMHATALIST::print()
{
    const ListStatement s = statement();
    printWith([&] {
        const TQRHATALIST layout(shell::reportHeader(settings().header, QDate::currentDate()));
        return layout.render(connection(), s, currentYear());
    });
}

} // namespace property
