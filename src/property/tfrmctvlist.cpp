#include "property/tfrmctvlist.h"
#include "shell/right_codes.h"

#include "platform/db/connection.h"
#include "shell/handler_boundary.h"
#include "shell/undm.h"

#include <QComboBox>

namespace property {

TFRMCTVLIST::TFRMCTVLIST(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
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
    for (CodeFilter* f : {&typeFilter, &classFilter, &usageFilter})
        connect(f->combo, &QComboBox::currentIndexChanged, this, [this, f] {
            if (filling_) return;
            shell::runGuarded([this, f] { f->pick(connection()); });
            filterChanged();
        });

    setColumns({
        PropertyListModel::plain(QStringLiteral("Mük. No"), QStringLiteral("MUKNO"), true),
        PropertyListModel::plain(QStringLiteral("Adı Ve Soyadı"), QStringLiteral("ADSOY")),
        PropertyListModel::plain(QStringLiteral("Mahallesi"), QStringLiteral("MAHALLE")),
        PropertyListModel::plain(QStringLiteral("Cadde/Sokak"), QStringLiteral("CADDE")),
        PropertyListModel::area(QStringLiteral("Arsa m2"), QStringLiteral("ARM2")),
        PropertyListModel::area(QStringLiteral("Bina m2"), QStringLiteral("BYUZ")),
        PropertyListModel::plain(QStringLiteral("Hisse"), QStringLiteral("HIS")),
        PropertyListModel::plain(QStringLiteral("Arsa Oranı"), QStringLiteral("BNPAY")),
        PropertyListModel::plain(QStringLiteral("Kullanım Şekli"), QStringLiteral("KULSEK")),
        PropertyListModel::plain(QStringLiteral("Der."), QStringLiteral("DER"), true),
        PropertyListModel::plain(QStringLiteral("Grup"), QStringLiteral("GRP"), true),
    });
}

void TFRMCTVLIST::setUp()
{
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
    f.order = static_cast<OwnerListOrder>(sortIndex());
    return f;
}

ListStatement TFRMCTVLIST::statement() const
{
    return cleaningTaxListStatement(filter(), dm_.main().type());
}

} // namespace property
