/*
 * Puts together the ready-made groups of list columns, each pairing a caption with the row field
 * it shows. The groups are plain lists, so a list view joins them with + and the columns stand in
 * the order they are joined. The field names are the tie to the list's statement: a name changed
 * there has to change here too.
 */
#include "property/property_list_columns.h"

#include "property/listed_row.h"

namespace property {

// The one column here with its own text function: it turns the EMTUR code into a word through
// kindWord whenever the text is asked for.
ListColumns kindColumn(const QColor& background)
{
    return {{QStringLiteral("Türü"), [](const ListRow& r) { return kindWord(r.text(QStringLiteral("EMTUR"))); }, false,
             background}};
}

ListColumns ownerColumns()
{
    return {PropertyListModel::plain(QStringLiteral("Mük. No"), QStringLiteral("MUKNO"), true),
            PropertyListModel::plain(QStringLiteral("Adı Ve Soyadı"), QStringLiteral("ADSOY"))};
}

ListColumns placeColumns()
{
    return {PropertyListModel::plain(QStringLiteral("Mahallesi"), QStringLiteral("MAHALLE")),
            PropertyListModel::plain(QStringLiteral("Cadde/Sokak"), QStringLiteral("CADDE"))};
}

// The caller names the two area fields, but the share is read from the fixed name HIS, so the
// statement has to supply it under that name.
ListColumns areaShareColumns(const QString& landField, const QString& buildingField)
{
    return {PropertyListModel::area(QStringLiteral("Arsa m2"), landField),
            PropertyListModel::area(QStringLiteral("Bina m2"), buildingField),
            PropertyListModel::plain(QStringLiteral("Hisse"), QStringLiteral("HIS"))};
}

ListColumns deedColumns()
{
    return {PropertyListModel::plain(QStringLiteral("Pafta"), QStringLiteral("PAFTA")),
            PropertyListModel::plain(QStringLiteral("Ada"), QStringLiteral("ADA")),
            PropertyListModel::plain(QStringLiteral("Parsel"), QStringLiteral("PARSEL")),
            PropertyListModel::plain(QStringLiteral("Cilt"), QStringLiteral("CILT")),
            PropertyListModel::plain(QStringLiteral("Sayfa"), QStringLiteral("SAYFA"))};
}

// Nothing here turns codes into words, so the statement decides whether ITUR, ISINIF and KULSEK
// arrive as codes or names.
ListColumns buildingColumns()
{
    return {PropertyListModel::plain(QStringLiteral("Arsa Oranı"), QStringLiteral("BNPAY")),
            PropertyListModel::plain(QStringLiteral("İnş.Türü"), QStringLiteral("ITUR")),
            PropertyListModel::plain(QStringLiteral("İnş. Sınıfı"), QStringLiteral("ISINIF")),
            PropertyListModel::plain(QStringLiteral("Kullanım Şekli"), QStringLiteral("KULSEK")),
            PropertyListModel::plain(QStringLiteral("Asan."), QStringLiteral("ASAN")),
            PropertyListModel::plain(QStringLiteral("Klf."), QStringLiteral("KAL")),
            PropertyListModel::plain(QStringLiteral("Muaf."), QStringLiteral("MUAF"))};
}

} // namespace property
