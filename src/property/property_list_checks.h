#pragma once

#include "property/property_list_model.h"
#include "property/property_list_statement.h"

#include <QString>
#include <QStringList>

namespace property {

// The two check lists over the whole property register: the properties whose record misses
// data the valuation needs (ZERPA HATA LİSTESİ), and the open properties without a declaration
// of a year (BEYAN YAPILMAMIŞ ZERPA LİSTESİ).

// --- the error list ---

// The values the error rules look at, as one row holds them (null = empty).
struct ErrorCheckValues {
    QVariant EMTUR;
    QVariant MKOD;
    QVariant CKOD;
    QVariant YUZOLC;
    QVariant BNARPAY1;
    QVariant BNARPAY2;
    QVariant BYUZ;
    QVariant ITUR;
    QVariant ISINIF;
    QVariant KULSEK;
    QVariant IBITTAR;
    QVariant ACKOD;

    static ErrorCheckValues of(const ListRow& row);
};

// The items of the rules that apply, in the rules' order ("Mahalle, ", "Cadde, " ...); every
// property: neighbourhood, street, land area, kind; buildings: land share and its denominator,
// floor area, construction type and class, usage, completion date (empty, or later than the
// calendar year `currentYear`); field land: its kind (empty, 0 or above 3).
QStringList errorItems(const ErrorCheckValues& values, int currentYear);
// HATA: the items followed by " Bilgileri Hatalı"; empty when no rule applies.
QString errorText(const ErrorCheckValues& values, int currentYear);

// Every property, closed ones too, to which at least one rule applies (the rules written as the
// statement's condition, the same rules as errorItems), with its taxpayer's name when there is
// one, by taxpayer number. The screen works out HATA once per row it reads.
ListStatement errorListStatement(int currentYear, db::DbType type = db::DbType::Firebird);

// --- the properties without a declaration ---

// The open properties (closed ones left out) of a taxpayer and person that exist and whose year
// is not declared as the holder's declaration run counts it (heldRowDeclaredInYearSql: by him,
// or while the parcel was theirs by a former holder or the seller of the row it was made from),
// by taxpayer number, with the usage's tax mark VERGI.
ListStatement undeclaredListStatement(int year, db::DbType type = db::DbType::Firebird);
// "H.Durumu": "Muaf" for "Y", anything else as stored.
QString taxMarkText(const QString& VERGI);

} // namespace property
