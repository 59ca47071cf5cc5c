/*
 * Lists the buildings that come under the cleaning tax, narrowed by place and by three building
 * codes. The constructor creates the filter boxes and columns, and setUp fills the boxes from the
 * database. When the list is read, statement calls filter, which gathers the chosen codes and the
 * sort order into one value for the query.
 */
#include "property/tfrmctvlist.h"
#include "shell/right_codes.h"

#include "platform/db/connection.h"
#include "property/property_list_columns.h"
#include "shell/handler_boundary.h"
#include "shell/undm.h"


namespace property {

TFRMCTVLIST::TFRMCTVLIST(shell::TDM& dm, PropertyListSettingsSource settings, QWidget* parent)
    : PropertyListScreen(dm, settings, parent)
{
    setObjectName(QStringLiteral("TFRMCTVLIST"));
    setWindowTitle(QStringLiteral("İŞYERİ ÇTV LİSTESİ"));
    setScreenRight(shell::right_code::kReports);

    addPlaceFilters();
    typeFilter = addCodeFilter(QStringLiteral("İnş.Türü"), CodeTable::ConstructionType);
    classFilter = addCodeFilter(QStringLiteral("İnş.Sınıfı"), CodeTable::ConstructionClass);
    usageFilter = addCodeFilter(QStringLiteral("Kullanım Şek."), CodeTable::Usage);
    addSortChoice(ownerListOrderCaptions());
    // Takes the addresses of the three members, so they have to stay members that live as long as
    // the screen.
    pickOnChange({&typeFilter, &classFilter, &usageFilter});

    setColumns(ownerColumns() + placeColumns() + areaShareColumns(QStringLiteral("ARM2"), QStringLiteral("BYUZ")) +
               ListColumns{PropertyListModel::plain(QStringLiteral("Arsa Oranı"), QStringLiteral("BNPAY")),
                           PropertyListModel::plain(QStringLiteral("Kullanım Şekli"), QStringLiteral("KULSEK")),
                           PropertyListModel::plain(QStringLiteral("Der."), QStringLiteral("DER"), true),
                           PropertyListModel::plain(QStringLiteral("Grup"), QStringLiteral("GRP"), true)});
}

void TFRMCTVLIST::setUp()
{
    // Filling needs the connection, so it is done here and not in the constructor, which only
    // creates the boxes.
    fillPlaceFilters();
    typeFilter.fill(connection());
    classFilter.fill(connection());
    usageFilter.fill(connection());
}

CleaningTaxListFilter TFRMCTVLIST::filter() const
{
    CleaningTaxListFilter f;
    f.MKOD = neighbourhood_.code;
    f.CKOD = street_.code;
    f.ITUR = typeFilter.code;
    f.ISINIF = classFilter.code;
    f.KULSEK = usageFilter.code;
    // The position in the sort box is cast straight to the enum, so ownerListOrderCaptions has to
    // give its captions in the order of the OwnerListOrder values.
    f.order = static_cast<OwnerListOrder>(sortIndex());
    return f;
}

ListStatement TFRMCTVLIST::statement() const
{
    return cleaningTaxListStatement(filter(), dm_.main().type());
}

} // namespace property
