#pragma once

#include "property/listed_row.h"
#include "property/property_list_statement.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace property {

// The statements of the property lists, from the filters their screens show. A code filter that
// stands on its first item ("TÜMÜ") is empty here and adds no clause; a letter filter on its
// first item is the empty text.

// --- words of the coded columns, as the lists show them ---

// kindWord ("Bina", "Arsa", "Arazi") is the one of listed_row.h.
// "Daimi", "Süreli", "Yok" for "D", "S", "Y"; any other value as stored.
QString exemptionWord(const QString& MUAF);
// "Var" for "V", else "Yok" (heating and lift columns of the building list's print).
QString presenceWord(const QString& letter);

// "Sıralama" of the building, plot and field-land and cleaning-tax lists.
enum class OwnerListOrder { TaxpayerNo, RegistryNo, Name, Neighbourhood };
QStringList ownerListOrderCaptions();   // "Mük. No", "Sicil No", "Adı,Soyadı", "Mahalle"

// "Yerleşim": every place, neighbourhoods of the town (YTUR anything but "K"), villages ("K").
enum class Settlement { All, Town, Village };
QStringList settlementCaptions();       // "Tümü", "Mahalle", "Köy"

// --- the taxpayer's property list (ZERPA LİSTESİ) ---

struct PropertyListFilter {
    enum class Order { RecordNo, Neighbourhood };   // "Kayıt No", "Mahalle"

    qint64 MUKNO = 0;               // the taxpayer whose properties are listed
    QString kind;                   // "1", "2", "3"; empty: every kind
    std::optional<int> MKOD;
    std::optional<int> CKOD;
    std::optional<int> ITUR;
    std::optional<int> ISINIF;
    QString ASAN;                   // "V", "Y"
    QString KAL;                    // "V", "Y"
    std::optional<int> KULSEK;
    QString MUAF;                   // "Y", "D", "S"
    int ACKOD = 0;                  // 1 Kıraç, 2 Taban, 3 Sulak; 0: none
    Order order = Order::RecordNo;
};
// Every property of the taxpayer, closed ones too, with every reference joined outward.
ListStatement propertyListStatement(const PropertyListFilter& filter, db::DbType type = db::DbType::Firebird);

// --- the building list (BİNA LİSTESİ) ---

struct BuildingListFilter {
    // "Beyan Durumu": "Evet" lists the declarations of the year, "Hayır" the open buildings.
    enum class Source { Declarations, Properties };

    Source source = Source::Declarations;
    int year = 0;                   // "Beyan Yılı", with the declarations only
    std::optional<int> MKOD;
    std::optional<int> CKOD;
    std::optional<int> ITUR;
    std::optional<int> ISINIF;
    QString ASAN;
    QString KAL;
    std::optional<int> KULSEK;
    QString MUAF;
    Settlement settlement = Settlement::All;
    std::optional<qint64> MUKNO;    // "Mükellef No"
    OwnerListOrder order = OwnerListOrder::TaxpayerNo;
};
// Buildings whose taxpayer, person, neighbourhood, street, construction type, class and usage
// all exist (inner joins); DEGER is the declaration's tax base, 0 for properties.
ListStatement buildingListStatement(const BuildingListFilter& filter, db::DbType type = db::DbType::Firebird);

// --- the plot and field-land list (ARSA/ARAZİ LİSTESİ) ---

struct PlotListFilter {
    std::optional<int> MKOD;
    std::optional<int> CKOD;
    QString kind;                   // "2" Arsa, "3" Arazi; empty: both
    std::optional<int> ACKOD;       // only with field land
    QString MUAF;
    std::optional<qint64> MUKNO;
    Settlement settlement = Settlement::All;
    OwnerListOrder order = OwnerListOrder::TaxpayerNo;
};
// Open plots and field land (never buildings), with the field-land kind joined outward.
ListStatement plotListStatement(const PlotListFilter& filter, db::DbType type = db::DbType::Firebird);

// --- the environment-cleaning-tax list (Ç.T.V. LİSTESİ) ---

struct CleaningTaxListFilter {
    std::optional<int> MKOD;
    std::optional<int> CKOD;
    std::optional<int> ITUR;
    std::optional<int> ISINIF;
    std::optional<int> KULSEK;
    OwnerListOrder order = OwnerListOrder::TaxpayerNo;
};
// Buildings with a cleaning-tax group and degree (both other than 0), closed ones too; every
// reference joined inward, the street by its neighbourhood and code.
ListStatement cleaningTaxListStatement(const CleaningTaxListFilter& filter, db::DbType type = db::DbType::Firebird);

// --- the title-deed list ---

struct TitleDeedListFilter {
    QString PAFTA;
    QString ADA;
    QString PARSEL;
    QString CILT;
    QString SAYFA;
    bool prefix = true;             // "İçinde Ara": a value that begins with the typed text
    std::optional<int> MKOD;
};
// Every property that is not closed, with its taxpayer and address, by taxpayer number.
ListStatement titleDeedListStatement(const TitleDeedListFilter& filter, db::DbType type = db::DbType::Firebird);
// "Adı Soyadı" of the title-deed list: first name and surname of a natural person, else the
// institution.
QString titleDeedName(const QString& TUR, const QString& ADI, const QString& SOYADI, const QString& KURUM);

} // namespace property
